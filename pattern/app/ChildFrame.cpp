#include "app/ChildFrame.h"

#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "view/DesignView.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

namespace {

// The cut-piece bar of the program's main frame, null when there is none.
CPieceBar* PieceBar()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->m_wndPieceBar : nullptr;
}

} // namespace

CChildFrame::CChildFrame(CDesignDoc* doc, QWidget* parent) : QMdiSubWindow(parent), m_pDocument(doc)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_pView = new CDesignView(doc, this);
    setWidget(m_pView);
}

CChildFrame::~CChildFrame()
{
    if (CPieceBar* bar = PieceBar(); bar && m_pDocument)
        bar->ReleaseDocument(m_pDocument);
    if (m_pDocument)
        m_pDocument->RemoveFrame(this);
}

void CChildFrame::DetachDocument()
{
    if (CPieceBar* bar = PieceBar(); bar && m_pDocument)
        bar->ReleaseDocument(m_pDocument);
    m_pDocument = nullptr;
    if (m_pView)
        m_pView->SetDocumentData(nullptr);
}

void CChildFrame::ActivateFrame()
{
    showMaximized();
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    m_pView->setFocus();
}

void CChildFrame::OnMDIActivate(bool activate)
{
    if (!activate || !m_pView || !m_pDocument)
        return;
    // The bar shows this document's cut pieces: those it kept for it, or, for a document met
    // the first time, its pattern pieces named and handed over.
    // The piece file beside the pattern file is read once, when the document's window first
    // becomes active after it was opened; later activations bring back what the bar kept, edits
    // included.
    const std::string& path = m_pDocument->GetPathName();
    if (CPieceBar* bar = PieceBar(); bar && bar->SwitchDocument(m_pDocument) && !path.empty())
        bar->ReadPieceFile(path.c_str(), false);
    // The table beside the pattern file (beside the autosave file while there is none) becomes the
    // one in use when it reads as a size table; one that does not is not taken (the user was told
    // when the pattern was opened) and the table in use stays.
    m_pDocument->TakeSizeTableBeside(path.empty() ? m_pDocument->RecordFilePath : path);
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // The document decides (it may ask and be cancelled) and then deletes its frames itself,
    // which must not happen inside this frame's own event: it runs right after.
    event->ignore();
    QPointer<CChildFrame> self(this);
    QTimer::singleShot(0, [self] {
        if (self && self->m_pDocument)
            self->m_pDocument->OnCloseDocument();
    });
}
