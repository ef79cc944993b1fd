/*
 * Checks that an event, an object paired with a member function, compares by both halves and calls
 * the right function on the right object. The local handler classes add different amounts to a
 * shared counter, so the total tells which function ran and how often.
 */
#include "forms/events.h"
#include "forms/object.h"

#include <gtest/gtest.h>

namespace {

struct Base {
    virtual ~Base() = default;
    int calls = 0;
};
struct Mixin {
    virtual ~Mixin() = default;
    int mixin_calls = 0;
    void Tick(TObject*) { ++mixin_calls; }
};
struct Handler : Base, Mixin {
    void A(TObject*) { ++calls; }
    void B(TObject*) { calls += 10; }
    virtual void V(TObject*) { calls += 100; }
};
struct Derived : Handler {
    void V(TObject*) override { calls += 1000; }
};

TEST(Event, EqualOnCodeAndObject) {
    Handler h1, h2;
    EXPECT_EQ(TNotifyEvent(&h1, &Handler::A), TNotifyEvent(&h1, &Handler::A));
    EXPECT_NE(TNotifyEvent(&h1, &Handler::A), TNotifyEvent(&h1, &Handler::B));
    EXPECT_NE(TNotifyEvent(&h1, &Handler::A), TNotifyEvent(&h2, &Handler::A));
    EXPECT_EQ(TNotifyEvent(), TNotifyEvent(nullptr));
    EXPECT_NE(TNotifyEvent(), TNotifyEvent(&h1, &Handler::A));
}

TEST(Event, CallsThroughSecondaryBasesAndVirtuals) {
    Derived d;
    // Mixin is the second base, so its part of d lies apart from the Base part; the event has to
    // adjust the pointer for Tick to reach mixin_calls.
    TNotifyEvent tick(&d, &Mixin::Tick);
    tick(nullptr);
    EXPECT_EQ(d.mixin_calls, 1);
    // Bound through a secondary base, the event still knows the complete object.
    EXPECT_TRUE(tick.IsBoundTo(static_cast<Base*>(&d)));
    EXPECT_TRUE(tick.IsBoundTo(&d));
    EXPECT_EQ(tick, TNotifyEvent(static_cast<Mixin*>(&d), &Mixin::Tick));

    // Naming the function through Handler still dispatches virtually: Derived::V adds 1000, not
    // the 100 of Handler::V.
    TNotifyEvent v(&d, &Handler::V);
    v(nullptr);
    EXPECT_EQ(d.calls, 1000);
    TNotifyEvent().operator()(nullptr); // empty events do nothing
}

TEST(Event, ReferenceArgumentsAndResults) {
    struct H {
        void Grow(int& w, int& h) {
            w *= 2;
            h += 1;
        }
        int Twice(int x) { return 2 * x; }
    } h;
    TEvent<void(int&, int&)> grow(&h, &H::Grow);
    int w = 3, ht = 4;
    grow(w, ht);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(ht, 5);
    EXPECT_EQ(TEvent<int(int)>(&h, &H::Twice)(21), 42);
    // An empty event with a result type returns zero, whatever the argument.
    EXPECT_EQ(TEvent<int(int)>()(21), 0);
}

} // namespace
