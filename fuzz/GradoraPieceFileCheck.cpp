#include "CheckSupport.h"
#include "GradingReaderChecks.h"

#include "Deliverable.h"
#include "ExtendFile.h"
#include "cutpieces/PieceFile.h"
#include "file/PieceDocumentFile.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The workspace a read gave holds groups × sizes pieces, group-major, and a record per group.
void CheckWorkspaceShape(const GradingSpace& space)
{
    const size_t S = space.sizes.size();
    if (S == 0)
        throw std::logic_error("an accepted file gave no sizes");
    if (space.pieces.size() % S != 0)
        throw std::logic_error("the pieces do not fill groups × sizes");
    for (size_t i = 0; i < space.pieces.size(); ++i) {
        const CDrawCutPiece* piece = space.pieces[i].get();
        const CDrawCutPiece* first = space.pieces[i - i % S].get();
        if (!piece || !first)
            throw std::logic_error("a read workspace has an empty slot");
        if (PieceName(piece) != PieceName(first) || PieceMaterial(piece) != PieceMaterial(first) ||
            PieceSizeName(piece) != space.sizes[i % S].Name())
            throw std::logic_error("a read workspace is not group-major");
        const auto key = std::make_pair(CGradePointList::KeyText(PieceName(piece)),
                                        CGradePointList::KeyText(PieceMaterial(piece)));
        if (std::none_of(space.groups.begin(), space.groups.end(), [&](const PieceGroupRecord& g) {
                return g.Name() == key.first && g.Material() == key.second;
            }))
            throw std::logic_error("a piece has no group record");
    }
}

} // namespace

std::string CheckGradoraPieceFile(const uint8_t* data, size_t size)
{
    return check::Escaped("the grading program's piece file reader", [&] {
        SetCurrentDeliverable(Deliverable::Gradora);
        // Plain files are graded to three sizes or to their stand-in size, by turns.
        const PlainFileSizeStep sizeStep = [size](const GradingSpace&) {
            if (size % 2 == 0)
                return std::vector<PieceSizeRecord>{};
            return std::vector<PieceSizeRecord>{MakeSizeRecord("S", 0xFF, false), MakeSizeRecord("M", 0xFF00, true),
                                                MakeSizeRecord("L", 0xFF0000, false)};
        };
        PieceDocumentRead read = ReadPieceDocument(std::vector<uint8_t>(data, data + size), sizeStep);
        if (!read.space) {
            if (read.fault == PieceDocumentFault::none || read.error.empty())
                throw std::logic_error("a refused file gave no reason");
            return;
        }
        if (read.fault != PieceDocumentFault::none)
            throw std::logic_error("an accepted file gave a reason to refuse it");
        CheckWorkspaceShape(*read.space);

        // What the grading library writes of it, the document reads again.
        const std::vector<uint8_t> written = MakeExtendFileBytes(kExtendHeadText, read.space.get());
        PieceDocumentRead again = ReadPieceDocument(written, sizeStep);
        if (!again.space)
            throw std::logic_error("a written workspace is refused: " + again.error);
        if (!again.graded || again.space->pieces.size() != read.space->pieces.size() ||
            again.space->sizes.size() != read.space->sizes.size() ||
            again.space->groups.size() != read.space->groups.size() ||
            again.space->points.GetCount() != read.space->points.GetCount())
            throw std::logic_error("a written workspace reads back to other lists");
        // The file written, opened and written again, gives back its bytes. A graded input's
        // workspace is the file's, and so is what is written of it. A plain input's is made on
        // reading it (its sizes and grading points), and of a damaged plain file the first writing
        // need not be what reading it gives: it gives back its bytes from the second writing on.
        const std::vector<uint8_t> rewritten = MakeExtendFileBytes(kExtendHeadText, again.space.get());
        if (rewritten != written && read.graded)
            throw std::logic_error("a graded file written, opened and written again gives other bytes");
        if (rewritten != written) {
            PieceDocumentRead third = ReadPieceDocument(rewritten, sizeStep);
            if (!third.space)
                throw std::logic_error("a written workspace, written again, is refused: " + third.error);
            if (MakeExtendFileBytes(kExtendHeadText, third.space.get()) != rewritten)
                throw std::logic_error("a written file opened and written again gives other bytes each time");
        }
    });
}
