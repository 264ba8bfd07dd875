// Stripe and plaid matching in the marker view: the matching points made by clicks on key points
// in key-point display (关键点显示), the bar told of each through the main frame, and the plaid
// pieces snapped to their places in plaid state (条格排料状态) when they are placed, moved or
// flipped, and the laid ones when the state is turned on.
//
// In key-point display a click on a key point of a laid piece makes it a main matching point of
// that piece (the piece becomes a main piece) and the one that the next links go to; a click on a
// main matching point already made takes it up again. A click with Ctrl held makes the key point a
// matching point of that piece linked to the main matching point taken up last. Each new point
// goes to the piece bar's pieces of the same name, size and material on a copy of the laid piece
// that carries that point alone. Turning the display on starts a new definition: every matching
// point of the bar and of the lay goes. Turning it off has the frame check that every bar piece
// can be matched.
#include "view/MarkViewPlaid.h"

#include "app/ClothInfo.h"
#include "app/MainFrame.h"
#include "app/MarkDoc.h"
#include "app/MarkerMessages.h"
#include "app/MessageTarget.h"
#include "app/SizeWay.h"
#include "base/PointList.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "view/MarkView.h"

#include "VirtualKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

namespace {

// How near the pointer must come to a key point to take it, in window pixels.
constexpr double kPlaidPickPixels = 6.0;
// Two points nearer than this (millimetres) on both axes are one matching point.
constexpr float kPlaidSamePoint = 0.5f;
// Matching points read from a file may hold anything: a position that is not a number or lies
// farther out than this (millimetres) places nothing, and no piece is moved farther.
constexpr double kPlaidFarMm = 1.0e6;

bool PlaidUsable(double v)
{
    return std::isfinite(v) && std::fabs(v) <= kPlaidFarMm;
}

bool PlaidUsable(FloatPoint p)
{
    return PlaidUsable(p.x) && PlaidUsable(p.y);
}

bool PlaidSameKind(const CDrawCutPiece& a, const CDrawCutPiece& b)
{
    return a.m_info.GetText(CutPieceInfo::kName) == b.m_info.GetText(CutPieceInfo::kName) &&
           a.m_info.GetText(CutPieceInfo::kSizeName) == b.m_info.GetText(CutPieceInfo::kSizeName) &&
           a.m_info.GetText(CutPieceInfo::kMaterial) == b.m_info.GetText(CutPieceInfo::kMaterial);
}

// The laid piece that carries the main matching point of this id; null when none does.
CDrawCutPiece* PlaidPieceWithMainPoint(const std::vector<CDrawCutPiece*>& laid, int id, const CDrawCutPiece* skip,
                                       FloatPoint* at = nullptr)
{
    for (CDrawCutPiece* p : laid) {
        if (!p || p == skip)
            continue;
        for (int j = 0; j < p->GetMainMatchPointCount(); ++j) {
            float x = 0, y = 0;
            int second = -1;
            p->GetMainMatchPoint(j, &x, &y, &second);
            if (second == id && id >= 0) {
                if (at)
                    *at = {x, y};
                return p;
            }
        }
    }
    return nullptr;
}

// A displacement as the piece's move makes it: whole hundredths of a millimetre, rounded rather
// than cut (the move cuts toward zero).
float PlaidHundredths(double d)
{
    const double h = std::round(d * 100.0);
    return static_cast<float>((h + (h >= 0.0 ? 0.25 : -0.25)) / 100.0);
}

// The axis of one direction of the fabric's stripes; free without lines.
PlaidAxis PlaidAxisOf(const CClothInfo::StripeLines& lines)
{
    PlaidAxis axis;
    if (lines.offsets.empty() || lines.repeats <= 0)
        return axis;
    axis.base = lines.first;
    axis.step = lines.step;
    axis.offsets = lines.offsets;
    axis.count = lines.repeats;
    return axis;
}

// The axis of the phase of a main point's coordinate on a striped axis: that coordinate plus any
// whole number of repeats, so the checks run on across the seam wherever the main point lies on
// them (a main piece's second main point, or one whose place did not fit); free on an axis
// without stripes or whose lines do not advance.
PlaidAxis PlaidPhaseAxis(const PlaidAxis& lattice, double at)
{
    PlaidAxis axis;
    if (lattice.IsFree() || !(lattice.step > 0.0))
        return axis;
    axis.base = at;
    axis.step = lattice.step;
    axis.offsets = {0.0};
    return axis;
}

} // namespace

std::vector<double> PlaidAxis::Nearest(double v, int n) const
{
    if (IsFree() || !std::isfinite(v))
        return {v};
    std::vector<double> values;
    auto addRepeat = [&](int64_t r) {
        if (count > 0 && (r < 0 || r >= count))
            return;
        for (double offset : offsets)
            values.push_back(base + static_cast<double>(r) * step + offset);
    };
    if (!(step > 0.0)) {
        addRepeat(0);
    } else {
        double r = std::floor((v - base) / step);
        r = std::clamp(r, -1.0e15, 1.0e15);
        if (count > 0)
            r = std::clamp(r, 0.0, static_cast<double>(count - 1));
        const auto r0 = static_cast<int64_t>(r);
        for (int64_t k = r0 - 2; k <= r0 + 2; ++k)
            addRepeat(k);
    }
    std::stable_sort(values.begin(), values.end(),
                     [v](double a, double b) { return std::fabs(a - v) < std::fabs(b - v); });
    values.erase(std::unique(values.begin(), values.end(), [](double a, double b) { return std::fabs(a - b) < 1e-9; }),
                 values.end());
    if (n >= 0 && values.size() > static_cast<size_t>(n))
        values.resize(static_cast<size_t>(n));
    return values;
}

bool PlaidAxis::Next(double v, int dir, double* out) const
{
    if (IsFree() || dir == 0)
        return false;
    bool found = false;
    double best = 0.0;
    for (double x : Nearest(v, -1)) {
        const double d = (x - v) * (dir > 0 ? 1.0 : -1.0);
        if (d > 0.5 && (!found || d < best)) {
            found = true;
            best = d;
            *out = x;
        }
    }
    return found;
}

bool PlaidLattice(const CClothInfo& fabric, PlaidAxis* x, PlaidAxis* y)
{
    *x = PlaidAxisOf(fabric.GetStripeLines(true));
    *y = PlaidAxisOf(fabric.GetStripeLines(false));
    return !x->IsFree() || !y->IsFree();
}

bool PlaidAnchorOf(const CDrawCutPiece& piece, const CClothInfo& fabric, const std::vector<CDrawCutPiece*>& laid,
                   PlaidAnchor* out)
{
    PlaidAxis lx, ly;
    if (!PlaidLattice(fabric, &lx, &ly))
        return false;
    for (int i = 0; i < piece.GetMainMatchPointCount(); ++i) {
        float x = 0, y = 0;
        int id = -1;
        piece.GetMainMatchPoint(i, &x, &y, &id);
        if (id >= 0) {
            if (!PlaidUsable(FloatPoint{x, y}))
                return false;
            out->point = {x, y};
            out->x = lx;
            out->y = ly;
            return true;
        }
    }
    if (piece.GetMatchPointCount() == 0)
        return false;
    // The main matching points of the lay by id, the first laid one of each id: looked up once
    // for all the piece's matching points, however many a file gave either side.
    std::unordered_map<int, FloatPoint> mains;
    for (const CDrawCutPiece* p : laid) {
        if (!p || p == &piece)
            continue;
        for (int j = 0; j < p->GetMainMatchPointCount(); ++j) {
            float x = 0, y = 0;
            int id = -1;
            p->GetMainMatchPoint(j, &x, &y, &id);
            if (id >= 0)
                mains.emplace(id, FloatPoint{x, y});
        }
    }
    for (int i = 0; i < piece.GetMatchPointCount(); ++i) {
        float x = 0, y = 0;
        int id = -1;
        piece.GetMatchPoint(i, &x, &y, &id);
        const auto main = id < 0 ? mains.end() : mains.find(id);
        if (main == mains.end())
            continue;
        if (!PlaidUsable(FloatPoint{x, y}) || !PlaidUsable(main->second))
            return false;
        out->point = {x, y};
        out->x = PlaidPhaseAxis(lx, main->second.x);
        out->y = PlaidPhaseAxis(ly, main->second.y);
        return true;
    }
    return false;
}

// ---- The view in plaid state ----

bool CMarkView::AlignToPlaid(CDrawCutPiece* piece)
{
    if (!piece || !m_pDoc || !m_bPlaidState)
        return false;
    // The places tried carry the cutting line along; where the piece ends it is traced afresh.
    CCutPieceData::CarriedCuttingLine carried(piece);
    // The outline is made first: its snap to the 0.1 mm grid comes before the move, not after it.
    piece->MakeRegion(false);
    PlaidAnchor anchor;
    if (!PlaidAnchorOf(*piece, *m_pDoc->GetFabric(), LaidPieces(), &anchor))
        return false;
    const FloatPoint start{piece->m_bounds.GetPointX(0), piece->m_bounds.GetPointY(0)};
    const double relX = static_cast<double>(anchor.point.x) - start.x;
    const double relY = static_cast<double>(anchor.point.y) - start.y;
    // The places nearest where the piece lies, nearest first; the first where it fits is taken,
    // else the nearest (the caller's check then refuses it).
    struct Spot {
        double x, y, d;
    };
    std::vector<Spot> spots;
    for (double x : anchor.x.Nearest(anchor.point.x, 3))
        for (double y : anchor.y.Nearest(anchor.point.y, 3))
            if (PlaidUsable(x - relX - start.x) && PlaidUsable(y - relY - start.y))
                spots.push_back({x, y, std::hypot(x - anchor.point.x, y - anchor.point.y)});
    std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.d < b.d; });
    if (spots.empty()) {
        piece->DeleteRegion();
        return false;
    }
    auto moveTo = [&](const Spot& s) {
        const double dx = s.x - relX - piece->m_bounds.GetPointX(0);
        const double dy = s.y - relY - piece->m_bounds.GetPointY(0);
        piece->OffsetCutPiece(PlaidHundredths(dx), PlaidHundredths(dy));
    };
    bool fits = false;
    for (const Spot& s : spots) {
        moveTo(s);
        if (CheckDrop(piece, piece) == DropFits) {
            fits = true;
            break;
        }
    }
    if (!fits)
        moveTo(spots.front());
    piece->DeleteRegion();
    return piece->m_bounds.GetPointX(0) != start.x || piece->m_bounds.GetPointY(0) != start.y;
}

void CMarkView::PlaidNudgeStep(CDrawCutPiece* piece, float* dx, float* dy)
{
    if (!piece || !m_pDoc || !m_bPlaidState)
        return;
    PlaidAnchor anchor;
    if (!PlaidAnchorOf(*piece, *m_pDoc->GetFabric(), LaidPieces(), &anchor))
        return;
    auto step = [](const PlaidAxis& axis, double at, float* d) {
        if (*d == 0.0f || axis.IsFree())
            return;
        double next = 0.0;
        *d = axis.Next(at, *d > 0.0f ? 1 : -1, &next) && PlaidUsable(next - at) ? PlaidHundredths(next - at) : 0.0f;
    };
    step(anchor.x, anchor.point.x, dx);
    step(anchor.y, anchor.point.y, dy);
}

bool CMarkView::AlignPiecesToPlaid(const std::vector<CDrawCutPiece*>& pieces)
{
    if (!m_bPlaidState)
        return false;
    // The first plaid piece decides; the others keep their places relative to it.
    for (CDrawCutPiece* lead : pieces) {
        const FloatPoint before{lead->m_bounds.GetPointX(0), lead->m_bounds.GetPointY(0)};
        if (!AlignToPlaid(lead))
            continue;
        const float dx = lead->m_bounds.GetPointX(0) - before.x;
        const float dy = lead->m_bounds.GetPointY(0) - before.y;
        for (CDrawCutPiece* other : pieces)
            if (other != lead) {
                other->OffsetCutPiece(dx, dy);
                other->DeleteRegion();
            }
        return true;
    }
    return false;
}

int CMarkView::AlignLaidPiecesToPlaid()
{
    if (!m_bPlaidState || !m_pDoc)
        return 0;
    PlaidAxis lx, ly;
    if (!PlaidLattice(*m_pDoc->GetFabric(), &lx, &ly))
        return 0;
    // Main pieces first: the matched ones then take their phase from main points on the stripes.
    int left = 0;
    bool moved = false;
    for (const bool mains : {true, false}) {
        for (CDrawCutPiece* piece : LaidPieces()) {
            if ((piece->GetMainMatchPointCount() > 0) != mains || IsLocked(piece))
                continue;
            const FloatPoint before{piece->m_bounds.GetPointX(0), piece->m_bounds.GetPointY(0)};
            if (!AlignToPlaid(piece))
                continue;
            if (CheckDrop(piece, piece) == DropFits) {
                moved = true;
            } else {
                piece->OffsetCutPiece(before.x - piece->m_bounds.GetPointX(0), before.y - piece->m_bounds.GetPointY(0));
                ++left;
            }
            piece->DeleteRegion();
        }
    }
    if (moved)
        m_pDoc->SetModifiedFlag(true);
    return left;
}

int CMarkView::NudgePlaidPiece(CDrawCutPiece* piece, int dx, int dy, int cells)
{
    float stepX = static_cast<float>(dx * cells) * 0.1f, stepY = static_cast<float>(dy * cells) * 0.1f;
    const float plainX = stepX, plainY = stepY;
    PlaidNudgeStep(piece, &stepX, &stepY);
    if (stepX == plainX && stepY == plainY)
        return -1;
    if (stepX == 0.0f && stepY == 0.0f)
        return 0;
    // A plaid piece steps whole repeats: a step that does not fit is not shortened (it would
    // leave the stripes) but refused.
    piece->OffsetCutPiece(stepX, stepY);
    if (CheckDrop(piece, piece) != DropFits) {
        piece->OffsetCutPiece(-stepX, -stepY);
        piece->DeleteRegion();
        Prompt("裁片与其他裁片重叠或超出布料可用范围，不能移动");
        return 0;
    }
    piece->DeleteRegion();
    m_pDoc->SetModifiedFlag(true);
    Invalidate();
    return 1;
}

namespace {

// The values of one axis the anchor may take while the piece stays within [lo, hi] (rel the
// anchor's distance from the piece's low edge, size the piece's extent), low first: the stripes'
// places on a striped axis, every 5 mm on a free one; at most limit of them.
std::vector<double> PlaidCandidates(const PlaidAxis& axis, double lo, double hi, double rel, double size, int limit)
{
    std::vector<double> values;
    const double first = lo + rel, last = hi - (size - rel);
    if (!(first <= last) || !std::isfinite(first) || !std::isfinite(last))
        return values;
    if (axis.IsFree()) {
        for (double v = first; v <= last && static_cast<int>(values.size()) < limit; v += 5.0)
            values.push_back(v);
        return values;
    }
    double v = first - 0.6, next = 0.0;
    while (static_cast<int>(values.size()) < limit && axis.Next(v, 1, &next) && next <= last) {
        if (next >= first - 0.05)
            values.push_back(next);
        v = next;
    }
    return values;
}

} // namespace

int CMarkView::LayPlaidPiecesFirst(std::vector<CDrawCutPiece*>& pending)
{
    if (!m_bPlaidState || !m_pDoc)
        return 0;
    const CClothInfo& fabric = *m_pDoc->GetFabric();
    PlaidAxis lx, ly;
    if (!PlaidLattice(fabric, &lx, &ly))
        return 0;
    // Along the fabric as far as its effective length, as the engine lays.
    double length = fabric.m_block.length * 10.0;
    if (fabric.m_fLengthMM > 0)
        length = std::min(length, static_cast<double>(fabric.m_fLengthMM));
    const double width = fabric.m_block.width * 10.0;
    std::vector<CDrawCutPiece*> laid;
    for (int i = 0; i < m_pDoc->GetObjectCount(); ++i)
        if (CDrawCutPiece* p = m_pDoc->GetPieceAt(i); p && std::find(pending.begin(), pending.end(), p) == pending.end())
            laid.push_back(p);
    // Whether the piece lies in the band clear of every piece laid so far.
    auto fits = [&](CDrawCutPiece* piece) {
        if (!fabric.HoldsPiece(*piece))
            return false;
        for (CDrawCutPiece* other : laid)
            if (PiecesOverlap(piece, other) != 0)
                return false;
        return fabric.HoldsPiece(*piece);
    };
    // 同号型裁片180度旋转 (app/SizeWay.h): a copy faces the way of its size before its place is
    // sought, as the rest of the lay takes that way: the first copy of the size laid, else the
    // first of its copies here that may not turn. One that would have to turn and may not is left
    // to the rest of the lay, which gives it back to the bar and says so.
    const bool oneWay = sizeway::Applies(fabric);
    auto wayOf = [&](const CDrawCutPiece& piece) -> const CDrawCutPiece* {
        if (const CDrawCutPiece* way = sizeway::WayOf(laid, piece))
            return way;
        for (const CDrawCutPiece* q : pending)
            if (sizeway::SameGroup(*q, piece) && !sizeway::CanTurnHalf(*q))
                return q;
        return nullptr;
    };
    // Main pieces first: the matched ones take their phase from a main point laid.
    int count = 0;
    for (const bool mains : {true, false}) {
        for (auto it = pending.begin(); it != pending.end();) {
            CDrawCutPiece* piece = *it;
            const bool isMain = piece->GetMainMatchPointCount() > 0;
            PlaidAnchor anchor;
            if (isMain != mains || !PlaidAnchorOf(*piece, fabric, laid, &anchor)) {
                ++it;
                continue;
            }
            if (const CDrawCutPiece* way = oneWay ? wayOf(*piece) : nullptr; way && sizeway::Against(*piece, *way)) {
                // Turned, its anchor is where the turn took it.
                if (!sizeway::TurnToWay(*piece, way) || !PlaidAnchorOf(*piece, fabric, laid, &anchor)) {
                    ++it;
                    continue;
                }
            }
            // The places tried carry the cutting line along; where the piece ends it is traced afresh.
            CCutPieceData::CarriedCuttingLine carried(piece);
            piece->MakeRegion(false);
            const CDrawRect& b = piece->m_bounds;
            const double x0 = std::min(b.GetPointX(0), b.GetPointX(1)), x1 = std::max(b.GetPointX(0), b.GetPointX(1));
            const double y0 = std::min(b.GetPointY(0), b.GetPointY(1)), y1 = std::max(b.GetPointY(0), b.GetPointY(1));
            const std::vector<double> xs =
                PlaidCandidates(anchor.x, 0.0, length, anchor.point.x - x0, x1 - x0, 4000);
            const std::vector<double> ys =
                PlaidCandidates(anchor.y, 0.0, width, anchor.point.y - y0, y1 - y0, 1000);
            // Bottom-left on the lattice: the first place along the fabric, lowest first across it.
            bool placed = false;
            FloatPoint at = anchor.point;
            int budget = 200000; // places tried, so that a crowded fabric cannot hold the lay up
            for (size_t i = 0; i < xs.size() && !placed && budget > 0; ++i)
                for (size_t j = 0; j < ys.size() && !placed && budget-- > 0; ++j) {
                    piece->OffsetCutPiece(PlaidHundredths(xs[i] - at.x), PlaidHundredths(ys[j] - at.y));
                    at = {at.x + PlaidHundredths(xs[i] - at.x), at.y + PlaidHundredths(ys[j] - at.y)};
                    placed = fits(piece);
                }
            piece->DeleteRegion();
            if (!placed) {
                // No place on the lattice: the engine lays it as it lays the others.
                piece->OffsetCutPiece(PlaidHundredths(anchor.point.x - at.x), PlaidHundredths(anchor.point.y - at.y));
                ++it;
                continue;
            }
            laid.push_back(piece);
            it = pending.erase(it);
            ++count;
        }
    }
    return count;
}

// ---- Key-point display ----

void CMarkView::OnKeyPointCommand()
{
    m_bKeyPointDisplay = !m_bKeyPointDisplay;
    m_nMainMatchId = -1;
    CMessageTarget* frame = GetMainWnd();
    CMainFrame* mainFrame = GetMainFrame();
    if (m_bKeyPointDisplay) {
        // A new definition: the bar's pieces and the laid ones lose their matching points.
        if (frame)
            frame->SendMessage(WM_CLEAR_MATCH_POINTS, 0, 0);
        for (CDrawCutPiece* p : LaidPieces()) {
            if (p->GetMatchPointCount() == 0 && p->GetMainMatchPointCount() == 0 &&
                p->m_info.GetInt(CutPieceInfo::kMainPiece) < 0)
                continue;
            p->ClearMatchPoints();
            p->m_info.SetInt(CutPieceInfo::kMainPiece, -1);
            m_pDoc->SetModifiedFlag(true);
        }
        if (mainFrame)
            mainFrame->SetPromptF("%s", "单击裁片的关键点设主对格点，按住Ctrl单击其他裁片的关键点设与之对格的对格点");
    } else {
        m_bPlaidCheck = true;
        if (frame)
            frame->SendMessage(WM_CHECK_PLAID_STATE, 0, 0);
        if (mainFrame)
            mainFrame->SetPromptF("%s", m_bPlaidCheck ? "" : "还有裁片没有对格点，条格排料时不对格");
    }
    Invalidate();
}

bool CMarkView::OnPlaidMouseDown(unsigned flags, CPoint point)
{
    if (!m_bKeyPointDisplay || m_bPlacingCopy || !m_pDoc)
        return false;
    // The key point nearest the pointer within reach, the topmost piece first among equals.
    CDrawCutPiece* hit = nullptr;
    FloatPoint at{};
    double best = kPlaidPickPixels * kPlaidPickPixels;
    const std::vector<CDrawCutPiece*> laid = LaidPieces();
    for (auto it = laid.rbegin(); it != laid.rend(); ++it) {
        CPointList points;
        (*it)->CollectPoints(&points);
        for (int i = 0; i < points.GetSize(); ++i) {
            FloatPoint p = points[i];
            CPoint c;
            ModelToClient(&p, 1, &c);
            const double ex = static_cast<double>(c.x) - point.x;
            const double ey = static_cast<double>(c.y) - point.y;
            const double d2 = ex * ex + ey * ey;
            if (d2 <= best && (!hit || d2 < best)) {
                best = d2;
                hit = *it;
                at = points[i];
            }
        }
    }
    if (!hit)
        return false;
    if (flags & MK_CONTROL)
        AddPlaidMatchPoint(hit, at);
    else
        AddPlaidMainPoint(hit, at);
    Invalidate();
    return true;
}

int CMarkView::NextPlaidMatchId() const
{
    // One past the highest id in use; when that runs past the largest int (ids read from a file),
    // the lowest id not in use.
    std::vector<int> used;
    for (CDrawCutPiece* p : LaidPieces()) {
        for (int j = 0; j < p->GetMainMatchPointCount(); ++j) {
            float x = 0, y = 0;
            int id = -1;
            p->GetMainMatchPoint(j, &x, &y, &id);
            if (id >= 0)
                used.push_back(id);
        }
        for (int j = 0; j < p->GetMatchPointCount(); ++j) {
            float x = 0, y = 0;
            int id = -1;
            p->GetMatchPoint(j, &x, &y, &id);
            if (id >= 0)
                used.push_back(id);
        }
    }
    if (used.empty())
        return 0;
    std::sort(used.begin(), used.end());
    if (used.back() < std::numeric_limits<int>::max())
        return used.back() + 1;
    int next = 0;
    for (int id : used) {
        if (id > next)
            break;
        if (id == next)
            ++next;
    }
    return next;
}

void CMarkView::SendPlaidPoint(CDrawCutPiece* piece, FloatPoint at, bool main, int first, int id)
{
    CMessageTarget* frame = GetMainWnd();
    if (!frame)
        return;
    // A copy of the laid piece with this point alone, so that the bar appends it and no other.
    piece->NumberParts();
    auto copy = std::make_unique<CDrawCutPiece>(*piece);
    copy->ClearMatchPoints();
    if (main)
        copy->AddMainMatchPoint(at.x, at.y, first, id, 0);
    else
        copy->AddMatchPoint(at.x, at.y, first, id, 0);
    frame->SendMessage(main ? WM_COPY_MAIN_MATCH_POINT : WM_COPY_MATCH_POINT, reinterpret_cast<uintptr_t>(copy.get()),
                       0);
}

void CMarkView::AddPlaidMainPoint(CDrawCutPiece* piece, FloatPoint at)
{
    CMainFrame* frame = GetMainFrame();
    if (piece->GetMatchPointCount() > 0) {
        if (frame)
            frame->SetPromptF("%s", "此裁片已与主对格点对格，不能再设主对格点");
        return;
    }
    // A main matching point clicked again is taken up for the next links.
    for (int j = 0; j < piece->GetMainMatchPointCount(); ++j) {
        float x = 0, y = 0;
        int id = -1;
        piece->GetMainMatchPoint(j, &x, &y, &id);
        if (id >= 0 && std::fabs(x - at.x) < kPlaidSamePoint && std::fabs(y - at.y) < kPlaidSamePoint) {
            m_nMainMatchId = id;
            if (frame)
                frame->SetPromptF("主对格点%d：按住Ctrl单击其他裁片的关键点与之对格", id);
            return;
        }
    }
    const int id = NextPlaidMatchId();
    piece->AddMainMatchPoint(at.x, at.y, 0, id, 0);
    if (piece->m_info.GetInt(CutPieceInfo::kMainPiece) < 0) {
        piece->m_info.SetInt(CutPieceInfo::kMainPiece, 0);
        piece->m_info.SetFloat(CutPieceInfo::kPlaidX, at.x - piece->BoundsCorner().x);
        piece->m_info.SetFloat(CutPieceInfo::kPlaidY, at.y - piece->BoundsCorner().y);
    }
    SendPlaidPoint(piece, at, true, 0, id);
    m_nMainMatchId = id;
    m_pDoc->SetModifiedFlag(true);
    if (frame)
        frame->SetPromptF("主对格点%d：按住Ctrl单击其他裁片的关键点与之对格", id);
}

void CMarkView::AddPlaidMatchPoint(CDrawCutPiece* piece, FloatPoint at)
{
    CMainFrame* frame = GetMainFrame();
    const std::vector<CDrawCutPiece*> laid = LaidPieces();
    const CDrawCutPiece* main = PlaidPieceWithMainPoint(laid, m_nMainMatchId, nullptr);
    if (!main) {
        if (frame)
            frame->SetPromptF("%s", "请先单击主裁片的关键点设主对格点");
        return;
    }
    if (piece->GetMainMatchPointCount() > 0 || PlaidSameKind(*piece, *main)) {
        if (frame)
            frame->SetPromptF("%s", "主裁片不能再设对格点");
        return;
    }
    for (int j = 0; j < piece->GetMatchPointCount(); ++j) {
        float x = 0, y = 0;
        int id = -1;
        piece->GetMatchPoint(j, &x, &y, &id);
        if (id == m_nMainMatchId && std::fabs(x - at.x) < kPlaidSamePoint && std::fabs(y - at.y) < kPlaidSamePoint) {
            if (frame)
                frame->SetPromptF("此点已与主对格点%d对格", id);
            return;
        }
    }
    const int mainPiece = main->m_info.GetInt(CutPieceInfo::kId);
    piece->AddMatchPoint(at.x, at.y, mainPiece, m_nMainMatchId, 0);
    if (piece->m_info.GetInt(CutPieceInfo::kMainPiece) < 0) {
        // A main piece's id as a file gave it may be the largest int: the index stays above 0.
        piece->m_info.SetInt(CutPieceInfo::kMainPiece,
                             mainPiece < std::numeric_limits<int>::max() ? std::max(mainPiece, 0) + 1 : mainPiece);
        piece->m_info.SetFloat(CutPieceInfo::kPlaidX, at.x - piece->BoundsCorner().x);
        piece->m_info.SetFloat(CutPieceInfo::kPlaidY, at.y - piece->BoundsCorner().y);
    }
    SendPlaidPoint(piece, at, false, mainPiece, m_nMainMatchId);
    m_pDoc->SetModifiedFlag(true);
    if (frame)
        frame->SetPromptF("对格点：与主对格点%d对格", m_nMainMatchId);
}
