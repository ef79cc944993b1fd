/*
 * Runs the xyhost command line: arguments become an Options record, the plug-in library is opened,
 * and a Session then runs the window, the demo or the command words, with an optional picture of
 * the editor at the end. The session keeps a list of instances and the index of the current one,
 * and the first is created when something needs it. Tempo belongs to the session, while host time
 * and joystick settings belong to each instance. Errors travel as exceptions up to run_xyhost,
 * which prints them and picks the exit code: 2 for bad usage, 1 for other failures.
 */
#include "host/host_cli.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

#include "host/host_object.h"
#include "host/host_window.h"
#include "host/joystick_choice.h"
#include "host/memory_stream.h"
#include "host/plugin_library.h"
#include "host/png_file.h"
#include "host/state_file.h"
#include "host/ticker.h"
#include "winsys/host_api.h"

namespace host {

namespace {

// Nothing ties this text to the code. An option or command added to parse or Session::run, or a
// changed default, has to be entered here by hand.
constexpr const char* Usage = R"(usage: xyhost [options] [command ...]

Loads an X-Y controller plug-in, creates an instance and runs the commands in order. Without
commands it creates one instance and prints its parameters.

options:
  --plugin PATH     plug-in library (default: ../lib/vornex_xy.so beside xyhost)
  --bpm N           tempo in beats per minute (default 120)
  --tpq N           ticks per quarter note, sent with command 14 (default 96)
  --print-every MS  while playing, print the outputs every MS ms of host time (default 100)
  --fast            play without waiting: host time runs as fast as the machine allows
  --demo            set the target in the top-right corner, glide for two seconds printing the
                    outputs, save the state to a file and reload it into a new instance
  --state FILE      state file of the demo (default: $TMPDIR/xyhost-demo.state); in the window
                    it is loaded at start when it exists and saved on exit and on the S key
  --window          open a window with the editor and a strip of the outputs, the tempo and
                    the play state, ticking in real time until it is closed (Space plays or
                    pauses, S saves, Esc or the window's close button closes). The default
                    when a display is set and no commands are given
  --seconds S       close the window by itself after S seconds
  --render FILE     after the commands (or the demo), write the instance's editor to FILE as a
                    PNG picture, through the host's preview request (command 35)
  --joystick N      every instance follows joystick or game pad N (0 is the first attached;
                    a number beyond them follows the last); play moves the levels with it
  --joy-axes X Y    the stick axes (0..7) that drive X and Y (default 0 1)
  --joy-mode MODE   absolute, relative (default) or X-MODE,Y-MODE such as absolute,relative
  --joy-speed S     speed of relative mode, 0..100 (default 70)
  --help            this text

commands (INDEX is a parameter number 0..9):
  new               create another instance; later commands go to it
  use N             send later commands to instance N (0 is the first)
  names             list parameter and output names as the plug-in returns them, with the
                    host's caret codes ("^b^a") that other listings leave out
  params            list all parameter values
  get INDEX         print a parameter
  set INDEX VALUE [FLAGS]
                    set a parameter (FLAGS default 1 = store; 0x20 maps VALUE from 0..65536)
  set NAME VALUE    a joystick setting of the instance: joystick (device number, -1 none),
                    joy-x-axis, joy-y-axis (0..7), joy-x-mode, joy-y-mode (absolute or
                    relative), joy-speed (0..100)
  cmd CODE [INDEX [VALUE]]
                    send a host command and print its result
  tempo BPM TPQ     change the tempo and send it with command 14
  reset             jump the point to its target (command 2)
  tick N            run N ticks at once and print the outputs
  play SECONDS      tick on the tick thread for SECONDS of host time, printing the outputs
                    (output lines show the instance's host time, counted from its creation)
  outputs           print the last output values
  save FILE         save the instance's state to FILE
  load FILE         load the instance's state from FILE
)";

// A type of its own so that run_xyhost can tell a mistake in the command line, exit code 2, from a
// failure while running, exit code 1.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Base 0 lets strtoll read the prefix: 0x20 is 32 and 010 is octal 8. The whole word must be used
// up, so "12a" is refused. An empty word needs its own test, because there the end pointer already
// stands on the terminator.
long long to_number(const std::string& text) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0') throw UsageError("not a number: " + text);
    return value;
}

// The same whole-word rule as to_number, for values that may have a fraction.
double to_real(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') throw UsageError("not a number: " + text);
    return value;
}

// Turns the setter's error text, empty on success, into the exception the rest of this code
// expects. Options and the set command both come through here, so they accept the same values.
void set_joystick(JoystickChoice& choice, const std::string& name, const std::string& value) {
    const std::string error = set_joystick_setting(choice, name, value);
    if (!error.empty()) throw UsageError(error);
}

// A TMPDIR that is set but empty counts as unset; otherwise the file would land in the root
// directory.
std::string default_state_file() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/xyhost-demo.state";
}

// What the command line asked for, filled by parse and then only read. The session copies the
// tempo, because the tempo command changes it, and refers to the rest.
struct Options {
    std::string plugin = default_plugin_path();
    Tempo tempo;
    double print_every_ms = 100.0;
    bool fast = false;
    bool demo = false;
    std::string state_file = default_state_file();
    // The command words, from the first argument that is not an option to the end.
    std::vector<std::string> script;
    JoystickChoice joystick;
    // Set by --joystick alone. The other joystick options only prepare settings that a later set
    // command starts from.
    bool follow_joystick = false;
    // Tells a path the user named from the default one. The demo uses either, the window only a
    // named one.
    bool state_given = false;
    bool window = false;
    // Zero stands for no --seconds option; parse refuses zero and below as a given value.
    double window_seconds = 0;
    std::string render_file;
};

// Owns the library and the instances made from it, and carries out commands on the current one. It
// keeps references to the options and both streams, so these must outlive it.
class Session {
public:
    Session(const Options& options, std::ostream& out, std::ostream& err)
        : options_(options), tempo_(options.tempo), out_(out), err_(err) {}

    bool open() {
        if (library_.open(options_.plugin)) return true;
        err_ << "xyhost: " << library_.error() << "\n";
        return false;
    }

    void run(const std::vector<std::string>& words);
    void demo();
    // The windowed host; false when no window could be opened.
    bool window();
    // The current instance's editor through the preview request, as a PNG file.
    void render(const std::string& file);

private:
    struct Slot {
        // Declared before the instance so that it is destroyed after it: the instance was created
        // with a reference to this object.
        std::unique_ptr<HostObject> host;
        PluginInstance instance;
        double host_seconds = 0; // host time the instance has been ticked for
        // The last choice applied to this instance, from which set changes one setting and keeps
        // the others.
        JoystickChoice joystick;
    };

    // Adds an instance and makes it the current one.
    void create();
    const PluginInstance& current();
    // Both create the first instance when there is none yet.
    HostObject& current_host() {
        // Called for its side effect: it fills slots_ when empty, without which at() would throw.
        current();
        return *slots_.at(current_)->host;
    }
    // The outputs of the current instance at its host time.
    void print_outputs(double seconds);
    void run_ticks(uint64_t ticks, bool real_time, bool print_each_interval);
    void print_params();
    std::string param_label(int32_t index);
    void play(double seconds, bool real_time);
    void save(const std::string& file);
    void load(const std::string& file);
    void follow_joystick(const JoystickChoice& choice);

    const Options& options_;
    // Used for all later runs and sent to each new instance, so a tempo command also holds for
    // instances created after it.
    Tempo tempo_;
    std::ostream& out_;
    std::ostream& err_;
    // Must stay above slots_. Members are destroyed in reverse order, so the instances go before
    // the library they came from.
    PluginLibrary library_;
    // Each slot has its own allocation, so references to an instance or its host stay valid when
    // the vector grows.
    std::vector<std::unique_ptr<Slot>> slots_;
    // Means something only while slots_ is not empty; current() sees to that.
    size_t current_ = 0;
};

// The long name from the information record the instance points to.
std::string long_name(const PluginInstance& instance) {
    const std::string name = instance.long_name();
    return name.empty() ? "the plug-in" : name;
}

// The slot joins the list only after the plug-in has delivered an instance, so a failed creation
// leaves the list and the current index as they were.
void Session::create() {
    auto slot = std::make_unique<Slot>();
    slot->host = std::make_unique<HostObject>();
    // Numbers start at 1 here, while use and new count from 0: the first instance gets 1 and is
    // instance 0 to the user.
    slot->instance = library_.create(*slot->host, static_cast<intptr_t>(slots_.size() + 1));
    if (!slot->instance) throw std::runtime_error("the plug-in did not create an instance");
    send_tempo(slot->instance, tempo_);
    slot->joystick = options_.joystick;
    slots_.push_back(std::move(slot));
    current_ = slots_.size() - 1;
    // Comes last because follow_joystick works on the current slot, which must already be the new
    // one.
    if (options_.follow_joystick) follow_joystick(options_.joystick);
}

// Needs an existing slot, as its first line indexes the list before current() could create one. A
// negative device is still stored and applied, but nothing is printed for it. A negative result
// from apply_joystick is reported as no joystick being attached.
void Session::follow_joystick(const JoystickChoice& choice) {
    slots_.at(current_)->joystick = choice;
    const int32_t followed = apply_joystick(current(), choice);
    if (choice.device < 0) return;
    if (followed < 0)
        out_ << "no joystick to follow: none is attached\n";
    else
        out_ << "following joystick " << choice.device << " (X axis " << choice.axis[0] << " "
             << (choice.absolute[0] ? "absolute" : "relative") << ", Y axis " << choice.axis[1] << " "
             << (choice.absolute[1] ? "absolute" : "relative") << ", speed " << choice.speed << ")\n";
}

const PluginInstance& Session::current() {
    if (slots_.empty()) create();
    return slots_.at(current_)->instance;
}

void Session::print_outputs(double seconds) {
    HostObject& host = current_host();
    // Unlike the other manipulators, setw holds for one item only, hence its repetition before
    // each number.
    out_ << std::fixed << std::setprecision(2) << std::setw(6) << seconds << " s   X " << std::setw(6)
         << host.output(0) << "   Y " << std::setw(6) << host.output(1) << "\n";
}

// Falls back to the number, as in "parameter 7", when the plug-in gives no name.
std::string Session::param_label(int32_t index) {
    const std::string name = readable_name(current().query_name(qsParamName, index));
    return name.empty() ? "parameter " + std::to_string(index) : name;
}

void Session::print_params() {
    const PluginInstance& instance = current();
    // Left alignment stays set on the stream, so right alignment is restored before the value's
    // column.
    for (int32_t i = 0; i < instance.param_count(); ++i)
        out_ << "  " << i << "  " << std::left << std::setw(14) << param_label(i) << std::right
             << std::setw(6) << instance.param_value(i, 0, pfGet) << "\n";
}

void Session::play(double seconds, bool real_time) {
    // Adding 0.5 rounds to the nearest tick: at 192 ticks a second, 0.01 s is 1.92 ticks and
    // becomes 2, where plain truncation would give 1.
    run_ticks(static_cast<uint64_t>(seconds * tempo_.ticks_per_second() + 0.5), real_time, true);
}

// Ticks the current instance through a Ticker and prints from its callback. With
// print_each_interval off only the last tick prints a line. In real time this thread pumps
// messages while it waits; otherwise it goes straight to wait().
void Session::run_ticks(uint64_t ticks, bool real_time, bool print_each_interval) {
    const PluginInstance& instance = current();
    // Taken after current(), which may just have created the slot.
    Slot& slot = *slots_.at(current_);
    const double per_second = tempo_.ticks_per_second();
    const double start = slot.host_seconds;
    // A line each time the played time crosses a multiple of the print interval, and one at the
    // end. The small allowance keeps a tick that lands on a line's time from rounding down below it.
    const double ticks_per_line = options_.print_every_ms / 1000.0 * per_second;
    // Numbers the print interval a tick falls in. With 192 ticks a second and 100 ms per line
    // there are 19.2 ticks to a line: tick 19 gives 0 and tick 20 gives 1, so the first line comes
    // at tick 20. Tick 96 is exactly 5 intervals, and the allowance keeps it from being read as 4.
    const auto period = [&](uint64_t tick) { return static_cast<uint64_t>(tick / ticks_per_line + 1e-9); };
    Ticker ticker(instance, *slot.host);
    // The callback compares tick with tick - 1 in unsigned arithmetic, so it relies on ticks being
    // numbered from 1. Intervals count from the start of this run, while the printed time
    // continues from the instance's earlier runs.
    ticker.start(tempo_, ticks, real_time, [&](uint64_t tick) {
        if ((print_each_interval && period(tick) != period(tick - 1)) || tick == ticks)
            print_outputs(start + tick / per_second);
    });
    // The instance's timers (the joystick's poll) run in this thread's message loop meanwhile.
    while (real_time && ticker.ticks_done() < ticks) library_.pump(5);
    // The callback refers to locals of this function, so the run has to be over before they go.
    ticker.wait();
    // Kept in seconds rather than ticks so that it survives a tempo change: 192 ticks at 192 a
    // second and then 192 at 96 a second make 3 seconds.
    slot.host_seconds = start + ticks / per_second;
    // With no ticks there is no last tick to print a line, so the unchanged outputs are printed
    // here.
    if (ticks == 0) print_outputs(start);
}

void Session::save(const std::string& file) {
    const size_t bytes = save_state_file(current(), file);
    out_ << "saved " << bytes << " bytes to " << file << "\n";
}

void Session::load(const std::string& file) {
    const size_t bytes = load_state_file(current(), file);
    out_ << "loaded " << bytes << " bytes from " << file << "\n";
}

// Carries out the words from left to right, each command taking its own arguments. Words are
// checked only when reached, so the commands before a mistake have already taken effect when the
// exception leaves.
void Session::run(const std::vector<std::string>& words) {
    size_t i = 0;
    // Takes the next word as a required argument; the text names what was missing.
    const auto next = [&](const char* what) -> const std::string& {
        if (i >= words.size()) throw UsageError(std::string("missing ") + what);
        return words[i++];
    };
    // Decides whether an optional argument follows. Only a word starting with a digit or a minus
    // sign counts, so in "cmd 2 params" the word params remains the next command.
    const auto has_next_number = [&] {
        return i < words.size() && !words[i].empty() &&
               (std::isdigit(static_cast<unsigned char>(words[i][0])) || words[i][0] == '-');
    };
    if (words.empty()) {
        current();
        print_params();
        return;
    }
    while (i < words.size()) {
        const std::string command = words[i++];
        if (command == "new") {
            create();
            out_ << "instance " << current_ << "\n";
        } else if (command == "use") {
            const auto n = static_cast<size_t>(to_number(next("instance number")));
            // Also catches negative numbers, which turn into huge ones in the cast to size_t.
            // While no instance exists every number is refused, 0 included, since use does not
            // create one.
            if (n >= slots_.size()) throw UsageError("no instance " + std::to_string(n));
            current_ = n;
        } else if (command == "names") {
            for (int32_t p = 0; p < current().param_count(); ++p)
                out_ << "  param " << p << "  " << current().query_name(qsParamName, p) << "\n";
            for (int32_t o = 0; o < current().output_count(); ++o)
                out_ << "  output " << o << " " << current().query_name(qsOutputName, o) << "\n";
        } else if (command == "params") {
            print_params();
        } else if (command == "get") {
            const auto p = static_cast<int32_t>(to_number(next("parameter")));
            out_ << param_label(p) << " = " << current().param_value(p, 0, pfGet) << "\n";
        } else if (command == "set" && i < words.size() && is_joystick_setting(words[i])) {
            // This branch stands before the numeric set, which would reject a name such as
            // joy-speed as not being a number.
            const std::string name = words[i++];
            // Starts from the settings in force, so that changing one keeps the rest. Before the
            // first instance these are the ones from the options.
            JoystickChoice choice = slots_.empty() ? options_.joystick : slots_.at(current_)->joystick;
            set_joystick(choice, name, next("value"));
            // Creates the first instance if needed, since follow_joystick requires a slot. A bad
            // value has thrown by now, so it creates nothing.
            current();
            follow_joystick(choice);
        } else if (command == "set") {
            const auto p = static_cast<int32_t>(to_number(next("parameter")));
            const auto v = static_cast<int32_t>(to_number(next("value")));
            const auto flags = has_next_number() ? static_cast<int32_t>(to_number(next("flags"))) : pfSet;
            // The line printed shows what the plug-in returned, which need not be the value typed.
            const int32_t result = current().param_value(p, v, flags);
            out_ << param_label(p) << " = " << result << "\n";
        } else if (command == "cmd") {
            const auto code = static_cast<int32_t>(to_number(next("code")));
            // VALUE can only follow INDEX: "cmd 14 5" sends index 5 and value 0.
            const intptr_t index = has_next_number() ? static_cast<intptr_t>(to_number(next("index"))) : 0;
            const intptr_t value = has_next_number() ? static_cast<intptr_t>(to_number(next("value"))) : 0;
            out_ << "command " << code << " -> " << current().host_command(code, index, value) << "\n";
        } else if (command == "tempo") {
            tempo_.beats_per_minute = to_real(next("beats per minute"));
            tempo_.ticks_per_quarter = static_cast<int32_t>(to_number(next("ticks per quarter note")));
            if (tempo_.beats_per_minute <= 0 || tempo_.ticks_per_quarter <= 0)
                throw UsageError("tempo must be positive");
            // Goes to the current instance only; others already created get no message.
            send_tempo(current(), tempo_);
        } else if (command == "reset") {
            current().host_command(hcResetMotion, 0, 0);
        } else if (command == "tick") {
            const auto n = to_number(next("tick count"));
            if (n < 0) throw UsageError("negative tick count");
            // Not in real time whatever --fast says, and with a single output line at the end.
            run_ticks(static_cast<uint64_t>(n), false, false);
        } else if (command == "play") {
            const double seconds = to_real(next("seconds"));
            if (seconds < 0) throw UsageError("negative play time");
            play(seconds, !options_.fast);
        } else if (command == "outputs") {
            out_ << "X " << current_host().output(0) << "   Y " << current_host().output(1) << "\n";
        } else if (command == "save") {
            save(next("file"));
        } else if (command == "load") {
            load(next("file"));
        } else {
            throw UsageError("unknown command: " + command);
        }
    }
}

// Plays one instance, saves it and loads the file into a second one, then compares the two. It
// always creates its own instances and leaves the second as the current one, so a following
// --render shows the reloaded state.
void Session::demo() {
    create();
    out_ << long_name(current()) << " at " << tempo_.beats_per_minute << " BPM, " << tempo_.ticks_per_quarter
         << " ticks per quarter note (" << tempo_.ticks_per_second() << " ticks a second)\n"
         << "The point starts in the bottom-left corner; its target goes to the top-right corner\n"
         << "(X Level 65536, Y Level 65536). Outputs X and Y (0..65536) every " << options_.print_every_ms
         << " ms of host time:\n";
    current().param_value(piXLevel, ScaledRange, pfSet);
    current().param_value(piYLevel, ScaledRange, pfSet);
    play(2.0, !options_.fast);
    save(options_.state_file);

    // Remembered because create() moves current_ on to the new instance.
    const size_t first = current_;
    create();
    load(options_.state_file);
    bool same = true;
    for (int32_t p = 0; p < current().param_count(); ++p)
        same = same && slots_[first]->instance.param_value(p, 0, pfGet) == current().param_value(p, 0, pfGet);
    out_ << "reloaded into a new instance; parameters " << (same ? "match" : "DIFFER") << ":\n";
    print_params();
    // Thrown only after the list is printed, so the user sees the differing values before the
    // program ends with code 1.
    if (!same) throw std::runtime_error("reloaded parameters differ");
}

bool Session::window() {
    const PluginInstance& instance = current();
    HostObject& host = current_host();
    WindowRun run;
    run.tempo = tempo_;
    run.seconds = options_.window_seconds;
    run.print_every_ms = options_.print_every_ms;
    // Without --state the window neither loads nor is given a file, so a state left behind by the
    // demo is not picked up.
    if (options_.state_given) {
        run.state_file = options_.state_file;
        // Opening the file serves as the test for its existence. On a first run it is missing, and
        // the instance simply starts with its own defaults.
        if (std::ifstream(run.state_file).good()) load(run.state_file);
    }
    // The text offers S only when there is a file to save to. It ends with endl rather than a
    // newline so that it is flushed before the window takes over.
    out_ << long_name(instance) << " in a window at " << tempo_.beats_per_minute << " BPM: drag on the pad, "
         << "turn the knobs; Space plays or pauses, " << (run.state_file.empty() ? "" : "S saves, ")
         << "Esc closes" << std::endl;
    return run_host_window(library_, instance, host, run, out_);
}

// Gives the editor a temporary window, asks for the preview into a buffer and writes that as a
// PNG. The window is detached and destroyed before the result is checked, so the failures below
// leave none behind.
void Session::render(const std::string& file) {
    const PluginInstance& instance = current();
    const uintptr_t window = winsys_create_host_window(0, 0, 1024, 1024, "xyhost preview");
    if (!window) throw std::runtime_error("no window for the editor");
    instance.host_command(0, 0, static_cast<intptr_t>(window));
    // Lets messages caused by attaching the editor be handled before the picture is requested.
    library_.pump(0);
    constexpr int32_t Largest = 2048;
    // Room for the largest picture the record allows, 2048 by 2048 at three bytes a pixel, or
    // 12582912 bytes.
    std::vector<uint8_t> bgr(static_cast<size_t>(Largest) * Largest * 3);
    // The rendered size starts at zero, so a plug-in that does not answer the request is noticed
    // below.
    TPreviewRecord record{bgr.data(), Largest, Largest, 0, 0, 0};
    instance.host_command(35, 0, reinterpret_cast<intptr_t>(&record));
    // Takes the window back from the editor, which has to happen while the window still exists.
    instance.host_command(0, 0, 0);
    winsys_destroy_window(window);
    const int w = record.RenderedWidth, h = record.RenderedHeight;
    if (w <= 0 || h <= 0) throw std::runtime_error("the plug-in rendered no preview");
    // The preview's rows come bottom first, blue first; the picture's top first, red first.
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are packed at the rendered width, not at Largest. For a 10 by 4 picture, x 2 of
            // the top row is pixel 3 * 10 + 2 = 32 in the source, at byte 96, and goes to byte 6
            // of the result.
            const uint8_t* s = &bgr[3 * (static_cast<size_t>(h - 1 - y) * w + x)];
            uint8_t* d = &rgb[3 * (static_cast<size_t>(y) * w + x)];
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    if (!write_png_rgb(file, w, h, rgb)) throw std::runtime_error("cannot write " + file);
    out_ << "rendered the editor (" << w << " x " << h << ") to " << file << "\n";
}

// Reads options up to the first other word and leaves the rest as the script, so an option placed
// after a command is taken as a command word. Help is only noted: parsing goes on, and a later
// mistake is still reported instead of the help text.
Options parse(const std::vector<std::string>& args, bool& help) {
    Options options;
    size_t i = 0;
    const auto value = [&](const std::string& option) -> const std::string& {
        if (i >= args.size()) throw UsageError(option + " needs a value");
        return args[i++];
    };
    while (i < args.size()) {
        const std::string& a = args[i++];
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--plugin") {
            options.plugin = value(a);
        } else if (a == "--bpm") {
            options.tempo.beats_per_minute = to_real(value(a));
        } else if (a == "--tpq") {
            options.tempo.ticks_per_quarter = static_cast<int32_t>(to_number(value(a)));
        } else if (a == "--print-every") {
            options.print_every_ms = to_real(value(a));
        } else if (a == "--fast") {
            options.fast = true;
        } else if (a == "--demo") {
            options.demo = true;
        } else if (a == "--state") {
            options.state_file = value(a);
            options.state_given = true;
        } else if (a == "--window") {
            options.window = true;
        } else if (a == "--seconds") {
            options.window_seconds = to_real(value(a));
            if (options.window_seconds <= 0) throw UsageError("--seconds must be positive");
        } else if (a == "--render") {
            options.render_file = value(a);
        } else if (a == "--joystick") {
            set_joystick(options.joystick, "joystick", value(a));
            options.follow_joystick = true;
        } else if (a == "--joy-axes") {
            set_joystick(options.joystick, "joy-x-axis", value(a));
            // The second of the option's two values; as separate statements they are read in
            // order, X before Y.
            set_joystick(options.joystick, "joy-y-axis", value(a));
        } else if (a == "--joy-mode") {
            if (!set_joystick_modes(options.joystick, value(a)))
                throw UsageError("--joy-mode is absolute, relative or X-MODE,Y-MODE");
        } else if (a == "--joy-speed") {
            set_joystick(options.joystick, "joy-speed", value(a));
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            // Only a double dash marks an unknown option; a word like -x starts the script and is
            // refused there as a command.
            throw UsageError("unknown option: " + a);
        } else {
            // The index has already moved past this word, hence i - 1: for "--fast play 2" it is 2
            // when play is seen, and the script starts at 1.
            options.script.assign(args.begin() + static_cast<std::ptrdiff_t>(i - 1), args.end());
            break;
        }
    }
    // Checked after the loop, on the final values, so a repeated option counts only with its last
    // value.
    if (options.tempo.beats_per_minute <= 0 || options.tempo.ticks_per_quarter <= 0)
        throw UsageError("tempo must be positive");
    // Zero would make the number of ticks per line zero, and run_ticks divides by it.
    if (options.print_every_ms <= 0) throw UsageError("--print-every must be positive");
    return options;
}

} // namespace

// Returns the process's exit code: 0 for success or help, 2 for wrong usage, 1 when the library,
// an instance, the window or a file fails.
int run_xyhost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Declared outside the try block because the session refers to it until the end.
    Options options;
    try {
        bool help = false;
        options = parse(args, help);
        if (help) {
            out << Usage;
            return 0;
        }
    } catch (const UsageError& e) {
        err << "xyhost: " << e.what() << "\n"
            << "try xyhost --help\n";
        return 2;
    }
    Session session(options, out, err);
    // The reason has been printed by open() already.
    if (!session.open()) return 1;
    try {
        // The program a person runs: with a display and nothing else asked, the window.
        const bool window = options.window || (!options.demo && options.script.empty() &&
                                               options.render_file.empty() && winsys_backend() == 1);
        if (window) {
            // Commands run first, so the window shows the instance they left current. Without any,
            // this creates one and prints its parameters. As this branch is tested first, --window
            // wins over --demo.
            session.run(options.script);
            if (!session.window()) {
                err << "xyhost: no window could be opened\n";
                return 1;
            }
        } else if (options.demo) {
            session.demo();
        } else {
            session.run(options.script);
        }
        // Reached after all three ways of running, the window included once it has closed.
        if (!options.render_file.empty()) session.render(options.render_file);
    } catch (const UsageError& e) {
        // This handler has to come first: UsageError is also a std::exception, and the next one
        // would turn its code 2 into 1.
        err << "xyhost: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << "xyhost: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace host
