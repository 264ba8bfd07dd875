// Small helpers that the sources of the application share.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QString>

// The settings section of the auto-save files.
inline constexpr const char* kAutoSaveSection = "AutoSave File Section";

// Menu text to the shortcut it names after its tab.
inline QKeySequence ShortcutOf(const QString& text)
{
    const int tab = text.indexOf('\t');
    return tab < 0 ? QKeySequence() : QKeySequence(text.mid(tab + 1));
}
