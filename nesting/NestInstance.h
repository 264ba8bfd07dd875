// What the lay engine is asked to lay: pieces as outlines with their quantities and allowed turns,
// and the fabric width. Instances usually come from files and are checked before use.
#pragma once

#include "NestGeometry.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace nest {

// A refused instance or file; the message says what is wrong and where.
class CNestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number as a person writes it in a message: no exponent, no trailing zeros, only as many digits
// as tell it apart from its neighbours ("10000000", "0.1", "52.3").
std::string NumberText(double value);

struct CNestItem {
    int m_id = 0;
    COutline m_outline;              // closed implicitly, either orientation
    int m_demand = 1;                // how many copies to lay
    std::vector<double> m_angles{0}; // allowed counter-clockwise turns, degrees
    bool m_flippable = false;        // a mirrored copy is allowed too
    // A piece whose outline at a turn is not its outline turned (one widened in the fabric's axes
    // after it is turned, as a marker piece's spacing widens it): the outline as a copy lies at each
    // turn, one for every entry of m_angles, in the same order and already turned. A copy laid at
    // that turn lies at that outline moved by its position; m_outline is then not used. Such a piece
    // cannot be mirrored, and it is never laid in interlocked pairs (a pair turned whole would need
    // its copies' outlines to be each other's turned).
    std::vector<COutline> m_turnOutlines;
};

// The outline of a copy of the item at a turn (and mirrored when flipped), before it is moved to
// its place: m_outline mirrored and turned, or the turn's own outline when the item has one for
// each turn (the first listed turn a whole number of turns from `degrees`; empty when none is).
COutline AttitudeOutline(const CNestItem& item, double degrees, bool flipped);

// A copy already on the fabric (laid before, by hand or by an earlier lay) that the search lays
// around and never moves: its outline where it lies, in fabric coordinates. It may reach past the
// fabric's edges and overlap other fixed copies; laid copies keep the gap from it.
struct CFixedCopy {
    int m_id = 0; // names it in messages only
    COutline m_outline;
};

struct CNestInstance {
    std::string m_name;
    double m_stripWidth = 0.0; // fabric width; the lay runs along x, across y from 0 to this
    std::vector<CNestItem> m_items;
    std::vector<CFixedCopy> m_fixed;

    // Checks every outline and figure and normalises the outlines (closing point and repeated points
    // dropped). Throws CNestError naming the first fault: a non-finite or absurdly large coordinate, a
    // degenerate or self-intersecting outline, a bad quantity, turn or width. Fixed copies' outlines
    // are checked and normalised alike, and count towards the limits below.
    void Validate();
};

// Limits beyond which an instance is refused as absurd rather than laid.
constexpr double kMaxCoordinate = 1e7; // ten kilometres in millimetres
constexpr size_t kMaxOutlinePoints = 10000;
constexpr long kMaxCopies = 2000; // the search keeps a weight for every pair of copies
constexpr size_t kMaxAngles = 360;
// Outline points summed over every piece and every allowed turn and mirror: preparing each attitude
// (its inscribed circles) and every collision test grow with it, so beyond this an instance would
// take far too long to lay and is refused instead.
constexpr long kMaxOutlineWork = 200000;

} // namespace nest
