/*
 * Checks what ends up in a window's pixels and which part of it is marked for repainting when
 * windowless children change. Such children have no window of their own, so they draw into the
 * form's surface and invalidate parts of it. Each test shows the form and pumps once to get a
 * fully painted start, then makes a change and looks at the pixels or the update region.
 */
#include "forms/form.h"
#include "gui_fixture.h"
#include "winsys/paint.h"

#include <gtest/gtest.h>

namespace {

class Painting : public GuiTest {};

// Pixels are stored row by row. The mask drops the top byte, so only the colour is compared.
std::uint32_t PixelAt(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
    return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF;
}

TEST_F(Painting, BackgroundThenWindowlessChildrenInZOrder) {
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(50, 50, 100, 80);
    form->SetColor(0x0000FF); // red
    std::vector<std::string> journal;
    auto* below = new ProbeControl(form.get(), journal, "below");
    below->SetBounds(10, 10, 40, 40);
    below->Fill = 0x00FF00;
    below->SetParent(form.get());
    auto* above = new ProbeControl(form.get(), journal, "above");
    // The two squares overlap from 30 to 50 in both directions, so 35,35 shows which one is drawn
    // last, while 15,15 and 65,65 each belong to one square only.
    above->SetBounds(30, 30, 40, 40);
    above->Fill = 0xFF0000;
    above->SetParent(form.get());
    form->Show();
    Pump();

    auto pixels = winsys::headless::window_pixels(form->WindowHandle());
    ASSERT_EQ(pixels.size(), 100u * 80u);
    EXPECT_EQ(PixelAt(pixels, 100, 2, 2), 0xFF0000u);   // form: red is 0xFF0000 as a pixel
    EXPECT_EQ(PixelAt(pixels, 100, 15, 15), 0x00FF00u); // below
    EXPECT_EQ(PixelAt(pixels, 100, 35, 35), 0x0000FFu); // above covers below
    EXPECT_EQ(PixelAt(pixels, 100, 75, 75), 0xFF0000u);

    // Only the order changes, and the repaint comes with the next Pump; the overlap then shows the
    // green control.
    above->SendToBack();
    Pump();
    pixels = winsys::headless::window_pixels(form->WindowHandle());
    EXPECT_EQ(PixelAt(pixels, 100, 35, 35), 0x00FF00u);
    EXPECT_EQ(PixelAt(pixels, 100, 65, 65), 0x0000FFu);
}

TEST_F(Painting, WindowlessInvalidationCoversOnlyTheControl) {
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(50, 50, 100, 80);
    std::vector<std::string> journal;
    auto* probe = new ProbeControl(form.get(), journal, "P");
    probe->SetBounds(10, 20, 30, 15);
    probe->SetParent(form.get());
    form->Show();
    // The first paint empties the update region, so what is read below comes from Invalidate
    // alone.
    Pump();
    probe->Invalidate();
    winsys::Region update;
    ASSERT_TRUE(winsys::get_update_region(form->WindowHandle(), update));
    EXPECT_EQ(update, winsys::Region(Bounds(10, 20, 30, 15)));
    Pump();
    // Equal bounds change nothing and invalidate nothing.
    probe->SetBounds(10, 20, 30, 15);
    EXPECT_FALSE(winsys::get_update_region(form->WindowHandle(), update));
    // A move invalidates where it was and where it is.
    probe->SetLeft(60);
    // The old place spans 10 to 40 and the new one 60 to 90; the gap between them is not
    // invalidated.
    ASSERT_TRUE(winsys::get_update_region(form->WindowHandle(), update));
    EXPECT_EQ(update, winsys::Region(Bounds(10, 20, 30, 15)) | winsys::Region(Bounds(60, 20, 30, 15)));
}

} // namespace
