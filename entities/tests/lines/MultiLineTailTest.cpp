// The multi-line's tail: the copies that a preview redraws for a pending segment are exactly the
// elements that adding the segment changes or brings, each where AddChild puts it.
#include "CommonTestSupport.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawMultiLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace multilinetailtest {

using Segment = std::vector<Pt>;

Segment Ends(const CDrawObj* e)
{
    Segment out;
    for (int i = 0; i < e->GetPointCount(); ++i)
        out.push_back({e->GetPointX(i), e->GetPointY(i)});
    return out;
}

std::vector<Segment> ChildrenOf(const CDrawComposite& c)
{
    std::vector<Segment> out;
    for (int i = 0; i < c.GetChildCount(); ++i)
        out.push_back(Ends(c.GetChild(i)));
    return out;
}

// A multi-line through the points, one segment each.
void AddPolyline(CDrawMultiLine& multi, const std::vector<Pt>& points)
{
    for (size_t i = 1; i < points.size(); ++i) {
        CDrawLine segment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
        ASSERT_GE(multi.AddChildCopy(&segment), 0);
    }
}

// What the tail should hold: after the real AddChild on a copy, the segment, then for every
// offset line its first (when it had two or more elements) and its element that was last before
// the segment, and the segment's offset copy.
std::vector<Segment> ExpectedTail(const CDrawMultiLine& multi, const CDrawLine& segment)
{
    CDrawMultiLine after(multi);
    EXPECT_GE(after.AddChildCopy(&segment), 0);
    std::vector<Segment> out{Ends(&segment)};
    for (size_t i = 0; i < multi.m_pOffsetLines.size(); ++i) {
        const int before = multi.m_pOffsetLines[i]->GetChildCount();
        const CDrawComposite& line = *after.m_pOffsetLines[i];
        if (before >= 2)
            out.push_back(Ends(line.GetChild(0)));
        if (before >= 1)
            out.push_back(Ends(line.GetChild(before - 1)));
        out.push_back(Ends(line.GetChild(before)));
    }
    return out;
}

// An open corner, the first segment of all, and the segment that closes a square: the tail is
// the real result of adding, and the multi-line itself is not changed.
TEST(MultiLineTailTest, TailHoldsWhatAddingTheSegmentChangesAndBrings)
{
    struct Case {
        const char* name;
        std::vector<Pt> polyline;
        CDrawLine segment;
    };
    const Case cases[] = {
        {"first segment", {}, CDrawLine(0, 0, 100, 0)},
        {"corner", {{0, 0}, {100, 0}}, CDrawLine(100, 0, 100, 100)},
        {"second corner", {{0, 0}, {100, 0}, {100, 100}}, CDrawLine(100, 100, 0, 100)},
        {"closing", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, CDrawLine(0, 100, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawMultiLine multi(3, 5);
        AddPolyline(multi, c.polyline);
        const std::vector<Segment> before = ChildrenOf(*multi.m_pOffsetLines[1]);
        CDrawComposite tail;
        EXPECT_TRUE(multi.CopyTailWith(&c.segment, &tail));
        EXPECT_EQ(ChildrenOf(tail), ExpectedTail(multi, c.segment));
        EXPECT_EQ(ChildrenOf(*multi.m_pOffsetLines[1]), before);
        EXPECT_EQ(multi.GetChildCount(), static_cast<int>(c.polyline.empty() ? 0 : c.polyline.size() - 1));
    }

    // The closing segment moves the start of every offset line's first element to the corner
    // at (0, 0): on the line 5 off, (5, 5) or (-5, -5), whichever side the offset took.
    CDrawMultiLine square(2, 5);
    AddPolyline(square, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const CDrawLine closing(0, 100, 0, 0);
    CDrawComposite tail;
    ASSERT_TRUE(square.CopyTailWith(&closing, &tail));
    ASSERT_EQ(tail.GetChildCount(), 4);
    const Segment first = Ends(tail.GetChild(1));
    EXPECT_NEAR(std::fabs(first[0].x), 5.0f, 1e-4f);
    EXPECT_NEAR(first[0].x, first[0].y, 1e-4f);
}

// A segment that would not be added brings nothing: of zero length, not joining the end, after
// the chain closed, and none at all. The first and last elements are there all the same.
TEST(MultiLineTailTest, RefusedSegmentBringsOnlyTheStandingEnds)
{
    CDrawMultiLine multi(2, 5);
    AddPolyline(multi, {{0, 0}, {100, 0}, {100, 100}});
    const std::vector<Segment> ends{Ends(multi.m_pOffsetLines[0]->GetChild(0)),
                                    Ends(multi.m_pOffsetLines[0]->GetChild(1))};
    const CDrawLine zero(100, 100, 100, 100), apart(50, 50, 60, 60);
    for (const CDrawLine* segment : {&zero, &apart, static_cast<const CDrawLine*>(nullptr)}) {
        CDrawComposite tail;
        EXPECT_FALSE(multi.CopyTailWith(segment, &tail));
        EXPECT_EQ(ChildrenOf(tail), ends);
    }

    AddPolyline(multi, {{100, 100}, {0, 0}});
    ASSERT_TRUE(multi.IsClosed());
    CDrawComposite tail;
    const CDrawLine after(0, 0, 50, 0);
    EXPECT_FALSE(multi.CopyTailWith(&after, &tail));
    EXPECT_EQ(tail.GetChildCount(), 2);
}

} // namespace multilinetailtest
