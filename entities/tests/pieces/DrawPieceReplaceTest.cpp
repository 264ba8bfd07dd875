#include "PieceTestSupport.h"
#include "RecordTestSupport.h"
#include "SeamTestSupport.h"

#include "Deliverable.h"
#include "base/PointList.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawNotches.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawPleat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace piece_test;

namespace {

// Counts the live marks of one class, to tell which removals delete them.
template <typename Mark> class CCounted : public Mark {
public:
    template <typename... Args> explicit CCounted(int* live, Args... args) : Mark(args...), m_pLive(live)
    {
        ++*m_pLive;
    }
    ~CCounted() override { --*m_pLive; }

private:
    int* m_pLive;
};

} // namespace

TEST(DrawPieceReplaceTest, RemovingALineTakesTheMarksThatMeasureIt)
{
    // Declared before the piece: the marks the piece still holds count down when it goes.
    int live = 0;
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    // One mark of each kind on the right side: measuring marks go with it, notches and buttons
    // stay. Notch group, wave pleat and dimension are the real marks; the kinds the model does not
    // hold yet are straight lines in their place.
    auto dimension = new CCounted<CDrawDimension>(&live, nullptr, 0.0f, 80.0f, 5.0f);
    dimension->m_nKind = DIM_CURVELENGTH;
    dimension->Update(p.sides[0], -1.0f, -1.0f, 0.0f);
    struct Row {
        int code;
        CDrawObj* mark;
    };
    const Row rows[] = {{PRT_NOTCH, new CCounted<CDrawNotches>(&live)},
                        {PRT_BUTTONS, new CCounted<CDrawLine>(&live, 95.0f, 20.0f, 95.0f, 30.0f)},
                        {PRT_WAVE_PLEAT, new CCounted<CDrawWavePleat>(&live, p.sides[0], 20.0f, 60.0f)},
                        {PRT_ANGLE_DIMENSION, new CCounted<CDrawLine>(&live, 90.0f, 0.0f, 90.0f, 10.0f)},
                        {PRT_TOPSTITCH, new CCounted<CDrawLine>(&live, 98.0f, 0.0f, 98.0f, 80.0f)},
                        {PRT_DIMENSION + int{DIM_CURVELENGTH}, dimension}};
    std::vector<CDrawObj*> marks;
    for (const Row& r : rows) {
        piece->m_pMarks->AddChild(r.mark);
        piece->AddEntityRelation(p.sides[0], r.mark, r.code);
        marks.push_back(r.mark);
    }
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_TRUE(piece->RemoveEntity(p.sides[0], true));
    EXPECT_EQ(CheckPieceInvariants(*piece, 1.0f), "outline breaks after element 0; ");
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 3);
    EXPECT_EQ(live, 2) << "the notch group and the button row stay";
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_MARKS), 3);
    EXPECT_EQ(piece->m_pMarks->GetChild(1), marks[0]);
    EXPECT_EQ(piece->m_pMarks->GetChild(2), marks[1]);
    EXPECT_EQ(piece->FindRelation(marks[0], PRT_NOTCH), -1) << "without their rows";
    EXPECT_EQ(piece->GetSeamLine(p.seams[1]), nullptr);

    // Removing a mark takes only its rows.
    ASSERT_GE(piece->FindRelation(p.sides[1], PRT_DIMENSION + int{DIM_WIDTH}), 0);
    EXPECT_TRUE(piece->RemoveEntity(p.mark, true));
    EXPECT_EQ(piece->FindRelation(p.sides[1], PRT_DIMENSION + int{DIM_WIDTH}), -1);
    EXPECT_TRUE(piece->IsOutlineElement(p.sides[1]));

    // Not a member: false, nothing deleted.
    CDrawLine stranger(0, 0, 1, 1);
    EXPECT_FALSE(piece->RemoveEntity(&stranger, true));
    // The grain line.
    EXPECT_TRUE(piece->RemoveEntity(piece->m_pGrainLine, true));
    EXPECT_EQ(piece->m_pGrainLine, nullptr);
}

TEST(DrawPieceReplaceTest, RemovingTheDartEdgeTakesTheRowsOfItsMembers)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    piece->m_pFeatures->AddChild(p.legs); // held by reference as well
    EXPECT_TRUE(piece->RemoveEntity(p.edge, true));
    EXPECT_EQ(piece->FindRelation(p.dart, PRT_DART_EDGE), -1);
    EXPECT_EQ(piece->FindRelation(p.dart, PRT_DART_SIDE), -1) << "the legs were a member of the edge";
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_FEATURES), 1) << "the reference to the legs went with them";
    EXPECT_EQ(piece->GetFeatureRecord(0), p.dart);
    const std::string faults = CheckPieceInvariants(*piece);
    EXPECT_EQ(faults.find("no member"), std::string::npos) << faults;
}

TEST(DrawPieceReplaceTest, ReplacingTheDartEdgeKeepsOrDropsTheDart)
{
    // keepDarts with a plain line in the chain's place: the dart goes, with its rows.
    {
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        auto* line = new CDrawLine(0, 0, 100, 0);
        line->m_dwType |= DOT_PIECE;
        piece->ReplaceEntity(p.edge, line, true);
        delete p.edge;
        EXPECT_EQ(piece->GetOutlineElement(0), line);
        EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_FEATURES), 0);
        EXPECT_EQ(piece->GetSeamLine(line), p.seams[0]) << "the seam row follows";
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
    }
    // Without keepDarts the dart's rows simply follow.
    {
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        auto* line = new CDrawLine(0, 0, 100, 0);
        line->m_dwType |= DOT_PIECE;
        p.edge->m_dwType |= DOT_MIRRORED;
        p.edge->m_nRole = PER_SYMMETRY_AXIS;
        piece->ReplaceEntity(p.edge, line, false);
        EXPECT_EQ(piece->GetDartEdgePartner(p.dart), line);
        EXPECT_TRUE(line->m_dwType & DOT_MIRRORED) << "the mirror bit is taken over";
        EXPECT_EQ(line->m_nRole, PER_SYMMETRY_AXIS);
        // The legs were a member of the old chain, which the caller now deletes: their row goes
        // with it, while the dart stays in place. Checked before the chain is freed, so that a
        // row into it is seen as such.
        EXPECT_EQ(piece->FindRelation(p.dart, PRT_DART_SIDE), -1);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        delete p.edge;
        EXPECT_EQ(piece->GetFeatureRecord(0), p.dart);
        float x = 45.0f, y = 15.0f; // on the old legs
        EXPECT_EQ(piece->HitTest(&x, &y, 1.0f, DOT_DART), nullptr) << "no legs left to hit";
    }
    // A rebuilt chain with the legs at the same place: the legs' row moves to the new legs.
    {
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        auto* chain = new CDrawPoly(*p.edge);
        chain->m_dwType |= DOT_PIECE;
        piece->ReplaceEntity(p.edge, chain, true);
        delete p.edge;
        EXPECT_EQ(piece->GetDartSidePartner(p.dart), chain->GetChild(1));
        EXPECT_EQ(piece->GetDartEdgePartner(p.dart), chain);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
    }
    // The feature block holding the legs by reference (as a record can): the reference follows
    // the legs into the new chain, so nothing is left pointing into the deleted one.
    {
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        piece->m_pFeatures->AddChild(p.legs);
        auto* chain = new CDrawPoly(*p.edge);
        chain->m_dwType |= DOT_PIECE;
        piece->ReplaceEntity(p.edge, chain, true);
        delete p.edge;
        const auto& features = piece->m_pFeatures->m_children;
        EXPECT_NE(std::find(features.begin(), features.end(), chain->GetChild(1)), features.end());
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        piece->Offset(5.0f, 5.0f); // touches every part; would read the deleted legs
    }
    // Removing the chain without deleting it: the caller keeps the chain, and the block lets go
    // of the legs, so the piece never frees what the caller owns.
    {
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        piece->m_pFeatures->AddChild(p.legs);
        EXPECT_TRUE(piece->RemoveEntity(p.edge, false));
        const auto& features = piece->m_pFeatures->m_children;
        EXPECT_EQ(std::find(features.begin(), features.end(), p.legs), features.end());
        piece.reset();
        delete p.edge;
    }
}

TEST(DrawPieceReplaceTest, ChainMemberRelationsFollowToTheNewChain)
{
    // A chain of six members, member 3 related to a pleat record.
    auto build = [](CDrawPiece& piece, CDrawPoly*& chain, CDrawObj*& record) {
        piece.m_pOutline = new CDrawFill;
        chain = new CDrawPoly;
        for (int i = 0; i < 6; ++i) {
            auto* member = new CDrawLine(10.0f * i, 0, 10.0f * (i + 1), 0);
            member->m_dwType |= DOT_CHAINMEMBER;
            chain->CDrawComposite::AddChild(member);
        }
        piece.m_pOutline->CDrawComposite::AddChild(chain);
        record = new CDrawPleat;
        piece.AddFeatureRecord(record, 0);
        piece.AddEntityRelation(record, chain->GetChild(3), PRT_PLEAT_SEGMENT1);
        piece.AddEntityRelation(record, chain->GetChild(2), PRT_PLEAT_SEGMENT2);
    };
    auto newChain = [](int n) {
        auto* chain = new CDrawPoly;
        for (int i = 0; i < n; ++i) {
            auto* member = new CDrawLine(5.0f * i, 0, 5.0f * (i + 1), 0);
            member->m_dwType |= DOT_CHAINMEMBER;
            chain->CDrawComposite::AddChild(member);
        }
        return chain;
    };
    struct Case {
        const char* what;
        float t; // split point along the old chain, in members
        int added;
        int member3To, member2To;
    };
    const Case cases[] = {{"a point inside member 2", 2.5f, 1, 5, 2}, {"a point at joint 2", 2.0f, 1, 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawPiece piece;
        CDrawPoly* chain = nullptr;
        CDrawObj* record = nullptr;
        build(piece, chain, record);
        std::unique_ptr<CDrawPoly> split(newChain(9));
        CPointList at;
        at.AddPointIfApart(10.0f * c.t, 0, 0.0f);
        const int added[] = {c.added};
        piece.ReplaceSplitChainMembers(chain, split.get(), at, added);
        EXPECT_EQ(piece.GetRelationPartner(record, PRT_PLEAT_SEGMENT1), split->GetChild(c.member3To));
        EXPECT_EQ(piece.GetRelationPartner(record, PRT_PLEAT_SEGMENT2), split->GetChild(c.member2To));
    }
    {
        CDrawPiece piece;
        CDrawPoly* chain = nullptr;
        CDrawObj* record = nullptr;
        build(piece, chain, record);
        std::unique_ptr<CDrawPoly> shrunk(newChain(4));
        const int removed[] = {0, 4};
        piece.ReplaceShrunkChainMembers(chain, shrunk.get(), removed, 2);
        EXPECT_EQ(piece.GetRelationPartner(record, PRT_PLEAT_SEGMENT1), shrunk->GetChild(2));
        EXPECT_EQ(piece.GetRelationPartner(record, PRT_PLEAT_SEGMENT2), shrunk->GetChild(1));
        std::unique_ptr<CDrawPoly> same(newChain(6));
        piece.ReplaceChainMembers(chain, same.get()); // no member of chain is named any more
        EXPECT_EQ(piece.GetRelationPartner(record, PRT_PLEAT_SEGMENT1), shrunk->GetChild(2));
        piece.m_pRelations->RemoveAll();
    }
}

TEST(DrawPieceReplaceTest, ReplacingOutlineElementsPutsTheNewOneWhereTheLastStood)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    CDrawComposite olds;
    olds.SetOwnsChildren(false);
    olds.CDrawComposite::AddChild(p.sides[0]);
    olds.CDrawComposite::AddChild(p.sides[1]);
    piece->RemoveEntity(p.mark, true);
    piece->RemoveEntity(p.seams[1], true);
    piece->RemoveEntity(p.seams[2], true);
    piece->m_pRelations->RemoveEntity(p.sides[1]);
    auto* corner = new CDrawPoly;
    corner->CDrawComposite::AddChild(new CDrawLine(100, 0, 100, 80));
    corner->CDrawComposite::AddChild(new CDrawLine(100, 80, 0, 80));
    EXPECT_TRUE(piece->ReplaceOutlineElements(&olds, corner, true));
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 3);
    EXPECT_EQ(piece->GetOutlineElement(1), corner);
    piece->MarkMembers();
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

TEST(DrawPieceReplaceTest, AWavePleatIsLaidAgainOnTheLineThatReplacesItsLine)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    auto* wave = new CDrawWavePleat(p.sides[0], 20.0f, 60.0f); // along (100,0)-(100,80)
    ASSERT_GT(wave->GetPointCount(), 0);
    piece->m_pMarks->AddChild(wave);
    piece->AddEntityRelation(p.sides[0], wave, PRT_WAVE_PLEAT);
    auto* longer = new CDrawLine(100, 0, 100, 160);
    longer->m_dwType |= DOT_PIECE;
    piece->ReplaceEntity(p.sides[0], longer, true);
    delete p.sides[0];
    EXPECT_EQ(wave->m_pElement, longer) << "the wave no longer points at the deleted line";
    ASSERT_GT(wave->GetPointCount(), 0);
    // The stored fractions (a quarter from the start, a quarter from the end) hold on the new line.
    EXPECT_NEAR(wave->GetPointY(0), 40.0f, 1.0f);
    EXPECT_NEAR(wave->GetPointY(wave->GetPointCount() - 1), 120.0f, 1.0f);
    // (The longer line leaves the outline open at its far end, so the invariant check is not asked.)
}

TEST(DrawPieceReplaceTest, AChainMemberWithNoPlaceInTheNewChainLeavesThePiece)
{
    // Outline: a chain of six members along y = 0 closed by two lines; member 5 is a pleat's top
    // segment, named by a row and held by the feature block by reference. The new chain has four
    // members, so member 5 has no place in it under any of the three moves.
    struct Case {
        const char* what;
        int move; // 0 same places, 1 split, 2 shrunk
    };
    const Case cases[] = {{"same places", 0}, {"split", 1}, {"shrunk", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawPiece piece;
        piece.m_pOutline = new CDrawFill;
        auto* chain = new CDrawPoly;
        for (int i = 0; i < 6; ++i) {
            auto* member = new CDrawLine(10.0f * i, 0, 10.0f * (i + 1), 0);
            member->m_dwType |= DOT_CHAINMEMBER;
            chain->CDrawComposite::AddChild(member);
        }
        piece.m_pOutline->CDrawComposite::AddChild(chain);
        piece.m_pOutline->CDrawComposite::AddChild(new CDrawLine(60, 0, 30, 40));
        piece.m_pOutline->CDrawComposite::AddChild(new CDrawLine(30, 40, 0, 0));
        auto* pleat = new CDrawPleat;
        piece.AddFeatureRecord(pleat, 0);
        CDrawObj* segment = chain->GetChild(5);
        piece.m_pFeatures->AddChild(segment);
        piece.AddEntityRelation(pleat, segment, PRT_PLEAT_SEGMENT1);
        piece.AddEntityRelation(pleat, chain->GetChild(1), PRT_PLEAT_SEGMENT2);
        auto* wave = new CDrawWavePleat(segment, 2.0f, 8.0f);
        piece.m_pMarks = new CDrawBlock;
        piece.m_pMarks->AddChild(wave);
        piece.AddEntityRelation(segment, wave, PRT_WAVE_PLEAT);
        piece.MarkMembers();

        auto* shorter = new CDrawPoly;
        for (int i = 0; i < 4; ++i) {
            auto* member = new CDrawLine(15.0f * i, 0, 15.0f * (i + 1), 0);
            member->m_dwType |= DOT_CHAINMEMBER;
            shorter->CDrawComposite::AddChild(member);
        }
        if (c.move == 0) {
            // member 5 would stay 5
            piece.ReplaceChainMembers(chain, shorter);
        } else if (c.move == 1) {
            CPointList at;
            at.AddPointIfApart(15.0f, 0, 0.0f); // inside member 1: member 5 would go to 6, member 1 stays
            const int added[] = {0};
            piece.ReplaceSplitChainMembers(chain, shorter, at, added);
        } else {
            const int removed[] = {0}; // member 5 would go to 4
            piece.ReplaceShrunkChainMembers(chain, shorter, removed, 1);
        }
        piece.ReplaceEntity(chain, shorter, true);
        delete chain;
        shorter->m_dwType |= DOT_PIECE;

        EXPECT_EQ(CheckPieceInvariants(piece, 1.0f, false).find("no member"), std::string::npos)
            << CheckPieceInvariants(piece, 1.0f, false);
        EXPECT_EQ(piece.GetRelationPartner(pleat, PRT_PLEAT_SEGMENT1), nullptr) << "the row went";
        EXPECT_EQ(piece.GetEntityCount(CDrawPiece::PART_MARKS), 0) << "the wave on it went too";
        EXPECT_EQ(piece.GetEntityCount(CDrawPiece::PART_FEATURES), 1) << "so did the entry by reference";
        // Member 1 had a place in every move.
        CDrawObj* second = piece.GetRelationPartner(pleat, PRT_PLEAT_SEGMENT2);
        EXPECT_NE(second, nullptr);
        EXPECT_GE(shorter->FindChild(second), 0);
        piece.Offset(1.0f, 1.0f); // touches every part: would read the deleted segment
    }
}

TEST(DrawPieceReplaceTest, ATopstitchOnAReplacedDartEdgeIsStitchedAsEachProgramDoes)
{
    // A topstitch along the dart edge: the pattern design program and the library stitch the two
    // members beside the dart each on its own; the grading and marker programs stitch the new edge
    // alone, as one stretch.
    struct Case {
        Deliverable program;
        int lines;
    };
    const Deliverable before = CurrentDeliverable();
    for (const Case& c : {Case{Deliverable::Velmora, 2}, Case{Deliverable::Gradora, 1}, Case{Deliverable::Layora, 1},
                          Case{Deliverable::Gradlib, 2}}) {
        SetCurrentDeliverable(c.program);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        const float distance = 5.0f;
        auto* stitch = new CDrawTopstitch(p.edge, &distance, piece.get(), 1);
        piece->m_pMarks->AddChild(stitch);
        piece->AddEntityRelation(p.edge, stitch, PRT_TOPSTITCH);
        auto* chain = new CDrawPoly(*p.edge);
        chain->m_dwType |= DOT_PIECE;
        piece->ReplaceEntity(p.edge, chain, true);
        delete p.edge;
        EXPECT_EQ(stitch->m_pEdge, chain) << static_cast<int>(c.program);
        EXPECT_EQ(stitch->GetChildCount(), c.lines) << static_cast<int>(c.program);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
    }
    SetCurrentDeliverable(before);
}

TEST(DrawPieceReplaceTest, AnAngleDimensionIsFittedAgainToTheLineThatReplacesOneOfItsLines)
{
    // The angle at the top right corner, between the right side and the top. The right side is
    // replaced by a line leaning in from (120, 0): the angle is measured again, the top kept.
    struct Case {
        const char* what;
        bool firstReplaced; // the right side is the dimension's first line, else its second
    };
    for (const Case& c : {Case{"first line", true}, Case{"second line", false}}) {
        SCOPED_TRACE(c.what);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        CDrawPoint vertex(100, 80);
        CDrawObj* right = p.sides[0];
        CDrawObj* top = p.sides[1];
        auto* angle = c.firstReplaced ? new CDrawAngleDimension(right, top, &vertex, 0, 0)
                                      : new CDrawAngleDimension(top, right, &vertex, 0, 0);
        piece->m_pMarks->AddChild(angle);
        piece->AddEntityRelation(right, angle, PRT_ANGLE_DIMENSION);
        piece->AddEntityRelation(top, angle, PRT_ANGLE_DIMENSION);
        piece->AddEntityRelation(right, top, PRT_ANGLE_PAIR);
        const std::string before = angle->m_label.m_strText;

        auto* leaning = new CDrawLine(120, 0, 100, 80);
        leaning->m_dwType |= DOT_PIECE;
        piece->ReplaceEntity(right, leaning, true);
        delete right;
        EXPECT_EQ(c.firstReplaced ? angle->m_pLine1 : angle->m_pLine2, leaning);
        EXPECT_EQ(c.firstReplaced ? angle->m_pLine2 : angle->m_pLine1, top) << "the other line stays";
        // The same as a dimension made on the new lines.
        std::unique_ptr<CDrawAngleDimension> fresh(c.firstReplaced
                                                       ? new CDrawAngleDimension(leaning, top, &vertex, 0, 0)
                                                       : new CDrawAngleDimension(top, leaning, &vertex, 0, 0));
        EXPECT_EQ(angle->m_label.m_strText, fresh->m_label.m_strText);
        EXPECT_NE(angle->m_label.m_strText, before);
        EXPECT_NEAR(angle->m_fStartAngle, fresh->m_fStartAngle, 1e-5);
        EXPECT_NEAR(angle->m_fEndAngle, fresh->m_fEndAngle, 1e-5);
        EXPECT_EQ(CheckPieceInvariants(*piece, 25.0f), "");
    }
}

TEST(DrawPieceReplaceTest, AChainMemberThatTakesItsChainsPlaceKeepsItsDimension)
{
    // An inner chain of two members along y = 50; the first, marked as a chain member, carries a
    // width dimension. The chain's place goes to that first member, as when a chain is unwrapped.
    auto piece = seam_test::MakePolygonPiece({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 10.0f);
    auto* chain = new CDrawPoly;
    auto* first = new CDrawLine(20, 50, 100, 50);
    auto* second = new CDrawLine(100, 50, 180, 50);
    chain->AddChild(first);
    chain->AddChild(second);
    piece->AddInnerEntity(chain, PER_INNER);
    first->m_dwType |= DOT_CHAINMEMBER;
    auto* dim = new CDrawDimension(first, 10.0f, 30.0f, 5.0f);
    dim->m_nKind = DIM_WIDTH;
    dim->Update(nullptr, -1.0f, -1.0f, 0.0f);
    ASSERT_TRUE(piece->AddMark(dim));
    auto rowsNaming = [&](const CDrawObj* mark, const CDrawObj* line) {
        int found = 0;
        for (int i = 0; i < piece->m_pRelations->GetCount(); ++i) {
            CDrawObj *a = nullptr, *b = nullptr;
            int code = 0;
            piece->m_pRelations->GetAt(i, &a, &b, &code, nullptr);
            if (code == static_cast<int>(PRT_DIMENSION) + static_cast<int>(DIM_WIDTH) &&
                ((a == mark && b == line) || (a == line && b == mark)))
                ++found;
        }
        return found;
    };
    ASSERT_EQ(rowsNaming(dim, first), 1);

    piece->ReplaceEntity(chain, first, true);
    // The caller takes the kept member out of the chain and deletes the rest of it.
    chain->SetOwnsChildren(false);
    chain->RemovePoints(0, 1);
    chain->SetOwnsChildren(true);
    delete chain;

    EXPECT_TRUE(piece->IsInnerEntity(first));
    EXPECT_EQ(rowsNaming(dim, first), 1) << "the dimension still measures the member";
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_MARKS), 1);
    EXPECT_FLOAT_EQ(dim->m_fStartLength, 10.0f);
    EXPECT_FLOAT_EQ(dim->m_fEndLength, 30.0f);
    piece->Offset(1.0f, 1.0f); // touches every part
    EXPECT_FLOAT_EQ(first->GetPointX(0), 21.0f);
}
