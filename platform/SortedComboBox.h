// CSortedComboBox: a drop-down combo box whose list is kept sorted and whose edit field takes any
// text, as the library dialogs use for categories and names. The list is ordered ignoring case
// (ties keep the order of adding); FindStringExact finds an item whose whole text equals a text
// ignoring case. Two change notices are given, and only for what the user does: an edit change
// for every text typed in the field, and a selection change when an item is chosen from the list,
// with the chosen item's text (the field may not show it yet). Texts that the program puts into
// the box give neither notice.
#pragma once

#include <QComboBox>

#include <functional>

class CSortedComboBox : public QComboBox {
public:
    explicit CSortedComboBox(QWidget* parent = nullptr);

    // Inserts the text at its sorted place and answers its index.
    int AddString(const QString& text);
    // The index of the first item from start on (start -1: from the first) whose text equals text
    // ignoring case; -1 when there is none.
    int FindStringExact(int start, const QString& text) const;
    // Empties the list and the field.
    void ResetContent();
    // The field's text, and setting it without a notice.
    QString GetText() const { return currentText(); }
    void SetText(const QString& text);

    // The notices (either may be empty).
    std::function<void(const QString& text)> OnEditChange;
    std::function<void(const QString& chosen)> OnSelChange;

    // What the user does, for tests and for the window's own signals: text typed into the field,
    // and the item at index chosen from the list.
    void TypeText(const QString& text);
    void ChooseItem(int index);
};
