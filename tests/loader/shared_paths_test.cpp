/*
 * Checks the path from a library's name to a loaded library, one stage at a time. The first tests
 * turn names into file names, the next read the folders out of a temporary registry, and the
 * ResolveTest cases look for the file in real temporary folders. The last ones load companions
 * with dlopen and call into them. Registry text must be in place before the folders are read, and
 * ReadSharedFolders reads afresh where SharedFolders hands out one kept result.
 */
#include "loader/shared_paths.h"

#include "tests/support/temp_registry.h"
#include "util/utf.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::u16string U(const std::string& s) {
    return utf8_to_utf16(s);
}

// The closing slash matters: folder values carry one, so a file name can be appended directly.
std::u16string ExeFolder() {
    return U(fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
}

// Gives only the section header of registry text; the value lines a caller appends belong to this
// key until the next header.
std::string PathsKey(const char* root) {
    return std::string("[") + root + "\\Software\\Ostrowin\\Shared\\Paths]\n";
}

TEST(SharedLibraryFileName, NameRules) {
    struct Case {
        std::u16string_view name;
        bool want64;
        std::u16string_view file;
    };
    // With want64 the folder and extension go and _x64.so is added, unless the stem already ends
    // in _x64 in either case, so no suffix is doubled. Without it the folder stays, with
    // backslashes turned to slashes, and the dot in sub.d is not taken for an extension.
    const Case cases[] = {
        {u"Glyphorra.dll", true, u"Glyphorra_x64.so"},
        {u"vexaline", true, u"vexaline_x64.so"},
        {u"Glyphorra_x64.dll", true, u"Glyphorra_x64.so"},
        {u"Glyphorra_X64.SO", true, u"Glyphorra_X64.SO"},
        {u"Glyphorra_x64.so", true, u"Glyphorra_x64.so"},
        {u"GLYPHORRA.DLL", true, u"GLYPHORRA_x64.so"},
        {u"tools.plugin", true, u"tools_x64.so"},
        {u"C:\\Libs\\Glyphorra.dll", true, u"Glyphorra_x64.so"},
        {u"/opt/libs/Glyphorra.dll", true, u"Glyphorra_x64.so"},
        {u"Glyphorra.dll", false, u"Glyphorra.so"},
        {u"vexaline", false, u"vexaline.so"},
        {u"sub/vexaline.so", false, u"sub/vexaline.so"},
        {u"sub.d\\vexaline", false, u"sub.d/vexaline.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf16_to_utf8(c.name));
        EXPECT_EQ(SharedLibraryFileName(c.name, c.want64), c.file);
    }
}

TEST(SharedFolders, NoRegistryValuesLeaveOnlyTheHostFolder) {
    TempRegistry registry;
    const TSharedFolders f = ReadSharedFolders();
    EXPECT_EQ(f.Host, ExeFolder());
    EXPECT_EQ(f.Engine, u"");
    EXPECT_EQ(f.SharedLibs, u"");
}

TEST(SharedFolders, EngineFolderIsTheFolderOfTheEnginePath) {
    struct Case {
        const char* value;
        std::u16string_view engine;
    };
    // Whatever follows the last separator is cut as a file name, so /opt/zentrack gives /opt/
    // while /opt/zentrack/ stays whole. A bare file name has no folder and gives an empty one. The
    // backslashes are escaped twice, once for C++ and once for the registry text.
    const Case cases[] = {
        {"/opt/zentrack/ZTEngine_x64.so", u"/opt/zentrack/"},
        {"/opt/zentrack/", u"/opt/zentrack/"},
        {"/opt/zentrack", u"/opt/"},
        {"C:\\\\Zentrack\\\\Zentrack.exe", u"C:/Zentrack/"},
        {"ZTEngine.exe", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TempRegistry registry(PathsKey("HKEY_CURRENT_USER") + "\"Zentrack engine\"=\"" + c.value + "\"\n");
        const TSharedFolders f = ReadSharedFolders();
        EXPECT_EQ(f.Engine, c.engine);
        // No "Shared DLLs" value is set here, so the shared folder falls back to the engine's,
        // even when that is empty.
        EXPECT_EQ(f.SharedLibs, c.engine);
    }
}

TEST(SharedFolders, CurrentUserComesBeforeLocalMachine) {
    TempRegistry registry(PathsKey("HKEY_CURRENT_USER") + "\"Shared DLLs\"=\"/user/libs\"\n" +
                              "\"Zentrack engine\"=\"\"\n" + PathsKey("HKEY_LOCAL_MACHINE") +
                              "\"Shared DLLs\"=\"/machine/libs\"\n" +
                              "\"Zentrack engine\"=\"/machine/engine/zt\"\n",
                          PathsKey("HKEY_CURRENT_USER") + "\"Shared DLLs\"=\"/not/read\"\n");
    const TSharedFolders f = ReadSharedFolders();
    // This value names a folder, so it is kept whole and gains a slash; the engine value names a
    // file and loses its last part.
    EXPECT_EQ(f.SharedLibs, u"/user/libs/");
    EXPECT_EQ(f.Engine, u"/machine/engine/") << "an empty user value falls through to the machine";
}

class ResolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a writable string, and root_ is
        // taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "vx-paths-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        for (const char* d : {"shared", "engine", "host"}) fs::create_directory(root_ / d);
        // Filled by position: host, engine, shared. The search runs the other way, shared first
        // and host last.
        folders_ = {Folder("host"), Folder("engine"), Folder("shared")};
    }
    void TearDown() override { fs::remove_all(root_); }

    std::u16string Folder(const char* name) const { return U((root_ / name).string() + "/"); }
    // The temporary stream closes at the end of the statement, so the file exists on return. Its
    // content is no library; it serves lookups only.
    void Touch(const char* folder, const char* file) const { std::ofstream(root_ / folder / file) << "x"; }

    fs::path root_;
    TSharedFolders folders_;
};

TEST_F(ResolveTest, FirstExistingFileInFolderOrderWins) {
    // With no file anywhere the bare name comes back. Files are then added from the last folder
    // searched to the first and none is removed, so each new one must win over those before it.
    EXPECT_EQ(ResolveSharedLibrary(u"Glyphorra.dll", true, folders_), u"Glyphorra_x64.so");
    Touch("host", "Glyphorra_x64.so");
    EXPECT_EQ(ResolveSharedLibrary(u"Glyphorra.dll", true, folders_), Folder("host") + u"Glyphorra_x64.so");
    Touch("engine", "Glyphorra_x64.so");
    EXPECT_EQ(ResolveSharedLibrary(u"Glyphorra.dll", true, folders_), Folder("engine") + u"Glyphorra_x64.so");
    Touch("shared", "Glyphorra_x64.so");
    EXPECT_EQ(ResolveSharedLibrary(u"Glyphorra.dll", true, folders_), Folder("shared") + u"Glyphorra_x64.so");
}

TEST_F(ResolveTest, FoldersThatAreNotFilesAndEmptyFoldersAreSkipped) {
    // A directory bearing the library's name sits in the folder searched first and must not end
    // the search.
    fs::create_directory(root_ / "shared" / "vexaline_x64.so");
    Touch("host", "vexaline_x64.so");
    EXPECT_EQ(ResolveSharedLibrary(u"vexaline", true, folders_), Folder("host") + u"vexaline_x64.so");

    // A file in the working directory is never taken for an empty folder's.
    const fs::path cwd = fs::current_path();
    fs::current_path(root_ / "engine");
    Touch("engine", "Lonely_x64.so");
    const std::u16string resolved = ResolveSharedLibrary(u"Lonely.dll", true, TSharedFolders{});
    // The working directory belongs to the whole process, so it is restored before the check and
    // before TearDown deletes the folder.
    fs::current_path(cwd);
    EXPECT_EQ(resolved, u"Lonely_x64.so");
}

TEST_F(ResolveTest, LoadsByResolvedPath) {
    // A real shared object under a new name in the host folder proves the resolved path is loaded.
    const fs::path probe = fs::path(PROBE_DIR) / "Probecomp_x64.so";
    fs::copy_file(probe, root_ / "host" / "Copied_x64.so");
    const std::u16string path = ResolveSharedLibrary(u"Copied.dll", true, folders_);
    void* handle = dlopen(utf16_to_utf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto answer = reinterpret_cast<int (*)()>(dlsym(handle, "probe_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    dlclose(handle);
}

TEST(LoadSharedLibrary, BareNameIsFoundBesideTheCallingLibrary) {
    // paths_probe.so links the loader and carries the run path $ORIGIN; the companion lies beside
    // it, not beside this executable, and the test registry is empty.
    TempRegistry registry;
    void* probe = dlopen(PROBE_DIR "/paths_probe.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(probe, nullptr) << dlerror();
    // Calling through this pointer makes the loader code linked into paths_probe.so issue the
    // load, so that library's run path applies.
    auto load = reinterpret_cast<void* (*)(const char16_t*, bool)>(dlsym(probe, "probe_load"));
    ASSERT_NE(load, nullptr);

    void* companion = load(u"Probecomp.dll", true);
    ASSERT_NE(companion, nullptr);
    auto answer = reinterpret_cast<int (*)()>(dlsym(companion, "probe_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    dlclose(companion);

    EXPECT_EQ(load(u"NoSuchCompanion.dll", true), nullptr);
    // Closed last, because load points into this library's code.
    dlclose(probe);
}

TEST(LoadSharedLibrary, FoldersAreComputedOnce) {
    // Taken before the registry changes, so the folders are already computed when the new value
    // appears.
    const TSharedFolders& first = SharedFolders();
    TempRegistry registry(PathsKey("HKCU") + "\"Shared DLLs\"=\"/changed/later\"\n");
    EXPECT_EQ(&SharedFolders(), &first);
    EXPECT_NE(SharedFolders().SharedLibs, u"/changed/later/");
    EXPECT_EQ(SharedFolders().Host, ExeFolder());
}

} // namespace
