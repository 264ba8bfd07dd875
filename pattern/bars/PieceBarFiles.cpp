// The cut-piece bar's piece files: the file beside the pattern file, the digitizer's temporary
// file, and the commands 打开文件, 保存文件 and 添加裁片. The bytes are read and written by
// cutpieces/PieceFile; here the bar decides which pieces it takes and keeps its grading data.
#include "bars/PieceBar.h"

#include "AtomicFile.h"
#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "TextCodec.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "document/FrameworkResources.h"
#include "marks/DrawGrainLine.h"
#include "process/FilePaths.h"
#include "windows/ClothFileDialog.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr const char* kPieceFilter = "Piece Files (*.pie)|*.pie|All Files(*.*)|*.*||";

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The piece file dialog with its thumbnails; for opening, marks receives the checked pieces.
std::optional<std::string> AskPieceFile(bool open, std::vector<int>* marks)
{
    CClothFileDialog dialog(open, "", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPieceFilter);
    return dialog.DoModal(marks);
}

void TellOpenFailure(const std::string& path, const CFileException& e)
{
    ShowMessageBox(FrameworkString(IDS_OPEN_FAILED) + path + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
}

// A pattern opened without the piece file beside it (copied alone) shows its pattern pieces while
// the bar holds none of their cut pieces: the user is told, and what a save writes.
void TellPieceFileMissing(const CDesignDoc* doc, const std::string& file)
{
    bool pieces = false;
    for (int i = 0; doc && i < doc->GetObjectCount() && !pieces; ++i)
        pieces = doc->GetObjectAt(i) && doc->GetObjectAt(i)->m_dwType == DOT_PIECE;
    if (pieces)
        ShowMessageBox("未找到裁片文件：\n" + file + "\n裁片栏为空，图中的样片不在其中。保存时，裁片文件只写入裁片栏中的裁片。",
                       MB_OK | MB_ICONEXCLAMATION);
}

// Reads a piece file; a file that cannot be opened, is larger than any piece file
// (piecefile::kMaxFileSize) or is no piece file is told and answers false with nothing in content.
// A damaged one is told too and answers false with what was read before the damage in content.
bool ReadContent(const std::string& path, PieceFileContent& content)
{
    try {
        // Read whole first: the records are read field by field, which from memory costs no
        // system call each.
        CMemFile memory(piecefile::ReadWholeFile(path));
        ::ReadPieceFile(memory, content);
        return true;
    } catch (const CFileException& e) {
        TellOpenFailure(path, e);
        return false;
    }
}

} // namespace

void CPieceBar::LabelGrainLines()
{
    const std::string format = LoadString(612);
    for (CDrawCutPiece* p : m_pieces) {
        if (!p->m_pGrainLine)
            continue;
        char text[256];
        std::snprintf(text, sizeof text, format.c_str(), m_strStyle.c_str(),
                      p->m_info.GetText(CutPieceInfo::kName).c_str(), p->m_info.GetInt(CutPieceInfo::kPieceCount),
                      p->m_info.GetText(CutPieceInfo::kSizeName).c_str(),
                      p->m_info.GetText(CutPieceInfo::kMaterial).c_str());
        p->m_pGrainLine->m_strText = text;
    }
}

bool CPieceBar::WritePieces(const std::string& file, bool withGrading)
{
    LabelGrainLines();
    CMemFile bytes;
    const PieceFileGradingRef grading{&m_pieceGroups, &m_gradePoints, &m_sizes};
    try {
        ::WritePieceFile(bytes, m_pieces, withGrading ? &grading : nullptr, MakePieceThumbnail);
        // The old file stays whole until the new one is complete.
        WriteFileAtomically(file, bytes.Data());
    } catch (const CFileException& e) {
        ShowMessageBox(FrameworkString(IDS_SAVE_FAILED) + file + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CPieceBar::WritePieceFile(const char* path)
{
    if (path && !m_bModified && m_strDocPath == path)
        return true;
    if (path)
        m_strDocPath = path;
    else {
        std::optional<std::string> chosen = AskPieceFile(false, nullptr);
        if (!chosen)
            return false;
        m_strDocPath = *chosen;
    }
    const std::string file = ReplaceExtension(m_strDocPath, "pie");
    m_strStyle = Utf8ToGb(FileTitle(file));
    if (!WritePieces(file, m_bGradedSet))
        return false; // the pieces are not in the file: they stay modified
    m_bModified = false;
    return true;
}

bool CPieceBar::KeepGradeFile(const std::vector<uint8_t>& section)
{
    if (!m_strGradeFile.empty())
        std::remove(m_strGradeFile.c_str());
    m_strGradeFile = CreatePrivateTempFile("EXT");
    if (!m_strGradeFile.empty()) {
        try {
            WriteFileAtomically(m_strGradeFile, section);
            return true;
        } catch (const CFileException&) {
            std::remove(m_strGradeFile.c_str());
            m_strGradeFile.clear();
        }
    }
    return false;
}

bool CPieceBar::TakeFileContent(PieceFileContent& content, bool hidden, const std::vector<int>& marks, bool withGrading)
{
    const PieceGradedSet set{m_bGradedSet, m_strBaseSize, m_gradePoints, m_pieceGroups, m_sizes};
    return TakePieceFileContent(
        content, {hidden, marks, withGrading}, [this](CDrawCutPiece* piece) { return AddCutPiece(piece); },
        [this](const std::vector<uint8_t>& section) { return KeepGradeFile(section); }, set);
}

bool CPieceBar::ReadPieceFile(const char* path, bool addTemporary)
{
    std::string file;
    if (!addTemporary) {
        RemoveAll();
        if (!path || !*path)
            return true;
        m_strDocPath = path;
        file = ReplaceExtension(m_strDocPath, "pie");
        if (!IsRegularFile(file)) {
            TellPieceFileMissing(m_pDocument, file);
            return true;
        }
    } else {
        if (!path || !*path)
            return false;
        file = path;
    }
    PieceFileContent content;
    const bool whole = ReadContent(file, content);
    if (TakeFileContent(content, true, {}, true)) {
        m_strStyle = Utf8ToGb(FileTitle(file));
        // The file beside the pattern is what the bar holds now; the digitizer's pieces are not
        // in it.
        m_bModified = addTemporary;
    }
    RebuildEntries();
    return whole;
}

void CPieceBar::OnOpenPieceFile()
{
    std::vector<int> marks;
    std::optional<std::string> chosen = AskPieceFile(true, &marks);
    if (!chosen)
        return;
    PieceFileContent content;
    // A refused or damaged file leaves the bar as it was.
    if (!ReadContent(*chosen, content))
        return;
    CloseStrip();
    for (CDrawCutPiece* p : m_pieces)
        delete p;
    m_pieces.clear();
    m_entries.clear();
    m_nSelected = -1;
    m_nPieceCount = m_nEntryCount = 0;
    m_materials.clear();
    m_strMaterial.clear();
    m_strStyle = Utf8ToGb(FileTitle(*chosen));
    TakeFileContent(content, true, marks, true);
    // The bar's content is no longer the file beside the pattern: saving the pattern writes it.
    m_bModified = true;
    RebuildEntries();
}

void CPieceBar::OnAddPieces()
{
    std::vector<int> marks;
    std::optional<std::string> chosen = AskPieceFile(true, &marks);
    if (!chosen)
        return;
    PieceFileContent content;
    if (!ReadContent(*chosen, content))
        return;
    m_strStyle = Utf8ToGb(FileTitle(*chosen));
    // The graded set no longer matches the pieces: its section is not written any more.
    TakeFileContent(content, false, marks, false);
    m_bModified = true;
    RebuildEntries();
}

void CPieceBar::OnSavePieceFile()
{
    std::optional<std::string> chosen = AskPieceFile(false, nullptr);
    if (!chosen)
        return;
    m_strStyle = Utf8ToGb(FileTitle(*chosen));
    // The section goes with the pieces only while its copy of the read section is there.
    if (m_bGradedSet && !IsRegularFile(m_strGradeFile))
        m_bGradedSet = false;
    WritePieces(*chosen, m_bGradedSet);
}
