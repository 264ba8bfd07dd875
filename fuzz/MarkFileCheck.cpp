#include "CheckSupport.h"
#include "MarkerReaderChecks.h"

#include "File.h"
#include "app/MarkFile.h"
#include "bars/PieceBar.h"

#include <optional>

namespace {

// The fabrics written as a mark file, each in the state it was read with, or all in the state given.
std::vector<uint8_t> MarkBytesOf(const std::vector<markfile::MarkFabric>& fabrics,
                                 std::optional<markfile::FabricsState> state = std::nullopt)
{
    CMemFile file;
    markfile::WriteField(file, markfile::kHeader);
    file.WriteI32(static_cast<int32_t>(fabrics.size()));
    for (const markfile::MarkFabric& f : fabrics)
        markfile::WriteMarkFabric(file, state.value_or(f.state), f.fabric, markfile::SourceOf(f.lay));
    return file.Data();
}

// Whether every piece to lay of the lay holds counts the bar lays.
bool BarWithinBound(const markfile::Lay& lay)
{
    for (const auto& p : lay.bar)
        if (!CPieceBar::CountsInRange(*p))
            return false;
    return true;
}

} // namespace

std::string CheckMarkFile(const uint8_t* data, size_t size)
{
    std::string fault;
    const std::string escaped = check::Escaped("the mark file reader", [&] {
        CMemFile file(data, size);
        std::vector<markfile::MarkFabric> fabrics;
        try {
            fabrics = markfile::ReadMarkFile(file);
        } catch (const CFileException&) {
            return;
        }
        if (fabrics.empty()) {
            fault = "a mark file without fabrics was accepted";
            return;
        }
        for (const markfile::MarkFabric& f : fabrics)
            if (!BarWithinBound(f.lay)) {
                fault = "a fabric's piece to lay with a count outside what the bar lays was accepted";
                return;
            }
        // What the writer makes of it reads back and writes again to the same bytes.
        const std::vector<uint8_t> written = MarkBytesOf(fabrics);
        CMemFile again(written);
        const std::vector<markfile::MarkFabric> reread = markfile::ReadMarkFile(again);
        if (MarkBytesOf(reread) != written) {
            fault = "a written mark file reads back otherwise";
            return;
        }
        // The state of the fabrics is what the file says, or what its lays tell: written again, it
        // reads back the same.
        const bool confirmed = markfile::WasConfirmed(fabrics);
        if (markfile::WasConfirmed(reread) != confirmed) {
            fault = "a written mark file reads back in another state";
            return;
        }
        // Saved in the state it opened in, as the program saves it, it opens in that state again,
        // whether its file said so or its lays told.
        const markfile::FabricsState opened =
            confirmed ? markfile::FabricsState::Confirmed : markfile::FabricsState::Unconfirmed;
        CMemFile saved(MarkBytesOf(fabrics, opened));
        if (markfile::WasConfirmed(markfile::ReadMarkFile(saved)) != confirmed) {
            fault = "a mark file saved in the state it opened in opens in another";
            return;
        }
        // Opened unconfirmed, every fabric's lay goes into the first: the split records still
        // name slots of that lay.
        if (!confirmed) {
            markfile::GatherIntoFirst(fabrics);
            const markfile::Lay& lay = fabrics.front().lay;
            for (const auto& r : lay.splits)
                for (int32_t i = 0; i < r->n; ++i)
                    if (r->indices[i] < 0 || r->indices[i] >= static_cast<int32_t>(lay.laid.size()))
                        fault = "a gathered split names a slot outside the lay";
        }
    });
    return escaped.empty() ? fault : escaped;
}

std::string CheckLayFile(const uint8_t* data, size_t size)
{
    std::string fault;
    const std::string escaped = check::Escaped("the lay file reader", [&] {
        CMemFile file(data, size);
        markfile::Lay lay;
        try {
            lay = markfile::ReadLayFile(file);
        } catch (const CFileException&) {
            return;
        }
        if (!BarWithinBound(lay)) {
            fault = "a piece to lay with a count outside what the bar lays was accepted";
            return;
        }
        for (const auto& r : lay.splits)
            for (int32_t i = 0; i < r->n; ++i)
                if (r->n > PieceSplitRecord::kMaxParts || r->indices[i] < 0 ||
                    r->indices[i] >= static_cast<int32_t>(lay.laid.size())) {
                    fault = "a split's slot outside the lay was accepted";
                    return;
                }
        const std::vector<uint8_t> written = markfile::LayFileBytes(markfile::SourceOf(lay));
        CMemFile again(written);
        const markfile::Lay reread = markfile::ReadLayFile(again);
        if (markfile::LayFileBytes(markfile::SourceOf(reread)) != written)
            fault = "a written lay file reads back otherwise";
    });
    return escaped.empty() ? fault : escaped;
}
