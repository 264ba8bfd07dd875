// The piece extraction (样片取出) and the piece dissolve (样片解散) played through the pattern view: a
// rectangle of four lines drawn either way made into a piece standing at the right click with its
// outline and grain line, one undo step giving the document back byte for byte (for the darts and
// the notch points as well); a gap that does not close makes nothing; darts from flagged legs
// (across the closing corner, one element apart); notch points merged; a two-element outline of
// flagged legs going on without a dart; the cut-piece bar's answer to replace or not; a dissolve
// leaving free lines whose extraction gives the same piece, and ended by a right click; a pattern
// file round trip; undo and redo ending a running tool; typed relative points
// refused; the prompts, and both commands from the piece menu and the piece toolbar.
#include "Dialog.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"

#include "MessageBox.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "store/PatternData.h"
#include "app/Resource.h"
#include "app/MainFrame.h"
#include "arcs/DrawArc.h"
#include "bars/CommandBar.h"
#include "bars/PieceBar.h"
#include "chains/DrawPoly.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceExtract.h"
#include "PieceSettingDlg.h"
#include "TextCodec.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"

#include <QComboBox>
#include <QImage>

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace pieceextracttoolstest {

constexpr unsigned kExtract = 32840;
constexpr unsigned kDissolve = 32877;

using Seg = std::array<float, 4>;

// The leaf segments of an entity, in order (a chain's nested elements flattened).
void LeavesOf(const CDrawObj* e, std::vector<Seg>& out)
{
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e)) {
        for (const CDrawObj* child : group->GetChildren())
            if (child)
                LeavesOf(child, out);
        return;
    }
    out.push_back({e->GetPointX(0), e->GetPointY(0), e->GetPointX(1), e->GetPointY(1)});
}

void ExpectSegs(const std::vector<Seg>& got, const std::vector<Seg>& want, float tol = 1e-3f)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(got[i][k], want[i][k], tol) << "segment " << i << ", value " << k;
}

class PieceExtractToolsTest : public CToolTest {
protected:
    // Tests that run a table of cases call SetUp and TearDown again for each case.
    void SetUp() override
    {
        CToolTest::SetUp();
        // The main frame's cut-piece bar, owned by the frame; a handler stands in for the user.
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        m_handedOver = 0;
        m_handedOverInDocument = false;
        m_answer = nullptr;
        if (!m_installed)
            m_previousHandler = CPieceBar::SetAddCutPieceHandler([this](CDrawPiece& piece) {
                ++m_handedOver;
                m_handedOverInDocument = IsInDocument(&piece);
                if (m_answer)
                    m_answer(piece);
            });
        m_installed = true;
    }
    void TearDown() override
    {
        if (m_installed)
            CPieceBar::SetAddCutPieceHandler(std::move(m_previousHandler));
        m_installed = false;
        CToolTest::TearDown();
    }

    bool IsInDocument(const CDrawObj* e)
    {
        for (CDrawObj* d : Entities())
            if (d == e)
                return true;
        return false;
    }
    std::vector<CDrawPiece*> Pieces()
    {
        std::vector<CDrawPiece*> out;
        for (CDrawObj* e : Entities())
            if (auto* piece = dynamic_cast<CDrawPiece*>(e); piece && piece->m_dwType == DOT_PIECE)
                out.push_back(piece);
        return out;
    }
    std::vector<Seg> Outline(const CDrawPiece& piece)
    {
        std::vector<Seg> out;
        for (const CDrawObj* e : piece.m_pOutline->GetChildren())
            LeavesOf(e, out);
        return out;
    }
    // Each line of the list added to the document (flagged as a dart leg where `legs` says).
    std::vector<CDrawLine*> AddLines(const std::vector<Seg>& lines, const std::vector<int>& legs = {})
    {
        std::vector<CDrawLine*> out;
        for (size_t i = 0; i < lines.size(); ++i) {
            CDrawLine* line = AddLine(lines[i][0], lines[i][1], lines[i][2], lines[i][3]);
            if (std::find(legs.begin(), legs.end(), static_cast<int>(i)) != legs.end())
                line->m_dwType |= DOT_DARTLEG;
            out.push_back(line);
        }
        return out;
    }
    // Every entity of the area (-180, -130)-(180, 130) picked with a box dragged down to the right.
    void BoxPickAll()
    {
        m_h->Play({{Do::Move, -180, 130}, {Do::Press, -180, 130}, {Do::Move, 0, 0}, {Do::Move, 180, -130},
                   {Do::Release, 180, -130}});
    }
    // The records of the document's entities, each beside its slot.
    std::vector<std::vector<uint8_t>> Records()
    {
        std::vector<std::vector<uint8_t>> out;
        for (CDrawObj* e : Entities())
            out.push_back(RecordBesideSlot(e));
        return out;
    }
    // The tool has ended and nothing stays selected.
    void ExpectEnded()
    {
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        for (CDrawObj* e : Entities())
            EXPECT_EQ(e->m_dwState & (DOS_SELECTED | DOS_PICKED), 0u);
    }

    bool m_installed = false;
    int m_handedOver = 0;
    bool m_handedOverInDocument = false;
    std::function<void(CDrawPiece&)> m_answer;
    CPieceBar::AddCutPieceHandler m_previousHandler;
};

// ---- Prompts ----

TEST(PieceExtractToolsPromptTest, EachToolShowsItsPromptAndTakesNoValue)
{
    struct Case {
        unsigned id;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {kExtract, "样片取出", "样片取出     选择组成样片的线条；右键结束"},
        {kDissolve, "样片解散", "样片解散     选择需要解散的样片"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int mode = -1;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(c.id), 0, mode), c.text);
        EXPECT_EQ(mode, 0);
        EXPECT_EQ(CommandName(c.id), c.name);
    }
}

// ---- Extraction ----

// The rectangle (-50, -30)-(50, 30), each side drawn in either direction, picked by clicks and
// extracted at (300, 200): the outline runs right, top, left, bottom from the lower right corner,
// the grain line a third of the way to the top and the bottom edges. The lines stay as they were;
// the piece is one undo step, handed to the cut-piece bar while in the document.
TEST_F(PieceExtractToolsTest, ARectangleDrawnEitherWayBecomesAPieceAtTheRightClick)
{
    const Seg forward[4] = {{-50, -30, 50, -30}, {50, -30, 50, 30}, {50, 30, -50, 30}, {-50, 30, -50, -30}};
    for (int mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(mask);
        SetUp();
        std::vector<Seg> lines;
        for (int i = 0; i < 4; ++i) {
            const Seg& s = forward[i];
            lines.push_back((mask >> i) & 1 ? Seg{s[2], s[3], s[0], s[1]} : s);
        }
        AddLines(lines);
        const std::vector<std::vector<uint8_t>> before = Records();
        const int steps = UndoCount();
        Start(kExtract);
        for (FloatPoint p : {FloatPoint{0, -30}, FloatPoint{50, 0}, FloatPoint{0, 30}, FloatPoint{-50, 0}})
            Click(p.x, p.y);
        EXPECT_EQ(Doc().GetSelectionCount(), 0) << "picking selects, it does not pick";
        EXPECT_EQ(View().CurrentCommand, kExtract);
        MoveAndRightClick(300, 200);
        ExpectEnded();
        ASSERT_EQ(Pieces().size(), 1u);
        CDrawPiece* piece = Pieces()[0];
        ExpectSegs(Outline(*piece), {{350, 170, 350, 230}, {350, 230, 250, 230}, {250, 230, 250, 170}, {250, 170, 350, 170}});
        ASSERT_NE(piece->m_pGrainLine, nullptr);
        ExpectSegs({{piece->m_pGrainLine->GetPointX(0), piece->m_pGrainLine->GetPointY(0),
                     piece->m_pGrainLine->GetPointX(1), piece->m_pGrainLine->GetPointY(1)}},
                   {{300, 190, 300, 210}});
        EXPECT_NEAR(piece->GetReferencePoint().GetPointX(0), 300.0f, 1e-3f);
        EXPECT_NEAR(piece->GetReferencePoint().GetPointY(0), 200.0f, 1e-3f);
        EXPECT_EQ(piece->m_pInner, nullptr);
        EXPECT_EQ(piece->m_pFeatures, nullptr);
        EXPECT_EQ(piece->m_pSeamOutline, nullptr);
        EXPECT_EQ(piece->m_pMarks, nullptr);
        EXPECT_EQ(piece->m_dwFlags, 0u);
        EXPECT_EQ(piece->m_bReplaceAccepted, 1);
        EXPECT_EQ(piece->m_dwState & DOS_SELECTED, 0u);
        EXPECT_EQ(m_handedOver, 1);
        EXPECT_TRUE(m_handedOverInDocument);
        EXPECT_FALSE(m_h->Frame().m_wndPieceBar->isHidden()) << "the bar is shown";
        EXPECT_EQ(UndoCount(), steps + 1);

        // The four lines are as they were, before and after the undo; the redo brings the piece
        // back as it was.
        const std::vector<uint8_t> pieceBytes = RecordBesideSlot(piece);
        std::vector<std::vector<uint8_t>> lineRecords = Records();
        lineRecords.pop_back();
        EXPECT_EQ(lineRecords, before);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(Records(), before);
        ASSERT_TRUE(Doc().Redo());
        ASSERT_EQ(Pieces().size(), 1u);
        EXPECT_EQ(RecordBesideSlot(Pieces()[0]), pieceBytes);
        TearDown();
    }
}

// Lines that leave a gap of 1.5 close no outline: the tool ends with nothing made; a gap of 0.9
// closes it. Nothing picked makes nothing either.
TEST_F(PieceExtractToolsTest, AGapThatDoesNotCloseMakesNothingAndIsTold)
{
    struct Case {
        const char* name;
        float gap;
        bool pick;
        size_t pieces;
    };
    const Case cases[] = {{"1.5 apart", 1.5f, true, 0}, {"0.9 apart", 0.9f, true, 1}, {"nothing picked", 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AddLines({{-50, -30, 50, -30}, {50, -30, 50, 30}, {50, 30, -50, 30}, {-50, 30, -50, -30 + c.gap}});
        const std::vector<std::vector<uint8_t>> before = Records();
        const int steps = UndoCount();
        Start(kExtract);
        if (c.pick)
            BoxPickAll();
        EXPECT_EQ(View().CurrentCommand, kExtract);
        CMessageBoxCapture box;
        MoveAndRightClick(100, 50);
        if (c.pick && c.pieces == 0) {
            // Lines that close no outline are told, and the tool waits for new picks.
            ASSERT_EQ(box.m_requests.size(), 1u);
            EXPECT_EQ(box.m_requests[0].text, "所选线条不能围成封闭的样片轮廓，请重新选择组成样片的线条");
            EXPECT_EQ(View().CurrentCommand, kExtract);
            EXPECT_EQ(Step(), 0);
            EXPECT_EQ(Doc().GetSelectionCount(), 0);
            View().EndTool();
        } else
            EXPECT_TRUE(box.m_requests.empty());
        ExpectEnded();
        EXPECT_EQ(Pieces().size(), c.pieces);
        EXPECT_EQ(UndoCount(), steps + static_cast<int>(c.pieces));
        EXPECT_EQ(m_handedOver, static_cast<int>(c.pieces));
        if (c.pieces == 0) {
            EXPECT_EQ(Records(), before);
        }
        TearDown();
    }
}

// Flagged leg pairs become darts: one whose legs are the last and the first outline element, and
// two one element apart, the second edge holding the first dart's copied legs.
TEST_F(PieceExtractToolsTest, FlaggedLegsBecomeDarts)
{
    struct Case {
        const char* name;
        std::vector<Seg> lines;
        std::vector<int> legs;
        int outlineElements;
        int darts;
    };
    const Case cases[] = {
        {"across the closing corner",
         {{-50, -30, -10, -30}, {-10, -30, 0, -60}, {0, -60, 10, -30}, {10, -30, 50, -30}, {50, -30, 50, 30},
          {50, 30, -50, 30}, {-50, 30, -50, -30}},
         {1, 2},
         4,
         1},
        {"one element apart",
         {{-50, -30, -30, -30}, {-30, -30, -25, -10}, {-25, -10, -20, -30}, {-20, -30, 10, -30}, {10, -30, 15, -10},
          {15, -10, 20, -30}, {20, -30, 50, -30}, {50, -30, 50, 30}, {50, 30, -50, 30}, {-50, 30, -50, -30}},
         {1, 2, 4, 5},
         4,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AddLines(c.lines, c.legs);
        const std::vector<std::vector<uint8_t>> before = Records();
        const int steps = UndoCount();
        Start(kExtract);
        BoxPickAll();
        MoveAndRightClick(0, 0);
        ExpectEnded();
        ASSERT_EQ(Pieces().size(), 1u);
        CDrawPiece* piece = Pieces()[0];
        EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), c.outlineElements);
        ASSERT_NE(piece->m_pFeatures, nullptr);
        ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_FEATURES), c.darts);
        for (int i = 0; i < c.darts; ++i) {
            auto* dart = dynamic_cast<CDrawDart*>(piece->GetFeatureRecord(i));
            ASSERT_NE(dart, nullptr);
            auto* legs = dynamic_cast<CDrawPoly*>(piece->GetDartSidePartner(dart));
            ASSERT_NE(legs, nullptr);
            std::vector<Seg> leaves;
            LeavesOf(legs, leaves);
            ASSERT_EQ(leaves.size(), 2u);
            EXPECT_TRUE(piece->OutlineHolds(legs));
            EXPECT_TRUE(piece->IsOutlineElement(piece->GetDartEdgePartner(dart)));
        }
        EXPECT_NE(piece->m_pGrainLine, nullptr);
        EXPECT_EQ(m_handedOver, 1);

        // One undo step gives the lines back byte for byte; the redo brings the piece back with
        // its darts as it was.
        EXPECT_EQ(UndoCount(), steps + 1);
        const std::vector<uint8_t> pieceBytes = RecordBesideSlot(piece);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(Records(), before);
        ASSERT_TRUE(Doc().Redo());
        ASSERT_EQ(Pieces().size(), 1u);
        EXPECT_EQ(RecordBesideSlot(Pieces()[0]), pieceBytes);
        TearDown();
    }
}

// An outline of just two flagged elements makes no dart, and the extraction goes on: grain line,
// hand-over and the end of the tool.
TEST_F(PieceExtractToolsTest, TwoFlaggedElementsMakeAPieceWithoutADart)
{
    // The upper half of a circle and its diameter, both flagged.
    auto* arc = new CDrawArc(0, 0, 40, 0.0f, 3.1415927f);
    auto* chord = new CDrawLine(-40, 0, 40, 0);
    arc->m_dwType |= DOT_DARTLEG;
    chord->m_dwType |= DOT_DARTLEG;
    ASSERT_TRUE(Doc().AddObject(arc));
    ASSERT_TRUE(Doc().AddObject(chord));
    const int steps = UndoCount();
    Start(kExtract);
    BoxPickAll();
    MoveAndRightClick(0, 0);
    ExpectEnded();
    ASSERT_EQ(Pieces().size(), 1u);
    CDrawPiece* piece = Pieces()[0];
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 2);
    EXPECT_EQ(piece->m_pFeatures, nullptr);
    EXPECT_NE(piece->m_pGrainLine, nullptr);
    EXPECT_EQ(m_handedOver, 1);
    EXPECT_EQ(UndoCount(), steps + 1);
}

// Notch points of the picks: two 0.05 apart become one; a dart point on a picked line that is not
// itself picked comes along and is dropped.
TEST_F(PieceExtractToolsTest, NotchPointsCloseTogetherAreMergedAndDartPointsDropped)
{
    AddLines({{-50, -30, 50, -30}, {50, -30, 50, 30}, {50, 30, -50, 30}, {-50, 30, -50, -30}});
    for (FloatPoint p : {FloatPoint{0, -30}, FloatPoint{0.05f, -30}, FloatPoint{20, -30}}) {
        auto* notch = new CDrawPoint(p.x, p.y);
        notch->m_nDotShape = kNotchPointShape;
        notch->m_fAngle = 1.5f;
        ASSERT_TRUE(Doc().AddObject(notch));
    }
    // The dart point lies outside the box, on the line's far end.
    auto* dartPoint = new CDrawPoint(-50, 0);
    dartPoint->m_nDotShape = kDartPointShape;
    ASSERT_TRUE(Doc().AddObject(dartPoint));
    dartPoint->SetHidden(false);
    const std::vector<std::vector<uint8_t>> before = Records();
    const int steps = UndoCount();
    Start(kExtract);
    BoxPickAll();
    dartPoint->Select(false);
    MoveAndRightClick(0, 0);
    ExpectEnded();
    ASSERT_EQ(Pieces().size(), 1u);
    CDrawPiece* piece = Pieces()[0];
    ASSERT_NE(piece->m_pInner, nullptr);
    std::vector<std::pair<float, float>> notches;
    for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_INNER); ++i) {
        auto* p = dynamic_cast<CDrawPoint*>(piece->GetInnerEntity(i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_nDotShape, kNotchPointShape);
        EXPECT_EQ(p->m_fAngle, 1.5f);
        notches.push_back({p->GetPointX(0), p->GetPointY(0)});
    }
    EXPECT_EQ(notches, (std::vector<std::pair<float, float>>{{0.0f, -30.0f}, {20.0f, -30.0f}}));

    // One undo step gives the lines and the points back byte for byte, the dart point included;
    // the redo brings the piece back as it was.
    EXPECT_EQ(UndoCount(), steps + 1);
    const std::vector<uint8_t> pieceBytes = RecordBesideSlot(piece);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Records(), before);
    ASSERT_TRUE(Doc().Redo());
    ASSERT_EQ(Pieces().size(), 1u);
    EXPECT_EQ(RecordBesideSlot(Pieces()[0]), pieceBytes);
}

// The cut-piece bar's user declines to replace an older cut piece: the new piece leaves the
// document again, a second undo step; named and accepted, it stays.
TEST_F(PieceExtractToolsTest, APieceTheUserDoesNotLetReplaceAnOlderOneLeavesAgain)
{
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        SetUp();
        AddLines({{-50, -30, 50, -30}, {50, -30, 50, 30}, {50, 30, -50, 30}, {-50, 30, -50, -30}});
        const std::vector<std::vector<uint8_t>> before = Records();
        const int steps = UndoCount();
        m_answer = [accept](CDrawPiece& piece) {
            piece.m_strName = "A";
            piece.m_strSize = "M";
            piece.m_bReplaceAccepted = accept ? 1 : 0;
        };
        Start(kExtract);
        BoxPickAll();
        MoveAndRightClick(0, 0);
        ExpectEnded();
        EXPECT_EQ(m_handedOver, 1);
        EXPECT_EQ(Pieces().size(), accept ? 1u : 0u);
        EXPECT_EQ(UndoCount(), steps + (accept ? 1 : 2));
        if (!accept) {
            EXPECT_EQ(Records(), before);
        } else {
            EXPECT_EQ(Pieces()[0]->m_strName, "A");
        }
        TearDown();
    }
}

// ---- Dissolve ----

// A piece with a dart and a notch group in ratio mode dissolved: free lines (the legs keep their
// flag), the notch points at the fractions of the element's length; one undo step that gives the
// piece back byte for byte. Extracting the lines again gives the same piece.
TEST_F(PieceExtractToolsTest, DissolvingAndExtractingAgainGivesTheSamePiece)
{
    AddLines({{-50, -30, -10, -30}, {-10, -30, 0, 0}, {0, 0, 10, -30}, {10, -30, 50, -30}, {50, -30, 50, 30},
              {50, 30, -50, 30}, {-50, 30, -50, -30}},
             {1, 2});
    Start(kExtract);
    BoxPickAll();
    MoveAndRightClick(0, 10);
    ExpectEnded();
    ASSERT_EQ(Pieces().size(), 1u);
    CDrawPiece* piece = Pieces()[0];
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_FEATURES), 1);
    const std::vector<Seg> firstOutline = Outline(*piece);
    std::vector<Seg> firstLegs;
    LeavesOf(piece->GetDartSidePartner(piece->GetFeatureRecord(0)), firstLegs);
    ASSERT_EQ(firstLegs.size(), 2u);
    // The lines go; only the piece stays.
    for (CDrawObj* e : Entities())
        if (e != piece)
            Doc().RemoveObject(e, false);
    ASSERT_EQ(Entities().size(), 1u);
    // A notch group in ratio mode on the right side (50, y - 30)-(50, y + 30): at a quarter and
    // at three quarters of its 60 mm.
    CDrawObj* right = nullptr;
    for (CDrawObj* e : piece->m_pOutline->GetChildren())
        if (!(e->m_dwType & DOT_POLY) && e->GetPointX(0) == e->GetPointX(1) && e->GetPointX(0) > 0)
            right = e;
    ASSERT_NE(right, nullptr);
    const float y0 = right->GetPointY(0);
    auto* group = new CDrawNotches;
    group->m_bRatio = 1;
    group->m_afSpacing[0] = 0.25f;
    group->m_afSpacing[1] = 0.5f;
    group->m_afAngle[0] = 0.5f;
    group->m_afAngle[1] = 0.75f;
    ASSERT_TRUE(piece->AddMark(group));
    piece->AddEntityRelation(right, group, PRT_NOTCH);
    const std::vector<uint8_t> pieceBytes = RecordBesideSlot(piece);
    const CDrawPoint ref = piece->GetReferencePoint();
    const int steps = UndoCount();

    Start(kDissolve);
    Click(150, 150); // beside every piece
    EXPECT_EQ(View().CurrentCommand, kDissolve);
    EXPECT_EQ(UndoCount(), steps);
    Click(50, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_TRUE(Pieces().empty());
    std::vector<CDrawObj*> free = Entities();
    ASSERT_EQ(free.size(), 9u);
    // The notch points first, at 15 and 45 mm up the side.
    for (int i = 0; i < 2; ++i) {
        auto* p = dynamic_cast<CDrawPoint*>(free[static_cast<size_t>(i)]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_nDotShape, kNotchPointShape);
        EXPECT_NEAR(p->GetPointX(0), 50.0f, 1e-3f);
        EXPECT_NEAR(p->GetPointY(0), y0 + (i == 0 ? 15.0f : 45.0f), 1e-3f);
        EXPECT_EQ(p->m_fAngle, i == 0 ? 0.5f : 0.75f);
    }
    int legs = 0;
    for (CDrawObj* e : free) {
        EXPECT_EQ(e->m_dwType & DOT_PIECE, 0u);
        legs += (e->m_dwType & DOT_DARTLEG) ? 1 : 0;
    }
    EXPECT_EQ(legs, 2);

    // Undo gives the piece back as it was; redo dissolves it again.
    ASSERT_TRUE(Doc().Undo());
    ASSERT_EQ(Pieces().size(), 1u);
    EXPECT_EQ(RecordBesideSlot(Pieces()[0]), pieceBytes);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_TRUE(Pieces().empty());

    // The notch points off, the lines extracted again at the old reference point: the same
    // piece as the first extraction made.
    for (CDrawObj* e : Entities())
        if (dynamic_cast<CDrawPoint*>(e))
            Doc().RemoveObject(e, false);
    Start(kExtract);
    BoxPickAll();
    MoveAndRightClick(ref.GetPointX(0), ref.GetPointY(0));
    ExpectEnded();
    ASSERT_EQ(Pieces().size(), 1u);
    // The same outline and dart, to the rounding of placing the piece again.
    CDrawPiece* again = Pieces()[0];
    ExpectSegs(Outline(*again), firstOutline);
    ASSERT_EQ(again->GetEntityCount(CDrawPiece::PART_FEATURES), 1);
    std::vector<Seg> legs2;
    LeavesOf(again->GetDartSidePartner(again->GetFeatureRecord(0)), legs2);
    ExpectSegs(legs2, firstLegs);
    EXPECT_NE(again->GetDartEdgePartner(again->GetFeatureRecord(0)), nullptr);
}

// A right click ends the dissolve, even on a piece: nothing changes and no undo step is left.
TEST_F(PieceExtractToolsTest, ARightClickEndsTheDissolveAndChangesNothing)
{
    AddLines({{-50, -30, 50, -30}, {50, -30, 50, 30}, {50, 30, -50, 30}, {-50, 30, -50, -30}});
    Start(kExtract);
    BoxPickAll();
    MoveAndRightClick(0, 0);
    ExpectEnded();
    ASSERT_EQ(Pieces().size(), 1u);
    const std::vector<std::vector<uint8_t>> before = Records();
    const int steps = UndoCount();

    Start(kDissolve);
    ASSERT_EQ(View().CurrentCommand, kDissolve);
    MoveAndRightClick(50, 0); // on the piece's right side
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps);
    ASSERT_EQ(Pieces().size(), 1u);
    EXPECT_EQ(Records(), before);
}

// ---- Files, undo and typed input ----

// An extracted piece with a dart and notch points goes through a pattern file unchanged.
TEST_F(PieceExtractToolsTest, AnExtractedPieceGoesThroughAPatternFile)
{
    AddLines({{-50, -30, -10, -30}, {-10, -30, 0, 0}, {0, 0, 10, -30}, {10, -30, 50, -30}, {50, -30, 50, 30},
              {50, 30, -50, 30}, {-50, 30, -50, -30}},
             {1, 2});
    auto* notch = new CDrawPoint(30, -30);
    notch->m_nDotShape = kNotchPointShape;
    notch->m_fAngle = 1.25f;
    ASSERT_TRUE(Doc().AddObject(notch));
    Start(kExtract);
    BoxPickAll();
    MoveAndRightClick(20, 10);
    ASSERT_EQ(Pieces().size(), 1u);
    const std::vector<uint8_t> bytes = CToolHarness::Bytes(Pieces()[0]);
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    const std::string path = std::string(SUITE_TEST_OUTPUT_DIR) + "/pieceextract.bpd";
    ASSERT_TRUE(Doc().OnSaveDocument(path));

    CPatternData read;
    std::string note;
    read.LoadPatternFile(path, &note);
    std::vector<CDrawPiece*> pieces;
    for (int i = 0; i < read.GetObjectCount(); ++i)
        if (auto* piece = dynamic_cast<CDrawPiece*>(read.GetObjectAt(i)); piece && piece->m_dwType == DOT_PIECE)
            pieces.push_back(piece);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(CToolHarness::Bytes(pieces[0]), bytes);
    ASSERT_EQ(pieces[0]->GetEntityCount(CDrawPiece::PART_FEATURES), 1);
    ASSERT_EQ(pieces[0]->GetEntityCount(CDrawPiece::PART_INNER), 1);
    EXPECT_NE(pieces[0]->GetDartSidePartner(pieces[0]->GetFeatureRecord(0)), nullptr);
}

// A piece taken out and left without seam allowance, named in the cut-piece bar's dialog, has its
// cell in the bar, drawn on its outline, and is written with the pattern into its piece file,
// where it is read back without seam allowance.
TEST_F(PieceExtractToolsTest, APieceWithoutSeamAllowanceIsListedInTheBarAndWrittenToThePieceFile)
{
    CPieceBar& bar = *m_h->Frame().m_wndPieceBar;
    bar.SwitchDocument(&Doc());
    CPieceBar::SetAddCutPieceHandler({});
    CDialog::SetModalHandler([](CDialog& d) {
        if (auto* settings = dynamic_cast<CPieceSettingDlg*>(&d)) {
            settings->m_pName->setEditText(QStringLiteral("前片"));
            settings->m_pSize->setEditText(QStringLiteral("M"));
            settings->m_pMaterial->setEditText(QStringLiteral("面料"));
            return IDOK;
        }
        return IDCANCEL;
    });
    AddLines({{-50, -30, 50, -30}, {50, -30, 50, 30}, {50, 30, -50, 30}, {-50, 30, -50, -30}});
    Start(kExtract);
    BoxPickAll();
    MoveAndRightClick(300, 200);
    CDialog::SetModalHandler({});
    ASSERT_EQ(Pieces().size(), 1u);
    EXPECT_EQ(Pieces()[0]->m_pSeamOutline, nullptr);
    ASSERT_EQ(bar.m_pieces.size(), 1u);
    ASSERT_EQ(bar.m_entries.size(), 1u);
    EXPECT_EQ(bar.m_entries[0].m_pShown, bar.m_pieces[0]);
    EXPECT_EQ(GbToUtf8(bar.m_pieces[0]->m_info.GetText(CutPieceInfo::kName)), "前片");
    // Its cell: the picture above the label has lines of the piece's outline across it.
    bar.resize(200, 100);
    bar.show();
    QImage image(bar.size(), QImage::Format_RGB32);
    bar.render(&image);
    const QColor face = QApplication::palette().color(QPalette::Button);
    int drawn = 0;
    const QPoint cell = bar.Client()->mapTo(&bar, QPoint(0, 0));
    for (int y = cell.y() + 5; y < cell.y() + 35; ++y)
        for (int x = cell.x() + 12; x < cell.x() + 48; ++x)
            drawn += image.valid(x, y) && QColor(image.pixel(x, y)) != face && QColor(image.pixel(x, y)) != Qt::white;
    EXPECT_GT(drawn, 20);

    const std::string dir = shelltest::MakeTempDir("extract-no-seam");
    {
        CMessageBoxCapture yes(IDYES);
        ASSERT_TRUE(Doc().OnSaveDocument(dir + "/plain.bpd"));
    }
    CFile file(dir + "/plain.pie", CFile::modeRead);
    PieceFileContent content;
    ReadPieceFile(file, content);
    ASSERT_EQ(content.pieces.size(), 1u);
    EXPECT_EQ(GbToUtf8(content.pieces[0]->m_info.GetText(CutPieceInfo::kName)), "前片");
    EXPECT_FALSE(content.pieces[0]->HasWholeSeamAllowance());
    EXPECT_EQ(content.pieces[0]->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Undo and redo end a running tool first; a relative point typed at either tool's step is refused
// and picks nothing.
TEST_F(PieceExtractToolsTest, UndoAndRedoEndTheToolsAndTypedRelativePointsAreRefused)
{
    AddLines({{-50, -30, 50, -30}, {50, -30, 50, 30}, {50, 30, -50, 30}, {-50, 30, -50, -30}});
    // A step to redo.
    AddLine(100, 100, 150, 100);
    ASSERT_TRUE(Doc().Undo());
    for (unsigned id : {kExtract, kDissolve}) {
        SCOPED_TRACE(id);
        Doc().SelectAll(false);
        Start(id);
        if (id == kExtract)
            Click(0, -30);
        // A point typed relative to the last one would land on the right side.
        View().LastPoint = {40, 0};
        EXPECT_EQ(TypeOffset(10, 0), 0);
        EXPECT_EQ(View().CurrentCommand, id);
        int selected = 0;
        for (CDrawObj* e : Entities())
            selected += (e->m_dwState & DOS_SELECTED) ? 1 : 0;
        EXPECT_EQ(selected, id == kExtract ? 1 : 0);
        View().OnEditRedo();
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Entities().size(), 5u);
        Start(id);
        View().OnEditUndo();
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Entities().size(), 4u);
    }
    EXPECT_TRUE(Pieces().empty());
}

// ---- The commands in the program ----

TEST(PieceExtractToolsProgramTest, BothCommandsRunFromThePieceMenuAndThePieceToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("样片处理(&P)"), {kExtract, kDissolve}, ID_VIEW_PIECE_TOOLBAR,
                                        [](CDesignView&, const CDesignView::ToolRow& row) {
                                            EXPECT_NE(row.step, nullptr);
                                            EXPECT_EQ(row.valueSteps, 0u);
                                            EXPECT_EQ(row.preview, nullptr);
                                        });
}

} // namespace pieceextracttoolstest
