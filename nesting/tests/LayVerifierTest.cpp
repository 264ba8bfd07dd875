// The independent check must itself catch faulty lays, or a passing engine test proves nothing; and
// a written lay must read back exactly.
#include "LayVerifier.h"
#include "LayWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>

using namespace nest;

namespace {

CNestInstance TwoSquares()
{
    CNestInstance instance;
    instance.m_name = "two <squares> & more";
    instance.m_stripWidth = 2.0;
    CNestItem item;
    item.m_id = 3;
    item.m_outline = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    item.m_demand = 2;
    item.m_angles = {0, 90};
    instance.m_items = {item};
    return instance;
}

// The value of the first attribute `name` of the element starting at `element` in `svg`.
std::string Attribute(const std::string& svg, const std::string& element, const std::string& name)
{
    const size_t start = svg.find(element);
    const size_t at = svg.find(" " + name + "=\"", start);
    if (start == std::string::npos || at == std::string::npos || at > svg.find('>', start))
        return "";
    const size_t from = at + name.size() + 3;
    return svg.substr(from, svg.find('"', from) - from);
}

CLayResult Lay(const CNestInstance& instance, std::vector<CPlacement> placements)
{
    CLayResult lay;
    lay.m_placements = std::move(placements);
    MeasureLay(instance, instance.m_stripWidth, lay);
    return lay;
}

} // namespace

TEST(LayVerifier, AcceptsTouchingCopiesAndFindsEveryFault)
{
    const CNestInstance instance = TwoSquares();
    // Side by side, touching: sound. Turned by 90 degrees about the origin, a square spans x -1..0,
    // so it is moved right by 1.
    EXPECT_TRUE(CLayVerifier::Check(instance, Lay(instance, {{3, 0, false, 0, 0}, {3, 90, false, 2, 0}})).empty());
    EXPECT_FALSE(CLayVerifier::Check(instance, Lay(instance, {{3, 0, false, 0, 0}, {3, 0, false, 0.5, 0.5}})).empty());
    EXPECT_FALSE(CLayVerifier::Check(instance, Lay(instance, {{3, 0, false, 0, 0}, {3, 0, false, 0, 1.5}})).empty());
    EXPECT_FALSE(CLayVerifier::Check(instance, Lay(instance, {{3, 0, false, 0, 0}})).empty()); // one copy missing
    EXPECT_FALSE(CLayVerifier::Check(instance, Lay(instance, {{3, 0, false, 0, 0}, {3, 0, false, 1, 0}}), 0.1)
                     .empty()); // closer than the gap

    CLayResult boasting = Lay(instance, {{3, 0, false, 0, 0}, {3, 0, false, 1, 0}});
    boasting.m_usedLength = 1.5;
    EXPECT_FALSE(CLayVerifier::Check(instance, boasting).empty());
}

TEST(LayVerifier, TheShallowestPokeIsAnOverlapButTouchingIsNot)
{
    // A diamond's corner poking 0.05 or 0.001 into a 100 by 100 square (a common area of a
    // four-millionth of the square, or a ten-billionth) is an overlap, as is a second square reaching
    // 0.001 into it; the diamond's corner or the second square laid flush against its edge is not.
    CNestInstance instance;
    instance.m_stripWidth = 100.0;
    CNestItem square;
    square.m_id = 1;
    square.m_outline = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    square.m_demand = 2;
    CNestItem diamond;
    diamond.m_id = 2;
    diamond.m_outline = {{0, 10}, {10, 0}, {20, 10}, {10, 20}};
    diamond.m_demand = 1;
    instance.m_items = {square, diamond};
    const struct {
        double diamondX, squareX;
        bool sound;
    } cases[] = {{100 - 0.05, 120, false}, {100 - 1e-3, 120, false}, {100, 120, true}, {300, 100, true},
                 {300, 100 - 1e-3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "diamond at " << c.diamondX << ", square at " << c.squareX);
        const CLayResult lay = Lay(instance, {{1, 0, false, 0, 0}, {2, 0, false, c.diamondX, 40}, {1, 0, false, c.squareX, 0}});
        EXPECT_EQ(CLayVerifier::Check(instance, lay).empty(), c.sound);
    }
}

TEST(LayVerifier, EveryCopyHasATurnAndMirrorItsPieceAllows)
{
    // The squares may turn by 0 or 90 degrees (a whole turn more or less is the same turn) and are
    // never mirrored.
    const CNestInstance instance = TwoSquares();
    // Each second copy is moved to lie on the fabric beside the first, so a turn or a mirror is all
    // that can be wrong.
    const struct {
        CPlacement second;
        const char* fault; // nullptr when sound
    } cases[] = {{{3, 90, false, 2, 0}, nullptr},   {{3, 450, false, 2, 0}, nullptr},
                 {{3, -270, false, 2, 0}, nullptr}, {{3, 180, false, 2, 1}, "turn"},
                 {{3, 45, false, 2, 0}, "turn"},    {{3, 90, true, 2, 1}, "mirrored"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second.m_angle << (c.second.m_flipped ? " mirrored" : ""));
        const auto faults = CLayVerifier::Check(instance, Lay(instance, {{3, 0, false, 0, 0}, c.second}));
        if (!c.fault) {
            EXPECT_TRUE(faults.empty()) << faults.front();
        } else {
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_NE(faults.front().find(c.fault), std::string::npos) << faults.front();
        }
    }
}

TEST(LayVerifier, RoundingOfTheIntersectionIsNoOverlap)
{
    // Two thin triangles stacked a hair apart (every corner of the upper one is clearly above the lower
    // one's top edge): the polygon intersection alone returns a sliver of rounding between them.
    CNestInstance instance;
    instance.m_stripWidth = 1.0;
    CNestItem item;
    item.m_id = 7;
    item.m_outline = {{0, 0}, {50, 0.1001}, {3, 0}};
    item.m_demand = 2;
    item.m_angles = {0};
    instance.m_items = {item};
    const CLayResult lay = Lay(instance, {{7, 0, false, 0, 0.006008402771248599}, {7, 0, false, 0, 0.012014961242675782}});
    EXPECT_TRUE(CLayVerifier::Check(instance, lay).empty());
    EXPECT_FALSE(CLayVerifier::Check(instance, Lay(instance, {{7, 0, false, 0, 0}, {7, 0, false, 0, 0.005}})).empty());

    // Two copies of a notched piece touching along a slanted edge and at two corners: the intersection
    // leaves rounding slivers there, far below any real overlap.
    item.m_id = 1;
    item.m_outline = {{0, 0}, {3, 0}, {2, 2}, {3, 4}, {1, 5}, {0, 5}, {-1, 3}, {-1, 1}};
    instance.m_stripWidth = 15;
    instance.m_items = {item};
    EXPECT_TRUE(CLayVerifier::Check(instance, Lay(instance, {{1, 0, false, 1, 0}, {1, 0, false, 4.5, 0}})).empty());
    EXPECT_FALSE(CLayVerifier::Check(instance, Lay(instance, {{1, 0, false, 1, 0}, {1, 0, false, 4.4, 0}})).empty());
}

TEST(LayWriter, JsonKeepsFullPrecisionAndSvgEscapesTheName)
{
    const CNestInstance instance = TwoSquares();
    CLayResult lay = Lay(instance, {{3, 0, false, 0.1 + 0.2, 1.0 / 3.0}, {3, 90, true, 2.000000000000001, 0}});
    lay.m_seconds = 1.25;
    const nlohmann::json j = nlohmann::json::parse(CLayWriter::JsonText(lay));
    EXPECT_EQ(j["placements"][0]["x"].get<double>(), 0.1 + 0.2);
    EXPECT_EQ(j["placements"][0]["y"].get<double>(), 1.0 / 3.0);
    EXPECT_EQ(j["placements"][1]["x"].get<double>(), 2.000000000000001);
    EXPECT_EQ(j["placements"][1]["flipped"].get<bool>(), true);
    EXPECT_EQ(j["placements"][1]["angle"].get<double>(), 90.0);
    EXPECT_EQ(j["placements"][1]["item"].get<int>(), 3);
    EXPECT_EQ(j["used_length"].get<double>(), lay.m_usedLength);
    EXPECT_EQ(j["placed"].get<int>(), 2);
    EXPECT_EQ(j["unplaced"].get<int>(), 0);
    EXPECT_EQ(j["seconds"].get<double>(), 1.25);

    CNestInstance named = instance;
    named.m_name += "\x01\x1f!";
    const std::string svg = CLayWriter::SvgText(named, lay);
    EXPECT_EQ(svg.find("<squares>"), std::string::npos);
    EXPECT_NE(svg.find("two &lt;squares&gt; &amp; more  !"), std::string::npos); // control characters as spaces
    EXPECT_EQ(std::count_if(svg.begin(), svg.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; }),
              0);
    size_t polygons = 0;
    for (size_t at = svg.find("<polygon"); at != std::string::npos; at = svg.find("<polygon", at + 1))
        ++polygons;
    EXPECT_EQ(polygons, 2u);
}

TEST(LayWriter, SvgCaptionCutsTheNameAndStaysInsideThePicture)
{
    const std::string caption = "length 2 (outline units)  utilisation 50.00%  placed 2  unplaced 0  0.0 s";
    const std::string chinese = "\xE8\xA3\x81\xE7\x89\x87"; // two characters of three bytes each
    std::string chineseCut;
    for (int i = 0; i < 24; ++i)
        chineseCut += chinese;
    std::string chineseName;
    for (int i = 0; i < 60; ++i)
        chineseName += chinese;
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct {
        std::string name;
        double secondX; // where the second square lies: 1 for a square lay 2 x 2, 99 for a long one
        std::string shown;
    } cases[] = {
        {"", 1, caption},
        {"two <squares> & more", 1, "two &lt;squares&gt; &amp; more: " + caption},
        {std::string(1000000, 'n'), 1, std::string(48, 'n') + ellipsis + ": " + caption},
        {std::string(48, 'n'), 1, std::string(48, 'n') + ": " + caption},
        {chineseName, 1, chineseCut + ellipsis + ": " + caption},
        {std::string(47, 'a') + "&&&", 1, std::string(47, 'a') + "&amp;" + ellipsis + ": " + caption},
        {"long", 99, "long: length 100 (outline units)  utilisation 1.00%  placed 2  unplaced 0  0.0 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 60));
        CNestInstance instance = TwoSquares();
        instance.m_name = c.name;
        const CLayResult lay = Lay(instance, {{3, 0, false, 0, 0}, {3, 0, false, c.secondX, 0}});
        const std::string svg = CLayWriter::SvgText(instance, lay);
        EXPECT_LT(svg.size(), 2000u);
        std::istringstream box(Attribute(svg, "<svg", "viewBox"));
        double left = 0, top = 0, boxWidth = 0, boxHeight = 0;
        ASSERT_TRUE(box >> left >> top >> boxWidth >> boxHeight);
        const double right = left + boxWidth, bottom = top + boxHeight;
        const double x = std::stod(Attribute(svg, "<text", "x")), y = std::stod(Attribute(svg, "<text", "y"));
        const double size = std::stod(Attribute(svg, "<text", "font-size"));
        const double length = std::stod(Attribute(svg, "<text", "textLength"));
        const size_t shownFrom = svg.find('>', svg.find("<text")) + 1;
        EXPECT_EQ(svg.substr(shownFrom, svg.find("</text>") - shownFrom), c.shown);
        // The fabric is 2 wide, the margin 0.04: the caption's line lies below the fabric, within the
        // picture, and its run from x to x + length too.
        EXPECT_EQ(x, 0.0);
        EXPECT_GT(length, 0.0);
        EXPECT_LE(x + length, right);
        EXPECT_GE(y - size, 2.0);
        EXPECT_LE(y + 0.3 * size, bottom);
        if (c.secondX == 99) { // room enough: the full size
            EXPECT_EQ(size, 1.5 * (0.02 * 2.0));
        }
    }
}
