// CGradePointList: the grading points of pattern pieces. A grading point is a place on the outline
// or an inner line of a piece at which the piece is graded from size to size. The list keeps one
// GradePointRecord for every distinct position of each piece, says which parts of the piece pass
// through it and at which of their points, and carries the grading settings of the point. The
// cut-piece bar keeps one list for its pieces and writes the records into piece files as they lie
// in memory; the grading program and the grading library read them back.
//
// Keys: a record belongs to a piece when its name and material equal the piece's (for a pattern
// piece its name and material strings, for a cut piece those of its information block). A name or
// material is kept in at most 19 bytes, cut where no double-byte character is split, and compared
// as KeyText gives it (up to the first zero of its field, at most 19 bytes), so a longer name finds
// the records it made and bytes after the zero or a twentieth byte in a file's field count for
// nothing. Positions match when they differ by less than 2.0 in x and in y (the difference
// truncated towards zero is at most 1).
//
// Part indices follow the piece's entity order (CDrawPiece::GetEntity): outline elements, seam
// outline elements, inner members, feature records, marks.
//
// A record links at most 20 parts (the file's layout). Where more parts have a point at one place
// (a finely digitized edge, its lines shorter than the 2.0 of the matching), the first record at
// the place links 20 of them and the others are that record's without a link: the spreading finds
// them by their place when it moves the record (see Spreading.h).
//
// The list keeps the records of each piece apart for its searches, so a record's name and
// material are not changed through the pointers it answers.
//
// The programs build a piece's records a little differently (AddPiecePoints and AddPoint ask
// CurrentDeliverable()):
// - the pattern program (and the marker program) as described at AddPiecePoints: a notch point
//   always gets a record of its own;
// - the grading library takes a cut piece's name and material from its information block, passes
//   the piece to every AddPoint, skips only texts (not mark regions) among the inner members, and
//   a notch point falls into the record already at its place (a corner), which becomes a notch
//   point;
// - the grading program does as the pattern program, except that the keys come from a cut
//   piece's information block and a notch point falls into the record at its place, as in the
//   library.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CDrawCutPiece;
class CDrawObj;
class CDrawPiece;

// One grading point: 436 bytes, little endian, saved to piece files exactly as it lies in memory.
// A new record is all zero bytes before its fields are set.
struct GradePointRecord {
    static constexpr int kMaxLinks = 20;
    static constexpr size_t kTextSize = 20;
    static constexpr size_t kRuleSize = 100;
    static constexpr uint32_t kNotchKind = 0x4000000;

    float x = 0.0f; // position, in the coordinates of the piece's own points (mm)
    float y = 0.0f;
    char name[kTextSize] = {};     // piece name, zero-terminated
    char material[kTextSize] = {}; // material of the piece, zero-terminated
    uint8_t grading = 0;           // 1: graded by its own displacement; 0: follows its neighbours
    uint8_t key = 0;               // 1: an end point of a part or a notch point
    uint8_t reserved1[2] = {};
    int32_t linkCount = 0;             // valid entries of the two arrays, 1 … 20
    int32_t partIndex[kMaxLinks] = {}; // each part of the piece through the point
    // The point in that part; -1: on the part between two of its points; below -1: fixed-length
    // points of the grading program.
    int32_t pointIndex[kMaxLinks] = {};
    uint8_t mark = 0;      // working mark (ClearMarks)
    uint8_t angleMode = 0; // the displacement is given in axes turned by angle
    uint8_t reserved2[2] = {};
    float angle = 0.0f;          // degrees
    char dxRule[kRuleSize] = {}; // x displacement rule, zero-terminated
    char dyRule[kRuleSize] = {}; // y displacement rule
    int32_t ordinal = 0;         // order within its piece in the grading program; -1 none
    int32_t selected = 0;        // selection mark of the grading program
    uint32_t kind = 0;           // kNotchKind for a notch point, else 0
};

static_assert(sizeof(GradePointRecord) == 436, "the record is saved as it lies in memory");
static_assert(offsetof(GradePointRecord, linkCount) == 52 && offsetof(GradePointRecord, pointIndex) == 136 &&
                  offsetof(GradePointRecord, mark) == 216 && offsetof(GradePointRecord, dxRule) == 224 &&
                  offsetof(GradePointRecord, ordinal) == 424 && offsetof(GradePointRecord, kind) == 432,
              "the record's fields lie at their file offsets");
static_assert(std::endian::native == std::endian::little, "the record is little endian in memory and in files");

class CGradePointList {
    struct Node;

public:
    // A place in the list; null for none.
    using Position = Node*;

    CGradePointList() = default;
    // Deletes every record.
    ~CGradePointList();
    CGradePointList(const CGradePointList&) = delete;
    CGradePointList& operator=(const CGradePointList&) = delete;

    // The name and material as a record keeps them: at most 19 bytes (up to the first zero), cut
    // where no double-byte character is split.
    static std::string KeyText(const std::string& text);
    // The name and material of a record as keys: KeyText of its fields. Records, pieces and piece
    // group records are told apart by these and by nothing else.
    static std::pair<std::string, std::string> RecordKey(const GradePointRecord& record);

    // Adds point (x, y) of part `part` (its point `point`) of the piece (name, material): a new
    // record at the tail when no record of the piece matches the position, or when piece is given
    // and its entity `part` is a notch group (the record then has the notch kind); otherwise a
    // link to the first matching record, unless it already links that part (its flags stay). A
    // record that has its 20 links takes no more.
    // In the grading library and the grading program a notch point makes no record of its own
    // when one matches its place: that record takes the link (as any other), both its flags and
    // the notch kind; a new notch record takes its position from the notch group's own point.
    void AddPoint(const std::string& name, const std::string& material, float x, float y, int part, int point,
                  uint8_t grading, uint8_t key, const CDrawPiece* piece);
    // The records of a pattern piece: its outline element ends and points, the inner lines' points
    // (and where they lie on another element), and its notch points. Nothing when the piece has
    // records already.
    void AddPiecePoints(const CDrawPiece* piece);
    // Whether AddPiecePoints gives the points of this inner member records in the program that
    // runs (see the table of the programs' differences above).
    static bool TakesInnerPoints(const CDrawObj* e);
    // After element e was inserted into piece as its part n and the piece renumbered: the links
    // to parts n and on move up by one, then e's points get records when e is an inner member or
    // a mark.
    void UpdateElementPoints(const CDrawObj* e, int n, const CDrawPiece* piece);
    // For each record of the piece, every link with part index >= from gets delta added; a link
    // beyond the piece's parts (as a file may hold) names none and stays.
    void ShiftPartIndices(int from, int delta, const CDrawPiece* piece);
    // A point was inserted into part `part` before its point `point` at (x, y): when a record of
    // the piece has the first link (part, point), a new record with that single link (flags 0)
    // goes to the tail and every link to part at a point >= point moves up by one (a link beyond
    // the part's points names none and stays).
    void InsertPoint(int part, int point, const CDrawPiece* piece, float x, float y);
    // Point `point` was removed from part `part`: every link to it is dropped (a record left
    // without a link to a point of a part is deleted, as RemovePart does) and the links to the
    // part's later points move down by one.
    void RemovePoint(int part, int point, const CDrawPiece* piece);
    // Part r was removed from piece: the following points at r's ends become grading points, the
    // links to r are dropped (a record whose first link was r and that has no other link to a
    // point is deleted) and the links to later parts move down by one.
    void RemovePart(int r, const CDrawPiece* piece);
    // RemovePieceRecords with the piece's name and material.
    void RemovePiece(const CDrawPiece* piece);
    // Deletes every record with that name and material.
    void RemovePieceRecords(const std::string& name, const std::string& material);
    bool HasPiece(const std::string& name, const std::string& material) const;
    // Every record with that name and material takes the new name and material (kept as keys
    // are); the records keep their places in the list.
    void RenamePiece(const std::string& name, const std::string& material, const std::string& newName,
                     const std::string& newMaterial);
    // The first record of the piece whose position matches (x, y); null when none.
    Position FindIndexAt(const std::string& name, const std::string& material, float x, float y) const;
    // The record at that index from the head; an index below 1 gives the first record; null when
    // the index is not below the count.
    GradePointRecord* GetAt(int index) const;
    // The first matching record of the piece exists and is a grading point.
    bool ExistsAt(float x, float y, const std::string& name, const std::string& material) const;
    // Mark byte of every record to 0.
    void ClearMarks();
    // The first record of the cut piece with a link to that part; null when none.
    Position FindFirstOnElement(int part, const CDrawCutPiece* piece) const;
    // The record at pos; pos moves to the next record of the cut piece linking that part, or null.
    GradePointRecord* FindNextOnElement(Position& pos, int part, const CDrawCutPiece* piece) const;
    // Index of the record from the head, or -1.
    int IndexOf(const GradePointRecord* record) const;
    // A record's serial: a number that no other record of any list in the process has or will
    // have, kept while the record stays in its list (across Swap too), so that a window that
    // keeps a record across other edits finds it again, or learns that it went. The serial of
    // the record at that index (0: none), and the index of the record of that serial (-1: gone).
    uint64_t SerialAt(int index) const;
    int IndexOfSerial(uint64_t serial) const;
    // The first record of the cut piece; null when none.
    Position FindPieceRecord(const CDrawCutPiece* piece) const;
    // The record at pos (null for none); pos moves to the next record of the cut piece further
    // down the list, past other pieces' records; after its last record, with wrap, to its first
    // record, else to null.
    GradePointRecord* GetNextOfPiece(const CDrawCutPiece* piece, Position& pos, bool wrap) const;
    // Deletes the first record of the piece whose position matches xy[0], xy[1] (FindIndexAt);
    // nothing when none. xy may be a record's own position: it is read before the record goes.
    void RemovePointAt(const std::string& name, const std::string& material, const float* xy);
    // Sets every record's position from its first link: partOf answers the part of the piece the
    // position is taken from (the base-size piece's part named by the first part index) or null,
    // and the record takes that part's point named by its first point index. A record without
    // such a part or point keeps its position; links, flags and order never change. A reader of a
    // file keeps a position that is the point's within rounding (keepWithinRounding): a pleat
    // closed on reading need not give back, to the last bit, the piece the file was written from,
    // and the file opened and saved again gives back its bytes.
    void RefreshPositions(const std::function<const CDrawObj*(const GradePointRecord&)>& partOf,
                          bool keepWithinRounding = false);
    // Whether a position held is the point's own within the rounding of the moves that made it:
    // 0.01 mm, or 64 float steps of the larger coordinate when that is more.
    static bool IsWithinRounding(float heldX, float heldY, float x, float y);

    // The record at a position (null for none), the head and the next position.
    static GradePointRecord* GetRecord(Position pos);
    Position GetHeadPosition() const { return m_pHead; }
    static Position GetNext(Position pos);
    int GetCount() const { return m_nCount; }
    // Deletes every record.
    void RemoveAll();
    // Exchanges the records of the two lists (the records stay where they are in memory).
    void Swap(CGradePointList& other) noexcept;
    // Appends a whole record at the tail as it is (a record read from a piece file).
    void AppendRecord(const GradePointRecord& record) { Append(record); }

    // The part of piece that (x, y) lies on: an outline element (not excluded) that the point hits
    // away from both its ends, else an inner line-like member that it hits more than 1.0 away
    // from both ends; -1 when none.
    static int FindPieceElementAtPoint(float x, float y, int excluded, const CDrawPiece* piece);
    // The point hits e (tolerance 1.0) and does not lie within 1.0 of both its first and its last
    // point.
    static bool IsPointOnElement(float x, float y, CDrawObj* e);

private:
    using PieceKey = std::pair<std::string, std::string>;

    Node* Append(const GradePointRecord& record);
    void Unlink(Node* node);
    std::vector<Node*>* PieceNodes(const std::string& name, const std::string& material);
    const std::vector<Node*>* PieceNodes(const std::string& name, const std::string& material) const;
    // Drops link i of the record (the arrays move down by one entry).
    static void DropLink(GradePointRecord& record, int i);
    // Adds the records of inner member e with part index `part`, as AddPiecePoints does; each
    // AddPoint is given passPiece.
    void AddInnerPoints(const CDrawObj* e, int part, const std::string& name, const std::string& material,
                        const CDrawPiece* piece, const CDrawPiece* passPiece = nullptr);
    // AddPoint as the pattern program builds it, and as the grading library and program do.
    void AddPointOwnNotch(const std::string& name, const std::string& material, float x, float y, int part, int point,
                         uint8_t grading, uint8_t key, const CDrawPiece* piece);
    void AddPointMergedNotch(const std::string& name, const std::string& material, float x, float y, int part,
                             int point, uint8_t grading, uint8_t key, const CDrawPiece* piece);

    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    int m_nCount = 0;
    // The nodes of each piece in list order: the searches look only at one piece's records.
    std::map<PieceKey, std::vector<Node*>> m_pieces;
};

// Walking one cut piece's records: answers the record at pos (null for none) and moves pos to
// the next entry of the list when that entry is a record of the piece, else to null. A piece's
// records are one run of the list, so a walk from FindPieceRecord meets all of them.
GradePointRecord* GetNextPointOfPiece(const CDrawCutPiece* piece, CGradePointList::Position& pos);
