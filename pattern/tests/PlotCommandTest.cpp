// 打印到绘图仪 from the File menu, its dialogs answered as a user answers them, the job written
// by the writer thread to a port mapped to a file: golden jobs byte for byte (page by page from 5
// down to 2 with its page ends, each model's set-up, segmented plotting), read back by our own
// HPGL reader and rendered by hp2xx where it is installed; the typed page ranges that are refused;
// the notches back on the seam line after the job.
#include "CommPort.h"
#include "Deliverable.h"
#include "FileDialog.h"
#include "HpglReader.h"
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "PlotWriter.h"
#include "PlotterDlg.h"
#include "PlotterSettingsSupport.h"
#include "PrintPresetDlg.h"
#include "PrintRangeDlg.h"
#include "ProgramSession.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawNotches.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace plotcommandtest {

namespace fs = std::filesystem;
using programtest::CProgramSession;
using toolharness::LiveMenuItem;

// What the user chooses in the three dialogs of the command.
struct PlotChoice {
    QString model = QStringLiteral("标准笔式绘图仪");
    QString port = QStringLiteral("LPT1");
    QString resolution = QStringLiteral("1.000");
    int paperLength = 100;
    int paperWidth = 100;
    bool segmented = false;
    int segmentLength = 300;
    bool plotterOk = true;
    bool presetOk = true;
    QString scale; // the preset's scale; empty: as the preset offers it
    bool seamLines = true;
    bool labels = true; // the five label boxes
    QString printedX = QStringLiteral("500"), printedY = QStringLiteral("500"); // over 500 drawn
    bool rangeOk = true;
    bool pageRange = false;
    QString from, to;
    bool pageByPage = false;
    // When given, answers the plotter dialog in place of the choices above.
    std::function<int(CPlotterDlg&)> plotter;
};

// The dialogs answered in the user's place; each asked dialog's id is noted.
CDialog::ModalHandler Answer(const PlotChoice& c, std::vector<unsigned>* asked)
{
    return [c, asked](CDialog& dialog) -> int {
        asked->push_back(dialog.GetTemplateId());
        if (auto* d = dynamic_cast<CPlotterDlg*>(&dialog)) {
            if (c.plotter)
                return c.plotter(*d);
            if (!c.plotterOk)
                return IDCANCEL;
            d->m_pModel->setCurrentText(c.model);
            d->m_pPort->setCurrentIndex(d->m_pPort->findText(c.port));
            d->m_pResolution->setCurrentText(c.resolution);
            d->m_pPaperLengthEdit->setText(QString::number(c.paperLength));
            d->m_pPaperWidthEdit->setText(QString::number(c.paperWidth));
            if (d->m_pSegPrint->isChecked() != c.segmented)
                d->m_pSegPrint->click();
            d->m_pSegLengthEdit->setText(QString::number(c.segmentLength));
            return IDOK;
        }
        if (auto* d = dynamic_cast<CPrintPresetDlg*>(&dialog)) {
            if (!c.presetOk)
                return IDCANCEL;
            if (!c.scale.isEmpty())
                d->m_pScale->setCurrentIndex(d->m_pScale->findText(c.scale));
            if (d->m_pSeam->isChecked() != c.seamLines)
                d->m_pSeam->click();
            for (QCheckBox* box : {d->m_pStyleNo, d->m_pPieceName, d->m_pMaterial, d->m_pSizeName, d->m_pSetCount})
                box->setChecked(c.labels);
            d->m_pDrawnX->setText(QStringLiteral("500"));
            d->m_pDrawnY->setText(QStringLiteral("500"));
            d->m_pPrintedX->setText(c.printedX);
            d->m_pPrintedY->setText(c.printedY);
            return IDOK;
        }
        if (auto* d = dynamic_cast<CPrintRangeDlg*>(&dialog)) {
            if (!c.rangeOk)
                return IDCANCEL;
            if (c.pageRange) {
                d->m_pRange->click();
                d->m_pFrom->setText(c.from);
                d->m_pTo->setText(c.to);
            }
            (c.pageByPage ? d->m_pPageByPage : d->m_pContinuous)->click();
            return IDOK;
        }
        return IDCANCEL;
    };
}

class PlotCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.Started());
        m_dir = shelltest::MakeTempDir("plot-command");
        ::setenv("SUITE_DATA_DIR", m_dir.c_str(), 1); // no stroke font: texts go the outline path
        m_file = m_dir + "/plotter.plt";
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", m_file);
    }
    void TearDown() override
    {
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        CSettingsStore::Instance().DeleteKey(SharedPortSettingsKey());
        ::unsetenv("SUITE_DATA_DIR");
        fs::remove_all(m_dir);
    }

    // 打印到绘图仪 from the File menu with the choices; then the writer's job runs to its end (the
    // caller's message capture answers the question between pages). The dialogs asked, in order.
    std::vector<unsigned> Plot(const PlotChoice& choice)
    {
        std::vector<unsigned> asked;
        auto previous = CDialog::SetModalHandler(Answer(choice, &asked));
        QAction* item = LiveMenuItem(m_program.Frame(), {QStringLiteral("文件(&F)"), QStringLiteral("打印到绘图仪")});
        EXPECT_NE(item, nullptr);
        m_program.Frame()->UpdateCommandUI();
        EXPECT_TRUE(item && item->isEnabled());
        if (item)
            item->trigger();
        CDialog::SetModalHandler(std::move(previous));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (View().PlotWriter.IsBusy() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(View().PlotWriter.IsBusy());
        return asked;
    }
    std::string Written() const
    {
        std::ifstream in(m_file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CDesignView& View() { return *m_program.View(); }
    CDesignDoc& Doc() { return *m_program.Doc(); }

    CProgramSession m_program;
    std::string m_dir, m_file;
};

// The messages the user saw, but the missing stroke font's.
std::vector<std::string> Told(const CMessageBoxCapture& box)
{
    std::vector<std::string> told;
    for (const MessageBoxRequest& r : box.m_requests)
        if (r.text.find("单线体") == std::string::npos)
            told.push_back(r.text);
    return told;
}

// Renders one page for a person to look at, where hp2xx is installed.
void Render(const std::string& hpgl, const std::string& name)
{
    if (::access("/usr/bin/hp2xx", X_OK) != 0)
        return;
    const fs::path dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "hpgl";
    fs::create_directories(dir);
    std::ofstream(dir / (name + ".hpgl")) << "IN;SP1;" << hpgl;
    const std::string command =
        "cd " + dir.string() + " && /usr/bin/hp2xx -q -m png -f " + name + ".png " + name + ".hpgl >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(dir / (name + ".png")));
}

TEST_F(PlotCommandTest, PageByPageFromFiveDownToTwoWithThePageEndsInThatOrder)
{
    // 2000 × 100 mm at 0.23 on paper of 100 × 100 mm: five pages across, one down. A cross mark
    // on page 3 only.
    Doc().AddObject(new CDrawLine(0, 0, 2000, 0));
    Doc().AddObject(new CDrawLine(0, 0, 0, 100));
    auto* point = new CDrawPoint(1000, 50);
    point->m_nDotShape = 0;
    Doc().AddObject(point);
    PlotChoice c;
    c.pageRange = true;
    c.from = QStringLiteral("5");
    c.to = QStringLiteral("2");
    c.pageByPage = true;
    CMessageBoxCapture box(IDYES);
    const std::vector<unsigned> asked = Plot(c);
    EXPECT_EQ(asked, (std::vector<unsigned>{CPlotterDlg::IDD, CPrintPresetDlg::IDD, CPrintRangeDlg::IDD}));
    EXPECT_EQ(View().PagesAcross, 5);
    EXPECT_EQ(View().PagesDown, 1);

    const std::vector<std::string> pages = {
        "\x1b%-1B;BP;IN;PS1000,1000;SP1;PU;PA0,0;PU;PA-3,770;PD600,770;PU;PA230,0;PG;", // page 5
        "PU;PA-3,770;PD1003,770;PU;PA230,0;PG;",                                          // page 4
        "PU;PA-3,770;PD1003,770;PU;PA296,881;PD303,888;PU;PA296,888;PD303,881;PU;PA230,0;PG;", // page 3
        "PU;PA-3,770;PD1003,770;PU;PA230,0;PG;",                                          // page 2
    };
    std::string job;
    std::vector<int> ends;
    for (const std::string& p : pages) {
        job += p;
        ends.push_back(static_cast<int>(job.size()));
    }
    EXPECT_EQ(Written(), job);
    const PlotJob* sent = View().PlotWriter.GetLastJob();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->pageEnds, ends);
    EXPECT_EQ(sent->pagesSent, 4);
    std::vector<std::string> questions = Told(box);
    EXPECT_EQ(questions, std::vector<std::string>(3, kPlotNextPageQuestion));

    const hpglread::ReadPlot read = hpglread::ReadHpgl(Written(), 1000, 1000);
    EXPECT_TRUE(read.wellFormed);
    EXPECT_TRUE(read.inside);
    EXPECT_EQ(read.pages, 4);
    Render(pages[2], "plot-page3");
}

TEST_F(PlotCommandTest, EachModelsSetUpAndFraming)
{
    struct Case {
        const char* name;
        QString model, port, resolution;
        int length, width;
        std::string want;
    };
    // One line of 100 × 50 mm: one page.
    const std::vector<Case> cases = {
        {"the standard pen plotter at 0.500 on 1000 × 900", QStringLiteral("标准笔式绘图仪"), QStringLiteral("LPT1"),
         QStringLiteral("0.500"), 1000, 900,
         "\x1b%-1B;BP;IN;PS20000,18000;SP1;PU;PA0,0;PU;PA0,970;PD460,1200;PU;PA460,0;PG;"},
        {"力远 on the empty port, which is LPT1", QStringLiteral("力远"), QString(), QStringLiteral("1.000"), 1000, 900,
         "\x1b%-1B;BP;IN;SP1;PU;PA0,0;PD;PU;PU;PA0,485;PD230,600;PU;PA230,0;PG;"},
        {"力宇: its preamble on the port first, then each page framed", QStringLiteral("力宇"), QStringLiteral("LPT1"),
         QStringLiteral("0.025"), 1000, 900,
         "Z,U0,0,&0,0,\x1b%-1B;Z,U0,0,PU;PA0,1940;PD920,2400;PU;PA920,0;PG;&0,0,"},
    };
    Doc().AddObject(new CDrawLine(0, 0, 100, 50));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlotChoice c;
        c.model = k.model;
        c.port = k.port;
        c.resolution = k.resolution;
        c.paperLength = k.length;
        c.paperWidth = k.width;
        CMessageBoxCapture box(IDYES);
        Plot(c);
        EXPECT_TRUE(Told(box).empty());
        EXPECT_EQ(View().PlotPortName, "LPT1");
        EXPECT_EQ(Written(), k.want);
        const double f = k.resolution == QStringLiteral("0.500") ? 2.0 : k.resolution == QStringLiteral("0.025") ? 4.0 : 1.0;
        const hpglread::ReadPlot read =
            hpglread::ReadHpgl(Written(), static_cast<int>(k.length * 10 * f), static_cast<int>(k.width * 10 * f));
        EXPECT_TRUE(read.wellFormed);
        EXPECT_TRUE(read.inside);
        EXPECT_EQ(read.pages, 1);
    }
}

// A stroke font in the data folder that is no file (a pipe nobody writes, a device that never
// ends) is neither waited on nor read: the plot goes out as without the font, whose absence is told.
TEST_F(PlotCommandTest, AStrokeFontThatIsNoFileIsTakenAsMissing)
{
    Doc().AddObject(new CDrawLine(0, 0, 100, 50));
    std::string without;
    {
        CMessageBoxCapture box(IDYES);
        Plot(PlotChoice());
        without = Written();
    }
    ASSERT_FALSE(without.empty());
    const std::string font = m_dir + "/LineChar.TTF";
    const struct {
        const char* name;
        bool pipe; // else a link to a device
    } cases[] = {{"a device", false}, {"a pipe", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove(font);
        fs::remove(m_file);
        if (k.pipe)
            ASSERT_EQ(::mkfifo(font.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", font);
        CMessageBoxCapture box(IDYES);
        Plot(PlotChoice());
        EXPECT_TRUE(Told(box).empty());
        EXPECT_EQ(Written(), without);
    }
}

TEST_F(PlotCommandTest, SegmentedAt300AndASegmentAsLongAsThePaperIsNoSegment)
{
    // The calibration 115 over 500 cancels the scale: a page unit is a model tenth of a millimetre.
    Doc().AddObject(new CDrawLine(0, 10, 600, 10));
    Doc().AddObject(new CDrawLine(0, 10, 0, 60));
    struct Case {
        int segmentLength;
        std::string pages;
    };
    const Case cases[] = {
        {300, "PU;PA0,100;PD3000,100;PU;PA0,100;PD0,600;PU;PA3000,100;PD6000,100;PU;PA1380,0;PG;"},
        {1000, "PU;PA0,100;PD6000,100;PU;PA0,100;PD0,600;PU;PA1380,0;PG;"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.segmentLength);
        PlotChoice c;
        c.paperLength = 1000;
        c.paperWidth = 900;
        c.segmented = true;
        c.segmentLength = k.segmentLength;
        c.printedX = c.printedY = QStringLiteral("115");
        CMessageBoxCapture box(IDYES);
        Plot(c);
        EXPECT_EQ(Written(), "\x1b%-1B;BP;IN;PS10000,9000;SP1;PU;PA0,0;" + k.pages);
        EXPECT_EQ(View().SegmentedPlot, k.segmentLength == 300 ? 1 : 0);
        EXPECT_TRUE(hpglread::ReadHpgl(Written(), 10000, 9000).inside);
    }
}

TEST_F(PlotCommandTest, ALineWithoutHeightOrWidthIsPlottedAtTheScaleChosen)
{
    // One line of 1000 mm on paper of 1000 × 900 mm at resolution 1.000: one page, one stroke of
    // 1000 mm times the scale the preset chose (tenths of a millimetre).
    struct Case {
        const char* name;
        float x1, y1;
        QString scale;
        int length; // of the stroke, plot units (within one: the scale is a float)
    };
    const Case cases[] = {
        {"a level line at Big", 1000, 0, QStringLiteral("Big"), 2300},
        {"an upright line at Big", 0, 1000, QStringLiteral("Big"), 2300},
        {"a level line at Middle", 1000, 0, QStringLiteral("Middle"), 1960},
        {"an upright line at Small", 0, 1000, QStringLiteral("Small"), 1580},
    };
    std::vector<std::string> fontTold; // the missing stroke font: once in all, naming its folder
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto* line = new CDrawLine(0, 0, k.x1, k.y1);
        Doc().AddObject(line);
        PlotChoice c;
        c.paperLength = 1000;
        c.paperWidth = 900;
        c.scale = k.scale;
        CMessageBoxCapture box(IDYES);
        Plot(c);
        EXPECT_TRUE(Told(box).empty());
        for (const MessageBoxRequest& r : box.m_requests)
            if (r.text.find("单线体") != std::string::npos)
                fontTold.push_back(r.text);
        const hpglread::ReadPlot read = hpglread::ReadHpgl(Written(), 10000, 9000);
        EXPECT_TRUE(read.wellFormed);
        EXPECT_TRUE(read.inside);
        EXPECT_EQ(read.pages, 1);
        ASSERT_EQ(read.strokes.size(), 1u);
        const hpglread::Stroke& st = read.strokes[0];
        EXPECT_NEAR(std::abs(st.x1 - st.x0) + std::abs(st.y1 - st.y0), k.length, 1);
        EXPECT_EQ(k.x1 > 0 ? st.y0 == st.y1 : st.x0 == st.x1, true);
        View().GetDocumentData()->RemoveObject(line, false);
        fs::remove(m_file);
    }
    ASSERT_EQ(fontTold.size(), 1u);
    EXPECT_NE(fontTold[0].find(m_dir), std::string::npos) << fontTold[0];
}

TEST_F(PlotCommandTest, ThePlotterDialogShowsWhereEachPortLeadsAndKeepsTheChoiceForEveryProgram)
{
    Doc().AddObject(new CDrawLine(0, 0, 100, 50));
    const std::string chosen = m_dir + "/lpt2.plt";
    struct Seen {
        std::string port, connection, device;
        bool browse;
    };
    std::vector<Seen> seen;
    int answers = 0;
    std::vector<FileDialogRequest> browsed;
    auto previousFiles = SetFileDialogHandler([&](const FileDialogRequest& r) -> std::optional<std::string> {
        browsed.push_back(r);
        return chosen;
    });
    auto look = [&](CPlotterDlg& d) {
        seen.push_back({d.m_pPort->currentText().toStdString(), d.m_pConnection->currentText().toStdString(),
                        d.m_pDevice->currentText().toStdString(), d.m_pBrowse->isEnabled()});
    };
    PlotChoice c;
    c.plotter = [&](CPlotterDlg& d) {
        ++answers;
        if (answers == 1) {
            // LPT1 leads to the file of the program's own settings; LPT2 to its default device.
            d.m_pPort->setCurrentIndex(d.m_pPort->findText(QStringLiteral("LPT1")));
            look(d);
            d.m_pPort->setCurrentIndex(d.m_pPort->findText(QStringLiteral("LPT2")));
            look(d);
            // A serial device that is no device is refused.
            d.m_pConnection->setCurrentIndex(d.m_pConnection->findText(QStringLiteral("串口设备")));
            d.m_pDevice->setEditText(QString::fromStdString(m_dir + "/not-a-device"));
            return IDOK;
        }
        // Then a file, chosen with 浏览….
        d.m_pConnection->setCurrentIndex(d.m_pConnection->findText(QStringLiteral("文件")));
        d.m_pBrowse->click();
        look(d);
        d.m_pPaperLengthEdit->setText(QStringLiteral("1000"));
        d.m_pPaperWidthEdit->setText(QStringLiteral("900"));
        return IDOK;
    };
    CMessageBoxCapture box(IDYES);
    Plot(c);
    SetFileDialogHandler(std::move(previousFiles));
    EXPECT_EQ(answers, 2);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].port, "LPT1");
    EXPECT_EQ(seen[0].connection, "文件");
    EXPECT_EQ(seen[0].device, m_file);
    EXPECT_TRUE(seen[0].browse);
    EXPECT_EQ(seen[1].port, "LPT2");
    EXPECT_EQ(seen[1].connection, "并口设备");
    EXPECT_EQ(seen[1].device, "/dev/lp1");
    EXPECT_FALSE(seen[1].browse);
    EXPECT_EQ(seen[2].connection, "文件");
    EXPECT_EQ(seen[2].device, chosen);
    ASSERT_EQ(browsed.size(), 1u);
    EXPECT_FALSE(browsed[0].open);
    const std::vector<std::string> told = Told(box);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("/dev/"), std::string::npos) << told[0];

    // The job went to the file chosen, and the choice is kept where all three programs read it;
    // LPT1, left as it was, stays in the program's own settings.
    EXPECT_EQ(View().PlotPortName, "LPT2");
    std::ifstream in(chosen, std::ios::binary);
    const std::string job(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(job.rfind("\x1b%-1B;BP;IN;PS", 0), 0u);
    EXPECT_TRUE(hpglread::ReadHpgl(job, 40000, 36000).wellFormed);
    std::string kept;
    EXPECT_TRUE(CSettingsStore::Instance().GetString(SharedPortSettingsKey(), "LPT2", kept));
    EXPECT_EQ(kept, chosen);
    EXPECT_FALSE(CSettingsStore::Instance().GetString(SharedPortSettingsKey(), "LPT1", kept));
    for (Deliverable program : {Deliverable::Gradora, Deliverable::Layora, Deliverable::Velmora}) {
        SetCurrentDeliverable(program);
        EXPECT_EQ(PortDevicePath("LPT2"), chosen) << DeliverableName(program);
    }
}

// The table of ports is shared with the other programs, which may run meanwhile: what another one
// saved in it is what this one's dialog shows and plots to, and this one's choice does not undo it.
TEST_F(PlotCommandTest, APortSetByAnotherProgramMeanwhileIsShownAndKept)
{
    Doc().AddObject(new CDrawLine(0, 0, 100, 50));
    CMessageBoxCapture box(IDYES);
    Plot(PlotChoice{}); // the table is read: LPT1 leads to the program's own file
    ASSERT_FALSE(Written().empty());

    // The marker program, running beside, leads LPT1 into a file of its own.
    const std::string theirs = m_dir + "/marker-room.plt";
    const std::string table = CSettingsStore::Directory() + "/Devices.ini";
    {
        std::ofstream out(table + ".other", std::ios::binary | std::ios::trunc);
        out << "[Ports]\nLPT1=sz:" << theirs << "\n";
    }
    fs::rename(table + ".other", table);

    const std::string mine = m_dir + "/lpt2.plt";
    std::string shown;
    PlotChoice c;
    c.plotter = [&](CPlotterDlg& d) {
        d.m_pPort->setCurrentIndex(d.m_pPort->findText(QStringLiteral("LPT1")));
        shown = d.m_pDevice->currentText().toStdString();
        d.m_pPort->setCurrentIndex(d.m_pPort->findText(QStringLiteral("LPT2")));
        d.m_pConnection->setCurrentIndex(d.m_pConnection->findText(QStringLiteral("文件")));
        d.m_pDevice->setEditText(QString::fromStdString(mine));
        d.m_pPaperLengthEdit->setText(QStringLiteral("100"));
        d.m_pPaperWidthEdit->setText(QStringLiteral("100"));
        return IDOK;
    };
    Plot(c);
    EXPECT_EQ(shown, theirs);
    EXPECT_TRUE(fs::is_regular_file(mine));
    EXPECT_TRUE(Told(box).empty());

    // Both choices are on disk, as the next program to start reads them.
    CSettingsStore::Instance().Reload();
    std::string kept;
    EXPECT_TRUE(CSettingsStore::Instance().GetString(SharedPortSettingsKey(), "LPT1", kept));
    EXPECT_EQ(kept, theirs);
    EXPECT_TRUE(CSettingsStore::Instance().GetString(SharedPortSettingsKey(), "LPT2", kept));
    EXPECT_EQ(kept, mine);
}

// A port the user left as it was holds no other setting hostage: a path kept from before that the
// dialog would not take typed (one from no folder in particular, as set up by hand) is neither
// refused nor rewritten, whether the table all three programs share holds it or the program's own,
// and the paper width the user changed is kept and plotted with, on that path.
TEST_F(PlotCommandTest, APortLeftAsItWasHoldsNoOtherSettingHostage)
{
    Doc().AddObject(new CDrawLine(0, 0, 100, 50));
    const std::string relative = fs::relative(m_file, fs::current_path()).string();
    ASSERT_FALSE(relative.empty());
    ASSERT_NE(relative.front(), '/');
    CSettingsStore& store = CSettingsStore::Instance();
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "in the shared table" : "in the program's own");
        uitest::KeepPlotterOnLpt1(shared, relative, 100, 100);
        fs::remove(m_file);
        int answers = 0;
        PlotChoice c;
        c.plotter = [&](CPlotterDlg& d) {
            if (++answers > 1)
                return IDCANCEL;
            d.m_pPaperWidthEdit->setText(QStringLiteral("120"));
            return IDOK;
        };
        CMessageBoxCapture box(IDYES);
        Plot(c);
        EXPECT_EQ(answers, 1);
        EXPECT_TRUE(Told(box).empty());
        uint32_t width = 0;
        EXPECT_TRUE(store.GetDword(PlotterSettingsKey(), "PaperWidth", width));
        EXPECT_EQ(width, 120u);
        store.Reload();
        std::string kept;
        EXPECT_EQ(store.GetValueNames(SharedPortSettingsKey()),
                  shared ? std::vector<std::string>{"LPT1"} : std::vector<std::string>{});
        EXPECT_TRUE(store.GetString(shared ? SharedPortSettingsKey() : PortSettingsKey(), "LPT1", kept));
        EXPECT_EQ(kept, relative);
        EXPECT_EQ(Written().rfind("\x1b%-1B;BP;IN;PS1000,1200;", 0), 0u);
    }
}

TEST_F(PlotCommandTest, APatternPieceIsPlottedWithItsOwnLabelWhenTheBoxesAreTicked)
{
    // A pattern piece never made into a cut piece: its grain line holds no label.
    CDrawPiece* piece = piece_test::MakeDartPiece();
    piece->m_strMaterial = "DENIM";
    piece->m_pGrainLine->m_strText.clear();
    Doc().AddObject(piece);
    std::vector<size_t> strokes;
    for (bool labels : {false, true}) {
        SCOPED_TRACE(labels);
        PlotChoice c;
        c.paperLength = 1000;
        c.paperWidth = 900;
        c.labels = labels;
        CMessageBoxCapture box(IDYES);
        Plot(c);
        const hpglread::ReadPlot read = hpglread::ReadHpgl(Written(), 10000, 9000);
        EXPECT_TRUE(read.wellFormed);
        EXPECT_TRUE(read.inside);
        strokes.push_back(read.strokes.size());
        fs::remove(m_file);
    }
    // The label's letters are strokes of their own.
    EXPECT_GT(strokes[1], strokes[0] + 10);
}

TEST_F(PlotCommandTest, ThePlotSetsThePieceLayoutBackToThePrinterFirst)
{
    g_nPieceOutputMode = 1;
    View().PlotPen = 3;
    PlotChoice c;
    c.plotterOk = false;
    EXPECT_EQ(Plot(c).size(), 1u);
    EXPECT_EQ(g_nPieceOutputMode, 0);
    EXPECT_EQ(View().PlotPen, 1);
}

TEST_F(PlotCommandTest, NothingIsSentWhenTheUserStopsOrTheRangeIsRefused)
{
    Doc().AddObject(new CDrawLine(0, 0, 2000, 0));
    Doc().AddObject(new CDrawLine(0, 0, 0, 100));
    struct Case {
        const char* name;
        int cancelled; // 1 the plotter dialog, 2 the preset, 3 the range dialog, 0 none
        const char* device; // the port's device, when not the file
        const char* from;
        const char* to;
        bool pageByPage;
        const char* told; // the message that says why, if any
    };
    const std::string range = "页码范围无效，请输入 1 到 5 之间的页码!";
    const Case cases[] = {
        {"the plotter dialog cancelled: no port opened", 1, nullptr, "1", "2", true, nullptr},
        {"the preset cancelled: no port opened", 2, nullptr, "1", "2", true, nullptr},
        {"a port that cannot be opened: its device and why", 0, "/dev/no-such-plotter", "1", "2", true,
         "绘图仪连接失败\n端口 LPT1：/dev/no-such-plotter\n原因：设备或文件不存在"},
        {"the range dialog cancelled", 3, nullptr, "1", "2", true, nullptr},
        {"an empty to-page", 0, nullptr, "1", "", true, nullptr},
        {"a from-page that is no number", 0, nullptr, "abc", "2", true, range.c_str()},
        {"page 0", 0, nullptr, "0", "2", false, range.c_str()},
        {"to page 2,000,000,000, page by page", 0, nullptr, "1", "2000000000", true, range.c_str()},
        {"to page 2,000,000,000, continuous", 0, nullptr, "1", "2000000000", false, range.c_str()},
        {"a page beyond the drawing's five", 0, nullptr, "2", "6", false, range.c_str()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", k.device ? std::string(k.device) : m_file);
        PlotChoice c;
        c.plotterOk = k.cancelled != 1;
        c.presetOk = k.cancelled != 2;
        c.rangeOk = k.cancelled != 3;
        c.pageRange = true;
        c.from = QString::fromUtf8(k.from);
        c.to = QString::fromUtf8(k.to);
        c.pageByPage = k.pageByPage;
        CMessageBoxCapture box(IDYES);
        const size_t asked = Plot(c).size();
        EXPECT_EQ(asked, k.cancelled == 1 ? 1u : k.cancelled == 2 || k.device ? 2u : 3u);
        EXPECT_EQ(View().PlotWriter.GetLastJob(), nullptr); // no job started
        EXPECT_FALSE(IsOpenHandle(View().PlotPortHandle));
        // Before the port: no file; after it, an empty one.
        EXPECT_EQ(fs::exists(m_file), k.cancelled != 1 && k.cancelled != 2 && !k.device);
        EXPECT_TRUE(Written().empty());
        const std::vector<std::string> told = Told(box);
        if (k.told) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0], k.told);
        } else {
            EXPECT_TRUE(told.empty());
        }
        fs::remove(m_file);
    }

    // More pages than a page-by-page job counts: refused, the port closed.
    Doc().AddObject(new CDrawLine(0, 0, 50000, 0));
    PlotChoice c;
    c.pageByPage = true;
    CMessageBoxCapture box(IDYES);
    Plot(c);
    EXPECT_EQ(View().PagesAcross, 115);
    EXPECT_EQ(View().PlotWriter.GetLastJob(), nullptr);
    EXPECT_FALSE(IsOpenHandle(View().PlotPortHandle));
    EXPECT_EQ(Told(box), std::vector<std::string>{kPlotTooManyPages});

    // Paper of a millimetre square in one job: some two hundred thousand pages, refused before
    // any is built.
    PlotChoice tiny;
    tiny.paperLength = 1;
    tiny.paperWidth = 1;
    CMessageBoxCapture told(IDYES);
    Plot(tiny);
    EXPECT_EQ(View().PlotWriter.GetLastJob(), nullptr);
    EXPECT_FALSE(IsOpenHandle(View().PlotPortHandle));
    EXPECT_EQ(Told(told), std::vector<std::string>{kPlotTooManyPagesInAll});
}

TEST_F(PlotCommandTest, WithoutSeamLinesTheNotchesArePlottedOnTheOutlineAndGoBackAfterTheJob)
{
    piece_test::PieceParts parts;
    CDrawPiece* piece = piece_test::MakeDartPiece(&parts);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 40.0f;
    notches->m_pPiece = piece;
    notches->BuildMarks(parts.sides[0], parts.seams[1]);
    piece->AddMark(notches);
    Doc().AddObject(piece);
    auto records = [&] {
        std::vector<CPoint> r;
        std::vector<COLORREF> colours;
        std::vector<int> weights;
        notches->GetOutputPolyline(r, colours, weights, 0, 0, 1, 1);
        return r;
    };
    const std::vector<CPoint> before = records();
    PlotChoice c;
    c.paperLength = 1000;
    c.paperWidth = 900;
    c.seamLines = false;
    CMessageBoxCapture box(IDYES);
    Plot(c);
    EXPECT_FALSE(View().PrintSeamLines);
    const std::string job = Written();
    ASSERT_FALSE(job.empty());
    const hpglread::ReadPlot read = hpglread::ReadHpgl(job, 10000, 9000);
    EXPECT_TRUE(read.wellFormed);
    EXPECT_TRUE(read.inside);
    EXPECT_EQ(records(), before);
}

} // namespace plotcommandtest
