#include <gtest/gtest.h>

#include "winsys/winsys.h"

namespace {

using namespace winsys;

LResult plain_proc(Wnd w, Msg m, WParam wp, LParam lp) {
    return default_window_proc(w, m, wp, lp);
}

TEST(Window, PostAndDispatchOnTheOwningThread) {
    register_class(WindowClass{u"PlainTest", plain_proc, 0, 0});
    CreateParams p;
    p.class_name = u"PlainTest";
    p.bounds = Bounds(10, 10, 100, 80);
    const Wnd w = create_window(p);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(post_message(w, msg::User + 1, 7, 9));
    Message m;
    ASSERT_TRUE(peek_message(m, 0, msg::User, msg::User + 10, pm::Remove));
    EXPECT_EQ(m.window, w);
    EXPECT_EQ(m.wparam, 7u);
    EXPECT_TRUE(destroy_window(w));
    EXPECT_FALSE(post_message(w, msg::User + 1, 0, 0));
}

} // namespace
