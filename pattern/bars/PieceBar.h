// CPieceBar: the cut-piece bar (裁片管理器) of the main frame, docked on the right and hidden at
// start. It lists the cut pieces of the active document.
#pragma once

#include <QDockWidget>

class CPieceBar : public QDockWidget {
public:
    explicit CPieceBar(QWidget* parent);
};
