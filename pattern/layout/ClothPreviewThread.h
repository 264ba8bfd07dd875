// CClothPreviewThread: the run of the piece layout window. The pattern program starts it with the
// output mode set (LayoutOutputMode: 0 printer, 1 plotter) and its main window hidden; it asks for
// the printer (printer mode), makes the frame with its view from the layout template (the view's
// first update runs the set-up dialogs) and shows it maximised. It ends when its frame is closed,
// a set-up dialog is cancelled or no printer can be had: the frame goes with everything in it and
// the main window is shown again.
//
// Windows live on the main thread: the layout runs in the main thread's event loop, from
// InitInstance to ExitInstance, as a thread of its own would show it.
#pragma once

#include <functional>
#include <memory>

class CClothPreviewFrameWnd;
class CClothPreviewTemplate;

class CClothPreviewThread {
public:
    CClothPreviewThread();
    virtual ~CClothPreviewThread();
    CClothPreviewThread(const CClothPreviewThread&) = delete;
    CClothPreviewThread& operator=(const CClothPreviewThread&) = delete;

    // Runs InitInstance; when it fails, ExitInstance at once. True while the window runs.
    bool CreateThread();
    // The printer (printer mode), the frame and its first update, the window shown. False ends
    // the thread.
    virtual bool InitInstance();
    // The template goes, the main window is shown again. Answers 0.
    virtual int ExitInstance();

    // The quit message: the thread ends from the event loop (the frame goes, ExitInstance runs,
    // the end hook is told). During InitInstance the start fails instead.
    void PostQuitMessage();
    bool IsQuitPosted() const { return m_bQuitPosted; }
    // Ends now: frame, ExitInstance, end hook. Nothing when it has ended already.
    void Quit();

    CClothPreviewFrameWnd* GetMainWnd() const { return m_pMainWnd.get(); }
    CClothPreviewTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }

    // Told once the thread has ended (after ExitInstance); the owner may delete the thread then.
    std::function<void(CClothPreviewThread*)> m_onEnded;

private:
    std::unique_ptr<CClothPreviewTemplate> m_pDocTemplate;
    std::unique_ptr<CClothPreviewFrameWnd> m_pMainWnd;
    bool m_bInInit = false;
    bool m_bQuitPosted = false;
    bool m_bEnded = false;
    // The application's quit on its last window closed, kept off while the layout runs: the main
    // window is hidden then, and the layout frame's close must not end the program.
    bool m_bQuitOnLastWindowClosed = true;
    bool m_bQuitSettingSaved = false;
    // Gone with the thread: a quit posted to a thread deleted since is dropped.
    std::shared_ptr<bool> m_alive;
};
