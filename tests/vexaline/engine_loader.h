// Loads the built engine library the way the system does: by path, bound by export name.
#pragma once

#include "companions/vexaline/vexaline.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Bound functions and engine objects depend on the mapped library, so the EngineLibrary must
// outlive them. Copying is disabled because two owners would close one handle twice.
class EngineLibrary {
public:
    EngineLibrary() {
        // The environment variable overrides the directory compiled in under the same name.
        const char* dir = std::getenv("VORNEX_LIB_DIR");
        std::string path = std::string(dir != nullptr ? dir : VORNEX_LIB_DIR) + "/vexaline_x64.so";
        // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL
        // keeps the exports out of global lookup.
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    ~EngineLibrary() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    template <class Fn>
    Fn Bind(const char* name) const {
        // Check Loaded first. An unknown name gives null.
        return reinterpret_cast<Fn>(dlsym(handle_, name));
    }

private:
    void* handle_ = nullptr;
};

// A zeroed 32-bit buffer with an engine attached to it.
struct EngineCanvas {
    int width;
    int height;
    // The engine draws straight into this storage, so it must not be resized.
    std::vector<std::uint32_t> pixels;
    vexaline::Engine* engine = nullptr;

    EngineCanvas(const EngineLibrary& lib, int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0u) {
        auto create = lib.Bind<vexaline::CreateInstanceFn>("AggCreateInstance");
        if (create != nullptr) engine = create();
        // The last argument is the row length in bytes.
        if (engine != nullptr) engine->Attach(reinterpret_cast<std::uint8_t*>(pixels.data()), w, h, w * 4);
    }
    // The library ends its own object; pixels still exists then, as members go after this body.
    ~EngineCanvas() {
        if (engine != nullptr) engine->Destroy();
    }
    EngineCanvas(const EngineCanvas&) = delete;
    EngineCanvas& operator=(const EngineCanvas&) = delete;

    // Row by row from the top, without a bounds check.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    static int Alpha(std::uint32_t p) { return static_cast<int>(p >> 24); }
    static int Red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
    static int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }
    // Counts nonzero pixels, whatever their coverage.
    int CoveredPixels() const {
        int n = 0;
        for (std::uint32_t p : pixels) n += p != 0;
        return n;
    }
};
