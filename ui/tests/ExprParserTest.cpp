// The evaluator of typed values: strictly left-to-right operators, seven-digit intermediates,
// unit factors, variables, the syntax messages and the refusal value.
#include "ExprParser.h"

#include "Deliverable.h"
#include "MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* expression;
    double value;
};

struct Refusal {
    const char* expression;
    const char* message; // "" when refused without a message
};

class ExprParserTest : public ::testing::Test {
protected:
    ExprParserTest() : parser([this] { return unit; }) { parser.DefineVariable("P3", 880.0); }

    int unit = 0;
    CExprParser parser;
    CMessageBoxCapture boxes;
};

TEST_F(ExprParserTest, OperatorsApplyFromLeftToRightInsideEachGroup)
{
    const Case cases[] = {
        {"2 + 3 * 4", 20.0},     {"(2 + 3) * 4", 20.0}, {"2 * (3 + 4)", 14.0}, {"2 + (3 * 4)", 14.0},
        {"10 - 4 - 3", 3.0},     {"12 / 2 / 3", 2.0},   {"-5", -5.0},          {"+5", 5.0},
        {"(-P3)", -880.0},       {"2 * (-3)", -6.0},    {"1 2", 12.0},         {"1.2.3", 1.2},
        {"((2)) + 3", 5.0},      {"P3/4+10", 230.0},    {"p3 - 80", 800.0},    {"(2+(3*(4-1)))*2", 22.0},
        {"1 / 3", 0.3333333},    {"1 / 3 * 3", 0.9999999},
        // Negative intermediate results are numbers, not operators.
        {"2 - 5 * 3", -9.0},     {"(2 - 5) * (1 - 3)", 6.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(parser.Evaluate(c.expression), c.value) << c.expression;
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(ExprParserTest, RefusedExpressionsGiveTheRefusalValueAndAtMostOneMessage)
{
    const Refusal cases[] = {
        {"2 * -3", "两个运算符不能相邻"},
        {"1e5", ""},
        {"1e+5", ""},
        {"3(2)", "数字后不能紧接括弧"},
        {"P3(2)", "变量后不能紧接括弧"},
        {"(2)(3)", "')' 后不能紧接 '(', 请使用(...) *(...) "},
        {"(2)3", "')' 后不能紧接 '(', 请使用(...) *(...) "},
        {"()", "括弧内第一个字符不能是: * / ) "},
        {"5+", "最后的字符不能是 + - * / ("},
        {"* 5", "第一个字符不能是: * / ) "},
        {"(5", "括弧不匹配"},
        {"x", "x 没有定义"},
        {"xy", ""},
        {"", ""},
        {"   ", ""},
        // Balanced in total but closed before opened: refused instead of reduced for ever.
        {"2 ) + ( 3", "括弧不匹配"},
        {") 2 (", "括弧不匹配"},
        // A division by zero has no value to give.
        {"1 / 0", "除数不能为零"},
        {"1 / 0 + 5", "除数不能为零"},
        {"P3 / (2 - 2)", "除数不能为零"},
    };
    for (const Refusal& c : cases) {
        boxes.m_requests.clear();
        EXPECT_EQ(parser.Evaluate(c.expression), -2147483648.0) << c.expression;
        if (*c.message) {
            ASSERT_EQ(boxes.m_requests.size(), 1u) << c.expression;
            EXPECT_EQ(boxes.m_requests[0].text, c.message) << c.expression;
        } else {
            EXPECT_TRUE(boxes.m_requests.empty()) << c.expression;
        }
    }
}

TEST_F(ExprParserTest, ANumberTooLargeForADoubleIsRefused)
{
    EXPECT_EQ(parser.Evaluate(std::string(400, '9') + " + 1"), -2147483648.0);
    EXPECT_EQ(parser.Evaluate(std::string(400, '9')), -2147483648.0);
}

TEST_F(ExprParserTest, NumbersCountInTheDisplayUnitAndResultsComeBackInMillimetres)
{
    unit = 1; // centimetre: P3 is 88 cm, 88 / 4 = 22 cm = 220 mm
    EXPECT_DOUBLE_EQ(parser.Evaluate("P3 / 4"), 220.0);
    EXPECT_DOUBLE_EQ(parser.Evaluate("20"), 200.0);
    unit = 2; // inch, through the single-precision factors
    EXPECT_DOUBLE_EQ(parser.Evaluate("1"), static_cast<double>(25.4f));
    EXPECT_NEAR(parser.Evaluate("P3"), 880.0, 1e-3);
    unit = 3; // 市寸
    EXPECT_DOUBLE_EQ(parser.Evaluate("3"), 3.0 * static_cast<double>(33.333f));
    unit = 0;
    EXPECT_DOUBLE_EQ(parser.Evaluate("P3"), 880.0);
}

TEST_F(ExprParserTest, VariablesAreNamedIgnoringCaseAndKeepTheirFirstValue)
{
    EXPECT_EQ(parser.DefineVariable("p3", 1.0), nullptr);
    EXPECT_DOUBLE_EQ(parser.Evaluate("P3"), 880.0);
    for (const char* invalid : {"", "A", "3P", "P 3", "P_3", "胸围"})
        EXPECT_EQ(parser.DefineVariable(invalid, 1.0), nullptr) << invalid;

    // A name longer than seven characters is kept whole, and its value undisturbed.
    const ExprVariable* v = parser.DefineVariable("CHESTGIRTH2", 960.0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_strName, "CHESTGIRTH2");
    EXPECT_DOUBLE_EQ(v->m_dValue, 960.0);
    EXPECT_DOUBLE_EQ(parser.Evaluate("chestgirth2 / 4"), 240.0);
    EXPECT_NE(parser.DefineVariable("CHESTGIRTH", 1.0), nullptr);
    EXPECT_DOUBLE_EQ(parser.Evaluate("CHESTGIRTH2"), 960.0);
}

TEST_F(ExprParserTest, TheGradingProgramRefusesWithItsOwnValueAndSetsValuesByIndex)
{
    SetCurrentDeliverable(Deliverable::Gradora);
    EXPECT_EQ(parser.Evaluate("1 / 0"), -1.0e10);
    EXPECT_TRUE(parser.SetVariableValue(0, 920.0));
    EXPECT_FALSE(parser.SetVariableValue(1, 1.0));
    EXPECT_DOUBLE_EQ(parser.Evaluate("P3"), 920.0);
    SetCurrentDeliverable(Deliverable::Velmora);
}

TEST(ExprParserSteps, TokensAndNumberTest)
{
    std::vector<std::string> tokens;
    ASSERT_TRUE(CExprParser::Tokenize("-5", tokens));
    EXPECT_EQ(tokens, (std::vector<std::string>{"0", "-", "5"}));
    tokens.clear();
    ASSERT_TRUE(CExprParser::Tokenize("(-P3)*2 * -3", tokens));
    EXPECT_EQ(tokens, (std::vector<std::string>{"(", "0", "-", "P3", ")", "*", "2", "*", "-", "3"}));

    for (const char* number : {"12", "-0.5", "1.5e+003", "1.2.3", "+7"})
        EXPECT_TRUE(CExprParser::IsNumber(number)) << number;
    for (const char* other : {"1e5", "1e", "5.", "1..2", "P3", "1,5"})
        EXPECT_FALSE(CExprParser::IsNumber(other)) << other;
}

} // namespace
