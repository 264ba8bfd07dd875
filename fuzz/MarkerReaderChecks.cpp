#include "MarkerReaderChecks.h"

// A new reader of the marker program gets a row here, its check in a source of its own and its
// name in FUZZ_MARKER_READERS (CMakeLists.txt); its seeds are written by MarkerSeedWriter.cpp.
const std::vector<ReaderCheck>& ReaderChecks()
{
    static const std::vector<ReaderCheck> checks = {
        {"fabric_block", "fuzz/corpus/fabric_block", &CheckFabricBlock},
        {"fabric_library", "fuzz/corpus/fabric_library", &CheckFabricLibrary},
        {"piece_bar_section", "fuzz/corpus/piece_bar_section", &CheckPieceBarSection},
        {"mark_file", "fuzz/corpus/mark_file", &CheckMarkFile},
        {"lay_file", "fuzz/corpus/lay_file", &CheckLayFile},
    };
    return checks;
}
