// CClothPreviewWnd: the thumbnail grid of the piece file dialog. It holds the thumbnails and the
// information blocks of the pieces of the file selected in the dialog, shows one thumbnail per
// piece name (the first of that name in file order, of the chosen material), C × R cells at a
// time with a vertical scroll bar by rows, tips each thumbnail with its name, size and material,
// and offers the materials it has met on a right click. The grid keeps one check flag per piece;
// the frame's size list sets them.
//
// Invariant: the shown list holds indices into the current pieces only; emptying or replacing the
// pieces empties it and drops the selection.
#pragma once

#include "Dib.h"
#include "cutpieces/CutPieceInfo.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDataTipWnd;
class QScrollBar;

// One piece of a file's head: its thumbnail as stored and its 236-byte information block.
struct PreviewPiece {
    PackedDib thumbnail;
    CutPieceInfo info; // the grid reads its material, piece name and size name
};

class CClothPreviewWnd : public QWidget {
public:
    static constexpr int kFirstFilterCommand = 1001; // "全部": every material
    static constexpr int kGreyBackground = 0x808080;

    CClothPreviewWnd(int thumbWidth = 60, int thumbHeight = 60, int columns = 4, int rows = 3,
                     QWidget* parent = nullptr);
    ~CClothPreviewWnd() override;

    // Empties the grid (the pieces, their check flags, the shown list, the selection); answers
    // the number of pieces there were. The materials met and the filter stay.
    int ClearPieces();
    // The pieces of a newly selected file: check flags cleared, new materials added to the list,
    // then the filter pass.
    void SetPieces(std::vector<PreviewPiece> pieces);
    // Shows one thumbnail per piece name among the pieces of the filter's material.
    void FilterThumbnails();
    // The shown index under a point of the grid, -1 for none.
    int ThumbnailAt(int x, int y) const;
    // A left click at the point: selects the thumbnail there (none outside every thumbnail).
    void ClickAt(int x, int y);
    // The menu's command: kFirstFilterCommand for every material, kFirstFilterCommand + 1 + i
    // for material i. False for an id that names nothing.
    bool OnFilterCommand(int id);
    // The menu's items in order: "全部" first, then every material (GB bytes as read).
    std::vector<std::string> MenuItems() const;
    // The tip over the shown thumbnail, empty for none.
    std::string TipText(int shown) const;

    int PieceCount() const { return static_cast<int>(m_pieces.size()); }
    const PreviewPiece& Piece(int i) const { return m_pieces[static_cast<size_t>(i)]; }
    const std::vector<int>& Shown() const { return m_shown; }
    int Selected() const { return m_nSelected; }
    int FirstShown() const { return m_nFirstShown; }
    // The scroll range's maximum in rows, -1 while the bar is hidden.
    int ScrollMaximum() const;
    void ScrollToRow(int row);
    const std::vector<std::string>& Materials() const { return m_materials; }
    const std::string& Filter() const { return m_strFilter; }
    // The pieces of the selected thumbnail's name (of the filter's material), in file order.
    std::vector<int> SelectedPieces() const;
    std::vector<int32_t> m_checks; // per piece: 1 when checked in the size list

    // Told after the selection changed (the frame fills its size list).
    std::function<void()> m_selectionChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowMenu(const QPoint& at);
    void UpdateScrollBar();

    int m_nThumbWidth, m_nThumbHeight, m_nColumns, m_nRows;
    std::vector<PreviewPiece> m_pieces;
    std::vector<int> m_shown; // piece index of each shown thumbnail
    int m_nFirstShown = 0;
    int m_nSelected = -1;
    std::vector<std::string> m_materials;
    std::string m_strFilter;
    QScrollBar* m_pScrollBar = nullptr;
    CDataTipWnd* m_pTip = nullptr;
};
