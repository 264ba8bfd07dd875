#include "bars/PieceBar.h"

#include "app/Resource.h"

#include <QListWidget>

CPieceBar::CPieceBar(QWidget* parent) : QDockWidget(QStringLiteral("Piece Bar"), parent)
{
    setObjectName(QString::number(IDC_PIECE_BAR));
    auto* list = new QListWidget(this);
    list->setViewMode(QListView::IconMode);
    setWidget(list);
    setMinimumSize(70, 200);
}
