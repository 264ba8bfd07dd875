// The extension strip of the cut-piece bar: its size on a given screen, the hot cell and the
// auto-scroll driven by its 200 ms timer with the cursor held where a person rests it, the choice
// handed back to the bar on the button release, the mouse held while the strip is active, and
// what a cell shows.
#include "bars/PieceBarExtendWnd.h"
#include "DC.h"
#include "ScreenMetrics.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "VirtualKeys.h"
#include "WindowTimers.h"
#include "cutpieces/DrawCutPiece.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace piece_bar_extend_test {

// The bar: it records the button releases the strip sends it.
class RecordingBar : public QWidget {
public:
    struct Release {
        QPoint pos;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
    };
    std::vector<Release> releases;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        releases.push_back({e->position().toPoint(), e->button(), e->buttons()});
    }
};

// A cut piece of size `size`: a rectangle 80 x 120 (wider pieces for later sizes).
std::unique_ptr<CDrawCutPiece> SizedPiece(const std::string& size, float grow)
{
    const float w = 80 + grow, h = 120 + grow;
    CDrawFill outline;
    outline.CDrawComposite::AddChild(new CDrawLine(0, 0, w, 0));
    outline.CDrawComposite::AddChild(new CDrawLine(w, 0, w, h));
    outline.CDrawComposite::AddChild(new CDrawLine(w, h, 0, h));
    outline.CDrawComposite::AddChild(new CDrawLine(0, h, 0, 0));
    outline.m_dwState |= DOS_VALID;
    CDrawPiece piece(outline);
    piece.m_strName = Utf8ToGb("前片");
    piece.m_strMaterial = Utf8ToGb("面料1");
    piece.m_strSize = size;
    auto cut = std::make_unique<CDrawCutPiece>(piece, 0);
    cut->m_info.SetText(CutPieceInfo::kSizeName, size);
    cut->m_info.SetColour(RGB(0, 128, 0));
    return cut;
}

class PieceBarExtendWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        bar = std::make_unique<RecordingBar>();
        bar->setGeometry(40, 50, 400, 300);
        bar->show();
        strip = std::make_unique<CPieceBarExtendWnd>();
        ASSERT_TRUE(strip->Create(bar.get()));
    }
    void TearDown() override
    {
        strip.reset();
        bar.reset();
    }

    // Fills the strip with n pieces named by size, as the bar does before it shows it.
    void Fill(int n, bool horizontal = true)
    {
        strip->RemoveAll();
        strip->m_bHorizontal = horizontal ? 1 : 0;
        pieces.clear();
        for (int i = 0; i < n; ++i) {
            pieces.push_back(SizedPiece("S" + std::to_string(i), 4.0f * i));
            strip->AddItem(pieces.back().get());
        }
        strip->move(100, 400);
        strip->show();
    }

    // Rests the cursor on the centre of cell i (its screen point) and moves the mouse there.
    void RestOn(int cell)
    {
        const QPoint centre = strip->CellRect(cell).center();
        cursor.Set(strip->mapToGlobal(centre));
        strip->OnMouseMove(centre.x(), centre.y());
    }

    int HotIndex() const
    {
        CDrawCutPiece* hot = strip->GetHotItem();
        for (size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].get() == hot)
                return static_cast<int>(i);
        return -1;
    }

    CScreenSizeOverride screen{QSize(1024, 768)};
    CManualTimers manual;
    CCursorPosOverride cursor{QPoint(-1000, -1000)};
    std::unique_ptr<RecordingBar> bar;
    std::unique_ptr<CPieceBarExtendWnd> strip;
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
};

TEST_F(PieceBarExtendWndTest, GrowsToHalfTheScreenInWholeCells)
{
    struct Row {
        int pieces;
        bool horizontal;
        int cells;
        QSize size;
    };
    const Row rows[] = {
        {1, true, 1, {60, 60}},   {3, true, 3, {180, 60}},   {8, true, 8, {480, 60}},
        {12, true, 8, {480, 60}}, {12, false, 6, {60, 360}}, {4, false, 4, {60, 240}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.pieces << (row.horizontal ? " in a row" : " in a column"));
        Fill(row.pieces, row.horizontal);
        EXPECT_EQ(strip->GetCount(), row.pieces);
        EXPECT_EQ(strip->GetVisibleCells(), row.cells);
        EXPECT_EQ(strip->size(), row.size);
        EXPECT_EQ(strip->pos(), QPoint(100, 400)); // resized, not moved
    }
    strip->RemoveAll();
    EXPECT_EQ(strip->GetCount(), 0);
    EXPECT_EQ(strip->GetVisibleCells(), 0);
    EXPECT_EQ(strip->m_nFirst, 0);
    EXPECT_EQ(strip->GetHotItem(), nullptr);
}

TEST_F(PieceBarExtendWndTest, CellsUnderTheCursor)
{
    Fill(3);
    struct Row {
        QPoint at;
        int cell;
    };
    const Row rows[] = {
        {{0, 30}, 0},    {{59, 1}, 0},  {{60, 30}, 1},  {{179, 59}, 2},
        {{180, 30}, -1}, {{30, 0}, -1}, {{30, 60}, -1}, {{-1, 30}, -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(strip->CellAt(row.at.x(), row.at.y()), row.cell) << row.at.x() << ", " << row.at.y();
    Fill(3, false);
    EXPECT_EQ(strip->CellAt(30, 130), 2);
    EXPECT_EQ(strip->CellAt(0, 130), -1);
    EXPECT_EQ(strip->CellAt(30, 180), -1);
}

TEST_F(PieceBarExtendWndTest, SinglePieceBecomesHotWithoutScrolling)
{
    Fill(1);
    RestOn(0);
    EXPECT_EQ(HotIndex(), 0);
    EXPECT_FALSE(strip->IsScrollTimerSet());
}

TEST_F(PieceBarExtendWndTest, RestingOnTheLastCellScrollsToTheLastPieceEvery200Ms)
{
    Fill(12);
    RestOn(3);
    EXPECT_EQ(HotIndex(), 3);
    EXPECT_FALSE(strip->IsScrollTimerSet());

    // The last visible cell: pieces 8 … 11 come one a tick.
    RestOn(7);
    EXPECT_EQ(HotIndex(), 7);
    ASSERT_TRUE(strip->IsScrollTimerSet());
    for (int tick = 1; tick <= 4; ++tick) {
        ASSERT_TRUE(strip->FireScrollTimer());
        EXPECT_EQ(strip->m_nFirst, tick);
        EXPECT_EQ(HotIndex(), 7 + tick);
    }
    EXPECT_FALSE(strip->IsScrollTimerSet()); // the last piece is reached
    // The cursor rests there still: the same piece, no timer.
    RestOn(7);
    EXPECT_FALSE(strip->IsScrollTimerSet());

    // The first visible cell now holds piece 4: back to piece 0, one a tick.
    RestOn(0);
    EXPECT_EQ(HotIndex(), 4);
    ASSERT_TRUE(strip->IsScrollTimerSet());
    for (int tick = 1; tick <= 4; ++tick) {
        ASSERT_TRUE(strip->FireScrollTimer());
        EXPECT_EQ(strip->m_nFirst, 4 - tick);
        EXPECT_EQ(HotIndex(), 4 - tick);
    }
    EXPECT_FALSE(strip->IsScrollTimerSet());
    // On the first cell with the first piece shown nothing scrolls.
    RestOn(1);
    RestOn(0);
    EXPECT_EQ(HotIndex(), 0);
    EXPECT_FALSE(strip->IsScrollTimerSet());
}

TEST_F(PieceBarExtendWndTest, LeavingTheStripStopsTheScrollAndTheHotCell)
{
    Fill(12);
    RestOn(7);
    ASSERT_TRUE(strip->IsScrollTimerSet());
    // The cursor leaves: the hot cell goes and the timer stops.
    cursor.Set(strip->mapToGlobal(QPoint(30, 100)));
    strip->OnMouseMove(30, 100);
    EXPECT_EQ(strip->GetHotItem(), nullptr);
    EXPECT_FALSE(strip->IsScrollTimerSet());

    // A tick that comes while the cursor is already outside stops the timer and scrolls nothing.
    RestOn(7);
    ASSERT_TRUE(strip->IsScrollTimerSet());
    cursor.Set(strip->mapToGlobal(QPoint(600, 30)));
    EXPECT_TRUE(strip->FireScrollTimer());
    EXPECT_EQ(strip->m_nFirst, 0);
    EXPECT_EQ(HotIndex(), 7);
    EXPECT_FALSE(strip->IsScrollTimerSet());
}

TEST_F(PieceBarExtendWndTest, ReleaseHandsTheChoiceToTheBar)
{
    Fill(3);
    RestOn(1);
    const QPoint at = strip->CellRect(1).center();
    const QPoint inBar = bar->mapFromGlobal(strip->mapToGlobal(at));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(strip->mapToGlobal(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip.get(), &release);

    EXPECT_FALSE(strip->isVisible());
    ASSERT_EQ(bar->releases.size(), 1u);
    EXPECT_EQ(bar->releases[0].pos, inBar);
    EXPECT_EQ(bar->releases[0].button, Qt::LeftButton);
    EXPECT_TRUE(bar->releases[0].buttons & Qt::LeftButton);
    EXPECT_EQ(strip->GetHotItem(), pieces[1].get());

    // Released over no cell: the bar gets a null choice.
    Fill(3);
    RestOn(2);
    strip->OnMouseMove(30, 200);
    strip->OnLButtonUp(30, 200);
    EXPECT_EQ(bar->releases.size(), 2u);
    EXPECT_EQ(strip->GetHotItem(), nullptr);
    // A press does nothing.
    Fill(3);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 30), QPointF(strip->mapToGlobal(QPoint(30, 30))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip.get(), &press);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(bar->releases.size(), 2u);
}

TEST_F(PieceBarExtendWndTest, HoldsTheMouseWhileActive)
{
    Fill(3);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(strip.get(), &activate);
    EXPECT_EQ(GetCapture(), strip.get());
    EXPECT_TRUE(strip->isVisible());

    RestOn(2);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(strip.get(), &deactivate);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(strip->isVisible());

    // A release lets the mouse go as well.
    Fill(3);
    strip->OnActivate(true);
    ASSERT_EQ(GetCapture(), strip.get());
    strip->OnLButtonUp(30, 30);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PieceBarExtendWndTest, CellsShowButtonPictureSizeAndTick)
{
    Fill(2);
    pieces[1]->m_dwState |= DOS_HIDDEN;
    RestOn(1);
    CRecordingDC dc;
    strip->Paint(&dc);
    const std::vector<std::string>& calls = dc.m_calls;
    auto find = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call); };

    // Cell 0: blue label S0, ticked (shown piece); cell 1: the hot one, red, no tick (hidden).
    auto label0 = find("DrawText(S0,0,40,60,60," + std::to_string(DT_CENTER | DT_VCENTER | DT_SINGLELINE) + ")");
    auto label1 = find("DrawText(S1,60,40,120,60," + std::to_string(DT_CENTER | DT_VCENTER | DT_SINGLELINE) + ")");
    ASSERT_NE(label0, calls.end());
    ASSERT_NE(label1, calls.end());
    EXPECT_NE(std::find(calls.begin(), label0, "TextColor(#0000ff)"), label0);
    EXPECT_NE(std::find(label0, label1, "TextColor(#ff0000)"), label1);
    auto tick = find("MoveTo(2,4)");
    ASSERT_NE(tick, calls.end());
    EXPECT_EQ(*(tick + 1), "LineTo(4,7)");
    EXPECT_EQ(*(tick + 2), "LineTo(7,2)");
    EXPECT_EQ(find("MoveTo(62,4)"), calls.end());
    // The hot piece is drawn with the red pen.
    EXPECT_NE(std::find(label0, label1, "Pen(0,1,#ff0000)"), label1);

    // An empty strip paints nothing.
    strip->RemoveAll();
    CRecordingDC empty;
    strip->Paint(&empty);
    EXPECT_TRUE(empty.m_calls.empty());
}

TEST_F(PieceBarExtendWndTest, Picture)
{
    const char* path = std::getenv("PIECE_STRIP_PICTURE");
    if (!path || !*path)
        GTEST_SKIP() << "set PIECE_STRIP_PICTURE to a PNG path to write the picture";
    Fill(12);
    RestOn(7);
    strip->FireScrollTimer();
    strip->FireScrollTimer();
    const QImage image = strip->grab().toImage();
    EXPECT_TRUE(image.save(QString::fromUtf8(path)));
}

} // namespace piece_bar_extend_test
