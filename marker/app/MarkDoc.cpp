#include "app/MarkDoc.h"

#include "AtomicFile.h"
#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "app/ClothInfo.h"
#include "app/MainFrame.h"
#include "app/MarkFile.h"
#include "app/MarkerMessages.h"
#include "app/MessageTarget.h"
#include "app/SizeWay.h"
#include "base/DrawObj.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/CmdUI.h"
#include "document/FrameworkResources.h"
#include "marks/DrawGrainLine.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <unistd.h>

namespace {

// The state bits a piece loses when it joins the lay: selected, picked, hidden.
constexpr uint32_t kLayClearedState = 0x1 | 0x2 | 0x8;

std::unique_ptr<CDrawCutPiece> NumberedCopy(CDrawCutPiece* piece)
{
    piece->NumberParts();
    return std::make_unique<CDrawCutPiece>(*piece);
}

} // namespace

PieceSplitRecord::PieceSplitRecord() = default;
PieceSplitRecord::~PieceSplitRecord() = default;

int PieceOrdinal(int laid, int initialFlipped)
{
    return initialFlipped == 0 ? laid + 1 : laid / 2 + 1;
}

std::string LabelWithOrdinal(const std::string& label, const std::string& sizeName, int ordinal)
{
    if (sizeName.empty())
        return label;
    const size_t feed = label.find('\n');
    const size_t start = feed == std::string::npos ? 0 : feed + 1;
    if (label.compare(start, sizeName.size(), sizeName) != 0)
        return label;
    // The size is a field of its own: what follows it is no letter or digit of a longer word.
    const size_t end = start + sizeName.size();
    if (end < label.size() && std::isalnum(static_cast<unsigned char>(label[end])))
        return label;
    char number[16];
    std::snprintf(number, sizeof number, "(%d)", ordinal);
    return label.substr(0, end) + number + label.substr(end);
}

float FabricRepeatX(const CClothInfo& fabric)
{
    const ClothBlock& b = fabric.m_block;
    if (!b.striped)
        return 0.0f;
    int64_t sum = 0;
    for (int i = 0; i < b.vCount && i < CClothInfo::kMaxSpacings; ++i)
        sum += b.vSpacing[i];
    return static_cast<float>(sum);
}

float FabricRepeatY(const CClothInfo& fabric)
{
    const ClothBlock& b = fabric.m_block;
    if (!b.striped)
        return 0.0f;
    int64_t sum = 0;
    for (int i = 0; i < b.hCount && i < CClothInfo::kMaxSpacings; ++i)
        sum += b.hSpacing[i];
    return static_cast<float>(sum);
}

void TurnByGrain(CDrawCutPiece& piece, int degrees)
{
    if (degrees == 0)
        return;
    const float angle = static_cast<float>(degrees) * 3.1415927f * 0.0055555557f;
    const float cx = (piece.m_bounds.GetPointX(0) + piece.m_bounds.GetPointX(1)) * 0.5f;
    const float cy = (piece.m_bounds.GetPointY(0) + piece.m_bounds.GetPointY(1)) * 0.5f;
    piece.RotateIfAllowed(cx, cy, angle, false);
}

CMarkDoc::CMarkDoc() : m_pClothInfo(std::make_unique<CClothInfo>())
{
}

CMarkDoc::~CMarkDoc()
{
    m_pPlacingPiece.reset();
    m_pClothInfo.reset();
    m_splitRecords.clear();
    m_markerMapRecords.clear();
}

void CMarkDoc::ResetLay()
{
    // The selection and the pick stack first: they refer to the laid pieces.
    ClearSelection();
    for (CDrawObj*& obj : Objects) {
        delete obj;
        obj = nullptr;
    }
    Objects.clear();
    m_nObjectCapacity = kCapacityStep;
    NoteChange();
}

bool CMarkDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    m_splitRecords.clear();
    m_pPlacingPiece.reset();
    m_pClothInfo = std::make_unique<CClothInfo>();
    if (CMessageTarget* frame = GetMainWnd())
        frame->SendMessage(WM_RESET_BARS, 0, 0);
    if (m_pView)
        m_pView->ResetLayState();
    ResetLay();
    return true;
}

bool CMarkDoc::OnOpenDocument(const std::string& path)
{
    // The framework tells a file that cannot be opened; the marker stays as it was.
    if (!CDocument::OnOpenDocument(path))
        return false;
    std::vector<markfile::MarkFabric> fabrics;
    std::string fault;
    try {
        CMemFile bytes(markfile::ReadAllBytes(path));
        fabrics = markfile::ReadMarkFile(bytes);
    } catch (const CFileException& e) {
        fault = FileErrorText(e);
    }
    // As on new: the split records, the piece being placed, the fabric, the bars and the lay go.
    OnNewDocument();
    if (!fault.empty()) {
        ShowMessageBox(FrameworkString(IDS_OPEN_FAILED) + path + "\n" + markfile::kDamagedText,
                       MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CMainFrame* frame = GetMainFrame();
    std::string error;
    if (!frame || !frame->LoadMarker(std::move(fabrics), &error)) {
        OnNewDocument();
        ShowMessageBox(FrameworkString(IDS_OPEN_FAILED) + path + "\n" + error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Counts brought within the bar's rule as the file was read make a marker other than its file.
    SetModifiedFlag(frame->MarkerReadWithFixes());
    return true;
}

bool CMarkDoc::OnSaveDocument(const std::string& path)
{
    CMainFrame* frame = GetMainFrame();
    std::string error;
    try {
        CMemFile file;
        if (!frame || !frame->WriteMarker(file, &error))
            throw CFileException(CFileException::generic, error);
        WriteFileAtomically(path, file.Data());
    } catch (const CFileException& e) {
        ShowMessageBox(FrameworkString(IDS_SAVE_FAILED) + path + "\n" + (error.empty() ? FileErrorText(e) : error),
                       MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return CDocument::OnSaveDocument(path);
}

bool CMarkDoc::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    // Save goes through the framework to DoFileSave; Save As asks for a mark file.
    if (id != ID_FILE_SAVE_AS)
        return CDocument::OnCmdMsg(id, ui);
    if (!ui)
        SaveAsMarkFile();
    return true;
}

bool CMarkDoc::DoFileSave()
{
    // A file that may not be written is saved under a new name, as one without a path.
    const std::string& path = GetPathName();
    const bool readOnly = !path.empty() && ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0;
    return path.empty() || readOnly ? SaveAsMarkFile() : DoSave(path);
}

bool CMarkDoc::SaveAsMarkFile()
{
    FileDialogRequest r;
    r.open = false;
    r.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    r.defaultExt = markfile::kExtension;
    // A name typed that does not end in ".sff" (any case) gets it, also after another dot:
    // "marker.v2" is saved as marker.v2.sff, which the open dialog's filter shows, as the pattern
    // and grading programs do with their own endings.
    r.endings = {markfile::kExtension};
    r.filter = markfile::kFilter;
    r.fileName = GetTitle();
    const auto chosen = ShowFileDialog(r);
    return chosen && DoSave(*chosen);
}

markfile::LaySource CMarkDoc::CurrentLay(const std::vector<CDrawCutPiece*>& bar)
{
    markfile::LaySource lay;
    lay.bar = bar;
    for (CDrawObj* obj : Objects)
        if (obj)
            lay.laid.push_back(static_cast<CDrawCutPiece*>(obj));
    // The count of the pieces written, as the reader will hold them: the empty slots left by
    // pieces taken back are closed in the file.
    m_nLaidCount = static_cast<int32_t>(lay.laid.size());
    lay.laidCount = m_nLaidCount;
    for (const auto& r : m_splitRecords)
        lay.splits.push_back(r.get());
    return lay;
}

void CMarkDoc::TakeLay(markfile::Lay&& lay)
{
    ResetLay();
    m_splitRecords = std::move(lay.splits);
    m_nLaidCount = lay.laidCount;
    const int count = static_cast<int>(lay.laid.size());
    m_nObjectCapacity = (count / kCapacityStep + 1) * kCapacityStep;
    Objects.reserve(static_cast<size_t>(m_nObjectCapacity));
    for (auto& piece : lay.laid)
        Append(piece.release());
    lay.laid.clear();
    if (m_pView)
        m_pView->OnLayReplaced();
}

bool CMarkDoc::OpenLayFile(const std::string& path)
{
    return OnOpenDocument(path);
}

CDrawCutPiece* CMarkDoc::GetPieceAt(int i) const
{
    return static_cast<CDrawCutPiece*>(GetObjectAt(i));
}

bool CMarkDoc::AddPiece(CDrawCutPiece* piece)
{
    std::unique_ptr<CDrawCutPiece> copy = NumberedCopy(piece);
    const std::string name = copy->m_info.GetText(CutPieceInfo::kName);
    const std::string size = copy->m_info.GetText(CutPieceInfo::kSizeName);
    const std::string material = copy->m_info.GetText(CutPieceInfo::kMaterial);
    // The copies of its own piece: another material's piece of the name and size counts apart.
    int laid = 0;
    for (CDrawObj* obj : Objects) {
        if (!obj)
            continue;
        const auto* p = static_cast<const CDrawCutPiece*>(obj);
        if (p->m_info.GetText(CutPieceInfo::kName) == name && p->m_info.GetText(CutPieceInfo::kSizeName) == size &&
            p->m_info.GetText(CutPieceInfo::kMaterial) == material)
            ++laid;
    }
    // Room: the null slots are closed when the array is full, and only then does it grow.
    PrepareRoomKeepingSplits(1);
    if (CDrawGrainLine* grain = copy->m_pGrainLine; grain && !grain->m_strText.empty()) {
        const int ordinal = PieceOrdinal(laid, copy->m_info.GetInt(CutPieceInfo::kFlippedCount));
        grain->m_strText = LabelWithOrdinal(grain->m_strText, size, ordinal);
    }
    copy->m_dwState &= ~kLayClearedState;
    Append(copy.release());
    return true;
}

bool CMarkDoc::StorePieceCopy(int i, CDrawCutPiece* piece)
{
    if (!piece || i < 0 || i >= m_nObjectCapacity)
        return false;
    std::unique_ptr<CDrawCutPiece> copy = NumberedCopy(piece);
    copy->m_nIndex = i;
    copy->m_dwState &= ~kLayClearedState;
    if (static_cast<size_t>(i) >= Objects.size())
        Objects.resize(static_cast<size_t>(i) + 1, nullptr);
    delete Objects[static_cast<size_t>(i)];
    Objects[static_cast<size_t>(i)] = copy.release();
    NoteChange();
    return true;
}

bool CMarkDoc::SetPlacingPiece(CDrawCutPiece* piece)
{
    m_pPlacingPiece.reset();
    m_pPlacingPiece = NumberedCopy(piece);
    CDrawCutPiece& c = *m_pPlacingPiece;
    const int toLay = c.m_info.GetInt(CutPieceInfo::kToLay);
    const int flipped = c.m_info.GetInt(CutPieceInfo::kFlippedToLay);
    if (toLay - flipped < flipped) {
        c.m_info.SetInt(CutPieceInfo::kFlipAllowed, 1);
        c.Mirror(FabricRepeatX(*m_pClothInfo), FabricRepeatY(*m_pClothInfo));
        c.m_info.SetInt(CutPieceInfo::kFlipAllowed, 0);
    }
    c.Offset(-c.m_bounds.GetPointX(0), -c.m_bounds.GetPointY(0));
    TurnByGrain(c, m_pClothInfo->m_block.grainAngle);
    // 同号型裁片180度旋转: the copy faces the way the laid copies of its size face.
    if (sizeway::Applies(*m_pClothInfo))
        sizeway::TurnToItsSize(c, LaidPieces());
    return true;
}

std::vector<CDrawCutPiece*> CMarkDoc::LaidPieces() const
{
    std::vector<CDrawCutPiece*> laid;
    for (int i = 0; i < GetObjectCount(); ++i)
        if (CDrawCutPiece* p = GetPieceAt(i))
            laid.push_back(p);
    return laid;
}

void CMarkDoc::FreeRegions()
{
    for (CDrawObj* obj : Objects)
        if (obj)
            static_cast<CDrawCutPiece*>(obj)->DeleteRegion();
}
