#include "marks/DrawButtons.h"
#include "File.h"
#include "arcs/DrawArc.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kRatio = BS_RATIOSPACING, kFixed = BS_FIXEDSPACING;

// A row on element with the given parameters, laid out.
std::unique_ptr<CDrawButtons> MakeRow(CDrawObj* element, uint32_t style, float first, float last, float spacing,
                                      int count, int fromEnd = 0, float radius = 10.0f, float allowance = 3.0f)
{
    auto row = std::make_unique<CDrawButtons>(element, fromEnd);
    row->m_dwStyle = style;
    row->m_fFirst = first;
    row->m_fLast = last;
    row->m_fSpacing = spacing;
    row->m_nCount = count;
    row->m_fRadius = radius;
    row->m_fHoleAllowance = allowance;
    row->Layout(nullptr);
    return row;
}

std::vector<float> Xs(const CFloatPointArray& points)
{
    std::vector<float> xs;
    for (int i = 0; i < points.GetSize(); ++i)
        xs.push_back(points[i].x);
    return xs;
}

// The x of each symbol's centre (the first child of every kind but the buttonhole is a circle).
std::vector<float> SymbolXs(const CDrawButtons& row)
{
    std::vector<float> xs;
    for (int i = 0; i < row.GetChildCount(); ++i) {
        const auto* symbol = dynamic_cast<const CDrawComposite*>(row.GetChild(i));
        const auto* circle = symbol ? dynamic_cast<const CDrawArc*>(symbol->GetChild(0)) : nullptr;
        xs.push_back(circle ? circle->GetCenter().GetPointX(0) : NAN);
    }
    return xs;
}

void ExpectXs(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3) << "button " << i;
}

void ExpectSegment(const CDrawObj* obj, float x0, float y0, float x1, float y1)
{
    ASSERT_NE(obj, nullptr);
    ASSERT_TRUE(obj->m_dwType & DOT_LINE);
    EXPECT_NEAR(obj->GetPointX(0), x0, 1e-4);
    EXPECT_NEAR(obj->GetPointY(0), y0, 1e-4);
    EXPECT_NEAR(obj->GetPointX(1), x1, 1e-4);
    EXPECT_NEAR(obj->GetPointY(1), y1, 1e-4);
}

void ExpectCircle(const CDrawObj* obj, float cx, float cy, float r)
{
    const auto* arc = dynamic_cast<const CDrawArc*>(obj);
    ASSERT_NE(arc, nullptr);
    EXPECT_TRUE(arc->IsFullCircle());
    EXPECT_NEAR(arc->GetCenter().GetPointX(0), cx, 1e-4);
    EXPECT_NEAR(arc->GetCenter().GetPointY(0), cy, 1e-4);
    EXPECT_NEAR(arc->GetRadius(), r, 1e-5);
}

const CDrawComposite* Symbol(const CDrawButtons& row, int i)
{
    return dynamic_cast<const CDrawComposite*>(row.GetChild(i));
}

} // namespace

TEST(DrawButtonsTest, ANewRowHoldsItsArgumentsAndNoSymbols)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawButtons row(&element, 1);
    EXPECT_EQ(row.m_dwType, static_cast<uint32_t>(DOT_LINEBASE | DOT_COMPOSITE | DOT_BUTTONS));
    EXPECT_EQ(row.m_pElement, &element);
    EXPECT_EQ(row.m_bFromEnd, 1);
    EXPECT_EQ(row.m_dwStyle, 0x10u);
    EXPECT_EQ(row.m_nCount, 0);
    EXPECT_EQ(row.GetChildCount(), 0);
    EXPECT_EQ(row.GetPointCount(), 0);
}

TEST(DrawButtonsTest, ProportionalSpacingPlacesButtonsFromEitherEnd)
{
    CDrawLine element(0, 0, 500, 0);
    struct Case {
        int fromEnd;
        std::vector<float> xs;
    };
    const Case cases[] = {{0, {50, 150, 250, 350, 450}}, {1, {450, 350, 250, 150, 50}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromEnd);
        auto row = MakeRow(&element, kRatio | BK_SEWON, 50, 50, 0, 5, c.fromEnd);
        EXPECT_FLOAT_EQ(row->m_fSpacing, 100.0f);
        ExpectXs(SymbolXs(*row), c.xs);
        CFloatPointArray points;
        row->GetButtonPoints(points);
        ExpectXs(Xs(points), c.xs);
    }
}

TEST(DrawButtonsTest, ARowOnAChainReachesTheChainsEnd)
{
    // A chain finds no point at exactly its length: a row whose last button sits on the end of
    // the chain still places that button, on the chain's last point.
    CDrawPoly chain;
    chain.CDrawComposite::AddChild(new CDrawLine(0, 0, 60, 0));
    chain.CDrawComposite::AddChild(new CDrawLine(60, 0, 100, 0));
    auto row = MakeRow(&chain, kRatio | BK_SEWON, 0, 0, 0, 3);
    CFloatPointArray points;
    row->GetButtonPoints(points);
    ExpectXs(Xs(points), {0, 50, 100});
}

TEST(DrawButtonsTest, FixedSpacingComputesTheLastPositionAndARowThatDoesNotFitKeepsItsSymbols)
{
    CDrawLine element(0, 0, 400, 0);
    auto row = MakeRow(&element, kFixed | BK_SEWON, 30, 0, 120, 4);
    EXPECT_FLOAT_EQ(row->m_fLast, 10.0f);
    ExpectXs(SymbolXs(*row), {30, 150, 270, 390});

    // Longer than the element: the negative last position is stored, the old symbols stay, and
    // no points are handed out.
    row->m_fFirst = 50;
    row->Layout(nullptr);
    EXPECT_FLOAT_EQ(row->m_fLast, -10.0f);
    ExpectXs(SymbolXs(*row), {30, 150, 270, 390});
    CFloatPointArray points;
    row->GetButtonPoints(points);
    EXPECT_TRUE(points.IsEmpty());

    // In proportional mode a first + last beyond the element gives a negative spacing.
    row->m_dwStyle = kRatio | BK_SEWON;
    row->m_fFirst = 300;
    row->m_fLast = 150;
    row->m_fSpacing = 10;
    row->Layout(nullptr);
    row->GetButtonPoints(points);
    EXPECT_LT(row->m_fSpacing, 0.0f);
    EXPECT_TRUE(points.IsEmpty());
    EXPECT_EQ(row->GetChildCount(), 4);
}

// A row that stopped fitting when its element was shortened is laid again once the element is
// long enough: the negative value the earlier layout computed does not block it.
TEST(DrawButtonsTest, ARowIsLaidAgainWhenItsElementGrowsBack)
{
    struct Case {
        const char* what;
        uint32_t mode;
        float first, last, spacing;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {"fixed spacing", kFixed, 30, 0, 120, {30, 150, 270, 390}},
        {"proportional spacing", kRatio, 50, 50, 0, {50, 150, 250, 350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawLine element(0, 0, 80, 0);
        auto row = MakeRow(&element, c.mode | BK_SEWON, c.first, c.last, c.spacing, 4);
        EXPECT_EQ(row->GetChildCount(), 0);
        EXPECT_LT((c.mode & kFixed) ? row->m_fLast : row->m_fSpacing, 0.0f);
        element.SetPoint(1, 400.0f, 0.0f);
        row->Layout(nullptr);
        ExpectXs(SymbolXs(*row), c.xs);
    }
}

TEST(DrawButtonsTest, OneButtonForcesFixedSpacing)
{
    CDrawLine element(0, 0, 300, 0);
    auto row = MakeRow(&element, kRatio | BK_FEMALESNAP, 40, 0, 0, 1);
    EXPECT_TRUE(row->m_dwStyle & BS_FIXEDSPACING);
    EXPECT_FLOAT_EQ(row->m_fLast, 260.0f);
    ExpectXs(SymbolXs(*row), {40});
}

TEST(DrawButtonsTest, InvalidValuesLayNothingOut)
{
    CDrawLine element(0, 0, 300, 0);
    struct Case {
        const char* what;
        uint32_t mode;
        float first, last, spacing;
        int count;
    };
    const Case cases[] = {
        {"negative first", kFixed, -1, 0, 10, 3},
        {"negative last", kRatio, 10, -1, 10, 3},
        {"negative spacing", kFixed, 10, 0, -1, 3},
        {"no buttons", kFixed, 10, 0, 10, 0},
        {"first not a number", kFixed, NAN, 0, 10, 3},
        {"more buttons than any garment carries", kFixed, 0, 0, 0, CDrawButtons::kMostButtons + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto row = MakeRow(&element, c.mode | BK_SEWON, c.first, c.last, c.spacing, c.count);
        EXPECT_EQ(row->GetChildCount(), 0);
    }
}

TEST(DrawButtonsTest, EachKindBuildsItsSymbol)
{
    CDrawLine element(0, 200, 400, 200);
    {
        auto row = MakeRow(&element, BK_FEMALESNAP, 100, 0, 0, 1);
        const CDrawComposite* s = Symbol(*row, 0);
        ASSERT_EQ(s->GetChildCount(), 2);
        ExpectCircle(s->GetChild(0), 100, 200, 10.0f * 0.33333334f);
        ExpectCircle(s->GetChild(1), 100, 200, 10);
    }
    {
        auto row = MakeRow(&element, BK_MALESNAP, 100, 0, 0, 1);
        const CDrawComposite* s = Symbol(*row, 0);
        ASSERT_EQ(s->GetChildCount(), 3);
        ExpectCircle(s->GetChild(0), 100, 200, 10);
        ExpectSegment(s->GetChild(1), 92.93f, 192.93f, 107.07f, 207.07f);
        ExpectSegment(s->GetChild(2), 92.93f, 207.07f, 107.07f, 192.93f);
    }
    {
        auto row = MakeRow(&element, BK_SEWON, 100, 0, 0, 1);
        const CDrawComposite* s = Symbol(*row, 0);
        ASSERT_EQ(s->GetChildCount(), 3);
        ExpectCircle(s->GetChild(0), 100, 200, 10);
        ExpectSegment(s->GetChild(1), 90, 200, 110, 200);
        ExpectSegment(s->GetChild(2), 100, 210, 100, 190);
    }
}

TEST(DrawButtonsTest, AHorizontalButtonholeAndItsSwap)
{
    CDrawLine element(0, 200, 400, 200);
    auto row = MakeRow(&element, 0x7, 100, 0, 0, 1, 0, 10.0f, 3.0f);
    const CDrawComposite* s = Symbol(*row, 0);
    ASSERT_EQ(s->GetChildCount(), 3);
    ExpectSegment(s->GetChild(0), 97, 200, 110, 200);
    ExpectSegment(s->GetChild(1), 97, 198.5f, 97, 201.5f);
    ExpectSegment(s->GetChild(2), 110, 198.5f, 110, 201.5f);

    row->SwapSizes();
    EXPECT_EQ(row->m_fRadius, 3.0f);
    EXPECT_EQ(row->m_fHoleAllowance, 10.0f);
    ExpectSegment(Symbol(*row, 0)->GetChild(0), 90, 200, 103, 200);
}

TEST(DrawButtonsTest, ButtonholeSlitsFollowTheirOrientation)
{
    // A diagonal element at 45 degrees; the button at (30, 40) + 50 / sqrt(2) (1, 1).
    CDrawLine element(30, 40, 130, 140);
    const float d = 50.0f / std::sqrt(2.0f);
    const float px = 30 + d, py = 40 + d;
    const float h = std::sqrt(0.5f);
    struct Case {
        uint32_t style;
        float ux, uy;
    };
    const Case cases[] = {{0x3, h, h}, {0x7, 1, 0}, {0xB, 0, 1}, {0xF, -h, h}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto row = MakeRow(&element, c.style, 50, 0, 0, 1, 0, 10.0f, 4.0f);
        ExpectSegment(Symbol(*row, 0)->GetChild(0), px - 4 * c.ux, py - 4 * c.uy, px + 10 * c.ux, py + 10 * c.uy);
        // The bar at the slit's end runs across it.
        ExpectSegment(Symbol(*row, 0)->GetChild(2), px + 10 * c.ux + 1.5f * c.uy, py + 10 * c.uy - 1.5f * c.ux,
                      px + 10 * c.ux - 1.5f * c.uy, py + 10 * c.uy + 1.5f * c.ux);
    }
}

TEST(DrawButtonsTest, SwapSizesLeavesOtherKindsAndUnlinkedRowsAlone)
{
    CDrawLine element(0, 0, 400, 0);
    auto snap = MakeRow(&element, BK_FEMALESNAP, 100, 0, 0, 1, 0, 10.0f, 3.0f);
    const std::vector<uint8_t> before = Record(*snap);
    snap->SwapSizes();
    EXPECT_EQ(Record(*snap), before);

    auto hole = MakeRow(&element, 0x7, 100, 0, 0, 1, 0, 10.0f, 3.0f);
    hole->m_pElement = nullptr;
    const std::vector<uint8_t> holeBefore = Record(*hole);
    hole->SwapSizes();
    hole->Layout(nullptr);
    CFloatPointArray points;
    hole->GetButtonPoints(points);
    EXPECT_EQ(Record(*hole), holeBefore);
    EXPECT_TRUE(points.IsEmpty());
}

TEST(DrawButtonsTest, ReversingOrMirroringFlipsTheMeasuringEnd)
{
    CDrawLine element(0, 0, 500, 0);
    auto row = MakeRow(&element, BK_SEWON, 50, 150, 0, 3);
    const std::vector<float> xs = SymbolXs(*row);
    ExpectXs(xs, {50, 200, 350});
    row->ReversePoints();
    EXPECT_EQ(row->m_bFromEnd, 1);
    ExpectXs(SymbolXs(*row), xs); // the symbols stay until the next layout
    row->ReversePoints();
    EXPECT_EQ(row->m_bFromEnd, 0);

    // Mirrored about x = 250 the symbols move and the row counts from the element's end: laid out
    // again on a line that runs as before (a mirrored piece keeps its outline's sense), the
    // buttons stay where the mirror put them.
    EXPECT_TRUE(row->MirrorAboutLine(250, 0, 250, 10));
    EXPECT_EQ(row->m_bFromEnd, 1);
    ExpectXs(SymbolXs(*row), {450, 300, 150});
    row->Layout(nullptr);
    ExpectXs(SymbolXs(*row), {450, 300, 150});
    EXPECT_TRUE(row->MirrorAboutLine(250, 0, 250, 10));
    EXPECT_EQ(row->m_bFromEnd, 0);

    // A mirror line of two coinciding points mirrors nothing and keeps the flag.
    EXPECT_TRUE(row->MirrorAboutLine(5, 5, 5.5f, 5));
    EXPECT_EQ(row->m_bFromEnd, 0);
}

TEST(DrawButtonsTest, RecordRoundTripsWithItsSymbolsAndWithoutTheElement)
{
    CDrawLine element(0, 0, 500, 0);
    auto row = MakeRow(&element, kRatio | 0xF, 50, 60, 0, 4, 1, 12.0f, 2.5f);
    const std::vector<uint8_t> bytes = Record(*row);

    // The 32 own bytes close the record: first, spacing, last, style, from-end, count, radius,
    // allowance.
    CMemFile tail(std::vector<uint8_t>(bytes.end() - 32, bytes.end()));
    EXPECT_EQ(tail.ReadF32(), 50.0f);
    EXPECT_EQ(tail.ReadF32(), row->m_fSpacing);
    EXPECT_EQ(tail.ReadF32(), 60.0f);
    EXPECT_EQ(tail.ReadU32(), kRatio | 0xFu);
    EXPECT_EQ(tail.ReadI32(), 1);
    EXPECT_EQ(tail.ReadI32(), 4);
    EXPECT_EQ(tail.ReadF32(), 12.0f);
    EXPECT_EQ(tail.ReadF32(), 2.5f);

    std::unique_ptr<CDrawObj> loaded = Read(bytes);
    auto* back = dynamic_cast<CDrawButtons*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_pElement, nullptr);
    EXPECT_EQ(back->GetChildCount(), 4);
    EXPECT_EQ(Record(*back), bytes);

    // Load into an existing row; a record cut short changes nothing.
    CDrawButtons target(&element, 0);
    CMemFile file(std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
    target.Load(&file);
    EXPECT_EQ(target.m_pElement, nullptr);
    EXPECT_EQ(Record(target), bytes);
    const std::vector<uint8_t> full = Record(target);
    CMemFile cut(std::vector<uint8_t>(bytes.begin() + 4, bytes.end() - 1));
    EXPECT_THROW(target.Load(&cut), CFileException);
    EXPECT_EQ(Record(target), full);
}

TEST(DrawButtonsTest, ACopyHasItsSymbolsButNoElement)
{
    CDrawLine element(0, 0, 500, 0);
    auto row = MakeRow(&element, BK_SEWON, 50, 50, 0, 3);
    std::unique_ptr<CDrawObj> copy(CloneObject(row.get()));
    auto* c = dynamic_cast<CDrawButtons*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_pElement, nullptr);
    EXPECT_EQ(Record(*c), Record(*row));
    EXPECT_NE(c->GetChild(0), row->GetChild(0));
    // Re-linked, it lays out like its source.
    c->Layout(&element);
    ExpectXs(SymbolXs(*c), SymbolXs(*row));
}

TEST(DrawButtonsTest, EditPropertiesAsksTheInstalledDialog)
{
    CDrawLine element(0, 0, 500, 0);
    CDrawButtons row(&element, 0);
    EXPECT_FALSE(row.EditProperties(1)); // no dialog: cancelled

    int shownUnit = -1;
    auto old = CDrawButtons::SetPropertiesDialog([&](CDrawButtons& r, int unit) {
        shownUnit = unit;
        r.m_nCount = 2;
        r.m_fFirst = 20;
        r.m_fSpacing = 100;
        r.m_fRadius = 8;
        return true;
    });
    EXPECT_TRUE(row.EditProperties(2));
    EXPECT_EQ(shownUnit, 2);
    row.Layout(nullptr);
    EXPECT_EQ(row.GetChildCount(), 2);
    EXPECT_FLOAT_EQ(row.m_fLast, 380.0f);
    CDrawButtons::SetPropertiesDialog(old);
}
