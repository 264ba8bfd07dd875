// A reader of the plotted HPGL of our own, as a plotter takes it: the job's escape, a model's
// framing ("Z,Ux,y,", "Dx,y," and "&x,y,"), and the commands ended by ";" that the page builder and the
// models' set-ups write. It counts pen moves and pages and tells whether every pen-down move ends
// within the page and 3 units (plot units), and keeps every pen-down stroke with its two ends, so
// that a test can find where the pen drew.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hpglread {

// One straight stroke of the pen, down, from (x0, y0) to (x1, y1) (plot units).
struct Stroke {
    int x0, y0, x1, y1;
};

struct ReadPlot {
    bool wellFormed = true;
    int penUps = 0;
    int penDowns = 0;
    int pages = 0;
    bool inside = true;
    std::vector<Stroke> strokes;
};

inline ReadPlot ReadHpgl(const std::string& text, int right, int top)
{
    ReadPlot r;
    bool down = false;
    bool known = false; // where the pen stands
    int penX = 0, penY = 0;
    size_t at = 0;
    auto framing = [&](const char* lead) {
        int x = 0, y = 0, used = 0;
        const std::string format = std::string(lead) + "%d,%d,%n";
        if (std::sscanf(text.c_str() + at, format.c_str(), &x, &y, &used) == 2 && used > 0) {
            at += static_cast<size_t>(used);
            return true;
        }
        // The last command of a set-up may go without its comma ("…&0,0").
        const std::string bare = std::string(lead) + "%d,%d%n";
        used = 0;
        if (std::sscanf(text.c_str() + at, bare.c_str(), &x, &y, &used) == 2 && used > 0) {
            at += static_cast<size_t>(used);
            return true;
        }
        return false;
    };
    while (at < text.size()) {
        if (text.compare(at, 5, "\x1b%-1B") == 0) {
            at += 5;
            if (at < text.size() && text[at] == ';')
                ++at;
            continue;
        }
        if ((text[at] == 'Z' && framing("Z,U")) || (text[at] == 'D' && framing("D")) || (text[at] == '&' && framing("&")))
            continue;
        const size_t end = text.find(';', at);
        if (end == std::string::npos || end - at < 2) {
            r.wellFormed = false;
            break;
        }
        const std::string op = text.substr(at, 2), args = text.substr(at + 2, end - at - 2);
        at = end + 1;
        if (op == "PU") {
            down = false;
            ++r.penUps;
        } else if (op == "PD") {
            down = true;
            ++r.penDowns;
        } else if (op == "PG") {
            ++r.pages;
            continue;
        } else if (op == "IN" || op == "BP" || op == "PS" || op == "SP") {
            continue;
        } else if (op != "PA") {
            r.wellFormed = false;
            continue;
        }
        if (args.empty())
            continue;
        int x = 0, y = 0;
        if (std::sscanf(args.c_str(), "%d,%d", &x, &y) != 2) {
            r.wellFormed = false;
            continue;
        }
        if (down && (x < -3 || x > right + 3 || y < -3 || y > top + 3))
            r.inside = false;
        // Every pair of the command is a move, drawn while the pen is down.
        const char* p = args.c_str();
        char* next = nullptr;
        for (;;) {
            const long px = std::strtol(p, &next, 10);
            if (next == p || *next != ',')
                break;
            p = next + 1;
            const long py = std::strtol(p, &next, 10);
            if (next == p)
                break;
            if (down && known)
                r.strokes.push_back({penX, penY, static_cast<int>(px), static_cast<int>(py)});
            penX = static_cast<int>(px);
            penY = static_cast<int>(py);
            known = true;
            if (*next != ',')
                break;
            p = next + 1;
        }
    }
    return r;
}

// The job rendered for a person to look at, where hp2xx is installed (without the job's escape):
// `name`.hpgl and `name`.png in the folder `folder` of the tests' output.
// The points along the strokes of `from` (every `spacing` units, the ends included) that lie
// farther than `reach` units from every stroke of `on`: how much of one plot the other does not
// draw.
inline int PointsOffStrokes(const ReadPlot& from, const ReadPlot& on, double spacing, double reach)
{
    int off = 0;
    for (const Stroke& s : from.strokes) {
        const int steps = std::max(1, static_cast<int>(std::hypot(s.x1 - s.x0, s.y1 - s.y0) / spacing));
        for (int k = 0; k <= steps; ++k) {
            const double x = s.x0 + (s.x1 - s.x0) * static_cast<double>(k) / steps;
            const double y = s.y0 + (s.y1 - s.y0) * static_cast<double>(k) / steps;
            off += std::none_of(on.strokes.begin(), on.strokes.end(), [&](const Stroke& t) {
                const double dx = t.x1 - t.x0, dy = t.y1 - t.y0, l2 = dx * dx + dy * dy;
                const double u = l2 > 0.0 ? std::clamp(((x - t.x0) * dx + (y - t.y0) * dy) / l2, 0.0, 1.0) : 0.0;
                return std::hypot(t.x0 + u * dx - x, t.y0 + u * dy - y) <= reach;
            });
        }
    }
    return off;
}

inline void RenderForViewing(const std::string& job, const std::string& folder, const std::string& name)
{
    if (::access("/usr/bin/hp2xx", X_OK) != 0)
        return;
    const std::filesystem::path dir = std::filesystem::path(SUITE_TEST_OUTPUT_DIR) / folder;
    std::filesystem::create_directories(dir);
    const std::string escape = "\x1b%-1B;";
    std::ofstream(dir / (name + ".hpgl")) << (job.rfind(escape, 0) == 0 ? job.substr(escape.size()) : job);
    const std::string command =
        "cd " + dir.string() + " && /usr/bin/hp2xx -q -m png -f " + name + ".png " + name + ".hpgl >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / (name + ".png")));
}

} // namespace hpglread
