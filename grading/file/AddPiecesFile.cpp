#include "file/AddPiecesFile.h"

#include "File.h"
#include "base/DrawObj.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "file/GradingFileWriter.h"
#include "marks/DrawGrainLine.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

namespace {

int AddedSizeIndex(const GradingSpace& space, const std::string& sizeName)
{
    for (size_t k = 0; k < space.sizes.size(); ++k)
        if (space.sizes[k].Name() == sizeName)
            return static_cast<int>(k);
    return -1;
}

// The piece takes size k: its size name in block and text, its colour, its grain line label.
void DressAddedPiece(CDrawCutPiece& piece, const PieceSizeRecord& size, const std::string& title, GradingSpace& space,
                     bool& missingGrain)
{
    piece.m_info.SetText(CutPieceInfo::kSizeName, size.Name());
    piece.m_strSize = size.Name();
    ApplySizeColour(&piece, &space);
    if (piece.m_pGrainLine)
        piece.m_pGrainLine->m_strText = GradingGrainLabel(title, piece);
    else
        missingGrain = true;
}

} // namespace

AddPiecesResult AddPiecesFromFile(std::vector<uint8_t> bytes, const std::vector<int>& marks,
                                  const std::string& title, GradingSpace& space)
{
    AddPiecesResult result;
    // Only a plain piece file is read further.
    if (bytes.size() < piecefile::kHeaderSize ||
        std::string(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), 10)) !=
            kPieceHeadText) {
        result.fault = AddPiecesFault::ignored;
        return result;
    }
    PieceFileContent content;
    try {
        CMemFile file(std::move(bytes));
        ReadPieceFile(file, content, {kPieceHeadText});
    } catch (const CFileException& e) {
        result.fault = AddPiecesFault::damaged;
        result.error = FileErrorText(e);
        return result;
    }

    const size_t S = space.sizes.size();
    const size_t N = content.pieces.size();
    std::set<size_t> marked;
    for (int m : marks)
        if (m >= 0 && static_cast<size_t>(m) < N)
            marked.insert(static_cast<size_t>(m));
    if (marks.empty())
        for (size_t i = 0; i < N; ++i)
            marked.insert(i);

    // The new groups in file order, each with a slot per size.
    struct NewGroup {
        std::string name, material;
        std::vector<std::unique_ptr<CDrawCutPiece>> slots;
    };
    std::vector<NewGroup> added;
    for (size_t i = 0; i < N; ++i) {
        std::unique_ptr<CDrawCutPiece>& piece = content.pieces[i];
        if (!piece || !marked.count(i) || S == 0)
            continue;
        const std::string name = PieceName(piece.get()), material = PieceMaterial(piece.get());
        const int k = AddedSizeIndex(space, PieceSizeName(piece.get()));
        if (k < 0 || FindGroupIndex(name, material, &space) >= 0 || FindGroupPosition(name, material, &space) >= 0)
            continue;
        auto it = std::find_if(added.begin(), added.end(),
                               [&](const NewGroup& g) { return g.name == name && g.material == material; });
        if (it == added.end()) {
            added.push_back({name, material, {}});
            added.back().slots.resize(S);
            it = added.end() - 1;
        }
        // A size given twice: the first piece of it stays.
        if (it->slots[static_cast<size_t>(k)])
            continue;
        piece->m_dwState &= ~static_cast<uint32_t>(DOS_HIDDEN);
        BringIntoWorkspaceForm(piece.get());
        DressAddedPiece(*piece, space.sizes[static_cast<size_t>(k)], title, space, result.missingGrainLine);
        it->slots[static_cast<size_t>(k)] = std::move(piece);
    }
    if (added.empty())
        return result;

    // Missing sizes: a copy of the previous size's piece, or for the first size of the next one.
    for (NewGroup& g : added) {
        for (size_t k = 0; k < S; ++k) {
            if (g.slots[k])
                continue;
            const CDrawCutPiece* source = nullptr;
            if (k > 0)
                source = g.slots[k - 1].get();
            for (size_t j = k + 1; !source && j < S; ++j)
                source = g.slots[j].get();
            if (!source)
                continue;
            auto copy = std::make_unique<CDrawCutPiece>(*source);
            DressAddedPiece(*copy, space.sizes[k], title, space, result.missingGrainLine);
            g.slots[k] = std::move(copy);
        }
    }

    for (NewGroup& g : added) {
        for (auto& slot : g.slots)
            space.pieces.push_back(std::move(slot));
        result.names.push_back(g.name);
        result.materials.push_back(g.material);
    }
    RebuildPieceGroups(&space);
    for (const NewGroup& g : added)
        if (const CDrawCutPiece* base = FindBaseSizePiece(g.name, g.material, &space))
            space.points.AddPiecePoints(base);
    NumberGradePoints(&space);
    result.added = static_cast<int>(added.size());
    return result;
}
