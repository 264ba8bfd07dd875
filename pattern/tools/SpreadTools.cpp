// The pattern view's spread tools: 样片等分割移动 (32864) slashes a pattern piece along lines that
// divide two facing runs of its outline into equal parts, 样片剪开移动 (32866) along lines the
// pattern maker drew or picked inside it; both spread the piece at the lines by the moves given
// and keep the side clicked last where it is. Neither has a preview while the mouse moves.
//
// While the user picks and answers, the document is not touched: the picks are the document's own
// entities, held by the selection (the piece) and by non-owning composites on the pick stack (the
// sides, the cut lines); the moves are kept in the index array as floats. The last click copies
// the piece, edits the copy and puts it in the piece's place, one undo step; a dart the user does
// not let go, or any other failure, discards the copy and records nothing.
#include "view/DesignView.h"

#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "pieces/DrawPleat.h"
#include "pieces/PieceHelpers.h"
#include "pieces/PieceWorkCopy.h"
#include "tools/ToolHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned kSplitMoveCmd = CDesignView::kEqualSplitMoveCommand;
constexpr unsigned kCutMoveCmd = CDesignView::kCutMoveCommand;

// The second coordinate of a single typed number: there is none.
constexpr float kNoSecondValue = 999999.0f;
using toolhelpers::kTypedBit;
constexpr unsigned kAbsoluteBit = 0x1000000u;
constexpr const char* kSameMannerText = "请以相同的输入方式输入!";

// The message naming the division lines (indices from 0, counted from 1 for the user) that could
// not open; the first ten are named.
std::string NotOpenedText(std::vector<int> lines)
{
    std::sort(lines.begin(), lines.end());
    constexpr size_t kNamed = 10;
    std::string text = "以下分割线无法展开，样片未作改变：";
    for (size_t i = 0; i < lines.size() && i < kNamed; ++i)
        text += (i ? "、第" : "第") + std::to_string(lines[i] + 1) + "条";
    if (lines.size() > kNamed)
        text += "等" + std::to_string(lines.size()) + "条";
    return text;
}
// The message for a count whose division lines cannot all be drawn (they would lie too close
// together on a side): made lines of wanted.
std::string TooDenseText(int made, int wanted)
{
    return "分割线太密，只能画出" + std::to_string(made) + "条分割线（应为" + std::to_string(wanted) +
           "条），样片未作改变，请减少等分割数目";
}
// Crossings of a cut line with the outline closer than this count once.
constexpr float kSameCrossing = 1.0f;

bool SpreadFinite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

bool PlainClick(unsigned kind)
{
    return (kind & 0x1u) && !(kind & (kTypedBit | kAbsoluteBit));
}

bool SingleNumber(unsigned kind, float y)
{
    return (kind & kTypedBit) && y == kNoSecondValue;
}

// 0 when (x, y) lies strictly nearer the entity's first point than its last, else 1.
int NearerEndMark(const CDrawObj* e, float x, float y)
{
    const FloatPoint p{x, y};
    return Dist(p, First(e)) < Dist(p, Last(e)) ? 0 : 1;
}

// The line's crossings with the piece's outline in the order the outline yields them, each one
// closer than kSameCrossing to a crossing kept before dropped.
std::vector<FloatPoint> DistinctCrossings(const CDrawPiece& piece, const CDrawObj* line)
{
    CPointList found;
    piece.GetIntersections(line, &found, 0);
    std::vector<FloatPoint> kept;
    for (int i = 0; i < found.GetSize(); ++i) {
        const FloatPoint p = found[i];
        if (std::none_of(kept.begin(), kept.end(), [&](FloatPoint q) { return Dist(p, q) < kSameCrossing; }))
            kept.push_back(p);
    }
    return kept;
}

int RawCrossingCount(const CDrawPiece& piece, const CDrawObj* line)
{
    CPointList found;
    piece.GetIntersections(line, &found, 0);
    return found.GetSize();
}

bool Crosses(const CDrawObj* a, const CDrawObj* b)
{
    const auto* line = dynamic_cast<const CDrawLineBase*>(a);
    if (!line || !b)
        return false;
    CPointList points;
    line->GetIntersections(b, &points, 0);
    return points.GetSize() > 0;
}

// Takes the pleats that a cut crosses out of the piece (the pleat line, its mark line and the
// record) and dissolves the darts whose legs a cut crosses. False when a dart could not be
// dissolved or the user kept it: the piece is then to be thrown away.
bool ClearCrossedFeatures(CDrawPiece& piece, const std::vector<const CDrawObj*>& cuts)
{
    // The line of a pleat record (its fold while closed, its lines while open) or the legs of a
    // dart record, when the cut crosses it; null otherwise.
    auto crossedPart = [&](CDrawObj* record, const CDrawObj* cut) -> CDrawObj* {
        CDrawObj* part = nullptr;
        if (auto* pleat = dynamic_cast<CDrawPleat*>(record))
            part = pleat->m_bClosed ? piece.GetPleatPartner9(pleat) : piece.GetPleatPartner10(pleat);
        else if (auto* dart = dynamic_cast<CDrawDart*>(record))
            part = piece.GetDartSidePartner(dart);
        return part && Crosses(part, cut) ? part : nullptr;
    };
    for (const CDrawObj* cut : cuts) {
        // Each removal changes the feature block: look again from its start until no record of
        // it is crossed (each round takes one record away).
        for (size_t rounds = piece.m_pFeatures ? piece.m_pFeatures->m_children.size() : 0; rounds > 0; --rounds) {
            if (!piece.m_pFeatures)
                return true;
            CDrawObj* record = nullptr;
            CDrawObj* part = nullptr;
            for (CDrawObj* f : piece.m_pFeatures->m_children)
                if (f && (part = crossedPart(f, cut)) != nullptr) {
                    record = f;
                    break;
                }
            if (!record)
                break;
            if (auto* dart = dynamic_cast<CDrawDart*>(record)) {
                if (!piece.DissolveDart(dart))
                    return false;
                continue;
            }
            CDrawObj* mark = piece.GetPleatPartner13(record);
            piece.RemoveEntity(part, true);
            if (mark && mark != part)
                piece.RemoveEntity(mark, true);
            piece.RemoveEntity(record, true);
        }
    }
    return true;
}

CDrawComposite* NewPickChain()
{
    auto* chain = new CDrawComposite;
    chain->SetOwnsChildren(false);
    return chain;
}

// A chain of copies of the edges joined end to end, in the direction of the first edge.
std::unique_ptr<CDrawPoly> JoinedCopy(const CDrawComposite& edges, const CDrawPiece* from, const CDrawPiece* into)
{
    auto poly = std::make_unique<CDrawPoly>();
    for (CDrawObj* edge : edges.GetChildren()) {
        const CDrawObj* e = into ? piece_work_copy::Counterpart(*from, *into, edge) : edge;
        if (e)
            poly->AddChildCopy(e);
    }
    return poly;
}

// The n - 1 division lines between the two sides: line k from dividing point k of the first side
// to point n - 2 - k of the other (the sides run against each other along the outline).
void MakeDivisionLines(const CDrawPoly& first, const CDrawPoly& other, int n, CDrawComposite* out)
{
    CPointList p, q;
    first.DivideEqually(n, &p);
    other.DivideEqually(n, &q);
    const int count = std::min(p.GetSize(), q.GetSize());
    for (int k = 0; k < count; ++k) {
        const FloatPoint a = p[k], b = q[count - 1 - k];
        auto line = std::make_unique<CDrawLine>(a.x, a.y, b.x, b.y);
        if (line->m_dwState & DOS_VALID)
            out->CDrawComposite::AddChild(line.release());
    }
}

CDrawPiece::MoveStretchValues SpreadValues(const int* entries, int base)
{
    CDrawPiece::MoveStretchValues v;
    v.fFirstPicked = static_cast<float>(entries[base]);
    v.fFirstA = toolhelpers::LoadFloat(entries, base + 1);
    v.fFirstB = toolhelpers::LoadFloat(entries, base + 2);
    v.fSecondPicked = static_cast<float>(entries[base + 3]);
    v.fSecondA = toolhelpers::LoadFloat(entries, base + 4);
    v.fSecondB = toolhelpers::LoadFloat(entries, base + 5);
    v.bFirstSingle = entries[base] == 0 && v.fFirstB == kNoSecondValue;
    v.bSecondSingle = entries[base + 3] == 0 && v.fSecondB == kNoSecondValue;
    return v;
}

} // namespace

// ---- The moves ----

bool CDesignView::TakeFirstSpreadMove(unsigned kind, float x, float y, int base)
{
    CDesignDoc* doc = m_pDocument;
    int flag = 0;
    float mx = x, my = y;
    if (PlainClick(kind)) {
        flag = 1;
    } else if (SingleNumber(kind, y)) {
        my = kNoSecondValue;
    } else if (kind & kTypedBit) {
        mx = x - LastPoint.x;
        my = y - LastPoint.y;
    } else if (!(kind & kAbsoluteBit)) {
        return false;
    }
    if (!SpreadFinite(mx, my))
        return false;
    int* entries = doc->GetIndexArray();
    if (!entries || doc->GetIndexCount() < base + 6)
        return false;
    entries[base] = flag;
    toolhelpers::StoreFloat(entries, base + 1, mx);
    toolhelpers::StoreFloat(entries, base + 2, my);
    return true;
}

bool CDesignView::TakeSecondSpreadMove(unsigned kind, float x, float y, int base)
{
    CDesignDoc* doc = m_pDocument;
    int* entries = doc->GetIndexArray();
    if (!entries || doc->GetIndexCount() < base + 6)
        return false;
    const bool firstClicked = entries[base] == 1;
    const bool firstSingle = !firstClicked && toolhelpers::LoadFloat(entries, base + 2) == kNoSecondValue;
    const bool single = SingleNumber(kind, y);
    // Both moves are given in one manner: two numbers, two clicks, or two typed points.
    if ((firstSingle && !single) || (!firstSingle && single) || (firstClicked && (kind & (kTypedBit | kAbsoluteBit)))) {
        ShowMessageBox(kSameMannerText, MB_OK);
        return false;
    }
    int flag = 0;
    float mx = x, my = y;
    if (firstClicked) {
        flag = 1;
    } else if (PlainClick(kind)) {
        return false;
    } else if (single) {
        my = kNoSecondValue;
    } else if (kind & kTypedBit) {
        mx = x - LastPoint.x;
        my = y - LastPoint.y;
    }
    if (!SpreadFinite(mx, my))
        return false;
    entries[base + 3] = flag;
    toolhelpers::StoreFloat(entries, base + 4, mx);
    toolhelpers::StoreFloat(entries, base + 5, my);
    return true;
}

// ---- 样片等分割移动 ----

void CDesignView::ToolPieceEqualSplitMove(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kSplitMoveCmd;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    auto toStep = [&](int next) {
        doc->SetStep(next, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, next);
    };

    if (kind & 0x2u) {
        switch (step) {
        case 1:
            toStep(2);
            return;
        case 3:
            toStep(4);
            SetToolCursor(16, 0);
            return;
        case 4:
        case 5:
        case 6:
            return;
        default:
            EndTool();
            return;
        }
    }
    if (!(kind & 0x1u)) {
        if (step == 7)
            EndTool();
        return;
    }
    if (!SpreadFinite(x, y))
        return;
    const float tol = 5.0f / Scale;

    switch (step) {
    case 0:
    case 2: {
        CDrawPiece* piece = nullptr;
        if (step == 0) {
            piece = dynamic_cast<CDrawPiece*>(doc->HitTest(x, y, DOT_PIECE, 0, tol));
            if (!piece || (piece->m_dwFlags & 0x1u))
                return;
        } else {
            piece = dynamic_cast<CDrawPiece*>(doc->GetSelectedAt(0));
            if (!piece)
                return;
        }
        CDrawObj* edge = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, tol);
        if (!edge || edge == piece || !piece->IsOutlineElement(edge))
            return;
        edge->m_nTag = NearerEndMark(edge, x, y);
        CDC* dc = GetDC();
        DrawVertexMarks(dc, piece, 1);
        ReleaseDC(dc);
        MarkPickedEntity(edge);
        if (step == 0) {
            CDrawObj* pick = piece;
            doc->AddToSelection(&pick, 1, false, false);
        }
        CDrawComposite* chain = NewPickChain();
        chain->CDrawComposite::AddChild(edge);
        doc->PushPicked(chain, cmd);
        toStep(step + 1);
        return;
    }
    case 1:
    case 3: {
        auto* piece = dynamic_cast<CDrawPiece*>(doc->GetSelectedAt(0));
        auto* chain = dynamic_cast<CDrawComposite*>(doc->TopPicked(cmd));
        if (!piece || !chain || chain->GetChildCount() == 0)
            return;
        CDrawObj* edge = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, tol);
        if (!edge || edge == piece || !piece->IsOutlineElement(edge))
            return;
        const CDrawObj* last = chain->GetChild(chain->GetChildCount() - 1);
        const auto& children = chain->GetChildren();
        if (std::find(children.begin(), children.end(), edge) != children.end())
            return;
        const bool touches = Dist(First(edge), First(last)) < 1.0f || Dist(First(edge), Last(last)) < 1.0f ||
                             Dist(Last(edge), First(last)) < 1.0f || Dist(Last(edge), Last(last)) < 1.0f;
        if (!touches)
            return;
        chain->CDrawComposite::AddChild(edge);
        MarkPickedEntity(edge);
        return;
    }
    case 4: {
        if (!(kind & kTypedBit)) {
            EndTool();
            return;
        }
        // The count as typed: the delivery made it millimetres, taken back to the display unit,
        // where a typed 4 may come back a hair below 4.
        const double typed = TypedNumber(x);
        if (!std::isfinite(typed))
            return;
        const double whole = std::trunc(doc->m_nUnit == 0 ? typed : typed + 0.001);
        if (whole < kMinSplitMoveCount || whole > kMaxSplitMoveCount) {
            PostToMainWindow(WM_SHOWPROMPT, cmd, 4);
            return;
        }
        if (doc->GetPickedCount() < 2 || !doc->AllocIndexArray(10))
            return;
        int* entries = doc->GetIndexArray();
        std::fill(entries, entries + 10, 0);
        entries[0] = static_cast<int>(whole);
        // Every one of the count's lines is to open: a count whose lines cannot all be drawn is
        // refused here, and the count is asked again.
        if (const int made = CountDivisionLines(entries[0]); made != entries[0] - 1) {
            ShowMessageBox(TooDenseText(made, entries[0] - 1), MB_OK | MB_ICONEXCLAMATION);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 4);
            return;
        }
        DrawSplitMoveLines(entries[0]);
        toStep(5);
        return;
    }
    case 5:
        if (TakeFirstSpreadMove(kind, x, y, 1))
            toStep(6);
        return;
    case 6:
        if (TakeSecondSpreadMove(kind, x, y, 1)) {
            toStep(7);
            SetToolCursor(2, 0);
        }
        return;
    case 7:
        ApplyEqualSplitMove(x, y);
        return;
    default:
        EndTool();
        return;
    }
}

int CDesignView::CountDivisionLines(int n)
{
    CDesignDoc* doc = m_pDocument;
    auto* first = dynamic_cast<CDrawComposite*>(doc->GetPickedAt(0));
    auto* other = dynamic_cast<CDrawComposite*>(doc->GetPickedAt(1));
    if (!first || !other)
        return 0;
    CDrawComposite lines;
    MakeDivisionLines(*JoinedCopy(*first, nullptr, nullptr), *JoinedCopy(*other, nullptr, nullptr), n, &lines);
    return lines.GetChildCount();
}

void CDesignView::DrawSplitMoveLines(int n)
{
    CDesignDoc* doc = m_pDocument;
    auto* first = dynamic_cast<CDrawComposite*>(doc->GetPickedAt(0));
    auto* other = dynamic_cast<CDrawComposite*>(doc->GetPickedAt(1));
    if (!first || !other)
        return;
    CDrawComposite lines;
    MakeDivisionLines(*JoinedCopy(*first, nullptr, nullptr), *JoinedCopy(*other, nullptr, nullptr), n, &lines);
    CXorDrawing xorDrawing(*this);
    for (CDrawObj* line : lines.GetChildren())
        xorDrawing.Draw(line);
}

void CDesignView::ApplyEqualSplitMove(float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    auto* piece = dynamic_cast<CDrawPiece*>(doc->GetSelectedAt(0));
    auto* first = dynamic_cast<CDrawComposite*>(doc->GetPickedAt(0));
    auto* other = dynamic_cast<CDrawComposite*>(doc->GetPickedAt(1));
    const int* entries = doc->GetIndexArray();
    if (!piece || !first || !other || !entries || doc->GetIndexCount() < 7) {
        EndTool();
        return;
    }
    piece->NumberParts();
    std::unique_ptr<CDrawPiece> copy(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
    if (!copy) {
        EndTool();
        return;
    }
    // The sides as the copy holds them, found before anything of the copy changes.
    std::unique_ptr<CDrawPoly> firstSide = JoinedCopy(*first, piece, copy.get());
    std::unique_ptr<CDrawPoly> otherSide = JoinedCopy(*other, piece, copy.get());
    CDrawComposite lines; // owns the division lines
    MakeDivisionLines(*firstSide, *otherSide, entries[0], &lines);
    if (lines.GetChildCount() != entries[0] - 1) {
        ShowMessageBox(TooDenseText(lines.GetChildCount(), entries[0] - 1), MB_OK | MB_ICONEXCLAMATION);
        EndTool();
        return;
    }
    const std::vector<const CDrawObj*> cuts(lines.GetChildren().begin(), lines.GetChildren().end());
    if (!ClearCrossedFeatures(*copy, cuts)) {
        EndTool();
        return;
    }
    std::vector<int> notSpread;
    copy->MoveStretchLines(&lines, SpreadValues(entries, 1), CDrawPoint(x, y), &notSpread);
    if (!notSpread.empty()) {
        // A division left closed would make a piece narrower than asked without a word: the piece
        // stays as it was and the user learns which lines could not open.
        ShowMessageBox(NotOpenedText(notSpread), MB_OK | MB_ICONEXCLAMATION);
        EndTool();
        return;
    }
    copy->Select(false);
    if (doc->ReplaceObject(piece, copy.get())) {
        CDrawPiece* placed = copy.release();
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(placed);
    }
    EndTool();
}

// ---- 样片剪开移动 ----

void CDesignView::ToolPieceCutMove(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kCutMoveCmd;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    auto toStep = [&](int next) {
        doc->SetStep(next, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, next);
    };

    if (kind & 0x2u) {
        switch (step) {
        case 1:
            toStep(2);
            SetToolCursor(16, 0);
            return;
        case 3:
            // The first move is asked anew.
            doc->AllocIndexArray(-1);
            toStep(2);
            return;
        case 4: {
            // The second move is asked anew.
            const int* entries = doc->GetIndexArray();
            if (!entries || doc->GetIndexCount() < 10) {
                EndTool();
                return;
            }
            int keep[3] = {entries[0], entries[1], entries[2]};
            if (!doc->AllocIndexArray(10)) {
                EndTool();
                return;
            }
            std::fill(doc->GetIndexArray(), doc->GetIndexArray() + 10, 0);
            std::copy(keep, keep + 3, doc->GetIndexArray());
            toStep(3);
            return;
        }
        default:
            EndTool();
            return;
        }
    }
    if (!(kind & 0x1u) || !SpreadFinite(x, y))
        return;

    switch (step) {
    case 0:
        PickFirstCut(x, y);
        return;
    case 1:
        PickFurtherCut(x, y);
        return;
    case 2:
        if (!(PlainClick(kind) || (kind & (kTypedBit | kAbsoluteBit))))
            return;
        if (!doc->AllocIndexArray(10))
            return;
        std::fill(doc->GetIndexArray(), doc->GetIndexArray() + 10, 0);
        if (TakeFirstSpreadMove(kind, x, y, 0))
            toStep(3);
        else
            doc->AllocIndexArray(-1);
        return;
    case 3:
        if (TakeSecondSpreadMove(kind, x, y, 0)) {
            toStep(4);
            SetToolCursor(2, 0);
        }
        return;
    case 4:
        ApplyCutMove(x, y);
        return;
    default:
        return;
    }
}

void CDesignView::PickFirstCut(float x, float y)
{
    constexpr unsigned cmd = kCutMoveCmd;
    CDesignDoc* doc = m_pDocument;
    const float tol = 5.0f / Scale;
    auto* piece = dynamic_cast<CDrawPiece*>(doc->HitTest(x, y, DOT_PIECE, 0, tol));
    if (!piece || (piece->m_dwFlags & 0x1u))
        return;
    CDrawObj* taken = nullptr;
    if (CDrawObj* loose = doc->HitTest(x, y, DOT_LINEBASE, 0, tol)) {
        const std::vector<FloatPoint> crossings = DistinctCrossings(*piece, loose);
        if (crossings.size() == 2) {
            // The first crossing is the one nearer the click, told by the end of the line it
            // lies nearer to.
            const FloatPoint click{x, y};
            const FloatPoint nearer =
                Dist(click, crossings[0]) < Dist(click, crossings[1]) ? crossings[0] : crossings[1];
            const FloatPoint farther =
                nearer.x == crossings[0].x && nearer.y == crossings[0].y ? crossings[1] : crossings[0];
            loose->m_nTag = Dist(nearer, First(loose)) <= Dist(farther, First(loose)) ? 0 : 1;
            taken = loose;
        }
    } else if (CDrawObj* member = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, tol)) {
        if (member != piece && piece->IsInnerEntity(member) && !piece->IsPleatLine(member)) {
            member->m_nTag = NearerEndMark(member, x, y);
            taken = member;
        }
    }
    CDC* dc = GetDC();
    DrawVertexMarks(dc, piece, 1);
    ReleaseDC(dc);
    if (taken)
        MarkPickedEntity(taken);
    CDrawObj* pick = piece;
    doc->AddToSelection(&pick, 1, false, false);
    CDrawComposite* chain = NewPickChain();
    if (taken)
        chain->CDrawComposite::AddChild(taken);
    doc->PushPicked(chain, cmd);
    doc->SetStep(1, cmd);
    PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
}

void CDesignView::PickFurtherCut(float x, float y)
{
    constexpr unsigned cmd = kCutMoveCmd;
    CDesignDoc* doc = m_pDocument;
    const float tol = 5.0f / Scale;
    auto* piece = dynamic_cast<CDrawPiece*>(doc->GetSelectedAt(0));
    auto* chain = dynamic_cast<CDrawComposite*>(doc->TopPicked(cmd));
    if (!piece || !chain)
        return;
    CDrawObj* line = doc->HitTest(x, y, DOT_LINEBASE, 0, tol);
    if (line) {
        if (chain->GetChildCount() == 0 && DistinctCrossings(*piece, line).size() != 2)
            return;
    } else {
        line = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, tol);
        if (!line || line == piece || !piece->IsInnerEntity(line) || piece->IsPleatLine(line))
            return;
    }
    for (CDrawObj* held : chain->GetChildren()) {
        const auto* base = dynamic_cast<const CDrawLineBase*>(held);
        if (held == line || (base && base->CoincidesWith(line)))
            return;
    }
    line->m_nTag = NearerEndMark(line, x, y);
    chain->CDrawComposite::AddChild(line);
    MarkPickedEntity(line);
}

void CDesignView::ApplyCutMove(float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    auto* piece = dynamic_cast<CDrawPiece*>(doc->GetSelectedAt(0));
    auto* chain = dynamic_cast<CDrawComposite*>(doc->TopPicked(kCutMoveCmd));
    const int* entries = doc->GetIndexArray();
    if (!piece || !chain || !entries || doc->GetIndexCount() < 6) {
        EndTool();
        return;
    }
    piece->NumberParts();
    std::unique_ptr<CDrawPiece> copy(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
    if (!copy) {
        EndTool();
        return;
    }
    // The copy's own cut lines, found before a dart or pleat taken out moves the others.
    std::vector<CDrawObj*> inner(static_cast<size_t>(chain->GetChildCount()), nullptr);
    for (int i = 0; i < chain->GetChildCount(); ++i)
        if (piece->ContainsEntity(chain->GetChild(i)))
            inner[static_cast<size_t>(i)] = piece_work_copy::Counterpart(*piece, *copy, chain->GetChild(i));

    std::vector<const CDrawObj*> crossing;
    for (int i = 0; i < chain->GetChildCount(); ++i) {
        const CDrawObj* line = inner[static_cast<size_t>(i)] ? inner[static_cast<size_t>(i)] : chain->GetChild(i);
        if (RawCrossingCount(*piece, line) == 2)
            crossing.push_back(line);
    }
    if (!ClearCrossedFeatures(*copy, crossing)) {
        EndTool();
        return;
    }

    CDrawComposite cuts;
    cuts.SetOwnsChildren(false);
    std::vector<CDrawObj*> leaving; // the free lines that become inner lines, then the piece
    for (int i = 0; i < chain->GetChildCount(); ++i) {
        CDrawObj* line = chain->GetChild(i);
        if (CDrawObj* own = inner[static_cast<size_t>(i)]) {
            if (copy->ContainsEntity(own))
                cuts.CDrawComposite::AddChild(own);
            continue;
        }
        std::unique_ptr<CDrawObj> clone(CloneObject(line));
        if (!clone || DistinctCrossings(*copy, clone.get()).size() != 2)
            continue;
        CDrawObj* added = clone.release();
        copy->AddInnerEntity(added, PER_PLAIN);
        cuts.CDrawComposite::AddChild(added);
        leaving.push_back(line);
    }
    copy->MoveStretchInnerLines(&cuts, SpreadValues(entries, 0), CDrawPoint(x, y));
    copy->Select(false);
    leaving.push_back(piece);
    CDrawObj* arriving = copy.get();
    if (doc->ReplaceObjects(leaving.data(), static_cast<int>(leaving.size()), &arriving, 1)) {
        CDrawPiece* placed = copy.release();
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(placed);
    }
    EndTool();
}
