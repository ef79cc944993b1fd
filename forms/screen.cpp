/*
 * Holds the cursor table, the cursor override and the lists of forms and data modules, and answers
 * monitor questions by asking the window system afresh each time. Cursor numbers resolve through
 * Cursors, where an entry in cursors_ wins over the platform's shape. SetCursor stores the
 * override before it touches the pointer, because the window under the pointer reads the override
 * back while handling the message. Forms and data modules enter and leave the lists as friends;
 * the screen never deletes them.
 */
#include "forms/screen.h"

#include "forms/application.h"
#include "forms/form.h"
#include "winsys/cursor.h"
#include "winsys/queue.h"
#include "winsys/screen.h"

#include <algorithm>

namespace {

// Numbers without a case here, crDefault among them, give the arrow, so a number nobody registered
// still shows a pointer.
winsys::Cursor StandardShape(TCursor index) {
    using S = winsys::StandardCursor;
    switch (index) {
    case crCross:
        return winsys::standard_cursor(S::Cross);
    case crIBeam:
        return winsys::standard_cursor(S::IBeam);
    case crSizeNESW:
        return winsys::standard_cursor(S::SizeNESW);
    case crSizeNS:
        return winsys::standard_cursor(S::SizeNS);
    case crSizeNWSE:
        return winsys::standard_cursor(S::SizeNWSE);
    case crSizeWE:
        return winsys::standard_cursor(S::SizeWE);
    case crSizeAll:
        return winsys::standard_cursor(S::SizeAll);
    case crUpArrow:
        return winsys::standard_cursor(S::UpArrow);
    case crHourGlass:
        return winsys::standard_cursor(S::Wait);
    case crNo:
        return winsys::standard_cursor(S::No);
    case crAppStart:
        return winsys::standard_cursor(S::AppStarting);
    case crHelp:
        return winsys::standard_cursor(S::Help);
    case crHandPoint:
        return winsys::standard_cursor(S::Hand);
    default:
        return winsys::standard_cursor(S::Arrow);
    }
}

TMonitor ToMonitor(const winsys::Monitor& m, int index) {
    return TMonitor{index, m.bounds, m.work_area, m.dpi_y, m.primary};
}

} // namespace

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TScreen::~TScreen() {
    BeforeDestruction();
    for (auto& [index, cursor] : cursors_) winsys::destroy_cursor(cursor);
}

// The table is searched before the crNone test, so even crNone can be given a shape.
winsys::Cursor TScreen::Cursors(TCursor index) const {
    if (auto it = cursors_.find(index); it != cursors_.end()) return it->second;
    if (index == crNone) return 0;
    return StandardShape(index);
}

void TScreen::SetCursors(TCursor index, winsys::Cursor cursor) {
    auto it = cursors_.find(index);
    // Setting the same handle again must stop here, or the code below would destroy the cursor it
    // had just stored.
    if (it != cursors_.end() && it->second == cursor) return;
    const winsys::Cursor old = it != cursors_.end() ? it->second : 0;
    // The table changes before the pointer does: Cursors(index) below must already give the new
    // shape, or the platform's one when cursor is 0.
    if (it != cursors_.end()) cursors_.erase(it);
    if (cursor) cursors_[index] = cursor;
    if (!old) return;
    // A pointer showing the old shape takes the new one at once instead of falling back to
    // the arrow when the old one goes.
    if (winsys::current_cursor() == old) winsys::set_cursor(Cursors(index));
    winsys::destroy_cursor(old);
}

void TScreen::SetCursor(TCursor value) {
    if (value == cursor_) return;
    cursor_ = value;
    // Show it now; crDefault gives the pointer back to whatever window it is over.
    if (value != crDefault) {
        winsys::set_cursor(Cursors(value));
    } else if (winsys::Wnd w = winsys::window_from_point(winsys::cursor_pos())) {
        // Sent, not posted, so the window has answered before SetCursor returns; by now cursor_
        // already reads crDefault.
        winsys::send_message(w, winsys::msg::SetCursor, w, winsys::hit::Client);
    }
}

int TScreen::MonitorCount() const {
    return static_cast<int>(winsys::monitors().size());
}

// An index out of range gives a default TMonitor, with 96 pixels per inch and not primary.
// Monitors can come and go between a MonitorCount call and this one.
TMonitor TScreen::Monitors(int index) const {
    auto all = winsys::monitors();
    if (index < 0 || index >= static_cast<int>(all.size())) return TMonitor{};
    return ToMonitor(all[static_cast<std::size_t>(index)], index);
}

TMonitor TScreen::PrimaryMonitor() const {
    return Monitors(0);
}

TMonitor TScreen::MonitorFromPoint(TPoint p) const {
    int index = winsys::monitor_from_point(p, true);
    return Monitors(index < 0 ? 0 : index);
}

TMonitor TScreen::MonitorFromRect(const TRect& r) const {
    int index = winsys::monitor_from_rect(r, true);
    return Monitors(index < 0 ? 0 : index);
}

TMonitor TScreen::MonitorFromWindow(winsys::Wnd window) const {
    return MonitorFromRect(winsys::window_rect(window));
}

TRect TScreen::WorkAreaRect() const {
    return winsys::desktop_work_area();
}

TRect TScreen::DesktopRect() const {
    return winsys::desktop_rect();
}

TCustomForm* TScreen::Forms(int index) const {
    if (index < 0 || index >= FormCount()) return nullptr;
    return forms_[static_cast<std::size_t>(index)];
}

TDataModule* TScreen::DataModules(int index) const {
    if (index < 0 || index >= DataModuleCount()) return nullptr;
    return data_modules_[static_cast<std::size_t>(index)];
}

TCustomForm* TScreen::ActiveForm() const {
    winsys::Wnd active = winsys::active_window();
    // A form without a window is passed over, otherwise its zero handle would match when no window
    // is active.
    for (TCustomForm* f : forms_)
        if (f->WindowHandle() && f->WindowHandle() == active) return f;
    return nullptr;
}

TWinControl* TScreen::ActiveControl() const {
    TCustomForm* form = ActiveForm();
    return form ? form->ActiveControl() : nullptr;
}

// Adding a form twice keeps one entry, so one RemoveForm takes it out.
void TScreen::AddForm(TCustomForm* form) {
    if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

void TScreen::AddDataModule(TDataModule* module) {
    if (std::find(data_modules_.begin(), data_modules_.end(), module) == data_modules_.end())
        data_modules_.push_back(module);
}

void TScreen::RemoveDataModule(TDataModule* module) {
    data_modules_.erase(std::remove(data_modules_.begin(), data_modules_.end(), module), data_modules_.end());
}
