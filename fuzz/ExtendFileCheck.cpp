#include "CheckSupport.h"
#include "ReaderChecks.h"

#include "Deliverable.h"
#include "ExtendFile.h"
#include "cutpieces/PieceFile.h"
#include "windows/ClothFileDialog.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

std::string CheckExtendFile(const uint8_t* data, size_t size)
{
    return check::Escaped("the grading library's piece file reader", [&] {
        SetCurrentDeliverable(Deliverable::Gradlib);
        ExtendReadFault fault = ExtendReadFault::none;
        std::unique_ptr<GradingSpace> space = ReadExtendBytes(std::vector<uint8_t>(data, data + size), &fault);
        if (!space) {
            if (fault == ExtendReadFault::none)
                throw std::logic_error("a refused file gave no reason");
            return;
        }
        if (fault != ExtendReadFault::none)
            throw std::logic_error("an accepted file gave a reason to refuse it");
        for (const auto& p : space->pieces)
            if (!p)
                throw std::logic_error("a read workspace has an empty slot");
        // Group-major whenever the groups number N / S: each group's slots hold its pieces.
        const size_t S = space->sizes.size();
        std::set<std::pair<std::string, std::string>> groups;
        for (const auto& p : space->pieces)
            groups.insert({PieceName(p.get()), PieceMaterial(p.get())});
        if (S > 0 && groups.size() == space->pieces.size() / S)
            for (size_t i = 0; i < space->pieces.size(); ++i) {
                const auto& first = space->pieces[i - i % S];
                if (PieceName(space->pieces[i].get()) != PieceName(first.get()) ||
                    PieceMaterial(space->pieces[i].get()) != PieceMaterial(first.get()) ||
                    PieceSizeName(space->pieces[i].get()) != space->sizes[i % S].Name())
                    throw std::logic_error("a read workspace is not group-major");
            }
        // What the library writes of it, it reads again; writing leaves the workspace as it was,
        // so a second write gives the same bytes.
        const std::vector<uint8_t> written = MakeExtendFileBytes(kExtendHeadText, space.get());
        if (MakeExtendFileBytes(kExtendHeadText, space.get()) != written)
            throw std::logic_error("a workspace written twice gives two files");
        std::unique_ptr<GradingSpace> again = ReadExtendBytes(written, &fault);
        if (!again)
            throw std::logic_error("a written workspace is refused");
        if (again->pieces.size() != space->pieces.size() || again->sizes.size() != space->sizes.size() ||
            again->groups.size() != space->groups.size() || again->points.GetCount() != space->points.GetCount())
            throw std::logic_error("a written workspace reads back to other lists");
        // The file the library wrote, read and written again, gives back its bytes.
        if (MakeExtendFileBytes(kExtendHeadText, again.get()) != written)
            throw std::logic_error("a written file read and written again gives other bytes");
    });
}

std::string CheckPieceFileHead(const uint8_t* data, size_t size)
{
    return check::Escaped("the file dialog's head reader", [&] {
        const PieceFileHead head = CClothFileDialog::ReadFileHead(data, size);
        char text[21] = {};
        std::memcpy(text, data, std::min<size_t>(size, 20));
        const bool tagged = size >= 20 && std::strcmp(text, "PF1.0") == 0;
        if (head.accepted != tagged)
            throw std::logic_error("the head's text was judged wrongly");
        if (!head.accepted && (!head.pieces.empty() || head.cut))
            throw std::logic_error("a refused head gave pieces");
        size_t bytes = 24;
        for (const PreviewPiece& p : head.pieces)
            bytes += 4 + p.thumbnail.size() + piecefile::kInfoSize;
        if (!head.pieces.empty() && bytes > size)
            throw std::logic_error("the head holds more than the file");
    });
}
