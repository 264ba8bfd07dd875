// The dart shaping tools played through the pattern view: 省道曲线化 turns a dart's straight legs
// into a symmetric pair of curves (one undo step that gives the straight legs back byte for byte;
// refusals for unequal legs, a curved or capped dart; the seam line laid again); 省圆顺 picks the
// darts of one edge, builds the edge with the darts closed, lets its inner nodes be dragged and
// re-opens the darts with apex and angle kept; 省转分割线 closes a dart of the structure drawing
// into a split line. Each command runs from its menu item and its button on the dart toolbar.
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "ToolHarness.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace dartshapingtoolstest {

constexpr unsigned kCurve = 32852;
constexpr unsigned kSmooth = 32846;
constexpr unsigned kSplit = 32876;

using piece_test::Dist;
using piece_test::First;
using piece_test::Last;

// A pattern piece whose bottom edge is one chain of straight elements and darts along y = 0; a
// dart is 'd' (A (x, 0), T (x + 5, 30), B (x + 10, 0)), an element 'e' (20 long). The piece is
// closed by three sides 100 high.
CDrawPiece* MakeEdgePiece(const std::string& pattern)
{
    auto* piece = new CDrawPiece;
    piece->m_strName = "P";
    piece->m_pOutline = new CDrawFill;
    auto* edge = new CDrawPoly;
    std::vector<std::pair<CDrawDart*, CDrawPoly*>> darts;
    float x = 0.0f;
    for (char c : pattern) {
        if (c == 'd') {
            auto* legs = new CDrawPoly;
            legs->CDrawComposite::AddChild(new CDrawLine(x, 0, x + 5, 30));
            legs->CDrawComposite::AddChild(new CDrawLine(x + 5, 30, x + 10, 0));
            legs->m_dwType |= DOT_CHAINMEMBER;
            edge->CDrawComposite::AddChild(legs);
            darts.emplace_back(new CDrawDart, legs);
            x += 10.0f;
        } else {
            edge->CDrawComposite::AddChild(new CDrawLine(x, 0, x + 20, 0));
            x += 20.0f;
        }
    }
    piece->m_pOutline->CDrawComposite::AddChild(edge);
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(x, 0, x, 100));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(x, 100, 0, 100));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 100, 0, 0));
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    for (auto& [dart, legs] : darts) {
        piece->AddFeatureRecord(dart, 0);
        piece->AddEntityRelation(edge, dart, PRT_DART_EDGE);
        piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
    }
    piece->MarkMembers();
    return piece;
}

class DartShapingToolsTest : public CToolTest {
protected:
    // A piece bar that records the calls the tools make on it.
    void SetUp() override
    {
        CToolTest::SetUp();
        m_syncs.clear();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        m_previous = CPieceBar::SetSyncCallObserver(
            [this](const char* member, CDrawPiece* base) { m_syncs.push_back({member, base}); });
    }
    void TearDown() override
    {
        CPieceBar::SetSyncCallObserver(std::move(m_previous));
        CToolTest::TearDown();
    }
    // The piece bar was told about the piece once, after the replacement.
    void ExpectBarToldOf(const CDrawPiece* piece)
    {
        ASSERT_EQ(m_syncs.size(), 1u);
        EXPECT_EQ(m_syncs[0].first, "UpdateCutPiece");
        EXPECT_EQ(m_syncs[0].second, piece);
    }
    std::vector<std::pair<std::string, const CDrawPiece*>> m_syncs;
    CPieceBar::SyncCallObserver m_previous;

    CDrawPiece* Add(CDrawPiece* piece)
    {
        EXPECT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        return piece;
    }
    // The dart piece of the entity tests: a dart A (40,0), T (50,30), B (60,0) in its bottom edge.
    CDrawPiece* AddDartPiece(piece_test::PieceParts* parts = nullptr) { return Add(piece_test::MakeDartPiece(parts)); }
    CDrawPiece* ThePiece()
    {
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e))
                return p;
        return nullptr;
    }
    int Recorded() { return UndoCount() - m_base; }
    void ExpectEnded()
    {
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
    }
    int m_base = 0;
};

// ---- 省道曲线化 ----

// The two curves of a curved dart are mirror images about the vertical axis x = axisX.
void ExpectSymmetric(const CDrawObj* legs, float axisX)
{
    const auto* chain = dynamic_cast<const CDrawComposite*>(legs);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->GetChildCount(), 2);
    const auto* a = dynamic_cast<const CDrawCurve*>(chain->GetChild(0));
    const auto* b = dynamic_cast<const CDrawCurve*>(chain->GetChild(1));
    ASSERT_TRUE(a && b);
    for (float f : {0.25f, 0.5f, 0.75f}) {
        const FloatPoint pa = a->PointAtParameter(f);
        const FloatPoint pb = b->PointAtParameter(1.0f - f);
        EXPECT_NEAR(pa.x, 2.0f * axisX - pb.x, 1e-2f) << f;
        EXPECT_NEAR(pa.y, pb.y, 1e-2f) << f;
    }
}

// Points along a line, a curve or a chain of them, close together.
void SamplePath(const CDrawObj* e, std::vector<FloatPoint>* out)
{
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e)) {
        for (int i = 0; i < group->GetChildCount(); ++i)
            SamplePath(group->GetChild(i), out);
        return;
    }
    constexpr int kSteps = 400;
    const auto* curve = dynamic_cast<const CDrawCurve*>(e);
    const FloatPoint a = First(e), b = Last(e);
    for (int i = 0; i <= kSteps; ++i) {
        const float f = static_cast<float>(i) / kSteps;
        out->push_back(curve ? curve->PointAtParameter(f) : FloatPoint{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
    }
}

float DistanceToPath(const std::vector<FloatPoint>& path, FloatPoint p)
{
    float best = INFINITY;
    for (const FloatPoint& q : path)
        best = std::min(best, Dist(p, q));
    return best;
}

// The seam line runs the width w away from each curved leg, on the right of the edge's direction
// (outside the piece, into the dart), wherever the dart is open wide enough for the seam to follow
// its legs (not at the apex, where the two offsets meet, nor at the edge, where the seam turns).
void ExpectSeamAlongLegs(const CDrawObj* seam, const CDrawObj* legs, float w)
{
    std::vector<FloatPoint> path;
    SamplePath(seam, &path);
    const auto* chain = dynamic_cast<const CDrawComposite*>(legs);
    ASSERT_TRUE(chain && chain->GetChildCount() == 2);
    for (int leg = 0; leg < 2; ++leg) {
        const auto* curve = dynamic_cast<const CDrawCurve*>(chain->GetChild(leg));
        ASSERT_NE(curve, nullptr);
        std::vector<FloatPoint> other;
        SamplePath(chain->GetChild(1 - leg), &other);
        int checked = 0;
        for (float f : {0.2f, 0.3f, 0.4f, 0.5f, 0.6f}) {
            const float at = leg == 0 ? f : 1.0f - f;
            SCOPED_TRACE(testing::Message() << "leg " << leg << " at " << at);
            const FloatPoint p = curve->PointAtParameter(at);
            if (DistanceToPath(other, p) < 2.5f * w)
                continue;
            ++checked;
            const FloatPoint p1 = curve->PointAtParameter(at - 0.01f), p2 = curve->PointAtParameter(at + 0.01f);
            const float len = Dist(p1, p2);
            ASSERT_GT(len, 0.0f);
            const FloatPoint right{w * (p2.y - p1.y) / len, -w * (p2.x - p1.x) / len};
            EXPECT_NEAR(DistanceToPath(path, p), w, 0.1f);
            EXPECT_LT(DistanceToPath(path, {p.x + right.x, p.y + right.y}), 0.1f);
        }
        EXPECT_GE(checked, 2) << "leg " << leg;
    }
}

TEST_F(DartShapingToolsTest, CurvingPutsASymmetricPairInOneUndoStep)
{
    // The confirming points: on the first leg's side, exactly on the axis (the second leg works),
    // and after crossing the axis.
    struct Case {
        const char* name;
        std::vector<FloatPoint> moves;
    } cases[] = {
        {"first side", {{38, 18}}},
        {"on the axis", {{50, 10}}},
        {"crossing the axis", {{38, 18}, {45, 12}, {62, 18}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        piece_test::PieceParts parts{};
        CDrawPiece* piece = AddDartPiece(&parts);
        // The bottom edge's seam line is a plain one, 2 wide: narrow enough to follow the legs
        // into the dart rather than run under it.
        constexpr float kSeam = 2.0f;
        CRelationInfo* widths = nullptr;
        piece->m_pRelations->GetAt(piece->FindRelation(parts.edge, PRT_SEAM_LINE), nullptr, nullptr, nullptr, &widths);
        ASSERT_NE(widths, nullptr);
        widths->m_values[0] = SLK_PLAIN;
        widths->SetFloat(1, kSeam);
        widths->SetFloat(2, kSeam);
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        // The seam line the straight legs give.
        std::unique_ptr<CDrawPiece> straight(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
        piece_test::RunPasses(*straight);
        const std::vector<uint8_t> straightSeam =
            CToolHarness::Bytes(straight->GetSeamLine(straight->GetOutlineElement(0)));
        Start(kCurve);
        Click(45, 15); // on the first leg
        ASSERT_EQ(Step(), 1);
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kCurve, 1)});
        EXPECT_EQ(Doc().GetPickedCount(), 2); // the control point and the axis only
        for (const FloatPoint& m : c.moves)
            Move(m.x, m.y);
        Click(c.moves.back().x, c.moves.back().y);
        ExpectEnded();
        EXPECT_EQ(Recorded(), 1);
        CDrawPiece* changed = ThePiece();
        ASSERT_NE(changed, piece);
        ExpectBarToldOf(changed);
        EXPECT_EQ(piece_test::CheckPieceInvariants(*changed), "");
        const auto darts = piece_test::Darts(*changed);
        ASSERT_EQ(darts.size(), 1u);
        EXPECT_EQ(darts[0].first->m_bCurvedLegs, 1);
        CDrawPoly* legs = darts[0].second;
        ASSERT_NE(legs, nullptr);
        EXPECT_TRUE(legs->m_dwType & DOT_CHAINMEMBER);
        EXPECT_NEAR(Dist(First(legs->GetChild(0)), {40, 0}), 0.0f, 1e-3f);
        EXPECT_NEAR(Dist(Last(legs->GetChild(0)), {50, 30}), 0.0f, 1e-3f);
        EXPECT_NEAR(Dist(Last(legs->GetChild(1)), {60, 0}), 0.0f, 1e-3f);
        ExpectSymmetric(legs, 50.0f);
        // The seam line of the edge was laid again along the curved legs.
        CDrawObj* edge = changed->GetOutlineElement(0);
        CDrawObj* seam = changed->GetSeamLine(edge);
        ASSERT_NE(seam, nullptr);
        EXPECT_NE(CToolHarness::Bytes(seam), straightSeam);
        ExpectSeamAlongLegs(seam, legs, kSeam);
        const std::vector<uint8_t> after = RecordBesideSlot(changed);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(RecordBesideSlot(ThePiece()), before);
        ASSERT_TRUE(Doc().Redo());
        EXPECT_EQ(RecordBesideSlot(ThePiece()), after);
    }
}

TEST_F(DartShapingToolsTest, CurvingRefusesUnequalLegsCurvedAndCappedDarts)
{
    // Legs 100 and 101 long are taken, 100 and 101.5 are not.
    struct Case {
        float second;
        bool taken;
    } cases[] = {{101.0f, true}, {101.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        TearDown();
        SetUp();
        // A (0,0), T (0,100), B on the direction (20, -99) from T.
        auto* piece = new CDrawPiece;
        piece->m_pOutline = new CDrawFill;
        auto* edge = new CDrawPoly;
        const FloatPoint b{20.0f * c.second / 101.0f, 100.0f - 99.0f * c.second / 101.0f};
        auto* legs = new CDrawPoly;
        edge->CDrawComposite::AddChild(new CDrawLine(-50, 0, 0, 0));
        legs->CDrawComposite::AddChild(new CDrawLine(0, 0, 0, 100));
        legs->CDrawComposite::AddChild(new CDrawLine(0, 100, b.x, b.y));
        legs->m_dwType |= DOT_CHAINMEMBER;
        edge->CDrawComposite::AddChild(legs);
        edge->CDrawComposite::AddChild(new CDrawLine(b.x, b.y, 100, 0));
        piece->m_pOutline->CDrawComposite::AddChild(edge);
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(100, 0, 100, 150));
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(100, 150, -50, 150));
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(-50, 150, -50, 0));
        auto* dart = new CDrawDart;
        piece->AddFeatureRecord(dart, 0);
        piece->AddEntityRelation(edge, dart, PRT_DART_EDGE);
        piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
        piece->MarkMembers();
        Add(piece);
        Start(kCurve);
        Click(0, 50);
        EXPECT_EQ(Step(), c.taken ? 1 : 0);
    }

    TearDown();
    SetUp();
    piece_test::PieceParts parts{};
    AddDartPiece(&parts);
    // Capped: the message, nothing else.
    parts.dart->m_bCapped = 1;
    {
        CMessageBoxCapture boxes;
        Start(kCurve);
        Click(45, 15);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, "已加入省山的省,不能曲线化");
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(View().CurrentCommand, kCurve);
    }
    // Curved once: a second use is refused without a word.
    parts.dart->m_bCapped = 0;
    Click(45, 15);
    Move(38, 18);
    Click(38, 18);
    ASSERT_EQ(Recorded(), 1);
    const auto curved = piece_test::Darts(*ThePiece());
    const FloatPoint onCurve = dynamic_cast<CDrawCurve*>(curved[0].second->GetChild(0))->PointAtParameter(0.5f);
    CMessageBoxCapture boxes;
    Start(kCurve);
    Click(onCurve.x, onCurve.y); // on the curved first leg
    EXPECT_EQ(View().CurrentCommand, kCurve);
    EXPECT_EQ(Step(), 0);
    EXPECT_TRUE(boxes.m_requests.empty());
    EXPECT_EQ(Recorded(), 1);
}

TEST_F(DartShapingToolsTest, CurvingRightClickAndRefusedConfirmChangeNothing)
{
    for (bool rightClick : {true, false}) {
        SCOPED_TRACE(rightClick ? "right click" : "confirm on the leg");
        TearDown();
        SetUp();
        CDrawPiece* piece = AddDartPiece();
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        Start(kCurve);
        Click(45, 15);
        Move(38, 18);
        if (rightClick)
            RightClick(38, 18);
        else
            Click(45, 15); // within 1.0 of the leg: no curve
        ExpectEnded();
        EXPECT_EQ(Recorded(), 0);
        EXPECT_TRUE(m_syncs.empty());
        EXPECT_EQ(ThePiece(), piece);
        EXPECT_EQ(RecordBesideSlot(piece), before);
    }
}

// ---- 省圆顺 ----

class DartSmoothTest : public DartShapingToolsTest {
protected:
    // Darts at legs indices 3, 5 and 9: x of A 60, 90 and 160.
    CDrawPiece* AddThreeDarts() { return Add(MakeEdgePiece("eeededeeedee")); }
    void ClickDart(float ax) { Click(ax + 2.5f, 15.0f); }
    int* Index() { return Doc().GetIndexArray(); }
};

// The lines under e (e itself included) that show their defining points.
int PointsShownIn(const CDrawObj* e)
{
    int shown = 0;
    if (const auto* line = dynamic_cast<const CDrawLineBase*>(e))
        shown += line->m_bShowPoints ? 1 : 0;
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e))
        for (int i = 0; i < group->GetChildCount(); ++i)
            shown += PointsShownIn(group->GetChild(i));
    return shown;
}

TEST_F(DartSmoothTest, PicksTheFirstRunOfNeighboursAndTheFixedEnd)
{
    AddThreeDarts();
    Start(kSmooth);
    ClickDart(60);
    ASSERT_EQ(Step(), 1);
    ClickDart(160);
    ClickDart(90);
    ClickDart(90); // twice: once
    EXPECT_EQ(Index()[2], 3);
    RightClick(0, -50);
    EXPECT_EQ(Step(), 2);
    // As far from both chain ends (0,0) and (210,0): the first point stays.
    Click(105, -40);
    ASSERT_EQ(Step(), 3);
    const int n = Index()[2];
    ASSERT_EQ(n, 2);
    EXPECT_EQ(Index()[3], 3);
    EXPECT_EQ(Index()[4], 5);
    EXPECT_EQ(Index()[4 + 2 * n], 0);
    EXPECT_EQ(Doc().GetPickedCount(), 3);
    EXPECT_EQ(Prompts().back(), Prompt(kSmooth, 3));
}

TEST_F(DartSmoothTest, DropsEndDartsAndTakesAtMostTwentyDarts)
{
    // A dart as the chain's first element is dropped at the fixed-end click: nothing left.
    Add(MakeEdgePiece("dee"));
    Start(kSmooth);
    ClickDart(0);
    RightClick(0, -50);
    Click(0, -10);
    ExpectEnded();
    EXPECT_EQ(Recorded(), 0);

    TearDown();
    SetUp();
    std::string pattern = "e";
    for (int i = 0; i < 21; ++i)
        pattern += "de";
    Add(MakeEdgePiece(pattern));
    Start(kSmooth);
    for (int i = 0; i < 21; ++i)
        ClickDart(20.0f + 30.0f * static_cast<float>(i));
    EXPECT_EQ(Index()[2], 20);
}

TEST_F(DartSmoothTest, ADartNextToAnotherDartIsLeftAsItIs)
{
    // The elements before and after a smoothed dart go into the curve: a dart whose neighbour is
    // another dart's legs is dropped at the fixed-end click, picked or not, so no dart is lost.
    struct Case {
        const char* pattern;
        std::vector<float> picks; // x of the picked darts' A
        int smoothed;             // the legs index smoothed; -1 when nothing is
    } cases[] = {
        {"eddee", {20}, -1},      // the dart after it was not picked
        {"eddee", {30}, -1},      // the dart before it
        {"eddee", {20, 30}, -1},  // both picked: no element between them
        {"ededdee", {20, 50}, 1}, // the second is dropped, the first smoothed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.picks.front()));
        TearDown();
        SetUp();
        CDrawPiece* piece = Add(MakeEdgePiece(c.pattern));
        const size_t dartCount = piece_test::Darts(*piece).size();
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        Start(kSmooth);
        for (float x : c.picks)
            Click(x + 4.5f, 27.0f); // near the apex, away from the dart beside it
        ASSERT_EQ(Index()[2], static_cast<int>(c.picks.size()));
        RightClick(0, -50);
        Click(-10, -10);
        if (c.smoothed < 0) {
            ExpectEnded();
            EXPECT_EQ(Recorded(), 0);
            EXPECT_EQ(ThePiece(), piece);
            EXPECT_EQ(RecordBesideSlot(piece), before);
            continue;
        }
        ASSERT_EQ(Step(), 3);
        ASSERT_EQ(Index()[2], 1);
        EXPECT_EQ(Index()[3], c.smoothed);
        Click(100, 60);
        ExpectEnded();
        EXPECT_EQ(Recorded(), 1);
        CDrawPiece* changed = ThePiece();
        EXPECT_EQ(piece_test::CheckPieceInvariants(*changed), "");
        EXPECT_EQ(piece_test::Darts(*changed).size(), dartCount);
        auto* edge = dynamic_cast<CDrawPoly*>(changed->GetOutlineElement(0));
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->GetChildCount(), static_cast<int>(std::string(c.pattern).size()));
    }
}

TEST_F(DartSmoothTest, DraggingNodesThenConfirmingReopensTheDarts)
{
    for (float fixedX : {-10.0f, 230.0f}) {
        SCOPED_TRACE(fixedX < 0 ? "first point fixed" : "last point fixed");
        TearDown();
        SetUp();
        CDrawPiece* piece = AddThreeDarts();
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        Start(kSmooth);
        ClickDart(60);
        ClickDart(90);
        RightClick(0, -50);
        Click(fixedX, -10);
        ASSERT_EQ(Step(), 3);
        auto* curve = dynamic_cast<CDrawCurve*>(Doc().TopPicked(kSmooth));
        ASSERT_NE(curve, nullptr);
        const int nodes = curve->GetPointCount();
        ASSERT_GE(nodes, 4);
        // End nodes cannot be dragged, a click on the curve away from a node does nothing.
        const FloatPoint end = curve->GetShownNode(0);
        Click(end.x, end.y);
        EXPECT_EQ(Step(), 3);
        const FloatPoint mid = curve->PointAtParameter(0.5f);
        Click(mid.x, mid.y);
        EXPECT_EQ(Step(), 3);
        // An inner node dragged, the drag taken back, then dragged and dropped.
        const int inner = 1;
        const FloatPoint node = curve->GetShownNode(inner);
        Click(node.x, node.y);
        ASSERT_EQ(Step(), 4);
        Move(node.x, node.y - 3);
        RightClick(node.x, node.y - 3);
        ASSERT_EQ(Step(), 3);
        auto* shown = dynamic_cast<CDrawCurve*>(Doc().TopPicked(kSmooth));
        ASSERT_EQ(shown, curve);
        EXPECT_FALSE(curve->m_dwState & DOS_HIDDEN);
        EXPECT_NEAR(Dist(curve->GetShownNode(inner), node), 0.0f, 1e-4f);
        Click(node.x, node.y);
        Move(node.x, node.y - 2);
        Click(node.x, node.y - 2);
        ASSERT_EQ(Step(), 3);
        EXPECT_EQ(Doc().GetPickedCount(), 3);
        Click(100, 60); // away from the curve: confirm
        ExpectEnded();
        EXPECT_EQ(Recorded(), 1);
        CDrawPiece* changed = ThePiece();
        ASSERT_NE(changed, piece);
        ExpectBarToldOf(changed);
        EXPECT_EQ(piece_test::CheckPieceInvariants(*changed), "");
        auto* edge = dynamic_cast<CDrawPoly*>(changed->GetOutlineElement(0));
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->GetChildCount(), 12);
        // The curve's node markers were the tool's: no element of the edge shows its points.
        EXPECT_EQ(PointsShownIn(edge), 0);
        EXPECT_NEAR(Dist(First(edge), {0, 0}), 0.0f, 0.05f);
        EXPECT_NEAR(Dist(Last(edge), {210, 0}), 0.0f, 0.05f);
        const auto darts = piece_test::Darts(*changed);
        ASSERT_EQ(darts.size(), 3u);
        const float apexX[3] = {65, 95, 165};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            CDrawPoly* legs = darts[static_cast<size_t>(k)].second;
            ASSERT_NE(legs, nullptr);
            EXPECT_EQ(edge->FindChild(legs), k == 0 ? 3 : k == 1 ? 5 : 9);
            const FloatPoint a = First(legs->GetChild(0)), t = Last(legs->GetChild(0)),
                             b = Last(legs->GetChild(1));
            EXPECT_NEAR(Dist(t, {apexX[k], 30}), 0.0f, 0.05f);
            EXPECT_NEAR(Dist(First(legs->GetChild(1)), t), 0.0f, 0.05f);
            EXPECT_NEAR(Dist(a, t), Dist(b, t), 0.05f);
            const float angle = std::acos(((a.x - t.x) * (b.x - t.x) + (a.y - t.y) * (b.y - t.y)) /
                                          (Dist(a, t) * Dist(b, t)));
            EXPECT_NEAR(angle, 2.0f * std::atan(5.0f / 30.0f), 1e-3f);
            if (k == 2) {
                EXPECT_NEAR(Dist(a, {160, 0}), 0.0f, 1e-4f); // not smoothed
            }
        }
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(RecordBesideSlot(ThePiece()), before);
    }
}

TEST_F(DartSmoothTest, CappedDartGivesTheMessageARightClickCancels)
{
    CDrawPiece* piece = AddThreeDarts();
    piece_test::Darts(*piece)[1].first->m_bCapped = 1;
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    CMessageBoxCapture boxes;
    Start(kSmooth);
    ClickDart(90);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "已加入省山的省,不能圆顺");
    EXPECT_EQ(Step(), 0);
    ClickDart(60);
    ClickDart(90);
    EXPECT_EQ(boxes.m_requests.size(), 2u);
    EXPECT_EQ(Index()[2], 1);
    RightClick(0, -50);
    Click(-10, -10);
    ASSERT_EQ(Step(), 3);
    RightClick(100, 60);
    ExpectEnded();
    EXPECT_EQ(Recorded(), 0);
    EXPECT_TRUE(m_syncs.empty());
    EXPECT_EQ(ThePiece(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), before);
}

// The closed state of three darts with the smoothed curve and its nodes; with DART_SMOOTH_PICTURE
// naming a file, the view's picture is written there.
TEST_F(DartSmoothTest, PictureOfTheClosedDartsAndTheCurveNodes)
{
    Add(MakeEdgePiece("ededede"));
    Start(kSmooth);
    ClickDart(20);
    ClickDart(50);
    ClickDart(80);
    RightClick(0, -50);
    Click(-10, -10);
    ASSERT_EQ(Step(), 3);
    EXPECT_EQ(Index()[2], 3);
    auto* curve = dynamic_cast<CDrawCurve*>(Doc().TopPicked(kSmooth));
    ASSERT_NE(curve, nullptr);
    const QImage picture = Grab();
    const FloatPoint middle = curve->GetShownNode(curve->GetPointCount() / 2);
    EXPECT_TRUE(Lit(picture, middle.x, middle.y));
    EXPECT_TRUE(m_h->WritePictureIfAsked("DART_SMOOTH_PICTURE", picture));
}

// ---- 省转分割线 ----

class DartToSplitLineTest : public DartShapingToolsTest {
protected:
    // The dart point T (50,50) and its legs, drawn from T to (60,0) and from (40,0) to T (so that
    // step 0 finds the second leg reversed).
    void AddDart()
    {
        auto* point = new CDrawPoint(50, 50);
        point->m_nDotShape = 4;
        ASSERT_TRUE(Doc().AddObject(point));
        m_right = AddLine(50, 50, 60, 0);
        m_left = AddLine(40, 0, 50, 50);
        m_base = UndoCount();
    }
    std::vector<Segment> Lines()
    {
        std::vector<Segment> out;
        for (CDrawObj* e : Entities())
            if (e->m_dwType & DOT_LINE)
                out.push_back(SegmentOf(e));
        return out;
    }
    CDrawLine* m_right = nullptr;
    CDrawLine* m_left = nullptr;
};

TEST_F(DartToSplitLineTest, FirstPickNeedsADartWithEqualLegsAndNoPiece)
{
    struct Case {
        const char* name;
        bool dartPoint;
        float extra; // the vertical leg is 50 + extra long, the other 50
        bool piece;
        bool taken;
    } cases[] = {
        {"a dart", true, 0.0f, false, true},
        {"legs 1.0 apart", true, 1.0f, false, true},
        {"legs 1.5 apart", true, 1.5f, false, false},
        {"no dart point", false, 0.0f, false, false},
        {"a piece under the click", true, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto* point = new CDrawPoint(50, 50);
        point->m_nDotShape = c.dartPoint ? 4 : 0;
        ASSERT_TRUE(Doc().AddObject(point));
        AddLine(50, 50, 80, 10);
        AddLine(50, -c.extra, 50, 50);
        if (c.piece) {
            ASSERT_TRUE(Doc().AddObject(MakePiece(64, 20, 40, 40)));
        }
        Start(kSplit);
        Click(65, 30); // on the slanting leg
        EXPECT_EQ(Step(), c.taken ? 1 : 0);
        EXPECT_EQ(Doc().GetSelectionCount(), c.taken ? 2 : 0);
    }
}

// Of two dart points closer than 1.0 that follow one another, only the first is a candidate.
TEST_F(DartToSplitLineTest, ADartPointRightAfterACloseOneIsPassedOver)
{
    for (float second : {50.5f, 52.0f}) {
        SCOPED_TRACE(second);
        TearDown();
        SetUp();
        for (float x : {50.0f, second}) {
            auto* point = new CDrawPoint(x, 50);
            point->m_nDotShape = 4;
            ASSERT_TRUE(Doc().AddObject(point));
        }
        AddLine(second, 50, second + 30, 10);
        AddLine(second - 30, 10, second, 50);
        Start(kSplit);
        Click(second + 15, 30);
        EXPECT_EQ(Step(), second - 50.0f < 1.0f ? 0 : 1);
    }
}

TEST_F(DartToSplitLineTest, SplitLineBeyondTheDartTurnsTheRegionAboutQ)
{
    AddDart();
    CDrawLine* split = AddLine(0, 80, 100, 80);
    CDrawLine* bottom = AddLine(40, 0, 0, 0);
    CDrawLine* side = AddLine(0, 0, 0, 100);
    m_base = UndoCount();
    const Segment leftBefore = SegmentOf(m_left);
    Start(kSplit);
    Click(55, 25); // the right leg first: the lines reach the left one
    EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kSplit, 1)});
    Click(45, 25); // a leg as the split line: refused
    EXPECT_EQ(Step(), 1);
    Click(70, 80);
    EXPECT_EQ(Step(), 2);
    Click(20, 0);
    Click(20, 0); // twice: once
    Click(0, 50);
    EXPECT_EQ(Doc().GetSelectionCount(), 5);
    EXPECT_EQ(SegmentOf(m_left), leftBefore); // not turned round in the document
    RightClick(100, 200);
    ExpectEnded();
    ASSERT_EQ(Recorded(), 1);
    (void)split;
    (void)bottom;
    (void)side;
    // Turned about Q (50,80) by the angle from Q→(40,0) to Q→(60,0).
    const float theta = std::atan2(-80.0f, 10.0f) - std::atan2(-80.0f, -10.0f);
    auto turned = [&](float x, float y) {
        const float dx = x - 50, dy = y - 80;
        return FloatPoint{50 + dx * std::cos(theta) - dy * std::sin(theta), 80 + dx * std::sin(theta) + dy * std::cos(theta)};
    };
    const FloatPoint corner = turned(0, 0), p = turned(0, 80);
    ExpectSegmentsNear(Lines(), {{60, 0, corner.x, corner.y},   // the end line, its end set onto E2
                                 {p.x, p.y, 50, 80},            // A
                                 {corner.x, corner.y, p.x, p.y}, // the near piece of the side
                                 {50, 80, 100, 80},             // B
                                 {0, 80, 0, 100}},              // the far piece
                       1e-3f);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Lines().size(), 5u);
    EXPECT_EQ(SegmentOf(m_left), leftBefore);
}

TEST_F(DartToSplitLineTest, SplitLineAcrossTheDartIsCutAtBothLegs)
{
    AddDart();
    AddLine(0, 20, 100, 20);     // the split line: I1 (44,20), I2 (56,20)
    AddLine(40, 0, 0, 0);        // the end line
    AddLine(0, 0, 0, 20);        // ends on the split line: kept whole
    m_base = UndoCount();
    Start(kSplit);
    Click(55, 25);
    Click(80, 20);
    Click(20, 0);
    Click(0, 10);
    RightClick(100, 200);
    ExpectEnded();
    ASSERT_EQ(Recorded(), 1);
    const float theta = std::atan2(-50.0f, 10.0f) - std::atan2(-50.0f, -10.0f);
    auto moved = [&](float x, float y) {
        const float dx = x - 44, dy = y - 20;
        return FloatPoint{44 + dx * std::cos(theta) - dy * std::sin(theta) + 12,
                          20 + dx * std::sin(theta) + dy * std::cos(theta)};
    };
    const FloatPoint origin = moved(0, 0), p = moved(0, 20);
    ExpectSegmentsNear(Lines(), {{60, 0, origin.x, origin.y},
                                 {p.x, p.y, 56, 20},
                                 {origin.x, origin.y, p.x, p.y},
                                 {56, 20, 100, 20}},
                       1e-3f);
}

TEST_F(DartToSplitLineTest, RefusalsLeaveTheDrawingAsItWas)
{
    // Too far: the axis (2000 long) misses the split line; and a right click with three picks.
    for (bool far : {true, false}) {
        SCOPED_TRACE(far ? "beyond 2000" : "three picks");
        TearDown();
        SetUp();
        AddDart();
        AddLine(0, 2100, 100, 2100);
        AddLine(40, 0, 0, 0);
        AddLine(0, 0, 0, 2200);
        m_base = UndoCount();
        const std::vector<Segment> before = Lines();
        Start(kSplit);
        Click(55, 25);
        Click(80, 2100);
        if (far) {
            Click(20, 0);
            Click(0, 1000);
        }
        RightClick(100, 200);
        ExpectEnded();
        EXPECT_EQ(Recorded(), 0);
        EXPECT_EQ(Lines(), before);
    }
}

// ---- Commands ----

TEST(DartShapingProgramTest, EachCommandRunsFromThePieceMenuAndTheDartToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("样片处理(&P)"), {kCurve, kSmooth, kSplit},
                                        ID_VIEW_DART_TOOLBAR);
}

} // namespace dartshapingtoolstest
