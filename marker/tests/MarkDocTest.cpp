// The marker document's lay: its room (50 slots, grown by 50, null slots closed first), the
// ordinals a copy's grain-line label carries, the slots StorePieceCopy fills, and the piece the
// view places.
#include "LayoraTestSupport.h"

#include "app/MarkerMessages.h"

namespace layora_test {
namespace {

class MarkDocTest : public ::testing::Test {
protected:
    MarkDocTest() { shelltest::EnsureQtApp(); }
    void SetUp() override { SetCurrentDeliverable(Deliverable::Layora); }
    void TearDown() override { SetCurrentDeliverable(Deliverable::Velmora); }
    CMarkDoc m_doc;
};

TEST_F(MarkDocTest, RoomGrowsByFiftyAfterTheGapsAreClosed)
{
    EXPECT_EQ(m_doc.GetObjectCapacity(), 50);
    auto piece = MarkerPiece("Front", "M", "A");
    for (int i = 0; i < 50; ++i)
        m_doc.AddPiece(piece.get());
    EXPECT_EQ(m_doc.GetObjectCapacity(), 50);
    // Three pieces taken out leave null slots; the next piece closes them and does not grow.
    for (int slot : {3, 10, 20})
        m_doc.RemoveObject(m_doc.GetPieceAt(slot), false);
    m_doc.AddPiece(piece.get());
    EXPECT_EQ(m_doc.GetObjectCapacity(), 50);
    EXPECT_EQ(m_doc.GetObjectCount(), 48);
    for (int i = 0; i < m_doc.GetObjectCount(); ++i) {
        ASSERT_NE(m_doc.GetPieceAt(i), nullptr);
        EXPECT_EQ(m_doc.GetPieceAt(i)->m_nIndex, i);
    }
    // Full again without a gap: the 51st piece grows the array to 100.
    while (m_doc.GetObjectCount() < 50)
        m_doc.AddPiece(piece.get());
    m_doc.AddPiece(piece.get());
    EXPECT_EQ(m_doc.GetObjectCapacity(), 100);
    EXPECT_EQ(m_doc.GetPieceAt(50)->m_nIndex, 50);
}

TEST_F(MarkDocTest, CopiesCarryTheirOrdinalInTheLabel)
{
    struct Row {
        const char* size;
        int flipped;
        const char* label;
        std::vector<std::string> labels;
    };
    const std::vector<Row> rows = {
        {"M", 0, "Front 1\nM A", {"Front 1\nM(1) A", "Front 1\nM(2) A", "Front 1\nM(3) A"}},
        {"M", 1, "Front 1\nM A", {"Front 1\nM(1) A", "Front 1\nM(1) A", "Front 1\nM(2) A", "Front 1\nM(2) A"}},
        // The size only where its field is: not inside the piece name.
        {"S", 0, "Sleeve\nS A", {"Sleeve\nS(1) A", "Sleeve\nS(2) A"}},
        {"S", 0, "Sleeve", {"Sleeve", "Sleeve"}},
        {"", 0, "Sleeve\n A", {"Sleeve\n A", "Sleeve\n A"}},
        {"M", 0, "", {"", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CMarkDoc doc;
        auto piece = MarkerPiece("Front", row.size, "A", 4, row.flipped, row.label);
        std::vector<std::string> labels;
        for (size_t i = 0; i < row.labels.size(); ++i) {
            doc.AddPiece(piece.get());
            labels.push_back(doc.GetPieceAt(static_cast<int>(i))->m_pGrainLine->m_strText);
        }
        EXPECT_EQ(labels, row.labels);
        // The piece given keeps its label.
        EXPECT_EQ(piece->m_pGrainLine->m_strText, row.label);
    }
    // A piece without a grain line is laid as it is.
    CMarkDoc doc;
    auto plain = MarkerPiece("Front", "M", "A");
    EXPECT_TRUE(doc.AddPiece(plain.get()));
    EXPECT_EQ(doc.GetPieceAt(0)->m_pGrainLine, nullptr);
}

TEST_F(MarkDocTest, StorePieceCopyRefusesASlotPastTheCapacity)
{
    auto piece = MarkerPiece("Front", "M", "A");
    piece->m_dwState |= 0x1 | 0x8;
    for (int slot : {-1, 50, 1000})
        EXPECT_FALSE(m_doc.StorePieceCopy(slot, piece.get())) << slot;
    EXPECT_EQ(m_doc.GetObjectCount(), 0);
    EXPECT_TRUE(m_doc.StorePieceCopy(49, piece.get()));
    ASSERT_NE(m_doc.GetPieceAt(49), nullptr);
    EXPECT_EQ(m_doc.GetPieceAt(49)->m_nIndex, 49);
    EXPECT_EQ(m_doc.GetPieceAt(49)->m_dwState & (0x1 | 0x2 | 0x8), 0u);
}

TEST_F(MarkDocTest, PlacingPieceMirroredWhenMoreMirroredCopiesRemain)
{
    struct Row {
        int count, flipped;
        bool mirrored;
    };
    for (const Row& row : {Row{3, 2, true}, Row{3, 1, false}, Row{2, 1, false}}) {
        auto piece = MarkerPiece("Front", "M", "A", row.count, row.flipped);
        piece->Offset(300, 400);
        m_doc.SetPlacingPiece(piece.get());
        const CDrawCutPiece& placing = *m_doc.GetPlacingPiece();
        EXPECT_EQ((placing.m_info.GetInt(CutPieceInfo::kOrientation) & 0x2) != 0, row.mirrored) << row.flipped;
        EXPECT_EQ(placing.m_info.GetInt(CutPieceInfo::kFlipAllowed), row.mirrored ? 0 : 1);
        EXPECT_NEAR(placing.m_bounds.GetPointX(0), 0.0f, 0.01f);
        EXPECT_NEAR(placing.m_bounds.GetPointY(0), 0.0f, 0.01f);
    }
    // The grain direction turns it.
    m_doc.GetFabric()->m_block.grainAngle = 90;
    auto piece = MarkerPiece("Front", "M", "A");
    m_doc.SetPlacingPiece(piece.get());
    EXPECT_NEAR(Width(*m_doc.GetPlacingPiece()), 50.0f, 0.01f);
}

TEST_F(MarkDocTest, NewDocumentEmptiesTheLayAndResetsTheBars)
{
    struct Frame : CMessageTarget {
        intptr_t SendMessage(unsigned message, uintptr_t, intptr_t) override
        {
            sent.push_back(message);
            return 1;
        }
        std::vector<unsigned> sent;
    } frame;
    CMessageTarget* old = SetMainWnd(&frame);
    auto piece = MarkerPiece("Front", "M", "A");
    m_doc.AddPiece(piece.get());
    m_doc.SetPlacingPiece(piece.get());
    m_doc.GetFabric()->SetName("Old");
    EXPECT_TRUE(m_doc.OnNewDocument());
    SetMainWnd(old);
    EXPECT_EQ(frame.sent, std::vector<unsigned>{WM_RESET_BARS});
    EXPECT_EQ(m_doc.GetObjectCount(), 0);
    EXPECT_EQ(m_doc.GetObjectCapacity(), 50);
    EXPECT_EQ(m_doc.GetPlacingPiece(), nullptr);
    EXPECT_EQ(m_doc.GetFabric()->GetName(), CClothInfo().GetName());
}

} // namespace
} // namespace layora_test
