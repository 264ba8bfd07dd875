#include "PieceTestSupport.h"
#include "RecordTestSupport.h"

#include "pieces/DrawPleat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace piece_test;

namespace {

std::unique_ptr<CDrawPiece> ReadPiece(const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<CDrawObj> obj = Read(bytes);
    auto* piece = dynamic_cast<CDrawPiece*>(obj.get());
    if (piece)
        obj.release();
    return std::unique_ptr<CDrawPiece>(piece);
}

// Where the relation rows of the piece's record begin (they end the record): 24 bytes a row, 28
// more with an extra record.
size_t RowsStart(const CDrawPiece& piece, const std::vector<uint8_t>& bytes)
{
    size_t total = 0;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_RELATIONS); ++i) {
        CRelationInfo* extra = nullptr;
        piece.m_pRelations->GetAt(i, nullptr, nullptr, nullptr, &extra);
        total += extra ? 52 : 24;
    }
    return bytes.size() - total;
}

// Where row i of the piece's record begins.
size_t RowOffset(const CDrawPiece& piece, const std::vector<uint8_t>& bytes, int i)
{
    size_t at = RowsStart(piece, bytes);
    for (int r = 0; r < i; ++r) {
        CRelationInfo* extra = nullptr;
        piece.m_pRelations->GetAt(r, nullptr, nullptr, nullptr, &extra);
        at += extra ? 52 : 24;
    }
    return at;
}

std::vector<uint8_t> DataFile(const char* name)
{
    std::ifstream in(std::string(SUITE_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The dart piece with a second dart whose edge is an inner chain, its legs a member of that chain
// (as a dart on the axis of a piece shown unfolded stands). The inner chain is inner member 2, at
// position 10 of the entity order (4 outline elements, 4 seam lines, 2 inner members before it).
struct InnerDart {
    std::unique_ptr<CDrawPiece> piece;
    PieceParts p;
    CDrawPoly* chain;
    CDrawPoly* legs;
    CDrawDart* dart;
};

InnerDart MakeInnerDart()
{
    InnerDart d;
    d.piece.reset(MakeDartPiece(&d.p));
    d.chain = new CDrawPoly;
    d.chain->CDrawComposite::AddChild(new CDrawLine(20, 70, 30, 70));
    d.legs = new CDrawPoly;
    d.legs->CDrawComposite::AddChild(new CDrawLine(30, 70, 35, 50));
    d.legs->CDrawComposite::AddChild(new CDrawLine(35, 50, 40, 70));
    d.legs->m_dwType |= DOT_CHAINMEMBER;
    d.chain->CDrawComposite::AddChild(d.legs);
    d.chain->CDrawComposite::AddChild(new CDrawLine(40, 70, 60, 70));
    d.piece->AddInnerEntity(d.chain, PER_PLAIN);
    d.dart = new CDrawDart;
    d.piece->AddFeatureRecord(d.dart, 0);
    d.piece->AddEntityRelation(d.chain, d.dart, PRT_DART_EDGE);
    d.piece->AddEntityRelation(d.dart, d.legs, PRT_DART_SIDE);
    d.piece->MarkMembers();
    return d;
}

} // namespace

TEST(DrawPieceRecordTest, RoundTripsByteForByteWithEveryRelation)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    piece->m_pFeatures->AddChild(p.legs); // a feature entry by reference
    const std::vector<uint8_t> bytes = Record(*piece);

    std::unique_ptr<CDrawPiece> back = ReadPiece(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nDroppedOnLoad, 0);
    EXPECT_EQ(Record(*back), bytes);
    EXPECT_TRUE(back->IsSameAs(piece.get()));
    EXPECT_EQ(CheckPieceInvariants(*back), "");
    EXPECT_EQ(back->m_strName, piece->m_strName);
    EXPECT_EQ(back->m_pGrainLine->m_strText, piece->m_pGrainLine->m_strText);
    const auto* dim = dynamic_cast<const CDrawDimension*>(back->m_pMarks->GetChild(0));
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->m_pElement, back->GetOutlineElement(2)) << "the dimension measures the read top edge";

    // Every relation resolves to the member at the same place.
    piece->NumberParts();
    for (int i = 0; i < piece->m_pRelations->GetCount(); ++i) {
        CDrawObj *a = nullptr, *b = nullptr, *ra = nullptr, *rb = nullptr;
        int type = 0, rtype = 0;
        piece->m_pRelations->GetAt(i, &a, &b, &type, nullptr);
        back->m_pRelations->GetAt(i, &ra, &rb, &rtype, nullptr);
        EXPECT_EQ(type, rtype);
        for (auto [mine, theirs] : {std::pair{a, ra}, std::pair{b, rb}}) {
            if (!mine) {
                EXPECT_EQ(theirs, nullptr);
                continue;
            }
            ASSERT_NE(theirs, nullptr);
            EXPECT_TRUE(mine->IsSameAs(theirs)) << "row " << i;
            int c1 = 0, k1 = 0, c2 = 0, k2 = 0;
            EXPECT_EQ(piece->FindInOutline(mine, &c1, &k1), back->FindInOutline(theirs, &c2, &k2));
            EXPECT_EQ(c1, c2);
            EXPECT_EQ(k1, k2);
        }
    }
    // The entry by reference is the rebuilt outline's own member.
    CDrawObj* legs = back->GetDartSidePartner(back->GetFeatureRecord(0));
    EXPECT_EQ(back->GetFeatureRecord(1), legs);
    int c = -1, k = -1;
    EXPECT_TRUE(back->FindInOutline(legs, &c, &k));
    EXPECT_EQ(c, 0);
    EXPECT_EQ(k, 1);

    // Reading into an existing piece replaces its parts.
    CDrawPiece other;
    other.m_pOutline = new CDrawFill;
    CMemFile file(bytes);
    file.ReadU32();
    other.Load(&file);
    EXPECT_TRUE(other.IsSameAs(piece.get()));
    EXPECT_EQ(Record(other), bytes);
}

TEST(DrawPieceRecordTest, WritesTheDocumentedLayout)
{
    CDrawPiece piece;
    piece.m_pOutline = new CDrawFill;
    piece.m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 0, 10, 0));
    piece.m_pOutline->CDrawComposite::AddChild(new CDrawLine(10, 0, 10, 10));
    piece.m_pOutline->CDrawComposite::AddChild(new CDrawLine(10, 10, 0, 10));
    piece.m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 10, 0, 0));
    piece.m_strName = "\xc7\xb0\xc6\xac";
    piece.m_strSize = "L";
    piece.m_dwFlags = 2;

    std::vector<uint8_t> bytes = Record(piece);
    CMemFile file(bytes);
    EXPECT_EQ(file.ReadU32(), static_cast<uint32_t>(DOT_PIECE));
    CDrawObj base(&file);
    CDrawPoint ref(&file);
    const uint8_t texts[] = {1, 0, 0, 0, 4, 0, 0, 0, 0xc7, 0xb0, 0xc6, 0xac, 0, 0, 0, 0, 1, 0, 0, 0, 'L'};
    const size_t at = file.GetPosition();
    ASSERT_GE(bytes.size(), at + sizeof(texts));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + sizeof(texts)),
              std::vector<uint8_t>(std::begin(texts), std::end(texts)));
    file.Seek(sizeof(texts), CFile::current);
    EXPECT_EQ(file.ReadU32(), 2u) << "flags";
    EXPECT_EQ(file.ReadU32(), 1u) << "outline present";
    CDrawFill outline(&file);
    EXPECT_EQ(outline.GetChildCount(), 4);
    for (const char* part : {"inner", "seam", "features", "marks", "grain line", "relations"})
        EXPECT_EQ(file.ReadU32(), 0u) << part;
    EXPECT_EQ(file.BytesLeft(), 0u);

    std::unique_ptr<CDrawPiece> back = ReadPiece(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_pInner, nullptr);
    EXPECT_EQ(back->m_pRelations, nullptr);
    EXPECT_EQ(back->m_pGrainLine, nullptr);

    // A seam corner at outline element 3: (-1, -2), (-1, 3), 5, 1 and the 28-byte record.
    auto corner = std::make_unique<CRelationInfo>();
    corner->m_nTag = 7;
    corner->m_values = {1, 2, 3, 4, 5, 6};
    piece.AddEntityRelation(nullptr, piece.GetOutlineElement(3), PRT_SEAM_CORNER, std::move(corner));
    bytes = Record(piece);
    const size_t row = bytes.size() - (4 * 6 + 28);
    EXPECT_EQ(U32At(bytes, row - 8), 1u) << "relations present";
    EXPECT_EQ(U32At(bytes, row - 4), 1u) << "one row";
    const uint32_t words[] = {0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu, 3, 5, 1, 7, 1, 2, 3, 4, 5, 6};
    for (size_t i = 0; i < std::size(words); ++i)
        EXPECT_EQ(U32At(bytes, row + 4 * i), words[i]) << i;
    back = ReadPiece(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetEntityCount(CDrawPiece::PART_RELATIONS), 1);
    EXPECT_GE(back->FindRelation(back->GetOutlineElement(3), PRT_SEAM_CORNER), 0);
    EXPECT_EQ(Record(*back), bytes);
}

TEST(DrawPieceRecordTest, AMarkerOtherThanOneCarriesNoTexts)
{
    CDrawPiece piece;
    piece.m_pOutline = new CDrawFill;
    std::vector<uint8_t> bytes = Record(piece);
    CMemFile file(bytes);
    file.ReadU32();
    CDrawObj base(&file);
    CDrawPoint ref(&file);
    const size_t marker = file.GetPosition();
    // Marker 0 and no texts: the three empty strings (12 bytes) go.
    PutU32At(bytes, marker, 0);
    bytes.erase(bytes.begin() + static_cast<long>(marker) + 4, bytes.begin() + static_cast<long>(marker) + 16);

    std::unique_ptr<CDrawPiece> loaded = ReadPiece(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_strName, "");
    CDrawPiece named;
    named.m_strName = "A1";
    named.m_strMaterial = "cotton";
    CMemFile in(bytes);
    in.ReadU32();
    named.Load(&in);
    EXPECT_EQ(named.m_strName, "A1") << "Load keeps the texts";
    EXPECT_EQ(named.m_strMaterial, "cotton");
    ASSERT_NE(named.m_pOutline, nullptr);
}

TEST(DrawPieceRecordTest, BadReferencesAreDroppedAndThePieceStillLoads)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    piece->m_pFeatures->AddChild(p.legs);
    const std::vector<uint8_t> good = Record(*piece);
    const size_t rows = RowsStart(*piece, good);
    ASSERT_EQ(U32At(good, rows - 4), 8u);

    struct Case {
        const char* what;
        int32_t first, second;
    };
    const Case cases[] = {
        {"a position past the end", -1, 1000},          {"a negative position", -1, -5},
        {"a chain position that is not a chain", 1, 0}, {"a member past the chain's end", 0, 7},
        {"a chain position past the outline", 9, 0},    {"no outline element at all", 0x7FFFFFFF, 0},
        // A member of an inner chain, -2 - the chain's position in entity order.
        {"an inner chain past the end", -2 - 1000, 0},   {"the lowest first word", INT32_MIN, 0},
        {"an outline chain by its position", -2, 1},     {"an inner line as a chain", -2 - 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        PutU32At(bytes, rows, static_cast<uint32_t>(c.first)); // end A of the first row
        PutU32At(bytes, rows + 4, static_cast<uint32_t>(c.second));
        std::unique_ptr<CDrawPiece> back = ReadPiece(bytes);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_nDroppedOnLoad, 1);
        EXPECT_EQ(back->GetEntityCount(CDrawPiece::PART_RELATIONS), 7);
        EXPECT_EQ(CheckPieceInvariants(*back), "");
        EXPECT_EQ(back->GetEntityCount(CDrawPiece::PART_INNER), 2) << "the rest is read";
    }

    // A row between an entity and itself is dropped too.
    std::vector<uint8_t> bytes = good;
    for (int w = 0; w < 2; ++w)
        PutU32At(bytes, rows + 8 + 4 * w, U32At(bytes, rows + 4 * w));
    std::unique_ptr<CDrawPiece> back = ReadPiece(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nDroppedOnLoad, 1);

    // A feature entry by reference that names no chain member is left out.
    // The feature part: present 1, count 2, kind 1 and the dart's full record (60 bytes), then
    // kind 0, chain 0, member 1.
    const std::vector<uint8_t> features = {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x02, 0x00, 0x80};
    const auto found = std::search(good.begin(), good.end(), features.begin(), features.end());
    ASSERT_NE(found, good.end());
    const size_t entry = static_cast<size_t>(found - good.begin()) + 12 + 60;
    ASSERT_EQ(U32At(good, entry), 0u);
    ASSERT_EQ(U32At(good, entry + 8), 1u);
    bytes = good;
    PutU32At(bytes, entry + 4, 3); // outline element 3: a line
    back = ReadPiece(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nDroppedOnLoad, 1);
    EXPECT_EQ(back->GetEntityCount(CDrawPiece::PART_FEATURES), 1);
    EXPECT_EQ(CheckPieceInvariants(*back), "");
}

TEST(DrawPieceRecordTest, RowsWhoseEndsAreNotWhatTheirCodeRelatesAreDropped)
{
    // One row added to the piece in memory (where nothing checks it), then written and read.
    // The piece also holds a wave pleat laid on the left side and a pleat record with its lines.
    enum End { NONE, EDGE, RIGHT, LEFT, LEGS, DART, SEAM0, INNER_LINE, INNER_POINT, WAVE, PLEAT, PLEAT_LINES };
    struct Case {
        const char* what;
        int code;
        End a, b;
        bool kept;
    };
    const Case cases[] = {
        {"a wave pleat row on a line that is no wave pleat", PRT_WAVE_PLEAT, LEFT, INNER_LINE, false},
        {"a seam line row between two outline elements", PRT_SEAM_LINE, RIGHT, LEFT, false},
        {"a seam line row from an inner line", PRT_SEAM_LINE, INNER_LINE, SEAM0, false},
        {"a dart edge row to a seam line", PRT_DART_EDGE, DART, SEAM0, false},
        {"a dart side row without a dart record", PRT_DART_SIDE, INNER_LINE, LEGS, false},
        {"a seam corner on an inner point", PRT_SEAM_CORNER, NONE, INNER_POINT, false},
        {"a seam corner with two ends", PRT_SEAM_CORNER, INNER_LINE, LEFT, false},
        {"pleat lines of a dart record", PRT_PLEAT_LINES, DART, PLEAT_LINES, false},
        {"pleat lines that are no composite", PRT_PLEAT_LINES, PLEAT, INNER_LINE, false},
        {"a pleat side that is no outline element", PRT_PLEAT_SIDE1, PLEAT, INNER_LINE, false},
        {"a dimension row on a line that is no dimension", PRT_DIMENSION + 2, LEFT, INNER_POINT, false},
        {"a mirror twin of nothing", PRT_MIRROR_TWIN, NONE, LEFT, false},
        {"a bevel corner on an inner line", PRT_BEVEL_CORNER, INNER_LINE, INNER_POINT, false},
        // What the codes do relate is kept, whichever end comes first.
        {"a wave pleat on the left side", PRT_WAVE_PLEAT, WAVE, LEFT, true},
        {"a pleat side", PRT_PLEAT_SIDE2, RIGHT, PLEAT, true},
        {"pleat lines", PRT_PLEAT_LINES, PLEAT_LINES, PLEAT, true},
        {"a pleat fold", PRT_PLEAT_FOLD, PLEAT, INNER_LINE, true},
        {"a second seam corner", PRT_SEAM_CORNER, NONE, LEFT, true},
        {"a spread opening without a pleat", PRT_PLEAT_SEGMENT1, NONE, LEGS, true},
        {"mirror twins", PRT_MIRROR_TWIN, INNER_LINE, LEFT, true},
        {"a round corner", PRT_ROUND_CORNER, RIGHT, INNER_POINT, true},
        {"a dart punch hole", PRT_DART_PUNCH_HOLE, INNER_POINT, DART, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        auto* wave = new CDrawWavePleat(p.sides[2], 20.0f, 60.0f);
        piece->m_pMarks->AddChild(wave);
        auto* pleat = new CDrawPleat;
        piece->AddFeatureRecord(pleat, 0);
        auto* lines = new CDrawComposite;
        lines->CDrawComposite::AddChild(new CDrawLine(30, 0, 30, 80));
        lines->CDrawComposite::AddChild(new CDrawLine(35, 0, 35, 80));
        piece->AddInnerEntity(lines, PER_PLAIN);
        piece->MarkMembers();
        CDrawObj* ends[] = {nullptr, p.edge, p.sides[0], p.sides[2], p.legs, p.dart, p.seams[0],
                            p.innerLine, p.innerPoint, wave, pleat, lines};
        const int rows = piece->GetEntityCount(CDrawPiece::PART_RELATIONS);
        // The pair must be new for the row to be added at all.
        ASSERT_EQ(piece->AddEntityRelation(ends[c.a], ends[c.b], c.code), rows);

        std::unique_ptr<CDrawPiece> back = ReadPiece(Record(*piece));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_nDroppedOnLoad, c.kept ? 0 : 1);
        EXPECT_EQ(back->GetEntityCount(CDrawPiece::PART_RELATIONS), c.kept ? rows + 1 : rows);
        EXPECT_EQ(CheckPieceInvariants(*back), "");
        EXPECT_EQ(back->GetEntityCount(CDrawPiece::PART_INNER), 3) << "the rest is read";
    }
}

TEST(DrawPieceRecordTest, DamagedRecordsFailCleanly)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    const std::vector<uint8_t> good = Record(*piece);
    // Cut short anywhere: no piece, never a crash (the sanitizers watch).
    for (size_t n = 0; n < good.size(); n += 7) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_EQ(Read(cut), nullptr) << n;
    }
    // A count no file can hold.
    std::vector<uint8_t> bytes = good;
    const size_t count = RowsStart(*piece, good) - 4;
    ASSERT_EQ(U32At(bytes, count), 8u);
    PutU32At(bytes, count, 0xFFFFFFF0u);
    EXPECT_EQ(Read(bytes), nullptr);

    // A failed Load leaves the piece as it was.
    PieceParts q;
    std::unique_ptr<CDrawPiece> target(MakeDartPiece(&q));
    std::unique_ptr<CDrawPiece> before(dynamic_cast<CDrawPiece*>(CloneObject(target.get())));
    CMemFile in(bytes);
    in.ReadU32();
    EXPECT_THROW(target->Load(&in), CFileException);
    EXPECT_TRUE(target->IsSameAs(before.get()));
    EXPECT_EQ(CheckPieceInvariants(*target), "");

    // A part whose type word names another class refuses the record.
    bytes = good;
    CMemFile file(bytes);
    file.ReadU32();
    CDrawObj base(&file);
    const size_t refStart = file.GetPosition();
    // The reference point's type word follows its point count and one point.
    PutU32At(bytes, refStart + 4 + 8, DOT_LINE | DOT_LINEBASE);
    EXPECT_EQ(Read(bytes), nullptr);
    // A piece word that marks a member is refused.
    bytes = good;
    PutU32At(bytes, 4 + 4 + 8, DOT_PIECE | DOT_MIRRORED);
    EXPECT_EQ(Read(bytes), nullptr);
}

TEST(DrawPieceRecordTest, AMemberOfAnInnerChainIsNamedByThatChainsPosition)
{
    InnerDart d = MakeInnerDart();
    CDrawPiece& piece = *d.piece;
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    const std::vector<uint8_t> bytes = Record(piece);
    const int rows = piece.GetEntityCount(CDrawPiece::PART_RELATIONS);
    ASSERT_EQ(rows, 10);
    // The dart is feature record 1, at position 4 + 4 + 3 + 1 = 12; its legs member 1 of the inner
    // chain at position 10, written -2 - 10 = -12. The ends of a row stand in address order.
    auto ends = [&](int row) {
        const size_t at = RowOffset(piece, bytes, row);
        std::vector<std::pair<int32_t, int32_t>> e = {
            {static_cast<int32_t>(U32At(bytes, at)), static_cast<int32_t>(U32At(bytes, at + 4))},
            {static_cast<int32_t>(U32At(bytes, at + 8)), static_cast<int32_t>(U32At(bytes, at + 12))}};
        std::sort(e.begin(), e.end());
        return e;
    };
    using Ends = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(ends(8), (Ends{{-1, 10}, {-1, 12}})) << "the edge: the inner chain itself";
    EXPECT_EQ(ends(9), (Ends{{-12, 1}, {-1, 12}})) << "the legs";

    std::unique_ptr<CDrawPiece> back = ReadPiece(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nDroppedOnLoad, 0);
    EXPECT_EQ(CheckPieceInvariants(*back), "");
    EXPECT_EQ(Record(*back), bytes);
    EXPECT_TRUE(back->IsSameAs(&piece));
    // The rows name the read chain and its own member, not copies.
    auto* chain = dynamic_cast<CDrawComposite*>(back->GetInnerEntity(2));
    ASSERT_NE(chain, nullptr);
    CDrawObj* dart = back->GetFeatureRecord(1);
    EXPECT_EQ(back->GetDartEdgePartner(dart), chain);
    EXPECT_EQ(back->GetDartSidePartner(dart), chain->GetChild(1));

    // A member past the inner chain's end names nothing: the row goes, the rest is read.
    std::vector<uint8_t> damaged = bytes;
    const size_t at = RowOffset(piece, bytes, 9);
    const size_t second = static_cast<int32_t>(U32At(bytes, at)) == -12 ? at + 4 : at + 12;
    PutU32At(damaged, second, 3);
    back = ReadPiece(damaged);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nDroppedOnLoad, 1);
    EXPECT_EQ(back->GetEntityCount(CDrawPiece::PART_RELATIONS), rows - 1);
    EXPECT_EQ(CheckPieceInvariants(*back), "");
}

TEST(DrawPieceRecordTest, ARecordWrittenBeforeInnerChainsCouldBeNamedReadsAsItDid)
{
    // An unfolded half (mirror twins, a dart and its twin, seam steps, corners, notch groups, a
    // dimension) as the writer wrote it before a row could name a member of an inner chain, and
    // what that reader and writer made of it when it was read and written again.
    const std::vector<uint8_t> written = DataFile("unfolded-half.piece");
    const std::vector<uint8_t> rewritten = DataFile("unfolded-half-resaved.piece");
    ASSERT_FALSE(written.empty());
    ASSERT_FALSE(rewritten.empty());
    std::unique_ptr<CDrawPiece> piece = ReadPiece(written);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->m_nDroppedOnLoad, 0);
    EXPECT_EQ(piece->m_dwFlags, 0x3u);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(Record(*piece), rewritten);
}
