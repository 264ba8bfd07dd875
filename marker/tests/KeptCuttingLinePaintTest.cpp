// The cutting line a laid copy keeps, as the marker view paints it: a repaint takes no key of any
// copy's shape (the keys are taken when a shape changes), and after each edit a user makes (a turn,
// a flip, a nudge with the arrow keys, a drag, a shrinkage) the next repaint draws the line of the
// copy as it now lies, the line a copy traced afresh has.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"

#include "DC.h"
#include "PopupMenu.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "base/PointList.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace layora_test {
namespace kept_cutting_line_paint {

class KeptCuttingLinePaintTest : public LayoraViewTest {
protected:
    std::vector<std::string> Paint()
    {
        CRecordingDC dc;
        View().OnDraw(&dc);
        return dc.m_calls;
    }
    FloatPoint Centre(const CDrawCutPiece& copy) const
    {
        return {(copy.m_bounds.GetPointX(0) + copy.m_bounds.GetPointX(1)) / 2,
                (copy.m_bounds.GetPointY(0) + copy.m_bounds.GetPointY(1)) / 2};
    }
    // The painting reaches the model point, within a pixel.
    bool Reaches(const std::vector<std::string>& calls, FloatPoint m) const
    {
        FloatPoint p = m;
        View().ModelToLogicalF(&p, 1);
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const std::string at = std::to_string(x + dx) + "," + std::to_string(y + dy);
                for (const std::string& c : calls)
                    if (c.find(at) != std::string::npos)
                        return true;
            }
        return false;
    }
    // An edit of a laid copy as a user makes it.
    struct Edit {
        const char* what;
        std::function<void(CDrawCutPiece&)> make;
    };
    // The copy picked by a click and the command chosen from its right-click menu.
    std::function<void(CDrawCutPiece&)> Menu(unsigned id)
    {
        return [this, id](CDrawCutPiece& copy) {
            const FloatPoint c = Centre(copy);
            ClickAt(c.x, c.y);
            CPopupMenuCapture popup(id);
            ClickAt(c.x, c.y, Qt::RightButton);
            ASSERT_FALSE(popup.m_shown.empty());
        };
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(type, key, mods);
            QApplication::sendEvent(&View(), &e);
        }
        shelltest::ProcessEvents();
    }
};

TEST_F(KeptCuttingLinePaintTest, ARepaintTakesNoKeyAndEachEditRedrawsTheLineOfTheCopyAsItLies)
{
    // A trapezoid sewn on its sloped side only: cut on its cutting line.
    auto piece = SewnMarkerPiece("Front", cut_test::Lines({{0, 0}, {100, 0}, {80, 50}, {0, 50}, {0, 0}}), 1, 2, 0);
    StartWithFabric(150, 400, 0);
    LoadPieces(WritePieceFile("style.pie", {piece.get()}));
    ASSERT_TRUE(View().GetSwitch(CMarkView::ShowSeamAllowance));
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ASSERT_TRUE(View().IsPlacing());
    ClickAt(300, 300);
    ASSERT_EQ(Laid().size(), 1u) << Frame()->GetPaneText(0).toStdString();
    CDrawCutPiece& laid = *Laid()[0];
    ASSERT_EQ(laid.CutsOn(), CCutPieceData::CutOn::CuttingLine);

    const Edit edits[] = {
        {"nothing", [](CDrawCutPiece&) {}},
        {"旋转90度", Menu(ID_LAY_ROTATE_90)},
        {"翻转", Menu(ID_LAY_FLIP)},
        {"旋转180度", Menu(ID_LAY_ROTATE_180)},
        {"nudged with Shift and the arrow key",
         [this](CDrawCutPiece& copy) {
             const FloatPoint c = Centre(copy);
             ClickAt(c.x, c.y);
             Key(Qt::Key_Right, Qt::ShiftModifier);
         }},
        {"dragged",
         [this](CDrawCutPiece& copy) {
             const FloatPoint c = Centre(copy);
             MoveTo(c.x, c.y);
             Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(c.x, c.y));
             Mouse(QEvent::MouseMove, Qt::NoButton, At(c.x + 37.3f, c.y + 21.1f));
             Mouse(QEvent::MouseMove, Qt::NoButton, At(c.x + 74.6f, c.y + 42.2f));
             Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(c.x + 74.6f, c.y + 42.2f));
         }},
        {"shrunk", [](CDrawCutPiece& copy) { ASSERT_TRUE(copy.SetShrinkage(0.05f, 0.03f)); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        const std::vector<FloatPoint> before = cut_test::PointsOf(laid.m_pOutline);
        edit.make(laid);
        // The edit was made.
        const std::vector<FloatPoint> after = cut_test::PointsOf(laid.m_pOutline);
        bool moved = false;
        for (size_t i = 0; i < before.size() && i < after.size(); ++i)
            moved = moved || before[i].x != after[i].x || before[i].y != after[i].y;
        EXPECT_EQ(moved, edit.what != std::string("nothing"));
        ASSERT_EQ(Laid().size(), 1u);
        const std::vector<std::string> painted = Paint();
        // The line drawn is the copy's as it lies now, the one traced afresh from its outline and
        // seam lines; every corner of it is painted.
        const std::vector<FloatPoint> kept = laid.CuttingPoints();
        CPointList traced;
        CCutPieceData::CollectCuttingOutline(laid.m_pOutline, laid.m_pSeamOutline, laid.m_pRelations, &traced);
        ASSERT_EQ(kept.size(), static_cast<size_t>(traced.GetSize()));
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_NEAR(kept[i].x, traced[static_cast<int>(i)].x, 0.02f) << i;
            EXPECT_NEAR(kept[i].y, traced[static_cast<int>(i)].y, 0.02f) << i;
        }
        for (const FloatPoint& corner : kept)
            EXPECT_TRUE(Reaches(painted, corner)) << corner.x << "," << corner.y;
        // A repaint after it takes no key of the copy's shape.
        const uint64_t keys = CCutPieceData::KeysTaken();
        Paint();
        EXPECT_EQ(CCutPieceData::KeysTaken(), keys);
    }
}

// A copy sewn all round is cut on its seam outline, whose points follow the copy as it lies: after
// each edit they are the points its seam lines give in the outline's order, given without looking
// for which seam line each element names once more than the decision of what the copy is cut on
// does (once, after an edit that moves it). Each look went over the piece's elements, members and
// relations, and giving the points looked twice more.
TEST_F(KeptCuttingLinePaintTest, ACopySewnAllRoundGivesItsSeamLinesPointsWithoutSearchingForThemAgain)
{
    struct Shape {
        const char* name;
        std::vector<CDrawObj*> edges;
        std::vector<float> widths; // edge by edge
    };
    Shape shapes[] = {
        {"Notched",
         cut_test::Lines({{0, 0}, {120, 0}, {120, 90}, {70, 90}, {60, 60}, {50, 90}, {0, 90}, {0, 0}}),
         {10, 6, 8, 12, 5, 9, 7}},
        {"Curved", cut_test::CurvedEdges({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, 3.0f), {10, 10, 7, 4}},
    };
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    for (Shape& shape : shapes) {
        auto pattern = cut_test::SewnPiece(shape.edges, {}, 0.0f);
        const Deliverable was = CurrentDeliverable();
        SetCurrentDeliverable(Deliverable::Velmora);
        for (size_t i = 0; i < shape.widths.size(); ++i) {
            CDrawObj* e = pattern->GetOutlineElement(static_cast<int>(i));
            CDrawObj* both[2] = {e, e};
            const int ends[2] = {0, 1};
            const float widths[2] = {shape.widths[i], shape.widths[i]};
            pattern->SetSeamAllowance(both, ends, widths, 2);
        }
        SetCurrentDeliverable(was);
        pieces.push_back(StyledMarkerPiece(std::make_unique<CDrawCutPiece>(*pattern, 0), shape.name, 1, 0));
    }
    StartWithFabric(150, 600, 0);
    LoadPieces(WritePieceFile("style.pie", {pieces[0].get(), pieces[1].get()}));
    ASSERT_TRUE(View().GetSwitch(CMarkView::ShowSeamAllowance));
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ClickAt(100, 100);
    markertest::GridUser(Bar().Grid()).ClickCell(2, 2);
    ClickAt(400, 100);
    ASSERT_EQ(Laid().size(), 2u) << Frame()->GetPaneText(0).toStdString();
    for (const CDrawCutPiece* copy : Laid())
        ASSERT_EQ(copy->CutsOn(), CCutPieceData::CutOn::SeamOutline);
    Paint();

    const Edit edits[] = {
        {"旋转90度", Menu(ID_LAY_ROTATE_90)},
        {"翻转", Menu(ID_LAY_FLIP)},
        {"旋转180度", Menu(ID_LAY_ROTATE_180)},
        {"dragged",
         [this](CDrawCutPiece& copy) {
             const FloatPoint c = Centre(copy);
             MoveTo(c.x, c.y);
             Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(c.x, c.y));
             Mouse(QEvent::MouseMove, Qt::NoButton, At(c.x + 37.3f, c.y + 121.1f));
             Mouse(QEvent::MouseMove, Qt::NoButton, At(c.x + 74.6f, c.y + 242.2f));
             Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(c.x + 74.6f, c.y + 242.2f));
         }},
    };
    for (size_t k = 0; k < 2; ++k)
        for (const Edit& edit : edits) {
            CDrawCutPiece& laid = *Laid()[k];
            SCOPED_TRACE(std::string(edit.what) + " " + laid.m_info.GetText(CutPieceInfo::kName));
            const std::vector<FloatPoint> before = cut_test::PointsOf(laid.m_pOutline);
            const uint64_t searches = CCutPieceData::SeamLineSearches();
            edit.make(laid);
            ASSERT_EQ(Laid().size(), 2u);
            const std::vector<FloatPoint> after = cut_test::PointsOf(laid.m_pOutline);
            bool moved = false;
            for (size_t i = 0; i < before.size() && i < after.size(); ++i)
                moved = moved || before[i].x != after[i].x || before[i].y != after[i].y;
            ASSERT_TRUE(moved); // the edit was made
            // The edit and the repaint after it look for the seam lines once at most: to decide
            // again what the edited copy is cut on.
            Paint();
            EXPECT_LE(CCutPieceData::SeamLineSearches() - searches, 1u);
            // The points are those of the seam outline as the copy lies, point for point.
            for (const CDrawCutPiece* copy : Laid()) {
                ASSERT_EQ(copy->CutsOn(), CCutPieceData::CutOn::SeamOutline);
                const uint64_t asked = CCutPieceData::SeamLineSearches();
                const std::vector<FloatPoint> points = copy->CuttingPoints();
                EXPECT_EQ(CCutPieceData::SeamLineSearches(), asked);
                CPointList collected;
                CCutPieceData::CollectCuttingOutline(copy->m_pOutline, copy->m_pSeamOutline, copy->m_pRelations,
                                                     &collected);
                ASSERT_EQ(points.size(), static_cast<size_t>(collected.GetSize()));
                for (size_t i = 0; i < points.size(); ++i) {
                    EXPECT_EQ(points[i].x, collected[static_cast<int>(i)].x) << i;
                    EXPECT_EQ(points[i].y, collected[static_cast<int>(i)].y) << i;
                }
            }
        }
}

} // namespace kept_cutting_line_paint
} // namespace layora_test
