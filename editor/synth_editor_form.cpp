/*
 * Builds and runs the X-Y controller's editor panel: a pad that is dragged to set both levels, and
 * wheels that edit one axis's parameters at a time. User input goes from the event handlers to the
 * instance; values come back through ParamShown, ShowPage and RedrawPoint, which update the wheels
 * or invalidate parts of the pad. Painting uses stored state (FPointRect, FTargetX, FTargetY,
 * FSkin, FMouseDown), so that state has to be updated together with the invalidation. A wheel's
 * Tag is the index of the parameter it currently edits, and ShowPage rewrites the first four tags
 * when the axis changes. The layout must be complete before FormCreate, which collects the wheels,
 * scales the panel and then measures the pad.
 */
#include "editor/synth_editor_form.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/base/quick_canvas.h"
#include "controls/base/quick_win_control.h"
#include "controls/buttons/quick_btn.h"
#include "controls/buttons/vector_check_box.h"
#include "controls/panels/wp_control.h"
#include "controls/static/quick_label.h"
#include "controls/static/quick_paint_box.h"
#include "controls/static/vector_bevel.h"
#include "controls/static/vector_gradient.h"
#include "controls/wheels/line_wheel.h"
#include "controls/wheels/vector_wheel.h"
#include "display/disp_metrics.h"
#include "editor/synth_instance.h"
#include "editor/synth_res_module.h"
#include "editor/synth_skins.h"
#include "forms/cursors.h"
#include "render/dib.h"
#include "render/disc_aa.h"
#include "render/line_aa.h"
#include "render/rect_aa.h"
#include "text/quick_font.h"
#include "text/quick_text.h"
#include "util/int_math.h"
#include "util/utf.h"
#include "winsys/cursor.h"
#include "winsys/messages.h"

namespace {

// Levels are fixed-point numbers in which 65536 stands for the full width or height of the pad;
// 32768 is the middle.
constexpr double LevelScale = 65536.0;
// Position of the axis letter in the axis wheels' hints ("|^b^aX Level").
constexpr std::size_t AxisLetterPos = 5;
constexpr TColor LabelColour = 12895673;
constexpr TColor ButtonTextColour = 12698049;

// Puts full alpha on a colour given as plain RGB: 0x757B8D becomes 0xFF757B8D.
constexpr TPixelColor Opaque(std::uint32_t rgb) {
    return 0xFF000000u | rgb;
}

} // namespace

// FormCreate comes last because it looks through the finished BottomPanel for wheels and scales
// what BuildLayout placed.
TSynthEditorForm::TSynthEditorForm(TComponent* AOwner, TSynthInstance& Instance)
    : TPluginSupportForm(AOwner), FInstance(Instance) {
    BeginLoading();
    SetName(u"SynthEditorForm");
    BuildLayout();
    EndLoading();
    FormCreate();
}

TSynthEditorForm::~TSynthEditorForm() {
    BeforeDestruction();
}

void TSynthEditorForm::BeforeDestruction() {
    // The panel may still live in the host's window: take it back before the form goes.
    if (SynthPanel && SynthPanel->ParentWindow()) EmbedIn(0);
    // The module hears of it while the panel and its controls still exist, since the base class
    // call that follows takes them away. The module itself may already be absent.
    if (TSynthResModule* module = SynthResModule()) module->EditorGone(this);
    TPluginSupportForm::BeforeDestruction();
    // The components are gone now; a second run (from the destructor after Free) finds none.
    SynthPanel = nullptr;
}

// Creates the controls with the form as owner and the panels as parents. All bounds are written
// for 96 pixels per inch; FormCreate scales them afterwards, so new controls belong here with
// unscaled numbers. The creation order within BottomPanel is also the drawing order.
void TSynthEditorForm::BuildLayout() {
    SetBorderStyle(bsNone);
    SetColor(clBlack);
    SetBounds(0, 0, 316, 407);

    SynthPanel = new TWPControlForm(this);
    SynthPanel->SetName(u"SynthPanel");
    SynthPanel->SetBounds(0, 0, 239, 352);
    SynthPanel->SetColor(5521724);
    SynthPanel->SetCursor(crHandPoint);
    SynthPanel->OnMouseDown = TMouseEvent(this, &TSynthEditorForm::SynthPanelMouseDown);
    SynthPanel->OnMouseMove = TMouseMoveEvent(this, &TSynthEditorForm::SynthPanelMouseMove);
    SynthPanel->OnMouseWheel = TMouseWheelEvent(this, &TSynthEditorForm::SynthPanelMouseWheel);
    SynthPanel->SetParent(this);

    GridSelect = new TQuickPaintBox(this);
    GridSelect->SetName(u"GridSelect");
    GridSelect->SetBounds(5, 5, 229, 229);
    GridSelect->SetCursor(crHandPoint);
    GridSelect->OnPaint = TNotifyEvent(this, &TSynthEditorForm::GridSelectPaint);
    GridSelect->OnMouseDown = TMouseEvent(this, &TSynthEditorForm::GridSelectMouseDown);
    GridSelect->OnMouseMove = TMouseMoveEvent(this, &TSynthEditorForm::GridSelectMouseMove);
    GridSelect->OnMouseUp = TMouseEvent(this, &TSynthEditorForm::GridSelectMouseUp);
    GridSelect->SetParent(SynthPanel);

    BottomPanel = new TWPControl(this);
    BottomPanel->SetName(u"BottomPanel");
    BottomPanel->SetBounds(0, 240, 244, 113);
    BottomPanel->SetColor(4079416);
    BottomPanel->SetParent(SynthPanel);

    // Back to front: the spot light over the panel's colour, the bevels, the labels, the controls.
    VectorGradient1 = new TVectorGradient(this);
    VectorGradient1->SetName(u"VectorGradient1");
    VectorGradient1->SetBounds(0, 0, 246, 113);
    VectorGradient1->SetColor(static_cast<TColor>(-1600085856));
    VectorGradient1->SetLightness(0.7f);
    VectorGradient1->SetTension(0.333333f);
    VectorGradient1->SetParent(BottomPanel);

    VectorBevel2 = new TVectorBevel(this);
    VectorBevel2->SetName(u"VectorBevel2");
    VectorBevel2->SetBounds(0, 0, 239, 55);
    VectorBevel2->SetStyle(VB_PlainRoundedBottom);
    VectorBevel2->SetColor(5987410);
    VectorBevel2->SetParent(BottomPanel);

    VectorBevel3 = new TVectorBevel(this);
    VectorBevel3->SetName(u"VectorBevel3");
    VectorBevel3->SetBounds(196, 6, 29, 31);
    VectorBevel3->SetStyle(VB_PlainRounded);
    VectorBevel3->SetParent(BottomPanel);

    NewLabel(u"LEVEL", Rect(55, 38, 103, 52));
    NewLabel(u"MIN", Rect(100, 38, 148, 52));
    NewLabel(u"MAX", Rect(142, 38, 190, 52));
    NewLabel(u"TENSION", Rect(186, 38, 235, 52));
    NewLabel(u"SPEED", Rect(12, 94, 60, 108));
    NewLabel(u"ACC", Rect(55, 94, 103, 108));
    NewLabel(u"SPEED", Rect(186, 94, 234, 108));
    NewLabel(u"J", Rect(168, 72, 186, 90), "P_OWGlyphs", 16); // the joystick's glyph

    const TColor rail = 13158342;
    // Tags 0 to 3 are both the slot in FWheels and the parameter index of the X page. The texts
    // must keep the axis letter at AxisLetterPos, because ParamNameFor replaces that character.
    LvlWheel = NewKnob(u"LvlWheel", 0, Rect(61, 3, 97, 39), 0, 65536, 32768, 8192, u"|^b^aX Level", rail);
    LvlWheel->SetRailStyle(VWR_InterFillIn);
    MinWheel = NewKnob(u"MinWheel", 1, Rect(106, 3, 142, 39), 0, 65536, 0, 8192, u"|^b^aX Min", rail);
    MaxWheel = NewKnob(u"MaxWheel", 2, Rect(148, 3, 184, 39), 0, 65536, 65536, 8191, u"|^b^aX Max", rail);

    PeakLogWheel = new TTensionWheel(this);
    PeakLogWheel->SetName(u"PeakLogWheel");
    // Takes slot 3 beside the three knobs, so on the Y page this wheel edits parameter 7.
    PeakLogWheel->Tag = 3;
    PeakLogWheel->SetBounds(200, 13, 21, 19);
    PeakLogWheel->SetMin(-128);
    PeakLogWheel->SetMax(128);
    PeakLogWheel->SetDefaultValue(0);
    PeakLogWheel->SetValue(0);
    PeakLogWheel->SetOptions(PeakLogWheel->Options() | wwPause | wwSmoothing);
    PeakLogWheel->SetSlowMotionDiv(4);
    PeakLogWheel->SetLineColor(11791792);
    PeakLogWheel->SetLinePressedColor(4210943);
    PeakLogWheel->SetHint(u"|^b^aX Tension");
    PeakLogWheel->OnChange = TNotifyEvent(this, &TSynthEditorForm::CutoffWheelChange);
    PeakLogWheel->OnAdjustColor = TOnAdjustColor(this, &TSynthEditorForm::PeakLogWheelAdjustColor);
    PeakLogWheel->SetParent(BottomPanel);

    // Tags 8 and 9 lie past the two groups of four axis parameters, so these two wheels keep their
    // index on both pages.
    SpeedWheel =
        NewKnob(u"SpeedWheel", 8, Rect(18, 59, 54, 95), 1024, 2048, 1536, 64, u"|^b^aSpeed", clWhite);
    AccelWheel =
        NewKnob(u"AccelWheel", 9, Rect(61, 59, 97, 95), 256, 1024, 1024, 64, u"|^b^aAcceleration", clWhite);
    JoySpeedWheel =
        NewKnob(u"JoySpeedWheel", -1, Rect(192, 59, 228, 95), 0, 100, 70, 16, u"|Joystick speed", clWhite);
    // With tag -1 this knob stays out of FWheels and gets no handler from NewKnob; its value goes
    // to the joystick settings instead of a parameter.
    JoySpeedWheel->OnChange = TNotifyEvent(this, &TSynthEditorForm::JoySpeedWheelChange);

    XYSelBtn = new TQuickBtn(this);
    XYSelBtn->SetName(u"XYSelBtn");
    XYSelBtn->Tag = -1;
    XYSelBtn->SetBounds(16, 12, 28, 30);
    XYSelBtn->SetStyle(FS_Transparent);
    XYSelBtn->SetOptions(XYSelBtn->Options() | tbDirectClick);
    XYSelBtn->SetStayDown(true);
    XYSelBtn->SetHint(u"|Select X-Y");
    XYSelBtn->QuickFont()->SetName("Arial");
    XYSelBtn->QuickFont()->SetHeight(11);
    XYSelBtn->OnClick = TNotifyEvent(this, &TSynthEditorForm::XYSelBtnClick);
    XYSelBtn->OnPaint = TNotifyEvent(this, &TSynthEditorForm::XYSelBtnPaint);
    XYSelBtn->SetParent(BottomPanel);

    EnableJoyBtn = new TVectorCheckBox(this);
    EnableJoyBtn->SetName(u"EnableJoyBtn");
    EnableJoyBtn->Tag = -1;
    EnableJoyBtn->SetBounds(148, 74, 23, 14);
    EnableJoyBtn->SetHint(u"|^dEnable joystick controller");
    EnableJoyBtn->OnClick = TNotifyEvent(this, &TSynthEditorForm::EnableJoyBtnClick);
    EnableJoyBtn->OnMouseUp = TMouseEvent(this, &TSynthEditorForm::EnableJoyBtnMouseUp);
    EnableJoyBtn->BeforePopup = TBeforePopupEvent(this, &TSynthEditorForm::EnableJoyBtnBeforePopup);
    EnableJoyBtn->SetParent(BottomPanel);

    // The two buttons share their handlers, and XAxisBtnPaint tells them apart by tag: -1 draws X,
    // anything else Y.
    XAxisBtn = NewAxisButton(u"XAxisBtn", -1, 151, u"|Choose what controls the X axis");
    YAxisBtn = NewAxisButton(u"YAxisBtn", -2, 169, u"|Choose what controls the Y axis");
}

TQuickBtn* TSynthEditorForm::NewAxisButton(const char16_t* Name, int Tag, int Left, const char16_t* Hint) {
    auto* b = new TQuickBtn(this);
    b->SetName(Name);
    b->Tag = Tag;
    b->SetBounds(Left, 92, 16, 16);
    b->SetStyle(FS_Transparent);
    b->SetPopupButton(mbLeft);
    b->SetPopupAlign(Popup_Bottom);
    b->SetHint(Hint);
    b->OnPaint = TNotifyEvent(this, &TSynthEditorForm::XAxisBtnPaint);
    b->BeforePopup = TBeforePopupEvent(this, &TSynthEditorForm::XAxisBtnBeforePopup);
    b->SetParent(BottomPanel);
    return b;
}

// Makes one knob on BottomPanel with the common look. The starting value also becomes the default,
// and the range is set before the value so that the value is set against its own limits.
TVectorWheel* TSynthEditorForm::NewKnob(const char16_t* Name, int Tag, TRect Bounds, int32_t Min, int32_t Max,
                                        int32_t Value, int32_t MoveSpeed, const char16_t* Hint,
                                        TColor RailColor) {
    auto* w = new TVectorWheel(this);
    w->SetName(Name);
    w->Tag = Tag;
    w->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
    w->SetMin(Min);
    w->SetMax(Max);
    w->SetValue(Value);
    w->SetDefaultValue(Value);
    w->SetMoveSpeed(MoveSpeed);
    w->SetSlowMotionDiv(4);
    w->SetOptions(w->Options() | wwSmoothing);
    // The angles are in radians: 5/4 and 7/4 of pi, a quarter turn apart.
    w->SetStartAngle(3.92699f);
    w->SetEndAngle(5.49779f);
    w->SetRailStyle(VWR_InterFill);
    w->SetCapStyle(VWC_Chrome6);
    w->SetPointerStyle(VWP_LongLine);
    w->SetRailColor(RailColor);
    w->SetFillColor(2105471);
    w->SetFillPressedColor(206);
    w->SetHint(Hint);
    // Connected after the value is set, so building the knob cannot report a change to the
    // instance. A negative tag means the wheel has no parameter index to report.
    if (Tag >= 0) w->OnChange = TNotifyEvent(this, &TSynthEditorForm::CutoffWheelChange);
    w->SetParent(BottomPanel);
    return w;
}

TQuickLabel* TSynthEditorForm::NewLabel(const char16_t* Text, TRect Bounds, const char* Font, float Height) {
    auto* l = new TQuickLabel(this);
    l->SetOptions(loTransparent | loNoClicks | loVCenter);
    l->SetAlignment(taCenter);
    l->QuickFont()->SetName(Font);
    l->QuickFont()->SetHeight(Height);
    l->QuickFont()->SetColor(LabelColour);
    l->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
    l->SetCaption(Text);
    l->SetEnabled(false);
    l->SetParent(BottomPanel);
    return l;
}

// Finishes the form in a fixed order: collect the wheels, scale the panel, then derive the font,
// the menus and the pad measures from the scaled result.
void TSynthEditorForm::FormCreate() {
    for (int i = 0; i < BottomPanel->ControlCount(); ++i) {
        auto* wheel = dynamic_cast<TCustomWheel*>(BottomPanel->Controls(i));
        // The cast skips labels, buttons and bevels, and the range check keeps out the joystick
        // speed knob. Slots 4 to 7 stay null, because the Y parameters reuse wheels 0 to 3; loops
        // over the table must test for null.
        if (wheel && wheel->Tag >= 0 && wheel->Tag < WheelTableSize) FWheels[wheel->Tag] = wheel;
    }
    SetDisplayMetrics(SynthPanel, &DispMetrics::Main);
    const int ppi = DispMetrics::Main.PPI;
    // The layout is written for 96, so 144 enlarges it by 144/96 = 1.5 and 96 itself needs no
    // change.
    if (ppi != 96) SynthPanel->ChangeScale(ppi, 96);

    const double s = PanelScale();
    FLabelFont = std::make_unique<TQuickFont>();
    FLabelFont->SetName("Share-Regular.ttf");
    // The height follows the scale, 28 at scale 1 and 56 at scale 2, and the clamp keeps it
    // between 1 and 1000 for extreme scales.
    FLabelFont->SetHeight(static_cast<float>(std::clamp(std::abs(RoundScaled(28 * s)), 1, 1000)));
    FLabelFont->SetColor(9272181);
    FLabelFont->SetItalic(0.4f);
    FLabelFont->SetAspect(0.9f);
    FLabelFont->SetWeight(0.8f);

    if (TSynthResModule* module = SynthResModule()) {
        GridSelect->SetPopupMenu(module->SkinMenu);
        EnableJoyBtn->SetPopupMenu(module->DeviceMenu);
        // Both axis buttons open the same menu object, so a change to it shows up under either
        // button.
        XAxisBtn->SetPopupMenu(module->AxisMenu);
        YAxisBtn->SetPopupMenu(module->AxisMenu);
        for (TCustomWheel* wheel : FWheels)
            if (wheel) wheel->SetPopupMenu(module->WheelMenu);
    }

    // Measured after scaling. One less than the size makes the full level land on the last pixel:
    // a pad 229 wide gives 228, so positions run from 0 to 228.
    FPadW = GridSelect->Width() - 1;
    FPadH = GridSelect->Height() - 1;
    FPointSize = RoundScaled(25 * s);
}

// Prefers the metrics of the panel's own canvas and falls back to the main display's when there is
// no canvas or it has no metrics.
double TSynthEditorForm::PanelScale() const {
    const TDispMetrics* m = SynthPanel->QuickCanvas() ? SynthPanel->QuickCanvas()->Metrics() : nullptr;
    return m ? m->Scale : DispMetrics::Main.Scale;
}

int TSynthEditorForm::LineWidth() const {
    const TDispMetrics* m = SynthPanel->QuickCanvas() ? SynthPanel->QuickCanvas()->Metrics() : nullptr;
    // At least 1, so that lines stay visible and the strips invalidated by UpdateTargetLine are
    // never empty.
    return std::max(1, m ? m->ThickLine : DispMetrics::Main.ThickLine);
}

winsys::Wnd TSynthEditorForm::EmbedIn(winsys::Wnd Parent) {
    if (Parent) {
        // Takes the current position before the panel appears, so the first paint shows the point
        // where it is now and RedrawPoint compares against it.
        FPointRect = PointRect();
        EmbedInWindow(SynthPanel, Parent);
    } else {
        // Hidden before it leaves the host's window, then the form becomes its parent again so
        // that the panel can be embedded another time.
        SynthPanel->Hide();
        SynthPanel->SetParentWindow(0);
        SynthPanel->SetParent(this);
    }
    return SynthPanel->Handle();
}

// Serves every wheel that has a parameter index. The index is read from the tag at the time of the
// change, so the same Level wheel reports 0 on the X page and 4 on the Y page; just these two move
// a target line.
void TSynthEditorForm::CutoffWheelChange(TObject* Sender) {
    auto* wheel = dynamic_cast<TCustomWheel*>(Sender);
    if (!wheel) return;
    const auto p = static_cast<int32_t>(wheel->Tag);
    FInstance.WheelChanged(p, wheel->Value());
    if (p == 0 || p == 4) UpdateTargetLine(p == 4 ? 1 : 0);
}

void TSynthEditorForm::JoySpeedWheelChange(TObject*) {
    // Turned by the user: the instance keeps the new speed (it is saved with the state).
    FInstance.SetJoySetting(4, JoySpeedWheel->Value());
    FInstance.JoySpeedChanged(JoySpeedWheel->Value());
}

void TSynthEditorForm::ShowJoySpeed(int32_t Speed) {
    // A stored speed beyond the wheel's range stays stored; the factor is the wheel's.
    JoySpeedWheel->SetValue(Speed);
    FInstance.JoySpeedChanged(JoySpeedWheel->Value());
}

// Points the four axis wheels at the chosen axis. Any nonzero page counts as 1, so wheel 2 gets
// index 2 on page 0 and 4 * 1 + 2 = 6 on page 1.
void TSynthEditorForm::ShowPage(int32_t Page) {
    Page = Page != 0 ? 1 : 0;
    FPage = Page;
    FInstance.SetEditorPage(Page);
    for (int i = 0; i < 4; ++i) {
        TCustomWheel* wheel = FWheels[i];
        const int index = 4 * Page + i;
        // Must change along with the value shown, because CutoffWheelChange reads the tag to
        // decide which parameter a turn belongs to.
        wheel->Tag = index;
        wheel->SetValue(FInstance.Param(index));
        wheel->SetHint(ParamNameFor(index));
    }
    // Set without notification: a click would run XYSelBtnClick, which calls ShowPage again.
    XYSelBtn->SetDownNotify(Page != 0, false);
}

void TSynthEditorForm::SetSkin(const std::u16string& Name) {
    FSkinName = Name;
    // The index is kept beside the name because PaintPad looks up the colours and line counts by
    // index on each paint.
    FSkin = SkinIndexOf(Name);
    const std::uint32_t bg = Skins[FSkin].Background;
    // Skin colours are RGB; the framework's colours have red in the low byte.
    SynthPanel->SetColor(((bg & 0xFF) << 16) | (bg & 0xFF00) | ((bg >> 16) & 0xFF));
    // The grid, the background and the labels depend on the skin, so the whole pad is redrawn.
    GridSelect->Invalidate();
}

// Folds the Y parameters onto the X wheels: index 6 uses wheel 6 % 4 = 2, while 8 and 9 use their
// own slot. Index must be 0 to 9; it is not checked here.
const TCustomWheel& TSynthEditorForm::ParamWheel(int Index) const {
    return *FWheels[Index < 8 ? Index % 4 : Index];
}

// Both axes share one wheel, whose hint may carry the other axis's letter at the moment. The
// letter is therefore set on a copy, and the wheel's own hint stays as it is.
std::u16string TSynthEditorForm::ParamNameFor(int Index) const {
    std::u16string hint = ParamWheel(Index).Hint();
    if (Index < 8 && hint.size() > AxisLetterPos) hint[AxisLetterPos] = Index < 4 ? u'X' : u'Y';
    return hint;
}

// Shows a parameter that was set elsewhere; an index outside the table is ignored. On page 0,
// parameter 5 belongs to the other axis (5 / 4 = 1), so its wheel is left alone.
void TSynthEditorForm::ParamShown(int Index, int32_t Value, int32_t EditorPage) {
    if (Index < 0 || Index >= WheelTableSize) return;
    if (Index >= 8 || Index / 4 == EditorPage) FWheels[Index < 8 ? Index % 4 : Index]->SetValue(Value);
    // The pad shows both axes at once, so the line moves even when the wheel is on the other page.
    // Index / 4 turns 0 and 4 into axis 0 and 1.
    if (Index == 0 || Index == 4) UpdateTargetLine(Index / 4);
}

// The square around the moving point, in pad pixels. Position 0 to 1 spans the pad, with the
// vertical axis turned over because pixels count downwards. At 0.5 with FPadW 228 and size 25, the
// left edge is 114 - 12 = 102 and the right edge 127.
TRect TSynthEditorForm::PointRect() const {
    const int half = FPointSize / 2;
    const int left = Round(FInstance.Position(0) * FPadW) - half;
    const int top = Round((1.0 - FInstance.Position(1)) * FPadH) - half;
    return Rect(left, top, left + FPointSize, top + FPointSize);
}

void TSynthEditorForm::InvalidatePad(const TRect& R) {
    GridSelect->InvalidateRect(R);
}

// Invalidates the strip at the old place, moves the line, then invalidates the new strip; without
// the first step the old line would stay on the screen. It does so even when the line has not
// moved, which the press and release handlers use to change its brightness.
void TSynthEditorForm::UpdateTargetLine(int Axis) {
    const int lw = LineWidth();
    if (Axis == 0) {
        InvalidatePad(Rect(FTargetX, 0, FTargetX + lw, GridSelect->Height()));
        FTargetX = Round(FInstance.Param(0) * (FPadW / LevelScale));
        InvalidatePad(Rect(FTargetX, 0, FTargetX + lw, GridSelect->Height()));
    } else {
        InvalidatePad(Rect(0, FTargetY, GridSelect->Width(), FTargetY + lw));
        // A high level lies near the top: with FPadH 228, level 49152 gives (65536 - 49152) * 228
        // / 65536 = 57.
        FTargetY = Round((LevelScale - FInstance.Param(4)) * (FPadH / LevelScale));
        InvalidatePad(Rect(0, FTargetY, GridSelect->Width(), FTargetY + lw));
    }
}

// PaintPad draws the point from FPointRect, so the old square is invalidated before the field
// changes and the new one after. A point that rounds to the same pixels costs no repaint.
void TSynthEditorForm::RedrawPoint() {
    const TRect r = PointRect();
    if (r == FPointRect) return;
    InvalidatePad(FPointRect);
    FPointRect = r;
    InvalidatePad(FPointRect);
}

void TSynthEditorForm::GridSelectPaint(TObject*) {
    TQuickControlCanvasEx* canvas = GridSelect->QuickCanvas();
    if (!canvas || !canvas->DIB) return;
    PaintPad(*canvas->DIB);
}

// Draws from back to front: background, grid, labels of the first skin, point, target lines.
// Coordinates start at the pad's corner, and clip is kept to limit the target lines at the end.
void TSynthEditorForm::PaintPad(TDIB& Dib) {
    TRect clip = Dib.GetClip();
    if (!Dib.ClipRect(clip)) return;
    const TSkinParams& skin = Skins[FSkin];
    const double s = PanelScale();
    const int width = GridSelect->Width(), height = GridSelect->Height();
    const int lw = LineWidth();

    // Covers the previous picture first; the translucent point and lines would otherwise grow
    // brighter with each repaint.
    Dib.FillRectAlpha(Rect(0, 0, width, height), Opaque(skin.Background), 256);

    const int n = skin.Count1 + skin.Count2;
    // n cells need n + 1 lines, in two alternating colours. The last line is pulled in by its own
    // width to stay inside: for width 229, n = 4 and line width 1 the lines are at 0, 57.25,
    // 114.5, 171.75 and 228. The test for n > 0 comes before the divisions.
    for (int i = 0; n > 0 && i <= n; ++i) {
        const TPixelColor c = Opaque(i % 2 == 0 ? skin.LineA : skin.LineB);
        const float x = i == n ? static_cast<float>(width - lw) : static_cast<float>(i) * (width / float(n));
        LineAA(Dib, x, 0, x, static_cast<float>(height - lw), lw, c);
        const float y =
            i == n ? static_cast<float>(height - lw) : static_cast<float>(i) * (height / float(n));
        LineAA(Dib, 0, y, static_cast<float>(width - lw), y, lw, c);
    }

    // Only skin 0 carries the lettering. It starts at 86% of the height, which is 197 for a pad
    // 229 high.
    if (FSkin == 0) {
        const int six = RoundScaled(6 * s);
        const int top = Round(height * 0.86);
        FillRoundRect(Dib, Rect(six, top, RoundScaled(56 * s), height - six), 8, Opaque(0x757B8D), 160, true,
                      false, false, true);
        TQuickTextRect r{static_cast<double>(RoundScaled(12 * s)), static_cast<double>(top),
                         static_cast<double>(width), static_cast<double>(height)};
        DrawQuickText(Dib, *FLabelFont, u"X-Y", r, GLY_LEFT | GLY_VCENTER, Opaque(skin.LineB), 256);
        r = TQuickTextRect{static_cast<double>(RoundScaled(60 * s)), static_cast<double>(top),
                           static_cast<double>(width), static_cast<double>(height)};
        DrawQuickText(Dib, *FLabelFont, u"CONTROLLER", r, GLY_LEFT | GLY_VCENTER, Opaque(skin.LineA), 240);
    }

    const TRect p = FPointRect;
    // An empty rectangle means there is no point to draw.
    if (p.Right > p.Left && p.Bottom > p.Top) {
        const int w = p.Right - p.Left;
        FrameRoundRect(Dib, p, Round(w / 2.0), RoundScaled(2 * s), 0xFFFFFFFF, 100, true, true, true, true);
        const int cx = p.Left + (p.Right - p.Left) / 2, cy = p.Top + (p.Bottom - p.Top) / 2;
        DiscAA(Dib, static_cast<float>(cx), static_cast<float>(cy), 0, static_cast<float>(4 * s), 0xFFB0B0B0,
               1);
    }

    // The target lines: white, fainter at rest than while the pad is pressed.
    const int alpha = FMouseDown ? 0x50 : 0x38;
    // Skips a line outside the area being repainted and cuts it to that area otherwise, so a small
    // update for the moving point blends just a short piece.
    if (FTargetY + lw > clip.Top && FTargetY < clip.Bottom)
        Dib.FillRectAlpha(Rect(clip.Left, FTargetY, clip.Right, FTargetY + lw), 0xFFFFFFFF, alpha);
    if (FTargetX + lw > clip.Left && FTargetX < clip.Right)
        Dib.FillRectAlpha(Rect(FTargetX, clip.Top, FTargetX + lw, clip.Bottom), 0xFFFFFFFF, alpha);
}

// Turns the mouse position into two levels, clamped so that a drag beyond the edge holds at 0 or
// 65536. With FPadW 228, X = 57 gives 57 * 65536 / 228 = 16384, and the hint shows 16384 * 100 >>
// 16 = 25%.
void TSynthEditorForm::GridSelectMouseMove(TObject*, TShiftState, int X, int Y) {
    const int levelX = Round(std::min(std::max(X, 0), FPadW) * (LevelScale / FPadW));
    const int levelY = Round(std::min(std::max(FPadH - Y, 0), FPadH) * (LevelScale / FPadH));
    const std::string hint =
        "^^X:" + std::to_string((levelX * 100) >> 16) + "% Y:" + std::to_string((levelY * 100) >> 16) + "%^";
    FInstance.EditorHint(utf8_to_utf16(hint));
    // Mere hovering updates the hint; the levels change just while the pad holds the mouse.
    if (GridSelect->MouseCapture()) {
        FInstance.SetLevel(0, levelX);
        FInstance.SetLevel(1, levelY);
    }
}

// The pressed state is set before the lines are invalidated, so their repaint picks the stronger
// alpha. The last call applies the pressed point at once, without waiting for a movement.
void TSynthEditorForm::GridSelectMouseDown(TObject* Sender, TMouseButton, TShiftState Shift, int X, int Y) {
    if (!GridSelect->MouseCapture()) return;
    FMouseDown = true;
    UpdateTargetLine(0);
    UpdateTargetLine(1);
    GridSelectMouseMove(Sender, Shift, X, Y);
}

void TSynthEditorForm::GridSelectMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    // A release without a press accepted by GridSelectMouseDown changes nothing.
    if (!FMouseDown) return;
    FMouseDown = false;
    UpdateTargetLine(0);
    UpdateTargetLine(1);
}

// Shifts panel coordinates to the pad's: with the pad at 5, panel X 62 becomes 57. Positions over
// the margin come out beyond the pad and are clamped there.
void TSynthEditorForm::SynthPanelMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
    GridSelectMouseMove(Sender, Shift, X - GridSelect->Left(), Y - GridSelect->Top());
}

void TSynthEditorForm::SynthPanelMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    namespace wm = winsys::msg;
    const std::uint32_t up = Button == mbRight    ? wm::RButtonUp
                             : Button == mbMiddle ? wm::MButtonUp
                                                  : wm::LButtonUp;
    // In the window messages a button's press number comes directly before its release number, as
    // with 0x201 and 0x202 for the left one.
    const std::uint32_t down = up - 1;
    // The key flags that belong to a press message: 1 for left, 2 for right, 0x10 for middle.
    const std::uintptr_t keys = Button == mbRight ? 2 : Button == mbMiddle ? 0x10 : 1;
    // The panel lets go of the press it took, and the pad takes it at the same point, so the pad
    // holds the capture and follows the mouse with clamped coordinates.
    SynthPanel->Perform(up, 0, winsys::make_point_param(X, Y));
    GridSelect->Perform(down, keys, winsys::make_point_param(X - GridSelect->Left(), Y - GridSelect->Top()));
}

// The mouse wheel moves the Y level, whichever page is shown. During a drag the level is left
// alone, but the event still counts as handled.
void TSynthEditorForm::SynthPanelMouseWheel(TObject*, TShiftState, int WheelDelta, TPoint, bool& Handled) {
    if (GetCaptureControl() == nullptr) {
        // One notch of 120 adds 2730, about 1/24 of the range, and a delta of 30 adds 682. The
        // 64-bit step cannot overflow before the clamp, which turns 65000 + 2730 into 65536.
        const std::int64_t step = static_cast<std::int64_t>(WheelDelta) * 2730 / 120;
        const auto level =
            static_cast<int32_t>(std::clamp<std::int64_t>(FInstance.Param(4) + step, 0, 65536));
        FInstance.SetLevel(1, level);
    }
    Handled = true;
}

void TSynthEditorForm::XYSelBtnClick(TObject*) {
    ShowPage(XYSelBtn->Value());
}

// Unlike ShowPage, this asks for the notification, so a changed button reaches ShowPage through
// XYSelBtnClick.
void TSynthEditorForm::SetPageButton(int32_t Page) {
    XYSelBtn->SetDownNotify(Page != 0, true);
}

// No notification here, because unchecking would otherwise run EnableJoyBtnClick, which can
// deselect the device.
void TSynthEditorForm::ShowJoystickSelected(bool Selected) {
    EnableJoyBtn->SetDownNotify(Selected, false);
}

void TSynthEditorForm::EnableJoyBtnClick(TObject*) {
    // Unchecked by the user: the instance stops following its device.
    if (!EnableJoyBtn->Down() && FInstance.SelectedDevice() >= 0) FInstance.SelectJoystick(-1);
}

// Checking the box does not choose a device by itself, so a left click that leaves it checked with
// none selected opens the device menu at the mouse. In other cases, including a box just
// unchecked, nothing happens here.
void TSynthEditorForm::EnableJoyBtnMouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button != mbLeft || !EnableJoyBtn->Down() || FInstance.SelectedDevice() >= 0) return;
    TPopupMenu* menu = EnableJoyBtn->PopupMenu();
    if (!menu) return;
    const TPoint at = winsys::cursor_pos();
    menu->SetPopupComponent(EnableJoyBtn);
    menu->Popup(at.X, at.Y);
    // Nothing chosen: the box shows again that no device is followed.
    if (FInstance.SelectedDevice() < 0) ShowJoystickSelected(false);
}

// Moves the menu a little left and down from the point it is given, by distances that grow with
// the panel's scale.
void TSynthEditorForm::EnableJoyBtnBeforePopup(TObject*, TPoint& P) {
    const double s = PanelScale();
    P.X -= RoundScaled(2 * s);
    P.Y += RoundScaled(3 * s);
}

void TSynthEditorForm::XAxisBtnBeforePopup(TObject*, TPoint& P) {
    P.X -= LineWidth();
}

// Paints either axis button, so size, font and letter come from Sender and not from a fixed field.
void TSynthEditorForm::XAxisBtnPaint(TObject* Sender) {
    auto* button = dynamic_cast<TQuickBtn*>(Sender);
    TQuickControlCanvasEx* canvas = button ? button->QuickCanvas() : nullptr;
    if (!canvas || !canvas->DIB) return;
    TDIB& dib = *canvas->DIB;
    const TRect r = Rect(0, 0, button->Width(), button->Height());
    FrameRoundRect(dib, r, 0, 1, Opaque(0x83908F), 256, false, false, false, false);
    FillRoundRect(dib, Rect(1, 1, r.Right - 1, r.Bottom - 1), 1, Opaque(0x566160), 256, true, true, true,
                  true);
    // Starting the text box 10% lower, 2 pixels for a height of 16, moves the centred letter down
    // by half of that.
    TQuickTextRect text{0, static_cast<double>(Round(0.1 * r.Bottom)), static_cast<double>(r.Right),
                        static_cast<double>(r.Bottom)};
    DrawQuickText(dib, *button->QuickFont(), button->Tag == -1 ? u"X" : u"Y", text, GLY_HCENTER | GLY_VCENTER,
                  Opaque(0x83908F), 272);
}

void TSynthEditorForm::XYSelBtnPaint(TObject*) {
    // Drawn over the button's own (transparent) paint.
    TQuickControlCanvasEx* canvas = XYSelBtn->QuickCanvas();
    if (!canvas || !canvas->DIB) return;
    TDIB& dib = *canvas->DIB;
    const double s = PanelScale();
    // All parts of the switch are measured in this unit, 16 at scale 1. The track then runs from y
    // = 8 to 19, with its ends centred at 8 and 19.2.
    const double u = RoundScaled(16 * s);
    const bool down = XYSelBtn->Down();
    dib.FillRectAlpha(Rect(1, Round(u / 2), static_cast<int>(u), Round(1.2 * u)), Opaque(0x313437), 256);
    // Rounds both ends of the track. The second disc is smaller, radius 7.2 against 8 at scale 1,
    // and leaves a thin rim of the first colour.
    for (double cy : {1.2 * u, u / 2}) {
        DiscAA(dib, float(u / 2), float(cy), 0, float(u / 2), Opaque(0x313437), 1);
        DiscAA(dib, float(u / 2), float(cy), 0, float(0.45 * u), Opaque(0x272C2E), 1);
    }
    // Down means the Y page, so the knob sits at the lower end beside the letter Y; up puts it
    // beside X.
    const float knobY = float(down ? 1.2 * u : u / 2);
    DiscAA(dib, float(u / 2), knobY, 0, float(0.4 * u), Opaque(0xF4F4F4), 0.8f);
    DiscAA(dib, float(u / 2), knobY, float(0.35 * u), float(0.4 * u), Opaque(down ? 0xF4F4F4 : 0xECECEC), 1);
    TQuickFont* font = XYSelBtn->QuickFont();
    const TPixelColor text = TextPixelColor(ButtonTextColour);
    DrawQuickTextA(dib, *font, u"X", u + 4, u / 2, GLY_LEFT | GLY_VCENTER, text, 256);
    DrawQuickTextA(dib, *font, u"Y", u + 4, 1.3 * u, GLY_LEFT | GLY_VCENTER, text, 256);
}

// Replaces the line colour just while the wheel is held exactly on its pause value. With red in
// the low byte, 33008 is red 240, green 128, blue 0, an orange.
void TSynthEditorForm::PeakLogWheelAdjustColor(TObject*, TColor& Color) {
    if (PeakLogWheel->Pressed() && PeakLogWheel->ValueOnPause()) Color = 33008;
}
