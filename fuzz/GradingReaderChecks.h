// The checks of the grading program's readers. They link the program's widget-free file library
// (grading/file/) and no other program's folder, so they live apart from reader_checks: their own
// library (grading_reader_checks), harnesses built from FuzzHarness.cpp and replay test program
// (grading_fuzz_tests) built from tests/CorpusReplayTest.cpp, GradingReaderChecks.cpp answering
// ReaderChecks() with these rows alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A piece file as the grading program's document opens it: a refused file gives its fault and
// reason, an accepted one fills groups × sizes group-major without an empty slot, each piece with
// its group record, and what the grading library writes of it the document reads again to the
// same lists.
std::string CheckGradoraPieceFile(const uint8_t* data, size_t size);

// The rule files of point grading: a refused file leaves nothing read and gives its reason; an
// accepted one writes and reads back the same. The piece rule's import and the preview's reader
// judge a file alike, and the preview keeps one piece per name and material.
std::string CheckFormulaLibrary(const uint8_t* data, size_t size);
std::string CheckPointRule(const uint8_t* data, size_t size);
std::string CheckPieceRule(const uint8_t* data, size_t size);
// The pieces of a file added to a workspace of two sizes with one group (添加裁片): a refused
// file leaves the workspace as it was; an accepted one leaves every group filled in every size,
// group-major, each with its group record.
std::string CheckGradoraAddPieces(const uint8_t* data, size_t size);
// A line rule file: a refused file leaves the rule as it was; an accepted one gives no more rows
// than the table has sizes and formulas within their fields, and reads back as it was written.
std::string CheckLineRuleFile(const uint8_t* data, size_t size);
