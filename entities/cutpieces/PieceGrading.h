// The grading data of a graded set of cut pieces as piece files carry it behind the pieces: the
// piece group records with their grading lines and the size records. The cut-piece bar keeps them
// (with its grading point list) while it holds a graded set and writes them back unchanged.
//
// PieceGroupRecord: the bytes of one piece group as the file holds them, little endian:
//   0 int32 byte count in memory (64 + 1028 × (n + 1): one spare entry more than used),
//   4 char[20] piece name, 24 char[20] material, 44/48 float line-grading base point,
//   52/56 float group centre, 60 int32 entry count n, 64 n entries of 1028 bytes.
// An entry's last 4 bytes held a pointer to its grading line in the program that wrote the file;
// here they are always zero and the grading lines are kept beside the record, one per entry.
//
// PieceSizeRecord: the bytes of one size record, as many as its int32 at byte 0 says (at least
// 36): 4 char[20] size name, 24 colour, 28 base-size flag, 29 shown flag, 32 int32 part count.
#pragma once

#include "TextCodec.h"
#include "chains/DrawPoly.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct PieceGroupRecord {
    static constexpr int kHeaderSize = 64;
    static constexpr int kEntrySize = 1028;
    static constexpr int kNameOffset = 4;
    static constexpr int kMaterialOffset = 24;
    static constexpr int kEntryCountOffset = 60;
    static constexpr int kTextSize = 20;

    // The record as written: kHeaderSize + kEntrySize × EntryCount() bytes; the int32 at byte 0
    // keeps the in-memory count, one spare entry more.
    std::vector<uint8_t> bytes;
    // The grading line of each entry, in entry order (never null once read).
    std::vector<std::unique_ptr<CDrawPoly>> lines;

    int32_t GetInt(size_t offset) const
    {
        int32_t v = 0;
        if (offset + 4 <= bytes.size())
            std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    }
    int EntryCount() const { return GetInt(kEntryCountOffset); }
    // The piece name and material as keys, compared as the grading points' are
    // (CGradePointList::KeyText: up to the first zero of the 20-byte field, at most 19 bytes).
    std::string Name() const { return Text(kNameOffset); }
    std::string Material() const { return Text(kMaterialOffset); }
    // The 1028 bytes of entry e; null outside 0 … EntryCount() - 1.
    const uint8_t* Entry(int e) const
    {
        if (e < 0 || e >= EntryCount() || kHeaderSize + size_t(e + 1) * kEntrySize > bytes.size())
            return nullptr;
        return bytes.data() + kHeaderSize + size_t(e) * kEntrySize;
    }
    CDrawPoly* Line(int e) const { return e >= 0 && size_t(e) < lines.size() ? lines[size_t(e)].get() : nullptr; }

private:
    std::string Text(size_t offset) const
    {
        if (offset + kTextSize > bytes.size())
            return {};
        const char* p = reinterpret_cast<const char*>(bytes.data() + offset);
        return CutGbToField(std::string(p, strnlen(p, kTextSize)), kTextSize - 1);
    }
};

struct PieceSizeRecord {
    static constexpr int kMinSize = 36;
    static constexpr int kNameOffset = 4;
    static constexpr int kColourOffset = 24;
    static constexpr int kBaseOffset = 28;
    static constexpr int kShownOffset = 29;
    static constexpr int kTextSize = 20;

    // The whole record: its int32 at byte 0 equals bytes.size().
    std::vector<uint8_t> bytes;

    std::string Name() const
    {
        if (bytes.size() < kMinSize)
            return {};
        const char* p = reinterpret_cast<const char*>(bytes.data() + kNameOffset);
        return std::string(p, strnlen(p, kTextSize));
    }
    bool IsBase() const { return bytes.size() >= kMinSize && bytes[kBaseOffset] != 0; }
};
