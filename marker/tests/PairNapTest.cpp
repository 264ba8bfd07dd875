// A pair on a napped fabric: a piece of 套中片数 2 and 反转片数 1 (typed into the grid) is cut as a
// left and a right, both with the nap one way. A mirrored copy is the piece mirrored about its grain
// line, so the two copies' grain lines point the same way along the fabric, laid by hand or by
// 取下所有裁片, at 纱向 0 and 90, under 按纱向固定(裁片无旋转) and 同号型裁片180度旋转, saved and opened
// again; 翻转 of a laid copy keeps its grain line's direction too. Tried with an L drawn upright
// (its grain line along its height) and an L lying down (its grain line along its length).
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "PopupMenu.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "view/MarkView.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace layora_test {
namespace {

struct Vec {
    double x, y;
};

// The unit direction of a copy's grain line, from its first end to its last.
Vec GrainOf(const CDrawCutPiece& p)
{
    const CDrawGrainLine* g = p.m_pGrainLine;
    if (!g)
        return {0, 0};
    const double dx = g->GetPointX(1) - g->GetPointX(0), dy = g->GetPointY(1) - g->GetPointY(0);
    const double n = std::hypot(dx, dy);
    return n > 0 ? Vec{dx / n, dy / n} : Vec{0, 0};
}

double Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y;
}

// The corners of a copy's outline (each element's first point).
std::vector<Vec> CornersOf(const CDrawCutPiece& p)
{
    std::vector<Vec> out;
    for (int i = 0; i < p.m_pOutline->GetChildCount(); ++i) {
        const CDrawObj* e = p.m_pOutline->GetChild(i);
        out.push_back({e->GetPointX(0), e->GetPointY(0)});
    }
    return out;
}

// Each point reflected about the line through the origin along the unit direction u.
std::vector<Vec> Reflected(const std::vector<Vec>& points, Vec u)
{
    std::vector<Vec> out;
    for (const Vec& v : points) {
        const double along = 2 * Dot(v, u);
        out.push_back({along * u.x - v.x, along * u.y - v.y});
    }
    return out;
}

// Whether the two sets of points are one set moved (within tolerance), whatever their order.
bool SameSetMoved(std::vector<Vec> a, std::vector<Vec> b, double tolerance)
{
    if (a.size() != b.size() || a.empty())
        return false;
    auto toCorner = [](std::vector<Vec>& s) {
        double x = INFINITY, y = INFINITY;
        for (const Vec& v : s)
            x = std::min(x, v.x), y = std::min(y, v.y);
        for (Vec& v : s)
            v = {v.x - x, v.y - y};
    };
    toCorner(a);
    toCorner(b);
    for (const Vec& v : a) {
        const auto near = std::find_if(b.begin(), b.end(), [&](const Vec& w) {
            return std::fabs(v.x - w.x) <= tolerance && std::fabs(v.y - w.y) <= tolerance;
        });
        if (near == b.end())
            return false;
        b.erase(near);
    }
    return true;
}

// What `mirrored` is to `plain`: "" when it is plain's mirror image about a line along plain's grain
// line (moved anywhere), with its grain line pointing the same way; else what it is not.
std::string MirrorImageFault(const CDrawCutPiece& plain, const CDrawCutPiece& mirrored)
{
    const Vec g = GrainOf(plain), h = GrainOf(mirrored);
    std::ostringstream out;
    if (Dot(g, h) < 0.9999)
        out << "grain lines (" << g.x << ", " << g.y << ") and (" << h.x << ", " << h.y << ") ";
    if (!SameSetMoved(Reflected(CornersOf(plain), g), CornersOf(mirrored), 0.05))
        out << "not the mirror image about the grain line";
    return out.str();
}

// An L of arms 100 and 160 by 40, which no turn brings onto its mirror image, with its grain line
// along its long arm: upright (the long arm along y, as Velmora draws a piece) or lying down.
std::unique_ptr<CDrawCutPiece> LPiece(bool upright, int count, int flipped)
{
    std::vector<FloatPoint> path = {{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 160}, {0, 160}, {0, 0}};
    if (!upright) {
        for (FloatPoint& p : path)
            p = {p.y, p.x};
        std::reverse(path.begin(), path.end()); // counter-clockwise, as the upright one
    }
    auto piece = StyledMarkerPiece(cut_test::CutPath(path), "L", count, flipped);
    auto* grain = upright ? new CDrawGrainLine(20, 20, 20, 140) : new CDrawGrainLine(20, 20, 140, 20);
    grain->m_strText = "L\nM A";
    piece->SetGrainLine(grain);
    return piece;
}

enum class Lay { ByHand, TakeDown };

class PairNapTest : public LayoraViewTest {
protected:
    // The program with the piece loaded (调入裁片), its fabric made (布料设置) 150 cm wide with the
    // 纱向 and 纱向限制 typed and picked in the grid bar, and confirmed (布料确认).
    void StartOnFabric(const CDrawCutPiece& piece, const char* grain, int grainLimit)
    {
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        auto copy = std::make_unique<CDrawCutPiece>(piece);
        LoadPieces(WritePieceFile("style.pie", {copy.get()}));
        Command(ID_MAKE_FABRICS);
        markertest::GridUser fabric(Frame()->m_wndGridBar->Grid());
        fabric.EnterValue(CClothInfo::RowWidth, "150");
        fabric.EnterValue(CClothInfo::RowGrainAngle, grain);
        fabric.PickChoice(CClothInfo::RowGrainLimit, grainLimit);
        ASSERT_EQ(Doc()->GetFabric()->m_block.grainAngle, std::atoi(grain));
        ASSERT_EQ(Doc()->GetFabric()->m_block.grainLimit, grainLimit);
        Command(ID_CONFIRM_FABRIC);
        ASSERT_EQ(Bar().GetPieces().size(), 1u);
    }
    // A click on the bar's only piece: a copy follows the pointer.
    void PickFromBar() { markertest::GridUser(Bar().Grid()).ClickCell(CPieceBar::kFirstSizeRow, 1); }
    // The bar's piece shown in the grid (its cell clicked, the copy in hand given back with a right
    // click), 套中片数 and 反转片数 typed into it.
    void TypeCounts(const char* count, const char* flipped)
    {
        PickFromBar();
        ASSERT_TRUE(View().IsPlacing());
        ClickAt(3000, 700, Qt::RightButton);
        ASSERT_FALSE(View().IsPlacing());
        markertest::GridUser piece(Frame()->m_wndGridBar->Grid());
        piece.EnterValue(4, count);   // 套中片数
        piece.EnterValue(5, flipped); // 反转片数
        const CDrawCutPiece* entry = Bar().GetPieces().front();
        ASSERT_EQ(entry->m_info.GetInt(CutPieceInfo::kToLay), std::atoi(count));
        ASSERT_EQ(entry->m_info.GetInt(CutPieceInfo::kFlippedToLay), std::atoi(flipped));
    }
    // The copy laid by hand with its centre at the point.
    void LayByHandAt(FloatPoint at)
    {
        const size_t before = Laid().size();
        PickFromBar();
        ASSERT_TRUE(View().IsPlacing());
        ClickAt(at.x, at.y);
        ASSERT_EQ(Laid().size(), before + 1) << Frame()->GetPaneText(0).toStdString();
    }
    // The laid pair: the plain copy and the mirrored one.
    void Pair(CDrawCutPiece** plain, CDrawCutPiece** mirrored) const
    {
        *plain = *mirrored = nullptr;
        for (CDrawCutPiece* p : Laid())
            ((p->m_info.GetInt(CutPieceInfo::kOrientation) & 0x2) ? *mirrored : *plain) = p;
    }
    void ExpectPairOneWay() const
    {
        ASSERT_EQ(Laid().size(), 2u) << Frame()->GetPaneText(0).toStdString();
        CDrawCutPiece *plain = nullptr, *mirrored = nullptr;
        Pair(&plain, &mirrored);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(mirrored, nullptr);
        EXPECT_EQ(MirrorImageFault(*plain, *mirrored), "");
        for (CDrawCutPiece* p : Laid())
            EXPECT_TRUE(Doc()->GetFabric()->HoldsPiece(*p));
        EXPECT_EQ(CMarkView::PiecesOverlap(plain, mirrored), 0);
    }
};

// A pair of each L at 纱向 0 and 90, under 按纱向固定 and 同号型裁片180度旋转, laid by hand and by
// 取下所有裁片: the mirrored copy is the plain one mirrored about its grain line, the grain lines point
// one way; so after 另存为 and 打开.
TEST_F(PairNapTest, APairsGrainLinesPointOneWayAndTheMirroredCopyIsTheMirrorImage)
{
    struct Case {
        bool upright;
        const char* grain;
        int grainLimit; // 3 按纱向固定(裁片无旋转), 1 同号型裁片180度旋转
        Lay lay;
    };
    std::vector<Case> cases;
    for (bool upright : {true, false})
        for (const char* grain : {"0", "90"})
            for (int grainLimit : {3, 1})
                for (Lay lay : {Lay::ByHand, Lay::TakeDown})
                    cases.push_back({upright, grain, grainLimit, lay});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.upright ? "upright L" : "L lying down") + ", 纱向 " + c.grain +
                     (c.grainLimit == 3 ? ", 按纱向固定" : ", 同号型裁片180度旋转") +
                     (c.lay == Lay::ByHand ? ", by hand" : ", 取下所有裁片"));
        StartOnFabric(*LPiece(c.upright, 1, 0), c.grain, c.grainLimit);
        TypeCounts("2", "1");
        if (c.lay == Lay::ByHand) {
            LayByHandAt({400, 500});
            LayByHandAt({900, 500});
        } else {
            Command(ID_TAKE_DOWN_ALL);
        }
        {
            SCOPED_TRACE("laid");
            ExpectPairOneWay();
        }
        SaveAs(Path("pair.sff"));
        {
            CMessageBoxCapture keep(IDNO);
            Open(Path("pair.sff"));
        }
        {
            SCOPED_TRACE("opened");
            ExpectPairOneWay();
        }
        EndProgramAndSettings();
    }
}

// 翻转 of a laid copy (selected with a click, from its context menu) mirrors it about its grain
// line, at every 纱向: the grain line keeps its direction and the copy becomes its mirror image.
TEST_F(PairNapTest, FlipMirrorsALaidCopyAboutItsGrainLine)
{
    struct Case {
        bool upright;
        const char* grain;
    };
    for (const Case& c : {Case{true, "0"}, Case{true, "90"}, Case{true, "45"}, Case{false, "0"}, Case{false, "90"},
                          Case{false, "-30"}}) {
        SCOPED_TRACE(std::string(c.upright ? "upright L" : "L lying down") + ", 纱向 " + c.grain);
        StartOnFabric(*LPiece(c.upright, 1, 0), c.grain, 3);
        LayByHandAt({600, 600});
        CDrawCutPiece* laid = Laid().front();
        ASSERT_EQ(laid->m_info.GetInt(CutPieceInfo::kFlipAllowed), 1);
        const CDrawCutPiece before(*laid);
        // The middle of its grain line lies on the L's long arm.
        const float x = (laid->m_pGrainLine->GetPointX(0) + laid->m_pGrainLine->GetPointX(1)) / 2;
        const float y = (laid->m_pGrainLine->GetPointY(0) + laid->m_pGrainLine->GetPointY(1)) / 2;
        ClickAt(x, y);
        {
            CPopupMenuCapture menu(ID_LAY_FLIP);
            ClickAt(x, y, Qt::RightButton);
            ASSERT_FALSE(menu.m_shown.empty());
        }
        ASSERT_NE(laid->m_info.GetInt(CutPieceInfo::kOrientation) & 0x2, 0) << Frame()->GetPaneText(0).toStdString();
        EXPECT_EQ(MirrorImageFault(before, *laid), "");
        EXPECT_TRUE(Doc()->GetFabric()->HoldsPiece(*laid));
        EndProgramAndSettings();
    }
}

// The mirrored copy of a pair taken back (取回裁片) after 清除 emptied the bar comes back as the
// piece it was laid from, unturned and unmirrored: its grain line points as the piece's did.
TEST_F(PairNapTest, AMirroredCopyTakenBackWithoutItsEntryComesBackAsThePiece)
{
    struct Case {
        bool upright;
        const char* grain;
    };
    for (const Case& c : {Case{true, "0"}, Case{true, "90"}, Case{false, "0"}, Case{false, "90"}}) {
        SCOPED_TRACE(std::string(c.upright ? "upright L" : "L lying down") + ", 纱向 " + c.grain);
        const auto piece = LPiece(c.upright, 1, 0);
        StartOnFabric(*piece, c.grain, 3);
        TypeCounts("2", "1");
        LayByHandAt({400, 500});
        LayByHandAt({900, 500});
        CDrawCutPiece *plain = nullptr, *mirrored = nullptr;
        Pair(&plain, &mirrored);
        ASSERT_NE(mirrored, nullptr);
        Command(ID_CLEAR_PIECES);
        ASSERT_TRUE(Bar().GetPieces().empty());
        ClickAt((mirrored->m_pGrainLine->GetPointX(0) + mirrored->m_pGrainLine->GetPointX(1)) / 2,
                (mirrored->m_pGrainLine->GetPointY(0) + mirrored->m_pGrainLine->GetPointY(1)) / 2);
        Command(ID_LAY_TAKE_BACK);
        ASSERT_EQ(Bar().GetPieces().size(), 1u) << Frame()->GetPaneText(0).toStdString();
        const CDrawCutPiece& entry = *Bar().GetPieces().front();
        EXPECT_GT(Dot(GrainOf(entry), GrainOf(*piece)), 0.9999);
        EXPECT_TRUE(SameSetMoved(CornersOf(entry), CornersOf(*piece), 0.05));
        EndProgramAndSettings();
    }
}

// The rule against a construction of the test's own, over random shapes: a piece mirrored is its
// reflection about the line along its grain line through the middle of its bounds, its grain line
// pointing as before and its bounds around it; a piece without a grain line is reflected about the
// level line through that middle, as the fabric's length runs.
TEST(PairNapRule, AMirroredPieceIsItsReflectionAboutItsGrainLine)
{
    SetCurrentDeliverable(Deliverable::Layora);
    std::mt19937 random(138);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double pi = std::acos(-1.0);
    for (int shape = 0; shape < 3000; ++shape) {
        SCOPED_TRACE(shape);
        // A star-shaped outline of 3 to 12 corners about a random centre, counter-clockwise.
        const int n = 3 + static_cast<int>(unit(random) * 10);
        const double cx = unit(random) * 2000 - 1000, cy = unit(random) * 2000 - 1000;
        std::vector<double> angles;
        for (int i = 0; i < n; ++i)
            angles.push_back(unit(random) * 2 * pi);
        std::sort(angles.begin(), angles.end());
        std::vector<FloatPoint> path;
        for (double a : angles) {
            const double r = 20 + unit(random) * 300;
            path.push_back({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
        }
        path.push_back(path.front());
        auto piece = cut_test::CutPath(path);
        // No grain line, or one along x, along y, or at any angle, either way.
        const int kind = shape % 5;
        const double quarter[] = {0, 0, pi / 2, 0, 0};
        const double ga =
            kind == 3 || kind == 4 ? unit(random) * 2 * pi : quarter[kind] + (unit(random) < 0.5 ? pi : 0);
        if (kind != 0) {
            const double len = 50 + unit(random) * 200;
            const float gx = static_cast<float>(cx), gy = static_cast<float>(cy);
            piece->SetGrainLine(new CDrawGrainLine(gx, gy, gx + static_cast<float>(len * std::cos(ga)),
                                                   gy + static_cast<float>(len * std::sin(ga))));
        }
        const std::vector<Vec> corners = CornersOf(*piece);
        const Vec grain = kind != 0 ? GrainOf(*piece) : Vec{1, 0};
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const Vec& v : corners)
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        const Vec middle{(x0 + x1) / 2, (y0 + y1) / 2};
        std::vector<Vec> expected;
        for (const Vec& v : corners) {
            const Vec d{v.x - middle.x, v.y - middle.y};
            const double along = 2 * Dot(d, grain);
            expected.push_back({middle.x + along * grain.x - d.x, middle.y + along * grain.y - d.y});
        }

        piece->m_info.SetInt(CutPieceInfo::kFlipAllowed, 1);
        ASSERT_TRUE(piece->Mirror(0, 0));
        const std::vector<Vec> got = CornersOf(*piece);
        ASSERT_EQ(got.size(), expected.size());
        for (const Vec& e : expected) {
            const bool found = std::any_of(got.begin(), got.end(), [&](const Vec& g) {
                return std::fabs(g.x - e.x) <= 0.01 && std::fabs(g.y - e.y) <= 0.01;
            });
            ASSERT_TRUE(found) << "kind " << kind << ": (" << e.x << ", " << e.y << ")";
        }
        if (kind != 0) {
            EXPECT_GT(Dot(GrainOf(*piece), grain), 1 - 1e-6) << "kind " << kind;
        }
        double bx0 = INFINITY, by0 = INFINITY, bx1 = -INFINITY, by1 = -INFINITY;
        for (const Vec& v : got)
            bx0 = std::min(bx0, v.x), by0 = std::min(by0, v.y), bx1 = std::max(bx1, v.x), by1 = std::max(by1, v.y);
        EXPECT_NEAR(piece->m_bounds.GetPointX(0), bx0, 0.01);
        EXPECT_NEAR(piece->m_bounds.GetPointY(0), by0, 0.01);
        EXPECT_NEAR(piece->m_bounds.GetPointX(1), bx1, 0.01);
        EXPECT_NEAR(piece->m_bounds.GetPointY(1), by1, 0.01);
        EXPECT_EQ(piece->m_info.GetInt(CutPieceInfo::kOrientation) & 0x2, 0x2);
    }
    SetCurrentDeliverable(Deliverable::Velmora);
}

} // namespace
} // namespace layora_test
