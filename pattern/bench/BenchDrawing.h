// The large drawing of the pattern view's benchmarks: 20,000 entities (lines, arcs, circles,
// curves, points, blocks and pattern pieces) spread over a pattern table of 4 × 3 m about the
// origin, the same for the same generator.
#pragma once

#include "../tests/ToolHarness.h"

#include "app/DesignDoc.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"
#include "view/DesignViewSnap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace benchdrawing {

constexpr int kEntities = 20000;
constexpr int kPieces = 300;
constexpr int kBlocks = 700;

inline CDrawObj* RandomCurve(float x, float y, std::mt19937& random)
{
    std::uniform_real_distribution<float> step(-40.0f, 40.0f);
    auto* curve = new CDrawCurve;
    for (int i = 0; i < 4; ++i) {
        curve->AppendNode(x, y, 1.0f, false);
        x += step(random);
        y += step(random);
    }
    curve->RecomputeSpline();
    return curve;
}

inline CDrawObj* RandomElement(float x, float y, std::mt19937& random)
{
    std::uniform_real_distribution<float> step(-60.0f, 60.0f);
    std::uniform_real_distribution<float> angle(0.0f, 6.0f);
    switch (random() % 6) {
    case 0:
    case 1:
    case 2:
        return new CDrawLine(x, y, x + step(random), y + step(random));
    case 3: {
        const float a = angle(random);
        return new CDrawArc(x, y, 5.0f + std::fabs(step(random)), a, a + 0.5f + 0.5f * angle(random));
    }
    case 4:
        return RandomCurve(x, y, random);
    default:
        return new CDrawArc(x, y, 3.0f + 0.3f * std::fabs(step(random)), 0.0f, 7.0f);
    }
}

// A piece of 100 elements about (cx, cy): an outline of 40 lines, arcs and curves around an
// ellipse, 60 inner elements.
inline CDrawPiece* MakePiece(float cx, float cy, std::mt19937& random)
{
    const float a = 90.0f, b = 120.0f;
    auto at = [&](double t) {
        const double angle = 2.0 * 3.14159265358979 * t / 40.0;
        return FloatPoint{static_cast<float>(cx + a * std::cos(angle)), static_cast<float>(cy + b * std::sin(angle))};
    };
    auto* piece = new CDrawPiece;
    piece->m_pOutline = new CDrawFill;
    for (int i = 0; i < 40; ++i) {
        const FloatPoint p0 = at(i), p1 = at(i + 1), m = at(i + 0.5);
        CDrawObj* e = nullptr;
        switch (i % 3) {
        case 0:
            e = new CDrawLine(p0.x, p0.y, p1.x, p1.y);
            break;
        case 1:
            e = new CDrawArc(p0.x, p0.y, cx + (m.x - cx) * 1.02f, cy + (m.y - cy) * 1.02f, p1.x, p1.y);
            break;
        default: {
            auto* curve = new CDrawCurve;
            curve->AppendNode(p0.x, p0.y, 1.0f, false);
            curve->AppendNode(m.x, m.y, 1.0f, false);
            curve->AppendNode(p1.x, p1.y, 1.0f, false);
            curve->RecomputeSpline();
            e = curve;
        }
        }
        piece->m_pOutline->CDrawComposite::AddChild(e);
    }
    piece->m_pOutline->m_dwState |= DOS_VALID;
    std::uniform_real_distribution<float> ux(-0.6f * a, 0.6f * a), uy(-0.6f * b, 0.6f * b);
    for (int i = 0; i < 60; ++i)
        piece->AddInnerEntity(RandomElement(cx + ux(random), cy + uy(random), random), PER_INNER);
    piece->SetReferencePoint(cx, cy);
    piece->MarkMembers();
    return piece;
}

// Adds the drawing to doc in one step.
inline void FillLargeDrawing(CDesignDoc& doc, std::mt19937& random)
{
    std::uniform_real_distribution<float> x(-2000.0f, 2000.0f), y(-1500.0f, 1500.0f);
    std::vector<CDrawObj*> objs;
    objs.reserve(kEntities);
    for (int i = 0; i < kPieces; ++i)
        objs.push_back(MakePiece(x(random), y(random), random));
    for (int i = 0; i < kBlocks; ++i) {
        auto* block = new CDrawBlock;
        const float bx = x(random), by = y(random);
        for (int k = 0; k < 6; ++k)
            block->AddChild(RandomElement(bx, by, random));
        objs.push_back(block);
    }
    while (static_cast<int>(objs.size()) < kEntities) {
        if (random() % 10 == 0)
            objs.push_back(new CDrawPoint(x(random), y(random)));
        else
            objs.push_back(RandomElement(x(random), y(random), random));
    }
    std::shuffle(objs.begin(), objs.end(), random);
    doc.AddObjects(objs.data(), static_cast<int>(objs.size()));
}

// The pattern view of the tool benchmarks: a harness (400 × 300 mm about the middle of the table
// shown) on the large drawing, and the cursors of the mouse moves over the shown part.
struct ViewOnLargeDrawing {
    std::unique_ptr<toolharness::CToolHarness> h;
    std::mt19937 random{2024}; // the drawing's generator, drawn on again for the cursors
    std::vector<CPoint> near;  // beside the first defining points of the entities shown
    std::vector<CPoint> far;   // places of the shown part where nothing snaps
};

// Opens the harness on the drawing.
inline void OpenOnLargeDrawing(ViewOnLargeDrawing& d)
{
    d.h = std::make_unique<toolharness::CToolHarness>();
    FillLargeDrawing(d.h->Doc(), d.random);
}

// The end and crossing snaps on, and the drawing on the window before anything moves over it.
inline void SnapToEndsAndCrossings(CDesignView& view)
{
    view.SnapModes = SNAP_ENDPOINT | SNAP_INTERSECTION;
    view.viewport()->grab();
}

// The near cursors (2 mm right of and 1 mm below the first defining point of each entity within
// the shown part, kept away from its border) and 100 far ones (random places of the shown part
// where the view's snaps find nothing).
inline void GatherNearAndFarCursors(ViewOnLargeDrawing& d)
{
    CDesignDoc& doc = d.h->Doc();
    CDesignView& view = d.h->View();
    for (int i = 0; i < doc.GetObjectCount(); ++i) {
        const CDrawObj* obj = doc.GetObjectAt(i);
        if (!obj || obj->GetPointCount() == 0)
            continue;
        const float px = obj->GetPointX(0), py = obj->GetPointY(0);
        if (std::fabs(px) < 170.0f && std::fabs(py) < 120.0f)
            d.near.push_back(d.h->Client(px + 2.0f, py - 1.0f));
    }
    std::uniform_real_distribution<float> sx(-170.0f, 170.0f), sy(-120.0f, 120.0f);
    for (int tries = 0; tries < 20000 && d.far.size() < 100; ++tries) {
        float fx = sx(d.random), fy = sy(d.random);
        const float cx = fx, cy = fy;
        if (view.SnapPoint(&fx, &fy) == 0)
            d.far.push_back(d.h->Client(cx, cy));
    }
}

// Times the view's mouse moves to the cursors in turn (a first move, which builds the snap index,
// outside the timing); the counters: the cursors, and the snap markers shown a move.
inline void TimeMouseMoves(benchmark::State& state, CDesignView& view, const std::vector<CPoint>& cursors)
{
    view.OnMouseMove(0, cursors[0]);
    size_t i = 0;
    int64_t marked = 0;
    for (auto _ : state) {
        view.OnMouseMove(0, cursors[i]);
        marked += view.SnapMarkerShown;
        i = (i + 1) % cursors.size();
    }
    state.counters["cursors"] = static_cast<double>(cursors.size());
    state.counters["marked"] = benchmark::Counter(static_cast<double>(marked), benchmark::Counter::kAvgIterations);
}

} // namespace benchdrawing
