// The pattern view's construction lines: 延长线 (32789) lengthens or shortens a free straight
// line, 角度线 (32790) draws a line at an angle to a base line, 角平分线 (32791) the bisector of two
// crossing entities and 等分线 (32793) the rungs between two chains divided into equal lengths.
// Their rubber lines live on the pick stack and are drawn in XOR; the index array keeps the
// numbers between the steps as float bits (the picked ends of 等分线 as whole numbers).
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "bars/CommandBar.h"
#include "base/BaseHelpers.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "tools/ToolHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace constructiontools {
namespace {

using toolhelpers::FootOn;
using toolhelpers::LoadFloat;
using toolhelpers::StoreDirection;
using toolhelpers::StoreFloat;

constexpr unsigned kExtendLine = 32789;
constexpr unsigned kAngleLine = 32790;
constexpr unsigned kBisector = 32791;
constexpr unsigned kDivisionLines = 32793;

// The kinds' bits: a point or a number is given; it was typed (a number at the value steps).
constexpr unsigned kGivesPoint = 0x1;
constexpr unsigned kTyped = 0x800000;

// Free straight lines only; straight lines, pattern pieces' ones too; any line-like entity,
// pattern pieces' members too.
constexpr uint32_t kFreeStraightLine = DOT_LINE;
// The marks built on the straight line: 延长线 would put a plain line in their place, so they are
// not offered to it.
constexpr uint32_t kMarksOnLines = DOT_GRAINLINE | DOT_DIRECTIONLINE | DOT_DIMENSION | DOT_ANGLEDIMENSION;
constexpr uint32_t kStraightLineOrPieceLine = DOT_PIECE | DOT_LINE;
constexpr uint32_t kLineOrPieceMember = DOT_PIECE | DOT_LINEBASE;



CDrawLine* AsLine(CDrawObj* e)
{
    return e && (e->m_dwType & DOT_LINE) ? dynamic_cast<CDrawLine*>(e) : nullptr;
}



// The length from (sx, sy) to the end, negative when the end lies behind the start against the
// forward direction (-b, a) of the line (a, b): the larger component of the direction decides.
float SignedLength(float a, float b, float sx, float sy, FloatPoint end)
{
    bool behind;
    if (std::fabs(b) >= std::fabs(a))
        behind = (b < 0 && sx > end.x) || (b > 0 && sx < end.x);
    else
        behind = (a > 0 && sy > end.y) || (a < 0 && sy < end.y);
    const float length = std::hypot(end.x - sx, end.y - sy);
    return behind ? -length : length;
}

// Millimetres in a number typed in the display unit.
float TypedToMillimetres(int unit)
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

// The decimal number at the start of text (blanks skipped; sign, digits, point, exponent); 0
// when there is none. Names such as "inf" and hexadecimal forms are no numbers here; a number too
// large for a float comes back as an infinity.
float LeadingDecimal(const char* text)
{
    std::string number;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '+' || *p == '-')
        number += *p++;
    size_t digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits)
        number += *p;
    if (*p == '.') {
        number += *p++;
        for (; *p >= '0' && *p <= '9'; ++p, ++digits)
            number += *p;
    }
    if (digits == 0)
        return 0.0f;
    if (*p == 'e' || *p == 'E') {
        std::string exponent(1, *p++);
        if (*p == '+' || *p == '-')
            exponent += *p++;
        size_t expDigits = 0;
        for (; *p >= '0' && *p <= '9'; ++p, ++expDigits)
            exponent += *p;
        if (expDigits > 0)
            number += exponent;
    }
    return std::strtof(number.c_str(), nullptr);
}

} // namespace
} // namespace constructiontools

namespace cons = constructiontools;

// ---- 延长线 (32789) ----

void CDesignView::ToolExtendLine(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(cons::kExtendLine);
    if (kind == TOOL_RCLICK) {
        EndTool();
        return;
    }
    if (!(kind & cons::kGivesPoint) || !std::isfinite(x) || !std::isfinite(y))
        return;
    if (step == 0) {
        CDrawLine* hit = cons::AsLine(doc->HitTest(x, y, cons::kFreeStraightLine, cons::kMarksOnLines, 5.0f / Scale));
        float a, b, c;
        if (!hit || !hit->GetLineEquation(&a, &b, &c))
            return;
        if (!doc->AllocIndexArray(5))
            return;
        CDrawObj* picked = hit;
        doc->AddToSelection(&picked, 1, false, false);
        // The end nearer the foot of the pick changes (the end point 1 on a tie); the other stays.
        const FloatPoint foot = cons::FootOn(a, b, c, x, y);
        const FloatPoint h0 = FirstPointOf(hit), h1 = LastPointOf(hit);
        const bool changeStart = std::hypot(h0.x - foot.x, h0.y - foot.y) < std::hypot(h1.x - foot.x, h1.y - foot.y);
        const FloatPoint kept = changeStart ? h1 : h0;
        auto* band = new CDrawLine(kept.x, kept.y, foot.x, foot.y);
        doc->PushPicked(band, cons::kExtendLine);
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(hit);
            xorDrawing.Draw(band);
        }
        int* entries = doc->GetIndexArray();
        cons::StoreFloat(entries, 0, a);
        cons::StoreFloat(entries, 1, b);
        cons::StoreFloat(entries, 2, c);
        cons::StoreFloat(entries, 3, hit->GetLength(nullptr, false));
        cons::StoreFloat(entries, 4, 0.0f);
        SetToolStep(cons::kExtendLine, 1);
        SetToolCursor(2, 0);
        return;
    }

    const int* entries = doc->GetIndexArray();
    CDrawLine* old = doc->GetSelectionCount() > 0 ? cons::AsLine(doc->GetSelectedAt(0)) : nullptr;
    if (!entries || doc->GetIndexCount() < 5 || !old || !cons::AsLine(doc->TopPicked(cons::kExtendLine)))
        return;
    const float a = cons::LoadFloat(entries, 0), b = cons::LoadFloat(entries, 1), c = cons::LoadFloat(entries, 2);
    const float oldLength = cons::LoadFloat(entries, 3);
    // A typed entry: "t" and the total length after the change, else the amount added to the
    // line's length (negative: shorter). A total that is no finite number is refused; the step
    // stays.
    float length = 0.0f;
    const bool typed = (kind & cons::kTyped) != 0;
    if (typed) {
        if (g_szLastInput[0] == 't' || g_szLastInput[0] == 'T')
            length = cons::LeadingDecimal(g_szLastInput + 1) * cons::TypedToMillimetres(doc->m_nUnit);
        else
            length = x + oldLength;
        if (!std::isfinite(length))
            return;
    }
    std::unique_ptr<CDrawLine> band(cons::AsLine(doc->PopPicked(cons::kExtendLine)));
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(band.get());
    }
    bool made;
    if (typed) {
        made = band->SetLength(length);
    } else {
        const FloatPoint end = cons::FootOn(a, b, c, x, y);
        made = band->SetPoint(1, end.x, end.y);
    }
    if (made && (band->m_dwState & DOS_VALID)) {
        // The line keeps its look: only its length changes.
        band->m_crColor = old->m_crColor;
        band->m_nLineStyle = old->m_nLineStyle;
        band->m_nLineWeight = old->m_nLineWeight;
        if (doc->ReplaceObject(old, band.get()))
            (void)band.release();
    }
    RestartTool();
}

void CDesignView::PreviewExtendLine(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int* entries = doc->GetIndexArray();
    CDrawLine* band = cons::AsLine(doc->TopPicked(cons::kExtendLine));
    if (doc->GetStep(cons::kExtendLine) != 1 || !entries || doc->GetIndexCount() < 5 || !band)
        return;
    const FloatPoint end =
        cons::FootOn(cons::LoadFloat(entries, 0), cons::LoadFloat(entries, 1), cons::LoadFloat(entries, 2), x, y);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(band);
        band->SetPoint(1, end.x, end.y);
        xorDrawing.Draw(band);
    }
    // The extension: negative when the line gets shorter.
    PostShownValue(band->GetLength(nullptr, false) - cons::LoadFloat(entries, 3));
}

// ---- 角度线 (32790) ----

void CDesignView::ToolAngleLine(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(cons::kAngleLine);
    if (kind == TOOL_RCLICK) {
        if (step == 0)
            EndTool();
        else
            RestartTool();
        return;
    }
    if (!(kind & cons::kGivesPoint) || !std::isfinite(x) || !std::isfinite(y))
        return;
    const bool typed = (kind & cons::kTyped) != 0;
    switch (step) {
    case 0: {
        CDrawLine* base = cons::AsLine(doc->HitTest(x, y, cons::kStraightLineOrPieceLine, 0, 5.0f / Scale));
        if (!base || !doc->AllocIndexArray(3))
            return;
        MarkPickedEntity(base);
        int* entries = doc->GetIndexArray();
        cons::StoreFloat(entries, 0, base->GetAngle(nullptr, nullptr));
        cons::StoreFloat(entries, 1, 0.0f);
        cons::StoreFloat(entries, 2, 0.0f);
        SetToolStep(cons::kAngleLine, 1);
        SetToolCursor(2, 0);
        return;
    }
    case 1:
        doc->PushPicked(new CDrawLine(x, y, x, y), cons::kAngleLine);
        SetToolStep(cons::kAngleLine, 2);
        return;
    case 2: {
        int* entries = doc->GetIndexArray();
        CDrawLine* band = cons::AsLine(doc->TopPicked(cons::kAngleLine));
        if (!entries || doc->GetIndexCount() < 3 || !band)
            return;
        const float sx = band->GetPointX(0), sy = band->GetPointY(0);
        float theta;
        if (typed) {
            // Degrees from the base line's direction, counted towards increasing direction angles.
            theta = cons::LoadFloat(entries, 0) + TypedNumber(x) * kPi * 0.0055555557f;
            if (!std::isfinite(theta))
                return;
        } else {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(band);
            band->SetPoint(1, x, y);
            xorDrawing.Draw(band);
            theta = std::atan2(y - sy, x - sx);
        }
        cons::StoreDirection(entries, theta, sx, sy);
        SetToolStep(cons::kAngleLine, 3);
        return;
    }
    case 3: {
        const int* entries = doc->GetIndexArray();
        if (!entries || doc->GetIndexCount() < 3 || !cons::AsLine(doc->TopPicked(cons::kAngleLine)))
            return;
        const float a = cons::LoadFloat(entries, 0), b = cons::LoadFloat(entries, 1), c = cons::LoadFloat(entries, 2);
        std::unique_ptr<CDrawLine> band(cons::AsLine(doc->PopPicked(cons::kAngleLine)));
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(band.get());
        FloatPoint end;
        if (typed) {
            end = {band->GetPointX(0) + x * -b, band->GetPointY(0) + x * a};
        } else if (std::fabs(a) > std::fabs(b)) {
            // Steeper than 45 degrees: the point of the line at the click's height.
            end = {-(b * y + c) / a, y};
        } else {
            end = {x, -(a * x + c) / b};
        }
        if (band->SetPoint(1, end.x, end.y) && (band->m_dwState & DOS_VALID) && doc->AddObject(band.get())) {
            xorDrawing.Draw(band.get());
            (void)band.release();
        }
        break;
    }
    default:
        return;
    }
    RestartTool();
}

void CDesignView::PreviewAngleLine(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(cons::kAngleLine);
    const int* entries = doc->GetIndexArray();
    CDrawLine* band = cons::AsLine(doc->TopPicked(cons::kAngleLine));
    if ((step != 2 && step != 3) || !entries || doc->GetIndexCount() < 3 || !band)
        return;
    const float sx = band->GetPointX(0), sy = band->GetPointY(0);
    if (step == 2) {
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(band);
            band->SetPoint(1, x, y);
            xorDrawing.Draw(band);
        }
        // The angle from the base line, in (-180, 180] degrees.
        float angle = (std::atan2(y - sy, x - sx) - cons::LoadFloat(entries, 0)) * 180.0f / kPi;
        if (angle > 180.0f)
            angle -= 360.0f;
        if (angle < -180.0f)
            angle += 360.0f;
        PostShownValue(angle, false);
        return;
    }
    const float a = cons::LoadFloat(entries, 0), b = cons::LoadFloat(entries, 1), c = cons::LoadFloat(entries, 2);
    const FloatPoint end = cons::FootOn(a, b, c, x, y);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(band);
        band->SetPoint(1, end.x, end.y);
        xorDrawing.Draw(band);
    }
    PostShownValue(cons::SignedLength(a, b, sx, sy, end));
}

// ---- 角平分线 (32791) ----

void CDesignView::ToolBisector(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(cons::kBisector);
    if (kind == TOOL_RCLICK) {
        EndTool();
        return;
    }
    if (!(kind & cons::kGivesPoint) || !std::isfinite(x) || !std::isfinite(y))
        return;
    if (step == 0) {
        CDrawObj* first = HitLineAt(x, y, cons::kLineOrPieceMember);
        if (!first)
            return;
        MarkPickedEntity(first);
        doc->AddToSelection(&first, 1, true, false);
        doc->PushPicked(new CDrawPoint(x, y), cons::kBisector);
        SetToolStep(cons::kBisector, 1);
        return;
    }
    if (step == 1) {
        // The first entity is marked picked, so the hit test passes it over.
        CDrawObj* second = HitLineAt(x, y, cons::kLineOrPieceMember);
        CDrawObj* first = doc->GetSelectionCount() > 0 ? doc->GetSelectedAt(0) : nullptr;
        if (!second || !first)
            return;
        MarkPickedEntity(second);
        std::unique_ptr<CDrawObj> firstPick(doc->PopPicked(cons::kBisector));
        auto* p1 = dynamic_cast<CDrawPoint*>(firstPick.get());
        CDrawComposite candidates;
        if (!p1 || !static_cast<CDrawLineBase*>(second)->GetAngleBisector(first, &candidates) ||
            candidates.GetChildCount() == 0 || !candidates.GetChild(0)) {
            // The two do not meet within their extents: the tool ends.
            EndTool();
            return;
        }
        const CDrawObj* line = candidates.GetChild(0);
        const FloatPoint cross = FirstPointOf(line);
        float alpha = std::atan2(line->GetPointY(1) - cross.y, line->GetPointX(1) - cross.x);
        const float beta = std::atan2(y - cross.y, x - cross.x);
        const float gamma = std::atan2(p1->GetPointY(0) - cross.y, p1->GetPointX(0) - cross.x);
        if (!std::isfinite(alpha) || !std::isfinite(beta) || !std::isfinite(gamma) || !doc->AllocIndexArray(3)) {
            EndTool();
            return;
        }
        // The half-line of the four that lies in the angle from the crossing towards both picks.
        alpha = toolhelpers::BisectorBetweenPicks(alpha, gamma, beta);
        doc->PushPicked(new CDrawLine(cross.x, cross.y, cross.x, cross.y), cons::kBisector);
        cons::StoreDirection(doc->GetIndexArray(), alpha, cross.x, cross.y);
        SetToolStep(cons::kBisector, 2);
        SetToolCursor(2, 0);
        return;
    }
    const int* entries = doc->GetIndexArray();
    if (!entries || doc->GetIndexCount() < 3 || !cons::AsLine(doc->TopPicked(cons::kBisector)))
        return;
    const float a = cons::LoadFloat(entries, 0), b = cons::LoadFloat(entries, 1), c = cons::LoadFloat(entries, 2);
    std::unique_ptr<CDrawLine> band(cons::AsLine(doc->PopPicked(cons::kBisector)));
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(band.get());
        const FloatPoint end = (kind & cons::kTyped)
                                   ? FloatPoint{band->GetPointX(0) + x * -b, band->GetPointY(0) + x * a}
                                   : cons::FootOn(a, b, c, x, y);
        if (band->SetPoint(1, end.x, end.y) && (band->m_dwState & DOS_VALID) && doc->AddObject(band.get())) {
            xorDrawing.Draw(band.get());
            (void)band.release();
        }
    }
    RestartTool();
}

void CDesignView::PreviewBisector(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int* entries = doc->GetIndexArray();
    CDrawLine* band = cons::AsLine(doc->TopPicked(cons::kBisector));
    if (doc->GetStep(cons::kBisector) < 2 || !entries || doc->GetIndexCount() < 3 || !band)
        return;
    const float a = cons::LoadFloat(entries, 0), b = cons::LoadFloat(entries, 1), c = cons::LoadFloat(entries, 2);
    const FloatPoint end = cons::FootOn(a, b, c, x, y);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(band);
        band->SetPoint(1, end.x, end.y);
        xorDrawing.Draw(band);
    }
    PostShownValue(cons::SignedLength(a, b, band->GetPointX(0), band->GetPointY(0), end));
}

// ---- 等分线 (32793) ----

void CDesignView::ToolDivisionLines(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(cons::kDivisionLines);
    if (kind == TOOL_RCLICK) {
        switch (step) {
        case 0:
            EndTool();
            break;
        case 1:
            SetToolStep(cons::kDivisionLines, 2);
            break;
        case 3:
            SetToolStep(cons::kDivisionLines, 4);
            SetToolCursor(2, 0);
            break;
        default:
            RestartTool();
            break;
        }
        return;
    }
    if (!(kind & cons::kGivesPoint) || !std::isfinite(x) || !std::isfinite(y))
        return;
    switch (step) {
    case 0:
    case 2: {
        // The first entity of a chain; which of its ends the pick lies at says where the chain's
        // division points are counted from when both chains are single entities.
        CDrawObj* hit = HitLineAt(x, y, cons::kLineOrPieceMember);
        if (!hit)
            return;
        MarkPickedEntity(hit);
        auto chain = std::make_unique<CDrawPoly>();
        if (chain->AddChildCopy(hit) < 0)
            return;
        if (step == 0 && !doc->AllocIndexArray(3))
            return;
        int* entries = doc->GetIndexArray();
        if (!entries || doc->GetIndexCount() < 3)
            return;
        doc->AddToSelection(&hit, 1, true, true);
        doc->PushPicked(chain.release(), cons::kDivisionLines);
        if (step == 0) {
            entries[1] = 0;
            entries[2] = 0;
        }
        const FloatPoint s = FirstPointOf(hit), t = LastPointOf(hit);
        entries[step == 0 ? 0 : 1] = std::hypot(x - t.x, y - t.y) <= std::hypot(x - s.x, y - s.y) ? 1 : 0;
        SetToolStep(cons::kDivisionLines, step + 1);
        return;
    }
    case 1:
    case 3: {
        auto* chain = dynamic_cast<CDrawPoly*>(doc->TopPicked(cons::kDivisionLines));
        CDrawObj* hit = HitLineAt(x, y, cons::kLineOrPieceMember);
        if (!chain || !hit)
            return;
        MarkPickedEntity(hit);
        // A single entity whose start meets the new one is turned round, so that the chain goes
        // on from its end.
        if (chain->GetChildCount() == 1 && chain->GetChild(0)) {
            CDrawObj* only = chain->GetChild(0);
            const FloatPoint start = FirstPointOf(only), s = FirstPointOf(hit), t = LastPointOf(hit);
            auto meets = [](FloatPoint p, FloatPoint q) {
                return std::fabs(p.x - q.x) <= 1.0f && std::fabs(p.y - q.y) <= 1.0f;
            };
            if (meets(start, s) || meets(start, t))
                only->ReversePoints();
        }
        // An entity that joins neither end is refused with a message and stays unmarked.
        if (chain->AddJoiningCopy(hit) >= 0)
            doc->AddToSelection(&hit, 1, true, step == 1);
        return;
    }
    case 4: {
        if (!(kind & cons::kTyped)) {
            RestartTool();
            return;
        }
        // The count as typed, made whole: truncated in millimetres, to the nearest whole number in
        // the other units (a typed 4 in centimetres comes back as 3.9999…).
        const double typed = TypedNumber(x);
        if (!std::isfinite(typed))
            return;
        const double whole = doc->m_nUnit == 0 ? std::trunc(typed) : std::trunc(typed + 0.5);
        // So many lines are no division a person asks for: the count is refused and may be typed
        // again.
        if (whole > kMaxDivisionCount)
            return;
        const int n = whole < 2.0 ? 0 : static_cast<int>(whole);
        const int* entries = doc->GetIndexArray();
        const bool sameEnds = entries && doc->GetIndexCount() >= 2 && entries[0] == entries[1];
        std::unique_ptr<CDrawObj> second(doc->PopPicked(cons::kDivisionLines));
        std::unique_ptr<CDrawObj> first(doc->PopPicked(cons::kDivisionLines));
        auto* c2 = dynamic_cast<CDrawPoly*>(second.get());
        auto* c1 = dynamic_cast<CDrawPoly*>(first.get());
        if (c1 && c2 && n >= 2) {
            CPointList p, q;
            c1->DivideEqually(n, &p);
            c2->DivideEqually(n, &q);
            const int count = std::min(p.GetSize(), q.GetSize());
            // Two single entities are matched from the ends that were picked; chains in their
            // own order.
            const bool counterwise = c1->GetChildCount() == 1 && c2->GetChildCount() == 1 && !sameEnds;
            std::vector<std::unique_ptr<CDrawLine>> rungs;
            CXorDrawing xorDrawing(*this);
            for (int i = 0; i < count; ++i) {
                const FloatPoint from = q[i];
                const FloatPoint to = counterwise ? p[p.GetSize() - 1 - i] : p[i];
                auto rung = std::make_unique<CDrawLine>(from.x, from.y, to.x, to.y);
                if (!(rung->m_dwState & DOS_VALID))
                    continue;
                xorDrawing.Draw(rung.get());
                rungs.push_back(std::move(rung));
            }
            // One undo step for all of them; none when no line was made.
            std::vector<CDrawObj*> objs;
            for (auto& rung : rungs)
                objs.push_back(rung.get());
            if (!objs.empty() && doc->AddObjects(objs.data(), static_cast<int>(objs.size())))
                for (auto& rung : rungs)
                    (void)rung.release();
        }
        RestartTool();
        return;
    }
    default:
        return;
    }
}
