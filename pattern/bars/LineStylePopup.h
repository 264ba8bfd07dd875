// CLineStylePopup: picker 331 of the line style: five rows, pen styles 0 to 4 (solid, dash, dot,
// dash-dot, dash-dot-dot).
#pragma once

#include "bars/LinePickerPopup.h"

class CLineStylePopup : public CLinePickerPopup {
public:
    // Creates the picker, shows it and moves its top-left corner to the middle of the screen.
    explicit CLineStylePopup(QWidget* parent);

protected:
    unsigned ValueForRow(int row) const override { return static_cast<unsigned>(row); }
    const char* ValueName() const override { return "Line Style"; }
    unsigned ChangedMessage() const override;
    QPen RowPen(int row) const override;
};
