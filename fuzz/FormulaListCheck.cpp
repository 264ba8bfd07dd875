#include "CheckSupport.h"
#include "ReaderChecks.h"

#include "FormulaListFile.h"

#include <vector>

std::string CheckFormulaList(const uint8_t* data, size_t size)
{
    std::vector<std::string> formulas = {"kept"};
    std::string error;
    bool read = false;
    std::string fault = check::Escaped("reading a formula list file", [&] {
        read = CFormulaListFile::Decode(data, size, formulas, error);
    });
    if (!fault.empty())
        return fault;
    if (!read) {
        if (!formulas.empty())
            return "a refused file left formulas in the list";
        if (error.empty())
            return "a refused file gave no reason";
        return {};
    }
    // What was read writes in the writer's own forms and reads back to the same list; the
    // writer's bytes are the input's whenever the input used those forms.
    const std::vector<uint8_t> written = CFormulaListFile::Encode(formulas);
    std::vector<std::string> again;
    if (!CFormulaListFile::Decode(written.data(), written.size(), again, error))
        return "a list read from the file writes bytes that are refused: " + error;
    if (again != formulas)
        return "a list read from the file does not read back the same";
    if (CFormulaListFile::Encode(again) != written)
        return "writing a list twice gives different bytes";
    if (written.size() > size)
        return "a list writes more bytes than it was read from";
    return {};
}
