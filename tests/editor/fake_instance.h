// An instance of the tests' own for the editor: it records what the editor asks of it (the levels,
// the wheels' parameter changes, hints, the page, the host requests and the joystick) and answers
// with its own fields. Used by the editor's tests, its gallery and its benchmarks.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "editor/synth_editor_form.h"
#include "editor/synth_instance.h"
#include "forms/component.h"

namespace editor_test {

class FakeInstance final : public TSynthInstance {
public:
    int32_t Param(int Index) const override { return Params[Index]; }
    float Position(int Axis) const override { return Positions[Axis]; }
    void WheelChanged(int32_t Index, int32_t Value) override {
        WheelChanges.emplace_back(Index, Value);
        Params[Index] = Value;
    }
    void SetLevel(int Axis, int32_t Value) override {
        Levels.emplace_back(Axis, Value);
        Params[4 * Axis] = Value;
        if (Editor) Editor->ParamShown(4 * Axis, Value, Page);
    }
    void SetEditorPage(int32_t P) override { Page = P; }
    void EditorHint(const std::u16string& Text) override { Hints.push_back(Text); }
    intptr_t EditorDispatch(int32_t Code, intptr_t Index, intptr_t Value) override {
        Dispatches.emplace_back(Code, Index, Value);
        return HostAnswer ? HostAnswer(Code, Index, Value) : 0;
    }
    int32_t SelectedDevice() const override { return Device; }
    void SelectJoystick(int32_t D) override {
        Selected.push_back(D);
        Device = D;
    }
    int32_t JoySetting(int Which) const override { return Joy[Which]; }
    void SetJoySetting(int Which, int32_t Value) override { Joy[Which] = Value; }
    void JoySpeedChanged(int32_t Speed) override { FactorSpeed = Speed; }
    TJoyEvent JoyHandlerEvent() override { return TJoyEvent(this, &FakeInstance::JoyState); }
    uintptr_t HostMainWindow() const override { return 0; }
    void JoyState(const joyinput::ExtendedState&) {}

    int32_t Params[10] = {32768, 0, 65536, 0, 32768, 0, 65536, 0, 1536, 1024};
    float Positions[2] = {0.5f, 0.5f};
    int32_t Page = 0;
    int32_t Device = -1;
    int32_t Joy[5] = {0, 0, 1, 0, 70};
    int32_t FactorSpeed = -1;
    std::vector<std::pair<int, int32_t>> Levels;
    std::vector<std::pair<int32_t, int32_t>> WheelChanges;
    std::vector<std::u16string> Hints;
    std::vector<std::tuple<int32_t, intptr_t, intptr_t>> Dispatches;
    std::vector<int32_t> Selected;
    std::function<intptr_t(int32_t, intptr_t, intptr_t)> HostAnswer;
    TSynthEditorForm* Editor = nullptr;
};

// The form freed through the framework's owner rule.
struct FreeForm {
    void operator()(TSynthEditorForm* f) const { TComponent::Free(f); }
};

} // namespace editor_test
