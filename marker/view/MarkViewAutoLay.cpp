// The automatic lay: after 取下所有裁片 the copies just taken down are laid by the lay engine around
// the pieces already on the fabric, turned only as their grain allows, inside the usable band.
//
// The engine runs on a thread of its own while a modal progress window shows its reports; that
// thread never touches the document: it gets plain outlines and gives back placements, which are
// checked (nest::CLayVerifier) and applied here, on the user-interface thread. Copies that find no
// place (too wide, beyond the fabric's effective length, not reached before a stop, refused by the
// engine) go back to the piece bar, said in a message or the prompt.
#include "view/AutoLayOutline.h"
#include "view/MarkView.h"

#include "LayVerifier.h"
#include "MessageBox.h"
#include "Nester.h"
#include "TextCodec.h"
#include "app/ClothInfo.h"
#include "app/MainFrame.h"
#include "app/MarkDoc.h"
#include "app/MarkerMessages.h"
#include "app/MessageTarget.h"
#include "app/Resource.h"
#include "app/SizeWay.h"
#include "bars/PieceBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "dialogs/LayProgressDlg.h"
#include "document/CmdUI.h"
#include "process/Profile.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

// Why the engine refused a piece's outline, in the user's words: the engine's own messages are
// for its command-line users.
std::string RefusalReason(const std::string& engine)
{
    const std::pair<const char*, const char*> reasons[] = {
        {"cannot be widened", "轮廓不能加间隙"},
        {"not a simple polygon", "轮廓自相交"},
        {"degenerate", "轮廓没有面积"},
        {"fewer than three distinct points", "轮廓不足三个点"},
        {"not a finite number", "轮廓的坐标不是有限数"},
        {"coordinate beyond", "轮廓超出坐标范围"},
        {"points, more than", "轮廓的点太多"},
        {"too detailed", "轮廓的点太多"},
    };
    for (const auto& [words, reason] : reasons)
        if (engine.find(words) != std::string::npos)
            return reason;
    return "排料程序不接受其轮廓";
}

// The gap the engine keeps between copies: the contact search's 0.1 mm cells are never shared.
constexpr double kAutoLayGap = 0.2;
// Kept clear of the band's edges, for the rounding of the pieces' bounds to their outlines.
constexpr double kAutoLayEdge = 0.05;
// The engine's outlines are the pieces' region outlines grown by this into one simple outline
// (GrowOutline): a piece lies within the 0.1 mm cells its region outline passes through (turned,
// within their diagonal), so the gap still parts two pieces once their regions are made again
// where they were laid.
constexpr double kAutoLayGrowth = 0.15;
// How many 0.1 mm cells a copy laid may be moved to bring it back onto the band when the grid's
// snap and the rounding of its cutting line leave it jutting out (AutoLaySettle).
constexpr int kAutoLaySettleCells = 3;
// How far an outline simplified for the engine may reach beyond the piece.
constexpr double kAutoLaySimplify = 0.1;

// The turns (degrees, counter-clockwise) a piece may be laid at: by the fabric's grain limit (3 none,
// 2 a half turn, 0 every quarter turn; 1 is decided for each size in AutoLay), then by its rotation
// rule (-1 half turns only, 1 none).
std::vector<double> AutoLayTurns(int limit, int rule)
{
    std::vector<double> turns = limit == 0   ? std::vector<double>{0, 90, 180, 270}
                                : limit == 2 ? std::vector<double>{0, 180}
                                             : std::vector<double>{0};
    if (rule == 1)
        turns = {0};
    else if (rule == -1)
        std::erase_if(turns, [](double a) { return a != 0 && a != 180; });
    return turns;
}

} // namespace

int CMarkView::LayPlaidMatchedFirst(std::vector<CDrawCutPiece*>& pending)
{
    // Stripe and plaid matching lays its main and matched pieces here first, on the stripe
    // crossings, and takes them out of `pending`; they are then fixed copies like the pieces laid
    // before. Outside plaid state nothing is laid here.
    return LayPlaidPiecesFirst(pending);
}

bool CMarkView::OnAutoLayCommand(unsigned id, CCmdUI* ui)
{
    if (id != ID_TAKE_DOWN_ALL || ui)
        return false;
    CMessageTarget* frame = GetMainWnd();
    if (!frame || !m_pDoc)
        return false;
    // More copies than the engine lays are refused before any is taken down: thousands of copies
    // would be made only to go back.
    long copies = m_bPlacingCopy ? 1 : 0, inBar = 0;
    for (int i = 0; i < m_pDoc->GetObjectCount(); ++i)
        copies += m_pDoc->GetPieceAt(i) ? 1 : 0;
    if (const CMainFrame* mainFrame = GetMainFrame(); mainFrame && mainFrame->m_wndPieceBar)
        for (const CDrawCutPiece* p : mainFrame->m_wndPieceBar->GetPieces()) {
            const long flipped = std::max(0, p->m_info.GetInt(CutPieceInfo::kFlippedToLay));
            inBar += std::max(0L, p->m_info.GetInt(CutPieceInfo::kToLay) - flipped) + flipped;
        }
    if (copies + inBar > nest::kMaxCopies) {
        ShowMessageBox("裁片共" + std::to_string(copies + inBar) + "片，超过自动排料的上限" +
                           std::to_string(nest::kMaxCopies) + "片，未排料",
                       MB_OK | MB_ICONEXCLAMATION);
        frame->SendMessage(WM_SHOW_UNPLACED_COUNT, static_cast<uintptr_t>(inBar + (m_bPlacingCopy ? 1 : 0)), 0);
        return true;
    }
    const int firstNew = m_pDoc->GetObjectCount();
    m_bPiecesAdded = false;
    // Taking down ends a placing or a drag; the pieces laid before keep their locks and blocks.
    const std::vector<CDrawCutPiece*> locked = m_locked;
    const std::vector<std::vector<CDrawCutPiece*>> blocks = m_blocks;
    m_bTakingDown = true;
    frame->SendMessage(WM_TAKE_DOWN_ALL_PIECES, 0, 0);
    m_locked = locked;
    m_blocks = blocks;
    PruneOperationState();
    if (m_bPiecesAdded)
        AutoLay(firstNew);
    m_bTakingDown = false;
    return true;
}

void CMarkView::ShowLayProgressFigures(const CLayProgressDlg& dialog)
{
    CMessageTarget* frame = GetMainWnd();
    if (!frame)
        return;
    const CLayProgressDlg::Figures& f = dialog.LastReport();
    const double used = std::clamp(std::round(f.usedLength), 0.0, 2.0e9);
    const double percent = std::clamp(std::round(f.utilisation * 100.0), 0.0, 1.0e6);
    const int seconds = static_cast<int>(std::clamp(f.seconds, 0.0, 2.0e9));
    frame->SendMessage(WM_SHOW_USED_LENGTH, static_cast<uintptr_t>(static_cast<int32_t>(used)), 0);
    frame->SendMessage(WM_SHOW_UTILISATION, static_cast<uintptr_t>(static_cast<int32_t>(percent)), 0);
    frame->SendMessage(WM_SHOW_PLACED_COUNT, static_cast<uintptr_t>(f.placed), 0);
    frame->SendMessage(WM_SHOW_UNPLACED_COUNT, static_cast<uintptr_t>(f.unplaced), 0);
    frame->SendMessage(WM_SHOW_LAY_TIME, static_cast<uintptr_t>(seconds / 60), seconds % 60);
}

void CMarkView::StopAutoLay()
{
    if (!m_layThread.joinable())
        return;
    m_layStop.store(true);
    // The engine's reports only post to this thread, never wait for it: the join ends.
    m_layThread.join();
}

void CMarkView::AbandonAutoLay(bool giveBack)
{
    if (!m_pLayProgress)
        return;
    m_layAbandoned = true;
    StopAutoLay();
    if (!giveBack || !m_pDoc)
        return;
    // The lay in memory is about to be kept away: the copies not laid yet leave it for the bar. One
    // the bar refuses (its entry is full) stays in the lay where it lies, to be moved or laid.
    for (CDrawCutPiece* piece : m_layPending) {
        if (CMessageTarget* frame = GetMainWnd();
            frame && frame->SendMessage(WM_UPDATE_BAR_PIECE, reinterpret_cast<uintptr_t>(piece), 0) == 0)
            continue;
        m_pDoc->RemoveObject(piece, false);
    }
    m_layPending.clear();
    Invalidate();
}

namespace {

// One distinct copy of the lay: the pieces taken down with the same name, size, material,
// orientation and spacings, as one engine item.
struct AutoLayItem {
    std::string name, size, material;
    int orientation = 0;
    int spacingX = 0, spacingY = 0;
    std::vector<CDrawCutPiece*> pieces;
    std::vector<double> turns;
    // At each turn, the copy's outline as it will lie: the piece turned, then grown outward in the
    // fabric's axes by half its spacings (along x by X向间隔, across by Y向间隔), as the contact
    // search and the hand lay see it; in mm from the turned piece's region origin. When growing and
    // turning give the same outline in either order (engineTurns), only the outline at no turn,
    // which the engine turns itself and may lay in interlocked pairs.
    std::vector<nest::COutline> outlines;
    bool engineTurns = false;
    bool refused = false;
    bool noRegion = false; // the region of the piece cannot be made
};

// Whether a piece's outline grown by its spacings and then turned is the outline turned and then
// grown, at every turn allowed: the outline grows by a box of half the spacings, which a half turn
// keeps, and a quarter turn keeps when both spacings are equal.
bool AutoLayWideningTurnsWithThePiece(int spacingX, int spacingY, const std::vector<double>& turns)
{
    auto allTurnsOf = [&](double step) {
        return std::all_of(turns.begin(), turns.end(), [step](double t) { return std::fmod(t, step) == 0; });
    };
    return (spacingX == 0 && spacingY == 0) || allTurnsOf(180.0) || (spacingX == spacingY && allTurnsOf(90.0));
}

// The engine's item of the outlines: one the engine turns, or one for each turn.
void AutoLaySetOutlines(nest::CNestItem& item, const std::vector<nest::COutline>& outlines, bool engineTurns)
{
    if (engineTurns)
        item.m_outline = outlines.front();
    else
        item.m_turnOutlines = outlines;
}

// The piece as a message names it (UTF-8): its name as the bar's column heads it (with the material
// where another material shares the name), then its size.
std::string AutoLayPieceName(const AutoLayItem& item, const CPieceBar* bar)
{
    const std::string name = bar ? bar->HeadingOf(item.name, item.material) : item.name;
    return GbToUtf8(item.size.empty() ? name : name + "(" + item.size + ")");
}

// What the hand lay tests of a piece: the outline of its region (the cells no other piece may
// share), and the points of its cutting line (its bounds, which the band must hold, reach them: a
// spike out and back has no cells), both in millimetres from the region's origin. The region
// outline is empty when the region cannot be made.
struct AutoLayShape {
    nest::COutline region, line;
};

AutoLayShape AutoLayShapeOf(CDrawCutPiece* piece)
{
    AutoLayShape shape;
    if (!piece->MakeRegion(true))
        return shape;
    for (const CPoint& p : piece->GetRegionOutline())
        shape.region.push_back({p.x * 0.1, p.y * 0.1});
    const FloatPoint origin = piece->GetRegionOrigin();
    for (const FloatPoint& p : piece->CuttingPoints())
        shape.line.push_back({static_cast<double>(p.x) - origin.x, static_cast<double>(p.y) - origin.y});
    piece->DeleteRegion();
    return shape;
}

// The engine's outline of the shape: one simple outline holding the region and the cutting line,
// grown by the lay's margin; empty when the region cannot be made.
nest::COutline AutoLayGrown(const AutoLayShape& shape)
{
    if (shape.region.size() < 3)
        return {};
    return GrowOutline(shape.region, kAutoLayGrowth, shape.line);
}

// Turns the piece as a laid copy is turned: about its region's origin, counter-clockwise by
// `degrees`; nothing for no turn.
void AutoLayTurn(CDrawCutPiece* piece, double degrees)
{
    const double turn = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    if (turn == 0)
        return;
    piece->MakeRegion(true);
    const FloatPoint origin = piece->GetRegionOrigin();
    piece->DeleteRegion();
    piece->RotateIfAllowed(origin.x, origin.y, static_cast<float>(turn * std::numbers::pi / 180.0), true);
}

// The engine's outline of a copy of the piece at the turn, as the copy will lie (turned, then its
// region made where it lies, which grows it in the fabric's axes); empty when the region cannot be
// made. The piece itself is not turned.
nest::COutline AutoLayOutlineAt(CDrawCutPiece* piece, double degrees)
{
    if (std::fmod(degrees, 360.0) == 0)
        return AutoLayGrown(AutoLayShapeOf(piece));
    piece->NumberParts();
    CDrawCutPiece copy(*piece);
    AutoLayTurn(&copy, degrees);
    return AutoLayGrown(AutoLayShapeOf(&copy));
}

// The copy where the engine put it, settled as it will stay: its region made there (which snaps
// it to the 0.1 mm grid, by up to a cell towards the fabric's start and edge, when the turn dropped
// the region made before), then, where the snap or the rounding of its cutting line, traced afresh
// after a turn the engine made, left it jutting out of the band by a few hundredths, moved back
// onto the band by whole cells (which keep it on the grid). A copy further out stays where it is,
// for the checks after the lay to send back.
void AutoLaySettle(CDrawCutPiece* piece, const CClothInfo& fabric)
{
    piece->MakeRegion(false);
    const CClothInfo::LayBand band = fabric.GetLayBand();
    for (int step = 0; step < kAutoLaySettleCells && !fabric.HoldsPiece(*piece); ++step) {
        const CDrawRect& r = piece->m_bounds;
        const double x0 = std::min(r.GetPointX(0), r.GetPointX(1)), x1 = std::max(r.GetPointX(0), r.GetPointX(1));
        const double y0 = std::min(r.GetPointY(0), r.GetPointY(1)), y1 = std::max(r.GetPointY(0), r.GetPointY(1));
        const int dx = x0 < 0.0 ? 1 : x1 > band.length ? -1 : 0;
        const int dy = y0 < band.start ? 1 : y1 > band.end ? -1 : 0;
        // Too wide or too long to be moved onto the band: left as it lies.
        if ((dx == 0 && dy == 0) || (x0 < 0.0 && x1 > band.length) || (y0 < band.start && y1 > band.end))
            break;
        piece->OffsetCutPiece(0.1f * static_cast<float>(dx), 0.1f * static_cast<float>(dy));
    }
    piece->DeleteRegion();
}

struct AutoLayOutcome {
    nest::CLayResult result;
    std::string error;
};

} // namespace

nest::NestProgress MakeLayProgressPoster(CLayProgressDlg* dialog)
{
    // Runs under the engine's shared lock: copies the figures and posts them, nothing more.
    return [dialog](const nest::CLayResult& best) {
        const CLayProgressDlg::Figures f{best.m_usedLength, best.m_utilisation, best.m_placed, best.m_unplaced,
                                         best.m_seconds};
        QMetaObject::invokeMethod(
            dialog, [dialog, f] { dialog->ShowReport(f); }, Qt::QueuedConnection);
    };
}

void CMarkView::AutoLay(int firstNew)
{
    CMainFrame* mainFrame = GetMainFrame();
    CMessageTarget* frame = GetMainWnd();
    if (!m_pDoc || m_layThread.joinable())
        return;
    const CClothInfo& fabric = *m_pDoc->GetFabric();
    // The band the hand lay accepts (CheckDrop) as well.
    const CClothInfo::LayBand band = fabric.GetLayBand();
    const double bandStart = band.start;
    const double bandEnd = band.end;
    const double effectiveLength = band.length;
    // The engine keeps the grown outlines on its strip; each reaches at least the growth beyond its
    // region in every direction, so the strip reaches that far beyond the band (less its edge): a
    // region on it lies on the band, and a piece as wide as the band less the edges still fits.
    const double stripStart = bandStart + kAutoLayEdge - kAutoLayGrowth;
    const double stripWidth = bandEnd - bandStart - 2 * kAutoLayEdge + 2 * kAutoLayGrowth;

    std::vector<CDrawCutPiece*> pending, laid;
    for (int i = 0; i < m_pDoc->GetObjectCount(); ++i)
        if (CDrawCutPiece* p = m_pDoc->GetPieceAt(i))
            (i < firstNew ? laid : pending).push_back(p);
    const std::vector<CDrawCutPiece*> takenDown = pending;
    if (LayPlaidMatchedFirst(pending) > 0) {
        laid.clear();
        for (int i = 0; i < m_pDoc->GetObjectCount(); ++i)
            if (CDrawCutPiece* p = m_pDoc->GetPieceAt(i);
                p && std::find(pending.begin(), pending.end(), p) == pending.end())
                laid.push_back(p);
    }

    std::vector<std::string> notes; // for pane 0
    std::vector<CDrawCutPiece*> toBar;
    auto backToBar = [&](CDrawCutPiece* piece) {
        if (std::find(toBar.begin(), toBar.end(), piece) == toBar.end())
            toBar.push_back(piece);
    };
    // Gives the copies back to the bar and takes them out of the lay; then the panes. The lay
    // changed only when a copy taken down stays on the fabric: one that lays nothing leaves the
    // marker unchanged and the view where it was. A copy the bar refuses (its entry is full) is
    // not lost: it stays on the fabric where it lies, said, to be moved or laid.
    auto finish = [&](const nest::CLayResult* result) {
        bool placedHere = std::any_of(takenDown.begin(), takenDown.end(), [&](const CDrawCutPiece* p) {
            return std::find(toBar.begin(), toBar.end(), p) == toBar.end();
        });
        int refusedByBar = 0;
        for (CDrawCutPiece* piece : toBar) {
            if (frame && frame->SendMessage(WM_UPDATE_BAR_PIECE, reinterpret_cast<uintptr_t>(piece), 0) == 0) {
                ++refusedByBar;
                continue;
            }
            m_pDoc->RemoveObject(piece, false);
        }
        if (refusedByBar > 0) {
            placedHere = true;
            notes.push_back(std::to_string(refusedByBar) + "片裁片栏已满，不能放回，留在布料上");
        }
        // The copies laid have moved in place, without the store.
        m_pDoc->NoteChange();
        if (placedHere)
            m_pDoc->SetModifiedFlag(true);
        if (frame) {
            // The figures of the lay as it now stands, worked out as the view works them out
            // whenever the lay changes: the engine's are of the grown outlines, and copies may
            // have gone back since.
            const LayFigures figures = ComputeLayFigures();
            int onFabric = 0;
            for (int i = 0; i < m_pDoc->GetObjectCount(); ++i)
                onFabric += m_pDoc->GetPieceAt(i) ? 1 : 0;
            const int seconds = result ? static_cast<int>(result->m_seconds) : 0;
            frame->SendMessage(WM_SHOW_USED_LENGTH, static_cast<uintptr_t>(figures.usedLength), 0);
            frame->SendMessage(WM_SHOW_UTILISATION, static_cast<uintptr_t>(figures.utilisation), 0);
            frame->SendMessage(WM_SHOW_PLACED_COUNT, static_cast<uintptr_t>(onFabric), 0);
            const size_t unplaced = toBar.size() - static_cast<size_t>(refusedByBar);
            frame->SendMessage(WM_SHOW_UNPLACED_COUNT, static_cast<uintptr_t>(unplaced), 0);
            frame->SendMessage(WM_SHOW_LAY_TIME, static_cast<uintptr_t>(seconds / 60), seconds % 60);
            // These are the lay's figures: a repaint keeps them.
            m_shownFigures = FiguresKeyNow();
        }
        std::string prompt;
        for (const std::string& n : notes)
            prompt += (prompt.empty() ? "" : "；") + n;
        if (mainFrame && !prompt.empty())
            mainFrame->SetPromptF("%s", prompt.c_str());
        // The lay begins at the fabric's start: the view shows it.
        if (placedHere)
            ShowFabricStart();
        Invalidate();
    };
    auto sendAllBack = [&](const std::string& message) {
        ShowMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        for (CDrawCutPiece* p : pending)
            backToBar(p);
        finish(nullptr);
    };

    // 同号型裁片180度旋转 (app/SizeWay.h): every copy of a size faces the way of its size. A size
    // with copies on the fabric keeps their way; for the others the way is that of their first
    // copy here (or of a copy of theirs that may not turn), turned half for every second such size
    // in the order the bar gave them, as a one-way marker is laid by hand. A copy that would have
    // to turn and may not goes back to the bar.
    std::vector<std::pair<const CDrawCutPiece*, bool>> halfTurns; // by pending copy
    if (sizeway::Applies(fabric)) {
        std::vector<CDrawCutPiece*> ways; // a copy of each size without laid ones
        std::vector<bool> waysTurned;     // whether that size turns half from its copy
        int alternating = 0;
        for (CDrawCutPiece* p : pending) {
            if (sizeway::WayOf(laid, *p) || sizeway::WayOf(ways, *p))
                continue;
            CDrawCutPiece* way = p;
            for (CDrawCutPiece* q : pending)
                if (sizeway::SameGroup(*q, *p) && !sizeway::CanTurnHalf(*q)) {
                    way = q;
                    break;
                }
            ways.push_back(way);
            waysTurned.push_back(sizeway::CanTurnHalf(*way) && (alternating++ % 2) == 1);
        }
        int against = 0;
        for (CDrawCutPiece* p : pending) {
            bool half = false;
            if (const CDrawCutPiece* way = sizeway::WayOf(laid, *p)) {
                half = sizeway::Against(*p, *way);
            } else {
                // Every such size has its copy in `ways`.
                const auto k = static_cast<size_t>(
                    std::find_if(ways.begin(), ways.end(),
                                 [&](const CDrawCutPiece* w) { return sizeway::SameGroup(*w, *p); }) -
                    ways.begin());
                half = waysTurned[k] != (ways[k] != p && sizeway::Against(*p, *ways[k]));
            }
            if (half && !sizeway::CanTurnHalf(*p)) {
                backToBar(p);
                ++against;
                continue;
            }
            halfTurns.emplace_back(p, half);
        }
        if (against > 0)
            notes.push_back(std::to_string(against) + "片不允许旋转，与同号型裁片朝向不一致，已放回裁片栏");
    }
    auto turnsOf = [&](const CDrawCutPiece& p) {
        if (!sizeway::Applies(fabric))
            return AutoLayTurns(fabric.m_block.grainLimit, p.m_info.GetInt(CutPieceInfo::kRotationRule));
        auto it = std::find_if(halfTurns.begin(), halfTurns.end(), [&](const auto& h) { return h.first == &p; });
        return std::vector<double>{it != halfTurns.end() && it->second ? 180.0 : 0.0};
    };

    // The distinct copies, each checked alone: a piece the engine refuses keeps its copies in the bar.
    std::vector<AutoLayItem> items;
    for (CDrawCutPiece* p : pending) {
        if (std::find(toBar.begin(), toBar.end(), p) != toBar.end())
            continue;
        const CutPieceInfo& info = p->m_info;
        auto it = std::find_if(items.begin(), items.end(), [&](const AutoLayItem& item) {
            return item.name == info.GetText(CutPieceInfo::kName) &&
                   item.size == info.GetText(CutPieceInfo::kSizeName) &&
                   item.material == info.GetText(CutPieceInfo::kMaterial) &&
                   item.orientation == info.GetInt(CutPieceInfo::kOrientation) &&
                   item.spacingX == info.GetInt(CutPieceInfo::kSpacingX) &&
                   item.spacingY == info.GetInt(CutPieceInfo::kSpacingY);
        });
        if (it == items.end()) {
            AutoLayItem item;
            item.name = info.GetText(CutPieceInfo::kName);
            item.size = info.GetText(CutPieceInfo::kSizeName);
            item.material = info.GetText(CutPieceInfo::kMaterial);
            item.orientation = info.GetInt(CutPieceInfo::kOrientation);
            item.spacingX = info.GetInt(CutPieceInfo::kSpacingX);
            item.spacingY = info.GetInt(CutPieceInfo::kSpacingY);
            item.turns = turnsOf(*p);
            // A piece cut on its cutting line has that line traced afresh once it has turned,
            // which can lie some tenths of a millimetre from the line at no turn turned: the
            // engine gets the outline of each turn as the copy will lie.
            item.engineTurns = AutoLayWideningTurnsWithThePiece(item.spacingX, item.spacingY, item.turns) &&
                               p->CutsOn() != CCutPieceData::CutOn::CuttingLine;
            for (double turn : item.engineTurns ? std::vector<double>{0.0} : item.turns) {
                nest::COutline outline = AutoLayOutlineAt(p, turn);
                item.noRegion = outline.empty();
                if (item.noRegion)
                    break; // refused below; the region's complaint once
                item.outlines.push_back(std::move(outline));
            }
            items.push_back(std::move(item));
            it = items.end() - 1;
        }
        it->pieces.push_back(p);
    }
    long copies = static_cast<long>(laid.size());
    for (const AutoLayItem& item : items)
        copies += static_cast<long>(item.pieces.size());
    if (copies > nest::kMaxCopies) {
        sendAllBack("裁片共" + std::to_string(copies) + "片，超过自动排料的上限" + std::to_string(nest::kMaxCopies) +
                    "片，未排料");
        return;
    }
    // Whether the engine refuses the outlines alone (one for each turn): its own checks, then one copy
    // laid at the gap (which widens the outlines and can fail on outlines the checks pass, e.g. a
    // large rounded piece whose region outline steps along the 0.1 mm grid). Refused outlines are
    // tried once more simplified outward within 0.1 mm; `outlines` become the ones the engine takes.
    // The engine's reason for a refusal goes to *why.
    auto acceptedAlone = [&](std::vector<nest::COutline>& outlines, const std::vector<double>& turns,
                             bool engineTurns, std::string* why) {
        auto accepts = [&](const std::vector<nest::COutline>& o) {
            nest::CNestInstance alone;
            alone.m_stripWidth = std::max(stripWidth, 1e-3);
            nest::CNestItem item;
            item.m_id = 1;
            item.m_angles = turns;
            AutoLaySetOutlines(item, o, engineTurns);
            alone.m_items.push_back(std::move(item));
            nest::CNestOptions check;
            check.m_gap = kAutoLayGap;
            check.m_iterations = 1;
            check.m_threads = 1;
            check.m_seconds = 60;
            try {
                alone.Validate();
                (void)nest::CNester::Nest(alone, check);
                return true;
            } catch (const std::exception& e) {
                if (why)
                    *why = e.what();
                return false;
            }
        };
        if (accepts(outlines))
            return true;
        std::vector<nest::COutline> simpler;
        bool fewer = false;
        for (const nest::COutline& o : outlines) {
            nest::COutline s = SimplifyOutlineOutward(o, kAutoLaySimplify);
            fewer = fewer || s.size() < o.size();
            simpler.push_back(s.size() < o.size() ? std::move(s) : o);
        }
        if (!fewer || !accepts(simpler))
            return false;
        outlines = std::move(simpler);
        return true;
    };
    // How the item's grown outline meets the strip at the turns it may be laid at (the engine
    // would leave its copies unlaid without a word): it fits at one of them, or at none while the
    // piece itself (its outline without the growth) is as wide as the band at most, or it is wider
    // than the band at every turn. Judged on the outlines as grown: a simplified outline reaches
    // no farther than the outline it stands for.
    enum class Width { Fits, AtTheEdge, Wider };
    auto widthOf = [&](const AutoLayItem& item) {
        double least = INFINITY;
        for (size_t t = 0; t < item.turns.size(); ++t) {
            const nest::COutline& outline = item.engineTurns ? item.outlines.front() : item.outlines[t];
            const nest::COutline turned =
                item.engineTurns ? nest::TurnOutline(outline, item.turns[t], false) : outline;
            least = std::min(least, nest::BoundingBox(turned).Height());
        }
        // A thousandth of a millimetre inside: the engine turns and moves the outline to its own
        // coordinates, which may round it a hair taller, and leaves a copy that does not fit
        // unlaid; a simplified outline reaches a grid step beyond the grown one's box.
        if (least <= stripWidth - 1e-3)
            return Width::Fits;
        // The piece's bounds, which the hand lay holds to the band, across at the turns allowed.
        const CDrawRect& r = item.pieces.front()->m_bounds;
        const double w = std::fabs(r.GetPointX(1) - r.GetPointX(0)), h = std::fabs(r.GetPointY(1) - r.GetPointY(0));
        double across = INFINITY;
        for (const double turn : item.turns)
            across = std::min(across, std::fmod(turn, 180.0) == 0 ? h : w);
        return across <= bandEnd - bandStart + 1e-3 ? Width::AtTheEdge : Width::Wider;
    };
    // A piece is refused only for a reason the message gives: its region cannot be made (as the hand
    // lay cannot drop it), it is wider than the strip at every turn it may take (wider than the
    // band, or within the edges' clearance of it), or the engine refuses its outline, grown into one
    // simple outline, in every form it is offered (then the engine's own words say why).
    std::vector<std::string> refused;
    for (size_t k = 0; k < items.size(); ++k) {
        AutoLayItem& item = items[k];
        const Width width = item.noRegion ? Width::Fits : widthOf(item);
        const bool wide = width != Width::Fits;
        if (!wide)
            for (nest::COutline& outline : item.outlines)
                if (outline.size() > nest::kMaxOutlinePoints)
                    outline = SimplifyOutlineOutward(outline, kAutoLaySimplify);
        std::string why;
        if (item.noRegion || wide || !acceptedAlone(item.outlines, item.turns, item.engineTurns, &why)) {
            item.refused = true;
            const std::string name = AutoLayPieceName(item, mainFrame ? mainFrame->m_wndPieceBar : nullptr);
            refused.push_back("裁片" + name +
                              (item.noRegion           ? std::string("的区域不能建立")
                               : width == Width::Wider ? std::string("比布料可用宽度宽，不能排入")
                               : width == Width::AtTheEdge
                                   ? std::string("与布料可用宽度几乎同宽，不能自动排入，可手工排料")
                                   : "的轮廓不能自动排料（" + RefusalReason(why) + "）"));
            for (CDrawCutPiece* p : item.pieces)
                backToBar(p);
        }
    }
    if (!refused.empty()) {
        std::string text;
        for (const std::string& r : refused)
            text += (text.empty() ? "" : "；") + r;
        ShowMessageBox(text + "，留在裁片栏中", MB_OK | MB_ICONEXCLAMATION);
    }

    nest::CNestInstance instance;
    instance.m_name = "marker";
    instance.m_stripWidth = stripWidth;
    std::vector<int> itemOf; // engine id - 1 -> index into items
    for (size_t k = 0; k < items.size(); ++k)
        if (!items[k].refused) {
            nest::CNestItem item;
            item.m_id = static_cast<int>(k) + 1;
            item.m_demand = static_cast<int>(items[k].pieces.size());
            item.m_angles = items[k].turns;
            AutoLaySetOutlines(item, items[k].outlines, items[k].engineTurns);
            instance.m_items.push_back(std::move(item));
        }
    if (instance.m_items.empty()) {
        finish(nullptr);
        return;
    }
    // The pieces laid before stay where they are: the engine lays around them. Copies of one piece
    // share their outline (from the region's origin), grown and checked once: the same region
    // outline, and cutting lines a hundredth of a millimetre apart at most (the copies' points lie
    // at other places in single precision), which the growth's margin takes.
    std::vector<std::pair<AutoLayShape, nest::COutline>> fixedChecked; // shape -> the outline taken
    auto sameShape = [](const AutoLayShape& a, const AutoLayShape& b) {
        auto near = [](const nest::COutline& u, const nest::COutline& v, double tolerance) {
            return u.size() == v.size() &&
                   std::equal(u.begin(), u.end(), v.begin(), [tolerance](const auto& p, const auto& q) {
                       return std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance;
                   });
        };
        return near(a.region, b.region, 0) && near(a.line, b.line, 0.01);
    };
    for (size_t f = 0; f < laid.size(); ++f) {
        CDrawCutPiece* p = laid[f];
        AutoLayShape shape = AutoLayShapeOf(p);
        const FloatPoint origin = p->GetRegionOrigin();
        if (shape.region.size() < 3) {
            sendAllBack("已排裁片的区域不能建立，未排料");
            return;
        }
        nest::COutline outline;
        auto checked = std::find_if(fixedChecked.begin(), fixedChecked.end(),
                                    [&](const auto& c) { return sameShape(c.first, shape); });
        if (checked != fixedChecked.end()) {
            outline = checked->second;
        } else {
            outline = AutoLayGrown(shape);
            if (outline.size() > nest::kMaxOutlinePoints)
                outline = SimplifyOutlineOutward(outline, kAutoLaySimplify);
            std::vector<nest::COutline> taken{outline};
            if (!acceptedAlone(taken, {0}, true, nullptr)) {
                sendAllBack("已排裁片的轮廓不能用于自动排料，未排料");
                return;
            }
            outline = taken.front();
            fixedChecked.emplace_back(std::move(shape), outline);
        }
        for (nest::SPoint& q : outline) {
            q.x += origin.x;
            q.y += origin.y - stripStart;
        }
        instance.m_fixed.push_back({static_cast<int>(f) + 1, std::move(outline)});
    }
    // Too detailed over all pieces and turns: every outline simplified, then checked again.
    auto work = [&] {
        long w = 0;
        for (const nest::CNestItem& item : instance.m_items) {
            w += static_cast<long>(item.m_outline.size() * item.m_angles.size());
            for (const nest::COutline& outline : item.m_turnOutlines)
                w += static_cast<long>(outline.size());
        }
        for (const nest::CFixedCopy& fixed : instance.m_fixed)
            w += static_cast<long>(fixed.m_outline.size());
        return w;
    };
    if (work() > nest::kMaxOutlineWork) {
        for (nest::CNestItem& item : instance.m_items) {
            if (!item.m_outline.empty())
                item.m_outline = SimplifyOutlineOutward(item.m_outline, kAutoLaySimplify);
            for (nest::COutline& outline : item.m_turnOutlines)
                outline = SimplifyOutlineOutward(outline, kAutoLaySimplify);
        }
        for (nest::CFixedCopy& fixed : instance.m_fixed)
            fixed.m_outline = SimplifyOutlineOutward(fixed.m_outline, kAutoLaySimplify);
    }
    try {
        instance.Validate();
    } catch (const nest::CNestError& e) {
        sendAllBack(std::string("裁片过多或轮廓过于复杂，不能自动排料，未排料（") + e.what() + "）");
        return;
    }
    // Only the pieces of the items left are laid now.
    pending.clear();
    for (const AutoLayItem& item : items)
        if (!item.refused)
            pending.insert(pending.end(), item.pieces.begin(), item.pieces.end());

    nest::CNestOptions options;
    options.m_gap = kAutoLayGap;
    double seconds = m_layBudget.seconds;
    if (seconds <= 0)
        seconds = m_layBudget.iterations > 0
                      ? 3600.0
                      : std::max(1, std::atoi(GetOwnProfileString("Settings", "LaySeconds", "60").c_str()));
    options.m_seconds = seconds;
    options.m_iterations = m_layBudget.iterations;
    options.m_seed = m_layBudget.seed;
    options.m_threads = m_layBudget.threads > 0
                            ? m_layBudget.threads
                            : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 256);

    // The lay, on its own thread, under the progress window.
    int copiesToLay = 0;
    for (const nest::CNestItem& item : instance.m_items)
        copiesToLay += item.m_demand;
    CLayProgressDlg dialog(&m_layStop, copiesToLay, this);
    dialog.m_onFigures = [this, &dialog] { ShowLayProgressFigures(dialog); };
    m_pLayProgress = &dialog;
    m_layStop.store(false);
    m_layAbandoned = false;
    m_layPending = pending;
    if (m_onLayProgressShown)
        m_onLayProgressShown(dialog);
    auto outcome = std::make_shared<AutoLayOutcome>();
    bool done = false;
    try {
        m_layThread = std::thread(
            [instance, options, outcome, progress = MakeLayProgressPoster(&dialog), stop = &m_layStop, dlg = &dialog] {
                try {
                    outcome->result = nest::CNester::Nest(instance, options, progress, stop);
                } catch (const std::exception& e) {
                    outcome->error = e.what();
                }
                QMetaObject::invokeMethod(
                    dlg, [dlg] { dlg->Finish(); }, Qt::QueuedConnection);
            });
    } catch (const std::system_error&) {
        m_pLayProgress = nullptr;
        m_layPending.clear();
        sendAllBack("系统不能启动排料线程，未排料");
        return;
    }
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&done] { done = true; });
    if (!done)
        dialog.exec();
    if (m_layThread.joinable())
        m_layThread.join();
    m_pLayProgress = nullptr;
    m_layPending.clear();
    if (m_layAbandoned) {
        // The lay under it went (new, open, a fabric switch): nothing is taken.
        m_layAbandoned = false;
        return;
    }
    if (!outcome->error.empty()) {
        sendAllBack("自动排料失败：" + outcome->error);
        return;
    }
    nest::CLayResult& result = outcome->result;
    const std::vector<std::string> faults = nest::CLayVerifier::Check(instance, result, kAutoLayGap);
    if (!faults.empty()) {
        sendAllBack("自动排料的结果未通过检查，未采用：" + faults.front());
        return;
    }

    // The placements, each to the next copy of its item.
    std::map<int, size_t> next;
    std::vector<CDrawCutPiece*> placedPieces;
    for (size_t k = 0; k < result.m_placements.size(); ++k) {
        const nest::CPlacement& pl = result.m_placements[k];
        AutoLayItem& item = items[static_cast<size_t>(pl.m_item - 1)];
        CDrawCutPiece* piece = item.pieces[next[pl.m_item]++];
        // Turned as its outline at that turn was made; that outline lies at the turned piece's
        // region origin, which goes where the engine put it. An outline the engine turned lies at
        // the region origin of the piece as it was: the piece turns about it.
        FloatPoint origin;
        if (item.engineTurns) {
            piece->MakeRegion(true);
            origin = piece->GetRegionOrigin();
            piece->DeleteRegion();
            const double turn = std::fmod(std::fmod(pl.m_angle, 360.0) + 360.0, 360.0);
            if (turn != 0)
                piece->RotateIfAllowed(origin.x, origin.y, static_cast<float>(turn * std::numbers::pi / 180.0), true);
        } else {
            AutoLayTurn(piece, pl.m_angle);
            piece->MakeRegion(true);
            origin = piece->GetRegionOrigin();
            piece->DeleteRegion();
        }
        piece->OffsetCutPiece(static_cast<float>(pl.m_x - origin.x),
                              static_cast<float>(pl.m_y + stripStart - origin.y));
        AutoLaySettle(piece, fabric);
        placedPieces.push_back(piece);
        if (result.m_unfinished && std::find(result.m_unreached.begin(), result.m_unreached.end(),
                                             static_cast<int>(k)) != result.m_unreached.end())
            backToBar(piece);
    }
    // Copies the engine left unlaid go back, each piece named (none should: the pieces too wide
    // were refused above, and the strip is endless).
    std::string unlaid;
    for (const AutoLayItem& item : items) {
        if (item.refused)
            continue;
        const size_t placed = next[static_cast<int>(&item - items.data()) + 1];
        for (size_t i = placed; i < item.pieces.size(); ++i)
            backToBar(item.pieces[i]);
        if (placed < item.pieces.size())
            unlaid += (unlaid.empty() ? "" : "、") + AutoLayPieceName(item, mainFrame ? mainFrame->m_wndPieceBar : nullptr) +
                      std::to_string(item.pieces.size() - placed) + "片";
    }
    if (!unlaid.empty() && !result.m_unfinished)
        notes.push_back("裁片" + unlaid + "排料程序未能排入，已放回裁片栏");
    // Beyond the fabric's effective length: back to the bar.
    int beyond = 0;
    for (CDrawCutPiece* p : placedPieces)
        if (p->m_bounds.GetPointX(1) > effectiveLength + 0.01 &&
            std::find(toBar.begin(), toBar.end(), p) == toBar.end()) {
            backToBar(p);
            ++beyond;
        }
    if (beyond > 0)
        notes.push_back(std::to_string(beyond) + "片超出布料有效长度，已放回裁片栏");
    // The contact search has the last word: a copy it finds outside the band or overlapping goes
    // back too, said for which. The regions the search makes may snap a copy to the grid: the band
    // is tested again after them.
    int clash = 0, outside = 0;
    for (CDrawCutPiece* p : placedPieces) {
        if (std::find(toBar.begin(), toBar.end(), p) != toBar.end())
            continue;
        bool held = fabric.HoldsPiece(*p), touches = false;
        for (int i = 0; held && !touches && i < m_pDoc->GetObjectCount(); ++i) {
            CDrawCutPiece* other = m_pDoc->GetPieceAt(i);
            if (!other || other == p || std::find(toBar.begin(), toBar.end(), other) != toBar.end())
                continue;
            touches = PiecesOverlap(p, other) != 0;
        }
        held = held && fabric.HoldsPiece(*p);
        p->DeleteRegion();
        if (!held || touches) {
            backToBar(p);
            ++(held ? clash : outside);
        }
    }
    if (outside > 0)
        notes.push_back(std::to_string(outside) + "片超出布料可用范围，已放回裁片栏");
    if (clash > 0)
        notes.push_back(std::to_string(clash) + "片与其他裁片相接触，已放回裁片栏");
    if (result.m_unfinished)
        notes.push_back("排料在第一次排完之前停止，未排到的裁片已放回裁片栏");
    if (!result.m_searchError.empty())
        notes.push_back("排料搜索中途出错：" + result.m_searchError);
    finish(&result);
}
