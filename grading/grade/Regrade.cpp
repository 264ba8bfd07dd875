#include "grade/Regrade.h"

#include "ExprParser.h"
#include "MessageBox.h"
#include "Spreading.h"
#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "cutpieces/CutPieceInfo.h"
#include "grade/OutlineKeeper.h"
#include "marks/DrawGrainLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <utility>

namespace {

constexpr size_t kPartCountOffset = 32;
constexpr size_t kFirstPartOffset = 36;
constexpr size_t kPartEntrySize = 24;
constexpr size_t kPartTextSize = 20;
// A grading point's displacement the parser refused, and a grading line's amount.
constexpr double kPointFloor = -1.0e10;
constexpr double kAmountFloor = -100000.0;
// Where a grading line entry keeps its amounts and formulas.
constexpr size_t kAmountOffset[3] = {0, 240, 480};
constexpr size_t kFormulaOffset[3] = {720, 820, 920};
constexpr size_t kFormulaSize = 100;

using GroupKey = std::pair<std::string, std::string>;

GroupKey KeyOf(const CDrawCutPiece* piece)
{
    return {CGradePointList::KeyText(PieceName(piece)), CGradePointList::KeyText(PieceMaterial(piece))};
}

std::string FixedText(const char* p, size_t size)
{
    return std::string(p, strnlen(p, size));
}

int FindSize(const std::vector<PieceSizeRecord>& sizes, const std::string& name)
{
    for (size_t k = 0; k < sizes.size(); ++k)
        if (sizes[k].Name() == name)
            return static_cast<int>(k);
    return -1;
}

// The passes a piece takes before it is copied into a size, and its copy after.
void RunPiecePasses(CDrawCutPiece* piece)
{
    RebuildOnOutline(*piece);
    piece->SortInnerEntities();
    piece->NumberParts();
}

// The copy of source for a size: its name and colour, and the grain line's label the text up to
// and including its first line feed, then the size name and the material.
std::unique_ptr<CDrawCutPiece> CopyForSize(const CDrawCutPiece& source, const PieceSizeRecord& size)
{
    auto copy = std::make_unique<CDrawCutPiece>(source);
    RunPiecePasses(copy.get());
    const std::string name = size.Name();
    copy->m_info.SetText(CutPieceInfo::kSizeName, name);
    copy->m_strSize = name;
    copy->m_crColor = GetSizeColour(size);
    copy->m_info.SetColour(GetSizeColour(size));
    if (copy->m_pGrainLine) {
        std::string& label = copy->m_pGrainLine->m_strText;
        const size_t feed = label.find('\n');
        label = (feed == std::string::npos ? std::string() : label.substr(0, feed + 1)) + name + PieceMaterial(copy.get());
    }
    return copy;
}

// A parser holding the size's part variables, each defined by its name: a variable the parser
// refuses is left out and moves no other.
std::unique_ptr<CExprParser> ParserFor(const PieceSizeRecord& size)
{
    auto parser = std::make_unique<CExprParser>([] { return g_nDisplayUnit; });
    for (const SizePart& part : GetSizeParts(size))
        parser->DefineVariable(PartVariable(part.heading), static_cast<double>(part.value));
    return parser;
}

// The value of a formula, or the parser's refusal value; a refusal is not told (the rule stays
// as it was).
double EvaluateQuietly(const CExprParser& parser, const std::string& formula)
{
    MessageBoxHandler previous = SetMessageBoxHandler([](const MessageBoxRequest&) { return IDOK; });
    const double value = parser.Evaluate(formula);
    SetMessageBoxHandler(std::move(previous));
    return value;
}

// The point named by the record's first link in the piece; false when the piece lacks it.
bool FirstLinkPoint(const CDrawPiece* piece, const GradePointRecord& r, FloatPoint* at)
{
    if (r.linkCount < 1)
        return false;
    const CDrawObj* e = piece->GetEntity(r.partIndex[0]);
    const int p = r.pointIndex[0];
    if (!e || p < 0 || p >= e->GetPointCount())
        return false;
    *at = {e->GetPointX(p), e->GetPointY(p)};
    return true;
}

struct Displacement {
    double x = 0.0, y = 0.0;
};

// The displacement of the record's point in piece by its rules, evaluated with parser; an axis
// without a formula keeps the point's present offset from the base piece. A rule in turned axes
// (its rotate flag) is evaluated in those axes and turned back into the piece's, so an axis
// without a formula keeps the present offset there as well.
Displacement RuleDisplacement(const GradePointRecord& r, const CDrawCutPiece* piece, const CDrawCutPiece* base,
                              const CExprParser& parser)
{
    FloatPoint here{}, there{};
    Displacement now;
    if (FirstLinkPoint(piece, r, &here) && FirstLinkPoint(base, r, &there))
        now = {static_cast<double>(here.x) - there.x, static_cast<double>(here.y) - there.y};
    const double a = r.angleMode ? static_cast<double>(r.angle) * std::numbers::pi / 180.0 : 0.0;
    const double c = std::cos(a), s = std::sin(a);
    // The present offset in the rule's axes.
    const double ux = now.x * c + now.y * s;
    const double uy = now.y * c - now.x * s;
    const std::string fx = FixedText(r.dxRule, GradePointRecord::kRuleSize);
    const std::string fy = FixedText(r.dyRule, GradePointRecord::kRuleSize);
    const double dx = fx.empty() ? ux : EvaluateQuietly(parser, fx);
    const double dy = fy.empty() ? uy : EvaluateQuietly(parser, fy);
    if (dx <= kPointFloor || dy <= kPointFloor)
        return {dx, dy};
    return {dx * c - dy * s, dy * c + dx * s};
}

// The new pieces: for each group, one copy per new size from its source.
// Without old sizes, a piece that no new size takes (a second piece of its group in a size the
// table lacks) sets *leftOut: the table would drop it.
std::vector<std::unique_ptr<CDrawCutPiece>> BuildNewPieces(GradingSpace& space,
                                                           const std::vector<PieceSizeRecord>& newSizes,
                                                           bool* leftOut)
{
    const std::vector<PieceSizeRecord>& old = space.sizes;
    const size_t m = old.size();
    // The groups as runs of old pieces: g × m … g × m + m − 1; without old sizes the pieces of
    // one piece name and material, in the order they first appear.
    std::vector<std::vector<CDrawCutPiece*>> groups;
    if (m > 0) {
        for (size_t first = 0; first < space.pieces.size(); first += m) {
            std::vector<CDrawCutPiece*> run(m, nullptr);
            for (size_t t = 0; t < m && first + t < space.pieces.size(); ++t)
                run[t] = space.pieces[first + t].get();
            groups.push_back(std::move(run));
        }
    } else {
        std::map<GroupKey, size_t> index;
        for (const auto& p : space.pieces) {
            if (!p)
                continue;
            auto [it, added] = index.emplace(KeyOf(p.get()), groups.size());
            if (added)
                groups.emplace_back();
            groups[it->second].push_back(p.get());
        }
    }

    std::vector<std::unique_ptr<CDrawCutPiece>> made;
    made.reserve(groups.size() * newSizes.size());
    std::set<const CDrawCutPiece*> passed;
    for (const std::vector<CDrawCutPiece*>& group : groups) {
        CDrawCutPiece* firstPiece = nullptr;
        for (CDrawCutPiece* p : group)
            if (p && !firstPiece)
                firstPiece = p;
        if (!firstPiece)
            continue;
        CDrawCutPiece* previous = nullptr;
        for (const PieceSizeRecord& size : newSizes) {
            CDrawCutPiece* source = nullptr;
            if (m > 0) {
                const int t = FindSize(old, size.Name());
                source = t >= 0 ? group[static_cast<size_t>(t)] : nullptr;
            } else {
                for (CDrawCutPiece* p : group)
                    if (!source && PieceSizeName(p) == size.Name())
                        source = p;
            }
            if (!source)
                source = previous ? previous : firstPiece;
            if (passed.insert(source).second)
                RunPiecePasses(source);
            made.push_back(CopyForSize(*source, size));
            previous = made.back().get();
            passed.insert(previous);
        }
        if (m == 0)
            for (CDrawCutPiece* p : group)
                if (p && !passed.count(p))
                    *leftOut = true;
    }
    return made;
}

// The grading points of each group with their list indices, in list order.
std::map<GroupKey, std::vector<std::pair<int, GradePointRecord*>>> PointsByGroup(CGradePointList& points)
{
    std::map<GroupKey, std::vector<std::pair<int, GradePointRecord*>>> byGroup;
    int index = 0;
    for (auto pos = points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos), ++index) {
        GradePointRecord* r = CGradePointList::GetRecord(pos);
        byGroup[CGradePointList::RecordKey(*r)].emplace_back(index, r);
    }
    return byGroup;
}

// Moves the grading points of every size but the base again by their formulas. The pieces are
// the new ones the caller keeps the old workspace beside, so each is only checked: the first piece
// whose outline opened at a joint that was closed is answered (the grading points given back as
// they were), null when none.
const CDrawCutPiece* RegradeFormulaPoints(GradingSpace& space, const std::vector<PieceSizeRecord>& oldSizes)
{
    OutlineKeeper keeper(&space);
    auto byGroup = PointsByGroup(space.points);
    for (const PieceSizeRecord& size : space.sizes) {
        if (size.IsBase())
            continue;
        const std::string name = size.Name();
        const int t = FindSize(oldSizes, name);
        const std::unique_ptr<CExprParser> now = ParserFor(size);
        const std::unique_ptr<CExprParser> before = t >= 0 ? ParserFor(oldSizes[static_cast<size_t>(t)]) : nullptr;
        std::vector<CDrawCutPiece*> pieces;
        CollectPiecesOfSize(pieces, name, &space);
        for (CDrawCutPiece* piece : pieces) {
            const CDrawCutPiece* base = FindBaseSizePieceOf(piece, &space);
            if (!base || base == piece)
                continue;
            auto found = byGroup.find(KeyOf(piece));
            if (found == byGroup.end())
                continue;
            bool moved = false;
            for (const auto& [index, record] : found->second) {
                const Displacement d = RuleDisplacement(*record, piece, base, *now);
                if (d.x <= kPointFloor || d.y <= kPointFloor)
                    continue;
                if (before) {
                    const Displacement was = RuleDisplacement(*record, piece, base, *before);
                    if (d.x == was.x && d.y == was.y)
                        continue;
                } else if (d.x == 0.0 && d.y == 0.0) {
                    continue;
                }
                keeper.Keep(piece, false);
                space.points.ClearMarks();
                PropagateGradeDisplacement(index, piece, static_cast<float>(d.x), static_cast<float>(d.y), 0.0f,
                                           &space);
                moved = true;
            }
            if (moved)
                RebuildOnOutline(*piece);
        }
    }
    const CDrawCutPiece* opened = keeper.Opened();
    if (opened)
        keeper.GiveBack();
    return opened;
}

// The bytes of entry e, to be changed in place; null where the record holds no such entry.
uint8_t* EntryBytes(PieceGroupRecord& group, int e)
{
    return const_cast<uint8_t*>(std::as_const(group).Entry(e));
}

// The grading lines' amounts kept per size position moved with their sizes' names: a size of the
// old table keeps its own amounts wherever it now stands, a size that is new takes those of the
// size its pieces were copied from (the size before it, the first size for a first one), as its
// pieces carry that size's openings.
void FollowLineAmountsBySize(GradingSpace& space, const std::vector<PieceSizeRecord>& oldSizes)
{
    if (oldSizes.empty())
        return;
    const size_t n = std::min(space.sizes.size(), static_cast<size_t>(kMaxGradingSizes));
    std::vector<size_t> from(n, 0);
    for (size_t k = 0; k < n; ++k) {
        const int t = FindSize(oldSizes, space.sizes[k].Name());
        from[k] = t >= 0 && t < kMaxGradingSizes ? static_cast<size_t>(t) : (k > 0 ? from[k - 1] : 0);
    }
    for (PieceGroupRecord& group : space.groups) {
        for (int e = 0; e < group.EntryCount(); ++e) {
            uint8_t* entry = EntryBytes(group, e);
            if (!entry)
                break;
            for (int q = 0; q < 3; ++q) {
                float old[kMaxGradingSizes] = {};
                std::memcpy(old, entry + kAmountOffset[q], sizeof old);
                float now[kMaxGradingSizes] = {};
                for (size_t k = 0; k < n; ++k)
                    now[k] = old[from[k]];
                std::memcpy(entry + kAmountOffset[q], now, sizeof now);
            }
        }
    }
}

// Each grading line's amounts again from its formulas, size by size.
void EvaluateLineAmounts(GradingSpace& space)
{
    for (size_t k = 0; k < space.sizes.size() && k < static_cast<size_t>(kMaxGradingSizes); ++k) {
        const std::unique_ptr<CExprParser> parser = ParserFor(space.sizes[k]);
        for (PieceGroupRecord& group : space.groups) {
            for (int e = 0; e < group.EntryCount(); ++e) {
                uint8_t* entry = EntryBytes(group, e);
                if (!entry)
                    break;
                for (int q = 0; q < 3; ++q) {
                    const std::string formula =
                        FixedText(reinterpret_cast<const char*>(entry + kFormulaOffset[q]), kFormulaSize);
                    if (formula.empty())
                        continue;
                    const double value = EvaluateQuietly(*parser, formula);
                    if (value <= kAmountFloor)
                        continue;
                    const float amount = static_cast<float>(value);
                    std::memcpy(entry + kAmountOffset[q] + 4 * k, &amount, sizeof amount);
                }
            }
        }
    }
}

} // namespace

PieceSizeRecord MakeGradeSizeRecord(const std::string& name, COLORREF colour, bool base,
                                    const std::vector<SizePart>& parts)
{
    PieceSizeRecord record;
    const size_t length = kFirstPartOffset + kPartEntrySize * parts.size();
    record.bytes.assign(length, 0);
    const int32_t length32 = static_cast<int32_t>(length);
    std::memcpy(record.bytes.data(), &length32, 4);
    const std::string text = CGradePointList::KeyText(name);
    std::memcpy(record.bytes.data() + PieceSizeRecord::kNameOffset, text.data(), text.size());
    const uint32_t c = static_cast<uint32_t>(colour);
    std::memcpy(record.bytes.data() + PieceSizeRecord::kColourOffset, &c, 4);
    record.bytes[PieceSizeRecord::kBaseOffset] = base ? 1 : 0;
    const int32_t count = static_cast<int32_t>(parts.size());
    std::memcpy(record.bytes.data() + kPartCountOffset, &count, 4);
    for (size_t i = 0; i < parts.size(); ++i) {
        uint8_t* entry = record.bytes.data() + kFirstPartOffset + kPartEntrySize * i;
        const std::string heading = CGradePointList::KeyText(parts[i].heading);
        std::memcpy(entry, heading.data(), heading.size());
        std::memcpy(entry + kPartTextSize, &parts[i].value, 4);
    }
    return record;
}

std::vector<SizePart> GetSizeParts(const PieceSizeRecord& size)
{
    std::vector<SizePart> parts;
    if (size.bytes.size() < kFirstPartOffset)
        return parts;
    int32_t count = 0;
    std::memcpy(&count, size.bytes.data() + kPartCountOffset, 4);
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = kFirstPartOffset + kPartEntrySize * static_cast<size_t>(i);
        if (at + kPartEntrySize > size.bytes.size())
            break;
        SizePart part;
        part.heading = FixedText(reinterpret_cast<const char*>(size.bytes.data() + at), kPartTextSize);
        std::memcpy(&part.value, size.bytes.data() + at + kPartTextSize, 4);
        parts.push_back(std::move(part));
    }
    return parts;
}

CSizeTableFile SizeTableOfRecords(const std::vector<PieceSizeRecord>& sizes)
{
    CSizeTableFile table;
    if (sizes.empty())
        return table;
    const std::vector<SizePart> headings = GetSizeParts(sizes.front());
    for (const SizePart& part : headings)
        table.m_headings.push_back(part.heading);
    for (const PieceSizeRecord& size : sizes) {
        SizeRecord row;
        row.m_strName = size.Name();
        row.m_crColor = GetSizeColour(size) & 0x00FFFFFF;
        row.m_values.assign(headings.size(), 0.0f);
        const std::vector<SizePart> parts = GetSizeParts(size);
        for (size_t k = 0; k < parts.size() && k < headings.size(); ++k)
            row.m_values[k] = parts[k].value;
        if (size.IsBase() && table.m_strBaseName.empty())
            table.m_strBaseName = row.m_strName;
        table.m_sizes.push_back(std::move(row));
    }
    return table;
}

std::string PartVariable(const std::string& heading)
{
    return heading.substr(0, heading.find('('));
}

CDrawCutPiece* GetWorkspacePieceAt(int i, GradingSpace* space)
{
    space = ResolveSpace(space);
    return i >= 0 && static_cast<size_t>(i) < space->pieces.size() ? space->pieces[static_cast<size_t>(i)].get()
                                                                   : nullptr;
}

RegradeRefusal RegradeAllPieces(std::vector<PieceSizeRecord>& newSizes, GradingSpace* space)
{
    if (newSizes.empty())
        return RegradeRefusal::noSizes;
    if (newSizes.size() > static_cast<size_t>(kMaxGradingSizes))
        return RegradeRefusal::tooManySizes;
    space = ResolveSpace(space);

    // 1. and 2. The pieces of every group in every new size take the old ones' place.
    bool leftOut = false;
    std::vector<std::unique_ptr<CDrawCutPiece>> made = BuildNewPieces(*space, newSizes, &leftOut);
    if (leftOut)
        return RegradeRefusal::piecesLeftOut;
    // The workspace as it was, taken back whole should the formulas open an outline.
    std::vector<std::unique_ptr<CDrawCutPiece>> oldPieces = std::move(space->pieces);
    space->pieces = std::move(made);

    // 3. The new size records, shown as the old of their name were.
    std::vector<PieceSizeRecord> oldSizes = std::move(space->sizes);
    for (PieceSizeRecord& size : newSizes) {
        const int t = FindSize(oldSizes, size.Name());
        size.bytes[PieceSizeRecord::kShownOffset] =
            t < 0 ? 1 : oldSizes[static_cast<size_t>(t)].bytes[PieceSizeRecord::kShownOffset];
    }
    space->sizes = std::move(newSizes);
    newSizes.clear();
    RebuildPieceGroups(space);

    // 4. The formula rules with the new measurements.
    if (!oldSizes.empty() && !GetSizeParts(oldSizes.front()).empty())
        if (const CDrawCutPiece* opened = RegradeFormulaPoints(*space, oldSizes)) {
            TellOutlineWouldOpen(opened);
            newSizes = std::move(space->sizes);
            space->sizes = std::move(oldSizes);
            space->pieces = std::move(oldPieces);
            // The same groups as the new pieces', each record kept whole, in the old pieces' order.
            RebuildPieceGroups(space);
            return RegradeRefusal::outlineOpened;
        }

    // 6. The grading lines' amounts: the typed ones with their sizes, then the formulas'.
    FollowLineAmountsBySize(*space, oldSizes);
    EvaluateLineAmounts(*space);
    return RegradeRefusal::none;
}
