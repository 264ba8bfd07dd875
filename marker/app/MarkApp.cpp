#include "app/MarkApp.h"

#include "AtomicFile.h"
#include "File.h"
#include "MessageBox.h"
#include "PrintDialog.h"
#include "Resources.h"
#include "ScreenMetrics.h"
#include "app/CommandTable.h"
#include "app/DisplayUnit.h"
#include "app/MainFrame.h"
#include "app/MarkDoc.h"
#include "app/Resource.h"
#include "document/CmdUI.h"
#include "marks/DrawDimension.h"
#include "process/Profile.h"
#include "process/QtTexts.h"
#include "process/SingleInstance.h"
#include "windows/SplashMessageFilter.h"
#include "windows/SplashWnd.h"

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QLocale>
#include <QTranslator>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

const char* const kInstanceMutexName = "Layora-{3D7F0B52-9C1E-4A86-8F27-5B64E1C0A9D3}.lock";

namespace {

CMarkApp* g_pMarkApp = nullptr;

constexpr const char* kRecentSection = "Recent File List";
constexpr const char* kBarSection = "Bar State";
constexpr const char* kPlacementEntry = "Placement";

bool AsksForEmbedding(const std::string& a)
{
    for (const char* flag : {"-Embedding", "/Embedding", "-Automation", "/Automation"})
        if (a == flag)
            return true;
    return false;
}

// Writes the file when its content differs. A pipe, a device or a folder of that name is the
// user's: it is neither waited on nor read nor replaced.
void WriteWhenChanged(const std::filesystem::path& path, const std::string& content)
{
    try {
        CFile file(path.string(), CFile::modeRead);
        std::string old;
        char buffer[4096];
        while (const unsigned n = file.Read(buffer, sizeof buffer))
            old.append(buffer, n);
        if (old == content)
            return;
    } catch (const CFileException& e) {
        if (e.m_cause == CFileException::notRegularFile || e.m_lOsError == EISDIR)
            return;
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    try {
        WriteFileAtomically(path.string(), std::vector<uint8_t>(content.begin(), content.end()));
    } catch (const CFileException&) {
        // A folder the program may not write leaves the file type unregistered; the program runs.
    }
}

} // namespace

CMarkApp* GetMarkApp()
{
    return g_pMarkApp;
}

CMarkApp::CMarkApp()
{
    g_pMarkApp = this;
}

CMarkApp::~CMarkApp()
{
    m_pQtTexts.reset();
    if (m_pLocaleBefore)
        QLocale::setDefault(*m_pLocaleBefore);
    if (m_pMessageFilter && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_pMessageFilter.get());
    // The window goes before the document it shows.
    m_pMainWnd.reset();
    m_pDoc.reset();
    CDrawDimension::SetDisplayUnitSource({});
    if (g_pMarkApp == this)
        g_pMarkApp = nullptr;
}

void CMarkApp::RegisterShellFileTypes(const std::string& program)
{
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        data = std::filesystem::path(home) / ".local" / "share";
    else
        return;
    // The program's path is quoted as the desktop entry's Exec key wants it.
    std::string quoted;
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    WriteWhenChanged(data / "mime" / "packages" / "layora-mark.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                     "  <mime-type type=\"application/x-doruzoz-mark\">\n"
                     "    <comment>Mark Document</comment>\n"
                     "    <glob pattern=\"*.sff\"/>\n"
                     "  </mime-type>\n"
                     "</mime-info>\n");
    WriteWhenChanged(data / "applications" / "layora.desktop", "[Desktop Entry]\n"
                                                               "Type=Application\n"
                                                               "Name=Layora\n"
                                                               "Comment=Orvane服装CAD--排版\n"
                                                               "Exec=\"" +
                                                                   quoted +
                                                                   "\" %f\n"
                                                                   "MimeType=application/x-doruzoz-mark;\n"
                                                                   "Terminal=false\n");
}

bool CMarkApp::InitInstance(const std::vector<std::string>& args)
{
    // A second copy ends without a word; the running one is not touched.
    if (g_dwInstanceMutexError == ERROR_ALREADY_EXISTS)
        return false;
    std::setlocale(LC_ALL, "");
    // Numbers are written and read with a decimal point whatever the user's language.
    std::setlocale(LC_NUMERIC, "C");
    for (const std::string& a : args)
        if (AsksForEmbedding(a)) {
            m_bEmbedded = true;
            return true;
        }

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
    SetStringResourceLoader([](unsigned id) { return LoadString(id); });
    LoadStdProfileSettings();
    CDrawDimension::SetDisplayUnitSource(&MarkerDisplayUnit);

    if (QCoreApplication::instance())
        RegisterShellFileTypes(QCoreApplication::applicationFilePath().toStdString());

    m_pDoc = std::make_unique<CMarkDoc>();
    m_pMainWnd = std::make_unique<CMainFrame>(m_pDoc.get());
    if (!m_pMainWnd->OnCreate())
        return false;

    // A path on the command line is a mark file; without one the marker starts new.
    std::string path;
    for (const std::string& a : args)
        if (!a.empty() && a[0] != '-' && a != "/nologo")
            path = a;
    if (path.empty() ? !m_pDoc->OnNewDocument() : !m_pDoc->OnOpenDocument(path))
        return false;
    // The marker opened keeps its file, as after 打开: 保存 writes it there.
    if (!path.empty())
        m_pDoc->SetPathName(path);

    m_pMainWnd->DockTreeBar();
    LoadBarState();
    // The frame where the user left it; the first time maximised, over the whole screen also
    // where the window system does not maximise it.
    if (!RestoreFramePlacement()) {
        if (const QRect area = ScreenAreaOf(m_pMainWnd.get()); !area.isEmpty())
            m_pMainWnd->setGeometry(area);
        m_pMainWnd->showMaximized();
    } else {
        m_pMainWnd->show();
    }
    m_pMainWnd->update();
    return true;
}

int CMarkApp::Run(const std::vector<std::string>& args)
{
    if (!InitInstance(args))
        return g_dwInstanceMutexError == ERROR_ALREADY_EXISTS ? 0 : 1;
    if (m_bEmbedded)
        return 0;
    return QApplication::exec();
}

bool CMarkApp::OnCmdMsg(unsigned id, CCmdUI* ui)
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
    default:
        return false;
    }
}

void CMarkApp::OnFileNew()
{
    // A changed marker is offered for saving first; Cancel keeps it.
    if (m_pDoc && m_pDoc->SaveModified())
        m_pDoc->OnNewDocument();
}

void CMarkApp::OnAppAbout()
{
    ShowMessageBox("Orvane服装CAD--排版\nLayora 1.0", MB_OK);
}

void CMarkApp::LoadStdProfileSettings()
{
    m_recentFiles.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const std::string path = GetOwnProfileString(kRecentSection, "File" + std::to_string(i));
        if (!path.empty())
            m_recentFiles.push_back(path);
    }
}

void CMarkApp::SaveBarState()
{
    if (!m_pMainWnd)
        return;
    WriteOwnProfileString(kBarSection, "State", m_pMainWnd->saveState().toBase64().toStdString());
    WriteOwnProfileString(kBarSection, kPlacementEntry, m_pMainWnd->saveGeometry().toBase64().toStdString());
}

bool CMarkApp::RestoreFramePlacement()
{
    const std::string placement = GetOwnProfileString(kBarSection, kPlacementEntry);
    return !placement.empty() && m_pMainWnd &&
           m_pMainWnd->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(placement)));
}

void CMarkApp::LoadBarState()
{
    const std::string state = GetOwnProfileString(kBarSection, "State");
    if (!state.empty() && m_pMainWnd)
        m_pMainWnd->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
}
