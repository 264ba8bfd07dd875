#include "view/DesignView.h"

#include "GradingSpace.h"
#include "Numeric.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/GradePointList.h"
#include "document/CmdUI.h"
#include "document/FrameworkResources.h"
#include "VirtualKeys.h"
#include "lines/DrawRect.h"
#include "marks/DrawNotches.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

int g_nGradeMode = GRADE_PICK_NONE;
int g_nLinePointCount = 0;
IPointGradeDlg* g_pPointGradeDlg = nullptr;
ILineGradeDlg* g_pLineGradeDlg = nullptr;
IEqualGradeDlg* g_pEqualGradeDlg = nullptr;

namespace {

// The widest world the view makes, in millimetres: 10 km, far past any cutting table, and well
// inside the logical coordinates at the largest scale.
constexpr double kMaxWorldSize = 1e7;

// The record's key field equals the key (as CGradePointList::KeyText gives it).
bool FieldIs(const char* field, const std::string& key)
{
    const size_t n = strnlen(field, GradePointRecord::kTextSize);
    return CGradePointList::KeyText(std::string(field, n)) == key;
}

} // namespace

CDesignView::CDesignView(CDesignDoc* doc, QWidget* parent) : CDrawView(parent), m_pDocument(doc)
{
    SetDocumentData(doc);
    viewport()->setMouseTracking(true);
}

CDesignView::~CDesignView()
{
    OnDestroy();
}

void CDesignView::OnInitialUpdate()
{
    CDrawView::OnInitialUpdate();
    // The model origin is the centre of the world.
    SetWorldSize(20000, 12000);
    UpdateNestFrames();
}

void CDesignView::OnWorkspaceChanged()
{
    // A nest whose group has gone goes with it.
    for (size_t i = m_nests.size(); i-- > 0;) {
        if (FindGroupPosition(m_nests[i]->name, m_nests[i]->material, &theGradingSpace) >= 0)
            continue;
        m_nests.erase(m_nests.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_nCurNest == static_cast<int>(i))
            m_nCurNest = -1;
        else if (m_nCurNest > static_cast<int>(i))
            --m_nCurNest;
    }
    UpdateNestFrames();
    Invalidate();
}

void CDesignView::OnGroupRenamed(const std::string& fromName, const std::string& fromMaterial,
                                 const std::string& toName, const std::string& toMaterial)
{
    const std::string from = CGradePointList::KeyText(fromName), fromM = CGradePointList::KeyText(fromMaterial);
    for (auto& nest : m_nests)
        if (nest->name == from && nest->material == fromM) {
            nest->name = CGradePointList::KeyText(toName);
            nest->material = CGradePointList::KeyText(toMaterial);
        }
    Invalidate();
}

// ---- Coordinates ----

FloatPoint CDesignView::ClientModel(CPoint client) const
{
    FloatPoint model;
    ClientToModel(&client, 1, &model);
    return model;
}

CPoint CDesignView::LogicalOf(FloatPoint model) const
{
    CPoint out;
    ModelToLogical(&model, 1, &out);
    return out;
}

FloatPoint CDesignView::ViewOf(FloatPoint model) const
{
    ModelToView(&model, 1);
    return model;
}

FloatPoint CDesignView::ClientModelSize() const
{
    CRect client{0, 0, viewport()->width(), viewport()->height()};
    FloatRect model;
    ClientRectToModel(&client, &model);
    return {std::fabs(model.right - model.left), std::fabs(model.top - model.bottom)};
}

FloatPoint CDesignView::NestShift(const GradeNest& nest) const
{
    const FloatPoint centre = GetGroupCentre(nest.name, nest.material, &theGradingSpace);
    const FloatPoint cell = nest.CellCentre();
    return {cell.x - centre.x, cell.y - centre.y};
}

int CDesignView::FindNest(const std::string& name, const std::string& material) const
{
    for (size_t i = 0; i < m_nests.size(); ++i)
        if (m_nests[i]->name == name && m_nests[i]->material == material)
            return static_cast<int>(i);
    return -1;
}

int CDesignView::FindNest(const GradePointRecord& record) const
{
    for (size_t i = 0; i < m_nests.size(); ++i)
        if (FieldIs(record.name, m_nests[i]->name) && FieldIs(record.material, m_nests[i]->material))
            return static_cast<int>(i);
    return -1;
}

// ---- Placing nests ----

bool CDesignView::JudgeCell(const FloatRect& c, float* R, float* B) const
{
    if (c.left < 0.0f || c.top > 0.0f)
        return false;
    for (const auto& n : m_nests)
        if (c.left < n->right && c.right > n->left && c.bottom < n->top && c.top > n->bottom)
            return false;
    const float cw = std::max(m_clientModel.x, 1e-6f);
    const float ch = std::max(m_clientModel.y, 1e-6f);
    *R = std::max(c.right, m_cells.right);
    *B = std::min(c.bottom, m_cells.bottom);
    const float h = std::max(*R / cw, -*B / ch);
    const float m = std::max(m_fBestRight / cw, -m_fBestBottom / ch);
    if (h > m)
        return false;
    if (h < m || !m_bHasBestCell)
        return true;
    return (*R == m_fBestRight && *B > m_fBestBottom) || (*R < m_fBestRight && *B == m_fBestBottom) ||
           (c.right == m_bestCell.right && c.bottom > m_bestCell.bottom) ||
           (c.right < m_bestCell.right && c.bottom >= m_bestCell.bottom);
}

bool CDesignView::OfferCell(FloatRect& cell, float, float)
{
    // An accepted candidate slides a unit left, up and left again, each slide offered in turn
    // (and taken back when refused); then it becomes the best cell with the extent it was
    // accepted with. The slides nest as deep as the candidate can go, so they run on a stack of
    // their own rather than the call stack.
    struct Frame {
        float R;
        float B;
        int stage;
    };
    float R = 0.0f, B = 0.0f;
    if (!JudgeCell(cell, &R, &B))
        return false;
    std::vector<Frame> frames{{R, B, 0}};
    while (!frames.empty()) {
        const size_t top = frames.size() - 1;
        const int stage = frames[top].stage++;
        if (stage == 3) {
            m_fBestRight = frames[top].R;
            m_fBestBottom = frames[top].B;
            m_bestCell = cell;
            m_bHasBestCell = true;
            frames.pop_back();
            continue;
        }
        const float dx = stage == 1 ? 0.0f : -1.0f;
        const float dy = stage == 1 ? 1.0f : 0.0f;
        const FloatRect kept = cell;
        cell.left += dx;
        cell.right += dx;
        cell.top += dy;
        cell.bottom += dy;
        // A cell so far out that a unit is lost in its coordinates cannot slide: taken as a
        // refused slide, or it would be offered the same forever.
        const bool moved = cell.left != kept.left || cell.right != kept.right || cell.top != kept.top ||
                           cell.bottom != kept.bottom;
        if (moved && JudgeCell(cell, &R, &B))
            frames.push_back({R, B, 0});
        else
            cell = kept;
    }
    return true;
}

void CDesignView::AddNest(const CDrawCutPiece* piece)
{
    if (!piece)
        return;
    const CDrawRect b = piece->GetBounds();
    const float W = std::trunc(2.0f * std::fabs(b.GetPointX(1) - b.GetPointX(0)));
    const float H = std::trunc(2.0f * std::fabs(b.GetPointY(1) - b.GetPointY(0)));
    m_clientModel = ClientModelSize();
    m_bHasBestCell = false;
    m_bestCell = {};
    m_fBestRight = m_cells.right + W;
    m_fBestBottom = m_cells.bottom - H;

    auto offer = [&](float left, float top) {
        FloatRect cell{left, top, left + W, top - H};
        OfferCell(cell, W, H);
    };
    offer(0.0f, 0.0f);
    for (size_t i = 0; i < m_nests.size(); ++i) {
        const GradeNest n = *m_nests[i];
        offer(n.left, n.bottom);
        offer(n.right, n.top);
        offer(n.right, n.bottom);
    }
    if (!m_bHasBestCell) {
        // Every candidate refused (a window of no size): the cell goes right of all cells.
        m_bestCell = {m_cells.right, 0.0f, m_cells.right + W, -H};
        m_fBestRight = m_cells.right + W;
        m_fBestBottom = std::min(m_cells.bottom, -H);
    }
    auto nest = std::make_unique<GradeNest>();
    nest->left = m_bestCell.left;
    nest->top = m_bestCell.top;
    nest->right = m_bestCell.right;
    nest->bottom = m_bestCell.bottom;
    nest->name = CGradePointList::KeyText(PieceName(piece));
    nest->material = CGradePointList::KeyText(PieceMaterial(piece));
    m_nests.push_back(std::move(nest));
    if (m_nests.size() == 1) {
        m_cells.left = 0.0f;
        m_cells.top = 0.0f;
    }
    m_cells.right = m_fBestRight;
    m_cells.bottom = m_fBestBottom;
}

void CDesignView::RecomputeCellExtent()
{
    if (m_nests.empty()) {
        m_cells = {};
        return;
    }
    m_cells = {m_nests[0]->left, m_nests[0]->top, m_nests[0]->right, m_nests[0]->bottom};
    for (const auto& n : m_nests) {
        m_cells.left = std::min(m_cells.left, n->left);
        m_cells.top = std::max(m_cells.top, n->top);
        m_cells.right = std::max(m_cells.right, n->right);
        m_cells.bottom = std::min(m_cells.bottom, n->bottom);
    }
}

void CDesignView::UpdateNestFrames()
{
    const int S = theGradingSpace.SizeCount();
    for (auto& nest : m_nests) {
        const FloatPoint centre = GetGroupCentre(nest->name, nest->material, &theGradingSpace);
        FloatRect box{centre.x, centre.y, centre.x, centre.y};
        const int first = FindGroupPosition(nest->name, nest->material, &theGradingSpace);
        for (int k = 0; first >= 0 && k < S; ++k) {
            const size_t slot = static_cast<size_t>(first) + static_cast<size_t>(k);
            // A size without a piece adds nothing.
            if (slot >= theGradingSpace.pieces.size() || !theGradingSpace.pieces[slot])
                continue;
            const CDrawRect b = theGradingSpace.pieces[slot]->GetBounds();
            box.left = std::min({box.left, b.GetPointX(0), b.GetPointX(1)});
            box.right = std::max({box.right, b.GetPointX(0), b.GetPointX(1)});
            box.bottom = std::min({box.bottom, b.GetPointY(0), b.GetPointY(1)});
            box.top = std::max({box.top, b.GetPointY(0), b.GetPointY(1)});
        }
        const FloatPoint shift = NestShift(*nest);
        box.left += shift.x;
        box.right += shift.x;
        box.top += shift.y;
        box.bottom += shift.y;
        // The margin of 20 logical units at the present scale.
        ModelRectToLogicalF(&box);
        box.left -= 20.0f;
        box.right += 20.0f;
        box.top += 20.0f;
        box.bottom -= 20.0f;
        LogicalRectToModel(&box);
        nest->minX = std::min(box.left, box.right);
        nest->maxX = std::max(box.left, box.right);
        nest->minY = std::min(box.top, box.bottom);
        nest->maxY = std::max(box.top, box.bottom);
    }
    RecomputeCellExtent();
}

void CDesignView::FitCells()
{
    if (m_nests.empty() || GetMapMode() == 0)
        return;
    // The world, centred on model (0, 0), reaches every cell, as far as the view's coordinates
    // reach: a piece of absurd size (a damaged file) is shown in part rather than not at all.
    const double needX = 2.0 * std::max(std::fabs(double{m_cells.left}), std::fabs(double{m_cells.right})) + 100.0;
    const double needY = 2.0 * std::max(std::fabs(double{m_cells.top}), std::fabs(double{m_cells.bottom})) + 100.0;
    const auto world = [](double need) { return std::isfinite(need) ? std::min(std::ceil(need), kMaxWorldSize) : kMaxWorldSize; };
    if (world(needX) > WorldSize.cx || world(needY) > WorldSize.cy)
        SetWorldSize(std::max(WorldSize.cx, static_cast<int>(world(needX))),
                     std::max(WorldSize.cy, static_cast<int>(world(needY))));
    const FloatPoint client = ClientModelSize();
    if (client.x > 0.0f && client.y > 0.0f) {
        const float f = std::max(std::fabs(m_cells.right - m_cells.left) / client.x,
                                 std::fabs(m_cells.top - m_cells.bottom) / client.y);
        if (f > 0.0f && std::isfinite(f))
            ApplyZoom(Scale / f);
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    const FloatPoint centre = ViewOf({(m_cells.left + m_cells.right) / 2.0f, (m_cells.top + m_cells.bottom) / 2.0f});
    ScrollToLogical(TruncToInt(centre.x), TruncToInt(centre.y));
}

void CDesignView::OnShowPieceNest(const CDrawCutPiece* piece)
{
    if (!piece)
        return;
    const int found = FindNest(CGradePointList::KeyText(PieceName(piece)), CGradePointList::KeyText(PieceMaterial(piece)));
    if (found >= 0) {
        m_nCurNest = found;
    } else {
        AddNest(piece);
        m_nCurNest = GetNestCount() - 1;
        std::snprintf(g_szCurMaterial, sizeof g_szCurMaterial, "%s", PieceMaterial(piece).c_str());
        std::snprintf(g_szCurPieceName, sizeof g_szCurPieceName, "%s", PieceName(piece).c_str());
    }
    UpdateNestFrames();
    FitCells();
    // The margins of the extents belong to the scale they are shown at.
    UpdateNestFrames();
    Invalidate();
}

void CDesignView::OnHideNest()
{
    if (m_nCurNest >= 0 && m_nCurNest < GetNestCount()) {
        m_nests.erase(m_nests.begin() + m_nCurNest);
        Invalidate();
    }
    m_nCurNest = -1;
    RecomputeCellExtent();
}

void CDesignView::OnMoveNest()
{
    m_nMoveSavedCursor = ToolCursor;
    SetToolCursor(5, 0);
    g_nGradeMode = GRADE_PICK_MOVE_NEST;
    const QPoint p = viewport()->mapFromGlobal(GetCursorPos());
    m_moveStart = ClientModel({p.x(), p.y()});
    m_moveLast = m_moveStart;
}

// ---- Hit tests ----

int CDesignView::HitNest(CPoint client) const
{
    const FloatPoint p = ClientModel(client);
    for (size_t i = 0; i < m_nests.size(); ++i) {
        const GradeNest& n = *m_nests[i];
        if (p.x > n.minX && p.x < n.maxX && p.y > n.minY && p.y < n.maxY)
            return static_cast<int>(i);
    }
    if (g_pEqualGradeDlg || m_nests.empty())
        return -1;
    return GetNestCount() - 1;
}

int CDesignView::HitGradePoint(CPoint client) const
{
    return NearestGradePoint(client, nullptr);
}

int CDesignView::NearestGradePoint(CPoint client, FloatPoint* view) const
{
    if (HitNest(client) < 0)
        return -1;
    FloatPoint at;
    CPoint c = client;
    ClientToLogical(&c, 1, &at);
    // Each nest's shift once.
    std::vector<FloatPoint> shifts;
    shifts.reserve(m_nests.size());
    for (const auto& n : m_nests)
        shifts.push_back(NestShift(*n));
    // The nearest point within reach, a notch point before any other; of points equally near,
    // the first in list order.
    int result = -1;
    bool resultNotch = false;
    float nearest = 0.0f;
    FloatPoint where{kNoPoint, kNoPoint};
    int index = 0;
    int lastNest = -1;
    for (CGradePointList::Position pos = theGradingSpace.points.GetHeadPosition(); pos;
         pos = CGradePointList::GetNext(pos), ++index) {
        const GradePointRecord& r = *CGradePointList::GetRecord(pos);
        // The records of a group are one run: the nest found for one serves the next.
        int nest = lastNest;
        if (nest < 0 || !FieldIs(r.name, m_nests[static_cast<size_t>(nest)]->name) ||
            !FieldIs(r.material, m_nests[static_cast<size_t>(nest)]->material))
            nest = FindNest(r);
        lastNest = nest;
        if (nest < 0)
            continue;
        const FloatPoint v =
            ViewOf({r.x + shifts[static_cast<size_t>(nest)].x, r.y + shifts[static_cast<size_t>(nest)].y});
        const float dx = v.x - at.x, dy = v.y - at.y;
        const float d = dx * dx + dy * dy;
        if (!(d <= kGradePointReach * kGradePointReach))
            continue;
        const bool notch = r.kind == GradePointRecord::kNotchKind;
        if (result >= 0 && ((resultNotch && !notch) || (resultNotch == notch && d >= nearest)))
            continue;
        result = index;
        resultNotch = notch;
        nearest = d;
        where = v;
    }
    if (view)
        *view = where;
    return result;
}

int CDesignView::HitLinkEnd(CPoint client) const
{
    if (!g_pPointGradeDlg)
        return kNoLinkEnd;
    const GradePointRecord* r = theGradingSpace.points.GetAt(g_pPointGradeDlg->GetCurrentPoint());
    if (!r || g_pPointGradeDlg->GetCurrentPoint() < 0)
        return kNoLinkEnd;
    const int nest = FindNest(*r);
    const auto key = CGradePointList::RecordKey(*r);
    const CDrawCutPiece* base = FindBaseSizePiece(key.first, key.second, &theGradingSpace);
    if (nest < 0 || !base)
        return kNoLinkEnd;
    const FloatPoint shift = NestShift(GetNest(nest));
    FloatPoint at;
    CPoint c = client;
    ClientToLogical(&c, 1, &at);
    auto near = [&](const CDrawObj* e, int i) {
        const FloatPoint v = ViewOf({e->GetPointX(i) + shift.x, e->GetPointY(i) + shift.y});
        const float dx = v.x - at.x, dy = v.y - at.y;
        return dx * dx + dy * dy < 324.0f;
    };
    const bool notch = r->kind == GradePointRecord::kNotchKind;
    const int links = std::clamp(r->linkCount, 0, GradePointRecord::kMaxLinks);
    for (int i = 0; i < links; ++i) {
        const int point = r->pointIndex[i];
        const CDrawObj* part = GetPiecePart(base, r->partIndex[i], &theGradingSpace);
        if (!part)
            continue;
        // A point at the start of its part has no line end to keep a length to; a notch point's
        // index in its notch group is the notch's number, and the first notch moves like the others.
        if (point == 0 && !(notch && (part->m_dwType & DOT_NOTCHES)))
            continue;
        const int n = part->GetPointCount();
        if (n <= 0 || (!notch && point == n - 1))
            continue;
        if (near(part, 0))
            return i + 1;
        if (near(part, n - 1))
            return ~i;
        if (part->m_dwType & DOT_NOTCHES) {
            const CDrawObj* line = static_cast<const CDrawNotches*>(part)->m_pElement;
            for (int j = 0; line && j < line->GetPointCount(); ++j)
                if (near(line, j))
                    return j;
        }
    }
    return kNoLinkEnd;
}

// ---- Commands ----

bool CDesignView::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    if (OnGradeDialogCommand(id, ui) || OnViewCommandMsg(id, ui) || OnPrintCmdMsg(id, ui))
        return true;
    switch (id) {
    case ID_HIDE_NEST:
        if (!ui)
            OnHideNest();
        return true;
    case ID_MOVE_NEST:
        if (!ui)
            OnMoveNest();
        return true;
    case ID_SHOW_KEY_POINTS:
        if (ui)
            ui->SetCheck(m_bShowKeyPoints ? 1 : 0);
        else
            OnShowKeyPoints();
        return true;
    case ID_SHOW_GRADE_TRAILS:
        if (!ui)
            OnShowGradeTrails();
        return true;
    case ID_CHECK_DIALOG:
        if (!ui)
            OnNotchCheck();
        return true;
    case ID_CHECK_NOTCHES:
        if (!ui)
            OnButtonCheck();
        return true;
    case ID_CHECK_SEAMS:
        if (!ui)
            OnSeamCheck();
        return true;
    case ID_GRADE_LINE:
        if (!ui)
            OnGradeLine();
        return true;
    case ID_GRADE_EQUAL:
        if (!ui)
            OnGradeEqual();
        return true;
    default:
        break;
    }
    // One piece file at a time: the whole program works on one grading workspace.
    const bool oneFile = id == ID_FILE_NEW || id == ID_FILE_OPEN || (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 4);
    // The document's own save writes nothing: piece files are written by the view's commands.
    const bool save = id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS;
    if (!oneFile && !save)
        return false;
    if (ui)
        ui->Enable(false);
    return true;
}
