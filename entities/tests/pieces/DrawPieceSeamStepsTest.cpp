// Seam steps recorded on outline elements (the range they accept, their records and the stepped
// seam lines the pass builds from them, a notch at the step point taken out) and the dart caps
// put on the seam allowance.
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "RecordTestSupport.h"
#include "SeamTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace piece_test;
using namespace seam_test;

namespace {

const char* const kTooLong = "\xe8\xbe\x93\xe5\x85\xa5\xe9\x95\xbf\xe5\xba\xa6\xe8\xb6\x85\xe5\x87\xba\xe7\xba\xbf"
                             "\xe6\x9d\xa1\xe9\x95\xbf\xe5\xba\xa6"; // 输入长度超出线条长度

// The square (0,0)-(100,100) with a seam line of 10 on every edge.
std::unique_ptr<CDrawPiece> MakeSquare()
{
    return MakePolygonPiece({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10.0f);
}

} // namespace

// Steps on the bottom edge (0,0)-(100,0), 10 wide from the measuring end, 20 beyond.
TEST(DrawPieceSeamStepsTest, AStepIsRecordedAndBuiltStrictlyInsideTheElement)
{
    const struct {
        const char* name;
        float distance;
        int stepType, fromEnd;
        bool accepted;
        uint32_t kind;
        float position, value1, value2;
        std::vector<FloatPoint> path;
    } cases[] = {
        {"square, from the start",
         30,
         0,
         0,
         true,
         SLK_STEP | SLK_STEP_PERPENDICULAR,
         30,
         10,
         20,
         {{0, -10}, {30, -10}, {30, -20}, {100, -20}}},
        {"square, from the end",
         -30,
         0,
         1,
         true,
         SLK_STEP | SLK_STEP_PERPENDICULAR,
         70,
         20,
         10,
         {{0, -20}, {70, -20}, {70, -10}, {100, -10}}},
        {"vertical",
         30,
         1,
         0,
         true,
         SLK_STEP | SLK_STEP_VERTICAL,
         30,
         10,
         20,
         {{0, -10}, {30, -10}, {30, -20}, {100, -20}}},
        {"angle 45",
         30,
         3,
         0,
         true,
         SLK_STEP | SLK_STEP_ANGLE,
         30,
         10,
         20,
         {{0, -10}, {30, -10}, {20, -20}, {100, -20}}},
        {"at the start", 0, 0, 0, false, 0, 0, 0, 0, {}},
        {"at the end", 100, 0, 0, false, 0, 0, 0, 0, {}},
        {"at the start, from the end", -100, 0, 1, false, 0, 0, 0, 0, {}},
        {"beyond the end", 100.5f, 0, 0, false, 0, 0, 0, 0, {}},
        {"before the start", -100.5f, 0, 1, false, 0, 0, 0, 0, {}},
        {"no number", NAN, 0, 0, false, 0, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakeSquare();
        CDrawObj* edge = piece->GetOutlineElement(0);
        const auto before = Record(*piece);
        CMessageBoxCapture boxes;
        EXPECT_EQ(piece->AddSeamStep(edge, 10.0f, 20.0f, c.distance, c.stepType, 45.0f, c.fromEnd), c.accepted);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        if (!c.accepted) {
            EXPECT_EQ(Record(*piece), before);
            ASSERT_EQ(boxes.m_requests.size(), 1u);
            EXPECT_EQ(boxes.m_requests[0].text, kTooLong);
            EXPECT_EQ(boxes.m_requests[0].type, unsigned{MB_OK | MB_ICONINFORMATION});
            continue;
        }
        EXPECT_TRUE(boxes.m_requests.empty());
        const CRelationInfo* info = SeamRecord(*piece, 0);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->m_nTag, PRT_SEAM_LINE);
        EXPECT_EQ(static_cast<uint32_t>(info->m_values[0]), c.kind);
        EXPECT_EQ(info->GetFloat(1), c.value1);
        EXPECT_EQ(info->GetFloat(2), c.value2);
        EXPECT_EQ(info->GetFloat(3), c.position);
        EXPECT_EQ(info->GetFloat(4), c.stepType == 3 ? 45.0f : 0.0f);
        EXPECT_EQ(info->m_values[5], c.fromEnd);
        ExpectPath(LeafPath(piece->GetSeamLine(edge)), c.path);
    }
}

// Steps the pass cannot build are still recorded: the seam line stays the element's copy until
// the element changes so that they can be built.
TEST(DrawPieceSeamStepsTest, StepsThatCannotBeBuiltAreStillRecorded)
{
    const struct {
        const char* name;
        int stepType;
        uint32_t kind;
    } cases[] = {
        {"horizontal on a horizontal element", 2, SLK_STEP | SLK_STEP_HORIZONTAL},
        {"a type outside the dialog", 7, SLK_STEP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakeSquare();
        CDrawObj* edge = piece->GetOutlineElement(0);
        const CDrawObj* old = piece->GetSeamLine(edge);
        ASSERT_TRUE(piece->AddSeamStep(edge, 10.0f, 20.0f, 30.0f, c.stepType, 45.0f, 0));
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        EXPECT_EQ(static_cast<uint32_t>(SeamRecord(*piece, 0)->m_values[0]), c.kind);
        EXPECT_NE(piece->GetSeamLine(edge), old);
        ExpectPath(LeafPath(piece->GetSeamLine(edge)), {{0, 0}, {100, 0}});
    }
}

// Plain widths set again take the step's place.
TEST(DrawPieceSeamStepsTest, PlainWidthsReplaceAStep)
{
    auto piece = MakeSquare();
    CDrawObj* edge = piece->GetOutlineElement(0);
    ASSERT_TRUE(piece->AddSeamStep(edge, 10.0f, 20.0f, 30.0f, 0, 0.0f, 0));
    const int atEnd[] = {0};
    const float widths[] = {15.0f};
    piece->SetSeamAllowance(&edge, atEnd, widths, 1);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(SeamRecord(*piece, 0)->m_values[0], static_cast<int32_t>(SLK_PLAIN));
    ExpectPath(LeafPath(piece->GetSeamLine(edge)), {{0, -15}, {100, -15}});
}

TEST(DrawPieceSeamStepsTest, TheAxisAndStrangersTakeNoStep)
{
    auto piece = MakeSquare();
    piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
    CDrawLine stranger(0, 0, 100, 0);
    const auto before = Record(*piece);
    CMessageBoxCapture boxes;
    EXPECT_FALSE(piece->AddSeamStep(piece->GetOutlineElement(3), 10.0f, 20.0f, 30.0f, 0, 0.0f, 0));
    EXPECT_FALSE(piece->AddSeamStep(&stranger, 10.0f, 20.0f, 30.0f, 0, 0.0f, 0));
    EXPECT_EQ(Record(*piece), before);
    EXPECT_TRUE(boxes.m_requests.empty());
}

// What the seam-step tool does on a piece shown unfolded: the twin runs the other way, so a step
// 30 from the start of a 100 element is made on the twin 70 from its start, measured from the end.
TEST(DrawPieceSeamStepsTest, TheTwinStepOfAnUnfoldedPieceMirrorsTheStep)
{
    // The square with its halves meeting at x = 50: elements 3 to 5 mirror 2 to 0.
    auto piece = MakePolygonPiece({{50, 0}, {100, 0}, {100, 100}, {50, 100}, {0, 100}, {0, 0}}, 10.0f);
    CDrawObj* right = piece->GetOutlineElement(1); // (100,0)-(100,100)
    CDrawObj* left = piece->GetOutlineElement(4);  // (0,100)-(0,0)
    piece->AddInnerEntity(new CDrawLine(50, -20, 50, 120), PER_SYMMETRY_AXIS);
    for (int i = 0; i < 3; ++i) {
        piece->AddEntityRelation(piece->GetOutlineElement(i), piece->GetOutlineElement(5 - i), PRT_MIRROR_TWIN);
        piece->GetOutlineElement(5 - i)->m_dwType |= DOT_MIRRORED;
    }
    piece->m_dwFlags = 0x3;
    ASSERT_TRUE(piece->AddSeamStep(right, 10.0f, 20.0f, 30.0f, 0, 0.0f, 0));
    EXPECT_EQ(SeamRecord(*piece, 4)->m_values[0], static_cast<int32_t>(SLK_PLAIN)); // the twin is the caller's
    ASSERT_TRUE(piece->AddSeamStep(piece->GetMirrorTwin(right), 20.0f, 10.0f, 100.0f - 30.0f, 0, 0.0f, 1));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(SeamRecord(*piece, 4)->GetFloat(3), 70.0f);
    ExpectPath(LeafPath(piece->GetSeamLine(right)), {{110, 0}, {110, 30}, {120, 30}, {120, 100}});
    ExpectPath(LeafPath(piece->GetSeamLine(left)), {{-20, 100}, {-20, 30}, {-10, 30}, {-10, 0}});
    EXPECT_TRUE(piece->GetSeamLine(left)->m_dwType & DOT_MIRRORED);
}

// On the dart piece's bottom edge (40 + dart + 40) the distance leaves the dart's legs out.
TEST(DrawPieceSeamStepsTest, TheDistanceLeavesTheDartOut)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    EXPECT_FLOAT_EQ(piece->GetMeasuredLength(p.edge), 80.0f);
    CMessageBoxCapture boxes;
    EXPECT_FALSE(piece->AddSeamStep(p.edge, 10.0f, 20.0f, 80.0f, 1, 0.0f, 0));
    ASSERT_TRUE(piece->AddSeamStep(p.edge, 10.0f, 20.0f, 50.0f, 1, 0.0f, 0));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(SeamRecord(*piece, 0)->GetFloat(3), 50.0f);
    // The vertical joint stands at x = 70, 10 into the member after the dart.
    const std::vector<FloatPoint> path = LeafPath(piece->GetSeamLine(p.edge));
    bool joint = false;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        joint |= std::fabs(path[i].x - 70) < 0.01f && std::fabs(path[i + 1].x - 70) < 0.01f &&
                 std::fabs(path[i].y + 10) < 0.01f && std::fabs(path[i + 1].y + 20) < 0.01f;
    EXPECT_TRUE(joint);
}

// The notch at the step point leaves its group; the notches after it keep their places. Seven
// notches 10 apart on the bottom edge (0,0)-(100,0).
TEST(DrawPieceSeamStepsTest, TheNotchAtTheStepPointIsTakenOut)
{
    using S = std::vector<float>;
    const struct {
        const char* name;
        bool groupFromEnd;
        float distance;
        int fromEnd;
        S spacings;   // the first eight after the step
        int lastSlot; // where the last notch went; -1: it was taken out
    } cases[] = {
        {"the sixth notch", false, 60, 0, {10, 10, 10, 10, 10, 20, 0, 0}, 5},
        {"the last notch", false, 70, 0, {10, 10, 10, 10, 10, 10, 0, 0}, -1},
        {"the first notch", false, 10, 0, {20, 10, 10, 10, 10, 10, 0, 0}, 5},
        {"0.01 beside a notch", false, 60.01f, 0, {10, 10, 10, 10, 10, 10, 10, 0}, 6},
        {"measured from the other end", true, 40, 0, {10, 10, 10, 10, 10, 20, 0, 0}, 5},
        {"both from the end", true, -40, 1, {10, 10, 10, 20, 10, 10, 0, 0}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakeSquare();
        CDrawObj* edge = piece->GetOutlineElement(0);
        auto* notches = new CDrawNotches;
        for (int i = 0; i < CDrawNotches::kMaxNotches; ++i)
            notches->m_afSpacing[static_cast<size_t>(i)] = i < 7 ? 10.0f : 0.0f;
        notches->m_afRelAngle[6] = 0.5f; // the last notch stands at an angle of its own
        notches->m_bFromEnd = c.groupFromEnd ? 1 : 0;
        notches->m_pElement = edge;
        notches->m_pPiece = piece.get();
        ASSERT_TRUE(piece->AddMark(notches));
        ASSERT_TRUE(piece->AddSeamStep(edge, 10.0f, 20.0f, c.distance, 0, 0.0f, c.fromEnd));
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        EXPECT_EQ(S(notches->m_afSpacing.begin(), notches->m_afSpacing.begin() + 8), c.spacings);
        // The last notch keeps its angle wherever its slot went.
        if (c.lastSlot >= 0) {
            EXPECT_EQ(notches->m_afRelAngle[static_cast<size_t>(c.lastSlot)], 0.5f);
        }
        EXPECT_EQ(notches->m_pCutEdge, piece->GetSeamLine(edge));
    }
}

// A capped dart on the bottom edge of the dart piece, whose seam line is y = -10: each leg,
// carried on from the outline, crosses it, and a tick 3 long runs back from there along the leg.
TEST(DrawPieceSeamStepsTest, DartCapsAreTickedOnTheSeamLine)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    CDrawObj* edges[] = {p.edge, p.sides[0]};
    auto capMarks = [&] {
        std::vector<const CDrawComposite*> out;
        for (const CDrawObj* m : piece->m_pMarks->m_children)
            if (m && m->m_nRole == PER_SEAM_DART_CAP)
                out.push_back(dynamic_cast<const CDrawComposite*>(m));
        return out;
    };

    // Not capped: no ticks.
    piece->BuildDartCapsOnSeam(edges, 2);
    EXPECT_TRUE(capMarks().empty());

    p.dart->m_bCapped = 1;
    for (int run = 0; run < 2; ++run) { // a second run replaces the first run's ticks
        SCOPED_TRACE(run);
        piece->BuildDartCapsOnSeam(edges, 2);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        const auto caps = capMarks();
        ASSERT_EQ(caps.size(), 1u);
        ASSERT_NE(caps[0], nullptr);
        EXPECT_EQ(piece->GetRelationPartner(p.dart, PRT_SEAM_DART_CAP), caps[0]);
        ASSERT_EQ(caps[0]->GetChildCount(), 2);
        // The first leg (40,0)-(50,30) points away from the seam line: found the other way.
        const float up = 3.0f / std::sqrt(10.0f); // the tick's run across; it rises three times that
        ExpectNear(FirstPointOf(caps[0]->GetChild(0)), {40 - 10.0f / 3, -10});
        ExpectNear(LastPointOf(caps[0]->GetChild(0)), {40 - 10.0f / 3 + up, -10 + 3 * up});
        ExpectNear(FirstPointOf(caps[0]->GetChild(1)), {60 + 10.0f / 3, -10});
        ExpectNear(LastPointOf(caps[0]->GetChild(1)), {60 + 10.0f / 3 - up, -10 + 3 * up});
    }

    // A seam line the legs never reach: the old ticks go and none come.
    p.seams[0]->SetPoint(0, -500, -1000);
    p.seams[0]->SetPoint(1, -500, 1000);
    piece->BuildDartCapsOnSeam(edges, 1);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_TRUE(capMarks().empty());
    EXPECT_EQ(piece->FindRelation(p.dart, PRT_SEAM_DART_CAP), -1);
}

// The dart of the dart piece capped by the dart record's own cap builder, and the piece set as a
// capped dart leaves it: the cap shape stands in the edge in the legs' place, tied to the dart, and
// the legs are in the inner block. The distance leaves the cap out, and the legs still give the
// ticks on the stepped seam line (as the seam tool makes them: widths first, then the ticks).
TEST(DrawPieceSeamStepsTest, ACappedDartIsLeftOutAndTickedOnTheSeamLine)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    CDrawObj* cap = nullptr;
    ASSERT_TRUE(p.dart->BuildCap(p.edge, p.legs, 0, &cap));
    p.legs->m_dwType &= ~static_cast<uint32_t>(DOT_CHAINMEMBER);
    piece->AddInnerEntity(p.legs, PER_DART_CAP);
    piece->AddEntityRelation(p.dart, cap, PRT_DART_CAP);
    piece->MarkMembers();
    ASSERT_EQ(CheckPieceInvariants(*piece), "");

    EXPECT_FLOAT_EQ(piece->GetMeasuredLength(p.edge), 80.0f);
    ASSERT_TRUE(piece->AddSeamStep(p.edge, 10.0f, 20.0f, 50.0f, 1, 0.0f, 0));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    // The seam line goes round the cap shape, then the vertical joint 10 into the member after it.
    ExpectPath(LeafPath(piece->GetSeamLine(p.edge)), {{0, -10},
                                                      {40 - 10.0f / 3, -10},
                                                      {44, -15.5f},
                                                      {50, -20},
                                                      {56, -15.5f},
                                                      {60 + 10.0f / 3, -10},
                                                      {70, -10},
                                                      {70, -20},
                                                      {100, -20}});

    CDrawObj* edges[] = {p.edge};
    piece->BuildDartCapsOnSeam(edges, 1);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    const auto* ticks = dynamic_cast<const CDrawComposite*>(piece->GetRelationPartner(p.dart, PRT_SEAM_DART_CAP));
    ASSERT_NE(ticks, nullptr);
    ASSERT_EQ(ticks->GetChildCount(), 2);
    const float up = 3.0f / std::sqrt(10.0f);
    ExpectNear(FirstPointOf(ticks->GetChild(0)), {40 - 10.0f / 3, -10});
    ExpectNear(LastPointOf(ticks->GetChild(0)), {40 - 10.0f / 3 + up, -10 + 3 * up});
    ExpectNear(FirstPointOf(ticks->GetChild(1)), {60 + 10.0f / 3, -10});
    ExpectNear(LastPointOf(ticks->GetChild(1)), {60 + 10.0f / 3 - up, -10 + 3 * up});
}

// A knife pleat made across the rectangle puts 20 of pleat into the bottom edge at x = 50 to 70:
// the distance leaves the pleat out.
TEST(DrawPieceSeamStepsTest, ThePleatIsLeftOutOfTheDistance)
{
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    auto* line = new CDrawLine(50, 90, 50, -10);
    piece->AddInnerEntity(line, PER_INNER);
    piece->MarkMembers();
    ASSERT_NE(piece->MakePleats(line, 20.0f, 20.0f, 10, nullptr, false), nullptr);
    ASSERT_EQ(CheckPieceInvariants(*piece), "");
    CDrawObj* edge = piece->GetOutlineElement(0);
    EXPECT_FLOAT_EQ(piece->GetMeasuredLength(edge), 100.0f);
    ASSERT_TRUE(piece->AddSeamStep(edge, 10.0f, 20.0f, 60.0f, 1, 0.0f, 0));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    // The joint stands 10 beyond the pleat's end, at 60 of edge without the pleat.
    ExpectPath(LeafPath(piece->GetSeamLine(edge)),
               {{0, -10}, {50, -10}, {60, -10}, {70, -10}, {80, -10}, {80, -20}, {120, -20}});
}
