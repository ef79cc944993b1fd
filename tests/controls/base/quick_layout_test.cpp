/*
 * Checks layout and painting of quick controls under a paint root: scrolling, touch hits,
 * clipping, overlays, dropped files, and the metrics and fonts handed from parent to child. Nearly
 * all the tests share one form whose root holds three boxes, and compare bounds, paint counts,
 * pixels or update regions with numbers worked out from those boxes. Pump delivers the pending
 * messages and paints, so a test pumps before it reads pixels or paint counts and before it starts
 * a new measurement. Two cases stand apart: one paints on a plain form without a root, the other
 * lays out monitors and needs no control.
 */
#include "controls/base/paint_root.h"
#include "controls/panels/wp_control.h"
#include "controls/panels/wp_form.h"
#include "display/disp_metrics.h"
#include "tests/controls/controls_fixture.h"
#include "text/quick_font.h"

namespace {

using namespace controls_test;

// The boxes lie clear of each other: a covers 10..30 both ways, b covers 100..130 by 50..80, and
// pinned sits near the lower right corner with its no-scroll flag set. The expected numbers in the
// tests follow from these places, so moving a box means working them out again.
class Layout : public RootFormTest {
protected:
    void SetUp() override {
        RootFormTest::SetUp();
        MakeRootForm(Rect(0, 0, 300, 200), 0x101010);
        a = new TestBox(form.get(), root, Bounds(10, 10, 20, 20), 0x800000);
        b = new TestBox(form.get(), root, Bounds(100, 50, 30, 30), 0x008000);
        pinned = new TestBox(form.get(), root, Bounds(250, 150, 40, 40), 0x000080);
        pinned->SetNoScroll(true);
        form->Show();
        Pump();
    }
    TestBox *a = nullptr, *b = nullptr, *pinned = nullptr;
};

// The extent is the union of a and b alone; with pinned in it, it would reach 290, 190. Scrolling
// skips the same control.
TEST_F(Layout, ChildrenExtentAndScrollingLeavePinnedControlsAlone) {
    EXPECT_EQ(root->ChildrenExtent(), Rect(10, 10, 130, 80));
    root->ScrollContent(-5, 7);
    EXPECT_EQ(a->BoundsRect(), Bounds(5, 17, 20, 20));
    EXPECT_EQ(b->BoundsRect(), Bounds(95, 57, 30, 30));
    EXPECT_EQ(pinned->BoundsRect(), Bounds(250, 150, 40, 40));
    Pump();
    // The list follows the move.
    EnsurePaintList(root);
    // Find returns the entry of the list as last built, so EnsurePaintList has to run after the
    // scroll and before this lookup.
    EXPECT_EQ(root->QuickCanvas()->PaintListIfAny()->Find(a)->Bounds, Bounds(5, 17, 20, 20));
}

// Distance is counted to the nearest pixel inside a control. The right edge is exclusive: a ends
// at 30, its last pixel is 29, and a touch at x 40 is 11 away. On the left, b starts at 100, so x
// 90 is 10 away.
TEST_F(Layout, TouchHitTestAnswersTheClosestCandidate) {
    struct Case {
        const char* name;
        TPoint p;
        TControl* expected;
        int distance;
    };
    // The root is not touch hit-tested itself (qfTouchHitTest is off on windowed controls).
    const Case cases[] = {
        {"inside a", {15, 15}, a, 0},
        {"left of b", {90, 60}, b, 10},
        {"between, nearer a", {40, 20}, a, 11},
        {"inside pinned", {260, 160}, pinned, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto hit = root->TouchHitTest(k.p);
        EXPECT_EQ(hit.Control, k.expected);
        EXPECT_EQ(hit.Distance, k.distance);
    }
    // A disabled control is no candidate, even for a touch inside it. Once the root carries the
    // flag, it contains the point itself and wins over the boxes further off.
    a->SetEnabled(false);
    EXPECT_NE(root->TouchHitTest(TPoint{15, 15}).Control, a);
    root->SetQuickFlags(root->QuickFlags() | qfTouchHitTest);
    EXPECT_EQ(root->TouchHitTest(TPoint{15, 15}).Control, root);
}

TEST_F(Layout, ClipByRegionPaintsOncePerVisibleRectangle) {
    // B is cut into an L by a box on top of it; with qfClipByRegion it paints each rectangle alone.
    new TestBox(form.get(), root, Bounds(115, 65, 30, 30), 0x808080);
    b->SetQuickFlags(b->QuickFlags() | qfClipByRegion);
    Pump();
    // Dropping the earlier paints leaves just the one repaint of the root to be counted.
    b->Paints = 0;
    root->Invalidate();
    Pump();
    EnsurePaintList(root);
    const TQuickPaintEntry* entry = root->QuickCanvas()->PaintListIfAny()->Find(b);
    ASSERT_NE(entry->Rgn, nullptr);
    EXPECT_EQ(b->Paints, static_cast<int>(entry->Rgn->rect_count()));
    // The upper box covers 115..130 by 65..80 of b. The L that remains can't be one rectangle, so
    // a single paint would mean the clipping was not applied.
    EXPECT_GT(b->Paints, 1);
}

TEST_F(Layout, DroppedFilesReachTheHandler) {
    auto* panel = new TWPControl(form.get());
    panel->SetBounds(0, 0, 50, 50);
    panel->SetParent(root);
    struct Catcher {
        std::vector<std::u16string> files;
        TPoint at;
        void Drop(TObject*, TStringList* list, TPoint p) {
            for (int i = 0; i < list->Count(); ++i) files.push_back(list->Strings(i));
            at = p;
        }
    } catcher;
    panel->SetOnDropFiles(TOnDropFilesEvent(&catcher, &Catcher::Drop));
    Pump();
    EXPECT_TRUE(winsys::window_ex_style(panel->WindowHandle()) & winsys::ex_style::AcceptFiles);
    TDropFiles drop;
    drop.Files = {u"/tmp/a.wav", std::u16string(300, u'x')};
    drop.Point = TPoint{7, 8};
    // The message carries the address of the local record, which is enough because Perform returns
    // only after the handler has run.
    panel->Perform(WM_DROPFILES, reinterpret_cast<std::uintptr_t>(&drop));
    ASSERT_EQ(catcher.files.size(), 2u);
    EXPECT_EQ(catcher.files[0], u"/tmp/a.wav");
    // The name of 300 characters arrives cut to 260, while the short one is passed whole.
    EXPECT_EQ(catcher.files[1].size(), 260u);
    EXPECT_EQ(catcher.at, (TPoint{7, 8}));
}

} // namespace

namespace {

using namespace controls_test;

TEST_F(Layout, OverlayEntryPaintsOverTheChildrenWithTheOverlayBit) {
    // Notes, for each paint, whether the canvas was in its overlay pass, before the inherited
    // painting runs.
    struct Overlaid : TestPanel {
        using TestPanel::TestPanel;
        std::vector<bool> overlayBits;
        void Paint() override {
            overlayBits.push_back((QuickCanvas()->State & qcsOverlay) != 0);
            TestPanel::Paint();
        }
    };
    auto* panel = new Overlaid(form.get(), root, Bounds(150, 10, 60, 60), 0x202020);
    new TestBox(form.get(), panel, Bounds(5, 5, 20, 20), 0xFFFFFF);
    panel->SetQuickFlags(panel->QuickFlags() | qfOverlay);
    Pump();
    panel->overlayBits.clear();
    panel->Invalidate();
    Pump();
    // Back to front: its background first, then (after its child) the overlay.
    EXPECT_EQ(panel->overlayBits, (std::vector<bool>{false, true}));
    // The bit is set only while the overlay is painted, so a later ordinary paint does not take
    // itself for one.
    EXPECT_EQ(panel->QuickCanvas()->State & qcsOverlay, 0);
}

TEST_F(Layout, DisplayMetricsAndFontsAreHandedDown) {
    TDispMetrics big;
    big.SetPPI(192, 192);
    auto* panel = new TestPanel(form.get(), root, Bounds(150, 10, 60, 60), 0x202020);
    auto* child = new TestBox(form.get(), panel, Bounds(5, 5, 20, 20), 0xFFFFFF);
    // Controls keep the address of the metrics rather than a copy, so big must outlive its use by
    // this tree.
    SetDisplayMetrics(root, &big);
    EXPECT_EQ(panel->QuickCanvas()->Metrics(), &big);
    EXPECT_EQ(child->QuickCanvas()->Metrics(), &big);
    // A control inserted later takes its quick parent's metrics.
    auto* late = new TestBox(form.get(), nullptr, Bounds(30, 5, 20, 20), 0xFFFFFF);
    late->SetParent(panel);
    EXPECT_EQ(late->QuickCanvas()->Metrics(), &big);

    // Fonts: a child that follows its parent copies the parent's QuickFont on every change.
    panel->QuickFont()->SetHeight(21);
    EXPECT_TRUE(child->ParentFont());
    EXPECT_FLOAT_EQ(child->QuickFont()->Height(), 21);
    panel->QuickFont()->SetHeight(17);
    EXPECT_FLOAT_EQ(child->QuickFont()->Height(), 17);
    // A change of its own stops it following.
    child->QuickFont()->SetHeight(30);
    EXPECT_FALSE(child->ParentFont());
    panel->QuickFont()->SetHeight(12);
    EXPECT_FLOAT_EQ(child->QuickFont()->Height(), 30);
    // Scaling changes its own font, limited to 1..1000.
    child->ChangeScale(100, 1);
    // 30 * 100 / 1 would be 3000, which is cut to the upper limit.
    EXPECT_FLOAT_EQ(child->QuickFont()->Height(), 1000);
    // The form outlives this body and big does not, so the tree goes back to the main metrics
    // before big is destroyed.
    SetDisplayMetrics(root, &DispMetrics::Main);
}

TEST_F(Layout, OutsideARootANoFlickerControlPaintsThroughItsOwnBitmap) {
    // A plain form (no paint root) paints its window-less children itself.
    TOwned<TForm> plain = MakeOwned<TForm>(nullptr);
    plain->SetBounds(500, 100, 100, 100);
    plain->SetColor(0x00000080);
    auto* box = new TestBox(plain.get(), plain.get(), Bounds(10, 10, 30, 30), 0x00FF00);
    auto* clear = new TestBox(plain.get(), plain.get(), Bounds(50, 50, 30, 30), 0x0000FF);
    box->SetNoFlicker(true);
    clear->SetNoFlicker(true);
    clear->SetTransparent(true);
    plain->Show();
    Pump();
    const auto pixels = WindowPixels(plain.get());
    // Rows are 100 pixels wide, so this is window point 20, 20, which is 10, 10 inside the box.
    // The next two read the bare form at 5, 5 and the transparent box at its own 10, 10.
    EXPECT_EQ(pixels[20 * 100 + 20], Pattern(box->Base, 10, 10));
    EXPECT_EQ(pixels[5 * 100 + 5], ColorToPixel(plain->Color()));
    EXPECT_EQ(pixels[60 * 100 + 60], Pattern(clear->Base, 10, 10));
    EXPECT_GE(box->Paints, 1);
}

TEST(WorkArea, IsTheUnionOfAllMonitors) {
    winsys::headless::ScreenConfig config;
    winsys::Monitor left, right;
    left.bounds = left.work_area = Bounds(0, 0, 1920, 1080);
    left.work_area.Bottom = 1040;
    left.primary = true;
    right.bounds = right.work_area = Bounds(1920, 0, 1280, 1024);
    config.monitors = {left, right};
    ASSERT_TRUE(winsys::headless::configure_screen(config));
    // The right edge comes from the second monitor, 1920 + 1280, and the bottom from the first
    // one's work area, as 1040 is below 1024.
    EXPECT_EQ(WorkAreaUnion(), Rect(0, 0, 3200, 1040));
    // The screen setup is global, so the default one is put back for the tests that follow.
    ASSERT_TRUE(winsys::headless::configure_screen(winsys::headless::ScreenConfig{}));
}

} // namespace

namespace {

using namespace controls_test;

TEST_F(Layout, ScrollAreaTable) {
    struct Case {
        const char* name;
        int dx, dy;
        unsigned flags;
        winsys::Region expected; // the update afterwards
    };
    const TRect area = Rect(0, 0, 100, 100);
    const Case cases[] = {
        {"no move", 0, 0, 0, winsys::Region()},
        {"repaint instead of scrolling", 0, 10, saRepaint, winsys::Region(area)},
        {"scrolled down: the top strip is uncovered", 0, 10, 0, winsys::Region(Rect(0, 0, 100, 10))},
        {"scrolled left with the update", -20, 0, saScrollUpdate, winsys::Region(Rect(80, 0, 100, 100))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Empties the update region left by the case before, so that each comparison sees one
        // scroll only.
        Pump();
        root->ScrollArea(area, k.dx, k.dy, k.flags);
        EXPECT_EQ(UpdateRegion(root), k.expected);
    }
    Pump();
    root->Hide();
    // Taken after hiding, so that whatever hiding does to the update region is not blamed on the
    // scroll.
    const winsys::Region before = UpdateRegion(root);
    root->ScrollArea(area, 0, 10, 0);
    EXPECT_EQ(UpdateRegion(root), before);
    root->Show();
    Pump();
}

} // namespace
