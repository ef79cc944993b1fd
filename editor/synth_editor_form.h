// The X-Y controller's editor. Its panel SynthPanel (not the form) is what the host embeds: the pad
// GridSelect on top, with the skin's grid, the moving point and the two target lines that cross at
// the Level target, and BottomPanel below, with the four axis wheels (Level, Min, Max, Tension)
// showing the X or the Y parameters, the X/Y switch, Speed and Acceleration, and the joystick's
// check box, axis buttons and speed. The form is built in code from the layout at 96 pixels per inch, then
// scaled by the main display's density.
//
// The wheels own the parameters' ranges, defaults and names: the instance asks the form for them.
// Use: construct with the instance; EmbedIn(parent window) shows the panel inside the host's
// window, EmbedIn(0) hides it back into the form. Everything runs on the window thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/panels/plugin_form.h"
#include "util/geometry.h"
#include "winsys/types.h"

class TCustomWheel;
class TQuickBtn;
class TVectorCheckBox;
class TDIB;
class TQuickFont;
class TQuickLabel;
class TQuickPaintBox;
class TSynthInstance;
class TTensionWheel;
class TVectorBevel;
class TVectorGradient;
class TVectorWheel;
class TWPControl;
class TWPControlForm;

class TSynthEditorForm : public TPluginSupportForm {
public:
    static constexpr int WheelTableSize = 10;

    TSynthEditorForm(TComponent* AOwner, TSynthInstance& Instance);
    ~TSynthEditorForm() override;
    void BeforeDestruction() override;

    // The panel inside the host's window (Parent != 0) or hidden in this form (0); the panel's
    // window handle either way.
    winsys::Wnd EmbedIn(winsys::Wnd Parent);

    void SetSkin(const std::u16string& Name);
    const std::u16string& SkinName() const { return FSkinName; }
    int SkinNumber() const { return FSkin; }
    // The X (0) or Y (1) parameters on the four axis wheels, without telling the host.
    void ShowPage(int32_t Page);
    int32_t Page() const { return FPage; }
    void UpdateTargetLine(int Axis);
    TRect PointRect() const;
    // The hint of the wheel behind parameter Index ("|" kept), the axis letter set for 0..7.
    std::u16string ParamNameFor(int Index) const;
    // The wheel of a parameter (Index 0..9), which gives its range and default.
    const TCustomWheel& ParamWheel(int Index) const;
    const TVectorWheel& JoySpeed() const { return *JoySpeedWheel; }
    // Flag 0x10 of ParamValue: the wheel shows the value when it is on the page, the Level's
    // target line moves.
    void ParamShown(int Index, int32_t Value, int32_t EditorPage);
    // The joystick speed wheel shows a stored speed; its change handler runs.
    void ShowJoySpeed(int32_t Speed);
    // A loaded page: the X/Y switch is set to it, and its click shows the page when it changed.
    void SetPageButton(int32_t Page);
    // The joystick check box shows whether a device is followed.
    void ShowJoystickSelected(bool Selected);
    // The point redraw after ticks: invalidates the old and the new point when it moved.
    void RedrawPoint();

    // What the tests and the host read.
    TWPControlForm* Panel() const { return SynthPanel; }
    TQuickPaintBox* Pad() const { return GridSelect; }
    TCustomWheel* AxisWheel(int I) const { return FWheels[I]; }
    TCustomWheel* Wheel(int Tag) const { return FWheels[Tag]; }
    TQuickBtn* PageButton() const { return XYSelBtn; }
    TVectorCheckBox* JoystickCheckBox() const { return EnableJoyBtn; }
    TQuickBtn* AxisButton(int Axis) const { return Axis == 0 ? XAxisBtn : YAxisBtn; }
    TRect LastPointRect() const { return FPointRect; }
    TPoint TargetLines() const { return TPoint{FTargetX, FTargetY}; }
    bool PadPressed() const { return FMouseDown; }
    int PadW() const { return FPadW; }
    int PadH() const { return FPadH; }
    TSynthInstance& Instance() const { return FInstance; }

    // Event handlers.
    void CutoffWheelChange(TObject* Sender);
    void GridSelectPaint(TObject* Sender);
    void GridSelectMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GridSelectMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void GridSelectMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SynthPanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SynthPanelMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void SynthPanelMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos,
                              bool& Handled);
    void XYSelBtnClick(TObject* Sender);
    void XYSelBtnPaint(TObject* Sender);
    void XAxisBtnPaint(TObject* Sender);
    void XAxisBtnBeforePopup(TObject* Sender, TPoint& P);
    void EnableJoyBtnClick(TObject* Sender);
    void EnableJoyBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void EnableJoyBtnBeforePopup(TObject* Sender, TPoint& P);
    void JoySpeedWheelChange(TObject* Sender);
    void PeakLogWheelAdjustColor(TObject* Sender, TColor& Color);

private:
    void BuildLayout();
    void FormCreate();
    TVectorWheel* NewKnob(const char16_t* Name, int Tag, TRect Bounds, int32_t Min, int32_t Max,
                          int32_t Value, int32_t MoveSpeed, const char16_t* Hint, TColor RailColor);
    TQuickLabel* NewLabel(const char16_t* Text, TRect Bounds, const char* Font = "OpenSans-CondLight",
                          float Height = 11);
    TQuickBtn* NewAxisButton(const char16_t* Name, int Tag, int Left, const char16_t* Hint);
    void InvalidatePad(const TRect& R);
    int LineWidth() const;
    double PanelScale() const;
    // The pad's picture into its paint's bitmap (origin at the pad).
    void PaintPad(TDIB& Dib);

    TSynthInstance& FInstance;
    TWPControlForm* SynthPanel = nullptr;
    TQuickPaintBox* GridSelect = nullptr;
    TWPControl* BottomPanel = nullptr;
    TVectorGradient* VectorGradient1 = nullptr;
    TVectorBevel* VectorBevel2 = nullptr;
    TVectorBevel* VectorBevel3 = nullptr;
    TVectorWheel* LvlWheel = nullptr;
    TVectorWheel* MinWheel = nullptr;
    TVectorWheel* MaxWheel = nullptr;
    TTensionWheel* PeakLogWheel = nullptr;
    TVectorWheel* SpeedWheel = nullptr;
    TVectorWheel* AccelWheel = nullptr;
    TVectorWheel* JoySpeedWheel = nullptr;
    TQuickBtn* XYSelBtn = nullptr;
    TVectorCheckBox* EnableJoyBtn = nullptr;
    TQuickBtn* XAxisBtn = nullptr;
    TQuickBtn* YAxisBtn = nullptr;

    TCustomWheel* FWheels[WheelTableSize] = {};
    std::unique_ptr<TQuickFont> FLabelFont;
    TRect FPointRect;
    int FTargetX = 0;
    int FTargetY = 0;
    std::u16string FSkinName;
    int FSkin = 0;
    int32_t FPage = 0;
    bool FMouseDown = false;
    int FPadW = 228;
    int FPadH = 228;
    int FPointSize = 25;
};
