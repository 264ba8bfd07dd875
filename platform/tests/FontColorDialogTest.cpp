// The font dialog with effects: it opens on a record's font and colour (宋体 of GB2312 text in the
// installed CJK family), gives back the record unchanged when nothing is touched, takes the
// colour from the colour dialog, and answers through its handler in tests.
#include "FontColorDialog.h"
#include "CommonDialogs.h"
#include "FontFamily.h"
#include "TextCodec.h"

#include "GuiApp.h"

#include <QApplication>
#include <QFontDialog>
#include <QPushButton>
#include <QTimer>

#include <cstring>

#include <gtest/gtest.h>

namespace fontcolortest {

// The dialog's windows need the widget application. Each test runs in a process of its own
// (CTest), where this makes it; when the whole program runs in one process an earlier test may
// have made the plain GUI application instead, and the test is skipped.
bool EnsureWidgetApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "platform_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        platformtest::EnsureGuiApp(); // deletes it when the tests end
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

LOGFONT SongTi()
{
    LOGFONT lf;
    lf.lfHeight = -14;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    SetFaceName(lf, Utf8ToGb("宋体"));
    return lf;
}

// Restores the three handlers when a test ends.
struct HandlerGuard {
    ~HandlerGuard()
    {
        SetFontColorDialogHandler({});
        SetColorDialogHandler({});
    }
};

} // namespace fontcolortest

using namespace fontcolortest;

TEST(FontColorDialog, HandlerAnswersInTheUsersPlace)
{
    HandlerGuard guard;
    LOGFONT seen;
    COLORREF seenColor = 0;
    SetFontColorDialogHandler([&](const LOGFONT& lf, COLORREF color) {
        seen = lf;
        seenColor = color;
        FontColorChoice choice{lf, RGB(0, 128, 255)};
        choice.font.lfHeight = -20;
        choice.font.lfUnderline = 1;
        std::memset(choice.font.lfFaceName, 'x', sizeof choice.font.lfFaceName); // no terminating zero
        return std::optional<FontColorChoice>(choice);
    });
    LOGFONT lf = SongTi();
    COLORREF color = RGB(255, 0, 0);
    ASSERT_TRUE(ChooseFontColorDialog(&lf, &color));
    EXPECT_EQ(seen, SongTi());
    EXPECT_EQ(seenColor, RGB(255, 0, 0));
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(GetFaceName(lf), std::string(31, 'x'));
    EXPECT_EQ(color, RGB(0, 128, 255));

    // Cancel changes neither; no record to write to is a cancel.
    SetFontColorDialogHandler([](const LOGFONT&, COLORREF) { return std::optional<FontColorChoice>(); });
    lf = SongTi();
    color = RGB(1, 2, 3);
    EXPECT_FALSE(ChooseFontColorDialog(&lf, &color));
    EXPECT_EQ(lf, SongTi());
    EXPECT_EQ(color, RGB(1, 2, 3));
    EXPECT_FALSE(ChooseFontColorDialog(nullptr, &color));
    EXPECT_FALSE(ChooseFontColorDialog(&lf, nullptr));
}

TEST(FontColorDialog, OpensOnTheRecordAndGivesItBackUntouched)
{
    if (!EnsureWidgetApp())
        GTEST_SKIP() << "needs the widget application";
    const LOGFONT initial = SongTi();
    CFontColorDialog dialog(initial, RGB(0, 0, 255));
    // 宋体 is not installed: the chooser shows the CJK serif family that writes it.
    EXPECT_EQ(dialog.FontChooser()->currentFont().family(), InstalledFamilyForFace(QStringLiteral("宋体"), 134));
    EXPECT_EQ(dialog.ColorButton()->text(), QStringLiteral("#0000FF"));
    const FontColorChoice untouched = dialog.Choice();
    EXPECT_EQ(untouched.font, initial);
    EXPECT_EQ(untouched.color, RGB(0, 0, 255));

    // Underline and strike-out are effects of the same family: face and character set stay.
    QFont font = dialog.FontChooser()->currentFont();
    font.setUnderline(true);
    font.setStrikeOut(true);
    dialog.FontChooser()->setCurrentFont(font);
    LOGFONT expected = initial;
    expected.lfUnderline = 1;
    expected.lfStrikeOut = 1;
    EXPECT_EQ(dialog.Choice().font, expected);

    // Another family is that family's record.
    dialog.FontChooser()->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(GetFaceName(dialog.Choice().font), "DejaVu Sans");
    EXPECT_EQ(dialog.Choice().font.lfCharSet, 0);
}

TEST(FontColorDialog, ColourButtonTakesTheColourDialogsChoice)
{
    if (!EnsureWidgetApp())
        GTEST_SKIP() << "needs the widget application";
    HandlerGuard guard;
    CFontColorDialog dialog(SongTi(), RGB(255, 255, 255));
    COLORREF offered = 0;
    SetColorDialogHandler([&](COLORREF initial) {
        offered = initial;
        return std::optional<COLORREF>(RGB(0, 128, 0));
    });
    dialog.ColorButton()->click();
    EXPECT_EQ(offered, RGB(255, 255, 255));
    EXPECT_EQ(dialog.Choice().color, RGB(0, 128, 0));
    EXPECT_EQ(dialog.ColorButton()->text(), QStringLiteral("#008000"));

    SetColorDialogHandler([](COLORREF) { return std::optional<COLORREF>(); });
    dialog.ColorButton()->click();
    EXPECT_EQ(dialog.Choice().color, RGB(0, 128, 0));
}

TEST(FontColorDialog, RunsTheDialogWhenNoHandlerAnswers)
{
    if (!EnsureWidgetApp())
        GTEST_SKIP() << "needs the widget application";
    HandlerGuard guard;
    SetColorDialogHandler([](COLORREF) { return std::optional<COLORREF>(RGB(9, 8, 7)); });
    // The user presses the colour button, then OK; then opens it again and cancels.
    for (const bool ok : {true, false}) {
        QTimer::singleShot(0, [ok] {
            CFontColorDialog* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<CFontColorDialog*>(w); d && d->isVisible())
                    dialog = d;
            if (!dialog) {
                ADD_FAILURE() << "no font dialog showing";
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
                return;
            }
            dialog->ColorButton()->click();
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        LOGFONT lf = SongTi();
        COLORREF color = RGB(1, 1, 1);
        EXPECT_EQ(ChooseFontColorDialog(&lf, &color), ok);
        EXPECT_EQ(lf, SongTi());
        EXPECT_EQ(color, ok ? RGB(9, 8, 7) : RGB(1, 1, 1));
    }
}
