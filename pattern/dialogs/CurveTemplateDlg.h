// The curve template dialogs: dialog 354 "曲线板" (CCurveTemplateDlg), which chooses a template of
// the internal curve library or of a curve-template file "*.CUR" by thumbnails or by category and
// name; dialog 353 "曲线保存" (CCurveSaveDlg), which adds a curve of the pattern to the internal
// library; and the file dialog of the register tool (CCurveFileDialog), which shows the curves of
// the curve preview file selected in its list. Thumbnails are drawn by the grid CCurvePreviewWnd
// and the box CCurveThumbStatic.
//
// The library's file: LocateCurveLibraryFile sets CurveLibraryPath once when the program starts.
#pragma once

#include "curves/CurveLibrary.h"
#include "dialogs/LibraryBrowser.h"

#include <memory>
#include <string>
#include <vector>

class CDC;
class CDrawCurve;
class QFileDialog;
class CCurveTemplateDlg;

// CurveLibraryPath from the setting "Internal Curve  File Name" (two blanks) of the section
// "Settings"; when it is empty, "InternalCurve.Cur" in the user's own data folder (the folder of
// the settings files), written back to the setting for later runs.
void LocateCurveLibraryFile();

// A grid of curve thumbnails, scrolled by rows as the block browser is. All cells share one
// scale, so that templates keep their relative sizes. The grid owns its curves.
class CCurvePreviewWnd : public CThumbnailGrid {
public:
    CCurvePreviewWnd(int cellWidth, int cellHeight, int columns, int rows, QWidget* parent);
    ~CCurvePreviewWnd() override;

    // Deletes every curve; nothing selected, back to the top.
    void Clear();
    // Clear, then n empty slots.
    void SetCount(int n);
    // Slot i takes the curve (owned from now on; outside the slots it is deleted).
    void SetCurve(int i, CDrawCurve* curve);
    // Back to the top, nothing selected, the common bounds of all curves; the scroll bar for
    // more curves than cells.
    void Layout();
    // Selects curve i and scrolls it into view; -1 changes nothing.
    void SelectCurve(int i);
    // A left button release at a client point: the cell's curve becomes the selection.
    void OnLButtonUp(int x, int y) override;
    // Paints the cells (client pixels), laid out first when curves came since.
    void Paint(CDC* dc) override;
    // The pixels per millimetre that every cell draws with; 0 when there is nothing to draw.
    float CommonScale() const;

    int Count() const { return static_cast<int>(Curves.size()); }
    int ItemCount() const override { return Count(); }
    CDrawCurve* CurveAt(int i) const;

    std::vector<CDrawCurve*> Curves; // owned; null for a slot not yet filled
    int LayoutPending = 0;
    float CommonBounds[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // min x, min y, max x, max y
    CCurveTemplateDlg* Dialog = nullptr;              // the template dialog that holds the grid (null: none)

protected:
    void DrawCell(CDC* dc, int index, int left, int top) override;
    void OnCellClicked(int index) override;

private:
    float m_fPaintScale = 0.0f; // the common scale of the paint under way
};

// Draws one curve (not owned) centred in its box, the right way up, in tenths of a millimetre with
// y up; nothing without a curve.
class CCurveThumbStatic : public CThumbnailBox {
public:
    explicit CCurveThumbStatic(QWidget* parent);
    void SetCurve(CDrawCurve* curve);
    void Paint(CDC* dc) override;
    // The logical units (0.1 mm) per model millimetre of a curve's drawing in a box of that many
    // logical units; the box's own size when the curve has no extent either way.
    static float FitScale(float boxWidth, float boxHeight, float curveWidth, float curveHeight);
    CDrawCurve* Curve = nullptr;
};

class CCurveTemplateDlg : public CLibraryChooseDlg {
public:
    static constexpr unsigned kTemplateId = 354;

    explicit CCurveTemplateDlg(QWidget* parent);
    ~CCurveTemplateDlg() override;

    // The dialog opens: 内部曲线 checked, the internal library shown.
    void LoadValues() override;
    // ChosenCurve = a copy of the selected curve (null when none is selected); closes.
    void OnOK() override;

    void OnInternal() override; // 1169 内部曲线
    void OnExternal() override; // 1170 Orvane专业库
    void OnBrowse() override;   // 1143 浏览
    void OnDelete() override;   // 1167 删除
    void ReloadCurves();
    void FillCategories();
    void OnName(const QString& text) override; // 1135 typed or chosen
    // After a click in the grid: the selected entry's texts into the boxes.
    void ShowEntryTexts();

    std::unique_ptr<CDrawCurve> ChosenCurve; // the caller takes it
    CCurveLibrary Library;
    CCurvePreviewWnd* Preview = nullptr; // 1001
};

// The description takes at most kDescriptionLimit (255) characters.
class CCurveSaveDlg : public CLibrarySaveDlg {
public:
    static constexpr unsigned kTemplateId = 353;

    CCurveSaveDlg(CDrawCurve* curve, QWidget* parent);
    ~CCurveSaveDlg() override;

    // The thumbnail shows the curve; the internal library's categories are listed.
    void LoadValues() override;
    // An empty name is refused with "请指定所保存块的名称！"; otherwise a copy of the curve goes into
    // the internal library and its file, and the dialog closes (a name that the category already
    // has: the library's message, the dialog stays open).
    void OnOK() override;

    CCurveLibrary Library;
    CDrawCurve* Curve; // not owned
    bool Saved = false;

    CCurveThumbStatic* m_pThumb = nullptr; // 1134
};

// The register tool's save dialog for curve preview files: the toolkit's file dialog with a grid
// of 5 x 3 thumbnails below its file list, showing the curves of the preview file selected.
class CCurveFileDialog {
public:
    CCurveFileDialog(bool open, const std::string& defaultExt, const std::string& fileName, unsigned flags,
                     const std::string& filter);
    ~CCurveFileDialog();

    // Shows the dialog; true with PathName set for OK. The grid is the dialog's while it shows and
    // comes back when it closes; a dialog that goes without closing takes it along, and a new
    // empty grid takes its place.
    bool DoModal();
    // Adds the grid below the file list of the dialog and follows its selection.
    void Customize(QFileDialog& dialog);
    // The file selected changed: the grid shows the curves of a complete preview file, nothing
    // for any other file.
    void OnFileNameChange(const std::string& path);
    // The folder changed: the grid is emptied.
    void OnFolderChange();

    std::unique_ptr<CCurvePreviewWnd> Preview;
    std::string PathName;

private:
    bool m_bOpen;
    std::string m_strDefaultExt;
    std::string m_strFileName;
    unsigned m_nFlags;
    std::string m_strFilter;
};
