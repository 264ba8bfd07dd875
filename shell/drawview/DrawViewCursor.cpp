// The tool cursors of the drawing view: each tool index names a cursor resource (and six of them
// an alternate one); the images are drawn here. Cursors that the window system would draw by
// inverting the screen are drawn black on a white halo, which shows on any background.
#include "drawview/DrawView.h"

#include "Deliverable.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <iterator>

namespace {

struct ToolCursorEntry {
    int resource;
    int alternate; // 0: none
};

// By tool index 0 … 17.
constexpr ToolCursorEntry kToolCursors[] = {
    {202, 203}, {204, 205}, {200, 201}, {365, 0}, {361, 0}, {371, 372}, {373, 374}, {362, 0}, {367, 0},
    {369, 0},   {370, 0},   {368, 0},   {366, 0}, {360, 0}, {376, 0},   {375, 0},   {317, 0}, {364, 363},
};

// The marker program loads one cursor per tool index, with no alternate.
constexpr int kMarkerToolCursors[] = {202, 208, 200, 535, 531, 542, 544, 532, 538,
                                      540, 541, 539, 536, 530, 547, 546, 537, 534};

constexpr int kSize = 32;

QPainterPath ArrowPath()
{
    QPainterPath p;
    p.moveTo(1, 1);
    p.lineTo(1, 17);
    p.lineTo(5, 13);
    p.lineTo(8, 20);
    p.lineTo(10, 19);
    p.lineTo(7, 12);
    p.lineTo(12, 12);
    p.closeSubpath();
    return p;
}

// Draws the cursor's strokes: with halo, each stroke first in white three pixels wide.
class CCursorCanvas {
public:
    explicit CCursorCanvas(bool halo) : m_image(kSize, kSize, QImage::Format_ARGB32), m_bHalo(halo)
    {
        m_image.fill(Qt::transparent);
    }

    void Stroke(const QPainterPath& path)
    {
        QPainter p(&m_image);
        p.setBrush(Qt::NoBrush);
        if (m_bHalo) {
            p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.drawPath(path);
        }
        p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPath(path);
    }
    void Fill(const QPainterPath& path, QColor fill)
    {
        QPainter p(&m_image);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(fill);
        p.drawPath(path);
    }
    void Line(int x0, int y0, int x1, int y1)
    {
        QPainterPath p;
        p.moveTo(x0, y0);
        p.lineTo(x1, y1);
        Stroke(p);
    }
    void Box(int x, int y, int w, int h)
    {
        QPainterPath p;
        p.addRect(x, y, w, h);
        Stroke(p);
    }
    void Circle(int cx, int cy, int r)
    {
        QPainterPath p;
        p.addEllipse(QPointF(cx, cy), r, r);
        Stroke(p);
    }
    QCursor Make(int hotX, int hotY) const { return QCursor(QPixmap::fromImage(m_image), hotX, hotY); }

private:
    QImage m_image;
    bool m_bHalo;
};

// The marker program's tool cursors: the arrow with a badge of the tool's own at its lower
// right, each badge told apart by its shape and the number of its strokes.
QCursor MarkerToolCursor(int resource)
{
    const int n = resource - 530;
    CCursorCanvas k(true);
    k.Stroke(ArrowPath());
    const int bx = 17, by = 17;
    switch (n % 6) {
    case 0: k.Box(bx, by, 10, 10); break;
    case 1: k.Circle(bx + 5, by + 5, 5); break;
    case 2: {
        QPainterPath t;
        t.moveTo(bx + 5, by);
        t.lineTo(bx + 10, by + 10);
        t.lineTo(bx, by + 10);
        t.closeSubpath();
        k.Stroke(t);
        break;
    }
    case 3: {
        QPainterPath d;
        d.moveTo(bx + 5, by);
        d.lineTo(bx + 10, by + 5);
        d.lineTo(bx + 5, by + 10);
        d.lineTo(bx, by + 5);
        d.closeSubpath();
        k.Stroke(d);
        break;
    }
    case 4:
        k.Line(bx, by + 5, bx + 10, by + 5);
        k.Line(bx + 7, by + 2, bx + 10, by + 5);
        k.Line(bx + 7, by + 8, bx + 10, by + 5);
        break;
    default:
        k.Line(bx, by, bx + 10, by + 10);
        k.Line(bx, by + 10, bx + 10, by);
        break;
    }
    // One to three ticks beneath the badge: the group of six the cursor belongs to.
    for (int i = 0; i <= n / 6; ++i)
        k.Line(bx + 3 * i, by + 13, bx + 3 * i, by + 14);
    return k.Make(1, 1);
}

QCursor MakeToolCursor(int resource)
{
    const int c = 15;
    switch (resource) {
    case 202:
    case 203: { // cross-hair with a small pick box at its centre
        CCursorCanvas k(resource == 202);
        k.Line(0, c, c - 4, c);
        k.Line(c + 4, c, kSize - 1, c);
        k.Line(c, 0, c, c - 4);
        k.Line(c, c + 4, c, kSize - 1);
        k.Box(c - 3, c - 3, 6, 6);
        return k.Make(c, c);
    }
    case 204: { // small pick box
        CCursorCanvas k(true);
        k.Box(c - 4, c - 4, 8, 8);
        return k.Make(c, c);
    }
    case 205: { // black diamond
        CCursorCanvas k(false);
        QPainterPath p;
        p.moveTo(c, c - 5);
        p.lineTo(c + 5, c);
        p.lineTo(c, c + 5);
        p.lineTo(c - 5, c);
        p.closeSubpath();
        k.Fill(p, Qt::black);
        return k.Make(c, c);
    }
    case 200: { // short cross
        CCursorCanvas k(true);
        k.Line(c - 7, c, c + 7, c);
        k.Line(c, c - 7, c, c + 7);
        return k.Make(c, c);
    }
    case 201: { // cross-hair across the whole cursor
        CCursorCanvas k(false);
        k.Line(0, c, kSize - 1, c);
        k.Line(c, 0, c, kSize - 1);
        return k.Make(c, c);
    }
    case 365: // arrow
    case 361: // arrow with a small wave mark
    case 360: // arrow with a mark
    case 362:
    case 368:
    case 370: { // arrow with a ruler
        CCursorCanvas k(true);
        k.Fill(ArrowPath(), Qt::white);
        if (resource == 361) {
            QPainterPath w;
            w.moveTo(14, 24);
            w.cubicTo(17, 20, 19, 28, 22, 24);
            w.cubicTo(25, 20, 27, 28, 30, 24);
            k.Stroke(w);
        } else if (resource == 360) {
            k.Box(18, 20, 6, 6);
        } else if (resource == 362) {
            k.Line(16, 24, 28, 24);
            k.Line(22, 18, 22, 30);
        } else if (resource == 368) {
            k.Circle(22, 24, 5);
        } else if (resource == 370) {
            k.Box(12, 22, 18, 6);
            for (int x = 15; x < 30; x += 3)
                k.Line(x, 22, x, 24);
        }
        return k.Make(1, 1);
    }
    case 371:
    case 372: { // four-way move arrows
        CCursorCanvas k(resource == 371);
        k.Line(c, 2, c, kSize - 3);
        k.Line(2, c, kSize - 3, c);
        k.Line(c - 4, 6, c, 2);
        k.Line(c + 4, 6, c, 2);
        k.Line(c - 4, kSize - 7, c, kSize - 3);
        k.Line(c + 4, kSize - 7, c, kSize - 3);
        k.Line(6, c - 4, 2, c);
        k.Line(6, c + 4, 2, c);
        k.Line(kSize - 7, c - 4, kSize - 3, c);
        k.Line(kSize - 7, c + 4, kSize - 3, c);
        return k.Make(c, c);
    }
    case 373:
    case 374: { // circular rotate arrow
        CCursorCanvas k(resource == 373);
        QPainterPath a;
        a.arcMoveTo(c - 10, c - 10, 20, 20, 90);
        a.arcTo(c - 10, c - 10, 20, 20, 90, 300);
        k.Stroke(a);
        k.Line(c, c - 10, c + 5, c - 14);
        k.Line(c, c - 10, c + 5, c - 6);
        return k.Make(c, c);
    }
    case 367: { // pencil
        CCursorCanvas k(true);
        QPainterPath p;
        p.moveTo(1, 30);
        p.lineTo(4, 22);
        p.lineTo(24, 2);
        p.lineTo(29, 7);
        p.lineTo(9, 27);
        p.closeSubpath();
        k.Fill(p, Qt::white);
        k.Line(4, 22, 9, 27);
        return k.Make(1, 30);
    }
    case 369: { // cross with a small diamond
        CCursorCanvas k(true);
        k.Line(c - 9, c, c + 9, c);
        k.Line(c, c - 9, c, c + 9);
        QPainterPath d;
        d.moveTo(c, c - 4);
        d.lineTo(c + 4, c);
        d.lineTo(c, c + 4);
        d.lineTo(c - 4, c);
        d.closeSubpath();
        k.Stroke(d);
        return k.Make(c, c);
    }
    case 366: { // hand
        CCursorCanvas k(true);
        QPainterPath h;
        h.addRoundedRect(8, 12, 16, 16, 4, 4);
        for (int x = 9; x <= 21; x += 4)
            h.addRoundedRect(x, 3, 3, 11, 1.5, 1.5);
        h.addRoundedRect(3, 14, 6, 3, 1.5, 1.5);
        k.Fill(h.simplified(), Qt::white);
        return k.Make(c, 4);
    }
    case 376: { // magnifier with a plus sign
        CCursorCanvas k(true);
        k.Circle(12, 12, 9);
        k.Line(18, 18, 29, 29);
        k.Line(8, 12, 16, 12);
        k.Line(12, 8, 12, 16);
        return k.Make(12, 12);
    }
    case 375: // blank: hides the pointer
        return QCursor(Qt::BlankCursor);
    case 317: { // square with corner ticks
        CCursorCanvas k(true);
        k.Box(c - 6, c - 6, 12, 12);
        k.Line(c - 10, c - 10, c - 7, c - 7);
        k.Line(c + 10, c - 10, c + 7, c - 7);
        k.Line(c - 10, c + 10, c - 7, c + 7);
        k.Line(c + 10, c + 10, c + 7, c + 7);
        return k.Make(c, c);
    }
    case 364:
    case 363: { // diagonal cross
        CCursorCanvas k(resource == 364);
        k.Line(c - 8, c - 8, c + 8, c + 8);
        k.Line(c - 8, c + 8, c + 8, c - 8);
        return k.Make(c, c);
    }
    case 208: { // cross in a circle: picking a laid piece
        CCursorCanvas k(true);
        k.Circle(c, c, 7);
        k.Line(c - 11, c, c + 11, c);
        k.Line(c, c - 11, c, c + 11);
        return k.Make(c, c);
    }
    default:
        if (resource >= 530 && resource <= 547)
            return MarkerToolCursor(resource);
        return QCursor(Qt::ArrowCursor);
    }
}

} // namespace

void CDrawView::SetToolCursor(int index, int alternate)
{
    if (index < 0 || index >= static_cast<int>(std::size(kToolCursors)))
        index = 0;
    const ToolCursorEntry& e = kToolCursors[index];
    if (index != 14 && index != 15)
        ToolCursor = index;
    if (CurrentDeliverable() == Deliverable::Layora)
        m_cursor = MakeToolCursor(kMarkerToolCursors[index]);
    else
        m_cursor = MakeToolCursor(alternate && e.alternate ? e.alternate : e.resource);
    viewport()->setCursor(m_cursor);
}

void CDrawView::SetCrossCursor()
{
    m_cursor = QCursor(Qt::CrossCursor);
    viewport()->setCursor(m_cursor);
}
