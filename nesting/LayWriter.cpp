#include "LayWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace nest {

namespace {

// Creates a new file of a name of its own beside `path` (where the finished file goes by a rename)
// and gives its descriptor, or throws CNestError with the system's cause. The file is created with
// the usual permissions (0666 less the umask), as any output file.
int CreateBeside(const std::string& path, std::string& temp)
{
    int fd = -1;
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08x%08x", static_cast<unsigned>(seed()), static_cast<unsigned>(seed()));
        temp = path + suffix;
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw CNestError("cannot write " + path + ": " + std::strerror(errno));
    return fd;
}

// Writes a new file beside the target and renames it over the target, so a reader never sees half a
// file.
void WriteWhole(const std::string& path, const std::string& text)
{
    std::string temp;
    const int fd = CreateBeside(path, temp);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = errno;
            close(fd);
            unlink(temp.c_str());
            throw CNestError("cannot write " + path + ": " + std::strerror(err));
        }
        done += static_cast<size_t>(n);
    }
    int err = fsync(fd) != 0 ? errno : 0;
    if (close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && std::rename(temp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        unlink(temp.c_str());
        throw CNestError("cannot write " + path + ": " + std::strerror(err));
    }
}

// The instance name comes from the file: never let it become markup.
std::string XmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // XML allows no control characters but tab and line ends, not even escaped.
            const unsigned char u = static_cast<unsigned char>(c);
            out += u < 0x20 && u != '\t' && u != '\n' && u != '\r' ? ' ' : c;
        }
    }
    return out;
}

// The instance name as the caption shows it: at most kCaptionName characters, never one cut in two,
// an ellipsis where the name goes on.
std::string CaptionName(const std::string& name)
{
    constexpr size_t kCaptionName = 48;
    size_t characters = 0;
    for (size_t at = 0; at < name.size(); ++at)
        if ((static_cast<unsigned char>(name[at]) & 0xC0) != 0x80 && characters++ == kCaptionName)
            return name.substr(0, at) + "\u2026";
    return name;
}

// A generous width of a caption in ems: 0.6 a Latin character, 1 any other (a Chinese one is square).
double CaptionEms(const std::string& text)
{
    double ems = 0.0;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        ems += u < 0x80 ? 0.6 : (u & 0xC0) == 0xC0 ? 1.0 : 0.0;
    }
    return std::max(ems, 1.0);
}

} // namespace

std::string CLayWriter::JsonText(const CLayResult& lay)
{
    nlohmann::ordered_json j;
    j["used_length"] = lay.m_usedLength;
    j["utilisation"] = lay.m_utilisation;
    j["placed"] = lay.m_placed;
    j["unplaced"] = lay.m_unplaced;
    j["seconds"] = lay.m_seconds;
    j["placements"] = nlohmann::ordered_json::array();
    for (const CPlacement& p : lay.m_placements)
        j["placements"].push_back(
            {{"item", p.m_item}, {"angle", p.m_angle}, {"flipped", p.m_flipped}, {"x", p.m_x}, {"y", p.m_y}});
    j["unplaced_items"] = lay.m_unplacedItems;
    return j.dump(1) + "\n";
}

std::string CLayWriter::SvgText(const CNestInstance& instance, const CLayResult& lay)
{
    std::map<int, const CNestItem*> byId;
    std::map<int, int> colourIndex;
    for (const CNestItem& item : instance.m_items) {
        byId[item.m_id] = &item;
        colourIndex[item.m_id] = static_cast<int>(colourIndex.size());
    }
    const double width = instance.m_stripWidth;
    const double length = std::max(lay.m_usedLength, width * 0.01);
    const double margin = 0.02 * width;

    // Copies left out of the lay stand in a row beside the fabric, each in the allowed turn that
    // comes nearest to fitting across it (the lowest), their lower edges on the fabric's.
    struct SLeftOut {
        int id;
        COutline outline;
    };
    std::vector<SLeftOut> leftOut;
    double right = length, tallest = 0.0;
    const double leftOutStart = length + 3 * margin;
    for (int id : lay.m_unplacedItems) {
        auto it = byId.find(id);
        if (it == byId.end())
            continue;
        COutline best;
        SBox bestBox;
        for (double angle : it->second->m_angles) {
            COutline outline = PlacedOutline(*it->second, CPlacement{id, angle, false, 0.0, 0.0});
            const SBox box = BoundingBox(outline);
            if (best.empty() || box.Height() < bestBox.Height()) {
                best = std::move(outline);
                bestBox = box;
            }
        }
        const double x = leftOut.empty() ? leftOutStart : right + margin;
        for (SPoint& q : best) {
            q.x += x - bestBox.x0;
            q.y -= bestBox.y0;
        }
        right = x + bestBox.Width();
        tallest = std::max(tallest, bestBox.Height());
        leftOut.push_back({id, std::move(best)});
    }
    // The picture's height: the fabric, or a taller copy left out, and room above that for the
    // label of the copies left out.
    const double height = std::max(width, tallest);
    const double top = leftOut.empty() ? -margin : std::min(-margin, height - tallest - 3 * margin);
    const double viewWidth = right + 2 * margin, viewHeight = height + 4 * margin - top;

    std::ostringstream svg;
    svg.precision(17);
    // y runs up the fabric, as in the lay; the picture flips it so the lay reads as drawn.
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << -margin << " " << top << " " << viewWidth << " "
        << viewHeight << "\" width=\"1600\" height=\"" << static_cast<int>(std::ceil(1600 * viewHeight / viewWidth))
        << "\">\n";
    svg << "<rect x=\"" << -margin << "\" y=\"" << top << "\" width=\"" << viewWidth << "\" height=\"" << viewHeight
        << "\" fill=\"white\"/>\n";
    svg << "<g transform=\"translate(0 " << height << ") scale(1 -1)\">\n";
    svg << "<rect x=\"0\" y=\"0\" width=\"" << length << "\" height=\"" << width
        << "\" fill=\"#f4f1e8\" stroke=\"#555\" stroke-width=\"" << width * 0.002 << "\"/>\n";
    for (const CPlacement& p : lay.m_placements) {
        auto it = byId.find(p.m_item);
        if (it == byId.end())
            continue;
        const int hue = (colourIndex[p.m_item] * 47) % 360;
        svg << "<polygon fill=\"hsl(" << hue << ",55%,70%)\" stroke=\"#333\" stroke-width=\"" << width * 0.0015
            << "\" points=\"";
        for (const SPoint& q : PlacedOutline(*it->second, p))
            svg << q.x << "," << q.y << " ";
        svg << "\"/>\n";
    }
    // Copies left out: hatched in red with a dashed edge, each named.
    for (const SLeftOut& l : leftOut) {
        svg << "<polygon class=\"not-laid\" fill=\"#f6d5d5\" stroke=\"#c00\" stroke-width=\"" << width * 0.0015
            << "\" stroke-dasharray=\"" << width * 0.01 << "\" points=\"";
        for (const SPoint& q : l.outline)
            svg << q.x << "," << q.y << " ";
        svg << "\"><title>piece " << l.id << ": not laid</title></polygon>\n";
    }
    svg << "</g>\n";
    if (!leftOut.empty()) {
        const std::string label = "not laid (too wide for the fabric)";
        const double room = right - leftOutStart + margin;
        const double fontSize = std::min(1.5 * margin, room / CaptionEms(label));
        svg << "<text class=\"not-laid\" x=\"" << leftOutStart << "\" y=\"" << height - tallest - 0.8 * margin
            << "\" font-size=\"" << fontSize << "\" textLength=\"" << std::min(CaptionEms(label) * fontSize, room)
            << "\" font-family=\"sans-serif\" fill=\"#c00\">" << label << "</text>\n";
    }
    // The figures of the lay, in the outlines' own units (millimetres for garment pieces).
    char caption[200];
    std::snprintf(caption, sizeof caption,
                  "length %s (outline units)  utilisation %.2f%%  placed %d  unplaced %d  %.1f s",
                  NumberText(std::round(lay.m_usedLength * 100) / 100).c_str(), lay.m_utilisation * 100, lay.m_placed,
                  lay.m_unplaced, lay.m_seconds);
    // The caption stays inside the picture, from x = 0 to its right edge (a short lay of a wide fabric
    // would cut it off): its font shrinks to fit, and its length is set so that it fits whatever font
    // the viewer takes.
    const std::string text = (instance.m_name.empty() ? "" : CaptionName(instance.m_name) + ": ") + caption;
    const double room = right + margin;
    const double fontSize = std::min(1.5 * margin, room / CaptionEms(text));
    svg << "<text x=\"0\" y=\"" << height + 2.5 * margin << "\" font-size=\"" << fontSize << "\" textLength=\""
        << std::min(CaptionEms(text) * fontSize, room) << "\" font-family=\"sans-serif\">" << XmlEscape(text)
        << "</text>\n</svg>\n";
    return svg.str();
}

void CLayWriter::CheckWritable(const std::string& path)
{
    // A folder cannot be replaced by a file.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw CNestError("cannot write " + path + ": " + std::strerror(EISDIR));
    // The file is written beside its place and renamed over it: what must be possible is making a
    // file there. The trial file goes at once, and the file already in place is not touched.
    std::string temp;
    const int fd = CreateBeside(path, temp);
    close(fd);
    unlink(temp.c_str());
}

void CLayWriter::WriteJson(const std::string& path, const CLayResult& lay)
{
    WriteWhole(path, JsonText(lay));
}

void CLayWriter::WriteSvg(const std::string& path, const CNestInstance& instance, const CLayResult& lay)
{
    WriteWhole(path, SvgText(instance, lay));
}

} // namespace nest
