// xyhost as a person runs it, on an X server (VORNEX_TEST_DISPLAY): the editor in a real window, a
// drag on the pad with real input moving the outputs it prints, S saving the state, and the window
// manager's close request ending it cleanly.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, f)) out += buffer;
        pclose(f);
    }
    return out;
}

void Xdotool(const std::string& args) {
    ASSERT_EQ(std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()), 0) << args;
}

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// What a window manager sends when its close button is pressed.
void SendDeleteWindow(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
}

// xyhost started in a window, its output going to a file.
struct RunningHost {
    pid_t pid = -1;
    unsigned long window = 0;
    int x = -1, y = -1;
    std::string out;

    bool Start(const std::string& state) {
        out = ::testing::TempDir() + "xyhost_x11_" + std::to_string(getpid()) + ".out";
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            const std::string host = std::string(VORNEX_LIB_DIR) + "/../bin/xyhost";
            if (!std::freopen(out.c_str(), "w", stdout)) _exit(3);
            execl(host.c_str(), host.c_str(), "--window", "--seconds", "20", "--print-every", "50", "--state",
                  state.c_str(), static_cast<char*>(nullptr));
            _exit(4);
        }
        std::istringstream ids(Output("timeout 10 xdotool search --sync --name 'Vornex X-Y controller'"));
        ids >> window;
        if (window == 0) return false;
        Sleep(400); // mapped and painted
        std::istringstream geometry(Output("xdotool getwindowgeometry --shell " + std::to_string(window)));
        for (std::string line; std::getline(geometry, line);) {
            if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
        }
        return x >= 0;
    }
    // Waits for the end after the window manager's close request; the exit status.
    int Close() {
        SendDeleteWindow(window);
        int status = -1;
        for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) Sleep(50);
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Printed() const {
        std::ifstream f(out);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    // The last X output printed.
    long LastX() const {
        long x_out = -1, y_out = -1;
        std::istringstream lines(Printed());
        for (std::string line; std::getline(lines, line);)
            std::sscanf(line.c_str(), "X %ld   Y %ld", &x_out, &y_out);
        return x_out;
    }
};

TEST(XyHostX11, ARightClickOnAKnobOpensTheWheelMenuWhoseResetSetsTheDefault) {
    const char* display = std::getenv("VORNEX_TEST_DISPLAY");
    if (!display) GTEST_SKIP() << "VORNEX_TEST_DISPLAY not set";
    setenv("DISPLAY", display, 1);
    const std::string state = ::testing::TempDir() + "xyhost_x11_menu.state";
    std::remove(state.c_str());
    RunningHost host;
    ASSERT_TRUE(host.Start(state));
    Sleep(2500); // the point glides to the centre: X 32768 with Min 0
    // The X Min knob, dragged up: the X output rises with its minimum.
    const int mx = host.x + 124, my = host.y + 240 + 21;
    Xdotool("mousemove " + std::to_string(mx) + " " + std::to_string(my));
    Sleep(100);
    Xdotool("mousedown 1");
    for (int i = 1; i <= 6; ++i) {
        Xdotool("mousemove " + std::to_string(mx) + " " + std::to_string(my - 10 * i));
        Sleep(40);
    }
    Xdotool("mouseup 1");
    Sleep(500);
    const long raised = host.LastX();
    EXPECT_GT(raised, 36000) << host.Printed();
    // The wheel menu at the pointer; "Reset" is its first item.
    Xdotool("mousemove " + std::to_string(mx) + " " + std::to_string(my));
    Sleep(100);
    Xdotool("click 3");
    Sleep(400);
    Xdotool("mousemove " + std::to_string(mx + 30) + " " + std::to_string(my + 12));
    Sleep(150);
    Xdotool("click 1");
    Sleep(500);
    EXPECT_EQ(host.LastX(), 32768) << host.Printed();
    EXPECT_EQ(host.Close(), 0);
}

TEST(XyHostX11, TheEditorPlaysInARealWindowAndClosesFromTheWindowManager) {
    const char* display = std::getenv("VORNEX_TEST_DISPLAY");
    if (!display) GTEST_SKIP() << "VORNEX_TEST_DISPLAY not set";
    setenv("DISPLAY", display, 1);
    const std::string state = ::testing::TempDir() + "xyhost_x11.state";
    std::remove(state.c_str());
    RunningHost host;
    ASSERT_TRUE(host.Start(state));
    // From the pad's centre up and to the right, beyond the pad's corner.
    const int cx = host.x + 5 + 114, cy = host.y + 5 + 114;
    Xdotool("mousemove " + std::to_string(cx) + " " + std::to_string(cy));
    Sleep(100);
    Xdotool("mousedown 1");
    for (int i = 1; i <= 8; ++i) {
        Xdotool("mousemove " + std::to_string(cx + 20 * i) + " " + std::to_string(cy - 20 * i));
        Sleep(40);
    }
    Xdotool("mouseup 1");
    Sleep(2500); // the point glides to the corner
    Xdotool("key s");
    Sleep(300);
    EXPECT_EQ(host.Close(), 0);
    const std::string printed = host.Printed();
    long last_x = -1, last_y = -1;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
        std::sscanf(line.c_str(), "X %ld   Y %ld", &last_x, &last_y);
    EXPECT_GT(last_x, 60000) << printed;
    EXPECT_GT(last_y, 60000) << printed;
    EXPECT_NE(printed.find("on a key"), std::string::npos) << printed;
    EXPECT_NE(printed.find("on exit"), std::string::npos) << printed;
    std::ifstream saved(state, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>()).size(),
              70u);
}

} // namespace
