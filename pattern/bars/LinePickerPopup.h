// CLinePickerPopup: the base of the two pickers that drop down from a toolbar button and choose
// the line weight or the line style of what is drawn next and of the selection. A picker is a
// small window without caption whose client area is divided into equal rows; a click on a row
// writes the choice to the settings (4 raw bytes) and tells the main frame, then the picker closes and deletes
// itself.
#pragma once

#include <QDialog>

class CLinePickerPopup : public QDialog {
public:
    // The row under a client point (row i spans i x row height to (i + 1) x row height), or -1:
    // a strip below the last whole row belongs to no row.
    int RowAt(int y) const;
    int RowHeight() const;

    int m_nHotRow = -1;
    int m_nPushedRow = -1;

protected:
    CLinePickerPopup(QWidget* parent, unsigned templateId, int rows, QSize size);

    // The value written for a row, the settings value name and the message posted to the main
    // frame.
    virtual unsigned ValueForRow(int row) const = 0;
    virtual const char* ValueName() const = 0;
    virtual unsigned ChangedMessage() const = 0;
    // Sets up the painter's pen for a row.
    virtual QPen RowPen(int row) const = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    int m_nRows;
};
