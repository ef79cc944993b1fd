// What the editor and the menus need of the X-Y controller instance they serve. The plug-in class
// implements it, so the editor sits below the plug-in and knows nothing of the host interface.
//
// Everything here runs on the thread that owns the windows.
#pragma once

#include <cstdint>
#include <string>

#include "joystick/joy_engine.h"

class TSynthInstance {
public:
    virtual int32_t Param(int Index) const = 0;
    // Position of the point on an axis, 0..1 (0 left or bottom).
    virtual float Position(int Axis) const = 0;
    // A wheel of the editor changed its parameter: the host hears of it first, then the value is
    // set and shown as a hint.
    virtual void WheelChanged(int32_t Index, int32_t Value) = 0;
    // The one path for level changes from the pad and the joystick.
    virtual void SetLevel(int Axis, int32_t Value) = 0;
    virtual void SetEditorPage(int32_t Page) = 0;
    virtual void EditorHint(const std::u16string& Text) = 0;
    // A request to the host (the wheel menu's items).
    virtual intptr_t EditorDispatch(int32_t Code, intptr_t Index, intptr_t Value) = 0;

    // The joystick: the selected device (-1 none), its settings (X axis, X absolute, Y axis,
    // Y absolute, speed), the speed wheel's value and the handler the engine knows it by.
    virtual int32_t SelectedDevice() const = 0;
    virtual void SelectJoystick(int32_t Device) = 0;
    virtual int32_t JoySetting(int Which) const = 0;
    virtual void SetJoySetting(int Which, int32_t Value) = 0;
    virtual void JoySpeedChanged(int32_t Speed) = 0;
    virtual TJoyEvent JoyHandlerEvent() = 0;
    // The host's main window: the owner of the joystick's panels.
    virtual uintptr_t HostMainWindow() const = 0;

protected:
    ~TSynthInstance() = default;
};
