// CGridDropHandler: connects a grid to the window system's drag and drop. Drags entering, moving
// over, leaving and dropping on the grid's client area go to the grid's answers (DragEnterCell,
// DragOverCell, DragLeaveGrid, DropOnCell) with the dragged data as a COleDataObject.
#pragma once

#include <QObject>
#include <QPointer>

class CGridCtrl;

class CGridDropHandler : public QObject {
public:
    CGridDropHandler() = default;
    // Registers for the grid's window; false when already registered or without a grid window.
    bool RegisterGrid(CGridCtrl* grid);
    void Revoke();
    bool IsRegistered() const { return m_bRegistered; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<CGridCtrl> m_pGrid;
    bool m_bRegistered = false;
};
