/*
 * Builds the controls for both faces of the panel up front, then lets the outcome of registering
 * with the engine choose one: it settles which controls show, how tall the window is and where
 * updates come from. With a registration, the engine calls DeviceState; without one, a timer
 * drives ListTick over a private input object. FRegistered records the choice, and
 * BeforeDestruction relies on it to take the handler back from the engine.
 */
#include "joystick/joy_properties.h"

#include <string>

#include "display/disp_metrics.h"
#include "forms/application.h"
#include "joystick/joy_readout.h"
#include "text/quick_font.h"
#include "timers/quick_timer.h"
#include "util/utf.h"

namespace {

// Sizes at 96 pixels per inch.
constexpr int PanelWidth = 320;
constexpr int Margin = 12;
constexpr int RowTop = 34;
constexpr int RowHeight = 22;
constexpr TColor PanelColour = 0x0054413C; // the default pad's background, RGB 0x3C4154

std::u16string Number(int n) {
    return utf8_to_utf16(std::to_string(n));
}

// Array index 0 is shown as button 1: with the high bit set in buttons[0] and buttons[4] the text
// is "Buttons held: 1 5".
std::u16string HeldButtons(const joyinput::ExtendedState& State) {
    std::u16string text = u"Buttons held:";
    bool any = false;
    for (int i = 0; i < 128; ++i)
        if (State.buttons[i] & 0x80) {
            text += u" " + Number(i + 1);
            any = true;
        }
    return any ? text : text + u" none";
}

} // namespace

TJoyPropertiesForm::TJoyPropertiesForm(TComponent* AOwner, TJoyEngine& Engine, int32_t Device,
                                       winsys::Wnd OwnerWindow)
    : TCustomWPForm(AOwner), FEngine(Engine), FOwnerWindow(OwnerWindow) {
    BeginLoading();
    SetCaption(u"Joystick properties");
    SetBorderStyle(bsSingle);
    SetColor(PanelColour);
    Position = poScreenCenter;
    OnClose = TCloseEvent(this, &TJoyPropertiesForm::FormClose);
    // The controls have to exist before the registration, because DeviceState writes to them
    // without a null check.
    BuildControls();
    FRegistered = Device >= 0 && FEngine.AddJoyCallback(Device, Handler());
    // Eight axes and the button line make nine rows, so the window is 34 + 9 * 22 + 12 = 244 high
    // before scaling; the list gives 222.
    const int rows = FRegistered ? 9 : ListLines;
    SetBounds(0, 0, PanelWidth, RowTop + rows * RowHeight + Margin);
    if (FRegistered) {
        const TJoyCallback& r = FEngine.Callback(FEngine.FindJoyCallback(Handler()));
        // A device number past the end takes the last entry: 5 with three devices listed gives
        // index 2.
        const int32_t shown = std::min<int32_t>(Device, static_cast<int32_t>(FEngine.Devices().size()) - 1);
        FTitle->SetText(FEngine.Devices()[static_cast<size_t>(shown)].product_name);
        for (int i = 0; i < 8; ++i) {
            FAxes[i]->SetAxisName(r.AxisNames[i].empty() ? u"Axis " + Number(i + 1) : r.AxisNames[i]);
            FAxes[i]->SetPresent(!r.AxisNames[i].empty());
        }
        FButtons->SetText(u"Buttons held: none");
    } else {
        FTitle->SetText(u"Attached game controllers");
        FListInput = joyinput::Input::create();
        FListTimer = new TQuickTimer(this);
        FListTimer->SetInterval(25);
        FListTimer->NoOverflow = true;
        FListTimer->OnTimer = TNotifyEvent(this, &TJoyPropertiesForm::ListTick);
        FListTimer->SetEnabled(true);
        // Fills the list at once instead of leaving it blank until the first tick.
        ListTick(nullptr);
    }
    // Both sets occupy the same rows, so only one may be visible.
    for (int i = 0; i < 8; ++i) FAxes[i]->SetVisible(FRegistered);
    FButtons->SetVisible(FRegistered);
    for (TJoyTextLine* line : FLines) line->SetVisible(!FRegistered);
    EndLoading();
    // Scaling comes last so that it covers the positions set above in 96-per-inch units.
    const double scale = DispMetrics::Main.Scale;
    if (scale != 1.0) ScaleBy(RoundScaled(96 * scale), 96);
}

void TJoyPropertiesForm::BuildControls() {
    const auto place = [&](TQuickGraphicControl* c, int row) {
        c->SetBounds(Margin, row < 0 ? 8 : RowTop + row * RowHeight, PanelWidth - 2 * Margin, RowHeight - 2);
        c->QuickFont()->SetName("P_Normal");
        c->SetParent(this);
    };
    FTitle = new TJoyTextLine(this);
    place(FTitle, -1);
    FTitle->QuickFont()->SetName("P_NormalBold");
    for (int i = 0; i < 8; ++i) place(FAxes[i] = new TJoyAxisMeter(this), i);
    place(FButtons = new TJoyTextLine(this), 8);
    for (int i = 0; i < ListLines; ++i) place(FLines[i] = new TJoyTextLine(this), i);
}

TJoyPropertiesForm::~TJoyPropertiesForm() {
    BeforeDestruction();
}

void TJoyPropertiesForm::BeforeDestruction() {
    if (FRegistered) FEngine.RemoveJoyCallback(Handler());
    // Cleared so that a second pass, from the destructor, does not remove the handler again.
    FRegistered = false;
    // The list's timer is owned by the form and goes with it.
    FListInput.reset();
    TCustomWPForm::BeforeDestruction();
}

void TJoyPropertiesForm::CreateParams(TCreateParams& params) {
    TCustomWPForm::CreateParams(params);
    if (FOwnerWindow) params.WndOwner = FOwnerWindow;
}

void TJoyPropertiesForm::DeviceState(const joyinput::ExtendedState& State) {
    for (int i = 0; i < 8; ++i) FAxes[i]->SetValue(State.axes[i]);
    FButtons->SetText(HeldButtons(State));
}

void TJoyPropertiesForm::ListTick(TObject*) {
    const std::vector<joyinput::DeviceInstance> devices =
        FListInput ? FListInput->devices() : std::vector<joyinput::DeviceInstance>();
    // Every row is rewritten, so the rows of unplugged devices go blank.
    for (int i = 0; i < ListLines; ++i) {
        std::u16string text;
        if (static_cast<size_t>(i) < devices.size())
            text = Number(i) + u"   " + devices[static_cast<size_t>(i)].product_name;
        else if (i == 0)
            text = u"No game controller is attached.";
        FLines[i]->SetText(text);
    }
}

void TJoyPropertiesForm::FormClose(TObject*, TCloseAction& Action) {
    Action = caFree;
}

// The returned pointer must not be used once the panel is closed, since FormClose asks for the
// form to be freed.
TJoyPropertiesForm* ShowJoyProperties(TJoyEngine& Engine, int32_t Device, winsys::Wnd OwnerWindow) {
    auto* form = new TJoyPropertiesForm(Application, Engine, Device, OwnerWindow);
    form->Show();
    return form;
}
