// The framework base of every instance: stores the host link, keeps the instance in the live
// list, adopts the host's windows for the application, holds the host data the instance carries,
// sends hints to the host and answers the host commands that concern editors and popup menus
// before the controller sees them. While its editor is shown, GuiIdle runs on the animation
// clock. Everything but TickStep runs on the thread that created the instance.
//
// Slots 20..22 follow the host's slots; the virtual destructor comes after them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/component.h"
#include "plugin/plug_helper.h"
#include "plugin/plug_holders.h"
#include "plugin/vornex_plug.h"
#include "winsys/types.h"

class TControl;
class TCustomForm;
class TObject;

class TNativeVornexPlug : public TVornexPlug {
public:
    TNativeVornexPlug(TVornexHost* Host, intptr_t Tag);

    void DestroyPlugin() noexcept override;
    intptr_t HostCommand(int32_t Code, intptr_t Index, intptr_t Value) noexcept override;
    intptr_t HostEvent(int32_t Event, int32_t Value) noexcept override;

    virtual void ShowHintText(const std::u16string& Text); // 20
    virtual std::u16string NameFolder();                   // 21
    virtual void GuiIdle();                                // 22
    virtual ~TNativeVornexPlug();
    // The editor's panel into the host's window (Parent != 0) or back into its hidden form (0);
    // answers the panel's window handle, which becomes the editor handle. Nothing here.
    virtual winsys::Wnd EmbedEditor(winsys::Wnd Parent) { return 0; }

    // Hint of a parameter value as a percentage of Maximum.
    void ShowParamValueHint(int32_t Value, int32_t Maximum);

    // The editor form, owned from here on (the previous one is freed).
    virtual void SetEditorForm(TOwned<TCustomForm> Form);
    TCustomForm* EditorForm() const { return FEditorForm.get(); }
    // Whether the control belongs to this instance's editor: owned by the editor form, or its
    // window (its parent's, for a control without one) is the editor window or inside it.
    bool EditorContains(const TControl* Control) const;
    // The animation clock's callback that runs GuiIdle while the editor is shown.
    void IdleTick(TObject* Sender);

    const std::u16string& HostText() const { return FHostText; }
    const TPathManagerWrapper& PathManager() const { return *FPathManager; }
    const TRegisteredSideIOList& SideList(int Kind) const { return Kind == 0 ? *FSideList0 : *FSideList1; }
    int32_t EventValue() const { return FEventValue; }
    bool PreviewServed() const { return FPreviewServed; }

protected:
    // Host operations; the tag goes first as the host expects.
    intptr_t Dispatch(int32_t Code, intptr_t Index, intptr_t Value) {
        return FHost ? FHost->HostDispatch(FHostTag, Code, Index, Value) : 0;
    }
    void NotifyParamChanged(int32_t Index, int32_t Value) {
        if (FHost) FHost->ParamChanged(FHostTag, Index, Value);
    }
    void LockState() {
        if (FHost) FHost->LockState(FHostTag);
    }
    void UnlockState() {
        if (FHost) FHost->UnlockState(FHostTag);
    }
    void SendOutput(intptr_t Output, intptr_t Value) {
        if (FHost) FHost->OutputValue(FHostTag, Output, Value);
    }

private:
    void CreateOwnedObjects();
    intptr_t FrameworkCommand(int32_t Code, intptr_t Index, intptr_t Value);
    void EditorShown(bool Shown);
    // Command 35: the editor's panel drawn into the host's buffer (TPreviewRecord).
    void ServePreview(intptr_t Record);

    // First, so that it goes last: the services stop after everything else is freed, and a
    // construction cut short leaves the live list by it.
    TPlugHelper::TLiveEntry FLiveEntry;
    TOwned<TCustomForm> FEditorForm;
    std::unique_ptr<TAudioRenderer> FSampleRateContext;
    std::unique_ptr<uint8_t[]> FMemoryBlock;
    int32_t FMemoryBlockSize = 0;
    int32_t FEventValue = 0;
    std::u16string FHostText;
    bool FPreviewServed = false;
    bool FKeepIdle = false;
    std::unique_ptr<TPathManagerWrapper> FPathManager;
    std::unique_ptr<TRegisteredSideIOList> FSideList0;
    std::unique_ptr<TRegisteredSideIOList> FSideList1;
};
