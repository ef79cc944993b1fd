// `cmake --install` lays the whole tree a host needs: the installed plug-in loads, takes a
// parameter, ticks and saves with the build and source trees out of reach. The run goes in a
// mount namespace of its own where both trees are covered by empty folders, so that nothing of
// the installed tree can lean on them; that needs root (as the test command runs), and the test
// is skipped without it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vornex-install-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        work = pattern;
        prefix = work / "prefix";
        fs::create_directories(work / "registry");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(work, ignored);
    }

    // Runs the installed xyhost with the build and source trees covered; its exit code, or -1
    // when the namespace could not be made.
    int RunInstalledHost(const std::vector<std::string>& args) {
        const pid_t pid = fork();
        if (pid == 0) ChildRun(args);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status)) return -2;
        return WEXITSTATUS(status) == 77 ? -1 : WEXITSTATUS(status);
    }

    [[noreturn]] void ChildRun(const std::vector<std::string>& args) {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(77);
        for (const fs::path& tree : {build, source})
            if (mount("tmpfs", tree.c_str(), "tmpfs", 0, nullptr) != 0) _exit(70);
        if (access((build / "lib" / "vornex_xy.so").c_str(), F_OK) == 0) _exit(71);
        // The engine companion, which a headless run does not draw with, loads from the tree too.
        void* engine = dlopen((prefix / "lib" / "vexaline_x64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!engine || !dlsym(engine, "AggCreateInstance")) _exit(72);
        const int out = open((work / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((work / "loader.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(73);
        for (const char* name :
             {"DISPLAY", "VORNEX_LIB_DIR", "VORNEX_SHARE_DIR", "VORNEX_GALLERY_DIR", "LD_LIBRARY_PATH"})
            unsetenv(name);
        setenv("OSTROWIN_REGISTRY_DIR", (work / "registry").c_str(), 1);
        setenv("LD_DEBUG", "files", 1); // the loader says where each library came from
        const std::string host = (prefix / "bin" / "xyhost").string();
        std::vector<char*> argv{const_cast<char*>(host.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(host.c_str(), argv.data());
        _exit(74);
    }

    const fs::path build = fs::path(VORNEX_LIB_DIR).parent_path();
    const fs::path source = VORNEX_SOURCE_DIR;
    fs::path work, prefix;
};

TEST_F(InstalledTree, TheInstalledPluginRunsWithoutTheBuildTree) {
    const std::string install = std::string("\"") + VORNEX_CMAKE_COMMAND + "\" --install \"" +
                                build.string() + "\" --prefix \"" + prefix.string() + "\" >\"" +
                                (work / "install.txt").string() + "\" 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadFile(work / "install.txt");
    for (const char* file : {"bin/xyhost", "lib/vornex_xy.so", "lib/libwinsys.so", "lib/Glyphorra_x64.so",
                             "lib/vexaline_x64.so", "share/Artwork/Fonts/OWGlyphsEx.owfont",
                             "share/Artwork/Fonts/OWCursors.owfont", "lib/lv2/vornex-xy.lv2/vornex-xy.so",
                             "lib/lv2/vornex-xy.lv2/manifest.ttl", "lib/lv2/vornex-xy.lv2/vornex-xy.ttl"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

    const fs::path state = work / "state.bin";
    const int code = RunInstalledHost({"set", "0", "16384", "tick", "10", "save", state.string()});
    if (code == -1) GTEST_SKIP() << "a mount namespace needs root";
    const std::string out = ReadFile(work / "out.txt");
    ASSERT_EQ(code, 0) << out << ReadFile(work / "loader.txt");
    EXPECT_NE(out.find("X Level = 16384"), std::string::npos) << out;
    EXPECT_NE(out.find("saved 70 bytes"), std::string::npos) << out;
    EXPECT_EQ(fs::file_size(state), 70u);

    // The plug-in, the window system and the font cache all came from the installed tree.
    const std::string loader = ReadFile(work / "loader.txt");
    for (const char* library : {"vornex_xy.so", "libwinsys.so", "Glyphorra_x64.so"}) {
        const std::string from = "calling init: " + (prefix / "bin" / ".." / "lib" / library).string();
        EXPECT_NE(loader.find(from), std::string::npos) << library;
    }
}

} // namespace
