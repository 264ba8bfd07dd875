#include "bars/PiecePropertyGrid.h"

#include "GridCtrl.h"
#include "TextCodec.h"
#include "bars/PieceBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

enum class RowKind { ReadOnlyText, Count, Flag, Remark, Colour };

struct PieceRow {
    const char* label;
    RowKind kind;
    size_t offset;            // in the information block
    int32_t least;            // the least value of a count
    int32_t most = INT32_MAX; // the greatest
};

constexpr int kFirstRow = 1;

// In the order of the grid's rows 1 to 17.
constexpr PieceRow kPieceRows[] = {
    {"裁片名", RowKind::ReadOnlyText, CutPieceInfo::kName, 0},
    {"号型", RowKind::ReadOnlyText, CutPieceInfo::kSizeName, 0},
    {"物料层", RowKind::ReadOnlyText, CutPieceInfo::kMaterial, 0},
    {"套中片数", RowKind::Count, CutPieceInfo::kToLay, 0, CPieceBar::kMaxCount},
    {"反转片数", RowKind::Count, CutPieceInfo::kFlippedToLay, 0, CPieceBar::kMaxCount},
    {"从片数目", RowKind::Count, CutPieceInfo::kSlaveCount, -1},
    {"主片索引", RowKind::Count, CutPieceInfo::kMainPiece, -1},
    {"Y向间隔(mm)", RowKind::Count, CutPieceInfo::kSpacingY, 0, kMaxPieceSpacing},
    {"X向间隔(mm)", RowKind::Count, CutPieceInfo::kSpacingX, 0, kMaxPieceSpacing},
    {"旋转限制", RowKind::Count, CutPieceInfo::kRotationLimit, INT32_MIN},
    {"可分割片数", RowKind::Count, CutPieceInfo::kSplitCount, 0},
    {"纱向限制", RowKind::Count, CutPieceInfo::kRotationRule, INT32_MIN},
    {"排料对格", RowKind::Flag, CutPieceInfo::kPlaidMatch, 0},
    {"是否对称片", RowKind::Flag, CutPieceInfo::kSymmetric, 0},
    {"翻转允许", RowKind::Flag, CutPieceInfo::kFlipAllowed, 0},
    {"注释", RowKind::Remark, CutPieceInfo::kRemark, 0},
    {"颜色", RowKind::Colour, CutPieceInfo::kColour, 0},
};
constexpr int kRowCount = static_cast<int>(sizeof(kPieceRows) / sizeof(kPieceRows[0]));

// The kind value of a number, yes/no or colour cell; 0 for another kind.
uint32_t CellKindValue(const CGridCtrl* grid, int row, int col, unsigned kind)
{
    GridItemRecord rec;
    rec.row = row;
    rec.col = col;
    rec.mask = GIM_KIND;
    if (!grid->GetCellRecord(&rec) || rec.kind != kind)
        return 0;
    return rec.kindValue;
}

// Shows the stored value of a row in its cell.
void ShowRow(CGridCtrl* grid, int row, const PieceRow& r, const CutPieceInfo& info)
{
    switch (r.kind) {
    case RowKind::ReadOnlyText:
        grid->SetCellTextByKind(row, 1, GbToUtf8(info.GetText(r.offset)));
        grid->SetCellState(row, 1, GCS_READONLY);
        break;
    case RowKind::Count:
        grid->SetCellInteger(row, 1, info.GetInt(r.offset));
        break;
    case RowKind::Flag:
        grid->SetCellBoolean(row, 1, info.GetInt(r.offset) != 0 ? 1 : 0);
        break;
    case RowKind::Remark:
        grid->SetCellTextByKind(row, 1, GbToUtf8(info.GetRemark()));
        break;
    case RowKind::Colour:
        grid->SetCellColor(row, 1, info.GetColour());
        break;
    }
}

} // namespace

int FillPropertyGrid(CGridCtrl* grid, const CDrawCutPiece& piece)
{
    if (!grid)
        return 0;
    grid->RemoveAllCells();
    grid->SetNumRows(kRowCount + 1);
    grid->SetNumColumns(2);
    grid->SetNumHeaderRows(1);
    grid->SetNumHeaderColumns(1);
    grid->m_bEditOn = true;
    grid->SetCellTextByKind(0, 0, kPieceGridHeading);
    grid->SetCellTextByKind(0, 1, "参数值");
    for (int i = 0; i < kRowCount; ++i) {
        const int row = kFirstRow + i;
        grid->SetCellTextByKind(row, 0, kPieceRows[i].label);
        ShowRow(grid, row, kPieceRows[i], piece.m_info);
    }
    return 1;
}

int ParsePropertyGrid(CGridCtrl* grid, const GridCellNotify& notify, CDrawCutPiece* piece, std::string* refused)
{
    const int index = notify.row - kFirstRow;
    if (!grid || !piece || notify.col != 1 || index < 0 || index >= kRowCount)
        return 0;
    const PieceRow& r = kPieceRows[index];
    CutPieceInfo& info = piece->m_info;
    switch (r.kind) {
    case RowKind::ReadOnlyText:
        // Name, size and material identify the piece in its set: not edited here.
        ShowRow(grid, notify.row, r, info);
        return 0;
    case RowKind::Count: {
        const auto value = static_cast<int32_t>(CellKindValue(grid, notify.row, 1, GCK_INTEGER));
        if (value < r.least || value > r.most) {
            ShowRow(grid, notify.row, r, info);
            if (refused)
                *refused =
                    std::string(r.label) +
                    (r.most == INT32_MAX ? "不能小于" + std::to_string(r.least)
                                         : "须在" + std::to_string(r.least) + "到" + std::to_string(r.most) + "之间") +
                    "，" + std::to_string(value) + "未采用";
            return 0;
        }
        if (r.offset == CutPieceInfo::kSpacingX)
            piece->SetSpacing(value, info.GetInt(CutPieceInfo::kSpacingY));
        else if (r.offset == CutPieceInfo::kSpacingY)
            piece->SetSpacing(info.GetInt(CutPieceInfo::kSpacingX), value);
        else
            info.SetInt(r.offset, value);
        return 1;
    }
    case RowKind::Flag:
        info.SetInt(r.offset, CellKindValue(grid, notify.row, 1, GCK_BOOL) != 0 ? 1 : 0);
        return 1;
    case RowKind::Remark:
        info.SetRemark(Utf8ToGb(grid->GetCellText(notify.row, 1)));
        ShowRow(grid, notify.row, r, info);
        return 1;
    case RowKind::Colour:
        info.SetColour(grid->GetCellColor(notify.row, 1));
        return 1;
    }
    return 0;
}

int EditedRowCount(const CutPieceInfo& shown, const CutPieceInfo& now)
{
    int edited = 0;
    for (const PieceRow& r : kPieceRows) {
        switch (r.kind) {
        case RowKind::ReadOnlyText:
            break;
        case RowKind::Count:
        case RowKind::Flag:
        case RowKind::Colour:
            edited += now.GetInt(r.offset) != shown.GetInt(r.offset) ? 1 : 0;
            break;
        case RowKind::Remark:
            edited += now.GetRemark() != shown.GetRemark() ? 1 : 0;
            break;
        }
    }
    return edited;
}

std::string KeepFlippedWithinCount(const CutPieceInfo& shown, CutPieceInfo* now)
{
    if (!now)
        return {};
    const int32_t toLay = now->GetInt(CutPieceInfo::kToLay);
    const int32_t flipped = now->GetInt(CutPieceInfo::kFlippedToLay);
    if (flipped <= toLay)
        return {};
    if (flipped != shown.GetInt(CutPieceInfo::kFlippedToLay)) {
        // Refused as a value past its row's bound is, the bound being the piece's 套中片数.
        now->SetInt(CutPieceInfo::kFlippedToLay, shown.GetInt(CutPieceInfo::kFlippedToLay));
        return "反转片数不能多于套中片数：须在0到" + std::to_string(toLay) + "之间，" + std::to_string(flipped) +
               "未采用";
    }
    if (toLay == shown.GetInt(CutPieceInfo::kToLay))
        return {}; // neither count typed: the block keeps what it held
    now->SetInt(CutPieceInfo::kFlippedToLay, toLay);
    return "套中片数少于反转片数：反转片数减为" + std::to_string(toLay);
}

void ShowPieceRows(CGridCtrl* grid, const CutPieceInfo& info)
{
    if (!grid)
        return;
    for (int i = 0; i < kRowCount; ++i)
        ShowRow(grid, kFirstRow + i, kPieceRows[i], info);
}

int CarryEditedRows(const CutPieceInfo& shown, const CDrawCutPiece& edited, CDrawCutPiece* target, bool withCounts)
{
    if (!target)
        return 0;
    const CutPieceInfo& now = edited.m_info;
    CutPieceInfo& info = target->m_info;
    int carried = 0;
    for (const PieceRow& r : kPieceRows) {
        switch (r.kind) {
        case RowKind::ReadOnlyText:
            continue;
        case RowKind::Count:
        case RowKind::Flag:
        case RowKind::Colour: {
            if (!withCounts && (r.offset == CutPieceInfo::kToLay || r.offset == CutPieceInfo::kFlippedToLay))
                continue;
            const int32_t value = now.GetInt(r.offset);
            if (value == shown.GetInt(r.offset))
                continue;
            if (r.offset == CutPieceInfo::kSpacingX)
                target->SetSpacing(value, info.GetInt(CutPieceInfo::kSpacingY));
            else if (r.offset == CutPieceInfo::kSpacingY)
                target->SetSpacing(info.GetInt(CutPieceInfo::kSpacingX), value);
            else
                info.SetInt(r.offset, value);
            break;
        }
        case RowKind::Remark:
            if (now.GetRemark() == shown.GetRemark())
                continue;
            info.SetRemark(now.GetRemark());
            break;
        }
        ++carried;
    }
    return carried;
}
