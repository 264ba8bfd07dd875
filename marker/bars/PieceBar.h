// CPieceBar: the marker program's bar of pieces still to lay, docked at the top of the main frame
// ("Piece Bar", control id 407). It owns its pieces. Its grid has one column per piece name and
// material (the name in row 0, followed by the material in brackets where pieces of another
// material share the name; from column 1; at least 50 pixels wide; row 1, 50 pixels high, shows
// the first piece of the column) and one row per size name (the size in column 0, from row 2);
// the cell of a column and size holds the count of pieces of it still to lay. A click on such a
// cell shows the piece's properties and begins its placing (WM_SHOW_PIECE_PROPERTIES to the main
// frame). Every lookup of a bar piece (a cell, a laid or taken-back copy, an edit of its
// properties) goes by name, size name and material: the piece of one material never takes what
// belongs to the piece of another.
//
// Pieces come from piece files (LoadPieces) and from the piece bar section of a mark file
// (ReadSection); a piece whose counts lie outside 0 to kMaxCount is refused, as is a damaged
// file as a whole. One rule holds for every piece the bar takes: its mirrored copies to lay
// (反转片数) never exceed its copies to lay (套中片数), which never exceed kMaxCount. A piece a file
// gives with more mirrored copies than copies keeps as many mirrored as it has copies, and the
// user is told. Pieces of the same name, size and material are one entry: their counts add up,
// to kMaxCount at most; a merge keeps what the entry held, takes of the file's copies what room
// is left (plain and mirrored in the file's proportion) and tells the user what it dropped. A
// copy coming back from the lay (UpdatePieceEntry) never carries a count past kMaxCount either:
// the frame refuses it first (CMainFrame::OnUpdateBarPiece).
#pragma once

#include "GridCtrl.h"
#include "app/MarkerParts.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFile;
class CMessageTarget;

class CPieceBar : public QWidget, public CPieceBarInterface, public CNotifyTarget {
public:
    static constexpr unsigned kBarId = 407;
    static constexpr unsigned kGridId = 2001;
    static constexpr int kColumnWidth = 50;
    static constexpr int kPictureRowHeight = 50;
    static constexpr int kFirstSizeRow = 2;
    // The counts a piece may carry: those the piece settings dialog offers. The one bound of the
    // bar's counts: the readers of piece files, mark files and lay files refuse a piece past it,
    // and nothing the user does (a count typed into the property grid, a copy taken back or given
    // back, pieces added up) carries a count past it.
    static constexpr int kMaxCount = 100;
    static constexpr bool CountWithinBound(int64_t count) { return count >= 0 && count <= kMaxCount; }

    // What bringing pieces a file gives within the bar's rule did to them, to tell the user.
    struct CountFixes {
        int refused = 0;          // pieces refused: a count outside 0 to kMaxCount
        int flippedCut = 0;       // pieces whose 反转片数 was brought down to their 套中片数
        int merged = 0;           // pieces whose copies, merged into an entry, passed kMaxCount
        int64_t droppedCopies = 0;   // the copies those merges dropped,
        int64_t droppedMirrored = 0; // of them mirrored
        // Each piece refused as the user knows it: its name, size and material and the count
        // past the bound (UTF-8), in the file's order.
        std::vector<std::string> refusedPieces;
        // Pieces taken whose seam lines name no edge and lie beside none (drawn, not cut: the
        // piece is cut on its outline there), and pieces whose seam lines naming no edge could
        // not be told apart on a damaged outline (cut on the hull of the piece and its lines),
        // as the user knows them.
        std::vector<std::string> seamNotCut, cutOnHull;
        bool Any() const
        {
            return refused > 0 || flippedCut > 0 || merged > 0 || !seamNotCut.empty() || !cutOnHull.empty();
        }
        void Add(const CountFixes& other)
        {
            seamNotCut.insert(seamNotCut.end(), other.seamNotCut.begin(), other.seamNotCut.end());
            cutOnHull.insert(cutOnHull.end(), other.cutOnHull.begin(), other.cutOnHull.end());
            refused += other.refused;
            refusedPieces.insert(refusedPieces.end(), other.refusedPieces.begin(), other.refusedPieces.end());
            flippedCut += other.flippedCut;
            merged += other.merged;
            droppedCopies += other.droppedCopies;
            droppedMirrored += other.droppedMirrored;
        }
        // What the user is told of it (empty for nothing).
        std::string Text() const;
    };
    // Whether each of a piece's counts lies within 0 to kMaxCount.
    static bool CountsInRange(const CDrawCutPiece& piece);
    // A piece refused for its counts as the message names it: "前片（号型 M，面料1）套内片数 198"
    // (UTF-8), the first of its counts past the bound.
    static std::string RefusedPieceText(const CDrawCutPiece& piece);
    // A piece as the user knows it: its name, size and material (UTF-8).
    static std::string PieceText(const CDrawCutPiece& piece);
    // Brings the piece's mirrored copies to lay down to its copies to lay, counted in fixes.
    static void KeepFlippedWithin(CDrawCutPiece& piece, CountFixes& fixes);
    // The counts of FROM added to INTO (a piece of the same name, size and material). With fixes the
    // result stops at kMaxCount: INTO keeps what it held and takes of FROM's copies the room left,
    // mirrored ones in FROM's proportion, the rest counted in fixes. Without, they add up
    // unbounded (a copy coming back from the lay). Mirrored never exceed the copies.
    static void MergeCounts(CutPieceInfo& into, const CutPieceInfo& from, CountFixes* fixes);
    // Pieces a file gives, each within 0 to kMaxCount, added to the list INTO as the bar adds them:
    // each brought within the rule, merged into the piece of its name, size and material already
    // there, or appended.
    static void MergeInto(std::vector<std::unique_ptr<CDrawCutPiece>>& into,
                          std::vector<std::unique_ptr<CDrawCutPiece>> pieces, CountFixes& fixes);
    // Tells what fixes holds of the file at path (path may be empty), nothing when it holds nothing.
    static void TellFixes(const std::string& path, const CountFixes& fixes);
    // How many more copies the bar takes of the piece of P's name, size and material: kMaxCount
    // less its count to lay, or kMaxCount when the bar has no such piece.
    int RoomFor(const CDrawCutPiece& piece) const;
    // The piece as the user knows it: its column's heading and its size, "前片(M)".
    std::string ShownName(const CDrawCutPiece& piece) const;
    static constexpr const char* kPieceFilter = "Piece Files (*.pie)|*.pie|All Files(*.*)|*.*||";

    explicit CPieceBar(QWidget* parent = nullptr);
    ~CPieceBar() override;

    // ---- The operations of the bar ----
    int LoadPieces(int add) override;
    // The file dialog for a piece file; none when cancelled.
    static std::optional<std::string> AskPieceFile();
    // Takes the pieces of a piece file (no dialog): add 0 replaces the bar's pieces. A file that
    // cannot be read, or is damaged, is told and leaves the bar unchanged (0).
    int LoadPieceFile(const std::string& path, int add);
    // The pieces of a piece file ready for a bar: their lay counts started, a piece with a count
    // outside 0 to kMaxCount refused, each brought within the rule, all counted in fixes. False
    // (told) for a file that cannot be read or is damaged.
    static bool ReadPiecesToLay(const std::string& path, std::vector<std::unique_ptr<CDrawCutPiece>>& pieces,
                                CountFixes& fixes);
    // The bar takes pieces ReadPiecesToLay gave: add 0 replaces its pieces.
    void TakeFilePieces(std::vector<std::unique_ptr<CDrawCutPiece>> pieces, int add, CountFixes& fixes);
    // 0 for a null piece. A bar piece of the same name, size name and material takes P's counts
    // (P is not kept, 0); otherwise the bar keeps P (1).
    int AddPiece(CDrawCutPiece* piece) override;
    void CollectMaterials(std::vector<std::string>& list, int& counter) override;
    int DeleteCurrentPiece() override;
    int FreeAllRegions() override;
    void RefreshPieceRow(CDrawCutPiece* piece) override;
    int RemoveAllPieces() override;
    void ReplacePiece(CDrawCutPiece* piece) override;
    int TakeEditedRows(CDrawCutPiece* piece, const CutPieceInfo& shown, bool withCounts) override;
    void SelectPiece(CDrawCutPiece* piece) override;
    void SetAllShrinkage(float x, float y) override;
    void UpdatePieceEntry(const std::string& name, const std::string& sizeName, const std::string& material,
                          int orientation, int flipAllowed) override;
    std::vector<CDrawCutPiece*> GetPieces() const override;
    // The section of a mark file: int32 n, then each piece's record without its type word and its
    // marker data. ReadSection empties the bar first; a damaged section throws CFileException and
    // leaves the bar empty.
    void ReadSection(CFile* file);
    void WriteSection(CFile* file) const;
    // The bar's pieces become these (as ReadSection takes them); false, the bar as it was, when a
    // piece's counts lie outside what the bar can lay. What was brought within the rule is told,
    // or, given fixes, counted there.
    bool TakePieces(std::vector<std::unique_ptr<CDrawCutPiece>> pieces, CountFixes* fixes = nullptr);

    // The receiver of the bar's messages; without one the main window.
    void SetOwner(CMessageTarget* owner) { m_pOwner = owner; }

    // The grid's notifications: a new current cell is a click.
    long OnNotify(unsigned id, const NMHDR* hdr) override;
    void OnCellClicked(int row, int col);

    // A column of the grid: the pieces of one name and material.
    struct Column {
        std::string name;
        std::string material;
    };

    CGridCtrl& Grid() { return m_grid; }
    const std::vector<Column>& Columns() const { return m_columns; }
    // The columns' piece names, in their order (a name twice where two materials share it).
    std::vector<std::string> Names() const;
    const std::vector<std::string>& SizeNames() const { return m_sizeNames; }
    // The bar piece of a name, size name and material; null for none.
    CDrawCutPiece* FindPiece(const std::string& name, const std::string& sizeName, const std::string& material) const;
    // The bar piece of P's name, size name and material; null for none.
    CDrawCutPiece* FindPieceOf(const CDrawCutPiece& piece) const;
    // The text of a column's heading: its name, with its material (when it has one) in brackets
    // when another column has the same name.
    std::string ColumnHeading(size_t column) const;
    // The heading of the column of a name and material; the name when the bar has no such column.
    std::string HeadingOf(const std::string& name, const std::string& material) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The grid from the bar's pieces: a column per name and material, a row per size, the counts.
    void RebuildGrid();
    int ColumnOf(const std::string& name, const std::string& material) const;
    int RowOf(const std::string& sizeName) const;
    intptr_t SendToOwner(unsigned message, uintptr_t wParam, intptr_t lParam);
    // AddPiece for the pieces a file brings: counts merged into a bar piece stop at kMaxCount, and
    // what was dropped is counted in fixes; without fixes (AddPiece) nothing is cut. (A copy in
    // hand is given back before a file is read, and AddPiece is given only a copy back from the
    // lay whose entry is gone: one copy.)
    int AddPieceWithin(CDrawCutPiece* piece, CountFixes* fixes);
    static void DrawPictureCell(CRect rect, CDC* dc, uint32_t value);

    std::vector<std::unique_ptr<CDrawCutPiece>> m_pieces;
    std::vector<Column> m_columns;        // in order of appearance
    std::vector<std::string> m_sizeNames; // the rows, in order of appearance
    int32_t m_nNextId = 0;
    CGridCtrl m_grid{2, 1, 1, 1};
    CMessageTarget* m_pOwner = nullptr;
    uint32_t m_nSlot = 0; // this bar's place in the table the picture cells look it up in
};
