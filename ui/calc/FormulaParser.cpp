#include "FormulaParser.h"

#include "CalcHelpers.h"
#include "NumberText.h"

#include "MessageBox.h"

#include <cmath>
#include <exception>
#include <limits>

namespace {

// Why a calculation stopped: the position of the failing character and the reason (empty when
// the position says it all).
struct Stop {
    size_t pos;
    const char* note;
};

constexpr const char* kDivisionByZero = " (Division durch Null)";
constexpr const char* kNegativeRoot = " (keine Wurzel aus neg. Zahl)";
constexpr const char* kCaught = " (Ein Error wurde abgefangen)";
// The constant letters in the order of their index; V has no value field and reads as 0.
constexpr char kConstantLetters[] = "BFGHJKMNU";
constexpr char kNoValueLetter = 'V';

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

int ToUpperAsciiCode(int c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

bool IsDigitCode(int c)
{
    return c >= '0' && c <= '9';
}

// Counts one level of nesting for as long as it lives.
class NestingLevel {
public:
    NestingLevel(int& depth, size_t pos) : m_depth(depth)
    {
        if (++m_depth > CFormulaParser::kMaxNesting) {
            --m_depth;
            throw Stop{pos, ""};
        }
    }
    ~NestingLevel() { --m_depth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& m_depth;
};

// A step's result goes on only when it is a number: an overflow (10^400, a number of 400 digits,
// 0^-2) stops the calculation at the step, so no infinity reaches the result.
double Finite(double value, size_t pos, const char* note)
{
    if (!std::isfinite(value))
        throw Stop{pos, note};
    return value;
}

} // namespace

CFormulaParser::CFormulaParser()
    : m_functionNames{"",    "ABS", "SQR", "SINH",   "COSH",   "TANH", "ARCTAN", "LN",     "LOG",    "EXP",   "SIN",
                      "COS", "TAN", "ARCSIN", "ARCCOS", "INT",  "RAD",    "DEG",    "ARSINH", "ARCOSH", "ARTANH"}
{
}

double CFormulaParser::Calculate(const std::string& formula, double x, size_t& errorPos, std::string& errorText)
{
    try {
        m_strFormula = Trimmed(formula);
        m_dX = x == 0.0 ? 1e-99 : x;
        m_nDepth = 0;
        size_t pos = 0;
        int ch = kEnd;
        double value = kNaN;
        const char* note = "";
        try {
            NextChar(pos, ch);
            value = Expression(pos, ch);
            if (ch == kEnd) {
                errorPos = 0;
                errorText.clear();
                return value;
            }
        } catch (const Stop& stop) {
            pos = stop.pos;
            note = stop.note;
        }
        errorPos = pos;
        errorText = "Error an Position " + std::to_string(pos) + " gefunden" + note + "!";
        return kNaN;
    } catch (const std::exception& e) {
        errorText = std::string("Error in Calculation() weil ") + std::string(e.what()).substr(0, 255);
        return kNaN;
    }
}

void CFormulaParser::SetConstant(int index, double value)
{
    if (index < 1 || index > 9) {
        ShowMessageBox("ProgrammError in SetFunctConst()");
        return;
    }
    m_constants[index - 1] = value;
}

void CFormulaParser::SetPartVariableCount(int count)
{
    m_partVariables.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

void CFormulaParser::SetPartVariable(int index, const std::string& name, double value)
{
    if (index < 0 || index >= GetPartVariableCount())
        return;
    PartVariable& v = m_partVariables[static_cast<size_t>(index)];
    v.m_strName = name;
    v.m_fValue = static_cast<float>(value);
}

const PartVariable* CFormulaParser::FindPartVariable(const std::string& name) const
{
    for (const PartVariable& v : m_partVariables)
        if (v.m_strName == name)
            return &v;
    return nullptr;
}

double CFormulaParser::GetPartVariable(const std::string& name) const
{
    if (const PartVariable* v = FindPartVariable(name))
        return v->m_fValue;
    ShowMessageBox("未取得指定部位的值!");
    return kNaN;
}

double CFormulaParser::ArSinh(double a)
{
    return std::log(a + std::sqrt(a * a + 1.0));
}

double CFormulaParser::ArCosh(double a)
{
    return std::log(a + std::sqrt(a * a - 1.0));
}

double CFormulaParser::ArTanh(double a)
{
    return 0.5 * std::log((1.0 + a) / (1.0 - a));
}

double CFormulaParser::RadToDeg(double a)
{
    return a * 57.29577951308232;
}

double CFormulaParser::DegToRad(double a)
{
    return a * 0.017453292519943295;
}

void CFormulaParser::NextChar(size_t& pos, int& ch) const
{
    do {
        ++pos;
        ch = pos <= m_strFormula.size() ? static_cast<unsigned char>(m_strFormula[pos - 1]) : kEnd;
    } while (ch == ' ');
}

double CFormulaParser::Expression(size_t& pos, int& ch)
{
    double value = Term(pos, ch);
    while (ch == '+' || ch == '-') {
        const int op = ch;
        const size_t opPos = pos;
        NextChar(pos, ch);
        const double t = Term(pos, ch);
        value = Finite(op == '+' ? value + t : value - t, opPos, kCaught);
    }
    return value;
}

double CFormulaParser::Term(size_t& pos, int& ch)
{
    double value = Power(pos, ch);
    while (ch == '*' || ch == '/') {
        const int op = ch;
        const size_t opPos = pos;
        NextChar(pos, ch);
        const double p = Power(pos, ch);
        if (op == '*') {
            value = Finite(value * p, opPos, kCaught);
        } else {
            if (p == 0.0)
                throw Stop{opPos, kDivisionByZero};
            value = Finite(value / p, opPos, kCaught);
        }
    }
    return value;
}

double CFormulaParser::Power(size_t& pos, int& ch)
{
    double base = SignedFactor(pos, ch);
    while (ch == '^') {
        const size_t opPos = pos;
        NextChar(pos, ch);
        const double e = SignedFactor(pos, ch);
        if (!(base > 0.0 || (std::fabs(e) > 1.0 && e == std::trunc(e))))
            throw Stop{opPos, kNegativeRoot};
        if (base == 0.0 && e < 0.0)
            throw Stop{opPos, kDivisionByZero}; // 0^-2 is 1 / 0^2
        base = Finite(std::pow(base, e), opPos, kCaught);
    }
    return base;
}

double CFormulaParser::SignedFactor(size_t& pos, int& ch)
{
    const size_t start = pos;
    if (ch == '-') {
        NextChar(pos, ch);
        return -Finite(Factor(pos, ch), start, kCaught);
    }
    return Finite(Factor(pos, ch), start, kCaught);
}

double CFormulaParser::Factor(size_t& pos, int& ch)
{
    const NestingLevel level(m_nDepth, pos);
    const size_t start = pos;

    if (IsDigitCode(ch) || ch == '.') {
        while (IsDigitCode(ch) || ch == '.')
            NextChar(pos, ch);
        // Spaces read over stay in the text, so the conversion stops at them: "1 2" gives 1.
        return CTextToDouble(m_strFormula.substr(start - 1, pos - start));
    }

    if (ch == '<') {
        while (ch != '>' && ch != kEnd)
            NextChar(pos, ch);
        if (ch == kEnd)
            throw Stop{start, ""};
        const std::string name = m_strFormula.substr(start, pos - start - 1);
        NextChar(pos, ch);
        if (!FindPartVariable(name)) {
            GetPartVariable(name); // says which is missing
            throw Stop{start, ""};
        }
        return GetPartVariable(name);
    }

    if (ch == '(') {
        NextChar(pos, ch);
        const double value = Expression(pos, ch);
        if (ch == ')')
            NextChar(pos, ch);
        return value;
    }

    const int upper = ToUpperAsciiCode(ch);
    if (upper == 'X') {
        NextChar(pos, ch);
        return m_dX;
    }
    for (int i = 0; i < 9; ++i) {
        if (upper == kConstantLetters[i]) {
            NextChar(pos, ch);
            return m_constants[i];
        }
    }
    if (upper == kNoValueLetter) {
        NextChar(pos, ch);
        return 0.0;
    }

    for (size_t fn = 1; fn < m_functionNames.size(); ++fn) {
        const std::string& name = m_functionNames[fn];
        if (pos == 0 || pos - 1 + name.size() > m_strFormula.size())
            continue;
        bool match = true;
        for (size_t k = 0; k < name.size() && match; ++k)
            match = ToUpperAsciiCode(static_cast<unsigned char>(m_strFormula[pos - 1 + k])) == name[k];
        if (!match)
            continue;
        pos += name.size() - 1;
        NextChar(pos, ch);
        const double a = Factor(pos, ch);
        return ApplyFunction(static_cast<int>(fn), a, start);
    }
    return 0.0;
}

double CFormulaParser::ApplyFunction(int fn, double a, size_t pos) const
{
    bool refused = false;
    double r = 0.0;
    switch (fn) {
    case 1: r = std::fabs(a); break;
    case 2: refused = a < 0.0; r = std::sqrt(a); break;
    case 3: r = std::sinh(a); break;
    case 4: r = std::cosh(a); break;
    case 5: r = std::tanh(a); break;
    case 6: r = std::atan(a); break;
    case 7: refused = a < 0.0; r = std::log(a); break;
    case 8: refused = a < 0.0; r = std::log10(a); break;
    case 9: refused = a > 41.0; r = std::exp(a); break;
    case 10: r = std::sin(a); break;
    case 11: r = std::cos(a); break;
    case 12: refused = std::cos(a) == 0.0; r = std::tan(a); break;
    case 13: refused = std::fabs(a) >= 1.0; r = std::asin(a); break;
    case 14: refused = std::fabs(a) > 1.0; r = std::acos(a); break;
    case 15: r = std::trunc(a); break;
    case 16: r = DegToRad(a); break;
    case 17: r = RadToDeg(a); break;
    case 18: r = ArSinh(a); break;
    // The inverse hyperbolic cosine exists from 1 up; below -1 its formula takes the logarithm of
    // a negative number.
    case 19: refused = a < 1.0; r = ArCosh(a); break;
    case 20: refused = std::fabs(a) > 1.0; r = ArTanh(a); break;
    default: break;
    }
    if (refused)
        throw Stop{pos, kCaught};
    // ln(0), log(0), sinh(1000), deg(1e308): no number either.
    return Finite(r, pos, kCaught);
}
