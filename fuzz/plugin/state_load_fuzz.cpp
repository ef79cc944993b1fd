// Any bytes as a state block: loading must not crash or read outside its buffers, and the
// instance must go on ticking and saving a well-formed block.
#include <cstdint>
#include <cstdlib>

#include "host/host_object.h"
#include "host/memory_stream.h"
#include "plugin/test_plug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::HostObject host;
    TVornexPlug* plug = NewXYController(&host, 1);
    if (!plug) std::abort();
    host::MemoryStream in(data, size);
    plug->SaveLoadState(&in, 0);
    for (int i = 0; i < 4; ++i) plug->TickStep();
    plug->HostCommand(2, 0, 0);
    plug->TickStep();
    host::MemoryStream out;
    plug->SaveLoadState(&out, 1);
    if (out.bytes().size() < 70 || out.bytes().size() != 70u + out.bytes()[45]) std::abort();
    plug->DestroyPlugin();
    return 0;
}
