// The pattern view's curve template tools: 调用曲线板 (32798) fits a template of the curve library
// between two picked points and lets the fit slide along the template by the view's timer until
// the user keeps it; 曲线板登录 (32799) puts curves of the pattern into the internal curve library
// or into a curve preview file.
//
// The pick stack of 32798 holds, from the bottom, the template T, the two points P1 and P2, the
// circle A about the template point placed on P1 (radius |P1P2|) and the fitted copy K, drawn in
// XOR. The index array keeps three floats: the template's length, the position of the point placed
// on P1 (an arc length from T's first point) and the direction of the slide (0 forward, 1 back).
#include "view/DesignView.h"

#include "AtomicFile.h"
#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "curves/CurveLibrary.h"
#include "curves/DrawCurve.h"
#include "dialogs/CurveTemplateDlg.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"
#include "tools/ToolHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace curvetemplatetools {

constexpr unsigned kCall = CDesignView::kCurveTemplateCallCommand;
constexpr float kSlideStep = 2.0f;
constexpr float kFullTurn = 6.28318530717959f;

// Places the fit: K offset so that centre lies on P1, then turned about P1 so that the direction
// centre → q becomes P1 → P2.
void PlaceFit(CDrawCurve* k, FloatPoint centre, FloatPoint q, const CDrawPoint* p1, const CDrawPoint* p2)
{
    const float x1 = p1->GetPointX(0), y1 = p1->GetPointY(0);
    const float x2 = p2->GetPointX(0), y2 = p2->GetPointY(0);
    k->Offset(x1 - centre.x, y1 - centre.y);
    k->Rotate(x1, y1, std::atan2(y2 - y1, x2 - x1) - std::atan2(q.y - centre.y, q.x - centre.x));
}

// Whether an entity may be written as a record of a preview file (a curve of the curve class
// itself: the records carry no type word).
const CDrawCurve* PreviewableCurve(const CDrawObj* obj)
{
    const auto* curve = dynamic_cast<const CDrawCurve*>(obj);
    return curve && TypeWordNamesClass(curve->m_dwType, DOT_CURVE) ? curve : nullptr;
}

} // namespace curvetemplatetools

using namespace curvetemplatetools;
using toolhelpers::LoadFloat;
using toolhelpers::StoreFloat;

// ---- 调用曲线板 ----

void CDesignView::BeginCurveTemplateCall()
{
    CCurveTemplateDlg dlg(this);
    if (dlg.DoModal() != IDOK) {
        EndTool();
        return;
    }
    if (!dlg.ChosenCurve)
        return; // the first call ends the tool
    std::unique_ptr<CDrawCurve> t = std::move(dlg.ChosenCurve);
    // A free curve of the drawing, whatever it was when it was stored.
    t->m_dwType &= ~static_cast<uint32_t>(DOT_PIECE);
    t->m_dwState &= ~static_cast<uint32_t>(DOS_SELECTED | DOS_PICKED | DOS_HIDDEN);
    t->m_nIndex = -1;
    GetDocument()->PushPicked(t.release(), kCall);
}

void CDesignView::ToolCurveTemplateCall(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kCall);
    if (doc->GetPickedCount() == 0 || !dynamic_cast<CDrawCurve*>(doc->GetPickedAt(0))) {
        EndTool();
        return;
    }
    if (!(kind & 1u)) {
        KillTimer(kCurveTemplateTimer);
        if (step != 3) {
            EndTool();
            return;
        }
        // Keep the part of the fit between the two points.
        std::unique_ptr<CDrawObj> k(doc->PopPicked(kCall));
        std::unique_ptr<CDrawObj> a(doc->PopPicked(kCall));
        std::unique_ptr<CDrawObj> p2(doc->PopPicked(kCall));
        std::unique_ptr<CDrawObj> p1(doc->PopPicked(kCall));
        auto* fit = dynamic_cast<CDrawCurve*>(k.get());
        if (fit && p1 && p2) {
            CXorDrawing(*this).Draw(fit);
            const FloatPoint from{p1->GetPointX(0), p1->GetPointY(0)};
            const FloatPoint to{p2->GetPointX(0), p2->GetPointY(0)};
            CPointList cuts;
            cuts.AddPointIfApart(from.x, from.y, 1.0f);
            cuts.AddPointIfApart(to.x, to.y, 1.0f);
            CDrawComposite pieces;
            pieces.SetOwnsChildren(false);
            fit->SplitAtPoints(&cuts, &pieces);
            CDrawObj* kept = nullptr;
            for (int i = 0; i < pieces.GetChildCount() && !kept; ++i) {
                CDrawObj* piece = pieces.GetChild(i);
                const int n = piece ? piece->GetPointCount() : 0;
                if (n < 2)
                    continue;
                if (std::fabs(piece->GetPointX(0) - from.x) < 1.0f && std::fabs(piece->GetPointY(0) - from.y) < 1.0f &&
                    std::fabs(piece->GetPointX(n - 1) - to.x) < 1.0f &&
                    std::fabs(piece->GetPointY(n - 1) - to.y) < 1.0f) {
                    kept = piece;
                    pieces.SetChild(i, nullptr);
                }
            }
            // The rest goes with the composite.
            pieces.SetOwnsChildren(true);
            std::unique_ptr<CDrawObj> added(kept);
            if (added && doc->AddObject(added.get()))
                added.release();
        }
        EndTool();
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    switch (step) {
    case 0:
        doc->PushPicked(new CDrawPoint(x, y), kCall);
        SetToolStep(kCall, 1);
        return;
    case 1: {
        std::unique_ptr<CDrawObj> p1(doc->PopPicked(kCall));
        auto* t = dynamic_cast<CDrawCurve*>(doc->TopPicked(kCall));
        auto* first = dynamic_cast<CDrawPoint*>(p1.get());
        if (!t || !first) {
            EndTool();
            return;
        }
        auto* p2 = new CDrawPoint(x, y);
        doc->PushPicked(p1.release(), kCall);
        doc->PushPicked(p2, kCall);
        SetToolStep(kCall, 2);
        const float d = first->DistanceToXY(x, y);
        const FloatPoint s0{t->GetPointX(0), t->GetPointY(0)};
        auto* a = new CDrawArc(s0.x, s0.y, d, 0.0f, kFullTurn);
        doc->PushPicked(a, kCall);
        doc->AllocIndexArray(3);
        int* entries = doc->GetIndexArray();
        StoreFloat(entries, 0, t->GetLength(nullptr, true));
        StoreFloat(entries, 1, 0.0f);
        StoreFloat(entries, 2, 0.0f);
        CPointList crossings;
        t->GetIntersections(a, &crossings, 0);
        if (crossings.IsEmpty()) {
            ShowMessageBox("曲线无法满足要求！！！", MB_OK | MB_ICONEXCLAMATION);
            EndTool();
            return;
        }
        auto* k = new CDrawCurve(*t);
        PlaceFit(k, s0, crossings[0], first, p2);
        CXorDrawing(*this).Draw(k);
        doc->PushPicked(k, kCall);
        SetTimer(kCurveTemplateTimer, kCurveTemplateTimerPeriod);
        return;
    }
    case 2:
        SetToolStep(kCall, 3); // paused: the ticks leave the fit where it is
        return;
    case 3:
        SetToolStep(kCall, 2);
        return;
    default:
        return;
    }
}

void CDesignView::TickCurveTemplate()
{
    if (CurrentCommand != kCall) {
        KillTimer(kCurveTemplateTimer);
        return;
    }
    CDesignDoc* doc = GetDocument();
    if (doc->GetStep(kCall) != 2 || doc->GetPickedCount() != 5 || doc->GetIndexCount() < 3)
        return;
    std::unique_ptr<CDrawObj> k(doc->PopPicked(kCall));
    std::unique_ptr<CDrawObj> aObj(doc->PopPicked(kCall));
    std::unique_ptr<CDrawObj> p2(doc->PopPicked(kCall));
    std::unique_ptr<CDrawObj> p1(doc->PopPicked(kCall));
    auto* t = dynamic_cast<CDrawCurve*>(doc->TopPicked(kCall));
    auto* a = dynamic_cast<CDrawArc*>(aObj.get());
    auto* first = dynamic_cast<CDrawPoint*>(p1.get());
    auto* second = dynamic_cast<CDrawPoint*>(p2.get());
    if (!t || !a || !first || !second) {
        EndTool();
        return;
    }
    auto k2 = std::make_unique<CDrawCurve>(*t);

    int* entries = doc->GetIndexArray();
    const float length = LoadFloat(entries, 0);
    float p = LoadFloat(entries, 1);
    if (LoadFloat(entries, 2) == 0.0f) {
        p += kSlideStep;
        if (p > length) {
            p = length;
            StoreFloat(entries, 2, 1.0f);
        }
    } else {
        p -= kSlideStep;
        if (p < 0.0f) {
            p = 0.0f;
            StoreFloat(entries, 2, 0.0f);
        }
    }

    CPointList at;
    t->PointsAtDistance(p, &at, nullptr);
    if (!at.IsEmpty()) {
        const FloatPoint s = at[0];
        a->SetCenter(s.x, s.y);
        CPointList crossings;
        t->GetIntersections(a, &crossings, 0);
        bool found = false;
        FloatPoint q{};
        for (int i = 0; i < crossings.GetSize() && !found; ++i)
            if (t->GetLengthToXY(crossings[i].x, crossings[i].y, true) > p) {
                q = crossings[i];
                found = true;
            }
        if (!found) {
            // Nothing of the template lies that far ahead: the end of the template goes on P2 and
            // the slide turns back.
            StoreFloat(entries, 2, 1.0f);
            const int n = t->GetPointCount();
            q = {t->GetPointX(n - 1), t->GetPointY(n - 1)};
            a->SetCenter(q.x, q.y);
            CPointList back;
            t->GetIntersections(a, &back, 0);
            if (!back.IsEmpty())
                a->SetCenter(back[back.GetSize() - 1].x, back[back.GetSize() - 1].y);
        }
        const CDrawPoint centre = a->GetCenter();
        PlaceFit(k2.get(), {centre.GetPointX(0), centre.GetPointY(0)}, q, first, second);
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(k.get()); // off the screen
        xorDrawing.Draw(k2.get());
        k = std::move(k2);
    }
    // Without a point at that position the fit stays where it is, on the screen.
    doc->PushPicked(p1.release(), kCall);
    doc->PushPicked(p2.release(), kCall);
    doc->PushPicked(aObj.release(), kCall);
    doc->PushPicked(k.release(), kCall);
    StoreFloat(doc->GetIndexArray(), 1, p);
}

// ---- 曲线板登录 ----

void CDesignView::ToolCurveTemplateRegister(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    if (kind & 1u) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        auto* curve = dynamic_cast<CDrawCurve*>(doc->HitTest(x, y, 0x80000010u, 0, 5.0f));
        // A curve clicked before in this tool carries its pick mark, which the document's hit
        // test passes over: it is found among the tool's picks, and offered again.
        for (int i = 0; !curve && i < doc->GetSelectionCount(); ++i) {
            auto* kept = dynamic_cast<CDrawCurve*>(doc->GetSelectedAt(i));
            float hx = x, hy = y;
            if (kept && kept->HitTest(&hx, &hy, 5.0f, 0x80000010u))
                curve = kept;
        }
        if (!curve)
            return;
        // The clicked curve joins the selection that the right button writes into a preview file,
        // once.
        bool known = false;
        for (int i = 0; i < doc->GetSelectionCount(); ++i)
            known = known || doc->GetSelectedAt(i) == curve;
        if (!known) {
            CDrawObj* picked = curve;
            doc->AddToSelection(&picked, 1, true, false);
        }
        CCurveSaveDlg dlg(curve, this);
        dlg.DoModal();
        return;
    }
    // The selected curves: those clicked in the tool, in selection order, then those the user
    // selected before it or with 全部选中 while it ran, in the document's order. The preview file
    // holds nothing but curves.
    std::vector<CDrawCurve*> curves;
    std::vector<CDrawObj*> written;
    auto take = [&](CDrawObj* obj) {
        if (PreviewableCurve(obj) && std::find(written.begin(), written.end(), obj) == written.end()) {
            curves.push_back(static_cast<CDrawCurve*>(obj));
            written.push_back(obj);
        }
    };
    for (int i = 0; i < doc->GetSelectionCount(); ++i)
        take(doc->GetSelectedAt(i));
    for (int i = 0; i < doc->GetObjectCount(); ++i)
        if (CDrawObj* obj = doc->GetObjectAt(i); obj && (obj->m_dwState & DOS_SELECTED) && !(obj->m_dwState & DOS_HIDDEN))
            take(obj);
    if (!curves.empty()) {
        CCurveFileDialog dlg(false, "cur", std::string(), OFN_HIDEREADONLY, "曲线预显文件|*.cur||");
        if (dlg.DoModal() && !dlg.PathName.empty()) {
            const std::string path = dlg.PathName;
            // Written without their pick marks.
            for (CDrawObj* obj : written)
                obj->m_dwState &= ~static_cast<uint32_t>(DOS_PICKED);
            std::vector<uint8_t> bytes;
            bool write = true;
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0) {
                std::vector<uint8_t> old;
                std::string error;
                bool missing = false;
                if (!CBlockLibrary::ReadWholeFile(path, old, error, missing)) {
                    ShowMessageBox("无法读取文件：\n" + path + "\n" + error, MB_OK | MB_ICONEXCLAMATION);
                    write = false;
                } else if (!AppendToCurvePreviewFile(old, curves, bytes, error)) {
                    // Not a preview file (or a damaged one): replaced only when the user agrees.
                    write = ShowMessageBox("文件不是完整的曲线预显文件，是否用所选曲线替换它？\n" + path,
                                           MB_YESNO | MB_ICONQUESTION) == IDYES;
                    bytes = WriteCurvePreviewFile(curves);
                }
            } else
                bytes = WriteCurvePreviewFile(curves);
            if (write) {
                try {
                    WriteFileAtomically(path, bytes);
                } catch (const CFileException& e) {
                    ShowMessageBox(std::string("无法写入文件：\n") + path + "\n" + e.what(), MB_OK | MB_ICONEXCLAMATION);
                }
            }
        }
    }
    EndTool();
}
