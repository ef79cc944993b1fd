/*
 * Routes the paint message of windowed quick controls to the quick painter, and adds a fill alpha
 * and file dropping. Whether a drop handler is set decides if the window carries the AcceptFiles
 * style. A drop message is turned into a string list for the handler and goes no further.
 */
#include "controls/base/quick_custom_control.h"

#include "controls/base/paint_root.h"
#include "render/dib.h"
#include "winsys/paint.h"

TQuickCustomControl::TQuickCustomControl(TComponent* AOwner) : TQuickWinControl(AOwner) {
    // With this canvas QuickPainterOf accepts the control as a painter.
    CreateQuickCanvas();
}

TQuickCustomControl::~TQuickCustomControl() = default;

void TQuickCustomControl::WMPaint(TMessage&) {
    PaintQuickWindow(this);
}

void TQuickCustomControl::PaintWindow(TCanvas&) {
    // Quick painting goes through WMPaint; the framework's own path is not used.
}

TExtraQuickCustomControl::TExtraQuickCustomControl(TComponent* AOwner) : TQuickCustomControl(AOwner) {}

void TExtraQuickCustomControl::SetFillAlpha(int value) {
    if (value == FFillAlpha) return;
    FFillAlpha = value;
    // What the control covers may have changed with it.
    InvalidatePaintList(this);
    Invalidate();
}

void TExtraQuickCustomControl::SetOnDropFiles(TOnDropFilesEvent handler) {
    FOnDropFiles = handler;
    // Without a window only the handler is stored; CreateWnd calls this again to apply the style.
    if (!HandleAllocated()) return;
    const winsys::Wnd h = WindowHandle();
    std::uint32_t ex = winsys::window_ex_style(h);
    ex = FOnDropFiles ? ex | winsys::ex_style::AcceptFiles : ex & ~winsys::ex_style::AcceptFiles;
    winsys::set_window_ex_style(h, ex);
}

void TExtraQuickCustomControl::CreateWnd() {
    TQuickCustomControl::CreateWnd();
    if (FOnDropFiles) SetOnDropFiles(FOnDropFiles);
}

void TExtraQuickCustomControl::WndProc(TMessage& m) {
    if (m.Msg == WM_DROPFILES) {
        const auto* drop = reinterpret_cast<const TDropFiles*>(m.WParam);
        if (drop && FOnDropFiles) {
            TStringList files;
            // File names longer than the platform's path limit are cut there.
            for (const std::u16string& name : drop->Files)
                files.Add(std::u16string_view(name).substr(0, 260));
            // The list is a local of this block, so a handler must copy the names it wants to
            // keep.
            FOnDropFiles(this, &files, drop->Point);
        }
        // Answered the same way when there is no handler or no record.
        m.Result = 0;
        return;
    }
    TQuickCustomControl::WndProc(m);
}
