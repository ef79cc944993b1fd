/*
 * Exercises the registry emulation at two levels. The RegFile tests hand text to reg::ParseRegFile
 * and inspect the returned Hives directly, which pins down the syntax and the effect of later
 * lines on earlier ones. The Registry tests place a user and a machine text behind a TempRegistry
 * and go through KeyExists, ReadString, ReadDWord and ReadValues, so they also cover merging, type
 * checks and reloading. Those functions take no registry object, so a TempRegistry has to stay in
 * scope for as long as its contents are read. The lookup of the source files depends on
 * environment variables, which ScopedEnv changes and puts back.
 */
#include "util/registry.h"

#include "tests/support/temp_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Relative to the hive root: the section headers in the test texts name the same key with HKCU or
// HKEY_CURRENT_USER in front.
constexpr std::u16string_view kKey = u"Software\\T";

// Null means either that the key is missing or that it lacks the value; a test that must tell the
// two apart looks up the key itself. The result comes out of hives, so hives has to outlive its
// use.
const reg::Value* FindUserValue(const reg::Hives& hives, std::u16string_view key, std::u16string_view name) {
    const reg::Key* k = hives.CurrentUser.Find(key);
    return k ? k->Find(name) : nullptr;
}

// The fields after present matter only when present is true; for a rejected line the loop stops at
// the null check.
struct ValueCase {
    const char* line;
    bool present;
    reg::ValueType type;
    std::u16string text;
    // Stays 0 except for the dword: and hex(4) forms.
    std::uint32_t dword;
    // The raw bytes, expected only from the hex forms; dword:0000002a sets the number but leaves
    // this empty.
    std::vector<std::uint8_t> data;
};

TEST(RegFile, ValueForms) {
    using T = reg::ValueType;
    const ValueCase cases[] = {
        {R"("A"="plain")", true, T::String, u"plain", 0, {}},
        {R"("A"="C:\\dir\\x")", true, T::String, u"C:\\dir\\x", 0, {}},
        {R"("A"="say \"hi\"")", true, T::String, u"say \"hi\"", 0, {}},
        {R"("A"="keeps \n")", true, T::String, u"keeps \\n", 0, {}},
        {R"("A"="")", true, T::String, u"", 0, {}},
        {"\"A\"=\"gr\xC3\xBC\xC3\x9F\"", true, T::String, u"gr\u00FC\u00DF", 0, {}},
        {R"("A" = "spaced")", true, T::String, u"spaced", 0, {}},
        {R"("A"=dword:0000002a)", true, T::DWord, u"", 42, {}},
        {R"("A"=DWORD:FFFFFFFF)", true, T::DWord, u"", 0xFFFFFFFF, {}},
        {R"("A"=dword:7)", true, T::DWord, u"", 7, {}},
        {R"("A"=hex:01,02,ff)", true, T::Binary, u"", 0, {1, 2, 255}},
        {R"("A"=hex:)", true, T::Binary, u"", 0, {}},
        {R"("A"=hex(2):41,00,42,00,00,00)", true, T::ExpandString, u"AB", 0, {0x41, 0, 0x42, 0, 0, 0}},
        {R"("A"=hex(4):2a,00,00,00)", true, T::DWord, u"", 42, {0x2a, 0, 0, 0}},
        {R"("A"=dword:123456789)", false, {}, {}, 0, {}},
        {R"("A"=dword:)", false, {}, {}, 0, {}},
        {R"("A"=dword:12g4)", false, {}, {}, 0, {}},
        {R"("A"="unterminated)", false, {}, {}, 0, {}},
        {R"("A"="x" trailing)", false, {}, {}, 0, {}},
        {R"("A"=-)", false, {}, {}, 0, {}},
        {R"("A"=hex:zz)", false, {}, {}, 0, {}},
        {R"("A"=hex:123)", false, {}, {}, 0, {}},
        {R"("A"=hex(:01)", false, {}, {}, 0, {}},
        {R"("A" "x")", false, {}, {}, 0, {}},
        {R"("A"=word:1)", false, {}, {}, 0, {}},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.line);
        // No newline follows the value line, so each case also shows that the last line of a file
        // needs none.
        const reg::Hives hives =
            reg::ParseRegFile(std::string("[HKEY_CURRENT_USER\\Software\\T]\n") + c.line);
        const reg::Value* v = FindUserValue(hives, kKey, u"A");
        // ASSERT leaves the whole test, not just this round, so the cases after a mismatch here
        // are not run; the trace names the line that failed.
        ASSERT_EQ(v != nullptr, c.present);
        if (!v) continue;
        // All four fields are compared whatever the type, so a form must leave the fields it does
        // not use at zero or empty.
        EXPECT_EQ(v->Type, c.type);
        EXPECT_EQ(v->Text, c.text);
        EXPECT_EQ(v->DWord, c.dword);
        EXPECT_EQ(v->Data, c.data);
    }
}

TEST(RegFile, SectionsRootsAndLayout) {
    // Several lines here must vanish: Orphan has no section yet, HKEY_CLASSES_ROOT is not one of
    // the two hives, and G follows a header that deletes a key instead of opening one. The short
    // and long root names mix on purpose of coverage: HKCU at the end reopens the key that
    // HKEY_CURRENT_USER began.
    const reg::Hives hives = reg::ParseRegFile("Windows Registry Editor Version 5.00\r\n"
                                               "\"Orphan\"=\"before any section\"\r\n"
                                               "; a comment\r\n"
                                               "[HKEY_CURRENT_USER\\Software\\A]\r\n"
                                               "@=\"default\"\r\n"
                                               "  \"Indented\"=dword:00000001\r\n"
                                               "[HKLM\\Software\\A]\r\n"
                                               "\"M\"=\"machine\"\r\n"
                                               "[HKEY_CLASSES_ROOT\\Software\\A]\r\n"
                                               "\"Other\"=\"root\"\r\n"
                                               "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n"
                                               "\"G\"=\"deleted key\"\r\n"
                                               "[HKCU\\Software\\A]\r\n"
                                               "\"Again\"=\"reopened\"\r\n");
    // Lookup ignores case, while Path below keeps the spelling of the section header.
    const reg::Key* user = hives.CurrentUser.Find(u"software\\a");
    ASSERT_NE(user, nullptr);
    // The default value, Indented and Again, in file order: a reopened section appends to the
    // existing key. A larger count would mean that Orphan, Other or G had leaked in.
    ASSERT_EQ(user->Values.size(), 3u);
    EXPECT_EQ(user->Values[0].Name, u"");
    EXPECT_EQ(user->Values[0].Text, u"default");
    EXPECT_EQ(user->Values[1].Name, u"Indented");
    EXPECT_EQ(user->Values[2].Text, u"reopened");
    EXPECT_EQ(user->Path, u"Software\\A");
    // Only Software\A counts. Neither its parent Software nor the deleted key Gone gets an entry.
    EXPECT_EQ(hives.CurrentUser.Keys.size(), 1u);

    const reg::Key* machine = hives.LocalMachine.Find(u"Software\\A");
    ASSERT_NE(machine, nullptr);
    // The HKEY_CLASSES_ROOT section comes straight after this one, so a second value here would
    // mean that an unknown root leaves the previous section open.
    ASSERT_EQ(machine->Values.size(), 1u);
    EXPECT_EQ(machine->Values[0].Text, u"machine");
}

TEST(RegFile, NamesFoldCaseAndPathsIgnoreStraySeparators) {
    const reg::Hives hives = reg::ParseRegFile("[HKEY_CURRENT_USER\\Software\\Mixed\\Case\\]\n"
                                               "\"Value\"=\"first\"\n"
                                               "\"VALUE\"=\"second wins\"\n");
    // The second spelling has a leading, a doubled and a trailing separator; the header itself has
    // a trailing one too. All of them must lead to the same key.
    for (std::u16string_view key : {u"software\\mixed\\case", u"\\SOFTWARE\\\\Mixed\\Case\\"}) {
        const reg::Value* v = FindUserValue(hives, key, u"vAlUe");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Text, u"second wins");
    }
    // Value and VALUE are one name, so the second line replaced the first instead of adding an
    // entry.
    EXPECT_EQ(hives.CurrentUser.Find(u"Software\\Mixed\\Case")->Values.size(), 1u);
    // A key exists only if a header names it; Mixed is merely part of a longer path.
    EXPECT_EQ(hives.CurrentUser.Find(u"Software\\Mixed"), nullptr);
}

// A file reads as an import applies it: later lines replace and delete what earlier ones set.
TEST(RegFile, ImportSemantics) {
    // The starting state for every case, with the tail appended. Software\Tx begins with the same
    // characters as Software\T, so a deletion that compared bare prefixes, without regard to the
    // separator, would take it along.
    const std::string head = "[HKCU\\Software\\T]\n\"A\"=\"one\"\n\"B\"=\"kept\"\n@=\"default\"\n"
                             "[HKCU\\Software\\T\\Sub]\n\"S\"=\"below\"\n"
                             "[HKCU\\Software\\Tx]\n\"X\"=\"sibling\"\n";
    // Each tail is traced against head. With "A"=-x the line is dropped whole, so A keeps "one"
    // from head. After [-HKCU\Software\T] no section is open, so "A"="nowhere" has no key to go
    // to. Deleting T and naming it again yields a T that holds only the new A, and Sub does not
    // return. A header with a root but no path deletes nothing.
    const struct {
        const char* tail;
        const char* a; // the text of A, or null when it is gone
        bool key;      // Software\T is still there
        bool sub;      // Software\T\Sub is still there
        const char* why;
    } cases[] = {
        {"", "one", true, true, "nothing after"},
        {"[HKCU\\Software\\T]\n\"A\"=\"two\"\n", "two", true, true, "a later section sets it again"},
        {"[HKCU\\Software\\T]\n\"a\"=dword:00000002\n\"A\"=\"three\"\n", "three", true, true,
         "the last of several"},
        {"[HKCU\\Software\\T]\n\"A\"=-\n", nullptr, true, true, "=- deletes it"},
        {"[HKCU\\Software\\T]\n\"A\" = -\n\"A\"=\"back\"\n", "back", true, true, "deleted, then set"},
        {"[HKCU\\Software\\T]\n\"A\"=-x\n", "one", true, true, "not a deletion: the line is lost"},
        {"[-HKCU\\Software\\T]\n\"A\"=\"nowhere\"\n", nullptr, false, false, "[-KEY] takes the keys below"},
        {"[-HKCU\\Software\\T\\Sub]\n", "one", true, false, "only the key below"},
        {"[-HKCU\\Software\\T]\n[HKCU\\Software\\T]\n\"A\"=\"new\"\n", "new", true, false,
         "deleted, made again"},
        {"[-HKLM\\Software\\T]\n", "one", true, true, "the other hive"},
        {"[-HKCU]\n", "one", true, true, "a root is no key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const reg::Hives hives = reg::ParseRegFile(head + c.tail);
        const reg::Key* key = hives.CurrentUser.Find(kKey);
        EXPECT_EQ(key != nullptr, c.key);
        EXPECT_EQ(hives.CurrentUser.Find(u"Software\\T\\Sub") != nullptr, c.sub);
        ASSERT_NE(hives.CurrentUser.Find(u"Software\\Tx"), nullptr) << "a sibling whose name starts alike";
        const reg::Value* a = FindUserValue(hives, kKey, u"A");
        // Copying char16_t to char unit by unit is enough because the expected texts are ASCII.
        // The "(gone)" marker lets one comparison cover a missing value and a wrong text.
        EXPECT_EQ(a ? std::string(a->Text.begin(), a->Text.end()) : std::string("(gone)"),
                  c.a ? std::string(c.a) : std::string("(gone)"));
        // Sub survives only in cases where T itself was not deleted, so B and the default value
        // must have survived as well. A T that was made again lacks them, and c.sub is false
        // there.
        if (key && c.sub) {
            EXPECT_NE(key->Find(u"B"), nullptr);
            EXPECT_NE(key->Find(u""), nullptr);
        }
    }
    // A replaced value keeps its place; the default value goes with @=-.
    const reg::Hives hives = reg::ParseRegFile(head + "[HKCU\\Software\\T]\n\"A\"=\"last\"\n@=-\n");
    const reg::Key* key = hives.CurrentUser.Find(kKey);
    ASSERT_NE(key, nullptr);
    // head sets A, B and the default in that order. Had the new A been appended, B would now come
    // first.
    ASSERT_EQ(key->Values.size(), 2u);
    EXPECT_EQ(key->Values[0].Text, u"last");
    EXPECT_EQ(key->Values[1].Name, u"B");
}

TEST(RegFile, HexContinuationLines) {
    // A trailing backslash joins the next line before the bytes are judged. A becomes 01,02,03,04
    // with the indentation ignored. B is spoiled by zz, yet it still consumes the line of C, so
    // both are lost and reading resumes at D.
    const reg::Hives hives = reg::ParseRegFile("[HKCU\\Software\\T]\n"
                                               "\"A\"=hex:01,02,\\\n"
                                               "  03,04\n"
                                               "\"B\"=hex:01,zz,\\\n"
                                               "  \"C\"=\"swallowed by the continuation\"\n"
                                               "\"D\"=\"after\"\n");
    const reg::Value* a = FindUserValue(hives, kKey, u"A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Data, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(FindUserValue(hives, kKey, u"B"), nullptr);
    EXPECT_EQ(FindUserValue(hives, kKey, u"C"), nullptr);
    ASSERT_NE(FindUserValue(hives, kKey, u"D"), nullptr);
}

TEST(RegFile, Encodings) {
    // If the three mark bytes stayed in front of the bracket, the first header would not be
    // recognised and A would be an orphan.
    const std::string utf8_bom = "\xEF\xBB\xBF[HKCU\\Software\\T]\n\"A\"=\"x\"\n";
    // The temporary Hives lives until the end of this full expression, so the pointer may be
    // compared here but not kept.
    EXPECT_NE(FindUserValue(reg::ParseRegFile(utf8_bom), kKey, u"A"), nullptr);

    const std::u16string text = u"[HKCU\\Software\\T]\r\n\"A\"=\"\u20AC\"\r\n";
    // Written byte by byte, low byte first as the FF FE mark announces: U+20AC becomes AC 20.
    // ASCII characters get a zero high byte, so the text must travel as a std::string with its
    // length and not as a C string.
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : text) {
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    const reg::Hives hives = reg::ParseRegFile(utf16);
    const reg::Value* v = FindUserValue(hives, kKey, u"A");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Text, u"\u20AC");
}

TEST(Registry, EmptyFolderMeansNoKeysAndNoValues) {
    TempRegistry registry;
    // Absence is an ordinary answer: a missing key reads as false, no value or an empty list, not
    // as an error.
    EXPECT_FALSE(reg::KeyExists(reg::Root::CurrentUser, u"Software"));
    EXPECT_FALSE(
        reg::ReadString(reg::Root::LocalMachine, u"Software\\Ostrowin\\Shared\\Paths", u"Shared DLLs"));
    EXPECT_TRUE(reg::ReadValues(reg::Root::CurrentUser, u"Software").empty());
}

TEST(Registry, UserFileIsReadBeforeMachineFile) {
    // The first text is the user file, the second the machine file. A section's header decides its
    // hive, not the file it stands in, so both files fill both hives.
    TempRegistry registry("[HKEY_CURRENT_USER\\Software\\T]\n"
                          "\"Both\"=\"user\"\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\T]\n"
                          "\"Both\"=\"machine section of the user file\"\n",
                          "[HKEY_CURRENT_USER\\Software\\T]\n"
                          "\"Both\"=\"machine file\"\n"
                          "\"MachineOnly\"=dword:00000005\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\T]\n"
                          "\"Both\"=\"machine\"\n");
    EXPECT_EQ(reg::ReadString(reg::Root::CurrentUser, kKey, u"both"), u"user");
    // The user file lacks this value, so the machine file's entry shows through; merging works per
    // value and not per key.
    EXPECT_EQ(reg::ReadDWord(reg::Root::CurrentUser, kKey, u"MachineOnly"), 5u);
    EXPECT_EQ(reg::ReadString(reg::Root::LocalMachine, kKey, u"Both"), u"machine section of the user file");

    const auto values = reg::ReadValues(reg::Root::CurrentUser, kKey);
    // ReadValues returns the merged key: Both appears once although two files set it for this
    // hive.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].Name, u"Both");
    EXPECT_EQ(values[1].Name, u"MachineOnly");
}

TEST(Registry, TheFirstFileHasTheLastWord) {
    // The machine file is imported first, the user file over it: the user file's values and
    // deletions win, and a deletion in the machine file reaches nothing of the user file.
    TempRegistry registry("[HKCU\\Software\\T]\n"
                          "\"Gone\"=-\n"
                          "[-HKCU\\Software\\T\\Old]\n"
                          "[HKLM\\Software\\T]\n"
                          "\"Both\"=\"user file\"\n",
                          "[HKCU\\Software\\T]\n"
                          "\"Gone\"=\"machine file\"\n"
                          "\"Kept\"=\"machine file\"\n"
                          "[HKCU\\Software\\T\\Old]\n"
                          "\"V\"=dword:00000001\n"
                          "[HKLM\\Software\\T]\n"
                          "\"Both\"=\"machine file\"\n"
                          "\"Both\"=-\n"
                          "\"Both\"=\"machine file again\"\n");
    // The deletion in the user file removes a value that only the machine file sets.
    EXPECT_FALSE(reg::ReadString(reg::Root::CurrentUser, kKey, u"Gone"));
    EXPECT_EQ(reg::ReadString(reg::Root::CurrentUser, kKey, u"Kept"), u"machine file");
    // The same for a whole key: the machine file creates Old and the user file's header takes it
    // away.
    EXPECT_FALSE(reg::KeyExists(reg::Root::CurrentUser, u"Software\\T\\Old"));
    // Within the machine file Both is set, deleted and set again, all before the user file's value
    // replaces it.
    EXPECT_EQ(reg::ReadString(reg::Root::LocalMachine, kKey, u"Both"), u"user file");
}

TEST(Registry, TypedReadsAndViews) {
    // E holds the bytes 25,00 and a terminator, which is the text "%". W claims to be a DWORD but
    // has two bytes instead of four.
    TempRegistry registry("[HKCU\\Software\\T]\n\"S\"=\"text\"\n\"D\"=dword:00000010\n"
                          "\"E\"=hex(2):25,00,00,00\n\"B\"=hex:01\n\"W\"=hex(4):01,02\n");
    using reg::Root;
    EXPECT_EQ(reg::ReadString(Root::CurrentUser, kKey, u"S"), u"text");
    // An expandable string counts as a string, and its percent sign comes back as stored.
    EXPECT_EQ(reg::ReadString(Root::CurrentUser, kKey, u"E"), u"%");
    // Reads do not convert between types: a number is not printed as text here, nor are binary
    // bytes decoded, nor is text parsed as a number below.
    EXPECT_FALSE(reg::ReadString(Root::CurrentUser, kKey, u"D"));
    EXPECT_FALSE(reg::ReadString(Root::CurrentUser, kKey, u"B"));
    EXPECT_EQ(reg::ReadDWord(Root::CurrentUser, kKey, u"D"), 16u);
    EXPECT_FALSE(reg::ReadDWord(Root::CurrentUser, kKey, u"S"));
    // The declared type is not enough; a DWORD with too few bytes reads as no value.
    EXPECT_FALSE(reg::ReadDWord(Root::CurrentUser, kKey, u"W"));
    // The 32-bit view finds the same key as the default view.
    EXPECT_EQ(reg::ReadString(Root::CurrentUser, kKey, u"S", reg::View::Bits32), u"text");
    // The hives stay separate: a value of the user hive does not show through in the machine hive.
    EXPECT_FALSE(reg::ReadString(Root::LocalMachine, kKey, u"S"));
}

TEST(Registry, ReloadRereadsTheFiles) {
    TempRegistry registry("[HKCU\\Software\\T]\n\"V\"=dword:00000001\n");
    EXPECT_EQ(reg::ReadDWord(reg::Root::CurrentUser, kKey, u"V"), 1u);
    // The first read has already gone through the old contents. The test makes no Reload call of
    // its own, so the read after Write must see the new number.
    registry.Write("user.reg", "[HKCU\\Software\\T]\n\"V\"=dword:00000002\n");
    EXPECT_EQ(reg::ReadDWord(reg::Root::CurrentUser, kKey, u"V"), 2u);
}

// Sets or clears one environment variable until the end of the scope. Instances for the same
// variable must end in reverse order of creation, as nested blocks do, or an older state would be
// restored too early. The environment belongs to the whole process, so no other thread should use
// it meanwhile.
class ScopedEnv {
public:
    // A null value means unset, which differs from an empty string. The old value is copied before
    // the change because setenv may invalidate the pointer from getenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that did not exist before is removed again instead of being left empty.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Kept as a pointer and used again in the destructor, so the name must outlive the object;
    // string literals do.
    const char* name_;
    // Empty when the variable was not set, which a plain string could not tell from a set but
    // empty one.
    std::optional<std::string> old_;
};

TEST(Registry, SourceFilesFollowTheEnvironment) {
    ScopedEnv home("HOME", "/home/someone");
    {
        // XDG_CONFIG_HOME is left as the surrounding environment has it, so this result must not
        // depend on it. The user file comes first in the list.
        ScopedEnv dir("OSTROWIN_REGISTRY_DIR", "/tmp/regs");
        EXPECT_EQ(reg::SourceFiles(),
                  (std::vector<std::string>{"/tmp/regs/user.reg", "/tmp/regs/machine.reg"}));
    }
    // Cleared for the rest of the test, since a value inherited from outside would take the place
    // of the paths checked below.
    ScopedEnv dir("OSTROWIN_REGISTRY_DIR", nullptr);
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(reg::SourceFiles(),
                  (std::vector<std::string>{"/cfg/ostrowin/registry.reg", "/etc/ostrowin/registry.reg"}));
    }
    // Unset, empty and relative all fall back to .config under HOME. The cast gives the list a
    // single element type; a bare nullptr next to string literals would not compile.
    for (const char* xdg_value : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", xdg_value);
        EXPECT_EQ(reg::SourceFiles(), (std::vector<std::string>{"/home/someone/.config/ostrowin/registry.reg",
                                                                "/etc/ostrowin/registry.reg"}));
    }
}

TEST(Registry, LookupsRaceWithReload) {
    // The file does not change during the test, so 7 is the only correct answer however reads and
    // reloads interleave. A reader that met a half-built or empty registry would get no value,
    // which also compares unequal to 7 and is counted.
    TempRegistry registry("[HKCU\\Software\\T]\n\"V\"=dword:00000007\n");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            // Relaxed order is enough because stop only ends the loop and hands over no other
            // data.
            while (!stop.load(std::memory_order_relaxed))
                if (reg::ReadDWord(reg::Root::CurrentUser, kKey, u"V") != 7u) wrong.fetch_add(1);
        });
    for (int i = 0; i < 200; ++i) reg::Reload();
    stop = true;
    // The threads use stop and wrong by reference, so they must finish before either goes out of
    // scope; joining also makes the final count complete.
    for (auto& t : readers) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
