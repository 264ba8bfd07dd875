// Painting a drawing fitted to a 1280 × 800 window: one OnDraw into an offscreen image of the
// window's size, as a repaint of the view does it. One frame of a 60 Hz screen is 16.7 ms.
// Three drawings: 20,000 straight lines, a marker's worth of pattern pieces (400 pieces of
// about 200 lines, arcs and curves each, with seam outlines, grain lines and labels), and the
// same pieces each with a hatched mark region. The "NoRaster" runs paint into a device context
// that draws nothing: the painter's own share. With PAINT_BENCH_IMAGES set to a directory, each
// fitted drawing is also written there as a PNG, fitted and zoomed in 2, 8 and 32 times, then
// after scroll steps at the fitted scale and 8 times it (not timed), and each drawing as the last
// zoom step and the last scroll step of its step benchmarks left it, so that two builds can be
// compared pixel for pixel (the steps' pictures with PAINT_BENCH_STEPS set, so that both builds
// take as many).
#include "PainterDC.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "drawview/DrawView.h"
#include "base/ScreenPolyline.h"
#include "fills/DrawFill.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawPiece.h"
#include "store/PatternData.h"

#include <QApplication>
#include <QImage>
#include <QString>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 20000;

void Fill(CPatternData& doc)
{
    // Short and long lines scattered over a pattern table of 2 × 1.5 m.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> x(-1000.0f, 1000.0f);
    std::uniform_real_distribution<float> y(-750.0f, 750.0f);
    std::uniform_real_distribution<float> d(-120.0f, 120.0f);
    std::vector<CDrawObj*> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        const float x0 = x(random), y0 = y(random);
        lines.push_back(new CDrawLine(x0, y0, x0 + d(random), y0 + d(random)));
    }
    doc.AddObjects(lines.data(), kLines);
}

constexpr int kPieceColumns = 25;
constexpr int kPieceRows = 16;
constexpr int kPieces = kPieceColumns * kPieceRows;
// Elements per piece: outline and seam outline of kEdge each, kInner inner elements.
constexpr int kEdge = 60;
constexpr int kInner = 80;

// Element i of an outline of n elements around the ellipse (cx, cy, a, b): lines, arcs and
// curves taking turns, each from the ellipse's point i to point i + 1.
CDrawObj* EdgeElement(float cx, float cy, float a, float b, int i, int n)
{
    auto at = [&](double t) {
        const double angle = 2.0 * 3.14159265358979 * t / n;
        return FloatPoint{static_cast<float>(cx + a * std::cos(angle)), static_cast<float>(cy + b * std::sin(angle))};
    };
    const FloatPoint p0 = at(i), p1 = at(i + 1);
    switch (i % 3) {
    case 0: return new CDrawLine(p0.x, p0.y, p1.x, p1.y);
    case 1: {
        // Bulging out a little past the ellipse.
        const FloatPoint m = at(i + 0.5);
        const float mx = cx + (m.x - cx) * 1.02f, my = cy + (m.y - cy) * 1.02f;
        return new CDrawArc(p0.x, p0.y, mx, my, p1.x, p1.y);
    }
    default: {
        auto* curve = new CDrawCurve;
        for (double t : {0.0, 0.33, 0.67, 1.0}) {
            const FloatPoint q = at(i + t);
            curve->AppendNode(q.x, q.y, 1.0f, true);
        }
        curve->RecomputeSpline();
        return curve;
    }
    }
}

// A piece of about 200 elements about (cx, cy): an outline of kEdge elements, a seam outline
// 10 mm outside it, kInner inner lines, arcs and curves, a grain line with its two-line label.
CDrawPiece* MakePiece(float cx, float cy, int number, std::mt19937& random)
{
    std::uniform_real_distribution<float> jitter(-15.0f, 15.0f);
    const float a = 120.0f + jitter(random), b = 170.0f + jitter(random);
    auto* piece = new CDrawPiece;
    piece->m_strName = "\xc7\xb0\xc6\xac"; // 前片
    piece->m_strSize = "M";
    piece->m_strMaterial = "\xc3\xe6\xb2\xbc"; // 面布
    piece->m_pOutline = new CDrawFill;
    piece->m_pSeamOutline = new CDrawComposite;
    for (int i = 0; i < kEdge; ++i) {
        piece->m_pOutline->CDrawComposite::AddChild(EdgeElement(cx, cy, a, b, i, kEdge));
        piece->m_pSeamOutline->AddChild(EdgeElement(cx, cy, a + 10.0f, b + 10.0f, i, kEdge));
    }
    piece->m_pOutline->m_dwState |= DOS_VALID;
    std::uniform_real_distribution<float> ux(-0.6f * a, 0.6f * a), uy(-0.6f * b, 0.6f * b);
    for (int i = 0; i < kInner; ++i) {
        const float x0 = cx + ux(random), y0 = cy + uy(random);
        const float x1 = cx + ux(random), y1 = cy + uy(random);
        CDrawObj* inner = nullptr;
        switch (i % 3) {
        case 0: inner = new CDrawLine(x0, y0, x1, y1); break;
        case 1: inner = new CDrawArc(x0, y0, 0.5f * (x0 + x1) + 8.0f, 0.5f * (y0 + y1) - 8.0f, x1, y1); break;
        default: {
            auto* curve = new CDrawCurve;
            curve->AppendNode(x0, y0, 1.0f, true);
            curve->AppendNode(0.5f * (x0 + x1) + 10.0f, 0.5f * (y0 + y1), 1.0f, true);
            curve->AppendNode(x1, y1, 1.0f, true);
            curve->RecomputeSpline();
            inner = curve;
        }
        }
        piece->AddInnerEntity(inner, PER_INNER);
    }
    auto* grain = new CDrawGrainLine(cx, cy - 0.7f * b, cx, cy + 0.7f * b);
    grain->m_strText = "S" + std::to_string(1000 + number) + " \xc7\xb0\xc6\xac x2\nM \xc3\xe6\xb2\xbc";
    piece->SetGrainLine(grain);
    piece->SetReferencePoint(cx, cy);
    piece->MarkMembers();
    return piece;
}

// The piece of MakePiece with a hatched mark region among its inner entities, in front of them
// as the pattern program keeps it: an area of about a third of the piece, bounded by 12 lines,
// arcs and curves, in one of the six hatch styles and one of four colours by the piece's number.
CDrawPiece* MakeHatchedPiece(float cx, float cy, int number, std::mt19937& random)
{
    CDrawPiece* piece = MakePiece(cx, cy, number, random);
    const float ry = cy + 40.0f;
    std::vector<CDrawObj*> boundary;
    for (int i = 0; i < 12; ++i)
        boundary.push_back(EdgeElement(cx, ry, 60.0f, 80.0f, i, 12));
    static constexpr COLORREF kHatchColours[] = {RGB(0, 0, 255), RGB(0, 128, 0), RGB(160, 0, 160), RGB(128, 64, 0)};
    auto* region = new CDrawMarkRegion(boundary.data(), static_cast<int>(boundary.size()), 0, kHatchColours[number % 4]);
    region->m_nHatchStyle = number % 6;
    // The boundary lines are not kept: the region holds its own points.
    region->m_arrBoundary.clear();
    region->m_arrReversed.clear();
    for (CDrawObj* e : boundary)
        delete e;
    piece->AddInnerEntity(region, PER_INNER);
    piece->OrderRegionsForDrawing();
    piece->MarkMembers();
    return piece;
}

void FillPiecesBy(CPatternData& doc, CDrawPiece* (*make)(float, float, int, std::mt19937&))
{
    std::mt19937 random(12345);
    std::vector<CDrawObj*> pieces;
    pieces.reserve(kPieces);
    for (int row = 0; row < kPieceRows; ++row)
        for (int column = 0; column < kPieceColumns; ++column)
            pieces.push_back(make(320.0f * (column - 12), 420.0f * (row - 7.5f), row * kPieceColumns + column, random));
    doc.AddObjects(pieces.data(), kPieces);
}

void FillPieces(CPatternData& doc) { FillPiecesBy(doc, MakePiece); }

void FillHatchedPieces(CPatternData& doc) { FillPiecesBy(doc, MakeHatchedPiece); }

// What the view keeps of the document's entities to paint them again, in bytes: the pixels and
// keys of every piece's members, of every curve and arc and of every piece's mark regions (the
// vectors' capacities).
double KeptBytes(const CPatternData& doc)
{
    size_t bytes = 0;
    auto polyline = [&](const CDrawObj* e) {
        const CScreenPolyline* kept = nullptr;
        if (const auto* curve = dynamic_cast<const CDrawCurve*>(e))
            kept = &curve->m_screen;
        else if (const auto* arc = dynamic_cast<const CDrawArc*>(e))
            kept = &arc->m_screen;
        if (kept)
            bytes += sizeof(CScreenPolyline) + kept->from.capacity() * sizeof(uint32_t) +
                     kept->pixels.capacity() * sizeof(CPoint) + kept->move.ties.capacity() * sizeof(CPixelTie);
    };
    for (int i = 0; i < doc.GetObjectCount(); ++i) {
        const CDrawObj* obj = doc.GetObjectAt(i);
        const auto* piece = dynamic_cast<const CDrawPiece*>(obj);
        if (!piece) {
            polyline(obj);
            continue;
        }
        const CScreenPicture& picture = piece->m_screen;
        if (piece->m_pInner)
            for (const CDrawObj* e : piece->m_pInner->m_children)
                if (const auto* region = dynamic_cast<const CDrawMarkRegion*>(e))
                    bytes += region->m_screen.Bytes();
        bytes += sizeof(CScreenPicture) +
                 (picture.from.capacity() + picture.runs.capacity() + picture.pixels.capacity()) * sizeof(uint32_t) +
                 picture.move.ties.capacity() * sizeof(CPixelTie);
        for (const CDrawBlock* block : {piece->m_pInner, piece->m_pMarks})
            if (block)
                for (const CDrawObj* e : block->m_children)
                    polyline(e);
        for (const CDrawComposite* part : {static_cast<const CDrawComposite*>(piece->m_pOutline),
                                           static_cast<const CDrawComposite*>(piece->m_pSeamOutline)})
            if (part)
                for (const CDrawObj* e : part->GetChildren())
                    polyline(e);
    }
    return static_cast<double>(bytes);
}

// A window-sized view of the document, fitted to show all of it. PAINT_BENCH_AHEAD set to "off"
// paints without the thread that finds the pieces' points ahead of a repaint after a zoom, to
// "first" with the thread going through every piece before the repaint begins (so that callgrind
// counts each one's share apart: --separate-threads=yes).
void ShowFitted(CDrawView& view, CPatternData& doc)
{
    if (const char* ahead = std::getenv("PAINT_BENCH_AHEAD"); ahead && std::string(ahead) == "off")
        view.SetPointsAhead(CDrawView::PointsAhead::Off);
    else if (ahead && std::string(ahead) == "first")
        view.SetPointsAhead(CDrawView::PointsAhead::AllFirst);
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    view.OnInitialUpdate();
    view.SetWorldSize(100000, 60000);
    view.SetDocumentData(&doc);
    view.ZoomAll();
}

// One paint of the view into image, as a repaint does it.
void PaintInto(CDrawView& view, QImage& image)
{
    CPainterDC dc(&image);
    view.OnEraseBkgnd(&dc);
    view.OnPrepareDC(&dc);
    view.OnDraw(&dc);
}

// The pictures for comparing builds, when PAINT_BENCH_IMAGES names a directory.
void SaveImages(CDrawView& view, QImage& image, const char* name)
{
    const char* dir = std::getenv("PAINT_BENCH_IMAGES");
    if (!dir || !*dir)
        return;
    // Doublings of the scale before each picture: fitted, then 2, 8 and 32 times.
    int zoom = 1;
    for (int doublings : {0, 1, 2, 2}) {
        for (int i = 0; i < doublings; ++i, zoom *= 2)
            view.ZoomIn();
        PaintInto(view, image);
        image.save(QString("%1/%2-%3.png").arg(dir).arg(name).arg(zoom));
    }
    // Fitted again and 8 times, each painted once and then after each of four scroll steps (a
    // tenth of the window right and down, an odd few pixels up and left, back up), so that what
    // a repaint keeps is used again at another viewport origin.
    const int dx = view.viewport()->width() / 10, dy = view.viewport()->height() / 10;
    const CPoint moves[] = {{-dx, 0}, {0, -dy}, {7, 3}, {0, dy}};
    for (int doublings : {0, 3}) {
        view.ZoomAll();
        zoom = 1;
        for (int i = 0; i < doublings; ++i, zoom *= 2)
            view.ZoomIn();
        PaintInto(view, image);
        int step = 0;
        for (const CPoint move : moves) {
            view.PanByPixels(move.x, move.y);
            PaintInto(view, image);
            image.save(QString("%1/%2-%3-scroll%4.png").arg(dir).arg(name).arg(zoom).arg(++step));
        }
    }
}

void PaintFitted(benchmark::State& state, const std::function<void(CPatternData&)>& fill, const char* name)
{
    CPatternData doc;
    fill(doc);
    CDrawView view;
    ShowFitted(view, doc);

    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(view.physicalDpiX() * 10000 / 254);
    image.setDotsPerMeterY(view.physicalDpiY() * 10000 / 254);
    for (auto _ : state)
        PaintInto(view, image);
    state.counters["kept_MB"] = KeptBytes(doc) / (1024.0 * 1024.0);
    SaveImages(view, image, name);
    view.SetDocumentData(nullptr);
}

void PaintNoRaster(benchmark::State& state, const std::function<void(CPatternData&)>& fill)
{
    CPatternData doc;
    fill(doc);
    CDrawView view;
    ShowFitted(view, doc);
    for (auto _ : state) {
        CDC dc;
        view.OnPrepareDC(&dc);
        view.OnDraw(&dc);
    }
    view.SetDocumentData(nullptr);
}

// ---- The first repaint after a step ----
// What a user meets: the repaint after a zoom step, a scroll step or an edit, each the first
// after what it changed. The step is timed with its repaint. RepaintAfter is kept out of line so
// that callgrind can count its instructions alone:
//   valgrind --tool=callgrind --toggle-collect='*RepaintAfter*' shell_bench --benchmark_filter=…
// and the count over its calls is the figure of one repaint.

[[gnu::noinline]] void RepaintAfter(const std::function<void()>& step, CDrawView& view, QImage& image)
{
    step();
    PaintInto(view, image);
}

// The view fitted and painted once, so that whatever a repaint keeps is there, as on the screen.
struct SteppedView {
    explicit SteppedView(const std::function<void(CPatternData&)>& fill)
        : image(1, 1, QImage::Format_RGB32)
    {
        fill(doc);
        ShowFitted(view, doc);
        image = QImage(view.viewport()->size(), QImage::Format_RGB32);
        image.setDotsPerMeterX(view.physicalDpiX() * 10000 / 254);
        image.setDotsPerMeterY(view.physicalDpiY() * 10000 / 254);
        PaintInto(view, image);
    }
    ~SteppedView() { view.SetDocumentData(nullptr); }
    CPatternData doc;
    CDrawView view;
    QImage image;
};

// The picture the steps left, when PAINT_BENCH_IMAGES names a directory.
void SaveStepImage(const QImage& image, const char* name)
{
    if (const char* dir = std::getenv("PAINT_BENCH_IMAGES"); dir && *dir)
        image.save(QString("%1/%2.png").arg(dir).arg(name));
}

// Zooms by factor keeping the model point under the cursor (client pixels) where it is.
void ZoomAbout(CDrawView& view, float factor, CPoint cursor)
{
    CPoint c = cursor;
    FloatPoint model;
    view.ClientToModel(&c, 1, &model);
    view.SetZoom(view.Scale * factor);
    CPoint now;
    view.ModelToClient(&model, 1, &now);
    view.PanByPixels(cursor.x - now.x, cursor.y - now.y);
}

// Zoom in twice about the cursor, then out again about the same point, the cursor moving on
// after each pair. The way out is a hair short of a half, so that no scale ever comes back and
// every repaint is the first at its scale.
void ZoomSteps(benchmark::State& state, const std::function<void(CPatternData&)>& fill, const char* name)
{
    SteppedView s(fill);
    const int w = s.view.viewport()->width(), h = s.view.viewport()->height();
    const CPoint cursors[] = {{w / 3, h / 3}, {2 * w / 3, h / 2}, {w / 2, 2 * h / 3}, {w / 4, 3 * h / 4}};
    int step = 0;
    for (auto _ : state) {
        const CPoint cursor = cursors[(step / 2) % 4];
        const float factor = step % 2 == 0 ? 2.0f : 0.5f * 1.001f;
        RepaintAfter([&] { ZoomAbout(s.view, factor, cursor); }, s.view, s.image);
        ++step;
    }
    state.counters["kept_MB"] = KeptBytes(s.doc) / (1024.0 * 1024.0);
    SaveStepImage(s.image, name);
}

// Scroll steps of a tenth of the window: right, down, left and up, three each, round and round.
void ScrollSteps(benchmark::State& state, const std::function<void(CPatternData&)>& fill, const char* name)
{
    SteppedView s(fill);
    const int dx = s.view.viewport()->width() / 10, dy = s.view.viewport()->height() / 10;
    const CPoint moves[] = {{-dx, 0}, {0, -dy}, {dx, 0}, {0, dy}};
    int step = 0;
    for (auto _ : state) {
        const CPoint move = moves[(step / 3) % 4];
        RepaintAfter([&] { s.view.PanByPixels(move.x, move.y); }, s.view, s.image);
        ++step;
    }
    state.counters["kept_MB"] = KeptBytes(s.doc) / (1024.0 * 1024.0);
    SaveStepImage(s.image, name);
}

// One entity among them all moved by a fraction of a millimetre, a different one each step, as an
// edit changes it: a piece among the 400 pieces, a line among the 20,000 lines.
void EditSteps(benchmark::State& state, const std::function<void(CPatternData&)>& fill)
{
    SteppedView s(fill);
    const int n = s.doc.GetObjectCount();
    int step = 0;
    for (auto _ : state) {
        CDrawObj* obj = s.doc.GetObjectAt((step * 7919) % n);
        const float d = step % 2 == 0 ? 0.7f : -0.3f;
        RepaintAfter([&] { obj->Offset(d, d); }, s.view, s.image);
        ++step;
    }
    state.counters["kept_MB"] = KeptBytes(s.doc) / (1024.0 * 1024.0);
}

void BM_OnDrawFitToWindow(benchmark::State& state)
{
    PaintFitted(state, Fill, "lines");
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_OnDrawFitToWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnDrawNoRaster(benchmark::State& state) { PaintNoRaster(state, Fill); }
BENCHMARK(BM_OnDrawNoRaster)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnDrawPiecesFitToWindow(benchmark::State& state)
{
    PaintFitted(state, FillPieces, "pieces");
    state.counters["pieces"] = kPieces;
}
BENCHMARK(BM_OnDrawPiecesFitToWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnDrawPiecesNoRaster(benchmark::State& state) { PaintNoRaster(state, FillPieces); }
BENCHMARK(BM_OnDrawPiecesNoRaster)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnDrawHatchedPiecesFitToWindow(benchmark::State& state)
{
    PaintFitted(state, FillHatchedPieces, "hatched");
    state.counters["pieces"] = kPieces;
}
BENCHMARK(BM_OnDrawHatchedPiecesFitToWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The step benchmarks in milliseconds of real time; with PAINT_BENCH_STEPS set, that many steps
// each (for counting under callgrind, where a step takes seconds).
void Stepped(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (const char* steps = std::getenv("PAINT_BENCH_STEPS"); steps && std::atoi(steps) > 0)
        b->Iterations(std::atoi(steps));
}

void BM_ZoomStepPieces(benchmark::State& state) { ZoomSteps(state, FillPieces, "pieces-zoomsteps"); }
BENCHMARK(BM_ZoomStepPieces)->Apply(Stepped);

void BM_ScrollStepPieces(benchmark::State& state) { ScrollSteps(state, FillPieces, "pieces-scrollsteps"); }
BENCHMARK(BM_ScrollStepPieces)->Apply(Stepped);

void BM_EditStepPieces(benchmark::State& state) { EditSteps(state, FillPieces); }
BENCHMARK(BM_EditStepPieces)->Apply(Stepped);

void BM_ZoomStepHatched(benchmark::State& state) { ZoomSteps(state, FillHatchedPieces, "hatched-zoomsteps"); }
BENCHMARK(BM_ZoomStepHatched)->Apply(Stepped);

void BM_ScrollStepHatched(benchmark::State& state) { ScrollSteps(state, FillHatchedPieces, "hatched-scrollsteps"); }
BENCHMARK(BM_ScrollStepHatched)->Apply(Stepped);

void BM_EditStepHatched(benchmark::State& state) { EditSteps(state, FillHatchedPieces); }
BENCHMARK(BM_EditStepHatched)->Apply(Stepped);

void BM_ZoomStepLines(benchmark::State& state) { ZoomSteps(state, Fill, "lines-zoomsteps"); }
BENCHMARK(BM_ZoomStepLines)->Apply(Stepped);

void BM_ScrollStepLines(benchmark::State& state) { ScrollSteps(state, Fill, "lines-scrollsteps"); }
BENCHMARK(BM_ScrollStepLines)->Apply(Stepped);

void BM_EditStepLines(benchmark::State& state) { EditSteps(state, Fill); }
BENCHMARK(BM_EditStepLines)->Apply(Stepped);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
