// CFullScreenToolBar: the small floating bar of the full-screen mode, with the one button that
// leaves it. It floats above the main window and has no close button, so the mode is left only
// through its button, Esc or closing the program.
#pragma once

#include <QToolBar>

class QAction;

class CFullScreenToolBar : public QToolBar {
public:
    // The bar of toolbar 259 over parent, its button the given action, floating at (300, 200).
    CFullScreenToolBar(QWidget* parent, QAction* leave);
};
