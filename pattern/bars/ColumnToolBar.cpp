#include "bars/ColumnToolBar.h"

#include <QGridLayout>
#include <QToolButton>

CColumnToolBar::CColumnToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
    m_pPanel = new QWidget(this);
    m_pGrid = new QGridLayout(m_pPanel);
    m_pGrid->setContentsMargins(5, 5, 5, 5);
    m_pGrid->setSpacing(0);
    addWidget(m_pPanel);
}

void CColumnToolBar::AddButton(QAction* action)
{
    auto* button = new QToolButton(m_pPanel);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_buttons.push_back(button);
    m_wrap.push_back(false);
    Relayout();
}

void CColumnToolBar::SetColumns(int n)
{
    if (n <= 0)
        return;
    m_nColumns = n;
    for (size_t i = 0; i < m_wrap.size(); ++i)
        m_wrap[i] = (i + 1) % static_cast<size_t>(n) == 0;
    Relayout();
}

void CColumnToolBar::Relayout()
{
    for (QToolButton* b : m_buttons)
        m_pGrid->removeWidget(b);
    int row = 0, col = 0;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_pGrid->addWidget(m_buttons[i], row, col);
        ++col;
        if (m_wrap[i]) {
            ++row;
            col = 0;
        }
    }
    m_pPanel->adjustSize();
    adjustSize();
    if (QWidget* frame = parentWidget())
        frame->updateGeometry();
}
