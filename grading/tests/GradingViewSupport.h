// The grading view's tests: a graded piece file opened with 打开, groups brought into the view by
// clicks on the piece manager bar, the view's mouse played as a user plays it, and stand-ins in
// place of the grading dialogs that write down what the view tells them.
#pragma once

#include "GradoraTestSupport.h"

#include "app/ChildFrame.h"
#include "bars/PieceBar.h"
#include "cutpieces/GradePointList.h"
#include "view/DesignView.h"
#include "view/GradePicks.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gradora_test {

struct PointDlgStandIn : IPointGradeDlg {
    int current = -1;
    std::vector<std::string> told;
    int GetCurrentPoint() const override { return current; }
    void SetCurrentPoint(int index) override
    {
        current = index;
        told.push_back("current " + std::to_string(index));
    }
    void CopyFromPoint(int mode, int index) override
    {
        told.push_back("copy " + std::to_string(mode) + " " + std::to_string(index));
    }
    void AlignAtPoint(int index, const std::string& name, const std::string& material) override
    {
        told.push_back("align " + std::to_string(index) + " " + name + "/" + material);
    }
    void TakeSelection() override { told.push_back("selection"); }
};

struct LineDlgStandIn : ILineGradeDlg {
    std::string name, material;
    int entry = -1;
    std::vector<std::string> told;
    bool CanAddGradeLine() override { return true; }
    void ShowGradeLine(const std::string& n, const std::string& m, int e) override
    {
        told.push_back("show " + n + "/" + m + " " + std::to_string(e));
    }
    bool GetCurrentLine(std::string* n, std::string* m, int* e) const override
    {
        if (entry < 0)
            return false;
        *n = name;
        *m = material;
        *e = entry;
        return true;
    }
    void SetCurrentLine(const std::string& n, const std::string& m, int e) override
    {
        name = n;
        material = m;
        entry = e;
        told.push_back("line " + n + "/" + m + " " + std::to_string(e));
    }
};

struct EqualDlgStandIn : IEqualGradeDlg {};

// A group of the file: three sizes S, M (the base) and L of a rectangle w × h, w + 10 × h and
// w + 20 × h.
struct GroupSpec {
    std::string name;
    std::string material = "fabric";
    float w = 100.0f;
    float h = 60.0f;
};

class GradingViewTest : public GradoraTest {
protected:
    void TearDown() override
    {
        g_pPointGradeDlg = nullptr;
        g_pLineGradeDlg = nullptr;
        g_pEqualGradeDlg = nullptr;
        g_nGradeMode = GRADE_PICK_NONE;
        g_nLinePointCount = 0;
        GradoraTest::TearDown();
    }

    // Opens the file of the groups with the grading points (and the sizes' shown flags), the
    // program's window at the given size with the document window filling it.
    CDesignView& OpenGroups(const std::vector<GroupSpec>& groups, const std::vector<GradePointRecord>& points = {},
                            QSize window = {1000, 700}, bool showL = true,
                            const std::function<void(CDrawCutPiece&, float w)>& decorate = {})
    {
        Start();
        Frame()->resize(window);
        PieceFileSpec spec;
        for (const GroupSpec& g : groups) {
            float w = g.w;
            const std::pair<const char*, COLORREF> sizes[] = {{"S", 0x0000FF}, {"M", 0x808000}, {"L", 0x00FFFF}};
            for (const auto& [size, colour] : sizes) {
                // The pieces of a graded file carry their size's colour.
                spec.pieces.push_back(piece_file_test::NamedPiece(g.name, size, g.material, w, g.h));
                spec.pieces.back()->m_info.SetColour(colour);
                spec.pieces.back()->m_crColor = colour;
                if (decorate)
                    decorate(*spec.pieces.back(), w);
                w += g.w > 0.0f ? 10.0f : 0.0f;
            }
            spec.groups.push_back(piece_file_test::GroupBytes(g.name, g.material, 0));
        }
        spec.points = points;
        auto sizeL = piece_file_test::SizeBytes("L", 0x00FFFF, false);
        sizeL[29] = showL ? 1 : 0;
        spec.sizes = {piece_file_test::SizeBytes("S", 0x0000FF, false), piece_file_test::SizeBytes("M", 0x808000, true),
                      sizeL};
        EXPECT_TRUE(Open(Write("style.pie", spec.File())));
        ShowOpenedDocument();
        return View();
    }
    // The opened document's window filling the frame and the piece bar one cell wide, as the
    // tests' clicks and pictures expect.
    void ShowOpenedDocument()
    {
        CChildFrame* child = Frame()->GetActiveChildFrame();
        EXPECT_NE(child, nullptr);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(child ? child->parentWidget() : nullptr))
            sub->showMaximized();
        shelltest::ProcessEvents();
        Frame()->m_wndPieceBar->resize(CPieceBar::kCellSize + 20, 600);
        shelltest::ProcessEvents();
    }
    // The index of group front/fabric's grading point at (x, y) in the workspace's list; -1 none.
    static int IndexIn(GradingSpace& space, float x, float y)
    {
        auto pos = space.points.FindIndexAt("front", "fabric", x, y);
        return pos ? space.points.IndexOf(CGradePointList::GetRecord(pos)) : -1;
    }
    static int IndexAt(float x, float y) { return IndexIn(theGradingSpace, x, y); }
    CDesignView& View() { return *Frame()->GetActiveView(); }

    // A left click on the piece manager bar's cell (a row of the current material).
    void ClickBar(int row)
    {
        CPieceBar& bar = *Frame()->m_wndPieceBar;
        const QPointF p(10, row * CPieceBar::kCellSize + 10);
        QMouseEvent press(QEvent::MouseButtonPress, p, bar.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, bar.mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&bar, &release);
        shelltest::ProcessEvents();
    }

    // The client pixel of a model point.
    CPoint ClientOf(FloatPoint model)
    {
        CPoint out;
        View().ModelToClient(&model, 1, &out);
        return out;
    }
    // A model point of the group of nest i in that nest.
    FloatPoint InNest(int i, FloatPoint p) { return {p.x + View().NestShift(View().GetNest(i)).x, p.y + View().NestShift(View().GetNest(i)).y}; }

    // Mouse events on the view's window as the user makes them.
    void Send(QEvent::Type type, CPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QWidget* w = View().viewport();
        const QPointF p(at.x, at.y);
        QMouseEvent e(type, p, w->mapToGlobal(p), button, held, keys);
        QApplication::sendEvent(w, &e);
    }
    void Move(CPoint at, Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Send(QEvent::MouseMove, at, Qt::NoButton, held, keys);
    }
    void LeftClick(CPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Move(at, Qt::NoButton, keys);
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, keys);
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, keys);
    }
    // A drag with the left button from a to b (a move on the way).
    void LeftDrag(CPoint a, CPoint b)
    {
        Move(a);
        Send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        Move({(a.x + b.x) / 2, (a.y + b.y) / 2}, Qt::LeftButton);
        Move(b, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    }
    void RightClick(CPoint at)
    {
        Send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Send(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }

    // Index of the record of the group with that point number.
    static GradePointRecord* Record(int index) { return theGradingSpace.points.GetAt(index); }
};

// A grading point of the file that keeps the position given: its links name points "on the part"
// (-1), which a read does not take positions from.
inline GradePointRecord FreePoint(const std::string& name, float x, float y, int ordinal, uint8_t grading = 1,
                                  uint8_t key = 1, const std::string& material = "fabric")
{
    GradePointRecord r = piece_file_test::Point(name, material, x, y, grading, key, ordinal, 2);
    r.pointIndex[0] = -1;
    r.pointIndex[1] = -1;
    return r;
}

} // namespace gradora_test
