// A menu holds the root of an item tree and finds items by command identifier or shortcut, so
// that a posted menu command reaches the item's Click.
#pragma once

#include "forms/menu_item.h"

using TMenuChangeEvent = TEvent<void(TObject* Sender, TMenuItem* Source, bool Rebuild)>;

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    void BeforeDestruction() override;

    TMenuItem* Items() const { return items_; }

    enum class TFindItemKind { fkCommand, fkShortCut };
    TMenuItem* FindItem(unsigned value, TFindItemKind kind) const;
    // Runs the Click of the item with that command identifier; false when none is found.
    bool DispatchCommand(std::uint16_t command);
    // Runs the Click of the first enabled, visible item with that shortcut.
    bool IsShortCut(TShortCut shortcut);

    TMenuAutoFlag AutoHotkeys() const { return auto_hotkeys_; }
    void SetAutoHotkeys(TMenuAutoFlag value);
    TMenuAutoFlag AutoLineReduction() const { return auto_line_reduction_; }
    void SetAutoLineReduction(TMenuAutoFlag value);

    TMenuChangeEvent OnChange;

protected:
    friend class TMenuItem;
    virtual void MenuChanged(TMenuItem* source);

private:
    TMenuItem* items_ = nullptr; // owned through the component tree
    TMenuAutoFlag auto_hotkeys_ = maAutomatic;
    TMenuAutoFlag auto_line_reduction_ = maAutomatic;
};
