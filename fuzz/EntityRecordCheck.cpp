#include "CheckSupport.h"
#include "ReaderChecks.h"

#include "DC.h"
#include "File.h"
#include "MessageBox.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "base/EntityRelationTable.h"
#include "base/PlotBuffer.h"
#include "base/PointList.h"
#include "cutpieces/DrawCutPiece.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawNotches.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace check {

std::vector<uint8_t> SavedRecord(CDrawObj& obj)
{
    CMemFile file;
    obj.Save(&file, true);
    return file.Data();
}

} // namespace check

namespace {

// A fill's region and the tests built on it, its split by a line across its bounds, and the
// outline finder run on copies of its elements.
void ExerciseFill(CDrawFill& fill, float x, float y)
{
    const CDrawPoint at(x, y);
    (void)fill.ContainsPoint(&at);
    (void)fill.GetArea();
    const CDrawRect box = fill.GetBounds();
    const float x0 = box.GetPointX(0), y0 = box.GetPointY(0), x1 = box.GetPointX(1), y1 = box.GetPointY(1);
    const float cx = x0 / 2 + x1 / 2, cy = y0 / 2 + y1 / 2;
    const CDrawLine across(x0 - 10.0f, cy, x1 + 10.0f, cy);
    const CDrawArc circle(cx, cy, 10.0f, 0.0f, 7.0f);
    (void)fill.ClassifyEntity(&across);
    (void)fill.ClassifyEntity(&circle);
    CDrawComposite regions;
    (void)fill.SplitByLine(&across, &regions);
    CDrawComposite source;
    source.AppendCopiesOf(fill);
    CDrawFill found;
    (void)found.BuildFillRegion(&source);
}

// A region's outline searched again among lines along its first points, and built again from
// them.
void ExerciseRegion(CDrawMarkRegion& region)
{
    const int n = std::min(region.GetPointCount(), 32);
    CDrawComposite lines;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        lines.AddChild(
            new CDrawLine(region.GetPointX(i), region.GetPointY(i), region.GetPointX(j), region.GetPointY(j)));
    }
    region.m_bFollowLines = 1;
    (void)region.RefindBoundary(&lines);
    std::vector<CDrawObj*> elements(lines.GetChildren());
    region.RebuildFromElements(elements.data(), static_cast<int>(elements.size()), 0);
}

// A cut piece's hit test (a query: the piece's record must not change), its region, moves,
// rotation, fit test, point collection, drawing and plot, and its record read into an existing
// cut piece (exactly the record it came from, or refused with nothing changed).
std::string ExerciseCutPiece(CDrawCutPiece& cut, float x, float y)
{
    CMemFile plain;
    cut.Save(&plain, false);
    const std::vector<uint8_t> before = check::SavedRecord(cut);
    (void)cut.ContainsPoint(x, y, 0);
    const float cx = cut.m_bounds.GetPointX(0) / 2 + cut.m_bounds.GetPointX(1) / 2;
    const float cy = cut.m_bounds.GetPointY(0) / 2 + cut.m_bounds.GetPointY(1) / 2;
    (void)cut.ContainsPoint(cx, cy, 0);
    (void)cut.ContainsPoint(cx, cy, 0);
    if (check::SavedRecord(cut) != before)
        return "a cut piece's hit test changed the piece";

    std::unique_ptr<CDrawCutPiece> target(new CDrawCutPiece(cut));
    const std::vector<uint8_t> targetBefore = check::SavedRecord(*target);
    CMemFile again(plain.Data());
    try {
        target->Load(&again);
        // Read into an existing piece, the rectangle stays as the record gives it; a hit test
        // leaves it so, and the block too.
        const float corners[4] = {target->m_bounds.GetPointX(0), target->m_bounds.GetPointY(0),
                                  target->m_bounds.GetPointX(1), target->m_bounds.GetPointY(1)};
        const CutPieceInfo info = target->m_info;
        (void)target->ContainsPoint(x, y, 0);
        const float after[4] = {target->m_bounds.GetPointX(0), target->m_bounds.GetPointY(0),
                                target->m_bounds.GetPointX(1), target->m_bounds.GetPointY(1)};
        if (std::memcmp(corners, after, sizeof corners) != 0 || !(target->m_info == info))
            return "a cut piece's hit test changed its rectangle or its block";
        CMemFile reread;
        target->Save(&reread, false);
        if (reread.Data() != plain.Data())
            return "a cut piece's record read into an existing cut piece saves other bytes";
    } catch (const CFileException&) {
        if (check::SavedRecord(*target) != targetBefore)
            return "a refused cut piece record changed the cut piece it was read into";
    }

    (void)cut.MakeRegion(true);
    (void)cut.CountAxisParallelEdges();
    (void)cut.FitsWithinLimits(CPageLimits(140, 50, 10));
    CPointList points;
    cut.CollectPoints(&points);
    FloatPoint plaid;
    int index = 0;
    cut.GetPlaidReference(&plaid, &index);
    cut.ComputeArea();
    const float rect[4] = {0.0f, 0.0f, 800.0f, 600.0f};
    CRecordingDC dc;
    cut.DrawCutPiece(rect, &dc, 27, true, static_cast<COLORREF>(-1), "", "");
    CPlotBuffer buffer;
    cut.PlotCutPiece(&buffer, nullptr, 1.0f, rect, nullptr, 27, true, 0, "", "");
    cut.Offset(10.5f, -3.25f);
    (void)cut.ContainsPoint(cx + 10.5f, cy - 3.25f, 0);
    (void)cut.RotateIfAllowed(cx, cy, 3.1415927f, false);
    (void)cut.RotateIfAllowed(cx, cy, 0.5f, true);
    (void)cut.MakeRegion(false);
    return {};
}

// Whether e is a member of a chain in the piece's inner block.
bool InInnerChain(const CDrawPiece& piece, const CDrawObj* e)
{
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_INNER); ++i) {
        const CDrawObj* inner = piece.GetInnerEntity(i);
        const auto* chain = inner && (inner->m_dwType & DOT_POLY) ? dynamic_cast<const CDrawComposite*>(inner) : nullptr;
        if (chain && chain->FindChild(e) >= 0)
            return true;
    }
    return false;
}

// Whether every relation row of a piece names null or a member of the piece.
bool RelationsNameMembers(const CDrawPiece& piece)
{
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_RELATIONS); ++i) {
        CDrawObj *a = nullptr, *b = nullptr;
        piece.m_pRelations->GetAt(i, &a, &b, nullptr, nullptr);
        for (const CDrawObj* end : {a, b}) {
            if (!end)
                continue;
            bool member = false;
            for (int k = 0; !member && piece.GetEntity(k); ++k)
                member = piece.GetEntity(k) == end;
            int c = -1, m = -1;
            if (!member && !piece.FindInOutline(end, &c, &m) && !InInnerChain(piece, end))
                return false;
        }
    }
    return true;
}

// A copy of the piece mirrored twice, moved, scaled, its first member removed, and saved; another
// drawn and plotted; others with their pleats closed and opened; another unfolded, folded and
// cancelled.
void ExercisePiece(const CDrawPiece& piece)
{
    CDrawPiece copy(piece);
    (void)copy.MirrorAboutLine(0.0f, 0.0f, 0.0f, 100.0f);
    (void)copy.MirrorAboutLine(0.0f, 0.0f, 0.0f, 100.0f);
    copy.Offset(5.0f, -5.0f);
    copy.Scale(0.0f, 0.0f, 2.0f, 0.5f);
    copy.CenterReferencePoint();
    (void)copy.RemoveEntity(copy.GetEntity(0), true);
    CMemFile file;
    copy.Save(&file, true);

    // Its drawing (with the corner outline), plotting and following regions, as read.
    CDrawPiece drawn(piece);
    const float rect[4] = {0.0f, 600.0f, 800.0f, 0.0f};
    CRecordingDC dc;
    (void)drawn.DrawPiece(rect, &dc, PDF_SEAM | PDF_MARKS | PDF_LOGICAL_RECT | PDF_CORNER_OUTLINE, true);
    CPlotBuffer buffer;
    (void)drawn.PlotPiece(&buffer, nullptr, 1.0f, rect, &dc, PDF_SEAM | PDF_MARKS, false);
    drawn.RebuildMarkRegions();

    // Its pleats closed, and opened again, as read.
    CMessageBoxCapture boxes;
    CDrawPiece closed(piece);
    (void)closed.ClosePleat(nullptr);
    CDrawPiece opened(piece);
    (void)opened.OpenPleat(nullptr);

    // Its symmetry: unfolded (about its first outline element when it has no axis), folded back,
    // unfolded again and cancelled; then saved.
    CDrawPiece symmetric(piece);
    (void)symmetric.UnfoldSymmetric(symmetric.GetOutlineElement(0));
    (void)symmetric.FoldSymmetric(nullptr);
    (void)symmetric.UnfoldSymmetric(nullptr);
    // Shown unfolded, a piece that was read whole is written and read back without losing a row.
    // (A piece that lost rows on reading may hold a pleat or dart the unfold cannot join across
    // the axis. Its record may be refused: coordinates from outside bytes can mirror to
    // infinities, which no line record holds. A cut piece's copy keeps the cut-piece bit, so the
    // piece's own reader reads it.)
    CMemFile unfoldedFile;
    symmetric.Save(&unfoldedFile, true);
    CMemFile unfoldedBack(unfoldedFile.Data());
    (void)unfoldedBack.ReadU32();
    std::unique_ptr<CDrawPiece> unfolded;
    try {
        unfolded = std::make_unique<CDrawPiece>(&unfoldedBack);
    } catch (const CFileException&) {
    }
    if (piece.m_nDroppedOnLoad == 0 && unfolded && unfolded->m_nDroppedOnLoad != 0)
        throw std::logic_error("the record of a piece shown unfolded loses rows when read");
    (void)symmetric.CancelSymmetry(nullptr);
    CMemFile symmetricFile;
    symmetric.Save(&symmetricFile, true);
}

// Every query, the drawing and the plot of an entity that was read from outside bytes. They must
// not crash, and must finish quickly (the harness's time limit, and the replay test's, say how
// quickly).
void Exercise(CDrawObj& obj)
{
    const int n = obj.GetPointCount();
    float x = 0.0f, y = 0.0f;
    for (int i = 0; i < n; ++i) {
        x = obj.GetPointX(i);
        y = obj.GetPointY(i);
    }
    (void)obj.GetBounds();
    if (n > 0) {
        CDrawPoint at = obj.GetPointEntity(0);
        (void)obj.FindPointNear(&at);
        (void)obj.HitTestPointObj(&at, 1.0f, 0);
    }
    float hx = x, hy = y;
    (void)obj.HitTest(&hx, &hy, 1.0f, 0xFFFFFFFFu);

    const float rect[4] = {0.0f, 0.0f, 800.0f, 600.0f};
    const FloatPoint origin{0.0f, 0.0f};
    CRecordingDC dc;
    obj.Draw(rect, &dc, 1.0f, &origin, 0, -1.0f, "label", "size");
    obj.Draw(rect, nullptr, 1.0f, &origin, 0, -1.0f, "", "");

    CPlotBuffer buffer;
    obj.Plot(&buffer, nullptr, 1.0f, rect, nullptr, 1.0f, &origin, 0, -1.0f, "", "");
    obj.Plot(nullptr, nullptr, 1.0f, rect, nullptr, 1.0f, &origin, 0, -1.0f, "", "");

    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    obj.GetOutputPolyline(records, colours, weights, 0.0f, 0.0f, 1.0f, 1.0f);

    // Split at points of its own, as every tool that cuts a picked line at points does (trim,
    // darts, curve templates, wave pleats); an arc or circle also at two points of its circle.
    if (auto* line = dynamic_cast<CDrawLineBase*>(&obj)) {
        CPointList cuts;
        for (int i = 0; i < std::min(n, 4); ++i)
            cuts.AddPointIfApart(obj.GetPointX(i), obj.GetPointY(i), 0.0f);
        if (auto* arc = dynamic_cast<CDrawArc*>(&obj); arc && arc->HasCenter()) {
            const CDrawPoint c = arc->GetCenter();
            cuts.AddPointIfApart(c.GetPointX(0) + arc->m_fRadius, c.GetPointY(0), 0.0f);
            cuts.AddPointIfApart(c.GetPointX(0), c.GetPointY(0) - arc->m_fRadius, 0.0f);
        }
        CDrawComposite pieces;
        (void)line->SplitAtPoints(&cuts, &pieces);
    }

    if (auto* fill = dynamic_cast<CDrawFill*>(&obj))
        ExerciseFill(*fill, x, y);
    if (auto* region = dynamic_cast<CDrawMarkRegion*>(&obj))
        ExerciseRegion(*region);
    if (auto* cut = dynamic_cast<CDrawCutPiece*>(&obj)) {
        const std::string fault = ExerciseCutPiece(*cut, x, y);
        if (!fault.empty())
            throw std::logic_error(fault);
    }
    if (auto* piece = dynamic_cast<CDrawPiece*>(&obj))
        ExercisePiece(*piece);

    // Marks measured again along elements of their own, with the stored lengths, fractions and
    // vertex indices the bytes gave.
    CDrawLine line(0.0f, 0.0f, 120.0f, 40.0f);
    CDrawArc circle(0.0f, 0.0f, 50.0f, 0.0f, 7.0f);
    if (auto* dimension = dynamic_cast<CDrawDimension*>(&obj)) {
        dimension->Update(&line, -1.0f, -1.0f, 0.0f);
        dimension->Update(&circle, -1.0f, -1.0f, 0.0f);
        dimension->Draw(rect, &dc, 1.0f, &origin, 0, -1.0f, "", "");
    }
    if (auto* wave = dynamic_cast<CDrawWavePleat*>(&obj)) {
        wave->Update(&line, -1.0f, -1.0f);
        wave->Update(&circle, -1.0f, -1.0f);
    }
    if (auto* notches = dynamic_cast<CDrawNotches*>(&obj)) {
        // Placed along a line, a circle and cut in from an edge beside the line, with the
        // spacings, kind, sizes and angles the bytes gave; moved and measured.
        CDrawLine edge(0.0f, -10.0f, 120.0f, 30.0f);
        CFloatPointArray points;
        notches->UpdatePositions();
        (void)notches->BuildMarks(&circle, nullptr);
        (void)notches->BuildMarks(&line, &edge);
        notches->GetNotchPoints(points);
        notches->MoveNotch(0, 1.0f, 0.5f);
        (void)notches->GetMeasuredLength();
        notches->Draw(rect, &dc, 1.0f, &origin, 0, -1.0f, "", "");
    }
    if (auto* stitch = dynamic_cast<CDrawTopstitch*>(&obj)) {
        (void)stitch->Rebuild(&line, nullptr);
        (void)stitch->Rebuild(&circle, nullptr);
    }
    if (auto* row = dynamic_cast<CDrawButtons*>(&obj)) {
        CFloatPointArray points;
        row->GetButtonPoints(points);
        row->Layout(&line);
        row->GetButtonPoints(points);
        row->SwapSizes();
        row->ReversePoints();
        row->Layout(&circle);
        (void)row->MirrorAboutLine(0.0f, 0.0f, 10.0f, 10.0f);
        row->Draw(rect, &dc, 1.0f, &origin, 0, -1.0f, "", "");
    }
    if (auto* angle = dynamic_cast<CDrawAngleDimension*>(&obj)) {
        angle->Refit(nullptr, nullptr);
        angle->Refit(&line, &circle);
        (void)angle->MirrorAboutLine(0.0f, 0.0f, 10.0f, 10.0f);
        angle->Draw(rect, &dc, 1.0f, &origin, 0, -1.0f, "", "");
        angle->Plot(&buffer, nullptr, 1.0f, rect, nullptr, 1.0f, &origin, 0, -1.0f, "", "");
    }
}

} // namespace

std::string CheckEntityRecord(const uint8_t* data, size_t size)
{
    CMemFile file(data, size);
    std::unique_ptr<CDrawObj> obj;
    std::string fault = check::Escaped("the entity factory", [&] { obj.reset(CreateObjectFromStream(&file)); });
    if (!fault.empty() || !obj)
        return fault;

    if (auto* piece = dynamic_cast<CDrawPiece*>(obj.get()); piece && !RelationsNameMembers(*piece))
        return "a piece read from a record relates an entity that is no member of it";

    const std::vector<uint8_t> saved = check::SavedRecord(*obj);
    CMemFile again(saved);
    std::unique_ptr<CDrawObj> reloaded;
    fault = check::Escaped("the entity factory", [&] { reloaded.reset(CreateObjectFromStream(&again)); });
    if (!fault.empty())
        return "reading a saved entity: " + fault;
    if (!reloaded)
        return "an entity's saved record is refused when read again";
    if (again.GetPosition() != saved.size())
        return "reading a saved entity leaves bytes of its record unread";
    if (check::SavedRecord(*reloaded) != saved)
        return "a saved entity reads back to a different record";
    if (auto* piece = dynamic_cast<CDrawPiece*>(reloaded.get()); piece && piece->m_nDroppedOnLoad != 0)
        return "a saved piece loses rows or feature entries when read again";
    if (!reloaded->IsSameAs(obj.get()))
        return "a saved entity reads back as an entity that is not the same";

    std::unique_ptr<CDrawObj> copy;
    fault = check::Escaped("copying an entity", [&] { copy.reset(CloneObject(obj.get())); });
    if (!fault.empty())
        return fault;
    // A copy need not save the same bytes (some classes leave reserved words, or an arc without
    // the valid bit its centre, out of their copies), but it must be the same entity.
    if (!copy)
        return "an entity that was read cannot be copied";
    if (!copy->IsSameAs(obj.get()))
        return "a copy of an entity is not the same entity";
    std::string copyFault = check::Escaped("the entity factory", [&] {
        CMemFile copied(check::SavedRecord(*copy));
        std::unique_ptr<CDrawObj> back(CreateObjectFromStream(&copied));
        if (!back)
            throw std::runtime_error("the saved copy is refused");
    });
    if (!copyFault.empty())
        return "reading a copy's record: " + copyFault;

    return check::Escaped("an entity's queries, drawing and plot", [&] { Exercise(*obj); });
}
