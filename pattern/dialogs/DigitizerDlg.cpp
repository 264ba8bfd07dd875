#include "DigitizerDlg.h"

CDigitizerModelDlg::CDigitizerModelDlg(QWidget* parent)
    : CDialog(334, parent)
{
}

CDigitizerDlg::CDigitizerDlg(QWidget* parent)
    : CDialog(230, parent)
{
}

void CDigitizerDlg::StopReading() {}
