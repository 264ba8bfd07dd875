// The pattern view's transform tools: 移动 (32820), 旋转 (32821) and 镜像 (32822), and the shared
// machinery that the scale tool 放缩 (32838, ScaleTools.cpp) runs on as well.
//
// All of them run one dialogue. Step 0 chooses entities (a click picks the entity under it, a box
// selects, a right click ends the choice); step 1 takes the base point; step 2 the target (move,
// rotate) or the second point of the mirror axis (scale: the factor). The choice is cloned into a working block on
// the pick stack, with the base line (point 0 the base point, point 1 the last pointer position)
// on top of it from step 1 on. The last step transforms the block once, from where the chosen
// entities stand, and puts its copies into the document as one undo step: each chosen entity is
// replaced by its copy, or in copy mode the copies are added beside the chosen entities, pattern
// pieces among them named "新建N" after the largest such number the document holds (the scale
// tool's copies keep their names).
//
// Between the steps the outline of the copies and the base line stay on the screen in XOR,
// following the pointer. The outline is flattened into polylines once, at the base point; a
// mouse move maps their points by the transform the pointer gives (an offset, a turn about the
// base point, a mirror about the line to the pointer, a scale about the base point by the factor
// the scale tool keeps in the index array), never the copies themselves, so that no
// error builds up however long the pointer moves and a move costs no more than mapping and
// drawing the points.
//
// Entities that belong to a pattern piece (their type word has the piece bit besides others) are
// never chosen, except texts by the move tool; the scale tool also leaves out the temporary
// markers of other tools (lines with bit 0 of their run-time word set, points of dot shape 3).
// The plain modes of move, rotate and scale and both modes
// of mirror keep the chosen entities in the document's selection list, in the order of their
// copies, which the replacement pairs with them.
#include "view/DesignView.h"

#include "Gdi.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"
#include "tools/ToolHelpers.h"
#include "view/NewPieceNames.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr unsigned kMoveEntitiesCommand = 32820;
constexpr unsigned kRotateEntitiesCommand = 32821;
constexpr unsigned kMirrorEntitiesCommand = 32822;
constexpr unsigned kScaleEntitiesCommand = CDesignView::kScaleCommand;

constexpr double kTransformPi = 3.14159265358979323846;

// One of the three transforms: an offset, a turn about a point, or a mirror about the line
// through two points; none at first. Points map through its affine form (found once), entities
// through their own operations.
struct EditTransform {
    enum Kind { None, Offset, Turn, Mirror, Scale } kind = None;
    float p[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // x' = xx x + xy y + dx, y' = yx x + yy y + dy.
    double xx = 1.0, xy = 0.0, dx = 0.0, yx = 0.0, yy = 1.0, dy = 0.0;

    static EditTransform OffsetBy(float ox, float oy)
    {
        EditTransform t{Offset, {ox, oy, 0.0f, 0.0f}};
        t.dx = ox;
        t.dy = oy;
        return t;
    }
    static EditTransform TurnAbout(float cx, float cy, float angle)
    {
        EditTransform t{Turn, {cx, cy, angle, 0.0f}};
        const double c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
        t.xx = c;
        t.xy = -s;
        t.yx = s;
        t.yy = c;
        t.dx = cx - c * cx + s * cy;
        t.dy = cy - s * cx - c * cy;
        return t;
    }
    // The scale by the factor f in x and y about (cx, cy).
    static EditTransform ScaleAbout(float cx, float cy, float f)
    {
        EditTransform t{Scale, {cx, cy, f, 0.0f}};
        t.xx = f;
        t.yy = f;
        t.dx = (1.0 - f) * cx;
        t.dy = (1.0 - f) * cy;
        return t;
    }
    // The mirror about the line through (x1, y1) and (x2, y2); none when the points coincide.
    static EditTransform MirrorAbout(float x1, float y1, float x2, float y2)
    {
        EditTransform t{Mirror, {x1, y1, x2, y2}};
        double a = static_cast<double>(y2) - y1;
        double b = static_cast<double>(x1) - x2;
        double c = static_cast<double>(x2) * y1 - static_cast<double>(x1) * y2;
        const double n = std::sqrt(a * a + b * b);
        if (n + 1.0 == 1.0)
            return t;
        a /= n;
        b /= n;
        c /= n;
        t.xx = b * b - a * a;
        t.xy = -2.0 * a * b;
        t.dx = -2.0 * a * c;
        t.yx = -2.0 * a * b;
        t.yy = a * a - b * b;
        t.dy = -2.0 * b * c;
        return t;
    }

    FloatPoint Apply(FloatPoint q) const
    {
        return {static_cast<float>(xx * q.x + xy * q.y + dx), static_cast<float>(yx * q.x + yy * q.y + dy)};
    }
    // The same transform applied to an entity by its own operation.
    void ApplyTo(CDrawObj& e) const
    {
        switch (kind) {
        case Offset:
            e.Offset(p[0], p[1]);
            break;
        case Turn:
            e.Rotate(p[0], p[1], p[2]);
            break;
        case Mirror:
            e.MirrorAboutLine(p[0], p[1], p[2], p[3]);
            break;
        case Scale:
            e.Scale(p[0], p[1], p[2], p[2]);
            break;
        default:
            break;
        }
    }
};

// Whether the tool of command keeps its chosen entities in the selection list: the last step
// replaces them (move and rotate in plain mode); mirror keeps them in both modes.
bool TransformKeepsSelection(unsigned command, int copyMode)
{
    return command == kMirrorEntitiesCommand || copyMode == 0;
}

// Clears the selected mark of every child of a block (a block's children are selected with it).
void TransformClearChildMarks(CDrawObj* e)
{
    if (!e || !(e->m_dwType & DOT_BLOCK))
        return;
    if (auto* block = dynamic_cast<CDrawBlock*>(e))
        for (int i = 0; i < block->GetChildCount(); ++i)
            if (CDrawObj* child = block->GetChild(i))
                child->m_dwState &= ~DOS_SELECTED;
}

// The factor the scale tool has reached (entry 0 of the index array); 1 without one.
float KeptScaleFactor(CDesignDoc* doc)
{
    const int* entries = doc->GetIndexArray();
    return entries && doc->GetIndexCount() >= 1 ? toolhelpers::LoadFloat(entries, 0) : 1.0f;
}

// The direction from (x0, y0) to (x, y), radians.
float TransformDirection(float x0, float y0, float x, float y)
{
    return static_cast<float>(std::atan2(static_cast<double>(y) - y0, static_cast<double>(x) - x0));
}

// The two entries of the pick stack from step 2 on: the base line on top, the working block
// below it. Popped; both null when the stack does not hold them (nothing is popped then).
struct TransformPicks {
    CDrawLine* line = nullptr;
    CDrawBlock* block = nullptr;
};

TransformPicks PopTransformPicks(CDesignDoc* doc, unsigned command)
{
    TransformPicks picks;
    auto* line = dynamic_cast<CDrawLine*>(doc->TopPicked(command));
    if (!line || doc->GetPickedCount() < 2)
        return picks;
    auto* block = dynamic_cast<CDrawBlock*>(doc->GetPickedAt(doc->GetPickedCount() - 2));
    if (!block)
        return picks;
    picks.line = static_cast<CDrawLine*>(doc->PopPicked(command));
    picks.block = static_cast<CDrawBlock*>(doc->PopPicked(command));
    return picks;
}

// The transform that the pointer at (x, y) gives with the base line (point 0 the base point); for
// the scale tool the factor it keeps.
EditTransform PointerTransform(CDesignDoc* doc, unsigned command, const CDrawLine& line, float x, float y)
{
    const float bx = line.GetPointX(0), by = line.GetPointY(0);
    switch (command) {
    case kScaleEntitiesCommand:
        return EditTransform::ScaleAbout(bx, by, KeptScaleFactor(doc));
    case kMoveEntitiesCommand:
        return EditTransform::OffsetBy(x - bx, y - by);
    case kRotateEntitiesCommand:
        return EditTransform::TurnAbout(bx, by, TransformDirection(bx, by, x, y));
    default:
        return EditTransform::MirrorAbout(bx, by, x, y);
    }
}

// Cuts the segment a–b to the box; false when nothing of it lies inside.
bool TransformClipToBox(FloatPoint& a, FloatPoint& b, float x0, float y0, float x1, float y1)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(a.x) - x0, x1 - static_cast<double>(a.x), static_cast<double>(a.y) - y0,
                         y1 - static_cast<double>(a.y)};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    const FloatPoint start{static_cast<float>(a.x + t0 * dx), static_cast<float>(a.y + t0 * dy)};
    const FloatPoint end{static_cast<float>(a.x + t1 * dx), static_cast<float>(a.y + t1 * dy)};
    if (t0 > 0.0)
        a = start;
    if (t1 < 1.0)
        b = end;
    return true;
}

} // namespace

// The outline: polylines in model millimetres with the pens their entities are drawn with, the
// entities that are not line-like as copies drawn as themselves, and the transform under which
// it stands on the screen.
struct CDesignView::CEditOutline {
    struct Polyline {
        int style = 0;
        int width = 0;
        COLORREF colour = 0;
        std::vector<FloatPoint> points;
    };
    std::vector<Polyline> polylines;
    std::vector<std::unique_ptr<CDrawObj>> others;
    EditTransform shown;
    // Scratch of the drawing.
    std::vector<FloatPoint> mapped;
    std::vector<FloatPoint> run;
    std::vector<CPoint> logical;

    // Adds the group's outline, child by child; step is the flattening distance (mm).
    void AddGroup(const CDrawObj* group, float step, COLORREF background)
    {
        if (const auto* block = dynamic_cast<const CDrawBlock*>(group)) {
            for (int i = 0; i < block->GetChildCount(); ++i)
                AddChild(block->GetChild(i), step, background);
        } else if (const auto* composite = dynamic_cast<const CDrawComposite*>(group)) {
            for (int i = 0; i < composite->GetChildCount(); ++i)
                AddChild(composite->GetChild(i), step, background);
        }
    }
    void AddChild(const CDrawObj* e, float step, COLORREF background)
    {
        if (!e || (e->m_dwState & (DOS_HIDDEN | DOS_NODRAW)))
            return;
        if (e->m_dwType & DOT_TEXT) {
            if (const auto* text = dynamic_cast<const CDrawText*>(e)) {
                for (int k = 0; k < 4; ++k) {
                    CDrawLine edge;
                    text->GetBoxEdge(edge, k);
                    edge.m_crColor = e->m_crColor;
                    AddEntity(&edge, step, background);
                }
                return;
            }
        }
        if (e->m_dwType == DOT_PIECE) {
            if (const auto* piece = dynamic_cast<const CDrawPiece*>(e))
                AddEntity(piece->m_pOutline, step, background);
            return;
        }
        if (e->m_dwType & DOT_BLOCK) {
            AddGroup(e, step, background);
            return;
        }
        AddEntity(e, step, background);
    }
    // A line-like entity as its polyline (a composite through its children); any other kind as
    // a copy.
    void AddEntity(const CDrawObj* e, float step, COLORREF background)
    {
        if (!e || (e->m_dwState & (DOS_HIDDEN | DOS_NODRAW)))
            return;
        const uint32_t type = e->m_dwType;
        const bool plainComposite = (type & DOT_COMPOSITE) && !(type & (DOT_NOTCHES | DOT_BUTTONS | DOT_TOPSTITCH));
        if (plainComposite) {
            if (const auto* composite = dynamic_cast<const CDrawComposite*>(e)) {
                for (int i = 0; i < composite->GetChildCount(); ++i)
                    AddEntity(composite->GetChild(i), step, background);
                return;
            }
        }
        const bool plainLine =
            (type & (DOT_LINE | DOT_CURVE | DOT_ARC)) && !(type & (DOT_GRAINLINE | DOT_DIRECTIONLINE | DOT_DIMENSION |
                                                                   DOT_WAVEPLEAT | DOT_TOPSTITCH | DOT_ANGLEDIMENSION));
        if (plainLine) {
            if (const auto* line = dynamic_cast<const CDrawLineBase*>(e)) {
                CPointList points;
                line->CollectPoints(step, &points, (type & DOT_ARC) ? 1 : 0);
                Polyline p;
                p.style = e->m_nLineStyle;
                p.width = e->m_nLineWeight;
                // The colour of the not-XOR drawing of the entity on the view's background.
                p.colour = (~background ^ e->m_crColor) & 0xFFFFFF;
                p.points.assign(points.GetData(), points.GetData() + points.GetSize());
                if (p.points.size() >= 2)
                    polylines.push_back(std::move(p));
                return;
            }
        }
        if (CDrawObj* copy = CloneObject(e))
            others.emplace_back(copy);
    }
};

// ---- The step functions ----

void CDesignView::ToolMoveEntities(unsigned kind, float x, float y)
{
    TransformEntitiesStep(kMoveEntitiesCommand, kind, x, y);
}

void CDesignView::ToolRotateEntities(unsigned kind, float x, float y)
{
    TransformEntitiesStep(kRotateEntitiesCommand, kind, x, y);
}

void CDesignView::ToolMirrorEntities(unsigned kind, float x, float y)
{
    TransformEntitiesStep(kMirrorEntitiesCommand, kind, x, y);
}

void CDesignView::TransformEntitiesStep(unsigned command, unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(command);
    const bool point = (kind & TOOL_LCLICK) != 0;

    if (step == 0) {
        if (point) {
            if (std::isfinite(x) && std::isfinite(y))
                PickEntity(x, y, true, 0xFFFFFFFFu, 0);
            return;
        }
        EditOutline.reset();
        if (!ChooseTransformedEntities(command)) {
            EndTool();
            return;
        }
        doc->SetStep(1, command);
        PostToMainWindow(WM_SHOWPROMPT, command, 1);
        SetToolCursor(2, 0);
        return;
    }
    if (!point) {
        // Cancelled: the picks go, nothing is changed.
        EditOutline.reset();
        RestartTool();
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (step == 1) {
        auto* block = dynamic_cast<CDrawBlock*>(doc->TopPicked(command));
        if (!block)
            return;
        // Flattened to about two pixels a segment as the view shows the model now.
        CPoint pixels[2] = {{0, 0}, {2, 0}};
        FloatPoint model[2];
        ClientToModel(pixels, 2, model);
        float step = std::fabs(model[1].x - model[0].x);
        if (!(step > 0.0f) || !std::isfinite(step))
            step = 2.0f;
        EditOutline = std::make_shared<CEditOutline>();
        EditOutline->AddGroup(block, step, BackgroundColor);
        auto* line = new CDrawLine(x, y, x, y);
        {
            CXorDrawing xorDrawing(*this);
            DrawEditOutline(xorDrawing, EditOutline.get());
            xorDrawing.Draw(line);
        }
        doc->PushPicked(line, command);
        doc->SetStep(2, command);
        PostToMainWindow(WM_SHOWPROMPT, command, 2);
        return;
    }
    if (step == 2)
        CommitTransform(command, kind, x, y);
}

bool CDesignView::ChooseTransformedEntities(unsigned command)
{
    CDesignDoc* doc = GetDocument();
    CDrawBlock gathered;
    doc->CollectSelected(&gathered, 0xFFFFFFFFu, 0);
    std::vector<CDrawObj*> chosen;
    for (int i = 0; i < gathered.GetChildCount(); ++i) {
        CDrawObj* e = gathered.GetChild(i);
        if (!e)
            continue;
        e->m_dwState &= ~DOS_SELECTED;
        if (command == kScaleEntitiesCommand && toolhelpers::IsTemporaryMarker(e))
            continue;
        // A block's children are selected with it; the mirror's copies lose their marks at the end.
        if (command != kMirrorEntitiesCommand)
            TransformClearChildMarks(e);
        const bool member = (e->m_dwType & DOT_PIECE) && e->m_dwType != DOT_PIECE;
        const bool movedText = command == kMoveEntitiesCommand && dynamic_cast<CDrawText*>(e);
        if (member && !movedText)
            continue;
        chosen.push_back(e);
    }
    gathered.RemoveAllPoints(); // not owned: nothing is deleted

    // The copies, in the order of the chosen entities; an entity that cannot be copied stays out
    // of the operation, so that the selection list and the copies pair up.
    auto* block = new CDrawBlock;
    std::vector<CDrawObj*> copied;
    for (CDrawObj* e : chosen) {
        const int at = block->AddChildCopy(e);
        if (at < 0)
            continue;
        if (command == kMirrorEntitiesCommand)
            block->GetChild(at)->m_dwState &= ~DOS_HIDDEN;
        copied.push_back(e);
    }
    if (copied.empty()) {
        delete block;
        return false;
    }
    if (TransformKeepsSelection(command, CopyMode))
        doc->AddToSelection(copied.data(), static_cast<int>(copied.size()), false, false);
    doc->PushPicked(block, command);
    return true;
}

void CDesignView::CommitTransform(unsigned command, unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const TransformPicks picks = PopTransformPicks(doc, command);
    CDrawLine* line = picks.line;
    CDrawBlock* block = picks.block;
    if (!line || !block)
        return;
    const float bx = line->GetPointX(0), by = line->GetPointY(0);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(line);
        DrawEditOutline(xorDrawing, EditOutline.get());
        EditOutline.reset();

        // The copies stand where the chosen entities stand: one transform takes them to the target.
        switch (command) {
        case kMoveEntitiesCommand:
            block->Offset(x - bx, y - by);
            break;
        case kRotateEntitiesCommand: {
            // A typed angle arrives as a length in millimetres: back to the degrees typed.
            const float angle = (kind & 0x800000u)
                                    ? static_cast<float>(static_cast<double>(TypedNumber(x)) * kTransformPi / 180.0)
                                    : TransformDirection(bx, by, x, y);
            if (std::isfinite(angle))
                block->Rotate(bx, by, angle);
            break;
        }
        case kScaleEntitiesCommand:
            // The scale tool gives the whole factor as x.
            EditTransform::ScaleAbout(bx, by, x).ApplyTo(*block);
            break;
        default:
            block->MirrorAboutLine(bx, by, x, y);
            break;
        }
        // The copies come unselected, blocks' children too.
        for (int i = 0; i < block->GetChildCount(); ++i)
            if (CDrawObj* child = block->GetChild(i)) {
                child->m_dwState &= ~DOS_SELECTED;
                TransformClearChildMarks(child);
            }
        xorDrawing.Draw(block);
    }

    // Every tool that names pieces "新建N" takes the number after the largest one the document
    // holds. The scale tool's copies keep their names.
    const bool namesCopies = command != kScaleEntitiesCommand;
    if (namesCopies)
        RenumberNewPieces(*doc);
    std::vector<CDrawObj*> copies;
    for (int i = 0; i < block->GetChildCount(); ++i)
        if (CDrawObj* child = block->GetChild(i))
            copies.push_back(child);
    if (CopyMode) {
        for (CDrawObj* child : copies)
            if (namesCopies && child->m_dwType == DOT_PIECE)
                if (auto* piece = dynamic_cast<CDrawPiece*>(child))
                    piece->m_strName = TakeNewPieceName();
        doc->AddObjects(copies.data(), static_cast<int>(copies.size()));
    } else {
        std::vector<CDrawObj*> chosen;
        for (int i = 0; i < doc->GetSelectionCount(); ++i)
            chosen.push_back(doc->GetSelectedAt(i));
        const int n = static_cast<int>(std::min(chosen.size(), copies.size()));
        doc->ReplaceObjectsPairwise(chosen.data(), copies.data(), n);
    }
    // The copies that the document took are its own; any other goes with the block.
    block->m_bOwnsChildren = 0;
    for (CDrawObj* child : copies)
        if (doc->GetObjectAt(child->m_nIndex) != child)
            delete child;
    block->RemoveAllPoints();
    delete block;
    delete line;
    RestartTool();
}

// ---- The previews ----

void CDesignView::PreviewMoveEntities(unsigned, float x, float y)
{
    PreviewTransform(kMoveEntitiesCommand, x, y);
}

void CDesignView::PreviewRotateEntities(unsigned, float x, float y)
{
    PreviewTransform(kRotateEntitiesCommand, x, y);
}

void CDesignView::PreviewMirrorEntities(unsigned, float x, float y)
{
    PreviewTransform(kMirrorEntitiesCommand, x, y);
}

void CDesignView::PreviewTransform(unsigned command, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    if (!std::isfinite(x) || !std::isfinite(y) || doc->GetStep(command) < 2)
        return;
    auto* line = dynamic_cast<CDrawLine*>(doc->TopPicked(command));
    if (!line)
        return;
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(line);
        DrawEditOutline(xorDrawing, EditOutline.get());
        line->SetPoint(1, x, y);
        if (EditOutline)
            EditOutline->shown = PointerTransform(doc, command, *line, x, y);
        xorDrawing.Draw(line);
        DrawEditOutline(xorDrawing, EditOutline.get());
    }
    if (command == kRotateEntitiesCommand)
        PostShownValue(
            static_cast<float>(TransformDirection(line->GetPointX(0), line->GetPointY(0), x, y) * 180.0 / kTransformPi),
            false);
}

void CDesignView::DrawEditOutline(CXorDrawing& xorDrawing, CEditOutline* outline)
{
    if (!outline)
        return;
    CDC* dc = xorDrawing.DC();
    // The shown part of the model, widened by a margin: what lies beyond it is cut away before
    // the points become logical units.
    CPoint corners[2] = {{0, 0}, {viewport()->width(), viewport()->height()}};
    FloatPoint model[2];
    ClientToModel(corners, 2, model);
    const int width = std::max(viewport()->width(), 1);
    float margin = 8.0f * std::fabs(model[1].x - model[0].x) / static_cast<float>(width);
    if (!std::isfinite(margin))
        margin = 8.0f;
    const float x0 = std::min(model[0].x, model[1].x) - margin, x1 = std::max(model[0].x, model[1].x) + margin;
    const float y0 = std::min(model[0].y, model[1].y) - margin, y1 = std::max(model[0].y, model[1].y) + margin;

    auto drawRun = [&](CPen& pen) {
        if (outline->run.size() >= 2) {
            outline->logical.resize(outline->run.size());
            ModelToLogical(outline->run.data(), static_cast<int>(outline->run.size()), outline->logical.data());
            CPen* old = dc->SelectObject(&pen);
            dc->Polyline(outline->logical.data(), static_cast<int>(outline->logical.size()));
            dc->SelectObject(old);
        }
        outline->run.clear();
    };
    for (const CEditOutline::Polyline& p : outline->polylines) {
        CPen pen(p.style, p.width, p.colour);
        outline->mapped.resize(p.points.size());
        float lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
        for (size_t i = 0; i < p.points.size(); ++i) {
            const FloatPoint q = outline->shown.Apply(p.points[i]);
            outline->mapped[i] = q;
            lx = std::min(lx, q.x);
            hx = std::max(hx, q.x);
            ly = std::min(ly, q.y);
            hy = std::max(hy, q.y);
        }
        // Wholly outside the shown part: nothing to draw; wholly inside: drawn as it is.
        if (hx < x0 || lx > x1 || hy < y0 || ly > y1)
            continue;
        if (lx >= x0 && hx <= x1 && ly >= y0 && hy <= y1) {
            outline->run.swap(outline->mapped);
            drawRun(pen);
            continue;
        }
        outline->run.clear();
        for (size_t i = 1; i < outline->mapped.size(); ++i) {
            FloatPoint a = outline->mapped[i - 1], b = outline->mapped[i];
            if (!TransformClipToBox(a, b, x0, y0, x1, y1)) {
                drawRun(pen);
                continue;
            }
            const bool startCut = a.x != outline->mapped[i - 1].x || a.y != outline->mapped[i - 1].y;
            if (startCut)
                drawRun(pen);
            if (outline->run.empty())
                outline->run.push_back(a);
            outline->run.push_back(b);
            if (b.x != outline->mapped[i].x || b.y != outline->mapped[i].y)
                drawRun(pen);
        }
        drawRun(pen);
    }
    for (const std::unique_ptr<CDrawObj>& e : outline->others) {
        std::unique_ptr<CDrawObj> shown(CloneObject(e.get()));
        if (!shown)
            continue;
        outline->shown.ApplyTo(*shown);
        xorDrawing.Draw(shown.get());
    }
}
