#include "CheckSupport.h"
#include "ReaderChecks.h"

#include "Deliverable.h"
#include "File.h"
#include "cutpieces/DrawCutPiece.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A marker piece as a lay file holds it: its record without the type word, then its marker data.
std::vector<uint8_t> MarkerEntry(CDrawCutPiece& piece)
{
    CMemFile f;
    piece.Save(&f, false);
    piece.SaveMarkerData(&f);
    return f.Data();
}

std::unique_ptr<CDrawCutPiece> ReadMarkerEntry(const std::vector<uint8_t>& bytes, size_t* end)
{
    CMemFile f(bytes);
    try {
        auto piece = std::make_unique<CDrawCutPiece>(&f);
        piece->LoadMarkerData(&f);
        if (end)
            *end = f.GetPosition();
        return piece;
    } catch (const CFileException&) {
        return nullptr;
    }
}

} // namespace

std::string CheckMarkerPiece(const uint8_t* data, size_t size)
{
    // The marker program's build of the piece, for this check only.
    struct MarkerScope {
        Deliverable old = CurrentDeliverable();
        MarkerScope() { SetCurrentDeliverable(Deliverable::Layora); }
        ~MarkerScope() { SetCurrentDeliverable(old); }
    } scope;
    return check::Escaped("the marker piece reader", [&] {
        const std::vector<uint8_t> bytes(data, data + size);
        size_t end = 0;
        std::unique_ptr<CDrawCutPiece> piece = ReadMarkerEntry(bytes, &end);
        if (!piece) {
            // Marker data refused after a record that reads leaves the piece's data as it was.
            CMemFile f(bytes);
            std::unique_ptr<CDrawCutPiece> record;
            try {
                record = std::make_unique<CDrawCutPiece>(&f);
            } catch (const CFileException&) {
                return;
            }
            const std::vector<uint8_t> before = MarkerEntry(*record);
            try {
                record->LoadMarkerData(&f);
                throw std::logic_error("marker data refused once was read the second time");
            } catch (const CFileException&) {
            }
            if (MarkerEntry(*record) != before)
                throw std::logic_error("refused marker data changed the piece");
            return;
        }
        if (end > size)
            throw std::logic_error("the reader went past the bytes it was given");
        if (piece->GetMainMatchPointCount() != static_cast<int>(piece->m_mainMatchPoints.size()) ||
            piece->m_matchLinks.size() != piece->m_matchIds.size())
            throw std::logic_error("the marker data does not match the matching points");
        // What was read writes, reads back and writes again to the same bytes; a copy and an
        // assignment write them too.
        const std::vector<uint8_t> written = MarkerEntry(*piece);
        std::unique_ptr<CDrawCutPiece> again = ReadMarkerEntry(written, nullptr);
        if (!again || MarkerEntry(*again) != written)
            throw std::logic_error("a marker piece read back differs from what was written");
        CDrawCutPiece copy(*piece);
        if (MarkerEntry(copy) != written)
            throw std::logic_error("a copy of a marker piece differs from it");
        CDrawCutPiece assigned;
        assigned = *piece;
        const std::vector<uint8_t> assignedBytes = MarkerEntry(assigned);
        std::unique_ptr<CDrawCutPiece> assignedBack = ReadMarkerEntry(assignedBytes, nullptr);
        if (!assignedBack || assignedBack->m_matchIds != piece->m_matchIds ||
            assignedBack->m_mainMatchPoints != piece->m_mainMatchPoints || !(assignedBack->m_info == piece->m_info))
            throw std::logic_error("an assigned marker piece lost its marker fields");
        // The queries answer for every index and one past either end.
        for (int i = -1; i <= piece->GetMatchPointCount(); ++i) {
            float x = 0, y = 0;
            int id = 0, first = 0, third = 0;
            piece->GetMatchPoint(i, &x, &y, &id, &first, &third);
        }
        for (int i = -1; i <= piece->GetMainMatchPointCount(); ++i) {
            float x = 0, y = 0;
            int second = 0;
            piece->GetMainMatchPoint(i, &x, &y, &second);
        }
        piece->Mirror(30.0f, 30.0f);
        piece->SetShrinkage(0.02f, 0.02f);
    });
}
