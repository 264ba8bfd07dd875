// Pattern pieces and cut pieces through the entity painter, the reference point's mark, and a
// piece drawn by its own drawing into an image with its label, a text and a hatched region.
#include "drawview/DrawView.h"

#include "Font.h"
#include "PainterDC.h"
#include "ShellTestSupport.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "cutpieces/DrawCutPiece.h"
#include "fills/DrawFill.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using shelltest::CQtApp;

class PiecePaintTest : public ::testing::Test {
protected:
    PiecePaintTest()
    {
        // Model millimetres are logical units: scale 1, no origin, no offset.
        m_view.Scale = 1.0f;
        m_view.Origin = {0, 0};
        m_view.LargeExtentOffset = {0, 0};
    }

    CQtApp m_app;
    CDrawView m_view;
};

// Colours of the parts, to tell them apart in the recorded calls.
constexpr COLORREF kInner = RGB(1, 0, 0), kRegion = RGB(2, 0, 0), kOutline = RGB(3, 0, 0), kSeam = RGB(4, 0, 0),
                   kMark = RGB(5, 0, 0), kDartCap = RGB(6, 0, 0), kGrain = RGB(7, 0, 0), kPiece = RGB(8, 0, 0);

// A 100 x 80 piece: inner [line, mark region], outline, seam outline, marks [a plain mark, a dart
// cap on the seam], a grain line, the reference point at (50, 40).
std::unique_ptr<CDrawPiece> MakePiece()
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_crColor = kPiece;
    piece->m_pOutline = new CDrawFill;
    piece->m_pSeamOutline = new CDrawComposite;
    const float sides[4][4] = {{0, 0, 100, 0}, {100, 0, 100, 80}, {100, 80, 0, 80}, {0, 80, 0, 0}};
    for (const auto& s : sides) {
        auto* line = new CDrawLine(s[0], s[1], s[2], s[3]);
        line->m_crColor = kOutline;
        piece->m_pOutline->CDrawComposite::AddChild(line);
        auto* seam = new CDrawLine(s[0] * 1.2f - 10, s[1] * 1.25f - 10, s[2] * 1.2f - 10, s[3] * 1.25f - 10);
        seam->m_crColor = kSeam;
        piece->m_pSeamOutline->AddChild(seam);
    }
    auto* inner = new CDrawLine(20, 40, 80, 40);
    inner->m_crColor = kInner;
    piece->AddInnerEntity(inner, PER_INNER);
    auto* region = new CDrawMarkRegion;
    for (const auto& p : {std::pair{30.0f, 50.0f}, {70.0f, 50.0f}, {70.0f, 70.0f}, {30.0f, 70.0f}})
        region->AddPoint(p.first, p.second);
    region->SetHatch(HS_CROSS, kRegion);
    piece->AddInnerEntity(region, PER_INNER);
    piece->m_pMarks = new CDrawBlock;
    auto* mark = new CDrawLine(0, 85, 100, 85);
    mark->m_crColor = kMark;
    piece->m_pMarks->AddChild(mark);
    auto* cap = new CDrawLine(40, -10, 60, -10);
    cap->m_crColor = kDartCap;
    piece->m_pMarks->AddChild(cap);
    piece->AddEntityRelation(piece->GetOutlineElement(0), cap, PRT_SEAM_DART_CAP);
    auto* grain = new CDrawGrainLine(50, 10, 50, 70);
    grain->m_crColor = kGrain;
    piece->SetGrainLine(grain);
    piece->SetReferencePoint(50, 40);
    piece->MarkMembers();
    return piece;
}

// The colours the drawing calls were made in, each run of one colour once.
std::vector<COLORREF> ColourRuns(const std::vector<std::string>& calls)
{
    std::vector<COLORREF> runs;
    std::string pen, brush;
    for (const std::string& c : calls) {
        if (c.rfind("Pen(", 0) == 0)
            pen = c.substr(c.find('#') + 1, 6);
        else if (c.rfind("Brush(", 0) == 0)
            brush = c.find('#') == std::string::npos ? "" : c.substr(c.find('#') + 1, 6);
        else if (c.rfind("LineTo", 0) == 0 || c.rfind("Rectangle", 0) == 0 || c.rfind("PaintRgn", 0) == 0 ||
                 c.rfind("Ellipse", 0) == 0) {
            const std::string& hex = c.rfind("PaintRgn", 0) == 0 ? brush : pen;
            const unsigned v = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
            const COLORREF colour = RGB(v >> 16, (v >> 8) & 0xFF, v & 0xFF);
            if (runs.empty() || runs.back() != colour)
                runs.push_back(colour);
        }
    }
    return runs;
}

} // namespace

TEST_F(PiecePaintTest, APatternPieceIsPaintedPartByPartUnderTheDisplayFlags)
{
    struct Case {
        const char* what;
        bool seam, marks, dartCaps;
        std::vector<COLORREF> expected;
    } cases[] = {
        // The region moves in front of the line; the reference point's mark last, in the piece's
        // colour.
        {"all shown", true, true, true, {kRegion, kInner, kOutline, kSeam, kMark, kDartCap, kGrain, kPiece}},
        {"no dart caps", true, true, false, {kRegion, kInner, kOutline, kSeam, kMark, kGrain, kPiece}},
        {"no seam, no marks", false, false, true, {kRegion, kInner, kOutline, kGrain, kPiece}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CDrawPiece> piece = MakePiece();
        m_view.DisplayFlags[CDrawView::FlagSeamAllowance] = c.seam;
        m_view.DisplayFlags[CDrawView::FlagMarks] = c.marks;
        m_view.DisplayFlags[CDrawView::FlagDartCaps] = c.dartCaps;
        CRecordingDC dc;
        dc.SetROP2(R2_COPYPEN);
        m_view.DrawObject(piece.get(), &dc, CDrawView::PaintNormal);
        EXPECT_EQ(ColourRuns(dc.m_calls), c.expected) << c.what;
        EXPECT_TRUE(piece->m_pInner->GetChild(0)->m_dwType & DOT_MARKREGION) << c.what;
    }
}

// A grain line's label is measured as it stands at each paint: after a paint, a changed text or a
// changed zoom is centred on the shaft again, not placed by the extent measured before.
TEST_F(PiecePaintTest, AGrainLabelChangedAfterAPaintIsCentredAsItIsNow)
{
    CDrawGrainLine grain(20, 100, 380, 100);
    struct Case {
        const char* text;
        float scale;
    };
    int widths[3] = {};
    const Case cases[3] = {{"\nMM", 1.0f}, {"\nMMMMMMMM", 1.0f}, {"\nMM", 2.0f}};
    for (int i = 0; i < 3; ++i) {
        grain.m_strText = cases[i].text;
        m_view.Scale = cases[i].scale;
        const int scale = static_cast<int>(cases[i].scale);
        CImageDC dc(800, 400);
        m_view.DrawObject(&grain, &dc, CDrawView::PaintNormal);
        // The label's ink below the shaft, away from the arrowheads.
        int left = 800, right = -1;
        for (int y = 100 * scale + 1; y < 100 * scale + 40 * scale; ++y)
            for (int x = 30 * scale; x < 370 * scale; ++x)
                if (dc.GetPixel(x, y) != RGB(255, 255, 255)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left) << cases[i].text << " at " << scale;
        EXPECT_NEAR((left + right) / 2.0, 200.0 * scale, 3.0) << cases[i].text << " at " << scale;
        widths[i] = right - left + 1;
    }
    EXPECT_GT(widths[1], 3 * widths[0]);
    EXPECT_NEAR(widths[2], 2 * widths[0], widths[0] / 4 + 2);
}

// Painting changes nothing of the document: a grain line's label is written in a font of the
// zoom and the shaft's angle, but its stored font record stays as it was read (else a drawing
// just opened and looked at would ask to be saved, and a save would keep the last zoom's height).
TEST_F(PiecePaintTest, PaintingAGrainLabelLeavesItsStoredFontAlone)
{
    CDrawGrainLine grain(20, 20, 300, 200);
    grain.m_strText = "S01\nM";
    const LOGFONT stored = grain.m_logFont;
    for (float scale : {1.0f, 3.0f}) {
        m_view.Scale = scale;
        CImageDC dc(1000, 700);
        m_view.DrawObject(&grain, &dc, CDrawView::PaintNormal);
        EXPECT_EQ(grain.m_logFont, stored) << scale;
    }
}

TEST_F(PiecePaintTest, TheReferencePointMarkIsASquareWithAT)
{
    std::unique_ptr<CDrawPiece> piece = MakePiece();
    CRecordingDC dc;
    dc.SetROP2(R2_COPYPEN);
    m_view.BackgroundColor = RGB(0, 0, 0);
    m_view.DrawVertexMarks(&dc, piece.get(), 0);
    const std::vector<std::string> expected{"Rectangle(40,50,60,30)", "MoveTo(45,45)", "LineTo(55,45)", "MoveTo(50,45)",
                                            "LineTo(50,35)"};
    EXPECT_EQ(shelltest::DrawingCalls(dc.m_calls), expected);
    EXPECT_NE(std::find(dc.m_calls.begin(), dc.m_calls.end(), "Brush(solid,#000000)"), dc.m_calls.end());
    EXPECT_NE(std::find(dc.m_calls.begin(), dc.m_calls.end(), "Pen(0,1,#080000)"), dc.m_calls.end());

    // Selected: red; mode 3: hollow; the red signal turns into copying and is put back.
    piece->Select(true);
    dc.m_calls.clear();
    m_view.DrawVertexMarks(&dc, piece.get(), CDrawView::PaintWithCurrentPen);
    EXPECT_NE(std::find(dc.m_calls.begin(), dc.m_calls.end(), "Pen(0,1,#ff0000)"), dc.m_calls.end());
    EXPECT_TRUE(std::any_of(dc.m_calls.begin(), dc.m_calls.end(),
                            [](const std::string& c) { return c.rfind("Brush(hollow", 0) == 0; }));
    piece->Select(false);
    dc.SetROP2(R2_MASKNOTPEN);
    dc.m_calls.clear();
    m_view.DrawVertexMarks(&dc, piece.get(), 0);
    EXPECT_NE(std::find(dc.m_calls.begin(), dc.m_calls.end(), "Pen(0,1,#ff0000)"), dc.m_calls.end());
    EXPECT_EQ(dc.GetROP2(), R2_MASKNOTPEN);

    // Hidden pieces and reference points beyond the 16-bit window: nothing.
    piece->SetReferencePoint(40000, 0);
    dc.m_calls.clear();
    m_view.DrawVertexMarks(&dc, piece.get(), 0);
    EXPECT_TRUE(shelltest::DrawingCalls(dc.m_calls).empty());
}

TEST_F(PiecePaintTest, TheCapAndLegsOfADartLightUpAndGoOutWithIt)
{
    std::unique_ptr<CDrawPiece> piece = MakePiece();
    auto* dart = new CDrawLine(45, 0, 55, 0);
    piece->m_pMarks->AddChild(dart);
    CDrawObj* cap = piece->m_pMarks->GetChild(1);
    CDrawObj* legs = piece->GetOutlineElement(0);
    piece->AddEntityRelation(dart, cap, PRT_DART_CAP);
    piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
    CRecordingDC dc;
    dc.SetROP2(R2_COPYPEN);

    dart->Select(true);
    m_view.DrawAdjacentElements(&dc, piece.get(), dart);
    EXPECT_TRUE(cap->m_dwState & DOS_SELECTED);
    EXPECT_TRUE(legs->m_dwState & DOS_SELECTED);
    const std::vector<std::string> both{"MoveTo(40,-10)", "LineTo(60,-10)", "MoveTo(0,0)", "LineTo(100,0)"};
    EXPECT_EQ(shelltest::DrawingCalls(dc.m_calls), both);
    EXPECT_EQ(std::count(dc.m_calls.begin(), dc.m_calls.end(), "Pen(0,1,#ff0000)"), 2);

    dart->Select(false);
    dc.m_calls.clear();
    m_view.DrawAdjacentElements(&dc, piece.get(), dart);
    EXPECT_FALSE(cap->m_dwState & DOS_SELECTED);
    EXPECT_FALSE(legs->m_dwState & DOS_SELECTED);
    EXPECT_EQ(shelltest::DrawingCalls(dc.m_calls), both);

    // An element without partners, or no element: nothing painted, nothing changed.
    dc.m_calls.clear();
    m_view.DrawAdjacentElements(&dc, piece.get(), piece->m_pMarks->GetChild(0));
    m_view.DrawAdjacentElements(&dc, piece.get(), nullptr);
    m_view.DrawAdjacentElements(&dc, nullptr, dart);
    EXPECT_TRUE(shelltest::DrawingCalls(dc.m_calls).empty());
}

TEST_F(PiecePaintTest, ACutPieceIsPaintedInItsColour)
{
    std::unique_ptr<CDrawPiece> piece = MakePiece();
    CDrawCutPiece cut(*piece, 0);
    cut.m_info.SetColour(RGB(0, 0, 0));
    cut.GetOutlineElement(1)->Select(true);
    m_view.BackgroundColor = RGB(0, 0, 0);
    struct Case {
        bool seam, marks, dartCaps, printing;
        std::vector<COLORREF> expected;
    } cases[] = {
        // Black shows white on screen, black on a printer; the selected side in the selection
        // pen (background XOR red); the region's hatch in its own colour.
        {true, true, true, false, {0xFFFFFF, kRegion, 0xFFFFFF, 0x0000FF, 0xFFFFFF}},
        {true, true, true, true, {0, kRegion, 0, 0x0000FF, 0}},
    };
    for (const Case& c : cases) {
        m_view.DisplayFlags[CDrawView::FlagSeamAllowance] = c.seam;
        m_view.DisplayFlags[CDrawView::FlagMarks] = c.marks;
        m_view.DisplayFlags[CDrawView::FlagDartCaps] = c.dartCaps;
        CRecordingDC dc;
        dc.SetPrinting(c.printing);
        m_view.DrawObject(&cut, &dc, CDrawView::PaintNormal);
        EXPECT_EQ(ColourRuns(dc.m_calls), c.expected) << c.printing;
    }

    // The seam outline and the marks follow their flags: count the segments drawn.
    auto segments = [&](bool seam, bool marks, bool caps) {
        m_view.DisplayFlags[CDrawView::FlagSeamAllowance] = seam;
        m_view.DisplayFlags[CDrawView::FlagMarks] = marks;
        m_view.DisplayFlags[CDrawView::FlagDartCaps] = caps;
        CRecordingDC dc;
        m_view.DrawObject(&cut, &dc, CDrawView::PaintNormal);
        return std::count_if(dc.m_calls.begin(), dc.m_calls.end(),
                             [](const std::string& s) { return s.rfind("LineTo", 0) == 0; });
    };
    const long all = segments(true, true, true);
    EXPECT_EQ(segments(false, true, true), all - 4);
    EXPECT_EQ(segments(true, false, true), all - 2);
    EXPECT_EQ(segments(true, true, false), all - 1);

    // Mode 2: a yellow cross on every point.
    CRecordingDC dc;
    m_view.DrawObject(&cut, &dc, CDrawView::PaintPointCrosses);
    EXPECT_NE(std::find(dc.m_calls.begin(), dc.m_calls.end(), "Pen(0,1,#ffff00)"), dc.m_calls.end());
    EXPECT_NE(std::find(dc.m_calls.begin(), dc.m_calls.end(), "LineTo(10,10)"), dc.m_calls.end());
}

TEST_F(PiecePaintTest, AGrainLineLabelReadsLeftToRightAlongTheShaft)
{
    std::string labelFont; // the first font selected: the label's
    auto texts = [&](float scale, bool shown, CDrawGrainLine& grain) {
        m_view.Scale = scale;
        m_view.DisplayFlags[CDrawView::FlagGrainText] = shown;
        CRecordingDC dc;
        dc.SetMapMode(MM_LOMETRIC);
        m_view.DrawObject(&grain, &dc, CDrawView::PaintNormal);
        std::vector<std::string> out;
        labelFont.clear();
        for (const std::string& c : dc.m_calls) {
            if (c.rfind("TextOut", 0) == 0)
                out.push_back(c);
            if (labelFont.empty() && c.rfind("Font(", 0) == 0)
                labelFont = c;
        }
        return out;
    };
    // The label's font as the recording shows it: face, height, weight and a turn when there is one.
    auto font = [](const CDrawGrainLine& grain, int height, int escapement) {
        std::string f = "Font(" + GetFaceName(grain.m_logFont) + "," + std::to_string(height) + "," +
                        std::to_string(grain.m_logFont.lfWeight);
        return f + (escapement ? "," + std::to_string(escapement) : std::string()) + ")";
    };
    // Drawn from right to left: the text still reads left to right, the first line above the
    // shaft, both centred on its middle (100, 0); fixed metrics: 24 high, 12 a character.
    CDrawGrainLine level(100, 0, 0, 0);
    level.m_strText = "AB\nCD";
    EXPECT_EQ(texts(2.0f, true, level), (std::vector<std::string>{"TextOut(88,24,AB)", "TextOut(88,0,CD)"}));
    EXPECT_EQ(labelFont, font(level, -24, 0));
    // Upward: turned a quarter turn; a text without a line feed is all second line, on the
    // shaft, centred on its middle (0, 50).
    CDrawGrainLine up(0, 0, 0, 100);
    up.m_strText = "AB";
    EXPECT_EQ(texts(1.0f, true, up), (std::vector<std::string>{"TextOut(-12,50,)", "TextOut(0,44,AB)"}));
    EXPECT_EQ(labelFont, font(up, -12, 900));
    // Hidden labels, and heights that round to nothing, write no text; large ones stop at 60.
    EXPECT_TRUE(texts(2.0f, false, level).empty());
    EXPECT_TRUE(texts(0.05f, true, level).empty());
    texts(10.0f, true, level);
    EXPECT_EQ(labelFont, font(level, -60, 0));
}

TEST_F(PiecePaintTest, PictureOfAPieceWithDartGrainLineTextAndRegion)
{
    // A 100 x 80 piece with a dart in its bottom edge, a seam outline 10 mm out, a text, a hatched
    // region and a grain line with the two-line label, drawn by the piece itself. A person looks
    // at the picture.
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_strName = "\xc7\xb0\xc6\xac"; // 前片
    piece->m_strSize = "M";
    piece->m_strMaterial = "\xc3\xe6"; // 棉
    piece->m_pOutline = new CDrawFill;
    auto* edge = new CDrawPoly;
    for (const auto& s : {std::array<float, 4>{0, 0, 40, 0}, {40, 0, 50, 30}, {50, 30, 60, 0}, {60, 0, 100, 0}})
        edge->CDrawComposite::AddChild(new CDrawLine(s[0], s[1], s[2], s[3]));
    piece->m_pOutline->CDrawComposite::AddChild(edge);
    for (const auto& s : {std::array<float, 4>{100, 0, 100, 80}, {100, 80, 0, 80}, {0, 80, 0, 0}})
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(s[0], s[1], s[2], s[3]));
    piece->m_pSeamOutline = new CDrawComposite;
    for (const auto& s : {std::array<float, 4>{-10, -10, 110, -10}, {110, -10, 110, 90}, {110, 90, -10, 90},
                          {-10, 90, -10, -10}})
        piece->m_pSeamOutline->AddChild(new CDrawLine(s[0], s[1], s[2], s[3]));
    auto* region = new CDrawMarkRegion;
    for (const auto& p : {std::pair{65.0f, 45.0f}, {90.0f, 45.0f}, {90.0f, 70.0f}, {65.0f, 70.0f}})
        region->AddPoint(p.first, p.second);
    region->SetHatch(HS_DIAGCROSS, RGB(200, 0, 0));
    piece->AddInnerEntity(region, PER_INNER);
    auto* text = new CDrawText;
    text->SetBox(8, 72, 12, 6, 0.0f, "\xb1\xb3\xc3\xe6"); // 背面
    text->m_lfFont.lfHeight = -24; // 6 mm
    piece->AddInnerEntity(text, PER_INNER);
    auto* grain = new CDrawGrainLine(30, 10, 30, 70);
    grain->m_strText = "S01 \xc7\xb0\xc6\xac x2\nM \xc3\xe6";
    piece->SetGrainLine(grain);
    piece->SetReferencePoint(80, 20);
    piece->MarkMembers();

    CImageDC dc(450, 420);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&black);
    const float rect[4] = {10, 10, 440, 410};
    EXPECT_GT(piece->DrawPiece(rect, &dc, PDF_SEAM | PDF_MARKS, false), 0.0f);
    dc.SelectObject(old);

    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    EXPECT_TRUE(dc.SavePng(SUITE_TEST_OUTPUT_DIR "/piece-draw.png"));
    // The hatch is there in its colour, and the label is written in blue: the label's thin,
    // smoothed Song strokes cover few pixels fully, so its pixels are counted that are at least
    // half covered in blue (blue full, red and green alike and at most half); the two label
    // lines cover about 400 such pixels.
    int hatch = 0, label = 0;
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < 450; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            hatch += c == RGB(200, 0, 0);
            label += GetBValue(c) == 255 && GetRValue(c) == GetGValue(c) && GetRValue(c) <= 128;
        }
    EXPECT_GT(hatch, 50);
    EXPECT_GT(label, 200);
}
