/*
 * Builds a fixed set of named fonts and looks them up by name. InitFontAliases fills one shared
 * list, choosing files by what is installed and then tuning weight, spacing and shape. Fonts made
 * by AliasFrom start from an alias set up earlier, so the order of creation matters. The list owns
 * the fonts: pointers from FindFontAlias stay valid until FreeFontAliases.
 */
#include "text/font_aliases.h"

#include "text/font_files.h"
#include "text/quick_font.h"

#include <memory>

namespace {

// Holding the fonts by unique_ptr keeps their addresses fixed while the vector grows, so
// references such as small and normal survive later additions.
std::vector<std::unique_ptr<TQuickFont>>& Aliases() {
    static std::vector<std::unique_ptr<TQuickFont>> aliases;
    return aliases;
}

TQuickFont& NewAlias(const std::string& alias, float height, const std::string& file) {
    auto font = std::make_unique<TQuickFont>();
    if (!file.empty()) font->SetName(file);
    font->SetHeight(height);
    // Comes after SetName, so that the font ends up with the alias that FindFontAlias compares.
    font->Rename(alias);
    Aliases().push_back(std::move(font));
    return *Aliases().back();
}

TQuickFont& AliasFrom(const std::string& alias, const std::string& base, float height) {
    auto font = std::make_unique<TQuickFont>();
    font->SetName(base);
    font->SetHeight(height);
    font->Rename(alias);
    Aliases().push_back(std::move(font));
    return *Aliases().back();
}

void Bold(TQuickFont& f, float weight) {
    f.SetWeight(weight);
    // Spacing changes by the same amount as weight, so a negative value lightens and tightens the
    // text.
    f.SetXSpacing(weight);
}

} // namespace

const TQuickFont* FindFontAlias(const std::string& name) {
    for (const auto& f : Aliases())
        if (f->Name() == name) return f.get();
    return nullptr;
}

std::vector<std::string> FontAliasNames() {
    std::vector<std::string> names;
    for (const auto& f : Aliases()) names.push_back(f->Name());
    return names;
}

void FreeFontAliases() {
    Aliases().clear();
}

void InitFontAliases() {
    // A second call does nothing; after FreeFontAliases the set is built anew.
    if (!Aliases().empty()) return;
    const bool segoe = InstalledFontExists("segoeui.ttf");
    const std::string ui = segoe ? "segoeui" : "OpenSans-Regular";

    Bold(NewAlias("P_SmallBold", 9, ui), 0.65f);

    TQuickFont& small = NewAlias("P_Small", 9, ui);
    small.SetWeight(0.1f);
    small.SetXSpacing(segoe ? 0.1 : 0.3);

    TQuickFont& tiny = NewAlias("P_Tiny", 7, segoe ? "segoeui" : "tahoma");
    tiny.SetSharpness(1.5f);
    tiny.SetAspect(0.8f);
    Bold(tiny, segoe ? 1.0f : 0.7f);

    AliasFrom("P_Tiny2", "P_Tiny", 7).SetAspect(0.9f);

    TQuickFont& normal = NewAlias("P_Normal", 11, ui);
    if (segoe) {
        normal.SetWeight(-0.075f);
        normal.SetAspect(0.96f);
    }

    TQuickFont& light = AliasFrom("P_NormalLight", "P_Normal", 11);
    if (InstalledFontExists("segoeuisl.ttf")) {
        light.SetName("segoeuisl");
        // SetName replaced the alias with the file's name, so it has to be put back for lookups.
        light.Rename("P_NormalLight");
    } else {
        Bold(light, -0.2f);
    }

    TQuickFont& bold = NewAlias("P_NormalBold", 11, ui);
    Bold(bold, 0.5f);
    if (segoe) bold.SetAspect(0.96f);

    AliasFrom("P_Large", "P_Normal", 13);
    AliasFrom("P_LargeBold", "P_NormalBold", 13);

    TQuickFont& title = NewAlias("P_TitleBar", 11, ui);
    Bold(title, 0.5f);
    if (segoe) title.SetAspect(0.96f);

    AliasFrom("P_LargeTitleBar", "P_TitleBar", 13);

    Bold(NewAlias("P_DigitWheel", 18, "OpenSans-CondLight"), 0.2f);

    NewAlias("P_Monospaced", 11, InstalledFontExists("consola.ttf") ? "consola" : "lucon");

    for (const char* symbols : {"P_OWGlyphs", "P_WebSymbols"}) {
        TQuickFont& f =
            NewAlias(symbols, 16, symbols[2] == 'O' ? "OWGlyphsEx.owfont" : "WebSymbols-Regular.otf");
        f.SetFilter(QFF_Sharper);
        f.SetHinting(QFH_Internal);
    }
}
