// CSizeTable: the size table as the size table dialog edits it. Rows are sizes in table order,
// each with a name, a colour and one value per part variable column; at most one row is the
// base size. Values are held as the dialog shows them: in the display unit and in the display
// mode (absolute steps from the base, net sizes, or relative steps between neighbours).
//
// The table reads and writes the size table file (CSizeTableFile): a damaged file is refused
// with its reason and leaves the table as it was; a file that cannot be written is reported and
// the table stays. The change check compares with the sizes this table read from its own
// document's file, never with another document's.
#pragma once

#include "SizeTableFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSizeTable {
public:
    enum DisplayMode { absoluteSteps = 0, netSizes = 1, relativeSteps = 2 };

    // Answers a random number from 0 to 32767 for each call, as the C library's rand() does. The
    // colours of new sizes are made from it; tests pass a repeatable one.
    using RandomSource = std::function<int()>;

    struct Row {
        std::string m_strName;
        uint32_t m_crColor = 0;      // 0x00BBGGRR
        std::vector<double> m_values; // in the display unit and the display mode
    };

    // What adding a size or a variable did.
    enum AddResult {
        added,
        duplicate, // there is one of that name already (its index is answered)
        invalid,   // empty, or too long for the file's 254-byte field, or a "(" in a variable's
                   // name or a ")" in its meaning (the heading could not be split again)
    };

    // displayUnit: 0 millimetre, 1 centimetre, 2 inch, 3 市寸. Without a random source colours
    // come from a generator seeded at random.
    explicit CSizeTable(int displayUnit = 0, RandomSource random = {});

    // --- file ---
    // Takes a file's content: values converted from millimetres to the display unit and shown in
    // displayMode. The sizes read become the snapshot of the change check.
    void SetContent(const CSizeTableFile& content, int displayMode);
    // The content to write: absolute steps in millimetres, the base row's name as base name.
    CSizeTableFile Content() const;
    // Opens the table of a dialog: reads the file at path (none when path is empty or names no
    // file) and takes the stored display mode. An empty file is no table and keeps the absolute
    // display. A file that cannot be read leaves the table as it was and answers failed with the
    // reason in error (UTF-8).
    CSizeTableFile::LoadResult Open(const std::string& path, int storedDisplayMode, std::string& error);
    bool FileWasRead() const { return m_bFileRead; }
    // Writes the table to path; when that fails and fallback is not empty, to fallback once more.
    // Answers the path written, or an empty text with the reason in error (UTF-8) when neither
    // could be written (nothing is written then).
    std::string Save(const std::string& path, const std::string& fallback, std::string& error) const;

    // The file a dialog reads: the registry's "Size File Name", unless a document is active: then
    // its pattern file's path with ".psn", or without a path its autosave file's with ".psn"
    // (none when the autosave file does not exist); empty when the chosen file does not exist.
    static std::string LocateFile(const std::string& registryPath, bool documentActive,
                                  const std::string& documentPath, const std::string& autosavePath);
    // The file OK writes: the given path when the caller asked for it, else the active document's
    // pattern path with ".psn", else the registry's "Size File Name".
    static std::string TargetPath(bool useGivenPath, const std::string& givenPath, const std::string& documentPath,
                                  const std::string& registryPath);

    // --- what OK checks ---
    // The message that keeps the dialog open ("至少应有一个号型", "必须设置一个基本号型", or
    // "已经选择了这个号型" when two sizes were given one name in the grid), or empty.
    std::string CheckBeforeWrite() const;
    // True when the sizes differ in count, or in a name at the same place, from those read from
    // this table's file (none when no file was read).
    bool ChangedSinceRead() const;

    // --- rows ---
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    const Row& GetRow(int row) const { return m_rows[static_cast<size_t>(row)]; }
    double GetValue(int row, int column) const;
    void SetValue(int row, int column, double value);
    void SetColor(int row, uint32_t color);
    // Renames a size as typed into the grid (the duplicate check is the adding's).
    void SetSizeName(int row, const std::string& name);
    int GetBaseRow() const { return m_nBaseRow; }
    // Marks the row as base (-1: none); the mark moves, as with radio buttons.
    void SetBaseRow(int row);
    // The row of that name, or -1.
    int FindSize(const std::string& name) const;
    // Inserts a size at index (clamped to the rows) with a random colour, unmarked and 0.0 in
    // every column. A name that is there already answers duplicate with its row in *index.
    AddResult InsertSize(int index, const std::string& name, int* existing = nullptr);
    void RemoveSize(int row);
    // Moves the row one place up (-1) or down (+1) with its colour, base mark and values; answers
    // its new index (the same at either end).
    int MoveSize(int row, int direction);
    // Where a size picked from a series goes so that the table keeps the series order: after the
    // last size of the series before the picked one that is in the table already, else first.
    int SeriesInsertIndex(const std::vector<std::string>& series, int picked) const;
    // Where a typed size goes: after the selected row, or last when none or the last is selected.
    int TypedInsertIndex(int selectedRow) const;

    // --- variable columns ---
    int GetColumnCount() const { return static_cast<int>(m_headings.size()); }
    const std::string& GetHeading(int column) const { return m_headings[static_cast<size_t>(column)]; }
    // Splits typed text into a name and a meaning at its first blank, or without one at its first
    // comma; false when there is no separator or it is the last character.
    static bool SplitVariableText(const std::string& text, std::string& name, std::string& meaning);
    // The column of a variable whose name, or whose whole heading, is that, or -1.
    int FindVariable(const std::string& name, const std::string& meaning) const;
    // Appends a column headed "name(meaning)" with 0.0 in every row.
    AddResult AddVariable(const std::string& name, const std::string& meaning, int* existing = nullptr);
    void RemoveVariable(int column);

    // --- display ---
    int GetDisplayMode() const { return m_nDisplayMode; }
    int GetDisplayUnit() const { return m_nDisplayUnit; }
    // Converts every column from the shown display to mode; the mode already shown changes
    // nothing. Without a base row the header row stands in as a base of all zeros.
    void SetDisplayMode(int mode);
    // "等分": fills equal steps from the step next to the base in every column (absolute and
    // relative display; nothing in the net display or without a base row).
    void FillEqualSteps();

    // A colour for a new size: each channel 55 + r·200/32767 from the random source (red, green,
    // blue in that order).
    uint32_t RandomColor();

private:
    // A column as steps from the base (0 at the base) and the base's own value.
    struct Steps {
        std::vector<double> step;
        double base = 0.0;
    };
    Steps ToSteps(int column) const;
    void FromSteps(int column, const Steps& s, int mode);

    int m_nDisplayUnit;
    int m_nDisplayMode = absoluteSteps;
    RandomSource m_random;
    std::vector<std::string> m_headings;
    std::vector<Row> m_rows;
    int m_nBaseRow = -1;
    bool m_bFileRead = false;
    std::vector<std::string> m_readNames; // the sizes as read, for the change check
};
