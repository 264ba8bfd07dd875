// The calculator's evaluator: grammar, constants, functions against the standard library, part
// variables, and errors that stop with their position instead of giving a plausible value.
#include "FormulaParser.h"

#include "MessageBox.h"
#include "TextCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class FormulaParserTest : public ::testing::Test {
protected:
    FormulaParserTest()
    {
        for (int i = 1; i <= 9; ++i)
            parser.SetConstant(i, i * 10.0);
        parser.SetPartVariableCount(2);
        parser.SetPartVariable(0, Utf8ToGb("胸围"), 88.0);
        parser.SetPartVariable(1, Utf8ToGb("腰围"), 70.5);
    }

    // Calculates; the error position and text go to pos and text.
    double Calc(const std::string& formula, double x = 2.0)
    {
        pos = 12345;
        text = "stale";
        return parser.Calculate(formula, x, pos, text);
    }

    CFormulaParser parser;
    CMessageBoxCapture boxes;
    size_t pos = 0;
    std::string text;
};

TEST_F(FormulaParserTest, GrammarGivesTheDocumentedValues)
{
    const struct {
        const char* formula;
        double value;
    } cases[] = {
        {"2+3*4", 14.0},     {"(2+3)*4", 20.0},    {"2^3^2", 64.0},
        {"-2^2", 4.0},       {"2*-3", -6.0},       {"2+", 2.0},
        {"+5", 5.0},         {"*5", 0.0},          {"(2+3", 5.0},
        {" 1 2 ", 1.0},      {"1.2.3", 1.2},       {"0^2", 0.0},
        {"(-2)^2", 4.0},     {"(-2)^3", -8.0},     {"x*3", 6.0},
        {"X+b", 12.0},       {"B+F+G+H+J", 150.0}, {"k*m/n/u", 60.0 * 70.0 / 80.0 / 90.0},
        {"10 - 2 - 3", 5.0}, {"3*v", 0.0},         {"V+1", 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Calc(c.formula), c.value) << c.formula;
        EXPECT_EQ(pos, 0u) << c.formula;
        EXPECT_EQ(text, "") << c.formula;
    }
    EXPECT_DOUBLE_EQ(Calc("x/x", 0.0), 1.0); // x = 0 is taken as 1e-99
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(FormulaParserTest, FunctionsMatchTheStandardLibrary)
{
    const struct {
        const char* formula;
        double value;
    } cases[] = {
        {"abs(-2.5)", 2.5},
        {"sqr(2)", std::sqrt(2.0)},
        {"sinh(0.5)", std::sinh(0.5)},
        {"cosh(0.5)", std::cosh(0.5)},
        {"tanh(0.5)", std::tanh(0.5)},
        {"arctan(0.5)", std::atan(0.5)},
        {"ln(2)", std::log(2.0)},
        {"log(2)", std::log10(2.0)},
        {"exp(41)", std::exp(41.0)},
        {"Sin(0.5)", std::sin(0.5)},
        {"COS 0.5", std::cos(0.5)},
        {"tan(0.5)", std::tan(0.5)},
        {"arcsin(0.5)", std::asin(0.5)},
        {"arccos(-1)", std::acos(-1.0)},
        {"int(-2.7)", -2.0},
        {"rad(180)", M_PI},
        {"deg(1)", 180.0 / M_PI},
        {"arsinh(0.5)", std::asinh(0.5)},
        {"arcosh(2)", std::acosh(2.0)},
        {"artanh(0.5)", std::atanh(0.5)},
        {"2*sin(rad(30))", 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Calc(c.formula), c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.formula;
        EXPECT_EQ(pos, 0u) << c.formula;
    }
}

TEST_F(FormulaParserTest, PartVariablesAreReadBetweenAngleBrackets)
{
    EXPECT_DOUBLE_EQ(Calc(Utf8ToGb("<胸围>/4")), 22.0);
    EXPECT_DOUBLE_EQ(Calc(Utf8ToGb("<腰围> - <胸围>")), 70.5 - 88.0);
    EXPECT_EQ(pos, 0u);
}

TEST_F(FormulaParserTest, ErrorsStopWithTheirPositionAndNoValue)
{
    const struct {
        std::string formula;
        size_t pos;
        const char* text;
    } cases[] = {
        {"2+a", 3, "Error an Position 3 gefunden!"},
        {"5/0", 2, "Error an Position 2 gefunden (Division durch Null)!"},
        {"1+5/(2-2)*3", 4, "Error an Position 4 gefunden (Division durch Null)!"},
        {"(-2)^1", 5, "Error an Position 5 gefunden (keine Wurzel aus neg. Zahl)!"},
        {"0^1", 2, "Error an Position 2 gefunden (keine Wurzel aus neg. Zahl)!"},
        {"0^0.5", 2, "Error an Position 2 gefunden (keine Wurzel aus neg. Zahl)!"},
        {"sqr(-4)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        {"2 * sqr(-4)", 5, "Error an Position 5 gefunden (Ein Error wurde abgefangen)!"},
        {"exp(42)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        {"ln(-1)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        {"log(-1)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        {"arcsin(1)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        {"arcsin(-1)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        {"arccos(1.5)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        {"arcosh(0.5)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        {"arcosh(-2)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        {"artanh(2)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        // A step that overflows stops where it is, as a division by zero does: no infinity
        // comes out as a result.
        {"0^-2", 2, "Error an Position 2 gefunden (Division durch Null)!"},
        {"10^400", 3, "Error an Position 3 gefunden (Ein Error wurde abgefangen)!"},
        {"9^9^9^9", 6, "Error an Position 6 gefunden (Ein Error wurde abgefangen)!"},
        {"-10^401", 4, "Error an Position 4 gefunden (Ein Error wurde abgefangen)!"},
        {"10^300*10^300", 7, "Error an Position 7 gefunden (Ein Error wurde abgefangen)!"},
        {"10^300/10^-300", 7, "Error an Position 7 gefunden (Ein Error wurde abgefangen)!"},
        {"10^308+10^308", 7, "Error an Position 7 gefunden (Ein Error wurde abgefangen)!"},
        {"2+1" + std::string(400, '0'), 3, "Error an Position 3 gefunden (Ein Error wurde abgefangen)!"},
        {"ln(0)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        {"log(0)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        {"sinh(1000)", 1, "Error an Position 1 gefunden (Ein Error wurde abgefangen)!"},
        // A "<" without its ">" ends at the "<".
        {"1+<abc", 3, "Error an Position 3 gefunden!"},
        {"(2+3))", 6, "Error an Position 6 gefunden!"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(std::isnan(Calc(c.formula))) << c.formula;
        EXPECT_EQ(pos, c.pos) << c.formula;
        EXPECT_EQ(text, c.text) << c.formula;
    }
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(FormulaParserTest, AnUnknownPartVariableIsNamedAndStopsTheCalculation)
{
    EXPECT_TRUE(std::isnan(Calc(Utf8ToGb("2*<臀围>"))));
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(text, "Error an Position 3 gefunden!");
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "未取得指定部位的值!");
    EXPECT_TRUE(std::isnan(parser.GetPartVariable("")));
}

TEST_F(FormulaParserTest, LongAndDeepFormulasEndWithAnExactPosition)
{
    // Positions past 65535 do not wrap.
    std::string longFormula;
    for (int i = 0; i < 40000; ++i)
        longFormula += "1+";
    EXPECT_DOUBLE_EQ(Calc(longFormula + "1"), 40001.0);
    EXPECT_EQ(pos, 0u);
    EXPECT_TRUE(std::isnan(Calc(longFormula + "a")));
    EXPECT_EQ(pos, 80001u);
    EXPECT_EQ(text, "Error an Position 80001 gefunden!");

    // Nesting deeper than the limit stops at the first level too many, without exhausting the stack.
    EXPECT_DOUBLE_EQ(Calc(std::string(CFormulaParser::kMaxNesting - 1, '(') + "7"), 7.0);
    EXPECT_TRUE(std::isnan(Calc(std::string(100000, '(') + "1")));
    EXPECT_EQ(pos, static_cast<size_t>(CFormulaParser::kMaxNesting) + 1);
    std::string sines;
    for (int i = 0; i < 100000; ++i)
        sines += "sin ";
    EXPECT_TRUE(std::isnan(Calc(sines + "1")));
    EXPECT_EQ(pos, 4u * CFormulaParser::kMaxNesting + 1);
}

TEST_F(FormulaParserTest, SettersRefuseWhatTheyCannotHold)
{
    parser.SetConstant(10, 1.0);
    parser.SetConstant(0, 1.0);
    ASSERT_EQ(boxes.m_requests.size(), 2u);
    EXPECT_EQ(boxes.m_requests[0].text, "ProgrammError in SetFunctConst()");
    EXPECT_DOUBLE_EQ(Calc("u"), 90.0);

    parser.SetPartVariable(2, "X", 1.0); // beyond the count: nothing changes
    EXPECT_EQ(parser.GetPartVariableCount(), 2);
    parser.SetPartVariable(1, "W", 1.1); // narrowed to float
    EXPECT_EQ(parser.GetPartVariable("W"), static_cast<double>(1.1f));
    parser.SetPartVariableCount(-1);
    EXPECT_EQ(parser.GetPartVariableCount(), 0);
}

} // namespace
