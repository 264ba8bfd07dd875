#include "layout/ClothPreviewThread.h"

#include "MessageBox.h"
#include "PrintDialog.h"
#include "PrinterDC.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "layout/ClothPreviewFrameWnd.h"
#include "layout/ClothPreviewTemplate.h"
#include "layout/LayoutResources.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

CClothPreviewThread::CClothPreviewThread() : m_alive(std::make_shared<bool>(true)) {}

CClothPreviewThread::~CClothPreviewThread()
{
    // The frame goes before the template that made it.
    m_pMainWnd.reset();
    m_pDocTemplate.reset();
    if (m_bQuitSettingSaved)
        QGuiApplication::setQuitOnLastWindowClosed(m_bQuitOnLastWindowClosed);
}

bool CClothPreviewThread::CreateThread()
{
    if (InitInstance())
        return true;
    // A start that fails ends the thread at once: the frame, if one was made, goes unseen.
    m_bEnded = true;
    m_pMainWnd.reset();
    ExitInstance();
    return false;
}

bool CClothPreviewThread::InitInstance()
{
    if (!m_bQuitSettingSaved) {
        m_bQuitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
        m_bQuitSettingSaved = true;
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    if (g_nPieceOutputMode == 0) {
        // Whatever closes the dialog, the printer the application has now decides. Printing to a
        // file stays offered: on a machine without a printer of its own it is the only printer.
        PrintDialogRequest request;
        request.flags = PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES;
        ShowPrintDialog(ApplicationPrinter(), request);
        if (!CreatePrinterInfoDC(ApplicationPrinter())) {
            ShowMessageBox(kLayoutNoPrinter, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    m_pDocTemplate = std::make_unique<CClothPreviewTemplate>(IDR_CLOTHPREVIEW);
    m_pMainWnd = m_pDocTemplate->CreateNewFrame(this);
    // A frame that cannot be made leaves nothing to show.
    if (!m_pMainWnd)
        return false;
    m_bInInit = true;
    m_pDocTemplate->InitialUpdateFrame(m_pMainWnd.get());
    m_bInInit = false;
    // A set-up dialog cancelled (or no printer) during the first update: the window never shows.
    if (m_bQuitPosted)
        return false;
    // The normal size is the whole screen too, where no window manager acts on the request to
    // maximise.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_pMainWnd->resize(screen->availableGeometry().size());
    m_pMainWnd->showMaximized();
    m_pMainWnd->raise();
    m_pMainWnd->activateWindow();
    return true;
}

int CClothPreviewThread::ExitInstance()
{
    m_pDocTemplate.reset();
    if (CPatternApp* app = GetPatternApp())
        if (CMainFrame* main = app->GetMainWnd())
            main->show();
    if (m_bQuitSettingSaved) {
        m_bQuitSettingSaved = false;
        QGuiApplication::setQuitOnLastWindowClosed(m_bQuitOnLastWindowClosed);
    }
    return 0;
}

void CClothPreviewThread::PostQuitMessage()
{
    if (m_bQuitPosted)
        return;
    m_bQuitPosted = true;
    if (m_bInInit)
        return;
    std::weak_ptr<bool> alive = m_alive;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive] {
            if (!alive.expired())
                Quit();
        },
        Qt::QueuedConnection);
}

void CClothPreviewThread::Quit()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    m_pMainWnd.reset();
    ExitInstance();
    // The owner may delete this thread now: nothing of it is touched after.
    if (m_onEnded) {
        auto ended = std::move(m_onEnded);
        ended(this);
    }
}
