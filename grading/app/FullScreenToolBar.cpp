#include "app/FullScreenToolBar.h"

#include "app/CommandTable.h"

#include <QAction>

CFullScreenToolBar::CFullScreenToolBar(QWidget* parent, QAction* leave)
    : QToolBar(QString::fromUtf8(FullScreenToolBar().title), parent)
{
    setObjectName(QString::number(FullScreenToolBar().resourceId));
    // A floating mini-frame with a caption but without the system menu's close button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMovable(false);
    setFloatable(false);
    if (leave)
        addAction(leave);
    move(300, 200);
}
