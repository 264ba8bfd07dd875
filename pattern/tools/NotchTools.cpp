// The pattern view's notch tools: 刀口 (32924) makes and edits the notch group of a piece's
// outline element, or places a notch point on a free line, and 修改刀口角度 (32930) turns one
// notch of a group.
//
// A piece is never changed in place: each edit is made on a copy of the piece, which replaces
// it as one undo step when the edit is taken. 修改刀口角度 keeps what it picked as indices (the
// piece's slot, the element's part index, the notch's index) in the index array and holds only
// its own copy on the pick stack, so that another command that ends it, or takes the piece away,
// leaves nothing dangling. Slots close up whenever the pattern data is written, so each step
// finds the piece again by its identity (kept beside the slot, never followed) before it reads
// it; a piece that has left the document ends the tool.
#include "base/BaseHelpers.h"
#include "tools/ToolHelpers.h"
#include "view/DesignView.h"

#include "MessageBox.h"
#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "base/BaseHelpers.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "dialogs/NotchAttrDlg.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace notchtools {
namespace {

constexpr unsigned kNotch = CDesignView::kNotchCommand;
constexpr unsigned kNotchAngle = CDesignView::kNotchAngleCommand;
// The mark style of a notch point.
constexpr int kNotchPointStyle = 3;
// Half the length of a free notch's marker.
constexpr float kMarkerHalf = 5.0f;
// A notch direction this close to the element's own is refused.
constexpr float kAlongElement = 0.1f;

bool IsTypedValue(unsigned kind)
{
    return kind == TOOL_TYPEDREL;
}

bool KeyHeld(unsigned vk)
{
    return (GetKeyState(vk) & 0x8000) != 0;
}

using toolhelpers::AsPiece;

using toolhelpers::PieceBar;

using toolhelpers::CopyOf;

std::unique_ptr<CDrawNotches> CopyOf(const CDrawNotches* group)
{
    return std::make_unique<CDrawNotches>(*group);
}

CDrawNotches* NotchGroupOf(const CDrawPiece& piece, const CDrawObj* element)
{
    return dynamic_cast<CDrawNotches*>(piece.GetRelationPartner(element, PRT_NOTCH));
}

// Whether the chain child is a dart or pleat part of the piece.
bool IsDartOrPleatPart(const CDrawPiece& piece, const CDrawObj* child)
{
    if (!child || !(child->m_dwType & DOT_POLY))
        return false;
    for (int code : {PRT_DART_CAP, PRT_DART_SIDE, PRT_PLEAT_SEGMENT1, PRT_PLEAT_SEGMENT2})
        if (piece.FindRelation(child, code) >= 0)
            return true;
    return false;
}

// The length along the element of a point on it, from the chosen end.
float LengthFromEnd(const CDrawLineBase& line, float x, float y, bool fromEnd)
{
    const float along = line.LengthToXY(x, y, 1);
    return fromEnd ? line.GetLength(nullptr, false) - along : along;
}

// Whether the point entity is a notch point lying on the element (tolerance tol).
bool IsNotchPointOn(const CDrawObj* e, CDrawObj* element, float tol)
{
    const auto* point = dynamic_cast<const CDrawPoint*>(e);
    if (!point || point->m_nDotShape != kNotchPointStyle)
        return false;
    float x = point->GetPointX(0), y = point->GetPointY(0);
    return element->HitTest(&x, &y, tol, 0xFFFFFFFFu) != nullptr;
}

// Each positive spacing of a group on a chain element loses the length of the first dart or
// pleat chain lying wholly inside it, so that the spacings are measured on the net edge.
void SubtractDartsAndPleats(CDrawNotches& group, const CDrawLineBase& line, const CDrawPiece& piece, bool fromEnd)
{
    const auto* chain = dynamic_cast<const CDrawComposite*>(&line);
    if (!chain || !(line.m_dwType & DOT_POLY))
        return;
    const int n = chain->GetChildCount();
    CDrawNotches::NotchArray reduced = group.m_afSpacing;
    float p = 0.0f;
    for (int k = 0; k < CDrawNotches::kMaxNotches; ++k) {
        const float spacing = group.m_afSpacing[static_cast<size_t>(k)];
        if (!(spacing > 0.0f))
            break;
        const float q = p + spacing;
        for (int j = 0; j < n; ++j) {
            const CDrawObj* child = chain->GetChild(fromEnd ? n - 1 - j : j);
            if (!IsDartOrPleatPart(piece, child))
                continue;
            const int last = child->GetPointCount() - 1;
            if (last < 0)
                continue;
            const float a = LengthFromEnd(line, child->GetPointX(0), child->GetPointY(0), fromEnd);
            const float b = LengthFromEnd(line, child->GetPointX(last), child->GetPointY(last), fromEnd);
            if (std::min(a, b) >= p && std::max(a, b) <= q) {
                if (const auto* part = dynamic_cast<const CDrawLineBase*>(child))
                    reduced[static_cast<size_t>(k)] -= part->GetLength(nullptr, false);
                break;
            }
        }
        p = q;
    }
    group.m_afSpacing = reduced;
}

// The dialog's values into the group, converted from the display unit; in ratio mode the
// cumulative fractions become increments.
void TakeDialogValues(CDrawNotches& group, const CNotchAttrDlg& dlg, int fromEnd, int unit)
{
    float p[CNotchAttrDlg::kPositions];
    std::copy(std::begin(dlg.m_afPosition), std::end(dlg.m_afPosition), p);
    const float toMm = CNotchAttrDlg::UnitToMm(unit);
    group.m_nNotchType = dlg.m_nStyle;
    group.m_bFromEnd = fromEnd ? 1 : 0;
    group.m_bRatio = dlg.m_nPositionMode == 1 ? 1 : 0;
    if (group.m_bRatio) {
        for (int k = CNotchAttrDlg::kPositions - 1; k >= 1; --k)
            if (p[k] > 0.0f)
                p[k] -= p[k - 1];
    } else {
        for (float& v : p)
            v *= toMm;
    }
    group.m_fDepth = dlg.m_fDepth * toMm;
    group.m_fWidth = dlg.m_fWidth * toMm;
    for (int k = 0; k < CNotchAttrDlg::kPositions; ++k)
        group.m_afSpacing[static_cast<size_t>(k)] = p[k];
}

// The direction of the tangent of the line at a point on it.
float DirectionAt(const CDrawLineBase& line, float x, float y)
{
    CDrawLine tangent;
    if (!line.GetTangentLineAt(x, y, &tangent))
        return line.GetAngle(nullptr, nullptr);
    return tangent.GetAngle(nullptr, nullptr);
}

// The difference of two directions brought into [-pi, pi].
float TurnBetween(float a, float b)
{
    float d = std::remainder(a - b, 2.0f * kPi);
    return d;
}

} // namespace
} // namespace notchtools

// ---- 刀口 (32924) ----

void CDesignView::SetNotchMarker(CDrawObj* marker, float cx, float cy, float angle)
{
    using namespace notchtools;
    if (auto* line = dynamic_cast<CDrawLine*>(marker))
        line->SetEndPoints(cx + kMarkerHalf * std::cos(angle), cy + kMarkerHalf * std::sin(angle),
                           cx - kMarkerHalf * std::cos(angle), cy - kMarkerHalf * std::sin(angle));
}

void CDesignView::ToolNotch(unsigned kind, float x, float y)
{
    using namespace notchtools;
    CDesignDoc* doc = GetDocument();
    if (!(kind & 0x1u)) {
        if (kind & 0x2u)
            EndTool();
        return;
    }
    const int step = doc->GetStep(kNotch);
    const float tol = 5.0f / Scale;

    if (step == 2) {
        if (doc->GetPickedCount() < 3)
            return;
        const bool typed = IsTypedValue(kind);
        if (typed ? !std::isfinite(x) : (!std::isfinite(x) || !std::isfinite(y)))
            return; // refused; the tool stays at its step
        std::unique_ptr<CDrawObj> marker(doc->PopPicked(kNotch));
        std::unique_ptr<CDrawObj> entity(doc->PopPicked(kNotch));
        std::unique_ptr<CDrawObj> point(doc->PopPicked(kNotch));
        auto* notch = dynamic_cast<CDrawPoint*>(point.get());
        const auto* line = dynamic_cast<const CDrawLineBase*>(entity.get());
        if (!notch || !line) {
            EndTool();
            return;
        }
        const float mx = notch->GetPointX(0), my = notch->GetPointY(0);
        {
            CXorDrawing xor_(*this);
            xor_.Draw(marker.get());
            float d;
            if (typed)
                d = TypedNumber(x) * kPi / 180.0f; // an absolute direction
            else if (KeyHeld(VK_CONTROL))
                d = DirectionAt(*line, mx, my) + kPi / 2.0f;
            else
                d = std::atan2(y - my, x - mx);
            SetNotchMarker(marker.get(), mx, my, d);
            xor_.Draw(marker.get());
            notch->m_fAngle = d;
        }
        doc->AddObject(point.release());
        EndTool();
        return;
    }
    if (step != 0 || !std::isfinite(x) || !std::isfinite(y))
        return;

    CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, tol);
    if (!hit)
        return;
    if (hit->m_dwType & DOT_PIECE) {
        CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
        if (!piece)
            return;
        piece->NumberParts();
        CDrawObj* element = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, tol);
        if (!element || !piece->IsOutlineElement(element) || !dynamic_cast<CDrawLineBase*>(element))
            return;
        NotchOnPiece(piece, element, x, y);
        return;
    }
    if (hit->m_dwType & DOT_LINEBASE)
        StartFreeNotch(hit, x, y);
}

void CDesignView::StartFreeNotch(CDrawObj* entity, float x, float y)
{
    using namespace notchtools;
    CDesignDoc* doc = GetDocument();
    const auto* line = dynamic_cast<const CDrawLineBase*>(entity);
    float px = x, py = y;
    if (!line || !line->PlacePointOn(&px, &py) || !std::isfinite(px) || !std::isfinite(py))
        return;
    std::unique_ptr<CDrawObj> copy(CloneObject(entity));
    if (!copy)
        return;
    const float a = DirectionAt(*line, px, py);
    const float d = a < kPi / 2.0f ? a + kPi / 2.0f : a - kPi / 2.0f;
    auto point = std::make_unique<CDrawPoint>(px, py);
    point->m_nDotShape = kNotchPointStyle;
    point->m_fAngle = d;
    auto marker = std::make_unique<CDrawLine>();
    SetNotchMarker(marker.get(), px, py, d);
    CDrawObj* shown = marker.get();
    doc->PushPicked(point.release(), kNotch);
    doc->PushPicked(copy.release(), kNotch);
    doc->PushPicked(marker.release(), kNotch);
    SetToolStep(kNotch, 2);
    CXorDrawing(*this).Draw(shown);
}

void CDesignView::PreviewNotch(unsigned, float x, float y)
{
    using namespace notchtools;
    CDesignDoc* doc = GetDocument();
    if (doc->GetStep(kNotch) != 2 || doc->GetPickedCount() < 3 || !std::isfinite(x) || !std::isfinite(y))
        return;
    std::unique_ptr<CDrawObj> marker(doc->PopPicked(kNotch));
    std::unique_ptr<CDrawObj> entity(doc->PopPicked(kNotch));
    std::unique_ptr<CDrawObj> point(doc->PopPicked(kNotch));
    const auto* line = dynamic_cast<const CDrawLineBase*>(entity.get());
    if (point && line) {
        const float mx = point->GetPointX(0), my = point->GetPointY(0);
        CXorDrawing xor_(*this);
        xor_.Draw(marker.get());
        const float d = KeyHeld(VK_CONTROL) ? DirectionAt(*line, mx, my) + kPi / 2.0f : std::atan2(y - my, x - mx);
        SetNotchMarker(marker.get(), mx, my, d);
        xor_.Draw(marker.get());
        PostShownValue(d * 180.0f / kPi, false);
    }
    doc->PushPicked(point.release(), kNotch);
    doc->PushPicked(entity.release(), kNotch);
    doc->PushPicked(marker.release(), kNotch);
}

void CDesignView::NotchOnPiece(CDrawPiece* piece, CDrawObj* element, float x, float y)
{
    using namespace notchtools;
    CDesignDoc* doc = GetDocument();
    const float tol = 5.0f / Scale;
    const auto* line = dynamic_cast<const CDrawLineBase*>(element);
    const int last = element->GetPointCount() - 1;
    const float toFirst = std::hypot(x - element->GetPointX(0), y - element->GetPointY(0));
    const float toLast = std::hypot(x - element->GetPointX(last), y - element->GetPointY(last));
    element->m_nTag = toFirst < toLast ? 0 : 1;
    const bool fromEnd = element->m_nTag != 0;
    const int elementIndex = element->m_nIndex;
    const int unit = doc->m_nUnit;

    // The notch points on the element, in block order.
    std::vector<const CDrawPoint*> found;
    for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_INNER); ++i) {
        const CDrawObj* e = piece->GetInnerEntity(i);
        if (IsNotchPointOn(e, element, tol))
            found.push_back(static_cast<const CDrawPoint*>(e));
    }
    if (found.size() > 5)
        return;
    struct Taken {
        float length;
        float direction;
    };
    std::vector<Taken> taken;
    float lastX = 0.0f, lastY = 0.0f;
    for (const CDrawPoint* point : found) {
        float px = point->GetPointX(0), py = point->GetPointY(0);
        if (!line->PlacePointOn(&px, &py))
            continue;
        if (!taken.empty() && std::hypot(px - lastX, py - lastY) < 1.0f)
            continue;
        lastX = px;
        lastY = py;
        taken.push_back({LengthFromEnd(*line, px, py, fromEnd), point->m_fAngle});
    }

    CPieceBar* bar = PieceBar();
    if (!taken.empty()) {
        std::stable_sort(taken.begin(), taken.end(),
                         [](const Taken& a, const Taken& b) { return a.length < b.length; });
        if (!(line->GetLength(nullptr, false) > taken.back().length))
            return;
        auto group = std::make_unique<CDrawNotches>();
        group->m_afSpacing.fill(-1.0f);
        float previous = 0.0f;
        for (size_t k = 0; k < taken.size(); ++k) {
            group->m_afAngle[k] = taken[k].direction;
            group->m_afSpacing[k] = taken[k].length - previous;
            previous = taken[k].length;
        }
        group->m_bFromEnd = fromEnd ? 1 : 0;
        SubtractDartsAndPleats(*group, *line, *piece, fromEnd);

        std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
        if (!copy)
            return;
        copy->NumberParts();
        CDrawObj* copyElement = copy->GetEntity(elementIndex);
        if (!copyElement)
            return;
        CDrawObj* seam = copy->GetSeamLine(copyElement);
        std::vector<CDrawObj*> onElement;
        for (int i = 0; i < copy->GetEntityCount(CDrawPiece::PART_INNER); ++i)
            if (IsNotchPointOn(copy->GetInnerEntity(i), copyElement, tol))
                onElement.push_back(copy->GetInnerEntity(i));
        for (CDrawObj* e : onElement)
            copy->RemoveEntity(e, true);
        copy->NumberParts(); // the outline comes first: the element keeps its index

        float spacings[CDrawNotches::kMaxNotches];
        for (int k = 0; k < CDrawNotches::kMaxNotches; ++k)
            spacings[k] = std::max(group->m_afSpacing[static_cast<size_t>(k)], 0.0f);
        const std::unique_ptr<CDrawNotches> before = CopyOf(group.get());
        SetToolStep(kNotch, 1);
        CNotchAttrDlg dlg(nullptr, copyElement, unit, spacings);
        if (dlg.DoModal() == IDOK) {
            TakeDialogValues(*group, dlg, fromEnd, unit);
            group->m_pElement = copyElement;
            group->m_pCutEdge = seam;
            group->m_pPiece = copy.get();
            group->BuildMarks(copyElement, seam);
            piece->NumberParts();
            CDrawNotches* added = group.get();
            if (copy->AddMark(group.get()))
                (void)group.release();
            copy->NumberParts();
            CDrawPiece* changed = copy.get();
            doc->ReplaceObject(piece, copy.release());
            // The graded sizes follow once the step is recorded: its undo takes them back too.
            if (bar)
                bar->SyncNotch(added, before.get(), elementIndex, piece);
            if (bar && !group)
                bar->m_gradePoints.UpdateElementPoints(added, added->m_nIndex, changed);
        }
        EndTool();
        return;
    }

    // A new group, or the element's group edited. The element lights up with the piece's
    // reference point mark while the question or the dialog is open.
    {
        CDC* dc = GetDC();
        dc->SetROP2(R2_MASKNOTPEN);
        CBrush* oldBrush = dc->SelectObject(&HollowBrush);
        DrawVertexMarks(dc, piece, 0);
        DrawObject(element, dc, PaintNormal);
        dc->SelectObject(oldBrush);
        ReleaseDC(dc);
        SnapMarkerShown = 0;
    }
    CDrawNotches* existing = NotchGroupOf(*piece, element);
    if (existing && existing->m_bFromEnd != element->m_nTag &&
        ShowMessageBox("选择净边的方向和刀口的方向相反，是否继续？", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    std::unique_ptr<CDrawNotches> edit;
    if (existing) {
        edit = CopyOf(existing);
        edit->m_afRelAngle.fill(-kPi / 2.0f);
        edit->m_afAngle.fill(0.0f);
    } else {
        edit = std::make_unique<CDrawNotches>();
    }
    const std::unique_ptr<CDrawNotches> before = CopyOf(edit.get());
    SetToolStep(kNotch, 1);
    CNotchAttrDlg dlg(nullptr, element, unit, edit.get(), existing ? 1 : 0, piece);
    if (dlg.DoModal() != IDOK) {
        EndTool();
        return;
    }
    std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
    if (!copy) {
        EndTool();
        return;
    }
    TakeDialogValues(*edit, dlg, element->m_nTag, unit);
    piece->NumberParts();
    copy->NumberParts();
    CDrawObj* copyElement = copy->GetEntity(elementIndex);
    if (!copyElement) {
        EndTool();
        return;
    }
    CDrawObj* seam = copy->GetSeamLine(copyElement);
    std::unique_ptr<CDrawNotches> group = CopyOf(edit.get());
    group->m_pElement = copyElement;
    group->m_pCutEdge = seam;
    group->m_pPiece = copy.get();
    group->BuildMarks(copyElement, seam);
    CDrawNotches* added = group.get();
    if (copy->AddMark(group.get()))
        (void)group.release();
    copy->RefitMarks(false);
    copy->NumberParts();
    CDrawPiece* changed = copy.get();
    doc->ReplaceObject(piece, copy.release());
    // The graded sizes follow once the step is recorded: its undo takes them back too.
    if (bar)
        bar->SyncNotch(edit.get(), before.get(), elementIndex, piece);
    if (bar && !group)
        bar->m_gradePoints.UpdateElementPoints(added, added->m_nIndex, changed);
    EndTool();
}

// ---- 修改刀口角度 (32930) ----

CDrawPiece* CDesignView::FindNotchAnglePiece()
{
    CDesignDoc* doc = GetDocument();
    if (!NotchAnglePiece || doc->GetIndexCount() < 3)
        return nullptr;
    return toolhelpers::FindKeptPiece(*doc, &doc->GetIndexArray()[0], NotchAnglePiece);
}

void CDesignView::KeepPiece(int* slot, const CDrawObj* piece, int which)
{
    KeptPieces[which] = piece;
    *slot = piece ? piece->m_nIndex : -1;
    // An index that does not name the piece's slot is put right.
    toolhelpers::FindKeptPiece(*GetDocument(), slot, piece);
}

CDrawPiece* CDesignView::KeptPiece(int* slot, int which)
{
    return toolhelpers::FindKeptPiece(*GetDocument(), slot, KeptPieces[which]);
}

void CDesignView::ToolNotchAngle(unsigned kind, float x, float y)
{
    using namespace notchtools;
    CDesignDoc* doc = GetDocument();
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    const int step = doc->GetStep(kNotchAngle);
    const float tol = 5.0f / Scale;
    const bool typed = IsTypedValue(kind) && step == 2;
    if (typed ? !std::isfinite(x) : (!std::isfinite(x) || !std::isfinite(y)))
        return;

    if (step == 0) {
        CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, tol);
        if (!hit || !(hit->m_dwType & DOT_PIECE))
            return;
        CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
        if (!piece || !piece->IsOutlineElement(hit))
            return;
        if (piece->GetSeamLine(hit)) {
            ShowMessageBox("缝边上的刀口不允许修改!", MB_OK | MB_ICONEXCLAMATION);
            EndTool();
            return;
        }
        MarkPickedEntity(hit);
        if (!NotchGroupOf(*piece, hit))
            return;
        piece->NumberParts();
        const int slot = piece->m_nIndex;
        const int part = hit->m_nIndex;
        if (doc->GetObjectAt(slot) != piece)
            return;
        NotchAnglePiece = piece;
        doc->SetStep(0, kNotchAngle);
        doc->AllocIndexArray(3);
        int* entries = doc->GetIndexArray();
        entries[0] = slot;
        entries[1] = part;
        entries[2] = -1;
        SetToolStep(kNotchAngle, 1);
        SetToolCursor(3, 0);
        return;
    }

    if (doc->GetIndexCount() < 3) {
        EndTool();
        return;
    }
    // The piece may have moved to another slot, or left the document, since the last step.
    CDrawPiece* piece = FindNotchAnglePiece();
    if (!piece) {
        EndTool();
        return;
    }
    const int* entries = doc->GetIndexArray();

    if (step == 1) {
        std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
        if (!copy)
            return;
        copy->NumberParts();
        copy->RefitMarks(false);
        CDrawObj* element = copy->GetEntity(entries[1]);
        CDrawNotches* group = element ? NotchGroupOf(*copy, element) : nullptr;
        if (!group)
            return; // the copy goes; the tool stays at step 1
        group->m_afRelAngle.fill(0.0f);
        group->UpdatePositions();
        if (!copy->GetSeamLine(element))
            group->m_pCutEdge = nullptr;
        int mark = -1;
        for (int i = 0; i < group->GetChildCount() && mark < 0; ++i) {
            CDrawObj* child = group->GetChild(i);
            float hx = x, hy = y;
            if (child && (child->m_dwType & DOT_COMPOSITE) && child->HitTest(&hx, &hy, tol, 0xFFFFFFFFu))
                mark = i;
        }
        if (mark < 0)
            return;
        doc->GetIndexArray()[2] = mark;
        doc->PushPicked(copy.release(), kNotchAngle);
        NotchAngleShown = false;
        SetToolStep(kNotchAngle, 2);
        SetToolCursor(2, 0);
        return;
    }

    if (step != 2)
        return;
    auto* copy = AsPiece(doc->TopPicked(kNotchAngle));
    CDrawObj* element = copy ? copy->GetEntity(entries[1]) : nullptr;
    CDrawNotches* group = element ? NotchGroupOf(*copy, element) : nullptr;
    const int i = entries[2];
    const auto* line = dynamic_cast<const CDrawLineBase*>(group ? group->m_pElement : nullptr);
    CPointList at;
    if (!group || !line || i < 0 || i >= group->GetChildCount() || i >= CDrawNotches::kMaxNotches ||
        !line->PointsAtDistance(group->m_afPosition[static_cast<size_t>(i)], &at, nullptr) || at.GetSize() < 1) {
        // The notch is gone: nothing is recorded.
        EndTool();
        return;
    }
    const FloatPoint p = at[0];
    float d;
    if (typed)
        d = TypedNumber(x) * kPi / 180.0f;
    else if (KeyHeld(VK_CONTROL) || KeyHeld(VK_SHIFT))
        d = DirectionAt(*line, p.x, p.y) + kPi / 2.0f;
    else
        d = std::atan2(y - p.y, x - p.x);
    if (std::fabs(TurnBetween(d, line->GetAngle(nullptr, nullptr))) < kAlongElement)
        return; // along the element: refused, the tool stays at step 2
    {
        CXorDrawing xor_(*this);
        if (NotchAngleShown)
            xor_.Draw(group);
        group->m_afRelAngle.fill(0.0f);
        group->m_afAngle[static_cast<size_t>(i)] = d;
        PostShownValue(d * 180.0f / kPi, false);
        group->BuildMarks(nullptr, nullptr);
        xor_.Draw(group);
        NotchAngleShown = true;
    }
    std::unique_ptr<CDrawObj> edited(doc->PopPicked(kNotchAngle));
    doc->ReplaceObject(piece, edited.release());
    EndTool();
}

void CDesignView::PreviewNotchAngle(unsigned, float x, float y)
{
    using namespace notchtools;
    CDesignDoc* doc = GetDocument();
    if (doc->GetStep(kNotchAngle) != 2 || doc->GetIndexCount() < 3 || !std::isfinite(x) || !std::isfinite(y))
        return;
    const int* entries = doc->GetIndexArray();
    auto* copy = AsPiece(doc->TopPicked(kNotchAngle));
    CDrawObj* element = copy ? copy->GetEntity(entries[1]) : nullptr;
    CDrawNotches* group = element ? NotchGroupOf(*copy, element) : nullptr;
    const auto* line = dynamic_cast<const CDrawLineBase*>(group ? group->m_pElement : nullptr);
    const int i = entries[2];
    if (!group || !line || i < 0 || i >= group->GetChildCount() || i >= CDrawNotches::kMaxNotches)
        return;
    CXorDrawing xor_(*this);
    if (NotchAngleShown)
        xor_.Draw(group);
    group->m_afRelAngle.fill(0.0f);
    CPointList at;
    if (line->PointsAtDistance(group->m_afPosition[static_cast<size_t>(i)], &at, nullptr) && at.GetSize() > 0) {
        const FloatPoint p = at[0];
        const float d = KeyHeld(VK_CONTROL) || KeyHeld(VK_SHIFT) ? DirectionAt(*line, p.x, p.y) + kPi / 2.0f
                                                                 : std::atan2(y - p.y, x - p.x);
        if (std::fabs(TurnBetween(d, line->GetAngle(nullptr, nullptr))) >= kAlongElement) {
            group->m_afAngle[static_cast<size_t>(i)] = d;
            PostShownValue(d * 180.0f / kPi, false);
            group->BuildMarks(nullptr, nullptr);
        }
    }
    xor_.Draw(group);
    NotchAngleShown = true;
}
