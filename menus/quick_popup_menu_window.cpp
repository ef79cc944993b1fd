/*
 * Shows the visible children of one menu item as a borderless window that does not take
 * activation, with its items stacked in one or more columns. Layout collects and measures the
 * items, breaks them into columns, places the window and must run before painting or hit testing
 * has anything to work on. Item rectangles are kept in unscrolled client coordinates, so painting,
 * invalidation and screen lookups subtract FScrollOffset, while ItemAt adds it. Select changes the
 * hot item and puts the old and new one on FMoving, whose glow and flash values AnimTick moves on
 * and PaintItem reads. Flash turns the window into a fading copy of one item that releases itself
 * at the end.
 */
#include "menus/quick_popup_menu_window.h"

#include "display/disp_metrics.h"
#include "display/gui_settings.h"
#include "forms/application.h"
#include "forms/canvas.h"
#include "forms/messages.h"
#include "menus/new_menu.h"
#include "menus/quick_popup_menu.h"
#include "render/dib.h"
#include "text/quick_text.h"
#include "timers/anim_timer.h"
#include "winsys/cursor.h"
#include "winsys/input.h"
#include "winsys/keys.h"
#include "winsys/paint.h"
#include "winsys/screen.h"
#include "winsys/window.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Takes the rectangle by value, so the stored item rectangles stay in layout coordinates.
TRect Moved(TRect r, int dx, int dy) {
    OffsetRect(r, dx, dy);
    return r;
}

// Setting the lowest bit rounds an even number up and leaves an odd one alone: 14 gives 15, 17
// stays 17.
int MakeOdd(int v) {
    return v | 1;
}

// The factor that, applied once per interval, leaves 1% of a value after time t. With interval 10
// and t 200 it is about 0.794, and twenty such steps multiply to 0.01.
double Coefficient(double interval, double t) {
    return std::exp(std::log(0.01) * interval / t);
}

TPixelColor Pixel(TColor c) {
    return ColorToPixel(c);
}

// The caption a window shows: no accelerator markers unless the item keeps its caption as is.
std::u16string ShownCaption(const TMenuItem* item) {
    return QuickItemFlags(item).Contains(qmfNormalCaption) ? item->Caption() : StripHotkey(item->Caption());
}

// The text of a shortcut: modifiers, then the key's name; nothing for a key without one.
std::u16string ShortCutText(TShortCut s) {
    // The low byte is the key code; the modifier flags are tested separately further down.
    const int key = s & 0xFF;
    std::string name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name = std::string(1, static_cast<char>(key));
    else if (key >= winsys::vk::F1 && key < winsys::vk::F1 + 24)
        name = "F" + std::to_string(key - winsys::vk::F1 + 1);
    else
        switch (key) {
        case winsys::vk::Back:
            name = "Bksp";
            break;
        case winsys::vk::Tab:
            name = "Tab";
            break;
        case winsys::vk::Return:
            name = "Enter";
            break;
        case winsys::vk::Escape:
            name = "Esc";
            break;
        case winsys::vk::Space:
            name = "Space";
            break;
        case winsys::vk::Prior:
            name = "PgUp";
            break;
        case winsys::vk::Next:
            name = "PgDn";
            break;
        case winsys::vk::End:
            name = "End";
            break;
        case winsys::vk::Home:
            name = "Home";
            break;
        case winsys::vk::Left:
            name = "Left";
            break;
        case winsys::vk::Up:
            name = "Up";
            break;
        case winsys::vk::Right:
            name = "Right";
            break;
        case winsys::vk::Down:
            name = "Down";
            break;
        case winsys::vk::Insert:
            name = "Ins";
            break;
        case winsys::vk::Delete:
            name = "Del";
            break;
        default:
            // A key without a name drops its modifiers too, so Ctrl plus an unknown key gives no
            // text at all.
            return {};
        }
    std::string text;
    if (s & scCtrl) text += "Ctrl+";
    if (s & scShift) text += "Shift+";
    if (s & scAlt) text += "Alt+";
    text += name;
    // Widening char by char is enough here because the names and prefixes are plain ASCII.
    return std::u16string(text.begin(), text.end());
}

int TextWidth(TQuickFont& font, const std::u16string& text) {
    if (text.empty()) return 0;
    std::int32_t w = 0, h = 0;
    font.MeasureTextInt(text, w, h, GLY_LEFT | GLY_TOP);
    return w;
}

} // namespace

TQuickPopupMenuWindow::TQuickPopupMenuWindow(TQuickPopupMenu* menu, TMenuItem* parentItem, int level,
                                             const TQuickMenuProp& look)
    : TBaseGlassForm(nullptr), FMenu(menu), FParentItem(parentItem), FLevel(level),
      FLook(std::make_unique<TQuickMenuProp>()) {
    // The window works on its own settings object because Layout writes the gutter and arrow
    // widths into it.
    FLook->Assign(look);
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetBordered(false);
    Scaled = false;
    // The intro runs from 1 down to 0 in AnimTick; starting at 0 means the items appear in place
    // at once.
    FIntro = GuiSettings().FancyAnimations > 2 ? 1.0f : 0.0f;
    // At least 1, since an interval of 0 would make the factors exactly 1 and nothing would ever
    // decay.
    const double interval = std::max(AnimInterval(), 1);
    FC750 = Coefficient(interval, 750);
    FC300 = Coefficient(interval, 300);
    FC200 = Coefficient(interval, 200);

    FScrollBar = new TNumBar(this);
    FScrollBar->SetVisible(false);
    FScrollBar->SetParent(this);
    FScrollBar->SetOptions(TNumBarOptions{nbInteger, nbElastic, nbAutoElastic, nbSlideKnob, nbUpdateOnChange,
                                          nbPaint_Arrows, nbPaint_Handle});
    FScrollBar->LineSize = 50;
    FScrollBar->PageSize = 100;
    // Starting values only: Layout sets the range, LineSize and PageSize again each time it shows
    // the bar.
    FScrollBar->SetRange(0, 100);
    FScrollBar->SetMoveRange(0, 5);
    FScrollBar->MoveSpeed = 32;
    FScrollBar->SmoothingTime = 350;
    FScrollBar->InertiaTime = 1500;
    FScrollBar->SetStyle(ssSimpleOpaque);
    FScrollBar->SetBtnStyle(FS_VectorTransparent);
    FScrollBar->QuickFont.SetWeight(0.5f); // bold
    FScrollBar->OnChange = TNotifyEvent(this, &TQuickPopupMenuWindow::ScrollBarChange);
    FScrollBar->OnSetKnobWidth = TSetKnobWidthEvent(this, &TQuickPopupMenuWindow::ScrollBarSetKnobWidth);
    // The menus take the popups' display scale.
    SetDisplayMetrics(this, &DispMetrics::Popups);
}

TQuickPopupMenuWindow::~TQuickPopupMenuWindow() {
    // The clock's callbacks point at this object, so they have to go before it does.
    AnimRemoveAllOf(this);
}

void TQuickPopupMenuWindow::CreateParams(TCreateParams& params) {
    TBaseGlassForm::CreateParams(params);
    // Inside a plug-in there is no main form: a plain top-most popup that never activates.
    if (!Application || !Application->MainForm()) {
        params.Style = winsys::style::Popup;
        params.ExStyle = 0x188;
    }
    // Comes after the branch above, which assigns ExStyle outright and would wipe flags set
    // earlier.
    params.ExStyle |= winsys::ex_style::NoActivate | winsys::ex_style::TopMost;
}

// Answers the activation query itself and keeps it from the base class, so a click on the menu
// leaves the activation where it was.
void TQuickPopupMenuWindow::WndProc(TMessage& message) {
    if (message.Msg == winsys::msg::MouseActivate) {
        message.Result = winsys::mouse_activate::NoActivate;
        return;
    }
    TBaseGlassForm::WndProc(message);
}

// Gives nullptr for an index out of range; Select relies on this when it reports index -1 as no
// item.
TMenuItem* TQuickPopupMenuWindow::Item(int index) const {
    return index >= 0 && index < ItemCount() ? FItems[static_cast<std::size_t>(index)].Item : nullptr;
}

// Compares pointers over the items Layout kept, so a hidden item gives -1.
int TQuickPopupMenuWindow::IndexOf(const TMenuItem* item) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (FItems[static_cast<std::size_t>(i)].Item == item) return i;
    return -1;
}

// Separators are never activatable. The test reads r.Separator, so Measure has to classify the
// item before it calls this.
void TQuickPopupMenuWindow::RefreshActivatable(int index) {
    if (index < 0 || index >= ItemCount()) return;
    TItemRec& r = FItems[static_cast<std::size_t>(index)];
    r.Activatable = IsActivatable(r.Item) && r.Separator == 0;
}

// Sorts the item into plain line (1), titled separator (2) or normal item (0) and gives its size.
// The width leaves out the gutter, arrow and icon columns, which Layout adds afterwards for the
// whole column.
void TQuickPopupMenuWindow::Measure(int index, int& width, int& height) {
    TItemRec& r = FItems[static_cast<std::size_t>(index)];
    TQuickMenuProp& look = *FLook;
    TMenuItem* item = r.Item;
    if (item->IsLine()) {
        r.Separator = 1;
        width = 0;
        height = 2 * look.SeparatorGap + look.SeparatorThickness;
    } else if (IsTitledSeparator(item)) {
        r.Separator = 2;
        height = look.SmallLineHeight;
        // A title that may be shortened with an ellipsis asks for no width, so it never widens its
        // column. Any other title is drawn across the gutter and arrow area, so those widths are
        // taken off here and come back in Layout: text 60, padding 8, gap 4, gutter 20 and arrow
        // 16 give 48, and 48 + 36 is the 84 needed.
        if (r.Flags.Contains(qmfStartEllipsis) || r.Flags.Contains(qmfEndEllipsis))
            width = 0;
        else
            width = TextWidth(look.Fonts[qmfLight], item->Caption().substr(1)) + 2 * look.TextPadding -
                    look.ArrowWidth + 2 * look.SeparatorGap - look.GutterWidth;
        // A short title can come out negative after the subtraction.
        width = std::max(width, 0);
    } else {
        r.Separator = 0;
        TQuickFont& font = look.Fonts[item->Default() ? qmfBold : qmfItem];
        width = 2 * look.TextPadding + TextWidth(font, ShownCaption(item)) + 1;
        if (item->ShortCut != scNone)
            width += TextWidth(look.Fonts[qmfItalic], ShortCutText(item->ShortCut)) + look.ShortcutGap;
        height = look.LineHeight;
        // The upper 16 bits of ImageIndex hold a character for the icon column, and the lower 16
        // bits one for the gutter: 0x00410000 gives glyph 0x41. The test for > 0 matters because
        // -1, meaning no image, has all its upper bits set.
        const int glyph = static_cast<int>(static_cast<unsigned>(item->ImageIndex) >> 16);
        if (item->ImageIndex > 0 && glyph)
            FIconWidth = std::max(
                FIconWidth, TextWidth(look.Fonts[qmfGlyph], std::u16string(1, static_cast<char16_t>(glyph))) +
                                look.GlyphGap);
    }
    // Called after the defaults are worked out, so the item is handed a complete size.
    item->MeasureItem(QuickCanvas(), width, height);
    RefreshActivatable(index);
}

// Rebuilds the window from the parent item: collect, measure, break into columns, size, place. X
// and Y are screen coordinates; alignment 1 puts the right edge at X, 2 centres the window on it,
// and other values leave X as the left edge. It can be called again, as the item list, columns and
// scroll bar state are reset first.
void TQuickPopupMenuWindow::Layout(int X, int Y, int alignment) {
    TQuickMenuProp& look = *FLook;
    const double z = std::max(static_cast<double>(look.Scale), 0.8181818);
    const int b = look.Border;
    const TRect& m = look.Margins;
    const TQuickPopupOptions options = FMenu->Options();

    FScrollBarHeight = MakeOdd(RoundScaled(17 * z));
    FScrollBarVisible = false;
    FScrollBar->SetArrowsWidth(MakeOdd(RoundScaled(23 * z)));
    FScrollBar->SetVisible(false);

    // The items this window shows.
    FItems.clear();
    // Measure only ever raises this value, so it must start from 0 for each layout.
    FIconWidth = 0;
    bool needGutter = false, needArrows = false;
    for (int i = 0; i < FParentItem->Count(); ++i) {
        TMenuItem* item = FParentItem->Items(i);
        if (!item->Visible()) continue;
        const TQuickMenuItemFlags flags = QuickItemFlags(item);
        if (flags.Contains(qmfHideIfChild) && FLevel > 0) continue;
        TItemRec r;
        r.Item = item;
        r.Flags = flags;
        FItems.push_back(r);
        if (item->Checked() || item->RadioItem() || item->AutoCheck || item->ImageIndex != -1)
            needGutter = true;
        if (item->Count() > 0) needArrows = true;
    }
    // The hiding options give way to the items: one check mark, radio item or image keeps the
    // gutter, and one submenu keeps the arrows.
    FShowGutter = !options.Contains(poHideGutter) || needGutter;
    FShowArrows = !options.Contains(poHideSubArrows) || needArrows;
    // Both widths must be settled before Measure runs, which subtracts them for titles, and
    // PaintItem later reads the same values.
    look.GutterWidth = FShowGutter ? RoundScaled(look.Fonts[qmfGlyph].Height()) : look.HiddenGutterWidth;
    look.ArrowWidth = FShowArrows ? RoundScaled(look.Fonts[qmfGlyph].Height()) : look.HiddenArrowWidth;

    // The room: the work area of the monitor holding the point.
    TRect area = winsys::desktop_work_area();
    // Without a monitor for the point, the desktop work area set above stays in use.
    const int mon = winsys::monitor_from_point(TPoint{X + b, Y + b}, true);
    if (mon >= 0) area = winsys::monitors()[static_cast<std::size_t>(mon)].work_area;
    const int roomLeft = area.Left + 1, roomTop = area.Top + 1;
    const int roomWidth = area.Right - area.Left - 2;
    int roomHeight = area.Bottom - area.Top - 13 - 2 * b;
    if (const TNewMenu* bar = FMenu->MenuBar()) roomHeight -= bar->Height();

    // Measure and fill columns from the top.
    FColumns.clear();
    FInitialHot = -1;
    std::vector<int> widths(FItems.size());
    const int top = b + m.Top;
    // Room for the scroll bar is always held back, because whether one is needed is known only
    // after the columns are made.
    const int limit = roomHeight - FScrollBarHeight + 1;
    int y = top, tallest = 0, widest = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        int w = 0, h = 0;
        Measure(i, w, h);
        TItemRec& r = FItems[static_cast<std::size_t>(i)];
        // The first default item wins, and only if it can be activated.
        if (FInitialHot < 0 && r.Item->Default() && r.Activatable) FInitialHot = i;
        const bool forced = r.Item->Break() != mbNone;
        // The first item opens a column; later ones do so on overflow or a forced break. With a
        // limit of 600, an item of height 20 at y 585 would end at 605 and moves on. The y > top
        // test keeps an item taller than the room from leaving an empty column behind it.
        if (FColumns.empty() || ((y + h > limit || forced) && y > top)) {
            if (!FColumns.empty()) {
                // Gap and width of a column are known only once the next one starts. mbBreak
                // separates the columns by just the border width, other breaks by ColumnGap. The
                // last column keeps a gap of 0.
                FColumns.back().Gap =
                    (forced && r.Item->Break() == mbBreak ? b : look.ColumnGap) + m.Left + m.Right;
                FColumns.back().Width = widest;
            }
            FColumns.push_back(TColumn{i, 0, 0});
            y = top;
            widest = 0;
        }
        r.Column = ColumnCount() - 1;
        // Left and right stay 0 here, as they depend on the final column widths.
        r.Rect = TRect{0, y, 0, y + h};
        widths[static_cast<std::size_t>(i)] = w;
        widest = std::max(widest, w);
        y += h;
        // Holds the content height with both margins but without the border, since y started at b
        // + m.Top; the border is added to the height below.
        tallest = std::max(tallest, y - b + m.Bottom);
    }
    if (!FColumns.empty()) FColumns.back().Width = widest;
    const int extra = look.GutterWidth + look.ArrowWidth + FIconWidth;
    int columnWidth = 0;
    for (TColumn& c : FColumns) {
        c.Width += extra;
        columnWidth = std::max(columnWidth, c.Width);
    }
    // Equal widths make the distance from column to column constant, which the scroll bar's line
    // step depends on. Widths of 180 and 220 with a minimum of 200 both become 220.
    if (options.Contains(poSingleColumn) && FMenu->MinColumnWidth > 0)
        for (TColumn& c : FColumns) c.Width = std::max(columnWidth, FMenu->MinColumnWidth);

    int total = 2 * b + m.Left + m.Right;
    for (int c = 0; c < ColumnCount(); ++c)
        total += FColumns[static_cast<std::size_t>(c)].Width +
                 (c + 1 < ColumnCount() ? FColumns[static_cast<std::size_t>(c)].Gap : 0);
    // The whole shortfall goes to the last column: a total of 90 against a minimum of 120 widens
    // it by 30.
    if (total < look.MinWidth && !FColumns.empty()) {
        FColumns.back().Width += look.MinWidth - total;
        total = look.MinWidth;
    }
    // Item rectangles, column by column.
    int left = b + m.Left;
    for (int c = 0; c < ColumnCount(); ++c) {
        const TColumn& col = FColumns[static_cast<std::size_t>(c)];
        for (TItemRec& r : FItems)
            if (r.Column == c) {
                r.Rect.Left = left;
                r.Rect.Right = left + col.Width;
            }
        left += col.Width + col.Gap;
    }

    int width = std::min(total, roomWidth);
    // In single column mode the window is only as wide as the first column, and the others are
    // reached by scrolling.
    if (options.Contains(poSingleColumn) && !FColumns.empty())
        width = std::min(FColumns.front().Width + 2 * b + m.Left + m.Right, roomWidth);
    int height = tallest + 2 * b;
    if (ColumnCount() > 1 && (width < total || options.Contains(poSingleColumn))) {
        FScrollBarVisible = true;
        // The part that does not fit: a total of 900 in a window of 300 leaves 600 to scroll.
        FScrollMax = total - width;
        height += FScrollBarHeight - 1;
    } else {
        FScrollMax = 0;
    }
    // A repeated layout keeps the scroll position as far as the new range allows.
    FScrollOffset = std::clamp(FScrollOffset, 0, FScrollMax);

    // Position.
    if (FLevel == 0) {
        if (FMenu->PopupAlign == Popup_Left) X -= width;
        if (FMenu->PopupAlign == Popup_Top) Y -= height;
    }
    // The extra 1 makes X the last pixel column of the window: X 100 and width 50 give a left edge
    // of 51, covering 51 to 100.
    if (alignment == 1) X += 1 - width;
    if (alignment == 2) X -= width / 2;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A window larger than the room then starts at its left or top edge.
    X = std::clamp(X, roomLeft, std::max(roomLeft, roomLeft + roomWidth - width));
    Y = std::clamp(Y, roomTop, std::max(roomTop, roomTop + roomHeight - height));
    SetBounds(X, Y, width, height);
    if (FScrollBarVisible) {
        const int lines = look.LineHeight * 4;
        FScrollBar->SetColor(MixColours(look.Colours[qmcHotFill], look.Colours[qmcBackground], 128));
        FScrollBar->QuickFont.SetColor(look.Colours[qmcText]);
        FScrollBar->SetBounds(b, height - b - FScrollBarHeight, width - 2 * b, FScrollBarHeight);
        FScrollBar->SetRange(0, FScrollMax);
        // With equal column widths one line step moves exactly one column, gap included.
        FScrollBar->LineSize =
            options.Contains(poSingleColumn) && FMenu->MinColumnWidth > 0 && !FColumns.empty()
                ? FColumns.front().Width + FColumns.front().Gap
                : 50;
        FScrollBar->PageSize = lines;
        // Follows SetRange so that the position is set within the new limits.
        FScrollBar->MoveTo(FScrollOffset, false, 0);
        FScrollBar->SetVisible(true);
    }

    // The initial hot item: the default one, or the checked one of a menu of radio items.
    if (FInitialHot < 0) {
        // One item that is not a radio item, a separator included, turns this off. If none is
        // checked, FInitialHot stays -1.
        bool allRadio = ItemCount() > 0;
        int checked = -1;
        for (int i = 0; i < ItemCount(); ++i) {
            if (!Item(i)->RadioItem()) allRadio = false;
            if (Item(i)->Checked() && checked < 0) checked = i;
        }
        if (allRadio) FInitialHot = checked;
    }
    Invalidate();
}

// The rectangle in screen coordinates. With the window at 500 and scrolled by 50, an item at 210
// lies at 660. An invalid index gives an empty rectangle.
TRect TQuickPopupMenuWindow::ScreenItemRect(int index) const {
    if (index < 0 || index >= ItemCount()) return {};
    TRect r = FItems[static_cast<std::size_t>(index)].Rect;
    r = Moved(r, Left() - FScrollOffset, Top());
    return r;
}

// Takes client coordinates and gives -1 on the border, on the scroll bar and below a column's last
// item. Separators are returned like other items.
int TQuickPopupMenuWindow::ItemAt(TPoint p) const {
    const int b = FLook->Border;
    const int bottom = ClientHeight() - b - (FScrollBarVisible ? FScrollBarHeight - 1 : 0);
    if (p.X < b || p.Y < b || p.X >= ClientWidth() - b || p.Y >= bottom) return -1;
    const int x = p.X + FScrollOffset;
    int column = -1;
    int right = b + FLook->Margins.Left;
    for (int c = 0; c < ColumnCount(); ++c) {
        right += FColumns[static_cast<std::size_t>(c)].Width + FColumns[static_cast<std::size_t>(c)].Gap;
        // A column reaches up to the left margin of the next one, so the gap counts for the column
        // on its left. With border 1, left margin 3, width 100 and gap 10, the items span 4 to 104
        // and the column ends at 111.
        if (right - FLook->Margins.Left > x) {
            column = c;
            break;
        }
    }
    // The right margin belongs to the last column.
    if (column < 0) column = ColumnCount() - 1;
    for (int i = 0; i < ItemCount(); ++i) {
        const TItemRec& r = FItems[static_cast<std::size_t>(i)];
        // Only the bottom is compared, so a point in the top margin hits the column's first item.
        if (r.Column == column && r.Rect.Bottom > p.Y) return i;
    }
    return -1;
}

void TQuickPopupMenuWindow::InvalidateItem(int index) {
    if (index < 0 || index >= ItemCount()) return;
    InvalidateRect(Moved(FItems[static_cast<std::size_t>(index)].Rect, -FScrollOffset, 0));
}

// Keeps FMoving free of duplicates; an item listed twice would decay twice per clock period.
void TQuickPopupMenuWindow::StartMoving(int index) {
    if (index < 0) return;
    if (std::find(FMoving.begin(), FMoving.end(), index) == FMoving.end()) FMoving.push_back(index);
}

// Makes an item hot, or none with -1; an index past the end also counts as none. With scroll set
// the item is brought into view, and with notify set this window becomes the menu's mouse window.
void TQuickPopupMenuWindow::Select(int index, bool scroll, bool notify) {
    if (index >= ItemCount()) index = -1;
    if (index != FHot) {
        const int old = FHot;
        FHot = index;
        // The old item has to be on the list for its glow to fade out.
        StartMoving(old);
        InvalidateItem(old);
        InvalidateItem(index);
        if (scroll && FScrollBarVisible && index >= 0) {
            const TRect r = FItems[static_cast<std::size_t>(index)].Rect;
            const int b = FLook->Border;
            const int viewLeft = FScrollOffset, viewRight = FScrollOffset + ClientWidth();
            int offset = FScrollOffset;
            // Scrolls just far enough to show the item with its margin, the left edge taking
            // precedence. With a client width of 300 and offset 0, an item whose right edge,
            // margin and border end at 400 gives offset 100.
            if (r.Left - b - FLook->Margins.Left < viewLeft)
                offset = r.Left - b - FLook->Margins.Left;
            else if (r.Right + b + FLook->Margins.Right > viewRight)
                offset = r.Right + b + FLook->Margins.Right - ClientWidth();
            if (offset != FScrollOffset)
                FScrollBar->MoveTo(std::clamp(offset, 0, FScrollMax), true, smSmooth | smNoInertia);
        }
        if (notify) FMenu->SetMouseWindow(this);
        FMenu->ItemSelected(Item(index));
        StartMoving(index);
        // FOnClock ensures a single subscription; a second one would run each tick twice. Without
        // a window handle or a clock the item changes its look without animation.
        if (!FMoving.empty() && FOnClock == false && AnimClockAvailable() && HandleAllocated())
            FOnClock = AnimAddCallback(TNotifyEvent(this, &TQuickPopupMenuWindow::AnimTick)) != 0;
    }
    // Outside the change test, so the hint is set again even for the same item and cleared for -1.
    const std::u16string hint = index >= 0 ? GetLongHint(Item(index)->Hint) : std::u16string();
    SetHint(hint);
    if (Application) Application->SetHint(hint);
}

// Marks the item whose submenu is open, or none with -1. The index goes straight into FItems, so
// it must be below ItemCount.
void TQuickPopupMenuWindow::SetSubMenuIndex(int index) {
    if (index == FSubMenuIndex) return;
    InvalidateItem(FSubMenuIndex);
    FSubMenuIndex = index;
    if (index >= 0) {
        FItems[static_cast<std::size_t>(index)].Flash = 1; // the arrow springs out and back
        StartMoving(index);
    }
    InvalidateItem(index);
}

// With the bar visible the bar owns the position, and FScrollOffset follows through
// ScrollBarChange. Setting the field directly would leave the two out of step.
void TQuickPopupMenuWindow::SetScrollOffset(int offset) {
    if (FScrollBarVisible) {
        FScrollBar->MoveTo(std::clamp(offset, 0, FScrollMax), true, 0);
        return;
    }
    offset = std::clamp(offset, 0, FScrollMax);
    if (offset == FScrollOffset) return;
    FScrollOffset = offset;
    Invalidate();
}

void TQuickPopupMenuWindow::ScrollBarChange(TObject*) {
    FMenu->SetMouseWindow(this);
    // Within the elastic zone the columns follow the overscroll.
    const int offset = static_cast<int>(std::lround(FScrollBar->Position()));
    if (offset == FScrollOffset) return;
    FScrollOffset = offset;
    const int b = FLook->Border;
    // Leaves out the border and the scroll bar, which do not move with the columns.
    InvalidateRect(TRect{b, b, Width() - b, Height() - b - FScrollBarHeight});
}

void TQuickPopupMenuWindow::ScrollBarSetKnobWidth(TObject*, int& knobWidth) {
    // A quarter of the track plus 2, capped at 128: a track of 400 gives 102, one of 600 gives
    // 128.
    knobWidth = std::min(FScrollBar->TrackLength() / 4 + 2, 128);
}

// Moves the hot item by n activatable items, forwards for positive n, wrapping at both ends.
void TQuickPopupMenuWindow::ScrollByItems(int n) {
    if (ItemCount() == 0 || n == 0) return;
    int index = FHot;
    const int step = n > 0 ? 1 : -1;
    for (int moved = 0; moved < std::abs(n); ++moved) {
        int next = index;
        // The bound on tries ends the search in a menu where nothing can be activated.
        for (int tries = 0; tries < ItemCount(); ++tries) {
            // With no hot item the search starts just outside the list. For five items, going
            // forward from -1 gives (-1 + 1 + 5) % 5 = 0, and going backward gives (5 - 1 + 5) % 5
            // = 4.
            next = ((next < 0 ? (step > 0 ? -1 : ItemCount()) : next) + step + ItemCount()) % ItemCount();
            if (FItems[static_cast<std::size_t>(next)].Activatable) break;
        }
        index = next;
    }
    Select(index, true, true);
    // The pointer follows the new hot item.
    const TRect r = ScreenItemRect(index);
    TPoint p = winsys::cursor_pos();
    // The horizontal position is kept when it is already well inside the item; otherwise it goes
    // three quarters across, so 250 for an item from 100 to 300.
    if (p.X < r.Left + 4 || p.X > r.Right - 5) p.X = r.Left + (r.Right - r.Left) * 3 / 4;
    p.Y = (r.Top + r.Bottom) / 2;
    winsys::set_cursor_pos(p);
}

// In transparency mode 2 only the target is set and AnimTick moves towards it. In other modes, or
// if the clock cannot be joined, the opacity changes at once.
void TQuickPopupMenuWindow::SetTargetOpacity(std::uint8_t opacity) {
    FTargetOpacity = opacity;
    if (MenuTransparencyMode() == 2 && AnimClockAvailable() && HandleAllocated()) {
        if (!FOnClock) FOnClock = AnimAddCallback(TNotifyEvent(this, &TQuickPopupMenuWindow::AnimTick)) != 0;
        if (FOnClock) return;
    }
    FOpacity = opacity;
    SetGlassAlpha(opacity);
}

void TQuickPopupMenuWindow::StartFadeIn() {
    if (MenuTransparencyMode() != 2 || !AnimClockAvailable() || !HandleAllocated()) return;
    // Target and current value are both 0, so the window stays invisible until SetTargetOpacity is
    // called with a higher value.
    FOpacity = FTargetOpacity = 0;
    SetGlassAlpha(0);
}

// One clock tick. The decay steps are repeated for each period that has passed, so a late tick
// catches up and the speed does not depend on how often ticks arrive.
void TQuickPopupMenuWindow::AnimTick(TObject*) {
    if (FFlashing) {
        FlashTick();
        return;
    }
    const int periods = std::max(AnimElapsedTicks(), 0);
    // PaintItem divides the glow by the same expression, so the two must be changed together.
    const double maxGlow = 1.75 * std::max(static_cast<double>(FLook->Scale), 0.8181818);
    for (int p = 0; p < periods; ++p) {
        for (int index : FMoving) {
            TItemRec& r = FItems[static_cast<std::size_t>(index)];
            r.Flash = static_cast<float>(r.Flash * FC750);
            // Exponential decay never reaches 0 by itself, and an item leaves FMoving only when
            // its flash is exactly 0.
            if (r.Flash < 1.0f / 1024) r.Flash = 0;
            if (index == FHot && r.Activatable) {
                // Closes part of the distance to the maximum: from 0 towards 1.75 with a factor of
                // 0.94, the first step gives 0.105.
                r.Glow = static_cast<float>(maxGlow + (r.Glow - maxGlow) * FC750);
                if (std::abs(r.Glow - maxGlow) < 1.0 / 1024) r.Glow = static_cast<float>(maxGlow);
            } else {
                r.Glow = static_cast<float>(r.Glow * FC300);
                if (r.Glow < 1.0f / 1024) r.Glow = 0;
            }
        }
        if (FIntro > 0) {
            FIntro = static_cast<float>(FIntro * FC200);
            if (FIntro < 1.0f / 65536) FIntro = 0;
        }
    }
    // Comes before the finished items are removed, so their last state is painted as well.
    for (int index : FMoving) InvalidateItem(index);
    std::erase_if(FMoving, [&](int index) {
        const TItemRec& r = FItems[static_cast<std::size_t>(index)];
        return r.Flash == 0 && (r.Glow == 0 || r.Glow == static_cast<float>(maxGlow));
    });
    if (FIntro > 0 || periods > 0) Invalidate();
    if (FOpacity != FTargetOpacity) {
        // Fading in takes 400 to come within 1% of the target, fading out 1800.
        const double t = FTargetOpacity > FOpacity ? 400 : 1800;
        const double k = 1 - Coefficient(std::max(AnimInterval(), 1), t);
        const double step = std::min(k * periods, 1.0);
        int next = static_cast<int>(std::lround(FOpacity + (FTargetOpacity - FOpacity) * step));
        // Rounding could stall the fade close to its target: from 250 to 255 with a step of 0.05
        // the result rounds back to 250, so it is moved to 251. It cannot overshoot, as the two
        // values differ by at least 1 here.
        if (next == FOpacity && periods > 0) next += FTargetOpacity > FOpacity ? 1 : -1;
        FOpacity = static_cast<std::uint8_t>(std::clamp(next, 0, 255));
        SetGlassAlpha(FOpacity);
    }
}

// Shrinks the window to one item and lets it fade out. False means nothing was changed and the
// window is still an ordinary menu; true means it will release itself, which needs the running
// clock checked here.
bool TQuickPopupMenuWindow::Flash(int index) {
    if (index < 0 || index >= ItemCount() || !FOnClock || MenuTransparencyMode() != 2) return false;
    if (FItems[static_cast<std::size_t>(index)].Flags.Contains(qmfNoAnim) || FMenu->Dragging()) return false;
    // Taken before the rectangles and bounds change below, since it depends on both and on the
    // scroll offset.
    const TRect r = ScreenItemRect(index);
    FFlashRect = r;
    FFlashing = true;
    FFlashTicks = 0;
    FFlashStartOpacity = FOpacity;
    FHot = index;
    // Click-through: the click that follows reaches what lies below.
    const winsys::Wnd h = WindowHandle();
    winsys::set_window_ex_style(h, winsys::window_ex_style(h) | winsys::ex_style::Transparent);
    // A copy, because the loop below also moves the rectangle it comes from.
    const TRect item = FItems[static_cast<std::size_t>(index)].Rect;
    // Puts the chosen item at 0, 0 of the shrunken window. With it at 10, 60, a neighbour at 10,
    // 80 moves to 0, 20.
    for (TItemRec& rec : FItems) rec.Rect = Moved(rec.Rect, -item.Left, -item.Top);
    FScrollOffset = 0;
    FScrollBarVisible = false;
    FScrollBar->SetVisible(false);
    SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    Invalidate();
    return true;
}

void TQuickPopupMenuWindow::FlashTick() {
    FFlashTicks += std::max(AnimElapsedTicks(), 0);
    const double n = FFlashTicks;
    const double interval = std::max(AnimInterval(), 1);
    // Starts at the opacity the window had and falls steeply, reaching 0 when n * interval is
    // 1152. From 200 it is about 24 after a quarter of that time and below 3 after half.
    const double o = (std::pow(5001.0, 1 - n * interval / 1152) - 1) * FFlashStartOpacity / 5000;
    if (o < 1) {
        // Stops further ticks first. The release is then posted, not done here, because this code
        // is still running inside the object.
        AnimRemoveAllOf(this);
        // Frees itself: the menu gave up its ownership when the flash began.
        winsys::post_message(WindowHandle(), CM_RELEASE, 0, 0);
        return;
    }
    if (FFlashTicks % 2 == 0) SetGlassAlpha(static_cast<std::uint8_t>(std::lround(o)));
}

// Paints from back to front: border, background, column gaps, items, then the OnPaint handler.
// During a flash there is no border and the background fills the whole window.
void TQuickPopupMenuWindow::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib) return;
    TQuickMenuProp& look = *FLook;
    const int b = look.Border;
    const TRect all = Rect(0, 0, Width(), Height());
    if (!FFlashing) dib->FillBorder(all, Pixel(look.Colours[qmcBorder]), 256, b);
    const int barTop = Height() - b - (FScrollBarVisible ? FScrollBarHeight - 1 : 0);
    TRect inner = FFlashing ? all : TRect{b, b, Width() - b, barTop};
    TRect clip = inner;
    if (dib->ClipRect(clip)) dib->FillRectAlpha(clip, Pixel(look.Colours[qmcBackground]), 256);
    // Gaps between columns, inside the margins, in the border colour.
    if (!FFlashing) {
        int right = b + look.Margins.Left - FScrollOffset;
        for (int c = 0; c + 1 < ColumnCount(); ++c) {
            const TColumn& col = FColumns[static_cast<std::size_t>(c)];
            right += col.Width;
            // Gap already includes both margins, so taking them off again leaves a bar exactly as
            // wide as the border or ColumnGap.
            TRect gap{right + look.Margins.Right, inner.Top + look.Margins.Top,
                      right + col.Gap - look.Margins.Left, inner.Bottom - look.Margins.Bottom};
            if (gap.Right > gap.Left && dib->ClipRect(gap))
                dib->FillRectAlpha(gap, Pixel(look.Colours[qmcBorder]), 256);
            right += col.Gap;
        }
    }
    for (int i = 0; i < ItemCount(); ++i) {
        const TRect r = Moved(FItems[static_cast<std::size_t>(i)].Rect, -FScrollOffset, 0);
        if (!dib->RectVisible(r)) continue;
        PaintItem(*dib, i);
    }
    if (OnPaint) OnPaint(this);
    // Has to be last, so that the opacity also covers what the items and the OnPaint handler drew.
    if (GlassAlpha() < 255) {
        TRect area = all;
        if (dib->ClipRect(area)) dib->MultiplyRect(area, GlassFactor());
    }
}

void TQuickPopupMenuWindow::PaintItem(TDIB& dib, int index) {
    TQuickMenuProp& look = *FLook;
    const TItemRec& rec = FItems[static_cast<std::size_t>(index)];
    TMenuItem* item = rec.Item;
    const TRect r = Moved(rec.Rect, -FScrollOffset, 0);
    const double z = std::max(static_cast<double>(look.Scale), 0.8181818);
    const int fancy = GuiSettings().FancyAnimations;

    // An item with its own draw handler gets the row and its state, and none of the drawing below
    // happens for it.
    if (item->OnAdvancedDrawItem || item->OnDrawItem) {
        TOwnerDrawState state;
        if (index == FHot) state.Include(TOwnerDrawStateFlag::odSelected);
        if (!item->Enabled()) state.Include(TOwnerDrawStateFlag::odDisabled);
        if (item->Default()) state.Include(TOwnerDrawStateFlag::odDefault);
        item->DrawItem(QuickCanvas(), r, state);
        return;
    }

    TColor text = look.Colours[qmcText];
    TColor fill = look.Colours[qmcBackground];
    if (index == FHot && rec.Activatable) {
        text = look.Colours[qmcHotText];
        fill = look.Colours[qmcHotFill];
        // The hot fill starts at weight 176 and rises to 256 as the glow grows from 0 to its
        // maximum.
        if (fancy > 2)
            fill = MixColours(look.Colours[qmcHotFill], look.Colours[qmcBackground],
                              176 + static_cast<int>(std::lround(rec.Glow * 80 / (1.75 * z))));
    } else if (!item->Enabled()) {
        text = look.Colours[qmcDisabledText];
    }
    // Comes after the hot and disabled colours and overrides them, so a title always looks the
    // same.
    if (rec.Separator == 2) {
        text = look.Colours[qmcTitleText];
        fill = look.Colours[qmcTitleFill];
    }
    // Paint has already filled the background, so only a different colour is drawn.
    if (fill != look.Colours[qmcBackground]) {
        TRect f = r;
        if (dib.ClipRect(f)) dib.FillRectAlpha(f, Pixel(fill), 256);
    }
    const TRect content{r.Left + look.GutterWidth, r.Top, r.Right - look.ArrowWidth, r.Bottom};

    if (rec.Separator == 1) {
        TRect bar{r.Left, r.Top + look.SeparatorGap, r.Right,
                  r.Top + look.SeparatorGap + look.SeparatorThickness};
        if (dib.ClipRect(bar)) dib.FillRectAlpha(bar, Pixel(look.Colours[qmcTitleFill]), 256);
        return;
    }
    if (rec.Separator == 2) {
        std::uint32_t flags = GLY_LEFT | GLY_VCENTER | GLY_CLIP;
        if (rec.Flags.Contains(qmfStartEllipsis)) flags |= GLY_START_ELLIPSIS;
        if (rec.Flags.Contains(qmfEndEllipsis)) flags |= GLY_END_ELLIPSIS;
        TQuickTextRect tr{static_cast<double>(r.Left + look.SeparatorGap), static_cast<double>(r.Top),
                          static_cast<double>(r.Right - look.SeparatorGap), static_cast<double>(r.Bottom)};
        DrawQuickText(dib, look.Fonts[qmfLight], item->Caption().substr(1), tr, flags, TextPixelColor(text),
                      272);
        return;
    }

    // The intro slides the items in from the left, later rows later.
    const double s = FIntro;
    // With s at 1, height 400 and scale 1, a row ending at 40 has rel 0.4 and f 0.064 and is
    // almost in place. The last row has rel 4 and f capped at 1, so it stays hidden until s has
    // dropped.
    const double rel = 4.0 * r.Bottom / std::max(static_cast<double>(Height()), 256 * z);
    const double f = std::clamp(0.4 * s * rel * rel, 0.0, 1.0);
    // The glow pushes the text right by up to 1.75 * z, and the intro holds it back by up to 5 *
    // z.
    const double d = rec.Glow - 5 * z * std::sqrt(f);
    const int fade = static_cast<int>(std::lround((1 - f) * (1 - f) * 272));
    const TPixelColor tc = TextPixelColor(text);

    const int glyph =
        item->ImageIndex > 0 ? static_cast<int>(static_cast<unsigned>(item->ImageIndex) >> 16) : 0;
    int captionLeft = content.Left;
    if (FIconWidth > 0) {
        if (glyph)
            DrawQuickTextA(dib, look.Fonts[qmfGlyph], std::u16string(1, static_cast<char16_t>(glyph)),
                           content.Left + FIconWidth / 2.0 + d, (r.Top + r.Bottom) / 2.0,
                           GLY_HCENTER | GLY_VCENTER, tc,
                           static_cast<int>(std::lround((1 - f) * (1 - f) * 226)));
        // Applies to items without an icon too, so that the captions line up.
        captionLeft += FIconWidth;
    }
    TQuickTextRect tr{captionLeft + look.TextPadding + d, static_cast<double>(r.Top),
                      static_cast<double>(content.Right), static_cast<double>(r.Bottom)};
    DrawQuickText(dib, look.Fonts[item->Default() ? qmfBold : qmfItem], ShownCaption(item), tr,
                  GLY_LEFT | GLY_VCENTER | GLY_CLIP, tc, fade);
    // Aligned to the right with a fixed strength of 188; neither the glow nor the intro moves it.
    if (item->ShortCut != scNone) {
        TQuickTextRect sr{static_cast<double>(content.Left), static_cast<double>(r.Top),
                          static_cast<double>(content.Right - look.TextPadding),
                          static_cast<double>(r.Bottom)};
        DrawQuickText(dib, look.Fonts[qmfItalic], ShortCutText(item->ShortCut), sr,
                      GLY_RIGHT | GLY_VCENTER | GLY_CLIP, tc, 188);
    }

    // The gutter symbol.
    const double gx = r.Left + look.GutterWidth / 2.0 - 1.5 * z * std::sqrt(s);
    const double gy = (r.Top + r.Bottom) / 2.0;
    auto symbol = [&](char16_t ch, int alpha) {
        DrawQuickTextA(dib, look.Fonts[qmfGlyph], std::u16string(1, ch), gx, gy, GLY_HCENTER | GLY_VCENTER,
                       tc, alpha);
    };
    // The first matching case wins, so an item gets one kind of symbol. Radio items come first
    // because they can be checked as well: a faint symbol at 72, with a full one on top when
    // checked.
    if (item->RadioItem()) {
        if (item->Enabled()) {
            symbol(u'j', 72);
            if (item->Checked()) symbol(u'l', 256);
        }
    } else if (item->Checked()) {
        symbol(u'b', 256);
    } else if (item->AutoCheck) {
        if (item->Enabled()) symbol(u'c', 72);
    } else if (rec.Flags.Contains(qmfDraggable)) {
        symbol(u'd', 256);
    } else if (item->ImageIndex >= 0 && !glyph) {
        DrawQuickTextA(dib, look.Fonts[qmfSmallGlyph],
                       std::u16string(1, static_cast<char16_t>(item->ImageIndex & 0xFFFF)), gx, gy,
                       GLY_HCENTER | GLY_VCENTER, tc, item->AutoCheck && !item->Checked() ? 112 : 256);
    }
    if (item->Count() > 0 && FShowArrows) {
        // Flash falls from 1 to 0, so the shift goes from 3 * z to 0 at one half and back to 3 *
        // z. With the 3 * z added below, the arrow starts at its resting place, moves right by up
        // to 3 * z and returns.
        const double shift = std::abs(6 * rec.Flash - 3) * z;
        DrawQuickTextA(dib, look.Fonts[qmfGlyph], u"a", r.Right - look.ArrowWidth / 2.0 - shift + 3 * z, gy,
                       GLY_HCENTER | GLY_VCENTER, tc, 256);
    }
}
