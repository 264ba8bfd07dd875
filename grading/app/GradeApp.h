// CGradeApp: the application object of the grading program. It refuses a second copy, registers
// the clipboard format of drawing entities and the document template of piece files, creates the
// main frame and shows it maximised without a document: a path on the command line is not
// opened, piece files come through 打开.
#pragma once

#include "document/CmdTarget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDocument;
class CMainFrame;
class CMultiDocTemplate;

// The name of the program's single-instance lock (process/SingleInstance.h): a fixed GUID of its
// own.
extern const char* const kInstanceMutexName;

// The program's own settings key, "Software\KEST Software\Gradora", and a section below it.
std::string GradoraProfileKey(const std::string& section);

class CGradeApp : public CCmdTarget {
public:
    CGradeApp();
    ~CGradeApp() override;
    CGradeApp(const CGradeApp&) = delete;
    CGradeApp& operator=(const CGradeApp&) = delete;

    // Start-up with the command-line arguments (without the program name). False ends the
    // program.
    bool InitInstance(const std::vector<std::string>& args);
    // The whole run: start-up, the event loop while it succeeded. The program's exit code.
    int Run(const std::vector<std::string>& args);

    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    // Opens a piece file in the document window; null when it could not be opened, or while a
    // piece file is open (the program has one grading workspace).
    CDocument* OpenDocumentFile(const std::string& path);
    void OnFileNew();
    void OnAppAbout();

    void AddToRecentFileList(const std::string& path);
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles; }

    CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }
    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }

    // Clipboard format id of "ZeruzODA Objects".
    uint32_t m_nClipboardFormat = 0;

    static constexpr int kRecentFileCount = 4;

private:
    void LoadStdProfileSettings();
    void SaveRecentFileList();

    std::unique_ptr<CMultiDocTemplate> m_pDocTemplate;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    std::vector<std::string> m_recentFiles;
    std::unique_ptr<class QObject> m_pMessageFilter;
    // The window system's texts in Chinese while the program runs (the file and print dialogs'
    // buttons and labels), and the default locale they replaced.
    std::unique_ptr<class QTranslator> m_pQtTexts;
    std::unique_ptr<class QLocale> m_pLocaleBefore;
};

// The running application object, null when there is none.
CGradeApp* GetGradeApp();
