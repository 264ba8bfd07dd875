// What the main frame calls of the parts it relays between: the piece bar, the fabric tree bar,
// the property grid bar, the view and the document. The frame knows them only through these
// classes, so each handler of its message table can be watched with stand-ins.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CClothInfo;
class CDrawCutPiece;
struct CutPieceInfo;

// The bar of pieces still to lay (CPieceBar).
class CPieceBarInterface {
public:
    virtual ~CPieceBarInterface() = default;
    // The file dialog, then the pieces of the file chosen: add 0 replaces the bar's pieces, 1
    // adds them.
    virtual int LoadPieces(int add) = 0;
    // Appends each bar piece's material layer once, in the bar's order; counter counts them.
    virtual void CollectMaterials(std::vector<std::string>& list, int& counter) = 0;
    virtual int DeleteCurrentPiece() = 0;
    virtual int FreeAllRegions() = 0;
    virtual void RefreshPieceRow(CDrawCutPiece* piece) = 0;
    virtual int RemoveAllPieces() = 0;
    // The bar piece of P's name, size and material takes P's values of the property grid's rows;
    // never its outline.
    virtual void ReplacePiece(CDrawCutPiece* piece) = 0;
    // An edit in the property grid: the bar piece of P's name, size and material takes the rows
    // whose values differ between `shown` (the block as the grid showed it) and P's, the counts
    // only with withCounts; never P's outline. Answers the number of rows taken; -1 when the bar
    // has no piece of P's name, size and material.
    virtual int TakeEditedRows(CDrawCutPiece* piece, const CutPieceInfo& shown, bool withCounts) = 0;
    virtual void SelectPiece(CDrawCutPiece* piece) = 0;
    virtual void SetAllShrinkage(float x, float y) = 0;
    // The bar piece of that name, size and material counts one more copy to lay.
    virtual void UpdatePieceEntry(const std::string& name, const std::string& sizeName, const std::string& material,
                                  int orientation, int flipAllowed) = 0;
    // The bar's pieces in its order (the bar keeps them).
    virtual std::vector<CDrawCutPiece*> GetPieces() const = 0;
    // A piece taken back whose entry is gone: the bar keeps P (1) or adds its counts to an entry
    // of its name, size and material (0, P not kept). A stand-in keeps nothing.
    virtual int AddPiece(CDrawCutPiece* piece)
    {
        (void)piece;
        return 0;
    }

    uint8_t m_bFabricsConfirmed = 0; // one temporary lay file per fabric exists
    int32_t m_bPlacing = 0;          // a piece picked in the bar is being placed
};

// The fabric tree bar (CTreeBar).
class CTreeBarInterface {
public:
    CTreeBarInterface();
    virtual ~CTreeBarInterface();
    // A root item holding a copy of the record, selected; answers the record given.
    virtual const CClothInfo* AddFabric(const CClothInfo* fabric, intptr_t tag) = 0;
    virtual void RemoveAllFabrics() = 0;
    virtual int SetSelectedName(const std::string& name) = 0;
    virtual void UpdateSelectedFabric(const CClothInfo* fabric) = 0;
    virtual void GetFabricNames(std::vector<std::string>& list, int& counter) const = 0;

    uint8_t m_bFabricMode = 0;
    uint8_t m_bSwitchEnabled = 1;
    std::unique_ptr<CClothInfo> m_pChosenFabric; // the bar's own record
};

// The property grid bar (CGridBar).
class CGridBarInterface {
public:
    virtual ~CGridBarInterface() = default;
    virtual void ShowFabric(const CClothInfo* fabric) = 0;
    virtual void ShowPiece(CDrawCutPiece* piece) = 0;
    virtual void Clear() = 0;
    // The grid shows the stored values of the piece it shows again.
    virtual void ShowPieceValues() {}
    // The grid's own copy of the piece it shows; null for none (a stand-in shows none).
    virtual CDrawCutPiece* ShownPiece() { return nullptr; }
};

// The marker view (CMarkView).
class CMarkViewInterface {
public:
    virtual ~CMarkViewInterface() = default;
    virtual void SetFabric(const CClothInfo* fabric) = 0;
    // Non-zero when the placing of the piece started.
    virtual int BeginPlacePiece(CDrawCutPiece* piece) = 0;
    virtual void ResetLayState() = 0;
    // The document's lay was replaced whole (open, fabric switch, fabrics confirmed): the view
    // lets go of what it kept of the old one and shows the new lay's figures.
    virtual void OnLayReplaced() {}
    // The copy taken from the piece bar that follows the pointer; null when none does.
    virtual const CDrawCutPiece* CopyInHand() const { return nullptr; }
    // Ends the placing: the copy in hand goes back to the piece bar.
    virtual void GiveCopyBack() {}

    bool m_bPlaidCheck = true;   // cleared by the frame when a bar piece cannot be matched
    bool m_bPiecesAdded = false; // set by the frame when pieces were taken down
};

// The marker document (CMarkDoc).
class CMarkDocInterface {
public:
    virtual ~CMarkDocInterface() = default;
    // Adds a copy of the piece to the lay.
    virtual bool AddPiece(CDrawCutPiece* piece) = 0;
    // The fabric of the current lay (the document's own record).
    virtual CClothInfo* GetFabric() = 0;
    // Deletes the region of every laid piece.
    virtual void FreeRegions() = 0;
};
