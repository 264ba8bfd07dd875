// The digitizer's window 230 and the tablet model dialog 334: the records of the tablet as they
// reach the main frame, the puck buttons' functions, the port on a pseudo-terminal pair standing in
// for the tablet, and the tablet model kept in the settings.
#include "dialogs/DigitizerDlg.h"

#include "CommPort.h"
#include "MessageBox.h"
#include "PseudoTerminal.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "process/Profile.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace digitizerdlgtest {

using ptytest::RunUntil;

using std::chrono::milliseconds;

// No test of this program opens a serial device of the machine: COM1 and COM2 name no device
// unless a test maps them to a pseudo-terminal of its own.
class NoSerialDevicesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { NameNoDevices(); }
    static void NameNoDevices()
    {
        for (const char* port : {"COM1", "COM2"})
            CSettingsStore::Instance().SetString(PortSettingsKey(), port, "");
    }
};

[[maybe_unused]] const ::testing::Environment* const g_noSerialDevices =
    ::testing::AddGlobalTestEnvironment(new NoSerialDevicesEnvironment);

// A reading as the main frame got it.
struct Reading {
    int code;
    int32_t x, y;
    bool operator==(const Reading&) const = default;
};

// A 16-byte record: "xxxxx,yyyyy,  b" and the last byte.
std::string Record(int x, int y, char button, char last = '\r')
{
    char text[64];
    std::snprintf(text, sizeof text, "%05d,%05d,  %c%c", x, y, button, last);
    return text;
}

class DigitizerDlgTest : public ::testing::Test {
protected:
    DigitizerDlgTest()
    {
        m_harness.Frame().m_messageObserver = [this](unsigned m, uintptr_t w, intptr_t l) {
            if (m != WM_DIGITIZERDATA)
                return;
            const auto* point = reinterpret_cast<const int32_t*>(l);
            m_readings.push_back({static_cast<int>(static_cast<intptr_t>(w)), point[0], point[1]});
        };
    }
    ~DigitizerDlgTest() override
    {
        m_dlg.reset();
        NoSerialDevicesEnvironment::NameNoDevices();
    }
    // The window, made as the view makes it; with no device, it says so in a message box.
    CDigitizerDlg& Open()
    {
        m_dlg = std::make_unique<CDigitizerDlg>(&m_harness.View());
        return *m_dlg;
    }
    void Feed(const std::string& bytes)
    {
        for (unsigned char c : bytes)
            m_dlg->OnPortChar(c, 1);
    }

    shelltest::CQtApp m_qt;
    toolharness::CToolHarness m_harness;
    CMessageBoxCapture m_boxes;
    std::unique_ptr<CDigitizerDlg> m_dlg;
    std::vector<Reading> m_readings;
};



} // namespace digitizerdlgtest

using namespace digitizerdlgtest;

// A record is 16 bytes, whatever the last one is; a carriage return before the sixteenth byte
// drops the bytes gathered so far. The button byte '1' is button 0; a record whose button byte is
// outside '1' … '@' or whose text does not start with two numbers is dropped.
TEST_F(DigitizerDlgTest, RecordsOfSixteenBytesReachTheMainFrame)
{
    const struct {
        const char* what;
        std::string bytes;
        std::vector<Reading> readings;
    } cases[] = {
        {"CR as the sixteenth byte", Record(1234, 5678, '1'), {{0, 1234, 5678}}},
        {"no CR at all", Record(1234, 5678, '3', 'Z'), {{2, 1234, 5678}}},
        {"CR as the eleventh byte", "0123456789\r" + Record(10, 20, '2'), {{1, 10, 20}}},
        {"the last button", Record(7, 8, '@'), {{15, 7, 8}}},
        {"signs", "-1234,+0567,  1\r", {{0, -1234, 567}}},
        {"blanks before the numbers", "   12,   34,  5\r", {{4, 12, 34}}},
        {"button byte '0'", Record(1, 2, '0') + Record(3, 4, '1'), {{0, 3, 4}}},
        {"button byte 'A'", Record(1, 2, 'A'), {}},
        {"button byte 0xFF", Record(1, 2, '\xff'), {}},
        {"no first number", "abcde,05678,  1\r", {}},
        {"no comma", "01234;05678,  1\r", {}},
        {"no second number", "01234,x5678,  1\r", {}},
        {"a zero byte after the first number", std::string("12\0", 3) + "345678901  1\r", {}},
        {"a number beyond 32 bits", "9999999999,1, 1\r", {}},
        {"a bad record after a good one",
         Record(11, 22, '1') + Record(33, 44, 'A') + "abcde,05678,  1\r",
         {{0, 11, 22}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_readings.clear();
        CDigitizerDlg& dlg = Open();
        Feed(c.bytes);
        EXPECT_EQ(m_readings, c.readings);
        EXPECT_EQ(dlg.m_nCount, 0);
        if (!c.readings.empty()) {
            const Reading& last = c.readings.back();
            EXPECT_EQ(dlg.m_nButton, last.code); // the initial map: code = button
            EXPECT_EQ(dlg.m_pPosition->toPlainText().toStdString(),
                      "X:" + std::to_string(last.x) + "\nY:" + std::to_string(last.y));
        } else {
            EXPECT_EQ(dlg.m_nButton, -1);
            EXPECT_EQ(dlg.m_pPosition->toPlainText(), "");
        }
    }
}

TEST_F(DigitizerDlgTest, CellsOfTheButtonGrid)
{
    CDigitizerDlg& dlg = Open();
    // The grid is 82 × 73 pixels above the position box: cells of 20 × 18 pixels.
    const struct {
        int x, y, cell;
    } points[] = {{0, 0, 0},  {19, 0, 0},  {20, 0, 1},  {79, 0, 3},   {80, 0, -1},  {0, 17, 0},
                  {0, 18, 4}, {0, 71, 12}, {0, 72, -1}, {79, 71, 15}, {45, 40, 10}, {-1, 5, -1}};
    for (const auto& p : points)
        EXPECT_EQ(dlg.CellFromPoint(p.x, p.y), p.cell) << p.x << "," << p.y;
    EXPECT_EQ(dlg.windowTitle(), "数字仪");
    EXPECT_EQ(dlg.findChild<QPlainTextEdit*>("1052"), dlg.m_pPosition);
    EXPECT_TRUE(dlg.m_pPosition->isReadOnly());
    EXPECT_EQ(dlg.findChild<QLabel*>("1077")->text(), "");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.isModal());
}

// 纱向 (code 9) moved to button 3 leaves button 9 without a function: its records send −1.
TEST_F(DigitizerDlgTest, AFunctionBelongsToOneButtonAtMost)
{
    CDigitizerDlg& dlg = Open();
    for (int b = 0; b < CDigitizerDlg::kButtons; ++b)
        EXPECT_EQ(dlg.m_buttonMap[b], b);
    // A click on cell 3 opens the function menu, 曲线 checked.
    dlg.OnLButtonUp(0, QPoint(65, 5));
    ASSERT_NE(dlg.m_pMenu, nullptr);
    const QList<QAction*> items = dlg.m_pMenu->actions();
    ASSERT_EQ(items.size(), CDigitizerDlg::kButtons);
    for (int code = 0; code < CDigitizerDlg::kButtons; ++code) {
        EXPECT_EQ(items[code]->text().toStdString(), CDigitizerDlg::kFunctionTexts[code]);
        EXPECT_EQ(items[code]->data().toUInt(), 1001u + code);
        EXPECT_EQ(items[code]->isChecked(), code == 3) << code;
    }
    EXPECT_EQ(items[9]->text(), "纱向");
    items[9]->trigger();
    int want[CDigitizerDlg::kButtons];
    for (int b = 0; b < CDigitizerDlg::kButtons; ++b)
        want[b] = b;
    want[3] = 9;
    want[9] = -1;
    for (int b = 0; b < CDigitizerDlg::kButtons; ++b)
        EXPECT_EQ(dlg.m_buttonMap[b], want[b]) << b;

    // Button 9's byte is ':', button 3's '4'.
    Feed(Record(100, 200, ':') + Record(300, 400, '4'));
    EXPECT_EQ(m_readings, (std::vector<Reading>{{-1, 100, 200}, {9, 300, 400}}));

    // The menu of cell 9 checks nothing now; a click outside the cells opens no menu.
    dlg.m_pMenu->close();
    toolharness::CToolHarness::Flush();
    dlg.OnLButtonUp(0, QPoint(25, 40));
    ASSERT_NE(dlg.m_pMenu, nullptr);
    for (QAction* a : dlg.m_pMenu->actions())
        EXPECT_FALSE(a->isChecked());
    dlg.m_pMenu->close();
    toolharness::CToolHarness::Flush();
    dlg.OnLButtonUp(0, QPoint(81, 5));
    EXPECT_FALSE(dlg.m_pMenu && dlg.m_pMenu->isVisible());
}

// The window tells which device failed and still takes readings given to it.
TEST_F(DigitizerDlgTest, ReportsTheDeviceItCannotOpen)
{
    const struct {
        const char* device;
        std::vector<std::string> boxes;
    } cases[] = {
        {"", {"端口COM1没有指定设备，数字化仪不能输入。"}},
        {"/nonexistent/tty", {"不能打开数字化仪的端口COM1（/nonexistent/tty）：文件不存在"}},
        {"/dev/null",
         {"WARNING:  GetCommState() Failed with the following error: \nInappropriate ioctl for device\nPort: 1\n",
          "不能设置数字化仪的端口COM1（/dev/null）。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        CSettingsStore::Instance().SetString(PortSettingsKey(), "COM1", c.device);
        m_boxes.m_requests.clear();
        m_readings.clear();
        CDigitizerDlg& dlg = Open();
        std::vector<std::string> texts;
        for (const MessageBoxRequest& r : m_boxes.m_requests)
            texts.push_back(r.text);
        EXPECT_EQ(texts, c.boxes);
        EXPECT_FALSE(dlg.m_port.IsOpen());
        EXPECT_FALSE(dlg.m_port.IsThreadAlive());
        Feed(Record(5, 6, '2'));
        EXPECT_EQ(m_readings, (std::vector<Reading>{{1, 5, 6}}));
        dlg.StopReading();
        Feed(Record(7, 8, '2'));
        EXPECT_EQ(m_readings.size(), 1u);
    }
}

// A pseudo-terminal pair stands in for the tablet: it reads the twelve set-up commands, and the
// records it writes reach the main frame.
TEST_F(DigitizerDlgTest, ReadsTheTabletOnAPseudoTerminal)
{
    ptytest::CPseudoTerminal tablet;
    ASSERT_FALSE(tablet.Follower().empty());
    CSettingsStore::Instance().SetString(PortSettingsKey(), "COM1", tablet.Follower());
    // The window and its port go before the tablet, however the test ends.
    struct CloseFirst {
        std::unique_ptr<CDigitizerDlg>& dlg;
        ~CloseFirst() { dlg.reset(); }
    } closeFirst{m_dlg};
    CDigitizerDlg& dlg = Open();
    EXPECT_TRUE(m_boxes.m_requests.empty());
    EXPECT_TRUE(dlg.m_port.IsThreadAlive());
    const std::string setup = "\x1b%P\r\x1b%A0\r\x1b%C1N81\r\x1b%W100\r\x1b%E0\r\x1b%JM100,0\r"
                              "\x1b%JLL\r\x1b%K0\r\x1b%L0\r\x1b%N1\r\x1b%^0\r\x1b%A1\r";
    EXPECT_EQ(tablet.Read(setup.size(), milliseconds(15000), true), setup);

    // Records split anywhere on the line, with a short one between them.
    tablet.Write(Record(1234, 5678, '1') + "0012,");
    tablet.Write("34\r" + Record(250, 180, '3', 'x').substr(0, 9));
    tablet.Write(Record(250, 180, '3', 'x').substr(9) + Record(610, 455, ':'));
    ASSERT_TRUE(RunUntil([&] { return m_readings.size() >= 3; }));
    EXPECT_EQ(m_readings, (std::vector<Reading>{{0, 1234, 5678}, {2, 250, 180}, {9, 610, 455}}));
    EXPECT_EQ(dlg.m_pPosition->toPlainText(), "X:610\nY:455");
    EXPECT_EQ(dlg.m_nButton, 9);

    if (const char* path = std::getenv("SUITE_DIGITIZER_PICTURE"); path && *path) {
        toolharness::CToolHarness::Flush();
        EXPECT_TRUE(dlg.grab().save(QString::fromUtf8(path)));
    }

    dlg.StopReading();
    EXPECT_FALSE(dlg.m_port.IsThreadAlive());
    EXPECT_TRUE(dlg.m_port.IsOpen()); // closed with the dialog
}

// ---- Dialog 334 ----

class DigitizerModelDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        CSettingsStore::Instance().DeleteKey(ProfileKey("Digital Setting"));
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        CSettingsStore::Instance().DeleteKey(ProfileKey("Digital Setting"));
    }
};

// The values shown are stored however the dialog ends, the close box as well as 确定.
TEST_F(DigitizerModelDlgTest, StoresTheShownValuesHoweverItEnds)
{
    const struct {
        int answer;
        int model, keep; // what the user sets
    } cases[] = {{IDOK, 1, 0}, {IDCANCEL, 0, 1}, {IDCANCEL, 1, 1}, {IDOK, 0, 0}};
    // Without stored values: the A0 tablet, and asked no more.
    int shownModel = 0, shownKeep = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == IDOK ? "确定" : "close box");
        CDigitizerModelDlg dlg(nullptr);
        EXPECT_EQ(dlg.m_nModel, shownModel);
        EXPECT_EQ(dlg.m_bDefault, shownKeep);
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& m = dynamic_cast<CDigitizerModelDlg&>(d);
            EXPECT_EQ(m.m_pModel[shownModel]->isChecked(), true);
            EXPECT_EQ(m.m_pModel[1 - shownModel]->isChecked(), false);
            EXPECT_EQ(m.m_pDefault->isChecked(), shownKeep != 0);
            m.m_pModel[c.model]->setChecked(true);
            m.m_pDefault->setChecked(c.keep != 0);
            return c.answer;
        });
        EXPECT_EQ(dlg.DoModal(), c.answer);
        EXPECT_EQ(dlg.m_nModel, c.model);
        EXPECT_EQ(dlg.m_bDefault, c.keep);
        EXPECT_EQ(GetProfileInt("Digital Setting", "Digital Size", -1), c.model);
        EXPECT_EQ(GetProfileInt("Digital Setting", "Default", -1), c.keep);
        shownModel = c.model;
        shownKeep = c.keep;
    }
    CDigitizerModelDlg dlg(nullptr);
    EXPECT_EQ(dlg.GetTemplateId(), 334u);
    EXPECT_EQ(dlg.windowTitle(), "选择数字化板型号");
    EXPECT_EQ(dlg.findChild<QRadioButton*>("1086")->text(), "A0板");
    EXPECT_EQ(dlg.findChild<QRadioButton*>("1073")->text(), "双A0板");
    EXPECT_EQ(dlg.findChild<QCheckBox*>("1092")->text(), "系统自动默认此设置");
}

// 视区 > 系统设置 > 选择数字化仪型号 runs dialog 334 alone, with no parent.
TEST_F(DigitizerModelDlgTest, RunsFromItsMenu)
{
    shelltest::ResetProgramState();
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    std::vector<unsigned> shown;
    CDialog::SetModalHandler([&](CDialog& d) {
        shown.push_back(d.GetTemplateId());
        EXPECT_EQ(d.parentWidget(), nullptr);
        if (auto* m = dynamic_cast<CDigitizerModelDlg*>(&d)) {
            m->m_pModel[1]->setChecked(true);
            m->m_pDefault->setChecked(false);
        }
        return IDOK;
    });
    {
        auto app = std::make_unique<CPatternApp>();
        ASSERT_TRUE(app->InitInstance({"-nologo"}));
        app->OnFileNew();
        shelltest::ProcessEvents();
        CMainFrame* frame = app->GetMainWnd();
        QAction* item = toolharness::LiveMenuItem(frame, {"视区(&V)", "系统设置", "选择数字化仪型号"});
        ASSERT_NE(item, nullptr);
        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isEnabled());
        shown.clear();
        item->trigger();
        EXPECT_EQ(shown, std::vector<unsigned>{334});
        EXPECT_EQ(GetProfileInt("Digital Setting", "Digital Size", -1), 1);
        EXPECT_EQ(GetProfileInt("Digital Setting", "Default", -1), 0);
    }
    shelltest::ProcessEvents();
    shelltest::ResetProgramState();
}
