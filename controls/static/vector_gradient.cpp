/*
 * Blends one colour into a 32-bit bitmap, strongest at a centre and fading to nothing at the edge
 * of an ellipse. PaintSpotLight turns the light's settings into a SpotJob, which PaintRows then
 * applies row by row, either in one pass or through Band on the thread bank. The job is only read
 * while rows are painted, and the bands share no rows, so they need no locking among themselves.
 * The control holds the light and the bank and repaints when a setting that affects the picture
 * changes.
 */
#include "controls/static/vector_gradient.h"

#include "loader/glyphorra_binding.h"
#include "render/dib.h"

#include <algorithm>
#include <cmath>

namespace {

// 4 x 4 ordered dither thresholds in sixteenths.
constexpr int Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

struct SpotJob {
    TDIB* dib;
    TRect area; // to paint, clipped
    double cx, cy, inverseR2, inverseD;
    double lightness, firstRowLightness;
    // The client's top row, not the clipped area's, so a partial repaint does not brighten a row
    // in the middle.
    int firstRow;
    std::uint32_t rgb;
    double alpha; // colour alpha 0..1
    int bands;
};

void PaintRows(const SpotJob& j, int top, int bottom) {
    TDIB& dib = *j.dib;
    const std::uint32_t sb = j.rgb & 0xFF, sg = (j.rgb >> 8) & 0xFF, sr = (j.rgb >> 16) & 0xFF;
    for (int y = top; y < bottom; ++y) {
        const double dy = (y + 0.5 - j.cy) * j.inverseD;
        // The coverage at the centre, in 256ths. The default light gives 0.7 * 160 / 255 * 256 =
        // 112.4, which the dither turns into 112 or 113 from pixel to pixel.
        const double lightness = (y == j.firstRow ? j.firstRowLightness : j.lightness) * j.alpha * 256;
        // The dither follows the drawing coordinates (the control's own while it paints), not the
        // bitmap's, so a repaint of any part gives the pixels of a whole paint.
        const int* row = Bayer[y & 3];
        auto* px = reinterpret_cast<std::uint32_t*>(dib.PixelAddress(j.area.Left, y));
        for (int x = j.area.Left; x < j.area.Right; ++x, ++px) {
            const double dx = x + 0.5 - j.cx;
            const double t = 1 - (dx * dx + dy * dy) * j.inverseR2;
            // Past the ellipse t is negative; without this test its square would light the outside
            // again.
            if (t <= 0) continue;
            // The light falls off quadratically; the dither spreads the fraction of the last step.
            const int a = std::min(256, static_cast<int>(t * t * lightness + row[x & 3] / 16.0));
            if (a <= 0) continue;
            const std::uint32_t d = *px;
            // The difference is signed because the light may be darker than the pixel: from 200 to
            // 100 at a = 128 the step is -50, giving 150. With a at most 256 the result stays
            // between the two values and cannot spill into the next channel.
            auto mix = [a](std::uint32_t dc, std::uint32_t sc) {
                return dc + ((int(sc) - int(dc)) * a >> 8);
            };
            *px = (d & 0xFF000000) | (mix((d >> 16) & 0xFF, sr) << 16) | (mix((d >> 8) & 0xFF, sg) << 8) |
                  mix(d & 0xFF, sb);
        }
    }
}

// Each band ends where the next begins, so rounding neither skips nor repeats a row: 200 rows in 6
// bands split at 33, 66, 100, 133 and 166.
void Band(void* context, std::int32_t index, std::int32_t count) {
    const SpotJob& j = *static_cast<const SpotJob*>(context);
    const int h = j.area.Bottom - j.area.Top;
    PaintRows(j, j.area.Top + h * index / count, j.area.Top + h * (index + 1) / count);
}

} // namespace

int SpotLightBands(int width, int height, int threads) {
    if (width <= 199 || height <= 199 || threads <= 1) return 1;
    // A 400 x 200 area on 4 threads gets min(8, 6) = 6 bands.
    return std::min(threads * 2, std::max(1, height / 32));
}

void PaintSpotLight(TDIB& dib, const TRect& client, const TSpotLight& light, GlyThreadBank* bank) {
    if (dib.BitCount() != 32 || client.Right <= client.Left || client.Bottom <= client.Top) return;
    TRect area = client;
    if (!dib.ClipRect(area)) return;
    dib.Unshare();
    const double w = client.Right - client.Left, h = client.Bottom - client.Top;
    const double c = std::max(1.0, w / 2);
    const double r = c * std::sqrt(2.0) * light.Radius;
    // With radius and aspect 1 and no offsets, the ellipse passes through the two bottom corners.
    // A 200 x 100 client has c = 100, r = 141.4 and d = 1, so t is 0.5 at the bottom centre and 0
    // in the corners.
    const double d = h / c * light.Aspect;
    // Must come before the job takes the inverses of r and d. Written as a negation, it turns away
    // NaN as well as zero and negative values.
    if (!(r > 0) || !(d > 0)) return;
    SpotJob job{&dib,
                area,
                client.Left + light.XOffset + c,
                client.Top + light.YOffset,
                1 / (r * r),
                1 / d,
                light.Lightness,
                light.Lightness * 1.175,
                client.Top,
                light.Color & 0xFFFFFF,
                ((light.Color >> 24) & 0xFF) / 255.0,
                1};
    // Framework colour to pixel colour: red and blue change places.
    job.rgb = ((job.rgb & 0xFF) << 16) | (job.rgb & 0xFF00) | ((job.rgb >> 16) & 0xFF);
    job.bands =
        bank ? SpotLightBands(area.Right - area.Left, area.Bottom - area.Top, bank->ThreadCount()) : 1;
    // The job lives in this stack frame, so RunBands must not return before its last band has
    // finished.
    if (job.bands > 1)
        bank->RunBands(Band, &job, job.bands);
    else
        PaintRows(job, area.Top, area.Bottom);
}

TVectorGradient::TVectorGradient(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
    SetQuickFlags((QuickFlags() | qfTransparent | qfNoFlicker) & ~qfSolid);
    // The bank stays null when the library or this entry is missing; painting then takes a single
    // pass.
    if (const TGlyphorraApi* api = Glyphorra(); api && api->AcquireSharedThreadBank)
        FBank = api->AcquireSharedThreadBank();
}

TVectorGradient::~TVectorGradient() {
    if (FBank) FBank->Release();
}

void TVectorGradient::SetStyle(TVectorGradientStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Invalidate();
}

void TVectorGradient::SetColor(TColor c) {
    if (c == FLight.Color) return;
    FLight.Color = c;
    Invalidate();
}

void TVectorGradient::Set(float& field, float value) {
    if (field == value) return;
    field = value;
    Invalidate();
}

void TVectorGradient::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib || FStyle != VG_SpotLight) return;
    PaintSpotLight(*dib, Rect(0, 0, Width(), Height()), FLight, FBank);
}
