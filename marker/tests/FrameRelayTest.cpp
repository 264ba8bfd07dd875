// The main frame's relay through stand-ins of the bars, the view and the document: each message
// of the table with the calls it makes and its result; the view's commands through the frame's
// routing, each sending or posting its message; and what the frame shows itself: the status
// panes, full screen and the prompt.
#include "LayoraTestSupport.h"

#include "app/MarkerMessages.h"
#include "app/Resource.h"
#include "bars/GridBar.h"

#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <clocale>
#include <cstdio>

namespace layora_test {
namespace {

TEST_F(RelayTest, EachMessageMakesItsCallsAndAnswers)
{
    auto piece = MarkerPiece("Front", "M", "A");
    CClothInfo fabric;
    fabric.SetName("F1");
    const auto p = reinterpret_cast<uintptr_t>(piece.get());
    const auto f = reinterpret_cast<uintptr_t>(&fabric);
    const char* name = "New";
    struct Row {
        unsigned message;
        uintptr_t w;
        intptr_t l;
        std::vector<std::string> calls;
        intptr_t result;
    };
    const std::vector<Row> rows = {
        {WM_FABRIC_NAME_CHANGED, f, reinterpret_cast<intptr_t>(name), {"tree.SetSelectedName(New)"}, 1},
        {WM_LOAD_PIECE_FILE, 0, 0, {"piece.LoadPieces(0)"}, 1},
        {WM_ADD_PIECE_FILE, 0, 0, {"piece.LoadPieces(1)"}, 1},
        {WM_FABRIC_SELECTED, f, 0, {"grid.ShowFabric(F1)", "view.SetFabric(p)"}, 1},
        {WM_FABRIC_STRIPES_CHANGED, f, 0, {"view.SetFabric(p)"}, 1},
        {WM_FABRIC_EDITED, f, 1, {"tree.UpdateSelectedFabric(p)", "view.SetFabric(p)"}, 1},
        {WM_SHOW_PIECE_PROPERTIES, p, 1, {"grid.ShowPiece(p)", "view.BeginPlacePiece(p)"}, 1},
        {WM_SHOW_PIECE_PROPERTIES, p, 0, {"grid.ShowPiece(p)"}, 1},
        {WM_PIECE_PROPERTIES_EDITED, p, 0, {"piece.TakeEditedRows(p,0)"}, 1},
        {WM_CLEAR_PIECE_BAR, 0, 0, {"piece.RemoveAllPieces"}, 1},
        {WM_DELETE_BAR_PIECE, 0, 0, {"piece.DeleteCurrentPiece"}, 1},
        {WM_SHOW_PIECE_INFO, 0, 0, {}, 1},
        {WM_SHOW_FABRIC_INFO, 0, 0, {}, 1},
        {WM_SWITCH_FABRIC, 0, static_cast<intptr_t>(f), {"grid.ShowFabric(F1)"}, 0},
        {WM_RESET_BARS, 0, 0, {"piece.RemoveAllPieces", "tree.RemoveAllFabrics", "grid.Clear"}, 1},
        {WM_ADD_FABRIC_ITEM, f, 0, {"tree.AddFabric(F1,0)"}, 1},
        {WM_SET_LOADED, 0, 0, {}, 1},
        {WM_SHOW_MOUSE_POS, 3, 4, {}, 1},
        {WM_UPDATE_BAR_PIECE, p, 0, {"piece.UpdatePieceEntry(Front,M,A,0,1)"}, 1},
        {WM_LIBRARY_FABRIC_CHOSEN, f, 0, {}, 1},
        {WM_CHECK_PLAID_STATE, 0, 0, {}, 1},
        {WM_COPY_MATCH_POINT, p, 0, {}, 1},
        {WM_COPY_MAIN_MATCH_POINT, p, 0, {}, 1},
        {WM_CLEAR_MATCH_POINTS, 0, 0, {}, 1},
        {WM_SHOW_USED_LENGTH, 10, 0, {}, 1},
        {WM_SHOW_UTILISATION, 10, 0, {}, 1},
        {WM_SHOW_PLACED_COUNT, 1, 0, {}, 1},
        {WM_SHOW_UNPLACED_COUNT, 1, 0, {}, 1},
        {WM_SHOW_LAY_TIME, 1, 2, {}, 1},
        {WM_SELECT_BAR_PIECE, p, 0, {"piece.SelectPiece(p)"}, 1},
        {WM_SHOW_LAY_STATS, 1, 0, {}, 1},
        {WM_SET_ALL_SHRINKAGE, 3, 5, {"piece.SetAllShrinkage(0.03,0.05)"}, 1},
        {WM_FREE_REGIONS, 0, 0, {"doc.FreeRegions", "piece.FreeAllRegions"}, 1},
        {WM_FULL_SCREEN, 0, 0, {}, 1},
        {WM_FABRIC_LABEL_EDITED, f, 0, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message - 0x400);
        m_log.calls.clear();
        EXPECT_EQ(Frame()->SendMessage(row.message, row.w, row.l), row.result);
        EXPECT_EQ(m_log.calls, row.calls);
    }
}

TEST_F(RelayTest, TheFlagsTheFrameKeepsInTheParts)
{
    auto piece = MarkerPiece("Front", "M", "A");
    const auto p = reinterpret_cast<uintptr_t>(piece.get());
    // Placing: the result and the piece bar's flag follow the view's answer.
    m_view.m_nPlace = 0;
    EXPECT_EQ(Frame()->SendMessage(WM_SHOW_PIECE_PROPERTIES, p, 1), 0);
    EXPECT_EQ(m_pieceBar.m_bPlacing, 0);
    m_view.m_nPlace = 1;
    EXPECT_EQ(Frame()->SendMessage(WM_SHOW_PIECE_PROPERTIES, p, 1), 1);
    EXPECT_EQ(m_pieceBar.m_bPlacing, 1);
    // Loaded, then reset.
    EXPECT_EQ(Frame()->IsMarkerLoaded(), 0);
    Frame()->SendMessage(WM_SET_LOADED, 1, 0);
    EXPECT_EQ(Frame()->IsMarkerLoaded(), 1);
    m_treeBar.m_bFabricMode = 0;
    Frame()->SendMessage(WM_RESET_BARS, 0, 0);
    EXPECT_EQ(Frame()->IsMarkerLoaded(), 0);
    EXPECT_EQ(m_treeBar.m_bFabricMode, 1);
    // The library's choice is copied into the tree bar's own record.
    CClothInfo chosen;
    chosen.SetName("Lib");
    Frame()->SendMessage(WM_LIBRARY_FABRIC_CHOSEN, reinterpret_cast<uintptr_t>(&chosen), 0);
    EXPECT_EQ(m_treeBar.m_pChosenFabric->GetName(), "Lib");
    EXPECT_NE(m_treeBar.m_pChosenFabric.get(), &chosen);
    // A bar piece without a main piece and without matching points clears the plaid check.
    m_pieceBar.m_pieces = {piece.get()};
    piece->m_info.SetInt(CutPieceInfo::kMainPiece, 0);
    Frame()->SendMessage(WM_CHECK_PLAID_STATE, 0, 0);
    EXPECT_TRUE(m_view.m_bPlaidCheck);
    piece->m_info.SetInt(CutPieceInfo::kMainPiece, -1);
    Frame()->SendMessage(WM_CHECK_PLAID_STATE, 0, 0);
    EXPECT_FALSE(m_view.m_bPlaidCheck);
}

TEST_F(RelayTest, MatchPointsCopiedToTheBarPiecesOfTheSamePiece)
{
    // The laid piece lies elsewhere on the marker than the bar piece: its points keep their place
    // relative to the piece's corner.
    auto laid = MarkerPiece("Front", "M", "A");
    laid->Offset(1000, 300);
    laid->AddMatchPoint(1010, 320, 7, 11, 8);
    laid->AddMainMatchPoint(1040, 310, 5, 12, 6);
    auto same = MarkerPiece("Front", "M", "A");
    same->Offset(-20, 40);
    auto otherMaterial = MarkerPiece("Front", "M", "B");
    auto otherSize = MarkerPiece("Front", "L", "A");
    m_pieceBar.m_pieces = {same.get(), otherMaterial.get(), otherSize.get()};
    const auto l = reinterpret_cast<uintptr_t>(laid.get());
    for (int round = 1; round <= 2; ++round) {
        EXPECT_EQ(Frame()->SendMessage(WM_COPY_MATCH_POINT, l, 0), 1);
        EXPECT_EQ(Frame()->SendMessage(WM_COPY_MAIN_MATCH_POINT, l, 0), 1);
        // A repeated message appends the points again.
        ASSERT_EQ(same->GetMatchPointCount(), round);
        ASSERT_EQ(same->GetMainMatchPointCount(), round);
    }
    float x = 0, y = 0;
    int id = 0, first = 0, third = 0;
    same->GetMatchPoint(1, &x, &y, &id, &first, &third);
    EXPECT_FLOAT_EQ(x, -20 + 10);
    EXPECT_FLOAT_EQ(y, 40 + 20);
    EXPECT_EQ(id, 11);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(third, 8);
    int second = 0;
    same->GetMainMatchPoint(0, &x, &y, &second, &first, &third);
    EXPECT_FLOAT_EQ(x, -20 + 40);
    EXPECT_FLOAT_EQ(y, 40 + 10);
    EXPECT_EQ(second, 12);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(third, 6);
    for (const CDrawCutPiece* p : {otherMaterial.get(), otherSize.get()}) {
        EXPECT_EQ(p->GetMatchPointCount(), 0);
        EXPECT_EQ(p->GetMainMatchPointCount(), 0);
    }
}

TEST_F(RelayTest, ViewCommandsSendOrPostTheirMessages)
{
    struct Row {
        unsigned command;
        bool posted;
        std::vector<std::string> calls;
    };
    m_pieceBar.m_materials = {"A"};
    const std::vector<Row> rows = {
        {ID_MAKE_FABRICS,
         true,
         {"tree.RemoveAllFabrics", "piece.CollectMaterials", "tree.AddFabric(A,", "grid.ShowFabric(A)"}},
        {ID_LOAD_PIECES, true, {"piece.LoadPieces(0)"}},
        {ID_ADD_PIECES, true, {"piece.LoadPieces(1)"}},
        {ID_TAKE_DOWN_ALL, false, {}},
        {ID_CLEAR_PIECES, true, {"piece.RemoveAllPieces"}},
        {ID_DELETE_PIECE, true, {"piece.DeleteCurrentPiece"}},
        {ID_PIECE_INFO, true, {}},
        {ID_FABRIC_INFO, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        m_log.calls.clear();
        Frame()->OnCommand(row.command);
        if (row.posted) {
            EXPECT_TRUE(m_log.calls.empty()) << "handled before the command returned";
        }
        shelltest::ProcessEvents();
        // The view's own window as the tag of a fabric made by 布料设置.
        for (std::string& c : m_log.calls)
            if (c.rfind("tree.AddFabric(A,", 0) == 0)
                c = "tree.AddFabric(A,";
        EXPECT_EQ(m_log.calls, row.calls);
    }
}

TEST_F(RelayTest, MaterialFabricsOnePerMaterialUntilConfirmed)
{
    m_pieceBar.m_materials = {"A", "B"};
    Frame()->SendMessage(WM_SET_LOADED, 0, 0);
    EXPECT_EQ(Frame()->SendMessage(WM_MAKE_MATERIAL_FABRICS, reinterpret_cast<uintptr_t>(Doc()->GetFabric()), 7), 1);
    EXPECT_EQ(m_log.calls,
              (std::vector<std::string>{"tree.RemoveAllFabrics", "piece.CollectMaterials", "tree.AddFabric(A,7)",
                                        "grid.ShowFabric(A)", "tree.AddFabric(B,7)", "grid.ShowFabric(B)"}));
    EXPECT_EQ(Doc()->GetFabric()->GetName(), "B");
    m_log.calls.clear();
    Frame()->SendMessage(WM_SET_LOADED, 1, 0);
    EXPECT_EQ(Frame()->SendMessage(WM_MAKE_MATERIAL_FABRICS, reinterpret_cast<uintptr_t>(Doc()->GetFabric()), 7), 0);
    EXPECT_TRUE(m_log.calls.empty());
}

TEST_F(RelayTest, StatusPanesShowTheLayFigures)
{
    struct Row {
        unsigned message;
        uintptr_t w;
        intptr_t l;
        int pane;
        const char* text;
    };
    const Row rows[] = {
        {WM_SHOW_USED_LENGTH, 12345, 0, 1, "已用长度(cm)1234.50"},
        {WM_SHOW_UTILISATION, 87, 0, 2, "用料率(%)87.00"},
        {WM_SHOW_PLACED_COUNT, 12, 0, 3, "已排:12"},
        {WM_SHOW_UNPLACED_COUNT, 3, 0, 4, "未排:3"},
        {WM_SHOW_LAY_TIME, 2, 5, 5, "用时(m:s) 2:5"},
        {WM_SHOW_MOUSE_POS, static_cast<uintptr_t>(-5), -7, 6, "   -5,   -7"},
    };
    // A comma locale does not change what the panes show.
    const char* comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Row& row : rows) {
        Frame()->SendMessage(row.message, row.w, row.l);
        EXPECT_EQ(Frame()->GetPaneText(row.pane).toStdString(), row.text);
    }
    if (comma)
        std::setlocale(LC_NUMERIC, "C");
    // Hidden: the panes stay, width 0 and disabled; shown again with their texts.
    Frame()->SendMessage(WM_SHOW_LAY_STATS, 0, 0);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(Frame()->GetPane(i)->width(), 0);
        EXPECT_FALSE(Frame()->GetPane(i)->isEnabled());
        EXPECT_EQ(Frame()->GetPane(i)->objectName().toUInt(), CMainFrame::kPaneIds[i]);
    }
    Frame()->SendMessage(WM_SHOW_LAY_STATS, 1, 0);
    for (int i = 1; i <= 5; ++i) {
        // Their widths, or wider where a text needs it.
        const QLabel* pane = Frame()->GetPane(i);
        EXPECT_EQ(pane->maximumWidth(), std::max(CMainFrame::kPaneWidths[i], pane->sizeHint().width()));
        EXPECT_TRUE(Frame()->GetPane(i)->isEnabled());
    }
    EXPECT_EQ(Frame()->GetPaneText(1).toStdString(), "已用长度(cm)1234.50");
}

TEST_F(RelayTest, FullScreenHidesAndShowsTheSixBars)
{
    CMainFrame& frame = *Frame();
    const std::vector<QWidget*> bars = {frame.m_pPieceDock, frame.m_pTreeDock,  frame.m_wndGridBar,
                                        frame.statusBar(),  frame.m_wndToolBar, frame.m_wndToolBar2};
    frame.SendMessage(WM_FULL_SCREEN, 1, 0);
    for (QWidget* bar : bars)
        EXPECT_TRUE(bar->isHidden());
    // A bar the user closed before comes back too.
    frame.SendMessage(WM_FULL_SCREEN, 0, 0);
    frame.m_pTreeDock->close();
    frame.SendMessage(WM_FULL_SCREEN, 0, 0);
    for (QWidget* bar : bars)
        EXPECT_FALSE(bar->isHidden());
    // 裁片信息 and 布料信息 show the bars they concern when hidden.
    frame.m_pPieceDock->close();
    frame.m_wndGridBar->close();
    frame.SendMessage(WM_SHOW_PIECE_INFO, 0, 0);
    EXPECT_FALSE(frame.m_pPieceDock->isHidden());
    EXPECT_FALSE(frame.m_wndGridBar->isHidden());
}

TEST_F(RelayTest, PromptIsBoundedAndStaysWhileIdle)
{
    CMainFrame& frame = *Frame();
    frame.SetPromptF("选择裁片 %d", 3);
    EXPECT_EQ(frame.GetPaneText(0).toStdString(), "选择裁片 3");
    frame.OnSetMessageString(0xE001, nullptr);
    EXPECT_EQ(frame.GetPaneText(0).toStdString(), "选择裁片 3");
    // 100 characters of three bytes: cut to at most 255 bytes, on a character boundary.
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "排";
    frame.SetPromptF("%s", many.c_str());
    EXPECT_LE(frame.GetPrompt().size(), 255u);
    EXPECT_EQ(frame.GetPrompt().size() % 3, 0u);
    EXPECT_EQ(frame.GetPaneText(0).toUtf8().size(), static_cast<qsizetype>(frame.GetPrompt().size()));
    frame.OnSetMessageString(0, "Text");
    frame.OnSetMessageString(0xE001, nullptr);
    EXPECT_EQ(frame.GetPaneText(0).toStdString(), "Text");
}

} // namespace
} // namespace layora_test
