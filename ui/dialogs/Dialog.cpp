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
    int result;
    if (Handler())
        result = Handler()(*this);
    else
        result = exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    if (result == IDOK)
        StoreValues();
    return result;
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
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}
