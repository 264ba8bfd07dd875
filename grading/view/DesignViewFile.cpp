// The grading view's piece file commands: 保存 and 另存为 write the whole workspace as one piece
// file, 添加裁片 takes pieces of another piece file as new groups.
#include "view/DesignView.h"

#include "AtomicFile.h"
#include "File.h"
#include "GradingSpace.h"
#include "MessageBox.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "file/AddPiecesFile.h"
#include "file/GradingFileWriter.h"
#include "marks/DrawGrainLine.h"
#include "windows/ClothFileDialog.h"
#include "FileDialog.h"
#include "app/CommandTable.h"

#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr const char* kViewPieceFileFilter = "Piece Files (*.pie)|*.pie|All Files(*.*)|*.*||";

// A name typed into the save dialog that ends in neither of the program's own endings (".pie",
// ".ext") is a piece file: ".pie" is added ("coat" and "coat.v2" are saved as coat.pie and
// coat.v2.pie).
std::optional<std::string> AskWorkspacePieceFile(bool open, const std::string& proposed,
                                                  std::vector<int>* marks = nullptr)
{
    CClothFileDialog dialog(open, open ? "" : "pie", proposed, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                            kViewPieceFileFilter);
    FileDialogRequest request = dialog.Request(marks);
    if (!open)
        request.endings = {"pie", "ext"};
    return ShowFileDialog(request);
}

void TellWorkspaceFileError(const std::string& path, const CFileException& e)
{
    ShowMessageBox(path + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

bool CDesignView::WriteWorkspaceFile(const std::string& path, bool relabel)
{
    const char* head = GradingFileHeadText(path);
    if (!head) {
        ShowMessageBox("非法文件名", MB_OK);
        return false;
    }
    GradingFileOptions options;
    options.headText = head;
    if (relabel)
        options.relabelTitle = Utf8ToGb(GradingFileTitle(path));
    try {
        WriteFileAtomically(path, MakeGradingFileBytes(theGradingSpace, options));
    } catch (const CFileException& e) {
        TellWorkspaceFileError(path, e);
        return false;
    } catch (const std::exception& e) {
        TellWorkspaceFileError(path, CFileException(CFileException::generic, e.what(), path));
        return false;
    }
    // The pieces take the labels the file was written with; a file not written leaves them.
    if (relabel)
        for (const auto& p : theGradingSpace.pieces)
            if (p && p->m_pGrainLine)
                ChangeKeepingReadForm(*p, [&options](CDrawCutPiece& piece) {
                    if (piece.m_pGrainLine)
                        piece.m_pGrainLine->m_strText = GradingGrainLabel(options.relabelTitle, piece);
                });
    bool all = true;
    if (CDesignDoc* doc = GetDocument()) {
        const std::string before = doc->GetPathName();
        doc->SetPathName(path);
        const bool newFile = doc->GetPathName() != before;
        // A size table still to be written keeps the work changed, so that closing asks, and
        // the save counts as not done: a close that saved first stays open.
        all = doc->WriteSizeTableBeside(path, newFile);
        doc->SetModifiedFlag(!all);
    }
    Invalidate();
    return all;
}

void CDesignView::OnFileSave()
{
    SaveWorkspace();
}

bool CDesignView::SaveWorkspace()
{
    CDesignDoc* doc = GetDocument();
    std::string path = doc ? doc->GetPathName() : std::string();
    bool plain = false;
    if (!path.empty()) {
        // The file there: another format is not overwritten, a plain piece file not without asking.
        char header[piecefile::kHeaderSize] = {};
        bool probed = false;
        try {
            CFile file(path, CFile::modeRead);
            file.Guarded([&] { file.ReadExact(header, sizeof header); });
            probed = true;
        } catch (const CFileException& e) {
            TellWorkspaceFileError(path, e);
        }
        if (probed) {
            const std::string text(header, strnlen(header, 10));
            if (text != kPieceHeadText && text != kExtendHeadText) {
                ShowMessageBox(LoadString(IDS_UNEXPECTED_FORMAT), MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            plain = std::memcmp(header + 10, "EXT", 3) != 0;
        }
    }
    if (path.empty() || plain) {
        std::optional<std::string> chosen = AskWorkspacePieceFile(false, path);
        if (!chosen)
            return false;
        path = *chosen;
    }
    return WriteWorkspaceFile(path, false);
}

void CDesignView::OnFileSaveAs()
{
    CDesignDoc* doc = GetDocument();
    std::optional<std::string> chosen = AskWorkspacePieceFile(false, doc ? doc->GetPathName() : std::string());
    if (!chosen)
        return;
    WriteWorkspaceFile(*chosen, true);
}

void CDesignView::OnAddPieces()
{
    std::vector<int> marks;
    std::optional<std::string> chosen = AskWorkspacePieceFile(true, "", &marks);
    if (!chosen)
        return;
    const std::string path = *chosen;
    if (!GradingFileHeadText(path)) {
        ShowMessageBox("非法文件名", MB_OK);
        return;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = piecefile::ReadWholeFile(path);
    } catch (const CFileException& e) {
        TellWorkspaceFileError(path, e);
        return;
    }
    CDesignDoc* doc = GetDocument();
    std::string title = Utf8ToGb(GradingFileTitle(doc ? doc->GetPathName() : std::string()));
    title = title.substr(0, title.find_last_of('.'));
    const AddPiecesResult result = AddPiecesFromFile(std::move(bytes), marks, title, theGradingSpace);
    if (result.fault == AddPiecesFault::damaged) {
        ShowMessageBox(path + "\n" + result.error, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (result.added == 0)
        return;
    NoteGradingWorkChanged();
    if (result.missingGrainLine)
        ShowMessageBox("裁片没有纱向！！！", MB_OK);
    if (CMainFrame* frame = GetMainFrame())
        frame->RefreshPieceBar();
    UpdateNestFrames();
    Invalidate();
}
