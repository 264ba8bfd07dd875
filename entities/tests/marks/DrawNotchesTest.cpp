#include "marks/DrawNotches.h"
#include "CommonTestSupport.h"
#include "File.h"
#include "arcs/DrawArc.h"
#include "base/EntityRelationTable.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A group on element with the given spacings (the rest not set).
void SetSpacings(CDrawNotches& g, std::vector<float> spacings)
{
    g.m_afSpacing.fill(-FLT_MAX);
    for (size_t i = 0; i < spacings.size(); ++i)
        g.m_afSpacing[i] = spacings[i];
}

const CDrawComposite* Shape(const CDrawNotches& g, int k)
{
    return dynamic_cast<const CDrawComposite*>(g.GetChild(k));
}

void ExpectFloatPoint(FloatPoint p, float x, float y, float tol = 1e-3f)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// A chain of 200 along its path: (0,0)-(80,0), dart legs (80,0)-(89,12)-(98,0) of 30, then
// (98,0)-(188,0). With a piece the legs are related to a dart record by kind 3.
struct DartChain {
    CDrawPiece piece;
    CDrawPoly* edge = new CDrawPoly;
    CDrawPoly* legs = new CDrawPoly;
    CDrawDart* dart = new CDrawDart;

    DartChain()
    {
        edge->CDrawComposite::AddChild(new CDrawLine(0, 0, 80, 0));
        legs->CDrawComposite::AddChild(new CDrawLine(80, 0, 89, 12));
        legs->CDrawComposite::AddChild(new CDrawLine(89, 12, 98, 0));
        legs->m_dwType |= DOT_CHAINMEMBER;
        edge->CDrawComposite::AddChild(legs);
        edge->CDrawComposite::AddChild(new CDrawLine(98, 0, 188, 0));
        piece.m_pOutline = new CDrawFill;
        piece.m_pOutline->CDrawComposite::AddChild(edge);
        piece.AddFeatureRecord(dart, 0);
        piece.AddEntityRelation(dart, legs, PRT_DART_SIDE);
        piece.MarkMembers();
    }
};

} // namespace

TEST(DrawNotchesTest, NewGroupIsAnEmptyCompositeWithoutTheLineBit)
{
    CDrawNotches g;
    EXPECT_EQ(g.m_dwType, static_cast<uint32_t>(DOT_COMPOSITE | DOT_NOTCHES));
    for (int i = 0; i < CDrawNotches::kMaxNotches; ++i)
        EXPECT_EQ(g.m_afSpacing[i], -FLT_MAX);
    // Spacings all unset: nothing placed.
    CDrawLine element(0, 0, 100, 0);
    EXPECT_TRUE(g.BuildMarks(&element, nullptr));
    EXPECT_EQ(g.GetChildCount(), 0);
    EXPECT_EQ(g.GetPointCount(), 0);
    // Without an element nothing happens at all.
    CDrawNotches none;
    EXPECT_FALSE(none.BuildMarks(nullptr, nullptr));
    EXPECT_EQ(none.GetMeasuredLength(), 0.0f);
    none.m_afPosition[3] = 7.0f;
    none.UpdatePositions();
    EXPECT_EQ(none.m_afPosition[3], 0.0f);
}

TEST(DrawNotchesTest, PlacesNotchesBySpacingOrRatioFromEitherEnd)
{
    struct Case {
        const char* name;
        float length;
        std::vector<float> spacings;
        int ratio, fromEnd;
        std::vector<float> xs; // positions along the element = x of the notch points
    };
    const Case cases[] = {
        {"mm, the second beyond the end", 120, {100, 50}, 0, 0, {100}},
        {"mm from the end", 120, {100, 50}, 0, 1, {20}},
        {"ratio", 200, {0.25f, 0.25f}, 1, 0, {50, 100}},
        {"ratio from the end", 200, {0.25f, 0.25f}, 1, 1, {150, 100}},
        {"to the very end", 100, {40, 60}, 0, 0, {40, 100}},
        {"a zero ends the list", 100, {10, 0, 20}, 0, 0, {10}},
        {"ten at most", 100, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 0, 0, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawLine element(0, 0, c.length, 0);
        CDrawNotches g;
        SetSpacings(g, c.spacings);
        g.m_bRatio = c.ratio;
        g.m_bFromEnd = c.fromEnd;
        g.m_fWidth = 2.0f;
        g.m_fDepth = 5.0f;
        EXPECT_TRUE(g.BuildMarks(&element, nullptr));
        ASSERT_EQ(g.GetPointCount(), static_cast<int>(c.xs.size()));
        EXPECT_EQ(g.GetChildCount(), static_cast<int>(c.xs.size()));
        CFloatPointArray points;
        points.Add({-1, -1});
        g.GetNotchPoints(points); // appended to what the list holds
        ASSERT_EQ(points.GetSize(), static_cast<int>(c.xs.size()) + 1);
        g.UpdatePositions();
        for (size_t k = 0; k < c.xs.size(); ++k) {
            ExpectFloatPoint(PointOf(&g, static_cast<int>(k)), c.xs[k], 0.0f);
            ExpectFloatPoint(points[static_cast<int>(k) + 1], c.xs[k], 0.0f);
            EXPECT_NEAR(g.m_afPosition[k], c.xs[k], 1e-3);
        }
        // The stored spacings are never turned into millimetres.
        for (size_t i = 0; i < c.spacings.size(); ++i)
            EXPECT_EQ(g.m_afSpacing[i], c.spacings[i]);
    }
}

TEST(DrawNotchesTest, PositionsAreRefreshedOnlyWhenCleared)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawNotches g;
    SetSpacings(g, {30, 30});
    g.m_pElement = &element;
    g.UpdatePositions();
    EXPECT_EQ(g.m_afPosition[1], 60.0f);
    g.m_afSpacing[1] = 10.0f;
    g.UpdatePositions();
    EXPECT_EQ(g.m_afPosition[1], 60.0f);
    g.m_afPosition[0] = 0.0f;
    g.UpdatePositions();
    EXPECT_EQ(g.m_afPosition[1], 40.0f);
}

TEST(DrawNotchesTest, DartsSewnIntoTheElementWidenTheSpacings)
{
    DartChain chain;
    CDrawNotches g;
    SetSpacings(g, {100, 50});
    g.m_fWidth = 2.0f;
    g.m_fDepth = 5.0f;
    g.m_pPiece = &chain.piece;
    EXPECT_TRUE(g.BuildMarks(chain.edge, nullptr));
    EXPECT_NEAR(g.m_afNetSpacing[0], 130.0f, 1e-3);
    EXPECT_NEAR(g.m_afNetSpacing[1], 50.0f, 1e-3);
    // 130 and 180 along the chain: 20 and 70 into its last element.
    ASSERT_EQ(g.GetPointCount(), 2);
    ExpectFloatPoint(PointOf(&g, 0), 118.0f, 0.0f);
    ExpectFloatPoint(PointOf(&g, 1), 168.0f, 0.0f);
    EXPECT_NEAR(g.GetMeasuredLength(), 170.0f, 1e-3);
    // The notch points of the plain spacings, and the positions, do not close the dart.
    CFloatPointArray points;
    g.GetNotchPoints(points);
    ASSERT_EQ(points.GetSize(), 2);
    ExpectFloatPoint(points[1], 138.0f, 0.0f);

    // Measured from the end the dart begins 90 from the end, inside the first spacing again.
    g.m_bFromEnd = 1;
    g.BuildMarks(nullptr, nullptr);
    EXPECT_NEAR(g.m_afNetSpacing[0], 130.0f, 1e-3);
    ASSERT_EQ(g.GetPointCount(), 2);
    ExpectFloatPoint(PointOf(&g, 0), 70.0f, 0.0f);
    ExpectFloatPoint(PointOf(&g, 1), 20.0f, 0.0f);

    // Without a piece, or with a link to something that is not a piece, nothing is widened.
    for (CDrawPiece* piece : {static_cast<CDrawPiece*>(nullptr), &chain.piece}) {
        CDrawNotches plain;
        SetSpacings(plain, {100, 50});
        plain.m_pPiece = piece;
        if (piece)
            piece->m_dwType |= DOT_MIRRORED;
        plain.BuildMarks(chain.edge, nullptr);
        EXPECT_EQ(plain.m_afNetSpacing[0], 0.0f);
        EXPECT_NEAR(plain.GetMeasuredLength(), 200.0f, 1e-3);
        if (piece)
            piece->m_dwType = DOT_PIECE;
    }

    // Moved onto an element that is not a chain, the old widening is gone.
    CDrawLine line(0, 0, 300, 0);
    g.m_bFromEnd = 0;
    g.BuildMarks(&line, nullptr);
    EXPECT_EQ(g.m_afNetSpacing[0], 100.0f);
    ExpectFloatPoint(PointOf(&g, 1), 150.0f, 0.0f);
}

TEST(DrawNotchesTest, ShapesOfEveryKindAtTheElement)
{
    // Element along +x; the default direction turns the notch to the left (+y), depth inwards.
    CDrawLine element(0, 0, 100, 0);
    CDrawNotches g;
    SetSpacings(g, {50});

    // U, width 3, depth 5: 3.5 mm sides 3 apart and a half circle of radius 1.5 reaching 5.
    g.m_nNotchType = NOTCH_U;
    g.m_fWidth = 3.0f;
    g.m_fDepth = 5.0f;
    g.BuildMarks(&element, nullptr);
    ASSERT_EQ(g.GetChildCount(), 1);
    const CDrawComposite* u = Shape(g, 0);
    ASSERT_EQ(u->GetChildCount(), 3);
    ExpectFloatPoint(PointOf(u->GetChild(0), 0), 51.5f, 0.0f);
    ExpectFloatPoint(PointOf(u->GetChild(0), 1), 51.5f, 3.5f);
    ExpectFloatPoint(PointOf(u->GetChild(2), 0), 48.5f, 0.0f);
    ExpectFloatPoint(PointOf(u->GetChild(2), 1), 48.5f, 3.5f);
    const auto* arc = dynamic_cast<const CDrawArc*>(u->GetChild(1));
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->GetRadius(), 1.5f, 1e-3);
    const CDrawPoint uCentre = arc->GetCenter();
    ExpectFloatPoint(PointOf(&uCentre, 0), 50.0f, 3.5f); // reaching 3.5 + 1.5 = 5
    EXPECT_NEAR(g.m_afRelAngle[0], -kHalfPi, 1e-6);
    EXPECT_NEAR(g.m_afAngle[0], -kHalfPi, 1e-6);

    // V: both sides meet at depth.
    g.m_nNotchType = NOTCH_V;
    g.BuildMarks(nullptr, nullptr);
    const CDrawComposite* v = Shape(g, 0);
    ASSERT_EQ(v->GetChildCount(), 2);
    ExpectFloatPoint(PointOf(v->GetChild(0), 0), 51.5f, 0.0f);
    ExpectFloatPoint(PointOf(v->GetChild(0), 1), 50.0f, 5.0f);
    ExpectFloatPoint(PointOf(v->GetChild(1), 1), 50.0f, 5.0f);

    // T: a bar of the width across the centre line's inner end.
    g.m_nNotchType = NOTCH_T;
    g.BuildMarks(nullptr, nullptr);
    const CDrawComposite* t = Shape(g, 0);
    ASSERT_EQ(t->GetChildCount(), 2);
    ExpectFloatPoint(PointOf(t->GetChild(0), 0), 48.5f, 5.0f);
    ExpectFloatPoint(PointOf(t->GetChild(0), 1), 51.5f, 5.0f);
    ExpectFloatPoint(PointOf(t->GetChild(1), 0), 50.0f, 0.0f);
    ExpectFloatPoint(PointOf(t->GetChild(1), 1), 50.0f, 5.0f);

    // Tadpole, width 2, depth 6: a 4 mm centre line and a circle of radius 1 centred at 5.
    g.m_nNotchType = NOTCH_TADPOLE;
    g.m_fWidth = 2.0f;
    g.m_fDepth = 6.0f;
    g.BuildMarks(nullptr, nullptr);
    const CDrawComposite* tad = Shape(g, 0);
    ASSERT_EQ(tad->GetChildCount(), 2);
    ExpectFloatPoint(PointOf(tad->GetChild(0), 0), 50.0f, 0.0f);
    ExpectFloatPoint(PointOf(tad->GetChild(0), 1), 50.0f, 4.0f);
    const auto* circle = dynamic_cast<const CDrawArc*>(tad->GetChild(1));
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->GetRadius(), 1.0f, 1e-3);
    const CDrawPoint tadCentre = circle->GetCenter();
    ExpectFloatPoint(PointOf(&tadCentre, 0), 50.0f, 5.0f);

    // A kind without a shape: an empty group per notch.
    SetSpacings(g, {20, 20});
    g.m_nNotchType = 4;
    g.BuildMarks(nullptr, nullptr);
    ASSERT_EQ(g.GetChildCount(), 2);
    EXPECT_EQ(Shape(g, 0)->GetChildCount(), 0);
    EXPECT_EQ(Shape(g, 1)->GetChildCount(), 0);
}

TEST(DrawNotchesTest, DirectionsFollowTheElementAndStayOnOneSide)
{
    struct Case {
        const char* name;
        float angle, relAngle;
        float tipX, tipY; // the V's inner end, depth 5 from (50, 0)
    };
    const Case cases[] = {
        {"relative -pi/2", 0.0f, -kHalfPi, 50.0f, 5.0f},
        {"relative +pi/2 is turned back to the same side", 0.0f, kHalfPi, 50.0f, 5.0f},
        {"absolute only, slanted", -2.3561945f, 0.0f, 50.0f + 3.5355339f, 3.5355339f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawLine element(0, 0, 100, 0);
        CDrawNotches g;
        SetSpacings(g, {50});
        g.m_nNotchType = NOTCH_V;
        g.m_fDepth = 5.0f;
        g.m_afAngle[0] = c.angle;
        g.m_afRelAngle[0] = c.relAngle;
        g.BuildMarks(&element, nullptr);
        ASSERT_EQ(g.GetChildCount(), 1);
        ExpectFloatPoint(PointOf(Shape(g, 0)->GetChild(0), 1), c.tipX, c.tipY);
    }

    // A relative angle turns the notch with its element.
    CDrawLine element(0, 0, 100, 0);
    CDrawNotches g;
    SetSpacings(g, {50});
    g.m_nNotchType = NOTCH_V;
    g.m_fDepth = 5.0f;
    g.m_afRelAngle[0] = -kHalfPi;
    g.BuildMarks(&element, nullptr);
    element.SetLine(0, 0, 0, 100); // now along +y: the notch points to -x
    g.BuildMarks(nullptr, nullptr);
    ExpectFloatPoint(PointOf(Shape(g, 0)->GetChild(0), 1), -5.0f, 50.0f);
}

TEST(DrawNotchesTest, NotchesAreCutIntoTheSeamAllowanceFromTheCutEdge)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawNotches g;
    SetSpacings(g, {50});
    g.m_fWidth = 3.0f;
    g.m_fDepth = 5.0f;

    // The cut edge 10 below: the sides start on it and run 5 towards the element, whichever way
    // the notch was turned.
    CDrawLine cutEdge(0, -10, 100, -10);
    for (float rel : {-kHalfPi, kHalfPi}) {
        SCOPED_TRACE(rel);
        g.m_afAngle[0] = 0.0f;
        g.m_afRelAngle[0] = rel;
        g.m_nNotchType = NOTCH_U;
        EXPECT_TRUE(g.BuildMarks(&element, &cutEdge));
        EXPECT_FALSE(g.IsCutShort());
        const CDrawComposite* u = Shape(g, 0);
        ASSERT_EQ(u->GetChildCount(), 3);
        for (int side : {0, 2}) {
            EXPECT_NEAR(u->GetChild(side)->GetPointY(0), -10.0f, 1e-3);
            EXPECT_NEAR(u->GetChild(side)->GetPointY(1), -6.5f, 1e-3);
        }
        const CDrawPoint centre = static_cast<const CDrawArc*>(u->GetChild(1))->GetCenter();
        ExpectFloatPoint(PointOf(&centre, 0), 50.0f, -6.5f); // reaching -5
    }

    // On an oblique cut edge the T's bar is square to its centre line, the width long.
    CDrawLine oblique(0, -5, 100, -15);
    g.m_nNotchType = NOTCH_T;
    g.m_afRelAngle[0] = -kHalfPi;
    EXPECT_TRUE(g.BuildMarks(nullptr, &oblique));
    const CDrawComposite* t = Shape(g, 0);
    ASSERT_EQ(t->GetChildCount(), 2);
    const CDrawObj* bar = t->GetChild(0);
    const CDrawObj* centre = t->GetChild(1);
    EXPECT_NEAR(std::hypot(bar->GetPointX(1) - bar->GetPointX(0), bar->GetPointY(1) - bar->GetPointY(0)), 3.0f, 1e-3);
    EXPECT_NEAR(bar->GetPointY(0), bar->GetPointY(1), 1e-3);
    EXPECT_NEAR(centre->GetPointX(0), centre->GetPointX(1), 1e-3);
    EXPECT_NEAR(centre->GetPointY(0), -10.0f, 1e-3);
    EXPECT_NEAR(0.5f * (bar->GetPointX(0) + bar->GetPointX(1)), 50.0f, 1e-3);

    // A cut edge under the first notch only: the build stops at the second and says so.
    CDrawLine shortEdge(0, -10, 30, -10);
    SetSpacings(g, {20, 40, 20});
    g.m_nNotchType = NOTCH_V;
    EXPECT_FALSE(g.BuildMarks(nullptr, &shortEdge));
    EXPECT_TRUE(g.IsCutShort());
    EXPECT_EQ(g.GetPointCount(), 3);
    EXPECT_EQ(g.GetChildCount(), 1);
    EXPECT_TRUE(g.BuildMarks(nullptr, &cutEdge));
    EXPECT_FALSE(g.IsCutShort());
    EXPECT_EQ(g.GetChildCount(), 3);
}

TEST(DrawNotchesTest, RecordRoundTripsWithItsFieldsInOrder)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawNotches g;
    SetSpacings(g, {0.25f, 0.5f});
    g.m_bRatio = 1;
    g.m_bFromEnd = 1;
    g.m_nNotchType = NOTCH_T;
    g.m_fWidth = 2.5f;
    g.m_fDepth = 6.0f;
    g.BuildMarks(&element, nullptr);
    g.m_afPosition[0] = 11.0f;
    g.m_afAngle[9] = 0.5f;

    const std::vector<uint8_t> bytes = Record(g);
    EXPECT_EQ(U32At(bytes, 0), static_cast<uint32_t>(DOT_COMPOSITE | DOT_NOTCHES));
    // The 220 bytes of the group's own fields close the record.
    const size_t own = bytes.size() - 220;
    EXPECT_EQ(U32At(bytes, own), static_cast<uint32_t>(NOTCH_T));
    float f = 0;
    std::memcpy(&f, bytes.data() + own + 4, 4);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(U32At(bytes, own + 52), 1u); // from-end
    EXPECT_EQ(U32At(bytes, own + 56), 1u); // ratio
    std::memcpy(&f, bytes.data() + own + 60 + 36, 4);
    EXPECT_EQ(f, 0.5f); // the last absolute angle before the positions
    std::memcpy(&f, bytes.data() + own + 100, 4);
    EXPECT_EQ(f, 11.0f);

    const std::unique_ptr<CDrawObj> read = Read(bytes);
    auto* copy = dynamic_cast<CDrawNotches*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_pElement, nullptr);
    EXPECT_EQ(copy->GetChildCount(), 2);
    EXPECT_EQ(copy->m_afSpacing, g.m_afSpacing);
    EXPECT_EQ(copy->m_afRelAngle, g.m_afRelAngle);
    EXPECT_EQ(Record(*copy), bytes);

    // A copy keeps everything but the links; the factory copies by the type word.
    g.m_pCutEdge = &element;
    const std::unique_ptr<CDrawObj> clone(CloneObject(&g));
    auto* cloned = dynamic_cast<CDrawNotches*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->m_pElement, nullptr);
    EXPECT_EQ(cloned->m_pCutEdge, nullptr);
    EXPECT_EQ(Record(*cloned), bytes);
    EXPECT_TRUE(cloned->IsSameAs(&g));

    // Load into a group: the piece link goes, the record is taken over.
    CDrawPiece piece;
    CDrawNotches target;
    target.m_pPiece = &piece;
    CMemFile file(bytes);
    file.ReadU32();
    target.Load(&file);
    EXPECT_EQ(target.m_pPiece, nullptr);
    EXPECT_EQ(Record(target), bytes);
}

TEST(DrawNotchesTest, DamagedRecordsAreRefusedAndLeaveTheGroupAsItWas)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawNotches g;
    SetSpacings(g, {10, 10});
    g.BuildMarks(&element, nullptr);
    const std::vector<uint8_t> good = Record(g);
    const size_t own = good.size() - 220;

    // Eleven notch shapes (or points) are more than the per-notch lists hold.
    CDrawNotches many;
    SetSpacings(many, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    many.BuildMarks(&element, nullptr);
    many.AddChild(new CDrawComposite);
    CDrawNotches manyPoints;
    for (int i = 0; i < 11; ++i)
        manyPoints.AddPoint(static_cast<float>(i), 0.0f);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"eleven shapes", Record(many)},
        {"eleven points", Record(manyPoints)},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 4)},
    };
    auto edited = [&](const char* name, size_t offset, uint32_t word) {
        std::vector<uint8_t> b = good;
        PutU32At(b, offset, word);
        cases.push_back({name, b});
    };
    edited("from-end 2", own + 52, 2);
    edited("width not a number", own + 4, 0x7FC00000u);
    edited("spacing infinite", own + 12, 0x7F800000u);
    edited("relative angle not a number", own + 140, 0x7FC00000u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.bytes), nullptr);
        CDrawNotches target;
        SetSpacings(target, {33});
        const std::vector<uint8_t> before = Record(target);
        CMemFile file(c.bytes);
        file.ReadU32();
        EXPECT_THROW(target.Load(&file), CFileException);
        EXPECT_EQ(Record(target), before);
    }
    // Ten is fine, as is a notch kind without a shape.
    CDrawNotches ten;
    SetSpacings(ten, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    ten.m_nNotchType = 7;
    ten.BuildMarks(&element, nullptr);
    EXPECT_NE(Read(Record(ten)), nullptr);
}

TEST(DrawNotchesTest, MirrorTogglesFromEndAndMoveNotchKeepsTheNextInPlace)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawNotches g;
    SetSpacings(g, {20, 30, 10});
    g.BuildMarks(&element, nullptr);
    g.MirrorAboutLine(0, 50, 100, 50);
    EXPECT_EQ(g.m_bFromEnd, 1);
    EXPECT_NEAR(g.GetPointY(0), 100.0f, 1e-3);
    g.MirrorAboutLine(0, 50, 100, 50);
    EXPECT_EQ(g.m_bFromEnd, 0);
    // A mirror line too short to use changes nothing.
    g.MirrorAboutLine(5, 5, 5.5f, 5.5f);
    EXPECT_EQ(g.m_bFromEnd, 0);

    g.MoveNotch(0, 8.0f, 0.0f);
    ExpectFloatPoint(PointOf(&g, 0), 28.0f, 0.0f);
    EXPECT_FLOAT_EQ(g.m_afSpacing[0], 28.0f);
    EXPECT_FLOAT_EQ(g.m_afSpacing[1], 22.0f);
    EXPECT_FLOAT_EQ(g.m_afSpacing[2], 10.0f);
    // Off the element, or a notch that is not placed: nothing.
    g.MoveNotch(1, 0.0f, 5.0f);
    g.MoveNotch(3, 1.0f, 0.0f);
    g.MoveNotch(-1, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(g.m_afSpacing[1], 22.0f);

    // Ratio mode keeps fractions; from the end the length is counted back.
    CDrawNotches r;
    SetSpacings(r, {0.2f, 0.3f});
    r.m_bRatio = 1;
    r.m_bFromEnd = 1;
    r.BuildMarks(&element, nullptr);
    ExpectFloatPoint(PointOf(&r, 0), 80.0f, 0.0f);
    r.MoveNotch(0, -10.0f, 0.0f);
    EXPECT_NEAR(r.m_afSpacing[0], 0.3f, 1e-6);
    EXPECT_NEAR(r.m_afSpacing[1], 0.2f, 1e-6);
}

TEST(DrawNotchesTest, ReplacingTheElementInARelationTablePointsTheGroupAtTheNewOne)
{
    CDrawLine oldElement(0, 0, 100, 0), newElement(0, 0, 200, 0);
    CDrawNotches g;
    g.m_pElement = &oldElement;
    CEntityRelationTable table;
    table.Add(&oldElement, &g, PRT_NOTCH, nullptr);
    table.ReplaceEntity(&oldElement, &newElement);
    EXPECT_EQ(g.m_pElement, &newElement);
}
