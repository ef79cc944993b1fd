// The binary interface as a host sees it: record and object bytes, slot positions, exports,
// the creation sequence and the host commands.
#include <elf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>

#include "host/ticker.h"
#include "plug_fixture.h"
#include "winsys/headless/headless.h"

namespace {

// The sections of one ELF file, read as they are asked for (test programs of a sanitizer build
// are large); no sections for a file that is not one.
class ElfFile {
public:
    explicit ElfFile(const std::string& path) : file_(path, std::ios::binary) {
        char magic[SELFMAG] = {};
        if (!file_.read(magic, SELFMAG) || std::memcmp(magic, ELFMAG, SELFMAG) != 0) return;
        header_ = Read<Elf64_Ehdr>(0);
    }
    size_t SectionCount() const { return header_.e_shnum; }
    Elf64_Shdr Section(size_t i) { return Read<Elf64_Shdr>(header_.e_shoff + i * header_.e_shentsize); }
    // Entry k of a section of fixed-size entries, and a text of the section's linked string table.
    template <class T>
    T Entry(const Elf64_Shdr& sh, size_t k) {
        return Read<T>(sh.sh_offset + k * sizeof(T));
    }
    std::string Text(const Elf64_Shdr& sh, size_t offset) {
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(Section(sh.sh_link).sh_offset + offset));
        std::string text;
        std::getline(file_, text, '\0');
        return text;
    }

private:
    template <class T>
    T Read(size_t offset) {
        T value{};
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(offset));
        file_.read(reinterpret_cast<char*>(&value), sizeof value);
        return value;
    }
    std::ifstream file_;
    Elf64_Ehdr header_{};
};

// Names of the symbols the library defines in its dynamic symbol table.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
    ElfFile elf(path);
    std::set<std::string> names;
    for (size_t i = 0; i < elf.SectionCount(); ++i) {
        const Elf64_Shdr sh = elf.Section(i);
        if (sh.sh_type != SHT_DYNSYM) continue;
        for (size_t k = 1; k < sh.sh_size / sizeof(Elf64_Sym); ++k) {
            const auto sym = elf.Entry<Elf64_Sym>(sh, k);
            if (sym.st_shndx != SHN_UNDEF) names.insert(elf.Text(sh, sym.st_name));
        }
    }
    return names;
}

// The run path entries (DT_RUNPATH and DT_RPATH) of an ELF file.
std::vector<std::string> RunPaths(const std::string& path) {
    ElfFile elf(path);
    std::vector<std::string> entries;
    for (size_t i = 0; i < elf.SectionCount(); ++i) {
        const Elf64_Shdr sh = elf.Section(i);
        if (sh.sh_type != SHT_DYNAMIC) continue;
        for (size_t k = 0; k < sh.sh_size / sizeof(Elf64_Dyn); ++k) {
            const auto dyn = elf.Entry<Elf64_Dyn>(sh, k);
            if (dyn.d_tag != DT_RUNPATH && dyn.d_tag != DT_RPATH) continue;
            const std::string list = elf.Text(sh, dyn.d_un.d_val);
            for (size_t start = 0; start <= list.size();) {
                const size_t end = std::min(list.find(':', start), list.size());
                entries.push_back(list.substr(start, end - start));
                start = end + 1;
            }
        }
    }
    return entries;
}

TEST(BuiltFiles, RunPathsAreRelativeToTheFileItself) {
    // Every library and program of the build: a copy works wherever it lies with what lies
    // beside it, and never reaches back into the build tree.
    namespace fs = std::filesystem;
    const fs::path root = fs::path(VORNEX_LIB_DIR).parent_path();
    int libraries = 0, checked = 0;
    for (const char* folder : {"lib", "bin", "lv2", "tests", "bench", "fuzz"}) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::vector<std::string> paths = RunPaths(entry.path().string());
            checked += paths.empty() ? 0 : 1;
            if (entry.path().extension() == ".so") ++libraries;
            for (const std::string& p : paths)
                EXPECT_TRUE(p.rfind("$ORIGIN", 0) == 0) << entry.path() << ": " << p;
        }
    }
    EXPECT_GE(libraries, 4);
    EXPECT_GT(checked, 10) << "the programs that link the window system carry run paths";
    EXPECT_EQ(RunPaths(std::string(VORNEX_LIB_DIR) + "/vornex_xy.so"), std::vector<std::string>{"$ORIGIN"});
}

TEST(PluginLibrary, ExportsOnlyCreatePlugInstance) {
    const auto names = DefinedDynamicSymbols(std::string(VORNEX_LIB_DIR) + "/vornex_xy.so");
    EXPECT_EQ(names, std::set<std::string>{"CreatePlugInstance"});
}

using InterfaceTest = PlugTest;

TEST_F(InterfaceTest, InformationRecordBytes) {
    const uint8_t* info = host::PluginLibrary::info_bytes(plug);
    ASSERT_NE(info, nullptr);
    const auto i32 = [&](size_t o) {
        int32_t v;
        std::memcpy(&v, info + o, 4);
        return v;
    };
    const auto text = [&](size_t o) {
        const char* p;
        std::memcpy(&p, info + o, 8);
        return std::string(p);
    };
    EXPECT_EQ(i32(0), 1);
    EXPECT_EQ(text(4), "Vornex X-Y controller");
    EXPECT_EQ(text(12), "X-Y ctrl");
    EXPECT_EQ(i32(20), 0x00400060);
    EXPECT_EQ(i32(24), 10);
    EXPECT_EQ(i32(28), 0);
    EXPECT_EQ(i32(32), 2);
    EXPECT_EQ(i32(36), 0);
    for (size_t o = 40; o < 160; ++o) ASSERT_EQ(info[o], 0) << "reserved byte " << o;
}

TEST_F(InterfaceTest, ObjectFieldsAtTheirOffsets) {
    EXPECT_EQ(plug.tag(), Tag);
    EXPECT_EQ(plug.host(), static_cast<const void*>(&host));
    EXPECT_EQ(plug.editor_handle(), 0u);
    const auto reserved_clear = [&] {
        for (size_t o = 32; o < 168; ++o)
            if (plug.field<uint8_t>(o) != 0) return false;
        return true;
    };
    EXPECT_TRUE(reserved_clear());
    // The plug-in never writes its reserved bytes, whatever the host does.
    Set(0, 1000);
    Set(3, 100);
    plug.host_command(0, 0, 1234);
    plug.host_command(2, 0, 0);
    Ticks(50);
    Load(Save());
    EXPECT_TRUE(reserved_clear());
}

TEST_F(InterfaceTest, PlaceholderSlotsAnswerZero) {
    for (int slot : {7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19}) EXPECT_EQ(plug.call_slot(slot), 0) << slot;
    plug.empty_hook();
    EXPECT_EQ(plug.host_event(1, 55), 0);
    EXPECT_EQ(plug.host_event(9, 1), 0);
    // The calls changed nothing a host can see.
    EXPECT_EQ(Get(0), 32768);
    EXPECT_EQ(Save().size(), 70u);
}

TEST_F(InterfaceTest, CreationTalksToTheHostInOrder) {
    const auto calls = host.dispatch_calls();
    std::vector<int32_t> codes;
    for (const auto& c : calls) {
        codes.push_back(c.code);
        EXPECT_EQ(c.tag, Tag);
        EXPECT_EQ(c.index, 0);
    }
    EXPECT_EQ(codes, (std::vector<int32_t>{13, 46, 71, 29, 33}));
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[4].value, 1);
    // Both tensions were computed under the host's state lock, and the lock was given back.
    EXPECT_EQ(host.lock_calls(), 2);
    EXPECT_EQ(host.lock_depth(), 0);
    EXPECT_TRUE(host.param_changes().empty());
}

TEST_F(InterfaceTest, EveryHostCallCarriesTheTag) {
    // Creation dispatches, the state lock around a tension and a value hint.
    plug.param_value(3, 64, 0x05);
    plug.param_value(7, -5, 0x01);
    Load(Save());
    EXPECT_EQ(host.hints().size(), 1u);
    EXPECT_EQ(host.lock_calls(), 2 + 2 + 2);
    EXPECT_EQ(host.tags_seen(), std::set<intptr_t>{Tag});
}

TEST_F(InterfaceTest, QueryNames) {
    const char* params[] = {"^b^aX Level", "^b^aX Min", "^b^aX Max",     "^b^aX Tension", "^b^aY Level",
                            "^b^aY Min",   "^b^aY Max", "^b^aY Tension", "^b^aSpeed",     "^b^aAcceleration"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(plug.query_name(0, i), params[i]);
    EXPECT_EQ(plug.query_name(7, 0), "X");
    EXPECT_EQ(plug.query_name(7, 1), "Y");

    const auto fn =
        reinterpret_cast<void (*)(void*, int32_t, int32_t, intptr_t, char*)>(plug.slot_address(4));
    // The name and its terminator are written, not a byte more.
    const std::tuple<int32_t, int32_t, std::string> written[] = {
        {0, 9, params[9]}, {0, 4, params[4]}, {7, 1, "Y"}};
    for (const auto& [section, index, name] : written) {
        char buffer[32];
        std::memset(buffer, 'Q', sizeof buffer);
        fn(plug.object(), section, index, 0, buffer);
        EXPECT_EQ(std::string(buffer, sizeof buffer), name + '\0' + std::string(31 - name.size(), 'Q'));
    }
    const std::pair<int32_t, int32_t> untouched[] = {{0, 10}, {0, -1}, {7, 2}, {7, -1},
                                                     {1, 0},  {6, 0},  {-7, 1}};
    for (const auto& [section, index] : untouched) {
        char buffer[32];
        std::memset(buffer, 'Q', sizeof buffer);
        fn(plug.object(), section, index, 0, buffer);
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(32, 'Q')) << section << "/" << index;
    }
}

TEST(Interface, EditorGeometryFollowsTheScreenDensity) {
    // The density is read when the first instance starts the library's display metrics.
    const struct {
        int32_t dpi;
        std::vector<int32_t> size;
        int32_t height;
    } cases[] = {
        {96, {239, 239, 239, 352}, 113},
        {120, {298, 298, 298, 440}, 141}, // 1.25: 298.75 rounds down
        {144, {358, 358, 358, 528}, 169}, // 1.5: the exact halves round down
        {192, {478, 478, 478, 704}, 226},
        {250, {478, 478, 478, 704}, 226}, // capped at 202 on a 1080 high desktop, then 2.0
    };
    ASSERT_TRUE(PlugLibrary().is_open()) << PlugLibrary().error();
    for (const auto& c : cases) {
        winsys::headless::ScreenConfig screen;
        winsys::Monitor monitor;
        monitor.bounds = {0, 0, 1920, 1080};
        monitor.work_area = monitor.bounds;
        monitor.dpi_x = monitor.dpi_y = c.dpi;
        monitor.primary = true;
        screen.monitors = {monitor};
        ASSERT_TRUE(winsys::headless::configure_screen(screen));
        host::HostObject host;
        host::PluginInstance plug = PlugLibrary().create(host, 3);
        ASSERT_TRUE(plug);
        int32_t size[4] = {-1, -1, -1, -1};
        int32_t record[3] = {-7, -7, -7};
        EXPECT_EQ(plug.host_command(5, reinterpret_cast<intptr_t>(size), reinterpret_cast<intptr_t>(record)),
                  0);
        EXPECT_EQ(std::vector<int32_t>(size, size + 4), c.size) << c.dpi;
        EXPECT_EQ(record[0], -7);
        EXPECT_EQ(record[1], c.height) << c.dpi;
        EXPECT_EQ(record[2], -7);
    }
    winsys::headless::configure_screen({});
}

TEST_F(InterfaceTest, UnknownCommandsChangeNothing) {
    Set(0, 12345);
    Ticks(10);
    const auto state = Save();
    const auto x = host.output(0), y = host.output(1);
    for (int32_t code : {-1, 3, 4, 6, 12, 13, 15, 22, 24, 34, 36, 1000})
        EXPECT_EQ(plug.host_command(code, 77, 88), 0) << code;
    EXPECT_EQ(Save(), state);
    EXPECT_EQ(host.output(0), x);
    EXPECT_EQ(host.output(1), y);
}

// With no inertia, the first tick from the resting point moves it by the maximum step, which is
// set by the speed and the ticks per quarter note.
int32_t FirstStepOutput(const host::PluginInstance& plug, host::HostObject& host) {
    plug.param_value(9, 1024, 1);
    plug.param_value(8, 2000, 1);
    plug.param_value(0, 65536, 1);
    plug.param_value(4, 0, 1);
    plug.host_command(2, 0, 0); // at the target (1, 0) ...
    plug.param_value(0, 0, 1);  // ... which now jumps back to (0, 0)
    plug.tick_step();
    return static_cast<int32_t>(65536 - host.output(0));
}

TEST_F(InterfaceTest, TimingCommandScalesTheStep) {
    const int32_t at96 = FirstStepOutput(plug, host);
    host::send_tempo(plug, {120.0, 192});
    const int32_t at192 = FirstStepOutput(plug, host);
    EXPECT_GT(at96, 1000);
    EXPECT_NEAR(at192 * 2, at96, 2);

    // A missing record or a tick count of zero or less keeps the last good timing.
    plug.host_command(14, 0, 0);
    host::send_tempo(plug, {120.0, 0});
    host::send_tempo(plug, {120.0, -96});
    EXPECT_EQ(FirstStepOutput(plug, host), at192);
}

TEST_F(InterfaceTest, ResetMotionJumpsAndResendsOutputs) {
    Set(0, 16384);
    Set(4, 49152);
    EXPECT_EQ(plug.host_command(2, 0, 0), 0);
    plug.tick_step();
    EXPECT_EQ(host.output(0), 16384);
    EXPECT_EQ(host.output(1), 49152);
    EXPECT_EQ(host.output_tag(), Tag);

    // A point at rest sends nothing more, until command 2 forgets what was sent.
    const auto sent = host.output_count(0) + host.output_count(1);
    Ticks(20);
    EXPECT_EQ(host.output_count(0) + host.output_count(1), sent);
    plug.host_command(2, 0, 0);
    plug.tick_step();
    EXPECT_EQ(host.output_count(0) + host.output_count(1), sent + 2);
    EXPECT_EQ(host.output(0), 16384);
    EXPECT_EQ(host.output(1), 49152);
}

TEST(PluginLibrary, InstancesLiveSideBySide) {
    ASSERT_TRUE(PlugLibrary().is_open());
    host::HostObject host_a, host_b;
    auto a = PlugLibrary().create(host_a, 1);
    auto b = PlugLibrary().create(host_b, 2);
    a.param_value(0, 0, 1);
    b.param_value(0, 65536, 1);
    a.host_command(2, 0, 0);
    b.host_command(2, 0, 0);
    a.tick_step();
    b.tick_step();
    EXPECT_EQ(host_a.output(0), 0);
    EXPECT_EQ(host_b.output(0), 65536);
    EXPECT_EQ(host_a.output_tag(), 1);
    EXPECT_EQ(host_b.output_tag(), 2);
    a.destroy();
    b.tick_step();
    EXPECT_EQ(b.param_value(0, 0, 2), 65536);
}

} // namespace
