// Equal division of sizes: the pieces of marked sizes rebuilt as even steps between the pieces of
// reference sizes (and the same steps continued beyond the first and last reference).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct GradingSpace;

// One size to rebuild: its piece becomes A + (B - A) × t, A and B the pieces of sizes a and b.
struct EqualDivisionStep {
    int size = -1;
    int a = -1;
    int b = -1;
    double t = 0.0;
    // The pair of references this step belongs to (0 the first).
    int pair = 0;
};

// The steps for the marks of each size (reference, equal division), in the order they are made:
// pair by pair, size by size. The base size and the references are never rebuilt. Fewer than two
// references give none.
std::vector<EqualDivisionStep> PlanEqualDivision(const std::vector<bool>& reference, const std::vector<bool>& equal,
                                                 int baseSize);

// Rebuilds the size's piece of each group from the step: every point of every outline element and
// inner member of the pieces of sizes a and b interpolated; a part whose point count differs in
// any of the three pieces keeps its points. Then loose inner ends go back on their elements, the
// seam allowance, corners and marks are fitted and the notches rebuilt.
void ApplyEqualDivisionStep(const EqualDivisionStep& step, const std::string& name, const std::string& material,
                            GradingSpace* space);
