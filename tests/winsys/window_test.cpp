/*
 * Exercises the window tree: parent changes, input routing, refused creation, and size, move and
 * coordinate results. Three of the four tests tie their windows to Recorders, run pump to deliver
 * what is pending, and compare the recorded messages, the geometry or single screen pixels.
 * Windows handed to keep are destroyed in TearDown, while the recorders live until the fixture
 * itself goes.
 */
#include <gtest/gtest.h>

#include <deque>

#include "tests/winsys/test_support.h"

namespace {

using namespace winsys_test;

struct Tree : ::testing::Test {
    void TearDown() override {
        for (Wnd w : owned) destroy_window(w);
        pump();
    }
    Wnd keep(Wnd w) {
        owned.push_back(w);
        return w;
    }
    // A deque keeps references to its elements valid when it grows at the end, so a test can hold
    // several recorders at once; a vector could move them.
    Recorder& rec() { return recorders.emplace_back(); }
    std::vector<Wnd> owned;
    std::deque<Recorder> recorders; // outlive the windows destroyed in TearDown
};

TEST_F(Tree, ReparentingMovesAWindowBetweenTopLevelAndChild) {
    Recorder& rh = rec();
    Recorder& re = rec();
    rh.colour = 0xFF101010u;
    re.colour = 0xFFABCDEFu;
    const Wnd host = keep(make(rh, Bounds(800, 600, 100, 100), 0, style::Visible | style::ClipChildren));
    const Wnd editor = make(re, Bounds(5, 5, 30, 30)); // starts as a top-level at (5, 5)
    pump();
    EXPECT_EQ(root_window(editor), editor);
    EXPECT_NE(set_parent(editor, host), 0u);
    EXPECT_TRUE(is_child(host, editor));
    EXPECT_EQ(root_window(editor), host);
    // The child keeps its (5, 5) offset, now counted from the host: 800 + 5 and 600 + 5, with 30
    // added for the far edges.
    EXPECT_EQ(window_rect(editor), Rect(805, 605, 835, 635));
    const auto tops = top_level_windows();
    EXPECT_EQ(std::find(tops.begin(), tops.end(), editor), tops.end());
    pump();
    EXPECT_EQ(screen_pixel(810, 610), 0xFFABCDEFu); // now drawn inside the host
    EXPECT_EQ(screen_pixel(850, 650), 0xFF101010u);
    // A window cannot become a child of its own descendant.
    Recorder& rc = rec();
    const Wnd inner = make(rc, Bounds(0, 0, 5, 5), editor);
    // The refusal shows as 0, and editor stays under host, as the next call relies on.
    EXPECT_EQ(set_parent(editor, inner), 0u);
    // Back to the desktop: the host repaints where it was.
    EXPECT_NE(set_parent(editor, 0), 0u);
    EXPECT_EQ(root_window(editor), editor);
    pump();
    EXPECT_EQ(screen_pixel(810, 610), 0xFF101010u);
    // The editor was never handed to keep and is no longer under host, so it is destroyed by hand.
    destroy_window(editor);
}

TEST_F(Tree, DisabledChildrenPassClicksToTheirParentAndMessageOnlyWindowsGetNoInput) {
    Recorder& rp = rec();
    Recorder& rc = rec();
    Recorder& rm = rec();
    const Wnd parent = keep(make(rp, Bounds(1000, 100, 100, 100)));
    const Wnd child = make(rc, Bounds(10, 10, 30, 30), parent);
    // The message-only window covers the same rectangle as parent, so a wrong hit test would send
    // it the click.
    CreateParams mp{u"Rec", u"", style::Visible, 0, Bounds(1000, 100, 100, 100)};
    mp.message_only = true;
    mp.user_data = &rm;
    const Wnd mo = keep(create_window(mp));
    ASSERT_NE(mo, 0u);
    EXPECT_TRUE(is_message_only(mo));
    EXPECT_FALSE(is_window_visible(mo));
    pump();
    EXPECT_TRUE(rm.paints.empty());
    EXPECT_FALSE(enable_window(child, false)); // was enabled
    EXPECT_FALSE(is_window_enabled(child));
    // The child covers 1010 to 1040 by 110 to 140 on the screen, so this point lies inside it.
    headless::inject_mouse_move(TPoint{1015, 115});
    headless::inject_button(headless::Button::Left, true);
    headless::inject_button(headless::Button::Left, false);
    pump();
    EXPECT_EQ(rc.count(msg::LButtonDown), 0);
    EXPECT_EQ(rp.count(msg::LButtonDown), 1);
    EXPECT_EQ(rm.count(msg::LButtonDown), 0);
    // The result tells whether the window was disabled before the call: false when disabling it
    // above, true here.
    EXPECT_TRUE(enable_window(child, true));
    EXPECT_EQ(window_from_point(TPoint{1015, 115}), child);
}

TEST_F(Tree, CreateRefusedByTheProcedureGivesNoWindow) {
    register_class(WindowClass{u"Refuse", [](Wnd w, Msg m, WParam wp, LParam lp) -> LResult {
                                   // Answering Create with -1 makes create_window give up and
                                   // return 0.
                                   return m == msg::Create ? -1 : default_window_proc(w, m, wp, lp);
                               }});
    EXPECT_EQ(create_window(CreateParams{u"Refuse", u"", style::Visible, 0, Bounds(0, 0, 5, 5)}), 0u);
    // The refused window leaves the class registered, so a second registration under the same name
    // fails.
    EXPECT_FALSE(register_class(WindowClass{u"Refuse", default_window_proc}));
    EXPECT_TRUE(unregister_class(u"Refuse"));
    EXPECT_FALSE(unregister_class(u"Refuse"));
}

TEST_F(Tree, SizeAndMoveNotificationsAndCoordinates) {
    Recorder& rt = rec();
    Recorder& rc = rec();
    const Wnd top = keep(make(rt, Bounds(10, 20, 100, 100)));
    const Wnd child = make(rc, Bounds(5, 6, 10, 10), top);
    // Drops the messages from creation, so that the ones found below come from move_window.
    rc.clear();
    EXPECT_TRUE(move_window(child, Bounds(7, 8, 20, 30), true));
    ASSERT_NE(rc.last(msg::Size), nullptr);
    EXPECT_EQ(param_point(rc.last(msg::Size)->lparam), (TPoint{20, 30}));
    EXPECT_EQ(param_point(rc.last(msg::Move)->lparam), (TPoint{7, 8}));
    rc.clear();
    move_window(child, Bounds(7, 8, 20, 30), true); // unchanged: nothing
    EXPECT_EQ(rc.count(msg::Size) + rc.count(msg::Move), 0);
    // The child's origin is (10 + 7, 20 + 8) = (17, 28) on the screen, and adding (1, 1) gives
    // (18, 29).
    EXPECT_EQ(client_to_screen(child, TPoint{1, 1}), (TPoint{18, 29}));
    EXPECT_EQ(screen_to_client(child, TPoint{18, 29}), (TPoint{1, 1}));
    EXPECT_EQ(map_point(child, top, TPoint{0, 0}), (TPoint{7, 8}));
    EXPECT_EQ(child_window_from_point(top, TPoint{8, 9}), child);
    EXPECT_EQ(child_window_from_point(top, TPoint{90, 90}), top);
    // Outside the 100 wide parent the answer is 0, whereas a point inside it but off the child
    // gives the parent itself.
    EXPECT_EQ(child_window_from_point(top, TPoint{190, 90}), 0u);
}

} // namespace
