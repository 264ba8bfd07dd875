#include "MessageBeep.h"

#include <QApplication>

#include <utility>

namespace {

BeepHandler& InstalledBeepHandler()
{
    static BeepHandler handler;
    return handler;
}

} // namespace

void MessageBeep(unsigned type)
{
    if (InstalledBeepHandler()) {
        InstalledBeepHandler()(type);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

BeepHandler SetBeepHandler(BeepHandler handler)
{
    BeepHandler old = std::move(InstalledBeepHandler());
    InstalledBeepHandler() = std::move(handler);
    return old;
}
