// Darts on a pattern piece as a whole: made from an inner line, dissolved with the question and
// the edge's notches, capped and uncapped, merged, split by ratio over several move lines, punch
// holes, and the seam allowance deleted.
#include "CommonTestSupport.h"
#include "PieceTestSupport.h"

#include "MessageBox.h"
#include "RecordTestSupport.h"
#include "SeamTestSupport.h"
#include "base/PointList.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace piece_test;

namespace {

const char* const kQuestion = "省解散后省边上的附属物会消失,继续吗?";

FloatPoint LastP(const CDrawObj* e)
{
    return PointOf(e, e->GetPointCount() - 1);
}

std::vector<CDrawDart*> DartRecords(const CDrawPiece& piece)
{
    std::vector<CDrawDart*> out;
    for (int i = 0; piece.GetFeatureRecord(i); ++i)
        if (auto* d = dynamic_cast<CDrawDart*>(piece.GetFeatureRecord(i)))
            out.push_back(d);
    return out;
}

CDrawPoly* LegsOf(const CDrawPiece& piece, const CDrawDart* dart)
{
    return dynamic_cast<CDrawPoly*>(piece.GetDartSidePartner(dart));
}

// The opening angle at the apex of an open dart, and its chord.
float Opening(const CDrawPoly* legs)
{
    const FloatPoint a = LastP(legs->GetChild(0));
    const FloatPoint p0 = PointOf(legs->GetChild(0), 0), p1 = LastP(legs->GetChild(1));
    double d = std::atan2(p0.y - a.y, p0.x - a.x) - std::atan2(p1.y - a.y, p1.x - a.x);
    while (d > M_PI)
        d -= 2 * M_PI;
    while (d < -M_PI)
        d += 2 * M_PI;
    return static_cast<float>(std::fabs(d));
}
float Chord(const CDrawPoly* legs)
{
    return Dist(PointOf(legs->GetChild(0), 0), LastP(legs->GetChild(1)));
}

// An open dart's legs hold together: the apex shared, both legs equally long.
void ExpectWholeDart(const CDrawPoly* legs)
{
    ASSERT_NE(legs, nullptr);
    ASSERT_EQ(legs->GetChildCount(), 2);
    EXPECT_LT(Dist(LastP(legs->GetChild(0)), PointOf(legs->GetChild(1), 0)), 1e-3f);
    EXPECT_NEAR(Len(legs->GetChild(0)), Len(legs->GetChild(1)), 1e-3f);
}

int CountRole(const CDrawPiece& piece, int role)
{
    int n = 0;
    if (piece.m_pInner)
        for (const CDrawObj* e : piece.m_pInner->m_children)
            n += e && e->m_nRole == role;
    return n;
}

// A second dart on the bottom edge's last member (60,0)-(100,0): apex (80,20), 8 wide.
CDrawDart* AddSecondBottomDart(CDrawPiece* piece, const PieceParts& p)
{
    auto* line = new CDrawLine(80, 20, 80, -10);
    piece->AddInnerEntity(line, PER_INNER);
    return piece->MakeEdgeDart(piece->GetOutlineElement(0) ? piece->GetOutlineElement(0) : p.edge, line, 8.0f);
}

} // namespace

TEST(DrawPieceDartsTest, EdgeDartFromALineEndingOnOrCrossingTheElement)
{
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        bool mirrored;
    };
    // The right side runs (100,0)-(100,80); the apex is (70,20) in every case.
    const Case cases[] = {
        {"last end on the element", 70, 20, 100, 20, false},
        {"first end on the element: reversed", 100, 20, 70, 20, true},
        {"crossing, first end inside", 70, 20, 120, 20, false},
        {"crossing, last end inside", 120, 20, 70, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        auto* line = new CDrawLine(c.x0, c.y0, c.x1, c.y1);
        auto* across = new CDrawLine(80, 10, 80, 30); // crosses both new legs
        piece->AddInnerEntity(line, PER_INNER);
        piece->AddInnerEntity(across, PER_INNER);
        if (c.mirrored)
            p.sides[0]->m_dwType |= DOT_MIRRORED;
        piece->MarkMembers();

        CDrawDart* dart = piece->MakeEdgeDart(p.sides[0], line, 10.0f);
        ASSERT_NE(dart, nullptr);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        auto* edge = dynamic_cast<CDrawPoly*>(piece->GetOutlineElement(1));
        ASSERT_NE(edge, nullptr);
        ASSERT_EQ(edge->GetChildCount(), 3);
        EXPECT_EQ(piece->GetDartEdgePartner(dart), edge);
        CDrawPoly* legs = LegsOf(*piece, dart);
        EXPECT_EQ(edge->GetChild(1), legs);
        ExpectWholeDart(legs);
        EXPECT_NEAR(Chord(legs), 10.0f, 1e-3f);
        EXPECT_LT(Dist(LastP(legs->GetChild(0)), {70, 20}), 1e-3f);
        EXPECT_EQ(piece->GetSeamLine(edge), p.seams[1]) << "the seam row follows the edge";
        EXPECT_EQ(bool(edge->m_dwType & DOT_MIRRORED), c.mirrored);
        EXPECT_EQ(bool(dart->m_dwType & DOT_MIRRORED), c.mirrored);
        // The dart line and the line across are gone (freed: the piece is asked by their ends).
        EXPECT_FALSE(HoldsInnerRunning(*piece, {c.x0, c.y0}, {c.x1, c.y1}));
        EXPECT_FALSE(HoldsInnerRunning(*piece, {80, 10}, {80, 30})) << "cut at the legs";
        EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 2 + 2);
    }
}

TEST(DrawPieceDartsTest, APieceWhoseOnlyInnerLineBecameADartIsCopiedAsItIs)
{
    // The rectangle's only inner line ends on its right side: the dart takes it, and the inner
    // block stays, empty. A copy holds the same parts and writes a record of the same make-up.
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    piece->RemoveEntity(p.innerLine, true);
    piece->RemoveEntity(p.innerPoint, true);
    auto* line = new CDrawLine(70, 20, 100, 20);
    piece->AddInnerEntity(line, PER_INNER);
    ASSERT_NE(piece->MakeEdgeDart(p.sides[0], line, 10.0f), nullptr);
    ASSERT_NE(piece->m_pInner, nullptr);
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 0);
    std::unique_ptr<CDrawObj> copy(CloneObject(piece.get()));
    auto* twin = dynamic_cast<CDrawPiece*>(copy.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin->m_pInner, nullptr);
    EXPECT_EQ(CompareShapes(*piece, *twin), "");
    // The rows' ends stand in address order, so the records are compared by their length, which
    // the block's presence changes.
    EXPECT_EQ(Record(*twin).size(), Record(*piece).size());
}

TEST(DrawPieceDartsTest, EdgeDartInAChainKeepsTheDartAlreadyThere)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    CDrawDart* second = AddSecondBottomDart(piece.get(), p);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    auto* edge = dynamic_cast<CDrawPoly*>(piece->GetOutlineElement(0));
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(edge->GetChildCount(), 5);
    EXPECT_EQ(piece->GetDartEdgePartner(p.dart), edge);
    EXPECT_EQ(piece->GetDartSidePartner(p.dart), edge->GetChild(1));
    EXPECT_EQ(piece->GetDartSidePartner(second), edge->GetChild(3));
    ExpectWholeDart(LegsOf(*piece, p.dart));
    EXPECT_NEAR(Chord(LegsOf(*piece, second)), 8.0f, 1e-3f);
}

TEST(DrawPieceDartsTest, EdgeDartThatCannotBeMadeLeavesThePieceUnchanged)
{
    struct Case {
        const char* name;
        int element; // -1: a line that is no outline element
        float x0, y0, x1, y1, w;
    };
    const Case cases[] = {
        {"not an outline element", -1, 70, 20, 100, 20, 10},
        {"the line does not reach the element", 1, 70, 20, 90, 20, 10},
        {"the line meets the element twice", 0, 30, 10, 70, 10, 10},
        {"both ends outside the outline", 1, 90, -10, 120, 10, 10},
        {"the dart is wider than the element", 1, 70, 20, 100, 20, 200},
        {"the mouth reaches into the dart already there", 0, 37, 20, 37, -10, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        auto* line = new CDrawLine(c.x0, c.y0, c.x1, c.y1);
        piece->AddInnerEntity(line, PER_INNER);
        piece->MarkMembers();
        CDrawLine stranger(100, 0, 100, 80);
        CDrawObj* e = c.element < 0 ? &stranger : piece->GetOutlineElement(c.element);
        const std::vector<uint8_t> before = Record(*piece);
        EXPECT_EQ(piece->MakeEdgeDart(e, line, c.w), nullptr);
        EXPECT_EQ(Record(*piece), before);
        EXPECT_TRUE(piece->IsInnerEntity(line));
    }
    // A free line of the drawing stays its owner's.
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    CDrawLine free(70, 20, 100, 20);
    EXPECT_NE(piece->MakeEdgeDart(p.sides[0], &free, 10.0f), nullptr);
    EXPECT_EQ(free.GetPointX(0), 70.0f);
}

TEST(DrawPieceDartsTest, DissolveAsksFirstAndCancelChangesNothing)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    const std::vector<uint8_t> before = Record(*piece);
    {
        CMessageBoxCapture cancel(IDCANCEL);
        EXPECT_FALSE(piece->DissolveDart(p.dart));
        ASSERT_EQ(cancel.m_requests.size(), 1u);
        EXPECT_EQ(cancel.m_requests[0].text, kQuestion);
        EXPECT_EQ(cancel.m_requests[0].type & 0xF, unsigned{MB_OKCANCEL});
    }
    EXPECT_EQ(Record(*piece), before);

    CMessageBoxCapture ok(IDOK);
    ASSERT_TRUE(piece->DissolveDart(p.dart));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_TRUE(DartRecords(*piece).empty());
    EXPECT_EQ(piece->m_pSeamOutline, nullptr) << "the whole seam allowance goes";
    EXPECT_EQ(piece->FindRelation(p.sides[1], PRT_SEAM_CORNER), -1);
    // The wedge stays in the outline as four plain lines.
    const FloatPoint corners[] = {{0, 0}, {40, 0}, {50, 30}, {60, 0}, {100, 0}, {100, 80}, {0, 80}};
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 7);
    for (int i = 0; i < 7; ++i) {
        const CDrawObj* e = piece->GetOutlineElement(i);
        EXPECT_FALSE(e->m_dwType & DOT_POLY);
        EXPECT_LT(Dist(PointOf(e, 0), corners[i]), 1e-4f) << i;
    }
    EXPECT_TRUE(piece->IsOutlineElement(p.sides[1])) << "the top edge keeps its dimension";
    EXPECT_NE(piece->GetRelationPartner(p.sides[1], PRT_DIMENSION + int{DIM_WIDTH}), nullptr);
}

TEST(DrawPieceDartsTest, DissolvingAnEdgeWithTwoDartsDissolvesBothAndClearsItsAttachments)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    EXPECT_TRUE(piece->DeleteSeamAllowance());
    EXPECT_FALSE(piece->DeleteSeamAllowance());
    CDrawDart* second = AddSecondBottomDart(piece.get(), p);
    ASSERT_NE(second, nullptr);
    CDrawObj* edge = piece->GetOutlineElement(0);
    auto* hole = new CCountedPoint(80, 10);
    ASSERT_TRUE(piece->SetDartPunchHole(second, hole));
    // A width dimension of the edge, the left side as its twin, a seam corner at its end.
    auto* dim = new CDrawDimension(nullptr, 0.0f, 100.0f, 5.0f);
    dim->m_nKind = DIM_WIDTH;
    dim->Update(edge, -1.0f, -1.0f, 0.0f);
    piece->m_pMarks->AddChild(dim);
    piece->AddEntityRelation(edge, dim, PRT_DIMENSION + int{DIM_WIDTH});
    piece->AddEntityRelation(edge, p.sides[2], PRT_MIRROR_TWIN);
    piece->AddEntityRelation(nullptr, edge, PRT_SEAM_CORNER, std::make_unique<CRelationInfo>());
    const int live = CCountedPoint::Live();

    CMessageBoxCapture ok(IDOK);
    ASSERT_TRUE(piece->DissolveDart(second));
    EXPECT_TRUE(ok.m_requests.empty()) << "no seam allowance, no notches: nothing to ask";
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_TRUE(DartRecords(*piece).empty());
    EXPECT_EQ(CCountedPoint::Live(), live - 1) << "the punch hole went with its dart";
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 10);
    EXPECT_EQ(piece->m_pMarks->GetChildCount(), 1) << "only the top edge's dimension is left";
    EXPECT_TRUE(piece->IsOutlineElement(p.sides[2]));
    EXPECT_EQ(piece->FindRelation(p.sides[2], PRT_MIRROR_TWIN), -1);
    EXPECT_EQ(piece->GetRelationPartner(piece->GetOutlineElement(6), PRT_SEAM_CORNER), nullptr);
    EXPECT_GE(piece->FindRelation(piece->GetOutlineElement(6), PRT_SEAM_CORNER), 0)
        << "the corner stays with the member ending there";
    EXPECT_LT(Dist(PointOf(piece->GetOutlineElement(6), 0), {84, 0}), 1e-3f);
}

TEST(DrawPieceDartsTest, DissolveTurnsTheEdgeNotchesIntoPointMarksPastTheDart)
{
    struct Case {
        const char* name;
        bool ratio, fromEnd;
        std::vector<float> spacings;
        std::vector<FloatPoint> points;
    };
    // The edge is 80 long without its dart, which is sewn in between 40 and 60.
    const Case cases[] = {
        {"millimetres", false, false, {30, 20}, {{30, 0}, {70, 0}}},
        {"ratios of the length without the dart", true, false, {0.25f, 0.5f}, {{20, 0}, {80, 0}}},
        {"from the end", false, true, {30, 40}, {{70, 0}, {10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        piece->DeleteSeamAllowance();
        auto* notches = new CDrawNotches;
        notches->m_fWidth = 3.0f;
        notches->m_fDepth = 5.0f;
        for (size_t i = 0; i < c.spacings.size(); ++i)
            notches->m_afSpacing[i] = c.spacings[i];
        notches->m_bRatio = c.ratio ? 1 : 0;
        notches->m_bFromEnd = c.fromEnd ? 1 : 0;
        notches->m_pPiece = piece.get();
        notches->BuildMarks(p.edge, nullptr);
        ASSERT_TRUE(piece->AddMark(notches));

        CMessageBoxCapture ok(IDOK);
        ASSERT_TRUE(piece->DissolveDart(p.dart));
        EXPECT_EQ(ok.m_requests.size(), 1u) << "the notches would go: asked";
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        std::vector<FloatPoint> marks;
        for (const CDrawObj* e : piece->m_pInner->m_children)
            if (const auto* pt = dynamic_cast<const CDrawPoint*>(e); pt && pt->m_nDotShape == 3)
                marks.push_back(PointOf(pt, 0));
        ASSERT_EQ(marks.size(), c.points.size());
        for (size_t i = 0; i < marks.size(); ++i)
            EXPECT_LT(Dist(marks[i], c.points[i]), 1e-3f) << i;
        for (const CDrawObj* m : piece->m_pMarks->m_children)
            EXPECT_FALSE(m->m_dwType & DOT_NOTCHES);
    }
}

TEST(DrawPieceDartsTest, DissolveRefusesACappedOrBrokenDartWithoutAsking)
{
    for (bool capped : {true, false}) {
        SCOPED_TRACE(capped ? "capped" : "legs not in the edge");
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        if (capped) {
            const CDrawPoint click(41, 0);
            ASSERT_NE(piece->MakeDartCap(p.dart, &click), nullptr);
        } else {
            piece->m_pRelations->RemoveAt(piece->FindRelation(p.dart, PRT_DART_SIDE));
            piece->AddEntityRelation(p.dart, p.innerLine, PRT_DART_SIDE);
        }
        const std::vector<uint8_t> before = Record(*piece);
        CMessageBoxCapture ok(IDOK);
        EXPECT_FALSE(piece->DissolveDart(p.dart));
        EXPECT_TRUE(ok.m_requests.empty());
        EXPECT_EQ(Record(*piece), before);
    }
}

TEST(DrawPieceDartsTest, CapPressedToTheNearerPointIsBuiltAgainAndRemoved)
{
    struct Case {
        const char* name;
        float x, y;
        int side;
    };
    const Case cases[] = {
        {"nearer the first point", 41, 0, 0},
        {"equally far: the second", 50, -5, 1},
        {"nearer the second point", 59, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        // The edge before the dart rises to it, so that the two sides give different caps.
        dynamic_cast<CDrawLine*>(p.edge->GetChild(0))->SetEndPoint(0, 0, -10);
        dynamic_cast<CDrawLine*>(p.sides[2])->SetEndPoint(1, 0, -10);
        // The cap the record builds on its own on a copy of the edge, for the side expected.
        CDrawPoly edgeCopy(*p.edge);
        auto* legsCopy = dynamic_cast<CDrawPoly*>(edgeCopy.GetChild(1));
        CDrawDart reference;
        CDrawObj* expected = nullptr;
        ASSERT_TRUE(reference.BuildCap(&edgeCopy, legsCopy, c.side, &expected));
        delete legsCopy;
        const int inner = piece->GetEntityCount(CDrawPiece::PART_INNER);

        const CDrawPoint click(c.x, c.y);
        CDrawObj* cap = piece->MakeDartCap(p.dart, &click);
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        EXPECT_LT(Dist(PointOf(dynamic_cast<CDrawPoly*>(cap)->GetChild(1), 0),
                       PointOf(dynamic_cast<CDrawPoly*>(expected)->GetChild(1), 0)),
                  1e-3f);
        EXPECT_TRUE(p.dart->m_bCapped);
        EXPECT_EQ(piece->GetDartCapPartner(p.dart), cap);
        EXPECT_EQ(p.edge->GetChild(1), cap);
        EXPECT_TRUE(piece->IsInnerEntity(p.legs));
        EXPECT_EQ(p.legs->m_nRole, PER_DART_CAP);
        EXPECT_FALSE(p.legs->m_dwType & DOT_CHAINMEMBER);

        // Built again: the legs stay where they are, the cap row names the cap.
        const CDrawPoint other(59, 0);
        CDrawObj* again = piece->MakeDartCapEx(p.dart, &other, 1);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        EXPECT_EQ(piece->GetDartCapPartner(p.dart), again);
        EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), inner + 1);

        piece->RemoveDartCap(p.dart);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        EXPECT_FALSE(p.dart->m_bCapped);
        EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), inner);
        EXPECT_EQ(CountRole(*piece, PER_DART_CAP), 0);
        EXPECT_EQ(piece->GetDartCapPartner(p.dart), nullptr);
        auto* legs = LegsOf(*piece, p.dart);
        ASSERT_NE(legs, nullptr);
        EXPECT_EQ(p.edge->GetChild(1), legs);
        EXPECT_TRUE(legs->m_dwType & DOT_CHAINMEMBER);
        EXPECT_LT(Dist(LastP(legs->GetChild(0)), {50, 30}), 1e-4f);
        piece->RemoveDartCap(p.dart); // no cap: nothing
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
    }
    // A record that is not the piece's makes no cap.
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    CDrawDart stranger;
    const CDrawPoint click(41, 0);
    EXPECT_EQ(piece->MakeDartCap(&stranger, &click), nullptr);
}

TEST(DrawPieceDartsTest, MergeMovesOneDartsAngleIntoTheOther)
{
    struct Case {
        const char* name;
        bool sameEdge;     // the second dart on the bottom edge at x = 80, else on the right side
        bool fixtureStays; // the fixture's dart at x = 50 stays, else the second one
        FloatPoint pivot;
    };
    const Case cases[] = {
        {"other edge, pivot at the apex that stays", false, true, {50, 30}},
        {"other edge, pivot elsewhere", false, true, {50, 60}},
        {"same edge, the dart that stays after the one that closes", true, false, {80, 20}},
        {"same edge, round the outline to the dart that stays", true, true, {50, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        CDrawDart* second = nullptr;
        if (c.sameEdge) {
            second = AddSecondBottomDart(piece.get(), p);
        } else {
            auto* line = new CDrawLine(70, 40, 100, 40);
            piece->AddInnerEntity(line, PER_INNER);
            second = piece->MakeEdgeDart(p.sides[0], line, 10.0f);
        }
        ASSERT_NE(second, nullptr);
        CDrawDart* stays = c.fixtureStays ? p.dart : second;
        CDrawDart* closes = c.fixtureStays ? second : p.dart;
        const int live = CCountedPoint::Live();
        ASSERT_TRUE(piece->SetDartPunchHole(closes, new CCountedPoint(PointOf(LegsOf(*piece, closes), 1).x, 5)));
        const CDrawPoly* closing = LegsOf(*piece, closes);
        const FloatPoint apex = LastP(LegsOf(*piece, stays)->GetChild(0));
        const float opening = Opening(LegsOf(*piece, stays));
        const double theta = std::atan2(PointOf(closing, 0).y - c.pivot.y, PointOf(closing, 0).x - c.pivot.x) -
                             std::atan2(LastP(closing).y - c.pivot.y, LastP(closing).x - c.pivot.x);

        ASSERT_TRUE(piece->MergeDarts(stays, closes, CDrawPoint(c.pivot.x, c.pivot.y)));
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        ASSERT_EQ(DartRecords(*piece).size(), 1u);
        EXPECT_EQ(DartRecords(*piece)[0], stays);
        EXPECT_EQ(CCountedPoint::Live(), live) << "the closed dart's punch hole went with it";
        CDrawPoly* legs = LegsOf(*piece, stays);
        ExpectWholeDart(legs);
        // The turned apex and the one left in place meet halfway.
        CDrawPoint turned(apex.x, apex.y);
        turned.Rotate(c.pivot.x, c.pivot.y, static_cast<float>(theta));
        const FloatPoint mid{(apex.x + turned.GetPointX(0)) / 2, (apex.y + turned.GetPointY(0)) / 2};
        EXPECT_LT(Dist(LastP(legs->GetChild(0)), mid), 1e-3f);
        if (Dist(c.pivot, apex) < 1e-3f) {
            EXPECT_NEAR(Opening(legs), opening + std::fabs(theta), 1e-3f) << "the angles add up";
        }
    }
}

TEST(DrawPieceDartsTest, MergeThatCannotBeDoneChangesNothing)
{
    struct Case {
        const char* name;
        int broken; // 0: the same dart twice, 1: a dart without legs, 2: a capped dart
    };
    for (const Case& c : {Case{"the same dart twice", 0}, Case{"no legs", 1}, Case{"capped", 2}}) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        CDrawDart* second = AddSecondBottomDart(piece.get(), p);
        ASSERT_NE(second, nullptr);
        if (c.broken == 1)
            piece->m_pRelations->RemoveAt(piece->FindRelation(second, PRT_DART_SIDE));
        if (c.broken == 2) {
            const CDrawPoint click(79, 0);
            ASSERT_NE(piece->MakeDartCap(second, &click), nullptr);
        }
        const std::vector<uint8_t> before = Record(*piece);
        EXPECT_FALSE(piece->MergeDarts(p.dart, c.broken == 0 ? p.dart : second, CDrawPoint(50, 30)));
        EXPECT_EQ(Record(*piece), before);
    }
}

TEST(DrawPieceDartsTest, RatioSplitMovesSharesAndRemovesTheDartWhenTheySumToOne)
{
    struct Case {
        const char* name;
        std::vector<float> ratios;
        int darts;
    };
    // The fixture's dart opens 2·atan(1/3) about its apex (50,30); the move lines run from there to
    // the right side and to the top edge.
    const float angle = static_cast<float>(2 * std::atan(1.0 / 3.0));
    const Case cases[] = {
        {"two halves", {0.5f, 0.5f}, 2},
        {"a share of one line", {0.4f}, 2},
        {"all to one line", {1.0f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        CDrawComposite lines;
        lines.SetOwnsChildren(false);
        CDrawObj* const ends[] = {new CDrawLine(50, 30, 100, 30), new CDrawLine(50, 30, 50, 80)};
        for (size_t i = 0; i < c.ratios.size(); ++i) {
            piece->AddInnerEntity(ends[i], PER_INNER);
            lines.CDrawComposite::AddChild(ends[i]);
        }
        for (size_t i = c.ratios.size(); i < 2; ++i)
            delete ends[i];
        piece->MarkMembers();

        const CDrawPoint centre(50, 30);
        ASSERT_TRUE(piece->SplitDartByRatio(p.dart, &centre, &lines, c.ratios.data()));
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        const std::vector<CDrawDart*> darts = DartRecords(*piece);
        ASSERT_EQ(static_cast<int>(darts.size()), c.darts);
        float sum = 0.0f;
        for (CDrawDart* d : darts) {
            ExpectWholeDart(LegsOf(*piece, d));
            sum += Opening(LegsOf(*piece, d));
        }
        EXPECT_NEAR(sum, angle, 1e-3f) << "the dart's angle is shared out, not changed";
        for (CDrawObj* line : lines.GetChildren()) {
            EXPECT_FALSE(piece->ContainsEntity(line)) << "the move lines left the piece";
            delete line;
        }
    }
}

TEST(DrawPieceDartsTest, RatioSplitThatFailsAnywhereLeavesThePieceUnchanged)
{
    struct Case {
        const char* name;
        std::vector<float> ratios;
        bool lastLineLeadsNowhere;
    };
    const Case cases[] = {
        {"the last move line meets no element", {0.5f, 0.5f}, true},
        {"a line before the last uses the dart up", {1.0f, 0.2f}, false},
        {"shares above the whole", {0.6f, 0.6f}, false},
        {"a share that is not positive", {0.5f, -0.1f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        auto* first = new CDrawLine(50, 30, 100, 30);
        auto* second = c.lastLineLeadsNowhere ? new CDrawLine(45, 40, 55, 50) : new CDrawLine(50, 30, 50, 80);
        CDrawComposite lines;
        lines.SetOwnsChildren(false);
        for (CDrawObj* line : {static_cast<CDrawObj*>(first), static_cast<CDrawObj*>(second)}) {
            piece->AddInnerEntity(line, PER_INNER);
            lines.CDrawComposite::AddChild(line);
        }
        piece->MarkMembers();
        const std::vector<uint8_t> before = Record(*piece);
        const CDrawPoint centre(50, 30);
        EXPECT_FALSE(piece->SplitDartByRatio(p.dart, &centre, &lines, c.ratios.data()));
        EXPECT_EQ(Record(*piece), before);
        EXPECT_TRUE(piece->IsInnerEntity(first));
        EXPECT_TRUE(piece->IsInnerEntity(second));
    }
}

TEST(DrawPieceDartsTest, RatioSplitTakesTheDartAngleInsideHalfATurnBothWays)
{
    // A rectangle drawn clockwise: seen from the apex, the dart's first point lies just below the
    // half-turn direction and its second just above, so the raw difference is below minus a half
    // turn.
    auto* piece = new CDrawPiece;
    std::unique_ptr<CDrawPiece> owner(piece);
    piece->m_pOutline = new CDrawFill;
    const float sides[4][4] = {{0, 0, 0, 80}, {0, 80, 100, 80}, {100, 80, 100, 0}, {100, 0, 0, 0}};
    for (const auto& s : sides)
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(s[0], s[1], s[2], s[3]));
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    auto* dartLine = new CDrawLine(30, 40, 0, 40);
    auto* move = new CDrawLine(30, 40, 30, 80);
    piece->AddInnerEntity(dartLine, PER_INNER);
    piece->AddInnerEntity(move, PER_INNER);
    piece->MarkMembers();
    CDrawDart* dart = piece->MakeEdgeDart(piece->GetOutlineElement(0), dartLine, 10.0f);
    ASSERT_NE(dart, nullptr);
    const float angle = Opening(LegsOf(*piece, dart));
    EXPECT_NEAR(angle, 2 * std::atan(5.0f / 30.0f), 1e-3f);

    CDrawComposite lines;
    lines.SetOwnsChildren(false);
    lines.CDrawComposite::AddChild(move);
    const float half[] = {0.5f};
    const CDrawPoint centre(30, 40);
    ASSERT_TRUE(piece->SplitDartByRatio(dart, &centre, &lines, half));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    const std::vector<CDrawDart*> darts = DartRecords(*piece);
    ASSERT_EQ(darts.size(), 2u);
    for (CDrawDart* d : darts)
        EXPECT_NEAR(Opening(LegsOf(*piece, d)), angle / 2, 1e-3f);
    delete move;
}

TEST(DrawPieceDartsTest, PunchHoleSetTwiceKeepsOneAndIsRemovedOnce)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    const int live = CCountedPoint::Live();
    auto* first = new CCountedPoint(50, 10);
    auto* second = new CCountedPoint(50, 12);
    ASSERT_TRUE(piece->SetDartPunchHole(p.dart, first));
    ASSERT_TRUE(piece->SetDartPunchHole(p.dart, second));
    EXPECT_TRUE(piece->SetDartPunchHole(p.dart, second)) << "the same hole again stays";
    EXPECT_EQ(CCountedPoint::Live(), live + 1);
    EXPECT_EQ(piece->GetRelationPartner(p.dart, PRT_DART_PUNCH_HOLE), second);
    EXPECT_TRUE(piece->IsInnerEntity(second));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");

    CDrawDart stranger;
    CCountedPoint loose(0, 0);
    EXPECT_FALSE(piece->SetDartPunchHole(&stranger, &loose));
    EXPECT_FALSE(piece->SetDartPunchHole(nullptr, &loose));
    EXPECT_FALSE(piece->SetDartPunchHole(p.dart, nullptr));
    CDrawPiece bare;
    EXPECT_FALSE(bare.SetDartPunchHole(p.dart, &loose));
    EXPECT_FALSE(bare.RemoveDartPunchHole(p.dart));

    EXPECT_TRUE(piece->RemoveDartPunchHole(p.dart));
    EXPECT_FALSE(piece->RemoveDartPunchHole(p.dart));
    EXPECT_EQ(CCountedPoint::Live(), live + 1) << "only the local point is left";
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

// A round corner and a bevel leave marks on the outline, tied to their elements by relation rows:
// both go with the seam allowance, so nothing of the corners is drawn afterwards.
TEST(DrawPieceDartsTest, DeletedSeamAllowanceTakesTheRoundAndBevelMarksAndTheirRows)
{
    auto piece = seam_test::MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    piece->SetSeamCorner(piece->GetOutlineElement(0), SCK_ROUND, 1, 0, 0.0f, 8.0f, 0.0f, 0.0f);
    piece->SetSeamCorner(piece->GetOutlineElement(2), SCK_BEVEL, 1, 0, 0.0f, 0.0f, 5.0f, 7.0f);
    auto rowsOf = [&](int type) {
        int rows = 0;
        for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_RELATIONS); ++i) {
            int t = 0;
            piece->m_pRelations->GetAt(i, nullptr, nullptr, &t, nullptr);
            rows += t == type;
        }
        return rows;
    };
    ASSERT_EQ(seam_test::CountMarks(*piece, PER_ROUND_CORNER), 1);
    ASSERT_EQ(seam_test::CountMarks(*piece, PER_BEVEL_CORNER), 1);
    ASSERT_EQ(rowsOf(PRT_ROUND_CORNER), 1);
    ASSERT_EQ(rowsOf(PRT_BEVEL_CORNER), 1);

    ASSERT_TRUE(piece->DeleteSeamAllowance());
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(piece->m_pSeamOutline, nullptr);
    for (const int role : {PER_CORNER_PIECE, PER_ROUND_CORNER, PER_BEVEL_CORNER})
        EXPECT_EQ(seam_test::CountMarks(*piece, role), 0) << role;
    for (const int type : {PRT_SEAM_LINE, PRT_SEAM_CORNER, PRT_ROUND_CORNER, PRT_BEVEL_CORNER})
        EXPECT_EQ(rowsOf(type), 0) << type;
    // Nothing of the corners is left to cut the outline.
    EXPECT_EQ(std::unique_ptr<CDrawFill>(piece->MakeOutlineWithCorners()), nullptr);
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
}

TEST(DrawPieceDartsTest, DeletedSeamAllowanceTakesItsCornersAndLaysTheNotchesOnTheNetOutline)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    auto* tick = new CDrawLine(100, 80, 110, 90);
    tick->m_nRole = PER_CORNER_PIECE;
    piece->m_pMarks->AddChild(tick);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 20.0f;
    notches->m_pPiece = piece.get();
    notches->BuildMarks(p.sides[0], p.seams[1]);
    ASSERT_TRUE(piece->AddMark(notches));

    ASSERT_TRUE(piece->DeleteSeamAllowance());
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(piece->m_pSeamOutline, nullptr);
    for (const CDrawObj* e : piece->m_pMarks->m_children)
        EXPECT_NE(e->m_nRole, PER_CORNER_PIECE);
    for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_RELATIONS); ++i) {
        int type = 0;
        piece->m_pRelations->GetAt(i, nullptr, nullptr, &type, nullptr);
        EXPECT_NE(type, PRT_SEAM_LINE);
        EXPECT_NE(type, PRT_SEAM_CORNER);
    }
    EXPECT_EQ(notches->m_pCutEdge, nullptr);
    // The notch is cut from the net edge inwards now.
    ASSERT_GT(notches->GetChildCount(), 0);
    const CDrawRect box = notches->GetBounds();
    for (int i = 0; i < box.GetPointCount(); ++i)
        EXPECT_LE(box.GetPointX(i), 100.0f + 1e-3f);
    EXPECT_FALSE(piece->DeleteSeamAllowance());
}

// A mouth across the one joint of two plain members of an outline chain: each member leaves a
// piece, which keeps that member's relations; a mouth across two joints is still refused.
TEST(DrawPieceDartsTest, MakeEdgeDartAcrossOneJointOfAChain)
{
    for (bool twoJoints : {false, true}) {
        SCOPED_TRACE(twoJoints);
        auto piece = std::make_unique<CDrawPiece>();
        piece->m_pOutline = new CDrawFill;
        auto* edge = new CDrawPoly;
        auto* first = new CDrawLine(0, 0, 50, 0);
        auto* second = new CDrawLine(50, 0, twoJoints ? 52 : 100, 0);
        // Members that carry rows are marked as chain members, as the tools mark them.
        first->m_dwType |= DOT_CHAINMEMBER;
        second->m_dwType |= DOT_CHAINMEMBER;
        edge->CDrawComposite::AddChild(first);
        edge->CDrawComposite::AddChild(second);
        if (twoJoints)
            edge->CDrawComposite::AddChild(new CDrawLine(52, 0, 100, 0));
        edge->m_dwType |= DOT_PIECE;
        piece->m_pOutline->CDrawComposite::AddChild(edge);
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(100, 0, 100, 80));
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(100, 80, 0, 80));
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 80, 0, 0));
        piece->m_pOutline->m_dwState |= DOS_VALID;
        piece->m_dwState |= DOS_VALID;
        auto* other = new CDrawLine(20, 60, 80, 60);
        piece->AddInnerEntity(other, PER_INNER);
        // A row on each member of the chain.
        piece->AddEntityRelation(first, other, PRT_ANGLE_PAIR);
        piece->AddEntityRelation(second, other, PRT_ANGLE_PAIR);
        auto* line = new CDrawLine(48, 40, 48, 0);
        piece->AddInnerEntity(line, PER_INNER);
        piece->MarkMembers();
        piece->NumberParts();
        const std::vector<uint8_t> before = Record(*piece);
        CDrawDart* dart = piece->MakeEdgeDart(edge, line, 10.0f);
        if (twoJoints) {
            EXPECT_EQ(dart, nullptr);
            EXPECT_EQ(Record(*piece), before);
            continue;
        }
        ASSERT_NE(dart, nullptr);
        auto* n = dynamic_cast<CDrawPoly*>(piece->GetDartEdgePartner(dart));
        ASSERT_NE(n, nullptr);
        ASSERT_EQ(n->GetChildCount(), 3);
        auto* legs = dynamic_cast<CDrawPoly*>(piece->GetDartSidePartner(dart));
        ASSERT_EQ(n->GetChild(1), legs);
        EXPECT_FALSE(n->GetChild(0)->m_dwType & DOT_POLY);
        EXPECT_FALSE(n->GetChild(2)->m_dwType & DOT_POLY);
        EXPECT_NEAR(Dist(First(legs->GetChild(0)), Last(legs->GetChild(1))), 10.0f, 1e-3f);
        EXPECT_NEAR(Len(legs->GetChild(0)), Len(legs->GetChild(1)), 1e-3f);
        // Each member's row went to its piece.
        int rows = 0;
        for (int i = 0; i < piece->m_pRelations->GetCount(); ++i) {
            CDrawObj *a = nullptr, *b = nullptr;
            int type = 0;
            piece->m_pRelations->GetAt(i, &a, &b, &type, nullptr);
            if (type != PRT_ANGLE_PAIR)
                continue;
            ++rows;
            EXPECT_EQ(b, other);
            ASSERT_TRUE(a == n->GetChild(0) || a == n->GetChild(2));
            // Read through the row: a freed member would be caught here.
            EXPECT_TRUE(First(a).x < 48.0f ? Last(a).x <= 50.0f : First(a).x >= 50.0f);
        }
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
    }
}
