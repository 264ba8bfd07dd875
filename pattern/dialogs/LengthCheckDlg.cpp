#include "dialogs/LengthCheckDlg.h"

#include "GridCtrl.h"
#include "WindowCodes.h"

#include <QGroupBox>
#include <QVBoxLayout>

float CheckUnitFactor(int unit)
{
    switch (unit) {
    case 1:
        return 0.1f;
    case 2:
        return 0.03937008f;
    case 3:
        return 0.0300003f;
    default:
        return 1.0f;
    }
}

namespace lengthcheckdlg {

// A frame of the given size with the control id as its name, in the layout.
QWidget* AddGridFrame(QWidget* dialog, QBoxLayout* layout, int width, int height)
{
    auto* frame = new QWidget(dialog);
    frame->setObjectName(QString::number(IDC_CHECK_GRID));
    frame->setFixedSize(width, height);
    layout->addWidget(frame);
    return frame;
}

void CreateOverFrame(CGridCtrl* grid, QWidget* frame, unsigned style)
{
    const QSize s = frame->size();
    grid->Create(CRect{0, 0, s.width(), s.height()}, frame, IDC_CHECK_GRID, style);
}

// The grid of a dialog that never opened still belongs to the dialog.
void DeleteUnplacedGrid(CGridCtrl* grid)
{
    if (grid && !grid->parent())
        delete grid;
}

} // namespace lengthcheckdlg

CLengthCheckDlg::CLengthCheckDlg(QWidget* parent) : CDialog(IDD_LENGTH_CHECK, parent)
{
    setWindowTitle(QStringLiteral("检查对话框"));
    auto* layout = new QVBoxLayout(this);
    m_pFrame = lengthcheckdlg::AddGridFrame(this, layout, 400, 140);
    AddOkCancel(layout);
    m_pGrid = new CGridCtrl(1, 4, 1, 1);
    static const char* const headings[] = {"号型", "移动端长度", "不动端长度", "差值"};
    for (int col = 0; col < 4; ++col)
        m_pGrid->SetCellTextByKind(0, col, headings[col]);
}

CLengthCheckDlg::~CLengthCheckDlg()
{
    lengthcheckdlg::DeleteUnplacedGrid(m_pGrid);
}

void CLengthCheckDlg::LoadValues()
{
    if (m_pGrid->HasWindow())
        return;
    lengthcheckdlg::CreateOverFrame(m_pGrid, m_pFrame, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    // The four columns share the grid's client width, so that no scroll bar is needed.
    const int width = m_pGrid->viewport()->width() / 4;
    for (int col = 0; col < 4; ++col)
        m_pGrid->SetWidthOfColumn(col, width);
    m_pGrid->RecalcScrollBars();
}

CLineLengthDlg::CLineLengthDlg(QWidget* parent, float length) : CDialog(IDD_LINE_LENGTH, parent), m_fLength(length)
{
    setWindowTitle(QStringLiteral("线条长度"));
    auto* layout = new QVBoxLayout(this);
    m_pFrame = lengthcheckdlg::AddGridFrame(this, layout, 240, 60);
    AddOkCancel(layout);
    m_pGrid = new CGridCtrl(2, 2, 2, 2);
    m_pGrid->SetCellTextByKind(0, 0, "号型");
    m_pGrid->SetCellTextByKind(1, 0, "线条长度");
    m_pGrid->SetCellKind(0, 1, GCK_REAL);
    m_pGrid->SetCellKind(1, 1, GCK_REAL);
    m_pGrid->SetCellReal(1, 1, m_fLength);
}

CLineLengthDlg::~CLineLengthDlg()
{
    lengthcheckdlg::DeleteUnplacedGrid(m_pGrid);
}

void CLineLengthDlg::LoadValues()
{
    if (m_pGrid->HasWindow())
        return;
    lengthcheckdlg::CreateOverFrame(m_pGrid, m_pFrame, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    const int width = m_pFrame->width() / 2;
    m_pGrid->SetWidthOfColumn(0, width);
    m_pGrid->SetWidthOfColumn(1, width);
    m_pGrid->RecalcScrollBars();
}
