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
#include <set>

namespace {

// The notch groups of the outline's elements built again against their seam lines.
void RebuildOutlineNotches(CDrawCutPiece& piece)
{
    if (!piece.m_pOutline)
        return;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
        CDrawObj* element = piece.GetOutlineElement(i);
        if (!element || piece.FindRelation(element, PRT_NOTCH) < 0)
            continue;
        auto* notches = dynamic_cast<CDrawNotches*>(piece.GetRelationPartner(element, PRT_NOTCH));
        CDrawObj* seam = piece.GetSeamLine(element);
        if (notches && seam)
            notches->BuildMarks(element, seam);
    }
}

void RebuildWrittenForm(CDrawCutPiece& piece)
{
    piece.RebuildSeamAllowance();
    piece.RebuildSeamCorners(false);
    piece.RefitMarks(true);
}

void SortAndNumber(CDrawCutPiece& piece)
{
    piece.SortInnerEntities();
    piece.NumberParts();
    RebuildOutlineNotches(piece);
}

// First pass: pleats open, unfolded when held folded, passes run.
void OpenPieceForFile(CDrawCutPiece& piece)
{
    piece.OpenPleat(nullptr);
    if (piece.m_nIndex == -1)
        piece.SetUnfolded(1);
    RebuildWrittenForm(piece);
    SortAndNumber(piece);
}

// Second pass, after the record: folded and closed again.
void ClosePieceAfterFile(CDrawCutPiece& piece)
{
    if (piece.m_nIndex == -1) {
        piece.SetUnfolded(0);
        piece.ClosePleat(nullptr);
        RebuildWrittenForm(piece);
    } else if (piece.ClosePleat(nullptr)) {
        RebuildWrittenForm(piece);
    }
    SortAndNumber(piece);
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
    std::vector<CDrawCutPiece*> pieces;
    for (const auto& p : space.pieces)
        if (p)
            pieces.push_back(p.get());

    // Pieces the first pass opened and the second has not closed yet.
    std::set<CDrawCutPiece*> open;
    auto restore = [&] {
        for (CDrawCutPiece* p : pieces) {
            if (open.count(p))
                ClosePieceAfterFile(*p);
            p->SetInnerGrouping(0);
        }
        open.clear();
    };

    PieceFileWriting how;
    how.headText = options.headText;
    how.renumberPoints = false;
    const std::string title = options.relabelTitle;
    how.beforeRecord = [&space, &title](CDrawCutPiece& piece) {
        ApplySizeColour(&piece, &space);
        if (!title.empty() && piece.m_pGrainLine)
            piece.m_pGrainLine->m_strText = GradingGrainLabel(title, piece);
    };
    how.afterRecord = [&open](CDrawCutPiece& piece) {
        open.erase(&piece);
        ClosePieceAfterFile(piece);
    };
    const PieceThumbnailMaker thumbnail = [&open, &options](CDrawCutPiece& piece) {
        open.insert(&piece);
        OpenPieceForFile(piece);
        return options.thumbnail ? options.thumbnail(piece) : MakePieceThumbnail(piece);
    };
    const PieceFileGradingRef grading{&space.groups, &space.points, &space.sizes};
    CMemFile file;
    try {
        for (CDrawCutPiece* p : pieces)
            p->SetInnerGrouping(1);
        WritePieceFile(file, pieces, &grading, thumbnail, how);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return file.Detach();
}
