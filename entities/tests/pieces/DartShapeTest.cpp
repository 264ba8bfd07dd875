// The dart shape construction shared by the dart dialog's OK and its preview: the checks and the
// tip, pleat and hole they give, table by table, and the reshape of a dart inside a piece.
#include "CommonTestSupport.h"
#include "PieceTestSupport.h"

#include "RecordTestSupport.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "pieces/DartShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace piece_test;

namespace dart_shape_test {

// The legs of the piece fixture: A (40,0), T (50,30), B (60,0); M (50,0), the axis along +y.
std::unique_ptr<CDrawPoly> FixtureLegs()
{
    auto legs = std::make_unique<CDrawPoly>();
    legs->CDrawComposite::AddChild(new CDrawLine(40, 0, 50, 30));
    legs->CDrawComposite::AddChild(new CDrawLine(50, 30, 60, 0));
    return legs;
}

DartShapeParams Values(float w, float L, float p, float h)
{
    DartShapeParams v;
    v.width = w;
    v.length = L;
    v.pleat = p;
    v.holeToTip = h;
    return v;
}

void ExpectAt(FloatPoint got, float x, float y, const char* what)
{
    EXPECT_NEAR(got.x, x, 2e-3f) << what;
    EXPECT_NEAR(got.y, y, 2e-3f) << what;
}

TEST(DartShapeTest, ChecksRefuseInOrderWithTheirMessages)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float w, L, p;
        bool checkEdges;
        bool negativeAsPlain;
        DartShapeStatus status;
        const char* message;
    } cases[] = {
        {"width 2.99", 2.99f, 30, 0, true, false, DSS_WIDTH_TOO_SMALL, "省宽太小,请重新输入..."},
        {"width 3.0", 3.0f, 30, 0, true, false, DSS_OK, ""},
        // Old width 20 and 30 mm of edge before: 40 ≥ 10 + 30.
        {"width 40", 40.0f, 30, 0, true, false, DSS_WIDTH_TOO_LARGE, "省宽太大,超出边界，请重新输入..."},
        {"width 39.9", 39.9f, 30, 0, true, false, DSS_OK, ""},
        {"width 40 in the preview", 40.0f, 30, 0, false, true, DSS_OK, ""},
        {"length 4.99", 10.0f, 4.99f, 0, true, false, DSS_LENGTH_TOO_SMALL, "省长太小,请重新输入..."},
        {"pleat above length", 10.0f, 20, 20.5f, true, false, DSS_LENGTH_BELOW_PLEAT, "省长小于褶裥量,请重新输入..."},
        {"L below w/2", 20.0f, 9, 0, true, false, DSS_NO_TIP, "省长太小，请重新输入..."},
        {"L - p below w/2", 20.0f, 15, 8, true, false, DSS_PLEAT_NO_TIP, "省长太小，或者褶裥量太大，请重新输入..."},
        {"circles touch", 20.0f, 10, 0, true, false, DSS_SILENT, ""},
        {"negative pleat on OK", 20.0f, 30, -5, true, false, DSS_SILENT, ""},
        {"negative pleat in the preview", 20.0f, 30, -5, false, true, DSS_OK, ""},
        {"width not a number", nan, 30, 0, true, false, DSS_SILENT, ""},
    };
    const std::unique_ptr<CDrawPoly> legs = FixtureLegs();
    for (const Case& c : cases) {
        DartShapeOptions o;
        o.checkEdges = c.checkEdges;
        o.lengthBefore = 30.0f;
        o.lengthAfter = 40.0f;
        o.negativePleatAsPlain = c.negativeAsPlain;
        const DartShape s = ComputeDartShape(Values(c.w, c.L, c.p, 0), *legs, o);
        EXPECT_EQ(s.status, c.status) << c.name;
        EXPECT_STREQ(DartShapeMessage(s.status), c.message) << c.name;
        EXPECT_EQ(s.reshaped, c.status == DSS_OK) << c.name;
    }
}

TEST(DartShapeTest, EndsTipAndPleatParts)
{
    struct Case {
        const char* name;
        float w, L, p;
        bool pleated;
        float ax, bx, tipY, pleatY;
    } cases[] = {
        // A' and B' about M (50,0); tip on the axis x = 50 at sqrt(L² - (w/2)²).
        {"no pleat", 3.0f, 30, 0, false, 51.5f, 48.5f, std::sqrt(900.0f - 2.25f), 0},
        {"wider", 20.0f, 30, 0, false, 60.0f, 40.0f, std::sqrt(800.0f), 0},
        // PA (60,10), PB (40,10); circles of radius 20: the point farther from M.
        {"pleat", 20.0f, 30, 10, true, 60.0f, 40.0f, 10.0f + std::sqrt(300.0f), 10.0f},
        // p = L: the tip halfway between the pleat ends.
        {"pleat the whole length", 20.0f, 10, 10, true, 60.0f, 40.0f, 10.0f, 10.0f},
        {"negative pleat drawn plain", 20.0f, 30, -5, false, 60.0f, 40.0f, std::sqrt(800.0f), 0},
    };
    const std::unique_ptr<CDrawPoly> legs = FixtureLegs();
    for (const Case& c : cases) {
        DartShapeOptions o;
        o.negativePleatAsPlain = true;
        const DartShape s = ComputeDartShape(Values(c.w, c.L, c.p, 0), *legs, o);
        ASSERT_EQ(s.status, DSS_OK) << c.name;
        // e runs from M towards A (40,0): A' = M + (w/2)e lies on the side of A.
        ExpectAt(s.a, 100.0f - c.ax, 0, c.name);
        ExpectAt(s.b, 100.0f - c.bx, 0, c.name);
        ExpectAt(s.tip, 50, c.tipY, c.name);
        EXPECT_EQ(s.pleated, c.pleated) << c.name;
        if (c.pleated) {
            ExpectAt(s.pa, 100.0f - c.ax, c.pleatY, c.name);
            ExpectAt(s.pb, 100.0f - c.bx, c.pleatY, c.name);
            const std::unique_ptr<CDrawObj> leg0 = BuildDartLeg(s, 0), leg1 = BuildDartLeg(s, 1);
            auto* chain0 = dynamic_cast<CDrawPoly*>(leg0.get());
            auto* chain1 = dynamic_cast<CDrawPoly*>(leg1.get());
            ASSERT_TRUE(chain0 && chain1) << c.name;
            ASSERT_EQ(chain0->GetChildCount(), 2);
            ASSERT_EQ(chain1->GetChildCount(), 2);
            EXPECT_NEAR(Len(chain0->GetChild(0)), c.p, 1e-3f) << c.name;
            EXPECT_NEAR(Len(chain1->GetChild(1)), c.p, 1e-3f) << c.name;
            ExpectAt(Last(chain0->GetChild(1)), 50, c.tipY, c.name);
            ExpectAt(First(chain1->GetChild(0)), 50, c.tipY, c.name);
            ExpectAt(Last(chain1->GetChild(1)), 100.0f - c.bx, 0, c.name);
        }
    }
}

TEST(DartShapeTest, HoleOnTheBisectorAtTheDistance)
{
    struct Case {
        const char* name;
        float h;
        float radius;
        int hole;
        float cy;
    } cases[] = {
        // Tip (50, 28.284); the bisector points straight back to M.
        {"hole", 10.0f, 1.0f, 1, std::sqrt(800.0f) - 10.0f},
        {"preview hole", 10.0f, 2.0f, 1, std::sqrt(800.0f) - 10.0f},
        {"within the leg", 29.9f, 1.0f, 1, std::sqrt(800.0f) - 29.9f},
        {"past the leg", 30.5f, 1.0f, 2, 0},
        {"zero removes", 0.0f, 1.0f, 0, 0},
        {"negative keeps", -1.0f, 1.0f, -1, 0},
    };
    const std::unique_ptr<CDrawPoly> legs = FixtureLegs();
    for (const Case& c : cases) {
        DartShapeOptions o;
        o.holeRadius = c.radius;
        const DartShape s = ComputeDartShape(Values(20, 30, 0, c.h), *legs, o);
        ASSERT_EQ(s.status, DSS_OK) << c.name;
        EXPECT_EQ(s.hole, c.hole) << c.name;
        const std::unique_ptr<CDrawObj> hole = BuildDartHole(s);
        EXPECT_EQ(hole != nullptr, c.hole == 1) << c.name;
        if (c.hole == 1) {
            ExpectAt(s.holeCentre, 50, c.cy, c.name);
            auto* circle = dynamic_cast<CDrawArc*>(hole.get());
            ASSERT_NE(circle, nullptr);
            EXPECT_FLOAT_EQ(circle->GetRadius(), c.radius) << c.name;
        }
    }
}

// A dart pointing along -x from its opening: the directions from the tip lie on both sides of
// angle 0, where half the plain difference of the two angles would put the hole outside the dart.
TEST(DartShapeTest, HoleStaysInsideADartWhoseLegsStraddleAngleZero)
{
    auto legs = std::make_unique<CDrawPoly>();
    legs->CDrawComposite::AddChild(new CDrawLine(30, 10, 0, 0));
    legs->CDrawComposite::AddChild(new CDrawLine(0, 0, 30, -10));
    for (bool keep : {false, true}) {
        DartShapeOptions o;
        o.keepLegs = keep;
        const DartShape s = ComputeDartShape(Values(20, std::sqrt(1000.0f), 0, 10), *legs, o);
        ASSERT_EQ(s.status, DSS_OK);
        ASSERT_EQ(s.hole, 1);
        ExpectAt(s.holeCentre, 10, 0, keep ? "kept legs" : "reshaped legs");
    }
}

TEST(DartShapeTest, EqualCirclesMeetTable)
{
    FloatPoint p1{}, p2{};
    EXPECT_EQ(EqualCirclesMeet({0, 0}, {10, 0}, 4.9f, &p1, &p2), 0);
    EXPECT_EQ(EqualCirclesMeet({0, 0}, {10, 0}, 5.0f, &p1, &p2), 1);
    EXPECT_EQ(EqualCirclesMeet({0, 0}, {0, 0}, 5.0f, &p1, &p2), 1);
    ASSERT_EQ(EqualCirclesMeet({0, 0}, {10, 0}, 13.0f, &p1, &p2), 2);
    ExpectAt(p1, 5, 12, "first");
    ExpectAt(p2, 5, -12, "second");
}

// ---- The reshape inside a piece ------------------------------------------------------------

TEST(DartShapeTest, ReshapeMovesTheLegsAndTheNeighbouringEnds)
{
    struct Case {
        const char* name;
        float firstEndX; // where the edge element before the dart ends
        float movedToX;  // where it ends afterwards
    } cases[] = {
        {"at A", 40.0f, 35.0f},
        {"within 1.0 of A", 39.5f, 35.0f},
        {"farther", 38.5f, 38.5f},
    };
    for (const Case& c : cases) {
        PieceParts p{};
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        auto* before = dynamic_cast<CDrawLine*>(p.edge->GetChild(0));
        ASSERT_NE(before, nullptr);
        before->SetEndPoint(1, c.firstEndX, 0);
        DartShapeParams v = Values(30, 30, 0, -1);
        v.piece = piece.get();
        v.dart = p.dart;
        bool tooFar = true;
        ASSERT_EQ(ReshapeDartInPiece(v, nullptr, &tooFar), DSS_OK) << c.name;
        EXPECT_FALSE(tooFar);
        EXPECT_NEAR(Last(p.edge->GetChild(0)).x, c.movedToX, 1e-3f) << c.name;
        EXPECT_NEAR(First(p.edge->GetChild(2)).x, 65.0f, 1e-3f) << c.name;
        ASSERT_EQ(p.legs->GetChildCount(), 2);
        ExpectAt(First(p.legs->GetChild(0)), 35, 0, c.name);
        ExpectAt(Last(p.legs->GetChild(0)), 50, std::sqrt(900.0f - 225.0f), c.name);
        ExpectAt(Last(p.legs->GetChild(1)), 65, 0, c.name);
        EXPECT_EQ(piece->GetDartSidePartner(p.dart), p.legs);
    }
}

TEST(DartShapeTest, ReshapeRefusalsNameTheirCheckAndHoleTooFarStillCloses)
{
    PieceParts p{};
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    // The fixture has 40 mm of edge on each side and an old width of 20: 50 ≥ 10 + 40.
    DartShapeParams v = Values(50, 30, 0, 0);
    v.piece = piece.get();
    v.dart = p.dart;
    EXPECT_EQ(ReshapeDartInPiece(v, nullptr, nullptr), DSS_WIDTH_TOO_LARGE);
    v = Values(20, 30, 0, 40);
    v.piece = piece.get();
    v.dart = p.dart;
    bool tooFar = false;
    ASSERT_EQ(ReshapeDartInPiece(v, nullptr, &tooFar), DSS_OK);
    EXPECT_TRUE(tooFar);
    EXPECT_EQ(piece->GetRelationPartner(p.dart, PRT_DART_PUNCH_HOLE), nullptr);
}

TEST(DartShapeTest, ReshapeHoleAndCapTable)
{
    struct Case {
        const char* name;
        bool holeBefore;
        float h;
        bool holeAfter;
        int cap;
        int direction;
    } cases[] = {
        {"hole placed", false, 10, true, 0, 0},   {"hole 0 removes", true, 0, false, 0, 0},
        {"negative keeps", true, -1, true, 0, 0}, {"cap 顺", false, -1, false, 1, 0},
        {"cap 逆", false, -1, false, 1, 1},       {"cap with no selection", false, -1, false, 1, -1},
    };
    FloatPoint peaks[2] = {};
    for (const Case& c : cases) {
        PieceParts p{};
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        // The edge after the dart rises, so that the two sides give different caps.
        p.edge->GetChild(2)->SetPoint(1, 100, 20);
        p.sides[0]->SetPoint(0, 100, 20);
        if (c.holeBefore) {
            ASSERT_TRUE(piece->SetDartPunchHole(p.dart, new CDrawArc(50, 20, 1, 0, 6.2831853f)));
        }
        DartShapeParams v = Values(20, 30, 0, c.h);
        v.piece = piece.get();
        v.dart = p.dart;
        v.cap = c.cap;
        v.capDirection = c.direction;
        ASSERT_EQ(ReshapeDartInPiece(v, nullptr, nullptr), DSS_OK) << c.name;
        CDrawObj* hole = piece->GetRelationPartner(p.dart, PRT_DART_PUNCH_HOLE);
        EXPECT_EQ(hole != nullptr, c.holeAfter) << c.name;
        if (c.h > 0 && hole) {
            auto* circle = dynamic_cast<CDrawArc*>(hole);
            ASSERT_NE(circle, nullptr);
            EXPECT_NEAR(circle->GetCenter().GetPointY(0), std::sqrt(800.0f) - 10.0f, 2e-3f) << c.name;
            EXPECT_FLOAT_EQ(circle->GetRadius(), 1.0f);
        }
        EXPECT_EQ(p.dart->m_bCapped, c.cap) << c.name;
        if (c.cap) {
            // The same reshape without cap, then the cap pressed to A (顺) or B: the same peak.
            PieceParts q{};
            std::unique_ptr<CDrawPiece> twin(MakeDartPiece(&q));
            q.edge->GetChild(2)->SetPoint(1, 100, 20);
            q.sides[0]->SetPoint(0, 100, 20);
            DartShapeParams plain = v;
            plain.piece = twin.get();
            plain.dart = q.dart;
            plain.cap = 0;
            ASSERT_EQ(ReshapeDartInPiece(plain, nullptr, nullptr), DSS_OK);
            const CDrawPoint click(c.direction == 0 ? 40.0f : 60.0f, 0.0f);
            ASSERT_NE(twin->MakeDartCap(q.dart, &click), nullptr);
            const CDrawPoint peak = piece->GetDartPoint(p.dart, 3), expected = twin->GetDartPoint(q.dart, 3);
            EXPECT_NEAR(peak.GetPointX(0), expected.GetPointX(0), 1e-4f) << c.name;
            EXPECT_NEAR(peak.GetPointY(0), expected.GetPointY(0), 1e-4f) << c.name;
            peaks[c.direction == 0 ? 0 : 1] = {peak.GetPointX(0), peak.GetPointY(0)};
        }
        EXPECT_EQ(CheckPieceInvariants(*piece), "") << c.name;
    }
    // The two sides give different caps on this piece.
    EXPECT_GT(Dist(peaks[0], peaks[1]), 0.1f);
    // Unchecking the cap of a capped dart removes it.
    PieceParts p{};
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    const CDrawPoint click(40, 0);
    ASSERT_NE(piece->MakeDartCap(p.dart, &click), nullptr);
    DartShapeParams v = Values(24, 30, 0, -1);
    v.piece = piece.get();
    v.dart = p.dart;
    ASSERT_EQ(ReshapeDartInPiece(v, nullptr, nullptr), DSS_OK);
    EXPECT_EQ(p.dart->m_bCapped, 0);
    EXPECT_EQ(piece->GetDartCapPartner(p.dart), nullptr);
    auto* legs = dynamic_cast<CDrawPoly*>(piece->GetDartSidePartner(p.dart));
    ASSERT_NE(legs, nullptr);
    ExpectAt(First(legs->GetChild(0)), 38, 0, "uncapped");
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

// A curved dart that stays curved takes clones of the saved legs, so the saved legs stay whole
// for a second pass (after a refusal) and for their owner.
TEST(DartShapeTest, KeptCurvedLegsAreClonesOfTheSavedOnes)
{
    PieceParts p{};
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    auto saved = std::make_unique<CDrawPoly>();
    for (int k = 0; k < 2; ++k) {
        auto* curve = new CDrawCurve;
        const float xs[3] = {k == 0 ? 40.0f : 50.0f, k == 0 ? 46.0f : 54.0f, k == 0 ? 50.0f : 60.0f};
        const float ys[3] = {k == 0 ? 0.0f : 30.0f, 15.0f, k == 0 ? 30.0f : 0.0f};
        for (int n = 0; n < 3; ++n)
            curve->AppendNode(xs[n], ys[n], 1.0f, true);
        saved->CDrawComposite::AddChild(curve);
    }
    const std::vector<uint8_t> savedBytes = Record(*saved);
    DartShapeParams v = Values(1, 1, 0, -1); // values that a reshape would refuse: not read
    v.piece = piece.get();
    v.dart = p.dart;
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(ReshapeDartInPiece(v, saved.get(), nullptr), DSS_OK);
        ASSERT_EQ(p.legs->GetChildCount(), 2);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NE(p.legs->GetChild(k), saved->GetChild(k));
            EXPECT_TRUE(p.legs->GetChild(k)->m_dwType & DOT_CURVE);
        }
    }
    EXPECT_EQ(Record(*saved), savedBytes);
}

} // namespace dart_shape_test
