#include "MessageBeep.h"

#include <QApplication>

#include <utility>

namespace {

BeepHandler& Handler()
{
    static BeepHandler handler;
    return handler;
}

} // namespace

void MessageBeep(unsigned type)
{
    if (Handler()) {
        Handler()(type);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

BeepHandler SetBeepHandler(BeepHandler handler)
{
    BeepHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}
