// The digitizer end to end in the running program: a pseudo-terminal pair stands in for the tablet
// on COM1; the run starts from the view, the tablet reads the set-up commands and sends the records
// of a digitized outline, and each reading goes from the port through the digitizer's window and the
// main frame to the view, which puts the piece into the document in one undo step.
#include "Dialog.h"
#include "MessageBox.h"
#include "PseudoTerminal.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "dialogs/DigitizerDlg.h"
#include "dialogs/SizeTableDlg.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"
#include "process/Profile.h"
#include "view/DesignView.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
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
        auto app = std::make_unique<CPatternApp>();
        ASSERT_TRUE(app->InitInstance({"-nologo"}));
        app->OnFileNew();
        shelltest::ProcessEvents();
        CMainFrame* frame = app->GetMainWnd();
        ASSERT_NE(frame, nullptr);
        CDesignView* view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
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

        // The twelve set-up commands, each ESC, its text and CR.
        const std::string setup = "\x1b%P\r\x1b%A0\r\x1b%C1N81\r\x1b%W100\r\x1b%E0\r\x1b%JM100,0\r"
                                  "\x1b%JLL\r\x1b%K0\r\x1b%L0\r\x1b%N1\r\x1b%^0\r\x1b%A1\r";
        EXPECT_EQ(tablet.Read(setup.size(), kDeadline, true), setup);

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

} // namespace digitizerendtoendtest
