// For the tests of digitizer grading: the grading library's file dialog answered as a user
// answers it, and the program's private temporary folder in a folder of the test's own.
//
// The grading library's file dialog: The library carries its own
// copy of the dialog code, which the program's test handlers do not reach: it shows a real dialog
// on the program's Qt application. While a player lives, each modal file dialog that comes up is
// answered from its queue of replies: a path is typed and the dialog accepted; nothing (or an
// empty queue) cancels it.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace digitizergrading {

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

// The private temporary folder of the program in a folder of the test's own while it lives, so
// that what a run leaves there is seen. It lies in the test process's own settings folder: the
// shards of a test program run side by side.
class CPrivateCache {
public:
    explicit CPrivateCache(const std::string& name)
        : m_dir(std::filesystem::path(std::getenv("SUITE_SETTINGS_DIR")) / name)
    {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        if (const char* old = std::getenv("XDG_CACHE_HOME"))
            m_old = old;
        setenv("XDG_CACHE_HOME", m_dir.c_str(), 1);
    }
    ~CPrivateCache()
    {
        if (m_old)
            setenv("XDG_CACHE_HOME", m_old->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        std::filesystem::remove_all(m_dir);
    }
    // The temporary piece files of the digitizer's grading left in the private folder (the bar
    // keeps its own copy of a graded set's section there under another extension).
    std::vector<std::string> GradingTemporaries() const
    {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_dir, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("EXT", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".TMP")
                out.push_back(name);
        }
        return out;
    }
    std::filesystem::path m_dir;

private:
    std::optional<std::string> m_old;
};

} // namespace digitizergrading
