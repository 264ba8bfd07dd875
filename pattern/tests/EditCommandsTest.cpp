// The pattern view's edit commands: copy writes the clipboard's entity block field by field, paste
// into another document brings byte-equal records moved by the view-centre move and names pasted
// pieces after the largest whole 新建 number, a damaged block adds nothing, cut removes only what
// the clipboard took and never while a tool runs, delete, select all and none, the command state
// of every edit command as one table, undo of each change restoring the records byte for byte, and
// last every edit command from the program's 编辑 menu and standard toolbar.
#include "Dialog.h"
#include "OleData.h"
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "ToolHarness.h"
#include "app/PatternApp.h"
#include "base/PenDefaults.h"
#include "document/CmdUI.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"
#include "process/ClipboardFormat.h"
#include "store/EditRecord.h"
#include "view/NewPieceNames.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace editcommandstest {

constexpr unsigned kCopyMode = 32819;
constexpr unsigned kDeselectAll = 32837;
constexpr unsigned kPreciseDrawing = 33800;
constexpr unsigned kScale = 32838;
constexpr unsigned kBreak = 32825;
constexpr unsigned kExtendTo = 32826;
constexpr unsigned kAlign = 32829;

using Bytes = std::vector<uint8_t>;

// The record of an entity with the marks the store clears when it takes an entity in (selected,
// picked, hidden) cleared: what the record is once the entity is back in a document.
Bytes Unmarked(CDrawObj* e)
{
    const uint32_t state = e->m_dwState;
    e->m_dwState &= ~static_cast<uint32_t>(DOS_SELECTED | DOS_PICKED | DOS_HIDDEN);
    Bytes b = CToolHarness::Bytes(e);
    e->m_dwState = state;
    return b;
}

Bytes Concat(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes U32(uint32_t v)
{
    Bytes b(4);
    for (int i = 0; i < 4; ++i)
        b[static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    return b;
}

Bytes F32(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    return U32(v);
}

std::string EntityType()
{
    return CDesignView::ClipboardEntityMimeType();
}

Bytes ClipboardBytes()
{
    const std::optional<std::string> s = GetClipboardBlock(EntityType());
    return s ? Bytes(s->begin(), s->end()) : Bytes();
}

void PutOnClipboard(const Bytes& b)
{
    ASSERT_TRUE(SetClipboardBlock(EntityType(), std::string_view(reinterpret_cast<const char*>(b.data()), b.size())));
}

class EditCommandsTest : public CToolTest {
public:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        QGuiApplication::clipboard()->clear();
        m_h = std::make_unique<CToolHarness>();
    }
    void TearDown() override
    {
        m_h.reset();
        QGuiApplication::clipboard()->clear();
        shelltest::ResetProgramState();
    }

    CDrawLine* AddLine(float x0, float y0, float x1, float y1, bool selected = false)
    {
        CDrawLine* line = CToolTest::AddLine(x0, y0, x1, y1);
        line->Select(selected);
        return line;
    }
    CDrawPiece* AddPiece(float x, float y, const char* name, bool selected = false)
    {
        CDrawPiece* piece = MakePiece(x, y, 40.0f, 30.0f);
        piece->m_strName = Utf8ToGb(name);
        Doc().AddObject(piece);
        piece->Select(selected);
        return piece;
    }
    // The state of the command's item: enabled, and its check mark (-1: none set).
    std::pair<bool, int> State(unsigned id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(View().OnCmdMsg(id, &ui)) << id;
        return {ui.m_bEnabled, ui.m_nCheck};
    }
    // The records of the document's entities as a pattern file holds them: the array compacted
    // first, so that each entity's slot number is its place among them (undo puts entities back on
    // top, behind the slots they left).
    std::vector<Bytes> Records()
    {
        Doc().CompactObjects();
        std::vector<Bytes> out;
        for (CDrawObj* e : Entities())
            out.push_back(CToolHarness::Bytes(e));
        return out;
    }
    // Moves the view so that the model point (x, y) is at the centre of the client area.
    void CentreViewOn(float x, float y)
    {
        FloatPoint p{x, y};
        View().ModelToView(&p, 1);
        View().ScrollToLogical(static_cast<int>(p.x), static_cast<int>(p.y));
        CToolHarness::Flush();
    }
};

// Copy writes the block's base part, the count, three empty strings, the base point, the records of
// the selected, unpicked entities in document order (a piece whole when the piece itself is
// selected, not a selected member of an unselected piece), then the view's centre.
TEST_F(EditCommandsTest, CopyWritesTheLayoutFieldByField)
{
    CDrawLine* first = AddLine(10.0f, 20.0f, 110.0f, -30.5f, true);
    AddLine(0.0f, 0.0f, 5.0f, 5.0f);                           // not selected
    CDrawLine* picked = AddLine(1.0f, 1.0f, 2.0f, 2.0f, true); // picked by a tool: left out
    picked->m_dwState |= DOS_PICKED;
    CDrawPiece* piece = AddPiece(-100.0f, -50.0f, "前片", true);
    CDrawPiece* other = AddPiece(60.0f, 40.0f, "后片");
    other->GetOutlineElement(0)->Select(true); // a member alone is not copied
    CDrawPoint* point = new CDrawPoint(-4.0f, 7.25f);
    Doc().AddObject(point);
    point->Select(true);

    EXPECT_TRUE(State(ID_EDIT_COPY).first);
    CEditRecord* before = Doc().GetUndoCurrent();
    Command(ID_EDIT_COPY);
    const Bytes bytes = ClipboardBytes();

    // The view's centre: client pixel (200, 150) is model (0, 0).
    const FloatPoint centre = View().ClientCentreModel();
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
    const PenDefaults& pen = GetPenDefaults();
    const Bytes expected = Concat({
        U32(0),         // no points
        U32(DOT_BLOCK), // the block's type word
        U32(~0u),       // index -1
        U32(0),
        U32(0),         // reserved
        U32(0),         // role
        U32(DOS_VALID), // state
        U32(pen.m_crColor),
        U32(static_cast<uint32_t>(pen.m_nLineStyle)),
        U32(static_cast<uint32_t>(pen.m_nLineWeight)),
        U32(0), // reserved
        U32(3), // N
        U32(0),
        U32(0),
        U32(0), // name, category, description
        F32(0.0f),
        F32(0.0f),                  // base point
        CToolHarness::Bytes(first), // the entities in document order
        CToolHarness::Bytes(piece),
        CToolHarness::Bytes(point),
        F32(0.0f),
        F32(0.0f), // the copy centre
    });
    EXPECT_EQ(bytes, expected);
    // Copying changes nothing in the document.
    EXPECT_EQ(Doc().GetUndoCurrent(), before);
    EXPECT_EQ(Entities().size(), 6u);
}

// Pasted into another document with its view moved by (100, 40) mm, the entities come as records
// byte-equal to the copied ones moved by (100, 40), not selected, the piece renamed 新建1; as one
// undo step. The same block pastes again.
TEST_F(EditCommandsTest, PasteIntoAnotherDocumentGivesByteEqualRecordsMoved)
{
    CDrawLine* line = AddLine(10.0f, 20.0f, 110.0f, -30.5f, true);
    CDrawPiece* piece = AddPiece(-100.0f, -50.0f, "前片", true);
    CDrawPoint* point = new CDrawPoint(-4.0f, 7.25f);
    Doc().AddObject(point);
    point->Select(true);
    Command(ID_EDIT_COPY);
    std::vector<Bytes> copied;
    for (CDrawObj* e : {static_cast<CDrawObj*>(line), static_cast<CDrawObj*>(piece), static_cast<CDrawObj*>(point)})
        copied.push_back(CToolHarness::Bytes(e));

    // Another document.
    m_h = std::make_unique<CToolHarness>();
    EXPECT_TRUE(State(ID_EDIT_PASTE).first);
    CentreViewOn(100.0f, 40.0f);
    const FloatPoint centre = View().ClientCentreModel();
    ASSERT_EQ(centre.x, 100.0f);
    ASSERT_EQ(centre.y, 40.0f);
    Command(ID_EDIT_PASTE);

    // What the copied records become: moved, unmarked, the piece named anew.
    auto expectedAt = [&](int slot, const char* pieceName) {
        std::vector<Bytes> out;
        for (const Bytes& record : copied) {
            CMemFile file(record);
            std::unique_ptr<CDrawObj> e(CreateObjectFromStream(&file));
            e->Offset(100.0f, 40.0f);
            e->m_nIndex = slot++;
            if (auto* p = dynamic_cast<CDrawPiece*>(e.get()))
                p->m_strName = Utf8ToGb(pieceName);
            out.push_back(Unmarked(e.get()));
        }
        return out;
    };
    std::vector<CDrawObj*> pasted = Entities();
    ASSERT_EQ(pasted.size(), 3u);
    const std::vector<Bytes> first = expectedAt(0, "新建1");
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CToolHarness::Bytes(pasted[i]), first[i]);
        EXPECT_FALSE(pasted[i]->m_dwState & DOS_SELECTED);
    }
    EXPECT_EQ(pasted[0]->GetPointX(0), 110.0f);
    EXPECT_EQ(pasted[0]->GetPointY(0), 60.0f);
    EXPECT_EQ(pasted[0]->GetPointY(1), 9.5f);

    // One undo step; redo brings the same records back.
    CEditRecord* step = Doc().GetUndoCurrent();
    EXPECT_EQ(step->Added.size(), 3u);
    EXPECT_EQ(step->Prev->Prev, nullptr);
    View().OnEditUndo();
    EXPECT_TRUE(Entities().empty());
    View().OnEditRedo();
    EXPECT_EQ(Records(), first);

    // The clipboard kept the block: a second paste adds the same again, its piece 新建2.
    Command(ID_EDIT_PASTE);
    const std::vector<Bytes> second = expectedAt(3, "新建2");
    std::vector<Bytes> both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(Records(), both);
}

// A pasted piece takes the number after the largest whole number of the document's 新建 names:
// beside 新建1, 新建3 and 新建12, two pasted pieces are 新建13 and 新建14 (not 新建4: 新建12 counts
// whole), whatever they were called.
TEST_F(EditCommandsTest, PastedPiecesAreNamedAfterTheLargestWholeNumber)
{
    AddPiece(0.0f, 0.0f, "新建1", true);
    AddPiece(100.0f, 0.0f, "新建3", true);
    Command(ID_EDIT_COPY);
    Doc().SelectAll(false);
    AddPiece(200.0f, 0.0f, "新建12");
    AddPiece(300.0f, 0.0f, "新建x9");
    Command(ID_EDIT_PASTE);
    std::vector<CDrawObj*> all = Entities();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(dynamic_cast<CDrawPiece*>(all[4])->m_strName, Utf8ToGb("新建13"));
    EXPECT_EQ(dynamic_cast<CDrawPiece*>(all[5])->m_strName, Utf8ToGb("新建14"));
    EXPECT_EQ(g_nNewPieceNumber, 15);

    // A document with no such name starts at 新建1.
    m_h = std::make_unique<CToolHarness>();
    AddPiece(0.0f, 0.0f, "新建");
    AddPiece(0.0f, 0.0f, "新建0");
    Command(ID_EDIT_PASTE);
    all = Entities();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(dynamic_cast<CDrawPiece*>(all[2])->m_strName, Utf8ToGb("新建1"));
    EXPECT_EQ(dynamic_cast<CDrawPiece*>(all[3])->m_strName, Utf8ToGb("新建2"));
}

// Bytes another program placed under the format: every block cut short, counts and lengths past the
// bytes present, a record that is not a block's, blocks nested too deeply, a centre that is no
// point: paste adds nothing, makes no undo step and leaves the clipboard as it was. Bytes after a
// whole block do not matter.
TEST_F(EditCommandsTest, DamagedBlocksAddNothing)
{
    AddLine(10.0f, 20.0f, 110.0f, -30.5f, true);
    AddPiece(-100.0f, -50.0f, "新建5", true);
    Command(ID_EDIT_COPY);
    const Bytes good = ClipboardBytes();
    ASSERT_FALSE(good.empty());
    m_h = std::make_unique<CToolHarness>();
    AddLine(0.0f, 0.0f, 1.0f, 1.0f);
    g_nNewPieceNumber = 77;

    std::vector<std::pair<std::string, Bytes>> cases;
    for (size_t n = 0; n < good.size(); ++n)
        cases.push_back({"cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + static_cast<long>(n))});
    auto patched = [&](size_t at, const Bytes& with) {
        Bytes b = good;
        std::copy(with.begin(), with.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    cases.push_back({"count one more", patched(44, U32(3))});
    cases.push_back({"count 2^31 - 1", patched(44, U32(0x7FFFFFFF))});
    cases.push_back({"name of 2 GB", patched(48, U32(0x7FFFFFFF))});
    cases.push_back({"a line's type word", patched(4, U32(DOT_LINE))});
    cases.push_back({"centre not a number", patched(good.size() - 8, F32(std::numeric_limits<float>::quiet_NaN()))});
    cases.push_back({"centre infinite", patched(good.size() - 4, F32(-std::numeric_limits<float>::infinity()))});
    {
        // A point inside blocks nested 80 deep (each a block's base part, one child, no strings,
        // base point (0, 0)).
        const Bytes base(good.begin(), good.begin() + 44);
        const Bytes blockPart = Concat({U32(1), U32(0), U32(0), U32(0), F32(0.0f), F32(0.0f)});
        CDrawPoint p(1.0f, 1.0f);
        Bytes nested = CToolHarness::Bytes(&p);
        for (int i = 0; i < 80; ++i)
            nested = Concat({U32(DOT_BLOCK), base, blockPart, nested});
        cases.push_back({"nested 80 deep", Concat({base, blockPart, nested, F32(0.0f), F32(0.0f)})});
    }

    CEditRecord* before = Doc().GetUndoCurrent();
    const Bytes kept = CToolHarness::Bytes(Entities()[0]);
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        PutOnClipboard(bytes);
        Command(ID_EDIT_PASTE);
        EXPECT_EQ(Entities().size(), 1u);
        EXPECT_EQ(Doc().GetUndoCurrent(), before);
        EXPECT_EQ(g_nNewPieceNumber, 77);
        EXPECT_EQ(ClipboardBytes(), bytes);
    }
    EXPECT_EQ(CToolHarness::Bytes(Entities()[0]), kept);

    // The whole block with more after it pastes.
    Bytes longer = good;
    longer.insert(longer.end(), 64, 0xEE);
    PutOnClipboard(longer);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Entities().size(), 3u);
}

// Copy with nothing selected places a block of no entities with the centre; pasting it adds nothing
// and makes no undo step.
TEST_F(EditCommandsTest, CopyOfNothingPastesNothing)
{
    AddLine(0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_FALSE(State(ID_EDIT_COPY).first);
    Command(ID_EDIT_COPY);
    const Bytes bytes = ClipboardBytes();
    ASSERT_EQ(bytes.size(), 44u + 24u + 8u);
    EXPECT_EQ(Bytes(bytes.begin() + 44, bytes.end()),
              Concat({U32(0), U32(0), U32(0), U32(0), F32(0.0f), F32(0.0f), F32(0.0f), F32(0.0f)}));
    CEditRecord* before = Doc().GetUndoCurrent();
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Entities().size(), 1u);
    EXPECT_EQ(Doc().GetUndoCurrent(), before);
}

// Cut places the selection on the clipboard and removes it as one undo step; undo brings the
// records back byte for byte and the clipboard still holds them. When the clipboard does not take
// the block, nothing is removed.
TEST_F(EditCommandsTest, CutRemovesOnlyWhatTheClipboardTook)
{
    CDrawLine* stays = AddLine(0.0f, 0.0f, 10.0f, 10.0f);
    CDrawLine* a = AddLine(10.0f, 20.0f, 110.0f, -30.5f, true);
    CDrawPiece* piece = AddPiece(-100.0f, -50.0f, "前片", true);
    const Bytes staysBytes = CToolHarness::Bytes(stays);
    const Bytes aBytes = Unmarked(a), pieceBytes = Unmarked(piece);

    // The clipboard does not take it (another program holds it): everything stays.
    QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    ClipboardBlockWriter old = SetClipboardBlockWriter([](const std::string&, std::string_view) { return false; });
    CEditRecord* before = Doc().GetUndoCurrent();
    EXPECT_TRUE(State(ID_EDIT_CUT).first);
    Command(ID_EDIT_CUT);
    SetClipboardBlockWriter(std::move(old));
    EXPECT_EQ(Entities().size(), 3u);
    EXPECT_EQ(Doc().GetUndoCurrent(), before);
    EXPECT_TRUE(a->m_dwState & DOS_SELECTED);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("text"));

    // Taken: the two leave as one step.
    Command(ID_EDIT_CUT);
    ASSERT_EQ(Entities().size(), 1u);
    EXPECT_EQ(Entities()[0], stays);
    EXPECT_EQ(Doc().GetUndoCurrent()->Prev, before);
    EXPECT_EQ(Doc().GetUndoCurrent()->Removed.size(), 2u);
    const Bytes onClipboard = ClipboardBytes();
    const Bytes records = Concat({CToolHarness::Bytes(a), CToolHarness::Bytes(piece)});
    EXPECT_EQ(onClipboard.size(), 44 + 24 + records.size() + 8);

    View().OnEditUndo();
    EXPECT_EQ(Records(), (std::vector<Bytes>{staysBytes, aBytes, pieceBytes}));
    EXPECT_EQ(ClipboardBytes(), onClipboard);
    EXPECT_TRUE(State(ID_EDIT_PASTE).first);
}

// A real tool left half-way, each keeping entities between its steps: 断开 with the inner line of a
// piece picked (the piece kept as the view's break piece), 对齐 at step 1 with a clicked piece (the
// view's align piece) and a chosen line in the selection list, 延伸至 with a selected line picked as
// its wall. While the tool runs cut is greyed and does nothing when sent, the tool's state as it
// was; copy stays offered. Delete is greyed too, but when sent it removes the selection, what the
// tool picked included, ends the tool and forgets the piece it kept, as one undo step.
TEST_F(EditCommandsTest, CutAndDeleteWhileAToolRuns)
{
    struct Case {
        const char* tool;
        unsigned id;
        std::function<void(EditCommandsTest&)> halfWay; // selects and runs the tool half-way
        int step;                                       // the step it waits at
        int removed;                                    // the entities delete takes
    };
    const Case cases[] = {
        {"break an inner line", kBreak,
         [](EditCommandsTest& t) {
             t.Doc().GetObjectAt(1)->Select(true); // the piece
             t.Doc().GetObjectAt(2)->Select(true); // the free line
             t.Command(kBreak);
             t.Click(-90.0f, -28.0f); // the piece's inner line, away from its middle
         },
         1, 2},
        {"align a piece and a line", kAlign,
         [](EditCommandsTest& t) {
             t.Doc().GetObjectAt(1)->Select(true); // the piece, so that delete takes it
             t.Command(kAlign);
             t.Click(60.0f, 20.0f);   // the free line
             t.Click(-80.0f, -50.0f); // the piece's top side: the piece
             t.RightClick(-190.0f, 140.0f);
         },
         1, 2},
        {"extend to a selected wall", kExtendTo,
         [](EditCommandsTest& t) {
             t.Doc().GetObjectAt(2)->Select(true);
             t.Command(kExtendTo);
             t.Click(60.0f, 20.0f); // the free line, picked as a wall
         },
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        m_h.reset();
        QGuiApplication::clipboard()->clear();
        m_h = std::make_unique<CToolHarness>();
        // Undo brings what delete took back on top, in their order: the entity that stays first.
        AddLine(-150.0f, 100.0f, -100.0f, 100.0f); // never selected
        CDrawPiece* piece = MakePiece(-100.0f, -50.0f, 40.0f, 30.0f);
        piece->m_strName = Utf8ToGb("前片");
        piece->AddInnerEntity(new CDrawLine(-95.0f, -28.0f, -65.0f, -28.0f), 0);
        piece->NumberParts();
        Doc().AddObject(piece);
        CDrawLine* line = AddLine(10.0f, 20.0f, 110.0f, 20.0f);
        const std::vector<Bytes> before = Records();
        CEditRecord* made = Doc().GetUndoCurrent();

        c.halfWay(*this);
        ASSERT_EQ(View().CurrentCommand, c.id);
        ASSERT_EQ(Doc().GetStep(c.id), c.step);
        if (c.id == kBreak) {
            ASSERT_EQ(View().BreakPiece, piece);
        }
        if (c.id == kAlign) {
            ASSERT_EQ(View().AlignPiece, piece);
            ASSERT_EQ(Doc().GetSelectionCount(), 1);
        }
        if (c.id == kExtendTo) {
            ASSERT_TRUE(line->m_dwState & DOS_PICKED);
        }
        const int selectionCount = Doc().GetSelectionCount();

        EXPECT_FALSE(State(ID_EDIT_CUT).first);
        EXPECT_FALSE(State(ID_EDIT_CLEAR).first);
        EXPECT_TRUE(State(ID_EDIT_COPY).first);
        Command(ID_EDIT_CUT);
        EXPECT_EQ(Entities().size(), 3u);
        EXPECT_EQ(Doc().GetUndoCurrent(), made);
        EXPECT_FALSE(IsClipboardBlockAvailable(EntityType()));
        EXPECT_EQ(View().CurrentCommand, c.id);
        EXPECT_EQ(Doc().GetStep(c.id), c.step);
        EXPECT_EQ(Doc().GetSelectionCount(), selectionCount);
        EXPECT_EQ(View().BreakPiece, c.id == kBreak ? piece : nullptr);
        EXPECT_EQ(View().AlignPiece, c.id == kAlign ? piece : nullptr);

        View().OnEditDelete();
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(View().BreakPiece, nullptr);
        EXPECT_EQ(View().AlignPiece, nullptr);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(Entities().size(), static_cast<size_t>(3 - c.removed));
        EXPECT_EQ(Doc().GetUndoCurrent()->Prev, made);
        EXPECT_EQ(Doc().GetUndoCurrent()->Removed.size(), static_cast<size_t>(c.removed));
        View().OnEditUndo();
        Doc().SelectAll(false);
        EXPECT_EQ(Records(), before);
    }
}

// An entity left marked picked (state bit 0x2) is neither copied nor cut: cut places and removes
// only the selected, unpicked entities, as one undo step, and the picked one stays as it was.
TEST_F(EditCommandsTest, CutLeavesAPickedEntity)
{
    CDrawLine* a = AddLine(10.0f, 20.0f, 110.0f, -30.5f, true);
    CDrawLine* picked = AddLine(5.0f, 5.0f, 50.0f, 5.0f, true);
    picked->m_dwState |= DOS_PICKED;
    const Bytes pickedBytes = CToolHarness::Bytes(picked);
    const Bytes aRecord = CToolHarness::Bytes(a);
    CEditRecord* before = Doc().GetUndoCurrent();

    Command(ID_EDIT_CUT);
    const Bytes onClipboard = ClipboardBytes();
    ASSERT_EQ(onClipboard.size(), 44u + 24u + aRecord.size() + 8u);
    EXPECT_EQ(U32(1), Bytes(onClipboard.begin() + 44, onClipboard.begin() + 48)) << "one entity";
    EXPECT_EQ(aRecord, Bytes(onClipboard.begin() + 68, onClipboard.begin() + 68 + static_cast<long>(aRecord.size())));
    ASSERT_EQ(Entities().size(), 1u);
    EXPECT_EQ(Entities()[0], picked);
    EXPECT_EQ(CToolHarness::Bytes(picked), pickedBytes);
    EXPECT_EQ(Doc().GetUndoCurrent()->Prev, before);
    EXPECT_EQ(Doc().GetUndoCurrent()->Removed.size(), 1u);
}

// Select all selects every entity, a block's children too; select none clears them and the parts of
// pattern pieces.
TEST_F(EditCommandsTest, SelectAllAndNone)
{
    CDrawLine* line = AddLine(0.0f, 0.0f, 10.0f, 10.0f);
    auto* block = new CDrawBlock;
    block->AddChild(new CDrawLine(1.0f, 1.0f, 2.0f, 2.0f));
    Doc().AddObject(block);
    CDrawPiece* piece = AddPiece(50.0f, 50.0f, "前片");
    piece->GetOutlineElement(1)->Select(true);

    Command(ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(line->m_dwState & DOS_SELECTED);
    EXPECT_TRUE(block->m_dwState & DOS_SELECTED);
    EXPECT_TRUE(block->GetChild(0)->m_dwState & DOS_SELECTED);
    EXPECT_TRUE(piece->m_dwState & DOS_SELECTED);
    EXPECT_FALSE(State(ID_EDIT_SELECT_ALL).first);

    Command(kDeselectAll);
    EXPECT_FALSE(line->m_dwState & DOS_SELECTED);
    EXPECT_FALSE(block->GetChild(0)->m_dwState & DOS_SELECTED);
    EXPECT_FALSE(piece->m_dwState & DOS_SELECTED);
    EXPECT_FALSE(piece->GetOutlineElement(1)->m_dwState & DOS_SELECTED);
    EXPECT_FALSE(State(kDeselectAll).first);
}

// The command state of every edit command, as one table: situations by rows.
TEST_F(EditCommandsTest, UpdateRules)
{
    using Setup = std::function<void(EditCommandsTest&)>;
    const Setup empty = [](EditCommandsTest&) {};
    const Setup unselected = [](EditCommandsTest& t) { t.AddLine(0, 0, 10, 10); };
    const Setup selected = [](EditCommandsTest& t) { t.AddLine(0, 0, 10, 10, true); };
    const Setup memberOnly = [](EditCommandsTest& t) { t.AddPiece(0, 0, "前片")->GetOutlineElement(2)->Select(true); };
    // The tools run half-way: 断开 with the line picked, 对齐 with the line chosen, 延伸至 with the
    // line picked as a wall.
    const Setup selectedWithTool = [](EditCommandsTest& t) {
        t.AddLine(0, 0, 10, 10, true);
        t.Command(kBreak);
        t.Click(5, 5);
        ASSERT_EQ(t.Doc().GetStep(kBreak), 1);
    };
    const Setup undoable = [](EditCommandsTest& t) { t.AddLine(0, 0, 10, 10); };
    const Setup undoableWithTool = [](EditCommandsTest& t) {
        t.AddLine(0, 0, 10, 10);
        t.Command(kAlign);
        t.Click(5, 5);
        t.RightClick(-190, 140);
        ASSERT_EQ(t.Doc().GetStep(kAlign), 1);
    };
    const Setup redoable = [](EditCommandsTest& t) {
        t.AddLine(0, 0, 10, 10);
        t.Doc().Undo();
    };
    const Setup redoableWithTool = [](EditCommandsTest& t) {
        t.AddLine(0, 0, 10, 10);
        t.AddLine(50, 0, 50, 30);
        t.Doc().Undo();
        t.Command(kExtendTo);
        t.Click(5, 5);
        ASSERT_EQ(t.Doc().GetStep(kExtendTo), 1);
    };
    const Setup blockOnClipboard = [](EditCommandsTest&) { PutOnClipboard(Bytes{1, 2, 3}); };
    const Setup textOnClipboard = [](EditCommandsTest&) { QGuiApplication::clipboard()->setText("abc"); };
    const Setup copyMode = [](EditCommandsTest& t) { t.Command(kCopyMode); };
    const Setup copyModeTwice = [](EditCommandsTest& t) {
        t.Command(kCopyMode);
        t.Command(kCopyMode);
    };
    const Setup precise = [](EditCommandsTest& t) { t.Command(kPreciseDrawing); };

    const struct {
        const char* situation;
        Setup setup;
        unsigned id;
        bool enabled;
        int check; // -1: no check mark set
    } rows[] = {
        {"empty", empty, ID_EDIT_UNDO, false, -1},
        {"empty", empty, ID_EDIT_REDO, false, -1},
        {"empty", empty, ID_EDIT_CLEAR, false, -1},
        {"empty", empty, ID_EDIT_COPY, false, -1},
        {"empty", empty, ID_EDIT_CUT, false, -1},
        {"empty", empty, ID_EDIT_PASTE, false, -1},
        {"empty", empty, ID_EDIT_SELECT_ALL, false, -1},
        {"empty", empty, kDeselectAll, false, -1},
        {"empty", empty, kCopyMode, true, 0},
        {"empty", empty, kPreciseDrawing, true, 0},
        {"empty", empty, kScale, false, -1},
        {"unselected", unselected, ID_EDIT_CLEAR, false, -1},
        {"unselected", unselected, ID_EDIT_COPY, false, -1},
        {"unselected", unselected, ID_EDIT_CUT, false, -1},
        {"unselected", unselected, ID_EDIT_SELECT_ALL, true, -1},
        {"unselected", unselected, kDeselectAll, false, -1},
        {"selected", selected, ID_EDIT_CLEAR, true, -1},
        {"selected", selected, ID_EDIT_COPY, true, -1},
        {"selected", selected, ID_EDIT_CUT, true, -1},
        {"selected", selected, ID_EDIT_SELECT_ALL, false, -1},
        {"selected", selected, kDeselectAll, true, -1},
        {"selected", selected, kScale, false, -1},
        {"piece member only", memberOnly, ID_EDIT_COPY, false, -1},
        {"piece member only", memberOnly, ID_EDIT_CLEAR, false, -1},
        {"piece member only", memberOnly, ID_EDIT_SELECT_ALL, true, -1},
        {"piece member only", memberOnly, kDeselectAll, true, -1},
        {"selected, tool", selectedWithTool, ID_EDIT_CLEAR, false, -1},
        {"selected, tool", selectedWithTool, ID_EDIT_COPY, true, -1},
        {"selected, tool", selectedWithTool, ID_EDIT_CUT, false, -1},
        {"selected, tool", selectedWithTool, kDeselectAll, true, -1},
        {"undoable", undoable, ID_EDIT_UNDO, true, -1},
        {"undoable", undoable, ID_EDIT_REDO, false, -1},
        {"undoable, tool", undoableWithTool, ID_EDIT_UNDO, false, -1},
        {"redoable", redoable, ID_EDIT_UNDO, false, -1},
        {"redoable", redoable, ID_EDIT_REDO, true, -1},
        {"redoable, tool", redoableWithTool, ID_EDIT_REDO, false, -1},
        {"block on clipboard", blockOnClipboard, ID_EDIT_PASTE, true, -1},
        {"text on clipboard", textOnClipboard, ID_EDIT_PASTE, false, -1},
        {"copy mode", copyMode, kCopyMode, true, 1},
        {"copy mode twice", copyModeTwice, kCopyMode, true, 0},
        {"precise drawing", precise, kPreciseDrawing, true, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.situation) + " " + std::to_string(row.id));
        m_h.reset();
        QGuiApplication::clipboard()->clear();
        m_h = std::make_unique<CToolHarness>();
        row.setup(*this);
        const auto [enabled, check] = State(row.id);
        EXPECT_EQ(enabled, row.enabled);
        EXPECT_EQ(check, row.check);
    }
}

// Every edit command runs from its item of the program's 编辑 menu (the ones with a button also from
// the standard toolbar), with the program's own clipboard format.
TEST(EditCommandsProgramTest, EditCommandsRunFromTheMenuAndToolbar)
{
    shelltest::EnsureQtApp();
    QGuiApplication::clipboard()->clear();
    {
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        CPatternApp* app = &program.App();
        CMainFrame* frame = program.Frame();
        CDesignView* view = program.View();
        CDesignDoc* doc = view->GetDocument();
        auto item = [&](const char* text) {
            QAction* a = LiveMenuItem(frame, {"编辑(&E)", QString::fromUtf8(text)});
            EXPECT_NE(a, nullptr) << text;
            return a;
        };
        auto run = [&](QAction* a) {
            frame->UpdateCommandUI();
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
            a->activate(QAction::Trigger);
            shelltest::ProcessEvents();
        };
        auto count = [&] {
            int n = 0;
            for (int i = 0; i < doc->GetObjectCount(); ++i)
                n += doc->GetObjectAt(i) != nullptr;
            return n;
        };
        QToolBar* standard = frame->GetToolBar(ID_STANDARD_TOOLBAR);
        ASSERT_NE(standard, nullptr);
        auto button = [&](unsigned id) -> QToolButton* {
            for (QToolButton* b : standard->findChildren<QToolButton*>())
                if (b->defaultAction() == frame->GetAction(id))
                    return b;
            return nullptr;
        };

        doc->AddObject(new CDrawLine(0.0f, 0.0f, 30.0f, 0.0f));
        QAction* selectAll = item("全部选中(&A)");
        QAction* selectNone = item("全部未选中(&U)");
        QAction* copy = item("复制(&C)");
        QAction* cut = item("剪切(&T)");
        QAction* paste = item("粘贴(&P)");
        QAction* remove = item("删除(Del)");
        QAction* undo = item("取消(&Z)");
        QAction* redo = item("重复(&R)");
        QAction* copyMode = item("复制模式");
        ASSERT_TRUE(selectAll && selectNone && copy && cut && paste && remove && undo && redo && copyMode);
        EXPECT_EQ(remove->shortcut(), QKeySequence(QKeySequence::Delete));
        EXPECT_EQ(selectAll->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));

        run(selectAll);
        EXPECT_TRUE(doc->GetObjectAt(0)->m_dwState & DOS_SELECTED);
        run(selectNone);
        EXPECT_FALSE(doc->GetObjectAt(0)->m_dwState & DOS_SELECTED);
        run(selectAll);
        run(copy);
        EXPECT_EQ(view->ClipboardEntityMimeType(), ClipboardFormatMimeType(app->m_nClipboardFormat));
        EXPECT_TRUE(IsClipboardBlockAvailable(ClipboardFormatMimeType(app->m_nClipboardFormat)));
        run(paste);
        EXPECT_EQ(count(), 2);
        run(selectAll);
        run(cut);
        EXPECT_EQ(count(), 0);
        // Undo and redo from their toolbar buttons.
        QToolButton* undoButton = button(ID_EDIT_UNDO);
        QToolButton* redoButton = button(ID_EDIT_REDO);
        ASSERT_TRUE(undoButton && redoButton);
        frame->UpdateCommandUI();
        undoButton->click();
        EXPECT_EQ(count(), 2);
        frame->UpdateCommandUI();
        redoButton->click();
        EXPECT_EQ(count(), 0);
        run(undo);
        EXPECT_EQ(count(), 2);
        run(redo);
        EXPECT_EQ(count(), 0);
        run(paste);
        EXPECT_EQ(count(), 2);
        run(selectAll);
        run(remove);
        EXPECT_EQ(count(), 0);
        run(copyMode);
        EXPECT_EQ(view->CopyMode, 1);
        frame->UpdateCommandUI();
        EXPECT_TRUE(copyMode->isChecked());
        run(copyMode);
        EXPECT_EQ(view->CopyMode, 0);
    }
    QGuiApplication::clipboard()->clear();
}

// The shortcuts of the 编辑 menu pressed in the program's view: Ctrl+A selects all, Ctrl+C copies,
// Ctrl+V pastes, Ctrl+U selects none, Ctrl+X cuts, Ctrl+Z undoes and Ctrl+R redoes; while a tool
// runs Ctrl+X and Ctrl+Z do nothing (their commands are greyed).
TEST(EditCommandsProgramTest, ShortcutsRunTheEditCommands)
{
    shelltest::EnsureQtApp();
    QGuiApplication::clipboard()->clear();
    {
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        CPatternApp* app = &program.App();
        CMainFrame* frame = program.Frame();
        CDesignView* view = program.View();
        CDesignDoc* doc = view->GetDocument();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        view->setFocus();
        auto count = [&] {
            int n = 0;
            for (int i = 0; i < doc->GetObjectCount(); ++i)
                n += doc->GetObjectAt(i) != nullptr;
            return n;
        };
        auto selected = [&] {
            int n = 0;
            for (int i = 0; i < doc->GetObjectCount(); ++i)
                n += doc->GetObjectAt(i) && (doc->GetObjectAt(i)->m_dwState & DOS_SELECTED);
            return n;
        };
        auto press = [&](Qt::Key key) {
            frame->UpdateCommandUI();
            QTest::keyClick(view, key, Qt::ControlModifier);
            shelltest::ProcessEvents();
        };
        const std::string mime = ClipboardFormatMimeType(app->m_nClipboardFormat);

        doc->AddObject(new CDrawLine(0.0f, 0.0f, 30.0f, 0.0f));
        press(Qt::Key_A);
        EXPECT_EQ(selected(), 1);
        press(Qt::Key_C);
        EXPECT_TRUE(IsClipboardBlockAvailable(mime));
        press(Qt::Key_V);
        EXPECT_EQ(count(), 2);
        EXPECT_EQ(selected(), 1) << "pasted entities are not selected";
        press(Qt::Key_U);
        EXPECT_EQ(selected(), 0);
        press(Qt::Key_A);
        EXPECT_EQ(selected(), 2);
        press(Qt::Key_X);
        EXPECT_EQ(count(), 0);
        press(Qt::Key_Z);
        EXPECT_EQ(count(), 2);
        press(Qt::Key_R);
        EXPECT_EQ(count(), 0);
        press(Qt::Key_Z);
        ASSERT_EQ(count(), 2);

        // While the break tool runs.
        view->OnCmdMsg(kBreak, nullptr);
        ASSERT_EQ(view->CurrentCommand, kBreak);
        press(Qt::Key_A);
        press(Qt::Key_X);
        EXPECT_EQ(count(), 2);
        press(Qt::Key_Z);
        EXPECT_EQ(count(), 2);
        EXPECT_EQ(view->CurrentCommand, kBreak);
        view->EndTool();
    }
    {
        // A key without Ctrl, so that the application's keyboard state holds no Ctrl afterwards.
        QWidget elsewhere;
        QTest::keyClick(&elsewhere, Qt::Key_A);
    }
    EXPECT_FALSE(IsKeyDown(VK_CONTROL));
    QGuiApplication::clipboard()->clear();
}

} // namespace editcommandstest
