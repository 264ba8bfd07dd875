// CPieceBar: the piece manager bar (裁片管理器) of the grading program, docked on the left of the
// main frame. It lists the piece groups of the grading workspace of one material at a time, one
// 60 x 60 cell per group (the group's first piece in list order; its other sizes share the cell)
// with a drawing of the piece and its name and material. A left click brings the group into the
// grading view; a right click on a cell offers 裁片属性 (the piece settings dialog: a new name or
// material renames the group everywhere), elsewhere the choice of the material shown.
//
// The bar keeps the groups by their name and material, not by pointers into the workspace: a
// workspace emptied or filled again behind the bar's back leaves cells that find nothing, never a
// dangling piece.
//
// Client coordinates are the bar's own; the handlers that take a point are public so that tests
// reach them as the window system would.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

class CDrawCutPiece;
class QPainter;
class QScrollBar;

class CPieceBar : public QWidget {
public:
    static constexpr int kCellSize = 60;
    static constexpr unsigned kPiecePropertiesCommand = 32947; // 裁片属性
    static constexpr unsigned kFirstMaterialCommand = 1004;
    static constexpr unsigned kLastMaterialCommand = 1104;
    static constexpr unsigned kPieceMenu = 260;     // over a cell
    static constexpr unsigned kMaterialMenu = 263;  // elsewhere, with the "物料" sub-menu

    // A group: piece name and material, GB bytes as the information block keeps them.
    struct Group {
        std::string name, material;
        bool operator==(const Group&) const = default;
    };

    explicit CPieceBar(QWidget* parent = nullptr);

    // ---- The groups ----

    // Lists the piece's group when no listed group has its name and material (its material
    // joins the material list and, when none is current, becomes current); repaints. 0 for a
    // null piece, else 1.
    int AddCutPiece(const CDrawCutPiece* piece);
    // Takes the piece's group out of the lists; its material leaves the material list when no
    // listed group has it any more, and when the current material has nothing left to show the
    // first material left becomes current.
    void RemoveCutPiece(const CDrawCutPiece* piece);
    // Every group of the workspace again, in list order.
    void RefreshPieces();
    // No material known, none current (before a file is read).
    void ResetMaterialFilter();
    // The shown groups again for the current material; the selection goes.
    void FilterByMaterial();
    // The index among the shown groups of the cell under a client point, -1 for none.
    int HitTestCell(int x, int y) const;
    // The workspace's first piece of shown group i; null when it has none (or no such cell).
    CDrawCutPiece* ShownPiece(int i) const;

    const std::vector<Group>& Groups() const { return m_all; }
    const std::vector<Group>& ShownGroups() const { return m_shown; }
    const std::vector<std::string>& Materials() const { return m_materials; }
    const std::string& CurrentMaterial() const { return m_strMaterial; }
    int GetSelected() const { return m_nSelected; }
    int GetVisibleCount() const { return m_nVisible; }
    bool IsVertical() const { return m_bVertical; }
    QScrollBar* HorizontalBar() const { return m_wndHScroll; }
    QScrollBar* VerticalBar() const { return m_wndVScroll; }

    // ---- Window handlers (client coordinates) ----

    void OnSize(int width, int height);
    // A scroll request (SB_ codes of WindowCodes.h) of the vertical or the horizontal bar.
    void OnScroll(bool vertical, unsigned code, int trackPosition = 0);
    void Paint(QPainter& painter);
    // The cell under the point becomes the selected one; with a cell the main frame is asked to
    // show its group (WM_SHOWPIECENEST).
    void OnLButtonDown(int x, int y);
    // Over a cell: menu 260 (裁片属性); elsewhere, with groups listed, menu 263 with the
    // "物料" sub-menu. The command chosen runs.
    void OnRButtonUp(int x, int y);

    // ---- Commands ----

    // Material k of the material list (command kFirstMaterialCommand + k) becomes current.
    void OnSelectMaterial(unsigned id);
    // 裁片属性 on the selected cell's piece: the piece settings dialog; a new name or material
    // renames the group in the whole workspace, unless another group has that name and
    // material already ("裁片名重复"), which leaves everything as it was.
    void OnPieceProperties();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateScrollBars();
    int ScrollPosition() const;
    bool HasMaterial(const std::string& material) const;
    void RemoveMaterial(const std::string& material);
    // Renames the group in the workspace: cut pieces, group records, grading points; then the
    // label of every piece of the group.
    void RenameGroup(const Group& from, const Group& to);

    QScrollBar* m_wndHScroll = nullptr; // child 59904
    QScrollBar* m_wndVScroll = nullptr; // child 59920
    std::vector<Group> m_all;
    std::vector<Group> m_shown;
    int m_nVisible = 0;
    int m_cyHScroll = 0;
    int m_cxVScroll = 0;
    bool m_bHScrollShown = false;
    bool m_bVScrollShown = false;
    int m_nSelected = -1;
    bool m_bVertical = true;
    std::string m_strMaterial;
    std::vector<std::string> m_materials;
};
