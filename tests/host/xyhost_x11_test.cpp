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

TEST(XyHostX11, TheEditorPlaysInARealWindowAndClosesFromTheWindowManager) {
    const char* display = std::getenv("VORNEX_TEST_DISPLAY");
    if (!display) GTEST_SKIP() << "VORNEX_TEST_DISPLAY not set";
    setenv("DISPLAY", display, 1);
    const std::string dir = ::testing::TempDir();
    const std::string state = dir + "xyhost_x11.state", out = dir + "xyhost_x11.out";
    std::remove(state.c_str());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string host = std::string(VORNEX_LIB_DIR) + "/../bin/xyhost";
        if (!std::freopen(out.c_str(), "w", stdout)) _exit(3);
        execl(host.c_str(), host.c_str(), "--window", "--seconds", "20", "--print-every", "50", "--state",
              state.c_str(), static_cast<char*>(nullptr));
        _exit(4);
    }
    std::istringstream ids(Output("timeout 10 xdotool search --sync --name 'Vornex X-Y controller'"));
    unsigned long window = 0;
    ids >> window;
    ASSERT_NE(window, 0u);
    Sleep(400); // mapped and painted
    std::istringstream geometry(Output("xdotool getwindowgeometry --shell " + std::to_string(window)));
    int x = -1, y = -1;
    for (std::string line; std::getline(geometry, line);) {
        if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
    }
    ASSERT_GE(x, 0);
    // From the pad's centre up and to the right, beyond the pad's corner.
    const int cx = x + 5 + 114, cy = y + 5 + 114;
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
    SendDeleteWindow(window);
    int status = -1;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) Sleep(50);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "xyhost did not close";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream f(out);
    const std::string printed((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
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
