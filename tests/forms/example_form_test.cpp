#include "example_form.h"
#include "gui_fixture.h"

#include <gtest/gtest.h>

namespace {

class ExampleForm : public GuiTest {};

std::uint32_t ScreenPixel(TPoint p) {
    return winsys::headless::read_screen(Bounds(p.X, p.Y, 1, 1)).at(0) & 0xFFFFFF;
}

TEST_F(ExampleForm, BuildsShowsAndAnswersClicks) {
    auto form = MakeOwned<TExampleForm>(nullptr);
    ASSERT_EQ(form->Log, (std::vector<std::string>{"created with 4 components"}));
    form->Show();
    Pump();
    ASSERT_TRUE(form->Showing());
    EXPECT_TRUE(form->Panel->Showing());
    EXPECT_EQ(form->FindComponent(u"okbutton"), form->OkButton);

    // What the screen shows: form background, panel, button faces.
    EXPECT_EQ(ScreenPixel({65, 150}), 0x303030u);
    EXPECT_EQ(ScreenPixel({65, 95}), 0x406080u); // panel colour 0x806040 as a pixel
    EXPECT_EQ(ScreenPixel({140, 190}), 0xC0C0C0u);
    EXPECT_EQ(ScreenPixel({130, 180}), 0x000000u); // the OK button's frame

    ClickAt({140, 190}); // OK
    ClickAt({240, 190}); // Cancel
    ClickAt({80, 80});   // the tool button on the panel
    ClickAt({200, 80});  // the panel itself: no button
    EXPECT_EQ(form->Log, (std::vector<std::string>{"created with 4 components", "OkButton clicked",
                                                   "CancelButton clicked", "ToolButton clicked"}));

    // Pressed look while held.
    MoveTo({140, 190});
    Button(true);
    EXPECT_EQ(ScreenPixel({140, 190}), 0x808080u);
    Button(false);
    EXPECT_EQ(ScreenPixel({140, 190}), 0xC0C0C0u);

    // Resizing keeps the buttons in the bottom right corner and the panel across the top.
    form->SetBounds(60, 60, 300, 200);
    EXPECT_EQ(form->CancelButton->BoundsRect(), Bounds(215, 160, 75, 25));
    EXPECT_EQ(form->Panel->Width(), 300);
}

} // namespace
