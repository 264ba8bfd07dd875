// The pattern view's grain and direction line tools: 自由纱向 (32901), 垂直纱向 (32902), 平行纱向
// (32903), 正斜纱向 (32904) give a pattern piece its grain line; 自由方向 (32914), 垂直方向 (32915),
// 平行方向 (32916), 正斜方向 (32917) add a direction line to its marks. The four rules of each
// family differ only in how the line's direction is fixed: free, perpendicular to a member of
// the piece, parallel to a straight member, or at 45 degrees to the drawing axes.
//
// The document's piece stays as it is while the user draws: the tool keeps its slot (the view
// keeps the piece, by which each step finds it again) and the direction in the index array, and the only object on the pick stack is the line being drawn.
// When the end is taken, the piece is copied, the copy given the line and put in the piece's
// place, one undo step; a right click, another command or a line too short to have a direction
// change nothing.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawDirectionLine.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawPiece.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <memory>

namespace graintools {
namespace {

using toolhelpers::LoadFloat;
using toolhelpers::StoreFloat;

enum GrainRule { kGrainRuleFree = 0, kGrainRulePerpendicular = 1, kGrainRuleParallel = 2, kGrainRuleBias = 3 };

// The index array of the perpendicular and parallel rules: the piece's slot first, then the
// element's part index and the guide line a·x + b·y + c = 0 in the order each rule keeps them.
struct GrainEntries {
    int element, a, b, c;
};
constexpr GrainEntries kGrainPerpendicularEntries{1, 2, 3, 4};
constexpr GrainEntries kGrainParallelEntries{4, 1, 2, 3};
constexpr int kGrainEntryCount = 5;

const GrainEntries& GrainEntriesOf(int rule)
{
    return rule == kGrainRulePerpendicular ? kGrainPerpendicularEntries : kGrainParallelEntries;
}

bool IsGrainCommand(unsigned command)
{
    return command >= CDesignView::kGrainFreeCommand && command <= CDesignView::kGrainBiasCommand;
}

bool GrainFinite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// The end of a bias line from s for the pointer e: at 45 degrees, on the vertical through the
// pointer when it lies further off in x, else on the horizontal through it.
FloatPoint GrainBiasEnd(FloatPoint s, FloatPoint e)
{
    const float dx = e.x - s.x, dy = e.y - s.y;
    if (std::fabs(dx) > std::fabs(dy)) {
        if (dy > 0.0f)
            return {e.x, s.y + std::fabs(dx)};
        if (dy < 0.0f)
            return {e.x, s.y - std::fabs(dx)};
        return {e.x, s.y - dx};
    }
    if (dx > 0.0f)
        return {s.x + std::fabs(dy), e.y};
    if (dx < 0.0f)
        return {s.x - std::fabs(dy), e.y};
    return {s.x - dy, e.y};
}

// The length from s to e, negative when e lies behind s for the direction (-b, a), judged on the
// direction's dominant axis.
float GrainSignedLength(float a, float b, FloatPoint s, FloatPoint e)
{
    const float length = std::hypot(e.x - s.x, e.y - s.y);
    bool behind;
    if (std::fabs(b) >= std::fabs(a))
        behind = (b < 0.0f && e.x < s.x) || (b > 0.0f && e.x > s.x);
    else
        behind = (a > 0.0f && e.y < s.y) || (a < 0.0f && e.y > s.y);
    return behind ? -length : length;
}

// Whether the two ends give the line a direction: more than 1.0 apart in x or in y.
bool GrainHasDirection(FloatPoint s, FloatPoint e)
{
    return std::fabs(e.x - s.x) > 1.0f || std::fabs(e.y - s.y) > 1.0f;
}

} // namespace
} // namespace graintools

// ---- The eight step functions ----

void CDesignView::ToolGrainFree(unsigned kind, float x, float y)
{
    GrainToolStep(kGrainFreeCommand, graintools::kGrainRuleFree, kind, x, y);
}
void CDesignView::ToolGrainVertical(unsigned kind, float x, float y)
{
    GrainToolStep(kGrainVerticalCommand, graintools::kGrainRulePerpendicular, kind, x, y);
}
void CDesignView::ToolGrainParallel(unsigned kind, float x, float y)
{
    GrainToolStep(kGrainParallelCommand, graintools::kGrainRuleParallel, kind, x, y);
}
void CDesignView::ToolGrainBias(unsigned kind, float x, float y)
{
    GrainToolStep(kGrainBiasCommand, graintools::kGrainRuleBias, kind, x, y);
}
void CDesignView::ToolDirectionFree(unsigned kind, float x, float y)
{
    GrainToolStep(kDirectionFreeCommand, graintools::kGrainRuleFree, kind, x, y);
}
void CDesignView::ToolDirectionVertical(unsigned kind, float x, float y)
{
    GrainToolStep(kDirectionVerticalCommand, graintools::kGrainRulePerpendicular, kind, x, y);
}
void CDesignView::ToolDirectionParallel(unsigned kind, float x, float y)
{
    GrainToolStep(kDirectionParallelCommand, graintools::kGrainRuleParallel, kind, x, y);
}
void CDesignView::ToolDirectionBias(unsigned kind, float x, float y)
{
    GrainToolStep(kDirectionBiasCommand, graintools::kGrainRuleBias, kind, x, y);
}

// ---- The previews ----

void CDesignView::PreviewGrainFree(unsigned, float x, float y)
{
    GrainPreview(graintools::kGrainRuleFree, x, y);
}
void CDesignView::PreviewGrainVertical(unsigned, float x, float y)
{
    GrainPreview(graintools::kGrainRulePerpendicular, x, y);
}
void CDesignView::PreviewGrainParallel(unsigned, float x, float y)
{
    GrainPreview(graintools::kGrainRuleParallel, x, y);
}
void CDesignView::PreviewGrainBias(unsigned, float x, float y)
{
    GrainPreview(graintools::kGrainRuleBias, x, y);
}

void CDesignView::GrainPreview(int rule, float x, float y)
{
    using namespace graintools;
    CDesignDoc* doc = GetDocument();
    const unsigned command = CurrentCommand;
    if (!command || doc->GetStep(command) != 2 || !GrainFinite(x, y))
        return;
    auto* line = dynamic_cast<CDrawLine*>(doc->TopPicked(command));
    if (!line || line->GetPointCount() < 2)
        return;
    const FloatPoint s{line->GetPointX(0), line->GetPointY(0)};
    FloatPoint e;
    if (!GrainEnd(rule, TOOL_MOVE, x, y, s, &e))
        return;
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(line);
        line->SetPoint(1, e.x, e.y);
        xorDrawing.Draw(line);
    }
    if (rule == kGrainRulePerpendicular || rule == kGrainRuleParallel) {
        const int* entries = doc->GetIndexArray();
        const GrainEntries& at = GrainEntriesOf(rule);
        PostShownValue(GrainSignedLength(LoadFloat(entries, at.a), LoadFloat(entries, at.b), s, e));
    }
}

bool CDesignView::GrainEnd(int rule, unsigned kind, float x, float y, FloatPoint start, FloatPoint* end)
{
    using namespace graintools;
    switch (rule) {
    case kGrainRulePerpendicular:
    case kGrainRuleParallel: {
        const int* entries = GetDocument()->GetIndexArray();
        if (!entries || GetDocument()->GetIndexCount() < kGrainEntryCount)
            return false;
        const GrainEntries& at = GrainEntriesOf(rule);
        const float a = LoadFloat(entries, at.a), b = LoadFloat(entries, at.b), c = LoadFloat(entries, at.c);
        if (kind & 0x800000u) {
            // A typed number: the signed length along the direction.
            const float n = std::hypot(a, b);
            if (!std::isfinite(x) || !(n > 0.0f))
                return false;
            *end = {start.x + x * -b / n, start.y + x * a / n};
        } else {
            *end = toolhelpers::FootOn(a, b, c, x, y);
        }
        break;
    }
    case kGrainRuleBias:
        *end = GrainBiasEnd(start, {x, y});
        break;
    default:
        *end = {x, y};
        break;
    }
    return GrainFinite(end->x, end->y);
}

// ---- The steps ----

bool CDesignView::GrainPickElement(unsigned command, int rule, CDrawObj* pieceObj, float x, float y)
{
    using namespace graintools;
    auto* piece = dynamic_cast<CDrawPiece*>(pieceObj);
    if (!piece)
        return false;
    piece->NumberParts();
    const uint32_t mask = rule == kGrainRuleParallel ? DOT_LINE : DOT_LINEBASE;
    float hx = x, hy = y;
    CDrawObj* element = piece->HitTest(&hx, &hy, 5.0f / Scale, mask);
    // A hit on the reference point answers the piece itself, which is no element.
    if (!element || element == piece || !(element->m_dwType & mask))
        return false;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    if (rule == kGrainRuleParallel) {
        const auto* edge = dynamic_cast<const CDrawLine*>(element);
        if (!edge || !edge->GetLineEquation(&a, &b, &c))
            return false;
    } else {
        const auto* line = dynamic_cast<const CDrawLineBase*>(element);
        CDrawLine perpendicular;
        if (!line || !line->GetPerpendicularLine(x, y, &perpendicular) ||
            !perpendicular.GetLineEquation(&a, &b, &c))
            return false;
    }
    // Without a direction the tool has nothing to draw along: it stays at step 0.
    if (!std::isfinite(a) || !std::isfinite(b) || !(std::hypot(a, b) > 0.0f))
        return false;
    CDesignDoc* doc = GetDocument();
    if (!doc->AllocIndexArray(kGrainEntryCount))
        return false;
    int* entries = doc->GetIndexArray();
    const GrainEntries& at = GrainEntriesOf(rule);
    KeepPiece(&entries[0], piece);
    entries[at.element] = element->m_nIndex;
    StoreFloat(entries, at.a, a);
    StoreFloat(entries, at.b, b);
    StoreFloat(entries, at.c, 0.0f);
    (void)command;
    CDC* dc = GetDC();
    DrawVertexMarks(dc, piece, 1);
    ReleaseDC(dc);
    MarkPickedEntity(element);
    return true;
}

void CDesignView::GrainToolStep(unsigned command, int rule, unsigned kind, float x, float y)
{
    using namespace graintools;
    CDesignDoc* doc = GetDocument();
    if (!(kind & 0x1u)) {
        if (kind & 0x2u) {
            if (doc->GetStep(command) == 2)
                if (std::unique_ptr<CDrawObj> line{doc->PopPicked(command)})
                    CXorDrawing(*this).Draw(line.get());
            EndTool();
        }
        return;
    }
    const int step = doc->GetStep(command);
    const bool grain = IsGrainCommand(command);

    if (step == 0) {
        if (!GrainFinite(x, y))
            return;
        const float tol = (rule == kGrainRuleFree ? 20.0f : 5.0f) / Scale;
        CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE, 0, tol);
        auto* piece = hit && hit->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(hit) : nullptr;
        if (!piece)
            return;
        if (rule == kGrainRulePerpendicular || rule == kGrainRuleParallel) {
            if (!GrainPickElement(command, rule, piece, x, y))
                return;
        } else {
            if (!doc->AllocIndexArray(1))
                return;
            KeepPiece(&doc->GetIndexArray()[0], piece);
            CDC* dc = GetDC();
            DrawVertexMarks(dc, piece, 1);
            ReleaseDC(dc);
        }
        SetToolStep(command, 1);
        if (grain)
            SetToolCursor(2, 0);
        return;
    }

    if (step == 1) {
        if (!GrainFinite(x, y))
            return;
        if (rule == kGrainRulePerpendicular || rule == kGrainRuleParallel) {
            int* entries = doc->GetIndexArray();
            if (!entries || doc->GetIndexCount() < kGrainEntryCount)
                return;
            const GrainEntries& at = GrainEntriesOf(rule);
            const float c = -(LoadFloat(entries, at.a) * x + LoadFloat(entries, at.b) * y);
            if (!std::isfinite(c))
                return;
            StoreFloat(entries, at.c, c);
        }
        std::unique_ptr<CDrawObj> line;
        if (grain)
            line = std::make_unique<CDrawGrainLine>(x, y, x, y);
        else
            line = std::make_unique<CDrawDirectionLine>(x, y, x, y);
        if (!doc->PushPicked(line.release(), command))
            return;
        SetToolStep(command, 2);
        return;
    }

    if (step != 2)
        return;
    auto* shown = dynamic_cast<CDrawLine*>(doc->TopPicked(command));
    if (!shown || shown->GetPointCount() < 2)
        return;
    const FloatPoint s{shown->GetPointX(0), shown->GetPointY(0)};
    FloatPoint e;
    // A value that is no number changes nothing; the tool stays at step 2.
    if (!(kind & 0x800000u && (rule == kGrainRulePerpendicular || rule == kGrainRuleParallel)) && !GrainFinite(x, y))
        return;
    if (!GrainEnd(rule, kind, x, y, s, &e))
        return;
    std::unique_ptr<CDrawObj> band(doc->PopPicked(command));
    CXorDrawing(*this).Draw(band.get());
    band.reset();

    // A piece that left the document ends the tool unchanged.
    CDrawPiece* piece = doc->GetIndexCount() >= 1 ? KeptPiece(&doc->GetIndexArray()[0]) : nullptr;
    if (piece && GrainHasDirection(s, e)) {
        std::unique_ptr<CDrawObj> cloned(CloneObject(piece));
        auto* copy = dynamic_cast<CDrawPiece*>(cloned.get());
        bool taken = false;
        if (copy) {
            if (grain) {
                copy->SetGrainLine(new CDrawGrainLine(s.x, s.y, e.x, e.y));
                taken = true;
            } else {
                auto line = std::make_unique<CDrawDirectionLine>(s.x, s.y, e.x, e.y);
                if (copy->AddMark(line.get())) {
                    (void)line.release();
                    taken = true;
                }
            }
        }
        if (taken) {
            copy->NumberParts();
            if (doc->ReplaceObject(piece, copy))
                (void)cloned.release();
        }
    }
    EndTool();
}
