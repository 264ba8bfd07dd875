// The real pattern program started headless for a test, with one new document open: its main
// window, the document's view and the document, its menus and toolbars as a user finds them.
// The profile asks for no measurement dialog and no size-name dialog, and modal dialogs are
// answered with Cancel unless the test installs its own answer. Leaving the scope closes the
// program and puts the shared program state back as it was found.
//
//     programtest::CProgramSession program;
//     ASSERT_TRUE(program.Started());
//     LiveMenuItem(program.Frame(), {...})->trigger();
#pragma once

#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "process/Profile.h"
#include "view/DesignView.h"

#include <memory>

namespace programtest {

class CProgramSession {
public:
    CProgramSession()
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        WriteProfileInt("Settings", "Show Measure Dialog", 0);
        WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
        m_previousModal = CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
        m_app = std::make_unique<CPatternApp>();
        if (!m_app->InitInstance({"-nologo"}))
            return;
        m_app->OnFileNew();
        shelltest::ProcessEvents();
        m_frame = m_app->GetMainWnd();
        m_view = m_frame ? m_frame->GetActiveView() : nullptr;
        m_started = m_view != nullptr;
    }
    ~CProgramSession()
    {
        m_app.reset();
        shelltest::ProcessEvents();
        CDialog::SetModalHandler(std::move(m_previousModal));
        shelltest::ResetProgramState();
    }
    CProgramSession(const CProgramSession&) = delete;
    CProgramSession& operator=(const CProgramSession&) = delete;

    // The program came up with a main window and a view of the new document.
    bool Started() const { return m_started; }
    CPatternApp& App() { return *m_app; }
    CMainFrame* Frame() { return m_frame; }
    CDesignView* View() { return m_view; }
    CDesignDoc* Doc() { return m_view ? m_view->GetDocument() : nullptr; }

private:
    CDialog::ModalHandler m_previousModal;
    std::unique_ptr<CPatternApp> m_app;
    CMainFrame* m_frame = nullptr;
    CDesignView* m_view = nullptr;
    bool m_started = false;
};

} // namespace programtest
