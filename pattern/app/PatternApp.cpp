#include "app/PatternApp.h"

#include "FileDialog.h"
#include "MessageBox.h"
#include "PrintDialog.h"
#include "SettingsStore.h"
#include "app/AppHelpers.h"
#include "app/ChildFrame.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/ButtonAttrDlg.h"
#include "dialogs/DimensionTypeDlg.h"
#include "document/CmdUI.h"
#include "document/DocTemplate.h"
#include "layout/ClothPreviewThread.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "process/ClipboardFormat.h"
#include "process/FilePaths.h"
#include "process/SingleInstance.h"
#include "process/Profile.h"
#include "view/DesignView.h"
#include "windows/SplashMessageFilter.h"
#include "windows/SplashWnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <clocale>
#include <sys/stat.h>
#include <unistd.h>

const char* const kInstanceMutexName = "Velmora-{5C3A9E1F-7B2D-4E86-9A41-0D6F2B8C7E53}.lock";
int g_nPieceOutputMode = 0;

namespace {

CPatternApp* g_pApp = nullptr;

constexpr const char* kRecentSection = "Recent File List";

bool IsNonEmptyFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

} // namespace

CPatternApp* GetPatternApp() { return g_pApp; }

CPatternApp::CPatternApp() { g_pApp = this; }

CPatternApp::~CPatternApp()
{
    // A layout still running ends with the program, its pieces with it.
    if (CClothPreviewThread* thread = m_pPreviewThread) {
        thread->m_onEnded = nullptr;
        m_pPreviewThread = nullptr;
        m_bPreviewRunning = false;
        thread->Quit();
        delete thread;
    }
    if (m_pMessageFilter && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_pMessageFilter.get());
    // The windows go before the documents they show.
    m_pMainWnd.reset();
    m_pDocTemplate.reset();
    if (g_pApp == this)
        g_pApp = nullptr;
}

bool CPatternApp::InitInstance(const std::vector<std::string>& args)
{
    if (g_dwInstanceMutexError == ERROR_ALREADY_EXISTS) {
        ShowMessageBox(LoadString(IDS_ALREADY_RUNNING), MB_OK);
        return false;
    }
    std::setlocale(LC_ALL, "");
    // Numbers are written and read with a decimal point whatever the user's language: settings
    // texts ("%f"), values shown in the command bar and the calculator, and typed input.
    std::setlocale(LC_NUMERIC, "C");
    // The flag only means something while this run reopens autosave files; one left set by a run
    // that died doing so would make every open refuse the user's files.
    if (GetProfileInt(kAutoSaveSection, "File Open By Auto Save", 0) != 0)
        WriteProfileInt(kAutoSaveSection, "File Open By Auto Save", 0);
    // Replacements of autosave files that a crash interrupted left their temporaries behind; no
    // replacement runs now (this is the only copy of the program).
    RemoveStaleTemporaries("KEST");

    std::string fileToOpen;
    m_bShowSplash = true;
    for (const std::string& a : args) {
        if (a == "-nologo" || a == "/nologo")
            m_bShowSplash = false;
        else if (fileToOpen.empty() && !a.empty() && a[0] != '-')
            fileToOpen = a;
    }
    CSplashWnd::EnableSplash(m_bShowSplash);
    if (QCoreApplication::instance()) {
        m_pMessageFilter = std::make_unique<CSplashMessageFilter>();
        QCoreApplication::instance()->installEventFilter(m_pMessageFilter.get());
    }

    // The format id lives only as long as this run: it is registered at every start, and the
    // settings entry is only kept up to date for readers of it.
    m_nClipboardFormat = RegisterClipboardFormat("ZeruzODA Objects");
    WriteProfileInt("Clipboard", "Clipboard Value", static_cast<int>(m_nClipboardFormat));

    LoadStdProfileSettings();
    // Dimension labels are written in the unit of the document most recently made or opened.
    CDrawDimension::SetDisplayUnitSource([] { return g_nCurrentUnit; });
    // A new dimension asks what it measures and the font and colour of its label.
    CDrawDimension::SetTypeDialog(&CDimensionTypeDlg::AskDimensionType);
    // A button row's settings are entered in the button attribute dialog.
    CDrawButtons::SetPropertiesDialog(&CButtonAttrDlg::EditRow);

    CMultiDocTemplate::Classes classes;
    classes.createDocument = [] { return std::make_unique<CDesignDoc>(); };
    classes.createFrame = [](CDocument* doc) -> QWidget* {
        auto* frame = new CChildFrame(static_cast<CDesignDoc*>(doc));
        frame->setWindowTitle(QString::fromStdString(doc->GetTitle()));
        return frame;
    };
    // A frame joins the document area only once its document was made or read, so that a
    // failed open leaves the windows and the active document as they were.
    classes.initialUpdateFrame = [this](QWidget* frame, CDocument*) {
        auto* child = static_cast<CChildFrame*>(frame);
        if (m_pMainWnd && !child->mdiArea())
            m_pMainWnd->AddChildFrame(child);
        child->GetActiveView()->OnInitialUpdate();
        child->ActivateFrame();
    };
    m_pDocTemplate = std::make_unique<CMultiDocTemplate>(
        IDR_PATTERNTYPE, "Velmora\nDORUZOZ\nPattern\nPattern Files(*.bpd)\n.bpd\nDORUZOZ.Pattern\nPattern Document",
        std::move(classes));
    m_pDocTemplate->m_addToRecentFiles = [this](const std::string& path) { AddToRecentFileList(path); };

    m_pMainWnd = std::make_unique<CMainFrame>();
    if (!m_pMainWnd->LoadFrame())
        return false;

    // The work that autosave files kept comes back before anything else can fail and end the
    // start-up: an ended start-up keeps every autosave file it did not offer (see ExitInstance).
    RecoverAutoSaveFiles();

    // The program starts without an empty document; a file of the command line is opened. When
    // it cannot be opened the start-up ends, unless recovered work is on the screen.
    if (!fileToOpen.empty() && !OpenDocumentFile(fileToOpen) && m_pDocTemplate->GetDocuments().empty())
        return false;

    // The normal size is the whole screen too, so that the window fills it even where no window
    // manager acts on the request to maximise.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_pMainWnd->resize(screen->availableGeometry().size());
    m_pMainWnd->showMaximized();
    m_pMainWnd->update();
    return true;
}

void CPatternApp::RecoverAutoSaveFiles()
{
    int n = GetProfileInt(kAutoSaveSection, "AutoSave File Numbers", 0);
    n = std::min(n, kMaxAutoSaveEntries);
    std::vector<std::string> files;
    for (int i = 1; i <= n; ++i) {
        std::string path = GetProfileString(kAutoSaveSection, "AutoSave File" + std::to_string(i));
        // A path in the settings is only a name: only this program's own autosave files are
        // taken back, and one that never received an edit holds nothing to take back.
        if (IsPrivateTempFile(path, "KEST") && IsNonEmptyFile(path))
            files.push_back(path);
    }
    WriteProfileInt(kAutoSaveSection, "File Open By Auto Save", 1);
    for (const std::string& path : files) {
        // A file that cannot be read back has been reported by the open; offering it again at
        // every start would only repeat that. It leaves the list but stays on disk, named to
        // the user, so whatever it still holds is not destroyed.
        if (!m_pDocTemplate->OpenDocumentFile(path)) {
            m_abandonedAutoSaveFiles.insert(path);
            ShowMessageBox(LoadString(IDS_AUTOSAVE_NOT_RECOVERED) + path, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    WriteProfileInt(kAutoSaveSection, "File Open By Auto Save", 0);
}

void CPatternApp::ReleaseAutoSaveFile(const std::string& path)
{
    if (path.empty())
        return;
    m_releasedAutoSaveFiles.insert(path);
    // The user has been asked about the document's work: its autosave files go now and it leaves
    // the list, so that a crash later in this run brings nothing of it back.
    if (!IsPrivateTempFile(path, "KEST"))
        return;
    RemoveAutoSaveFiles(path);
    auto& store = CSettingsStore::Instance();
    const std::string key = ProfileKey(kAutoSaveSection);
    uint32_t n = 0;
    if (!store.KeyExists(key) || !store.GetDword(key, "AutoSave File Numbers", n))
        return;
    n = std::min<uint32_t>(n, kMaxAutoSaveEntries);
    std::vector<std::string> kept;
    for (uint32_t i = 1; i <= n; ++i) {
        const std::string name = "AutoSave File" + std::to_string(i);
        std::string entry;
        if (store.GetString(key, name, entry) && entry != path)
            kept.push_back(entry);
        store.DeleteValue(key, name);
    }
    for (size_t i = 0; i < kept.size(); ++i)
        WriteProfileString(kAutoSaveSection, "AutoSave File" + std::to_string(i + 1), kept[i]);
    WriteProfileInt(kAutoSaveSection, "AutoSave File Numbers", static_cast<int>(kept.size()));
}

void CPatternApp::RemoveAutoSaveFiles(const std::string& path)
{
    ::unlink(path.c_str());
    // Its companions: the size table of a document without a file, the name of its file.
    for (const char* ext : {"psn", "nam"}) {
        const std::string companion = ReplaceExtension(path, ext);
        if (IsPrivateTempFile(companion, "KEST", ext))
            ::unlink(companion.c_str());
    }
}

int CPatternApp::ExitInstance()
{
    if (g_dwInstanceMutexError == ERROR_ALREADY_EXISTS)
        return 0;
    // An autosave file goes when its document was closed in this run (the user was asked about
    // its work) or when it holds nothing. Any other one, such as those of a start-up that ended
    // before offering them or of documents still open now, stays listed for the next start.
    auto& store = CSettingsStore::Instance();
    std::string key = ProfileKey(kAutoSaveSection);
    std::vector<std::string> kept;
    if (store.KeyExists(key)) {
        uint32_t n = 0;
        store.GetDword(key, "AutoSave File Numbers", n);
        n = std::min<uint32_t>(n, kMaxAutoSaveEntries);
        for (uint32_t i = 1; i <= n; ++i) {
            std::string name = "AutoSave File" + std::to_string(i);
            std::string path;
            // Only files this program made are deleted; a foreign path only loses its entry.
            if (store.GetString(key, name, path) && IsPrivateTempFile(path, "KEST")) {
                if (m_abandonedAutoSaveFiles.count(path)) {
                    // reported at start-up and kept on disk; no longer offered
                } else if (m_releasedAutoSaveFiles.count(path) || !IsNonEmptyFile(path)) {
                    RemoveAutoSaveFiles(path);
                } else if (std::find(kept.begin(), kept.end(), path) == kept.end())
                    kept.push_back(path);
            }
            store.DeleteValue(key, name);
        }
    }
    for (size_t i = 0; i < kept.size(); ++i)
        WriteProfileString(kAutoSaveSection, "AutoSave File" + std::to_string(i + 1), kept[i]);
    WriteProfileInt(kAutoSaveSection, "AutoSave File Numbers", static_cast<int>(kept.size()));
    return 0;
}

int CPatternApp::Run(const std::vector<std::string>& args)
{
    int rc = 1;
    if (InitInstance(args))
        rc = QApplication::exec();
    if (ExitInstance() != 0)
        rc = 1;
    return rc;
}

bool CPatternApp::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    switch (id) {
    case ID_APP_ABOUT:
        if (!ui)
            OnAppAbout();
        return true;
    case ID_FILE_NEW:
        if (!ui)
            OnFileNew();
        return true;
    case ID_FILE_OPEN:
        if (!ui)
            OnFileOpen();
        return true;
    case ID_FILE_PRINT_SETUP:
        // The application's printer and paper, for every print job after it.
        if (!ui)
            ShowPrintSetupDialog();
        return true;
    case ID_FILE_PRINT_PIECES:
    case ID_FILE_PLOT_PIECES:
        if (ui)
            ui->Enable(!m_bPreviewRunning);
        else if (id == ID_FILE_PRINT_PIECES)
            OnPrintPieces();
        else
            OnPlotPieces();
        return true;
    default: break;
    }
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentFileCount) {
        size_t i = id - ID_FILE_MRU_FILE1;
        if (ui)
            ui->Enable(i < m_recentFiles.size());
        else if (i < m_recentFiles.size()) {
            std::string path = m_recentFiles[i];
            if (!OpenDocumentFile(path)) {
                m_recentFiles.erase(m_recentFiles.begin() + static_cast<long>(i));
                SaveRecentFileList();
            }
        }
        return true;
    }
    return false;
}

CDocument* CPatternApp::OpenDocumentFile(const std::string& path)
{
    return m_pDocTemplate ? m_pDocTemplate->OpenDocumentFile(path) : nullptr;
}

void CPatternApp::OnFileNew()
{
    if (m_pDocTemplate)
        m_pDocTemplate->OpenDocumentFile({});
}

void CPatternApp::OnFileOpen()
{
    if (!m_pDocTemplate)
        return;
    FileDialogRequest r;
    r.open = true;
    r.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    r.filter = m_pDocTemplate->GetFilter();
    r.defaultExt = m_pDocTemplate->GetDefaultExtension();
    if (auto path = ShowFileDialog(r))
        OpenDocumentFile(*path);
}

void CPatternApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainWnd.get());
    dlg.DoModal();
}

void CPatternApp::OnPrintPieces() { StartPieceLayout(0); }

void CPatternApp::OnPlotPieces() { StartPieceLayout(1); }

void CPatternApp::StartPieceLayout(int mode)
{
    if (m_bPreviewRunning)
        return;
    g_nPieceOutputMode = mode;
    if (m_pMainWnd)
        m_pMainWnd->hide();
    m_bPreviewRunning = true;
    auto* thread = new CClothPreviewThread;
    m_pPreviewThread = thread;
    thread->m_onEnded = [this](CClothPreviewThread* ended) { EndPieceLayout(ended); };
    if (!thread->CreateThread())
        EndPieceLayout(thread);
}

void CPatternApp::EndPieceLayout(CClothPreviewThread* thread)
{
    if (thread == m_pPreviewThread) {
        m_pPreviewThread = nullptr;
        m_bPreviewRunning = false;
    }
    delete thread;
    if (m_pMainWnd && !m_pMainWnd->isVisible())
        m_pMainWnd->show();
}

void CPatternApp::LoadStdProfileSettings()
{
    m_recentFiles.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        std::string path = GetProfileString(kRecentSection, "File" + std::to_string(i));
        if (!path.empty())
            m_recentFiles.push_back(path);
    }
}

void CPatternApp::AddToRecentFileList(const std::string& path)
{
    std::erase(m_recentFiles, path);
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > kRecentFileCount)
        m_recentFiles.resize(kRecentFileCount);
    SaveRecentFileList();
}

void CPatternApp::SaveRecentFileList()
{
    auto& store = CSettingsStore::Instance();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        std::string name = "File" + std::to_string(i);
        if (static_cast<size_t>(i) <= m_recentFiles.size())
            WriteProfileString(kRecentSection, name, m_recentFiles[static_cast<size_t>(i - 1)]);
        else
            store.DeleteValue(ProfileKey(kRecentSection), name);
    }
}
