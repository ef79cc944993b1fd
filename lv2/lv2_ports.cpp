#include "lv2/lv2_ports.h"

#include <algorithm>
#include <cmath>

#include "plugin/xy_state.h"

namespace lv2xy {

namespace {

std::array<PortInfo, PortCount> MakePorts() {
    std::array<PortInfo, PortCount> ports;
    // The plug-in's parameters as its editor's wheels give them (the bundle's test checks the
    // names and defaults against a live instance): the description is written at build time,
    // without an instance.
    struct ParamPort {
        const char* Symbol;
        const char* Name;
        int32_t Min, Max, Default;
    };
    static constexpr ParamPort Params[NumParams] = {
        {"x_level", "X Level", 0, 65536, 32768}, {"x_min", "X Min", 0, 65536, 0},
        {"x_max", "X Max", 0, 65536, 65536},     {"x_tension", "X Tension", -128, 128, 0},
        {"y_level", "Y Level", 0, 65536, 32768}, {"y_min", "Y Min", 0, 65536, 0},
        {"y_max", "Y Max", 0, 65536, 65536},     {"y_tension", "Y Tension", -128, 128, 0},
        {"speed", "Speed", 1024, 2048, 1536},    {"acceleration", "Acceleration", 256, 1024, 1024},
    };
    for (int i = 0; i < NumParams; ++i) {
        const ParamPort& p = Params[i];
        ports[FirstParamPort + i] = {PortKind::ControlIn, p.Symbol, p.Name, p.Min, p.Max, p.Default};
    }
    ports[XOutPort] = {PortKind::ControlOut, "x_out", "X", 0, 65536, 0};
    ports[YOutPort] = {PortKind::ControlOut, "y_out", "Y", 0, 65536, 0};
    ports[ControlInPort] = {PortKind::AtomIn, "control", "Control"};
    ports[MidiOutPort] = {PortKind::AtomOut, "midi_out", "MIDI out"};
    // General purpose controllers 1 and 2 (16, 17): free in most instruments, and below 32, so
    // their fine halves (48, 49) exist for 14-bit mode.
    ports[ChannelPort] = {PortKind::ControlIn, "channel", "MIDI channel", 1, 16, 1};
    ports[XControllerPort] = {PortKind::ControlIn, "x_controller", "X controller", 0, 119, 16};
    ports[YControllerPort] = {PortKind::ControlIn, "y_controller", "Y controller", 0, 119, 17};
    ports[FourteenBitPort] = {PortKind::ControlIn, "fourteen_bit", "14-bit controllers", 0, 1, 0, true};
    return ports;
}

} // namespace

const std::array<PortInfo, PortCount>& Ports() {
    static const std::array<PortInfo, PortCount> ports = MakePorts();
    return ports;
}

bool PortInteger(uint32_t Port, float Value, int32_t& Result) {
    if (Port >= PortCount || std::isnan(Value)) return false;
    const PortInfo& info = Ports()[Port];
    // A switch is on for any value above zero.
    if (info.Toggled) {
        Result = Value > 0.0f ? 1 : 0;
        return true;
    }
    const double clamped = std::clamp(static_cast<double>(Value), double(info.Min), double(info.Max));
    Result = static_cast<int32_t>(std::nearbyint(clamped));
    return true;
}

} // namespace lv2xy
