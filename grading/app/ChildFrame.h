// CChildFrame: the document window (MDI child) that shows the piece document through the grading
// view. It is always shown maximised and closes its document when it is closed.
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

    // Shows the frame, always maximised, and makes it the active one.
    void ActivateFrame();

protected:
    // Closing the window closes the document.
    void closeEvent(QCloseEvent* event) override;

private:
    CDesignDoc* m_pDocument;
    CDesignView* m_pView;
};
