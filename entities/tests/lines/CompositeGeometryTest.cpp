#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The closed rectangle (0,0)-(100,0)-(100,50)-(0,50) of four lines, in loop order.
std::unique_ptr<CDrawComposite> RectangleGroup()
{
    auto group = std::make_unique<CDrawComposite>();
    group->AddChild(new CDrawLine(0, 0, 100, 0));
    group->AddChild(new CDrawLine(100, 0, 100, 50));
    group->AddChild(new CDrawLine(100, 50, 0, 50));
    group->AddChild(new CDrawLine(0, 50, 0, 0));
    group->m_nIndex = 3;
    return group;
}

struct Q {
    float x, y;
};

// The joints of an entity (a chain's joints, a line's ends).
std::vector<Q> EntityPoints(const CDrawObj* e)
{
    std::vector<Q> out;
    for (int i = 0; i < e->GetPointCount(); ++i)
        out.push_back({e->GetPointX(i), e->GetPointY(i)});
    return out;
}

void ExpectEntityPoints(const CDrawObj* e, std::vector<Q> expected)
{
    const std::vector<Q> got = EntityPoints(e);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-3) << i;
    }
}

CPointList CutList(std::initializer_list<Q> points)
{
    CPointList list;
    for (const Q& p : points)
        list.Add({p.x, p.y});
    return list;
}

} // namespace

TEST(CompositeSplitTest, OnePointOpensTheLoopThere)
{
    auto rect = RectangleGroup();
    CDrawComposite out;
    CPointList middle = CutList({{100, 25}});
    ASSERT_TRUE(rect->SplitAtPoints(&middle, &out));
    ASSERT_EQ(out.GetChildCount(), 1);
    auto* chain = dynamic_cast<CDrawPoly*>(out.GetChild(0));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->m_nIndex, 3);
    ExpectEntityPoints(chain, {{100, 25}, {100, 50}, {0, 50}, {0, 0}, {100, 0}, {100, 25}});

    CDrawComposite atCorner;
    CPointList corner = CutList({{100, 50}});
    ASSERT_TRUE(rect->SplitAtPoints(&corner, &atCorner));
    ExpectEntityPoints(atCorner.GetChild(0), {{100, 50}, {0, 50}, {0, 0}, {100, 0}, {100, 50}});

    CDrawComposite none;
    CPointList away = CutList({{50, 25}});
    EXPECT_FALSE(rect->SplitAtPoints(&away, &none));
    EXPECT_EQ(none.GetChildCount(), 0);
}

TEST(CompositeSplitTest, SeveralPointsCutAtTheirPositionsAlongTheLoop)
{
    auto rect = RectangleGroup();

    // Two points on the first child, neither at the start: the middle piece alone, and the rest
    // of the loop joined through the start.
    CDrawComposite first;
    CPointList onFirst = CutList({{70, 0}, {30, 0}});
    ASSERT_TRUE(rect->SplitAtPoints(&onFirst, &first));
    ASSERT_EQ(first.GetChildCount(), 2);
    ExpectEntityPoints(first.GetChild(0), {{30, 0}, {70, 0}});
    ExpectEntityPoints(first.GetChild(1), {{70, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}, {30, 0}});

    // Points on different children are cut where they lie (not all on the first child).
    CDrawComposite apart;
    CPointList onTwo = CutList({{0, 25}, {100, 25}});
    ASSERT_TRUE(rect->SplitAtPoints(&onTwo, &apart));
    ASSERT_EQ(apart.GetChildCount(), 2);
    ExpectEntityPoints(apart.GetChild(0), {{100, 25}, {100, 50}, {0, 50}, {0, 25}});
    ExpectEntityPoints(apart.GetChild(1), {{0, 25}, {0, 0}, {100, 0}, {100, 25}});
    EXPECT_EQ(apart.GetChild(1)->m_nIndex, 3);

    // The caller's first point at the loop's start: the pieces are handed over in order.
    CDrawComposite fromStart;
    CPointList withStart = CutList({{0, 0}, {100, 25}});
    ASSERT_TRUE(rect->SplitAtPoints(&withStart, &fromStart));
    ASSERT_EQ(fromStart.GetChildCount(), 2);
    ExpectEntityPoints(fromStart.GetChild(0), {{0, 0}, {100, 0}, {100, 25}});
    ExpectEntityPoints(fromStart.GetChild(1), {{100, 25}, {100, 50}, {0, 50}, {0, 0}});
}

TEST(CompositeSplitTest, OneChildHandsTheSplitOn)
{
    CDrawComposite group;
    group.AddChild(new CDrawLine(0, 0, 100, 0));
    CDrawComposite out;
    CPointList cut = CutList({{40, 0}});
    ASSERT_TRUE(group.SplitAtPoints(&cut, &out));
    ASSERT_EQ(out.GetChildCount(), 2);
    ExpectEntityPoints(out.GetChild(1), {{40, 0}, {100, 0}});
}

TEST(CompositeStretchTest, EndsInsideTheBoxMove)
{
    CDrawComposite group;
    EXPECT_FALSE(group.StretchInBox(CDrawRect(0, 0, 10, 10), 0, 0, 5, 5));
    group.AddChild(new CDrawLine(0, 0, 50, 0));  // only its end inside
    group.AddChild(new CDrawLine(45, 5, 55, 5)); // both ends inside
    group.AddChild(new CDrawLine(0, 20, 10, 20)); // neither
    EXPECT_TRUE(group.StretchInBox(CDrawRect(40, -10, 60, 10), 0, 0, 5, 2));
    ExpectEntityPoints(group.GetChild(0), {{0, 0}, {55, 2}});
    ExpectEntityPoints(group.GetChild(1), {{50, 7}, {60, 7}});
    ExpectEntityPoints(group.GetChild(2), {{0, 20}, {10, 20}});
}

// An edge with a dart in it, as a piece outline holds it: (0,0)-(40,0), the legs chain
// (40,0)-(50,-30)-(60,0), (60,0)-(100,0). A window over part of it moves only what lies inside;
// the legs chain stays the edge's own element.
TEST(CompositeStretchTest, AChainWithADartStretchesOnlyItsElementsInTheBox)
{
    struct Case {
        const char* what;
        CDrawRect box;
        float dx, dy;
        std::vector<Q> first, legs, last;
    };
    const std::vector<Case> cases = {
        {"the far end only",
         CDrawRect(90, -10, 110, 10),
         20,
         0,
         {{0, 0}, {40, 0}},
         {{40, 0}, {50, -30}, {60, 0}},
         {{60, 0}, {120, 0}}},
        {"the start only",
         CDrawRect(-10, -10, 10, 10),
         0,
         5,
         {{0, 5}, {40, 0}},
         {{40, 0}, {50, -30}, {60, 0}},
         {{60, 0}, {100, 0}}},
        {"the far end and the second leg's end",
         CDrawRect(55, -10, 110, 10),
         20,
         0,
         {{0, 0}, {40, 0}},
         {{40, 0}, {50, -30}, {80, 0}},
         {{80, 0}, {120, 0}}},
        {"the far end and the whole dart",
         CDrawRect(35, -40, 110, 10),
         20,
         0,
         {{0, 0}, {60, 0}},
         {{60, 0}, {70, -30}, {80, 0}},
         {{80, 0}, {120, 0}}},
        {"the apex only",
         CDrawRect(45, -35, 55, -25),
         0,
         -10,
         {{0, 0}, {40, 0}},
         {{40, 0}, {50, -30}, {60, 0}},
         {{60, 0}, {100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* legs = new CDrawPoly();
        legs->AddChild(new CDrawLine(40, 0, 50, -30));
        legs->AddChild(new CDrawLine(50, -30, 60, 0));
        auto* edge = new CDrawPoly();
        edge->AddChild(new CDrawLine(0, 0, 40, 0));
        edge->AddChild(legs);
        edge->AddChild(new CDrawLine(60, 0, 100, 0));
        CDrawComposite group;
        group.AddChild(edge);

        EXPECT_TRUE(group.StretchInBox(c.box, 100, 0, 100 + c.dx, c.dy));
        ASSERT_EQ(edge->GetChildCount(), 3);
        ASSERT_EQ(edge->GetChild(1), legs);
        ExpectEntityPoints(edge->GetChild(0), c.first);
        ExpectEntityPoints(legs, c.legs);
        ExpectEntityPoints(edge->GetChild(2), c.last);
    }
}
