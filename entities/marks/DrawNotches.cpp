// CDrawNotches: construction, copies, the record, the mirror and the notch move. The placing and
// the shapes are in DrawNotchesBuild.cpp.
#include "marks/DrawNotches.h"

#include "File.h"
#include "base/EntityRelationTable.h"
#include "lines/DrawLineBase.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// A relation table that puts a new element in the place of a notch group's element points the
// group at it too.
void RepointNotches(CDrawObj* notches, CDrawObj* newElement)
{
    if (auto* group = dynamic_cast<CDrawNotches*>(notches))
        group->m_pElement = newElement;
}

void InstallRepointHook() { CEntityRelationTable::s_pfnRepointNotches = &RepointNotches; }

bool AllNotchesFinite(const CDrawNotches::NotchArray& values)
{
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

void ReadArray(CFile* file, CDrawNotches::NotchArray& out)
{
    for (float& v : out)
        v = file->ReadF32();
}

void WriteArray(CFile* file, const CDrawNotches::NotchArray& values)
{
    for (float v : values)
        file->WriteF32(v);
}

} // namespace

CDrawNotches::CDrawNotches()
{
    m_dwType |= DOT_NOTCHES;
    m_dwType &= ~static_cast<uint32_t>(DOT_LINEBASE);
    m_afSpacing.fill(-FLT_MAX);
    InstallRepointHook();
}

CDrawNotches::CDrawNotches(const CDrawNotches& src) : CDrawComposite(src)
{
    CopyOwnFields(src);
    InstallRepointHook();
}

CDrawNotches::CDrawNotches(CFile* file) : CDrawComposite(file)
{
    m_dwType &= ~static_cast<uint32_t>(DOT_LINEBASE);
    ReadOwnPart(file);
    InstallRepointHook();
}

CDrawNotches::~CDrawNotches() = default;

void CDrawNotches::CopyOwnFields(const CDrawNotches& src)
{
    m_nNotchType = src.m_nNotchType;
    m_fWidth = src.m_fWidth;
    m_fDepth = src.m_fDepth;
    m_bFromEnd = src.m_bFromEnd;
    m_bRatio = src.m_bRatio;
    m_afSpacing = src.m_afSpacing;
    m_afPosition = src.m_afPosition;
    m_afAngle = src.m_afAngle;
    m_afRelAngle = src.m_afRelAngle;
    m_afNetSpacing = src.m_afNetSpacing;
}

void CDrawNotches::ReadOwnPart(CFile* file)
{
    // The per-notch lists hold ten entries: a group with more notch shapes or points than that
    // is not one this program wrote.
    if (GetChildCount() > kMaxNotches || m_points.GetSize() > kMaxNotches)
        throw CFileException(CFileException::badFormat, "notch group with more than ten notches", file->GetFilePath());
    m_nNotchType = file->ReadI32();
    m_fWidth = file->ReadF32();
    m_fDepth = file->ReadF32();
    ReadArray(file, m_afSpacing);
    m_bFromEnd = file->ReadI32();
    m_bRatio = file->ReadI32();
    ReadArray(file, m_afAngle);
    ReadArray(file, m_afPosition);
    ReadArray(file, m_afRelAngle);
    ReadArray(file, m_afNetSpacing);
    if (m_bFromEnd != 0 && m_bFromEnd != 1)
        throw CFileException(CFileException::badFormat, "notch group with a from-end word other than 0 or 1",
                             file->GetFilePath());
    if (!std::isfinite(m_fWidth) || !std::isfinite(m_fDepth) || !AllNotchesFinite(m_afSpacing) ||
        !AllNotchesFinite(m_afAngle) || !AllNotchesFinite(m_afPosition) || !AllNotchesFinite(m_afRelAngle) ||
        !AllNotchesFinite(m_afNetSpacing))
        throw CFileException(CFileException::badFormat, "notch group with a value that is not a number",
                             file->GetFilePath());
}

void CDrawNotches::Load(CFile* file)
{
    CDrawNotches loaded = ReadWhole<CDrawNotches>(file);
    TakeLineBaseRecord(loaded);
    DeleteChildren();
    m_children.swap(loaded.m_children);
    m_bOwnsChildren = 1;
    CopyOwnFields(loaded);
    m_pPiece = nullptr;
}

void CDrawNotches::Save(CFile* file, bool withType)
{
    CDrawComposite::Save(file, withType);
    file->WriteI32(m_nNotchType);
    file->WriteF32(m_fWidth);
    file->WriteF32(m_fDepth);
    WriteArray(file, m_afSpacing);
    file->WriteI32(m_bFromEnd);
    file->WriteI32(m_bRatio);
    WriteArray(file, m_afAngle);
    WriteArray(file, m_afPosition);
    WriteArray(file, m_afRelAngle);
    WriteArray(file, m_afNetSpacing);
}

bool CDrawNotches::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    // The composite leaves everything in place for a mirror line it cannot use; the from-end
    // flag must then stay as well, or the notches would be measured from the other end.
    if (std::fabs(x2 - x1) < 1.0f && std::fabs(y2 - y1) < 1.0f)
        return CDrawComposite::MirrorAboutLine(x1, y1, x2, y2);
    // An outline element runs the other way round once its piece is mirrored (the piece turns
    // the outline round to keep its sense of rotation), and so does an inner line carrying
    // notches (a notch at its line stands on a fixed side of the line's direction): a distance
    // from its start is now one from its end. The other entities of a piece are mirrored only
    // and keep their sense. A group outside a piece is taken to lie on an element that turns
    // round.
    const CDrawPiece* piece = LinkedPiece();
    const bool reversed = piece == nullptr || m_pElement == nullptr || piece->OutlineHolds(m_pElement) ||
                          piece->IsInnerEntity(m_pElement);
    if (reversed)
        m_bFromEnd = 1 - m_bFromEnd;
    // The stored directions are mirrored too, or a notch set at an angle would lean the wrong way
    // once rebuilt. About an axis of direction phi a direction a becomes 2 phi - a. A relative
    // angle r is taken against the element: an element of direction d becomes 2 phi - d and its
    // notch 2 phi - d - r, so r becomes -r; on an element that also runs the other way round
    // (2 phi - d + pi) it becomes -r - pi. Zero stands for "not set" in both and stays.
    const double phi = std::atan2(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1);
    // Stored angles may be anything a record held (3e38 as well): std::remainder takes any finite
    // value into [-pi, pi] at once, where a loop of turns would never end.
    auto intoHalfTurns = [](double a) {
        a = std::remainder(a, 2 * M_PI);
        if (a <= -M_PI)
            a += 2 * M_PI;
        return static_cast<float>(a);
    };
    for (size_t k = 0; k < m_afRelAngle.size(); ++k) {
        if (m_afRelAngle[k] != 0.0f && std::isfinite(m_afRelAngle[k]))
            m_afRelAngle[k] = intoHalfTurns(-static_cast<double>(m_afRelAngle[k]) - (reversed ? M_PI : 0.0));
        if (m_afAngle[k] != 0.0f && std::isfinite(m_afAngle[k]))
            m_afAngle[k] = intoHalfTurns(2 * phi - m_afAngle[k]);
    }
    return CDrawComposite::MirrorAboutLine(x1, y1, x2, y2);
}

void CDrawNotches::MoveNotch(int i, float dx, float dy)
{
    auto* line = dynamic_cast<CDrawLineBase*>(m_pElement);
    const int placed = std::min(m_points.GetSize(), kMaxNotches);
    if (line == nullptr || i < 0 || i >= placed)
        return;
    float x = m_points[i].x + dx, y = m_points[i].y + dy;
    if (line->HitTest(&x, &y, 1.0f, 0xFFFFFFFFu) == nullptr)
        return;
    const float L = line->GetLength(nullptr, true);
    float s = line->LengthToXY(x, y, 1);
    if (IsFromEnd())
        s = L - s;
    const NotchArray mm = GetSpacingsInMm(L);
    float before = 0.0f;
    for (int k = 0; k <= i; ++k)
        before += mm[k];
    const float delta = s - before;
    // The stored spacings keep their unit: a ratio-mode group takes the change as a fraction.
    const float change = IsRatioMode() ? (L > 0.0f ? delta / L : 0.0f) : delta;
    // The next notch keeps its place: its spacing gives back what spacing i took.
    m_afSpacing[i] += change;
    if (i + 1 < placed)
        m_afSpacing[i + 1] -= change;
    m_points[i] = FloatPoint{x, y};
}

const CDrawPiece* CDrawNotches::LinkedPiece() const
{
    return m_pPiece && m_pPiece->m_dwType == DOT_PIECE ? m_pPiece : nullptr;
}

bool CDrawNotches::IsDartOrPleatChain(const CDrawObj* child) const
{
    const CDrawPiece* piece = LinkedPiece();
    if (piece == nullptr || child == nullptr || !(child->m_dwType & DOT_POLY))
        return false;
    for (int code : {PRT_DART_CAP, PRT_DART_SIDE, PRT_PLEAT_SEGMENT1, PRT_PLEAT_SEGMENT2})
        if (piece->FindRelation(child, code, 0) >= 0)
            return true;
    return false;
}
