// The controls that edit a grid cell in place: an edit box (CGridCellEditor) for text and number
// cells and a drop-down (CGridCellChooser, with its edit field CGridChooserEdit) for list cells.
// A control takes the first key, lets the user type or pick, and when a finishing key is pressed
// or it loses the focus, sends its text and the finishing key to the grid in one LVN_ENDLABELEDIT
// notification (GridEditNotify) and closes; it deletes itself when its window goes. The grid
// keeps no pointer to it; a control whose grid is gone finds no receiver and only closes.
#pragma once

#include "GridTypes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <string>
#include <vector>

// Alignment styles of the edit box and the styles of the drop-down.
enum : unsigned { ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2 };
enum : unsigned { CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3 };

// Marks a first key that is a typed character rather than a virtual key: the characters '!' to
// '(' share their codes with the page, Home, End and arrow keys.
constexpr unsigned kGridTypedChar = 0x10000;

// The finishing notification: the header (the control, its id, LVN_ENDLABELEDIT), then the cell
// with its text (GIM_TEXT) and, as user data, the key that ended the edit (GIM_USERDATA).
struct GridEditNotify {
    NMHDR hdr;
    GridItemRecord item;
};

class CGridCellEditor : public QLineEdit {
public:
    // Creates the edit box over the rectangle (the grid's client coordinates, inclusive), with
    // the grid's font and the text, takes the focus and acts on the first key.
    CGridCellEditor(QWidget* grid, const CRect* rect, unsigned alignStyle, unsigned id, int row, int col,
                    const std::string& text, unsigned firstKey);

    // Sends the finishing notification (once) and closes the control.
    void FinishEdit();
    bool IsFinished() const { return m_bFinished; }
    int Row() const { return m_nRow; }
    int Col() const { return m_nCol; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void FinishWithKey(unsigned key);
    // Widens the box to the typed text, up to the grid's right edge.
    void Grow();

    QPointer<QWidget> m_pGrid;
    unsigned m_nID;
    int m_nRow;
    int m_nCol;
    std::string m_sInitialText;
    unsigned m_nLastKey = 0;
    bool m_bArrowsFinish;
    bool m_bFinished = false;
};

class CGridCellChooser;

// The edit field of an editable drop-down: passes Ctrl+page keys and arrows, Escape, Tab and Enter
// on to the drop-down, and finishes it when it loses the focus.
class CGridChooserEdit : public QLineEdit {
public:
    explicit CGridChooserEdit(CGridCellChooser* chooser);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CGridCellChooser* m_pChooser;
};

class CGridCellChooser : public QComboBox {
public:
    // comboStyle CBS_DROPDOWN for an editable list, CBS_DROPDOWNLIST for a pick-only one.
    CGridCellChooser(QWidget* grid, const CRect* rect, unsigned comboStyle, unsigned id, int row, int col,
                     const std::vector<std::string>& items, const std::string& text, unsigned firstKey);

    void FinishEdit();
    bool IsFinished() const { return m_bFinished; }
    int Row() const { return m_nRow; }
    int Col() const { return m_nCol; }
    // The text the drop-down hands back: the edit field's, or the chosen item's; after Escape the
    // initial text, also when a pick-only list has no such item.
    std::string WindowText() const;

    // Whether the focus left for the dropped list (the drop-down stays open).
    bool IsListDropped(const QFocusEvent* event) const;
    // Keys passed on by the edit field.
    void HandleKeyDown(QKeyEvent* event);
    void HandleKeyUp(QKeyEvent* event);
    // Drops the list; a choice taken from it then ends the edit.
    void showPopup() override;

protected:
    bool event(QEvent* event) override;
    // Tab and the moving keys pressed in the dropped list take its marked choice and go on.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void FinishWithKey(unsigned key);

    QPointer<QWidget> m_pGrid;
    CGridChooserEdit* m_pEdit = nullptr;
    unsigned m_nID;
    int m_nRow;
    int m_nCol;
    int m_nDroppedRows = 4;
    std::string m_sInitialText;
    unsigned m_nLastKey = 0;
    bool m_bFinished = false;
    bool m_bRestored = false; // Escape: the initial text goes back, chosen or not
    bool m_bDropped = false;  // the list was dropped since the last key on the closed field
};
