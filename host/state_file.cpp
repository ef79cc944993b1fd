/*
 * Copies an instance's state between the plug-in and a file, with a MemoryStream in between so
 * that the plug-in never handles the file itself.
 */
#include "host/state_file.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "host/memory_stream.h"
#include "host/plugin_library.h"

namespace host {

size_t save_state_file(const PluginInstance& instance, const std::string& file) {
    MemoryStream stream;
    instance.save_load_state(stream, true);
    std::ofstream f(file, std::ios::binary);
    f.write(reinterpret_cast<const char*>(stream.bytes().data()),
            static_cast<std::streamsize>(stream.bytes().size()));
    // A failed open leaves the stream in a failed state, so this check catches that too.
    if (!f) throw std::runtime_error("cannot write " + file);
    return stream.bytes().size();
}

size_t load_state_file(const PluginInstance& instance, const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + file);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    MemoryStream stream(std::move(bytes));
    instance.save_load_state(stream, false);
    // The bytes were moved into the stream, so their count is taken from there.
    return stream.bytes().size();
}

} // namespace host
