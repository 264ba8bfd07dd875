// The cut-piece bar's upkeep of its cut pieces through the document's edits, undo and redo, and
// the synchronisation of a graded set's sizes with edits of the base-size piece.
#include "ToolHarness.h"

#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "ScreenMetrics.h"
#include "TextCodec.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "bars/PieceBarExtendWnd.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "curves/DrawCurve.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/FrameworkResources.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawNotches.h"
#include "process/Profile.h"

#include <QImage>
#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace piecebarsynctest {

using namespace toolharness;

// Every point of every outline element and inner entity of a piece, in order.
std::vector<float> Points(const CDrawPiece& piece)
{
    std::vector<float> out;
    auto add = [&](const CDrawObj* e) {
        for (int j = 0; e && j < e->GetPointCount(); ++j) {
            out.push_back(e->GetPointX(j));
            out.push_back(e->GetPointY(j));
        }
    };
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        add(piece.GetOutlineElement(i));
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_INNER); ++i)
        add(piece.GetInnerEntity(i));
    return out;
}

class PieceBarSyncTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_bar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar = m_bar;
        m_bar->m_pCommandView = &View();
        m_previousAdd = CPieceBar::SetAddCutPieceHandler({});
        m_previousModal = CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
    }
    void TearDown() override
    {
        CDialog::SetModalHandler(std::move(m_previousModal));
        CPieceBar::SetAddCutPieceHandler(std::move(m_previousAdd));
        CToolTest::TearDown();
    }

    // A pattern piece: the square of side `side` at the origin with the texts (UTF-8) and the
    // inner lines from `starts` (scaled by side / 100) to (side / 2, side / 2).
    static CDrawPiece* Piece(const std::string& name, const std::string& size, float side,
                             const std::vector<FloatPoint>& starts = {}, float x = 0.0f, float y = 0.0f)
    {
        CDrawPiece* piece = MakePiece(x, y, side, side);
        piece->m_strName = Utf8ToGb(name);
        piece->m_strSize = size;
        piece->m_strMaterial = Utf8ToGb("面料1");
        const float f = side / 100.0f;
        for (const FloatPoint& s : starts)
            piece->AddInnerEntity(new CDrawLine(x + s.x * f, y + s.y * f, x + side / 2, y + side / 2), 0);
        piece->NumberParts();
        return piece;
    }

    // The graded set: the piece in S (side 100, the base size), M (110) and L (120), filed in
    // the bar; answers the base-size pattern piece (owned by the test).
    std::unique_ptr<CDrawPiece> GradedSet(const std::string& name, const std::vector<FloatPoint>& starts = {},
                                          float x = 0.0f, float y = 0.0f)
    {
        const char* sizes[] = {"S", "M", "L"};
        const float sides[] = {100.0f, 110.0f, 120.0f};
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<CDrawPiece> piece(Piece(name, sizes[i], sides[i], starts, x, y));
            EXPECT_TRUE(m_bar->AddCutPiece(new CDrawCutPiece(*piece, 0)));
        }
        m_bar->m_bGradedSet = true;
        m_bar->m_strBaseSize = "S";
        return std::unique_ptr<CDrawPiece>(Piece(name, "S", 100.0f, starts, x, y));
    }

    CDrawCutPiece* Cut(const std::string& name, const std::string& size)
    {
        for (CDrawCutPiece* p : m_bar->m_pieces)
            if (GbToUtf8(p->m_info.GetText(CutPieceInfo::kName)) == name &&
                p->m_info.GetText(CutPieceInfo::kSizeName) == size)
                return p;
        ADD_FAILURE() << "no cut piece " << name << " " << size;
        return nullptr;
    }

    CPieceBar* m_bar = nullptr;
    CPieceBar::AddCutPieceHandler m_previousAdd;
    CDialog::ModalHandler m_previousModal;
};

// ---- Upkeep ----

TEST_F(PieceBarSyncTest, AWithdrawnPiecesCountsGoToTheNextNewCutPieceThroughUndoAndRedo)
{
    WriteProfileInt("Cloth Info", "Flip Num", 1);
    WriteProfileInt("Cloth Info", "Piece Num", 1);
    WriteProfileInt("Cloth Info", "Sym Flag", 0);
    EXPECT_TRUE(m_bar->SwitchDocument(&Doc()));
    CDrawPiece* front = Piece("前片", "S", 100.0f);
    front->m_crColor = RGB(10, 20, 30);
    ASSERT_TRUE(Doc().AddObject(front));
    ASSERT_EQ(m_bar->m_pieces.size(), 1u);
    CDrawCutPiece* cut = m_bar->m_pieces[0];
    EXPECT_EQ(cut->m_info.GetInt(CutPieceInfo::kPieceCount), 1);
    EXPECT_EQ(cut->m_info.GetInt(CutPieceInfo::kFlippedCount), 1);
    EXPECT_EQ(cut->m_info.GetColour(), RGB(10, 20, 30));
    cut->m_info.SetInt(CutPieceInfo::kPieceCount, 4);
    cut->m_info.SetInt(CutPieceInfo::kFlippedCount, 2);
    cut->m_info.SetInt(CutPieceInfo::kSymmetric, 1);
    cut->m_info.SetRemark("x");

    // Removed: its cut piece goes and leaves its counts in the profile.
    ASSERT_TRUE(Doc().RemoveObject(front, true));
    EXPECT_TRUE(m_bar->m_pieces.empty());
    EXPECT_EQ(GetProfileInt("Cloth Info", "Piece Num", 0), 4);
    EXPECT_EQ(GetProfileInt("Cloth Info", "Flip Num", 0), 2);
    EXPECT_EQ(GetProfileInt("Cloth Info", "Sym Flag", 0), 1);

    // Undone: the piece is back with a new cut piece that takes the counts, and nothing else of
    // the withdrawn one (symmetric flag and remark as a new cut piece has them).
    ASSERT_TRUE(Doc().Undo());
    ASSERT_EQ(m_bar->m_pieces.size(), 1u);
    cut = m_bar->m_pieces[0];
    EXPECT_EQ(GbToUtf8(cut->m_info.GetText(CutPieceInfo::kName)), "前片");
    EXPECT_EQ(cut->m_info.GetInt(CutPieceInfo::kPieceCount), 4);
    EXPECT_EQ(cut->m_info.GetInt(CutPieceInfo::kFlippedCount), 2);
    EXPECT_EQ(cut->m_info.GetInt(CutPieceInfo::kSymmetric), 0);
    EXPECT_EQ(cut->m_info.GetRemark(), "");
    EXPECT_EQ(cut->m_info.GetColour(), RGB(10, 20, 30));
    ASSERT_EQ(m_bar->m_entries.size(), 1u);
    EXPECT_EQ(m_bar->m_entries[0].m_pShown, cut);

    // Redone: gone again; another piece added then takes the same counts.
    cut->m_info.SetInt(CutPieceInfo::kPieceCount, 6);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_TRUE(m_bar->m_pieces.empty());
    ASSERT_TRUE(Doc().AddObject(Piece("后片", "S", 50.0f)));
    ASSERT_EQ(m_bar->m_pieces.size(), 1u);
    EXPECT_EQ(m_bar->m_pieces[0]->m_info.GetInt(CutPieceInfo::kPieceCount), 6);
    EXPECT_EQ(m_bar->m_pieces[0]->m_info.GetInt(CutPieceInfo::kFlippedCount), 2);

    // A replaced piece: the old cut piece goes, the new one comes with its counts; undo brings
    // the old piece's cut piece back the same way.
    CDrawObj* back = Doc().GetObjectAt(Doc().GetObjectCount() - 1);
    CDrawPiece* replacement = Piece("后片", "S", 60.0f);
    ASSERT_TRUE(Doc().ReplaceObject(back, replacement));
    ASSERT_EQ(m_bar->m_pieces.size(), 1u);
    EXPECT_EQ(m_bar->m_pieces[0]->m_info.GetInt(CutPieceInfo::kPieceCount), 6);
    EXPECT_FLOAT_EQ(m_bar->m_pieces[0]->GetOutlineElement(0)->GetPointX(1), 60.0f);
    ASSERT_TRUE(Doc().Undo());
    ASSERT_EQ(m_bar->m_pieces.size(), 1u);
    EXPECT_FLOAT_EQ(m_bar->m_pieces[0]->GetOutlineElement(0)->GetPointX(1), 50.0f);
    m_bar->ReleaseDocument(&Doc());
}

TEST_F(PieceBarSyncTest, APieceAnnouncedAgainKeepsItsCutPiecesInformationAndPlace)
{
    EXPECT_TRUE(m_bar->SwitchDocument(&Doc()));
    CDrawPiece* a = Piece("前片", "S", 100.0f);
    CDrawPiece* b = Piece("后片", "S", 100.0f);
    CDrawPiece* c = Piece("袖片", "S", 100.0f);
    for (CDrawPiece* p : {a, b, c})
        ASSERT_TRUE(Doc().AddObject(p));
    ASSERT_EQ(m_bar->m_pieces.size(), 3u);
    CDrawCutPiece* old = m_bar->m_pieces[1];
    old->m_info.SetInt(CutPieceInfo::kPieceCount, 7);
    old->m_info.SetInt(CutPieceInfo::kFlippedCount, 3);
    old->m_info.SetInt(CutPieceInfo::kSymmetric, 1);
    old->m_info.SetRemark("kept");
    old->m_info.SetColour(RGB(1, 2, 3));
    const CutPieceInfo info = old->m_info;

    // A tool edits the piece in place and announces it again.
    b->Offset(5.0f, 0.0f);
    m_bar->AnnouncePiece(b);
    ASSERT_EQ(m_bar->m_pieces.size(), 3u);
    const CDrawCutPiece* now = m_bar->m_pieces[1];
    EXPECT_TRUE(now->m_info == info);
    EXPECT_FLOAT_EQ(now->GetOutlineElement(0)->GetPointX(0), 5.0f);
    ASSERT_EQ(m_bar->m_entries.size(), 3u);
    EXPECT_EQ(m_bar->m_entries[1].m_pShown, now);
    EXPECT_EQ(GbToUtf8(m_bar->m_entries[1].m_strName), "后片");

    // Nothing follows while the upkeep is off, nor for a piece without a name.
    m_bar->m_bAutoUpdate = false;
    ASSERT_TRUE(Doc().RemoveObject(c, true));
    EXPECT_EQ(m_bar->m_pieces.size(), 3u);
    m_bar->m_bAutoUpdate = true;
    CDrawPiece* nameless = MakePiece(0, 0, 10, 10);
    ASSERT_TRUE(Doc().AddObject(nameless));
    EXPECT_EQ(m_bar->m_pieces.size(), 3u);
    m_bar->ReleaseDocument(&Doc());
    // A document the bar no longer shows tells it nothing.
    ASSERT_TRUE(Doc().AddObject(Piece("领片", "S", 10.0f)));
    EXPECT_TRUE(m_bar->m_pieces.empty());
}

// ---- Point moves ----

TEST_F(PieceBarSyncTest, APointMoveOfTheBaseSizeMovesEveryMatchingPointOfTheOtherSizes)
{
    // Inner lines start at (100, 100.005), (99.996, 100.008) and (100, 100.02) of the S piece;
    // the outline has its corner at (100, 100).
    std::unique_ptr<CDrawPiece> base = GradedSet("前片", {{100.0f, 100.005f}, {99.996f, 100.008f}, {100.0f, 100.02f}});
    const std::vector<float> s = Points(*Cut("前片", "S")), m = Points(*Cut("前片", "M")),
                             l = Points(*Cut("前片", "L"));
    m_bar->SyncPointMove(100.0f, 100.0f, 105.0f, 100.0f, base.get());

    // Points in order: outline elements 0 … 3 (two points each), inner lines 0 … 2.
    // Moved: element 1 point 1 (x at 3 * 2 + 1 - 1 = index 6), element 2 point 0 (index 8),
    // inner lines 0 and 1 point 0 (indices 16 and 20); not inner line 2 (index 24).
    const std::vector<size_t> moved = {6, 8, 16, 20};
    for (const auto& [size, before] : {std::pair{"M", m}, std::pair{"L", l}}) {
        const std::vector<float> after = Points(*Cut("前片", size));
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            const bool x = i % 2 == 0 && std::find(moved.begin(), moved.end(), i) != moved.end();
            EXPECT_EQ(after[i], x ? before[i] + 5.0f : before[i]) << size << " coordinate " << i;
        }
    }
    // The base size's own cut piece is the upkeep's, not the synchronisation's.
    EXPECT_EQ(Points(*Cut("前片", "S")), s);
}

TEST_F(PieceBarSyncTest, NoGradedSetOrAnotherSizeChangesNothing)
{
    std::unique_ptr<CDrawPiece> base = GradedSet("前片");
    const std::vector<float> m = Points(*Cut("前片", "M"));
    m_bar->m_bGradedSet = false;
    m_bar->SyncPointMove(100.0f, 100.0f, 105.0f, 100.0f, base.get());
    EXPECT_EQ(Points(*Cut("前片", "M")), m);
    m_bar->m_bGradedSet = true;
    base->m_strSize = "L";
    m_bar->SyncPointMove(100.0f, 100.0f, 105.0f, 100.0f, base.get());
    EXPECT_EQ(Points(*Cut("前片", "M")), m);
    // Another piece's sizes are not targets.
    base->m_strSize = "S";
    base->m_strName = Utf8ToGb("后片");
    m_bar->SyncPointMove(100.0f, 100.0f, 105.0f, 100.0f, base.get());
    EXPECT_EQ(Points(*Cut("前片", "M")), m);
}

TEST_F(PieceBarSyncTest, ATargetLackingAnEntityOrHoldingAnotherKindStaysAsItIs)
{
    std::unique_ptr<CDrawPiece> base = GradedSet("前片", {{100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 0.0f}});
    // M lacks inner line 1 (line 2 moves up into its place); L holds a point where line 0 was.
    CDrawCutPiece* m = Cut("前片", "M");
    CDrawCutPiece* l = Cut("前片", "L");
    ASSERT_TRUE(m->RemoveEntity(m->GetInnerEntity(1), true));
    CDrawObj* line = l->GetInnerEntity(0);
    l->ReplaceEntity(line, new CDrawPoint(line->GetPointX(0), line->GetPointY(0)), false);
    delete line;
    const std::vector<float> before[] = {Points(*m), Points(*l)};
    m_bar->SyncPointMove(100.0f, 100.0f, 105.0f, 100.0f, base.get());
    EXPECT_EQ(Points(*m), before[0]);
    EXPECT_EQ(Points(*l), before[1]);
}

TEST_F(PieceBarSyncTest, MoreThanAHundredMatchingPointsAllMove)
{
    // 120 inner lines start at the corner (100, 100).
    const std::vector<FloatPoint> starts(120, FloatPoint{100.0f, 100.0f});
    std::unique_ptr<CDrawPiece> base = GradedSet("前片", starts);
    const CDrawCutPiece* l = Cut("前片", "L");
    const std::vector<float> before = Points(*l);
    m_bar->SyncPointMove(100.0f, 100.0f, 100.0f, 103.0f, base.get());
    ASSERT_EQ(l->GetEntityCount(CDrawPiece::PART_INNER), 120);
    // Inner line i starts at coordinate 16 + 4 i of the points; its end stays.
    for (size_t i = 0; i < 120; ++i) {
        EXPECT_EQ(l->GetInnerEntity(static_cast<int>(i))->GetPointX(0), before[16 + 4 * i]) << i;
        EXPECT_EQ(l->GetInnerEntity(static_cast<int>(i))->GetPointY(0), before[17 + 4 * i] + 3.0f) << i;
        EXPECT_EQ(l->GetInnerEntity(static_cast<int>(i))->GetPointY(1), before[19 + 4 * i]) << i;
    }
    EXPECT_EQ(l->GetOutlineElement(2)->GetPointY(0), 123.0f);
}

TEST_F(PieceBarSyncTest, AnElementPointMoveFollowsTheDisplacementInEachSize)
{
    std::unique_ptr<CDrawPiece> base = GradedSet("前片");
    // Element 1 point 1 of the base piece as it was, (100, 100), goes to (98, 104).
    m_bar->SyncElementPointMove(1, 1, 98.0f, 104.0f, base.get());
    const CDrawObj* e = Cut("前片", "L")->GetOutlineElement(1);
    EXPECT_EQ(e->GetPointX(1), 118.0f);
    EXPECT_EQ(e->GetPointY(1), 124.0f);
    EXPECT_EQ(Cut("前片", "S")->GetOutlineElement(1)->GetPointX(1), 100.0f);
}

// ---- Targets whose parts do not correspond ----

// Each member maps the whole edit into a target before it changes it: a target with another
// number of parts, or another kind of entity at the place, stays as it was (its record byte for
// byte), while a target that corresponds takes the edit.
TEST_F(PieceBarSyncTest, AMemberLeavesATargetWhosePartsDoNotCorrespondAsItIs)
{
    auto extraLine = [](CDrawCutPiece& m) { m.AddInnerEntity(new CDrawLine(10, 10, 20, 20), 0); };
    auto notch = [](CPieceBar& bar, CDrawPiece& base, int index) {
        CDrawNotches group;
        group.m_afSpacing[0] = 30.0f;
        bar.SyncNotch(&group, nullptr, index, &base);
    };
    auto pointForLine2 = [](CDrawCutPiece& m) {
        CDrawObj* line = m.GetInnerEntity(2);
        m.ReplaceEntity(line, new CDrawPoint(line->GetPointX(0), line->GetPointY(0)), false);
        delete line;
        m.NumberParts();
    };
    // The removal tool passes the base piece without the inner entity it took out.
    auto remove1 = [](CPieceBar& bar, CDrawPiece& base) {
        ASSERT_TRUE(base.RemoveEntity(base.GetInnerEntity(1), true));
        base.NumberParts();
        bar.SyncRemoveElement(1, &base);
    };
    struct Case {
        const char* name;
        std::function<void(CDrawCutPiece&)> spoil;
        std::function<void(CPieceBar&, CDrawPiece&)> call;
        bool lChanges;
    };
    const Case cases[] = {
        {"remove: one inner entity more", extraLine, remove1, true},
        {"remove: another kind after the place", pointForLine2, remove1, true},
        {"notch: one inner entity more", extraLine, [&](CPieceBar& bar, CDrawPiece& base) { notch(bar, base, 0); },
         true},
        {"notch: an index the base piece lacks", extraLine,
         [&](CPieceBar& bar, CDrawPiece& base) { notch(bar, base, base.GetEntityCount(CDrawPiece::PART_OUTLINE) + 3); },
         false},
        {"net edge: one inner entity more", extraLine,
         [](CPieceBar& bar, CDrawPiece& base) {
             CDrawComposite edge;
             edge.CDrawComposite::AddChild(new CDrawLine(0, 0, 50, -10));
             edge.CDrawComposite::AddChild(new CDrawLine(50, -10, 100, 0));
             CDrawObj* replaced[] = {base.GetOutlineElement(0)};
             bar.SyncNetEdgeReplace(&edge, replaced, 1, &base);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CDrawCutPiece* p : m_bar->m_pieces)
            delete p;
        m_bar->m_pieces.clear();
        m_bar->m_entries.clear();
        std::unique_ptr<CDrawPiece> base = GradedSet("前片", {{0.0f, 0.0f}, {100.0f, 0.0f}, {0.0f, 100.0f}});
        CDrawCutPiece* m = Cut("前片", "M");
        CDrawCutPiece* l = Cut("前片", "L");
        ASSERT_TRUE(m && l);
        c.spoil(*m);
        const std::vector<uint8_t> mBefore = RecordBesideSlot(m), lBefore = RecordBesideSlot(l);
        c.call(*m_bar, *base);
        EXPECT_EQ(RecordBesideSlot(m), mBefore);
        EXPECT_EQ(RecordBesideSlot(l) != lBefore, c.lChanges);
    }
}

// An inner line taken out of the base piece takes its notch group out of the other sizes too: none
// is left naming the line that is gone.
TEST_F(PieceBarSyncTest, AnInnerLineRemovedTakesItsNotchGroupInTheOtherSizes)
{
    std::unique_ptr<CDrawPiece> base = GradedSet("前片", {{0.0f, 0.0f}, {100.0f, 0.0f}});
    base->NumberParts();
    CDrawNotches group;
    group.m_afSpacing[0] = 20.0f;
    m_bar->SyncNotch(&group, nullptr, base->GetInnerEntity(1)->m_nIndex, base.get());
    for (const char* size : {"M", "L"}) {
        CDrawCutPiece* cut = Cut("前片", size);
        ASSERT_TRUE(cut);
        ASSERT_EQ(cut->GetEntityCount(CDrawPiece::PART_MARKS), 1) << size;
        ASSERT_NE(cut->GetRelationPartner(cut->GetInnerEntity(1), 16), nullptr) << size;
    }
    ASSERT_TRUE(base->RemoveEntity(base->GetInnerEntity(1), true));
    base->NumberParts();
    m_bar->SyncRemoveElement(1, base.get());
    for (const char* size : {"M", "L"}) {
        SCOPED_TRACE(size);
        CDrawCutPiece* cut = Cut("前片", size);
        EXPECT_EQ(cut->GetEntityCount(CDrawPiece::PART_INNER), 1);
        EXPECT_EQ(cut->GetEntityCount(CDrawPiece::PART_MARKS), 0);
        EXPECT_EQ(cut->GetRelationPartner(cut->GetInnerEntity(0), 16), nullptr);
    }
}

// A curve at the place where the base piece holds a line (the same entity index) takes no node.
TEST_F(PieceBarSyncTest, ALineModifyLeavesACurveWhereTheBaseHoldsALine)
{
    std::unique_ptr<CDrawPiece> base = GradedSet("前片", {{0.0f, 0.0f}});
    CDrawCutPiece* m = Cut("前片", "M");
    CDrawObj* line = m->GetInnerEntity(0);
    std::vector<FloatPoint> nodes = {{0, 0}, {30, 20}, {55, 55}};
    auto* curve = new CDrawCurve;
    for (const FloatPoint& p : nodes)
        curve->AppendNode(p.x, p.y, 1.0f, true);
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    m->ReplaceEntity(line, curve, false);
    delete line;
    m->NumberParts();
    const std::vector<uint8_t> before = RecordBesideSlot(m);
    m_bar->SyncLineModify(1, base->GetInnerEntity(0)->m_nIndex, 1, base.get(), 20.0f, 20.0f);
    EXPECT_EQ(RecordBesideSlot(m), before);
}

// ---- Net edge ----

// The replaced edge's seam line goes, and with it the angle dimension between the edge and its
// seam line, even when the dimension's row comes first (it is then the edge's partner, and
// taking the seam line out takes the dimension with it): each entity goes once.
TEST_F(PieceBarSyncTest, ANetEdgeReplaceTakesTheSeamLineAndAnAngleBetweenItAndTheEdge)
{
    std::unique_ptr<CDrawPiece> base = GradedSet("前片");
    std::vector<CDrawPiece*> pieces = {base.get(), Cut("前片", "M"), Cut("前片", "L")};
    for (CDrawPiece* p : pieces) {
        CDrawObj* elements[4];
        int atEnd[4] = {0, 0, 0, 0};
        float widths[4] = {10, 10, 10, 10};
        for (int i = 0; i < 4; ++i)
            elements[i] = p->GetOutlineElement(i);
        p->SetSeamAllowance(elements, atEnd, widths, 4);
        p->NumberParts();
    }
    for (CDrawPiece* p : {pieces[1], pieces[2]}) {
        CDrawObj* edge = p->GetOutlineElement(0);
        CDrawObj* seam = p->GetSeamLine(edge);
        ASSERT_NE(seam, nullptr);
        CDrawPoint vertex(edge->GetPointX(0), edge->GetPointY(0));
        auto* angle = new CDrawAngleDimension(edge, seam, &vertex, 0, 0);
        ASSERT_TRUE(p->AddMark(angle));
        // The edge's row with the dimension first.
        CEntityRelationTable* table = p->m_pRelations;
        const int row = table->FindPair(edge, angle, PRT_ANGLE_DIMENSION);
        ASSERT_GE(row, 0);
        struct Row {
            CDrawObj *a, *b;
            int type;
            std::unique_ptr<CRelationInfo> info;
        };
        std::vector<Row> rows;
        for (int i = 0; i < table->GetCount(); ++i) {
            Row r{};
            CRelationInfo* info = nullptr;
            table->GetAt(i, &r.a, &r.b, &r.type, &info);
            if (info)
                r.info = std::make_unique<CRelationInfo>(*info);
            if (i == row)
                rows.insert(rows.begin(), std::move(r));
            else
                rows.push_back(std::move(r));
        }
        table->RemoveAll();
        for (Row& r : rows)
            table->Add(r.a, r.b, r.type, std::move(r.info));
        ASSERT_EQ(p->GetEntityCount(CDrawPiece::PART_MARKS), 1);
        p->NumberParts();
    }
    base->NumberParts();
    CDrawComposite edge;
    edge.CDrawComposite::AddChild(new CDrawLine(0, 0, 50, -10));
    edge.CDrawComposite::AddChild(new CDrawLine(50, -10, 100, 0));
    CDrawObj* replaced[] = {base->GetOutlineElement(0)};
    m_bar->SyncNetEdgeReplace(&edge, replaced, 1, base.get());
    for (const char* size : {"M", "L"}) {
        SCOPED_TRACE(size);
        const CDrawCutPiece* p = Cut("前片", size);
        EXPECT_EQ(p->GetEntityCount(CDrawPiece::PART_MARKS), 0);
        ASSERT_EQ(p->GetEntityCount(CDrawPiece::PART_OUTLINE), 5);
        const float grow = std::string(size) == "M" ? 10.0f : 20.0f;
        // The new edge from the size's own corners: its ends moved by the corners' offsets.
        EXPECT_EQ(Points(*p).front(), 0.0f);
        EXPECT_FLOAT_EQ(p->GetOutlineElement(1)->GetPointX(1), 100.0f + grow);
        EXPECT_FLOAT_EQ(p->GetOutlineElement(0)->GetPointX(1), 50.0f);
        EXPECT_EQ(piece_test::CheckPieceInvariants(*p), "");
    }
}

// ---- Seam steps ----

// On pieces shown unfolded the mirror twin takes the step as the tool gives it on the base size
// (from its other end, the widths exchanged); a size whose element is too short for the step is
// passed over without a message.
TEST_F(PieceBarSyncTest, ASeamStepReachesTheTwinAndPassesOverASizeTooShortQuietly)
{
    // The half (0,0)-(side,60) with the left edge as its axis, seam width 10, shown unfolded:
    // element 0 the bottom (0,0)-(side,0), element 5 its twin (-side,0)-(0,0).
    auto unfolded = [](const char* size, float side) {
        auto piece = std::unique_ptr<CDrawPiece>(MakePiece(0, 0, side, 60));
        piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
        piece->m_dwFlags = 0x2;
        CDrawObj* elements[3];
        int atEnd[3] = {0, 0, 0};
        float widths[3] = {10, 10, 10};
        for (int i = 0; i < 3; ++i)
            elements[i] = piece->GetOutlineElement(i);
        piece->SetSeamAllowance(elements, atEnd, widths, 3);
        EXPECT_EQ(piece->UnfoldSymmetric(nullptr), piece.get());
        piece->RebuildSeamAllowance();
        piece->RebuildSeamCorners(false);
        piece->m_strName = Utf8ToGb("前片");
        piece->m_strMaterial = Utf8ToGb("面料1");
        piece->m_strSize = size;
        piece->NumberParts();
        return piece;
    };
    // M is shorter than the step's distance from the start.
    for (const auto& [size, side] : {std::pair{"S", 100.0f}, std::pair{"M", 90.0f}, std::pair{"L", 120.0f}})
        ASSERT_TRUE(m_bar->AddCutPiece(new CDrawCutPiece(*unfolded(size, side), 0)));
    m_bar->m_bGradedSet = true;
    m_bar->m_strBaseSize = "S";
    std::unique_ptr<CDrawPiece> base = unfolded("S", 100.0f);
    ASSERT_EQ(base->GetMirrorTwin(base->GetOutlineElement(0)), base->GetOutlineElement(5));
    CDrawCutPiece* m = Cut("前片", "M");
    const std::vector<uint8_t> mBefore = RecordBesideSlot(m);

    struct Seam {
        uint32_t kind;
        float v1, v2, position;
        int flag;
        bool operator==(const Seam&) const = default;
    };
    auto seamOf = [](const CDrawPiece& piece, int element) {
        const int row = piece.FindRelation(piece.GetOutlineElement(element), PRT_SEAM_LINE);
        CRelationInfo* info = nullptr;
        if (row >= 0)
            piece.m_pRelations->GetAt(row, nullptr, nullptr, nullptr, &info);
        return info ? Seam{static_cast<uint32_t>(info->m_values[0]), info->GetFloat(1), info->GetFloat(2),
                           info->GetFloat(3), info->m_values[5]}
                    : Seam{};
    };
    // 10 from the start to the step at 95, 20 beyond it.
    const float values[6] = {10.0f, 20.0f, 95.0f, 0.0f, 0.0f, 0.0f};
    CMessageBoxCapture messages;
    m_bar->SyncSeamStep(base->GetOutlineElement(0), values, base.get());
    EXPECT_TRUE(messages.m_requests.empty());
    EXPECT_EQ(RecordBesideSlot(m), mBefore);
    const CDrawCutPiece* l = Cut("前片", "L");
    const uint32_t square = SLK_STEP | SLK_STEP_PERPENDICULAR;
    EXPECT_EQ(seamOf(*l, 0), (Seam{square, 10, 20, 95, 0}));
    // The twin, 120 long: the step 25 from its start, 20 up to it and 10 beyond.
    EXPECT_EQ(seamOf(*l, 5), (Seam{square, 20, 10, 25, 1}));
}

// ---- Stretch ----

TEST_F(PieceBarSyncTest, AStretchOverTwoPiecesMovesEachPiecesSizesWithItsOwnLines)
{
    // 前片 at the origin, 后片 at (0, 200); the box holds the right edges of both.
    std::unique_ptr<CDrawPiece> front = GradedSet("前片");
    std::unique_ptr<CDrawPiece> back = GradedSet("后片", {}, 0.0f, 200.0f);
    const CDrawRect box(90.0f, -10.0f, 130.0f, 330.0f);
    // Selected: 前片's edges 0, 1, 2 and 后片's edges 1 and 3; the bounds end each piece's lines.
    CDrawComposite sources;
    sources.SetOwnsChildren(false);
    for (int i : {0, 1, 2})
        sources.CDrawComposite::AddChild(front->GetOutlineElement(i));
    for (int i : {1, 3})
        sources.CDrawComposite::AddChild(back->GetOutlineElement(i));
    const std::vector<int> bounds = {3, 5};
    const std::vector<float> backM = Points(*Cut("后片", "M"));
    m_bar->SyncStretch(box, 0.0f, 0.0f, 10.0f, 0.0f, front.get(), &sources, 0, 0, bounds);
    // 后片 has not been touched by 前片's lines.
    EXPECT_EQ(Points(*Cut("后片", "M")), backM);
    m_bar->SyncStretch(box, 0.0f, 0.0f, 10.0f, 0.0f, back.get(), &sources, 3, 1, bounds);

    // 前片 M (side 110): edge 0 (0,0)-(110,0) has its last end in the box: (0,0)-(120,0); edge 1
    // wholly inside: (120,0)-(120,110); edge 2 (110,110)-(0,110) its first end: (120,110)-(0,110).
    const CDrawCutPiece* fm = Cut("前片", "M");
    EXPECT_EQ(Points(*fm), (std::vector<float>{0, 0, 120, 0, 120, 0, 120, 110, 120, 110, 0, 110, 0, 110, 0, 0}));
    // 后片 L (side 120 at (0, 200)): edge 1 moves whole, edge 3 (outside the box) stays; edges 0
    // and 2 were not selected.
    const CDrawCutPiece* bl = Cut("后片", "L");
    EXPECT_EQ(Points(*bl),
              (std::vector<float>{0, 200, 120, 200, 130, 200, 130, 320, 120, 320, 0, 320, 0, 320, 0, 200}));
}

// An inner line whose end lay on a stretched outline element keeps its end on the size's own
// element: at the base line's length along it, from the element's start when the start and the
// end are on the same side of the box, else from its end.
TEST_F(PieceBarSyncTest, AStretchKeepsAnInnerLinesEndOnTheStretchedElement)
{
    struct Case {
        const char* name;
        CDrawRect box;
        float dy;
        FloatPoint m, l; // the inner line's start in M and L
    };
    // The inner line runs from (100, 50) on the right edge (100,0)-(100,100) of S to the middle.
    const Case cases[] = {
        // The edge's end moves up 10: 50 from its start, which stays.
        {"the edge's end in the box", CDrawRect(90.0f, 90.0f, 130.0f, 130.0f), 10.0f, {110, 50}, {120, 50}},
        // The edge's start moves down 10: 50 from its end, which stays.
        {"the edge's start in the box", CDrawRect(90.0f, -10.0f, 130.0f, 10.0f), -10.0f, {110, 60}, {120, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CDrawCutPiece* p : m_bar->m_pieces)
            delete p;
        m_bar->m_pieces.clear();
        m_bar->m_entries.clear();
        std::unique_ptr<CDrawPiece> base = GradedSet("前片", {{100.0f, 50.0f}});
        CDrawComposite sources;
        sources.SetOwnsChildren(false);
        sources.CDrawComposite::AddChild(base->GetOutlineElement(1));
        sources.CDrawComposite::AddChild(base->GetInnerEntity(0));
        m_bar->SyncStretch(c.box, 0.0f, 0.0f, 0.0f, c.dy, base.get(), &sources, 0, 0, {2});
        for (const auto& [size, at] : {std::pair{"M", c.m}, std::pair{"L", c.l}}) {
            SCOPED_TRACE(size);
            const CDrawObj* line = Cut("前片", size)->GetInnerEntity(0);
            EXPECT_NEAR(line->GetPointX(0), at.x, 1e-3);
            EXPECT_NEAR(line->GetPointY(0), at.y, 1e-3);
            // Its other end, in the middle, stays.
            const float half = std::string(size) == "M" ? 55.0f : 60.0f;
            EXPECT_EQ(line->GetPointX(1), half);
            EXPECT_EQ(line->GetPointY(1), half);
        }
    }
}

// ---- Picture ----

TEST_F(PieceBarSyncTest, PictureOfAGradedSetsStripAfterABaseSizeEdit)
{
    // With SYNC_STRIP_PICTURE naming a file: the thumbnails of S, M and L side by side after a
    // corner of the base size moved by (30, 0) and the inner line's end with it.
    std::unique_ptr<CDrawPiece> base = GradedSet("前片", {{100.0f, 100.0f}});
    m_bar->SyncPointMove(100.0f, 100.0f, 130.0f, 100.0f, base.get());
    // The base size's cut piece follows its own pattern piece through the upkeep.
    std::unique_ptr<CDrawPiece> edited(Piece("前片", "S", 100.0f, {{100.0f, 100.0f}}));
    edited->GetOutlineElement(1)->MovePoint(1, 30.0f, 0.0f);
    edited->GetOutlineElement(2)->MovePoint(0, 30.0f, 0.0f);
    edited->GetInnerEntity(0)->MovePoint(0, 30.0f, 0.0f);
    m_bar->UpdateCutPiece(edited->m_strName, edited->m_strMaterial, edited->m_strSize, edited.get());
    EXPECT_EQ(Cut("前片", "S")->GetOutlineElement(1)->GetPointX(1), 130.0f);
    EXPECT_EQ(Cut("前片", "M")->GetOutlineElement(1)->GetPointX(1), 140.0f);
    EXPECT_EQ(Cut("前片", "L")->GetOutlineElement(1)->GetPointX(1), 150.0f);

    // The bar shows S; a press on its thumbnail opens the strip of M and L below it.
    CScreenSizeOverride screen(QSize(1024, 768));
    m_bar->OnInitialUpdate();
    m_bar->Client()->resize(180, 80);
    m_bar->UpdateScrollBar();
    ASSERT_EQ(m_bar->m_entries.size(), 1u);
    EXPECT_EQ(m_bar->m_entries[0].m_pShown, Cut("前片", "S"));
    m_bar->OnLButtonDown(30, 30);
    CPieceBarExtendWnd& strip = *m_bar->m_wndExtend;
    ASSERT_EQ(strip.GetCount(), 2);
    EXPECT_EQ(strip.GetItem(0), Cut("前片", "M"));
    EXPECT_EQ(strip.GetItem(1), Cut("前片", "L"));
    QImage bar(180, 60, QImage::Format_RGB32);
    bar.fill(QApplication::palette().color(QPalette::Window));
    {
        QPainter painter(&bar);
        m_bar->Paint(painter);
    }
    const QImage cells = strip.grab().toImage();
    m_bar->OnLButtonUp(30, 30);
    const char* path = std::getenv("SYNC_STRIP_PICTURE");
    if (!path || !*path)
        return;
    // Drawn three times larger, so that the moved corner shows.
    QImage picture(180, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QPainter p(&picture);
    p.drawImage(0, 0, bar);
    p.drawImage(0, 60, cells);
    p.end();
    EXPECT_TRUE(picture.scaled(540, 360).save(QString::fromUtf8(path)));
}

// Undo of an edit of the base piece takes back what the edit did to the other sizes too, redo
// brings it again: the synchronised sizes belong to the edit's undo step. Here 点移动 moves the
// base piece's corner (100, 100) by (5, 0).
TEST_F(PieceBarSyncTest, UndoOfABaseSizeEditTakesBackTheOtherSizes)
{
    m_bar->SwitchDocument(&Doc());
    std::unique_ptr<CDrawPiece> base = GradedSet("前片");
    ASSERT_TRUE(Doc().AddObject(base.release()));
    const std::vector<float> m = Points(*Cut("前片", "M")), l = Points(*Cut("前片", "L"));
    const int steps = UndoCount();
    Start(32832);
    Click(100, 100);
    ASSERT_EQ(Step(), 1);
    Move(105, 100);
    Click(105, 100);
    ASSERT_EQ(UndoCount(), steps + 1);
    const std::vector<float> movedM = Points(*Cut("前片", "M")), movedL = Points(*Cut("前片", "L"));
    ASSERT_NE(movedM, m);
    ASSERT_NE(movedL, l);

    View().OnCmdMsg(ID_EDIT_UNDO, nullptr);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(Points(*Cut("前片", "M")), m);
    EXPECT_EQ(Points(*Cut("前片", "L")), l);
    View().OnCmdMsg(ID_EDIT_REDO, nullptr);
    EXPECT_EQ(Points(*Cut("前片", "M")), movedM);
    EXPECT_EQ(Points(*Cut("前片", "L")), movedL);
    // The next edit grades from the shapes undo and redo left.
    View().OnCmdMsg(ID_EDIT_UNDO, nullptr);
    Start(32832);
    Click(100, 100);
    Move(100, 110);
    Click(100, 110);
    std::vector<float> want = m;
    for (size_t i = 0; i + 1 < want.size(); i += 2)
        if (want[i] == 110.0f && want[i + 1] == 110.0f)
            want[i + 1] = 120.0f;
    EXPECT_EQ(Points(*Cut("前片", "M")), want);
    m_bar->ReleaseDocument(&Doc());
}

} // namespace piecebarsynctest
