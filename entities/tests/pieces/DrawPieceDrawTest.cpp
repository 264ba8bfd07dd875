// The pattern piece's drawing, plotting and thumbnail, and the outline with its corners.
#include "Bitmap.h"
#include "DC.h"
#include "Dib.h"
#include "PieceTestSupport.h"
#include "SeamTestSupport.h"
#include "SysColor.h"
#include "arcs/DrawArc.h"
#include "base/PlotBuffer.h"
#include "base/PointList.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawRect.h"
#include "marks/DrawText.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <memory>
#include <sstream>

namespace {

using piece_test::MakeDartPiece;

// A straight line that writes its name, and the scales it was given, into a shared log when it
// is drawn or plotted into a device context.
class SpyLine : public CDrawLine {
public:
    SpyLine(std::string name, std::vector<std::string>* log, float x1, float y1, float x2, float y2)
        : CDrawLine(x1, y1, x2, y2), m_name(std::move(name)), m_log(log)
    {
    }
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string t1, std::string t2) override
    {
        Note(dc, scaleX, scaleY);
        return CDrawLine::Draw(rect, dc, scaleX, origin, mode, scaleY, t1, t2);
    }
    float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
               const FloatPoint* origin, int mode, float scaleY, std::string t1, std::string t2) override
    {
        Note(dc, scaleX, scaleY);
        return CDrawLine::Plot(buffer, port, unitFactor, rect, dc, scaleX, origin, mode, scaleY, t1, t2);
    }
    void Note(CDC* dc, float sx, float sy)
    {
        if (dc)
            m_log->push_back(m_name);
        m_sx = sx;
        m_sy = sy;
    }
    std::string m_name;
    std::vector<std::string>* m_log;
    float m_sx = 0.0f, m_sy = 0.0f;
};

// A piece 100 x 80 whose parts are all spies: outline o, seam outline s (10 wider on every side),
// inner [line a, mark region r, hidden line h], marks [m (plain), c9 (seam-corner line), c11
// (round corner)], and a grain line with the label "STYLE NAME 2\nM COTTON".
struct SpyPiece {
    std::vector<std::string> log;
    std::unique_ptr<CDrawPiece> piece = std::make_unique<CDrawPiece>();
    SpyLine* first = nullptr;

    SpyPiece(bool withSeam = true)
    {
        CDrawPiece& p = *piece;
        p.m_strName = "NAME";
        p.m_strSize = "M";
        p.m_strMaterial = "COTTON";
        p.m_pOutline = new CDrawFill;
        const float o[4][4] = {{0, 0, 100, 0}, {100, 0, 100, 80}, {100, 80, 0, 80}, {0, 80, 0, 0}};
        for (const auto& e : o)
            p.m_pOutline->CDrawComposite::AddChild(new SpyLine("o", &log, e[0], e[1], e[2], e[3]));
        first = static_cast<SpyLine*>(p.m_pOutline->GetChild(0));
        if (withSeam) {
            p.m_pSeamOutline = new CDrawComposite;
            const float s[4][4] = {{-10, -10, 110, -10}, {110, -10, 110, 90}, {110, 90, -10, 90}, {-10, 90, -10, -10}};
            for (const auto& e : s)
                p.m_pSeamOutline->AddChild(new SpyLine("s", &log, e[0], e[1], e[2], e[3]));
        }
        p.AddInnerEntity(new SpyLine("a", &log, 20, 40, 80, 40), PER_INNER);
        auto* region = new SpyLine("r", &log, 30, 10, 70, 10);
        region->m_dwType |= DOT_MARKREGION;
        p.AddInnerEntity(region, PER_INNER);
        auto* hidden = new SpyLine("h", &log, 30, 20, 70, 20);
        hidden->m_dwState |= DOS_HIDDEN;
        p.AddInnerEntity(hidden, PER_INNER);
        p.m_pMarks = new CDrawBlock;
        p.m_pMarks->AddChild(new SpyLine("m", &log, 0, 85, 100, 85));
        auto* c9 = new SpyLine("c9", &log, 0, 0, -10, -10);
        c9->m_nRole = PER_CORNER_PIECE;
        p.m_pMarks->AddChild(c9);
        auto* c11 = new SpyLine("c11", &log, 95, 80, 100, 75);
        c11->m_nRole = PER_ROUND_CORNER;
        p.m_pMarks->AddChild(c11);
        auto* grain = new CDrawGrainLine(50, 10, 50, 70);
        grain->m_strText = "STYLE NAME 2\nM COTTON";
        p.SetGrainLine(grain);
        p.MarkMembers();
    }

    std::string Log() const
    {
        std::string out;
        for (size_t i = 0; i < log.size(); ++i) {
            // Four sides in a row are written once.
            if (i >= 1 && log[i] == log[i - 1] && (log[i] == "o" || log[i] == "s"))
                continue;
            out += (out.empty() ? "" : " ") + log[i];
        }
        return out;
    }
};

std::vector<std::string> TextsOut(const CRecordingDC& dc)
{
    std::vector<std::string> texts;
    for (const std::string& call : dc.m_calls)
        if (call.rfind("TextOut(", 0) == 0) {
            std::string text = call.substr(call.find(',', call.find(',') + 1) + 1);
            text.pop_back(); // ")"
            if (!text.empty())
                texts.push_back(text);
        }
    return texts;
}

const float kRect[4] = {0, 1200, 1200, 0}; // logical units, y up: 120 x 120 mm

} // namespace

TEST(DrawPieceDraw, PartsAreDrawnAndPlottedInOrderUnderFlagsAndOptions)
{
    PieceDisplayOptions all;
    PieceDisplayOptions noSeam, noNet, noMarks;
    noSeam.m_bShowSeamEdges = false;
    noNet.m_bShowNetEdges = false;
    noMarks.m_bShowMarks = false;
    struct Case {
        const char* what;
        unsigned flags;
        const PieceDisplayOptions* options;
        bool printing;
        bool plot;
        const char* expected;
    } cases[] = {
        // Mark regions first, the outlines again on top, the hidden line never.
        {"seam and marks", PDF_SEAM | PDF_MARKS, &all, false, false, "s o r a s o m c9 c11"},
        {"plot: once, block order", PDF_SEAM | PDF_MARKS, &all, false, true, "s o a r m c9 c11"},
        {"nothing flagged", 0, &all, false, false, "o r a o"},
        {"seam-corner lines need the seam flag", PDF_MARKS, &all, false, false, "o r a o m c11"},
        {"corner outline: no corner marks", PDF_SEAM | PDF_MARKS | PDF_CORNER_OUTLINE, &all, false, false,
         "s o r a s o m c9"},
        {"printer: no corner marks", PDF_SEAM | PDF_MARKS, &all, true, false, "s o r a s o m c9"},
        {"seam edges hidden", PDF_SEAM | PDF_MARKS, &noSeam, false, false, "o r a o m c9 c11"},
        {"net edges hidden", PDF_SEAM | PDF_MARKS, &noNet, false, false, "s r a s m c9 c11"},
        {"marks hidden", PDF_SEAM | PDF_MARKS, &noMarks, false, false, "s o r a s o"},
    };
    for (const Case& c : cases) {
        SpyPiece spy;
        CRecordingDC dc;
        dc.SetPrinting(c.printing);
        CPlotBuffer buffer;
        const float scale = c.plot ? spy.piece->PlotPiece(&buffer, nullptr, 1.0f, kRect, &dc, c.flags | PDF_LOGICAL_RECT,
                                                          true, "", "", *c.options)
                                   : spy.piece->DrawPiece(kRect, &dc, c.flags | PDF_LOGICAL_RECT, true, "", "",
                                                          *c.options);
        EXPECT_EQ(spy.Log(), c.expected) << c.what;
        EXPECT_GT(scale, 0.0f) << c.what;
        // The device context is left as it was found.
        EXPECT_EQ(dc.GetMapMode(), MM_TEXT) << c.what;
        EXPECT_EQ(dc.GetCurrentBrush()->m_kind, CBrush::Solid) << c.what;
    }
}

TEST(DrawPieceDraw, MappingFitsTheShownOutline)
{
    struct Case {
        const char* what;
        bool seam;
        unsigned flags;
        bool fit;
        float rect[4];
        float scaleX;
        float scaleY; // what the parts get: -1 for the x scale
    } cases[] = {
        // Fitted to the seam outline's bounds, 120 x 100: proportional (y up like the model) keeps
        // one scale; another proportion stretches.
        {"fit, proportional", true, PDF_SEAM, true, {0, 1000, 1200, 0}, 10.0f, -1.0f},
        {"fit, stretched", true, PDF_SEAM, true, {0, 2000, 1200, 0}, 10.0f, 20.0f},
        {"fit, y down", true, PDF_SEAM, true, {0, 0, 1200, 1000}, 10.0f, -10.0f},
        {"fit, no seam outline", false, 0, true, {0, 800, 1000, 0}, 10.0f, -1.0f},
        // Not fitted: the seam outline sets the size whether it is drawn or only measured.
        {"seam drawn", true, PDF_SEAM, false, {0, 1000, 2400, 0}, 10.0f, -1.0f},
        {"seam measured", true, 0, false, {0, 1000, 2400, 0}, 10.0f, -1.0f},
        {"outline", false, 0, false, {0, 800, 2400, 0}, 10.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SpyPiece spy(c.seam);
        CRecordingDC dc;
        EXPECT_FLOAT_EQ(spy.piece->DrawPiece(c.rect, &dc, c.flags | PDF_LOGICAL_RECT, c.fit), c.scaleX) << c.what;
        EXPECT_FLOAT_EQ(spy.first->m_sx, c.scaleX) << c.what;
        EXPECT_FLOAT_EQ(spy.first->m_sy, c.scaleY) << c.what;
    }

    // A seam outline with fewer elements than the outline does not count: the outline is fitted
    // and the seam outline not drawn.
    SpyPiece spy;
    spy.piece->m_pSeamOutline->RemovePoints(3, 1);
    CRecordingDC dc;
    const float rect[4] = {0, 800, 1000, 0};
    EXPECT_FLOAT_EQ(spy.piece->DrawPiece(rect, &dc, PDF_SEAM | PDF_LOGICAL_RECT, true), 10.0f);
    EXPECT_EQ(spy.Log(), "o r a o");

    // A device rectangle is taken into logical units (96 dots per inch: 2.6458 units a pixel).
    SpyPiece device(false);
    const float pixels[4] = {0, 0, 378, 302};
    EXPECT_NEAR(device.piece->DrawPiece(pixels, &dc, 0, false), 10.0f, 0.02f);
}

TEST(DrawPieceDraw, LabelLinesFollowTheOptions)
{
    CDrawPiece piece;
    piece.m_strName = "NAME";
    piece.m_strSize = "M";
    piece.m_strMaterial = "COTTON";
    piece.SetGrainLine(new CDrawGrainLine(0, 0, 0, 100));
    auto options = [](bool style, bool name, bool count, bool size, bool material) {
        PieceDisplayOptions o;
        o.m_bShowStyleNo = style;
        o.m_bShowPieceName = name;
        o.m_bShowSetCount = count;
        o.m_bShowSizeName = size;
        o.m_bShowMaterial = material;
        return o;
    };
    struct Case {
        const char* text;
        PieceDisplayOptions options;
        const char* first;
        const char* second;
    } cases[] = {
        {"S1 NAME x2\nL WOOL", options(true, true, true, true, true), "S1 NAME x2", "L WOOL"},
        {"S1 NAME x2\nL WOOL", options(false, true, false, false, false), "NAME", ""},
        {"S1 NAME x2\nL WOOL", options(true, true, true, false, false), "S1 NAME x2", ""},
        {"S1 NAME x2\nL WOOL", options(true, false, true, true, false), "S1  x2", "M"},
        {"S1 NAME x2\nL WOOL", options(false, false, true, false, true), " x2", "COTTON"},
        // The name missing from the text: only the name itself.
        {"S1 OTHER\nL WOOL", options(true, true, false, true, true), "NAME", "L WOOL"},
        {"S1 OTHER\nL WOOL", options(false, false, false, true, true), "", "L WOOL"},
        // No line feed: all of it is the second line.
        {"JUST TEXT", options(true, true, true, true, true), "", "JUST TEXT"},
        {"JUST TEXT", options(true, true, true, true, false), "", "M"},
    };
    for (const Case& c : cases) {
        piece.m_pGrainLine->m_strText = c.text;
        std::string first = "?", second = "?";
        piece.GetLabelLines(c.options, &first, &second);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
}

TEST(DrawPieceDraw, DrawingWritesTheLabelAndTheThumbnailDoesNot)
{
    SpyPiece spy;
    CRecordingDC drawn, thumb;
    PieceDisplayOptions nameOnly;
    nameOnly.m_bShowStyleNo = nameOnly.m_bShowSetCount = false;
    nameOnly.m_bShowSizeName = nameOnly.m_bShowMaterial = false;
    spy.piece->DrawPiece(kRect, &drawn, PDF_LOGICAL_RECT, true, "", "", nameOnly);
    spy.piece->DrawPieceThumbnail(kRect, &thumb, PDF_LOGICAL_RECT, true, "", "", nameOnly);
    EXPECT_EQ(TextsOut(drawn), (std::vector<std::string>{"NAME"}));
    EXPECT_TRUE(TextsOut(thumb).empty());
    // Apart from the label both draw the same.
    std::vector<std::string> lines, thumbLines;
    for (const std::string& call : drawn.m_calls)
        if (call.rfind("LineTo", 0) == 0)
            lines.push_back(call);
    for (const std::string& call : thumb.m_calls)
        if (call.rfind("LineTo", 0) == 0)
            thumbLines.push_back(call);
    EXPECT_EQ(lines, thumbLines);
}

TEST(DrawPieceDraw, PlotWritesTheOutlineStrokes)
{
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece());
    delete piece->m_pSeamOutline;
    piece->m_pSeamOutline = nullptr;
    CPlotBuffer buffer;
    // 1 mm to 10 plotter units: the piece (100 x 80 mm) in a rectangle of its own size.
    const float rect[4] = {0, 800, 1000, 0};
    EXPECT_FLOAT_EQ(piece->PlotPiece(&buffer, nullptr, 1.0f, rect, nullptr, PDF_LOGICAL_RECT, true), 10.0f);
    const std::string commands = buffer.m_arrSlots.empty() ? std::string() : buffer.m_arrSlots[0];
    // The bottom-right corner (100, 0) lands at (500, -400) from the rectangle's centre (500,
    // 400); the top edge from (1000, 800) to (0, 800).
    for (const char* stroke : {"PA1000,0;", "PA1000,800;", "PA0,800;", "PA400,0;", "PA500,300;"})
        EXPECT_NE(commands.find(stroke), std::string::npos) << stroke << " in " << commands;
    // A hidden inner line is not plotted.
    piece->GetInnerEntity(0)->m_dwState |= DOS_HIDDEN;
    CPlotBuffer again;
    piece->PlotPiece(&again, nullptr, 1.0f, rect, nullptr, PDF_LOGICAL_RECT, true);
    EXPECT_EQ(again.m_arrSlots[0].find("PA200,400;"), std::string::npos);
    EXPECT_NE(commands.find("PA200,400;"), std::string::npos);
}

TEST(DrawPieceDraw, ThumbnailIsAPackedBitmapOfTheButtonFace)
{
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece());
    piece->m_pGrainLine->m_strText.clear(); // these tests run without the window system's fonts
    auto dib = std::make_unique<PackedDib>(std::vector<uint8_t>(7, 0)); // a previous one, freed
    const CSize size{60, 60};
    ASSERT_TRUE(piece->MakePieceBitmap(&dib, &size));
    ASSERT_TRUE(dib);
    ASSERT_EQ(dib->size(), 40u + 60u * 60u * 4u);
    const uint8_t header[40] = {40, 0, 0, 0, 60, 0, 0, 0, 60, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0,
                                0x40, 0x38, 0, 0};
    // Size, width, height, planes, bits, compression and image size; resolution and colour
    // counts as the conversion writes them.
    EXPECT_EQ(std::memcmp(dib->data(), header, 24), 0);
    EXPECT_TRUE(CheckPackedDib(dib->data(), dib->size()));

    CBitmap bitmap;
    ASSERT_TRUE(UnpackDib(dib->data(), dib->size(), bitmap));
    const QImage& image = *bitmap.GetImage();
    const COLORREF face = kPieceThumbnailBackground;
    const QColor faceColour(GetRValue(face), GetGValue(face), GetBValue(face));
    // The piece fitted by its seam outline (120 x 100, not drawn) into (2, 2)-(54, 54): the
    // outline, 10 mm inside the seam outline on every side, from x 2 + 52 / 12 to 54 - 52 / 12.
    int minX = 60, maxX = -1, minY = 60, maxY = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (image.pixelColor(x, y) != faceColour) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_EQ(image.pixelColor(0, 0), faceColour);
    EXPECT_GE(minX, 6);
    EXPECT_LE(minX, 7);
    EXPECT_GE(maxX, 49);
    EXPECT_LE(maxX, 50);
    EXPECT_GE(minY, 10);
    EXPECT_LE(maxY, 46);

    const CSize none{0, 60};
    EXPECT_FALSE(piece->MakePieceBitmap(&dib, &none));
    EXPECT_FALSE(dib);
}

// ---- Outline with corners ----

namespace {

// A pentagon: (0,0) (100,0) (100,60) (50,100) (0,60), elements 0 … 4 from each corner to the next.
CDrawPiece* MakePentagon()
{
    auto* piece = new CDrawPiece;
    piece->m_pOutline = new CDrawFill;
    const float corners[5][2] = {{0, 0}, {100, 0}, {100, 60}, {50, 100}, {0, 60}};
    for (int i = 0; i < 5; ++i) {
        const auto* a = corners[i];
        const auto* b = corners[(i + 1) % 5];
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(a[0], a[1], b[0], b[1]));
    }
    piece->m_pMarks = new CDrawBlock;
    piece->MarkMembers();
    return piece;
}

// A round corner mark: an arc about the corner at (x, y) of radius r, related to element k.
CDrawObj* AddRoundCorner(CDrawPiece* piece, int k, float x, float y, float r)
{
    auto* arc = new CDrawArc(x, y, r, 0.0f, 6.2f);
    arc->m_nRole = PER_ROUND_CORNER;
    piece->m_pMarks->AddChild(arc);
    piece->AddEntityRelation(piece->GetOutlineElement(k), arc, PRT_ROUND_CORNER);
    return arc;
}

bool Near(float x, float y, float ex, float ey) { return std::fabs(x - ex) < 0.01f && std::fabs(y - ey) < 0.01f; }

} // namespace

TEST(DrawPieceCorners, RoundAndBevelCornersAreSplicedIntoACopy)
{
    std::unique_ptr<CDrawPiece> piece(MakePentagon());
    // Only other marks: no corner outline.
    piece->m_pMarks->AddChild(new CDrawLine(0, -5, 100, -5));
    EXPECT_EQ(piece->MakeOutlineWithCorners(), nullptr);

    // A round corner at (50, 100) between elements 2 and 3.
    AddRoundCorner(piece.get(), 2, 50, 100, 10);
    std::unique_ptr<CDrawFill> result(piece->MakeOutlineWithCorners());
    ASSERT_TRUE(result);
    ASSERT_EQ(result->GetChildCount(), 5);
    for (int i : {0, 1, 4}) {
        EXPECT_NE(result->GetChild(i), piece->GetOutlineElement(i));
        EXPECT_TRUE(result->GetChild(i)->IsSameAs(piece->GetOutlineElement(i))) << i;
    }
    const auto* chain = dynamic_cast<const CDrawPoly*>(result->GetChild(2));
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->GetChildCount(), 2);
    EXPECT_EQ(chain->m_nIndex, 2);
    const CDrawObj* part = chain->GetChild(0);
    const CDrawObj* arc = chain->GetChild(1);
    EXPECT_TRUE(arc->m_dwType & DOT_ARC);
    // Element 2 runs from (100, 60) to 10 short of the corner; element 3 starts 10 past it.
    const float d = 10.0f / std::hypot(50.0f, 40.0f);
    EXPECT_TRUE(Near(part->GetPointX(0), part->GetPointY(0), 100, 60));
    EXPECT_TRUE(Near(part->GetPointX(1), part->GetPointY(1), 50 + 50 * d, 100 - 40 * d));
    const CDrawObj* after = result->GetChild(3);
    EXPECT_TRUE(Near(after->GetPointX(0), after->GetPointY(0), 50 - 50 * d, 100 - 40 * d));
    EXPECT_TRUE(Near(after->GetPointX(1), after->GetPointY(1), 0, 60));
    EXPECT_EQ(after->m_nIndex, 3);
    // The piece itself is unchanged.
    EXPECT_TRUE(Near(piece->GetOutlineElement(2)->GetPointX(1), piece->GetOutlineElement(2)->GetPointY(1), 50, 100));

    // A bevel on the last element wraps to element 0: (0, 10) to (10, 0) cuts the corner (0, 0).
    auto* bevel = new CDrawLine(0, 10, 10, 0);
    bevel->m_nRole = PER_BEVEL_CORNER;
    piece->m_pMarks->AddChild(bevel);
    piece->AddEntityRelation(piece->GetOutlineElement(4), bevel, PRT_BEVEL_CORNER);
    result.reset(piece->MakeOutlineWithCorners());
    ASSERT_TRUE(result);
    const auto* last = dynamic_cast<const CDrawPoly*>(result->GetChild(4));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->GetChild(1)->m_dwType & DOT_LINE);
    EXPECT_TRUE(Near(last->GetChild(0)->GetPointX(1), last->GetChild(0)->GetPointY(1), 0, 10));
    EXPECT_TRUE(Near(result->GetChild(0)->GetPointX(0), result->GetChild(0)->GetPointY(0), 10, 0));
    EXPECT_TRUE(dynamic_cast<const CDrawPoly*>(result->GetChild(2))); // the round corner is still there

    // A corner mark without its relation spoils the whole outline.
    auto* loose = new CDrawArc(100, 0, 5, 0.0f, 6.2f);
    loose->m_nRole = PER_ROUND_CORNER;
    piece->m_pMarks->AddChild(loose);
    EXPECT_EQ(piece->MakeOutlineWithCorners(), nullptr);
}

TEST(DrawPieceCorners, PrinterDrawingUsesTheCornerOutline)
{
    std::unique_ptr<CDrawPiece> piece(MakePentagon());
    AddRoundCorner(piece.get(), 2, 50, 100, 10);
    const float rect[4] = {0, 1000, 1000, 0};
    auto draw = [&](bool printing, unsigned flags) {
        CRecordingDC dc;
        dc.SetPrinting(printing);
        piece->DrawPiece(rect, &dc, flags | PDF_LOGICAL_RECT | PDF_MARKS, true);
        int arcs = 0, toCorner = 0;
        for (const std::string& call : dc.m_calls) {
            arcs += call.rfind("Arc(", 0) == 0;
            toCorner += call.find("LineTo(500,1000)") != std::string::npos ? 1 : 0;
        }
        return std::make_pair(arcs, toCorner);
    };
    // On screen the sharp corner is drawn and the mark once; on a printer, and with the flag,
    // the outline's arc twice (two outline passes) and no sharp corner.
    const auto screen = draw(false, 0);
    EXPECT_EQ(screen.first, 1);
    EXPECT_GT(screen.second, 0);
    for (const auto& cornered : {draw(true, 0), draw(false, PDF_CORNER_OUTLINE)}) {
        EXPECT_EQ(cornered.first, 2);
        EXPECT_EQ(cornered.second, 0);
    }
}

TEST(DrawPieceCorners, RegionsFirstAndFollowingRegionsRebuilt)
{
    CDrawPiece piece;
    auto* a = new CDrawLine(0, 0, 10, 0);
    auto* r = new CDrawMarkRegion;
    auto* t = new CDrawText;
    auto* s = new CDrawMarkRegion;
    for (CDrawObj* e : {static_cast<CDrawObj*>(a), static_cast<CDrawObj*>(r), static_cast<CDrawObj*>(t),
                        static_cast<CDrawObj*>(s)})
        piece.AddInnerEntity(e, PER_INNER);
    piece.OrderRegionsForDrawing();
    EXPECT_EQ(piece.m_pInner->m_children, (ChildList{r, s, a, t}));

    // The outline's lines carry the link id 7 of region r, which follows them; s does not follow.
    piece.m_pOutline = new CDrawFill;
    const float sides[4][4] = {{0, 0, 100, 0}, {100, 0, 100, 80}, {100, 80, 0, 80}, {0, 80, 0, 0}};
    for (const auto& e : sides) {
        auto* line = new CDrawLine(e[0], e[1], e[2], e[3]);
        line->m_bLinked = 1;
        line->m_linkIds = {7};
        piece.m_pOutline->CDrawComposite::AddChild(line);
    }
    r->m_bFollowLines = 1;
    r->m_nLinkId = 7;
    s->m_nLinkId = 7;
    piece.RebuildMarkRegions();
    ASSERT_GE(r->GetPointCount(), 4);
    const CDrawRect box = r->GetBounds();
    EXPECT_EQ(box.GetPointX(1), 100.0f);
    EXPECT_EQ(box.GetPointY(1), 80.0f);
    EXPECT_EQ(s->GetPointCount(), 0);
    // The lines are the piece's still.
    EXPECT_EQ(piece.m_pOutline->GetChildCount(), 4);
    EXPECT_EQ(piece.GetOutlineElement(0)->GetPointX(1), 100.0f);
}

namespace {

// Where the first call that starts with what lies, at or after from; the number of calls when
// there is none.
size_t CallAt(const std::vector<std::string>& calls, const std::string& what, size_t from = 0)
{
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].rfind(what, 0) == 0)
            return i;
    return calls.size();
}

size_t CallCount(const std::vector<std::string>& calls, const std::string& what)
{
    size_t n = 0;
    for (const std::string& call : calls)
        n += call.rfind(what, 0) == 0 ? 1 : 0;
    return n;
}

} // namespace

TEST(DrawPieceCorners, RealRegionsAndCornerMarksInDrawnOutput)
{
    // A 100 x 80 rectangle with its seam 10 out, a round corner (radius 15) at the top right and a
    // bevel (12 along each side) at the top left made by the corner operations, a hatched region
    // and an inner line added before it.
    auto piece = seam_test::MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    piece->RebuildSeamAllowance();
    ASSERT_TRUE(piece->MakeRoundCorner(piece->GetOutlineElement(1), piece->GetOutlineElement(2), 15.0f, false));
    ASSERT_TRUE(piece->MakeBevelCorner(piece->GetOutlineElement(2), piece->GetOutlineElement(3), 12.0f, 12.0f, false));
    piece->AddInnerEntity(new CDrawLine(10, 10, 90, 10), PER_INNER);
    auto* region = new CDrawMarkRegion;
    for (const auto& p : {std::pair{60.0f, 40.0f}, {80.0f, 40.0f}, {80.0f, 60.0f}, {60.0f, 60.0f}})
        region->AddPoint(p.first, p.second);
    piece->AddInnerEntity(region, PER_INNER);
    piece->MarkMembers();

    // Fitted to the seam outline (120 x 100 mm) at 10 units a millimetre: model (x, y) lands at
    // ((x - 50) * 10 + 600, (y - 40) * 10 + 500).
    const float rect[4] = {0, 1000, 1200, 0};
    auto draw = [&](bool printing) {
        CRecordingDC dc;
        dc.SetPrinting(printing);
        EXPECT_GT(piece->DrawPiece(rect, &dc, PDF_SEAM | PDF_MARKS | PDF_LOGICAL_RECT, true), 0.0f);
        return dc.m_calls;
    };
    const std::string bottom = "LineTo(1100,100)";     // the outline's bottom edge
    const std::string inner = "LineTo(1000,200)";      // the inner line
    const std::string sharp = "LineTo(1100,900)";      // the top right corner, not rounded
    const std::string round = "Arc(800,600,1100,900,"; // the round corner's arc
    const std::string bevel = "LineTo(99,780)";        // the bevel, from (12, 80) to (0, 68)
    for (bool printing : {false, true}) {
        SCOPED_TRACE(printing ? "printer" : "screen");
        const std::vector<std::string> calls = draw(printing);
        // The region's hatch under the inner line, though the line came first in the block, and
        // the outline drawn before both and again over them.
        const size_t fill = CallAt(calls, "PaintRgn(alternate;700,500 900,500 900,700 700,700)");
        const size_t line = CallAt(calls, inner);
        ASSERT_LT(line, calls.size());
        EXPECT_LT(fill, line);
        EXPECT_LT(CallAt(calls, bottom), fill);
        EXPECT_LT(CallAt(calls, bottom, line), calls.size());
        if (printing) {
            // The outline is cut as it is cut out: the arc and the bevel in both outline passes,
            // no sharp corner, and no corner marks of their own.
            EXPECT_EQ(CallCount(calls, sharp), 0u);
            EXPECT_EQ(CallCount(calls, round), 2u);
            EXPECT_EQ(CallCount(calls, bevel), 2u);
            EXPECT_LT(CallAt(calls, round), fill);
        } else {
            // On the screen the sharp outline, and the corner marks drawn once, after it.
            EXPECT_EQ(CallCount(calls, sharp), 2u);
            EXPECT_EQ(CallCount(calls, round), 1u);
            EXPECT_EQ(CallCount(calls, bevel), 1u);
            EXPECT_GT(CallAt(calls, round), CallAt(calls, sharp, line));
        }
    }
}

TEST(DrawPieceCorners, AMarkMeetingAnElementTwiceCutsItWhereItLastMeetsIt)
{
    std::unique_ptr<CDrawPiece> piece(MakePentagon());
    // A circle about (100, 50) of radius 8 crosses the right side (100, 0)-(100, 60) twice, at
    // (100, 42) and (100, 58), and does not reach the next side.
    CDrawObj* mark = AddRoundCorner(piece.get(), 1, 100, 50, 8);
    CPointList crossings;
    static_cast<const CDrawLineBase*>(piece->GetOutlineElement(1))->GetIntersections(mark, &crossings, 0);
    ASSERT_EQ(crossings.GetSize(), 2);
    const FloatPoint last = crossings[1];
    EXPECT_NEAR(std::fabs(last.y - crossings[0].y), 16.0f, 0.01f);
    std::unique_ptr<CDrawFill> result(piece->MakeOutlineWithCorners());
    ASSERT_TRUE(result);
    const auto* chain = dynamic_cast<const CDrawPoly*>(result->GetChild(1));
    ASSERT_TRUE(chain);
    const CDrawObj* part = chain->GetChild(0);
    EXPECT_TRUE(Near(part->GetPointX(0), part->GetPointY(0), 100, 0));
    EXPECT_TRUE(Near(part->GetPointX(1), part->GetPointY(1), last.x, last.y));
    // The next side, never met, stays whole.
    EXPECT_TRUE(result->GetChild(2)->IsSameAs(piece->GetOutlineElement(2)));
}

TEST(DrawPieceCorners, ACornerWhoseMarkCannotJoinTheOutlineStaysAsItIs)
{
    // An outline of a whole circle and a line, as a damaged file may hold. Cut where the mark
    // meets it, the circle is still whole and closed, and the mark cannot be joined to it: the
    // corner is left as it was and the line is not cut either, so no gap opens.
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawArc(50, 50, 40, 0.0f, 6.2831855f));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 100, 150, 100));
    piece->m_pMarks = new CDrawBlock;
    piece->MarkMembers();
    auto* bevel = new CDrawLine(80, 40, 80, 120); // meets the circle once, the line at (80, 100)
    bevel->m_nRole = PER_BEVEL_CORNER;
    piece->m_pMarks->AddChild(bevel);
    piece->AddEntityRelation(piece->GetOutlineElement(0), bevel, PRT_BEVEL_CORNER);
    std::unique_ptr<CDrawFill> result(piece->MakeOutlineWithCorners());
    ASSERT_TRUE(result);
    ASSERT_EQ(result->GetChildCount(), 2);
    for (int i : {0, 1})
        EXPECT_TRUE(result->GetChild(i)->IsSameAs(piece->GetOutlineElement(i))) << i;
}

TEST(DrawPieceCorners, FollowingRegionsTakeChainMembersAndLinkedInnerLines)
{
    // The bottom of the outline is a chain whose middle is a nested chain (a dart 10 deep). The
    // region with link id 7 follows that chain, whatever its members carry, and the two inner
    // lines that carry id 7, which close it at (50, 40); two inner lines without the id would
    // close a taller triangle, and the outline's other sides do not carry it.
    CDrawPiece piece;
    piece.m_pOutline = new CDrawFill;
    auto* edge = new CDrawPoly;
    edge->CDrawComposite::AddChild(new CDrawLine(0, 0, 40, 0));
    auto* dart = new CDrawPoly;
    dart->CDrawComposite::AddChild(new CDrawLine(40, 0, 50, -10));
    dart->CDrawComposite::AddChild(new CDrawLine(50, -10, 60, 0));
    dart->m_dwType |= DOT_CHAINMEMBER;
    edge->CDrawComposite::AddChild(dart);
    edge->CDrawComposite::AddChild(new CDrawLine(60, 0, 100, 0));
    piece.m_pOutline->CDrawComposite::AddChild(edge);
    const float sides[3][4] = {{100, 0, 100, 80}, {100, 80, 0, 80}, {0, 80, 0, 0}};
    for (const auto& e : sides)
        piece.m_pOutline->CDrawComposite::AddChild(new CDrawLine(e[0], e[1], e[2], e[3]));
    const float inner[4][4] = {{100, 0, 50, 40}, {50, 40, 0, 0}, {100, 0, 50, 70}, {50, 70, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        auto* line = new CDrawLine(inner[i][0], inner[i][1], inner[i][2], inner[i][3]);
        if (i < 2) {
            line->m_bLinked = 1;
            line->m_linkIds = {7};
        }
        piece.AddInnerEntity(line, PER_INNER);
    }
    auto* region = new CDrawMarkRegion;
    region->m_bFollowLines = 1;
    region->m_nLinkId = 7;
    piece.AddInnerEntity(region, PER_INNER);
    piece.RebuildMarkRegions();
    ASSERT_GE(region->GetPointCount(), 6);
    const CDrawRect box = region->GetBounds();
    EXPECT_EQ(box.GetPointX(0), 0.0f);
    EXPECT_EQ(box.GetPointY(0), -10.0f); // the dart's point
    EXPECT_EQ(box.GetPointX(1), 100.0f);
    EXPECT_EQ(box.GetPointY(1), 40.0f); // the linked lines' apex
}
