// The mark region: chain build, record, refit among its lines, hits, drawing and plot.
#include "fills/DrawMarkRegion.h"
#include "CommonTestSupport.h"

#include "DC.h"
#include "RecordTestSupport.h"
#include "SysColor.h"
#include "arcs/DrawArc.h"
#include "base/PlotBuffer.h"
#include "factory/EntityFactory.h"
#include "fills/MarkRegionOperations.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "store/PatternData.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pts = std::vector<std::pair<float, float>>;

Pts RegionPoints(const CDrawObj& obj)
{
    Pts out;
    for (int i = 0; i < obj.GetPointCount(); ++i)
        out.push_back({obj.GetPointX(i), obj.GetPointY(i)});
    return out;
}

// A square 100 wide with its top at y 100: top (left to right), bottom (right to left), right
// (top to bottom), left (top to bottom).
struct SquareSides {
    CDrawLine top{0, 100, 100, 100};
    CDrawLine bottom{100, 0, 0, 0};
    CDrawLine right{100, 100, 100, 0};
    CDrawLine left{0, 100, 0, 0};
};

class PlotOffset {
public:
    explicit PlotOffset(int offset) : m_nOld(g_nPlotYOffset) { g_nPlotYOffset = offset; }
    ~PlotOffset() { g_nPlotYOffset = m_nOld; }

private:
    int m_nOld;
};

CDrawMarkRegion Triangle()
{
    CDrawMarkRegion region;
    region.AddPoint(0, 0);
    region.AddPoint(100, 0);
    region.AddPoint(0, 50);
    return region;
}

} // namespace

TEST(DrawMarkRegionTest, DefaultRegion)
{
    CDrawMarkRegion region;
    EXPECT_EQ(region.m_dwType, static_cast<uint32_t>(DOT_MARKREGION));
    EXPECT_EQ(region.GetPointCount(), 0);
    EXPECT_EQ(region.m_nHatchStyle, 1);
    EXPECT_EQ(region.m_crHatchColor, 0xFF0000u);
    EXPECT_EQ(region.m_bFollowLines, 0);
    EXPECT_EQ(region.m_nLinkId, -1);
    EXPECT_EQ(region.m_nKind, 0);
    EXPECT_TRUE(region.m_strCategory.empty() && region.m_strName.empty() && region.m_strDescription.empty());
    EXPECT_FALSE(region.m_dwState & DOS_VALID);
}

TEST(DrawMarkRegionTest, ChainBuildOrdersTheElementsAndJoinsTheirPoints)
{
    SquareSides sq;
    CDrawObj* elements[4] = {&sq.top, &sq.bottom, &sq.right, &sq.left};
    CDrawMarkRegion region(elements, 4, 7, RGB(1, 2, 3));
    EXPECT_EQ(elements[0], &sq.top);
    EXPECT_EQ(elements[1], &sq.right);
    EXPECT_EQ(elements[2], &sq.bottom);
    EXPECT_EQ(elements[3], &sq.left);
    EXPECT_EQ(region.m_arrBoundary, (std::vector<CDrawObj*>{&sq.top, &sq.right, &sq.bottom, &sq.left}));
    EXPECT_EQ(region.m_arrReversed, (std::vector<int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(RegionPoints(region),
              (Pts{{0, 100}, {100, 100}, {100, 100}, {100, 0}, {100, 0}, {0, 0}, {0, 0}, {0, 100}}));
    EXPECT_TRUE(region.m_dwState & DOS_VALID);
    EXPECT_EQ(region.m_nKind, 7);
    EXPECT_EQ(region.m_crHatchColor, RGB(1, 2, 3));
    EXPECT_EQ(region.m_nHatchStyle, 1);

    // An arc's points are collected along it, reversed when it runs backwards.
    CDrawLine chord(-50, 0, 50, 0);
    CDrawArc half(0, 0, 50, 0.0f, 3.1415927f); // from (50, 0) round over the top to (-50, 0)
    CDrawObj* arcFirst[2] = {&chord, &half};
    CDrawMarkRegion dome(arcFirst, 2, 0, 0);
    EXPECT_EQ(dome.m_arrReversed, (std::vector<int32_t>{0, 0}));
    ASSERT_GT(dome.GetPointCount(), 10);
    EXPECT_NEAR(dome.GetPointY(dome.GetPointCount() / 2), 50.0f, 2.0f);
    EXPECT_NEAR(dome.GetPointX(dome.GetPointCount() - 1), -50.0f, 0.01f);
}

TEST(DrawMarkRegionTest, EndsJoinOnlyCloserThanOne)
{
    struct Case {
        float gap;
        bool joins;
    } cases[] = {{0.0f, true}, {0.99f, true}, {1.0f, false}, {5.0f, false}};
    for (const Case& c : cases) {
        CDrawLine a(0, 0, 100, 0);
        CDrawLine b(100 + c.gap, 0, 100, 100);
        CDrawLine back(100, 100, 0, 0);
        CDrawObj* elements[3] = {&a, &b, &back};
        CDrawMarkRegion region;
        EXPECT_TRUE(region.SetBoundary(elements, 3, 0, -1, 2, 0, "c", "n", "d"));
        EXPECT_EQ((region.m_dwState & DOS_VALID) != 0, c.joins) << c.gap;
        EXPECT_EQ(region.GetPointCount(), c.joins ? 6 : 0) << c.gap;
    }

    // The third element does not touch the chain end: no outline, no valid bit, the entries
    // from the gap on left empty.
    CDrawLine a(0, 0, 100, 0), b(100, 0, 100, 100), stray(500, 500, 600, 600);
    CDrawObj* elements[3] = {&a, &b, &stray};
    CDrawMarkRegion region(elements, 3, 0, 0);
    EXPECT_EQ(region.GetPointCount(), 0);
    EXPECT_FALSE(region.m_dwState & DOS_VALID);
    EXPECT_EQ(region.m_arrBoundary, (std::vector<CDrawObj*>{&a, &b, nullptr}));
}

TEST(DrawMarkRegionTest, SetBoundaryStoresTheSettingsAndAppendsItsPoints)
{
    SquareSides sq;
    CDrawObj* elements[4] = {&sq.top, &sq.right, &sq.bottom, &sq.left};
    CDrawMarkRegion region;
    region.AddPoint(-5, -5);
    region.m_nKind = 9;
    EXPECT_TRUE(region.SetBoundary(elements, 4, 1, 42, HS_CROSS, RGB(0, 255, 0), "\xC0\xE0", "N", "desc"));
    EXPECT_EQ(region.GetPointCount(), 9);
    EXPECT_EQ(region.GetPointX(0), -5.0f);
    EXPECT_EQ(region.m_bFollowLines, 1);
    EXPECT_EQ(region.m_nLinkId, 42);
    EXPECT_EQ(region.m_nHatchStyle, HS_CROSS);
    EXPECT_EQ(region.m_crHatchColor, RGB(0, 255, 0));
    EXPECT_EQ(region.m_strCategory, "\xC0\xE0");
    EXPECT_EQ(region.m_nKind, 0);
    EXPECT_TRUE(region.m_dwState & DOS_VALID);

    // A rebuild replaces the outline and keeps the state bits.
    region.m_dwState = DOS_SELECTED;
    CDrawObj* again[4] = {&sq.left, &sq.top, &sq.right, &sq.bottom};
    region.RebuildFromElements(again, 4, 3);
    EXPECT_EQ(region.GetPointCount(), 8);
    EXPECT_EQ(region.m_dwState, static_cast<uint32_t>(DOS_SELECTED));
    EXPECT_EQ(region.m_nKind, 3);
}

TEST(DrawMarkRegionTest, RecordRoundTripsAndCopiesKeepEverything)
{
    SquareSides sq;
    CDrawObj* elements[4] = {&sq.top, &sq.right, &sq.bottom, &sq.left};
    CDrawMarkRegion region;
    region.SetBoundary(elements, 4, 1, 17, HS_BDIAGONAL, RGB(10, 20, 30), "\xC7\xB0\xC6\xAC", "name", "");
    region.m_nKind = -3;

    const std::vector<uint8_t> bytes = Record(region);
    // The class part: three strings, then five words.
    const size_t tail = bytes.size() - 20;
    EXPECT_EQ(U32At(bytes, tail), static_cast<uint32_t>(HS_BDIAGONAL));
    EXPECT_EQ(U32At(bytes, tail + 4), static_cast<uint32_t>(-3));
    EXPECT_EQ(U32At(bytes, tail + 8), RGB(10, 20, 30));
    EXPECT_EQ(U32At(bytes, tail + 12), 1u);
    EXPECT_EQ(U32At(bytes, tail + 16), 17u);
    EXPECT_EQ(U32At(bytes, tail - 4), 0u);  // empty description
    EXPECT_EQ(U32At(bytes, tail - 12), 4u); // "name"

    std::unique_ptr<CDrawObj> read = Read(bytes);
    auto* loaded = dynamic_cast<CDrawMarkRegion*>(read.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(RegionPoints(*loaded), RegionPoints(region));
    EXPECT_EQ(loaded->m_strCategory, region.m_strCategory);
    EXPECT_EQ(loaded->m_strName, "name");
    EXPECT_EQ(loaded->m_nHatchStyle, HS_BDIAGONAL);
    EXPECT_EQ(loaded->m_nKind, -3);
    EXPECT_EQ(loaded->m_crHatchColor, RGB(10, 20, 30));
    EXPECT_EQ(loaded->m_bFollowLines, 1);
    EXPECT_EQ(loaded->m_nLinkId, 17);
    EXPECT_TRUE(loaded->m_arrBoundary.empty());
    EXPECT_TRUE(loaded->m_arrReversed.empty());
    EXPECT_EQ(Record(*loaded), bytes);

    region.m_bNeedsRefit = 1;
    std::unique_ptr<CDrawObj> clone(CloneObject(&region));
    auto* copy = dynamic_cast<CDrawMarkRegion*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Record(*copy), bytes);
    EXPECT_EQ(copy->m_arrBoundary, region.m_arrBoundary);
    EXPECT_EQ(copy->m_arrReversed, region.m_arrReversed);
    EXPECT_EQ(copy->m_bNeedsRefit, 0);
}

TEST(DrawMarkRegionTest, DamagedRecordsGiveNothing)
{
    CDrawMarkRegion region = Triangle();
    region.m_strName = "abc";
    const std::vector<uint8_t> bytes = Record(region);
    for (size_t cut = 4; cut < bytes.size(); ++cut) {
        CMemFile file(bytes.data(), cut);
        EXPECT_EQ(CreateObjectFromStream(&file), nullptr) << "cut at " << cut;
    }
    const size_t tail = bytes.size() - 20;
    // A string length beyond the stream, and hatch styles the window system does not know.
    for (auto [offset, value] : {std::pair<size_t, uint32_t>{tail - 4 - 4 - 3, 0x7FFFFFF0u}, {tail, 6u}, {tail, 0xFFFFFFFFu}}) {
        std::vector<uint8_t> damaged = bytes;
        PutU32At(damaged, offset, value);
        EXPECT_EQ(Read(damaged), nullptr) << offset << " " << value;
    }

    // A string is taken up to its first zero byte.
    std::vector<uint8_t> zero = bytes;
    zero[tail - 4 - 3 + 1] = 0;
    std::unique_ptr<CDrawObj> read = Read(zero);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<CDrawMarkRegion*>(read.get())->m_strName, "a");

    // Loading into an existing region leaves it as it was.
    CDrawMarkRegion target = Triangle();
    target.m_strDescription = "keep";
    const std::vector<uint8_t> before = Record(target);
    CMemFile file(bytes.data(), bytes.size() - 1);
    file.Seek(4, CFile::begin);
    EXPECT_THROW(target.Load(&file), CFileException);
    EXPECT_EQ(Record(target), before);
}

TEST(DrawMarkRegionTest, RefindBoundaryFollowsTheLines)
{
    CDrawMarkRegion region = Triangle();
    const Pts before = RegionPoints(region);

    // Not following: false, the lines are not looked at (a null composite would do).
    EXPECT_FALSE(region.RefindBoundary(nullptr));

    region.m_bFollowLines = 1;
    region.m_nKind = 5;
    CDrawComposite lines;
    lines.SetOwnsChildren(false);
    CDrawLine a(0, 0, 200, 0), b(0, 100, 200, 0), c(0, 0, 0, 100);
    lines.AddChild(&a);
    lines.AddChild(&b);
    EXPECT_FALSE(region.RefindBoundary(&lines)); // open: nothing changes
    EXPECT_EQ(RegionPoints(region), before);
    EXPECT_EQ(region.m_nKind, 5);

    lines.AddChild(&c);
    EXPECT_TRUE(region.RefindBoundary(&lines));
    EXPECT_EQ(region.GetPointCount(), 6);
    const CDrawRect box = region.GetBounds();
    EXPECT_EQ(box.GetPointX(1), 200.0f);
    EXPECT_EQ(box.GetPointY(1), 100.0f);
    EXPECT_EQ(region.m_nKind, 0);
    EXPECT_TRUE(region.m_arrBoundary.empty());
    EXPECT_TRUE(region.m_arrReversed.empty());
    // The document's lines are untouched.
    EXPECT_EQ(a.m_nIndex, -1);
    EXPECT_EQ(a.GetPointX(1), 200.0f);
}

TEST(DrawMarkRegionTest, TheDocumentRefitsAFollowingRegionWhenALineIsReplaced)
{
    InstallMarkRegionOperations();
    CPatternData doc;
    SquareSides sq;
    auto* top = new CDrawLine(0, 100, 100, 100);
    auto* right = new CDrawLine(100, 100, 100, 0);
    auto* bottom = new CDrawLine(100, 0, 0, 0);
    auto* left = new CDrawLine(0, 0, 0, 100);
    CDrawObj* elements[4] = {top, right, bottom, left};
    auto* region = new CDrawMarkRegion;
    region->SetBoundary(elements, 4, 1, 7, HS_CROSS, 0, "", "", "");
    for (CDrawObj* e : elements) {
        auto* line = static_cast<CDrawLine*>(e);
        line->m_bLinked = 1;
        line->m_linkIds = {7};
    }
    CDrawObj* all[5] = {top, right, bottom, left, region};
    ASSERT_TRUE(doc.AddObjects(all, 5));

    // The right edge moves out to x 150; the top and bottom are extended to meet it.
    auto* top2 = new CDrawLine(0, 100, 150, 100);
    top2->m_bLinked = 1;
    top2->m_linkIds = top->m_linkIds;
    auto* right2 = new CDrawLine(150, 100, 150, 0);
    right2->m_bLinked = 1;
    right2->m_linkIds = right->m_linkIds;
    auto* bottom2 = new CDrawLine(150, 0, 0, 0);
    bottom2->m_bLinked = 1;
    bottom2->m_linkIds = bottom->m_linkIds;
    CDrawObj* olds[3] = {top, right, bottom};
    CDrawObj* news[3] = {top2, right2, bottom2};
    ASSERT_TRUE(doc.ReplaceObjectsPairwise(olds, news, 3));

    const CDrawMarkRegion* refitted = nullptr;
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        if (auto* r = dynamic_cast<const CDrawMarkRegion*>(doc.GetObjectAt(i)))
            refitted = r;
    ASSERT_NE(refitted, nullptr);
    EXPECT_NE(refitted, region);
    EXPECT_EQ(refitted->GetBounds().GetPointX(1), 150.0f);
    EXPECT_EQ(refitted->m_nHatchStyle, HS_CROSS);
    EXPECT_EQ(refitted->m_bNeedsRefit, 0);
}

TEST(DrawMarkRegionTest, HitsTestTheBoundsNotThePolygon)
{
    CDrawMarkRegion region = Triangle();
    float x = 90, y = 45; // inside the box, outside the triangle
    EXPECT_EQ(region.HitTest(&x, &y, 0.0f, 0), &region);
    x = 100.05f;
    EXPECT_EQ(region.HitTest(&x, &y, 0.0f, 0), &region);
    x = 100.2f;
    EXPECT_EQ(region.HitTest(&x, &y, 50.0f, 0xFFFFFFFFu), nullptr);
    CDrawPoint in(100.0005f, 50.0f), out(100.01f, 50.0f);
    EXPECT_EQ(region.HitTestPointObj(&in, 0.0f, 0), &region);
    EXPECT_EQ(region.HitTestPointObj(&out, 0.0f, 0), nullptr);

    // A region without outline has the whole plane as bounds, and is hit nowhere.
    CDrawMarkRegion empty;
    const CDrawRect plane = empty.GetBounds();
    EXPECT_EQ(plane.GetPointX(0), -FLT_MAX);
    EXPECT_EQ(plane.GetPointX(1), FLT_MAX);
    x = 0;
    y = 0;
    EXPECT_EQ(empty.HitTest(&x, &y, 1.0f, 0), nullptr);
    EXPECT_EQ(empty.HitTestPointObj(&in, 1.0f, 0), nullptr);
}

TEST(DrawMarkRegionTest, DrawsTheHatchedArea)
{
    CDrawMarkRegion region = Triangle();
    region.SetHatch(HS_FDIAGONAL, RGB(255, 0, 0));
    CRecordingDC dc;
    const float rect[4] = {0, 0, 200, 100};
    EXPECT_EQ(region.Draw(rect, &dc, 2.0f, &kOrigin, 0, -1.0f, "", ""), 2.0f);
    EXPECT_EQ(dc.m_calls, (std::vector<std::string>{"BkColor(" + ColorToString(GetSysColor(COLOR_3DFACE)) + ")",
                                                    "Brush(hatch2,#ff0000)", "BkMode(2)",
                                                    "PaintRgn(alternate;100,50 300,50 100,150)", "BkMode(2)",
                                                    "Brush(solid,#ffffff)"}));

    // Nothing for a bad scale, no origin, or fewer than three points.
    CRecordingDC none;
    EXPECT_EQ(region.Draw(rect, &none, -1.0f, &kOrigin, 0, -1.0f, "", ""), -1.0f);
    EXPECT_EQ(region.Draw(rect, &none, 1.0f, nullptr, 0, -1.0f, "", ""), -1.0f);
    region.RemovePoints(2, 1);
    EXPECT_EQ(region.Draw(rect, &none, 1.0f, &kOrigin, 0, -1.0f, "", ""), -1.0f);
    EXPECT_TRUE(none.m_calls.empty());
}

TEST(DrawMarkRegionTest, PlotsTheOutline)
{
    PlotOffset offset(1000);
    CDrawMarkRegion region = Triangle();
    CPlotBuffer buffer;
    EXPECT_EQ(region.Plot(&buffer, nullptr, 2.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", ""), 1.0f);
    ASSERT_EQ(buffer.m_arrSlots.size(), 1u);
    EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA0,1000;PD200,1000,0,1100,0,1000;");

    CPlotBuffer none;
    region.RemovePoints(2, 1);
    EXPECT_EQ(region.Plot(&none, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", ""), -1.0f);
    EXPECT_TRUE(none.m_arrSlots.empty());
}

TEST(DrawMarkRegionTest, PlotsStripsCutAtTheBorders)
{
    // The borders reach from y -10 to 10 above the plot offset.
    PlotOffset offset(1000);
    CDrawMarkRegion region;
    region.AddPoint(900, -10);
    region.AddPoint(1100, -10);
    region.AddPoint(1100, -30);
    region.AddPoint(900, -30);
    CPlotBuffer buffer;
    buffer.m_bStripMode = 1;
    buffer.m_nStripWidth = 100;
    buffer.m_nStripCount = 1;
    buffer.m_dStripScale = 1.0;
    region.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
    ASSERT_EQ(buffer.m_arrSlots.size(), 2u);
    // The lower and upper edges in two pieces each at the border x 1000.
    EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA900,990;PD1000,990;PU;PA1000,970;PD900,970;PD900,990;");
    EXPECT_EQ(buffer.m_arrSlots[1], "PU;PA1000,990;PD1100,990;PD1100,970;PD1000,970;");
}
