#include "fills/DrawFill.h"
#include "FillTestSupport.h"
#include "RecordTestSupport.h"
#include "Rgn.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <gtest/gtest.h>

namespace {

bool Inside(CDrawFill& fill, float x, float y)
{
    const CDrawPoint p(x, y);
    return fill.ContainsPoint(&p);
}

} // namespace

TEST(DrawFill, PointsAreTestedInTheRegionFrameOfTheBounds)
{
    auto fill = PolygonFill({{10, 20}, {110, 20}, {110, 70}, {10, 70}});
    EXPECT_EQ(fill->m_dwType, DOT_LINEBASE | DOT_COMPOSITE | DOT_POLY | DOT_FILL);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {
        {10.9f, 20.9f, true},  // (0, 0)
        {109.5f, 69.5f, true}, // (99, 49)
        {9.5f, 30.0f, true},   // -0.5 truncates to the left edge
        {110.5f, 30.0f, false},
        {50.0f, 70.5f, false},
        {50.0f, 19.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Inside(*fill, c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_NE(fill->MakeRegion(), nullptr);
    EXPECT_EQ(fill->MakeRegion(), fill->MakeRegion()); // kept while the outline stays
    EXPECT_TRUE(fill->DeleteRegion());
    EXPECT_FALSE(fill->DeleteRegion());

    CDrawFill empty;
    EXPECT_EQ(empty.MakeRegion(), nullptr);
    EXPECT_FALSE(Inside(empty, 0, 0));
}

TEST(DrawFill, InsideTestsFollowMovesAndEditsOfTheOutline)
{
    auto fill = PolygonFill({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    ASSERT_TRUE(Inside(*fill, 50, 25));
    fill->Offset(200, 0);
    EXPECT_FALSE(Inside(*fill, 50, 25));
    EXPECT_TRUE(Inside(*fill, 250, 25));

    // An element moved on its own, the bounds unchanged: the region is rebuilt all the same.
    auto notch = PolygonFill({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {0, 50}});
    ASSERT_TRUE(Inside(*notch, 50, 40));
    notch->GetChild(2)->SetPoint(1, 50, 10);
    notch->GetChild(3)->SetPoint(0, 50, 10);
    EXPECT_FALSE(Inside(*notch, 50, 40));
    EXPECT_TRUE(Inside(*notch, 50, 5));

    // Mirrored about its own centre line: the same bounds, another shape.
    auto ell = PolygonFill({{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 100}, {0, 100}});
    ASSERT_TRUE(Inside(*ell, 10, 90));
    ell->MirrorAboutLine(50, 0, 50, 100);
    EXPECT_FALSE(Inside(*ell, 10, 90));
    EXPECT_TRUE(Inside(*ell, 90, 90));
}

TEST(DrawFill, ClassifiesEntitiesByTheirDefiningPointsAndCirclesAsDiscs)
{
    auto fill = PolygonFill({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const CDrawLine across(50, 50, 150, 50), within(10, 10, 90, 90), over(-10, 50, 110, 50);
    const CDrawArc overlapping(100, 50, 20, 0, 7), far(500, 500, 20, 0, 7), small(50, 50, 5, 0, 7);
    EXPECT_EQ(fill->ClassifyEntity(&across), 0);
    EXPECT_EQ(fill->ClassifyEntity(&within), 1);
    EXPECT_EQ(fill->ClassifyEntity(&over), -1); // only its ends are looked at
    ASSERT_TRUE(overlapping.IsFullCircle());
    EXPECT_EQ(fill->ClassifyEntity(&overlapping), 1);
    EXPECT_EQ(fill->ClassifyEntity(&far), -1);
    EXPECT_EQ(fill->ClassifyEntity(&small), 1);

    CDrawFill empty;
    EXPECT_EQ(empty.ClassifyEntity(&within), -1);
    EXPECT_EQ(empty.ClassifyEntity(&overlapping), 0);
}

TEST(DrawFill, AreaIsSignedByTheRunOfTheOutline)
{
    EXPECT_FLOAT_EQ(PolygonFill({{0, 0}, {10, 0}, {10, 10}, {0, 10}})->GetArea(), 100.0f);
    EXPECT_FLOAT_EQ(PolygonFill({{0, 0}, {0, 10}, {10, 10}, {10, 0}})->GetArea(), -100.0f);
    EXPECT_FLOAT_EQ(CDrawFill().GetArea(), 0.0f);
}

TEST(DrawFill, OutputPolygonIsClosedWithCollinearRunsCollapsed)
{
    auto square = PolygonFill({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto split = PolygonFill({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    const std::vector<CPoint> want{{5, 0}, {0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    for (CDrawFill* f : {square.get(), split.get()}) {
        std::vector<CPoint> records;
        std::vector<COLORREF> colours;
        std::vector<int> weights;
        f->m_crColor = RGB(1, 2, 3);
        f->GetOutputPolyline(records, colours, weights, 0, 0, 1.0f, -1.0f);
        EXPECT_EQ(records, want);
        EXPECT_EQ(colours, (std::vector<COLORREF>{RGB(1, 2, 3)}));
        EXPECT_EQ(weights.size(), 1u);
    }

    // Sides of 65536 units: products of 32 bits would wrap to zero and drop the corners.
    auto big = PolygonFill({{0, 0}, {4096, 0}, {4096, 4096}, {0, 4096}});
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    big->GetOutputPolyline(records, colours, weights, 0, 0, 1.6f, -1.0f);
    EXPECT_EQ(records,
              (std::vector<CPoint>{{5, 0}, {0, 0}, {65536, 0}, {65536, 65536}, {0, 65536}, {0, 0}}));

    records.clear();
    CDrawFill().GetOutputPolyline(records, colours, weights, 0, 0, 1, 1);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(colours.size(), 1u);
}

TEST(DrawFill, RecordRoundTripsAsAFillWithoutItsRegion)
{
    auto fill = PolygonFill({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    fill->m_dwState = DOS_VALID;
    ASSERT_NE(fill->MakeRegion(), nullptr);
    auto chain = std::make_unique<CDrawPoly>();
    for (int i = 0; i < fill->GetChildCount(); ++i)
        chain->AddChildCopy(fill->GetChild(i));
    const std::vector<uint8_t> bytes = Record(*fill);
    EXPECT_EQ(U32At(bytes, 0), 0x1C2u);
    // The fill's own part of the record is empty: a chain with the same elements differs only
    // in its type words.
    chain->m_dwState = DOS_VALID;
    EXPECT_EQ(Record(*chain).size(), bytes.size());

    std::unique_ptr<CDrawObj> back = Read(bytes);
    auto* loaded = dynamic_cast<CDrawFill*>(back.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_dwState, DOS_VALID);
    EXPECT_TRUE(loaded->IsSameAs(fill.get()));
    EXPECT_FALSE(loaded->DeleteRegion());
    EXPECT_EQ(Record(*loaded), bytes);

    std::unique_ptr<CDrawObj> clone(CloneObject(fill.get()));
    auto* copy = dynamic_cast<CDrawFill*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->DeleteRegion()); // never shared
    EXPECT_TRUE(copy->IsSameAs(fill.get()));

    // Load over a fill with a region drops it.
    CMemFile file(bytes);
    file.ReadU32();
    fill->Load(&file);
    EXPECT_FALSE(fill->DeleteRegion());
}

TEST(DrawFill, CopyStartingAtWrapsRoundFromTheGivenChild)
{
    auto fill = PolygonFill({{0, 0}, {10, 0}, {20, 5}, {10, 10}, {0, 10}});
    fill->NumberChildren();
    std::unique_ptr<CDrawFill> copy(fill->CopyStartingAt(fill->GetChild(2)));
    ASSERT_NE(copy, nullptr);
    std::vector<int> order;
    for (int i = 0; i < copy->GetChildCount(); ++i)
        order.push_back(copy->GetChild(i)->m_nIndex);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 0, 1}));
    EXPECT_EQ(copy->m_dwState & DOS_VALID, 0u);
    const CDrawLine stranger(0, 0, 10, 0);
    EXPECT_EQ(fill->CopyStartingAt(&stranger), nullptr);
}

TEST(DrawFill, IntersectionsAreAskedOfTheOtherElementByElement)
{
    auto fill = PolygonFill({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const CDrawLine across(-10, 50, 110, 50), short_(40, 50, 60, 50);
    CPointList pts;
    EXPECT_TRUE(fill->GetIntersections(&across, &pts, 0));
    ASSERT_EQ(pts.GetSize(), 2);
    EXPECT_FLOAT_EQ(pts[0].x, 100.0f); // the right side comes second in the chain, the left last
    EXPECT_FLOAT_EQ(pts[1].x, 0.0f);

    CPointList none, extended;
    EXPECT_TRUE(fill->GetIntersections(&short_, &none, 0));
    EXPECT_EQ(none.GetSize(), 0);
    EXPECT_TRUE(fill->GetIntersections(&short_, &extended, 2)); // the other counted as extended
    EXPECT_EQ(extended.GetSize(), 2);
}
