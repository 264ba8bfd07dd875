// The pattern piece drawn, plotted and made into thumbnails. The piece draws nothing itself: it
// chooses which parts are output, in which order, with which mapping, and which label the grain
// line writes; every part is output by its own Draw or Plot.
//
// Mapping. The parts map a model point p to (p - origin) * scale + the rectangle's centre, in the
// logical units of MM_LOMETRIC (0.1 mm, y up). Fitted (fit true), the piece's bounds (the seam
// outline's when it counts, else the outline's) are stretched onto the rectangle: x and y each
// get their own factor, and when both agree within 0.001 the parts get one scale. Not fitted,
// the outline that is shown (the seam outline when it counts and seam edges are shown, else the
// outline) is fitted into the rectangle keeping its proportions, about the centre of its bounds;
// the seam outline is measured without being drawn when PDF_SEAM is clear, so the piece has the
// same size with and without it. The seam outline counts when it has as many elements as the
// outline.
//
// Order on a device context: the seam outline and the outline, the inner entities (mark regions
// first, so the lines lie on their hatch; hidden ones left out), the two outlines again on top,
// the grain line with the label lines, the marks. On a printer, and with PDF_CORNER_OUTLINE, the
// outline is drawn with its round and bevel corners spliced in and the corner marks themselves
// are left out; seam-corner lines (role 9) only with PDF_SEAM. The plotter gets the outlines once
// and the inner entities in block order.
//
// Label. The grain line's own text holds the piece's label as two lines: style number, piece
// name and pieces per set, a line feed, size and material. A line whose parts are all shown is
// taken from the text as it stands; otherwise it is put together from the parts shown: the first
// from the text before the piece name (style number), the name, and the text after it (pieces
// per set), the parts around the name only when the name occurs in the line; the second from the
// piece's size and material. Text without a line feed is all second line.
#include "pieces/DrawPiece.h"

#include "Bitmap.h"
#include "DC.h"
#include "Deliverable.h"
#include "MemoryDC.h"
#include "Numeric.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawRect.h"
#include "marks/DrawGrainLine.h"

#include <cmath>

namespace {

FloatPoint CentreOf(const CDrawObj* e)
{
    const CDrawRect box = e->GetBounds();
    return {0.5f * (box.GetPointX(0) + box.GetPointX(1)), 0.5f * (box.GetPointY(0) + box.GetPointY(1))};
}

// How the parts are output: Draw or Plot, and the mapping they get.
struct PartOutput {
    bool plot = false;
    CPlotBuffer* buffer = nullptr;
    HANDLE port = nullptr;
    float unitFactor = 1.0f;
    const float* rect = nullptr;
    CDC* dc = nullptr;
    float scaleX = 1.0f;
    float scaleY = -1.0f;
    FloatPoint origin{};

    // The part with the given x scale and origin into target (null: measured only).
    float Emit(CDrawObj* part, CDC* target, float sx, FloatPoint* at, const std::string& t1 = {},
               const std::string& t2 = {}) const
    {
        if (plot)
            return part->Plot(buffer, port, unitFactor, rect, target, sx, at, 1, scaleY, t1, t2);
        return part->Draw(rect, target, sx, at, 1, scaleY, t1, t2);
    }
    // The part with the piece's mapping.
    void Output(CDrawObj* part, const std::string& t1 = {}, const std::string& t2 = {})
    {
        if (part)
            Emit(part, dc, scaleX, &origin, t1, t2);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Label

std::string CDrawPiece::LabelText() const
{
    if (!m_pGrainLine)
        return {};
    if (!m_pGrainLine->m_strText.empty())
        return m_pGrainLine->m_strText;
    std::string second = m_strSize;
    if (!second.empty() && !m_strMaterial.empty())
        second += '-';
    second += m_strMaterial;
    if (m_strName.empty() && second.empty())
        return {};
    return m_strName + '\n' + second;
}

void CDrawPiece::GetLabelLines(const PieceDisplayOptions& options, std::string* first, std::string* second) const
{
    std::string line1, line2;
    if (m_pGrainLine) {
        const std::string text = LabelText();
        const size_t feed = text.find('\n');
        const std::string before = feed == std::string::npos ? std::string() : text.substr(0, feed);
        const std::string after = feed == std::string::npos ? text : text.substr(feed + 1);

        if (options.m_bShowStyleNo && options.m_bShowPieceName && options.m_bShowSetCount) {
            line1 = before;
        } else {
            const size_t name = before.find(m_strName);
            if (options.m_bShowStyleNo && name != std::string::npos)
                line1 += before.substr(0, name);
            if (options.m_bShowPieceName)
                line1 += m_strName;
            if (options.m_bShowSetCount && name != std::string::npos)
                line1 += before.substr(name + m_strName.size());
        }
        if (options.m_bShowMaterial && options.m_bShowSizeName) {
            line2 = after;
        } else {
            if (options.m_bShowSizeName)
                line2 += m_strSize;
            if (options.m_bShowMaterial)
                line2 += m_strMaterial;
        }
    }
    if (first)
        *first = std::move(line1);
    if (second)
        *second = std::move(line2);
}

// ---------------------------------------------------------------------------------------------
// Drawing and plotting

float CDrawPiece::DrawPiece(const float* rect, CDC* dc, unsigned flags, bool fit, std::string, std::string,
                            const PieceDisplayOptions& options)
{
    return OutputPiece(false, nullptr, nullptr, 1.0f, rect, dc, flags, fit, options, true);
}

float CDrawPiece::DrawPieceThumbnail(const float* rect, CDC* dc, unsigned flags, bool fit, std::string, std::string,
                                     const PieceDisplayOptions& options)
{
    return OutputPiece(false, nullptr, nullptr, 1.0f, rect, dc, flags, fit, options, false);
}

float CDrawPiece::PlotPiece(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc,
                            unsigned flags, bool fit, std::string, std::string, const PieceDisplayOptions& options)
{
    return OutputPiece(true, buffer, port, unitFactor, rect, dc, flags, fit, options, true);
}

float CDrawPiece::OutputPiece(bool plot, CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect,
                              CDC* dc, unsigned flags, bool fit, const PieceDisplayOptions& viewOptions, bool withLabel)
{
    // The later builds consult no view: every part shows, and the grain line has no label.
    static const PieceDisplayOptions kEveryPart{};
    const bool later = CurrentDeliverable() != Deliverable::Velmora;
    const PieceDisplayOptions& options = later ? kEveryPart : viewOptions;
    withLabel = withLabel && !later;
    if (!m_pOutline || !rect)
        return -1.0f;

    // A composite outputs its children only into a device context; the plotter without one gets
    // a context that shows nothing, so that the parts still reach the buffer.
    CDC scratch;
    const bool ownContext = dc != nullptr;
    if (plot && !dc)
        dc = &scratch;

    PartOutput out;
    out.plot = plot;
    out.buffer = buffer;
    out.port = port;
    out.unitFactor = unitFactor;
    out.dc = dc;

    int saved = 0;
    CBrush nullBrush = CBrush::MakeHollow();
    CBrush* oldBrush = nullptr;
    if (dc) {
        saved = dc->SaveDC();
        dc->SetMapMode(MM_LOMETRIC);
        oldBrush = dc->SelectObject(&nullBrush);
    }

    float logical[4] = {rect[0], rect[1], rect[2], rect[3]};
    if (!(flags & PDF_LOGICAL_RECT) && ownContext) {
        CPoint corners[2] = {{TruncToInt(rect[0]), TruncToInt(rect[1])}, {TruncToInt(rect[2]), TruncToInt(rect[3])}};
        dc->DPtoLP(corners, 2);
        logical[0] = static_cast<float>(corners[0].x);
        logical[1] = static_cast<float>(corners[0].y);
        logical[2] = static_cast<float>(corners[1].x);
        logical[3] = static_cast<float>(corners[1].y);
    }
    out.rect = logical;

    // A cut piece cut on a cutting line (sewn on some edges only): that line shows in the place of
    // its seam lines, and the mapping follows it.
    CDrawComposite* const cuttingLine = CuttingLine();
    const bool seamCounts =
        !cuttingLine && m_pSeamOutline && m_pSeamOutline->GetChildCount() == m_pOutline->GetChildCount();
    const bool seamShown = seamCounts && options.m_bShowSeamEdges;
    const bool cuttingLineShown = cuttingLine && options.m_bShowSeamEdges;
    const bool drawSeam = seamShown && (flags & PDF_SEAM);
    const bool printing = dc && dc->IsPrinting();
    const bool cornerOutline = printing || (flags & PDF_CORNER_OUTLINE);
    std::unique_ptr<CDrawFill> corners(cornerOutline ? MakeOutlineWithCorners() : nullptr);
    CDrawObj* outline = corners ? static_cast<CDrawObj*>(corners.get()) : m_pOutline;

    // The mapping, for every pass alike.
    if (fit) {
        const CDrawRect box = cuttingLine ? GetBounds()
                                          : (seamCounts ? static_cast<const CDrawObj*>(m_pSeamOutline) : m_pOutline)
                                                ->GetBounds();
        const float width = box.GetPointX(1) - box.GetPointX(0);
        const float height = box.GetPointY(1) - box.GetPointY(0);
        const bool hasX = width > 0.0f && std::isfinite(width);
        const bool hasY = height > 0.0f && std::isfinite(height);
        // Bounds run from their top (the larger y) down to their bottom.
        float sx = hasX ? (logical[2] - logical[0]) / width : 0.0f;
        float sy = hasY ? (logical[3] - logical[1]) / -height : 0.0f;
        if (!hasX)
            sx = hasY ? std::fabs(sy) : 1.0f;
        if (!hasY)
            sy = sx;
        out.scaleX = sx;
        out.scaleY = std::fabs(sx - sy) <= 0.001f ? -1.0f : sy;
        out.origin = {0.5f * (box.GetPointX(0) + box.GetPointX(1)), 0.5f * (box.GetPointY(0) + box.GetPointY(1))};
    } else if (flags & PDF_NATIVE_SCALE) {
        out.scaleX = 1.0f;
        out.origin = CentreOf(seamShown           ? static_cast<const CDrawObj*>(m_pSeamOutline)
                              : cuttingLineShown ? static_cast<const CDrawObj*>(cuttingLine)
                                                 : outline);
    } else if (cuttingLineShown) {
        out.origin = CentreOf(cuttingLine);
        out.scaleX = out.Emit(cuttingLine, nullptr, -1.0f, &out.origin);
    } else if (seamShown) {
        out.origin = CentreOf(m_pSeamOutline);
        out.scaleX = out.Emit(m_pSeamOutline, nullptr, -1.0f, &out.origin);
    } else {
        out.origin = CentreOf(outline);
        out.scaleX = out.Emit(outline, nullptr, -1.0f, &out.origin);
    }

    // A piece without seam lines is cut on its outline: the outline also shows where the seam
    // allowance would. A cut piece sewn on some edges only shows its cutting line there.
    const bool outlineCuts =
        !HasWholeSeamAllowance() && !cuttingLine && options.m_bShowSeamEdges && (flags & PDF_SEAM);
    auto outlinePass = [&] {
        if (drawSeam)
            out.Output(m_pSeamOutline);
        if (cuttingLineShown && (flags & PDF_SEAM)) {
            out.Output(cuttingLine);
            // Seam lines beside no edge are not cut, but drawn.
            for (CDrawObj* line : UncutSeamLines())
                out.Output(line);
        }
        if (options.m_bShowNetEdges || outlineCuts)
            out.Output(outline);
    };
    auto shown = [](const CDrawObj* e) { return e && !(e->m_dwState & DOS_HIDDEN); };

    outlinePass();
    if (m_pInner) {
        if (plot) {
            for (CDrawObj* e : m_pInner->m_children)
                if (shown(e))
                    out.Output(e);
        } else {
            for (CDrawObj* e : m_pInner->m_children)
                if (shown(e) && (e->m_dwType & DOT_MARKREGION))
                    out.Output(e);
            for (CDrawObj* e : m_pInner->m_children)
                if (shown(e) && !(e->m_dwType & DOT_MARKREGION))
                    out.Output(e);
        }
    }
    if (!plot)
        outlinePass();

    if (m_pGrainLine) {
        std::string first, second;
        GetLabelLines(options, &first, &second);
        if (withLabel)
            out.Output(m_pGrainLine, first, second);
        else
            out.Output(m_pGrainLine);
    }

    if ((flags & PDF_MARKS) && m_pMarks && options.m_bShowMarks) {
        for (CDrawObj* mark : m_pMarks->m_children) {
            if (!mark)
                continue;
            if (mark->m_nRole == PER_ROUND_CORNER || mark->m_nRole == PER_BEVEL_CORNER) {
                if (cornerOutline)
                    continue;
            } else if (mark->m_nRole == PER_CORNER_PIECE) {
                if (!(flags & PDF_SEAM))
                    continue;
            }
            out.Output(mark);
        }
    }

    if (dc) {
        dc->SelectObject(oldBrush);
        dc->RestoreDC(saved);
    }
    return out.scaleX;
}

// ---------------------------------------------------------------------------------------------
// Thumbnail

bool CDrawPiece::MakePieceBitmap(std::unique_ptr<PackedDib>* dib, const CSize* size)
{
    if (!dib)
        return false;
    dib->reset();
    if (!size)
        return false;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(nullptr, size->cx, size->cy))
        return false;
    {
        CMemoryDC dc(bitmap);
        dc.FillSolidRect(CRect{0, 0, size->cx, size->cy}, kPieceThumbnailBackground);
        dc.SetBkColor(kPieceThumbnailBackground); // the gaps of hatched mark regions
        const float rect[4] = {2.0f, 2.0f, static_cast<float>(size->cx - 6), static_cast<float>(size->cy - 6)};
        DrawPieceThumbnail(rect, &dc, 0, false);
    }
    *dib = MakeDibFromBitmap(&bitmap, BI_RGB);
    return *dib != nullptr;
}
