// The LV2 plug-in's identity and port list: one table that the bundle's description is written
// from and that the adapter reads its ranges from, so the two cannot drift apart.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lv2xy {

inline constexpr const char* PluginUri = "urn:ostrowin:vornex-xy";
inline constexpr const char* StateKeyUri = "urn:ostrowin:vornex-xy#state";
inline constexpr const char* BinaryName = "vornex-xy.so";
inline constexpr const char* DescriptionName = "vornex-xy.ttl";
// The editor: an X11 UI with a binary and a description of its own.
inline constexpr const char* EditorUri = "urn:ostrowin:vornex-xy#editor";
inline constexpr const char* EditorBinaryName = "vornex-xy-editor.so";
inline constexpr const char* EditorDescriptionName = "vornex-xy-editor.ttl";

// Port indices. The ten parameters come first, at their parameter numbers.
enum Port : uint32_t {
    FirstParamPort = 0,
    XOutPort = 10,
    YOutPort = 11,
    ControlInPort = 12,
    MidiOutPort = 13,
    ChannelPort = 14,
    XControllerPort = 15,
    YControllerPort = 16,
    FourteenBitPort = 17,
    PortCount = 18,
};

enum class PortKind { ControlIn, ControlOut, AtomIn, AtomOut };

struct PortInfo {
    PortKind Kind;
    std::string Symbol;
    std::string Name;
    int32_t Min = 0, Max = 0, Default = 0; // control ports
    bool Toggled = false;                  // a switch rather than an integer
};

// The table, built once: the parameter ports with the plug-in's names and ranges, then the rest.
const std::array<PortInfo, PortCount>& Ports();

// A control input's value as the integer the port stands for: rounded, within the port's range.
// False for a value that is not a number, which leaves the port's last value in force.
bool PortInteger(uint32_t Port, float Value, int32_t& Result);

} // namespace lv2xy
