// The block insert dialog 348 "块插入" (CBlockInsertDlg) and its block browser: the pane
// CBlockPreviewPane over the dialog's placeholder, holding CBlockBrowserWnd, a grid of thumbnails
// that scrolls by rows. The insert and replace tools open the dialog; its OK chooses the block
// selected in the grid (by a click, or by a category and name that match one).
//
// The library's file: LocateBlockLibraryFile sets BlockLibraryPath once when the program starts.
#pragma once

#include "dialogs/LibraryBrowser.h"
#include "lines/BlockLibrary.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CDC;
class CDrawBlock;

// BlockLibraryPath from the setting "Internal Block  File Name" (two blanks) of the section
// "Settings"; when it is empty, "Internalblock.blk" in the user's own data folder (the folder of
// the settings files), written back to the setting for later runs.
void LocateBlockLibraryFile();

class CBlockPreviewPane;

// The thumbnails of the blocks of one source, 60 x 60 pixel cells, 4 x 2 in the insert dialog.
class CBlockBrowserWnd : public CThumbnailGrid {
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
    // Selects the first shown block of that category and name (GB bytes, exact) and scrolls it
    // into view; nothing when none matches.
    void SelectBlock(const std::string& category, const std::string& name);

    // The block at a list index of the shown list (null outside it).
    CDrawBlock* BlockAt(int index) const;
    int ItemCount() const override { return Count; }

    CBlockLibrary Library;
    int ShowInternal = 1;
    int Count = 0;
    std::string FilePath;
    CBlockPreviewPane* Pane = nullptr; // the pane that holds the browser (null: none)

protected:
    void DrawCell(CDC* dc, int index, int left, int top) override;
    // A click on a block: it becomes the pane's choice and its texts go to the dialog's boxes.
    void OnCellClicked(int index) override;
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

class CBlockInsertDlg : public CLibraryChooseDlg {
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
    void OnInternal() override;                // 1145 内部块
    void OnExternal() override;                // 1146 Orvane专业库
    void OnBrowse() override;                  // 1143 浏览
    void OnDelete() override;                  // 1167 删   除
    void FillCategoryBox();                    // the categories of the shown library
    void OnName(const QString& text) override; // 1135 typed or chosen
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

    CBlockPreviewPane* m_pPane = nullptr; // 1001

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts a text into the description box without taking it for an edit.
    void SetDescription(const std::string& gb);
    bool m_bSettingDescription = false;
    // The block of the internal library whose description the user is editing (-1: none).
    int m_nEditedBlock = -1;
};
