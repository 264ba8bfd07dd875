// The command bar's typed input: what each form posts to the active view in each display unit,
// the prompt and value mode, the keys it passes on, and the part pick list read from the size
// table file. The view's tools are not built yet, so a recording receiver stands in for them.
#include "bars/CommandBar.h"

#include "MessageBox.h"
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "app/CommandTable.h"
#include "view/DesignView.h"
#include "dialogs/ValuePickDlg.h"
#include "process/Profile.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace shelltest;

namespace {

struct Posted {
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
    float W() const
    {
        uint32_t bits = static_cast<uint32_t>(wParam);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    float L() const
    {
        uint32_t bits = static_cast<uint32_t>(lParam);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

class RecordingReceiver : public CCommandBarReceiver {
public:
    bool HasActiveView() override { return m_bView; }
    int ActiveDocumentUnit() override { return m_nUnit; }
    void PostToView(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        m_posted.push_back({message, wParam, lParam});
    }
    void SendKeyUpToView(const QKeyEvent& event) override { m_keysUp.push_back(event.key()); }

    bool m_bView = true;
    int m_nUnit = 0;
    std::vector<Posted> m_posted;
    std::vector<int> m_keysUp;
};

class CommandBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ResetProgramState();
        m_dir = MakeTempDir("cmdbar");
        m_bar = std::make_unique<CCommandBar>(nullptr);
        m_bar->SetReceiver(&m_receiver);
        m_bar->resize(800, 24);
    }
    void TearDown() override
    {
        m_bar.reset();
        std::filesystem::remove_all(m_dir);
        ResetProgramState();
    }
    // A size table with XW(胸围) and YW(腰围), base size M at 880 and 700 mm.
    void WriteSizeTable()
    {
        CSizeTableFile table;
        table.m_headings = {Utf8ToGb("XW(胸围)"), Utf8ToGb("YW(腰围)")};
        table.m_strBaseName = "M";
        table.m_sizes = {{"S", 0x00FF0000, {-40.0f, -30.0f}}, {"M", 0x00FFFFFF, {880.0f, 700.0f}}};
        const std::string path = m_dir + "/coat.psn";
        std::string error;
        ASSERT_TRUE(table.Save(path, error)) << error;
        WriteProfileString("Settings", "Size File Name", path);
    }
    void Type(const char* text)
    {
        m_bar->m_wndInput->setText(QString::fromUtf8(text));
        m_receiver.m_posted.clear();
        m_bar->ParseCommandInput();
    }
    void Key(QEvent::Type type, int key, bool autoRepeat = false)
    {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(m_bar->m_wndInput, &e);
    }

    RecordingReceiver m_receiver;
    std::unique_ptr<CCommandBar> m_bar;
    std::string m_dir;
};

} // namespace

TEST_F(CommandBarTest, TypedInputPostsTheMessagesAndValuesOfEachForm)
{
    WriteSizeTable();
    CMessageBoxCapture boxes;
    constexpr unsigned none = 0;
    struct Case {
        const char* typed;
        int unit;
        int valueMode;
        unsigned message;
        float w, l;
    } cases[] = {
        // Relative points carry millimetres whatever the mode.
        {"@10,-5", 0, 0, WM_TYPEDRELPOINT, 10.0f, -5.0f},
        {"@10,-5", 0, 1, WM_TYPEDRELPOINT, 10.0f, -5.0f},
        {"@10,-5", 1, 1, WM_TYPEDRELPOINT, 100.0f, -50.0f},
        {"@xw/4,1", 1, 0, WM_TYPEDRELPOINT, 220.0f, 10.0f},
        // Polar: a length and an angle in degrees.
        {"L100,90", 0, 0, WM_TYPEDRELPOINT, 100.0f * std::cos(1.5707964f), 100.0f},
        {"l100,180", 0, 1, WM_TYPEDRELPOINT, -100.0f, 100.0f * std::sin(3.1415927f)},
        {"L10,90", 1, 0, WM_TYPEDRELPOINT, 100.0f * std::cos(1.5707964f), 100.0f},
        // Two values: millimetres outside value mode, the display unit in it.
        {"100,50", 0, 0, WM_TYPEDORTHOPOINT, 100.0f, 50.0f},
        {"100,50", 1, 0, WM_TYPEDORTHOPOINT, 1000.0f, 500.0f},
        {"100,50", 1, 1, WM_TYPEDPOINT, 100.0f, 50.0f},
        {"1,2", 2, 1, WM_TYPEDPOINT, static_cast<float>(25.4) * 0.03937008f, static_cast<float>(50.8) * 0.03937008f},
        {"xw,yw", 1, 1, WM_TYPEDPOINT, 88.0f, 70.0f},
        // One value: only in value mode, in the display unit.
        {"25", 0, 0, none, 0, 0},
        {"25", 0, 1, WM_TYPEDSNAPVALUE, 25.0f, 0},
        {"25", 1, 1, WM_TYPEDSNAPVALUE, 25.0f, 0},
        {"xw/4", 1, 1, WM_TYPEDSNAPVALUE, 22.0f, 0},
        {"xw/4", 0, 1, WM_TYPEDSNAPVALUE, 220.0f, 0},
        {"3", 3, 1, WM_TYPEDSNAPVALUE, static_cast<float>(3.0 * static_cast<double>(33.333f)) * 0.0300003f, 0},
        // "t" and a number: taken as typed, not evaluated and not converted.
        {"t2.5", 1, 1, WM_TYPEDSNAPVALUE, 2.5f, 0},
        {"T", 1, 1, WM_TYPEDSNAPVALUE, 0.0f, 0},
        {"t 1e2x", 0, 1, WM_TYPEDSNAPVALUE, 100.0f, 0},
        {"tinf", 0, 1, WM_TYPEDSNAPVALUE, 0.0f, 0},
        {"t2.5", 1, 0, none, 0, 0},
        // Values that double precision holds but single precision does not (1e40, and 1e38 mm
        // in centimetres, 1e39 in the view's unit) post nothing rather than an infinity.
        {"@10000000000000000000000000000000000000000,1", 0, 0, none, 0, 0},
        {"@1,-10000000000000000000000000000000000000000", 0, 1, none, 0, 0},
        {"10000000000000000000000000000000000000000,1", 0, 0, none, 0, 0},
        {"100000000000000000000000000000000000000,1", 1, 1, none, 0, 0},
        {"L10000000000000000000000000000000000000000,0", 0, 0, none, 0, 0},
        {"10000000000000000000000000000000000000000", 0, 1, none, 0, 0},
        {"t1e39", 0, 1, none, 0, 0},
        {"@100000000000000000000000000000000000000,1", 0, 0, WM_TYPEDRELPOINT, 1e38f, 1.0f},
        // Refused expressions post nothing.
        {"2+", 0, 1, none, 0, 0},
        {"@1,*", 0, 0, none, 0, 0},
        {"L5/0,3", 0, 0, none, 0, 0},
        {"", 0, 1, none, 0, 0},
    };
    for (const Case& c : cases) {
        m_receiver.m_nUnit = c.unit;
        m_bar->m_bValueMode = c.valueMode;
        m_bar->m_nCommandId = 32776;
        m_bar->m_nStep = 2;
        Type(c.typed);
        EXPECT_TRUE(m_bar->m_wndInput->text().isEmpty()) << c.typed;
        if (c.message == none) {
            EXPECT_TRUE(m_receiver.m_posted.empty()) << c.typed;
            continue;
        }
        ASSERT_EQ(m_receiver.m_posted.size(), 1u) << c.typed;
        const Posted& p = m_receiver.m_posted[0];
        EXPECT_EQ(p.message, c.message) << c.typed;
        EXPECT_FLOAT_EQ(p.W(), c.w) << c.typed << " unit " << c.unit;
        if (c.message == WM_TYPEDSNAPVALUE) {
            EXPECT_EQ(p.lParam, static_cast<intptr_t>(32776 | (2 << 16))) << c.typed;
            EXPECT_STREQ(g_szLastInput, c.typed);
        } else
            EXPECT_FLOAT_EQ(p.L(), c.l) << c.typed << " unit " << c.unit;
    }
}

TEST_F(CommandBarTest, AHeadingWithoutParenthesisNamesNoVariable)
{
    CSizeTableFile table;
    table.m_headings = {Utf8ToGb("XW(胸围)"), "ZZ"};
    table.m_strBaseName = "M";
    table.m_sizes = {{"M", 0, {880.0f, 50.0f}}};
    const std::string path = m_dir + "/plain.psn";
    std::string error;
    ASSERT_TRUE(table.Save(path, error)) << error;
    WriteProfileString("Settings", "Size File Name", path);
    CMessageBoxCapture boxes;
    m_bar->m_bValueMode = 1;
    Type("xw+1");
    ASSERT_EQ(m_receiver.m_posted.size(), 1u);
    EXPECT_FLOAT_EQ(m_receiver.m_posted[0].W(), 881.0f);
    EXPECT_TRUE(boxes.m_requests.empty());
    // The evaluator knows no zz: the input is refused and nothing is posted.
    Type("zz+1");
    EXPECT_TRUE(m_receiver.m_posted.empty());
}

// A table whose base size name names none of its sizes has no values to give: it is refused as
// damaged, so its names are no variables (rather than variables of 0) and the pick list says why.
TEST_F(CommandBarTest, ATableWhoseBaseNamesNoSizeGivesNoVariables)
{
    const std::string heading = Utf8ToGb("XW(胸围)");
    std::string bytes;
    auto i32 = [&](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    auto text = [&](const std::string& t) {
        i32(static_cast<int32_t>(t.size()));
        bytes += t;
    };
    i32(1);
    i32(1);
    text(heading);
    text("L"); // the base: no size is called L
    text("M");
    i32(0);
    const float value = 880.0f;
    bytes.append(reinterpret_cast<const char*>(&value), 4);
    const std::string path = m_dir + "/nobase.psn";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    WriteProfileString("Settings", "Size File Name", path);

    CMessageBoxCapture boxes;
    m_bar->m_bValueMode = 1;
    Type("xw/4+1");
    EXPECT_TRUE(m_receiver.m_posted.empty());
    Type("4+1");
    ASSERT_EQ(m_receiver.m_posted.size(), 1u);
    EXPECT_FLOAT_EQ(m_receiver.m_posted[0].W(), 5.0f);

    bool opened = false;
    auto old = CDialog::SetModalHandler([&](CDialog&) {
        opened = true;
        return IDCANCEL;
    });
    m_bar->OnPickPart(QPoint(10, 10));
    CDialog::SetModalHandler(old);
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_NE(boxes.m_requests[0].text.find(path), std::string::npos);
}

TEST_F(CommandBarTest, UnitFactorAndTheUnitWithoutADocument)
{
    EXPECT_FLOAT_EQ(CCommandBar::UnitFactor(0), 1.0f);
    EXPECT_FLOAT_EQ(CCommandBar::UnitFactor(1), 0.1f);
    EXPECT_FLOAT_EQ(CCommandBar::UnitFactor(2), 0.03937008f);
    EXPECT_FLOAT_EQ(CCommandBar::UnitFactor(3), 0.0300003f);
    EXPECT_FLOAT_EQ(CCommandBar::UnitFactor(7), 1.0f);
    m_receiver.m_nUnit = -1;
    EXPECT_EQ(m_bar->DisplayUnit(), 1);
    WriteProfileInt("Settings", "Scale Int Item", 2);
    EXPECT_EQ(m_bar->DisplayUnit(), 2);
}

TEST_F(CommandBarTest, PromptTextAndValueMode)
{
    const std::string line = "直线\n\t选择第一点\n\t选择下一点；右键结束\n选择一条已有线条\n\t输入相对坐标";
    int mode = 5;
    EXPECT_EQ(CCommandBar::PromptText(line, 0, mode), "直线          选择第一点");
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(CCommandBar::PromptText(line, 2, mode), "直线     选择一条已有线条");
    EXPECT_EQ(mode, 0);
    // Consecutive line feeds count as one.
    EXPECT_EQ(CCommandBar::PromptText("A\n\n\nhint\tmore", 0, mode), "A     hint     more");
    EXPECT_EQ(mode, 1);
    // A step without a piece shows the name alone and keeps the mode.
    EXPECT_EQ(CCommandBar::PromptText(line, 4, mode), "直线");
    EXPECT_EQ(mode, -1);

    // ShowPrompt keeps the command and step, empties the input; command 0 clears the mode.
    m_bar->m_bValueMode = 1;
    m_bar->m_wndInput->setText("12");
    EXPECT_EQ(m_bar->ShowPrompt(ID_VIEW_CALCULATOR, 0), 1);
    EXPECT_EQ(m_bar->m_wndPrompt->text(), "计算器     计算器");
    EXPECT_EQ(m_bar->m_bValueMode, 0);
    EXPECT_EQ(m_bar->m_nCommandId, static_cast<unsigned>(ID_VIEW_CALCULATOR));
    EXPECT_TRUE(m_bar->m_wndInput->text().isEmpty());
    m_bar->m_bValueMode = 1;
    EXPECT_EQ(m_bar->ShowPrompt(ID_VIEW_CALCULATOR, 3), 1);
    EXPECT_EQ(m_bar->m_wndPrompt->text(), "计算器");
    EXPECT_EQ(m_bar->m_bValueMode, 1);
    EXPECT_EQ(m_bar->ShowPrompt(0, 0), 1);
    EXPECT_TRUE(m_bar->m_wndPrompt->text().isEmpty());
    EXPECT_EQ(m_bar->m_bValueMode, 0);

    // The readouts and the layout.
    m_bar->show();
    ProcessEvents();
    m_bar->ShowCursorOffset(3.25f, -100.0f);
    EXPECT_EQ(m_bar->m_wndDx->text(), "dx:  3.2");
    EXPECT_EQ(m_bar->m_wndDy->text(), "dy:-100.0");
    // A value that rounds to nought has no sign.
    m_bar->ShowCursorPosition(-0.04f, -0.0f);
    EXPECT_EQ(m_bar->m_wndX->text(), "x:  0.0");
    EXPECT_EQ(m_bar->m_wndY->text(), "y:  0.0");
    EXPECT_EQ(CCommandBar::ReadoutText("y:", -0.06f), "y: -0.1");
    // The fields are 53 pixels wide, or wider where the font needs it: no readout of the drawing
    // area is cut.
    const int w = m_bar->ReadoutWidth();
    EXPECT_GE(w, 53);
    EXPECT_EQ(m_bar->m_wndDy->geometry(), QRect(800 - w, 0, w, 24));
    EXPECT_EQ(m_bar->m_wndX->geometry(), QRect(800 - 4 * w, 0, w, 24));
    EXPECT_EQ(m_bar->m_wndInput->geometry(), QRect(800 - 4 * w - 160, 0, 160, 24));
    EXPECT_EQ(m_bar->m_wndPrompt->geometry(), QRect(0, 0, 800 - 4 * w - 160, 24));
    m_bar->ShowCursorPosition(-1105.3f, 2999.9f);
    m_bar->ShowCursorOffset(-1105.3f, -999.9f);
    for (QLabel* field : {m_bar->m_wndX, m_bar->m_wndY, m_bar->m_wndDx, m_bar->m_wndDy})
        EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), field->contentsRect().width())
            << field->text().toStdString();
}

TEST_F(CommandBarTest, EnterAndKeyReleases)
{
    m_bar->m_bValueMode = 1;
    m_bar->m_wndInput->setText("7");
    // Enter held down: the repeats are swallowed.
    Key(QEvent::KeyPress, Qt::Key_Return);
    Key(QEvent::KeyPress, Qt::Key_Return, true);
    m_bar->m_wndInput->setText("8");
    Key(QEvent::KeyPress, Qt::Key_Return, true);
    ASSERT_EQ(m_receiver.m_posted.size(), 1u);
    EXPECT_FLOAT_EQ(m_receiver.m_posted[0].W(), 7.0f);
    EXPECT_EQ(m_bar->m_wndInput->text(), "8");

    // Key releases copy the input and pass the moving keys to the view.
    m_bar->m_wndInput->setText("L50,");
    Key(QEvent::KeyRelease, Qt::Key_A);
    EXPECT_STREQ(g_szLastInput, "L50,");
    Key(QEvent::KeyRelease, Qt::Key_PageDown);
    Key(QEvent::KeyRelease, Qt::Key_Backspace);
    Key(QEvent::KeyRelease, Qt::Key_Home);
    EXPECT_EQ(m_receiver.m_keysUp, (std::vector<int>{Qt::Key_PageDown, Qt::Key_Backspace}));

    // Without a document window Enter throws nothing away and posts nothing; keys go nowhere.
    m_receiver.m_bView = false;
    m_receiver.m_posted.clear();
    m_bar->m_wndInput->setText("9");
    Key(QEvent::KeyPress, Qt::Key_Return);
    Key(QEvent::KeyRelease, Qt::Key_Left);
    EXPECT_TRUE(m_receiver.m_posted.empty());
    EXPECT_EQ(m_receiver.m_keysUp.size(), 2u);
    EXPECT_EQ(m_bar->m_wndInput->text(), "9");
}

TEST_F(CommandBarTest, RightClickPicksAPartVariable)
{
    WriteSizeTable();
    m_receiver.m_nUnit = 1;
    std::vector<std::string> rows;
    auto old = CDialog::SetModalHandler([&](CDialog& dialog) {
        auto& pick = dynamic_cast<CValuePickDlg&>(dialog);
        for (int i = 0; i < pick.m_wndList->count(); ++i)
            rows.push_back(pick.m_wndList->item(i)->text().toStdString());
        EXPECT_EQ(pick.geometry(), QRect(500, 230, 140, 170));
        pick.m_nPicked = 0;
        return IDOK;
    });
    m_bar->m_wndInput->setText("2*");
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(500, 400), Qt::RightButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(m_bar->m_wndPrompt, &up);
    EXPECT_EQ(m_bar->m_wndInput->text(), "2*xw");
    EXPECT_EQ(rows, (std::vector<std::string>{"XW(胸围)   88.0", "YW(腰围)   70.0"}));

    // Lower case covers what was typed before; Chinese text stays whole.
    m_bar->m_wndInput->setText("胸Ab+");
    m_bar->OnPickPart(QPoint(500, 400));
    EXPECT_EQ(m_bar->m_wndInput->text(), "胸ab+xw");
    CDialog::SetModalHandler(old);

    // Long names are shown cut at a character boundary within 11 bytes.
    EXPECT_EQ(CValuePickDlg::RowText({Utf8ToGb("ABCDEFGHI(胸围)"), 1.25f}), "ABCDEFGHI(   1.2");
}

TEST_F(CommandBarTest, ADamagedSizeTableIsReportedAndPlainNumbersStillWork)
{
    const std::string path = m_dir + "/bad.psn";
    {
        std::ofstream out(path, std::ios::binary);
        out.write("\x02\x00\x00\x00\xff\xff\xff\x7f", 8);
    }
    WriteProfileString("Settings", "Size File Name", path);
    CMessageBoxCapture boxes;
    bool opened = false;
    auto old = CDialog::SetModalHandler([&](CDialog&) {
        opened = true;
        return IDCANCEL;
    });
    m_bar->OnPickPart(QPoint(10, 10));
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_NE(boxes.m_requests[0].text.find(path), std::string::npos);
    // No file at all: no list and no message.
    WriteProfileString("Settings", "Size File Name", m_dir + "/none.psn");
    m_bar->OnPickPart(QPoint(10, 10));
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    CDialog::SetModalHandler(old);

    WriteProfileString("Settings", "Size File Name", path);
    m_bar->m_bValueMode = 1;
    Type("4");
    ASSERT_EQ(m_receiver.m_posted.size(), 1u);
    EXPECT_FLOAT_EQ(m_receiver.m_posted[0].W(), 4.0f);
}

TEST_F(CommandBarTest, TheFramesBarWorksWithTheActiveDocument)
{
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    WriteProfileInt("Settings", "Scale Int Item", 3);
    auto app = std::make_unique<CPatternApp>();
    ASSERT_TRUE(app->InitInstance({"-nologo"}));
    CCommandBar* bar = app->GetMainWnd()->m_wndCommandBar;
    // No document window: the profile's unit, and Enter leaves the input alone.
    EXPECT_EQ(bar->DisplayUnit(), 3);
    bar->m_wndInput->setText("5");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(bar->m_wndInput, &enter);
    EXPECT_EQ(bar->m_wndInput->text(), "5");
    // With one: its unit, and Enter takes the input.
    app->OnFileNew();
    app->GetMainWnd()->GetActiveDocument()->m_nUnit = 2;
    EXPECT_EQ(bar->DisplayUnit(), 2);
    bar->m_bValueMode = 1;
    QCoreApplication::sendEvent(bar->m_wndInput, &enter);
    EXPECT_TRUE(bar->m_wndInput->text().isEmpty());
    ProcessEvents();
    app.reset();
    ProcessEvents();
}

// Input the step cannot read posts nothing and says so after the step's prompt (a single value or
// a text without a comma at a step that takes points said nothing before); the next input or
// prompt takes the notice away.
TEST_F(CommandBarTest, UnreadableInputIsToldInThePromptLine)
{
    // The evaluator tells its own refusals in a message box besides.
    CMessageBoxCapture boxes;
    struct Case {
        const char* typed;
        int valueMode;
    } cases[] = {{"abc", 1}, {"abc", 0}, {"@10", 0}, {"@10", 1}, {"@1,*", 0}, {"L5/0,3", 1}, {"2+", 1}, {"abc,1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_bar->ShowPrompt(32776, 0);
        m_bar->m_bValueMode = c.valueMode;
        Type(c.typed);
        EXPECT_TRUE(m_receiver.m_posted.empty());
        const std::string prompt = m_bar->m_wndPrompt->text().toStdString();
        EXPECT_EQ(prompt.rfind("直线          选择第一点     无法识别的输入“" + std::string(c.typed) + "”，", 0), 0u)
            << prompt;
        EXPECT_NE(prompt.find("@dx,dy"), std::string::npos) << prompt;
        EXPECT_EQ(m_bar->m_nCommandId, 32776u);
        EXPECT_EQ(m_bar->m_nStep, 0);
    }
    // A readable input brings the prompt back.
    m_bar->m_bValueMode = 1;
    Type("10,20");
    EXPECT_EQ(m_receiver.m_posted.size(), 1u);
    EXPECT_EQ(m_bar->m_wndPrompt->text().toStdString(), "直线          选择第一点");
    // Enter on an empty box says nothing.
    Type("");
    EXPECT_EQ(m_bar->m_wndPrompt->text().toStdString(), "直线          选择第一点");
}

// In the program: the command bar's box has the focus after a tool; the frame's accelerators
// (取消 Ctrl+Z, 重复 Ctrl+R) still reach the view, and the box's own undo never brings back an old
// text. While the box holds text being typed, Ctrl+Z is the box's.
TEST(CommandBarProgramTest, UndoAndRedoReachTheViewWhileTheBoxHasTheFocus)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMainFrame* frame = program.Frame();
    CDesignView* view = program.View();
    CDesignDoc* doc = program.Doc();
    CCommandBar* bar = frame->m_wndCommandBar;
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    auto count = [&] {
        int n = 0;
        for (int i = 0; i < doc->GetObjectCount(); ++i)
            n += doc->GetObjectAt(i) != nullptr;
        return n;
    };
    auto typeInBar = [&](const char* text) {
        QTest::keyClicks(bar->m_wndInput, QString::fromUtf8(text));
        QTest::keyClick(bar->m_wndInput, Qt::Key_Return);
        ProcessEvents();
    };
    auto press = [&](Qt::Key key) {
        frame->UpdateCommandUI();
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
        ProcessEvents();
    };
    auto rightClick = [&] {
        const QPoint at = view->viewport()->rect().center();
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &e);
        }
        ProcessEvents();
    };

    // 直线 from the menu, two segments typed into the bar, then ended by two right clicks.
    frame->OnCommand(32776);
    ProcessEvents();
    typeInBar("0,0");
    typeInBar("@100,0");
    typeInBar("@0,50");
    ASSERT_EQ(count(), 2);
    rightClick();
    rightClick();
    ASSERT_EQ(view->CurrentCommand, 0u);
    EXPECT_EQ(QApplication::focusWidget(), bar->m_wndInput) << "the tool leaves the focus in the box";
    EXPECT_TRUE(bar->m_wndInput->text().isEmpty());
    EXPECT_EQ(g_szLastInput[0], '\0') << "the tool that took the text has ended";

    press(Qt::Key_Z);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(bar->m_wndInput->text().isEmpty()) << "no old text comes back";
    press(Qt::Key_Z);
    EXPECT_EQ(count(), 0);
    press(Qt::Key_R);
    EXPECT_EQ(count(), 1);

    // Text being typed keeps its own Ctrl+Z.
    QTest::keyClicks(bar->m_wndInput, QStringLiteral("12"));
    press(Qt::Key_Z);
    EXPECT_EQ(count(), 1);
    EXPECT_NE(bar->m_wndInput->text(), QStringLiteral("12"));
    bar->m_wndInput->setText(QString());
    {
        // A key without Ctrl, so that the application's keyboard state holds no Ctrl afterwards.
        QWidget elsewhere;
        QTest::keyClick(&elsewhere, Qt::Key_A);
    }
}

// The prompt line shows the name of a toolbar button under the pointer, and the tool's prompt
// again when the pointer leaves it.
TEST(CommandBarProgramTest, TheToolsPromptComesBackWhenThePointerLeavesAButton)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMainFrame* frame = program.Frame();
    CCommandBar* bar = frame->m_wndCommandBar;
    frame->OnCommand(32840); // 样片取出
    ProcessEvents();
    const QString prompt = bar->m_wndPrompt->text();
    ASSERT_EQ(prompt.toStdString(), "样片取出     选择组成样片的线条；右键结束");
    QToolButton* print = nullptr;
    for (QToolButton* b : frame->GetToolBar(ID_STANDARD_TOOLBAR)->findChildren<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->data().toUInt() == ID_FILE_PRINT)
            print = b;
    ASSERT_NE(print, nullptr);
    const QPointF inside(print->rect().center());
    QEnterEvent enter(inside, print->mapToGlobal(inside), print->mapToGlobal(inside));
    QCoreApplication::sendEvent(print, &enter);
    ProcessEvents();
    EXPECT_EQ(bar->m_wndPrompt->text().toStdString(), CommandName(ID_FILE_PRINT));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(print, &leave);
    ProcessEvents();
    EXPECT_EQ(bar->m_wndPrompt->text(), prompt);
    // A menu item's name goes again when its menu closes.
    QAction* save = frame->GetAction(ID_FILE_SAVE);
    save->hover();
    EXPECT_EQ(bar->m_wndPrompt->text().toStdString(), CommandName(ID_FILE_SAVE));
    QMenu* fileMenu = frame->menuBar()->actions().front()->menu();
    fileMenu->popup(QPoint(0, 0));
    ProcessEvents();
    fileMenu->hide();
    ProcessEvents();
    EXPECT_EQ(bar->m_wndPrompt->text(), prompt);
    program.View()->EndTool();
}
