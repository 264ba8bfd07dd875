#include "NestInstance.h"

#include "BoostShapes.h"

#include <charconv>
#include <cmath>
#include <set>

namespace nest {

std::string NumberText(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "not a number" : value > 0 ? "infinity" : "minus infinity";
    if (value == 0)
        value = 0; // no "-0"
    // The shortest digits that read back as the same number, written out in full: at most about 330
    // characters for the smallest numbers a double holds.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return std::string(text, result.ptr);
}

static std::string ItemName(const CNestItem& item)
{
    return "piece " + std::to_string(item.m_id);
}

COutline AttitudeOutline(const CNestItem& item, double degrees, bool flipped)
{
    if (item.m_turnOutlines.empty())
        return TurnOutline(item.m_outline, degrees, flipped);
    for (size_t k = 0; k < item.m_angles.size() && k < item.m_turnOutlines.size(); ++k) {
        double d = std::fmod(degrees - item.m_angles[k], 360.0);
        if (d < 0)
            d += 360.0;
        if (d < 1e-9 || d > 360.0 - 1e-9)
            return item.m_turnOutlines[k];
    }
    return {};
}

// Checks and normalises one outline of the item (closing and repeated points dropped,
// counter-clockwise); `what` names it in messages.
static void NormaliseOutline(const CNestItem& item, COutline& o, const std::string& what = "outline")
{
    if (o.size() > kMaxOutlinePoints)
        throw CNestError(ItemName(item) + ": " + what + " has " + std::to_string(o.size()) + " points, more than " +
                         std::to_string(kMaxOutlinePoints));
    for (const SPoint& p : o) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            throw CNestError(ItemName(item) + ": " + what + " has a coordinate that is not a finite number");
        if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate)
            throw CNestError(ItemName(item) + ": " + what + " coordinate beyond " + NumberText(kMaxCoordinate));
    }
    COutline cleaned;
    for (const SPoint& p : o)
        if (cleaned.empty() || cleaned.back().x != p.x || cleaned.back().y != p.y)
            cleaned.push_back(p);
    while (cleaned.size() > 1 && cleaned.front().x == cleaned.back().x && cleaned.front().y == cleaned.back().y)
        cleaned.pop_back();
    if (cleaned.size() < 3)
        throw CNestError(ItemName(item) + ": " + what + " has fewer than three distinct points");
    const SBox box = BoundingBox(cleaned);
    const double area = std::fabs(SignedArea(cleaned));
    // A needle (on average a millionth of its length across, or less) is refused with the outlines of
    // no area: no cut piece is that thin, and overlap tests on it are at the mercy of rounding.
    const double size = std::max(box.Width(), box.Height());
    if (!(area > 1e-6 * size * size) || !(area > 0))
        throw CNestError(ItemName(item) + ": " + what + " is degenerate (no area, or a needle)");
    if (SignedArea(cleaned) < 0)
        std::reverse(cleaned.begin(), cleaned.end());

    std::string reason;
    if (!bg::is_valid(ToBgPolygon(cleaned), reason))
        throw CNestError(ItemName(item) + ": " + what + " is not a simple polygon (" + reason + ")");
    o = std::move(cleaned);
}

void CNestInstance::Validate()
{
    if (!std::isfinite(m_stripWidth) || m_stripWidth <= 0 || m_stripWidth > kMaxCoordinate)
        throw CNestError("strip_height (the fabric width) must be a positive finite number no larger than " +
                         NumberText(kMaxCoordinate));
    if (m_items.empty())
        throw CNestError("the instance has no pieces");
    std::set<int> ids;
    long copies = 0, work = 0;
    for (CNestItem& item : m_items) {
        if (!ids.insert(item.m_id).second)
            throw CNestError(ItemName(item) + ": the id is used twice");
        if (item.m_demand < 0 || item.m_demand > kMaxCopies)
            throw CNestError(ItemName(item) + ": quantity out of range");
        copies += item.m_demand;
        if (copies > kMaxCopies)
            throw CNestError("more than " + std::to_string(kMaxCopies) + " copies to lay");
        if (item.m_angles.empty() || item.m_angles.size() > kMaxAngles)
            throw CNestError(ItemName(item) + ": needs between 1 and " + std::to_string(kMaxAngles) + " allowed turns");
        for (double a : item.m_angles)
            if (!std::isfinite(a) || std::fabs(a) > 3600)
                throw CNestError(ItemName(item) + ": an allowed turn is not a sensible angle");
        if (item.m_turnOutlines.empty()) {
            NormaliseOutline(item, item.m_outline);
            work += static_cast<long>(item.m_outline.size() * item.m_angles.size()) * (item.m_flippable ? 2 : 1);
        } else {
            if (item.m_turnOutlines.size() != item.m_angles.size())
                throw CNestError(ItemName(item) + ": has " + std::to_string(item.m_turnOutlines.size()) +
                                 " outlines for " + std::to_string(item.m_angles.size()) + " allowed turns");
            if (item.m_flippable)
                throw CNestError(ItemName(item) + ": a piece with an outline for each turn cannot be mirrored");
            for (size_t k = 0; k < item.m_turnOutlines.size(); ++k) {
                NormaliseOutline(item, item.m_turnOutlines[k],
                                 "outline at " + NumberText(item.m_angles[k]) + " degrees");
                work += static_cast<long>(item.m_turnOutlines[k].size());
            }
        }
        if (work > kMaxOutlineWork)
            throw CNestError("the pieces are too detailed to lay: more than " + std::to_string(kMaxOutlineWork) +
                             " outline points over all allowed turns");
    }
    if (static_cast<long>(m_fixed.size()) + copies > kMaxCopies)
        throw CNestError("more than " + std::to_string(kMaxCopies) + " copies to lay");
    for (CFixedCopy& fixed : m_fixed) {
        CNestItem item;
        item.m_id = fixed.m_id;
        item.m_outline = std::move(fixed.m_outline);
        try {
            NormaliseOutline(item, item.m_outline);
        } catch (const CNestError& e) {
            throw CNestError(std::string("fixed ") + e.what());
        }
        fixed.m_outline = std::move(item.m_outline);
        work += static_cast<long>(fixed.m_outline.size());
        if (work > kMaxOutlineWork)
            throw CNestError("the pieces are too detailed to lay: more than " + std::to_string(kMaxOutlineWork) +
                             " outline points over all allowed turns");
    }
}

} // namespace nest
