#include "PatternDataFakes.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "store/EditRecord.h"
#include "store/PatternData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace fakes;

namespace {

// The entities of the document, whatever their slots.
std::vector<CDrawObj*> Contents(const CPatternData& doc)
{
    std::vector<CDrawObj*> out;
    for (CDrawObj* obj : Slots(doc))
        if (obj)
            out.push_back(obj);
    std::sort(out.begin(), out.end());
    return out;
}

bool Holds(const CPatternData& doc, const CDrawObj* obj)
{
    const std::vector<CDrawObj*> held = Slots(doc);
    return std::find(held.begin(), held.end(), obj) != held.end();
}

// Every entity of the array carries its slot as its index.
void ExpectIndexesMatchSlots(const CPatternData& doc)
{
    for (int i = 0; i < doc.GetObjectCount(); ++i) {
        if (CDrawObj* obj = doc.GetObjectAt(i)) {
            EXPECT_EQ(obj->m_nIndex, i);
        }
    }
}

CDrawLine* NewLinkedLine(float y, std::vector<int32_t> ids)
{
    auto* line = new CDrawLine(0, y, 100, y);
    line->m_bLinked = 1;
    line->m_linkIds = std::move(ids);
    return line;
}

class UndoTest : public LeakCheckedTest {};

} // namespace

TEST_F(UndoTest, UndoneStepsOwnTheirEntitiesUntilDropped)
{
    CPatternData doc;
    EXPECT_FALSE(doc.Undo()) << "nothing to undo in a new document";
    EXPECT_FALSE(doc.Redo());
    EXPECT_EQ(doc.GetUndoCurrent()->Prev, nullptr);

    auto* e1 = new CCountedPoint(1, 1);
    auto* e2 = new CCountedPoint(2, 2);
    auto* keep = new CCountedPoint(0, 0);
    doc.AddObject(keep);
    doc.AddObject(e1);
    doc.AddObject(e2);
    ASSERT_TRUE(doc.Undo());
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(Contents(doc), std::vector<CDrawObj*>{keep});
    EXPECT_EQ(Live(), 3) << "the records keep what they took out";

    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(Slots(doc).back(), e1) << "what comes back goes on top";
    EXPECT_EQ(e1->m_nIndex, doc.GetObjectCount() - 1);

    doc.AddObject(new CCountedPoint(3, 3));
    EXPECT_EQ(Live(), 3) << "a new step drops the undone step of e2, and e2 with it";
    EXPECT_FALSE(doc.Redo());

    while (doc.Undo()) {
    }
    EXPECT_EQ(doc.GetObjectCount(), 0);
    EXPECT_FALSE(doc.Undo());
}

TEST_F(UndoTest, EveryEditIsUndoneAndRedoneWithItsExactEntities)
{
    using Edit = std::function<void(CPatternData&, CDrawObj* a, CDrawObj* b, CDrawObj* c)>;
    struct Case {
        const char* name;
        Edit edit;
    };
    const Case cases[] = {
        {"add", [](CPatternData& d, CDrawObj*, CDrawObj*, CDrawObj*) { d.AddObject(new CCountedPoint(9, 9)); }},
        {"add several",
         [](CPatternData& d, CDrawObj*, CDrawObj*, CDrawObj*) {
             CDrawObj* objs[] = {new CCountedPoint(8, 8), new CCountedPoint(9, 9)};
             d.AddObjects(objs, 2);
         }},
        {"remove", [](CPatternData& d, CDrawObj*, CDrawObj* b, CDrawObj*) { d.RemoveObject(b, true); }},
        {"remove several",
         [](CPatternData& d, CDrawObj* a, CDrawObj*, CDrawObj* c) {
             CDrawObj* objs[] = {a, c, a}; // a named twice is taken out once
             d.RemoveObjects(objs, 3);
         }},
        {"replace",
         [](CPatternData& d, CDrawObj*, CDrawObj* b, CDrawObj*) { d.ReplaceObject(b, new CCountedPoint(9, 9)); }},
        {"replace several",
         [](CPatternData& d, CDrawObj* a, CDrawObj* b, CDrawObj*) {
             CDrawObj* olds[] = {a, b};
             CDrawObj* news[] = {new CCountedPoint(7, 7), new CCountedPoint(8, 8), new CCountedPoint(9, 9)};
             d.ReplaceObjects(olds, 2, news, 3);
         }},
        {"replace pairwise",
         [](CPatternData& d, CDrawObj* a, CDrawObj*, CDrawObj* c) {
             CDrawObj* olds[] = {a, c};
             CDrawObj* news[] = {new CCountedPoint(8, 8), new CCountedPoint(9, 9)};
             d.ReplaceObjectsPairwise(olds, news, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CPatternData doc;
            CDrawObj* objs[] = {new CCountedPoint(1, 1), new CCountedPoint(2, 2), new CCountedPoint(3, 3)};
            doc.AddObjects(objs, 3);
            const std::vector<CDrawObj*> before = Contents(doc);

            c.edit(doc, objs[0], objs[1], objs[2]);
            const std::vector<CDrawObj*> after = Contents(doc);
            ASSERT_NE(after, before);
            for (int round = 0; round < 2; ++round) {
                ASSERT_TRUE(doc.Undo());
                EXPECT_EQ(Contents(doc), before);
                ExpectIndexesMatchSlots(doc);
                ASSERT_TRUE(doc.Redo());
                EXPECT_EQ(Contents(doc), after);
                ExpectIndexesMatchSlots(doc);
            }
            // Leave the step undone: its record, not the document, owns its new entities.
            ASSERT_TRUE(doc.Undo());
        }
        EXPECT_EQ(Live(), 0);
    }
}

TEST_F(UndoTest, ReplacementsTakeTheOldSlotsAndClearMarks)
{
    CPatternData doc;
    CDrawObj* objs[] = {new CDrawPoint(1, 1), new CDrawPoint(2, 2), new CDrawPoint(3, 3)};
    doc.AddObjects(objs, 3);

    auto* single = new CDrawPoint(20, 20);
    single->m_dwState = DOS_SELECTED | DOS_PICKED | DOS_HIDDEN | DOS_VALID;
    doc.ReplaceObject(objs[1], single);
    EXPECT_EQ(Slots(doc), (std::vector<CDrawObj*>{objs[0], single, objs[2]}));
    EXPECT_EQ(single->m_nIndex, 1);
    EXPECT_EQ(single->m_dwState, DOS_VALID);

    CDrawObj* olds[] = {objs[2], objs[0]};
    CDrawObj* news[] = {new CDrawPoint(30, 30), new CDrawPoint(10, 10)};
    news[0]->m_dwState = DOS_SELECTED;
    objs[0]->m_dwState = DOS_SELECTED;
    doc.ReplaceObjectsPairwise(olds, news, 2);
    EXPECT_EQ(Slots(doc), (std::vector<CDrawObj*>{news[1], single, news[0]}));
    EXPECT_EQ(news[0]->m_dwState & DOS_SELECTED, 0u);
    EXPECT_EQ(objs[0]->m_dwState & DOS_SELECTED, 0u) << "the old entity is deselected too";

    // Several for several: the old slots free, the new ones appended and deselected.
    CDrawObj* gone[] = {single};
    CDrawObj* added[] = {new CDrawPoint(40, 40)};
    added[0]->Select(true);
    doc.ReplaceObjects(gone, 1, added, 1);
    EXPECT_EQ(Slots(doc), (std::vector<CDrawObj*>{news[1], nullptr, news[0], added[0]}));
    EXPECT_EQ(added[0]->m_dwState & DOS_SELECTED, 0u);
}

TEST_F(UndoTest, ThePieceBarFollowsEveryEditUndoAndRedo)
{
    CInstalledFakes fakes;
    CFakeBar bar;
    CPatternData doc;
    doc.SetCutPieceNotifier(&bar);
    auto* front = new CFakePiece("front");
    auto* back = new CFakePiece("back");

    doc.AddObject(front);
    doc.AddObject(back);
    doc.RemoveObject(back, false);
    EXPECT_EQ(bar.m_pieces.count(back), 1u) << "updateBar false leaves the cut piece";
    doc.Undo();
    doc.RemoveObject(back, true);
    EXPECT_EQ(bar.m_pieces.count(back), 0u);
    doc.Undo();
    EXPECT_EQ(bar.m_pieces.count(back), 1u) << "undo announces a piece that comes back";
    EXPECT_EQ(bar.m_calls, (std::vector<std::string>{"+front", "+back", "+back", "-back", "+back"}));

    bar.m_calls.clear();
    auto* front2 = new CFakePiece("front2");
    doc.ReplaceObject(front, front2);
    EXPECT_EQ(bar.m_calls, (std::vector<std::string>{"-front", "+front2"}));
    EXPECT_EQ(front2->m_passes, (std::vector<std::string>{"marks", "number"}));

    bar.m_calls.clear();
    auto* back2 = new CFakePiece("back2");
    CDrawObj* olds[] = {back};
    CDrawObj* news[] = {back2};
    doc.ReplaceObjects(olds, 1, news, 1);
    EXPECT_EQ(bar.m_calls, (std::vector<std::string>{"-back", "+back2"}));
    EXPECT_EQ(back2->m_passes, (std::vector<std::string>{"number", "seam", "corners 0", "refit 1"}));

    bar.m_calls.clear();
    auto* back3 = new CFakePiece("back3");
    CDrawObj* olds2[] = {back2};
    CDrawObj* news2[] = {back3};
    doc.ReplaceObjectsPairwise(olds2, news2, 1);
    EXPECT_EQ(bar.m_calls, (std::vector<std::string>{"-back2", "+back3"}));
    EXPECT_EQ(back3->m_passes, (std::vector<std::string>{"marks"}));

    bar.m_calls.clear();
    doc.Undo();
    doc.Redo();
    EXPECT_EQ(bar.m_calls, (std::vector<std::string>{"-back3", "+back2", "-back2", "+back3"}));
    EXPECT_EQ(bar.m_pieces, (std::set<CDrawObj*>{front2, back3}));
}

// ---------------------------------------------------------------------------------------------
// Links between lines and mark regions

TEST_F(UndoTest, AddedEntitiesGetFreshLinkIds)
{
    CInstalledFakes fakes;
    CPatternData doc;
    auto* resident = NewLinkedLine(-10, {7});
    doc.AddObject(resident);
    doc.NextLinkId = 12;

    auto* line1 = NewLinkedLine(0, {7});
    auto* line2 = NewLinkedLine(10, {7, 3});
    auto* region = new CFakeRegion(7, true);
    auto* loose = new CFakeRegion(3, false); // not following: its id is not renumbered
    auto* unlinked = new CDrawLine(0, 20, 100, 20);
    unlinked->m_linkIds = {3}; // not linked: its list is not looked at
    CDrawObj* objs[] = {line1, line2, region, loose, unlinked};
    doc.AddObjects(objs, 5);

    EXPECT_EQ(line1->m_linkIds, std::vector<int32_t>{12});
    EXPECT_EQ(line2->m_linkIds, (std::vector<int32_t>{12, 13}));
    EXPECT_EQ(region->m_nLinkId, 12u);
    EXPECT_EQ(loose->m_nLinkId, 3u);
    EXPECT_EQ(unlinked->m_linkIds, std::vector<int32_t>{3});
    EXPECT_EQ(resident->m_linkIds, std::vector<int32_t>{7}) << "entities already there keep their ids";
    EXPECT_EQ(doc.NextLinkId, 14u);
}

TEST_F(UndoTest, ReplacingAFollowedLineRefitsTheRegionInAStepOfItsOwn)
{
    CInstalledFakes fakes;
    CPatternData doc;
    auto* line = NewLinkedLine(0, {5});
    auto* sibling = NewLinkedLine(10, {5});
    auto* region = new CFakeRegion(5, true);
    auto* other = new CFakeRegion(6, true);
    CDrawObj* objs[] = {line, sibling, region, other};
    doc.AddObjects(objs, 4);
    const uint32_t id = region->m_nLinkId;
    auto* edited = NewLinkedLine(1, {static_cast<int32_t>(id)});

    doc.ReplaceObject(line, edited);
    auto* refitted = dynamic_cast<CFakeRegion*>(doc.GetObjectAt(2));
    ASSERT_NE(refitted, nullptr);
    ASSERT_NE(refitted, region);
    EXPECT_EQ(refitted->m_nBoundaryLines, 2) << "the copy found its outline on the edited line and its sibling";
    EXPECT_FALSE(refitted->m_bNeedsRefit);
    EXPECT_EQ(doc.GetObjectAt(3), other) << "a region of another id is left alone";

    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(Holds(doc, region)) << "the first undo brings back the old region";
    EXPECT_FALSE(Holds(doc, refitted));
    EXPECT_TRUE(Holds(doc, edited));
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(Holds(doc, line)) << "the second undo brings back the old line";
    EXPECT_FALSE(Holds(doc, edited));
}

TEST_F(UndoTest, UndoingALineRemovalRestoresTheLinks)
{
    struct Case {
        const char* name;
        std::function<void(CPatternData&, CDrawObj*)> remove;
    };
    const Case cases[] = {
        {"one", [](CPatternData& d, CDrawObj* line) { d.RemoveObject(line, true); }},
        {"several", [](CPatternData& d, CDrawObj* line) { d.RemoveObjects(&line, 1); }},
        {"replaced, unlinking",
         [](CPatternData& d, CDrawObj* line) {
             CDrawObj* news[] = {new CDrawLine(0, 40, 100, 40)};
             d.ReplaceObjects(&line, 1, news, 1, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstalledFakes fakes;
        CPatternData doc;
        auto* line = NewLinkedLine(0, {1, 2});
        auto* firstOnly = NewLinkedLine(10, {1});
        auto* secondFirst = NewLinkedLine(20, {2, 1});
        auto* region1 = new CFakeRegion(1, true);
        auto* region2 = new CFakeRegion(2, true);
        CDrawObj* objs[] = {line, firstOnly, secondFirst, region1, region2};
        doc.AddObjects(objs, 5); // ids 1 and 2 become 0 and 1
        const auto ids = [&] {
            return std::vector<std::vector<int32_t>>{firstOnly->m_linkIds, secondFirst->m_linkIds};
        };
        const auto before = ids();
        ASSERT_EQ(before, (std::vector<std::vector<int32_t>>{{0}, {1, 0}}));

        c.remove(doc, line);
        EXPECT_FALSE(region1->m_bFollowsLines) << "every id of the line is dropped";
        EXPECT_FALSE(region2->m_bFollowsLines);
        const auto after = ids();
        // PopLinkId drops an id only from the front of a list: [1, 0] loses 1 and keeps 0.
        EXPECT_EQ(after, (std::vector<std::vector<int32_t>>{{}, {0}}));
        EXPECT_EQ(Slots(doc)[3], region1) << "the regions stay in their slots";

        ASSERT_TRUE(doc.Undo());
        EXPECT_TRUE(region1->m_bFollowsLines);
        EXPECT_TRUE(region2->m_bFollowsLines);
        EXPECT_EQ(ids(), before);
        EXPECT_EQ(line->m_linkIds, (std::vector<int32_t>{0, 1}));

        ASSERT_TRUE(doc.Redo());
        EXPECT_FALSE(region1->m_bFollowsLines);
        EXPECT_EQ(ids(), after);
    }
}

TEST_F(UndoTest, ARegionAddedWithItsLinksIsOneStep)
{
    CInstalledFakes fakes;
    CPatternData doc;
    auto* plain = new CDrawLine(0, 0, 100, 0);
    auto* linked = NewLinkedLine(10, {4});
    auto* point = new CDrawPoint(5, 5);
    CDrawObj* objs[] = {plain, linked, point};
    doc.AddObjects(objs, 3); // id 4 becomes 0
    doc.NextLinkId = 1;
    auto* outside = new CDrawLine(0, 20, 100, 20); // not in the document: left alone
    auto* region = new CFakeRegion(1, true);

    CDrawObj* lines[] = {plain, linked, point, outside, plain};
    ASSERT_TRUE(doc.AddObjectLinkingLines(region, lines, 5, 1));
    EXPECT_TRUE(Holds(doc, region));
    EXPECT_EQ(plain->m_bLinked, 1);
    EXPECT_EQ(plain->m_linkIds, std::vector<int32_t>{1}) << "a line named twice gets the id once";
    EXPECT_EQ(linked->m_linkIds, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(outside->m_bLinked, 0);
    EXPECT_TRUE(outside->m_linkIds.empty());

    ASSERT_TRUE(doc.Undo());
    EXPECT_FALSE(Holds(doc, region)) << "one undo takes the region and the ids";
    EXPECT_EQ(plain->m_bLinked, 0);
    EXPECT_TRUE(plain->m_linkIds.empty());
    EXPECT_EQ(linked->m_bLinked, 1);
    EXPECT_EQ(linked->m_linkIds, std::vector<int32_t>{0});
    ASSERT_TRUE(doc.Undo()) << "the three entities' own step is next";
    ASSERT_TRUE(doc.Redo());
    ASSERT_TRUE(doc.Redo());
    EXPECT_TRUE(Holds(doc, region));
    EXPECT_EQ(plain->m_bLinked, 1);
    EXPECT_EQ(plain->m_linkIds, std::vector<int32_t>{1});
    EXPECT_EQ(linked->m_linkIds, (std::vector<int32_t>{0, 1}));

    EXPECT_FALSE(doc.AddObjectLinkingLines(region, lines, 5, 2)) << "already in the document";
    EXPECT_EQ(plain->m_linkIds, std::vector<int32_t>{1});
    delete outside;
}

// ---------------------------------------------------------------------------------------------
// References and the chain

TEST_F(UndoTest, ReplacedReferencesReachTheUndoChain)
{
    CPatternData doc;
    auto* oldObj = new CCountedPoint(1, 1);
    auto* other = new CCountedPoint(2, 2);
    doc.AddObject(other);
    doc.AddObject(oldObj);
    CDrawObj* entry = oldObj;
    doc.AddToSelection(&entry, 1, false, false);
    auto* newObj = new CCountedPoint(5, 5);

    EXPECT_TRUE(doc.ReplaceObjectReferences(oldObj, newObj));
    EXPECT_EQ(doc.GetObjectAt(1), newObj);
    EXPECT_EQ(newObj->m_nIndex, 1);
    EXPECT_EQ(doc.GetSelectedAt(0), newObj);
    delete oldObj; // the caller's

    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(Slots(doc), std::vector<CDrawObj*>{other}) << "the undo takes out the new entity";
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.GetObjectAt(1), newObj);
}

TEST_F(UndoTest, ALongChainIsDeletedWithoutDeepRecursion)
{
    {
        CPatternData doc;
        for (int i = 0; i < 60000; ++i)
            doc.AddObject(new CCountedPoint(0, 0));
        for (int i = 0; i < 30000; ++i)
            doc.Undo();
        doc.AddObject(new CCountedPoint(1, 1)); // drops 30000 undone steps at once
        EXPECT_EQ(Live(), 30001);
    }
    EXPECT_EQ(Live(), 0);
}
