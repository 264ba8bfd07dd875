#include "bars/LinePickerPopup.h"

#include "SettingsStore.h"
#include "app/MainFrame.h"
#include "process/Profile.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

CLinePickerPopup::CLinePickerPopup(QWidget* parent, unsigned templateId, int rows, QSize size)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), m_nRows(rows)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setProperty("templateId", templateId);
    resize(size);
}

int CLinePickerPopup::RowHeight() const { return height() / m_nRows; }

int CLinePickerPopup::RowAt(int y) const
{
    int h = RowHeight();
    if (h <= 0 || y < 0)
        return -1;
    int row = y / h;
    return row < m_nRows ? row : -1;
}

void CLinePickerPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    int h = RowHeight();
    for (int i = 0; i < m_nRows; ++i) {
        QRect row(0, i * h, width(), h);
        if (i == m_nHotRow || i == m_nPushedRow) {
            QStyleOptionButton option;
            option.initFrom(this);
            option.rect = row;
            option.state |= i == m_nPushedRow ? (QStyle::State_Sunken | QStyle::State_On) : QStyle::State_Raised;
            style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
        }
        painter.setPen(RowPen(i));
        int y = row.top() + h / 2;
        painter.drawLine(0, y, width(), y);
    }
}

void CLinePickerPopup::mouseMoveEvent(QMouseEvent* event)
{
    int row = RowAt(event->position().toPoint().y());
    if (row != m_nHotRow) {
        m_nHotRow = row;
        update();
    }
    QDialog::mouseMoveEvent(event);
}

void CLinePickerPopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    int row = RowAt(event->position().toPoint().y());
    if (row >= 0 && CSettingsStore::Instance().SetRawDword(ProfileKey("Settings"), ValueName(), ValueForRow(row))) {
        m_nPushedRow = row;
        repaint();
    }
    if (CMainFrame* frame = GetMainFrame())
        frame->PostMessage(ChangedMessage(), 0, 0);
    done(QDialog::Accepted);
}
