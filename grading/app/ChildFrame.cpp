#include "app/ChildFrame.h"

#include "app/DesignDoc.h"
#include "view/DesignView.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

CChildFrame::CChildFrame(CDesignDoc* doc, QWidget* parent) : QMdiSubWindow(parent), m_pDocument(doc)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_pView = new CDesignView(doc, this);
    setWidget(m_pView);
}

CChildFrame::~CChildFrame()
{
    if (m_pDocument)
        m_pDocument->RemoveFrame(this);
}

void CChildFrame::ActivateFrame()
{
    showMaximized();
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    m_pView->setFocus();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // The document deletes its frames itself, which must not happen inside this frame's own
    // event: it runs right after.
    event->ignore();
    QPointer<CChildFrame> self(this);
    QTimer::singleShot(0, [self] {
        if (self && self->m_pDocument)
            self->m_pDocument->OnCloseDocument();
    });
}
