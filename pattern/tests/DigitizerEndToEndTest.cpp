// The digitizer end to end in the running program: a pseudo-terminal pair stands in for the tablet
// on COM1; the run starts from the view, the tablet reads the set-up commands and sends the records
// of a digitized outline, and each reading goes from the port through the digitizer's window and the
// main frame to the view, which puts the piece into the document in one undo step.
#include "Dialog.h"
#include "DigitizerGradingSupport.h"
#include "MessageBeep.h"
#include "MessageBox.h"
#include "PseudoTerminal.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "ToolHarness.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "arcs/DrawArc.h"
#include "bars/PieceBar.h"
#include "cutpieces/DrawCutPiece.h"
#include "curves/DrawCurve.h"
#include "dialogs/DigitizerDlg.h"
#include "PieceSettingDlg.h"
#include "dialogs/SizeTableDlg.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"
#include "process/Profile.h"
#include "view/DesignView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace digitizerendtoendtest {

using std::chrono::milliseconds;

constexpr float kTol = 1e-3f;
// Generous: the port sends its set-up commands 50 ms a byte, and a loaded sanitizer build is slow.
constexpr milliseconds kDeadline(30000);



// The tablet's record of a press of puck button code (the initial map gives button b the
// function b; its byte is '1' + b) at an offset in millimetres from the board centre (610, 457).
std::string Press(int code, int dx, int dy)
{
    char text[32];
    std::snprintf(text, sizeof text, "%05d,%05d,  %c\r", (610 + dx) * 100, (457 + dy) * 100, '1' + code);
    return text;
}

void ExpectAt(const CDrawObj* e, int i, FloatPoint origin, float dx, float dy, const char* what)
{
    ASSERT_NE(e, nullptr) << what;
    ASSERT_LT(i, e->GetPointCount()) << what;
    EXPECT_NEAR(e->GetPointX(i), origin.x + dx, kTol) << what << " point " << i;
    EXPECT_NEAR(e->GetPointY(i), origin.y + dy, kTol) << what << " point " << i;
}

// COM1 names no device again, however the test ends.
struct NoDeviceAfterwards {
    ~NoDeviceAfterwards() { CSettingsStore::Instance().SetString(PortSettingsKey(), "COM1", ""); }
};

// The twelve set-up commands the digitizer's port sends the tablet, each ESC, its text and CR.
const std::string kSetupCommands = "\x1b%P\r\x1b%A0\r\x1b%C1N81\r\x1b%W100\r\x1b%E0\r\x1b%JM100,0\r"
                                   "\x1b%JLL\r\x1b%K0\r\x1b%L0\r\x1b%N1\r\x1b%^0\r\x1b%A1\r";

// The size table file of the sizes (base M) and the board in the profile, for a tablet run.
void WriteSizeTableAndBoard(const std::string& table, std::initializer_list<const char*> sizes)
{
    CSizeTableFile f;
    f.m_headings = {"P3"};
    f.m_strBaseName = "M";
    for (const char* size : sizes)
        f.m_sizes.push_back({size, 0x000000FF, {1.0f}});
    std::string error;
    ASSERT_TRUE(f.Save(table, error)) << error;
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    WriteProfileInt("Digital Setting", "Default", 1);
    WriteProfileInt("Digital Setting", "Digital Size", 0);
}

// The program started with a new document: its active view.
void StartProgram(std::unique_ptr<CPatternApp>& app, CDesignView** view)
{
    app = std::make_unique<CPatternApp>();
    ASSERT_TRUE(app->InitInstance({"-nologo"}));
    app->OnFileNew();
    shelltest::ProcessEvents();
    CMainFrame* frame = app->GetMainWnd();
    ASSERT_NE(frame, nullptr);
    *view = frame->GetActiveView();
    ASSERT_NE(*view, nullptr);
}

// A pseudo-terminal pair stands in for the tablet: it reads the twelve set-up commands, writes the
// records of an outline (a chain of two lines, an arc, a curve), 裁片作成, two notches, a grain
// line, two points, 新裁片 and 退出数字化仪, and the document gains the piece in one undo step.
TEST(DigitizerEndToEndTest, ATabletOnAPseudoTerminalDigitizesAPieceIntoTheDocumentInOneUndoStep)
{
    shelltest::EnsureQtApp();
    shelltest::ResetProgramState();
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    // The board is asked for: dialog 334, answered with the A0 board.
    WriteProfileInt("Digital Setting", "Default", 0);
    WriteProfileInt("Digital Setting", "Digital Size", 1);
    std::vector<unsigned> dialogs;
    auto previous = CDialog::SetModalHandler([&](CDialog& d) {
        dialogs.push_back(d.GetTemplateId());
        if (auto* model = dynamic_cast<CDigitizerModelDlg*>(&d)) {
            model->m_pModel[0]->setChecked(true);
            return IDOK;
        }
        return IDCANCEL; // the size table: no sizes
    });
    CMessageBoxCapture boxes(IDNO);

    NoDeviceAfterwards noDevice;
    ptytest::CPseudoTerminal tablet;
    ASSERT_FALSE(tablet.Follower().empty());
    CSettingsStore::Instance().SetString(PortSettingsKey(), "COM1", tablet.Follower());
    {
        // The program, and with it the digitizer's window and its port, goes before the tablet.
        std::unique_ptr<CPatternApp> app;
        CDesignView* view = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartProgram(app, &view));
        CDesignDoc& doc = *view->GetDocument();
        ASSERT_EQ(doc.GetObjectCount(), 0);
        const int stepsBefore = toolharness::UndoStepsAvailable(doc);

        dialogs.clear();
        view->OnDigitizerInput();
        EXPECT_EQ(dialogs, (std::vector<unsigned>{IDD_SIZE_TABLE, 334}));
        EXPECT_EQ(GetProfileInt("Digital Setting", "Digital Size", -1), 0);
        EXPECT_EQ(view->DigitizerActive, 1);
        auto* dlg = dynamic_cast<CDigitizerDlg*>(view->DigitizerDialog);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(dlg->m_port.IsThreadAlive());
        EXPECT_TRUE(boxes.m_requests.empty());

        EXPECT_EQ(tablet.Read(kSetupCommands.size(), kDeadline, true), kSetupCommands);

        // The first reading (button 6, no function) anchors the board centre at the view's centre.
        const FloatPoint centre = view->ClientCentreModel();
        ASSERT_TRUE(tablet.Write(Press(6, 0, 0)));
        ASSERT_TRUE(ptytest::RunUntil([&] { return view->Digitizer.Origin.x != -FLT_MAX; }, kDeadline));
        const FloatPoint origin = view->Digitizer.Origin;
        EXPECT_EQ(origin.x, centre.x);
        EXPECT_EQ(origin.y, centre.y);

        using V = CDesignView;
        std::string records;
        // A (0, 0) -> B (100, 0) -> C (100, 80).
        records += Press(V::kPuckLine, 0, 0) + Press(V::kPuckLine, 100, 0) + Press(V::kPuckLine, 100, 80);
        // The arc from C through (50, 100) to D (0, 80); its first press starts it at C.
        records += Press(V::kPuckArc, 300, 300) + Press(V::kPuckArc, 50, 100) + Press(V::kPuckArc, 0, 80);
        // The curve from D through (-10, 40) back to A.
        records += Press(V::kPuckCurve, 0, 80) + Press(V::kPuckCurve, -10, 40) + Press(V::kPuckCurve, 0, 0);
        records += Press(V::kPuckMakePiece, 0, 0);
        // Two notches on A-B at 30 and 60 mm from A, a grain line from (50, 20) to (50, 60), a point
        // inside and one 2 mm beside A-B, snapped onto it.
        records += Press(V::kPuckNotch, 30, 1) + Press(V::kPuckNotch, 60, -1);
        records += Press(V::kPuckGrainLine, 50, 20) + Press(V::kPuckGrainLine, 50, 60);
        records += Press(V::kPuckPoint, 20, 40) + Press(V::kPuckPoint, 70, 2);
        records += Press(V::kPuckNewPiece, 0, 0) + Press(V::kPuckExit, 0, 0);
        // The tablet's line is split anywhere: the records arrive in pieces of 7 bytes.
        for (size_t at = 0; at < records.size(); at += 7)
            ASSERT_TRUE(tablet.Write(records.substr(at, 7)));
        ASSERT_TRUE(ptytest::RunUntil([&] { return view->DigitizerActive == 0; }, kDeadline)) << "the run did not end";
        EXPECT_EQ(view->m_nDigitizerReadings, 19); // the anchor and eighteen presses
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_FALSE(dlg->m_port.IsThreadAlive());
        EXPECT_EQ(dlg->m_pPosition->toPlainText(), "X:61000\nY:45700");
        EXPECT_EQ(dialogs, (std::vector<unsigned>{IDD_SIZE_TABLE, 334})); // nothing more asked
        EXPECT_TRUE(boxes.m_requests.empty());

        // The piece, in one undo step.
        ASSERT_EQ(doc.GetObjectCount(), 1);
        auto* piece = dynamic_cast<CDrawPiece*>(doc.GetObjectAt(0));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(toolharness::UndoStepsAvailable(doc), stepsBefore + 1);
        EXPECT_EQ(doc.GetPickedCount(), 0);

        // The outline: the lines A-B and B-C, the arc C-D, the curve D-A.
        ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
        std::vector<const CDrawObj*> lines, arcs, curves;
        for (int i = 0; i < 4; ++i) {
            const CDrawObj* e = piece->GetOutlineElement(i);
            ASSERT_NE(e, nullptr);
            if (e->m_dwType & DOT_LINE)
                lines.push_back(e);
            else if (e->m_dwType & DOT_ARC)
                arcs.push_back(e);
            else if (e->m_dwType & DOT_CURVE)
                curves.push_back(e);
        }
        ASSERT_EQ(lines.size(), 2u);
        ASSERT_EQ(arcs.size(), 1u);
        ASSERT_EQ(curves.size(), 1u);
        // A-B is the level one.
        const CDrawObj* ab = std::fabs(lines[0]->GetPointY(1) - lines[0]->GetPointY(0)) < kTol ? lines[0] : lines[1];
        const CDrawObj* bc = ab == lines[0] ? lines[1] : lines[0];
        ExpectAt(ab, 0, origin, 0, 0, "A-B");
        ExpectAt(ab, 1, origin, 100, 0, "A-B");
        ExpectAt(bc, 0, origin, 100, 0, "B-C");
        ExpectAt(bc, 1, origin, 100, 80, "B-C");
        ExpectAt(arcs[0], 0, origin, 100, 80, "arc");
        ExpectAt(arcs[0], 1, origin, 50, 100, "arc");
        ExpectAt(arcs[0], 2, origin, 0, 80, "arc");
        ASSERT_EQ(curves[0]->GetPointCount(), 3);
        ExpectAt(curves[0], 0, origin, 0, 80, "curve");
        ExpectAt(curves[0], 1, origin, -10, 40, "curve");
        ExpectAt(curves[0], 2, origin, 0, 0, "curve");

        // The notches 30 and 60 mm from A on A-B, the grain line, the two points.
        ASSERT_NE(piece->m_pMarks, nullptr);
        ASSERT_EQ(piece->m_pMarks->GetChildCount(), 1);
        const auto* notches = dynamic_cast<const CDrawNotches*>(piece->m_pMarks->GetChild(0));
        ASSERT_NE(notches, nullptr);
        EXPECT_NEAR(notches->m_afSpacing[0], 30.0f, 0.011f);
        EXPECT_NEAR(notches->m_afSpacing[1], 30.0f, 0.011f);
        for (int i = 2; i < CDrawNotches::kMaxNotches; ++i)
            EXPECT_EQ(notches->m_afSpacing[i], 0.0f) << i;
        // Their net spacings, as the file keeps them and a reading of it gives them back.
        EXPECT_NEAR(notches->m_afNetSpacing[0], 30.0f, 0.011f);
        EXPECT_NEAR(notches->m_afNetSpacing[1], 30.0f, 0.011f);
        ASSERT_NE(piece->m_pGrainLine, nullptr);
        ExpectAt(piece->m_pGrainLine, 0, origin, 50, 20, "grain line");
        ExpectAt(piece->m_pGrainLine, 1, origin, 50, 60, "grain line");
        ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 2);
        ExpectAt(piece->GetInnerEntity(0), 0, origin, 20, 40, "inner point");
        ExpectAt(piece->GetInnerEntity(1), 0, origin, 70, 0, "snapped point");

        // One undo takes the whole piece back, one redo brings it again.
        view->OnEditUndo();
        int present = 0;
        for (int i = 0; i < doc.GetObjectCount(); ++i)
            present += doc.GetObjectAt(i) != nullptr;
        EXPECT_EQ(present, 0);
        EXPECT_EQ(toolharness::UndoStepsAvailable(doc), stepsBefore);
        view->OnEditRedo();
        ASSERT_EQ(doc.GetObjectCount(), 1);
        EXPECT_NE(dynamic_cast<CDrawPiece*>(doc.GetObjectAt(0)), nullptr);

        app.reset();
        shelltest::ProcessEvents();
    }
    CDialog::SetModalHandler(std::move(previous));
    CSettingsStore::Instance().DeleteKey(ProfileKey("Digital Setting"));
    shelltest::ResetProgramState();
}

// Grading on the tablet: sizes S, M, L and XL; two pieces of M, each digitized, made, named in the
// bar's dialog and graded at one corner. The tones come as the readings do; the run's end asks for
// the piece file in the library's own save dialog (on the program's Qt application), which then
// holds both pieces in every size, one workspace for the run; the bar holds the graded set S to XL
// and the temporary piece file it was read from is gone.
TEST(DigitizerEndToEndTest, TwoPiecesGradedOnTheTabletGoToOnePieceFileAndTheBarsGradedSet)
{
    namespace fs = std::filesystem;
    shelltest::EnsureQtApp();
    shelltest::ResetProgramState();
    digitizergrading::CPrivateCache cache("digitizer-grading-tablet");
    // The pattern coat.bpd with its size table beside it.
    const std::string pattern = (cache.m_dir / "coat.bpd").string();
    const std::string table = (cache.m_dir / "coat.psn").string();
    const std::string chosen = (cache.m_dir / "coat.pie").string();
    ASSERT_NO_FATAL_FAILURE(WriteSizeTableAndBoard(table, {"S", "M", "L", "XL"}));
    // The size table ends with OK; the pieces are named 前片 and 后片, of size M, in 面料.
    const char* names[] = {"前片", "后片"};
    int named = 0;
    auto previous = CDialog::SetModalHandler([&](CDialog& d) {
        if (auto* settings = dynamic_cast<CPieceSettingDlg*>(&d)) {
            settings->m_pName->setEditText(QString::fromUtf8(names[named++ % 2]));
            settings->m_pSize->setEditText("M");
            settings->m_pMaterial->setEditText(QString::fromUtf8("面料"));
        }
        return IDOK;
    });
    std::vector<unsigned> tones;
    ToneHandler previousTones = SetToneHandler([&](unsigned frequency, unsigned) { tones.push_back(frequency); });
    CMessageBoxCapture boxes(IDNO);

    NoDeviceAfterwards noDevice;
    ptytest::CPseudoTerminal tablet;
    ASSERT_FALSE(tablet.Follower().empty());
    CSettingsStore::Instance().SetString(PortSettingsKey(), "COM1", tablet.Follower());
    {
        std::unique_ptr<CPatternApp> app;
        CDesignView* view = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartProgram(app, &view));
        CMainFrame* frame = app->GetMainWnd();
        CPieceBar* bar = frame->m_wndPieceBar;
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(view->GetDocument()->DoSave(pattern));

        view->OnDigitizerInput();
        EXPECT_EQ(view->SizeNames, (std::vector<std::string>{"S", "M", "L", "XL"}));
        EXPECT_EQ(tablet.Read(kSetupCommands.size(), kDeadline, true), kSetupCommands);
        ASSERT_TRUE(tablet.Write(Press(6, 0, 0)));
        ASSERT_TRUE(ptytest::RunUntil([&] { return view->Digitizer.Origin.x != -FLT_MAX; }, kDeadline));
        const FloatPoint origin = view->Digitizer.Origin;

        using V = CDesignView;
        // A square of side w from (x, 0) made into a piece and graded at its corner (x + w, 0):
        // on M, then S 2 mm in, L 2 mm and XL 4 mm out.
        auto gradedSquare = [](int x, int w) {
            std::string r = Press(V::kPuckLine, x, 0) + Press(V::kPuckLine, x + w, 0) + Press(V::kPuckLine, x + w, w) +
                            Press(V::kPuckLine, x, w) + Press(V::kPuckLine, x, 0) + Press(V::kPuckMakePiece, x, 0);
            r += Press(V::kPuckGrade, x, 0);
            for (int dx : {0, -2, 2, 4})
                r += Press(V::kPuckPoint, x + w + dx, 0);
            return r;
        };
        const std::string records = gradedSquare(0, 100) + Press(V::kPuckNewPiece, 0, 0) + gradedSquare(200, 60) +
                                    Press(V::kPuckExit, 0, 0);
        digitizergrading::CLibraryDialogPlayer player({chosen});
        for (size_t at = 0; at < records.size(); at += 7)
            ASSERT_TRUE(tablet.Write(records.substr(at, 7)));
        ASSERT_TRUE(ptytest::RunUntil([&] { return view->DigitizerActive == 0; }, kDeadline)) << "the run did not end";

        EXPECT_EQ(tones, (std::vector<unsigned>{3000, 5000, 7000, 7000, 3000, 3000, 5000, 7000, 7000, 3000}));
        EXPECT_EQ(player.m_saves, std::vector<bool>{true});
        EXPECT_EQ(view->Digitizer.GradeHandle, 0u);
        EXPECT_TRUE(cache.GradingTemporaries().empty());

        // The chosen file: a piece file of both pieces in the four sizes.
        std::ifstream in(chosen, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 24u);
        EXPECT_STREQ(bytes.data(), "PF1.0");
        int32_t count = 0;
        std::memcpy(&count, bytes.data() + 20, 4);
        EXPECT_EQ(count, 8);

        // The bar: the graded set, each piece in each size, the graded corner where it was read.
        EXPECT_TRUE(bar->m_bGradedSet);
        EXPECT_EQ(bar->m_sizes.size(), 4u);
        std::set<std::pair<std::string, std::string>> held;
        for (CDrawCutPiece* p : bar->m_pieces)
            held.insert({GbToUtf8(p->m_info.GetText(CutPieceInfo::kName)), p->m_info.GetText(CutPieceInfo::kSizeName)});
        for (const char* name : names)
            for (const char* size : {"S", "M", "L", "XL"})
                EXPECT_EQ(held.count({name, size}), 1u) << name << " " << size;
        for (CDrawCutPiece* p : bar->m_pieces) {
            if (GbToUtf8(p->m_info.GetText(CutPieceInfo::kName)) != "后片" || p->m_info.GetText(CutPieceInfo::kSizeName) != "XL")
                continue;
            bool corner = false;
            for (int i = 0; i < p->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
                const CDrawObj* e = p->GetOutlineElement(i);
                for (int k = 0; k < e->GetPointCount(); ++k)
                    corner |= std::fabs(e->GetPointX(k) - (origin.x + 264)) < 0.01f &&
                              std::fabs(e->GetPointY(k) - origin.y) < 0.01f;
            }
            EXPECT_TRUE(corner);
        }
        // With the environment variable naming a file, a picture of the screen with the strip of
        // the first piece's sizes open: the bar shown (裁片管理器显示), then a press on its thumbnail.
        if (const char* shot = std::getenv("SUITE_BAR_SHOT"); shot && *shot) {
            if (!bar->isVisible())
                frame->OnCmdMsg(ID_VIEW_PIECE_BAR, nullptr);
            shelltest::ProcessEvents();
            bar->OnLButtonDown(30, 30);
            shelltest::ProcessEvents();
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(shot));
            bar->OnLButtonUp(30, 30);
        }

        app.reset();
        shelltest::ProcessEvents();
    }
    SetToneHandler(std::move(previousTones));
    CDialog::SetModalHandler(std::move(previous));
    CSettingsStore::Instance().DeleteKey(ProfileKey("Digital Setting"));
    shelltest::ResetProgramState();
}

// On the tablet without grading: a run that never presses 输入推码号型, and a run whose piece's
// size is missing from the size table (grading stays off, the cut piece is in the bar all the
// same, the point readings go into the piece). Neither asks for a piece file nor leaves one.
TEST(DigitizerEndToEndTest, ARunWithoutGradingOrWithThePiecesSizeMissingMakesNoFile)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        bool grade;
        size_t barPieces;
    } cases[] = {{"no grading", false, 0}, {"a size missing from the table", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        digitizergrading::CPrivateCache cache("digitizer-no-grading-tablet");
        const std::string pattern = (cache.m_dir / "coat.bpd").string();
        const std::string table = (cache.m_dir / "coat.psn").string();
        ASSERT_NO_FATAL_FAILURE(WriteSizeTableAndBoard(table, {"S", "M", "L"}));
        auto previous = CDialog::SetModalHandler([&](CDialog& d) {
            if (auto* settings = dynamic_cast<CPieceSettingDlg*>(&d)) {
                settings->m_pName->setEditText(QString::fromUtf8("前片"));
                settings->m_pSize->setEditText("XL");
                settings->m_pMaterial->setEditText(QString::fromUtf8("面料"));
            }
            return IDOK;
        });
        std::vector<unsigned> tones;
        ToneHandler previousTones = SetToneHandler([&](unsigned frequency, unsigned) { tones.push_back(frequency); });
        CMessageBoxCapture boxes(IDNO);
        NoDeviceAfterwards noDevice;
        ptytest::CPseudoTerminal tablet;
        ASSERT_FALSE(tablet.Follower().empty());
        CSettingsStore::Instance().SetString(PortSettingsKey(), "COM1", tablet.Follower());
        {
            std::unique_ptr<CPatternApp> app;
            CDesignView* view = nullptr;
            ASSERT_NO_FATAL_FAILURE(StartProgram(app, &view));
            CPieceBar* bar = app->GetMainWnd()->m_wndPieceBar;
            ASSERT_NE(bar, nullptr);
            ASSERT_TRUE(view->GetDocument()->DoSave(pattern));
            const size_t barBefore = bar->m_pieces.size();

            view->OnDigitizerInput();
            EXPECT_EQ(tablet.Read(kSetupCommands.size(), kDeadline, true), kSetupCommands);
            using V = CDesignView;
            std::string records = Press(6, 0, 0) + Press(V::kPuckLine, 0, 0) + Press(V::kPuckLine, 80, 0) +
                                  Press(V::kPuckLine, 80, 80) + Press(V::kPuckLine, 0, 80) + Press(V::kPuckLine, 0, 0) +
                                  Press(V::kPuckMakePiece, 0, 0);
            if (c.grade)
                records += Press(V::kPuckGrade, 0, 0);
            records += Press(V::kPuckPoint, 40, 40) + Press(V::kPuckPoint, 20, 20) + Press(V::kPuckExit, 0, 0);
            digitizergrading::CLibraryDialogPlayer player({});
            for (size_t at = 0; at < records.size(); at += 7)
                ASSERT_TRUE(tablet.Write(records.substr(at, 7)));
            ASSERT_TRUE(ptytest::RunUntil([&] { return view->DigitizerActive == 0; }, kDeadline)) << "the run did not end";

            EXPECT_TRUE(tones.empty());
            EXPECT_TRUE(player.m_saves.empty());
            EXPECT_EQ(view->Digitizer.Grading, 0);
            EXPECT_EQ(view->Digitizer.GradeHandle, 0u);
            EXPECT_TRUE(cache.GradingTemporaries().empty());
            for (const auto& e : fs::recursive_directory_iterator(cache.m_dir))
                EXPECT_NE(e.path().extension(), ".pie") << e.path();
            EXPECT_FALSE(bar->m_bGradedSet);
            EXPECT_EQ(bar->m_pieces.size(), barBefore + c.barPieces);
            // The piece is in the document with its two points.
            CDesignDoc* doc = view->GetDocument();
            ASSERT_EQ(doc->GetObjectCount(), 1);
            auto* piece = dynamic_cast<CDrawPiece*>(doc->GetObjectAt(0));
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 2);

            app.reset();
            shelltest::ProcessEvents();
        }
        SetToneHandler(std::move(previousTones));
        CDialog::SetModalHandler(std::move(previous));
        CSettingsStore::Instance().DeleteKey(ProfileKey("Digital Setting"));
        shelltest::ResetProgramState();
    }
}

} // namespace digitizerendtoendtest
