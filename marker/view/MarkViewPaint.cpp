// The marker view's painting: the fabric, then the laid pieces (before 布料确认 as after)
// through the drawing view's painter, whose cut-piece case this view paints its own way: the
// matching points in plaid state, every point in key-point display, the parts of a piece under
// the display switches, and the grain-line label composed from the piece's record.
#include "view/MarkView.h"

#include "Numeric.h"
#include "app/ClothInfo.h"
#include "app/MarkDoc.h"
#include "base/PointList.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawPiece.h"

namespace {

constexpr COLORREF kKeyPointYellow = 0x00FFFF;

// Where needle first stands in text on a character boundary of GB text (a byte from 0x81 leads a
// two-byte character); npos when it does not.
size_t FindOnCharacter(const std::string& text, const std::string& needle)
{
    size_t i = 0;
    while (i <= text.size()) {
        if (text.compare(i, needle.size(), needle) == 0)
            return i;
        if (i == text.size())
            break;
        i += static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
    }
    return std::string::npos;
}

// The start of the last character before byte k.
size_t LastCharacterStart(const std::string& text, size_t k)
{
    size_t i = 0, last = 0;
    while (i < k) {
        last = i;
        i += static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
    }
    return last;
}

void Cross(CDC* dc, int x, int y, int d)
{
    dc->MoveTo(x - d, y - d);
    dc->LineTo(x + d, y + d);
    dc->MoveTo(x - d, y + d);
    dc->LineTo(x + d, y - d);
}

template <typename Fn> void EachChild(CDrawComposite* part, Fn fn)
{
    if (part)
        for (CDrawObj* e : part->GetChildren())
            if (e)
                fn(e);
}

template <typename Fn> void EachChild(CDrawBlock* part, Fn fn)
{
    if (part)
        for (CDrawObj* e : part->m_children)
            if (e)
                fn(e);
}

} // namespace

CMarkView::GrainLabel CMarkView::ComposeGrainLabel(const std::string& text, const CDrawCutPiece* owner,
                                                   const bool* switches)
{
    GrainLabel label;
    if (!owner)
        return label;
    const size_t feed = text.find('\n');
    const std::string first = feed == std::string::npos ? std::string() : text.substr(0, feed);
    const std::string second = feed == std::string::npos ? text : text.substr(feed + 1);

    if (switches[ShowStyleNumber] && switches[ShowPieceName] && switches[ShowPiecesPerSet]) {
        label.first = first;
    } else {
        const std::string name = owner->m_info.GetText(CutPieceInfo::kName);
        const size_t k = FindOnCharacter(first, name);
        const bool found = k != std::string::npos;
        if (switches[ShowStyleNumber] && found)
            label.first += first.substr(0, k);
        if (switches[ShowPieceName])
            label.first += name;
        if (switches[ShowPiecesPerSet] && found)
            label.first += first.substr(k + name.size());
    }

    if (switches[ShowMaterialName] && switches[ShowSizeName]) {
        label.second = second;
    } else {
        const std::string material = owner->m_info.GetText(CutPieceInfo::kMaterial);
        const size_t k = FindOnCharacter(second, material);
        if (switches[ShowSizeName] && k != std::string::npos && k > 0)
            label.second += second.substr(0, LastCharacterStart(second, k));
        if (switches[ShowMaterialName])
            label.second += material;
    }
    return label;
}

int CMarkView::PaintMode() const
{
    return m_bKeyPointDisplay ? PaintPointCrosses : m_bPlaidState ? PaintMatchMarks : PaintNormal;
}

void CMarkView::OnDraw(CDC* dc)
{
    if (m_pDoc && dc) {
        // The stripes are drawn with the pen the context holds: the fabric's colour.
        CPen stripes(PS_SOLID, 1, m_pDoc->GetFabric()->m_block.color);
        CPen* old = dc->SelectObject(&stripes);
        m_pDoc->GetFabric()->DrawFabric(dc, this);
        dc->SelectObject(old);
    }
    // The lay in memory, whether or not the fabrics are confirmed: every copy laid is in sight.
    CDrawView::OnDraw(dc);
    // The copy being placed and the copies dragged, over the lay, drawn with not-XOR.
    PaintOperationOverlay(dc);
    DrawLayFigures(dc);
}

void CMarkView::PaintCutPiece(CDrawCutPiece* piece, CDC* dc, int mode)
{
    if (mode == PaintNormal)
        mode = PaintMode();
    if (mode == PaintMatchMarks) {
        // The matching points, the main ones with an id, and the plaid reference of a piece
        // matched to another, in the pen and brush the context has.
        for (int i = 0; i < piece->GetMatchPointCount(); ++i) {
            FloatPoint p;
            int id = 0;
            piece->GetMatchPoint(i, &p.x, &p.y, &id);
            ModelToLogicalF(&p, 1);
            Cross(dc, TruncToInt(p.x), TruncToInt(p.y), 10);
        }
        for (int i = 0; i < piece->GetMainMatchPointCount(); ++i) {
            FloatPoint p;
            int id = -1;
            piece->GetMainMatchPoint(i, &p.x, &p.y, &id);
            if (id < 0)
                continue;
            ModelToLogicalF(&p, 1);
            dc->Rectangle(TruncToInt(p.x - 10.0f), TruncToInt(p.y + 10.0f), TruncToInt(p.x + 10.0f),
                          TruncToInt(p.y - 10.0f));
        }
        FloatPoint plaid;
        int main = -1;
        piece->GetPlaidReference(&plaid, &main);
        if (main > 0) {
            ModelToLogicalF(&plaid, 1);
            dc->RoundRect(TruncToInt(plaid.x - 10.0f), TruncToInt(plaid.y + 10.0f), TruncToInt(plaid.x + 10.0f),
                          TruncToInt(plaid.y - 10.0f), 5, 5);
        }
    } else if (mode == PaintPointCrosses) {
        CPen yellow(PS_SOLID, 1, kKeyPointYellow);
        CPen* old = dc->SelectObject(&yellow);
        CPointList points;
        piece->CollectPoints(&points);
        for (int i = 0; i < points.GetSize(); ++i) {
            FloatPoint p = points[i];
            ModelToLogicalF(&p, 1);
            Cross(dc, TruncToInt(p.x), TruncToInt(p.y), 10);
        }
        dc->SelectObject(old);
    }

    // The piece's colour, black shown white on screen and white printed black.
    COLORREF colour = piece->m_info.GetColour();
    if (dc->IsPrinting()) {
        if (colour == 0xFFFFFF)
            colour = 0;
    } else if (colour == 0) {
        colour = 0xFFFFFF;
    }
    CPen piecePen(PS_SOLID, 1, colour);
    CPen selectionPen(PS_SOLID, 1, (BackgroundColor ^ 0x0000FF) & 0xFFFFFF);
    auto penFor = [&](const CDrawObj* e) { return (e->m_dwState & DOS_SELECTED) ? &selectionPen : &piecePen; };

    FloatPoint ref{piece->GetReferencePoint().GetPointX(0), piece->GetReferencePoint().GetPointY(0)};
    ModelToLogicalF(&ref, 1);
    CPen* oldPen = dc->SelectObject(penFor(piece));
    dc->Ellipse(TruncToInt(ref.x - 10.0f), TruncToInt(ref.y + 10.0f), TruncToInt(ref.x + 10.0f),
                TruncToInt(ref.y - 10.0f));

    auto paintMember = [&](CDrawObj* e) {
        dc->SelectObject(penFor(e));
        DrawObject(e, dc, PaintWithCurrentPen);
    };
    if (m_switches[ShowInnerLines])
        EachChild(piece->m_pInner, paintMember);
    if (ShowsOutline(*piece))
        EachChild(piece->m_pOutline, paintMember);
    // What the piece is cut on shows in the place of its seam lines: its seam outline, its one
    // cutting line, or its outline (ShowsOutline).
    if (m_switches[ShowSeamAllowance] && piece->CutsOn() != CCutPieceData::CutOn::Outline) {
        EachChild(piece->CuttingOutline(), paintMember);
        // Seam lines beside no edge: not cut, but shown.
        for (CDrawObj* line : piece->UncutSeamLines())
            paintMember(line);
    }

    dc->SelectObject(&piecePen);
    const COLORREF oldText = dc->SetTextColor(colour);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    if (m_switches[ShowAnnotations])
        EachChild(piece->m_pMarks, [&](CDrawObj* mark) {
            const bool seamMarks = m_switches[ShowSeamMarks];
            if (!seamMarks && piece->FindRelation(mark, PRT_SEAM_DART_CAP) >= 0)
                return;
            if (!seamMarks && (mark->m_nRole == PER_CORNER_PIECE || mark->m_nRole == PER_ROUND_CORNER ||
                               mark->m_nRole == PER_BEVEL_CORNER))
                return;
            if (!m_switches[ShowSeamAllowance] && piece->FindRelation(mark, PRT_SEAM_CORNER) >= 0)
                return;
            DrawObject(mark, dc, PaintWithCurrentPen);
        });
    if (CDrawGrainLine* grain = piece->m_pGrainLine) {
        // The label the switches compose from the piece's record, for this painting only.
        const std::string stored = grain->m_strText;
        const bool grainText = DisplayFlags[FlagGrainText];
        DisplayFlags[FlagGrainText] = m_switches[ShowGrainText];
        if (!stored.empty()) {
            const GrainLabel label = ComposeGrainLabel(stored, piece, m_switches);
            grain->m_strText = label.first + "\n" + label.second;
        }
        DrawObject(grain, dc, PaintWithCurrentPen);
        grain->m_strText = stored;
        DisplayFlags[FlagGrainText] = grainText;
    }
    dc->SetBkMode(oldBk);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
}
