// Splitting a pattern piece along a cutting line: names and grain lines of the new pieces, seam
// widths carried edge by edge (new cut edges 10), inner members, darts and marks shared out, and
// a cutter that divides nothing.
#include "PieceTestSupport.h"
#include "MessageBox.h"
#include "RecordTestSupport.h"
#include "SeamTestSupport.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace piece_test;
using namespace seam_test;

namespace {

// A 200 x 100 rectangle with seam 8, named, with a grain line.
std::unique_ptr<CDrawPiece> NamedRectangle(bool grain = true)
{
    auto piece = MakePolygonPiece({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 8.0f);
    piece->m_strName = "A";
    piece->m_strSize = "M";
    if (grain)
        piece->SetGrainLine(new CDrawGrainLine(100, 20, 100, 80));
    return piece;
}

// A chain cutter through the points.
std::unique_ptr<CDrawPoly> Cutter(const std::vector<FloatPoint>& points)
{
    auto chain = std::make_unique<CDrawPoly>();
    for (size_t i = 1; i < points.size(); ++i)
        chain->CDrawComposite::AddChild(new CDrawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y));
    return chain;
}

CDrawPiece* PieceAt(const CDrawBlock& out, int i)
{
    return dynamic_cast<CDrawPiece*>(out.m_children[static_cast<size_t>(i)]);
}

// The seam width of the outline element lying on x (vertical) or y (horizontal).
float WidthOfEdge(CDrawPiece& piece, bool vertical, float at)
{
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
        const CDrawObj* e = piece.GetOutlineElement(i);
        const FloatPoint a = FirstPointOf(e), b = LastPointOf(e);
        if (vertical ? (std::fabs(a.x - at) < 0.01f && std::fabs(b.x - at) < 0.01f)
                     : (std::fabs(a.y - at) < 0.01f && std::fabs(b.y - at) < 0.01f))
            return SeamRecord(piece, i) ? SeamRecord(piece, i)->GetFloat(1) : -1.0f;
    }
    return -1.0f;
}

// A 200 x 100 piece with darts on its top edge, which runs from right to left: each dart is an
// outline chain of a 1 mm line, the legs (6 wide, 20 deep, about the centre) and another 1 mm line,
// with its dart record; seam allowance 10 on every element. The centres from right to left.
std::unique_ptr<CDrawPiece> TopDartsPiece(const std::vector<float>& centres)
{
    constexpr float kW = 200.0f, kH = 100.0f;
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_strName = "B";
    piece->m_pOutline = new CDrawFill;
    auto add = [&](CDrawObj* e) { piece->m_pOutline->CDrawComposite::AddChild(e); };
    add(new CDrawLine(0, 0, kW, 0));
    add(new CDrawLine(kW, 0, kW, kH));
    std::vector<std::pair<CDrawPoly*, CDrawPoly*>> darts; // edge chain, legs
    float at = kW;
    for (float c : centres) {
        add(new CDrawLine(at, kH, c + 4, kH));
        auto* edge = new CDrawPoly;
        edge->CDrawComposite::AddChild(new CDrawLine(c + 4, kH, c + 3, kH));
        auto* legs = new CDrawPoly;
        legs->CDrawComposite::AddChild(new CDrawLine(c + 3, kH, c, kH - 20));
        legs->CDrawComposite::AddChild(new CDrawLine(c, kH - 20, c - 3, kH));
        legs->m_dwType |= DOT_CHAINMEMBER;
        edge->CDrawComposite::AddChild(legs);
        edge->CDrawComposite::AddChild(new CDrawLine(c - 3, kH, c - 4, kH));
        add(edge);
        darts.emplace_back(edge, legs);
        at = c - 4;
    }
    add(new CDrawLine(at, kH, 0, kH));
    add(new CDrawLine(0, kH, 0, 0));
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    for (auto& [edge, legs] : darts) {
        auto* dart = new CDrawDart;
        piece->AddFeatureRecord(dart, 0);
        piece->AddEntityRelation(edge, dart, PRT_DART_EDGE);
        piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
    }
    piece->MarkMembers();
    piece->NumberParts();
    std::vector<CDrawObj*> elements;
    for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        elements.push_back(piece->GetOutlineElement(i));
    const std::vector<int> ends(elements.size(), 0);
    const std::vector<float> widths(elements.size(), 10.0f);
    piece->SetSeamAllowance(elements.data(), ends.data(), widths.data(), static_cast<int>(elements.size()));
    piece->NumberParts();
    return piece;
}

// The dart records of a piece.
std::vector<CDrawDart*> SplitPieceDarts(const CDrawPiece& piece)
{
    std::vector<CDrawDart*> out;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_FEATURES); ++i)
        if (auto* dart = dynamic_cast<CDrawDart*>(piece.GetFeatureRecord(i)))
            out.push_back(dart);
    return out;
}

// The split as the piece split tool makes it: the darts whose legs a cutting line crosses are
// dissolved first (the question answered OK), then the piece is split along all the lines.
bool SplitAsTheToolDoes(CDrawPiece& piece, const CDrawPoly& cutter, CDrawBlock* out)
{
    CMessageBoxCapture ok(IDOK);
    for (const CDrawObj* line : cutter.GetChildren()) {
        std::vector<CDrawDart*> crossed;
        for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_FEATURES); ++i) {
            auto* dart = dynamic_cast<CDrawDart*>(piece.GetFeatureRecord(i));
            const auto* legs = dart ? dynamic_cast<const CDrawLineBase*>(piece.GetDartSidePartner(dart)) : nullptr;
            CPointList at;
            if (legs && legs->GetIntersections(line, &at, 0) && at.GetSize() > 0)
                crossed.push_back(dart);
        }
        for (CDrawDart* dart : crossed)
            if (!piece.DissolveDart(dart))
                return false;
    }
    return piece.SplitPiece(&cutter, out);
}

} // namespace

// A straight cut across the rectangle: "A-1" and "A-2", each 100 x 100 with a vertical grain line
// of half length (50 + 50) / 6 through its centre, the old edges' seam 8 and the cut edge's 10.
TEST(PieceSplitTest, StraightCutGivesNamedPiecesWithSeams)
{
    auto piece = NamedRectangle();
    auto cutter = Cutter({{100, -20}, {100, 120}});
    CDrawBlock out;
    ASSERT_TRUE(piece->SplitPiece(cutter.get(), &out));
    ASSERT_EQ(out.m_children.size(), 2u);
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CDrawPiece* p = PieceAt(out, i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(CheckPieceInvariants(*p), "");
        names.push_back(p->m_strName);
        EXPECT_EQ(p->m_strSize, "M");
        const float x0 = std::fabs(p->GetReferencePoint().GetPointX(0) - 50.0f) < 1.0f ? 0.0f : 100.0f;
        ExpectPath(ClosedOutline(LeafPath(p->m_pOutline)), {{x0, 0}, {x0 + 100, 0}, {x0 + 100, 100}, {x0, 100}});
        ASSERT_NE(p->m_pGrainLine, nullptr);
        ExpectNear(FirstPointOf(p->m_pGrainLine), {x0 + 50, 50 - 100.0f / 6}, 0.01f);
        ExpectNear(LastPointOf(p->m_pGrainLine), {x0 + 50, 50 + 100.0f / 6}, 0.01f);
        EXPECT_FLOAT_EQ(WidthOfEdge(*p, true, 100), 10.0f);
        EXPECT_FLOAT_EQ(WidthOfEdge(*p, true, x0 == 0 ? 0.0f : 200.0f), 8.0f);
        EXPECT_FLOAT_EQ(WidthOfEdge(*p, false, 0), 8.0f);
        EXPECT_FLOAT_EQ(WidthOfEdge(*p, false, 100), 8.0f);
        EXPECT_EQ(p->GetEntityCount(CDrawPiece::PART_SEAM), 4);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A-1", "A-2"}));
}

// Every piece is named with a decimal suffix, with or without a grain line; ten pieces give "-10".
TEST(PieceSplitTest, NamesCountInDecimals)
{
    for (bool grain : {true, false}) {
        SCOPED_TRACE(grain);
        auto piece = NamedRectangle(grain);
        std::vector<FloatPoint> zigzag;
        for (int i = 0; i < 10; ++i)
            zigzag.push_back({10.0f + 20.0f * static_cast<float>(i), i % 2 == 0 ? -10.0f : 110.0f});
        auto cutter = Cutter(zigzag);
        CDrawBlock out;
        ASSERT_TRUE(piece->SplitPiece(cutter.get(), &out));
        ASSERT_EQ(out.m_children.size(), 10u);
        std::vector<std::string> names;
        for (int i = 0; i < 10; ++i) {
            names.push_back(PieceAt(out, i)->m_strName);
            EXPECT_EQ(PieceAt(out, i)->m_pGrainLine != nullptr, grain);
            EXPECT_EQ(CheckPieceInvariants(*PieceAt(out, i)), "");
        }
        EXPECT_EQ(names[0], "A-1");
        EXPECT_EQ(names[9], "A-10");
    }
}

// A cutter that does not divide the piece makes nothing and answers false; the piece is as it was.
TEST(PieceSplitTest, ACutterThatDividesNothingFails)
{
    auto piece = NamedRectangle();
    const std::vector<uint8_t> before = Record(*piece);
    for (auto points :
         {std::vector<FloatPoint>{{100, -20}, {100, 50}}, std::vector<FloatPoint>{{300, 0}, {300, 100}}}) {
        auto cutter = Cutter(points);
        CDrawBlock out;
        EXPECT_FALSE(piece->SplitPiece(cutter.get(), &out));
        EXPECT_TRUE(out.m_children.empty());
        EXPECT_EQ(Record(*piece), before);
    }
}

// Inner members, darts and marks: a line across the cut is shared by its pieces, a cutting line
// that is an inner member goes to no piece, the dart goes with its side related to the new edge
// chain, and a dimension of an edge kept whole goes with that edge.
TEST(PieceSplitTest, MembersFollowTheirSide)
{
    PieceParts parts;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&parts)); // 100 x 80, dart 40..60 on the bottom
    auto* cutLine = new CDrawLine(80, -10, 80, 90);
    piece->AddInnerEntity(cutLine, PER_PLAIN);
    auto cutter = std::make_unique<CDrawPoly>();
    cutter->CDrawComposite::AddChild(cutLine);
    cutter->SetOwnsChildren(false);
    CDrawBlock out;
    ASSERT_TRUE(piece->SplitPiece(cutter.get(), &out));
    ASSERT_EQ(out.m_children.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        CDrawPiece* p = PieceAt(out, i);
        SCOPED_TRACE(p->m_strName);
        EXPECT_EQ(CheckPieceInvariants(*p), "");
        const bool left = p->GetReferencePoint().GetPointX(0) < 80.0f;
        // The inner line (20,40)-(80,40) lies wholly left of the cut; the cutting line goes nowhere.
        int lines = 0;
        for (int k = 0; k < p->GetEntityCount(CDrawPiece::PART_INNER); ++k)
            lines += (p->GetInnerEntity(k)->m_dwType & DOT_LINE) ? 1 : 0;
        EXPECT_EQ(lines, left ? 1 : 0);
        EXPECT_EQ(p->GetEntityCount(CDrawPiece::PART_FEATURES), left ? 1 : 0);
        if (left) {
            CDrawObj* dart = p->GetFeatureRecord(0);
            const CDrawObj* legs = p->GetDartSidePartner(dart);
            ASSERT_NE(legs, nullptr);
            ExpectNear(FirstPointOf(legs), {40, 0});
            ExpectNear(LastPointOf(legs), {60, 0});
            EXPECT_TRUE(p->IsOutlineElement(p->GetDartEdgePartner(dart)));
        }
        std::unique_ptr<CDrawObj> read = Read(Record(*p));
        EXPECT_EQ(dynamic_cast<CDrawPiece*>(read.get())->m_nDroppedOnLoad, 0);
    }
}

// Marks of a cut edge: a dimension whose stretch lies on one piece of the edge is laid again on
// it; one across the cut reaches neither piece. An angle dimension goes with its two lines when
// both arrive whole.
TEST(PieceSplitTest, MarksOfACutEdgeGoWhereTheyFit)
{
    auto piece = NamedRectangle(false);
    CDrawObj* top = piece->GetOutlineElement(2);    // (200,100)-(0,100)
    CDrawObj* left = piece->GetOutlineElement(3);   // (0,100)-(0,0)
    CDrawObj* bottom = piece->GetOutlineElement(0); // (0,0)-(200,0)
    piece->m_pMarks = new CDrawBlock;
    auto* onHalf = new CDrawDimension(nullptr, 0.0f, 100.0f, 5.0f);
    onHalf->m_nKind = DIM_CURVELENGTH;
    onHalf->Update(top, 120.0f, 180.0f, 5.0f); // 120..180 from (200,100): on the left piece
    ASSERT_TRUE(piece->AddMark(onHalf));
    auto* across = new CDrawDimension(nullptr, 0.0f, 100.0f, 5.0f);
    across->m_nKind = DIM_WIDTH;
    across->Update(bottom, 50.0f, 150.0f, 5.0f);
    ASSERT_TRUE(piece->AddMark(across));
    CDrawPoint corner(0, 0);
    ASSERT_TRUE(piece->AddMark(new CDrawAngleDimension(left, bottom, &corner, 0, 0)));
    auto* inner = new CDrawLine(0, 50, 50, 50);
    piece->AddInnerEntity(inner, PER_PLAIN);
    CDrawPoint meet(0, 50);
    ASSERT_TRUE(piece->AddMark(new CDrawAngleDimension(left, inner, &meet, 0, 0)));

    auto cutter = Cutter({{100, -20}, {100, 120}});
    CDrawBlock out;
    ASSERT_TRUE(piece->SplitPiece(cutter.get(), &out));
    ASSERT_EQ(out.m_children.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        CDrawPiece* p = PieceAt(out, i);
        SCOPED_TRACE(i);
        EXPECT_EQ(CheckPieceInvariants(*p), "");
        const bool isLeft = p->GetReferencePoint().GetPointX(0) < 100.0f;
        int dims = 0, angles = 0;
        for (const CDrawObj* m : p->m_pMarks ? p->m_pMarks->m_children : std::vector<CDrawObj*>{}) {
            if (const auto* d = dynamic_cast<const CDrawDimension*>(m)) {
                ++dims;
                EXPECT_EQ(d->m_nKind, DIM_CURVELENGTH);
                EXPECT_NEAR(d->m_fEndLength - d->m_fStartLength, 60.0f, 0.01f);
            }
            angles += dynamic_cast<const CDrawAngleDimension*>(m) ? 1 : 0;
        }
        EXPECT_EQ(dims, isLeft ? 1 : 0);
        // The angle at (0, 0) loses its cut bottom edge; the one at (0, 50) has both lines whole.
        EXPECT_EQ(angles, isLeft ? 1 : 0);
    }
}

// A seam step on a cut element goes to the piece of it holding the step point, measured again
// from that piece's start; the other piece takes the width on its side of the step. A tapered
// seam becomes uniform at its start width.
TEST(PieceSplitTest, SeamStepsGoToThePieceHoldingThem)
{
    auto piece = NamedRectangle(false);
    SetStep(*piece, 0, SLK_STEP | SLK_STEP_PERPENDICULAR, 8.0f, 12.0f, 150.0f, 0.0f, 0); // bottom, at x = 150
    SetWidths(*piece, 2, 6.0f, 9.0f);                                                    // top, tapered
    auto cutter = Cutter({{100, -20}, {100, 120}});
    CDrawBlock out;
    ASSERT_TRUE(piece->SplitPiece(cutter.get(), &out));
    ASSERT_EQ(out.m_children.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        CDrawPiece* p = PieceAt(out, i);
        SCOPED_TRACE(i);
        EXPECT_EQ(CheckPieceInvariants(*p), "");
        const bool isLeft = p->GetReferencePoint().GetPointX(0) < 100.0f;
        for (int k = 0; k < p->GetEntityCount(CDrawPiece::PART_OUTLINE); ++k) {
            const CDrawObj* e = p->GetOutlineElement(k);
            const CRelationInfo* seam = SeamRecord(*p, k);
            ASSERT_NE(seam, nullptr);
            if (std::fabs(FirstPointOf(e).y) < 0.01f && std::fabs(LastPointOf(e).y) < 0.01f) {
                EXPECT_EQ((seam->m_values[0] & SLK_STEP) != 0, !isLeft);
                EXPECT_FLOAT_EQ(seam->GetFloat(1), 8.0f);
                if (!isLeft) {
                    EXPECT_FLOAT_EQ(seam->GetFloat(2), 12.0f);
                    EXPECT_NEAR(seam->GetFloat(3), 50.0f, 0.01f);
                }
            } else if (std::fabs(FirstPointOf(e).y - 100) < 0.01f && std::fabs(LastPointOf(e).y - 100) < 0.01f) {
                EXPECT_FLOAT_EQ(seam->GetFloat(1), 6.0f);
                EXPECT_FLOAT_EQ(seam->GetFloat(2), 6.0f);
            }
        }
    }
}

// A capped dart goes with its cap in the outline and its legs among the inner members.
TEST(PieceSplitTest, ACappedDartGoesWithItsCapAndLegs)
{
    PieceParts parts;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&parts));
    CDrawObj* cap = nullptr;
    parts.dart->m_dwState |= DOS_VALID;
    ASSERT_TRUE(parts.dart->BuildCap(parts.edge, parts.legs, 0, &cap));
    parts.legs->m_dwType &= ~static_cast<uint32_t>(DOT_CHAINMEMBER);
    piece->AddInnerEntity(parts.legs, PER_DART_CAP);
    piece->AddEntityRelation(parts.dart, cap, PRT_DART_CAP);
    piece->MarkMembers();
    ASSERT_EQ(CheckPieceInvariants(*piece), "");

    auto cutter = Cutter({{80, -10}, {80, 90}});
    CDrawBlock out;
    ASSERT_TRUE(piece->SplitPiece(cutter.get(), &out));
    ASSERT_EQ(out.m_children.size(), 2u);
    int darts = 0;
    for (int i = 0; i < 2; ++i) {
        CDrawPiece* p = PieceAt(out, i);
        EXPECT_EQ(CheckPieceInvariants(*p), "");
        if (p->GetEntityCount(CDrawPiece::PART_FEATURES) == 0)
            continue;
        ++darts;
        CDrawObj* dart = p->GetFeatureRecord(0);
        const CDrawObj* newCap = p->GetDartCapPartner(dart);
        const CDrawObj* legs = p->GetDartSidePartner(dart);
        ASSERT_NE(newCap, nullptr);
        ASSERT_NE(legs, nullptr);
        EXPECT_TRUE(p->IsInnerEntity(legs));
        EXPECT_EQ(legs->m_nRole, PER_DART_CAP);
        ExpectNear(FirstPointOf(newCap), {40, 0});
        ExpectNear(LastPointOf(newCap), {60, 0});
    }
    EXPECT_EQ(darts, 1);
}

// Vertical lines crossing a piece with two darts (centres 140 and 60, each dart's chain 8 wide)
// close beside a dart: 1 mm outside the mouth's chain (also at both ends of the edge between two
// darts), on its 1 mm lines, on its ends, or through its legs (that dart dissolved first). Every
// line divides: n lines give n + 1 pieces side by side, each running from one line to the next,
// with the whole area between them, and every dart that no line crosses goes, with its record, to
// the piece holding it.
TEST(PieceSplitTest, LinesBesideADartMouthEachDivide)
{
    struct Case {
        const char* name;
        std::vector<float> xs; // ascending
        int darts;             // darts no line crosses
    };
    const Case cases[] = {
        {"1 mm left of the mouth", {55}, 2},
        {"1 mm right of the mouth", {65}, 2},
        {"1 mm beside both mouths", {55, 135}, 2},
        {"1 mm outside both ends of a mouth", {55, 65}, 2},
        {"1 mm beside the facing mouths of two darts", {65, 135}, 2},
        {"1 mm outside every mouth's ends", {55, 65, 135, 145}, 2},
        {"on a 1 mm line of the mouth", {56.5f}, 2},
        {"on the other 1 mm line", {143.5f}, 2},
        {"at the mouth's outer end", {56}, 2},
        {"through the legs", {59}, 1},
        {"through one leg near the point", {60.4f}, 1},
        {"through the later leg near the point", {59.6f}, 1},
        {"through the legs near the point, 1.01 mm apart", {59.495f, 60.505f}, 1},
        {"nine lines, two of them 1 mm beside a mouth",
         {10, 30, 55, 90, 100, 110, 135, 170, 190},
         2},
    };
    auto check = [](const Case& c) {
        auto piece = TopDartsPiece({140, 60});
        const float area = std::fabs(piece->m_pOutline->GetArea());
        CDrawPoly cutter;
        for (float x : c.xs)
            cutter.CDrawComposite::AddChild(new CDrawLine(x, -20, x, 120));
        CDrawBlock out;
        ASSERT_TRUE(SplitAsTheToolDoes(*piece, cutter, &out));
        ASSERT_EQ(out.m_children.size(), c.xs.size() + 1);

        struct Made {
            float left, right, area;
            int darts;
        };
        std::vector<Made> made;
        for (int i = 0; i < static_cast<int>(out.m_children.size()); ++i) {
            CDrawPiece* p = PieceAt(out, i);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(CheckPieceInvariants(*p), "") << i;
            const std::vector<FloatPoint> path = LeafPath(p->m_pOutline);
            ASSERT_FALSE(path.empty());
            const auto [lo, hi] = std::minmax_element(path.begin(), path.end(),
                                                      [](FloatPoint a, FloatPoint b) { return a.x < b.x; });
            made.push_back({lo->x, hi->x, std::fabs(p->m_pOutline->GetArea()),
                            static_cast<int>(SplitPieceDarts(*p).size())});
            for (CDrawObj* dart : SplitPieceDarts(*p))
                EXPECT_TRUE(p->IsOutlineElement(p->GetDartEdgePartner(dart))) << i;
        }
        std::sort(made.begin(), made.end(), [](const Made& a, const Made& b) { return a.left < b.left; });
        float total = 0.0f;
        int darts = 0;
        for (size_t i = 0; i < made.size(); ++i) {
            const float from = i == 0 ? 0.0f : c.xs[i - 1];
            const float to = i == c.xs.size() ? 200.0f : c.xs[i];
            EXPECT_NEAR(made[i].left, from, 1.0f) << i;
            EXPECT_NEAR(made[i].right, to, 1.0f) << i;
            total += made[i].area;
            darts += made[i].darts;
        }
        EXPECT_NEAR(total, area, 1.0f);
        EXPECT_EQ(darts, c.darts);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}
