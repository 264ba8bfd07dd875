// CSplashMessageFilter: the application's look at every event before it is delivered, for the
// splash window: it eats the key and button presses that close the splash. A shortcut key (Ctrl+O)
// is first offered as a shortcut override; accepting it keeps the shortcut from running, and its
// key press then closes the splash like any other key. Installed on the application object.
#pragma once

#include "windows/SplashWnd.h"

#include <QEvent>
#include <QObject>

class CSplashMessageFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (CSplashWnd::FilterAppMessage(event->type())) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
