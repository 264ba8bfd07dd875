// Plays the toolkit's own file dialog as the user does: the name typed into its name field, Enter.
// A question the dialog asks before it takes the name (the overwrite question) is kept and
// answered with the reply given; after a No the user cancels the dialog.
#pragma once

#include "FileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace typed_file_name {

class TypedName {
public:
    explicit TypedName(std::string typed, QMessageBox::StandardButton reply = QMessageBox::No)
        : m_typed(std::move(typed)), m_reply(reply)
    {
        m_previous = SetFileDialogHandler({});
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(10);
        m_deadline.start();
    }
    ~TypedName()
    {
        m_timer.stop();
        SetFileDialogHandler(std::move(m_previous));
    }
    TypedName(const TypedName&) = delete;
    TypedName& operator=(const TypedName&) = delete;

    bool m_bPlayed = false;
    // The texts of the questions the dialog asked.
    std::vector<std::string> m_questions;

private:
    void Step()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (m_deadline.elapsed() > 60000) {
            // Whatever waits (the dialog, or a question it asks) is closed so that the test ends.
            if (auto* waiting = qobject_cast<QDialog*>(modal))
                waiting->reject();
            if (!m_bFailed)
                ADD_FAILURE() << "the file dialog was not played through";
            m_bFailed = true;
            return;
        }
        if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* button = question->button(m_reply)) {
                m_questions.push_back(question->text().toStdString());
                button->click();
            }
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        // The dialog still waits after a question answered No: the user gives up.
        if (m_bPlayed && !m_questions.empty() && m_reply != QMessageBox::Yes) {
            dialog->reject();
            return;
        }
        if (m_bPlayed)
            return;
        // The user types into the name field of the active dialog, the field having the focus.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name)
            return;
        if (QApplication::activeWindow() != dialog) {
            dialog->activateWindow();
            return;
        }
        name->setFocus();
        if (!name->hasFocus())
            return;
        m_bPlayed = true;
        name->selectAll();
        // Letters typed; Chinese committed whole, as an input method does.
        for (const QChar c : QString::fromStdString(m_typed)) {
            if (c.unicode() < 0x80)
                QTest::keyClicks(name, QString(c));
            else
                name->insert(QString(c));
        }
        QApplication::postEvent(name, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    }

    bool m_bFailed = false;
    std::string m_typed;
    QMessageBox::StandardButton m_reply;
    FileDialogHandler m_previous;
    QTimer m_timer;
    QElapsedTimer m_deadline;
};

} // namespace typed_file_name
