#include "FileDialog.h"
#include "SettingsStore.h"

#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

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

// What a capture keeps of a request holds no callable and no pointer of the caller's: they may
// refer to the caller's locals, which are gone once the dialog has answered.
TEST(FileDialog, ACaptureKeepsNothingOfTheCallersThatOutlivesTheCall)
{
    CFileDialogCapture capture({std::string("/tmp/a.cur")});
    auto held = std::make_shared<int>(0);
    std::vector<int> marks;
    {
        FileDialogRequest r;
        r.defaultExt = "cur";
        r.customize = [held](QFileDialog&) { ++*held; };
        r.pieceMarks = &marks;
        EXPECT_EQ(ShowFileDialog(r), std::optional<std::string>("/tmp/a.cur"));
    }
    EXPECT_EQ(held.use_count(), 1);
    ASSERT_EQ(capture.m_requests.size(), 1u);
    EXPECT_EQ(capture.m_requests[0].defaultExt, "cur");
    EXPECT_FALSE(capture.m_requests[0].customize);
    EXPECT_EQ(capture.m_requests[0].pieceMarks, nullptr);
    EXPECT_EQ(*held, 0);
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

TEST(FileDialog, DialogsStartInTheFolderOfTheLastFileChosen)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("dialog-folder-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    CSettingsStore::Instance().DeleteKey("Software\\KEST Software\\Velmora\\File Dialog");
    {
        CFileDialogCapture capture({(dir / "coat.bpd").string(), std::nullopt, std::nullopt});
        FileDialogRequest r;
        ShowFileDialog(r); // nothing kept yet: the dialog's own start
        ShowFileDialog(r);
        r.directory = "/tmp";
        ShowFileDialog(r); // a caller's own folder stands
        ASSERT_EQ(capture.m_requests.size(), 3u);
        EXPECT_EQ(capture.m_requests[0].directory, "");
        EXPECT_EQ(capture.m_requests[1].directory, dir.string());
        EXPECT_EQ(capture.m_requests[2].directory, "/tmp");
    }
    // A cancel keeps the folder; a folder that is gone is not offered.
    EXPECT_EQ(LastFileDialogFolder(), dir.string());
    fs::remove_all(dir);
    EXPECT_EQ(LastFileDialogFolder(), "");
}
