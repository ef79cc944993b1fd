// xyhost's window: the instance's editor embedded at the top and, below it, a strip of the host's
// own that shows the two outputs live, the tempo and whether the host plays. The tick thread runs
// while playing; the window's thread runs the message loop, which also drives the editor.
//
// Keys: Space plays or pauses, S saves the state (when a state file is set), Escape or Q closes.
// Closing, from a key or the window manager, hides the editor, stops the ticks and saves the state.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "host/ticker.h"

namespace host {

class HostObject;
class PluginInstance;
class PluginLibrary;

struct WindowRun {
    Tempo tempo;
    std::string state_file;      // empty: no state is saved
    double seconds = 0;          // > 0: the window closes by itself after that long
    double print_every_ms = 100; // the outputs are printed when they changed, at most this often
};

// Runs the instance in the window until it closes; false when no window could be opened.
bool run_host_window(const PluginLibrary& library, const PluginInstance& instance, HostObject& host,
                     const WindowRun& run, std::ostream& out);

} // namespace host
