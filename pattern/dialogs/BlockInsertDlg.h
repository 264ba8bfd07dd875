// The block insert dialog 348 "块插入" (CBlockInsertDlg) and its block browser: the pane
// CBlockPreviewPane over the dialog's placeholder, holding CBlockBrowserWnd, a grid of thumbnails
// that scrolls by rows. The insert and replace tools open the dialog; its OK chooses the block
// selected in the grid (by a click, or by a category and name that match one).
//
// The library's file: LocateBlockLibraryFile sets BlockLibraryPath once when the program starts.
#pragma once

#include "Dialog.h"
#include "lines/BlockLibrary.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CDC;
class CDrawBlock;
class CSortedComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

// BlockLibraryPath from the setting "Internal Block  File Name" (two blanks) of the section
// "Settings"; when it is empty, "Internalblock.blk" in the user's own data folder (the folder of
// the settings files), written back to the setting for later runs.
void LocateBlockLibraryFile();

class CBlockPreviewPane;

// The thumbnails of the blocks of one source: Columns x Rows cells of CellWidth x CellHeight
// pixels (each framed as a push button, 10 pixels more each way), the first shown being
// FirstIndex = Columns x the scroll position. The vertical scroll bar shows only when there are
// more blocks than cells; its range is 0 to (Count - 1) / Columns - Rows + 1.
class CBlockBrowserWnd : public QWidget {
public:
    CBlockBrowserWnd(int cellWidth, int cellHeight, int columns, int rows, QWidget* parent);
    ~CBlockBrowserWnd() override;

    // Which list to show: 1 the internal library, 0 the external file at path.
    void SetSource(int showInternal, const std::string& path);
    // Reads the source into Library, counts its blocks and resets the layout.
    void LoadBlocks();
    // Empties the library: no blocks shown.
    void Clear();
    // Back to the top, nothing selected; the scroll bar for more blocks than cells.
    void ResetLayout();
    // The index of the block of the cell at a client point; -1 outside the cells and past the
    // last block.
    int CellAt(int x, int y) const;
    // Selects the first shown block of that category and name (GB bytes, exact) and scrolls it
    // into view; nothing when none matches.
    void SelectBlock(const std::string& category, const std::string& name);
    // The scroll bar's request (SB_LINEUP … SB_BOTTOM; thumb: the thumb's position).
    void OnVScroll(int code, int thumb);
    // A left button release at a client point: the cell's block becomes the selection, and its
    // texts go to the dialog's boxes.
    void OnLButtonUp(int x, int y);
    // Paints the cells into the device context (client pixels).
    void Paint(CDC* dc);

    // The block at a list index of the shown list (null outside it).
    CDrawBlock* BlockAt(int index) const;
    int ScrollPosition() const { return m_nPosition; }
    int ScrollMax() const;
    bool ScrollBarShown() const;
    QScrollBar* ScrollBar() const { return m_pScrollBar; }

    CBlockLibrary Library;
    int ShowInternal = 1;
    int Columns;
    int Rows;
    int CellWidth;
    int CellHeight;
    int FirstIndex = 0;
    int Selected = -1;
    int Count = 0;
    std::string FilePath;
    CBlockPreviewPane* Pane = nullptr; // the pane that holds the browser (null: none)

protected:
    void paintEvent(class QPaintEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;

private:
    void SetPosition(int position);

    QScrollBar* m_pScrollBar;
    int m_nPosition = 0;
};

// The pane over the insert dialog's placeholder: the browser fills it.
class CBlockPreviewPane : public QWidget {
public:
    CBlockPreviewPane(class CBlockInsertDlg* dialog, QWidget* parent);

    void RefreshBrowser();
    void ClearBrowser();
    // The texts of a block clicked in the browser go to the dialog's boxes (GB bytes).
    void ShowBlockTexts(const std::string& category, const std::string& name, const std::string& description);

    int Selected = -1; // the block chosen in the browser, read by the dialog's OK
    CBlockBrowserWnd* Browser;

private:
    class CBlockInsertDlg* m_pDialog;
};

class CBlockInsertDlg : public CDialog {
public:
    static constexpr unsigned kTemplateId = 348;

    explicit CBlockInsertDlg(QWidget* parent);
    ~CBlockInsertDlg() override;

    // The dialog opens: 内部块 checked, the internal library shown.
    void LoadValues() override;
    // Chosen 1 and a copy of the selected block in ChosenBlock, or Chosen 0; closes either way.
    void OnOK() override;
    // Cancel keeps a finished description edit, as it keeps deletions.
    void reject() override;

    // The dialog's commands, as its controls give them.
    void OnInternal();       // 1145 内部块
    void OnExternal();       // 1146 Orvane专业库
    void OnBrowse();         // 1143 浏览
    void OnDelete();         // 1167 删   除
    void FillCategoryBox();  // the categories of the shown library
    void OnCategory(const QString& text); // 1137 typed or chosen
    void OnName(const QString& text);     // 1135 typed or chosen
    // 1129 changed by the user: the edit is kept in the box until it ends.
    void OnDescriptionEdited();
    // The description edit ends (the box loses the focus, another block's texts come, the source
    // changes, a delete, OK or Cancel): the block edited takes the box's text and the internal
    // library is written, once. A write that fails gives the block its old text back (the box
    // too, while it shows that block), so that the library in memory stays what its file holds.
    void OnDescriptionFinished();
    // The browser's click: the texts into the boxes without storing anything.
    void ShowTexts(const std::string& category, const std::string& name, const std::string& description);

    int Chosen = 0;
    std::unique_ptr<CDrawBlock> ChosenBlock; // the caller takes it
    std::vector<LibraryEntryInfo> Entries;
    std::string FilePath;

    QRadioButton* m_pInternal = nullptr; // 1145
    QRadioButton* m_pExternal = nullptr; // 1146
    QLineEdit* m_pPath = nullptr;        // 1144
    QPushButton* m_pBrowse = nullptr;    // 1143
    CSortedComboBox* m_pCategory = nullptr; // 1137
    CSortedComboBox* m_pName = nullptr;     // 1135
    QPlainTextEdit* m_pDescription = nullptr; // 1129
    QPushButton* m_pDelete = nullptr;         // 1167
    CBlockPreviewPane* m_pPane = nullptr;     // 1001

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts a text into the description box without taking it for an edit.
    void SetDescription(const std::string& gb);
    bool m_bSettingDescription = false;
    // The block of the internal library whose description the user is editing (-1: none).
    int m_nEditedBlock = -1;
};
