/*
 * Turns a text request into positioned glyphs, then draws them or writes the measured box back
 * into the request. RenderText builds a Layout and calls Run, which decodes the text, breaks it
 * into lines, shortens or stretches them, aligns them and passes them to Place. Place serves both
 * as a dry run that yields the ink box and as the drawing pass. Width and Place have to add up
 * kerning, advances and spacing alike, or alignment would not match the drawn text. The font's
 * lock must be held throughout.
 */
#include "companions/glyphorra/src/text_layout.h"

#include "companions/glyphorra/src/blend.h"
#include "companions/glyphorra/src/cached_font.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace glyphorra {

namespace {

constexpr std::size_t kMaxText = 1 << 20;
// Boxes at least this wide are open on that side (the point forms of the text calls).
constexpr double kOpenBox = 1 << 19;

// BreakLines sets only the text. Run fills in the rest, with X last because it depends on the
// final Width.
struct Line {
    std::u32string Text;
    double Width = 0;
    double X = 0;        // left of the first character
    double ExtraGap = 0; // spacing added by fill width
};

// Starts inside out, with Left above Right, so the first Add sets all four sides and an untouched
// box reads as empty.
struct Box {
    double Left = std::numeric_limits<double>::max(), Top = std::numeric_limits<double>::max();
    double Right = std::numeric_limits<double>::lowest(), Bottom = std::numeric_limits<double>::lowest();
    bool Empty() const { return Left > Right; }
    void Add(double l, double t, double r, double b) {
        Left = std::min(Left, l), Top = std::min(Top, t), Right = std::max(Right, r),
        Bottom = std::max(Bottom, b);
    }
};

class Layout {
public:
    Layout(CachedFont& font, const GlyTextRequest& req) : font_(font), req_(req) {
        // Non-finite spacing falls back to the neutral value, 0 here and a factor of 1 for the
        // line step, because clamp would let NaN through.
        xSpacing_ = std::isfinite(req.XSpacing) ? std::clamp(req.XSpacing, -1000.0, 1000.0) : 0.0;
        const double ys = std::isfinite(req.YSpacing) ? std::clamp(req.YSpacing, 0.0, 100.0) : 1.0;
        const FontMetrics& m = font.Metrics();
        lineHeight_ = m.LineHeight;
        step_ = m.LineHeight * ys;
        // Line height beyond ascent and descent is split evenly above and below: ascent 15,
        // descent 4 and height 21 put the baseline 16 below the line's top.
        baselineOffset_ = m.Ascent + (m.LineHeight - m.Ascent - m.Descent) / 2;
    }

    double Width(const std::u32string& s, double extraGap = 0) {
        double w = 0;
        std::uint32_t prev = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const std::uint32_t gi = font_.GlyphIndex(s[i]);
            w += font_.Kerning(prev, gi) + font_.Glyph(gi, 0).Advance;
            // Spacing goes between characters, not after the last: three characters with spacing 2
            // add 4.
            if (i + 1 < s.size()) w += xSpacing_ + extraGap;
            prev = gi;
        }
        return w;
    }

    // Always returns at least one line, which Run relies on when it computes lines.size() - 1. A
    // trailing newline adds an empty line.
    std::vector<Line> BreakLines(const std::u32string& text, double boxWidth, bool wrap) {
        std::vector<Line> lines;
        std::u32string para;
        auto flush = [&] {
            if (wrap && boxWidth < kOpenBox)
                Wrap(para, boxWidth, lines);
            else
                lines.push_back({para});
            para.clear();
        };
        for (char32_t ch : text) {
            // Dropping the carriage return makes CR LF a single break.
            if (ch == U'\r') continue;
            if (ch == U'\n')
                flush();
            else
                para.push_back(ch == U'\t' ? U' ' : ch);
        }
        flush();
        return lines;
    }

    // Greedy wrapping at spaces: each line takes words while the whole stretch from start still
    // fits. The stretch is measured again each time, so kerning and spacing are included.
    void Wrap(const std::u32string& para, double boxWidth, std::vector<Line>& out) {
        std::size_t start = 0;
        while (start < para.size()) {
            std::size_t lastFit = std::u32string::npos;
            std::size_t pos = start;
            while (pos < para.size()) {
                std::size_t end = para.find(U' ', pos);
                if (end == std::u32string::npos) end = para.size();
                // The test on lastFit lets the first word through even when it is too wide. It
                // then gets a line of its own and overflows, and the loop still moves forward.
                if (Width(para.substr(start, end - start)) > boxWidth && lastFit != std::u32string::npos)
                    break;
                lastFit = end;
                pos = end + 1;
            }
            if (lastFit == std::u32string::npos) lastFit = para.size();
            out.push_back({para.substr(start, lastFit - start)});
            // Spaces at the break are skipped, so the next line starts with a word.
            start = lastFit;
            while (start < para.size() && para[start] == U' ') ++start;
        }
        // An empty paragraph still takes up a line.
        if (para.empty()) out.push_back({});
    }

    // Glyph index 0 means the font lacks the character, so three full stops stand in.
    std::u32string Ellipsis() { return font_.GlyphIndex(0x2026) ? std::u32string(1, 0x2026) : U"..."; }

    static std::u32string TrimEnd(std::u32string s) {
        while (!s.empty() && s.back() == U' ') s.pop_back();
        return s;
    }
    static std::u32string TrimStart(std::u32string s) {
        std::size_t i = 0;
        while (i < s.size() && s[i] == U' ') ++i;
        return s.substr(i);
    }

    // Largest k in 0..n for which make(k) fits; make(0) is the ellipsis alone.
    template <class Make>
    std::u32string Fit(std::size_t n, double boxWidth, Make make) {
        std::size_t lo = 0, hi = n;
        while (lo < hi) {
            // Rounding up is needed for progress: with lo = 0 and hi = 1, rounding down would give
            // mid = 0 and repeat forever.
            const std::size_t mid = (lo + hi + 1) / 2;
            if (Width(make(mid)) <= boxWidth)
                lo = mid;
            else
                hi = mid - 1;
        }
        return make(lo);
    }

    // Needs a text of at least two characters, as Run checks. The search stops at n - 1, so at
    // least one character is dropped. Spaces next to the ellipsis are trimmed.
    void ApplyEllipsis(Line& line, double boxWidth, std::uint32_t kind) {
        const std::u32string& s = line.Text;
        const std::size_t n = s.size();
        const std::u32string ell = Ellipsis();
        if (kind & GLY_MID_ELLIPSIS) {
            line.Text = Fit(n - 1, boxWidth, [&](std::size_t k) {
                // The head gets the odd character: k = 5 keeps 3 at the start and 2 at the end.
                const std::size_t head = (k + 1) / 2, tail = k / 2;
                return TrimEnd(s.substr(0, head)) + ell + TrimStart(s.substr(n - tail));
            });
        } else if (kind & GLY_START_ELLIPSIS) {
            line.Text = Fit(n - 1, boxWidth, [&](std::size_t k) { return ell + TrimStart(s.substr(n - k)); });
        } else {
            line.Text = Fit(n - 1, boxWidth, [&](std::size_t k) { return TrimEnd(s.substr(0, k)) + ell; });
        }
    }

    bool Run(GlyTextRequest& req) {
        const std::uint32_t flags = req.Flags;
        // The box is copied first because measuring overwrites these same fields.
        const double left = req.Left, top = req.Top, right = req.Right, bottom = req.Bottom;
        if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
            return false;
        const double boxWidth = right - left;
        std::vector<Line> lines = BreakLines(DecodeUtf16(req.Text, kMaxText), boxWidth, flags & GLY_WORDWRAP);
        const std::uint32_t halign = flags & GLY_HALIGN_MASK;
        for (Line& line : lines) {
            line.Width = Width(line.Text);
            // This comes before filling and alignment, which need the width of the shortened text.
            // A single character is left as it is, even if too wide.
            if ((flags & GLY_ELLIPSIS_MASK) && line.Width > boxWidth && line.Text.size() > 1) {
                ApplyEllipsis(line, boxWidth, flags & GLY_ELLIPSIS_MASK);
                line.Width = Width(line.Text);
            }
            if ((flags & GLY_FILL_WIDTH) && boxWidth < kOpenBox && line.Width < boxWidth &&
                line.Text.size() > 1) {
                // MaxXSpacing limits the total spacing, so what XSpacing already uses is taken
                // off.
                const double room =
                    std::max(0.0, (std::isfinite(req.MaxXSpacing) ? req.MaxXSpacing : 0) - xSpacing_);
                // A line of 5 characters, 80 wide in a box of 100, has 4 gaps and gets 5 in each,
                // unless room is smaller.
                line.ExtraGap =
                    std::min((boxWidth - line.Width) / static_cast<double>(line.Text.size() - 1), room);
                line.Width = Width(line.Text, line.ExtraGap);
            }
            if (halign == GLY_RIGHT)
                line.X = right - line.Width;
            else if (halign >= GLY_HCENTER)
                line.X = (left + right - line.Width) / 2;
            else
                line.X = left;
            // The outer max makes the left edge win when the line is wider than the box: for a box
            // of 10..60 and a width of 80, the min gives -20 and X becomes 10.
            if ((flags & GLY_KEEP_INSIDE) && halign != GLY_HCENTER)
                line.X = std::max(left, std::min(line.X, right - line.Width));
        }
        // The line spacing factor applies between lines only, so three lines of height 20 with a
        // step of 30 take 80.
        const double blockHeight = step_ * static_cast<double>(lines.size() - 1) + lineHeight_;
        double firstTop = top;
        const std::uint32_t valign = flags & GLY_VALIGN_MASK;
        if (valign == GLY_BOTTOM)
            firstTop = bottom - blockHeight;
        else if (valign == GLY_VCENTER_UPPER) {
            const double cap = font_.Metrics().CapHeight;
            const double band = cap + step_ * static_cast<double>(lines.size() - 1);
            // Centres the band from the first line's capital tops to the last baseline. In a box
            // of 0..40 with cap height 14 and baseline offset 18, firstTop is 13 + 14 - 18 = 9, so
            // the baseline is at 27 with 13 free on both sides.
            firstTop = (top + bottom - band) / 2 + cap - baselineOffset_;
        } else if (valign == GLY_VCENTER_GLYPH) {
            // A dry run at 0 gives the ink relative to firstTop. Ink of 4..16 in a box of 0..40
            // yields (40 - 20) / 2 = 10, which moves it to 14..26. Text without ink, such as
            // spaces, centres by line height.
            const Box ink = Place(lines, 0, nullptr);
            firstTop =
                ink.Empty() ? (top + bottom - blockHeight) / 2 : (top + bottom - ink.Top - ink.Bottom) / 2;
        } else if (valign >= GLY_VCENTER)
            firstTop = (top + bottom - blockHeight) / 2;
        // As with X, the top edge wins when the block is taller than the box.
        if ((flags & GLY_KEEP_INSIDE) && valign != GLY_VCENTER)
            firstTop = std::max(top, std::min(firstTop, bottom - blockHeight));

        if (flags & GLY_MEASURE_MASK) {
            Box extent;
            for (const Line& line : lines)
                extent.Add(line.X, firstTop, line.X + line.Width, firstTop + blockHeight);
            // Unless only line boxes are wanted, the extent also grows to cover ink outside them,
            // such as an offset shadow.
            if (!(flags & GLY_MEASURE_LINES)) {
                const Box ink = Place(lines, firstTop, nullptr);
                if (!ink.Empty()) extent.Add(ink.Left, ink.Top, ink.Right, ink.Bottom);
            }
            req.Left = extent.Left, req.Top = extent.Top, req.Right = extent.Right,
            req.Bottom = extent.Bottom;
            return true;
        }
        // Nothing to draw still counts as success.
        if (req.Alpha <= 0 || !req.Pixels) return true;
        const PixelTarget target{req.Pixels, req.Stride, req.ClipWidth, req.ClipHeight};
        Place(lines, firstTop, &target);
        return true;
    }

    // Positions every glyph; draws when a target is given; returns the ink box. For the glyph
    // centring pass firstTop is 0 and the box is relative to it.
    Box Place(const std::vector<Line>& lines, double firstTop, const PixelTarget* target) {
        Box ink;
        struct Placed {
            // Points at the font's own image, which has to stay in the cache until the drawing
            // below is done.
            const GlyphImage* Image;
            int X, Y;
        };
        std::vector<Placed> placed;
        const int phases = font_.Phases();
        for (std::size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            // The baseline is rounded once per line, so all its glyphs sit on the same pixel row.
            const int baseline =
                static_cast<int>(std::lround(firstTop + step_ * static_cast<double>(li) + baselineOffset_));
            double pen = line.X;
            std::uint32_t prev = 0;
            for (std::size_t i = 0; i < line.Text.size(); ++i) {
                const std::uint32_t gi = font_.GlyphIndex(line.Text[i]);
                pen += font_.Kerning(prev, gi);
                int x = 0, phase = 0;
                if (phases > 1) {
                    // Snaps the pen to the nearest 1/phases pixel. With 4 phases, 10.30 gives q =
                    // 41, so x = 10 and phase = 1. Using floor keeps the phase non-negative left
                    // of zero: -0.3 gives q = -1, x = -1 and phase 3.
                    const double q = std::floor(pen * phases + 0.5);
                    x = static_cast<int>(std::floor(q / phases));
                    phase = static_cast<int>(q - static_cast<double>(x) * phases);
                } else {
                    x = static_cast<int>(std::lround(pen));
                }
                const GlyphImage& g = font_.Glyph(gi, phase);
                for (const Coverage* c : {&g.Body, &g.Effect})
                    if (!c->Empty())
                        ink.Add(x + c->Left, baseline + c->Top, x + c->Left + c->Width,
                                baseline + c->Top + c->Height);
                if (target) placed.push_back({&g, x, baseline});
                // The advance comes from phase 0, as in Width, and the pen itself is never
                // rounded, so snapping errors do not add up along the line.
                pen += font_.Glyph(gi, 0).Advance + xSpacing_ + line.ExtraGap;
                prev = gi;
            }
        }
        if (target) {
            const EffectStyle& fx = font_.Effect();
            const std::int64_t alpha = std::min<std::int64_t>(req_.Alpha, 4096);
            // All effects are drawn before any body, so one glyph's shadow cannot cover its
            // neighbour.
            if (fx.Opacity > 0) {
                // The mask keeps the top byte and clears the other three, which makes the colour
                // black.
                const std::uint32_t colour = fx.UsesTextColour ? req_.Colour : (req_.Colour & 0xFF000000u);
                const WeightTable weights = BlendWeights(static_cast<int>(alpha * fx.Opacity / 256), colour);
                for (const Placed& p : placed)
                    BlendCoverage(*target, p.Image->Effect, p.X, p.Y, colour, weights);
            }
            const WeightTable weights = BlendWeights(static_cast<int>(alpha), req_.Colour);
            for (const Placed& p : placed)
                BlendCoverage(*target, p.Image->Body, p.X, p.Y, req_.Colour, weights);
        }
        return ink;
    }

private:
    CachedFont& font_;
    const GlyTextRequest& req_;
    double xSpacing_ = 0, lineHeight_ = 0, step_ = 0, baselineOffset_ = 0;
};

} // namespace

// Reads up to the terminating zero or until maxLength characters are decoded; a surrogate pair
// counts as one.
std::u32string DecodeUtf16(const char16_t* text, std::size_t maxLength) {
    std::u32string out;
    for (std::size_t i = 0; text[i] && out.size() < maxLength; ++i) {
        const char16_t c = text[i];
        // Looking at text[i + 1] stays within the string, since text[i] is not the terminator. The
        // pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            out.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            // A surrogate without its partner becomes the replacement character, and decoding goes
            // on with the next unit.
            out.push_back(0xFFFD);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// False means that the request's box had a non-finite side; the request is then left unchanged.
bool RenderText(CachedFont& font, GlyTextRequest& req) {
    return Layout(font, req).Run(req);
}

} // namespace glyphorra
