#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdio>

namespace {

MessageBoxHandler& InstalledMessageBoxHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

// The answer of the default button: the first, or the second with MB_DEFBUTTON2.
int DefaultButton(unsigned type)
{
    const bool second = (type & MB_DEFBUTTON2) != 0;
    switch (type & 0xF) {
    case MB_OKCANCEL: return second ? IDCANCEL : IDOK;
    case MB_YESNO:
    case MB_YESNOCANCEL: return second ? IDNO : IDYES;
    case MB_RETRYCANCEL: return second ? IDCANCEL : IDRETRY;
    default: return IDOK;
    }
}

int DefaultMessageBox(const MessageBoxRequest& r)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        std::fprintf(stderr, "%s\n", r.text.c_str());
        return DefaultButton(r.type);
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (r.type & 0xF0) {
    case MB_ICONSTOP: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (r.type & 0xF) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MB_RETRYCANCEL: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    QString caption = r.caption.empty() ? QApplication::applicationName() : QString::fromStdString(r.caption);
    QMessageBox box(icon, caption, QString::fromStdString(r.text), buttons, QApplication::activeWindow());
    switch (DefaultButton(r.type)) {
    case IDCANCEL: box.setDefaultButton(QMessageBox::Cancel); break;
    case IDNO: box.setDefaultButton(QMessageBox::No); break;
    case IDYES: box.setDefaultButton(QMessageBox::Yes); break;
    case IDRETRY: box.setDefaultButton(QMessageBox::Retry); break;
    default: box.setDefaultButton(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Retry: return IDRETRY;
    default: return IDOK;
    }
}

} // namespace

int ShowMessageBox(const std::string& text, unsigned type, const std::string& caption)
{
    MessageBoxRequest r{text, caption, type};
    if (InstalledMessageBoxHandler())
        return InstalledMessageBoxHandler()(r);
    return DefaultMessageBox(r);
}

void PostMessageBox(const std::string& text, unsigned type, const std::string& caption)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        ShowMessageBox(text, type, caption);
        return;
    }
    QMetaObject::invokeMethod(
        app, [text, type, caption] { ShowMessageBox(text, type, caption); }, Qt::QueuedConnection);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler old = std::move(InstalledMessageBoxHandler());
    InstalledMessageBoxHandler() = std::move(handler);
    return old;
}

CMessageBoxCapture::CMessageBoxCapture(int reply) : m_nReply(reply)
{
    m_previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
        m_requests.push_back(r);
        return m_nReply;
    });
}

CMessageBoxCapture::~CMessageBoxCapture() { SetMessageBoxHandler(std::move(m_previous)); }
