// CMarkDoc: the document of the marker program. It holds the lay of the fabric selected in the
// fabric tree (the pieces laid on the marker, each an owned copy), that fabric's record, the
// records of pieces split on the marker and the piece the view is placing. The lays of the other
// fabrics live in their temporary lay files; the pieces still to lay live in the piece bar.
//
// The entity store (CPatternData) is the lay: a slot may be null where the view removed a piece.
// Its capacity is 50 at construction and grows by 50 once the array is full and no null slot can
// be closed; a laid piece's index field holds its slot.
#pragma once

#include "app/MarkerParts.h"
#include "document/Document.h"
#include "store/PatternData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CClothInfo;
class CDrawCutPiece;
class CMarkViewInterface;
namespace markfile {
struct Lay;
struct LaySource;
} // namespace markfile

// A laid piece as it was before a split, with the slots of the pieces the split produced.
struct PieceSplitRecord {
    static constexpr int kMaxParts = 10;
    PieceSplitRecord();
    ~PieceSplitRecord();
    std::unique_ptr<CDrawCutPiece> piece;
    int32_t n = 0;
    int32_t indices[kMaxParts] = {};
};

class CMarkDoc : public CDocument, public CPatternData, public CMarkDocInterface {
public:
    static constexpr int kCapacityStep = 50;

    CMarkDoc();
    ~CMarkDoc() override;

    // A new marker: the split records, the piece being placed and the fabric go (a new record
    // with the defaults), the bars are emptied (WM_RESET_BARS), the view's lay state is reset and
    // every laid piece deleted.
    bool OnNewDocument() override;
    // Reads a mark file: the first fabric's lay into memory, each further fabric's into its
    // temporary lay file. A damaged file is told and leaves an empty marker (false).
    bool OnOpenDocument(const std::string& path) override;
    // Writes every fabric of the marker with its lay, the one in memory first, as a mark file
    // replaced whole. A write error is told and keeps the old file and the modified flag (false).
    bool OnSaveDocument(const std::string& path) override;
    // Save As asks for a mark file.
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
    // Save under the document's path; without one the dialog asks for a mark file.
    bool DoFileSave() override;
    // The document's own open of the whole-lay temporary file.
    bool OpenLayFile(const std::string& path);

    // Adds a copy of the piece to the lay, its grain-line label carrying the copy's ordinal among
    // the laid copies of its name, size and material after its size name ("M" becomes "M(2)").
    // True.
    bool AddPiece(CDrawCutPiece* piece) override;
    // Puts a new copy of the piece into slot i: false, nothing stored, for a slot outside the
    // capacity. The copy's index field takes i and its state bits 0x1, 0x2 and 0x8 are cleared.
    bool StorePieceCopy(int i, CDrawCutPiece* piece);
    // The copy of the piece that the view places: mirrored when more mirrored copies than plain
    // ones remain, moved to the origin, turned by the fabric's grain direction, and under
    // 同号型裁片180度旋转 turned to the way of its size on the fabric where it may turn
    // (app/SizeWay.h). True.
    bool SetPlacingPiece(CDrawCutPiece* piece);

    CClothInfo* GetFabric() override { return m_pClothInfo.get(); }
    // The lay in memory as the lay files write it: the laid pieces in slot order, the split
    // records and the laid-piece count, which becomes the entity count; bar the bar's pieces.
    markfile::LaySource CurrentLay(const std::vector<CDrawCutPiece*>& bar);
    // Replaces the lay in memory: the laid pieces go to slots 0 onwards (capacity in steps of 50),
    // the split records and the laid-piece count are the lay's; selection and undo start afresh.
    void TakeLay(markfile::Lay&& lay);
    void FreeRegions() override;

    // The view whose lay state new and open reset (the document's first view).
    void SetView(CMarkViewInterface* view) { m_pView = view; }
    CDrawCutPiece* GetPlacingPiece() const { return m_pPlacingPiece.get(); }
    CDrawCutPiece* GetPieceAt(int i) const;
    // The laid pieces in slot order, empty slots left out.
    std::vector<CDrawCutPiece*> LaidPieces() const;

    // ---- Taking laid pieces back and splitting them (MarkDocSplit.cpp) ----
    // Whether the piece lies in the lay, at its slot.
    bool IsLaid(const CDrawCutPiece* piece) const;
    // Whether the piece is a laid part of a split (a split record names its slot).
    bool IsSplitPart(const CDrawCutPiece* piece) const;
    // Takes the laid piece out of the lay (its slot emptied) and out of the selection; the split
    // records forget its slot (a record left with none goes). Null when the piece is not laid.
    std::unique_ptr<CDrawCutPiece> TakeOutPiece(CDrawCutPiece* piece);
    // The laid piece gives way to its parts: the first takes its slot, the others follow the
    // lay's last; a split record keeps the piece as it was and names the parts' slots. False,
    // nothing changed, for a piece not laid or other than 2 to 10 parts.
    bool SplitLaidPiece(CDrawCutPiece* piece, std::vector<std::unique_ptr<CDrawCutPiece>>& parts);
    // Room for k more pieces as the store makes it (null slots closed when full), the split
    // records following their pieces to the slots they move to.
    void PrepareRoomKeepingSplits(int k);

    std::vector<std::unique_ptr<PieceSplitRecord>> m_splitRecords;
    std::vector<std::vector<uint8_t>> m_markerMapRecords;
    std::unique_ptr<CClothInfo> m_pClothInfo;
    std::unique_ptr<CDrawCutPiece> m_pPlacingPiece;
    int32_t m_nLaidCount = 0;

private:
    // Save As with the dialog asking for a mark file; false when cancelled or failed.
    bool SaveAsMarkFile();
    // Deletes every laid piece and the selection, pick stack and undo chain, and starts afresh.
    void ResetLay();
    CMarkViewInterface* m_pView = nullptr;
};

// The copy's ordinal among the copies of a piece already laid (k of them): k + 1, or k / 2 + 1 for
// a piece laid plain and mirrored.
int PieceOrdinal(int laid, int initialFlipped);
// The grain-line label with "size(ordinal)" in place of the size field of its second line (a label
// without a line feed is all second line); the label as it was for an empty size name or a second
// line that does not begin with the size.
std::string LabelWithOrdinal(const std::string& label, const std::string& sizeName, int ordinal);
// The fabric's stripe repeats in millimetres: X the sum of the vertical spacings, Y of the
// horizontal ones (0 without stripes).
float FabricRepeatX(const CClothInfo& fabric);
float FabricRepeatY(const CClothInfo& fabric);
// A copy of the piece turned by the fabric's grain direction (whole degrees; none for 0) about the
// centre of its bounds, as its rotation rule allows.
void TurnByGrain(CDrawCutPiece& piece, int degrees);
