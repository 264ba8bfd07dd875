// The digitizer's dialogs: the tablet window 230 "数字仪", modeless, which owns the serial port
// while a digitizer run lasts and passes every reading of the puck to the pattern view as
// WM_DIGITIZERDATA (through the main frame), and dialog 334 "选择数字化板型号", which chooses the
// tablet and whether that choice stands from then on.
#pragma once

#include "Dialog.h"

class CDigitizerModelDlg : public CDialog {
public:
    explicit CDigitizerModelDlg(QWidget* parent);

    int m_nModel = 0;   // 0 the A0 tablet, 1 the double A0 tablet
    int m_bDefault = 0; // 系统自动默认此设置: the digitizer input command asks no more
};

class CDigitizerDlg : public CDialog {
public:
    // Made and shown at once, modeless, with the view as its parent; it starts reading the tablet.
    explicit CDigitizerDlg(QWidget* parent);

    // The port's event thread stops; no reading reaches the view any more.
    void StopReading();
};
