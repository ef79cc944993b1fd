// A small LV2 host on lilv for the tests: it finds the bundle through LV2_PATH, instantiates the
// plug-in with urid:map, connects every port to a buffer of its own, and builds the atom
// sequences a host would send (and broken ones no host should).
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lv2test {

inline constexpr const char* PluginUri = "urn:ostrowin:vornex-xy";
inline constexpr double SampleRate = 48000.0;

// URIs to URIDs and back, as a host keeps them.
class UridMap {
public:
    UridMap();
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* map_feature() { return &map_; }
    LV2_URID_Unmap* unmap_feature() { return &unmap_; }

private:
    std::map<std::string, LV2_URID> ids_;
    std::vector<std::string> uris_;
    LV2_URID_Map map_;
    LV2_URID_Unmap unmap_;
};

// One MIDI message the plug-in sent, at its frame counted from the first block.
struct MidiEvent {
    uint64_t frame;
    uint8_t status, controller, value;
};

// An atom sequence in a buffer, written event by event; the raw forms let a test break it.
class SequenceBuilder {
public:
    explicit SequenceBuilder(UridMap& urids);
    void clear();
    // A time:Position object with the tempo as a float (or any number atom type given).
    void position(int64_t frame, double bpm, const char* number_type = LV2_ATOM__Float);
    // An event with any type and body.
    void raw(int64_t frame, uint32_t type, const void* body, uint32_t size);
    const LV2_Atom_Sequence* sequence() const {
        return reinterpret_cast<const LV2_Atom_Sequence*>(words_.data());
    }
    LV2_Atom_Sequence* mutable_sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(words_.data()); }
    // The whole buffer, for tests that corrupt it in place.
    std::vector<uint64_t>& words() { return words_; }

private:
    UridMap& urids_;
    std::vector<uint64_t> words_;
};

class LilvHost {
public:
    LilvHost();
    ~LilvHost();
    LilvWorld* world() const { return world_; }
    const LilvPlugin* plugin() const { return plugin_; }
    UridMap& urids() { return urids_; }
    const LV2_Feature* const* features() const { return features_; }

private:
    UridMap urids_;
    LilvWorld* world_ = nullptr;
    const LilvPlugin* plugin_ = nullptr;
    LV2_Feature map_feature_, unmap_feature_;
    const LV2_Feature* features_[3];
};

// An instance with every port connected; ports by symbol.
class Instance {
public:
    static constexpr uint32_t MidiCapacity = 8192;

    explicit Instance(LilvHost& host, double sample_rate = SampleRate);
    ~Instance();
    explicit operator bool() const { return instance_ != nullptr; }
    LilvInstance* lilv() const { return instance_; }
    LilvHost& host() const { return host_; }

    float& control(const std::string& symbol);
    float& control(uint32_t port) { return controls_.at(port); }
    uint32_t index(const std::string& symbol) const;
    SequenceBuilder& input() { return input_; }

    // One block: the input sequence as built, then cleared; the MIDI sent is kept with frames
    // counted from the first block.
    void run(uint32_t frames);
    // Blocks of `block` frames until `frames` frames have run.
    void run_frames(uint64_t frames, uint32_t block = 256);
    const std::vector<MidiEvent>& midi() const { return midi_; }
    uint64_t frames_run() const { return frames_run_; }
    // The MIDI output buffer, with the capacity a host sets before each run.
    void set_midi_capacity(uint32_t bytes) { midi_capacity_ = bytes; }
    // Both atom buffers 4 bytes off an 8-byte boundary, as jalv and Ardour hand them.
    void set_misaligned(bool misaligned) { misaligned_ = misaligned; }

    // The state interface the plug-in offers.
    const LV2_State_Interface* state_interface() const;
    // The state block through the state interface (empty when none was stored).
    std::vector<uint8_t> saved_block();
    // The ten parameters as the saved block holds them.
    std::vector<int32_t> saved_params();
    // Restores through the state interface from a store of one key (type and flags given).
    LV2_State_Status restore_block(const std::vector<uint8_t>& bytes, uint32_t type, uint32_t flags,
                                   bool present = true);

private:
    LilvHost& host_;
    LilvInstance* instance_ = nullptr;
    std::vector<float> controls_;
    SequenceBuilder input_;
    std::vector<uint64_t> midi_out_;
    uint32_t midi_capacity_ = MidiCapacity;
    bool misaligned_ = false;
    std::vector<uint64_t> shifted_in_, shifted_out_;
    std::vector<MidiEvent> midi_;
    uint64_t frames_run_ = 0;
};

} // namespace lv2test
