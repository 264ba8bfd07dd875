// The digitizer run of the pattern view, driven by WM_DIGITIZERDATA readings as the digitizer's
// dialog sends them: the start (size table, board, zoom, anchoring), the elements of each puck
// function, the piece made from them and put into the document in one undo step, the 0.2 mm
// snap, chains resuming at the last point, cancel, what is refused, an existing piece placed by
// two points (one undo step), the end of a run while a function counts, an outline that does not
// close, and runs of two views at once.
#include "Dialog.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "SizeTableFile.h"
#include "DigitizerGradingSupport.h"
#include "MessageBeep.h"
#include "TextCodec.h"
#include "ToolHarness.h"
#include "app/MainFrame.h"
#include "arcs/DrawArc.h"
#include "bars/PieceBar.h"
#include "cutpieces/DrawCutPiece.h"
#include "curves/DrawCurve.h"
#include "dialogs/DigitizerDlg.h"
#include "PieceSettingDlg.h"
#include "dialogs/SizeTableDlg.h"
#include "document/CmdUI.h"
#include "document/FrameworkResources.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"
#include "process/Profile.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace toolharness;

namespace digitizerinputtest {

constexpr float kTol = 1e-3f;

// A board position in millimetres as the tablet sends it (hundredths of a millimetre).
struct Puck {
    int32_t xy[2];
};
inline Puck Board(float x, float y)
{
    return {{static_cast<int32_t>(std::lround(x * 100.0f)), static_cast<int32_t>(std::lround(y * 100.0f))}};
}

// The board centre (610, 457) mm falls on the anchor; offsets below are from it.
inline Puck Near(float dx, float dy)
{
    return Board(610.0f + dx, 457.0f + dy);
}

struct Segment {
    float x0, y0, x1, y1;
};

void ExpectPoint(const CDrawObj* e, int i, FloatPoint want, const char* what)
{
    ASSERT_NE(e, nullptr) << what;
    ASSERT_LT(i, e->GetPointCount()) << what;
    EXPECT_NEAR(e->GetPointX(i), want.x, kTol) << what << " point " << i;
    EXPECT_NEAR(e->GetPointY(i), want.y, kTol) << what << " point " << i;
}

class DigitizerInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        CSettingsStore::Instance().DeleteKey(ProfileKey("Digital Setting"));
        // The board stands in the profile: no dialog 334 unless a test asks for it.
        WriteProfileInt("Digital Setting", "Default", 1);
        WriteProfileInt("Digital Setting", "Digital Size", 0);
        m_previousModal = CDialog::SetModalHandler([this](CDialog& d) {
            m_dialogs.push_back(d.GetTemplateId());
            return IDCANCEL;
        });
        // A dialog that cannot open the tablet tells the user; the run goes on with messages.
        m_boxes = std::make_unique<CMessageBoxCapture>(IDOK);
        m_h = std::make_unique<CToolHarness>();
    }
    void TearDown() override
    {
        m_h.reset();
        m_boxes.reset();
        CDialog::SetModalHandler(std::move(m_previousModal));
        CSettingsStore::Instance().DeleteKey(ProfileKey("Digital Setting"));
        shelltest::ResetProgramState();
    }

    CTestView& View() { return m_h->View(); }
    CDesignDoc& Doc() { return m_h->Doc(); }

    // Starts a run and anchors the board with a first reading of function 6 (nothing) at the
    // board's centre; answers the anchor (the model point of the board centre).
    FloatPoint StartAndAnchor()
    {
        View().OnDigitizerInput();
        EXPECT_EQ(Send(6, Near(0, 0)), -1);
        return View().Digitizer.Origin;
    }
    intptr_t Send(int code, Puck p)
    {
        m_last = p;
        return View().SendMessage(WM_DIGITIZERDATA, static_cast<uintptr_t>(code),
                                  reinterpret_cast<intptr_t>(m_last.xy));
    }
    intptr_t Send(int code, float dx, float dy) { return Send(code, Near(dx, dy)); }
    // The model point of an offset from the board centre.
    FloatPoint At(float dx, float dy) const { return {m_origin.x + dx, m_origin.y + dy}; }

    std::vector<CDrawObj*> Picked()
    {
        std::vector<CDrawObj*> out;
        for (int i = 0; i < Doc().GetPickedCount(); ++i)
            out.push_back(Doc().GetPickedAt(i));
        return out;
    }
    std::vector<CDrawObj*> Objects()
    {
        std::vector<CDrawObj*> out;
        for (int i = 0; i < Doc().GetObjectCount(); ++i)
            if (CDrawObj* e = Doc().GetObjectAt(i))
                out.push_back(e);
        return out;
    }
    // The loose straight lines on the pick stack, as segments relative to the anchor.
    std::vector<Segment> LooseLines()
    {
        std::vector<Segment> out;
        for (CDrawObj* e : Picked())
            if (e->m_dwType & DOT_LINE)
                out.push_back({e->GetPointX(0) - m_origin.x, e->GetPointY(0) - m_origin.y, e->GetPointX(1) - m_origin.x,
                               e->GetPointY(1) - m_origin.y});
        return out;
    }
    static void ExpectSegments(const std::vector<Segment>& got, const std::vector<Segment>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x0, want[i].x0, kTol) << i;
            EXPECT_NEAR(got[i].y0, want[i].y0, kTol) << i;
            EXPECT_NEAR(got[i].x1, want[i].x1, kTol) << i;
            EXPECT_NEAR(got[i].y1, want[i].y1, kTol) << i;
        }
    }
    // A closed square of loose lines from the anchor, side s, then 裁片作成: the new piece.
    CDrawPiece* MakeSquarePiece(float s)
    {
        EXPECT_EQ(Send(View().kPuckLine, 0, 0), -1);
        EXPECT_EQ(Send(View().kPuckLine, s, 0), -1);
        EXPECT_EQ(Send(View().kPuckLine, s, s), -1);
        EXPECT_EQ(Send(View().kPuckLine, 0, s), -1);
        EXPECT_EQ(Send(View().kPuckLine, 0, 0), -1);
        EXPECT_EQ(Send(View().kPuckMakePiece, 0, 0), -1);
        return View().DigitizerPiece();
    }

    std::unique_ptr<CToolHarness> m_h;
    std::unique_ptr<CMessageBoxCapture> m_boxes;
    CDialog::ModalHandler m_previousModal;
    std::vector<unsigned> m_dialogs;
    Puck m_last{};
    FloatPoint m_origin;
};

// The start: the size table first, then the board from the profile or from dialog 334, the view
// zoomed so that the board fills it, a dialog made with the view as its parent, the run reset;
// the first reading puts the board centre at the centre of the view.
TEST_F(DigitizerInputTest, StartAsksTheSizeTableAndTheBoardAndZoomsTheBoardIntoTheView)
{
    struct Case {
        const char* what;
        int profileDefault, profileSize, dialogChoice;
        bool askedModel;
        float boardW, boardH;
    } cases[] = {
        {"profile A0", 1, 0, 1, false, 1220.0f, 920.0f},
        {"profile double A0", 1, 1, 0, false, 1600.0f, 1220.0f},
        {"profile, any other size: double A0", 1, 7, 0, false, 1600.0f, 1220.0f},
        {"dialog double A0", 0, 0, 1, true, 1600.0f, 1220.0f},
        {"dialog A0", 0, 1, 0, true, 1220.0f, 920.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        m_dialogs.clear();
        WriteProfileInt("Digital Setting", "Default", c.profileDefault);
        WriteProfileInt("Digital Setting", "Digital Size", c.profileSize);
        CDialog::SetModalHandler([&](CDialog& d) {
            m_dialogs.push_back(d.GetTemplateId());
            if (auto* model = dynamic_cast<CDigitizerModelDlg*>(&d)) {
                model->m_nModel = c.dialogChoice;
                model->LoadValues(); // the controls show the choice, as the user left them
                return IDOK;
            }
            return IDCANCEL;
        });
        // At scale 1 one client pixel is one millimetre.
        const QRect rc = View().viewport()->rect();
        const float w = static_cast<float>(rc.width()), h = static_cast<float>(rc.height());
        View().OnDigitizerInput();

        const std::vector<unsigned> asked =
            c.askedModel ? std::vector<unsigned>{IDD_SIZE_TABLE, 334} : std::vector<unsigned>{IDD_SIZE_TABLE};
        EXPECT_EQ(m_dialogs, asked);
        EXPECT_FLOAT_EQ(View().Scale, std::min(w / c.boardW, h / c.boardH));
        EXPECT_EQ(View().DigitizerActive, 1);
        auto* dlg = dynamic_cast<CDigitizerDlg*>(View().DigitizerDialog);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->parent(), &View());
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_TRUE(View().SizeNames.empty()); // the size table was cancelled
        EXPECT_EQ(View().Digitizer.Origin.x, -FLT_MAX);

        const FloatPoint centre = View().ClientCentreModel();
        EXPECT_EQ(Send(6, Board(610.0f, 457.0f)), -1);
        EXPECT_EQ(View().Digitizer.Origin.x, centre.x);
        EXPECT_EQ(View().Digitizer.Origin.y, centre.y);
        const FloatPoint m = View().PuckToModel(Board(710.0f, 407.0f).xy);
        EXPECT_NEAR(m.x, centre.x + 100.0f, kTol);
        EXPECT_NEAR(m.y, centre.y - 50.0f, kTol);
    }
}

// The size table's sizes, in table order, when it ends with OK.
TEST_F(DigitizerInputTest, SizeNamesComeFromTheSizeTableWhenItEndsWithOk)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "digitizer-input";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string table = (dir / "coat.psn").string();
    CSizeTableFile f;
    f.m_headings = {"P3"};
    f.m_strBaseName = "M";
    f.m_sizes = {{"S", 0x000000FF, {-40}}, {"M", 0x00FFFFFF, {880}}, {"L", 0x00FF0000, {40}}};
    std::string error;
    ASSERT_TRUE(f.Save(table, error)) << error;
    WriteProfileString("Settings", "Size File Name", table);
    CDialog::SetModalHandler([](CDialog&) { return IDOK; });

    View().OnDigitizerInput();
    EXPECT_EQ(View().SizeNames, (std::vector<std::string>{"S", "M", "L"}));
    fs::remove_all(dir);
}

// The command is offered without a check mark; the same command while the dialog shows ends the
// run.
TEST_F(DigitizerInputTest, TheCommandIsOfferedAndEndsAShowingRun)
{
    CCmdUI ui(ID_FILE_DIGITIZER_INPUT);
    ui.m_nCheck = 1;
    ui.m_bEnabled = false;
    EXPECT_TRUE(View().OnCmdMsg(ID_FILE_DIGITIZER_INPUT, &ui));
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_EQ(ui.m_nCheck, 0);

    m_origin = StartAndAnchor();
    View().DigitizerDialog->show();
    CCmdUI running(ID_FILE_DIGITIZER_INPUT);
    running.m_bEnabled = false;
    View().OnUpdateDigitizerInput(&running);
    EXPECT_TRUE(running.m_bEnabled);
    m_dialogs.clear();
    View().OnDigitizerInput();
    EXPECT_TRUE(m_dialogs.empty()); // no new run: no size table
    EXPECT_EQ(View().DigitizerActive, 0);
    EXPECT_FALSE(View().DigitizerDialog->isVisible());
    // The view takes no reading outside a run.
    EXPECT_EQ(Send(View().kPuckLine, 10, 10), 0);
}

// Lines, an arc and a curve become loose outline elements; 裁片作成 makes the piece of them; a
// notch, a grain line and a point go into it; 新裁片 puts it into the document as one undo step.
TEST_F(DigitizerInputTest, ThePieceOfADigitizedOutlineGoesIntoTheDocumentInOneUndoStep)
{
    m_origin = StartAndAnchor();
    const int stepsBefore = UndoStepsAvailable(Doc());
    // A (0, 0) -> B (100, 0) -> C (100, 80): the chain starts at the anchor reading.
    EXPECT_EQ(Send(View().kPuckLine, 0, 0), -1);
    EXPECT_EQ(Send(View().kPuckLine, 100, 0), -1);
    EXPECT_EQ(Send(View().kPuckLine, 100, 80), -1);
    // The arc from C through (50, 100) to D (0, 80); its first press starts it at C wherever it is.
    EXPECT_EQ(Send(View().kPuckArc, 300, 300), -1);
    EXPECT_EQ(Send(View().kPuckArc, 50, 100), -1);
    EXPECT_EQ(Send(View().kPuckArc, 0, 80), -1);
    // The curve from D through (-10, 40) back to A.
    EXPECT_EQ(Send(View().kPuckCurve, 0, 80), -1);
    EXPECT_EQ(Send(View().kPuckCurve, -10, 40), -1);
    EXPECT_EQ(Send(View().kPuckCurve, 0, 0), -1);
    ExpectSegments(LooseLines(), {{0, 0, 100, 0}, {100, 0, 100, 80}});
    ASSERT_EQ(Picked().size(), 4u);
    ExpectPoint(Picked()[2], 0, At(100, 80), "arc");
    ExpectPoint(Picked()[2], 2, At(0, 80), "arc");
    EXPECT_TRUE(Picked()[2]->m_dwState & DOS_VALID);
    for (CDrawObj* e : Picked())
        EXPECT_TRUE(e->m_dwType & DOT_PIECE) << "piece-member flag";
    EXPECT_EQ(Objects().size(), 0u);

    EXPECT_EQ(Send(View().kPuckMakePiece, 0, 0), -1);
    CDrawPiece* piece = View().DigitizerPiece();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->m_nIndex, -1);
    EXPECT_EQ(Picked(), std::vector<CDrawObj*>{piece});
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    int lines = 0, arcs = 0, curves = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t t = piece->GetOutlineElement(i)->m_dwType;
        lines += (t & DOT_LINE) != 0;
        arcs += (t & DOT_ARC) != 0;
        curves += (t & DOT_CURVE) != 0;
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(arcs, 1);
    EXPECT_EQ(curves, 1);

    // Two notches on A-B at 30 and 60 mm from A: spacings 30 and 30, whichever way A-B runs.
    EXPECT_EQ(Send(View().kPuckNotch, 30, 1), -1);
    EXPECT_EQ(Send(View().kPuckNotch, 60, -1), -1);
    auto* group = dynamic_cast<CDrawNotches*>(Doc().TopPicked(View().CurrentCommand));
    ASSERT_NE(group, nullptr);
    EXPECT_NEAR(group->m_afSpacing[0], 30.0f, 0.011f);
    EXPECT_NEAR(group->m_afSpacing[1], 30.0f, 0.011f);
    for (int i = 2; i < CDrawNotches::kMaxNotches; ++i)
        EXPECT_EQ(group->m_afSpacing[i], 0.0f) << i;
    EXPECT_EQ(group->m_nNotchType, NOTCH_T);
    EXPECT_EQ(group->m_fWidth, 5.0f);
    EXPECT_EQ(group->m_fDepth, 5.0f);
    // The grain line from (50, 20) to (50, 60); the notch group goes to the piece first.
    EXPECT_EQ(Send(View().kPuckGrainLine, 50, 20), -1);
    EXPECT_EQ(Send(View().kPuckGrainLine, 50, 60), -1);
    ASSERT_NE(piece->m_pGrainLine, nullptr);
    ExpectPoint(piece->m_pGrainLine, 0, At(50, 20), "grain line");
    ExpectPoint(piece->m_pGrainLine, 1, At(50, 60), "grain line");
    ASSERT_NE(piece->m_pMarks, nullptr);
    EXPECT_EQ(piece->m_pMarks->GetChildCount(), 1);
    // A point inside, and one 2 mm beside A-B: snapped onto it.
    EXPECT_EQ(Send(View().kPuckPoint, 20, 40), -1);
    EXPECT_EQ(Send(View().kPuckPoint, 70, 2), -1);
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 2);
    ExpectPoint(piece->GetInnerEntity(0), 0, At(20, 40), "inner point");
    ExpectPoint(piece->GetInnerEntity(1), 0, At(70, 0), "snapped point");
    EXPECT_EQ(Objects().size(), 0u);

    EXPECT_EQ(Send(View().kPuckNewPiece, 0, 0), -1);
    ASSERT_EQ(Objects(), std::vector<CDrawObj*>{piece});
    EXPECT_EQ(UndoStepsAvailable(Doc()), stepsBefore + 1);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(View().DigitizerPiece(), nullptr);
    // The run goes on; the next reading anchors the board again.
    EXPECT_EQ(View().DigitizerActive, 1);
    EXPECT_EQ(View().Digitizer.Origin.x, -FLT_MAX);
    View().OnEditUndo();
    EXPECT_EQ(Objects().size(), 0u);
}

// Readings within 0.2 mm of the last one in both axes are the last one, also in the caller's
// pair; 0.2 mm in either axis is a new point.
TEST_F(DigitizerInputTest, ReadingsWithinAFifthOfAMillimetreAreTheLastOne)
{
    struct Case {
        float dx, dy;
        bool same;
    } cases[] = {{0.15f, 0.15f, true}, {-0.19f, 0.19f, true}, {0.0f, 0.0f, true},  {0.2f, 0.0f, false},
                 {0.0f, -0.2f, false}, {0.2f, 0.2f, false},   {0.15f, 5.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        m_origin = StartAndAnchor();
        const Puck sent = Near(c.dx, c.dy);
        EXPECT_EQ(Send(6, sent), -1);
        const Puck want = c.same ? Near(0, 0) : sent;
        EXPECT_EQ(m_last.xy[0], want.xy[0]);
        EXPECT_EQ(m_last.xy[1], want.xy[1]);
        EXPECT_EQ(View().Digitizer.LastPuck[0], want.xy[0]);
        EXPECT_EQ(View().Digitizer.LastPuck[1], want.xy[1]);
    }
}

// Where a line chain starts: at the very start at its first press, after a curve at the curve's
// end, after 取消 at the cancelled line's start, after 单项功能结束 at the last reading.
TEST_F(DigitizerInputTest, ChainsResumeAtTheLastPoint)
{
    m_origin = StartAndAnchor();
    // At the very start the chain starts at A.
    EXPECT_EQ(Send(View().kPuckLine, 10, 10), -1);
    EXPECT_EQ(Send(View().kPuckLine, 20, 10), -1);
    ExpectSegments(LooseLines(), {{10, 10, 20, 10}});

    // After a curve that ended at P (40, 0): A, B, C, D give P-B, B-C, C-D.
    EXPECT_EQ(Send(View().kPuckCurve, 0, 0), -1);
    EXPECT_EQ(Send(View().kPuckCurve, 30, 5), -1);
    EXPECT_EQ(Send(View().kPuckCurve, 40, 0), -1);
    EXPECT_EQ(Send(View().kPuckLine, 90, 90), -1);
    EXPECT_EQ(Send(View().kPuckLine, 50, 0), -1);
    EXPECT_EQ(Send(View().kPuckLine, 50, 20), -1);
    EXPECT_EQ(Send(View().kPuckLine, 60, 20), -1);
    ExpectSegments(LooseLines(), {{10, 10, 20, 10}, {40, 0, 50, 0}, {50, 0, 50, 20}, {50, 20, 60, 20}});
    ASSERT_EQ(Picked().size(), 5u);
    EXPECT_TRUE(Picked()[1]->m_dwType & DOT_CURVE); // three readings: the curve stays

    // 取消 right after a line: the line goes; the next line starts at its first point.
    EXPECT_EQ(Send(View().kPuckCancel, 0, 0), -1);
    ExpectSegments(LooseLines(), {{10, 10, 20, 10}, {40, 0, 50, 0}, {50, 0, 50, 20}});
    EXPECT_EQ(Send(View().kPuckLine, 70, 30), -1);
    ExpectSegments(LooseLines(), {{10, 10, 20, 10}, {40, 0, 50, 0}, {50, 0, 50, 20}, {50, 20, 70, 30}});

    // 单项功能结束, then the line button: a new chain, from the last reading.
    EXPECT_EQ(Send(View().kPuckEndFunction, 0, 0), -1);
    EXPECT_EQ(Send(View().kPuckLine, 0, 50), -1);
    EXPECT_EQ(Send(View().kPuckLine, 0, 60), -1);
    ExpectSegments(LooseLines(),
                   {{10, 10, 20, 10}, {40, 0, 50, 0}, {50, 0, 50, 20}, {50, 20, 70, 30}, {70, 30, 0, 60}});
}

// A line reading within 1 mm of the chain's last reading on both axes (but more than a fifth of a
// millimetre from it) makes no line, and the chain stays at its last reading: the outline closes
// where it began.
TEST_F(DigitizerInputTest, ALineReadingCloseToTheLastLeavesNoGap)
{
    m_origin = StartAndAnchor();
    EXPECT_EQ(Send(View().kPuckLine, 0, 0), -1);
    EXPECT_EQ(Send(View().kPuckLine, 0.6f, 0.6f), -1);
    EXPECT_EQ(Send(View().kPuckLine, 40, 0), -1);
    EXPECT_EQ(Send(View().kPuckLine, 40.5f, -0.9f), -1);
    EXPECT_EQ(Send(View().kPuckLine, 40, 30), -1);
    EXPECT_EQ(Send(View().kPuckLine, 0, 0), -1);
    ExpectSegments(LooseLines(), {{0, 0, 40, 0}, {40, 0, 40, 30}, {40, 30, 0, 0}});
}

// An arc of three readings on a line waits for another end point; a curve ended by another
// function after two readings is dropped, after three it stays.
TEST_F(DigitizerInputTest, ArcsWaitForAValidEndAndShortCurvesAreDropped)
{
    m_origin = StartAndAnchor();
    EXPECT_EQ(Send(View().kPuckArc, 0, 0), -1);
    EXPECT_EQ(Send(View().kPuckArc, 10, 0), -1);
    EXPECT_EQ(Send(View().kPuckArc, 20, 0), -1);
    ASSERT_EQ(Picked().size(), 1u);
    EXPECT_FALSE(Picked()[0]->m_dwState & DOS_VALID);
    EXPECT_EQ(View().Digitizer.Count, 2);
    EXPECT_EQ(Send(View().kPuckArc, 20, 20), -1);
    ASSERT_EQ(Picked().size(), 1u);
    EXPECT_TRUE(Picked()[0]->m_dwState & DOS_VALID);
    ExpectPoint(Picked()[0], 0, At(0, 0), "arc start");
    ExpectPoint(Picked()[0], 2, At(20, 20), "arc end");
    EXPECT_EQ(View().Digitizer.Count, 0);

    // Two readings of a curve, then a line: the curve goes.
    EXPECT_EQ(Send(View().kPuckCurve, 0, 0), -1);
    EXPECT_EQ(Send(View().kPuckCurve, 30, 30), -1);
    EXPECT_EQ(Picked().size(), 2u);
    EXPECT_EQ(Send(View().kPuckEndFunction, 0, 0), -1);
    EXPECT_EQ(Picked().size(), 1u);
    // Three readings: it stays.
    EXPECT_EQ(Send(View().kPuckCurve, 0, 0), -1);
    EXPECT_EQ(Send(View().kPuckCurve, 30, 40), -1);
    EXPECT_EQ(Send(View().kPuckCurve, 50, 30), -1);
    EXPECT_EQ(Send(View().kPuckEndFunction, 0, 0), -1);
    ASSERT_EQ(Picked().size(), 2u);
    EXPECT_TRUE(Picked()[1]->m_dwType & DOT_CURVE);
    EXPECT_EQ(Picked()[1]->GetPointCount(), 3);
}

// Refused readings answer 0 and change nothing; 输入推码号型 without a piece does nothing.
TEST_F(DigitizerInputTest, ReadingsThatNeedAPieceAreRefused)
{
    m_origin = StartAndAnchor();
    EXPECT_EQ(Send(View().kPuckNotch, 10, 0), 0);
    EXPECT_EQ(Send(View().kPuckGrainLine, 10, 0), 0);
    EXPECT_EQ(Send(View().kPuckMakePiece, 10, 0), 0); // nothing digitized
    EXPECT_EQ(Send(View().kPuckGrade, 10, 0), -1);
    EXPECT_EQ(View().Digitizer.Grading, 0);
    EXPECT_EQ(Picked().size(), 0u);
    ASSERT_NE(MakeSquarePiece(50), nullptr);
    EXPECT_EQ(Send(View().kPuckMakePiece, 10, 0), 0); // a piece already
    EXPECT_EQ(Picked().size(), 1u);
}

// The grain line's second point pairs only with a first reading of 纱向: after a line chain or a
// notch, the first 纱向 reading starts the grain line.
TEST_F(DigitizerInputTest, TheGrainLineTakesTwoReadingsOfItsOwn)
{
    m_origin = StartAndAnchor();
    CDrawPiece* piece = MakeSquarePiece(80);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(Send(View().kPuckLine, 10, 10), -1);
    EXPECT_EQ(Send(View().kPuckLine, 20, 10), -1);
    EXPECT_EQ(Send(View().kPuckGrainLine, 40, 20), -1);
    EXPECT_EQ(piece->m_pGrainLine, nullptr);
    EXPECT_EQ(Send(View().kPuckGrainLine, 40, 60), -1);
    ASSERT_NE(piece->m_pGrainLine, nullptr);
    ExpectPoint(piece->m_pGrainLine, 0, At(40, 20), "grain line");
    ExpectPoint(piece->m_pGrainLine, 1, At(40, 60), "grain line");
}

// Ending the run while a function still counts readings finishes it: the piece goes into the
// document with the line chain and the notch group it was given.
TEST_F(DigitizerInputTest, EndingTheRunWhileAFunctionCountsKeepsThePiece)
{
    struct Case {
        const char* what;
        int code;
        std::vector<std::pair<float, float>> readings;
        int inner, marks;
    } cases[] = {
        {"line chain", View().kPuckLine, {{10, 10}, {30, 10}, {30, 30}}, 2, 0},
        {"first line reading", View().kPuckLine, {{10, 10}}, 0, 0},
        {"notch group", View().kPuckNotch, {{20, 0}}, 0, 1},
        {"first grain line reading", View().kPuckGrainLine, {{20, 20}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        m_origin = StartAndAnchor();
        CDrawPiece* piece = MakeSquarePiece(60);
        ASSERT_NE(piece, nullptr);
        for (const auto& [x, y] : c.readings)
            EXPECT_EQ(Send(c.code, x, y), -1);
        EXPECT_NE(View().Digitizer.Count, 0);
        const int steps = UndoStepsAvailable(Doc());
        EXPECT_EQ(Send(View().kPuckExit, 0, 0), -1);
        ASSERT_EQ(Objects(), std::vector<CDrawObj*>{piece});
        EXPECT_EQ(UndoStepsAvailable(Doc()), steps + 1);
        EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), c.inner);
        EXPECT_EQ(piece->m_pMarks ? piece->m_pMarks->GetChildCount() : 0, c.marks);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(View().DigitizerActive, 0);
        EXPECT_FALSE(View().DigitizerDialog->isVisible());
    }
}

// An outline that does not close makes no piece, and its elements stay as they were; closed
// later, it makes one.
TEST_F(DigitizerInputTest, AnOutlineThatDoesNotCloseKeepsItsElements)
{
    m_origin = StartAndAnchor();
    EXPECT_EQ(Send(View().kPuckLine, 0, 0), -1);
    EXPECT_EQ(Send(View().kPuckLine, 50, 0), -1);
    EXPECT_EQ(Send(View().kPuckLine, 50, 40), -1);
    const std::vector<CDrawObj*> before = Picked();
    const std::vector<std::vector<uint8_t>> bytes{CToolHarness::Bytes(before[0]), CToolHarness::Bytes(before[1])};
    EXPECT_EQ(Send(View().kPuckMakePiece, 0, 0), 0);
    EXPECT_EQ(View().DigitizerPiece(), nullptr);
    ASSERT_EQ(Picked(), before);
    EXPECT_EQ(CToolHarness::Bytes(Picked()[0]), bytes[0]);
    EXPECT_EQ(CToolHarness::Bytes(Picked()[1]), bytes[1]);
    // The outline closed by one more line from its last point.
    EXPECT_EQ(Send(View().kPuckLine, 50, 40), -1);
    EXPECT_EQ(Send(View().kPuckLine, 0, 0), -1);
    ExpectSegments(LooseLines(), {{0, 0, 50, 0}, {50, 0, 50, 40}, {50, 40, 0, 0}});
    EXPECT_EQ(Send(View().kPuckMakePiece, 0, 0), -1);
    CDrawPiece* piece = View().DigitizerPiece();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 3);
}

// 取消 with a piece takes its last inner entity away; the piece stays.
TEST_F(DigitizerInputTest, CancelWithAPieceRemovesItsLastInnerEntity)
{
    m_origin = StartAndAnchor();
    CDrawPiece* piece = MakeSquarePiece(60);
    ASSERT_NE(piece, nullptr);
    // Inside, farther from the outline than its snap reach (5 logical units at the board's zoom).
    EXPECT_EQ(Send(View().kPuckPoint, 30, 30), -1);
    EXPECT_EQ(Send(View().kPuckPoint, 25, 35), -1);
    EXPECT_EQ(Send(View().kPuckCancel, 0, 0), -1);
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 1);
    ExpectPoint(piece->GetInnerEntity(0), 0, At(30, 30), "kept point");
    EXPECT_EQ(View().DigitizerPiece(), piece);
    EXPECT_EQ(Picked(), std::vector<CDrawObj*>{piece});
}

// 选择原有裁片 while the run's new piece is not in the document yet: the piece goes in first, with
// what was digitized into it, as one undo step; then the locating tool starts.
TEST_F(DigitizerInputTest, LocatingAnExistingPieceKeepsTheNewPiece)
{
    m_origin = StartAndAnchor();
    CDrawPiece* piece = MakeSquarePiece(60);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(Send(View().kPuckPoint, 30, 30), -1);
    const int steps = UndoStepsAvailable(Doc());
    EXPECT_EQ(Send(View().kPuckExistingPiece, 0, 0), -1);
    ASSERT_EQ(Objects(), std::vector<CDrawObj*>{piece});
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 1);
    EXPECT_EQ(UndoStepsAvailable(Doc()), steps + 1);
    EXPECT_EQ(View().DigitizerPiece(), nullptr);
    EXPECT_EQ(View().CurrentCommand, 33100u);
}

// 选择原有裁片: the piece and its two points picked in the view, then two board points: the piece
// moves onto the first and turns towards the second, as one undo step.
TEST_F(DigitizerInputTest, AnExistingPieceIsPlacedByTwoPointsInOneUndoStep)
{
    CDrawPiece* original = MakePiece(0, 0, 40, 20);
    Doc().AddObject(original);
    const std::vector<uint8_t> originalBytes = CToolHarness::Bytes(original);
    m_origin = StartAndAnchor();
    m_h->TakeMessages();
    EXPECT_EQ(Send(View().kPuckExistingPiece, 0, 0), -1);
    EXPECT_EQ(View().CurrentCommand, CDesignView::kLocatePiece);
    EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(CDesignView::kLocatePiece, 0)});
    // Readings wait while the piece is being located.
    EXPECT_EQ(Send(View().kPuckExistingPiece, 100, 50), -1);
    EXPECT_EQ(View().Digitizer.Count, 1);
    // The piece at its reference point, then its corners (0, 0) and (40, 0), typed as points.
    auto click = [&](float x, float y) {
        EXPECT_EQ(
            View().SendMessage(WM_TYPEDORTHOPOINT, FloatAsMessageBits(x), static_cast<intptr_t>(FloatAsMessageBits(y))),
            -1);
    };
    click(20, 10);
    click(0, 0);
    click(40, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    const int steps = UndoStepsAvailable(Doc());
    EXPECT_EQ(Send(View().kPuckExistingPiece, 100, 50), -1);
    EXPECT_EQ(View().Digitizer.Count, 2);
    EXPECT_EQ(Send(View().kPuckExistingPiece, 100, 90), -1);

    // (0, 0) onto p1, (40, 0) towards p2 straight above it: a quarter turn.
    EXPECT_EQ(UndoStepsAvailable(Doc()), steps + 1);
    ASSERT_EQ(Objects().size(), 1u);
    auto* moved = dynamic_cast<CDrawPiece*>(Objects()[0]);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(View().DigitizerPiece(), moved);
    const FloatPoint p1 = At(100, 50);
    auto corner = [&](float dx, float dy) { return FloatPoint{p1.x + dx, p1.y + dy}; };
    const std::vector<FloatPoint> want{corner(0, 0), corner(0, 40), corner(-20, 40), corner(-20, 0)};
    ASSERT_EQ(moved->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectPoint(moved->GetOutlineElement(i), 0, want[static_cast<size_t>(i)], "outline");
    }
    EXPECT_EQ(Doc().GetPickedCount(), 0);

    // Points digitized then go into the placed piece; undo puts the piece back where it was.
    EXPECT_EQ(Send(View().kPuckPoint, 90, 60), -1);
    EXPECT_EQ(moved->GetEntityCount(CDrawPiece::PART_INNER), 1);
    View().EndTool();
    View().OnEditUndo();
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(CToolHarness::Bytes(Objects()[0]), originalBytes);
}

// Each view keeps its own run: readings of one view never reach another's piece, and a view that
// closes during its run leaves the other's run as it was.
TEST_F(DigitizerInputTest, EachViewKeepsItsOwnRun)
{
    m_origin = StartAndAnchor();
    ASSERT_NE(MakeSquarePiece(40), nullptr);
    EXPECT_EQ(Send(View().kPuckLine, 10, 10), -1);

    auto second = std::make_unique<CToolHarness>();
    CTestView& other = second->View();
    auto send = [&](int code, float dx, float dy) {
        Puck p = Near(dx, dy);
        return other.SendMessage(WM_DIGITIZERDATA, static_cast<uintptr_t>(code), reinterpret_cast<intptr_t>(p.xy));
    };
    // A view without a run of its own refuses readings, also while another view's run has a piece.
    EXPECT_EQ(send(CDesignView::kPuckPoint, 20, 20), 0);
    EXPECT_EQ(other.DigitizerPiece(), nullptr);
    EXPECT_EQ(View().DigitizerPiece()->GetEntityCount(CDrawPiece::PART_INNER), 0);
    // The first view closes in the middle of its run, its piece with it; the other view goes on.
    m_h.reset();
    EXPECT_EQ(send(CDesignView::kPuckLine, 20, 20), 0);
    EXPECT_EQ(send(CDesignView::kPuckPoint, 20, 20), 0);
    other.OnDigitizerInput();
    EXPECT_EQ(other.DigitizerPiece(), nullptr);
    EXPECT_EQ(send(6, 0, 0), -1);
    for (auto [x, y] : std::vector<std::pair<float, float>>{{0, 0}, {30, 0}, {30, 30}, {0, 0}})
        EXPECT_EQ(send(CDesignView::kPuckLine, x, y), -1);
    EXPECT_EQ(send(CDesignView::kPuckMakePiece, 0, 0), -1);
    CDrawPiece* piece = other.DigitizerPiece();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 3);
    EXPECT_EQ(send(CDesignView::kPuckExit, 0, 0), -1);
    EXPECT_EQ(second->Doc().GetObjectCount(), 1);
    EXPECT_EQ(second->Doc().GetObjectAt(0), piece);
    second.reset();
}

// 删除 during a run deletes the selection only: the run's loose elements stay on the pick stack
// and the run goes on; the deletion is one undo step of its own.
TEST_F(DigitizerInputTest, DeleteDuringARunDeletesTheSelectionOnly)
{
    m_origin = StartAndAnchor();
    ASSERT_TRUE(Doc().AddObject(new CDrawLine(500, 500, 600, 500)));
    EXPECT_EQ(Send(View().kPuckLine, 0, 0), -1);
    EXPECT_EQ(Send(View().kPuckLine, 100, 0), -1);
    EXPECT_EQ(Send(View().kPuckLine, 100, 80), -1);
    const std::vector<CDrawObj*> before = Picked();
    ASSERT_EQ(before.size(), 2u);
    View().OnCmdMsg(ID_EDIT_SELECT_ALL, nullptr);
    const int steps = UndoStepsAvailable(Doc());
    View().OnCmdMsg(ID_EDIT_CLEAR, nullptr);
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(UndoStepsAvailable(Doc()), steps + 1);
    EXPECT_EQ(Picked(), before);
    EXPECT_EQ(View().DigitizerActive, 1);
    // The chain goes on from its last point and closes into a piece.
    EXPECT_EQ(Send(View().kPuckLine, 0, 0), -1);
    ExpectSegments(LooseLines(), {{0, 0, 100, 0}, {100, 0, 100, 80}, {100, 80, 0, 0}});
    EXPECT_EQ(Send(View().kPuckMakePiece, 0, 0), -1);
    EXPECT_NE(View().DigitizerPiece(), nullptr);
}

// ---- Digitizer grading ----

class DigitizerGradingTest : public DigitizerInputTest {
protected:
    void SetUp() override
    {
        DigitizerInputTest::SetUp();
        m_previousTones = SetToneHandler([this](unsigned f, unsigned ms) {
            EXPECT_EQ(ms, 5u);
            m_tones.push_back(f);
        });
    }
    void TearDown() override
    {
        SetToneHandler(std::move(m_previousTones));
        DigitizerInputTest::TearDown();
    }
    // Starts a run whose size table holds the sizes; a piece handed to the bar unnamed is named
    // "前片" of size pieceSize and material "面料" in the piece settings dialog.
    void StartWithSizes(const std::vector<std::string>& sizes, const std::string& pieceSize)
    {
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        const std::string table = (m_cache.m_dir / "coat.psn").string();
        CSizeTableFile f;
        f.m_headings = {"P3"};
        f.m_strBaseName = sizes.empty() ? "" : sizes[0];
        for (const std::string& size : sizes)
            f.m_sizes.push_back({size, 0x000000FF, {1.0f}});
        std::string error;
        ASSERT_TRUE(f.Save(table, error)) << error;
        WriteProfileString("Settings", "Size File Name", table);
        CDialog::SetModalHandler([this, pieceSize](CDialog& d) {
            m_dialogs.push_back(d.GetTemplateId());
            if (auto* settings = dynamic_cast<CPieceSettingDlg*>(&d)) {
                settings->m_pName->setEditText(QString::fromUtf8("前片"));
                settings->m_pSize->setEditText(QString::fromStdString(pieceSize));
                settings->m_pMaterial->setEditText(QString::fromUtf8("面料"));
            }
            return IDOK;
        });
        m_origin = StartAndAnchor();
    }
    CPieceBar& Bar() { return *m_h->Frame().m_wndPieceBar; }
    // The bar's pieces of the size, by name.
    std::vector<CDrawCutPiece*> BarPieces(const std::string& size)
    {
        std::vector<CDrawCutPiece*> out;
        for (CDrawCutPiece* p : Bar().m_pieces)
            if (p->m_info.GetText(CutPieceInfo::kSizeName) == size)
                out.push_back(p);
        return out;
    }
    static bool HasPointNear(const CDrawCutPiece* piece, FloatPoint p)
    {
        for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
            const CDrawObj* e = piece->GetOutlineElement(i);
            for (int k = 0; e && k < e->GetPointCount(); ++k)
                if (std::fabs(e->GetPointX(k) - p.x) < 0.01f && std::fabs(e->GetPointY(k) - p.y) < 0.01f)
                    return true;
        }
        return false;
    }

    digitizergrading::CPrivateCache m_cache{"digitizer-grading"};
    std::vector<unsigned> m_tones;
    ToneHandler m_previousTones;
};

// Sizes S, M, L and XL and a piece of M: 输入推码号型 hands the piece to the bar (named in its
// dialog) with a tone of 3000 Hz; each grading point is read on M (5000 Hz), then S and L
// (7000 Hz) and XL (3000 Hz), and the fifth reading is the next point's base reading. Other
// functions wait until 新裁片. At the end of the run the library's save dialog comes first; the
// graded set S to XL joins the bar through its temporary piece file, which goes.
TEST_F(DigitizerGradingTest, AGradedPieceJoinsTheBarAsAGradedSetOfEverySize)
{
    StartWithSizes({"S", "M", "L", "XL"}, "M");
    ASSERT_NE(MakeSquarePiece(80), nullptr);
    m_dialogs.clear();
    EXPECT_EQ(Send(View().kPuckGrade, 0, 0), -1);
    EXPECT_EQ(m_dialogs, std::vector<unsigned>{233});
    EXPECT_EQ(View().Digitizer.Grading, 1);
    EXPECT_NE(View().Digitizer.GradeHandle, 0u);
    ASSERT_EQ(Bar().m_pieces.size(), 1u);
    EXPECT_EQ(m_tones, std::vector<unsigned>{3000});

    // The corner (80, 0): on M, then S 2 mm in, L 2 mm and XL 4 mm out; then the corner (80, 80).
    m_tones.clear();
    EXPECT_EQ(Send(View().kPuckPoint, 80, 0), -1);
    EXPECT_EQ(Send(View().kPuckPoint, 78, 0), -1);
    EXPECT_EQ(Send(View().kPuckLine, 50, 50), 0); // refused while grading
    EXPECT_EQ(Send(View().kPuckPoint, 82, 0), -1);
    EXPECT_EQ(Send(View().kPuckPoint, 84, 0), -1);
    EXPECT_EQ(Send(View().kPuckPoint, 80, 80), -1);
    EXPECT_EQ(m_tones, (std::vector<unsigned>{5000, 7000, 7000, 3000, 5000}));
    EXPECT_EQ(View().Digitizer.Count, 1);

    EXPECT_EQ(Send(View().kPuckNewPiece, 0, 0), -1);
    EXPECT_EQ(View().Digitizer.Grading, 0);
    EXPECT_NE(View().Digitizer.GradeHandle, 0u); // the workspace stays for the run

    digitizergrading::CLibraryDialogPlayer player({std::nullopt});
    EXPECT_EQ(Send(View().kPuckExit, 0, 0), -1);
    EXPECT_EQ(player.m_saves, std::vector<bool>{true}); // cancelled: no file of the user's
    EXPECT_EQ(View().Digitizer.GradeHandle, 0u);
    EXPECT_TRUE(m_cache.GradingTemporaries().empty());

    // The graded set: the piece in each size, the corner moved in each but M.
    EXPECT_TRUE(Bar().m_bGradedSet);
    ASSERT_EQ(Bar().m_sizes.size(), 4u);
    const struct {
        const char* size;
        float x;
    } corners[] = {{"S", 78}, {"M", 80}, {"L", 82}, {"XL", 84}};
    for (const auto& c : corners) {
        SCOPED_TRACE(c.size);
        const std::vector<CDrawCutPiece*> pieces = BarPieces(c.size);
        ASSERT_FALSE(pieces.empty());
        const CDrawCutPiece* graded = pieces.back();
        EXPECT_EQ(GbToUtf8(graded->m_info.GetText(CutPieceInfo::kName)), "前片");
        EXPECT_TRUE(HasPointNear(graded, At(c.x, 0)));
        EXPECT_TRUE(HasPointNear(graded, At(80, 80)));
    }
}

// While grading, Count counts a point's graded readings and the function digitized before
// grading is done with: after a curve, the readings keep their sizes (no reading is taken for a
// new base one), and ending the run in the middle of a point finishes no stale curve: the piece
// goes into the document with its curve, and what was graded reaches the bar.
TEST_F(DigitizerGradingTest, EndingTheRunInTheMiddleOfAGradedPointKeepsThePiece)
{
    StartWithSizes({"S", "M", "L", "XL"}, "M");
    CDrawPiece* piece = MakeSquarePiece(80);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(Send(View().kPuckCurve, 10, 10), -1);
    EXPECT_EQ(Send(View().kPuckCurve, 20, 20), -1);
    EXPECT_EQ(Send(View().kPuckCurve, 30, 10), -1);
    EXPECT_EQ(Send(View().kPuckGrade, 0, 0), -1);
    ASSERT_EQ(View().Digitizer.Grading, 1);
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 1);

    m_tones.clear();
    for (const float x : {80.0f, 78.0f, 82.0f, 84.0f})
        EXPECT_EQ(Send(View().kPuckPoint, x, 0), -1);
    // The corner (80, 80): its base reading and S, then the end.
    EXPECT_EQ(Send(View().kPuckPoint, 80, 80), -1);
    EXPECT_EQ(Send(View().kPuckPoint, 78, 80), -1);
    EXPECT_EQ(m_tones, (std::vector<unsigned>{5000, 7000, 7000, 3000, 5000, 7000}));
    EXPECT_EQ(View().Digitizer.Count, 2);

    const int steps = UndoStepsAvailable(Doc());
    digitizergrading::CLibraryDialogPlayer player({std::nullopt});
    EXPECT_EQ(Send(View().kPuckExit, 0, 0), -1);
    ASSERT_EQ(Objects(), std::vector<CDrawObj*>{piece});
    EXPECT_EQ(UndoStepsAvailable(Doc()), steps + 1);
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 1);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(View().Digitizer.Count, 0);
    EXPECT_EQ(View().Digitizer.Grading, 0);
    EXPECT_EQ(player.m_saves, std::vector<bool>{true});
    EXPECT_TRUE(Bar().m_bGradedSet);
    const std::vector<CDrawCutPiece*> small = BarPieces("S");
    ASSERT_FALSE(small.empty());
    EXPECT_TRUE(HasPointNear(small.back(), At(78, 0)));
    EXPECT_TRUE(HasPointNear(small.back(), At(78, 80)));
    const std::vector<CDrawCutPiece*> large = BarPieces("L");
    ASSERT_FALSE(large.empty());
    EXPECT_TRUE(HasPointNear(large.back(), At(82, 0)));
    EXPECT_TRUE(HasPointNear(large.back(), At(80, 80)));
}

// A size missing from the table: grading stays off, the cut piece is in the bar all the same, and
// nothing goes to the library. Fewer than two sizes: grading is on, takes no point, and
// 新裁片 ends it. A run without grading asks for no file and leaves none.
TEST_F(DigitizerGradingTest, WithoutItsSizeOrTwoSizesThePieceIsNotGraded)
{
    struct Case {
        const char* what;
        std::vector<std::string> sizes;
        std::string pieceSize;
        int grading;
    } cases[] = {
        {"the piece's size not in the table", {"S", "M", "L"}, "XL", 0},
        {"one size", {"M"}, "M", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        m_tones.clear();
        StartWithSizes(c.sizes, c.pieceSize);
        ASSERT_NE(MakeSquarePiece(80), nullptr);
        EXPECT_EQ(Send(View().kPuckGrade, 0, 0), -1);
        EXPECT_EQ(View().Digitizer.Grading, c.grading);
        EXPECT_EQ(View().Digitizer.GradeHandle, 0u);
        ASSERT_EQ(Bar().m_pieces.size(), 1u);
        EXPECT_EQ(Bar().m_pieces[0]->m_strSize, c.pieceSize);
        EXPECT_EQ(Send(View().kPuckPoint, 80, 0), -1);
        EXPECT_EQ(Send(View().kPuckPoint, 82, 0), -1);
        EXPECT_TRUE(m_tones.empty());
        EXPECT_EQ(Send(View().kPuckNewPiece, 0, 0), -1);
        EXPECT_EQ(View().Digitizer.Grading, 0);

        digitizergrading::CLibraryDialogPlayer player({});
        EXPECT_EQ(Send(View().kPuckExit, 0, 0), -1);
        EXPECT_TRUE(player.m_saves.empty());
        EXPECT_FALSE(Bar().m_bGradedSet);
        EXPECT_EQ(Bar().m_pieces.size(), 1u);
        EXPECT_TRUE(m_cache.GradingTemporaries().empty());
    }
}

} // namespace digitizerinputtest
