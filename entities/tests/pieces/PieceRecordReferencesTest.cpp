// The references a piece's record writes for its feature entries and relation rows, checked byte
// for byte against a record written here with every reference found by a plain search of the
// piece's parts (the outline chains' members, then the entity order, then the members of the
// inner chains), over pieces of many elements with darts, pleats open and closed, notches, seam
// lines and corners, a piece shown unfolded, members of inner chains, empty slots and a row
// naming no member.
#include "PieceTestSupport.h"
#include "RecordTestSupport.h"

#include "File.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "fills/DrawFill.h"
#include "lines/ChildList.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPleat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace piece_test;

namespace {

const CDrawComposite* ChainOf(const CDrawObj* e)
{
    return e && (e->m_dwType & DOT_POLY) ? dynamic_cast<const CDrawComposite*>(e) : nullptr;
}

// The reference words of e, found by searching the parts in the order the record names them.
struct PlainReferences {
    const CDrawPiece& piece;
    std::vector<const CDrawObj*> order; // the entity order

    explicit PlainReferences(const CDrawPiece& p) : piece(p)
    {
        for (int i = 0; const CDrawObj* e = piece.GetEntity(i); ++i)
            order.push_back(e);
    }

    void Encode(const CDrawObj* e, int32_t* first, int32_t* second) const
    {
        *first = -1;
        *second = -2;
        if (!e)
            return;
        if (piece.m_pOutline) {
            int32_t c = 0;
            for (const CDrawObj* element : piece.m_pOutline->GetChildren()) {
                if (!element)
                    continue;
                if (const CDrawComposite* chain = ChainOf(element); chain && ChildPlace(chain->GetChildren(), e) >= 0) {
                    *first = c;
                    *second = ChildPlace(chain->GetChildren(), e);
                    return;
                }
                ++c;
            }
        }
        for (size_t p = 0; p < order.size(); ++p)
            if (order[p] == e) {
                *second = static_cast<int32_t>(p);
                return;
            }
        for (size_t p = 0; p < order.size(); ++p)
            if (const CDrawComposite* chain = ChainOf(order[p]); chain && piece.IsInnerEntity(order[p]) &&
                                                                  ChildPlace(chain->GetChildren(), e) >= 0) {
                *first = -2 - static_cast<int32_t>(p);
                *second = ChildPlace(chain->GetChildren(), e);
                return;
            }
        *second = -1;
    }
};

// The piece's record as its writer lays it out, every reference from PlainReferences.
std::vector<uint8_t> PlainRecord(CDrawPiece& piece)
{
    CMemFile out;
    CFile* file = &out;
    piece.CDrawObj::Save(file, true);
    piece.m_ptReference.Save(file, false);
    file->WriteU32(1);
    file->WriteString(piece.m_strName);
    file->WriteString(piece.m_strMaterial);
    file->WriteString(piece.m_strSize);
    file->WriteU32(piece.m_dwFlags);
    piece.NumberParts();
    const PlainReferences refs(piece);
    auto writePart = [file](CDrawObj* part) {
        file->WriteU32(part ? 1 : 0);
        if (part)
            part->Save(file, false);
    };
    writePart(piece.m_pOutline);
    writePart(piece.m_pInner);
    writePart(piece.m_pSeamOutline);
    file->WriteU32(piece.m_pFeatures ? 1 : 0);
    if (piece.m_pFeatures) {
        file->WriteU32(CountChildRecords(piece.m_pFeatures->m_children));
        for (CDrawObj* member : piece.m_pFeatures->m_children) {
            if (!member)
                continue;
            int32_t c = 0, k = 0;
            refs.Encode(member, &c, &k);
            if (c >= 0) {
                file->WriteU32(0);
                file->WriteI32(c);
                file->WriteI32(k);
            } else {
                file->WriteU32(1);
                member->Save(file, true);
            }
        }
    }
    writePart(piece.m_pMarks);
    writePart(piece.m_pGrainLine);
    file->WriteU32(piece.m_pRelations ? 1 : 0);
    if (piece.m_pRelations) {
        file->WriteU32(static_cast<uint32_t>(piece.m_pRelations->GetCount()));
        for (int i = 0; i < piece.m_pRelations->GetCount(); ++i) {
            CDrawObj *a = nullptr, *b = nullptr;
            int type = 0;
            CRelationInfo* extra = nullptr;
            piece.m_pRelations->GetAt(i, &a, &b, &type, &extra);
            int32_t r[4];
            refs.Encode(a, &r[0], &r[1]);
            refs.Encode(b, &r[2], &r[3]);
            for (int32_t word : r)
                file->WriteI32(word);
            file->WriteI32(type);
            file->WriteU32(extra ? 1 : 0);
            if (extra)
                extra->Save(file);
        }
    }
    return out.Data();
}

std::unique_ptr<CDrawPiece> ReadPieceRecord(const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<CDrawObj> obj = Read(bytes);
    auto* piece = dynamic_cast<CDrawPiece*>(obj.get());
    if (piece)
        obj.release();
    return std::unique_ptr<CDrawPiece>(piece);
}

// A U notch group 3 wide and 5 deep, a notch halfway along the line, laid on the piece.
void AddNotches(CDrawPiece& piece, CDrawObj* line)
{
    auto* g = new CDrawNotches;
    g->m_fWidth = 3.0f;
    g->m_fDepth = 5.0f;
    g->m_afSpacing[0] = 0.5f * Dist(First(line), Last(line));
    g->m_pPiece = &piece;
    g->BuildMarks(line, piece.GetSeamLine(line));
    piece.AddMark(g);
}

// A piece 300 wide and 200 high from (0, 0) whose bottom and top edges are one line each and
// whose sides are `parts` lines each, sewn all round (10 mm), a notch group on every fifth
// element, a grain line, and `pleats` box pleats made across it on inner lines; closed when close.
std::unique_ptr<CDrawPiece> LongPleatedPiece(int parts, int pleats, bool close)
{
    std::vector<FloatPoint> path;
    const float step = 200.0f / static_cast<float>(parts);
    for (int i = 0; i <= parts; ++i)
        path.push_back({300.0f, step * static_cast<float>(i)});
    for (int i = parts; i >= 0; --i)
        path.push_back({0.0f, step * static_cast<float>(i)});
    path.push_back({300.0f, 0.0f});
    std::vector<CDrawObj*> lines;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        lines.push_back(new CDrawLine(path[i].x, path[i].y, path[i + 1].x, path[i + 1].y));
    CDrawFill outline;
    for (CDrawObj* e : lines)
        outline.CDrawComposite::AddChild(e);
    outline.m_dwState |= DOS_VALID;
    auto piece = std::make_unique<CDrawPiece>(outline);
    piece->m_strName = "long";
    piece->m_strSize = "M";
    const int n = piece->GetEntityCount(CDrawPiece::PART_OUTLINE);
    {
        CDrawObj* first = piece->GetOutlineElement(0);
        CDrawObj* both[2] = {first, first};
        const int ends[2] = {0, 1};
        const float widths[2] = {10.0f, 10.0f};
        piece->SetSeamAllowance(both, ends, widths, 2);
    }
    for (int i = 0; i < n; i += 5)
        AddNotches(*piece, piece->GetOutlineElement(i));
    piece->SetGrainLine(new CDrawGrainLine(150.0f, 20.0f, 150.0f, 180.0f));
    for (int k = 0; k < pleats; ++k) {
        const float x = 300.0f * static_cast<float>(k + 1) / static_cast<float>(pleats + 1) + 0.5f;
        auto* line = new CDrawLine(x, 210.0f, x, -10.0f);
        piece->AddInnerEntity(line, PER_INNER);
        piece->MarkMembers();
        EXPECT_NE(piece->MakePleats(line, 6.0f, 6.0f, 12, nullptr, false), nullptr) << "pleat " << k;
    }
    if (close) {
        EXPECT_TRUE(piece->ClosePleat(nullptr));
    }
    piece->MarkMembers();
    piece->RefitMarks(true);
    return piece;
}

// The dart piece with a second dart whose edge is an inner chain, its legs a member of that chain.
std::unique_ptr<CDrawPiece> InnerChainDartPiece()
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    auto* chain = new CDrawPoly;
    chain->CDrawComposite::AddChild(new CDrawLine(20, 70, 30, 70));
    auto* legs = new CDrawPoly;
    legs->CDrawComposite::AddChild(new CDrawLine(30, 70, 35, 50));
    legs->CDrawComposite::AddChild(new CDrawLine(35, 50, 40, 70));
    legs->m_dwType |= DOT_CHAINMEMBER;
    chain->CDrawComposite::AddChild(legs);
    chain->CDrawComposite::AddChild(new CDrawLine(40, 70, 60, 70));
    piece->AddInnerEntity(chain, PER_PLAIN);
    auto* dart = new CDrawDart;
    piece->AddFeatureRecord(dart, 0);
    piece->AddEntityRelation(chain, dart, PRT_DART_EDGE);
    piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
    piece->m_pFeatures->AddChild(p.legs); // a feature entry by reference to an outline chain's member
    piece->MarkMembers();
    return piece;
}

// The dart piece shown unfolded, with notch groups (and their twins) on its sides.
std::unique_ptr<CDrawPiece> UnfoldedDartPiece()
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    Unfold(piece.get(), p);
    AddNotches(*piece, p.sides[0]);
    AddNotches(*piece, p.sides[1]);
    piece->MarkMembers();
    return piece;
}

// The inner-chain dart piece with empty slots standing in its lists (skipped by the record's
// counts), and a row that names an entity of no part of the piece besides a row with a null end.
std::unique_ptr<CDrawPiece> SlotsAndStrangerPiece(std::unique_ptr<CDrawObj>* stranger)
{
    std::unique_ptr<CDrawPiece> piece = InnerChainDartPiece();
    piece->m_pOutline->InsertChild(1, nullptr);
    if (auto* edge = dynamic_cast<CDrawComposite*>(piece->GetOutlineElement(0)))
        edge->InsertChild(0, nullptr);
    piece->m_pInner->m_children.insert(piece->m_pInner->m_children.begin(), nullptr);
    piece->m_pFeatures->m_children.push_back(nullptr);
    piece->m_pMarks->m_children.insert(piece->m_pMarks->m_children.begin(), nullptr);
    *stranger = std::make_unique<CDrawLine>(0, 0, 5, 5);
    piece->m_pRelations->Add(piece->GetInnerEntity(0), stranger->get(), PRT_MIRROR_TWIN);
    return piece;
}

std::vector<uint8_t> TestDataFile(const char* name)
{
    std::ifstream in(std::string(SUITE_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(PieceRecordReferencesTest, EveryReferenceIsWrittenAsAPlainSearchOfThePartsFindsIt)
{
    std::unique_ptr<CDrawObj> stranger;
    struct Case {
        const char* name;
        std::unique_ptr<CDrawPiece> piece;
        bool readsBack; // a well-formed piece: read back whole, it writes the same bytes
    };
    Case cases[] = {
        {"a dart, an inner chain's dart, a feature entry by reference", InnerChainDartPiece(), true},
        {"the dart piece shown unfolded with notches", UnfoldedDartPiece(), true},
        {"402 elements sewn all round, notched, two box pleats open", LongPleatedPiece(200, 2, false), true},
        {"the same with the pleats closed", LongPleatedPiece(200, 2, true), true},
        {"empty slots and a row naming no member", SlotsAndStrangerPiece(&stranger), false},
        {"an unfolded half as read from its file", ReadPieceRecord(TestDataFile("unfolded-half.piece")), true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.piece, nullptr);
        CDrawPiece& piece = *c.piece;
        const std::vector<uint8_t> bytes = Record(piece);
        EXPECT_EQ(bytes, PlainRecord(piece));
        EXPECT_TRUE(piece.IsSameAs(&piece));
        if (!c.readsBack)
            continue;
        EXPECT_EQ(CheckPieceInvariants(piece), "");
        std::unique_ptr<CDrawPiece> back = ReadPieceRecord(bytes);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_nDroppedOnLoad, 0);
        EXPECT_EQ(Record(*back), bytes);
        EXPECT_EQ(PlainRecord(*back), Record(*back));
        EXPECT_TRUE(back->IsSameAs(&piece));
        EXPECT_TRUE(piece.IsSameAs(back.get()));
    }
}

TEST(PieceRecordReferencesTest, PiecesWhoseRowsNameOtherMembersAreNotTheSame)
{
    // A copy whose one notch row names the next outline element instead: the comparison sees
    // the row.
    std::unique_ptr<CDrawPiece> piece = LongPleatedPiece(50, 1, false);
    const std::vector<uint8_t> bytes = Record(*piece);
    std::unique_ptr<CDrawPiece> other = ReadPieceRecord(bytes);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->IsSameAs(piece.get()));
    bool changed = false;
    for (int i = 0; i < other->m_pRelations->GetCount() && !changed; ++i) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        CRelationInfo* extra = nullptr;
        other->m_pRelations->GetAt(i, &a, &b, &type, &extra);
        if (type != PRT_NOTCH)
            continue;
        CDrawObj* line = other->IsOutlineElement(a) ? a : b;
        const int at = ChildPlace(other->m_pOutline->GetChildren(), line);
        ASSERT_GE(at, 0);
        CDrawObj* next = other->GetOutlineElement(at + 1);
        ASSERT_NE(next, nullptr);
        other->m_pRelations->SetAt(i, line == a ? next : a, line == b ? next : b, type,
                                   std::unique_ptr<CRelationInfo>(extra));
        changed = true;
    }
    ASSERT_TRUE(changed);
    EXPECT_FALSE(other->IsSameAs(piece.get()));
    EXPECT_FALSE(piece->IsSameAs(other.get()));
    EXPECT_EQ(Record(*other), PlainRecord(*other));
}
