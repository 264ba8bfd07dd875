#include "app/DesignDoc.h"

#include "AtomicFile.h"
#include "File.h"
#include "MessageBox.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "app/AppHelpers.h"
#include "app/ChildFrame.h"
#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "dialogs/SizeTableDlg.h"
#include "dialogs/UnitsDlg.h"
#include "document/SizeTableBeside.h"
#include "process/FilePaths.h"
#include "process/Profile.h"
#include "view/DesignView.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <cstring>
#include <sys/stat.h>

int g_nCurrentUnit = 1;

namespace {

constexpr const char* kSettingsSection = "Settings";
// A size table file is a few kilobytes; a larger one is not copied.
constexpr uint64_t kMaxSizeTableBytes = 16u << 20;

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The whole of a size table file; a file too large for a size table is refused.
std::vector<uint8_t> ReadSizeTableBytes(const std::string& path)
{
    CFile in(path, CFile::modeRead);
    const uint64_t length = in.GetLength();
    if (length > kMaxSizeTableBytes)
        throw CFileException(CFileException::badFormat, "size table too large", path);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    in.ReadExact(bytes.data(), bytes.size());
    return bytes;
}

// The regular file at path holds exactly these bytes. A file that cannot be read holds none.
bool HoldsBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != bytes.size())
        return false;
    try {
        return ReadSizeTableBytes(path) == bytes;
    } catch (const CFileException&) {
        return false;
    }
}

// What the user is told where a table beside the pattern is not taken.
constexpr const char* kKeptTableText = "图样仍用原来的号型表。";

// Why the file at path is no size table a pattern can use (its path and the reason, UTF-8); empty
// when it reads as one.
std::string UnreadableSizeTable(const std::string& path)
{
    CSizeTableFile table;
    std::string error;
    switch (table.Load(path, error)) {
    case CSizeTableFile::loaded: return {};
    case CSizeTableFile::noTable: return path + "\n文件是空的";
    default: return error;
    }
}

// The title of a recovered document that never had a file.
constexpr const char* kUntitledTitle = "无标题";
// A path is at most this long; a longer name file is no name file of ours.
constexpr uint64_t kMaxNameFileBytes = 4096;

// The path kept in the name file beside an autosave file of this program; empty when there is
// none or it holds no plain absolute path.
std::string ReadAutoSaveName(const std::string& autosave)
{
    const std::string nameFile = CDesignDoc::AutoSaveNameFile(autosave);
    if (!IsPrivateTempFile(nameFile, "KEST", "nam") || !IsRegularFile(nameFile))
        return {};
    try {
        CFile in(nameFile, CFile::modeRead);
        const uint64_t length = in.GetLength();
        if (length == 0 || length > kMaxNameFileBytes)
            return {};
        std::string name(static_cast<size_t>(length), '\0');
        in.ReadExact(name.data(), name.size());
        if (name[0] != '/' || name.find('\0') != std::string::npos || name.find('\n') != std::string::npos)
            return {};
        return name;
    } catch (const CFileException&) {
        return {};
    }
}

// The last part of a path (the file's name with its extension).
std::string FileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The main window's cut-piece bar; null without one.
CPieceBar* ProgramPieceBar()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->m_wndPieceBar : nullptr;
}

// After the pattern was written to path: when the cut-piece bar holds cut pieces of this
// document (shown, or kept while another document is shown) that the piece file beside path does
// not hold as they are (changed since they were last read or written, or last written beside
// another file), the user is asked whether they go there. False when they were to go and could
// not be written (the failure has been told).
bool AskToSavePieceFile(const CDesignDoc* doc, const std::string& path)
{
    CPieceBar* bar = ProgramPieceBar();
    if (!bar || !bar->PiecesOfNeedWriting(doc, path))
        return true;
    if (ShowMessageBox(LoadString(IDS_SAVE_PIECE_FILE), MB_YESNO | MB_ICONQUESTION) == IDYES)
        return bar->WritePieceFileOf(doc, path.c_str());
    return true;
}

// The bar holds pieces of this document changed since they were last read or written, or lost
// every one while its piece file beside path still holds them, whether it shows the document or
// keeps its pieces while another document is shown.
bool PieceBarHoldsUnsavedPieces(const CDesignDoc* doc, const std::string& path)
{
    const CPieceBar* bar = ProgramPieceBar();
    return bar && bar->PiecesOfChanged(doc, path);
}

} // namespace

CDesignView* CDesignDoc::GetFirstView() const
{
    for (QWidget* frame : GetFrames())
        if (auto* child = dynamic_cast<CChildFrame*>(frame))
            if (CDesignView* view = child->GetActiveView())
                return view;
    return nullptr;
}

CDesignDoc::CDesignDoc()
{
    m_nUnit = g_nCurrentUnit = GetProfileInt(kSettingsSection, "Scale Int Item", 1);
}

CDesignDoc::~CDesignDoc()
{
    // Frames that outlive the document (the program ending with documents open) forget it.
    for (QWidget* frame : GetFrames())
        if (auto* child = dynamic_cast<CChildFrame*>(frame))
            child->DetachDocument();
}

void CDesignDoc::CreateAutoSaveFile()
{
    int err = 0;
    std::string path = CreatePrivateTempFile("KEST", "tmp", &err);
    RecordFilePath = path;
    RecordFileActive = false;
    if (path.empty()) {
        // The document itself is whole; only its work is not kept against a crash. Told once a
        // run, not for every document.
        CPatternApp* app = GetPatternApp();
        if (!app || !app->m_bAutoSaveFailureShown) {
            if (app)
                app->m_bAutoSaveFailureShown = true;
            const std::string dir = PrivateTempDirectoryName();
            const CFileException e(CFileException::CauseFromErrno(err), dir + ": " + std::strerror(err), dir, err);
            ShowMessageBox(LoadString(IDS_AUTOSAVE_UNAVAILABLE) + dir + "\n" + FileErrorText(e),
                           MB_OK | MB_ICONEXCLAMATION);
        }
        return;
    }
    // A damaged or hand-edited profile may hold any count (2^31 - 1 overflowed here, and the entry
    // went in under a negative number). Recovery looks at the first kMaxAutoSaveEntries entries
    // only, so the new entry is numbered within them, after those listed (the last of them when
    // the list is that long already).
    const int listed = GetProfileInt(kAutoSaveSection, "AutoSave File Numbers", 0);
    int n = std::clamp(listed, 0, CPatternApp::kMaxAutoSaveEntries - 1) + 1;
    WriteProfileInt(kAutoSaveSection, "AutoSave File Numbers", n);
    WriteProfileString(kAutoSaveSection, "AutoSave File" + std::to_string(n), path);
    RecordFileActive = GetProfileInt(kAutoSaveSection, "Auto Save or Not", 1) != 0;
}

bool CDesignDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    int noDialogs = GetProfileInt(kSettingsSection, "No Name Size Dlg Later", 0);
    CreateAutoSaveFile();
    if (noDialogs == 0 && GetProfileInt(kSettingsSection, "Show Measure Dialog", 1) != 0) {
        CUnitsDlg dlg(nullptr, m_nUnit);
        if (dlg.DoModal() == IDOK) {
            m_nUnit = g_nCurrentUnit = dlg.GetUnit();
            WriteProfileInt(kSettingsSection, "Scale Int Item", m_nUnit);
            WriteProfileInt(kSettingsSection, "Show Measure Dialog", 0);
        }
    }
    if (noDialogs == 0) {
        // The size table of the new pattern, kept beside its autosave file until it is saved.
        // It starts from the table in use; without an autosave file it goes where that one is.
        CSizeTableDlg dlg(nullptr, m_nUnit, !RecordFilePath.empty(), CSizeTableFile::PathBeside(RecordFilePath));
        dlg.DoModal();
    }
    MarkSaved();
    return true;
}

bool CDesignDoc::OnOpenDocument(const std::string& path)
{
    bool recovering = GetProfileInt(kAutoSaveSection, "File Open By Auto Save", 0) != 0;
    // Only this program's own autosave files are read as such; any other path named while
    // autosave files are reopened is refused.
    if (recovering && !IsPrivateTempFile(path, "KEST")) {
        ShowMessageBox(LoadString(IDS_OPEN_FAILED) + path + "\n" + LoadString(IDS_NOT_AN_AUTOSAVE_FILE),
                       MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!CDocument::OnOpenDocument(path))
        return false;
    try {
        // A pattern file holds at least its header and count: an empty file is not one (an empty
        // autosave file is never offered for recovery).
        struct stat st {};
        if (!recovering && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
            throw CFileException(CFileException::endOfFile, path + ": the file is empty", path);
        std::string note;
        LoadPatternFile(path, recovering ? nullptr : &note);
        m_strNote = note;
    } catch (const CFileException& e) {
        ShowMessageBox(LoadString(IDS_OPEN_FAILED) + path + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (recovering) {
        // The autosave file goes on recording this document. It is no file of the user's and goes
        // at the program's end, so saving the document asks for a name: that of the file the work
        // belonged to, which the window shows ("无标题" for work that never had one).
        RecordFilePath = path;
        RecordFileActive = true;
        m_bOpenedUntitled = true;
        m_bRecovered = true;
        m_strRecoveredFrom = ReadAutoSaveName(path);
        SetTitle(m_strRecoveredFrom.empty() ? std::string(kUntitledTitle) : FileName(m_strRecoveredFrom));
    } else {
        CreateAutoSaveFile();
        RecordPatternFile(path);
    }
    // The pattern's own table becomes the one in use; one that does not read is not taken, the
    // table in use stays, and the user is told (here only: the window's activations say nothing).
    std::string why;
    const TableBeside beside = TakeSizeTableBeside(path, &why);
    if (beside == TableBeside::unreadable)
        ShowMessageBox(why + "\n这个号型表读不出来，没有采用：" +
                           (IsRegularFile(GetProfileString(kSettingsSection, "Size File Name"))
                                ? "仍用原来的号型表。"
                                : "现在没有可用的号型表。"),
                       MB_OK | MB_ICONEXCLAMATION);
    if (beside != TableBeside::readable && !recovering)
        m_bWithoutSizeTable = true;
    m_nUnit = g_nCurrentUnit = GetProfileInt(kSettingsSection, "Scale Int Item", 1);
    MarkSaved();
    // The fashion sketch beside the pattern file; a recovered document has no file of the
    // user's, so no picture.
    if (CDesignView* view = GetFirstView())
        view->LoadSketchPicture(recovering ? std::string() : path);
    return true;
}

bool CDesignDoc::OnSaveDocument(const std::string& path)
{
    if (Utf8ToGb(FileTitle(path)).size() >= 19) {
        ShowMessageBox(LoadString(IDS_NAME_TOO_LONG));
        return false;
    }
    if (!WritePatternFile(path))
        return false;
    RecordPatternFile(path);
    AskToSavePieceFile(this, path);
    CDocument::OnSaveDocument(path);
    // The fashion sketch goes beside the saved file; a picture that cannot be written is told
    // and leaves the saved pattern as it is.
    if (CDesignView* view = GetFirstView())
        view->SaveSketchPicture(path);
    return true;
}

bool CDesignDoc::WritePatternFile(const std::string& path)
{
    try {
        SavePatternFile(path, m_strNote);
    } catch (const CFileException& e) {
        ShowMessageBox(LoadString(IDS_SAVE_FAILED) + path + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CopySizeTable(path);
    MarkSaved();
    m_bRecovered = false;
    return true;
}

std::string CDesignDoc::AutoSaveNameFile(const std::string& autosave) { return ReplaceExtension(autosave, "nam"); }

void CDesignDoc::RecordPatternFile(const std::string& path)
{
    if (RecordFilePath.empty() || !IsPrivateTempFile(RecordFilePath, "KEST"))
        return;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    const std::string name = ec ? path : full.lexically_normal().string();
    try {
        WriteFileAtomically(AutoSaveNameFile(RecordFilePath), std::vector<uint8_t>(name.begin(), name.end()));
        // An autosave file that was never made (autosave was off) is not made here.
        if (IsRegularFile(RecordFilePath))
            WriteFileAtomically(RecordFilePath, std::vector<uint8_t>());
    } catch (const CFileException&) {
        // The pattern file is whole; a crash would bring the work back under "无标题" only.
    }
    m_strRecoveredFrom.clear();
}

std::string CDesignDoc::ProposedFileName() const
{
    if (m_bOpenedUntitled && GetPathName().empty() && !m_strRecoveredFrom.empty())
        return m_strRecoveredFrom;
    return CDocument::ProposedFileName();
}

void CDesignDoc::CopySizeTable(const std::string& path)
{
    std::string source = GetProfileString(kSettingsSection, "Size File Name");
    if (m_bWithoutSizeTable || !IsRegularFile(source))
        return;
    std::string target = ReplaceExtension(path, "psn");
    // A pipe, a folder or a link to nothing under the table's name is nobody's table: it is left as
    // it is, and the pattern keeps the table it uses.
    if (const std::string what = NoFileStandsAt(target); !what.empty()) {
        ShowMessageBox(target + "\n这里是" + what + "，不是号型表文件。它保持原样，号型表没有复制到这里，" +
                           kKeptTableText,
                       MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    try {
        struct stat a {}, b {};
        bool same = ::stat(source.c_str(), &a) == 0 && ::stat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
                    a.st_ino == b.st_ino;
        if (!same) {
            const std::vector<uint8_t> bytes = ReadSizeTableBytes(source);
            // A table standing beside the pattern is the user's: one holding these bytes already is
            // left as it is, another is replaced only when the user says so. Either way it is the
            // table of the pattern from now on, as it is when the pattern is opened again; but one
            // that does not read as a size table is never taken: the pattern keeps the table it
            // uses, and the user is told.
            if (!IsRegularFile(target) || (!HoldsBytes(target, bytes) && AskToReplaceSizeTable(target))) {
                WriteFileAtomically(target, bytes);
            } else if (const std::string why = UnreadableSizeTable(target); !why.empty()) {
                ShowMessageBox(why + "\n这个号型表读不出来，没有采用：" + kKeptTableText, MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        }
        WriteProfileString(kSettingsSection, "Size File Name", target);
    } catch (const CFileException& e) {
        ShowMessageBox(LoadString(IDS_SAVE_FAILED) + target + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
    }
}

CDesignDoc::TableBeside CDesignDoc::TakeSizeTableBeside(const std::string& file, std::string* why)
{
    if (file.empty())
        return TableBeside::none;
    const std::string psn = ReplaceExtension(file, "psn");
    struct stat st {};
    if (::stat(psn.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return TableBeside::none;
    // The status is taken before the file is read: a change while it is read shows next time.
    const FileStamp stamp{static_cast<uint64_t>(st.st_dev),
                          static_cast<uint64_t>(st.st_ino),
                          static_cast<uint64_t>(st.st_size),
                          int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                          int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    if (psn != m_strTableBesidePath || !(stamp == m_tableBesideStamp)) {
        m_strTableBesideWhy = UnreadableSizeTable(psn);
        m_strTableBesidePath = psn;
        m_tableBesideStamp = stamp;
    }
    if (!m_strTableBesideWhy.empty()) {
        if (why)
            *why = m_strTableBesideWhy;
        return TableBeside::unreadable;
    }
    WriteProfileString(kSettingsSection, "Size File Name", psn);
    m_bWithoutSizeTable = false;
    return TableBeside::readable;
}

bool CDesignDoc::OnCloseDocument()
{
    std::string path = GetPathName();
    if (!IsChanged()) {
        // The pattern is as saved, but the bar may hold pieces of it that are not (a piece file
        // that could not be written at the last try, or edits in the bar alone): they are offered
        // before they go with the document.
        if (!path.empty() && PieceBarHoldsUnsavedPieces(this, path) && !AskToSavePieceFile(this, path))
            return false;
        return Close(path);
    }
    std::string question = path.empty() ? LoadString(IDS_NOT_SAVED_SAVE)
                                        : LoadString(IDS_SAVE_CHANGES_TO) + path + LoadString(IDS_SAVE_CHANGES_END);
    switch (ShowMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDNO: return Close(path);
    case IDYES: break;
    default: return false; // Cancel keeps the document, also while the program closes
    }
    if (path.empty()) {
        // The dialog of 保存 and 另存为: a name typed gets ".bpd" as it would there.
        auto chosen = AskSavePath();
        if (!chosen)
            return false; // a cancelled save dialog keeps the document too
        path = *chosen;
    }
    // The close prompt's save takes any name (the length check belongs to 保存 and 另存为) and
    // leaves the document's path and the recent files alone: the document is going.
    if (!WritePatternFile(path))
        return false;
    // Pieces that could not be written keep the document open: the user may try again or save
    // them elsewhere before they would be lost with it.
    if (!AskToSavePieceFile(this, path))
        return false;
    return Close(path);
}

bool CDesignDoc::Close(const std::string& path)
{
    // The fashion sketch is written on every close, beside the file the pattern is in.
    if (CDesignView* view = GetFirstView())
        view->SaveSketchPicture(path);
    // The user has been asked about this document's work: its autosave file may go at the end.
    if (CPatternApp* app = GetPatternApp())
        app->ReleaseAutoSaveFile(RecordFilePath);
    return CDocument::OnCloseDocument();
}

std::vector<uint8_t> CDesignDoc::ContentBytes()
{
    CMemFile file;
    WritePatternData(&file, 1);
    std::vector<uint8_t> bytes = file.Detach();
    bytes.insert(bytes.end(), m_strNote.begin(), m_strNote.end());
    return bytes;
}

void CDesignDoc::MarkSaved()
{
    m_pSavedUndo = GetUndoCurrent();
    m_savedBytes = ContentBytes();
    // After the bytes: writing them counts as a change of the store (it compacts its slots).
    m_nSavedChangeCount = GetChangeCount();
}

bool CDesignDoc::IsChanged()
{
    if (m_bRecovered || GetUndoCurrent() != m_pSavedUndo)
        return true;
    // Nothing has been put into, taken out of or replaced in the store since: unchanged. Painting
    // writes into the entities it paints (a text's escapement, a grain line's font height), which
    // is no change of the pattern.
    if (GetChangeCount() == m_nSavedChangeCount)
        return false;
    // The same step pointer may be a new record at the address of a dropped one, or an entity
    // may have been changed in place: the content decides.
    return ContentBytes() != m_savedBytes;
}
