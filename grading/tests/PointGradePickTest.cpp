// The point the grader sees circled is the point a click takes: with 点推码 open, the mouse moved
// over a corner of a plain front that has another point 2 or 3 mm beside it (a vertex on either
// side of the corner, a notch), the hover mark circles the nearest point within reach, a notch
// point before any other, and the click there makes that point current; what is graded next
// lands on it. The same on the piece turned and mirrored.
#include "PointGradeSupport.h"

#include "CutPieceTestSupport.h"
#include "ExtendFile.h"
#include "GridCtrl.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/PointGradeDlg.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawNotches.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

using namespace gradora_test;

namespace {

// The piece's frame: turned about (0, 0) by degrees, after a mirror in the y axis when asked.
struct Turn {
    float degrees = 0;
    bool mirrored = false;
    FloatPoint operator()(FloatPoint p) const
    {
        const double x = mirrored ? -p.x : p.x, y = p.y;
        const double a = degrees * 3.14159265358979 / 180.0;
        return {static_cast<float>(x * std::cos(a) - y * std::sin(a)),
                static_cast<float>(x * std::sin(a) + y * std::cos(a))};
    }
};

// The front 200 × 160 of size M, anticlockwise from (0, 0); its outline elements run through the
// corners and the extra vertices given (each on a side, between two corners), one element from
// each to the next. A notch group on the top edge (the element starting at (200, 160)) puts a
// notch at `notchAt` mm along it, when that is not 0.
std::unique_ptr<CDrawCutPiece> Front(const Turn& turn, const std::vector<FloatPoint>& vertices, float notchAt)
{
    std::vector<FloatPoint> ring{{0, 0}, {200, 0}, {200, 160}, {0, 160}};
    // Each extra vertex goes in after the corner that starts its side.
    for (const FloatPoint v : vertices)
        for (size_t i = 0; i < ring.size(); ++i) {
            const FloatPoint a = ring[i], b = ring[(i + 1) % ring.size()];
            const bool onX = a.y == b.y && v.y == a.y && (v.x - a.x) * (v.x - b.x) < 0;
            const bool onY = a.x == b.x && v.x == a.x && (v.y - a.y) * (v.y - b.y) < 0;
            if (onX || onY) {
                ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(i) + 1, v);
                break;
            }
        }
    CDrawFill outline;
    size_t top = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const FloatPoint a = turn(ring[i]), b = turn(ring[(i + 1) % ring.size()]);
        if (ring[i].x == 200 && ring[i].y == 160)
            top = i;
        outline.CDrawComposite::AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    }
    outline.m_dwState |= DOS_VALID;
    auto cut = std::make_unique<CDrawCutPiece>(CDrawPiece(outline), 0);
    if (notchAt > 0) {
        CDrawObj* element = cut->m_pOutline->GetChild(static_cast<int>(top));
        auto* notches = new CDrawNotches;
        notches->m_fWidth = 3.0f;
        notches->m_fDepth = 5.0f;
        notches->m_afSpacing[0] = notchAt;
        notches->m_pPiece = cut.get();
        EXPECT_TRUE(notches->BuildMarks(element, nullptr));
        EXPECT_TRUE(cut->AddMark(notches));
    }
    cut->m_info.SetText(CutPieceInfo::kName, "front");
    cut->m_info.SetText(CutPieceInfo::kSizeName, "M");
    cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
    return cut;
}

class PointGradePickTest : public PointGradeViewTest {
protected:
    void OpenFront(std::unique_ptr<CDrawCutPiece> cut)
    {
        Start();
        Frame()->resize(1500, 800);
        {
            GradingSpace space;
            ASSERT_TRUE(SetSizeTable(FourSizes(), &space));
            ASSERT_TRUE(AddCutPiece(cut, &space));
            ASSERT_TRUE(WriteExtendFile(Path("style.pie"), &space));
        }
        ASSERT_TRUE(Open(Path("style.pie")));
        ShowOpenedDocument();
        ClickBar(0);
    }
    // The squared distance in logical units between two points of the base piece in the view.
    float LogicalDistance2(FloatPoint a, FloatPoint b)
    {
        FloatPoint m[2] = {InNest(0, a), InNest(0, b)};
        CPoint out[2];
        View().ModelToLogical(m, 2, out);
        const float dx = static_cast<float>(out[0].x - out[1].x), dy = static_cast<float>(out[0].y - out[1].y);
        return dx * dx + dy * dy;
    }
    // The index of the notch record of the group; -1 when none.
    static int NotchRecord()
    {
        for (int i = 0; i < theGradingSpace.points.GetCount(); ++i)
            if (Record(i)->kind == GradePointRecord::kNotchKind)
                return i;
        return -1;
    }
};

} // namespace

TEST_F(PointGradePickTest, TheClickTakesThePointTheHoverMarkCircles)
{
    struct Case {
        const char* what;
        Turn turn;
        std::vector<FloatPoint> vertices; // in the piece's own frame
        float notchAt;
        FloatPoint corner; // the corner the mouse goes to
        FloatPoint beside; // the point beside it
    };
    const Case cases[] = {
        {"a vertex 2.5 mm along the top edge", {}, {{197.5f, 160}}, 0, {200, 160}, {197.5f, 160}},
        {"a vertex 2.2 mm down the right side", {}, {{200, 157.8f}}, 0, {200, 160}, {200, 157.8f}},
        {"a vertex 3 mm along the bottom from (0, 0)", {}, {{3, 0}}, 0, {0, 0}, {3, 0}},
        {"a vertex 2.5 mm up the left side from (0, 0)", {}, {{0, 2.5f}}, 0, {0, 0}, {0, 2.5f}},
        {"a notch 2.5 mm along the top edge", {}, {}, 2.5f, {200, 160}, {197.5f, 160}},
        {"a vertex on each side of the corner", {}, {{197.5f, 160}, {200, 157}}, 0, {200, 160}, {197.5f, 160}},
        {"turned 90 degrees, a vertex 2.5 mm along the top edge",
         {90, false},
         {{197.5f, 160}},
         0,
         {200, 160},
         {197.5f, 160}},
        {"turned 90 degrees, a vertex 2.2 mm down the right side",
         {90, false},
         {{200, 157.8f}},
         0,
         {200, 160},
         {200, 157.8f}},
        {"mirrored, a vertex 2.2 mm down the right side", {0, true}, {{200, 157.8f}}, 0, {200, 160}, {200, 157.8f}},
        {"mirrored and turned 210 degrees, a notch 2.5 mm along the top edge",
         {210, true},
         {},
         2.5f,
         {200, 160},
         {197.5f, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFront(Front(c.turn, c.vertices, c.notchAt));
        const FloatPoint corner = c.turn(c.corner), beside = c.turn(c.beside);
        const int atCorner = IndexAt(corner.x, corner.y);
        const int notch = NotchRecord();
        const int atBeside = c.notchAt > 0 ? notch : IndexAt(beside.x, beside.y);
        ASSERT_GE(atCorner, 0);
        ASSERT_GE(atBeside, 0);
        ASSERT_NE(atCorner, atBeside);
        // Both lie within reach of a cursor on either: the view is as a grader sees it.
        ASSERT_LE(LogicalDistance2(corner, beside), 18.0f * 18.0f);
        CPointGradeDlg& dlg = OpenDialog();
        // The mouse on each point in turn: circled, then clicked; a notch point beside the corner
        // is taken before it.
        for (const FloatPoint at : {corner, beside}) {
            SCOPED_TRACE(at.x == corner.x && at.y == corner.y ? "on the corner" : "on the point beside it");
            const int expected = notch >= 0 ? notch : IndexAt(at.x, at.y);
            Move(ClientOf(InNest(0, at)));
            EXPECT_EQ(View().GetHoverPoint(), expected);
            ClickPoint(at.x, at.y);
            EXPECT_EQ(dlg.GetCurrentPoint(), expected);
        }
        // What is graded next lands on the point clicked: the corner moved in L, the point beside
        // it stays (a notch point clicked is graded along its line only when asked).
        if (notch < 0) {
            ClickPoint(corner.x, corner.y);
            ASSERT_EQ(dlg.GetCurrentPoint(), atCorner);
            ClickButton(dlg.m_pAmountMode[0]);
            TypeIntoGridCell(dlg, *dlg.Grid(), 3, 3, "4");
            TypeIntoGridCell(dlg, *dlg.Grid(), 3, 4, "3");
            ClickButton(dlg.m_pGrade);
            const CDrawCutPiece& l = *theGradingSpace.pieces[2];
            const GradePointRecord& r = *Record(atCorner);
            const CDrawObj* part = l.GetOutlineElement(r.partIndex[0]);
            ASSERT_NE(part, nullptr);
            EXPECT_NEAR(part->GetPointX(r.pointIndex[0]), corner.x + 4, 1e-3);
            EXPECT_NEAR(part->GetPointY(r.pointIndex[0]), corner.y + 3, 1e-3);
            const GradePointRecord& b = *Record(atBeside);
            const CDrawObj* besidePart = l.GetOutlineElement(b.partIndex[0]);
            ASSERT_NE(besidePart, nullptr);
            EXPECT_NEAR(besidePart->GetPointX(b.pointIndex[0]), beside.x, 1e-3);
            EXPECT_NEAR(besidePart->GetPointY(b.pointIndex[0]), beside.y, 1e-3);
        }
        dlg.reject();
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}
