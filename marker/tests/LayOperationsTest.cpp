// The operations on laid pieces as a marker maker uses them: pieces laid by hand from the piece
// bar, selected with clicks, Ctrl and clicks and a band, dragged, turned, flipped, locked, pushed
// together, nudged with the arrows and gathered into blocks, the commands chosen in the view's
// context menu and run through the frame's routing.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "PopupMenu.h"
#include "ScreenMetrics.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cmath>
#include <cstdlib>

namespace layora_test {
namespace {

// A marker piece of the given outline, its counts as a piece file gives them.
std::unique_ptr<CDrawCutPiece> OutlinePiece(const std::string& name, const std::vector<FloatPoint>& path,
                                            const std::string& size = "M", int rule = 0, int flip = 1,
                                            const std::string& material = "A")
{
    auto p = cut_test::CutPath(path);
    p->m_info.SetText(CutPieceInfo::kName, name);
    p->m_info.SetText(CutPieceInfo::kSizeName, size);
    p->m_info.SetText(CutPieceInfo::kMaterial, material);
    p->m_info.SetInt(CutPieceInfo::kPieceCount, 1);
    p->m_info.SetInt(CutPieceInfo::kFlippedCount, flip ? 0 : 1);
    p->m_info.SetInt(CutPieceInfo::kFlipAllowed, flip);
    p->m_info.SetInt(CutPieceInfo::kRotationRule, rule);
    p->m_info.StartLayCounts();
    return p;
}

std::vector<FloatPoint> RectPath(float w, float h)
{
    return cut_test::RectanglePath(0, 0, w, h);
}
// An L: a foot 100 long and 30 high, an upright 30 wide and 100 high.
std::vector<FloatPoint> LPath()
{
    return {{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}, {0, 0}};
}
// A 100 × 60 rectangle with a 20 × 20 notch cut into its left side between y 20 and 40.
std::vector<FloatPoint> NotchedPath()
{
    return {{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 40}, {20, 40}, {20, 20}, {0, 20}, {0, 0}};
}

// A piece to lay: its outline and where its centre goes.
struct LayPlace {
    std::string name;
    std::vector<FloatPoint> path;
    FloatPoint centre;
    std::string size = "M";
    int rule = 0;
    int flip = 1;
};

class LayOperationsTest : public LayoraViewTest {
protected:
    void ClickAt(FloatPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        MoveTo(p.x, p.y);
        Mouse(QEvent::MouseButtonPress, button, At(p.x, p.y), mods);
        Mouse(QEvent::MouseButtonRelease, button, At(p.x, p.y), mods);
    }
    void Press(FloatPoint p)
    {
        MoveTo(p.x, p.y);
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(p.x, p.y));
    }
    void DragTo(FloatPoint p) { Mouse(QEvent::MouseMove, Qt::LeftButton, At(p.x, p.y)); }
    void Release(FloatPoint p) { Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(p.x, p.y)); }
    void Drag(FloatPoint from, FloatPoint to)
    {
        Press(from);
        DragTo({(from.x + to.x) / 2, (from.y + to.y) / 2});
        DragTo(to);
        Release(to);
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(type, key, mods);
            QApplication::sendEvent(&View(), &e);
        }
        shelltest::ProcessEvents();
    }
    // A right click on the model point with the context menu answered by choosing id (0: none);
    // the menu shown is kept.
    CMenu ContextMenu(FloatPoint p, unsigned id = 0)
    {
        CPopupMenuCapture menu(id);
        ClickAt(p, Qt::RightButton);
        return menu.m_shown.empty() ? CMenu() : menu.m_shown.back().menu;
    }

    // Starts the program and lays each piece by hand from the piece bar, its centre at its place.
    void LayOut(const std::vector<LayPlace>& lays, int grainLimit = 0)
    {
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
        std::vector<CDrawCutPiece*> raw;
        for (const LayPlace& l : lays) {
            pieces.push_back(OutlinePiece(l.name, l.path, l.size, l.rule, l.flip));
            raw.push_back(pieces.back().get());
        }
        LoadPieces(WritePieceFile("style.pie", raw));
        Doc()->GetFabric()->m_block.grainLimit = grainLimit;
        CPieceBar& bar = *Frame()->m_wndPieceBar;
        markertest::GridUser grid(bar.Grid());
        for (size_t i = 0; i < lays.size(); ++i) {
            grid.ClickCell(CPieceBar::kFirstSizeRow, static_cast<int>(i) + 1);
            ClickAt(lays[i].centre);
            ASSERT_EQ(Laid().size(), i + 1) << lays[i].name;
        }
    }
    void Restart()
    {
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
    CDrawCutPiece* Piece(const std::string& name) const
    {
        for (CDrawCutPiece* p : Laid())
            if (p->m_info.GetText(CutPieceInfo::kName) == name)
                return p;
        return nullptr;
    }
    static FloatPoint Centre(const CDrawCutPiece* p)
    {
        return {(p->m_bounds.GetPointX(0) + p->m_bounds.GetPointX(1)) / 2,
                (p->m_bounds.GetPointY(0) + p->m_bounds.GetPointY(1)) / 2};
    }
    static float X0(const CDrawCutPiece* p) { return p->m_bounds.GetPointX(0); }
    static float Y0(const CDrawCutPiece* p) { return p->m_bounds.GetPointY(0); }
    std::string Prompt() const { return Frame()->GetPaneText(0).toStdString(); }
    // The piece touches the other: no cell of the 0.1 mm grid shared, one more step (dx, dy)
    // would share one.
    static void ExpectTouching(CDrawCutPiece* p, CDrawCutPiece* other, int dx, int dy)
    {
        EXPECT_EQ(CMarkView::PiecesOverlap(p, other), 0);
        p->OffsetCutPiece(dx * 0.1001f, dy * 0.1001f);
        EXPECT_EQ(CMarkView::PiecesOverlap(p, other), 1);
        p->OffsetCutPiece(-dx * 0.1001f, -dy * 0.1001f);
    }
};

// One table of moves: each row lays its pieces, selects what it moves as a user does and runs
// its operation. Along the axis of the move the mover's corner then lies where the row says
// (from the obstacle's corner, or from where it was); across it the mover has not moved.
TEST_F(LayOperationsTest, MovesStopAtContactAndRespectLocksAndBlocks)
{
    enum Op { PushLeft, PushDown, PushRight, Nudge };
    enum Measure { FromObstacle, FromFabric, Moved };
    const struct Row {
        const char* what;
        std::vector<LayPlace> lays;  // "M" the mover (clicked), "O" the obstacle
        std::vector<int> alsoPicked; // more pieces picked with Ctrl and a click
        bool block;                  // the picked pieces made a block (组成块) first
        bool lock;                   // the mover locked (锁定) first
        Op op;
        int key; // for Nudge: the arrow with its modifiers, pressed `times`
        Qt::KeyboardModifiers mods;
        int times;
        bool alongY;
        Measure measure;
        float expected;
        bool touching; // the mover ends touching the obstacle
    } rows[] = {
        {"push left, two rectangles",
         {{"M", RectPath(100, 50), {500, 310}}, {"O", RectPath(100, 50), {200, 300}}},
         {},
         false,
         false,
         PushLeft,
         0,
         {},
         0,
         false,
         FromObstacle,
         100,
         true},
        {"push left into the L's bend",
         {{"M", RectPath(40, 40), {500, 360}}, {"O", LPath(), {200, 350}}},
         {},
         false,
         false,
         PushLeft,
         0,
         {},
         0,
         false,
         FromObstacle,
         30,
         true},
        {"push right into the notch",
         {{"M", RectPath(15, 15), {50, 330}}, {"O", NotchedPath(), {200, 330}}},
         {},
         false,
         false,
         PushRight,
         0,
         {},
         0,
         false,
         FromObstacle,
         5,
         true},
        {"push down onto a rectangle",
         {{"M", RectPath(100, 50), {210, 600}}, {"O", RectPath(100, 50), {200, 300}}},
         {},
         false,
         false,
         PushDown,
         0,
         {},
         0,
         true,
         FromObstacle,
         50,
         true},
        {"push right along the row",
         {{"M", RectPath(100, 50), {200, 300}}, {"O", RectPath(100, 50), {700, 320}}},
         {},
         false,
         false,
         PushRight,
         0,
         {},
         0,
         false,
         FromObstacle,
         -100,
         true},
        {"push left to the fabric's start",
         {{"M", RectPath(100, 50), {500, 300}}},
         {},
         false,
         false,
         PushLeft,
         0,
         {},
         0,
         false,
         FromFabric,
         0,
         false},
        {"a locked piece is skipped by push",
         {{"M", RectPath(100, 50), {500, 310}}, {"O", RectPath(100, 50), {200, 300}}},
         {},
         false,
         true,
         PushLeft,
         0,
         {},
         0,
         false,
         Moved,
         0,
         false},
        {"a block stops as one at the first contact",
         {{"M", RectPath(100, 50), {500, 310}},
          {"O", RectPath(100, 50), {200, 300}},
          {"B", RectPath(60, 60), {700, 600}}},
         {2},
         true,
         false,
         PushLeft,
         0,
         {},
         0,
         false,
         FromObstacle,
         100,
         true},
        {"arrows nudge 1 mm",
         {{"M", RectPath(100, 50), {500, 310}}, {"O", RectPath(100, 50), {200, 300}}},
         {},
         false,
         false,
         Nudge,
         Qt::Key_Left,
         Qt::NoModifier,
         3,
         false,
         Moved,
         -3,
         false},
        {"arrows stop at contact",
         {{"M", RectPath(100, 50), {302.5f, 310}}, {"O", RectPath(100, 50), {200, 300}}},
         {},
         false,
         false,
         Nudge,
         Qt::Key_Left,
         Qt::NoModifier,
         3,
         false,
         FromObstacle,
         100,
         true},
        {"Shift and an arrow nudge 10 mm",
         {{"M", RectPath(100, 50), {500, 310}}, {"O", RectPath(100, 50), {200, 300}}},
         {},
         false,
         false,
         Nudge,
         Qt::Key_Up,
         Qt::ShiftModifier,
         2,
         true,
         Moved,
         20,
         false},
        {"Ctrl and an arrow nudge 0.1 mm",
         {{"M", RectPath(100, 50), {500, 310}}, {"O", RectPath(100, 50), {200, 300}}},
         {},
         false,
         false,
         Nudge,
         Qt::Key_Right,
         Qt::ControlModifier,
         3,
         false,
         Moved,
         0.3f,
         false},
        {"a locked piece is refused by the arrows",
         {{"M", RectPath(100, 50), {500, 310}}, {"O", RectPath(100, 50), {200, 300}}},
         {},
         false,
         true,
         Nudge,
         Qt::Key_Left,
         Qt::NoModifier,
         1,
         false,
         Moved,
         0,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LayOut(row.lays);
        if (::testing::Test::HasFatalFailure())
            return;
        CDrawCutPiece* mover = Piece("M");
        CDrawCutPiece* obstacle = Piece("O");
        ClickAt(Centre(mover));
        for (int i : row.alsoPicked)
            ClickAt(Centre(Piece(row.lays[static_cast<size_t>(i)].name)), Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(View().SelectedPieces().size(), 1 + row.alsoPicked.size());
        if (row.block)
            ContextMenu(Centre(mover), ID_LAY_MAKE_BLOCK);
        if (row.lock)
            ContextMenu(Centre(mover), ID_LAY_LOCK);
        Doc()->SetModifiedFlag(false);
        // Where the mover and the other picked pieces lie (on the grid once the press snapped them).
        const FloatPoint before{X0(mover), Y0(mover)};
        std::vector<FloatPoint> others;
        for (int i : row.alsoPicked) {
            const CDrawCutPiece* p = Piece(row.lays[static_cast<size_t>(i)].name);
            others.push_back({X0(p) - X0(mover), Y0(p) - Y0(mover)});
        }
        switch (row.op) {
        case PushLeft:
            ContextMenu(Centre(mover), ID_LAY_PUSH_LEFT);
            break;
        case PushDown:
            ContextMenu(Centre(mover), ID_LAY_PUSH_DOWN);
            break;
        case PushRight:
            ContextMenu(Centre(mover), ID_LAY_PUSH_RIGHT);
            break;
        case Nudge:
            for (int i = 0; i < row.times; ++i)
                Key(row.key, row.mods);
            break;
        }
        const float along = row.alongY ? Y0(mover) : X0(mover);
        const float across = row.alongY ? X0(mover) : Y0(mover);
        switch (row.measure) {
        case FromObstacle:
            ASSERT_NE(obstacle, nullptr);
            EXPECT_NEAR(along - (row.alongY ? Y0(obstacle) : X0(obstacle)), row.expected, 0.11);
            break;
        case FromFabric:
            EXPECT_NEAR(along, row.expected, 0.11);
            break;
        case Moved:
            EXPECT_NEAR(along - (row.alongY ? before.y : before.x), row.expected, 0.011);
            break;
        }
        EXPECT_NEAR(across, row.alongY ? before.x : before.y, 0.011);
        if (row.touching) {
            const int dx = row.alongY ? 0 : (row.op == PushRight ? 1 : -1);
            const int dy = row.alongY ? -1 : 0;
            ExpectTouching(mover, obstacle, dx, dy);
        }
        EXPECT_EQ(Doc()->IsModified(), !row.lock);
        // The block's other members kept their places relative to the mover.
        for (size_t i = 0; i < others.size(); ++i) {
            const CDrawCutPiece* p = Piece(row.lays[static_cast<size_t>(row.alsoPicked[i])].name);
            EXPECT_NEAR(X0(p) - X0(mover), others[i].x, 0.02);
            EXPECT_NEAR(Y0(p) - Y0(mover), others[i].y, 0.02);
        }
        Restart();
    }
}

TEST_F(LayOperationsTest, TheSpacingHoldsAlongEveryEdgeOfCopiesLaidByHand)
{
    // Copies of a piece with sloped or concave edges, X向间隔 and Y向间隔 typed into the bar piece's
    // grid. The second copy (turned or flipped where the row says) pushed up to the first keeps
    // the spacing from it at every edge, measured between the outlines: X向间隔 along x, Y向间隔
    // along y. A third copy brought from the right is refused where it would come closer and laid
    // where it keeps the spacing, and dragged back closer it stays where it lies.
    const std::vector<FloatPoint> slanted = {{0, 0}, {100, 0}, {140, 50}, {40, 50}, {0, 0}};
    // 100 x 60 with a 40 x 30 notch from the top.
    const std::vector<FloatPoint> notched = {{0, 0},   {100, 0}, {100, 60}, {70, 60}, {70, 30},
                                             {30, 30}, {30, 60}, {0, 60},   {0, 0}};
    struct Row {
        const char* what;
        const std::vector<FloatPoint>* path;
        const char *sx, *sy;
        std::vector<unsigned> turnFirst, turnSecond; // ID_LAY_ROTATE_90, ID_LAY_ROTATE_180 or ID_LAY_FLIP in turn
        unsigned push;
        FloatPoint first, second; // the copies' centres as laid
    };
    const Row rows[] = {
        {"parallelograms side by side", &slanted, "3", "3", {}, {}, ID_LAY_PUSH_LEFT, {300, 300}, {600, 300}},
        {"parallelograms side by side, both flipped", &slanted, "1", "3", {ID_LAY_FLIP}, {ID_LAY_FLIP},
         ID_LAY_PUSH_LEFT, {300, 300}, {600, 300}},
        {"parallelograms side by side", &slanted, "5", "0", {}, {}, ID_LAY_PUSH_LEFT, {300, 300}, {600, 300}},
        {"a notched piece turned half round above another, a prong over the notch", &notched, "3", "3", {},
         {ID_LAY_ROTATE_180}, ID_LAY_PUSH_DOWN, {300, 300}, {335, 500}},
        {"a notched piece turned half round above another, a prong over the notch", &notched, "1", "3", {},
         {ID_LAY_ROTATE_180}, ID_LAY_PUSH_DOWN, {300, 300}, {335, 500}},
        // Turned a quarter, the spacing still runs along the fabric's axes: the sloped sides, now
        // above and below, face each other across Y向间隔 and the slope's share of X向间隔.
        {"parallelograms turned a quarter, one above the other", &slanted, "1", "3", {ID_LAY_ROTATE_90},
         {ID_LAY_ROTATE_90}, ID_LAY_PUSH_DOWN, {300, 300}, {300, 500}},
        {"parallelograms turned a quarter, one above the other", &slanted, "5", "0", {ID_LAY_ROTATE_90},
         {ID_LAY_ROTATE_90}, ID_LAY_PUSH_DOWN, {300, 300}, {300, 500}},
        // Notched pieces turned a quarter each way, side by side: a prong of each in the other's
        // notch, its tip across X向间隔 from the notch's floor at the piece's middle.
        {"notched pieces turned a quarter each way, prongs in the notches", &notched, "1", "3",
         {ID_LAY_ROTATE_90, ID_LAY_ROTATE_180}, {ID_LAY_ROTATE_90}, ID_LAY_PUSH_LEFT, {300, 300}, {450, 335}},
        {"notched pieces turned a quarter each way, prongs in the notches", &notched, "5", "0",
         {ID_LAY_ROTATE_90, ID_LAY_ROTATE_180}, {ID_LAY_ROTATE_90}, ID_LAY_PUSH_LEFT, {300, 300}, {450, 335}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + " at " + row.sx + " x " + row.sy);
        const int sx = std::atoi(row.sx), sy = std::atoi(row.sy);
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        auto piece = OutlinePiece("P", *row.path);
        piece->m_info.SetInt(CutPieceInfo::kPieceCount, 3);
        piece->m_info.StartLayCounts();
        LoadPieces(WritePieceFile("style.pie", {piece.get()}));
        markertest::GridUser bar(Bar().Grid());
        bar.ClickCell(CPieceBar::kFirstSizeRow, 1);
        ClickAt({3000, 700}, Qt::RightButton); // the copy given back; the grid keeps the piece
        markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
        grid.EnterValue(9, row.sx); // X向间隔(mm)
        grid.EnterValue(8, row.sy); // Y向间隔(mm)
        ASSERT_EQ(Bar().GetPieces().front()->m_info.GetInt(CutPieceInfo::kSpacingX), sx);
        ASSERT_EQ(Bar().GetPieces().front()->m_info.GetInt(CutPieceInfo::kSpacingY), sy);
        for (const FloatPoint& c : {row.first, row.second}) {
            bar.ClickCell(CPieceBar::kFirstSizeRow, 1);
            ClickAt(c);
        }
        ASSERT_EQ(Laid().size(), 2u);
        CDrawCutPiece *first = Laid()[0], *second = Laid()[1];
        // A point of the copy to click: the notched piece's middle lies on its notch's floor, a
        // corner of its box is within it however it is turned.
        auto grip = [&](const CDrawCutPiece* p) {
            return row.path == &notched ? FloatPoint{X0(p) + 10, Y0(p) + 10} : Centre(p);
        };
        for (unsigned turn : row.turnFirst)
            ContextMenu(grip(first), turn);
        for (unsigned turn : row.turnSecond)
            ContextMenu(grip(second), turn);
        EXPECT_EQ(Prompt().find("不能"), std::string::npos) << Prompt();
        // Both pieces are wider than high as they stand: a copy turned a quarter stands higher.
        auto quarter = [](const std::vector<unsigned>& turns) {
            return std::count(turns.begin(), turns.end(), ID_LAY_ROTATE_90) % 2 == 1;
        };
        EXPECT_EQ(Height(*first) > Width(*first), quarter(row.turnFirst));
        EXPECT_EQ(Height(*second) > Width(*second), quarter(row.turnSecond));
        const FloatPoint before = Centre(second);
        ClickAt(grip(second));
        ContextMenu(grip(second), row.push);
        // Pushed up to the first: it moved, keeps the spacing and is no more than a step of the
        // grid further.
        EXPECT_GT(std::fabs(Centre(second).x - before.x) + std::fabs(Centre(second).y - before.y), 10.0f);
        EXPECT_TRUE(KeepSpacing(*first, *second, sx, sy))
            << OutlineBoxDistance(*first, *second, std::max(sx, 1), std::max(sy, 1));
        EXPECT_LT(OutlineBoxDistance(*first, *second, sx + 0.3, sy + 0.3), 1.0);

        // The third copy, brought from the right (from above where Y向间隔 is the larger) toward the
        // second's middle: the last place where it keeps the spacing found by halving.
        bar.ClickCell(CPieceBar::kFirstSizeRow, 1);
        CDrawCutPiece* hand = Doc()->GetPlacingPiece();
        ASSERT_NE(hand, nullptr);
        const bool fromAbove = sy > sx;
        const FloatPoint to = Centre(second);
        auto at = [&](float d) { return fromAbove ? FloatPoint{to.x, to.y + d} : FloatPoint{to.x + d, to.y}; };
        float keeps = 300, breaks = 0;
        while (keeps - breaks > 0.5f) {
            const float d = (keeps + breaks) / 2;
            MoveTo(at(d).x, at(d).y);
            (KeepSpacing(*hand, *second, sx, sy) ? keeps : breaks) = d;
        }
        // Half the spacing closer (the pointer moves by whole millimetres here).
        const FloatPoint closer = at(breaks - 0.5f * static_cast<float>(std::max(sx, sy)));
        MoveTo(closer.x, closer.y);
        ASSERT_FALSE(KeepSpacing(*hand, *second, sx, sy));
        EXPECT_GT(OutlineBoxDistance(*hand, *second, 0.3, 0.3), 1.0); // apart, only closer than the spacing
        ClickAt(closer);
        ASSERT_EQ(Laid().size(), 2u); // still in hand

        EXPECT_EQ(Prompt(), "裁片与其他裁片重叠，不能放下");
        const FloatPoint further = at(keeps + 1.5f);
        MoveTo(further.x, further.y);
        ASSERT_TRUE(KeepSpacing(*hand, *second, sx, sy));
        ClickAt(further);
        ASSERT_EQ(Laid().size(), 3u);
        CDrawCutPiece* third = Laid()[2];
        EXPECT_TRUE(KeepSpacing(*third, *second, sx, sy));
        // Dragged back to where the drop was refused, it stays where it lies.
        const FloatPoint laidAt = Centre(third);
        const FloatPoint held = grip(third);
        Drag(held, {held.x - (further.x - closer.x), held.y - (further.y - closer.y)});
        EXPECT_NEAR(Centre(third).x, laidAt.x, 0.2f);
        EXPECT_NEAR(Centre(third).y, laidAt.y, 0.2f);
        EXPECT_EQ(Prompt(), "裁片与其他裁片重叠或超出布料可用范围，不能放下");
        EXPECT_TRUE(KeepSpacing(*third, *second, sx, sy));
        Restart();
    }
}

// Turns under the fabric's grain limit and the piece's rotation rule; a turn into a neighbour or
// out of the band is refused with its prompt.
TEST_F(LayOperationsTest, TurnsFollowTheGrainLimitAndTheRotationRule)
{
    const struct Row {
        const char* what;
        int grainLimit;
        int rule;
        unsigned command;
        bool pickBoth; // both laid pieces of size M selected, not only the first
        bool turned;
        const char* prompt;
    } rows[] = {
        {"free grain, a quarter turn", 0, 0, ID_LAY_ROTATE_90, false, true, nullptr},
        {"free grain, rule -1, a quarter turn", 0, -1, ID_LAY_ROTATE_90, false, false, "裁片只允许旋转180度"},
        {"free grain, rule -1, a half turn", 0, -1, ID_LAY_ROTATE_180, false, true, nullptr},
        {"free grain, rule 1, a half turn", 0, 1, ID_LAY_ROTATE_180, false, false, "裁片不允许旋转"},
        {"no nap, a quarter turn", 2, 0, ID_LAY_ROTATE_90, false, false, "布料纱向限制，裁片只能旋转180度"},
        {"no nap, a half turn", 2, 0, ID_LAY_ROTATE_180, false, true, nullptr},
        {"fixed grain, a half turn", 3, 0, ID_LAY_ROTATE_180, false, false, "布料纱向固定，裁片不能旋转"},
        {"against the size, one of two", 1, 0, ID_LAY_ROTATE_180, false, false,
         "布料纱向限制，同号型的裁片须一起旋转180度"},
        {"against the size, both", 1, 0, ID_LAY_ROTATE_180, true, true, nullptr},
        {"against the size, a quarter turn", 1, 0, ID_LAY_ROTATE_90, true, false, "布料纱向限制，裁片只能旋转180度"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LayOut(
            {{"P", RectPath(100, 50), {300, 300}, "M", row.rule}, {"Q", RectPath(100, 50), {600, 300}, "M", row.rule}},
            row.grainLimit);
        if (::testing::Test::HasFatalFailure())
            return;
        CDrawCutPiece* p = Piece("P");
        const float turnedBefore = p->m_info.GetFloat(CutPieceInfo::kRotation);
        ClickAt(Centre(p));
        if (row.pickBoth)
            ClickAt(Centre(Piece("Q")), Qt::LeftButton, Qt::ControlModifier);
        ContextMenu(Centre(p), row.command);
        const float turn = row.command == ID_LAY_ROTATE_90 ? 1.5707964f : 3.1415927f;
        EXPECT_NEAR(p->m_info.GetFloat(CutPieceInfo::kRotation) - turnedBefore, row.turned ? turn : 0.0f, 1e-4);
        EXPECT_NEAR(Width(*p), row.turned && row.command == ID_LAY_ROTATE_90 ? 50 : 100, 0.2);
        if (row.prompt) {
            EXPECT_EQ(Prompt(), row.prompt);
        }
        Restart();
    }

    // A quarter turn that would reach into the neighbour, or out of the band, is refused.
    const struct Blocked {
        const char* what;
        FloatPoint p, q;
    } blocked[] = {{"into the neighbour", {300, 300}, {300, 345}},
                   {"across the fabric's far edge", {300, 1370}, {600, 300}}};
    for (const Blocked& b : blocked) {
        SCOPED_TRACE(b.what);
        LayOut({{"P", RectPath(100, 50), b.p}, {"Q", RectPath(100, 20), b.q}});
        if (::testing::Test::HasFatalFailure())
            return;
        CDrawCutPiece* p = Piece("P");
        const FloatPoint corner{X0(p), Y0(p)};
        ClickAt(Centre(p));
        ContextMenu(Centre(p), ID_LAY_ROTATE_90);
        EXPECT_NEAR(Width(*p), 100, 0.01);
        EXPECT_NEAR(X0(p), corner.x, 0.02);
        EXPECT_NEAR(Y0(p), corner.y, 0.02);
        EXPECT_EQ(Prompt(), "旋转后裁片重叠或超出布料可用范围，不能旋转");
        Restart();
    }
}

TEST_F(LayOperationsTest, FlipNeedsThePermissionAndALockRefusesEveryMove)
{
    LayOut({{"P", LPath(), {300, 300}, "M", 0, 1}, {"N", LPath(), {600, 300}, "M", 0, 0}});
    ASSERT_FALSE(HasFatalFailure());
    CDrawCutPiece* p = Piece("P");
    CDrawCutPiece* n = Piece("N");
    // Flipped: the L's foot goes to the top, the orientation bit toggles.
    // A point inside the L's upright, whichever way up it lies.
    auto inside = [](const CDrawCutPiece* l) { return FloatPoint{X0(l) + 15, Y0(l) + 50}; };
    const int orientation = p->m_info.GetInt(CutPieceInfo::kOrientation);
    ClickAt(inside(p));
    ContextMenu(inside(p), ID_LAY_FLIP);
    EXPECT_EQ(p->m_info.GetInt(CutPieceInfo::kOrientation), orientation ^ 0x2);
    EXPECT_TRUE(p->ContainsModelPoint(X0(p) + 80, Y0(p) + 85));
    EXPECT_FALSE(p->ContainsModelPoint(X0(p) + 80, Y0(p) + 15));
    // Without the permission: refused, told, unchanged.
    const int nOrientation = n->m_info.GetInt(CutPieceInfo::kOrientation);
    ClickAt(inside(n));
    ContextMenu(inside(n), ID_LAY_FLIP);
    EXPECT_EQ(n->m_info.GetInt(CutPieceInfo::kOrientation), nOrientation);
    EXPECT_EQ(Prompt(), "裁片不允许翻转");

    // Locked (the menu item checked then), P refuses a drag, a turn and a flip.
    ClickAt(inside(p));
    CMenu menu = ContextMenu(inside(p), ID_LAY_LOCK);
    ASSERT_NE(menu.FindItem(ID_LAY_LOCK), nullptr);
    EXPECT_FALSE(menu.FindItem(ID_LAY_LOCK)->checked);
    menu = ContextMenu({X0(p) + 15, Y0(p) + 50});
    EXPECT_TRUE(menu.FindItem(ID_LAY_LOCK)->checked);
    const FloatPoint corner{X0(p), Y0(p)};
    Drag(inside(p), {X0(p) + 15, Y0(p) + 250});
    EXPECT_EQ(Prompt(), "裁片已锁定，不能移动");
    ContextMenu({X0(p) + 15, Y0(p) + 50}, ID_LAY_ROTATE_180);
    EXPECT_EQ(Prompt(), "裁片已锁定，不能旋转");
    ContextMenu({X0(p) + 15, Y0(p) + 50}, ID_LAY_FLIP);
    EXPECT_EQ(Prompt(), "裁片已锁定，不能翻转");
    EXPECT_EQ(X0(p), corner.x);
    EXPECT_EQ(Y0(p), corner.y);
    // Unlocked, it moves again.
    ContextMenu({X0(p) + 15, Y0(p) + 50}, ID_LAY_LOCK);
    Drag(inside(p), {X0(p) + 15, Y0(p) + 250});
    EXPECT_NEAR(Y0(p), corner.y + 200, 0.5);
}

// The menu lists every operation; what this view does not handle is grey. 裁片属性 and a double
// click show the piece's properties.
TEST_F(LayOperationsTest, ContextMenuListsTheOperationsAndShowsProperties)
{
    LayOut({{"P", RectPath(100, 50), {300, 300}}, {"Q", RectPath(100, 50), {600, 300}}});
    ASSERT_FALSE(HasFatalFailure());
    CDrawCutPiece* p = Piece("P");
    // Not over a piece: no menu.
    EXPECT_EQ(ContextMenu({450, 600}).GetItemCount(), 0);
    const CMenu menu = ContextMenu(Centre(p));
    std::vector<unsigned> ids;
    for (unsigned id = ID_LAY_ROTATE_90; id <= ID_LAY_LENGTH_LINE; ++id)
        ids.push_back(id);
    EXPECT_EQ(menu.CommandIds(), ids);
    // The right click selected the piece under it.
    ASSERT_EQ(View().SelectedPieces().size(), 1u);
    EXPECT_EQ(View().SelectedPieces()[0], p);
    EXPECT_EQ(menu.FindItem(ID_LAY_ROTATE_90)->text, "旋转90度");
    EXPECT_TRUE(menu.FindItem(ID_LAY_PROPERTIES)->enabled);
    EXPECT_FALSE(menu.FindItem(ID_LAY_MAKE_BLOCK)->enabled); // one piece makes no block
    EXPECT_FALSE(menu.FindItem(ID_LAY_BREAK_BLOCK)->enabled);

    Frame()->m_wndGridBar->hide();
    ContextMenu(Centre(p), ID_LAY_PROPERTIES);
    EXPECT_FALSE(Frame()->m_wndGridBar->isHidden());

    // Both picked and made a block; a click on one member then selects the whole block, and the
    // block is dissolved again.
    ClickAt(Centre(Piece("Q")), Qt::LeftButton, Qt::ControlModifier);
    ContextMenu(Centre(p), ID_LAY_MAKE_BLOCK);
    EXPECT_EQ(View().BlockCount(), 1);
    ClickAt({450, 600});
    EXPECT_TRUE(View().SelectedPieces().empty());
    ClickAt(Centre(Piece("Q")));
    EXPECT_EQ(View().SelectedPieces().size(), 2u);
    EXPECT_TRUE(ContextMenu(Centre(p)).FindItem(ID_LAY_BREAK_BLOCK)->enabled);
    ContextMenu(Centre(p), ID_LAY_BREAK_BLOCK);
    EXPECT_EQ(View().BlockCount(), 0);
    ClickAt(Centre(Piece("Q")));
    EXPECT_EQ(View().SelectedPieces().size(), 1u);
}

// A band over empty fabric selects the pieces wholly inside it; Ctrl and a click takes one away;
// the selection is dragged as one, a copy following the pointer on the view's image (drawn and
// erased with not-XOR) while the mouse is captured, and dropped only where every piece fits.
TEST_F(LayOperationsTest, SelectionIsDraggedAsACopyAndDroppedOnlyWhereAllFit)
{
    LayOut({{"P", RectPath(100, 50), {300, 300}},
            {"Q", RectPath(100, 50), {300, 400}},
            {"R", RectPath(100, 50), {700, 300}}});
    ASSERT_FALSE(HasFatalFailure());
    CDrawCutPiece* p = Piece("P");
    CDrawCutPiece* q = Piece("Q");
    CDrawCutPiece* r = Piece("R");
    // The fabric from 35 to 965 mm along and 380 to 820 mm across in the window.
    View().ApplyZoom(0.3f);
    FloatPoint middle{500, 600};
    View().ModelToLogicalF(&middle, 1);
    View().ScrollToLogical(static_cast<int>(middle.x), static_cast<int>(middle.y));
    shelltest::ProcessEvents();
    // The band from empty fabric round P and Q.
    Drag({200, 200}, {450, 480});
    EXPECT_EQ(View().SelectedPieces(), (std::vector<CDrawCutPiece*>{p, q}));
    ClickAt(Centre(q), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(View().SelectedPieces(), (std::vector<CDrawCutPiece*>{p}));
    ClickAt(Centre(q), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(View().SelectedPieces().size(), 2u);

    const FloatPoint p0{X0(p), Y0(p)}, q0{X0(q), Y0(q)};
    const QImage before = View().viewport()->grab().toImage();
    Press(Centre(p));
    EXPECT_EQ(GetCapture(), View().viewport());
    DragTo({Centre(p).x + 300, Centre(p).y + 500});
    ASSERT_TRUE(View().IsDragging());
    EXPECT_EQ(View().DragCopies().size(), 2u);
    EXPECT_EQ(View().GetOperationCursor(), CMarkView::CursorDragging);
    // The pieces stay until the button is let go; the copies show where they would go.
    EXPECT_NEAR(X0(p), p0.x, 0.1);
    const QImage first = View().viewport()->grab().toImage();
    const CPoint copyCorner = At(p0.x + 300, p0.y + 500);
    const QRect around(copyCorner.x - 3, copyCorner.y - 3, 7, 7);
    EXPECT_NE(first.copy(around), before.copy(around));
    // Moved on: over R the cursor tells it would not fit; the first place is erased again.
    DragTo({Centre(r).x - 60, Centre(r).y});
    EXPECT_EQ(View().GetOperationCursor(), CMarkView::CursorNoDrop);
    EXPECT_EQ(View().viewport()->grab().toImage().copy(around), before.copy(around));
    Release({Centre(r).x - 60, Centre(r).y});
    EXPECT_FALSE(View().IsDragging());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_NEAR(X0(p), p0.x, 0.1);
    EXPECT_NEAR(Y0(q), q0.y, 0.1);
    EXPECT_EQ(Prompt(), "裁片与其他裁片重叠或超出布料可用范围，不能放下");
    // Dropped on clear fabric: both move by the pointer's way on the 0.1 mm grid.
    const FloatPoint from = Centre(p), to{from.x + 300, from.y + 500};
    Drag(from, to);
    EXPECT_NEAR(X0(p) - p0.x, Pointer(to).x - Pointer(from).x, 0.11);
    EXPECT_NEAR(Y0(q) - q0.y, Pointer(to).y - Pointer(from).y, 0.11);
    EXPECT_TRUE(View().DragCopies().empty());
}

// The copy being placed follows the pointer drawn with not-XOR: moved on, it is taken away where
// it was; a right click gives it back to the bar and leaves nothing of it on the view.
TEST_F(LayOperationsTest, CopyBeingPlacedIsDrawnAndErasedWithNotXor)
{
    Start();
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    auto piece = MarkerPiece("Front", "M", "A", 3);
    LoadPieces(WritePieceFile("style.pie", {piece.get()}));
    View().ApplyZoom(0.3f);
    FloatPoint middle{500, 600};
    View().ModelToLogicalF(&middle, 1);
    View().ScrollToLogical(static_cast<int>(middle.x), static_cast<int>(middle.y));
    shelltest::ProcessEvents();
    const QImage before = View().viewport()->grab().toImage();
    auto around = [&](float x, float y) {
        const CPoint c = At(x, y);
        return QRect(c.x - 3, c.y - 3, 7, 7);
    };
    markertest::GridUser(Frame()->m_wndPieceBar->Grid()).ClickCell(CPieceBar::kFirstSizeRow, 1);
    ASSERT_TRUE(View().IsPlacing());
    // The 100 × 50 copy's centre under the pointer: its lower left corner 50 and 25 mm off.
    MoveTo(400, 700);
    const QRect first = around(350, 675);
    EXPECT_NE(View().viewport()->grab().toImage().copy(first), before.copy(first));
    MoveTo(700, 500);
    const QRect second = around(650, 475);
    QImage now = View().viewport()->grab().toImage();
    EXPECT_EQ(now.copy(first), before.copy(first));
    EXPECT_NE(now.copy(second), before.copy(second));
    // A refused drop (across the fabric's start) keeps it shown where it is.
    ClickAt({30, 500});
    ASSERT_TRUE(View().IsPlacing());
    const QRect third = around(80, 475);
    EXPECT_NE(View().viewport()->grab().toImage().copy(third), before.copy(third));
    ClickAt({700, 500}, Qt::RightButton);
    EXPECT_FALSE(View().IsPlacing());
    now = View().viewport()->grab().toImage();
    EXPECT_EQ(now.copy(second), before.copy(second));
    EXPECT_EQ(now.copy(third), before.copy(third));
}

// A document change under a drag or a block: switching fabrics in the tree ends the drag with the
// pieces where they were and forgets the selection, the blocks and the locks.
TEST_F(LayOperationsTest, SwitchingFabricsEndsTheDragAndForgetsBlocks)
{
    CMessageBoxCapture boxes;
    Start();
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    pieces.push_back(OutlinePiece("P", RectPath(100, 50), "M", 0, 1, "A"));
    pieces.push_back(OutlinePiece("Q", RectPath(100, 50), "M", 0, 1, "A"));
    pieces.push_back(OutlinePiece("S", RectPath(100, 50), "M", 0, 1, "B"));
    std::vector<CDrawCutPiece*> raw{pieces[0].get(), pieces[1].get(), pieces[2].get()};
    LoadPieces(WritePieceFile("style.pie", raw));
    Command(ID_MAKE_FABRICS);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    PickFabric("A");
    markertest::GridUser grid(Frame()->m_wndPieceBar->Grid());
    grid.ClickCell(CPieceBar::kFirstSizeRow, 1);
    MoveTo(300, 300);
    EXPECT_EQ(View().GetOperationCursor(), CMarkView::CursorPlacing);
    ClickAt({300, 300});
    EXPECT_EQ(View().GetOperationCursor(), CMarkView::CursorSelect);
    grid.ClickCell(CPieceBar::kFirstSizeRow, 2);
    ClickAt({300, 400});
    ASSERT_EQ(Laid().size(), 2u);
    CDrawCutPiece* p = Piece("P");
    ClickAt(Centre(p));
    ClickAt(Centre(Piece("Q")), Qt::LeftButton, Qt::ControlModifier);
    ContextMenu(Centre(p), ID_LAY_MAKE_BLOCK);
    ASSERT_EQ(View().BlockCount(), 1);
    const FloatPoint p0{X0(p), Y0(p)};
    // Mid-drag, the other fabric is picked in the tree.
    Press(Centre(p));
    DragTo({Centre(p).x + 200, Centre(p).y});
    ASSERT_TRUE(View().IsDragging());
    PickFabric("B");
    EXPECT_FALSE(View().IsDragging());
    EXPECT_TRUE(View().DragCopies().empty());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(View().BlockCount(), 0);
    EXPECT_TRUE(View().SelectedPieces().empty());
    // The button let go over B's lay moves nothing there.
    Release({500, 300});
    EXPECT_TRUE(Laid().empty());
    // Back on A: the pieces lie where they were.
    PickFabric("A");
    ASSERT_EQ(Laid().size(), 2u);
    EXPECT_NEAR(X0(Piece("P")), p0.x, 0.1);
    EXPECT_NEAR(Y0(Piece("P")), p0.y, 0.1);
    EXPECT_TRUE(boxes.m_requests.empty());
}

} // namespace
} // namespace layora_test

namespace layora_test {
namespace {

// A picture of a laid piece dragged over a checked fabric, the copy following the pointer drawn
// with not-XOR over the stripes, for a person to look at (LAYORA_DRAG_PICTURE names the file).
TEST_F(LayOperationsTest, PictureOfAPieceMidDragOverACheckedFabric)
{
    const char* picture = std::getenv("LAYORA_DRAG_PICTURE");
    if (!picture)
        GTEST_SKIP() << "LAYORA_DRAG_PICTURE names no file";
    Start();
    CClothInfo& fabric = *Doc()->GetFabric();
    MakeCheckedPictureFabric(fabric, 100);
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    pieces.push_back(OutlinePiece("Front", LPath(), "M", 0, 1, "Shell"));
    pieces.push_back(OutlinePiece("Back", NotchedPath(), "M", 0, 1, "Shell"));
    pieces.push_back(OutlinePiece("Cuff", RectPath(150, 80), "M", 0, 1, "Shell"));
    const COLORREF colours[] = {RGB(255, 80, 80), RGB(255, 230, 60), RGB(120, 255, 120)};
    std::vector<CDrawCutPiece*> raw;
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i]->m_info.SetColour(colours[i]);
        raw.push_back(pieces[i].get());
    }
    LoadPieces(WritePieceFile("style.pie", raw));
    Command(ID_MAKE_FABRICS);
    Command(ID_TAKE_DOWN_ALL);
    float x = 40;
    for (CDrawCutPiece* p : Laid()) {
        p->Offset(x, 80);
        x += Width(*p) + 30;
    }
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    Frame()->m_wndTreeBar->Tree()->setCurrentItem(Frame()->m_wndTreeBar->Entries().front()->item);
    Command(ID_SHOW_NET_EDGE);
    // The length line at the lay's end, with the lay's figures in their status panes.
    Command(ID_LAY_LENGTH_LINE);
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    // Zoomed so that the fabric's first 650 mm fill the view's width, whatever the screen.
    View().ApplyZoom(1.0f);
    const float pixelsPerMm = static_cast<float>(At(100, 0).x - At(0, 0).x) / 100.0f;
    if (pixelsPerMm > 0.0f)
        View().ApplyZoom(static_cast<float>(View().viewport()->width()) / 650.0f / pixelsPerMm);
    FloatPoint centre{300, 200};
    View().ModelToLogicalF(&centre, 1);
    View().ScrollToLogical(static_cast<int>(centre.x), static_cast<int>(centre.y));
    View().Invalidate();
    shelltest::ProcessEvents();
    // The cuff picked up and carried up and to the right, not yet let go.
    CDrawCutPiece* cuff = Piece("Cuff");
    ASSERT_NE(cuff, nullptr);
    const FloatPoint from = Centre(cuff);
    Press(from);
    DragTo({from.x + 10, from.y + 60});
    DragTo({from.x + 20, from.y + 150});
    ASSERT_TRUE(View().IsDragging());
    EXPECT_TRUE(Frame()->grab().save(QString::fromUtf8(picture)));
    Release({from.x + 20, from.y + 150});
}

} // namespace
} // namespace layora_test
