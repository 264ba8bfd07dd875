// The dart construction tools played through the pattern view: 自动做边省 on free lines and in a
// piece (the construction table, refused widths, undo giving the records back byte for byte,
// extraction of a free-line dart), 省读入 (either pick order, a wrapping run, a two-element leg,
// refused picks, the right clicks), 省山 and 删除省山 (side by the nearer leg end, recapping,
// nothing recorded before the cap), 省解散 (capped darts and Cancel change nothing) and
// 曲线省转化为直线省; a read-in capped dart through a pattern file; the commands from the menu and
// the dart toolbar; a picture of a capped dart with seam allowance.
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "document/FrameworkResources.h"
#include "base/EntityRelationTable.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "pieces/PieceExtract.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace darttoolstest {

constexpr unsigned kEdgeDart = 32844;
constexpr unsigned kReadIn = 32849;
constexpr unsigned kCap = 32851;
constexpr unsigned kCapDelete = 32871;
constexpr unsigned kStraighten = 32873;
constexpr unsigned kDissolve = 32874;
constexpr unsigned kExtract = 32840;

using piece_test::Dist;
using piece_test::First;
using piece_test::Last;
using piece_test::Len;

class DartToolsTest : public CToolTest {
protected:
    int m_base = 0;
    void Mark() { m_base = UndoCount(); }
    int Recorded() { return UndoCount() - m_base; }

    // The records of the document's entities, slots set aside, in a fixed order.
    std::vector<std::vector<uint8_t>> Records()
    {
        std::vector<std::vector<uint8_t>> out;
        for (CDrawObj* e : Entities())
            out.push_back(RecordBesideSlot(e));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<CDrawPiece*> Pieces()
    {
        std::vector<CDrawPiece*> out;
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e); p && p->m_dwType == DOT_PIECE)
                out.push_back(p);
        return out;
    }
    CDrawPiece* ThePiece()
    {
        const auto pieces = Pieces();
        return pieces.size() == 1 ? pieces[0] : nullptr;
    }
    void ExpectEnded()
    {
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
    }
    // A free line or curve of the document with the given ends.
    CDrawObj* FreeLineFrom(FloatPoint a, FloatPoint b, float tol = 1e-3f)
    {
        for (CDrawObj* e : Entities())
            if ((e->m_dwType & DOT_LINEBASE) && !(e->m_dwType & DOT_PIECE) &&
                ((Dist(First(e), a) < tol && Dist(Last(e), b) < tol) ||
                 (Dist(First(e), b) < tol && Dist(Last(e), a) < tol)))
                return e;
        return nullptr;
    }
    std::vector<CDrawObj*> WithBits(uint32_t bits)
    {
        std::vector<CDrawObj*> out;
        for (CDrawObj* e : Entities())
            if ((e->m_dwType & bits) == bits)
                out.push_back(e);
        return out;
    }
    std::vector<CDrawPoint*> DartPoints()
    {
        std::vector<CDrawPoint*> out;
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPoint*>(e); p && p->m_nDotShape == kDartPointShape)
                out.push_back(p);
        return out;
    }
    // Plays the three inputs of the automatic edge dart.
    void EdgeDart(FloatPoint opening, FloatPoint centre, float width)
    {
        Start(kEdgeDart);
        Click(opening.x, opening.y);
        Click(centre.x, centre.y);
        TypeValue(width);
    }
};

// A rectangle piece (-100, 0)-(100, 100) whose bottom edge (element 0) runs from (-100, 0) to
// (100, 0); with seam allowance of 10 on every element.
CDrawPiece* MakeRectPiece(bool seam)
{
    CDrawPiece* piece = MakePiece(-100, 0, 200, 100);
    if (seam) {
        std::vector<CDrawObj*> elements;
        for (int i = 0; i < 4; ++i)
            elements.push_back(piece->GetOutlineElement(i));
        const int atEnd[4] = {0, 0, 0, 0};
        const float widths[4] = {10, 10, 10, 10};
        piece->SetSeamAllowance(elements.data(), atEnd, widths, 4);
    }
    piece->NumberParts();
    return piece;
}

// ---- 自动做边省 on free lines ----

TEST_F(DartToolsTest, FreeLineEdgeDartConstructionTable)
{
    struct Case {
        const char* name;
        std::vector<Segment> lines; // the opening line first, the centre line second
        FloatPoint centrePick;
        float width;
        FloatPoint tip;      // the dart point
        FloatPoint kept;     // the dart end that stays on the edge line
        int replaced;        // document lines taken out
        bool curved = false; // the centre line is a curve
    } cases[] = {
        {"square", {{-100, 0, 100, 0}, {0, 80, 0, 0}}, {0, 40}, 20, {0, 80}, {10, 0}, 2},
        {"slanted", {{-100, 0, 100, 0}, {-40, 80, 0, 0}}, {-20, 40}, 20, {-40, 80}, {10, 0}, 2},
        {"across, upper side picked", {{-100, 0, 100, 0}, {0, 80, 0, -60}}, {0, 40}, 20, {0, 80}, {10, 0}, 2},
        {"across, lower side picked", {{-100, 0, 100, 0}, {0, 80, 0, -60}}, {0, -30}, 20, {0, -60}, {-10, 0}, 2},
        {"over the end into the next line",
         {{-100, 0, 100, 0}, {95, 80, 95, 0}, {100, 0, 100, 120}},
         {95, 40},
         20,
         {95, 80},
         {85, 0},
         3},
        {"curved", {{-100, 0, 100, 0}}, {10, 40}, 20, {0, 80}, {10, 0}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const Segment& s : c.lines)
            AddLine(s.x0, s.y0, s.x1, s.y1);
        if (c.curved) {
            auto* curve = new CDrawCurve;
            curve->AppendNode(0, 80, 1.0f, true);
            curve->AppendNode(12, 40, 1.0f, true);
            curve->AppendNode(0, 0, 1.0f, true);
            ASSERT_TRUE(Doc().AddObject(curve));
        }
        Mark();
        const auto before = Records();
        const int count = static_cast<int>(Entities().size());
        CMessageBoxCapture boxes;
        float pickX = c.centrePick.x, pickY = c.centrePick.y;
        if (c.curved) {
            // A point of the curve.
            const CDrawObj* curve = Entities().back();
            CDrawPoint probe(12, 40);
            float hx = 12, hy = 40;
            ASSERT_NE(const_cast<CDrawObj*>(curve)->HitTest(&hx, &hy, 5.0f, 0xFFFFFFFFu), nullptr);
            pickX = hx;
            pickY = hy;
        }
        EdgeDart({-50, 0}, {pickX, pickY}, c.width);
        EXPECT_TRUE(boxes.m_requests.empty());
        ExpectEnded();
        EXPECT_EQ(Recorded(), 1);
        // Two edge pieces, two legs and the dart point took the place of the picked lines.
        EXPECT_EQ(static_cast<int>(Entities().size()), count - c.replaced + 5);
        const auto legs = WithBits(DOT_DARTLEG);
        ASSERT_EQ(legs.size(), 2u);
        const FloatPoint ends[2] = {Dist(First(legs[0]), c.tip) < 1e-3f ? Last(legs[0]) : First(legs[0]),
                                    Dist(First(legs[1]), c.tip) < 1e-3f ? Last(legs[1]) : First(legs[1])};
        for (const CDrawObj* leg : legs) {
            EXPECT_TRUE(Dist(First(leg), c.tip) < 1e-3f || Dist(Last(leg), c.tip) < 1e-3f);
            EXPECT_EQ((leg->m_dwType & DOT_CURVE) != 0, c.curved);
        }
        EXPECT_NEAR(Len(legs[0]), Len(legs[1]), 1e-2f);
        EXPECT_NEAR(Dist(ends[0], ends[1]), c.width, 1e-2f);
        EXPECT_TRUE(Dist(ends[0], c.kept) < 1e-2f || Dist(ends[1], c.kept) < 1e-2f)
            << ends[0].x << "," << ends[0].y << " " << ends[1].x << "," << ends[1].y;
        const auto points = DartPoints();
        ASSERT_EQ(points.size(), 1u);
        EXPECT_NEAR(points[0]->GetPointX(0), c.tip.x, 1e-3f);
        EXPECT_NEAR(points[0]->GetPointY(0), c.tip.y, 1e-3f);
        // Undo gives every record back byte for byte.
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(Records(), before);
    }
}

TEST_F(DartToolsTest, OverTheEndTheCornerBetweenTheLinesIsGone)
{
    AddLine(-100, 0, 100, 0);
    AddLine(95, 80, 95, 0);
    AddLine(100, 0, 100, 120);
    EdgeDart({-50, 0}, {95, 40}, 20);
    for (CDrawObj* e : Entities())
        for (int k = 0; k < e->GetPointCount(); ++k)
            EXPECT_GT(Dist({e->GetPointX(k), e->GetPointY(k)}, {100, 0}), 1.0f);
    EXPECT_NE(FreeLineFrom({-100, 0}, {85, 0}), nullptr);
}

// Widths that cannot be used keep the picks and wait; a dart end within 1.0 of a corner, or a dart
// over an end with no line continuing it, ends the tool with nothing changed.
TEST_F(DartToolsTest, RefusedWidthsKeepThePicksAndCornerDartsEndTheTool)
{
    for (int unit : {0, 1}) {
        SCOPED_TRACE(unit);
        TearDown();
        SetUp();
        Doc().m_nUnit = unit;
        AddLine(-100, 0, 100, 0);
        AddLine(0, 80, 0, 0);
        Mark();
        const auto before = Records();
        CMessageBoxCapture boxes;
        Start(kEdgeDart);
        Click(-50, 0);
        Click(0, 40);
        // 250 mm, typed in the display unit.
        TypeValue(unit == 0 ? 250.0f : 25.0f);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text,
                  unit == 0 ? "省宽超出省打开线的长度(200.000000)，请重新输入省宽"
                            : "省宽超出省打开线的长度(20.000000)，请重新输入省宽");
        for (float w : {1.0f, 0.5f, -4.0f}) {
            TypeValue(unit == 0 ? w : w / 10.0f);
            EXPECT_EQ(boxes.m_requests.back().text.substr(boxes.m_requests.back().text.size() - 18), "请重新输入...");
        }
        EXPECT_EQ(boxes.m_requests.size(), 4u);
        EXPECT_EQ(View().CurrentCommand, kEdgeDart);
        EXPECT_EQ(Step(), 2);
        EXPECT_EQ(Doc().GetSelectionCount(), 2);
        EXPECT_EQ(Recorded(), 0);
        // A right click ends the tool.
        MoveAndRightClick(150, 100);
        ExpectEnded();
        EXPECT_EQ(Records(), before);
    }

    struct Case {
        const char* name;
        Segment centre;
        float width;
    } cases[] = {
        {"1.5 from a corner, width 2.0", {-98.5f, 80, -98.5f, 0}, 2.0f},
        {"over the end, no line there", {95, 80, 95, 0}, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AddLine(-100, 0, 100, 0);
        AddLine(c.centre.x0, c.centre.y0, c.centre.x1, c.centre.y1);
        Mark();
        const auto before = Records();
        CMessageBoxCapture boxes;
        EdgeDart({-50, 0}, {c.centre.x0, 40}, c.width);
        ExpectEnded();
        EXPECT_TRUE(boxes.m_requests.empty());
        EXPECT_EQ(Recorded(), 0);
        EXPECT_EQ(Records(), before);
    }
}

// Extraction of the lines after a free-line dart gives a piece with one dart record and no dart
// point.
TEST_F(DartToolsTest, ExtractionAfterAFreeLineDartGivesOneRecord)
{
    AddLine(-100, 0, 100, 0);
    AddLine(100, 0, 100, 100);
    AddLine(100, 100, -100, 100);
    AddLine(-100, 100, -100, 0);
    AddLine(0, 60, 0, 0);
    EdgeDart({-50, 0}, {0, 30}, 20);
    ASSERT_EQ(WithBits(DOT_DARTLEG).size(), 2u);
    Start(kExtract);
    for (FloatPoint p : std::vector<FloatPoint>{{-50, 0}, {50, 0}, {-5, 30}, {5, 30}, {100, 50}, {0, 100}, {-100, 50}})
        Click(p.x, p.y);
    MoveAndRightClick(-50, 50);
    CDrawPiece* piece = ThePiece();
    ASSERT_NE(piece, nullptr);
    const auto darts = piece_test::Darts(*piece);
    ASSERT_EQ(darts.size(), 1u);
    ASSERT_NE(darts[0].second, nullptr);
    for (int i = 0; piece->GetInnerEntity(i); ++i)
        if (auto* p = dynamic_cast<CDrawPoint*>(piece->GetInnerEntity(i))) {
            EXPECT_NE(p->m_nDotShape, kDartPointShape);
        }
}

// ---- 自动做边省 in a piece ----

TEST_F(DartToolsTest, PieceEdgeDartWithSeamAllowanceIsOneUndoStep)
{
    struct Case {
        const char* name;
        bool innerCentre;
        Segment centre;
        FloatPoint pick;
        FloatPoint a, b;     // the dart ends
        bool curved = false; // the centre line is an inner curve from (0, 80) through (12, 40) to (0, 0)
    } cases[] = {
        {"square, inner centre line", true, {0, 60, 0, 0}, {0, 30}, {-10, 0}, {10, 0}},
        {"square, free centre line across the edge", false, {0, 60, 0, -40}, {0, 30}, {-10, 0}, {10, 0}},
        {"slanted, inner centre line", true, {-40, 80, 0, 0}, {-20, 40}, {0, 0}, {10, 0}},
        {"curved, inner centre line", true, {0, 80, 0, 0}, {12, 40}, {-10, 0}, {10, 0}, true},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CDrawPiece* piece = MakeRectPiece(true);
        if (c.curved) {
            auto* curve = new CDrawCurve;
            curve->AppendNode(0, 80, 1.0f, true);
            curve->AppendNode(12, 40, 1.0f, true);
            curve->AppendNode(0, 0, 1.0f, true);
            ASSERT_NE(curve->HitTest(&c.pick.x, &c.pick.y, 5.0f, 0xFFFFFFFFu), nullptr);
            piece->AddInnerEntity(curve, PER_INNER);
        } else if (c.innerCentre) {
            piece->AddInnerEntity(new CDrawLine(c.centre.x0, c.centre.y0, c.centre.x1, c.centre.y1), PER_INNER);
        }
        piece->NumberParts();
        ASSERT_TRUE(Doc().AddObject(piece));
        if (!c.innerCentre)
            AddLine(c.centre.x0, c.centre.y0, c.centre.x1, c.centre.y1);
        Mark();
        const auto before = Records();
        CMessageBoxCapture boxes;
        EdgeDart({-50, 0}, c.pick, 20);
        EXPECT_TRUE(boxes.m_requests.empty());
        ExpectEnded();
        EXPECT_EQ(Recorded(), 1);
        CDrawPiece* changed = ThePiece();
        ASSERT_NE(changed, nullptr);
        ASSERT_NE(changed, piece);
        // The free centre line went with the step.
        EXPECT_EQ(Entities().size(), 1u);
        const auto darts = piece_test::Darts(*changed);
        ASSERT_EQ(darts.size(), 1u);
        CDrawDart* dart = darts[0].first;
        EXPECT_EQ(dart->m_bCapped, 0);
        EXPECT_EQ(dart->m_bReserved2, 1);
        // Curved legs are recorded as such, so that the dart's later edits offer curves.
        EXPECT_EQ(dart->m_bCurvedLegs, c.curved ? 1 : 0);
        CDrawPoly* legs = darts[0].second;
        ASSERT_NE(legs, nullptr);
        EXPECT_EQ((legs->GetChild(0)->m_dwType & DOT_CURVE) != 0, c.curved);
        const FloatPoint a = First(legs->GetChild(0)), b = Last(legs->GetChild(1));
        EXPECT_NEAR(Dist(a, b), 20.0f, 1e-2f);
        EXPECT_NEAR(Len(legs->GetChild(0)), Len(legs->GetChild(1)), 1e-2f);
        if (c.innerCentre && c.centre.x0 == 0 && !c.curved) {
            EXPECT_TRUE(Dist(a, c.a) < 1e-2f && Dist(b, c.b) < 1e-2f);
        }
        EXPECT_TRUE(Dist(b, c.b) < 1e-2f);
        // The passes ran: every outline element has its seam line, the dart edge included.
        EXPECT_EQ(changed->GetEntityCount(CDrawPiece::PART_SEAM), changed->GetEntityCount(CDrawPiece::PART_OUTLINE));
        EXPECT_NE(changed->GetSeamLine(changed->GetDartEdgePartner(dart)), nullptr);
        EXPECT_EQ(piece_test::CheckPieceInvariants(*changed), "");
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(Records(), before);
    }
}

// In a piece as on free lines: a dart end within 1.0 of a corner ends the tool with nothing
// changed; a width above the edge's length shows that length in the display unit and waits.
TEST_F(DartToolsTest, PieceEdgeDartRefusals)
{
    struct Case {
        const char* name;
        float centreX;
        int unit;
        float typed;
        const char* message; // null: no message, the tool ends
    } cases[] = {
        {"1.5 from a corner, width 2.0", -98.5f, 0, 2.0f, nullptr},
        {"above the edge, mm", 0, 0, 250.0f, "省宽超出省打开线的长度(200.000000)，请重新输入省宽"},
        {"above the edge, cm", 0, 1, 25.0f, "省宽超出省打开线的长度(20.000000)，请重新输入省宽"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Doc().m_nUnit = c.unit;
        CDrawPiece* piece = MakeRectPiece(true);
        // Slanted, so that its pick lies clear of the piece's side.
        piece->AddInnerEntity(new CDrawLine(c.centreX + 40, 60, c.centreX, 0), PER_INNER);
        piece->NumberParts();
        ASSERT_TRUE(Doc().AddObject(piece));
        Mark();
        const auto before = Records();
        CMessageBoxCapture boxes;
        EdgeDart({-50, 0}, {c.centreX + 20, 30}, c.typed);
        if (c.message) {
            ASSERT_EQ(boxes.m_requests.size(), 1u);
            EXPECT_EQ(boxes.m_requests[0].text, c.message);
            EXPECT_EQ(View().CurrentCommand, kEdgeDart);
            EXPECT_EQ(Step(), 2);
            MoveAndRightClick(150, 100);
        } else {
            EXPECT_TRUE(boxes.m_requests.empty());
        }
        ExpectEnded();
        EXPECT_EQ(Recorded(), 0);
        EXPECT_EQ(Records(), before);
    }
}

// A dart reaching over the end of the element into the next one: the two are joined into one
// outline chain, the dart opens across the joint, and the neighbour's piece keeps what was tied to
// the neighbour; one undo step.
TEST_F(DartToolsTest, PieceEdgeDartOverTheElementsEnd)
{
    for (float x : {95.0f, -95.0f}) {
        SCOPED_TRACE(x);
        TearDown();
        SetUp();
        CDrawPiece* piece = MakeRectPiece(true);
        piece->AddInnerEntity(new CDrawLine(x, 60, x, 0), PER_INNER);
        auto* other = new CDrawLine(-50, 80, 50, 80);
        piece->AddInnerEntity(other, PER_INNER);
        // A row tied to the neighbour (the side the dart reaches into).
        piece->AddEntityRelation(piece->GetOutlineElement(x > 0 ? 1 : 3), other, PRT_ANGLE_PAIR);
        piece->NumberParts();
        ASSERT_TRUE(Doc().AddObject(piece));
        Mark();
        const auto before = Records();
        CMessageBoxCapture boxes;
        EdgeDart({-50, 0}, {x, 30}, 20);
        ExpectEnded();
        EXPECT_TRUE(boxes.m_requests.empty());
        EXPECT_EQ(Recorded(), 1);
        CDrawPiece* changed = ThePiece();
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(changed->GetEntityCount(CDrawPiece::PART_OUTLINE), 3);
        const auto darts = piece_test::Darts(*changed);
        ASSERT_EQ(darts.size(), 1u);
        CDrawPoly* legs = darts[0].second;
        ASSERT_NE(legs, nullptr);
        EXPECT_NEAR(Dist(First(legs->GetChild(0)), Last(legs->GetChild(1))), 20.0f, 1e-2f);
        EXPECT_NEAR(Len(legs->GetChild(0)), Len(legs->GetChild(1)), 1e-2f);
        // The neighbour's row is on its piece, a member of the dart's edge.
        auto* edge = dynamic_cast<CDrawPoly*>(changed->GetDartEdgePartner(darts[0].first));
        ASSERT_NE(edge, nullptr);
        CDrawObj* tied = nullptr;
        for (int i = 0; i < changed->m_pRelations->GetCount(); ++i) {
            CDrawObj *a = nullptr, *b = nullptr;
            int type = 0;
            changed->m_pRelations->GetAt(i, &a, &b, &type, nullptr);
            if (type == PRT_ANGLE_PAIR)
                tied = a;
        }
        ASSERT_NE(tied, nullptr);
        EXPECT_GE(edge->FindChild(tied), 0);
        // The rest of the neighbour: it still ends at the neighbour's far corner.
        const FloatPoint far{x > 0 ? 100.0f : -100.0f, 100.0f};
        EXPECT_TRUE(Dist(First(tied), far) < 1e-3f || Dist(Last(tied), far) < 1e-3f);
        EXPECT_EQ(changed->GetEntityCount(CDrawPiece::PART_SEAM), 3);
        EXPECT_EQ(piece_test::CheckPieceInvariants(*changed), "");
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(Records(), before);
    }
}

// The chain joined over the element's end takes its start width from its first member and its
// end width and corner from its last: unequal widths show it.
TEST_F(DartToolsTest, TheJoinedChainTakesItsSeamFromItsEnds)
{
    for (float x : {95.0f, -95.0f}) {
        SCOPED_TRACE(x);
        TearDown();
        SetUp();
        CDrawPiece* piece = MakePiece(-100, 0, 200, 100);
        std::vector<CDrawObj*> elements;
        for (int i = 0; i < 4; ++i)
            elements.push_back(piece->GetOutlineElement(i));
        const int atEnd[4] = {0, 0, 0, 0};
        const float widths[4] = {40, 10, 10, 10};
        piece->SetSeamAllowance(elements.data(), atEnd, widths, 4);
        piece->AddInnerEntity(new CDrawLine(x, 60, x, 0), PER_INNER);
        piece->NumberParts();
        ASSERT_TRUE(Doc().AddObject(piece));
        Mark();
        const auto before = Records();
        EdgeDart({-50, 0}, {x, 30}, 20);
        ExpectEnded();
        EXPECT_EQ(Recorded(), 1);
        CDrawPiece* changed = ThePiece();
        ASSERT_NE(changed, nullptr);
        const auto darts = piece_test::Darts(*changed);
        ASSERT_EQ(darts.size(), 1u);
        CDrawObj* edge = changed->GetDartEdgePartner(darts[0].first);
        ASSERT_NE(edge, nullptr);
        const int row = changed->FindRelation(edge, PRT_SEAM_LINE);
        ASSERT_GE(row, 0);
        CRelationInfo* info = nullptr;
        changed->m_pRelations->GetAt(row, nullptr, nullptr, nullptr, &info);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetFloat(1), x > 0 ? 40.0f : 10.0f);
        EXPECT_EQ(info->GetFloat(2), x > 0 ? 10.0f : 40.0f);
        // The seam line keeps 10 off the side the chain took in, up to the far corner.
        CDrawObj* seamLine = changed->GetSeamLine(edge);
        ASSERT_NE(seamLine, nullptr);
        if (x > 0)
            EXPECT_NEAR(Last(seamLine).x, 110.0f, 0.5f);
        else
            EXPECT_NEAR(First(seamLine).x, -110.0f, 0.5f);
        EXPECT_EQ(piece_test::CheckPieceInvariants(*changed), "");
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(Records(), before);
    }
}

// The mode is the run's: a free line picked first takes no line of a piece as centre line, and a
// piece's edge picked first takes a free centre line.
TEST_F(DartToolsTest, TheModeBelongsToTheRun)
{
    CDrawPiece* piece = MakeRectPiece(false);
    piece->AddInnerEntity(new CDrawLine(50, 60, 50, 0), PER_INNER);
    piece->NumberParts();
    ASSERT_TRUE(Doc().AddObject(piece));
    AddLine(-100, -60, 100, -60);
    Start(kEdgeDart);
    Click(0, -60);  // a free opening line
    Click(50, 30);  // a line of the piece: refused
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Doc().GetSelectionCount(), 1);
    MoveAndRightClick(150, 130);
    ExpectEnded();
    // Started again on the piece: the selection holds the piece and its element.
    Start(kEdgeDart);
    Click(-50, 0);
    EXPECT_EQ(Doc().GetSelectionCount(), 2);
    EXPECT_EQ(Doc().GetSelectedAt(0), piece);
    Click(50, 30);
    EXPECT_EQ(Step(), 2);
    MoveAndRightClick(150, 130);
    ExpectEnded();
}

// A centre line that stops short of the opening line is told when it is picked, on free lines and
// on a piece; the tool waits at its step for another, and the one that reaches the edge is taken.
TEST_F(DartToolsTest, ACentreLineShortOfTheEdgeIsTold)
{
    for (bool onPiece : {false, true}) {
        SCOPED_TRACE(onPiece ? "on a piece" : "on free lines");
        SetUp();
        if (onPiece) {
            CDrawPiece* piece = MakeRectPiece(false);
            piece->AddInnerEntity(new CDrawLine(-50, 60, -50, 5), PER_INNER);
            piece->AddInnerEntity(new CDrawLine(50, 60, 50, 0), PER_INNER);
            piece->NumberParts();
            ASSERT_TRUE(Doc().AddObject(piece));
        } else {
            AddLine(-100, 0, 100, 0);
            AddLine(-50, 60, -50, 5);
            AddLine(50, 60, 50, 0);
        }
        Start(kEdgeDart);
        Click(0, 0);
        const int picks = Doc().GetSelectionCount();
        CMessageBoxCapture box;
        Click(-50, 30);
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_EQ(box.m_requests[0].text, "省中心线与省打开线不相交，请重新选择省中心线");
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(Doc().GetSelectionCount(), picks);
        EXPECT_EQ(View().CurrentCommand, kEdgeDart);
        Click(50, 30);
        EXPECT_EQ(box.m_requests.size(), 1u);
        EXPECT_EQ(Step(), 2);
        View().EndTool();
        TearDown();
    }
}

// ---- 省读入 ----

namespace {

// A piece whose outline shows a dart as plain elements: O_a (-100,0)-(-10,0), L_a (-10,0)-(0,60),
// L_b (0,60)-(10,0), O_b (10,0)-(100,0), then the sides; rotated so that element `start` comes
// first. splitLeg: L_a in two elements; curvedLeg (with splitLeg): the first of them a curve through
// (-7, 16).
CDrawPiece* MakeRunPiece(int start = 0, bool splitLeg = false, bool seam = false, bool curvedLeg = false)
{
    std::vector<Segment> run = {{-100, 0, -10, 0}};
    if (splitLeg) {
        run.push_back({-10, 0, -5, 30});
        run.push_back({-5, 30, 0, 60});
    } else {
        run.push_back({-10, 0, 0, 60});
    }
    for (Segment s : std::vector<Segment>{{0, 60, 10, 0}, {10, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, -100, 100},
                                          {-100, 100, -100, 0}})
        run.push_back(s);
    std::rotate(run.begin(), run.begin() + start, run.end());
    CDrawFill fill;
    for (const Segment& s : run) {
        if (curvedLeg && s.x0 == -10 && s.y0 == 0 && s.x1 == -5) {
            auto* curve = new CDrawCurve;
            curve->AppendNode(-10, 0, 1.0f, true);
            curve->AppendNode(-7, 16, 1.0f, true);
            curve->AppendNode(-5, 30, 1.0f, true);
            fill.CDrawComposite::AddChild(curve);
            continue;
        }
        fill.CDrawComposite::AddChild(new CDrawLine(s.x0, s.y0, s.x1, s.y1));
    }
    fill.m_dwState |= DOS_VALID;
    auto* piece = new CDrawPiece(fill);
    if (seam) {
        std::vector<CDrawObj*> elements;
        std::vector<int> atEnd;
        std::vector<float> widths;
        for (int i = 0; piece->GetOutlineElement(i); ++i) {
            elements.push_back(piece->GetOutlineElement(i));
            atEnd.push_back(0);
            widths.push_back(10);
        }
        piece->SetSeamAllowance(elements.data(), atEnd.data(), widths.data(), static_cast<int>(elements.size()));
    }
    piece->AddInnerEntity(new CDrawLine(-50, 80, 50, 80), PER_INNER);
    piece->NumberParts();
    return piece;
}

// Whether the outline closes: each element ends where the next begins.
bool OutlineCloses(const CDrawPiece& piece)
{
    const int n = piece.GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < n; ++i)
        if (Dist(Last(piece.GetOutlineElement(i)), First(piece.GetOutlineElement((i + 1) % n))) > 1e-3f)
            return false;
    return true;
}

} // namespace

TEST_F(DartToolsTest, ReadInEitherOrderGivesTheSameEdgeChain)
{
    struct Case {
        const char* name;
        int start;
        bool splitLeg;
        std::vector<std::vector<FloatPoint>> picks; // opening, first leg, second leg, opening
    } cases[] = {
        {"in outline order", 0, false, {{{-50, 0}}, {{-5, 30}}, {{5, 30}}, {{50, 0}}}},
        {"against it", 0, false, {{{50, 0}}, {{5, 30}}, {{-5, 30}}, {{-50, 0}}}},
        {"a wrapping run", 2, false, {{{-50, 0}}, {{-5, 30}}, {{5, 30}}, {{50, 0}}}},
        {"a leg of two elements", 0, true, {{{-50, 0}}, {{-7.5f, 15}, {-2.5f, 45}}, {{5, 30}}, {{50, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CDrawPiece* piece = MakeRunPiece(c.start, c.splitLeg);
        ASSERT_TRUE(Doc().AddObject(piece));
        Mark();
        const auto before = Records();
        CMessageBoxCapture boxes;
        Start(kReadIn);
        Click(c.picks[0][0].x, c.picks[0][0].y);
        EXPECT_EQ(Step(), 1);
        for (FloatPoint p : c.picks[1])
            Click(p.x, p.y);
        MoveAndRightClick(150, 130);
        EXPECT_EQ(Step(), 2);
        for (FloatPoint p : c.picks[2])
            Click(p.x, p.y);
        MoveAndRightClick(150, 130);
        EXPECT_EQ(Step(), 3);
        Click(c.picks[3][0].x, c.picks[3][0].y);
        ExpectEnded();
        EXPECT_TRUE(boxes.m_requests.empty());
        EXPECT_EQ(Recorded(), 1);
        CDrawPiece* changed = ThePiece();
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(changed->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
        EXPECT_TRUE(OutlineCloses(*changed));
        const auto darts = piece_test::Darts(*changed);
        ASSERT_EQ(darts.size(), 1u);
        auto* edge = dynamic_cast<CDrawPoly*>(changed->GetDartEdgePartner(darts[0].first));
        ASSERT_NE(edge, nullptr);
        EXPECT_TRUE(changed->IsOutlineElement(edge));
        ASSERT_EQ(edge->GetChildCount(), 3);
        EXPECT_EQ(SegmentOf(edge->GetChild(0)), (Segment{-100, 0, -10, 0}));
        EXPECT_EQ(edge->GetChild(1), darts[0].second);
        EXPECT_EQ(SegmentOf(edge->GetChild(2)), (Segment{10, 0, 100, 0}));
        CDrawPoly* legs = darts[0].second;
        ASSERT_EQ(legs->GetChildCount(), 2);
        EXPECT_TRUE(legs->m_dwType & DOT_CHAINMEMBER);
        EXPECT_EQ(First(legs->GetChild(0)).x, -10.0f);
        EXPECT_EQ(Last(legs->GetChild(1)).x, 10.0f);
        EXPECT_EQ((legs->GetChild(0)->m_dwType & DOT_POLY) != 0, c.splitLeg);
        if (c.splitLeg) {
            EXPECT_EQ(dynamic_cast<CDrawPoly*>(legs->GetChild(0))->GetChildCount(), 2);
        }
        EXPECT_EQ(darts[0].first->m_bCapped, 0);
        EXPECT_EQ(darts[0].first->m_bCurvedLegs, 0);
        EXPECT_EQ(darts[0].first->m_bReserved2, 1);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(Records(), before);
    }
}

// Picks that break the run are refused at the click (an inner line, a repeat) or at the build (a
// run not shaped opening, legs, opening), the piece unchanged; the right clicks at steps 0 and 3
// go on without the opening line.
TEST_F(DartToolsTest, ReadInRefusalsAndRightClicks)
{
    {
        SCOPED_TRACE("refused at the click");
        CDrawPiece* piece = MakeRunPiece();
        ASSERT_TRUE(Doc().AddObject(piece));
        Mark();
        Start(kReadIn);
        Click(-50, 0);
        Click(0, 80);  // an inner line
        Click(-50, 0); // the opening line again
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        Click(-5, 30);
        Click(-5, 30); // a repeat
        EXPECT_EQ(Doc().GetSelectionCount(), 1);
        MoveAndRightClick(150, 130); // the first leg closed
        EXPECT_EQ(Step(), 2);
        MoveAndRightClick(150, 130); // an empty second leg ends the tool
        ExpectEnded();
        EXPECT_EQ(Recorded(), 0);
    }
    {
        SCOPED_TRACE("not a run");
        TearDown();
        SetUp();
        CDrawPiece* piece = MakeRunPiece();
        ASSERT_TRUE(Doc().AddObject(piece));
        Mark();
        const auto before = Records();
        Start(kReadIn);
        Click(-50, 0);
        Click(-5, 30);
        MoveAndRightClick(150, 130);
        Click(5, 30);
        MoveAndRightClick(150, 130);
        Click(100, 50); // not the element after the second leg
        ExpectEnded();
        EXPECT_EQ(Recorded(), 0);
        EXPECT_EQ(Records(), before);
    }
    {
        SCOPED_TRACE("right clicks at steps 0 and 3");
        TearDown();
        SetUp();
        CDrawPiece* piece = MakeRunPiece(0, false, true);
        ASSERT_TRUE(Doc().AddObject(piece));
        Mark();
        Start(kReadIn);
        MoveAndRightClick(-20, 80); // on the piece's inner line: no first opening line
        EXPECT_EQ(Step(), 1);
        Click(-5, 30);
        MoveAndRightClick(150, 130);
        Click(5, 30);
        MoveAndRightClick(150, 130);
        MoveAndRightClick(150, 130); // no second opening line
        ExpectEnded();
        EXPECT_EQ(Recorded(), 1);
        CDrawPiece* changed = ThePiece();
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(changed->GetEntityCount(CDrawPiece::PART_OUTLINE), 6);
        EXPECT_TRUE(OutlineCloses(*changed));
        const auto darts = piece_test::Darts(*changed);
        ASSERT_EQ(darts.size(), 1u);
        auto* edge = dynamic_cast<CDrawPoly*>(changed->GetDartEdgePartner(darts[0].first));
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->GetChildCount(), 1);
        // The passes ran: the edge chain has its seam line.
        EXPECT_EQ(changed->GetEntityCount(CDrawPiece::PART_SEAM), 6);
        EXPECT_NE(changed->GetSeamLine(edge), nullptr);
    }
}

// ---- 省山 and 删除省山 ----

class DartCapTest : public DartToolsTest {
protected:
    // The dart piece of the entity tests: A (40,0), T (50,30), B (60,0) in its bottom edge, with
    // seam allowance.
    CDrawPiece* AddDartPiece(bool curved = false, bool tilted = false)
    {
        piece_test::PieceParts parts{};
        CDrawPiece* piece = piece_test::MakeDartPiece(&parts);
        if (tilted) {
            // The edge after the dart falls to (100, -10), so that the two sides differ.
            parts.edge->GetChild(2)->SetPoint(1, 100, -10);
            parts.sides[0]->SetPoint(0, 100, -10);
            piece_test::RunPasses(*piece);
        }
        if (curved) {
            const float xs[2][3] = {{40, 46, 50}, {50, 54, 60}};
            const float ys[2][3] = {{0, 15, 30}, {30, 15, 0}};
            for (int k = 0; k < 2; ++k) {
                auto* curve = new CDrawCurve;
                for (int n = 0; n < 3; ++n)
                    curve->AppendNode(xs[k][n], ys[k][n], 1.0f, true);
                curve->m_dwType |= DOT_PIECE;
                delete parts.legs->GetChild(k);
                parts.legs->SetChild(k, curve);
            }
            parts.dart->m_bCurvedLegs = 1;
        }
        piece->NumberParts();
        EXPECT_TRUE(Doc().AddObject(piece));
        Mark();
        return piece;
    }
    CDrawDart* TheDart()
    {
        CDrawPiece* piece = ThePiece();
        const auto darts = piece ? piece_test::Darts(*piece) : decltype(piece_test::Darts(*piece)){};
        return darts.size() == 1 ? darts[0].first : nullptr;
    }
    int CapRows()
    {
        CDrawPiece* piece = ThePiece();
        int rows = 0;
        for (int i = 0; piece->m_pRelations && i < piece->m_pRelations->GetCount(); ++i) {
            int type = 0;
            piece->m_pRelations->GetAt(i, nullptr, nullptr, &type, nullptr);
            rows += type == PRT_DART_CAP;
        }
        return rows;
    }
    FloatPoint Peak() { return {ThePiece()->GetDartPoint(TheDart(), 3).GetPointX(0), ThePiece()->GetDartPoint(TheDart(), 3).GetPointY(0)}; }
    void Cap(FloatPoint side)
    {
        const int steps = UndoCount();
        Start(kCap);
        Click(45, 15);
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(UndoCount(), steps);
        Click(side.x, side.y);
    }
};

TEST_F(DartCapTest, SideByTheNearerLegEndATieToTheSecond)
{
    // Nearer A, nearer B, a tie: the cap is the one the piece builds for that click.
    const FloatPoint sides[3] = {{30, -5}, {70, -5}, {50, -5}};
    FloatPoint peaks[3];
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        TearDown();
        SetUp();
        CDrawPiece* piece = AddDartPiece(false, true);
        const auto before = Records();
        std::unique_ptr<CDrawPiece> expected(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
        const CDrawPoint click(sides[k].x, sides[k].y);
        ASSERT_NE(expected->MakeDartCap(piece_test::Darts(*expected)[0].first, &click), nullptr);
        expected->RebuildSeamAllowance();
        expected->RebuildSeamCorners(false);
        expected->RefitMarks(true);
        expected->NumberParts();
        Cap(sides[k]);
        ExpectEnded();
        EXPECT_EQ(Recorded(), 1);
        ASSERT_NE(TheDart(), nullptr);
        EXPECT_EQ(TheDart()->m_bCapped, 1);
        EXPECT_EQ(CapRows(), 1);
        expected->m_nIndex = -1;
        EXPECT_EQ(RecordBesideSlot(ThePiece()), CToolHarness::Bytes(expected.get()));
        peaks[k] = Peak();
        EXPECT_EQ(piece_test::CheckPieceInvariants(*ThePiece()), "");
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(Records(), before);
    }
    EXPECT_GT(Dist(peaks[0], peaks[1]), 0.1f);
    EXPECT_LT(Dist(peaks[2], peaks[1]), 1e-3f);
}

TEST_F(DartCapTest, RecappingKeepsOneCapRowAndDeleteTakesItAway)
{
    AddDartPiece(false, true);
    Cap({30, -5});
    Cap({70, -5});
    EXPECT_EQ(Recorded(), 2);
    EXPECT_EQ(CapRows(), 1);
    const FloatPoint recapped = Peak();
    // 删除省山 on the capped dart: one step, the tool ends.
    Mark();
    Start(kCapDelete);
    Click(45, 15);
    ExpectEnded();
    EXPECT_EQ(Recorded(), 1);
    EXPECT_EQ(TheDart()->m_bCapped, 0);
    EXPECT_EQ(CapRows(), 0);
    EXPECT_EQ(piece_test::CheckPieceInvariants(*ThePiece()), "");
    // On an uncapped dart nothing changes and the tool stays.
    Mark();
    Start(kCapDelete);
    Click(45, 15);
    EXPECT_EQ(View().CurrentCommand, kCapDelete);
    EXPECT_EQ(Recorded(), 0);
    MoveAndRightClick(150, 130);
    ExpectEnded();
    (void)recapped;
}

// Nothing is recorded before the cap is built: a right click at the side step, or a click on a
// piece that hits no dart, leaves no step.
TEST_F(DartCapTest, NothingRecordedBeforeTheCap)
{
    AddDartPiece();
    const auto before = Records();
    Start(kCap);
    Click(90, 40); // inside the piece, on no dart
    EXPECT_EQ(Step(), 0);
    Click(45, 15);
    EXPECT_EQ(Step(), 1);
    MoveAndRightClick(150, 130);
    ExpectEnded();
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(Records(), before);
}

// ---- 省解散 and 曲线省转化为直线省 ----

TEST_F(DartCapTest, DissolveCappedOrCancelledChangesNothing)
{
    struct Case {
        const char* name;
        bool capped;
        int reply;
        bool dissolved;
    } cases[] = {{"capped", true, IDOK, false}, {"cancelled", false, IDCANCEL, false}, {"OK", false, IDOK, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AddDartPiece();
        if (c.capped)
            Cap({30, -5});
        Mark();
        const auto before = Records();
        CMessageBoxCapture boxes(c.reply);
        Start(kDissolve);
        Click(45, 15);
        ExpectEnded();
        EXPECT_EQ(Recorded(), c.dissolved ? 1 : 0);
        if (c.dissolved) {
            EXPECT_TRUE(piece_test::Darts(*ThePiece()).empty());
        } else {
            EXPECT_EQ(Records(), before);
        }
        EXPECT_EQ(boxes.m_requests.size(), c.capped ? 0u : 1u);
    }
}

TEST_F(DartCapTest, StraighteningKeepsTheEndsAndRebuildsTheSeam)
{
    {
        SCOPED_TRACE("a straight dart: nothing, the tool stays");
        AddDartPiece();
        const auto before = Records();
        Start(kStraighten);
        Click(45, 15);
        EXPECT_EQ(View().CurrentCommand, kStraighten);
        EXPECT_EQ(Recorded(), 0);
        EXPECT_EQ(Records(), before);
    }
    TearDown();
    SetUp();
    AddDartPiece(true);
    const auto before = Records();
    Start(kStraighten);
    Click(46, 15);
    ExpectEnded();
    EXPECT_EQ(Recorded(), 1);
    CDrawDart* dart = TheDart();
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(dart->m_bCurvedLegs, 0);
    auto* legs = dynamic_cast<CDrawPoly*>(ThePiece()->GetDartSidePartner(dart));
    ASSERT_NE(legs, nullptr);
    EXPECT_EQ(SegmentOf(legs->GetChild(0)), (Segment{40, 0, 50, 30}));
    EXPECT_EQ(SegmentOf(legs->GetChild(1)), (Segment{50, 30, 60, 0}));
    EXPECT_FALSE(legs->GetChild(0)->m_dwType & DOT_CURVE);
    // The seam lines were made again from their elements.
    EXPECT_EQ(ThePiece()->GetEntityCount(CDrawPiece::PART_SEAM), 4);
    EXPECT_EQ(piece_test::CheckPieceInvariants(*ThePiece()), "");
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Records(), before);
    // A cap on the straightened dart.
    ASSERT_TRUE(Doc().Redo());
    Cap({30, -5});
    EXPECT_EQ(TheDart()->m_bCapped, 1);
}

// A read-in dart whose two-element leg holds a curve is straightened, and the rows tied to the old
// leg elements pass to the new lines.
TEST_F(DartToolsTest, StraighteningAReadInLegOfTwoElementsMovesItsRows)
{
    CDrawPiece* piece = MakeRunPiece(0, true, true, true);
    CDrawObj* curve = piece->GetOutlineElement(1);
    ASSERT_TRUE(curve->m_dwType & DOT_CURVE);
    CDrawObj* inner = piece->GetInnerEntity(0);
    ASSERT_NE(inner, nullptr);
    piece->AddEntityRelation(curve, inner, PRT_ANGLE_PAIR);
    ASSERT_TRUE(Doc().AddObject(piece));
    Start(kReadIn);
    Click(-50, 0);
    Click(-7, 16);
    Click(-2.5f, 45);
    MoveAndRightClick(150, 130);
    Click(5, 30);
    MoveAndRightClick(150, 130);
    Click(50, 0);
    ExpectEnded();
    CDrawPiece* readIn = ThePiece();
    ASSERT_NE(readIn, nullptr);
    ASSERT_EQ(piece_test::Darts(*readIn).size(), 1u);
    EXPECT_EQ(piece_test::Darts(*readIn)[0].first->m_bCurvedLegs, 1);
    EXPECT_EQ(piece_test::CheckPieceInvariants(*readIn), "");

    Mark();
    const auto before = Records();
    Start(kStraighten);
    Click(5, 30);
    ExpectEnded();
    EXPECT_EQ(Recorded(), 1);
    CDrawPiece* changed = ThePiece();
    ASSERT_NE(changed, nullptr);
    const auto darts = piece_test::Darts(*changed);
    ASSERT_EQ(darts.size(), 1u);
    EXPECT_EQ(darts[0].first->m_bCurvedLegs, 0);
    CDrawPoly* legs = darts[0].second;
    ASSERT_NE(legs, nullptr);
    ASSERT_EQ(legs->GetChildCount(), 2);
    EXPECT_EQ(SegmentOf(legs->GetChild(0)), (Segment{-10, 0, 0, 60}));
    EXPECT_EQ(SegmentOf(legs->GetChild(1)), (Segment{0, 60, 10, 0}));
    // The angle row now names the first leg's line.
    int angleRows = 0;
    for (int i = 0; i < changed->m_pRelations->GetCount(); ++i) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        changed->m_pRelations->GetAt(i, &a, &b, &type, nullptr);
        if (type == PRT_ANGLE_PAIR) {
            ++angleRows;
            EXPECT_EQ(a, legs->GetChild(0));
        }
    }
    EXPECT_EQ(angleRows, 1);
    EXPECT_EQ(piece_test::CheckPieceInvariants(*changed), "");
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Records(), before);
}

// ---- Files, pictures, menus ----

// A read-in dart with a cap goes through a pattern file unchanged.
TEST_F(DartToolsTest, AReadInCappedDartGoesThroughAPatternFile)
{
    ASSERT_TRUE(Doc().AddObject(MakeRunPiece(0, false, true)));
    Start(kReadIn);
    Click(-50, 0);
    Click(-5, 30);
    MoveAndRightClick(150, 130);
    Click(5, 30);
    MoveAndRightClick(150, 130);
    Click(50, 0);
    Start(kCap);
    Click(-5, 30);
    Click(-60, -5);
    ASSERT_NE(ThePiece(), nullptr);
    const auto darts = piece_test::Darts(*ThePiece());
    ASSERT_EQ(darts.size(), 1u);
    ASSERT_EQ(darts[0].first->m_bCapped, 1);
    const std::vector<uint8_t> bytes = CToolHarness::Bytes(ThePiece());
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    const std::string path = std::string(SUITE_TEST_OUTPUT_DIR) + "/darttools.bpd";
    ASSERT_TRUE(Doc().OnSaveDocument(path));
    CPatternData read;
    std::string note;
    read.LoadPatternFile(path, &note);
    CDrawPiece* loaded = nullptr;
    for (int i = 0; i < read.GetObjectCount(); ++i)
        if (auto* p = dynamic_cast<CDrawPiece*>(read.GetObjectAt(i)); p && p->m_dwType == DOT_PIECE)
            loaded = p;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(CToolHarness::Bytes(loaded), bytes);
    EXPECT_EQ(loaded->m_nDroppedOnLoad, 0);
    const auto loadedDarts = piece_test::Darts(*loaded);
    ASSERT_EQ(loadedDarts.size(), 1u);
    EXPECT_EQ(loadedDarts[0].first->m_bCapped, 1);
    EXPECT_NE(loaded->GetDartCapPartner(loadedDarts[0].first), nullptr);
}

// A capped dart with seam allowance as the view shows it (DART_CAP_PICTURE names the file).
TEST_F(DartCapTest, PictureOfACappedDartWithSeamAllowance)
{
    AddDartPiece();
    Cap({30, -5});
    ASSERT_EQ(TheDart()->m_bCapped, 1);
    // Larger, the piece in the middle.
    View().ApplyZoom(2.5f);
    FloatPoint centre{50.0f, 30.0f};
    View().ModelToView(&centre, 1);
    View().ScrollToLogical(static_cast<int>(centre.x), static_cast<int>(centre.y));
    View().Invalidate(true);
    CToolHarness::Flush();
    const QImage picture = Grab();
    // The cap's peak and the seam line below the edge are drawn.
    EXPECT_TRUE(m_h->WritePictureIfAsked("DART_CAP_PICTURE", picture));
}

TEST(DartToolsProgramTest, RunFromThePieceMenuAndTheDartToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("样片处理(&P)"),
                                        {kEdgeDart, kReadIn, kCap, kCapDelete, kStraighten, kDissolve},
                                        ID_VIEW_DART_TOOLBAR);
}

// The piece's cut piece deleted in the cut-piece bar while 自动做边省 waits for the width: the
// width typed then ends the tool, and nothing of the deleted piece comes back.
TEST_F(DartToolsTest, EdgeDartWhosePieceWasDeletedInTheBarChangesNothing)
{
    auto* bar = new CPieceBar(&m_h->Frame());
    m_h->Frame().m_wndPieceBar = bar;
    bar->m_pCommandView = &View();
    CPieceBar::AddCutPieceHandler previousAdd = CPieceBar::SetAddCutPieceHandler({});
    // The centre line is a free line across the edge: the dart's step would take it out with the
    // piece.
    ASSERT_TRUE(Doc().AddObject(MakeRectPiece(true)));
    CDrawLine* centre = AddLine(0, 60, 0, -40);
    CMessageBoxCapture boxes;
    bar->SwitchDocument(&Doc());
    ASSERT_EQ(bar->m_entries.size(), 1u);
    Start(kEdgeDart);
    Click(-50, 0);
    Click(0, 30);
    ASSERT_EQ(Step(), 2);
    bar->m_nSelected = 0;
    bar->OnDeleteCutPiece();
    ASSERT_EQ(ThePiece(), nullptr);
    Mark();
    TypeValue(20);
    ExpectEnded();
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(Entities(), std::vector<CDrawObj*>{centre});
    bar->ReleaseDocument(&Doc());
    m_h->Frame().m_wndPieceBar = nullptr;
    delete bar;
    CPieceBar::SetAddCutPieceHandler(std::move(previousAdd));
}

// 省读入 keeps its piece, not its slot: 保存 in the middle of the picks closes the gap another
// removal left, and the dart is still built into the picked piece; the other piece stays as it
// was.
TEST_F(DartToolsTest, ReadInKeepsItsPieceThroughASave)
{
    CDrawPiece* first = MakePiece(-100, 300, 200, 100);
    CDrawPiece* piece = MakeRunPiece();
    CDrawPiece* other = MakePiece(300, 0, 200, 100);
    for (CDrawObj* e : {static_cast<CDrawObj*>(first), static_cast<CDrawObj*>(piece), static_cast<CDrawObj*>(other)})
        ASSERT_TRUE(Doc().AddObject(e));
    ASSERT_TRUE(Doc().RemoveObject(first, false));
    const std::vector<uint8_t> otherBefore = RecordBesideSlot(other);
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    Doc().SetPathName(std::string(SUITE_TEST_OUTPUT_DIR) + "/readinsave.bpd", false);
    CMessageBoxCapture boxes;
    Start(kReadIn);
    Click(-50, 0);
    Click(-5, 30);
    MoveAndRightClick(150, 130);
    ASSERT_EQ(Step(), 2);
    const int pickedAt = piece->m_nIndex;
    ASSERT_TRUE(Doc().OnCmdMsg(ID_FILE_SAVE, nullptr));
    ASSERT_EQ(Doc().GetObjectAt(pickedAt), other) << "the slots closed up";
    Mark();
    Click(5, 30);
    MoveAndRightClick(150, 130);
    Click(50, 0);
    ExpectEnded();
    EXPECT_EQ(Recorded(), 1);
    EXPECT_EQ(Pieces().size(), 2u);
    EXPECT_EQ(RecordBesideSlot(other), otherBefore);
    bool dart = false;
    for (CDrawPiece* p : Pieces())
        for (int i = 0; p != other && i < p->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
            dart = dart || (p->GetOutlineElement(i)->m_dwType & DOT_POLY);
    EXPECT_TRUE(dart) << "the picked piece has the dart's edge chain";
}

} // namespace darttoolstest
