#include "FileDialog.h"

#include <gtest/gtest.h>

TEST(FileDialog, ACaptureAnswersFromItsQueueAndRecords)
{
    {
        CFileDialogCapture capture({std::string("/tmp/a.bpd"), std::nullopt});
        FileDialogRequest r;
        r.open = false;
        r.defaultExt = "bpd";
        r.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        EXPECT_EQ(ShowFileDialog(r), std::optional<std::string>("/tmp/a.bpd"));
        EXPECT_EQ(ShowFileDialog(r), std::nullopt);
        EXPECT_EQ(ShowFileDialog(r), std::nullopt); // an empty queue cancels
        ASSERT_EQ(capture.m_requests.size(), 3u);
        EXPECT_FALSE(capture.m_requests[0].open);
        EXPECT_EQ(capture.m_requests[0].defaultExt, "bpd");
        EXPECT_EQ(capture.m_requests[0].flags, unsigned(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    }
    // Without a window system the default handler cancels instead of waiting for a person.
    EXPECT_EQ(ShowFileDialog(FileDialogRequest{}), std::nullopt);
}

TEST(FileDialog, ResourceFiltersBecomeQtFilters)
{
    struct Case {
        const char* resource;
        const char* qt;
    } cases[] = {
        {"Pattern Files(*.bpd)|*.bpd|All Files(*.*)|*.*||", "Pattern Files(*.bpd);;All Files(*.*)"},
        {"Piece Files (*.pie)|*.pie|All Files(*.*)|*.*||", "Piece Files (*.pie);;All Files(*.*)"},
        {"Blocks|*.blk;*.BLK||", "Blocks (*.blk;*.BLK)"},
        {"Pictures (*.bmp;*.jpg)|*.bmp;*.jpg||", "Pictures (*.bmp *.jpg)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogFilterToQt(c.resource), c.qt) << c.resource;
}
