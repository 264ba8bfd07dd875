#include "app/MarkFile.h"

#include "File.h"
#include "bars/PieceBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"

#include <algorithm>
#include <cstring>

namespace markfile {

namespace {

[[noreturn]] void Damaged(const char* what)
{
    throw CFileException(CFileException::badFormat, what);
}

uint64_t BytesLeft(const CFile& file)
{
    const uint64_t length = file.GetLength();
    const uint64_t at = file.GetPosition();
    return at < length ? length - at : 0;
}

// A count of records of at least minSize bytes each, refused when the bytes left cannot hold it.
int32_t ReadCount(CFile& file, size_t minSize, const char* what)
{
    const int32_t n = file.ReadI32();
    if (n < 0 || static_cast<uint64_t>(n) > BytesLeft(file) / minSize)
        Damaged(what);
    return n;
}

void WriteEntry(CFile& file, CDrawCutPiece* piece)
{
    piece->Save(&file, false);
    piece->SaveMarkerData(&file);
}

std::unique_ptr<CDrawCutPiece> ReadEntry(CFile& file)
{
    auto piece = std::make_unique<CDrawCutPiece>(&file);
    piece->LoadMarkerData(&file);
    return piece;
}

void WriteEntries(CFile& file, const std::vector<CDrawCutPiece*>& pieces)
{
    file.WriteI32(static_cast<int32_t>(pieces.size()));
    for (CDrawCutPiece* p : pieces)
        WriteEntry(file, p);
}

std::vector<std::unique_ptr<CDrawCutPiece>> ReadEntries(CFile& file, const char* what)
{
    // A piece entry takes far more than a byte: a count past the bytes left cannot be one.
    const int32_t n = ReadCount(file, 1, what);
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    for (int32_t i = 0; i < n; ++i)
        pieces.push_back(ReadEntry(file));
    return pieces;
}

const char* StateField(FabricsState state)
{
    switch (state) {
    case FabricsState::Confirmed:
        return kConfirmedTag;
    case FabricsState::Unconfirmed:
        return kUnconfirmedTag;
    case FabricsState::Unrecorded:
        break;
    }
    return kHeader;
}

// A 15-byte field holding exactly text (then zeros).
bool FieldHolds(const char* field, const char* text)
{
    const size_t n = std::strlen(text);
    return std::memcmp(field, text, n) == 0 && field[n] == '\0';
}

FabricsState StateOfField(const char* field)
{
    if (FieldHolds(field, kConfirmedTag))
        return FabricsState::Confirmed;
    if (FieldHolds(field, kUnconfirmedTag))
        return FabricsState::Unconfirmed;
    return FabricsState::Unrecorded;
}

bool HoldsPieces(const Lay& lay)
{
    return !lay.bar.empty() || !lay.laid.empty();
}

} // namespace

void WriteField(CFile& file, const char* text)
{
    char field[kFieldSize] = {};
    std::memcpy(field, text, std::min(std::strlen(text), kFieldSize - 1));
    file.Write(field, kFieldSize);
}

void ExpectField(CFile& file, const char* text)
{
    char field[kFieldSize];
    file.ReadExact(field, kFieldSize);
    if (!FieldHolds(field, text))
        Damaged("a header or section tag of another kind");
}

void WriteLay(CFile& file, const LaySource& lay)
{
    WriteField(file, kBarTag);
    WriteEntries(file, lay.bar);
    WriteField(file, kLaidTag);
    WriteField(file, kCountTag);
    file.WriteI32(lay.laidCount);
    WriteField(file, kSplitTag);
    // The laid pieces are read back into slots 0 onwards, the empty slots closed: a split's slots
    // are written as the places their pieces take then (a slot that is empty, the next piece's).
    std::vector<int32_t> slots;
    for (const CDrawCutPiece* p : lay.laid)
        slots.push_back(p->m_nIndex);
    const auto place = [&](int32_t slot) {
        const auto at = std::lower_bound(slots.begin(), slots.end(), slot) - slots.begin();
        return static_cast<int32_t>(std::min<ptrdiff_t>(at, static_cast<ptrdiff_t>(slots.size()) - 1));
    };
    file.WriteI32(lay.laid.empty() ? 0 : static_cast<int32_t>(lay.splits.size()));
    for (const PieceSplitRecord* r : lay.splits) {
        if (lay.laid.empty())
            break;
        const int32_t n = std::clamp(r->n, 1, PieceSplitRecord::kMaxParts);
        file.WriteI32(n);
        for (int32_t i = 0; i < n; ++i)
            file.WriteI32(place(r->indices[i]));
        WriteEntry(file, r->piece.get());
    }
    // Each laid piece as the reader will hold it: its index field its place.
    file.WriteI32(static_cast<int32_t>(lay.laid.size()));
    for (size_t i = 0; i < lay.laid.size(); ++i) {
        CDrawCutPiece* p = lay.laid[i];
        const int32_t slot = p->m_nIndex;
        p->m_nIndex = static_cast<int32_t>(i);
        WriteEntry(file, p);
        p->m_nIndex = slot;
    }
}

Lay ReadLay(CFile& file)
{
    Lay lay;
    ExpectField(file, kBarTag);
    lay.bar = ReadEntries(file, "piece bar count past the end of the file");
    // Every fabric's pieces to lay hold counts the bar can lay, whichever fabric is read first.
    for (const auto& p : lay.bar)
        if (!CPieceBar::CountsInRange(*p))
            Damaged("piece counts outside what the bar lays");
    ExpectField(file, kLaidTag);
    ExpectField(file, kCountTag);
    lay.laidCount = file.ReadI32();
    ExpectField(file, kSplitTag);
    // A split entry holds its n, a slot and a piece: at least 8 bytes and a piece.
    const int32_t splits = ReadCount(file, 9, "split count past the end of the file");
    for (int32_t s = 0; s < splits; ++s) {
        auto record = std::make_unique<PieceSplitRecord>();
        record->n = file.ReadI32();
        if (record->n < 1 || record->n > PieceSplitRecord::kMaxParts)
            Damaged("a split of other than 1 to 10 pieces");
        for (int32_t i = 0; i < record->n; ++i) {
            record->indices[i] = file.ReadI32();
            if (record->indices[i] < 0)
                Damaged("a split's slot outside the lay");
        }
        record->piece = ReadEntry(file);
        lay.splits.push_back(std::move(record));
    }
    lay.laid = ReadEntries(file, "laid piece count past the end of the file");
    const auto laid = static_cast<int32_t>(lay.laid.size());
    for (const auto& r : lay.splits)
        for (int32_t i = 0; i < r->n; ++i)
            if (r->indices[i] >= laid)
                Damaged("a split's slot outside the lay");
    return lay;
}

std::vector<uint8_t> LayFileBytes(const LaySource& lay)
{
    CMemFile file;
    WriteField(file, kHeader);
    WriteLay(file, lay);
    return file.Detach();
}

Lay ReadLayFile(CFile& file)
{
    if (file.GetLength() == 0)
        return {};
    ExpectField(file, kHeader);
    Lay lay = ReadLay(file);
    if (BytesLeft(file) != 0)
        Damaged("bytes after the lay");
    return lay;
}

std::vector<uint8_t> ReadAllBytes(const std::string& path)
{
    CFile file(path, CFile::modeRead);
    const uint64_t length = file.GetLength();
    if (length > (uint64_t{1} << 31))
        Damaged("a file too large to be a mark file");
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!bytes.empty())
        file.ReadExact(bytes.data(), bytes.size());
    return bytes;
}

Lay ReadLayFileAt(const std::string& path)
{
    CMemFile file(ReadAllBytes(path));
    return ReadLayFile(file);
}

void WriteMarkFabric(CFile& file, FabricsState state, const CClothInfo& fabric, const LaySource& lay)
{
    WriteField(file, StateField(state));
    WriteField(file, kFabricTag);
    fabric.Write(&file, false);
    WriteLay(file, lay);
}

std::vector<MarkFabric> ReadMarkFile(CFile& file)
{
    ExpectField(file, kHeader);
    const int32_t n = file.ReadI32();
    if (n < 1)
        Damaged("a mark file without fabrics");
    if (static_cast<uint64_t>(n) > BytesLeft(file) / (2 * kFieldSize + CClothInfo::kBlockSize + kEmptyLaySize))
        Damaged("fabric count past the end of the file");
    std::vector<MarkFabric> fabrics;
    for (int32_t k = 0; k < n; ++k) {
        // Of the two fields ahead of the block only the state is taken: what other writers put
        // there varies.
        char fields[2 * kFieldSize];
        file.ReadExact(fields, sizeof fields);
        MarkFabric entry;
        entry.state = StateOfField(fields);
        entry.fabric.Read(&file, false);
        const uint64_t start = file.GetPosition();
        entry.lay = ReadLay(file);
        const uint64_t end = file.GetPosition();
        // The lays after the first go to their lay files as they stand.
        if (k > 0) {
            entry.layBytes.resize(kFieldSize + static_cast<size_t>(end - start));
            std::memcpy(entry.layBytes.data(), kHeader, std::strlen(kHeader));
            file.Seek(static_cast<int64_t>(start), CFile::begin);
            file.ReadExact(entry.layBytes.data() + kFieldSize, entry.layBytes.size() - kFieldSize);
        }
        fabrics.push_back(std::move(entry));
    }
    if (BytesLeft(file) != 0)
        Damaged("bytes after the last fabric");
    return fabrics;
}

void WriteMarkFabricFromLayFile(CFile& file, FabricsState state, const CClothInfo& fabric, const std::string& layPath)
{
    CFile layFile(layPath, CFile::modeRead);
    const uint64_t length = layFile.GetLength();
    if (length == 0) {
        WriteMarkFabric(file, state, fabric, LaySource{});
        return;
    }
    if (length > (uint64_t{1} << 31))
        Damaged("a file too large to be a lay file");
    ExpectField(layFile, kHeader);
    if (length < kFieldSize + kEmptyLaySize)
        Damaged("a lay file cut short");
    WriteField(file, StateField(state));
    WriteField(file, kFabricTag);
    fabric.Write(&file, false);
    // The lay as the file holds it, through a small buffer: no copy of the whole file in memory.
    uint8_t chunk[64 * 1024];
    for (uint64_t left = length - kFieldSize; left > 0;) {
        const auto n = static_cast<unsigned>(std::min<uint64_t>(left, sizeof chunk));
        layFile.ReadExact(chunk, n);
        file.Write(chunk, n);
        left -= n;
    }
}

std::vector<uint8_t> TakeLayFile(MarkFabric& fabric)
{
    if (fabric.layBytes.empty())
        return LayFileBytes(SourceOf(fabric.lay));
    return std::move(fabric.layBytes);
}

LaySource SourceOf(const Lay& lay)
{
    LaySource s;
    for (const auto& p : lay.bar)
        s.bar.push_back(p.get());
    s.laidCount = lay.laidCount;
    for (const auto& r : lay.splits)
        s.splits.push_back(r.get());
    for (const auto& p : lay.laid)
        s.laid.push_back(p.get());
    return s;
}

bool WasConfirmed(const std::vector<MarkFabric>& fabrics)
{
    if (fabrics.empty())
        return false;
    if (fabrics.front().state != FabricsState::Unrecorded)
        return fabrics.front().state == FabricsState::Confirmed;
    for (size_t k = 1; k < fabrics.size(); ++k)
        if (HoldsPieces(fabrics[k].lay))
            return true;
    if (fabrics.size() > 1)
        return false;
    const std::string name = fabrics.front().fabric.GetName();
    const Lay& lay = fabrics.front().lay;
    for (const auto* pieces : {&lay.bar, &lay.laid})
        for (const auto& p : *pieces)
            if (p->m_info.GetText(CutPieceInfo::kMaterial) != name)
                return false;
    return HoldsPieces(lay);
}

void GatherIntoFirst(std::vector<MarkFabric>& fabrics)
{
    if (fabrics.empty())
        return;
    Lay& into = fabrics.front().lay;
    for (size_t k = 1; k < fabrics.size(); ++k) {
        Lay& from = fabrics[k].lay;
        const auto offset = static_cast<int32_t>(into.laid.size());
        for (auto& p : from.bar)
            into.bar.push_back(std::move(p));
        for (auto& r : from.splits) {
            for (int32_t i = 0; i < r->n; ++i)
                r->indices[i] += offset;
            into.splits.push_back(std::move(r));
        }
        for (auto& p : from.laid)
            into.laid.push_back(std::move(p));
        from = Lay{};
        fabrics[k].layBytes.clear();
    }
    into.laidCount = static_cast<int32_t>(into.laid.size());
}

} // namespace markfile
