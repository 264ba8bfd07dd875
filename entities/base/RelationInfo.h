// The extra record that a row of a piece's relation table may own: a tag and six 32-bit value
// words whose meaning depends on the relation (seam widths of a seam line, the kind and values of
// a seam corner, ...). Saved as 28 bytes: the tag, then the six words as held.
#pragma once

#include <array>
#include <cstdint>

class CFile;

class CRelationInfo {
public:
    // All seven words zero; the maker fills the words its relation uses.
    CRelationInfo() = default;
    // Reads the 28-byte record; a short file throws CFileException.
    explicit CRelationInfo(CFile* file);
    CRelationInfo(const CRelationInfo&) = default;
    CRelationInfo& operator=(const CRelationInfo&) = default;
    virtual ~CRelationInfo();

    void Save(CFile* file) const;

    // Value word i read or written as a single-precision float (the words are kept as raw bits).
    float GetFloat(int i) const;
    void SetFloat(int i, float value);

    int32_t m_nTag = 0;
    // Value words 1 to 6 of the relation, at indices 0 to 5: integers, or floats as raw bits.
    std::array<int32_t, 6> m_values{};
};
