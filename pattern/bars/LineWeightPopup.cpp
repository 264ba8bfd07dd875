#include "bars/LineWeightPopup.h"

#include "app/Resource.h"

#include <QPen>

CLineWeightPopup::CLineWeightPopup(QWidget* parent) : CLinePickerPopup(parent, IDD_LINE_WEIGHT, 9, QSize(68, 92))
{
    // The picker paints every pixel itself: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent)
        move(parent->mapToGlobal(QPoint(0, 0)));
    show();
}

unsigned CLineWeightPopup::ChangedMessage() const { return WM_LINEWEIGHTCHANGED; }

QPen CLineWeightPopup::RowPen(int row) const { return QPen(Qt::black, row + 1, Qt::SolidLine); }
