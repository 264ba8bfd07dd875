// The grading view's printing and plotting as a user runs them: 打印, 打印预览 and 打印到绘图仪
// routed through the frame, their dialogs answered in the user's place, the printed pages taken
// from a recording printer context, a PDF through the print loop (rendered to PNG where poppler is
// installed) and the preview; the plot written by the writer thread to a port mapped to a file
// and read back.
#include "GradingViewSupport.h"
#include "LooseSeamShapeSupport.h"
#include "PaintTestSupport.h"

#include "CommPort.h"
#include "DC.h"
#include "HpglReader.h"
#include "PlotWriter.h"
#include "PlotterDlg.h"
#include "PlotterSettingsSupport.h"
#include "PortDevices.h"
#include "PrintDialog.h"
#include "PrintInfo.h"
#include "PrintPresetDlg.h"
#include "PrintRangeDlg.h"
#include "PseudoTerminal.h"
#include "drawview/PrintPages.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawText.h"
#include "process/Profile.h"
#include "windows/MyPreviewView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace gradora_test;

namespace {

namespace fs = std::filesystem;

// What the user chooses in the print settings, plotter and range dialogs.
struct GradePrintChoice {
    bool presetOk = true;
    QString scale = QStringLiteral("Big");
    bool seam = true;
    bool net = true;
    bool styleNo = true;
    QString drawnX = QStringLiteral("500"), printedX = QStringLiteral("500");
    // plotter
    QString model = QStringLiteral("标准笔式绘图仪");
    QString port = QStringLiteral("LPT1");
    QString resolution = QStringLiteral("1.000");
    int paperLength = 1000, paperWidth = 900;
    bool segmented = false;
    int segmentLength = 300;
    // range
    bool pageRange = false;
    QString from, to;
    bool pageByPage = false;
    // What the settings dialog showed when it opened.
    QStringList scales;
    int height = 0;
    QString shownPrintedX;
    std::vector<unsigned> asked;
};

CDialog::ModalHandler AnswerGradePrint(GradePrintChoice* c)
{
    return [c](CDialog& dialog) {
        c->asked.push_back(dialog.GetTemplateId());
        if (auto* d = dynamic_cast<CPrintPresetDlg*>(&dialog)) {
            c->scales.clear();
            for (int i = 0; i < d->m_pScale->count(); ++i)
                c->scales << d->m_pScale->itemText(i);
            c->height = d->height();
            c->shownPrintedX = d->m_pPrintedX->text();
            if (!c->presetOk || d->GetRefusedOkCount() > 0)
                return IDCANCEL;
            d->m_pScale->setCurrentText(c->scale);
            if (d->m_pSeam->isChecked() != c->seam)
                d->m_pSeam->click();
            if (d->m_pNet->isChecked() != c->net)
                d->m_pNet->click();
            if (d->m_pStyleNo->isChecked() != c->styleNo)
                d->m_pStyleNo->click();
            d->m_pDrawnX->setText(c->drawnX);
            d->m_pPrintedX->setText(c->printedX);
            return IDOK;
        }
        if (auto* d = dynamic_cast<CPlotterDlg*>(&dialog)) {
            d->m_pModel->setCurrentText(c->model);
            d->m_pPort->setCurrentIndex(d->m_pPort->findText(c->port));
            d->m_pResolution->setCurrentText(c->resolution);
            d->m_pPaperLengthEdit->setText(QString::number(c->paperLength));
            d->m_pPaperWidthEdit->setText(QString::number(c->paperWidth));
            if (d->m_pSegPrint->isChecked() != c->segmented)
                d->m_pSegPrint->click();
            d->m_pSegLengthEdit->setText(QString::number(c->segmentLength));
            return IDOK;
        }
        if (auto* d = dynamic_cast<CPrintRangeDlg*>(&dialog)) {
            if (c->pageRange) {
                d->m_pRange->click();
                d->m_pFrom->setText(c->from);
                d->m_pTo->setText(c->to);
            }
            (c->pageByPage ? d->m_pPageByPage : d->m_pContinuous)->click();
            return IDOK;
        }
        return IDCANCEL;
    };
}

// The application's printer on paper of w × h mm without margins.
void UseGradePaper(double w, double h)
{
    QPrinter& printer = ApplicationPrinter();
    printer.setFullPage(false);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0)));
}

bool HasCall(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

bool HasCallStarting(const std::vector<std::string>& calls, const std::string& start)
{
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(start, 0) == 0; });
}

std::string ReadGradeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class GradingPrintTest : public GradingViewTest {
protected:
    void SetUp() override
    {
        GradingViewTest::SetUp();
        m_plotFile = m_dir + "/plotter.plt";
        ::setenv("SUITE_DATA_DIR", m_dir.c_str(), 1); // no stroke font: texts go the outline path
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", m_plotFile);
    }
    void TearDown() override
    {
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        ::unsetenv("SUITE_DATA_DIR");
        GradingViewTest::TearDown();
    }
    // Two groups a and b of S/M/L with a grain line each, both brought into the view.
    CDesignView& OpenTwo(bool showBase = true)
    {
        OpenGroups({{"a"}, {"b", "fabric", 80.0f, 50.0f}}, {}, {1000, 700}, true,
                   [](CDrawCutPiece& piece, float w) {
                       auto* grain = new CDrawGrainLine(10, 30, w - 10, 30);
                       grain->m_strText = "style-" + piece.m_strName + "*1\n" + piece.m_strSize + "-fabric";
                       piece.SetGrainLine(grain);
                   });
        if (!showBase)
            theGradingSpace.sizes[1].bytes[PieceSizeRecord::kShownOffset] = 0;
        ClickBar(0);
        ClickBar(1);
        return View();
    }
    void Route(unsigned id, GradePrintChoice& choice)
    {
        auto previous = CDialog::SetModalHandler(AnswerGradePrint(&choice));
        Frame()->OnCommand(id);
        shelltest::ProcessEvents();
        CDialog::SetModalHandler(std::move(previous));
    }
    // The plot writer's job runs to its end (20 s at most).
    void WaitForPlot()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (View().PlotWriter.IsBusy() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // 打印到绘图仪 through the frame; the writer's job runs to its end.
    void Plot(GradePrintChoice& choice)
    {
        Route(ID_FILE_PLOT, choice);
        WaitForPlot();
        EXPECT_FALSE(View().PlotWriter.IsBusy());
    }
    std::string Plotted() const { return ReadGradeFile(m_plotFile); }
    // With 缝边 and 净边 as given: the print preview's first page at Small, and the job 打印到绘图仪
    // sends at 20.0%.
    void PreviewAndPlot(bool seam, bool net, QImage* page, std::string* job)
    {
        GradePrintChoice choice;
        choice.seam = seam;
        choice.net = net;
        choice.scale = QStringLiteral("Small");
        Route(ID_FILE_PRINT_PREVIEW, choice);
        CMyPreviewView* preview = View().GetPrintPreview();
        ASSERT_NE(preview, nullptr);
        *page = preview->RenderPage(1);
        preview->OnPreviewClose();
        shelltest::ProcessEvents();
        choice.scale = QStringLiteral("20.0%");
        CMessageBoxCapture box; // the stroke font is missing
        Plot(choice);
        *job = Plotted();
    }

    std::string m_plotFile;
};

// The pages of a job drawn on a recording printer context of w × h mm.
struct GradeRecordedJob {
    CPrintInfo info;
    CRecordingDC dc;
    GradeRecordedJob(CDesignView& view, int w, int h)
    {
        dc.SetPrinting(true);
        dc.SetResolution(600, 600);
        dc.SetPageSizeMM(w, h);
        info.m_bPreview = true;
        view.OnBeginPrinting(&dc, &info);
    }
    std::vector<std::string> Page(CDesignView& view, unsigned page)
    {
        dc.m_calls.clear();
        info.m_nCurPage = page;
        const int saved = dc.SaveDC();
        view.OnPrepareDC(&dc, &info);
        view.OnPrint(&dc, &info);
        dc.RestoreDC(saved);
        return dc.m_calls;
    }
};

} // namespace

// ---- Page maths ----

TEST(GradingPrintPagesTest, ThePageGridOfTheCases)
{
    struct Row {
        const char* name;
        float w, h, scale;
        bool fit;
        float wantScale;
        int across, down, pages;
    };
    const Row rows[] = {
        {"1000 x 800 at Middle: one page, no map", 1000, 800, 0.196f, false, 0.196f, 1, 1, 1},
        {"2500 x 2000 at Big: 3 x 2 and the map", 2500, 2000, 0.23f, false, 0.23f, 3, 2, 7},
        {"one row of three: no map", 2500, 300, 0.23f, false, 0.23f, 3, 1, 3},
        {"fitted on one sheet at the fitted scale", 2500, 2000, 0.196f, true, 0.08f, 1, 1, 1},
        {"a small drawing fitted is not enlarged past 1.0", 50, 40, 0.196f, true, 1.0f, 1, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const PrintPageLayout layout = LayOutPrintPages(r.w, r.h, 200, 287, r.scale, r.fit);
        EXPECT_NEAR(layout.scale, r.wantScale, 1e-4f);
        EXPECT_EQ(layout.across, r.across);
        EXPECT_EQ(layout.down, r.down);
        EXPECT_EQ(layout.pageCount, r.pages);
        EXPECT_NEAR(r.w * layout.scale, r.name[0] == '1' ? 196.0f : r.w * layout.scale, 1e-3f);
    }
    std::vector<int> top, bottom;
    for (const PageMapCell& c : PageMapCells(3, 2))
        (c.y == -150 ? top : bottom).push_back(c.page);
    EXPECT_EQ(top, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(bottom, (std::vector<int>{1, 2, 3}));
}

TEST_F(GradingPrintTest, AJobWithoutNestsOrWithoutPaperHasNoPages)
{
    OpenGroups({{"a"}});
    {
        GradeRecordedJob job(View(), 200, 287);
        EXPECT_EQ(job.info.GetMaxPage(), 0u);
    }
    ClickBar(0);
    // A printer whose page is under a millimetre: told, nothing printed.
    UseGradePaper(0.6, 0.6);
    const std::string pdf = Path("nothing.pdf");
    CPrintDialogCapture dialog({PrintDialogReply{pdf, 0, 0}});
    CMessageBoxCapture box;
    Frame()->OnCommand(ID_FILE_PRINT_DIRECT);
    UseGradePaper(210, 297);
    ASSERT_FALSE(box.m_requests.empty());
    EXPECT_NE(box.m_requests[0].text.find("纸张"), std::string::npos);
}

// ---- Printed pages ----

TEST_F(GradingPrintTest, PagesDrawEachSizeInItsColourWithLabelsLegendAndMap)
{
    struct Case {
        const char* name;
        bool baseShown;
        QString scale;
        int pageW, pageH;
    };
    const Case cases[] = {
        {"base shown at Big, small paper: several rows and the map", true, QStringLiteral("Big"), 30, 15},
        {"base hidden at Small on A4: one page, each graded size labelled", false, QStringLiteral("Small"), 210, 297},
    };
    CDesignView& view = OpenTwo();
    UseGradePaper(210, 297);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theGradingSpace.sizes[1].bytes[PieceSizeRecord::kShownOffset] = c.baseShown ? 1 : 0;
        GradePrintChoice choice;
        choice.presetOk = true;
        choice.scale = c.scale;
        // 打印预览 takes the settings; the preview opens.
        Route(ID_FILE_PRINT_PREVIEW, choice);
        EXPECT_EQ(choice.scales, (QStringList{"Big", "Middle", "Small"}));
        EXPECT_EQ(choice.height, CPrintPresetDlg::kGradingFullHeight - CPrintPresetDlg::kGradingLowerBy);
        ASSERT_NE(view.GetPrintPreview(), nullptr);
        view.ClosePrintPreview();
        shelltest::ProcessEvents();

        GradeRecordedJob job(view, c.pageW, c.pageH);
        const unsigned pages = job.info.GetMaxPage();
        ASSERT_GT(pages, 0u);
        const bool map = view.m_nPagesDown > 1;
        EXPECT_EQ(pages, static_cast<unsigned>(view.m_nPagesAcross * view.m_nPagesDown + (map ? 1 : 0)));
        std::vector<std::string> all;
        for (unsigned p = 1; p <= pages; ++p) {
            const std::vector<std::string> calls = job.Page(view, p);
            if (p == 1) {
                // Labels: the base pieces' when they are shown, else each graded size's.
                int labels = 0;
                for (const std::string& s : calls)
                    labels += s.find("TextColor(#0000ff)") == 0;
                EXPECT_EQ(labels, c.baseShown ? 2 : 4);
            }
            if (map && p == pages) {
                EXPECT_TRUE(HasCallStarting(calls, "TextOut(0,0,输出各页与整图位置关系如下"));
                EXPECT_TRUE(HasCall(calls, "TextOut(150,-150," + std::to_string(pages - view.m_nPagesAcross) + ")"));
                EXPECT_TRUE(HasCall(calls, "TextOut(150,-" + std::to_string(150 + 100 * (view.m_nPagesDown - 1)) + ",1)"));
                continue;
            }
            // The legend: a swatch and the name of every size, in its colour.
            for (const char* colour : {"#ff0000", "#008080", "#ffff00"})
                EXPECT_TRUE(HasCallStarting(calls, "FillSolidRect(") &&
                            std::any_of(calls.begin(), calls.end(), [&](const std::string& s) {
                                return s.rfind("FillSolidRect(", 0) == 0 && s.find(colour) != std::string::npos;
                            }))
                    << colour;
            for (const char* size : {"S", "M", "L"})
                EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& s) {
                    return s.rfind("TextOut(", 0) == 0 && s.size() > 2 && s.substr(s.size() - 3) == std::string(",") + size + ")";
                })) << size;
            all.insert(all.end(), calls.begin(), calls.end());
        }
        // Pens in the sizes' colours (the hidden base size draws nothing of its own).
        EXPECT_TRUE(HasCall(all, "Pen(0,1,#ff0000)"));
        EXPECT_TRUE(HasCall(all, "Pen(0,1,#ffff00)"));
        EXPECT_EQ(HasCall(all, "Pen(0,1,#008080)"), c.baseShown);
        // The job is over: the view keeps no grid, and no fit.
        view.OnEndPrinting(&job.dc, &job.info);
        EXPECT_EQ(view.m_nPagesAcross, 0);
        EXPECT_EQ(view.m_bPrintFit, 0);
    }
}

TEST_F(GradingPrintTest, PrintWritesEveryPageIntoThePdfAndAPreviewKeepsItsPagesAfterAJobEnds)
{
    CDesignView& view = OpenTwo();
    UseGradePaper(40, 20);
    const fs::path dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "grading-print";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path pdf = dir / "grading.pdf";
    GradePrintChoice choice;
    choice.scale = QStringLiteral("Big");
    CPrintDialogCapture dialog({PrintDialogReply{pdf.string(), 0, 0}});
    CMessageBoxCapture box;
    // 打印: the settings, the preview, then the print job once.
    Route(ID_FILE_PRINT, choice);
    ASSERT_EQ(dialog.m_requests.size(), 1u);
    EXPECT_TRUE(box.m_requests.empty());
    ASSERT_EQ(ReadGradeFile(pdf.string()).rfind("%PDF", 0), 0u);
    CMyPreviewView* preview = view.GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    // The print job ended; the preview's own job still has its pages.
    const unsigned pages = preview->GetPageCount();
    EXPECT_GT(pages, 1u);
    EXPECT_FALSE(preview->RenderPage(pages).isNull());
    view.ClosePrintPreview();
    shelltest::ProcessEvents();
    // On a window system, the preview of one A6 page as a person sees it, for a look.
    if (const char* shot = std::getenv("GRADING_PREVIEW_SHOT")) {
        UseGradePaper(105, 148);
        Route(ID_FILE_PRINT_PREVIEW, choice);
        ASSERT_NE(view.GetPrintPreview(), nullptr);
        view.GetPrintPreview()->show();
        view.GetPrintPreview()->raise();
        for (int i = 0; i < 20; ++i)
            shelltest::ProcessEvents();
        EXPECT_TRUE(view.GetPrintPreview()->grab().save(QString::fromUtf8(shot)));
        view.ClosePrintPreview();
        shelltest::ProcessEvents();
    }

    if (::access("/usr/bin/pdftoppm", X_OK) != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    const std::string command = "/usr/bin/pdftoppm -r 60 -png " + pdf.string() + " " + (dir / "page").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<fs::path> png;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png")
            png.push_back(e.path());
    EXPECT_EQ(png.size(), pages);
    for (const fs::path& page : png) {
        QImage image(QString::fromStdString(page.string()));
        ASSERT_FALSE(image.isNull());
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 230;
        EXPECT_GT(ink, 3) << page;
    }
}

// A print into a file says where the file went as a prompt, and the status line goes on: the next
// prompt takes its place, a hover tip shows over it and goes again, and no pane is hidden.
TEST_F(GradingPrintTest, APrintIntoAFileSaysWhereItWentAndTheStatusLineGoesOn)
{
    CDesignView& view = OpenTwo();
    UseGradePaper(210, 297);
    const fs::path pdf = fs::path(m_dir) / "sheets.pdf";
    GradePrintChoice choice;
    CPrintDialogCapture dialog({PrintDialogReply{pdf.string(), 0, 0}});
    CMessageBoxCapture box;
    Route(ID_FILE_PRINT, choice);
    view.ClosePrintPreview();
    shelltest::ProcessEvents();
    ASSERT_EQ(ReadGradeFile(pdf.string()).rfind("%PDF", 0), 0u);
    EXPECT_TRUE(box.m_requests.empty());
    QStatusBar* bar = Frame()->statusBar();
    const QList<QLabel*> panes = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panes.size(), 2);
    auto shown = [&] {
        return std::none_of(panes.begin(), panes.end(), [](const QLabel* pane) { return pane->isHidden(); });
    };
    EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "已打印到文件：" + pdf.string());
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    EXPECT_TRUE(shown());

    Frame()->OnCommand(ID_VIEW_ZOOM_WINDOW);
    EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "放大矩形框中内容, 右键结束");
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    EXPECT_TRUE(shown());
    QAction* print = Frame()->GetAction(ID_FILE_PRINT);
    ASSERT_NE(print, nullptr);
    print->showStatusText(Frame());
    EXPECT_EQ(bar->currentMessage(), print->statusTip());
    QStatusTipEvent left{QString()};
    QCoreApplication::sendEvent(Frame(), &left);
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    EXPECT_TRUE(shown());
    Frame()->OnCommand(ID_VIEW_ZOOM_WINDOW);
    EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "");
}

// ---- The settings dialog of the plot ----

TEST_F(GradingPrintTest, ThePlotSettingsListPercentagesAndAnUnreadableCorrectionCountsAsOne)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {{"", "500"}, {"abc", "500"}, {"1.5", "750"}};
    OpenTwo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteProfileString("Settings", "PlotterErrorX", c.stored);
        GradePrintChoice choice;
        choice.presetOk = false;
        Route(ID_FILE_PLOT, choice);
        EXPECT_EQ(choice.scales, (QStringList{"100%", "10%", "12.5%", "20.0%", "25.0%", "33.33%", "50.0%"}));
        EXPECT_EQ(choice.height, CPrintPresetDlg::kGradingFullHeight);
        EXPECT_EQ(choice.shownPrintedX, QString::fromLatin1(c.shown));
        EXPECT_EQ(choice.asked, (std::vector<unsigned>{CPrintPresetDlg::IDD}));
    }
    // A drawn length of 0 is refused on OK: nothing is plotted.
    GradePrintChoice zero;
    zero.drawnX = QStringLiteral("0");
    CMessageBoxCapture box;
    Route(ID_FILE_PLOT, zero);
    EXPECT_EQ(zero.asked, (std::vector<unsigned>{CPrintPresetDlg::IDD, CPrintPresetDlg::IDD}));
    ASSERT_EQ(box.m_requests.size(), 1u);
    EXPECT_FALSE(fs::exists(m_plotFile));
}

// ---- What a plotted page writes ----

namespace {

// The pen moves of a plot in order: a text stroke (a pen-down through two points or more) or a
// line (a pen-down to one point), each with where it starts and the points it goes through.
struct GradePenMove {
    bool text = false;
    CPoint from;
    std::vector<CPoint> to;
};

std::vector<GradePenMove> GradePenMoves(const std::string& job)
{
    std::vector<GradePenMove> moves;
    CPoint pen;
    size_t at = 0;
    while (at < job.size()) {
        const size_t end = job.find(';', at);
        if (end == std::string::npos)
            break;
        const std::string command = job.substr(at, end - at);
        at = end + 1;
        const std::string op = command.substr(0, 2);
        if (op != "PA" && op != "PD")
            continue;
        std::vector<int> numbers;
        const char* p = command.c_str() + 2;
        char* next = nullptr;
        for (long v = std::strtol(p, &next, 10); next != p; v = std::strtol(p, &next, 10)) {
            numbers.push_back(static_cast<int>(v));
            p = *next == ',' ? next + 1 : next;
        }
        if (numbers.size() < 2)
            continue;
        if (op == "PA") {
            pen = {numbers[0], numbers[1]};
            continue;
        }
        GradePenMove move;
        move.from = pen;
        for (size_t i = 0; i + 1 < numbers.size(); i += 2)
            move.to.push_back({numbers[i], numbers[i + 1]});
        // A stroke begins with a pen-down on its own first point.
        if (!move.to.empty() && move.to.front() == pen)
            move.to.erase(move.to.begin());
        move.text = move.to.size() >= 2;
        if (!move.to.empty())
            pen = move.to.back();
        moves.push_back(move);
    }
    return moves;
}

std::vector<GradePenMove> GradeTextMoves(const std::vector<GradePenMove>& moves)
{
    std::vector<GradePenMove> texts;
    std::copy_if(moves.begin(), moves.end(), std::back_inserter(texts), [](const GradePenMove& m) { return m.text; });
    return texts;
}

// Every size of the group gets a grain line from (x0, y0) to (x1, y1) with its two-line text.
void SetGradeGrainLines(const char* group, float x0, float y0, float x1, float y1)
{
    for (int k = 0; k < 3; ++k) {
        CDrawCutPiece* piece = GetGroupPieceAt(group, "fabric", k, &theGradingSpace);
        ASSERT_NE(piece, nullptr);
        auto* grain = new CDrawGrainLine(x0, y0, x1, y1);
        grain->m_strText = std::string("style-") + group + "*1\n" + piece->m_strSize + "-fabric";
        piece->SetGrainLine(grain);
    }
}

} // namespace

// ---- Plotting ----

TEST_F(GradingPrintTest, EachModelsSetUpAndPageFramesAndTheDocumentAsItWasAfter)
{
    struct Case {
        const char* name;
        QString model, resolution;
        std::string head;   // the job's start, byte for byte
        std::string before; // each page's frame
        std::string after;
    };
    const Case cases[] = {
        {"standard pen plotter at 0.025 on 1000 x 900", QStringLiteral("标准笔式绘图仪"), QStringLiteral("0.025"),
         "\x1b%-1B;BP;IN;PS40000,36000;SP1;", "", ""},
        {"力远", QStringLiteral("力远"), QStringLiteral("1.000"), "\x1b%-1B;BP;IN;SP1;PU;PA0,0;PD;PU;", "", ""},
        {"力宇", QStringLiteral("力宇"), QStringLiteral("0.500"), "\x1b%-1B;Z,U0,0,D0,0,&0,0", "Z,U0,0,", "&0,0,"},
    };
    CDesignView& view = OpenTwo();
    CDrawCutPiece* base = FindBaseSizePiece("a", "fabric", &theGradingSpace);
    ASSERT_NE(base, nullptr);
    const LOGFONT grainFont = base->m_pGrainLine->m_logFont;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_plotFile);
        GradePrintChoice choice;
        choice.scale = QStringLiteral("20.0%");
        choice.model = c.model;
        choice.resolution = c.resolution;
        CMessageBoxCapture box;
        Plot(choice);
        EXPECT_EQ(choice.asked, (std::vector<unsigned>{CPrintPresetDlg::IDD, CPlotterDlg::IDD, CPrintRangeDlg::IDD}));
        const std::string job = Plotted();
        ASSERT_EQ(job.rfind(c.head, 0), 0u) << job.substr(0, 60);
        const std::string body = job.substr(c.head.size());
        // One page: framed by the model, ending with a pen-up move along the paper and a feed.
        EXPECT_EQ(body.rfind(c.before + "PU;PA", 0), 0u) << body.substr(0, 40);
        EXPECT_TRUE(std::regex_search(body, std::regex("PU;PA[0-9]+,0;PG;" + c.after + "$")))
            << body.substr(body.size() > 40 ? body.size() - 40 : 0);
        const double factor = c.resolution == "0.025" ? 4.0 : c.resolution == "0.500" ? 2.0 : 1.0;
        const hpglread::ReadPlot read =
            hpglread::ReadHpgl(job, static_cast<int>(10000 * factor), static_cast<int>(9000 * factor));
        EXPECT_TRUE(read.wellFormed);
        EXPECT_TRUE(read.inside);
        EXPECT_EQ(read.pages, 1);
        EXPECT_GT(read.penDowns, 8);
        // The labels' font is given back as it was.
        EXPECT_EQ(base->m_pGrainLine->m_logFont.lfHeight, grainFont.lfHeight);
        EXPECT_EQ(base->m_pGrainLine->m_logFont.lfEscapement, grainFont.lfEscapement);
    }
    (void)view;
}

// A port led elsewhere in the plotter dialog of another program (the table all three share) is
// where this program plots, over its own settings.
TEST_F(GradingPrintTest, APortLedElsewhereInAnotherProgramIsWhereThePlotGoes)
{
    OpenTwo();
    const std::string shared = m_dir + "/cutting-room.plt";
    CSettingsStore::Instance().SetString(SharedPortSettingsKey(), "LPT1", shared);
    GradePrintChoice choice;
    choice.scale = QStringLiteral("20.0%");
    CMessageBoxCapture box;
    Plot(choice);
    CSettingsStore::Instance().DeleteKey(SharedPortSettingsKey());
    EXPECT_FALSE(fs::exists(m_plotFile));
    const std::string job = ReadGradeFile(shared);
    EXPECT_EQ(job.rfind("\x1b%-1B;BP;IN;PS", 0), 0u) << job.substr(0, 40);
    EXPECT_TRUE(std::regex_search(job, std::regex("PG;$")));
}

// A port the user left as it was holds no other setting hostage: a path kept from before that the
// dialog would not take typed (one from no folder in particular, as set up by hand) is neither
// refused nor rewritten, whether the table all three programs share holds it or the program's own,
// and the paper width the user changed is kept and plotted with, on that path.
TEST_F(GradingPrintTest, APortLeftAsItWasHoldsNoOtherSettingHostage)
{
    OpenTwo();
    const std::string relative = fs::relative(m_plotFile, fs::current_path()).string();
    ASSERT_FALSE(relative.empty());
    ASSERT_NE(relative.front(), '/');
    CSettingsStore& store = CSettingsStore::Instance();
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "in the shared table" : "in the program's own");
        uitest::KeepPlotterOnLpt1(shared, relative, 900, 1000);
        std::error_code ec;
        fs::remove(m_plotFile, ec);
        GradePrintChoice choice;
        choice.scale = QStringLiteral("20.0%");
        const CDialog::ModalHandler others = AnswerGradePrint(&choice);
        int answers = 0;
        CMessageBoxCapture box;
        auto previous = CDialog::SetModalHandler([&](CDialog& dialog) -> int {
            auto* d = dynamic_cast<CPlotterDlg*>(&dialog);
            if (!d)
                return others(dialog);
            if (++answers > 1)
                return IDCANCEL;
            d->m_pPaperWidthEdit->setText(QStringLiteral("880"));
            return IDOK;
        });
        Frame()->OnCommand(ID_FILE_PLOT);
        CDialog::SetModalHandler(std::move(previous));
        WaitForPlot();
        EXPECT_EQ(answers, 1);
        for (const MessageBoxRequest& r : box.m_requests)
            EXPECT_NE(r.text.find("单线体"), std::string::npos) << r.text;
        uint32_t width = 0;
        EXPECT_TRUE(store.GetDword(PlotterSettingsKey(), "PaperWidth", width));
        EXPECT_EQ(width, 880u);
        store.Reload();
        std::string kept;
        EXPECT_EQ(store.GetValueNames(SharedPortSettingsKey()),
                  shared ? std::vector<std::string>{"LPT1"} : std::vector<std::string>{});
        EXPECT_TRUE(store.GetString(shared ? SharedPortSettingsKey() : PortSettingsKey(), "LPT1", kept));
        EXPECT_EQ(kept, relative);
        const std::string job = Plotted();
        EXPECT_EQ(job.rfind("\x1b%-1B;BP;IN;PS10000,8800;", 0), 0u) << job.substr(0, 40);
    }
    store.DeleteKey(SharedPortSettingsKey());
}

TEST_F(GradingPrintTest, PageRangesRunDownwardsAreHeldToTheGridAndTooManyPagesAreRefused)
{
    CDesignView& view = OpenTwo();
    // 100% on paper of 60 x 40 mm: the nests span several pages each way.
    GradePrintChoice c;
    c.scale = QStringLiteral("100%");
    c.paperLength = 60;
    c.paperWidth = 40;
    c.pageRange = true;
    c.from = QStringLiteral("5");
    c.to = QStringLiteral("2");
    c.pageByPage = true;
    CMessageBoxCapture box(IDYES);
    Plot(c);
    ASSERT_GE(view.m_nPlotPagesAcross * view.m_nPlotPagesDown, 5);
    const PlotJob* sent = view.PlotWriter.GetLastJob();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->pagesSent, 4);
    // The job is pages 5, 4, 3, 2 as the page builder makes each alone.
    std::string want = "\x1b%-1B;BP;IN;PS600,400;SP1;";
    const int head = static_cast<int>(want.size());
    std::vector<int> ends;
    {
        CPrintInfo info;
        view.LayoutPlotPages(&info);
        CPlotBuffer buffer;
        for (unsigned page : {5u, 4u, 3u, 2u}) {
            info.m_nCurPage = page;
            CDC* dc = view.GetDC();
            view.BuildHpgl(buffer, dc, &info);
            view.ReleaseDC(dc);
            ends.push_back(buffer.GetLength() + head);
        }
        want += buffer.GetText();
    }
    EXPECT_EQ(Plotted(), want);
    EXPECT_EQ(sent->pageEnds, ends);

    // A typed range past the grid is held to it: from 1 to 999 plots every page once.
    c.from = QStringLiteral("1");
    c.to = QStringLiteral("999");
    c.pageByPage = false;
    Plot(c);
    EXPECT_EQ(hpglread::ReadHpgl(Plotted(), 600, 400).pages, view.m_nPlotPagesAcross * view.m_nPlotPagesDown);
    // An outline that leaves a page and comes back starts again with a pen-up move where it comes
    // back: the pieces are rectangles with level grain lines, so every line drawn but the grain
    // lines' arrow heads (5 mm) is level or plumb, and a pen-down from where the outline left the
    // page would run aslant.
    for (const GradePenMove& m : GradePenMoves(Plotted())) {
        if (m.text)
            continue;
        const CPoint a = m.from, b = m.to.back();
        if (std::hypot(b.x - a.x, b.y - a.y) <= 60.0)
            continue;
        EXPECT_TRUE(a.x == b.x || a.y == b.y) << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }

    // Too many pages are refused and nothing is sent: paper of 5 x 5 mm page by page (more than
    // 99 pages), and paper of a millimetre square in one job (tens of thousands of pages).
    struct TooMany {
        int paper;
        bool pageByPage;
        const char* message;
    };
    fs::remove(m_plotFile);
    c.pageRange = false;
    for (const TooMany& t : {TooMany{5, true, kPlotTooManyPages}, TooMany{1, false, kPlotTooManyPagesInAll}}) {
        SCOPED_TRACE(t.paper);
        c.paperLength = t.paper;
        c.paperWidth = t.paper;
        c.pageByPage = t.pageByPage;
        box.m_requests.clear();
        Plot(c);
        ASSERT_FALSE(box.m_requests.empty());
        EXPECT_EQ(box.m_requests.back().text, t.message);
        EXPECT_EQ(Plotted(), "");
    }
}

TEST_F(GradingPrintTest, ASerialPlotterGetsThePagesUntilTheUserSaysNo)
{
    ptytest::CPseudoTerminal pty;
    ASSERT_FALSE(pty.Follower().empty());
    CSettingsStore::Instance().SetString(PortSettingsKey(), "COM1", pty.Follower());
    CDesignView& view = OpenTwo();
    GradePrintChoice c;
    c.port = QStringLiteral("COM1");
    c.scale = QStringLiteral("100%");
    c.paperLength = 60;
    c.paperWidth = 40;
    c.pageRange = true;
    c.from = QStringLiteral("1");
    c.to = QStringLiteral("5");
    c.pageByPage = true;
    // 是否打印下一页: yes after page 1, no after page 2.
    std::vector<std::string> asked;
    auto previous = SetMessageBoxHandler([&asked](const MessageBoxRequest& r) {
        if (r.text != kPlotNextPageQuestion)
            return IDOK; // the missing stroke font
        asked.push_back(r.text);
        return asked.size() == 1 ? IDYES : IDNO;
    });
    Plot(c);
    SetMessageBoxHandler(std::move(previous));
    EXPECT_EQ(asked, (std::vector<std::string>{kPlotNextPageQuestion, kPlotNextPageQuestion}));
    const PlotJob* sent = view.PlotWriter.GetLastJob();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->pagesSent, 2);
    // The device got the set-up and pages 1 and 2, as the page builder makes them.
    std::string want = "\x1b%-1B;BP;IN;PS600,400;SP1;";
    {
        CPrintInfo info;
        view.LayoutPlotPages(&info);
        CPlotBuffer buffer;
        for (unsigned page : {1u, 2u}) {
            info.m_nCurPage = page;
            CDC* dc = view.GetDC();
            view.BuildHpgl(buffer, dc, &info);
            view.ReleaseDC(dc);
        }
        want += buffer.GetText();
    }
    EXPECT_EQ(pty.Read(want.size() + 1, std::chrono::milliseconds(3000)), want);
}

// ---- Notches while a job runs and after it ----

namespace {

// A seam allowance of 10 all round (or on the first elements given only) and a notch group on the
// outline's first element (the bottom edge, y = 0), cut at its seam line.
void AddGradeSeamAndNotch(CDrawCutPiece& piece, size_t sewn = 0)
{
    std::vector<CDrawObj*> elements;
    for (int i = 0; piece.GetOutlineElement(i) && (sewn == 0 || elements.size() < sewn); ++i)
        elements.push_back(piece.GetOutlineElement(i));
    std::vector<int> ends(elements.size(), 0);
    std::vector<float> widths(elements.size(), 10.0f);
    piece.SetSeamAllowance(elements.data(), ends.data(), widths.data(), static_cast<int>(elements.size()));
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 20.0f;
    notches->m_pPiece = &piece;
    notches->BuildMarks(elements[0], piece.GetSeamLine(elements[0]));
    piece.AddMark(notches);
}

// The notch group on the piece's first outline element; null for none.
CDrawNotches* GradeNotches(CDrawCutPiece* piece)
{
    return piece ? dynamic_cast<CDrawNotches*>(piece->GetRelationPartner(piece->GetOutlineElement(0), PRT_NOTCH))
                 : nullptr;
}

// The output records of the piece's notch marks from the origin at the scale given.
std::vector<CPoint> GradeNotchRecords(CDrawCutPiece* piece, float ox = 0.0f, float oy = 0.0f, float scale = 1.0f)
{
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    if (CDrawNotches* notches = GradeNotches(piece))
        notches->GetOutputPolyline(records, colours, weights, ox, oy, scale, scale);
    return records;
}

// What output could change in the pieces the view shows: each size's notch marks and the font its
// grain line's labels are written with.
struct GradeShownPieces {
    std::vector<std::vector<CPoint>> notches;
    std::vector<LOGFONT> fonts;
    bool operator==(const GradeShownPieces& o) const
    {
        auto sameFont = [](const LOGFONT& a, const LOGFONT& b) {
            return a.lfHeight == b.lfHeight && a.lfEscapement == b.lfEscapement && a.lfOrientation == b.lfOrientation;
        };
        return notches == o.notches && std::equal(fonts.begin(), fonts.end(), o.fonts.begin(), o.fonts.end(), sameFont);
    }
};

GradeShownPieces ShownPieces(const char* group)
{
    GradeShownPieces shown;
    for (int k = 0; k < theGradingSpace.SizeCount(); ++k) {
        CDrawCutPiece* piece = GetGroupPieceAt(group, "fabric", k, &theGradingSpace);
        shown.notches.push_back(GradeNotchRecords(piece));
        if (piece && piece->m_pGrainLine)
            shown.fonts.push_back(piece->m_pGrainLine->m_logFont);
    }
    return shown;
}

} // namespace

// While a job runs its notches stand on the seam line with 缝边 and on the net outline without it;
// the pieces the view shows stay as they were through 打印预览, 打印 and 打印到绘图仪: their notches
// where a rebuild puts them, their labels' fonts, the file they save byte for byte. Group a is sewn
// all round, group b on its bottom edge only (the notched one).
TEST_F(GradingPrintTest, OutputFitsNotchesToTheSeamOptionAndLeavesTheShownPiecesAsTheyWere)
{
    struct Case {
        const char* name;
        unsigned command;
        bool seam;
    };
    const Case cases[] = {
        {"打印预览 with 缝边", ID_FILE_PRINT_PREVIEW, true},
        {"打印预览 without 缝边", ID_FILE_PRINT_PREVIEW, false},
        {"打印", ID_FILE_PRINT, false},
        {"打印到绘图仪 with 缝边", ID_FILE_PLOT, true},
        {"打印到绘图仪 without 缝边", ID_FILE_PLOT, false},
    };
    OpenGroups({{"a"}, {"b"}}, {}, {1000, 700}, true, [](CDrawCutPiece& piece, float w) {
        AddGradeSeamAndNotch(piece, piece.m_strName == "b" ? 2 : 0);
        auto* grain = new CDrawGrainLine(10, 30, w - 10, 30);
        grain->m_strText = "style-" + piece.m_strName + "*1\n" + piece.m_strSize + "-fabric";
        piece.SetGrainLine(grain);
    });
    ClickBar(0);
    ClickBar(1);
    CDesignView& view = View();
    ASSERT_EQ(view.GetNestCount(), 2);
    UseGradePaper(210, 297);
    // A fresh rebuild puts the notches where the file has them.
    for (const char* group : {"a", "b"})
        for (int k = 0; k < 3; ++k) {
            CDrawCutPiece* piece = GetGroupPieceAt(group, "fabric", k, &theGradingSpace);
            ASSERT_NE(GradeNotches(piece), nullptr);
            CDrawCutPiece rebuilt(*piece);
            RebuildOnOutline(rebuilt);
            ASSERT_EQ(GradeNotchRecords(&rebuilt), GradeNotchRecords(piece)) << group << " size " << k;
        }
    const GradeShownPieces before[2] = {ShownPieces("a"), ShownPieces("b")};
    auto asTheyWere = [&] { return ShownPieces("a") == before[0] && ShownPieces("b") == before[1]; };
    // 另存为 under the same name in a folder of its own (the labels name the file).
    auto saved = [&](const std::string& folder) {
        fs::create_directories(Path(folder));
        const std::string path = Path(folder + "/style.pie");
        CFileDialogCapture dialog({path});
        Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
        return ReadGradeFile(path);
    };
    const std::string file = saved("before");
    ASSERT_FALSE(file.empty());
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GradePrintChoice choice;
        choice.seam = c.seam;
        CMessageBoxCapture box; // the plot's stroke font is missing
        if (c.command == ID_FILE_PLOT) {
            choice.scale = QStringLiteral("20.0%");
            Plot(choice);
            // The notches plotted are those fitted to the option's line, not the other's.
            const hpglread::ReadPlot plot = hpglread::ReadHpgl(Plotted(), 10000, 9000);
            ASSERT_TRUE(plot.wellFormed);
            const FloatPoint shift = view.NestShift(view.GetNest(0));
            auto plotted = [&](bool onSeam) {
                CDrawCutPiece fitted(*GetGroupPieceAt("a", "fabric", 1, &theGradingSpace));
                RebuildOnOutline(fitted);
                CDesignView::FitPieceNotches(&fitted, onSeam);
                const std::vector<CPoint> records = GradeNotchRecords(
                    &fitted, view.m_ptPlotOrigin.x - shift.x, view.m_ptPlotOrigin.y - shift.y, 0.2f);
                int off = 0, points = 0;
                for (size_t at = 0; at < records.size(); at += static_cast<size_t>(records[at].x) + 1)
                    for (int i = 1; i <= records[at].x; ++i, ++points) {
                        const CPoint q = records[at + static_cast<size_t>(i)];
                        off += std::none_of(plot.strokes.begin(), plot.strokes.end(), [&](const hpglread::Stroke& t) {
                            const double dx = t.x1 - t.x0, dy = t.y1 - t.y0, l2 = dx * dx + dy * dy;
                            const double u =
                                l2 > 0.0 ? std::clamp(((q.x - t.x0) * dx + (q.y - t.y0) * dy) / l2, 0.0, 1.0) : 0.0;
                            return std::hypot(t.x0 + u * dx - q.x, t.y0 + u * dy - q.y) <= 1.5;
                        });
                    }
                return points > 0 && off == 0;
            };
            EXPECT_TRUE(plotted(c.seam));
            EXPECT_FALSE(plotted(!c.seam));
        } else if (c.command == ID_FILE_PRINT) {
            choice.scale = QStringLiteral("Small");
            CPrintDialogCapture dialog({PrintDialogReply{Path("print.pdf"), 0, 0}});
            Route(ID_FILE_PRINT, choice);
            ASSERT_EQ(ReadGradeFile(Path("print.pdf")).rfind("%PDF", 0), 0u);
            EXPECT_TRUE(asTheyWere()) << "while the preview is open";
            view.ClosePrintPreview();
            shelltest::ProcessEvents();
        } else {
            choice.scale = QStringLiteral("Small");
            Route(ID_FILE_PRINT_PREVIEW, choice);
            CMyPreviewView* preview = view.GetPrintPreview();
            ASSERT_NE(preview, nullptr);
            EXPECT_FALSE(preview->RenderPage(1).isNull());
            EXPECT_TRUE(asTheyWere()) << "while the preview is open";
            preview->OnPreviewClose();
            shelltest::ProcessEvents();
        }
        EXPECT_TRUE(asTheyWere());
        EXPECT_TRUE(saved("after" + std::to_string(++run)) == file) << "the file saved after differs";
    }
}


// A piece without seam allowance is cut on its outline: with 缝边 and without 净边 its outline is
// printed and plotted all the same, as with both; with neither it is not. A piece with seam
// allowance all round shows its outline with 净边 only.
TEST_F(GradingPrintTest, APieceWithoutSeamAllowanceIsPrintedAndPlottedOnItsOutline)
{
    struct Options {
        bool seam, net;
    };
    // The preview's first page and the plot, with the options chosen in the settings dialog.
    struct Output {
        QImage page;
        std::string job;
    };
    UseGradePaper(210, 297);
    for (const bool withSeam : {false, true}) {
        SCOPED_TRACE(withSeam ? "seam allowance all round" : "no seam allowance");
        OpenGroups({{"a"}}, {}, {1000, 700}, true, [withSeam](CDrawCutPiece& piece, float) {
            if (withSeam)
                AddGradeSeamAndNotch(piece);
        });
        ClickBar(0);
        ASSERT_EQ(Frame()->m_wndPieceBar->Groups().size(), 1u);
        ASSERT_EQ(GetGroupPieceAt("a", "fabric", 0, &theGradingSpace)->HasWholeSeamAllowance(), withSeam);
        auto output = [&](Options o) {
            Output out;
            PreviewAndPlot(o.seam, o.net, &out.page, &out.job);
            EXPECT_FALSE(out.job.empty());
            return out;
        };
        const Output both = output({true, true}), seamOnly = output({true, false}), neither = output({false, false});
        EXPECT_EQ(seamOnly.job == both.job, !withSeam);
        EXPECT_EQ(seamOnly.page == both.page, !withSeam);
        EXPECT_NE(neither.job, seamOnly.job);
        EXPECT_NE(neither.page, seamOnly.page);
        TearDown();
        SetUp();
    }
}

TEST_F(GradingPrintTest, APieceSewnOnSomeEdgesIsPrintedAndPlottedOnItsCuttingLine)
{
    // Each size of a 60 high rectangle sewn 10 along its bottom edge only (its two bottom
    // elements) prints and plots under 缝边 (净边 off) as a 70 high rectangle without seam
    // allowance: on its cutting line, the sides run on to the seam line, the sewn edge itself not
    // output. So does the rectangle whose seam lines name none of its edges (as a file from
    // elsewhere may hold them), four lines round the 70 high rectangle: it is cut on what they
    // enclose with it.
    struct Output {
        QImage page;
        hpglread::ReadPlot plot;
    };
    UseGradePaper(210, 297);
    std::vector<Output> outputs;
    enum Variant { Sewn, NamingNoEdge, CutTo };
    for (const Variant variant : {Sewn, NamingNoEdge, CutTo}) {
        const bool sewn = variant != CutTo;
        SCOPED_TRACE(variant == Sewn           ? "sewn on the bottom edge"
                     : variant == NamingNoEdge ? "seam lines naming no edge"
                                               : "the rectangle it is cut to");
        OpenGroups({{"a", "fabric", 100.0f, sewn ? 60.0f : 70.0f}}, {}, {1000, 700}, true,
                   [variant](CDrawCutPiece& piece, float) {
                       if (variant == Sewn) {
                           CDrawObj* bottom[2] = {piece.GetOutlineElement(0), piece.GetOutlineElement(1)};
                           const int ends[2] = {0, 0};
                           const float widths[2] = {10.0f, 10.0f};
                           piece.SetSeamAllowance(bottom, ends, widths, 2);
                       } else if (variant == NamingNoEdge) {
                           const CDrawRect box = piece.CDrawPiece::GetBounds();
                           const float x0 = box.GetPointX(0), y0 = box.GetPointY(0) - 10.0f;
                           const float x1 = box.GetPointX(1), y1 = box.GetPointY(1);
                           piece.m_pSeamOutline = new CDrawComposite;
                           piece.m_pSeamOutline->AddChild(new CDrawLine(x0, y0, x1, y0));
                           piece.m_pSeamOutline->AddChild(new CDrawLine(x1, y0, x1, y1));
                           piece.m_pSeamOutline->AddChild(new CDrawLine(x1, y1, x0, y1));
                           piece.m_pSeamOutline->AddChild(new CDrawLine(x0, y1, x0, y0));
                           piece.MarkMembers();
                       }
                   });
        ClickBar(0);
        CDrawCutPiece* base = GetGroupPieceAt("a", "fabric", 1, &theGradingSpace);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->m_pSeamOutline ? base->m_pSeamOutline->GetChildCount() : 0,
                  variant == Sewn ? 2 : variant == NamingNoEdge ? 4 : 0);
        Output out;
        std::string job;
        ASSERT_NO_FATAL_FAILURE(PreviewAndPlot(true, false, &out.page, &job));
        out.plot = hpglread::ReadHpgl(job, 10000, 9000);
        EXPECT_TRUE(out.plot.wellFormed);
        outputs.push_back(std::move(out));
        TearDown();
        SetUp();
    }
    ASSERT_EQ(outputs.size(), 3u);
    for (size_t v = 0; v < 2; ++v) {
        SCOPED_TRACE(v == 0 ? "sewn on the bottom edge" : "seam lines naming no edge");
        EXPECT_GT(outputs[v].plot.strokes.size(), 3u);
        // Every point of each plot's strokes lies on a stroke of the other (within 0.2 mm at 20 %).
        EXPECT_EQ(hpglread::PointsOffStrokes(outputs[v].plot, outputs[2].plot, 5.0, 2.0), 0)
            << "points plotted off the rectangle cut to";
        EXPECT_EQ(hpglread::PointsOffStrokes(outputs[2].plot, outputs[v].plot, 5.0, 2.0), 0)
            << "points of the rectangle cut to not plotted";
    }
    for (size_t v = 0; v < 2; ++v) {
        SCOPED_TRACE(v == 0 ? "sewn on the bottom edge" : "seam lines naming no edge");
        // The printed pages: every dark pixel of each within a pixel of one of the other.
        ASSERT_EQ(outputs[v].page.size(), outputs[2].page.size());
        EXPECT_EQ(painttest::DarkPixelsOff(outputs[v].page, outputs[2].page), 0);
        EXPECT_EQ(painttest::DarkPixelsOff(outputs[2].page, outputs[v].page), 0);
    }
}

// A 100 × 60 rectangle sewn 10 mm along its bottom edge alone, in a piece file of sizes S, M and L
// all alike, opened in Gradora, the group brought into the view and plotted (打印到绘图仪 at 20 %,
// 缝边 on, 净边 off); with a digitising hook at its bottom right corner, an element of 1 or 1.5 mm
// turning back 170° before the right side, (0, 0) (100, 0) (99.02, 0.17) (100, 60) (0, 60). Each plot is
// measured from its own lower left corner and scaled by the rectangle's: no point the hooked
// piece plots lies farther from the rectangle's plot than the run-on's bound, four allowance
// widths, nor does it reach farther right or up than that beyond it.
TEST_F(GradingPrintTest, AHookAtASewnCornerIsPlottedWithoutAHorn)
{
    auto open = [this](const std::vector<FloatPoint>& path) {
        Start();
        Frame()->resize(QSize(1000, 700));
        PieceFileSpec spec;
        const std::pair<const char*, COLORREF> sizes[] = {{"S", 0x0000FF}, {"M", 0x808000}, {"L", 0x00FFFF}};
        for (const auto& [size, colour] : sizes) {
            // Sewn by the seam tool as Velmora sews it, 10 mm at both ends of the bottom edge.
            auto pattern = cut_test::SewnPiece(cut_test::Lines(path), {}, 0.0f);
            {
                const Deliverable was = CurrentDeliverable();
                SetCurrentDeliverable(Deliverable::Velmora);
                CDrawObj* bottom = pattern->GetOutlineElement(0);
                CDrawObj* both[2] = {bottom, bottom};
                const int ends[2] = {0, 1};
                const float widths[2] = {10.0f, 10.0f};
                pattern->SetSeamAllowance(both, ends, widths, 2);
                SetCurrentDeliverable(was);
            }
            pattern->m_strName = "a";
            pattern->m_strSize = size;
            pattern->m_strMaterial = "fabric";
            auto piece = std::make_unique<CDrawCutPiece>(*pattern, 0);
            piece->m_info.SetText(CutPieceInfo::kName, "a");
            piece->m_info.SetText(CutPieceInfo::kSizeName, size);
            piece->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
            piece->m_info.SetColour(colour);
            piece->m_crColor = colour;
            spec.pieces.push_back(std::move(piece));
        }
        spec.groups.push_back(piece_file_test::GroupBytes("a", "fabric", 0));
        spec.sizes = {piece_file_test::SizeBytes("S", 0x0000FF, false), piece_file_test::SizeBytes("M", 0x808000, true),
                      piece_file_test::SizeBytes("L", 0x00FFFF, false)};
        ASSERT_TRUE(Open(Write("style.pie", spec.File())));
        ShowOpenedDocument();
        ClickBar(0);
    };
    struct Plotted {
        std::vector<std::pair<double, double>> points; // from the plot's lower left corner
        double width = 0, height = 0;
    };
    auto plot = [&](const std::vector<FloatPoint>& path) {
        Plotted out;
        open(path);
        QImage page;
        std::string job;
        PreviewAndPlot(true, false, &page, &job);
        const hpglread::ReadPlot read = hpglread::ReadHpgl(job, 10000, 9000);
        EXPECT_TRUE(read.wellFormed);
        EXPECT_FALSE(read.strokes.empty());
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const hpglread::Stroke& s : read.strokes) {
            x0 = std::min({x0, 1.0 * s.x0, 1.0 * s.x1}), x1 = std::max({x1, 1.0 * s.x0, 1.0 * s.x1});
            y0 = std::min({y0, 1.0 * s.y0, 1.0 * s.y1}), y1 = std::max({y1, 1.0 * s.y0, 1.0 * s.y1});
        }
        // Each stroke sampled every unit.
        for (const hpglread::Stroke& s : read.strokes) {
            const int steps = std::max(1, static_cast<int>(std::hypot(s.x1 - s.x0, s.y1 - s.y0)));
            for (int k = 0; k <= steps; ++k)
                out.points.emplace_back(s.x0 + (s.x1 - s.x0) * static_cast<double>(k) / steps - x0,
                                        s.y0 + (s.y1 - s.y0) * static_cast<double>(k) / steps - y0);
        }
        out.width = x1 - x0;
        out.height = y1 - y0;
        TearDown();
        SetUp();
        return out;
    };
    UseGradePaper(210, 297);
    const Plotted rectangle = plot({{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}});
    // The rectangle is cut as 100 × 70 (its bottom allowance below it): the plot's units a
    // millimetre, whichever way the plotter's axes run.
    ASSERT_GT(rectangle.width, 0.0);
    ASSERT_GT(rectangle.height, 0.0);
    const double unit = std::max(rectangle.width, rectangle.height) / 100.0;
    EXPECT_NEAR(std::min(rectangle.width, rectangle.height) / unit, 70.0, 1.0);
    constexpr double kBound = 4 * 10.0; // four widths of the 10 mm allowance
    // The hook of a millimetre, and one of a millimetre and a half, each turning back 170°.
    for (const FloatPoint hook : {FloatPoint{99.02f, 0.17f}, FloatPoint{98.52f, 0.26f}}) {
        SCOPED_TRACE(hook.x);
        const Plotted hooked = plot({{0, 0}, {100, 0}, hook, {100, 60}, {0, 60}, {0, 0}});
        EXPECT_LE((hooked.width - rectangle.width) / unit, kBound);
        EXPECT_LE((hooked.height - rectangle.height) / unit, kBound);
        double farthest = 0;
        for (const auto& [x, y] : hooked.points) {
            double nearest = INFINITY;
            for (const auto& [u, v] : rectangle.points)
                nearest = std::min(nearest, std::hypot(x - u, y - v));
            farthest = std::max(farthest, nearest / unit);
        }
        EXPECT_LE(farthest, kBound);
        // And no more than a millimetre or so, as the rectangle itself is cut.
        EXPECT_LE(farthest, 2.0);
    }
}

// A 60 high rectangle whose seam lines name no edge (as a file from elsewhere may hold them): one
// 10 below its bottom edge (its two bottom elements), and one across its inside beside no edge,
// with a notch group on its first bottom element. Under 缝边 (净边 off) each size is plotted and
// printed as the 70 high rectangle it is cut to with the inside line drawn: the bottom allowance
// is cut, the line beside no edge is output and not cut; the notches stand on the bottom seam line
// the piece is cut on, not on its outline 10 inside it.
TEST_F(GradingPrintTest, SeamLinesNamingNoEdgeAreCutBesideTheirEdgeAndCarryItsNotches)
{
    struct Output {
        QImage page;
        hpglread::ReadPlot plot;
        bool notchesOnSeamLine = false, notchesOnOutline = false;
    };
    UseGradePaper(210, 297);
    std::vector<Output> outputs;
    for (const bool loose : {true, false}) {
        SCOPED_TRACE(loose ? "seam lines naming no edge" : "the rectangle it is cut to");
        OpenGroups({{"a", "fabric", 100.0f, loose ? 60.0f : 70.0f}}, {}, {1000, 700}, true,
                   [loose](CDrawCutPiece& piece, float) {
                       const CDrawRect box = piece.CDrawPiece::GetBounds();
                       const float x0 = box.GetPointX(0), y0 = box.GetPointY(0) - (loose ? 10.0f : 0.0f);
                       const float x1 = box.GetPointX(1);
                       auto* inside = new CDrawLine(x0 + 20, y0 + 20, x0 + 60, y0 + 50);
                       if (!loose) {
                           piece.AddInnerEntity(inside, PER_INNER);
                           piece.MarkMembers();
                           return;
                       }
                       piece.m_pSeamOutline = new CDrawComposite;
                       piece.m_pSeamOutline->AddChild(new CDrawLine(x0, y0, x1, y0));
                       piece.m_pSeamOutline->AddChild(inside);
                       piece.MarkMembers();
                       auto* notches = new CDrawNotches;
                       notches->m_fWidth = 3.0f;
                       notches->m_fDepth = 5.0f;
                       notches->m_afSpacing[0] = 20.0f;
                       notches->m_pPiece = &piece;
                       notches->BuildMarks(piece.GetOutlineElement(0), nullptr);
                       piece.AddMark(notches);
                   });
        ClickBar(0);
        CDrawCutPiece* base = GetGroupPieceAt("a", "fabric", 1, &theGradingSpace);
        ASSERT_NE(base, nullptr);
        Output out;
        std::string job;
        {
            CMessageBoxCapture box; // the plot's stroke font is missing
            ASSERT_NO_FATAL_FAILURE(PreviewAndPlot(true, false, &out.page, &job));
        }
        out.plot = hpglread::ReadHpgl(job, 10000, 9000);
        EXPECT_TRUE(out.plot.wellFormed);
        if (loose) {
            // The notch marks as they stand on the bottom seam line and on the outline, built
            // here on a copy of the base size, each found among the plotted strokes or not.
            CDesignView& view = View();
            const FloatPoint shift = view.NestShift(view.GetNest(0));
            auto plotted = [&](bool onSeamLine) {
                CDrawCutPiece fitted(*base);
                RebuildOnOutline(fitted);
                CDrawNotches* notches = GradeNotches(&fitted);
                if (!notches)
                    return false;
                if (onSeamLine) {
                    notches->BuildMarksOnSeam(true, fitted.GetOutlineElement(0), fitted.m_pSeamOutline->GetChild(0));
                } else {
                    notches->m_pCutEdge = nullptr;
                    notches->BuildMarks(fitted.GetOutlineElement(0), nullptr, false);
                }
                const std::vector<CPoint> records = GradeNotchRecords(
                    &fitted, view.m_ptPlotOrigin.x - shift.x, view.m_ptPlotOrigin.y - shift.y, 0.2f);
                int off = 0, points = 0;
                for (size_t at = 0; at < records.size(); at += static_cast<size_t>(records[at].x) + 1)
                    for (int i = 1; i <= records[at].x; ++i, ++points) {
                        const CPoint q = records[at + static_cast<size_t>(i)];
                        off += std::none_of(out.plot.strokes.begin(), out.plot.strokes.end(),
                                            [&](const hpglread::Stroke& t) {
                                                const double dx = t.x1 - t.x0, dy = t.y1 - t.y0,
                                                             l2 = dx * dx + dy * dy;
                                                const double u = l2 > 0.0 ? std::clamp(((q.x - t.x0) * dx +
                                                                                        (q.y - t.y0) * dy) / l2,
                                                                                       0.0, 1.0)
                                                                          : 0.0;
                                                return std::hypot(t.x0 + u * dx - q.x, t.y0 + u * dy - q.y) <= 1.5;
                                            });
                    }
                return points > 0 && off == 0;
            };
            out.notchesOnSeamLine = plotted(true);
            out.notchesOnOutline = plotted(false);
        }
        outputs.push_back(std::move(out));
        TearDown();
        SetUp();
    }
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_TRUE(outputs[0].notchesOnSeamLine);
    EXPECT_FALSE(outputs[0].notchesOnOutline);
    // Every point of the rectangle cut to, and of the inside line, is plotted (within 0.4 mm at
    // 20 %).
    EXPECT_EQ(hpglread::PointsOffStrokes(outputs[1].plot, outputs[0].plot, 5.0, 2.0), 0)
        << "points of the rectangle cut to not plotted";
    // The printed page: every dark pixel of the rectangle cut to within a pixel of one printed.
    ASSERT_EQ(outputs[0].page.size(), outputs[1].page.size());
    int off = 0;
    for (int y = 0; y < outputs[1].page.height(); ++y)
        for (int x = 0; x < outputs[1].page.width(); ++x) {
            if (qGray(outputs[1].page.pixel(x, y)) >= 128)
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = outputs[0].page.valid(x + dx, y + dy) && qGray(outputs[0].page.pixel(x + dx, y + dy)) < 128;
            off += !near;
        }
    EXPECT_EQ(off, 0);
}

// Each piece from elsewhere (a notch, a V or a dart under one straight seam line naming no edge, a
// closed line round a notched piece, a tapered line, overlapping halves, two closed lines in either
// order, a closed line in steps of 0.59 mm round a fine outline), every size alike in a graded
// piece file opened with 打开, the group brought into the view, previewed (打印预览 at Small) and
// plotted (打印到绘图仪 at 100 %), 缝边 on, 净边 off: as the polygon it is cut on, drawn as a piece
// without seam lines, prints (within a pixel) and plots (within 0.2 mm), and nothing is told of
// seam lines beside no edge.
TEST_F(GradingPrintTest, PiecesFromElsewhereArePrintedAndPlottedOnTheAllowanceTheirLooseSeamLinesBound)
{
    // The print preview's first page at Small and the plot at 100 %, 缝边 on, 净边 off.
    struct Output {
        QImage page;
        hpglread::ReadPlot plot;
    };
    auto output = [this](const std::function<std::unique_ptr<CDrawCutPiece>()>& make, std::string* said) {
        Start();
        Frame()->resize(QSize(1000, 700));
        PieceFileSpec spec;
        const std::pair<const char*, COLORREF> sizes[] = {{"S", 0x0000FF}, {"M", 0x808000}, {"L", 0x00FFFF}};
        for (const auto& [size, colour] : sizes) {
            auto piece = make();
            piece->m_strName = "a";
            piece->m_strSize = size;
            piece->m_strMaterial = "fabric";
            piece->m_info.SetText(CutPieceInfo::kName, "a");
            piece->m_info.SetText(CutPieceInfo::kSizeName, size);
            piece->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
            piece->m_info.SetColour(colour);
            piece->m_crColor = colour;
            spec.pieces.push_back(std::move(piece));
        }
        spec.groups.push_back(piece_file_test::GroupBytes("a", "fabric", 0));
        spec.sizes = {piece_file_test::SizeBytes("S", 0x0000FF, false), piece_file_test::SizeBytes("M", 0x808000, true),
                      piece_file_test::SizeBytes("L", 0x00FFFF, false)};
        EXPECT_TRUE(Open(Write("style.pie", spec.File())));
        ShowOpenedDocument();
        ClickBar(0);
        Output out;
        GradePrintChoice choice;
        choice.seam = true;
        choice.net = false;
        {
            CMessageBoxCapture boxes; // (the stroke font is missing)
            choice.scale = QStringLiteral("Small");
            Route(ID_FILE_PRINT_PREVIEW, choice);
            if (CMyPreviewView* preview = View().GetPrintPreview()) {
                out.page = preview->RenderPage(1);
                preview->OnPreviewClose();
                shelltest::ProcessEvents();
            }
            choice.scale = QStringLiteral("100%");
            Plot(choice);
            for (const auto& box : boxes.m_requests)
                *said += box.text + "\n";
        }
        out.plot = hpglread::ReadHpgl(Plotted(), 10000, 9000);
        EXPECT_TRUE(out.plot.wellFormed);
        TearDown();
        SetUp();
        return out;
    };
    UseGradePaper(210, 297);
    for (const loose_shapes::FromElsewhere& c : loose_shapes::PiecesFromElsewhere()) {
        SCOPED_TRACE(c.name);
        std::string said, saidTo;
        const Output cut = output([&] { return loose_shapes::PieceFromElsewhere(c.outline, c.lines); }, &said);
        const Output cutTo = output(
            [&] {
                loose_shapes::Poly path = c.cutTo;
                path.push_back(path.front());
                return std::make_unique<CDrawCutPiece>(*cut_test::PathPiece(path), 0);
            },
            &saidTo);
        EXPECT_EQ(said.find("的缝边线没有标明所属的边"), std::string::npos) << said;
        EXPECT_GT(cut.plot.strokes.size(), 3u);
        EXPECT_EQ(hpglread::PointsOffStrokes(cut.plot, cutTo.plot, 0.5, 2.0), 0) << "plotted off the polygon cut to";
        EXPECT_EQ(hpglread::PointsOffStrokes(cutTo.plot, cut.plot, 0.5, 2.0), 0) << "parts of the polygon cut to not plotted";
        ASSERT_FALSE(cut.page.isNull());
        ASSERT_EQ(cut.page.size(), cutTo.page.size());
        EXPECT_EQ(painttest::DarkPixelsOff(cut.page, cutTo.page), 0) << "printed off the polygon cut to";
        EXPECT_EQ(painttest::DarkPixelsOff(cutTo.page, cut.page), 0) << "parts of the polygon cut to not printed";
    }
}

// A grain line pointing left is labelled as the same line pointing right (left to right, the
// same strokes); a piece's texts come before its lines.
// A piece whose only seam line names no edge and lies beside none (across its inside): the print
// preview and 打印到绘图仪 each say, before the output, that its sizes are not cut on seam lines
// (the line drawn all the same); a piece whose loose line bounds its bottom edge is output without
// a word.
TEST_F(GradingPrintTest, SeamLinesNamingNoEdgeAndBesideNoneAreToldBeforePrintAndPlot)
{
    UseGradePaper(210, 297);
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "a line beside the bottom edge" : "a line beside no edge");
        OpenGroups({{"a"}}, {}, {1000, 700}, true, [beside](CDrawCutPiece& piece, float) {
            const CDrawRect box = piece.CDrawPiece::GetBounds();
            const float x0 = box.GetPointX(0), y0 = box.GetPointY(0), x1 = box.GetPointX(1);
            piece.m_pSeamOutline = new CDrawComposite;
            piece.m_pSeamOutline->AddChild(beside ? new CDrawLine(x0, y0 - 10, x1, y0 - 10)
                                                  : new CDrawLine(x0 + 20, y0 + 20, x0 + 60, y0 + 50));
            piece.MarkMembers();
        });
        ClickBar(0);
        const std::string notice = "的缝边线没有标明所属的边，也不在任何边旁";
        for (const bool plot : {false, true}) {
            SCOPED_TRACE(plot ? "plotted" : "previewed");
            GradePrintChoice choice;
            choice.scale = QStringLiteral("Small");
            std::string said;
            {
                CMessageBoxCapture boxes;
                if (plot) {
                    choice.scale = QStringLiteral("20.0%");
                    Plot(choice);
                } else {
                    Route(ID_FILE_PRINT_PREVIEW, choice);
                    CMyPreviewView* preview = View().GetPrintPreview();
                    ASSERT_NE(preview, nullptr);
                    preview->OnPreviewClose();
                    shelltest::ProcessEvents();
                }
                for (const auto& box : boxes.m_requests)
                    said += box.text + "\n";
            }
            EXPECT_EQ(said.find(notice) != std::string::npos, !beside) << said;
            if (!beside) {
                EXPECT_NE(said.find("3 个裁片"), std::string::npos) << said; // S, M and L
            }
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GradingPrintTest, LabelsOfALeftwardGrainLineReadLeftToRightAndTextsComeBeforeLines)
{
    struct Case {
        const char* name;
        FloatPoint from, to;
    };
    const Case cases[] = {
        {"level, to the right", {10, 30}, {90, 30}},
        {"level, to the left", {90, 30}, {10, 30}},
        {"rising, to the right", {10, 20}, {90, 40}},
        {"falling, to the left", {90, 40}, {10, 20}},
    };
    OpenGroups({{"a"}});
    ClickBar(0);
    std::vector<GradePenMove> rightward;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGradeGrainLines("a", c.from.x, c.from.y, c.to.x, c.to.y);
        GradePrintChoice choice;
        choice.scale = QStringLiteral("50.0%");
        CMessageBoxCapture box; // the stroke font is missing
        Plot(choice);
        const std::vector<GradePenMove> moves = GradePenMoves(Plotted());
        const std::vector<GradePenMove> texts = GradeTextMoves(moves);
        ASSERT_GT(texts.size(), 4u);
        // Only the base size is labelled: its texts are one run, and its lines follow them.
        const auto first = std::find_if(moves.begin(), moves.end(), [](const GradePenMove& m) { return m.text; });
        const auto last = std::find_if(moves.rbegin(), moves.rend(), [](const GradePenMove& m) { return m.text; });
        EXPECT_EQ(static_cast<size_t>(moves.rend() - last - (first - moves.begin())), texts.size());
        EXPECT_GT(last - moves.rbegin(), 4) << "the labelled piece's lines come after its texts";
        EXPECT_GT(first - moves.begin(), 4) << "the other sizes' lines come before";
        // Read left to right: the upper label starts left of where the lower one ends.
        if (c.from.y == c.to.y) {
            EXPECT_LT(texts.front().from.x, texts.back().to.back().x);
        }
        if (c.from.x < c.to.x) {
            if (c.from.y == c.to.y)
                hpglread::RenderForViewing(Plotted(), "grading-hpgl", "labels");
            rightward = texts;
            continue;
        }
        ASSERT_EQ(texts.size(), rightward.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].from, rightward[i].from) << i;
            EXPECT_EQ(texts[i].to, rightward[i].to) << i;
        }
    }
}
