// Shared by the marker program's grid tests: a shown, active window holding a grid as the
// property grid bar has it, and the user's ways of editing a cell: a click on a cell makes it
// current, a second click edits it (a yes/no cell toggles, a list drops down), typed characters
// start an edit box, Enter ends it.
#pragma once

#include "GridCtrl.h"
#include "GridInPlaceEdit.h"
#include "ShellTestSupport.h"
#include "VirtualKeys.h"
#include "WindowCodes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace markertest {

// Types into whatever has the focus, clicks cells of a grid, as a user does.
class GridUser {
public:
    explicit GridUser(CGridCtrl& grid) : m_grid(grid) {}

    void ClickCell(int row, int col)
    {
        CRect r;
        ASSERT_TRUE(m_grid.CellBounds(row, col, &r)) << row << "," << col;
        const QPointF at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, at, m_grid.viewport()->mapToGlobal(at), Qt::LeftButton, held, {});
            QCoreApplication::sendEvent(m_grid.viewport(), &event);
        }
        shelltest::ProcessEvents();
    }
    void Key(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &m_grid;
        QTest::keyClick(target, key);
        shelltest::ProcessEvents();
    }
    void Type(const std::string& utf8)
    {
        for (QChar c : QString::fromStdString(utf8)) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &m_grid;
            if (c.unicode() < 0x80) {
                QTest::keyClicks(target, QString(c));
                continue;
            }
            // A character no key of the keyboard gives: what an input method sends.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(target, &press);
            QCoreApplication::sendEvent(target, &release);
        }
    }
    // Selects the cell of column 1, types the text over its value and presses Enter.
    void EnterValue(int row, const std::string& utf8)
    {
        // A click on the current cell opens its edit box with its text, which the user selects
        // to type over it; on another cell it makes that cell current, and typing starts afresh.
        const bool current = m_grid.GetCurrentCell() == GridCellId{row, 1};
        ClickCell(row, 1);
        if (current)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        Type(utf8);
        Key(Qt::Key_Return);
    }
    // A click on the current cell (made current first): a yes/no cell toggles, a list drops down.
    void EditByClick(int row)
    {
        if (!(m_grid.GetCurrentCell() == GridCellId{row, 1}))
            ClickCell(row, 1);
        ClickCell(row, 1);
    }
    // Drops the list down and takes its item `index` with the arrow keys, from the item the cell
    // shows (before the first when it shows none).
    void PickChoice(int row, int index)
    {
        const int shown = std::max(m_grid.GetCellListIndex(row, 1), -1);
        EditByClick(row);
        for (int i = shown; i < index; ++i)
            Key(Qt::Key_Down);
        for (int i = shown; i > index; --i)
            Key(Qt::Key_Up);
        Key(Qt::Key_Return);
    }

private:
    CGridCtrl& m_grid;
};

// A top-level window, shown and active, in which a test's grid or bar lives.
class ShownWindow : public QWidget {
public:
    ShownWindow()
    {
        resize(420, 620);
        show();
        activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(this));
    }
};

} // namespace markertest
