// The annotation marks of a pattern piece: adding a mark with its relations (and its mirrored twin
// on a piece shown unfolded), the refit pass that re-links every mark to its lines and lays it
// again, deleting the marks on one line, and picking the grain line or a direction line.
//
// Each annotation class contributes three small operations, kept together in its own section
// below: the line(s) its links name, how its twin is laid on the twin line(s), and its step of the
// refit pass. The shared steps (older marks, twins, relations, block order) are written once.
#include "pieces/DrawPiece.h"

#include "Deliverable.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawDirectionLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/SeamTools.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The annotation classes, in the order their type bits are tested.
enum class MarkClass { None, WavePleat, AngleDimension, Topstitch, Dimension, Notches, Buttons };

MarkClass ClassOf(const CDrawObj* mark)
{
    const uint32_t t = mark->m_dwType;
    if (t & DOT_WAVEPLEAT)
        return MarkClass::WavePleat;
    if (t & DOT_ANGLEDIMENSION)
        return MarkClass::AngleDimension;
    if (t & DOT_TOPSTITCH)
        return MarkClass::Topstitch;
    if (t & DOT_DIMENSION)
        return MarkClass::Dimension;
    if (t & DOT_NOTCHES)
        return MarkClass::Notches;
    if (t & DOT_BUTTONS)
        return MarkClass::Buttons;
    return MarkClass::None;
}

// The other end of the first row at or after start that names e with the code; null.
CDrawObj* PartnerAt(const CDrawPiece& piece, const CDrawObj* e, int code, int* row, int start = 0)
{
    *row = piece.FindRelation(e, code, start);
    if (*row < 0)
        return nullptr;
    CDrawObj *a = nullptr, *b = nullptr;
    piece.m_pRelations->GetAt(*row, &a, &b, nullptr, nullptr);
    return a == e ? b : a;
}

CDrawObj* Partner(const CDrawPiece& piece, const CDrawObj* e, int code)
{
    int row = -1;
    return PartnerAt(piece, e, code, &row);
}

// =============================================================================================
// Wave pleats: one element, relation code 18.

bool WavePleatLines(const CDrawObj* mark, CDrawObj** line1, CDrawObj** /*line2*/)
{
    const auto* wave = dynamic_cast<const CDrawWavePleat*>(mark);
    if (!wave)
        return false;
    *line1 = wave->m_pElement;
    return true;
}

void LayWavePleatTwin(CDrawPiece& /*piece*/, CDrawObj* clone, CDrawObj* twin1, CDrawObj* /*twin2*/)
{
    if (auto* wave = dynamic_cast<CDrawWavePleat*>(clone))
        wave->Update(twin1, -1.0f, -1.0f); // the stored positions are kept
}

void RefitWavePleat(CDrawPiece& piece, CDrawObj* mark, bool rebuild)
{
    auto* wave = dynamic_cast<CDrawWavePleat*>(mark);
    if (!wave)
        return;
    wave->m_pElement = Partner(piece, wave, PRT_WAVE_PLEAT);
    if (rebuild && wave->m_pElement)
        wave->Update(nullptr, -1.0f, -1.0f);
}

// =============================================================================================
// Angle dimensions: two lines; rows (line 1, line 2, 19), (line 1, mark, 20), (line 2, mark, 20).

bool AngleDimensionLines(const CDrawObj* mark, CDrawObj** line1, CDrawObj** line2)
{
    const auto* angle = dynamic_cast<const CDrawAngleDimension*>(mark);
    if (!angle)
        return false;
    *line1 = angle->m_pLine1;
    *line2 = angle->m_pLine2;
    return true;
}

// The clone comes mirrored: its arc runs clockwise (which its refit keeps) and its reverse flags
// are flipped, which is right for a twin line that runs the other way than the mirror image of
// its line (an outline twin, or an inner one turned round), and for a line that stands for its
// own twin (it crosses the axis, so the mirror turns it round). A twin that is the plain mirror
// image of its line takes its flag back, as a button row's twin does.
void LayAngleDimensionTwin(CDrawPiece& piece, CDrawObj* clone, CDrawObj* twin1, CDrawObj* twin2)
{
    auto* angle = dynamic_cast<CDrawAngleDimension*>(clone);
    if (!angle)
        return;
    auto plainImage = [&](const CDrawObj* twin) {
        return !piece.TwinRunsBack(twin) && piece.GetMirrorTwin(twin) != nullptr;
    };
    if (plainImage(twin1))
        angle->m_bReverse1 = 1 - angle->m_bReverse1;
    if (plainImage(twin2))
        angle->m_bReverse2 = 1 - angle->m_bReverse2;
    angle->Refit(twin1, twin2);
}

void RefitAngleDimension(CDrawPiece& piece, CDrawObj* mark, bool rebuild)
{
    auto* angle = dynamic_cast<CDrawAngleDimension*>(mark);
    if (!angle)
        return;
    // Both rows must be there: the first names the first line, the next the second.
    int row = -1, next = -1;
    CDrawObj* line1 = PartnerAt(piece, angle, PRT_ANGLE_DIMENSION, &row);
    if (row < 0)
        return;
    CDrawObj* line2 = PartnerAt(piece, angle, PRT_ANGLE_DIMENSION, &next, row + 1);
    if (next < 0)
        return;
    angle->m_pLine1 = line1;
    angle->m_pLine2 = line2;
    if (rebuild)
        angle->Refit(nullptr, nullptr);
}

// =============================================================================================
// Topstitches: one edge, relation code 21.

bool TopstitchLines(const CDrawObj* mark, CDrawObj** line1, CDrawObj** /*line2*/)
{
    const auto* stitch = dynamic_cast<const CDrawTopstitch*>(mark);
    if (!stitch)
        return false;
    *line1 = stitch->m_pEdge;
    return true;
}

// The pattern program and the grading library stitch each dart member of the edge on its own; the
// grading and marker programs stitch the edge alone, without the piece.
CDrawPiece* StitchDartsFrom(CDrawPiece& piece)
{
    const Deliverable program = CurrentDeliverable();
    return program == Deliverable::Velmora || program == Deliverable::Gradlib ? &piece : nullptr;
}

void LayTopstitchTwin(CDrawPiece& piece, CDrawObj* clone, CDrawObj* twin1, CDrawObj* /*twin2*/)
{
    if (auto* stitch = dynamic_cast<CDrawTopstitch*>(clone))
        stitch->Rebuild(twin1, StitchDartsFrom(piece));
}

void RefitTopstitch(CDrawPiece& piece, CDrawObj* mark, bool rebuild)
{
    auto* stitch = dynamic_cast<CDrawTopstitch*>(mark);
    if (!stitch)
        return;
    stitch->m_pEdge = Partner(piece, stitch, PRT_TOPSTITCH);
    if (rebuild && stitch->m_pEdge)
        stitch->Rebuild(nullptr, StitchDartsFrom(piece));
}

// =============================================================================================
// Dimensions: one element, relation code 22 + kind (kinds 0 to 3 only: 26 is the twin code).

bool DimensionKindFits(int kind)
{
    return kind >= DIM_HEIGHT && kind <= DIM_CURVELENGTH;
}

bool DimensionLines(const CDrawObj* mark, CDrawObj** line1, CDrawObj** /*line2*/)
{
    const auto* dim = dynamic_cast<const CDrawDimension*>(mark);
    if (!dim || !DimensionKindFits(dim->m_nKind))
        return false;
    *line1 = dim->m_pElement;
    return true;
}

void LayDimensionTwin(CDrawPiece& piece, CDrawObj* clone, CDrawObj* twin1, CDrawObj* /*twin2*/)
{
    // A twin running the other way (an outline twin, or an inner one turned round): the stretch
    // is taken from its other end.
    if (auto* dim = dynamic_cast<CDrawDimension*>(clone)) {
        if (piece.TwinRunsBack(twin1))
            dim->ReverseStretch(twin1);
        dim->Update(twin1, -1.0f, -1.0f, 0.0f);
    }
}

void RefitDimension(CDrawPiece& piece, CDrawObj* mark, bool rebuild)
{
    auto* dim = dynamic_cast<CDrawDimension*>(mark);
    if (!dim || !DimensionKindFits(dim->m_nKind))
        return;
    dim->m_pElement = Partner(piece, dim, PRT_DIMENSION + dim->m_nKind);
    if (rebuild && dim->m_pElement)
        dim->Update(nullptr, -1.0f, -1.0f, 0.0f);
}

// =============================================================================================
// Notch groups: their line (plus its seam line and the piece), relation code 16; kept at the
// front of the marks block.

bool NotchLines(const CDrawObj* mark, CDrawObj** line1, CDrawObj** /*line2*/)
{
    const auto* notches = dynamic_cast<const CDrawNotches*>(mark);
    if (!notches)
        return false;
    *line1 = notches->m_pElement;
    return true;
}

// The twin is cut into the twin line's seam allowance when it has one, and measures the darts of
// this piece.
void LayNotchTwin(CDrawPiece& piece, CDrawObj* clone, CDrawObj* twin1, CDrawObj* /*twin2*/)
{
    auto* notches = dynamic_cast<CDrawNotches*>(clone);
    if (!notches)
        return;
    notches->m_pElement = twin1;
    notches->m_pCutEdge = piece.GetSeamLine(twin1);
    notches->m_pPiece = &piece;
    notches->BuildMarks(nullptr, nullptr);
}

void RefitNotches(CDrawPiece& piece, CDrawObj* mark, bool rebuild)
{
    auto* notches = dynamic_cast<CDrawNotches*>(mark);
    if (!notches)
        return;
    notches->m_pElement = Partner(piece, notches, PRT_NOTCH);
    // Into the seam line the element is cut on (a loose one beside it included).
    CDrawObj* seam = notches->m_pElement ? piece.SewnOn(notches->m_pElement) : nullptr;
    if (seam || rebuild)
        notches->m_pCutEdge = seam;
    if (rebuild) {
        notches->m_pPiece = &piece;
        piece.UpdateNotchAngles(notches);
        notches->BuildMarks(nullptr, nullptr);
    }
}

// =============================================================================================
// Button rows: one element, relation code 17.

bool ButtonLines(const CDrawObj* mark, CDrawObj** line1, CDrawObj** /*line2*/)
{
    const auto* row = dynamic_cast<const CDrawButtons*>(mark);
    if (!row)
        return false;
    *line1 = row->m_pElement;
    return true;
}

// The mirror flipped the clone's measuring end, which suits a twin running the other way (an
// outline twin, or an inner one turned round); the plain mirror image of an inner or seam line
// takes it back. The clone is tied to the twin line even when its values lay nothing out (its
// mirrored symbols then stay).
void LayButtonTwin(CDrawPiece& piece, CDrawObj* clone, CDrawObj* twin1, CDrawObj* /*twin2*/)
{
    auto* row = dynamic_cast<CDrawButtons*>(clone);
    if (!row)
        return;
    if (!piece.TwinRunsBack(twin1))
        row->ReversePoints();
    row->m_pElement = twin1;
    row->Layout(twin1);
}

void RefitButtons(CDrawPiece& piece, CDrawObj* mark, bool rebuild)
{
    auto* row = dynamic_cast<CDrawButtons*>(mark);
    if (!row)
        return;
    row->m_pElement = Partner(piece, row, PRT_BUTTONS);
    if (rebuild && row->m_pElement)
        row->Layout(nullptr);
}

// =============================================================================================
// Dispatch by class.

// The mark's line(s) as its links name them (line2 only for an angle dimension); false when the
// mark is not of its class or names no line.
bool MarkLines(const CDrawObj* mark, MarkClass cls, CDrawObj** line1, CDrawObj** line2)
{
    *line1 = *line2 = nullptr;
    bool known = false;
    switch (cls) {
    case MarkClass::WavePleat:
        known = WavePleatLines(mark, line1, line2);
        break;
    case MarkClass::AngleDimension:
        known = AngleDimensionLines(mark, line1, line2);
        break;
    case MarkClass::Topstitch:
        known = TopstitchLines(mark, line1, line2);
        break;
    case MarkClass::Dimension:
        known = DimensionLines(mark, line1, line2);
        break;
    case MarkClass::Notches:
        known = NotchLines(mark, line1, line2);
        break;
    case MarkClass::Buttons:
        known = ButtonLines(mark, line1, line2);
        break;
    case MarkClass::None:
        break;
    }
    if (cls == MarkClass::AngleDimension)
        return known && *line1 && *line2;
    return known && *line1;
}

void LayTwin(CDrawPiece& piece, MarkClass cls, CDrawObj* clone, CDrawObj* twin1, CDrawObj* twin2)
{
    switch (cls) {
    case MarkClass::WavePleat:
        LayWavePleatTwin(piece, clone, twin1, twin2);
        break;
    case MarkClass::AngleDimension:
        LayAngleDimensionTwin(piece, clone, twin1, twin2);
        break;
    case MarkClass::Topstitch:
        LayTopstitchTwin(piece, clone, twin1, twin2);
        break;
    case MarkClass::Dimension:
        LayDimensionTwin(piece, clone, twin1, twin2);
        break;
    case MarkClass::Notches:
        LayNotchTwin(piece, clone, twin1, twin2);
        break;
    case MarkClass::Buttons:
        LayButtonTwin(piece, clone, twin1, twin2);
        break;
    case MarkClass::None:
        break;
    }
}

// The code relating a mark of the class to its line (for an angle dimension: each line to it).
int LineCode(const CDrawObj* mark, MarkClass cls)
{
    switch (cls) {
    case MarkClass::WavePleat:
        return PRT_WAVE_PLEAT;
    case MarkClass::AngleDimension:
        return PRT_ANGLE_DIMENSION;
    case MarkClass::Topstitch:
        return PRT_TOPSTITCH;
    case MarkClass::Dimension:
        return PRT_DIMENSION + static_cast<const CDrawDimension*>(mark)->m_nKind;
    case MarkClass::Notches:
        return PRT_NOTCH;
    case MarkClass::Buttons:
        return PRT_BUTTONS;
    case MarkClass::None:
        break;
    }
    return -1;
}

void SetMirrorBitOf(CDrawObj* mark, const CDrawObj* line)
{
    if (line->m_dwType & DOT_MIRRORED)
        mark->m_dwType |= DOT_MIRRORED;
    else
        mark->m_dwType &= ~static_cast<uint32_t>(DOT_MIRRORED);
}

bool InMarks(const CDrawPiece& piece, const CDrawObj* e)
{
    if (!piece.m_pMarks || !e)
        return false;
    for (const CDrawObj* m : piece.m_pMarks->m_children)
        if (m == e)
            return true;
    return false;
}

// Removes and deletes a mark of the marks block together with its mirrored twin.
void RemoveMarkAndTwin(CDrawPiece& piece, CDrawObj* mark)
{
    if (!InMarks(piece, mark))
        return;
    CDrawObj* twin = piece.GetMirrorTwin(mark);
    piece.RemoveEntity(mark, true);
    if (twin && InMarks(piece, twin))
        piece.RemoveEntity(twin, true);
}

void RelateToLines(CDrawPiece& piece, CDrawObj* mark, MarkClass cls, CDrawObj* line1, CDrawObj* line2)
{
    if (cls == MarkClass::AngleDimension) {
        piece.AddEntityRelation(line1, line2, PRT_ANGLE_PAIR);
        piece.AddEntityRelation(line1, mark, PRT_ANGLE_DIMENSION);
        piece.AddEntityRelation(line2, mark, PRT_ANGLE_DIMENSION);
    } else {
        piece.AddEntityRelation(line1, mark, LineCode(mark, cls));
    }
}

void PutIntoMarks(CDrawPiece& piece, CDrawObj* mark, MarkClass cls)
{
    if (cls == MarkClass::Notches)
        piece.m_pMarks->InsertChildAt(0, mark);
    else
        piece.m_pMarks->AddChild(mark);
}

// The older mark of the same kind on the mark's line(s), which the new one replaces; null.
CDrawObj* OlderMark(CDrawPiece& piece, const CDrawObj* mark, MarkClass cls, CDrawObj* line1, CDrawObj* line2)
{
    if (cls != MarkClass::AngleDimension) {
        CDrawObj* old = Partner(piece, line1, LineCode(mark, cls));
        return old != mark ? old : nullptr;
    }
    // The pair's row goes; the last angle dimension on the same two lines is the older one.
    if (piece.m_pRelations) {
        const int row = piece.m_pRelations->FindPair(line1, line2, PRT_ANGLE_PAIR);
        if (row >= 0)
            piece.m_pRelations->RemoveAt(row);
    }
    for (int i = piece.m_pMarks->GetChildCount() - 1; i >= 0; --i) {
        CDrawObj* m = piece.m_pMarks->GetChild(i);
        CDrawObj *a = nullptr, *b = nullptr;
        if (!m || m == mark || ClassOf(m) != MarkClass::AngleDimension ||
            !MarkLines(m, MarkClass::AngleDimension, &a, &b))
            continue;
        if ((a == line1 && b == line2) || (a == line2 && b == line1))
            return m;
    }
    return nullptr;
}

// =============================================================================================
// The refit step of a dart cap on the seam allowance: a composite of two ticks, each a short
// stroke from the seam line along the tangent of one dart leg at its outer end.

void RefitSeamDartCap(CDrawPiece& piece, CDrawObj* mark, bool rebuild)
{
    auto* cap = dynamic_cast<CDrawComposite*>(mark);
    const int row = piece.FindRelation(mark, PRT_SEAM_DART_CAP);
    if (!cap || row < 0)
        return;
    CDrawObj *a = nullptr, *b = nullptr;
    piece.m_pRelations->GetAt(row, &a, &b, nullptr, nullptr);
    // The dart is the end carrying the dart bit, else the other end.
    CDrawObj* dart = a == mark ? b : a;
    if (a && (a->m_dwType & DOT_DART))
        dart = a;
    else if (b && (b->m_dwType & DOT_DART))
        dart = b;
    if (!dart)
        return;
    CDrawObj* edge = piece.GetDartEdgePartner(dart);
    const auto* legs = dynamic_cast<const CDrawComposite*>(piece.GetDartSidePartner(dart));
    CDrawObj* seam = edge ? piece.GetSeamLine(edge) : nullptr;
    if (!seam || !legs || !rebuild)
        return;
    const auto* leg0 = legs->GetChildCount() >= 2 ? dynamic_cast<const CDrawLineBase*>(legs->GetChild(0)) : nullptr;
    const auto* leg1 = legs->GetChildCount() >= 2 ? dynamic_cast<const CDrawLineBase*>(legs->GetChild(1)) : nullptr;
    if (!leg0 || !leg1 || leg0->GetPointCount() < 1 || leg1->GetPointCount() < 1)
        return;
    cap->RemoveAllPoints();
    std::unique_ptr<CDrawLine> first = seam_tools::SeamCapTick(leg0, leg0->GetPointX(0), leg0->GetPointY(0), seam);
    if (!first)
        return;
    cap->AddChild(first.release());
    const int last = leg1->GetPointCount() - 1;
    if (std::unique_ptr<CDrawLine> second =
            seam_tools::SeamCapTick(leg1, leg1->GetPointX(last), leg1->GetPointY(last), seam))
        cap->AddChild(second.release());
}

// Turns the inner line round, its marks keeping their places along it: a dimension and a wave
// pleat take their stretch from the other end, a button row and a notch group measure from the
// other end (a notch keeping its direction), an angle dimension takes the line's other sense.
// Marks standing on a side of the line are laid on the side its new direction gives them.
void TurnMirrorTwinLineKeepingMarks(CDrawPiece& piece, CDrawObj* line)
{
    line->ReversePoints();
    for (int i = 0; piece.m_pRelations && i < piece.m_pRelations->GetCount(); ++i) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        piece.m_pRelations->GetAt(i, &a, &b, &type, nullptr);
        if ((a != line && b != line) || a == b)
            continue;
        CDrawObj* mark = a == line ? b : a;
        if (!mark)
            continue;
        if (type >= PRT_DIMENSION && type <= PRT_DIMENSION + 3) {
            if (auto* dim = dynamic_cast<CDrawDimension*>(mark)) {
                dim->ReverseStretch(line);
                dim->Update(nullptr, -1.0f, -1.0f, 0.0f);
            }
        } else if (type == PRT_BUTTONS) {
            if (auto* row = dynamic_cast<CDrawButtons*>(mark)) {
                row->ReversePoints();
                row->Layout(nullptr);
            }
        } else if (type == PRT_WAVE_PLEAT) {
            if (auto* wave = dynamic_cast<CDrawWavePleat*>(mark)) {
                std::swap(wave->m_fStartFraction, wave->m_fEndFraction);
                std::swap(wave->m_nStartVertex, wave->m_nEndVertex);
                wave->Update(nullptr, -1.0f, -1.0f);
            }
        } else if (type == PRT_TOPSTITCH) {
            if (auto* stitch = dynamic_cast<CDrawTopstitch*>(mark))
                stitch->Rebuild(nullptr, StitchDartsFrom(piece));
        } else if (type == PRT_ANGLE_DIMENSION) {
            if (auto* angle = dynamic_cast<CDrawAngleDimension*>(mark)) {
                if (angle->m_pLine1 == line)
                    angle->m_bReverse1 = 1 - angle->m_bReverse1;
                if (angle->m_pLine2 == line)
                    angle->m_bReverse2 = 1 - angle->m_bReverse2;
                angle->Refit(nullptr, nullptr);
            }
        } else if (type == PRT_NOTCH) {
            if (auto* notches = dynamic_cast<CDrawNotches*>(mark)) {
                notches->m_bFromEnd = 1 - notches->m_bFromEnd;
                for (float& r : notches->m_afRelAngle)
                    if (r != 0.0f && std::isfinite(r))
                        r = r > 0.0f ? r - static_cast<float>(M_PI) : r + static_cast<float>(M_PI);
                notches->BuildMarks(nullptr, nullptr);
            }
        }
    }
}

} // namespace

bool CDrawPiece::AddMark(CDrawObj* mark)
{
    if (!mark)
        return false;
    const MarkClass cls = ClassOf(mark);
    // The kind is part of the relation code: a kind beyond 3 would write another relation's code.
    if (cls == MarkClass::Dimension) {
        const auto* dim = dynamic_cast<const CDrawDimension*>(mark);
        if (!dim || !DimensionKindFits(dim->m_nKind))
            return false;
    }
    if (!m_pMarks)
        m_pMarks = new CDrawBlock;
    if (!m_pRelations)
        m_pRelations = new CEntityRelationTable;

    CDrawObj *line1 = nullptr, *line2 = nullptr;
    if (cls == MarkClass::None || !MarkLines(mark, cls, &line1, &line2)) {
        m_pMarks->AddChild(mark);
        return true;
    }

    // A notch group replaces the older one only after its twin is laid.
    if (cls != MarkClass::Notches)
        RemoveMarkAndTwin(*this, OlderMark(*this, mark, cls, line1, line2));

    if (m_dwFlags & 0x1) {
        SetMirrorBitOf(mark, line1);
        if (CDrawObj* staleTwin = GetMirrorTwin(mark); staleTwin && InMarks(*this, staleTwin))
            RemoveEntity(staleTwin, true);
        CDrawObj* twin1 = GetMirrorTwin(line1);
        CDrawObj* twin2 = cls == MarkClass::AngleDimension ? GetMirrorTwin(line2) : nullptr;
        // A notch group, a wave pleat or a topstitch stands on a fixed side of its line's
        // direction, so its mirror image needs a twin line running the other way, as the unfold
        // makes it for a line carrying one: the plain mirror image of an inner line is turned.
        const bool sided = cls == MarkClass::Notches || cls == MarkClass::WavePleat || cls == MarkClass::Topstitch;
        if (sided && twin1 && IsInnerEntity(line1) && IsInnerEntity(twin1) && !TwinRunsBack(twin1))
            TurnMirrorTwinLineKeepingMarks(*this, twin1);
        bool lay = twin1 != nullptr;
        if (cls == MarkClass::AngleDimension) {
            lay = twin1 || twin2;
            if (!twin1)
                twin1 = line1;
            if (!twin2)
                twin2 = line2;
        }
        const CDrawObj* axis = GetSymmetryAxis();
        const int axisLast = axis ? axis->GetPointCount() - 1 : -1;
        // The twin is mirrored about the axis through its first and last points.
        if (lay && axisLast >= 1) {
            std::unique_ptr<CDrawObj> clone(CloneObject(mark));
            if (clone && clone->MirrorAboutLine(axis->GetPointX(0), axis->GetPointY(0), axis->GetPointX(axisLast),
                                                axis->GetPointY(axisLast))) {
                LayTwin(*this, cls, clone.get(), twin1, twin2);
                CDrawObj *c1 = nullptr, *c2 = nullptr;
                if (MarkLines(clone.get(), cls, &c1, &c2)) {
                    RelateToLines(*this, clone.get(), cls, c1, c2);
                    SetMirrorBitOf(clone.get(), c1);
                    CDrawObj* placed = clone.release();
                    PutIntoMarks(*this, placed, cls);
                    AddEntityRelation(mark, placed, PRT_MIRROR_TWIN);
                }
            }
        }
    }

    if (cls == MarkClass::Notches)
        RemoveMarkAndTwin(*this, OlderMark(*this, mark, cls, line1, line2));

    RelateToLines(*this, mark, cls, line1, line2);
    PutIntoMarks(*this, mark, cls);
    return true;
}

void CDrawPiece::RefitMarks(bool rebuild)
{
    const ShapeEditScope edited{*this};
    if (!m_pMarks)
        return;
    for (int i = m_pMarks->GetChildCount() - 1; i >= 0; --i) {
        CDrawObj* mark = m_pMarks->GetChild(i);
        if (!mark)
            continue;
        switch (ClassOf(mark)) {
        case MarkClass::WavePleat:
            RefitWavePleat(*this, mark, rebuild);
            break;
        case MarkClass::AngleDimension:
            RefitAngleDimension(*this, mark, rebuild);
            break;
        case MarkClass::Topstitch:
            RefitTopstitch(*this, mark, rebuild);
            break;
        case MarkClass::Dimension:
            RefitDimension(*this, mark, rebuild);
            break;
        case MarkClass::Notches:
            RefitNotches(*this, mark, rebuild);
            break;
        case MarkClass::Buttons:
            RefitButtons(*this, mark, rebuild);
            break;
        case MarkClass::None:
            if (mark->m_dwType & DOT_COMPOSITE)
                RefitSeamDartCap(*this, mark, rebuild);
            break;
        }
    }
}

bool CDrawPiece::DeleteMarksOn(CDrawObj* e)
{
    if (!m_pRelations || !e)
        return false;
    std::vector<CDrawObj*> marks;
    for (int i = m_pRelations->GetCount() - 1; i >= 0; --i) {
        CDrawObj *a = nullptr, *b = nullptr;
        int code = 0;
        m_pRelations->GetAt(i, &a, &b, &code, nullptr);
        const bool markCode = code == PRT_NOTCH || code == PRT_BUTTONS || code == PRT_WAVE_PLEAT ||
                              code == PRT_ANGLE_DIMENSION || code == PRT_TOPSTITCH ||
                              (code >= PRT_DIMENSION && code <= PRT_DIMENSION + 3);
        if (!markCode || (a != e && b != e))
            continue;
        CDrawObj* other = a == e ? b : a;
        // Only marks go: asked about a mark itself, its line stays.
        if (!InMarks(*this, other) || std::find(marks.begin(), marks.end(), other) != marks.end())
            continue;
        marks.push_back(other);
    }
    for (CDrawObj* mark : marks)
        RemoveEntity(mark, true);
    return !marks.empty();
}

CDrawObj* CDrawPiece::FindGrainOrDirectionLineAt(float x, float y, float tol) const
{
    auto hit = [&](CDrawObj* e) {
        float hx = x, hy = y;
        return e->HitTest(&hx, &hy, tol, 0xFFFFFFFFu) != nullptr;
    };
    if (m_pGrainLine && hit(m_pGrainLine))
        return m_pGrainLine;
    if (m_pMarks)
        for (CDrawObj* mark : m_pMarks->m_children)
            if (mark && (mark->m_dwType & DOT_DIRECTIONLINE) && hit(mark))
                return mark;
    return nullptr;
}
