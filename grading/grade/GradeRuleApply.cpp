#include "grade/GradeRuleApply.h"

#include "MessageBox.h"
#include "Spreading.h"
#include "app/CommandTable.h"
#include "cutpieces/PieceFile.h"
#include "app/Resource.h"
#include "grade/GradeFormula.h"
#include "grade/OutlineKeeper.h"
#include "grade/PointGradeStep.h"

#include <cmath>
#include <cstring>

namespace {

// The group's records in rule order with their list indexes.
std::vector<std::pair<int, GradePointRecord*>> RuleRecordsOfGroup(const CDrawCutPiece* piece, GradingSpace* space)
{
    std::vector<std::pair<int, GradePointRecord*>> out;
    if (!piece)
        return out;
    const auto key = std::make_pair(CGradePointList::KeyText(PieceName(piece)),
                                    CGradePointList::KeyText(PieceMaterial(piece)));
    std::vector<std::pair<int, GradePointRecord*>> second, grading;
    int index = 0;
    for (auto pos = space->points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos), ++index) {
        GradePointRecord* r = CGradePointList::GetRecord(pos);
        if (CGradePointList::RecordKey(*r) != key)
            continue;
        if (r->key)
            second.emplace_back(index, r);
        else if (r->grading)
            grading.emplace_back(index, r);
    }
    out = std::move(second);
    out.insert(out.end(), grading.begin(), grading.end());
    return out;
}

// The displacement of rule point m for rule size o, extrapolated outside the rule's sizes; false
// when a rule of fewer than two sizes cannot give it, or the displacement is no finite number.
bool RuleDisplacement(const PieceRuleData& rule, int m, int o, FloatPoint* d)
{
    const PieceRulePoint& p = rule.points[static_cast<size_t>(m)];
    const int nf = rule.sizeCount;
    auto at = [&](int k) { return RulePairToXY(p.record, p.pairs[static_cast<size_t>(k)]); };
    if (o >= 0 && o < nf) {
        *d = at(o);
    } else if (nf < 2) {
        return false;
    } else if (o < 0) {
        const FloatPoint d0 = at(0), d1 = at(1);
        *d = {d0.x + static_cast<float>(o) * (d1.x - d0.x), d0.y + static_cast<float>(o) * (d1.y - d0.y)};
    } else {
        const FloatPoint last = at(nf - 1), prev = at(nf - 2);
        const float v = static_cast<float>(o - nf + 1);
        *d = {last.x + v * (last.x - prev.x), last.y + v * (last.y - prev.y)};
    }
    // Pairs far apart can extrapolate (or turn) past any float: such a size keeps its place.
    return std::isfinite(d->x) && std::isfinite(d->y);
}

int PieceRuleTableBase(const GradingSpace& space)
{
    for (int k = 0; k < space.SizeCount(); ++k)
        if (space.sizes[static_cast<size_t>(k)].IsBase())
            return k;
    return -1;
}

void SetPieceRuleError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

// ---- Point rules ----

PointRuleData MakePointRule(const PointGradeAmounts& amounts, const PointGradeFormulas& boxes)
{
    PointRuleData rule;
    for (int r = 0; r < amounts.Rows(); ++r)
        rule.pairs.push_back({static_cast<float>(amounts.Get(r, kAmountX)), static_cast<float>(amounts.Get(r, kAmountY))});
    rule.dx = FitFormula(boxes.dx);
    rule.dy = FitFormula(boxes.dy);
    return rule;
}

void ApplyPointRule(const PointRuleData& rule, int mode, const std::vector<PieceSizeRecord>& sizes,
                    PointGradeAmounts* amounts, PointGradeFormulas* boxes)
{
    for (size_t k = 0; k < rule.pairs.size() && static_cast<int>(k) < amounts->Rows(); ++k) {
        amounts->Set(static_cast<int>(k), kAmountX, rule.pairs[k].x);
        amounts->Set(static_cast<int>(k), kAmountY, rule.pairs[k].y);
    }
    boxes->dx = rule.dx;
    boxes->dy = rule.dy;
    if (!rule.dx.empty())
        FillFormulaColumn(rule.dx, kAmountX, mode, sizes, amounts);
    if (!rule.dy.empty())
        FillFormulaColumn(rule.dy, kAmountY, mode, sizes, amounts);
}

RuleFileResult SavePointRuleFile(const std::string& path, const PointGradeAmounts& amounts,
                                 const PointGradeFormulas& boxes, std::string* error)
{
    if (!HasRuleExtension(path, "DR"))
        return RuleFileResult::badName;
    std::string why;
    if (!WriteRuleFileBytes(path, EncodePointRule(MakePointRule(amounts, boxes)), why)) {
        SetPieceRuleError(error, why);
        return RuleFileResult::writeFailed;
    }
    return RuleFileResult::done;
}

RuleFileResult ImportPointRuleFile(const std::string& path, int mode, const std::vector<PieceSizeRecord>& sizes,
                                   PointGradeAmounts* amounts, PointGradeFormulas* boxes, std::string* error)
{
    if (!HasRuleExtension(path, "DR"))
        return RuleFileResult::badName;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadRuleFileBytes(path, bytes, why)) {
        SetPieceRuleError(error, why);
        return RuleFileResult::notOpened;
    }
    PointRuleData rule;
    const RuleFileFault fault = DecodePointRule(bytes.data(), bytes.size(), rule, why);
    if (fault != RuleFileFault::none) {
        SetPieceRuleError(error, why);
        return fault == RuleFileFault::notRuleFile ? RuleFileResult::notRuleFile : RuleFileResult::damaged;
    }
    ApplyPointRule(rule, mode, sizes, amounts, boxes);
    return RuleFileResult::done;
}

// ---- Whole-piece rules ----

std::vector<int> CollectRuleTargets(const CDrawCutPiece* piece, GradingSpace* space)
{
    std::vector<int> out;
    for (const auto& [index, record] : RuleRecordsOfGroup(piece, ResolveSpace(space)))
        out.push_back(index);
    return out;
}

bool MakePieceRule(const CDrawCutPiece* piece, PieceRuleSource* out, GradingSpace* space)
{
    space = ResolveSpace(space);
    CDrawCutPiece* base = piece ? FindBaseSizePieceOf(piece, space) : nullptr;
    if (!base)
        return false;
    const std::string name = PieceName(piece), material = PieceMaterial(piece);
    *out = PieceRuleSource{};
    out->piece = base;
    out->thumbnail = MakePieceThumbnail(*base);
    out->sizeCount = space->SizeCount();
    out->baseIndex = std::max(0, PieceRuleTableBase(*space));
    for (const auto& [index, record] : RuleRecordsOfGroup(piece, space)) {
        PieceRulePoint p;
        p.record = *record;
        const FloatPoint at = GradeLinkPoint(*record, 0, base, space);
        for (int k = 0; k < space->SizeCount(); ++k) {
            const CDrawCutPiece* sized = GetGroupPieceAt(name, material, k, space);
            FloatPoint d{};
            if (sized) {
                const FloatPoint there = GradeLinkPoint(*record, 0, sized, space);
                d = {there.x - at.x, there.y - at.y};
            }
            p.pairs.push_back(XYToRulePair(*record, d));
        }
        out->points.push_back(std::move(p));
    }
    return true;
}

const CDrawCutPiece* ApplyPieceRule(const PieceRuleData& rule, const std::vector<int>& pointMap,
                                    const CDrawCutPiece* piece, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (!piece)
        return nullptr;
    const std::string name = PieceName(piece), material = PieceMaterial(piece);
    const std::vector<int> targets = CollectRuleTargets(piece, space);
    const int sizes = space->SizeCount();
    const int bt = PieceRuleTableBase(*space);
    if (bt < 0)
        return nullptr;
    const int k = static_cast<int>(rule.points.size());
    std::vector<CDrawCutPiece*> moved(static_cast<size_t>(sizes), nullptr);
    // A rule that would open an outline where it was closed is given back whole.
    OutlineKeeper keeper(space);
    auto move = [&](int record, int m, int size) {
        FloatPoint d;
        if (!RuleDisplacement(rule, m, size + rule.baseIndex - bt, &d))
            return;
        CDrawCutPiece* target = GetGroupPieceAt(name, material, size, space);
        if (!target)
            return;
        keeper.Keep(target);
        space->points.ClearMarks();
        PropagateGradeDisplacement(record, target, d.x, d.y, 0.0f, space);
        moved[static_cast<size_t>(size)] = target;
    };
    for (size_t t = 0; t < targets.size() && t < pointMap.size(); ++t) {
        const int m = pointMap[t];
        if (m < 0 || m >= k)
            continue;
        for (int size = bt - 1; size >= 0; --size)
            move(targets[t], m, size);
        for (int size = bt + 1; size < sizes; ++size)
            move(targets[t], m, size);
    }
    // Each size's piece built again on its outline once, after its last point.
    for (CDrawCutPiece* piece : moved)
        if (piece)
            RebuildOnOutline(*piece);
    const CDrawCutPiece* opened = keeper.Opened();
    if (opened)
        keeper.GiveBack();
    return opened;
}

RuleFileResult SavePieceRuleFile(const std::string& path, const CDrawCutPiece* piece, std::string* error,
                                 GradingSpace* space)
{
    if (!HasRuleExtension(path, "CR"))
        return RuleFileResult::badName;
    PieceRuleSource source;
    if (!MakePieceRule(piece, &source, space))
        return RuleFileResult::nothingToApply;
    std::string why;
    if (!WriteRuleFileBytes(path, EncodePieceRule(source), why)) {
        SetPieceRuleError(error, why);
        return RuleFileResult::writeFailed;
    }
    return RuleFileResult::done;
}

RuleFileResult ImportPieceRuleFile(const std::string& path, const std::vector<int>& pointMap,
                                   const CDrawCutPiece* piece, std::string* error, GradingSpace* space)
{
    if (!HasRuleExtension(path, "CR"))
        return RuleFileResult::badName;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadRuleFileBytes(path, bytes, why)) {
        SetPieceRuleError(error, why);
        return RuleFileResult::notOpened;
    }
    PieceRuleData rule;
    const RuleFileFault fault = DecodePieceRule(bytes.data(), bytes.size(), rule, why);
    if (fault != RuleFileFault::none) {
        SetPieceRuleError(error, why);
        return fault == RuleFileFault::notRuleFile ? RuleFileResult::notRuleFile : RuleFileResult::damaged;
    }
    if (const CDrawCutPiece* opened = ApplyPieceRule(rule, pointMap, piece, space)) {
        SetPieceRuleError(error, OutlineWouldOpenText(opened));
        return RuleFileResult::wouldOpen;
    }
    return RuleFileResult::done;
}

void ReportRuleFileResult(RuleFileResult result, const std::string& path, const std::string& error,
                          bool pointImport)
{
    switch (result) {
    case RuleFileResult::badName:
        if (!pointImport)
            ShowMessageBox("非法文件名");
        break;
    case RuleFileResult::notRuleFile:
    case RuleFileResult::damaged:
        ShowMessageBox(path + "\n" + LoadString(IDS_UNEXPECTED_FORMAT) + (error.empty() ? "" : "\n" + error),
                       MB_OK | MB_ICONEXCLAMATION);
        break;
    case RuleFileResult::wouldOpen:
        ShowMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        break;
    case RuleFileResult::writeFailed:
        ShowMessageBox(path + "\n无法保存文件：" + error, MB_OK | MB_ICONEXCLAMATION);
        break;
    default:
        break;
    }
}
