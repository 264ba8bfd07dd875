// The symmetric pattern piece: a half whose fold line, the symmetry axis (role 7), is one of its
// outline elements. Unfolding opens it into the whole shape: every outline element, inner
// entity, dart, pleat, seam line, seam corner and mark of the half gets its mirror image about
// the axis, tied to its source by a mirror-twin row, and the axis moves into the inner block.
// Folding takes the mirror images away again and cuts what was joined across the axis back to
// its half; cancelling ends the symmetry and keeps the piece as it stands.
//
// Flags: bit 0 shown unfolded, bit 1 symmetric. A folded piece has bit 1 and the axis in its
// outline; an unfolded one both bits, the axis in the inner block and its mirror images marked
// with DOT_MIRRORED.
#include "pieces/DrawPiece.h"

#include "base/BaseHelpers.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPleat.h"
#include "pieces/SeamTools.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace seam_tools;

namespace {

constexpr uint32_t kUnfolded = 0x1;
constexpr uint32_t kSymmetric = 0x2;
// How far from a right angle (radians) a line may meet the axis and still count as square to it.
constexpr float kSquareTolerance = 0.01f;
// The length of the mark line made for a closed pleat joined across the axis.
constexpr float kClosedPleatMarkLength = 50.0f;

bool IsSquare(float theta)
{
    const float h = kPi * 0.5f, t = kPi * 1.5f;
    return std::fabs(theta - h) < kSquareTolerance || std::fabs(theta + h) < kSquareTolerance ||
           std::fabs(theta - t) < kSquareTolerance || std::fabs(theta + t) < kSquareTolerance;
}

// A straight line of the inner block (not one of the marks built on the straight line).
CDrawLine* AsStraightLine(CDrawObj* e)
{
    if (!e || !(e->m_dwType & DOT_LINE) || (e->m_dwType & (DOT_DIMENSION | DOT_DIRECTIONLINE | DOT_GRAINLINE)))
        return nullptr;
    return dynamic_cast<CDrawLine*>(e);
}

CDrawComposite* AsGroup(CDrawObj* e)
{
    return e ? dynamic_cast<CDrawComposite*>(e) : nullptr;
}

CDrawObj* ChildOf(CDrawObj* group, int j)
{
    const CDrawComposite* c = AsGroup(group);
    return c && j >= 0 && j < c->GetChildCount() ? c->GetChild(j) : nullptr;
}

// Whether every defining point of e lies on the axis line (tolerance 1.0).
bool PointsOnAxis(const CDrawObj* e, const CDrawLine& axis)
{
    for (int k = 0; k < e->GetPointCount(); ++k)
        if (!Lies(&axis, PointOf(e, k)))
            return false;
    return true;
}

// Whether e is inside group, at any depth.
bool Within(const CDrawObj* e, const CDrawObj* group)
{
    const auto* c = dynamic_cast<const CDrawComposite*>(group);
    if (!c || !e)
        return false;
    for (const CDrawObj* child : c->GetChildren())
        if (child == e || Within(e, child))
            return true;
    return false;
}

void Unmirror(CDrawObj* e)
{
    if (e)
        e->m_dwType &= ~static_cast<uint32_t>(DOT_MIRRORED);
}

bool Mirrored(const CDrawObj* e)
{
    return e && (e->m_dwType & DOT_MIRRORED);
}

// A copy of e mirrored about the axis line and carrying the mirrored bit; null when e cannot be
// copied or mirrored.
std::unique_ptr<CDrawObj> MirrorImage(const CDrawObj* e, const CDrawLine& axis)
{
    auto copy = Clone(e);
    if (!copy || !copy->MirrorAboutLineObj(&axis))
        return nullptr;
    copy->m_dwType |= DOT_MIRRORED;
    return copy;
}

// Whether a pleat record's two sides lie on the two halves (the pleat was joined across the axis).
bool JoinedAcrossAxis(const CDrawPiece& piece, const CDrawObj* pleat)
{
    if (!pleat || !(pleat->m_dwType & DOT_PLEAT) || piece.GetPleatPartner8(pleat))
        return false;
    const CDrawObj* s1 = piece.GetPleatPartner6(pleat);
    const CDrawObj* s2 = piece.GetPleatPartner7(pleat);
    return s1 && s2 && Mirrored(s1) != Mirrored(s2);
}

// Points p with the relation row of the code on e as (e, p), keeping the row's record.
void SetRow(CDrawPiece& piece, CDrawObj* e, int code, CDrawObj* p)
{
    const int row = piece.FindRelation(e, code);
    if (row < 0) {
        piece.AddEntityRelation(e, p, code);
        return;
    }
    CRelationInfo* info = nullptr;
    piece.m_pRelations->GetAt(row, nullptr, nullptr, nullptr, &info);
    piece.m_pRelations->SetAt(row, e, p, code, std::unique_ptr<CRelationInfo>(info));
}

} // namespace

bool CDrawPiece::TwinRunsBack(const CDrawObj* e) const
{
    if (!e)
        return false;
    if (IsOutlineElement(e))
        return true;
    const auto* line = dynamic_cast<const CDrawLineBase*>(e);
    const auto* source = dynamic_cast<const CDrawLineBase*>(GetMirrorTwin(e));
    const CDrawObj* axis = GetSymmetryAxis();
    if (!line || !source || !axis || axis->GetPointCount() < 2 || !IsInnerEntity(e))
        return false;
    // The mirror image about the axis line.
    const FloatPoint a0 = FirstPoint(axis), a1 = LastPoint(axis);
    const double dx = static_cast<double>(a1.x) - a0.x, dy = static_cast<double>(a1.y) - a0.y;
    const double d2 = dx * dx + dy * dy;
    if (!(d2 >= 1.0) || !std::isfinite(d2))
        return false;
    auto image = [&](FloatPoint p) {
        const double t = ((p.x - a0.x) * dx + (p.y - a0.y) * dy) / d2;
        return FloatPoint{static_cast<float>(2.0 * (a0.x + t * dx) - p.x),
                          static_cast<float>(2.0 * (a0.y + t * dy) - p.y)};
    };
    // The start and the point a quarter along, against the images of the source's start and the
    // point a quarter along it, or of its end and the point three quarters along it: the quarter
    // points tell the two senses of a closed line apart as well.
    const float length = line->GetLength(nullptr, true), sourceLength = source->GetLength(nullptr, true);
    FloatPoint quarter, sourceQuarter, sourceThreeQuarters;
    if (!(length > 0.0f) || !(sourceLength > 0.0f) || !line->FirstPointAtLength(0.25f * length, &quarter) ||
        !source->FirstPointAtLength(0.25f * sourceLength, &sourceQuarter) ||
        !source->FirstPointAtLength(0.75f * sourceLength, &sourceThreeQuarters))
        return false;
    const FloatPoint start = FirstPoint(e);
    const float plain = Distance(start, image(FirstPoint(source))) + Distance(quarter, image(sourceQuarter));
    const float back = Distance(start, image(LastPoint(source))) + Distance(quarter, image(sourceThreeQuarters));
    return back < plain;
}

// ---------------------------------------------------------------------------------------------
// Unfolding

namespace {

// The checks of an axis before anything changes: a pleat on the axis must have its first pleat
// line (its fold line while closed) square to the axis; a dart edge must keep every member but
// the dart's on the axis; any other axis that is not a chain must lie on the axis line.
bool AxisFits(const CDrawPiece& piece, CDrawObj* axis, const CDrawLine& line)
{
    if (piece.m_pRelations) {
        CDrawObj* pleat = piece.GetPleatPartner6(axis);
        if (!pleat)
            pleat = piece.GetPleatPartner7(axis);
        if (pleat && (pleat->m_dwType & DOT_PLEAT)) {
            const auto* record = dynamic_cast<const CDrawPleat*>(pleat);
            CDrawObj* first = record && !record->m_bClosed ? ChildOf(piece.GetPleatPartner10(pleat), 0)
                                                           : piece.GetPleatPartner9(pleat);
            const auto* pleatLine = dynamic_cast<const CDrawLineBase*>(first);
            return pleatLine && IsSquare(pleatLine->GetAngle(&line, nullptr));
        }
        if (piece.FindRelation(axis, PRT_DART_EDGE) >= 0 && AsGroup(axis)) {
            for (const CDrawObj* member : AsGroup(axis)->GetChildren())
                if (member && !(member->m_dwType & DOT_CHAINMEMBER) && !PointsOnAxis(member, line))
                    return false;
            return true;
        }
    }
    return (axis->m_dwType & DOT_POLY) || PointsOnAxis(axis, line);
}

// The outline element before e (the last one before the first); null.
CDrawObj* ElementBefore(const CDrawPiece& piece, const CDrawObj* e)
{
    const int n = piece.GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < n; ++i)
        if (piece.GetOutlineElement(i) == e)
            return piece.GetOutlineElement((i + n - 1) % n);
    return nullptr;
}

CDrawObj* ElementAfter(const CDrawPiece& piece, const CDrawObj* e)
{
    const int n = piece.GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < n; ++i)
        if (piece.GetOutlineElement(i) == e)
            return piece.GetOutlineElement((i + 1) % n);
    return nullptr;
}

// An angle step's joint leans at its angle to the x axis and starts at the end of the half that
// keeps its width (the from-end flag). On the twin, which runs the other way, the mirror image of
// that joint starts at the other half and leans at the angle mirrored about the axis.
void MirrorAngleStep(CRelationInfo& record, const CDrawLine& axis)
{
    constexpr float kDegrees = 180.0f / kPi;
    const float phi =
        std::atan2(axis.GetPointY(1) - axis.GetPointY(0), axis.GetPointX(1) - axis.GetPointX(0)) * kDegrees;
    float angle = std::fmod(2.0f * phi - record.GetFloat(4), 360.0f);
    if (angle < 0.0f)
        angle += 360.0f;
    if (std::isfinite(angle))
        record.SetFloat(4, angle);
    record.m_values[5] = record.m_values[5] == 0 ? 1 : 0;
}

void MirrorSeamLines(CDrawPiece& piece, const CDrawLine& axis)
{
    if (!piece.m_pSeamOutline)
        return;
    const std::vector<CDrawObj*> seams = piece.m_pSeamOutline->GetChildren();
    for (auto it = seams.rbegin(); it != seams.rend(); ++it) {
        CDrawObj* seam = *it;
        const int row = seam ? piece.FindRelation(seam, PRT_SEAM_LINE) : -1;
        if (row < 0)
            continue;
        CDrawObj *a = nullptr, *b = nullptr;
        CRelationInfo* info = nullptr;
        piece.m_pRelations->GetAt(row, &a, &b, nullptr, &info);
        CDrawObj* element = a == seam ? b : a;
        CDrawObj* twin = element ? piece.GetMirrorTwin(element) : nullptr;
        if (!twin)
            continue;
        std::unique_ptr<CDrawObj> image = MirrorImage(seam, axis);
        if (!image)
            continue;
        image->ReversePoints();
        // The twin runs the other way: the widths change ends and a step is measured from the
        // other end.
        std::unique_ptr<CRelationInfo> record;
        if (info) {
            record = std::make_unique<CRelationInfo>(*info);
            record->SetFloat(1, info->GetFloat(2));
            record->SetFloat(2, info->GetFloat(1));
            record->SetFloat(3, piece.GetMeasuredLength(element) - info->GetFloat(3));
            if (static_cast<uint32_t>(info->m_values[0]) & SLK_STEP_ANGLE)
                MirrorAngleStep(*record, axis);
        }
        CDrawObj* placed = image.release();
        piece.m_pSeamOutline->AddChild(placed);
        piece.AddEntityRelation(twin, placed, PRT_SEAM_LINE, std::move(record));

        // A corner at the end of the element is the corner at the start of its twin, which is
        // the end of the element before the twin; turned round, its side changes.
        const int cornerRow = piece.FindRelation(element, PRT_SEAM_CORNER);
        if (cornerRow < 0)
            continue;
        CRelationInfo* corner = nullptr;
        piece.m_pRelations->GetAt(cornerRow, nullptr, nullptr, nullptr, &corner);
        if (!corner)
            continue;
        auto mirrored = std::make_unique<CRelationInfo>(*corner);
        mirrored->m_values[1] = corner->m_values[1] == 0 ? 1 : 0;
        if (corner->m_values[0] == SCK_BEVEL) {
            // The two cuts lie on the other elements now.
            mirrored->m_values[2] = corner->m_values[3];
            mirrored->m_values[3] = corner->m_values[2];
        }
        piece.NumberParts();
        if (CDrawObj* before = ElementBefore(piece, twin))
            piece.AddEntityRelation(nullptr, before, PRT_SEAM_CORNER, std::move(mirrored));
    }
}

void MirrorDarts(CDrawPiece& piece, CDrawObj* axisElement, const CDrawLine& axis,
                 const std::vector<CDrawObj*>& features)
{
    for (CDrawObj* record : features) {
        auto* dart = dynamic_cast<CDrawDart*>(record);
        if (!dart || !(record->m_dwType & DOT_DART))
            continue;
        CDrawObj* edge = piece.GetDartEdgePartner(dart);
        CDrawObj* legs = piece.GetDartSidePartner(dart);
        CDrawObj* cap = piece.GetDartCapPartner(dart);
        if (!edge || !legs)
            continue;
        if (edge == axisElement) {
            // A dart on the fold: one record for the whole dart, its side the mirrored legs and
            // its cap relation the legs of the half. The half's record stays, so that folding
            // gives the dart back.
            // The mirrored legs stay a plain chain: the dart bit names the dart record's class,
            // and a chain carrying it would be read back from the piece's record as a dart record
            // (so the whole piece could not be read).
            std::unique_ptr<CDrawObj> image = MirrorImage(legs, axis);
            if (!image)
                continue;
            CDrawObj* mirroredLegs = image.release();
            piece.AddInnerEntity(mirroredLegs, PER_PLAIN);
            auto* whole = new CDrawDart;
            whole->m_dwType |= DOT_MIRRORED;
            whole->m_dwReserved1 = 1;
            piece.AddFeatureRecord(whole, PER_PLAIN);
            piece.AddEntityRelation(whole, mirroredLegs, PRT_DART_SIDE);
            piece.AddEntityRelation(whole, legs, PRT_DART_CAP);
            piece.AddEntityRelation(dart, whole, PRT_MIRROR_TWIN);
            continue;
        }
        CDrawObj* twinEdge = piece.GetMirrorTwin(edge);
        CDrawObj* twinLegs = piece.GetMirrorTwin(legs);
        if (!twinEdge || !twinLegs)
            continue;
        auto* twin = new CDrawDart(*dart);
        twin->m_dwType |= DOT_MIRRORED;
        piece.AddFeatureRecord(twin, PER_PLAIN);
        piece.AddEntityRelation(dart, twin, PRT_MIRROR_TWIN);
        piece.AddEntityRelation(twin, twinEdge, PRT_DART_EDGE);
        piece.AddEntityRelation(twin, twinLegs, PRT_DART_SIDE);
        if (CDrawObj* twinCap = cap ? piece.GetMirrorTwin(cap) : nullptr)
            piece.AddEntityRelation(twin, twinCap, PRT_DART_CAP);
    }
}

// Takes e out of the piece and deletes it (nothing for null).
void DropEntity(CDrawPiece& piece, CDrawObj* e)
{
    if (e)
        piece.RemoveEntity(e, true);
}

void MirrorPleats(CDrawPiece& piece, CDrawObj* axisElement, const std::vector<CDrawObj*>& features)
{
    for (CDrawObj* record : features) {
        auto* pleat = dynamic_cast<CDrawPleat*>(record);
        if (!pleat || !(record->m_dwType & DOT_PLEAT))
            continue;
        const bool open = pleat->m_bClosed == 0;
        CDrawObj* oneEdge = piece.GetPleatPartner8(pleat);
        CDrawObj* side1 = piece.GetPleatPartner6(pleat);
        CDrawObj* side2 = piece.GetPleatPartner7(pleat);
        CDrawObj* top1 = piece.GetRelationPartner(pleat, PRT_PLEAT_SEGMENT1);
        CDrawObj* top2 = piece.GetRelationPartner(pleat, PRT_PLEAT_SEGMENT2);
        CDrawObj* mark = piece.GetPleatPartner13(pleat);
        CDrawObj* lines = piece.GetPleatPartner10(pleat);
        CDrawObj* fold = piece.GetPleatPartner9(pleat);
        auto twin = [&piece](CDrawObj* e) { return e ? piece.GetMirrorTwin(e) : nullptr; };
        // Adds (p, e, code) when e is there.
        auto relate = [&piece](CDrawObj* p, CDrawObj* e, int code) {
            if (e)
                piece.AddEntityRelation(p, e, code);
        };
        auto newRecord = [&]() {
            auto* copy = new CDrawPleat(*pleat);
            copy->m_dwType |= DOT_MIRRORED;
            piece.AddFeatureRecord(copy, PER_PLAIN);
            return copy;
        };

        if (oneEdge || (side1 != axisElement && side2 != axisElement)) {
            CDrawObj* twinEdge = twin(oneEdge);
            if (oneEdge ? !twinEdge : !twin(side1) || !twin(side2))
                continue;
            CDrawPleat* copy = newRecord();
            piece.AddEntityRelation(pleat, copy, PRT_MIRROR_TWIN);
            if (oneEdge) {
                relate(copy, twinEdge, PRT_PLEAT_ONE_EDGE);
            } else {
                relate(copy, twin(side2), PRT_PLEAT_SIDE2);
                relate(copy, twin(side1), PRT_PLEAT_SIDE1);
            }
            if (open) {
                relate(copy, twin(top1), PRT_PLEAT_SEGMENT1);
                relate(copy, twin(top2), PRT_PLEAT_SEGMENT2);
                // The twin's lines run in the mirrored order.
                if (CDrawComposite* twinLines = AsGroup(twin(lines))) {
                    twinLines->ReverseChildOrder();
                    relate(copy, twinLines, PRT_PLEAT_LINES);
                }
                relate(copy, twin(mark), PRT_PLEAT_MARK);
            } else {
                relate(copy, twin(fold), PRT_PLEAT_FOLD);
                relate(copy, twin(mark), PRT_PLEAT_MARK);
            }
            continue;
        }

        // A pleat with a side on the axis and its mirror image become one pleat.
        const bool onSide1 = side1 == axisElement;
        CDrawObj* far = onSide1 ? side2 : side1;
        CDrawObj* farTop = onSide1 ? top2 : top1;
        if (!far)
            continue;
        if (open) {
            CDrawComposite* group = AsGroup(lines);
            CDrawComposite* twinGroup = AsGroup(twin(lines));
            const int count = group ? group->GetChildCount() : 0;
            if (count < 1 || !twinGroup || twinGroup->GetChildCount() != count)
                continue;
            auto joined = std::make_unique<CDrawComposite>();
            bool ok = true;
            for (int j = 0; j < count && ok; ++j) {
                const CDrawObj* line = group->GetChild(j);
                const CDrawObj* image = twinGroup->GetChild(j);
                ok = line && image && line->GetPointCount() >= 2 && image->GetPointCount() >= 2;
                if (!ok)
                    break;
                const FloatPoint p = onSide1 ? LastPoint(image) : FirstPoint(line);
                const FloatPoint q = onSide1 ? LastPoint(line) : FirstPoint(image);
                joined->CDrawComposite::AddChild(new CDrawLine(p.x, p.y, q.x, q.y));
            }
            const CDrawObj* firstLine = group->GetChild(0);
            const CDrawObj* lastLine = group->GetChild(count - 1);
            if (!ok || !firstLine || !lastLine)
                continue;
            const FloatPoint m0 = onSide1 ? FirstPoint(firstLine) : LastPoint(firstLine);
            const FloatPoint m1 = onSide1 ? FirstPoint(lastLine) : LastPoint(lastLine);
            auto markLine = std::make_unique<CDrawLine>(m0.x, m0.y, m1.x, m1.y);
            markLine->Rotate((m0.x + m1.x) * 0.5f, (m0.y + m1.y) * 0.5f, kPi * 0.25f);

            CDrawPleat* copy = newRecord();
            piece.AddEntityRelation(copy, far, onSide1 ? PRT_PLEAT_SIDE2 : PRT_PLEAT_SIDE1);
            relate(copy, farTop, onSide1 ? PRT_PLEAT_SEGMENT2 : PRT_PLEAT_SEGMENT1);
            relate(copy, twin(far), onSide1 ? PRT_PLEAT_SIDE1 : PRT_PLEAT_SIDE2);
            relate(copy, twin(farTop), onSide1 ? PRT_PLEAT_SEGMENT1 : PRT_PLEAT_SEGMENT2);
            CDrawObj* newLines = joined.release();
            piece.AddInnerEntity(newLines, PER_PLAIN);
            piece.AddEntityRelation(copy, newLines, PRT_PLEAT_LINES);
            CDrawObj* newMark = markLine.release();
            piece.AddInnerEntity(newMark, PER_PLEAT_MARK);
            piece.AddEntityRelation(copy, newMark, PRT_PLEAT_MARK);
            CDrawObj* twinLines = twin(lines);
            CDrawObj* twinMark = twin(mark);
            DropEntity(piece, pleat);
            DropEntity(piece, lines);
            DropEntity(piece, mark);
            DropEntity(piece, twinLines);
            DropEntity(piece, twinMark);
            continue;
        }

        // Closed: the fold line was extended over the axis; the mark is laid on its middle.
        auto* foldLine = AsStraightLine(fold);
        if (!foldLine)
            continue;
        CDrawPoint mid;
        foldLine->GetMidPoint(&mid);
        auto markLine = std::make_unique<CDrawLine>(foldLine->GetPointX(0), foldLine->GetPointY(0),
                                                    foldLine->GetPointX(1), foldLine->GetPointY(1));
        markLine->SetPoint(0, mid.GetPointX(0), mid.GetPointY(0));
        markLine->Rotate(mid.GetPointX(0), mid.GetPointY(0), kPi * 0.25f);
        markLine->SetLength(kClosedPleatMarkLength * 0.5f);
        markLine->ReversePoints();
        markLine->SetLength(kClosedPleatMarkLength);

        CDrawPleat* copy = newRecord();
        piece.AddEntityRelation(copy, far, onSide1 ? PRT_PLEAT_SIDE2 : PRT_PLEAT_SIDE1);
        relate(copy, twin(far), onSide1 ? PRT_PLEAT_SIDE1 : PRT_PLEAT_SIDE2);
        piece.AddEntityRelation(copy, foldLine, PRT_PLEAT_FOLD);
        CDrawObj* newMark = markLine.release();
        piece.AddInnerEntity(newMark, PER_PLEAT_MARK);
        piece.AddEntityRelation(copy, newMark, PRT_PLEAT_MARK);
        CDrawObj* twinMark = twin(mark);
        DropEntity(piece, pleat);
        DropEntity(piece, mark);
        DropEntity(piece, twinMark);
    }
}

// The line a mark is related to by the code; null.
CDrawObj* MarkLine(const CDrawPiece& piece, const CDrawObj* mark, int code)
{
    return piece.GetRelationPartner(mark, code);
}

void MirrorMarks(CDrawPiece& piece, const CDrawLine& axis)
{
    if (!piece.m_pMarks)
        return;
    const std::vector<CDrawObj*> marks = piece.m_pMarks->m_children;
    for (CDrawObj* mark : marks) {
        if (!mark)
            continue;
        const uint32_t t = mark->m_dwType;
        std::unique_ptr<CDrawObj> image;
        bool first = false;
        // The rows that tie the image to its line(s), added once it is placed.
        struct Row {
            CDrawObj* a;
            bool imageAtB;
            CDrawObj* b;
            int code;
        };
        std::vector<Row> rows;

        if (t & DOT_WAVEPLEAT) {
            CDrawObj* T = piece.GetMirrorTwin(MarkLine(piece, mark, PRT_WAVE_PLEAT));
            if (!T || !(image = MirrorImage(mark, axis)))
                continue;
            if (auto* wave = dynamic_cast<CDrawWavePleat*>(image.get()))
                wave->Update(T, -1.0f, -1.0f);
            rows.push_back({T, true, nullptr, PRT_WAVE_PLEAT});
        } else if (t & DOT_ANGLEDIMENSION) {
            int row = piece.FindRelation(mark, PRT_ANGLE_DIMENSION);
            const int next = row >= 0 ? piece.FindRelation(mark, PRT_ANGLE_DIMENSION, row + 1) : -1;
            if (next < 0)
                continue;
            CDrawObj *a = nullptr, *b = nullptr;
            piece.m_pRelations->GetAt(row, &a, &b, nullptr, nullptr);
            CDrawObj* line1 = a == mark ? b : a;
            piece.m_pRelations->GetAt(next, &a, &b, nullptr, nullptr);
            CDrawObj* line2 = a == mark ? b : a;
            if (!line1 || !line2 || !piece.m_pRelations ||
                piece.m_pRelations->FindPair(line1, line2, PRT_ANGLE_PAIR) < 0)
                continue;
            CDrawObj* twin1 = piece.GetMirrorTwin(line1);
            CDrawObj* twin2 = piece.GetMirrorTwin(line2);
            if (!twin1 && !twin2)
                continue;
            if (!(image = MirrorImage(mark, axis)))
                continue;
            // The mirror flipped the reverse flags and turned the arc clockwise, which suits a
            // twin running the other way (an outline twin, or an inner one turned round) and a
            // line standing for itself; the plain mirror image of an inner line takes its flag
            // back.
            auto* angle = dynamic_cast<CDrawAngleDimension*>(image.get());
            auto plainImage = [&piece](const CDrawObj* twinLine) { return twinLine && !piece.TwinRunsBack(twinLine); };
            if (angle && plainImage(twin1))
                angle->m_bReverse1 = 1 - angle->m_bReverse1;
            if (angle && plainImage(twin2))
                angle->m_bReverse2 = 1 - angle->m_bReverse2;
            if (!twin1)
                twin1 = line1;
            if (!twin2)
                twin2 = line2;
            if (angle)
                angle->Refit(twin1, twin2);
            rows.push_back({twin1, false, twin2, PRT_ANGLE_PAIR});
            rows.push_back({twin1, true, nullptr, PRT_ANGLE_DIMENSION});
            rows.push_back({twin2, true, nullptr, PRT_ANGLE_DIMENSION});
        } else if (t & DOT_TOPSTITCH) {
            CDrawObj* T = piece.GetMirrorTwin(MarkLine(piece, mark, PRT_TOPSTITCH));
            if (!T || !(image = MirrorImage(mark, axis)))
                continue;
            if (auto* stitch = dynamic_cast<CDrawTopstitch*>(image.get()))
                stitch->Rebuild(T, &piece);
            rows.push_back({T, true, nullptr, PRT_TOPSTITCH});
        } else if (t & DOT_DIMENSION) {
            const auto* dim = dynamic_cast<const CDrawDimension*>(mark);
            if (!dim || dim->m_nKind < DIM_HEIGHT || dim->m_nKind > DIM_CURVELENGTH)
                continue;
            const int code = PRT_DIMENSION + dim->m_nKind;
            CDrawObj* T = piece.GetMirrorTwin(MarkLine(piece, mark, code));
            if (!T || !(image = MirrorImage(mark, axis)))
                continue;
            // A twin running the other way (an outline twin, or an inner one turned round): the
            // stretch is taken from its other end.
            if (auto* copy = dynamic_cast<CDrawDimension*>(image.get())) {
                if (piece.TwinRunsBack(T))
                    copy->ReverseStretch(T);
                copy->Update(T, -1.0f, -1.0f, 0.0f);
            }
            rows.push_back({T, true, nullptr, code});
        } else if (t & DOT_NOTCHES) {
            CDrawObj* T = piece.GetMirrorTwin(MarkLine(piece, mark, PRT_NOTCH));
            if (!T || !(image = MirrorImage(mark, axis)))
                continue;
            if (auto* notches = dynamic_cast<CDrawNotches*>(image.get())) {
                notches->m_pElement = T;
                notches->m_pCutEdge = piece.GetSeamLine(T);
                notches->m_pPiece = &piece;
                notches->BuildMarks(T, notches->m_pCutEdge);
            }
            first = true;
            rows.push_back({T, true, nullptr, PRT_NOTCH});
        } else if (t & DOT_BUTTONS) {
            CDrawObj* T = piece.GetMirrorTwin(MarkLine(piece, mark, PRT_BUTTONS));
            if (!T || !(image = MirrorImage(mark, axis)))
                continue;
            if (auto* buttons = dynamic_cast<CDrawButtons*>(image.get())) {
                if (!piece.TwinRunsBack(T))
                    buttons->ReversePoints();
                buttons->m_pElement = T;
                buttons->Layout(T);
            }
            rows.push_back({T, true, nullptr, PRT_BUTTONS});
        } else if (mark->m_nRole == PER_ROUND_CORNER || mark->m_nRole == PER_BEVEL_CORNER) {
            const int code = mark->m_nRole == PER_ROUND_CORNER ? PRT_ROUND_CORNER : PRT_BEVEL_CORNER;
            CDrawObj* element = MarkLine(piece, mark, code);
            CDrawObj* after = element ? ElementAfter(piece, element) : nullptr;
            CDrawObj* T = after ? piece.GetMirrorTwin(after) : nullptr;
            if (!T || !(image = MirrorImage(mark, axis)))
                continue;
            image->ReversePoints();
            rows.push_back({T, true, nullptr, code});
        } else {
            if (!(image = MirrorImage(mark, axis)))
                continue;
        }

        CDrawObj* placed = image.release();
        if (first)
            piece.m_pMarks->InsertChildAt(0, placed);
        else
            piece.m_pMarks->AddChild(placed);
        piece.AddEntityRelation(placed, mark, PRT_MIRROR_TWIN);
        for (const Row& r : rows)
            piece.AddEntityRelation(r.a, r.imageAtB ? placed : r.b, r.code);
    }
}

} // namespace

CDrawPiece* CDrawPiece::UnfoldSymmetric(CDrawObj* axis)
{
    const ShapeEditScope edited{*this};
    CDrawObj* A = GetSymmetryAxis();
    if (!A)
        A = axis;
    if (!A || (m_dwFlags & kUnfolded))
        return nullptr;
    NumberParts();
    if (!IsOutlineElement(A) || GetEntityCount(PART_OUTLINE) < 2 || A->GetPointCount() < 2)
        return nullptr;
    const FloatPoint a0 = FirstPoint(A), a1 = LastPoint(A);
    if (!std::isfinite(a0.x) || !std::isfinite(a0.y) || !std::isfinite(a1.x) || !std::isfinite(a1.y) ||
        Distance(a0, a1) < 1.0f)
        return nullptr;
    CDrawLine L(a0.x, a0.y, a1.x, a1.y);
    if (!AxisFits(*this, A, L))
        return nullptr;

    // The mirror images of the outline, made before anything changes: from the element after
    // the axis round to the one before it, joined into one chain.
    std::vector<CDrawObj*> elements;
    for (CDrawObj* e : m_pOutline->GetChildren())
        if (e)
            elements.push_back(e);
    const int n = static_cast<int>(elements.size());
    const int at = static_cast<int>(std::find(elements.begin(), elements.end(), A) - elements.begin());
    auto images = std::make_unique<CDrawPoly>();
    struct Twin {
        CDrawObj* image;
        CDrawObj* source;
    };
    std::vector<Twin> twins;
    for (int k = 1; k < n; ++k) {
        CDrawObj* e = elements[static_cast<size_t>((at + k) % n)];
        std::unique_ptr<CDrawObj> image = Clone(e);
        if (!image)
            return nullptr;
        const size_t before = twins.size();
        twins.push_back({image.get(), e});
        // The chain members pair up by place, before the chain may be turned round.
        if (CDrawComposite* group = AsGroup(e); group && (e->m_dwType & DOT_COMPOSITE)) {
            CDrawComposite* copy = AsGroup(image.get());
            for (int j = 0; copy && j < group->GetChildCount() && j < copy->GetChildCount(); ++j) {
                CDrawObj* member = group->GetChild(j);
                if (member && copy->GetChild(j) && (member->m_dwType & DOT_CHAINMEMBER))
                    twins.push_back({copy->GetChild(j), member});
            }
        }
        if (!image->MirrorAboutLineObj(&L) || images->AddChild(image.get()) < 0) {
            twins.resize(before);
            return nullptr;
        }
        image.release();
    }
    if (Distance(FirstPoint(images.get()), a0) > 1.0f)
        images->ReversePoints();

    // From here on nothing is refused.
    if (m_pRelations) {
        // Mirror-twin rows kept by a cancelled unfold tie nothing any more and would be found
        // before the new ones.
        m_pRelations->RemoveType(PRT_MIRROR_TWIN);
        if (CDrawObj* seam = GetSeamLine(A)) {
            // A notch group cut into it is left without a cut edge.
            if (m_pMarks)
                for (CDrawObj* mark : m_pMarks->m_children)
                    if (auto* notches = dynamic_cast<CDrawNotches*>(mark); notches && notches->m_pCutEdge == seam)
                        notches->m_pCutEdge = nullptr;
            RemoveEntity(seam, true);
        }
        RemoveSeamCorner(A);
        if (CDrawObj* before = ElementBefore(*this, A); before && before != A) {
            const int row = FindRelation(before, PRT_SEAM_CORNER);
            if (row >= 0)
                m_pRelations->RemoveAt(row);
        }
    }
    A->m_nRole = PER_SYMMETRY_AXIS;
    if (!m_pRelations)
        m_pRelations = new CEntityRelationTable;

    // The feature block may hold members of the axis by reference while it is an outline chain;
    // inside the inner block it could no longer tell them from records it owns.
    if (m_pFeatures)
        std::erase_if(m_pFeatures->m_children, [A](const CDrawObj* f) { return f == A || Within(f, A); });

    for (const Twin& t : twins)
        AddEntityRelation(t.image, t.source, PRT_MIRROR_TWIN);
    for (CDrawObj* image : images->GetChildren())
        if (image)
            image->m_dwType |= DOT_MIRRORED;
    m_pOutline->ReplaceChildByChildren(m_pOutline->FindChild(A), images.get(), true);

    // The inner block: a straight line square to the axis and meeting it runs on over it;
    // everything else gets its mirror image.
    if (m_pInner) {
        const std::vector<CDrawObj*> inner = m_pInner->m_children;
        for (CDrawObj* x : inner) {
            if (!x)
                continue;
            auto image = Clone(x);
            if (!image)
                continue;
            CDrawLine* straight = AsStraightLine(image.get());
            CPointList crossings;
            if (straight)
                L.GetIntersections(straight, &crossings, 0);
            if (!image->MirrorAboutLineObj(&L))
                continue;
            image->m_dwType |= DOT_MIRRORED;
            if (straight && !crossings.IsEmpty() && IsSquare(straight->GetAngle(&L, nullptr)) &&
                x->GetPointCount() >= 2) {
                if (Distance(PointOf(x, 1), PointOf(straight, 1)) <= 1.0f)
                    x->SetPoint(1, straight->GetPointX(0), straight->GetPointY(0));
                else
                    x->SetPoint(0, straight->GetPointX(1), straight->GetPointY(1));
                continue;
            }
            // A line carrying marks that stand on a fixed side of its direction gets an image
            // running the other way, as a mirror of the piece turns such a line round: the
            // marks' mirror images are then laid on the same side of it again.
            if (TurnsWhenMirrored(x))
                image->ReversePoints();
            CDrawObj* placed = image.release();
            AddInnerEntity(placed, placed->m_nRole);
            AddEntityRelation(placed, x, PRT_MIRROR_TWIN);
        }
    }
    AddInnerEntity(A, PER_SYMMETRY_AXIS);

    MirrorSeamLines(*this, L);
    const std::vector<CDrawObj*> features = m_pFeatures ? m_pFeatures->m_children : std::vector<CDrawObj*>{};
    MirrorDarts(*this, A, L, features);
    MirrorPleats(*this, A, features);

    CenterReferencePoint();
    m_dwFlags |= kUnfolded | kSymmetric;
    MirrorMarks(*this, L);
    NumberParts();
    return this;
}

// ---------------------------------------------------------------------------------------------
// Folding

namespace {

// A pleat joined across the axis goes back to its half: its side on the mirrored half becomes
// the axis, and its lines (its fold line while closed) keep their half on the source side.
void CutPleatBack(CDrawPiece& piece, CDrawObj* pleat, CDrawObj* axis)
{
    const auto* record = dynamic_cast<const CDrawPleat*>(pleat);
    if (!record)
        return;
    const bool side1Mirrored = Mirrored(piece.GetPleatPartner6(pleat));
    Unmirror(pleat);
    CDrawObj* mark = piece.GetPleatPartner13(pleat);
    Unmirror(mark);
    SetRow(piece, pleat, side1Mirrored ? PRT_PLEAT_SIDE1 : PRT_PLEAT_SIDE2, axis);
    if (record->m_bClosed) {
        auto* fold = AsStraightLine(piece.GetPleatPartner9(pleat));
        Unmirror(fold);
        if (!fold)
            return;
        CDrawPoint mid;
        fold->GetMidPoint(&mid);
        const int end = side1Mirrored ? 0 : 1;
        const float mx = mid.GetPointX(0), my = mid.GetPointY(0);
        if (mark)
            mark->Offset((mx - fold->GetPointX(end)) * 0.5f, (my - fold->GetPointY(end)) * 0.5f);
        fold->SetPoint(end, mx, my);
        return;
    }
    CDrawObj* lines = piece.GetPleatPartner10(pleat);
    Unmirror(lines);
    CDrawComposite* group = AsGroup(lines);
    const int count = group ? group->GetChildCount() : 0;
    CDrawObj* firstLine = count > 0 ? group->GetChild(0) : nullptr;
    if (!firstLine || firstLine->GetPointCount() < 2)
        return;
    const float dx = (firstLine->GetPointX(1) - firstLine->GetPointX(0)) * 0.25f;
    const float dy = (firstLine->GetPointY(1) - firstLine->GetPointY(0)) * 0.25f;
    if (mark)
        mark->Offset(side1Mirrored ? dx : -dx, side1Mirrored ? dy : -dy);
    const int end = side1Mirrored ? 0 : 1;
    for (CDrawObj* line : group->GetChildren()) {
        auto* straight = dynamic_cast<CDrawLineBase*>(line);
        if (!straight || line->GetPointCount() < 2)
            continue;
        CDrawPoint mid;
        straight->GetMidPoint(&mid);
        line->SetPoint(end, mid.GetPointX(0), mid.GetPointY(0));
    }
    // The top segment on the axis: the member running between the cut ends of the outer lines.
    CDrawObj* lastLine = group->GetChild(count - 1);
    if (!lastLine || lastLine->GetPointCount() < 2)
        return;
    const CDrawPoint p(firstLine->GetPointX(end), firstLine->GetPointY(end));
    const CDrawPoint q(lastLine->GetPointX(end), lastLine->GetPointY(end));
    CDrawComposite* chain = AsGroup(axis);
    for (int j = 0; chain && j < chain->GetChildCount(); ++j) {
        auto* member = dynamic_cast<CDrawLineBase*>(chain->GetChild(j));
        if (member && member->HasEndsAt(q, p)) {
            member->m_dwType |= DOT_CHAINMEMBER;
            SetRow(piece, pleat, side1Mirrored ? PRT_PLEAT_SEGMENT1 : PRT_PLEAT_SEGMENT2, member);
            break;
        }
    }
}

// An inner chain holding mirror images: the source member that the chain was made around takes
// its place. The chain's place goes to member 1 - i (i the first mirrored member) when that is a
// member; otherwise only the mirror images leave it.
void UnwrapChain(CDrawPiece& piece, CDrawComposite* chain)
{
    int first = -1;
    for (int j = 0; j < chain->GetChildCount() && first < 0; ++j)
        if (Mirrored(chain->GetChild(j)))
            first = j;
    if (first < 0)
        return;
    const int keep = 1 - first;
    CDrawObj* kept = keep >= 0 && keep < chain->GetChildCount() ? chain->GetChild(keep) : nullptr;
    if (!kept) {
        // No member to stand for the chain: its mirror images go and the rest stays a chain,
        // or the chain goes when nothing else is left.
        for (int j = chain->GetChildCount() - 1; j >= 0; --j) {
            CDrawObj* member = chain->GetChild(j);
            if (!Mirrored(member))
                continue;
            piece.DeleteMarksOn(member);
            if (piece.m_pRelations)
                piece.m_pRelations->RemoveEntity(member);
            chain->RemovePoints(j, 1);
        }
        if (chain->GetChildCount() == 0)
            piece.RemoveEntity(chain, true);
        return;
    }
    piece.ReplaceEntity(chain, kept, true);
    kept->m_dwType |= DOT_PIECE;
    const bool owns = chain->OwnsChildren();
    chain->SetOwnsChildren(false);
    chain->RemovePoints(keep, 1);
    chain->SetOwnsChildren(owns);
    for (CDrawObj* member : chain->GetChildren()) {
        if (!member)
            continue;
        piece.DeleteMarksOn(member);
        if (piece.m_pRelations)
            piece.m_pRelations->RemoveEntity(member);
    }
    delete chain;
}

} // namespace

bool CDrawPiece::FoldSymmetric(CDrawObj* axis)
{
    const ShapeEditScope edited{*this};
    CDrawObj* A = GetSymmetryAxis();
    if (!A)
        A = axis;
    if (!A || !(m_dwFlags & kUnfolded) || !m_pOutline || !IsInnerEntity(A) || IsOutlineElement(A))
        return false;
    // The axis goes back where the mirror images leave the outline; without them there is no
    // place for it.
    const auto& outline = m_pOutline->GetChildren();
    if (std::none_of(outline.begin(), outline.end(), [](const CDrawObj* e) { return Mirrored(e); }))
        return false;

    if (m_pFeatures) {
        const std::vector<CDrawObj*> features = m_pFeatures->m_children;
        for (CDrawObj* record : features)
            if (JoinedAcrossAxis(*this, record))
                CutPleatBack(*this, record, A);
    }

    int lowest = -1;
    for (int i = m_pOutline->GetChildCount() - 1; i >= 0; --i) {
        if (i >= m_pOutline->GetChildCount())
            continue;
        CDrawObj* e = m_pOutline->GetChild(i);
        if (!Mirrored(e))
            continue;
        RemoveEntity(e, true);
        lowest = i;
    }
    std::erase(m_pInner->m_children, A);
    m_pOutline->InsertChild(std::min(lowest, m_pOutline->GetChildCount()), A);
    const FloatPoint a0 = FirstPoint(A), a1 = LastPoint(A);
    const CDrawLine axisLine(a0.x, a0.y, a1.x, a1.y);

    for (int i = static_cast<int>(m_pInner->m_children.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(m_pInner->m_children.size()))
            continue;
        CDrawObj* x = m_pInner->m_children[static_cast<size_t>(i)];
        if (!x)
            continue;
        if (Mirrored(x)) {
            RemoveEntity(x, true);
            continue;
        }
        if ((x->m_dwType & DOT_POLY) && AsGroup(x)) {
            UnwrapChain(*this, AsGroup(x));
            continue;
        }
        // A line run on over the axis keeps the half whose three-quarter point lies inside.
        // Only such a line (square to the axis, its middle on it) is cut: a line of the half that
        // never met the axis stays as it is, even where it runs out of the outline.
        auto* line = AsStraightLine(x);
        if (!line)
            continue;
        CDrawPoint p, q, mid;
        line->GetMidPoint(&mid);
        if (!IsSquare(line->GetAngle(&axisLine, nullptr)) ||
            !Lies(&axisLine, FloatPoint{mid.GetPointX(0), mid.GetPointY(0)}))
            continue;
        line->PointAtFraction(0.25f, &p);
        line->PointAtFraction(0.75f, &q);
        const bool pIn = m_pOutline->ContainsPoint(&p), qIn = m_pOutline->ContainsPoint(&q);
        if (!pIn && qIn)
            line->SetPoint(0, mid.GetPointX(0), mid.GetPointY(0));
        else if (pIn && !qIn)
            line->SetPoint(1, mid.GetPointX(0), mid.GetPointY(0));
    }

    auto dropMirrored = [this](const ChildList& children) {
        const std::vector<CDrawObj*> members = children;
        for (auto it = members.rbegin(); it != members.rend(); ++it)
            if (Mirrored(*it))
                RemoveEntity(*it, true);
    };
    if (m_pFeatures)
        dropMirrored(m_pFeatures->m_children);
    if (m_pSeamOutline)
        dropMirrored(m_pSeamOutline->GetChildren());
    if (m_pMarks)
        dropMirrored(m_pMarks->m_children);

    if (m_pRelations)
        m_pRelations->RemoveType(PRT_MIRROR_TWIN);
    m_dwFlags &= ~kUnfolded;
    // The reference point returns to the middle of the half.
    CenterReferencePoint();

    if (m_pSeamOutline) {
        NumberParts();
        if (CDrawObj* before = ElementBefore(*this, A); before && before != A)
            RemoveSeamCorner(before);
        RemoveSeamCorner(A);
        RebuildSeamAllowance();
        RebuildSeamCorners(false);
    }
    // Notch groups take their fresh seam lines as cut edges.
    RefitMarks(false);
    NumberParts();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Cancelling the symmetry

bool CDrawPiece::CancelSymmetry(CDrawObj* axis)
{
    CDrawObj* A = GetSymmetryAxis();
    if (!A)
        A = axis;
    if (!A || !(m_dwFlags & (kUnfolded | kSymmetric)))
        return false;
    return (m_dwFlags & kUnfolded) ? CancelUnfoldedSymmetry(A) : CancelFoldedSymmetry(A);
}

bool CDrawPiece::CancelUnfoldedSymmetry(CDrawObj* axis)
{
    CDrawObj* A = GetSymmetryAxis();
    if (!A)
        A = axis;
    if (!A || !(m_dwFlags & kUnfolded))
        return false;
    A->m_nRole &= ~7;
    // Every mirror image becomes an ordinary member (pleats joined across the axis among them).
    auto unmirror = [](const ChildList& children, bool chains) {
        for (CDrawObj* e : children) {
            Unmirror(e);
            if (chains && e && (e->m_dwType & DOT_POLY))
                if (CDrawComposite* chain = AsGroup(e))
                    for (CDrawObj* member : chain->GetChildren())
                        Unmirror(member);
        }
    };
    if (m_pOutline)
        unmirror(m_pOutline->GetChildren(), false);
    if (m_pInner)
        unmirror(m_pInner->m_children, true);
    if (m_pFeatures)
        unmirror(m_pFeatures->m_children, false);
    if (m_pSeamOutline)
        unmirror(m_pSeamOutline->GetChildren(), false);
    if (m_pMarks)
        unmirror(m_pMarks->m_children, false);
    m_dwFlags &= ~(kUnfolded | kSymmetric);
    return true;
}

bool CDrawPiece::CancelFoldedSymmetry(CDrawObj* axis)
{
    CDrawObj* A = GetSymmetryAxis();
    if (!A)
        A = axis;
    if (!A || (m_dwFlags & kUnfolded) || !(m_dwFlags & kSymmetric))
        return false;
    A->m_nRole &= ~7;
    CenterReferencePoint();
    // The grain line keeps its direction and length and is centred on the reference point.
    if (m_pGrainLine && m_pGrainLine->GetPointCount() >= 2) {
        const float hx = (m_pGrainLine->GetPointX(1) - m_pGrainLine->GetPointX(0)) * 0.5f;
        const float hy = (m_pGrainLine->GetPointY(1) - m_pGrainLine->GetPointY(0)) * 0.5f;
        const float rx = m_ptReference.GetPointX(0), ry = m_ptReference.GetPointY(0);
        m_pGrainLine->SetPoint(0, rx - hx, ry - hy);
        m_pGrainLine->SetPoint(1, rx + hx, ry + hy);
    }
    m_dwFlags &= ~kSymmetric;
    // The former axis gets a seam allowance like any other edge, extended at both its corners.
    if (m_pSeamOutline) {
        const int atStart = 0;
        const float width = kCancelledAxisSeamWidth;
        SetSeamAllowance(&A, &atStart, &width, 1);
    }
    if (m_pRelations) {
        for (const int side : {0, 1})
            SetExtendedCorners(&A, &side, 1);
    }
    RebuildSeamAllowance();
    RebuildSeamCorners(false);
    return true;
}
