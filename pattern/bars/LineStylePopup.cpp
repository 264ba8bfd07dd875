#include "bars/LineStylePopup.h"

#include "app/Resource.h"

#include <QGuiApplication>
#include <QPen>
#include <QScreen>

CLineStylePopup::CLineStylePopup(QWidget* parent) : CLinePickerPopup(parent, IDD_LINE_STYLE, 5, QSize(64, 96))
{
    show();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect s = screen->geometry();
        move(s.width() / 2 + rect().left(), s.height() / 2 + rect().top());
    }
    raise();
}

unsigned CLineStylePopup::ChangedMessage() const { return WM_LINESTYLECHANGED; }

QPen CLineStylePopup::RowPen(int row) const
{
    static const Qt::PenStyle styles[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    return QPen(Qt::black, 1, styles[row < 0 || row > 4 ? 0 : row]);
}
