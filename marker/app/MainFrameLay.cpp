// The main frame's part in the fabrics' lays: confirming the fabrics, switching between them,
// and handing a mark file's lays to the bars, the document and the fabrics' lay files.
#include "app/MainFrame.h"

#include "AtomicFile.h"
#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "TextCodec.h"
#include "app/ClothInfo.h"
#include "app/CommandTable.h"
#include "app/MarkDoc.h"
#include "app/MarkFile.h"
#include "app/MarkerHelpers.h"
#include "app/MarkerMessages.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "view/MarkView.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>

namespace {

std::string MaterialOf(const CDrawCutPiece& piece)
{
    return piece.m_info.GetText(CutPieceInfo::kMaterial);
}

std::string Shown(const std::string& gb)
{
    return ShownFabricName(gb);
}

// The pieces of one material, in their order.
std::vector<CDrawCutPiece*> OfMaterial(const std::vector<CDrawCutPiece*>& pieces, const std::string& material)
{
    std::vector<CDrawCutPiece*> out;
    for (CDrawCutPiece* p : pieces)
        if (MaterialOf(*p) == material)
            out.push_back(p);
    return out;
}

void WriteLayFile(const std::string& path, const markfile::LaySource& lay)
{
    if (path.empty())
        throw CFileException(CFileException::generic, "no lay file");
    WriteFileAtomically(path, markfile::LayFileBytes(lay));
}

} // namespace

intptr_t CMainFrame::OnSwitchFabric(CClothInfo* left, CClothInfo* selected)
{
    if (!m_pPieceBarPart->m_bFabricsConfirmed) {
        if (selected)
            m_pGridBarPart->ShowFabric(selected);
        return 0;
    }
    if (!m_pTreeBarPart->m_bSwitchEnabled)
        return 0;
    // The lays are exchanged between the frame's own bars and document only.
    if (m_pPieceBarPart != m_wndPieceBar || m_pTreeBarPart != m_wndTreeBar || !m_pDoc)
        return 0;
    CTreeBar::FabricEntry* from = m_wndTreeBar->EntryOfFabric(left);
    CTreeBar::FabricEntry* to = m_wndTreeBar->EntryOfFabric(selected);
    if (!to || from == to)
        return 0;
    // The view lets go of the lay it leaves: a drag ends unchanged, a placing copy goes back.
    if (m_pView)
        m_pView->EndOperations();
    // The left fabric stays selected, with its lay in memory, when the exchange cannot be made.
    auto stay = [&](const std::string& text) {
        ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        if (!from)
            return;
        m_wndTreeBar->SelectQuietly(from);
        m_pViewPart->SetFabric(from->fabric.get());
        m_pGridBarPart->ShowFabric(from->fabric.get());
    };
    // A copy the bar refused is of this fabric's lay: it stays with it.
    if (m_pViewPart && m_pViewPart->CopyInHand()) {
        stay(kCopyInHandStaysText);
        return 0;
    }
    markfile::Lay next;
    try {
        next = markfile::ReadLayFileAt(to->layFile);
    } catch (const CFileException& e) {
        stay("布料“" + Shown(selected->GetName()) + "”的排料文件无法读取：" + FileErrorText(e));
        return 0;
    }
    if (from) {
        try {
            WriteLayFile(from->layFile, m_pDoc->CurrentLay(m_wndPieceBar->GetPieces()));
        } catch (const CFileException& e) {
            stay("布料“" + Shown(left->GetName()) + "”的排料文件无法写入，仍留在此布料：" + FileErrorText(e));
            return 0;
        }
    }
    if (!m_wndPieceBar->TakePieces(std::move(next.bar))) {
        stay("布料“" + Shown(selected->GetName()) + "”的排料文件已损坏。");
        return 0;
    }
    m_pDoc->TakeLay(std::move(next));
    ShowLayCounts();
    // 用时 goes with its lay: the left fabric keeps the time shown, the selected one shows its own.
    if (from) {
        const QString shown = GetPaneText(5);
        from->layTime = shown == QString::fromStdString(LoadString(kPaneIds[5])) ? std::string() : shown.toStdString();
    }
    ShowLayTimeOf(to->layTime);
    to->layTime.clear();
    *m_pDoc->GetFabric() = *selected;
    m_pGridBarPart->ShowFabric(selected);
    if (m_pView) {
        // Plaid matching is on for a striped fabric whose first bar piece can be matched; with
        // every piece laid, for one where a laid piece can.
        bool plaid = false;
        const std::vector<CDrawCutPiece*> bar = m_wndPieceBar->GetPieces();
        auto matchable = [](const CDrawCutPiece& p) {
            return p.GetMainMatchPointCount() > 0 || p.GetMatchPointCount() > 0 ||
                   p.m_info.GetInt(CutPieceInfo::kMainPiece) >= 0;
        };
        if (selected->m_block.striped && !bar.empty()) {
            plaid = matchable(*bar.front());
        } else if (selected->m_block.striped) {
            for (int i = 0; i < m_pDoc->GetObjectCount() && !plaid; ++i)
                if (const CDrawCutPiece* p = m_pDoc->GetPieceAt(i))
                    plaid = matchable(*p);
        }
        m_pView->m_bPlaidState = plaid;
        m_pView->Invalidate();
    }
    return 1;
}

intptr_t CMainFrame::OnConfirmFabric()
{
    if (m_pPieceBarPart->m_bFabricsConfirmed)
        return 0;
    std::vector<std::string> materials;
    int m = 0;
    m_pPieceBarPart->CollectMaterials(materials, m);
    std::vector<std::string> names;
    int f = 0;
    m_pTreeBarPart->GetFabricNames(names, f);
    for (const std::string& material : materials) {
        if (std::find(names.begin(), names.end(), material) == names.end()) {
            SetPromptF("布料确认：材料“%s”没有同名的布料", Shown(material).c_str());
            return 0;
        }
    }
    for (const std::string& name : names) {
        if (std::count(names.begin(), names.end(), name) > 1) {
            SetPromptF("布料确认：布料“%s”不止一个", Shown(name).c_str());
            return 0;
        }
        if (std::find(materials.begin(), materials.end(), name) == materials.end()) {
            SetPromptF("布料确认：布料“%s”没有同名材料的裁片", Shown(name).c_str());
            return 0;
        }
    }
    if (f == 0) {
        SetPromptF("布料确认：还没有布料");
        return 0;
    }
    std::string error;
    if (!WriteFabricLayFiles(names, &error)) {
        ShowMessageBox("布料确认：" + error, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    m_pPieceBarPart->m_bFabricsConfirmed = 1;
    if (m_wndGridBar)
        m_wndGridBar->hide();
    return 1;
}

bool CMainFrame::WriteFabricLayFiles(const std::vector<std::string>& names, std::string* error)
{
    if (m_pPieceBarPart != m_wndPieceBar || m_pTreeBarPart != m_wndTreeBar || !m_pDoc) {
        *error = "没有可写的排料";
        return false;
    }
    if (!GiveCopyInHandBack()) {
        *error = kCopyInHandStaysText;
        return false;
    }
    const std::vector<CDrawCutPiece*> bar = m_wndPieceBar->GetPieces();
    const markfile::LaySource whole = m_pDoc->CurrentLay(bar);
    // Every file is written before anything in memory changes.
    for (const std::string& name : names) {
        const auto& entries = m_wndTreeBar->Entries();
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const auto& e) { return e->fabric->GetName() == name; });
        if (it == entries.end())
            continue;
        markfile::LaySource own;
        own.bar = OfMaterial(bar, name);
        own.laid = OfMaterial(whole.laid, name);
        own.laidCount = static_cast<int32_t>(own.laid.size());
        try {
            WriteLayFile((*it)->layFile, own);
        } catch (const CFileException& e) {
            *error = "布料“" + Shown(name) + "”的排料文件无法写入：" + FileErrorText(e);
            return false;
        }
    }
    CTreeBar::FabricEntry* shown = m_wndTreeBar->SelectedEntry();
    markfile::Lay lay;
    try {
        if (shown)
            lay = markfile::ReadLayFileAt(shown->layFile);
    } catch (const CFileException& e) {
        *error = "布料“" + Shown(shown->fabric->GetName()) + "”的排料文件无法读取：" + FileErrorText(e);
        return false;
    }
    m_wndPieceBar->RemoveAllPieces();
    m_wndPieceBar->TakePieces(std::move(lay.bar));
    m_pDoc->TakeLay(std::move(lay));
    ShowLayCounts();
    // The lay in memory is now the selected fabric's own: no automatic lay made it.
    for (const auto& e : m_wndTreeBar->Entries())
        e->layTime.clear();
    ShowLayTimeOf(std::string());
    if (m_pView)
        m_pView->Invalidate();
    return true;
}

bool CMainFrame::LoadMarker(std::vector<markfile::MarkFabric>&& fabrics, std::string* error)
{
    if (fabrics.empty() || m_pTreeBarPart != m_wndTreeBar || m_pPieceBarPart != m_wndPieceBar || !m_pDoc) {
        *error = markfile::kDamagedText;
        return false;
    }
    // A marker saved before its fabrics were confirmed comes back so: its whole lay in memory,
    // its fabrics in the tree without lays of their own, for 布料设置 and 布料确认 to go on. A
    // confirmed one comes back with each fabric's lay as it was written, whatever its pieces.
    const bool confirmed = markfile::WasConfirmed(fabrics);
    if (!confirmed)
        markfile::GatherIntoFirst(fabrics);
    // Every fabric's pieces to lay within the bar's rule as the file is read: a later fabric's lay
    // file is written from its lay as brought within it, not as the file's bytes stand.
    CPieceBar::CountFixes fixes;
    for (size_t k = 1; k < fabrics.size(); ++k) {
        CPieceBar::CountFixes own;
        std::vector<std::unique_ptr<CDrawCutPiece>> bar;
        CPieceBar::MergeInto(bar, std::move(fabrics[k].lay.bar), own);
        fabrics[k].lay.bar = std::move(bar);
        if (own.Any())
            fabrics[k].layBytes.clear();
        fixes.Add(own);
    }
    m_bMarkerReadWithFixes = false;
    // The fabrics after the first, in the file's order, each with its lay file.
    for (size_t k = 1; k < fabrics.size(); ++k) {
        SendMessage(WM_ADD_FABRIC_ITEM, reinterpret_cast<uintptr_t>(&fabrics[k].fabric), 0);
        const auto& entries = m_wndTreeBar->Entries();
        if (entries.empty()) {
            *error = markfile::kDamagedText;
            return false;
        }
        if (!confirmed)
            continue;
        try {
            if (entries.back()->layFile.empty())
                throw CFileException(CFileException::generic, "no lay file");
            WriteFileAtomically(entries.back()->layFile, markfile::TakeLayFile(fabrics[k]));
        } catch (const CFileException& e) {
            *error = "布料“" + Shown(fabrics[k].fabric.GetName()) + "”的排料文件无法写入：" + FileErrorText(e);
            return false;
        }
    }
    // The first fabric last: it becomes the tree's selected fabric, its lay the one in memory.
    markfile::MarkFabric& first = fabrics.front();
    *m_pDoc->GetFabric() = first.fabric;
    m_pViewPart->SetFabric(&first.fabric);
    SendMessage(WM_ADD_FABRIC_ITEM, reinterpret_cast<uintptr_t>(m_pDoc->GetFabric()), 0);
    if (!m_wndPieceBar->TakePieces(std::move(first.lay.bar), &fixes)) {
        *error = markfile::kDamagedText;
        return false;
    }
    m_pDoc->TakeLay(std::move(first.lay));
    SendMessage(WM_SET_LOADED, confirmed ? 1 : 0, 0);
    // The marker differs from its file where counts were brought within the rule: the user is told,
    // and the marker is one to save.
    CPieceBar::TellFixes(std::string(), fixes);
    m_bMarkerReadWithFixes = fixes.Any();
    ShowLayCounts();
    if (m_pView)
        m_pView->Invalidate();
    return true;
}

void CMainFrame::ShowLayCounts()
{
    if (!m_pDoc || m_pPieceBarPart != m_wndPieceBar)
        return;
    int laid = 0;
    for (int i = 0; i < m_pDoc->GetObjectCount(); ++i)
        laid += m_pDoc->GetPieceAt(i) ? 1 : 0;
    // The copy being placed is not laid yet.
    int64_t toLay = m_pView && m_pView->IsPlacing() ? 1 : 0;
    for (const CDrawCutPiece* p : m_wndPieceBar->GetPieces())
        toLay += std::max(0, p->m_info.GetInt(CutPieceInfo::kToLay));
    SendMessage(WM_SHOW_PLACED_COUNT, static_cast<uintptr_t>(laid), 0);
    SendMessage(WM_SHOW_UNPLACED_COUNT,
                static_cast<uintptr_t>(std::min<int64_t>(toLay, std::numeric_limits<int32_t>::max())), 0);
}

bool CMainFrame::WriteMarker(CFile& file, std::string* error)
{
    if (!m_pDoc || !m_wndTreeBar || !m_wndPieceBar) {
        *error = "没有可写的排料";
        return false;
    }
    if (!GiveCopyInHandBack()) {
        *error = kCopyInHandStaysText;
        return false;
    }
    CTreeBar::FabricEntry* selected = m_wndTreeBar->SelectedEntry();
    const auto& entries = m_wndTreeBar->Entries();
    int32_t n = 1;
    for (const auto& e : entries)
        if (e.get() != selected)
            ++n;
    // Room for the whole file at once: the other fabrics' lay files as they stand, and about as
    // much again as the largest of them for the lay in memory.
    if (auto* memory = dynamic_cast<CMemFile*>(&file)) {
        uint64_t others = 0, largest = 0;
        for (const auto& e : entries) {
            std::error_code ec;
            const uint64_t size = e.get() == selected ? 0 : std::filesystem::file_size(e->layFile, ec);
            if (!ec) {
                others += size;
                largest = std::max(largest, size);
            }
        }
        if (others + largest < (uint64_t{1} << 31))
            memory->Reserve(static_cast<size_t>(others + largest + 64 * 1024));
    }
    markfile::WriteField(file, markfile::kHeader);
    file.WriteI32(n);
    // Before 布料确认 the whole lay is the one in memory, written with the selected fabric; the
    // other fabrics have none yet. Every entry says which it is.
    const bool confirmed = m_pPieceBarPart && m_pPieceBarPart->m_bFabricsConfirmed;
    const markfile::FabricsState state =
        confirmed ? markfile::FabricsState::Confirmed : markfile::FabricsState::Unconfirmed;
    const CClothInfo& current = selected ? *selected->fabric : *m_pDoc->GetFabric();
    markfile::WriteMarkFabric(file, state, current, m_pDoc->CurrentLay(m_wndPieceBar->GetPieces()));
    for (const auto& e : entries) {
        if (e.get() == selected)
            continue;
        if (!confirmed) {
            markfile::WriteMarkFabric(file, state, *e->fabric, markfile::LaySource{});
            continue;
        }
        try {
            markfile::WriteMarkFabricFromLayFile(file, state, *e->fabric, e->layFile);
        } catch (const CFileException& ex) {
            *error = "布料“" + Shown(e->fabric->GetName()) + "”的排料文件无法读取：" + FileErrorText(ex);
            return false;
        }
    }
    return true;
}

void CMainFrame::OnFileOpen()
{
    // A changed marker is offered for saving before another is chosen; Cancel keeps it.
    if (!m_pDoc || !m_pDoc->SaveModified())
        return;
    FileDialogRequest r;
    r.open = true;
    r.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    r.defaultExt = markfile::kExtension;
    r.filter = markfile::kFilter;
    const auto path = ShowFileDialog(r);
    if (!path)
        return;
    if (m_pDoc->OnOpenDocument(*path))
        m_pDoc->SetPathName(*path);
    else
        m_pDoc->ClearPathName();
}

intptr_t CMainFrame::LoadPiecesToFabrics(int add)
{
    if (!m_pDoc || m_pPieceBarPart != m_wndPieceBar || m_pTreeBarPart != m_wndTreeBar)
        return 0;
    const auto path = CPieceBar::AskPieceFile();
    if (!path)
        return 0;
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    CPieceBar::CountFixes fixes;
    if (!CPieceBar::ReadPiecesToLay(*path, pieces, fixes))
        return 0;
    const auto& entries = m_wndTreeBar->Entries();
    CTreeBar::FabricEntry* shown = m_wndTreeBar->SelectedEntry();
    // Every other fabric's lay, read before anything changes.
    std::vector<markfile::Lay> lays(entries.size());
    std::vector<std::vector<uint8_t>> before(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].get() == shown)
            continue;
        try {
            before[k] = markfile::ReadAllBytes(entries[k]->layFile);
            CMemFile file(before[k]);
            lays[k] = markfile::ReadLayFile(file);
        } catch (const CFileException& e) {
            ShowMessageBox("布料“" + Shown(entries[k]->fabric->GetName()) + "”的排料文件无法读取，裁片未调入：" +
                               FileErrorText(e),
                           MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
    }
    // Each fabric's material as 布料确认 gave it: its name, the material of its pieces; a fabric
    // renamed since, that of the pieces it holds (to lay or laid).
    std::vector<std::string> materials;
    for (size_t k = 0; k < entries.size(); ++k) {
        std::vector<CDrawCutPiece*> held;
        if (entries[k].get() == shown) {
            held = m_wndPieceBar->GetPieces();
            for (int i = 0; i < m_pDoc->GetObjectCount(); ++i)
                if (CDrawCutPiece* p = m_pDoc->GetPieceAt(i))
                    held.push_back(p);
        } else {
            for (const auto* list : {&lays[k].bar, &lays[k].laid})
                for (const auto& p : *list)
                    held.push_back(p.get());
        }
        const std::string name = entries[k]->fabric->GetName();
        const bool named = held.empty() || std::any_of(held.begin(), held.end(), [&](const CDrawCutPiece* p) {
                               return MaterialOf(*p) == name;
                           });
        materials.push_back(named ? name : MaterialOf(*held.front()));
    }
    std::vector<std::vector<std::unique_ptr<CDrawCutPiece>>> to(entries.size());
    std::vector<std::string> without; // materials no fabric has
    int refused = 0;
    for (auto& piece : pieces) {
        const std::string material = MaterialOf(*piece);
        const auto it = std::find(materials.begin(), materials.end(), material);
        if (it == materials.end()) {
            ++refused;
            if (std::find(without.begin(), without.end(), material) == without.end())
                without.push_back(material);
            continue;
        }
        to[static_cast<size_t>(it - materials.begin())].push_back(std::move(piece));
    }
    std::string told;
    if (refused > 0) {
        std::string names;
        for (const std::string& m : without)
            names += (names.empty() ? "“" : "、“") + Shown(m) + "”";
        told = std::to_string(refused) + " 个裁片的材料" + names + "没有同名的布料，未调入。";
    }
    auto tell = [&](const std::string& text) {
        if (!told.empty() || !text.empty())
            ShowMessageBox(*path + "\n" + told + (!told.empty() && !text.empty() ? "\n" : "") + text,
                           MB_OK | MB_ICONEXCLAMATION);
    };
    if (std::all_of(to.begin(), to.end(), [](const auto& v) { return v.empty(); })) {
        // Nothing of the file to take: every fabric keeps its pieces.
        if (told.empty() && !fixes.Any())
            told = "文件中没有裁片，未调入。";
        tell(fixes.Text());
        return 0;
    }
    // The other fabrics' lays with their new pieces to lay (调入: in place of those they held).
    std::vector<std::pair<size_t, std::vector<uint8_t>>> rewrites;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].get() == shown || (add != 0 && to[k].empty()))
            continue;
        if (add == 0) {
            if (lays[k].bar.empty() && to[k].empty())
                continue;
            lays[k].bar.clear();
        }
        CPieceBar::MergeInto(lays[k].bar, std::move(to[k]), fixes);
        rewrites.emplace_back(k, markfile::LayFileBytes(markfile::SourceOf(lays[k])));
    }
    for (size_t i = 0; i < rewrites.size(); ++i) {
        CTreeBar::FabricEntry& entry = *entries[rewrites[i].first];
        try {
            WriteFileAtomically(entry.layFile, rewrites[i].second);
        } catch (const CFileException& e) {
            // The files written so far go back as they were: no fabric takes part of the file.
            for (size_t j = 0; j < i; ++j) {
                try {
                    WriteFileAtomically(entries[rewrites[j].first]->layFile, before[rewrites[j].first]);
                } catch (const CFileException&) {
                }
            }
            ShowMessageBox("布料“" + Shown(entry.fabric->GetName()) + "”的排料文件无法写入，裁片未调入：" +
                               FileErrorText(e),
                           MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
    }
    for (size_t k = 0; k < entries.size(); ++k)
        if (entries[k].get() == shown)
            m_wndPieceBar->TakeFilePieces(std::move(to[k]), add, fixes);
    tell(fixes.Text());
    ShowLayCounts();
    return 1;
}
