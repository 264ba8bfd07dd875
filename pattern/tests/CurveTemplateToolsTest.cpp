// The curve template tools played through the pattern view. 调用曲线板: the template chosen in
// dialog 354 fitted between two points, the ticks sliding it 2 mm each along the template and
// turning back at its end, a pause and a resume, the confirmation adding the part between the two
// points as one undo step, a template too short for the two points, and the ticks stopping when
// another tool runs. 曲线板登录: a click opening dialog 353 for the curve, the right button
// appending the selected curves to a preview file (old records first), replacing a file of
// another kind only when the user agrees, and ending without a dialog when no curve is selected.
// Both commands from the 绘图 menu of the real program.
#include "Dialog.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "ToolHarness.h"
#include "curves/CurveLibrary.h"
#include "curves/DrawCurve.h"
#include "dialogs/CurveTemplateDlg.h"
#include "document/FrameworkResources.h"
#include "lines/DrawLine.h"
#include "tools/ToolHelpers.h"

#include <QAction>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace curvetemplatetoolstest {

constexpr unsigned kCall = 32798;
constexpr unsigned kRegister = 32799;

// A straight template along the x axis from (x0, 0), length long, with three nodes.
std::unique_ptr<CDrawCurve> StraightCurve(float x0, float y0, float length)
{
    auto curve = std::make_unique<CDrawCurve>();
    curve->AppendNode(x0, y0, 1.0f, false);
    curve->AppendNode(x0 + length / 2.0f, y0, 1.0f, false);
    curve->AppendNode(x0 + length, y0, 1.0f, true);
    return curve;
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class CurveTemplateToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "curvetoolsXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_savedPath = CurveLibraryPath;
        CurveLibraryPath = m_dir + "/InternalCurve.Cur";
        m_oldModal = CDialog::SetModalHandler([this](CDialog& dialog) -> int {
            m_shown.push_back(dialog.GetTemplateId());
            if (auto* choose = dynamic_cast<CCurveTemplateDlg*>(&dialog)) {
                if (m_cell >= 0)
                    choose->Preview->OnLButtonUp((m_cell % 4) * 70 + 30, (m_cell / 4) * 70 + 30);
                return m_answer;
            }
            if (auto* save = dynamic_cast<CCurveSaveDlg*>(&dialog)) {
                if (m_cancelSave)
                    return IDCANCEL;
                save->m_pName->setText(QStringLiteral("袖窿"));
                return IDOK;
            }
            return IDCANCEL;
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHandler(std::move(m_oldModal));
        CToolTest::TearDown();
        CurveLibraryPath = m_savedPath;
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // The internal library holds one straight template of that length from (0, 0).
    void LibraryOfStraight(float length)
    {
        auto t = StraightCurve(0.0f, 0.0f, length);
        WriteBytes(CurveLibraryPath, WriteCurveLibraryFile({t.get()}, {{"cat", "line", ""}}));
    }
    float Index(int i) { return toolhelpers::LoadFloat(Doc().GetIndexArray(), i); }
    CDrawCurve* Fit() { return dynamic_cast<CDrawCurve*>(Doc().TopPicked(kCall)); }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            View().TickCurveTemplate();
    }

    std::string m_dir;
    std::string m_savedPath;
    int m_cell = 0;
    int m_answer = IDOK;
    bool m_cancelSave = false; // the save dialog of the register tool cancelled
    std::vector<unsigned> m_shown;
    CDialog::ModalHandler m_oldModal;
};

// The fit of a straight template of length 100 between (0, 0) and (0, 30): its start on the first
// point, turned a quarter up; each tick moves it 2 mm down along its own line.
TEST_F(CurveTemplateToolsTest, CallFitsSlidesTurnsBackPausesAndAddsThePartBetweenThePoints)
{
    LibraryOfStraight(100.0f);
    Command(kCall);
    EXPECT_EQ(m_shown, (std::vector<unsigned>{CCurveTemplateDlg::kTemplateId}));
    ASSERT_EQ(View().CurrentCommand, kCall);
    ASSERT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kCall, 0)}));

    Click(0.0f, 0.0f);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kCall, 1)}));
    Click(0.0f, 30.0f);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kCall, 2)}));
    EXPECT_EQ(Step(), 2);
    ASSERT_EQ(Doc().GetPickedCount(), 5);
    EXPECT_TRUE(View().IsTimerSet(2));
    EXPECT_NEAR(Index(0), 100.0f, 0.05f);
    CDrawCurve* fit = Fit();
    ASSERT_NE(fit, nullptr);
    EXPECT_NEAR(fit->GetPointX(0), 0.0f, 1e-3f);
    EXPECT_NEAR(fit->GetPointY(0), 0.0f, 1e-3f);
    EXPECT_NEAR(fit->GetPointX(2), 0.0f, 1e-3f);
    EXPECT_NEAR(fit->GetPointY(2), 100.0f, 1e-3f);

    // Five ticks: 10 mm along; the fit's start 10 below the first point.
    Ticks(5);
    EXPECT_EQ(Index(1), 10.0f);
    EXPECT_EQ(Index(2), 0.0f);
    EXPECT_NEAR(Fit()->GetPointY(0), -10.0f, 0.05f);
    EXPECT_NEAR(Fit()->GetPointX(0), 0.0f, 0.05f);

    // Paused: the ticks leave it; going on moves it again from there.
    Click(50.0f, 50.0f);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kCall, 3)}));
    Ticks(3);
    EXPECT_EQ(Index(1), 10.0f);
    Click(50.0f, 50.0f);
    EXPECT_EQ(Step(), 2);
    Ticks(1);
    EXPECT_EQ(Index(1), 12.0f);
    Click(50.0f, 50.0f);

    // Confirmed in the pause: one curve from (0, 0) to (0, 30), one undo step; the timer stops.
    RightClick(50.0f, 50.0f);
    EXPECT_FALSE(View().IsTimerSet(2));
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    ASSERT_EQ(Entities().size(), 1u);
    auto* added = dynamic_cast<CDrawCurve*>(Entities()[0]);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_dwType & DOT_PIECE, 0u);
    const int n = added->GetPointCount();
    EXPECT_NEAR(added->GetPointX(0), 0.0f, 1.0f);
    EXPECT_NEAR(added->GetPointY(0), 0.0f, 1.0f);
    EXPECT_NEAR(added->GetPointX(n - 1), 0.0f, 1.0f);
    EXPECT_NEAR(added->GetPointY(n - 1), 30.0f, 1.0f);
    EXPECT_EQ(UndoCount(), 1);
    Doc().Undo();
    EXPECT_TRUE(Entities().empty());
}

TEST_F(CurveTemplateToolsTest, TheSlideTurnsBackAtTheEndOfTheTemplate)
{
    // Length 100 and a chord of 30: the point 30 ahead leaves the template after 70 mm, so the
    // 36th tick (72 mm) finds none, places the template's end on the second point and turns.
    LibraryOfStraight(100.0f);
    Command(kCall);
    Click(0.0f, 0.0f);
    Click(0.0f, 30.0f);
    Ticks(35);
    EXPECT_EQ(Index(1), 70.0f);
    EXPECT_EQ(Index(2), 0.0f);
    Ticks(1);
    EXPECT_EQ(Index(1), 72.0f);
    EXPECT_EQ(Index(2), 1.0f);
    // The end (100, 0) on (0, 30), the point 30 before it on (0, 0).
    EXPECT_NEAR(Fit()->GetPointY(2), 30.0f, 0.05f);
    EXPECT_NEAR(Fit()->GetPointY(0), -70.0f, 0.05f);
    Ticks(2);
    EXPECT_EQ(Index(1), 68.0f);
    EXPECT_EQ(Index(2), 1.0f); // still backward, the point ahead found again
    RightClick(0.0f, 0.0f); // not paused: nothing added
    EXPECT_TRUE(Entities().empty());
    EXPECT_EQ(View().CurrentCommand, 0u);
}

// Points 1.5 mm apart (typed) on a template of 101.75 mm: the point ahead is found up to 100 mm,
// so the forward slide runs past the end (102 mm), stops exactly on it and turns back there, the
// end on the second point; the next tick goes back 2 mm.
TEST_F(CurveTemplateToolsTest, AForwardSlidePastTheEndStopsExactlyOnItAndTurns)
{
    LibraryOfStraight(101.75f);
    Command(kCall);
    Click(0.0f, 0.0f);
    TypePoint(0.0f, 1.5f);
    ASSERT_EQ(Step(), 2);
    EXPECT_NEAR(Index(0), 101.75f, 0.05f);
    Ticks(50);
    EXPECT_EQ(Index(1), 100.0f);
    EXPECT_EQ(Index(2), 0.0f);
    EXPECT_NEAR(Fit()->GetPointY(0), -100.0f, 0.05f);
    Ticks(1);
    EXPECT_EQ(Index(1), Index(0));
    EXPECT_EQ(Index(2), 1.0f);
    EXPECT_NEAR(Fit()->GetPointX(2), 0.0f, 0.05f);
    EXPECT_NEAR(Fit()->GetPointY(2), 1.5f, 0.05f);
    EXPECT_NEAR(Fit()->GetPointY(0), 1.5f - Index(0), 0.05f);
    Ticks(1);
    EXPECT_EQ(Index(1), Index(0) - 2.0f);
    EXPECT_EQ(Index(2), 1.0f);
    EXPECT_NEAR(Fit()->GetPointY(0), -Index(1), 0.05f);
    RightClick(0.0f, 0.0f);
}

// A tick at a position that has no point on the template (here a position set past its end)
// leaves the fit drawn where it stood; the tick that can place it again takes that one away.
TEST_F(CurveTemplateToolsTest, AFitThatCannotBeMovedStaysDrawnWhereItStood)
{
    LibraryOfStraight(100.0f);
    Command(kCall);
    Click(0.0f, 0.0f);
    Click(0.0f, 30.0f);
    Ticks(3); // the fit from (0, -6) up to (0, 94)
    auto shown = [&](float x, float y) {
        const CPoint at = m_h->Client(x, y), blank = m_h->Client(150.0f, -100.0f);
        const QImage now = View().viewport()->grab().toImage();
        return now.pixel(at.x, at.y) != now.pixel(blank.x, blank.y);
    };
    ASSERT_TRUE(shown(0.0f, 60.0f));
    ASSERT_FALSE(shown(0.0f, -40.0f));
    // Backward from 110: 108 to 102 lie past the end, 100 is the end again.
    toolhelpers::StoreFloat(Doc().GetIndexArray(), 1, 110.0f);
    toolhelpers::StoreFloat(Doc().GetIndexArray(), 2, 1.0f);
    Ticks(1);
    EXPECT_EQ(Index(1), 108.0f);
    EXPECT_TRUE(shown(0.0f, 60.0f));
    Ticks(3);
    EXPECT_EQ(Index(1), 102.0f);
    EXPECT_TRUE(shown(0.0f, 60.0f));
    Ticks(1);
    // The end on (0, 30), the start at (0, -70).
    EXPECT_EQ(Index(1), 100.0f);
    EXPECT_NEAR(Fit()->GetPointY(0), -70.0f, 0.05f);
    EXPECT_FALSE(shown(0.0f, 60.0f));
    EXPECT_TRUE(shown(0.0f, -40.0f));
    RightClick(0.0f, 0.0f);
}

TEST_F(CurveTemplateToolsTest, ATemplateTooShortForThePointsIsRefusedAndLeavesNothingPicked)
{
    LibraryOfStraight(100.0f);
    Command(kCall);
    Click(0.0f, 0.0f);
    CMessageBoxCapture boxes;
    Click(0.0f, 150.0f);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "曲线无法满足要求！！！");
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_FALSE(View().IsTimerSet(2));
    EXPECT_TRUE(Entities().empty());
}

TEST_F(CurveTemplateToolsTest, CancelOrNoChoiceEndsTheCallAndAnotherToolStopsTheTicks)
{
    LibraryOfStraight(100.0f);
    m_answer = IDCANCEL;
    Command(kCall);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);

    // OK with no cell chosen: the first click ends the tool.
    m_answer = IDOK;
    m_cell = -1;
    Command(kCall);
    EXPECT_EQ(View().CurrentCommand, kCall);
    Click(0.0f, 0.0f);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);

    m_cell = 0;
    Command(kCall);
    Click(0.0f, 0.0f);
    Click(0.0f, 30.0f);
    ASSERT_TRUE(View().IsTimerSet(2));
    Command(32776); // 直线
    View().TickCurveTemplate();
    EXPECT_FALSE(View().IsTimerSet(2));
    EXPECT_EQ(View().CurrentCommand, 32776u);
}

// ---- 曲线板登录 ----

TEST_F(CurveTemplateToolsTest, RegisterClickSavesTheCurveIntoTheInternalLibrary)
{
    auto* curve = StraightCurve(-50.0f, 20.0f, 100.0f).release();
    ASSERT_TRUE(Doc().AddObject(curve));
    const int undoSteps = UndoCount();
    Command(kRegister);
    CMessageBoxCapture boxes;
    Click(0.0f, 40.0f); // nothing there
    EXPECT_TRUE(m_shown.empty());
    Click(0.0f, 22.0f);
    EXPECT_EQ(m_shown, (std::vector<unsigned>{CCurveSaveDlg::kTemplateId}));
    EXPECT_TRUE(boxes.m_requests.empty());
    EXPECT_EQ(View().CurrentCommand, kRegister);
    CCurveLibrary library;
    ASSERT_TRUE(library.Load(""));
    ASSERT_EQ(library.Curves.size(), 1u);
    EXPECT_EQ(library.GetEntry(0).m_strName, Utf8ToGb("袖窿"));
    EXPECT_EQ(UndoCount(), undoSteps);
}

TEST_F(CurveTemplateToolsTest, RegisterAppendsSelectedCurvesToAPreviewFileOldFirst)
{
    const std::string path = m_dir + "/a.cur";
    auto a = StraightCurve(0.0f, 100.0f, 10.0f);
    auto b = StraightCurve(0.0f, 110.0f, 10.0f);
    WriteBytes(path, WriteCurvePreviewFile({a.get(), b.get()}));

    std::vector<CDrawObj*> chosen;
    for (int i = 0; i < 3; ++i) {
        auto* c = StraightCurve(-60.0f, -40.0f + 20.0f * i, 30.0f).release();
        ASSERT_TRUE(Doc().AddObject(c));
        chosen.push_back(c);
    }
    AddLine(0.0f, 0.0f, 10.0f, 10.0f); // not a curve: not picked
    m_cancelSave = true;
    Command(kRegister);
    // Each curve clicked is offered to the library (the save dialog is cancelled here) and selected
    // for the preview file; a click on the line picks nothing, and a curve clicked again is offered
    // again but not taken twice.
    for (int i = 0; i < 3; ++i)
        Click(-50.0f, -40.0f + 20.0f * i);
    Click(5.0f, 5.0f);
    Click(-50.0f, -40.0f);
    EXPECT_EQ(m_shown.size(), 4u);
    EXPECT_EQ(Doc().GetSelectionCount(), 3);
    CFileDialogCapture files({path});
    RightClick(0.0f, 0.0f);
    ASSERT_EQ(files.m_requests.size(), 1u);
    EXPECT_FALSE(files.m_requests[0].open);
    EXPECT_EQ(files.m_requests[0].defaultExt, "cur");
    EXPECT_EQ(files.m_requests[0].filter, "曲线预显文件|*.cur||");
    EXPECT_EQ(View().CurrentCommand, 0u);
    std::vector<CDrawCurve*> expected{a.get(), b.get()};
    for (int i = 0; i < 3; ++i)
        expected.push_back(static_cast<CDrawCurve*>(chosen[static_cast<size_t>(i)]));
    EXPECT_EQ(FileBytes(path), WriteCurvePreviewFile(expected));
    EXPECT_EQ(FileBytes(path)[20], 5);
}

// Every click on a curve opens the save dialog, also on a curve registered already: a name given
// twice is refused there, in the dialog.
TEST_F(CurveTemplateToolsTest, RegisterOffersEveryClickedCurveAgainAfterOneWasSaved)
{
    ASSERT_TRUE(Doc().AddObject(StraightCurve(-50.0f, 20.0f, 100.0f).release()));
    ASSERT_TRUE(Doc().AddObject(StraightCurve(-50.0f, -20.0f, 100.0f).release()));
    Command(kRegister);
    Click(0.0f, 22.0f);
    ASSERT_EQ(m_shown.size(), 1u);
    // The dialog would refuse the same name again; it is cancelled from here on.
    m_cancelSave = true;
    Click(0.0f, -18.0f); // another curve
    Click(0.0f, 22.0f);  // the first one again
    EXPECT_EQ(m_shown, (std::vector<unsigned>(3, CCurveSaveDlg::kTemplateId)));
    EXPECT_EQ(View().CurrentCommand, kRegister);
}

// A name given twice is refused in the save dialog, which asks again; the library keeps the curve
// saved first. Whether the second click is on the curve registered already or on another one, and
// whether the curves were all selected with 全部选中 first.
TEST_F(CurveTemplateToolsTest, RegisterRefusesTheNameOfTheCurveSavedBefore)
{
    const struct {
        const char* what;
        bool selectAll;
        float secondY;
    } cases[] = {
        {"the same curve again", false, 22.0f},
        {"another curve", false, -18.0f},
        {"the same curve, all selected with 全部选中", true, 22.0f},
        {"another curve, all selected with 全部选中", true, -18.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        m_shown.clear();
        ASSERT_TRUE(Doc().AddObject(StraightCurve(-50.0f, 20.0f, 100.0f).release()));
        ASSERT_TRUE(Doc().AddObject(StraightCurve(-50.0f, -20.0f, 100.0f).release()));
        Command(kRegister);
        if (c.selectAll)
            Command(ID_EDIT_SELECT_ALL);
        Click(0.0f, 22.0f);
        ASSERT_EQ(m_shown, (std::vector<unsigned>{CCurveSaveDlg::kTemplateId}));
        int asked = 0;
        auto fixture = CDialog::SetModalHandler([&asked](CDialog& dialog) -> int {
            auto* save = dynamic_cast<CCurveSaveDlg*>(&dialog);
            if (!save || ++asked > 1)
                return IDCANCEL;
            save->m_pName->setText(QStringLiteral("袖窿"));
            return IDOK;
        });
        CMessageBoxCapture boxes;
        Click(0.0f, c.secondY);
        CDialog::SetModalHandler(std::move(fixture));
        EXPECT_EQ(asked, 2);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, "指定的名称或者类型已经存在！");
        CCurveLibrary library;
        ASSERT_TRUE(library.Load(""));
        EXPECT_EQ(library.Curves.size(), 1u);
        EXPECT_EQ(View().CurrentCommand, kRegister);
    }
}

// The curves the user selected before the tool, or with 全部选中 while it runs, are the selection the
// right button writes, as are the curves clicked in the tool.
TEST_F(CurveTemplateToolsTest, RegisterWritesTheCurvesSelectedBeforeOrWhileItRuns)
{
    enum class How { ClickBefore, SelectAllBefore, SelectAllWhileRunning };
    const struct {
        const char* what;
        How how;
    } cases[] = {
        {"a curve clicked before the tool", How::ClickBefore},
        {"全部选中 before the tool", How::SelectAllBefore},
        {"全部选中 while it runs", How::SelectAllWhileRunning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const std::string path = m_dir + "/sel.cur";
        auto* curve = StraightCurve(-60.0f, 0.0f, 30.0f).release();
        ASSERT_TRUE(Doc().AddObject(curve));
        if (c.how == How::ClickBefore)
            Click(-50.0f, 0.0f);
        if (c.how == How::SelectAllBefore)
            Command(ID_EDIT_SELECT_ALL);
        Command(kRegister);
        if (c.how == How::SelectAllWhileRunning)
            Command(ID_EDIT_SELECT_ALL);
        CFileDialogCapture files({path});
        RightClick(0.0f, 50.0f);
        ASSERT_EQ(files.m_requests.size(), 1u);
        EXPECT_TRUE(m_shown.empty());
        EXPECT_EQ(FileBytes(path), WriteCurvePreviewFile({curve}));
        EXPECT_EQ(View().CurrentCommand, 0u);
    }
}

TEST_F(CurveTemplateToolsTest, RegisterReplacesAFileOfAnotherKindOnlyWhenTheUserAgrees)
{
    const std::string path = m_dir + "/other.cur";
    const std::vector<uint8_t> other{'P', 'A', 'T', 'T', 'E', 'R', 'N', 0, 1, 2, 3};
    auto* c = StraightCurve(-60.0f, 0.0f, 30.0f).release();
    ASSERT_TRUE(Doc().AddObject(c));
    m_cancelSave = true;
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        WriteBytes(path, other);
        Command(kRegister);
        Click(-50.0f, 0.0f);
        CFileDialogCapture files({path});
        CMessageBoxCapture boxes(answer);
        RightClick(0.0f, 50.0f);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].type & 0xF, static_cast<unsigned>(MB_YESNO));
        EXPECT_EQ(FileBytes(path), answer == IDYES ? WriteCurvePreviewFile({c}) : other);
    }
}

TEST_F(CurveTemplateToolsTest, RegisterWithNoCurveSelectedEndsWithoutADialog)
{
    CFileDialogCapture files({m_dir + "/x.cur"});
    Command(kRegister);
    RightClick(0.0f, 0.0f);
    EXPECT_TRUE(files.m_requests.empty());
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/x.cur"));
}

TEST(CurveTemplateToolsProgramTest, BothCommandsRunFromTheDrawingMenu)
{
    std::string dir = (std::filesystem::temp_directory_path() / "curveprogXXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    const std::string saved = CurveLibraryPath;
    CurveLibraryPath = dir + "/InternalCurve.Cur";
    {
        auto t = StraightCurve(0.0f, 0.0f, 50.0f);
        WriteBytes(CurveLibraryPath, WriteCurveLibraryFile({t.get()}, {{"c", "n", ""}}));
    }
    auto old = CDialog::SetModalHandler([](CDialog& dialog) -> int {
        if (auto* choose = dynamic_cast<CCurveTemplateDlg*>(&dialog)) {
            choose->Preview->OnLButtonUp(30, 30);
        }
        return IDOK;
    });
    CMainFrame* frame = program.Frame();
    CDesignView* view = program.View();
    const struct {
        unsigned id;
        const char* item;
    } rows[] = {{kCall, "调用曲线板"}, {kRegister, "曲线板登录"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        QAction* item =
            LiveMenuItem(frame, {QStringLiteral("绘图(&D)"), QStringLiteral("曲线板"), QString::fromUtf8(row.item)});
        ASSERT_NE(item, nullptr);
        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        shelltest::ProcessEvents();
        EXPECT_EQ(view->CurrentCommand, row.id);
        const CDesignView::ToolRow* toolRow = view->FindToolRow(row.id);
        ASSERT_NE(toolRow, nullptr);
        EXPECT_EQ(view->ToolClickHandler, toolRow->step);
        EXPECT_EQ(view->ToolCursor, toolRow->cursor);
        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isChecked());
        view->EndTool();
    }
    CDialog::SetModalHandler(std::move(old));
    CurveLibraryPath = saved;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace curvetemplatetoolstest
