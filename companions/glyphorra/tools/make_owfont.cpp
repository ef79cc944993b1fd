// Builds a TrueType font file from an outline source (fonts/*.txt): glyphs drawn from paths,
// circles, rectangles, rings and round-jointed strokes in pixel units at the design size, y down
// from the line top. All filled contours are written clockwise and holes counter-clockwise, so
// the non-zero fill and emboldening see one orientation.
//
//   make_owfont <source.txt> <output file>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// On marks a point lying on the outline; the others are control points of quadratic curves.
struct Pt {
    double X, Y;
    bool On;
};
using Contour = std::vector<Pt>;

// Solid and Holes stay apart because EncodeGlyph forces a different winding direction on each
// list.
struct Glyph {
    std::uint32_t Code = 0;
    double Advance = 0; // pixels
    std::vector<Contour> Solid, Holes;
};

struct Transform {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0; // x' = A x + C y + E, y' = B x + D y + F
    Pt Apply(Pt p) const { return {A * p.X + C * p.Y + E, B * p.X + D * p.Y + F, p.On}; }
    // Composes two affine maps into one. A translation by (10, 0) followed by a mirror at x = 0
    // gives E = -10, while the opposite order would give +10.
    Transform Then(const Transform& t) const { // this first, then t
        return {t.A * A + t.C * B, t.B * A + t.D * B,       t.A * C + t.C * D,
                t.B * C + t.D * D, t.A * E + t.C * F + t.E, t.B * E + t.D * F + t.F};
    }
};

[[noreturn]] void Fail(int line, const std::string& what) {
    std::cerr << "outline source line " << line << ": " << what << "\n";
    std::exit(1);
}

// Builds eight quadratic arcs of 45 degrees. A control point sits where the tangents of its two
// neighbours meet, at r / cos(22.5°), so r = 8 puts it about 8.66 from the centre. The last
// control point curves back to the first point, since a contour is an implied loop.
Contour Circle(double cx, double cy, double r) {
    Contour c;
    const double k = r / std::cos(M_PI / 8);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4, m = a + M_PI / 8;
        c.push_back({cx + r * std::cos(a), cy + r * std::sin(a), true});
        c.push_back({cx + k * std::cos(m), cy + k * std::sin(m), false});
    }
    return c;
}

Contour Rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0, true}, {x1, y0, true}, {x1, y1, true}, {x0, y1, true}};
}

// Turns a polyline into one rectangle per segment plus a circle at each listed point, which forms
// the round joints and caps. The pieces overlap freely: once they wind the same way, the non-zero
// fill merges them.
std::vector<Contour> Stroke(double w, const std::vector<double>& xy) {
    std::vector<Contour> out;
    const double h = w / 2;
    for (std::size_t i = 0; i + 3 < xy.size(); i += 2) {
        const double x0 = xy[i], y0 = xy[i + 1], x1 = xy[i + 2], y1 = xy[i + 3];
        const double len = std::hypot(x1 - x0, y1 - y0);
        // A zero length would divide by zero below. The circles are still added, so a segment with
        // equal ends draws a dot.
        if (len <= 0) continue;
        // The segment's normal, scaled to half the width. From (0, 0) to (10, 0) with w = 4 it is
        // (0, 2), so the long edges lie at y = 2 and y = -2.
        const double nx = -(y1 - y0) / len * h, ny = (x1 - x0) / len * h;
        out.push_back({{x0 + nx, y0 + ny, true},
                       {x1 + nx, y1 + ny, true},
                       {x1 - nx, y1 - ny, true},
                       {x0 - nx, y0 - ny, true}});
    }
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) out.push_back(Circle(xy[i], xy[i + 1], h));
    return out;
}

// Path syntax: M x y, L x y, Q cx cy x y, C x1 y1 x2 y2 x y, Z.
std::vector<Contour> Path(std::istringstream& in, int line) {
    // Finished contours collect in out, cur is the one being drawn, and last is the current point,
    // from which a C command starts its curve.
    std::vector<Contour> out;
    Contour cur;
    Pt last{0, 0, true};
    std::string op;
    auto num = [&] {
        double v;
        if (!(in >> v)) Fail(line, "number expected in path");
        return v;
    };
    while (in >> op) {
        if (op == "M") {
            // M also ends a contour that had no Z. Fewer than three points enclose no area, so
            // such a contour is dropped.
            if (cur.size() > 2) out.push_back(cur);
            cur.clear();
            // Braced initialisation evaluates from left to right, which guarantees that x is read
            // before y. Function call arguments would give no such order.
            last = {num(), num(), true};
            cur.push_back(last);
        } else if (op == "L") {
            last = {num(), num(), true};
            cur.push_back(last);
        } else if (op == "Q") {
            const double cx = num(), cy = num();
            cur.push_back({cx, cy, false});
            last = {num(), num(), true};
            cur.push_back(last);
        } else if (op == "C") {
            // p0 is the current point; the braces again fix the reading order of the six numbers.
            const Pt p0 = last, p1{num(), num(), false}, p2{num(), num(), false}, p3{num(), num(), true};
            // Four quadratic pieces approximate the cubic closely at these sizes.
            auto at = [&](double t) {
                const double u = 1 - t;
                return Pt{u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
                          u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y,
                          true};
            };
            // First derivative of the cubic at t, used as the tangent at the ends of a piece.
            auto slope = [&](double t) {
                const double u = 1 - t;
                return Pt{3 * u * u * (p1.X - p0.X) + 6 * u * t * (p2.X - p1.X) + 3 * t * t * (p3.X - p2.X),
                          3 * u * u * (p1.Y - p0.Y) + 6 * u * t * (p2.Y - p1.Y) + 3 * t * t * (p3.Y - p2.Y),
                          false};
            };
            for (int i = 0; i < 4; ++i) {
                const double t0 = i / 4.0, t1 = (i + 1) / 4.0, dt = t1 - t0;
                const Pt a = at(t0), b = at(t1), da = slope(t0), db = slope(t1);
                // Each end predicts the control point by following its tangent for half the piece,
                // and the two predictions are averaged. For a straight cubic with x = 0, 4, 8, 12
                // the slope is 12, so the first piece runs from 0 to 3 and both ends predict 1.5.
                const Pt q{(a.X + da.X * dt / 2 + b.X - db.X * dt / 2) / 2,
                           (a.Y + da.Y * dt / 2 + b.Y - db.Y * dt / 2) / 2, false};
                cur.push_back(q);
                cur.push_back(b);
            }
            last = p3;
        } else if (op == "Z") {
            // The closing edge needs no extra point, because the last point joins the first
            // implicitly.
            if (cur.size() > 2) out.push_back(cur);
            cur.clear();
        } else {
            Fail(line, "unknown path command " + op);
        }
    }
    // A path that ends without Z is kept and closed in the same way.
    if (cur.size() > 2) out.push_back(cur);
    return out;
}

// ---- TrueType writing ----

struct Bytes {
    // Byte buffer that writes big-endian, as TrueType requires. Wider writes are built from U8,
    // which keeps the low eight bits, so negative values come out in two's complement: I16(-1)
    // gives FF FF.
    std::vector<std::uint8_t> B;
    void U8(unsigned v) { B.push_back(static_cast<std::uint8_t>(v)); }
    void U16(unsigned v) { U8(v >> 8), U8(v); }
    void I16(int v) { U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
    void U32(std::uint32_t v) { U16(v >> 16), U16(v & 0xFFFF); }
    void Tag(const char* t) {
        for (int i = 0; i < 4; ++i) U8(static_cast<unsigned char>(t[i]));
    }
    void Pad4() {
        while (B.size() % 4) U8(0);
    }
    void Put(const Bytes& o) { B.insert(B.end(), o.B.begin(), o.B.end()); }
};

// Sums the data as big-endian 32-bit words, wrapping on overflow. A short tail counts as if padded
// with zeros, so the result is the same before and after Pad4: bytes 00 00 00 01 02 give
// 0x02000001.
std::uint32_t Checksum(const std::vector<std::uint8_t>& b) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < b.size(); i += 4) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | (i + k < b.size() ? b[i + k] : 0);
        sum += v;
    }
    return sum;
}

// Font units: Em is the size of the design square, Descent is a positive distance below the
// baseline, and PerPixel converts source pixels.
struct Units {
    int Em, Ascent, Descent;
    double PerPixel;
};

struct FontOut {
    std::string Family;
    // The defaults describe a 16 pixel design: 1024 / 16 = 64 units per pixel, with an ascent of
    // 13 pixels and a descent of 3.
    Units U{1024, 832, 192, 64};
    std::vector<Glyph> Glyphs; // without .notdef
};

// Shoelace sum, which is twice the enclosed area. The unit square taken counter-clockwise with y
// up gives +2 and clockwise gives -2; the caller needs just the sign. Control points count as
// corners here.
double SignedArea(const std::vector<std::pair<int, int>>& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& [x0, y0] = p[i];
        const auto& [x1, y1] = p[(i + 1) % p.size()];
        a += static_cast<double>(x0) * y1 - static_cast<double>(x1) * y0;
    }
    return a;
}

// One encoded glyph plus the figures BuildFont gathers for the metric and limit tables. The
// defaults describe a glyph without an outline.
struct GlyfOut {
    Bytes Data;
    int XMin = 0, YMin = 0, XMax = 0, YMax = 0, Points = 0, Contours = 0, Advance = 0;
};

// Converts pixel contours to font units, fixes their direction and starting point, then writes a
// simple glyph record: header, contour ends, flags, x deltas, y deltas. That order is set by the
// format.
GlyfOut EncodeGlyph(const Glyph& g, const Units& u) {
    GlyfOut out;
    out.Advance = static_cast<int>(std::lround(g.Advance * u.PerPixel));
    struct C {
        std::vector<std::pair<int, int>> P;
        std::vector<bool> On;
    };
    std::vector<C> contours;
    auto add = [&](const Contour& c, bool hole) {
        C o;
        for (const Pt& p : c) {
            // Rounds to whole units and flips y, which runs down from the line top in the source
            // and up from the baseline in the font. With the default units, pixel y = 13 becomes
            // 832 - 832 = 0, the baseline.
            o.P.emplace_back(static_cast<int>(std::lround(p.X * u.PerPixel)),
                             static_cast<int>(std::lround(u.Ascent - p.Y * u.PerPixel)));
            o.On.push_back(p.On);
        }
        // y is up now: clockwise has a negative area.
        const bool clockwise = SignedArea(o.P) < 0;
        // Solids must be clockwise and holes counter-clockwise, so a contour is reversed when the
        // two flags agree. A mirrored shape arrives with its direction swapped and is put right
        // here too.
        if (clockwise == hole) {
            std::reverse(o.P.begin(), o.P.end());
            // The on-curve flags must be reversed with the points, or control points would turn
            // into corners.
            std::vector<bool> on(o.On.rbegin(), o.On.rend());
            o.On = on;
        }
        // A contour starts on the curve.
        const auto first = std::find(o.On.begin(), o.On.end(), true);
        // With no on-curve point there is nowhere to start, so the contour is left out.
        if (first == o.On.end()) return;
        const auto shift = first - o.On.begin();
        // Reversing a Circle brings a control point to the front. Rotating points and flags by the
        // same shift moves the start without changing the shape.
        std::rotate(o.P.begin(), o.P.begin() + shift, o.P.end());
        std::rotate(o.On.begin(), o.On.begin() + shift, o.On.end());
        contours.push_back(std::move(o));
    };
    for (const auto& c : g.Solid) add(c, false);
    for (const auto& c : g.Holes) add(c, true);
    // A blank glyph such as a space keeps its advance but has no data, not even a header.
    if (contours.empty()) return out;
    // Extreme starting values, so the first point replaces them. Control points are included in
    // the box.
    out.XMin = out.YMin = 1 << 30;
    out.XMax = out.YMax = -(1 << 30);
    for (const C& c : contours)
        for (auto [x, y] : c.P)
            out.XMin = std::min(out.XMin, x), out.XMax = std::max(out.XMax, x),
            out.YMin = std::min(out.YMin, y), out.YMax = std::max(out.YMax, y);
    Bytes& b = out.Data;
    b.I16(static_cast<int>(contours.size()));
    b.I16(out.XMin), b.I16(out.YMin), b.I16(out.XMax), b.I16(out.YMax);
    int end = -1;
    // The format stores the index of each contour's last point, not its length: contours of 4 and
    // 16 points give 3 and 19.
    for (const C& c : contours) b.U16(static_cast<unsigned>(end += static_cast<int>(c.P.size())));
    b.U16(0); // no instructions
    // One flag byte per point. With just the on-curve bit in use, each coordinate below takes a
    // full 16-bit delta.
    for (const C& c : contours)
        for (bool on : c.On) b.U8(on ? 1 : 0);
    // Deltas carry on from one contour to the next, so prev is reset only between x and y. The x
    // values 100, 300, 300 are stored as 100, 200, 0.
    int prev = 0;
    for (const C& c : contours)
        for (auto [x, y] : c.P) b.I16(x - prev), prev = x;
    prev = 0;
    for (const C& c : contours)
        for (auto [x, y] : c.P) b.I16(y - prev), prev = y;
    out.Points = end + 1;
    out.Contours = static_cast<int>(contours.size());
    return out;
}

// Writes four name records for family, style, full name and PostScript name, followed by their
// text.
Bytes NameTable(const std::string& family) {
    const std::string values[] = {family, "Regular", family + " Regular", family};
    const int ids[] = {1, 2, 4, 6};
    Bytes strings, b;
    // The text starts after the 6-byte header and four records of 12 bytes, at offset 54.
    b.U16(0), b.U16(4), b.U16(6 + 4 * 12);
    for (int i = 0; i < 4; ++i) {
        Bytes s;
        // Widens each byte to one UTF-16 unit, which suits plain ASCII names.
        for (char ch : values[i]) s.U16(static_cast<unsigned char>(ch));
        b.U16(3), b.U16(1), b.U16(0x409), b.U16(static_cast<unsigned>(ids[i]));
        // Offsets count from the start of the text area. For the family "Abc" the strings begin at
        // 0, 6, 20 and 42.
        b.U16(static_cast<unsigned>(s.B.size())), b.U16(static_cast<unsigned>(strings.B.size()));
        strings.Put(s);
    }
    b.Put(strings);
    return b;
}

// Writes a format 4 subtable with one segment per character, whose start and end are the same
// code, plus the closing segment at 0xFFFF that the format demands.
Bytes CmapTable(const std::vector<std::pair<std::uint32_t, int>>& map) { // sorted code -> glyph
    const unsigned segs = static_cast<unsigned>(map.size()) + 1;
    Bytes sub;
    sub.U16(4), sub.U16(16 + 8 * segs), sub.U16(0);
    // Finds the largest power of two that fits, for the binary search hints. Five segments give
    // search = 4 and selector = 2, written as 10, 8, 2, 2.
    unsigned search = 1, selector = 0;
    while (search * 2 <= segs) search *= 2, ++selector;
    sub.U16(segs * 2), sub.U16(search * 2), sub.U16(selector), sub.U16(2 * segs - search * 2);
    for (auto [c, g] : map) sub.U16(c);
    sub.U16(0xFFFF), sub.U16(0);
    for (auto [c, g] : map) sub.U16(c);
    sub.U16(0xFFFF);
    // A reader adds this delta to the code modulo 65536 to get the glyph. Code 0x41 for glyph 1
    // stores 0xFFC0, and 0x41 + 0xFFC0 wraps to 1.
    for (auto [c, g] : map) sub.U16(static_cast<unsigned>((g - static_cast<int>(c)) & 0xFFFF));
    sub.U16(1);
    // Zero range offsets tell the reader to use the delta alone, so no glyph array follows.
    for (unsigned i = 0; i < segs; ++i) sub.U16(0);
    Bytes b;
    b.U16(0), b.U16(1), b.U16(3), b.U16(1), b.U32(12);
    b.Put(sub);
    return b;
}

// Encodes the glyphs, derives the tables from their figures, then lays out directory and data. The
// checksum adjustment comes last because it depends on the finished bytes.
std::vector<std::uint8_t> BuildFont(const FontOut& f) {
    const Units& u = f.U;
    std::vector<GlyfOut> glyphs;
    // Glyph 0 is reserved for missing characters. It has no outline and is half an em wide.
    glyphs.push_back({});
    glyphs.back().Advance = u.Em / 2;
    for (const Glyph& g : f.Glyphs) glyphs.push_back(EncodeGlyph(g, u));
    Bytes glyf, loca;
    for (GlyfOut& g : glyphs) {
        // A glyph's length is the gap to the next offset, so a blank glyph yields two equal
        // offsets. The extra entry after the loop ends the last glyph.
        loca.U32(static_cast<std::uint32_t>(glyf.B.size()));
        glyf.Put(g.Data);
        glyf.Pad4();
    }
    loca.U32(static_cast<std::uint32_t>(glyf.B.size()));
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0, maxPts = 0, maxCont = 0, maxAdv = 0, minLsb = 0, minRsb = 0,
        maxExt = 0;
    Bytes hmtx;
    for (const GlyfOut& g : glyphs) {
        hmtx.U16(static_cast<unsigned>(std::max(0, g.Advance))), hmtx.I16(g.XMin);
        xMin = std::min(xMin, g.XMin), yMin = std::min(yMin, g.YMin), xMax = std::max(xMax, g.XMax);
        yMax = std::max(yMax, g.YMax), maxPts = std::max(maxPts, g.Points),
        maxCont = std::max(maxCont, g.Contours);
        maxAdv = std::max(maxAdv, g.Advance), minLsb = std::min(minLsb, g.XMin);
        minRsb = std::min(minRsb, g.Advance - g.XMax), maxExt = std::max(maxExt, g.XMax);
    }
    const unsigned n = static_cast<unsigned>(glyphs.size());
    Bytes head;
    head.U32(0x00010000), head.U32(0x00010000), head.U32(0), head.U32(0x5F0F3CF5), head.U16(0x000B);
    head.U16(static_cast<unsigned>(u.Em));
    // The creation and modification times stay zero, so they add no variation between builds of
    // the same source.
    for (int i = 0; i < 4; ++i) head.U32(0);
    head.I16(xMin), head.I16(yMin), head.I16(xMax), head.I16(yMax), head.U16(0), head.U16(8), head.I16(2);
    // The 1 declares 32-bit offsets in loca and must match the U32 writes above.
    head.I16(1), head.I16(0);
    Bytes hhea;
    hhea.U32(0x00010000), hhea.I16(u.Ascent), hhea.I16(-u.Descent), hhea.I16(0),
        hhea.U16(static_cast<unsigned>(maxAdv));
    hhea.I16(minLsb), hhea.I16(minRsb), hhea.I16(maxExt), hhea.I16(1), hhea.I16(0), hhea.I16(0);
    for (int i = 0; i < 4; ++i) hhea.I16(0);
    // The metric count equals the glyph count, since hmtx holds a full advance and bearing pair
    // for each one.
    hhea.I16(0), hhea.U16(n);
    Bytes maxp;
    maxp.U32(0x00010000), maxp.U16(n), maxp.U16(static_cast<unsigned>(maxPts)),
        maxp.U16(static_cast<unsigned>(maxCont));
    maxp.U16(0), maxp.U16(0), maxp.U16(2);
    for (int i = 0; i < 8; ++i) maxp.U16(0);
    std::vector<std::pair<std::uint32_t, int>> map;
    // Source glyph i becomes font glyph i + 1, because number 0 is taken.
    for (std::size_t i = 0; i < f.Glyphs.size(); ++i)
        map.emplace_back(f.Glyphs[i].Code, static_cast<int>(i + 1));
    // Format 4 needs ascending codes, and the OS/2 table below reads its first and last character
    // from the ends.
    std::sort(map.begin(), map.end());
    Bytes os2;
    os2.U16(4), os2.I16(u.Em / 2), os2.U16(400), os2.U16(5), os2.U16(0);
    for (int i = 0; i < 10; ++i) os2.I16(0);
    os2.I16(0);
    for (int i = 0; i < 10; ++i) os2.U8(0);
    os2.U32(1), os2.U32(0), os2.U32(0), os2.U32(0);
    os2.Tag("VRNX");
    os2.U16(0x40), os2.U16(map.empty() ? 0 : map.front().first), os2.U16(map.empty() ? 0 : map.back().first);
    os2.I16(u.Ascent), os2.I16(-u.Descent), os2.I16(0),
        os2.U16(static_cast<unsigned>(std::max(u.Ascent, yMax)));
    // This descent is a positive distance, hence -yMin. Taking the larger value keeps outlines
    // below the nominal descent inside the clipping area.
    os2.U16(static_cast<unsigned>(std::max(u.Descent, -yMin)));
    os2.U32(1), os2.U32(0);
    os2.I16(u.Ascent / 2), os2.I16(u.Ascent * 3 / 4), os2.U16(0), os2.U16(32), os2.U16(1);
    Bytes post;
    post.U32(0x00030000), post.U32(0), post.I16(-u.Descent / 2), post.I16(u.Em / 16);
    for (int i = 0; i < 5; ++i) post.U32(0);
    // The directory must be sorted by tag in byte order, so upper case "OS/2" comes before "cmap".
    // A new table has to be inserted at its sorted place.
    std::vector<std::pair<std::string, Bytes>> tables = {
        {"OS/2", os2},  {"cmap", CmapTable(map)}, {"glyf", glyf},
        {"head", head}, {"hhea", hhea},           {"hmtx", hmtx},
        {"loca", loca}, {"maxp", maxp},           {"name", NameTable(f.Family)},
        {"post", post}};
    Bytes file;
    const unsigned count = static_cast<unsigned>(tables.size());
    // Search hints for the directory: 10 tables give search = 8 and selector = 3, written as 128,
    // 3 and 32.
    unsigned search = 1, selector = 0;
    while (search * 2 <= count) search *= 2, ++selector;
    file.U32(0x00010000), file.U16(count), file.U16(search * 16), file.U16(selector),
        file.U16(count * 16 - search * 16);
    // Table data begins after the 12-byte header and one 16-byte entry per table, which is 172 for
    // ten tables.
    std::uint32_t offset = 12 + 16 * count;
    std::size_t headOffset = 0;
    for (auto& [tag, t] : tables) {
        file.Tag(tag.c_str());
        file.U32(Checksum(t.B)), file.U32(offset), file.U32(static_cast<std::uint32_t>(t.B.size()));
        if (tag == "head") headOffset = offset;
        // The entry stores the true length, while the offset moves on by the padded one, 5 bytes
        // taking 8. This has to agree with Pad4 in the loop below.
        offset += static_cast<std::uint32_t>((t.B.size() + 3) & ~std::size_t{3});
    }
    for (auto& [tag, t] : tables) {
        file.Put(t);
        file.Pad4();
    }
    // Computed while the adjustment field, 8 bytes into head, is still zero. Once it is filled in,
    // the whole file sums to the constant.
    const std::uint32_t adjust = 0xB1B0AFBAu - Checksum(file.B);
    for (int i = 0; i < 4; ++i)
        file.B[headOffset + 8 + i] = static_cast<std::uint8_t>(adjust >> (24 - 8 * i));
    return file.B;
}

// Reads one command per line. The current glyph, its transform and the origin carry over between
// lines, so the order of commands matters.
FontOut Parse(std::istream& in) {
    FontOut f;
    Glyph* g = nullptr;
    Transform t, origin;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        // Comments are cut before parsing, so a glyph for '#' itself has to be written as U+0023.
        if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream s(text);
        std::string cmd;
        if (!(s >> cmd)) continue;
        bool hole = false;
        if (cmd == "hole") {
            hole = true;
            if (!(s >> cmd)) Fail(lineNo, "shape expected after hole");
        }
        // Reads numbers until the text stops being numeric. Extra values are kept, which lets line
        // take any number of points.
        auto nums = [&](std::size_t min) {
            std::vector<double> v;
            double x;
            while (s >> x) v.push_back(x);
            if (v.size() < min) Fail(lineNo, cmd + ": too few numbers");
            return v;
        };
        // Applies the glyph's own transform first and the origin second, then files the contours
        // by the current value of hole, which is captured by reference.
        auto put = [&](std::vector<Contour> cs) {
            if (!g) Fail(lineNo, "shape outside a glyph");
            const Transform full = t.Then(origin);
            for (Contour& c : cs) {
                for (Pt& p : c) p = full.Apply(p);
                (hole ? g->Holes : g->Solid).push_back(std::move(c));
            }
        };
        if (cmd == "font") {
            std::getline(s >> std::ws, f.Family);
        } else if (cmd == "metrics") { // pixels per em, ascent, descent (pixels)
            const auto v = nums(3);
            // For example, "metrics 16 13 3" gives 64 units per pixel, an ascent of 832 and a
            // descent of 192.
            f.U.PerPixel = f.U.Em / v[0];
            f.U.Ascent = static_cast<int>(std::lround(v[1] * f.U.PerPixel));
            f.U.Descent = static_cast<int>(std::lround(v[2] * f.U.PerPixel));
        } else if (cmd == "origin") {
            const auto v = nums(2);
            // Replaces the former origin and, unlike t, stays in force for later glyphs.
            origin = {1, 0, 0, 1, v[0], v[1]};
        } else if (cmd == "glyph") {
            std::string code;
            s >> code;
            f.Glyphs.emplace_back();
            // Growing the vector may move its elements, so g is taken afresh after each insertion.
            g = &f.Glyphs.back();
            // Accepts a hexadecimal code or a literal character: "U+41" and "A" both give 65.
            g->Code = code.rfind("U+", 0) == 0
                          ? static_cast<std::uint32_t>(std::stoul(code.substr(2), nullptr, 16))
                          : static_cast<unsigned char>(code.at(0));
            g->Advance = nums(1)[0];
            t = Transform{};
        } else if (cmd == "identity") {
            t = Transform{};
        } else if (cmd == "rotate") { // degrees clockwise on screen, around a point
            const auto v = nums(3);
            const double a = v[0] * M_PI / 180, c = std::cos(a), sn = std::sin(a);
            // Rotates around (v[1], v[2]) by folding the shift to the centre and back into E and
            // F. With y down, 90 degrees about the origin takes (1, 0) to (0, 1), which is
            // clockwise on screen.
            const Transform r{c, sn, -sn, c, v[1] - c * v[1] + sn * v[2], v[2] - sn * v[1] - c * v[2]};
            // Transforms apply in the order they are listed, to the shapes that follow them.
            t = t.Then(r);
        } else if (cmd == "translate") {
            const auto v = nums(2);
            t = t.Then(Transform{1, 0, 0, 1, v[0], v[1]});
        } else if (cmd == "mirror") { // x -> 2 cx - x
            const auto v = nums(1);
            t = t.Then(Transform{-1, 0, 0, 1, 2 * v[0], 0});
        } else if (cmd == "path") {
            put(Path(s, lineNo));
        } else if (cmd == "circle") {
            const auto v = nums(3);
            put({Circle(v[0], v[1], v[2])});
        } else if (cmd == "ring") {
            const auto v = nums(4);
            put({Circle(v[0], v[1], v[2])});
            // The inner circle goes to the opposite list, so "ring 8 8 6 2" is a solid of radius 6
            // with a hole of radius 4, and "hole ring" swaps the two.
            hole = !hole;
            put({Circle(v[0], v[1], v[2] - v[3])});
        } else if (cmd == "rect") {
            const auto v = nums(4);
            put({Rect(v[0], v[1], v[2], v[3])});
        } else if (cmd == "line") {
            const auto v = nums(5);
            // The first number is the stroke width and the rest are coordinate pairs, so the
            // minimum of five covers two points.
            put(Stroke(v[0], std::vector<double>(v.begin() + 1, v.end())));
        } else {
            Fail(lineNo, "unknown command " + cmd);
        }
    }
    return f;
}

} // namespace

// Returns 2 for wrong usage and 1 when the source cannot be opened or the stream reports a failed
// write. Source errors leave through Fail, also with 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_owfont <source.txt> <output>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes = BuildFont(Parse(in));
    // Binary mode stops newline translation, which would corrupt the font on some platforms.
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
