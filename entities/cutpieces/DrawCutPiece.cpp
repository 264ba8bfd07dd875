#include "cutpieces/DrawCutPiece.h"

#include "Deliverable.h"
#include "cutpieces/LooseSeamLines.h"
#include "File.h"
#include "base/PointList.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "marks/DrawGrainLine.h"

#include <algorithm>
#include <cmath>

namespace {

// The marker program keeps a piece's bounds widened by its spacing, also across save and load.
bool KeepsSpacedBounds()
{
    return CurrentDeliverable() == Deliverable::Layora;
}

// The marker program writes its cut pieces with their marks laid again from their lines.
bool LaysMarksAgainBeforeWriting()
{
    return CurrentDeliverable() == Deliverable::Layora;
}

} // namespace

CDrawCutPiece::CDrawCutPiece(const CDrawPiece& piece, int /*flag*/) : CDrawPiece(piece)
{
    m_dwType |= DOT_CUTPIECE;
    InitFromPiece(GetBounds(), m_strMaterial, m_strName, m_strSize, (m_dwFlags & 0x2) != 0);
    SetBoundsFromPiece(false);
}

CDrawCutPiece::CDrawCutPiece()
{
    m_dwType |= DOT_CUTPIECE;
    m_info.ApplyFlipRule();
}

CDrawCutPiece::CDrawCutPiece(const CDrawCutPiece& src) : CDrawPiece(src), CCutPieceData(src), m_readForm(src.m_readForm)
{
    TakeCuttingOf(src);
}

void CDrawCutPiece::TakeCuttingOf(const CDrawCutPiece& src)
{
    // The copy has the shape of the piece it was copied from: it takes the line kept with it, when
    // that was made for the shape as it stands.
    const uint64_t kept = src.CuttingKey();
    // (A copy leaves out relations that name no member: then it is made again.)
    if (kept && kept == ShapeKey(src.m_pOutline, src.m_pSeamOutline, src.m_pRelations) &&
        SeamLineRows(src.m_pRelations) == SeamLineRows(m_pRelations))
        CopyCuttingFrom(src, ShapeKey(m_pOutline, m_pSeamOutline, m_pRelations),
                        StructureKey(m_pOutline, m_pSeamOutline, m_pRelations));
    else
        DropCutting();
}

CDrawCutPiece& CDrawCutPiece::operator=(const CDrawCutPiece& src)
{
    if (&src == this)
        return *this;
    CDrawPiece::operator=(src);
    AssignCutPieceData(src);
    TakeCuttingOf(src);
    m_readForm = src.m_readForm;
    return *this;
}

CDrawCutPiece::CDrawCutPiece(CFile* file) : CDrawPiece(file)
{
    m_dwType |= DOT_CUTPIECE;
    TakeOwnPart(ReadOwnPart(file));
    RefitNotchesOnLooseSeamLines();
    // The extents as saved, unless they do not describe the record's bounds. The positions read
    // are relative to the corner of the record's bounds, the marker's widened by the spacing.
    SetBoundsFromPiece(KeepsSpacedBounds());
    UpdateExtentsKeepingClose();
}

CDrawCutPiece::~CDrawCutPiece() = default;

void CDrawCutPiece::Offset(float dx, float dy)
{
    OffsetCutPiece(dx, dy);
}

void CDrawCutPiece::RotateAboutPointObj(const CDrawObj* pt, float angle)
{
    CDrawPiece::RotateAboutPointObj(pt, angle);
    ShapeEdited();
}

void CDrawCutPiece::Rotate(float cx, float cy, float angle)
{
    CDrawPiece::Rotate(cx, cy, angle);
    ShapeEdited();
}

bool CDrawCutPiece::MirrorAboutLineObj(const CDrawObj* line)
{
    const bool mirrored = CDrawPiece::MirrorAboutLineObj(line);
    ShapeEdited();
    return mirrored;
}

void CDrawCutPiece::MirrorAboutPointObj(const CDrawObj* pt)
{
    CDrawPiece::MirrorAboutPointObj(pt);
    ShapeEdited();
}

bool CDrawCutPiece::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    const bool mirrored = CDrawPiece::MirrorAboutLine(x1, y1, x2, y2);
    ShapeEdited();
    return mirrored;
}

void CDrawCutPiece::MirrorAboutPoint(float cx, float cy)
{
    CDrawPiece::MirrorAboutPoint(cx, cy);
    ShapeEdited();
}

void CDrawCutPiece::OffsetByPointObj(const CDrawObj* pt)
{
    CDrawPiece::OffsetByPointObj(pt);
    ShapeEdited();
}

void CDrawCutPiece::Scale(float cx, float cy, float sx, float sy)
{
    CDrawPiece::Scale(cx, cy, sx, sy);
    ShapeEdited();
}

bool CDrawCutPiece::StretchAlongLine(const CDrawObj* line, float a, float b, float c)
{
    const bool stretched = CDrawPiece::StretchAlongLine(line, a, b, c);
    ShapeEdited();
    return stretched;
}

void CDrawCutPiece::Load(CFile* file)
{
    // The whole record is read once into a new cut piece, so that a record that cannot be read
    // changes nothing here; then it is read again into this one.
    const uint64_t start = file->GetPosition();
    file->Guarded([file] { return std::make_unique<CDrawCutPiece>(file); });
    file->Seek(static_cast<int64_t>(start), CFile::begin);
    CDrawPiece::Load(file);
    ShapeEdited();
    m_dwType |= DOT_CUTPIECE;
    TakeOwnPart(ReadOwnPart(file));
    // The bounds read are the record's: a piece sewn on some edges only reaches as far as its
    // cutting line, side by side as far beyond them as the cutting line's box lies beyond the
    // outline's.
    const CDrawRect cut = GetBounds(), own = CDrawPiece::GetBounds();
    const CDrawRect& held = m_recordBounds;
    float side[4];
    bool differs = false;
    for (int k = 0; k < 4; ++k) {
        const int i = k / 2;
        const float delta = (k % 2 ? cut.GetPointY(i) - own.GetPointY(i) : cut.GetPointX(i) - own.GetPointX(i));
        side[k] = (k % 2 ? held.GetPointY(i) : held.GetPointX(i)) + delta;
        differs = differs || delta != 0.0f;
    }
    if (differs)
        m_bounds = CDrawRect(side[0], side[1], side[2], side[3]);
}

void CDrawCutPiece::Save(CFile* file, bool withType)
{
    // The marker program moves, turns and mirrors a laid copy's marks with its lines, point by
    // point, while a piece read back has its marks laid again from its lines: they are laid again
    // here, so that what is written reads back as it is and is written again byte for byte.
    if (LaysMarksAgainBeforeWriting())
        RefitMarks(true);
    CDrawPiece::Save(file, withType);
    const FloatPoint oldCorner = BoundsCorner();
    SetBoundsFromPiece(false);
    if (KeepsSpacedBounds()) {
        // The marker's bounds stay widened by the spacing, and a matching point stays where it is
        // on the fabric: its position is kept relative to the corner that is written.
        WidenBySpacing(m_bounds);
        WidenBySpacing(m_recordBounds);
        const FloatPoint corner = BoundsCorner();
        const bool finite = std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(oldCorner.x) &&
                            std::isfinite(oldCorner.y);
        if (finite && (corner.x != oldCorner.x || corner.y != oldCorner.y))
            MoveRelativePoints(oldCorner, [](FloatPoint p) { return p; });
    }
    SaveOwnPart(file);
}

int CDrawCutPiece::CountAxisParallelEdges() const
{
    return CountAxisParallelElements(m_pOutline);
}

CDrawObj* CDrawCutPiece::ContainsPoint(const float& x, const float& y, int /*value*/)
{
    return ContainsModelPoint(x, y) ? this : nullptr;
}

CDrawObj* CDrawCutPiece::ContainsPointEntity(const CDrawObj* point, int value)
{
    if (!point || point->GetPointCount() < 1)
        return nullptr;
    return ContainsPoint(point->GetPointX(0), point->GetPointY(0), value);
}

float CDrawCutPiece::DrawCutPiece(const float* rect, CDC* dc, unsigned flags, bool fit, COLORREF colour, std::string,
                                  std::string, const PieceDisplayOptions& options)
{
    return DrawWithPieceColour(dc, colour, [&] { return DrawPiece(rect, dc, flags, fit, "", "", options); });
}

float CDrawCutPiece::PlotCutPiece(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc,
                                  unsigned flags, bool fit, COLORREF colour, std::string, std::string,
                                  const PieceDisplayOptions& options)
{
    return DrawWithPieceColour(
        dc, colour, [&] { return PlotPiece(buffer, port, unitFactor, rect, dc, flags, fit, "", "", options); });
}

void CDrawCutPiece::CollectPoints(CPointList* out) const
{
    if (!out)
        return;
    auto addPoints = [out](const CDrawObj* e) {
        for (int i = 0; i < e->GetPointCount(); ++i)
            out->AddPointIfApart(e->GetPointX(i), e->GetPointY(i), 1.0f);
    };
    if (m_pOutline)
        addPoints(m_pOutline);
    for (const CDrawBlock* block : {m_pInner, m_pFeatures}) {
        if (!block)
            continue;
        for (int i = 0; i < block->GetChildCount(); ++i) {
            const CDrawObj* e = block->GetChild(i);
            if (e && !(e->m_dwState & DOS_HIDDEN))
                addPoints(e);
        }
    }
}

CDrawRect CDrawCutPiece::GetBounds() const
{
    // A piece cut on a cutting line reaches as far as it does, beyond its outline where it is sewn.
    const Cutting& cutting = CuttingOf(m_pOutline, m_pSeamOutline, m_pRelations);
    if (cutting.on == CutOn::CuttingLine && cutting.hasBox)
        return cutting.box;
    return CDrawPiece::GetBounds();
}

CCutPieceData::CutOn CDrawCutPiece::CutsOn() const
{
    return CuttingOf(m_pOutline, m_pSeamOutline, m_pRelations).on;
}

CDrawComposite* CDrawCutPiece::CuttingOutline() const
{
    const Cutting& cutting = CuttingOf(m_pOutline, m_pSeamOutline, m_pRelations);
    switch (cutting.on) {
    case CutOn::SeamOutline:
        return m_pSeamOutline;
    case CutOn::CuttingLine:
        if (cutting.line)
            return cutting.line.get();
        break;
    case CutOn::Outline:
        break;
    }
    return m_pOutline;
}

const std::vector<FloatPoint>& CDrawCutPiece::CuttingPoints() const
{
    return CuttingPointsOf(m_pOutline, m_pSeamOutline, m_pRelations);
}

CDrawComposite* CDrawCutPiece::CuttingLine() const
{
    const Cutting& cutting = CuttingOf(m_pOutline, m_pSeamOutline, m_pRelations);
    return cutting.on == CutOn::CuttingLine ? cutting.line.get() : nullptr;
}

const CCutPieceData::LooseFound* CDrawCutPiece::FindLooseSeamLines() const
{
    // Found once for each shape, with the kept cutting line.
    if (!m_pOutline || !m_pSeamOutline)
        return nullptr;
    const Cutting& cutting = CuttingOf(m_pOutline, m_pSeamOutline, m_pRelations);
    return cutting.on == CutOn::CuttingLine ? &cutting.loose : nullptr;
}

void CDrawCutPiece::RefitNotchesOnLooseSeamLines()
{
    if (!m_pOutline || !m_pSeamOutline || !m_pRelations)
        return;
    for (int i = 0; i < m_pOutline->GetChildCount(); ++i) {
        const CDrawObj* e = m_pOutline->GetChild(i);
        if (!GetSeamLine(e) && FindRelation(e, PRT_NOTCH) >= 0 && SewnOn(e)) {
            RefitMarks(true);
            return;
        }
    }
}

std::vector<CDrawObj*> CDrawCutPiece::UncutSeamLines() const
{
    std::vector<CDrawObj*> lines;
    const LooseFound* loose = FindLooseSeamLines();
    if (!loose)
        return lines;
    for (int j : loose->uncut)
        if (j < m_pSeamOutline->GetChildCount())
            if (CDrawObj* line = m_pSeamOutline->GetChild(j))
                lines.push_back(line);
    return lines;
}

CDrawObj* CDrawCutPiece::SewnOn(const CDrawObj* e) const
{
    if (CDrawObj* named = GetSeamLine(e))
        return named;
    if (!m_pOutline || !m_pSeamOutline)
        return nullptr;
    const int k = m_pOutline->FindChild(e);
    // Loose seam lines bound the allowance of a piece cut on its cutting line only.
    const LooseFound* loose = k >= 0 ? FindLooseSeamLines() : nullptr;
    if (!loose)
        return nullptr;
    const int j = static_cast<size_t>(k) < loose->sewnOn.size() ? loose->sewnOn[static_cast<size_t>(k)] : -1;
    return j >= 0 && j < m_pSeamOutline->GetChildCount() ? m_pSeamOutline->GetChild(j) : nullptr;
}

CDrawCutPiece::LooseSeamLinesFate CDrawCutPiece::LooseSeamLinesFateOf() const
{
    const LooseFound* loose = FindLooseSeamLines();
    if (!loose || loose->loose == 0)
        return LooseSeamLinesFate::Used;
    if (loose->gaveUp)
        return LooseSeamLinesFate::GaveUp;
    return static_cast<int>(loose->uncut.size()) >= loose->loose ? LooseSeamLinesFate::BesideNoEdge
                                                                : LooseSeamLinesFate::Used;
}

CDrawRect CDrawCutPiece::GetPieceBounds() const
{
    return GetBounds();
}

CDrawRect CDrawCutPiece::GetRecordPieceBounds() const
{
    return CDrawPiece::GetBounds();
}

void CDrawCutPiece::OffsetPiecePart(float dx, float dy)
{
    // A cutting line kept with the piece moves with it while the piece carries it, when it was made
    // for the piece as it lies; else it is traced afresh where the piece comes to lie.
    const uint64_t before =
        CuttingKey() && CarryingCuttingLine() ? ShapeKey(m_pOutline, m_pSeamOutline, m_pRelations) : 0;
    CDrawPiece::Offset(dx, dy);
    if (CuttingKey())
        MoveCutting(before, dx, dy, m_pOutline, m_pSeamOutline, m_pRelations);
}

void CDrawCutPiece::RotatePiecePart(float cx, float cy, float angle)
{
    CDrawPiece::Rotate(cx, cy, angle);
    ShapeEdited();
}

void CDrawCutPiece::CollectPiecePoints(CPointList* out) const
{
    for (const FloatPoint& p : CuttingPoints())
        out->AddPointIfApart(p.x, p.y, 0.0f);
}
