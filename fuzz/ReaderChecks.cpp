#include "ReaderChecks.h"

// A new reader gets a row here, its check in a source of its own and its name in FUZZ_READERS
// (CMakeLists.txt); its seeds go in the corpus folder, written by SeedWriter.cpp where the
// project has a writer for the format.
const std::vector<ReaderCheck>& ReaderChecks()
{
    static const std::vector<ReaderCheck> checks = {
        {"entity_record", "fuzz/corpus/entity_record", &CheckEntityRecord},
        {"clipboard_block", "fuzz/corpus/clipboard_block", &CheckClipboardBlock},
        {"pattern_file", "fuzz/corpus/pattern_file", &CheckPatternFile},
        {"autosave_file", "fuzz/corpus/autosave_file", &CheckAutosaveFile},
        {"settings_ini", "fuzz/corpus/settings_ini", &CheckSettingsIni},
        {"text_codec", "fuzz/corpus/text_codec", &CheckTextCodec},
        {"packed_dib", "ui/tests/corpus/dib", &CheckPackedDib},
        {"size_table", "fuzz/corpus/size_table", &CheckSizeTableFile},
        {"grid_transfer_text", "fuzz/corpus/grid_transfer_text", &CheckGridTransferText},
        {"nest_instance", "fuzz/corpus/nest_instance", &CheckNestInstance},
        {"formula_list", "fuzz/corpus/formula_list", &CheckFormulaList},
        {"digitizer_record", "fuzz/corpus/digitizer_record", &CheckDigitizerRecord},
        {"block_file", "fuzz/corpus/block_file", &CheckBlockFile},
        {"curve_library", "fuzz/corpus/curve_library", &CheckCurveLibraryFile},
        {"curve_preview", "fuzz/corpus/curve_preview", &CheckCurvePreviewFile},
        {"piece_file", "fuzz/corpus/piece_file", &CheckPieceFile},
        {"piece_file_add", "fuzz/corpus/piece_file_add", &CheckPieceFileAdd},
        {"stroke_font", "fuzz/corpus/stroke_font", &CheckStrokeFont},
        {"extend_file", "fuzz/corpus/extend_file", &CheckExtendFile},
        {"piece_file_head", "fuzz/corpus/piece_file_head", &CheckPieceFileHead},
    };
    return checks;
}
