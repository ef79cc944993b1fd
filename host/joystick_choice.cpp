/*
 * Turns joystick settings from text into a JoystickChoice and gives that choice to an instance by
 * patching its saved state. The setters check ranges and leave the choice unchanged when a value
 * is refused. apply_joystick relies on the byte layout of the state, so it must change together
 * with that layout.
 */
#include "host/joystick_choice.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/memory_stream.h"

namespace host {

namespace {

bool parse_int(const std::string& text, int32_t& value) {
    char* end = nullptr;
    // Base 0 also takes hexadecimal and octal: "0x10" is 16 and "010" is 8. Overflowing text comes
    // back as a long long limit, which the range test refuses.
    const long long v = std::strtoll(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool parse_mode(const std::string& text, bool& absolute) {
    if (text == "absolute" || text == "abs") {
        absolute = true;
        return true;
    }
    if (text == "relative" || text == "rel") {
        absolute = false;
        return true;
    }
    return false;
}

// Copies byte by byte because the offset need not be aligned; the caller checks that four bytes
// fit there.
void put_int32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

} // namespace

bool is_joystick_setting(const std::string& name) {
    return name == "joystick" || name == "joy-x-axis" || name == "joy-y-axis" || name == "joy-x-mode" ||
           name == "joy-y-mode" || name == "joy-speed";
}

std::string set_joystick_setting(JoystickChoice& choice, const std::string& name, const std::string& value) {
    if (name == "joy-x-mode" || name == "joy-y-mode") {
        // The comparison serves as the index: false is 0 for X, true is 1 for Y.
        if (!parse_mode(value, choice.absolute[name == "joy-y-mode"]))
            return name + " is absolute or relative, not " + value;
        return {};
    }
    int32_t v = 0;
    if (!parse_int(value, v)) return "not a number: " + value;
    if (name == "joystick") {
        if (v < -1) return "joystick is a device number, or -1 for none";
        choice.device = v;
    } else if (name == "joy-speed") {
        if (v < 0 || v > 100) return "joy-speed goes from 0 to 100";
        choice.speed = v;
    } else {
        // Any name not handled above ends up here as an axis, so callers test is_joystick_setting
        // first.
        if (v < 0 || v > 7) return name + " is a stick axis from 0 to 7";
        choice.axis[name == "joy-y-axis"] = v;
    }
    return {};
}

bool set_joystick_modes(JoystickChoice& choice, const std::string& text) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        bool absolute = false;
        if (!parse_mode(text, absolute)) return false;
        choice.absolute[0] = choice.absolute[1] = absolute;
        return true;
    }
    // Works on a copy, so "absolute,foo" fails without changing the X mode.
    JoystickChoice changed = choice;
    if (!parse_mode(text.substr(0, comma), changed.absolute[0]) ||
        !parse_mode(text.substr(comma + 1), changed.absolute[1]))
        return false;
    choice = changed;
    return true;
}

int32_t apply_joystick(const PluginInstance& instance, const JoystickChoice& choice) {
    MemoryStream saved;
    instance.save_load_state(saved, true);
    std::vector<uint8_t> bytes = saved.bytes();
    if (bytes.size() < 70) return -1;
    // After the version, ten parameters and the page: the skin name's length and its bytes.
    const size_t device_at = 46 + bytes[45];
    // The 24 bytes are the device and five settings, four bytes each. With a five-byte skin name
    // the device sits at 51 and the state needs at least 75 bytes.
    if (bytes.size() < device_at + 24) return -1;
    put_int32(bytes, device_at, choice.device);
    const int32_t settings[5] = {choice.axis[0], choice.absolute[0] ? 1 : 0, choice.axis[1],
                                 choice.absolute[1] ? 1 : 0, choice.speed};
    for (int i = 0; i < 5; ++i) put_int32(bytes, device_at + 4 + 4 * static_cast<size_t>(i), settings[i]);
    MemoryStream loaded(std::move(bytes));
    instance.save_load_state(loaded, false);

    // Saving once more shows which device the instance really kept, which may differ from the one
    // requested.
    MemoryStream check;
    instance.save_load_state(check, true);
    int32_t followed = -1;
    if (check.bytes().size() >= device_at + 4) std::memcpy(&followed, check.bytes().data() + device_at, 4);
    return followed;
}

} // namespace host
