#include "store/PatternData.h"
#include "PatternDataFakes.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace fakes;

namespace {

class PatternDataTest : public LeakCheckedTest {};

} // namespace

// ---------------------------------------------------------------------------------------------
// Step state and pick stack

TEST_F(PatternDataTest, StepStateBelongsToOneCommandAtATime)
{
    constexpr uint32_t A = 32771;
    constexpr uint32_t B = 32772;
    CPatternData doc;
    CCountedPoint listed(0, 0);
    CDrawObj* entry = &listed;

    doc.SetStep(3, A);
    EXPECT_EQ(doc.GetStep(A), 3);
    doc.AddToSelection(&entry, 1, true, false);
    doc.PushPicked(new CCountedPoint(1, 1), A);
    doc.AllocIndexArray(4);
    ASSERT_EQ(Live(), 2);

    // A foreign command clears everything the running tool had, without taking ownership.
    EXPECT_EQ(doc.GetStep(B), 0);
    EXPECT_EQ(doc.GetSelectionCount(), 0);
    EXPECT_EQ(listed.m_dwState & DOS_PICKED, 0u);
    EXPECT_EQ(doc.GetPickedCount(), 0);
    EXPECT_EQ(Live(), 1) << "the pick stack's entity is deleted";
    EXPECT_EQ(doc.GetIndexArray(), nullptr);
    EXPECT_EQ(doc.GetStepCommand(), A);

    // A second foreign GetStep clears again.
    doc.AddToSelection(&entry, 1, false, false);
    EXPECT_EQ(doc.GetStep(B), 0);
    EXPECT_EQ(doc.GetSelectionCount(), 0);

    // A still owns the state, whose step was reset: nothing is cleared.
    doc.AddToSelection(&entry, 1, false, false);
    EXPECT_EQ(doc.GetStep(A), 0);
    EXPECT_EQ(doc.GetSelectionCount(), 1);

    // SetStep and the pick-stack calls take ownership.
    doc.SetStep(1, B);
    EXPECT_EQ(doc.GetStepCommand(), B);
    EXPECT_EQ(doc.GetSelectionCount(), 0);
    EXPECT_EQ(doc.GetStep(B), 1);
    doc.PushPicked(new CCountedPoint(2, 2), A);
    EXPECT_EQ(doc.GetStepCommand(), A);
    EXPECT_EQ(doc.GetStep(A), 0);
    EXPECT_EQ(doc.GetPickedCount(), 1);
}

TEST_F(PatternDataTest, PickStackOwnsItsEntitiesUntilPopped)
{
    constexpr uint32_t A = 32771;
    {
        CPatternData doc;
        EXPECT_EQ(doc.PopPicked(A), nullptr);
        EXPECT_EQ(doc.TopPicked(A), nullptr);

        auto* e1 = new CCountedPoint(1, 1);
        auto* e2 = new CCountedPoint(2, 2);
        doc.PushPicked(e1, A);
        doc.PushPicked(e2, A);
        EXPECT_EQ(doc.TopPicked(A), e2);
        EXPECT_EQ(doc.GetPickedCount(), 2);
        // Nothing is not pushed: every entry of the stack is an entity (the view paints them).
        EXPECT_TRUE(doc.PushPicked(nullptr, A));
        EXPECT_EQ(doc.GetPickedCount(), 2);

        CDrawObj* popped = doc.PopPicked(A);
        EXPECT_EQ(popped, e2);
        delete popped; // the caller owns what it pops
        EXPECT_EQ(doc.TopPicked(A), e1);

        doc.EndOperation();
        EXPECT_EQ(doc.GetPickedCount(), 0);
        EXPECT_EQ(Live(), 0) << "ending the operation deletes the pick stack";

        doc.PushPicked(new CCountedPoint(3, 3), A);
    }
    EXPECT_EQ(Live(), 0) << "the store's destructor deletes the pick stack";
}

// ---------------------------------------------------------------------------------------------
// Selection

TEST_F(PatternDataTest, SelectionMarksAndUnmarksItsEntities)
{
    CPatternData doc;
    CDrawPoint a(0, 0);
    CDrawPoint b(1, 1);
    CDrawPoint other(2, 2);
    a.m_dwState = DOS_SELECTED | DOS_VALID | DOS_NODRAW;
    b.m_dwState = DOS_VALID;
    CDrawObj* objs[] = {&a, nullptr, &b};

    doc.AddToSelection(objs, 3, true, true);
    ASSERT_EQ(doc.GetSelectionCount(), 2) << "null entries are passed over";
    EXPECT_EQ(doc.GetSelectedAt(1), &b);
    EXPECT_EQ(b.m_dwState, DOS_VALID | DOS_PICKED | DOS_HIDDEN) << "the selected bit is not set";

    CDrawObj* missing = &other;
    CDrawObj* none = nullptr;
    EXPECT_FALSE(doc.RemoveFromSelection(&missing));
    EXPECT_FALSE(doc.RemoveFromSelection(&none));
    EXPECT_EQ(doc.GetSelectionCount(), 2);

    CDrawObj* first = &a;
    EXPECT_TRUE(doc.RemoveFromSelection(&first));
    EXPECT_EQ(a.m_dwState, DOS_VALID | DOS_NODRAW) << "exactly the bits 0x0B go";
    EXPECT_EQ(doc.GetSelectedAt(0), &b);

    doc.EmptySelection();
    EXPECT_EQ(doc.GetSelectionCount(), 0);
    EXPECT_EQ(b.m_dwState, DOS_VALID);
    EXPECT_TRUE(doc.RemoveFromSelection(&missing)) << "an empty list answers true";
}

TEST_F(PatternDataTest, ClearingTheSelectionReachesBlockChildren)
{
    CPatternData doc;
    auto* block = new CDrawBlock;
    auto* child = new CDrawPoint(0, 0);
    auto* selectedChild = new CDrawPoint(1, 1);
    block->AddChild(child);
    block->AddChild(selectedChild);
    auto* otherBlock = new CDrawBlock;
    auto* otherChild = new CDrawPoint(2, 2);
    otherBlock->AddChild(otherChild);
    doc.AddObject(block);
    doc.AddObject(otherBlock);

    child->m_dwState = DOS_PICKED | DOS_HIDDEN;
    selectedChild->m_dwState = DOS_SELECTED;
    otherChild->m_dwState = DOS_SELECTED | DOS_HIDDEN;
    CDrawObj* entry = block;
    doc.AddToSelection(&entry, 1, true, false);
    doc.ClearSelection();

    EXPECT_EQ(block->m_dwState & 0x0B, 0u);
    EXPECT_EQ(child->m_dwState & 0x0B, 0u) << "children of a listed block";
    EXPECT_EQ(otherChild->m_dwState & 0x0B, 0u) << "selected children of every block of the document";
}

TEST_F(PatternDataTest, SelectAllReachesBlockChildrenAndPieceParts)
{
    CInstalledFakes fakes;
    CPatternData doc;
    auto* block = new CDrawBlock;
    auto* child = new CDrawPoint(0, 0);
    block->AddChild(child);
    auto* piece = new CFakePiece("front");
    auto* outline = new CDrawLine(0, 0, 10, 0);
    auto* inner = new CDrawPoint(5, 5);
    auto* innerBlock = new CDrawBlock;
    auto* innerChild = new CDrawPoint(6, 6);
    innerBlock->AddChild(innerChild);
    auto* seam = new CDrawLine(0, -1, 10, -1);
    piece->m_outline.AddChild(outline);
    piece->m_inner.AddChild(inner);
    piece->m_inner.AddChild(innerBlock);
    piece->m_seam.AddChild(seam);
    CDrawObj* objs[] = {block, piece};
    doc.AddObjects(objs, 2);

    doc.SelectAll(true);
    EXPECT_TRUE(block->m_dwState & DOS_SELECTED);
    EXPECT_TRUE(child->m_dwState & DOS_SELECTED);
    EXPECT_TRUE(piece->m_dwState & DOS_SELECTED);
    EXPECT_FALSE(outline->m_dwState & DOS_SELECTED) << "selecting does not reach into pieces";

    for (CDrawObj* member : {static_cast<CDrawObj*>(outline), static_cast<CDrawObj*>(inner),
                             static_cast<CDrawObj*>(innerBlock), static_cast<CDrawObj*>(innerChild),
                             static_cast<CDrawObj*>(seam)})
        member->Select(true);
    doc.SelectAll(false);
    for (CDrawObj* obj : {static_cast<CDrawObj*>(block), static_cast<CDrawObj*>(child), static_cast<CDrawObj*>(piece),
                          static_cast<CDrawObj*>(outline), static_cast<CDrawObj*>(inner),
                          static_cast<CDrawObj*>(innerBlock), static_cast<CDrawObj*>(innerChild),
                          static_cast<CDrawObj*>(seam)})
        EXPECT_FALSE(obj->m_dwState & DOS_SELECTED);
}

TEST_F(PatternDataTest, EndOperationClearsShownPointsOfLinesAndPieceMembers)
{
    CInstalledFakes fakes;
    CPatternData doc;
    auto* line = new CDrawLine(0, 0, 10, 0);
    auto* piece = new CFakePiece("back");
    auto* outline = new CDrawLine(0, 0, 0, 10);
    auto* innerLine = new CDrawLine(1, 1, 5, 5);
    auto* seam = new CDrawLine(-1, 0, -1, 10);
    piece->m_outline.AddChild(outline);
    piece->m_inner.AddChild(innerLine);
    piece->m_seam.AddChild(seam);
    CDrawObj* objs[] = {line, piece};
    doc.AddObjects(objs, 2);
    for (CDrawLineBase* l : {static_cast<CDrawLineBase*>(line), static_cast<CDrawLineBase*>(outline),
                             static_cast<CDrawLineBase*>(innerLine), static_cast<CDrawLineBase*>(seam)})
        l->m_bShowPoints = 1;

    doc.EndOperation();
    EXPECT_EQ(line->m_bShowPoints, 0);
    EXPECT_EQ(outline->m_bShowPoints, 0);
    EXPECT_EQ(innerLine->m_bShowPoints, 0);
    EXPECT_EQ(seam->m_bShowPoints, 1) << "the seam allowance is not among the parts cleared";
}

// ---------------------------------------------------------------------------------------------
// Hit test

TEST_F(PatternDataTest, HitTestAnswersTheTopmostEligibleEntity)
{
    CPatternData doc;
    auto* lower = new CDrawPoint(10, 10);
    auto* line = new CDrawLine(0, 10, 20, 10);
    auto* upper = new CDrawPoint(10, 10);
    CDrawObj* objs[] = {lower, line, upper};
    doc.AddObjects(objs, 3);

    struct Case {
        const char* name;
        uint32_t upperState;
        uint32_t typeMask;
        uint32_t excludeMask;
        CDrawObj* want;
    };
    const Case cases[] = {
        {"the higher slot wins", 0, 0xFFFFFFFF, 0, upper},
        {"hidden is passed over", DOS_HIDDEN, 0xFFFFFFFF, 0, line},
        {"picked is passed over", DOS_PICKED, 0xFFFFFFFF, 0, line},
        {"selected still counts", DOS_SELECTED, 0xFFFFFFFF, 0, upper},
        {"type mask", 0, DOT_LINE, 0, line},
        {"exclude mask", 0, 0xFFFFFFFF, DOT_POINT, line},
        {"nothing of the kind", 0, DOT_RECT, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upper->m_dwState = c.upperState;
        EXPECT_EQ(doc.HitTest(10, 10.5f, c.typeMask, c.excludeMask, 1.0f), c.want);
    }
    upper->m_dwState = 0;
    EXPECT_EQ(doc.HitTest(10, 14, 0xFFFFFFFF, 0, 1.0f), nullptr) << "out of reach";

    // A hidden or picked entity is not answered even when it is the only one there.
    lower->m_dwState = DOS_HIDDEN;
    EXPECT_EQ(doc.HitTest(10, 10, DOT_POINT, 0, 1.0f), upper);
    upper->m_dwState = DOS_PICKED;
    EXPECT_EQ(doc.HitTest(10, 10, DOT_POINT, 0, 1.0f), nullptr);
}

TEST_F(PatternDataTest, HitTestSetsTheIndexAndSkipsNullSlots)
{
    CPatternData doc;
    auto* gone = new CDrawPoint(50, 50);
    auto* hit = new CDrawPoint(10, 10);
    auto* top = new CDrawPoint(50, 50);
    CDrawObj* objs[] = {gone, hit, top};
    doc.AddObjects(objs, 3);
    doc.RemoveObject(gone, true);
    ASSERT_EQ(doc.GetObjectAt(0), nullptr);

    hit->m_nIndex = 99;
    EXPECT_EQ(doc.HitTest(10, 10, 0xFFFFFFFF, 0, 1.0f), hit);
    EXPECT_EQ(hit->m_nIndex, 1);
}

TEST_F(PatternDataTest, HitTestAmongListedSlotsAnswersTheTopmostListed)
{
    CPatternData doc;
    auto* lower = new CDrawPoint(10, 10);
    auto* middle = new CDrawLine(0, 10, 20, 10);
    auto* upper = new CDrawPoint(10, 10);
    CDrawObj* objs[] = {lower, middle, upper};
    doc.AddObjects(objs, 3);

    const int all[] = {0, 1, 2};
    const int lowerTwo[] = {0, 1};
    const int outside[] = {0, 5, 7};
    EXPECT_EQ(doc.HitTestAmong(all, 3, 10, 10.5f, 0xFFFFFFFF, 0, 1.0f), upper);
    EXPECT_EQ(doc.HitTestAmong(nullptr, 3, 10, 10.5f, 0xFFFFFFFF, 0, 1.0f), upper);
    EXPECT_EQ(doc.HitTestAmong(lowerTwo, 2, 10, 10.5f, 0xFFFFFFFF, 0, 1.0f), middle);
    // Slots outside the array are passed over.
    EXPECT_EQ(doc.HitTestAmong(outside, 3, 10, 10.5f, 0xFFFFFFFF, 0, 1.0f), lower);
    EXPECT_EQ(lower->m_nIndex, 0);
    EXPECT_EQ(doc.HitTestAmong(outside, 0, 10, 10.5f, 0xFFFFFFFF, 0, 1.0f), nullptr);
}

TEST_F(PatternDataTest, HitOnAPieceAnswersTheMemberOrThePiece)
{
    CInstalledFakes fakes;
    CPatternData doc;
    auto* piece = new CFakePiece("sleeve");
    auto* member = new CDrawLine(0, 0, 100, 0);
    piece->m_outline.AddChild(member);
    piece->m_ref.SetXY(50, 50);
    doc.AddObject(piece);

    CDrawObj* found = doc.HitTest(30, 0, 0xFFFFFFFF, 0, 1.0f);
    EXPECT_EQ(found, member);
    EXPECT_EQ(member->m_dwType, DOT_PIECE | DOT_LINE | DOT_LINEBASE) << "the member is marked as a piece member";
    ASSERT_EQ(piece->m_masks.size(), 2u);
    EXPECT_EQ(piece->m_masks[1], 0x7FFFFFFFu) << "asked again without the piece bit";

    EXPECT_EQ(doc.HitTest(30, 0, DOT_PIECE, 0, 1.0f), piece) << "mask exactly the piece bit";

    piece->m_ref.m_dwState |= DOS_SELECTED;
    EXPECT_EQ(doc.HitTest(30, 0, 0xFFFFFFFF, 0, 1.0f), piece) << "the reference point is selected";
    piece->m_ref.m_dwState = 0;

    EXPECT_EQ(doc.HitTest(30, 20, 0xFFFFFFFF, 0, 1.0f), nullptr) << "nothing of the piece is hit";
}

TEST_F(PatternDataTest, HitOnABlockIsPassedToTheBlockUnlessTheMaskIsTheBlockBit)
{
    // A block that answers the child hit, and records the mask it was asked with.
    class CChildAnsweringBlock : public CDrawBlock {
    public:
        CDrawObj* HitTest(float* x, float* y, float tol, uint32_t typeMask) override
        {
            m_masks.push_back(typeMask);
            for (CDrawObj* child : m_children)
                if (child->HitTest(x, y, tol, typeMask))
                    return child;
            return nullptr;
        }
        std::vector<uint32_t> m_masks;
    };
    CPatternData doc;
    auto* block = new CChildAnsweringBlock;
    auto* child = new CDrawPoint(5, 5);
    block->AddChild(child);
    doc.AddObject(block);

    EXPECT_EQ(doc.HitTest(5, 5, DOT_BLOCK, 0, 1.0f), block);
    EXPECT_EQ(block->m_masks, std::vector<uint32_t>{DOT_BLOCK});

    EXPECT_EQ(doc.HitTest(5, 5, 0xFFFFFFFF, 0, 1.0f), child);
    EXPECT_EQ(block->m_masks.back(), 0xBFFFFFFFu) << "asked again without the block bit";

    // The block entity itself answers the block for any mask.
    auto* plain = new CDrawBlock;
    plain->AddChild(new CDrawPoint(40, 40));
    doc.AddObject(plain);
    EXPECT_EQ(doc.HitTest(40, 40, 0xFFFFFFFF, 0, 1.0f), plain);
}

// ---------------------------------------------------------------------------------------------
// Storage upkeep

TEST_F(PatternDataTest, CompactionClosesTheGapsInOrder)
{
    CPatternData doc;
    std::vector<CDrawObj*> all;
    for (int i = 0; i < 8; ++i)
        all.push_back(new CDrawPoint(static_cast<float>(i), 0));
    doc.AddObjects(all.data(), 8);
    CDrawObj* a = all[0];
    CDrawObj* b = all[3];
    CDrawObj* c = all[5];
    // [a, null, null, b, null, c, null, null]; the entities taken out stay the test's.
    for (int i : {1, 2, 4, 6, 7})
        doc.ReplaceObjectReferences(all[static_cast<size_t>(i)], nullptr);
    ASSERT_EQ(doc.GetObjectCount(), 8);

    EXPECT_EQ(doc.CompactObjects(), 3) << "the trailing nulls are not counted";
    EXPECT_EQ(Slots(doc), (std::vector<CDrawObj*>{a, b, c}));
    EXPECT_EQ(a->m_nIndex, 0);
    EXPECT_EQ(b->m_nIndex, 1);
    EXPECT_EQ(c->m_nIndex, 2);
    EXPECT_EQ(doc.CompactObjects(), 0);
    for (int i : {1, 2, 4, 6, 7})
        delete all[static_cast<size_t>(i)];
}

TEST_F(PatternDataTest, NullSlotsStayUntilTheArrayIsFull)
{
    CPatternData doc;
    std::vector<CDrawObj*> points;
    for (int i = 0; i < 50; ++i)
        points.push_back(new CDrawPoint(static_cast<float>(i), 0));
    doc.AddObjects(points.data(), 3);
    doc.RemoveObject(points[0], true);

    doc.AddObject(points[3]);
    EXPECT_EQ(points[1]->m_nIndex, 1) << "an entity after a null slot keeps its slot";
    EXPECT_EQ(doc.GetObjectAt(0), nullptr);

    // Fill the array to its capacity of 50; the next addition closes the gap first.
    doc.AddObjects(points.data() + 4, 46);
    ASSERT_EQ(doc.GetObjectCount(), 50);
    ASSERT_EQ(doc.GetObjectCapacity(), 50);
    auto* extra = new CDrawPoint(-1, -1);
    doc.AddObject(extra);
    EXPECT_EQ(doc.GetObjectCount(), 50);
    EXPECT_EQ(doc.GetObjectCapacity(), 50);
    EXPECT_EQ(points[1]->m_nIndex, 0);
    EXPECT_EQ(doc.GetObjectAt(49), extra);

    doc.AddObject(new CDrawPoint(-2, -2));
    EXPECT_EQ(doc.GetObjectCapacity(), 100);
    EXPECT_EQ(doc.GetObjectAt(-1), nullptr);
    EXPECT_EQ(doc.GetObjectAt(51), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Collectors

TEST_F(PatternDataTest, CollectorsGatherSelectedUnpickedEntitiesWithoutOwningThem)
{
    CInstalledFakes fakes;
    CPatternData doc;
    auto* point = new CDrawPoint(0, 0);
    auto* line = new CDrawLine(0, 0, 10, 10);
    auto* pickedLine = new CDrawLine(0, 0, 5, 5);
    auto* unselected = new CDrawLine(1, 1, 2, 8);
    auto* piece = new CFakePiece("collar");
    auto* member = new CDrawLine(20, 20, 30, 30);
    auto* idle = new CDrawLine(20, 25, 30, 35);
    piece->m_outline.AddChild(member);
    piece->m_outline.AddChild(idle);
    CDrawObj* objs[] = {point, line, pickedLine, unselected, piece};
    doc.AddObjects(objs, 5);
    for (CDrawObj* obj : {static_cast<CDrawObj*>(point), static_cast<CDrawObj*>(line),
                          static_cast<CDrawObj*>(pickedLine), static_cast<CDrawObj*>(member)})
        obj->Select(true);
    pickedLine->m_dwState |= DOS_PICKED;

    {
        CDrawBlock block;
        // Without the piece bit in the mask the piece's selected members are gathered.
        EXPECT_EQ(doc.CollectSelected(&block, 0x7FFFFFFF, DOT_POINT), 2);
        EXPECT_EQ(block.GetChild(0), line);
        EXPECT_EQ(block.GetChild(1), member);
        EXPECT_EQ(block.m_bOwnsChildren, 0);
    }
    {
        CDrawComposite lines;
        EXPECT_EQ(doc.CollectSelectedLines(&lines), 2);
        EXPECT_EQ(lines.GetChild(0), line);
        EXPECT_EQ(lines.GetChild(1), member);
        EXPECT_FALSE(lines.OwnsChildren());
    }
    {
        CDrawBlock block;
        piece->Select(true);
        EXPECT_EQ(doc.CollectSelected(&block, DOT_PIECE, 0), 1) << "the piece's collector adds the piece";
        EXPECT_EQ(block.GetChild(0), piece);
    }
    {
        CPatternData empty;
        CDrawBlock block;
        EXPECT_EQ(empty.CollectSelected(&block, 0xFFFFFFFF, 0), 0);
        EXPECT_EQ(block.m_bOwnsChildren, 0) << "made non-owning even when nothing is added";
    }
}

TEST_F(PatternDataTest, RegionCollectsLinesInsideOrCrossing)
{
    CPatternData doc;
    auto* inside = new CDrawLine(2, 2, 8, 8);
    auto* crossing = new CDrawLine(2, 2, 20, 20);
    auto* outside = new CDrawLine(30, 30, 40, 40);
    auto* point = new CDrawPoint(5, 5);
    CDrawObj* objs[] = {inside, crossing, outside, point};
    doc.AddObjects(objs, 4);

    CDrawRect rect(0, 0, 10, 10);
    CDrawComposite out;
    out.SetOwnsChildren(false);
    EXPECT_TRUE(doc.CollectObjectsInRegion(&rect, &out));
    ASSERT_EQ(out.GetChildCount(), 2);
    EXPECT_EQ(out.GetChild(0), inside);
    EXPECT_EQ(out.GetChild(1), crossing);
}

// ---------------------------------------------------------------------------------------------
// Change count

TEST_F(PatternDataTest, EveryChangeOfTheEntitiesMovesTheChangeCount)
{
    CPatternData doc;
    auto* a = new CDrawLine(0, 0, 10, 0);
    auto* b = new CDrawLine(0, 5, 10, 5);
    auto* c = new CDrawLine(0, 9, 10, 9);
    // Each change of the array moves the count; what does not change the array leaves it.
    struct Change {
        const char* what;
        std::function<void()> run;
        bool moves;
    };
    CDrawObj* pair[1] = {nullptr};
    const std::vector<Change> changes = {
        {"add", [&] { doc.AddObject(a); }, true},
        {"add two", [&] { CDrawObj* two[2] = {b, new CDrawPoint(3, 3)}; doc.AddObjects(two, 2); }, true},
        {"replace", [&] { doc.ReplaceObject(b, c); }, true},
        {"replace pairwise",
         [&] {
             pair[0] = new CDrawLine(1, 1, 2, 2);
             CDrawObj* old[1] = {a};
             doc.ReplaceObjectsPairwise(old, pair, 1);
         },
         true},
        {"remove", [&] { doc.RemoveObject(c, false); }, true},
        {"undo", [&] { doc.Undo(); }, true},
        {"redo", [&] { doc.Redo(); }, true},
        {"compact", [&] { doc.CompactObjects(); }, true},
        {"select all", [&] { doc.SelectAll(true); }, false},
        {"lookup", [&] { (void)doc.HitTest(1, 1, 0xFFFFFFFFu, 0, 1.0f); }, false},
        {"noted in place", [&] { doc.NoteChange(); }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const uint64_t before = doc.GetChangeCount();
        change.run();
        EXPECT_EQ(doc.GetChangeCount() != before, change.moves);
    }
}
