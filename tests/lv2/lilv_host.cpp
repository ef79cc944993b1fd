/*
 * Loads a plug-in through lilv, runs it block by block and turns its MIDI output into plain
 * records a test can compare. The host owns the lilv world and the URID table, and instances and
 * their sequence builders keep references to it, so it must outlive them. Events queued on the
 * input reach the plug-in in the next run, which then clears them, so they must be queued again
 * for each block. State travels through C callbacks that read or fill a small one-key store.
 */
#include "lilv_host.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include <cstring>
#include <stdexcept>

namespace lv2test {

UridMap::UridMap() {
    // The handle is this object's own address, so the map must stay where it was built: a copy
    // would still call back into the original. The lambdas capture nothing because the features
    // hold plain C function pointers.
    map_.handle = this;
    map_.map = [](LV2_URID_Map_Handle self, const char* uri) {
        return static_cast<UridMap*>(self)->map(uri);
    };
    unmap_.handle = this;
    unmap_.unmap = [](LV2_URID_Unmap_Handle self, LV2_URID urid) {
        return static_cast<UridMap*>(self)->unmap(urid);
    };
}

LV2_URID UridMap::map(const char* uri) {
    const auto found = ids_.find(uri);
    if (found != ids_.end()) return found->second;
    // A URID is the one-based position in uris_: the first URI gets 1, the second 2. Appending
    // before taking the size keeps 0 unused, which LV2 reserves for no URID.
    uris_.emplace_back(uri);
    return ids_[uri] = static_cast<LV2_URID>(uris_.size());
}

const char* UridMap::unmap(LV2_URID urid) const {
    return urid >= 1 && urid <= uris_.size() ? uris_[urid - 1].c_str() : nullptr;
}

SequenceBuilder::SequenceBuilder(UridMap& urids) : urids_(urids) {
    clear();
}

void SequenceBuilder::clear() {
    words_.assign(2, 0); // atom header and sequence body (frames)
    auto* seq = mutable_sequence();
    seq->atom.type = urids_.map(LV2_ATOM__Sequence);
    // An atom's size leaves out its own 8-byte header, so an empty sequence says 8 while the
    // buffer holds 16 bytes.
    seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
}

void SequenceBuilder::raw(int64_t frame, uint32_t type, const void* body, uint32_t size) {
    // Events start on 8-byte boundaries, so the length is rounded up to whole words: a 3-byte body
    // after the 16-byte event header gives (16 + 3 + 7) / 8 = 3 words. Events stay in call order,
    // so callers add them by rising frame.
    const size_t event_words = (sizeof(LV2_Atom_Event) + size + 7) / 8;
    const size_t at = words_.size();
    words_.resize(at + event_words, 0);
    auto* event = reinterpret_cast<LV2_Atom_Event*>(words_.data() + at);
    event->time.frames = frame;
    event->body.type = type;
    // The event keeps its unpadded size, while the sequence below grows by the padded one; a
    // reader rounds up to find the next event.
    event->body.size = size;
    if (size) std::memcpy(event + 1, body, size);
    mutable_sequence()->atom.size += static_cast<uint32_t>(event_words * 8);
}

void SequenceBuilder::position(int64_t frame, double bpm, const char* number_type) {
    // Object body, then one property: key, context, value atom and its body.
    std::vector<uint8_t> body(sizeof(LV2_Atom_Object_Body));
    auto* object = reinterpret_cast<LV2_Atom_Object_Body*>(body.data());
    object->id = 0;
    object->otype = urids_.map(LV2_TIME__Position);
    LV2_Atom_Property_Body property{};
    property.key = urids_.map(LV2_TIME__beatsPerMinute);
    property.value.type = urids_.map(number_type);
    uint8_t value[8] = {};
    if (std::strcmp(number_type, LV2_ATOM__Float) == 0) {
        const float f = static_cast<float>(bpm);
        std::memcpy(value, &f, 4);
        property.value.size = 4;
    } else if (std::strcmp(number_type, LV2_ATOM__Double) == 0) {
        std::memcpy(value, &bpm, 8);
        property.value.size = 8;
    } else if (std::strcmp(number_type, LV2_ATOM__Int) == 0) {
        // The cast drops any fraction, so whole tempi are the ones that survive an integer type.
        const auto i = static_cast<int32_t>(bpm);
        std::memcpy(value, &i, 4);
        property.value.size = 4;
    } else {
        // Any type other than the three above is written as a 64-bit integer.
        const auto l = static_cast<int64_t>(bpm);
        std::memcpy(value, &l, 8);
        property.value.size = 8;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(&property);
    body.insert(body.end(), p, p + sizeof property);
    body.insert(body.end(), value, value + 8);
    // The size counts only the value's real bytes: 8 + 16 + 4 = 28 for a float, 32 for a double.
    // The body always holds 32, and raw pads both to the same 48-byte event.
    raw(frame, urids_.map(LV2_ATOM__Object), body.data(),
        static_cast<uint32_t>(sizeof(LV2_Atom_Object_Body) + sizeof property + property.value.size));
}

LilvHost::LilvHost() {
    world_ = lilv_world_new();
    lilv_world_load_all(world_);
    LilvNode* uri = lilv_new_uri(world_, PluginUri);
    // The plug-in belongs to the world and is not freed separately. It is null when no loaded
    // bundle has the URI.
    plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
    lilv_node_free(uri);
    map_feature_ = {LV2_URID__map, urids_.map_feature()};
    unmap_feature_ = {LV2_URID__unmap, urids_.unmap_feature()};
    features_[0] = &map_feature_;
    features_[1] = &unmap_feature_;
    // The feature list ends at a null pointer. Its entries point at members of this object.
    features_[2] = nullptr;
}

LilvHost::~LilvHost() {
    lilv_world_free(world_);
}

Instance::Instance(LilvHost& host, double sample_rate) : host_(host), input_(host.urids()) {
    // Either early return leaves instance_ null, which the bool operator reports and the
    // destructor checks.
    if (!host.plugin()) return;
    instance_ = lilv_plugin_instantiate(host.plugin(), sample_rate, host.features());
    if (!instance_) return;
    const uint32_t ports = lilv_plugin_get_num_ports(host.plugin());
    // Sized once and never resized, because the plug-in holds the address of each control value
    // from here on.
    controls_.assign(ports, 0.0f);
    std::vector<float> defaults(ports);
    lilv_plugin_get_port_ranges_float(host.plugin(), nullptr, nullptr, defaults.data());
    // The capacity counts the atom's body, so one more word makes room for its header: 8192 / 8 +
    // 1 = 1025 words, or 8200 bytes.
    midi_out_.assign(MidiCapacity / 8 + 1, 0);
    LilvNode* atom_port = lilv_new_uri(host.world(), LV2_ATOM__AtomPort);
    LilvNode* input_port = lilv_new_uri(host.world(), LV2_CORE__InputPort);
    for (uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(host.plugin(), i);
        if (lilv_port_is_a(host.plugin(), port, atom_port)) {
            if (lilv_port_is_a(host.plugin(), port, input_port))
                lilv_instance_connect_port(instance_, i, input_.mutable_sequence());
            else
                lilv_instance_connect_port(instance_, i, midi_out_.data());
        } else {
            controls_[i] = defaults[i];
            lilv_instance_connect_port(instance_, i, &controls_[i]);
        }
    }
    lilv_node_free(atom_port);
    lilv_node_free(input_port);
    lilv_instance_activate(instance_);
}

Instance::~Instance() {
    if (!instance_) return;
    lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
}

uint32_t Instance::index(const std::string& symbol) const {
    LilvNode* node = lilv_new_string(host_.world(), symbol.c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol(host_.plugin(), node);
    lilv_node_free(node);
    // A misspelled symbol stops the test here instead of reaching some other port.
    if (!port) throw std::runtime_error("no port " + symbol);
    return lilv_port_get_index(host_.plugin(), port);
}

float& Instance::control(const std::string& symbol) {
    return controls_.at(index(symbol));
}

void Instance::run(uint32_t frames) {
    // The input buffer may have grown: connect the buffers again, as a host does before each run.
    auto* in = reinterpret_cast<uint8_t*>(input_.mutable_sequence());
    auto* out = reinterpret_cast<uint8_t*>(midi_out_.data());
    const size_t in_bytes = input_.words().size() * 8;
    if (misaligned_) {
        // The extra word makes room for the 4-byte shift. The words themselves are 8-byte aligned,
        // so adding 4 always lands off the boundary.
        shifted_in_.assign(input_.words().size() + 1, 0);
        std::memcpy(reinterpret_cast<uint8_t*>(shifted_in_.data()) + 4, in, in_bytes);
        in = reinterpret_cast<uint8_t*>(shifted_in_.data()) + 4;
        shifted_out_.assign(midi_out_.size() + 1, 0);
        out = reinterpret_cast<uint8_t*>(shifted_out_.data()) + 4;
    }
    lilv_instance_connect_port(instance_, index("control"), in);
    lilv_instance_connect_port(instance_, index("midi_out"), out);
    // Before a run the size tells the plug-in how many body bytes it may write. A changed capacity
    // alters only this number, not the buffer, so it must not exceed MidiCapacity.
    LV2_Atom header{midi_capacity_, 0};
    std::memcpy(out, &header, sizeof header);
    lilv_instance_run(instance_, frames);
    // Read back from an aligned copy.
    if (misaligned_) std::memcpy(midi_out_.data(), out, midi_out_.size() * 8);
    const auto* seq = reinterpret_cast<const LV2_Atom_Sequence*>(midi_out_.data());
    const LV2_URID midi_type = host_.urids().map(LV2_MIDI__MidiEvent);
    // A size too small for a sequence body or beyond the announced capacity is not walked; the
    // block then adds no events.
    if (seq->atom.size >= sizeof(LV2_Atom_Sequence_Body) && seq->atom.size <= midi_capacity_) {
        LV2_ATOM_SEQUENCE_FOREACH(seq, event) {
            if (event->body.type != midi_type || event->body.size != 3) continue;
            const auto* bytes = reinterpret_cast<const uint8_t*>(event + 1);
            // Event times count from the block's start, so frame 10 of the third 256-frame block
            // becomes 522. That is why frames_run_ advances only after the loop.
            midi_.push_back(
                {frames_run_ + static_cast<uint64_t>(event->time.frames), bytes[0], bytes[1], bytes[2]});
        }
    }
    frames_run_ += frames;
    input_.clear();
}

void Instance::run_frames(uint64_t frames, uint32_t block) {
    // The last block is cut to what remains: 1000 frames in blocks of 256 run as 256, 256, 256 and
    // 232. The block size must be above zero or the loop never ends.
    for (uint64_t done = 0; done < frames; done += block)
        run(static_cast<uint32_t>(std::min<uint64_t>(block, frames - done)));
}

const LV2_State_Interface* Instance::state_interface() const {
    return static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance_, LV2_STATE__interface));
}

namespace {
struct OneKeyStore {
    std::vector<uint8_t> bytes;
    uint32_t key = 0, type = 0, flags = 0;
    bool present = false;
};
} // namespace

std::vector<uint8_t> Instance::saved_block() {
    OneKeyStore store;
    const auto save = [](LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                         uint32_t flags) -> LV2_State_Status {
        auto& s = *static_cast<OneKeyStore*>(handle);
        const auto* b = static_cast<const uint8_t*>(value);
        // The bytes are copied because the plug-in's pointer need only hold during this call. A
        // second stored key would replace the first.
        s.bytes.assign(b, b + size);
        s.key = key, s.type = type, s.flags = flags, s.present = true;
        return LV2_STATE_SUCCESS;
    };
    state_interface()->save(lilv_instance_get_handle(instance_), save, &store, 0, nullptr);
    return store.bytes;
}

std::vector<int32_t> Instance::saved_params() {
    const std::vector<uint8_t> block = saved_block();
    std::vector<int32_t> params;
    // Parameter i sits at byte 4 + 4i, so the tenth needs a block of 44 bytes. A shorter block
    // gives fewer parameters, not an error.
    for (size_t i = 0; i < 10 && block.size() >= 4 + 4 * (i + 1); ++i) {
        int32_t v;
        std::memcpy(&v, block.data() + 4 + 4 * i, 4);
        params.push_back(v);
    }
    return params;
}

LV2_State_Status Instance::restore_block(const std::vector<uint8_t>& bytes, uint32_t type, uint32_t flags,
                                         bool present) {
    // The store lives until restore returns, so the pointers handed out by retrieve stay valid
    // throughout. With present false, the plug-in sees a host that has no saved value.
    OneKeyStore store{bytes, host_.urids().map("urn:ostrowin:vornex-xy#state"), type, flags, present};
    const auto retrieve = [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                             uint32_t* flags) -> const void* {
        auto& s = *static_cast<OneKeyStore*>(handle);
        if (!s.present || key != s.key) return nullptr;
        *size = s.bytes.size();
        *type = s.type;
        *flags = s.flags;
        // An empty value is still a value: a pointer that is not null, with size 0.
        return s.bytes.empty() ? static_cast<const void*>(&s) : s.bytes.data();
    };
    return state_interface()->restore(lilv_instance_get_handle(instance_), retrieve, &store, 0, nullptr);
}

} // namespace lv2test
