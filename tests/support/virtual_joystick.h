// SDL virtual joysticks for tests. They are attached to SDL's own joystick subsystem, which the
// test holds while they exist, so the code under test lists, opens and polls them exactly as it
// does real devices. A pad's values take effect on SDL's next joystick update (the next poll).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace joytest {

// Holds SDL's joystick subsystem for the test; a test that attaches pads makes one first.
class JoystickSubsystem {
public:
    JoystickSubsystem() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ok_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        // Nobody drains the event queue in a test.
        if (ok_) SDL_JoystickEventState(SDL_IGNORE);
    }
    ~JoystickSubsystem() { Quit(); }
    JoystickSubsystem(const JoystickSubsystem&) = delete;
    JoystickSubsystem& operator=(const JoystickSubsystem&) = delete;

    bool Ok() const { return ok_; }
    // Lets go of the test's hold (pads attached stay while someone else holds the subsystem).
    void Quit() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        ok_ = false;
    }

private:
    bool ok_ = false;
};

// One virtual game pad, attached from construction to destruction unless unplugged.
class VirtualPad {
public:
    explicit VirtualPad(std::string name = "Vornex test pad", int axes = 6, int buttons = 16, int hats = 1)
        : name_(std::move(name)), axes_(axes), buttons_(buttons), hats_(hats) {
        Plug();
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Plugged() const { return joystick_ != nullptr; }
    void Plug() {
        if (joystick_) return;
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = static_cast<Uint16>(axes_);
        desc.nbuttons = static_cast<Uint16>(buttons_);
        desc.nhats = static_cast<Uint16>(hats_);
        desc.name = name_.c_str();
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return;
        joystick_ = SDL_JoystickOpen(index);
        id_ = SDL_JoystickInstanceID(joystick_);
    }
    void Unplug() {
        if (!joystick_) return;
        // Virtual pads go with the subsystem: once it has stopped there is nothing to detach.
        if (!SDL_WasInit(SDL_INIT_JOYSTICK)) {
            joystick_ = nullptr;
            return;
        }
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }
    void Axis(int axis, int16_t value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void Button(int button, bool pressed) {
        SDL_JoystickSetVirtualButton(joystick_, button, pressed ? SDL_PRESSED : SDL_RELEASED);
    }
    void Hat(int hat, Uint8 value) { SDL_JoystickSetVirtualHat(joystick_, hat, value); }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    int axes_, buttons_, hats_;
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

} // namespace joytest
