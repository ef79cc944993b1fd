/*
 * Shares attached joysticks among registered handlers and polls them from one timer.
 * AddJoyCallback goes through OpenDevice and EnsureDevices, which create the input object and the
 * device list on demand; JoyTimerTimer then reads each device into FState and calls its handler.
 * Release drops the list and the engine's hold on the input object, so the next use lists the
 * devices afresh.
 */
#include "joystick/joy_engine.h"

#include <algorithm>

#include "timers/quick_timer.h"

namespace {

// The device kinds the engine follows: joysticks, game pads and their relatives.
constexpr std::uint32_t FollowedTypes = 0x14;

} // namespace

TJoyEngine::TJoyEngine(TQuickTimer& Timer) : FTimer(Timer) {
    FTimer.OnTimer = TNotifyEvent(this, &TJoyEngine::JoyTimerTimer);
}

TJoyEngine::~TJoyEngine() {
    // The timer outlives the engine, so it is stopped and unhooked before anything its handler
    // uses is destroyed.
    FTimer.SetEnabled(false);
    FTimer.OnTimer = nullptr;
    FCallbacks.clear();
    Release();
}

void TJoyEngine::Release() {
    FDevices.clear();
    FInput.reset();
}

bool TJoyEngine::EnsureDevices() {
    if (!FInput) FInput = joyinput::Input::create();
    if (FInput && FDevices.empty()) {
        try {
            for (const joyinput::DeviceInstance& device : FInput->devices())
                if (device.device_type & FollowedTypes) FDevices.push_back(device);
        } catch (...) {
            // What was listed before the failure stays listed.
        }
    }
    if (!FDevices.empty()) return true;
    Release();
    return false;
}

std::unique_ptr<joyinput::Device> TJoyEngine::OpenDevice(int32_t Number) {
    if (!EnsureDevices()) return nullptr;
    const int32_t last = static_cast<int32_t>(FDevices.size()) - 1;
    // With two devices, number 5 opens the second and -1 the first.
    const int32_t n = std::clamp(Number, 0, last);
    std::unique_ptr<joyinput::Device> device =
        FInput->create_device(FDevices[static_cast<size_t>(n)].instance);
    if (!device) {
        // Registrations already open keep working, as each device holds its own reference to the
        // input object.
        Release();
        return nullptr;
    }
    device->set_dead_zone(1000);
    device->set_range(-10000, 10000);
    device->acquire();
    return device;
}

bool TJoyEngine::AddJoyCallback(int32_t Number, const TJoyEvent& Callback) {
    std::unique_ptr<joyinput::Device> device = OpenDevice(Number);
    // Returning before the timer is touched leaves the polling of other registrations as it was.
    if (!device) return false;
    FTimer.SetEnabled(false);
    TJoyCallback& added = FCallbacks.emplace_back();
    added.Callback = Callback;
    for (int i = 0; i < 8; ++i)
        added.AxisNames[i] = device->object_name(joyinput::axis_offset(i)).value_or(u"");
    // Moved in last, because the axis names above are still read through the local pointer.
    added.Device = std::move(device);
    FTimer.SetEnabled(true);
    return true;
}

void TJoyEngine::RemoveJoyCallback(const TJoyEvent& Callback) {
    FTimer.SetEnabled(false);
    // Only the first match goes, so a handler registered twice has to be removed twice.
    const int32_t found = FindJoyCallback(Callback);
    if (found >= 0) {
        FCallbacks[static_cast<size_t>(found)].Device->unacquire();
        // The last entry fills the gap, so registration numbers are not stable: removing the first
        // of A, B, C leaves C, B.
        if (static_cast<size_t>(found) + 1 != FCallbacks.size())
            FCallbacks[static_cast<size_t>(found)] = std::move(FCallbacks.back());
        FCallbacks.pop_back();
    }
    if (!FCallbacks.empty())
        FTimer.SetEnabled(true);
    else
        Release();
}

int32_t TJoyEngine::FindJoyCallback(const TJoyEvent& Callback) const {
    for (size_t i = 0; i < FCallbacks.size(); ++i)
        if (FCallbacks[i].Callback == Callback) return static_cast<int32_t>(i);
    return -1;
}

void TJoyEngine::JoyTimerTimer(TObject*) {
    // A handler may add or remove registrations: the list is read afresh for each one.
    for (size_t i = 0; i < FCallbacks.size(); ++i) {
        joyinput::Device& device = *FCallbacks[i].Device;
        bool answered = device.poll();
        if (!answered) {
            device.acquire();
            answered = device.poll();
        }
        if (!answered || !device.get_state(FState)) continue;
        // Copied, because the handler may remove its own registration or add one and so move the
        // list's elements while it runs.
        const TJoyEvent callback = FCallbacks[i].Callback;
        callback(FState);
    }
}
