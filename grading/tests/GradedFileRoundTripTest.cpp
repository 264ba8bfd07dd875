// A graded piece file opened (打开) and saved (另存为), the saved file opened and saved again:
// the same bytes each time, and those of the file first opened.
#include "GradingViewSupport.h"

#include <filesystem>
#include <vector>

using namespace gradora_test;

TEST_F(GradingViewTest, AGradedFileOpenedAndSavedTwiceWritesTheSameBytes)
{
    // The graded sample of the tree (the test data folder is grading/tests/data of the tree).
    const std::string data = SUITE_TEST_DATA_DIR;
    const std::string sample =
        data.substr(0, data.size() - std::string("grading/tests/data").size()) + "samples/bodice-graded.pie";
    std::string from = sample;
    // Each save under the same name in a folder of its own: the grain lines carry the file's name.
    for (const char* folder : {"first", "second"}) {
        SCOPED_TRACE(folder);
        std::filesystem::create_directory(Path(folder));
        Start();
        CDialog::SetModalHandler([](CDialog&) { return IDOK; });
        {
            CMessageBoxCapture notices;
            ASSERT_TRUE(Open(from));
        }
        CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
        from = Path(std::string(folder) + "/bodice-graded.pie");
        {
            CFileDialogCapture dialog({from});
            Frame()->OnCommand(ID_FILE_SAVE_AS);
            shelltest::ProcessEvents();
        }
        CloseDocument();
        m_app.reset();
        shelltest::ProcessEvents();
    }
    const Bytes first = shelltest::ReadBytes(Path("first/bodice-graded.pie"));
    ASSERT_FALSE(first.empty());
    // The sample was saved in the session that graded it: what it holds comes back as it was.
    const Bytes shipped = shelltest::ReadBytes(sample);
    ASSERT_EQ(first.size(), shipped.size());
    std::vector<size_t> differ;
    for (size_t i = 0; i < first.size() && differ.size() < 16; ++i)
        if (first[i] != shipped[i])
            differ.push_back(i);
    EXPECT_EQ(differ, std::vector<size_t>{});
    EXPECT_TRUE(shelltest::ReadBytes(Path("second/bodice-graded.pie")) == first);
}
