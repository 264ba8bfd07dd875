// The pattern view's printed pages, its print preview and its DXF export: the page grid of the
// Parts' cases, a page drawn into a recording device context, the whole job printed into a PDF
// through the print loop (its pages rendered to PNG where poppler is installed), the preview's
// pages and buttons, the view's painting rules on screen and on a printer, and each output
// command from its menu (and toolbar).
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "PrintDialog.h"
#include "PrintPresetDlg.h"
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "DxfExport.h"
#include "FileDialog.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "bars/CommandBar.h"
#include "PrintInfo.h"
#include "fills/DrawFill.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"
#include "drawview/PrintPages.h"
#include "windows/MyPreviewView.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace printtest {

namespace fs = std::filesystem;
using programtest::CProgramSession;
using toolharness::LiveMenuItem;

// ---- Page maths ----

TEST(PrintPagesTest, ThePageGridOfTheCases)
{
    struct Row {
        const char* name;
        float w, h;
        int hs, vs;
        float scale;
        bool oneSheet;
        float wantScale;
        int across, down, pages;
    };
    const Row rows[] = {
        {"under 1 mm wide: one page", 4.0f, 500.0f, 200, 287, 0.23f, false, 0.23f, 1, 1, 1},
        {"one line: no height, one page", 500.0f, 0.0f, 200, 287, 0.196f, false, 0.196f, 1, 1, 1},
        {"one upright line: no width, two pages down", 0.0f, 2000.0f, 200, 287, 0.23f, false, 0.23f, 1, 2, 3},
        {"exactly one page wide", 200.0f / 0.23f, 100.0f, 200, 287, 0.23f, false, 0.23f, 1, 1, 1},
        {"one page and 1 mm more", 201.0f / 0.23f, 100.0f, 200, 287, 0.23f, false, 0.23f, 2, 1, 2},
        {"three across, two down: the map makes 7", 550.0f / 0.158f, 400.0f / 0.158f, 200, 287, 0.158f, false, 0.158f, 3, 2, 7},
        {"another scale is held to Middle", 100.0f, 100.0f, 200, 287, 0.5f, false, 0.196f, 1, 1, 1},
        {"one sheet fits at 0.5", 400.0f, 300.0f, 200, 287, 0.23f, true, 0.5f, 1, 1, 1},
        {"one sheet fits at 0.2305", 200.0f / 0.2305f, 100.0f, 200, 287, 0.23f, true, 0.2305f, 1, 1, 1},
        {"one sheet no larger than 1.0", 20.0f, 10.0f, 200, 287, 0.23f, true, 1.0f, 1, 1, 1},
        // The plot's grid: 0.23 over the plotter's paper, length along x.
        {"plot: 3000 x 1500 on 1000 x 900 paper is one page", 3000.0f, 1500.0f, 1000, 900, 0.23f, false, 0.23f, 1, 1, 1},
        {"plot: 5000 mm wide is two across", 5000.0f, 1500.0f, 1000, 900, 0.23f, false, 0.23f, 2, 1, 2},
        {"a drawing far beyond any paper: as many pages as an int holds", 1e30f, 1e30f, 200, 287, 0.23f, false, 0.23f,
         INT_MAX, INT_MAX, INT_MAX},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const PrintPageLayout layout = LayOutPrintPages(r.w, r.h, r.hs, r.vs, r.scale, r.oneSheet);
        EXPECT_NEAR(layout.scale, r.wantScale, 1e-4f);
        EXPECT_EQ(layout.across, r.across);
        EXPECT_EQ(layout.down, r.down);
        EXPECT_EQ(layout.pageCount, r.pages);
    }
    // The map of 3 × 2: "4 5 6" on top of "1 2 3".
    std::vector<int> top, bottom;
    for (const PageMapCell& c : PageMapCells(3, 2))
        (c.y == -150 ? top : bottom).push_back(c.page);
    EXPECT_EQ(top, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(bottom, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PageMapCells(3, 2)[2].x, 350);
    EXPECT_EQ(PageMapCells(3, 2)[3].y, -250);

    EXPECT_FLOAT_EQ(CDesignView::PrintScaleForName("Big"), 0.23f);
    EXPECT_FLOAT_EQ(CDesignView::PrintScaleForName("Middle"), 0.196f);
    EXPECT_FLOAT_EQ(CDesignView::PrintScaleForName("Small"), 0.158f);
    EXPECT_FLOAT_EQ(CDesignView::PrintScaleForName("100"), 0.196f);
}

// ---- The fixture ----

// A U notch group on the line, cut at the seam line, taken into the piece.
CDrawNotches* AddNotches(CDrawPiece* piece, CDrawObj* line, CDrawObj* seam)
{
    auto* g = new CDrawNotches;
    g->m_fWidth = 3.0f;
    g->m_fDepth = 5.0f;
    g->m_afSpacing[0] = 40.0f;
    g->m_pPiece = piece;
    g->BuildMarks(line, seam);
    piece->AddMark(g);
    return g;
}

struct Fixture {
    CDrawPiece* piece = nullptr;
    CDrawNotches* notches = nullptr;
    CDrawText* text = nullptr;
    CDrawLine* whiteLine = nullptr;
    CDrawPoint* point = nullptr;
    CDrawMarkRegion* region = nullptr;
};

// A piece with seam, notches, dimension and grain label at the top left; a free text, a white
// line, a hatched region and a tick-mark point spread over about 1300 × 1600 mm, so that at 0.23
// the drawing takes 2 × 2 pages of A4.
Fixture AddFixture(CDesignDoc& doc)
{
    Fixture f;
    piece_test::PieceParts parts;
    f.piece = piece_test::MakeDartPiece(&parts);
    f.notches = AddNotches(f.piece, parts.sides[0], parts.seams[1]);
    f.piece->m_strMaterial = "\xc3\xe6\xc1\xcf"; // 面料
    doc.AddObject(f.piece);

    f.text = new CDrawText;
    f.text->m_strText = "ABC\r\nxyz";
    f.text->m_lfFont.lfHeight = -40;
    f.text->Offset(1200.0f, 50.0f);
    doc.AddObject(f.text);

    f.whiteLine = new CDrawLine(1300.0f, -1500.0f, 1000.0f, -1200.0f);
    f.whiteLine->m_crColor = RGB(255, 255, 255);
    doc.AddObject(f.whiteLine);

    f.region = new CDrawMarkRegion;
    for (FloatPoint p : {FloatPoint{300, -1400}, FloatPoint{450, -1400}, FloatPoint{450, -1250}, FloatPoint{300, -1250}})
        f.region->AddPoint(p.x, p.y);
    f.region->SetHatch(HS_DIAGCROSS, RGB(0, 0, 255));
    doc.AddObject(f.region);

    f.point = new CDrawPoint(600.0f, -700.0f);
    f.point->m_nDotShape = 3;
    f.point->m_fAngle = 0.0f;
    doc.AddObject(f.point);
    return f;
}

// The application's printer on A4 without margins, as the tests count pages.
void UseA4()
{
    QPrinter& printer = ApplicationPrinter();
    printer.setFullPage(false);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0)));
}

// The calls of one page of a job drawn into a recording printer context of A4.
struct RecordedJob {
    CPrintInfo info;
    CRecordingDC dc;
    RecordedJob(CDesignView& view)
    {
        dc.SetPrinting(true);
        dc.SetResolution(600, 600);
        dc.SetPageSizeMM(210, 297);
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
    std::vector<std::string> All(CDesignView& view)
    {
        std::vector<std::string> all;
        for (unsigned p = info.GetMinPage(); p <= info.GetMaxPage(); ++p) {
            std::vector<std::string> calls = Page(view, p);
            all.insert(all.end(), calls.begin(), calls.end());
        }
        return all;
    }
};

bool Has(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The notch marks of the group as records, to compare before and after a job.
std::vector<CPoint> NotchRecords(CDrawNotches* g)
{
    std::vector<CPoint> r;
    std::vector<COLORREF> c;
    std::vector<int> w;
    g->GetOutputPolyline(r, c, w, 0, 0, 1, 1);
    return r;
}

TEST(PrintPageTest, APageDrawsEachKindByThePrintRules)
{
    CProgramSession program;
    ASSERT_TRUE(program.Started());
    CDesignView& view = *program.View();
    CDesignDoc& doc = *program.Doc();
    const Fixture f = AddFixture(doc);
    f.text->m_dwState |= DOS_SELECTED;
    const std::vector<CPoint> notchesBefore = NotchRecords(f.notches);

    view.PrintOnOneSheet = false;
    view.PrintScale = 0.23f;
    {
        RecordedJob job(view);
        EXPECT_EQ(view.PagesAcross, 2);
        EXPECT_EQ(view.PagesDown, 2);
        EXPECT_EQ(job.info.GetMaxPage(), 5u);
        const std::vector<std::string> all = job.All(view);
        // The selected text in red, the white line in black, the region hatched.
        EXPECT_TRUE(Has(all, "TextColor(#ff0000)"));
        EXPECT_TRUE(Has(all, "Pen(0,0,#000000)") || Has(all, "Pen(0,1,#000000)"));
        EXPECT_NE(std::find_if(all.begin(), all.end(), [](const std::string& c) { return c.rfind("PaintRgn(", 0) == 0; }),
                  all.end());
        // The page map on page 5.
        const std::vector<std::string> map = job.Page(view, 5);
        EXPECT_TRUE(Has(map, "TextOut(150,-150,3)"));
        EXPECT_TRUE(Has(map, "TextOut(250,-250,2)"));
        view.OnEndPrinting(&job.dc, &job.info);
    }

    // At Small the tick mark is a line of 2 × 4.424 units about the point.
    view.PrintScale = 0.158f;
    {
        RecordedJob job(view);
        const float X = (600.0f - view.PrintOrigin.x) * 0.158f * 10.0f;
        const std::vector<std::string> all = job.All(view);
        const std::string from = "MoveTo(" + std::to_string(static_cast<int>(X - 4.424f)) + ",";
        const std::string to = "LineTo(" + std::to_string(static_cast<int>(X + 4.424f)) + ",";
        auto at = std::find_if(all.begin(), all.end(), [&](const std::string& c) { return c.rfind(from, 0) == 0; });
        ASSERT_NE(at, all.end());
        ASSERT_NE(at + 1, all.end());
        EXPECT_EQ((at + 1)->rfind(to, 0), 0u) << *(at + 1);
        view.OnEndPrinting(&job.dc, &job.info);
    }

    // A grain line drawn right to left is labelled as one drawn left to right.
    auto grainFont = [&](bool reversed) {
        CDrawGrainLine* grain = f.piece->m_pGrainLine;
        // From (20, 40) to (80, 50), or the other way round.
        grain->SetPoint(reversed ? 1 : 0, 20.0f, 40.0f);
        grain->SetPoint(reversed ? 0 : 1, 80.0f, 50.0f);
        view.PrintScale = 0.23f;
        RecordedJob job(view);
        const std::vector<std::string> all = job.All(view);
        view.OnEndPrinting(&job.dc, &job.info);
        std::vector<std::string> fonts;
        for (size_t i = 0; i + 1 < all.size(); ++i)
            if (all[i].rfind("Font(", 0) == 0 && all[i + 1] == "TextColor(#0000ff)")
                fonts.push_back(all[i]);
        return fonts;
    };
    const std::vector<std::string> forward = grainFont(false);
    ASSERT_FALSE(forward.empty());
    EXPECT_EQ(grainFont(true), forward);

    // Without 缝边 the notches are cut at the net outline for the job and on the seam line after it.
    view.PrintSeamLines = false;
    {
        RecordedJob job(view);
        job.All(view);
        EXPECT_NE(NotchRecords(f.notches), notchesBefore);
        view.OnEndPrinting(&job.dc, &job.info);
    }
    EXPECT_EQ(NotchRecords(f.notches), notchesBefore);

    // Without 净边 the outline is left out, unless the piece has a round corner: then its outline
    // with the corner's arc prints whatever 净边 says.
    view.PrintNetOutline = false;
    auto lines = [&] {
        RecordedJob job(view);
        const std::vector<std::string> all = job.All(view);
        view.OnEndPrinting(&job.dc, &job.info);
        return std::count_if(all.begin(), all.end(), [](const std::string& c) { return c.rfind("LineTo(", 0) == 0; });
    };
    const auto withoutOutline = lines();
    f.piece->SetSeamCorner(f.piece->GetOutlineElement(1), SCK_ROUND, 1, 0, 0.0f, 8.0f, 0.0f, 0.0f);
    f.piece->NumberParts();
    ASSERT_NE(std::unique_ptr<CDrawFill>(f.piece->MakeOutlineWithCorners()), nullptr);
    EXPECT_GE(lines(), withoutOutline + 6); // four sides, the dart's legs and the corner's arc
}

TEST(PrintPageTest, EndingOneJobLeavesTheOtherJobsPages)
{
    CProgramSession program;
    ASSERT_TRUE(program.Started());
    CDesignView& view = *program.View();
    AddFixture(*program.Doc());
    view.PrintOnOneSheet = false;
    view.PrintScale = 0.23f;
    RecordedJob preview(view);
    const std::vector<std::string> before = preview.Page(view, 1);
    {
        RecordedJob other(view);
        view.OnEndPrinting(&other.dc, &other.info);
    }
    EXPECT_EQ(view.PagesAcross, 0);
    EXPECT_EQ(preview.Page(view, 1), before);
    view.OnEndPrinting(&preview.dc, &preview.info);
}

// ---- Printing into a PDF through the loop ----

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pages of the PDF as PNG files (pdftoppm), in page order; empty without poppler.
std::vector<fs::path> RenderPages(const fs::path& pdf, const fs::path& stem)
{
    if (::access("/usr/bin/pdftoppm", X_OK) != 0)
        return {};
    const std::string command = "/usr/bin/pdftoppm -r 40 -png " + pdf.string() + " " + stem.string();
    if (std::system(command.c_str()) != 0)
        return {};
    std::vector<fs::path> pages;
    for (const auto& e : fs::directory_iterator(stem.parent_path()))
        if (e.path().filename().string().rfind(stem.filename().string() + "-", 0) == 0)
            pages.push_back(e.path());
    std::sort(pages.begin(), pages.end());
    return pages;
}

fs::path OutputDir(const std::string& name)
{
    const fs::path dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "print" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The print preset answered in the user's place: the scale chosen, then OK (or Cancel).
CDialog::ModalHandler PresetAnswer(const QString& scale, bool ok, int* asked)
{
    return [=](CDialog& dialog) {
        ++*asked;
        auto* preset = dynamic_cast<CPrintPresetDlg*>(&dialog);
        if (!preset || !ok)
            return IDCANCEL;
        preset->m_pScale->setCurrentText(scale);
        return IDOK;
    };
}

TEST(PrintJobTest, TheDirectPrintWritesEveryPageAndTheMapIntoThePdf)
{
    CProgramSession program;
    ASSERT_TRUE(program.Started());
    UseA4();
    CDesignView& view = *program.View();
    AddFixture(*program.Doc());
    view.PrintOnOneSheet = false;
    view.PrintScale = 0.23f;
    const fs::path dir = OutputDir("direct");
    const fs::path pdf = dir / "pattern.pdf";
    CPrintDialogCapture dialog({PrintDialogReply{pdf.string(), 0, 0}});
    CMessageBoxCapture box;
    program.Frame()->RouteCommand(ID_FILE_PRINT_DIRECT, nullptr);
    ASSERT_EQ(dialog.m_requests.size(), 1u);
    EXPECT_TRUE(box.m_requests.empty());
    const std::string bytes = ReadText(pdf);
    ASSERT_EQ(bytes.rfind("%PDF", 0), 0u);
    // The job is over: the view keeps no page grid.
    EXPECT_EQ(view.PagesAcross, 0);
    const std::vector<fs::path> pages = RenderPages(pdf, dir / "page");
    if (pages.empty())
        GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(pages.size(), 5u);
    // Every page has ink on it: the tiles, and the map.
    for (const fs::path& page : pages) {
        QImage image(QString::fromStdString(page.string()));
        ASSERT_FALSE(image.isNull());
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 230;
        EXPECT_GT(ink, 3) << page;
    }
}

TEST(PrintJobTest, ALevelOrUprightLineAlonePrintsItsPage)
{
    struct Case {
        const char* name;
        float x1, y1;
    };
    const Case cases[] = {{"level", 500.0f, 0.0f}, {"upright", 0.0f, 500.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProgramSession program;
        ASSERT_TRUE(program.Started());
        UseA4();
        program.Doc()->AddObject(new CDrawLine(0.0f, 0.0f, c.x1, c.y1));
        program.View()->PrintOnOneSheet = false;
        program.View()->PrintScale = 0.23f;
        const fs::path dir = OutputDir(std::string("line-") + c.name);
        const fs::path pdf = dir / "line.pdf";
        CPrintDialogCapture dialog({PrintDialogReply{pdf.string(), 0, 0}});
        CMessageBoxCapture box;
        program.Frame()->RouteCommand(ID_FILE_PRINT_DIRECT, nullptr);
        ASSERT_EQ(dialog.m_requests.size(), 1u);
        EXPECT_EQ(dialog.m_requests[0].maxPage, 1);
        EXPECT_TRUE(box.m_requests.empty());
        ASSERT_EQ(ReadText(pdf).rfind("%PDF", 0), 0u);
        const std::vector<fs::path> pages = RenderPages(pdf, dir / "page");
        if (pages.empty())
            continue; // pdftoppm is not installed
        ASSERT_EQ(pages.size(), 1u);
        // The line is on the page: a run of ink 500 mm × 0.23 long at 40 dots per inch.
        QImage image(QString::fromStdString(pages[0].string()));
        ASSERT_FALSE(image.isNull());
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 230;
        EXPECT_GT(ink, 100);
    }
}

TEST(PrintJobTest, ANothingDrawingPrintsNoPageAndACancelPrintsNothing)
{
    CProgramSession program;
    ASSERT_TRUE(program.Started());
    UseA4();
    const fs::path dir = OutputDir("cancel");
    {
        CPrintDialogCapture dialog({std::nullopt});
        program.Frame()->RouteCommand(ID_PRINT_AFTER_PREVIEW, nullptr);
        EXPECT_EQ(dialog.m_requests.size(), 1u);
        EXPECT_TRUE(fs::is_empty(dir));
    }
    // 打印 of an empty drawing, answered with a PDF file: no page, so no file and no message.
    int asked = 0;
    auto previous = CDialog::SetModalHandler(PresetAnswer("Middle", true, &asked));
    {
        CPrintDialogCapture dialog({PrintDialogReply{(dir / "empty.pdf").string(), 0, 0}});
        CMessageBoxCapture box;
        program.Frame()->RouteCommand(ID_FILE_PRINT, nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(dialog.m_requests.size(), 1u);
        EXPECT_TRUE(box.m_requests.empty());
        EXPECT_FALSE(fs::exists(dir / "empty.pdf"));
        ASSERT_NE(program.View()->GetPrintPreview(), nullptr);
        EXPECT_EQ(program.View()->GetPrintPreview()->GetPageCount(), 0u);
        program.View()->ClosePrintPreview();
        shelltest::ProcessEvents();
    }
    CDialog::SetModalHandler(std::move(previous));
}

// The text of a PDF (pdftotext), empty without poppler.
std::string PdfText(const fs::path& pdf)
{
    if (::access("/usr/bin/pdftotext", X_OK) != 0)
        return {};
    const fs::path text = pdf.string() + ".txt";
    const std::string command = "/usr/bin/pdftotext " + pdf.string() + " " + text.string();
    if (std::system(command.c_str()) != 0)
        return {};
    return ReadText(text);
}

// A pattern piece that was never made into a cut piece (its grain line holds no label) prints
// with its name, size and material as the preset's boxes choose.
TEST(PrintCommandsTest, APatternPiecePrintsItsNameSizeAndMaterialAsTheBoxesChoose)
{
    struct Case {
        const char* name;
        bool pieceName, sizeName, material;
        std::vector<const char*> shown, hidden;
    };
    const Case cases[] = {
        {"every box ticked", true, true, true, {"FRONT", "XL-DENIM"}, {}},
        {"no piece name", false, true, true, {"XL-DENIM"}, {"FRONT"}},
        {"no material", true, true, false, {"FRONT", "XL"}, {"DENIM"}},
        {"no size", true, false, true, {"FRONT", "DENIM"}, {"XL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProgramSession program;
        ASSERT_TRUE(program.Started());
        UseA4();
        CDrawPiece* piece = piece_test::MakeDartPiece();
        piece->m_strName = "FRONT";
        piece->m_strSize = "XL";
        piece->m_strMaterial = "DENIM";
        piece->m_pGrainLine->m_strText.clear();
        piece->m_pGrainLine->SetPoint(0, 10.0f, 40.0f);
        piece->m_pGrainLine->SetPoint(1, 90.0f, 40.0f);
        program.Doc()->AddObject(piece);
        auto previous = CDialog::SetModalHandler([&c](CDialog& dialog) {
            auto* preset = dynamic_cast<CPrintPresetDlg*>(&dialog);
            if (!preset)
                return IDCANCEL;
            preset->m_pScale->setCurrentText(QStringLiteral("Big"));
            preset->m_pPieceName->setChecked(c.pieceName);
            preset->m_pSizeName->setChecked(c.sizeName);
            preset->m_pMaterial->setChecked(c.material);
            return IDOK;
        });
        const fs::path pdf = OutputDir(std::string("label-") + std::to_string(&c - cases)) / "label.pdf";
        CPrintDialogCapture dialog({PrintDialogReply{pdf.string(), 0, 0}});
        program.Frame()->RouteCommand(ID_FILE_PRINT, nullptr);
        CDialog::SetModalHandler(std::move(previous));
        if (program.View()->GetPrintPreview()) {
            program.View()->ClosePrintPreview();
            shelltest::ProcessEvents();
        }
        ASSERT_EQ(dialog.m_requests.size(), 1u);
        const std::string text = PdfText(pdf);
        if (text.empty())
            continue; // pdftotext is not installed
        for (const char* word : c.shown)
            EXPECT_NE(text.find(word), std::string::npos) << word << " in " << text;
        for (const char* word : c.hidden)
            EXPECT_EQ(text.find(word), std::string::npos) << word << " in " << text;
    }
}

// ---- The preview ----

TEST(PrintPreviewTest, ThePreviewShowsTheJobsPagesClosingPrintsNothingAndItsPrintButtonPrintsOnce)
{
    CProgramSession program;
    ASSERT_TRUE(program.Started());
    UseA4();
    CDesignView& view = *program.View();
    AddFixture(*program.Doc());
    view.PrintOnOneSheet = false;
    view.PrintScale = 0.23f;
    const fs::path dir = OutputDir("preview");
    {
        CPrintDialogCapture dialog;
        view.OnFilePrintPreview();
        CMyPreviewView* preview = view.GetPrintPreview();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetPageCount(), 5u);
        const QImage first = preview->RenderPage(1);
        ASSERT_FALSE(first.isNull());
        EXPECT_TRUE(first.save(QString::fromStdString((dir / "preview-page1.png").string())));
        // The window as the user sees it (run under a display server, it is the screen's picture).
        shelltest::ProcessEvents();
        EXPECT_TRUE(preview->grab().save(QString::fromStdString((dir / "preview-window.png").string())));
        preview->findChild<QPushButton*>(QStringLiteral("previewNext"))->click();
        EXPECT_EQ(preview->GetCurrentPage(), 2u);
        preview->findChild<QPushButton*>(QStringLiteral("previewClose"))->click();
        shelltest::ProcessEvents();
        EXPECT_EQ(view.GetPrintPreview(), nullptr);
        EXPECT_TRUE(dialog.m_requests.empty());
    }
    {
        const fs::path pdf = dir / "from-preview.pdf";
        CPrintDialogCapture dialog({PrintDialogReply{pdf.string(), 0, 0}});
        view.OnFilePrintPreview();
        ASSERT_NE(view.GetPrintPreview(), nullptr);
        view.GetPrintPreview()->findChild<QPushButton*>(QStringLiteral("previewPrint"))->click();
        shelltest::ProcessEvents();
        EXPECT_EQ(dialog.m_requests.size(), 1u);
        EXPECT_EQ(view.GetPrintPreview(), nullptr);
        EXPECT_EQ(ReadText(pdf).rfind("%PDF", 0), 0u);
    }
}

TEST(PrintCommandsTest, PrintAndPreviewTakeThePresetAndPrintOnce)
{
    CProgramSession program;
    ASSERT_TRUE(program.Started());
    UseA4();
    CDesignView& view = *program.View();
    AddFixture(*program.Doc());
    CMainFrame* frame = program.Frame();
    const fs::path dir = OutputDir("commands");

    // Cancel in the preset: nothing happens.
    int asked = 0;
    auto previous = CDialog::SetModalHandler(PresetAnswer("Big", false, &asked));
    {
        CPrintDialogCapture dialog;
        frame->RouteCommand(ID_FILE_PRINT, nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(dialog.m_requests.empty());
        EXPECT_EQ(view.GetPrintPreview(), nullptr);
    }
    // 打印预览 at Small: the preview's pages at 0.158, the corrections from the calibration.
    CDialog::SetModalHandler(PresetAnswer("Small", true, &asked));
    {
        CPrintDialogCapture dialog;
        view.PrintScale = 0.5f;
        LiveMenuItem(frame, {QStringLiteral("文件(&F)"), QStringLiteral("打印预览(&V)")})->trigger();
        ASSERT_NE(view.GetPrintPreview(), nullptr);
        EXPECT_FLOAT_EQ(view.PrintScale, 0.158f);
        EXPECT_FLOAT_EQ(view.PlotterErrorX, 500.0f / (500.0f * 0.5f));
        EXPECT_FALSE(view.PrintOnOneSheet);
        view.ClosePrintPreview();
        shelltest::ProcessEvents();
        EXPECT_TRUE(dialog.m_requests.empty());
    }
    // 打印 from the toolbar: the preview opens and the job prints once; closing the preview
    // prints nothing more.
    CDialog::SetModalHandler(PresetAnswer("Middle", true, &asked));
    {
        const fs::path pdf = dir / "print.pdf";
        CPrintDialogCapture dialog({PrintDialogReply{pdf.string(), 0, 0}});
        QToolBar* bar = frame->GetToolBar(ID_STANDARD_TOOLBAR);
        QAction* button = nullptr;
        for (QAction* a : bar->actions())
            if (a->data().toUInt() == ID_FILE_PRINT)
                button = a;
        ASSERT_NE(button, nullptr);
        frame->UpdateCommandUI();
        EXPECT_TRUE(button->isEnabled());
        button->trigger();
        EXPECT_EQ(dialog.m_requests.size(), 1u);
        EXPECT_EQ(ReadText(pdf).rfind("%PDF", 0), 0u);
        CMyPreviewView* preview = view.GetPrintPreview();
        ASSERT_NE(preview, nullptr);
        // The job ended while the preview still shows its pages.
        EXPECT_GT(preview->GetPageCount(), 0u);
        EXPECT_FALSE(preview->RenderPage(1).isNull());
        preview->findChild<QPushButton*>(QStringLiteral("previewClose"))->click();
        shelltest::ProcessEvents();
        EXPECT_EQ(dialog.m_requests.size(), 1u);
    }
    CDialog::SetModalHandler(std::move(previous));
}

// 打印 into a file offers print.pdf in the folder of the pattern printed, and for a pattern not
// saved yet in the folder of the last file chosen; printing with the name offered writes the PDF
// there, and the prompt line says where it went.
TEST(PrintCommandsTest, APrintIntoAFileGoesBesideThePatternAndSaysWhere)
{
    CProgramSession program;
    ASSERT_TRUE(program.Started());
    UseA4();
    CMainFrame* frame = program.Frame();
    const fs::path dir = OutputDir("offered");
    fs::create_directories(dir / "styles");
    int asked = 0;
    auto previous = CDialog::SetModalHandler(PresetAnswer("Big", true, &asked));
    // The user prints with the name the dialog offers.
    std::vector<std::string> offered;
    PrintDialogHandler previousPrint = SetPrintDialogHandler([&](const PrintDialogRequest& r) {
        offered.push_back(r.outputFile);
        return std::optional<PrintDialogReply>(PrintDialogReply{r.outputFile, 0, 0});
    });
    auto print = [&](CDesignView& view) {
        CMessageBoxCapture box;
        frame->RouteCommand(ID_FILE_PRINT, nullptr);
        view.ClosePrintPreview();
        shelltest::ProcessEvents();
        EXPECT_TRUE(box.m_requests.empty());
        return frame->m_wndCommandBar->m_wndPrompt->text().toStdString();
    };
    const fs::path pdf = dir / "styles" / "print.pdf";

    // Saved with 另存为 into styles/.
    AddFixture(*program.Doc());
    {
        CMessageBoxCapture noPieceFile(IDNO);
        CFileDialogCapture dialog({(dir / "styles" / "bodice.bpd").string()});
        frame->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
    }
    ASSERT_TRUE(fs::exists(dir / "styles" / "bodice.bpd"));
    EXPECT_EQ(print(*program.View()), "已打印到文件：" + pdf.string());
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], pdf.string());
    EXPECT_EQ(ReadText(pdf).rfind("%PDF", 0), 0u);

    // A new pattern, not saved: the folder the last file was chosen in.
    fs::remove(pdf);
    program.App().OnFileNew();
    shelltest::ProcessEvents();
    CDesignView* fresh = frame->GetActiveView();
    ASSERT_NE(fresh, program.View());
    AddFixture(*fresh->GetDocument());
    EXPECT_EQ(print(*fresh), "已打印到文件：" + pdf.string());
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1], pdf.string());
    EXPECT_TRUE(fs::exists(pdf));

    SetPrintDialogHandler(std::move(previousPrint));
    CDialog::SetModalHandler(std::move(previous));
}

// 打印预览 (or 打印) with one sheet chosen, then the preview's 打印: the job prints the one page the
// preview shows, at the fitted scale, though the ended jobs cleared the view's one-sheet flag.
TEST(PrintPreviewTest, ThePreviewsPrintButtonPrintsTheOneSheetItShows)
{
    CProgramSession program;
    ASSERT_TRUE(program.Started());
    UseA4();
    CDesignView& view = *program.View();
    AddFixture(*program.Doc());
    CMainFrame* frame = program.Frame();
    auto previous = CDialog::SetModalHandler([](CDialog& dialog) {
        auto* preset = dynamic_cast<CPrintPresetDlg*>(&dialog);
        if (!preset)
            return IDCANCEL;
        preset->m_pScale->setCurrentText(QStringLiteral("Big"));
        preset->m_pOneSheet->setChecked(true);
        return IDOK;
    });
    const struct {
        const char* name;
        unsigned command;
        size_t jobsBefore; // print jobs the command itself runs
    } cases[] = {{"preview", ID_FILE_PRINT_PREVIEW, 0}, {"print", ID_FILE_PRINT, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = OutputDir(std::string("one-sheet-") + c.name);
        const fs::path first = dir / "command.pdf", pdf = dir / "from-preview.pdf";
        CPrintDialogCapture dialog({PrintDialogReply{c.jobsBefore ? first.string() : pdf.string(), 0, 0},
                                    PrintDialogReply{pdf.string(), 0, 0}});
        frame->RouteCommand(c.command, nullptr);
        CMyPreviewView* preview = view.GetPrintPreview();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetPageCount(), 1u);
        const float fitted = view.PrintScale;
        EXPECT_LT(fitted, 0.19f);
        EXPECT_GT(fitted, 0.15f);
        EXPECT_EQ(dialog.m_requests.size(), c.jobsBefore);
        preview->findChild<QPushButton*>(QStringLiteral("previewPrint"))->click();
        shelltest::ProcessEvents();
        EXPECT_EQ(dialog.m_requests.size(), c.jobsBefore + 1);
        EXPECT_FLOAT_EQ(view.PrintScale, fitted);
        ASSERT_EQ(ReadText(pdf).rfind("%PDF", 0), 0u);
        const std::vector<fs::path> pages = RenderPages(pdf, dir / "page");
        if (pages.empty())
            GTEST_SKIP() << "pdftoppm is not installed";
        ASSERT_EQ(pages.size(), 1u);
        // The drawing fills the page across or down, as a fit to the sheet does.
        QImage image(QString::fromStdString(pages[0].string()));
        ASSERT_FALSE(image.isNull());
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 230) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left);
        EXPECT_TRUE(right - left > image.width() * 9 / 10 || bottom - top > image.height() * 9 / 10)
            << left << " " << right << " " << top << " " << bottom;
    }
    CDialog::SetModalHandler(std::move(previous));
}

// ---- Painting on the screen ----

TEST(ViewPaintTest, TheViewPaintsByItsRules)
{
    CProgramSession program;
    ASSERT_TRUE(program.Started());
    CDesignView& view = *program.View();
    CDesignDoc& doc = *program.Doc();
    program.Frame()->resize(1000, 800);
    program.Frame()->show();
    shelltest::ProcessEvents();
    auto* vertical = new CDrawLine(10, -20, 10, 20);
    auto* horizontal = new CDrawLine(-20, 5, 20, 5);
    auto* selected = new CDrawLine(-15, -15, 15, -10);
    selected->m_dwState |= DOS_SELECTED;
    auto* far = new CDrawLine(20000, 20000, 20100, 20050);
    auto* farRegion = new CDrawMarkRegion;
    for (FloatPoint p : {FloatPoint{2000, 2000}, FloatPoint{2100, 2000}, FloatPoint{2100, 2100}})
        farRegion->AddPoint(p.x, p.y);
    for (CDrawObj* o : std::vector<CDrawObj*>{vertical, horizontal, selected})
        doc.AddObject(o);
    view.ZoomAll();
    selected->m_dwState |= DOS_SELECTED;
    // Beyond the window's right edge, but within the device's coordinates.
    CRect client{0, 0, view.viewport()->width(), view.viewport()->height()};
    FloatRect area;
    view.ClientRectToModel(&client, &area);
    const float beyond = std::max(area.left, area.right) + 5.0f;
    far->SetPoint(0, beyond, 0.0f);
    far->SetPoint(1, beyond + 10.0f, 5.0f);
    for (int i = 0; i < 3; ++i)
        farRegion->SetPoint(i, beyond + 10.0f * static_cast<float>(i == 1), 10.0f + 10.0f * static_cast<float>(i == 2));
    doc.AddObject(far);
    doc.AddObject(farRegion);
    auto calls = [&](bool printing) {
        CRecordingDC dc;
        dc.SetPrinting(printing);
        view.OnPrepareDC(&dc);
        view.OnDraw(&dc);
        return dc.m_calls;
    };
    auto logical = [&](float x, float y) {
        FloatPoint p{x, y};
        CPoint l;
        view.ModelToLogical(&p, 1, &l);
        return l;
    };
    const std::vector<std::string> screen = calls(false);
    auto moveTo = [&](float x, float y) {
        const CPoint p = logical(x, y);
        return "MoveTo(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    };
    auto drawn = [&](float x, float y) { return std::find(screen.begin(), screen.end(), moveTo(x, y)); };
    EXPECT_NE(drawn(10, -20), screen.end());
    EXPECT_NE(drawn(-20, 5), screen.end());
    EXPECT_EQ(drawn(beyond, 0.0f), screen.end());
    // The mark region is painted wherever it lies; the selected line in red.
    EXPECT_NE(std::find_if(screen.begin(), screen.end(), [](const std::string& c) { return c.rfind("PaintRgn(", 0) == 0; }),
              screen.end());
    const auto sel = drawn(-15, -15);
    ASSERT_NE(sel, screen.end());
    auto pen = std::find_if(std::make_reverse_iterator(sel), screen.rend(),
                            [](const std::string& c) { return c.rfind("Pen(", 0) == 0; });
    ASSERT_NE(pen, screen.rend());
    EXPECT_NE(pen->find("#ff0000"), std::string::npos) << *pen;
    const auto plain = drawn(10, -20);
    pen = std::find_if(std::make_reverse_iterator(plain), screen.rend(),
                       [](const std::string& c) { return c.rfind("Pen(", 0) == 0; });
    ASSERT_NE(pen, screen.rend());
    EXPECT_EQ(pen->find("#ff0000"), std::string::npos) << *pen;
    // Nothing on a printer.
    const std::vector<std::string> printer = calls(true);
    EXPECT_EQ(std::count_if(printer.begin(), printer.end(),
                            [](const std::string& c) {
                                return c.rfind("MoveTo", 0) == 0 || c.rfind("LineTo", 0) == 0 ||
                                       c.rfind("PaintRgn", 0) == 0 || c.rfind("Polyline", 0) == 0;
                            }),
              0);
}

// ---- DXF export from the menu ----

TEST(DxfCommandTest, ExportWritesTheDrawingAndAFolderInTheWayIsReported)
{
    CProgramSession program;
    ASSERT_TRUE(program.Started());
    CDesignDoc& doc = *program.Doc();
    doc.AddObject(new CDrawLine(0, 0, 100.06f, 50.04f));
    doc.AddObject(new CDrawPoint(10, 20));
    doc.AddObject(piece_test::MakeDartPiece());
    const fs::path dir = OutputDir("dxf");
    QAction* item = LiveMenuItem(program.Frame(), {QStringLiteral("文件(&F)"), QStringLiteral("导出")});
    ASSERT_NE(item, nullptr);
    {
        CFileDialogCapture files({(dir / "drawing.dxf").string()});
        CMessageBoxCapture box;
        item->trigger();
        ASSERT_EQ(files.m_requests.size(), 1u);
        EXPECT_FALSE(files.m_requests[0].open);
        EXPECT_EQ(files.m_requests[0].flags, unsigned(OFN_OVERWRITEPROMPT));
        EXPECT_EQ(files.m_requests[0].filter, "Drawing Exchange Format(*.dxf) | *.dxf || ");
        EXPECT_TRUE(box.m_requests.empty());
    }
    EXPECT_EQ(ReadText(dir / "drawing.dxf"), BuildDxfText(doc));
    EXPECT_NE(ReadText(dir / "drawing.dxf").find("0\nVERTEX\n8\n0\n10\n100.0\n20\n50.0\n"), std::string::npos);
    {
        fs::create_directories(dir / "taken.dxf");
        CFileDialogCapture files({(dir / "taken.dxf").string()});
        CMessageBoxCapture box;
        item->trigger();
        EXPECT_EQ(box.m_requests.size(), 1u);
        EXPECT_TRUE(fs::is_directory(dir / "taken.dxf"));
    }
    {
        // Cancel writes nothing.
        CFileDialogCapture files({std::nullopt});
        CMessageBoxCapture box;
        item->trigger();
        EXPECT_TRUE(box.m_requests.empty());
    }
}

// ---- The commands from their menu and toolbar ----

TEST(OutputCommandsTest, EachCommandIsOfferedInTheFileMenuAndPrintOnTheToolbar)
{
    CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMainFrame* frame = program.Frame();
    frame->UpdateCommandUI();
    const std::vector<std::pair<unsigned, QString>> items = {
        {ID_FILE_PRINT, QStringLiteral("打印(&P)...")},
        {ID_FILE_PRINT_PREVIEW, QStringLiteral("打印预览(&V)")},
        {ID_FILE_PRINT_SETUP, QStringLiteral("打印设置(&R)...")},
        {ID_FILE_EXPORT_DXF, QStringLiteral("导出")},
        {ID_FILE_PLOT, QStringLiteral("打印到绘图仪")},
    };
    for (const auto& [id, text] : items) {
        SCOPED_TRACE(text.toStdString());
        QAction* item = LiveMenuItem(frame, {QStringLiteral("文件(&F)"), text});
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->data().toUInt(), id);
    }
    QToolBar* bar = frame->GetToolBar(ID_STANDARD_TOOLBAR);
    ASSERT_NE(bar, nullptr);
    bool printButton = false;
    for (QAction* a : bar->actions())
        printButton |= a->data().toUInt() == ID_FILE_PRINT;
    EXPECT_TRUE(printButton);

    // 打印设置 chooses the application's printer for every job after it.
    const fs::path dir = OutputDir("setup");
    CPrintDialogCapture dialog({PrintDialogReply{(dir / "setup.pdf").string(), 0, 0}});
    LiveMenuItem(frame, {QStringLiteral("文件(&F)"), QStringLiteral("打印设置(&R)...")})->trigger();
    EXPECT_EQ(dialog.m_requests.size(), 1u);
    EXPECT_EQ(ApplicationPrinter().outputFileName().toStdString(), (dir / "setup.pdf").string());
}

} // namespace printtest
