// The seam corner tool (加切角) and the seam step tool (段差生成) played through the pattern view:
// each corner kind at either end of a picked edge, several picks extended at once (far more than
// a hundred too), the parallel-line kind's reference step, pieces without relations; the step
// from either end with its mirror twin, the dialog's values as stored (a plain seam line's
// unwritten position shown as 0), the centimetre unit, a step beyond the edge; nothing recorded
// before a change is applied, one undo step giving the records back byte for byte; the piece
// bar's calls; the prompts; both commands from the 样片处理 menu and the 缝边 toolbar; and a
// picture of a piece with seam allowance, a round corner and a step.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "bars/PieceBar.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "dialogs/CornerStyleDlg.h"
#include "dialogs/SeamStepDlg.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using namespace toolharness;

namespace seamcornertoolstest {

constexpr unsigned kCorner = 32942;
constexpr unsigned kStep = 32944;

// A seam-corner record as the piece holds it.
struct Corner {
    int element; // outline index of the element the record is attached to
    int kind, side;
    float a, b;
};

// The seam-line record of an element: kind, widths, position, angle, end flag.
struct SeamRecord {
    uint32_t kind;
    float v1, v2, position, angle;
    int flag;
    bool operator==(const SeamRecord&) const = default;
};
std::ostream& operator<<(std::ostream& os, const SeamRecord& r)
{
    return os << "{kind " << r.kind << ", " << r.v1 << ", " << r.v2 << ", at " << r.position << ", angle " << r.angle
              << ", flag " << r.flag << "}";
}

CRelationInfo* RecordOf(CDrawPiece& piece, const CDrawObj* e, int type)
{
    const int row = piece.FindRelation(e, type);
    if (row < 0 || !piece.m_pRelations)
        return nullptr;
    CDrawObj *a = nullptr, *b = nullptr;
    int t = 0;
    CRelationInfo* info = nullptr;
    piece.m_pRelations->GetAt(row, &a, &b, &t, &info);
    return info;
}

// Every seam-corner record of the piece, by outline position.
std::vector<Corner> CornersOf(CDrawPiece& piece)
{
    std::vector<Corner> out;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        if (CRelationInfo* info = RecordOf(piece, piece.GetOutlineElement(i), PRT_SEAM_CORNER))
            out.push_back({i, info->m_values[0], info->m_values[1], info->GetFloat(2), info->GetFloat(3)});
    return out;
}

SeamRecord SeamOf(CDrawPiece& piece, int element)
{
    CRelationInfo* info = RecordOf(piece, piece.GetOutlineElement(element), PRT_SEAM_LINE);
    if (!info)
        return {};
    return {static_cast<uint32_t>(info->m_values[0]),
            info->GetFloat(1),
            info->GetFloat(2),
            info->GetFloat(3),
            info->GetFloat(4),
            info->m_values[5]};
}

// Plays the user in every dialog while it lives: the answers in turn, the last one again.
class CDialogHand {
public:
    explicit CDialogHand(std::vector<std::function<int(CDialog&)>> answers) : m_answers(std::move(answers))
    {
        m_previous = CDialog::SetModalHandler([this](CDialog& dlg) {
            m_templates.push_back(dlg.GetTemplateId());
            const size_t i = m_calls < m_answers.size() ? m_calls : m_answers.size() - 1;
            ++m_calls;
            return m_answers[i](dlg);
        });
    }
    ~CDialogHand() { CDialog::SetModalHandler(std::move(m_previous)); }
    CDialogHand(const CDialogHand&) = delete;
    CDialogHand& operator=(const CDialogHand&) = delete;

    size_t m_calls = 0;
    std::vector<unsigned> m_templates;

private:
    std::vector<std::function<int(CDialog&)>> m_answers;
    CDialog::ModalHandler m_previous;
};

int Cancel(CDialog&)
{
    return IDCANCEL;
}

// The corner dialog answered with a kind and its values.
std::function<int(CDialog&)> CornerAnswer(int kind, const char* angle = "0", const char* radius = "2",
                                          const char* cut1 = "2", const char* cut2 = "2")
{
    return [=](CDialog& d) {
        auto& dlg = static_cast<CCornerStyleDlg&>(d);
        dlg.m_pKind->setCurrentIndex(kind);
        dlg.m_pAngle->setText(QString::fromUtf8(angle));
        dlg.m_pRadius->setText(QString::fromUtf8(radius));
        dlg.m_pCut1->setText(QString::fromUtf8(cut1));
        dlg.m_pCut2->setText(QString::fromUtf8(cut2));
        return IDOK;
    };
}

// What the seam step dialog showed when it opened.
struct StepShown {
    std::string distance, inner, outer, angle;
    int kind = -2;
    bool operator==(const StepShown&) const = default;
};
std::ostream& operator<<(std::ostream& os, const StepShown& s)
{
    return os << "{" << s.distance << ", " << s.inner << ", " << s.outer << ", " << s.angle << ", kind " << s.kind
              << "}";
}

// The seam step dialog: what it shows is kept, then it is answered with the values (display
// unit) or, with distance null, cancelled.
std::function<int(CDialog&)> StepAnswer(StepShown* shown, const char* distance, const char* inner = "10",
                                        const char* outer = "20", int kind = 0, const char* angle = "0")
{
    return [=](CDialog& d) {
        auto& dlg = static_cast<CSeamStepDlg&>(d);
        if (shown)
            *shown = {dlg.m_pDistance->text().toStdString(), dlg.m_pInner->text().toStdString(),
                      dlg.m_pOuter->text().toStdString(), dlg.m_pAngle->text().toStdString(),
                      dlg.m_pKind->currentIndex()};
        if (!distance)
            return IDCANCEL;
        dlg.m_pDistance->setText(QString::fromUtf8(distance));
        dlg.m_pInner->setText(QString::fromUtf8(inner));
        dlg.m_pOuter->setText(QString::fromUtf8(outer));
        dlg.m_pKind->setCurrentIndex(kind);
        dlg.m_pAngle->setText(QString::fromUtf8(angle));
        return IDOK;
    };
}

class SeamCornerToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_syncs.clear();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        m_previous = CPieceBar::SetSyncCallObserver([this](const char* member, CDrawPiece* base) {
            m_syncs.push_back({member, base});
        });
    }
    void TearDown() override
    {
        CPieceBar::SetSyncCallObserver(std::move(m_previous));
        CToolTest::TearDown();
    }

    // The rectangle (0, 0)-(100, 60): elements 0 bottom (0,0)-(100,0), 1 right, 2 top, 3 left
    // (0,60)-(0,0); each with a seam width of `seam` unless it is 0 (then no seam allowance and
    // no relation table).
    CDrawPiece* AddPiece(float seam = 10.0f, float x = 0, float y = 0, float w = 100, float h = 60)
    {
        CDrawPiece* piece = MakePiece(x, y, w, h);
        if (seam > 0.0f) {
            CDrawObj* elements[4];
            int atEnd[4] = {0, 0, 0, 0};
            float widths[4] = {seam, seam, seam, seam};
            for (int i = 0; i < 4; ++i)
                elements[i] = piece->GetOutlineElement(i);
            piece->SetSeamAllowance(elements, atEnd, widths, 4);
        }
        piece->m_strName = "前片";
        piece->NumberParts();
        EXPECT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        return piece;
    }
    // The half (0,0)-(100,60) with the left edge as its axis, seam width 10, shown unfolded:
    // elements 0 bottom (0,0)-(100,0), 1 right, 2 top (100,60)-(0,60), 3 top's twin
    // (0,60)-(-100,60), 4 right's twin, 5 bottom's twin (-100,0)-(0,0).
    CDrawPiece* AddUnfoldedPiece()
    {
        CDrawPiece* piece = MakePiece(0, 0, 100, 60);
        CDrawObj* axis = piece->GetOutlineElement(3);
        axis->m_nRole = PER_SYMMETRY_AXIS;
        piece->m_dwFlags = 0x2;
        CDrawObj* elements[3];
        int atEnd[3] = {0, 0, 0};
        float widths[3] = {10, 10, 10};
        for (int i = 0; i < 3; ++i)
            elements[i] = piece->GetOutlineElement(i);
        piece->SetSeamAllowance(elements, atEnd, widths, 3);
        EXPECT_EQ(piece->UnfoldSymmetric(nullptr), piece);
        piece->RebuildSeamAllowance();
        piece->RebuildSeamCorners(false);
        piece->NumberParts();
        EXPECT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        return piece;
    }
    // The only pattern piece of the document.
    CDrawPiece* ThePiece()
    {
        CDrawPiece* found = nullptr;
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e)) {
                EXPECT_EQ(found, nullptr);
                found = p;
            }
        return found;
    }
    std::vector<std::string> SyncNames()
    {
        std::vector<std::string> out;
        for (const auto& s : m_syncs)
            out.push_back(s.first);
        return out;
    }
    // The tool ended, holding nothing.
    void ExpectEnded()
    {
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        EXPECT_EQ(Doc().GetIndexCount(), 0);
    }
    // The undo steps recorded since the last piece was added.
    int Recorded() { return UndoCount() - m_base; }
    // One undo step: undo gives the piece's old record back, redo the new one.
    void ExpectOneStepBackAndForth(const std::vector<uint8_t>& before)
    {
        const std::vector<uint8_t> after = RecordBesideSlot(ThePiece());
        EXPECT_NE(after, before);
        EXPECT_EQ(Recorded(), 1);
        EXPECT_EQ(RedoCount(), 0);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(RecordBesideSlot(ThePiece()), before);
        ASSERT_TRUE(Doc().Redo());
        EXPECT_EQ(RecordBesideSlot(ThePiece()), after);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(RecordBesideSlot(ThePiece()), before);
    }

    std::vector<std::pair<std::string, CDrawPiece*>> m_syncs;
    CPieceBar::SyncCallObserver m_previous;
    int m_base = 0;
};

// ---- 加切角 ----

TEST_F(SeamCornerToolsTest, EachCornerKindIsSetAtEitherEndOfThePickedEdge)
{
    const float rad30 = static_cast<float>(30.0 * std::numbers::pi / 180.0);
    const struct {
        const char* name;
        float x, y; // the pick on the bottom edge (0,0)-(100,0) or the left edge (0,60)-(0,0)
        int corner; // the element ending at the shaped corner
        int side;
        std::function<int(CDialog&)> answer;
        int kind;
        float a, b;
    } cases[] = {
        {"extended near the end", 90, 0, 0, 1, CornerAnswer(0), 0, 0, 0},
        {"extended near the start", 10, 0, 3, 0, CornerAnswer(0), 0, 0, 0},
        {"reversed near the end", 90, 0, 0, 1, CornerAnswer(1), 1, 0, 0},
        {"reversed near the start", 10, 0, 3, 0, CornerAnswer(1), 1, 0, 0},
        {"right angle near the end", 90, 0, 0, 1, CornerAnswer(2), 2, 0, 0},
        {"any angle near the start", 10, 0, 3, 0, CornerAnswer(3, "30"), 3, 0, rad30},
        {"any angle near the end", 90, 0, 0, 1, CornerAnswer(3, "30"), 3, 0, rad30},
        {"round near the end", 90, 0, 0, 1, CornerAnswer(5, "0", "8"), 5, 8, 0},
        {"round near the start", 10, 0, 3, 0, CornerAnswer(5, "0", "8"), 5, 8, 0},
        {"bevel near the end", 90, 0, 0, 1, CornerAnswer(6, "0", "2", "5", "7"), 6, 5, 7},
        {"bevel near the start", 10, 0, 3, 0, CornerAnswer(6, "0", "2", "5", "7"), 6, 5, 7},
        // The first element near its start: the corner with the last element.
        {"left edge near its end", 0, 10, 3, 1, CornerAnswer(5, "0", "8"), 5, 8, 0},
        {"left edge near its start", 0, 50, 2, 0, CornerAnswer(5, "0", "8"), 5, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CDrawPiece* piece = AddPiece();
        // Every corner starts round, so that each case is a change.
        for (int i = 0; i < 4; ++i)
            piece->SetSeamCorner(piece->GetOutlineElement(i), SCK_ROUND, 1, 0, 0.0f, 4.0f, 0.0f, 0.0f);
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        Doc().ClearSelection();
        CDialogHand hand({c.answer});
        Command(kCorner);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kCorner, 0)}));
        Click(c.x, c.y);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kCorner, 1)}));
        EXPECT_EQ(Step(), 1);
        MoveAndRightClick(150, 100);
        EXPECT_EQ(hand.m_templates, (std::vector<unsigned>{300}));
        ExpectEnded();
        CDrawPiece* changed = ThePiece();
        ASSERT_NE(changed, nullptr);
        bool found = false;
        for (const Corner& k : CornersOf(*changed)) {
            if (k.element != c.corner)
                continue;
            found = true;
            EXPECT_EQ(k.kind, c.kind);
            EXPECT_EQ(k.side, c.side);
            EXPECT_FLOAT_EQ(k.a, c.a);
            EXPECT_FLOAT_EQ(k.b, c.b);
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(SyncNames(), (std::vector<std::string>{"SyncCornerCut", "UpdateCutPiece", "SyncRecompute"}));
        for (const auto& s : m_syncs)
            EXPECT_EQ(s.second, changed);
        ExpectOneStepBackAndForth(before);
    }
}

// Every corner kind, the edge picked near either end: the seam line runs on without a gap at the
// shaped corner, the corner element's seam line ending where the next one's starts.
TEST_F(SeamCornerToolsTest, TheSeamLineStaysClosedAfterEveryCornerKindAtEitherEnd)
{
    const struct {
        const char* name;
        std::function<int(CDialog&)> answer;
    } kinds[] = {
        {"extended", CornerAnswer(0)},
        {"reversed", CornerAnswer(1)},
        {"right angle", CornerAnswer(2)},
        {"any angle 30", CornerAnswer(3, "30")},
        {"any angle 120", CornerAnswer(3, "120")},
        {"round 8", CornerAnswer(5, "0", "8")},
        {"bevel 5 and 8", CornerAnswer(6, "0", "2", "5", "8")},
        {"bevel 8 and 5", CornerAnswer(6, "0", "2", "8", "5")},
        {"bevel 2 and 20", CornerAnswer(6, "0", "2", "2", "20")},
    };
    // Picks near each end of the bottom edge and of the left edge, and the element that ends at
    // the corner so picked.
    const struct {
        FloatPoint at;
        int corner;
    } picks[] = {{{90, 0}, 0}, {{10, 0}, 3}, {{0, 10}, 3}, {{0, 50}, 2}};
    for (const auto& k : kinds)
        for (const auto& [pick, corner] : picks) {
            SCOPED_TRACE(::testing::Message() << k.name << " picked at (" << pick.x << ", " << pick.y << ")");
            TearDown();
            SetUp();
            AddPiece();
            Doc().ClearSelection();
            CDialogHand hand({k.answer});
            Command(kCorner);
            Click(pick.x, pick.y);
            MoveAndRightClick(150, 100);
            ASSERT_EQ(hand.m_calls, 1u);
            CDrawPiece* piece = ThePiece();
            ASSERT_NE(piece, nullptr);
            ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
            const CDrawObj* seam = piece->GetSeamLine(piece->GetOutlineElement(corner));
            const CDrawObj* next = piece->GetSeamLine(piece->GetOutlineElement((corner + 1) % 4));
            ASSERT_NE(seam, nullptr);
            ASSERT_NE(next, nullptr);
            const int last = seam->GetPointCount() - 1;
            EXPECT_NEAR(seam->GetPointX(last), next->GetPointX(0), 1e-3f);
            EXPECT_NEAR(seam->GetPointY(last), next->GetPointY(0), 1e-3f);
        }
}

// Picks and a right click extend the picked corners, round or bevel as they were, without a
// dialog; the corners not picked keep their shapes.
TEST_F(SeamCornerToolsTest, SeveralPicksExtendEveryPickedCorner)
{
    CDrawPiece* piece = AddPiece();
    piece->SetSeamCorner(piece->GetOutlineElement(0), SCK_ROUND, 1, 0, 0.0f, 6.0f, 0.0f, 0.0f);
    piece->SetSeamCorner(piece->GetOutlineElement(1), SCK_BEVEL, 1, 0, 0.0f, 0.0f, 4.0f, 4.0f);
    piece->SetSeamCorner(piece->GetOutlineElement(2), SCK_ROUND, 1, 0, 0.0f, 6.0f, 0.0f, 0.0f);
    piece->SetSeamCorner(piece->GetOutlineElement(3), SCK_ROUND, 1, 0, 0.0f, 6.0f, 0.0f, 0.0f);
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    CDialogHand hand({Cancel});
    Start(kCorner);
    Click(90, 0);   // bottom near its end: corner 0
    Click(100, 10); // right edge near its start: corner 0 again
    EXPECT_EQ(Step(), 2);
    Click(100, 50); // right edge near its end: corner 1
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kCorner, 1), Prompt(kCorner, 2), Prompt(kCorner, 2)}));
    EXPECT_EQ(Doc().GetSelectionCount(), 4);
    EXPECT_EQ(Doc().GetIndexCount(), 3);
    EXPECT_EQ(Recorded(), 0);
    MoveAndRightClick(150, 100);
    EXPECT_EQ(hand.m_calls, 0u);
    ExpectEnded();
    CDrawPiece* changed = ThePiece();
    std::vector<std::pair<int, int>> kinds;
    for (const Corner& k : CornersOf(*changed))
        kinds.push_back({k.element, k.kind});
    EXPECT_EQ(kinds,
              (std::vector<std::pair<int, int>>{{0, SCK_EXTENDED}, {1, SCK_EXTENDED}, {2, SCK_ROUND}, {3, SCK_ROUND}}));
    EXPECT_EQ(SyncNames(), (std::vector<std::string>{"SyncEdgeGroup", "SyncRecompute", "UpdateCutPiece"}));
    ExpectOneStepBackAndForth(before);
}

// In a graded set the other sizes get the corners the base size got: at the picked end of each
// pick, not every one at its element's start.
TEST_F(SeamCornerToolsTest, ExtendedCornersReachTheOtherSizesAtThePickedEnds)
{
    CDrawPiece* piece = AddPiece();
    piece->m_strMaterial = "cloth";
    piece->m_strSize = "S";
    CPieceBar* bar = m_h->Frame().m_wndPieceBar;
    // M and L: the rectangle grown, with the same seam allowance.
    for (const auto& [size, grow] : {std::pair{"M", 10.0f}, std::pair{"L", 20.0f}}) {
        std::unique_ptr<CDrawPiece> other(MakePiece(0, 0, 100 + grow, 60 + grow));
        CDrawObj* elements[4];
        int atEnd[4] = {0, 0, 0, 0};
        float widths[4] = {10, 10, 10, 10};
        for (int i = 0; i < 4; ++i)
            elements[i] = other->GetOutlineElement(i);
        other->SetSeamAllowance(elements, atEnd, widths, 4);
        other->m_strName = piece->m_strName;
        other->m_strMaterial = "cloth";
        other->m_strSize = size;
        other->NumberParts();
        ASSERT_TRUE(bar->AddCutPiece(new CDrawCutPiece(*other, 0)));
    }
    bar->m_bGradedSet = true;
    bar->m_strBaseSize = "S";
    CDialogHand hand({Cancel});
    Start(kCorner);
    Click(90, 0);   // bottom near its end: corner 0 (its end)
    Click(100, 50); // right edge near its end: corner 1 (its end)
    Click(0, 10);   // left edge near its end: corner 3 (its end)
    MoveAndRightClick(150, 100);
    ExpectEnded();
    auto sides = [](CDrawPiece& p) {
        std::vector<std::pair<int, int>> out;
        for (const Corner& k : CornersOf(p))
            out.push_back({k.element, k.side});
        return out;
    };
    const std::vector<std::pair<int, int>> want = sides(*ThePiece());
    // The corners at the picked ends: of elements 0, 1 and 3 (at their starts they would be
    // those of 3, 0 and 2).
    EXPECT_EQ(want, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {3, 0}}));
    // S is the upkeep's own cut piece of the edited piece.
    ASSERT_EQ(bar->m_pieces.size(), 3u);
    for (CDrawCutPiece* cut : bar->m_pieces) {
        SCOPED_TRACE(cut->m_info.GetText(CutPieceInfo::kSizeName));
        EXPECT_EQ(sides(*cut), want);
        for (const Corner& k : CornersOf(*cut))
            EXPECT_EQ(k.kind, SCK_EXTENDED);
    }
}

// The picks were once kept in a hundred entries: far more picks are all taken.
TEST_F(SeamCornerToolsTest, MoreThanAHundredPicksAreAllTaken)
{
    CDrawPiece* piece = AddPiece();
    for (int i = 0; i < 4; ++i)
        piece->SetSeamCorner(piece->GetOutlineElement(i), SCK_ROUND, 1, 0, 0.0f, 6.0f, 0.0f, 0.0f);
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    Start(kCorner);
    // 150 picks; the last ones reach the top-left corner (the left edge near its start).
    for (int i = 0; i < 149; ++i)
        Click(90, 0);
    Click(0, 50);
    EXPECT_EQ(Doc().GetIndexCount(), 150);
    EXPECT_EQ(Doc().GetSelectionCount(), 151);
    MoveAndRightClick(150, 100);
    ExpectEnded();
    std::vector<std::pair<int, int>> kinds;
    for (const Corner& k : CornersOf(*ThePiece()))
        kinds.push_back({k.element, k.kind});
    EXPECT_EQ(kinds,
              (std::vector<std::pair<int, int>>{{0, SCK_EXTENDED}, {1, SCK_ROUND}, {2, SCK_EXTENDED}, {3, SCK_ROUND}}));
    ExpectOneStepBackAndForth(before);
}

// Nothing is recorded before a corner changes: a pick, a cancelled dialog, clicks beside the
// outline or on another piece leave no undo step, and the picks stay the document's own.
TEST_F(SeamCornerToolsTest, NothingIsRecordedUntilACornerChanges)
{
    CDrawPiece* piece = AddPiece();
    CDrawPiece* other = AddPiece(10.0f, -180, -120, 60, 40);
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    CDialogHand hand({Cancel});
    Start(kCorner);
    Click(50, 30);   // inside the piece, on no edge
    Click(150, 100); // on nothing
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    Click(90, 0);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(Doc().GetSelectedAt(0), piece);
    EXPECT_EQ(Doc().GetSelectedAt(1), piece->GetOutlineElement(0));
    Click(-150, -120); // an edge of the other piece: not taken
    Click(50, 30);
    EXPECT_EQ(Doc().GetSelectionCount(), 2);
    EXPECT_EQ(Step(), 1);
    MoveAndRightClick(150, 100);
    EXPECT_EQ(hand.m_calls, 1u);
    ExpectEnded();
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(Doc().GetObjectAt(0), piece);
    EXPECT_EQ(Doc().GetObjectAt(1), other);
    EXPECT_EQ(RecordBesideSlot(piece), before);
    EXPECT_TRUE(m_syncs.empty());
    // A right click before any pick ends the tool.
    Start(kCorner);
    MoveAndRightClick(150, 100);
    ExpectEnded();
}

// A corner that cannot be set (a piece without relations, a bevel longer than the corner's
// edge) leaves the piece and records nothing; the tool still ends.
TEST_F(SeamCornerToolsTest, ACornerThatCannotBeSetLeavesThePieceAlone)
{
    const struct {
        const char* name;
        float seam, w;
        std::function<int(CDialog&)> answer;
    } cases[] = {
        {"no relation table", 0.0f, 100.0f, CornerAnswer(5, "0", "8")},
        {"a bevel cut longer than the edge", 10.0f, 40.0f, CornerAnswer(6, "0", "2", "45", "5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CDrawPiece* piece = AddPiece(c.seam, 0, 0, c.w, 30);
        if (c.seam == 0.0f) {
            EXPECT_EQ(piece->m_pRelations, nullptr);
        }
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        CDialogHand hand({c.answer});
        Start(kCorner);
        Click(c.w - 5, 0);
        MoveAndRightClick(150, 100);
        EXPECT_EQ(hand.m_calls, 1u);
        ExpectEnded();
        EXPECT_EQ(Recorded(), 0);
        EXPECT_EQ(Doc().GetObjectAt(0), piece);
        EXPECT_EQ(RecordBesideSlot(piece), before);
        EXPECT_TRUE(m_syncs.empty());
    }
}

// "平行直线型" asks for a reference edge; no corner is built from one, so the click there ends the
// tool with the piece unchanged.
TEST_F(SeamCornerToolsTest, TheParallelLineKindAsksForAnEdgeAndItsClickChangesNothing)
{
    CDrawPiece* piece = AddPiece();
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    CDialogHand hand({CornerAnswer(4)});
    Start(kCorner);
    Click(90, 0);
    Prompts();
    MoveAndRightClick(150, 100);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kCorner, 3)}));
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(View().CurrentCommand, kCorner);
    EXPECT_EQ(Doc().GetSelectionCount(), 2);
    Click(100, 30);
    ExpectEnded();
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(RecordBesideSlot(piece), before);
    EXPECT_TRUE(m_syncs.empty());
}

// Radius and cut lengths are millimetres whatever the display unit: in inches and in 市寸 the
// values typed are stored as they stand.
TEST_F(SeamCornerToolsTest, CornerValuesAreMillimetresInEveryUnit)
{
    const struct {
        const char* name;
        int unit;
        std::function<int(CDialog&)> answer;
        int kind;
        float a, b;
    } cases[] = {
        {"round, inch", 2, CornerAnswer(5, "0", "8"), SCK_ROUND, 8, 0},
        {"round, 市寸", 3, CornerAnswer(5, "0", "8"), SCK_ROUND, 8, 0},
        {"bevel, inch", 2, CornerAnswer(6, "0", "2", "5", "7"), SCK_BEVEL, 5, 7},
        {"bevel, 市寸", 3, CornerAnswer(6, "0", "2", "5", "7"), SCK_BEVEL, 5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AddPiece();
        Doc().m_nUnit = c.unit;
        CDialogHand hand({c.answer});
        Start(kCorner);
        Click(90, 0);
        MoveAndRightClick(150, 100);
        ExpectEnded();
        const std::vector<Corner> corners = CornersOf(*ThePiece());
        bool found = false;
        for (const Corner& k : corners)
            if (k.element == 0) {
                found = true;
                EXPECT_EQ(k.kind, c.kind);
                EXPECT_EQ(k.side, 1);
                EXPECT_FLOAT_EQ(k.a, c.a);
                EXPECT_FLOAT_EQ(k.b, c.b);
            }
        EXPECT_TRUE(found);
        EXPECT_EQ(Recorded(), 1);
    }
}

// ---- 段差生成 ----

// A step 30 mm from the start of the 100 mm bottom edge of a piece shown unfolded: the twin gets
// its step 70 mm from its first point; from the end, the twin's distance is -70 (30 mm from its
// first point). The inner width lies on the measuring end's side.
TEST_F(SeamCornerToolsTest, AStepFromEitherEndIsMirroredOnTheTwin)
{
    const uint32_t square = SLK_STEP | SLK_STEP_PERPENDICULAR;
    const struct {
        const char* name;
        float x;
        SeamRecord edge, twin;
    } cases[] = {
        {"from the start", 20, {square, 10, 20, 30, 0, 0}, {square, 20, 10, 70, 0, 1}},
        {"from the end", 80, {square, 20, 10, 70, 0, 1}, {square, 10, 20, 30, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CDrawPiece* piece = AddUnfoldedPiece();
        ASSERT_EQ(piece->GetMirrorTwin(piece->GetOutlineElement(0)), piece->GetOutlineElement(5));
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        CDialogHand hand({StepAnswer(nullptr, "30")});
        Command(kStep);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kStep, 0)}));
        Click(c.x, 0);
        EXPECT_EQ(hand.m_templates, (std::vector<unsigned>{302}));
        ExpectEnded();
        CDrawPiece* changed = ThePiece();
        EXPECT_EQ(SeamOf(*changed, 0), c.edge);
        EXPECT_EQ(SeamOf(*changed, 5), c.twin);
        EXPECT_EQ(SyncNames(), (std::vector<std::string>{"SyncSeamStep", "UpdateCutPiece"}));
        ExpectOneStepBackAndForth(before);
    }
}

// In centimetres a typed 1.0 is 10 mm, on the edge and on its twin; the widths shown again are
// the stored ones in centimetres.
TEST_F(SeamCornerToolsTest, CentimetresAreTakenAsTenMillimetres)
{
    CDrawPiece* piece = AddUnfoldedPiece();
    (void)piece;
    Doc().m_nUnit = 1;
    StepShown shown;
    CDialogHand hand({StepAnswer(nullptr, "3.0", "1.0", "2"), StepAnswer(&shown, nullptr)});
    Start(kStep);
    Click(20, 0);
    EXPECT_EQ(SeamOf(*ThePiece(), 0), (SeamRecord{SLK_STEP | SLK_STEP_PERPENDICULAR, 10, 20, 30, 0, 0}));
    EXPECT_EQ(SeamOf(*ThePiece(), 5), (SeamRecord{SLK_STEP | SLK_STEP_PERPENDICULAR, 20, 10, 70, 0, 1}));
    Start(kStep);
    Click(20, 0);
    EXPECT_EQ(shown, (StepShown{"3", "1", "2", "0", 0}));
}

// The dialog opens with the edge's step as stored: near the measuring end as typed, near the
// other end the widths exchanged and the distance from that end; equal widths show distance 0;
// a plain seam line (no step position written) shows distance 0 whatever its third value holds.
TEST_F(SeamCornerToolsTest, TheDialogShowsTheStoredStepFromTheClickedEnd)
{
    CDrawPiece* piece = AddPiece();
    // The bottom edge: a plain line of widths 10 and 20 whose third value holds a stray 55.
    CRelationInfo* plain = RecordOf(*piece, piece->GetOutlineElement(0), PRT_SEAM_LINE);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->m_values[0], static_cast<int32_t>(SLK_PLAIN));
    plain->SetFloat(2, 20.0f);
    plain->SetFloat(3, 55.0f);
    StepShown shown;
    {
        CDialogHand hand({StepAnswer(&shown, nullptr)});
        Start(kStep);
        Click(20, 0);
        EXPECT_EQ(shown, (StepShown{"0", "10", "20", "0", 0}));
        Start(kStep);
        Click(80, 0);
        EXPECT_EQ(shown, (StepShown{"0", "20", "10", "0", 0}));
    }
    EXPECT_EQ(Recorded(), 0);
    // An angled step from the right edge's end (100,60), 25 from it.
    {
        CDialogHand hand({StepAnswer(nullptr, "25", "5", "12.5", 3, "45")});
        Start(kStep);
        Click(100, 55);
    }
    EXPECT_EQ(SeamOf(*ThePiece(), 1), (SeamRecord{SLK_STEP | SLK_STEP_ANGLE, 12.5f, 5, 35, 45, 1}));
    const struct {
        float x, y;
        StepShown shown;
    } reopened[] = {{100, 55, {"25", "5", "12.5", "45", 3}}, {100, 5, {"35", "12.5", "5", "45", 3}}};
    for (const auto& r : reopened) {
        CDialogHand hand({StepAnswer(&shown, nullptr)});
        Start(kStep);
        Click(r.x, r.y);
        EXPECT_EQ(shown, r.shown);
    }
    // Equal widths: no real step, distance 0.
    {
        CDialogHand hand({StepAnswer(nullptr, "40", "8", "8", 1)});
        Start(kStep);
        Click(10, 60);
    }
    {
        CDialogHand hand({StepAnswer(&shown, nullptr)});
        Start(kStep);
        Click(90, 60);
        EXPECT_EQ(shown, (StepShown{"0", "8", "8", "0", 1}));
    }
}

// An edge without seam allowance gets a seam line with the step (the piece bar told of the new
// seam line); a click on no edge keeps the tool, a cancelled dialog and a step beyond the edge
// record nothing; a right click ends the tool.
TEST_F(SeamCornerToolsTest, StepsOnEdgesWithoutSeamAllowanceAndStepsThatRecordNothing)
{
    CDrawPiece* piece = AddPiece(0.0f);
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    CMessageBoxCapture boxes;
    {
        CDialogHand hand({StepAnswer(nullptr, nullptr)});
        Start(kStep);
        Click(50, 30);
        Click(150, 100);
        EXPECT_EQ(View().CurrentCommand, kStep);
        EXPECT_EQ(hand.m_calls, 0u);
        Click(20, 0);
        EXPECT_EQ(hand.m_calls, 1u);
        ExpectEnded();
    }
    {
        CDialogHand hand({StepAnswer(nullptr, "100.5")});
        Start(kStep);
        Click(20, 0);
        ExpectEnded();
    }
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "输入长度超出线条长度");
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(Doc().GetObjectAt(0), piece);
    EXPECT_EQ(RecordBesideSlot(piece), before);
    EXPECT_TRUE(m_syncs.empty());

    Start(kStep);
    MoveAndRightClick(150, 100);
    ExpectEnded();

    {
        CDialogHand hand({StepAnswer(nullptr, "30", "10", "20")});
        Start(kStep);
        Click(20, 0);
    }
    CDrawPiece* changed = ThePiece();
    EXPECT_EQ(SeamOf(*changed, 0), (SeamRecord{SLK_STEP | SLK_STEP_PERPENDICULAR, 10, 20, 30, 0, 0}));
    ASSERT_NE(changed->GetSeamLine(changed->GetOutlineElement(0)), nullptr);
    EXPECT_EQ(changed->GetSeamLine(changed->GetOutlineElement(1)), nullptr);
    EXPECT_EQ(SyncNames(), (std::vector<std::string>{"SyncSeamStep", "UpdateCutPiece", "SyncRecompute"}));
    ExpectOneStepBackAndForth(before);
}

// A display unit that names none of the four shows the stored step as zeros and takes what is
// typed as millimetres.
TEST_F(SeamCornerToolsTest, AnUnknownUnitShowsZerosAndTakesMillimetres)
{
    AddPiece();
    {
        CDialogHand hand({StepAnswer(nullptr, "30", "10", "20")});
        Start(kStep);
        Click(20, 0);
    }
    ASSERT_EQ(SeamOf(*ThePiece(), 0), (SeamRecord{SLK_STEP | SLK_STEP_PERPENDICULAR, 10, 20, 30, 0, 0}));
    Doc().m_nUnit = 9;
    StepShown shown;
    CDialogHand hand({StepAnswer(&shown, "40", "6", "12")});
    Start(kStep);
    Click(20, 0);
    EXPECT_EQ(shown, (StepShown{"0", "0", "0", "0", 0}));
    ExpectEnded();
    EXPECT_EQ(SeamOf(*ThePiece(), 0), (SeamRecord{SLK_STEP | SLK_STEP_PERPENDICULAR, 6, 12, 40, 0, 0}));
    EXPECT_EQ(Recorded(), 2);
}

// A step entered again as it stands, from either end, changes nothing and records nothing; the
// piece bar is not told.
TEST_F(SeamCornerToolsTest, AStepEnteredAgainAsItStandsRecordsNothing)
{
    const struct {
        const char* name;
        float x;
    } cases[] = {{"from the start", 20}, {"from the end", 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AddPiece();
        {
            CDialogHand hand({StepAnswer(nullptr, "30", "10", "20")});
            Start(kStep);
            Click(c.x, 0);
        }
        ASSERT_EQ(Recorded(), 1);
        CDrawPiece* piece = ThePiece();
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        m_syncs.clear();
        StepShown shown;
        CDialogHand hand({StepAnswer(&shown, "30", "10", "20")});
        Start(kStep);
        Click(c.x, 0);
        EXPECT_EQ(shown, (StepShown{"30", "10", "20", "0", 0}));
        ExpectEnded();
        EXPECT_EQ(Recorded(), 1);
        EXPECT_EQ(ThePiece(), piece);
        EXPECT_EQ(RecordBesideSlot(piece), before);
        EXPECT_TRUE(m_syncs.empty());
    }
}

// A step on the symmetry axis of a folded half cannot be built: the tool ends without a message
// and nothing is recorded.
TEST_F(SeamCornerToolsTest, AStepOnTheSymmetryAxisEndsSilently)
{
    CDrawPiece* piece = AddPiece();
    piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    CMessageBoxCapture boxes;
    CDialogHand hand({StepAnswer(nullptr, "30", "10", "20")});
    Start(kStep);
    Click(0, 20); // the left edge, the axis
    ExpectEnded();
    EXPECT_TRUE(boxes.m_requests.empty());
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(ThePiece(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), before);
    EXPECT_TRUE(m_syncs.empty());
}

// ---- The picture ----

// A piece with seam allowance 10 and extended corners, a round corner of radius 15 at the bottom right and a step on
// the top edge (10 wide for 120 from its start at the right, then 25), both made by the tools.
TEST_F(SeamCornerToolsTest, PictureOfAPieceWithARoundCornerAndAStep)
{
    CDrawPiece* sewn = AddPiece(10.0f, -140, -90, 280, 160);
    // Every corner extended first, as the seam allowance tool leaves them.
    CDrawObj* elements[4];
    const int sides[4] = {1, 1, 1, 1};
    for (int i = 0; i < 4; ++i)
        elements[i] = sewn->GetOutlineElement(i);
    sewn->SetExtendedCorners(elements, sides, 4);
    {
        CDialogHand hand({CornerAnswer(5, "0", "15")});
        Start(kCorner);
        Click(120, -90);
        MoveAndRightClick(190, 140);
    }
    {
        CDialogHand hand({StepAnswer(nullptr, "120", "10", "25")});
        Start(kStep);
        Click(120, 70);
    }
    CDrawPiece* piece = ThePiece();
    EXPECT_EQ(Recorded(), 2);
    std::vector<Corner> round;
    for (const Corner& k : CornersOf(*piece))
        if (k.kind == SCK_ROUND)
            round.push_back(k);
    ASSERT_EQ(round.size(), 1u);
    EXPECT_EQ(round[0].element, 0);
    EXPECT_EQ(round[0].a, 15.0f);
    // Measured from the top edge's first point (140, 70): 10 wide up to x = 20, then 25.
    EXPECT_EQ(SeamOf(*piece, 2), (SeamRecord{SLK_STEP | SLK_STEP_PERPENDICULAR, 10, 25, 120, 0, 0}));
    View().Invalidate(true);
    CToolHarness::Flush();
    const QImage picture = Grab();
    // The stepped seam line lies 25 outside the top edge near its start, 10 near its end.
    EXPECT_TRUE(Lit(picture, -100, 95));
    EXPECT_TRUE(Lit(picture, 100, 80));
    EXPECT_TRUE(m_h->WritePictureIfAsked("SEAM_PIECE_PICTURE", picture));
}

// ---- From the menu and the seam toolbar ----

TEST(SeamCornerProgramTest, BothToolsRunFromThePieceMenuAndTheSeamToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(
        QStringLiteral("样片处理(&P)"), {kCorner, kStep}, ID_VIEW_SEAM_TOOLBAR,
        [](CDesignView& view, const CDesignView::ToolRow& row) {
            EXPECT_NE(row.step, nullptr);
            EXPECT_EQ(row.valueSteps, 0u);
            EXPECT_EQ(row.preview, nullptr);
            EXPECT_EQ(view.MouseMode, row.id == kCorner ? CDrawView::MouseBoxSelect : CDrawView::MouseNone);
            CMainFrame* frame = GetMainFrame();
            ASSERT_NE(frame, nullptr);
            const std::string prompt = frame->m_wndCommandBar->m_wndPrompt->text().toStdString();
            EXPECT_NE(
                prompt.find(row.id == kCorner ? "请选择裁片净边（靠近切角端）" : "请选择加段差的净边（靠近起始端）"),
                std::string::npos)
                << prompt;
        });
}

} // namespace seamcornertoolstest
