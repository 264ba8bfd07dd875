// The checks that every reader of outside bytes must pass for any input: one function per reader,
// run by its libFuzzer harness (FuzzHarness.cpp) and, for every file of its corpus, by the replay
// test of the ordinary test build. A check answers an empty text when the reader behaved, and
// otherwise what went wrong; crashes, leaks and undefined behaviour are the sanitizers' to report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using ReaderCheckFn = std::string (*)(const uint8_t* data, size_t size);

struct ReaderCheck {
    const char* name;   // the harness is fuzz_<name>
    const char* corpus; // the corpus folder, relative to the top of the source tree
    ReaderCheckFn check;
};

// Every reader with its corpus.
const std::vector<ReaderCheck>& ReaderChecks();
// The reader of that name, or null.
inline const ReaderCheck* FindReaderCheck(const std::string& name)
{
    for (const ReaderCheck& check : ReaderChecks())
        if (name == check.name)
            return &check;
    return nullptr;
}

// One entity record as the factory reads it: whatever it accepts saves, reloads and saves again
// to the same bytes, copies into the same entity, and answers its queries, its drawing and its
// plot.
std::string CheckEntityRecord(const uint8_t* data, size_t size);
// The entity block that paste reads from the clipboard: a refused block gives nothing, an accepted
// one writes and reads back the same, and its entities enter a store as one undo step, moved as
// paste moves them, and leave it again by undo.
std::string CheckClipboardBlock(const uint8_t* data, size_t size);
// A pattern file (with its note) read into a store that already holds a drawing, an undo chain
// and a note: a refused file leaves all three exactly as they were, an accepted one ends at its
// note and reads back identically.
std::string CheckPatternFile(const uint8_t* data, size_t size);
// The same for an autosave file (pattern data without a note).
std::string CheckAutosaveFile(const uint8_t* data, size_t size);
// A settings file as the settings store reads it: saving what was read and reading it again
// gives the same settings.
std::string CheckSettingsIni(const uint8_t* data, size_t size);
// A packed DIB (the thumbnails of piece files): a block is unpacked and painted exactly when it
// passes its check, at the size its header gives, and what was read is written again as a block
// that reads back to the same pixels.
std::string CheckPackedDib(const uint8_t* data, size_t size);
// A size table file (".psn"): a refused file leaves the table read before as it was, an accepted
// one writes back to the same bytes, and the size table dialog's table takes it in every display.
std::string CheckSizeTableFile(const uint8_t* data, size_t size);
// The GB18030/UTF-8 conversions: always valid UTF-8 out of GbToUtf8, and a field cut is a prefix
// no longer than the field.
std::string CheckTextCodec(const uint8_t* data, size_t size);
// Grid cells pasted or dropped as text: lines of fields with no separator or end white space in a
// field, no more lines than line ends, and what was read writes and reads back the same.
std::string CheckGridTransferText(const uint8_t* data, size_t size);
// A strip-nesting instance file as the lay engine reads it: refused with a message, or accepted as
// valid and, when small, laid soundly on a tiny budget.
std::string CheckNestInstance(const uint8_t* data, size_t size);
// The calculator's formula list file ("Fomula.fla"): a refused file gives an empty list and a
// reason, an accepted one writes and reads back the same list.
std::string CheckFormulaList(const uint8_t* data, size_t size);
// The digitizer tablet's records as the port brings them: the stream gathers into 16-byte records
// exactly where a carriage return and the record length say, and a record reads as the button and
// the two numbers its bytes give, or is refused without changing the reading.
std::string CheckDigitizerRecord(const uint8_t* data, size_t size);
// A block file (the internal block library or an external "*.BLK"): a refused file gives no block
// and a reason, an accepted one writes back to the same bytes and reads back the same blocks.
std::string CheckBlockFile(const uint8_t* data, size_t size);
// A curve library file (the internal curve library or a "*.CUR" file): a refused file gives no
// curve and a reason, an accepted one writes back to the same bytes and reads back the same entries.
std::string CheckCurveLibraryFile(const uint8_t* data, size_t size);
// A curve preview file ("CURVE1.0"): a refused file gives no curve and a reason, an accepted one
// can be appended to and writes back to the same bytes.
std::string CheckCurvePreviewFile(const uint8_t* data, size_t size);
// A piece file read into an empty cut-piece bar (without its window): a refused header gives
// nothing, a damaged file keeps the pieces before the damage and gives no graded set, and an
// accepted one writes and reads back the same.
std::string CheckPieceFile(const uint8_t* data, size_t size);
// A piece file read into a bar holding a graded set, as the digitizer's file, the open command and
// the add command read it: the bar's grading data stay consistent and write and read back the same.
std::string CheckPieceFileAdd(const uint8_t* data, size_t size);
// The plotter's single-line stroke font ("LineChar.TTF"): a glyph is found exactly when its entry,
// its record and every stroke of it lie inside the image, and text written from any image is whole
// pen commands.
std::string CheckStrokeFont(const uint8_t* data, size_t size);
// A graded piece file read by the grading library into a new workspace: a refusal gives its
// reason, an accepted file is group-major when its groups number N / S, and what the library
// writes of it reads again to the same lists.
std::string CheckExtendFile(const uint8_t* data, size_t size);
// The head of a piece file as the file dialog previews it: accepted exactly for "PF1.0", never
// more pieces or bytes than the file holds.
std::string CheckPieceFileHead(const uint8_t* data, size_t size);
