// CValuePickDlg: the small list of named values that opens at the mouse (dialog 323, no caption).
// The command bar offers the size table's part variables in it on a right click; a click on a row
// picks it, a click below the rows or Escape picks nothing.
#pragma once

#include "Dialog.h"

#include <string>
#include <vector>

class QListWidget;

// One named value of the list: the heading of a part variable (GB bytes) and the base size's
// value in the display unit.
struct PartValueEntry {
    std::string m_strName;
    float m_fValue = 0.0f;
};

class CValuePickDlg : public CDialog {
public:
    // The most bytes of a name the list shows; longer names are cut at a character boundary.
    static constexpr size_t kMaxShownName = 11;

    // x, y: the screen point where the list opens (its lower-left corner lies there).
    CValuePickDlg(QWidget* parent, const std::vector<PartValueEntry>& entries, int x, int y);

    // The text of a row: the name (UTF-8, cut to kMaxShownName bytes) and "   %.1f".
    static std::string RowText(const PartValueEntry& entry);

    void LoadValues() override;

    // A click at a point of the list (its own coordinates): the row there, if any, is picked,
    // and the list closes with OK.
    void OnClickAt(QPoint point);

    QListWidget* m_wndList = nullptr; // 1108
    int m_nPicked = -1;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    const std::vector<PartValueEntry>& m_entries;
    int m_x;
    int m_y;
};
