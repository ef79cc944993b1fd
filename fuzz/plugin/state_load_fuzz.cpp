// Any bytes as a state block: loading must not crash or read outside its buffers, and the
// instance must go on ticking and saving a well-formed block. One instance serves every input,
// so that the library's services start once and loading over an earlier load is fuzzed too.
#include <cstdint>
#include <cstdlib>

#include "host/host_object.h"
#include "host/memory_stream.h"
#include "plugin/xy_controller.h"

namespace {

struct Instance {
    host::HostObject host;
    TVornexPlug* plug = nullptr;
    Instance() : plug(NewXYController(&host, 1)) {
        if (!plug) std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept to the end of the process: the plug-in's services outlive every input.
    static Instance* instance = new Instance;
    TVornexPlug* plug = instance->plug;
    host::MemoryStream in(data, size);
    plug->SaveLoadState(&in, 0);
    for (int i = 0; i < 4; ++i) plug->TickStep();
    plug->HostCommand(2, 0, 0);
    plug->TickStep();
    host::MemoryStream out;
    plug->SaveLoadState(&out, 1);
    if (out.bytes().size() < 70 || out.bytes().size() != 70u + out.bytes()[45]) std::abort();
    instance->host.clear_log();
    return 0;
}
