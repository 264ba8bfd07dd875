// CExprParser: evaluates the short arithmetic expressions a user types where a length is asked
// for, such as "P3/4+10": numbers, named variables (body measurements the caller defines first),
// "+", "-", "*", "/" and parentheses.
//
// Numbers count in the current display unit, variables hold millimetres, and the result comes
// back in millimetres. Operators are applied strictly from left to right inside each innermost
// parenthesis group, without precedence: 2 + 3 * 4 gives 20, 2 + (3 * 4) gives 14. Every
// intermediate result is kept as "%e" text, so it is cut to seven significant digits (1 / 3 * 3
// gives 0.9999999). Stored sizes and formulas rely on both rules, so they must not change.
//
// A refused expression shows at most one message box and gives RefusalValue(); a division by
// zero and a result that is no finite number are refused too, so a caller never takes a
// plausible number for a result that does not exist.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

// One variable: the name exactly as the caller gave it (compared ignoring case) and its value in
// millimetres.
struct ExprVariable {
    std::string m_strName;
    double m_dValue = 0.0;
};

class CExprParser {
public:
    // displayUnit answers the program-wide display unit (0 millimetre, 1 centimetre, 2 inch,
    // 3 市寸) at each use; without one every number counts in millimetres.
    explicit CExprParser(std::function<int()> displayUnit = {});

    // Defines a variable; null when the name is not valid or a variable of that name (ignoring
    // case) exists already. A variable keeps the value of its first definition. Names are kept
    // whole, however long.
    const ExprVariable* DefineVariable(const std::string& name, double millimetres);
    // The grading program sets the value of the index-th variable in definition order (from 0);
    // false when there is no such variable.
    bool SetVariableValue(int index, double millimetres);
    size_t VariableCount() const { return m_variables.size(); }

    // The value of the expression (GB bytes as typed) in millimetres, or RefusalValue() when it
    // is refused.
    double Evaluate(const std::string& expression) const;
    // What Evaluate gives for a refused expression: -2147483648.0, in the grading program -1.0e10.
    static double RefusalValue();

    // The steps of Evaluate, public for the tables of tests.
    // True when the expression may be evaluated; otherwise false after at most one message.
    bool CheckSyntax(const std::string& expression) const;
    // Appends the tokens of the expression; false when it gives none.
    static bool Tokenize(const std::string& expression, std::vector<std::string>& tokens);
    static bool IsValidName(const std::string& name);
    static bool IsOperatorChar(const std::string& token);
    static bool IsNumber(const std::string& token);
    // The variable of that name, ignoring case and one leading sign; null when there is none.
    const ExprVariable* FindVariable(const std::string& name) const;
    // A number as written (no unit factor), or sign × variable in the display unit; 0.0 for an
    // undefined name.
    double TokenValue(const std::string& token) const;

private:
    int DisplayUnit() const;
    // Millimetres to the display unit, and back.
    double ToDisplayFactor() const;
    double ToMillimetreFactor() const;
    // Reduces the tokens to one value; false (after at most one message) when the reduction
    // meets a division by zero, a value that is no finite number, or makes no progress.
    bool Reduce(std::vector<std::string>& tokens) const;

    std::deque<ExprVariable> m_variables; // in the order of definition; addresses stay put
    std::function<int()> m_displayUnit;
};
