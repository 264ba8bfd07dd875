#include "GlyphOutline.h"

#include "FontFamily.h"
#include "TextCodec.h"

#include <QString>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace {

// FreeType, the faces opened so far and the font file found for each family: one set for the
// process, used under the lock (a face is not to be used by two threads at once).
struct GlyphFonts {
    std::mutex lock;
    FT_Library library = nullptr;
    bool libraryFailed = false;
    std::map<std::pair<std::string, int>, FT_Face> faces;
    std::map<std::string, std::pair<std::string, int>> files; // family → file, index
    ~GlyphFonts()
    {
        for (auto& entry : faces)
            if (entry.second)
                FT_Done_Face(entry.second);
        if (library)
            FT_Done_FreeType(library);
    }
};

GlyphFonts& Fonts()
{
    static GlyphFonts fonts;
    return fonts;
}

// The file fontconfig picks for the family; empty when it picks none.
std::pair<std::string, int> MatchFontFile(const std::string& family, int weight, bool chinese)
{
    std::pair<std::string, int> found{std::string(), 0};
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return found;
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // GB2312 text: a family fontconfig does not know (no application has resolved the face yet)
    // falls to a font that writes Chinese, not to a Latin one.
    if (chinese)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            found.first = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                found.second = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

std::pair<std::string, int> FontFileLocked(GlyphFonts& fonts, const LOGFONT& lf)
{
    const QString face = QString::fromStdString(GbToUtf8(GetFaceName(lf)));
    const std::string family = InstalledFamilyForFace(face, lf.lfCharSet).toStdString();
    const bool chinese = lf.lfCharSet == GB2312_CHARSET;
    const std::string key = family + '\n' + (lf.lfWeight >= 600 ? "b" : "r") + (chinese ? "c" : "");
    auto it = fonts.files.find(key);
    if (it == fonts.files.end())
        it = fonts.files.emplace(key, MatchFontFile(family, lf.lfWeight, chinese)).first;
    return it->second;
}

// The first Unicode code point of a UTF-8 character; 0 for a malformed one.
char32_t FirstCodePoint(const std::string& s)
{
    if (s.empty())
        return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    int n = 0;
    char32_t cp = 0;
    if (b0 < 0x80)
        return b0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 3;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (s.size() < static_cast<size_t>(n) + 1)
        return 0;
    for (int i = 1; i <= n; ++i) {
        const auto b = static_cast<unsigned char>(s[static_cast<size_t>(i)]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
}

// 26.6 to 16.16.
POINTFX ToPointFx(const FT_Vector* v)
{
    auto fixed = [](FT_Pos p) {
        const long long f = static_cast<long long>(p) * 1024;
        return static_cast<int32_t>(f < INT_MIN ? INT_MIN : (f > INT_MAX ? INT_MAX : f));
    };
    return {fixed(v->x), fixed(v->y)};
}

struct OutlineSink {
    std::vector<TTPOLYGON>* polygons;
    POINTFX current;
};

void AddPoint(OutlineSink* sink, uint16_t type, const POINTFX& p)
{
    if (sink->polygons->empty())
        return;
    TTPOLYGON& polygon = sink->polygons->back();
    if (polygon.curves.empty() || polygon.curves.back().wType != type || type == TT_PRIM_QSPLINE)
        polygon.curves.push_back({type, {}});
    polygon.curves.back().apfx.push_back(p);
    sink->current = p;
}

int MoveTo(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    TTPOLYGON polygon;
    polygon.pfxStart = ToPointFx(to);
    sink->polygons->push_back(std::move(polygon));
    sink->current = sink->polygons->back().pfxStart;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    AddPoint(static_cast<OutlineSink*>(user), TT_PRIM_LINE, ToPointFx(to));
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    if (sink->polygons->empty())
        return 0;
    TTPOLYCURVE curve{TT_PRIM_QSPLINE, {ToPointFx(control), ToPointFx(to)}};
    sink->polygons->back().curves.push_back(std::move(curve));
    sink->current = sink->polygons->back().curves.back().apfx.back();
    return 0;
}

// A cubic segment (fonts with PostScript outlines) as line pieces through points of the curve.
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    const POINTFX p0 = sink->current, p1 = ToPointFx(c1), p2 = ToPointFx(c2), p3 = ToPointFx(to);
    constexpr int kPieces = 4;
    for (int i = 1; i <= kPieces; ++i) {
        const double t = static_cast<double>(i) / kPieces, u = 1.0 - t;
        const double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
        const double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
        AddPoint(sink, TT_PRIM_LINE, {static_cast<int32_t>(x), static_cast<int32_t>(y)});
    }
    return 0;
}

bool Fail(std::vector<TTPOLYGON>* polygons, std::string* error, const std::string& why)
{
    if (polygons)
        polygons->clear();
    if (error)
        *error = why;
    return false;
}

} // namespace

int32_t ToFixed(double v)
{
    const double f = std::trunc(v * 65536.0);
    if (!(f > static_cast<double>(INT_MIN)))
        return INT_MIN;
    if (!(f < static_cast<double>(INT_MAX)))
        return INT_MAX;
    return static_cast<int32_t>(f);
}

std::string GlyphFontFile(const LOGFONT& lf, int* faceIndex)
{
    GlyphFonts& fonts = Fonts();
    std::lock_guard<std::mutex> hold(fonts.lock);
    const auto file = FontFileLocked(fonts, lf);
    if (faceIndex)
        *faceIndex = file.second;
    return file.first;
}

bool GetGlyphOutline(const LOGFONT& lf, const std::string& utf8Char, const MAT2& transform, GLYPHMETRICS* metrics,
                     std::vector<TTPOLYGON>* polygons, std::string* error)
{
    if (polygons)
        polygons->clear();
    GlyphFonts& fonts = Fonts();
    std::lock_guard<std::mutex> hold(fonts.lock);
    if (!fonts.library && !fonts.libraryFailed && FT_Init_FreeType(&fonts.library) != 0) {
        fonts.library = nullptr;
        fonts.libraryFailed = true;
    }
    if (!fonts.library)
        return Fail(polygons, error, "the font engine cannot be started");
    const auto file = FontFileLocked(fonts, lf);
    if (file.first.empty())
        return Fail(polygons, error, "no font file writes the face");
    auto it = fonts.faces.find(file);
    if (it == fonts.faces.end()) {
        FT_Face face = nullptr;
        if (FT_New_Face(fonts.library, file.first.c_str(), file.second, &face) != 0)
            face = nullptr;
        it = fonts.faces.emplace(file, face).first;
    }
    FT_Face face = it->second;
    if (!face)
        return Fail(polygons, error, "the font file cannot be read: " + file.first);

    const int64_t h = lf.lfHeight < 0 ? -static_cast<int64_t>(lf.lfHeight) : lf.lfHeight;
    const FT_UInt pixels = static_cast<FT_UInt>(h == 0 ? 16 : std::min<int64_t>(h, 0x7FFF));
    if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0)
        return Fail(polygons, error, "the font cannot be set to its size");
    const char32_t cp = FirstCodePoint(utf8Char);
    const FT_UInt glyph = cp ? FT_Get_Char_Index(face, cp) : 0;
    if (glyph == 0)
        return Fail(polygons, error, "the font has no glyph for the character: " + file.first);
    FT_Matrix matrix{transform.eM11, transform.eM21, transform.eM12, transform.eM22};
    FT_Set_Transform(face, &matrix, nullptr);
    const FT_Error loaded = FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    FT_Set_Transform(face, nullptr, nullptr);
    if (loaded != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return Fail(polygons, error, "the glyph cannot be loaded");

    if (metrics) {
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        metrics->gmBlackBoxX = static_cast<uint32_t>(std::max<FT_Pos>(0, (box.xMax - box.xMin) >> 6));
        metrics->gmBlackBoxY = static_cast<uint32_t>(std::max<FT_Pos>(0, (box.yMax - box.yMin) >> 6));
        metrics->gmptGlyphOriginX = static_cast<int32_t>(box.xMin >> 6);
        metrics->gmptGlyphOriginY = static_cast<int32_t>(box.yMax >> 6);
        metrics->gmCellIncX = static_cast<int16_t>(face->glyph->advance.x >> 6);
        metrics->gmCellIncY = static_cast<int16_t>(face->glyph->advance.y >> 6);
    }
    if (polygons) {
        OutlineSink sink{polygons, {}};
        FT_Outline_Funcs funcs{};
        funcs.move_to = MoveTo;
        funcs.line_to = LineTo;
        funcs.conic_to = ConicTo;
        funcs.cubic_to = CubicTo;
        if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0)
            return Fail(polygons, error, "the glyph's outline cannot be read");
        // A contour closes by itself: a last line back onto its start is left out.
        for (TTPOLYGON& polygon : *polygons) {
            if (polygon.curves.empty() || polygon.curves.back().wType != TT_PRIM_LINE)
                continue;
            auto& last = polygon.curves.back().apfx;
            if (!last.empty() && last.back().x == polygon.pfxStart.x && last.back().y == polygon.pfxStart.y) {
                last.pop_back();
                if (last.empty())
                    polygon.curves.pop_back();
            }
        }
    }
    return true;
}
