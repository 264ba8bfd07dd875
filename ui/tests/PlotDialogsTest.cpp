// The plotter dialog (528), the print preset dialog (227) and the print range dialog (356), played
// through their modal handler as a user would.
#include "GridTestSupport.h"

#include "Deliverable.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "PlotterDlg.h"
#include "PortDevices.h"
#include "PrintPresetDlg.h"
#include "PrintRangeDlg.h"
#include "SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the dialog with a handler that plays the user; restores the old handler.
int Play(CDialog& dialog, const std::function<int(CDialog&)>& user)
{
    const CDialog::ModalHandler old = CDialog::SetModalHandler(user);
    const int result = dialog.DoModal();
    CDialog::SetModalHandler(old);
    return result;
}

class PlotterDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gridtest::EnsureApp();
        SetCurrentDeliverable(Deliverable::Velmora);
        CSettingsStore::Instance().DeleteKey(PlotterSettingsKey());
    }
    void TearDown() override { CSettingsStore::Instance().DeleteKey(PlotterSettingsKey()); }
    static void SetString(const char* name, const std::string& v)
    {
        CSettingsStore::Instance().SetString(PlotterSettingsKey(), name, v);
    }
    static void SetInt(const char* name, int v)
    {
        CSettingsStore::Instance().SetDword(PlotterSettingsKey(), name, static_cast<uint32_t>(v));
    }
};

std::string Text(const QComboBox* c)
{
    return c->currentText().toStdString();
}

} // namespace

TEST_F(PlotterDlgTest, OpensFromTheProfile)
{
    struct Shown {
        std::string model, port, resolution, length, width, segLength;
        bool checked, segEnabled;
    };
    const struct {
        const char* name;
        std::function<void()> profile;
        Shown shown;
    } cases[] = {
        {"empty profile", [] {}, {"标准笔式绘图仪", "COM2", "0.025", "1000", "900", "300", false, false}},
        {"stored values", [] {
             SetString("Style", "力宇");
             SetString("Port", "lpt2");
             SetString("Resolution", "0.500");
             SetInt("PaperHeight", 1500);
             SetInt("PaperWidth", 1200);
             SetInt("SegPrint", 1);
             SetInt("SegLength", 400);
         }, {"力宇", "LPT2", "0.500", "1500", "1200", "400", true, true}},
        {"unknown texts and paper 0", [] {
             SetString("Style", "other");
             SetString("Port", "COM9");
             SetString("Resolution", "");
             SetInt("PaperHeight", 0);
             SetInt("PaperWidth", 0);
             SetInt("SegPrint", 0);
             SetInt("SegLength", 250);
         }, {"标准笔式绘图仪", "COM2", "0.025", "1000", "900", "250", false, false}},
        {"SegPrint missing leaves the edit alone", [] { SetInt("SegLength", 500); },
         {"标准笔式绘图仪", "COM2", "0.025", "1000", "900", "500", false, true}},
    };
    for (const auto& c : cases) {
        CSettingsStore::Instance().DeleteKey(PlotterSettingsKey());
        c.profile();
        CPlotterDlg dlg;
        Shown got{};
        EXPECT_EQ(Play(dlg, [&](CDialog&) {
                      got = {Text(dlg.m_pModel), Text(dlg.m_pPort), Text(dlg.m_pResolution),
                             dlg.m_pPaperLengthEdit->text().toStdString(), dlg.m_pPaperWidthEdit->text().toStdString(),
                             dlg.m_pSegLengthEdit->text().toStdString(), dlg.m_pSegPrint->isChecked(),
                             dlg.m_pSegLengthEdit->isEnabled()};
                      return IDCANCEL;
                  }),
                  IDCANCEL);
        EXPECT_EQ(got.model, c.shown.model) << c.name;
        EXPECT_EQ(got.port, c.shown.port) << c.name;
        EXPECT_EQ(got.resolution, c.shown.resolution) << c.name;
        EXPECT_EQ(got.length, c.shown.length) << c.name;
        EXPECT_EQ(got.width, c.shown.width) << c.name;
        EXPECT_EQ(got.segLength, c.shown.segLength) << c.name;
        EXPECT_EQ(got.checked, c.shown.checked) << c.name;
        EXPECT_EQ(got.segEnabled, c.shown.segEnabled) << c.name;
        EXPECT_EQ(dlg.m_strResolution, c.shown.resolution) << c.name;
    }
    // The pattern program's lists end in an empty entry (resolution and port).
    CPlotterDlg dlg;
    EXPECT_EQ(dlg.m_pModel->count(), 3);
    EXPECT_EQ(dlg.m_pResolution->count(), 4);
    EXPECT_EQ(dlg.m_pPort->count(), 5);
    SetCurrentDeliverable(Deliverable::Layora);
    CPlotterDlg marker;
    EXPECT_EQ(marker.m_pResolution->count(), 3);
    EXPECT_EQ(marker.m_pPort->count(), 4);
    EXPECT_EQ(PlotterSettingsKey(), "Software\\Kest Software\\Layora\\Plotter");
    SetCurrentDeliverable(Deliverable::Velmora);
}

TEST_F(PlotterDlgTest, OkWritesTheSevenValuesInOrderAndRefusesOutOfRange)
{
    CMessageBoxCapture capture;
    CPlotterDlg dlg;
    int asked = 0;
    ASSERT_EQ(Play(dlg, [&](CDialog&) {
                  ++asked;
                  if (asked == 1) {
                      dlg.m_pModel->setCurrentIndex(1);
                      dlg.m_pPort->setCurrentIndex(2);
                      dlg.m_pResolution->setCurrentIndex(3); // the empty entry
                      dlg.m_pSegPrint->click();
                      dlg.m_pSegPrint->click();
                      EXPECT_FALSE(dlg.m_pSegLengthEdit->isEnabled()); // twice: as it was
                      dlg.m_pSegPrint->click();
                      EXPECT_TRUE(dlg.m_pSegLengthEdit->isEnabled());
                      dlg.m_pSegLengthEdit->setText("250");
                      dlg.m_pPaperWidthEdit->setText("0");
                  } else if (asked == 2) {
                      dlg.m_pPaperWidthEdit->setText("1000000");
                  } else {
                      dlg.m_pPaperWidthEdit->setText("880");
                  }
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(capture.m_requests.size(), 2u);
    EXPECT_EQ(capture.m_requests[0].text, "请输入一个介于 1 和 999999 之间的整数。");
    CSettingsStore& store = CSettingsStore::Instance();
    EXPECT_EQ(store.GetValueNames(PlotterSettingsKey()),
              (std::vector<std::string>{"Style", "Port", "Resolution", "PaperHeight", "PaperWidth", "SegPrint", "SegLength"}));
    std::string s;
    uint32_t v = 0;
    EXPECT_TRUE(store.GetString(PlotterSettingsKey(), "Style", s));
    EXPECT_EQ(s, "力远");
    EXPECT_TRUE(store.GetString(PlotterSettingsKey(), "Port", s));
    EXPECT_EQ(s, "LPT1");
    EXPECT_TRUE(store.GetString(PlotterSettingsKey(), "Resolution", s));
    EXPECT_EQ(s, "");
    EXPECT_TRUE(store.GetDword(PlotterSettingsKey(), "PaperWidth", v));
    EXPECT_EQ(v, 880u);
    EXPECT_TRUE(store.GetDword(PlotterSettingsKey(), "SegPrint", v));
    EXPECT_EQ(v, 1u);
    EXPECT_TRUE(store.GetDword(PlotterSettingsKey(), "SegLength", v));
    EXPECT_EQ(v, 250u);
    EXPECT_EQ(dlg.m_nPaperLength, 1000);
    EXPECT_EQ(dlg.m_bSegPrint, 1);
}

// Where the ports lead is written only as the user chose it. A port only looked at keeps its path
// byte for byte, also one the row cannot show as it is (bytes that are no UTF-8, blanks around
// it), and is not held to the checks of a typed path; every port changed is: emptied, a path from
// no folder in particular, or a device outside /dev/ is refused, naming the port, whether the user
// is still on it or went on to another.
TEST_F(PlotterDlgTest, OnlyThePortsTheUserChangedAreWrittenEachCheckedAsTheShownOne)
{
    namespace fs = std::filesystem;
    const std::string dir = (fs::path(SUITE_TEST_OUTPUT_DIR) / "plotter-ports").string();
    fs::create_directories(dir);
    CSettingsStore& store = CSettingsStore::Instance();
    const std::string table = SharedPortSettingsKey();
    auto choose = [](QComboBox* list, const char* text) {
        list->setCurrentIndex(list->findText(QString::fromUtf8(text)));
    };

    // Looked at, then OK: the table is as it was, also a path set up by hand that the dialog would
    // not take typed (one from no folder in particular), on screen at OK.
    const std::string odd = dir + "/\xB4\xF2\xB0\xE5.plt"; // GB bytes
    const std::string blanks = "  " + dir + "/lpt2.plt ";
    store.DeleteKey(table);
    store.SetString(table, "LPT1", odd);
    store.SetString(table, "LPT2", blanks);
    store.SetString(table, "COM1", "plots/coat.plt");
    {
        CMessageBoxCapture capture;
        CPlotterDlg dlg;
        int asked = 0;
        EXPECT_EQ(Play(dlg,
                       [&](CDialog&) {
                           if (++asked > 1)
                               return IDCANCEL;
                           for (const char* port : {"LPT1", "LPT2", "COM1", "LPT1", "COM2", "LPT2", "COM1"})
                               choose(dlg.m_pPort, port);
                           return IDOK;
                       }),
                  IDOK);
        EXPECT_TRUE(capture.m_requests.empty());
    }
    store.Reload();
    std::string kept;
    EXPECT_EQ(store.GetValueNames(table), (std::vector<std::string>{"LPT1", "LPT2", "COM1"}));
    EXPECT_TRUE(store.GetString(table, "LPT1", kept));
    EXPECT_EQ(kept, odd);
    EXPECT_TRUE(store.GetString(table, "LPT2", kept));
    EXPECT_EQ(kept, blanks);
    EXPECT_TRUE(store.GetString(table, "COM1", kept));
    EXPECT_EQ(kept, "plots/coat.plt");

    // A port changed and refused, then put right: only it is written.
    const struct {
        const char* name;
        const char* port;
        const char* connection; // empty: as shown
        std::string typed;
        bool leave; // goes on to LPT1 before OK
        std::string told;
    } cases[] = {
        {"emptied and left", "LPT2", "", "", true, "请为端口 LPT2 选择设备或文件。"},
        {"a relative file, left", "COM1", "文件", "plots/coat.plt", true,
         "端口 COM1：请给出绘图文件的完整路径（以 / 开头），例如 /home/用户名/绘图/衣片.plt。"},
        {"a relative file, on screen", "COM2", "文件", "coat.plt", false,
         "端口 COM2：请给出绘图文件的完整路径（以 / 开头），例如 /home/用户名/绘图/衣片.plt。"},
        {"a serial device outside /dev/, left", "COM1", "串口设备", dir + "/ttyS0", true,
         "端口 COM1：串口设备和并口设备在 /dev/ 下，例如 /dev/ttyS0、/dev/ttyUSB0、/dev/lp0。"},
        {"a folder, left", "LPT2", "文件", dir, true, "端口 LPT2：请给出绘图文件的路径（不是设备或文件夹）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteKey(table);
        store.DeleteKey(PortSettingsKey());
        store.SetString(PortSettingsKey(), "LPT1", dir + "/lpt1.plt"); // set up by hand
        const std::string right = dir + "/" + c.port + ".plt";
        CMessageBoxCapture capture;
        CPlotterDlg dlg;
        int asked = 0;
        EXPECT_EQ(Play(dlg,
                       [&](CDialog&) {
                           if (++asked == 1) {
                               choose(dlg.m_pPort, c.port);
                               if (*c.connection)
                                   choose(dlg.m_pConnection, c.connection);
                               dlg.m_pDevice->setEditText(QString::fromStdString(c.typed));
                               if (c.leave)
                                   choose(dlg.m_pPort, "LPT1");
                               return IDOK;
                           }
                           if (asked > 2)
                               return IDCANCEL;
                           choose(dlg.m_pPort, c.port);
                           choose(dlg.m_pConnection, "文件");
                           dlg.m_pDevice->setEditText(QString::fromStdString(right));
                           return IDOK;
                       }),
                  IDOK);
        EXPECT_EQ(asked, 2);
        ASSERT_EQ(capture.m_requests.size(), 1u);
        EXPECT_EQ(capture.m_requests[0].text, c.told);
        store.Reload();
        EXPECT_EQ(store.GetValueNames(table), std::vector<std::string>{c.port});
        EXPECT_TRUE(store.GetString(table, c.port, kept));
        EXPECT_EQ(kept, right);
    }
    store.DeleteKey(table);
    store.DeleteKey(PortSettingsKey());
    fs::remove_all(dir);
}

TEST(PrintPresetDlgTest, OpensWithTheScaleListAndTheFormOfItsMode)
{
    gridtest::EnsureApp();
    const struct {
        bool shrinkage, plotter;
    } modes[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& m : modes) {
        CPrintPresetDlg dlg(m.shrinkage, m.plotter, 1.0f, 1.2f);
        ASSERT_EQ(Play(dlg, [&](CDialog&) { return IDCANCEL; }), IDCANCEL);
        ASSERT_EQ(dlg.m_pScale->count(), 3);
        EXPECT_EQ(dlg.m_pScale->itemText(0), "Big");
        EXPECT_EQ(dlg.m_pScale->itemText(2), "Small");
        EXPECT_EQ(dlg.m_pScale->currentIndex(), 0);
        EXPECT_FALSE(dlg.m_pOneSheet->isEnabled());
        EXPECT_FALSE(dlg.m_pOneSheet->isChecked());
        EXPECT_EQ(dlg.m_pShrinkX->isEnabled(), m.shrinkage);
        EXPECT_EQ(dlg.m_pShrinkY->isEnabled(), m.shrinkage);
        EXPECT_EQ(dlg.m_pShrinkX->text(), "0");
        EXPECT_EQ(dlg.m_pPrintedX->text(), "500");
        EXPECT_EQ(dlg.m_pPrintedY->text(), "600");
        EXPECT_EQ(dlg.m_pStyleNo->isChecked(), true);
        const int width = dlg.width();
        EXPECT_EQ(width, m.plotter ? CPrintPresetDlg::kFullWidth : CPrintPresetDlg::kFullWidth - 220);
        // In the narrow form the calibration group is out of sight and the buttons inside.
        for (const QPushButton* b : {dlg.m_pOk, dlg.m_pCancel}) {
            EXPECT_LE(b->geometry().right(), width);
            EXPECT_GE(b->x(), 0);
        }
        if (!m.plotter) {
            EXPECT_GE(dlg.m_pCalibration->x(), width);
            EXPECT_EQ(dlg.m_pOk->y(), 165);
            EXPECT_EQ(dlg.m_pCancel->y(), 165);
        }
    }
    EXPECT_EQ(CPrintPresetDlg::PrintScaleOf("Big"), 0.23f);
    EXPECT_EQ(CPrintPresetDlg::PrintScaleOf("Small"), 0.158f);
    EXPECT_EQ(CPrintPresetDlg::PrintScaleOf("100"), 0.196f);
}

TEST(PrintPresetDlgTest, OkRefusesBadShrinkageAndLengthsOfZero)
{
    gridtest::EnsureApp();
    const struct {
        const char* name;
        int edit;
        const char* text;
        const char* message;
    } cases[] = {
        {"shrinkage over 0.99", CPrintPresetDlg::IDC_SHRINK_X, "1.5", "请输入一个介于 -1 和 0.99 之间的数。"},
        {"not a number", CPrintPresetDlg::IDC_PRINTED_Y, "abc", "请输入一个数字。"},
        {"drawn length 0", CPrintPresetDlg::IDC_DRAWN_X, "0", "制图长度必须大于零。"},
        {"drawn length below 0", CPrintPresetDlg::IDC_DRAWN_Y, "-5", "制图长度必须大于零。"},
        {"printed length 0", CPrintPresetDlg::IDC_PRINTED_X, "0", "打印长度必须大于零。"},
        {"printed length below 0", CPrintPresetDlg::IDC_PRINTED_Y, "-0.5", "打印长度必须大于零。"},
    };
    for (const auto& c : cases) {
        CMessageBoxCapture capture;
        CPrintPresetDlg dlg(true, true, 1.0f, 1.0f);
        int asked = 0;
        const int result = Play(dlg, [&](CDialog&) {
            auto* edit = dlg.findChild<QLineEdit*>(QString::number(c.edit));
            if (++asked == 1) {
                edit->setText(c.text);
                dlg.m_pSeam->setChecked(false);
                dlg.m_pScale->setCurrentIndex(2);
                return IDOK;
            }
            // The values stay as they came in until an OK stands.
            EXPECT_EQ(dlg.m_bSeamLines, 1) << c.name;
            EXPECT_EQ(dlg.m_fDrawnX, 500.0f) << c.name;
            edit->setText("0.5");
            return IDOK;
        });
        EXPECT_EQ(result, IDOK) << c.name;
        EXPECT_EQ(asked, 2) << c.name;
        ASSERT_EQ(capture.m_requests.size(), 1u) << c.name;
        EXPECT_EQ(capture.m_requests[0].text, c.message) << c.name;
        EXPECT_EQ(dlg.m_bSeamLines, 0) << c.name;
        EXPECT_EQ(dlg.m_strScale, "Small") << c.name;
    }
}

TEST(PrintRangeDlgTest, OpensOnAllPagesPageByPageAndTheRangeEnablesTheEdits)
{
    gridtest::EnsureApp();
    CPrintRangeDlg dlg;
    ASSERT_EQ(Play(dlg, [&](CDialog&) {
                  EXPECT_TRUE(dlg.m_pAll->isChecked());
                  EXPECT_TRUE(dlg.m_pPageByPage->isChecked());
                  EXPECT_EQ(dlg.m_pFrom->text(), "1");
                  EXPECT_FALSE(dlg.m_pFrom->isEnabled());
                  EXPECT_FALSE(dlg.m_pTo->isEnabled());
                  dlg.m_pRange->click();
                  EXPECT_TRUE(dlg.m_pFrom->isEnabled());
                  EXPECT_TRUE(dlg.m_pTo->isEnabled());
                  dlg.m_pContinuous->click();
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nRangeMode, 1);
    EXPECT_EQ(dlg.m_nPrintMode, 0);
    EXPECT_EQ(dlg.m_strTo, "");
    EXPECT_FALSE(dlg.HasPageRange()); // an empty to-page abandons the plot

    CPrintRangeDlg again;
    ASSERT_EQ(Play(again, [&](CDialog&) {
                  again.m_pRange->click();
                  again.m_pTo->setText("3");
                  again.m_pAll->click();
                  EXPECT_FALSE(again.m_pFrom->isEnabled());
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(again.m_nRangeMode, 0);
    EXPECT_EQ(again.m_nPrintMode, 1);
    EXPECT_TRUE(again.HasPageRange());
}
