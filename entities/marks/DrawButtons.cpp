#include "marks/DrawButtons.h"

#include "File.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <cmath>
#include <memory>
#include <utility>

namespace {

// A buttonhole's bar tacks run this long across each end of the slit.
constexpr float kBarLength = 3.0f;
// A distance this little below 0 is the start of the element, not a point beyond it (rounding of
// the repeated spacing steps).
constexpr float kRoundingSlack = 0.01f;

CDrawButtons::PropertiesDialogFn& PropertiesDialog()
{
    static CDrawButtons::PropertiesDialogFn dialog;
    return dialog;
}

CDrawArc* Circle(FloatPoint c, float r) { return new CDrawArc(c.x, c.y, r, 0.0f, CDrawArc::kTwoPi); }

CDrawLine* NewSegment(float x0, float y0, float x1, float y1)
{
    return new CDrawLine(x0, y0, x1, y1);
}

} // namespace

CDrawButtons::PropertiesDialogFn CDrawButtons::SetPropertiesDialog(PropertiesDialogFn dialog)
{
    return std::exchange(PropertiesDialog(), std::move(dialog));
}

// ---------------------------------------------------------------------------------------------
// Construction and record

CDrawButtons::CDrawButtons(CDrawObj* element, int fromEnd) : m_pElement(element), m_bFromEnd(fromEnd)
{
    m_dwType |= DOT_BUTTONS;
}

CDrawButtons::CDrawButtons(const CDrawButtons& src)
    : CDrawComposite(src), m_pElement(nullptr), m_fFirst(src.m_fFirst), m_fLast(src.m_fLast),
      m_fSpacing(src.m_fSpacing), m_dwStyle(src.m_dwStyle), m_fRadius(src.m_fRadius),
      m_fHoleAllowance(src.m_fHoleAllowance), m_bFromEnd(src.m_bFromEnd), m_nCount(src.m_nCount)
{
}

CDrawButtons::CDrawButtons(CFile* file) : CDrawComposite(file)
{
    ReadOwnPart(file);
}

CDrawButtons::~CDrawButtons() = default;

void CDrawButtons::ReadOwnPart(CFile* file)
{
    m_fFirst = file->ReadF32();
    m_fSpacing = file->ReadF32();
    m_fLast = file->ReadF32();
    m_dwStyle = file->ReadU32();
    m_bFromEnd = file->ReadI32();
    m_nCount = file->ReadI32();
    m_fRadius = file->ReadF32();
    m_fHoleAllowance = file->ReadF32();
    m_pElement = nullptr;
}

void CDrawButtons::Load(CFile* file)
{
    CDrawButtons loaded = ReadWhole<CDrawButtons>(file);
    TakeLineBaseRecord(loaded);
    DeleteChildren();
    m_children.swap(loaded.m_children);
    m_bOwnsChildren = 1;
    m_pElement = nullptr;
    m_fFirst = loaded.m_fFirst;
    m_fSpacing = loaded.m_fSpacing;
    m_fLast = loaded.m_fLast;
    m_dwStyle = loaded.m_dwStyle;
    m_bFromEnd = loaded.m_bFromEnd;
    m_nCount = loaded.m_nCount;
    m_fRadius = loaded.m_fRadius;
    m_fHoleAllowance = loaded.m_fHoleAllowance;
}

void CDrawButtons::Save(CFile* file, bool withType)
{
    CDrawComposite::Save(file, withType);
    file->WriteF32(m_fFirst);
    file->WriteF32(m_fSpacing);
    file->WriteF32(m_fLast);
    file->WriteU32(m_dwStyle);
    file->WriteI32(m_bFromEnd);
    file->WriteI32(m_nCount);
    file->WriteF32(m_fRadius);
    file->WriteF32(m_fHoleAllowance);
}

// ---------------------------------------------------------------------------------------------
// Transforms

bool CDrawButtons::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    if (std::sqrt(dx * dx + dy * dy) < 1.0)
        return true;
    m_bFromEnd = m_bFromEnd ? 0 : 1; // a flag: any other stored value counts as set
    return CDrawComposite::MirrorAboutLine(x1, y1, x2, y2);
}

void CDrawButtons::ReversePoints()
{
    m_bFromEnd = m_bFromEnd ? 0 : 1; // a flag: any other stored value counts as set
}

// ---------------------------------------------------------------------------------------------
// Layout

bool CDrawButtons::PlaceButtons(const CDrawLineBase& line, CFloatPointArray& out)
{
    const float L = line.GetLength(nullptr, true);
    const int n = m_nCount;
    // 1, 2. One button is always placed by the fixed rule; the free parameter is stored.
    if (n == 1)
        m_dwStyle |= BS_FIXEDSPACING;
    const float gaps = static_cast<float>(n) - 1.0f;
    if (m_dwStyle & BS_FIXEDSPACING)
        m_fLast = L - gaps * m_fSpacing - m_fFirst;
    else
        m_fSpacing = (L - m_fFirst - m_fLast) / gaps;

    // 3. A row that does not fit, or has no buttons, places nothing.
    if (!(m_fFirst >= 0.0f) || !(m_fLast >= 0.0f) || !(m_fSpacing >= 0.0f) || n < 1 || n > kMostButtons)
        return false;

    // 4. The distances from the start of the element, one point for each that lies on it.
    float d = m_bFromEnd ? L - m_fFirst : m_fFirst;
    for (int i = 0; i < n; ++i) {
        float at = d;
        if (at < 0.0f && at > -kRoundingSlack)
            at = 0.0f;
        FloatPoint point;
        if (at >= 0.0f && line.FirstPointAtLength(at, &point))
            out.Add(point);
        d = m_bFromEnd ? d - m_fSpacing : d + m_fSpacing;
    }
    return true;
}

void CDrawButtons::GetButtonPoints(CFloatPointArray& out)
{
    const CDrawLineBase* line = dynamic_cast<const CDrawLineBase*>(m_pElement);
    if (line == nullptr)
        return;
    CFloatPointArray points;
    if (!PlaceButtons(*line, points))
        return;
    for (int i = 0; i < points.GetSize(); ++i)
        out.Add(points[i]);
}

CDrawComposite* CDrawButtons::MakeSymbol(const CDrawLineBase& line, FloatPoint p) const
{
    const float r = m_fRadius;
    const float x = p.x, y = p.y;
    auto symbol = std::make_unique<CDrawComposite>();
    switch (m_dwStyle & BS_KINDMASK) {
    case BK_FEMALESNAP:
        symbol->AddChild(Circle(p, r * 0.33333334f));
        symbol->AddChild(Circle(p, r));
        break;
    case BK_MALESNAP: {
        const float k = 0.707f * r;
        symbol->AddChild(Circle(p, r));
        symbol->AddChild(NewSegment(x - k, y - k, x + k, y + k));
        symbol->AddChild(NewSegment(x - k, y + k, x + k, y - k));
        break;
    }
    case BK_SEWON:
        symbol->AddChild(Circle(p, r));
        symbol->AddChild(NewSegment(x - r, y, x + r, y));
        symbol->AddChild(NewSegment(x, y + r, x, y - r));
        break;
    default: {
        // The slit from p - a u to p + r u, a bar tack across each end.
        double angle = 0.0;
        switch (m_dwStyle & BS_ORIENTATIONMASK) {
        case 0x4: angle = 0.0; break;
        case 0x8: angle = M_PI / 2.0; break;
        default: {
            const CDrawPoint at(x, y);
            const float along = line.GetAngle(nullptr, &at);
            if (along == CDrawLineBase::kNoAngle || !std::isfinite(along))
                return nullptr;
            angle = (m_dwStyle & BS_ORIENTATIONMASK) == 0xC ? along + M_PI / 2.0 : along;
            break;
        }
        }
        const float ux = static_cast<float>(std::cos(angle)), uy = static_cast<float>(std::sin(angle));
        const float a = m_fHoleAllowance;
        const FloatPoint s{x - a * ux, y - a * uy};
        const FloatPoint e{x + r * ux, y + r * uy};
        const float h = kBarLength / 2.0f;
        const float nx = -uy * h, ny = ux * h;
        symbol->AddChild(NewSegment(s.x, s.y, e.x, e.y));
        symbol->AddChild(NewSegment(s.x - nx, s.y - ny, s.x + nx, s.y + ny));
        symbol->AddChild(NewSegment(e.x - nx, e.y - ny, e.x + nx, e.y + ny));
        break;
    }
    }
    return symbol.release();
}

void CDrawButtons::Layout(CDrawObj* element)
{
    // 1. Only a row with sound values is laid out, and only along an element. The value the
    // layout computes (the last position with fixed spacing or a single button, else the spacing)
    // is not checked here: it may be left negative by an earlier layout on a shorter element, and
    // must not keep the row from being laid again once its element is long enough.
    const bool lastComputed = (m_dwStyle & BS_FIXEDSPACING) != 0 || m_nCount == 1;
    const float given = lastComputed ? m_fSpacing : m_fLast;
    if (!(m_fFirst >= 0.0f) || !(given >= 0.0f) || m_nCount < 1 || m_nCount > kMostButtons)
        return;
    if (element != nullptr)
        m_pElement = element;
    const CDrawLineBase* line = dynamic_cast<const CDrawLineBase*>(m_pElement);
    if (line == nullptr)
        return;

    // 2. The points; a row that no longer fits keeps its old symbols.
    CFloatPointArray points;
    if (!PlaceButtons(*line, points))
        return;

    // 3, 4. New symbols.
    RemoveAllPoints();
    for (int i = 0; i < points.GetSize(); ++i)
        if (CDrawComposite* symbol = MakeSymbol(*line, points[i]))
            AddChild(symbol);
}

bool CDrawButtons::EditProperties(int unit)
{
    return PropertiesDialog() && PropertiesDialog()(*this, unit);
}

void CDrawButtons::SwapSizes()
{
    if ((m_dwStyle & BS_KINDMASK) != BK_BUTTONHOLE || dynamic_cast<const CDrawLineBase*>(m_pElement) == nullptr)
        return;
    std::swap(m_fRadius, m_fHoleAllowance);
    Layout(nullptr);
}
