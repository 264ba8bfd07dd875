// Assembles single-line stroke fonts by hand, in the layout the plot buffer reads: u32 N, N
// directory entries (u32 code, u32 offset), then the glyph records (u32 unused, u32 L, strokes of
// u32 B and B / 8 points of two i32). Used by the plot text tests, the fuzz seeds and the
// benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace strokefont {

struct Stroke {
    std::vector<std::pair<int32_t, int32_t>> points;
    // The stroke's B as written; -1: 8 × the point count.
    int64_t b = -1;
};

struct Glyph {
    uint32_t code;
    std::vector<Stroke> strokes;
};

inline void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::vector<uint8_t> Build(const std::vector<Glyph>& glyphs)
{
    std::vector<uint8_t> out;
    PutU32(out, static_cast<uint32_t>(glyphs.size()));
    const size_t directory = out.size();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        PutU32(out, glyphs[i].code);
        PutU32(out, 0);
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const size_t start = out.size();
        SetU32(out, directory + 8 * i + 4, static_cast<uint32_t>(start));
        PutU32(out, 0);
        PutU32(out, 0); // L, below
        for (const Stroke& s : glyphs[i].strokes) {
            PutU32(out, static_cast<uint32_t>(s.b >= 0 ? s.b : 8 * static_cast<int64_t>(s.points.size())));
            for (const auto& p : s.points) {
                PutU32(out, static_cast<uint32_t>(p.first));
                PutU32(out, static_cast<uint32_t>(p.second));
            }
        }
        SetU32(out, start + 4, static_cast<uint32_t>(out.size() - start));
    }
    return out;
}

// The test font: a two-stroke "A", "中" (GB2312 0xD6D0) as one upright stroke, and "." as a
// stroke whose B is 0 (one point is still read).
inline std::vector<uint8_t> TestFont()
{
    return Build({{'A', {{{{0, 0}, {36, 72}, {72, 0}}}, {{{18, 36}, {54, 36}}}}},
                  {0xD6D0, {{{{36, 0}, {36, 72}}}}},
                  {'.', {{{{10, 0}}, 0}}}});
}

} // namespace strokefont
