// CMarkApp: the application object of the marker program. A second copy of the program ends
// silently; the program keeps its settings under "Software\Kest Software\Layora", registers the
// mark file type (a desktop entry and the MIME type of "*.sff"), makes its one document with the
// main frame and view, and shows the frame where it was left (maximised the first time).
#pragma once

#include "document/CmdTarget.h"

#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CMarkDoc;
class QLocale;
class QObject;
class QTranslator;

// The name of the program's single-instance lock: a fixed GUID of its own.
extern const char* const kInstanceMutexName;

class CMarkApp : public CCmdTarget {
public:
    static constexpr int kRecentFileCount = 4;

    CMarkApp();
    ~CMarkApp() override;
    CMarkApp(const CMarkApp&) = delete;
    CMarkApp& operator=(const CMarkApp&) = delete;

    // Start-up with the command-line arguments (without the program name). False ends the
    // program; true with IsEmbedded() ends it as well, at once.
    bool InitInstance(const std::vector<std::string>& args);
    int Run(const std::vector<std::string>& args);
    bool IsEmbedded() const { return m_bEmbedded; }

    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
    void OnFileNew();
    void OnAppAbout();

    // The docking bars' places and sizes, and the frame's placement (its size and place, or
    // maximised), kept in the program's settings.
    void SaveBarState();
    void LoadBarState();
    // The frame's placement as it was kept; false when none was.
    bool RestoreFramePlacement();
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles; }

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    CMarkDoc* GetDocument() const { return m_pDoc.get(); }

    // Writes the desktop entry and the MIME type of mark files into the user's data folder
    // ($XDG_DATA_HOME, else ~/.local/share), each only when it differs from what is there.
    static void RegisterShellFileTypes(const std::string& program);

private:
    void LoadStdProfileSettings();

    std::unique_ptr<CMarkDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    std::vector<std::string> m_recentFiles;
    std::unique_ptr<QObject> m_pMessageFilter;
    // The window system's own texts in Chinese while the program runs; the locale before it.
    std::unique_ptr<QTranslator> m_pQtTexts;
    std::unique_ptr<QLocale> m_pLocaleBefore;
    bool m_bEmbedded = false;
};

// The running application object, null when there is none.
CMarkApp* GetMarkApp();
