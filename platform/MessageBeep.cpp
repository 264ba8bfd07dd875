#include "MessageBeep.h"

#include <QApplication>

#include <utility>

namespace {

BeepHandler& InstalledBeepHandler()
{
    static BeepHandler handler;
    return handler;
}

ToneHandler& InstalledToneHandler()
{
    static ToneHandler handler;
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

void Beep(unsigned frequency, unsigned duration)
{
    if (InstalledToneHandler()) {
        InstalledToneHandler()(frequency, duration);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

ToneHandler SetToneHandler(ToneHandler handler)
{
    ToneHandler old = std::move(InstalledToneHandler());
    InstalledToneHandler() = std::move(handler);
    return old;
}
