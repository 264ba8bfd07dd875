// Parts drawn in the ways that measure awkwardly — a dense digitized chain, a narrow dart drawn as
// one part, a part folded back along itself, rings whose ends nearly meet, doubled vertices, the
// group's records in another order — at 40, 64, 65 and 1,000 vertices, graded at their grading
// points in one size through the library's ApplyGradedPoint (a part's inner grading points are
// notches on it). No point of the piece may move further than the largest graded move, and
// every vertex of the part lies where the moves of the grading points either side of it put it, in
// proportion to its arc length along the base-size part, to a thousandth of a millimetre. A vertex
// at a grading point's place (the list keeps one record for places less than 2 apart) moves with
// that grading point: so does the end of a ring that lies at its start.
#include "ExtendFile.h"
#include "GradingTestSupport.h"
#include "Spreading.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "cutpieces/PieceFile.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace spreading_families_test {

using namespace grading_test;

constexpr double kPi = 3.14159265358979;

enum class Shape {
    dense,   // a wave with its vertices 0.7 mm apart
    dart,    // out to a tip 120 mm away and back, the legs 1.5 mm apart at the mouth
    folded,  // three legs of 100 mm, each 0.6 mm beside the one before
    ring,    // a pocket: a circle of radius 40 whose end stops `gap` short of its start
    doubled, // a wave 300 mm long with every seventh vertex given twice
};

struct Family {
    const char* name;
    Shape shape;
    float gap = 0;         // of a ring
    bool reversed = false; // the workspace read from a file whose group's records stand last first
};

std::vector<FloatPoint> Vertices(const Family& f, int n)
{
    std::vector<FloatPoint> out;
    const int half = n / 2;
    for (int i = 0; i < n; ++i) {
        const double s = double(i) / (n - 1);
        switch (f.shape) {
        case Shape::dense:
            out.push_back({0.7f * i, static_cast<float>(4 * std::sin(0.05 * i))});
            break;
        case Shape::dart:
            if (i <= half)
                out.push_back({static_cast<float>(120.0 * i / half), static_cast<float>(1.5 * i / half)});
            else {
                const double t = double(i - half) / (n - 1 - half);
                out.push_back({static_cast<float>(120 * (1 - t)), static_cast<float>(1.5 + 1.5 * t)});
            }
            break;
        case Shape::folded: {
            const int leg = std::min(static_cast<int>(3 * s), 2);
            const double u = 3 * s - leg;
            out.push_back({static_cast<float>(leg % 2 ? 100 * (1 - u) : 100 * u), 0.6f * leg});
            break;
        }
        case Shape::ring: {
            const double a = (2 * kPi - f.gap / 40.0) * s;
            out.push_back({static_cast<float>(40 * std::cos(a)), static_cast<float>(40 * std::sin(a))});
            break;
        }
        case Shape::doubled:
            if (i % 7 == 3)
                out.push_back(out.back());
            else
                out.push_back({static_cast<float>(300 * s), static_cast<float>(20 * std::sin(3 * kPi * s))});
            break;
        }
    }
    return out;
}

CDrawPoly* ChainThrough(const std::vector<FloatPoint>& p)
{
    auto* chain = new CDrawPoly;
    for (size_t i = 0; i + 1 < p.size(); ++i)
        chain->CDrawComposite::AddChild(new CDrawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y));
    return chain;
}

// The part as the piece's first outline element, closed by two lines through (-60, -60); a ring
// as a pocket inside a square of 200. A notch on the part at each of the vertices `notches` makes
// it a grading point.
std::unique_ptr<CDrawPiece> PieceOf(const Family& f, const std::vector<FloatPoint>& v,
                                    const std::vector<int>& notches = {})
{
    std::unique_ptr<CDrawPiece> piece;
    if (f.shape == Shape::ring) {
        piece = cut_test::PathPiece(cut_test::RectanglePath(-100, -100, 200, 200));
        piece->AddInnerEntity(ChainThrough(v), 0);
    } else {
        CDrawFill fill;
        fill.CDrawComposite::AddChild(ChainThrough(v));
        fill.CDrawComposite::AddChild(new CDrawLine(v.back().x, v.back().y, -60, -60));
        fill.CDrawComposite::AddChild(new CDrawLine(-60, -60, v.front().x, v.front().y));
        fill.m_dwState |= DOS_VALID;
        piece = std::make_unique<CDrawPiece>(fill);
    }
    if (!notches.empty()) {
        piece->m_pMarks = new CDrawBlock;
        for (int at : notches) {
            auto* notch = new CDrawNotches;
            notch->CDrawObj::AddPoint(v[static_cast<size_t>(at)].x, v[static_cast<size_t>(at)].y);
            piece->m_pMarks->AddChild(notch);
        }
    }
    return piece;
}

// The workspace as read from its file with the grading point records in the opposite order.
std::unique_ptr<GradingSpace> ReadWithRecordsReversed(GradingSpace& space)
{
    std::vector<uint8_t> file = MakeExtendFileBytes(kExtendHeadText, &space);
    // The records stand just before the size table (a count and 60 bytes a size).
    constexpr size_t kRecord = sizeof(GradePointRecord);
    const size_t records = static_cast<size_t>(space.points.GetCount()) * kRecord;
    const size_t tail = 4 + space.sizes.size() * 60;
    EXPECT_GE(file.size(), records + tail);
    if (file.size() < records + tail)
        return nullptr;
    const size_t start = file.size() - tail - records;
    std::vector<uint8_t> reversed;
    for (size_t at = start + records; at > start; at -= kRecord)
        reversed.insert(reversed.end(), file.begin() + static_cast<std::ptrdiff_t>(at - kRecord),
                        file.begin() + static_cast<std::ptrdiff_t>(at));
    std::copy(reversed.begin(), reversed.end(), file.begin() + static_cast<std::ptrdiff_t>(start));
    return ReadExtendBytes(std::move(file));
}

// A place at which ApplyGradedPoint grades record r: the library grades the group's first key
// record within 3 mm (on either axis) of the place it is given, so the place is one within 3 mm of
// r and of no other key record of the group. Relative to the reference point.
std::optional<FloatPoint> PlaceToGrade(const GradePointRecord* r, const CGradePointList& points, FloatPoint reference)
{
    const auto key = CGradePointList::RecordKey(*r);
    const auto within = [](const GradePointRecord& other, FloatPoint p) {
        return std::fabs(other.x - p.x) <= 3.0f && std::fabs(other.y - p.y) <= 3.0f;
    };
    for (float reach : {0.0f, 1.0f, 2.0f, 2.9f})
        for (int d = 0; d < 8; ++d) {
            const FloatPoint p{static_cast<float>(r->x + reach * std::cos(d * kPi / 4)),
                               static_cast<float>(r->y + reach * std::sin(d * kPi / 4))};
            if (!within(*r, p))
                continue;
            bool alone = true;
            for (auto pos = points.GetHeadPosition(); pos && alone; pos = CGradePointList::GetNext(pos)) {
                const GradePointRecord* other = CGradePointList::GetRecord(pos);
                alone = other == r || !other->key || CGradePointList::RecordKey(*other) != key || !within(*other, p);
            }
            if (alone)
                return FloatPoint{p.x - reference.x, p.y - reference.y};
        }
    return std::nullopt;
}

FloatPoint Move(const CDrawObj* target, const CDrawObj* base, int v)
{
    return {target->GetPointX(v) - base->GetPointX(v), target->GetPointY(v) - base->GetPointY(v)};
}

double Size(FloatPoint d)
{
    return std::hypot(double(d.x), double(d.y));
}

class SpreadingFamilies : public ::testing::Test {
protected:
    DeliverableGuard m_library{Deliverable::Gradlib};
};

TEST_F(SpreadingFamilies, EveryVertexIsABlendOfTheGradedMovesAboutIt)
{
    const Family families[] = {
        {"dense", Shape::dense},
        {"dart", Shape::dart},
        {"folded", Shape::folded},
        {"ring 0.01 mm open", Shape::ring, 0.01f},
        {"ring 0.5 mm open", Shape::ring, 0.5f},
        {"ring 0.99 mm open", Shape::ring, 0.99f},
        {"doubled", Shape::doubled},
        {"dart, records reversed", Shape::dart, 0, true},
        {"dense, records reversed", Shape::dense, 0, true},
    };
    for (const Family& f : families)
        for (int n : {40, 64, 65, 1000}) {
            // The moves of the vertices graded, in turn. A dart's mouth, 1.5 mm wide, is opened by
            // the moves of its ends: closed by them, the outline would cross itself there, and
            // such a grade is refused.
            const bool dart = f.shape == Shape::dart;
            const FloatPoint moves[] = {
                {3, -2}, {dart ? 4.0f : -4.0f, dart ? -1.5f : 1.5f}, {2.5f, 3.5f}, {-1, dart ? 4.5f : -4.5f}};
            SCOPED_TRACE(std::string(f.name) + ", " + std::to_string(n) + " vertices");
            const std::vector<FloatPoint> vertices = Vertices(f, n);
            // The vertices at a third of the way, the start, half way and the end graded in that
            // order (a ring: its start and half way round), each notched so that it is a grading
            // point (the end of a dense part shares the record of a vertex before it).
            std::vector<int> at = {n / 3, 0, n / 2, n - 1};
            if (f.shape == Shape::ring)
                at = {0, (n - 1) / 2};
            auto made = std::make_unique<GradingSpace>();
            ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), made.get()));
            auto cut = CutOf(PieceOf(f, vertices, at), "前片", "面料", "M");
            ASSERT_TRUE(AddCutPiece(cut, made.get()));
            std::unique_ptr<GradingSpace> read;
            if (f.reversed) {
                read = ReadWithRecordsReversed(*made);
                ASSERT_NE(read, nullptr);
            }
            GradingSpace& space = read ? *read : *made;
            const CDrawCutPiece* basePiece = space.pieces[1].get();
            int e = -1;
            for (int k = 0; k < 40 && e < 0; ++k)
                if (const CDrawObj* part = GetPiecePart(basePiece, k, &space); part && part->GetPointCount() == n)
                    e = k;
            ASSERT_GE(e, 0);
            const CDrawObj* base = GetPiecePart(basePiece, e, &space);
            const std::string name = CGradePointList::KeyText(PieceName(basePiece));
            const std::string material = CGradePointList::KeyText(PieceMaterial(basePiece));
            auto recordAt = [&](int v) {
                return CGradePointList::GetRecord(
                    space.points.FindIndexAt(name, material, base->GetPointX(v), base->GetPointY(v)));
            };
            // The grading point a notched vertex makes: the key record nearest to it (its notch
            // joins the record the list keeps for its place).
            auto notchedAt = [&](int v) {
                const GradePointRecord* nearest = nullptr;
                double best = 3.0;
                for (auto pos = space.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
                    const GradePointRecord* r = CGradePointList::GetRecord(pos);
                    const double d = std::hypot(double(r->x) - base->GetPointX(v), double(r->y) - base->GetPointY(v));
                    if (r->key && r->grading && CGradePointList::RecordKey(*r) == std::make_pair(name, material) &&
                        d < best) {
                        best = d;
                        nearest = r;
                    }
                }
                return nearest;
            };
            if (f.reversed) {
                const GradePointRecord* first = recordAt(0);
                const GradePointRecord* last = recordAt(n / 2);
                ASSERT_TRUE(first && last);
                EXPECT_LT(space.points.IndexOf(last), space.points.IndexOf(first));
            }
            const FloatPoint reference{basePiece->m_ptReference.GetPointX(0), basePiece->m_ptReference.GetPointY(0)};
            std::map<const GradePointRecord*, FloatPoint> moved;
            double largest = 0;
            for (size_t g = 0; g < at.size(); ++g) {
                const GradePointRecord* r = notchedAt(at[g]);
                ASSERT_NE(r, nullptr);
                if (moved.count(r))
                    continue;
                const std::optional<FloatPoint> place = PlaceToGrade(r, space.points, reference);
                ASSERT_TRUE(place.has_value()) << "vertex " << at[g];
                moved[r] = moves[g];
                largest = std::max(largest, Size(moves[g]));
                ASSERT_EQ(ApplyGradedPoint(Utf8ToGb("前片"), Utf8ToGb("面料"), *place,
                                           {place->x + moves[g].x, place->y + moves[g].y}, "L", &space),
                          1);
            }
            const CDrawCutPiece* graded = space.pieces[2].get();
            // No point of any part moves further than the largest graded move.
            double worst = 0;
            for (int k = 0; k < 40; ++k) {
                const CDrawObj* b = GetPiecePart(basePiece, k, &space);
                const CDrawObj* t = GetPiecePart(graded, k, &space);
                if (!b || !t)
                    continue;
                ASSERT_EQ(b->GetPointCount(), t->GetPointCount());
                for (int v = 0; v < b->GetPointCount(); ++v)
                    worst = std::max(worst, Size(Move(t, b, v)));
            }
            EXPECT_LE(worst, largest + 1e-3);
            // The part: its brackets (vertices at a grading point) hold that point's move, the
            // vertices between two of them the blend of their moves by arc length.
            const CDrawObj* target = GetPiecePart(graded, e, &space);
            std::vector<double> length(1, 0.0);
            for (int v = 1; v < n; ++v)
                length.push_back(length.back() + std::hypot(double(vertices[v].x) - vertices[v - 1].x,
                                                            double(vertices[v].y) - vertices[v - 1].y));
            std::vector<int> brackets;
            std::map<int, FloatPoint> held;
            for (int v = 0; v < n; ++v) {
                const GradePointRecord* r = recordAt(v);
                if (r && r->grading) {
                    brackets.push_back(v);
                    held[v] = moved.count(r) ? moved[r] : FloatPoint{0, 0};
                }
            }
            ASSERT_TRUE(held.count(0) && held.count(n - 1));
            double off = 0;
            int worstVertex = -1;
            for (size_t i = 0; i + 1 < brackets.size(); ++i) {
                const int a = brackets[i], b = brackets[i + 1];
                const double span = length[b] - length[a];
                for (int v = a; v <= b; ++v) {
                    FloatPoint want = held[a];
                    if (v == b)
                        want = held[b];
                    else if (v > a && span > 1.0) {
                        const double r = (length[v] - length[a]) / span;
                        want = {static_cast<float>((1 - r) * held[a].x + r * held[b].x),
                                static_cast<float>((1 - r) * held[a].y + r * held[b].y)};
                    } else if (v > a)
                        continue;
                    const FloatPoint d = Move(target, base, v);
                    const double miss = std::max(std::fabs(double(d.x) - want.x), std::fabs(double(d.y) - want.y));
                    if (miss > off) {
                        off = miss;
                        worstVertex = v;
                    }
                }
            }
            EXPECT_LE(off, 1e-3) << "at vertex " << worstVertex;
        }
}

// A serpentine outline element of 10,000 vertices 2.5 mm apart, each a following point of its
// own: grading the element's start moves every vertex up to its end in proportion, the spreading
// going as deep as the vertices follow each other.
TEST_F(SpreadingFamilies, APartOfTenThousandVerticesGrades)
{
    const int n = 10000, row = 100;
    std::vector<FloatPoint> v;
    for (int i = 0; i < n; ++i) {
        const int r = i / row, c = i % row;
        v.push_back({2.5f * (r % 2 ? row - 1 - c : c), 5.0f * r});
    }
    GradingSpace space;
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
    auto cut = CutOf(PieceOf({"serpentine", Shape::dense}, v), "前片", "面料", "M");
    ASSERT_TRUE(AddCutPiece(cut, &space));
    const CDrawCutPiece* basePiece = space.pieces[1].get();
    const CDrawPoint ref = basePiece->GetReferencePoint();
    const FloatPoint at{0 - ref.GetPointX(0), 0 - ref.GetPointY(0)};
    ASSERT_EQ(ApplyGradedPoint(Utf8ToGb("前片"), Utf8ToGb("面料"), at, {at.x + 4, at.y - 3}, "L", &space), 1);
    const CDrawObj* base = GetPiecePart(basePiece, 0, &space);
    const CDrawObj* target = GetPiecePart(space.pieces[2].get(), 0, &space);
    ASSERT_EQ(target->GetPointCount(), n);
    const double whole = 2.5 * (n - row) + 5.0 * (n / row - 1);
    double off = 0;
    for (int i = 0; i < n; ++i) {
        const int r = i / row;
        const double along = 2.5 * (i - r) + 5.0 * r;
        const double share = 1 - along / whole;
        const FloatPoint d = Move(target, base, i);
        off = std::max({off, std::fabs(d.x - 4 * share), std::fabs(d.y + 3 * share)});
    }
    EXPECT_LE(off, 1e-3);
}

// A long outline element, a curve or a chain with its nodes 1.5 mm apart (its last node then has no
// record of its own: it lies at the place of the node before it) or 30 mm apart, between straight
// lines that close the piece; with a notch at each of its ends or without. Its start, its end
// where that is a grading point, and the corner after it graded in S and L, as the library and as
// the grading program: in every size each outline element ends where the next one starts.
TEST_F(SpreadingFamilies, AnOutlineStaysClosedAtTheEndsOfALongElement)
{
    struct Case {
        const char* what;
        bool curve;
        float step;
        bool notched;
    };
    const Case cases[] = {
        {"dense curve, notched", true, 1.5f, true},    {"dense curve", true, 1.5f, false},
        {"dense chain, notched", false, 1.5f, true},   {"dense chain", false, 1.5f, false},
        {"sparse curve, notched", true, 30.0f, true},  {"sparse curve", true, 30.0f, false},
        {"sparse chain, notched", false, 30.0f, true}, {"sparse chain", false, 30.0f, false},
    };
    for (Deliverable program : {Deliverable::Gradlib, Deliverable::Gradora})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (program == Deliverable::Gradlib ? ", library" : ", grading program"));
            DeliverableGuard as(program);
            const int n = c.step < 2 ? 1000 : 50;
            std::vector<FloatPoint> v;
            for (int i = 0; i < n; ++i)
                v.push_back({c.step * i, static_cast<float>(20 * std::sin(c.step * i / 150.0))});
            CDrawFill fill;
            if (c.curve) {
                auto* curve = new CDrawCurve;
                for (const FloatPoint& p : v)
                    curve->AppendNode(p.x, p.y, 1.0f, false);
                curve->RecomputeSpline();
                fill.CDrawComposite::AddChild(curve);
            } else {
                fill.CDrawComposite::AddChild(ChainThrough(v));
            }
            const FloatPoint corner{v.back().x, -200};
            fill.CDrawComposite::AddChild(new CDrawLine(v.back().x, v.back().y, corner.x, corner.y));
            fill.CDrawComposite::AddChild(new CDrawLine(corner.x, corner.y, 0, -200));
            fill.CDrawComposite::AddChild(new CDrawLine(0, -200, v.front().x, v.front().y));
            fill.m_dwState |= DOS_VALID;
            auto piece = std::make_unique<CDrawPiece>(fill);
            if (c.notched) {
                piece->m_pMarks = new CDrawBlock;
                for (const FloatPoint& at : {v.front(), v.back()}) {
                    auto* notch = new CDrawNotches;
                    notch->CDrawObj::AddPoint(at.x, at.y);
                    piece->m_pMarks->AddChild(notch);
                }
            }
            GradingSpace space;
            ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
            auto cut = CutOf(std::move(piece), "前片", "面料", "M");
            ASSERT_TRUE(AddCutPiece(cut, &space));
            const CDrawCutPiece* basePiece = space.pieces[1].get();
            const std::string name = CGradePointList::KeyText(PieceName(basePiece));
            const std::string material = CGradePointList::KeyText(PieceMaterial(basePiece));
            const FloatPoint reference{basePiece->m_ptReference.GetPointX(0), basePiece->m_ptReference.GetPointY(0)};
            struct Graded {
                FloatPoint at, s, l;
            };
            const Graded graded[] = {
                {v.back(), {-4, -1.5f}, {4, 1.5f}}, {v.front(), {3, -2}, {-3, 2}}, {corner, {-2, 2.5f}, {2, -2.5f}}};
            int applied = 0;
            for (const Graded& g : graded) {
                const GradePointRecord* r =
                    CGradePointList::GetRecord(space.points.FindIndexAt(name, material, g.at.x, g.at.y));
                ASSERT_NE(r, nullptr);
                if (!r->key)
                    continue; // the end of a dense element without its notch: no grading point
                const std::optional<FloatPoint> place = PlaceToGrade(r, space.points, reference);
                ASSERT_TRUE(place.has_value());
                for (const auto& [size, move] : {std::make_pair("S", g.s), std::make_pair("L", g.l)})
                    ASSERT_EQ(ApplyGradedPoint(Utf8ToGb("前片"), Utf8ToGb("面料"), *place,
                                               {place->x + move.x, place->y + move.y}, size, &space),
                              1);
                ++applied;
            }
            EXPECT_EQ(applied, c.notched || c.step > 2 ? 3 : 2);
            for (int size : {0, 2}) {
                const CDrawCutPiece* graded = space.pieces[static_cast<size_t>(size)].get();
                const int elements = graded->m_pOutline->GetChildCount();
                ASSERT_EQ(elements, 4);
                for (int e = 0; e < elements; ++e) {
                    const CDrawObj* a = graded->m_pOutline->GetChild(e);
                    const CDrawObj* b = graded->m_pOutline->GetChild((e + 1) % elements);
                    const int last = a->GetPointCount() - 1;
                    EXPECT_EQ(a->GetPointX(last), b->GetPointX(0)) << "size " << size << ", element " << e;
                    EXPECT_EQ(a->GetPointY(last), b->GetPointY(0)) << "size " << size << ", element " << e;
                }
            }
        }
}

} // namespace spreading_families_test
