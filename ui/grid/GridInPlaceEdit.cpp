// The in-place edit box and drop-down of the grid.
#include "GridInPlaceEdit.h"

#include "CommonDialogs.h"
#include "GridCtrl.h"
#include "VirtualKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMetaObject>
#include <QModelIndex>
#include <QStyle>

#include <algorithm>

namespace {

// The grid's client area, where its child controls live.
QWidget* ClientOf(QWidget* grid)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(grid))
        return area->viewport();
    return grid;
}

// The grid's font (WM_GETFONT): the font set on it, else its default cell font.
QFont GridFont(QWidget* grid)
{
    if (auto* g = dynamic_cast<CGridCtrl*>(grid)) {
        const CFont* font = g->OnGetFont();
        return QFontFromLogFont(font && font->IsCreated() ? font->LogFont() : g->m_lfDefault);
    }
    return grid ? grid->font() : QFont();
}

bool IsPageOrArrow(unsigned vk)
{
    return vk == VK_PRIOR || vk == VK_NEXT || (vk >= VK_LEFT && vk <= VK_DOWN);
}

bool IsFinishingRelease(unsigned vk)
{
    return vk == VK_ESCAPE || vk == VK_TAB || vk == VK_RETURN;
}

// Sends LVN_ENDLABELEDIT with the cell, the text and the key to the grid; false without one.
void SendEndEdit(QWidget* control, QWidget* grid, unsigned id, int row, int col, const std::string& text, unsigned key)
{
    auto* receiver = dynamic_cast<CNotifyTarget*>(grid);
    if (!receiver)
        return;
    GridEditNotify n;
    n.hdr.hwndFrom = control;
    n.hdr.idFrom = id;
    n.hdr.code = LVN_ENDLABELEDIT;
    n.item.row = row;
    n.item.col = col;
    n.item.mask = GIM_TEXT | GIM_USERDATA;
    n.item.text = text;
    n.item.userData = key;
    receiver->OnNotify(id, &n.hdr);
}

// Closes the control once the events in hand are done (a posted WM_CLOSE); it is deleted when
// its window goes.
void PostClose(QWidget* control)
{
    QMetaObject::invokeMethod(
        control,
        [control] {
            control->hide();
            control->deleteLater();
        },
        Qt::QueuedConnection);
}

// Alt+key (the window's mnemonics) and the finishing keys stay with an in-place control: Tab
// and Shift+Tab go to its own key handling, which Qt would spend on moving the focus. True when
// the event was taken.
template <class KeyPress> bool TakeInPlaceKeys(QEvent* event, KeyPress keyPress)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if ((ke->modifiers() & Qt::AltModifier) || ke->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            keyPress(ke);
            return true;
        }
    }
    return false;
}

} // namespace

// ---- CGridCellEditor ----

CGridCellEditor::CGridCellEditor(QWidget* grid, const CRect* rect, unsigned alignStyle, unsigned id, int row, int col,
                                 const std::string& text, unsigned firstKey)
    : QLineEdit(ClientOf(grid)), m_pGrid(grid), m_nID(id), m_nRow(row), m_nCol(col), m_sInitialText(text),
      m_bArrowsFinish(firstKey != VK_LBUTTON)
{
    setObjectName(QStringLiteral("GridCellEditor"));
    setAlignment(alignStyle == ES_RIGHT    ? Qt::AlignRight | Qt::AlignVCenter
                 : alignStyle == ES_CENTER ? Qt::AlignHCenter | Qt::AlignVCenter
                                           : Qt::AlignLeft | Qt::AlignVCenter);
    if (rect)
        setGeometry(rect->left, rect->top, rect->right - rect->left + 1, rect->bottom - rect->top + 1);
    setFont(GridFont(grid));
    setText(QString::fromStdString(text));
    show();
    setFocus(Qt::OtherFocusReason);

    const bool typed = firstKey & kGridTypedChar;
    const unsigned key = firstKey & ~kGridTypedChar;
    if (!typed && key == VK_LBUTTON) {
        end(false); // started by the mouse: nothing is typed
    } else if (key == VK_BACK) {
        end(false);
        backspace();
    } else if (key == VK_RETURN) {
        end(false);
    } else if (key == VK_TAB || (!typed && IsPageOrArrow(key)) || (!typed && (key == VK_HOME || key == VK_END))) {
        selectAll();
    } else {
        selectAll();
        if (key >= 0x20 && key != 0x7F) {
            insert(QString(QChar(static_cast<char16_t>(key))));
            Grow();
        }
    }
}

bool CGridCellEditor::event(QEvent* event)
{
    return TakeInPlaceKeys(event, [this](QKeyEvent* ke) { keyPressEvent(ke); }) || QLineEdit::event(event);
}

void CGridCellEditor::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (m_bFinished)
        return;
    if (event->modifiers() & Qt::AltModifier)
        return;
    const unsigned vk = VirtualKeyFromQt(event->key());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (IsPageOrArrow(vk)) {
        if (m_bArrowsFinish || ctrl)
            FinishWithKey(vk);
        else
            QLineEdit::keyPressEvent(event);
        event->accept();
        return;
    }
    switch (vk) {
    case VK_TAB:
    case VK_RETURN:
        FinishWithKey(vk);
        return;
    case VK_ESCAPE:
        setText(QString::fromStdString(m_sInitialText));
        FinishWithKey(VK_ESCAPE);
        return;
    default:
        break;
    }
    const QString before = text();
    QLineEdit::keyPressEvent(event);
    event->accept();
    if (!event->text().isEmpty() && text() != before)
        Grow();
}

void CGridCellEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        FinishEdit();
}

void CGridCellEditor::FinishWithKey(unsigned key)
{
    m_nLastKey = key;
    if (m_pGrid)
        m_pGrid->setFocus(Qt::OtherFocusReason); // losing the focus finishes the edit
    FinishEdit();                                // also where the focus could not move
}

void CGridCellEditor::FinishEdit()
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    SendEndEdit(this, m_pGrid, m_nID, m_nRow, m_nCol, text().toStdString(), m_nLastKey);
    PostClose(this);
}

void CGridCellEditor::Grow()
{
    const QFontMetrics fm(font());
    const int wanted = fm.horizontalAdvance(text() + QStringLiteral("  "));
    if (wanted <= width())
        return;
    int right = x() + wanted;
    if (QWidget* client = parentWidget())
        right = std::min(right, client->width());
    resize(std::max(width(), right - x()), height());
}

// ---- CGridChooserEdit ----

CGridChooserEdit::CGridChooserEdit(CGridCellChooser* chooser) : QLineEdit(chooser), m_pChooser(chooser)
{
    setObjectName(QStringLiteral("GridChooserEdit"));
}

bool CGridChooserEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier)) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CGridChooserEdit::keyPressEvent(QKeyEvent* event)
{
    const unsigned vk = VirtualKeyFromQt(event->key());
    if (event->modifiers() & Qt::AltModifier) {
        event->accept();
        return;
    }
    if (IsPageOrArrow(vk) && (event->modifiers() & Qt::ControlModifier)) {
        m_pChooser->HandleKeyDown(event);
        return;
    }
    if (IsFinishingRelease(vk)) {
        event->accept(); // acted on when released
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CGridChooserEdit::keyReleaseEvent(QKeyEvent* event)
{
    if (IsFinishingRelease(VirtualKeyFromQt(event->key()))) {
        m_pChooser->HandleKeyUp(event);
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void CGridChooserEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!m_pChooser->IsListDropped(event))
        m_pChooser->FinishEdit();
}

// ---- CGridCellChooser ----

CGridCellChooser::CGridCellChooser(QWidget* grid, const CRect* rect, unsigned comboStyle, unsigned id, int row, int col,
                                   const std::vector<std::string>& items, const std::string& text, unsigned firstKey)
    : QComboBox(ClientOf(grid)), m_pGrid(grid), m_nID(id), m_nRow(row), m_nCol(col), m_sInitialText(text)
{
    setObjectName(QStringLiteral("GridCellChooser"));
    const bool editable = (comboStyle & 0x3) == CBS_DROPDOWN;
    if (editable) {
        setEditable(true);
        m_pEdit = new CGridChooserEdit(this);
        setLineEdit(m_pEdit);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
    }
    // The list drops below the field, four rows high (not over the field, all rows at once).
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    setMaxVisibleItems(m_nDroppedRows);
    for (const std::string& item : items)
        addItem(QString::fromStdString(item));

    // As wide as the widest choice with a scroll bar and a space each side, at least the cell.
    const QFont font = GridFont(grid);
    setFont(font);
    const QFontMetrics fm(font);
    int widest = 0;
    for (const std::string& item : items)
        widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(item)));
    const int wanted = widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * fm.horizontalAdvance(QChar(' '));
    int width = rect ? rect->right - rect->left + 1 : wanted;
    width = std::max(width, wanted);
    const int height = rect ? rect->bottom - rect->top + 1 : fm.height();
    setGeometry(rect ? rect->left : 0, rect ? rect->top : 0, width, height);
    view()->setMinimumWidth(width);

    // The first choice that begins with the cell's text, case ignored; else the text as typed.
    const QString qtext = QString::fromStdString(text);
    int found = -1;
    if (!qtext.isEmpty())
        for (int i = 0; i < count() && found < 0; ++i)
            if (itemText(i).startsWith(qtext, Qt::CaseInsensitive))
                found = i;
    setCurrentIndex(found);
    if (found < 0 && editable)
        setEditText(qtext);
    show();
    setFocus(Qt::OtherFocusReason);
    view()->installEventFilter(this);
    // A choice taken from the dropped list ends the edit with it.
    QObject::connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        if (m_bDropped)
            FinishWithKey(VK_RETURN);
    });

    if (!editable) {
        // A pick-only list begun by a click drops its choices at once; a key is dropped.
        if (firstKey == VK_LBUTTON)
            showPopup();
        return;
    }
    const bool typed = firstKey & kGridTypedChar;
    const unsigned key = firstKey & ~kGridTypedChar;
    if ((!typed && key == VK_LBUTTON) || key == VK_RETURN) {
        m_pEdit->end(false);
    } else if (key == VK_BACK) {
        m_pEdit->end(false);
        m_pEdit->backspace();
    } else if (!typed && (IsPageOrArrow(key) || key == VK_HOME || key == VK_END)) {
        m_pEdit->selectAll();
    } else {
        m_pEdit->selectAll();
        if (key >= 0x20 && key != 0x7F)
            m_pEdit->insert(QString(QChar(static_cast<char16_t>(key))));
    }
}

std::string CGridCellChooser::WindowText() const
{
    if (m_bRestored)
        return m_sInitialText;
    if (isEditable())
        return currentText().toStdString();
    return currentIndex() >= 0 ? itemText(currentIndex()).toStdString() : std::string();
}

bool CGridCellChooser::event(QEvent* event)
{
    return TakeInPlaceKeys(event, [this](QKeyEvent* ke) { keyPressEvent(ke); }) || QComboBox::event(event);
}

void CGridCellChooser::HandleKeyDown(QKeyEvent* event)
{
    event->accept();
    const unsigned vk = VirtualKeyFromQt(event->key());
    if (IsPageOrArrow(vk) && (event->modifiers() & Qt::ControlModifier))
        FinishWithKey(vk);
}

void CGridCellChooser::HandleKeyUp(QKeyEvent* event)
{
    event->accept();
    const unsigned vk = VirtualKeyFromQt(event->key());
    if (!IsFinishingRelease(vk) || m_bFinished)
        return;
    if (vk == VK_ESCAPE) {
        const QString initial = QString::fromStdString(m_sInitialText);
        if (isEditable())
            setEditText(initial);
        else
            setCurrentIndex(findText(initial, Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_bRestored = true;
    }
    FinishWithKey(vk);
}

void CGridCellChooser::showPopup()
{
    m_bDropped = true;
    QComboBox::showPopup();
    // With no choice taken yet none is marked: the first arrow down marks the first, as it
    // does on the closed field.
    if (currentIndex() < 0)
        view()->setCurrentIndex(QModelIndex());
}

bool CGridCellChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool tab = ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab;
        const bool moves = IsPageOrArrow(VirtualKeyFromQt(ke->key())) && (ke->modifiers() & Qt::ControlModifier);
        if (tab || moves) {
            // The choice marked in the dropped list is taken, and the key goes on as on the
            // closed field: Tab edits the next cell.
            if (event->type() == QEvent::KeyPress && view()->currentIndex().isValid())
                setCurrentIndex(view()->currentIndex().row());
            if (view()->isVisible())
                hidePopup();
            m_bDropped = false;
            QCoreApplication::sendEvent(this, event);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CGridCellChooser::keyPressEvent(QKeyEvent* event)
{
    // A key on the closed field chooses without ending the edit.
    if (!view()->isVisible())
        m_bDropped = false;
    const unsigned vk = VirtualKeyFromQt(event->key());
    if (m_bFinished || (event->modifiers() & Qt::AltModifier)) {
        event->accept();
        return;
    }
    if (IsPageOrArrow(vk) && (event->modifiers() & Qt::ControlModifier)) {
        HandleKeyDown(event);
        return;
    }
    if (IsFinishingRelease(vk)) {
        event->accept(); // acted on when released
        return;
    }
    QComboBox::keyPressEvent(event);
    event->accept();
}

void CGridCellChooser::keyReleaseEvent(QKeyEvent* event)
{
    if (IsFinishingRelease(VirtualKeyFromQt(event->key()))) {
        HandleKeyUp(event);
        return;
    }
    QComboBox::keyReleaseEvent(event);
}

void CGridCellChooser::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (!IsListDropped(event))
        FinishEdit();
}

bool CGridCellChooser::IsListDropped(const QFocusEvent* event) const
{
    // The focus going to the dropped list keeps the drop-down open.
    return event->reason() == Qt::PopupFocusReason || QApplication::activePopupWidget() || view()->isVisible();
}

void CGridCellChooser::FinishWithKey(unsigned key)
{
    m_nLastKey = key;
    if (m_pGrid)
        m_pGrid->setFocus(Qt::OtherFocusReason);
    FinishEdit();
}

void CGridCellChooser::FinishEdit()
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    // Only a grid that is still a window hears of it.
    if (m_pGrid)
        SendEndEdit(this, m_pGrid, m_nID, m_nRow, m_nCol, WindowText(), m_nLastKey);
    PostClose(this);
}
