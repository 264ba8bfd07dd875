// Blocks of registered formats on the clipboard: bytes (zeros included) read back as placed, the
// block replaces what the clipboard held, and a clipboard that does not take a block says so.
#include "GuiApp.h"
#include "OleData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <string>

namespace clipboardblocktest {

const std::string kType = "application/x-test-block";

TEST(ClipboardBlockTest, BlockReadsBackAsPlacedAndReplacesText)
{
    platformtest::EnsureGuiApp();
    QGuiApplication::clipboard()->setText(QStringLiteral("text of another program"));
    const std::string bytes("\x00\x01\xFF\x00 block", 9);
    EXPECT_TRUE(SetClipboardBlock(kType, bytes));
    EXPECT_TRUE(IsClipboardBlockAvailable(kType));
    EXPECT_EQ(GetClipboardBlock(kType), bytes);
    EXPECT_FALSE(IsClipboardBlockAvailable("application/x-other"));
    EXPECT_EQ(GetClipboardBlock("application/x-other"), std::nullopt);
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasText());

    QGuiApplication::clipboard()->setText(QStringLiteral("again"));
    EXPECT_FALSE(IsClipboardBlockAvailable(kType));
    EXPECT_EQ(GetClipboardBlock(kType), std::nullopt);
}

TEST(ClipboardBlockTest, WriterDecidesWhetherTheClipboardTookTheBlock)
{
    platformtest::EnsureGuiApp();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    std::string seen;
    ClipboardBlockWriter old = SetClipboardBlockWriter([&](const std::string& type, std::string_view b) {
        seen = type + ":" + std::string(b);
        return false;
    });
    EXPECT_FALSE(SetClipboardBlock(kType, "abc"));
    EXPECT_EQ(seen, kType + ":abc");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    SetClipboardBlockWriter(std::move(old));
    EXPECT_TRUE(SetClipboardBlock(kType, "abc"));
    EXPECT_EQ(GetClipboardBlock(kType), std::string("abc"));
}

} // namespace clipboardblocktest
