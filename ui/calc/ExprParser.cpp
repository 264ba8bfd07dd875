#include "ExprParser.h"

#include "CalcHelpers.h"
#include "NumberText.h"

#include "Deliverable.h"
#include "MessageBox.h"
#include "TextCodec.h"

#include <cmath>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char ToUpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToUpperAscii(a[i]) != ToUpperAscii(b[i]))
            return false;
    return true;
}

bool IsSign(const std::string& token)
{
    return token == "+" || token == "-";
}

// An operator token of the list; intermediate results such as "-5.000000e+00" are numbers.
bool IsOperatorToken(const std::string& token)
{
    return token.size() == 1 && CExprParser::IsOperatorChar(token);
}

bool IsArithmetic(const std::string& token)
{
    return token == "*" || token == "/" || token == "+" || token == "-";
}

void Refuse(const char* message)
{
    ShowMessageBox(message);
}

} // namespace

CExprParser::CExprParser(std::function<int()> displayUnit) : m_displayUnit(std::move(displayUnit)) {}

const ExprVariable* CExprParser::DefineVariable(const std::string& name, double millimetres)
{
    if (!IsValidName(name) || FindVariable(name))
        return nullptr;
    m_variables.push_back(ExprVariable{name, millimetres});
    return &m_variables.back();
}

bool CExprParser::SetVariableValue(int index, double millimetres)
{
    if (index < 0 || static_cast<size_t>(index) >= m_variables.size())
        return false;
    m_variables[static_cast<size_t>(index)].m_dValue = millimetres;
    return true;
}

double CExprParser::RefusalValue()
{
    return CurrentDeliverable() == Deliverable::Gradora ? -1.0e10 : -2147483648.0;
}

int CExprParser::DisplayUnit() const
{
    const int unit = m_displayUnit ? m_displayUnit() : 0;
    return (unit >= 0 && unit <= 3) ? unit : 0;
}

double CExprParser::ToDisplayFactor() const
{
    return static_cast<double>(kToDisplay[DisplayUnit()]);
}

double CExprParser::ToMillimetreFactor() const
{
    return static_cast<double>(kToMillimetre[DisplayUnit()]);
}

bool CExprParser::IsValidName(const std::string& name)
{
    const std::string n = Trimmed(name);
    if (n.size() == 1 || n.empty())
        return false;
    const char first = ToUpperAscii(n[0]);
    if (first < 'A' || first > 'Z')
        return false;
    for (char c : n) {
        c = ToUpperAscii(c);
        if (!(c >= 'A' && c <= 'Z') && !IsDigit(c))
            return false;
    }
    return true;
}

bool CExprParser::IsOperatorChar(const std::string& token)
{
    if (token.empty())
        return false;
    const char c = token[0];
    return c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '/';
}

bool CExprParser::IsNumber(const std::string& token)
{
    size_t i = (!token.empty() && (token[0] == '+' || token[0] == '-')) ? 1 : 0;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        const bool last = i + 1 == token.size();
        if (IsDigit(c))
            continue;
        if (c == 'e' || c == 'E') {
            if (last || (token[i + 1] != '+' && token[i + 1] != '-'))
                return false;
            ++i; // the exponent's sign
        } else if (c == '.') {
            if (last || token[i + 1] == '.')
                return false;
        } else {
            return false;
        }
    }
    return true;
}

const ExprVariable* CExprParser::FindVariable(const std::string& name) const
{
    const std::string key = (!name.empty() && (name[0] == '+' || name[0] == '-')) ? name.substr(1) : name;
    for (const ExprVariable& v : m_variables)
        if (EqualIgnoringCase(v.m_strName, key))
            return &v;
    return nullptr;
}

double CExprParser::TokenValue(const std::string& token) const
{
    if (IsNumber(token))
        return CTextToDouble(token);
    const double sign = (!token.empty() && token[0] == '-') ? -1.0 : 1.0;
    const ExprVariable* v = FindVariable(token);
    if (!v)
        return 0.0;
    return sign * v->m_dValue * ToDisplayFactor();
}

bool CExprParser::Tokenize(const std::string& expression, std::vector<std::string>& tokens)
{
    if (expression.empty())
        return false;
    const size_t start = tokens.size();
    std::string current;
    auto flush = [&] {
        if (!current.empty())
            tokens.push_back(std::move(current));
        current.clear();
    };
    for (const char c : expression) {
        switch (c) {
        case ' ': break; // skipped without ending the token: "1 2" reads as 12
        case '(':
        case ')':
        case '*':
        case '/':
        case '+':
        case '-':
            flush();
            tokens.emplace_back(1, c);
            break;
        default: current += c; break;
        }
    }
    flush();
    if (tokens.size() == start)
        return false; // spaces only

    // A sign directly after "(" or at the very start reads as 0 + or 0 -.
    for (size_t i = tokens.size() - 1; i > start; --i)
        if (IsSign(tokens[i]) && tokens[i - 1] == "(")
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i), "0");
    if (IsSign(tokens[start]))
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(start), "0");
    return true;
}

bool CExprParser::CheckSyntax(const std::string& expression) const
{
    std::vector<std::string> tokens;
    if (expression.empty() || !Tokenize(expression, tokens))
        return false;

    // Balanced in total, and never closed before it was opened ("2 ) + ( 3").
    int depth = 0;
    for (const std::string& t : tokens) {
        if (t == "(")
            ++depth;
        else if (t == ")" && --depth < 0)
            break;
    }
    if (depth != 0) {
        Refuse("括弧不匹配");
        return false;
    }

    if (IsOperatorChar(tokens[0]) && !IsSign(tokens[0]) && tokens[0] != "(") {
        Refuse("第一个字符不能是: * / ) ");
        return false;
    }

    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        const bool hasNext = i + 1 < tokens.size();
        const std::string next = hasNext ? tokens[i + 1] : std::string();
        const bool nextIsOperator = hasNext && IsOperatorChar(next);
        if (IsOperatorChar(t)) {
            if (!hasNext) {
                if (t.size() == 1 && t != ")") {
                    Refuse("最后的字符不能是 + - * / (");
                    return false;
                }
                continue;
            }
            if (t == "(" && nextIsOperator && next != "(" && !IsSign(next)) {
                Refuse("括弧内第一个字符不能是: * / ) ");
                return false;
            }
            if (t == ")" && !(nextIsOperator && next != "(")) {
                Refuse("')' 后不能紧接 '(', 请使用(...) *(...) ");
                return false;
            }
            if (IsArithmetic(t) && nextIsOperator && next != "(") {
                Refuse("两个运算符不能相邻");
                return false;
            }
        } else if (IsNumber(t)) {
            if (next == "(") {
                Refuse("数字后不能紧接括弧");
                return false;
            }
        } else if (!FindVariable(t)) {
            // A variable name has at least two characters, so one character is never defined.
            if (t.size() == 1)
                ShowMessageBox(GbToUtf8(t) + " 没有定义");
            return false;
        } else if (next == "(") {
            Refuse("变量后不能紧接括弧");
            return false;
        }
    }
    return true;
}

bool CExprParser::Reduce(std::vector<std::string>& tokens) const
{
    while (tokens.size() > 1) {
        // The leftmost operator after the last "(" that precedes the first ")".
        std::ptrdiff_t op = -1, open = -1;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const std::string& t = tokens[i];
            if (t == "(") {
                op = -1;
                open = static_cast<std::ptrdiff_t>(i);
            } else if (t == ")") {
                break;
            } else if (op < 0 && IsArithmetic(t)) {
                op = static_cast<std::ptrdiff_t>(i);
            }
        }
        const auto at = [&](std::ptrdiff_t i) { return tokens.begin() + i; };
        if (op < 0) {
            // ( v ) becomes v; anything else cannot be reduced (the syntax check lets none through).
            const size_t close = static_cast<size_t>(open) + 2;
            if (open < 0 || close >= tokens.size() || tokens[close] != ")" || IsOperatorToken(tokens[close - 1])) {
                Refuse("括弧不匹配");
                return false;
            }
            tokens.erase(at(open + 2));
            tokens.erase(at(open));
            continue;
        }
        if (op == 0 || static_cast<size_t>(op) + 1 >= tokens.size() || IsOperatorToken(tokens[op - 1]) ||
            IsOperatorToken(tokens[op + 1])) {
            Refuse("两个运算符不能相邻");
            return false;
        }
        const double a = TokenValue(tokens[op - 1]);
        const double b = TokenValue(tokens[op + 1]);
        double r = 0.0;
        switch (tokens[op][0]) {
        case '+': r = a + b; break;
        case '-': r = a - b; break;
        case '*': r = a * b; break;
        default:
            if (b == 0.0) {
                Refuse("除数不能为零");
                return false;
            }
            r = a / b;
            break;
        }
        if (!std::isfinite(r))
            return false;
        tokens.erase(at(op), at(op + 2));
        tokens[op - 1] = FormatExp(r);
    }
    return true;
}

double CExprParser::Evaluate(const std::string& expression) const
{
    if (!CheckSyntax(expression))
        return RefusalValue();
    std::vector<std::string> tokens;
    Tokenize(expression, tokens);
    if (!Reduce(tokens))
        return RefusalValue();
    const double result = TokenValue(tokens.back()) * ToMillimetreFactor();
    return std::isfinite(result) ? result : RefusalValue();
}
