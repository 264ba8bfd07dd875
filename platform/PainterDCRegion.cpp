// CPainterDC: filled polygon regions, and the pixels of a region kept for the next repaint.
//
// A region's pixels are found the way the painter fills it: its device polygon is filled into a
// mask of its own box (one pixel to spare on every side), and each row's covered pixels become
// spans. The painter scans a polygon of whole device pixels the same wherever it lies, so the
// mask holds exactly the pixels the fill covers on the image, for a polygon that lies inside the
// image (where nothing of it is clipped). The brush's pixels come from an 8 × 8 tile painted by
// the painter itself with the brush and background: a hatch repeats every 8 device pixels from
// the device's origin.
#include "PainterDC.h"

#include "PainterColor.h"
#include "Rgn.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstring>

namespace {

thread_local size_t g_regionRasters = 0;

// The brush as the painter paints a region with it: its kind, hatch and colour, and the
// background behind a hatch.
struct RegionLook {
    uint32_t words[4];
    bool operator==(const RegionLook& other) const { return std::memcmp(words, other.words, sizeof words) == 0; }
};

RegionLook LookOf(const CBrush& brush, COLORREF background)
{
    const bool hatched = brush.m_kind == CBrush::Hatched;
    return {{static_cast<uint32_t>(brush.m_kind), hatched ? static_cast<uint32_t>(brush.m_nHatch) : 0u,
             static_cast<uint32_t>(brush.m_crColor), hatched ? static_cast<uint32_t>(background) : 0u}};
}

// The 8 × 8 pixels the painter fills with the look from the device's origin on, for the last
// looks met (the one met last first).
const QRgb* RegionTile(const RegionLook& look)
{
    struct Tile {
        RegionLook look;
        QRgb pixels[64];
    };
    thread_local std::vector<Tile> tiles;
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i].look == look) {
            if (i > 0)
                std::rotate(tiles.begin(), tiles.begin() + static_cast<std::ptrdiff_t>(i),
                            tiles.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return tiles[0].pixels;
        }
    }
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        const QColor colour = ToQColor(look.words[2]);
        if (look.words[0] == CBrush::Hatched) {
            painter.setBackgroundMode(Qt::OpaqueMode);
            painter.setBackground(QBrush(ToQColor(look.words[3])));
            painter.fillRect(QRect(0, 0, 8, 8), QBrush(colour, ToQtHatch(static_cast<int>(look.words[1]))));
        } else {
            painter.fillRect(QRect(0, 0, 8, 8), QBrush(colour));
        }
    }
    if (tiles.size() >= 16)
        tiles.pop_back();
    Tile tile;
    tile.look = look;
    for (int y = 0; y < 8; ++y)
        std::memcpy(tile.pixels + y * 8, image.constScanLine(y), 8 * sizeof(QRgb));
    tiles.insert(tiles.begin(), tile);
    return tiles[0].pixels;
}

// The spans of the polygon whose device points have the box box (left, top, right, bottom,
// inclusive), filled as the painter fills it, into spans (y, first column, column after the
// last); path is the polygon moved so that the box's top left corner lies at (1, 1).
void FindRegionSpans(const QPainterPath& path, const int32_t box[4], std::vector<int32_t>& spans)
{
    const int width = box[2] - box[0] + 3, height = box[3] - box[1] + 3;
    thread_local QImage mask;
    if (mask.width() < width || mask.height() < height)
        mask = QImage(std::max(width, mask.width()), std::max(height, mask.height()), QImage::Format_Alpha8);
    uchar* const bits = mask.bits();
    const qsizetype stride = mask.bytesPerLine();
    for (int y = 0; y < height; ++y)
        std::memset(bits + y * stride, 0, static_cast<size_t>(width));
    {
        QPainter painter(&mask);
        painter.fillPath(path, QBrush(Qt::black));
    }
    // Covered pixels are 255, the others 0: eight at a time where they are all alike.
    auto eight = [](const uchar* at) {
        uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    };
    spans.clear();
    for (int y = 0; y < height; ++y) {
        const uchar* const row = bits + y * stride;
        for (int x = 0;;) {
            while (x + 8 <= width && eight(row + x) == 0)
                x += 8;
            while (x < width && !row[x])
                ++x;
            if (x >= width)
                break;
            const int first = x;
            while (x + 8 <= width && eight(row + x) == ~uint64_t{0})
                x += 8;
            while (x < width && row[x])
                ++x;
            spans.push_back(y + box[1] - 1);
            spans.push_back(first + box[0] - 1);
            spans.push_back(x + box[0] - 1);
        }
    }
}

// Sets the spans moved by (dx, dy) into the image (which holds all of them) from the tile.
void SetRegionSpans(QImage& image, const std::vector<int32_t>& spans, int dx, int dy, const QRgb* tile)
{
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (size_t i = 0; i + 2 < spans.size(); i += 3) {
        const int y = spans[i] + dy;
        QRgb* const row = reinterpret_cast<QRgb*>(bits + y * stride);
        const QRgb* const pattern = tile + (y & 7) * 8;
        const int end = spans[i + 2] + dx;
        for (int x = spans[i + 1] + dx; x < end; ++x)
            row[x] = pattern[x & 7];
    }
}

} // namespace

void CPainterDC::AddDevicePolygon(QPainterPath& path, const CPoint* device, int count, int dx, int dy)
{
    QPolygonF q(count);
    QPointF* const at = q.data();
    for (int i = 0; i < count; ++i)
        at[i] = QPointF(device[i].x + dx, device[i].y + dy);
    path.addPolygon(q);
    path.closeSubpath();
}

size_t CPainterDC::RegionRasters() { return g_regionRasters; }

QImage* CPainterDC::RegionImage() const
{
    if (m_nRop != R2_COPYPEN)
        return nullptr;
    const CBrush& brush = *m_pBrush;
    if (brush.m_kind != CBrush::Solid && !(brush.m_kind == CBrush::Hatched && m_nBkMode == OPAQUE))
        return nullptr;
    QPaintDevice* device = m_pPainter->device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    QImage* image = static_cast<QImage*>(device);
    // A shared image would be copied by writing into it, behind the painter's back.
    if (image->format() != QImage::Format_RGB32 || !image->isDetached())
        return nullptr;
    const QPainter& painter = *m_pPainter;
    if (painter.hasClipping() || !painter.combinedTransform().isIdentity() ||
        painter.testRenderHint(QPainter::Antialiasing) || painter.brushOrigin() != QPoint(0, 0) ||
        painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    return image;
}

void CPainterDC::PaintPolygonRegion(const CPoint* points, int count, int fillMode, CRegionRaster* kept)
{
    Unrecorded();
    FlushLines();
    if (!points || count < 1)
        return;
    m_regionScratch.assign(points, points + count);
    CPoint* const device = m_regionScratch.data();
    LPtoDP(device, count);
    QImage* const image = kept ? RegionImage() : nullptr;
    if (image) {
        int32_t box[4] = {device[0].x, device[0].y, device[0].x, device[0].y};
        for (int i = 1; i < count; ++i) {
            box[0] = std::min(box[0], device[i].x);
            box[1] = std::min(box[1], device[i].y);
            box[2] = std::max(box[2], device[i].x);
            box[3] = std::max(box[3], device[i].y);
        }
        if (box[0] >= 1 && box[1] >= 1 && box[2] <= image->width() - 2 && box[3] <= image->height() - 2) {
            // A point on the pixel of the one before adds an edge that crosses no row: the
            // painter's scan leaves it out, and so can the mask's.
            int distinct = 1;
            for (int i = 1; i < count; ++i)
                if (!(device[i] == device[distinct - 1]))
                    device[distinct++] = device[i];
            QPainterPath path;
            path.setFillRule(fillMode == ALTERNATE ? Qt::OddEvenFill : Qt::WindingFill);
            AddDevicePolygon(path, device, distinct, 1 - box[0], 1 - box[1]);
            FindRegionSpans(path, box, kept->spans);
            ++g_regionRasters;
            kept->known = true;
            const int32_t mapping[6] = {m_nMapMode, m_ptWindowOrg.x, m_ptWindowOrg.y, m_nDpiX, m_nDpiY, fillMode};
            std::copy(mapping, mapping + 6, kept->mapping);
            std::copy(box, box + 4, kept->box);
            kept->at = m_ptViewportOrg;
            // Held at about their size, so that the spans do not stay as large as the largest were.
            if (kept->spans.capacity() > kept->spans.size() + kept->spans.size() / 4 + 16)
                kept->spans.shrink_to_fit();
            SetRegionSpans(*image, kept->spans, 0, 0, RegionTile(LookOf(*m_pBrush, m_crBk)));
            return;
        }
    }
    ApplyBrush();
    if (m_pBrush->m_kind == CBrush::Hollow)
        return;
    QPainterPath path;
    path.setFillRule(fillMode == ALTERNATE ? Qt::OddEvenFill : Qt::WindingFill);
    AddDevicePolygon(path, device, count, 0, 0);
    m_pPainter->fillPath(path, m_pPainter->brush());
}

bool CPainterDC::PaintKeptRegion(const CRegionRaster& kept)
{
    if (!kept.known)
        return false;
    const int32_t mapping[5] = {m_nMapMode, m_ptWindowOrg.x, m_ptWindowOrg.y, m_nDpiX, m_nDpiY};
    if (!std::equal(mapping, mapping + 5, kept.mapping))
        return false;
    QImage* const image = RegionImage();
    if (!image)
        return false;
    const int dx = m_ptViewportOrg.x - kept.at.x, dy = m_ptViewportOrg.y - kept.at.y;
    const int64_t left = static_cast<int64_t>(kept.box[0]) + dx, top = static_cast<int64_t>(kept.box[1]) + dy;
    const int64_t right = static_cast<int64_t>(kept.box[2]) + dx, bottom = static_cast<int64_t>(kept.box[3]) + dy;
    if (left < 1 || top < 1 || right > image->width() - 2 || bottom > image->height() - 2)
        return false;
    Unrecorded();
    FlushLines();
    SetRegionSpans(*image, kept.spans, dx, dy, RegionTile(LookOf(*m_pBrush, m_crBk)));
    return true;
}
