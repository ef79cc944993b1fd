// The X-Y controller, the plug-in class proper: ten parameters, a point that glides towards the
// Level target on each host tick, and two outputs computed from its position through Min, Max and
// Tension per axis.
//
// Threads: TickStep runs on the host's tick thread; parameters, commands and state arrive on the
// window thread. Every field both sides touch is a relaxed atomic (one word each, no lock); the
// tension recomputation is bracketed by the host's LockState/UnlockState.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "editor/synth_instance.h"
#include "plugin/native_vornex_plug.h"
#include "plugin/xy_state.h"

class TSynthEditorForm;

class TTestPlug final : public TNativeVornexPlug, public TSynthInstance {
public:
    TTestPlug(TVornexHost* Host, intptr_t Tag);
    ~TTestPlug() override;

    void DestroyPlugin() noexcept override;
    intptr_t HostCommand(int32_t Code, intptr_t Index, intptr_t Value) noexcept override;
    void SaveLoadState(TPlugStream* Stream, int32_t Save) noexcept override;
    void QueryName(int32_t Section, int32_t Index, intptr_t Value, char* Buffer) noexcept override;
    int32_t ParamValue(int32_t Index, int32_t Value, int32_t Flags) noexcept override;
    void TickStep() noexcept override;
    void GuiIdle() override;

    // The one path for level changes that start in the plug-in (pad, joystick): the host hears
    // of the change first, then the value is applied.
    void SetLevel(int Axis, int32_t Value) override;

    // What the editor asks of its instance.
    float Position(int Axis) const override { return FMotion[Axis].Position.load(std::memory_order_relaxed); }
    void WheelChanged(int32_t Index, int32_t Value) override;
    void SetEditorPage(int32_t Page) override { FEditorPage.store(Page, std::memory_order_relaxed); }
    void EditorHint(const std::u16string& Text) override { ShowHintText(Text); }
    intptr_t EditorDispatch(int32_t Code, intptr_t Index, intptr_t Value) override {
        return Dispatch(Code, Index, Value);
    }
    int32_t SelectedDevice() const override { return FSelectedDevice; }
    void SelectJoystick(int32_t Device) override;
    int32_t JoySetting(int Which) const override { return FJoySettings[Which]; }
    void SetJoySetting(int Which, int32_t Value) override { FJoySettings[Which] = Value; }
    void JoySpeedChanged(int32_t Speed) override;
    TJoyEvent JoyHandlerEvent() override { return TJoyEvent(this, &TTestPlug::JoyHandler); }
    uintptr_t HostMainWindow() const override { return FHost ? FHost->FMainWindow : 0; }

    // The instance's editor; none only after the framework's editor form was replaced.
    TSynthEditorForm* Editor() const { return FEditor; }
    void SetEditorForm(TOwned<TCustomForm> Form) override;
    winsys::Wnd EmbedEditor(winsys::Wnd Parent) override;

    // What the editor and the joystick read and set.
    int32_t Param(int Index) const override { return FParams[Index].load(std::memory_order_relaxed); }
    float Target(int Axis) const { return FMotion[Axis].Target.load(std::memory_order_relaxed); }
    float Velocity(int Axis) const { return FMotion[Axis].Velocity.load(std::memory_order_relaxed); }
    float MaxStep() const { return FMaxStep.load(std::memory_order_relaxed); }
    float Damping() const { return FDamping.load(std::memory_order_relaxed); }
    float TensionStrengthOf(int Axis) const { return FTensionStrength[Axis].load(std::memory_order_relaxed); }
    int32_t TensionSignOf(int Axis) const { return FTensionSign[Axis].load(std::memory_order_relaxed); }
    int32_t TicksPerQuarter() const { return FTicksPerQuarter.load(std::memory_order_relaxed); }
    int32_t EditorPage() const { return FEditorPage.load(std::memory_order_relaxed); }
    bool EditorClosed() const { return FEditorClosed.load(std::memory_order_relaxed); }
    bool SuppressRedraw() const { return FSuppressRedraw.load(std::memory_order_relaxed); }
    bool PointDirty() const { return FPointDirty.load(std::memory_order_relaxed); }
    float JoySpeedFactor() const { return FJoySpeedFactor; }

private:
    intptr_t ControllerCommand(int32_t Code, intptr_t Index, intptr_t Value);
    int32_t ApplyParam(int32_t Index, int32_t Value, int32_t Flags);
    void ApplyAllParams();
    void RecomputeTension(int Axis);
    void RecomputeSpeed();
    void SaveState(TPlugStream& Stream);
    void LoadState(TPlugStream& Stream);
    // Called by the joystick engine after each poll of the selected device.
    void JoyHandler(const joyinput::ExtendedState& State);
    void ApplyJoySpeed();

    struct TAxisMotion {
        std::atomic<float> Position{0.0f};
        std::atomic<float> Target{0.0f};
        std::atomic<float> Velocity{0.0f};
    };

    std::atomic<int32_t> FParams[NumParams] = {};
    std::atomic<int32_t> FEditorPage{0};
    std::atomic<float> FTensionStrength[2] = {};
    std::atomic<int32_t> FTensionSign[2] = {};
    TAxisMotion FMotion[2];
    std::atomic<float> FDamping{0.0f};
    std::atomic<float> FMaxStep{0.0f};
    std::atomic<int32_t> FLastOutput[2] = {-1, -1};
    std::atomic<int32_t> FTicksPerQuarter{96};
    std::atomic<bool> FEditorClosed{true};
    std::atomic<bool> FSuppressRedraw{false};
    std::atomic<bool> FPointDirty{false};

    // Joystick settings: X axis, X absolute, Y axis, Y absolute, joystick speed. Window thread only.
    int32_t FJoySettings[5] = {0, 0, 1, 0, 70};
    int32_t FSelectedDevice = -1;
    float FJoySpeedFactor = 0.0f;

    TSynthEditorForm* FEditor = nullptr; // owned as the framework's editor form
};

// Creates one X-Y controller instance for the host, or returns null when that fails.
TVornexPlug* NewXYController(TVornexHost* Host, intptr_t Tag) noexcept;
