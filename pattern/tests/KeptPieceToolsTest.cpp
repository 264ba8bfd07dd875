// The piece tools that keep a picked piece across their steps find that piece again at their last
// step, whatever happened to the document's slots in between: 保存 during the tool closes the gap
// an earlier removal left, so the slot the piece was picked at names the next piece by then. The
// mark goes into the picked piece and the next piece is left alone; a picked piece that left the
// document ends the tool (or starts it over) and changes nothing.
#include "Dialog.h"
#include "MessageBox.h"
#include "ToolHarness.h"
#include "app/DesignDoc.h"
#include "dialogs/TextSettingDlg.h"
#include "document/FrameworkResources.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "pieces/DrawPiece.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace toolharness;

namespace {

// One tool: its command, the picks up to its last step (on the piece of corner (-100, -50),
// 200 x 100) and the last step.
struct KeptCase {
    const char* name;
    unsigned command;
    std::function<void(CToolTest&)> picks;
    std::function<void(CToolTest&)> last;
};

class KeptPieceToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        Doc().m_nUnit = 0;
        m_previousButtons = CDrawButtons::SetPropertiesDialog([](CDrawButtons& row, int) {
            row.m_dwStyle = (row.m_dwStyle & ~static_cast<uint32_t>(BS_KINDMASK)) | BK_BUTTONHOLE;
            return true;
        });
        m_previousDimension = CDrawDimension::SetTypeDialog([](CDrawDimension::TypeChoice&) { return false; });
        CDialog::SetModalHandler([](CDialog& d) {
            auto* text = dynamic_cast<CTextSettingDlg*>(&d);
            if (!text)
                return IDCANCEL;
            text->m_pText->setPlainText(QStringLiteral("A"));
            return IDOK;
        });
        std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
        Doc().SetPathName(std::string(SUITE_TEST_OUTPUT_DIR) + "/keptpiece.bpd", false);
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        CDrawButtons::SetPropertiesDialog(std::move(m_previousButtons));
        CDrawDimension::SetTypeDialog(std::move(m_previousDimension));
        CToolTest::TearDown();
    }

    // A first piece far below (taken out again when gap is set, as an undo leaves it), the
    // picked piece and the next piece, far to the right.
    void Lay(bool gap)
    {
        m_first = MakePiece(-100, 300, 200, 100);
        m_picked = MakePiece(-100, -50, 200, 100);
        m_next = MakePiece(400, -50, 200, 100);
        for (CDrawObj* e : {static_cast<CDrawObj*>(m_first), static_cast<CDrawObj*>(m_picked),
                            static_cast<CDrawObj*>(m_next)})
            ASSERT_TRUE(Doc().AddObject(e));
        if (gap) {
            ASSERT_TRUE(Doc().RemoveObject(m_first, false));
        }
        m_nextBefore = RecordBesideSlot(m_next);
    }
    bool InDocument(const CDrawObj* e)
    {
        for (CDrawObj* d : Entities())
            if (d == e)
                return true;
        return false;
    }
    // 保存 as the document's command routing runs it: the slots close up, and the slot the
    // piece was picked at holds the next piece.
    void Save(int pickedAt)
    {
        ASSERT_TRUE(Doc().OnCmdMsg(ID_FILE_SAVE, nullptr));
        ASSERT_EQ(Doc().GetObjectAt(pickedAt), m_next) << "the slots closed up";
    }

    CDrawButtons::PropertiesDialogFn m_previousButtons;
    CDrawDimension::TypeDialogFn m_previousDimension;
    CDrawPiece* m_first = nullptr;
    CDrawPiece* m_picked = nullptr;
    CDrawPiece* m_next = nullptr;
    std::vector<uint8_t> m_nextBefore;
};

const std::vector<KeptCase>& Cases()
{
    static const std::vector<KeptCase> cases{
        {"打孔", CDesignView::kHoleCommand,
         [](CToolTest& t) {
             t.Click(0, 0);
             t.Click(20, 10);
         },
         [](CToolTest& t) { t.TypeValue(5); }},
        {"波浪褶", CDesignView::kWavePleatCommand,
         [](CToolTest& t) {
             t.Click(-90, -50);
             t.Click(-60, -50);
         },
         [](CToolTest& t) { t.Click(-30, -50); }},
        {"自由纱向", CDesignView::kGrainFreeCommand,
         [](CToolTest& t) {
             t.Click(0, 0);
             t.Click(-50, 0);
         },
         [](CToolTest& t) { t.Click(50, 20); }},
        {"单压线", CDesignView::kTopstitchSingleCommand, [](CToolTest& t) { t.Click(0, -50); },
         [](CToolTest& t) { t.TypeValue(5); }},
        {"元素标注", CDesignView::kDimensionElementCommand, [](CToolTest& t) { t.Click(100, 0); },
         [](CToolTest& t) {
             t.Move(130, 10);
             t.Click(130, 10);
         }},
        {"扣 (扣眼)", CDesignView::kButtonCommand, [](CToolTest& t) { t.Click(-80, -50); },
         [](CToolTest& t) { t.RightClick(0, 0); }},
        {"文字标注", CDesignView::kTextLabelCommand,
         [](CToolTest& t) {
             t.Click(0, 0);
             t.Click(-50, -30);
             t.Move(0, 20);
         },
         [](CToolTest& t) { t.Click(0, 20); }},
    };
    return cases;
}

} // namespace

TEST_F(KeptPieceToolsTest, ASaveBetweenTheStepsLeavesTheMarkOnThePickedPiece)
{
    for (const KeptCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Lay(true);
        CMessageBoxCapture boxes;
        Start(c.command);
        c.picks(*this);
        ASSERT_EQ(View().CurrentCommand, c.command);
        ASSERT_GT(Step(), 0);
        Save(m_picked->m_nIndex);
        const int steps = UndoCount();
        c.last(*this);
        EXPECT_EQ(UndoCount(), steps + 1);
        EXPECT_FALSE(InDocument(m_picked)) << "the picked piece gave way to its edited copy";
        EXPECT_TRUE(InDocument(m_next));
        EXPECT_EQ(RecordBesideSlot(m_next), m_nextBefore) << "the next piece is left alone";
        EXPECT_EQ(Entities().size(), 2u);
    }
}

TEST_F(KeptPieceToolsTest, APieceThatLeftTheDocumentEndsTheToolUnchanged)
{
    for (const KeptCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Lay(false);
        CMessageBoxCapture boxes;
        Start(c.command);
        c.picks(*this);
        ASSERT_GT(Step(), 0);
        const int pickedAt = m_picked->m_nIndex;
        ASSERT_TRUE(Doc().RemoveObject(m_picked, false));
        Save(pickedAt);
        const int steps = UndoCount();
        c.last(*this);
        EXPECT_TRUE(View().CurrentCommand == 0u || Step() == 0) << "ended or started over";
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_EQ(Entities(), (std::vector<CDrawObj*>{m_first, m_next}));
        EXPECT_EQ(RecordBesideSlot(m_next), m_nextBefore);
    }
}
