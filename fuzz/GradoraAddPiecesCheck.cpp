#include "CheckSupport.h"
#include "GradingReaderChecks.h"

#include "Deliverable.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "file/AddPiecesFile.h"

#include <memory>
#include <stdexcept>
#include <vector>

std::string CheckGradoraAddPieces(const uint8_t* data, size_t size)
{
    return check::Escaped("the grading program's adding of pieces", [&] {
        SetCurrentDeliverable(Deliverable::Gradora);
        GradingSpace space;
        space.sizes = {MakeSizeRecord("S", 0xFF, false), MakeSizeRecord("M", 0xFF00, true)};
        for (const char* sizeName : {"S", "M"}) {
            auto piece = std::make_unique<CDrawCutPiece>();
            piece->m_info.SetText(CutPieceInfo::kName, "held");
            piece->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
            piece->m_info.SetText(CutPieceInfo::kSizeName, sizeName);
            space.pieces.push_back(std::move(piece));
        }
        RebuildPieceGroups(&space);
        // The marks follow the size: all, or the first and third piece.
        const std::vector<int> marks = size % 2 ? std::vector<int>{0, 2} : std::vector<int>{};
        const AddPiecesResult result = AddPiecesFromFile(std::vector<uint8_t>(data, data + size), marks, "style", space);
        if (result.fault != AddPiecesFault::none && (space.pieces.size() != 2 || space.groups.size() != 1))
            throw std::logic_error("a refused file changed the workspace");
        if (result.fault == AddPiecesFault::damaged && result.error.empty())
            throw std::logic_error("a damaged file gave no reason");
        if (space.pieces.size() != 2 * (1 + static_cast<size_t>(result.added)) ||
            space.groups.size() != 1 + static_cast<size_t>(result.added))
            throw std::logic_error("the new groups do not fill every size");
        for (size_t i = 0; i < space.pieces.size(); ++i) {
            const CDrawCutPiece* p = space.pieces[i].get();
            const CDrawCutPiece* first = space.pieces[i - i % 2].get();
            if (!p || !first || PieceName(p) != PieceName(first) || PieceMaterial(p) != PieceMaterial(first) ||
                PieceSizeName(p) != space.sizes[i % 2].Name())
                throw std::logic_error("an added group is not group-major in every size");
            if (FindGroupIndex(PieceName(p), PieceMaterial(p), &space) < 0)
                throw std::logic_error("an added piece has no group record");
        }
    });
}
