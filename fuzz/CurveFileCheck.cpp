#include "CheckSupport.h"
#include "ReaderChecks.h"

#include "curves/CurveLibrary.h"
#include "curves/DrawCurve.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

std::vector<CDrawCurve*> Raw(const std::vector<std::unique_ptr<CDrawCurve>>& curves)
{
    std::vector<CDrawCurve*> raw;
    for (const auto& curve : curves)
        raw.push_back(curve.get());
    return raw;
}

} // namespace

std::string CheckCurveLibraryFile(const uint8_t* data, size_t size)
{
    std::vector<std::unique_ptr<CDrawCurve>> curves;
    std::vector<LibraryEntryInfo> entries;
    std::string error;
    bool accepted = false;
    std::string fault = check::Escaped("the curve library reader",
                                       [&] { accepted = ReadCurveLibraryFile(data, size, curves, entries, error); });
    if (!fault.empty())
        return fault;
    if (!accepted)
        return curves.empty() && entries.empty() && !error.empty() ? std::string()
                                                                   : "a refused curve library kept curves or gave no reason";
    if (curves.size() != entries.size())
        return "an accepted curve library has curves and entries that do not pair";
    // The first writing of what was read reads back to curves that write the same bytes again.
    return check::Escaped("writing the curves read", [&] {
        const std::vector<uint8_t> written = WriteCurveLibraryFile(Raw(curves), entries);
        std::vector<std::unique_ptr<CDrawCurve>> again;
        std::vector<LibraryEntryInfo> againEntries;
        std::string againError;
        if (!ReadCurveLibraryFile(written.data(), written.size(), again, againEntries, againError) ||
            again.size() != curves.size() || againEntries != entries)
            throw std::logic_error("a written curve library is refused or reads back other templates");
        if (WriteCurveLibraryFile(Raw(again), againEntries) != written)
            throw std::logic_error("a written curve library reads back to different bytes");
    });
}

std::string CheckCurvePreviewFile(const uint8_t* data, size_t size)
{
    std::vector<std::unique_ptr<CDrawCurve>> curves;
    std::string error;
    bool accepted = false;
    std::string fault = check::Escaped("the curve preview reader",
                                       [&] { accepted = ReadCurvePreviewFile(data, size, curves, error); });
    if (!fault.empty())
        return fault;
    if (!accepted)
        return curves.empty() && !error.empty() ? std::string() : "a refused preview file kept curves or gave no reason";
    return check::Escaped("appending to the preview file read", [&] {
        const std::vector<uint8_t> old(data, data + size);
        std::vector<uint8_t> appended;
        std::string appendError;
        if (!AppendToCurvePreviewFile(old, Raw(curves), appended, appendError))
            throw std::logic_error("an accepted preview file cannot be appended to");
        std::vector<std::unique_ptr<CDrawCurve>> again;
        if (!ReadCurvePreviewFile(appended.data(), appended.size(), again, appendError) ||
            again.size() != 2 * curves.size())
            throw std::logic_error("a preview file appended to reads back other curves");
        const std::vector<uint8_t> written = WriteCurvePreviewFile(Raw(curves));
        std::vector<std::unique_ptr<CDrawCurve>> reread;
        if (!ReadCurvePreviewFile(written.data(), written.size(), reread, appendError) ||
            WriteCurvePreviewFile(Raw(reread)) != written)
            throw std::logic_error("a written preview file reads back to different bytes");
    });
}
