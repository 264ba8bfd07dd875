// One HPGL page of the drawing: golden page texts byte for byte, read back by our own reader
// (every pen-down move stays within the page and 3 units), and rendered by hp2xx where it is
// installed.
#include "HpglReader.h"
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "base/PlotBuffer.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"
#include "store/PatternData.h"
#include "drawview/HpglPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace hpgltest {

namespace fs = std::filesystem;

// Page units equal to model tenths of a millimetre: the corrections cancel the scale.
HpglPageSettings Settings(int page, int across)
{
    HpglPageSettings s;
    s.page = page;
    s.across = across;
    s.down = 1;
    s.origin = {0.0f, 100.0f};
    s.errorX = s.errorY = 0.23f;
    s.extentWidth = 2000;
    s.extentHeight = 100;
    s.paperLength = 1000;
    s.paperWidth = 900;
    s.clip = HpglPageClip(s.paperLength, s.paperWidth);
    return s;
}

std::string Page(CPatternData& doc, const HpglPageSettings& s)
{
    CPlotBuffer buffer;
    buffer.Open(4096);
    BuildHpglPage(buffer, doc, s);
    return buffer.GetText();
}

using hpglread::ReadHpgl;
using hpglread::ReadPlot;

TEST(HpglPageTest, AGoldenPageOfEachKind)
{
    // The missing stroke font is told once a job: answered here, as the user would.
    CMessageBoxCapture answer;
    struct Case {
        const char* name;
        std::vector<CDrawObj*> (*make)();
        int page;
        int across;
        bool segmented;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"a line across the border, page 1",
         [] { return std::vector<CDrawObj*>{new CDrawLine(0, 100, 1500, 100)}; }, 1, 2, false,
         "PU;PA0,1100;PD10003,1100;PU;PA2300,0;PG;"},
        {"the same line continued on page 2",
         [] { return std::vector<CDrawObj*>{new CDrawLine(0, 100, 1500, 100)}; }, 2, 2, false,
         "PU;PA-3,1100;PD5000,1100;PU;PA2300,0;PG;"},
        {"two lines meeting: one pen-up each",
         [] { return std::vector<CDrawObj*>{new CDrawLine(0, 50, 10, 50), new CDrawLine(10, 50, 20, 60)}; }, 1, 1,
         false, "PU;PA0,600;PD100,600;PU;PA100,600;PD200,700;PU;PA2300,0;PG;"},
        {"a composite of three children",
         [] {
             auto* c = new CDrawComposite;
             c->AddChild(new CDrawLine(0, 0, 10, 0));
             c->AddChild(new CDrawLine(10, 0, 10, 10));
             c->AddChild(new CDrawLine(10, 10, 0, 0));
             return std::vector<CDrawObj*>{c};
         },
         1, 1, false, "PU;PA0,100;PD100,100;PU;PA100,100;PD100,200;PU;PA100,200;PD0,100;PU;PA2300,0;PG;"},
        {"point marks of shapes 3, 4 and 0",
         [] {
             std::vector<CDrawObj*> v;
             for (int shape : {3, 4, 0}) {
                 auto* p = new CDrawPoint(10.0f * static_cast<float>(shape + 1), 50.0f);
                 p->m_nDotShape = shape;
                 v.push_back(p);
             }
             return v;
         },
         1, 1, false, "PU;PA386,600;PD414,600;PU;PA86,586;PD114,614;PU;PA86,614;PD114,586;PU;PA2300,0;PG;"},
        {"a point beyond the page leaves no mark there",
         [] { return std::vector<CDrawObj*>{new CDrawPoint(1500, 50)}; }, 1, 2, false, "PU;PA2300,0;PG;"},
        {"segmented at 300: a line of two segment lengths in slots 0 and 1, a mark at the cut in slot 0",
         [] {
             auto* p = new CDrawPoint(300, 50);
             p->m_nDotShape = 3;
             return std::vector<CDrawObj*>{new CDrawLine(0, 100, 600, 100), p};
         },
         1, 1, true, "PU;PA0,1100;PD3000,1100;PU;PA2986,600;PD3014,600;PU;PA3000,1100;PD6000,1100;PU;PA2300,0;PG;"},
        {"segmented at 300: a piece of two records (its outline, closed, and an inner line from the outline's "
         "end): each record begins pen-up, the later segments of a record in the same slot are pen-downs",
         [] {
             auto* piece = new CDrawPiece;
             piece->m_pOutline = new CDrawFill;
             piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 100, 600, 100));
             piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(600, 100, 600, 50));
             piece->m_pOutline->m_dwState |= DOS_VALID;
             piece->m_dwState |= DOS_VALID;
             piece->MarkMembers();
             piece->AddInnerEntity(new CDrawLine(0, 100, 0, 60), PER_INNER);
             return std::vector<CDrawObj*>{piece};
         },
         1, 1, true,
         "PU;PA0,1100;PD3000,1100;PU;PA3000,850;PD0,1100;PU;PA0,1100;PD0,700;"
         "PU;PA3000,1100;PD6000,1100;PD6000,600;PD3000,850;PU;PA2300,0;PG;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPatternData doc;
        for (CDrawObj* o : c.make())
            doc.AddObject(o);
        HpglPageSettings s = Settings(c.page, c.across);
        if (c.segmented) {
            s.segmented = true;
            s.segmentLength = 300;
            s.lastSlot = (s.paperLength - 1) / s.segmentLength;
        }
        const std::string text = Page(doc, s);
        EXPECT_EQ(text, c.want);
        const ReadPlot read = ReadHpgl(text, s.paperLength * 10, s.paperWidth * 10);
        EXPECT_TRUE(read.wellFormed);
        EXPECT_TRUE(read.inside);
        EXPECT_EQ(read.pages, 1);
    }
}

TEST(HpglPageTest, APolylineIsOnePenUpAndThenPenDownsAndAPieceCarriesItsPen)
{
    // The missing stroke font is told once a job: answered here, as the user would.
    CMessageBoxCapture answer;
    CPatternData doc;
    auto* curve = new CDrawCurve;
    for (FloatPoint p : {FloatPoint{0, 0}, FloatPoint{30, 40}, FloatPoint{60, 10}, FloatPoint{90, 50}})
        curve->AppendNode(p.x, p.y, 1.0f, false);
    curve->AppendNode(120, 0, 1.0f, true);
    doc.AddObject(curve);
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    curve->GetOutputPolyline(records, colours, weights, 0, 100, 1, 1);
    ASSERT_EQ(records.size(), static_cast<size_t>(records[0].x) + 1);
    const int vertices = records[0].x;
    const HpglPageSettings s = Settings(1, 1);
    const ReadPlot read = ReadHpgl(Page(doc, s), 10000, 9000);
    EXPECT_EQ(read.penUps, 2); // the polyline's, and the page end's
    EXPECT_EQ(read.penDowns, vertices - 1);

    // A piece with its seam, notches, marks and grain line: every pen-down inside the page.
    CPatternData pieces;
    CDrawPiece* piece = piece_test::MakeDartPiece();
    piece->Offset(100.0f, 20.0f);
    pieces.AddObject(piece);
    const std::string text = Page(pieces, s);
    const ReadPlot p = ReadHpgl(text, 10000, 9000);
    EXPECT_TRUE(p.wellFormed);
    EXPECT_TRUE(p.inside);
    EXPECT_GT(p.penDowns, 10);
    // Rendered for a person to look at, where hp2xx is installed.
    const fs::path dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "hpgl";
    fs::create_directories(dir);
    std::ofstream(dir / "piece.hpgl") << "IN;SP1;" << text;
    if (::access("/usr/bin/hp2xx", X_OK) == 0) {
        const std::string command = "cd " + dir.string() + " && /usr/bin/hp2xx -q -m png -f piece.png piece.hpgl >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_TRUE(fs::exists(dir / "piece.png"));
    }
}

TEST(HpglPageTest, ATextOfHeightFourIsLeftOutAndOneOfFiveIsWrittenAsStrokes)
{
    // The missing stroke font is told once a job: answered here, as the user would.
    CMessageBoxCapture answer;
    for (int height : {-4, -5}) {
        SCOPED_TRACE(height);
        CPatternData doc;
        auto* text = new CDrawText;
        text->m_strText = "A";
        text->m_lfFont.lfHeight = height;
        text->Offset(20.0f, 60.0f);
        doc.AddObject(text);
        const std::string page = Page(doc, Settings(1, 1));
        if (height == -4) {
            EXPECT_EQ(page, "PU;PA2300,0;PG;");
        } else {
            EXPECT_GT(page.size(), std::string("PU;PA2300,0;PG;").size());
            EXPECT_EQ(page.rfind("PU;PA", 0), 0u);
            const ReadPlot read = ReadHpgl(page, 10000, 9000);
            EXPECT_TRUE(read.wellFormed);
            EXPECT_TRUE(read.inside);
        }
    }
}

} // namespace hpgltest
