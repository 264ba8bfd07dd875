#include "Dib.h"

#include "Bitmap.h"
#include "DC.h"

#include <QImage>

#include <cstring>

namespace {

uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
int32_t I32(const uint8_t* p)
{
    return static_cast<int32_t>(U32(p));
}

void Put16(PackedDib& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(PackedDib& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

bool IsInfo(const uint8_t* header)
{
    return U32(header) == kDibInfoHeaderSize;
}

// Bytes of one padded row.
uint64_t RowBytes(uint64_t width, unsigned bits)
{
    return ((width * bits + 31) / 32) * 4;
}

bool Fail(std::string* why, const char* text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

uint32_t GetDibColorCount(const uint8_t* header)
{
    if (IsInfo(header)) {
        const uint32_t used = U32(header + 32);
        if (used)
            return used;
    }
    switch (GetDibBitCount(header)) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

uint32_t GetDibPaletteSize(const uint8_t* header)
{
    return GetDibColorCount(header) * (IsInfo(header) ? 4 : 3);
}

int32_t GetDibHeight(const uint8_t* header)
{
    return IsInfo(header) ? I32(header + 8) : U16(header + 6);
}

int32_t GetDibWidth(const uint8_t* header)
{
    return IsInfo(header) ? I32(header + 4) : U16(header + 4);
}

uint16_t GetDibBitCount(const uint8_t* header)
{
    return IsInfo(header) ? U16(header + 14) : U16(header + 10);
}

const uint8_t* GetDibBits(const uint8_t* header)
{
    return header + U32(header) + GetDibPaletteSize(header);
}

bool CheckPackedDib(const uint8_t* block, size_t size, std::string* why)
{
    if (!block || size < 4)
        return Fail(why, "block too short for a header");
    const uint32_t headerSize = U32(block);
    if (headerSize != kDibInfoHeaderSize && headerSize != kDibCoreHeaderSize)
        return Fail(why, "unknown header size");
    if (size < headerSize)
        return Fail(why, "header cut short");
    const bool info = headerSize == kDibInfoHeaderSize;
    const int64_t width = GetDibWidth(block);
    const int64_t height = GetDibHeight(block);
    const uint16_t planes = info ? U16(block + 12) : U16(block + 8);
    const unsigned bits = GetDibBitCount(block);
    if (width < 1 || width > 32767 || height == 0 || height < -32767 || height > 32767 || (!info && height < 0))
        return Fail(why, "bad size");
    if (planes != 1)
        return Fail(why, "bad plane count");
    const bool known = bits == 1 || bits == 4 || bits == 8 || bits == 24 || (info && (bits == 16 || bits == 32));
    if (!known)
        return Fail(why, "bad bit count");
    if (info && U32(block + 16) != BI_RGB)
        return Fail(why, "compressed bitmap");
    if (GetDibColorCount(block) > 256)
        return Fail(why, "too many colours");
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    const uint64_t need = uint64_t{headerSize} + GetDibPaletteSize(block) + RowBytes(width, bits) * rows;
    if (need > size)
        return Fail(why, "pixel bits outside the block");
    return true;
}

bool UnpackDib(const uint8_t* block, size_t size, CBitmap& bitmap)
{
    if (!CheckPackedDib(block, size))
        return false;
    const bool info = IsInfo(block);
    const int width = GetDibWidth(block);
    const int32_t rawHeight = GetDibHeight(block);
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const unsigned bits = GetDibBitCount(block);
    const uint32_t colors = GetDibColorCount(block);
    const uint8_t* table = block + U32(block);
    const int entry = info ? 4 : 3;
    const uint8_t* pixels = GetDibBits(block);
    const size_t stride = RowBytes(width, bits);

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    auto paletteColor = [&](unsigned index) -> QRgb {
        if (index >= colors || bits > 8)
            return qRgb(0, 0, 0);
        const uint8_t* q = table + index * entry;
        return qRgb(q[2], q[1], q[0]);
    };
    for (int y = 0; y < height; ++y) {
        // Bottom-up rows unless the height is negative.
        const uint8_t* row = pixels + stride * static_cast<size_t>(rawHeight > 0 ? height - 1 - y : y);
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (bits) {
            case 1:
                out[x] = paletteColor((row[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                out[x] = paletteColor((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
                break;
            case 8:
                out[x] = paletteColor(row[x]);
                break;
            case 16: {
                const unsigned v = U16(row + 2 * x);
                out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
                break;
            }
            case 24:
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default:
                out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                break;
            }
        }
    }
    return bitmap.CreateFromImage(image);
}

int DrawPackedDib(CDC* dc, const CRect& dest, const PackedDib* dib, const CRect& source, const CPalette*)
{
    if (!dib || !dc)
        return 0;
    CBitmap bitmap;
    if (!UnpackDib(dib->data(), dib->size(), bitmap))
        return 0;
    const int32_t rawHeight = GetDibHeight(dib->data());
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const bool bottomUp = rawHeight > 0;
    if (dest.Width() == source.Width() && dest.Height() == source.Height()) {
        // Copied at its own size; the source's lower edge counts from the bottom row of a
        // bottom-up bitmap.
        const int w = dest.Width(), h = dest.Height();
        const int top = bottomUp ? source.bottom - h : source.top;
        dc->DrawBitmap(dest, bitmap, CRect{source.left, top, source.left + w, top + h});
        return height & 0xFFFF;
    }
    // Stretched: the source rectangle's top counts from the bottom row of a bottom-up bitmap.
    const int sh = source.Height();
    const int top = bottomUp ? height - source.top - sh : source.top;
    dc->DrawBitmap(dest, bitmap, CRect{source.left, top, source.right, top + sh});
    return sh;
}

void DrawBitmapAt(CDC* dc, const CBitmap* bitmap, int x, int y)
{
    BITMAP bm;
    if (!dc || !bitmap || !bitmap->GetBitmap(&bm))
        return;
    CSize size{bm.bmWidth, bm.bmHeight};
    dc->DPtoLP(&size);
    dc->DrawBitmap(CRect{x, y, x + size.cx, y + size.cy}, *bitmap, CRect{0, 0, bm.bmWidth, bm.bmHeight});
}

std::unique_ptr<PackedDib> MakeDibFromBitmap(const CBitmap* bitmap, uint32_t compression, const CPalette* palette)
{
    BITMAP bm;
    if (compression != BI_RGB || !bitmap || !bitmap->GetBitmap(&bm))
        return nullptr;
    const QImage& image = *bitmap->GetImage();
    const unsigned bits = static_cast<unsigned>(bm.bmPlanes) * bm.bmBitsPixel;
    const uint32_t entries = bits <= 8 ? (1u << bits) : 0;
    const size_t stride = RowBytes(static_cast<uint64_t>(bm.bmWidth), bits);
    const size_t imageSize = stride * static_cast<size_t>(bm.bmHeight);

    auto dib = std::make_unique<PackedDib>(kDibInfoHeaderSize + 4 * entries + imageSize, 0);
    PackedDib& b = *dib;
    Put32(b, 0, kDibInfoHeaderSize);
    Put32(b, 4, static_cast<uint32_t>(bm.bmWidth));
    Put32(b, 8, static_cast<uint32_t>(bm.bmHeight));
    Put16(b, 12, 1);
    Put16(b, 14, static_cast<uint16_t>(bits));
    Put32(b, 16, compression);
    Put32(b, 20, static_cast<uint32_t>(imageSize));

    // The colour table: the palette's colours, else the bitmap's own; missing entries black.
    std::vector<COLORREF> colors = palette && palette->HasHandle() ? palette->m_entries : bitmap->GetColorTable();
    colors.resize(entries, RGB(0, 0, 0));
    for (uint32_t i = 0; i < entries; ++i) {
        uint8_t* q = &b[kDibInfoHeaderSize + 4 * i];
        q[0] = static_cast<uint8_t>(GetBValue(colors[i]));
        q[1] = static_cast<uint8_t>(GetGValue(colors[i]));
        q[2] = static_cast<uint8_t>(GetRValue(colors[i]));
    }

    uint8_t* pixels = &b[kDibInfoHeaderSize + 4 * entries];
    for (int y = 0; y < bm.bmHeight; ++y) {
        uint8_t* row = pixels + stride * static_cast<size_t>(bm.bmHeight - 1 - y);
        for (int x = 0; x < bm.bmWidth; ++x) {
            if (bits <= 8) {
                const unsigned index = image.pixelIndex(x, y) & (entries - 1);
                if (bits == 8)
                    row[x] = static_cast<uint8_t>(index);
                else if (bits == 4)
                    row[x / 2] |= static_cast<uint8_t>(index << (x % 2 ? 0 : 4));
                else
                    row[x / 8] |= static_cast<uint8_t>(index << (7 - x % 8));
                continue;
            }
            const QRgb c = image.pixel(x, y);
            if (bits == 16) {
                const unsigned v = ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
                row[2 * x] = static_cast<uint8_t>(v);
                row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
            } else {
                uint8_t* p = row + (bits == 24 ? 3 : 4) * x;
                p[0] = static_cast<uint8_t>(qBlue(c));
                p[1] = static_cast<uint8_t>(qGreen(c));
                p[2] = static_cast<uint8_t>(qRed(c));
            }
        }
    }
    return dib;
}
