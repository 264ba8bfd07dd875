// The drawing view's plot members: a job from the port's opening to the writer, through the
// view as the plot commands use it.
#include "drawview/DrawView.h"

#include "CommPort.h"
#include "MessageBox.h"
#include "PlotWriter.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "base/PlotBuffer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

class DrawViewPlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        m_dir = shelltest::MakeTempDir("view-plot");
        ::setenv("SUITE_DATA_DIR", m_dir.c_str(), 1); // no stroke font there
        m_file = m_dir + "/job.plt";
        CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", m_file);
        PlotPageEnds.Clear();
    }
    void TearDown() override
    {
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        ::unsetenv("SUITE_DATA_DIR");
        shelltest::ProcessEvents();
        std::filesystem::remove_all(m_dir);
    }
    // Two pages into the view's buffer, their ends recorded.
    static std::string BuildTwoPages(CDrawView& view)
    {
        std::string job;
        for (const char* page : {"\x1b%-1B;BP;IN;PU;PA0,0;PD100,100;PU;PA200,0;PG;", "PU;PA0,0;PD0,300;PU;PA400,0;PG;"}) {
            view.PlotBuffer.Append(page, -1);
            job += page;
            PlotPageEnds.AddPageEnd(view.PlotBuffer.GetLength());
        }
        return job;
    }
    std::string Written() const
    {
        std::ifstream in(m_file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    shelltest::CQtApp m_app;
    std::string m_dir, m_file;
};

bool RunUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

TEST_F(DrawViewPlotTest, AJobGoesFromThePortToTheWriterPageByPage)
{
    CMessageBoxCapture capture(IDYES);
    CDrawView view;
    ASSERT_TRUE(view.BeginPlotJob("LPT1"));
    EXPECT_TRUE(IsOpenHandle(view.PlotPortHandle));
    EXPECT_EQ(view.PlotPortName, "LPT1");
    const std::string job = BuildTwoPages(view);
    ASSERT_TRUE(view.StartPlotWriter(true));
    EXPECT_EQ(view.PlotPortHandle, nullptr);
    EXPECT_EQ(view.PlotBuffer.GetLength(), 0);
    ASSERT_TRUE(RunUntil([&] { return !view.PlotWriter.IsBusy(); }));
    EXPECT_EQ(Written(), job);
    ASSERT_EQ(capture.m_requests.size(), 2u);
    EXPECT_EQ(capture.m_requests[0].text, CPlotBuffer::MissingStrokeFontText(m_dir));
    EXPECT_EQ(capture.m_requests[1].text, kPlotNextPageQuestion);
}

TEST_F(DrawViewPlotTest, AMissingDeviceOrAnotherNameFailsToConnect)
{
    CSettingsStore::Instance().SetString(PortSettingsKey(), "COM1", "/dev/no-such-plotter-port");
    CMessageBoxCapture capture;
    CDrawView view;
    EXPECT_FALSE(view.BeginPlotJob("COM1"));
    EXPECT_EQ(view.PlotPortHandle, INVALID_HANDLE_VALUE);
    ASSERT_EQ(capture.m_requests.size(), 2u);
    // The failure names the port's device and why.
    EXPECT_EQ(capture.m_requests[1].text, "绘图仪连接失败\n端口 COM1：/dev/no-such-plotter-port\n原因：设备或文件不存在");
    ASSERT_TRUE(view.PlotBuffer.Open(16));
    EXPECT_FALSE(view.OpenPlotterPort("LPT3", &view.PlotBuffer));
    EXPECT_FALSE(view.OpenPlotterPort("", &view.PlotBuffer));
    EXPECT_EQ(view.PlotBuffer.GetCapacity(), 16); // untouched
    EXPECT_FALSE(view.StartPlotWriter(false));
}

TEST_F(DrawViewPlotTest, ABusyViewRefusesASecondJobAndAViewClosedMidJobStopsItsWriter)
{
    CMessageBoxCapture capture(IDYES);
    auto view = std::make_unique<CDrawView>();
    ASSERT_TRUE(view->BeginPlotJob("LPT1"));
    BuildTwoPages(*view);
    ASSERT_TRUE(view->StartPlotWriter(true));
    // The first page is written and the question waits for this thread, whose events do not run.
    for (int i = 0; i < 10000 && Written().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(Written().empty());
    EXPECT_TRUE(view->PlotWriter.IsBusy());
    EXPECT_FALSE(view->BeginPlotJob("LPT1"));
    ASSERT_FALSE(capture.m_requests.empty());
    EXPECT_EQ(capture.m_requests.back().text, kPlotterBusy);
    const size_t asked = capture.m_requests.size();
    view.reset(); // closed mid-job: the writer stops, the question is given up
    shelltest::ProcessEvents();
    EXPECT_EQ(capture.m_requests.size(), asked); // the question is never shown
    EXPECT_EQ(Written().find("PD0,300"), std::string::npos);
}

TEST_F(DrawViewPlotTest, PageUnitsBecomePlotterUnitsByTheFactor)
{
    CDrawView view;
    view.PlotterFactor = 2.5f;
    FloatPoint f{1.5f, -2.25f};
    view.ScalePlotPointF(&f);
    EXPECT_FLOAT_EQ(f.x, 3.75f);
    EXPECT_FLOAT_EQ(f.y, -5.625f);
    CPoint p{3, -7};
    view.ScalePlotPoint(&p);
    EXPECT_EQ(p, (CPoint{7, -17})); // truncated toward zero
    float v = 4.0f;
    view.ScalePlotValue(&v);
    EXPECT_FLOAT_EQ(v, 10.0f);
}
