// The dimension tools (元素标注, 部分标注, 角度标注) played through the pattern view on a rectangular
// piece: the dimension line runs through the placement click on either side (offset 10 ± 30), a
// Cancel of dialog 262 gives a height, values of 5 mm or less are not kept, the partial dimension
// does not depend on the order of its points, the angle dimension keeps its radius of 20 when
// placed near the vertex and refuses the first line as the second; each is one undo step that
// gives the piece back byte for byte; the commands from 标注 and its toolbar.
#include "PieceTestSupport.h"
#include "ShellTestSupport.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "dialogs/DimensionTypeDlg.h"
#include "lines/DrawBlock.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawDimension.h"
#include "pieces/DrawPiece.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace toolharness;

namespace dimensiontoolstest {

constexpr unsigned kElement = 32927;
constexpr unsigned kPartial = 32928;
constexpr unsigned kAngle = 32929;

// The piece of the tests: corners (0, -100) and (150, 0); its right edge runs up from (150, -100).
class DimensionToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_dialogs = 0;
        m_oldDialog = CDrawDimension::SetTypeDialog([this](CDrawDimension::TypeChoice& choice) {
            ++m_dialogs;
            if (m_kind < 0)
                return false;
            choice.kind = m_kind;
            return true;
        });
        Doc().AddObject(MakePiece(0, -100, 150, 100));
        m_before = RecordBesideSlot(ThePiece());
        m_base = UndoCount();
    }
    void TearDown() override
    {
        CDrawDimension::SetTypeDialog(std::move(m_oldDialog));
        CToolTest::TearDown();
    }
    CDrawPiece* ThePiece()
    {
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e))
                return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> MarksOf()
    {
        std::vector<T*> out;
        CDrawPiece* piece = ThePiece();
        if (piece && piece->m_pMarks)
            for (int i = 0; i < piece->m_pMarks->GetChildCount(); ++i)
                if (auto* m = dynamic_cast<T*>(piece->m_pMarks->GetChild(i)))
                    out.push_back(m);
        return out;
    }
    // One undo step, which gives the piece back as it was.
    void ExpectOneStepUndone()
    {
        EXPECT_EQ(UndoCount(), m_base + 1);
        ASSERT_TRUE(Doc().Undo());
        ASSERT_NE(ThePiece(), nullptr);
        EXPECT_EQ(RecordBesideSlot(ThePiece()), m_before);
    }
    void ExpectNothingRecorded()
    {
        EXPECT_EQ(UndoCount(), m_base);
        ASSERT_NE(ThePiece(), nullptr);
        EXPECT_EQ(RecordBesideSlot(ThePiece()), m_before);
    }
    // The x of the right edge's dimension line as a new dimension lies.
    float NewLineX()
    {
        CDrawLine edge(150, -100, 150, 0);
        const int kind = m_kind;
        m_kind = -1;
        CDrawDimension dim(&edge, 0, 100, 10);
        m_kind = kind;
        return dim.GetPointX(0);
    }
    CDrawDimension::TypeDialogFn m_oldDialog;
    int m_kind = -1; // -1: Cancel
    int m_dialogs = 0;
    std::vector<uint8_t> m_before;
    int m_base = 0;
};

TEST_F(DimensionToolsTest, TheElementDimensionLineRunsThroughThePlacementClick)
{
    const float created = NewLineX();
    ASSERT_NEAR(std::fabs(created - 150.0f), 10.0f, 1e-4f);
    struct Case {
        const char* name;
        float dx;     // the click's distance from the line as created
        float offset; // |offset - 10|
    } cases[] = {
        {"30 outwards", 30, 30},
        {"30 inwards", -30, 30},
        {"within 0.1", 0.05f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Dialog 262 cancelled: a height dimension.
        Start(kElement);
        Click(150, -50);
        EXPECT_EQ(m_dialogs, 1);
        EXPECT_EQ(Step(), 1);
        const float x = created + c.dx;
        Move(x, -40);
        Click(x, -40);
        const std::vector<CDrawDimension*> dims = MarksOf<CDrawDimension>();
        ASSERT_EQ(dims.size(), 1u);
        const CDrawDimension& dim = *dims[0];
        EXPECT_EQ(dim.m_nKind, DIM_HEIGHT);
        EXPECT_NEAR(std::fabs(dim.m_fOffset - 10.0f), c.offset, 1e-3f);
        if (c.offset > 0) {
            EXPECT_NEAR(dim.GetPointX(0), x, 1e-3f);
        }
        EXPECT_NEAR(dim.GetPointX(1), dim.GetPointX(0), 1e-3f);
        EXPECT_NEAR(std::fabs(dim.GetPointY(1) - dim.GetPointY(0)), 100.0f, 1e-3f);
        EXPECT_TRUE(dim.m_dwState & DOS_VALID);
        EXPECT_FALSE(dim.m_dwState & DOS_HIDDEN);
        // The tool starts over, keeping its cursor.
        EXPECT_EQ(View().ToolCursor, 2);
        EXPECT_EQ(View().CurrentCommand, kElement);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        ExpectOneStepUndone();
    }
}

// The real dialog 262 behind the tool, answered with Cancel after a width was checked: the new
// dimension measures the height.
TEST_F(DimensionToolsTest, CancelOfTheRealTypeDialogGivesAHeight)
{
    CDrawDimension::SetTypeDialog(&CDimensionTypeDlg::AskDimensionType);
    int shown = 0;
    CDialog::SetModalHandler([&shown](CDialog& d) {
        auto* dlg = dynamic_cast<CDimensionTypeDlg*>(&d);
        if (!dlg)
            return IDCANCEL;
        ++shown;
        if (dlg->m_pRadio[DIM_WIDTH])
            dlg->m_pRadio[DIM_WIDTH]->setChecked(true);
        return IDCANCEL;
    });
    Start(kElement);
    Click(150, -50);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Step(), 1);
    const float x = NewLineX() + 20.0f;
    Move(x, -40);
    Click(x, -40);
    CDialog::SetModalHandler({});
    const std::vector<CDrawDimension*> dims = MarksOf<CDrawDimension>();
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0]->m_nKind, DIM_HEIGHT);
    EXPECT_NEAR(std::fabs(dims[0]->GetPointY(1) - dims[0]->GetPointY(0)), 100.0f, 1e-3f);
    ExpectOneStepUndone();
}

TEST_F(DimensionToolsTest, AnElementMeasuringFiveOrLessIsNotKept)
{
    Start(kElement);
    Click(75, -100); // the bottom edge: its height is 0
    EXPECT_EQ(Step(), 1);
    Move(75, -130);
    Click(75, -130);
    EXPECT_TRUE(MarksOf<CDrawDimension>().empty());
    EXPECT_EQ(View().CurrentCommand, kElement);
    EXPECT_EQ(Step(), 0);
    ExpectNothingRecorded();
    // A width dimension of the same edge is kept.
    m_kind = DIM_WIDTH;
    Click(75, -100);
    Move(75, -130);
    Click(75, -130);
    ASSERT_EQ(MarksOf<CDrawDimension>().size(), 1u);
    EXPECT_EQ(MarksOf<CDrawDimension>()[0]->m_nKind, DIM_WIDTH);
    // A miss keeps the step; a right click ends the tool unchanged.
    Click(75, -50);
    EXPECT_EQ(Step(), 0);
    Click(150, -50);
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), m_base + 1);
}

TEST_F(DimensionToolsTest, ThePartialDimensionIsTheSameWhicheverPointComesFirst)
{
    m_kind = DIM_CURVELENGTH;
    std::vector<std::vector<uint8_t>> records;
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        TearDown();
        SetUp();
        m_kind = DIM_CURVELENGTH;
        Start(kPartial);
        Click(150, -50);
        EXPECT_EQ(Step(), 1);
        Click(100, -20); // off the element: nothing
        EXPECT_EQ(Step(), 1);
        Click(151, reversed ? -30.0f : -80.0f);
        EXPECT_EQ(Step(), 2);
        Click(149, reversed ? -80.0f : -30.0f);
        EXPECT_EQ(Step(), 3);
        EXPECT_EQ(m_dialogs, 1);
        Move(180, -50);
        Click(180, -50);
        EXPECT_EQ(View().CurrentCommand, 0u);
        const std::vector<CDrawDimension*> dims = MarksOf<CDrawDimension>();
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_NEAR(dims[0]->m_fStartLength, 20.0f, 1e-3f);
        EXPECT_NEAR(dims[0]->m_fEndLength, 70.0f, 1e-3f);
        EXPECT_NEAR(dims[0]->GetPointX(0), 180.0f, 1e-3f);
        records.push_back(RecordBesideSlot(ThePiece()));
        ExpectOneStepUndone();
    }
    EXPECT_EQ(records[0], records[1]);
}

TEST_F(DimensionToolsTest, AnInvalidPartialDimensionIsNotKept)
{
    m_kind = DIM_DISTANCE;
    Start(kPartial);
    Click(150, -50);
    Click(150, -50);
    Click(150, -47); // 3 mm apart
    Move(180, -50);
    Click(180, -50);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_TRUE(MarksOf<CDrawDimension>().empty());
    ExpectNothingRecorded();
}

TEST_F(DimensionToolsTest, TheAngleDimensionPlacedNearTheVertexKeepsItsRadius)
{
    // The arc runs counter-clockwise from the first line's clicked side to the second's: the right
    // edge, then the bottom edge measures the corner's 90 degrees, the other order the 270 round it.
    struct Case {
        const char* name;
        bool bottomFirst;
        float mx, my; // the last mouse move before the placement click
        float px, py; // the placement click
        float radius, degrees;
    } cases[] = {
        {"near the vertex", false, 145, -95, 145, -95, 20, 90},
        {"preview then near", false, 120, -70, 146, -96, std::hypot(30.0f, 30.0f), 90},
        {"at 40", false, 110, -100, 110, -100, 40, 90},
        {"bottom edge first", true, 145, -95, 145, -95, 20, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start(kAngle);
        // The bottom and the right edge near the corner (150, -100).
        const float bottom[2] = {140, -100}, right[2] = {150, -90};
        const float* first = c.bottomFirst ? bottom : right;
        const float* second = c.bottomFirst ? right : bottom;
        Click(first[0], first[1]);
        EXPECT_EQ(Step(), 1);
        Click(c.bottomFirst ? 130.0f : 150.0f, c.bottomFirst ? -100.0f : -80.0f); // the first line again: ignored
        EXPECT_EQ(Step(), 1);
        Click(second[0], second[1]);
        EXPECT_EQ(Step(), 2);
        Move(c.mx, c.my);
        Click(c.px, c.py);
        EXPECT_EQ(View().CurrentCommand, 0u);
        const std::vector<CDrawAngleDimension*> angles = MarksOf<CDrawAngleDimension>();
        ASSERT_EQ(angles.size(), 1u);
        const CDrawAngleDimension& angle = *angles[0];
        EXPECT_NEAR(angle.GetRadius(), c.radius, 1e-3f);
        ASSERT_TRUE(angle.HasCenter());
        EXPECT_NEAR(angle.GetCenterPoint()->x, 150.0f, 1e-3f);
        EXPECT_NEAR(angle.GetCenterPoint()->y, -100.0f, 1e-3f);
        EXPECT_EQ(angle.m_label.m_strText, CDrawAngleDimension::FormatLabel(c.degrees));
        EXPECT_FALSE(angle.m_dwState & DOS_HIDDEN);
        ExpectOneStepUndone();
    }
}

// A pattern with an angle dimension made by the tool is written, read and written again: the
// second file is the first byte for byte.
TEST_F(DimensionToolsTest, APatternWithAnAngleDimensionReadsBackToTheSameBytes)
{
    Start(kAngle);
    Click(150, -90);
    Click(140, -100);
    Move(110, -100);
    Click(110, -100);
    ASSERT_EQ(MarksOf<CDrawAngleDimension>().size(), 1u);
    // The window shows the dimension before the pattern is saved.
    Grab();
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    const std::string first = std::string(SUITE_TEST_OUTPUT_DIR) + "/angledimension1.bpd";
    const std::string second = std::string(SUITE_TEST_OUTPUT_DIR) + "/angledimension2.bpd";
    CMessageBoxCapture messages;
    ASSERT_TRUE(Doc().OnSaveDocument(first));
    CDesignDoc loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(first));
    ASSERT_TRUE(loaded.OnSaveDocument(second));
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::vector<char> a = bytes(first), b = bytes(second);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    size_t differ = 0;
    while (differ < a.size() && a[differ] == b[differ])
        ++differ;
    EXPECT_EQ(differ, a.size()) << "the files differ from byte " << differ;
    EXPECT_TRUE(messages.m_requests.empty());
}

TEST_F(DimensionToolsTest, ARightClickAtAnyStepLeavesThePieceAsItWas)
{
    struct Case {
        unsigned command;
        std::vector<std::pair<float, float>> clicks;
    } cases[] = {
        {kElement, {{150, -50}}},
        {kPartial, {{150, -50}, {150, -80}, {150, -30}}},
        {kAngle, {{140, -100}, {150, -90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TearDown();
        SetUp();
        m_kind = DIM_HEIGHT;
        Start(c.command);
        for (const auto& [x, y] : c.clicks)
            Click(x, y);
        EXPECT_EQ(Step(), static_cast<int>(c.clicks.size()));
        Move(190, -50);
        RightClick(190, -50);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        ExpectNothingRecorded();
    }
}

// A click on a member of an outline chain (the straight part of an edge that carries a dart)
// dimensions the chain, the whole net edge.
class DimensionChainTest : public CToolTest {};

TEST_F(DimensionChainTest, AMemberOfAnOutlineChainStandsForItsChain)
{
    CDrawDimension::TypeDialogFn old = CDrawDimension::SetTypeDialog([](CDrawDimension::TypeChoice& choice) {
        choice.kind = DIM_WIDTH;
        return true;
    });
    Doc().AddObject(piece_test::MakeDartPiece());
    Start(kElement);
    Click(80, 0); // the chain's third member
    Move(50, -20);
    Click(50, -20);
    CDrawDimension::SetTypeDialog(std::move(old));
    auto* piece = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(0));
    ASSERT_NE(piece, nullptr);
    EXPECT_GE(piece->FindRelation(piece->GetOutlineElement(0), static_cast<int>(PRT_DIMENSION) + static_cast<int>(DIM_WIDTH)), 0);
    const CDrawDimension* dim = nullptr;
    for (int i = 0; i < piece->m_pMarks->GetChildCount(); ++i)
        if (auto* m = dynamic_cast<CDrawDimension*>(piece->m_pMarks->GetChild(i)))
            if (m->m_nKind == DIM_WIDTH && std::fabs(m->GetPointY(0) + 20.0f) < 1e-3f)
                dim = m;
    ASSERT_NE(dim, nullptr);
    EXPECT_NEAR(std::fabs(dim->GetPointX(1) - dim->GetPointX(0)), 100.0f, 1e-3f);
}

// The angle tool measures a corner inside one outline chain: the edge's straight first member
// and the dart's legs, both members of the same net edge, meet at (40, 0).
TEST_F(DimensionChainTest, TheAngleToolMeasuresTwoMembersOfOneChain)
{
    Doc().AddObject(piece_test::MakeDartPiece());
    const std::vector<uint8_t> before = RecordBesideSlot(Doc().GetObjectAt(0));
    const int base = UndoCount();
    Start(kAngle);
    Click(20, 0); // the edge's first member
    EXPECT_EQ(Step(), 1);
    Click(30, 0); // the same member again: ignored
    EXPECT_EQ(Step(), 1);
    Click(45, 15); // the legs, the chain's second member
    ASSERT_EQ(Step(), 2);
    Click(45, 5);
    EXPECT_EQ(View().CurrentCommand, 0u);
    auto* piece = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(0));
    ASSERT_NE(piece, nullptr);
    auto* edge = dynamic_cast<CDrawComposite*>(piece->GetOutlineElement(0));
    ASSERT_NE(edge, nullptr);
    ASSERT_GE(edge->GetChildCount(), 2);
    const CDrawAngleDimension* angle = nullptr;
    for (int i = 0; piece->m_pMarks && i < piece->m_pMarks->GetChildCount(); ++i)
        if (auto* m = dynamic_cast<CDrawAngleDimension*>(piece->m_pMarks->GetChild(i)))
            angle = m;
    ASSERT_NE(angle, nullptr);
    // Linked to the two members themselves, in the piece that replaced the old one.
    EXPECT_EQ(angle->m_pLine1, edge->GetChild(0));
    EXPECT_EQ(angle->m_pLine2, edge->GetChild(1));
    EXPECT_EQ(piece->GetRelationPartner(angle, PRT_ANGLE_DIMENSION), edge->GetChild(0));
    ASSERT_TRUE(angle->HasCenter());
    EXPECT_NEAR(angle->GetCenterPoint()->x, 40.0f, 1e-3f);
    EXPECT_NEAR(angle->GetCenterPoint()->y, 0.0f, 1e-3f);
    EXPECT_EQ(UndoCount(), base + 1);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(RecordBesideSlot(Doc().GetObjectAt(0)), before);
}

TEST(DimensionProgramTest, TheToolsRunFromTheAnnotationMenuAndToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QString::fromUtf8("标注(&M)"), {kElement, kPartial, kAngle},
                                        ID_VIEW_ANNOTATION_TOOLBAR);
}

} // namespace dimensiontoolstest
