// The DXF export of the loose drawing: the text of each case against the values worked out by
// hand, a golden file of a small drawing byte for byte, that file read back by a reader of our
// own (entities, vertices, closed flags) and, where it is installed, by an independent DXF
// library; "." decimals under a decimal-comma locale; a file that cannot be written keeps the
// old one.
#include "DxfExport.h"

#include "File.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"
#include "store/PatternData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace dxftest {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a reader of DXF sees in the text: the group codes and values of the ENTITIES section, as
// entities with their vertices and flags.
struct ReadEntity {
    std::string kind;          // "LINE" or "POLYLINE"
    std::vector<double> line;  // x1 y1 x2 y2 of a LINE
    std::vector<std::pair<double, double>> vertices;
    int flags = -1;            // group 70 of a POLYLINE
};

struct ReadDrawing {
    bool wellFormed = false;
    std::vector<ReadEntity> entities;
};

// A reader written from the format's rules alone: pairs of lines, group code then value; a
// POLYLINE's VERTEX entities run to its SEQEND.
ReadDrawing ReadDxf(const std::string& text)
{
    ReadDrawing out;
    std::vector<std::pair<int, std::string>> pairs;
    std::istringstream in(text);
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!code.empty() && code.back() == '\r')
            return out;
        pairs.emplace_back(std::stoi(code), value);
    }
    if (pairs.size() < 4 || pairs[0] != std::pair<int, std::string>(0, "SECTION") ||
        pairs[1] != std::pair<int, std::string>(2, "ENTITIES"))
        return out;
    auto number = [](const std::string& s) {
        size_t used = 0;
        const double v = std::stod(s, &used);
        return used == s.size() ? v : 1e300;
    };
    ReadEntity* current = nullptr;
    bool inVertex = false;
    double vx = 0, vy = 0;
    for (size_t i = 2; i < pairs.size(); ++i) {
        const auto& [c, v] = pairs[i];
        if (c == 0) {
            if (inVertex && current)
                current->vertices.emplace_back(vx, vy);
            inVertex = false;
            if (v == "LINE" || v == "POLYLINE") {
                out.entities.push_back({v, {}, {}, -1});
                current = &out.entities.back();
            } else if (v == "VERTEX") {
                if (!current || current->kind != "POLYLINE")
                    return out;
                inVertex = true;
            } else if (v == "SEQEND") {
                current = nullptr;
            } else if (v == "ENDSEC") {
                out.wellFormed = i + 2 == pairs.size() && pairs[i + 1] == std::pair<int, std::string>(0, "EOF");
                return out;
            } else {
                return out;
            }
            continue;
        }
        if (c == 8 && v != "0")
            return out;
        if (inVertex && c == 10)
            vx = number(v);
        else if (inVertex && c == 20)
            vy = number(v);
        else if (current && current->kind == "LINE" && (c == 10 || c == 20 || c == 11 || c == 21))
            current->line.push_back(number(v));
        else if (current && current->kind == "POLYLINE" && c == 70)
            current->flags = std::stoi(v);
    }
    return out;
}

CDrawComposite* TwoSeparateLines()
{
    auto* c = new CDrawComposite;
    c->AddChild(new CDrawLine(0, 0, 10, 0));
    c->AddChild(new CDrawLine(20, 5, 30, 5));
    return c;
}

CDrawCurve* CollinearCurve()
{
    auto* curve = new CDrawCurve;
    curve->AppendNode(0, 0, 1.0f, false);
    curve->AppendNode(10, 0, 1.0f, false);
    curve->AppendNode(20, 0, 1.0f, true);
    return curve;
}

CDrawText* AText()
{
    auto* t = new CDrawText;
    t->m_strText = "A";
    return t;
}

CDrawPiece* APiece()
{
    auto* piece = new CDrawPiece;
    return piece;
}

struct Case {
    const char* name;
    std::function<std::vector<CDrawObj*>()> make;
    std::string body; // between the start and the end text
};

const std::string kStart = "0\nSECTION\n2\nENTITIES\n";
const std::string kEnd = "0\nENDSEC\n0\nEOF\n";

std::string Polyline(int flag, const std::vector<const char*>& vertices)
{
    std::string s = "0\nPOLYLINE\n8\n0\n66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n70\n" + std::to_string(flag) + "\n";
    for (size_t i = 0; i + 1 < vertices.size(); i += 2)
        s += std::string("0\nVERTEX\n8\n0\n10\n") + vertices[i] + "\n20\n" + vertices[i + 1] + "\n30\n0.0\n";
    return s + "0\nSEQEND\n8\n0\n";
}

std::string Line(const char* x1, const char* y1, const char* x2, const char* y2)
{
    return std::string("0\nLINE\n8\n0\n10\n") + x1 + "\n20\n" + y1 + "\n30\n0.0\n11\n" + x2 + "\n21\n" + y2 +
           "\n31\n0.0\n";
}

std::string Export(const std::vector<CDrawObj*>& objects)
{
    CPatternData doc;
    for (CDrawObj* o : objects)
        doc.AddObject(o);
    return BuildDxfText(doc);
}

TEST(DxfExportTest, EachKindOfEntityGivesTheTextWorkedOutByHand)
{
    const std::vector<Case> cases = {
        {"empty drawing", [] { return std::vector<CDrawObj*>{}; }, ""},
        {"point at (10, 20)", [] { return std::vector<CDrawObj*>{new CDrawPoint(10, 20)}; },
         Line("7.9", "17.9", "12.1", "22.1") + Line("7.9", "22.1", "12.1", "17.9")},
        {"line truncated to tenths",
         [] { return std::vector<CDrawObj*>{new CDrawLine(0, 0, 100.06f, 50.04f)}; },
         Polyline(0, {"0.0", "0.0", "100.0", "50.0"})},
        {"negative coordinates truncated toward zero",
         [] { return std::vector<CDrawObj*>{new CDrawLine(-12.34f, -0.05f, 5, 5)}; },
         Polyline(0, {"-12.3", "0.0", "5.0", "5.0"})},
        {"three points on one line", [] { return std::vector<CDrawObj*>{CollinearCurve()}; },
         Polyline(0, {"0.0", "0.0", "20.0", "0.0"})},
        {"composite of two separate lines", [] { return std::vector<CDrawObj*>{TwoSeparateLines()}; },
         Polyline(0, {"0.0", "0.0", "10.0", "0.0"}) + Polyline(0, {"20.0", "5.0", "30.0", "5.0"})},
        {"texts and pieces leave no trace", [] { return std::vector<CDrawObj*>{AText(), APiece()}; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Export(c.make());
        EXPECT_EQ(text, kStart + c.body + kEnd);
        EXPECT_TRUE(ReadDxf(text).wellFormed);
    }
    // The empty drawing is the start and end texts: eight lines.
    const std::string empty = Export({});
    EXPECT_EQ(std::count(empty.begin(), empty.end(), '\n'), 8);
}

TEST(DxfExportTest, OnlyALoopIsFlaggedClosed)
{
    // A full circle comes back as a loop; an open polyline of several points stays open.
    auto* open = new CDrawCurve;
    open->AppendNode(0, 0, 1.0f, false);
    open->AppendNode(50, 40, 1.0f, false);
    open->AppendNode(100, 0, 1.0f, true);
    const ReadDrawing read = ReadDxf(Export({new CDrawArc(0, 0, 30, 0, 7.0f), open}));
    ASSERT_TRUE(read.wellFormed);
    ASSERT_EQ(read.entities.size(), 2u);
    EXPECT_EQ(read.entities[0].flags, 1);
    ASSERT_GT(read.entities[0].vertices.size(), 8u);
    EXPECT_EQ(read.entities[1].flags, 0);
    EXPECT_GT(read.entities[1].vertices.size(), 2u);
    EXPECT_NE(read.entities[1].vertices.front(), read.entities[1].vertices.back());
}

// A small drawing of every kind the export writes.
std::vector<CDrawObj*> GoldenDrawing()
{
    return {new CDrawPoint(10, 20), new CDrawLine(0, 0, 100.06f, 50.04f), TwoSeparateLines(),
            new CDrawLine(-12.34f, -20, -50, -60.5f), new CDrawArc(200, 100, 25, 0, 7.0f), AText(), APiece()};
}

TEST(DxfExportTest, TheGoldenDrawingIsWrittenByteForByteAndReadsBack)
{
    const fs::path dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "dxf";
    fs::create_directories(dir);
    const fs::path path = dir / "golden.dxf";
    CPatternData doc;
    for (CDrawObj* o : GoldenDrawing())
        doc.AddObject(o);
    WriteDxfFile(path.string(), doc);
    const std::string written = ReadText(path);
    EXPECT_EQ(written, ReadText(fs::path(SUITE_TEST_DATA_DIR) / "drawing.dxf"));
    EXPECT_EQ(written.find('\r'), std::string::npos);

    const ReadDrawing read = ReadDxf(written);
    ASSERT_TRUE(read.wellFormed);
    // Two LINEs of the cross, the line, the composite's two lines, the negative line, the circle.
    ASSERT_EQ(read.entities.size(), 7u);
    EXPECT_EQ(read.entities[0].line, (std::vector<double>{7.9, 17.9, 12.1, 22.1}));
    EXPECT_EQ(read.entities[1].line, (std::vector<double>{7.9, 22.1, 12.1, 17.9}));
    const std::vector<std::pair<double, double>> line = {{0.0, 0.0}, {100.0, 50.0}};
    EXPECT_EQ(read.entities[2].vertices, line);
    EXPECT_EQ(read.entities[5].vertices, (std::vector<std::pair<double, double>>{{-12.3, -20.0}, {-50.0, -60.5}}));
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(read.entities[static_cast<size_t>(i)].flags, 0) << i;
    EXPECT_EQ(read.entities[6].flags, 1);

    // An independent DXF library, where the system has it, reads the same entities.
    const char* python = "/usr/bin/python3";
    if (::access(python, X_OK) != 0 || std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        GTEST_SKIP() << "ezdxf is not installed";
    const fs::path script = dir / "read.py";
    std::ofstream(script) << "import sys, ezdxf\n"
                             "doc = ezdxf.readfile(sys.argv[1])\n"
                             "for e in doc.modelspace():\n"
                             "    if e.dxftype() == 'LINE':\n"
                             "        print('LINE %.1f %.1f %.1f %.1f' % (e.dxf.start[0], e.dxf.start[1], e.dxf.end[0], "
                             "e.dxf.end[1]))\n"
                             "    else:\n"
                             "        v = list(e.points())\n"
                             "        print('%s %d %d %.1f %.1f' % (e.dxftype(), e.is_closed, len(v), v[0][0], v[0][1]))\n";
    const fs::path listing = dir / "read.txt";
    const std::string command = std::string(python) + " " + script.string() + " " + path.string() + " > " +
                                listing.string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(listing);
    EXPECT_EQ(ReadText(listing), "LINE 7.9 17.9 12.1 22.1\n"
                                 "LINE 7.9 22.1 12.1 17.9\n"
                                 "POLYLINE 0 2 0.0 0.0\n"
                                 "POLYLINE 0 2 0.0 0.0\n"
                                 "POLYLINE 0 2 20.0 5.0\n"
                                 "POLYLINE 0 2 -12.3 -20.0\n"
                                 "POLYLINE 1 " +
                                     std::to_string(read.entities[6].vertices.size()) + " 225.0 100.0\n");
}

TEST(DxfExportTest, NumbersKeepTheDecimalPointUnderADecimalCommaLocale)
{
    // A locale of its own, made where the system can make one: the machine may have none installed.
    const fs::path dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "dxf-locale";
    fs::create_directories(dir);
    const std::string made = "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    if (!fs::exists(dir / "de_DE.UTF-8"))
        (void)std::system(made.c_str());
    const char* oldPath = std::getenv("LOCPATH");
    const std::string keptPath = oldPath ? oldPath : "";
    ::setenv("LOCPATH", dir.c_str(), 1);
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    const std::string text = Export({new CDrawLine(1.25f, 2.5f, 3, 4)});
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (oldPath)
        ::setenv("LOCPATH", keptPath.c_str(), 1);
    else
        ::unsetenv("LOCPATH");
    if (!comma || std::string(probe) != "1,5")
        GTEST_SKIP() << "no decimal-comma locale can be made here";
    EXPECT_EQ(text, kStart + Polyline(0, {"1.2", "2.5", "3.0", "4.0"}) + kEnd);
}

TEST(DxfExportTest, AFileThatCannotBeWrittenKeepsTheOldOneAndSaysWhy)
{
    const fs::path dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "dxf-refused";
    fs::remove_all(dir);
    fs::create_directories(dir);
    CPatternData doc;
    doc.AddObject(new CDrawLine(0, 0, 10, 10));
    // A folder in the way of the file: refused whoever runs the test.
    fs::create_directories(dir / "taken.dxf");
    EXPECT_THROW(WriteDxfFile((dir / "taken.dxf").string(), doc), CFileException);
    EXPECT_TRUE(fs::is_directory(dir / "taken.dxf"));
    // A file under a plain file is no path at all.
    std::ofstream(dir / "plain") << "x";
    EXPECT_THROW(WriteDxfFile((dir / "plain" / "a.dxf").string(), doc), CFileException);

    // A read-only folder keeps the old file whole (the superuser may write there all the same).
    WriteDxfFile((dir / "old.dxf").string(), doc);
    const std::string old = ReadText(dir / "old.dxf");
    doc.AddObject(new CDrawLine(5, 5, 20, 20));
    ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);
    if (::access(dir.c_str(), W_OK) == 0) {
        ::chmod(dir.c_str(), 0700);
        GTEST_SKIP() << "the folder stays writable for this user";
    }
    EXPECT_THROW(WriteDxfFile((dir / "old.dxf").string(), doc), CFileException);
    ::chmod(dir.c_str(), 0700);
    EXPECT_EQ(ReadText(dir / "old.dxf"), old);
}

} // namespace dxftest
