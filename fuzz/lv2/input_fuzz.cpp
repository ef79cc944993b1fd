// Any bytes as the body of the control sequence a host hands run, and as a state chunk handed to
// restore: neither may crash or read outside its buffer, and the instance keeps running.
#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lv2/xy_instance.h"

namespace {

std::map<std::string, LV2_URID>& Ids() {
    static std::map<std::string, LV2_URID> ids;
    return ids;
}

LV2_URID Map(LV2_URID_Map_Handle, const char* uri) {
    auto& ids = Ids();
    const auto found = ids.find(uri);
    return found != ids.end() ? found->second : ids[uri] = static_cast<LV2_URID>(ids.size() + 1);
}

struct Chunk {
    const uint8_t* data;
    size_t size;
};

const void* Retrieve(LV2_State_Handle handle, uint32_t, size_t* size, uint32_t* type, uint32_t* flags) {
    const auto& chunk = *static_cast<const Chunk*>(handle);
    *size = chunk.size;
    *type = Map(nullptr, LV2_ATOM__Chunk);
    *flags = LV2_STATE_IS_POD;
    return chunk.data;
}

struct Fixture {
    LV2_URID_Map map{nullptr, Map};
    LV2_Feature feature{LV2_URID__map, &map};
    const LV2_Feature* features[2] = {&feature, nullptr};
    std::unique_ptr<lv2xy::XYInstance> instance;
    float controls[lv2xy::PortCount] = {};
    std::vector<uint64_t> out = std::vector<uint64_t>(1025);

    Fixture() {
        instance = lv2xy::XYInstance::create(48000.0, VORNEX_LV2_BUNDLE, features);
        if (!instance) std::abort();
        for (uint32_t p = 0; p < lv2xy::PortCount; ++p) {
            controls[p] = static_cast<float>(lv2xy::Ports()[p].Default);
            instance->connect(p, &controls[p]);
        }
        controls[0] = 65536;
        controls[lv2xy::FourteenBitPort] = 1;
        instance->connect(lv2xy::MidiOutPort, out.data());
        instance->activate();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    // The sequence's atom header, then the bytes as its body, exactly as long as they are.
    std::vector<uint64_t> in(1 + (size + 7) / 8);
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(in.data());
    sequence->atom.size = static_cast<uint32_t>(size);
    sequence->atom.type = Map(nullptr, LV2_ATOM__Sequence);
    if (size) std::memcpy(&sequence->body, data, size);
    fixture.instance->connect(lv2xy::ControlInPort, sequence);
    for (uint32_t frames : {256u, 0u, 1u}) {
        reinterpret_cast<LV2_Atom*>(fixture.out.data())->size = 8192;
        fixture.instance->run(frames);
        if (reinterpret_cast<LV2_Atom*>(fixture.out.data())->size > 8192) std::abort();
    }
    Chunk chunk{data, size};
    fixture.instance->restore(Retrieve, &chunk);
    fixture.instance->connect(lv2xy::ControlInPort, nullptr);
    return 0;
}
