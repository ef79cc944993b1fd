// The outputs the plug-in gives when a host ticks it directly, tick by tick: what the LV2
// instance must turn into MIDI.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/host_object.h"
#include "host/plugin_library.h"
#include "host/ticker.h"

namespace lv2test {

// Output values of X and Y after each of `ticks` ticks, with the parameters set first.
inline std::vector<std::pair<intptr_t, intptr_t>>
ReferenceOutputs(const std::vector<std::pair<int32_t, int32_t>>& params, int ticks) {
    host::PluginLibrary library;
    if (!library.open(std::string(VORNEX_LIB_DIR) + "/vornex_xy.so")) return {};
    host::HostObject host;
    host::PluginInstance plug = library.create(host, 1);
    host::send_tempo(plug, host::Tempo{});
    for (const auto& [index, value] : params) plug.param_value(index, value, 1);
    std::vector<std::pair<intptr_t, intptr_t>> outputs;
    for (int i = 0; i < ticks; ++i) {
        plug.tick_step();
        outputs.emplace_back(host.output(0), host.output(1));
    }
    return outputs;
}

inline int32_t Scaled(intptr_t value, bool fine) {
    return static_cast<int32_t>((int64_t{value} * (fine ? 16383 : 127) + 32768) / 65536);
}

} // namespace lv2test
