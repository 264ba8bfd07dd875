// The shape of an edge dart given by its values: a new width about the old opening's midpoint, a
// new length, a pleat and a punch hole on the bisector at the tip. One construction serves both
// the dart dialog's OK, which rebuilds the dart in a piece (ReshapeDartInPiece), and its preview,
// which draws the same shape on copies (ComputeDartShape and BuildDartLegs); what differs between
// the two (the check against the edge, how a negative pleat is taken, the hole's radius) is given
// as options.
//
// Names: A, T, B the first edge end, the tip and the second edge end of the legs as they stand;
// M the midpoint of A and B; A', B' the new edge ends, M ± (w/2)·e with e the unit vector from M
// towards A; u the unit vector from M towards T; PA = A' + p·u and PB = B' + p·u the pleat ends;
// T' the new tip.
#pragma once

#include "base/FloatPoint.h"

#include <memory>
#include <string>

class CDrawDart;
class CDrawObj;
class CDrawPiece;
class CDrawPoly;

// The values of the dart dialog, lengths in millimetres. holeToEdge is always 0 and not read.
struct DartShapeParams {
    float width = 0.0f;
    float length = 0.0f;
    float pleat = 0.0f;
    float holeToTip = 0.0f;
    float holeToEdge = 0.0f;
    int curvedToStraight = 0;
    int cap = 0;
    // 0 "顺" (fold towards A), 1 "逆"; any other value (no selection, -1) counts as 1.
    int capDirection = 0;
    CDrawPiece* piece = nullptr;
    CDrawDart* dart = nullptr;
};

enum DartShapeStatus {
    DSS_OK,
    DSS_WIDTH_TOO_SMALL,    // w < 3
    DSS_WIDTH_TOO_LARGE,    // w reaches past the edge on one side (checked only when asked)
    DSS_LENGTH_TOO_SMALL,   // L < 5
    DSS_LENGTH_BELOW_PLEAT, // L < p
    DSS_PLEAT_NO_TIP,       // pleated: the circles about PA and PB do not meet
    DSS_NO_TIP,             // no pleat: the circles about A' and B' do not meet
    DSS_SILENT,             // refused without a message: circles that touch, a negative pleat for
                            // OK, a value that is not finite, legs that cannot be read
};

// The message a refusal shows; empty for DSS_OK and DSS_SILENT.
const char* DartShapeMessage(DartShapeStatus status);

struct DartShapeOptions {
    // OK: the new width must stay below half the old width plus the edge's length on each side.
    bool checkEdges = false;
    float lengthBefore = 0.0f;
    float lengthAfter = 0.0f;
    // The preview draws a negative pleat as a dart without pleat; OK refuses it silently.
    bool negativePleatAsPlain = false;
    // 1.0 for the piece's punch hole, 2.0 in the preview.
    float holeRadius = 1.0f;
    // The legs are kept as they are (a curved dart that stays curved): no checks, no reshape;
    // only the hole is placed on them.
    bool keepLegs = false;
};

struct DartShape {
    DartShapeStatus status = DSS_SILENT;
    // False when the legs were kept (options.keepLegs).
    bool reshaped = false;
    FloatPoint a{}, b{}, tip{};
    bool pleated = false;
    FloatPoint pa{}, pb{};
    // 1 a hole at holeCentre; 0 remove the hole (h = 0); -1 leave it (h < 0); 2 the distance
    // reaches past the leg ("打孔距离超过省范围..."), the hole is left.
    int hole = -1;
    FloatPoint holeCentre{};
    float holeRadius = 1.0f;
};

// The shape for the values and the legs chain (leg 0 from A to T, leg 1 from T to B; a leg may
// be a line, a curve or a chain of a pleat part and a tip part). Pure: reads the legs only.
DartShape ComputeDartShape(const DartShapeParams& params, const CDrawPoly& legs, const DartShapeOptions& options);

// New leg 0 and leg 1 of a reshaped shape: lines A'→T' and T'→B', or chains [A'→PA, PA→T'] and
// [T'→PB, PB→B'] for a pleated dart.
std::unique_ptr<CDrawObj> BuildDartLeg(const DartShape& shape, int which);

// The punch-hole circle of a shape whose hole is 1; null otherwise.
std::unique_ptr<CDrawObj> BuildDartHole(const DartShape& shape);

// Where two equal circles of radius r about c1 and c2 meet: 2 with both points (first the one on
// the left of c1→c2 for y up), 0 when they do not meet, 1 when they touch (within a millionth
// of the distance) or the centres coincide.
int EqualCirclesMeet(FloatPoint c1, FloatPoint c2, float r, FloatPoint* p1, FloatPoint* p2);

// The OK of the dart dialog on a piece: rebuilds params.dart of params.piece (both of the same
// piece) by the values; curvedLegs, when given, is the legs chain as it stood while the dart was
// curved, whose clones come back when the conversion to straight is off. Answers DSS_OK when the
// dialog may close (also when the dart is not found in its edge, nothing changed then) with
// *holeTooFar set when the hole was not placed; a refusal answers its status, and may leave the
// piece half changed: run it on a scratch copy.
DartShapeStatus ReshapeDartInPiece(const DartShapeParams& params, const CDrawPoly* curvedLegs, bool* holeTooFar);
