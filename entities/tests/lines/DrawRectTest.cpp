#include "lines/DrawRect.h"
#include "CommonTestSupport.h"
#include "DC.h"
#include "Deliverable.h"
#include "File.h"
#include "RecordTestSupport.h"
#include "arcs/DrawArc.h"
#include "base/PlotBuffer.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

Pt CornerAt(const CDrawObj& obj, int i)
{
    return {obj.GetPointX(i), obj.GetPointY(i)};
}

// A rectangle whose corners are kept in the order given.
CDrawRect Unordered(float x0, float y0, float x1, float y1)
{
    CDrawRect r;
    r.m_points[0] = {x0, y0};
    r.m_points[1] = {x1, y1};
    return r;
}

// A full circle: valid, no defining points, its bounds the square around it.
std::unique_ptr<CDrawArc> NewCircle(float cx, float cy, float r)
{
    return std::make_unique<CDrawArc>(cx, cy, r, 0.0f, 2 * CDrawArc::kPi);
}

// Restores what the plot tests change.
class DrawRectPlotTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetCurrentDeliverable(m_deliverable);
        g_nPlotYOffset = m_nPlotYOffset;
    }
    Deliverable m_deliverable = CurrentDeliverable();
    int m_nPlotYOffset = g_nPlotYOffset;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and record

TEST(DrawRectTest, ConstructorsOrderTheCornersOrKeepThem)
{
    const CDrawRect ordered(10, 5, 0, 20);
    EXPECT_EQ(CornerAt(ordered, 0), (Pt{0, 5}));
    EXPECT_EQ(CornerAt(ordered, 1), (Pt{10, 20}));
    EXPECT_TRUE(ordered.m_dwState & DOS_VALID);
    EXPECT_EQ(ordered.m_dwType, static_cast<uint32_t>(DOT_RECT));

    const CDrawRect empty;
    EXPECT_EQ(empty.GetPointCount(), 2);
    EXPECT_EQ(CornerAt(empty, 0), (Pt{0, 0}));
    EXPECT_EQ(CornerAt(empty, 1), (Pt{0, 0}));
    EXPECT_FALSE(empty.m_dwState & DOS_VALID);
    EXPECT_EQ(empty.m_dwType, static_cast<uint32_t>(DOT_RECT));

    const CDrawRect plane(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    EXPECT_EQ(CornerAt(plane, 0), (Pt{-FLT_MAX, -FLT_MAX}));
    EXPECT_EQ(CornerAt(plane, 1), (Pt{FLT_MAX, FLT_MAX}));

    // Bounds, copies and SetFromEntity keep the corners as they stand.
    const CDrawRect reversed = Unordered(10, 10, 0, 0);
    const CDrawRect bounds = reversed.GetBounds();
    EXPECT_EQ(CornerAt(bounds, 0), (Pt{10, 10}));
    EXPECT_EQ(CornerAt(CDrawRect(reversed), 1), (Pt{0, 0}));
    CDrawRect target;
    CDrawLine line(7, 8, 1, 2);
    EXPECT_EQ(target.SetFromEntity(&line), &target);
    EXPECT_EQ(CornerAt(target, 0), (Pt{7, 8}));
    EXPECT_EQ(CornerAt(target, 1), (Pt{1, 2}));
    target.Normalize();
    EXPECT_EQ(CornerAt(target, 0), (Pt{1, 2}));
    EXPECT_EQ(CornerAt(target, 1), (Pt{7, 8}));
}

TEST(DrawRectTest, RecordIsTheBasePartAlone)
{
    CDrawRect rect = Unordered(4, 3, 2, 1);
    const std::vector<uint8_t> record = Record(rect);
    EXPECT_EQ(record.size(), 4u + 44u + 16u);
    CMemFile file(record);
    std::unique_ptr<CDrawObj> loaded(CreateObjectFromStream(&file));
    ASSERT_NE(dynamic_cast<CDrawRect*>(loaded.get()), nullptr);
    EXPECT_EQ(Record(*loaded), record);
    std::unique_ptr<CDrawObj> copy(CloneObject(&rect));
    ASSERT_NE(dynamic_cast<CDrawRect*>(copy.get()), nullptr);
    EXPECT_EQ(Record(*copy), record);
}

// ---------------------------------------------------------------------------------------------
// Containment and classification

TEST(DrawRectTest, ContainsPointWidensByATenthInAnyCornerOrder)
{
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {5, 5, true},     {10.05f, 5, true}, {10.2f, 5, false}, {-0.1f, -0.1f, true},
        {5, -0.2f, false}, {5, 10.1f, true}, {-0.3f, 5, false},
    };
    for (const CDrawRect& rect : {CDrawRect(0, 0, 10, 10), Unordered(10, 10, 0, 0)}) {
        for (const Case& c : cases)
            EXPECT_EQ(rect.ContainsPoint(c.x, c.y), c.inside) << c.x << ", " << c.y;
    }

    const CDrawPoint centre(5, 5);
    const CDrawPoint justOut(10.01f, 5);
    const CDrawPoint onBorder(10.0005f, 5);
    EXPECT_TRUE(CDrawRect(0, 0, 10, 10).ContainsPointObj(&centre));
    EXPECT_TRUE(CDrawRect(0, 0, 10, 10).ContainsPointObj(&onBorder));
    EXPECT_FALSE(CDrawRect(0, 0, 10, 10).ContainsPointObj(&justOut));
    EXPECT_FALSE(Unordered(10, 10, 0, 0).ContainsPointObj(&centre)); // needs the corners in order
}

TEST(DrawRectTest, ClassifiesEntitiesByTheirPoints)
{
    auto line = [](float x0, float y0, float x1, float y1) { return std::make_unique<CDrawLine>(x0, y0, x1, y1); };
    auto block = [&](std::initializer_list<CDrawObj*> children) {
        auto b = std::make_unique<CDrawBlock>();
        for (CDrawObj* child : children)
            b->AddChild(child);
        return b;
    };
    auto chain = [&](std::initializer_list<CDrawObj*> children) {
        auto c = std::make_unique<CDrawComposite>();
        c->m_dwType |= DOT_POLY;
        for (CDrawObj* child : children)
            c->AddChild(child);
        return c;
    };

    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDrawObj>()> make;
        int expected;
    };
    const std::vector<Case> cases = {
        {"line inside", [&] { return line(2, 2, 8, 8); }, 1},
        {"line crossing the border", [&] { return line(2, 2, 20, 20); }, 0},
        {"line across with both ends outside", [&] { return line(-5, 5, 15, 5); }, -1},
        {"end on the right border counts outside", [&] { return line(5, 5, 10, 5); }, 0},
        {"end just inside the right border", [&] { return line(5, 5, 9.9f, 5); }, 1},
        {"point on the left border", [] { return std::make_unique<CDrawPoint>(0, 0); }, 1},
        {"point on the upper corner", [] { return std::make_unique<CDrawPoint>(10, 10); }, -1},
        {"point far away", [] { return std::make_unique<CDrawPoint>(FLT_MAX, -FLT_MAX); }, -1},
        {"entity not valid",
         [&] {
             auto l = line(2, 2, 8, 8);
             l->m_dwState &= ~DOS_VALID;
             return l;
         },
         0},
        {"entity without points",
         [] {
             auto e = std::make_unique<CDrawObj>();
             e->m_dwState = DOS_VALID;
             return e;
         },
         -1},
        {"full circle inside", [] { return NewCircle(5, 5, 2); }, 1},
        {"full circle around", [] { return NewCircle(5, 5, 10); }, -1},
        {"full circle over the border", [] { return NewCircle(8, 5, 3); }, 0},
        // An arc is placed by its three defining points.
        {"arc inside", [] { return std::make_unique<CDrawArc>(5, 5, 3, 0, 1.5f); }, 1},
        {"arc with its end outside", [] { return std::make_unique<CDrawArc>(5, 5, 6, 0, 1.5f); }, 0},
        {"block inside",
         [&] {
             return block({line(1, 1, 3, 3).release(), new CDrawPoint(3, 3)});
         },
         1},
        {"block outside", [&] { return block({line(20, 20, 30, 30).release()}); }, -1},
        {"block inside and outside",
         [&] {
             return block({line(1, 1, 3, 3).release(), new CDrawPoint(30, 3)});
         },
         0},
        {"empty block", [&] { return block({}); }, 0},
        {"chain of an inside and an outside line",
         [&] {
             return chain({line(1, 1, 5, 1).release(), line(20, 1, 30, 1).release()});
         },
         0},
        {"chain inside, without its own valid bit",
         [&] {
             return chain({line(1, 1, 5, 1).release(), line(5, 1, 5, 5).release()});
         },
         1},
        {"empty chain", [&] { return chain({}); }, 0},
    };
    const CDrawRect rect(0, 0, 10, 10);
    for (const Case& c : cases) {
        const auto e = c.make();
        EXPECT_EQ(rect.ClassifyEntity(e.get()), c.expected) << c.name;
    }

    // Coordinates are cut toward zero: just left of 0 is 0, the right border of (-10, 0).
    const CDrawPoint nearZero(-0.5f, -5);
    EXPECT_EQ(CDrawRect(-10, -10, 0, 0).ClassifyEntity(&nearZero), -1);
    // The whole plane holds everything that is not beyond the int range.
    const CDrawPoint centre(5, 5);
    EXPECT_EQ(CDrawRect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX).ClassifyEntity(&centre), 1);
}

TEST(DrawRectTest, OverlapsWithinOneAndPutsItsCornersInOrder)
{
    struct Case {
        CDrawRect other;
        bool overlaps;
    };
    const Case cases[] = {
        {CDrawRect(10.5f, 0, 20, 10), true},
        {CDrawRect(11.5f, 0, 20, 10), false},
        {CDrawRect(0, -5, 10, -1), true},
        {CDrawRect(0, -5, 10, -1.5f), false},
        {CDrawRect(-20, -20, 30, 30), true},
        {CDrawRect(3, 3, 4, 4), true},
    };
    for (const Case& c : cases) {
        CDrawRect rect = Unordered(10, 10, 0, 0);
        EXPECT_EQ(rect.Overlaps(&c.other), c.overlaps) << CornerAt(c.other, 0) << CornerAt(c.other, 1);
        EXPECT_EQ(CornerAt(rect, 0), (Pt{0, 0}));
        EXPECT_EQ(CornerAt(rect, 1), (Pt{10, 10}));
    }
}

TEST(DrawRectTest, EdgesAsLines)
{
    CDrawComposite out;
    EXPECT_FALSE(CDrawRect(0, 0, 0.5f, 20).AddEdgeLines(&out));
    EXPECT_FALSE(CDrawRect(0, 0, 20, 1).AddEdgeLines(&out));
    EXPECT_EQ(out.GetChildCount(), 0);

    ASSERT_TRUE(CDrawRect(0, 0, 10, 20).AddEdgeLines(&out));
    ASSERT_EQ(out.GetChildCount(), 4);
    const Pt expected[4][2] = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 20}}, {{10, 20}, {0, 20}}, {{0, 20}, {0, 0}}};
    for (int i = 0; i < 4; ++i) {
        const auto* edge = dynamic_cast<const CDrawLine*>(out.GetChild(i));
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(CornerAt(*edge, 0), expected[i][0]) << i;
        EXPECT_EQ(CornerAt(*edge, 1), expected[i][1]) << i;
    }

    const CDrawRect rect(0, 0, 10, 10);
    const CDrawLine crossing(5, 5, 20, 5);
    const CDrawLine across(-5, 5, 15, 5);
    const CDrawLine inside(2, 2, 8, 8);
    const CDrawLine outside(20, 20, 30, 20);
    EXPECT_TRUE(rect.IsCrossedBy(&crossing));
    EXPECT_TRUE(rect.IsCrossedBy(&across));
    EXPECT_FALSE(rect.IsCrossedBy(&inside));
    EXPECT_FALSE(rect.IsCrossedBy(&outside));
}

// ---------------------------------------------------------------------------------------------
// Output

TEST(DrawRectTest, DrawsTheOutlineWithTheHeldPenAndBrush)
{
    CDrawRect rect(0, 0, 10, 20);
    rect.m_dwState |= DOS_HIDDEN; // not looked at
    const float view[4] = {0, 0, 100, 100};
    CRecordingDC dc;
    EXPECT_EQ(rect.Draw(view, &dc, 2.0f, &kOrigin, 1, -1.0f, "", ""), 2.0f);
    EXPECT_EQ(rect.Draw(view, &dc, 2.0f, &kOrigin, 1, 0.5f, "", ""), 2.0f);
    EXPECT_EQ(dc.m_calls, (std::vector<std::string>{"Rectangle(50,50,70,90)", "Rectangle(50,50,70,60)"}));

    CRecordingDC none;
    EXPECT_EQ(rect.Draw(view, &none, -1.0f, &kOrigin, 1, -1.0f, "", ""), -1.0f);
    EXPECT_EQ(rect.Draw(view, &none, 2.0f, nullptr, 1, -1.0f, "", ""), -1.0f);
    EXPECT_TRUE(none.m_calls.empty());
}

TEST_F(DrawRectPlotTest, PlainHpgl)
{
    CDrawRect rect(0, 0, 100, 200);
    const std::string expected = "PU;PA0,0;PD0,200;PD100,200;PD100,0;PD0,0;";
    for (Deliverable d : {Deliverable::Velmora, Deliverable::Gradlib}) {
        SetCurrentDeliverable(d);
        CPlotBuffer buffer;
        EXPECT_EQ(rect.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", ""), 1.0f);
        ASSERT_EQ(buffer.m_arrSlots.size(), 1u) << DeliverableName(d);
        EXPECT_EQ(buffer.m_arrSlots[0], expected);
    }
    // The grading and marker programs write the plain form into the byte stream, strips or not.
    for (Deliverable d : {Deliverable::Gradora, Deliverable::Layora}) {
        SetCurrentDeliverable(d);
        CPlotBuffer buffer;
        buffer.m_bStripMode = 1;
        buffer.m_nStripWidth = 50;
        buffer.m_nStripCount = 1;
        buffer.m_dStripScale = 1.0;
        rect.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", "");
        EXPECT_TRUE(buffer.m_arrSlots.empty()) << DeliverableName(d);
        EXPECT_EQ(buffer.GetText(), expected);
    }

    // Mapped, scaled by the plot factor, cut to whole numbers, the offset added to y.
    SetCurrentDeliverable(Deliverable::Velmora);
    g_nPlotYOffset = 1000;
    CPlotBuffer buffer;
    const float view[4] = {0, 0, 20, 20};
    const FloatPoint origin{1, 1};
    CDrawRect(0, 0, 10, 5.3f).Plot(&buffer, nullptr, 2.5f, view, nullptr, 1.0f, &origin, 1, 2.0f, "", "");
    ASSERT_EQ(buffer.m_arrSlots.size(), 1u);
    EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA22,1020;PD22,1046;PD47,1046;PD47,1020;PD22,1020;");

    CPlotBuffer untouched;
    EXPECT_EQ(rect.Plot(&untouched, nullptr, 1.0f, nullptr, nullptr, -1.0f, &kOrigin, 1, -1.0f, "", ""), -1.0f);
    EXPECT_EQ(rect.Plot(&untouched, nullptr, 1.0f, nullptr, nullptr, 1.0f, nullptr, 1, -1.0f, "", ""), -1.0f);
    EXPECT_TRUE(untouched.m_arrSlots.empty());
}

TEST_F(DrawRectPlotTest, StripHpglCutsTheEdgesAtTheStripBorders)
{
    SetCurrentDeliverable(Deliverable::Velmora);
    // Strips 500 plotter units wide, one border (two strips). The rectangle's lower edge is
    // mapped to y -900, its upper edge to -850.
    auto plot = [](int offset) {
        g_nPlotYOffset = offset;
        CPlotBuffer buffer;
        buffer.m_bStripMode = 1;
        buffer.m_nStripWidth = 50;
        buffer.m_nStripCount = 1;
        buffer.m_dStripScale = 1.0;
        EXPECT_EQ(CDrawRect(100, -900, 900, -850).Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 1,
                                                        -1.0f, "", ""),
                  1.0f);
        return buffer.m_arrSlots;
    };

    // Plotted at y 100 and 150, the edges meet the border (reaching from -10 to 1010) and are cut
    // at x 500; a piece that starts where its strip's pen stands continues with "PD".
    EXPECT_EQ(plot(1000), (std::vector<std::string>{
                              "PU;PA100,150;PD100,100;PD500,100;PU;PA500,150;PD100,150;",
                              "PU;PA500,100;PD900,100;PD900,150;PD500,150;",
                          }));
    // Without the offset the border reaches only from -10 to 10: no edge is cut, and the
    // horizontal edges (middle x 500) belong to strip 0.
    EXPECT_EQ(plot(0), (std::vector<std::string>{
                           "PU;PA100,-850;PD100,-900;PD900,-900;PU;PA900,-850;PD100,-850;",
                           "PU;PA900,-900;PD900,-850;",
                       }));
    // An outline that starts at plotter (0, 0) still begins with a pen-up move there.
    g_nPlotYOffset = 0;
    CPlotBuffer buffer;
    buffer.m_bStripMode = 1;
    buffer.m_nStripWidth = 50;
    buffer.m_nStripCount = 1;
    buffer.m_dStripScale = 1.0;
    CDrawRect(0, -100, 200, 0).Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", "");
    ASSERT_FALSE(buffer.m_arrSlots.empty());
    EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA0,0;PD0,-100;PD200,-100;PD200,0;PD0,0;");
}
