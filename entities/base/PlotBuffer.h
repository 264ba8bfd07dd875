// The plot buffer: plotter commands (HPGL text) collected in memory until a whole job is built,
// then written to the plotter port. Commands go either straight into the byte stream (slot -1)
// or into numbered command lists, one per strip (segment) of the paper length, that FlushSlots
// joins in order at the end of each page.
#pragma once

#include "Gdi.h"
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

    // Opens the buffer for a job: loads the single-line stroke font (StrokeFontPath) and allocates
    // a fresh byte stream of size bytes (the port opener passes 4,096,000) in place of the old one.
    // A font that cannot be opened is reported once a run for its folder ("单线体不存在!…", naming
    // the folder): the job goes on with text from the outline path. False, with the stream as it
    // was, for a negative size or a font file too large to hold (kMaxStrokeFontSize).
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
    // Length 0, no command lists, no stroke font (the next Open loads it again); the byte stream
    // stays allocated.
    void Reset();

    // ---- The single-line stroke font ----
    // The image of "LineChar.TTF": u32 N, then N directory entries (u32 code, u32 offset of the
    // glyph's record), little-endian; a record is u32 (unused), u32 L (its length from its start),
    // then strokes up to L: u32 B and max(1, B / 8) points of two i32. Codes: a single byte by its
    // value, a double-byte GB2312 character as lead × 256 + trail.

    static constexpr int kMaxStrokeFontSize = 64 * 1024 * 1024;
    // The font file: "LineChar.TTF" in the suite's data folder.
    static std::string StrokeFontPath();
    // What the user is told of a stroke font missing from the folder.
    static std::string MissingStrokeFontText(const std::string& folder);
    bool HasStrokeFont() const { return !m_strokeFont.empty(); }
    // Takes the bytes as the font image in place of the file (tests and fuzzing); empty: no font.
    void SetStrokeFont(std::vector<uint8_t> image);
    const std::vector<uint8_t>& GetStrokeFont() const { return m_strokeFont; }
    // Glyph count: the image's first word (0 for an image shorter than that).
    uint32_t GetGlyphCount() const;
    // The first directory entry with the code whose record lies whole inside the image: its
    // address and its length L. False when no such entry lies inside the image, or when the
    // entry's record (its length word, its length or a stroke of it) overruns the image: such a
    // glyph is skipped as an absent one.
    bool FindStrokeGlyph(uint32_t code, int* length, const uint8_t** record) const;

    const uint8_t* GetData() const { return m_pData.get(); }
    int GetLength() const { return m_nLength; }
    int GetCapacity() const { return m_nCapacity; }
    // Bytes allocated for the stream: at least the capacity; a block too small for an append
    // grows by half at least, so that a long job of short appends is copied seldom.
    int GetAllocated() const { return m_nAllocated; }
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
    // 0: text strokes reach the buffer only when their first point (in tenths of a millimetre)
    // lies in m_rcTextClip (left <= x < right, bottom < y <= top), the page's clip rectangle that
    // the page builder keeps here for each page; 1: no such test (the piece layout window).
    int m_bNoClip = 0;
    CRect m_rcTextClip{-32766, 32766, 32766, -32766};
    bool TextClipContains(int x, int y) const
    {
        return m_rcTextClip.left <= x && x < m_rcTextClip.right && m_rcTextClip.bottom < y && y <= m_rcTextClip.top;
    }

    // The strip whose right edge is not left of plotter x, or -1 when x lies beyond the last.
    int StripForX(int x) const;

private:
    std::unique_ptr<uint8_t[]> m_pData;
    int m_nCapacity = 0;  // the capacity as the job sees it (GrownCapacity)
    int m_nAllocated = 0; // bytes of the block, at least the capacity
    int m_nLength = 0;
    std::vector<uint8_t> m_strokeFont;
};

// Plotter units added to every plotted y; the plot layout sets it before plotting.
extern int g_nPlotYOffset;
