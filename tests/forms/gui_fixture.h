// Headless GUI test helpers: a manual clock, injected mouse input and a message pump.
#pragma once

#include "forms/application.h"
#include "forms/graphic_control.h"
#include "winsys/clock.h"
#include "winsys/headless/headless.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// gtest finds this by argument-dependent lookup when a comparison of two TRect values fails. The
// message then shows the four edges, so the last two numbers are right and bottom, not width and
// height.
inline void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

class GuiTest : public ::testing::Test {
protected:
    // The manual clock goes in before the first Pump, so messages handled there already run on
    // test time.
    void SetUp() override {
        winsys::set_clock(&clock_);
        Pump();
    }
    // The queue is drained while the clock is still installed. The pointer is then reset because
    // clock_ is a member and dies with the fixture.
    void TearDown() override {
        Pump();
        winsys::set_clock(nullptr);
    }
    void Pump() { Application->ProcessMessages(); }
    void MoveTo(TPoint screen) {
        winsys::headless::inject_mouse_move(screen);
        Pump();
    }
    // Acts at the position of the last MoveTo, since a button event carries no point of its own.
    void Button(bool down, winsys::headless::Button b = winsys::headless::Button::Left) {
        winsys::headless::inject_button(b, down);
        Pump();
    }
    // A click well apart in time from the one before, so no double click is made.
    void ClickAt(TPoint screen, winsys::headless::Button b = winsys::headless::Button::Left) {
        clock_.advance_ms(1000);
        MoveTo(screen);
        Button(true, b);
        Button(false, b);
    }
    winsys::ManualClock clock_;
};

// A window-less control that writes what happens to it into a journal.
class ProbeControl : public TGraphicControl {
public:
    ProbeControl(TComponent* owner, std::vector<std::string>& journal, std::string name)
        : TGraphicControl(owner), journal_(journal), name_(std::move(name)) {}
    // The low byte is red, so this default is red; read back as a window pixel it is 0xFF0000.
    TColor Fill = 0x0000FF;
    std::vector<TShiftState> Shifts; // of every press, move and release

protected:
    // The entry is written before the inherited handler runs, so anything that handler sets off is
    // journalled after it.
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        Shifts.push_back(s);
        Log("down", x, y, s.Contains(ssDouble) ? " double" : "");
        TGraphicControl::MouseDown(b, s, x, y);
    }
    void MouseMove(TShiftState s, int x, int y) override {
        Shifts.push_back(s);
        Log("move", x, y);
        TGraphicControl::MouseMove(s, x, y);
    }
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
        Shifts.push_back(s);
        Log("up", x, y);
        TGraphicControl::MouseUp(b, s, x, y);
    }
    void Click() override {
        journal_.push_back(name_ + " click");
        TGraphicControl::Click();
    }
    void DblClick() override {
        journal_.push_back(name_ + " dblclick");
        TGraphicControl::DblClick();
    }
    void MouseEnter() override { journal_.push_back(name_ + " enter"); }
    void MouseLeave() override { journal_.push_back(name_ + " leave"); }
    void Paint() override {
        Canvas()->Brush.Color = Fill;
        Canvas()->FillRect(ClientRect());
    }

private:
    // Builds entries such as "A down 10,10 double", with coordinates local to the control.
    void Log(const char* what, int x, int y, const char* extra = "") {
        journal_.push_back(name_ + " " + what + " " + std::to_string(x) + "," + std::to_string(y) + extra);
    }
    // Held by reference so that several probes can share one journal and show the order of events
    // between them. It must stay alive while the control still receives events.
    std::vector<std::string>& journal_;
    std::string name_;
};
