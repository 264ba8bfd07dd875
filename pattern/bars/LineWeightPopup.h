// CLineWeightPopup: picker 327 of the line weight: nine rows, weights 1 to 9.
#pragma once

#include "bars/LinePickerPopup.h"

class CLineWeightPopup : public CLinePickerPopup {
public:
    // Creates the picker at the top left of the parent's client area and shows it.
    explicit CLineWeightPopup(QWidget* parent);

protected:
    unsigned ValueForRow(int row) const override { return static_cast<unsigned>(row + 1); }
    const char* ValueName() const override { return "Line Weight"; }
    unsigned ChangedMessage() const override;
    QPen RowPen(int row) const override;
};
