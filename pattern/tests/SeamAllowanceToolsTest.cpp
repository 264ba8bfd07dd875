// The seam allowance tools (加缝边, 删除缝边) played through the pattern view: the seam table of
// edge picks on a seven-element piece (one element tapered, widths carried forward, across the
// closing corner, corners reset by neighbouring picks, the mirror twin of an unfolded piece),
// piece mode on chosen pieces, more picks than the old fixed record held, refused widths, a typed
// point refused where a width is read, undo ending a running tool, the document left alone until
// the edit is applied (one undo step, records given back byte for byte), the cut-piece bar told,
// the deletion, and both commands from their menu and toolbar buttons.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "bars/CommandBar.h"
#include "bars/PieceBar.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"
#include "store/EditRecord.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace seamallowancetoolstest {

constexpr unsigned kAdd = 32941;
constexpr unsigned kDelete = 32943;
constexpr float kNone = -1.0f; // no seam line
constexpr int kNoCorner = -1;

using Widths = std::vector<std::pair<float, float>>;

// The seven corners of the test piece; element i runs from corner i to corner i + 1.
const std::vector<FloatPoint> kHeptagon = {{-100, -60}, {0, -90},  {100, -60}, {120, 20},
                                           {60, 80},    {-60, 80}, {-120, 20}};

CDrawPiece* MakePolygon(const std::vector<FloatPoint>& points)
{
    CDrawFill fill;
    for (size_t i = 0; i < points.size(); ++i) {
        const FloatPoint a = points[i], b = points[(i + 1) % points.size()];
        fill.CDrawComposite::AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    }
    fill.m_dwState |= DOS_VALID;
    return new CDrawPiece(fill);
}

// The rectangle (-80, -50)-(80, 50) shown unfolded about x = 0: elements 0 to 2 the right half,
// 3 to 5 their mirrored twins (5 of 0, 4 of 1, 3 of 2).
CDrawPiece* MakeUnfolded()
{
    CDrawPiece* piece = MakePolygon({{0, -50}, {80, -50}, {80, 50}, {0, 50}, {-80, 50}, {-80, -50}});
    piece->AddInnerEntity(new CDrawLine(0, -70, 0, 70), PER_SYMMETRY_AXIS);
    for (int i = 0; i < 3; ++i)
        piece->AddEntityRelation(piece->GetOutlineElement(i), piece->GetOutlineElement(5 - i), PRT_MIRROR_TWIN);
    for (int i = 3; i < 6; ++i)
        piece->GetOutlineElement(i)->m_dwType |= DOT_MIRRORED;
    piece->m_dwFlags = 0x3;
    return piece;
}

// The relation record of the element's first row of the kind, null without one.
const CRelationInfo* Record(const CDrawPiece& piece, int element, int kind)
{
    const int row = piece.FindRelation(piece.GetOutlineElement(element), kind);
    if (row < 0)
        return nullptr;
    CRelationInfo* info = nullptr;
    piece.m_pRelations->GetAt(row, nullptr, nullptr, nullptr, &info);
    return info;
}

// The start and end widths of each element's seam line ({kNone, kNone} without one).
Widths SeamWidths(const CDrawPiece& piece)
{
    Widths out;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
        const CRelationInfo* info =
            piece.GetSeamLine(piece.GetOutlineElement(i)) ? Record(piece, i, PRT_SEAM_LINE) : nullptr;
        out.emplace_back(info ? info->GetFloat(1) : kNone, info ? info->GetFloat(2) : kNone);
    }
    return out;
}

// The kind of the corner at each element's end (kNoCorner without a corner row).
std::vector<int> CornerKinds(const CDrawPiece& piece)
{
    std::vector<int> out;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
        const CRelationInfo* info = Record(piece, i, PRT_SEAM_CORNER);
        out.push_back(info ? info->m_values[0] : kNoCorner);
    }
    return out;
}

// The number of the piece's marks of the role.
int MarksOf(const CDrawPiece& piece, int role)
{
    int n = 0;
    if (piece.m_pMarks)
        for (const CDrawObj* m : piece.m_pMarks->m_children)
            n += m && m->m_nRole == role;
    return n;
}

// The number of the piece's relation rows of the kind.
int RowsOf(const CDrawPiece& piece, int kind)
{
    int n = 0;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_RELATIONS); ++i) {
        int type = 0;
        piece.m_pRelations->GetAt(i, nullptr, nullptr, &type, nullptr);
        n += type == kind;
    }
    return n;
}

// Seam allowance of the width on every element of the piece, every corner extended.
CDrawPiece* WithSeamAllowance(CDrawPiece* piece, float width)
{
    std::vector<CDrawObj*> all;
    for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        all.push_back(piece->GetOutlineElement(i));
    const std::vector<int> ends(all.size(), 0);
    const std::vector<float> widths(all.size(), width);
    piece->SetSeamAllowance(all.data(), ends.data(), widths.data(), static_cast<int>(all.size()));
    piece->SetExtendedCorners(all.data(), ends.data(), static_cast<int>(all.size()));
    piece->NumberParts();
    return piece;
}

// The point of element i of the piece at the fraction of its way from its start.
FloatPoint Along(const CDrawPiece& piece, int i, float fraction)
{
    const CDrawObj* e = piece.GetOutlineElement(i);
    return {e->GetPointX(0) + (e->GetPointX(1) - e->GetPointX(0)) * fraction,
            e->GetPointY(0) + (e->GetPointY(1) - e->GetPointY(0)) * fraction};
}

class SeamAllowanceToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        // The table tests run SetUp again for each case: only the first one keeps the observer
        // that was there before, so that TearDown never puts back this fixture's own.
        auto previous = CPieceBar::SetSyncCallObserver([this](const char* member, CDrawPiece* base) {
            m_barCalls.push_back(member);
            m_barBases.push_back(base);
        });
        if (!m_bObserving)
            m_previousObserver = std::move(previous);
        m_bObserving = true;
        m_barCalls.clear();
        m_barBases.clear();
    }
    void TearDown() override
    {
        if (m_bObserving)
            CPieceBar::SetSyncCallObserver(std::move(m_previousObserver));
        m_bObserving = false;
        CToolTest::TearDown();
    }

    CDrawPiece* AddPiece(CDrawPiece* piece)
    {
        EXPECT_TRUE(Doc().AddObject(piece));
        return piece;
    }
    // The document's pattern pieces in slot order.
    std::vector<CDrawPiece*> Pieces()
    {
        std::vector<CDrawPiece*> out;
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e))
                out.push_back(p);
        return out;
    }
    CDrawPiece* OnlyPiece()
    {
        const std::vector<CDrawPiece*> pieces = Pieces();
        EXPECT_EQ(pieces.size(), 1u);
        return pieces.empty() ? nullptr : pieces[0];
    }
    // A click on element i of the document's only piece at the fraction of its way.
    void ClickElement(int i, float fraction)
    {
        const FloatPoint p = Along(*OnlyPiece(), i, fraction);
        Click(p.x, p.y);
    }
    // The tool has ended and left no state behind.
    void ExpectEnded()
    {
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Doc().GetIndexCount(), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
    }

    CPieceBar::SyncCallObserver m_previousObserver;
    bool m_bObserving = false;
    std::vector<std::string> m_barCalls;
    std::vector<CDrawPiece*> m_barBases;
};

// ---- The prompts ----

TEST(SeamAllowanceToolsPromptTest, EachStepShowsItsPromptAndTheWidthStepsReadAValue)
{
    struct Case {
        unsigned id;
        int step;
        const char* text;
        int mode;
    };
    const Case cases[] = {
        {kAdd, 0, "加缝边     请选择参与加缝边的样片，或点击净边加缝边处；右键结束选择", 0},
        {kAdd, 1, "加缝边          输入此处缝宽", 1},
        {kAdd, 2, "加缝边          请输入缝边宽度", 1},
        {kDelete, 0, "删除缝边     选择要删除缝边的裁片", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " step " << c.step);
        int mode = -1;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(c.id), c.step, mode), c.text);
        EXPECT_EQ(mode, c.mode);
    }
    EXPECT_EQ(CommandName(kAdd), "加缝边");
    EXPECT_EQ(CommandName(kDelete), "删除缝边");
}

TEST_F(SeamAllowanceToolsTest, EachStepPostsItsPromptAndCursor)
{
    AddPiece(MakePolygon(kHeptagon));
    Command(kAdd);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kAdd, 0)}));
    EXPECT_EQ(View().ToolCursor, 1);
    ClickElement(2, 0.3f);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kAdd, 1)}));
    EXPECT_EQ(View().ToolCursor, 16);
    EXPECT_EQ(m_h->PromptText(), "加缝边          输入此处缝宽");
    TypeValue(8);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kAdd, 0)}));
    EXPECT_EQ(View().ToolCursor, 1);
    MoveAndRightClick(150, 120);
    ExpectEnded();
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0)}));
}

// ---- Edge mode: the seam table ----

// The heptagon's element 4 starts with a right-angle corner at its end, so that a pass that
// resets the corners shows; edge picks are clicked at a fraction of their element's way (below
// one half near the start) and followed by their typed width.
TEST_F(SeamAllowanceToolsTest, EdgePicksGiveTheSeamTableAndUndoGivesTheRecordsBack)
{
    struct Pick {
        int element;
        float fraction;
        float width;
    };
    struct Case {
        const char* name;
        bool unfolded;
        std::vector<Pick> picks;
        Widths want;
        std::vector<int> corners;
    };
    const float n = kNone;
    const std::vector<int> untouched = {kNoCorner, kNoCorner, kNoCorner, kNoCorner, 2, kNoCorner, kNoCorner};
    const std::vector<int> extended(7, 0);
    const Case cases[] = {
        {"one pick: a constant width",
         false,
         {{3, 0.7f, 6}},
         {{n, n}, {n, n}, {n, n}, {6, 6}, {n, n}, {n, n}, {n, n}},
         untouched},
        {"both ends of one: tapered",
         false,
         {{3, 0.2f, 5}, {3, 0.8f, 12}},
         {{n, n}, {n, n}, {n, n}, {5, 12}, {n, n}, {n, n}, {n, n}},
         untouched},
        {"2 then 5",
         false,
         {{2, 0.5f, 6}, {5, 0.3f, 9}},
         {{n, n}, {n, n}, {6, 6}, {6, 6}, {6, 6}, {9, 9}, {n, n}},
         untouched},
        {"5 then 2",
         false,
         {{5, 0.6f, 9}, {2, 0.3f, 6}},
         {{9, 9}, {9, 9}, {6, 6}, {n, n}, {n, n}, {9, 9}, {9, 9}},
         untouched},
        {"a later pick near its end tapers from the carried width",
         false,
         {{1, 0.4f, 4}, {3, 0.9f, 10}},
         {{n, n}, {4, 4}, {4, 4}, {4, 10}, {n, n}, {n, n}, {n, n}},
         untouched},
        {"neighbours reset every corner",
         false,
         {{2, 0.3f, 6}, {3, 0.3f, 8}},
         {{n, n}, {n, n}, {6, 6}, {8, 8}, {n, n}, {n, n}, {n, n}},
         extended},
        {"across the closing corner",
         false,
         {{6, 0.3f, 7}, {0, 0.3f, 3}},
         {{3, 3}, {n, n}, {n, n}, {n, n}, {n, n}, {n, n}, {7, 7}},
         extended},
        {"unfolded: the twin gets the widths exchanged",
         true,
         {{0, 0.3f, 4}, {0, 0.9f, 8}},
         {{4, 8}, {n, n}, {n, n}, {n, n}, {n, n}, {8, 4}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        CDrawPiece* piece;
        if (c.unfolded) {
            piece = AddPiece(MakeUnfolded());
        } else {
            piece = MakePolygon(kHeptagon);
            auto corner = std::make_unique<CRelationInfo>();
            corner->m_values[0] = SCK_RIGHT_ANGLE;
            ASSERT_GE(
                piece->AddEntityRelation(piece->GetOutlineElement(4), nullptr, PRT_SEAM_CORNER, std::move(corner)), 0);
            AddPiece(piece);
        }
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        const int steps = UndoCount();
        Start(kAdd);
        for (const Pick& p : c.picks) {
            ClickElement(p.element, p.fraction);
            ASSERT_EQ(Step(), 1);
            EXPECT_EQ(TypeValue(p.width), -1);
            ASSERT_EQ(Step(), 0);
        }
        // Picking changed nothing in the document.
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_EQ(RecordBesideSlot(piece), before);
        MoveAndRightClick(170, 130);
        ExpectEnded();
        EXPECT_EQ(UndoCount(), steps + 1);
        CDrawPiece* edited = OnlyPiece();
        ASSERT_NE(edited, nullptr);
        EXPECT_EQ(SeamWidths(*edited), c.want);
        if (!c.corners.empty()) {
            EXPECT_EQ(CornerKinds(*edited), c.corners);
        }
        const std::vector<uint8_t> after = RecordBesideSlot(edited);

        // Undo gives the piece back as it was, byte for byte; redo the edited one.
        ASSERT_TRUE(Doc().Undo());
        ASSERT_EQ(Pieces().size(), 1u);
        EXPECT_EQ(RecordBesideSlot(OnlyPiece()), before);
        ASSERT_TRUE(Doc().Redo());
        EXPECT_EQ(RecordBesideSlot(OnlyPiece()), after);
        TearDown();
    }
}

// The old record kept 24 picks; thirty elements picked one by one all get their widths, and
// every element picked resets every corner.
TEST_F(SeamAllowanceToolsTest, MorePicksThanTheOldRecordHeldAllGetTheirWidths)
{
    std::vector<FloatPoint> circle;
    for (int i = 0; i < 30; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / 30;
        circle.push_back({static_cast<float>(120 * std::cos(a)), static_cast<float>(120 * std::sin(a))});
    }
    AddPiece(MakePolygon(circle));
    Start(kAdd);
    for (int i = 0; i < 30; ++i) {
        ClickElement(i, 0.3f);
        ASSERT_EQ(Step(), 1) << i;
        TypeValue(static_cast<float>(i + 1));
    }
    MoveAndRightClick(180, 140);
    ExpectEnded();
    Widths want;
    for (int i = 0; i < 30; ++i)
        want.emplace_back(static_cast<float>(i + 1), static_cast<float>(i + 1));
    EXPECT_EQ(SeamWidths(*OnlyPiece()), want);
    EXPECT_EQ(CornerKinds(*OnlyPiece()), std::vector<int>(30, 0));
}

// Misses, a second piece, a click at the width step, a right click before any pick, the end of
// the tool by another command: none records a step or touches the piece.
TEST_F(SeamAllowanceToolsTest, NothingIsRecordedUntilTheEditIsApplied)
{
    CDrawPiece* piece = AddPiece(MakePolygon(kHeptagon));
    AddLine(-190, -140, -150, -140);
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    const int steps = UndoCount();
    auto expectUntouched = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(UndoCount(), steps);
        ASSERT_EQ(Pieces().size(), 1u);
        EXPECT_EQ(Pieces()[0], piece);
        EXPECT_EQ(RecordBesideSlot(piece), before);
    };

    // A miss keeps the step.
    Start(kAdd);
    Click(170, -130);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kAdd);
    expectUntouched("a miss");
    // An edge picked, then a click instead of its width: the tool ends.
    ClickElement(2, 0.3f);
    EXPECT_EQ(Step(), 1);
    ClickElement(3, 0.3f);
    ExpectEnded();
    expectUntouched("a click at the width step");
    // An edge picked, then a right click instead of its width.
    Start(kAdd);
    ClickElement(2, 0.3f);
    MoveAndRightClick(170, 130);
    ExpectEnded();
    expectUntouched("a right click at the width step");
    // An edge and its width, then another command.
    Start(kAdd);
    ClickElement(2, 0.3f);
    TypeValue(5);
    Start(kDelete);
    EXPECT_EQ(View().CurrentCommand, kDelete);
    expectUntouched("another command");
    View().EndTool();
    // Piece mode: the piece clicked and the choice ended, no width typed.
    Start(kAdd);
    Click(0, 0);
    EXPECT_EQ(Step(), 0);
    MoveAndRightClick(170, 130);
    EXPECT_EQ(Step(), 2);
    View().EndTool();
    expectUntouched("piece mode without a width");
    // A right click with nothing chosen ends the tool.
    Start(kAdd);
    MoveAndRightClick(170, 130);
    ExpectEnded();
    expectUntouched("a right click with nothing chosen");
}

// ---- Piece mode ----

// Two pieces chosen by a click each (the heptagon at its reference point, the rectangle on its
// grain-less inside by a box), one width typed: every element of both gets it and every corner
// is extended; one undo step gives both records back byte for byte.
TEST_F(SeamAllowanceToolsTest, PieceModeGivesEveryElementOfEveryChosenPieceTheWidth)
{
    CDrawPiece* heptagon =
        AddPiece(MakePolygon({{-180, -60}, {-120, -90}, {-60, -60}, {-40, 20}, {-80, 80}, {-160, 80}, {-190, 20}}));
    CDrawPiece* rectangle = AddPiece(MakePiece(40, -50, 100, 80));
    CDrawPiece* untouched = AddPiece(MakePiece(150, 60, 40, 40));
    const std::vector<uint8_t> before[] = {RecordBesideSlot(heptagon), RecordBesideSlot(rectangle),
                                           RecordBesideSlot(untouched)};
    const int steps = UndoCount();
    Start(kAdd);
    const CDrawPoint h = heptagon->GetReferencePoint(), r = rectangle->GetReferencePoint();
    Click(h.GetPointX(0), h.GetPointY(0));
    Click(r.GetPointX(0), r.GetPointY(0));
    EXPECT_TRUE(heptagon->m_dwState & DOS_SELECTED);
    EXPECT_TRUE(rectangle->m_dwState & DOS_SELECTED);
    EXPECT_EQ(UndoCount(), steps);
    MoveAndRightClick(190, -140);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(View().ToolCursor, 16);
    EXPECT_EQ(Prompts().back(), Prompt(kAdd, 2));
    m_barCalls.clear();
    m_barBases.clear();
    EXPECT_EQ(TypeValue(12.5f), -1);
    ExpectEnded();
    EXPECT_EQ(UndoCount(), steps + 1);

    const std::vector<CDrawPiece*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 3u);
    // The copies take the pieces' slots.
    EXPECT_EQ(SeamWidths(*pieces[0]), Widths(7, {12.5f, 12.5f}));
    EXPECT_EQ(CornerKinds(*pieces[0]), std::vector<int>(7, 0));
    EXPECT_EQ(SeamWidths(*pieces[1]), Widths(4, {12.5f, 12.5f}));
    EXPECT_EQ(CornerKinds(*pieces[1]), std::vector<int>(4, 0));
    EXPECT_EQ(pieces[2], untouched);
    EXPECT_EQ(SeamWidths(*pieces[2]), Widths(4, {kNone, kNone}));
    // The cut-piece bar hears of each piece in the document.
    const std::vector<std::string> perPiece = {"SyncSeamAllowanceEdges", "SyncEdgeGroup", "SyncSeamAllowanceElement",
                                               "UpdateCutPiece", "SyncRecompute"};
    std::vector<std::string> wantCalls = perPiece;
    wantCalls.insert(wantCalls.end(), perPiece.begin(), perPiece.end());
    EXPECT_EQ(m_barCalls, wantCalls);
    ASSERT_EQ(m_barBases.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(m_barBases[i], pieces[i / 5]) << i;

    ASSERT_TRUE(Doc().Undo());
    const std::vector<CDrawPiece*> back = Pieces();
    ASSERT_EQ(back.size(), 3u);
    std::vector<std::vector<uint8_t>> got;
    for (CDrawPiece* p : back)
        got.push_back(RecordBesideSlot(p));
    // Undo puts what it brings back on top: the records are compared in any order.
    std::vector<std::vector<uint8_t>> want(std::begin(before), std::end(before));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

// A folded half whose left side is the symmetry axis: the axis takes no width (the seam outline
// runs along the fold, at width 0) and no corner stands at either of its ends (after element 2,
// the axis's start, and after the axis itself).
TEST_F(SeamAllowanceToolsTest, PieceModeLeavesTheSymmetryAxisAlone)
{
    CDrawPiece* piece = AddPiece(MakePiece(0, -50, 80, 100));
    piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
    Start(kAdd);
    Click(piece->GetReferencePoint().GetPointX(0), piece->GetReferencePoint().GetPointY(0));
    MoveAndRightClick(170, 130);
    TypeValue(5);
    ExpectEnded();
    EXPECT_EQ(SeamWidths(*OnlyPiece()), (Widths{{5, 5}, {5, 5}, {5, 5}, {0, 0}}));
    EXPECT_EQ(CornerKinds(*OnlyPiece()), (std::vector<int>{0, 0, kNoCorner, kNoCorner}));
}

// A piece chosen by a box (dragged down and to the right around it) counts as a click on it.
TEST_F(SeamAllowanceToolsTest, APieceChosenByABoxTakesTheWidth)
{
    AddPiece(MakePiece(-50, -40, 100, 80));
    Start(kAdd);
    m_h->Play(
        {{Do::Move, -70, -60}, {Do::Press, -70, -60}, {Do::Drag, 0, 0}, {Do::Drag, 70, 60}, {Do::Release, 70, 60}});
    EXPECT_TRUE(OnlyPiece()->m_dwState & DOS_SELECTED);
    MoveAndRightClick(170, 130);
    ASSERT_EQ(Step(), 2);
    TypeValue(10);
    ExpectEnded();
    EXPECT_EQ(SeamWidths(*OnlyPiece()), Widths(4, {10, 10}));
}

// ---- Widths ----

// A width below 0, above 1,000 mm or not a number is refused with a message: the tool stays at
// its step and nothing is recorded; 0 and 1,000 are taken.
TEST_F(SeamAllowanceToolsTest, AWidthOutsideZeroToAThousandIsRefusedAndTheStepStays)
{
    struct Case {
        const char* name;
        bool pieceMode;
        float width;
        bool taken;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"negative", false, -0.5f, false},
        {"above 1000", false, 1000.5f, false},
        {"not a number", false, nan, false},
        {"infinite", false, inf, false},
        {"zero", false, 0.0f, true},
        {"1000", false, 1000.0f, true},
        {"negative, piece mode", true, -3.0f, false},
        {"not a number, piece mode", true, nan, false},
        {"above 1000, piece mode", true, 2000.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        CDrawPiece* piece = AddPiece(MakePolygon(kHeptagon));
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        const int steps = UndoCount();
        Start(kAdd);
        if (c.pieceMode) {
            Click(piece->GetReferencePoint().GetPointX(0), piece->GetReferencePoint().GetPointY(0));
            MoveAndRightClick(170, 130);
        } else {
            ClickElement(3, 0.3f);
        }
        const int step = c.pieceMode ? 2 : 1;
        ASSERT_EQ(Step(), step);
        {
            CMessageBoxCapture boxes;
            // The command bar drops a number it cannot read, so the tool is given it directly.
            View().ToolAddSeamAllowance(TOOL_TYPEDREL, c.width, 0.0f);
            if (c.taken) {
                EXPECT_TRUE(boxes.m_requests.empty());
                EXPECT_EQ(Step(), 0);
            } else {
                ASSERT_EQ(boxes.m_requests.size(), 1u);
                EXPECT_EQ(boxes.m_requests[0].text, "缝宽应在0到1000毫米之间，请重新输入...");
                EXPECT_EQ(View().CurrentCommand, kAdd);
                EXPECT_EQ(Step(), step);
            }
        }
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_EQ(RecordBesideSlot(piece), before);
        if (!c.taken) {
            // A good width then goes through.
            TypeValue(4);
            if (!c.pieceMode)
                MoveAndRightClick(170, 130);
            ExpectEnded();
            EXPECT_EQ(SeamWidths(*OnlyPiece())[3], std::make_pair(4.0f, 4.0f));
        } else {
            MoveAndRightClick(170, 130);
            EXPECT_EQ(SeamWidths(*OnlyPiece())[3], std::make_pair(c.width, c.width));
        }
        TearDown();
    }
}

// A relative point typed where a width is read is refused by the view: no width, the same step.
TEST_F(SeamAllowanceToolsTest, ATypedPointIsNoWidth)
{
    AddPiece(MakePolygon(kHeptagon));
    Start(kAdd);
    ClickElement(3, 0.3f);
    ASSERT_EQ(Step(), 1);
    EXPECT_EQ(TypeOffset(5, 0), 0);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(View().CurrentCommand, kAdd);
    EXPECT_EQ(TypeValue(6), -1);
    MoveAndRightClick(170, 130);
    EXPECT_EQ(SeamWidths(*OnlyPiece())[3], std::make_pair(6.0f, 6.0f));
}

// Units: a width typed in centimetres arrives in millimetres.
TEST_F(SeamAllowanceToolsTest, AWidthTypedInCentimetresIsTakenInMillimetres)
{
    Doc().m_nUnit = 1;
    AddPiece(MakePolygon(kHeptagon));
    Start(kAdd);
    ClickElement(3, 0.3f);
    TypeValue(1.0f);
    MoveAndRightClick(170, 130);
    EXPECT_EQ(SeamWidths(*OnlyPiece())[3], std::make_pair(10.0f, 10.0f));
}

// Undo and redo end a running tool first: its picks name entities that the step takes out.
TEST_F(SeamAllowanceToolsTest, UndoAndRedoEndTheRunningTool)
{
    AddLine(-190, -140, -150, -140);
    CDrawPiece* piece = AddPiece(MakePolygon(kHeptagon));
    for (bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        Start(kAdd);
        ClickElement(2, 0.3f);
        TypeValue(5);
        ClickElement(3, 0.3f);
        ASSERT_EQ(Step(), 1);
        if (redo)
            View().OnEditRedo();
        else
            View().OnEditUndo();
        ExpectEnded();
        // A right click now repeats the tool afresh: nothing of the old picks is applied.
        Start(kAdd);
        MoveAndRightClick(170, 130);
        ExpectEnded();
        if (!redo) {
            EXPECT_EQ(Pieces().size(), 0u);
            View().OnEditRedo();
        }
        ASSERT_EQ(Pieces().size(), 1u);
        EXPECT_EQ(Pieces()[0], piece);
        EXPECT_EQ(SeamWidths(*piece), Widths(7, {kNone, kNone}));
    }
}

// ---- The cut-piece bar ----

// Edge mode tells the bar of the piece now in the document: the widths, the dart caps, the
// corners when they were reset, the cut piece and the grading points.
TEST_F(SeamAllowanceToolsTest, EdgeModeTellsThePieceBar)
{
    struct Case {
        const char* name;
        std::vector<int> elements;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"apart", {1, 4}, {"SyncSeamAllowanceEdges", "SyncSeamAllowanceElement", "UpdateCutPiece", "SyncRecompute"}},
        {"neighbours",
         {1, 2},
         {"SyncSeamAllowanceEdges", "SyncSeamAllowanceElement", "SyncEdgeGroup", "SyncSeamAllowanceElement",
          "UpdateCutPiece", "SyncRecompute"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AddPiece(MakePolygon(kHeptagon));
        Start(kAdd);
        for (int e : c.elements) {
            ClickElement(e, 0.3f);
            TypeValue(5);
        }
        EXPECT_TRUE(m_barCalls.empty());
        MoveAndRightClick(170, 130);
        EXPECT_EQ(m_barCalls, c.calls);
        for (CDrawPiece* base : m_barBases)
            EXPECT_EQ(base, OnlyPiece());
        TearDown();
    }
}

// In a graded set the other sizes take the very entries of the base size's edit: a width per
// pick at the picked end, carried forward from there, not the first and last width at every
// picked element's two ends.
TEST_F(SeamAllowanceToolsTest, EdgeModeGivesTheOtherSizesOfAGradedSetTheBaseSizesWidths)
{
    struct Pick {
        int element;
        float fraction;
        float width;
    };
    struct Case {
        const char* name;
        std::vector<Pick> picks;
    };
    const Case cases[] = {
        {"a later pick near its end tapers from the carried width", {{1, 0.4f, 4}, {3, 0.9f, 10}}},
        {"5 then 2", {{5, 0.6f, 9}, {2, 0.3f, 6}}},
        {"an end, then a start", {{2, 0.8f, 3}, {4, 0.2f, 11}}},
        {"neighbours reset every corner", {{2, 0.3f, 6}, {3, 0.7f, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        CPieceBar* bar = m_h->Frame().m_wndPieceBar;
        // S (the base size), M and L: the heptagon grown by 10 % a size.
        for (const auto& [size, scale] : {std::pair{"S", 1.0f}, std::pair{"M", 1.1f}, std::pair{"L", 1.2f}}) {
            std::vector<FloatPoint> corners = kHeptagon;
            for (FloatPoint& p : corners)
                p = {p.x * scale, p.y * scale};
            std::unique_ptr<CDrawPiece> piece(MakePolygon(corners));
            piece->m_strName = "front";
            piece->m_strMaterial = "cloth";
            piece->m_strSize = size;
            piece->NumberParts();
            ASSERT_TRUE(bar->AddCutPiece(new CDrawCutPiece(*piece, 0)));
            if (scale == 1.0f)
                AddPiece(piece.release());
        }
        bar->m_bGradedSet = true;
        bar->m_strBaseSize = "S";
        Start(kAdd);
        for (const Pick& p : c.picks) {
            ClickElement(p.element, p.fraction);
            TypeValue(p.width);
        }
        MoveAndRightClick(170, 130);
        ExpectEnded();
        const Widths base = SeamWidths(*OnlyPiece());
        const std::vector<int> corners = CornerKinds(*OnlyPiece());
        ASSERT_EQ(bar->m_pieces.size(), 3u);
        for (const CDrawCutPiece* cut : bar->m_pieces) {
            SCOPED_TRACE(cut->m_info.GetText(CutPieceInfo::kSizeName));
            EXPECT_EQ(SeamWidths(*cut), base);
            EXPECT_EQ(CornerKinds(*cut), corners);
        }
        TearDown();
    }
}

// ---- 删除缝边 ----

TEST_F(SeamAllowanceToolsTest, DeleteTakesTheSeamAllowanceAwayAsOneStep)
{
    CDrawPiece* piece = MakePolygon(kHeptagon);
    std::vector<CDrawObj*> all;
    for (int i = 0; i < 7; ++i)
        all.push_back(piece->GetOutlineElement(i));
    const std::vector<int> ends(7, 0);
    const std::vector<float> widths(7, 10.0f);
    piece->SetSeamAllowance(all.data(), ends.data(), widths.data(), 7);
    piece->SetExtendedCorners(all.data(), ends.data(), 7);
    ASSERT_NE(piece->m_pSeamOutline, nullptr);
    AddPiece(piece);
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    const int steps = UndoCount();

    Command(kDelete);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kDelete, 0)}));
    // Inside the piece, away from its lines: within 20 mm of none, so nothing is hit.
    Click(-30, 30);
    ExpectEnded();
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(RecordBesideSlot(piece), before);

    Start(kDelete);
    const FloatPoint p = Along(*piece, 3, 0.5f);
    Click(p.x + 8, p.y);
    ExpectEnded();
    EXPECT_EQ(UndoCount(), steps + 1);
    // A copy without seam lines and corners takes the piece's place; the piece is left as it was.
    CDrawPiece* edited = OnlyPiece();
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited, piece);
    EXPECT_EQ(edited->m_pSeamOutline, nullptr);
    EXPECT_EQ(SeamWidths(*edited), Widths(7, {kNone, kNone}));
    EXPECT_EQ(CornerKinds(*edited), std::vector<int>(7, kNoCorner));
    EXPECT_EQ(edited->GetEntityCount(CDrawPiece::PART_OUTLINE), 7);
    EXPECT_EQ(RecordBesideSlot(piece), before);
    const std::vector<uint8_t> after = RecordBesideSlot(edited);

    // A piece without seam allowance: the tool ends, no step.
    Start(kDelete);
    Click(p.x, p.y);
    ExpectEnded();
    EXPECT_EQ(UndoCount(), steps + 1);

    ASSERT_TRUE(Doc().Undo());
    ASSERT_EQ(Pieces().size(), 1u);
    EXPECT_EQ(Pieces()[0], piece);
    EXPECT_EQ(RecordBesideSlot(piece), before);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(OnlyPiece(), edited);
    EXPECT_EQ(RecordBesideSlot(edited), after);
}

TEST_F(SeamAllowanceToolsTest, DeleteEndsOnARightClick)
{
    AddPiece(MakePolygon(kHeptagon));
    Start(kDelete);
    MoveAndRightClick(0, -90);
    ExpectEnded();
}

// A round corner and a bevel leave marks on the net outline: they go with the seam allowance,
// with their relation rows, so that nothing of them is drawn or cut afterwards.
TEST_F(SeamAllowanceToolsTest, DeleteTakesTheRoundAndBevelCornerMarks)
{
    CDrawPiece* piece = WithSeamAllowance(MakePiece(0, 0, 100, 60), 10.0f);
    piece->SetSeamCorner(piece->GetOutlineElement(0), SCK_ROUND, 1, 0, 0.0f, 8.0f, 0.0f, 0.0f);
    piece->SetSeamCorner(piece->GetOutlineElement(2), SCK_BEVEL, 1, 0, 0.0f, 0.0f, 5.0f, 7.0f);
    piece->NumberParts();
    ASSERT_EQ(MarksOf(*piece, PER_ROUND_CORNER), 1);
    ASSERT_EQ(MarksOf(*piece, PER_BEVEL_CORNER), 1);
    ASSERT_EQ(RowsOf(*piece, PRT_ROUND_CORNER), 1);
    ASSERT_EQ(RowsOf(*piece, PRT_BEVEL_CORNER), 1);
    AddPiece(piece);
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    const int steps = UndoCount();

    Start(kDelete);
    Click(108, 30);
    ExpectEnded();
    EXPECT_EQ(UndoCount(), steps + 1);
    CDrawPiece* edited = OnlyPiece();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->m_pSeamOutline, nullptr);
    for (const int role : {PER_CORNER_PIECE, PER_ROUND_CORNER, PER_BEVEL_CORNER})
        EXPECT_EQ(MarksOf(*edited, role), 0) << "role " << role;
    for (const int kind : {PRT_SEAM_LINE, PRT_SEAM_CORNER, PRT_ROUND_CORNER, PRT_BEVEL_CORNER})
        EXPECT_EQ(RowsOf(*edited, kind), 0) << "kind " << kind;
    EXPECT_EQ(std::unique_ptr<CDrawFill>(edited->MakeOutlineWithCorners()), nullptr);
    EXPECT_EQ(edited->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(OnlyPiece(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), before);
}

// Notches cut from the seam line: the deletion clears their link to it and builds them again
// from the net edge inwards.
TEST_F(SeamAllowanceToolsTest, DeleteLaysTheNotchesOnTheNetEdge)
{
    CDrawPiece* piece = WithSeamAllowance(MakePiece(0, 0, 100, 60), 10.0f);
    CDrawObj* right = piece->GetOutlineElement(1);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 20.0f;
    notches->m_pPiece = piece;
    ASSERT_TRUE(notches->BuildMarks(right, piece->GetSeamLine(right)));
    ASSERT_TRUE(piece->AddMark(notches));
    piece->NumberParts();
    ASSERT_EQ(notches->m_pCutEdge, piece->GetSeamLine(right));
    // Cut from the seam line at x = 110.
    ASSERT_GT(notches->GetBounds().GetPointX(1), 100.5f);
    AddPiece(piece);

    Start(kDelete);
    Click(108, 30);
    ExpectEnded();
    CDrawPiece* edited = OnlyPiece();
    ASSERT_NE(edited, nullptr);
    ASSERT_NE(edited, piece);
    CDrawNotches* moved = nullptr;
    for (CDrawObj* m : edited->m_pMarks->m_children)
        if (auto* n = dynamic_cast<CDrawNotches*>(m))
            moved = n;
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->m_pCutEdge, nullptr);
    EXPECT_EQ(edited->GetRelationPartner(edited->GetOutlineElement(1), PRT_NOTCH), moved);
    ASSERT_GT(moved->GetChildCount(), 0);
    // The notch now runs from the net edge at x = 100 inwards, 5 deep, 20 from the edge's start.
    const CDrawRect box = moved->GetBounds();
    float minX = box.GetPointX(0), maxX = minX, minY = box.GetPointY(0), maxY = minY;
    for (int i = 1; i < box.GetPointCount(); ++i) {
        minX = std::min(minX, box.GetPointX(i));
        maxX = std::max(maxX, box.GetPointX(i));
        minY = std::min(minY, box.GetPointY(i));
        maxY = std::max(maxY, box.GetPointY(i));
    }
    EXPECT_NEAR(maxX, 100.0f, 1e-3f);
    EXPECT_LT(minX, 100.0f);
    EXPECT_LE(minY, 20.0f + 1e-3f);
    EXPECT_GE(maxY, 20.0f - 1e-3f);
}

// An unfolded piece loses the seam allowance on both halves; the twins stay paired and the piece
// stays unfolded.
TEST_F(SeamAllowanceToolsTest, DeleteOnAnUnfoldedPiece)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
    piece->m_dwFlags = 0x2;
    CDrawObj* elements[3];
    int atEnd[3] = {0, 0, 0};
    float widths[3] = {10, 10, 10};
    for (int i = 0; i < 3; ++i)
        elements[i] = piece->GetOutlineElement(i);
    piece->SetSeamAllowance(elements, atEnd, widths, 3);
    ASSERT_EQ(piece->UnfoldSymmetric(nullptr), piece);
    piece->RebuildSeamAllowance();
    piece->RebuildSeamCorners(false);
    piece->NumberParts();
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 6);
    ASSERT_EQ(SeamWidths(*piece), Widths(6, {10, 10}));
    const uint32_t flags = piece->m_dwFlags;
    AddPiece(piece);
    const std::vector<uint8_t> before = RecordBesideSlot(piece);

    Start(kDelete);
    Click(-108, 30); // beside the left half's outer edge
    ExpectEnded();
    CDrawPiece* edited = OnlyPiece();
    ASSERT_NE(edited, piece);
    EXPECT_EQ(edited->m_pSeamOutline, nullptr);
    EXPECT_EQ(SeamWidths(*edited), Widths(6, {kNone, kNone}));
    EXPECT_EQ(CornerKinds(*edited), std::vector<int>(6, kNoCorner));
    EXPECT_EQ(edited->m_dwFlags, flags);
    ASSERT_EQ(edited->GetEntityCount(CDrawPiece::PART_OUTLINE), 6);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(edited->GetMirrorTwin(edited->GetOutlineElement(i)), edited->GetOutlineElement(5 - i)) << i;

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(OnlyPiece(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), before);
}

// ---- An edit that changes nothing ----

// Widths given again as they stand, in either mode, and picks only on the symmetry axis leave
// the pieces as they are: no undo step, the same pieces in the document, the bar not told. Of
// two chosen pieces only the one that changes is replaced.
TEST_F(SeamAllowanceToolsTest, AnEditThatChangesNothingRecordsNothing)
{
    struct Case {
        const char* name;
        std::function<void()> setUp, edit;
    };
    auto edgePicks = [&] {
        Start(kAdd);
        ClickElement(3, 0.3f);
        TypeValue(6);
        ClickElement(5, 0.3f);
        TypeValue(9);
        MoveAndRightClick(170, 130);
    };
    auto pieceWidth = [&] {
        Start(kAdd);
        const CDrawPoint r = OnlyPiece()->GetReferencePoint();
        Click(r.GetPointX(0), r.GetPointY(0));
        MoveAndRightClick(170, 130);
        TypeValue(12.5f);
    };
    const Case cases[] = {
        {"edge mode, the same widths again",
         [&] {
             AddPiece(MakePolygon(kHeptagon));
             edgePicks();
         },
         edgePicks},
        {"edge mode, picks only on the symmetry axis",
         [&] {
             CDrawPiece* piece = AddPiece(MakePiece(0, -50, 80, 100));
             piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
         },
         [&] {
             Start(kAdd);
             ClickElement(3, 0.3f);
             TypeValue(5);
             ClickElement(3, 0.8f);
             TypeValue(8);
             MoveAndRightClick(170, 130);
         }},
        {"piece mode, the same width again",
         [&] {
             AddPiece(MakePolygon(kHeptagon));
             pieceWidth();
         },
         pieceWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setUp();
        CDrawPiece* piece = OnlyPiece();
        ASSERT_NE(piece, nullptr);
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        const int steps = UndoCount();
        m_barCalls.clear();
        c.edit();
        ExpectEnded();
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_EQ(OnlyPiece(), piece);
        EXPECT_EQ(RecordBesideSlot(piece), before);
        EXPECT_TRUE(m_barCalls.empty());
        TearDown();
    }

    // Two pieces chosen, one of which has the width already.
    SetUp();
    CDrawPiece* done = AddPiece(WithSeamAllowance(MakePiece(-150, -50, 100, 80), 7.0f));
    CDrawPiece* bare = AddPiece(MakePiece(40, -50, 100, 80));
    const std::vector<uint8_t> doneBefore = RecordBesideSlot(done);
    const int steps = UndoCount();
    m_barCalls.clear();
    Start(kAdd);
    for (CDrawPiece* p : {done, bare})
        Click(p->GetReferencePoint().GetPointX(0), p->GetReferencePoint().GetPointY(0));
    MoveAndRightClick(190, -140);
    TypeValue(7);
    ExpectEnded();
    EXPECT_EQ(UndoCount(), steps + 1);
    const std::vector<CDrawPiece*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], done);
    EXPECT_EQ(RecordBesideSlot(done), doneBefore);
    EXPECT_NE(pieces[1], bare);
    EXPECT_EQ(SeamWidths(*pieces[1]), Widths(4, {7, 7}));
    for (CDrawPiece* base : m_barBases)
        EXPECT_EQ(base, pieces[1]);
}

// ---- The choice of pieces ----

// A piece clicked in piece mode is marked as chosen until the tool lets it go: another command,
// an undo, or a switch to edge mode by a click on an outline element clear the mark, and the copy
// that takes the piece's place is not marked.
TEST_F(SeamAllowanceToolsTest, AChosenPieceIsNoLongerMarkedOnceTheToolLetsItGo)
{
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"another command", [&] { Start(kDelete); }},
        {"the end of the tool", [&] { View().EndTool(); }},
        {"an undo", [&] { View().OnEditUndo(); }},
        {"an outline element picked and applied",
         [&] {
             ClickElement(2, 0.3f);
             EXPECT_FALSE(Pieces()[0]->m_dwState & DOS_SELECTED) << "the piece mode's choice is dropped";
             TypeValue(5);
             MoveAndRightClick(170, 130);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AddLine(-190, -140, -150, -140); // something to undo
        CDrawPiece* piece = AddPiece(MakePolygon(kHeptagon));
        Start(kAdd);
        Click(piece->GetReferencePoint().GetPointX(0), piece->GetReferencePoint().GetPointY(0));
        ASSERT_TRUE(piece->m_dwState & DOS_SELECTED);
        ASSERT_EQ(Step(), 0);
        c.leave();
        if (View().CurrentCommand == kDelete)
            View().EndTool();
        ExpectEnded();
        for (CDrawPiece* p : Pieces())
            EXPECT_FALSE(p->m_dwState & DOS_SELECTED);
        EXPECT_FALSE(piece->m_dwState & DOS_SELECTED);
        TearDown();
    }
}

// ---- The commands in the program ----

// Both commands from 样片处理 > 缝边 and from the 缝边 toolbar: enabled, the view's tool with its
// step function and cursor, checked while they run, the prompt in the command bar.
TEST(SeamAllowanceToolsProgramTest, BothCommandsRunFromTheirMenuAndToolbarButtons)
{
    ExpectCommandsRunFromMenuAndToolbar({QStringLiteral("样片处理(&P)"), QStringLiteral("缝边")}, {kAdd, kDelete},
                                        ID_VIEW_SEAM_TOOLBAR, [](CDesignView& view, const CDesignView::ToolRow& row) {
                                            EXPECT_EQ(row.step, row.id == kAdd ? &CDesignView::ToolAddSeamAllowance
                                                                               : &CDesignView::ToolDeleteSeamAllowance);
                                            EXPECT_EQ(row.preview, nullptr);
                                            EXPECT_EQ(view.ToolCursor, 1);
                                        });
}

} // namespace seamallowancetoolstest
