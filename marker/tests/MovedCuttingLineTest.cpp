// The cutting line of a curved piece sewn on some edges, laid and moved as a user moves it: dropped
// by hand after following the pointer, dragged with the mouse, nudged with the arrow keys, laid by
// 取下所有裁片. The line each copy shows is the one the same copy gives when the marker is saved
// (另存为) and opened again (打开), point for point.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "curves/DrawCurve.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>
#include <iterator>

namespace layora_test {
namespace {

// A piece of ten gently curved edges about 300 × 200 mm, its first point off the 0.1 mm grid,
// sewn 10 mm on its bottom and right sides only.
std::unique_ptr<CDrawCutPiece> CurvedPieceSewnOnSomeEdges(int count)
{
    const FloatPoint corners[] = {{0, 0},     {100, 0},   {200, 0},   {300, 0}, {300, 100},
                                  {300, 200}, {200, 200}, {100, 200}, {0, 200}, {0, 100}};
    const FloatPoint origin{13.37f, 7.77f};
    std::vector<CDrawObj*> edges = cut_test::CurvedEdges({std::begin(corners), std::end(corners)}, 3.3f, origin);
    auto piece = cut_test::SewnPiece(edges, {0, 1, 2, 3, 4}, 10.0f);
    return StyledMarkerPiece(std::make_unique<CDrawCutPiece>(*piece, 0), "Front", count, 0);
}

class MovedCuttingLineTest : public LayoraViewTest {
protected:
    void Key(int key)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(type, key, Qt::NoModifier);
            QApplication::sendEvent(&View(), &e);
        }
        shelltest::ProcessEvents();
    }
    // The pointer pressed at from, moved in steps to to and released there.
    void Drag(FloatPoint from, FloatPoint to, int steps)
    {
        MoveTo(from.x, from.y);
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(from.x, from.y));
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            // A little off the straight way, so that each step moves both ways.
            const float wobble = i < steps ? 7.0f * std::sin(1.3f * static_cast<float>(i)) : 0.0f;
            Mouse(QEvent::MouseMove, Qt::LeftButton,
                  At(from.x + t * (to.x - from.x) + wobble, from.y + t * (to.y - from.y) - wobble));
        }
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(to.x, to.y));
    }
    static FloatPoint Centre(const CDrawCutPiece* p)
    {
        return {(p->m_bounds.GetPointX(0) + p->m_bounds.GetPointX(1)) / 2,
                (p->m_bounds.GetPointY(0) + p->m_bounds.GetPointY(1)) / 2};
    }
    // The points of the line each laid copy is drawn with, in slot order.
    std::vector<std::vector<FloatPoint>> Lines() const
    {
        std::vector<std::vector<FloatPoint>> out;
        for (const CDrawCutPiece* p : Laid()) {
            std::vector<FloatPoint> line;
            const CDrawComposite* drawn = p->CuttingOutline();
            for (int i = 0; drawn && i < drawn->GetChildCount(); ++i)
                line.push_back({drawn->GetChild(i)->GetPointX(0), drawn->GetChild(i)->GetPointY(0)});
            out.push_back(std::move(line));
        }
        return out;
    }
};

TEST_F(MovedCuttingLineTest, TheLineOfACopyMovedIsTheLineTheReopenedFileGives)
{
    enum class Move { DroppedByHand, Dragged, Nudged, TakenDownAll };
    const struct {
        const char* what;
        Move move;
    } cases[] = {{"dropped by hand", Move::DroppedByHand},
                 {"dragged with the mouse", Move::Dragged},
                 {"nudged with the arrow keys", Move::Nudged},
                 {"laid by 取下所有裁片", Move::TakenDownAll}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithFabric(150, 1200, 0);
        auto piece = CurvedPieceSewnOnSomeEdges(3);
        LoadPieces(WritePieceFile("style.pie", {piece.get()}));
        if (c.move == Move::TakenDownAll) {
            Command(ID_TAKE_DOWN_ALL);
        } else {
            // Each copy picked in the bar follows the pointer a long way before it is dropped.
            const FloatPoint drops[] = {{4000.3f, 400.7f}, {7900.6f, 750.2f}, {11500.4f, 500.9f}};
            for (const FloatPoint& at : drops) {
                markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
                for (int i = 0; i < 12; ++i)
                    MoveTo(at.x - 37.3f * static_cast<float>(12 - i), at.y + 11.1f * static_cast<float>(i % 3));
                ClickAt(at.x, at.y);
            }
        }
        ASSERT_EQ(Laid().size(), 3u) << Frame()->GetPaneText(0).toStdString();
        if (c.move == Move::Dragged) {
            for (CDrawCutPiece* p : Laid()) {
                const FloatPoint from = Centre(p);
                Drag(from, {from.x + 43.7f, from.y + 29.3f}, 9);
            }
        } else if (c.move == Move::Nudged) {
            for (CDrawCutPiece* p : Laid()) {
                const FloatPoint at = Centre(p);
                ClickAt(at.x, at.y);
                for (int key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up})
                    Key(key);
            }
        }
        const std::vector<std::vector<FloatPoint>> shown = Lines();
        for (const auto& line : shown)
            ASSERT_GT(line.size(), 20u);

        SaveAs(Path("moved.mrk"));
        Command(ID_FILE_NEW);
        Open(Path("moved.mrk"));
        const std::vector<std::vector<FloatPoint>> reopened = Lines();
        ASSERT_EQ(reopened.size(), shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            ASSERT_EQ(reopened[i].size(), shown[i].size()) << i;
            double far = 0.0;
            for (size_t k = 0; k < shown[i].size(); ++k)
                far = std::max({far, std::fabs(static_cast<double>(reopened[i][k].x) - shown[i][k].x),
                                std::fabs(static_cast<double>(reopened[i][k].y) - shown[i][k].y)});
            EXPECT_EQ(far, 0.0) << "copy " << i;
        }
        EndProgramAndSettings();
    }
}

} // namespace
} // namespace layora_test
