// The automatic lay: 取下所有裁片 takes every copy left in the piece bar down and lays it with the
// lay engine around the pieces already laid, under the progress window; copies that find no place
// go back to the bar. Every lay here runs on an iteration budget with a fixed seed.
#include "InstanceReader.h"
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "Nester.h"
#include "PopupMenu.h"
#include "TextCodec.h"
#include "app/MarkerMessages.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "dialogs/LayProgressDlg.h"
#include "document/FrameworkResources.h"
#include "view/AutoLayOutline.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusTipEvent>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace layora_test {
namespace {

constexpr float kAutoLayPi = 3.14159265f;

class AutoLayTest : public LayoraTest {
protected:
    CMarkView& View() const { return *Frame()->GetView(); }
    CPieceBar& Bar() const { return *Frame()->m_wndPieceBar; }
    // The program with a fabric widthCm wide and lengthCm long, the pieces loaded into the bar.
    void StartWith(int widthCm, int lengthCm, int grainLimit, const std::vector<CDrawCutPiece*>& pieces)
    {
        StartWithFabric(widthCm, lengthCm, grainLimit);
        LoadPieces(WritePieceFile("style.pie", pieces));
        View().m_layBudget.iterations = 150;
        View().m_layBudget.seed = 3;
        View().m_layBudget.threads = 2;
    }
    std::string Pane(int i) const { return Frame()->GetPane(i)->text().toStdString(); }
    // A click of the button at the model point, the pointer brought there first.
    void Click(FloatPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        CPoint c;
        View().ModelToClient(&at, 1, &c);
        const QPointF pos(c.x, c.y);
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, pos, View().viewport()->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : button,
                          type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(View().viewport(), &e);
            shelltest::ProcessEvents();
        }
    }
    int ToLay(const std::string& name) const
    {
        CDrawCutPiece* p = Bar().FindPiece(name, "M", "A");
        return p ? p->m_info.GetInt(CutPieceInfo::kToLay) + p->m_info.GetInt(CutPieceInfo::kFlippedToLay) : -1;
    }
    // No two laid pieces share a cell of the contact search; each lies in the band.
    void ExpectSoundLay()
    {
        const std::vector<CDrawCutPiece*> laid = Laid();
        for (size_t a = 0; a < laid.size(); ++a) {
            EXPECT_TRUE(Doc()->GetFabric()->HoldsPiece(*laid[a])) << a;
            for (size_t b = a + 1; b < laid.size(); ++b)
                EXPECT_EQ(CMarkView::PiecesOverlap(laid[a], laid[b]), 0) << a << " and " << b;
        }
    }
    // X向间隔 and Y向间隔 typed into the grid bar (showing the bar's piece R/M/A), and held by the piece.
    void EnterSpacing(const char* x, const char* y)
    {
        markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
        grid.EnterValue(9, x); // X向间隔(mm)
        grid.EnterValue(8, y); // Y向间隔(mm)
        ASSERT_EQ(Bar().FindPiece("R", "M", "A")->m_info.GetInt(CutPieceInfo::kSpacingX), std::atoi(x));
        ASSERT_EQ(Bar().FindPiece("R", "M", "A")->m_info.GetInt(CutPieceInfo::kSpacingY), std::atoi(y));
    }
    static std::unique_ptr<CDrawCutPiece> Rect(const std::string& name, int count, float w, float h, int flipped = 0)
    {
        return MarkerPiece(name, "M", "A", count, flipped, nullptr, w, h);
    }
};

TEST_F(AutoLayTest, FourRectanglesFillTwoColumnsAndATooWidePieceStaysInTheBar)
{
    // The four rectangles alone, then beside a piece wider than the 10 cm fabric in every turn.
    for (const bool withWide : {false, true}) {
        SCOPED_TRACE(withWide ? "with a piece too wide" : "the rectangles alone");
        auto rect = Rect("R", 4, 100, 49.5f);
        auto wide = Rect("W", 1, 110, 120);
        std::vector<CDrawCutPiece*> pieces{rect.get()};
        if (withWide)
            pieces.push_back(wide.get());
        StartWith(10, 100, 0, pieces);
        CMessageBoxCapture boxes;
        Command(ID_TAKE_DOWN_ALL);
        // The piece too wide is named in the message, the rectangles laid without one.
        std::string said;
        for (const auto& box : boxes.m_requests)
            said += box.text;
        EXPECT_EQ(said, withWide ? "裁片W(M)比布料可用宽度宽，不能排入，留在裁片栏中" : "");
        // Two columns of 100 mm and the lay's gap between them: 201 mm counted up to the whole
        // millimetre, as the length line stands clear of every piece.
        EXPECT_EQ(Pane(1), "已用长度(cm)20.10") << Pane(0);
        EXPECT_EQ(Pane(3), "已排:4");
        EXPECT_EQ(Pane(4), withWide ? "未排:1" : "未排:0");
        EXPECT_EQ(Pane(2), "用料率(%)99.00");
        EXPECT_EQ(Pane(5).rfind("用时(m:s) 0:", 0), 0u) << Pane(5); // well under a minute
        ASSERT_EQ(Laid().size(), 4u);
        EXPECT_EQ(ToLay("R"), 0);
        if (withWide) {
            EXPECT_EQ(ToLay("W"), 1); // back in the bar
        }
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_FALSE(View().AutoLayRunning());
        ExpectSoundLay();
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST_F(AutoLayTest, APieceAsWideAsTheBandIsLaidOrNamedWithWhy)
{
    // A 100 mm piece across nearly all of a 60 cm fabric, no turn allowed: first one copy laid by
    // hand, then afresh 取下所有裁片. Every piece the hand lay takes is laid, or stays in the bar and
    // the message names it and says why: up to the band less its edges it is laid as the hand lays
    // it; within the edges' clearance of the band the hand lay takes it and the message says to lay
    // it by hand; wider than the band, neither takes it.
    struct Case {
        float across;
        bool byHand, laid;
        const char* said;
    };
    const Case cases[] = {
        {599.5f, true, true, ""},
        {599.6f, true, true, ""},
        {599.7f, true, true, ""},
        {599.8f, true, true, ""},
        {599.9f, true, false, "裁片W(M)与布料可用宽度几乎同宽，不能自动排入，可手工排料，留在裁片栏中"},
        {600.0f, true, false, "裁片W(M)与布料可用宽度几乎同宽，不能自动排入，可手工排料，留在裁片栏中"},
        {600.1f, false, false, "裁片W(M)比布料可用宽度宽，不能排入，留在裁片栏中"},
        {610.0f, false, false, "裁片W(M)比布料可用宽度宽，不能排入，留在裁片栏中"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.across);
        auto piece = Rect("W", 1, 100, c.across);
        {
            CMessageBoxCapture boxes;
            StartWith(60, 100, 3, {piece.get()});
            markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
            ASSERT_TRUE(View().IsPlacing());
            Click({300, 300}); // the copy centred on the pointer
            EXPECT_EQ(Laid().size(), c.byHand ? 1u : 0u) << Pane(0);
            EndProgramAndSettings();
        }
        StartWith(60, 100, 3, {piece.get()});
        CMessageBoxCapture boxes;
        Command(ID_TAKE_DOWN_ALL);
        EXPECT_EQ(Laid().size(), c.laid ? 1u : 0u) << Pane(0);
        EXPECT_EQ(ToLay("W"), c.laid ? 0 : 1);
        std::string said;
        for (const auto& box : boxes.m_requests)
            said += box.text;
        EXPECT_EQ(said, c.said);
        // No copy goes back unnamed.
        EXPECT_EQ(Pane(0).find("排料程序未能排入"), std::string::npos) << Pane(0);
        if (c.laid)
            ExpectSoundLay();
        EndProgramAndSettings();
    }
}

TEST_F(AutoLayTest, ADetailedPieceAsWideAsTheBandLessTwoTenthsIsLaidAsByHand)
{
    // A round piece 5999.85 mm across traced in 18,000 points on a 6 m fabric, no turn allowed:
    // its outline grown for the engine holds more points than the engine takes and is simplified,
    // which may reach a tenth of a millimetre beyond it; the piece fits the strip as grown, and so
    // it is laid, as the hand lays it, not refused for what the simplification added.
    const double radius = 5999.85 / 2;
    const int points = 18000;
    std::vector<FloatPoint> path;
    for (int i = 0; i < points; ++i)
        path.push_back({static_cast<float>(radius * (1 + std::cos(2 * M_PI * i / points))),
                        static_cast<float>(radius * (1 + std::sin(2 * M_PI * i / points)))});
    path.push_back(path.front());
    auto round = StyledMarkerPiece(cut_test::CutPath(path), "O", 1, 0);
    {
        CMessageBoxCapture boxes;
        StartWith(600, 1000, 3, {round.get()});
        CDrawCutPiece* bar = Bar().FindPiece("O", "M", "A");
        ASSERT_NE(bar, nullptr);
        const double across = Height(*bar);
        ASSERT_GT(across, 5999.7);
        ASSERT_LE(across, 6000.0);
        markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
        ASSERT_TRUE(View().IsPlacing());
        Click({3500, 3000}); // the copy centred on the pointer
        EXPECT_EQ(Laid().size(), 1u) << Pane(0);
        EndProgramAndSettings();
    }
    StartWith(600, 1000, 3, {round.get()});
    CMessageBoxCapture boxes;
    Command(ID_TAKE_DOWN_ALL);
    for (const auto& box : boxes.m_requests)
        ADD_FAILURE() << box.text;
    EXPECT_EQ(Laid().size(), 1u) << Pane(0);
    EXPECT_EQ(ToLay("O"), 0);
    EXPECT_EQ(Pane(0).find("排料程序未能排入"), std::string::npos) << Pane(0);
    ExpectSoundLay();
}

TEST_F(AutoLayTest, TheViewShowsTheLayAndANewMarkerWithoutAnotherRepaint)
{
    auto rect = Rect("R", 4, 100, 49.5f);
    StartWith(10, 100, 0, {rect.get()});
    Command(ID_MAKE_FABRICS);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    // What the window shows, and what it shows once everything is painted afresh.
    auto shown = [&] { return View().viewport()->grab().toImage(); };
    auto repainted = [&] {
        View().Invalidate();
        return shown();
    };
    const QImage empty = shown();
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 4u);
    const QImage laid = shown();
    EXPECT_TRUE(laid != empty);
    EXPECT_TRUE(laid == repainted());
    EXPECT_EQ(Pane(3), "已排:4");

    CMessageBoxCapture boxes(IDNO);
    Command(ID_FILE_NEW);
    EXPECT_TRUE(Laid().empty());
    const QImage fresh = shown();
    EXPECT_TRUE(fresh != laid);
    EXPECT_TRUE(fresh == repainted());
    // The panes keep none of the old marker's figures: they show their names, as at start.
    const char* const names[] = {"用料长度(cm)", "用料率(%)", "已排裁片", "未排裁片", "排料时间(s)"};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Pane(i), names[i - 1]) << i;
}

TEST_F(AutoLayTest, ThePanesShowTheSameFiguresWhenTheViewWorksThemOutAgain)
{
    // The lay's figures, and those a right click in the view works out afresh, of the usable band
    // (shrunk across the width, less its margins) in which both the lay and the hand lay keep.
    for (const char* yShrinkage : {"0", "10"}) {
        SCOPED_TRACE(yShrinkage);
        auto rect = Rect("R", 4, 100, 49.5f);
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        LoadPieces(WritePieceFile("style.pie", {rect.get()}));
        Command(ID_MAKE_FABRICS);
        markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
        grid.EnterValue(CClothInfo::RowWidth, "12");
        grid.EnterValue(CClothInfo::RowLength, "100");
        grid.EnterValue(CClothInfo::RowYMargin, "2");
        grid.EnterValue(CClothInfo::RowYShrinkage, yShrinkage);
        Command(ID_CONFIRM_FABRIC);
        View().m_layBudget.iterations = 150;
        View().m_layBudget.seed = 3;
        View().m_layBudget.threads = 2;
        Command(ID_TAKE_DOWN_ALL);
        ASSERT_EQ(Laid().size(), 4u);
        const std::string used = Pane(1), utilisation = Pane(2);
        EXPECT_NE(utilisation, "用料率(%)0.00");
        FloatPoint at{500, 60};
        CPoint c;
        View().ModelToClient(&at, 1, &c);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(c.x, c.y), View().viewport()->mapToGlobal(QPointF(c.x, c.y)), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::RightButton) : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(View().viewport(), &e);
        }
        shelltest::ProcessEvents();
        EXPECT_EQ(Pane(1), used);
        EXPECT_EQ(Pane(2), utilisation);
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST_F(AutoLayTest, TurnsFollowTheGrainLimitAndTheRotationRule)
{
    // A piece 40 wide and 60 tall on a fabric 5 cm wide lies only turned a quarter; one 60 wide and
    // 40 tall, as it is or turned half. The rotations each laid copy has taken must be allowed.
    struct Row {
        int grainLimit, rule;
        int tallLaid;          // of the tall piece's two copies
        bool halfTurnsAllowed; // for the flat piece
    };
    const Row rows[] = {
        {0, 0, 2, true}, {1, 0, 0, false}, {2, 0, 0, true}, {3, 0, 0, false}, {0, 1, 0, false}, {0, -1, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("grain limit " + std::to_string(row.grainLimit) + ", rule " + std::to_string(row.rule));
        auto tall = Rect("T", 2, 40, 60);
        auto flat = Rect("F", 3, 60, 40);
        for (CDrawCutPiece* p : {tall.get(), flat.get()})
            p->m_info.SetInt(CutPieceInfo::kRotationRule, row.rule);
        StartWith(5, 200, row.grainLimit, {tall.get(), flat.get()});
        {
            // The tall piece, where it may not turn a quarter, is named as too wide.
            CMessageBoxCapture boxes;
            Command(ID_TAKE_DOWN_ALL);
            std::string said;
            for (const auto& box : boxes.m_requests)
                said += box.text;
            EXPECT_EQ(said, row.tallLaid ? "" : "裁片T(M)比布料可用宽度宽，不能排入，留在裁片栏中");
        }
        int tallLaid = 0;
        for (CDrawCutPiece* p : Laid()) {
            const float turn = p->m_info.GetFloat(CutPieceInfo::kRotation);
            const bool quarter = std::fabs(std::fabs(std::remainder(turn, kAutoLayPi)) - kAutoLayPi / 2) < 1e-3f;
            const bool half = std::fabs(std::remainder(turn, 2 * kAutoLayPi)) > 1e-3f && !quarter;
            if (p->m_info.GetText(CutPieceInfo::kName) == "T") {
                ++tallLaid;
                EXPECT_TRUE(quarter) << turn;
            } else {
                EXPECT_FALSE(quarter) << turn;
                EXPECT_TRUE(!half || row.halfTurnsAllowed) << turn;
            }
        }
        EXPECT_EQ(tallLaid, row.tallLaid) << Pane(0);
        EXPECT_EQ(ToLay("T"), 2 - row.tallLaid);
        EXPECT_EQ(ToLay("F"), 0);
        ExpectSoundLay();
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST_F(AutoLayTest, WithUnequalSpacingsEveryCopyIsLaidAsItLiesTurnedAndNoneGoesBack)
{
    // The spacings typed into the bar entry's grid (a click on its cell shows it in the grid bar):
    // a turned copy lies widened in the fabric's axes, along x by X向间隔 and across by Y向间隔,
    // and the lay lays it so. A 40 x 60 piece fits the 5 cm fabric only turned a quarter.
    struct Row {
        float w, h;
        int copies, fabricCm;
    };
    const Row rows[] = {{100, 50, 6, 15}, {40, 60, 2, 5}};
    const struct {
        const char *x, *y;
    } spacings[] = {{"0", "0"}, {"3", "1"}, {"1", "3"}, {"5", "5"}};
    for (const Row& row : rows)
        for (const auto& spacing : spacings) {
            SCOPED_TRACE(std::to_string(row.w) + " x " + std::to_string(row.h) + " at " + spacing.x + " x " +
                         spacing.y);
            auto piece = Rect("R", row.copies, row.w, row.h);
            StartWith(row.fabricCm, 200, 0, {piece.get()});
            // The copy the click hangs at the pointer is let go with a right click; the grid bar
            // keeps showing the entry.
            markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
            ASSERT_TRUE(View().IsPlacing());
            Click({500, 20}, Qt::RightButton);
            ASSERT_FALSE(View().IsPlacing());
            ASSERT_EQ(ToLay("R"), row.copies);
            ASSERT_NO_FATAL_FAILURE(EnterSpacing(spacing.x, spacing.y));
            const int sx = std::atoi(spacing.x), sy = std::atoi(spacing.y);
            Command(ID_TAKE_DOWN_ALL);
            EXPECT_EQ(Pane(0).find("相接触"), std::string::npos) << Pane(0);
            EXPECT_EQ(Pane(4), "未排:0");
            EXPECT_EQ(ToLay("R"), 0);
            const std::vector<CDrawCutPiece*> laid = Laid();
            EXPECT_EQ(laid.size(), static_cast<size_t>(row.copies));
            // Each copy widened in the fabric's axes: its bounds, the widened rectangle, are its
            // outline's box grown by half the spacings on either side. Every two lie apart, and each
            // lies in the band with no cell shared (ExpectSoundLay).
            for (size_t a = 0; a < laid.size(); ++a) {
                const CDrawRect& r = laid[a]->m_bounds;
                const bool turned = std::fabs(Width(*laid[a]) - (row.h + sx)) < 0.01f;
                EXPECT_NEAR(Width(*laid[a]), (turned ? row.h : row.w) + sx, 0.01f) << a;
                EXPECT_NEAR(Height(*laid[a]), (turned ? row.w : row.h) + sy, 0.01f) << a;
                for (size_t b = a + 1; b < laid.size(); ++b) {
                    const CDrawRect& q = laid[b]->m_bounds;
                    const float inX =
                        std::min(r.GetPointX(1), q.GetPointX(1)) - std::max(r.GetPointX(0), q.GetPointX(0));
                    const float inY =
                        std::min(r.GetPointY(1), q.GetPointY(1)) - std::max(r.GetPointY(0), q.GetPointY(0));
                    EXPECT_TRUE(inX < 0 || inY < 0) << a << " and " << b << ": " << inX << ", " << inY;
                }
            }
            ExpectSoundLay();
            m_app.reset();
            shelltest::ProcessEvents();
            CloseSingleInstanceMutex();
        }
}

TEST_F(AutoLayTest, TheSpacingHoldsAlongEveryEdgeOfTheCopiesLaid)
{
    // Six copies of a piece with sloped or concave edges, two of them mirrored (反转片数), turned as
    // the lay finds best (裁片自由旋转; one piece fits the fabric only turned a quarter, so the
    // spacing is checked across turned copies too), the spacing typed into the bar piece's grid: every two
    // copies laid keep X向间隔 along x and Y向间隔 along y apart at every edge, measured between
    // their outlines (no prong closer to the next copy's notch floor), and none goes back.
    struct Shape {
        const char* what;
        std::vector<FloatPoint> path;
        int fabricCm;
        bool quarterTurned; // too high for the fabric as it stands: every copy is laid turned a quarter
    };
    const Shape shapes[] = {
        {"a trapezoid 100 below, 60 above, 50 high", {{0, 0}, {100, 0}, {80, 50}, {20, 50}, {0, 0}}, 12, false},
        {"100 x 60 with a 40 x 30 notch from the top",
         {{0, 0}, {100, 0}, {100, 60}, {70, 60}, {70, 30}, {30, 30}, {30, 60}, {0, 60}, {0, 0}},
         10,
         false},
        {"the trapezoid standing, 100 high, on a fabric 80 wide",
         {{0, 0}, {50, 20}, {50, 80}, {0, 100}, {0, 0}},
         8,
         true},
    };
    const struct {
        const char *x, *y;
    } spacings[] = {{"3", "3"}, {"1", "3"}, {"5", "0"}};
    int turned = 0; // copies laid turned, over all the lays
    for (const Shape& shape : shapes)
        for (const auto& spacing : spacings) {
            SCOPED_TRACE(std::string(shape.what) + " at " + spacing.x + " x " + spacing.y);
            auto piece = cut_test::CutPath(shape.path);
            piece->m_info.SetText(CutPieceInfo::kName, "R");
            piece->m_info.SetText(CutPieceInfo::kSizeName, "M");
            piece->m_info.SetText(CutPieceInfo::kMaterial, "A");
            piece->m_info.SetInt(CutPieceInfo::kPieceCount, 6);
            piece->m_info.SetInt(CutPieceInfo::kFlippedCount, 2);
            piece->m_info.StartLayCounts();
            StartWith(shape.fabricCm, 200, 0, {piece.get()});
            markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
            Click({1500, 20}, Qt::RightButton);
            ASSERT_NO_FATAL_FAILURE(EnterSpacing(spacing.x, spacing.y));
            const int sx = std::atoi(spacing.x), sy = std::atoi(spacing.y);
            Command(ID_TAKE_DOWN_ALL);
            EXPECT_EQ(Pane(4), "未排:0") << Pane(0);
            const std::vector<CDrawCutPiece*> laid = Laid();
            EXPECT_EQ(laid.size(), 6u);
            int mirrored = 0, quarter = 0;
            for (size_t a = 0; a < laid.size(); ++a) {
                mirrored += laid[a]->m_info.GetInt(CutPieceInfo::kOrientation) != 0 ? 1 : 0;
                const float turn = laid[a]->m_info.GetFloat(CutPieceInfo::kRotation);
                turned += turn != 0 ? 1 : 0;
                quarter += std::fabs(std::remainder(turn, kAutoLayPi)) > kAutoLayPi / 4 ? 1 : 0;
                for (size_t b = a + 1; b < laid.size(); ++b)
                    EXPECT_TRUE(KeepSpacing(*laid[a], *laid[b], sx, sy))
                        << a << " and " << b << ": "
                        << OutlineBoxDistance(*laid[a], *laid[b], std::max(sx, 1), std::max(sy, 1));
            }
            EXPECT_EQ(mirrored, 2);
            if (shape.quarterTurned) {
                EXPECT_EQ(quarter, 6); // each measured against the others above
            }
            ExpectSoundLay();
            m_app.reset();
            shelltest::ProcessEvents();
            CloseSingleInstanceMutex();
        }
    EXPECT_GT(turned, 0);
}

TEST_F(AutoLayTest, WithSameSizeHalfTurnsEachSizeFacesOneWayAndTheSizesAlternate)
{
    // 同号型裁片180度旋转: every copy of a size faces the way its size faces; the second size
    // taken from the bar faces against the first.
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    for (const char* size : {"S", "M"})
        for (const char* name : {"F", "B"})
            pieces.push_back(MarkerPiece(name, size, "A", 2, 0, nullptr, 60, 40));
    StartWith(20, 200, 1, {pieces[0].get(), pieces[1].get(), pieces[2].get(), pieces[3].get()});
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 8u);
    auto halfTurned = [&] {
        std::map<std::string, std::set<bool>> out; // by size
        for (CDrawCutPiece* p : Laid()) {
            const float turn = p->m_info.GetFloat(CutPieceInfo::kRotation);
            out[p->m_info.GetText(CutPieceInfo::kSizeName)].insert(std::fabs(std::remainder(turn, 2 * kAutoLayPi)) >
                                                                   kAutoLayPi / 2);
        }
        return out;
    };
    EXPECT_EQ(halfTurned()["S"], std::set<bool>{false});
    EXPECT_EQ(halfTurned()["M"], std::set<bool>{true});
    ExpectSoundLay();

    // An M copy taken back (取回裁片) and laid again by hand faces the way its size faces.
    auto click = [&](FloatPoint m) {
        CPoint c;
        View().ModelToClient(&m, 1, &c);
        const QPointF pos(c.x, c.y);
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, pos, View().viewport()->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(View().viewport(), &e);
            shelltest::ProcessEvents();
        }
    };
    CDrawCutPiece* m = nullptr;
    for (CDrawCutPiece* p : Laid())
        if (p->m_info.GetText(CutPieceInfo::kSizeName) == "M" && p->m_info.GetText(CutPieceInfo::kName) == "F")
            m = p;
    ASSERT_NE(m, nullptr);
    click({(m->m_bounds.GetPointX(0) + m->m_bounds.GetPointX(1)) / 2,
           (m->m_bounds.GetPointY(0) + m->m_bounds.GetPointY(1)) / 2});
    Command(ID_LAY_TAKE_BACK);
    ASSERT_EQ(Laid().size(), 7u);
    markertest::GridUser(Bar().Grid()).ClickCell(3, 1); // F in size M
    ASSERT_TRUE(View().IsPlacing());
    click({1500, 100});
    ASSERT_EQ(Laid().size(), 8u);
    EXPECT_EQ(halfTurned()["M"], std::set<bool>{true});
    EXPECT_EQ(halfTurned()["S"], std::set<bool>{false});
}

// 同号型裁片180度旋转 with two materials' F M on one fabric, the lining's piece turned half round
// in its file: each copy, laid by hand or by 取下所有裁片, faces the way the first laid copy of its
// size faces (a shell's), its turn from the piece as drawn, whatever its material: the lining's
// copies are turned back.
TEST_F(AutoLayTest, WithSameSizeHalfTurnsAShellAndALiningOfOneSizeFaceOneWay)
{
    for (const bool liningByHand : {false, true}) {
        SCOPED_TRACE(liningByHand ? "a shell and a lining copy laid by hand" : "a shell copy laid by hand");
        auto shell = MarkerPiece("F", "M", "Shell", 3, 0, nullptr, 60, 40);
        auto lining = MarkerPiece("F", "M", "Lining", 3, 0, nullptr, 50, 30);
        lining->RotateIfAllowed(25, 15, 3.1415927f, false, true);
        ASSERT_NEAR(lining->m_info.GetFloat(CutPieceInfo::kRotation), kAutoLayPi, 1e-4);
        StartWith(20, 200, 1, {lining.get(), shell.get()}); // the lining first in the bar
        // Half turned from the piece as drawn.
        auto halfTurned = [](const CDrawCutPiece* p) {
            const double turn = p->m_info.GetFloat(CutPieceInfo::kRotation);
            return std::fabs(std::remainder(turn, 2 * kAutoLayPi)) > kAutoLayPi / 2;
        };
        auto columnOf = [&](const std::string& heading) {
            for (int col = 1; col < Bar().Grid().m_nColCount; ++col)
                if (Bar().Grid().GetCellText(0, col) == heading)
                    return col;
            return 0;
        };
        markertest::GridUser(Bar().Grid()).ClickCell(CPieceBar::kFirstSizeRow, columnOf("F(Shell)"));
        ASSERT_TRUE(View().IsPlacing());
        Click({1500, 100});
        if (liningByHand) {
            markertest::GridUser(Bar().Grid()).ClickCell(CPieceBar::kFirstSizeRow, columnOf("F(Lining)"));
            ASSERT_TRUE(View().IsPlacing());
            Click({1300, 100});
        }
        ASSERT_EQ(Laid().size(), liningByHand ? 2u : 1u);
        for (const CDrawCutPiece* p : Laid())
            EXPECT_FALSE(halfTurned(p)) << p->m_info.GetText(CutPieceInfo::kMaterial);

        Command(ID_TAKE_DOWN_ALL);
        ASSERT_EQ(Laid().size(), 6u) << Pane(0);
        for (const CDrawCutPiece* p : Laid())
            EXPECT_FALSE(halfTurned(p)) << p->m_info.GetText(CutPieceInfo::kMaterial);
        ExpectSoundLay();
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST_F(AutoLayTest, MirroredCopiesKeepTheirGrainAlongTheLengthWhenNothingTurns)
{
    auto piece = MarkerPiece("G", "M", "A", 4, 2, "G\nM A", 80, 30);
    StartWith(20, 200, 3, {piece.get()});
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 4u);
    int mirrored = 0;
    for (CDrawCutPiece* p : Laid()) {
        ASSERT_NE(p->m_pGrainLine, nullptr);
        const float dx = p->m_pGrainLine->GetPointX(1) - p->m_pGrainLine->GetPointX(0);
        const float dy = p->m_pGrainLine->GetPointY(1) - p->m_pGrainLine->GetPointY(0);
        EXPECT_GT(dx, 0);
        EXPECT_NEAR(dy, 0, 1e-3);
        mirrored += (p->m_info.GetInt(CutPieceInfo::kOrientation) & 0x2) ? 1 : 0;
    }
    EXPECT_EQ(mirrored, 2);
    ExpectSoundLay();
}

TEST_F(AutoLayTest, UprightPiecesLieOnTheGrainOnceTheFabricsGrainIsNinety)
{
    // Pieces come from the pattern upright, their grain line along y; the fabric's length, and
    // its lengthwise grain, run along x. 纱向 90 typed into the grid bar turns each copy a quarter
    // as it is taken down; 无倒顺毛 then lets the lay turn it half only, so every piece lies on the
    // grain. With 纱向 0 they all lie across it.
    for (const char* grain : {"0", "90"}) {
        SCOPED_TRACE(grain);
        std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
        for (const char* name : {"Front", "Back", "Sleeve"}) {
            pieces.push_back(MarkerPiece(name, "M", "A", 2, 0, nullptr, 120, 300));
            pieces.back()->SetGrainLine(new CDrawGrainLine(60, 30, 60, 270));
        }
        Start();
        LoadPieces(WritePieceFile("upright.pie", {pieces[0].get(), pieces[1].get(), pieces[2].get()}));
        Command(ID_MAKE_FABRICS);
        markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
        grid.EnterValue(CClothInfo::RowGrainAngle, grain);
        grid.PickChoice(CClothInfo::RowGrainLimit, 2);
        ASSERT_EQ(Doc()->GetFabric()->m_block.grainLimit, 2);
        Command(ID_CONFIRM_FABRIC);
        Command(ID_TAKE_DOWN_ALL);
        ASSERT_EQ(Laid().size(), 6u);
        for (CDrawCutPiece* p : Laid()) {
            ASSERT_NE(p->m_pGrainLine, nullptr);
            const float dx = std::fabs(p->m_pGrainLine->GetPointX(1) - p->m_pGrainLine->GetPointX(0));
            const float dy = std::fabs(p->m_pGrainLine->GetPointY(1) - p->m_pGrainLine->GetPointY(0));
            EXPECT_EQ(dx > dy, std::string(grain) == "90") << dx << " " << dy;
        }
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST_F(AutoLayTest, PiecesLaidByHandAndLockedStayWhereTheyAreAndTheOthersGoAround)
{
    auto piece = Rect("R", 6, 100, 49.5f);
    StartWith(15, 100, 0, {piece.get()});
    auto mouse = [&](QEvent::Type type, Qt::MouseButton button, FloatPoint m) {
        CPoint c;
        View().ModelToClient(&m, 1, &c);
        const QPointF pos(c.x, c.y);
        QMouseEvent e(type, pos, View().viewport()->mapToGlobal(pos), button,
                      type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(View().viewport(), &e);
        shelltest::ProcessEvents();
    };
    // Two copies laid by hand, one in the middle of the fabric and one beyond it.
    const FloatPoint centres[] = {{160, 75}, {420, 100}};
    for (const FloatPoint& at : centres) {
        markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
        ASSERT_TRUE(View().IsPlacing());
        mouse(QEvent::MouseMove, Qt::NoButton, at);
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
    }
    ASSERT_EQ(Laid().size(), 2u);
    CDrawCutPiece* byHand = Laid()[0];
    CDrawCutPiece* locked = Laid()[1];
    // The second locked through the view's context menu (锁定).
    {
        CPopupMenuCapture menu(ID_LAY_LOCK);
        mouse(QEvent::MouseMove, Qt::NoButton, centres[1]);
        mouse(QEvent::MouseButtonPress, Qt::RightButton, centres[1]);
        mouse(QEvent::MouseButtonRelease, Qt::RightButton, centres[1]);
        ASSERT_EQ(menu.m_shown.size(), 1u);
    }
    ASSERT_TRUE(View().IsLocked(locked));
    ASSERT_FALSE(View().IsLocked(byHand));
    const float corners[2][2] = {{byHand->m_bounds.GetPointX(0), byHand->m_bounds.GetPointY(0)},
                                 {locked->m_bounds.GetPointX(0), locked->m_bounds.GetPointY(0)}};

    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 6u) << Pane(0) << " " << Pane(4);
    EXPECT_EQ(Laid()[0], byHand);
    EXPECT_EQ(Laid()[1], locked);
    EXPECT_NEAR(byHand->m_bounds.GetPointX(0), corners[0][0], 0.1);
    EXPECT_NEAR(byHand->m_bounds.GetPointY(0), corners[0][1], 0.1);
    EXPECT_NEAR(locked->m_bounds.GetPointX(0), corners[1][0], 0.1);
    EXPECT_NEAR(locked->m_bounds.GetPointY(0), corners[1][1], 0.1);
    EXPECT_TRUE(View().IsLocked(locked));
    EXPECT_EQ(Pane(3), "已排:6");
    EXPECT_EQ(Pane(4), "未排:0");
    ExpectSoundLay();
}

TEST_F(AutoLayTest, CopiesPastTheFabricsLengthGoBackWithAPrompt)
{
    auto rect = Rect("R", 4, 100, 49.5f);
    StartWith(10, 15, 3, {rect.get()});
    Command(ID_TAKE_DOWN_ALL);
    EXPECT_EQ(Laid().size(), 2u);
    EXPECT_EQ(Pane(3), "已排:2");
    EXPECT_EQ(Pane(4), "未排:2");
    EXPECT_EQ(ToLay("R"), 2);
    EXPECT_NE(Pane(0).find("超出布料有效长度"), std::string::npos) << Pane(0);
    ExpectSoundLay();
}

// The prompt of the marker that was goes with it, whichever command starts another: 新建, 打开
// of a mark file and 调入临时文件; the pointer leaving a command brings back no old prompt either.
TEST_F(AutoLayTest, ThePromptOfTheMarkerThatWasGoesWithNewOpenAndTheLayFile)
{
    const struct {
        const char* what;
        std::function<void()> command;
        size_t laid; // as the marker the command starts holds them
    } commands[] = {
        {"新建", [this] { Command(ID_FILE_NEW); }, 0},
        {"打开", [this] { Open(Path("past.sff")); }, 2},
        {"调入临时文件",
         [this] {
             std::filesystem::copy_file(Path("past.sff"), Frame()->GetLayTempPath(),
                                        std::filesystem::copy_options::overwrite_existing);
             Command(ID_LOAD_LAY_FILE);
         },
         2},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        CMessageBoxCapture boxes(IDNO);
        auto rect = Rect("R", 4, 100, 49.5f);
        StartWith(10, 15, 3, {rect.get()});
        Command(ID_TAKE_DOWN_ALL);
        SaveAs(Path("past.sff"));
        Command(ID_TAKE_DOWN_ALL); // the copies back in the bar, past the length again
        ASSERT_NE(Pane(0).find("超出布料有效长度"), std::string::npos) << Pane(0);
        c.command();
        EXPECT_EQ(Laid().size(), c.laid);
        EXPECT_EQ(Pane(0), "");
        EXPECT_EQ(Frame()->GetPrompt(), "");
        QStatusTipEvent left{QString()};
        QCoreApplication::sendEvent(Frame(), &left);
        EXPECT_EQ(Pane(0), "");
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

// The view shows the fabric's start, where the lay begins, at its lower left: from setting the
// fabric on, while the window changes size around it (the bars taking the pieces loaded), and
// after an automatic lay, also when the view had been scrolled away from it (by the scroll bars,
// as a user does), when copies go back to the bar past the fabric's length (a fabric shorter than
// the window: the start within it), and for a lay around pieces laid before.
TEST_F(AutoLayTest, AfterTheLayTheViewShowsTheFabricsStart)
{
    const struct {
        const char* what;
        int lengthCm;
        int hPages, vPages; // pages scrolled right and up before the lay
        bool laidBefore;
    } cases[] = {
        {"scrolled right and up", 1000, 3, 2, false},
        {"scrolled up, copies past the length", 15, 0, 2, false},
        {"not scrolled", 1000, 0, 0, false},
        {"scrolled right, a second lay", 1000, 2, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto rect = Rect("R", 4, 100, 49.5f);
        auto other = Rect("S", 2, 80, 40);
        if (c.laidBefore) {
            // R laid, then S added to the bar (添加裁片): the lay lays S around R.
            StartWith(150, c.lengthCm, 0, {rect.get()});
            Command(ID_TAKE_DOWN_ALL);
            ASSERT_EQ(Laid().size(), 4u);
            LoadPieces(WritePieceFile("more.pie", {other.get()}), true);
        } else {
            StartWith(150, c.lengthCm, 0, {rect.get(), other.get()});
        }
        for (auto [bar, pages, action] : {std::tuple{View().horizontalScrollBar(), c.hPages, QAbstractSlider::SliderPageStepAdd},
                                          std::tuple{View().verticalScrollBar(), c.vPages, QAbstractSlider::SliderPageStepSub}})
            for (int i = 0; i < pages; ++i)
                bar->triggerAction(action);
        shelltest::ProcessEvents();
        // Where the window shows the fabric's start corner: within it, on its lower edge (the
        // fabric's edge may fall on the pixel just below), and at its left edge when the fabric
        // is longer than the window is wide.
        auto expectStartShown = [&](const char* when) {
            SCOPED_TRACE(when);
            FloatPoint origin{0.0f, 0.0f};
            CPoint at;
            View().ModelToClient(&origin, 1, &at);
            const int w = View().viewport()->width(), h = View().viewport()->height();
            EXPECT_GE(at.x, 0);
            EXPECT_LE(at.x, c.lengthCm > 100 ? 1 : w);
            EXPECT_GE(at.y, h - 2);
            EXPECT_LE(at.y, h + 2);
        };
        if (c.hPages == 0 && c.vPages == 0) {
            expectStartShown("the pieces loaded, before the lay");
        } else {
            // Scrolled away by the user, the view keeps its place as the window widens (the grid
            // bar closed): no jump back to the start.
            auto centre = [&] {
                CPoint mid{View().viewport()->width() / 2, View().viewport()->height() / 2};
                FloatPoint m;
                View().ClientToModel(&mid, 1, &m);
                return m;
            };
            const FloatPoint before = centre();
            Frame()->m_wndGridBar->hide();
            shelltest::ProcessEvents();
            EXPECT_NEAR(centre().x, before.x, 5.0f);
            EXPECT_NEAR(centre().y, before.y, 5.0f);
        }
        Command(ID_TAKE_DOWN_ALL);
        ASSERT_FALSE(Laid().empty());
        expectStartShown("after the lay");
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST_F(AutoLayTest, APieceTheEngineRefusesStaysInTheBarAndTheRestIsLaid)
{
    CMessageBoxCapture boxes;
    auto needle = Rect("N", 2, 100, 0.01f); // no area on the contact search's grid
    auto rect = Rect("R", 2, 100, 49.5f);
    StartWith(10, 100, 3, {needle.get(), rect.get()});
    Command(ID_TAKE_DOWN_ALL);
    // The region's own complaint first, then which piece stays out.
    ASSERT_FALSE(boxes.m_requests.empty());
    EXPECT_NE(boxes.m_requests.back().text.find("N(M)"), std::string::npos) << boxes.m_requests.back().text;
    EXPECT_EQ(Laid().size(), 2u);
    EXPECT_EQ(ToLay("N"), 2);
    EXPECT_EQ(ToLay("R"), 0);
    EXPECT_EQ(Pane(4), "未排:2");
}

// The message names a refused piece as the bar heads its column: with the material where another
// material's piece shares its name, in the user's characters.
TEST_F(AutoLayTest, ARefusedPieceIsNamedAsTheBarHeadsIt)
{
    for (const bool twoMaterials : {false, true}) {
        SCOPED_TRACE(twoMaterials ? "two materials of 前片" : "one material");
        CMessageBoxCapture boxes;
        // A piece out and back along one line: it makes no region, which the hand lay cannot drop
        // either.
        auto needle = StyledMarkerPiece(cut_test::CutPath({{0, 0}, {100, 0}, {0, 0}}), Utf8ToGb("前片"), 2, 0);
        needle->m_info.SetText(CutPieceInfo::kMaterial, Utf8ToGb("里布"));
        auto rect =
            MarkerPiece(Utf8ToGb(twoMaterials ? "前片" : "后片"), "M", Utf8ToGb("面料"), 2, 0, nullptr, 100, 49.5f);
        StartWith(10, 100, 3, {needle.get(), rect.get()});
        Command(ID_TAKE_DOWN_ALL);
        ASSERT_FALSE(boxes.m_requests.empty());
        const std::string named = twoMaterials ? "裁片前片(里布)(M)的区域不能建立" : "裁片前片(M)的区域不能建立";
        EXPECT_NE(boxes.m_requests.back().text.find(named), std::string::npos) << boxes.m_requests.back().text;
        EXPECT_EQ(Laid().size(), 2u);
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST_F(AutoLayTest, MoreCopiesThanTheEngineTakesLayNothing)
{
    CMessageBoxCapture boxes;
    // A piece file holds at most 100 copies of a piece: 21 pieces of 100.
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    std::vector<CDrawCutPiece*> raw;
    for (int i = 0; i < 21; ++i) {
        pieces.push_back(Rect("R" + std::to_string(i), 100, 10, 10));
        raw.push_back(pieces.back().get());
    }
    StartWith(100, 10000, 3, raw);
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_NE(boxes.m_requests[0].text.find("2000"), std::string::npos) << boxes.m_requests[0].text;
    EXPECT_TRUE(Laid().empty());
    int toLay = 0;
    for (int i = 0; i < 21; ++i)
        toLay += ToLay("R" + std::to_string(i));
    EXPECT_EQ(toLay, 2100);
    EXPECT_EQ(Pane(4), "未排:2100");
}

TEST_F(AutoLayTest, LargeRoundPiecesAreSimplifiedForTheEngineAndLaid)
{
    // Round pieces traced in points a millimetre apart. Their region outlines step along the 0.1 mm
    // grid: 4 m across, the engine cannot widen it for the gap as it stands; 6 m across, it also holds
    // more points than the engine takes. Each is simplified outward and laid beside two rectangles.
    struct Row {
        float radius;
        int points, fabricCm;
        bool layAgain; // a second lay goes around it
    };
    for (const Row& row : {Row{2000, 12000, 420, true}, Row{3000, 18000, 620, false}}) {
        SCOPED_TRACE("radius " + std::to_string(row.radius));
        std::vector<FloatPoint> path;
        for (int i = 0; i < row.points; ++i)
            path.push_back({static_cast<float>(row.radius * (1 + std::cos(2 * M_PI * i / row.points))),
                            static_cast<float>(row.radius * (1 + std::sin(2 * M_PI * i / row.points)))});
        path.push_back(path.front());
        auto round = cut_test::CutPath(path);
        round->m_info.SetText(CutPieceInfo::kName, "O");
        round->m_info.SetText(CutPieceInfo::kSizeName, "M");
        round->m_info.SetText(CutPieceInfo::kMaterial, "A");
        round->m_info.SetInt(CutPieceInfo::kPieceCount, 1);
        round->m_info.StartLayCounts();
        auto rect = Rect("R", 2, 100, 49.5f);
        CMessageBoxCapture boxes;
        StartWith(row.fabricCm, 1000, 3, {round.get(), rect.get()});
        Command(ID_TAKE_DOWN_ALL);
        for (const auto& box : boxes.m_requests)
            ADD_FAILURE() << box.text;
        ASSERT_EQ(Laid().size(), 3u) << Pane(0);
        EXPECT_EQ(Pane(4), "未排:0");
        EXPECT_EQ(ToLay("O"), 0);
        ExpectSoundLay();
        // Laid, it is a copy the next lay goes around.
        if (!row.layAgain) {
            m_app.reset();
            shelltest::ProcessEvents();
            CloseSingleInstanceMutex();
            continue;
        }
        auto more = Rect("S", 2, 100, 49.5f);
        LoadPieces(WritePieceFile("more.pie", {more.get()}), true);
        Command(ID_TAKE_DOWN_ALL);
        for (const auto& box : boxes.m_requests)
            ADD_FAILURE() << box.text;
        EXPECT_EQ(Laid().size(), 5u) << Pane(0);
        EXPECT_EQ(ToLay("S"), 0);
        ExpectSoundLay();
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST(AutoLayOutline, ADetailedOutlineIsSimplifiedOutwardWithinATenthOfAMillimetre)
{
    // A circle of radius 100 mm in 20000 points.
    nest::COutline circle;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        circle.push_back({100 * std::cos(2 * M_PI * i / n), 100 * std::sin(2 * M_PI * i / n)});
    const nest::COutline simple = SimplifyOutlineOutward(circle, 0.1);
    EXPECT_LE(simple.size(), nest::kMaxOutlinePoints);
    EXPECT_GE(simple.size(), 3u);
    for (const nest::SPoint& p : simple) {
        const double r = std::hypot(p.x, p.y);
        EXPECT_GE(r, 100 - 1e-9);
        EXPECT_LE(r, 100.1 + 1e-9);
    }
    // Every edge stays outside the circle: its nearest point to the centre is no closer than 100.
    for (size_t i = 0; i < simple.size(); ++i) {
        const nest::SPoint a = simple[i], b = simple[(i + 1) % simple.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        EXPECT_GE(std::fabs(a.x * b.y - a.y * b.x) / len, 100 - 1e-6);
    }
}

// A lay with many copies, so the search reports several better lays.
class AutoLayStopTest : public AutoLayTest {
protected:
    static std::unique_ptr<CDrawCutPiece> Shape(const std::string& name, int count, std::vector<FloatPoint> path)
    {
        path.push_back(path.front());
        auto p = cut_test::CutPath(path);
        p->m_info.SetText(CutPieceInfo::kName, name);
        p->m_info.SetText(CutPieceInfo::kSizeName, "M");
        p->m_info.SetText(CutPieceInfo::kMaterial, "A");
        p->m_info.SetInt(CutPieceInfo::kPieceCount, count);
        p->m_info.StartLayCounts();
        return p;
    }
    void StartMany()
    {
        pieces.push_back(Shape("A", 6, {{0, 0}, {90, 0}, {20, 60}}));
        pieces.push_back(Shape("B", 6, {{0, 0}, {70, 0}, {70, 25}, {30, 40}, {0, 25}}));
        pieces.push_back(Shape("C", 6, {{0, 0}, {50, 10}, {40, 55}, {5, 45}}));
        StartWith(20, 500, 2, {pieces[0].get(), pieces[1].get(), pieces[2].get()});
        View().m_layBudget.iterations = 4000;
        View().m_layBudget.threads = 1;
    }
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
};

TEST_F(AutoLayStopTest, StopAfterTheThirdReportKeepsTheBestLay)
{
    StartMany();
    int reports = 0;
    CLayProgressDlg::Figures last;
    View().m_onLayProgressShown = [&](CLayProgressDlg& dialog) {
        dialog.m_onReport = [&](int n) {
            reports = n;
            last = dialog.LastReport();
            if (n == 3)
                dialog.StopButton()->click();
        };
    };
    Command(ID_TAKE_DOWN_ALL);
    EXPECT_GE(reports, 3);
    // The lay kept is the best one reported (whose outlines the engine had grown by 0.15 mm).
    float used = 0;
    for (CDrawCutPiece* p : Laid())
        used = std::max(used, p->m_bounds.GetPointX(1));
    EXPECT_NEAR(used, last.usedLength, 0.3);
    EXPECT_EQ(Laid().size(), 18u);
    EXPECT_EQ(Pane(4), "未排:0");
    EXPECT_EQ(Pane(0).find("停止"), std::string::npos) << Pane(0); // the first lay was whole
    EXPECT_FALSE(View().AutoLayRunning());
    ExpectSoundLay();
}

TEST_F(AutoLayStopTest, ThePanesShowTheBestLaySoFarAndHoldTheirWholeFigures)
{
    StartMany();
    std::vector<std::string> before, underTheWindow;
    for (int i = 1; i <= 5; ++i)
        before.push_back(Pane(i));
    // The window repaints under the progress window, the copies taken down still at the corner.
    auto repaint = [&] {
        View().Invalidate();
        (void)View().viewport()->grab();
    };
    int checked = 0;
    View().m_onLayProgressShown = [&](CLayProgressDlg& dialog) {
        repaint();
        for (int i = 1; i <= 5; ++i)
            underTheWindow.push_back(Pane(i));
        dialog.m_onReport = [&](int n) {
            if (n > 2)
                return;
            repaint();
            const CLayProgressDlg::Figures f = dialog.LastReport();
            char used[64], utilisation[64];
            std::snprintf(used, sizeof used, "已用长度(cm)%3.2f", static_cast<double>(std::lround(f.usedLength)) * 0.1);
            std::snprintf(utilisation, sizeof utilisation, "用料率(%%)%2.2f",
                          static_cast<double>(std::lround(f.utilisation * 100.0)));
            EXPECT_EQ(Pane(1), used) << n;
            EXPECT_EQ(Pane(2), utilisation) << n;
            EXPECT_EQ(Pane(3), "已排:" + std::to_string(f.placed)) << n;
            EXPECT_EQ(Pane(4), "未排:" + std::to_string(f.unplaced)) << n;
            ++checked;
        };
    };
    Command(ID_TAKE_DOWN_ALL);
    EXPECT_EQ(underTheWindow, before); // no figures before the first lay is whole
    EXPECT_EQ(checked, 2);
    EXPECT_EQ(Laid().size(), 18u);
    // Each pane holds its whole text.
    for (int i = 1; i <= 5; ++i) {
        const QLabel* pane = Frame()->GetPane(i);
        EXPECT_GE(pane->width(), pane->sizeHint().width()) << Pane(i);
    }
}

TEST_F(AutoLayStopTest, AStopBeforeTheFirstLayIsWholeSendsTheCopiesBack)
{
    StartMany();
    View().m_onLayProgressShown = [](CLayProgressDlg& dialog) { dialog.StopButton()->click(); };
    Command(ID_TAKE_DOWN_ALL);
    EXPECT_TRUE(Laid().empty());
    EXPECT_EQ(Pane(4), "未排:18");
    EXPECT_EQ(ToLay("A") + ToLay("B") + ToLay("C"), 18);
    EXPECT_NE(Pane(0).find("停止"), std::string::npos) << Pane(0);
}

TEST_F(AutoLayStopTest, ClosingOrANewMarkerDuringALayStopsAndJoinsTheLay)
{
    StartMany();
    // The marker holds pieces loaded: closing and 新建 ask first, answered No.
    CMessageBoxCapture boxes(IDNO);
    // Closing the window at the first report: the lay stops, its thread is joined, the lay kept.
    View().m_onLayProgressShown = [&](CLayProgressDlg& dialog) {
        dialog.m_onReport = [&](int n) {
            if (n == 1) {
                Frame()->close();
                EXPECT_FALSE(View().AutoLayRunning());
            }
        };
    };
    Command(ID_TAKE_DOWN_ALL);
    EXPECT_FALSE(View().AutoLayRunning());
    EXPECT_FALSE(Laid().empty());
    ExpectSoundLay();

    // A new marker at the first report: the lay under it is gone, nothing is taken.
    Frame()->show();
    Command(ID_FILE_NEW);
    LoadPieces(WritePieceFile("again.pie", {pieces[0].get()}));
    View().m_layBudget.iterations = 4000;
    View().m_onLayProgressShown = [&](CLayProgressDlg& dialog) {
        dialog.m_onReport = [&](int n) {
            if (n == 1)
                Frame()->OnCommand(ID_FILE_NEW);
        };
    };
    Command(ID_TAKE_DOWN_ALL);
    EXPECT_FALSE(View().AutoLayRunning());
    EXPECT_TRUE(Laid().empty());

    // The lay let go at the first report, as a fabric switch lets it go before keeping the lay
    // away: the copies not laid go back to the bar.
    LoadPieces(WritePieceFile("third.pie", {pieces[0].get()}));
    View().m_onLayProgressShown = [&](CLayProgressDlg& dialog) {
        dialog.m_onReport = [&](int n) {
            if (n == 1)
                View().EndOperations();
        };
    };
    Command(ID_TAKE_DOWN_ALL);
    EXPECT_FALSE(View().AutoLayRunning());
    EXPECT_TRUE(Laid().empty());
    EXPECT_EQ(ToLay("A"), 6);
}

} // namespace
} // namespace layora_test

namespace layora_test {
namespace {

// The engine's own instances laid through the program, against the engine alone at the same budget,
// threads, seeds and gap: the utilisation the program reaches (of the pieces themselves, over the
// band and the length used) beside the engine's. Slow, so run by hand
// (--gtest_also_run_disabled_tests); it prints the figures.
TEST_F(AutoLayTest, DISABLED_UtilisationThroughTheProgramMatchesTheEngine)
{
    const uint64_t iterations = std::getenv("AUTOLAY_ITERATIONS") ? std::atoll(std::getenv("AUTOLAY_ITERATIONS")) : 300;
    for (const char* name : {"shirts", "trousers", "albano"}) {
        const std::string data = SUITE_TEST_DATA_DIR;
        const std::string path = data.substr(0, data.rfind("/marker/")) + "/nesting/tests/data/" + name + ".json";
        const nest::CNestInstance original = nest::CInstanceReader::ReadFile(path);
        const double scale = 1500.0 / original.m_stripWidth;
        nest::CNestInstance scaled = original;
        scaled.m_stripWidth = 1500.0;
        std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
        std::vector<CDrawCutPiece*> raw;
        double areaPerSet = 0;
        for (nest::CNestItem& item : scaled.m_items) {
            std::vector<FloatPoint> outline;
            for (nest::SPoint& p : item.m_outline) {
                p.x *= scale;
                p.y *= scale;
                outline.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
            }
            outline.push_back(outline.front());
            item.m_angles = {0, 180};
            item.m_flippable = false;
            double a = 0;
            for (size_t i = 0, j = item.m_outline.size() - 1; i < item.m_outline.size(); j = i++)
                a += item.m_outline[j].x * item.m_outline[i].y - item.m_outline[i].x * item.m_outline[j].y;
            areaPerSet += std::fabs(a) / 2 * item.m_demand;
            auto piece = cut_test::CutPath(outline);
            piece->m_info.SetText(CutPieceInfo::kName, "P" + std::to_string(item.m_id));
            piece->m_info.SetText(CutPieceInfo::kSizeName, "M");
            piece->m_info.SetText(CutPieceInfo::kMaterial, "A");
            piece->m_info.SetInt(CutPieceInfo::kPieceCount, item.m_demand);
            piece->m_info.StartLayCounts();
            raw.push_back(piece.get());
            pieces.push_back(std::move(piece));
        }
        double programSum = 0, engineSum = 0, noGapSum = 0;
        const int seeds = 5;
        for (int seed = 1; seed <= seeds; ++seed) {
            StartWith(150, 100000, 2, raw);
            View().m_layBudget.iterations = iterations;
            View().m_layBudget.seed = static_cast<uint64_t>(seed);
            View().m_layBudget.threads = 2;
            Command(ID_TAKE_DOWN_ALL);
            float used = 0;
            for (CDrawCutPiece* p : Laid())
                used = std::max(used, p->m_bounds.GetPointX(1));
            EXPECT_EQ(Pane(4), "未排:0");
            const double program = areaPerSet / (1500.0 * used);
            nest::CNestOptions options;
            options.m_seconds = 3600;
            options.m_iterations = iterations;
            options.m_seed = static_cast<uint64_t>(seed);
            options.m_threads = 2;
            // The engine at the gap the program keeps, and without one for comparison.
            const double engineNoGap = nest::CNester::Nest(scaled, options).m_utilisation;
            options.m_gap = 0.2;
            const double engine = nest::CNester::Nest(scaled, options).m_utilisation;
            noGapSum += engineNoGap;
            std::printf("%s seed %d: program %.4f engine %.4f (no gap %.4f)\n", name, seed, program, engine,
                        engineNoGap);
            programSum += program;
            engineSum += engine;
            m_app.reset();
            shelltest::ProcessEvents();
            CloseSingleInstanceMutex();
        }
        std::printf("%s mean over %d seeds: program %.2f %% engine %.2f %% (difference %.2f pt; engine without a gap "
                    "%.2f %%)\n",
                    name, seeds, 100 * programSum / seeds, 100 * engineSum / seeds,
                    100 * (engineSum - programSum) / seeds, 100 * noGapSum / seeds);
        EXPECT_LE(100 * (engineSum - programSum) / seeds, 0.5) << name;
    }
}

} // namespace
} // namespace layora_test

namespace layora_test {
namespace {

// A picture of the progress window over a lay on a checked fabric, for a person to look at: run by
// hand on a window system (QT_QPA_PLATFORM=xcb under xvfb-run) with AUTOLAY_SHOT naming the file.
TEST_F(AutoLayTest, DISABLED_ProgressWindowPicture)
{
    const char* shot = std::getenv("AUTOLAY_SHOT");
    if (!shot)
        GTEST_SKIP() << "AUTOLAY_SHOT names the picture";
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    pieces.push_back(MarkerPiece("Front", "M", "A", 6, 2, "Front\nM A", 300, 200));
    pieces.push_back(MarkerPiece("Back", "M", "A", 6, 0, "Back\nM A", 260, 240));
    pieces.push_back(MarkerPiece("Sleeve", "M", "A", 8, 4, "Sleeve\nM A", 220, 120));
    Start();
    Frame()->resize(1280, 800);
    Frame()->show();
    shelltest::ProcessEvents();
    CClothInfo fabric = *Doc()->GetFabric();
    fabric.m_block.width = 150;
    fabric.m_block.length = 600;
    fabric.m_block.grainLimit = 2;
    fabric.m_block.striped = 1;
    fabric.m_block.hCount = 2;
    fabric.m_block.hSpacing[0] = 40;
    fabric.m_block.hSpacing[1] = 20;
    fabric.m_block.vCount = 2;
    fabric.m_block.vSpacing[0] = 40;
    fabric.m_block.vSpacing[1] = 20;
    fabric.UpdateDerived();
    Frame()->SendMessage(WM_FABRIC_SELECTED, reinterpret_cast<uintptr_t>(&fabric), 0);
    LoadPieces(WritePieceFile("style.pie", {pieces[0].get(), pieces[1].get(), pieces[2].get()}));
    View().m_layBudget.iterations = 400;
    View().m_layBudget.threads = 2;
    View().m_onLayProgressShown = [&](CLayProgressDlg& dialog) {
        dialog.m_onReport = [&](int n) {
            if (n != 2)
                return;
            dialog.raise();
            for (int i = 0; i < 20; ++i)
                shelltest::ProcessEvents();
            QScreen* screen = QGuiApplication::primaryScreen();
            ASSERT_NE(screen, nullptr);
            EXPECT_TRUE(screen->grabWindow(0).save(QString::fromUtf8(shot), "PNG"));
        };
    };
    Command(ID_TAKE_DOWN_ALL);
}

} // namespace
} // namespace layora_test
