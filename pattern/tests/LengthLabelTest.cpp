// The pattern view's length labels: placement beside the point, the pixels saved under a label
// and put back, what a repaint and the keyboard focus do to them, the 显示长度 switch (command
// 33111), and the length the straight-line tool shows while drawing precisely.
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "document/CmdUI.h"
#include "lines/DrawLine.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

using namespace toolharness;

namespace lengthlabeltest {

class LengthLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        m_h = std::make_unique<CToolHarness>();
        // A picture to draw labels over: a few lines across the middle.
        for (int y = -40; y <= 40; y += 20)
            Doc().AddObject(new CDrawLine(-190, static_cast<float>(y), 190, static_cast<float>(y) + 7));
        View().Invalidate();
        m_clean = Grab();
        // The window got the keyboard focus when it showed, which holds back the next label.
        View().LabelSuppressed = 0;
    }
    void TearDown() override
    {
        m_h.reset();
        shelltest::ResetProgramState();
    }
    CTestView& View() { return m_h->View(); }
    CDesignDoc& Doc() { return m_h->Doc(); }
    QImage Grab() { return View().viewport()->grab().toImage(); }
    void Focus(QEvent::Type type)
    {
        QFocusEvent event(type);
        QApplication::sendEvent(&View(), &event);
    }
    // The size of a text in the labels' font.
    CSize Extent(const std::string& text)
    {
        CDC* dc = View().PrepareLabelDC();
        CFont* old = dc->SelectObject(View().LabelFont.get());
        const CSize size = dc->GetTextExtent(text);
        dc->SelectObject(old);
        View().ReleaseDC(dc);
        return size;
    }
    // The label's text pixels: grey to white, which the green lines and the black background
    // are not.
    static int TextPixels(const QImage& image, const CRect& r)
    {
        int n = 0;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 0)
                    ++n;
            }
        return n;
    }
    static CRect Whole(const QImage& image) { return {0, 0, image.width(), image.height()}; }

    std::unique_ptr<CToolHarness> m_h;
    QImage m_clean;
};

TEST_F(LengthLabelTest, ALabelSitsRightOfThePointOrLeftOfItNearTheRightEdge)
{
    const CSize size = Extent("123.45");
    ASSERT_GT(size.cx, 0);
    ASSERT_GT(size.cy, 0);
    const int right = View().viewport()->width();

    View().ShowLengthLabel(1, 100, 60, "123.45");
    EXPECT_EQ(View().LabelClientRect, (CRect{0, 0, right, View().viewport()->height()}));
    EXPECT_EQ(View().LabelRect, (CRect{102, 62, 102 + size.cx, 62 + size.cy}));
    EXPECT_EQ(View().LabelNothingSaved, 0);
    ASSERT_NE(View().LabelSavedPixels, nullptr);
    const QImage first = Grab();
    EXPECT_GT(TextPixels(first, View().LabelRect), 0);
    // Nothing but the label changed.
    EXPECT_EQ(TextPixels(first, Whole(first)), TextPixels(first, View().LabelRect));

    // Where the label would pass the right edge it goes left of the point, its right edge 2
    // pixels from it; the first label's pixels are back.
    const int x = right - size.cx - 1;
    View().ShowLengthLabel(1, x, 150, "123.45");
    EXPECT_EQ(View().LabelRect, (CRect{x - size.cx - 2, 152, x - 2, 152 + size.cy}));
    const QImage second = Grab();
    EXPECT_EQ(second.copy(102, 62, size.cx, size.cy), m_clean.copy(102, 62, size.cx, size.cy));
    EXPECT_EQ(TextPixels(second, Whole(second)), TextPixels(second, View().LabelRect));
    EXPECT_GT(TextPixels(second, View().LabelRect), 0);
    // Just inside the edge it stays on the right.
    View().ShowLengthLabel(1, right - size.cx - 2, 10, "123.45");
    EXPECT_EQ(View().LabelRect.left, right - size.cx);
    // An empty text takes the last label away.
    View().ShowLengthLabel(1, 20, 20, "");
    EXPECT_EQ(Grab(), m_clean);
}

// A repaint draws the whole picture again: pixels saved before it must not come back.
TEST_F(LengthLabelTest, ARepaintForgetsThePixelsSavedUnderALabel)
{
    View().ShowLengthLabel(1, 100, 100, "888.88");
    const CRect old = View().LabelRect;
    ASSERT_GT(TextPixels(Grab(), old), 0);
    // The document changes under the label and the view is repainted.
    const FloatPoint a = m_h->Model(CPoint(old.left - 40, old.top + 5));
    const FloatPoint b = m_h->Model(CPoint(old.right + 40, old.top + 5));
    Doc().AddObject(new CDrawLine(a.x, a.y, b.x, b.y));
    View().Invalidate();
    const QImage repainted = Grab();
    EXPECT_EQ(View().LabelNothingSaved, 1);
    EXPECT_EQ(View().LabelSavedPixels, nullptr);
    ASSERT_NE(repainted.pixel(old.left + 3, old.top + 5) & 0xFFFFFF, 0u);

    // The next label elsewhere leaves the repainted picture where the old label was.
    View().ShowLengthLabel(1, 250, 200, "1.00");
    const QImage after = Grab();
    EXPECT_EQ(after.copy(old.left, old.top, old.Width(), old.Height()),
              repainted.copy(old.left, old.top, old.Width(), old.Height()));
    EXPECT_GT(TextPixels(after, View().LabelRect), 0);
}

TEST_F(LengthLabelTest, FocusForgetsTheLabelAndTheFirstLabelAfterItsReturnDrawsNothing)
{
    View().ShowLengthLabel(1, 100, 100, "42.00");
    const CRect old = View().LabelRect;
    ASSERT_GT(TextPixels(Grab(), old), 0);

    Focus(QEvent::FocusOut);
    EXPECT_EQ(View().LabelNothingSaved, 1);
    EXPECT_EQ(View().LabelSavedPixels, nullptr);
    EXPECT_EQ(View().LabelSuppressed, 0);
    // The view was repainted: the label is gone.
    EXPECT_EQ(Grab(), m_clean);

    View().ShowLengthLabel(1, 150, 150, "42.00");
    ASSERT_GT(TextPixels(Grab(), View().LabelRect), 0);
    Focus(QEvent::FocusIn);
    EXPECT_EQ(View().LabelSuppressed, 1);
    EXPECT_EQ(View().LabelNothingSaved, 1);
    EXPECT_EQ(Grab(), m_clean);

    // The first request after the focus came back draws nothing, the next one draws.
    View().ShowLengthLabel(1, 60, 60, "42.00");
    EXPECT_EQ(View().LabelSuppressed, 0);
    EXPECT_EQ(View().LabelNothingSaved, 1);
    EXPECT_EQ(Grab(), m_clean);
    View().ShowLengthLabel(1, 60, 60, "42.00");
    EXPECT_GT(TextPixels(Grab(), View().LabelRect), 0);
    // No stale pixels came back where the labels were before the focus left.
    EXPECT_EQ(TextPixels(Grab(), Whole(m_clean)), TextPixels(Grab(), View().LabelRect));
}

TEST_F(LengthLabelTest, LengthDisplaySwitchTogglesWithItsCheckMarkAndRepaints)
{
    auto state = [this] {
        CCmdUI ui(CDesignView::kLengthDisplayCommand);
        EXPECT_TRUE(View().OnCmdMsg(CDesignView::kLengthDisplayCommand, &ui));
        EXPECT_TRUE(ui.m_bEnabled);
        return ui.m_nCheck;
    };
    EXPECT_EQ(View().ShowLengths, 0);
    EXPECT_EQ(state(), 0);
    for (int expected : {1, 0}) {
        SCOPED_TRACE(expected);
        View().ShowLengthLabel(1, 100, 100, "7.50");
        ASSERT_GT(TextPixels(Grab(), View().LabelRect), 0);
        EXPECT_TRUE(View().OnCmdMsg(CDesignView::kLengthDisplayCommand, nullptr));
        EXPECT_EQ(View().ShowLengths, expected);
        EXPECT_EQ(state(), expected);
        // The whole view was painted again: the label is gone.
        EXPECT_EQ(Grab(), m_clean);
        EXPECT_EQ(View().LabelNothingSaved, 1);
    }
}

TEST_F(LengthLabelTest, StraightLineShowsTheRubberSegmentsLengthWhileDrawingPrecisely)
{
    View().OnCmdMsg(32776, nullptr);
    m_h->Play({{Do::Press, -60, -60}, {Do::Release, -60, -60}});
    // Switched off: no label.
    m_h->Play({{Do::Move, -30, -20}});
    EXPECT_EQ(View().LabelNothingSaved, 1);
    EXPECT_EQ(TextPixels(Grab(), Whole(m_clean)), 0);

    View().PreciseDrawing = 1;
    m_h->Play({{Do::Move, -30, -20}});
    CPoint c = m_h->Client(-30, -20);
    CSize size = Extent("50.00");
    EXPECT_EQ(View().LabelRect, (CRect{c.x + 2, c.y + 2, c.x + 2 + size.cx, c.y + 2 + size.cy}));
    QImage shown = Grab();
    EXPECT_GT(TextPixels(shown, View().LabelRect), 0);
    EXPECT_EQ(TextPixels(shown, Whole(shown)), TextPixels(shown, View().LabelRect));

    // The label follows the cursor with the new length.
    m_h->Play({{Do::Move, 0, 20}});
    c = m_h->Client(0, 20);
    size = Extent("100.00");
    EXPECT_EQ(View().LabelRect, (CRect{c.x + 2, c.y + 2, c.x + 2 + size.cx, c.y + 2 + size.cy}));
    shown = Grab();
    EXPECT_EQ(TextPixels(shown, Whole(shown)), TextPixels(shown, View().LabelRect));

    // The click that ends the segment takes the label away.
    m_h->Play({{Do::Press, 0, 20}, {Do::Release, 0, 20}});
    EXPECT_EQ(View().LabelRect.Width(), 0);
    EXPECT_EQ(TextPixels(Grab(), Whole(m_clean)), 0);
    ASSERT_EQ(Doc().GetObjectCount(), 6);
    EXPECT_EQ(Doc().GetObjectAt(5)->GetPointX(1), 0.0f);
    EXPECT_EQ(Doc().GetObjectAt(5)->GetPointY(1), 20.0f);
}

} // namespace lengthlabeltest
