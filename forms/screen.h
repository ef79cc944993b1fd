// The screen object: the cursor table (the platform's shapes under the standard numbers, each
// replaceable, and the program's own cursors under positive ones; the screen owns every cursor
// put into it), the cursor that overrides every control's, the monitors with their work areas
// and densities, and the list of forms.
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

    // The shape of a cursor number: the cursor put under it, else the platform's shape for a
    // standard number (none for crNone), else the arrow.
    winsys::Cursor Cursors(TCursor index) const;
    // Puts a cursor made by the window system under any number, standard ones included, and
    // takes ownership of it; the one it replaces is destroyed. 0 removes the entry, which gives a
    // standard number the platform's shape back.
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
