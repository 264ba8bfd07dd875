#include "bars/PieceBar.h"

#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "PieceSettingDlg.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "app/MarkerHelpers.h"
#include "app/MarkerMessages.h"
#include "app/MessageTarget.h"
#include "bars/PiecePropertyGrid.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "document/FrameworkResources.h"
#include "pieces/DrawPiece.h"

#include <QResizeEvent>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

// The bound of the bar's counts is the one the piece settings dialog tells the user of.
static_assert(CPieceBar::kMaxCount == CPieceSettingDlg::kMaxLaidCount);

namespace {

// The bars alive, so that a picture cell (which carries a number, not a pointer) finds its bar.
std::vector<CPieceBar*>& Bars()
{
    static std::vector<CPieceBar*> bars;
    return bars;
}

// Reads a whole piece file; the file exception of a file that cannot be read or is damaged.
void ReadWholePieceFile(const std::string& path, PieceFileContent& content)
{
    CMemFile memory(piecefile::ReadWholeFile(path));
    ReadPieceFile(memory, content);
}

} // namespace

CPieceBar::CPieceBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kBarId));
    auto& bars = Bars();
    m_nSlot = static_cast<uint32_t>(bars.size());
    bars.push_back(this);
    m_grid.SetOwner(this);
    m_grid.Create({0, 0, 200, 100}, this, kGridId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    m_grid.m_bEditOn = false;
    RebuildGrid();
}

CPieceBar::~CPieceBar()
{
    Bars()[m_nSlot] = nullptr;
}

void CPieceBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_grid.setGeometry(0, 0, width(), height());
}

bool CPieceBar::CountsInRange(const CDrawCutPiece& piece)
{
    for (size_t offset :
         {CutPieceInfo::kToLay, CutPieceInfo::kPieceCount, CutPieceInfo::kFlippedToLay, CutPieceInfo::kFlippedCount}) {
        if (!CountWithinBound(piece.m_info.GetInt(offset)))
            return false;
    }
    return true;
}

std::string CPieceBar::PieceText(const CDrawCutPiece& piece)
{
    return GbToUtf8(PieceName(piece)) + "（号型 " + GbToUtf8(PieceSize(piece)) + "，" + GbToUtf8(PieceMaterial(piece)) +
           "）";
}

std::string CPieceBar::RefusedPieceText(const CDrawCutPiece& piece)
{
    std::string text = PieceText(piece);
    const std::pair<size_t, const char*> counts[] = {{CutPieceInfo::kPieceCount, "套内片数"},
                                                     {CutPieceInfo::kFlippedCount, "翻转片数"},
                                                     {CutPieceInfo::kToLay, "套中片数"},
                                                     {CutPieceInfo::kFlippedToLay, "反转片数"}};
    for (const auto& [offset, label] : counts) {
        const int32_t count = piece.m_info.GetInt(offset);
        if (!CountWithinBound(count))
            return text + label + " " + std::to_string(count);
    }
    return text;
}

std::optional<std::string> CPieceBar::AskPieceFile()
{
    FileDialogRequest r;
    r.open = true;
    r.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    r.filter = kPieceFilter;
    return ShowFileDialog(r);
}

int CPieceBar::LoadPieces(int add)
{
    const auto path = AskPieceFile();
    if (!path)
        return 0;
    return LoadPieceFile(*path, add);
}

bool CPieceBar::ReadPiecesToLay(const std::string& path, std::vector<std::unique_ptr<CDrawCutPiece>>& pieces,
                                CountFixes& fixes)
{
    PieceFileContent content;
    try {
        ReadWholePieceFile(path, content);
    } catch (const CFileException& e) {
        ShowMessageBox(FrameworkString(IDS_OPEN_FAILED) + path + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    for (auto& piece : content.pieces) {
        if (!CountsInRange(*piece)) {
            ++fixes.refused;
            fixes.refusedPieces.push_back(RefusedPieceText(*piece));
            continue;
        }
        piece->OpenPleat(nullptr);
        piece->m_info.StartLayCounts();
        KeepFlippedWithin(*piece, fixes);
        switch (piece->LooseSeamLinesFateOf()) {
        case CDrawCutPiece::LooseSeamLinesFate::BesideNoEdge:
            fixes.seamNotCut.push_back(PieceText(*piece));
            break;
        case CDrawCutPiece::LooseSeamLinesFate::GaveUp:
            fixes.cutOnHull.push_back(PieceText(*piece));
            break;
        case CDrawCutPiece::LooseSeamLinesFate::Used:
            break;
        }
        pieces.push_back(std::move(piece));
    }
    return true;
}

int CPieceBar::LoadPieceFile(const std::string& path, int add)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> taken;
    CountFixes fixes;
    if (!ReadPiecesToLay(path, taken, fixes))
        return 0;
    TakeFilePieces(std::move(taken), add, fixes);
    TellFixes(path, fixes);
    return 1;
}

void CPieceBar::TakeFilePieces(std::vector<std::unique_ptr<CDrawCutPiece>> pieces, int add, CountFixes& fixes)
{
    if (add == 0 || m_pieces.empty())
        RemoveAllPieces();
    for (auto& piece : pieces) {
        KeepFlippedWithin(*piece, fixes);
        if (AddPieceWithin(piece.get(), &fixes))
            piece.release(); // the bar keeps it
    }
    RebuildGrid();
}

std::string CPieceBar::CountFixes::Text() const
{
    const std::string limit = std::to_string(kMaxCount);
    std::string text;
    auto line = [&](const std::string& s) { text += (text.empty() ? "" : "\n") + s; };
    if (refused > 0) {
        // Each piece left out named, so that the user knows which to mend; a long list is cut.
        constexpr size_t kNamedAtMost = 20;
        line(std::to_string(refused) + " 个裁片的片数超出 0 到 " + limit + "（排料每个裁片最多 " + limit +
             " 片），未调入：");
        for (size_t i = 0; i < refusedPieces.size() && i < kNamedAtMost; ++i)
            line("  " + refusedPieces[i]);
        if (refusedPieces.size() > kNamedAtMost)
            line("  ……另有 " + std::to_string(refusedPieces.size() - kNamedAtMost) + " 个");
    }
    // Each piece named, a long list cut, as above.
    auto pieces = [&](const std::vector<std::string>& names, const std::string& what) {
        if (names.empty())
            return;
        constexpr size_t kNamedAtMost = 20;
        line(std::to_string(names.size()) + " 个裁片" + what);
        for (size_t i = 0; i < names.size() && i < kNamedAtMost; ++i)
            line("  " + names[i]);
        if (names.size() > kNamedAtMost)
            line("  ……另有 " + std::to_string(names.size() - kNamedAtMost) + " 个");
    };
    pieces(seamNotCut, "的缝边线没有标明所属的边，也不在任何边旁，未按缝边裁剪（缝边线照画）：");
    pieces(cutOnHull, "的缝边线没有标明所属的边，外形过于复杂无法判断，按裁片与缝边线的外包线裁剪：");
    if (flippedCut > 0)
        line(std::to_string(flippedCut) + " 个裁片的反转片数多于套中片数，已减为套中片数。");
    if (merged > 0)
        line(std::to_string(merged) + " 个同名同号型同面料的裁片合并后片数超过 " + limit + "，已减为 " + limit +
             "：已有的片数不变，多出的 " + std::to_string(droppedCopies) + " 片（其中反转片 " +
             std::to_string(droppedMirrored) + " 片）未调入。");
    return text;
}

void CPieceBar::TellFixes(const std::string& path, const CountFixes& fixes)
{
    if (!fixes.Any())
        return;
    ShowMessageBox((path.empty() ? std::string() : path + "\n") + fixes.Text(), MB_OK | MB_ICONEXCLAMATION);
}

void CPieceBar::KeepFlippedWithin(CDrawCutPiece& piece, CountFixes& fixes)
{
    CutPieceInfo& info = piece.m_info;
    const int32_t toLay = std::max(0, info.GetInt(CutPieceInfo::kToLay));
    if (info.GetInt(CutPieceInfo::kFlippedToLay) <= toLay)
        return;
    info.SetInt(CutPieceInfo::kFlippedToLay, toLay);
    ++fixes.flippedCut;
}

void CPieceBar::MergeCounts(CutPieceInfo& into, const CutPieceInfo& from, CountFixes* fixes)
{
    constexpr int64_t kTop = std::numeric_limits<int32_t>::max();
    int64_t toLay = into.GetInt(CutPieceInfo::kToLay);
    int64_t flipped = into.GetInt(CutPieceInfo::kFlippedToLay);
    const int64_t copies = std::max(0, from.GetInt(CutPieceInfo::kToLay));
    const int64_t mirrored = std::clamp<int64_t>(from.GetInt(CutPieceInfo::kFlippedToLay), 0, copies);
    int64_t takenCopies = copies;
    int64_t takenMirrored = mirrored;
    if (fixes) {
        // The entry keeps what it holds; of the file's copies it takes the room left, mirrored and
        // plain in the file's proportion.
        takenCopies = std::min(copies, std::max<int64_t>(0, kMaxCount - toLay));
        takenMirrored = copies > 0 ? mirrored * takenCopies / copies : 0;
        if (takenCopies < copies) {
            ++fixes->merged;
            fixes->droppedCopies += copies - takenCopies;
            fixes->droppedMirrored += mirrored - takenMirrored;
        }
    }
    toLay += takenCopies;
    flipped = std::min(flipped + takenMirrored, toLay);
    into.SetInt(CutPieceInfo::kToLay, static_cast<int32_t>(std::clamp<int64_t>(toLay, 0, kTop)));
    into.SetInt(CutPieceInfo::kFlippedToLay, static_cast<int32_t>(std::clamp<int64_t>(flipped, 0, kTop)));
}

void CPieceBar::MergeInto(std::vector<std::unique_ptr<CDrawCutPiece>>& into,
                          std::vector<std::unique_ptr<CDrawCutPiece>> pieces, CountFixes& fixes)
{
    for (auto& piece : pieces) {
        KeepFlippedWithin(*piece, fixes);
        const auto same = std::find_if(into.begin(), into.end(), [&](const auto& own) {
            return PieceName(*own) == PieceName(*piece) && PieceSize(*own) == PieceSize(*piece) &&
                   PieceMaterial(*own) == PieceMaterial(*piece);
        });
        if (same != into.end())
            MergeCounts((*same)->m_info, piece->m_info, &fixes);
        else
            into.push_back(std::move(piece));
    }
}

int CPieceBar::AddPiece(CDrawCutPiece* piece)
{
    return AddPieceWithin(piece, nullptr);
}

int CPieceBar::AddPieceWithin(CDrawCutPiece* piece, CountFixes* fixes)
{
    if (!piece)
        return 0;
    for (auto& own : m_pieces) {
        if (PieceName(*own) != PieceName(*piece) || PieceSize(*own) != PieceSize(*piece) ||
            PieceMaterial(*own) != PieceMaterial(*piece))
            continue;
        CutPieceInfo& info = own->m_info;
        MergeCounts(info, piece->m_info, fixes);
        if (piece->m_info.GetInt(CutPieceInfo::kId) < 0)
            piece->m_info.SetInt(CutPieceInfo::kId, info.GetInt(CutPieceInfo::kId));
        RefreshPieceRow(own.get());
        return 0;
    }
    if (piece->m_info.GetInt(CutPieceInfo::kId) < 0)
        piece->m_info.SetInt(CutPieceInfo::kId, m_nNextId++);
    else
        m_nNextId = std::max(m_nNextId, piece->m_info.GetInt(CutPieceInfo::kId) + 1);
    m_pieces.emplace_back(piece);
    const bool newColumn = ColumnOf(PieceName(*piece), PieceMaterial(*piece)) < 0;
    const bool newSize = RowOf(PieceSize(*piece)) < 0;
    if (newColumn)
        m_columns.push_back({PieceName(*piece), PieceMaterial(*piece)});
    if (newSize)
        m_sizeNames.push_back(PieceSize(*piece));
    if (newColumn || newSize)
        RebuildGrid();
    else
        RefreshPieceRow(piece);
    return 1;
}

void CPieceBar::CollectMaterials(std::vector<std::string>& list, int& counter)
{
    for (const auto& p : m_pieces) {
        const std::string m = PieceMaterial(*p);
        if (std::find(list.begin(), list.end(), m) == list.end()) {
            list.push_back(m);
            ++counter;
        }
    }
}

int CPieceBar::DeleteCurrentPiece()
{
    const auto& cells = m_grid.SelectedCells();
    if (cells.size() != 1)
        return 0;
    const auto [row, col] = *cells.begin();
    if (row < kFirstSizeRow || col < 1 || row - kFirstSizeRow >= static_cast<int>(m_sizeNames.size()) ||
        col - 1 >= static_cast<int>(m_columns.size()))
        return 0;
    const Column column = m_columns[static_cast<size_t>(col - 1)];
    const std::string size = m_sizeNames[static_cast<size_t>(row - kFirstSizeRow)];
    std::erase_if(m_pieces, [&](const auto& p) {
        return PieceName(*p) == column.name && PieceSize(*p) == size && PieceMaterial(*p) == column.material;
    });
    // A column or size that no piece keeps any more leaves the grid.
    std::erase_if(m_columns, [&](const Column& c) {
        return std::none_of(m_pieces.begin(), m_pieces.end(), [&](const auto& p) {
            return PieceName(*p) == c.name && PieceMaterial(*p) == c.material;
        });
    });
    std::erase_if(m_sizeNames, [&](const std::string& s) {
        return std::none_of(m_pieces.begin(), m_pieces.end(), [&](const auto& p) { return PieceSize(*p) == s; });
    });
    m_grid.DropSelection();
    RebuildGrid();
    return 1;
}

int CPieceBar::FreeAllRegions()
{
    for (auto& p : m_pieces)
        p->DeleteRegion();
    m_grid.viewport()->update();
    return 1;
}

void CPieceBar::RefreshPieceRow(CDrawCutPiece* piece)
{
    if (!piece)
        return;
    const int col = ColumnOf(PieceName(*piece), PieceMaterial(*piece));
    const int row = RowOf(PieceSize(*piece));
    if (col < 0 || row < 0)
        return;
    m_grid.SetCellInteger(row, col, piece->m_info.GetInt(CutPieceInfo::kToLay));
    m_grid.viewport()->update();
}

int CPieceBar::RemoveAllPieces()
{
    m_pieces.clear();
    m_columns.clear();
    m_sizeNames.clear();
    m_nNextId = 0;
    RebuildGrid();
    return 1;
}

void CPieceBar::ReplacePiece(CDrawCutPiece* piece)
{
    if (!piece)
        return;
    if (const CDrawCutPiece* own = FindPieceOf(*piece))
        TakeEditedRows(piece, own->m_info, true);
}

int CPieceBar::TakeEditedRows(CDrawCutPiece* piece, const CutPieceInfo& shown, bool withCounts)
{
    if (!piece)
        return 0;
    CDrawCutPiece* own = FindPieceOf(*piece);
    if (!own)
        return -1;
    if (own == piece)
        return 0;
    // The bar piece keeps its outline, as the bar keeps it unturned, and every value not edited:
    // the copy the grid shows may be a laid one, turned and counted apart from the bar.
    const int taken = CarryEditedRows(shown, *piece, own, withCounts);
    if (taken > 0)
        RefreshPieceRow(own);
    return taken;
}

void CPieceBar::SelectPiece(CDrawCutPiece* piece)
{
    if (!piece)
        return;
    if (CDrawCutPiece* own = FindPieceOf(*piece))
        SendToOwner(WM_SHOW_PIECE_PROPERTIES, reinterpret_cast<uintptr_t>(own), 0);
}

void CPieceBar::SetAllShrinkage(float x, float y)
{
    for (auto& p : m_pieces)
        p->SetShrinkage(x, y);
    m_grid.viewport()->update();
}

void CPieceBar::UpdatePieceEntry(const std::string& name, const std::string& sizeName, const std::string& material,
                                 int orientation, int flipAllowed)
{
    CDrawCutPiece* own = FindPiece(name, sizeName, material);
    if (!own)
        return;
    CutPieceInfo& info = own->m_info;
    if (!CountWithinBound(int64_t{info.GetInt(CutPieceInfo::kToLay)} + 1))
        return; // the frame refuses such a copy before it comes here
    info.SetInt(CutPieceInfo::kToLay, info.GetInt(CutPieceInfo::kToLay) + 1);
    if (orientation >= 1 && flipAllowed == 0)
        info.SetInt(CutPieceInfo::kFlippedToLay, info.GetInt(CutPieceInfo::kFlippedToLay) + 1);
    RefreshPieceRow(own);
}

int CPieceBar::RoomFor(const CDrawCutPiece& piece) const
{
    const CDrawCutPiece* own = FindPieceOf(piece);
    return own ? std::max(0, kMaxCount - own->m_info.GetInt(CutPieceInfo::kToLay)) : kMaxCount;
}

std::string CPieceBar::ShownName(const CDrawCutPiece& piece) const
{
    const std::string size = PieceSize(piece);
    const std::string name = HeadingOf(PieceName(piece), PieceMaterial(piece));
    return GbToUtf8(size.empty() ? name : name + "(" + size + ")");
}

std::vector<CDrawCutPiece*> CPieceBar::GetPieces() const
{
    std::vector<CDrawCutPiece*> pieces;
    pieces.reserve(m_pieces.size());
    for (const auto& p : m_pieces)
        pieces.push_back(p.get());
    return pieces;
}

void CPieceBar::ReadSection(CFile* file)
{
    RemoveAllPieces();
    const int32_t n = file->ReadI32();
    // Each piece takes far more than a byte: a count past the bytes left cannot be one.
    if (n < 0 || static_cast<uint64_t>(n) > file->GetLength() - file->GetPosition())
        throw CFileException(CFileException::badFormat, "piece count out of range");
    m_grid.SetNumRows(kFirstSizeRow);
    m_grid.SetNumColumns(n + 1);
    m_grid.SetHeightOfRow(1, kPictureRowHeight);
    CountFixes fixes;
    try {
        for (int32_t i = 0; i < n; ++i) {
            auto piece = std::make_unique<CDrawCutPiece>(file);
            piece->LoadMarkerData(file);
            if (!CountsInRange(*piece))
                throw CFileException(CFileException::badFormat, "piece counts out of range");
            KeepFlippedWithin(*piece, fixes);
            if (AddPieceWithin(piece.get(), &fixes))
                piece.release();
        }
    } catch (...) {
        RemoveAllPieces();
        throw;
    }
    RebuildGrid();
    TellFixes(std::string(), fixes);
}

bool CPieceBar::TakePieces(std::vector<std::unique_ptr<CDrawCutPiece>> pieces, CountFixes* fixes)
{
    for (const auto& p : pieces)
        if (!CountsInRange(*p))
            return false;
    RemoveAllPieces();
    m_grid.SetNumRows(kFirstSizeRow);
    m_grid.SetNumColumns(static_cast<int>(pieces.size()) + 1);
    m_grid.SetHeightOfRow(1, kPictureRowHeight);
    CountFixes own;
    CountFixes& counted = fixes ? *fixes : own;
    for (auto& piece : pieces) {
        KeepFlippedWithin(*piece, counted);
        if (AddPieceWithin(piece.get(), &counted))
            piece.release();
    }
    RebuildGrid();
    if (!fixes)
        TellFixes(std::string(), own);
    return true;
}

void CPieceBar::WriteSection(CFile* file) const
{
    file->WriteI32(static_cast<int32_t>(m_pieces.size()));
    for (const auto& p : m_pieces) {
        p->Save(file, false);
        p->SaveMarkerData(file);
    }
}

long CPieceBar::OnNotify(unsigned id, const NMHDR* hdr)
{
    // A click on the cell that is current already picks its piece again once nothing is being
    // placed (the cell became current without a change to notify).
    if (id == kGridId && hdr && hdr->code == NM_CLICK && m_bPlacing == 0) {
        const auto* n = reinterpret_cast<const GridCellNotify*>(hdr);
        OnCellClicked(n->row, n->col);
        return 0;
    }
    if (id == kGridId && hdr && hdr->code == LVN_ITEMCHANGED) {
        const auto* n = reinterpret_cast<const GridCellNotify*>(hdr);
        OnCellClicked(n->row, n->col);
    }
    return 0;
}

void CPieceBar::OnCellClicked(int row, int col)
{
    if (row < kFirstSizeRow || col < 1 || row - kFirstSizeRow >= static_cast<int>(m_sizeNames.size()) ||
        col - 1 >= static_cast<int>(m_columns.size()))
        return;
    const Column& column = m_columns[static_cast<size_t>(col - 1)];
    CDrawCutPiece* piece =
        FindPiece(column.name, m_sizeNames[static_cast<size_t>(row - kFirstSizeRow)], column.material);
    if (!piece)
        return;
    // The copy the view places is mirrored when more mirrored copies than plain ones remain.
    CutPieceInfo& info = piece->m_info;
    const int toLay = info.GetInt(CutPieceInfo::kToLay);
    const int flipped = info.GetInt(CutPieceInfo::kFlippedToLay);
    const bool mirrored = toLay - flipped < flipped;
    // Placing began: the copy is the view's now, and the bar counts it off.
    if (SendToOwner(WM_SHOW_PIECE_PROPERTIES, reinterpret_cast<uintptr_t>(piece), 1) != 1)
        return;
    info.SetInt(CutPieceInfo::kToLay, std::max(0, toLay - 1));
    if (mirrored)
        info.SetInt(CutPieceInfo::kFlippedToLay, std::max(0, flipped - 1));
    RefreshPieceRow(piece);
}

CDrawCutPiece* CPieceBar::FindPiece(const std::string& name, const std::string& sizeName,
                                    const std::string& material) const
{
    for (const auto& p : m_pieces)
        if (PieceName(*p) == name && PieceSize(*p) == sizeName && PieceMaterial(*p) == material)
            return p.get();
    return nullptr;
}

CDrawCutPiece* CPieceBar::FindPieceOf(const CDrawCutPiece& piece) const
{
    return FindPiece(PieceName(piece), PieceSize(piece), PieceMaterial(piece));
}

std::vector<std::string> CPieceBar::Names() const
{
    std::vector<std::string> names;
    names.reserve(m_columns.size());
    for (const Column& c : m_columns)
        names.push_back(c.name);
    return names;
}

std::string CPieceBar::ColumnHeading(size_t column) const
{
    if (column >= m_columns.size())
        return std::string();
    const Column& c = m_columns[column];
    const bool shared = std::count_if(m_columns.begin(), m_columns.end(),
                                      [&](const Column& other) { return other.name == c.name; }) > 1;
    return shared && !c.material.empty() ? c.name + "(" + c.material + ")" : c.name;
}

std::string CPieceBar::HeadingOf(const std::string& name, const std::string& material) const
{
    const int col = ColumnOf(name, material);
    return col < 1 ? name : ColumnHeading(static_cast<size_t>(col - 1));
}

int CPieceBar::ColumnOf(const std::string& name, const std::string& material) const
{
    const auto it = std::find_if(m_columns.begin(), m_columns.end(),
                                 [&](const Column& c) { return c.name == name && c.material == material; });
    return it == m_columns.end() ? -1 : static_cast<int>(it - m_columns.begin()) + 1;
}

int CPieceBar::RowOf(const std::string& sizeName) const
{
    const auto it = std::find(m_sizeNames.begin(), m_sizeNames.end(), sizeName);
    return it == m_sizeNames.end() ? -1 : static_cast<int>(it - m_sizeNames.begin()) + kFirstSizeRow;
}

void CPieceBar::RebuildGrid()
{
    // Row 1 goes back to plain text cells before the grid is cut.
    for (int col = 1; col < m_grid.m_nColCount; ++col)
        m_grid.SetCellKind(1, col, GCK_TEXT);
    m_grid.SetNumRows(kFirstSizeRow + static_cast<int>(m_sizeNames.size()));
    m_grid.SetNumColumns(1 + static_cast<int>(m_columns.size()));
    m_grid.SetHeightOfRow(1, kPictureRowHeight);
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const int col = static_cast<int>(c) + 1;
        const std::string heading = ColumnHeading(c);
        m_grid.SetCellTextByKind(0, col, GbToUtf8(heading));
        m_grid.SetWidthOfColumn(col, kColumnWidth);
        // A heading that names the material too is shown whole.
        if (heading != m_columns[c].name) {
            m_grid.FitColumnToContents(col);
            if (m_grid.WidthOfColumn(col) < kColumnWidth)
                m_grid.SetWidthOfColumn(col, kColumnWidth);
        }
        // The value names the bar and the column; 0 would not be stored, so it counts from 1.
        m_grid.SetCellKind(1, col, GCK_USERDATA);
        m_grid.SetCellUserData(1, col, ((m_nSlot << 16) | static_cast<uint32_t>(c)) + 1, &DrawPictureCell);
    }
    for (size_t r = 0; r < m_sizeNames.size(); ++r)
        m_grid.SetCellTextByKind(static_cast<int>(r) + kFirstSizeRow, 0, GbToUtf8(m_sizeNames[r]));
    for (size_t r = 0; r < m_sizeNames.size(); ++r)
        for (size_t c = 0; c < m_columns.size(); ++c)
            m_grid.ClearCellText(static_cast<int>(r) + kFirstSizeRow, static_cast<int>(c) + 1);
    for (const auto& p : m_pieces)
        RefreshPieceRow(p.get());
    m_grid.viewport()->update();
}

void CPieceBar::DrawPictureCell(CRect rect, CDC* dc, uint32_t value)
{
    if (value == 0)
        return;
    const uint32_t slot = (value - 1) >> 16;
    const size_t column = (value - 1) & 0xFFFF;
    const auto& bars = Bars();
    if (slot >= bars.size() || !bars[slot] || column >= bars[slot]->m_columns.size())
        return;
    const CPieceBar& bar = *bars[slot];
    const Column& c = bar.m_columns[column];
    for (const auto& p : bar.m_pieces) {
        if (PieceName(*p) != c.name || PieceMaterial(*p) != c.material)
            continue;
        const float picture[4] = {static_cast<float>(rect.left + 2), static_cast<float>(rect.top + 2),
                                  static_cast<float>(rect.right - 2), static_cast<float>(rect.bottom - 2)};
        p->DrawCutPiece(picture, dc, PDF_SEAM, false, p->m_info.GetColour(), std::string(), std::string());
        return;
    }
}

intptr_t CPieceBar::SendToOwner(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    CMessageTarget* target = m_pOwner ? m_pOwner : GetMainWnd();
    return target ? target->SendMessage(message, wParam, lParam) : 0;
}
