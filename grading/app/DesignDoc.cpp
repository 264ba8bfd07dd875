#include "app/DesignDoc.h"

#include "File.h"
#include "GridCtrl.h"
#include "MessageBox.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "app/ChildFrame.h"
#include "app/CommandTable.h"
#include "app/GradeApp.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "dialogs/GradeSizeDlg.h"
#include "document/CmdUI.h"
#include "document/DocTemplate.h"
#include "document/SizeTableBeside.h"
#include "file/PieceDocumentFile.h"
#include "grade/Regrade.h"
#include "process/Profile.h"
#include "view/DesignView.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

GradingSpace& theGradingSpace = DefaultGradingSpace;
char g_szCurPieceName[200] = {};
char g_szCurMaterial[200] = {};
int g_nDisplayUnit = 0;

namespace {

// The file's last three characters in upper case.
std::string PathEnding(const std::string& path)
{
    std::string end = path.size() < 3 ? std::string() : path.substr(path.size() - 3);
    for (char& c : end)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return end;
}

// The workspace read takes the place of the program's.
void InstallWorkspace(GradingSpace& read)
{
    ClearGradingSpace(&theGradingSpace);
    theGradingSpace.pieces = std::move(read.pieces);
    theGradingSpace.groups = std::move(read.groups);
    theGradingSpace.sizes = std::move(read.sizes);
    theGradingSpace.points.Swap(read.points);
}

} // namespace

void NoteGradingWorkChanged(const GradingSpace* space)
{
    CGradeApp* app = GetGradeApp();
    if (space != &theGradingSpace || !app || !app->GetDocTemplate())
        return;
    for (const auto& doc : app->GetDocTemplate()->GetDocuments())
        doc->SetModifiedFlag(true);
}

CDesignDoc::CDesignDoc()
{
    // The unit is the pattern design program's setting, read from its key.
    constexpr int kMissing = -1;
    const int unit = GetProfileInt("Settings", "Scale Int Item", kMissing);
    if (unit != kMissing)
        g_nDisplayUnit = unit;
    // The grading dialogs' grids show and take real values in it.
    CGridCtrl::SetDisplayUnit(g_nDisplayUnit);
}

CDesignDoc::~CDesignDoc()
{
    ClearGradingSpace(&theGradingSpace);
    g_szCurPieceName[0] = '\0';
    g_szCurMaterial[0] = '\0';
    if (CMainFrame* frame = GetMainFrame())
        frame->RefreshPieceBar();
}

bool CDesignDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

bool CDesignDoc::OnOpenDocument(const std::string& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    const std::string ending = PathEnding(path);
    if (ending != "PIE" && ending != "EXT")
        return true;

    std::vector<uint8_t> bytes;
    try {
        bytes = piecefile::ReadWholeFile(path);
    } catch (const CFileException& e) {
        ShowMessageBox(path + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    bool cancelled = false;
    m_userTable.reset();
    PieceDocumentRead read = ReadPieceDocument(
        std::move(bytes), [&](GradingSpace& space) { return PlainFileSizeDialog(path, space, &cancelled); });
    // The size dialog closed: the opening is given up, nothing of the file taken.
    if (cancelled)
        return false;
    if (!read.space) {
        if (read.fault == PieceDocumentFault::notPieceFile)
            ShowMessageBox(LoadString(IDS_UNEXPECTED_FORMAT), MB_OK | MB_ICONEXCLAMATION);
        else
            ShowMessageBox(path + "\n" + read.error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // A file not graded through the size dialog here: the table beside it is the user's table
    // of its sizes, if it is one (TableToWrite checks that it is).
    if (!m_userTable) {
        CSizeTableFile beside;
        std::string error;
        if (beside.Load(CSizeTableFile::PathBeside(path), error) == CSizeTableFile::loaded)
            m_userTable = std::move(beside);
    }

    CMainFrame* frame = GetMainFrame();
    if (frame)
        frame->ResetPieceBarFilter();
    InstallWorkspace(*read.space);
    if (frame)
        frame->RefreshPieceBar();
    if (CDesignView* view = GetFirstView())
        view->OnWorkspaceChanged();
    // The work read is the work as saved; a plain file graded to the size dialog's table is not
    // (the table and the sizes are written by the next save).
    SetModifiedFlag(m_bSizeTableToWrite);
    return true;
}

bool CDesignDoc::OnCloseDocument()
{
    if (!SaveModified())
        return false;
    return CDocument::OnCloseDocument();
}

bool CDesignDoc::DoFileSave()
{
    // The framework's own save writes nothing here: the view writes the workspace.
    CDesignView* view = GetFirstView();
    return view && view->SaveWorkspace();
}

bool CDesignDoc::AddPiece(CDrawCutPiece* piece)
{
    if (!piece)
        return false;
    piece->SetInnerGrouping(0);
    theGradingSpace.pieces.emplace_back(piece);
    if (!theGradingSpace.points.HasPiece(PieceName(piece), PieceMaterial(piece)))
        theGradingSpace.points.AddPiecePoints(piece);
    return true;
}

CDesignView* CDesignDoc::GetFirstView() const
{
    if (GetFrames().empty())
        return nullptr;
    auto* child = dynamic_cast<CChildFrame*>(GetFrames().front());
    return child ? child->GetActiveView() : nullptr;
}

std::vector<PieceSizeRecord> CDesignDoc::PlainFileSizes(const std::string& path)
{
    CSizeTableFile table;
    std::string error;
    if (table.Load(CSizeTableFile::PathBeside(path), error) != CSizeTableFile::loaded)
        return {};
    const int base = table.BaseIndex();
    std::vector<PieceSizeRecord> sizes;
    for (size_t k = 0; k < table.m_sizes.size(); ++k)
        sizes.push_back(MakeSizeRecord(table.m_sizes[k].m_strName, table.m_sizes[k].m_crColor,
                                       static_cast<int>(k) == base));
    return sizes;
}

bool CDesignDoc::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    if (id != ID_GRADE_EDIT_SIZES)
        return CDocument::OnCmdMsg(id, ui);
    if (ui)
        ui->Enable(true);
    else
        OnEditSizes();
    return true;
}

void CDesignDoc::OnEditSizes()
{
    CloseGradeDialogs();
    CGradeSizeDlg dlg(GetMainFrame(), &theGradingSpace, GetPathName());
    if (dlg.DoModal() == IDOK) {
        // The dialog showed the workspace's sizes, the base size in the white the program draws it
        // in: left so, it keeps the user's colour of the table it came from.
        CSizeTableFile table = dlg.TableContent();
        const int base = table.BaseIndex();
        if (m_userTable && base >= 0 && (table.m_sizes[static_cast<size_t>(base)].m_crColor & 0xFFFFFF) == 0xFFFFFF)
            for (const SizeRecord& size : m_userTable->m_sizes)
                if (size.m_strName == table.m_strBaseName)
                    table.m_sizes[static_cast<size_t>(base)].m_crColor = size.m_crColor;
        m_userTable = std::move(table);
        m_bSizeTableToWrite = true;
        NoteGradingWorkChanged();
    }
    if (CDesignView* view = GetFirstView())
        view->OnWorkspaceChanged();
}

std::vector<PieceSizeRecord> CDesignDoc::PlainFileSizeDialog(const std::string& path, GradingSpace& space,
                                                             bool* cancelled)
{
    CGradeSizeDlg dlg(GetMainFrame(), &space, path);
    if (dlg.DoModal() != IDOK) {
        *cancelled = true;
        return {};
    }
    if (space.sizes.empty())
        return PlainFileSizes(path);
    m_userTable = dlg.TableContent();
    m_bSizeTableToWrite = true;
    return {};
}

namespace {

// Two size tables that name the same sizes in the same order with the same base.
bool SameSizes(const CSizeTableFile& a, const CSizeTableFile& b)
{
    if (a.m_strBaseName != b.m_strBaseName || a.m_sizes.size() != b.m_sizes.size())
        return false;
    for (size_t k = 0; k < a.m_sizes.size(); ++k)
        if (a.m_sizes[k].m_strName != b.m_sizes[k].m_strName)
            return false;
    return true;
}

// The same parts with the same values in every size.
bool SameParts(const CSizeTableFile& a, const CSizeTableFile& b)
{
    if (a.m_headings != b.m_headings || a.m_sizes.size() != b.m_sizes.size())
        return false;
    for (size_t k = 0; k < a.m_sizes.size(); ++k)
        if (a.m_sizes[k].m_values != b.m_sizes[k].m_values)
            return false;
    return true;
}

// The sizes of a table for the user: "S M L XL（基准码 M）".
std::string SizesText(const CSizeTableFile& table)
{
    std::string text;
    for (const SizeRecord& size : table.m_sizes)
        text += (text.empty() ? "" : " ") + GbToUtf8(size.m_strName);
    return text + "（基准码 " + GbToUtf8(table.m_strBaseName) + "）";
}

} // namespace

CSizeTableFile CDesignDoc::TableToWrite() const
{
    CSizeTableFile table = SizeTableOfRecords(theGradingSpace.sizes);
    if (table.m_sizes.empty())
        return table;
    if (table.m_strBaseName.empty())
        table.m_strBaseName = table.m_sizes.back().m_strName;
    if (!m_userTable)
        return table;
    if (SameSizes(*m_userTable, table) && (table.m_headings.empty() || SameParts(*m_userTable, table)))
        return *m_userTable;
    const int base = table.BaseIndex();
    for (const SizeRecord& size : m_userTable->m_sizes)
        if (base >= 0 && size.m_strName == table.m_strBaseName)
            table.m_sizes[static_cast<size_t>(base)].m_crColor = size.m_crColor;
    return table;
}

bool CDesignDoc::WriteSizeTableBeside(const std::string& path, bool newFile)
{
    if (path.empty() || theGradingSpace.sizes.empty() || !(newFile || m_bSizeTableToWrite))
        return true;
    const CSizeTableFile table = TableToWrite();
    const std::string beside = CSizeTableFile::PathBeside(path);
    // A pipe, a folder or a link to nothing under the table's name is nobody's table: it is left
    // as it is, and the table counts as not written.
    if (const std::string what = NoFileStandsAt(beside); !what.empty()) {
        ShowMessageBox(beside + "\n这里是" + what + "，不是号型表文件。它保持原样，号型表没有写入。",
                       MB_OK | MB_ICONEXCLAMATION);
        m_bSizeTableToWrite = true;
        return false;
    }
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside, ec)) {
        // The user's table: kept where it says the same already, or has parts the new one lacks
        // for the same sizes; any other is replaced only when the user says so, and the question
        // says when its sizes are no longer the file's.
        CSizeTableFile there;
        std::string error;
        const CSizeTableFile::LoadResult read = there.Load(beside, error);
        const bool sameSizes = read == CSizeTableFile::loaded && SameSizes(there, table);
        bool keep = read == CSizeTableFile::loaded &&
                    (there == table || (sameSizes && !there.m_headings.empty() && table.m_headings.empty()));
        if (!keep) {
            const std::string note =
                read != CSizeTableFile::loaded || sameSizes
                    ? std::string()
                    : "表中的号型 " + SizesText(there) + "与文件的号型 " + SizesText(table) + "不一致。";
            keep = !AskToReplaceSizeTable(beside, note);
        }
        if (keep) {
            m_bSizeTableToWrite = false;
            return true;
        }
    }
    std::string error;
    if (table.Save(beside, error)) {
        m_bSizeTableToWrite = false;
        return true;
    }
    ShowMessageBox(beside + "\n" + error, MB_OK | MB_ICONEXCLAMATION);
    m_bSizeTableToWrite = true;
    return false;
}
