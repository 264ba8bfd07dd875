#include "GradingReaderChecks.h"
#include "ReaderChecks.h"

// The grading program's readers; a new one gets a row here, its check in a source of its own and
// its name in GRADING_FUZZ_READERS (CMakeLists.txt).
const std::vector<ReaderCheck>& ReaderChecks()
{
    static const std::vector<ReaderCheck> checks = {
        {"gradora_piece_file", "fuzz/corpus/gradora_piece_file", &CheckGradoraPieceFile},
        {"formula_library", "fuzz/corpus/formula_library", &CheckFormulaLibrary},
        {"point_rule", "fuzz/corpus/point_rule", &CheckPointRule},
        {"piece_rule", "fuzz/corpus/piece_rule", &CheckPieceRule},
        {"gradora_add_pieces", "fuzz/corpus/gradora_add_pieces", &CheckGradoraAddPieces},
        {"line_rule", "fuzz/corpus/line_rule", &CheckLineRuleFile},
    };
    return checks;
}
