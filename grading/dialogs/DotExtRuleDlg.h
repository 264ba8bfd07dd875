// CDotExtRuleDlg: the open dialog of a whole-piece rule (".cr"). Below the file list its pane
// holds the mapping grid, one column per grading point of the target piece ("拷贝点序号", the
// target point's number) with the rule point it takes below ("规则点序号", empty: the point stays),
// and the preview frame: the rule's thumbnails on the left (CDotRulePreviewWnd), the chosen
// piece with its numbered rule points on the right (CPiecePreviewView).
//
// Selecting a rule file proposes the map target i ← rule point i for as many points as both have;
// entering another folder empties the preview and the map; OK takes the map from the grid.
#pragma once

#include "FileDialog.h"
#include "windows/ClothPreviewWnd.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class CGridCtrl;
class CPiecePreviewView;
class QFileDialog;

// The thumbnail grid of the preview: 60 × 60 thumbnails, 3 columns and 3 rows.
class CDotRulePreviewWnd : public CClothPreviewWnd {
public:
    static constexpr int kWidth = 60 * 3;
    explicit CDotRulePreviewWnd(QWidget* parent = nullptr);
};

// The preview frame ("MyFrame"): a splitter of the thumbnail grid and the piece view.
class CDotRulePreviewFrame : public QWidget {
public:
    explicit CDotRulePreviewFrame(QWidget* parent = nullptr);
    CDotRulePreviewWnd* Thumbnails() const { return m_pThumbnails; }
    CPiecePreviewView* View() const { return m_pView; }
    // Both panes emptied.
    void ClearPreview();

private:
    CDotRulePreviewWnd* m_pThumbnails = nullptr;
    CPiecePreviewView* m_pView = nullptr;
};

class CDotExtRuleDlg {
public:
    static constexpr unsigned kGridId = 1200;
    static constexpr int kPaneHeight = 360;

    CDotExtRuleDlg(bool open, std::string defaultExt, std::string fileName, unsigned flags, std::string filter,
                   int targetCount);

    // Shows the dialog; the chosen path, nothing for Cancel. PointMap() then holds the map.
    std::optional<std::string> DoModal();
    // The request DoModal shows (its customize makes the pane and wires it).
    FileDialogRequest Request();

    // The selected file changed: the preview shows a rule file and the default map is proposed.
    void OnFileNameChange(const std::string& path);
    // Another folder: the preview and the map emptied.
    void OnFolderChange();
    // The map from the grid: per target point the typed rule point, -1 for an empty cell.
    void CollectPointMap();

    const std::vector<int>& PointMap() const { return m_pointMap; }
    int TargetCount() const { return m_nTargets; }
    // The pane's parts while the dialog is shown (null before and after).
    CGridCtrl* Grid() const { return m_pGrid; }
    CDotRulePreviewFrame* Frame() const { return m_pFrame; }
    const std::string& CurrentPath() const { return m_strPath; }

private:
    void Customize(QFileDialog& dialog);
    void ClearMap();

    bool m_bOpen;
    std::string m_strDefaultExt, m_strFileName, m_strFilter, m_strPath;
    unsigned m_nFlags;
    int m_nTargets;
    std::vector<int> m_pointMap;
    CGridCtrl* m_pGrid = nullptr;
    CDotRulePreviewFrame* m_pFrame = nullptr;
};
