#include "dialogs/ValuePickDlg.h"

#include "TextCodec.h"
#include "app/Resource.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cstdio>

CValuePickDlg::CValuePickDlg(QWidget* parent, const std::vector<PartValueEntry>& entries, int x, int y)
    : CDialog(IDD_VALUE_PICK, parent), m_entries(entries), m_x(x), m_y(y)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_wndList = new QListWidget(this);
    m_wndList->setObjectName(QStringLiteral("1108"));
    m_wndList->viewport()->installEventFilter(this);
    layout->addWidget(m_wndList);
}

std::string CValuePickDlg::RowText(const PartValueEntry& entry)
{
    char value[64];
    std::snprintf(value, sizeof value, "   %.1f", static_cast<double>(entry.m_fValue));
    return GbToUtf8(CutGbToField(entry.m_strName, kMaxShownName)) + value;
}

void CValuePickDlg::LoadValues()
{
    m_wndList->clear();
    for (const PartValueEntry& e : m_entries)
        m_wndList->addItem(QString::fromStdString(RowText(e)));
    setGeometry(m_x, m_y - 170, 140, 170);
}

void CValuePickDlg::OnClickAt(QPoint point)
{
    if (QListWidgetItem* item = m_wndList->itemAt(point))
        m_nPicked = m_wndList->row(item);
    accept();
}

bool CValuePickDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_wndList->viewport() && event->type() == QEvent::MouseButtonRelease) {
        OnClickAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    }
    return CDialog::eventFilter(watched, event);
}
