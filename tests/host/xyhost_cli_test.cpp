// xyhost's command line: scripts run in order against the real plug-in, state files round-trip,
// and usage errors are reported with exit code 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/host/run_host.h"

namespace {

std::string TempFile(const char* name) {
    // gtest's TempDir() already ends in a path separator, so the name is appended as it is.
    return ::testing::TempDir() + name;
}

TEST(XyHost, HelpListsTheCommands) {
    const Result r = RunHost({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* word :
         {"--plugin", "--bpm", "--tpq", "--demo", "play SECONDS", "save FILE", "load FILE"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST(XyHost, ScriptSetsTicksAndReads) {
    const Result r = RunHost({"set", "8", "2048", "set", "0", "16384", "set", "4", "49152", "tick", "1",
                              "get", "0", "set", "3", "65536", "0x21", "names"});
    // In the script, set takes an optional third word, here 0x21. The X Tension line expected
    // below reads 128 and not the 65536 that was passed with it.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("X  16384   Y  49152"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nX Level = 16384"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nX Tension = 128"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("output 1 Y"), std::string::npos) << r.out;
}

TEST(XyHost, ListingsShowReadableNamesAndNamesShowsThemRaw) {
    // The host's caret codes belong to the name the plug-in returns; a person reads the rest.
    const Result r = RunHost({"params", "names", "get", "9", "get", "12"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("  0  X Level        32768\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  9  Acceleration    1024\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("param 0  ^b^aX Level\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("param 9  ^b^aAcceleration\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nAcceleration = 1024\n"), std::string::npos) << r.out;
    // Asking for a number without a name is no error: the line falls back to "parameter 12" and
    // the exit code stays 0.
    EXPECT_NE(r.out.find("\nparameter 12 = 0\n"), std::string::npos) << r.out;
    // Outside the names command no caret code is shown.
    const std::string listing = r.out.substr(0, r.out.find("param 0"));
    // Commands run in order, so the text before the first "param 0" is what params printed, ahead
    // of the raw names.
    EXPECT_EQ(listing.find('^'), std::string::npos) << listing;
}

TEST(XyHost, AnyCommandMayComeFirst) {
    // The first instance is created by whichever command needs it.
    for (const char* first : {"tick", "outputs", "play", "reset", "params", "get"}) {
        std::vector<std::string> args = {"--fast", first};
        // These three need an operand, and "1" suits them all: one tick, one second, parameter 1.
        // The other commands run bare.
        if (std::string(first) == "tick" || std::string(first) == "play" || std::string(first) == "get")
            args.push_back("1");
        const Result r = RunHost(args);
        EXPECT_EQ(r.code, 0) << first << ": " << r.err;
        // Checked apart from the exit code, so that a complaint on the error stream fails the test
        // even when the run returns 0.
        EXPECT_TRUE(r.err.empty()) << first << ": " << r.err;
    }
}

TEST(XyHost, StateFilesRoundTrip) {
    const std::string file = TempFile("xyhost_cli_state");
    Result r = RunHost({"set", "1", "4000", "set", "9", "512", "save", file});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("saved 70 bytes"), std::string::npos) << r.out;
    // A second run starts from a fresh instance, so 4000 and 512 can only come from the file.
    r = RunHost({"load", file, "get", "1", "get", "9"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("X Min = 4000"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Acceleration = 512"), std::string::npos) << r.out;
    std::remove(file.c_str());
}

TEST(XyHost, PlayPrintsTheGlideAtTheTempo) {
    // 60 BPM at 10 ticks per quarter note: 10 ticks a second, one line per 100 ms of host time.
    const Result r = RunHost({"--fast", "--bpm", "60", "--tpq", "10", "play", "1"});
    EXPECT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    int count = 0;
    // " s   X " marks a line that starts with a host time. The comparison adds 1 for such a line
    // and 0 for others.
    for (std::string line; std::getline(lines, line);) count += line.find(" s   X ") != std::string::npos;
    // One second at one line per 100 ms gives 10 lines.
    EXPECT_EQ(count, 10) << r.out;
}

TEST(XyHost, HostTimeAddsUpPerInstance) {
    // 192 ticks a second: each "tick 96" is half a second of the instance's host time.
    const Result r = RunHost({"--fast", "tick", "96", "tick", "96", "play", "0.5", "new", "tick", "96"});
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> times;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (const auto at = line.find(" s   X "); at != std::string::npos)
            times.push_back(line.substr(0, at));
    // Stops here if lines are missing, since the indexes below, size() - 2 among them, would run
    // outside the vector.
    ASSERT_GE(times.size(), 4u) << r.out;
    EXPECT_EQ(times[0], "  0.50");
    EXPECT_EQ(times[1], "  1.00");
    EXPECT_EQ(times[2], "  1.10"); // play goes on from there
    // Play 0.5 goes from 1.00 to 1.50, so its last line is the one just before the new instance's
    // only line.
    EXPECT_EQ(times[times.size() - 2], "  1.50");
    EXPECT_EQ(times.back(), "  0.50"); // a new instance has its own time
}

TEST(XyHost, DemoSavesAndReloads) {
    const std::string file = TempFile("xyhost_demo_state");
    const Result r = RunHost({"--demo", "--fast", "--state", file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("2.00 s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("parameters match"), std::string::npos) << r.out;
    // rfind with position 0 can only match at the start, so this checks that the output begins
    // with the heading.
    EXPECT_EQ(r.out.rfind("Vornex X-Y controller at 120 BPM, 96 ticks per quarter note", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("  4  Y Level        65536\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('^'), std::string::npos) << r.out;
    std::ifstream f(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}).size(), 70u);
    std::remove(file.c_str());
}

TEST(XyHost, TheWindowPlaysInRealTimeAndKeepsItsStateFile) {
    const std::string file = TempFile("xyhost_window_state");
    // Writes the state the window run will load: X Level at 65536 and Y Level at 0, which puts the
    // target in the bottom-right corner.
    ASSERT_EQ(RunHost({"set", "0", "65536", "set", "4", "0", "save", file}).code, 0);
    // The run lasts 0.6 s of real time with a line about every 50 ms, enough to see the point on
    // its way.
    const Result r = RunHost({"--window", "--seconds", "0.6", "--print-every", "50", "--state", file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("loaded 70 bytes from " + file), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("saved 70 bytes to " + file + " on exit"), std::string::npos) << r.out;
    // The point glides from the bottom-left corner towards the loaded target, bottom-right.
    std::istringstream lines(r.out);
    std::string line;
    long first = -1, last = -1, y = -1;
    while (std::getline(lines, line)) {
        long x = 0;
        // Only output lines give two numbers. A line such as "X Level = 65536" fails at the first
        // %ld and is passed over.
        if (std::sscanf(line.c_str(), "X %ld   Y %ld", &x, &y) == 2) {
            // -1 means no line has been seen yet; the outputs themselves are not negative.
            if (first < 0) first = x;
            last = x;
            EXPECT_EQ(y, 0) << line;
        }
    }
    // This also fails when no output line was printed, because both values are then still -1.
    EXPECT_GT(last, first) << r.out;
    std::remove(file.c_str());
}

TEST(XyHost, RenderWritesTheEditorAsAPicture) {
    const std::string file = TempFile("xyhost_editor.png");
    const Result r = RunHost({"--render", file, "set", "0", "16384", "tick", "10"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("rendered the editor (239 x 352)"), std::string::npos) << r.out;
    std::ifstream f(file, std::ios::binary);
    const std::string png(std::istreambuf_iterator<char>(f), {});
    // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes together, so the
    // reads at offsets 16 and 20 below stay inside the string.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // PNG numbers are big-endian. The height 352 is stored as 00 00 01 60, read as 1 * 256 + 96.
    // The uint8_t casts matter where char is signed: the width's last byte, 0xEF, would otherwise
    // become -17 and set all the upper bits instead of giving 239.
    const auto be32 = [&](size_t o) {
        return static_cast<uint32_t>(
            static_cast<uint8_t>(png[o]) << 24 | static_cast<uint8_t>(png[o + 1]) << 16 |
            static_cast<uint8_t>(png[o + 2]) << 8 | static_cast<uint8_t>(png[o + 3]));
    };
    EXPECT_EQ(be32(16), 239u);
    EXPECT_EQ(be32(20), 352u);
    std::remove(file.c_str());
}

TEST(XyHost, UsageErrors) {
    // A usage error may be an unknown option or command, a missing operand, text where a number
    // belongs, a number out of range, or an instance that does not exist.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},    {"set", "1"},   {"set", "x", "1"}, {"fly"},
        {"--tpq", "0"}, {"tick", "-3"}, {"use", "4"},      {"--seconds", "0"},
    };
    for (const auto& args : bad) {
        const Result r = RunHost(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_FALSE(r.err.empty()) << args[0];
    }
    std::ostringstream out, err;
    // Calls run_xyhost directly because RunHost puts the real plug-in's path in front. A plug-in
    // that cannot be loaded gives 1, distinct from the 2 of a usage error.
    EXPECT_EQ(host::run_xyhost({"--plugin", "/nonexistent/vornex_xy.so"}, out, err), 1);
    EXPECT_FALSE(err.str().empty());
}

} // namespace
