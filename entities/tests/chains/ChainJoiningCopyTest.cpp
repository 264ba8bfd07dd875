// Adding a copy to a chain only where it joins one of the chain's ends.
#include "MessageBox.h"
#include "arcs/DrawArc.h"
#include "chains/DrawPoly.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ChainJoiningCase {
    const char* what;
    CDrawLine line;
    int index;    // the answer; -1: refused
    float firstX; // the chain's first joint afterwards
    float lastX;  // the chain's last joint afterwards
    bool message; // "drawpoly add fail" shown
};

TEST(ChainJoiningCopyTest, CopyJoinsAtEitherEndOrIsRefusedWithTheMessage)
{
    const ChainJoiningCase cases[] = {
        {"after the end", CDrawLine(20, 0, 30, 0), 2, 0, 30, false},
        {"after the end, turned", CDrawLine(30, 0, 20.5f, 0.8f), 2, 0, 30, false},
        {"before the start, turned", CDrawLine(-10, 0, 0, 0), 0, -10, 20, false},
        {"before the start", CDrawLine(0.9f, -0.9f, -10, 5), 0, -10, 20, false},
        {"apart from both ends", CDrawLine(30, 30, 40, 40), -1, 0, 20, true},
        {"touching the middle", CDrawLine(10, 0, 10, 10), -1, 0, 20, true},
        {"just beyond 1.0 in y", CDrawLine(20, 1.1f, 30, 1.1f), -1, 0, 20, true},
    };
    for (const ChainJoiningCase& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawPoly chain;
        ASSERT_EQ(chain.AddChild(new CDrawLine(0, 0, 10, 0)), 0);
        ASSERT_EQ(chain.AddChild(new CDrawLine(10, 0, 20, 0)), 1);
        CMessageBoxCapture capture;
        EXPECT_EQ(chain.AddJoiningCopy(&c.line), c.index);
        EXPECT_EQ(chain.GetChildCount(), c.index < 0 ? 2 : 3);
        EXPECT_FLOAT_EQ(chain.GetPointX(0), c.firstX);
        EXPECT_FLOAT_EQ(chain.GetPointX(chain.GetPointCount() - 1), c.lastX);
        ASSERT_EQ(capture.m_requests.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(capture.m_requests[0].text, "drawpoly add fail");
        }
        // The given entity is copied, never taken.
        if (c.index >= 0) {
            EXPECT_NE(chain.GetChild(c.index), &c.line);
        }
    }
}

TEST(ChainJoiningCopyTest, EmptyChainTakesAnyCopyAndAClosedChainRefusesSilently)
{
    CMessageBoxCapture capture;
    CDrawPoly chain;
    const CDrawLine far(100, 100, 120, 100);
    EXPECT_EQ(chain.AddJoiningCopy(&far), 0);
    EXPECT_EQ(chain.AddJoiningCopy(nullptr), -1);

    CDrawPoly square;
    const CDrawLine sides[] = {CDrawLine(0, 0, 10, 0), CDrawLine(10, 0, 10, 10), CDrawLine(10, 10, 0, 10),
                               CDrawLine(0, 10, 0, 0)};
    for (const CDrawLine& side : sides)
        EXPECT_GE(square.AddJoiningCopy(&side), 0);
    ASSERT_TRUE(square.IsClosed());
    const CDrawLine more(0, 0, -10, 0);
    EXPECT_EQ(square.AddJoiningCopy(&more), -1);
    EXPECT_EQ(square.GetChildCount(), 4);
    EXPECT_TRUE(capture.m_requests.empty());
}

// A chain that refers to entities owned elsewhere joins the entity itself, at either end, turned
// to meet; one apart from both ends is refused with the message and stays the caller's.
TEST(ChainJoiningCopyTest, JoiningChildTakesTheEntityItselfOrRefusesItWithTheMessage)
{
    CMessageBoxCapture capture;
    CDrawPoly chain;
    chain.SetOwnsChildren(false);
    CDrawLine first(0, 0, 10, 0);
    CDrawLine after(10.5f, 0.5f, 20, 0);
    CDrawLine before(-10, 0, 0, 0);
    CDrawLine turned(30, 0, 20, 0);
    CDrawLine apart(50, 50, 60, 50);
    EXPECT_EQ(chain.AddJoiningChild(&first), 0);
    EXPECT_EQ(chain.AddJoiningChild(&after), 1);
    EXPECT_EQ(chain.AddJoiningChild(&before), 0);
    EXPECT_EQ(chain.AddJoiningChild(&turned), 3);
    EXPECT_TRUE(capture.m_requests.empty());
    EXPECT_EQ(chain.AddJoiningChild(&apart), -1);
    EXPECT_EQ(chain.AddJoiningChild(nullptr), -1);
    ASSERT_EQ(capture.m_requests.size(), 1u);
    EXPECT_EQ(capture.m_requests[0].text, "drawpoly add fail");
    const std::vector<CDrawObj*> expected = {&before, &first, &after, &turned};
    EXPECT_EQ(chain.GetChildren(), expected);
    // The element appended the other way round was turned to meet the chain's end.
    EXPECT_FLOAT_EQ(turned.GetPointX(0), 20.0f);
    EXPECT_FLOAT_EQ(turned.GetPointX(1), 30.0f);
    EXPECT_FLOAT_EQ(chain.GetPointX(0), -10.0f);
    EXPECT_FLOAT_EQ(chain.GetPointX(chain.GetPointCount() - 1), 30.0f);
    EXPECT_FLOAT_EQ(apart.GetPointX(0), 50.0f);
}

} // namespace
