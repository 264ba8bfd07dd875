#include "fills/DrawMarkRegion.h"

#include "File.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "fills/MarkRegionOperations.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawRect.h"

#include <algorithm>
#include <cfloat>
#include <utility>

namespace {

// Ends closer than this join in the chain build.
constexpr double kJoinDistance = 1.0;

bool Joins(const CDrawObj* e, int i, FloatPoint end)
{
    const double dx = static_cast<double>(e->GetPointX(i)) - end.x;
    const double dy = static_cast<double>(e->GetPointY(i)) - end.y;
    return dx * dx + dy * dy < kJoinDistance * kJoinDistance;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and record

CDrawMarkRegion::CDrawMarkRegion() { m_dwType |= DOT_MARKREGION; }

CDrawMarkRegion::CDrawMarkRegion(CDrawObj** elements, int n, int kind, COLORREF hatchColor)
    : m_nKind(kind), m_crHatchColor(hatchColor)
{
    m_dwType |= DOT_MARKREGION;
    if (BuildChain(elements, n))
        m_dwState |= DOS_VALID;
}

CDrawMarkRegion::CDrawMarkRegion(const CDrawMarkRegion& src)
    : CDrawObj(src), m_arrBoundary(src.m_arrBoundary), m_bFollowLines(src.m_bFollowLines), m_nKind(src.m_nKind),
      m_crHatchColor(src.m_crHatchColor), m_arrReversed(src.m_arrReversed), m_strCategory(src.m_strCategory),
      m_strName(src.m_strName), m_strDescription(src.m_strDescription), m_nHatchStyle(src.m_nHatchStyle),
      m_nLinkId(src.m_nLinkId)
{
    m_dwType |= DOT_MARKREGION;
}

CDrawMarkRegion::CDrawMarkRegion(CFile* file) : CDrawObj(file)
{
    m_strCategory = ReadRecordString(file);
    m_strName = ReadRecordString(file);
    m_strDescription = ReadRecordString(file);
    m_nHatchStyle = file->ReadI32();
    // The window system knows six hatch styles; a record with another was not written by us.
    if (m_nHatchStyle < HS_HORIZONTAL || m_nHatchStyle > HS_DIAGCROSS)
        throw CFileException(CFileException::badFormat, "mark region record with an unknown hatch style",
                             file->GetFilePath());
    m_nKind = file->ReadI32();
    m_crHatchColor = file->ReadU32();
    m_bFollowLines = file->ReadI32();
    m_nLinkId = file->ReadI32();
}

CDrawMarkRegion::~CDrawMarkRegion() = default;

void CDrawMarkRegion::Load(CFile* file)
{
    CDrawMarkRegion loaded = ReadWhole<CDrawMarkRegion>(file);
    TakeBaseRecord(loaded);
    m_strCategory = std::move(loaded.m_strCategory);
    m_strName = std::move(loaded.m_strName);
    m_strDescription = std::move(loaded.m_strDescription);
    m_nHatchStyle = loaded.m_nHatchStyle;
    m_nKind = loaded.m_nKind;
    m_crHatchColor = loaded.m_crHatchColor;
    m_bFollowLines = loaded.m_bFollowLines;
    m_nLinkId = loaded.m_nLinkId;
    m_arrBoundary.clear();
    m_arrReversed.clear();
}

void CDrawMarkRegion::Save(CFile* file, bool withType)
{
    CDrawObj::Save(file, withType);
    file->WriteString(m_strCategory);
    file->WriteString(m_strName);
    file->WriteString(m_strDescription);
    file->WriteI32(m_nHatchStyle);
    file->WriteI32(m_nKind);
    file->WriteU32(m_crHatchColor);
    file->WriteI32(m_bFollowLines);
    file->WriteI32(m_nLinkId);
}

// ---------------------------------------------------------------------------------------------
// Outline

bool CDrawMarkRegion::BuildChain(CDrawObj** e, int n)
{
    m_arrBoundary.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
    m_arrReversed.assign(static_cast<size_t>(std::max(n, 0)), 0);
    if (n < 1 || e == nullptr || e[0] == nullptr)
        return false;

    auto endOf = [](const CDrawObj* obj, bool reversed, FloatPoint* end) {
        const int count = obj->GetPointCount();
        if (count < 1)
            return false;
        const int i = reversed ? 0 : count - 1;
        *end = {obj->GetPointX(i), obj->GetPointY(i)};
        return true;
    };

    m_arrBoundary[0] = e[0];
    for (int i = 1; i < n; ++i) {
        FloatPoint end{};
        if (!endOf(m_arrBoundary[static_cast<size_t>(i) - 1], m_arrReversed[static_cast<size_t>(i) - 1] != 0, &end))
            return false;
        int found = -1;
        int reversed = 0;
        for (int j = i; j < n && found < 0; ++j) {
            const CDrawObj* candidate = e[j];
            if (!candidate || candidate->GetPointCount() < 1)
                continue;
            if (Joins(candidate, 0, end)) {
                found = j;
            } else if (Joins(candidate, candidate->GetPointCount() - 1, end)) {
                found = j;
                reversed = 1;
            }
        }
        if (found < 0)
            return false;
        std::swap(e[i], e[found]);
        m_arrBoundary[static_cast<size_t>(i)] = e[i];
        m_arrReversed[static_cast<size_t>(i)] = reversed;
    }

    for (size_t i = 0; i < m_arrBoundary.size(); ++i) {
        const CDrawObj* element = m_arrBoundary[i];
        CPointList points;
        if (element->m_dwType & DOT_LINEBASE) {
            static_cast<const CDrawLineBase*>(element)->CollectPoints(1.0f, &points, 0);
        } else {
            for (int k = 0; k < element->GetPointCount(); ++k)
                points.Add({element->GetPointX(k), element->GetPointY(k)});
        }
        if (m_arrReversed[i])
            points.ReverseOrder();
        for (int k = 0; k < points.GetSize(); ++k)
            AddPoint(points[k].x, points[k].y);
    }
    return true;
}

bool CDrawMarkRegion::SetBoundary(CDrawObj** elements, int n, int follow, int linkId, int hatchStyle,
                                  COLORREF hatchColor, const std::string& category, const std::string& name,
                                  const std::string& description)
{
    m_nHatchStyle = hatchStyle;
    m_crHatchColor = hatchColor;
    m_bFollowLines = follow;
    m_nLinkId = linkId;
    m_strCategory = category;
    m_strName = name;
    m_strDescription = description;
    m_nKind = 0;
    m_dwType |= DOT_MARKREGION;
    if (BuildChain(elements, n))
        m_dwState |= DOS_VALID;
    return true;
}

void CDrawMarkRegion::RebuildFromElements(CDrawObj** elements, int n, int kind)
{
    RemoveAllPoints();
    m_nKind = kind;
    BuildChain(elements, n);
}

bool CDrawMarkRegion::RefindBoundary(const CDrawComposite* lines)
{
    if (!m_bFollowLines || lines == nullptr)
        return false;
    // The search works on copies, numbered by their places among the lines.
    CDrawComposite copies;
    copies.AppendCopiesOf(*lines);
    for (int i = 0; i < copies.GetChildCount(); ++i)
        if (CDrawObj* copy = copies.GetChild(i))
            copy->m_nIndex = i;
    CDrawFill outline;
    if (!outline.BuildFillRegion(&copies))
        return false;
    std::vector<CDrawObj*> elements(outline.GetChildren());
    RebuildFromElements(elements.data(), static_cast<int>(elements.size()), 0);
    // The elements die with the search.
    m_arrBoundary.clear();
    m_arrReversed.clear();
    return true;
}

bool CDrawMarkRegion::SetHatch(int hatchStyle, COLORREF hatchColor)
{
    m_nHatchStyle = hatchStyle;
    m_crHatchColor = hatchColor;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Bounds and hits

CDrawRect CDrawMarkRegion::GetBounds() const
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (int i = 0; i < m_points.GetSize(); ++i) {
        minX = std::min(minX, m_points[i].x);
        minY = std::min(minY, m_points[i].y);
        maxX = std::max(maxX, m_points[i].x);
        maxY = std::max(maxY, m_points[i].y);
    }
    return CDrawRect(minX, minY, maxX, maxY);
}

// A region without outline has the whole plane as its bounds; it is hit nowhere rather than
// everywhere.
CDrawObj* CDrawMarkRegion::HitTestPointObj(const CDrawObj* pt, float, int)
{
    if (!pt || pt->GetPointCount() < 1 || m_points.GetSize() == 0)
        return nullptr;
    return GetBounds().ContainsPointObj(pt) ? this : nullptr;
}

CDrawObj* CDrawMarkRegion::HitTest(float* x, float* y, float, uint32_t)
{
    if (!x || !y || m_points.GetSize() == 0)
        return nullptr;
    return GetBounds().ContainsPoint(*x, *y) ? this : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The store's operations

namespace {

CDrawMarkRegion* AsRegion(CDrawObj* obj) { return dynamic_cast<CDrawMarkRegion*>(obj); }
const CDrawMarkRegion* AsRegion(const CDrawObj* obj) { return dynamic_cast<const CDrawMarkRegion*>(obj); }

// An entity that carries the region bit without being a region (a damaged type word) has no link
// id and follows nothing.
class CRegionOperations : public CMarkRegionOperations {
public:
    uint32_t GetLinkId(const CDrawObj* region) override
    {
        const CDrawMarkRegion* r = AsRegion(region);
        return r ? static_cast<uint32_t>(r->m_nLinkId) : 0xFFFFFFFFu;
    }
    void SetLinkId(CDrawObj* region, uint32_t id) override
    {
        if (CDrawMarkRegion* r = AsRegion(region))
            r->m_nLinkId = static_cast<int32_t>(id);
    }
    bool FollowsLines(const CDrawObj* region) override
    {
        const CDrawMarkRegion* r = AsRegion(region);
        return r && r->m_bFollowLines != 0;
    }
    void SetFollowsLines(CDrawObj* region, bool follows) override
    {
        if (CDrawMarkRegion* r = AsRegion(region))
            r->m_bFollowLines = follows ? 1 : 0;
    }
    bool NeedsRefit(const CDrawObj* region) override
    {
        const CDrawMarkRegion* r = AsRegion(region);
        return r && r->m_bNeedsRefit != 0;
    }
    void SetNeedsRefit(CDrawObj* region, bool refit) override
    {
        if (CDrawMarkRegion* r = AsRegion(region))
            r->m_bNeedsRefit = refit ? 1 : 0;
    }
    CDrawObj* Copy(const CDrawObj* region) override
    {
        const CDrawMarkRegion* r = AsRegion(region);
        return r ? new CDrawMarkRegion(*r) : nullptr;
    }
    bool RefindBoundary(CDrawObj* region, CDrawComposite* lines) override
    {
        CDrawMarkRegion* r = AsRegion(region);
        return r && r->RefindBoundary(lines);
    }
};

CRegionOperations g_regionOperations;

// Installed when the entity library is loaded: every program, and every test, has the regions'
// answers from the start.
[[maybe_unused]] const bool g_bRegionOperationsInstalled = [] {
    CMarkRegionOperations::Install(&g_regionOperations);
    return true;
}();

} // namespace

void InstallMarkRegionOperations() { CMarkRegionOperations::Install(&g_regionOperations); }
