/*
 * Runs a two-axis controller whose point moves towards its targets on host ticks and whose outputs
 * are sent when they change. Parameter changes from the host, the editor, the joystick and loaded
 * state go through ApplyParam, which stores the value and refreshes the target, tension or speed
 * derived from it. TickStep reads those results through relaxed atomics, steps the motion and
 * marks the point dirty. GuiIdle later picks up that mark and redraws, so the tick itself does no
 * drawing.
 */
#include "plugin/xy_controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/wheels/custom_wheel.h"
#include "display/disp_metrics.h"
#include "editor/synth_editor_form.h"
#include "editor/synth_res_module.h"
#include "forms/control.h"
#include "joystick/joy_follow.h"
#include "plugin/xy_motion.h"
#include "plugin/xy_state.h"
#include "util/utf.h"

namespace {

constexpr auto Relaxed = std::memory_order_relaxed;
constexpr double LevelScale = ScaledRange;

void CopyName(char* Buffer, const std::string& Name) {
    // The extra byte is the terminating zero: "X" writes two bytes.
    std::memcpy(Buffer, Name.c_str(), Name.size() + 1);
}

} // namespace

TTestPlug::TTestPlug(TVornexHost* Host, intptr_t Tag) : TNativeVornexPlug(Host, Tag) {
    // The shared resource module is made by the first instance.
    EnsureSynthResModule();
    FInfo = &VornexXYInfo;
    FSelectedDevice = -1;
    FEditorClosed.store(true, Relaxed);
    FTicksPerQuarter.store(96, Relaxed);
    FJoySettings[2] = 1;
    // The editor comes before the parameters, because the defaults of 8 and 9 are read from its
    // wheels.
    SetEditorForm(MakeOwned<TSynthEditorForm>(nullptr, *this));

    // Each axis has four parameters in a row, X from 0 and Y from 4: level, Min, Max and tension.
    // Those not set here stay 0.
    FParams[0].store(32768, Relaxed);
    FParams[4].store(32768, Relaxed);
    FParams[2].store(65536, Relaxed);
    FParams[6].store(65536, Relaxed);
    FParams[8].store(FEditor->ParamWheel(8).Value(), Relaxed);
    FParams[9].store(FEditor->ParamWheel(9).Value(), Relaxed);
    // The stores above bypass ApplyParam, so this pass derives the targets, tension and speed and
    // shows the values in the editor.
    ApplyAllParams();

    ApplyJoySpeed();
    Dispatch(hdControllerReady, 0, 1);
}

TTestPlug::~TTestPlug() {
    // The editor calls back into the instance, so it goes while the instance is whole.
    SetEditorForm(nullptr);
}

void TTestPlug::SetEditorForm(TOwned<TCustomForm> Form) {
    // Taken before the move empties Form. A null form, or one of another class, leaves FEditor
    // null, which ApplyParam and GuiIdle test for.
    FEditor = dynamic_cast<TSynthEditorForm*>(Form.get());
    TNativeVornexPlug::SetEditorForm(std::move(Form));
}

TVornexPlug* NewXYController(TVornexHost* Host, intptr_t Tag) noexcept {
    return GuardHostEntry<TVornexPlug*>(nullptr, [&] { return new TTestPlug(Host, Tag); });
}

void TTestPlug::DestroyPlugin() noexcept {
    // The joystick is let go while the instance still exists. The guard is separate, so an
    // exception here does not keep the base class from destroying the instance.
    GuardHostEntry([&] { SelectJoystick(-1); });
    TNativeVornexPlug::DestroyPlugin();
}

intptr_t TTestPlug::HostCommand(int32_t Code, intptr_t Index, intptr_t Value) noexcept {
    const intptr_t framework = TNativeVornexPlug::HostCommand(Code, Index, Value);
    // A framework answer of 0 does not end the command; the controller then gets its turn with the
    // same arguments.
    if (framework != 0) return framework;
    return GuardHostEntry<intptr_t>(0, [&] { return ControllerCommand(Code, Index, Value); });
}

intptr_t TTestPlug::ControllerCommand(int32_t Code, intptr_t Index, intptr_t Value) {
    switch (Code) {
    case hcEditor:
        FEditorClosed.store(Value == 0, Relaxed);
        break;
    case hcRedrawFlags:
        FSuppressRedraw.store((Value & rfSuppressRedraw) != 0, Relaxed);
        break;
    case hcResetMotion:
        // The point jumps to its target instead of gliding there. The -1 marks that nothing has
        // been sent, so the next tick compares its output with that and not with the old value.
        for (int axis = 0; axis < 2; ++axis) {
            FMotion[axis].Position.store(FMotion[axis].Target.load(Relaxed), Relaxed);
            FLastOutput[axis].store(-1, Relaxed);
        }
        break;
    case hcEditorGeometry: {
        // The editor panel takes the main display metrics.
        const double s = DispMetrics::Main.Scale;
        // Index and Value carry pointers for this command, and a null one is skipped. At scale 2
        // the sizes are 478, 478, 478 and 704, and the record gets 226, the difference between the
        // last two.
        if (auto* size = reinterpret_cast<int32_t*>(Index)) {
            size[0] = RoundScaled(239 * s);
            size[1] = RoundScaled(239 * s);
            size[2] = RoundScaled(239 * s);
            size[3] = RoundScaled(352 * s);
        }
        if (auto* record = reinterpret_cast<int32_t*>(Value)) record[1] = RoundScaled(113 * s);
        break;
    }
    case hcTiming: {
        const auto* record = reinterpret_cast<const uint8_t*>(Value);
        if (!record) break;
        int32_t ticks;
        // Copied bytewise, so the record needs no particular alignment.
        std::memcpy(&ticks, record + offsetof(TTimingRecord, TicksPerQuarter), sizeof ticks);
        // A tick count of zero or less would turn every step into infinity or NaN.
        if (ticks <= 0) break;
        FTicksPerQuarter.store(ticks, Relaxed);
        RecomputeSpeed();
        break;
    }
    default:
        break;
    }
    return 0;
}

void TTestPlug::QueryName(int32_t Section, int32_t Index, intptr_t Value, char* Buffer) noexcept {
    GuardHostEntry([&] {
        if (!Buffer) return;
        // An index out of range or a missing editor leaves Buffer as it was.
        if (Section == qsParamName && Index >= 0 && Index < NumParams && FEditor)
            CopyName(Buffer, utf16_to_utf8(GetLongHint(FEditor->ParamNameFor(Index))));
        if (Section == qsOutputName && (Index == 0 || Index == 1)) CopyName(Buffer, Index == 0 ? "X" : "Y");
    });
}

int32_t TTestPlug::ParamValue(int32_t Index, int32_t Value, int32_t Flags) noexcept {
    // If applying throws, the host gets back the value it passed in.
    return GuardHostEntry<int32_t>(Value, [&] { return ApplyParam(Index, Value, Flags); });
}

int32_t TTestPlug::ApplyParam(int32_t Index, int32_t Value, int32_t Flags) {
    // A negative index is as unknown as one past the table.
    if (Index < 0 || Index >= NumParams) return Value;
    // Index 6 belongs to axis 1. Parameters 8 and 9 serve both axes, and the 0 they get here is
    // not used.
    const int axis = Index < 8 ? Index / 4 : 0;
    // The editor's wheel gives the range; an instance without its editor maps nothing.
    if (!FEditor) Flags &= ~(pfScaled | pfEditor | pfHint);
    // The wheel is null only when the three flags were cleared above, so the uses below need no
    // test.
    const TCustomWheel* wheel = FEditor ? &FEditor->ParamWheel(Index) : nullptr;

    if (Flags & pfScaled) {
        // Value is a fraction of LevelScale, stretched over the wheel's range: from -100 to 100,
        // half the scale gives 100 steps above Min, which is 0. The subtraction is done in double,
        // so a wide range cannot overflow.
        const double mapped =
            std::nearbyint(Value / LevelScale * (static_cast<double>(wheel->Max()) - wheel->Min()));
        Value = static_cast<int32_t>(mapped) + wheel->Min();
    }
    // pfSet wins when pfGet is given too. The store comes before the recomputations, since they
    // read FParams again.
    if (Flags & pfSet) {
        FParams[Index].store(Value, Relaxed);
        if (Index == 0 || Index == 4)
            FMotion[axis].Target.store(static_cast<float>(Value / LevelScale), Relaxed);
        if (Index == 3 || Index == 7) RecomputeTension(axis);
        if (Index == 8 || Index == 9) RecomputeSpeed();
    } else if (Flags & pfGet) {
        Value = FParams[Index].load(Relaxed);
    }
    if (Flags & pfEditor) FEditor->ParamShown(Index, Value, FEditorPage.load(Relaxed));
    if ((Flags & pfHint) && Index < 8) ShowParamValueHint(Value, wheel->Max());
    return Value;
}

void TTestPlug::ApplyAllParams() {
    // The inner call reads each value and the outer one writes it back, which renews what is
    // derived from it without notifying the host.
    for (int32_t i = 0; i < NumParams; ++i) ApplyParam(i, ApplyParam(i, 0, pfGet), pfSet | pfEditor);
}

void TTestPlug::RecomputeTension(int Axis) {
    const int32_t t = FParams[4 * Axis + 3].load(Relaxed);
    LockState();
    FTensionSign[Axis].store(TensionSign(t), Relaxed);
    // A tension of 0 updates the sign but leaves the last strength in place.
    if (t != 0) FTensionStrength[Axis].store(TensionStrength(t), Relaxed);
    UnlockState();
}

void TTestPlug::RecomputeSpeed() {
    // Both results depend on the tick count, so this runs after a change to it as well as to
    // parameter 8 or 9.
    const int32_t ticks = FTicksPerQuarter.load(Relaxed);
    FMaxStep.store(MaxStepFor(FParams[8].load(Relaxed), ticks), Relaxed);
    FDamping.store(DampingFor(FParams[9].load(Relaxed), ticks), Relaxed);
}

void TTestPlug::TickStep() noexcept {
    // Host tick thread: relaxed loads and stores only, no lock, no allocation.
    TMotionState m;
    for (int axis = 0; axis < 2; ++axis) {
        m.Position[axis] = FMotion[axis].Position.load(Relaxed);
        m.Target[axis] = FMotion[axis].Target.load(Relaxed);
        m.Velocity[axis] = FMotion[axis].Velocity.load(Relaxed);
    }
    StepMotion(m, FDamping.load(Relaxed), FMaxStep.load(Relaxed));
    // Target is not written back: the window thread may have set a new one since it was read, and
    // that would be lost.
    for (int axis = 0; axis < 2; ++axis) {
        FMotion[axis].Position.store(m.Position[axis], Relaxed);
        FMotion[axis].Velocity.store(m.Velocity[axis], Relaxed);
    }
    for (int axis = 0; axis < 2; ++axis) {
        // Computed on each tick even if the point rests, so a change of Min, Max or tension also
        // reaches the output.
        const int32_t v = AxisOutput(
            m.Position[axis], FTensionSign[axis].load(Relaxed), FTensionStrength[axis].load(Relaxed),
            FParams[4 * axis + 1].load(Relaxed), FParams[4 * axis + 2].load(Relaxed));
        if (v != FLastOutput[axis].load(Relaxed)) {
            // Recorded before sending, so a send that throws is not repeated on the next tick for
            // the same value.
            FLastOutput[axis].store(v, Relaxed);
            GuardHostEntry([&] { SendOutput(axis, v); });
        }
    }
    if (!FEditorClosed.load(Relaxed) && !FSuppressRedraw.load(Relaxed)) FPointDirty.store(true, Relaxed);
}

void TTestPlug::GuiIdle() {
    // The exchange reads and clears the mark in one step, so a tick that sets it afterwards is
    // kept for the next idle. Several ticks in between cost one redraw.
    if (FPointDirty.exchange(false, Relaxed) && FEditor) FEditor->RedrawPoint();
    TNativeVornexPlug::GuiIdle();
}

winsys::Wnd TTestPlug::EmbedEditor(winsys::Wnd Parent) {
    return FEditor ? FEditor->EmbedIn(Parent) : 0;
}

void TTestPlug::WheelChanged(int32_t Index, int32_t Value) {
    NotifyParamChanged(Index, Value);
    // No pfEditor here, as the change came from the editor's own wheel; SetLevel passes it because
    // its changes start elsewhere.
    ParamValue(Index, Value, pfSet | pfHint);
}

void TTestPlug::SetLevel(int Axis, int32_t Value) {
    NotifyParamChanged(4 * Axis, Value);
    ParamValue(4 * Axis, Value, pfSet | pfEditor);
}

void TTestPlug::SaveLoadState(TPlugStream* Stream, int32_t Save) noexcept {
    GuardHostEntry([&] {
        if (!Stream) return;
        if (Save != 0)
            SaveState(*Stream);
        else
            LoadState(*Stream);
    });
}

void TTestPlug::SaveState(TPlugStream& Stream) {
    TXYStateBlock block;
    for (int i = 0; i < NumParams; ++i) block.Params[i] = FParams[i].load(Relaxed);
    block.Page = static_cast<uint8_t>(FEditorPage.load(Relaxed));
    if (FEditor) block.SkinName = utf16_to_utf8(FEditor->SkinName());
    block.JoyDevice = FSelectedDevice;
    std::copy(std::begin(FJoySettings), std::end(FJoySettings), block.JoySettings);
    WriteXYState(Stream, block);
}

void TTestPlug::LoadState(TPlugStream& Stream) {
    // The whole block is read before anything is changed, so an exception while reading leaves the
    // instance as it was.
    const TXYStateBlock block = ReadXYState(Stream);
    for (int i = 0; i < NumParams; ++i) FParams[i].store(block.Params[i], Relaxed);
    std::copy(std::begin(block.JoySettings), std::end(block.JoySettings), FJoySettings);

    // The page is the X/Y button's state, so any non-zero byte means Y; the page is shown only
    // when it changes.
    const int32_t page = block.Page != 0 ? 1 : 0;
    FEditorPage.store(page, Relaxed);
    if (FEditor) {
        FEditor->SetPageButton(page);
        FEditor->SetSkin(utf8_to_utf16(block.SkinName));
    }
    SelectJoystick(block.JoyDevice);
    ApplyJoySpeed();
    // Comes last because the editor is given each value together with the page restored above.
    ApplyAllParams();
}

void TTestPlug::SelectJoystick(int32_t Device) {
    // Without the module (freed with the library) nothing can be followed any more.
    TSynthResModule* module = SynthResModule();
    const TJoyEvent handler(this, &TTestPlug::JoyHandler);
    // The result is kept rather than the requested number, so the editor shows what was really
    // selected; -1 means none. The leading :: picks the free function over this method.
    FSelectedDevice = module ? ::SelectJoystick(module->Joy(), handler, FSelectedDevice, Device) : -1;
    if (FEditor) FEditor->ShowJoystickSelected(FSelectedDevice >= 0);
}

void TTestPlug::JoyHandler(const joyinput::ExtendedState& State) {
    for (int axis = 0; axis < 2; ++axis)
        if (auto level = JoyAxisLevel(State, axis, FJoySettings, FJoySpeedFactor, Param(4 * axis)))
            SetLevel(axis, *level);
}

void TTestPlug::ApplyJoySpeed() {
    // The wheel limits the stored speed to its range; its change handler takes the factor.
    if (FEditor) FEditor->ShowJoySpeed(FJoySettings[4]);
}

void TTestPlug::JoySpeedChanged(int32_t Speed) {
    // Kept for JoyHandler, which uses the factor at each poll.
    FJoySpeedFactor = ::JoySpeedFactor(Speed);
}
