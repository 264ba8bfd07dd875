// The pattern view's own commands: zooms and fit, the display switches, the switch of all point
// snaps, all pieces to the view or to the cut-piece bar, and the settings commands (colour, line
// weight and style, plotter calibration), in the harness and from the live program's menus.
#include "ToolHarness.h"

#include "CommonDialogs.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "TextCodec.h"
#include "bars/LineStylePopup.h"
#include "bars/LineWeightPopup.h"
#include "bars/PieceBar.h"
#include "base/PenDefaults.h"
#include "base/RelationInfo.h"
#include "dialogs/NotchSettingDlg.h"
#include "dialogs/SettingsDialogs.h"
#include "dialogs/SizeTableDlg.h"
#include "document/CmdUI.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "marks/DrawNotches.h"
#include "process/Profile.h"
#include "view/NewPieceNames.h"

#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace viewcommandstest {

using namespace toolharness;

const std::string kSettingsKey = ProfileKey("Settings");

// The record of e as a file holds it, with the marks that undo and redo do not keep (selected,
// picked, hidden) and the slot cleared: what an undo must give back byte for byte.
std::vector<uint8_t> RecordWithoutMarks(CDrawObj* e)
{
    const uint32_t state = e->m_dwState;
    const int slot = e->m_nIndex;
    e->m_dwState &= ~static_cast<uint32_t>(DOS_SELECTED | DOS_PICKED | DOS_HIDDEN);
    e->m_nIndex = -1;
    std::vector<uint8_t> bytes = CToolHarness::Bytes(e);
    e->m_dwState = state;
    e->m_nIndex = slot;
    return bytes;
}

// Whether the document holds e.
bool Holds(CDesignDoc& doc, const CDrawObj* e)
{
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        if (doc.GetObjectAt(i) == e)
            return true;
    return false;
}

// The check mark the update handler of id gives (-1: none).
int CheckOf(CDesignView& view, unsigned id)
{
    CCmdUI ui(id);
    EXPECT_TRUE(view.OnCmdMsg(id, &ui));
    return ui.m_nCheck;
}

class ViewCommandsTest : public CToolTest {
public:
    void TearDown() override
    {
        SetColorDialogHandler({});
        CPieceBar::SetAddCutPieceHandler({});
        CPieceBar::SetSelectCutPieceHandler({});
        CDialog::SetModalHandler({});
        CToolTest::TearDown();
    }
    // The client centre in model millimetres.
    FloatPoint Centre()
    {
        const QSize size = View().viewport()->size();
        return m_h->Model(CPoint(size.width() / 2, size.height() / 2));
    }
    // A piece added to the document with the name, size and material (GB bytes).
    CDrawPiece* AddPiece(float x, const std::string& name, const std::string& size = {},
                         const std::string& material = {})
    {
        CDrawPiece* piece = MakePiece(x, 0, 20, 20);
        piece->m_strName = name;
        piece->m_strSize = size;
        piece->m_strMaterial = material;
        EXPECT_TRUE(Doc().AddObject(piece));
        return piece;
    }
    std::vector<CDrawPiece*> Pieces()
    {
        std::vector<CDrawPiece*> out;
        for (CDrawObj* e : Entities())
            if (e->m_dwType == DOT_PIECE)
                out.push_back(static_cast<CDrawPiece*>(e));
        return out;
    }
};

// ---- Zoom ----

TEST_F(ViewCommandsTest, FitAllFitsEveryEntityWithFiveMillimetresAndLeavesAnEmptyDocument)
{
    // An empty document: nothing changes.
    const FloatPoint before = Centre();
    Command(ID_VIEW_ZOOM_ALL);
    EXPECT_EQ(View().Scale, 1.0f);
    EXPECT_EQ(View().ZoomHistory.size(), 0u);
    EXPECT_NEAR(Centre().x, before.x, 0.5f);
    EXPECT_NEAR(Centre().y, before.y, 0.5f);

    // A point at (100, 50): the 10 x 10 mm square around it fills the window, centred, inside
    // the band of free pixels along the edges.
    Doc().AddObject(new CDrawPoint(100, 50));
    Command(ID_VIEW_ZOOM_ALL);
    const QSize size = View().viewport()->size();
    const int band = CDrawView::kFitMarginPixels;
    const float expected = std::min(size.width() - 2 * band, size.height() - 2 * band) / 10.0f;
    EXPECT_NEAR(View().Scale, expected, expected * 0.01f);
    EXPECT_EQ(View().ZoomHistory.size(), 1u);
    EXPECT_NEAR(Centre().x, 100.0f, 0.1f);
    EXPECT_NEAR(Centre().y, 50.0f, 0.1f);
    for (const FloatPoint corner : {FloatPoint{95, 45}, FloatPoint{105, 55}}) {
        const CPoint c = m_h->Client(corner.x, corner.y);
        EXPECT_GE(c.x, band - 1);
        EXPECT_LE(c.x, size.width() - band + 1);
        EXPECT_GE(c.y, band - 1);
        EXPECT_LE(c.y, size.height() - band + 1);
    }
}

TEST_F(ViewCommandsTest, PreviousViewWalksBackThroughTheHistory)
{
    // An empty history: nothing happens.
    Command(ID_VIEW_ZOOM_PREVIOUS);
    EXPECT_EQ(View().Scale, 1.0f);

    Command(ID_VIEW_ZOOM_OUT);
    EXPECT_EQ(View().Scale, 0.5f);
    Command(ID_VIEW_ZOOM_OUT);
    EXPECT_EQ(View().Scale, 0.25f);
    EXPECT_EQ(View().ZoomHistory.size(), 2u);
    Command(ID_VIEW_ZOOM_PREVIOUS);
    EXPECT_EQ(View().Scale, 0.5f);
    Command(ID_VIEW_ZOOM_PREVIOUS);
    EXPECT_EQ(View().Scale, 1.0f);
    EXPECT_TRUE(View().ZoomHistory.empty());
    EXPECT_NEAR(Centre().x, 0.0f, 1.0f);
    EXPECT_NEAR(Centre().y, 0.0f, 1.0f);

    // Zoom in waits for a band (checked meanwhile); restore goes back to 1.0 about (0, 0).
    EXPECT_EQ(CheckOf(View(), ID_VIEW_ZOOM_IN), 0);
    Command(ID_VIEW_ZOOM_IN);
    EXPECT_EQ(View().MouseMode, CDrawView::MouseZoomWindow);
    EXPECT_EQ(CheckOf(View(), ID_VIEW_ZOOM_IN), 1);
    View().MouseMode = CDrawView::MouseNone;
    Command(ID_VIEW_ZOOM_OUT);
    View().ScrollToLogical(2000, 1000);
    Command(ID_VIEW_ZOOM_RESTORE);
    EXPECT_EQ(View().Scale, 1.0f);
    EXPECT_NEAR(Centre().x, 0.0f, 1.0f);
    EXPECT_NEAR(Centre().y, 0.0f, 1.0f);
}

// ---- Switches ----

TEST_F(ViewCommandsTest, AllSnapsSwitchesThePointSnapsAndKeepsTheCentreAndOneShotSnaps)
{
    const struct {
        uint32_t before, after;
    } cases[] = {
        // The centre snap on, all others off: the others come on, the centre stays.
        {SNAP_CENTRE, 0xFFu},
        // All on: all but the centre go off.
        {0xFFu, SNAP_CENTRE},
        // A one-shot snap stays as it was; the centre stays off.
        {SNAP_RATIO, 0xFBu | SNAP_RATIO},
        {SNAP_ENDPOINT | SNAP_TANGENT | SNAP_PROJECTION, 0xBAu | SNAP_PROJECTION},
    };
    for (const auto& c : cases) {
        View().SnapModes = c.before;
        Command(ID_VIEW_ALL_SNAPS);
        EXPECT_EQ(View().SnapModes, c.after) << std::hex << c.before;
    }
}

TEST_F(ViewCommandsTest, SeamAllowanceSwitchRebuildsNotchesAgainstTheSeamLineOrTheElement)
{
    // A piece whose bottom edge (0,0)-(100,0) has a seam line 10 below it and two notches.
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    piece->m_pSeamOutline = new CDrawComposite;
    CDrawObj* bottom = piece->GetOutlineElement(0);
    auto* seam = new CDrawLine(-10, -10, 110, -10);
    piece->m_pSeamOutline->AddChild(seam);
    piece->AddEntityRelation(bottom, seam, PRT_SEAM_LINE, CDrawPiece::NewSeamLineRecord(SLK_PLAIN, 10.0f, 10.0f));
    piece->MarkMembers();
    auto* notches = new CDrawNotches;
    notches->m_afSpacing[0] = 30;
    notches->m_afSpacing[1] = 40;
    notches->m_fDepth = 5.0f;
    notches->m_fWidth = 2.0f;
    notches->m_pElement = bottom;
    notches->m_pPiece = piece;
    ASSERT_TRUE(piece->AddMark(notches));
    ASSERT_TRUE(Doc().AddObject(piece));
    ASSERT_TRUE(notches->BuildMarks(bottom, seam));
    // The lowest point of the notches' shapes: cut from the seam line, or from the element alone.
    auto lowest = [&] {
        const CDrawRect b = notches->GetBounds();
        return std::min(b.GetPointY(0), b.GetPointY(1));
    };
    EXPECT_NEAR(lowest(), -10.0f, 0.01f);
    EXPECT_TRUE(View().DisplayFlags[CDrawView::FlagSeamAllowance]);

    Command(ID_VIEW_SEAM_ALLOWANCE);
    EXPECT_EQ(CheckOf(View(), ID_VIEW_SEAM_ALLOWANCE), 0);
    EXPECT_EQ(notches->m_pCutEdge, nullptr);
    EXPECT_GT(lowest(), -9.0f);

    Command(ID_VIEW_SEAM_ALLOWANCE);
    EXPECT_EQ(CheckOf(View(), ID_VIEW_SEAM_ALLOWANCE), 1);
    EXPECT_EQ(notches->m_pCutEdge, seam);
    EXPECT_NEAR(lowest(), -10.0f, 0.01f);

    // The marks switch only repaints.
    Command(ID_VIEW_ANNOTATIONS);
    EXPECT_EQ(CheckOf(View(), ID_VIEW_ANNOTATIONS), 0);
    EXPECT_EQ(notches->m_pCutEdge, seam);
}

// ---- Pattern pieces and the cut-piece bar ----

TEST_F(ViewCommandsTest, AllPiecesToTheBarNameNewPiecesAfterTheWholeNumberAndHideThem)
{
    m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
    const std::string newName = Utf8ToGb("新建");
    AddPiece(0, newName + "12");
    AddPiece(30, newName + "9", "M");
    AddPiece(60, "", "", Utf8ToGb("里料"));
    CDrawPiece* bare = AddPiece(90, "");
    CDrawPiece* gone = AddPiece(120, "back", "L", "x");
    gone->SetHidden(true);
    CDrawLine* line = AddLine(0, -50, 10, -50);

    struct Handed {
        CDrawPiece* piece;
        std::string name, size, material;
        bool hidden;
    };
    std::vector<Handed> handed;
    CPieceBar::SetAddCutPieceHandler([&](CDrawPiece& p) {
        handed.push_back({&p, p.m_strName, p.m_strSize, p.m_strMaterial, (p.m_dwState & DOS_HIDDEN) != 0});
    });
    Command(ID_PIECES_TO_PIECE_BAR);

    // One call per piece of the document, in document order, each named by then; 新建12 makes
    // 新建13 the next name. A nameless piece takes the size "3" and, when it has none, the
    // material "面料1".
    const std::vector<CDrawPiece*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 5u);
    ASSERT_EQ(handed.size(), 5u);
    for (size_t i = 0; i < handed.size(); ++i)
        EXPECT_EQ(handed[i].piece, pieces[i]);
    EXPECT_EQ(handed[0].name, newName + "12");
    EXPECT_EQ(handed[1].name, newName + "9");
    EXPECT_EQ(handed[1].size, "M");
    EXPECT_EQ(handed[1].material, "");
    EXPECT_EQ(handed[2].name, newName + "13");
    EXPECT_EQ(handed[2].size, "3");
    EXPECT_EQ(handed[2].material, Utf8ToGb("里料"));
    EXPECT_EQ(handed[3].name, newName + "14");
    EXPECT_EQ(handed[3].size, "3");
    EXPECT_EQ(handed[3].material, Utf8ToGb("面料1"));
    EXPECT_EQ(handed[4].name, "back");
    EXPECT_FALSE(handed[0].hidden);
    EXPECT_EQ(g_nNewPieceNumber, 15);
    EXPECT_EQ(bare->m_strName, newName + "14");

    // Then every piece is hidden and stays in the document; the line stays shown.
    for (CDrawPiece* p : pieces)
        EXPECT_TRUE(p->m_dwState & DOS_HIDDEN) << p->m_strName;
    EXPECT_FALSE(line->m_dwState & DOS_HIDDEN);

    // To the view again: every piece shows, and the bar selects each piece's cut piece once.
    std::vector<CDrawPiece*> selected;
    CPieceBar::SetSelectCutPieceHandler([&](CDrawPiece* p) { selected.push_back(p); });
    Command(ID_PIECES_TO_VIEW);
    EXPECT_EQ(selected, pieces);
    for (CDrawPiece* p : pieces)
        EXPECT_FALSE(p->m_dwState & DOS_HIDDEN);

    // A second round names nothing again.
    handed.clear();
    Command(ID_PIECES_TO_PIECE_BAR);
    ASSERT_EQ(handed.size(), 5u);
    EXPECT_EQ(handed[3].name, newName + "14");
    EXPECT_EQ(g_nNewPieceNumber, 15);
}

// ---- Colour and line style ----

// A colour chosen while a tool runs ends the tool first, as delete does (the tool's chosen
// entities are replaced by the recoloured copies), and a selected piece that is not shown (handed
// to the cut-piece bar) stays as it is, hidden.
TEST_F(ViewCommandsTest, ColourEndsARunningToolAndLeavesAHiddenPieceAlone)
{
    AddLine(-60, 0, 40, 0);
    AddLine(20, -30, 20, 70);
    CDrawPiece* piece = MakePiece(-80, -140, 30, 30);
    Doc().AddObject(piece);
    const COLORREF pieceColour = piece->m_crColor;
    Start(32827); // 直立: both lines chosen, then the step of the upright entity
    Click(-40, 0);
    Click(20, 50);
    MoveAndRightClick(100, 100);
    ASSERT_EQ(Step(), 1);
    piece->Select(true);
    piece->m_dwState |= DOS_HIDDEN;
    const int steps = UndoCount();
    SetColorDialogHandler([](COLORREF) -> std::optional<COLORREF> { return RGB(1, 2, 3); });
    Command(ID_SETTINGS_COLOR);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    EXPECT_EQ(UndoCount(), steps + 1);
    const std::vector<CDrawObj*> now = Entities();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0]->m_crColor, RGB(1, 2, 3));
    EXPECT_EQ(now[1]->m_crColor, RGB(1, 2, 3));
    EXPECT_EQ(now[2], piece);
    EXPECT_TRUE(piece->m_dwState & DOS_HIDDEN);
    EXPECT_EQ(piece->m_crColor, pieceColour);
}

TEST_F(ViewCommandsTest, ColourIsTheNewDefaultAndRecoloursTheSelectionInOneUndoStep)
{
    CDrawLine* chosen = AddLine(0, 0, 50, 0);
    CDrawLine* other = AddLine(0, 10, 50, 10);
    CDrawPiece* piece = MakePiece(-80, -40, 30, 30);
    Doc().AddObject(piece);
    chosen->Select(true);
    piece->Select(true);
    const std::vector<uint8_t> chosenRecord = RecordWithoutMarks(chosen);
    const std::vector<uint8_t> pieceRecord = RecordWithoutMarks(piece);
    const std::vector<uint8_t> otherRecord = CToolHarness::Bytes(other);
    const COLORREF pieceChild = piece->GetOutlineElement(0)->m_crColor;

    // Cancel: nothing at all.
    std::vector<COLORREF> shown;
    SetColorDialogHandler([&](COLORREF initial) -> std::optional<COLORREF> {
        shown.push_back(initial);
        return std::nullopt;
    });
    Command(ID_SETTINGS_COLOR);
    EXPECT_EQ(UndoCount(), 3);
    uint32_t stored = 0;
    EXPECT_FALSE(CSettingsStore::Instance().GetDword(kSettingsKey, "Color", stored));

    SetColorDialogHandler([&](COLORREF initial) -> std::optional<COLORREF> {
        shown.push_back(initial);
        return RGB(0x99, 0x66, 0x33);
    });
    Command(ID_SETTINGS_COLOR);
    // The dialog opens on green each time, whatever the current colour.
    EXPECT_EQ(shown, (std::vector<COLORREF>{RGB(0, 255, 0), RGB(0, 255, 0)}));
    // "Color" holds the four raw bytes of the COLORREF; new entities take it.
    std::vector<uint8_t> raw;
    ASSERT_TRUE(CSettingsStore::Instance().GetBinary(kSettingsKey, "Color", raw));
    EXPECT_EQ(raw, (std::vector<uint8_t>{0x99, 0x66, 0x33, 0x00}));
    {
        std::ifstream file(CSettingsStore::Directory() + "/Velmora.ini");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("Color=hex:99663300"), std::string::npos) << text;
    }
    EXPECT_EQ(CDrawLine(0, 0, 1, 1).m_crColor, RGB(0x99, 0x66, 0x33));

    // The selected line and piece are recoloured copies, deselected; the piece's members keep
    // their colour; the other line is untouched. One undo step.
    const std::vector<CDrawObj*> now = Entities();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[1], other);
    EXPECT_EQ(CToolHarness::Bytes(other), otherRecord);
    for (CDrawObj* e : {now[0], now[2]}) {
        EXPECT_EQ(e->m_crColor, RGB(0x99, 0x66, 0x33));
        EXPECT_FALSE(e->m_dwState & DOS_SELECTED);
    }
    EXPECT_EQ(static_cast<CDrawPiece*>(now[2])->GetOutlineElement(0)->m_crColor, pieceChild);
    EXPECT_EQ(UndoCount(), 4);
    EXPECT_TRUE(Doc().Undo());
    EXPECT_TRUE(Holds(Doc(), chosen));
    EXPECT_TRUE(Holds(Doc(), piece));
    EXPECT_FALSE(Holds(Doc(), now[0]));
    EXPECT_EQ(RecordWithoutMarks(chosen), chosenRecord);
    EXPECT_EQ(RecordWithoutMarks(piece), pieceRecord);
    EXPECT_TRUE(Doc().Redo());
    EXPECT_TRUE(Holds(Doc(), now[0]));
    EXPECT_TRUE(Holds(Doc(), now[2]));
    EXPECT_FALSE(Holds(Doc(), chosen));

    // Nothing selected: only the default colour changes, and no step is recorded.
    SetColorDialogHandler([](COLORREF) -> std::optional<COLORREF> { return RGB(1, 2, 3); });
    Command(ID_SETTINGS_COLOR);
    EXPECT_EQ(UndoCount(), 4);
    EXPECT_EQ(CDrawLine(0, 0, 1, 1).m_crColor, RGB(1, 2, 3));
}

TEST_F(ViewCommandsTest, ColourThatCannotBeStoredIsReportedAndTheSelectionStillTakesIt)
{
    CDrawLine* line = AddLine(0, 0, 50, 0);
    line->Select(true);
    // A folder where the settings file should be: every write fails.
    const std::string file = CSettingsStore::Directory() + "/Velmora.ini";
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);
    CSettingsStore::Instance().Reload();
    SetColorDialogHandler([](COLORREF) -> std::optional<COLORREF> { return RGB(200, 0, 0); });
    {
        CMessageBoxCapture boxes;
        Command(ID_SETTINGS_COLOR);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, "写注册表出错!");
    }
    std::filesystem::remove_all(file);
    CSettingsStore::Instance().Reload();
    EXPECT_EQ(Entities()[0]->m_crColor, RGB(200, 0, 0));
    EXPECT_EQ(UndoCount(), 2);
}

TEST_F(ViewCommandsTest, LineStyleSentToTheViewRestylesTheSelectedEntitiesButPoints)
{
    CDrawLine* line = AddLine(0, 0, 50, 0);
    auto* point = new CDrawPoint(10, 10);
    Doc().AddObject(point);
    CDrawLine* other = AddLine(0, 20, 50, 20);
    line->Select(true);
    point->Select(true);
    const std::vector<uint8_t> lineRecord = RecordWithoutMarks(line);
    const std::vector<uint8_t> pointRecord = CToolHarness::Bytes(point);
    ASSERT_TRUE(CSettingsStore::Instance().SetRawDword(kSettingsKey, "Line Style", 3));

    EXPECT_EQ(View().SendMessage(WM_LINESTYLECHANGED, 0, 0), 1);
    std::vector<CDrawObj*> now = Entities();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_NE(now[0], line);
    EXPECT_EQ(now[0]->m_nLineStyle, 3);
    EXPECT_FALSE(now[0]->m_dwState & DOS_SELECTED);
    // The selected point and the unselected line stay as they were.
    EXPECT_EQ(now[1], point);
    EXPECT_EQ(CToolHarness::Bytes(point), pointRecord);
    EXPECT_EQ(now[2], other);
    EXPECT_EQ(other->m_nLineStyle, 0);
    EXPECT_EQ(UndoCount(), 4);
    EXPECT_TRUE(Doc().Undo());
    EXPECT_TRUE(Holds(Doc(), line));
    EXPECT_EQ(RecordWithoutMarks(line), lineRecord);
    EXPECT_TRUE(Doc().Redo());
    EXPECT_FALSE(Holds(Doc(), line));

    // A style that cannot be read is 1.
    CSettingsStore::Instance().DeleteValue(kSettingsKey, "Line Style");
    other->Select(true);
    EXPECT_EQ(View().SendMessage(WM_LINESTYLECHANGED, 0, 0), 1);
    EXPECT_FALSE(Holds(Doc(), other));
    int restyled = 0;
    for (CDrawObj* e : Entities())
        restyled += e->m_nLineStyle == 1 && (e->m_dwType & DOT_LINEBASE) ? 1 : 0;
    EXPECT_EQ(restyled, 1);
    EXPECT_EQ(UndoCount(), 5);
}

TEST_F(ViewCommandsTest, LineWeightAndLineStyleDropTheirPickers)
{
    Command(ID_SETTINGS_LINE_WEIGHT);
    Command(ID_SETTINGS_LINE_STYLE);
    CToolHarness::Flush();
    std::vector<QDialog*> weights, styles;
    for (QDialog* d : View().findChildren<QDialog*>()) {
        if (dynamic_cast<CLineWeightPopup*>(d))
            weights.push_back(d);
        if (dynamic_cast<CLineStylePopup*>(d))
            styles.push_back(d);
    }
    ASSERT_EQ(weights.size(), 1u);
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_TRUE(weights[0]->isVisible());
    EXPECT_TRUE(styles[0]->isVisible());
    // A pick writes the row's value as 4 raw bytes (not as an integer value) and tells the frame.
    for (QDialog* picker : {weights[0], styles[0]}) {
        const int y = static_cast<CLinePickerPopup*>(picker)->RowHeight() * 2 + 1;
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, y), picker->mapToGlobal(QPointF(10, y)), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picker, &up);
    }
    std::ifstream file(CSettingsStore::Directory() + "/Velmora.ini");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Line Weight=hex:03000000"), std::string::npos) << text;
    EXPECT_NE(text.find("Line Style=hex:02000000"), std::string::npos) << text;
    const std::vector<Message> messages = m_h->TakeMessages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), Message{WM_LINEWEIGHTCHANGED, 0, 0}), 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), Message{WM_LINESTYLECHANGED, 0, 0}), 1);

    for (unsigned id : {ID_SETTINGS_COLOR, ID_SETTINGS_LINE_WEIGHT, ID_SETTINGS_LINE_STYLE, ID_SETTINGS_NOTCH}) {
        CCmdUI ui(id);
        ui.m_bEnabled = false;
        EXPECT_TRUE(View().OnCmdMsg(id, &ui));
        EXPECT_TRUE(ui.m_bEnabled) << id;
    }
}

TEST_F(ViewCommandsTest, PlotterCalibrationStoresTheFactorsAsPercentFTexts)
{
    CDialog::SetModalHandler([](CDialog& d) {
        auto& dlg = dynamic_cast<CPlotterCalibrationDlg&>(d);
        dlg.m_pEdit[1]->setText("99.5");
        dlg.m_pEdit[3]->setText("100.25");
        return IDOK;
    });
    Command(ID_SETTINGS_PLOTTER);
    EXPECT_EQ(GetProfileString("Settings", "PlotterErrorX"), "0.995000");
    EXPECT_EQ(GetProfileString("Settings", "PlotterErrorY"), "1.002500");
    EXPECT_FLOAT_EQ(View().PlotterErrorX, 0.995f);
}

// ---- The live program ----

TEST(ViewCommandsProgramTest, EachCommandRunsFromItsMenuOrToolbar)
{
    shelltest::EnsureQtApp();
    shelltest::ResetProgramState();
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    std::vector<unsigned> dialogs;
    auto previousModal = CDialog::SetModalHandler([&](CDialog& d) {
        dialogs.push_back(d.GetTemplateId());
        return IDCANCEL;
    });
    int colourDialogs = 0;
    SetColorDialogHandler([&](COLORREF) -> std::optional<COLORREF> {
        ++colourDialogs;
        return RGB(10, 20, 30);
    });
    int handed = 0;
    CPieceBar::SetAddCutPieceHandler([&](CDrawPiece&) { ++handed; });
    int selected = 0;
    CPieceBar::SetSelectCutPieceHandler([&](CDrawPiece*) { ++selected; });
    [&] {
        auto app = std::make_unique<CPatternApp>();
        ASSERT_TRUE(app->InitInstance({"-nologo"}));
        app->OnFileNew();
        shelltest::ProcessEvents();
        CMainFrame* frame = app->GetMainWnd();
        CDesignView* view = frame->GetActiveView();
        CDesignDoc* doc = view->GetDocument();
        ASSERT_NE(view, nullptr);
        doc->AddObject(toolharness::MakePiece(0, 0, 40, 30));
        CDrawLine* line = new CDrawLine(-50, -50, 0, -50);
        doc->AddObject(line);
        const std::string path = (std::filesystem::path(CSettingsStore::Directory()) / "v.bpd").string();
        ASSERT_TRUE(doc->OnSaveDocument(path));
        EXPECT_FALSE(doc->IsChanged());

        const QString view_ = QStringLiteral("视区(&V)");
        const QString settings = QStringLiteral("系统设置");
        auto trigger = [&](const std::vector<QString>& menuPath) {
            QAction* item = LiveMenuItem(frame, menuPath);
            EXPECT_NE(item, nullptr) << menuPath.back().toStdString();
            if (!item)
                return;
            frame->UpdateCommandUI();
            EXPECT_TRUE(item->isEnabled()) << menuPath.back().toStdString();
            item->trigger();
            shelltest::ProcessEvents();
        };

        // The colour makes a step: the saved document is changed, and undo takes it back.
        line->Select(true);
        trigger({view_, settings, "颜色"});
        EXPECT_EQ(colourDialogs, 1);
        EXPECT_EQ(doc->GetObjectAt(1)->m_crColor, RGB(10, 20, 30));
        EXPECT_TRUE(doc->IsChanged());
        view->OnEditUndo();
        EXPECT_FALSE(doc->IsChanged());
        // So does the line style sent to the view.
        auto theLine = [doc]() -> CDrawObj* {
            for (int i = 0; i < doc->GetObjectCount(); ++i)
                if (CDrawObj* e = doc->GetObjectAt(i); e && e->m_dwType != DOT_PIECE)
                    return e;
            return nullptr;
        };
        ASSERT_NE(theLine(), nullptr);
        theLine()->Select(true);
        CSettingsStore::Instance().SetRawDword(ProfileKey("Settings"), "Line Style", 2);
        EXPECT_EQ(view->SendMessage(WM_LINESTYLECHANGED, 0, 0), 1);
        EXPECT_EQ(theLine()->m_nLineStyle, 2);
        EXPECT_TRUE(doc->IsChanged());
        view->OnEditUndo();
        EXPECT_FALSE(doc->IsChanged());

        const uint32_t snaps = view->SnapModes;
        trigger({view_, "所有点捕捉显示"});
        EXPECT_EQ(view->SnapModes, snaps ^ 0xFBu);
        trigger({view_, "缝边显示"});
        EXPECT_FALSE(view->DisplayFlags[CDrawView::FlagSeamAllowance]);
        trigger({view_, "标注显示"});
        EXPECT_FALSE(view->DisplayFlags[CDrawView::FlagMarks]);
        trigger({view_, "全画面显示"});
        EXPECT_GT(view->Scale, 1.0f);
        trigger({view_, "缩小"});
        trigger({view_, "放大"});
        EXPECT_EQ(view->MouseMode, CDrawView::MouseZoomWindow);
        view->MouseMode = CDrawView::MouseNone;
        trigger({view_, "复原"});
        EXPECT_EQ(view->Scale, 1.0f);
        trigger({view_, "刷新(F5)"});

        // 前一视图 is a button of the standard toolbar only.
        QToolButton* previous = nullptr;
        for (QToolButton* b : frame->GetToolBar(ID_STANDARD_TOOLBAR)->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->data().toUInt() == ID_VIEW_ZOOM_PREVIOUS)
                previous = b;
        ASSERT_NE(previous, nullptr);
        const size_t history = view->ZoomHistory.size();
        frame->UpdateCommandUI();
        EXPECT_TRUE(previous->isEnabled());
        previous->click();
        shelltest::ProcessEvents();
        EXPECT_EQ(view->ZoomHistory.size(), history - 1);

        trigger({QStringLiteral("裁片管理(&G)"), "所有样片到裁片管理器"});
        EXPECT_EQ(handed, 1);
        EXPECT_TRUE(doc->GetObjectAt(0)->m_dwState & DOS_HIDDEN);
        trigger({QStringLiteral("裁片管理(&G)"), "所有样片到视图"});
        EXPECT_EQ(selected, 1);
        EXPECT_FALSE(doc->GetObjectAt(0)->m_dwState & DOS_HIDDEN);

        trigger({view_, settings, "线宽"});
        trigger({view_, settings, "线型"});
        int pickers = 0;
        for (QDialog* d : view->findChildren<QDialog*>())
            pickers += dynamic_cast<CLineWeightPopup*>(d) || dynamic_cast<CLineStylePopup*>(d) ? 1 : 0;
        EXPECT_EQ(pickers, 2);

        // The dialogs, each cancelled.
        trigger({view_, settings, "刀口设置"});
        trigger({view_, settings, "自动保存设置"});
        trigger({view_, settings, "单位"});
        trigger({view_, settings, "点造型"});
        trigger({view_, settings, "显示器信息"});
        trigger({view_, settings, "笔式绘图仪误差矫正"});
        trigger({view_, "号型尺寸表"});
        EXPECT_EQ(dialogs, (std::vector<unsigned>{IDD_NOTCH_SETTING, IDD_AUTOSAVE, IDD_UNITS, IDD_POINT_SHAPE,
                                                  IDD_MONITOR, IDD_PLOTTER_CALIBRATION, IDD_SIZE_TABLE}));

        // Closing asks about the changed document: not saved.
        CMessageBoxCapture closeBoxes(IDNO);
        app.reset();
        shelltest::ProcessEvents();
    }();
    CDialog::SetModalHandler(std::move(previousModal));
    SetColorDialogHandler({});
    CPieceBar::SetAddCutPieceHandler({});
    CPieceBar::SetSelectCutPieceHandler({});
    shelltest::ResetProgramState();
}

} // namespace viewcommandstest

namespace viewcommandstest {

// 缩小 is a command, not a tool: one click on its button halves the scale once and leaves no zoom
// running and no button of the standard toolbar pressed; a 放大 waiting for its band ends with it.
TEST(ZoomOutButtonTest, OneClickZoomsOutOnceAndLeavesNothingPressed)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMainFrame* frame = program.Frame();
    CDesignView* view = program.View();
    auto buttonOf = [&](unsigned id) -> QToolButton* {
        for (QToolButton* b : frame->GetToolBar(ID_STANDARD_TOOLBAR)->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->data().toUInt() == id)
                return b;
        return nullptr;
    };
    QToolButton* zoomOut = buttonOf(ID_VIEW_ZOOM_OUT);
    ASSERT_NE(zoomOut, nullptr);
    struct Case {
        const char* what;
        unsigned before; // a command clicked first; 0: none
    } cases[] = {{"alone", 0}, {"after 全画面显示", ID_VIEW_ZOOM_ALL}, {"after 放大", ID_VIEW_ZOOM_IN},
                 {"after 直线", 32772}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            frame->OnCommand(c.before);
        view->ApplyZoom(4.0f);
        QTest::mouseClick(zoomOut, Qt::LeftButton);
        shelltest::ProcessEvents();
        frame->UpdateCommandUI();
        EXPECT_FLOAT_EQ(view->Scale, 2.0f);
        EXPECT_FALSE(zoomOut->isDown());
        EXPECT_FALSE(zoomOut->isChecked());
        for (QToolButton* b : frame->GetToolBar(ID_STANDARD_TOOLBAR)->findChildren<QToolButton*>())
            EXPECT_FALSE(b->isChecked()) << b->text().toStdString();
        EXPECT_NE(view->MouseMode, CDrawView::MouseZoomWindow);
        view->EndTool();
    }
}

} // namespace viewcommandstest
