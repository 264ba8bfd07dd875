// The pattern view's matching checks of two pieces that meet at a seam's end: 接角对合检查 (32967)
// and 移动对合检查 (32969).
//
// Both pick a base line and a joining line on each of two pattern pieces, lay a copy of the moving
// piece onto the other so that the two corners meet and the base lines run along each other, and
// work on copies held on the pick stack; the document changes only when the check writes the
// copies back.
//
// 接角对合检查 joins the two joining lines into a chain that does not own them, lets the user drag
// its joints (the corner drags every line of the two copies that ends there) and writes both
// pieces back as one undo step, the moving piece turned back to its own place. Its operation
// record (the document's index array) holds 14 entries; while the corner is dragged it grows to
// hold the corner point of each attached copy (14 + 1 + copies + 1 entries).
//
// 移动对合检查 hides the moving piece while its copy lies on the docking piece, shows the two base
// lines' lengths in the length check dialog and lengthens or shortens each base line whose length
// was changed there at its corner, the joining line following; each changed piece replaces its
// old one as one undo step. A curved base line only has its length shown.
#include "view/DesignView.h"

#include "GridCtrl.h"
#include "GridTypes.h"
#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/BaseHelpers.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "dialogs/LengthCheckDlg.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "pieces/DrawPiece.h"
#include "tools/CheckPicking.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace matchcheck {
namespace {

using checkpicking::AsLine;
using checkpicking::AsPiece;
using checkpicking::OutlineCount;

constexpr unsigned kCornerCommand = 32967;
constexpr unsigned kMovingCommand = 32969;
// A corner lies at an end of a line when both its coordinates are this close to the end's.
constexpr float kCornerTolerance = 0.01f;

// The joining lines, the joint marks and the band of the corner check.
constexpr COLORREF kJoiningColour = RGB(0, 150, 0);
constexpr COLORREF kJointMarkColour = RGB(0, 255, 0);
// The corner check's record, and the most copies of attached lines a corner drag takes.
constexpr int kCornerRecord = 14;
constexpr int kMaxAttached = 20;

bool GivesPoint(unsigned kind)
{
    return (kind & 0x1u) != 0;
}

bool IsTyped(unsigned kind)
{
    return (kind & 0x800000u) != 0;
}

using toolhelpers::Finite;

// The first crossing of two lines as drawn; false when they do not meet.
bool Corner(CDrawObj* base, CDrawObj* joining, FloatPoint& corner)
{
    CDrawLineBase* b = AsLine(base);
    if (!b || !joining)
        return false;
    CPointList crossings;
    b->GetIntersections(joining, &crossings, 0);
    if (crossings.GetSize() == 0 || !Finite(crossings[0].x, crossings[0].y))
        return false;
    corner = {crossings[0].x, crossings[0].y};
    return true;
}

bool SamePoint(FloatPoint a, FloatPoint b)
{
    return a.x == b.x && a.y == b.y;
}

float Distance(FloatPoint a, FloatPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The point of the line at s from the corner, measured from the line's point 0.
bool PointFromCorner(CDrawLineBase* line, FloatPoint corner, float s, FloatPoint& out)
{
    const float length = line->GetLength(nullptr, false);
    const float along = Distance(corner, PointOf(line, 0)) < 1.0f ? s : length - s;
    CPointList points;
    if (!line->PointsAtDistance(along, &points, nullptr) || points.GetSize() == 0)
        return false;
    out = {points[0].x, points[0].y};
    return Finite(out.x, out.y);
}

float Direction(FloatPoint from, FloatPoint to)
{
    const CDrawLine line(from.x, from.y, to.x, to.y);
    return line.GetAngle(nullptr, nullptr);
}

// Draws e in the joining-line colour, style 0 and weight 1; its own are put back.
// (A chain's elements are drawn in it too.)
template <class DrawFn> void DrawInJoiningColour(CDrawObj* e, DrawFn draw)
{
    if (!e)
        return;
    struct Look {
        CDrawObj* e;
        COLORREF colour;
        int style, weight;
    };
    std::vector<Look> looks{{e, e->m_crColor, e->m_nLineStyle, e->m_nLineWeight}};
    if (const auto* chain = dynamic_cast<const CDrawComposite*>(e))
        for (int i = 0; i < chain->GetChildCount(); ++i)
            if (CDrawObj* child = chain->GetChild(i))
                looks.push_back({child, child->m_crColor, child->m_nLineStyle, child->m_nLineWeight});
    for (const Look& l : looks) {
        l.e->m_crColor = kJoiningColour;
        l.e->m_nLineStyle = 0;
        l.e->m_nLineWeight = 1;
    }
    draw(e);
    for (const Look& l : looks) {
        l.e->m_crColor = l.colour;
        l.e->m_nLineStyle = l.style;
        l.e->m_nLineWeight = l.weight;
    }
}

// The band of a joint drag: point 0 where the joint was (point 1 the pointer).
FloatPoint BandStart(const CDrawObj* band)
{
    return PointOf(band, 0);
}

// Which point of the line lies at the corner: 0 (its first) or its last index; -1 when the corner
// lies at neither end.
int CornerEnd(const CDrawObj* line, FloatPoint corner)
{
    const int n = line->GetPointCount();
    if (n < 1)
        return -1;
    for (int i : {0, n - 1}) {
        const FloatPoint p = PointOf(line, i);
        if (std::fabs(p.x - corner.x) < kCornerTolerance && std::fabs(p.y - corner.y) < kCornerTolerance)
            return i;
    }
    return -1;
}

// The direction of a line from its first to its last point (a straight line's own angle).
float LineDirection(CDrawObj* e)
{
    if (e->m_dwType & DOT_LINE)
        if (auto* line = dynamic_cast<CDrawLine*>(e))
            return line->GetAngle(nullptr, nullptr);
    const int n = e->GetPointCount();
    return Direction(PointOf(e, 0), PointOf(e, n - 1));
}

// The length of a base line as the moving check measures it: a chain without the nested chains
// that the piece relates to it as dart sides, dart caps or pleat parts (each once per relation
// type found).
float MeasuredLength(const CDrawPiece* piece, CDrawObj* e)
{
    CDrawLineBase* line = AsLine(e);
    if (!line)
        return 0.0f;
    float length = line->GetLength(nullptr, true);
    if (!(e->m_dwType & DOT_POLY))
        return length;
    const auto* chain = dynamic_cast<const CDrawComposite*>(e);
    if (!chain)
        return length;
    for (int i = 0; i < chain->GetChildCount(); ++i) {
        CDrawObj* child = chain->GetChild(i);
        CDrawLineBase* nested = AsLine(child);
        if (!nested || !(child->m_dwType & DOT_POLY))
            continue;
        for (int code : {3, 2, 11, 12})
            if (piece->FindRelation(child, code) >= 0)
                length -= nested->GetLength(nullptr, true);
    }
    return length;
}

// The display unit's factor back to millimetres.
float ToMillimetres(int unit)
{
    switch (unit) {
    case 1:
        return 10.0f;
    case 2:
        return 25.4f;
    case 3:
        return 33.333f;
    default:
        return 1.0f;
    }
}

// The length dialog of the moving check: a new length must be a number above 0, or the corner
// would go through the line; the dialog stays open until it is. A length left as it was shown
// is no new length and is not checked.
class CMovingCheckDlg : public CLengthCheckDlg {
public:
    using CLengthCheckDlg::CLengthCheckDlg;
    // The two lengths as the cells showed them.
    float m_shown[2] = {0.0f, 0.0f};
    bool CheckValues() override
    {
        for (int col : {1, 2}) {
            const float value = m_pGrid->GetCellReal(1, col);
            if (value == m_shown[col - 1])
                continue;
            if (!(value > 0.0f) || !std::isfinite(value)) {
                ShowMessageBox("输入长度必须大于0，请重新输入", MB_OK);
                return false;
            }
        }
        return true;
    }
};

// Fills the dialog's one row: the two lengths (display unit) and their difference, read-only.
void FillLengthRow(CLengthCheckDlg& dlg, float moving, float docking)
{
    CGridCtrl* grid = dlg.m_pGrid;
    grid->SetNumRows(2);
    for (int col : {1, 2, 3})
        grid->SetCellKind(1, col, GCK_REAL);
    grid->SetCellEditable(1, 3, false);
    grid->SetCellReal(1, 1, moving);
    grid->SetCellReal(1, 2, docking);
    grid->SetCellReal(1, 3, grid->GetCellReal(1, 1) - grid->GetCellReal(1, 2));
}

} // namespace
} // namespace matchcheck

namespace mc = matchcheck;

// ---- Shared drawing ----

void CDesignView::DrawWithRop(CDrawObj* e, int rop)
{
    if (!e)
        return;
    CDC* dc = GetDC();
    dc->SetROP2(rop);
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    DrawObject(e, dc, PaintNormal);
    dc->SelectObject(oldBrush);
    SnapMarkerShown = 0;
    ReleaseDC(dc);
}

// ---- 接角对合检查 (32967) ----

void CDesignView::DrawCornerJointMarks(CDrawObj* chain, int rop)
{
    if (!chain)
        return;
    const int joints = chain->GetPointCount();
    CDC* dc = GetDC();
    const int oldMode = dc->SetMapMode(MM_TEXT);
    const CPoint oldWindow = dc->SetWindowOrg(0, 0);
    const CPoint oldViewport = dc->SetViewportOrg(0, 0);
    const int oldRop = dc->SetROP2(rop);
    CPen pen(PS_SOLID, 2, mc::kJointMarkColour);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    for (int i = 1; i <= joints - 2; ++i) {
        const CPoint c = ClientOf(chain->GetPointX(i), chain->GetPointY(i));
        dc->Ellipse(c.x - 1, c.y - 1, c.x + 1, c.y + 1);
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SetROP2(oldRop);
    dc->SetViewportOrg(oldViewport.x, oldViewport.y);
    dc->SetWindowOrg(oldWindow.x, oldWindow.y);
    dc->SetMapMode(oldMode);
    SnapMarkerShown = 0;
    ReleaseDC(dc);
}

bool CDesignView::FindCheckPieces(int step)
{
    CDesignDoc* doc = m_pDocument;
    if (step < 1)
        return true;
    if (doc->GetIndexCount() < 4)
        return false;
    int* record = doc->GetIndexArray();
    return KeptPiece(&record[0], 0) && (step < 2 || KeptPiece(&record[2], 1));
}

void CDesignView::ToolCornerMatchCheck(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = mc::kCornerCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    // A picked piece that left the document ends the check; the others are found again.
    if (!FindCheckPieces(step)) {
        EndTool();
        return;
    }
    if (!mc::GivesPoint(kind)) {
        if (step == 5)
            SetToolStep(cmd, 7);
        else if (step == 6)
            CancelCornerJointDrag();
        else
            EndTool();
        return;
    }
    if (!mc::Finite(x, y))
        return;
    const float tol = 5.0f / Scale;
    int* record = doc->GetIndexArray();
    switch (step) {
    case 0: {
        const checkpicking::BasePick first = checkpicking::PickBaseLine(doc, x, y, tol);
        if (!first.base)
            return;
        MarkPickedEntity(first.base);
        if (int* started = checkpicking::StartCheckRecord(doc, mc::kCornerRecord, first))
            KeepPiece(&started[0], first.piece, 0);
        SetToolStep(cmd, 1);
        return;
    }
    case 1: {
        const checkpicking::BasePick second = checkpicking::PickSecondBaseLine(doc, record, x, y, tol);
        if (!second.base)
            return;
        MarkPickedEntity(second.base);
        checkpicking::KeepSecondBase(record, second);
        KeepPiece(&record[2], second.piece, 1);
        SetToolStep(cmd, 2);
        return;
    }
    case 2:
        if (CDrawObj* joining = checkpicking::PickFirstJoiningLine(doc, record, x, y, tol)) {
            MarkPickedEntity(joining);
            record[4] = joining->m_nIndex;
            SetToolStep(cmd, 3);
        }
        return;
    case 3:
        if (CDrawObj* joining = checkpicking::PickSecondJoiningLine(doc, record, x, y, tol)) {
            MarkPickedEntity(joining);
            record[5] = joining->m_nIndex;
            SetToolStep(cmd, 4);
            SetToolCursor(2, 0);
        }
        return;
    case 4:
        LayCornerCopies(kind, x, y);
        return;
    case 5:
        PickCornerJoint(x, y);
        return;
    case 6:
        PlaceCornerJoint(x, y);
        return;
    case 7:
        WriteBackCornerCopies();
        return;
    default:
        return;
    }
}

void CDesignView::LayCornerCopies(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = mc::kCornerCommand;
    CDesignDoc* doc = m_pDocument;
    int* record = doc->GetIndexArray();
    if (!record || doc->GetIndexCount() < mc::kCornerRecord)
        return;
    CDrawPiece* moving = mc::AsPiece(doc->GetObjectAt(record[0]));
    CDrawPiece* opposite = mc::AsPiece(doc->GetObjectAt(record[2]));
    if (!moving || !opposite)
        return;
    moving->NumberParts();
    opposite->NumberParts();
    CDrawLineBase* b1 = mc::AsLine(moving->GetEntity(record[1]));
    CDrawObj* j1 = moving->GetEntity(record[4]);
    CDrawLineBase* b2 = mc::AsLine(opposite->GetEntity(record[3]));
    CDrawObj* j2 = opposite->GetEntity(record[5]);
    if (!b1 || !b2 || !j1 || !j2)
        return;

    const bool typed = mc::IsTyped(kind);
    float px = x, py = y;
    if (!typed && !b1->PlacePointOn(&px, &py))
        return;
    FloatPoint c1, c2;
    if (!mc::Corner(b1, j1, c1) || !mc::Corner(b2, j2, c2))
        return;
    const float length1 = b1->GetLength(nullptr, false);
    float s;
    if (typed) {
        // A length is typed in x, in millimetres.
        if (x > length1) {
            char text[128];
            std::snprintf(text, sizeof text, "输入长度超出移动基准线的长度(%f)，请重新输入",
                          static_cast<double>(length1 * DisplayFactor()));
            ShowMessageBox(text, MB_OK);
            return;
        }
        s = x;
    } else {
        const float d = b1->LengthToXY(px, py, 1);
        s = mc::Distance(c1, ::PointOf(b1, 0)) < 1.0f ? d : length1 - d;
    }
    s = std::fmin(s, b2->GetLength(nullptr, false));
    // The second points must lie apart from the corners, or the turn has no direction.
    if (!(s > 0.0f))
        return;
    FloatPoint p1, p2;
    if (!mc::PointFromCorner(b1, c1, s, p1) || !mc::PointFromCorner(b2, c2, s, p2))
        return;
    const float dx = c2.x - c1.x, dy = c2.y - c1.y;
    const float angle = mc::Direction(c2, p2) - mc::Direction(c1, p1);
    if (!std::isfinite(angle))
        return;

    auto movingCopy = std::make_unique<CDrawPiece>(*moving);
    auto oppositeCopy = std::make_unique<CDrawPiece>(*opposite);
    movingCopy->Offset(dx, dy);
    movingCopy->Rotate(c2.x, c2.y, angle);
    movingCopy->NumberParts();
    oppositeCopy->NumberParts();
    CDrawObj* copyJ1 = movingCopy->GetEntity(record[4]);
    CDrawObj* copyJ2 = oppositeCopy->GetEntity(record[5]);
    if (!copyJ1 || !copyJ2)
        return;
    toolhelpers::StoreFloat(record, 7, dx);
    toolhelpers::StoreFloat(record, 8, dy);
    toolhelpers::StoreFloat(record, 9, angle);
    toolhelpers::StoreFloat(record, 12, c2.x);
    toolhelpers::StoreFloat(record, 13, c2.y);

    DrawWithRop(b1, R2_MASKPEN);
    DrawWithRop(j1, R2_MASKPEN);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(b1);
        xorDrawing.Draw(j1);
        xorDrawing.Draw(moving);
    }
    DrawWithRop(j2, R2_MASKPEN);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(j2);
        xorDrawing.Draw(opposite);
        xorDrawing.Draw(movingCopy.get());
        xorDrawing.Draw(oppositeCopy.get());
        mc::DrawInJoiningColour(copyJ1, [&](CDrawObj* e) { xorDrawing.Draw(e); });
        mc::DrawInJoiningColour(copyJ2, [&](CDrawObj* e) { xorDrawing.Draw(e); });
    }

    // The chain refers to the two copies' joining lines; it owns neither.
    auto chain = std::make_unique<CDrawPoly>();
    chain->SetOwnsChildren(false);
    const FloatPoint j1First = ::PointOf(copyJ1, 0), j2First = ::PointOf(copyJ2, 0);
    chain->AddChild(copyJ1);
    chain->AddChild(copyJ2);
    // Joining a line the other way round would turn an outline element of its piece: such a
    // line is turned back, and the check does not go on.
    const bool turned1 = !mc::SamePoint(::PointOf(copyJ1, 0), j1First);
    const bool turned2 = !mc::SamePoint(::PointOf(copyJ2, 0), j2First);
    if (chain->GetChildCount() != 2 || turned1 || turned2) {
        if (turned1)
            copyJ1->ReversePoints();
        if (turned2)
            copyJ2->ReversePoints();
        Invalidate(true);
        return;
    }
    chain->Select(true);
    doc->PushPicked(movingCopy.release(), cmd);
    doc->PushPicked(oppositeCopy.release(), cmd);
    DrawCornerJointMarks(chain.get(), R2_COPYPEN);
    doc->PushPicked(chain.release(), cmd);
    SetToolStep(cmd, 5);
    SetToolCursor(3, 0);
}

int CDesignView::CornerJunction(const CDrawObj* chain)
{
    const auto* poly = dynamic_cast<const CDrawPoly*>(chain);
    if (!poly || poly->GetChildCount() < 1 || !poly->GetChild(0))
        return -1;
    return poly->GetChild(0)->GetPointCount() - 1;
}

void CDesignView::PickCornerJoint(float x, float y)
{
    constexpr unsigned cmd = mc::kCornerCommand;
    CDesignDoc* doc = m_pDocument;
    int* record = doc->GetIndexArray();
    CDrawObj* chain = doc->TopPicked(cmd);
    if (!record || !chain || doc->GetPickedCount() != 3)
        return;
    const float tol = 5.0f / Scale;
    const int joints = chain->GetPointCount();
    int joint = -1;
    for (int i = 1; i <= joints - 2 && joint < 0; ++i)
        if (mc::Distance(::PointOf(chain, i), {x, y}) < tol)
            joint = i;
    if (joint < 0)
        return;
    const FloatPoint at = ::PointOf(chain, joint);
    const CPoint client = ClientOf(at.x, at.y);
    auto band = std::make_unique<CDrawLine>(at.x, at.y, x, y);

    if (joint != CornerJunction(chain)) {
        chain->MovePoint(joint, x - at.x, y - at.y);
        record[6] = joint;
        record[10] = client.x;
        record[11] = client.y;
        CXorDrawing xorDrawing(*this);
        mc::DrawInJoiningColour(band.get(), [&](CDrawObj* e) { xorDrawing.Draw(e); });
        doc->PushPicked(band.release(), cmd);
        SetToolStep(cmd, 6);
        return;
    }

    // The corner: every line of the two copies that ends there goes with it.
    std::unique_ptr<CDrawObj> ownedChain(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> oppositeObj(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> movingObj(doc->PopPicked(cmd));
    auto* opposite = dynamic_cast<CDrawPiece*>(oppositeObj.get());
    auto* moving = dynamic_cast<CDrawPiece*>(movingObj.get());
    auto* poly = dynamic_cast<CDrawPoly*>(ownedChain.get());
    if (!opposite || !moving || !poly) {
        EndTool();
        return;
    }
    struct Attached {
        CDrawObj* entity;
        int corner;
    };
    std::vector<Attached> attached;
    int fromOpposite = 0;
    const auto isChainElement = [&](const CDrawObj* e) {
        for (int i = 0; i < poly->GetChildCount(); ++i)
            if (poly->GetChild(i) == e)
                return true;
        return false;
    };
    const auto collect = [&](CDrawPiece* piece) {
        piece->NumberParts();
        std::vector<CDrawObj*> candidates;
        for (int i = 0; i < mc::OutlineCount(piece); ++i)
            candidates.push_back(piece->m_pOutline->GetChild(i));
        if (piece->m_pInner)
            for (int i = 0; i < piece->m_pInner->GetChildCount(); ++i)
                if (CDrawObj* e = piece->m_pInner->GetChild(i); e && (e->m_dwType & DOT_LINEBASE))
                    candidates.push_back(e);
        for (CDrawObj* e : candidates) {
            if (!e || isChainElement(e) || static_cast<int>(attached.size()) >= mc::kMaxAttached)
                continue;
            const int n = e->GetPointCount();
            if (n < 1)
                continue;
            float hx = x, hy = y;
            const bool hit = e->HitTest(&hx, &hy, tol, 0xFFFFFFFFu) != nullptr;
            if (!hit && !(mc::Distance(::PointOf(e, 0), at) < tol) &&
                !(mc::Distance(::PointOf(e, n - 1), at) < tol))
                continue;
            int k = -1;
            for (int i = 0; i < n && k < 0; ++i) {
                const FloatPoint p = ::PointOf(e, i);
                if ((std::fabs(p.x - x) < tol && std::fabs(p.y - y) < tol) || mc::Distance(p, at) < tol)
                    k = i;
            }
            if (k >= 0)
                attached.push_back({e, k});
        }
    };
    collect(opposite);
    fromOpposite = static_cast<int>(attached.size());
    collect(moving);

    // Only the entities that could be copied are attached.
    std::vector<std::unique_ptr<CDrawObj>> copies;
    {
        std::vector<Attached> copied;
        int copiedFromOpposite = 0;
        for (size_t i = 0; i < attached.size(); ++i) {
            std::unique_ptr<CDrawObj> copy(CloneObject(attached[i].entity));
            if (!copy)
                continue;
            // The copy keeps the number of the entity it stands for.
            copy->m_nIndex = attached[i].entity->m_nIndex;
            copies.push_back(std::move(copy));
            copied.push_back(attached[i]);
            if (static_cast<int>(i) < fromOpposite)
                ++copiedFromOpposite;
        }
        attached = std::move(copied);
        fromOpposite = copiedFromOpposite;
    }

    // The record grows to what it holds: the 14 entries, the number of entries in use, the corner
    // point of each attached copy and how many of the copies come from the opposite piece.
    const int count = static_cast<int>(attached.size());
    std::vector<int> kept(record, record + mc::kCornerRecord);
    doc->AllocIndexArray(mc::kCornerRecord + count + 2);
    record = doc->GetIndexArray();
    for (int i = 0; i < mc::kCornerRecord; ++i)
        record[i] = kept[static_cast<size_t>(i)];
    record[14] = mc::kCornerRecord + count;
    for (int i = 0; i < count; ++i)
        record[15 + i] = attached[static_cast<size_t>(i)].corner;
    record[15 + count] = fromOpposite;

    doc->PushPicked(movingObj.release(), cmd);
    doc->PushPicked(oppositeObj.release(), cmd);
    for (std::unique_ptr<CDrawObj>& copy : copies)
        doc->PushPicked(copy.release(), cmd);
    doc->PushPicked(ownedChain.release(), cmd);
    record[6] = joint;
    record[10] = client.x;
    record[11] = client.y;
    CXorDrawing xorDrawing(*this);
    mc::DrawInJoiningColour(band.get(), [&](CDrawObj* e) { xorDrawing.Draw(e); });
    doc->PushPicked(band.release(), cmd);
    SetToolStep(cmd, 6);
}

int CDesignView::CornerAttachedCount()
{
    const int* record = m_pDocument->GetIndexArray();
    const int entries = m_pDocument->GetIndexCount();
    if (!record || entries <= mc::kCornerRecord + 1)
        return 0;
    const int count = record[14] - mc::kCornerRecord;
    return count >= 0 && count + mc::kCornerRecord + 2 == entries ? count : 0;
}

void CDesignView::PreviewCornerMatchCheck(unsigned, float x, float y)
{
    constexpr unsigned cmd = mc::kCornerCommand;
    CDesignDoc* doc = m_pDocument;
    if (doc->GetStep(cmd) != 6 || !mc::Finite(x, y))
        return;
    const int* record = doc->GetIndexArray();
    const int n = doc->GetPickedCount();
    if (!record || n < 4)
        return;
    CDrawObj* band = doc->GetPickedAt(n - 1);
    CDrawObj* chain = doc->GetPickedAt(n - 2);
    const int joint = record[6];
    // The joint follows the pointer: it moves by what lies between it and the pointer (the band's
    // end and the joint part when the corner was picked beside it).
    const FloatPoint now = ::PointOf(chain, joint);
    const float dx = x - now.x, dy = y - now.y;
    CXorDrawing xorDrawing(*this);
    if (joint == CornerJunction(chain)) {
        const int count = CornerAttachedCount();
        for (int i = 0; i < count && 2 + i < n - 2; ++i) {
            CDrawObj* copy = doc->GetPickedAt(2 + i);
            xorDrawing.Draw(copy);
            copy->MovePoint(record[15 + i], dx, dy);
            xorDrawing.Draw(copy);
        }
    }
    mc::DrawInJoiningColour(band, [&](CDrawObj* e) { xorDrawing.Draw(e); });
    mc::DrawInJoiningColour(chain, [&](CDrawObj* e) { xorDrawing.Draw(e); });
    chain->MovePoint(joint, dx, dy);
    mc::DrawInJoiningColour(chain, [&](CDrawObj* e) { xorDrawing.Draw(e); });
    band->SetPoint(1, x, y);
    mc::DrawInJoiningColour(band, [&](CDrawObj* e) { xorDrawing.Draw(e); });
}

void CDesignView::PlaceCornerJoint(float x, float y)
{
    constexpr unsigned cmd = mc::kCornerCommand;
    CDesignDoc* doc = m_pDocument;
    int* record = doc->GetIndexArray();
    if (!record || doc->GetPickedCount() < 4)
        return;
    std::unique_ptr<CDrawObj> band(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> chain(doc->PopPicked(cmd));
    const int joint = record[6];
    // The joint goes to the click (see the preview).
    const FloatPoint now = ::PointOf(chain.get(), joint);
    const float dx = x - now.x, dy = y - now.y;
    const bool corner = joint == CornerJunction(chain.get());
    {
        CXorDrawing xorDrawing(*this);
        mc::DrawInJoiningColour(band.get(), [&](CDrawObj* e) { xorDrawing.Draw(e); });
        mc::DrawInJoiningColour(chain.get(), [&](CDrawObj* e) { xorDrawing.Draw(e); });
        chain->MovePoint(joint, dx, dy);
        mc::DrawInJoiningColour(chain.get(), [&](CDrawObj* e) { xorDrawing.Draw(e); });
    }
    DrawCornerJointMarks(chain.get(), R2_COPYPEN);
    {
        CDC* dc = GetDC();
        const int oldMode = dc->SetMapMode(MM_TEXT);
        const CPoint oldWindow = dc->SetWindowOrg(0, 0);
        const CPoint oldViewport = dc->SetViewportOrg(0, 0);
        const int oldRop = dc->SetROP2(R2_BLACK);
        CBrush* oldBrush = dc->SelectObject(&HollowBrush);
        dc->Ellipse(record[10] - 1, record[11] - 1, record[10] + 1, record[11] + 1);
        dc->SelectObject(oldBrush);
        dc->SetROP2(oldRop);
        dc->SetViewportOrg(oldViewport.x, oldViewport.y);
        dc->SetWindowOrg(oldWindow.x, oldWindow.y);
        dc->SetMapMode(oldMode);
        ReleaseDC(dc);
    }
    if (corner) {
        const int count = CornerAttachedCount();
        const int fromOpposite = count > 0 ? record[15 + count] : 0;
        std::vector<std::unique_ptr<CDrawObj>> copies(static_cast<size_t>(count));
        for (int i = count - 1; i >= 0; --i)
            copies[static_cast<size_t>(i)].reset(doc->PopPicked(cmd));
        std::unique_ptr<CDrawObj> oppositeObj(doc->PopPicked(cmd));
        std::unique_ptr<CDrawObj> movingObj(doc->PopPicked(cmd));
        auto* opposite = dynamic_cast<CDrawPiece*>(oppositeObj.get());
        auto* moving = dynamic_cast<CDrawPiece*>(movingObj.get());
        if (!opposite || !moving) {
            EndTool();
            return;
        }
        CXorDrawing xorDrawing(*this);
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<CDrawObj>& copy = copies[static_cast<size_t>(i)];
            if (!copy)
                continue;
            xorDrawing.Draw(copy.get());
            copy->MovePoint(record[15 + i], dx, dy);
            xorDrawing.Draw(copy.get());
            CDrawPiece* piece = i < fromOpposite ? opposite : moving;
            piece->NumberParts();
            CDrawObj* old = piece->GetEntity(copy->m_nIndex);
            if (!old)
                continue;
            piece->ReplaceEntity(old, copy.get(), true);
            (void)copy.release();
            delete old;
        }
        moving->NumberParts();
        opposite->NumberParts();
        doc->PushPicked(movingObj.release(), cmd);
        doc->PushPicked(oppositeObj.release(), cmd);
    }
    doc->PushPicked(chain.release(), cmd);
    SetToolStep(cmd, 5);
}

void CDesignView::CancelCornerJointDrag()
{
    constexpr unsigned cmd = mc::kCornerCommand;
    CDesignDoc* doc = m_pDocument;
    int* record = doc->GetIndexArray();
    if (!record || doc->GetPickedCount() < 4) {
        EndTool();
        return;
    }
    std::unique_ptr<CDrawObj> band(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> chain(doc->PopPicked(cmd));
    const int joint = record[6];
    // Back by the whole way the joint went: to the band's start, where it was picked.
    const FloatPoint start = mc::BandStart(band.get()), now = ::PointOf(chain.get(), joint);
    const float backX = start.x - now.x, backY = start.y - now.y;
    CXorDrawing xorDrawing(*this);
    if (joint == CornerJunction(chain.get())) {
        // The copies of the attached lines are dropped: each preview drawing is taken back (the
        // moved copy erased, the line where it was shown again), so that the two piece copies
        // and the chain are the working set again.
        const int count = CornerAttachedCount();
        for (int i = count - 1; i >= 0; --i) {
            std::unique_ptr<CDrawObj> copy(doc->PopPicked(cmd));
            if (!copy)
                continue;
            xorDrawing.Draw(copy.get());
            copy->MovePoint(record[15 + i], backX, backY);
            xorDrawing.Draw(copy.get());
        }
        std::vector<int> kept(record, record + mc::kCornerRecord);
        doc->AllocIndexArray(mc::kCornerRecord);
        record = doc->GetIndexArray();
        for (int i = 0; i < mc::kCornerRecord; ++i)
            record[i] = kept[static_cast<size_t>(i)];
    }
    mc::DrawInJoiningColour(band.get(), [&](CDrawObj* e) { xorDrawing.Draw(e); });
    mc::DrawInJoiningColour(chain.get(), [&](CDrawObj* e) { xorDrawing.Draw(e); });
    chain->MovePoint(joint, backX, backY);
    mc::DrawInJoiningColour(chain.get(), [&](CDrawObj* e) { xorDrawing.Draw(e); });
    doc->PushPicked(chain.release(), cmd);
    SetToolStep(cmd, 5);
}

void CDesignView::WriteBackCornerCopies()
{
    constexpr unsigned cmd = mc::kCornerCommand;
    CDesignDoc* doc = m_pDocument;
    int* record = doc->GetIndexArray();
    if (!record || doc->GetPickedCount() != 3) {
        EndTool();
        return;
    }
    std::unique_ptr<CDrawObj> chain(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> oppositeCopy(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> movingCopy(doc->PopPicked(cmd));
    CDrawObj* moving = doc->GetObjectAt(record[0]);
    CDrawObj* opposite = doc->GetObjectAt(record[2]);
    if (!chain || !mc::AsPiece(oppositeCopy.get()) || !mc::AsPiece(movingCopy.get()) || !mc::AsPiece(moving) ||
        !mc::AsPiece(opposite)) {
        EndTool();
        return;
    }
    chain->Select(false);
    chain.reset();
    const float dx = toolhelpers::LoadFloat(record, 7), dy = toolhelpers::LoadFloat(record, 8);
    const float angle = toolhelpers::LoadFloat(record, 9);
    movingCopy->Rotate(toolhelpers::LoadFloat(record, 12), toolhelpers::LoadFloat(record, 13), -angle);
    movingCopy->Offset(-dx, -dy);
    CDrawObj* olds[] = {moving, opposite};
    CDrawObj* news[] = {movingCopy.get(), oppositeCopy.get()};
    if (doc->ReplaceObjects(olds, 2, news, 2)) {
        for (auto* copy : {&movingCopy, &oppositeCopy})
            if (doc->GetObjectAt((*copy)->m_nIndex) == copy->get())
                (void)copy->release();
    }
    Invalidate(true);
    EndTool();
}

// ---- 移动对合检查 (32969) ----

void CDesignView::ToolMovingMatchCheck(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = mc::kMovingCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    if (!FindCheckPieces(step)) {
        MovingCheckCurveMode = false;
        EndTool();
        return;
    }
    if (!mc::GivesPoint(kind)) {
        MovingCheckCurveMode = false;
        if (step == 0)
            EndTool();
        else
            RestartTool();
        return;
    }
    if (!mc::Finite(x, y))
        return;
    const float tol = 5.0f / Scale;
    int* entries = doc->GetIndexArray();
    switch (step) {
    case 0: {
        const checkpicking::BasePick first = checkpicking::PickBaseLine(doc, x, y, tol);
        if (!first.base)
            return;
        // The curve mode belongs to this run.
        MovingCheckCurveMode = (first.base->m_dwType & DOT_CURVE) != 0;
        MarkPickedEntity(first.base);
        CDrawObj* picked = first.piece;
        doc->AddToSelection(&picked, 1, true, false);
        if (int* started = checkpicking::StartCheckRecord(doc, 16, first))
            KeepPiece(&started[0], first.piece, 0);
        SetToolStep(cmd, 1);
        return;
    }
    case 1: {
        const checkpicking::BasePick second = checkpicking::PickSecondBaseLine(doc, entries, x, y, tol);
        if (!second.base)
            return;
        if (second.base->m_dwType & DOT_CURVE)
            MovingCheckCurveMode = true;
        MarkPickedEntity(second.base);
        checkpicking::KeepSecondBase(entries, second);
        KeepPiece(&entries[2], second.piece, 1);
        SetToolStep(cmd, MovingCheckCurveMode ? 5 : 2);
        return;
    }
    case 2:
        if (CDrawObj* joining = checkpicking::PickFirstJoiningLine(doc, entries, x, y, tol)) {
            MarkPickedEntity(joining);
            entries[4] = joining->m_nIndex;
            SetToolStep(cmd, 3);
        }
        return;
    case 3:
        LayMovingCheckCopy(x, y);
        return;
    case 4:
        RunMovingCheckDialog();
        return;
    case 5:
        RunMovingCheckCurveDialog();
        return;
    default:
        return;
    }
}

void CDesignView::LayMovingCheckCopy(float x, float y)
{
    constexpr unsigned cmd = mc::kMovingCommand;
    CDesignDoc* doc = m_pDocument;
    int* entries = doc->GetIndexArray();
    if (!entries || doc->GetIndexCount() < 16)
        return;
    CDrawPiece* moving = mc::AsPiece(doc->GetObjectAt(entries[0]));
    CDrawPiece* docking = mc::AsPiece(doc->GetObjectAt(entries[2]));
    CDrawObj* joining = checkpicking::OutlineElementAt(docking, x, y, 5.0f / Scale);
    if (!moving || !joining)
        return;
    docking->NumberParts();
    moving->NumberParts();
    MarkPickedEntity(joining);
    const int b1 = entries[1], j1 = entries[4], b2 = entries[3], j2 = joining->m_nIndex;
    if (!checkpicking::JoinOnOppositeSides(moving, b1, j1, docking, b2, j2))
        return;
    CDrawObj* base1 = moving->GetEntity(b1);
    CDrawObj* join1 = moving->GetEntity(j1);
    CDrawObj* base2 = docking->GetEntity(b2);
    if (!base1 || !join1 || !base2)
        return;
    // The corners: a base line and its joining line must meet at an end of each, or there is no
    // corner to move and the pick is ignored.
    FloatPoint p, q;
    if (!mc::Corner(base1, join1, p) || !mc::Corner(base2, joining, q))
        return;
    const int ends[4] = {mc::CornerEnd(base2, q), mc::CornerEnd(base1, p), mc::CornerEnd(joining, q),
                         mc::CornerEnd(join1, p)};
    for (int end : ends)
        if (end < 0)
            return;

    entries[5] = j2;
    doc->EmptySelection();
    for (int i = 0; i < 4; ++i)
        toolhelpers::StoreFloat(entries, 10 + i, static_cast<float>(ends[i]));
    const float turn = mc::LineDirection(base2) - mc::LineDirection(base1) + kPi;
    toolhelpers::StoreFloat(entries, 7, q.x - p.x);
    toolhelpers::StoreFloat(entries, 8, q.y - p.y);
    toolhelpers::StoreFloat(entries, 9, turn);
    toolhelpers::StoreFloat(entries, 14, q.x);
    toolhelpers::StoreFloat(entries, 15, q.y);

    auto copy = std::make_unique<CDrawPiece>(*moving);
    copy->Offset(q.x - p.x, q.y - p.y);
    copy->Rotate(q.x, q.y, turn);
    DrawWithRop(base1, R2_MASKPEN);
    DrawWithRop(join1, R2_MASKPEN);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(base1);
        xorDrawing.Draw(join1);
        xorDrawing.Draw(moving);
    }
    // The moving piece is neither drawn nor found while its copy shows.
    CDrawObj* hidden = moving;
    doc->AddToSelection(&hidden, 1, false, true);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(copy.get());
    }
    doc->PushPicked(copy.release(), cmd);
    SetToolStep(cmd, 4);
    SetToolCursor(2, 0);
}

void CDesignView::RunMovingCheckDialog()
{
    constexpr unsigned cmd = mc::kMovingCommand;
    CDesignDoc* doc = m_pDocument;
    int* entries = doc->GetIndexArray();
    CDrawPiece* moving = entries ? mc::AsPiece(doc->GetObjectAt(entries[0])) : nullptr;
    CDrawPiece* docking = entries ? mc::AsPiece(doc->GetObjectAt(entries[2])) : nullptr;
    auto* copy = dynamic_cast<CDrawPiece*>(doc->TopPicked(cmd));
    if (!moving || !docking || !copy || doc->GetIndexCount() < 16) {
        RestartTool();
        return;
    }
    auto dockingCopy = std::make_unique<CDrawPiece>(*docking);
    copy->NumberParts();
    dockingCopy->NumberParts();
    CDrawObj* base1 = copy->GetEntity(entries[1]);
    CDrawObj* join1 = copy->GetEntity(entries[4]);
    CDrawObj* base2 = dockingCopy->GetEntity(entries[3]);
    CDrawObj* join2 = dockingCopy->GetEntity(entries[5]);
    if (!base1 || !join1 || !base2 || !join2) {
        RestartTool();
        return;
    }
    const float factor = DisplayFactor();
    mc::CMovingCheckDlg dlg(this);
    mc::FillLengthRow(dlg, mc::MeasuredLength(copy, base1) * factor,
                      mc::MeasuredLength(dockingCopy.get(), base2) * factor);
    const float shown1 = dlg.m_pGrid->GetCellReal(1, 1), shown2 = dlg.m_pGrid->GetCellReal(1, 2);
    dlg.m_shown[0] = shown1;
    dlg.m_shown[1] = shown2;
    if (dlg.DoModal() != IDOK) {
        Invalidate(true);
        RestartTool();
        return;
    }
    const float back = mc::ToMillimetres(m_pDocument->m_nUnit);
    const float new1 = dlg.m_pGrid->GetCellReal(1, 1), new2 = dlg.m_pGrid->GetCellReal(1, 2);
    const bool movingChanged = new1 * back != shown1 * back;
    const bool dockingChanged = new2 * back != shown2 * back;
    const bool joinFollows = checkpicking::Follows(entries[4], entries[1], mc::OutlineCount(moving));

    // The corner of a base line moves to the new length from its other end, along the line; the
    // joining line's end at the corner goes with it.
    const auto moveCorner = [](CDrawObj* base, CDrawObj* join, bool cornerIsLast, float length, int baseEnd,
                               int joinEnd) {
        const float d = mc::LineDirection(base);
        const int last = base->GetPointCount() - 1;
        FloatPoint corner, moved;
        if (cornerIsLast) {
            corner = ::PointOf(base, last);
            const FloatPoint first = ::PointOf(base, 0);
            moved = {first.x + length * std::cos(d), first.y + length * std::sin(d)};
        } else {
            corner = ::PointOf(base, 0);
            const FloatPoint end = ::PointOf(base, last);
            moved = {end.x + length * std::cos(d + kPi), end.y + length * std::sin(d + kPi)};
        }
        const float dx = moved.x - corner.x, dy = moved.y - corner.y;
        base->MovePoint(baseEnd, dx, dy);
        join->MovePoint(joinEnd, dx, dy);
    };
    const auto end = [&](int i) { return static_cast<int>(toolhelpers::LoadFloat(entries, i)); };
    if (movingChanged)
        moveCorner(base1, join1, joinFollows, new1 * back, end(11), end(13));
    if (dockingChanged)
        moveCorner(base2, join2, !joinFollows, new2 * back, end(10), end(12));
    // The copy goes back to where the moving piece stands.
    copy->Rotate(toolhelpers::LoadFloat(entries, 14), toolhelpers::LoadFloat(entries, 15),
                 -toolhelpers::LoadFloat(entries, 9));
    copy->Offset(-toolhelpers::LoadFloat(entries, 7), -toolhelpers::LoadFloat(entries, 8));

    std::unique_ptr<CDrawObj> movingCopy(doc->PopPicked(cmd));
    // The moving piece is shown again before the steps record it.
    doc->EmptySelection();
    if (movingChanged && doc->ReplaceObject(moving, movingCopy.get()))
        (void)movingCopy.release();
    if (dockingChanged && doc->ReplaceObject(docking, dockingCopy.get()))
        (void)dockingCopy.release();
    Invalidate(true);
    RestartTool();
}

void CDesignView::RunMovingCheckCurveDialog()
{
    CDesignDoc* doc = m_pDocument;
    const int* entries = doc->GetIndexArray();
    CDrawPiece* moving = entries ? mc::AsPiece(doc->GetObjectAt(entries[0])) : nullptr;
    CDrawPiece* docking = entries ? mc::AsPiece(doc->GetObjectAt(entries[2])) : nullptr;
    if (moving && docking) {
        moving->NumberParts();
        docking->NumberParts();
        CDrawLineBase* base1 = mc::AsLine(moving->GetEntity(entries[1]));
        CDrawLineBase* base2 = mc::AsLine(docking->GetEntity(entries[3]));
        if (base1 && base2) {
            const float factor = DisplayFactor();
            CLengthCheckDlg dlg(this);
            mc::FillLengthRow(dlg, base1->GetLength(nullptr, true) * factor, base2->GetLength(nullptr, true) * factor);
            dlg.DoModal();
        }
    }
    MovingCheckCurveMode = false;
    RestartTool();
}
