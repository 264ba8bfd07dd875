#include "Dialog.h"

#include "MessageBox.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

CDialog::ModalHandler& Handler()
{
    static CDialog::ModalHandler handler;
    return handler;
}

} // namespace

CDialog::CDialog(unsigned templateId, QWidget* parent) : QDialog(parent), m_nTemplateId(templateId)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

int CDialog::DoModal()
{
    LoadValues();
    m_nRefusedOk = 0;
    m_bOkTaken = false;
    if (!Handler())
        return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    // The handler plays the user until the dialog closes: an OK that the dialog refuses leaves
    // it open and the handler is asked again.
    for (;;) {
        // A copy: the handler may replace itself while it runs.
        ModalHandler handler = Handler();
        const int result = handler ? handler(*this) : IDCANCEL;
        if (result != IDOK)
            return result;
        m_bOkTaken = false;
        OnOK();
        if (m_bOkTaken)
            return IDOK;
        if (++m_nRefusedOk >= kMaxRefusedOk)
            return IDCANCEL;
    }
}

bool CDialog::AcceptValues()
{
    // The controls are checked first, so that a refused OK stores nothing.
    if (!CheckValues())
        return false;
    StoreValues();
    return true;
}

void CDialog::OnOK() { accept(); }

void CDialog::accept()
{
    if (!AcceptValues())
        return;
    m_bOkTaken = true;
    QDialog::accept();
}

CDialog::ModalHandler CDialog::SetModalHandler(ModalHandler handler)
{
    ModalHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

void CDialog::AddOkCancel(QBoxLayout* layout)
{
    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}
