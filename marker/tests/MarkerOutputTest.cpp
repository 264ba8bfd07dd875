// The marker's output as a marker maker runs it: a marker of two pieces opened from its mark file,
// then 打印到绘图仪 through the frame with the plotter dialog answered in the user's place, the job
// written by the writer thread to a port mapped to a file and read back by the pipeline's HPGL
// reader (pieces at full size, the pattern program's plotter corrections, the labels as strokes);
// 打印 to a PDF file (rendered to PNG where poppler is installed) and 打印预览, both one landscape
// page. The sample marker, 1.5 m wide, plotted on paper narrower and shorter than it: its pages
// read back and put together by their marks.
#include "LayoraTestSupport.h"

#include "CommPort.h"
#include "DC.h"
#include "HpglReader.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "PlotWriter.h"
#include "PlotterDlg.h"
#include "PlotterSettingsSupport.h"
#include "PopupMenu.h"
#include "PortDevices.h"
#include "PrintDialog.h"
#include "PrintRangeDlg.h"
#include "TextCodec.h"
#include "app/CommandTable.h"
#include "app/MarkerMessages.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "base/PlotBuffer.h"
#include "base/PlotText.h"
#include "drawview/PrintPages.h"
#include "lines/DrawComposite.h"
#include "process/Profile.h"
#include "view/MarkView.h"
#include "windows/MyPreviewView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPrinter>
#include <QRadioButton>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <utility>

namespace layora_test {
namespace {

namespace fs = std::filesystem;

// Whether the plot has a pen-down stroke between the two points (either way), within tolerance
// units at each end.
bool HasStroke(const hpglread::ReadPlot& plot, int x0, int y0, int x1, int y1, int tolerance = 1)
{
    auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    return std::any_of(plot.strokes.begin(), plot.strokes.end(), [&](const hpglread::Stroke& s) {
        return (near(s.x0, x0) && near(s.y0, y0) && near(s.x1, x1) && near(s.y1, y1)) ||
               (near(s.x0, x1) && near(s.y0, y1) && near(s.x1, x0) && near(s.y1, y0));
    });
}

// Strokes wholly inside the box (plot units).
int StrokesWithin(const hpglread::ReadPlot& plot, int left, int bottom, int right, int top)
{
    return static_cast<int>(std::count_if(plot.strokes.begin(), plot.strokes.end(), [&](const hpglread::Stroke& s) {
        return std::min(s.x0, s.x1) >= left && std::max(s.x0, s.x1) <= right && std::min(s.y0, s.y1) >= bottom &&
               std::max(s.y0, s.y1) <= top;
    }));
}

// The pages of a job, each up to and with its page feed.
std::vector<std::string> JobPages(const std::string& job)
{
    std::vector<std::string> pages;
    size_t from = 0;
    for (size_t end = job.find("PG;"); end != std::string::npos; end = job.find("PG;", from)) {
        pages.push_back(job.substr(from, end + 3 - from));
        from = end + 3;
    }
    return pages;
}

// The strokes of several pages put together, asked whether a point lies on one of them.
class StrokeMap {
public:
    void Add(const hpglread::Stroke& s)
    {
        const size_t index = m_strokes.size();
        m_strokes.push_back(s);
        for (int cx = Cell(std::min(s.x0, s.x1) - kNear); cx <= Cell(std::max(s.x0, s.x1) + kNear); ++cx)
            for (int cy = Cell(std::min(s.y0, s.y1) - kNear); cy <= Cell(std::max(s.y0, s.y1) + kNear); ++cy)
                m_cells[{cx, cy}].push_back(index);
    }
    // Within kNear plot units of a stroke.
    bool Holds(double x, double y) const
    {
        const auto cell = m_cells.find({Cell(static_cast<int>(std::floor(x))), Cell(static_cast<int>(std::floor(y)))});
        if (cell == m_cells.end())
            return false;
        return std::any_of(cell->second.begin(), cell->second.end(), [&](size_t i) {
            const hpglread::Stroke& s = m_strokes[i];
            const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, length2 = dx * dx + dy * dy;
            const double t = length2 > 0.0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / length2, 0.0, 1.0) : 0.0;
            return std::hypot(s.x0 + t * dx - x, s.y0 + t * dy - y) <= kNear;
        });
    }
    static constexpr int kNear = 5;

private:
    static int Cell(int v) { return static_cast<int>(std::floor(v / 200.0)); }
    std::vector<hpglread::Stroke> m_strokes;
    std::map<std::pair<int, int>, std::vector<size_t>> m_cells;
};

class MarkerOutputTest : public LayoraTest {
protected:
    void SetUp() override
    {
        LayoraTest::SetUp();
        m_plotFile = Path("plotter.plt");
        // No stroke font in the data folder: labels are written from the glyph outlines.
        ::setenv("SUITE_DATA_DIR", m_dir.c_str(), 1);
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", m_plotFile);
    }
    void TearDown() override
    {
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        CSettingsStore::Instance().DeleteKey(kVelmoraSettings);
        ::unsetenv("SUITE_DATA_DIR");
        LayoraTest::TearDown();
    }
    CMarkView& View() const { return *Frame()->GetView(); }

    // The marker of two labelled pieces, Front (100 × 50 mm, its corner at 150, 300) and Back
    // (120 × 60 mm at 400, 200), saved as a mark file and opened as the user opens it.
    void OpenTwoPieceMarker(bool start = true, bool netEdge = true)
    {
        if (start)
            Start();
        Frame()->resize(1280, 800);
        std::vector<std::unique_ptr<CDrawCutPiece>> style;
        style.push_back(MarkerPiece("Front", "M", "A", 1, 0, "S1 Front 1\nM A"));
        style.push_back(MarkerPiece("Back", "M", "A", 1, 0, "S1 Back 1\nM A", 120, 60));
        LoadPieces(WritePieceFile("style.pie", {style[0].get(), style[1].get()}));
        Command(ID_MAKE_FABRICS);
        style[0]->OffsetCutPiece(150, 300);
        style[1]->OffsetCutPiece(400, 200);
        for (auto& p : style)
            Doc()->AddPiece(p.get());
        Command(ID_CONFIRM_FABRIC);
        {
            CFileDialogCapture dialog({Path("two.sff")});
            Command(ID_FILE_SAVE_AS);
        }
        CFileDialogCapture dialog({Path("two.sff")});
        Command(ID_FILE_OPEN);
        ASSERT_EQ(Laid().size(), 2u);
        // The net outlines shown (the pieces have no seam allowance: their outlines are their
        // cutting lines, shown under 缝边显示 as well).
        if (netEdge)
            Command(ID_SHOW_NET_EDGE);
    }

    hpglread::ReadPlot PlotOnALongSheet() { return PlotOnALongSheetTo(m_plotFile); }

    // 打印到绘图仪 through the frame, the plotter dialog answered; what the writer wrote.
    std::string Plot(MarkerPlotChoice& c) { return PlotTo(m_plotFile, c); }

    // A left click on the model point, then a right click there answered from the context menu
    // with id: the piece under the pointer turned, flipped, ... as the user does it.
    void PieceMenuCommand(FloatPoint m, unsigned id)
    {
        CPoint c;
        View().ModelToClient(&m, 1, &c);
        const QPointF pos(c.x, c.y);
        auto mouse = [&](QEvent::Type type, Qt::MouseButton button) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
            QMouseEvent e(type, pos, View().viewport()->mapToGlobal(pos), button, held, Qt::NoModifier);
            QApplication::sendEvent(View().viewport(), &e);
            shelltest::ProcessEvents();
        };
        mouse(QEvent::MouseMove, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
        CPopupMenuCapture menu(id);
        mouse(QEvent::MouseButtonPress, Qt::RightButton);
        mouse(QEvent::MouseButtonRelease, Qt::RightButton);
    }

    // The label parts of the grain-line text, each toggled through the view's menu.
    void SwitchLabels()
    {
        for (unsigned id : {ID_SHOW_STYLE_NUMBER, ID_SHOW_PIECE_NAME, ID_SHOW_PIECES_PER_SET, ID_SHOW_MATERIAL_NAME,
                            ID_SHOW_SIZE_NAME})
            Command(id);
    }

    static constexpr const char* kVelmoraSettings = "Software\\KEST Software\\Velmora\\Settings";
    std::string m_plotFile;
};

// The plot of the two-piece marker with the label parts off: the job's escape and the model's
// set-up; each piece's net outline, then its grain line with the arrowheads at both ends (4.33 mm
// along, 2.5 mm across); the page ends past the far end of the pieces (520 mm).
const std::string kTwoPieceJob =
    "\x1b%-1B;BP;IN;PS10000,16000;SP1;PU;PA0,0;"
    "PU;PA1500,3000;PD2500,3000;PD2500,3500;PD1500,3500;PD1500,3000;"
    "PU;PA1643,3275;PD1600,3250;PD2400,3250;PD2356,3225;PU;PA1643,3225;PD1600,3250;PU;PA2356,3275;PD2400,3250;"
    "PU;PA4000,2000;PD5200,2000;PD5200,2600;PD4000,2600;PD4000,2000;"
    "PU;PA4163,2325;PD4120,2300;PD5080,2300;PD5036,2275;PU;PA4163,2275;PD4120,2300;PU;PA5036,2325;PD5080,2300;"
    "PU;PA5200,0;PG;";

// The net outline of a rectangle w × h with its corner at (x, y), as strokes at full size (plot
// units of 0.1 mm × factor, the corrections dividing).
void ExpectRectangle(const hpglread::ReadPlot& plot, float x, float y, float w, float h, float factor = 1.0f,
                     float errorX = 1.0f, float errorY = 1.0f)
{
    const int x0 = static_cast<int>(x * 10.0f / errorX * factor),
              x1 = static_cast<int>((x + w) * 10.0f / errorX * factor);
    const int y0 = static_cast<int>(y * 10.0f / errorY * factor),
              y1 = static_cast<int>((y + h) * 10.0f / errorY * factor);
    const int t = static_cast<int>(factor) + 1;
    EXPECT_TRUE(HasStroke(plot, x0, y0, x1, y0, t)) << "bottom edge at " << x << "," << y;
    EXPECT_TRUE(HasStroke(plot, x1, y0, x1, y1, t)) << "right edge at " << x << "," << y;
    EXPECT_TRUE(HasStroke(plot, x1, y1, x0, y1, t)) << "top edge at " << x << "," << y;
    EXPECT_TRUE(HasStroke(plot, x0, y1, x0, y0, t)) << "left edge at " << x << "," << y;
}

// How far (mm) the point lies inside the convex polygon: its least distance to an edge, negative
// outside.
double Depth(const std::vector<FloatPoint>& hull, double x, double y)
{
    double least = 1e30;
    for (size_t i = 0; i < hull.size(); ++i) {
        const FloatPoint a = hull[i], b = hull[(i + 1) % hull.size()];
        const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
        if (length > 0.0)
            least = std::min(least, (dx * (y - a.y) - dy * (x - a.x)) / length);
    }
    return least;
}

// How deep two convex polygons overlap (mm): the least, over the edge normals of both, of the
// overlap of their shadows; 0 or less when they do not.
double OverlapDepth(const std::vector<FloatPoint>& a, const std::vector<FloatPoint>& b)
{
    double least = 1e30;
    for (const auto* poly : {&a, &b})
        for (size_t i = 0; i < poly->size(); ++i) {
            const FloatPoint p = (*poly)[i], q = (*poly)[(i + 1) % poly->size()];
            const double nx = q.y - p.y, ny = p.x - q.x, length = std::hypot(nx, ny);
            if (!(length > 0.0))
                continue;
            auto shadow = [&](const std::vector<FloatPoint>& v) {
                double lo = 1e30, hi = -1e30;
                for (const FloatPoint& c : v) {
                    const double d = (c.x * nx + c.y * ny) / length;
                    lo = std::min(lo, d);
                    hi = std::max(hi, d);
                }
                return std::make_pair(lo, hi);
            };
            const auto [alo, ahi] = shadow(a);
            const auto [blo, bhi] = shadow(b);
            least = std::min(least, std::min(ahi, bhi) - std::max(alo, blo));
        }
    return least;
}

double HullArea(const std::vector<FloatPoint>& hull)
{
    double twice = 0.0;
    for (size_t i = 0; i < hull.size(); ++i) {
        const FloatPoint p = hull[i], q = hull[(i + 1) % hull.size()];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::fabs(twice) * 0.5;
}

} // namespace

TEST_F(MarkerOutputTest, PrintPreviewAndPlotAreFileCommandsOfferedWhilePiecesLie)
{
    Start();
    std::vector<unsigned> file;
    bool inFile = false;
    for (const MenuEntry& e : MainMenu()) {
        if (e.level == 0)
            inFile = e.text && std::string(e.text) == "文件(&F)";
        else if (inFile && e.id)
            file.push_back(e.id);
    }
    for (unsigned id : {unsigned{ID_FILE_PRINT}, unsigned{ID_FILE_PRINT_PREVIEW}, unsigned{ID_FILE_PLOT}}) {
        EXPECT_NE(std::find(file.begin(), file.end(), id), file.end()) << id;
        ASSERT_NE(Frame()->GetAction(id), nullptr) << id;
        EXPECT_FALSE(Enabled(id)) << "nothing laid: " << id;
    }
    EXPECT_EQ(CommandName(ID_FILE_PLOT), "打印到绘图仪");
    // Routed on an empty marker the commands ask nothing.
    int asked = 0;
    auto previous = CDialog::SetModalHandler([&asked](CDialog&) {
        ++asked;
        return IDCANCEL;
    });
    Command(ID_FILE_PLOT);
    CDialog::SetModalHandler(std::move(previous));
    EXPECT_EQ(asked, 0);
    OpenTwoPieceMarker(false);
    for (unsigned id : {unsigned{ID_FILE_PRINT}, unsigned{ID_FILE_PRINT_PREVIEW}, unsigned{ID_FILE_PLOT}})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(MarkerOutputTest, APlotOfTwoPiecesIsTheGoldenJobAtFullSize)
{
    OpenTwoPieceMarker();
    // The label parts off: the pieces' lines only, byte for byte.
    SwitchLabels();
    MarkerPlotChoice choice;
    CMessageBoxCapture boxes;
    const std::string job = Plot(choice);
    EXPECT_EQ(choice.asked, (std::vector<unsigned>{CPlotterDlg::IDD, CPrintRangeDlg::IDD}));
    EXPECT_EQ(job, kTwoPieceJob);
    hpglread::RenderForViewing(job, "marker-hpgl", "two-pieces");
    const hpglread::ReadPlot plot = hpglread::ReadHpgl(job, 10000, 16000);
    EXPECT_TRUE(plot.wellFormed);
    EXPECT_TRUE(plot.inside);
    EXPECT_EQ(plot.pages, 1);
    ExpectRectangle(plot, 150, 300, 100, 50);
    ExpectRectangle(plot, 400, 200, 120, 60);
}

// A port led elsewhere in the plotter dialog of another program (the table all three share) is
// where the marker is plotted, over this program's own settings.
TEST_F(MarkerOutputTest, APortLedElsewhereInAnotherProgramIsWhereTheMarkerIsPlotted)
{
    OpenTwoPieceMarker();
    const std::string shared = Path("cutting-room.plt");
    CSettingsStore::Instance().SetString(SharedPortSettingsKey(), "LPT1", shared);
    MarkerPlotChoice choice;
    CMessageBoxCapture boxes;
    const std::string own = Plot(choice);
    CSettingsStore::Instance().DeleteKey(SharedPortSettingsKey());
    EXPECT_EQ(own, "");
    const std::string job = ReadMarkerFile(shared);
    EXPECT_EQ(job.rfind("\x1b%-1B;BP;IN;PS", 0), 0u) << job.substr(0, 40);
    EXPECT_EQ(hpglread::ReadHpgl(job, 10000, 16000).pages, 1);
}

// A port the user left as it was holds no other setting hostage: a path kept from before that the
// dialog would not take typed (one from no folder in particular, as set up by hand) is neither
// refused nor rewritten, whether the table all three programs share holds it or the program's own,
// and the paper width the user changed is kept and plotted with, on that path.
TEST_F(MarkerOutputTest, APortLeftAsItWasHoldsNoOtherSettingHostage)
{
    OpenTwoPieceMarker();
    const std::string relative = fs::relative(m_plotFile, fs::current_path()).string();
    ASSERT_FALSE(relative.empty());
    ASSERT_NE(relative.front(), '/');
    CSettingsStore& store = CSettingsStore::Instance();
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "in the shared table" : "in the program's own");
        uitest::KeepPlotterOnLpt1(shared, relative, 1600, 1000);
        std::error_code ec;
        fs::remove(m_plotFile, ec);
        int answers = 0;
        CMessageBoxCapture boxes;
        auto previous = CDialog::SetModalHandler([&](CDialog& dialog) -> int {
            if (auto* r = dynamic_cast<CPrintRangeDlg*>(&dialog)) {
                r->m_pContinuous->click();
                return IDOK;
            }
            auto* d = dynamic_cast<CPlotterDlg*>(&dialog);
            if (!d || ++answers > 1)
                return IDCANCEL;
            d->m_pPaperWidthEdit->setText(QStringLiteral("1650"));
            return IDOK;
        });
        Command(ID_FILE_PLOT);
        CDialog::SetModalHandler(std::move(previous));
        WaitForPlot();
        EXPECT_EQ(answers, 1);
        for (const MessageBoxRequest& r : boxes.m_requests)
            EXPECT_NE(r.text.find("单线体"), std::string::npos) << r.text;
        uint32_t width = 0;
        EXPECT_TRUE(store.GetDword(PlotterSettingsKey(), "PaperWidth", width));
        EXPECT_EQ(width, 1650u);
        store.Reload();
        std::string kept;
        EXPECT_EQ(store.GetValueNames(SharedPortSettingsKey()),
                  shared ? std::vector<std::string>{"LPT1"} : std::vector<std::string>{});
        EXPECT_TRUE(store.GetString(shared ? SharedPortSettingsKey() : PortSettingsKey(), "LPT1", kept));
        EXPECT_EQ(kept, relative);
        const std::string job = ReadMarkerFile(m_plotFile);
        EXPECT_EQ(job.rfind("\x1b%-1B;BP;IN;PS10000,16500;", 0), 0u) << job.substr(0, 40);
    }
    store.DeleteKey(SharedPortSettingsKey());
}

TEST_F(MarkerOutputTest, ThePaperIsThePlottersAndAMarkerWiderThanItIsToldFirst)
{
    // The plotter set up in the pattern program with paper 1600 mm wide; none yet in this one.
    CSettingsStore& store = CSettingsStore::Instance();
    store.DeleteKey(PlotterSettingsKey());
    store.SetDword(ProfileKey("Plotter"), "PaperWidth", 1600);
    OpenTwoPieceMarker();
    SwitchLabels();
    QString offered;
    auto previous = CDialog::SetModalHandler([&offered](CDialog& dialog) {
        if (auto* d = dynamic_cast<CPlotterDlg*>(&dialog))
            offered = d->m_pPaperWidthEdit->text();
        return IDCANCEL;
    });
    Command(ID_FILE_PLOT);
    CDialog::SetModalHandler(std::move(previous));
    EXPECT_EQ(offered, QStringLiteral("1600"));
    // The marker is 260 mm wide: on paper 200 mm wide the user is asked first, and No plots
    // nothing; on paper 1600 mm wide nothing is asked.
    const struct {
        int paperWidth;
        int reply;
        bool asked;
        bool plotted;
    } rows[] = {{200, IDNO, true, false}, {200, IDYES, true, true}, {1600, IDNO, false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.paperWidth * 10 + row.reply);
        CMessageBoxCapture boxes(row.reply);
        MarkerPlotChoice choice;
        choice.paperWidth = row.paperWidth;
        const std::string job = Plot(choice);
        // The question comes before anything else the plot may tell.
        const bool asked =
            !boxes.m_requests.empty() && boxes.m_requests[0].text.find("比绘图纸宽 200 mm 还宽") != std::string::npos;
        EXPECT_EQ(asked, row.asked);
        EXPECT_EQ(!job.empty(), row.plotted);
    }
    store.DeleteKey(PlotterSettingsKey());
    store.DeleteKey(ProfileKey("Plotter"));
}

TEST_F(MarkerOutputTest, PlotsKeepFullSizeUnderTheCorrectionsAndResolutionsAndWriteTheLabels)
{
    struct Case {
        const char* name;
        const char* errorX;
        const char* errorY;
        QString resolution;
        float factor, ex, ey;
        bool segmented;
    };
    const Case cases[] = {
        {"no corrections", nullptr, nullptr, QStringLiteral("1.000"), 1.0f, 1.0f, 1.0f, false},
        {"a plotter 1% long and 2% short", "1.01", "0.98", QStringLiteral("1.000"), 1.0f, 1.01f, 0.98f, false},
        {"a fine plotter", nullptr, nullptr, QStringLiteral("0.025"), 4.0f, 1.0f, 1.0f, false},
        {"in segments of 300 mm (each piece within one)", nullptr, nullptr, QStringLiteral("1.000"), 1.0f, 1.0f, 1.0f,
         true},
    };
    OpenTwoPieceMarker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettingsStore& store = CSettingsStore::Instance();
        store.DeleteKey(kVelmoraSettings);
        if (c.errorX) {
            store.SetString(kVelmoraSettings, "PlotterErrorX", c.errorX);
            store.SetString(kVelmoraSettings, "PlotterErrorY", c.errorY);
        }
        MarkerPlotChoice choice;
        choice.resolution = c.resolution;
        choice.segmented = c.segmented;
        CMessageBoxCapture boxes; // the stroke font is missing
        const std::string job = Plot(choice);
        const hpglread::ReadPlot plot =
            hpglread::ReadHpgl(job, static_cast<int>(10000 * c.factor), static_cast<int>(16000 * c.factor));
        EXPECT_TRUE(plot.wellFormed);
        EXPECT_TRUE(plot.inside);
        ExpectRectangle(plot, 150, 300, 100, 50, c.factor, c.ex, c.ey);
        ExpectRectangle(plot, 400, 200, 120, 60, c.factor, c.ex, c.ey);
        // The labels: strokes about the middle of each grain line, inside the piece.
        const auto box = [&](float x, float y, float w, float h) {
            return StrokesWithin(plot, static_cast<int>((x + 5) * 10 / c.ex * c.factor),
                                 static_cast<int>((y + 3) * 10 / c.ey * c.factor),
                                 static_cast<int>((x + w - 5) * 10 / c.ex * c.factor),
                                 static_cast<int>((y + h - 3) * 10 / c.ey * c.factor));
        };
        EXPECT_GT(box(150, 300, 100, 50), 10) << "Front's label";
        EXPECT_GT(box(400, 200, 120, 60), 10) << "Back's label";
    }
    // The grain lines keep their fonts: the plot turned its labels for itself only.
    for (CDrawCutPiece* p : Laid())
        EXPECT_EQ(p->m_pGrainLine->m_logFont.lfEscapement, 0);
}

// A piece given a quarter turn on the fabric carries its label along its grain line, which now
// runs across the fabric, centred on the line's middle and reading along it: one line on either
// side of the grain line.
TEST_F(MarkerOutputTest, ALabelFollowsTheGrainLineOfATurnedPiece)
{
    OpenTwoPieceMarker();
    CDrawCutPiece* front = nullptr;
    for (CDrawCutPiece* p : Laid())
        if (p->m_info.GetText(CutPieceInfo::kName) == "Front")
            front = p;
    ASSERT_NE(front, nullptr);
    PieceMenuCommand({200, 325}, ID_LAY_ROTATE_90);
    ASSERT_NEAR(Width(*front), 50, 0.2) << "the quarter turn was refused";
    ASSERT_NEAR(Height(*front), 100, 0.2);
    const CDrawGrainLine* grain = front->m_pGrainLine;
    ASSERT_NEAR(grain->GetPointX(0), grain->GetPointX(1), 0.01) << "the grain line runs across the fabric";
    const float x0 = front->m_bounds.GetPointX(0), y0 = front->m_bounds.GetPointY(0);
    MarkerPlotChoice choice;
    CMessageBoxCapture boxes; // the stroke font is missing
    const std::string job = Plot(choice);
    hpglread::RenderForViewing(job, "marker-hpgl", "turned-piece");
    const hpglread::ReadPlot plot = hpglread::ReadHpgl(job, 10000, 16000);
    EXPECT_TRUE(plot.wellFormed);
    ExpectRectangle(plot, x0, y0, 50, 100);
    // The label's strokes: inside the piece, clear of its outline and of the grain line's shaft
    // and arrowheads.
    const int gx = static_cast<int>(grain->GetPointX(0) * 10);
    const int gy = static_cast<int>((grain->GetPointY(0) + grain->GetPointY(1)) * 5);
    int low = INT_MAX, high = INT_MIN, left = 0, right = 0;
    for (const hpglread::Stroke& s : plot.strokes) {
        const bool inside = std::min(s.x0, s.x1) > (x0 + 1) * 10 && std::max(s.x0, s.x1) < (x0 + 49) * 10 &&
                            std::min(s.y0, s.y1) > (y0 + 16) * 10 && std::max(s.y0, s.y1) < (y0 + 84) * 10;
        if (!inside || (s.x0 == gx && s.x1 == gx))
            continue;
        low = std::min({low, s.y0, s.y1});
        high = std::max({high, s.y0, s.y1});
        left += std::max(s.x0, s.x1) < gx;
        right += std::min(s.x0, s.x1) > gx;
    }
    ASSERT_LT(low, high) << "no label";
    EXPECT_GT(high - low, 200) << "the label runs along the grain line";
    EXPECT_NEAR((low + high) / 2, gy, 60) << "the label is centred on the grain line's middle";
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
}

// Paper 300 mm long takes the 520 mm marker in two pages along its length: all of them, one of
// them, or none for a range that names no page; page by page the writer asks between pages.
TEST_F(MarkerOutputTest, AMarkerLongerThanThePaperIsPlottedPageByPageAsTheRangeSays)
{
    OpenTwoPieceMarker();
    struct Case {
        const char* name;
        bool range;
        const char* from;
        const char* to;
        bool pageByPage;
        int pages;        // read back
        bool front, back; // whole on the pages written
        std::string refusal;
        int square = 0; // paper of this many millimetres each way; 0: 300 long, the usual width
    };
    const Case cases[] = {
        {"all, continuously", false, "", "", false, 2, true, true, ""},
        {"all, page by page", false, "", "", true, 2, true, true, ""},
        {"the second page", true, "2", " 2 ", false, 1, false, true, ""},
        {"a page past the marker", true, "1", "3", false, 0, false, false, PlotPageRangeError(2)},
        // Hundreds of thousands of pages would keep the program busy for hours.
        {"paper of a millimetre square", false, "", "", false, 0, false, false, kPlotTooManyPagesInAll, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkerPlotChoice choice;
        choice.paperLength = c.square ? c.square : 300;
        if (c.square)
            choice.paperWidth = c.square;
        choice.pageRange = c.range;
        choice.from = QString::fromUtf8(c.from);
        choice.to = QString::fromUtf8(c.to);
        choice.pageByPage = c.pageByPage;
        CMessageBoxCapture boxes(IDYES); // the next page, each time it is asked
        const std::string job = Plot(choice);
        const auto questions =
            std::count_if(boxes.m_requests.begin(), boxes.m_requests.end(),
                          [](const MessageBoxRequest& r) { return r.text == kPlotNextPageQuestion; });
        const hpglread::ReadPlot plot = hpglread::ReadHpgl(job, 3000, 16000);
        EXPECT_EQ(plot.pages, c.pages);
        EXPECT_TRUE(plot.inside);
        EXPECT_EQ(questions, c.pageByPage ? 1 : 0);
        const bool refusedShown = std::any_of(boxes.m_requests.begin(), boxes.m_requests.end(),
                                              [&](const MessageBoxRequest& r) { return r.text == c.refusal; });
        EXPECT_EQ(refusedShown, !c.refusal.empty());
        if (!c.refusal.empty()) {
            EXPECT_EQ(job, "");
            continue;
        }
        // Front on the first page where it lies; Back (400 to 520 mm) wholly on the second page,
        // which starts 300 mm along.
        EXPECT_EQ(HasStroke(plot, 1500, 3000, 2500, 3000), c.front);
        EXPECT_EQ(HasStroke(plot, 1000, 2000, 2200, 2000), c.back);
    }
}

// The sample marker (1500 mm of fabric, its pieces laid to about 848 mm) on paper narrower than the
// fabric, shorter than the marker, or both: pages along the length in columns, across the width in
// rows, page 1 at the fabric's start corner, a row's pages one after another. Read back, every page
// lies within the paper and carries its mark; put together at their places, the pages draw every
// part of every laid copy's cutting outline (a copy crossing a page edge is cut there and goes on
// from the same edge of the next page). A fabric made narrower after the lay leaves copies off it,
// and they are plotted too.
TEST_F(MarkerOutputTest, EveryLaidCopyLiesOnThePagesPutTogetherByTheirMarks)
{
    // The tree's sample, copied: the tree's samples/ beside the test data folder marker/tests/data.
    const std::string data = SUITE_TEST_DATA_DIR;
    fs::copy_file(data.substr(0, data.size() - std::string("marker/tests/data").size()) + "samples/bodice.sff",
                  Path("bodice.sff"));
    Start();
    Frame()->resize(1280, 800);
    Open(Path("bodice.sff"));
    ASSERT_EQ(Laid().size(), 10u);
    ASSERT_EQ(Doc()->GetFabric()->m_block.width, 150);
    // The pieces' lines only: no grain labels.
    SwitchLabels();
    struct Case {
        const char* name;
        int paperLength, paperWidth;
        int across, down;
        const char* narrowTo = nullptr; // 幅宽 typed into the grid bar first
    };
    const Case cases[] = {
        {"the fabric wider than the paper", 1000, 900, 1, 2},
        {"the marker longer than the paper", 500, 1600, 2, 1},
        {"both", 500, 900, 2, 2},
        {"on a single page", 1000, 1600, 1, 1},
        {"copies off a fabric made narrower after the lay", 1000, 900, 1, 2, "80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.narrowTo) {
            markertest::GridUser(Frame()->m_wndGridBar->Grid()).EnterValue(CClothInfo::RowWidth, c.narrowTo);
            ASSERT_EQ(Doc()->GetFabric()->m_block.width, std::atoi(c.narrowTo));
        }
        MarkerPlotChoice choice;
        choice.paperLength = c.paperLength;
        choice.paperWidth = c.paperWidth;
        CMessageBoxCapture boxes(IDYES); // plot across the width
        const std::string job = Plot(choice);
        const std::vector<std::string> pages = JobPages(job);
        ASSERT_EQ(pages.size(), static_cast<size_t>(c.across * c.down));
        StrokeMap together;
        for (size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i + 1);
            hpglread::RenderForViewing(pages[i], "marker-hpgl",
                                       "sample-" + std::to_string(c.across) + "x" + std::to_string(c.down) + "-page" +
                                           std::to_string(i + 1) + (c.narrowTo ? "-narrowed" : ""));
            const hpglread::ReadPlot page = hpglread::ReadHpgl(pages[i], c.paperLength * 10, c.paperWidth * 10);
            EXPECT_TRUE(page.wellFormed);
            EXPECT_TRUE(page.inside);
            // The mark: the page and its place in the grid, 5 mm high, 5 mm in from the corner, in
            // the program's label font.
            const int page1 = static_cast<int>(i) + 1, column = static_cast<int>(i) % c.across,
                      row = static_cast<int>(i) / c.across;
            CPlotBuffer mark;
            mark.m_bNoClip = 1;
            if (c.across * c.down > 1) {
                char text[160];
                std::snprintf(text, sizeof text, "第 %d/%d 页 长向第 %d/%d 张 宽向第 %d/%d 张", page1,
                              c.across * c.down, column + 1, c.across, row + 1, c.down);
                LOGFONT font = g_defaultLabelFont;
                font.lfHeight = -50;
                // Measured as the plot measures its texts, in the view's context.
                CDC* dc = View().GetDC();
                CPlotText(Utf8ToGb(text), font, 1.0f).WriteStrokes(&mark, dc, 50, 100);
                View().ReleaseDC(dc);
                ASSERT_GT(mark.GetLength(), 0);
            }
            const std::string written(reinterpret_cast<const char*>(mark.GetData()),
                                      static_cast<size_t>(mark.GetLength()));
            EXPECT_EQ(c.across * c.down > 1, !written.empty() && pages[i].find(written) != std::string::npos)
                << "the page's mark";
            for (hpglread::Stroke s : page.strokes) {
                s.x0 += column * c.paperLength * 10;
                s.x1 += column * c.paperLength * 10;
                s.y0 += row * c.paperWidth * 10;
                s.y1 += row * c.paperWidth * 10;
                together.Add(s);
            }
        }
        // Every part of every copy's cutting outline, in steps of 2 mm.
        for (CDrawCutPiece* copy : Laid()) {
            SCOPED_TRACE(copy->m_bounds.GetPointY(1));
            ASSERT_NE(copy->m_pSeamOutline, nullptr);
            std::vector<CPoint> records;
            std::vector<COLORREF> colours;
            std::vector<int> weights;
            copy->m_pSeamOutline->GetOutputPolyline(records, colours, weights, 0.0f, 0.0f, 1.0f, 1.0f);
            ASSERT_FALSE(records.empty());
            int missing = 0, asked = 0;
            for (size_t at = 0; at < records.size(); at += static_cast<size_t>(records[at].x) + 1)
                for (int k = 1; k < records[at].x; ++k) {
                    const CPoint a = records[at + static_cast<size_t>(k)], b = records[at + static_cast<size_t>(k) + 1];
                    const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 20.0));
                    for (int step = 0; step <= steps; ++step, ++asked) {
                        const double t = static_cast<double>(step) / steps;
                        missing += !together.Holds(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
                    }
                }
            EXPECT_GT(asked, 100);
            EXPECT_EQ(missing, 0) << "points of the outline on no page";
        }
    }
}

TEST_F(MarkerOutputTest, PiecesWithoutSeamAllowanceArePlottedAndPrintedOnTheirOutlines)
{
    // The two pieces have no seam allowance: their outlines are their cutting lines. As the
    // program starts (缝边显示 on, 净边显示 off) they are plotted as with 净边显示 on and printed;
    // with 缝边显示 off too, only their grain lines are left, as of a piece with seam allowance.
    OpenTwoPieceMarker(true, false);
    ASSERT_TRUE(View().GetSwitch(CMarkView::ShowSeamAllowance));
    ASSERT_FALSE(View().GetSwitch(CMarkView::ShowNetEdge));
    SwitchLabels();
    // The ink of the print preview's page along Front's bottom edge (y 300 mm, x 150 to 250 mm),
    // placed by the fabric band, the outermost ink (520 mm of pieces long): the share of its
    // columns inked.
    auto frontEdgeInk = [this] {
        CPrintDialogCapture dialog;
        Command(ID_FILE_PRINT_PREVIEW);
        CMyPreviewView* preview = View().GetPrintPreview();
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return -1.0;
        const QImage page = preview->RenderPage(1);
        View().ClosePrintPreview();
        shelltest::ProcessEvents();
        int left = page.width(), right = -1, bottom = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        const double perMm = (right - left) / 520.0;
        const int row = bottom - static_cast<int>(std::lround(300 * perMm));
        int inked = 0, columns = 0;
        for (int x = left + static_cast<int>(160 * perMm); x <= left + static_cast<int>(240 * perMm); ++x, ++columns)
            for (int y = row - 1; y <= row + 1; ++y)
                if (page.valid(x, y) && qGray(page.pixel(x, y)) < 128) {
                    ++inked;
                    break;
                }
        return columns ? static_cast<double>(inked) / columns : -1.0;
    };
    CMessageBoxCapture boxes;
    {
        MarkerPlotChoice choice;
        EXPECT_EQ(Plot(choice), kTwoPieceJob);
        EXPECT_GT(frontEdgeInk(), 0.9);
    }
    Command(ID_SHOW_SEAM_ALLOWANCE);
    {
        MarkerPlotChoice choice;
        const hpglread::ReadPlot plot = hpglread::ReadHpgl(Plot(choice), 10000, 16000);
        EXPECT_TRUE(plot.wellFormed);
        EXPECT_FALSE(HasStroke(plot, 1500, 3000, 2500, 3000)) << "Front's bottom edge";
        EXPECT_FALSE(HasStroke(plot, 4000, 2000, 5200, 2000)) << "Back's bottom edge";
        EXPECT_TRUE(HasStroke(plot, 1600, 3250, 2400, 3250)) << "Front's grain line";
        EXPECT_LT(frontEdgeInk(), 0.1);
    }
}

TEST_F(MarkerOutputTest, PrintAndPreviewFitTheMarkerOnOneLandscapePage)
{
    OpenTwoPieceMarker();
    QPrinter& printer = ApplicationPrinter();
    printer.setPageOrientation(QPageLayout::Portrait);
    const fs::path dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "marker-print";
    fs::remove_all(dir);
    fs::create_directories(dir);

    // 打印预览: one page, across.
    {
        CPrintDialogCapture dialog;
        Command(ID_FILE_PRINT_PREVIEW);
        CMyPreviewView* preview = View().GetPrintPreview();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetPageCount(), 1u);
        const QImage page = preview->RenderPage(1);
        ASSERT_FALSE(page.isNull());
        EXPECT_GT(page.width(), page.height());
        // The fabric band is the outermost ink: its start edge at the left, its near edge (y 0)
        // at the bottom, 520 mm of pieces long. Front's label, blue, stands one line over its
        // grain line (y 325 mm) and one under it, as the view shows it.
        int left = page.width(), right = -1, bottom = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        ASSERT_LT(left, right);
        const double perMm = (right - left) / 520.0;
        const int grainRow = bottom - static_cast<int>(325 * perMm);
        int over = 0, under = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = left + static_cast<int>(140 * perMm); x <= left + static_cast<int>(260 * perMm); ++x) {
                const QRgb c = page.pixel(x, y);
                if (qBlue(c) - std::max(qRed(c), qGreen(c)) > 60 && std::abs(y - grainRow) > 1)
                    (y < grainRow ? over : under) += 1;
            }
        EXPECT_GT(over, 10) << "the label's first line over the grain line";
        EXPECT_GT(under, 10) << "its second line under it";
        EXPECT_TRUE(page.save(QString::fromStdString((dir / "preview.png").string())));
        View().ClosePrintPreview();
        shelltest::ProcessEvents();
        EXPECT_TRUE(dialog.m_requests.empty());
    }

    // 打印 to a PDF file.
    const fs::path pdf = dir / "marker.pdf";
    CPrintDialogCapture dialog({PrintDialogReply{pdf.string(), 0, 0}});
    CMessageBoxCapture boxes;
    Command(ID_FILE_PRINT);
    EXPECT_EQ(dialog.m_requests.size(), 1u);
    EXPECT_TRUE(boxes.m_requests.empty());
    ASSERT_EQ(ReadMarkerFile(pdf.string()).rfind("%PDF", 0), 0u);
    const std::string command = "pdftoppm -r 40 -png " + pdf.string() + " " + (dir / "page").string() + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    std::vector<fs::path> pages;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("page", 0) == 0)
            pages.push_back(e.path());
    ASSERT_EQ(pages.size(), 1u);
    QImage image(QString::fromStdString(pages[0].string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), image.height());
    // The two pieces lie near the fabric's start, in its lower half (the fabric is 5.2 m of
    // pieces long and 1.4 m wide): ink there.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 200;
    EXPECT_GT(ink, 50);
}

// A print into a file says where the file went as a prompt, and the status line goes on: the plaid
// prompt takes its place, then a hover tip, and no pane is hidden.
TEST_F(MarkerOutputTest, APrintIntoAFileSaysWhereItWentAndTheStatusLineGoesOn)
{
    OpenTwoPieceMarker();
    const fs::path pdf = fs::path(m_dir) / "marker.pdf";
    CPrintDialogCapture dialog({PrintDialogReply{pdf.string(), 0, 0}});
    CMessageBoxCapture boxes;
    Command(ID_FILE_PRINT);
    ASSERT_EQ(ReadMarkerFile(pdf.string()).rfind("%PDF", 0), 0u);
    EXPECT_TRUE(boxes.m_requests.empty());
    QStatusBar* bar = Frame()->statusBar();
    const QList<QLabel*> panes = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panes.size(), 7);
    auto shown = [&] {
        return std::none_of(panes.begin(), panes.end(), [](const QLabel* pane) { return pane->isHidden(); });
    };
    const std::string printed = "已打印到文件：" + pdf.string();
    EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), printed);
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    EXPECT_TRUE(shown());

    // 关键点显示 on: the plaid prompt.
    Command(ID_KEY_POINTS);
    const std::string plaid = "单击裁片的关键点设主对格点，按住Ctrl单击其他裁片的关键点设与之对格的对格点";
    EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), plaid);
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    EXPECT_TRUE(shown());
    // A hover tip over a button, then the pointer leaves it.
    QAction* print = Frame()->GetAction(ID_FILE_PRINT);
    ASSERT_NE(print, nullptr);
    ASSERT_FALSE(print->statusTip().isEmpty());
    print->showStatusText(Frame());
    EXPECT_EQ(Frame()->GetPaneText(0), print->statusTip());
    EXPECT_TRUE(shown());
    QStatusTipEvent left{QString()};
    QCoreApplication::sendEvent(Frame(), &left);
    EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), plaid);
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    EXPECT_TRUE(shown());
    Command(ID_KEY_POINTS);
}

TEST_F(MarkerOutputTest, PiecesSewnOnSomeEdgesOnlyAreLaidCountedAndPlottedOnTheirCuttingLines)
{
    // Six 100 × 50 copies with a seam line 10 off their bottom edge (three mirrored), a trapezoid
    // sewn on its sloped side (one mirrored of two) and a long piece that lies across a fabric
    // 15 cm wide only turned a quarter, sewn on its sloped end: 取下所有裁片 lays them apart on
    // their cutting lines, within the fabric; the area counts their seam allowances; the plot
    // (缝边显示 as the program starts) draws their cutting lines within the fabric, none into
    // another copy.
    StartWithFabric(15, 200, 0);
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(SewnMarkerPiece("Straight", cut_test::Lines({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}), 0, 6, 3));
    style.push_back(SewnMarkerPiece("Sloped", cut_test::Lines({{0, 0}, {100, 0}, {80, 50}, {0, 50}, {0, 0}}), 1, 2, 1));
    style.push_back(SewnMarkerPiece("Long", cut_test::Lines({{0, 0}, {40, 0}, {40, 200}, {0, 180}, {0, 0}}), 2, 1, 0));
    LoadPieces(WritePieceFile("sewn.pie", {style[0].get(), style[1].get(), style[2].get()}));
    View().m_layBudget.iterations = 150;
    View().m_layBudget.seed = 3;
    View().m_layBudget.threads = 2;
    Command(ID_TAKE_DOWN_ALL);
    const std::vector<CDrawCutPiece*> laid = Laid();
    ASSERT_EQ(laid.size(), 9u) << Frame()->GetPaneText(0).toStdString();

    const CClothInfo::LayBand band = Doc()->GetFabric()->GetLayBand();
    std::vector<std::vector<FloatPoint>> hulls;
    double area = 0.0;
    int turned = 0, mirrored = 0;
    for (CDrawCutPiece* copy : laid) {
        hulls.push_back(CutPolygon(*copy));
        area += HullArea(hulls.back());
        const float turn = copy->m_info.GetFloat(CutPieceInfo::kRotation);
        turned += std::fabs(std::fabs(std::remainder(turn, 3.14159265f)) - 1.5707963f) < 1e-3f;
        mirrored += (copy->m_info.GetInt(CutPieceInfo::kOrientation) & 0x2) != 0;
        for (const FloatPoint& p : hulls.back()) {
            EXPECT_GE(p.x, -0.05f) << copy->m_info.GetText(CutPieceInfo::kName);
            EXPECT_GE(p.y, band.start - 0.05) << copy->m_info.GetText(CutPieceInfo::kName);
            EXPECT_LE(p.y, band.end + 0.05) << copy->m_info.GetText(CutPieceInfo::kName);
        }
    }
    EXPECT_GE(turned, 1);
    EXPECT_EQ(mirrored, 4);
    for (size_t a = 0; a < laid.size(); ++a)
        for (size_t b = a + 1; b < laid.size(); ++b)
            EXPECT_LE(OverlapDepth(hulls[a], hulls[b]), 0.05)
                << laid[a]->m_info.GetText(CutPieceInfo::kName) << " and " << laid[b]->m_info.GetText(CutPieceInfo::kName);

    // 用料率: the cut pieces' area over the used length times the usable width.
    const std::string used = Frame()->GetPaneText(1).toStdString(), share = Frame()->GetPaneText(2).toStdString();
    ASSERT_EQ(used.rfind("已用长度(cm)", 0), 0u) << used;
    ASSERT_EQ(share.rfind("用料率(%)", 0), 0u) << share;
    const double usedMm = std::stod(used.substr(std::string("已用长度(cm)").size())) * 10.0;
    const double percent = std::stod(share.substr(std::string("用料率(%)").size()));
    EXPECT_NEAR(percent, 100.0 * area / (std::round(usedMm) * (band.end - band.start)), 1.0) << used << " " << share;

    // The plot: every stroke within the fabric and none inside another copy.
    const hpglread::ReadPlot plot = PlotOnALongSheet();
    EXPECT_TRUE(plot.wellFormed);
    // Four sides at least to each copy's cutting line.
    ASSERT_GE(plot.strokes.size(), 4u * laid.size());
    int outside = 0, inside = 0;
    for (const hpglread::Stroke& s : plot.strokes) {
        const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
        const int steps = std::max(1, static_cast<int>(length / 20.0));
        for (int k = 0; k <= steps; ++k) {
            const double x = (s.x0 + (s.x1 - s.x0) * static_cast<double>(k) / steps) / 10.0;
            const double y = (s.y0 + (s.y1 - s.y0) * static_cast<double>(k) / steps) / 10.0;
            outside += x < -0.2 || y < band.start - 0.2 || y > band.end + 0.2;
            for (const auto& hull : hulls)
                inside += Depth(hull, x, y) > 0.3;
        }
    }
    EXPECT_EQ(outside, 0) << "points of strokes off the fabric";
    EXPECT_EQ(inside, 0) << "points of strokes inside a copy";
}

// ---- Pieces cut on one cutting line ----

// The cutting line of a laid copy, as the region, the lay and the area take it (not closed).
std::vector<FloatPoint> CuttingPolygonOf(const CDrawCutPiece& piece)
{
    CPointList points;
    CCutPieceData::CollectCuttingOutline(piece.m_pOutline, piece.m_pSeamOutline, piece.m_pRelations, &points);
    std::vector<FloatPoint> out;
    for (int i = 0; i < points.GetSize(); ++i)
        out.push_back(points[i]);
    if (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y)
        out.pop_back();
    return out;
}

double DistanceToSegment(double x, double y, FloatPoint a, FloatPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0.0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

// How far (mm) the point lies inside the polygon (even-odd), negative outside.
double DepthIn(const std::vector<FloatPoint>& poly, double x, double y)
{
    bool in = false;
    double least = 1e30;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const FloatPoint a = poly[i], b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (static_cast<double>(b.y) - a.y) + a.x)
            in = !in;
        least = std::min(least, DistanceToSegment(x, y, a, b));
    }
    return in ? least : -least;
}

// Whether two sides of the closed polygon that are not neighbours cross or touch.
bool CrossesItself(const std::vector<FloatPoint>& poly)
{
    const size_t n = poly.size();
    auto cross = [](FloatPoint o, FloatPoint a, FloatPoint b) {
        return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
               (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            const FloatPoint a = poly[i], b = poly[(i + 1) % n], c = poly[j], d = poly[(j + 1) % n];
            const double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
            if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0)
                return true;
            if (DistanceToSegment(c.x, c.y, a, b) < 1e-4 || DistanceToSegment(a.x, a.y, c, d) < 1e-4)
                return true;
        }
    return false;
}

// The L whose two long edges beside its 5 × 5 mm jog are sewn 10.
std::unique_ptr<CDrawCutPiece> JoggedL(int count, int flipped)
{
    const auto path =
        cut_test::Lines({{0, 0}, {100, 0}, {100, 40}, {60, 40}, {60, 45}, {55, 45}, {55, 100}, {0, 100}, {0, 0}});
    auto piece = std::make_unique<CDrawCutPiece>(*cut_test::SewnPiece(path, {2, 5}, 10.0f), 0);
    return StyledMarkerPiece(std::move(piece), "R", count, flipped);
}

// A 100 × 50 piece whose seam lines name none of its edges, as a file from elsewhere may hold
// them: three along its bottom, right and left edges, and its top one 10 above its top edge.
std::unique_ptr<CDrawCutPiece> SeamLinesNamingNoEdge(int count, int flipped)
{
    auto piece =
        std::make_unique<CDrawCutPiece>(*cut_test::PathPiece({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}), 0);
    piece->m_pSeamOutline = new CDrawComposite;
    for (const auto& [a, b] : {std::pair<FloatPoint, FloatPoint>{{0, 0}, {100, 0}}, {{100, 0}, {100, 50}},
                               {{100, 60}, {0, 60}}, {{0, 50}, {0, 0}}})
        piece->m_pSeamOutline->AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    piece->MarkMembers();
    return StyledMarkerPiece(std::move(piece), "R", count, flipped);
}

TEST_F(MarkerOutputTest, PiecesAreLaidAndPlottedOnTheOuterBoundaryOfThemAndTheirSeamAllowances)
{
    // Laid by 取下所有裁片 or by hand, at a spacing typed into the grid: every copy is laid, on one
    // cutting line that neither crosses nor touches itself and holds its outline; no two copies
    // come closer than the spacing; the plot draws no stroke inside a copy, its own included.
    struct Case {
        const char* name;
        std::unique_ptr<CDrawCutPiece> (*piece)(int count, int flipped);
        int count, flipped;
        const char *spacingX, *spacingY;
        bool byHand;
    };
    const Case cases[] = {
        {"jogged L, 取下所有裁片", JoggedL, 4, 2, "0", "0", false},
        {"jogged L, 取下所有裁片 at 4 × 2 with free turns", JoggedL, 4, 2, "4", "2", false},
        {"jogged L by hand", JoggedL, 2, 0, "0", "0", true},
        {"seam lines naming no edge, 取下所有裁片", SeamLinesNamingNoEdge, 6, 3, "0", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        CClothInfo fabric = *Doc()->GetFabric();
        fabric.m_block.width = 30;
        fabric.m_block.length = 200;
        fabric.m_block.grainLimit = 0;
        fabric.UpdateDerived();
        Frame()->SendMessage(WM_FABRIC_SELECTED, reinterpret_cast<uintptr_t>(&fabric), 0);
        const auto piece = c.piece(c.count, c.flipped);
        LoadPieces(WritePieceFile("style.pie", {piece.get()}));
        // A click of the button at the model point, the pointer brought there first.
        auto click = [this](FloatPoint at, Qt::MouseButton button) {
            CPoint client;
            View().ModelToClient(&at, 1, &client);
            const QPointF pos(client.x, client.y);
            for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                const Qt::MouseButton pressed = type == QEvent::MouseMove ? Qt::NoButton : button;
                QMouseEvent e(type, pos, View().viewport()->mapToGlobal(pos), pressed,
                              type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton,
                              Qt::NoModifier);
                QApplication::sendEvent(View().viewport(), &e);
                shelltest::ProcessEvents();
            }
        };
        // The bar's piece shown in the grid bar (its copy at the pointer given back with a right
        // click), its spacing typed there.
        markertest::GridUser(Frame()->m_wndPieceBar->Grid()).ClickCell(2, 1);
        click({500, 20}, Qt::RightButton);
        {
            markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
            grid.EnterValue(9, c.spacingX); // X向间隔(mm)
            grid.EnterValue(8, c.spacingY); // Y向间隔(mm)
        }
        CDrawCutPiece* entry = Frame()->m_wndPieceBar->FindPiece("R", "M", "A");
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->m_info.GetInt(CutPieceInfo::kSpacingX), std::atoi(c.spacingX));
        ASSERT_EQ(entry->m_info.GetInt(CutPieceInfo::kSpacingY), std::atoi(c.spacingY));
        ASSERT_FALSE(View().IsPlacing());
        {
            // No piece is refused ("…的轮廓不能自动排料，留在裁片栏中").
            CMessageBoxCapture refusals;
            if (c.byHand) {
                for (const FloatPoint at : {FloatPoint{200, 150}, FloatPoint{400, 150}}) {
                    markertest::GridUser(Frame()->m_wndPieceBar->Grid()).ClickCell(2, 1);
                    click(at, Qt::LeftButton);
                }
            } else {
                View().m_layBudget.iterations = 150;
                View().m_layBudget.seed = 3;
                View().m_layBudget.threads = 2;
                Command(ID_TAKE_DOWN_ALL);
            }
            for (const auto& box : refusals.m_requests)
                ADD_FAILURE() << box.text;
        }
        const std::vector<CDrawCutPiece*> laid = Laid();
        ASSERT_EQ(laid.size(), static_cast<size_t>(c.count)) << Frame()->GetPaneText(0).toStdString();

        std::vector<std::vector<FloatPoint>> lines;
        for (CDrawCutPiece* copy : laid) {
            lines.push_back(CuttingPolygonOf(*copy));
            EXPECT_FALSE(CrossesItself(lines.back()));
            for (int i = 0; i < copy->m_pOutline->GetPointCount(); ++i)
                EXPECT_GE(DepthIn(lines.back(), copy->m_pOutline->GetPointX(i), copy->m_pOutline->GetPointY(i)), -0.05);
        }
        for (size_t a = 0; a < laid.size(); ++a)
            for (size_t b = a + 1; b < laid.size(); ++b)
                EXPECT_TRUE(KeepSpacing(*laid[a], *laid[b], std::atoi(c.spacingX), std::atoi(c.spacingY)))
                    << a << " and " << b;

        // The plot (缝边显示 as the program starts): each copy's cutting line, none into a copy.
        const hpglread::ReadPlot plot = PlotOnALongSheet();
        EXPECT_TRUE(plot.wellFormed);
        ASSERT_GE(plot.strokes.size(), 4u * laid.size());
        int inside = 0;
        for (const hpglread::Stroke& s : plot.strokes) {
            const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
            const int steps = std::max(1, static_cast<int>(length / 10.0));
            for (int k = 0; k <= steps; ++k) {
                const double x = (s.x0 + (s.x1 - s.x0) * static_cast<double>(k) / steps) / 10.0;
                const double y = (s.y0 + (s.y1 - s.y0) * static_cast<double>(k) / steps) / 10.0;
                for (const auto& line : lines)
                    inside += DepthIn(line, x, y) > 0.3;
            }
        }
        EXPECT_EQ(inside, 0) << "points of strokes inside a copy";
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

// The L (0,0) (100,0) (100,40) (55,40) (55,100) (0,100) from a file from elsewhere: its seam lines
// name no edge, one 10 below its bottom edge, one 10 beside its inner upright edge, and one beside
// no edge across its inside. Taken in by 调入裁片 and laid by 取下所有裁片 (one copy, or two with one
// mirrored): each copy is cut on both allowances and nothing beyond their seam lines, and the plot
// draws the line beside no edge with it.
TEST_F(MarkerOutputTest, SeamLinesNamingNoEdgeAreCutBesideTheirEdgesAndTheOthersPlotted)
{
    for (const auto& [count, flipped] : {std::pair{1, 0}, std::pair{2, 1}}) {
        SCOPED_TRACE(count);
        StartWithFabric(40, 200, 0);
        auto piece = std::make_unique<CDrawCutPiece>(
            *cut_test::PathPiece({{0, 0}, {100, 0}, {100, 40}, {55, 40}, {55, 100}, {0, 100}, {0, 0}}), 0);
        piece->m_pSeamOutline = new CDrawComposite;
        piece->m_pSeamOutline->AddChild(new CDrawLine(0, -10, 100, -10));
        piece->m_pSeamOutline->AddChild(new CDrawLine(65, 100, 65, 40));
        piece->m_pSeamOutline->AddChild(new CDrawLine(10, 10, 40, 70));
        piece->MarkMembers();
        auto styled = StyledMarkerPiece(std::move(piece), "L", count, flipped);
        LoadPieces(WritePieceFile("loose.pie", {styled.get()}));
        View().m_layBudget.iterations = 150;
        View().m_layBudget.seed = 3;
        View().m_layBudget.threads = 2;
        {
            CMessageBoxCapture refusals;
            Command(ID_TAKE_DOWN_ALL);
            for (const auto& box : refusals.m_requests)
                ADD_FAILURE() << box.text;
        }
        const std::vector<CDrawCutPiece*> laid = Laid();
        ASSERT_EQ(laid.size(), static_cast<size_t>(count)) << Frame()->GetPaneText(0).toStdString();
        const hpglread::ReadPlot plot = PlotOnALongSheet();
        EXPECT_TRUE(plot.wellFormed);
        for (CDrawCutPiece* copy : laid) {
            // Where a point of the L as drawn lies on the copy (turned or mirrored as laid): the map
            // that takes the L's corners onto the copy's, whichever corner its outline starts at and
            // whichever way it runs.
            const FloatPoint corners[6] = {{0, 0}, {100, 0}, {100, 40}, {55, 40}, {55, 100}, {0, 100}};
            std::vector<FloatPoint> own;
            for (int i = 0; i < copy->m_pOutline->GetPointCount(); ++i)
                own.push_back({copy->m_pOutline->GetPointX(i), copy->m_pOutline->GetPointY(i)});
            if (own.size() > 6)
                own.resize(6);
            ASSERT_EQ(own.size(), 6u);
            FloatPoint o{}, ex{}, ey{};
            bool found = false;
            for (int first = 0; first < 6 && !found; ++first)
                for (const int way : {1, -1}) {
                    auto corner = [&](int k) { return own[static_cast<size_t>(((first + way * k) % 6 + 6) % 6)]; };
                    o = corner(0);
                    ex = {(corner(1).x - o.x) / 100, (corner(1).y - o.y) / 100};
                    ey = {(corner(5).x - o.x) / 100, (corner(5).y - o.y) / 100};
                    found = true;
                    for (int k = 0; k < 6; ++k) {
                        const FloatPoint c = corners[k];
                        found = found && std::hypot(o.x + c.x * ex.x + c.y * ey.x - corner(k).x,
                                                    o.y + c.x * ex.y + c.y * ey.y - corner(k).y) < 0.05;
                    }
                    if (found)
                        break;
                }
            ASSERT_TRUE(found);
            auto at = [&](float x, float y) { return FloatPoint{o.x + x * ex.x + y * ey.x, o.y + x * ex.y + y * ey.y}; };
            EXPECT_EQ(copy->UncutSeamLines().size(), 1u);
            const std::vector<FloatPoint> line = CuttingPolygonOf(*copy);
            for (const auto& [p, inside] : {std::pair{FloatPoint{50, -5}, true}, {FloatPoint{60, 80}, true},
                                            {FloatPoint{62, 45}, true}, {FloatPoint{50, -13}, false},
                                            {FloatPoint{80, 55}, false}, {FloatPoint{68, 80}, false},
                                            {FloatPoint{-20, 50}, false}}) {
                const FloatPoint q = at(p.x, p.y);
                const double depth = DepthIn(line, q.x, q.y);
                if (inside)
                    EXPECT_GT(depth, 2.0) << "(" << p.x << ", " << p.y << ") not cut";
                else
                    EXPECT_LT(depth, -2.0) << "(" << p.x << ", " << p.y << ") cut";
            }
            // The line beside no edge plotted along its length.
            int missing = 0;
            for (int k = 0; k <= 10; ++k) {
                const FloatPoint q = at(10.0f + 3.0f * static_cast<float>(k), 10.0f + 6.0f * static_cast<float>(k));
                missing += std::none_of(plot.strokes.begin(), plot.strokes.end(), [&](const hpglread::Stroke& t) {
                    const double x0 = t.x0 / 10.0, y0 = t.y0 / 10.0, dx = (t.x1 - t.x0) / 10.0, dy = (t.y1 - t.y0) / 10.0;
                    const double l2 = dx * dx + dy * dy;
                    const double u = l2 > 0.0 ? std::clamp(((q.x - x0) * dx + (q.y - y0) * dy) / l2, 0.0, 1.0) : 0.0;
                    return std::hypot(x0 + u * dx - q.x, y0 + u * dy - q.y) <= 0.5;
                });
            }
            EXPECT_EQ(missing, 0) << "points of the line beside no edge not plotted";
        }
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

// A piece from elsewhere whose outline has a notch (95,0) (100,5) (105,0) in its bottom edge, a
// V 1 mm deep or a dart 30 mm deep, under one seam line naming no edge 10 below it: laid by 取下所有
// 裁片 and plotted, the pen runs straight along the seam line under the notch's mouth and never
// into the notch.
TEST_F(MarkerOutputTest, ANotchUnderASeamLineNamingNoEdgeIsNotCut)
{
    for (const auto& [depth, half] : {std::pair{5.0f, 5.0f}, std::pair{1.0f, 2.0f}, std::pair{30.0f, 5.0f}}) {
        SCOPED_TRACE(depth);
        StartWithFabric(40, 200, 0);
        const std::vector<FloatPoint> corners{{0, 0}, {100 - half, 0}, {100, depth}, {100 + half, 0}, {200, 0}, {200, 100}, {0, 100}};
        std::vector<FloatPoint> path = corners;
        path.push_back(path.front());
        auto piece = std::make_unique<CDrawCutPiece>(*cut_test::PathPiece(path), 0);
        piece->m_pSeamOutline = new CDrawComposite;
        piece->m_pSeamOutline->AddChild(new CDrawLine(0, -10, 200, -10));
        piece->MarkMembers();
        auto styled = StyledMarkerPiece(std::move(piece), "N", 1, 0);
        LoadPieces(WritePieceFile("notch.pie", {styled.get()}));
        {
            CMessageBoxCapture refusals;
            Command(ID_TAKE_DOWN_ALL);
            for (const auto& box : refusals.m_requests)
                ADD_FAILURE() << box.text;
        }
        const std::vector<CDrawCutPiece*> laid = Laid();
        ASSERT_EQ(laid.size(), 1u) << Frame()->GetPaneText(0).toStdString();
        const hpglread::ReadPlot plot = PlotOnALongSheet();
        EXPECT_TRUE(plot.wellFormed);
        // The copy's corners as laid (turned or mirrored): the map from the drawn ones.
        const CDrawCutPiece& copy = *laid.front();
        std::vector<FloatPoint> own;
        for (int i = 0; i < copy.m_pOutline->GetPointCount(); ++i)
            own.push_back({copy.m_pOutline->GetPointX(i), copy.m_pOutline->GetPointY(i)});
        own.resize(corners.size());
        const int n = static_cast<int>(corners.size());
        FloatPoint o{}, ex{}, ey{};
        bool found = false;
        for (int first = 0; first < n && !found; ++first)
            for (const int way : {1, -1}) {
                auto corner = [&](int k) { return own[static_cast<size_t>(((first + way * k) % n + n) % n)]; };
                o = corner(0);
                ex = {(corner(1).x - o.x) / corners[1].x, (corner(1).y - o.y) / corners[1].x};
                ey = {(corner(n - 1).x - o.x) / 100, (corner(n - 1).y - o.y) / 100};
                found = true;
                for (int k = 0; k < n; ++k) {
                    const FloatPoint c = corners[static_cast<size_t>(k)];
                    found = found && std::hypot(o.x + c.x * ex.x + c.y * ey.x - corner(k).x,
                                                o.y + c.x * ex.y + c.y * ey.y - corner(k).y) < 0.05;
                }
                if (found)
                    break;
            }
        ASSERT_TRUE(found);
        auto at = [&](float x, float y) { return FloatPoint{o.x + x * ex.x + y * ey.x, o.y + x * ex.y + y * ey.y}; };
        // No stroke near the notch, and the seam line under its mouth plotted.
        auto near = [&](FloatPoint q, double within) {
            int count = 0;
            for (const hpglread::Stroke& t : plot.strokes) {
                const double x0 = t.x0 / 10.0, y0 = t.y0 / 10.0, dx = (t.x1 - t.x0) / 10.0, dy = (t.y1 - t.y0) / 10.0;
                const double l2 = dx * dx + dy * dy;
                const double u = l2 > 0.0 ? std::clamp(((q.x - x0) * dx + (q.y - y0) * dy) / l2, 0.0, 1.0) : 0.0;
                count += std::hypot(x0 + u * dx - q.x, y0 + u * dy - q.y) <= within;
            }
            return count;
        };
        EXPECT_EQ(near(at(100, 0.5f * depth), 0.4 * std::min(depth, half)), 0) << "the pen runs into the notch";
        EXPECT_EQ(near(at(100 - half, 0), 2.0), 0) << "the pen runs to the notch's corner";
        EXPECT_GT(near(at(100, -10), 0.5), 0) << "the seam line under the notch not plotted";
        const std::vector<FloatPoint> line = CuttingPolygonOf(copy);
        const FloatPoint mouth = at(100, -5);
        EXPECT_GT(DepthIn(line, mouth.x, mouth.y), 2.0) << "the notch's mouth not cut";
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

} // namespace layora_test
