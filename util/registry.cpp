/*
 * Answers registry lookups from one shared, immutable snapshot of the hives. The first lookup
 * loads the source files under the mutex, and later ones take a reference to the same snapshot.
 * Reload only discards the shared reference, so the next lookup builds a new snapshot from the
 * files the environment then names. Lookup functions return copies, so results do not depend on
 * the snapshot's lifetime.
 */
#include "util/registry.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace reg {

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets the fail bit on the output stream, not on the input, so it yields an
    // empty string like a missing one.
    return in.bad() ? std::string{} : std::move(out).str();
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string{};
}

std::shared_ptr<const Hives> LoadAll() {
    // Imported from the last file to the first, so that the first one's values win and its
    // deletions reach what the later ones set.
    auto all = std::make_shared<Hives>();
    const std::vector<std::string> files = SourceFiles();
    for (auto file = files.rbegin(); file != files.rend(); ++file) ImportRegFile(ReadFile(*file), *all);
    return all;
}

std::mutex g_mutex;
std::shared_ptr<const Hives> g_hives;

// Readers keep their own reference, so a Reload on another thread never pulls data from under them.
std::shared_ptr<const Hives> Current() {
    std::lock_guard lock(g_mutex);
    // Loading under the lock makes threads that arrive during the first load wait for it instead
    // of reading the files again.
    if (!g_hives) g_hives = LoadAll();
    return g_hives;
}

const Key* FindKey(const Hives& hives, Root root, std::u16string_view key) {
    return (root == Root::CurrentUser ? hives.CurrentUser : hives.LocalMachine).Find(key);
}

} // namespace

std::vector<std::string> SourceFiles() {
    const std::string dir = Env("OSTROWIN_REGISTRY_DIR");
    if (!dir.empty()) return {dir + "/user.reg", dir + "/machine.reg"};
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') {
        const std::string home = Env("HOME");
        // Without a usable home the per-user file is left out and only the one under /etc remains.
        config = home.empty() ? std::string{} : home + "/.config";
    }
    std::vector<std::string> files;
    if (!config.empty()) files.push_back(config + "/ostrowin/registry.reg");
    files.push_back("/etc/ostrowin/registry.reg");
    return files;
}

void Reload() {
    std::lock_guard lock(g_mutex);
    // Lookups already running hold their own reference and finish on the old data.
    g_hives.reset();
}

bool KeyExists(Root root, std::u16string_view key, View) {
    // This local reference has to live as long as the pointers FindKey returns, since they point
    // into the snapshot.
    const auto hives = Current();
    return FindKey(*hives, root, key) != nullptr;
}

std::optional<Value> ReadValue(Root root, std::u16string_view key, std::u16string_view name, View) {
    const auto hives = Current();
    const Key* k = FindKey(*hives, root, key);
    const Value* v = k ? k->Find(name) : nullptr;
    if (!v) return std::nullopt;
    return *v;
}

std::optional<std::u16string> ReadString(Root root, std::u16string_view key, std::u16string_view name,
                                         View view) {
    auto v = ReadValue(root, key, name, view);
    if (!v || (v->Type != ValueType::String && v->Type != ValueType::ExpandString)) return std::nullopt;
    return std::move(v->Text);
}

std::optional<std::uint32_t> ReadDWord(Root root, std::u16string_view key, std::u16string_view name,
                                       View view) {
    const auto v = ReadValue(root, key, name, view);
    // A dword: line leaves Data empty, while hex(4) stores its bytes there; any length but four
    // means DWord was not filled in.
    if (!v || v->Type != ValueType::DWord || (v->Data.size() != 0 && v->Data.size() != 4))
        return std::nullopt;
    return v->DWord;
}

std::vector<Value> ReadValues(Root root, std::u16string_view key, View) {
    const auto hives = Current();
    const Key* k = FindKey(*hives, root, key);
    return k ? k->Values : std::vector<Value>{};
}

} // namespace reg
