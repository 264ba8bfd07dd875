// Stripe and plaid matching by hand: matching points made by clicks on key points in key-point
// display reach the piece bar; in plaid state a main piece placed, dragged or flipped sits with its
// main point on a stripe crossing and a matched piece at its main point's phase, with and without
// shrinkage; the pieces laid before plaid state join the stripes when it is turned on, every main
// point and every point matched to a first main point lies on a crossing the view draws, a point
// matched to a second main point at that point's phase; the plaid state follows the fabric selected.
#include "FileDialog.h"
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "PopupMenu.h"
#include "app/MarkerMessages.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"
#include "base/PointList.h"
#include "document/FrameworkResources.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace layora_test {
namespace {

// The fabric's stripes as the tests type them into the property grid bar: vertical lines from
// 5 mm, spacings 30 and 20 (a 50 mm repeat); horizontal lines from 7 mm every 40 mm; the
// shrinkage in both directions.
void PlaidTypeStripes(CGridCtrl& grid, int shrinkage)
{
    markertest::GridUser user(grid);
    user.EditByClick(CClothInfo::RowStriped);
    user.EnterValue(CClothInfo::RowVStart, "5");
    user.EnterValue(CClothInfo::RowVSpacing, "30");
    user.EnterValue(CClothInfo::RowVSpacing, "20");
    user.EnterValue(CClothInfo::RowHStart, "7");
    user.EnterValue(CClothInfo::RowHSpacing, "40");
    if (shrinkage) {
        user.EnterValue(CClothInfo::RowXShrinkage, std::to_string(shrinkage));
        user.EnterValue(CClothInfo::RowYShrinkage, std::to_string(shrinkage));
    }
}

// The lines painted of one direction, worked out by hand from the fabric above: first + r × step
// + offset.
struct PlaidLines {
    double first;
    std::vector<double> offsets;
    double step;
};

constexpr double kPlaidTolerance = 0.11; // the marker's 0.1 mm region grid

bool PlaidOnLine(double v, const PlaidLines& l)
{
    for (double offset : l.offsets) {
        const double r = (v - l.first - offset) / l.step;
        if (r > -0.01 && std::fabs(r - std::round(r)) * l.step < kPlaidTolerance)
            return true;
    }
    return false;
}

// How far a from b's phase within the repeat.
double PlaidPhaseError(double a, double b, double step)
{
    const double d = a - b;
    return std::fabs(d - std::round(d / step) * step);
}

class PlaidMatchTest : public LayoraViewTest {
protected:
    void ClickAt(FloatPoint m, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Mouse(QEvent::MouseMove, Qt::NoButton, At(m.x, m.y), mods);
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(m.x, m.y), mods);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(m.x, m.y), mods);
    }
    void DragBy(CDrawCutPiece* p, float dx, float dy)
    {
        const FloatPoint c = Centre(p);
        Mouse(QEvent::MouseMove, Qt::NoButton, At(c.x, c.y));
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(c.x, c.y));
        Mouse(QEvent::MouseMove, Qt::LeftButton, At(c.x + dx / 2, c.y + dy / 2));
        Mouse(QEvent::MouseMove, Qt::LeftButton, At(c.x + dx, c.y + dy));
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(c.x + dx, c.y + dy));
    }
    // The checks typed into the fabric's grid; a null value is left as 布料设置 made it.
    struct Checks {
        const char* width;
        const char* vStart;
        const char* hStart;
        const char* hSpacing;
        const char* margin;
    };
    // The program started in a frame of the given height, a Front (100 × 50) and a Sleeve (60 × 40) of
    // material A loaded in the given numbers, the fabric made by 布料设置 with the checks typed into
    // its grid (50 mm apart along the length) and confirmed by 布料确认.
    void ConfirmCheckedFabric(int frameHeight, int fronts, int sleeves, const Checks& checks)
    {
        Start();
        Frame()->resize(1280, frameHeight);
        shelltest::ProcessEvents();
        auto front = MarkerPiece("Front", "M", "A", fronts, 0, nullptr, 100, 50);
        auto sleeve = MarkerPiece("Sleeve", "M", "A", sleeves, 0, nullptr, 60, 40);
        LoadPieces(WritePieceFile("style.pie", {front.get(), sleeve.get()}));
        Command(ID_MAKE_FABRICS);
        markertest::GridUser user(Frame()->m_wndGridBar->Grid());
        if (checks.width)
            user.EnterValue(CClothInfo::RowWidth, checks.width);
        user.EditByClick(CClothInfo::RowStriped);
        user.EnterValue(CClothInfo::RowVStart, checks.vStart);
        user.EnterValue(CClothInfo::RowVSpacing, "50");
        user.EnterValue(CClothInfo::RowHStart, checks.hStart);
        user.EnterValue(CClothInfo::RowHSpacing, checks.hSpacing);
        if (checks.margin)
            user.EnterValue(CClothInfo::RowYMargin, checks.margin);
        Command(ID_CONFIRM_FABRIC);
    }
    void Key(int key)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(type, key, Qt::NoModifier);
            QApplication::sendEvent(&View(), &e);
        }
        shelltest::ProcessEvents();
    }
    // The model move of the pointer from c by (dx, dy), as the window's pixels give it.
    FloatPoint PointerMove(FloatPoint c, float dx, float dy) const
    {
        CPoint px[2] = {At(c.x, c.y), At(c.x + dx, c.y + dy)};
        FloatPoint m[2];
        View().ClientToModel(px, 2, m);
        return {m[1].x - m[0].x, m[1].y - m[0].y};
    }
    static FloatPoint Centre(const CDrawCutPiece* p)
    {
        return {(p->m_bounds.GetPointX(0) + p->m_bounds.GetPointX(1)) / 2,
                (p->m_bounds.GetPointY(0) + p->m_bounds.GetPointY(1)) / 2};
    }
    static bool OnPiece(const CDrawCutPiece* p, FloatPoint m)
    {
        bool corner = false;
        for (int i : {0, 1})
            for (int j : {0, 1})
                corner = corner || (std::fabs(m.x - p->m_bounds.GetPointX(i)) < kPlaidTolerance &&
                                    std::fabs(m.y - p->m_bounds.GetPointY(j)) < kPlaidTolerance);
        return corner;
    }
    static FloatPoint Corner(const CDrawCutPiece* p) { return {p->m_bounds.GetPointX(0), p->m_bounds.GetPointY(0)}; }
    static FloatPoint MainPoint(const CDrawCutPiece* p)
    {
        FloatPoint m{};
        int id = -1;
        p->GetMainMatchPoint(0, &m.x, &m.y, &id);
        return m;
    }
    static FloatPoint MatchPoint(const CDrawCutPiece* p, int i = 0)
    {
        FloatPoint m{};
        int id = -1;
        p->GetMatchPoint(i, &m.x, &m.y, &id);
        return m;
    }
    // The bar's column of the piece clicked (placing starts), then a click on the fabric.
    CDrawCutPiece* Place(int column, FloatPoint centre)
    {
        markertest::GridUser(Bar().Grid()).ClickCell(2, column);
        EXPECT_TRUE(View().IsPlacing());
        const size_t before = Laid().size();
        ClickAt(centre);
        EXPECT_EQ(Laid().size(), before + 1);
        return Laid().empty() ? nullptr : Laid().back();
    }
    // Starts the program with a Front (100 × 50) and a Sleeve (60 × 40) of material A to lay, the
    // fabrics made, each but the plain one given its stripes in the property grid bar, confirmed,
    // the bar's pieces shrunk as the fabric is.
    void StartStriped(int shrinkage, std::vector<std::unique_ptr<CDrawCutPiece>> pieces = {},
                      const char* plain = nullptr, int grainLimit = 0)
    {
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        if (pieces.empty()) {
            pieces.push_back(MarkerPiece("Front", "M", "A", 4, 0, nullptr, 100, 50));
            pieces.push_back(MarkerPiece("Sleeve", "M", "A", 4, 0, nullptr, 60, 40));
        }
        std::vector<CDrawCutPiece*> raw;
        for (auto& p : pieces)
            raw.push_back(p.get());
        LoadPieces(WritePieceFile("style.pie", raw));
        Command(ID_MAKE_FABRICS);
        std::vector<std::string> names;
        for (const auto& e : Frame()->m_wndTreeBar->Entries())
            names.push_back(e->fabric->GetName());
        ASSERT_FALSE(names.empty());
        for (const std::string& name : names) {
            if (plain && name == plain)
                continue;
            PickFabric(name);
            ASSERT_EQ(Doc()->GetFabric()->GetName(), name);
            PlaidTypeStripes(Frame()->m_wndGridBar->Grid(), shrinkage);
            if (grainLimit != 0)
                markertest::GridUser(Frame()->m_wndGridBar->Grid()).PickChoice(CClothInfo::RowGrainLimit, grainLimit);
            const ClothBlock& b = Doc()->GetFabric()->m_block;
            ASSERT_EQ(b.striped, 1) << name;
            ASSERT_EQ(b.vCount, 2) << name;
            ASSERT_EQ(b.vSpacing[1], 20) << name;
            ASSERT_EQ(b.hStart, 7) << name;
            ASSERT_EQ(b.hSpacing[0], 40) << name;
            ASSERT_EQ(b.xShrinkage, shrinkage) << name;
            ASSERT_EQ(b.grainLimit, grainLimit) << name;
        }
        PickFabric(names.front());
        Command(ID_CONFIRM_FABRIC);
        ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
        // No command of the program sends it: the bar's pieces are shrunk through the frame.
        if (shrinkage)
            Frame()->SendMessage(WM_SET_ALL_SHRINKAGE, static_cast<uintptr_t>(shrinkage), shrinkage);
    }
    static bool HalfTurned(const CDrawCutPiece* p)
    {
        const double turn = p->m_info.GetFloat(CutPieceInfo::kRotation);
        return std::fabs(std::remainder(turn, 2 * std::numbers::pi)) > std::numbers::pi / 2;
    }
    // In key-point display: the Front's lower-left corner made the main point, the Sleeve's lower
    // left corner (and with second, its lower right too) linked to it with Ctrl held.
    void DefineMatch(CDrawCutPiece* front, CDrawCutPiece* sleeve, bool second = false)
    {
        Command(ID_KEY_POINTS);
        ASSERT_TRUE(View().m_bKeyPointDisplay);
        ClickAt(Corner(front));
        ClickAt(Corner(sleeve), Qt::ControlModifier);
        if (second)
            ClickAt({sleeve->m_bounds.GetPointX(1), sleeve->m_bounds.GetPointY(0)}, Qt::ControlModifier);
        Command(ID_KEY_POINTS);
        ASSERT_FALSE(View().m_bKeyPointDisplay);
    }
};

TEST_F(PlaidMatchTest, MainPiecesSitOnCrossingsAndMatchedPiecesAtTheirMainPointsPhase)
{
    struct Row {
        int shrinkage;
        bool flip; // the placed copies mirrored and snapped again, as the flip command does
        PlaidLines x, y;
    };
    const Row rows[] = {
        {0, false, {5, {0, 30}, 50}, {7, {0}, 40}},
        {3, false, {4, {0, 29}, 48}, {6, {0}, 38}},
        {0, true, {5, {0, 30}, 50}, {7, {0}, 40}},
        {3, true, {4, {0, 29}, 48}, {6, {0}, 38}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.shrinkage << "% flip " << row.flip);
        // With a flip, half the copies are mirrored ones: the bar places the first copy of each
        // piece plain and the second mirrored.
        std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
        pieces.push_back(MarkerPiece("Front", "M", "A", 4, row.flip ? 2 : 0, nullptr, 100, 50));
        pieces.push_back(MarkerPiece("Sleeve", "M", "A", 4, row.flip ? 2 : 0, nullptr, 60, 40));
        StartStriped(row.shrinkage, std::move(pieces));
        CDrawCutPiece* front = Place(1, {200, 300});
        CDrawCutPiece* sleeve = Place(2, {500, 300});
        ASSERT_TRUE(front && sleeve);
        ASSERT_EQ(front->m_info.GetInt(CutPieceInfo::kOrientation) & 0x2, 0);
        DefineMatch(front, sleeve);
        EXPECT_TRUE(View().m_bPlaidCheck);
        ASSERT_EQ(front->GetMainMatchPointCount(), 1);
        ASSERT_EQ(sleeve->GetMatchPointCount(), 1);

        // Outside plaid state nothing snaps.
        const FloatPoint before = Corner(sleeve);
        const FloatPoint moved = PointerMove(Centre(sleeve), 13, 11);
        DragBy(sleeve, 13, 11);
        EXPECT_NEAR(Corner(sleeve).x, before.x + moved.x, 0.05);
        EXPECT_NEAR(Corner(sleeve).y, before.y + moved.y, 0.05);

        Command(ID_PLAID_STATE);
        ASSERT_TRUE(View().m_bPlaidState);
        // The first Front dragged: its main point onto a crossing.
        DragBy(front, 23, 17);
        EXPECT_TRUE(PlaidOnLine(MainPoint(front).x, row.x)) << MainPoint(front).x;
        EXPECT_TRUE(PlaidOnLine(MainPoint(front).y, row.y)) << MainPoint(front).y;
        // A second Front placed from the bar, and a Sleeve: crossing and phase.
        CDrawCutPiece* front2 = Place(1, {903, 611});
        CDrawCutPiece* sleeve2 = Place(2, {1207, 517});
        ASSERT_TRUE(front2 && sleeve2);
        auto expectPlaid = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_TRUE(PlaidOnLine(MainPoint(front2).x, row.x)) << MainPoint(front2).x;
            EXPECT_TRUE(PlaidOnLine(MainPoint(front2).y, row.y)) << MainPoint(front2).y;
            EXPECT_LT(PlaidPhaseError(MatchPoint(sleeve2).x, MainPoint(front).x, row.x.step), kPlaidTolerance)
                << MatchPoint(sleeve2).x;
            EXPECT_LT(PlaidPhaseError(MatchPoint(sleeve2).y, MainPoint(front).y, row.y.step), kPlaidTolerance)
                << MatchPoint(sleeve2).y;
        };
        expectPlaid("placed");
        if (row.flip) {
            // They came mirrored from the bar, their points with them; then each is flipped back
            // with 翻转 and snaps again.
            for (CDrawCutPiece* p : {front2, sleeve2}) {
                const int orientation = p->m_info.GetInt(CutPieceInfo::kOrientation);
                EXPECT_NE(orientation & 0x2, 0);
                p->m_info.SetInt(CutPieceInfo::kFlipAllowed, 1);
                ClickAt(Centre(p));
                Command(ID_LAY_FLIP);
                ASSERT_NE(p->m_info.GetInt(CutPieceInfo::kOrientation), orientation);
            }
            expectPlaid("flipped");
        }
        // The Sleeves' matched points at the phase of the first Front's main point, the first
        // Sleeve's once it is moved.
        DragBy(sleeve, -9, 21);
        for (CDrawCutPiece* s : {sleeve, sleeve2}) {
            EXPECT_LT(PlaidPhaseError(MatchPoint(s).x, MainPoint(front).x, row.x.step), kPlaidTolerance)
                << MatchPoint(s).x;
            EXPECT_LT(PlaidPhaseError(MatchPoint(s).y, MainPoint(front).y, row.y.step), kPlaidTolerance)
                << MatchPoint(s).y;
        }
        // An arrow moves a plaid piece to its next place that way: one repeat for a matched one.
        const FloatPoint m = MatchPoint(sleeve);
        Key(Qt::Key_Right);
        EXPECT_NEAR(MatchPoint(sleeve).x, m.x + row.x.step, kPlaidTolerance);
        Key(Qt::Key_Up);
        EXPECT_NEAR(MatchPoint(sleeve).y, m.y + row.y.step, kPlaidTolerance);
        EXPECT_EQ(Laid().size(), 4u);
        // The copies left laid by 取下所有裁片: the plaid pieces first, on the stripes.
        View().m_layBudget.iterations = 50;
        View().m_layBudget.threads = 1;
        Command(ID_TAKE_DOWN_ALL);
        ASSERT_EQ(Laid().size(), 8u);
        for (size_t i = 4; i < Laid().size(); ++i) {
            CDrawCutPiece* p = Laid()[i];
            SCOPED_TRACE(::testing::Message() << "laid automatically " << i);
            // Its points are drawn where they lie on the piece: within its bounds.
            const FloatPoint own = p->GetMainMatchPointCount() > 0 ? MainPoint(p) : MatchPoint(p);
            EXPECT_TRUE(OnPiece(p, own)) << own.x << ", " << own.y << " orientation "
                                         << p->m_info.GetInt(CutPieceInfo::kOrientation);
            if (p->GetMainMatchPointCount() > 0) {
                EXPECT_TRUE(PlaidOnLine(MainPoint(p).x, row.x)) << MainPoint(p).x;
                EXPECT_TRUE(PlaidOnLine(MainPoint(p).y, row.y)) << MainPoint(p).y;
            } else {
                ASSERT_GT(p->GetMatchPointCount(), 0);
                EXPECT_LT(PlaidPhaseError(MatchPoint(p).x, MainPoint(front).x, row.x.step), kPlaidTolerance)
                    << MatchPoint(p).x;
                EXPECT_LT(PlaidPhaseError(MatchPoint(p).y, MainPoint(front).y, row.y.step), kPlaidTolerance)
                    << MatchPoint(p).y;
            }
            for (size_t j = 0; j < Laid().size(); ++j) {
                if (j != i) {
                    EXPECT_EQ(CMarkView::PiecesOverlap(p, Laid()[j]), 0) << j;
                }
            }
        }
        // The next row in a program started afresh.
        TearDown();
        SetUp();
    }
}

TEST_F(PlaidMatchTest, KeyPointsLieOnTheChecksTheViewDrawsAtTheirMainPointsPhase)
{
    // The day as the guide has it: the first copies laid by hand anywhere, their key points
    // matched, then 条格排料状态, a copy placed and dragged by hand, and 取下所有裁片. Every laid
    // piece's main point, and every matching point of a Sleeve linked to the Front's first main
    // point, then lies on a line of each direction: by its coordinates, and on the view's pixels,
    // where the check lines run through it. A Sleeve linked to the Front's second main point, 50 mm
    // above the first, lies at that point's phase: 10 mm above a row of 40 mm checks.
    struct Row {
        const char* what;
        const char* vStart;
        const char* hStart;
        const char* hSpacing;
        const char* margin;
        bool secondMain; // the Sleeve linked to a second main point, the Front's upper left corner
        PlaidLines x, y;
        PlaidLines matchedY; // the Sleeves' matching points along the fabric's width
    };
    const Row rows[] = {
        {"50 mm checks", "0", "0", "50", "0", false, {0, {0}, 50}, {0, {0}, 50}, {0, {0}, 50}},
        {"started 20 and 10, 10 mm margin", "20", "10", "50", "10", false, {20, {0}, 50}, {10, {0}, 50}, {10, {0}, 50}},
        {"40 mm rows, second main point", "0", "7", "40", "0", true, {0, {0}, 50}, {7, {0}, 40}, {17, {0}, 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Tall enough for the fabric's whole width: a line at its lower edge shows.
        ConfirmCheckedFabric(1000, 3, 4, {nullptr, row.vStart, row.hStart, row.hSpacing, row.margin});
        ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
        CDrawCutPiece* laidFront = Place(1, {213, 347});
        CDrawCutPiece* laidSleeve = Place(2, {517, 331});
        ASSERT_TRUE(laidFront && laidSleeve);
        if (row.secondMain) {
            Command(ID_KEY_POINTS);
            ClickAt(Corner(laidFront));
            ClickAt({laidFront->m_bounds.GetPointX(0), laidFront->m_bounds.GetPointY(1)});
            ClickAt(Corner(laidSleeve), Qt::ControlModifier);
            Command(ID_KEY_POINTS);
            ASSERT_EQ(laidFront->GetMainMatchPointCount(), 2);
            ASSERT_EQ(laidSleeve->GetMatchPointCount(), 1);
        } else {
            DefineMatch(laidFront, laidSleeve);
        }
        Command(ID_PLAID_STATE);
        ASSERT_TRUE(View().m_bPlaidState);
        CDrawCutPiece* placed = Place(2, {811, 613});
        ASSERT_TRUE(placed);
        DragBy(placed, 37, 23);
        View().m_layBudget.iterations = 50;
        Command(ID_TAKE_DOWN_ALL);
        ASSERT_EQ(Laid().size(), 7u);

        // The pieces have no seam allowance: 缝边显示 off takes their outlines (their cutting
        // lines) away, which lie on the checks through their corners.
        Command(ID_SHOW_SEAM_ALLOWANCE);
        const COLORREF c = Doc()->GetFabric()->m_block.color;
        const QRgb stripe = qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
        const COLORREF b = View().BackgroundColor;
        const QRgb background = qRgb(GetRValue(b), GetGValue(b), GetBValue(b)) & 0xFFFFFF;
        for (size_t i = 0; i < Laid().size(); ++i) {
            CDrawCutPiece* p = Laid()[i];
            const bool main = p->GetMainMatchPointCount() > 0;
            SCOPED_TRACE(::testing::Message() << "piece " << i << (main ? " main" : " matched"));
            ASSERT_TRUE(main || p->GetMatchPointCount() > 0);
            const FloatPoint k = main ? MainPoint(p) : MatchPoint(p);
            EXPECT_TRUE(PlaidOnLine(k.x, row.x)) << k.x;
            EXPECT_TRUE(PlaidOnLine(k.y, main ? row.y : row.matchedY)) << k.y;
            // A point between the rows of checks is seen on its column alone.
            const bool onRow = main || !row.secondMain;
            // The point in view: the row and the column through its pixel are lines on both
            // sides, past the small square or cross drawn at the point: check lines, or the
            // fabric's edge where a check line runs along it.
            FloatPoint l = k;
            View().ModelToLogicalF(&l, 1);
            View().ScrollToLogical(static_cast<int>(l.x), static_cast<int>(l.y));
            View().viewport()->update();
            shelltest::ProcessEvents();
            const QImage shown = View().viewport()->grab().toImage();
            const CPoint at = At(k.x, k.y);
            const CClothInfo& fabric = *Doc()->GetFabric();
            const CPoint low = At(0, 0), high = At(fabric.m_fLengthMM, fabric.m_fWidthCM * 10);
            auto onFabric = [&](int x, int y) {
                return shown.valid(x, y) && x >= std::min(low.x, high.x) && x <= std::max(low.x, high.x) &&
                       y >= std::min(low.y, high.y) && y <= std::max(low.y, high.y);
            };
            auto lineThrough = [&](bool horizontal) {
                const bool edge = horizontal ? k.y == 0.0f : k.x == 0.0f;
                for (int off = -1; off <= 1; ++off) {
                    int hits = 0, seen = 0;
                    for (int d = 6; d <= 40; ++d)
                        for (int side : {-1, 1}) {
                            const int x = horizontal ? at.x + side * d : at.x + off;
                            const int y = horizontal ? at.y + off : at.y + side * d;
                            if (!onFabric(x, y))
                                continue;
                            ++seen;
                            const QRgb px = shown.pixel(x, y) & 0xFFFFFF;
                            hits += px == stripe || (edge && px != background) ? 1 : 0;
                        }
                    if (seen >= 20 && hits * 4 >= seen * 3)
                        return true;
                }
                return false;
            };
            if (onRow) {
                EXPECT_TRUE(lineThrough(true)) << "no horizontal check line through " << at.x << ", " << at.y;
            }
            EXPECT_TRUE(lineThrough(false)) << "no vertical check line through " << at.x << ", " << at.y;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PlaidMatchTest, AMainPieceWhosePlaceDoesNotFitStaysAndItsSleeveTakesItsPhase)
{
    // A fabric 60 mm wide with rows of checks at 20 mm and every 40 mm: a Front 50 mm high laid by
    // hand has no place with its main point on a row. Turning on 条格排料状态 leaves it where it
    // lies and says so; the Sleeve matched to it goes to the Front's main point's phase.
    ConfirmCheckedFabric(800, 1, 1, {"6", "0", "20", "40", nullptr});
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    CDrawCutPiece* laidFront = Place(1, {213, 30});
    CDrawCutPiece* laidSleeve = Place(2, {417, 30});
    ASSERT_TRUE(laidFront && laidSleeve);
    DefineMatch(laidFront, laidSleeve);
    const FloatPoint before = Corner(laidFront);

    Command(ID_PLAID_STATE);
    ASSERT_TRUE(View().m_bPlaidState);
    EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "有裁片与其他裁片重叠或超出布料可用范围，不能对格");
    EXPECT_NEAR(Corner(laidFront).x, before.x, 0.05);
    EXPECT_NEAR(Corner(laidFront).y, before.y, 0.05);
    EXPECT_LT(PlaidPhaseError(MatchPoint(laidSleeve).x, MainPoint(laidFront).x, 50), kPlaidTolerance)
        << MatchPoint(laidSleeve).x;
    EXPECT_LT(PlaidPhaseError(MatchPoint(laidSleeve).y, MainPoint(laidFront).y, 40), kPlaidTolerance)
        << MatchPoint(laidSleeve).y;
}

// On a fabric set to 同号型裁片180度旋转 the copies that plaid matching lays first face the way of
// their size: a Front laid by hand and turned half round from its context menu, a Sleeve laid
// after it (which follows), their points defined, then 取下所有裁片 in plaid state. Sleeves that
// may not turn (纱向限制 typed 1 for the bar's Sleeve) stay in the bar, said.
TEST_F(PlaidMatchTest, CopiesLaidOnTheChecksFaceTheWayOfTheirSize)
{
    for (const bool sleevesTurn : {true, false}) {
        SCOPED_TRACE(sleevesTurn ? "sleeves that may turn" : "sleeves that may not turn");
        StartStriped(0, {}, nullptr, 1);
        CDrawCutPiece* front = Place(1, {200, 300});
        ASSERT_TRUE(front);
        {
            CPopupMenuCapture menu(ID_LAY_ROTATE_180);
            LayoraViewTest::ClickAt(Centre(front).x, Centre(front).y, Qt::RightButton);
            ASSERT_FALSE(menu.m_shown.empty());
        }
        CDrawCutPiece* sleeve = Place(2, {500, 300});
        ASSERT_TRUE(sleeve);
        ASSERT_TRUE(HalfTurned(front) && HalfTurned(sleeve));
        DefineMatch(front, sleeve);
        if (!sleevesTurn) {
            // The Sleeve's cell shows its properties (a copy in hand), 纱向限制 typed, the copy given back.
            markertest::GridUser(Bar().Grid()).ClickCell(2, 2);
            markertest::GridUser(Frame()->m_wndGridBar->Grid()).EnterValue(12, "1");
            LayoraViewTest::ClickAt(600, 900, Qt::RightButton);
            ASSERT_FALSE(View().IsPlacing());
            ASSERT_EQ(Bar().FindPiece("Sleeve", "M", "A")->m_info.GetInt(CutPieceInfo::kRotationRule), 1);
        }
        Command(ID_PLAID_STATE);
        ASSERT_TRUE(View().m_bPlaidState);
        View().m_layBudget.iterations = 50;
        View().m_layBudget.threads = 1;
        Command(ID_TAKE_DOWN_ALL);
        const std::string prompt = Frame()->GetPaneText(0).toStdString();
        ASSERT_EQ(Laid().size(), sleevesTurn ? 8u : 5u) << prompt;
        const PlaidLines x{5, {0, 30}, 50}, y{7, {0}, 40};
        for (const CDrawCutPiece* p : Laid()) {
            SCOPED_TRACE(p->m_info.GetText(CutPieceInfo::kName));
            EXPECT_TRUE(HalfTurned(p));
            if (p->GetMainMatchPointCount() > 0) {
                EXPECT_TRUE(PlaidOnLine(MainPoint(p).x, x)) << MainPoint(p).x;
                EXPECT_TRUE(PlaidOnLine(MainPoint(p).y, y)) << MainPoint(p).y;
            } else {
                EXPECT_LT(PlaidPhaseError(MatchPoint(p).x, MainPoint(front).x, x.step), kPlaidTolerance);
                EXPECT_LT(PlaidPhaseError(MatchPoint(p).y, MainPoint(front).y, y.step), kPlaidTolerance);
            }
        }
        EXPECT_EQ(Bar().FindPiece("Sleeve", "M", "A")->m_info.GetInt(CutPieceInfo::kToLay), sleevesTurn ? 0 : 3);
        EXPECT_EQ(prompt.find("不允许旋转") != std::string::npos, !sleevesTurn) << prompt;
        TearDown();
        SetUp();
    }
}

TEST_F(PlaidMatchTest, PointsMadeOnATurnedOrMirroredCopyLieOnTheSameKeyPointOfEveryCopyLaid)
{
    // The points are made on the first copies laid by hand: upright pieces turned a quarter by the
    // fabric's 纱向 90, or the first copies mirrored. Every copy 取下所有裁片 lays then shows its
    // squares and crosses on that same key point of its own outline.
    struct Row {
        const char* grain;
        int flipped; // of 4 copies; with 3 the first placed is a mirrored one
    };
    const Row rows[] = {{"90", 0}, {"0", 3}, {"90", 3}};
    auto keyPoint = [](const CDrawCutPiece* p, FloatPoint at) {
        CPointList points;
        p->CollectPoints(&points);
        for (int k = 0; k < points.GetSize(); ++k)
            if (std::fabs(points[k].x - at.x) < kPlaidTolerance && std::fabs(points[k].y - at.y) < kPlaidTolerance)
                return k;
        return -1;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "纱向 " << row.grain << ", mirrored " << row.flipped);
        std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
        pieces.push_back(MarkerPiece("Front", "M", "A", 4, row.flipped, nullptr, 100, 50));
        pieces.push_back(MarkerPiece("Sleeve", "M", "A", 4, row.flipped, nullptr, 60, 40));
        StartStriped(0, std::move(pieces));
        markertest::GridUser(Frame()->m_wndGridBar->Grid()).EnterValue(CClothInfo::RowGrainAngle, row.grain);
        CDrawCutPiece* front = Place(1, {200, 300});
        CDrawCutPiece* sleeve = Place(2, {500, 300});
        ASSERT_TRUE(front && sleeve);
        ASSERT_EQ((front->m_info.GetInt(CutPieceInfo::kOrientation) & 0x2) != 0, row.flipped > 0);
        DefineMatch(front, sleeve);
        const int mainAt = keyPoint(front, MainPoint(front));
        const int matchAt = keyPoint(sleeve, MatchPoint(sleeve));
        ASSERT_GE(mainAt, 0);
        ASSERT_GE(matchAt, 0);
        Command(ID_PLAID_STATE);
        ASSERT_TRUE(View().m_bPlaidState);
        View().m_layBudget.iterations = 50;
        View().m_layBudget.threads = 1;
        Command(ID_TAKE_DOWN_ALL);
        ASSERT_EQ(Laid().size(), 8u);
        // A mirror reverses the order of a piece's key points: a copy mirrored against the first
        // is read against the bar piece's points, which the bar's own copies come from.
        auto barAt = [&](CDrawCutPiece* laid, bool main) {
            CDrawCutPiece* b = Bar().FindPieceOf(*laid);
            return b ? keyPoint(b, main ? MainPoint(b) : MatchPoint(b)) : -2;
        };
        for (size_t i = 2; i < Laid().size(); ++i) {
            CDrawCutPiece* p = Laid()[i];
            const bool asFirst =
                ((p->m_info.GetInt(CutPieceInfo::kOrientation) ^ front->m_info.GetInt(CutPieceInfo::kOrientation)) &
                 0x2) == 0;
            SCOPED_TRACE(::testing::Message() << "laid automatically " << i << ", orientation "
                                              << p->m_info.GetInt(CutPieceInfo::kOrientation));
            FloatPoint reference{};
            int main = -1;
            p->GetPlaidReference(&reference, &main);
            const bool isMain = p->GetMainMatchPointCount() > 0;
            const int expected = asFirst ? (isMain ? mainAt : matchAt) : barAt(p, isMain);
            const FloatPoint own = isMain ? MainPoint(p) : MatchPoint(p);
            EXPECT_GE(keyPoint(p, own), 0) << own.x << ", " << own.y;
            EXPECT_EQ(keyPoint(p, own), expected);
            EXPECT_EQ(keyPoint(p, reference), expected);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PlaidMatchTest, EachMatchingPointMadeIsAppendedToTheBarPieces)
{
    StartStriped(0);
    CDrawCutPiece* front = Place(1, {200, 300});
    CDrawCutPiece* sleeve = Place(2, {500, 300});
    ASSERT_TRUE(front && sleeve);
    DefineMatch(front, sleeve, true);
    CDrawCutPiece* barFront = Bar().FindPiece("Front", "M", "A");
    CDrawCutPiece* barSleeve = Bar().FindPiece("Sleeve", "M", "A");
    ASSERT_TRUE(barFront && barSleeve);
    // Turning the display off kept what was made: it checks the bar's pieces but clears none.
    // Each click sent its point alone: one main point on the Front, two matching points on the
    // Sleeve, at their places relative to the piece, linked by the main point's id.
    ASSERT_EQ(barFront->GetMainMatchPointCount(), 1);
    ASSERT_EQ(barSleeve->GetMatchPointCount(), 2);
    EXPECT_EQ(barFront->m_info.GetInt(CutPieceInfo::kMainPiece), 0);
    EXPECT_GT(barSleeve->m_info.GetInt(CutPieceInfo::kMainPiece), 0);
    float x = 0, y = 0;
    int mainId = -1, id = -1;
    barFront->GetMainMatchPoint(0, &x, &y, &mainId);
    EXPECT_GE(mainId, 0);
    EXPECT_NEAR(x - barFront->m_bounds.GetPointX(0), 0, 0.05);
    barSleeve->GetMatchPoint(1, &x, &y, &id);
    EXPECT_EQ(id, mainId);
    EXPECT_NEAR(x - barSleeve->m_bounds.GetPointX(0), 60, 0.05);

    // The same point again and a link on the main piece are refused: nothing more is sent.
    Command(ID_KEY_POINTS);
    EXPECT_EQ(barSleeve->GetMatchPointCount(), 0); // a new definition begins
    ClickAt(Corner(sleeve), Qt::ControlModifier);  // no main point yet
    EXPECT_EQ(sleeve->GetMatchPointCount(), 0);
    ClickAt(Corner(front));
    ClickAt(Corner(sleeve), Qt::ControlModifier);
    ClickAt(Corner(sleeve), Qt::ControlModifier);
    ClickAt({front->m_bounds.GetPointX(1), front->m_bounds.GetPointY(1)}, Qt::ControlModifier);
    EXPECT_EQ(barSleeve->GetMatchPointCount(), 1);
    EXPECT_EQ(barFront->GetMatchPointCount(), 0);
    Command(ID_KEY_POINTS);

    // WM_COPY_MATCH_POINT through the frame twice: the laid Sleeve's point appended twice.
    Frame()->SendMessage(WM_COPY_MATCH_POINT, reinterpret_cast<uintptr_t>(sleeve), 0);
    Frame()->SendMessage(WM_COPY_MATCH_POINT, reinterpret_cast<uintptr_t>(sleeve), 0);
    EXPECT_EQ(barSleeve->GetMatchPointCount(), 3);
    // A bar piece left without matching points clears the plaid check when the display ends.
    Command(ID_KEY_POINTS);
    ClickAt(Corner(front));
    Command(ID_KEY_POINTS);
    EXPECT_FALSE(View().m_bPlaidCheck);
}

TEST_F(PlaidMatchTest, MatchingPointsFromAHostileMarkFileMoveNoPieceAwayAndBreakNothing)
{
    CMessageBoxCapture boxes;
    StartStriped(0);
    CDrawCutPiece* front = Place(1, {200, 300});
    CDrawCutPiece* sleeve = Place(2, {500, 300});
    CDrawCutPiece* front2 = Place(1, {800, 300});
    ASSERT_TRUE(front && sleeve && front2);
    // What a damaged or hostile mark file may carry: a main point that is no number, one far
    // out of any fabric with a Sleeve matched to it, and a piece id at the largest int.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    front->AddMainMatchPoint(nan, nan, 0, 7, 0);
    front2->AddMainMatchPoint(1.0e30f, -1.0e30f, 0, 8, 0);
    front2->m_info.SetInt(CutPieceInfo::kId, std::numeric_limits<int>::max());
    sleeve->AddMatchPoint(Corner(sleeve).x, Corner(sleeve).y, 0, 8, 0);
    const std::string path = m_dir + "/hostile.sff";
    SaveAs(path);
    Open(path);
    ASSERT_TRUE(boxes.m_requests.empty());
    ASSERT_EQ(Laid().size(), 3u);
    ASSERT_EQ(Laid()[0]->GetMainMatchPointCount(), 1);
    ASSERT_EQ(Laid()[2]->m_info.GetInt(CutPieceInfo::kId), std::numeric_limits<int>::max());

    // In plaid state the pieces move as the pointer takes them: no place is made of such points.
    if (!View().m_bPlaidState)
        Command(ID_PLAID_STATE);
    ASSERT_TRUE(View().m_bPlaidState);
    for (size_t i = 0; i < Laid().size(); ++i) {
        SCOPED_TRACE(i);
        CDrawCutPiece* p = Laid()[i];
        const FloatPoint before = Corner(p);
        const FloatPoint moved = PointerMove(Centre(p), 13, -11);
        DragBy(p, 13, -11);
        EXPECT_NEAR(Corner(p).x, before.x + moved.x, 0.05);
        EXPECT_NEAR(Corner(p).y, before.y + moved.y, 0.05);
        Key(Qt::Key_Right);
        EXPECT_NEAR(Corner(p).x, before.x + moved.x + 1, 0.05);
        EXPECT_NEAR(Corner(p).y, before.y + moved.y, 0.05);
    }

    // Linked to a main piece whose id is the largest int, the matched piece's index stays above 0.
    Command(ID_KEY_POINTS);
    ClickAt(Corner(Laid()[2]));
    ClickAt(Corner(Laid()[1]), Qt::ControlModifier);
    Command(ID_KEY_POINTS);
    ASSERT_EQ(Laid()[1]->GetMatchPointCount(), 1);
    EXPECT_GT(Laid()[1]->m_info.GetInt(CutPieceInfo::kMainPiece), 0);
    CDrawCutPiece* barSleeve = Bar().FindPiece("Sleeve", "M", "A");
    ASSERT_TRUE(barSleeve);
    EXPECT_GT(barSleeve->m_info.GetInt(CutPieceInfo::kMainPiece), 0);
}

TEST_F(PlaidMatchTest, PlaidStateFollowsTheFabricSwitchedTo)
{
    CMessageBoxCapture boxes;
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    pieces.push_back(MarkerPiece("Front", "M", "A", 2, 0, nullptr, 100, 50));
    pieces.push_back(MarkerPiece("Sleeve", "M", "A", 2, 0, nullptr, 60, 40));
    pieces.push_back(MarkerPiece("Cuff", "M", "B", 1, 0, nullptr, 40, 20));
    pieces.push_back(MarkerPiece("Collar", "M", "C", 1, 0, nullptr, 40, 20));
    StartStriped(0, std::move(pieces), "B");
    CTreeBar& tree = *Frame()->m_wndTreeBar;
    ASSERT_EQ(tree.Entries().size(), 3u);
    auto pick = [&](const std::string& name) {
        PickFabric(name);
        EXPECT_EQ(Doc()->GetFabric()->GetName(), name);
    };
    pick("A");
    CDrawCutPiece* front = Place(1, {200, 300});
    CDrawCutPiece* sleeve = Place(2, {500, 300});
    ASSERT_TRUE(front && sleeve);

    struct Step {
        const char* what;
        int define; // 1: the matching points defined first; 2: the bar cleared (清除) first
        const char* fabric;
        bool plaid;
    };
    const Step steps[] = {
        {"to B, without stripes", 0, "B", false},
        {"to A, striped, no matching point yet", 0, "A", false},
        {"to C, striped, its bar piece unmatched", 1, "C", false},
        {"back to A, whose first bar piece is the main piece", 0, "A", true},
        {"to B", 0, "B", false},
        {"back to A with an empty bar: its laid pieces decide", 2, "A", true},
        {"to C again", 0, "C", false},
    };
    for (const Step& s : steps) {
        if (s.define == 1)
            DefineMatch(Laid()[0], Laid()[1]);
        if (s.define == 2) {
            pick("A");
            Command(ID_CLEAR_PIECES);
            ASSERT_TRUE(Bar().GetPieces().empty());
            pick("C");
        }
        pick(s.fabric);
        EXPECT_EQ(View().m_bPlaidState, s.plaid) << s.what;
    }
}

} // namespace
} // namespace layora_test
