// The plot buffer: plotter commands (HPGL text) collected in memory until a whole job is built,
// then written to the plotter port. Commands go either straight into the byte stream (slot -1)
// or into numbered command lists, one per strip (segment) of the paper length, that FlushSlots
// joins in order at the end of each page.
#pragma once

#include "Handle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPlotBuffer {
public:
    CPlotBuffer();
    virtual ~CPlotBuffer();
    CPlotBuffer(const CPlotBuffer&) = delete;
    CPlotBuffer& operator=(const CPlotBuffer&) = delete;

    // Allocates a fresh byte stream of size bytes (the port opener passes 4,096,000) in place of
    // the old one. A negative size is refused (false) and leaves the buffer as it was.
    bool Open(int size);
    // slot >= 0: the text goes to the end of that command list (the list array grows to hold
    // it, up to list m_nStripCount, or list 0 when that is below 0); slot -1: the text's bytes go
    // to the byte stream, which grows by GrownCapacity when full. True, except for a slot below
    // -1 or beyond the lists the array holds or may grow to, which takes nothing and answers
    // false. Throws std::bad_alloc, leaving the buffer unchanged, when the byte stream would pass
    // INT_MAX bytes.
    bool Append(const std::string& text, int slot);
    // Joins the command lists in order and appends the result to the byte stream; the lists keep
    // their texts.
    void FlushSlots();
    // Length 0 and no command lists; the byte stream stays allocated.
    void Reset();

    const uint8_t* GetData() const { return m_pData.get(); }
    int GetLength() const { return m_nLength; }
    int GetCapacity() const { return m_nCapacity; }
    std::string GetText() const; // the byte stream as text

    // The capacity that a full byte stream of length bytes grows to for n more bytes: length plus
    // 10 * n, but at least 40,960 bytes more, held to INT_MAX. Throws std::bad_alloc when
    // length + n itself would pass INT_MAX.
    static int GrownCapacity(int length, size_t n);

    HANDLE m_hPort = nullptr;
    std::vector<std::string> m_arrSlots; // command lists

    // Strip (segmented) output that every entity's plot operation reads: on/off, the strip width
    // in millimetres, the number of strip borders (lists 0 … m_nStripCount) and the plotter
    // factor. Strip k ends at (k + 1) * 10 * m_nStripWidth * m_dStripScale plotter units.
    int m_bStripMode = 0;
    int m_nStripWidth = 0;
    int m_nStripCount = 0;
    double m_dStripScale = 0.0;
    int m_bNoClip = 0;

    // The strip whose right edge is not left of plotter x, or -1 when x lies beyond the last.
    int StripForX(int x) const;

private:
    std::unique_ptr<uint8_t[]> m_pData;
    int m_nCapacity = 0;
    int m_nLength = 0;
};

// Plotter units added to every plotted y; the plot layout sets it before plotting.
extern int g_nPlotYOffset;
