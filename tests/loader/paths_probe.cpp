// A stand-in for a library that loads companions: it links the loader and is built with the run
// path $ORIGIN, like the libraries in build/lib.
#include "loader/shared_paths.h"

extern "C" __attribute__((visibility("default"))) void* probe_load(const char16_t* name, bool want64) {
    return LoadSharedLibrary(name, want64);
}
