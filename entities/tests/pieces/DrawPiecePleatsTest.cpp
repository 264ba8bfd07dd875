// Pleats made on a line across a pattern piece, closed, opened again and deleted.
#include "PieceTestSupport.h"
#include "RecordTestSupport.h"

#include "File.h"
#include "MessageBox.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "pieces/DrawPleat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace piece_test;

namespace {

// The outline as the run of its leaf lines' end points, rounded to 0.01: "x,y x,y …" with each
// joint once.
std::string OutlineRun(const CDrawPiece& piece)
{
    std::vector<const CDrawObj*> leaves;
    Leaves(piece.m_pOutline, leaves);
    std::string out;
    char buf[64];
    auto add = [&](FloatPoint p) {
        std::snprintf(buf, sizeof buf, "%s%.2f,%.2f", out.empty() ? "" : " ", std::round(p.x * 100.0f) / 100.0f + 0.0f,
                      std::round(p.y * 100.0f) / 100.0f + 0.0f);
        out += buf;
    };
    for (const CDrawObj* e : leaves)
        add(First(e));
    return out;
}

// A rectangle 100 x 80 running counter-clockwise from (0, 0), with a vertical inner line at x = 50
// that runs from above the top edge to below the bottom edge, an inner point on each side and an
// inner line across the middle.
struct Rect {
    std::unique_ptr<CDrawPiece> piece;
    CDrawLine* pleatLine = nullptr;
    CDrawLine* across = nullptr;
    CDrawPoint* left = nullptr;
    CDrawPoint* right = nullptr;
};

Rect MakeRect(float x = 50.0f)
{
    Rect r;
    r.piece = std::make_unique<CDrawPiece>();
    CDrawPiece& piece = *r.piece;
    piece.m_pOutline = new CDrawFill;
    const float pts[4][4] = {{0, 0, 100, 0}, {100, 0, 100, 80}, {100, 80, 0, 80}, {0, 80, 0, 0}};
    for (const auto& p : pts)
        piece.m_pOutline->CDrawComposite::AddChild(new CDrawLine(p[0], p[1], p[2], p[3]));
    piece.m_pOutline->m_dwState |= DOS_VALID;
    piece.m_dwState |= DOS_VALID;
    r.pleatLine = new CDrawLine(x, 90, x, -10);
    r.across = new CDrawLine(20, 40, 90, 40);
    r.left = new CDrawPoint(20, 60);
    r.right = new CDrawPoint(80, 60);
    piece.AddInnerEntity(r.pleatLine, PER_INNER);
    piece.AddInnerEntity(r.across, PER_INNER);
    piece.AddInnerEntity(r.left, PER_INNER);
    piece.AddInnerEntity(r.right, PER_INNER);
    piece.MarkMembers();
    return r;
}

// The x of the inner points, in inner-block order (the operations put a copy of the piece in the
// piece's place, so members are found again rather than held).
std::vector<float> InnerPointsX(const CDrawPiece& piece)
{
    std::vector<float> xs;
    for (const CDrawObj* m : piece.m_pInner->m_children)
        if (m && (m->m_dwType & DOT_POINT))
            xs.push_back(m->GetPointX(0));
    return xs;
}

// Whether an inner line runs from a to b.
bool HasInnerLine(const CDrawPiece& piece, FloatPoint a, FloatPoint b)
{
    for (const CDrawObj* m : piece.m_pInner->m_children)
        if (m && (m->m_dwType & DOT_LINE) && Dist(First(m), a) < 0.01f && Dist(Last(m), b) < 0.01f)
            return true;
    return false;
}

CDrawComposite* LinesOf(const CDrawPiece& piece, CDrawPleat* pleat)
{
    return dynamic_cast<CDrawComposite*>(piece.GetPleatPartner10(pleat));
}

#define EXPECT_HOLDS(piece) EXPECT_EQ(CheckPieceInvariants(piece), "")

} // namespace

TEST(DrawPiecePleatsTest, KnifeAndBoxPleatsGiveTheGoldenOutline)
{
    struct Case {
        const char* name;
        int flags;
        const char* outline;
        int lines; // in the pleat-lines composite
        std::vector<float> foldX;
    };
    const Case cases[] = {
        {"single knife pleat", 10,
         "0.00,0.00 50.00,0.00 60.00,0.00 70.00,0.00 120.00,0.00 120.00,80.00 70.00,80.00 60.00,80.00 50.00,80.00 "
         "0.00,80.00",
         3, {50, 60, 70}},
        {"single box pleat", 12,
         "0.00,0.00 50.00,0.00 55.00,0.00 60.00,0.00 65.00,0.00 70.00,0.00 120.00,0.00 120.00,80.00 70.00,80.00 "
         "65.00,80.00 60.00,80.00 55.00,80.00 50.00,80.00 0.00,80.00",
         5, {50, 55, 60, 65, 70}},
        {"single knife pleat to the other side", 11,
         "0.00,0.00 50.00,0.00 60.00,0.00 70.00,0.00 120.00,0.00 120.00,80.00 70.00,80.00 60.00,80.00 50.00,80.00 "
         "0.00,80.00",
         3, {50, 60, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r = MakeRect();
        CDrawPleat* pleat = r.piece->MakePleats(r.pleatLine, 20.0f, 20.0f, c.flags, nullptr, false);
        ASSERT_NE(pleat, nullptr);
        EXPECT_HOLDS(*r.piece);
        EXPECT_EQ(OutlineRun(*r.piece), c.outline);
        EXPECT_EQ(pleat->m_nKind, c.flags);
        EXPECT_EQ(pleat->m_bClosed, 0);
        CDrawComposite* lines = LinesOf(*r.piece, pleat);
        ASSERT_NE(lines, nullptr);
        ASSERT_EQ(lines->GetChildCount(), c.lines);
        for (int i = 0; i < c.lines; ++i) {
            const CDrawObj* l = lines->GetChild(i);
            EXPECT_NEAR(First(l).x, c.foldX[static_cast<size_t>(i)], 0.01f);
            EXPECT_NEAR(Last(l).x, c.foldX[static_cast<size_t>(i)], 0.01f);
            EXPECT_NEAR(First(l).y, 80.0f, 0.01f);
            EXPECT_NEAR(Last(l).y, 0.0f, 0.01f);
        }
        // The two chains with the segments, the mark, the moved right side and inner members.
        EXPECT_NE(r.piece->GetPleatPartner6(pleat), nullptr);
        EXPECT_NE(r.piece->GetPleatPartner7(pleat), nullptr);
        EXPECT_EQ(r.piece->GetPleatPartner8(pleat), nullptr);
        CDrawObj* s1 = r.piece->GetRelationPartner(pleat, PRT_PLEAT_SEGMENT1);
        CDrawObj* s2 = r.piece->GetRelationPartner(pleat, PRT_PLEAT_SEGMENT2);
        ASSERT_NE(s1, nullptr);
        ASSERT_NE(s2, nullptr);
        EXPECT_TRUE(s1->m_dwType & DOT_CHAINMEMBER);
        EXPECT_EQ(r.piece->GetPleatPartner13(pleat)->m_nRole, PER_PLEAT_MARK);
        EXPECT_FALSE(HasInnerLine(*r.piece, {50, 90}, {50, -10})); // the line was consumed
        EXPECT_EQ(InnerPointsX(*r.piece), (std::vector<float>{20.0f, 100.0f}));
        // The line across the pleat line: its two pieces bridged across the strip.
        bool bridged = false;
        for (const CDrawObj* m : r.piece->m_pInner->m_children)
            if (m && (m->m_dwType & DOT_POLY) && Dist(First(m), {20, 40}) < 0.01f && Dist(Last(m), {110, 40}) < 0.01f) {
                const auto* chain = dynamic_cast<const CDrawComposite*>(m);
                bridged = chain->GetChildCount() == 3 && Dist(First(chain->GetChild(1)), {50, 40}) < 0.01f &&
                          Dist(Last(chain->GetChild(1)), {70, 40}) < 0.01f;
            }
        EXPECT_TRUE(bridged);
        // The record survives saving and loading with its relations.
        CMemFile file(Record(*r.piece));
        file.ReadU32();
        CDrawPiece loaded(&file);
        EXPECT_EQ(loaded.m_nDroppedOnLoad, 0);
        EXPECT_EQ(CompareShapes(*r.piece, loaded), "");
    }
}

TEST(DrawPiecePleatsTest, ParallelBelowTwoPercentOfTheWidthWedgeFromThere)
{
    // Widths 20 at the top: the strip stays parallel while |upper - lower| < 0.4, its fold lines
    // through the points dividing both widths evenly. From there the fold lines fan out from the
    // crossing X of L0 and L1 at equal angles. (Close to the threshold the two rules put the fold
    // lines within a hair of each other; the strong wedge of the box pleat tells them apart.)
    struct Case {
        float lower;
        int flags;
        bool parallel;
    };
    const Case cases[] = {{20.0f, 10, true}, {20.3f, 12, true}, {20.5f, 10, false}, {60.0f, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        Rect r = MakeRect();
        CDrawPleat* pleat = r.piece->MakePleats(r.pleatLine, 20.0f, c.lower, c.flags, nullptr, false);
        ASSERT_NE(pleat, nullptr);
        EXPECT_HOLDS(*r.piece);
        CDrawComposite* lines = LinesOf(*r.piece, pleat);
        const int n = lines->GetChildCount() - 1;
        ASSERT_EQ(n, c.flags == 10 ? 2 : 4);
        const CDrawObj* l0 = lines->GetChild(0);
        const CDrawObj* l1 = lines->GetChild(n);
        // The widths at the top and the bottom.
        EXPECT_NEAR(Dist(First(l0), First(l1)), 20.0f, 0.05f);
        EXPECT_NEAR(Dist(Last(l0), Last(l1)), c.lower, 0.05f);
        auto lineOf = [](const CDrawObj* e) { return CDrawLine(First(e).x, First(e).y, Last(e).x, Last(e).y); };
        auto off = [](const CDrawLine& l, FloatPoint p) {
            const CDrawPoint at(p.x, p.y);
            return l.GetLength(&at, false);
        };
        auto along = [](FloatPoint a, FloatPoint b, float t) { return FloatPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; };
        CDrawLine a = lineOf(l0), b = lineOf(l1);
        CPointList x;
        a.GetIntersections(&b, &x, 3);
        float quarterOff = 0.0f;
        for (int k = 1; k < n; ++k) {
            const CDrawLine f = lineOf(lines->GetChild(k));
            const float t = static_cast<float>(k) / static_cast<float>(n);
            const float offTop = off(f, along(First(l0), First(l1), t));
            const float offBottom = off(f, along(Last(l0), Last(l1), t));
            if (c.parallel) {
                EXPECT_LT(offTop, 0.01f);
                EXPECT_LT(offBottom, 0.01f);
            } else {
                ASSERT_EQ(x.GetSize(), 1);
                EXPECT_LT(off(f, x[0]), 0.05f);
                const CDrawLine prev = lineOf(lines->GetChild(k - 1));
                EXPECT_NEAR(prev.GetAngle(&f, nullptr), a.GetAngle(&b, nullptr) / static_cast<float>(n), 1e-4f);
                quarterOff = std::max(quarterOff, offTop);
            }
        }
        if (c.lower == 60.0f) {
            EXPECT_GT(quarterOff, 0.05f); // not the evenly spaced points
        }
    }
}

TEST(DrawPiecePleatsTest, AnAmountBelowOneLeavesItsEndWithoutASegment)
{
    Rect r = MakeRect();
    CDrawPleat* pleat = r.piece->MakePleats(r.pleatLine, 20.0f, 0.5f, 10, nullptr, false);
    ASSERT_NE(pleat, nullptr);
    EXPECT_HOLDS(*r.piece);
    EXPECT_FLOAT_EQ(pleat->m_fLowerAmount, 0.5f);
    EXPECT_NE(r.piece->GetRelationPartner(pleat, PRT_PLEAT_SEGMENT1), nullptr);
    const int row = r.piece->FindRelation(pleat, PRT_PLEAT_SEGMENT2);
    ASSERT_GE(row, 0);
    CDrawObj *a = nullptr, *b = nullptr;
    r.piece->m_pRelations->GetAt(row, &a, &b, nullptr, nullptr);
    EXPECT_EQ(a, nullptr); // the null end
    for (const CDrawObj* l : LinesOf(*r.piece, pleat)->GetChildren())
        EXPECT_LT(Dist(Last(l), {50, 0}), 0.01f); // every fold line meets at the bottom end

    // Closing walks the side-2 chain to the child starting at the bottom point; the closed pleat
    // keeps no segment row, not even the one with the null end.
    const std::string open = OutlineRun(*r.piece);
    EXPECT_TRUE(r.piece->ClosePleat(pleat));
    EXPECT_HOLDS(*r.piece);
    EXPECT_LT(r.piece->FindRelation(pleat, PRT_PLEAT_SEGMENT1), 0);
    EXPECT_LT(r.piece->FindRelation(pleat, PRT_PLEAT_SEGMENT2), 0);
    EXPECT_EQ(OutlineRun(*r.piece), "0.00,0.00 50.00,0.00 100.00,0.00 100.00,80.00 50.00,80.00 0.00,80.00");
    CDrawPleat* again = r.piece->OpenPleat(pleat);
    ASSERT_NE(again, nullptr);
    EXPECT_HOLDS(*r.piece);
    EXPECT_EQ(OutlineRun(*r.piece), open);
}

TEST(DrawPiecePleatsTest, ClosingGivesBackTheOutlineAndOpeningGivesBackThePleat)
{
    for (int flags : {10, 12, 11, 18}) {
        SCOPED_TRACE(flags);
        Rect r = MakeRect();
        const std::string before = OutlineRun(*r.piece);
        CDrawPleat* pleat = r.piece->MakePleats(r.pleatLine, 20.0f, 24.0f, flags, nullptr, false);
        ASSERT_NE(pleat, nullptr);
        std::unique_ptr<CDrawPiece> opened(new CDrawPiece(*r.piece));
        const std::string open = OutlineRun(*r.piece);

        EXPECT_TRUE(r.piece->ClosePleat(pleat));
        EXPECT_HOLDS(*r.piece);
        EXPECT_EQ(pleat->m_bClosed, 1);
        EXPECT_FALSE(r.piece->ClosePleat(pleat)); // closed already
        EXPECT_EQ(OutlineRun(*r.piece), "0.00,0.00 50.00,0.00 100.00,0.00 100.00,80.00 50.00,80.00 0.00,80.00");
        EXPECT_EQ(LinesOf(*r.piece, pleat), nullptr);
        CDrawObj* fold = r.piece->GetPleatPartner9(pleat);
        ASSERT_NE(fold, nullptr);
        EXPECT_TRUE(r.piece->IsInnerEntity(fold));
        EXPECT_LT(Dist(First(fold), {50, 80}), 0.01f);
        EXPECT_LT(Dist(Last(fold), {50, 0}), 0.01f);
        EXPECT_EQ(InnerPointsX(*r.piece), (std::vector<float>{20.0f, 80.0f}));
        // The inner line across the strip is whole again (its two pieces without the bridge).
        bool whole = false;
        for (const CDrawObj* m : r.piece->m_pInner->m_children)
            if (m && (m->m_dwType & DOT_POLY) && Dist(First(m), {20, 40}) < 0.01f && Dist(Last(m), {90, 40}) < 0.01f)
                whole = dynamic_cast<const CDrawComposite*>(m)->GetChildCount() == 2;
        EXPECT_TRUE(whole);

        EXPECT_EQ(r.piece->OpenPleat(nullptr) != nullptr, true);
        EXPECT_HOLDS(*r.piece);
        EXPECT_EQ(OutlineRun(*r.piece), open);
        ASSERT_EQ(r.piece->GetEntityCount(CDrawPiece::PART_FEATURES), 1);
        auto* again = dynamic_cast<CDrawPleat*>(r.piece->GetFeatureRecord(0));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->m_nKind, flags);
        EXPECT_FLOAT_EQ(again->m_fUpperAmount, 20.0f);
        EXPECT_FLOAT_EQ(again->m_fLowerAmount, 24.0f);
        EXPECT_EQ(CompareShapes(*opened, *r.piece, 0.01f), "");
    }
}

TEST(DrawPiecePleatsTest, DeletingAnOpenPleatKeepsItsFoldLineAsAPlainLine)
{
    Rect r = MakeRect();
    CDrawPleat* pleat = r.piece->MakePleats(r.pleatLine, 20.0f, 20.0f, 12, nullptr, false);
    ASSERT_NE(pleat, nullptr);
    EXPECT_FALSE(r.piece->DeletePleat(nullptr));
    // Another piece's record is not deleted through this piece, which stays as it was.
    Rect other = MakeRect();
    const std::vector<uint8_t> otherBefore = Record(*other.piece);
    EXPECT_FALSE(other.piece->DeletePleat(pleat));
    EXPECT_EQ(Record(*other.piece), otherBefore);
    EXPECT_EQ(pleat->m_bClosed, 0);
    EXPECT_TRUE(r.piece->DeletePleat(pleat));
    EXPECT_HOLDS(*r.piece);
    EXPECT_EQ(r.piece->GetEntityCount(CDrawPiece::PART_FEATURES), 0);
    EXPECT_EQ(OutlineRun(*r.piece), "0.00,0.00 50.00,0.00 100.00,0.00 100.00,80.00 50.00,80.00 0.00,80.00");
    int plain = 0, marks = 0, composites = 0;
    for (const CDrawObj* m : r.piece->m_pInner->m_children) {
        if (m->m_nRole == PER_PLEAT_MARK)
            ++marks;
        if (m->m_dwType & DOT_COMPOSITE && !(m->m_dwType & DOT_POLY))
            ++composites;
        if ((m->m_dwType & DOT_LINE) && Dist(First(m), {50, 80}) < 0.01f && Dist(Last(m), {50, 0}) < 0.01f)
            plain += !r.piece->IsPleatLine(m);
    }
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(marks, 0);
    EXPECT_EQ(composites, 0);
    for (int i = 0; i < r.piece->GetEntityCount(CDrawPiece::PART_RELATIONS); ++i) {
        int code = 0;
        r.piece->m_pRelations->GetAt(i, nullptr, nullptr, &code, nullptr);
        EXPECT_FALSE(code >= PRT_PLEAT_SIDE1 && code <= PRT_PLEAT_MARK);
    }
}

TEST(DrawPiecePleatsTest, RefusedPleatsLeaveThePieceAndTheLineAsTheyWere)
{
    struct Case {
        const char* name;
        float upper, lower;
        int flags;
        float x;             // of the pleat line
        const char* message; // shown, or empty
    };
    const Case cases[] = {
        {"both amounts below 1.0", 0.5f, 0.9f, 10, 50, ""},
        {"no kind", 20, 20, 8, 50, ""},
        {"no count", 20, 20, 2, 50, ""},
        {"count beyond any dialog", 20, 20, 2 + (1000 << 3), 50, ""},
        {"not a number", NAN, 20, 10, 50, ""},
        {"upper wider than the top edge", 120, 20, 10, 50, "上褶量超过边线长度"},
        {"lower wider than the bottom edge", 20, 120, 10, 50, "下褶量超过边线长度"},
        {"a line that touches the outline once", 20, 20, 10, 100, ""},
        {"a line outside the piece", 20, 20, 10, 150, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r = MakeRect(c.x);
        if (c.x == 100)
            r.pleatLine->SetLine(100, 90, 100, 40); // ends on the right edge
        const std::vector<uint8_t> before = Record(*r.piece);
        CMessageBoxCapture boxes;
        EXPECT_EQ(r.piece->MakePleats(r.pleatLine, c.upper, c.lower, c.flags, nullptr, false), nullptr);
        EXPECT_EQ(Record(*r.piece), before);
        EXPECT_TRUE(r.piece->IsInnerEntity(r.pleatLine));
        if (*c.message) {
            ASSERT_EQ(boxes.m_requests.size(), 1u);
            EXPECT_EQ(boxes.m_requests[0].text, c.message);
        } else {
            EXPECT_TRUE(boxes.m_requests.empty());
        }
    }
}

TEST(DrawPiecePleatsTest, AClosedPleatThatCannotBeMadeAgainStaysClosed)
{
    Rect r = MakeRect();
    CDrawPleat* pleat = r.piece->MakePleats(r.pleatLine, 20.0f, 20.0f, 10, nullptr, false);
    ASSERT_NE(pleat, nullptr);
    ASSERT_TRUE(r.piece->ClosePleat(pleat));
    pleat->m_fUpperAmount = 150.0f; // wider than the top edge
    const std::vector<uint8_t> before = Record(*r.piece);
    CMessageBoxCapture boxes;
    EXPECT_EQ(r.piece->OpenPleat(pleat), nullptr);
    EXPECT_EQ(Record(*r.piece), before);
    EXPECT_HOLDS(*r.piece);
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(r.piece->OpenPleat(nullptr), nullptr);
    EXPECT_EQ(Record(*r.piece), before);
}

TEST(DrawPiecePleatsTest, PleatsOnLinesAreMadeFromTheLastLine)
{
    Rect r = MakeRect(20);
    auto* second = new CDrawLine(50, 90, 50, -10);
    auto* third = new CDrawLine(80, 90, 80, -10);
    r.piece->AddInnerEntity(second, PER_INNER);
    r.piece->AddInnerEntity(third, PER_INNER);
    r.piece->MarkMembers();
    third->m_nTag = 1; // amounts exchanged
    CDrawComposite lines;
    lines.SetOwnsChildren(false);
    lines.AddChild(r.pleatLine);
    lines.AddChild(second);
    lines.AddChild(third);
    EXPECT_TRUE(r.piece->MakePleatsOnLines(&lines, 6.0f, 10.0f, 10, nullptr));
    EXPECT_HOLDS(*r.piece);
    ASSERT_EQ(r.piece->GetEntityCount(CDrawPiece::PART_FEATURES), 3);
    auto* firstMade = dynamic_cast<CDrawPleat*>(r.piece->GetFeatureRecord(0));
    EXPECT_FLOAT_EQ(firstMade->m_fUpperAmount, 10.0f);
    EXPECT_FLOAT_EQ(firstMade->m_fLowerAmount, 6.0f);
    for (const CDrawObj* child : lines.GetChildren())
        EXPECT_EQ(child, nullptr); // every line was consumed
    // The pleat made first is closed first, through the chains the later ones rebuilt.
    EXPECT_TRUE(r.piece->ClosePleat(nullptr));
    EXPECT_HOLDS(*r.piece);
    EXPECT_EQ(OutlineRun(*r.piece), "0.00,0.00 20.00,0.00 50.00,0.00 80.00,0.00 100.00,0.00 100.00,80.00 80.00,80.00 "
                                    "50.00,80.00 20.00,80.00 0.00,80.00");
    EXPECT_NE(r.piece->OpenPleat(nullptr), nullptr);
    EXPECT_HOLDS(*r.piece);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dynamic_cast<CDrawPleat*>(r.piece->GetFeatureRecord(i))->m_bClosed, 0);
    // Closed the other way round, the pleat lines on the moved side fold back with it.
    for (int i = 2; i >= 0; --i) {
        EXPECT_TRUE(r.piece->ClosePleat(dynamic_cast<CDrawPleat*>(r.piece->GetFeatureRecord(i))));
        EXPECT_HOLDS(*r.piece);
    }
    EXPECT_EQ(OutlineRun(*r.piece), "0.00,0.00 20.00,0.00 50.00,0.00 80.00,0.00 100.00,0.00 100.00,80.00 80.00,80.00 "
                                    "50.00,80.00 20.00,80.00 0.00,80.00");
    std::vector<float> folds;
    for (int i = 0; i < 3; ++i) {
        const CDrawObj* fold = r.piece->GetPleatPartner9(r.piece->GetFeatureRecord(i));
        ASSERT_NE(fold, nullptr);
        EXPECT_NEAR(First(fold).x, Last(fold).x, 0.01f);
        folds.push_back(std::round(First(fold).x * 100.0f) / 100.0f);
    }
    std::sort(folds.begin(), folds.end());
    EXPECT_EQ(folds, (std::vector<float>{20.0f, 50.0f, 80.0f}));
}

TEST(DrawPiecePleatsTest, BothEndsOnOneElementGiveOneChain)
{
    // The bottom, right and top edges are one chain: the pleat line crosses it twice.
    Rect r = MakeRect();
    CDrawFill* outline = r.piece->m_pOutline;
    auto* chain = new CDrawPoly;
    for (int i = 0; i < 3; ++i)
        chain->CDrawComposite::AddChild(outline->GetChild(i));
    outline->SetOwnsChildren(false);
    outline->RemovePoints(0, 3);
    outline->SetOwnsChildren(true);
    outline->InsertChild(0, chain);
    r.piece->MarkMembers();
    ASSERT_EQ(CheckPieceInvariants(*r.piece), "");

    CDrawPleat* pleat = r.piece->MakePleats(r.pleatLine, 20.0f, 20.0f, 10, nullptr, false);
    ASSERT_NE(pleat, nullptr);
    EXPECT_HOLDS(*r.piece);
    EXPECT_EQ(OutlineRun(*r.piece), "0.00,0.00 50.00,0.00 60.00,0.00 70.00,0.00 120.00,0.00 120.00,80.00 70.00,80.00 "
                                    "60.00,80.00 50.00,80.00 0.00,80.00");
    EXPECT_EQ(r.piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 2);
    EXPECT_EQ(r.piece->GetPleatPartner8(pleat), r.piece->GetOutlineElement(0));
    EXPECT_EQ(r.piece->GetPleatPartner6(pleat), nullptr);
    EXPECT_EQ(r.piece->GetPleatPartner7(pleat), nullptr);
    const std::string open = OutlineRun(*r.piece);

    EXPECT_TRUE(r.piece->ClosePleat(pleat));
    EXPECT_HOLDS(*r.piece);
    EXPECT_EQ(OutlineRun(*r.piece), "0.00,0.00 50.00,0.00 100.00,0.00 100.00,80.00 50.00,80.00 0.00,80.00");
    ASSERT_NE(r.piece->OpenPleat(pleat), nullptr);
    EXPECT_HOLDS(*r.piece);
    EXPECT_EQ(OutlineRun(*r.piece), open);
}

TEST(DrawPiecePleatsTest, ALineFromACornerTakesTheElementItMeetsAtTheSmallerAngle)
{
    struct Case {
        const char* name;
        FloatPoint end; // the line runs from beyond the corner (100, 80) to beyond this end
        int side1;      // outline position of the chain holding the top segment
    };
    const Case cases[] = {
        {"steep: the top edge", {40, 0}, 2},
        {"flat: the right edge", {0, 40}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r = MakeRect();
        const float dx = c.end.x - 100.0f, dy = c.end.y - 80.0f, len = std::hypot(dx, dy);
        r.pleatLine->SetLine(100.0f - 10.0f * dx / len, 80.0f - 10.0f * dy / len, c.end.x + 10.0f * dx / len,
                             c.end.y + 10.0f * dy / len);
        CDrawPleat* pleat = r.piece->MakePleats(r.pleatLine, 10.0f, 10.0f, 10, nullptr, false);
        ASSERT_NE(pleat, nullptr);
        EXPECT_HOLDS(*r.piece);
        CDrawObj* side1 = r.piece->GetPleatPartner6(pleat);
        ASSERT_NE(side1, nullptr);
        EXPECT_EQ(r.piece->m_pOutline->FindChild(side1), c.side1);
        EXPECT_GE(dynamic_cast<CDrawComposite*>(side1)->FindChild(r.piece->GetRelationPartner(pleat, PRT_PLEAT_SEGMENT1)),
                  0);
        EXPECT_TRUE(r.piece->ClosePleat(pleat));
        EXPECT_HOLDS(*r.piece);
        EXPECT_EQ(OutlineRun(*r.piece).substr(0, 9), "0.00,0.00");
    }
}

TEST(DrawPiecePleatsTest, SidePointMarkLineMirrorBitAndTwin)
{
    // The fold side comes from the side point when asked to test it.
    for (const auto& [x, flags] : {std::pair<float, int>{80.0f, 11}, {20.0f, 10}}) {
        Rect r = MakeRect();
        CDrawPoint side(x, 40);
        CDrawPleat* pleat = r.piece->MakePleats(r.pleatLine, 20.0f, 20.0f, 10, &side, true);
        ASSERT_NE(pleat, nullptr);
        EXPECT_EQ(pleat->m_nKind, flags);
    }

    // A box pleat's mark crosses the strip diagonally through the middle fold line's midpoint;
    // the mirror bit of the line goes to the record, the lines and the mark.
    Rect r = MakeRect();
    r.pleatLine->m_dwType |= DOT_MIRRORED;
    CDrawPleat* pleat = r.piece->MakePleats(r.pleatLine, 20.0f, 20.0f, 12, nullptr, false);
    ASSERT_NE(pleat, nullptr);
    const CDrawObj* mark = r.piece->GetPleatPartner13(pleat);
    ASSERT_NE(mark, nullptr);
    const FloatPoint a = First(mark), b = Last(mark);
    EXPECT_NEAR((a.x + b.x) / 2, 60.0f, 0.01f);
    EXPECT_NEAR((a.y + b.y) / 2, 40.0f, 0.01f);
    EXPECT_NEAR(std::fabs(b.x - a.x), 20.0f, 0.01f); // from L0 to L1
    EXPECT_NEAR(std::fabs(b.y - a.y), 20.0f, 0.01f);
    EXPECT_TRUE(pleat->m_dwType & DOT_MIRRORED);
    EXPECT_TRUE(mark->m_dwType & DOT_MIRRORED);
    EXPECT_TRUE(LinesOf(*r.piece, pleat)->m_dwType & DOT_MIRRORED);

    // Opening gives the twin relation to the new record, which takes the mirror bit the twin
    // lacks.
    ASSERT_TRUE(r.piece->ClosePleat(pleat));
    pleat->m_dwType &= ~static_cast<uint32_t>(DOT_MIRRORED);
    auto* twin = new CDrawPleat;
    r.piece->AddFeatureRecord(twin, 0);
    r.piece->AddEntityRelation(pleat, twin, PRT_MIRROR_TWIN);
    twin->m_bClosed = 0; // not opened itself
    CDrawPleat* made = r.piece->OpenPleat(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_HOLDS(*r.piece);
    CDrawObj* newTwin = r.piece->GetMirrorTwin(made);
    ASSERT_NE(newTwin, nullptr);
    EXPECT_TRUE(newTwin->m_dwType & DOT_PLEAT);
    EXPECT_TRUE(made->m_dwType & DOT_MIRRORED);
}

TEST(DrawPiecePleatsTest, APleatBesideADartKeepsTheDartSeamAndMarks)
{
    // The pleat line crosses the darted bottom chain right of the dart and the top edge, which
    // carries a width dimension; every edge has a seam line.
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece());
    auto* line = new CDrawLine(80, 90, 80, -10);
    piece->AddInnerEntity(line, PER_INNER);
    piece->MarkMembers();
    CDrawPleat* pleat = piece->MakePleats(line, 10.0f, 10.0f, 10, nullptr, false);
    ASSERT_NE(pleat, nullptr);
    EXPECT_HOLDS(*piece);
    auto dartIntact = [&] {
        auto* dart = dynamic_cast<CDrawDart*>(piece->GetFeatureRecord(0));
        ASSERT_NE(dart, nullptr);
        CDrawObj* edge = piece->GetDartEdgePartner(dart);
        CDrawObj* legs = piece->GetDartSidePartner(dart);
        ASSERT_NE(edge, nullptr);
        ASSERT_NE(legs, nullptr);
        EXPECT_GE(dynamic_cast<CDrawComposite*>(edge)->FindChild(legs), 0);
        EXPECT_LT(Dist(First(legs), {40, 0}), 0.01f);
        EXPECT_LT(Dist(Last(legs), {60, 0}), 0.01f);
    };
    dartIntact();
    // The bottom chain, with the dart, is the side-2 chain; the top edge's dimension follows it.
    EXPECT_EQ(piece->GetPleatPartner7(pleat), piece->GetDartEdgePartner(piece->GetFeatureRecord(0)));
    EXPECT_NE(piece->GetSeamLine(piece->GetPleatPartner6(pleat)), nullptr);
    EXPECT_NE(piece->GetRelationPartner(piece->GetPleatPartner6(pleat), PRT_DIMENSION + int{DIM_WIDTH}), nullptr);

    ASSERT_TRUE(piece->ClosePleat(pleat));
    EXPECT_HOLDS(*piece);
    dartIntact();
    EXPECT_EQ(OutlineRun(*piece), "0.00,0.00 40.00,0.00 50.00,30.00 60.00,0.00 80.00,0.00 100.00,0.00 100.00,80.00 "
                                  "80.00,80.00 0.00,80.00");
    ASSERT_NE(piece->OpenPleat(nullptr), nullptr);
    EXPECT_HOLDS(*piece);
    dartIntact();
    EXPECT_EQ(OutlineRun(*piece), "0.00,0.00 40.00,0.00 50.00,30.00 60.00,0.00 80.00,0.00 85.00,0.00 90.00,0.00 "
                                  "110.00,0.00 110.00,80.00 90.00,80.00 85.00,80.00 80.00,80.00 0.00,80.00");
    EXPECT_TRUE(piece->DeletePleat(dynamic_cast<CDrawPleat*>(piece->GetFeatureRecord(1))));
    EXPECT_HOLDS(*piece);
    dartIntact();
}

TEST(DrawPiecePleatsTest, APleatAcrossACurvedEdgeFoldsBackToTheCurve)
{
    // The top edge bulges up to (50, 100); the pleat line crosses it at its highest point.
    for (int flags : {10, 12}) {
        SCOPED_TRACE(flags);
        Rect r = MakeRect();
        CDrawFill* outline = r.piece->m_pOutline;
        auto* arc = new CDrawArc;
        ASSERT_TRUE(arc->SetArcThroughPoints(100, 80, 50, 100, 0, 80));
        outline->ReplaceChild(2, arc, false);
        r.pleatLine->SetLine(50, 110, 50, -10);
        r.piece->MarkMembers();
        ASSERT_EQ(CheckPieceInvariants(*r.piece), "");
        CDrawPleat* pleat = r.piece->MakePleats(r.pleatLine, 16.0f, 16.0f, flags, nullptr, false);
        ASSERT_NE(pleat, nullptr);
        EXPECT_HOLDS(*r.piece);
        const std::string open = OutlineRun(*r.piece);
        // The top segment follows the curve as it lies folded: it rises to the pleat line, which
        // meets the curve at its top (50,100), where the curve runs level, and reaches the pleat's
        // 16 beyond it.
        const CDrawObj* s1 = r.piece->GetRelationPartner(pleat, PRT_PLEAT_SEGMENT1);
        ASSERT_NE(s1, nullptr);
        EXPECT_NEAR(First(s1).x, 66.0f, 1e-3);
        EXPECT_NEAR(First(s1).y, 100.0f, 1e-3);
        EXPECT_NEAR(Last(s1).x, 50.0f, 1e-3);
        EXPECT_NEAR(Last(s1).y, 100.0f, 1e-3);
        ASSERT_TRUE(r.piece->ClosePleat(pleat));
        EXPECT_HOLDS(*r.piece);
        EXPECT_EQ(OutlineRun(*r.piece), "0.00,0.00 50.00,0.00 100.00,0.00 100.00,80.00 50.00,100.00 0.00,80.00");
        ASSERT_NE(r.piece->OpenPleat(nullptr), nullptr);
        EXPECT_HOLDS(*r.piece);
        EXPECT_EQ(OutlineRun(*r.piece), open);
    }
}

namespace {

// A piece 100 wide from (0, 0): the bottom edge one line, the right side in `sideParts` equal
// lines of `step`, the top edge one line and the left side in `sideParts` lines again.
std::unique_ptr<CDrawPiece> ManySidedPiece(float step, int sideParts)
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    const float height = step * static_cast<float>(sideParts);
    auto add = [&](float x0, float y0, float x1, float y1) {
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(x0, y0, x1, y1));
    };
    add(0, 0, 100, 0);
    for (int i = 0; i < sideParts; ++i)
        add(100, step * static_cast<float>(i), 100, step * static_cast<float>(i + 1));
    add(100, height, 0, height);
    for (int i = sideParts; i > 0; --i)
        add(0, step * static_cast<float>(i), 0, step * static_cast<float>(i - 1));
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    piece->MarkMembers();
    return piece;
}

struct OutlineSize {
    size_t leaves = 0;
    int gaps = 0; // leaves that do not start where the one before ends (within 0.01)
    float length = 0.0f;
    float minX = 0.0f, maxX = 0.0f;
};

OutlineSize SizeOf(const CDrawPiece& piece)
{
    std::vector<const CDrawObj*> leaves;
    Leaves(piece.m_pOutline, leaves);
    OutlineSize s;
    s.leaves = leaves.size();
    s.minX = s.maxX = First(leaves.front()).x;
    for (size_t i = 0; i < leaves.size(); ++i) {
        const CDrawObj* e = leaves[i];
        s.gaps += Dist(Last(leaves[(i + leaves.size() - 1) % leaves.size()]), First(e)) > 0.01f;
        s.length += Len(e);
        for (const FloatPoint p : {First(e), Last(e)}) {
            s.minX = std::min(s.minX, p.x);
            s.maxX = std::max(s.maxX, p.x);
        }
    }
    return s;
}

} // namespace

TEST(DrawPiecePleatsTest, PleatsAcrossLongEdgesAreMadeWhateverTheLengthOfTheSideElements)
{
    // Three pleat lines cross the long bottom and top edges; the sides, which no pleat line
    // touches, are made of many short lines. Every pleat is made, the strips open the piece by
    // their amounts and add nothing else to the outline, and closing gives the outline back.
    struct Case {
        const char* name;
        float step; // length of the side elements
        int sideParts;
        float amount;
        int flags;
    };
    const Case cases[] = {
        {"box pleats, side elements of 8", 8.0f, 5, 6.0f, 12},
        {"box pleats, side elements of 0.8", 0.8f, 50, 6.0f, 12},
        {"knife pleats, side elements of 0.8", 0.8f, 50, 6.0f, 10},
        {"double knife pleats, side elements of 0.5", 0.5f, 80, 6.0f, 18},
        {"box pleats of 2, side elements of 8", 8.0f, 5, 2.0f, 12},
        {"box pleats of 2, side elements of 0.8", 0.8f, 50, 2.0f, 12},
        {"triple knife pleats of 2, side elements of 0.8", 0.8f, 50, 2.0f, 26},
        {"knife pleats of 1.5, side elements of 8", 8.0f, 5, 1.5f, 10},
        {"box pleats of 1.5, side elements of 0.8", 0.8f, 50, 1.5f, 12},
        {"knife pleats of 1, side elements of 0.8", 0.8f, 50, 1.0f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDrawPiece> piece = ManySidedPiece(c.step, c.sideParts);
        const float height = c.step * static_cast<float>(c.sideParts);
        CDrawComposite lines;
        lines.SetOwnsChildren(false);
        for (float x : {20.5f, 50.5f, 80.5f}) {
            auto* line = new CDrawLine(x, height + 10.0f, x, -10.0f);
            piece->AddInnerEntity(line, PER_INNER);
            lines.AddChild(line);
        }
        piece->MarkMembers();
        const OutlineSize before = SizeOf(*piece);
        CMessageBoxCapture boxes;
        CDrawPoint side(10, height / 2);
        EXPECT_TRUE(piece->MakePleatsOnLines(&lines, c.amount, c.amount, c.flags, &side));
        EXPECT_TRUE(boxes.m_requests.empty());
        EXPECT_HOLDS(*piece);
        ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_FEATURES), 3);
        for (const CDrawObj* child : lines.GetChildren())
            EXPECT_EQ(child, nullptr);
        const OutlineSize open = SizeOf(*piece);
        EXPECT_EQ(open.gaps, 0);
        EXPECT_NEAR(open.length, before.length + 6.0f * c.amount, 0.01f);
        EXPECT_NEAR(open.minX, 0.0f, 0.01f);
        EXPECT_NEAR(open.maxX, 100.0f + 3.0f * c.amount, 0.01f);
        for (int i = 0; i < 3; ++i) {
            const auto* pleat = dynamic_cast<const CDrawPleat*>(piece->GetFeatureRecord(i));
            ASSERT_NE(pleat, nullptr);
            const CDrawComposite* foldLines = LinesOf(*piece, const_cast<CDrawPleat*>(pleat));
            ASSERT_NE(foldLines, nullptr);
            EXPECT_EQ(foldLines->GetChildCount(), (c.flags & 6) * (c.flags >> PLEAT_COUNT_SHIFT) + 1);
        }

        EXPECT_TRUE(piece->ClosePleat(nullptr));
        EXPECT_HOLDS(*piece);
        const OutlineSize closed = SizeOf(*piece);
        EXPECT_EQ(closed.gaps, 0);
        EXPECT_NEAR(closed.length, before.length, 0.01f);
        EXPECT_NEAR(closed.maxX, 100.0f, 0.01f);
        EXPECT_EQ(closed.leaves, before.leaves + 6); // the top and bottom edges cut at each fold line
    }
}
