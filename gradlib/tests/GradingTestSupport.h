// Workspaces for the grading library's tests: sizes, cut pieces of a named group and size, and a
// guard that runs a test as one of the programs.
#pragma once

#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "GradingSpace.h"
#include "TextCodec.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPleat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace grading_test {

// Runs the code of one program while it lives.
class DeliverableGuard {
public:
    explicit DeliverableGuard(Deliverable d) : m_old(CurrentDeliverable()) { SetCurrentDeliverable(d); }
    ~DeliverableGuard() { SetCurrentDeliverable(m_old); }
    DeliverableGuard(const DeliverableGuard&) = delete;
    DeliverableGuard& operator=(const DeliverableGuard&) = delete;

private:
    Deliverable m_old;
};

inline COLORREF SizeColour(int k)
{
    return static_cast<COLORREF>(0x102030 * (k + 1));
}

// Sizes named by the list, the one at index base (none for -1) being the base size; colours
// SizeColour(k).
inline std::vector<PieceSizeRecord> Sizes(const std::vector<std::string>& names, int base)
{
    std::vector<PieceSizeRecord> out;
    for (size_t k = 0; k < names.size(); ++k)
        out.push_back(MakeSizeRecord(names[k], SizeColour(static_cast<int>(k)), static_cast<int>(k) == base));
    return out;
}

// A cut piece of the group (name, material) and size made from a pattern piece.
inline std::unique_ptr<CDrawCutPiece> CutOf(std::unique_ptr<CDrawPiece> piece, const std::string& name,
                                            const std::string& material, const std::string& size)
{
    piece->m_strName = Utf8ToGb(name);
    piece->m_strMaterial = Utf8ToGb(material);
    piece->m_strSize = size;
    return std::make_unique<CDrawCutPiece>(*piece, 0);
}

// The rectangle (0,0)-(100,80) as eight outline elements (corners and the middle of each side).
inline std::unique_ptr<CDrawCutPiece> RectangleCut(const std::string& name, const std::string& material,
                                                   const std::string& size)
{
    return CutOf(cut_test::PathPiece(cut_test::RectanglePath(0, 0, 100, 80)), name, material, size);
}

// The rectangle (0,0)-(100,80) of four edges with a knife pleat of 20 made on the line x = 50
// (closed: 100 wide, open: 120), laid towards the one side of the line or, with sideFlag
// PLEAT_FOLD_SIDE, the other; sewn, with a seam allowance of 10 on every edge set before.
inline std::unique_ptr<CDrawPiece> KnifePleatPiece(int sideFlag = 0, bool sewn = false)
{
    auto piece = cut_test::PathPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 0}});
    if (sewn) {
        CDrawObj* const edges[] = {piece->GetOutlineElement(0), piece->GetOutlineElement(1),
                                   piece->GetOutlineElement(2), piece->GetOutlineElement(3)};
        const int atStart[] = {0, 0, 0, 0};
        const float widths[] = {10, 10, 10, 10};
        piece->SetSeamAllowance(edges, atStart, widths, 4);
    }
    auto* fold = new CDrawLine(50, 90, 50, -10);
    piece->AddInnerEntity(fold, PER_INNER);
    piece->MarkMembers();
    EXPECT_NE(piece->MakePleats(fold, 20.0f, 20.0f, PLEAT_KNIFE | sideFlag | (1 << PLEAT_COUNT_SHIFT), nullptr, false),
              nullptr);
    return piece;
}

inline bool Same(FloatPoint a, FloatPoint b)
{
    return a.x == b.x && a.y == b.y;
}

struct Link {
    int part;
    int point;
    bool operator==(const Link&) const = default;
};

inline std::vector<Link> Links(const GradePointRecord& r)
{
    std::vector<Link> out;
    for (int i = 0; i < r.linkCount; ++i)
        out.push_back({r.partIndex[i], r.pointIndex[i]});
    return out;
}

// The first record of the list at (x, y) (either group), null when none.
inline GradePointRecord* RecordAt(const CGradePointList& list, float x, float y)
{
    for (auto pos = list.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
        GradePointRecord* r = CGradePointList::GetRecord(pos);
        if (r->x == x && r->y == y)
            return r;
    }
    return nullptr;
}

} // namespace grading_test
