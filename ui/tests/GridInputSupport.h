// Shared by the grid's interaction tests: a shown, active window with a small grid in it, mouse
// events sent straight to the grid's client area, keys sent to the widget with the focus, and a
// look at the in-place control that is open.
#pragma once

#include "GridInPlaceEdit.h"
#include "GridTestSupport.h"
#include "VirtualKeys.h"

#include <QMouseEvent>
#include <QTest>

namespace gridtest {

// A grid whose pointer position (what the auto-scroll timer reads) the test sets.
class PointerGrid : public FixedMetricsGrid {
public:
    using FixedMetricsGrid::FixedMetricsGrid;
    CPoint m_cursor;

protected:
    bool ReadCursorPos(CPoint* p) const override
    {
        *p = m_cursor;
        return true;
    }
};

// A grid of 6 rows and 5 columns (one header row and column) in an active window, 190 × 90
// pixels, rows of 20 and columns of 50: rows 1 to 3 and columns 1 to 3 show (row 4 and column 3
// in part). Every body cell holds its address as text, "r,c".
class GridInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        grid.m_bTipsOn = false;
        PlaceSmallGrid(grid, parent);
        parent.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
        grid.SetOwner(&owner);
        for (int r = 1; r < grid.m_nRowCount; ++r)
            for (int c = 1; c < grid.m_nColCount; ++c)
                grid.SetCellTextByKind(r, c, std::to_string(r) + "," + std::to_string(c));
        grid.setFocus();
        ProcessEvents();
        owner.m_notices.clear();
    }
    void TearDown() override { ProcessEvents(); }

    void Mouse(QEvent::Type type, int x, int y, Qt::KeyboardModifiers mods = {}, bool held = true)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons =
            (type == QEvent::MouseButtonRelease || !held) ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
        const QPointF at(x, y);
        QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), button, buttons, mods);
        QCoreApplication::sendEvent(grid.viewport(), &event);
    }
    void Press(int x, int y, Qt::KeyboardModifiers mods = {}) { Mouse(QEvent::MouseButtonPress, x, y, mods); }
    void Release(int x, int y, Qt::KeyboardModifiers mods = {}) { Mouse(QEvent::MouseButtonRelease, x, y, mods); }
    void Drag(int x, int y) { Mouse(QEvent::MouseMove, x, y, {}, true); }
    void Hover(int x, int y) { Mouse(QEvent::MouseMove, x, y, {}, false); }
    void Click(int x, int y, Qt::KeyboardModifiers mods = {})
    {
        Press(x, y, mods);
        Release(x, y, mods);
    }
    // The centre of a visible cell.
    void ClickCell(int row, int col, Qt::KeyboardModifiers mods = {})
    {
        CRect r;
        ASSERT_TRUE(grid.CellBounds(row, col, &r));
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2, mods);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
        QTest::keyClick(target, key, mods);
    }
    // Types each character into whatever has the focus then (the grid, then its edit box).
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
            QTest::keyClicks(target, QString(QChar(*c)));
        }
    }
    // The edit box or drop-down still open, or null.
    CGridCellEditor* Editor() const
    {
        for (CGridCellEditor* e : grid.viewport()->findChildren<CGridCellEditor*>())
            if (!e->IsFinished())
                return e;
        return nullptr;
    }
    CGridCellChooser* Chooser() const
    {
        for (CGridCellChooser* c : grid.viewport()->findChildren<CGridCellChooser*>())
            if (!c->IsFinished())
                return c;
        return nullptr;
    }
    std::set<std::pair<int, int>> Block(int r1, int c1, int r2, int c2) const
    {
        std::set<std::pair<int, int>> cells;
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                cells.insert({r, c});
        return cells;
    }
    // The editing notifications the owner received.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Notice& n : owner.m_notices)
            if (n.code == LVN_BEGINLABELEDIT || n.code == LVN_ENDLABELEDIT)
                codes.push_back(n.code);
        return codes;
    }
    Notice LastEditNotice() const
    {
        for (auto it = owner.m_notices.rbegin(); it != owner.m_notices.rend(); ++it)
            if (it->code == LVN_BEGINLABELEDIT || it->code == LVN_ENDLABELEDIT)
                return *it;
        return {};
    }

    struct AppFirst {
        AppFirst() { EnsureApp(); }
    } appFirst; // the application exists before the widgets
    QWidget parent;
    PointerGrid grid{6, 5, 1, 1};
    RecordingOwner owner;
};

} // namespace gridtest
