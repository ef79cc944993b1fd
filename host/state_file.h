// An instance's state block in a file: saved through slot 3 into memory, then written whole.
#pragma once

#include <cstddef>
#include <string>

namespace host {

class PluginInstance;

// The number of bytes written; throws std::runtime_error when the file cannot be written.
size_t save_state_file(const PluginInstance& instance, const std::string& file);
// The number of bytes read; throws std::runtime_error when the file cannot be read.
size_t load_state_file(const PluginInstance& instance, const std::string& file);

} // namespace host
