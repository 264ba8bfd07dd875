// Notch groups in a pattern piece: adding them (with the mirrored twin on a piece shown unfolded),
// the refit pass re-linking and rebuilding them, and the notch directions taken from the line
// with its darts counted as closed.
#include "CommonTestSupport.h"
#include "lines/DrawComposite.h"
#include "marks/DrawNotches.h"

#include "PieceTestSupport.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using piece_test::CheckPieceInvariants;
using piece_test::MakeDartPiece;
using piece_test::PieceParts;
using piece_test::Unfold;

namespace {

// A U notch group 3 wide and 5 deep with the spacings, linked to line, cut edge and piece.
CDrawNotches* MakeNotches(CDrawObj* line, CDrawObj* cutEdge, CDrawPiece* piece, std::initializer_list<float> spacings)
{
    auto* g = new CDrawNotches;
    g->m_fWidth = 3.0f;
    g->m_fDepth = 5.0f;
    size_t i = 0;
    for (float s : spacings)
        g->m_afSpacing[i++] = s;
    g->m_pPiece = piece;
    g->BuildMarks(line, cutEdge);
    return g;
}

} // namespace

TEST(DrawPieceNotchesTest, AddingNotchesLaysTheTwinAndReplacesTheOlderGroup)
{
    for (bool unfolded : {false, true}) {
        SCOPED_TRACE(unfolded);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        if (unfolded)
            Unfold(piece.get(), p);
        CDrawNotches* g = MakeNotches(p.sides[0], p.seams[1], piece.get(), {20});
        // A stale index naming the line itself: the twin of that member is not the mark's twin.
        piece->NumberParts();
        g->m_nIndex = p.sides[0]->m_nIndex;
        ASSERT_TRUE(piece->AddMark(g));
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        EXPECT_TRUE(piece->IsOutlineElement(p.sides[2]));
        EXPECT_EQ(piece->GetRelationPartner(p.sides[0], PRT_NOTCH), g);
        ASSERT_GE(piece->m_pMarks->GetChildCount(), 2);
        EXPECT_EQ(piece->m_pMarks->GetChild(0), g);
        if (!unfolded) {
            EXPECT_EQ(piece->m_pMarks->GetChildCount(), 2);
            EXPECT_EQ(piece->GetMirrorTwin(g), nullptr);
            continue;
        }
        // The twin lies behind the mark at the front, on the twin line and its seam line, counted
        // from the other end, mirrored about the axis.
        ASSERT_EQ(piece->m_pMarks->GetChildCount(), 3);
        auto* twin = dynamic_cast<CDrawNotches*>(piece->m_pMarks->GetChild(1));
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(piece->GetMirrorTwin(g), twin);
        EXPECT_EQ(piece->GetRelationPartner(p.sides[2], PRT_NOTCH), twin);
        EXPECT_EQ(twin->m_pElement, p.sides[2]);
        EXPECT_EQ(twin->m_pCutEdge, p.seams[3]);
        EXPECT_EQ(twin->m_bFromEnd, 1);
        EXPECT_TRUE(twin->m_dwType & DOT_MIRRORED);
        EXPECT_FALSE(g->m_dwType & DOT_MIRRORED);
        ASSERT_EQ(twin->GetPointCount(), 1);
        EXPECT_NEAR(twin->GetPointX(0), 0.0f, 1e-3);
        EXPECT_NEAR(twin->GetPointY(0), 20.0f, 1e-3);
        // Cut in from the twin's seam line at x = -10.
        ASSERT_EQ(twin->GetChildCount(), 1);
        const auto* shape = dynamic_cast<const CDrawComposite*>(twin->GetChild(0));
        ASSERT_EQ(shape->GetChildCount(), 3);
        EXPECT_NEAR(shape->GetChild(0)->GetPointX(0), -10.0f, 1e-3);

        // A second group on the line replaces the first and its twin.
        CDrawNotches* g2 = MakeNotches(p.sides[0], p.seams[1], piece.get(), {40});
        ASSERT_TRUE(piece->AddMark(g2));
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        ASSERT_EQ(piece->m_pMarks->GetChildCount(), 3);
        EXPECT_EQ(piece->m_pMarks->GetChild(0), g2);
        auto* twin2 = dynamic_cast<CDrawNotches*>(piece->m_pMarks->GetChild(1));
        ASSERT_NE(twin2, nullptr);
        EXPECT_EQ(piece->GetMirrorTwin(g2), twin2);
        EXPECT_NEAR(twin2->GetPointY(0), 40.0f, 1e-3);
        EXPECT_EQ(piece->m_pMarks->GetChild(2), p.mark);
    }
}

TEST(DrawPieceNotchesTest, RefitRelinksAlwaysAndRebuildsOnlyWhenAsked)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    CDrawNotches* g = MakeNotches(p.sides[0], p.seams[1], piece.get(), {20});
    CDrawNotches* inner = MakeNotches(p.innerLine, nullptr, piece.get(), {10});
    ASSERT_TRUE(piece->AddMark(g));
    ASSERT_TRUE(piece->AddMark(inner));

    // Links lost (as after loading or copying): re-linked without touching the shapes.
    g->m_pElement = nullptr;
    g->m_pCutEdge = nullptr;
    g->m_pPiece = nullptr;
    g->m_afSpacing[0] = 50.0f;
    inner->m_pCutEdge = p.seams[0]; // a stale seam link on a line that has no seam line
    piece->RefitMarks(false);
    EXPECT_EQ(g->m_pElement, p.sides[0]);
    EXPECT_EQ(g->m_pCutEdge, p.seams[1]);
    EXPECT_NEAR(g->GetPointY(0), 20.0f, 1e-3);
    EXPECT_EQ(inner->m_pElement, p.innerLine);
    EXPECT_EQ(inner->m_pCutEdge, p.seams[0]);

    // Rebuilt: the new spacing, cut in from the seam line at x = 110; the stale seam link goes.
    piece->RefitMarks(true);
    EXPECT_EQ(g->m_pPiece, piece.get());
    ASSERT_EQ(g->GetPointCount(), 1);
    EXPECT_NEAR(g->GetPointY(0), 50.0f, 1e-3);
    const auto* shape = dynamic_cast<const CDrawComposite*>(g->GetChild(0));
    ASSERT_NE(shape, nullptr);
    EXPECT_NEAR(shape->GetChild(0)->GetPointX(0), 110.0f, 1e-3);
    EXPECT_EQ(inner->m_pCutEdge, nullptr);
    const auto* innerShape = dynamic_cast<const CDrawComposite*>(inner->GetChild(0));
    ASSERT_NE(innerShape, nullptr);
    EXPECT_NEAR(innerShape->GetChild(0)->GetPointY(0), 40.0f, 1e-3) << "at the inner line itself";

    // The marks follow a move of the whole piece and the pass leaves them where they are.
    piece->Offset(10.0f, 0.0f);
    piece->RefitMarks(true);
    EXPECT_NEAR(g->GetPointX(0), 110.0f, 1e-3);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

TEST(DrawPieceNotchesTest, DirectionsAreTakenWithTheDartsClosed)
{
    // A chain (0,0)-(25,0), dart legs (25,0)-(37,16)-(49,0) of 40, then (49,0)-(129,60), closed
    // by a line back to the start.
    CDrawPiece piece;
    piece.m_pOutline = new CDrawFill;
    auto* edge = new CDrawPoly;
    auto* legs = new CDrawPoly;
    edge->CDrawComposite::AddChild(new CDrawLine(0, 0, 25, 0));
    legs->CDrawComposite::AddChild(new CDrawLine(25, 0, 37, 16));
    legs->CDrawComposite::AddChild(new CDrawLine(37, 16, 49, 0));
    legs->m_dwType |= DOT_CHAINMEMBER;
    edge->CDrawComposite::AddChild(legs);
    edge->CDrawComposite::AddChild(new CDrawLine(49, 0, 129, 60));
    piece.m_pOutline->CDrawComposite::AddChild(edge);
    piece.m_pOutline->CDrawComposite::AddChild(new CDrawLine(129, 60, 0, 0)); // closes the outline
    auto* dart = new CDrawDart;
    piece.AddFeatureRecord(dart, 0);
    piece.AddEntityRelation(dart, legs, PRT_DART_SIDE);
    piece.MarkMembers();

    CDrawNotches* g = MakeNotches(edge, nullptr, &piece, {20, 30});
    ASSERT_EQ(g->GetChildCount(), 2);
    ASSERT_TRUE(piece.AddMark(g));
    g->m_afRelAngle = {};
    g->m_afRelAngle[0] = -kHalfPi;
    g->m_afRelAngle[1] = -kHalfPi;
    g->m_afAngle.fill(9.0f);
    piece.UpdateNotchAngles(g);
    // Notch 1 at 20 on the first element; notch 2 at 50 + 40 = 90, 25 into the last element.
    EXPECT_NEAR(g->m_afAngle[0], -kHalfPi, 1e-5);
    EXPECT_NEAR(g->m_afAngle[1], std::atan2(60.0f, 80.0f) - kHalfPi, 1e-5);
    EXPECT_EQ(g->m_afAngle[2], 9.0f);

    // A notch without a relative angle keeps its absolute one; so does a group that is not the
    // line's notch group.
    g->m_afRelAngle[0] = 0.0f;
    g->m_afAngle[0] = 0.3f;
    piece.UpdateNotchAngles(g);
    EXPECT_EQ(g->m_afAngle[0], 0.3f);
    CDrawNotches stranger;
    stranger.m_pElement = edge;
    stranger.m_afSpacing[0] = 20.0f;
    stranger.m_afRelAngle[0] = -kHalfPi;
    stranger.AddChild(new CDrawComposite);
    piece.UpdateNotchAngles(&stranger);
    EXPECT_EQ(stranger.m_afAngle[0], 0.0f);

    // More notch shapes than the lists hold: only ten directions are taken.
    for (int i = 0; i < 10; ++i)
        g->AddChild(new CDrawComposite);
    g->m_afRelAngle.fill(-kHalfPi);
    g->m_afSpacing.fill(5.0f);
    piece.UpdateNotchAngles(g);
    EXPECT_NEAR(g->m_afAngle[9], std::atan2(60.0f, 80.0f) - kHalfPi, 1e-5);
    EXPECT_EQ(CheckPieceInvariants(piece), "");
}

TEST(DrawPieceNotchesTest, OneLoadGivesWhatTheNextSaveWrites)
{
    // A group on the top edge (100,80)-(0,80), cut in from its seam line at y = 90. Its stored
    // directions: none yet (as the dialog leaves them), or those its first build gave.
    for (bool built : {false, true}) {
        SCOPED_TRACE(built);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        CDrawNotches* g = MakeNotches(p.sides[1], p.seams[2], piece.get(), {30});
        ASSERT_TRUE(piece->AddMark(g));
        if (!built) {
            g->m_afAngle.fill(0.0f);
            g->m_afRelAngle.fill(0.0f);
        }
        piece->NumberParts();
        const std::vector<uint8_t> first = Record(*piece);
        std::unique_ptr<CDrawObj> once = Read(first);
        ASSERT_NE(once, nullptr);
        const std::vector<uint8_t> second = Record(*once);
        std::unique_ptr<CDrawObj> twice = Read(second);
        ASSERT_NE(twice, nullptr);
        EXPECT_EQ(Record(*twice), second);

        // Perpendicular to the edge, which runs in -x: relative -pi/2, absolute +pi/2 (up, to the
        // seam line), as the next load takes it again.
        const auto* loaded = dynamic_cast<const CDrawPiece*>(once.get());
        ASSERT_NE(loaded, nullptr);
        const auto* group = dynamic_cast<const CDrawNotches*>(loaded->m_pMarks->GetChild(0));
        ASSERT_NE(group, nullptr);
        EXPECT_NEAR(group->m_afRelAngle[0], -kHalfPi, 1e-5);
        EXPECT_NEAR(group->m_afAngle[0], kHalfPi, 1e-5);
    }
}

TEST(DrawPieceNotchesTest, HostileStoredAnglesAreMirroredUnfoldedAndRotatedAtOnce)
{
    // A group on the top edge whose record carries directions far out of any turn. Mirroring
    // turned them into half turns with a loop of whole turns, which a value such as 3e38 (which a
    // turn does not change) never left.
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    CDrawNotches* g = MakeNotches(p.sides[1], p.seams[2], piece.get(), {30});
    ASSERT_TRUE(piece->AddMark(g));
    g->m_afAngle[0] = 3e38f;
    g->m_afRelAngle[0] = -3e38f;
    piece->NumberParts();
    const std::unique_ptr<CDrawObj> read = Read(Record(*piece));
    const auto* loaded = dynamic_cast<const CDrawPiece*>(read.get());
    ASSERT_NE(loaded, nullptr);
    auto groups = [](const CDrawPiece& q) {
        std::vector<const CDrawNotches*> out;
        for (int i = 0; q.m_pMarks && i < q.m_pMarks->GetChildCount(); ++i)
            if (const auto* n = dynamic_cast<const CDrawNotches*>(q.m_pMarks->GetChild(i)))
                out.push_back(n);
        return out;
    };
    ASSERT_EQ(groups(*loaded).size(), 1u);
    ASSERT_EQ(std::fabs(groups(*loaded)[0]->m_afRelAngle[0]), 3e38f);

    // The operations of a piece that mirror its marks, and the rotation: each ends, and a mirrored
    // group's directions lie near zero.
    struct Case {
        const char* what;
        std::function<bool(CDrawPiece&)> run;
        bool mirrors;
    };
    const Case cases[] = {
        {"mirror", [](CDrawPiece& q) { return q.MirrorAboutLine(0, 0, 0, 100); }, true},
        {"unfold",
         [](CDrawPiece& q) {
             // About the left side, (0, 80)-(0, 0).
             for (int i = 0; i < q.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
                 CDrawObj* e = q.GetOutlineElement(i);
                 if (e && e->GetPointX(0) == 0.0f && e->GetPointX(e->GetPointCount() - 1) == 0.0f)
                     return q.UnfoldSymmetric(e) == &q;
             }
             return false;
         },
         true},
        {"rotate",
         [](CDrawPiece& q) {
             q.Rotate(50, 40, 0.5f);
             return true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawPiece copy(*loaded);
        ASSERT_TRUE(c.run(copy));
        const std::vector<const CDrawNotches*> after = groups(copy);
        ASSERT_GE(after.size(), 1u);
        // The groups mirrored: the relative direction within half a turn, the direction (the
        // element's and the relative one) within a turn.
        int turned = 0;
        for (const CDrawNotches* n : after) {
            EXPECT_TRUE(std::isfinite(n->m_afAngle[0]) && std::isfinite(n->m_afRelAngle[0]));
            turned += std::fabs(n->m_afRelAngle[0]) <= kPi + 1e-6f && std::fabs(n->m_afAngle[0]) <= 2 * kPi + 1e-6f;
        }
        if (c.mirrors) {
            EXPECT_GE(turned, 1);
        }
        EXPECT_NE(Read(Record(copy)), nullptr);
    }
}
