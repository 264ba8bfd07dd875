// Small helpers that the sources of the application share.
#pragma once

#include "document/CmdUI.h"

#include <QAction>
#include <QKeySequence>
#include <QString>

// The settings section of the auto-save files.
inline constexpr const char* kAutoSaveSection = "AutoSave File Section";

// A menu item's or button's state as the command's handler answered it (handled: a handler took
// the id): enabled when handled and enabled; checkable and checked when the handler set a check,
// unchecked when it set none.
inline void ApplyCommandState(QAction* action, bool handled, const CCmdUI& ui)
{
    action->setEnabled(handled && ui.m_bEnabled);
    if (ui.m_nCheck >= 0) {
        action->setCheckable(true);
        action->setChecked(ui.m_nCheck != 0);
    } else if (action->isCheckable()) {
        action->setChecked(false);
    }
}

// Menu text to the shortcut it names after its tab.
inline QKeySequence ShortcutOf(const QString& text)
{
    const int tab = text.indexOf('\t');
    return tab < 0 ? QKeySequence() : QKeySequence(text.mid(tab + 1));
}
