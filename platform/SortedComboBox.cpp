#include "SortedComboBox.h"

#include <QLineEdit>
#include <QSignalBlocker>

CSortedComboBox::CSortedComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // A plain drop-down: the field keeps what the user types, and no completion turns a new text
    // into an item that begins with it.
    setCompleter(nullptr);
    // The list is ordered by AddString; what the user types in the field is not added to it.
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (OnEditChange)
            OnEditChange(text);
    });
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (OnSelChange && index >= 0)
            OnSelChange(itemText(index));
    });
}

int CSortedComboBox::AddString(const QString& text)
{
    int at = count();
    for (int i = 0; i < count(); ++i)
        if (QString::compare(text, itemText(i), Qt::CaseInsensitive) < 0) {
            at = i;
            break;
        }
    const QString field = currentText();
    {
        const QSignalBlocker block(this);
        insertItem(at, text);
        // Inserting into an empty list would show the item in the field: the field keeps its text.
        setEditText(field);
    }
    return at;
}

int CSortedComboBox::FindStringExact(int start, const QString& text) const
{
    for (int i = start < 0 ? 0 : start + 1; i < count(); ++i)
        if (QString::compare(itemText(i), text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CSortedComboBox::ResetContent()
{
    const QSignalBlocker block(this);
    clear();
    setEditText(QString());
}

void CSortedComboBox::SetText(const QString& text)
{
    const QSignalBlocker block(this);
    setEditText(text);
}

void CSortedComboBox::TypeText(const QString& text)
{
    {
        const QSignalBlocker block(this);
        setEditText(text);
    }
    if (OnEditChange)
        OnEditChange(text);
}

void CSortedComboBox::ChooseItem(int index)
{
    if (index < 0 || index >= count())
        return;
    // The notice comes before the field shows the choice, as the list's own choice gives it.
    if (OnSelChange)
        OnSelChange(itemText(index));
    const QSignalBlocker block(this);
    setCurrentIndex(index);
    setEditText(itemText(index));
}
