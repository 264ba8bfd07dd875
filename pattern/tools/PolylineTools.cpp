// The pattern view's chain tools: the fixed-length line (command 32800 定长线, straight segments
// held to the eight 45° directions, a typed number giving the length) and the polyline (command
// 32801 多义线, straight and curved elements joined end to end; closed on its start, it becomes a
// pattern piece).
//
// Fixed-length line: the pick stack holds the rubber segment from the start of the current
// segment to the snapped end; it is on the screen, drawn once in XOR.
//
// Polyline: the pick stack holds, bottom first, the chain (a chain that only refers to the
// elements, which the document owns), the curve being built (empty at step 1) and the rubber line
// from the chain's end S. At step 1 the rubber line is on the screen and the curve is empty; at
// step 2 the curve is on the screen and the rubber line is not. The index array keeps the last
// point clicked for the curve as two floats: the curve carries a floating node, the one that
// follows the cursor, exactly when its last node is not that point.
#include "base/BaseHelpers.h"
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawPiece.h"
#include "tools/ToolHelpers.h"

#include <QWidget>

#include <cmath>
#include <memory>
#include <vector>

namespace polylinetools {
namespace {

constexpr unsigned kFixedLengthLine = 32800;
constexpr unsigned kPolyline = 32801;

// The kinds' bits: a point is given.
constexpr unsigned kGivesPoint = 0x1;


// The end of a fixed-length segment from s towards q, held to the nearest of the eight 45°
// directions: horizontal and diagonal ends keep q's x, vertical ends keep q's y. False at the
// exact boundary angles that no range takes (the end stays as it was).
bool SnapToEightDirections(FloatPoint s, FloatPoint q, FloatPoint* end)
{
    const float theta = std::atan2(q.y - s.y, q.x - s.x);
    const float a = std::fabs(theta);
    if (a <= kPi / 8 || (a > 7 * kPi / 8 && a <= kPi)) {
        *end = {q.x, s.y};
        return true;
    }
    if (a >= 3 * kPi / 8 && a <= 5 * kPi / 8) {
        *end = {s.x, q.y};
        return true;
    }
    if ((theta > kPi / 8 && theta < 3 * kPi / 8) || (theta > -7 * kPi / 8 && theta < -5 * kPi / 8)) {
        *end = {q.x, s.y + (q.x - s.x)};
        return true;
    }
    if ((theta > -3 * kPi / 8 && theta < -kPi / 8) || (theta > 5 * kPi / 8 && theta < 7 * kPi / 8)) {
        *end = {q.x, s.y - (q.x - s.x)};
        return true;
    }
    return false;
}

// The index array's two floats: the last point clicked for the polyline's curve.
void KeepClickedPoint(CDesignDoc* doc, FloatPoint p)
{
    if (doc->GetIndexCount() < 2)
        doc->AllocIndexArray(2);
    if (int* entries = doc->GetIndexArray()) {
        toolhelpers::StoreFloat(entries, 0, p.x);
        toolhelpers::StoreFloat(entries, 1, p.y);
    }
}
FloatPoint ClickedPoint(CDesignDoc* doc)
{
    FloatPoint p{NAN, NAN};
    if (const int* entries = doc->GetIndexArray(); entries && doc->GetIndexCount() >= 2) {
        p.x = toolhelpers::LoadFloat(entries, 0);
        p.y = toolhelpers::LoadFloat(entries, 1);
    }
    return p;
}

FloatPoint LastNode(const CDrawCurve& curve)
{
    const int n = curve.m_points.GetSize();
    return n > 0 ? curve.m_points[n - 1] : FloatPoint{};
}

// Whether the curve's last node follows the cursor: it is not the point last clicked.
bool HasFloatingNode(const CDrawCurve& curve, FloatPoint clicked)
{
    const FloatPoint last = LastNode(curve);
    return curve.m_points.GetSize() > 0 && (last.x != clicked.x || last.y != clicked.y);
}

// The last node brought to (x, y) with the tangents computed anew.
void MoveLastNode(CDrawCurve& curve, float x, float y)
{
    curve.SetPoint(curve.m_points.GetSize() - 1, x, y);
    curve.m_bTangentsFixed = 0;
    curve.RecomputeSpline();
}

// The distance from (x, y) to the nearest crossing of the piece's outline with the line; 0 when
// they do not cross.
float NearestCrossing(const CDrawPiece& piece, const CDrawLine& probe, float x, float y)
{
    CPointList crossings;
    piece.GetIntersections(&probe, &crossings, 0);
    float nearest = 0.0f;
    for (int i = 0; i < crossings.GetSize(); ++i) {
        const float d = std::hypot(crossings[i].x - x, crossings[i].y - y);
        if (i == 0 || d < nearest)
            nearest = d;
    }
    return nearest;
}

} // namespace
} // namespace polylinetools

// ---- 定长线 (32800) ----

void CDesignView::ToolFixedLengthLine(unsigned kind, float x, float y)
{
    using namespace polylinetools;
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kFixedLengthLine);
    if (kind == TOOL_RCLICK) {
        if (step == 0) {
            EndTool();
            return;
        }
        // The chain ends: its rubber segment goes from the screen with the pick stack.
        if (CDrawObj* band = doc->PopPicked(kFixedLengthLine)) {
            CXorDrawing(*this).Draw(band);
            delete band;
        }
        RestartTool();
        return;
    }
    if (!(kind & kGivesPoint) || !std::isfinite(x) || !std::isfinite(y))
        return;
    if (step == 0) {
        auto* band = new CDrawLine(x, y, x, y);
        doc->PushPicked(band, kFixedLengthLine);
        CXorDrawing(*this).Draw(band);
        SetToolStep(kFixedLengthLine, 1);
        return;
    }
    auto* band = dynamic_cast<CDrawLine*>(doc->PopPicked(kFixedLengthLine));
    if (!band)
        return;
    FloatPoint end;
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(band);
        if ((kind & TOOL_TYPEDREL) == TOOL_TYPEDREL) {
            // A typed length along the direction the rubber segment shows (negative: the other
            // way); the valid bit follows the new ends.
            if (band->SetLength(x))
                band->SetPoint(1, band->GetPointX(1), band->GetPointY(1));
        } else {
            FloatPoint snapped;
            if (SnapToEightDirections({band->GetPointX(0), band->GetPointY(0)}, {x, y}, &snapped))
                band->SetPoint(1, snapped.x, snapped.y);
        }
        // A segment whose ends coincide is dropped (and stays off the screen); the chain goes on
        // from the point it had reached, so that it never opens.
        if (band->m_dwState & DOS_VALID)
            xorDrawing.Draw(band);
        end = toolhelpers::KeepChainSegment(*doc, band);
        auto* next = new CDrawLine(end.x, end.y, end.x, end.y);
        doc->PushPicked(next, kFixedLengthLine);
        xorDrawing.Draw(next);
    }
    SetToolStep(kFixedLengthLine, 1);
}

void CDesignView::PreviewFixedLengthLine(unsigned, float x, float y)
{
    using namespace polylinetools;
    CDesignDoc* doc = GetDocument();
    if (doc->GetStep(kFixedLengthLine) != 1 || !std::isfinite(x) || !std::isfinite(y))
        return;
    auto* band = dynamic_cast<CDrawLine*>(doc->TopPicked(kFixedLengthLine));
    if (!band)
        return;
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(band);
        FloatPoint snapped;
        if (SnapToEightDirections({band->GetPointX(0), band->GetPointY(0)}, {x, y}, &snapped))
            band->SetPoint(1, snapped.x, snapped.y);
        xorDrawing.Draw(band);
    }
    PostShownValue(band->GetLength(nullptr, false));
}

// ---- 多义线 (32801) ----

bool CDesignView::PolylineClosesAt(const CDrawComposite* chain, float x, float y) const
{
    if (!chain || chain->GetChildCount() == 0 || !chain->GetChild(0))
        return false;
    const CDrawObj* first = chain->GetChild(0);
    return std::hypot(x - first->GetPointX(0), y - first->GetPointY(0)) < 5.0f / Scale;
}

bool CDesignView::JoinPolylineElement(CDrawComposite* chain, CDrawObj* element)
{
    CDesignDoc* doc = GetDocument();
    if (!(element->m_dwState & DOS_VALID) || !doc->AddObject(element)) {
        delete element;
        return false;
    }
    // The document owns the element; the chain only refers to it. One that does not meet the
    // chain's end is refused with the chain's message and stays in the document.
    if (auto* poly = dynamic_cast<CDrawPoly*>(chain))
        poly->AddJoiningChild(element);
    return true;
}

void CDesignView::ClosePolyline(CDrawComposite* chain, CDrawObj* element, CDrawObj* other)
{
    JoinPolylineElement(chain, element);
    EndTool();
    MakePieceFromPolyline(chain);
    delete chain;
    delete other;
}

void CDesignView::ToolPolyline(unsigned kind, float x, float y)
{
    using namespace polylinetools;
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kPolyline);

    if (kind == TOOL_RCLICK) {
        if (step == 0) {
            EndTool();
            return;
        }
        CDrawObj* rubberObj = doc->PopPicked(kPolyline);
        CDrawObj* curveObj = doc->PopPicked(kPolyline);
        auto* rubber = dynamic_cast<CDrawLine*>(rubberObj);
        auto* curve = dynamic_cast<CDrawCurve*>(curveObj);
        auto* chain = dynamic_cast<CDrawComposite*>(doc->TopPicked(kPolyline));
        if (!rubber || !curve || !chain) {
            delete rubberObj;
            delete curveObj;
            EndTool();
            return;
        }
        const int n = curve->m_points.GetSize();
        if (n == 0) {
            // No element begun: the chain ends, the elements made so far stay in the document.
            CXorDrawing(*this).Draw(rubber);
            delete rubber;
            delete curve;
            delete doc->PopPicked(kPolyline);
            PolylineActive = 0;
            EndTool();
            return;
        }
        // The element: the curve's clicked nodes (its floating node left out), a curve through
        // them when there are more than two, else the straight line from S to the one clicked.
        const int kept = n - (HasFloatingNode(*curve, ClickedPoint(doc)) ? 1 : 0);
        FloatPoint next = curve->m_points[0];
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(curve);
            CDrawObj* element = nullptr;
            if (kept > 2) {
                auto* finished = new CDrawCurve();
                for (int i = 0; i < kept; ++i)
                    finished->AppendNode(curve->m_points[i].x, curve->m_points[i].y, 1.0f, true);
                finished->m_bTangentsFixed = 0;
                finished->RecomputeSpline();
                element = finished;
            } else if (kept == 2) {
                element = new CDrawLine(curve->m_points[0].x, curve->m_points[0].y, curve->m_points[1].x,
                                        curve->m_points[1].y);
            }
            const FloatPoint end = kept > 0 ? curve->m_points[kept - 1] : next;
            if (element && PolylineActive) {
                if (JoinPolylineElement(chain, element)) {
                    xorDrawing.Draw(element);
                    next = end;
                }
            } else
                delete element;
            delete curve;
            delete rubber;
            auto* band = new CDrawLine(next.x, next.y, next.x, next.y);
            doc->PushPicked(new CDrawCurve(), kPolyline);
            doc->PushPicked(band, kPolyline);
            xorDrawing.Draw(band);
        }
        SetToolStep(kPolyline, 1);
        return;
    }

    if (!(kind & kGivesPoint) || !std::isfinite(x) || !std::isfinite(y))
        return;
    if (step == 0) {
        auto* chain = new CDrawPoly();
        chain->SetOwnsChildren(false);
        auto* band = new CDrawLine(x, y, x, y);
        doc->PushPicked(chain, kPolyline);
        doc->PushPicked(new CDrawCurve(), kPolyline);
        doc->PushPicked(band, kPolyline);
        CXorDrawing(*this).Draw(band);
        PolylineActive = 1;
        SetToolStep(kPolyline, 1);
        return;
    }
    if (step != 1 && step != 2)
        return;

    CDrawObj* rubberObj = doc->PopPicked(kPolyline);
    CDrawObj* curveObj = doc->PopPicked(kPolyline);
    CDrawObj* chainObj = doc->PopPicked(kPolyline);
    auto* rubber = dynamic_cast<CDrawLine*>(rubberObj);
    auto* curve = dynamic_cast<CDrawCurve*>(curveObj);
    auto* chain = dynamic_cast<CDrawComposite*>(chainObj);
    if (!rubber || !curve || !chain) {
        delete rubberObj;
        delete curveObj;
        delete chainObj;
        EndTool();
        return;
    }

    if (step == 1) {
        if (PolylineClosesAt(chain, x, y)) {
            // The last element is the straight line from S to the chain's start.
            const CDrawObj* first = chain->GetChild(0);
            {
                CXorDrawing xorDrawing(*this);
                xorDrawing.Draw(rubber);
                rubber->SetPoint(1, first->GetPointX(0), first->GetPointY(0));
                xorDrawing.Draw(rubber);
            }
            ClosePolyline(chain, rubber, curve);
            return;
        }
        doc->PushPicked(chain, kPolyline);
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(rubber);
            curve->AppendNode(rubber->GetPointX(0), rubber->GetPointY(0), 1.0f, true);
            curve->AppendNode(x, y, 1.0f, true);
            rubber->SetPoint(1, x, y);
            KeepClickedPoint(doc, LastNode(*curve));
            xorDrawing.Draw(curve);
        }
        doc->PushPicked(curve, kPolyline);
        doc->PushPicked(rubber, kPolyline);
        SetToolStep(kPolyline, 2);
        return;
    }

    // Step 2.
    if (PolylineClosesAt(chain, x, y)) {
        // The curve ends on the chain's start: its floating node moves there, or without one the
        // start is appended, so that no clicked node is lost.
        const CDrawObj* first = chain->GetChild(0);
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(curve);
            if (HasFloatingNode(*curve, ClickedPoint(doc)))
                MoveLastNode(*curve, first->GetPointX(0), first->GetPointY(0));
            else
                curve->AppendNode(first->GetPointX(0), first->GetPointY(0), 1.0f, true);
            xorDrawing.Draw(curve);
        }
        ClosePolyline(chain, curve, rubber);
        return;
    }
    doc->PushPicked(chain, kPolyline);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(curve);
        // The floating node becomes the clicked node. Without one (no move since the last click)
        // the point is appended, unless it is the last clicked node again: then nothing changes.
        if (HasFloatingNode(*curve, ClickedPoint(doc)))
            MoveLastNode(*curve, x, y);
        else
            curve->AppendNode(x, y, 1.0f, true);
        const FloatPoint last = LastNode(*curve);
        KeepClickedPoint(doc, last);
        rubber->SetPoint(0, last.x, last.y);
        rubber->SetPoint(1, last.x, last.y);
        xorDrawing.Draw(curve);
    }
    doc->PushPicked(curve, kPolyline);
    doc->PushPicked(rubber, kPolyline);
    SetToolStep(kPolyline, 2);
}

void CDesignView::PreviewPolyline(unsigned, float x, float y)
{
    using namespace polylinetools;
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kPolyline);
    if (step == 1) {
        auto* rubber = dynamic_cast<CDrawLine*>(doc->TopPicked(kPolyline));
        if (!rubber)
            return;
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(rubber);
        rubber->SetPoint(1, x, y);
        xorDrawing.Draw(rubber);
        return;
    }
    if (step != 2)
        return;
    CDrawObj* rubber = doc->PopPicked(kPolyline);
    auto* curve = dynamic_cast<CDrawCurve*>(doc->TopPicked(kPolyline));
    if (rubber) {
        if (curve && curve->m_points.GetSize() > 0) {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(curve);
            if (HasFloatingNode(*curve, ClickedPoint(doc)))
                MoveLastNode(*curve, x, y);
            else
                curve->AppendNode(x, y, 1.0f, true);
            xorDrawing.Draw(curve);
        }
        doc->PushPicked(rubber, kPolyline);
    }
}

// ---- The pattern piece of a closed polyline ----

void CDesignView::MakePieceFromPolyline(CDrawComposite* chain)
{
    using namespace polylinetools;
    if (!chain)
        return;
    CDesignDoc* doc = GetDocument();
    // The elements themselves, in chain order; the block only refers to them.
    std::vector<CDrawObj*> elements;
    CDrawBlock block;
    block.m_bOwnsChildren = 0;
    for (CDrawObj* e : chain->GetChildren())
        if (e) {
            elements.push_back(e);
            block.AddChild(e);
        }
    auto piece = std::make_unique<CDrawPiece>();
    if (!piece->BuildFromEntities(&block))
        return;
    piece->Select(false);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(piece.get());
        // The grain line: vertical through the reference point, a third of the way to the
        // nearer outline edge above or below it; none without edges on both sides.
        const CDrawPoint* r = piece->GetReferencePointEntity();
        const float rx = r->GetPointX(0), ry = r->GetPointY(0);
        const float length = piece->m_pOutline ? piece->m_pOutline->GetLength(nullptr, false) : 0.0f;
        const float down = NearestCrossing(*piece, CDrawLine(rx, ry, rx, ry - length), rx, ry);
        const float up = NearestCrossing(*piece, CDrawLine(rx, ry, rx, ry + length), rx, ry);
        if (down != 0.0f && up != 0.0f) {
            const float h = std::min(down, up) * 0.3333333f;
            piece->SetGrainLine(new CDrawGrainLine(rx, ry - h, rx, ry + h));
        }
        xorDrawing.Draw(piece.get());
    }
    // The cut-piece bar names the piece and makes its cut piece; it may leave it nameless (the
    // user cancelled) or decline to replace a cut piece of the same name, size and material.
    if (CMainFrame* frame = GetMainFrame()) {
        frame->SendMessage(WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(piece.get()),
                           reinterpret_cast<intptr_t>(static_cast<QWidget*>(this)));
        if (frame->m_wndPieceBar)
            frame->m_wndPieceBar->show();
    }
    bool add = !piece->m_strName.empty();
    if (add && !piece->m_bReplaceAccepted) {
        for (int i = 0; i < doc->GetObjectCount() && add; ++i) {
            const auto* other = dynamic_cast<const CDrawPiece*>(doc->GetObjectAt(i));
            if (other && other->m_dwType == DOT_PIECE && other->m_strName == piece->m_strName &&
                other->m_strSize == piece->m_strSize && other->m_strMaterial == piece->m_strMaterial)
                add = false;
        }
    }
    // The elements leave the document only for a piece that joins it: a piece that is not
    // added leaves them as they were.
    if (add) {
        CDrawPiece* added = piece.release();
        if (doc->AddObject(added))
            doc->RemoveObjects(elements.data(), static_cast<int>(elements.size()));
        else
            delete added;
    }
    OnEditDeselectAll();
}
