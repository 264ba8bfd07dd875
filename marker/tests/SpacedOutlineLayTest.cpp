// The spacing around outlines that meet themselves: a piece with a spike out and back along one line
// (as the 0.1 mm grid makes of a near-reversal on a small piece) and a figure eight of two equal
// lobes, laid by 取下所有裁片 with the spacing typed into the bar piece's grid.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <cstdlib>
#include <string>
#include <vector>

namespace layora_test {
namespace {

class SpacedOutlineLayTest : public LayoraTest {
protected:
    CMarkView& View() const { return *Frame()->GetView(); }
    CPieceBar& Bar() const { return *Frame()->m_wndPieceBar; }
    std::string Pane(int i) const { return Frame()->GetPane(i)->text().toStdString(); }
};

TEST_F(SpacedOutlineLayTest, TheSpacingHoldsAroundASpikeAndAFigureEightOfEveryCopyLaid)
{
    // Four copies, one of them mirrored (反转片数), turned by quarters as the lay finds best, with
    // X向间隔 and Y向间隔 typed into the grid: every copy is laid; each copy's region holds every
    // point within half the spacing of each corner of its outline along x and along y at once (the
    // spike's tip, a lobe's far corner), and every two copies keep the spacing apart. No message:
    // no piece is refused.
    struct Shape {
        const char* what;
        std::vector<FloatPoint> path;
    };
    const Shape shapes[] = {
        {"50 x 30 with a 50 mm spike", {{0, 0}, {50, 0}, {50, 15}, {100, 15}, {50, 15}, {50, 30}, {0, 30}, {0, 0}}},
        {"a figure eight of two equal lobes", {{0, 0}, {40, 40}, {40, 0}, {0, 40}, {0, 0}}},
    };
    const struct {
        const char *x, *y;
    } spacings[] = {{"4", "4"}, {"4", "2"}};
    for (const Shape& shape : shapes)
        for (const auto& spacing : spacings) {
            SCOPED_TRACE(std::string(shape.what) + " at " + spacing.x + " x " + spacing.y);
            CMessageBoxCapture boxes;
            auto piece = cut_test::CutPath(shape.path);
            piece->m_info.SetText(CutPieceInfo::kName, "R");
            piece->m_info.SetText(CutPieceInfo::kSizeName, "M");
            piece->m_info.SetText(CutPieceInfo::kMaterial, "A");
            piece->m_info.SetInt(CutPieceInfo::kPieceCount, 4);
            piece->m_info.SetInt(CutPieceInfo::kFlippedCount, 1);
            piece->m_info.StartLayCounts();
            StartWithFabric(15, 200, 0);
            LoadPieces(WritePieceFile("style.pie", {piece.get()}));
            View().m_layBudget.iterations = 100;

            // A click on the size's cell shows the bar piece in the grid (and hands a copy to
            // place, given back with a right click); the spacing is typed there.
            markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
            ASSERT_TRUE(View().IsPlacing());
            FloatPoint away{1500, 20};
            CPoint at;
            View().ModelToClient(&away, 1, &at);
            for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(type, QPointF(at.x, at.y), View().viewport()->mapToGlobal(QPointF(at.x, at.y)),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::RightButton) : Qt::NoButton,
                              Qt::NoModifier);
                QApplication::sendEvent(View().viewport(), &e);
                shelltest::ProcessEvents();
            }
            ASSERT_FALSE(View().IsPlacing());
            markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
            grid.EnterValue(9, spacing.x); // X向间隔(mm)
            grid.EnterValue(8, spacing.y); // Y向间隔(mm)
            const int sx = std::atoi(spacing.x), sy = std::atoi(spacing.y);
            ASSERT_EQ(Bar().FindPiece("R", "M", "A")->m_info.GetInt(CutPieceInfo::kSpacingX), sx);
            ASSERT_EQ(Bar().FindPiece("R", "M", "A")->m_info.GetInt(CutPieceInfo::kSpacingY), sy);

            Command(ID_TAKE_DOWN_ALL);
            EXPECT_EQ(Pane(4), "未排:0") << Pane(0);
            for (const auto& box : boxes.m_requests)
                ADD_FAILURE() << box.text; // a piece refused, or a region not made
            const std::vector<CDrawCutPiece*> laid = Laid();
            EXPECT_EQ(laid.size(), 4u);
            const float hx = 0.5f * static_cast<float>(sx) - 0.25f, hy = 0.5f * static_cast<float>(sy) - 0.25f;
            for (size_t a = 0; a < laid.size(); ++a) {
                CDrawCutPiece& copy = *laid[a];
                int bare = 0;
                for (int i = 0; i < copy.m_pOutline->GetChildCount(); ++i) {
                    const CDrawObj* e = copy.m_pOutline->GetChild(i);
                    for (const float dx : {-hx, hx})
                        for (const float dy : {-hy, hy})
                            if (copy.ContainsPoint(e->GetPointX(0) + dx, e->GetPointY(0) + dy, 0) != &copy)
                                ++bare;
                }
                EXPECT_EQ(bare, 0) << a;
                for (size_t b = a + 1; b < laid.size(); ++b)
                    EXPECT_TRUE(KeepSpacing(copy, *laid[b], sx, sy))
                        << a << " and " << b << ": " << OutlineBoxDistance(copy, *laid[b], sx, sy);
            }
            EndProgramAndSettings();
        }
}

} // namespace
} // namespace layora_test
