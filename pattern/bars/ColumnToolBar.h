// CColumnToolBar: a toolbar that lays its buttons out in rows of a given number of buttons (the
// drawing toolbar, two buttons a row).
#pragma once

#include <QToolBar>

#include <vector>

class QGridLayout;
class QToolButton;

class CColumnToolBar : public QToolBar {
public:
    explicit CColumnToolBar(const QString& title, QWidget* parent);

    void AddButton(QAction* action);
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    // Sets the number of buttons a row: a button ends its row (its wrap state is set) when its
    // position plus one is a multiple of n. n must not be 0.
    void SetColumns(int n);
    bool IsWrapped(int i) const { return m_wrap[static_cast<size_t>(i)]; }
    QToolButton* GetButton(int i) const { return m_buttons[static_cast<size_t>(i)]; }

    int m_nColumns = 3;

private:
    void Relayout();

    QWidget* m_pPanel;
    QGridLayout* m_pGrid;
    std::vector<QToolButton*> m_buttons;
    std::vector<bool> m_wrap;
};
