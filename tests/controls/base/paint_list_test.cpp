/*
 * Checks a small tree of controls in a 200 by 150 window in three ways: the entries of its paint
 * lists, the region an action invalidates, and the pixels that end up in the window. The fixture
 * builds and paints the tree before each test, so a test starts with nothing left to repaint.
 * Region checks read the update region before Pump(), because pumping paints and empties it; pixel
 * checks come after it. The expected pixels come from Reference(), which blends the controls one
 * by one without any paint list. It reads bounds and alpha live but keeps a fixed z-order.
 */
#include "controls/base/paint_root.h"
#include "tests/controls/controls_fixture.h"

#include <algorithm>
#include <memory>

namespace {

using namespace controls_test;
using winsys::Region;

// A paint root with opaque and translucent, windowed and window-less controls:
//   window-less, bottom to top: H (hidden behind A), A, B (over part of A), D, C (translucent, over D)
//   windowed: W1 (opaque, holding W1a), W2 (translucent, over part of W1)
class PaintRootTree : public RootFormTest {
protected:
    void SetUp() override {
        RootFormTest::SetUp();
        MakeRootForm(Rect(0, 0, 200, 150), 0x203040);
        // Creation order sets the z-order, so D is made before C. H lies wholly inside A, and D
        // wholly inside C; several tests depend on both. W1a is placed in W1's coordinates and so
        // covers (25, 85) to (45, 105) of the root.
        h = new TestBox(form.get(), root, Rect(12, 12, 22, 22), 0x808000);
        a = new TestBox(form.get(), root, Rect(10, 10, 60, 50), 0xC00000);
        b = new TestBox(form.get(), root, Rect(30, 20, 80, 60), 0x00C000);
        d = new TestBox(form.get(), root, Rect(105, 15, 125, 35), 0x0000C0);
        c = new TestBox(form.get(), root, Rect(100, 10, 140, 50), 0xE0E0E0, 128);
        w1 = new TestPanel(form.get(), root, Rect(20, 80, 80, 130), 0x404000);
        w1a = new TestBox(form.get(), w1, Rect(5, 5, 25, 25), 0x00FFFF);
        w2 = new TestPanel(form.get(), root, Rect(60, 90, 120, 130), 0xFF00FF, 128);
        form->Show();
        Pump();
    }

    // Brings the lists up to date from the root, also when a panel's own list is wanted. The
    // control must have a list, as the pointer is dereferenced unchecked.
    const TQuickPaintList& ListOf(TQuickCustomControl* control) {
        EnsurePaintList(root);
        return *control->QuickCanvas()->PaintListIfAny();
    }

    // Covers only the controls made in SetUp; a box or panel that a test adds itself is neither
    // reset here nor counted by TotalPaints().
    void ResetCounts() {
        for (TestBox* box : {h, a, b, c, d, w1a}) box->Paints = 0;
        for (TestPanel* panel : {root, w1, w2}) panel->Paints = 0;
    }
    int TotalPaints() const {
        int n = 0;
        for (TestBox* box : {h, a, b, c, d, w1a}) n += box->Paints;
        for (TestPanel* panel : {root, w1, w2}) n += panel->Paints;
        return n;
    }

    // What painting every control on its own, back to front, with blending, gives.
    std::vector<std::uint32_t> Reference(const std::vector<TControl*>& gone = {}) {
        TDIB ref(200, 150, 32, true);
        auto paint = [&](TControl* control, TPoint at, TPixelColor base, TRect clip) {
            TDIB layer(200, 150, 32, true);
            // The layer starts as a copy of the picture so far, so outside the control's clip the
            // two stay equal and the blend below works only on what the control painted.
            ref.CopyTo(layer, 0, 0, ref.Bounds());
            // The clip is set while the origin is still the surface's corner, so it is in root
            // coordinates; the origin then moves so that the pattern starts at the control's own
            // (0, 0). Both are undone before the layer is copied back whole.
            layer.SetClip(clip);
            layer.MoveOrigin(at.X, at.Y);
            FillPattern(layer, control->Width(), control->Height(), base);
            layer.MoveOrigin(-at.X, -at.Y);
            layer.ResetClip();
            // 256 and above replaces the picture, 1 to 255 blends, and 0 leaves it as it was.
            const int alpha = control->FPaintAlpha;
            if (alpha >= 256)
                layer.CopyTo(ref, 0, 0, ref.Bounds());
            else if (alpha > 0)
                layer.AlphaBlendTo(ref, 0, 0, ref.Bounds(), -alpha);
        };
        // Compares addresses only, which lets a test name controls it has already deleted.
        auto here = [&](TControl* control) {
            return std::find(gone.begin(), gone.end(), control) == gone.end();
        };
        paint(root, {0, 0}, root->Base, ref.Bounds());
        for (TestBox* box : {h, a, b, d, c})
            if (here(box)) paint(box, {box->Left(), box->Top()}, box->Base, box->BoundsRect());
        const TPoint at1{w1->Left(), w1->Top()};
        if (here(w1)) paint(w1, at1, w1->Base, w1->BoundsRect()); // without it, its child stays
        // W1a's bounds are relative to W1: (5, 5) plus (20, 80) gives (25, 85). The intersection
        // cuts off whatever would stick out of W1, as a child shows only inside its parent.
        TRect inner = w1a->BoundsRect();
        OffsetRect(inner, at1.X, at1.Y);
        paint(w1a, {inner.Left, inner.Top}, w1a->Base, winsys::intersect_rects(inner, w1->BoundsRect()));
        if (here(w2)) paint(w2, {w2->Left(), w2->Top()}, w2->Base, w2->BoundsRect());
        // Row by row from the top, 200 pixels per row, the layout that WindowPixels(root) is
        // compared with and indexed by.
        std::vector<std::uint32_t> out;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                out.push_back(*reinterpret_cast<std::uint32_t*>(ref.PixelAddress(x, y)));
        return out;
    }

    // The fixture never deletes these, and they keep their old address after a test deletes the
    // control.
    TestBox *h = nullptr, *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *w1a = nullptr;
    TestPanel *w1 = nullptr, *w2 = nullptr;
};

// One expected list entry. With hasRegion false the entry must carry no region, meaning that its
// whole bounds are visible, and region is ignored.
struct ExpectedEntry {
    TControl* control;
    std::uint32_t flags;
    TRect bounds;
    bool hasRegion;
    Region region;
};

void ExpectList(const TQuickPaintList& list, const std::vector<ExpectedEntry>& expected) {
    // The count is asserted first because the loop indexes expected by the list's positions. A
    // failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.Count(); ++i) {
        const TQuickPaintEntry& e = list.Items(i);
        const ExpectedEntry& x = expected[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(e.Control, x.control);
        EXPECT_EQ(e.Flags, x.flags);
        EXPECT_EQ(e.Bounds, x.bounds);
        ASSERT_EQ(e.Rgn != nullptr, x.hasRegion);
        if (x.hasRegion) {
            EXPECT_EQ(*e.Rgn, x.region);
        }
    }
}

TEST_F(PaintRootTree, ListsHoldTheVisiblePartOfEveryControlFrontToBack) {
    const Region whole(Rect(0, 0, 200, 150));
    const Region aVisible = Region(a->BoundsRect()) - Region(b->BoundsRect());
    // Only opaque controls are taken out of the background. C and W2 are translucent and need it
    // painted beneath them, and H needs no term of its own because it lies inside A.
    const Region background = whole - Region(w1->BoundsRect()) - Region(d->BoundsRect()) -
                              Region(b->BoundsRect()) - Region(a->BoundsRect());
    // Only A is cut by a sibling, the opaque B in front of it. D and W1 stay whole although C and
    // W2 overlap them, since a translucent control hides nothing.
    ExpectList(ListOf(root), {
                                 {w2, peWindowed, w2->BoundsRect(), false, {}},
                                 {w1, peWindowed, w1->BoundsRect(), false, {}},
                                 {c, 0, c->BoundsRect(), false, {}},
                                 {d, 0, d->BoundsRect(), false, {}},
                                 {b, 0, b->BoundsRect(), false, {}},
                                 {a, 0, a->BoundsRect(), true, aVisible},
                                 {root, peBackground, whole.bounds(), true, background},
                             });
    // A panel's own list is in the panel's coordinates: W1 from (20, 80) to (80, 130) becomes (0,
    // 0) to (60, 50).
    ExpectList(ListOf(w1), {
                               {w1a, 0, w1a->BoundsRect(), false, {}},
                               {w1, peBackground, Rect(0, 0, 60, 50), true,
                                Region(Rect(0, 0, 60, 50)) - Region(w1a->BoundsRect())},
                           });
    ExpectList(ListOf(w2), {{w2, peBackground, Rect(0, 0, 60, 40), false, {}}});
    EXPECT_EQ(ListOf(root).Find(h), nullptr);
}

// An overlay adds an entry in front of the panel's own background. An unlisted box disappears from
// the root's list, while an unlisted panel loses its background entry but keeps its children.
TEST_F(PaintRootTree, OverlayAndUnlistedFlagsShapeTheList) {
    w2->SetQuickFlags(w2->QuickFlags() | qfOverlay);
    a->SetQuickFlags(a->QuickFlags() | qfNotListed);
    w1->SetQuickFlags(w1->QuickFlags() | qfNotListed);
    const TQuickPaintList& own = ListOf(w2);
    ASSERT_EQ(own.Count(), 2);
    EXPECT_EQ(own.Items(0).Flags, peOverlayEntry);
    EXPECT_EQ(own.Items(1).Flags, peBackground);
    EXPECT_EQ(ListOf(root).Find(a), nullptr);
    // H shows where A no longer hides it.
    EXPECT_NE(ListOf(root).Find(h), nullptr);
    const TQuickPaintList& w1List = ListOf(w1);
    ASSERT_EQ(w1List.Count(), 1);
    EXPECT_EQ(w1List.Items(0).Control, w1a);
}

TEST_F(PaintRootTree, UnlistingAControlRepaintsWhatItShowed) {
    struct Case {
        const char* name;
        TControl* control;
    };
    const Case cases[] = {{"window-less", a}, {"windowed background", w1}, {"translucent", c}};
    std::vector<TControl*> gone;
    // Window-less and windowed controls get the flag through different classes, so both casts are
    // tried and the one that fits sets it.
    auto setUnlisted = [](TControl* control, bool on) {
        if (auto* g = dynamic_cast<TQuickGraphicControl*>(control)) g->SetQuickFlag(qfNotListed, on);
        if (auto* w = dynamic_cast<TQuickWinControl*>(control)) w->SetQuickFlag(qfNotListed, on);
    };
    // The cases add up: gone grows with each one, so the last comparison expects A, W1 and C all
    // to be missing, with H showing in A's place and W1a still painted.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        setUnlisted(k.control, true);
        gone.push_back(k.control);
        Pump();
        EXPECT_EQ(WindowPixels(root), Reference(gone));
    }
    for (const Case& k : cases) setUnlisted(k.control, false);
    Pump();
    EXPECT_EQ(WindowPixels(root), Reference());
}

TEST_F(PaintRootTree, OnePaintGivesThePixelsOfPaintingEachControlInZOrder) {
    const auto pixels = WindowPixels(root);
    EXPECT_EQ(pixels, Reference());
    // For a person to look at: the tree as the root painted it.
    TDIB shot(200, 150, 32, true);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            *reinterpret_cast<std::uint32_t*>(shot.PixelAddress(x, y)) =
                pixels[static_cast<std::size_t>(y) * 200 + x];
    shot.SaveToFile(std::string(VORNEX_GALLERY_DIR) + "/controls_paint_root.png");
    // Repainting parts of it (a translucent control, an area across several) changes nothing.
    ResetCounts();
    // The rectangle crosses A, B, C, D, W1 and W2. Equal pixels afterwards mean that no
    // translucent control was blended over its own earlier result, which would have shifted its
    // colours.
    c->Invalidate();
    root->InvalidateRect(Rect(40, 30, 110, 100));
    Pump();
    EXPECT_EQ(WindowPixels(root), Reference());
    EXPECT_EQ(h->Paints, 0); // occluded parts are never drawn
}

TEST_F(PaintRootTree, PaintAlphaTable) {
    struct Case {
        int alpha;
        bool painted;
        bool hidesWhatIsBehind;
    };
    for (const Case& k : {Case{0, false, false}, Case{128, true, false}, Case{256, true, true}}) {
        SCOPED_TRACE(k.alpha);
        // Writing the field directly tells nobody, so the list and the window are invalidated by
        // hand. The first Pump() settles the new state, and only the second paint is counted.
        c->FPaintAlpha = k.alpha;
        InvalidatePaintList(c);
        root->Invalidate();
        Pump();
        ResetCounts();
        root->Invalidate();
        Pump();
        EXPECT_EQ(c->Paints > 0, k.painted);
        // D lies wholly inside C, so at 256 it drops out of the list; at 0 and 128 it must stay.
        EXPECT_EQ(ListOf(root).Find(d) != nullptr, !k.hidesWhatIsBehind);
        EXPECT_EQ(WindowPixels(root), Reference());
    }
}

TEST_F(PaintRootTree, InvalidatingAControlInvalidatesExactlyItsVisiblePart) {
    struct Case {
        const char* name;
        TControl* control;
        Region expected;
    };
    // The expected regions are in root coordinates, also for W1a inside W1, because the
    // invalidation of a child arrives at the root's window. C is expected whole, and W1 too,
    // although W2 lies over part of it.
    const std::vector<Case> cases = {
        {"hidden behind an opaque sibling", h, Region()},
        {"partly covered", a, Region(a->BoundsRect()) - Region(b->BoundsRect())},
        {"translucent", c, Region(c->BoundsRect())},
        {"under a translucent window", w1a, Region(Rect(25, 85, 45, 105))},
        {"windowed child", w1, Region(w1->BoundsRect())},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Pump();
        // Each case needs an empty update region to start from, or the region of the case before
        // would be counted with its own.
        ASSERT_TRUE(UpdateRegion(root).empty());
        k.control->Invalidate();
        EXPECT_EQ(UpdateRegion(root), k.expected);
    }
    Pump();
    ResetCounts();
    h->Invalidate();
    Pump();
    EXPECT_EQ(TotalPaints(), 0);
}

TEST_F(PaintRootTree, WindowedChildOfARootHasItsOwnUpdateValidated) {
    ResetCounts();
    // Goes past the control and marks only W1's own window. The root paints W1's pixels, so
    // pumping must clear that region without painting any control, or the window would keep asking
    // for paint.
    winsys::invalidate_rect(w1->WindowHandle(), nullptr, false);
    Pump();
    EXPECT_TRUE(UpdateRegion(w1).empty());
    EXPECT_EQ(TotalPaints(), 0);
}

TEST_F(PaintRootTree, EqualBoundsInvalidateNothingAndMovesRepaintOldAndNewArea) {
    // Setting the bounds a control already has must not invalidate anything, for window-less and
    // windowed controls alike.
    a->SetBounds(a->Left(), a->Top(), a->Width(), a->Height());
    w1->SetBounds(w1->Left(), w1->Top(), w1->Width(), w1->Height());
    EXPECT_TRUE(UpdateRegion(root).empty());

    const TRect before = d->BoundsRect();
    d->SetBounds(150, 100, 20, 20);
    // The old spot (under translucent C) and the new one.
    EXPECT_EQ(UpdateRegion(root), Region(before) | Region(Rect(150, 100, 170, 120)));
    Pump();
    EXPECT_EQ(WindowPixels(root), Reference());
}

TEST_F(PaintRootTree, MovingWindowedChildrenKeepsThePixelsRight) {
    struct Case {
        const char* name;
        TestPanel* panel;
        TRect to;
    };
    // Each case starts from where the one before left the panels. The first keeps W1's size and
    // only moves it, the third changes its size as well, and the last puts W2 at 170 to 230 by 120
    // to 160, across the right and bottom edges of the root.
    const Case cases[] = {
        {"opaque, with a child, moved under the translucent one", w1, Bounds(40, 70, 60, 50)},
        {"translucent, moved over window-less controls", w2, Bounds(90, 20, 60, 40)},
        {"opaque, resized", w1, Bounds(5, 60, 90, 70)},
        {"translucent, moved partly outside", w2, Bounds(170, 120, 60, 40)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.panel->SetBoundsRect(k.to);
        Pump();
        EXPECT_EQ(WindowPixels(root), Reference());
    }
}

TEST_F(PaintRootTree, ZOrderChangesRepaintWhatChangedHands) {
    auto pixel = [&](int x, int y) { return WindowPixels(root)[static_cast<std::size_t>(y) * 200 + x]; };
    struct Case {
        const char* name;
        TControl* control;
        bool toFront;
        TPoint at;    // a point where the two swap
        TestBox* box; // what shows there afterwards (or the panel below)
        TestPanel* panel;
        TPoint local;
    };
    // The point (40, 30) lies in both A and B, at (30, 20) in A and (10, 10) in B. The point (70,
    // 100) lies in both W1 and W2 but outside W1a, so W1's own pattern shows at (50, 20) once W2
    // is behind.
    const Case cases[] = {
        {"window-less to the back", b, false, {40, 30}, a, nullptr, {30, 20}},
        {"window-less to the front", b, true, {40, 30}, b, nullptr, {10, 10}},
        {"windowed to the back", w2, false, {70, 100}, nullptr, w1, {50, 20}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.control->SetZOrder(k.toFront);
        Pump();
        const TPixelColor base = k.box ? k.box->Base : k.panel->Base;
        EXPECT_EQ(pixel(k.at.X, k.at.Y), Pattern(base, k.local.X, k.local.Y));
    }
    // Reference() expects W2 over W1, so W2 has to return to the front. B may stay in front of the
    // other window-less controls, because it overlaps neither C nor D.
    w2->BringToFront();
    Pump();
    EXPECT_EQ(WindowPixels(root), Reference());
    // An opaque window over another, sent behind it.
    auto* w3 = new TestPanel(form.get(), root, Bounds(30, 85, 30, 30), 0x0080FF);
    Pump();
    EXPECT_EQ(pixel(55, 110), Pattern(w3->Base, 25, 25));
    w3->SendToBack();
    Pump();
    EXPECT_EQ(pixel(55, 110), Pattern(w1->Base, 35, 30));
}

TEST_F(PaintRootTree, HidingAndShowingKeepThePixelsRight) {
    b->Hide();
    Pump();
    EXPECT_EQ(ListOf(root).Find(b), nullptr);
    // With B gone nothing opaque lies in front of A, so its entry needs no region.
    EXPECT_EQ(ListOf(root).Find(a)->Rgn, nullptr);
    b->Show();
    w2->Hide();
    Pump();
    EXPECT_EQ(ListOf(root).Find(w2), nullptr);
    w2->Show();
    Pump();
    EXPECT_EQ(WindowPixels(root), Reference());
}

TEST_F(PaintRootTree, HidingInvalidatesWhatWasSeenOfTheControl) {
    // From a valid list: exactly what was visible; a hidden control behind A: nothing.
    h->Hide();
    EXPECT_TRUE(UpdateRegion(root).empty());
    a->Hide();
    EXPECT_EQ(UpdateRegion(root), Region(a->BoundsRect()) - Region(b->BoundsRect()));
    Pump();
    // After a layout change nobody knows any more what was seen: all of it.
    a->Show();
    Pump();
    d->SetBounds(0, 130, 10, 10);
    Pump();
    // Makes the list stale without invalidating any pixels; the Pump() before it has emptied the
    // update region, so what is read below comes from hiding B alone.
    InvalidatePaintList(root);
    b->Hide();
    EXPECT_EQ(UpdateRegion(root), Region(b->BoundsRect()));
    Pump();
}

TEST_F(PaintRootTree, DestroyedControlsLeaveThePicture) {
    // The addresses are saved before the deletion and afterwards only compared, never followed.
    std::vector<TControl*> gone{c, w2};
    delete c;
    delete w2;
    Pump();
    EXPECT_EQ(WindowPixels(root), Reference(gone));
    EXPECT_EQ(ListOf(root).Find(gone[0]), nullptr);
}

TEST_F(PaintRootTree, ControlsTakenOffTheirParentLeaveThePicture) {
    std::vector<TControl*> gone;
    for (TControl* control :
         {static_cast<TControl*>(b), static_cast<TControl*>(w2), static_cast<TControl*>(c)}) {
        // Taking a control off its parent keeps it alive, so the same object can be put back
        // further down.
        control->SetParent(nullptr);
        gone.push_back(control);
        Pump();
        EXPECT_EQ(WindowPixels(root), Reference(gone));
    }
    // Back in place, they are painted again.
    b->SetParent(root);
    c->SetParent(root);
    w2->SetParent(root);
    Pump();
    EXPECT_EQ(WindowPixels(root), Reference());
    // Straight from one parent to another and back.
    w2->SetParent(w1);
    Pump();
    w2->SetParent(root);
    Pump();
    EXPECT_EQ(WindowPixels(root), Reference());
}

TEST_F(PaintRootTree, PaintToAndPaintBackgroundTo) {
    TDIB out(40, 40, 32, true);
    c->PaintTo(out, 0, 0);
    // C has a paint alpha of 128, yet the plain pattern is expected: PaintTo draws the control at
    // full strength, without blending.
    EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(out.PixelAddress(3, 4)), Pattern(c->Base, 3, 4));
    // Behind C lie D and the root's background, never C itself.
    TDIB behind(40, 40, 32, true);
    c->PaintBackgroundTo(behind, 0, 0);
    // (10, 10) in C is (110, 20) in the root and so (5, 5) in D. (30, 30) is (130, 40), to the
    // right of D, where the root shows.
    EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(behind.PixelAddress(10, 10)), Pattern(d->Base, 5, 5));
    EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(behind.PixelAddress(30, 30)), Pattern(root->Base, 130, 40));
}

// What lies behind a control is everything of the root behind it, whole: what the control itself,
// or a sibling in front, hides in the root's paint is there all the same.
TEST_F(PaintRootTree, PaintBackgroundToGivesEverythingBehindTheControlWhole) {
    // A transparent box over a box, partly under an opaque sibling that hides all of the right
    // part of the box below.
    auto* below = new TestBox(form.get(), root, Rect(150, 10, 190, 50), 0x909000);
    auto* clear = new TestBox(form.get(), root, Rect(155, 15, 185, 45), 0x101010);
    clear->SetTransparent(true);
    new TestBox(form.get(), root, Rect(170, 5, 195, 55), 0x606060);
    Pump();
    struct Case {
        const char* name;
        TControl* control; // asks for its background
        TPoint at;         // in root coordinates
        TControl* behind;  // what lies behind there, painting the pattern of
        TPixelColor base;
    };
    // Each point lies inside the asking control. For the transparent box, (180, 30) is (25, 15) in
    // the box itself and (30, 20) in the one below, which must appear although the opaque sibling
    // covers it in the window.
    const Case cases[] = {
        {"translucent box over a box", c, {110, 20}, d, d->Base},
        {"translucent box over the root", c, {130, 40}, root, root->Base},
        {"opaque box over the root", a, {40, 40}, root, root->Base},
        {"opaque box over a box it hides", a, {15, 15}, h, h->Base},
        {"opaque box, under an opaque sibling", a, {50, 45}, root, root->Base},
        {"transparent box, under an opaque sibling", clear, {180, 30}, below, below->Base},
        {"box inside a windowed panel", w1a, {30, 90}, w1, w1->Base},
    };
    // Only the position that FindPaintRoot writes to its second argument is used; the root it
    // returns is ignored.
    auto inRoot = [](TControl* control) {
        TPoint origin;
        FindPaintRoot(control, origin);
        return origin;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TDIB behind(k.control->Width(), k.control->Height(), 32, true);
        // The cast is unchecked, so the control column of the table may hold only window-less
        // boxes; panels can appear only as what lies behind.
        static_cast<TQuickGraphicControl*>(k.control)->PaintBackgroundTo(behind, 0, 0);
        const TPoint local = inRoot(k.control), under = inRoot(k.behind);
        EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(behind.PixelAddress(k.at.X - local.X, k.at.Y - local.Y)),
                  Pattern(k.base, k.at.X - under.X, k.at.Y - under.Y));
    }
}

// Quick controls inside a window that no root paints paint themselves.
TEST_F(PaintRootTree, QuickControlsInsideAForeignWindowPaintThemselves) {
    auto* foreign = new TCustomControl(form.get());
    foreign->SetBounds(150, 100, 45, 45);
    foreign->SetParent(root);
    auto* box = new TestBox(form.get(), foreign, Rect(2, 2, 12, 12), 0x00FF80);
    auto* panel = new TestPanel(form.get(), foreign, Rect(15, 15, 40, 40), 0x8000FF);
    Pump();
    TPoint offset;
    // With no root to paint them, each control is its own paint root, even though the paint root
    // is further up the parent chain.
    EXPECT_EQ(FindPaintRoot(box, offset), box);
    EXPECT_EQ(FindPaintRoot(panel, offset), panel);
    EXPECT_GT(panel->Paints, 0);
    // The panel is 25 pixels wide, so this is its pixel (4, 3). The foreign window is 45 wide, and
    // its pixel (6, 5) is (4, 3) in the box placed at (2, 2).
    EXPECT_EQ(WindowPixels(panel)[3 * 25 + 4], Pattern(panel->Base, 4, 3));
    EXPECT_EQ(WindowPixels(foreign)[5 * 45 + 6], Pattern(box->Base, 4, 3));
    // Changing the colour does not repaint anything by itself; the Invalidate() below has to reach
    // the foreign window that the box draws in.
    box->Base = 0x0080FF;
    const int before = box->Paints;
    box->Invalidate();
    Pump();
    EXPECT_GT(box->Paints, before);
    EXPECT_EQ(WindowPixels(foreign)[5 * 45 + 6], Pattern(box->Base, 4, 3));
}

// A root that is not hidden but covered by a window it does not paint keeps off that window.
TEST_F(PaintRootTree, ForeignChildWindowIsCutOutOfTheRootsPaint) {
    auto* foreign = new TCustomControl(form.get());
    foreign->SetBounds(150, 100, 30, 30);
    foreign->SetParent(root);
    Pump();
    const TQuickPaintList& list = ListOf(root);
    ASSERT_NE(list.Exclusion(), nullptr);
    // The region holds what is left for the root to paint, its whole area minus the foreign
    // window, and not the part cut out.
    EXPECT_EQ(*list.Exclusion(), Region(Rect(0, 0, 200, 150)) - Region(Rect(150, 100, 180, 130)));
    EXPECT_FALSE(list.Find(root)->Rgn->intersects(Rect(150, 100, 180, 130)));
}

} // namespace
