/*
 * Hosts the plug-in library for one LV2 instance and drives it block by block. create() maps the
 * URIs, loads the library beside the bundle and notes the plug-in's starting parameters; a failure
 * on the way gives null. In each run() the port values go in first, then ticks alternate with the
 * tempo events of the input sequence, and each tick may write controller messages to the output.
 * The clock, the controller map and the sender carry over from block to block, while activate()
 * restarts the first and clears the last. State passes through the same plug-in as one block of
 * bytes.
 */
#include "lv2/xy_instance.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "host/memory_stream.h"
#include "host/ticker.h"
#include "plugin/vornex_plug.h"
#include "plugin/xy_state.h"

namespace lv2xy {

namespace {

// The feature array ends with a null pointer, and a null array counts as empty.
const LV2_URID_Map* FindMap(const LV2_Feature* const* features) {
    for (; features && *features; ++features)
        if (std::strcmp((*features)->URI, LV2_URID__map) == 0)
            return static_cast<const LV2_URID_Map*>((*features)->data);
    return nullptr;
}

// The plug-in library beside an installed bundle (<prefix>/lib/lv2/<bundle>/ next to
// <prefix>/lib/vornex_xy.so), then beside the bundle in a build tree (build/lv2/<bundle>/ next to
// build/lib/vornex_xy.so).
constexpr const char* LibraryPlaces[] = {"../../vornex_xy.so", "../../lib/vornex_xy.so"};

} // namespace

std::unique_ptr<XYInstance> XYInstance::create(double sample_rate, const char* bundle_path,
                                               const LV2_Feature* const* features) {
    const LV2_URID_Map* map = FindMap(features);
    if (!map || !map->map || !bundle_path) return nullptr;
    // The constructor is private, so make_unique cannot reach it. From here the pointer owns the
    // instance, and a failed load destroys it on return.
    std::unique_ptr<XYInstance> instance(new XYInstance(sample_rate, *map));
    if (!instance->load(bundle_path)) return nullptr;
    return instance;
}

XYInstance::XYInstance(double sample_rate, const LV2_URID_Map& map)
    : host_(0, "vornex-xy.lv2"), clock_(sample_rate, host::Tempo{}.ticks_per_quarter) {
    // Mapping may be slow or take locks in the host, so the ids are fetched once here and run()
    // only compares numbers. The list below fills Urids by position and must keep the order of its
    // fields.
    const auto id = [&](const char* uri) { return map.map(map.handle, uri); };
    urids_ = {id(LV2_ATOM__Sequence),
              id(LV2_ATOM__Chunk),
              id(LV2_ATOM__Object),
              id(LV2_ATOM__Blank),
              id(LV2_ATOM__frameTime),
              {id(LV2_ATOM__Float), id(LV2_ATOM__Double), id(LV2_ATOM__Int), id(LV2_ATOM__Long)},
              id(LV2_MIDI__MidiEvent),
              id(LV2_TIME__Position),
              id(LV2_TIME__beatsPerMinute),
              id(StateKeyUri)};
    host_.keep_log(false);
    Ports(); // the table is built here, on the main thread, not in the first run
}

// The watcher is told in the destructor's body, while the plug-in, host object and library are
// still alive; the members go only after it.
XYInstance::~XYInstance() {
    if (watcher_) watcher_->instance_gone();
}

// A path without a final slash gets one, so "/usr/lib/lv2/xy.lv2" leads first to
// "/usr/lib/lv2/xy.lv2/../../vornex_xy.so", which is /usr/lib/vornex_xy.so. The first place that
// opens wins.
bool XYInstance::load(const std::string& bundle_path) {
    std::string folder = bundle_path;
    if (folder.empty() || folder.back() != '/') folder += '/';
    bool opened = false;
    for (const char* place : LibraryPlaces)
        if ((opened = library_.open(folder + place))) break;
    if (!opened) return false;
    plugin_ = library_.create(host_, reinterpret_cast<intptr_t>(this));
    if (!plugin_) return false;
    host::send_tempo(plugin_, host::Tempo{});
    // Starting from the plug-in's own values means that a port already equal to its parameter sets
    // nothing in the first run.
    for (int i = 0; i < NumParams; ++i) port_seen_[i] = plugin_.param_value(i, 0, pfGet);
    return true;
}

// Only the pointer is kept; the values are read or written in run(). A host may connect a port to
// null, so the control ports and the input sequence are tested before use.
void XYInstance::connect(uint32_t port, void* data) noexcept {
    if (port >= PortCount) return;
    switch (Ports()[port].Kind) {
    case PortKind::ControlIn:
    case PortKind::ControlOut:
        controls_[port] = static_cast<float*>(data);
        break;
    case PortKind::AtomIn:
        control_in_ = static_cast<const LV2_Atom_Sequence*>(data);
        break;
    case PortKind::AtomOut:
        midi_out_ = static_cast<LV2_Atom_Sequence*>(data);
        break;
    }
}

void XYInstance::activate() noexcept {
    clock_.restart();
    // With the sender's memory cleared, the current values go out again after activation.
    sender_.forget();
}

void XYInstance::run(uint32_t frames) noexcept {
    // The output sequence is begun before the lock is tried, so the early return below goes
    // through it too.
    SequenceWriter out;
    out.begin(midi_out_, urids_.AtomSequence);
    std::unique_lock lock(host_.state_lock(), std::try_to_lock);
    if (!lock.owns_lock()) {
        // The plug-in is recomputing on another thread: this block's ticks are dropped.
        clock_.run_until(frames, [](uint32_t) {});
        // The clock has walked the whole block with a callback that does nothing, so the next
        // block starts at the right place in time instead of catching up on lost ticks.
        clock_.end_block(frames);
        write_outputs();
        return;
    }
    // Ports come before any tick, so a changed parameter or channel already counts for the first
    // tick of the block.
    apply_ports();
    const auto on_tick = [&](uint32_t frame) { tick(out, frame); };
    // A sequence too short for its own body header has no events (and no unit to read).
    if (control_in_ && control_in_->atom.size >= sizeof(LV2_Atom_Sequence_Body)) {
        // A unit of 0 means frames by the atom convention. With any other unit the times are not
        // read, now stays 0 and the events take effect at the start of the block.
        const uint32_t unit = control_in_->body.unit;
        const bool in_frames = unit == 0 || unit == urids_.AtomFrameTime;
        uint32_t now = 0;
        // With 256 frames and events at 100, 60 and 900, now becomes 100, stays 100, then becomes
        // 256. Ticks before an event run first, at the old tempo, because set_tempo() follows
        // run_until().
        ForEachEvent(control_in_, [&](int64_t at, const LV2_Atom& body) {
            // Events out of order or outside the block count from where the block already is.
            if (in_frames && at > now) now = static_cast<uint32_t>(std::min<int64_t>(at, frames));
            clock_.run_until(now, on_tick);
            read_position(body, now);
        });
    }
    // Runs the ticks after the last event, or those of the whole block when there was none.
    clock_.run_until(frames, on_tick);
    clock_.end_block(frames);
    lock.unlock();
    write_outputs();
}

void XYInstance::apply_ports() {
    for (int i = 0; i < NumParams; ++i) {
        const float* port = controls_[FirstParamPort + i];
        int32_t value;
        // Compares with the last port value, not with the plug-in's current one. If the port stays
        // at 5 while a restored state sets the parameter to 9, the 9 stands until the port moves.
        // A value that PortInteger refuses changes nothing.
        if (port && PortInteger(FirstParamPort + i, *port, value) && value != port_seen_[i]) {
            plugin_.param_value(i, value, pfSet);
            port_seen_[i] = value;
        }
    }
    // The new map starts as a copy of the current one, so an unconnected port or a refused value
    // keeps its earlier setting.
    ControllerMap map = map_;
    const auto read = [&](uint32_t port, int32_t& into) {
        if (controls_[port]) PortInteger(port, *controls_[port], into);
    };
    read(ChannelPort, map.Channel);
    read(XControllerPort, map.Controller[0]);
    read(YControllerPort, map.Controller[1]);
    int32_t fine = map.FourteenBit ? 1 : 0;
    read(FourteenBitPort, fine);
    map.FourteenBit = fine != 0;
    if (map != map_) {
        // The current values go out again on the new controllers.
        map_ = map;
        sender_.forget();
    }
}

// Takes the tempo from a position object. The type and size are checked before the body behind the
// atom header is read, and a position without a numeric beats-per-minute property leaves the clock
// as it is.
void XYInstance::read_position(const LV2_Atom& atom, uint32_t frame) {
    if ((atom.type != urids_.AtomObject && atom.type != urids_.AtomBlank) ||
        atom.size < sizeof(LV2_Atom_Object_Body))
        return;
    const auto& body = *reinterpret_cast<const LV2_Atom_Object_Body*>(&atom + 1);
    if (body.otype != urids_.TimePosition) return;
    ForEachProperty(atom, [&](const LV2_Atom_Property_Body& property) {
        double bpm;
        if (property.key == urids_.TimeBeatsPerMinute && AtomNumber(property.value, urids_.Numbers, bpm))
            clock_.set_tempo(bpm, frame);
    });
}

// The plug-in steps first, so the values sent at this frame are those after the step. A negative
// output sends no message.
void XYInstance::tick(SequenceWriter& out, uint32_t frame) {
    plugin_.tick_step();
    for (int axis = 0; axis < 2; ++axis) {
        const intptr_t value = host_.output(axis);
        if (value >= 0) sender_.send(out, urids_.MidiEvent, map_, axis, frame, value);
    }
}

// Unlike the MIDI side, a negative output still writes its port, as 0: -1 becomes 0.0 and 64
// becomes 64.0.
void XYInstance::write_outputs() {
    for (int axis = 0; axis < 2; ++axis)
        if (float* port = controls_[axis == 0 ? XOutPort : YOutPort])
            *port = static_cast<float>(std::max<intptr_t>(0, host_.output(axis)));
}

LV2_State_Status XYInstance::save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept {
    if (!store) return LV2_STATE_ERR_UNKNOWN;
    // The caller is a host behind a C interface, so an exception must not leave here; it becomes
    // an error status.
    try {
        host::MemoryStream stream;
        plugin_.save_load_state(stream, true);
        const auto& bytes = stream.bytes();
        return store(handle, urids_.StateKey, bytes.data(), bytes.size(), urids_.AtomChunk,
                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status XYInstance::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept {
    if (!retrieve) return LV2_STATE_ERR_UNKNOWN;
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* data = retrieve(handle, urids_.StateKey, &size, &type, &flags);
    // The block is copied at once, so its flags do not matter: POD alone (or none) is accepted.
    if (!data) return LV2_STATE_ERR_NO_PROPERTY;
    if (type != urids_.AtomChunk) return LV2_STATE_ERR_BAD_TYPE;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The block is checked as a whole before the plug-in sees any of it, so a refused one leaves
    // the current state untouched. port_seen_ is not changed by a restore, which keeps unmoved
    // ports from overriding the loaded values.
    if (!IsWholeXYState(bytes, size)) return LV2_STATE_ERR_UNKNOWN;
    try {
        host::MemoryStream stream(bytes, size);
        plugin_.save_load_state(stream, false);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    return LV2_STATE_SUCCESS;
}

} // namespace lv2xy
