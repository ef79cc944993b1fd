/*
 * Checks how a parent control places its children, how anchors react to a new parent size, and how
 * a change of scale or density alters bounds, margins and fonts. The fixture gives each test a
 * parent without an owner, and Child adds controls that go through the parent's layout when they
 * are inserted. Most checks work on bounds alone, with no window shown and no message pumped,
 * because layout happens inside the setter calls. Expected rectangles are written either as edges
 * with Rect or as position and size with Bounds.
 */
#include "forms/form.h"
#include "forms/graphic_control.h"
#include "gui_fixture.h"

#include <gtest/gtest.h>

namespace {

struct Layout : ::testing::Test {
    // Owns the children made by Child, which are therefore freed with it at the end of each test.
    TOwned<TCustomControl> parent = MakeOwned<TCustomControl>(nullptr);
    // The parent is set last, so when the child enters the layout its bounds and alignment are
    // already there to be used.
    TControl* Child(TAlign align, TRect bounds) {
        auto* c = new TGraphicControl(parent.get());
        c->SetBoundsRect(bounds);
        c->SetAlign(align);
        c->SetParent(parent.get());
        return c;
    }
};

TEST_F(Layout, AlignedChildrenShareTheClientAreaInOrder) {
    parent->SetBounds(0, 0, 200, 100);
    parent->Padding()->SetBounds(2, 2, 2, 2);
    // The padding leaves 2,2 to 198,98 to share. Tops and bottoms take their strips first, 20 and
    // 5 from above and 10 from below, so the side controls only span 27 to 88 although they were
    // inserted before second_top. The client control gets the rest, 32 to 158.
    TControl* top = Child(alTop, Bounds(0, 0, 10, 20));
    TControl* bottom = Child(alBottom, Bounds(0, 0, 10, 10));
    TControl* left = Child(alLeft, Bounds(0, 0, 30, 10));
    TControl* right = Child(alRight, Bounds(0, 0, 40, 10));
    TControl* client = Child(alClient, Bounds(0, 0, 1, 1));
    TControl* second_top = Child(alTop, Bounds(0, 50, 10, 5)); // below the first by position
    EXPECT_EQ(top->BoundsRect(), Rect(2, 2, 198, 22));
    EXPECT_EQ(second_top->BoundsRect(), Rect(2, 22, 198, 27));
    EXPECT_EQ(bottom->BoundsRect(), Rect(2, 88, 198, 98));
    EXPECT_EQ(left->BoundsRect(), Rect(2, 27, 32, 88));
    EXPECT_EQ(right->BoundsRect(), Rect(158, 27, 198, 88));
    EXPECT_EQ(client->BoundsRect(), Rect(32, 27, 158, 88));

    // Resizing the parent lays everything out again; hiding a child gives its room away.
    parent->SetBounds(0, 0, 300, 120);
    // With padding the area ends at 298,118. Taking off 40 for the right control and 10 for the
    // bottom one gives 258 and 108.
    EXPECT_EQ(client->BoundsRect(), Rect(32, 27, 258, 108));
    left->Hide();
    EXPECT_EQ(client->BoundsRect(), Rect(2, 27, 258, 108));

    // Margins count when asked for.
    top->SetAlignWithMargins(true);
    top->Margins()->SetBounds(5, 1, 5, 1);
    // The left edge is 2 + 5 = 7 and the top 2 + 1 = 3, while the height stays 20. The bottom
    // margin then pushes the next top control from 23 to 24.
    EXPECT_EQ(top->BoundsRect(), Rect(7, 3, 293, 23));
    EXPECT_EQ(second_top->Top(), 24);
}

TEST_F(Layout, AnchorsKeepDistancesWhenTheParentResizes) {
    parent->SetBounds(0, 0, 200, 100);
    TControl* fixed = Child(alNone, Bounds(10, 10, 20, 20));
    TControl* right = Child(alNone, Bounds(150, 10, 20, 20));
    right->SetAnchors({akRight, akTop});
    TControl* stretch = Child(alNone, Bounds(10, 50, 180, 40));
    stretch->SetAnchors({akLeft, akTop, akRight, akBottom});
    TControl* floating = Child(alNone, Bounds(90, 40, 20, 20));
    floating->SetAnchors({});

    // The parent grows by 60 and 40. A control tied only to the right moves by 60, and one tied to
    // all four sides grows by both amounts. The one without anchors was centred at 100,50 and ends
    // up centred at 130,70.
    parent->SetBounds(0, 0, 260, 140);
    EXPECT_EQ(fixed->BoundsRect(), Bounds(10, 10, 20, 20));
    EXPECT_EQ(right->BoundsRect(), Bounds(210, 10, 20, 20));
    EXPECT_EQ(stretch->BoundsRect(), Bounds(10, 50, 240, 80));
    EXPECT_EQ(floating->BoundsRect(), Bounds(120, 60, 20, 20));

    // Back to the old size gives the old layout (the rules are not drifting).
    parent->SetBounds(0, 0, 200, 100);
    EXPECT_EQ(right->BoundsRect(), Bounds(150, 10, 20, 20));
    EXPECT_EQ(stretch->BoundsRect(), Bounds(10, 50, 180, 40));
}

TEST_F(Layout, AlignmentWaitsWhileDisabledOrLoading) {
    parent->SetBounds(0, 0, 100, 100);
    parent->DisableAlign();
    TControl* client = Child(alClient, Bounds(5, 5, 5, 5));
    // Insertion alone leaves the bounds as they were; the postponed layout is made up for by
    // EnableAlign.
    EXPECT_EQ(client->BoundsRect(), Bounds(5, 5, 5, 5));
    parent->EnableAlign();
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 100, 100));

    auto form = MakeOwned<TForm>(nullptr);
    form->BeginLoading();
    form->SetBounds(0, 0, 80, 60);
    auto* c = new TGraphicControl(form.get());
    c->SetAlign(alClient);
    c->SetParent(form.get());
    // No bounds were ever set, so the width stays 0 until EndLoading runs the layout.
    EXPECT_EQ(c->Width(), 0);
    form->EndLoading();
    EXPECT_EQ(c->BoundsRect(), Bounds(0, 0, 80, 60));
}

TEST_F(Layout, ScalingByMOverDScalesBoundsMarginsAndOwnFonts) {
    parent->SetBounds(10, 20, 200, 100);
    parent->Font()->SetHeight(-12);
    TControl* follows = Child(alNone, Bounds(5, 7, 31, 21));
    auto* own = new TGraphicControl(parent.get());
    own->SetParent(parent.get());
    own->Font()->SetHeight(-11);
    EXPECT_FALSE(own->ParentFont());
    EXPECT_TRUE(follows->ParentFont());
    EXPECT_EQ(follows->Font()->Height(), -12);

    // The child's edges 5, 7, 36, 28 become 7.5, 10.5, 54, 42, and halves round up to 8 and 11.
    // Scaling the width instead would give 46.5, rounded to 47, and a right edge of 55.
    parent->ChangeScale(3, 2);
    EXPECT_EQ(parent->BoundsRect(), Bounds(15, 30, 300, 150));
    // Right and bottom edges are scaled, not sizes, so neighbours stay flush.
    EXPECT_EQ(follows->BoundsRect(), Rect(8, 11, 54, 42));
    EXPECT_EQ(parent->Font()->Height(), -18);
    EXPECT_EQ(own->Font()->Height(), -17);     // -16.5 rounds away from zero
    EXPECT_EQ(follows->Font()->Height(), -18); // follows the parent
    EXPECT_EQ(follows->Margins()->Left(), 5);  // 3 * 3 / 2 = 4.5
}

TEST_F(Layout, FormDensityChangeRescales) {
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(0, 0, 316, 407);
    auto* panel = new TCustomControl(form.get());
    panel->SetBounds(0, 240, 244, 113);
    panel->SetParent(form.get());
    // The factor is 144 / 96 = 1.5. The panel's bottom edge 353 becomes 529.5, rounded to 530,
    // which leaves a height of 170 below the top at 360.
    form->SetPixelsPerInch(144);
    EXPECT_EQ(panel->BoundsRect(), Bounds(0, 360, 366, 170));
    EXPECT_EQ(form->Width(), 474);
    // With Scaled off, the new density no longer touches the bounds, so the width keeps its value
    // from the first change.
    form->Scaled = false;
    form->SetPixelsPerInch(96);
    EXPECT_EQ(form->Width(), 474);
}

} // namespace
