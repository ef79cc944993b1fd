/*
 * Carries a plug-in instance from its announcement to the host through to its deletion, and
 * answers the commands that concern the editor window or an open popup menu. Commands and
 * destruction enter through GuardHostEntry, and FrameworkCommand sorts the commands. The editor
 * command keeps the handle that EmbedEditor answers in FEditorHandle; ServePreview and
 * EditorContains work from it, and while it is 0 no preview is drawn. Showing the editor also puts
 * IdleTick on the animation clock, which runs GuiIdle.
 */
#include "plugin/native_vornex_plug.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "controls/base/paint_root.h"
#include "controls/base/quick_control.h"
#include "render/dib.h"
#include "winsys/region.h"

#include "forms/application.h"
#include "forms/control.h"
#include "forms/form.h"
#include "forms/win_control.h"
#include "menus/quick_popup_menu.h"
#include "plugin/plug_helper.h"
#include "timers/anim_timer.h"
#include "util/utf.h"
#include "winsys/window.h"

TNativeVornexPlug::TNativeVornexPlug(TVornexHost* Host, intptr_t Tag) {
    // Should anything below throw, the members made so far go, the live entry last.
    FHostTag = Tag;
    // Tag and host must be stored before the first Dispatch, which passes both on and answers 0
    // without a host.
    FHost = Host;
    Dispatch(hdCreated, 0, 0);

    TPlugHelper& helper = PlugHelper();
    FLiveEntry = helper.Add(this);
    if (Application) Application->MainFormOnTaskBar = true;
    helper.AdoptHostWindows(static_cast<uintptr_t>(Dispatch(hdMainWindow, 0, 0)),
                            static_cast<winsys::Wnd>(FHost ? FHost->FMainWindow : 0));
    CreateOwnedObjects();
}

void TNativeVornexPlug::CreateOwnedObjects() {
    FSampleRateContext = std::make_unique<TAudioRenderer>(44100);
    FPathManager = std::make_unique<TPathManagerWrapper>(Dispatch(hdPathManager, 0, 0));
    // The answer is the address of a UTF-8 string carried as an integer; 0 leaves FHostText empty.
    if (const auto* text = reinterpret_cast<const char*>(Dispatch(hdHostText, 0, 0)))
        FHostText = utf8_to_utf16(text);
    FKeepIdle = false;
    FSideList0 = std::make_unique<TRegisteredSideIOList>(this, 0);
    FSideList1 = std::make_unique<TRegisteredSideIOList>(this, 1);
}

TNativeVornexPlug::~TNativeVornexPlug() {
    // The clock forgets the instance first and the live list goes before the owned objects, so
    // nothing reaches a half-freed instance.
    AnimRemoveAllOf(this);
    FLiveEntry.Leave();
    FSampleRateContext.reset();
    FEditorForm.reset();
    FMemoryBlock.reset();
    FMemoryBlockSize = 0;
    FPathManager.reset();
    FSideList0.reset();
    FSideList1.reset();
    // FLiveEntry goes last and stops the services with the last instance.
}

void TNativeVornexPlug::DestroyPlugin() noexcept {
    // The object is gone after this, so nothing here may touch a member once the delete has run.
    GuardHostEntry([&] { delete this; });
}

intptr_t TNativeVornexPlug::HostCommand(int32_t Code, intptr_t Index, intptr_t Value) noexcept {
    return GuardHostEntry<intptr_t>(0, [&] { return FrameworkCommand(Code, Index, Value); });
}

intptr_t TNativeVornexPlug::HostEvent(int32_t Event, int32_t Value) noexcept {
    if (Event == heEventValue) FEventValue = Value;
    return 0;
}

intptr_t TNativeVornexPlug::FrameworkCommand(int32_t Code, intptr_t Index, intptr_t Value) {
    switch (Code) {
    case hcEditor:
        // The handle is stored before EditorShown runs, so what that starts already finds the new
        // editor window.
        FEditorHandle = static_cast<uintptr_t>(EmbedEditor(static_cast<winsys::Wnd>(Value)));
        EditorShown(Value != 0);
        return 0;
    case hcPopupNavigation:
        return TQuickPopupMenu::NavigateOpenMenu(Index, Value);
    case hcPreview:
        ServePreview(Value);
        return 0;
    default:
        return 0;
    }
}

void TNativeVornexPlug::EditorShown(bool Shown) {
    const TNotifyEvent idle(this, &TNativeVornexPlug::IdleTick);
    if (Shown) {
        PlugHelper().EditorShown(this, true);
        AnimAddCallback(idle);
    } else {
        // With FKeepIdle set, the callback stays on the clock after the editor is hidden; the
        // destructor still removes it.
        if (!FKeepIdle) AnimRemoveCallback(idle);
        PlugHelper().EditorShown(this, false);
    }
}

void TNativeVornexPlug::ServePreview(intptr_t Record) {
    auto* record = reinterpret_cast<uint8_t*>(Record);
    if (!record || FEditorHandle == 0) return;
    TPreviewRecord r;
    std::memcpy(&r, record, sizeof r);
    // A width already filled in marks a record that was served, so passing the same record again
    // draws nothing.
    if (r.RenderedWidth != 0 || !r.Pixels) return;
    // The control behind the handle, or its first child that paints the quick way.
    TWinControl* control = TWinControl::FindControl(static_cast<winsys::Wnd>(FEditorHandle));
    if (control && !QuickPainterOf(control)) {
        TWinControl* found = nullptr;
        for (int i = 0; i < control->ControlCount() && !found; ++i)
            found = QuickPainterOf(control->Controls(i));
        control = found;
    }
    if (!control) return;
    // A larger control is cropped, not scaled: 300 x 200 with limits of 256 x 256 gives 256 x 200.
    const int w = std::min(control->Width(), r.MaxWidth), h = std::min(control->Height(), r.MaxHeight);
    if (w > 0 && h > 0) {
        TDIB dib(w, h, 32, true);
        PaintQuickContent(control, dib, winsys::Region(Rect(0, 0, w, h)));
        // 24-bit rows of exactly 3 w bytes, the bottom row first.
        for (int y = 0; y < h; ++y) {
            const auto* src = static_cast<const uint8_t*>(dib.PixelAddress(0, y));
            // With w = 100 and h = 50, row 0 goes to byte 300 * 49 = 14700 and row 49 to byte 0.
            // The size_t factor comes first so that the product is not computed in int.
            uint8_t* dst = r.Pixels + static_cast<size_t>(3) * w * static_cast<size_t>(h - 1 - y);
            for (int x = 0; x < w; ++x) {
                // The source has four bytes per pixel; the fourth is dropped.
                dst[3 * x] = src[4 * x];
                dst[3 * x + 1] = src[4 * x + 1];
                dst[3 * x + 2] = src[4 * x + 2];
            }
        }
    }
    // The sizes go into the local copy, so the host sees them only through the memcpy back. An
    // empty control reports 0.
    r.RenderedWidth = std::max(w, 0);
    r.RenderedHeight = std::max(h, 0);
    std::memcpy(record, &r, sizeof r);
    FPreviewServed = true;
}

void TNativeVornexPlug::IdleTick(TObject*) {
    GuiIdle();
}

void TNativeVornexPlug::SetEditorForm(TOwned<TCustomForm> Form) {
    // Null replacing null also ends here.
    if (Form.get() == FEditorForm.get()) {
        (void)Form.release(); // the form already held: still held once
        return;
    }
    // The new form is in place before the old one goes, so that nothing freed is reachable.
    const TOwned<TCustomForm> old = std::exchange(FEditorForm, std::move(Form));
}

bool TNativeVornexPlug::EditorContains(const TControl* Control) const {
    if (!Control) return false;
    // Ownership is tested first because it needs no window handle, so it also holds while the
    // editor is not embedded.
    if (FEditorForm && Control->Owner() == FEditorForm.get()) return true;
    if (FEditorHandle == 0) return false;
    const TWinControl* holder = dynamic_cast<const TWinControl*>(Control);
    if (!holder) holder = Control->Parent();
    for (winsys::Wnd w = holder ? holder->WindowHandle() : 0; w; w = winsys::parent_window(w))
        if (w == FEditorHandle) return true;
    return false;
}

void TNativeVornexPlug::ShowHintText(const std::u16string& Text) {
    if (!FHost) return;
    const std::string utf8 = utf16_to_utf8(Text);
    // The text lives only until this method returns, so the pointer is good for the duration of
    // the call.
    FHost->HintMessage(FHostTag, utf8.c_str());
}

std::u16string TNativeVornexPlug::NameFolder() {
    // Without an information record or a long name the result is just the backslash.
    std::u16string name = FInfo && FInfo->LongName ? utf8_to_utf16(FInfo->LongName) : std::u16string();
    return name + u"\\";
}

void TNativeVornexPlug::GuiIdle() {}

void TNativeVornexPlug::ShowParamValueHint(int32_t Value, int32_t Maximum) {
    // Dividing as double keeps the fraction until rounding: 32768 of 65536 gives 50.
    const double percent = std::nearbyint(static_cast<double>(Value) / Maximum * 100.0);
    const std::string text = std::to_string(static_cast<long long>(percent)) + "%";
    ShowHintText(utf8_to_utf16(text));
}
