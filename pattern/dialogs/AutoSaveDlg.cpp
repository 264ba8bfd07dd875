#include "dialogs/AutoSaveDlg.h"

#include "app/Resource.h"

#include <QCheckBox>
#include <QVBoxLayout>

CAutoSaveDlg::CAutoSaveDlg(QWidget* parent, int on) : CDialog(IDD_AUTOSAVE, parent), m_bAutoSave(on)
{
    setWindowTitle(QStringLiteral("自动保存"));
    auto* layout = new QVBoxLayout(this);
    m_pCheck = new QCheckBox(QStringLiteral("自动保存开关"), this);
    layout->addWidget(m_pCheck);
    AddOkCancel(layout);
}

void CAutoSaveDlg::LoadValues() { m_pCheck->setChecked(m_bAutoSave != 0); }

void CAutoSaveDlg::StoreValues() { m_bAutoSave = m_pCheck->isChecked() ? 1 : 0; }
