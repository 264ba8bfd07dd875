// CSizeTableFile: the content of a size table file (".psn", beside the pattern file): the
// headings of the part variable columns, the base size's name and one record per size with its
// colour and values. Little-endian, no header:
//   int32 size count n, int32 variable count m,
//   m headings (int32 length, bytes), base size name (int32 length, bytes),
//   n records: name (int32 length, bytes), uint32 colour 0x00BBGGRR, m float32 values.
// Values are millimetres: the base size's net measurement, for every other size its step from
// the base (its net measurement minus the base's). Texts are GB bytes without a terminating zero,
// at most 254 bytes each, since every reader of the format keeps them in a 255-byte field.
//
// The file is outside input: every count and length is checked against the bytes left, a text
// longer than its field, bytes after the last record, a value that is infinite or no number and a
// base size name that names none of the sizes are refused as damage, and a refused file changes
// nothing that was read before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFile;
class CFileException;

// One size: its name, the colour shown for it and one value per part variable.
struct SizeRecord {
    std::string m_strName;
    uint32_t m_crColor = 0;
    std::vector<float> m_values;

    bool operator==(const SizeRecord&) const = default;
};

class CSizeTableFile {
public:
    // The longest text a reader of the format keeps.
    static constexpr size_t kMaxText = 254;

    // What Load found.
    enum LoadResult {
        loaded,  // a table was read
        noTable, // the file is empty: it holds no table
        failed,  // the file cannot be read or is damaged; the reason is in the error text
    };

    // Reads a whole table from the position to the end of the file. A file with no bytes left
    // reads as no table (false). Throws CFileException (badFormat or endOfFile) for a damaged
    // one, leaving this table as it was.
    bool Read(CFile* file);
    // Writes the table. Throws CFileException(badFormat) when a text is longer than kMaxText, a
    // record has another number of values than there are headings, the base size name names none
    // of the sizes (a file no reader could read back) or a value is infinite or not a number,
    // before anything is written.
    void Write(CFile* file) const;

    // Reads the file at path. On failure the table is unchanged and error says why (UTF-8).
    LoadResult Load(const std::string& path, std::string& error);
    // Replaces the file at path with this table in one step. False, with the reason in error
    // (UTF-8), when it cannot be written; an old file is then left as it was.
    bool Save(const std::string& path, std::string& error) const;

    // A heading's name, up to its first "(", and its meaning, from there to the first ")" after
    // it (to the end when there is none). A heading without "(" is all name.
    static void SplitHeading(const std::string& heading, std::string& name, std::string& meaning);
    // The heading of a variable: "name(meaning)".
    static std::string JoinHeading(const std::string& name, const std::string& meaning);
    // The text for the user (UTF-8) that says why a size table file could not be read or written.
    static std::string ErrorText(const CFileException& e);

    // The size table beside a file: its path with the extension of the file name replaced by
    // ".psn" (added when it has none; a name that only begins with a dot has none).
    static std::string PathBeside(const std::string& path);

    // The index of the size named as the base, or -1.
    int BaseIndex() const;

    bool operator==(const CSizeTableFile&) const = default;

    std::vector<std::string> m_headings; // "name(meaning)" of each variable, in column order
    std::string m_strBaseName;
    std::vector<SizeRecord> m_sizes; // in table order
};
