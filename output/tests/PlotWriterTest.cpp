// The plotter port and the writer threads, with the device played by a file, a pseudo-terminal or
// /dev/full; and the plotter models' texts.
#include "PlotWriter.h"

#include "../../entities/tests/StrokeFontBuilder.h"
#include "CommPort.h"
#include "DC.h"
#include "MessageBox.h"
#include "PlotterModel.h"
#include "PseudoTerminal.h"
#include "SettingsStore.h"
#include "base/PlotBuffer.h"
#include "base/PlotText.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using ptytest::RunUntil;

class PlotWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        // A folder of each test's own: the missing stroke font is told once for each folder.
        m_dir = std::filesystem::temp_directory_path() /
                ("plot-writer-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        // No stroke font: Open says so once; the tests answer it.
        ::setenv("SUITE_DATA_DIR", m_dir.c_str(), 1);
        PlotPageEnds.Clear();
    }
    void TearDown() override
    {
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        ::unsetenv("SUITE_DATA_DIR");
        QCoreApplication::processEvents();
        std::filesystem::remove_all(m_dir);
    }
    static void MapPort(const std::string& name, const std::string& path)
    {
        CSettingsStore::Instance().SetString(PortSettingsKey(), name, path);
    }
    // A job of pages "page1;" … in the buffer, the page ends in PlotPageEnds.
    static std::string BuildPages(CPlotBuffer& buffer, int pages)
    {
        std::string all;
        for (int i = 1; i <= pages; ++i) {
            const std::string page = "PU;PA" + std::to_string(i * 100) + ",0;PD0,0;PG;";
            buffer.Append(page, -1);
            all += page;
            EXPECT_TRUE(PlotPageEnds.AddPageEnd(buffer.GetLength()));
        }
        return all;
    }
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path m_dir;
};

} // namespace

TEST_F(PlotWriterTest, OnlyTheFourPortNamesOpenAndAMissingDeviceFails)
{
    CMessageBoxCapture capture;
    for (const char* name : {"LPT3", "", "com1", "COM3"}) {
        CPlotBuffer buffer;
        ASSERT_TRUE(buffer.Open(16));
        buffer.Append("IN;", -1);
        HANDLE port = nullptr;
        EXPECT_FALSE(OpenPlotterPort(name, buffer, port)) << name;
        EXPECT_EQ(port, nullptr) << name;
        EXPECT_EQ(buffer.GetText(), "IN;") << name;
        EXPECT_EQ(buffer.GetCapacity(), 16) << name;
    }
    MapPort("COM1", "/dev/no-such-plotter");
    MapPort("LPT2", "");
    for (const char* name : {"COM1", "LPT2"}) {
        CPlotBuffer buffer;
        HANDLE port = nullptr;
        EXPECT_FALSE(OpenPlotterPort(name, buffer, port)) << name;
        EXPECT_EQ(port, INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(buffer.GetCapacity(), 4096000) << name; // the buffer was opened
    }
    EXPECT_FALSE(std::filesystem::exists("/dev/no-such-plotter"));
}

TEST_F(PlotWriterTest, APortMappedToAFileGetsATwoPageJobByteForByte)
{
    const auto file = m_dir / "job.plt";
    MapPort("LPT1", file.string());
    CMessageBoxCapture capture(IDYES);
    CPlotBuffer buffer;
    HANDLE port = nullptr;
    ASSERT_TRUE(OpenPlotterPort("LPT1", buffer, port));
    const std::string job = BuildPages(buffer, 2);
    buffer.m_hPort = port;
    CPlotWriter writer;
    ASSERT_TRUE(writer.Start(buffer, true));
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_FALSE(buffer.HasStrokeFont());
    EXPECT_EQ(buffer.m_hPort, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !writer.IsBusy(); }));
    writer.Wait();
    EXPECT_EQ(ReadFile(file), job);
    EXPECT_EQ(writer.GetLastJob()->exitCode, 100);
    EXPECT_EQ(writer.GetLastJob()->pagesSent, 2);
    // The missing stroke font, then one question between the two pages.
    ASSERT_EQ(capture.m_requests.size(), 2u);
    EXPECT_EQ(capture.m_requests[1].text, kPlotNextPageQuestion);
    EXPECT_EQ(capture.m_requests[1].type & 0xF, static_cast<unsigned>(MB_YESNO));
}

TEST_F(PlotWriterTest, ASerialPortRunsAt9600With8N1AndXonXoff)
{
    ptytest::CPseudoTerminal pty;
    ASSERT_FALSE(pty.Follower().empty());
    MapPort("COM2", pty.Follower());
    CMessageBoxCapture capture;
    CPlotBuffer buffer;
    HANDLE port = nullptr;
    ASSERT_TRUE(OpenPlotterPort("COM2", buffer, port));
    termios t{};
    ASSERT_EQ(::tcgetattr(FdFromHandle(port), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(t.c_cc[VTIME], 10);
    // Not shared: a second open of the same port fails while the first holds it.
    CPlotBuffer other;
    HANDLE second = nullptr;
    EXPECT_FALSE(OpenPlotterPort("COM2", other, second));

    const std::string job = "\x1b%-1B;BP;IN;PS4000,3600;SP1;PU;PA0,0;PU;PA100,100;PD200,200;PU;PA0,0;PG;";
    buffer.Append(job, -1);
    buffer.m_hPort = port;
    CPlotWriter writer;
    ASSERT_TRUE(writer.Start(buffer, false));
    EXPECT_EQ(pty.Read(job.size(), std::chrono::milliseconds(10000), true), job);
    ASSERT_TRUE(RunUntil([&] { return !writer.IsBusy(); }));
    EXPECT_EQ(writer.GetLastJob()->writeError, 0);
}

TEST_F(PlotWriterTest, PageByPageAsksBetweenPagesAndStopsAtNo)
{
    const struct {
        int pages;
        int yesAnswers; // then No
        int sent;
        size_t questions;
    } cases[] = {{5, 1, 2, 2}, {1, 0, 1, 0}, {3, 5, 3, 2}};
    for (const auto& c : cases) {
        const auto file = m_dir / "pages.plt";
        MapPort("LPT1", file.string());
        int answered = 0;
        std::vector<std::string> asked;
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
            asked.push_back(r.text);
            if (r.text != kPlotNextPageQuestion)
                return IDOK;
            return answered++ < c.yesAnswers ? IDYES : IDNO;
        });
        CPlotBuffer buffer;
        HANDLE port = nullptr;
        ASSERT_TRUE(OpenPlotterPort("LPT1", buffer, port));
        PlotPageEnds.Clear();
        const std::string job = BuildPages(buffer, c.pages);
        buffer.m_hPort = port;
        CPlotWriter writer;
        ASSERT_TRUE(writer.Start(buffer, true));
        ASSERT_TRUE(RunUntil([&] { return !writer.IsBusy(); }));
        SetMessageBoxHandler(previous);
        EXPECT_EQ(writer.GetLastJob()->pagesSent, c.sent) << c.pages;
        EXPECT_EQ(ReadFile(file), job.substr(0, static_cast<size_t>(PlotPageEnds.anEndOffsets[c.sent - 1])))
            << c.pages;
        // (The missing stroke font is told at the first job only.)
        EXPECT_EQ(static_cast<size_t>(std::count(asked.begin(), asked.end(), std::string(kPlotNextPageQuestion))),
                  c.questions)
            << c.pages;
        EXPECT_EQ(buffer.GetLength(), 0);
    }
}

TEST_F(PlotWriterTest, AFailedWriteStopsTheJobAndIsReported)
{
    MapPort("LPT2", "/dev/full");
    CMessageBoxCapture capture(IDYES);
    CPlotBuffer buffer;
    HANDLE port = nullptr;
    ASSERT_TRUE(OpenPlotterPort("LPT2", buffer, port));
    BuildPages(buffer, 3);
    buffer.m_hPort = port;
    CPlotWriter writer;
    ASSERT_TRUE(writer.Start(buffer, true));
    ASSERT_TRUE(RunUntil([&] { return !writer.IsBusy() && capture.m_requests.size() >= 2; }));
    EXPECT_EQ(writer.GetLastJob()->pagesSent, 0);
    EXPECT_EQ(writer.GetLastJob()->writeError, ENOSPC);
    ASSERT_EQ(capture.m_requests.size(), 2u); // no question after the failed page
    EXPECT_EQ(capture.m_requests[1].text, kPlotWriteFailed);
}

TEST_F(PlotWriterTest, ABusyWriterRefusesASecondJobAndStopsWhenItGoes)
{
    const auto file = m_dir / "busy.plt";
    MapPort("LPT1", file.string());
    CMessageBoxCapture capture(IDYES);
    {
        CPlotBuffer buffer;
        HANDLE port = nullptr;
        ASSERT_TRUE(OpenPlotterPort("LPT1", buffer, port));
        BuildPages(buffer, 2);
        buffer.m_hPort = port;
        CPlotWriter writer;
        ASSERT_TRUE(writer.Start(buffer, true));
        // The first page is written; the question then waits for this thread's events, which do
        // not run here: the writer stays busy.
        for (int i = 0; i < 10000 && std::filesystem::file_size(file) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(std::filesystem::file_size(file), 0u);
        EXPECT_TRUE(writer.IsBusy());
        HANDLE second = nullptr;
        CPlotBuffer other;
        ASSERT_TRUE(OpenPlotterPort("LPT1", other, second));
        other.m_hPort = second;
        EXPECT_FALSE(writer.Start(other, false));
        EXPECT_EQ(other.m_hPort, second);
        CloseHandle(other.m_hPort);
        // The writer goes with the question unanswered.
    }
    QCoreApplication::processEvents();
}

TEST_F(PlotWriterTest, MoreThan99PagesAreRefusedAndThePortClosed)
{
    CMessageBoxCapture capture;
    HANDLE port = HandleFromFd(::dup(1));
    EXPECT_TRUE(CheckPlotPageCount(99, port));
    EXPECT_TRUE(IsOpenHandle(port));
    EXPECT_FALSE(CheckPlotPageCount(2000000000, port));
    EXPECT_EQ(port, nullptr);
    ASSERT_EQ(capture.m_requests.size(), 1u);
    EXPECT_EQ(capture.m_requests[0].text, kPlotTooManyPages);
    PlotPageEnds.Clear();
    for (int i = 0; i < PlotPageTable::kMaxPages; ++i)
        EXPECT_TRUE(PlotPageEnds.AddPageEnd(i));
    EXPECT_FALSE(PlotPageEnds.AddPageEnd(100));
    EXPECT_EQ(PlotPageEnds.nPageCount, 99);
}

TEST(PlotterModelTest, FactorsSetUpTextsAndSegments)
{
    const struct {
        const char* resolution;
        double factor;
    } factors[] = {{"0.025", 4.0}, {"0.500", 2.0}, {"1.000", 1.0}, {"", 1.0}, {"0.5", 1.0}};
    for (const auto& f : factors)
        EXPECT_EQ(PlotterFactor(f.resolution), f.factor) << f.resolution;

    EXPECT_EQ(PlotterSetupText("标准笔式绘图仪", 1000, 900, 4.0, 1), "BP;IN;PS40000,36000;SP1;PU;PA0,0;");
    EXPECT_EQ(PlotterSetupText("标准笔式绘图仪", 1000, 900, 1.0, 1, true), "BP;IN;PS10000,9000;SP1;PU;PA0,0;PD;PU;");
    EXPECT_EQ(PlotterSetupText("力远", 1000, 900, 4.0, 1), "BP;IN;SP1;PU;PA0,0;PD;PU;");
    EXPECT_EQ(PlotterSetupText("力宇", 1000, 900, 4.0, 1), "");
    EXPECT_EQ(PlotterPortPreamble("力宇"), "Z,U0,0,&0,0,");
    EXPECT_EQ(PlotterPagePrefix("力宇"), "Z,U0,0,");
    EXPECT_EQ(PlotterPageSuffix("力宇"), "&0,0,");
    EXPECT_EQ(PlotterPagePrefix("标准笔式绘图仪"), "");
    EXPECT_EQ(PlotterSetupText("other", 1000, 900, 4.0, 1), "");
    EXPECT_EQ(PlotterJobEscape(), "\x1b%-1B;");
    EXPECT_EQ(PlotterJobEscape(true), "\x1b%-1B");
    EXPECT_EQ(PlotterPageEnd(12000), "PU;PA12000,0;PG;");
    EXPECT_EQ(PlotSegmentCount(1000, 300), 3);
    EXPECT_EQ(PlotSegmentCount(300, 300), 0);
    EXPECT_EQ(PlotSegmentCount(1000, 0), 0);
}

namespace {

// An HPGL reader of its own, for the tests: the pen's strokes of a job (PU, PD, PA with their
// points; set-up commands and the escape are passed over).
struct HpglStroke {
    int x0, y0, x1, y1;
};

std::vector<HpglStroke> ReadHpgl(const std::string& job, std::string* error)
{
    std::vector<HpglStroke> strokes;
    bool down = false;
    int x = 0, y = 0;
    size_t i = 0;
    if (job.compare(0, 1, "\x1b") == 0)
        i = job.find('B') + 1; // "\x1b%-1B"
    while (i < job.size()) {
        size_t end = job.find(';', i);
        if (end == std::string::npos)
            end = job.size();
        const std::string command = job.substr(i, end - i);
        i = end + 1;
        if (command.size() < 2)
            continue;
        const std::string name = command.substr(0, 2);
        std::vector<long> values;
        for (size_t p = 2; p < command.size();) {
            char* stop = nullptr;
            values.push_back(std::strtol(command.c_str() + p, &stop, 10));
            p = static_cast<size_t>(stop - command.c_str());
            if (p < command.size() && command[p] != ',') {
                *error = "bad number in " + command;
                return {};
            }
            ++p;
        }
        if (name == "PU" || name == "PD" || name == "PA") {
            if (name == "PU")
                down = false;
            if (name == "PD")
                down = true;
            if (values.size() % 2 != 0) {
                *error = "odd coordinates in " + command;
                return {};
            }
            for (size_t v = 0; v < values.size(); v += 2) {
                const int nx = static_cast<int>(values[v]), ny = static_cast<int>(values[v + 1]);
                if (down)
                    strokes.push_back({x, y, nx, ny});
                x = nx;
                y = ny;
            }
        } else if (name != "IN" && name != "BP" && name != "SP" && name != "PS" && name != "PG") {
            *error = "unknown command " + command;
            return {};
        }
    }
    return strokes;
}

} // namespace

TEST_F(PlotWriterTest, ATextJobReadsBackWithThePenInsideTheTextsBox)
{
    const auto file = m_dir / "text.plt";
    MapPort("LPT1", file.string());
    CMessageBoxCapture capture;
    CPlotBuffer buffer;
    HANDLE port = nullptr;
    ASSERT_TRUE(OpenPlotterPort("LPT1", buffer, port));
    buffer.SetStrokeFont(strokefont::TestFont());
    buffer.m_bNoClip = 1;
    buffer.m_dStripScale = 4.0;
    buffer.Append(PlotterJobEscape() + PlotterSetupText("标准笔式绘图仪", 1000, 900, 4.0, 1), -1);
    LOGFONT lf;
    lf.lfHeight = -72;
    CDC dc;
    // "A中" at the top-left corner (4000, 8000), scale 4: 72 units high, 36 + 72 wide.
    CPlotText("A\xD6\xD0", lf, 4.0f).WriteStrokes(&buffer, &dc, 4000, 8000);
    buffer.Append(PlotterPageEnd(40000), -1);
    buffer.m_hPort = port;
    CPlotWriter writer;
    ASSERT_TRUE(writer.Start(buffer, false));
    ASSERT_TRUE(RunUntil([&] { return !writer.IsBusy(); }));
    std::string error;
    const std::vector<HpglStroke> strokes = ReadHpgl(ReadFile(file), &error);
    ASSERT_TRUE(error.empty()) << error;
    // "A": two lines and one, "中": one; each stroke also puts the pen down on its first point.
    ASSERT_EQ(std::count_if(strokes.begin(), strokes.end(), [](const HpglStroke& s) { return s.x0 != s.x1 || s.y0 != s.y1; }), 4);
    for (const HpglStroke& s : strokes)
        for (const auto& [px, py] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}}) {
            EXPECT_GE(px, 4000);
            EXPECT_LE(px, 4000 + 108 * 4);
            EXPECT_GE(py, 8000 - 72 * 4);
            EXPECT_LE(py, 8000);
        }
}
