// Writes gallery/editor.png: the editor as a musician sees it, in every skin, on page X and Y, with
// the point at rest and the pad pressed, at 1.25, 1.5 and 2 times the size, and with a menu open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "controls/base/paint_root.h"
#include "controls/panels/wp_control.h"
#include "controls/static/quick_paint_box.h"
#include "controls/wheels/custom_wheel.h"
#include "display/disp_metrics.h"
#include "display/gui_settings.h"
#include "editor/synth_skins.h"
#include "menus/quick_menu_prop.h"
#include "menus/quick_popup_menu.h"
#include "render/dib.h"
#include "tests/editor/editor_fixture.h"
#include "text/font_aliases.h"
#include "text/quick_font.h"
#include "text/quick_text.h"
#include "util/utf.h"
#include "winsys/region.h"

namespace {

using editor_test::FakeInstance;
using editor_test::FreeForm;

struct TileLook {
    int PPI;
    int Skin;
    int Page;
    bool Pressed;
    std::string Caption;
};

void Pump() {
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
}

// Lets the knobs' smoothing arrive on a clock of the test's own.
void Settle(winsys::ManualClock& clock) {
    for (int i = 0; i < 120; ++i) {
        clock.advance_ms(17);
        Pump();
    }
}

// The wheel menu open on a knob: the menu runs its own loop, so the picture is taken from the
// application's idle event inside it, once the menu's fade-in ran on the test's clock; then the
// menu closes.
struct MenuShot {
    TDIB* Gallery = nullptr;
    TPoint At;    // where the shot goes in the gallery
    TRect Screen; // the screen area copied
    winsys::ManualClock* Clock = nullptr;
    int Steps = 0;

    void Idle(TObject*, bool& done) {
        if (!TQuickPopupMenu::AnyOpen()) return;
        done = false;
        if (Steps++ < 40) {
            Clock->advance_ms(17);
            return;
        }
        Application->ProcessMessages();
        const std::vector<uint32_t> px = winsys::headless::read_screen(Screen);
        const int width = Screen.Right - Screen.Left;
        for (int y = 0; y < Screen.Bottom - Screen.Top; ++y)
            for (int x = 0; x < width; ++x) {
                // The bare desktop beside the editor stays the gallery's.
                const uint32_t p = px[static_cast<size_t>(y) * width + x];
                if ((p & 0xFFFFFF) != 0) Gallery->SetPixel(At.X + x, At.Y + y, p | 0xFF000000u);
            }
        TQuickPopupMenu::CloseOpenMenu();
    }
};

struct HostItem {
    const char* Caption;
    int32_t Flags = 0;
};

// The editor with the wheel menu open on its Min knob, as the screen shows it.
void DrawMenuTile(TDIB& gallery, int x, int y, TQuickFont& captionFont, winsys::ManualClock& clock) {
    FakeInstance instance;
    const HostItem items[] = {{"Link to controller..."}, {"Automate in the song", 2}};
    instance.HostAnswer = [&](int32_t code, intptr_t, intptr_t n) -> intptr_t {
        return code == 18 && n < 2 ? reinterpret_cast<intptr_t>(&items[n]) : 0;
    };
    std::unique_ptr<TSynthEditorForm, FreeForm> editor(new TSynthEditorForm(nullptr, instance));
    instance.Editor = editor.get();
    for (int i = 0; i < 10; ++i) editor->ParamShown(i, instance.Params[i], 0);
    const int w = editor->Panel()->Width() + 60, h = editor->Panel()->Height();
    const uintptr_t window = winsys_create_host_window(40, 40, editor->Panel()->Width(), h, "gallery");
    editor->EmbedIn(window);
    Settle(clock);
    MenuShot shot{&gallery, TPoint{x, y}, Rect(40, 40, 40 + w, 40 + h), &clock};
    // The menu as it stands once shown, without its fade.
    const TSharedGuiSettings saved = GuiSettings();
    GuiSettings().FancyAnimations = 0;
    UpdateMenuTransparencyMode();
    Application->OnIdle = TIdleEvent(&shot, &MenuShot::Idle);
    TCustomWheel* min = editor->AxisWheel(1);
    const TPoint at = min->ClientToScreen(TPoint{18, 30});
    TPopupMenu* menu = SynthResModule()->WheelMenu;
    menu->SetPopupComponent(min);
    menu->Popup(at.X, at.Y);
    Application->OnIdle = nullptr;
    GuiSettings() = saved;
    UpdateMenuTransparencyMode();
    gallery.MoveOrigin(x, y);
    DrawQuickTextA(gallery, captionFont, u"The wheel menu on Min, with two host items", 0, h + 6,
                   GLY_LEFT | GLY_TOP, 0xFFD8DCE4, 256);
    gallery.MoveOrigin(-x, -y);
    editor.reset();
    winsys_destroy_window(window);
    Pump();
}

// Draws one editor into the gallery with its top-left at (x, y); answers its size.
TPoint DrawTile(TDIB& gallery, int x, int y, const TileLook& look, TQuickFont& captionFont,
                winsys::ManualClock& clock) {
    DispMetrics::Main.SetPPI(look.PPI, look.PPI);
    FakeInstance instance;
    // The point on its way to a target up and to the right.
    instance.Params[0] = 50000;
    instance.Params[4] = 47000;
    instance.Params[5] = 9000;
    instance.Params[7] = -60;
    instance.Params[3] = 40;
    instance.Params[1] = 12000;
    instance.Positions[0] = 0.58f;
    instance.Positions[1] = 0.52f;
    std::unique_ptr<TSynthEditorForm, FreeForm> editor(new TSynthEditorForm(nullptr, instance));
    instance.Editor = editor.get();
    for (int i = 0; i < 10; ++i) editor->ParamShown(i, instance.Params[i], 0);
    editor->SetSkin(std::u16string(Skins[look.Skin].Name));
    if (look.Page) editor->ShowPage(1);
    const int w = editor->Panel()->Width(), h = editor->Panel()->Height();
    const uintptr_t window = winsys_create_host_window(40, 40, w, h, "gallery");
    editor->EmbedIn(window);
    Settle(clock);
    const TPoint pad{40 + editor->Pad()->Left() + editor->Pad()->Width() * 3 / 4,
                     40 + editor->Pad()->Top() + editor->Pad()->Height() / 3};
    if (look.Pressed) {
        winsys_inject_mouse(pad.X, pad.Y, 1, 0);
        Pump();
        instance.Positions[0] = 0.66f;
        instance.Positions[1] = 0.6f;
        editor->RedrawPoint();
        Settle(clock);
    }
    gallery.MoveOrigin(x, y);
    gallery.SetClip(Rect(0, 0, w, h));
    PaintQuickContent(editor->Panel(), gallery, winsys::Region(Rect(0, 0, w, h)));
    gallery.ResetClip();
    DrawQuickTextA(gallery, captionFont, utf8_to_utf16(look.Caption), 0, h + 6, GLY_LEFT | GLY_TOP,
                   0xFFD8DCE4, 256);
    gallery.MoveOrigin(-x, -y);
    if (look.Pressed) {
        winsys_inject_mouse(pad.X, pad.Y, 0, 0);
        Pump();
    }
    editor.reset();
    winsys_destroy_window(window);
    Pump();
    DispMetrics::Main.SetPPI(96, 96);
    return TPoint{w, h};
}

TEST(EditorGallery, WritesEveryLookOfTheEditor) {
    winsys::ManualClock clock;
    winsys::set_clock(&clock);
    InitFontAliases(); // the menus' glyphs, as the plug-in's start makes them
    EnsureSynthResModule();
    TQuickFont caption;
    caption.SetName("OpenSans-Regular");
    caption.SetHeight(13);
    TDIB gallery(1520, 1680, 32, true);
    gallery.FillRectAlpha(gallery.Bounds(), 0xFF1E2024, 256);

    const int gap = 14, captionSpace = 28;
    int x = gap, y = gap;
    for (int skin = 0; skin < SkinCount; ++skin) {
        const std::string name(Skins[skin].Name.begin(), Skins[skin].Name.end());
        x += DrawTile(gallery, x, y, {96, skin, 0, false, name + ", page X"}, caption, clock).X + gap;
    }
    x = gap;
    y += 352 + captionSpace + gap;
    const TileLook second[] = {
        {96, 0, 1, false, "Default, page Y"},      {96, 0, 0, true, "Default, pad pressed"},
        {96, 3, 1, true, "Flat, page Y, pressed"}, {96, 4, 0, true, "No Grid, pressed"},
        {120, 0, 0, false, "Default at 1.25x"},
    };
    for (const TileLook& look : second) x += DrawTile(gallery, x, y, look, caption, clock).X + gap;
    x = gap;
    y += 440 + captionSpace + gap;
    x += DrawTile(gallery, x, y, {144, 0, 0, false, "Default at 1.5x"}, caption, clock).X + gap;
    x += DrawTile(gallery, x, y, {192, 1, 1, true, "Air Bombing at 2x, page Y, pressed"}, caption, clock).X +
         gap;
    DrawMenuTile(gallery, x, y, caption, clock);

    const char* dir = std::getenv("VORNEX_GALLERY_DIR");
    const std::filesystem::path folder = dir != nullptr ? dir : VORNEX_GALLERY_DIR;
    std::filesystem::create_directories(folder);
    gallery.SaveToFile((folder / "editor.png").string());
    EXPECT_TRUE(std::filesystem::exists(folder / "editor.png"));
    winsys::set_clock(nullptr);
}

} // namespace
