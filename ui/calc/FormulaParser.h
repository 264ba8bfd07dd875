// CFormulaParser: the calculator's evaluator. It reads one formula by recursive descent,
// character by character, and computes it in double precision:
//   Expression   := Term { ("+" | "-") Term }
//   Term         := Power { ("*" | "/") Power }
//   Power        := SignedFactor { "^" SignedFactor }     (left to right: 2^3^2 is 64)
//   SignedFactor := "-" Factor | Factor                   (-2^2 is 4)
//   Factor       := number | "<" part variable ">" | "(" Expression [")"] | constant letter
//                   | function name Factor
// The constant letters are B F G H J K M N U, and V, which has no value of its own and reads as 0.
// Spaces are skipped between any two characters. A Factor that finds nothing to read gives 0.0
// and consumes nothing, so a missing operand reads as 0 (+5 is 5, 2+ is 2).
//
// A formula that cannot be read or computed (a character that fits nowhere, a division by zero,
// a root of a negative number, a function outside its domain, a step whose result overflows to
// infinity, a part variable that does not exist, a "<" without its ">") stops the calculation:
// Calculate answers an error position (1 for the first character of the trimmed formula) and the
// error text "Error an Position N gefunden", the reason and "!", and the value is NaN, never a
// number that could be taken for a result. Error texts are German and shown to the user as they
// stand.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A part variable of the size table: a name (GB bytes) and a value in single precision.
struct PartVariable {
    std::string m_strName;
    float m_fValue = 0.0f;
};
using CPartVariableArray = std::vector<PartVariable>;

class CFormulaParser {
public:
    CFormulaParser();
    virtual ~CFormulaParser() = default;

    // Computes the formula (GB bytes) with the variable x (0.0 is taken as 1e-99). errorPos is 0
    // when the whole formula was read and computed; errorText is then empty. Otherwise errorPos
    // is the position of the character where the formula failed and the value is NaN.
    double Calculate(const std::string& formula, double x, size_t& errorPos, std::string& errorText);

    // Index 1 to 9 sets the constant B, F, G, H, J, K, M, N or U; any other index shows a message
    // and changes nothing.
    void SetConstant(int index, double value);

    // Resizes the part variables (new ones have an empty name and 0); a negative count empties.
    void SetPartVariableCount(int count);
    int GetPartVariableCount() const { return static_cast<int>(m_partVariables.size()); }
    // Stores the name and the value (narrowed to float) at the index; an index outside the
    // count changes nothing.
    void SetPartVariable(int index, const std::string& name, double value);
    // The value of the first part variable of exactly that name (bytes, case-sensitive); for a
    // name that none has, the message "未取得指定部位的值!" and NaN.
    double GetPartVariable(const std::string& name) const;

    static double ArSinh(double a);
    static double ArCosh(double a);
    static double ArTanh(double a);
    static double RadToDeg(double a);
    static double DegToRad(double a);

    // How deeply factors may nest (one level per parenthesis and per function argument): a
    // formula nested deeper stops with an error at the first factor too deep, instead of
    // exhausting the stack.
    static constexpr int kMaxNesting = 200;

private:
    // The current character; kEnd once the position is past the end of the formula.
    static constexpr int kEnd = -1;

    void NextChar(size_t& pos, int& ch) const;
    double Expression(size_t& pos, int& ch);
    double Term(size_t& pos, int& ch);
    double Power(size_t& pos, int& ch);
    double SignedFactor(size_t& pos, int& ch);
    double Factor(size_t& pos, int& ch);
    // Applies the function of table index fn at position pos; outside its domain the calculation
    // stops there.
    double ApplyFunction(int fn, double a, size_t pos) const;
    const PartVariable* FindPartVariable(const std::string& name) const;

    std::string m_strFormula;
    double m_dX = 1e-99;
    double m_constants[9] = {};
    std::vector<std::string> m_functionNames;
    CPartVariableArray m_partVariables;
    int m_nDepth = 0;
};
