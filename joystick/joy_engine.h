// The joystick engine: one per library, serving every instance that follows a device. It keeps
// the input object (joy_input.h), the list of attached devices, one registration per following
// instance and one shared state buffer, and polls all registrations on each tick of its timer
// (JoyTimer, 25 ms), which runs exactly while registrations exist.
//
// Use: AddJoyCallback(device number, handler) opens the device and registers the handler, which
// is then called after every successful poll with the shared state; RemoveJoyCallback(handler)
// takes it back, and with the last registration the device list and the input object go, so SDL's
// joystick subsystem is released. EnsureDevices fills the device list for menus. A handler is a
// method pointer; registrations are found by it (code and object equal).
//
// Everything runs on the thread that owns the library's windows; the state buffer is filled and
// handed to one handler at a time, so registrations never see each other's state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/events.h"
#include "joystick/joy_input.h"

class TQuickTimer;

// A registration's handler: called with the state of its device after each successful poll.
using TJoyEvent = TEvent<void(const joyinput::ExtendedState& State)>;

// One following instance.
struct TJoyCallback {
    TJoyEvent Callback;
    std::unique_ptr<joyinput::Device> Device; // owned by the registration
    std::u16string AxisNames[8];              // the device's names of axes 1..8; empty without one
};

class TJoyEngine {
public:
    // The timer is the engine's poll timer, owned by whoever owns the engine; the engine enables
    // and disables it and sets its handler.
    explicit TJoyEngine(TQuickTimer& Timer);
    ~TJoyEngine();
    TJoyEngine(const TJoyEngine&) = delete;
    TJoyEngine& operator=(const TJoyEngine&) = delete;

    // Starts the input object if needed and lists the devices when the list is empty; true when
    // at least one device is listed, otherwise the input object is released.
    bool EnsureDevices();
    // Opens device min(Number, count - 1) with a dead zone of 10 % and axes in -10000..10000;
    // none when there is no device or it does not open (then the list and the input go too).
    std::unique_ptr<joyinput::Device> OpenDevice(int32_t Number);
    bool AddJoyCallback(int32_t Number, const TJoyEvent& Callback);
    void RemoveJoyCallback(const TJoyEvent& Callback);
    // The registration's number, or -1.
    int32_t FindJoyCallback(const TJoyEvent& Callback) const;
    // The poll: every registration in order. A device that does not answer is acquired and
    // polled once more, and skipped when it still fails.
    void JoyTimerTimer(TObject* Sender);

    const std::vector<joyinput::DeviceInstance>& Devices() const { return FDevices; }
    bool HasInput() const { return FInput != nullptr; }
    int32_t CallbackCount() const { return static_cast<int32_t>(FCallbacks.size()); }
    const TJoyCallback& Callback(int32_t Index) const { return FCallbacks[static_cast<size_t>(Index)]; }

private:
    // The device list and the input object.
    void Release();

    TQuickTimer& FTimer;
    std::shared_ptr<joyinput::Input> FInput;
    std::vector<joyinput::DeviceInstance> FDevices;
    std::vector<TJoyCallback> FCallbacks;
    joyinput::ExtendedState FState{};
};
