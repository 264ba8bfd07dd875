#include "ExtendFile.h"

#include "AtomicFile.h"
#include "File.h"
#include "MessageBox.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

namespace {

// The five passes after a piece's outline changed.
void RunPiecePasses(CDrawCutPiece& piece)
{
    RebuildOnOutline(piece);
    piece.SortInnerEntities();
    piece.NumberParts();
}

// The form a piece is written in: its size's colour, pleats open, unfolded when it came unfolded,
// its bounds and extents those of the piece as written. Grading moves a size's points but leaves
// the extents the size's piece was copied with; a reader takes them from the piece it reads, so
// they are written as it will find them.
void OpenForWriting(CDrawCutPiece& piece, GradingSpace* space)
{
    ApplySizeColour(&piece, space);
    piece.OpenPleat(nullptr);
    if (piece.m_nIndex == -1)
        piece.SetUnfolded(1);
    RunPiecePasses(piece);
    piece.ResetBounds();
    piece.UpdateExtentsKeepingClose();
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void Fail(ExtendReadFault* fault, std::string* error, ExtendReadFault why, std::string text)
{
    if (fault)
        *fault = why;
    if (error)
        *error = std::move(text);
}

// Group-major, size-minor: for each (piece name, material) of the file in order of first
// appearance, its piece of every size in table order. The order is kept when the groups do not
// number N / S; false when they do but a group lacks a size or a piece is left over.
bool ReorderGroupMajor(GradingSpace& space)
{
    const size_t S = space.sizes.size();
    const size_t N = space.pieces.size();
    if (S == 0)
        return true;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& p : space.pieces) {
        std::pair<std::string, std::string> key{PieceName(p.get()), PieceMaterial(p.get())};
        if (std::find(pairs.begin(), pairs.end(), key) == pairs.end())
            pairs.push_back(std::move(key));
    }
    if (pairs.size() != N / S)
        return true;
    std::vector<std::unique_ptr<CDrawCutPiece>> order;
    order.reserve(N);
    for (const auto& pair : pairs)
        for (const PieceSizeRecord& size : space.sizes) {
            const std::string& name = pair.first;
            const std::string& material = pair.second;
            const std::string sizeName = size.Name();
            auto it = std::find_if(space.pieces.begin(), space.pieces.end(), [&](const auto& p) {
                return p && PieceName(p.get()) == name && PieceMaterial(p.get()) == material &&
                       PieceSizeName(p.get()) == sizeName;
            });
            if (it == space.pieces.end())
                return false; // a group lacks this size: its slots would be off by one from here
            order.push_back(std::move(*it));
        }
    if (order.size() != N)
        return false; // pieces beyond the groups' sizes would be dropped
    space.pieces = std::move(order);
    return true;
}

} // namespace

const char* ExtendHeadText(const std::string& path)
{
    if (path.size() < 3)
        return nullptr;
    const std::string end = Upper(path.substr(path.size() - 3));
    if (end == "EXT")
        return kExtendHeadText;
    if (end == "PIE" || end == "TMP")
        return kPieceHeadText;
    return nullptr;
}

std::vector<uint8_t> MakeExtendFileBytes(const char* headText, GradingSpace* space)
{
    space = ResolveSpace(space);
    // The file is written from copies in the written form: opening a pleat and closing it again
    // need not give back the very piece, and the workspace's pieces are the caller's. A piece
    // still as it was read is written from the form it was read in.
    std::vector<std::unique_ptr<CDrawCutPiece>> copies;
    std::vector<CDrawCutPiece*> pieces;
    for (const auto& p : space->pieces)
        if (p) {
            copies.push_back(CopyForWriting(*p));
            pieces.push_back(copies.back().get());
        }

    PieceFileWriting how;
    how.headText = headText;
    how.renumberPoints = false;
    const PieceThumbnailMaker thumbnail = [space](CDrawCutPiece& piece) {
        OpenForWriting(piece, space);
        return MakePieceThumbnail(piece);
    };
    const PieceFileGradingRef grading{&space->groups, &space->points, &space->sizes};
    CMemFile file;
    WritePieceFile(file, pieces, &grading, thumbnail, how);
    return file.Detach();
}

std::unique_ptr<CDrawCutPiece> PieceAsFileGivesBack(const CDrawCutPiece& piece, GradingSpace* space)
{
    space = ResolveSpace(space);
    std::unique_ptr<CDrawCutPiece> written = CopyForWriting(piece);
    OpenForWriting(*written, space);
    written->SortInnerEntities();
    written->NumberParts();
    CMemFile out;
    written->Save(&out, false);
    CMemFile in(out.Data().data(), out.Data().size());
    try {
        auto read = std::make_unique<CDrawCutPiece>(&in);
        if (in.GetPosition() != out.Data().size())
            return nullptr;
        BringIntoWorkspaceForm(read.get(), true);
        // The piece's own colours, which the workspace keeps where the file has the sizes'.
        const COLORREF colour = piece.m_crColor, infoColour = piece.m_info.GetColour();
        ChangeKeepingReadForm(*read, [&](CDrawCutPiece& p) {
            p.m_crColor = colour;
            p.m_info.SetColour(infoColour);
        });
        return read;
    } catch (const CFileException&) {
        return nullptr;
    }
}

bool WriteExtendFile(const std::string& path, GradingSpace* space)
{
    const char* head = ExtendHeadText(path);
    if (!head) {
        ShowMessageBox("非法文件名", MB_OK);
        return false;
    }
    try {
        WriteFileAtomically(path, MakeExtendFileBytes(head, space));
    } catch (const CFileException& e) {
        ShowMessageBox(path + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
        return false;
    } catch (const std::exception& e) {
        // Any other failure of the save is told the same way; the old file stays.
        ShowMessageBox(path + "\n" + FileErrorText(CFileException(CFileException::generic, e.what(), path)),
                       MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

std::unique_ptr<GradingSpace> ReadExtendBytes(std::vector<uint8_t> bytes, ExtendReadFault* fault, std::string* error)
{
    Fail(fault, error, ExtendReadFault::none, {});
    PieceFileContent content;
    try {
        CMemFile file(std::move(bytes));
        // A file without the grading mark is refused as soon as its header is read.
        ReadPieceFile(file, content, {kPieceHeadText, kExtendHeadText}, true);
    } catch (const CFileException& e) {
        Fail(fault, error, content.headerAccepted ? ExtendReadFault::damaged : ExtendReadFault::notPieceFile,
             FileErrorText(e));
        return nullptr;
    }
    if (!content.graded || !content.grading) {
        Fail(fault, error, ExtendReadFault::notGraded, {});
        return nullptr;
    }
    PieceFileGrading& grading = *content.grading;
    // The grading lines' values have room for kMaxGradingSizes sizes.
    if (grading.sizes.size() > static_cast<size_t>(kMaxGradingSizes)) {
        Fail(fault, error, ExtendReadFault::damaged,
             FileErrorText(CFileException(CFileException::badFormat, "too many sizes")));
        return nullptr;
    }

    auto space = std::make_unique<GradingSpace>();
    for (auto& piece : content.pieces) {
        BringIntoWorkspaceForm(piece.get(), true);
        space->pieces.push_back(std::move(piece));
    }
    space->groups = std::move(grading.groups);
    for (const GradePointRecord& r : grading.points)
        space->points.AppendRecord(r);
    space->sizes = std::move(grading.sizes);
    if (!ReorderGroupMajor(*space)) {
        Fail(fault, error, ExtendReadFault::incomplete,
             FileErrorText(CFileException(CFileException::badFormat, "a group lacks a size")));
        return nullptr;
    }
    RefreshPositions(space.get(), true);
    return space;
}

std::unique_ptr<GradingSpace> ReadExtendFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    try {
        bytes = piecefile::ReadWholeFile(path);
    } catch (const CFileException& e) {
        ShowMessageBox(path + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    ExtendReadFault fault = ExtendReadFault::none;
    std::string error;
    std::unique_ptr<GradingSpace> space = ReadExtendBytes(std::move(bytes), &fault, &error);
    if (!space && fault != ExtendReadFault::notGraded)
        ShowMessageBox(path + "\n" + error, MB_OK | MB_ICONEXCLAMATION);
    return space;
}
