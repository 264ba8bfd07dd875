// CClothPreviewFrame: the pane of the piece file dialog below its file list: the thumbnail grid
// on the left and, on the right, the size list ("号型") of the selected thumbnail's pieces, one
// row per piece with a check box that marks the piece to be taken.
#pragma once

#include <QWidget>

#include <vector>

class CClothPreviewWnd;
class QTreeWidget;
class QTreeWidgetItem;
struct PreviewPiece;

class CClothPreviewFrame : public QWidget {
public:
    static constexpr int kSizeListWidth = 110;

    explicit CClothPreviewFrame(QWidget* parent = nullptr);
    // The pane of a file dialog (null when it has none).
    static CClothPreviewFrame* FindIn(QWidget& dialog);

    void ClearPieces();
    void SetPieces(std::vector<PreviewPiece> pieces);

    CClothPreviewWnd* Grid() const { return m_pGrid; }
    QTreeWidget* SizeList() const { return m_pSizeList; }
    // The piece of each row of the size list.
    const std::vector<int>& RowMap() const { return m_rowMap; }
    // The checked pieces in file order; empty when none is checked.
    std::vector<int> Marks() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillSizeList();
    void OnItemChanged(QTreeWidgetItem* item);

    CClothPreviewWnd* m_pGrid = nullptr;
    QTreeWidget* m_pSizeList = nullptr;
    std::vector<int> m_rowMap;
    bool m_bFilling = false;
};
