// A folder of the user's for the tests of the pattern program's saves: jacket.bpd with its piece
// file and size table (the source tree's bodice sample), removed after the test; 打开 of jacket.bpd
// through the file dialog, a command whose save dialog is typed into as the user types, and what
// the cut-piece bar shows.
#pragma once

#include "FileDialog.h"
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "TypedFileName.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/FrameworkResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pattern_folder_test {

// The source tree's samples/<name>.
inline std::string SampleFile(const std::string& name)
{
    const std::string data = SUITE_TEST_DATA_DIR;
    const std::string tail = "pattern/tests/data";
    return data.substr(0, data.size() - tail.size()) + "samples/" + name;
}

// The cut pieces the program's cut-piece bar shows: name, size and material.
inline std::vector<std::string> CutPieces(CMainFrame* frame)
{
    std::vector<std::string> out;
    if (frame && frame->m_wndPieceBar)
        for (const CDrawCutPiece* p : frame->m_wndPieceBar->m_pieces)
            out.push_back(GbToUtf8(p->m_info.GetText(CutPieceInfo::kName)) + "/" +
                          p->m_info.GetText(CutPieceInfo::kSizeName) + "/" +
                          GbToUtf8(p->m_info.GetText(CutPieceInfo::kMaterial)));
    return out;
}

class CPatternFolderTest : public ::testing::Test {
protected:
    // The folder, named after the test, with jacket.bpd, jacket.pie and jacket.psn in it.
    void MakeFolder(const char* name)
    {
        m_dir = shelltest::MakeTempDir(name);
        for (const char* ext : {"bpd", "pie", "psn"})
            std::filesystem::copy_file(SampleFile(std::string("bodice.") + ext), Path(std::string("jacket.") + ext));
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    // 打开 of jacket.bpd with the file dialog answered: its folder becomes the dialogs' folder,
    // its size table the one in use.
    void OpenJacket(programtest::CProgramSession& program)
    {
        CFileDialogCapture dialog({Path("jacket.bpd")});
        program.Frame()->OnCommand(ID_FILE_OPEN);
        shelltest::ProcessEvents();
        ASSERT_EQ(program.Frame()->GetActiveView()->GetDocument()->GetPathName(), Path("jacket.bpd"));
    }
    // The command with the save dialog it opens typed into, as the user types.
    static void TypeIntoSaveDialog(programtest::CProgramSession& program, unsigned command, const std::string& typed)
    {
        typed_file_name::TypedName name(typed, QMessageBox::Yes);
        program.Frame()->OnCommand(command);
        shelltest::ProcessEvents();
        EXPECT_TRUE(name.m_bPlayed) << typed;
        EXPECT_TRUE(name.m_questions.empty()) << name.m_questions.front();
    }

    std::string m_dir;
};

} // namespace pattern_folder_test
