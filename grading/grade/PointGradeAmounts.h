// The per-size amounts of point grading, apart from the dialog's grid: one row per size in the
// size table's order, up to three amount columns (dX, dY and, at a circle or notch point, dR or
// dL). An amount is either absolute (the point's displacement in that size from its base-size
// place) or relative (a size before the base: its absolute amount less that of the next size; a
// size after the base: less that of the previous size). The base row always holds 0.
//
// A cell may be empty: the grading step then keeps the point at its present offset in that size.
// An empty cell reads 0 in every sum and stays empty through the conversions, so a round trip
// gives back both the values and which cells were filled.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

// Amount columns of the table (grid columns 3, 4 and 5 of the dialog).
enum PointGradeColumn : int { kAmountX = 0, kAmountY = 1, kAmountL = 2 };

// 0: absolute, 1: relative (the dialog's amount mode).
enum PointGradeMode : int { kAbsoluteAmounts = 0, kRelativeAmounts = 1 };

class PointGradeAmounts {
public:
    PointGradeAmounts() = default;
    // rows sizes, base the base size's row (0-based), columns 2 or 3; every cell 0.
    PointGradeAmounts(int rows, int base, int columns);

    int Rows() const { return static_cast<int>(m_cells.size()); }
    int Base() const { return m_nBase; }
    int Columns() const { return m_nColumns; }
    // Three columns at a circle or notch point, else two; the third column's cells start at 0.
    void SetColumns(int columns);

    // The value of a cell; 0 for an empty cell or one outside the table.
    double Get(int row, int column) const;
    bool IsSet(int row, int column) const;
    std::optional<double> Cell(int row, int column) const;
    // The base row keeps 0: setting or clearing it changes nothing.
    void Set(int row, int column, double value);
    void Clear(int row, int column);
    // Every size's dX and dY emptied (multi-point entry).
    void ClearXY();

    // Absolute to relative in one column (rows before the base from the first, rows after it
    // from the last).
    void ToRelative(int column);
    // Relative to absolute in one column, each row summed from the relative values.
    void ToAbsolute(int column);
    // The absolute amount of a row of relative values: for a row before the base the sum of rows
    // row … base − 1, after it the sum of base + 1 … row; 0 for the base row.
    double AbsoluteAmount(int row, int column) const;
    // Every amount column converted (nothing when the mode does not change).
    void ConvertMode(int from, int to);

    // The dX and dY columns turned into the frame of `angle` from that of `previousAngle`
    // (degrees, counter-clockwise).
    void Rotate(double angle, double previousAngle);

    // Amount operations of the dialog's toolbar.
    void Zero(int column);
    void Negate(int column);
    // Equal steps from the amount next to the base (the one before it when the base is last).
    void DivideEqually(int column, int mode);

private:
    bool Valid(int row, int column) const;

    std::vector<std::array<std::optional<double>, 3>> m_cells;
    int m_nBase = 0;
    int m_nColumns = 2;
};

// Degrees to radians as the grading program turns its frames.
double GradeRadians(double degrees);
// (dx, dy) in the frame turned by angle (degrees, counter-clockwise): u along, v across.
void ToTurnedFrame(double dx, double dy, double angle, double* u, double* v);
void FromTurnedFrame(double u, double v, double angle, double* dx, double* dy);
// The angle turned by 90 degrees, kept within −180 … 180.
double TurnCounterClockwise90(double angle);
double TurnClockwise90(double angle);

// A formula box's text as a record's 100-byte field keeps it: at most 99 bytes, cut where no
// double-byte character is split.
std::string FitFormula(const std::string& text);
// The mirrored formula "-(" + text + ")"; false, out untouched, when it does not fit a record's
// field whole (a cut mirrored formula would no longer parse).
bool MirrorFormula(const std::string& text, std::string* out);
// Stores the text in a record's formula field (cut as FitFormula cuts).
void StoreFormula(char (&field)[100], const std::string& text);
