// The point shape, monitor and plotter calibration dialogs and the view commands that open them,
// the real-size zoom and the fashion sketch window's command.
#include "dialogs/SettingsDialogs.h"

#include "MessageBox.h"
#include "PictureWnd.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "bars/CommandBar.h"
#include "base/PointDefaults.h"
#include "document/CmdUI.h"
#include "process/Profile.h"
#include "view/DesignView.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

class SettingsDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ResetProgramState();
        m_unit = g_nCurrentUnit;
        m_shape = g_nDotShape;
        m_size = g_fDotSize;
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        m_app.reset();
        ProcessEvents();
        g_nCurrentUnit = m_unit;
        g_nDotShape = m_shape;
        g_fDotSize = m_size;
        ResetProgramState();
    }
    CMainFrame* StartWithDocument()
    {
        WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
        m_app = std::make_unique<CPatternApp>();
        EXPECT_TRUE(m_app->InitInstance({"-nologo"}));
        m_app->OnFileNew();
        return m_app->GetMainWnd();
    }

    std::unique_ptr<CPatternApp> m_app;
    int m_unit = 0;
    int m_shape = 0;
    float m_size = 0;
};

} // namespace

TEST_F(SettingsDialogsTest, PointShapeStoresTheCodeAndTheSizeInMillimetres)
{
    const int codes[][2] = {{0, 0}, {1, 5}, {2, 6}, {3, 7}, {4, 8}, {5, 0}, {-1, 0}};
    for (const auto& c : codes)
        EXPECT_EQ(CPointShapeDlg::ShapeCode(c[0]), c[1]) << c[0];
    EXPECT_EQ(CPointShapeDlg::ShapeIndex(8), 4);
    EXPECT_EQ(CPointShapeDlg::ShapeIndex(0), 0);

    CMainFrame* frame = StartWithDocument();
    g_nCurrentUnit = 1;
    // The settings section does not exist yet: the shape is kept all the same.
    CSettingsStore::Instance().DeleteKey(ProfileKey("Settings"));
    CDialog::SetModalHandler([](CDialog& d) {
        auto& dlg = dynamic_cast<CPointShapeDlg&>(d);
        EXPECT_EQ(dlg.m_pSize->text(), "0.5");
        EXPECT_TRUE(dlg.m_pRadio[0]->isChecked());
        dlg.m_pRadio[4]->setChecked(true);
        dlg.m_pSize->setText("0.8");
        return IDOK;
    });
    frame->OnCommand(ID_SETTINGS_DOT_SHAPE);
    EXPECT_EQ(g_nDotShape, 8);
    uint32_t stored = 0;
    EXPECT_TRUE(CSettingsStore::Instance().GetDword(ProfileKey("Settings"), "Dot Shape", stored));
    EXPECT_EQ(stored, 8u);
    EXPECT_FLOAT_EQ(frame->m_fDotSize, 8.0f);
    EXPECT_FLOAT_EQ(g_fDotSize, 8.0f);

    // Reopened: the fifth radio button; Cancel changes nothing.
    CDialog::SetModalHandler([](CDialog& d) {
        auto& dlg = dynamic_cast<CPointShapeDlg&>(d);
        EXPECT_TRUE(dlg.m_pRadio[4]->isChecked());
        EXPECT_EQ(dlg.m_pSize->text(), "0.8");
        dlg.m_pRadio[1]->setChecked(true);
        return IDCANCEL;
    });
    frame->OnCommand(ID_SETTINGS_DOT_SHAPE);
    EXPECT_EQ(g_nDotShape, 8);

    // A size that is no number keeps the dialog open.
    CMessageBoxCapture boxes;
    CPointShapeDlg dlg(nullptr, 0, 5.0f);
    dlg.LoadValues();
    dlg.m_pSize->setText("abc");
    dlg.accept();
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(SettingsDialogsTest, MonitorSetsTheRealSizeZoom)
{
    // Without a known physical resolution the choice of resolution gives the zoom.
    EXPECT_FLOAT_EQ(CMonitorDlg::ActualZoom(0, 0.0), 6.81f);
    EXPECT_FLOAT_EQ(CMonitorDlg::ActualZoom(1, 0.0), 8.78f);
    EXPECT_FLOAT_EQ(CMonitorDlg::ActualZoom(2, 5000.0), 10.85f);
    // With one, the view maps with it, and ten view units are a millimetre.
    EXPECT_FLOAT_EQ(CMonitorDlg::ActualZoom(0, 96.0), 10.0f);
    EXPECT_FLOAT_EQ(CMonitorDlg::ActualZoom(2, 141.2), 10.0f);

    // The stored text: its number, else 1.0, so a damaged value never reaches the view's zoom.
    const std::pair<const char*, float> texts[] = {{"", 1.0f},    {"8.780000", 8.78f}, {"nan", 1.0f},
                                                   {"inf", 1.0f}, {"-3", 1.0f},        {"0", 1.0f},
                                                   {"x", 1.0f}};
    for (const auto& [text, zoom] : texts)
        EXPECT_FLOAT_EQ(CMonitorDlg::ZoomFromText(text), zoom) << text;
    WriteProfileString("Settings", "Actual Zoom", "nan");
    CMainFrame* frame = StartWithDocument();
    EXPECT_FLOAT_EQ(frame->m_fActualZoom, 1.0f);
    for (int monitor = 0; monitor < 3; ++monitor) {
        CMonitorDlg dlg(nullptr);
        dlg.m_dPhysicalDpi = 0.0;
        CDialog::SetModalHandler([&](CDialog&) {
            if (monitor == 0) {
                // Nothing stored: 17 inch and 1024×768.
                EXPECT_TRUE(dlg.m_pMonitor[0]->isChecked());
                EXPECT_TRUE(dlg.m_pResolution[1]->isChecked());
            }
            dlg.m_pMonitor[monitor]->setChecked(true);
            return IDOK;
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(GetProfileString("Settings", "Actual Zoom"), "8.780000");
        EXPECT_EQ(GetProfileInt("Settings", "Monitor", -1), monitor);
        EXPECT_EQ(GetProfileInt("Settings", "Resolving Power", -1), 1);
        EXPECT_FLOAT_EQ(frame->m_fActualZoom, 8.78f);
    }
    CMonitorDlg known(nullptr);
    known.m_dPhysicalDpi = 110.0;
    CDialog::SetModalHandler([&](CDialog&) {
        EXPECT_TRUE(known.m_pMonitor[2]->isChecked());
        known.m_pResolution[0]->setChecked(true);
        return IDOK;
    });
    known.DoModal();
    EXPECT_EQ(GetProfileString("Settings", "Actual Zoom"), "10.000000");

    // 实际尺寸放大 sets the view's zoom to it.
    CDialog::SetModalHandler({});
    frame->m_fActualZoom = 8.78f;
    frame->OnCommand(ID_VIEW_ACTUAL_SIZE);
    EXPECT_FLOAT_EQ(frame->GetActiveView()->Scale, 8.78f);
}

TEST_F(SettingsDialogsTest, PlotterCalibrationFactors)
{
    float fx = 0.5f, fy = 0.5f;
    EXPECT_TRUE(CPlotterCalibrationDlg::Factors(100.0f, 101.0f, 200.0f, 199.0f, 1.0f, fx, fy));
    EXPECT_FLOAT_EQ(fx, 1.01f);
    EXPECT_FLOAT_EQ(fy, 0.995f);
    EXPECT_TRUE(CPlotterCalibrationDlg::Factors(100.0f, 101.0f, 100.0f, 100.0f, 2.0f, fx, fy));
    EXPECT_FLOAT_EQ(fx, 0.505f);
    // A drawn length of 0 (or any length or scale that is not positive) gives no factors.
    const float refused[][5] = {{0, 101, 100, 100, 1}, {100, 101, -1, 100, 1}, {100, 0, 100, 100, 1},
                                {100, 100, 100, 100, 0}, {1e-40f, 100, 100, 100, 1}};
    for (const auto& r : refused) {
        fx = fy = 7.0f;
        EXPECT_FALSE(CPlotterCalibrationDlg::Factors(r[0], r[1], r[2], r[3], r[4], fx, fy));
        EXPECT_EQ(fx, 7.0f);
    }

    CMainFrame* frame = StartWithDocument();
    CDialog::SetModalHandler([](CDialog& d) {
        auto& dlg = dynamic_cast<CPlotterCalibrationDlg&>(d);
        EXPECT_EQ(dlg.m_pEdit[0]->text(), "100");
        EXPECT_EQ(dlg.m_pEdit[1]->text(), "100");
        dlg.m_pEdit[1]->setText("101");
        return IDOK;
    });
    frame->OnCommand(ID_SETTINGS_PLOTTER);
    EXPECT_EQ(GetProfileString("Settings", "PlotterErrorX"), "1.010000");
    EXPECT_EQ(GetProfileString("Settings", "PlotterErrorY"), "1.000000");
    EXPECT_FLOAT_EQ(frame->GetActiveView()->PlotterErrorX, 1.01f);
    // An OK on a drawn length of 0 is refused with a message and the dialog stays open: the
    // user then cancels, and nothing changes.
    {
        CMessageBoxCapture refusals;
        int asked = 0;
        CDialog::SetModalHandler([&asked](CDialog& d) {
            auto& dlg = dynamic_cast<CPlotterCalibrationDlg&>(d);
            EXPECT_EQ(dlg.GetRefusedOkCount(), asked);
            if (asked++ > 0)
                return IDCANCEL;
            EXPECT_EQ(dlg.m_pEdit[0]->text(), "100");
            EXPECT_EQ(dlg.m_pEdit[1]->text(), "101");
            dlg.m_pEdit[2]->setText("0");
            return IDOK;
        });
        frame->OnCommand(ID_SETTINGS_PLOTTER);
        EXPECT_EQ(asked, 2);
        ASSERT_EQ(refusals.m_requests.size(), 1u);
        EXPECT_EQ(refusals.m_requests[0].text, "长度必须大于零。");
        EXPECT_EQ(GetProfileString("Settings", "PlotterErrorY"), "1.000000");
        EXPECT_FLOAT_EQ(frame->GetActiveView()->PlotterErrorX, 1.01f);
    }

    // The user's OK on a drawn length of 0 is refused with a message; the dialog stays open.
    CMessageBoxCapture boxes;
    CPlotterCalibrationDlg dlg(nullptr, 1.0f, 1.0f);
    dlg.LoadValues();
    dlg.m_pEdit[0]->setText("0");
    dlg.accept();
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(SettingsDialogsTest, FashionSketchCommandShowsAndHidesThePictureWindow)
{
    CMainFrame* frame = StartWithDocument();
    CDesignView* view = frame->GetActiveView();
    auto checked = [&] {
        CCmdUI ui(ID_VIEW_SKETCH);
        frame->RouteCommand(ID_VIEW_SKETCH, &ui);
        return ui.m_nCheck;
    };
    EXPECT_EQ(checked(), 0);
    frame->OnCommand(ID_VIEW_SKETCH);
    ASSERT_NE(view->SketchPicture, nullptr);
    EXPECT_TRUE(view->SketchPicture->isVisible());
    EXPECT_EQ(checked(), 1);
    EXPECT_EQ(frame->m_wndCommandBar->m_wndPrompt->text(), "时装效果图；请左键双击调入款式图，或右键关闭");
    frame->OnCommand(ID_VIEW_SKETCH);
    EXPECT_FALSE(view->SketchPicture->isVisible());
    EXPECT_EQ(checked(), 0);
    frame->OnCommand(ID_VIEW_SKETCH);
    EXPECT_TRUE(view->SketchPicture->isVisible());
    // A right click hides it and empties the prompt.
    view->SketchPicture->OnRButtonUp();
    EXPECT_FALSE(view->SketchPicture->isVisible());
    EXPECT_TRUE(frame->m_wndCommandBar->m_wndPrompt->text().isEmpty());
}
