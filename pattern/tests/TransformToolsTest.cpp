// The transform tools (移动, 旋转, 镜像) played through the pattern view: the choice, the base
// point and the target, clicked or typed; what their previews keep on the pick stack and show;
// the replacement and the copy mode with its "新建N" piece names, each one undo step that puts
// the records back byte for byte; cancelling; the entities they never take; the picture of a
// rotation under way; and the three commands run from the program's menu and toolbar.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/PatternApp.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"
#include "view/NewPieceNames.h"

#include <QAction>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace toolharness;

namespace transformtoolstest {

constexpr unsigned kMove = 32820;
constexpr unsigned kRotate = 32821;
constexpr unsigned kMirror = 32822;

using Pts = std::vector<std::pair<float, float>>;
using Bytes = std::vector<uint8_t>;

Pts PointsOf(const CDrawObj* e)
{
    Pts out;
    for (int i = 0; e && i < e->GetPointCount(); ++i)
        out.emplace_back(e->GetPointX(i), e->GetPointY(i));
    return out;
}

void ExpectNearPoints(const CDrawObj* e, const Pts& want)
{
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->GetPointCount(), static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(e->GetPointX(static_cast<int>(i)), want[i].first, 1e-4);
        EXPECT_NEAR(e->GetPointY(static_cast<int>(i)), want[i].second, 1e-4);
    }
}

std::string PieceName(const CDrawObj* e)
{
    const auto* piece = dynamic_cast<const CDrawPiece*>(e);
    return piece ? GbToUtf8(piece->m_strName) : std::string("(no piece)");
}

// The corners of a piece's outline (the start of each side), sorted, each rounded to a
// thousandth of a millimetre so that a turned corner compares with its hand-computed place.
Pts OutlineCorners(const CDrawObj* e)
{
    Pts out;
    const auto* piece = dynamic_cast<const CDrawPiece*>(e);
    if (!piece || !piece->m_pOutline)
        return out;
    auto round = [](float v) { return static_cast<float>(std::round(static_cast<double>(v) * 1000.0) / 1000.0); };
    for (int i = 0; i < piece->m_pOutline->GetChildCount(); ++i)
        if (const CDrawObj* side = piece->m_pOutline->GetChild(i))
            out.emplace_back(round(side->GetPointX(0)) + 0.0f, round(side->GetPointY(0)) + 0.0f);
    std::sort(out.begin(), out.end());
    return out;
}

class TransformToolsTest : public CToolTest {
protected:
    std::vector<Bytes> Records()
    {
        std::vector<Bytes> out;
        for (int i = 0; i < Doc().GetObjectCount(); ++i)
            if (CDrawObj* e = Doc().GetObjectAt(i))
                out.push_back(CToolHarness::Bytes(e));
        return out;
    }
    // One undo puts the records of before back byte for byte; the steps before it are the
    // document's making (added steps). The store's undo brings entities back on top of the
    // drawing, in new slots, so the records are compared as a set, each with its slot field
    // (the word after the second type word) left out.
    void ExpectOneUndoStepRestores(const std::vector<Bytes>& before, int added)
    {
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(WithoutSlots(Records()), WithoutSlots(before));
        EXPECT_EQ(UndoAll(Doc()), added);
    }
    static std::vector<Bytes> WithoutSlots(std::vector<Bytes> records)
    {
        for (Bytes& r : records) {
            // Type word, point count n, n points, the type word again, then the slot.
            int32_t n = 0;
            if (r.size() >= 8)
                std::memcpy(&n, r.data() + 4, sizeof n);
            const size_t at = 12 + 8 * static_cast<size_t>(n);
            if (n >= 0 && r.size() >= at + 4)
                std::fill(r.begin() + static_cast<std::ptrdiff_t>(at), r.begin() + static_cast<std::ptrdiff_t>(at + 4),
                          0);
        }
        std::sort(records.begin(), records.end());
        return records;
    }
    // The copies on the pick stack (the working block) from step 1 on.
    CDrawBlock* Working()
    {
        for (int i = 0; i < Doc().GetPickedCount(); ++i)
            if (auto* block = dynamic_cast<CDrawBlock*>(Doc().GetPickedAt(i)))
                return block;
        return nullptr;
    }
    // Chooses the entities under the points by clicks and ends the choice with a right click on
    // empty space.
    void Choose(const std::vector<std::pair<float, float>>& at)
    {
        for (const auto& [x, y] : at)
            Click(x, y);
        RightClick(-190, 140);
    }
};

// ---- 移动 ----

// Two lines picked, a base point clicked, the pointer moved (the copies follow it), then an
// offset typed: the lines are replaced by copies moved by exactly that offset from the base
// point; the third line stays. One undo step puts the three records back as they were.
TEST_F(TransformToolsTest, MoveByATypedOffsetReplacesTheChosenLinesInOneStep)
{
    Doc().AddObject(new CDrawLine(0, 0, 50, 0));
    Doc().AddObject(new CDrawLine(0, 20, 50, 40));
    Doc().AddObject(new CDrawLine(-100, -50, -60, -50));
    const std::vector<Bytes> before = Records();

    Start(kMove);
    EXPECT_EQ(m_h->PromptText(), "移动     选择参与操作的对象；右键结束选择");
    Click(25, 0);
    Click(25, 30);
    EXPECT_TRUE(Doc().GetObjectAt(0)->m_dwState & DOS_SELECTED);
    m_h->TakeMessages();
    RightClick(-190, 140);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kMove, 1)}));
    EXPECT_EQ(View().ToolCursor, 2);
    ASSERT_NE(Working(), nullptr);
    ASSERT_EQ(Working()->GetChildCount(), 2);
    // The chosen lines lose their selected look and wait in the selection list, in order.
    ASSERT_EQ(Doc().GetSelectionCount(), 2);
    EXPECT_EQ(Doc().GetSelectedAt(0), Doc().GetObjectAt(0));
    EXPECT_EQ(Doc().GetSelectedAt(1), Doc().GetObjectAt(1));
    EXPECT_FALSE(Doc().GetObjectAt(0)->m_dwState & DOS_SELECTED);

    Click(10, 10);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kMove, 2)}));
    EXPECT_EQ(m_h->PromptText(), "移动     选择停靠点     输入偏移量");
    Move(37, 23);
    // The base line follows the pointer; the copies wait where the chosen lines stand and are
    // moved once, at the target.
    ExpectNearPoints(Doc().TopPicked(kMove), {{10, 10}, {37, 23}});
    EXPECT_EQ(PointsOf(Working()->GetChild(0)), (Pts{{0, 0}, {50, 0}}));
    // The document's lines stay where they are while the pointer moves.
    EXPECT_EQ(PointsOf(Doc().GetObjectAt(0)), (Pts{{0, 0}, {50, 0}}));

    EXPECT_EQ(SendTypedOffset(View(), 30, -20), -1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kMove, 0)}));
    ASSERT_EQ(Doc().GetObjectCount(), 3);
    EXPECT_EQ(PointsOf(Doc().GetObjectAt(0)), (Pts{{30, -20}, {80, -20}}));
    EXPECT_EQ(PointsOf(Doc().GetObjectAt(1)), (Pts{{30, 0}, {80, 20}}));
    EXPECT_EQ(Records()[2], before[2]);
    EXPECT_FALSE(Doc().GetObjectAt(0)->m_dwState & DOS_SELECTED);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    EXPECT_EQ(View().CurrentCommand, kMove);
    EXPECT_EQ(View().ToolCursor, 1);

    ExpectOneUndoStepRestores(before, 3);
}

// The base point and the target typed in the command bar: the base typed as coordinates is the
// point the relative target is measured from.
TEST_F(TransformToolsTest, MoveByATypedBaseAndARelativeTargetMovesByTheOffset)
{
    Doc().AddObject(new CDrawLine(0, 0, 50, 0));
    Start(kMove);
    Click(25, 0);
    RightClick(-190, 140);
    ASSERT_EQ(Step(), 1);
    TypeInBar("300,0");
    ASSERT_EQ(Step(), 2);
    TypeInBar("@0,50");
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(PointsOf(Doc().GetObjectAt(0)), (Pts{{0, 50}, {50, 50}}));
}

// A box dragged at step 0 chooses as clicks do; a piece is moved as a whole and keeps its name
// in plain mode. The base point and target are clicks: the net move is target − base.
TEST_F(TransformToolsTest, MoveOfABoxedPieceKeepsItsName)
{
    CDrawPiece* piece = MakePiece(-40, -30, 60, 40);
    piece->m_strName = Utf8ToGb("前片");
    Doc().AddObject(piece);
    const std::vector<Bytes> before = Records();

    Start(kMove);
    m_h->Play(
        {{Do::Move, -60, 30}, {Do::Press, -60, 30}, {Do::Drag, 0, 0}, {Do::Drag, 40, -50}, {Do::Release, 40, -50}});
    EXPECT_TRUE(piece->m_dwState & DOS_SELECTED);
    RightClick(-190, 140);
    ASSERT_EQ(Doc().GetStep(kMove), 1);
    Click(-40, -30);
    Move(0, 0);
    Click(10, 5);
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    CDrawObj* moved = Doc().GetObjectAt(0);
    EXPECT_NE(moved, piece);
    EXPECT_EQ(PieceName(moved), "前片");
    EXPECT_EQ(OutlineCorners(moved), (Pts{{10, 5}, {10, 45}, {70, 5}, {70, 45}}));
    ExpectOneUndoStepRestores(before, 1);
}

// ---- 旋转 ----

// A typed 90 turns the chosen line by 90 degrees about the base point in every display unit:
// the number arrives in millimetres and is taken back to the degrees typed. The pointer moved
// first; the preview shows its direction from the base point, and the typed angle counts from
// the x axis whatever the pointer did.
TEST_F(TransformToolsTest, RotateByATypedNinetyInEveryUnit)
{
    for (int unit : {0, 1, 2, 3}) {
        SCOPED_TRACE(unit);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        Doc().m_nUnit = unit;
        Doc().AddObject(new CDrawLine(10, 0, 30, 0));
        const std::vector<Bytes> before = Records();
        Start(kRotate);
        Choose({{20, 0}});
        Click(0, 0);
        EXPECT_EQ(m_h->PromptText(), "旋转     选择停靠点     输入旋转角度");
        m_h->TakeMessages();
        Move(-5, 7);
        const std::vector<float> shown = ShownValues();
        ASSERT_FALSE(shown.empty());
        EXPECT_NEAR(shown.back(), std::atan2(7.0, -5.0) * 180.0 / 3.141592653589793, 1e-3);
        // A point typed where the angle is asked for is refused.
        EXPECT_EQ(SendTypedOffset(View(), 5, 5), 0);
        EXPECT_EQ(Doc().GetStep(kRotate), 2);
        EXPECT_EQ(SendTypedValue(View(), kRotate, 90.0f), -1);
        ASSERT_EQ(Doc().GetObjectCount(), 1);
        ExpectNearPoints(Doc().GetObjectAt(0), {{0, 10}, {0, 30}});
        ExpectOneUndoStepRestores(before, 1);
    }
}

// A click straight left of the base point turns the entities by 180 degrees, whatever the
// pointer did before.
TEST_F(TransformToolsTest, RotateByAClickLeftOfTheBaseTurnsHalfARound)
{
    Doc().AddObject(new CDrawLine(10, 0, 30, 10));
    const std::vector<Bytes> before = Records();
    Start(kRotate);
    Choose({{20, 5}});
    Click(0, 0);
    Move(0, 40);
    Move(20, -5);
    Move(-3, -60);
    Click(-30, 0);
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    ExpectNearPoints(Doc().GetObjectAt(0), {{-10, 0}, {-30, -10}});
    ExpectOneUndoStepRestores(before, 1);
}

// ---- 镜像 ----

// The mirror about the line from the base point to the second point. However long the pointer
// moved, the chosen entities are mirrored once, from where they stand, about the last axis: the
// result is exact.
TEST_F(TransformToolsTest, MirrorAboutTheTwoPointsWithoutBuildUp)
{
    Doc().AddObject(new CDrawLine(10, 5, 30, 20));
    const std::vector<Bytes> before = Records();
    Start(kMirror);
    Choose({{20, 12.5f}});
    // Mirror keeps the chosen entity in the selection list in both modes.
    ASSERT_EQ(Doc().GetSelectionCount(), 1);
    Click(0, 0);
    EXPECT_EQ(m_h->PromptText(), "镜像     选择基准点2");
    for (int i = 0; i < 40; ++i)
        Move(static_cast<float>(3 * i - 50), static_cast<float>(7 * i - 100));
    Move(37, 11);
    Click(0, 50);
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(PointsOf(Doc().GetObjectAt(0)), (Pts{{-10, 5}, {-30, 20}}));
    ExpectOneUndoStepRestores(before, 1);

    // An oblique axis: the same as mirroring the line once.
    ASSERT_TRUE(Doc().Redo());
    Choose({{20, 12.5f}});
    Click(0, 0);
    for (int i = 0; i < 40; ++i)
        Move(static_cast<float>(90 - 4 * i), static_cast<float>(5 * i - 80));
    Click(37, 11);
    CDrawLine fresh(10, 5, 30, 20);
    fresh.MirrorAboutLine(0, 0, 37, 11);
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(PointsOf(Doc().GetObjectAt(Doc().GetObjectCount() - 1)), PointsOf(&fresh));
}

// A mirror axis of one point (the second point on the base point) mirrors nothing: in plain mode
// the chosen line is replaced by an identical copy, in copy mode an identical copy is added; each
// one undo step.
TEST_F(TransformToolsTest, AMirrorAxisOfOnePointLeavesTheEntitiesAsTheyWere)
{
    for (int copyMode : {0, 1}) {
        SCOPED_TRACE(copyMode);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        Doc().AddObject(new CDrawLine(10, 5, 30, 20));
        const std::vector<Bytes> before = Records();
        View().CopyMode = copyMode;
        Start(kMirror);
        Choose({{20, 12.5f}});
        Click(40, -10);
        Move(0, 60);
        Click(40, -10);
        EXPECT_EQ(Doc().GetStep(kMirror), 0);
        ASSERT_EQ(Doc().GetObjectCount(), 1 + copyMode);
        for (int i = 0; i <= copyMode; ++i)
            EXPECT_EQ(PointsOf(Doc().GetObjectAt(i)), (Pts{{10, 5}, {30, 20}})) << i;
        if (copyMode) {
            EXPECT_EQ(WithoutSlots({Records()[1]}), WithoutSlots({before[0]}));
        }
        ExpectOneUndoStepRestores(before, 1);
    }
}

// Rotate and mirror in plain mode replace a chosen piece by its turned or mirrored copy under the
// piece's own name (only copies get new names) and no 新建 number is taken. Each step change posts
// its prompt to the main window: step 1 after the choice, 2 after the base point, 0 after the
// target.
TEST_F(TransformToolsTest, PlainRotateAndMirrorKeepPieceNamesAndPromptEachStep)
{
    struct Case {
        unsigned id;
        Pts corners; // of the piece at (-100, -60), 40 by 30, after the tool
    };
    const Case cases[] = {
        {kRotate, {{30, -100}, {30, -60}, {60, -100}, {60, -60}}}, // a quarter turn about (0, 0)
        {kMirror, {{60, -60}, {60, -30}, {100, -60}, {100, -30}}}, // about the y axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        g_nNewPieceNumber = 5;
        CDrawPiece* piece = MakePiece(-100, -60, 40, 30);
        piece->m_strName = Utf8ToGb("前片");
        Doc().AddObject(piece);
        CDrawPiece* other = MakePiece(60, 60, 20, 20);
        other->m_strName = Utf8ToGb("新建2");
        Doc().AddObject(other);
        const std::vector<Bytes> before = Records();

        Start(c.id);
        piece->Select(true);
        RightClick(-190, 140);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(c.id, 1)}));
        Click(0, 0);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(c.id, 2)}));
        Move(30, 40);
        Click(0, 100);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(c.id, 0)}));
        ASSERT_EQ(Doc().GetObjectCount(), 2);
        CDrawObj* result = Doc().GetObjectAt(0);
        EXPECT_NE(result, static_cast<CDrawObj*>(piece));
        EXPECT_EQ(PieceName(result), "前片");
        EXPECT_EQ(OutlineCorners(result), c.corners);
        EXPECT_EQ(PieceName(Doc().GetObjectAt(1)), "新建2");
        // The name scan ran (新建2 is the largest), but no copy took a number.
        EXPECT_EQ(g_nNewPieceNumber, 3);
        ExpectOneUndoStepRestores(before, 2);
    }
}

// ---- Copy mode and the names of new pieces ----

// Beside pieces named 新建1, 新建3 and 新建12, each tool in copy mode adds copies of the two chosen
// pieces named 新建13 and 新建14, in the order of the pieces; the chosen pieces stay as they were.
// The whole number after 新建 counts, not its first byte (which would give 新建4 and 新建5 and
// then repeat names as the numbers grow). One undo step takes the copies out again.
TEST_F(TransformToolsTest, CopyModeNamesCopiesAfterTheLargestNewPieceNumber)
{
    for (unsigned id : {kMove, kRotate, kMirror}) {
        SCOPED_TRACE(id);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        g_nNewPieceNumber = 1;
        const char* names[] = {"新建1", "新建3", "新建12"};
        for (int i = 0; i < 3; ++i) {
            CDrawPiece* p = MakePiece(-180.0f + 50.0f * i, 80, 30, 30);
            p->m_strName = Utf8ToGb(names[i]);
            Doc().AddObject(p);
        }
        CDrawPiece* a = MakePiece(-100, -60, 40, 30);
        a->m_strName = Utf8ToGb("前片");
        CDrawPiece* b = MakePiece(0, -60, 40, 30);
        b->m_strName = Utf8ToGb("后片");
        Doc().AddObject(a);
        Doc().AddObject(b);
        const std::vector<Bytes> before = Records();
        View().CopyMode = 1;
        Start(id);
        a->Select(true);
        b->Select(true);
        RightClick(-190, 140);
        ASSERT_EQ(Doc().GetStep(id), 1);
        // Move and rotate in copy mode keep nothing in the selection list.
        EXPECT_EQ(Doc().GetSelectionCount(), id == kMirror ? 2 : 0);
        Click(0, 0);
        Move(30, 40);
        Click(0, 100);
        ASSERT_EQ(Doc().GetObjectCount(), 7);
        EXPECT_EQ(PieceName(Doc().GetObjectAt(5)), "新建13");
        EXPECT_EQ(PieceName(Doc().GetObjectAt(6)), "新建14");
        EXPECT_EQ(g_nNewPieceNumber, 15);
        // The copies stand where the tool put them: the piece at (-100, -60) moved by (0, 100),
        // turned by 90 degrees about (0, 0), or mirrored about the y axis.
        const Pts want = id == kMove     ? Pts{{-100, 40}, {-100, 70}, {-60, 40}, {-60, 70}}
                         : id == kRotate ? Pts{{30, -100}, {30, -60}, {60, -100}, {60, -60}}
                                         : Pts{{60, -60}, {60, -30}, {100, -60}, {100, -30}};
        EXPECT_EQ(OutlineCorners(Doc().GetObjectAt(5)), want);
        // The chosen pieces are the document's still, with their names.
        EXPECT_EQ(Doc().GetObjectAt(3), a);
        EXPECT_EQ(Doc().GetObjectAt(4), b);
        EXPECT_EQ(PieceName(a), "前片");
        EXPECT_EQ(PieceName(b), "后片");
        std::vector<Bytes> now = Records();
        now.resize(5);
        EXPECT_EQ(now, before);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(Records(), before);
    }
}

// Without a 新建 piece in the document the copies start at 新建1, whatever number an earlier namer
// left (a freshly started program once left 0, which gave 新建0).
TEST_F(TransformToolsTest, CopyModeStartsAtOneWithoutNewPieces)
{
    for (int left : {0, 7}) {
        SCOPED_TRACE(left);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        g_nNewPieceNumber = left;
        CDrawPiece* a = MakePiece(-100, -60, 40, 30);
        a->m_strName = Utf8ToGb("前片");
        Doc().AddObject(a);
        View().CopyMode = 1;
        Start(kMove);
        a->Select(true);
        RightClick(-190, 140);
        Click(0, 0);
        Click(0, 100);
        ASSERT_EQ(Doc().GetObjectCount(), 2);
        EXPECT_EQ(PieceName(Doc().GetObjectAt(1)), "新建1");
    }
}

// ---- Cancelling, ending, what is never taken ----

// A right click at step 1 or 2 cancels: no undo step, the entity untouched, the tool at step 0
// again. A right click at step 0 with nothing chosen ends the tool, and the next one on empty
// space takes it up again.
TEST_F(TransformToolsTest, RightClicksCancelEndAndRepeat)
{
    for (unsigned id : {kMove, kRotate, kMirror}) {
        SCOPED_TRACE(id);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        Doc().AddObject(new CDrawLine(0, 0, 50, 0));
        const std::vector<Bytes> before = Records();
        Start(id);
        for (int cancelAt : {1, 2}) {
            Choose({{25, 0}});
            ASSERT_EQ(Doc().GetStep(id), 1);
            if (cancelAt == 2) {
                Click(0, 0);
                Move(40, 30);
            }
            m_h->TakeMessages();
            RightClick(100, 100);
            EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(id, 0)}));
            EXPECT_EQ(Doc().GetStep(id), 0);
            EXPECT_EQ(Doc().GetPickedCount(), 0);
            EXPECT_EQ(Doc().GetSelectionCount(), 0);
            EXPECT_EQ(Records(), before);
            EXPECT_EQ(View().CurrentCommand, id);
        }
        EXPECT_EQ(UndoAll(Doc()), 1);
        ASSERT_TRUE(Doc().Redo());

        RightClick(-190, 140);
        EXPECT_EQ(View().CurrentCommand, 0u);
        RightClick(-190, 140);
        EXPECT_EQ(View().CurrentCommand, id);
        EXPECT_EQ(Doc().GetStep(id), 0);
    }
}

// Entities whose type word carries the piece bit besides others belong to a piece and are never
// transformed; the move tool alone takes texts among them. A choice of nothing else ends the tool.
TEST_F(TransformToolsTest, PieceMembersAreNeverChosenButTextsMove)
{
    for (unsigned id : {kMove, kRotate, kMirror}) {
        SCOPED_TRACE(id);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        auto* member = new CDrawLine(0, 0, 50, 0);
        Doc().AddObject(member);
        member->m_dwType |= DOT_PIECE;
        auto* text = new CDrawText;
        text->SetBox(-50, 40, 30, 8, 0.0f, "A");
        Doc().AddObject(text);
        text->m_dwType |= DOT_PIECE;
        Start(id);
        member->Select(true);
        text->Select(true);
        RightClick(-190, 140);
        if (id != kMove) {
            EXPECT_EQ(View().CurrentCommand, 0u);
            EXPECT_EQ(PointsOf(Doc().GetObjectAt(0)), (Pts{{0, 0}, {50, 0}}));
            continue;
        }
        ASSERT_EQ(Doc().GetStep(id), 1);
        ASSERT_EQ(Working()->GetChildCount(), 1);
        Click(0, 0);
        Click(10, -20);
        EXPECT_EQ(Doc().GetObjectAt(0), member);
        ExpectNearPoints(Doc().GetObjectAt(1), {{-40, 20}, {-10, 20}, {-40, 12}, {-10, 12}, {-40, 12}, {-10, 20}});
    }
}

// ---- The picture of a rotation under way ----

// Rotate at step 2: the outline of the chosen piece and line turned towards the pointer and the
// line from the base point to it, drawn over the unchanged drawing; the command bar shows the
// pointer's direction. With ROTATE_TOOL_PICTURE naming a file the picture is written there.
TEST_F(TransformToolsTest, ARotationUnderWayShowsTheTurnedOutlineAndTheAngle)
{
    Doc().AddObject(MakePiece(-20, -40, 100, 60));
    Doc().AddObject(new CDrawLine(-20, 40, 80, 40));
    Doc().UpdateAllViews();
    Start(kRotate);
    m_h->Play({{Do::Move, -30, 60}, {Do::Press, -30, 60}, {Do::Drag, 90, -50}, {Do::Release, 90, -50}});
    RightClick(-190, 140);
    ASSERT_EQ(Doc().GetStep(kRotate), 1);
    Click(-20, -40);
    const QImage before = View().viewport()->grab().toImage();
    Move(40, 60);
    const QImage during = View().viewport()->grab().toImage();
    EXPECT_NE(during, before);
    m_h->TakeMessages();
    // The end of the rubber line at the pointer is drawn.
    const CPoint end = m_h->Client(40, 60);
    bool drawn = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            drawn = drawn || (during.pixel(end.x + dx, end.y + dy) & 0xFFFFFF) !=
                                 (before.pixel(end.x + dx, end.y + dy) & 0xFFFFFF);
    EXPECT_TRUE(drawn);
    // The document is not touched while the outline turns.
    EXPECT_EQ(OutlineCorners(Doc().GetObjectAt(0)), (Pts{{-20, -40}, {-20, 20}, {80, -40}, {80, 20}}));
    // The turned line: its middle (30, 40) turned about (-20, -40) towards the pointer.
    const double a = std::atan2(100.0, 60.0);
    const CPoint middle = m_h->Client(static_cast<float>(-20 + 50 * std::cos(a) - 80 * std::sin(a)),
                                      static_cast<float>(-40 + 50 * std::sin(a) + 80 * std::cos(a)));
    bool turned = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            turned = turned || (during.pixel(middle.x + dx, middle.y + dy) & 0xFFFFFF) !=
                                   (before.pixel(middle.x + dx, middle.y + dy) & 0xFFFFFF);
    EXPECT_TRUE(turned);
    EXPECT_TRUE(m_h->WritePictureIfAsked("ROTATE_TOOL_PICTURE", during));
    // Each image is taken away again exactly: away and back gives the same picture.
    Move(150, -100);
    EXPECT_NE(View().viewport()->grab().toImage(), during);
    Move(40, 60);
    EXPECT_EQ(View().viewport()->grab().toImage(), during);
    RightClick(-190, 140);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
}

// The outline cut at the window's edges, or wholly beyond them (also far beyond the range of
// the logical coordinates), is taken away again exactly as it was drawn.
TEST_F(TransformToolsTest, AnOutlineBeyondTheWindowIsTakenAwayExactly)
{
    Doc().AddObject(new CDrawLine(0, 0, 150, 0));
    Doc().AddObject(MakePiece(-60, -60, 40, 30));
    Doc().UpdateAllViews();
    Start(kMove);
    Doc().GetObjectAt(0)->Select(true);
    Doc().GetObjectAt(1)->Select(true);
    RightClick(-190, 140);
    Click(0, 0);
    Move(120, 50); // the line's copy runs out of the window on the right
    const QImage cut = View().viewport()->grab().toImage();
    Move(-150, 40);
    Move(-1.0e6f, 3.0e6f);
    Move(0, -200);
    Move(120, 50);
    EXPECT_EQ(View().viewport()->grab().toImage(), cut);
    // The part inside is drawn: the copy's pixels at (170, 50).
    const CPoint inside = m_h->Client(170, 50);
    bool drawn = false;
    for (int dy = -1; dy <= 1; ++dy)
        drawn = drawn || (cut.pixel(inside.x, inside.y + dy) & 0xFFFFFF) != 0;
    EXPECT_TRUE(drawn);
    Click(10, -10);
    EXPECT_EQ(PointsOf(Doc().GetObjectAt(0)), (Pts{{10, -10}, {160, -10}}));
}

// ---- The commands in the program ----

TEST(TransformToolsProgramTest, MoveRotateAndMirrorRunFromTheEditMenuAndToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("编辑(&E)"), {kMove, kRotate, kMirror});
}

} // namespace transformtoolstest
