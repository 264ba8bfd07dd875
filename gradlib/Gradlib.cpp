// The eight functions of libGradlib.so (Gradlib.h): thin entries over the grading workspace, the
// spreading of graded points and the piece file, with the piece file dialog of the shell.
//
// The library carries its own copy of the suite's static libraries, every symbol of them local to
// it; only these eight are exported. So the program that loads it and the library each keep their
// own state, and this copy runs as the grading library (CurrentDeliverable() is Gradlib from the
// moment the library is loaded).
#include "Gradlib.h"

#include "Deliverable.h"
#include "ExtendFile.h"
#include "File.h"
#include "FileDialog.h"
#include "GradingSpace.h"
#include "Spreading.h"
#include "TextCodec.h"
#include "cutpieces/DrawCutPiece.h"
#include "windows/ClothFileDialog.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// This copy of the shared code behaves as the grading library's build from the start.
const struct LibraryDeliverable {
    LibraryDeliverable() { SetCurrentDeliverable(Deliverable::Gradlib); }
} g_libraryDeliverable;

constexpr size_t kField = GRADLIB_TEXT_FIELD;
constexpr char kPieceFileFilter[] = "Piece Files (*.pie)|*.pie|All Files(*.*)|*.*||";

// The workspaces by handle. Handles count up and are never given again, so a freed handle names
// nothing.
struct Workspaces {
    std::map<uint32_t, std::unique_ptr<GradingSpace>> spaces;
    uint32_t next = 1;
};

Workspaces& Library()
{
    static Workspaces library;
    return library;
}

GradingSpace* FindSpace(uint32_t handle)
{
    auto& spaces = Library().spaces;
    const auto it = spaces.find(handle);
    return it == spaces.end() ? nullptr : it->second.get();
}

// 0 when the handles are used up (after four thousand million workspaces).
uint32_t Keep(std::unique_ptr<GradingSpace> space)
{
    Workspaces& library = Library();
    if (library.next == 0)
        return 0;
    const uint32_t handle = library.next++;
    library.spaces.emplace(handle, std::move(space));
    return handle;
}

// A text argument as the 20-byte fields hold it: its first 19 bytes, never cutting a character.
std::string FieldText(const char* text)
{
    return text ? CutGbToField(text, kField - 1) : std::string();
}

// The text of a 20-byte size row, read within the row.
std::string RowText(const char* row)
{
    return CutGbToField(std::string(row, strnlen(row, kField)), kField - 1);
}

// The size colours: a generator of 15-bit values seeded with the time, as the C library's classic
// rand() makes them, so every colour has no blue and less than half of green.
class SizeColours {
public:
    explicit SizeColours(uint32_t seed) : m_state(seed) {}
    COLORREF Next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return static_cast<COLORREF>((m_state / 65536u) % 32768u) & 0xFFFFFFu;
    }

private:
    uint32_t m_state;
};

// The last three characters of the path in upper case.
std::string Ending(const std::string& path)
{
    std::string end = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return end;
}

std::optional<std::string> AskPieceFile(bool open)
{
    CClothFileDialog dialog(open, std::string(), std::string(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPieceFileFilter);
    return dialog.DoModal();
}

// No exception leaves the library: an export that meets one answers its failure.
template <typename Result, typename Body>
Result Guarded(Result failure, Body body)
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

} // namespace

extern "C" {

uint32_t AllocSpaceForExtend(void)
{
    return Guarded<uint32_t>(0, [] { return Keep(std::make_unique<GradingSpace>()); });
}

uint32_t FreeSpaceForExtend(uint32_t handle)
{
    return Guarded<uint32_t>(0, [&]() -> uint32_t { return Library().spaces.erase(handle) ? 1 : 0; });
}

uint32_t SetClothSizeTable(uint32_t handle, const char* names, int32_t count, const char* baseName)
{
    return Guarded<uint32_t>(0, [&]() -> uint32_t {
        GradingSpace* space = FindSpace(handle);
        if (!space || space->SizeCount() > 0)
            return 0;
        if (count <= 0)
            return 1;
        if (!names || count > kMaxGradingSizes)
            return 0;
        const std::string base = FieldText(baseName);
        SizeColours colours(static_cast<uint32_t>(std::time(nullptr)));
        std::vector<PieceSizeRecord> sizes;
        for (int32_t i = 0; i < count; ++i) {
            const std::string name = RowText(names + static_cast<size_t>(i) * kField);
            sizes.push_back(MakeSizeRecord(name, colours.Next(), baseName && name == base));
        }
        return SetSizeTable(std::move(sizes), space) ? 1 : 0;
    });
}

uint32_t AddCloth(uint32_t handle, void* piece)
{
    return Guarded<uint32_t>(0, [&]() -> uint32_t {
        GradingSpace* space = FindSpace(handle);
        if (!space || space->SizeCount() == 0 || !piece)
            return 0;
        // The count must lie within the block that malloc gave.
        const size_t block = malloc_usable_size(piece);
        if (block < GRADLIB_BLOCK_COUNT_SIZE)
            return 0;
        uint32_t count = 0;
        std::memcpy(&count, piece, sizeof count);
        if (count > block - GRADLIB_BLOCK_COUNT_SIZE)
            return 0;
        CMemFile file(static_cast<const uint8_t*>(piece) + GRADLIB_BLOCK_COUNT_SIZE, count);
        std::unique_ptr<CDrawCutPiece> cut;
        try {
            cut = std::make_unique<CDrawCutPiece>(&file);
        } catch (const CFileException&) {
            return 0;
        }
        // The record fills the count exactly.
        if (file.GetPosition() != count)
            return 0;
        return AddCutPiece(cut, space) ? 1 : 0;
    });
}

uint32_t ExtendCloth(uint32_t handle, const char* name, const char* material, const float* basePoint,
                     const float* gradedPoint, const char* sizeName)
{
    return Guarded<uint32_t>(0, [&]() -> uint32_t {
        GradingSpace* space = FindSpace(handle);
        if (!space || !basePoint || !gradedPoint)
            return 0;
        return ApplyGradedPoint(FieldText(name), FieldText(material), {basePoint[0], basePoint[1]},
                                {gradedPoint[0], gradedPoint[1]}, FieldText(sizeName), space)
                   ? 1
                   : 0;
    });
}

uint32_t SaveExtendFile(uint32_t handle, const char* path)
{
    return Guarded<uint32_t>(0, [&]() -> uint32_t {
        GradingSpace* space = FindSpace(handle);
        if (!space)
            return 0;
        std::string file = path ? path : "";
        if (file.empty()) {
            std::optional<std::string> chosen = AskPieceFile(false);
            if (!chosen)
                return 1; // cancelled: nothing to write
            file = *chosen;
        }
        // A name of another ending is told and refused, a file error told; the old file stays.
        return WriteExtendFile(file, space) ? 1 : 0;
    });
}

uint32_t LoadExtendFile(const char* path)
{
    return Guarded<uint32_t>(0, [&]() -> uint32_t {
        std::string file = path ? path : "";
        if (file.empty()) {
            std::optional<std::string> chosen = AskPieceFile(true);
            if (!chosen)
                return 0;
            file = *chosen;
        }
        const std::string end = Ending(file);
        if (end != "PIE" && end != "EXT")
            return 0;
        std::unique_ptr<GradingSpace> space = ReadExtendFile(file);
        return space ? Keep(std::move(space)) : 0;
    });
}

void* GetExtendedCloth(uint32_t handle, const char* name, const char* material, const char* sizeName)
{
    return Guarded<void*>(nullptr, [&]() -> void* {
        GradingSpace* space = FindSpace(handle);
        if (!space)
            return nullptr;
        const std::string n = FieldText(name), m = FieldText(material), s = FieldText(sizeName);
        // The piece ExtendCloth grades: the group's own piece of the first size of that name that
        // it holds, wherever the workspace holds it. A piece that no size's place tells apart (a
        // damaged file holding a size twice, a size name not in the table) is the first one named
        // so, in list order.
        CDrawCutPiece* piece = nullptr;
        for (int k = 0; k < space->SizeCount() && !piece; ++k) {
            CDrawCutPiece* candidate = GetGroupPieceAt(n, m, k, space);
            if (candidate && PieceSizeName(candidate) == s)
                piece = candidate;
        }
        for (size_t i = 0; i < space->pieces.size() && !piece; ++i) {
            CDrawCutPiece* candidate = space->pieces[i].get();
            if (candidate && PieceName(candidate) == n && PieceMaterial(candidate) == m &&
                PieceSizeName(candidate) == s)
                piece = candidate;
        }
        if (!piece)
            return nullptr;
        CMemFile file;
        piece->Save(&file, false);
        const std::vector<uint8_t>& record = file.Data();
        if (record.size() > UINT32_MAX - GRADLIB_BLOCK_COUNT_SIZE)
            return nullptr;
        auto* block = static_cast<uint8_t*>(std::malloc(GRADLIB_BLOCK_COUNT_SIZE + record.size()));
        if (!block)
            return nullptr;
        const auto count = static_cast<uint32_t>(record.size());
        std::memcpy(block, &count, sizeof count);
        std::memcpy(block + GRADLIB_BLOCK_COUNT_SIZE, record.data(), record.size());
        return block;
    });
}

} // extern "C"
