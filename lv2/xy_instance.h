// One LV2 instance: a host of the X-Y controller library, the way xyhost is. It loads the plug-in
// through its binary interface and turns the LV2 ports, the host's tempo and LV2 state into the
// plug-in's parameters, ticks and state block; the outputs leave as control values and as MIDI
// controller messages.
//
// Threads: run() comes on the host's audio thread and never allocates, waits or takes a lock
// someone else holds: it only tries the host object's state lock, and when another thread has it
// (the plug-in recomputing tension off the audio thread) the block passes without ticks. Under
// the lock the plug-in may take it again from the same thread (a port's tension change), which a
// recursive mutex grants at once. Everything else comes on the host's main thread.
//
// The plug-in's windows belong to the thread that created it here; the bundle's editor (lv2/ui)
// reaches the instance through instance-access and works its windows from that thread.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "host/host_object.h"
#include "host/plugin_library.h"
#include "lv2/atom_walk.h"
#include "lv2/controller_midi.h"
#include "lv2/lv2_ports.h"
#include "lv2/tick_clock.h"
#include "plugin/xy_state.h"

namespace lv2xy {

// The editor open on an instance, told when the instance goes before the editor does (a host that
// cleans up the plug-in first), so that it lets go of the plug-in in time.
class InstanceWatcher {
public:
    virtual void instance_gone() noexcept = 0;

protected:
    ~InstanceWatcher() = default;
};

class XYInstance {
public:
    // Null when the host offers no urid:map or the plug-in library cannot be loaded beside the
    // bundle.
    static std::unique_ptr<XYInstance> create(double sample_rate, const char* bundle_path,
                                              const LV2_Feature* const* features);
    XYInstance(const XYInstance&) = delete;
    XYInstance& operator=(const XYInstance&) = delete;
    ~XYInstance();

    void connect(uint32_t port, void* data) noexcept;
    void activate() noexcept;
    void run(uint32_t frames) noexcept;
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept;
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept;

    // For the editor, on the window thread.
    const host::PluginInstance& plugin() const { return plugin_; }
    host::HostObject& host() { return host_; }
    // Runs the window thread's messages: the plug-in's timers, paints and input.
    int pump(int timeout_ms) const { return library_.pump(timeout_ms); }
    std::thread::id window_thread() const { return window_thread_; }
    InstanceWatcher* watcher() const { return watcher_; }
    void set_watcher(InstanceWatcher* watcher) { watcher_ = watcher; }

private:
    struct Urids {
        uint32_t AtomSequence, AtomChunk, AtomObject, AtomBlank, AtomFrameTime;
        NumberTypes Numbers;
        uint32_t MidiEvent, TimePosition, TimeBeatsPerMinute, StateKey;
    };

    XYInstance(double sample_rate, const LV2_URID_Map& map);
    bool load(const std::string& bundle_path);
    void apply_ports();
    void read_position(const LV2_Atom& atom, uint32_t frame);
    void tick(SequenceWriter& out, uint32_t frame);
    void write_outputs();

    Urids urids_;
    // The library outlives the host object, and both outlive the instance.
    host::PluginLibrary library_;
    host::HostObject host_;
    host::PluginInstance plugin_;

    TickClock clock_;
    ControllerMap map_;
    ControllerSender sender_;
    // The value each parameter port had at the last run (the plug-in's own at first): a port
    // whose value changes is handed to the plug-in, one that stays leaves a restored state alone.
    int32_t port_seen_[NumParams] = {};

    float* controls_[PortCount] = {};
    const LV2_Atom_Sequence* control_in_ = nullptr;
    LV2_Atom_Sequence* midi_out_ = nullptr;

    std::thread::id window_thread_ = std::this_thread::get_id();
    InstanceWatcher* watcher_ = nullptr;
};

} // namespace lv2xy
