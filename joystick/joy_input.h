// The device layer under the joystick engine: game controllers, joysticks and pads read through
// SDL2's joystick subsystem alone (no video, no audio, no signal handlers), in the terms the
// engine is written in: an input object that lists the attached devices, device objects made
// from a listed instance, the 272-byte extended state with eight axes scaled to a range and a
// dead zone, 128 buttons and four point-of-view hats, axis names by data offset, poll and acquire.
//
// Use: Input::create() starts the subsystem (null when it cannot start); devices() lists what is
// attached; create_device(instance) opens one; set_dead_zone and set_range scale its axes;
// acquire, then poll and get_state on every read. The subsystem stops when the input object and
// every device made from it are gone (devices keep their input object alive).
//
// A device that is unplugged stops answering: poll fails and the device is no longer acquired.
// acquire() looks for it again: an attached device of the same product and name that no other
// listed instance holds takes the instance over, so the device works again under its number.
// Everything runs on one thread (the thread that owns the library's windows).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _SDL_Joystick;

namespace joyinput {

// The extended joystick state, as a device reports it: 272 bytes, no padding.
struct ExtendedState {
    std::int32_t axes[8];      // X, Y, Z, X rotation, Y rotation, Z rotation, slider 1, slider 2
    std::uint32_t pov[4];      // hundredths of a degree clockwise from up; 0xFFFFFFFF centred
    std::uint8_t buttons[128]; // high bit set while pressed
    std::int32_t velocity[8];
    std::int32_t acceleration[8];
    std::int32_t force[8];
};
static_assert(sizeof(ExtendedState) == 272);

// Data offset of axis i (0..7) in the state.
constexpr std::uint32_t axis_offset(int i) {
    return static_cast<std::uint32_t>(4 * i);
}

// Device-type words (low byte), as listed: every kind SDL reports is a game controller.
enum DeviceType : std::uint32_t {
    type_joystick = 0x14,
    type_gamepad = 0x15,
    type_driving = 0x16,
    type_flight = 0x17,
    type_supplemental = 0x1C,
};

// One listed device.
struct DeviceInstance {
    std::uint64_t instance = 0; // stands for the instance GUID: stable while its input object lives
    std::array<std::uint8_t, 16> product{}; // the product GUID (bus, vendor, product, version)
    std::uint32_t device_type = 0;
    std::u16string instance_name;
    std::u16string product_name;
};

class Device;

class Input : public std::enable_shared_from_this<Input> {
public:
    // Starts SDL's joystick subsystem for this object; null when it does not start.
    static std::shared_ptr<Input> create();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The attached devices in SDL's order.
    std::vector<DeviceInstance> devices();
    // Opens the listed instance; null when it is not attached or does not open.
    std::unique_ptr<Device> create_device(std::uint64_t instance);

    // How many input objects hold the subsystem now (for tests: 0 once everything is released).
    static int live_count();

private:
    friend class Device;
    struct Known {
        std::uint64_t instance;
        std::array<std::uint8_t, 16> product;
        std::string name;
        std::int32_t sdl_id; // the SDL instance now behind it, -1 while it is away
    };
    Input() = default;
    // Matches the attached devices with the known instances (new ones are added) and returns the
    // SDL device index of the instance, or -1.
    int refresh(std::uint64_t instance);
    Known& know(int device_index);

    std::vector<Known> known_;
    std::uint64_t next_instance_ = 1;
};

class Device {
public:
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Values inside the dead zone (in ten-thousandths of the half range) read as the centre; the
    // rest of the travel is spread over the range.
    void set_dead_zone(std::int32_t ten_thousandths);
    void set_range(std::int32_t minimum, std::int32_t maximum);

    // Ready for polls; false while the device is away.
    bool acquire();
    void unacquire();
    bool acquired() const { return acquired_; }
    // Reads the device's newest values; false when it is not acquired or has gone.
    bool poll();
    // The values of the last poll; false when not acquired.
    bool get_state(ExtendedState& state) const;
    // The name of the object at a data offset: the axes that the device has; none otherwise.
    std::optional<std::u16string> object_name(std::uint32_t offset) const;

private:
    friend class Input;
    Device(std::shared_ptr<Input> input, std::uint64_t instance, _SDL_Joystick* joystick);
    std::int32_t scale(std::int16_t raw) const;

    std::shared_ptr<Input> input_;
    std::uint64_t instance_;
    _SDL_Joystick* joystick_;
    std::int32_t dead_zone_ = 0;
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 65535;
    bool acquired_ = false;
};

} // namespace joyinput
