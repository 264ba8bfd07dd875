#include "lines/DrawComposite.h"

#include "DC.h"
#include "Deliverable.h"
#include "File.h"
#include "Numeric.h"
#include "factory/EntityFactory.h"
#include "lines/ChildList.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"
#include "lines/LineHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// The radius within which PlacePointOn looks for the child that completes the point.
constexpr float kPlaceTolerance = 5.0f;

// The factor that fits a model extent into a device extent; false when the model extent gives
// none (no width, or the unbounded box of nothing).
bool FitFactor(float device, float model, float& factor)
{
    if (!(model > 0.0f) || !std::isfinite(model))
        return false;
    factor = device / model;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CDrawComposite::CDrawComposite()
{
    m_dwType |= DOT_LINEBASE | DOT_COMPOSITE;
}

CDrawComposite::CDrawComposite(const CDrawComposite& src) : CDrawLineBase(src)
{
    AppendChildCopies(m_children, src.m_children);
}

CDrawComposite::CDrawComposite(CFile* file) : CDrawLineBase(file)
{
    LoadChildren(file);
}

CDrawComposite& CDrawComposite::operator=(const CDrawComposite& src)
{
    if (this == &src)
        return *this;
    CDrawObj::operator=(src);
    DeleteChildren();
    m_bOwnsChildren = 1;
    for (const CDrawObj* child : src.m_children) {
        CDrawObj* copy = CloneObject(child);
        if (copy && AddChild(copy) < 0)
            delete copy; // refused (a chain takes only elements that connect)
    }
    return *this;
}

CDrawComposite::~CDrawComposite() { DeleteChildren(); }

void CDrawComposite::DeleteChildren() { DeleteChildList(m_children, m_bOwnsChildren != 0); }

// ---------------------------------------------------------------------------------------------
// Children

void CDrawComposite::SwapChildren(int i, int j)
{
    std::swap(m_children[static_cast<size_t>(i)], m_children[static_cast<size_t>(j)]);
}

void CDrawComposite::SetChildCount(int n, int /*growBy*/)
{
    m_children.resize(n > 0 ? static_cast<size_t>(n) : 0, nullptr);
}

void CDrawComposite::InsertChild(int i, CDrawObj* p)
{
    if (i < 0)
        return;
    if (i < GetChildCount()) {
        m_children.insert(m_children.begin() + i, p);
    } else {
        m_children.resize(static_cast<size_t>(i) + 1, nullptr);
        m_children[static_cast<size_t>(i)] = p;
    }
}

int CDrawComposite::FindChild(const CDrawObj* p) const
{
    const auto it = std::find(m_children.begin(), m_children.end(), p);
    return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

bool CDrawComposite::HasSameChildren(const CDrawComposite& other) const { return m_children == other.m_children; }

int CDrawComposite::ReplaceChild(int i, CDrawObj* p, bool keepOld)
{
    if (i < 0 || i >= GetChildCount())
        return -1;
    CDrawObj* old = m_children[static_cast<size_t>(i)];
    m_children[static_cast<size_t>(i)] = p;
    if (m_bOwnsChildren && !keepOld && old != p)
        delete old;
    return i;
}

int CDrawComposite::ReplaceChildByChildren(int i, CDrawComposite* other, bool keepOld)
{
    if (other == nullptr || other == this || other->m_children.empty() || i < 0 || i >= GetChildCount())
        return -1;
    // The children move: taken out of other first, so that no pointer stays in both lists.
    std::vector<CDrawObj*> moved;
    moved.swap(other->m_children);
    m_children.reserve(m_children.size() + moved.size() - 1);
    ReplaceChild(i, moved[0], keepOld);
    m_children.insert(m_children.begin() + i + 1, moved.begin() + 1, moved.end());
    return static_cast<int>(moved.size());
}

int CDrawComposite::AppendCopiesOf(const CDrawComposite& other)
{
    const int count = other.GetChildCount();
    for (const CDrawObj* child : other.m_children) {
        std::unique_ptr<CDrawObj> copy(CloneObject(child));
        if (copy) {
            m_children.push_back(copy.get());
            copy.release();
        }
    }
    return count;
}

void CDrawComposite::AppendChildrenOf(const CDrawComposite& other)
{
    if (&other == this)
        return;
    m_children.insert(m_children.end(), other.m_children.begin(), other.m_children.end());
}

int CDrawComposite::TakeChildrenOf(CDrawComposite* other)
{
    const int first = GetChildCount();
    if (other == nullptr || other == this)
        return first;
    other->m_bOwnsChildren = 0;
    m_children.insert(m_children.end(), other->m_children.begin(), other->m_children.end());
    return first;
}

bool CDrawComposite::ShareChildren(const std::vector<CDrawObj*>& children)
{
    if (&children == &m_children) {
        // Sharing its own list: the pointers stay and they are no longer owned.
        m_bOwnsChildren = 0;
        return true;
    }
    const std::vector<CDrawObj*> shared = children;
    DeleteChildren();
    m_bOwnsChildren = 0;
    m_children = shared;
    return true;
}

void CDrawComposite::ReverseChildOrder() { std::reverse(m_children.begin(), m_children.end()); }

int CDrawComposite::AddChild(CDrawObj* p)
{
    m_children.push_back(p);
    return GetChildCount() - 1;
}

int CDrawComposite::AddChildCopy(const CDrawObj* p)
{
    std::unique_ptr<CDrawObj> copy(CloneObject(p));
    if (copy) {
        m_children.push_back(copy.get());
        copy.release();
    }
    return -1;
}

float CDrawComposite::GetLengthToPoint(float, float, int) const { return kNoLength; }

// ---------------------------------------------------------------------------------------------
// Transforms: the children first, then the composite's own points.

void CDrawComposite::RotateAboutPointObj(const CDrawObj* pt, float angle)
{
    for (CDrawObj* child : m_children)
        if (child)
            child->RotateAboutPointObj(pt, angle);
    CDrawObj::Rotate(pt->GetPointX(0), pt->GetPointY(0), angle);
}

void CDrawComposite::Rotate(float cx, float cy, float angle)
{
    for (CDrawObj* child : m_children)
        if (child)
            child->Rotate(cx, cy, angle);
    CDrawObj::Rotate(cx, cy, angle);
}

bool CDrawComposite::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    if (std::sqrt(dx * dx + dy * dy) < 1.0f)
        return true;
    for (CDrawObj* child : m_children)
        if (child)
            child->MirrorAboutLine(x1, y1, x2, y2);

    float a, b, c;
    if (!CDrawLine(x1, y1, x2, y2).GetLineEquation(&a, &b, &c))
        return false;
    const double k = static_cast<double>(a) * a + static_cast<double>(b) * b;
    for (int i = 0; i < m_points.GetSize(); ++i) {
        FloatPoint& p = m_points[i];
        const double s = static_cast<double>(a) * p.x + static_cast<double>(b) * p.y + 2.0 * c;
        const double u = static_cast<double>(b) * p.x - static_cast<double>(a) * p.y;
        p.x = static_cast<float>((b * u - a * s) / k);
        p.y = static_cast<float>((-b * s - a * u) / k);
    }
    return true;
}

void CDrawComposite::MirrorAboutPoint(float cx, float cy)
{
    for (CDrawObj* child : m_children)
        if (child)
            child->MirrorAboutPoint(cx, cy);
    CDrawObj::MirrorAboutPoint(cx, cy);
}

void CDrawComposite::OffsetByPointObj(const CDrawObj* pt)
{
    for (CDrawObj* child : m_children)
        if (child)
            child->OffsetByPointObj(pt);
    CDrawObj::Offset(pt->GetPointX(0), pt->GetPointY(0));
}

void CDrawComposite::MovePoint(int, float, float) {}

void CDrawComposite::Offset(float dx, float dy)
{
    for (CDrawObj* child : m_children)
        if (child)
            child->Offset(dx, dy);
    CDrawObj::Offset(dx, dy);
}

void CDrawComposite::Scale(float cx, float cy, float sx, float sy)
{
    // A group scales as a whole, as a block does: its children with it.
    for (CDrawObj* child : m_children)
        if (child)
            child->Scale(cx, cy, sx, sy);
    CDrawObj::Scale(cx, cy, sx, sy);
}

void CDrawComposite::ReversePoints()
{
    const int n = GetChildCount();
    for (int i = 0; i < n / 2; ++i) {
        CDrawObj*& front = m_children[static_cast<size_t>(i)];
        CDrawObj*& back = m_children[static_cast<size_t>(n - 1 - i)];
        if (front)
            front->ReversePoints();
        if (back)
            back->ReversePoints();
        std::swap(front, back);
    }
    if (n % 2 == 1 && m_children[static_cast<size_t>(n / 2)])
        m_children[static_cast<size_t>(n / 2)]->ReversePoints();
}

// ---------------------------------------------------------------------------------------------
// Queries

bool CDrawComposite::IsSameAs(const CDrawObj* other) const
{
    const auto* group = dynamic_cast<const CDrawComposite*>(other);
    if (group == nullptr || group->m_dwType != m_dwType || group->GetChildCount() != GetChildCount())
        return false;
    for (int i = 0; i < GetChildCount(); ++i) {
        const CDrawObj* mine = GetChild(i);
        const CDrawObj* theirs = group->GetChild(i);
        if (mine == nullptr || theirs == nullptr ? mine != theirs : !mine->IsSameAs(theirs))
            return false;
    }
    return true;
}

bool CDrawComposite::StretchAlongLine(const CDrawObj*, float, float, float) { return false; }

bool CDrawComposite::IsPieceEntity(int, int, int, int) const { return false; }

CDrawObj* CDrawComposite::HitTest(float* x, float* y, float tol, uint32_t /*typeMask*/)
{
    for (CDrawObj* child : m_children)
        if (child && child->HitTest(x, y, tol, 0xFFFFFFFFu))
            return child;
    return nullptr;
}

CDrawRect CDrawComposite::GetBounds() const
{
    float minX = FLT_MAX;
    float minY = FLT_MAX;
    float maxX = -FLT_MAX;
    float maxY = -FLT_MAX;
    for (const CDrawObj* child : m_children) {
        if (child == nullptr)
            continue;
        const CDrawRect box = child->GetBounds();
        if (box.GetPointX(0) < minX)
            minX = box.GetPointX(0);
        if (box.GetPointY(0) < minY)
            minY = box.GetPointY(0);
        if (box.GetPointX(1) > maxX)
            maxX = box.GetPointX(1);
        if (box.GetPointY(1) > maxY)
            maxY = box.GetPointY(1);
    }
    return CDrawRect(minX, minY, maxX, maxY);
}

// ---------------------------------------------------------------------------------------------
// Output

float CDrawComposite::Output(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc,
                             float scaleX, const FloatPoint* origin, int mode, float scaleY, bool plot)
{
    // Mode 0: the composite prepares the device context itself (0.1 mm units, y up, the
    // rectangle taken into them) and leaves it as it was afterwards.
    const bool prepare = mode == 0 && dc != nullptr;
    int saved = 0;
    float logical[4];
    if (prepare) {
        saved = dc->SaveDC();
        dc->SetMapMode(MM_LOMETRIC);
        if (rect != nullptr) {
            CPoint corners[2] = {{TruncToInt(rect[0]), TruncToInt(rect[1])},
                                 {TruncToInt(rect[2]), TruncToInt(rect[3])}};
            dc->DPtoLP(corners, 2);
            logical[0] = static_cast<float>(corners[0].x);
            logical[1] = static_cast<float>(corners[0].y);
            logical[2] = static_cast<float>(corners[1].x);
            logical[3] = static_cast<float>(corners[1].y);
            rect = logical;
        }
    }

    const bool fitCentred = scaleX == -1.0f;
    const bool fit = fitCentred || scaleX == -2.0f;
    FloatPoint used = origin ? *origin : FloatPoint{};
    if (origin == nullptr || fit) {
        const CDrawRect box = GetBounds();
        const float x0 = box.GetPointX(0);
        const float y0 = box.GetPointY(0);
        const float x1 = box.GetPointX(1);
        const float y1 = box.GetPointY(1);
        // Fitting with -1.0 centres the children on their bounds; -2.0 keeps a given origin.
        if (origin == nullptr || fitCentred)
            used = {0.5f * (x0 + x1), 0.5f * (y0 + y1)};
        if (fit) {
            const float deviceWidth = rect ? rect[2] - rect[0] : 0.0f;
            const float deviceHeight = rect ? std::fabs(rect[3] - rect[1]) : 0.0f;
            float fx = 0.0f;
            float fy = 0.0f;
            const bool hasX = FitFactor(deviceWidth, x1 - x0, fx);
            const bool hasY = FitFactor(deviceHeight, y1 - y0, fy);
            // An axis without extent sets no limit; with neither, the children keep their size
            // (the bounds of one point, or of nothing, cannot be fitted).
            if (!hasX)
                fx = hasY ? fy : 1.0f;
            if (!hasY)
                fy = fx;
            if (scaleY == -2.0f) {
                scaleX = fx;
                scaleY = fy;
            } else {
                // scaleY stays: -1.0 still means the same scale as x for the children.
                scaleX = fy < fx ? fy : fx;
            }
        }
    }

    if (dc != nullptr) {
        for (CDrawObj* child : m_children) {
            if (child == nullptr)
                continue;
            if (plot)
                child->Plot(buffer, port, unitFactor, rect, dc, scaleX, &used, 1, scaleY, std::string(),
                            std::string());
            else
                child->Draw(rect, dc, scaleX, &used, 1, scaleY, std::string(), std::string());
        }
    }
    if (prepare)
        dc->RestoreDC(saved);
    return scaleX;
}

float CDrawComposite::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
                           std::string, std::string)
{
    return Output(nullptr, nullptr, 0.0f, rect, dc, scaleX, origin, mode, scaleY, false);
}

float CDrawComposite::Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc,
                           float scaleX, const FloatPoint* origin, int mode, float scaleY, std::string, std::string)
{
    return Output(buffer, port, unitFactor, rect, dc, scaleX, origin, mode, scaleY, true);
}

void CDrawComposite::GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours,
                                       std::vector<int>& weights, float originX, float originY, float sx, float sy)
{
    for (CDrawObj* child : m_children)
        if (child && !(child->m_dwState & DOS_HIDDEN))
            child->GetOutputPolyline(records, colours, weights, originX, originY, sx, sy);
}

// ---------------------------------------------------------------------------------------------
// Removing children

void CDrawComposite::RemoveAllPoints() { DeleteChildren(); }

void CDrawComposite::RemovePoints(int i, int n) { RemoveChildRange(m_children, m_bOwnsChildren != 0, i, n); }

// ---------------------------------------------------------------------------------------------
// Record

void CDrawComposite::Load(CFile* file)
{
    // The record is read whole into a new composite; this one takes it over only then.
    CDrawComposite loaded = ReadWhole<CDrawComposite>(file);
    TakeLineBaseRecord(loaded);
    DeleteChildren();
    m_children.swap(loaded.m_children);
    m_bOwnsChildren = 1;
}

void CDrawComposite::LoadChildren(CFile* file)
{
    const uint32_t count = file->ReadU32();
    file->CheckCount(count, kMinEntityRecordSize);

    // Nothing is reserved from the count: the list grows with the children actually read.
    std::vector<std::unique_ptr<CDrawObj>> children;
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<CDrawObj> child(CreateObjectFromStream(file));
        // The factory stops inside a record it cannot rebuild (a kind the model does not know
        // is left after its type word), so nothing after it can be read: the whole group is
        // refused rather than read on inside that child's body.
        if (!child)
            throw CFileException(CFileException::badFormat, "group member record cannot be read", file->GetFilePath());
        children.push_back(std::move(child));
    }

    AdoptChildList(m_children, m_bOwnsChildren != 0, children);
    m_bOwnsChildren = 1;
}

void CDrawComposite::Save(CFile* file, bool withType)
{
    if (withType)
        file->WriteU32(m_dwType);
    CDrawLineBase::Save(file, false);
    file->WriteU32(CountChildRecords(m_children));
    SaveChildRecords(file, m_children);
}

// ---------------------------------------------------------------------------------------------
// Line-like interface: handed to the line-like children.

bool CDrawComposite::GetPerpendicularLine(float x, float y, CDrawLine* out) const
{
    for (const CDrawObj* child : m_children)
        if (const CDrawLineBase* line = AsLine(child); line && line->GetPerpendicularLine(x, y, out))
            return true;
    return false;
}

bool CDrawComposite::Trim(float pickX, float pickY, const CPointList* cuts, CDrawComposite* out) const
{
    bool any = false;
    for (const CDrawObj* child : m_children)
        if (const CDrawLineBase* line = AsLine(child); line && line->Trim(pickX, pickY, cuts, out))
            any = true;
    return any;
}

bool CDrawComposite::IsNearBounds(float x, float y) const
{
    for (const CDrawObj* child : m_children)
        if (const CDrawLineBase* line = AsLine(child); line && line->IsNearBounds(x, y))
            return true;
    return false;
}

bool CDrawComposite::ExtendToBoundary(const CDrawObj* boundary, float pickX, float pickY)
{
    for (CDrawObj* child : m_children)
        if (CDrawLineBase* line = AsLine(child))
            line->ExtendToBoundary(boundary, pickX, pickY);
    return false;
}

bool CDrawComposite::GetIntersections(const CDrawObj* other, CPointList* out, int mode) const
{
    bool any = false;
    for (const CDrawObj* child : m_children)
        if (const CDrawLineBase* line = AsLine(child); line && line->GetIntersections(other, out, mode))
            any = true;
    return any;
}

bool CDrawComposite::KeepSideOf(const CDrawLine* cutter, CDrawComposite* out, int side) const
{
    bool any = false;
    for (const CDrawObj* child : m_children)
        if (const CDrawLineBase* line = AsLine(child); line && line->KeepSideOf(cutter, out, side))
            any = true;
    return any;
}

bool CDrawComposite::Intersects(const CDrawObj* other) const
{
    for (const CDrawObj* child : m_children)
        if (const CDrawLineBase* line = AsLine(child); line && line->Intersects(other))
            return true;
    return false;
}

void CDrawComposite::CollectPoints(float step, CPointList* out, int) const
{
    for (const CDrawObj* child : m_children)
        if (const CDrawLineBase* line = AsLine(child))
            line->CollectPoints(step, out, 0);
}

bool CDrawComposite::OffsetParallel(float dStart, float dEnd, int, int)
{
    // The marker program's composite leaves its children where they are (a chain keeps its own
    // parallel offset).
    if (CurrentDeliverable() == Deliverable::Layora)
        return false;
    for (CDrawObj* child : m_children)
        if (CDrawLineBase* line = AsLine(child))
            line->OffsetParallel(dStart, dEnd, 0, 0);
    return false;
}

bool CDrawComposite::PlacePointOn(float* x, float* y) const
{
    for (CDrawObj* child : m_children) {
        if (child == nullptr || child->HitTest(x, y, kPlaceTolerance, 0xFFFFFFFFu) == nullptr)
            continue;
        // The first child near the point completes it, even when a later one is nearer; a child
        // that is not line-like cannot.
        const CDrawLineBase* line = AsLine(child);
        return line != nullptr && line->PlacePointOn(x, y);
    }
    return false;
}
