// The dart modify tool (省修改) played through the pattern view: a click on a dart opens dialog 338
// on a copy of the piece; OK puts the reshaped copy in the piece's place, one undo step that gives
// the old record back byte for byte, with the seam allowance made again and the cut-piece bar
// told; Cancel, also after a refused OK with the curved legs checked, records nothing; clicks
// away from a dart keep the tool, a right click ends it; the command from 样片处理 > 省 and the 省
// toolbar; a picture of the dialog on a pleated dart with cap and hole.
#include "Dialog.h"
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "arcs/DrawArc.h"
#include "bars/PieceBar.h"
#include "bars/CommandBar.h"
#include "curves/DrawCurve.h"
#include "dialogs/DartModifyDlg.h"
#include "dialogs/DialogHelpers.h"
#include "factory/EntityFactory.h"
#include "pieces/DartShape.h"
#include "process/Profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace toolharness;

namespace dartmodifytoolstest {

constexpr unsigned kDartModify = 32875;

class DartModifyToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        WriteProfileInt(kSettings, "Scale Int Item", 0);
        Doc().m_nUnit = 0;
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        CToolTest::TearDown();
    }
    // The piece of the entity tests: a dart A (40,0), T (50,30), B (60,0) in its bottom edge.
    CDrawPiece* AddPiece(bool curved = false)
    {
        piece_test::PieceParts parts{};
        CDrawPiece* piece = piece_test::MakeDartPiece(&parts);
        if (curved) {
            const float xs[2][3] = {{40, 46, 50}, {50, 54, 60}};
            const float ys[2][3] = {{0, 15, 30}, {30, 15, 0}};
            for (int k = 0; k < 2; ++k) {
                auto* curve = new CDrawCurve;
                for (int n = 0; n < 3; ++n)
                    curve->AppendNode(xs[k][n], ys[k][n], 1.0f, true);
                delete parts.legs->GetChild(k);
                parts.legs->SetChild(k, curve);
            }
            parts.dart->m_bCurvedLegs = 1;
        }
        EXPECT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        return piece;
    }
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
    }
    int m_base = 0;
};

// Answers with the values typed into the dialog (null: left as shown).
std::function<int(CDialog&)> Typed(const char* width, const char* length, const char* pleat, const char* hole,
                                   int cap = -1, int side = 0)
{
    return [=](CDialog& d) {
        auto& dlg = static_cast<CDartModifyDlg&>(d);
        if (width)
            dlg.m_pWidth->setText(QString::fromLatin1(width));
        if (length)
            dlg.m_pLength->setText(QString::fromLatin1(length));
        if (pleat)
            dlg.m_pPleat->setText(QString::fromLatin1(pleat));
        if (hole)
            dlg.m_pHoleToTip->setText(QString::fromLatin1(hole));
        if (cap >= 0 && dlg.m_pCapCheck->isChecked() != (cap == 1))
            dlg.m_pCapCheck->click();
        dlg.m_pCapSide->setCurrentIndex(side);
        return IDOK;
    };
}

TEST_F(DartModifyToolsTest, OkReplacesThePieceInOneUndoStep)
{
    struct Case {
        const char* name;
        std::function<int(CDialog&)> answer;
        float ax, bx;   // the new edge ends
        bool hole, cap; // what the dart has afterwards
    } cases[] = {
        {"width 30", Typed("30", "30", "0", "0"), 35, 65, false, false},
        {"width 3.0", Typed("3", "30", "0", "0"), 48.5f, 51.5f, false, false},
        {"width 39.9 with a pleat", Typed("39.9", "35", "5", "0"), 30.05f, 69.95f, false, false},
        {"hole", Typed("20", "30", "0", "10"), 40, 60, true, false},
        {"cap 顺", Typed("20", "30", "0", "0", 1, 0), 40, 60, false, true},
        {"cap 逆", Typed("20", "30", "0", "0", 1, 1), 40, 60, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CDrawPiece* piece = AddPiece();
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        CMessageBoxCapture boxes;
        CDialog::SetModalHandler(c.answer);
        Start(kDartModify);
        Click(45, 15); // on the first leg
        ExpectEnded();
        EXPECT_TRUE(boxes.m_requests.empty());
        CDrawPiece* changed = ThePiece();
        ASSERT_NE(changed, piece);
        const auto darts = piece_test::Darts(*changed);
        ASSERT_EQ(darts.size(), 1u);
        EXPECT_NEAR(piece_test::First(darts[0].second->GetChild(0)).x, c.ax, 1e-3f);
        EXPECT_NEAR(piece_test::Last(darts[0].second->GetChild(1)).x, c.bx, 1e-3f);
        EXPECT_EQ(changed->GetRelationPartner(darts[0].first, PRT_DART_PUNCH_HOLE) != nullptr, c.hole);
        EXPECT_EQ(darts[0].first->m_bCapped != 0, c.cap);
        const std::vector<uint8_t> after = RecordBesideSlot(changed);
        EXPECT_EQ(Recorded(), 1);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(RecordBesideSlot(ThePiece()), before);
        ASSERT_TRUE(Doc().Redo());
        EXPECT_EQ(RecordBesideSlot(ThePiece()), after);
    }
}

// OK ends with the passes of a piece edit: the seam allowance, its corners and the marks are made
// again from the reshaped dart, as running them by hand gives; the cut-piece bar is then told to
// make the cut piece again. Cancel tells it nothing.
TEST_F(DartModifyToolsTest, OkRebuildsTheSeamAllowanceAndTellsTheCutPieceBar)
{
    m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
    m_h->Frame().m_wndPieceBar->hide();
    std::vector<std::pair<std::string, CDrawPiece*>> calls;
    CPieceBar::SyncCallObserver previous = CPieceBar::SetSyncCallObserver(
        [&](const char* member, CDrawPiece* base) { calls.emplace_back(member, base); });
    CDrawPiece* piece = AddPiece();
    ASSERT_NE(piece->GetSeamLine(piece->GetOutlineElement(0)), nullptr);
    const std::vector<uint8_t> staleSeam = CToolHarness::Bytes(piece->GetSeamLine(piece->GetOutlineElement(0)));
    CMessageBoxCapture boxes;

    CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
    Start(kDartModify);
    Click(45, 15);
    EXPECT_TRUE(calls.empty());

    CDialog::SetModalHandler(Typed("30", "36", "0", "10", 1, 0));
    Start(kDartModify);
    Click(45, 15);
    CPieceBar::SetSyncCallObserver(std::move(previous));
    EXPECT_TRUE(boxes.m_requests.empty());
    ASSERT_EQ(Recorded(), 1);
    CDrawPiece* changed = ThePiece();
    ASSERT_NE(changed, piece);
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, CDrawPiece*>>{{"UpdateCutPiece", changed}}));

    std::unique_ptr<CDrawPiece> byHand(dynamic_cast<CDrawPiece*>(CloneObject(changed)));
    ASSERT_NE(byHand, nullptr);
    piece_test::RunPasses(*byHand);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CDrawObj* seam = changed->GetSeamLine(changed->GetOutlineElement(i));
        CDrawObj* expected = byHand->GetSeamLine(byHand->GetOutlineElement(i));
        ASSERT_NE(seam, nullptr);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(CToolHarness::Bytes(seam), CToolHarness::Bytes(expected));
    }
    // The darted edge's seam line is not the one it had before the dart moved.
    EXPECT_NE(CToolHarness::Bytes(changed->GetSeamLine(changed->GetOutlineElement(0))), staleSeam);
}

// Cancel records nothing, also after a refused OK that had the curved legs straightened.
TEST_F(DartModifyToolsTest, CancelChangesNothing)
{
    for (bool afterRefusal : {false, true}) {
        SCOPED_TRACE(afterRefusal ? "after a refused OK" : "at once");
        TearDown();
        SetUp();
        CDrawPiece* piece = AddPiece(true);
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        CMessageBoxCapture boxes;
        int asked = 0;
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& dlg = static_cast<CDartModifyDlg&>(d);
            if (!afterRefusal || asked++ > 0)
                return IDCANCEL;
            dlg.m_pCurvedCheck->click();
            dlg.m_pWidth->setText("2");
            return IDOK;
        });
        Start(kDartModify);
        Click(46, 15);
        ExpectEnded();
        EXPECT_EQ(Recorded(), 0);
        EXPECT_EQ(ThePiece(), piece);
        EXPECT_EQ(RecordBesideSlot(piece), before);
        auto* legs = dynamic_cast<CDrawPoly*>(piece->GetDartSidePartner(piece_test::Darts(*piece)[0].first));
        ASSERT_NE(legs, nullptr);
        EXPECT_TRUE(legs->GetChild(0)->m_dwType & DOT_CURVE);
    }
}

TEST_F(DartModifyToolsTest, ClicksAwayFromADartKeepTheToolARightClickEndsIt)
{
    CDrawPiece* piece = AddPiece();
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    int opened = 0;
    CDialog::SetModalHandler([&](CDialog&) {
        ++opened;
        return IDCANCEL;
    });
    Start(kDartModify);
    Click(90, 40);   // inside the piece on no dart
    Click(100, 40);  // on an outline edge
    Click(250, 200); // on nothing
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(View().CurrentCommand, kDartModify);
    MoveAndRightClick(250, 200);
    ExpectEnded();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(RecordBesideSlot(piece), before);
}

// The command string is the tool name alone: no prompt.
TEST_F(DartModifyToolsTest, PromptIsTheToolNameAlone)
{
    EXPECT_EQ(CommandName(kDartModify), "省修改");
    const CDesignView::ToolRow* row = View().FindToolRow(kDartModify);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->step, &CDesignView::ToolDartModify);
    EXPECT_EQ(row->preview, nullptr);
    EXPECT_EQ(row->valueSteps, 0u);
}

// A picture of the dialog on a pleated dart with a cap and a punch hole (DART_338_PICTURE names
// the file).
TEST_F(DartModifyToolsTest, PictureOfTheDialogOnAPleatedCappedDartWithHole)
{
    CDrawPiece* piece = AddPiece();
    CDrawDart* dart = piece_test::Darts(*piece)[0].first;
    DartShapeParams v;
    v.width = 24;
    v.length = 32;
    v.pleat = 8;
    v.holeToTip = 6;
    v.cap = 1;
    v.piece = piece;
    v.dart = dart;
    ASSERT_EQ(ReshapeDartInPiece(v, nullptr, nullptr), DSS_OK);
    ASSERT_EQ(dart->m_bCapped, 1);
    CDartModifyDlg dlg(&View(), piece, dart);
    dlg.LoadValues();
    EXPECT_EQ(dlg.m_pWidth->text().toStdString(), "24");
    EXPECT_EQ(dlg.m_pLength->text().toStdString(), "32");
    EXPECT_EQ(dlg.m_pPleat->text().toStdString(), "8");
    EXPECT_EQ(dlg.m_pHoleToTip->text().toStdString(), "6");
    EXPECT_TRUE(dlg.m_pCapCheck->isChecked());
    dlg.adjustSize();
    const QImage picture = dlg.grab().toImage();
    EXPECT_GT(picture.width(), 300);
    if (const char* path = std::getenv("DART_338_PICTURE"); path && *path) {
        EXPECT_TRUE(picture.save(QString::fromUtf8(path)));
    }
}

TEST(DartModifyProgramTest, RunsFromThePieceMenuAndTheDartToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar({QStringLiteral("样片处理(&P)"), QStringLiteral("省")}, {kDartModify},
                                        ID_VIEW_DART_TOOLBAR, [](CDesignView&, const CDesignView::ToolRow& row) {
                                            EXPECT_EQ(row.step, &CDesignView::ToolDartModify);
                                            EXPECT_EQ(row.preview, nullptr);
                                        });
}

} // namespace dartmodifytoolstest
