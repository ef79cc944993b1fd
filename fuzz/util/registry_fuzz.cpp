// Registry files are outside input: any bytes must parse without a crash or a stray read, and
// every value found must be reachable through the lookup it came from.
#include "util/reg_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const reg::Hives hives = reg::ParseRegFile(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const reg::Hive* hive : {&hives.CurrentUser, &hives.LocalMachine}) {
        for (const auto& [folded, key] : hive->Keys) {
            if (hive->Find(key.Path) != &key) std::abort();
            for (const reg::Value& v : key.Values)
                if (key.Find(v.Name) != &v) std::abort(); // one value per name
        }
    }
    // A second import of the same bytes over the first: deletions and replacements meet data.
    reg::Hives twice = hives;
    reg::ImportRegFile(std::string_view(reinterpret_cast<const char*>(data), size), twice);
    return 0;
}
