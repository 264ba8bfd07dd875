// The pattern view's curve tools: 曲线 (command 32783), a smooth curve through key points, and the
// curves over a straight line, 绘制吸附式曲线 (32785) and 绘制自由式曲线 (32786), at the end of the file.
//
// While the curve is drawn its last node, the floating node, follows the cursor, so the curve on
// the screen shows where the next key point would take it. The pick stack holds, bottom first:
// the curve and the rubber segment from the first key point (steps 1, 4, 5), the curve and the
// marker of the last fixed key point (steps 2, 6, 7), the rubber segment from the base point of a
// typed first key point (step 3). The curve has a floating node exactly when its last node is not
// the marker's point. The index array keeps the last fixed key point (entries 0 and 1) and the
// cursor of the last preview (entries 2 and 3) as floats.
//
// The relative snap gives a key point as coordinates typed from a clicked base point: steps 3 to
// 7. It stays on through steps 3 and 5, so a curve begun in relative mode takes its first three
// key points that way; step 7 switches it off.
//
// Every object on the pick stack is on the screen, drawn once in XOR; a change erases it, changes
// it and draws it again.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr unsigned kCurveCommand = 32783;

// Entries i and i + 1 of the index array receive (x, y) as floats.
void CurveToolKeepPoint(CDesignDoc* doc, int i, float x, float y)
{
    int* entries = doc->GetIndexArray();
    if (!entries)
        return;
    toolhelpers::StoreFloat(entries, i, x);
    toolhelpers::StoreFloat(entries, i + 1, y);
}

// The curve's last node.
FloatPoint CurveToolLastNode(const CDrawCurve& curve)
{
    const int n = curve.m_points.GetSize();
    return n > 0 ? curve.m_points[n - 1] : FloatPoint{};
}

// Whether the curve carries a floating node: its last node is not the marker's point.
bool CurveToolFloats(const CDrawCurve& curve, const CDrawObj& marker)
{
    const FloatPoint last = CurveToolLastNode(curve);
    return curve.m_points.GetSize() > 0 && (last.x != marker.GetPointX(0) || last.y != marker.GetPointY(0));
}

// The floating node moved to (x, y), its tangents computed anew; or, without one, a floating node
// appended there (none within 0.5 of the last node). A floating node brought onto the marker's
// point is taken away instead: left there it would pass for the last key point, and the next
// move would append a new floating node after it.
void CurveToolFloatTo(CDrawCurve& curve, const CDrawObj& marker, float x, float y)
{
    if (!CurveToolFloats(curve, marker)) {
        curve.AppendNode(x, y, 1.0f, true);
        return;
    }
    const int last = curve.m_points.GetSize() - 1;
    const bool onMarker = x == marker.GetPointX(0) && y == marker.GetPointY(0);
    if (!onMarker)
        curve.SetPoint(last, x, y);
    if (onMarker || !CurveToolFloats(curve, marker))
        curve.RemoveNodes(last, 1);
    curve.m_bTangentsFixed = 0;
    curve.RecomputeSpline();
}

} // namespace

void CDesignView::ToolCurve(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kCurveCommand);
    auto setStep = [&](int next) {
        doc->SetStep(next, kCurveCommand);
        PostToMainWindow(WM_SHOWPROMPT, kCurveCommand, next);
    };

    if (kind == TOOL_RCLICK) {
        // With precise drawing on, the right button belongs to the tool's pop-up menu.
        if (PreciseDrawing)
            return;
        if (step == 2 || step == 6) {
            CDrawObj* marker = doc->PopPicked(kCurveCommand);
            CDrawObj* picked = doc->PopPicked(kCurveCommand);
            auto* curve = dynamic_cast<CDrawCurve*>(picked);
            if (curve && marker) {
                CXorDrawing xorDrawing(*this);
                xorDrawing.Draw(curve);
                // The finished curve: every node but the floating one.
                const int keep = curve->m_points.GetSize() - (CurveToolFloats(*curve, *marker) ? 1 : 0);
                auto* finished = new CDrawCurve();
                for (int i = 0; i < keep; ++i)
                    finished->AppendNode(curve->m_points[i].x, curve->m_points[i].y, 1.0f, true);
                finished->m_bTangentsFixed = 0;
                finished->RecomputeSpline();
                if ((finished->m_dwState & DOS_VALID) && doc->AddObject(finished))
                    xorDrawing.Draw(finished);
                else
                    delete finished;
            }
            delete picked;
            delete marker;
        }
        if (step != 0)
            RestartTool();
        else
            EndTool();
        return;
    }
    if (!(kind & TOOL_LCLICK) || !std::isfinite(x) || !std::isfinite(y))
        return;

    // A new curve of one node at (x, y), with the rubber segment from it.
    auto beginCurve = [&] {
        doc->AllocIndexArray(4);
        CurveToolKeepPoint(doc, 0, x, y);
        CurveToolKeepPoint(doc, 2, x, y);
        auto* curve = new CDrawCurve();
        curve->AppendNode(x, y, 1.0f, true);
        auto* segment = new CDrawLine(x, y, x, y);
        doc->PushPicked(curve, kCurveCommand);
        doc->PushPicked(segment, kCurveCommand);
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(curve);
        xorDrawing.Draw(segment);
    };
    // The second key point ends the rubber segment; one on the first is ignored.
    auto secondKeyPoint = [&](int next) {
        CDrawObj* segment = doc->PopPicked(kCurveCommand);
        auto* curve = dynamic_cast<CDrawCurve*>(doc->TopPicked(kCurveCommand));
        if (!segment || !curve) {
            delete segment;
            return;
        }
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(segment);
        segment->SetPoint(1, x, y);
        if (!(segment->m_dwState & DOS_VALID)) {
            xorDrawing.Draw(segment);
            doc->PushPicked(segment, kCurveCommand);
            return;
        }
        delete segment;
        xorDrawing.Draw(curve);
        curve->AppendNode(x, y, 1.0f, true);
        xorDrawing.Draw(curve);
        const FloatPoint last = CurveToolLastNode(*curve);
        doc->PushPicked(new CDrawPoint(last.x, last.y), kCurveCommand);
        CurveToolKeepPoint(doc, 0, last.x, last.y);
        setStep(next);
    };
    // The floating node becomes a key point at (x, y). Without a floating node (no move since the
    // last key point) the point is appended, so that no key point is lost; on the last key point
    // nothing changes.
    auto fixKeyPoint = [&] {
        CDrawObj* marker = doc->PopPicked(kCurveCommand);
        auto* curve = dynamic_cast<CDrawCurve*>(doc->TopPicked(kCurveCommand));
        if (!marker || !curve) {
            delete marker;
            return;
        }
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(curve);
            CurveToolFloatTo(*curve, *marker, x, y);
            xorDrawing.Draw(curve);
        }
        // The marker takes the node as the curve keeps it, so that the two compare equal.
        const FloatPoint last = CurveToolLastNode(*curve);
        if (auto* point = dynamic_cast<CDrawPoint*>(marker))
            point->SetXY(last.x, last.y);
        CurveToolKeepPoint(doc, 0, last.x, last.y);
        doc->PushPicked(marker, kCurveCommand);
    };

    if (!(SnapModes & SNAP_RELATIVE)) {
        switch (step) {
        case 0:
            beginCurve();
            setStep(1);
            return;
        case 1:
            secondKeyPoint(2);
            return;
        case 2:
            fixKeyPoint();
            setStep(2);
            return;
        default:
            return;
        }
    }
    switch (step) {
    case 0: {
        // The base point of the first key point.
        auto* segment = new CDrawLine(x, y, x, y);
        doc->PushPicked(segment, kCurveCommand);
        CXorDrawing(*this).Draw(segment);
        setStep(3);
        return;
    }
    case 3: {
        CDrawObj* segment = doc->PopPicked(kCurveCommand);
        if (segment) {
            CXorDrawing(*this).Draw(segment);
            delete segment;
        }
        beginCurve();
        setStep(4);
        return;
    }
    case 4:
        setStep(5);
        return;
    case 5:
        secondKeyPoint(6);
        return;
    case 6:
        setStep(7);
        return;
    case 7:
        fixKeyPoint();
        setStep(2);
        SnapModes &= ~SNAP_RELATIVE;
        return;
    default:
        return;
    }
}

void CDesignView::PreviewCurve(unsigned, float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kCurveCommand);
    const bool relative = (SnapModes & SNAP_RELATIVE) != 0;

    if ((!relative && step == 1) || (relative && (step == 3 || step == 4 || step == 5))) {
        CDrawObj* segment = doc->TopPicked(kCurveCommand);
        if (!dynamic_cast<CDrawLine*>(segment))
            return;
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(segment);
        segment->SetPoint(1, x, y);
        xorDrawing.Draw(segment);
        return;
    }
    if ((!relative && step == 2) || (relative && (step == 6 || step == 7))) {
        CDrawObj* marker = doc->PopPicked(kCurveCommand);
        auto* curve = dynamic_cast<CDrawCurve*>(doc->TopPicked(kCurveCommand));
        if (!marker || !curve) {
            delete marker;
            return;
        }
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(curve);
        // At step 7 as at step 6: a floating node appended when there is none, so that the typed
        // point never replaces the last fixed key point.
        CurveToolFloatTo(*curve, *marker, x, y);
        if (step != 7) {
            CurveLengthText.clear();
            if (step == 2 && ShowLengths) {
                char text[64];
                std::snprintf(text, sizeof text, "%.2f", static_cast<double>(curve->GetLength(nullptr, true)));
                CurveLengthText = text;
                FloatPoint p{x, y};
                CPoint client;
                ModelToClient(&p, 1, &client);
                ShowLengthLabel(1, client.x, client.y, CurveLengthText);
            }
            CurveToolKeepPoint(doc, 0, marker->GetPointX(0), marker->GetPointY(0));
            CurveToolKeepPoint(doc, 2, x, y);
        }
        xorDrawing.Draw(curve);
        doc->PushPicked(marker, kCurveCommand);
    }
}

// ---- 绘制吸附式曲线 (32785) and 绘制自由式曲线 (32786): a curve over a straight line ----
//
// The picked line is the first entry of the selection list, kept there without a mark; the pick
// stack holds, bottom first, the curve being made and the marker of the stop point. The curve is
// on the screen, drawn once in XOR, while it has a shape.

namespace curveoverline {
namespace {

constexpr unsigned kAttached = 32785;
constexpr unsigned kFree = 32786;

} // namespace
} // namespace curveoverline

void CDesignView::ToolCurveAttached(unsigned kind, float x, float y)
{
    CurveOverLineStep(curveoverline::kAttached, 0, kind, x, y);
}

void CDesignView::PreviewCurveAttached(unsigned, float x, float y)
{
    CurveOverLinePreview(curveoverline::kAttached, 0, x, y);
}

void CDesignView::ToolCurveFree(unsigned kind, float x, float y)
{
    CurveOverLineStep(curveoverline::kFree, 1, kind, x, y);
}

void CDesignView::PreviewCurveFree(unsigned, float x, float y)
{
    CurveOverLinePreview(curveoverline::kFree, 1, x, y);
}

void CDesignView::CurveOverLineStep(unsigned command, int mode, unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(command);
    if (kind == TOOL_RCLICK) {
        if (step == 0)
            EndTool();
        else
            RestartTool();
        return;
    }
    if (!(kind & TOOL_LCLICK) || !std::isfinite(x) || !std::isfinite(y))
        return;
    if (step == 0) {
        // Straight lines, those of pattern pieces too.
        CDrawObj* hit = doc->HitTest(x, y, 0x80000004u, 0, 5.0f / Scale);
        auto* line = dynamic_cast<CDrawLine*>(hit);
        if (!line)
            return;
        doc->AddToSelection(&hit, 1, false, false);
        auto* curve = new CDrawCurve();
        auto* marker = new CDrawPoint(x, y);
        line->BuildCurveWith(marker, curve, mode);
        CXorDrawing(*this).Draw(curve);
        doc->PushPicked(curve, command);
        doc->PushPicked(marker, command);
        SetToolStep(command, 1);
        SetToolCursor(2, 0);
        return;
    }
    if (step != 1)
        return;
    std::unique_ptr<CDrawObj> marker(doc->PopPicked(command));
    std::unique_ptr<CDrawObj> curveObj(doc->PopPicked(command));
    auto* curve = dynamic_cast<CDrawCurve*>(curveObj.get());
    auto* line = doc->GetSelectionCount() > 0 ? dynamic_cast<CDrawLine*>(doc->GetSelectedAt(0)) : nullptr;
    if (curve && marker && line) {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(curve);
        marker->SetPoint(0, x, y);
        if (line->BuildCurveWith(marker.get(), curve, mode) && (curve->m_dwState & DOS_VALID)) {
            xorDrawing.Draw(curve);
            if (doc->AddObject(curve))
                curveObj.release();
        }
    }
    RestartTool();
}

void CDesignView::CurveOverLinePreview(unsigned command, int mode, float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CDesignDoc* doc = GetDocument();
    if (doc->GetStep(command) != 1)
        return;
    CDrawObj* marker = doc->PopPicked(command);
    auto* curve = dynamic_cast<CDrawCurve*>(doc->TopPicked(command));
    auto* line = doc->GetSelectionCount() > 0 ? dynamic_cast<CDrawLine*>(doc->GetSelectedAt(0)) : nullptr;
    if (curve && marker && line) {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(curve);
        marker->SetPoint(0, x, y);
        // A stop point the line cannot take leaves the curve as it was.
        line->BuildCurveWith(marker, curve, mode);
        xorDrawing.Draw(curve);
    }
    if (marker)
        doc->PushPicked(marker, command);
}
