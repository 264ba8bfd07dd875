// CBitmap: a device-dependent bitmap, an image of a given size and colour depth that a device
// context can draw on (CPainterDC over GetImage) and copy out (CDC::DrawBitmap). Depths of 1, 4
// and 8 bits hold colour-table indexes (the table starts as a grey ramp with black first and
// white last); 16 bits hold 5-5-5 colours, 24 and 32 bits true colours. CPalette: a logical
// palette, a list of colours; one without entries has no handle.
#pragma once

#include "Gdi.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDC;
class QImage;

struct BITMAP {
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0; // bytes per row, rounded up to an even number
    uint16_t bmPlanes = 1;
    uint16_t bmBitsPixel = 0;
};

class CPalette {
public:
    std::vector<COLORREF> m_entries;
    bool HasHandle() const { return !m_entries.empty(); }
};

class CBitmap {
public:
    CBitmap();
    ~CBitmap();
    CBitmap(CBitmap&&) noexcept;
    CBitmap& operator=(CBitmap&&) noexcept;

    // Planes × bits per pixel must be 1, 4, 8, 16, 24 or 32; sizes 1 … 32767.
    bool CreateBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel);
    // A bitmap of the screen's depth (32 bits), white at first.
    bool CreateCompatibleBitmap(CDC* dc, int width, int height);
    // Takes a copy of the image (any format, kept at 32 bits).
    bool CreateFromImage(const QImage& image);
    void DeleteObject();
    bool IsCreated() const { return m_image != nullptr; }

    bool GetBitmap(BITMAP* bm) const;
    int GetBitsPerPixel() const { return m_nBits; }
    // For depths of 1 to 8 bits: the colour table and the index of a pixel.
    std::vector<COLORREF> GetColorTable() const;
    bool SetColorTable(const std::vector<COLORREF>& colors);
    // The pixels: indexed (QImage::Format_Indexed8) for depths up to 8, else 32-bit RGB.
    QImage* GetImage() { return m_image.get(); }
    const QImage* GetImage() const { return m_image.get(); }

private:
    std::unique_ptr<QImage> m_image;
    int m_nBits = 0;
};
