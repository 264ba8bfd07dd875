// What the dialogs of the block and curve libraries share: the scrolled grid of thumbnails
// (CThumbnailGrid), the framed thumbnail box of a save dialog (CThumbnailBox), the choose dialog's
// controls (CLibraryChooseDlg: where the entries come from, category, name, description, delete,
// the grid beside them) and the save dialog's controls (CLibrarySaveDlg: category, name,
// description of at most 255 characters, the thumbnail beside them).
#pragma once

#include "Dialog.h"
#include "lines/BlockLibrary.h" // LibraryEntryInfo

#include <QFrame>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class CDC;
class CSortedComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QVBoxLayout;

// GB bytes of the library files as the text of a control, and back.
QString LibraryText(const std::string& gb);
std::string LibraryBytes(const QString& text);

// The path of an internal library file from the setting value of the section "Settings"; when it
// is empty, fileName in the user's own data folder (the folder of the settings files), written
// back to the setting for later runs. The program's folder is not the user's to write.
std::string LocateLibraryFile(const char* value, const char* fileName);

// Puts the distinct categories of the entries into the box, each once: the box's exact search,
// which ignores case, decides what it holds already.
void FillCategoryBox(CSortedComboBox* box, const std::vector<LibraryEntryInfo>& entries);

// Columns x Rows cells of CellWidth x CellHeight pixels, each framed as a push button 10 pixels
// larger each way, row by row from the top left; the first shown is FirstIndex = Columns x the
// scroll position. The vertical scroll bar shows only when there are more items than cells; its
// range is 0 to (count - 1) / Columns - Rows + 1. A derived grid says how many items it holds and
// draws one into its cell.
class CThumbnailGrid : public QWidget {
public:
    CThumbnailGrid(int cellWidth, int cellHeight, int columns, int rows, QWidget* parent);
    ~CThumbnailGrid() override;

    // The number of items the cells show.
    virtual int ItemCount() const = 0;
    // The index of the item of the cell at a client point; -1 outside the cells and past the
    // last item.
    int CellAt(int x, int y) const;
    // The scroll bar's request (SB_LINEUP … SB_BOTTOM; thumb: the thumb's position).
    void OnVScroll(int code, int thumb);
    // A left button release at a client point: another cell's item (or none, outside the cells)
    // becomes the selection and OnCellClicked hears of it.
    virtual void OnLButtonUp(int x, int y);
    // Paints the grey background and the cells in view (client pixels).
    virtual void Paint(CDC* dc);

    int ScrollPosition() const { return m_nPosition; }
    int ScrollMax() const;
    bool ScrollBarShown() const;
    QScrollBar* ScrollBar() const { return m_pScrollBar; }

    int Columns;
    int Rows;
    int CellWidth;
    int CellHeight;
    int FirstIndex = 0;
    int Selected = -1;

protected:
    // Back to the top with nothing selected; the scroll bar for more items than cells.
    void ResetScroll();
    void SetPosition(int position);
    // Selects item i and scrolls so that its row is in view: position (i + 1) / Columns - Rows + 1,
    // kept in the scroll range.
    void ScrollToShow(int i);
    // The cells in view: each frame (pushed for the selection), then DrawCell into it.
    void PaintCells(CDC* dc);
    // Draws item index into the cell whose frame starts at (left, top).
    virtual void DrawCell(CDC* dc, int index, int left, int top) = 0;
    // A click made item index the selection (-1: a click outside every item).
    virtual void OnCellClicked(int /*index*/) {}

    void paintEvent(class QPaintEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;

private:
    QScrollBar* m_pScrollBar;
    int m_nPosition = 0;
};

// The framed box of a save dialog's thumbnail (control 1134); a derived box paints its entry.
class CThumbnailBox : public QFrame {
public:
    explicit CThumbnailBox(QWidget* parent);
    virtual void Paint(CDC* dc) = 0;

protected:
    void paintEvent(class QPaintEvent* event) override;
};

// The texts and ids that tell the two choose dialogs apart.
struct LibraryChooseTexts {
    const char* title;
    const char* internal; // the radio button of the internal library
    const char* internalId;
    const char* external; // the radio button of a library file
    const char* externalId;
    const char* group; // the group of the category, name and description boxes
    const char* deleteButton;
};

// A dialog that chooses an entry of a library by thumbnails or by category and name: 来自 with
// the internal library, a library file, the file's path (1144) and 浏览 (1143, off at first);
// the category (1137) and name (1135) boxes, the description (1129) and the delete button (1167),
// with the grid a derived dialog places beside them (PlaceGrid); OK and Cancel.
class CLibraryChooseDlg : public CDialog {
public:
    CLibraryChooseDlg(unsigned templateId, const LibraryChooseTexts& texts, QWidget* parent);
    ~CLibraryChooseDlg() override;

    virtual void OnInternal() = 0;
    virtual void OnExternal() = 0;
    virtual void OnBrowse() = 0;
    virtual void OnDelete() = 0;
    // The category typed or chosen: the name box lists the names of the entries of exactly
    // that category.
    virtual void OnCategory(const QString& text);
    virtual void OnName(const QString& text) = 0;

    std::vector<LibraryEntryInfo> Entries;
    std::string FilePath; // empty: the internal library

    QRadioButton* m_pInternal = nullptr;
    QRadioButton* m_pExternal = nullptr;
    QLineEdit* m_pPath = nullptr;             // 1144
    QPushButton* m_pBrowse = nullptr;         // 1143
    CSortedComboBox* m_pCategory = nullptr;   // 1137
    CSortedComboBox* m_pName = nullptr;       // 1135
    QPlainTextEdit* m_pDescription = nullptr; // 1129
    QPushButton* m_pDelete = nullptr;         // 1167

protected:
    // The grid stands where the dialog keeps its placeholder: the right half of the group.
    void PlaceGrid(QWidget* grid);
    // The controls of the source: the internal library (the path emptied, 浏览 and the path off,
    // delete on) or a file (浏览 and the path on, delete off).
    void ShowSource(bool internal);
    // The open dialog for a library file ("label (*.EXT)", the extension in either case); the
    // path, or nothing when the user cancelled.
    std::optional<std::string> AskLibraryFile(const std::string& ext, const std::string& label);

private:
    QHBoxLayout* m_pChooseLayout = nullptr;
};

// A dialog that saves an entry into the internal library: category (1131), name (1130) and
// description (1129, at most kDescriptionLimit characters) beside the thumbnail box of a derived
// dialog (PlaceThumbnail); OK and Cancel.
class CLibrarySaveDlg : public CDialog {
public:
    static constexpr int kDescriptionLimit = 255;

    // The labels of the category, name and description boxes.
    CLibrarySaveDlg(unsigned templateId, const char* title, const char* categoryLabel, const char* nameLabel,
                    const char* descriptionLabel, QWidget* parent);
    ~CLibrarySaveDlg() override;

    CSortedComboBox* m_pCategory = nullptr;   // 1131
    QLineEdit* m_pName = nullptr;             // 1130
    QPlainTextEdit* m_pDescription = nullptr; // 1129

protected:
    void PlaceThumbnail(QWidget* thumbnail);
    // The name box's text (GB bytes); an empty name is refused with "请指定所保存块的名称！" and the
    // name box takes the focus.
    std::optional<std::string> TakeName();
    // The description box's text, at most kDescriptionLimit characters (GB bytes).
    std::string TakeDescription() const;

private:
    QVBoxLayout* m_pPreviewLayout = nullptr;
};
