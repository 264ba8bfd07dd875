// CEqualGradeDlg: dialog 242 "等分放缩", the modeless tool window of equal division. The grader
// marks reference sizes, whose pieces are graded already, and equal-division sizes; 码等分
// rebuilds each marked size as an even step between the two reference sizes around it, and the
// sizes beyond the first and last reference as the same steps continued, for the current piece
// or, when no piece is selected and the grader agrees, for every piece in view.
#pragma once

#include "GridTypes.h"
#include "view/GradePicks.h"

#include <QDialog>
#include <QPointer>

class CDesignView;
class CGridCtrl;
class QPushButton;

enum : unsigned {
    IDD_EQUAL_GRADE = 242,
    IDC_EQUAL_GRID = 1086,
    IDC_EQUAL_DIVIDE = 1074,
};

class CEqualGradeDlg : public QDialog, public IEqualGradeDlg, public CNotifyTarget {
public:
    // Columns of the grid.
    enum : int { kShownColumn = 0, kColourColumn = 1, kNameColumn = 2, kReferenceColumn = 3, kEqualColumn = 4 };
    // The most reference sizes a division takes.
    static constexpr int kMaxReferences = 20;

    // Made and shown at once beside the view; the program's pointer set. Closing it deletes it and
    // clears the pointer.
    explicit CEqualGradeDlg(CDesignView* view);
    ~CEqualGradeDlg() override;

    long OnNotify(unsigned id, const NMHDR* hdr) override;
    void OnGridEndEdit();
    // 码等分.
    void OnDivide();

    CGridCtrl* Grid() const { return m_pGrid; }
    QPushButton* m_pDivide = nullptr; // 1074

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void FillGrid();

    // The view, while it is one: the dialog is its child and outlives the view's own part when
    // the view is destroyed.
    CDesignView* View() const;
    QPointer<QWidget> m_pViewWidget;
    QWidget* m_pGridFrame = nullptr;
    CGridCtrl* m_pGrid = nullptr;
    int m_nBaseRow = -1;
};
