// CAboutDlg: dialog 100, the about box: the program icon, the product name with its version and
// the maker's lines, and an OK button.
#pragma once

#include "Dialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(QWidget* parent);
};
