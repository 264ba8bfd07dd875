#include "file/GradingFileWriter.h"

#include "File.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

void RebuildWrittenForm(CDrawCutPiece& piece)
{
    RebuildOnOutline(piece);
}

void SortAndNumber(CDrawCutPiece& piece)
{
    piece.SortInnerEntities();
    piece.NumberParts();
    RebuildOutlineNotches(piece);
}

// The form a piece is written in: its size's colour, inner blocks grouped, pleats open, unfolded
// when held folded, passes run, its bounds and extents those of the piece as written. Grading moves
// a size's points but leaves the extents the size's piece was copied with; a reader takes them
// from the piece it reads, so they are written as it will find them.
void OpenPieceForFile(CDrawCutPiece& piece, GradingSpace& space)
{
    ApplySizeColour(&piece, &space);
    piece.SetInnerGrouping(1);
    piece.OpenPleat(nullptr);
    if (piece.m_nIndex == -1)
        piece.SetUnfolded(1);
    RebuildWrittenForm(piece);
    SortAndNumber(piece);
    piece.ResetBounds();
    piece.UpdateExtentsKeepingClose();
}

std::string UpperEnding(const std::string& path)
{
    std::string end = path.size() < 3 ? std::string() : path.substr(path.size() - 3);
    for (char& c : end)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return end;
}

} // namespace

const char* GradingFileHeadText(const std::string& path)
{
    const std::string end = UpperEnding(path);
    if (end == "EXT")
        return kExtendHeadText;
    if (end == "PIE")
        return kPieceHeadText;
    return nullptr;
}

std::string GradingFileTitle(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        std::string ext = name.substr(dot + 1);
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext.find("pie") != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string GradingGrainLabel(const std::string& title, const CDrawCutPiece& piece)
{
    return title + "-" + piece.m_info.GetText(CutPieceInfo::kName) + "*" +
           std::to_string(piece.m_info.GetInt(CutPieceInfo::kPieceCount)) + "\n" +
           piece.m_info.GetText(CutPieceInfo::kSizeName) + "-" + piece.m_info.GetText(CutPieceInfo::kMaterial);
}

std::vector<uint8_t> MakeGradingFileBytes(GradingSpace& space, const GradingFileOptions& options)
{
    // The file is written from copies in the written form: opening a pleat and closing it again
    // need not give back the very piece, and the workspace's pieces stay as the user left them.
    // A piece still as it was read is written from the form it was read in.
    std::vector<std::unique_ptr<CDrawCutPiece>> copies;
    std::vector<CDrawCutPiece*> pieces;
    for (const auto& p : space.pieces)
        if (p) {
            copies.push_back(CopyForWriting(*p));
            pieces.push_back(copies.back().get());
        }

    PieceFileWriting how;
    how.headText = options.headText;
    how.renumberPoints = false;
    // The new grain labels go on before the thumbnail is drawn, so that it shows what the record holds.
    const std::string title = options.relabelTitle;
    const PieceThumbnailMaker thumbnail = [&space, &options, &title](CDrawCutPiece& piece) {
        if (!title.empty() && piece.m_pGrainLine)
            piece.m_pGrainLine->m_strText = GradingGrainLabel(title, piece);
        OpenPieceForFile(piece, space);
        return options.thumbnail ? options.thumbnail(piece) : MakePieceThumbnail(piece);
    };
    const PieceFileGradingRef grading{&space.groups, &space.points, &space.sizes};
    CMemFile file;
    WritePieceFile(file, pieces, &grading, thumbnail, how);
    return file.Detach();
}
