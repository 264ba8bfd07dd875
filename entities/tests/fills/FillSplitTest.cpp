#include "FillTestSupport.h"
#include "base/PointList.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The regions' areas, ascending; every region must be a closed, valid fill.
std::vector<float> RegionAreas(const CDrawComposite& out)
{
    std::vector<float> areas;
    for (int i = 0; i < out.GetChildCount(); ++i) {
        auto* f = dynamic_cast<CDrawFill*>(out.GetChild(i));
        EXPECT_NE(f, nullptr);
        if (!f)
            continue;
        EXPECT_TRUE(f->IsClosed()) << "region " << i;
        EXPECT_TRUE(f->m_dwState & DOS_VALID) << "region " << i;
        areas.push_back(std::fabs(f->GetArea()));
    }
    std::sort(areas.begin(), areas.end());
    return areas;
}

void ExpectAreas(const CDrawComposite& out, const std::vector<float>& want)
{
    const std::vector<float> got = RegionAreas(out);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 0.5f) << "region " << i;
}

} // namespace

TEST(FillSplit, ALineAcrossARectangleGivesTwoRegionsSharingTheChord)
{
    auto fill = PolygonFill({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    const CDrawLine cutter(30, -10, 30, 60);
    CDrawComposite out;
    EXPECT_EQ(fill->SplitByLine(&cutter, &out), 2);
    ExpectAreas(out, {1500.0f, 3500.0f});
    // The chord runs up in one region and down in the other.
    int up = 0, down = 0;
    for (int i = 0; i < out.GetChildCount(); ++i) {
        const auto* f = static_cast<const CDrawFill*>(out.GetChild(i));
        for (int k = 0; k < f->GetChildCount(); ++k) {
            const CDrawObj* e = f->GetChild(k);
            if (std::fabs(e->GetPointX(0) - 30) < 0.01f && std::fabs(e->GetPointX(1) - 30) < 0.01f)
                (e->GetPointY(1) > e->GetPointY(0) ? up : down)++;
        }
    }
    EXPECT_EQ(up, 1);
    EXPECT_EQ(down, 1);
    // The fill itself is left as it was; a second cut adds to what out holds.
    EXPECT_EQ(fill->GetChildCount(), 4);
    EXPECT_EQ(fill->SplitByLine(&cutter, &out), 4);
}

TEST(FillSplit, RegionsOfConcaveOutlinesAndCutsThroughTheStart)
{
    // Through the outline's start: found at the first element's start and the last one's end,
    // counted once.
    auto rect = PolygonFill({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    const CDrawLine diagonal(-10, -10, 60, 60);
    CDrawComposite halves;
    EXPECT_EQ(rect->SplitByLine(&diagonal, &halves), 2);
    ExpectAreas(halves, {1250.0f, 3750.0f});

    // A U cut across both arms: two chords, three regions whose areas add up.
    auto u = PolygonFill({{0, 0}, {90, 0}, {90, 90}, {60, 90}, {60, 30}, {30, 30}, {30, 90}, {0, 90}});
    const CDrawLine across(-10, 60, 100, 60);
    CDrawComposite parts;
    EXPECT_EQ(u->SplitByLine(&across, &parts), 3);
    ExpectAreas(parts, {900.0f, 900.0f, 4500.0f});
}

TEST(FillSplit, LinesThatDoNotCutAddNothing)
{
    auto rect = PolygonFill({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    const CDrawLine inside(50, 25, 150, 25), outside(200, 0, 300, 50), touching(-10, 0, 0, 0);
    for (const CDrawLine* cutter : {&inside, &outside, &touching}) {
        CDrawComposite out;
        EXPECT_EQ(rect->SplitByLine(cutter, &out), 0);
        EXPECT_EQ(out.GetChildCount(), 0);
    }
}

TEST(FillSplit, OpeningAtOnePointStartsAndEndsThere)
{
    auto fill = PolygonFill({{0, 0}, {100, 0}, {100, 100}, {50, 150}, {0, 100}});
    fill->NumberChildren();
    CPointList at;
    at.AddPointIfApart(100, 50, 0); // the middle of the second element
    CDrawComposite out;
    ASSERT_TRUE(fill->SplitAtPoints(&at, &out));
    ASSERT_EQ(out.GetChildCount(), 1);
    const auto* chain = dynamic_cast<const CDrawPoly*>(out.GetChild(0));
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->GetChildCount(), 6);
    std::vector<int> order;
    for (int i = 0; i < chain->GetChildCount(); ++i)
        order.push_back(chain->GetChild(i)->m_nIndex);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(ChildStarts(*chain).front().y, 50.0f);
    const int last = chain->GetPointCount() - 1;
    EXPECT_FLOAT_EQ(chain->GetPointX(last), 100.0f);
    EXPECT_FLOAT_EQ(chain->GetPointY(last), 50.0f);

    // At a joint the outline is copied from that joint round; off the outline nothing.
    CPointList corner, off, none;
    corner.AddPointIfApart(100, 100, 0);
    off.AddPointIfApart(50, 50, 0);
    CDrawComposite atCorner, nothing;
    ASSERT_TRUE(fill->SplitAtPoints(&corner, &atCorner));
    EXPECT_EQ(static_cast<CDrawPoly*>(atCorner.GetChild(0))->GetChild(0)->m_nIndex, 2);
    EXPECT_FALSE(fill->SplitAtPoints(&off, &nothing));
    EXPECT_FALSE(fill->SplitAtPoints(&none, &nothing));
    EXPECT_EQ(nothing.GetChildCount(), 0);
}

TEST(FillSplit, TwoPointsGiveThePiecesBetweenThemTheStartInside)
{
    auto fill = PolygonFill({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    CPointList pts;
    pts.AddPointIfApart(100, 50, 0);
    pts.AddPointIfApart(0, 50, 0);
    CDrawComposite out;
    ASSERT_TRUE(fill->SplitAtPoints(&pts, &out));
    ASSERT_EQ(out.GetChildCount(), 2);
    // The first piece runs over the top; the last, through the outline's start, over the bottom
    // from the left side round to the right.
    const CDrawObj* top = out.GetChild(0);
    const CDrawObj* bottom = out.GetChild(1);
    EXPECT_FLOAT_EQ(top->GetPointX(0), 100.0f);
    EXPECT_FLOAT_EQ(top->GetPointY(0), 50.0f);
    EXPECT_FLOAT_EQ(bottom->GetPointX(0), 0.0f);
    EXPECT_FLOAT_EQ(bottom->GetPointY(0), 50.0f);
    EXPECT_FLOAT_EQ(bottom->GetPointX(bottom->GetPointCount() - 1), 100.0f);
    EXPECT_FLOAT_EQ(bottom->GetPointY(bottom->GetPointCount() - 1), 50.0f);
}
