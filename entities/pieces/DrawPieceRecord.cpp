// The record of a pattern piece: writing it, and reading it from untrusted bytes. Every count is
// bounded by the bytes left; a part whose type word does not name its class refuses the record;
// a feature entry or relation row whose reference names no member (or a member of the wrong
// kind), and a row whose ends are not what its code relates, is left out while the rest of the
// piece loads.
//
// A relation row names each end by two words (first, second):
//   (-1, -2)       no entity;
//   (c, k), c >= 0 member k of the chain at place c of the outline;
//   (-1, p), p >= 0 the member at position p of the entity order (outline elements, seam lines,
//                   inner members, feature records, marks);
//   (-2 - p, k)    member k of the chain that is the inner member at position p of the entity
//                   order (first <= -2; earlier records never hold such a word, they wrote
//                   (-1, -1), which names nothing, for an entity they could not place).
#include "pieces/DrawPiece.h"
#include "pieces/PieceReferenceCodes.h"

#include "File.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "marks/DrawGrainLine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The fewest bytes a relation row takes: two references, the type and the extra flag.
constexpr uint64_t kMinRelationRow = 4 * 4 + 4 + 4;
// The fewest bytes a feature entry takes: the kind and a chain reference.
constexpr uint64_t kMinFeatureEntry = 4 + 4 + 4;
constexpr int32_t kNullSecond = -2;

bool Has(const CDrawObj* e, uint32_t bit)
{
    return e && (e->m_dwType & bit) != 0;
}

[[noreturn]] void Refuse(const char* what)
{
    throw CFileException(CFileException::badFormat, what);
}

// The chain e when it is one (a composite with the chain bit), else null.
const CDrawComposite* AsChainComposite(const CDrawObj* e)
{
    return e && (e->m_dwType & DOT_POLY) ? dynamic_cast<const CDrawComposite*>(e) : nullptr;
}

// Member k of the chain (empty slots not counted); null when chain is no chain or has no such
// member.
CDrawObj* ChainMember(const CDrawObj* chain, int64_t k)
{
    const CDrawComposite* c = AsChainComposite(chain);
    return c ? NthChild(c->GetChildren(), k) : nullptr;
}

struct PairHash {
    size_t operator()(const std::pair<const CDrawObj*, const CDrawObj*>& p) const
    {
        const size_t a = std::hash<const CDrawObj*>()(p.first), b = std::hash<const CDrawObj*>()(p.second);
        return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
};

// A part read by its class's load constructor must carry that class's type word.
template <typename T> T* ReadPart(CFile* file, uint32_t classBit)
{
    CFile::NestingGuard guard(file);
    auto part = std::make_unique<T>(file);
    if (!TypeWordNamesClass(part->m_dwType, classBit))
        Refuse("a part of the pattern piece record is not of its kind");
    return part.release();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// References

PieceReferenceCodes::PieceReferenceCodes(const CDrawPiece& piece)
{
    // Each member keeps the first code found for it, in the order its reference is looked for:
    // the members of the outline chains, then the entity order, then the members of the inner
    // chains.
    const ChildList* parts[] = {piece.m_pOutline ? &piece.m_pOutline->GetChildren() : nullptr,
                                piece.m_pSeamOutline ? &piece.m_pSeamOutline->GetChildren() : nullptr,
                                piece.m_pInner ? &piece.m_pInner->m_children : nullptr,
                                piece.m_pFeatures ? &piece.m_pFeatures->m_children : nullptr,
                                piece.m_pMarks ? &piece.m_pMarks->m_children : nullptr};
    size_t members = 0;
    for (const ChildList* part : parts)
        members += part ? part->size() : 0;
    m_codes.reserve(members);
    auto addChainMembers = [this](const CDrawComposite& chain, int32_t first) {
        int32_t k = 0;
        for (const CDrawObj* child : chain.GetChildren())
            if (child)
                m_codes.try_emplace(child, first, k++);
    };
    if (parts[0]) {
        int32_t c = 0;
        for (const CDrawObj* element : *parts[0]) {
            if (!element)
                continue;
            if (const CDrawComposite* chain = AsChainComposite(element))
                addChainMembers(*chain, c);
            ++c;
        }
    }
    int32_t position = 0;
    for (const ChildList* part : parts)
        if (part)
            for (const CDrawObj* member : *part)
                if (member)
                    m_codes.try_emplace(member, -1, position++);
    // A member of a chain in the inner block (the legs of a dart on the axis of a piece shown
    // unfolded): the chain's position p in entity order, written as -2 - p, and the member's
    // place in the chain.
    if (!piece.m_pInner)
        return;
    const std::unordered_set<const CDrawObj*> inner(piece.m_pInner->m_children.begin(),
                                                     piece.m_pInner->m_children.end());
    position = 0;
    for (const ChildList* part : parts)
        if (part)
            for (const CDrawObj* member : *part) {
                if (!member)
                    continue;
                if (const CDrawComposite* chain = AsChainComposite(member); chain && inner.contains(member))
                    addChainMembers(*chain, -2 - position);
                ++position;
            }
}

void PieceReferenceCodes::Encode(const CDrawObj* e, int32_t* first, int32_t* second) const
{
    *first = -1;
    *second = kNullSecond;
    if (!e)
        return;
    const auto found = m_codes.find(e);
    if (found == m_codes.end()) {
        *second = -1; // no member of this piece
        return;
    }
    *first = found->second.first;
    *second = found->second.second;
}

bool PieceReferenceCodes::InOutlineChain(const CDrawObj* e) const
{
    const auto found = m_codes.find(e);
    return e && found != m_codes.end() && found->second.first >= 0;
}

namespace {

// The parts of a piece being read as its record's references and rows name them, gathered once
// for all the rows: the outline's elements in order (empty slots left out), and the members of
// the outline, the seam outline and the inner block.
struct ReadParts {
    std::vector<CDrawObj*> outline;
    std::unordered_set<const CDrawObj*> outlineMembers, seamMembers, innerMembers;

    explicit ReadParts(const CDrawPiece& piece)
    {
        auto gather = [](const ChildList& children, std::unordered_set<const CDrawObj*>& set) {
            set.reserve(children.size());
            for (const CDrawObj* e : children)
                if (e)
                    set.insert(e);
        };
        if (piece.m_pOutline) {
            for (CDrawObj* e : piece.m_pOutline->GetChildren())
                if (e)
                    outline.push_back(e);
            gather(piece.m_pOutline->GetChildren(), outlineMembers);
        }
        if (piece.m_pSeamOutline)
            gather(piece.m_pSeamOutline->GetChildren(), seamMembers);
        if (piece.m_pInner)
            gather(piece.m_pInner->m_children, innerMembers);
    }

    bool IsOutlineElement(const CDrawObj* e) const { return e && outlineMembers.contains(e); }
    bool IsInnerEntity(const CDrawObj* e) const { return e && innerMembers.contains(e); }
    // Member k of the outline chain at place c; null when there is none.
    CDrawObj* OutlineChainMember(int64_t c, int64_t k) const
    {
        return c >= 0 && static_cast<uint64_t>(c) < outline.size() ? ChainMember(outline[static_cast<size_t>(c)], k)
                                                                   : nullptr;
    }
};

// Whether a row of the code may relate a and b (in either order): the kinds of member its code
// names where they are fixed (a dart record, a pleat record, an outline element, a seam line, a
// line and the mark laid on it, a null end).
bool RowEndsFit(const ReadParts& parts, int code, const CDrawObj* a, const CDrawObj* b)
{
    // The ends carry no order: the row fits when one of the two ways round does.
    auto fits = [&](const CDrawObj* x, const CDrawObj* y) {
        switch (code) {
        case PRT_DART_EDGE: // the dart record and the outline element holding its opening (an
                            // inner member for a dart on the axis of a piece shown unfolded)
            return Has(x, DOT_DART) && (parts.IsOutlineElement(y) || parts.IsInnerEntity(y));
        case PRT_DART_CAP: // a dart record and its cap, legs, seam cap or punch hole
        case PRT_DART_SIDE:
        case PRT_SEAM_DART_CAP:
        case PRT_DART_PUNCH_HOLE:
            return Has(x, DOT_DART) && y != nullptr;
        case PRT_SEAM_LINE: // an outline element and its line of the seam outline
            return parts.IsOutlineElement(x) && y && parts.seamMembers.contains(y);
        case PRT_SEAM_CORNER: // an outline element and no entity
            return x == nullptr && parts.IsOutlineElement(y);
        case PRT_PLEAT_SIDE1: // a pleat record and an outline chain
        case PRT_PLEAT_SIDE2:
        case PRT_PLEAT_ONE_EDGE:
            return Has(x, DOT_PLEAT) && parts.IsOutlineElement(y);
        case PRT_PLEAT_FOLD: // a pleat record and its fold line or mark line
        case PRT_PLEAT_MARK:
            return Has(x, DOT_PLEAT) && y != nullptr;
        case PRT_PLEAT_LINES: // a pleat record and the composite of its lines
            return Has(x, DOT_PLEAT) && Has(y, DOT_COMPOSITE);
        case PRT_NOTCH: // a line and the mark laid on it
            return Has(x, DOT_LINEBASE) && Has(y, DOT_NOTCHES);
        case PRT_BUTTONS:
            return Has(x, DOT_LINEBASE) && Has(y, DOT_BUTTONS);
        case PRT_WAVE_PLEAT:
            return Has(x, DOT_LINEBASE) && Has(y, DOT_WAVEPLEAT);
        case PRT_ANGLE_PAIR: // the two lines of one angle dimension
            return Has(x, DOT_LINEBASE) && Has(y, DOT_LINEBASE);
        case PRT_ANGLE_DIMENSION:
            return Has(x, DOT_LINEBASE) && Has(y, DOT_ANGLEDIMENSION);
        case PRT_TOPSTITCH:
            return Has(x, DOT_LINEBASE) && Has(y, DOT_TOPSTITCH);
        case PRT_DIMENSION:
        case PRT_DIMENSION + 1:
        case PRT_DIMENSION + 2:
        case PRT_DIMENSION + 3:
            return Has(x, DOT_LINEBASE) && Has(y, DOT_DIMENSION);
        case PRT_MIRROR_TWIN: // two members
            return x && y;
        case PRT_BEVEL_CORNER: // an outline element and its corner mark
        case PRT_ROUND_CORNER:
            return parts.IsOutlineElement(x) && y != nullptr;
        default:
            // The spread openings (either end may be null) and codes no operation reads: nothing
            // to hold them to.
            return true;
        }
    };
    return fits(a, b) || fits(b, a);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Writing

void CDrawPiece::Save(CFile* file, bool withType)
{
    CDrawObj::Save(file, withType);
    m_ptReference.Save(file, false);
    file->WriteU32(1);
    file->WriteString(m_strName);
    file->WriteString(m_strMaterial);
    file->WriteString(m_strSize);
    file->WriteU32(m_dwFlags);
    NumberParts();
    const PieceReferenceCodes codes(*this);

    auto writePart = [file](CDrawObj* part) {
        file->WriteU32(part ? 1 : 0);
        if (part)
            part->Save(file, false);
    };
    writePart(m_pOutline);
    writePart(m_pInner);
    writePart(m_pSeamOutline);

    file->WriteU32(m_pFeatures ? 1 : 0);
    if (m_pFeatures) {
        file->WriteU32(CountChildRecords(m_pFeatures->m_children));
        for (CDrawObj* member : m_pFeatures->m_children) {
            if (!member)
                continue;
            // A member of an outline chain is written where the outline holds it, whatever its
            // type word says, so that it is read back as that same member.
            if (codes.InOutlineChain(member)) {
                int32_t c = -1, k = -1;
                codes.Encode(member, &c, &k);
                file->WriteU32(0);
                file->WriteI32(c);
                file->WriteI32(k);
            } else {
                file->WriteU32(1);
                member->Save(file, true);
            }
        }
    }
    writePart(m_pMarks);
    writePart(m_pGrainLine);

    file->WriteU32(m_pRelations ? 1 : 0);
    if (m_pRelations) {
        file->WriteU32(static_cast<uint32_t>(m_pRelations->GetCount()));
        for (int i = 0; i < m_pRelations->GetCount(); ++i) {
            CDrawObj *a = nullptr, *b = nullptr;
            int type = 0;
            CRelationInfo* extra = nullptr;
            m_pRelations->GetAt(i, &a, &b, &type, &extra);
            int32_t r[4];
            codes.Encode(a, &r[0], &r[1]);
            codes.Encode(b, &r[2], &r[3]);
            for (int32_t word : r)
                file->WriteI32(word);
            file->WriteI32(type);
            file->WriteU32(extra ? 1 : 0);
            if (extra)
                extra->Save(file);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

CDrawPiece::CDrawPiece(CFile* file) : CDrawObj(file)
{
    bool hadTexts = false;
    ReadRecord(file, &hadTexts);
    m_bReplaceAccepted = 1;
    RefitMarks(true);
    m_bBlocksGrouped = 1;
}

CDrawPiece::CDrawPiece(CFile* file, LoadTag, bool* hadTexts) : CDrawObj(file)
{
    ReadRecord(file, hadTexts);
}

void CDrawPiece::ReadRecord(CFile* file, bool* hadTexts)
{
    // A piece is never a member or a mirrored copy; its word is the piece bit (a cut piece's
    // adds its own).
    if ((m_dwType & ~static_cast<uint32_t>(DOT_CUTPIECE)) != DOT_PIECE)
        Refuse("a pattern piece record does not carry the pattern piece's type word");
    try {
        m_ptReference.Load(file);
        if (!TypeWordNamesClass(m_ptReference.m_dwType, DOT_POINT))
            Refuse("the reference point of the pattern piece record is not a point");
        *hadTexts = file->ReadU32() == 1;
        if (*hadTexts) {
            m_strName = file->ReadString();
            m_strMaterial = file->ReadString();
            m_strSize = file->ReadString();
        }
        m_dwFlags = file->ReadU32();
        if (file->ReadU32() != 0)
            m_pOutline = ReadPart<CDrawFill>(file, DOT_FILL);
        if (file->ReadU32() != 0)
            m_pInner = ReadPart<CDrawBlock>(file, DOT_BLOCK);
        if (file->ReadU32() != 0)
            m_pSeamOutline = ReadPart<CDrawComposite>(file, DOT_COMPOSITE);
        const ReadParts parts(*this);

        if (file->ReadU32() != 0) {
            m_pFeatures = new CDrawBlock;
            const uint32_t count = file->ReadU32();
            file->CheckCount(count, kMinFeatureEntry);
            for (uint32_t i = 0; i < count; ++i) {
                if (file->ReadU32() == 0) {
                    const int32_t c = file->ReadI32();
                    const int32_t k = file->ReadI32();
                    CDrawObj* member = nullptr;
                    // Only a member of an outline chain may be named here.
                    if (c < 0 || !(member = parts.OutlineChainMember(c, k))) {
                        // An empty slot keeps the positions of the members after it as written.
                        ++m_nDroppedOnLoad;
                        m_pFeatures->AddChild(nullptr);
                        continue;
                    }
                    m_pFeatures->AddChild(member);
                } else {
                    std::unique_ptr<CDrawObj> member(CreateObjectFromStream(file));
                    // The record has no length: what follows a member that cannot be read cannot
                    // be found.
                    if (!member)
                        Refuse("a feature record of the pattern piece cannot be read");
                    m_pFeatures->AddChild(member.release());
                }
            }
        }
        if (file->ReadU32() != 0)
            m_pMarks = ReadPart<CDrawBlock>(file, DOT_BLOCK);
        NumberParts();
        // The entity order as the writer counted it, dropped feature entries included.
        std::vector<CDrawObj*> written;
        for (const ChildList* part : std::initializer_list<const ChildList*>{
                 m_pOutline ? &m_pOutline->GetChildren() : nullptr,
                 m_pSeamOutline ? &m_pSeamOutline->GetChildren() : nullptr, m_pInner ? &m_pInner->m_children : nullptr,
                 m_pFeatures ? &m_pFeatures->m_children : nullptr, m_pMarks ? &m_pMarks->m_children : nullptr})
            if (part)
                written.insert(written.end(), part->begin(), part->end());
        auto at = [&](int64_t position) {
            return position >= 0 && static_cast<uint64_t>(position) < written.size()
                       ? written[static_cast<size_t>(position)]
                       : nullptr;
        };
        auto resolve = [&](int32_t first, int32_t second, CDrawObj** out) {
            if (first == -1 && second == kNullSecond) {
                *out = nullptr;
                return true;
            }
            if (first >= 0)
                *out = parts.OutlineChainMember(first, second);
            else if (first == -1)
                *out = at(second);
            else // a member of the inner chain at position -2 - first
                *out = parts.IsInnerEntity(at(-2 - int64_t{first})) ? ChainMember(at(-2 - int64_t{first}), second)
                                                                    : nullptr;
            return *out != nullptr;
        };
        if (file->ReadU32() != 0)
            m_pGrainLine = ReadPart<CDrawGrainLine>(file, DOT_GRAINLINE);

        if (file->ReadU32() != 0) {
            m_pRelations = new CEntityRelationTable;
            const uint32_t count = file->ReadU32();
            file->CheckCount(count, kMinRelationRow);
            // The pairs of the rows kept, each the lower address first: one pair, one row.
            std::unordered_set<std::pair<const CDrawObj*, const CDrawObj*>, PairHash> pairs;
            pairs.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                int32_t r[4];
                for (int32_t& word : r)
                    word = file->ReadI32();
                const int32_t type = file->ReadI32();
                std::unique_ptr<CRelationInfo> extra;
                if (file->ReadU32() != 0)
                    extra = std::make_unique<CRelationInfo>(file);
                CDrawObj *a = nullptr, *b = nullptr;
                // A row naming no member, one entity twice, or ends that are not what its code
                // relates would mislead every operation that follows it.
                if (!resolve(r[0], r[1], &a) || !resolve(r[2], r[3], &b) || a == b || !RowEndsFit(parts, type, a, b)) {
                    ++m_nDroppedOnLoad;
                    continue;
                }
                const bool aFirst = std::less<const CDrawObj*>()(a, b);
                if (!pairs.emplace(aFirst ? a : b, aFirst ? b : a).second) {
                    ++m_nDroppedOnLoad; // a second row for one pair
                    continue;
                }
                // The row keeps its ends as the record gives them (a null end first), so that the
                // record is written back as it was read.
                m_pRelations->AddNewPair(a, b, type, std::move(extra));
            }
        }
        if (m_pFeatures)
            std::erase(m_pFeatures->m_children, nullptr);
    } catch (...) {
        DeleteParts();
        throw;
    }
}

void CDrawPiece::Load(CFile* file)
{
    const ShapeEditScope edited{*this};
    bool hadTexts = false;
    std::unique_ptr<CDrawPiece> loaded(file->Guarded([&] { return new CDrawPiece(file, LoadTag{}, &hadTexts); }));
    TakeBaseRecord(*loaded);
    m_ptReference = loaded->m_ptReference;
    if (hadTexts) {
        m_strName = loaded->m_strName;
        m_strMaterial = loaded->m_strMaterial;
        m_strSize = loaded->m_strSize;
    }
    m_dwFlags = loaded->m_dwFlags;
    DeleteFeatures();
    std::swap(m_pOutline, loaded->m_pOutline);
    std::swap(m_pInner, loaded->m_pInner);
    std::swap(m_pSeamOutline, loaded->m_pSeamOutline);
    std::swap(m_pFeatures, loaded->m_pFeatures);
    std::swap(m_pMarks, loaded->m_pMarks);
    std::swap(m_pGrainLine, loaded->m_pGrainLine);
    std::swap(m_pRelations, loaded->m_pRelations);
    m_nDroppedOnLoad = loaded->m_nDroppedOnLoad;
    RefitMarks(false);
}
