// The sorted editable combo box of the library dialogs (order and exact search ignoring case, the
// two notices given for the user only) and the file filter patterns that match either case.
#include "FilePattern.h"
#include "GuiApp.h"
#include "SortedComboBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sortedcombotest {

// Each test runs in a process of its own (CTest), where this makes the widget application; in one
// process for the whole program an earlier test may have made the plain one, and the test skips.
bool EnsureComboWidgetApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "platform_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        platformtest::EnsureGuiApp();
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

std::vector<std::string> Items(const CSortedComboBox& box)
{
    std::vector<std::string> out;
    for (int i = 0; i < box.count(); ++i)
        out.push_back(box.itemText(i).toStdString());
    return out;
}

TEST(SortedComboBoxTest, KeepsItsListSortedIgnoringCaseAndFindsWholeTextsIgnoringCase)
{
    if (!EnsureComboWidgetApp())
        GTEST_SKIP() << "no widget application in this process";
    CSortedComboBox box;
    EXPECT_EQ(box.AddString("pocket"), 0);
    EXPECT_EQ(box.AddString("Collar"), 0);
    EXPECT_EQ(box.AddString("button"), 0);
    EXPECT_EQ(box.AddString("COLLAR"), 2); // after the equal one added before
    EXPECT_EQ(Items(box), (std::vector<std::string>{"button", "Collar", "COLLAR", "pocket"}));
    EXPECT_EQ(box.GetText(), ""); // adding never fills the field

    EXPECT_EQ(box.FindStringExact(-1, "collar"), 1);
    EXPECT_EQ(box.FindStringExact(1, "collar"), 2);
    EXPECT_EQ(box.FindStringExact(2, "collar"), -1);
    EXPECT_EQ(box.FindStringExact(-1, "coll"), -1);
    EXPECT_EQ(box.FindStringExact(-1, "POCKET"), 3);

    box.ResetContent();
    EXPECT_EQ(box.count(), 0);
}

TEST(SortedComboBoxTest, NoticesComeForWhatTheUserDoesOnly)
{
    if (!EnsureComboWidgetApp())
        GTEST_SKIP() << "no widget application in this process";
    CSortedComboBox box;
    box.AddString("b");
    box.AddString("a");
    std::vector<std::string> edits, choices;
    box.OnEditChange = [&](const QString& t) { edits.push_back(t.toStdString()); };
    box.OnSelChange = [&](const QString& t) {
        // The notice names the chosen item before the field shows it.
        choices.push_back(t.toStdString() + "|" + box.GetText().toStdString());
    };
    box.SetText("set by the program");
    box.AddString("c");
    EXPECT_TRUE(edits.empty());
    EXPECT_TRUE(choices.empty());

    box.TypeText("typed");
    box.ChooseItem(1);
    EXPECT_EQ(edits, (std::vector<std::string>{"typed"}));
    EXPECT_EQ(choices, (std::vector<std::string>{"b|typed"}));
    EXPECT_EQ(box.GetText(), "b");

    // The window's own signals give the same notices.
    Q_EMIT box.activated(0);
    EXPECT_EQ(choices.back(), "a|b");
}

// Keys typed into the field, one key event pair per character, as the keyboard gives them.
void TypeKeys(QWidget* widget, const QString& text)
{
    // The field takes the focus first, as a click into it gives.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(widget, &in);
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// The beginning of an item, in its case or another, stays what was typed: nothing is completed.
TEST(SortedComboBoxTest, KeysTypedIntoTheFieldStayAsTyped)
{
    if (!EnsureComboWidgetApp())
        GTEST_SKIP() << "no widget application in this process";
    for (const char* typed : {"领", "co", "COL", "pocket"}) {
        SCOPED_TRACE(typed);
        CSortedComboBox box;
        box.AddString(QStringLiteral("领口"));
        box.AddString(QStringLiteral("Collar"));
        box.AddString(QStringLiteral("pockets"));
        std::vector<std::string> edits;
        box.OnEditChange = [&](const QString& t) { edits.push_back(t.toStdString()); };
        TypeKeys(box.lineEdit(), QString::fromUtf8(typed));
        EXPECT_EQ(box.GetText().toStdString(), typed);
        ASSERT_FALSE(edits.empty());
        EXPECT_EQ(edits.back(), typed);
    }
}

TEST(FilePatternTest, AnyCasePatternMatchesTheExtensionInEitherCase)
{
    EXPECT_EQ(AnyCasePattern("*.BLK"), "*.[bB][lL][kK]");
    EXPECT_EQ(AnyCasePattern("*.[ab]x"), "*.[ab][xX]");
    const std::string pattern = AnyCasePattern("*.BLK");
    const struct {
        const char* name;
        bool matches;
    } cases[] = {{"a.BLK", true}, {"a.blk", true}, {"衣领.Blk", true}, {"a.blk.txt", false}, {"a.bl", false},
                 {"blk", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchesFilePattern(c.name, pattern), c.matches);
    }
    EXPECT_FALSE(MatchesFilePattern("a.blk", "*.BLK"));
}

} // namespace sortedcombotest
