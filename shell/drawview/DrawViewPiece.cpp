// CDrawView: the painter's rules for pattern pieces and cut pieces, and the mark of a piece's
// reference point.
//
// A pattern piece is painted member by member, each in its own pen and colour (a selected member
// red): the inner entities (mark regions first), the outline, the seam outline when seam
// allowances are shown, the marks when they are shown (dart caps on the seam only with
// FlagDartCaps), the grain line, and the reference point's mark. A cut piece is painted in the
// colour of its piece (black as white on screen, white as black on a printer), a selected member
// in the selection pen, and its marks under the display flags.
#include "drawview/DrawView.h"

#include "Numeric.h"
#include "TextCodec.h"
#include "base/PointList.h"
#include "cutpieces/DrawCutPiece.h"
#include "drawview/DrawViewHelpers.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawText.h"

#include <cmath>

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);

template <typename Fn> void ForEachMember(const CDrawComposite* part, Fn fn)
{
    if (part)
        for (CDrawObj* e : part->GetChildren())
            fn(e);
}

template <typename Fn> void ForEachMember(const CDrawBlock* part, Fn fn)
{
    if (part)
        for (CDrawObj* e : part->m_children)
            fn(e);
}

} // namespace

void CDrawView::PaintPiece(CDrawPiece* piece, CDC* dc)
{
    piece->OrderRegionsForDrawing();
    auto paint = [&](CDrawObj* e) { DrawObject(e, dc, PaintNormal); };
    ForEachMember(piece->m_pInner, paint);
    ForEachMember(piece->m_pOutline, paint);
    if (DisplayFlags[FlagSeamAllowance])
        ForEachMember(piece->m_pSeamOutline, paint);
    if (DisplayFlags[FlagMarks])
        ForEachMember(piece->m_pMarks, [&](CDrawObj* mark) {
            if (!DisplayFlags[FlagDartCaps] && piece->FindRelation(mark, PRT_SEAM_DART_CAP) >= 0)
                return;
            paint(mark);
        });
    if (piece->m_pGrainLine)
        paint(piece->m_pGrainLine);
    DrawVertexMarks(dc, piece, (piece->m_dwState & DOS_SELECTED) ? 1 : 0);
}

void CDrawView::PaintCutPiece(CDrawCutPiece* piece, CDC* dc, int mode)
{
    // The marks of a cut piece's matching points (mode 1) need their positions, which the
    // pattern program's cut pieces do not have: none are drawn.
    if (mode == PaintPointCrosses) {
        CPen yellow(PS_SOLID, 1, kYellow);
        CPen* old = dc->SelectObject(&yellow);
        CPointList points;
        piece->CollectPoints(&points);
        for (int i = 0; i < points.GetSize(); ++i) {
            FloatPoint p = points[i];
            ModelToLogicalF(&p, 1);
            const int x = TruncToInt(p.x), y = TruncToInt(p.y);
            dc->MoveTo(x - 10, y - 10);
            dc->LineTo(x + 10, y + 10);
            dc->MoveTo(x - 10, y + 10);
            dc->LineTo(x + 10, y - 10);
        }
        dc->SelectObject(old);
    }

    COLORREF colour = piece->m_info.GetColour();
    if (dc->IsPrinting()) {
        if (colour == RGB(255, 255, 255))
            colour = 0;
    } else if (colour == 0) {
        colour = RGB(255, 255, 255);
    }
    CPen piecePen(PS_SOLID, 1, colour);
    CPen selectionPen(PS_SOLID, 1, BackgroundColor ^ kRed);
    auto penFor = [&](const CDrawObj* e) { return (e->m_dwState & DOS_SELECTED) ? &selectionPen : &piecePen; };

    FloatPoint ref{piece->GetReferencePoint().GetPointX(0), piece->GetReferencePoint().GetPointY(0)};
    ModelToLogicalF(&ref, 1);
    CPen* oldPen = dc->SelectObject(penFor(piece));
    dc->Ellipse(TruncToInt(ref.x - 10.0f), TruncToInt(ref.y + 10.0f), TruncToInt(ref.x + 10.0f),
                    TruncToInt(ref.y - 10.0f));
    dc->SelectObject(oldPen);

    auto paintMember = [&](CDrawObj* e) {
        if (!e)
            return;
        CPen* previous = dc->SelectObject(penFor(e));
        DrawObject(e, dc, PaintWithCurrentPen);
        dc->SelectObject(previous);
    };
    ForEachMember(piece->m_pInner, paintMember);
    ForEachMember(piece->m_pOutline, paintMember);
    if (DisplayFlags[FlagSeamAllowance])
        ForEachMember(piece->m_pSeamOutline, paintMember);

    oldPen = dc->SelectObject(&piecePen);
    const COLORREF oldText = dc->SetTextColor(colour);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    if (DisplayFlags[FlagMarks])
        ForEachMember(piece->m_pMarks, [&](CDrawObj* mark) {
            if (!mark)
                return;
            if (!DisplayFlags[FlagDartCaps]) {
                if (piece->FindRelation(mark, PRT_SEAM_DART_CAP) >= 0)
                    return;
                if (mark->m_nRole == PER_CORNER_PIECE || mark->m_nRole == PER_ROUND_CORNER ||
                    mark->m_nRole == PER_BEVEL_CORNER)
                    return;
            }
            if (piece->FindRelation(mark, PRT_SEAM_CORNER) >= 0 &&
                !(DisplayFlags[FlagMarks] && DisplayFlags[FlagSeamAllowance]))
                return;
            DrawObject(mark, dc, PaintWithCurrentPen);
        });
    if (piece->m_pGrainLine)
        DrawObject(piece->m_pGrainLine, dc, PaintWithCurrentPen);
    dc->SetBkMode(oldBk);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
}

void CDrawView::DrawVertexMarks(CDC* dc, CDrawPiece* piece, int mode)
{
    if (!piece || (piece->m_dwState & (DOS_HIDDEN | DOS_NODRAW)))
        return;
    CDC* target = dc;
    CPen xorPen(PS_SOLID, 1, (PenColor ^ BackgroundColor) & 0xFFFFFF);
    CPen* windowPen = nullptr;
    CBrush* windowBrush = nullptr;
    int windowRop = 0;
    if (!target) {
        target = GetDC();
        windowBrush = target->SelectObject(&HollowBrush);
        windowRop = target->SetROP2(R2_NOTXORPEN);
        windowPen = target->SelectObject(&xorPen);
    }
    const int oldRop = target->GetROP2();
    // Red for a selected piece and for the red signal (R2_MASKNOTPEN), by the colour rule.
    const COLORREF colour = ChoosePenColour(piece, target);
    CPen pen(piece->m_nLineStyle, piece->m_nLineWeight, colour);
    CBrush fill(BackgroundColor);
    CBrush hollow = CBrush::MakeHollow();
    CPen* oldPen = target->SelectObject(&pen);
    CBrush* oldBrush = target->SelectObject(mode == PaintWithCurrentPen ? &hollow : &fill);

    FloatPoint p{piece->GetReferencePoint().GetPointX(0), piece->GetReferencePoint().GetPointY(0)};
    ModelToLogicalF(&p, 1);
    if (std::fabs(p.x) <= 32762.0f && std::fabs(p.y) <= 32762.0f) {
        const int x = TruncToInt(p.x), y = TruncToInt(p.y);
        target->Rectangle(x - 10, y + 10, x + 10, y - 10);
        target->MoveTo(x - 5, y + 5);
        target->LineTo(x + 5, y + 5);
        target->MoveTo(x, y + 5);
        target->LineTo(x, y - 5);
    }

    target->SelectObject(oldBrush);
    target->SelectObject(oldPen);
    target->SetROP2(oldRop);
    if (!dc) {
        target->SelectObject(windowPen);
        target->SetROP2(windowRop);
        target->SelectObject(windowBrush);
        ReleaseDC(target);
    }
}

void CDrawView::DrawAdjacentElements(CDC* dc, CDrawPiece* piece, CDrawObj* element)
{
    if (!piece || !element)
        return;
    const bool selected = (element->m_dwState & DOS_SELECTED) != 0;
    for (CDrawObj* partner : {piece->GetDartCapPartner(element), piece->GetDartSidePartner(element)}) {
        if (!partner)
            continue;
        partner->Select(selected);
        DrawObject(partner, dc, PaintNormal);
    }
}

// The label of a grain line: the text before its first line feed on the left of the reading
// direction (above a level shaft), the rest on the right, both centred on the shaft's middle and
// turned with it as it is seen, in a font of 12 model units scaled to the view (at most 60
// logical units; none below one). The font's height and angle are kept in the grain line.
void CDrawView::PaintGrainLabel(CDrawGrainLine* grain, CDC* dc, COLORREF colour)
{
    if (grain->m_strText.empty() || !DisplayFlags[FlagGrainText] || grain->GetPointCount() < 2)
        return;
    FloatPoint p[2] = {{grain->GetPointX(0), grain->GetPointY(0)}, {grain->GetPointX(1), grain->GetPointY(1)}};
    ModelToLogicalF(p, 2);
    const double dx = static_cast<double>(p[1].x) - p[0].x, dy = static_cast<double>(p[1].y) - p[0].y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    double ux = dx / length, uy = dy / length;
    if (dx < 0.0) {
        ux = -ux;
        uy = -uy;
    }
    // The left of the reading direction as seen: y runs upward in the 0.1 mm mapping.
    const bool yUp = dc->GetMapMode() == MM_LOMETRIC;
    const double nx = yUp ? -uy : uy, ny = yUp ? ux : -ux;

    // The label turns with the shaft as the device shows it. Negating the model angle on the screen
    // instead would turn the label against the shaft on the y-up view (an upward line gives +900
    // here); the grain line's own drawing takes its angle the same way.
    int escapement = CDrawText::EscapementAsSeen(dx, dy, yUp);
    while (escapement > 900)
        escapement -= 1800;
    while (escapement < -900)
        escapement += 1800;
    int height = TruncToInt(-12.0 * static_cast<double>(Scale));
    if (std::abs(static_cast<int64_t>(height)) > 60)
        height = -60;
    // The label's font is the stored record with this height and angle. The record itself stays
    // as it was read: painting changes nothing of the document.
    LOGFONT lf = grain->m_logFont;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfHeight = height;
    if (height == 0)
        return;

    CFont font(lf);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldText = dc->SetTextColor(colour);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    const std::string& text = grain->m_strText;
    const size_t feed = text.find('\n');
    const std::string part1 = feed == std::string::npos ? std::string() : ShownText(text.substr(0, feed));
    const std::string part2 = ShownText(feed == std::string::npos ? text : text.substr(feed + 1));
    const double mx = (static_cast<double>(p[0].x) + p[1].x) / 2.0, my = (static_cast<double>(p[0].y) + p[1].y) / 2.0;
    const CSize e1 = dc->GetTextExtent(part1), e2 = dc->GetTextExtent(part2);
    dc->TextOut(TruncToInt(mx - 0.5 * e1.cx * ux + e1.cy * nx), TruncToInt(my - 0.5 * e1.cx * uy + e1.cy * ny), part1);
    dc->TextOut(TruncToInt(mx - 0.5 * e2.cx * ux), TruncToInt(my - 0.5 * e2.cx * uy), part2);
    dc->SetBkMode(oldBk);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
}
