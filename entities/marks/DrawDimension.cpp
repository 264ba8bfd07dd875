#include "marks/DrawDimension.h"

#include "DC.h"
#include "Deliverable.h"
#include "File.h"
#include "TextCodec.h"
#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "lines/DrawComposite.h"
#include "lines/DrawRect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr float kDimensionLabelHeight = -14.0f;
// A measurement must exceed this to count as valid.
constexpr float kSmallestValue = 5.0f;

CDrawDimension::TypeDialogFn& TypeDialog()
{
    static CDrawDimension::TypeDialogFn dialog;
    return dialog;
}

CDrawDimension::DisplayUnitFn& UnitSource()
{
    static CDrawDimension::DisplayUnitFn source;
    return source;
}

int CurrentUnit()
{
    const int unit = UnitSource() ? UnitSource()() : 0;
    // The marker program labels in three units and leaves the label empty for any other code.
    if (CurrentDeliverable() == Deliverable::Layora)
        return unit;
    return (unit >= 0 && unit <= 3) ? unit : 0;
}

FloatPoint ElementPoint(const CDrawObj* element, int i)
{
    return {element->GetPointX(i), element->GetPointY(i)};
}

} // namespace

CDrawDimension::TypeDialogFn CDrawDimension::SetTypeDialog(TypeDialogFn dialog)
{
    return std::exchange(TypeDialog(), std::move(dialog));
}

CDrawDimension::DisplayUnitFn CDrawDimension::SetDisplayUnitSource(DisplayUnitFn source)
{
    return std::exchange(UnitSource(), std::move(source));
}

// ---------------------------------------------------------------------------------------------
// Construction and record

void CDrawDimension::InitLabel()
{
    m_label.m_lfFont.lfHeight = static_cast<int32_t>(kDimensionLabelHeight);
}

CDrawDimension::CDrawDimension(CDrawObj* element, float length1, float length2, float offset)
    : m_pElement(element), m_fOffset(offset)
{
    m_dwType |= DOT_DIMENSION;
    InitLabel();
    m_fStartLength = std::fmin(length1, length2);
    m_fEndLength = std::fmax(length1, length2);
    if (element == nullptr || length1 < 0.0f || length2 < 0.0f)
        return;

    // Ends lying on element points follow those points when the element is edited; the lowest
    // index wins, and the second end counts back from the last point.
    FloatPoint p1, p2;
    const bool found1 = PointAtLength(element, m_fStartLength, &p1);
    const bool found2 = PointAtLength(element, m_fEndLength, &p2);
    const int count = element->GetPointCount();
    int endIndex = -1;
    for (int i = count - 1; i >= 0; --i) {
        const FloatPoint p = ElementPoint(element, i);
        if (found1 && RoundedDistance(p, p1) < 1.0f)
            m_nStartVertex = i;
        if (found2 && RoundedDistance(p, p2) < 1.0f)
            endIndex = i;
    }
    if (endIndex >= 0)
        m_nEndVertex = count - endIndex - 1;

    TypeChoice choice;
    choice.kind = DIM_HEIGHT;
    choice.font = m_label.m_lfFont;
    choice.colour = m_label.m_crTextColor;
    const bool chosen = TypeDialog() && TypeDialog()(choice);
    // The dialog's font button writes the label's font at once: it stays whatever the answer.
    m_label.m_lfFont = choice.font;
    m_label.m_lfFont.lfFaceName[sizeof(m_label.m_lfFont.lfFaceName) - 1] = '\0';
    if (chosen) {
        m_nKind = (choice.kind >= DIM_HEIGHT && choice.kind <= DIM_CURVELENGTH) ? choice.kind : DIM_HEIGHT;
        m_label.m_crTextColor = choice.colour;
        m_crColor = choice.colour;
    }
    Update(element, m_fStartLength, m_fEndLength, offset);
}

CDrawDimension::CDrawDimension(const CDrawDimension& src)
    : CDrawLine(src), m_pElement(nullptr), m_fStartLength(src.m_fStartLength), m_fEndLength(src.m_fEndLength),
      m_nStartVertex(src.m_nStartVertex), m_nEndVertex(src.m_nEndVertex), m_nKind(src.m_nKind),
      m_fOffset(src.m_fOffset), m_label(src.m_label)
{
}

CDrawDimension::CDrawDimension(CFile* file) : CDrawLine(file)
{
    InitLabel();
    ReadOwnPart(file);
}

CDrawDimension::~CDrawDimension() = default;

void CDrawDimension::ReadOwnPart(CFile* file)
{
    const float start = file->ReadF32();
    const float end = file->ReadF32();
    const int32_t startVertex = file->ReadI32();
    const int32_t endVertex = file->ReadI32();
    const int32_t kind = file->ReadI32();
    const float offset = file->ReadF32();
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(offset))
        throw CFileException(CFileException::badFormat, "dimension with a length that is not a number",
                             file->GetFilePath());
    if (kind < DIM_HEIGHT || kind > DIM_CURVELENGTH || startVertex < -1 || endVertex < -1)
        throw CFileException(CFileException::badFormat, "dimension of an unknown kind or vertex", file->GetFilePath());
    m_label = CDrawText(file);
    m_fStartLength = start;
    m_fEndLength = end;
    m_nStartVertex = startVertex;
    m_nEndVertex = endVertex;
    m_nKind = kind;
    m_fOffset = offset;
    m_pElement = nullptr;
}

void CDrawDimension::Load(CFile* file)
{
    CDrawDimension loaded = ReadWhole<CDrawDimension>(file);
    TakeLineBaseRecord(loaded);
    m_nBounds = loaded.m_nBounds;
    m_nAux = 0;
    m_pElement = nullptr;
    m_fStartLength = loaded.m_fStartLength;
    m_fEndLength = loaded.m_fEndLength;
    m_nStartVertex = loaded.m_nStartVertex;
    m_nEndVertex = loaded.m_nEndVertex;
    m_nKind = loaded.m_nKind;
    m_fOffset = loaded.m_fOffset;
    m_label = loaded.m_label;
}

void CDrawDimension::Save(CFile* file, bool withType)
{
    CDrawLine::Save(file, withType);
    file->WriteF32(m_fStartLength);
    file->WriteF32(m_fEndLength);
    file->WriteI32(m_nStartVertex);
    file->WriteI32(m_nEndVertex);
    file->WriteI32(m_nKind);
    file->WriteF32(m_fOffset);
    m_label.Save(file, false);
}

// ---------------------------------------------------------------------------------------------
// Measuring

bool CDrawDimension::PointAtLength(const CDrawObj* element, float len, FloatPoint* out)
{
    if (element->m_dwType & DOT_ARC) {
        const CDrawArc* arc = dynamic_cast<const CDrawArc*>(element);
        if (arc && arc->IsFullCircle()) {
            const float r = arc->GetRadius();
            if (!(r > 0.0f))
                return false;
            const CDrawPoint centre = arc->GetCenter();
            const double angle = static_cast<double>(len) / r;
            *out = {static_cast<float>(centre.GetPointX(0) + r * std::cos(angle)),
                    static_cast<float>(centre.GetPointY(0) + r * std::sin(angle))};
            return true;
        }
    }
    const CDrawLineBase* line = dynamic_cast<const CDrawLineBase*>(element);
    if (line == nullptr)
        return false;
    // A stretch that runs to the end of the element (the whole-element dimension) ends on the
    // element's last point.
    return line->FirstPointAtLength(len, out);
}

std::string CDrawDimension::FormatLabel(int kind, float value, int unit)
{
    static const char* const kFormats[4] = {"高度为:%.3f", "宽度为:%.3f", "两点间直线距离为:%.3f",
                                            "两点间曲线长度为:%.3f"};
    static const char* const kUnitNames[4] = {"毫米", "厘米", "英寸", "市寸"};
    static const float kFactors[4] = {1.0f, 0.1f, 0.03937008f, 0.0300003f};
    if (kind < 0 || kind > 3)
        kind = 0;
    if (CurrentDeliverable() == Deliverable::Layora && (unit < 0 || unit > 2))
        return {};
    if (unit < 0 || unit > 3)
        unit = 0;
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, kFormats[kind], static_cast<double>(value * kFactors[unit]));
    return Utf8ToGb(std::string(buffer) + kUnitNames[unit]);
}

void CDrawDimension::ReverseStretch(const CDrawObj* element)
{
    const auto* line = dynamic_cast<const CDrawLineBase*>(element);
    if (line == nullptr)
        return;
    if (element->m_dwType & DOT_ARC) {
        const auto* arc = dynamic_cast<const CDrawArc*>(element);
        if (arc && arc->IsFullCircle())
            return;
    }
    const float elementLength = line->GetLength(nullptr, true);
    if (!std::isfinite(elementLength) || !(elementLength > 0.0f))
        return;
    const float start = elementLength - m_fEndLength;
    const float end = elementLength - m_fStartLength;
    m_fStartLength = std::max(start, 0.0f);
    m_fEndLength = std::max(end, m_fStartLength);
    std::swap(m_nStartVertex, m_nEndVertex);
}

void CDrawDimension::Update(CDrawObj* element, float length1, float length2, float offset)
{
    // 1. The arguments replace what they give.
    if (element != nullptr)
        m_pElement = element;
    if (offset != 0.0f && std::isfinite(offset))
        m_fOffset = offset;
    if (length1 != -1.0f && std::isfinite(length1))
        m_fStartLength = length1;
    if (length2 != -1.0f && std::isfinite(length2))
        m_fEndLength = length2;
    if (m_fStartLength > m_fEndLength)
        std::swap(m_fStartLength, m_fEndLength);

    // 2. The two ends: on their element points, or at their lengths. Both are needed.
    const CDrawLineBase* line = dynamic_cast<const CDrawLineBase*>(m_pElement);
    if (line == nullptr) {
        m_dwState &= ~static_cast<uint32_t>(DOS_VALID);
        return;
    }
    const int count = m_pElement->GetPointCount();
    FloatPoint p1, p2;
    bool found1, found2;
    if (m_nStartVertex == -1)
        found1 = PointAtLength(m_pElement, m_fStartLength, &p1);
    else if ((found1 = m_nStartVertex >= 0 && m_nStartVertex < count))
        p1 = ElementPoint(m_pElement, m_nStartVertex);
    const int64_t endIndex = static_cast<int64_t>(count) - m_nEndVertex - 1;
    if (m_nEndVertex == -1)
        found2 = PointAtLength(m_pElement, m_fEndLength, &p2);
    else if ((found2 = m_nEndVertex >= 0 && endIndex >= 0 && endIndex < count))
        p2 = ElementPoint(m_pElement, static_cast<int>(endIndex));
    if (!found1 || !found2) {
        m_dwState &= ~static_cast<uint32_t>(DOS_VALID);
        return;
    }

    // 3. The measured stretch and its box.
    CPointList cuts;
    cuts.AddPointIfApart(p1.x, p1.y, 1.0f);
    cuts.AddPointIfApart(p2.x, p2.y, 1.0f);
    CDrawComposite pieces;
    line->SplitAtPoints(&cuts, &pieces);
    const CDrawObj* stretch = m_pElement;
    if (pieces.GetChildCount() == 1 || (pieces.GetChildCount() > 0 && m_fStartLength == 0.0f))
        stretch = pieces.GetChild(0);
    else if (pieces.GetChildCount() > 1)
        stretch = pieces.GetChild(1);
    if (stretch == nullptr)
        stretch = m_pElement;
    const CDrawRect bounds = stretch->GetBounds();
    const float minX = bounds.GetPointX(0), minY = bounds.GetPointY(0);
    const float maxX = bounds.GetPointX(1), maxY = bounds.GetPointY(1);
    const float o = m_fOffset;
    const bool marker = CurrentDeliverable() == Deliverable::Layora;
    const int stretchCount = stretch->GetPointCount();
    auto stretchX = [&](int i) { return stretchCount > i ? stretch->GetPointX(i) : 0.0f; };

    // 4. The dimension line and the value.
    FloatPoint a, b;
    float v = 0.0f;
    float angle = 0.0f;
    switch (m_nKind) {
    case DIM_HEIGHT:
    default:
        if (p1.y < p2.y) {
            a = {p1.x + o, minY};
            b = {p1.x + o, maxY};
        } else {
            a = {p1.x - o, maxY};
            b = {p1.x - o, minY};
        }
        v = std::fabs(b.y - a.y);
        break;
    case DIM_WIDTH: {
        const float y = minX < maxX ? p1.y - o : p1.y + o;
        a = {minX, y};
        b = {maxX, y};
        v = std::fabs(maxX - minX);
        break;
    }
    case DIM_DISTANCE:
    case DIM_CURVELENGTH: {
        double dir = std::atan2(static_cast<double>(p2.y) - p1.y, static_cast<double>(p2.x) - p1.x);
        while (dir > M_PI / 2.0)
            dir -= M_PI;
        while (dir < -M_PI / 2.0)
            dir += M_PI;
        angle = static_cast<float>(dir);
        const float s = static_cast<float>(std::sin(dir)), c = static_cast<float>(std::cos(dir));
        const float lastX = m_nKind == DIM_DISTANCE ? stretchX(1) : stretchX(stretchCount - 1);
        // The marker program puts the line on one side of the chord whichever way the part runs.
        const float side = lastX >= stretchX(0) || marker ? 1.0f : -1.0f;
        a = {p1.x + side * o * s, p1.y - side * o * c};
        b = {p2.x + side * o * s, p2.y - side * o * c};
        v = m_nKind == DIM_DISTANCE ? RoundedDistance(p1, p2) : m_fEndLength - m_fStartLength;
        break;
    }
    }
    SetPoint(0, a.x, a.y);
    SetPoint(1, b.x, b.y);

    // 5. Too small a value leaves the dimension not valid and its label as it was.
    if (!(v > kSmallestValue)) {
        m_dwState &= ~static_cast<uint32_t>(DOS_VALID);
        return;
    }
    m_dwState |= DOS_VALID;

    // 6, 7. The label: its text, a first box from the text's length, then the measured box.
    const std::string text = FormatLabel(m_nKind, v, CurrentUnit());
    const float n = static_cast<float>(text.size());
    // The marker program's label stands 10 from the line and reaches 2.5 per byte back from
    // its middle; the others' 3 and 0.5.
    const float half = marker ? 2.5f * n : n / 2.0f;
    const float gap = marker ? 10.0f : 3.0f;
    FloatPoint at;
    float textAngle;
    switch (m_nKind) {
    case DIM_HEIGHT:
    default:
        at = {a.x - gap, (a.y + b.y) / 2.0f - half};
        textAngle = b.y > a.y ? static_cast<float>(-M_PI / 2.0) : static_cast<float>(M_PI / 2.0);
        break;
    case DIM_WIDTH:
        at = {(a.x + b.x) / 2.0f - half, a.y - gap};
        textAngle = minX <= maxX ? 0.0f : static_cast<float>(M_PI);
        break;
    case DIM_DISTANCE:
    case DIM_CURVELENGTH: {
        const float s = std::sin(angle), c = std::cos(angle);
        const FloatPoint m{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
        at = {m.x - half * c - 10.0f * s, m.y - half * s + 10.0f * c};
        textAngle = angle;
        break;
    }
    }
    m_label.SetBox(at.x, at.y, 5.0f * n, 10.0f, textAngle, text);
    // Measured with the fixed metrics of the font record, so that the box is the same on every
    // machine and without a screen.
    CRecordingDC measure;
    m_label.UpdateBox(&measure);
    // The library's build sets the label's height after measuring; the box keeps its measure.
    if (CurrentDeliverable() == Deliverable::Gradlib)
        m_label.m_lfFont.lfHeight = m_nKind == DIM_WIDTH ? -18 : -14;
}

// ---------------------------------------------------------------------------------------------
// Transforms

void CDrawDimension::Rotate(float cx, float cy, float angle)
{
    CDrawLine::Rotate(cx, cy, angle);
    m_label.Rotate(cx, cy, angle);
}

bool CDrawDimension::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    CDrawLine::MirrorAboutLine(x1, y1, x2, y2);
    return m_label.MirrorAboutLine(x1, y1, x2, y2);
}

void CDrawDimension::MirrorAboutPoint(float cx, float cy)
{
    CDrawLine::MirrorAboutPoint(cx, cy);
    m_label.MirrorAboutPoint(cx, cy);
}

void CDrawDimension::Offset(float dx, float dy)
{
    CDrawLine::Offset(dx, dy);
    m_label.Offset(dx, dy);
}
