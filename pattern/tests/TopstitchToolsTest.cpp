// The topstitch tools (单压线, 双压线) played through the pattern view on a rectangular piece: the
// later of two outline elements under the click is the edge; only typed numbers are taken after
// the pick (clicks, typed points and numbers that are not finite change nothing); the distances
// are passed on in the order typed, zero and negative ones too; one undo step gives the piece back
// byte for byte. A piece with a label, a dimension and a topstitch made by the tools round-trips
// through a pattern file; the commands from 标注 and its toolbar.
#include "Dialog.h"
#include "PieceTestSupport.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "dialogs/TextSettingDlg.h"
#include "lines/DrawBlock.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawText.h"
#include "marks/DrawTopstitch.h"
#include "pieces/DrawPiece.h"

#include <QImage>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

using namespace toolharness;

namespace topstitchtoolstest {

constexpr unsigned kSingle = 32912;
constexpr unsigned kDouble = 32913;

// The piece of the tests: corners (0, -100) and (150, 0); its outline runs bottom, right, top,
// left, so that near (0, -100) the left edge (3) and the bottom edge (0) meet.
class TopstitchToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        Doc().AddObject(MakePiece(0, -100, 150, 100));
        m_before = RecordBesideSlot(ThePiece());
        m_base = UndoCount();
    }
    CDrawPiece* ThePiece()
    {
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e))
                return p;
        return nullptr;
    }
    std::vector<CDrawTopstitch*> Topstitches()
    {
        std::vector<CDrawTopstitch*> out;
        CDrawPiece* piece = ThePiece();
        if (piece && piece->m_pMarks)
            for (int i = 0; i < piece->m_pMarks->GetChildCount(); ++i)
                if (auto* m = dynamic_cast<CDrawTopstitch*>(piece->m_pMarks->GetChild(i)))
                    out.push_back(m);
        return out;
    }
    void ExpectNothingRecorded()
    {
        EXPECT_EQ(UndoCount(), m_base);
        ASSERT_NE(ThePiece(), nullptr);
        EXPECT_EQ(RecordBesideSlot(ThePiece()), m_before);
    }
    std::vector<uint8_t> m_before;
    int m_base = 0;
};

TEST_F(TopstitchToolsTest, TheDistancesTypedGoOnTheLaterEdgeUnderTheClick)
{
    struct Case {
        const char* name;
        unsigned command;
        std::vector<float> typed;
    } cases[] = {
        {"single 8", kSingle, {8}},
        {"single 0", kSingle, {0}},
        {"single -3", kSingle, {-3}},
        {"double 12 then 4", kDouble, {12, 4}},
        {"double 4 then 12", kDouble, {4, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start(c.command);
        Click(1, -99); // the left edge (3) and the bottom edge (0) both lie within the tolerance
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(c.command, 1)}));
        for (size_t k = 0; k < c.typed.size(); ++k) {
            // Nothing but a typed number is taken.
            Click(50, -50);
            EXPECT_EQ(TypeOffset(5, 5), 0);
            TypePoint(60, -60);
            const auto tool = c.command == kSingle ? &CDesignView::ToolTopstitchSingle : &CDesignView::ToolTopstitchDouble;
            (View().*tool)(TOOL_TYPEDREL, std::numeric_limits<float>::quiet_NaN(), 0.0f);
            (View().*tool)(TOOL_TYPEDREL, std::numeric_limits<float>::infinity(), 0.0f);
            EXPECT_EQ(Step(), static_cast<int>(k) + 1);
            EXPECT_EQ(UndoCount(), m_base);
            EXPECT_EQ(TypeValue(c.typed[k]), -1);
        }
        EXPECT_EQ(View().CurrentCommand, 0u);
        const std::vector<CDrawTopstitch*> stitches = Topstitches();
        ASSERT_EQ(stitches.size(), 1u);
        const CDrawTopstitch& stitch = *stitches[0];
        EXPECT_EQ(stitch.m_nLineCount, static_cast<int>(c.typed.size()));
        EXPECT_EQ(stitch.m_pfDistances, c.typed);
        CDrawPiece* piece = ThePiece();
        EXPECT_GE(piece->FindRelation(piece->GetOutlineElement(3), PRT_TOPSTITCH), 0);
        EXPECT_LT(piece->FindRelation(piece->GetOutlineElement(0), PRT_TOPSTITCH), 0);
        // A stitch line at the first distance runs alongside the left edge.
        if (c.typed[0] > 1.0f) {
            ASSERT_GE(stitch.GetChildCount(), 1);
            const CDrawObj* line = stitch.GetChild(0);
            ASSERT_GT(line->GetPointCount(), 0);
            EXPECT_NEAR(std::fabs(line->GetPointX(0)), c.typed[0], 1e-2f);
        }
        EXPECT_EQ(UndoCount(), m_base + 1);
        ASSERT_TRUE(Doc().Undo());
        ASSERT_NE(ThePiece(), nullptr);
        EXPECT_EQ(RecordBesideSlot(ThePiece()), m_before);
    }
}

TEST_F(TopstitchToolsTest, AMissKeepsTheStepAndARightClickEndsWithNothingRecorded)
{
    for (const unsigned command : {kSingle, kDouble}) {
        SCOPED_TRACE(command);
        TearDown();
        SetUp();
        Start(command);
        Click(50, -50); // inside the piece, on no edge
        EXPECT_EQ(Step(), 0);
        TypePoint(75, 0); // a typed point counts as a click: the top edge
        EXPECT_EQ(Step(), 1);
        if (command == kDouble) {
            TypeValue(6);
            EXPECT_EQ(Step(), 2);
        }
        RightClick(50, -50);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Doc().GetIndexCount(), 0);
        ExpectNothingRecorded();
    }
}

// A net edge that carries a dart: a click on one of its members picks the whole chain, whose
// members other than the dart's legs are stitched each on their own.
class TopstitchDartEdgeTest : public CToolTest {};

TEST_F(TopstitchDartEdgeTest, AClickOnAMemberOfTheDartEdgeStitchesTheChainAroundTheDart)
{
    Doc().AddObject(piece_test::MakeDartPiece());
    Start(kSingle);
    Click(80, 0); // the chain's third member
    EXPECT_EQ(TypeValue(5), -1);
    auto* piece = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(0));
    ASSERT_NE(piece, nullptr);
    EXPECT_GE(piece->FindRelation(piece->GetOutlineElement(0), PRT_TOPSTITCH), 0);
    ASSERT_NE(piece->m_pMarks, nullptr);
    const CDrawTopstitch* stitch = nullptr;
    for (int i = 0; i < piece->m_pMarks->GetChildCount(); ++i)
        if (auto* m = dynamic_cast<CDrawTopstitch*>(piece->m_pMarks->GetChild(i)))
            stitch = m;
    ASSERT_NE(stitch, nullptr);
    // The two straight members beside the dart, one line each; the legs get none.
    EXPECT_EQ(stitch->GetChildCount(), 2);
    for (int i = 0; i < stitch->GetChildCount(); ++i) {
        const CDrawObj* line = stitch->GetChild(i);
        for (int k = 0; k < line->GetPointCount(); ++k)
            EXPECT_FALSE(line->GetPointX(k) > 40.5f && line->GetPointX(k) < 59.5f) << line->GetPointX(k);
    }
}

// ---- A piece with the marks of these tools through a pattern file ----

class AnnotatedPieceTest : public TopstitchToolsTest {
protected:
    void SetUp() override
    {
        TopstitchToolsTest::SetUp();
        m_oldDialog = CDrawDimension::SetTypeDialog([](CDrawDimension::TypeChoice& choice) {
            choice.kind = DIM_HEIGHT;
            return true;
        });
        CDialog::SetModalHandler([](CDialog& d) {
            static_cast<CTextSettingDlg&>(d).m_pText->setPlainText(QString::fromUtf8("前片\n裁2"));
            return IDOK;
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        CDrawDimension::SetTypeDialog(std::move(m_oldDialog));
        TopstitchToolsTest::TearDown();
    }
    CDrawDimension::TypeDialogFn m_oldDialog;
};

TEST_F(AnnotatedPieceTest, APieceWithALabelADimensionAndATopstitchRoundTripsThroughAPatternFile)
{
    View().TextColor = RGB(255, 255, 0);
    View().TextFont.lfHeight = -40; // 10 mm a line
    Start(32925);
    Click(75, -100);
    Click(20, -20);
    Move(100, -45);
    Click(100, -45);
    Start(32927);
    Click(150, -50);
    Move(170, -50);
    Click(170, -50);
    Start(kSingle);
    Click(75, 0);
    TypeValue(6);
    Start(kDouble);
    Click(0, -50);
    TypeValue(5);
    TypeValue(10);
    ThePiece()->SetGrainLine(new CDrawGrainLine(120, -85, 120, -15));
    CDrawPiece* piece = ThePiece();
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(Topstitches().size(), 2u);
    ASSERT_NE(piece->m_pMarks, nullptr);
    EXPECT_EQ(UndoCount(), m_base + 4);

    const std::filesystem::path dir = std::filesystem::path(SUITE_TEST_OUTPUT_DIR) / "annotated-piece";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "piece.bpd").string();
    Doc().SavePatternFile(path, "");
    CPatternData loaded;
    std::string note;
    ASSERT_NO_THROW(loaded.LoadPatternFile(path, &note));
    ASSERT_EQ(loaded.GetObjectCount(), 1);
    auto* again = dynamic_cast<CDrawPiece*>(loaded.GetObjectAt(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(RecordBesideSlot(again), RecordBesideSlot(piece));
    // The loaded piece links its marks again: the topstitches and the dimension are rebuilt on
    // their edges as they were.
    again->RefitMarks(true);
    EXPECT_EQ(RecordBesideSlot(again), RecordBesideSlot(piece));

    // The picture of the piece with its grain line, label, dimension and topstitches.
    View().Invalidate(true);
    CToolHarness::Flush();
    const QImage picture = Grab();
    EXPECT_TRUE(Lit(picture, 0, -50));
    EXPECT_TRUE(m_h->WritePictureIfAsked("ANNOTATED_PIECE_PICTURE", picture));
}

TEST(TopstitchProgramTest, TheToolsRunFromTheAnnotationMenuAndToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QString::fromUtf8("标注(&M)"), {kSingle, kDouble}, ID_VIEW_ANNOTATION_TOOLBAR);
}

} // namespace topstitchtoolstest
