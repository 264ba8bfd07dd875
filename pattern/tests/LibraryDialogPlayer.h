// The grading library's file dialog, answered as a user answers it. The library carries its own
// copy of the dialog code, which the program's test handlers do not reach: it shows a real dialog
// on the program's Qt application. While a player lives, each modal file dialog that comes up is
// answered from its queue of replies: a path is typed and the dialog accepted; nothing (or an
// empty queue) cancels it.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace librarydialog {

class CLibraryDialogPlayer {
public:
    explicit CLibraryDialogPlayer(std::vector<std::optional<std::string>> replies)
        : m_replies(replies.begin(), replies.end())
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
        m_timer.start();
    }

    // The dialogs answered: true for a save dialog, false for an open one.
    std::vector<bool> m_saves;

private:
    void Answer()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == m_last)
            return;
        m_last = dialog;
        m_saves.push_back(dialog->acceptMode() == QFileDialog::AcceptSave);
        std::optional<std::string> reply;
        if (!m_replies.empty()) {
            reply = m_replies.front();
            m_replies.pop_front();
        }
        if (reply) {
            dialog->selectFile(QString::fromStdString(*reply));
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, reached as the OK button does
        } else
            dialog->reject();
    }

    std::deque<std::optional<std::string>> m_replies;
    QPointer<QFileDialog> m_last;
    QTimer m_timer;
};

} // namespace librarydialog
