#include "app/GradeApp.h"

#include "MessageBox.h"
#include "PrintDialog.h"
#include "SettingsStore.h"
#include "app/ChildFrame.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "document/CmdUI.h"
#include "document/DocTemplate.h"
#include "marks/DrawDimension.h"
#include "process/ClipboardFormat.h"
#include "process/QtTexts.h"
#include "process/SingleInstance.h"
#include "view/DesignView.h"
#include "windows/SplashMessageFilter.h"
#include "windows/SplashWnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <clocale>
#include <cstdlib>
#include <ctime>

const char* const kInstanceMutexName = "Gradora-{8E41C7D2-3A9B-4F60-B5D8-71C2E09A4F36}.lock";

namespace {

CGradeApp* g_pGradeApp = nullptr;

constexpr const char* kRecentSection = "Recent File List";

} // namespace

CGradeApp* GetGradeApp() { return g_pGradeApp; }

std::string GradoraProfileKey(const std::string& section)
{
    return "Software\\KEST Software\\Gradora\\" + section;
}

CGradeApp::CGradeApp() { g_pGradeApp = this; }

CGradeApp::~CGradeApp()
{
    m_pQtTexts.reset();
    if (m_pLocaleBefore)
        QLocale::setDefault(*m_pLocaleBefore);
    if (m_pMessageFilter && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_pMessageFilter.get());
    // The windows go before the documents they show.
    m_pMainWnd.reset();
    m_pDocTemplate.reset();
    CDrawDimension::SetDisplayUnitSource({});
    if (g_pGradeApp == this)
        g_pGradeApp = nullptr;
}

bool CGradeApp::InitInstance(const std::vector<std::string>& args)
{
    if (g_dwInstanceMutexError == ERROR_ALREADY_EXISTS) {
        ShowMessageBox(LoadString(IDS_ALREADY_RUNNING), MB_OK);
        return false;
    }
    std::setlocale(LC_ALL, "");
    // Numbers are written and read with a decimal point whatever the user's language.
    std::setlocale(LC_NUMERIC, "C");

    bool splash = true;
    for (const std::string& a : args)
        if (a == "-nologo" || a == "/nologo")
            splash = false;
    CSplashWnd::EnableSplash(splash);
    if (QCoreApplication::instance()) {
        // The standard buttons and dialogs of the window system speak Chinese, as the program does.
        m_pLocaleBefore = std::make_unique<QLocale>();
        m_pQtTexts = InstallChineseQtTexts();
        m_pMessageFilter = std::make_unique<CSplashMessageFilter>();
        QCoreApplication::instance()->installEventFilter(m_pMessageFilter.get());
    }

    // Dimension labels name their values in the program's display unit.
    CDrawDimension::SetDisplayUnitSource([] { return g_nDisplayUnit; });

    // Format ids live only as long as the run: registered at every start, the setting kept up
    // to date for its readers.
    m_nClipboardFormat = RegisterClipboardFormat("ZeruzODA Objects");
    CSettingsStore::Instance().SetDword(GradoraProfileKey("Clipboard"), "Clipboard Value", m_nClipboardFormat);

    LoadStdProfileSettings();

    CMultiDocTemplate::Classes classes;
    classes.createDocument = [] { return std::make_unique<CDesignDoc>(); };
    classes.createFrame = [](CDocument* doc) -> QWidget* {
        auto* frame = new CChildFrame(static_cast<CDesignDoc*>(doc));
        frame->setWindowTitle(QString::fromStdString(doc->GetTitle()));
        return frame;
    };
    classes.initialUpdateFrame = [this](QWidget* frame, CDocument* doc) {
        auto* child = static_cast<CChildFrame*>(frame);
        child->setWindowTitle(QString::fromStdString(doc->GetTitle()));
        if (m_pMainWnd && !child->mdiArea())
            m_pMainWnd->AddChildFrame(child);
        child->ActivateFrame();
        child->GetActiveView()->OnInitialUpdate();
    };
    m_pDocTemplate = std::make_unique<CMultiDocTemplate>(IDR_PIECETYPE, LoadString(IDS_PIECE_DOCUMENT), std::move(classes));
    m_pDocTemplate->m_addToRecentFiles = [this](const std::string& path) { AddToRecentFileList(path); };

    m_pMainWnd = std::make_unique<CMainFrame>();
    if (!m_pMainWnd->LoadFrame())
        return false;

    // The program starts without a document; a path on the command line is not opened.

    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_pMainWnd->resize(screen->availableGeometry().size());
    m_pMainWnd->showMaximized();
    m_pMainWnd->update();
    // The size table's new colours are drawn at random.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return true;
}

int CGradeApp::Run(const std::vector<std::string>& args)
{
    if (!InitInstance(args))
        return 1;
    return QApplication::exec();
}

bool CGradeApp::OnCmdMsg(unsigned id, CCmdUI* ui)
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
    case ID_FILE_PRINT_SETUP:
        if (!ui)
            ShowPrintSetupDialog();
        return true;
    default: break;
    }
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentFileCount) {
        const size_t i = id - ID_FILE_MRU_FILE1;
        if (ui)
            ui->Enable(i < m_recentFiles.size());
        else if (i < m_recentFiles.size()) {
            const std::string path = m_recentFiles[i];
            OpenDocumentFile(path);
        }
        return true;
    }
    return false;
}

CDocument* CGradeApp::OpenDocumentFile(const std::string& path)
{
    // One grading workspace: a second document would share it and empty it when closed.
    if (!m_pDocTemplate || !m_pDocTemplate->GetDocuments().empty())
        return nullptr;
    return m_pDocTemplate->OpenDocumentFile(path);
}

void CGradeApp::OnFileNew()
{
    OpenDocumentFile({});
}

void CGradeApp::OnAppAbout()
{
    ShowMessageBox(LoadString(IDS_APP_TITLE), MB_OK);
}

void CGradeApp::LoadStdProfileSettings()
{
    m_recentFiles.clear();
    auto& store = CSettingsStore::Instance();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        std::string path;
        if (store.GetString(GradoraProfileKey(kRecentSection), "File" + std::to_string(i), path) && !path.empty())
            m_recentFiles.push_back(path);
    }
}

void CGradeApp::AddToRecentFileList(const std::string& path)
{
    std::erase(m_recentFiles, path);
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > kRecentFileCount)
        m_recentFiles.resize(kRecentFileCount);
    SaveRecentFileList();
}

void CGradeApp::SaveRecentFileList()
{
    auto& store = CSettingsStore::Instance();
    const std::string key = GradoraProfileKey(kRecentSection);
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const std::string name = "File" + std::to_string(i);
        if (static_cast<size_t>(i) <= m_recentFiles.size())
            store.SetString(key, name, m_recentFiles[static_cast<size_t>(i - 1)]);
        else
            store.DeleteValue(key, name);
    }
}
