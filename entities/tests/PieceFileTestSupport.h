// Piece files assembled byte by byte for the tests: the records of the grading section built from
// their field tables, the pieces' records taken from the cut piece's own writer, a fixed thumbnail.
#pragma once

#include "CutPieceTestSupport.h"
#include "File.h"
#include "chains/DrawPoly.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "lines/DrawLine.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace piece_file_test {

using Bytes = std::vector<uint8_t>;

// The thumbnail every test writes: eight fixed bytes.
inline PackedDib FixedThumbnail(CDrawCutPiece&)
{
    return {'T', 'H', 'U', 'M', 'B', 0, 1, 2};
}

inline void PutI32(Bytes& b, int32_t v)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + 4);
}
inline void PutF32(Bytes& b, float v)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + 4);
}
inline void PutBytes(Bytes& b, const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    b.insert(b.end(), p, p + n);
}
inline void PutText(Bytes& b, const std::string& text, size_t field)
{
    Bytes f(field, 0);
    std::memcpy(f.data(), text.data(), std::min(text.size(), field));
    b.insert(b.end(), f.begin(), f.end());
}
inline void PutAt(Bytes& b, size_t at, int32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

inline Bytes Header(bool ext, const char* tag = "PF1.0")
{
    Bytes h(20, 0);
    std::memcpy(h.data(), tag, std::strlen(tag) + 1);
    if (ext)
        std::memcpy(h.data() + 10, "EXT", 3);
    return h;
}

// A named cut piece of a rectangle: name, size, material in its information block.
inline std::unique_ptr<CDrawCutPiece> NamedPiece(const std::string& name, const std::string& size,
                                                 const std::string& material, float w = 100, float h = 60)
{
    auto piece = cut_test::PathPiece(cut_test::RectanglePath(0, 0, w, h));
    piece->m_strName = name;
    piece->m_strSize = size;
    piece->m_strMaterial = material;
    auto cut = std::make_unique<CDrawCutPiece>(*piece, 0);
    cut->m_info.SetText(CutPieceInfo::kName, name);
    cut->m_info.SetText(CutPieceInfo::kSizeName, size);
    cut->m_info.SetText(CutPieceInfo::kMaterial, material);
    return cut;
}

// The record the landed writer gives for the piece (after the passes the file writer runs).
inline Bytes PieceRecord(CDrawCutPiece& piece)
{
    piece.SortInnerEntities();
    piece.NumberParts();
    CMemFile f;
    piece.Save(&f, false);
    return f.Data();
}

// Thumbnail block with the fixed thumbnail.
inline void PutThumbnailBlock(Bytes& b, CDrawCutPiece& piece)
{
    const PackedDib dib = FixedThumbnail(piece);
    PutI32(b, static_cast<int32_t>(dib.size()));
    PutBytes(b, dib.data(), dib.size());
    PutBytes(b, piece.m_info.bytes.data(), piece.m_info.bytes.size());
}

// A grading line: a chain of one straight line.
inline std::unique_ptr<CDrawPoly> GradeLine(float x0, float y0, float x1, float y1)
{
    auto poly = std::make_unique<CDrawPoly>();
    poly->AddChild(new CDrawLine(x0, y0, x1, y1));
    return poly;
}

inline Bytes PolyRecord(CDrawPoly& poly)
{
    CMemFile f;
    poly.Save(&f, false);
    return f.Data();
}

// A piece group record as on file with n entries: byte count 64 + 1028 (n + 1); entry e holds
// q1[0] = e + 0.5, its Q1 formula "e", line kind e % 2; pointer bytes as given.
inline Bytes GroupBytes(const std::string& name, const std::string& material, int n, int32_t pointer = 0)
{
    Bytes b;
    PutI32(b, 64 + 1028 * (n + 1));
    PutText(b, name, 20);
    PutText(b, material, 20);
    PutF32(b, 2147483648.0f);
    PutF32(b, 2147483648.0f);
    PutF32(b, 50.0f);
    PutF32(b, 30.0f);
    PutI32(b, n);
    for (int e = 0; e < n; ++e) {
        Bytes entry(1028, 0);
        const float q = static_cast<float>(e) + 0.5f;
        std::memcpy(entry.data(), &q, 4);
        entry[720] = static_cast<uint8_t>('0' + e);
        PutAt(entry, 1020, e % 2);
        PutAt(entry, 1024, pointer);
        b.insert(b.end(), entry.begin(), entry.end());
    }
    return b;
}

// A size record as the grading library makes it: 60 bytes, part count 0.
inline Bytes SizeBytes(const std::string& name, uint32_t colour, bool base, int length = 60)
{
    Bytes b;
    PutI32(b, length);
    PutText(b, name, 20);
    PutI32(b, static_cast<int32_t>(colour));
    b.push_back(base ? 1 : 0);
    b.push_back(1);
    b.push_back(0);
    b.push_back(0);
    PutI32(b, 0);
    b.resize(static_cast<size_t>(std::max(length, 36)), 0);
    return b;
}

inline GradePointRecord Point(const std::string& name, const std::string& material, float x, float y, uint8_t grading,
                              uint8_t key, int32_t ordinal, int links = 1)
{
    GradePointRecord r;
    std::memcpy(r.name, name.data(), name.size());
    std::memcpy(r.material, material.data(), material.size());
    r.x = x;
    r.y = y;
    r.grading = grading;
    r.key = key;
    r.linkCount = links;
    for (int i = 0; i < links && i < GradePointRecord::kMaxLinks; ++i) {
        r.partIndex[i] = i;
        r.pointIndex[i] = 0;
    }
    r.ordinal = ordinal;
    return r;
}

// The graded S, M, L fixture: three pieces "front" of "fabric1" in S, M and L; one group with two
// grading lines; four grading points with flags (1, 0), (0, 1), (1, 1), (0, 0); sizes S, M (base),
// L.
struct GradedFixture {
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    std::vector<std::unique_ptr<CDrawPoly>> lines;
    std::vector<GradePointRecord> points;
    Bytes group, sizeS, sizeM, sizeL;

    GradedFixture(int32_t ordinal = 7, int32_t pointer = 0)
    {
        const char* sizes[] = {"S", "M", "L"};
        for (int i = 0; i < 3; ++i)
            pieces.push_back(NamedPiece("front", sizes[i], "fabric1", 100.0f + 10.0f * static_cast<float>(i)));
        lines.push_back(GradeLine(0, 30, 100, 30));
        lines.push_back(GradeLine(50, 0, 50, 60));
        group = GroupBytes("front", "fabric1", 2, pointer);
        points = {Point("front", "fabric1", 0, 0, 1, 0, ordinal), Point("front", "fabric1", 100, 0, 0, 1, ordinal),
                  Point("front", "fabric1", 100, 60, 1, 1, ordinal, 2),
                  Point("front", "fabric1", 0, 60, 0, 0, ordinal)};
        sizeS = SizeBytes("S", 0x0000FF, false);
        sizeM = SizeBytes("M", 0x00FF00, true);
        sizeL = SizeBytes("L", 0xFF0000, false);
    }

    // The section as a file holds it, the grading points numbered as given.
    Bytes Section(const std::vector<int32_t>& ordinals) const
    {
        Bytes s;
        PutI32(s, 0);
        PutText(s, "M", 20);
        PutI32(s, 1);
        Bytes g = group;
        for (int e = 0; e < 2; ++e)
            PutAt(g, 64 + 1028 * static_cast<size_t>(e) + 1024, 0);
        s.insert(s.end(), g.begin(), g.end());
        for (const auto& line : lines) {
            Bytes r = PolyRecord(*line);
            s.insert(s.end(), r.begin(), r.end());
        }
        PutI32(s, static_cast<int32_t>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            GradePointRecord r = points[i];
            r.ordinal = ordinals[i];
            PutBytes(s, &r, sizeof r);
        }
        PutI32(s, 3);
        for (const Bytes* z : {&sizeS, &sizeM, &sizeL})
            s.insert(s.end(), z->begin(), z->end());
        PutAt(s, 0, static_cast<int32_t>(s.size()));
        return s;
    }

    // The whole file: header with "EXT", the three pieces, the section.
    Bytes File(const std::vector<int32_t>& ordinals, int32_t pointer = 0)
    {
        Bytes b = Header(true);
        PutI32(b, 3);
        for (auto& p : pieces)
            PutThumbnailBlock(b, *p);
        for (auto& p : pieces) {
            Bytes r = PieceRecord(*p);
            b.insert(b.end(), r.begin(), r.end());
        }
        Bytes s = Section(ordinals);
        if (pointer)
            for (int e = 0; e < 2; ++e)
                PutAt(s, 4 + 20 + 4 + 64 + 1028 * static_cast<size_t>(e) + 1024, pointer);
        b.insert(b.end(), s.begin(), s.end());
        return b;
    }
};

} // namespace piece_file_test
