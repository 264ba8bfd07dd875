// The point grading amounts without the dialog: relative and absolute both ways with the base
// first, in the middle and last (the third column too), the turned frame, the 90-degree turns,
// equal division, a one-size table and the formula fields.
#include "TextCodec.h"
#include "grade/PointGradeAmounts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

PointGradeAmounts Table(const std::vector<std::vector<double>>& rows, int base)
{
    PointGradeAmounts t(static_cast<int>(rows.size()), base, static_cast<int>(rows[0].size()));
    for (int r = 0; r < t.Rows(); ++r)
        for (int c = 0; c < t.Columns(); ++c)
            t.Set(r, c, rows[static_cast<size_t>(r)][static_cast<size_t>(c)]);
    return t;
}

void ExpectColumn(const PointGradeAmounts& t, int column, const std::vector<double>& want)
{
    ASSERT_EQ(t.Rows(), static_cast<int>(want.size()));
    for (int r = 0; r < t.Rows(); ++r)
        EXPECT_NEAR(t.Get(r, column), want[static_cast<size_t>(r)], 1e-4) << "row " << r << " column " << column;
}

} // namespace

TEST(PointGradeAmounts, RelativeAndAbsoluteBothWays)
{
    struct Case {
        int base;
        std::vector<double> absolute, relative;
    } cases[] = {
        {0, {0, 5, 12, 20}, {0, 5, 7, 8}},
        {2, {-10, -4, 0, 5, 10}, {-6, -4, 0, 5, 5}},
        {3, {-9, -5, -2, 0}, {-4, -3, -2, 0}},
        {1, {-3, 0}, {-3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        std::vector<std::vector<double>> rows;
        for (double v : c.absolute)
            rows.push_back({v, 2 * v, -v}); // dX, dY and the third column
        PointGradeAmounts t = Table(rows, c.base);
        t.ConvertMode(kAbsoluteAmounts, kRelativeAmounts);
        for (int col = 0; col < 3; ++col) {
            std::vector<double> want;
            for (double v : c.relative)
                want.push_back(col == 0 ? v : col == 1 ? 2 * v : -v);
            ExpectColumn(t, col, want);
        }
        EXPECT_NEAR(t.AbsoluteAmount(0, kAmountX), c.absolute[0], 1e-9);
        t.ConvertMode(kRelativeAmounts, kAbsoluteAmounts);
        ExpectColumn(t, kAmountX, c.absolute);
        std::vector<double> negated;
        for (double a : c.absolute)
            negated.push_back(-a);
        ExpectColumn(t, kAmountL, negated);
        // The same mode again changes nothing.
        t.ConvertMode(kAbsoluteAmounts, kAbsoluteAmounts);
        ExpectColumn(t, kAmountX, c.absolute);
    }
}

TEST(PointGradeAmounts, EmptyCellsStayEmptyAndReadZero)
{
    PointGradeAmounts t(4, 1, 2);
    t.Clear(0, kAmountX);
    t.Set(2, kAmountX, 5);
    t.Set(3, kAmountX, 5);
    t.Clear(1, kAmountX); // the base keeps its 0
    EXPECT_TRUE(t.IsSet(1, kAmountX));
    t.ConvertMode(kRelativeAmounts, kAbsoluteAmounts);
    EXPECT_FALSE(t.IsSet(0, kAmountX));
    ExpectColumn(t, kAmountX, {0, 0, 5, 10});
    t.ConvertMode(kAbsoluteAmounts, kRelativeAmounts);
    EXPECT_FALSE(t.IsSet(0, kAmountX));
    ExpectColumn(t, kAmountX, {0, 0, 5, 5});
    t.ClearXY();
    EXPECT_FALSE(t.IsSet(3, kAmountY));
    EXPECT_TRUE(t.IsSet(1, kAmountY));
}

TEST(PointGradeAmounts, TurnedFrame)
{
    PointGradeAmounts t(2, 0, 2);
    t.Set(1, kAmountX, 10);
    t.Set(1, kAmountY, 0);
    t.Rotate(30, 0);
    EXPECT_NEAR(t.Get(1, kAmountX), 8.660, 5e-4);
    EXPECT_NEAR(t.Get(1, kAmountY), -5.000, 5e-4);
    t.Rotate(0, 30);
    EXPECT_NEAR(t.Get(1, kAmountX), 10, 1e-4);
    EXPECT_NEAR(t.Get(1, kAmountY), 0, 1e-4);

    double u = 0, v = 0, dx = 0, dy = 0;
    ToTurnedFrame(10, 0, 30, &u, &v);
    EXPECT_NEAR(u, 8.660, 5e-4);
    EXPECT_NEAR(v, -5.000, 5e-4);
    FromTurnedFrame(10, 0, 90, &dx, &dy);
    EXPECT_NEAR(dx, 0, 1e-5);
    EXPECT_NEAR(dy, 10, 1e-5);

    struct Turn {
        double from, ccw, cw;
    } turns[] = {{120, -150, 30}, {-120, -30, 150}, {0, 90, -90}, {180, -90, 90}, {-180, -90, 90}};
    for (const Turn& c : turns) {
        EXPECT_DOUBLE_EQ(TurnCounterClockwise90(c.from), c.ccw) << c.from;
        EXPECT_DOUBLE_EQ(TurnClockwise90(c.from), c.cw) << c.from;
    }
}

TEST(PointGradeAmounts, EqualDivisionZeroAndNegate)
{
    struct Case {
        int rows, base, mode, seedRow;
        double seed;
        std::vector<double> want;
    } cases[] = {
        {5, 2, kAbsoluteAmounts, 3, 5, {-10, -5, 0, 5, 10}},
        {5, 2, kRelativeAmounts, 3, 5, {-5, -5, 0, 5, 5}},
        {4, 3, kAbsoluteAmounts, 2, 2, {6, 4, 2, 0}},
        {4, 3, kRelativeAmounts, 2, 2, {2, 2, 2, 0}},
        {3, 0, kAbsoluteAmounts, 1, 3, {0, 3, 6}},
    };
    for (const Case& c : cases) {
        PointGradeAmounts t(c.rows, c.base, 3);
        t.Set(c.seedRow, kAmountL, c.seed);
        t.DivideEqually(kAmountL, c.mode);
        ExpectColumn(t, kAmountL, c.want);
    }

    PointGradeAmounts t = Table({{1, 2}, {0, 0}, {3, -4}}, 1);
    t.Negate(kAmountY);
    ExpectColumn(t, kAmountY, {-2, 0, 4});
    t.Zero(kAmountX);
    ExpectColumn(t, kAmountX, {0, 0, 0});

    // One size, the base: nothing changes.
    PointGradeAmounts one(1, 0, 3);
    for (int mode : {kAbsoluteAmounts, kRelativeAmounts})
        one.DivideEqually(kAmountX, mode);
    one.Negate(kAmountX);
    one.Zero(kAmountY);
    one.ConvertMode(kRelativeAmounts, kAbsoluteAmounts);
    one.Rotate(45, 0);
    one.Set(0, kAmountX, 7);
    EXPECT_EQ(one.Get(0, kAmountX), 0);
    EXPECT_EQ(one.Get(0, kAmountY), 0);
}

TEST(PointGradeAmounts, FormulaFields)
{
    const std::string han = Utf8ToGb("胸"); // two bytes
    const std::string ascii99(99, 'a');
    const std::string cut = std::string(98, 'a') + han; // 100 bytes, the character across the end

    EXPECT_EQ(FitFormula(ascii99), ascii99);
    EXPECT_EQ(FitFormula(ascii99 + "b"), ascii99);
    EXPECT_EQ(FitFormula(cut), std::string(98, 'a'));


    char field[100];
    std::memset(field, 'x', sizeof field);
    StoreFormula(field, ascii99 + "bcd");
    EXPECT_EQ(std::string(field), ascii99);
    StoreFormula(field, "P3/4");
    EXPECT_EQ(std::string(field), "P3/4");

    std::string out = "kept";
    EXPECT_TRUE(MirrorFormula("P3/4", &out));
    EXPECT_EQ(out, "-(P3/4)");
    EXPECT_TRUE(MirrorFormula(std::string(96, 'a'), &out));
    EXPECT_EQ(out.size(), 99u);
    out = "kept";
    EXPECT_FALSE(MirrorFormula(std::string(97, 'a'), &out));
    EXPECT_EQ(out, "kept");
}
