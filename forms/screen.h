// The screen object: the cursor table (standard shapes under negative numbers, the program's
// own cursors under positive ones, which the screen owns), the cursor that overrides every
// control's, the monitors with their work areas and densities, and the list of forms.
#pragma once

#include "forms/component.h"
#include "forms/cursors.h"
#include "util/geometry.h"
#include "winsys/types.h"

#include <map>
#include <vector>

class TCustomForm;
class TDataModule;
class TWinControl;

struct TMonitor {
    int MonitorNum = 0;
    TRect BoundsRect;
    TRect WorkareaRect;
    int PixelsPerInch = 96;
    bool Primary = false;
    int Left() const { return BoundsRect.Left; }
    int Top() const { return BoundsRect.Top; }
    int Width() const { return BoundsRect.Width(); }
    int Height() const { return BoundsRect.Height(); }
};

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    // The shape of a cursor number; unknown numbers give the arrow.
    winsys::Cursor Cursors(TCursor index) const;
    // Takes ownership of a cursor made by the window system; 0 removes the entry. Standard
    // numbers cannot be replaced.
    void SetCursors(TCursor index, winsys::Cursor cursor);
    // Overrides every control's cursor while not crDefault; takes effect at once.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor value);

    int MonitorCount() const;
    TMonitor Monitors(int index) const;
    TMonitor MonitorFromPoint(TPoint p) const;
    TMonitor MonitorFromRect(const TRect& r) const;
    TMonitor MonitorFromWindow(winsys::Wnd window) const;
    TMonitor PrimaryMonitor() const;
    TRect WorkAreaRect() const;
    TRect DesktopRect() const;
    int DesktopLeft() const { return DesktopRect().Left; }
    int DesktopTop() const { return DesktopRect().Top; }
    int DesktopWidth() const { return DesktopRect().Width(); }
    int DesktopHeight() const { return DesktopRect().Height(); }
    // Size and density of the primary monitor.
    int Width() const { return PrimaryMonitor().Width(); }
    int Height() const { return PrimaryMonitor().Height(); }
    int PixelsPerInch() const { return PrimaryMonitor().PixelsPerInch; }

    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const;
    int DataModuleCount() const { return static_cast<int>(data_modules_.size()); }
    TDataModule* DataModules(int index) const;
    TCustomForm* ActiveForm() const;
    TWinControl* ActiveControl() const;

private:
    friend class TCustomForm;
    friend class TDataModule;
    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);
    void AddDataModule(TDataModule* module);
    void RemoveDataModule(TDataModule* module);

    std::map<TCursor, winsys::Cursor> cursors_;
    TCursor cursor_ = crDefault;
    std::vector<TCustomForm*> forms_;
    std::vector<TDataModule*> data_modules_;
};
