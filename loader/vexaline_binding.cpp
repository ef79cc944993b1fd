/*
 * Looks up the engine's factory on the first call and keeps the result, null included, so a
 * library installed later is not noticed until the process restarts.
 */
#include "loader/vexaline_binding.h"

#include "loader/shared_paths.h"

#include <dlfcn.h>

vexaline::CreateInstanceFn VexalineFactory() {
    static const vexaline::CreateInstanceFn factory = []() -> vexaline::CreateInstanceFn {
        void* module = LoadSharedLibrary(u"vexaline.dll", true);
        if (module == nullptr) return nullptr;
        return reinterpret_cast<vexaline::CreateInstanceFn>(dlsym(module, "AggCreateInstance"));
    }();
    return factory;
}

bool VectorEngineAvailable() {
    return VexalineFactory() != nullptr;
}
