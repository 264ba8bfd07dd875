#include "lines/DrawBlock.h"

#include "DC.h"
#include "File.h"
#include "Numeric.h"
#include "base/BaseHelpers.h"
#include "factory/EntityFactory.h"
#include "lines/ChildList.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"

#include <cfloat>
#include <cmath>
#include <memory>

// ---------------------------------------------------------------------------------------------
// Construction

CDrawBlock::CDrawBlock()
{
    m_dwType |= DOT_BLOCK;
    m_dwState |= DOS_VALID;
}

CDrawBlock::CDrawBlock(const CDrawBlock& src)
    : CDrawObj(src),
      m_ptBase(src.m_ptBase),
      m_strDescription(src.m_strDescription),
      m_strCategory(src.m_strCategory),
      m_strName(src.m_strName)
{
    AppendChildCopies(m_children, src.m_children);
}

CDrawBlock::CDrawBlock(CFile* file) : CDrawObj(file)
{
    LoadOwnPart(file);
}

CDrawBlock& CDrawBlock::operator=(const CDrawBlock& src)
{
    if (this == &src)
        return *this;
    m_strDescription = src.m_strDescription;
    m_strCategory = src.m_strCategory;
    m_strName = src.m_strName;
    m_ptBase = src.m_ptBase;
    for (const CDrawObj* child : src.m_children)
        AddChildCopy(child);
    return *this;
}

CDrawBlock::~CDrawBlock() { DeleteOwnedChildren(); }

void CDrawBlock::DeleteOwnedChildren() { DeleteChildList(m_children, m_bOwnsChildren != 0); }

// ---------------------------------------------------------------------------------------------
// Children

int CDrawBlock::AddChild(CDrawObj* p)
{
    m_children.push_back(p);
    return GetChildCount() - 1;
}

int CDrawBlock::AddChildCopy(const CDrawObj* p)
{
    // A child that cannot be copied is left out rather than kept as an empty slot.
    std::unique_ptr<CDrawObj> copy(CloneObject(p));
    if (!copy)
        return -1;
    m_children.push_back(copy.get());
    copy.release();
    return GetChildCount() - 1;
}

void CDrawBlock::InsertChildAt(int i, CDrawObj* p, int count)
{
    if (i < 0 || count <= 0)
        return;
    if (static_cast<size_t>(i) >= m_children.size())
        m_children.resize(static_cast<size_t>(i), nullptr);
    m_children.insert(m_children.begin() + i, static_cast<size_t>(count), p);
}

// ---------------------------------------------------------------------------------------------
// Base point

void CDrawBlock::SetBasePoint(float x, float y) { m_ptBase = {x, y}; }

void CDrawBlock::GetBasePoint(FloatPoint* out) const { *out = m_ptBase; }

void CDrawBlock::MoveBaseTo(float x, float y)
{
    Offset(x - m_ptBase.x, y - m_ptBase.y);
    m_ptBase = {x, y};
}

// ---------------------------------------------------------------------------------------------
// Transforms
//
// The base point follows a transform by taking the base-class answer of the same transform as a
// point entity.

void CDrawBlock::RotateAboutPointObj(const CDrawObj* pt, float angle)
{
    CDrawPoint base(m_ptBase.x, m_ptBase.y);
    base.CDrawObj::RotateAboutPointObj(pt, angle);
    m_ptBase = {base.GetPointX(0), base.GetPointY(0)};
    for (CDrawObj* child : m_children)
        if (child)
            child->RotateAboutPointObj(pt, angle);
}

void CDrawBlock::Rotate(float cx, float cy, float angle)
{
    CDrawPoint base(m_ptBase.x, m_ptBase.y);
    base.CDrawObj::Rotate(cx, cy, angle);
    m_ptBase = {base.GetPointX(0), base.GetPointY(0)};
    for (CDrawObj* child : m_children)
        if (child)
            child->Rotate(cx, cy, angle);
}

bool CDrawBlock::MirrorAboutLineObj(const CDrawObj* line)
{
    CDrawPoint base(m_ptBase.x, m_ptBase.y);
    base.CDrawObj::MirrorAboutLineObj(line);
    m_ptBase = {base.GetPointX(0), base.GetPointY(0)};
    bool all = true;
    for (CDrawObj* child : m_children)
        if (child && !child->MirrorAboutLineObj(line))
            all = false;
    return all;
}

void CDrawBlock::MirrorAboutPointObj(const CDrawObj* pt)
{
    for (CDrawObj* child : m_children)
        if (child)
            child->MirrorAboutPointObj(pt);
}

bool CDrawBlock::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    bool all = true;
    for (CDrawObj* child : m_children)
        if (child && !child->MirrorAboutLine(x1, y1, x2, y2))
            all = false;
    return all;
}

void CDrawBlock::MirrorAboutPoint(float cx, float cy)
{
    CDrawPoint base(m_ptBase.x, m_ptBase.y);
    base.CDrawObj::MirrorAboutPoint(cx, cy);
    m_ptBase = {base.GetPointX(0), base.GetPointY(0)};
    for (CDrawObj* child : m_children)
        if (child)
            child->MirrorAboutPoint(cx, cy);
}

void CDrawBlock::OffsetByPointObj(const CDrawObj* pt)
{
    m_ptBase.x += pt->GetPointX(0);
    m_ptBase.y += pt->GetPointY(0);
    for (CDrawObj* child : m_children)
        if (child)
            child->OffsetByPointObj(pt);
}

void CDrawBlock::MovePoint(int, float, float) {}

void CDrawBlock::Offset(float dx, float dy)
{
    m_ptBase.x += dx;
    m_ptBase.y += dy;
    for (CDrawObj* child : m_children)
        if (child)
            child->Offset(dx, dy);
}

void CDrawBlock::Scale(float cx, float cy, float sx, float sy)
{
    m_ptBase.x = (1.0f - sx) * cx + sx * m_ptBase.x;
    m_ptBase.y = (1.0f - sy) * cy + sy * m_ptBase.y;
    for (CDrawObj* child : m_children)
        if (child)
            child->Scale(cx, cy, sx, sy);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool CDrawBlock::IsSameAs(const CDrawObj* other) const
{
    const auto* block = dynamic_cast<const CDrawBlock*>(other);
    if (block == nullptr || block->m_dwType != m_dwType || block->GetChildCount() != GetChildCount())
        return false;
    for (int i = 0; i < GetChildCount(); ++i) {
        const CDrawObj* mine = GetChild(i);
        const CDrawObj* theirs = block->GetChild(i);
        if (mine == nullptr || theirs == nullptr ? mine != theirs : !mine->IsSameAs(theirs))
            return false;
    }
    return true;
}

CDrawPoint CDrawBlock::GetPointEntity(int) const { return CDrawPoint(0.0f, 0.0f); }

bool CDrawBlock::StretchAlongLine(const CDrawObj*, float, float, float) { return false; }

bool CDrawBlock::IsPieceEntity(int, int, int, int) const { return false; }

CDrawObj* CDrawBlock::HitTestPointObj(const CDrawObj* pt, float tol, int ignored)
{
    for (CDrawObj* child : m_children)
        if (child && child->HitTestPointObj(pt, tol, ignored))
            return this;
    return nullptr;
}

CDrawObj* CDrawBlock::HitTest(float* x, float* y, float tol, uint32_t typeMask)
{
    for (CDrawObj* child : m_children)
        if (child && child->HitTest(x, y, tol, typeMask))
            return this;
    return nullptr;
}

CDrawRect CDrawBlock::GetBounds() const
{
    float minX = FLT_MAX;
    float minY = FLT_MAX;
    float maxX = -FLT_MAX;
    float maxY = -FLT_MAX;
    for (const CDrawObj* child : m_children) {
        if (child == nullptr)
            continue;
        const uint32_t type = child->m_dwType;
        FloatPoint lo;
        FloatPoint hi;
        if (type & DOT_LINEBASE) {
            const CDrawRect box = child->GetBounds();
            lo = {box.GetPointX(0), box.GetPointY(0)};
            hi = {box.GetPointX(1), box.GetPointY(1)};
        } else if (type & DOT_RECT) {
            if (child->GetPointCount() < 2)
                continue;
            lo = {child->GetPointX(0), child->GetPointY(0)};
            hi = {child->GetPointX(1), child->GetPointY(1)};
        } else if (type & DOT_TEXT) {
            if (child->GetPointCount() < 6)
                continue;
            lo = {child->GetPointX(4), child->GetPointY(4)};
            hi = {child->GetPointX(5), child->GetPointY(5)};
        } else if (type & DOT_POINT) {
            if (child->GetPointCount() < 1)
                continue;
            lo = {child->GetPointX(0), child->GetPointY(0)};
            hi = lo;
        } else {
            continue; // nested blocks, notch groups, pieces: not counted
        }
        if (lo.x < minX)
            minX = lo.x;
        if (lo.y < minY)
            minY = lo.y;
        if (hi.x > maxX)
            maxX = hi.x;
        if (hi.y > maxY)
            maxY = hi.y;
    }
    return CDrawRect(minX, minY, maxX, maxY);
}

// ---------------------------------------------------------------------------------------------
// Output

float CDrawBlock::Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
                       std::string, std::string)
{
    for (CDrawObj* child : m_children)
        if (child)
            child->Draw(rect, dc, scaleX, origin, mode, scaleY, std::string(), std::string());
    return 0.0f;
}

void CDrawBlock::DrawPreview(const float* rect, CDC* dc, float sx, int, int, float sy)
{
    if (rect == nullptr || dc == nullptr)
        return;
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_LOMETRIC);
    CBrush hollow = CBrush::MakeHollow();
    CBrush* oldBrush = dc->SelectObject(&hollow);

    CPoint corners[2] = {{TruncToInt(rect[0]), TruncToInt(rect[1])}, {TruncToInt(rect[2]), TruncToInt(rect[3])}};
    dc->DPtoLP(corners, 2);
    const float logical[4] = {static_cast<float>(corners[0].x), static_cast<float>(corners[0].y),
                              static_cast<float>(corners[1].x), static_cast<float>(corners[1].y)};

    // The scale that fits the bounds into the device rectangle; an extent of nothing (a single
    // point) or of everything (no counted child) gives none, and the block keeps its size.
    const CDrawRect box = GetBounds();
    const float width = box.GetPointX(1) - box.GetPointX(0);
    const float height = box.GetPointY(1) - box.GetPointY(0);
    float s = 0.0f;
    bool hasScale = false;
    if (width > 0.0f && std::isfinite(width)) {
        s = (rect[2] - rect[0]) / width;
        hasScale = true;
    }
    if (height > 0.0f && std::isfinite(height)) {
        const float fy = (rect[3] - rect[1]) / height;
        s = hasScale && s < fy ? s : fy;
        hasScale = true;
    }
    if (!hasScale)
        s = 1.0f;
    const FloatPoint centre{0.5f * (box.GetPointX(0) + box.GetPointX(1)), 0.5f * (box.GetPointY(0) + box.GetPointY(1))};

    for (CDrawObj* child : m_children)
        if (child && !(child->m_dwState & DOS_HIDDEN))
            child->Draw(logical, dc, sx * s, &centre, 1, sy * s, std::string(), std::string());

    // The base point: a red cross, 4 units to each side.
    CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    CPen* oldPen = dc->SelectObject(&red);
    const float X = (m_ptBase.x - centre.x) * s * sx + (logical[0] + logical[2]) / 2;
    const float Y = (m_ptBase.y - centre.y) * s * sy + (logical[1] + logical[3]) / 2;
    dc->MoveTo(TruncToInt(X + 4.0f), TruncToInt(Y + 4.0f));
    dc->LineTo(TruncToInt(X - 4.0f), TruncToInt(Y - 4.0f));
    dc->MoveTo(TruncToInt(X + 4.0f), TruncToInt(Y - 4.0f));
    dc->LineTo(TruncToInt(X - 4.0f), TruncToInt(Y + 4.0f));

    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->RestoreDC(saved);
}

void CDrawBlock::GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours,
                                   std::vector<int>& weights, float originX, float originY, float sx, float sy)
{
    for (CDrawObj* child : m_children) {
        if (child == nullptr)
            continue;
        const bool visibleLine = (child->m_dwType & DOT_LINEBASE) && !(child->m_dwState & DOS_HIDDEN);
        if (visibleLine || (child->m_dwType & DOT_NOTCHES))
            child->GetOutputPolyline(records, colours, weights, originX, originY, sx, sy);
    }
}

// ---------------------------------------------------------------------------------------------
// Children removal

void CDrawBlock::RemoveAllPoints() { DeleteOwnedChildren(); }

void CDrawBlock::RemovePoints(int i, int n) { RemoveChildRange(m_children, m_bOwnsChildren != 0, i, n); }

// ---------------------------------------------------------------------------------------------
// Record

void CDrawBlock::Load(CFile* file)
{
    CDrawBlock loaded = ReadWhole<CDrawBlock>(file);
    TakeBaseRecord(loaded);
    m_strDescription = std::move(loaded.m_strDescription);
    m_strCategory = std::move(loaded.m_strCategory);
    m_strName = std::move(loaded.m_strName);
    m_ptBase = loaded.m_ptBase;
    DeleteOwnedChildren();
    m_children.swap(loaded.m_children);
    m_bOwnsChildren = 1;
}

void CDrawBlock::LoadOwnPart(CFile* file)
{
    const uint32_t count = file->ReadU32();
    file->CheckCount(count, kMinEntityRecordSize);
    std::string description = ReadRecordString(file);
    std::string category = ReadRecordString(file);
    std::string name = ReadRecordString(file);
    FloatPoint base;
    base.x = file->ReadF32();
    base.y = file->ReadF32();
    // The count is checked again now that the strings are behind.
    file->CheckCount(count, kMinEntityRecordSize);

    // Nothing is reserved from the count: the list grows with the children actually read.
    std::vector<std::unique_ptr<CDrawObj>> children;
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<CDrawObj> child(CreateObjectFromStream(file));
        // The factory stops inside a record it cannot rebuild, so nothing after it can be read:
        // the whole block is refused.
        if (!child)
            throw CFileException(CFileException::badFormat, "block member record cannot be read", file->GetFilePath());
        children.push_back(std::move(child));
    }

    m_strDescription = std::move(description);
    m_strCategory = std::move(category);
    m_strName = std::move(name);
    m_ptBase = base;
    AdoptChildList(m_children, m_bOwnsChildren != 0, children);
    m_bOwnsChildren = 1;
}

void CDrawBlock::Save(CFile* file, bool withType)
{
    if (withType)
        file->WriteU32(m_dwType);
    CDrawObj::Save(file, false);
    file->WriteU32(CountChildRecords(m_children));
    file->WriteString(m_strDescription);
    file->WriteString(m_strCategory);
    file->WriteString(m_strName);
    file->WriteF32(m_ptBase.x);
    file->WriteF32(m_ptBase.y);
    SaveChildRecords(file, m_children);
}
