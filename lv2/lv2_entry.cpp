// The bundle binary's only export: the descriptor an LV2 host asks for.
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

#include "lv2/xy_instance.h"

namespace {

using lv2xy::XYInstance;

// Valid only for a handle that Instantiate returned and Cleanup has not yet deleted.
XYInstance* Of(LV2_Handle handle) {
    return static_cast<XYInstance*>(handle);
}

LV2_Handle Instantiate(const LV2_Descriptor*, double sample_rate, const char* bundle_path,
                       const LV2_Feature* const* features) {
    // An exception must not cross into the host's C code, so a failed construction is reported as
    // a null handle.
    try {
        // Ownership passes to the host with release(); Cleanup takes it back and deletes the
        // instance.
        return XYInstance::create(sample_rate, bundle_path, features).release();
    } catch (...) {
        return nullptr;
    }
}

void ConnectPort(LV2_Handle handle, uint32_t port, void* data) {
    Of(handle)->connect(port, data);
}

void Activate(LV2_Handle handle) {
    Of(handle)->activate();
}

void Run(LV2_Handle handle, uint32_t frames) {
    Of(handle)->run(frames);
}

// Some hosts call it without looking whether it is there.
void Deactivate(LV2_Handle) {}

void Cleanup(LV2_Handle handle) {
    delete Of(handle);
}

LV2_State_Status Save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const*) {
    return Of(handle)->save(store, state);
}

LV2_State_Status Restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                         uint32_t, const LV2_Feature* const*) {
    return Of(handle)->restore(retrieve, state);
}

// The host keeps using the returned pointer, so the table has static storage.
const LV2_State_Interface StateInterface = {Save, Restore};

// URIs are compared as text because the host's string is at another address. Null means the
// extension is not offered.
const void* ExtensionData(const char* uri) {
    return uri && std::strcmp(uri, LV2_STATE__interface) == 0 ? &StateInterface : nullptr;
}

const LV2_Descriptor Descriptor = {lv2xy::PluginUri, Instantiate, ConnectPort,  Activate, Run,
                                   Deactivate,       Cleanup,     ExtensionData};

} // namespace

// A host asks for index 0, 1 and so on until it gets null, so one plug-in means null from index 1.
// C linkage keeps the name the host looks up.
extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &Descriptor : nullptr;
}
