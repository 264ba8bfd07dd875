// CPatternApp: the application object of the pattern design program. It refuses a second copy,
// registers the clipboard format of drawing entities and the document template of pattern files,
// creates the main frame, opens the file of the command line, reopens the work that autosave
// files kept after an abnormal end, and deletes the autosave files when the program ends.
#pragma once

#include "document/CmdTarget.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CClothPreviewThread;
class CDocument;
class CMainFrame;
class CMultiDocTemplate;

// The name of the program's single-instance lock (process/SingleInstance.h): a fixed GUID of its own.
extern const char* const kInstanceMutexName;

// 0 lay pieces out for the printer, 1 for the plotter.
extern int g_nPieceOutputMode;

class CPatternApp : public CCmdTarget {
public:
    CPatternApp();
    ~CPatternApp() override;
    CPatternApp(const CPatternApp&) = delete;
    CPatternApp& operator=(const CPatternApp&) = delete;

    // Start-up with the command-line arguments (without the program name). False ends the
    // program.
    bool InitInstance(const std::vector<std::string>& args);
    // Shutdown: deletes the autosave files of the settings' list (this program's own only) whose
    // documents were closed in this run, and those that hold nothing; the others stay listed.
    int ExitInstance();
    // The whole run: start-up, the event loop while it succeeded, shutdown. The program's exit
    // code: 0, or 1 when the start-up ended early or the shutdown failed.
    int Run(const std::vector<std::string>& args);

    // The document that kept its work in this autosave file was closed after the user was asked:
    // the file and its companions go now, and it leaves the settings' autosave list.
    void ReleaseAutoSaveFile(const std::string& path);

    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    // Opens a pattern file in a document window; null when it could not be opened.
    CDocument* OpenDocumentFile(const std::string& path);
    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();
    // 打印裁片 and 打印裁片到绘图仪: the piece layout window for the printer (0) or the plotter (1)
    // in place of the main window, which comes back when the layout ends.
    void OnPrintPieces();
    void OnPlotPieces();

    void AddToRecentFileList(const std::string& path);
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles; }

    CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }
    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }

    // Clipboard format id of "ZeruzODA Objects", registered at every start.
    uint32_t m_nClipboardFormat = 0;
    // The command line asked for the splash window (not "-nologo").
    bool m_bShowSplash = true;
    // The user was told in this run that autosave files cannot be made.
    bool m_bAutoSaveFailureShown = false;
    // The running piece layout (owned), null when none; set while it runs.
    CClothPreviewThread* m_pPreviewThread = nullptr;
    bool m_bPreviewRunning = false;

    static constexpr int kRecentFileCount = 4;
    // Autosave entries beyond this many are not looked at (a damaged count).
    static constexpr int kMaxAutoSaveEntries = 1000;

private:
    // Starts the piece layout in the mode given.
    void StartPieceLayout(int mode);
    // The layout has ended: it goes, and the members say so.
    void EndPieceLayout(CClothPreviewThread* thread);
    void LoadStdProfileSettings();
    void SaveRecentFileList();
    // Reopens the autosave files of the settings' list that are this program's own.
    void RecoverAutoSaveFiles();
    // Deletes an autosave file of this program with its size table and name files.
    static void RemoveAutoSaveFiles(const std::string& path);

    std::unique_ptr<CMultiDocTemplate> m_pDocTemplate;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    std::vector<std::string> m_recentFiles;
    std::set<std::string> m_releasedAutoSaveFiles;
    // Autosave files that could not be read back at start: kept on disk, no longer listed.
    std::set<std::string> m_abandonedAutoSaveFiles;
    std::unique_ptr<class QObject> m_pMessageFilter;
};

// The running application object, null when there is none.
CPatternApp* GetPatternApp();
