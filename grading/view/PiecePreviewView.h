// CPiecePreviewView: the right pane of the rule file dialog's preview. It shows one piece of a
// whole-piece rule file (".cr") at a time, fitted into the pane, with the numbers of the rule's
// points in red at their places. The file's pieces keep only the first of each piece name and
// material. Box selection and point clicks do nothing here.
#pragma once

#include "drawview/DrawView.h"
#include "file/GradeRuleFiles.h"

#include <string>

class CPiecePreviewView : public CDrawView {
public:
    // Shows the piece of that index (wParam), as ShowPiece does.
    static constexpr unsigned WM_SHOWPIECE = 0x416;

    explicit CPiecePreviewView(QWidget* parent = nullptr);

    // Reads the rule at path and shows its first piece. A file that cannot be read is told with
    // its cause and changes nothing; another header is told with the unexpected-format message and
    // changes nothing; a damaged rule is told the same way and leaves the view empty. False then.
    bool LoadRuleFile(const std::string& path);
    // Makes piece i current (fitted and centred when it exists) and repaints; an index outside
    // the pieces shows nothing.
    void ShowPiece(int i);
    void OnShowPiece(unsigned wParam) { ShowPiece(static_cast<int>(wParam)); }
    // No piece shown, black background.
    void ResetSelection();
    // Empties the view (no pieces, no points).
    void Clear();

    int PieceCount() const { return static_cast<int>(m_content.pieces.size()); }
    int ShownPiece() const { return m_nShown; }
    const PieceRulePreview& Content() const { return m_content; }
    const std::string& Path() const { return m_strPath; }
    // The text and logical place of each point number the last paint wrote.
    struct Label {
        std::string text;
        CPoint at;
    };
    const std::vector<Label>& PaintedLabels() const { return m_labels; }

    void OnDraw(CDC* dc) override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnBoxSelect(CRect) override {}
    void OnPointClick(CPoint) override {}

private:
    void FitShownPiece();

    PieceRulePreview m_content;
    std::string m_strPath;
    int m_nShown = -1;
    std::vector<Label> m_labels;
};
