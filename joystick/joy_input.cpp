/*
 * Presents SDL's joysticks as devices with lasting instance numbers, scaled axes and a polled
 * state. Input holds one reference to SDL's joystick subsystem and remembers each device it has
 * met in known_, so that one plugged in again keeps its number. Device holds its Input alive and
 * is used in order: acquire, poll, then get_state. Once poll finds the joystick detached,
 * get_state fails until acquire has opened it again. SDL device indices shift as devices come and
 * go, so refresh looks them up anew each time.
 */
#include "joystick/joy_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "util/utf.h"

namespace joyinput {

namespace {

int live_inputs = 0;

// The GUID describes a model rather than a single unit, so two identical pads can give the same
// bytes.
std::array<std::uint8_t, 16> product_of(int device_index) {
    const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(device_index);
    std::array<std::uint8_t, 16> bytes;
    std::memcpy(bytes.data(), guid.data, bytes.size());
    return bytes;
}

std::string name_of(int device_index) {
    const char* name = SDL_JoystickNameForIndex(device_index);
    return name ? name : "";
}

// SDL's kinds of joystick as device-type words; a kind SDL does not know is a plain joystick.
std::uint32_t type_of(int device_index) {
    switch (SDL_JoystickGetDeviceType(device_index)) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER:
    case SDL_JOYSTICK_TYPE_DANCE_PAD:
    case SDL_JOYSTICK_TYPE_ARCADE_PAD:
        return type_gamepad;
    case SDL_JOYSTICK_TYPE_WHEEL:
        return type_driving;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
        return type_flight;
    case SDL_JOYSTICK_TYPE_GUITAR:
    case SDL_JOYSTICK_TYPE_DRUM_KIT:
    case SDL_JOYSTICK_TYPE_THROTTLE:
        return type_supplemental;
    default:
        return type_joystick;
    }
}

// Hundredths of a degree clockwise from up, as a hat's position.
std::uint32_t pov_of(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    // A centred hat ends up here; it cannot be 0, which already means up.
    default:
        return 0xFFFFFFFFu;
    }
}

} // namespace

std::shared_ptr<Input> Input::create() {
    // The host's own SDL settings win: these are defaults only.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);
    // Asked before the call below, after which the subsystem would count as initialised in any
    // case.
    const bool first = SDL_WasInit(SDL_INIT_JOYSTICK) == 0;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    // Nobody drains SDL's event queue for us: while no one else uses the joystick subsystem, its
    // events are not queued (the state is read by polling).
    if (first) SDL_JoystickEventState(SDL_IGNORE);
    // Counted only once the subsystem has started, so each increment is matched by the
    // destructor's decrement.
    ++live_inputs;
    return std::shared_ptr<Input>(new Input);
}

Input::~Input() {
    --live_inputs;
    // A host that shut SDL down itself has released the subsystem already.
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

int Input::live_count() {
    return live_inputs;
}

// Finds or makes the entry for an attached device: first by SDL's id, then among the entries that
// are away, and last as a new one. SDL gives a device a new id each time it is plugged in, so the
// id alone would not recognise it. A pad known as instance 7 with id 0 drops to id -1 when pulled
// out, and on returning with id 3 is still instance 7.
Input::Known& Input::know(int device_index) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    auto it = std::find_if(known_.begin(), known_.end(), [&](const Known& k) { return k.sdl_id == id; });
    if (it != known_.end()) return *it;
    // A device that came back: it takes over the instance of its kind that is away.
    const auto product = product_of(device_index);
    const std::string name = name_of(device_index);
    it = std::find_if(known_.begin(), known_.end(),
                      [&](const Known& k) { return k.sdl_id < 0 && k.product == product && k.name == name; });
    if (it != known_.end()) {
        it->sdl_id = id;
        return *it;
    }
    known_.push_back(Known{next_instance_++, product, name, id});
    return known_.back();
}

// Brings known_ up to date with what is attached and returns the current SDL index of the given
// instance, or -1 when it is away.
int Input::refresh(std::uint64_t instance) {
    // Hot-plugging is noticed when SDL updates its joysticks.
    SDL_JoystickUpdate();
    const int count = SDL_NumJoysticks();
    std::vector<SDL_JoystickID> attached;
    for (int i = 0; i < count; ++i) attached.push_back(SDL_JoystickGetDeviceInstanceID(i));
    // Devices that left are marked before know() runs, since it matches a returning device only
    // against entries with a negative id.
    for (Known& k : known_)
        if (k.sdl_id >= 0 && std::find(attached.begin(), attached.end(), k.sdl_id) == attached.end())
            k.sdl_id = -1;
    int found = -1;
    // The loop goes on after a match so that every attached device gets its entry.
    for (int i = 0; i < count; ++i)
        if (know(i).instance == instance) found = i;
    return found;
}

std::vector<DeviceInstance> Input::devices() {
    // Called for its update of known_ only; the index it returns is not used.
    refresh(0);
    std::vector<DeviceInstance> list;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        const Known& k = know(i);
        const std::u16string name = utf8_to_utf16(k.name);
        list.push_back(DeviceInstance{k.instance, k.product, type_of(i), name, name});
    }
    return list;
}

std::unique_ptr<Device> Input::create_device(std::uint64_t instance) {
    const int index = refresh(instance);
    if (index < 0) return nullptr;
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) return nullptr;
    // The shared pointer keeps the subsystem running for as long as the device exists.
    return std::unique_ptr<Device>(new Device(shared_from_this(), instance, joystick));
}

Device::Device(std::shared_ptr<Input> input, std::uint64_t instance, _SDL_Joystick* joystick)
    : input_(std::move(input)), instance_(instance), joystick_(joystick) {}

Device::~Device() {
    // The joystick is closed here, before input_ is destroyed and perhaps shuts the subsystem
    // down. If the host has already done that, SDL has freed the joystick and it must not be
    // closed again.
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickClose(joystick_);
}

void Device::set_dead_zone(std::int32_t ten_thousandths) {
    // 1000 means a tenth of the travel to either side.
    dead_zone_ = std::clamp(ten_thousandths, 0, 10000);
}

void Device::set_range(std::int32_t minimum, std::int32_t maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

bool Device::acquire() {
    if (SDL_JoystickGetAttached(joystick_)) {
        acquired_ = true;
        return true;
    }
    // The device went away: open it again where it is now, if it is back.
    const int index = input_->refresh(instance_);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!joystick) return false;
    // The old handle is closed only after the new one has opened, so a failed attempt leaves
    // joystick_ pointing at a valid object.
    SDL_JoystickClose(joystick_);
    joystick_ = joystick;
    acquired_ = true;
    return true;
}

void Device::unacquire() {
    acquired_ = false;
}

bool Device::poll() {
    if (!acquired_) return false;
    SDL_JoystickUpdate();
    // Clearing the flag makes get_state refuse the device until acquire() succeeds.
    if (!SDL_JoystickGetAttached(joystick_)) acquired_ = false;
    return acquired_;
}

std::int32_t Device::scale(std::int16_t raw) const {
    // The two sides have their own divisors because int16 reaches -32768 but only 32767; both ends
    // give a full travel of 1.
    const double travel = raw < 0 ? raw / 32768.0 : raw / 32767.0;
    const double dead = dead_zone_ / 10000.0;
    const double outside = std::fabs(travel) - dead;
    // Travel outside the dead zone is stretched over the whole range, so the value starts from the
    // centre without a jump. With a dead zone of 1000 and a range of -10000..10000, raw -16384 is
    // travel -0.5, 0.4 of it outside, giving -0.4444 and so -4444. At a dead zone of 10000 nothing
    // lies outside, so the division by zero is not reached.
    const double t = outside <= 0 ? 0.0 : std::copysign(outside / (1.0 - dead), travel);
    // Worked out in double, so that a range spanning all of int32 does not overflow.
    const double centre = (static_cast<double>(minimum_) + maximum_) / 2.0;
    const double half = (static_cast<double>(maximum_) - minimum_) / 2.0;
    return static_cast<std::int32_t>(std::lround(centre + t * half));
}

bool Device::get_state(ExtendedState& state) const {
    if (!acquired_) return false;
    // Clears what the loops below do not fill, such as the buttons beyond those the device has.
    std::memset(&state, 0, sizeof state);
    const int axes = std::min(SDL_JoystickNumAxes(joystick_), 8);
    for (int i = 0; i < 8; ++i) state.axes[i] = i < axes ? scale(SDL_JoystickGetAxis(joystick_, i)) : 0;
    const int hats = std::min(SDL_JoystickNumHats(joystick_), 4);
    // Missing hats are set to the centred value, because the zero from the clearing would read as
    // up.
    for (int i = 0; i < 4; ++i)
        state.pov[i] = i < hats ? pov_of(SDL_JoystickGetHat(joystick_, i)) : 0xFFFFFFFFu;
    const int buttons = std::min(SDL_JoystickNumButtons(joystick_), 128);
    // A pressed button is 0x80, the bit JoyAxisLevel tests.
    for (int i = 0; i < buttons; ++i) state.buttons[i] = SDL_JoystickGetButton(joystick_, i) ? 0x80 : 0;
    return true;
}

std::optional<std::u16string> Device::object_name(std::uint32_t offset) const {
    // Only the starts of the eight four-byte axis fields have names: offset 8 is axis index 2,
    // named "Axis 3", while offset 6 has none.
    if (offset % 4 != 0 || offset >= axis_offset(8)) return std::nullopt;
    const int axis = static_cast<int>(offset / 4);
    if (axis >= SDL_JoystickNumAxes(joystick_)) return std::nullopt;
    return utf8_to_utf16("Axis " + std::to_string(axis + 1));
}

} // namespace joyinput
