// CChildFrame: the document window (MDI child) that shows one pattern document through one
// pattern view. It always opens maximised, points the size table entry of the profile at the
// active document's size table when it becomes active, and asks its document before it closes.
#pragma once

#include "document/CmdTarget.h"

#include <QMdiSubWindow>

class CDesignDoc;
class CDesignView;

class CChildFrame : public QMdiSubWindow, public CCmdTarget {
public:
    CChildFrame(CDesignDoc* doc, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CDesignView* GetActiveView() const { return m_pView; }
    CDesignDoc* GetDocument() const { return m_pDocument; }

    // Shows the frame, always maximised.
    void ActivateFrame();
    // The window became active (or inactive).
    void OnMDIActivate(bool activate);
    // The document is going: the frame and its view stop referring to it.
    void DetachDocument();

protected:
    // Closing the window closes the document, which asks first.
    void closeEvent(QCloseEvent* event) override;

private:
    CDesignDoc* m_pDocument;
    CDesignView* m_pView;
};
