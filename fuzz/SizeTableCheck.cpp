#include "CheckSupport.h"
#include "ReaderChecks.h"

#include "File.h"
#include "SizeTable.h"
#include "SizeTableFile.h"

#include <cmath>
#include <vector>

namespace {

// A table read before, which a refused file must leave as it was.
CSizeTableFile Earlier()
{
    CSizeTableFile t;
    t.m_headings = {"P3(chest)"};
    t.m_strBaseName = "M";
    t.m_sizes = {{"M", 0x00FFFFFF, {880.0f}}, {"L", 0x00123456, {40.0f}}};
    return t;
}

std::vector<uint8_t> Bytes(const CSizeTableFile& table)
{
    CMemFile out;
    table.Write(&out);
    return out.Data();
}

} // namespace

std::string CheckSizeTableFile(const uint8_t* data, size_t size)
{
    const CSizeTableFile earlier = Earlier();
    CSizeTableFile table = earlier;
    CMemFile in(data, size);
    bool read = false, refused = false;
    std::string fault = check::Escaped("reading a size table file", [&] {
        try {
            read = table.Read(&in);
        } catch (const CFileException&) {
            refused = true;
        }
    });
    if (!fault.empty())
        return fault;
    if (refused || !read) {
        if (!read && !refused && size != 0)
            return "a file with bytes is taken for no table";
        if (Bytes(table) != Bytes(earlier))
            return refused ? "a refused file changed the table read before" : "an empty file changed the table";
        return {};
    }

    // What was read is written back to the very same bytes, and reads back to the same table.
    std::vector<uint8_t> written;
    fault = check::Escaped("writing a size table read", [&] { written = Bytes(table); });
    if (!fault.empty())
        return fault;
    if (written != std::vector<uint8_t>(data, data + size))
        return "a size table read does not write back to the same bytes";

    // The dialog's table takes it in every display and unit; in millimetres and the absolute
    // display it writes the same bytes again when the base name is one of the sizes and no value
    // is NaN.
    std::string shownFault;
    fault = check::Escaped("showing a size table", [&] {
        for (int unit = 0; unit <= 3; ++unit) {
            for (int mode = CSizeTable::absoluteSteps; mode <= CSizeTable::relativeSteps; ++mode) {
                CSizeTable shown(unit, [] { return 1234; });
                shown.SetContent(table, mode);
                shown.FillEqualSteps();
                shown.SetDisplayMode((mode + 1) % 3);
                (void)shown.Content();
            }
        }
        // A NaN read from a file goes through double precision and may come back quieted, with
        // other bits; every other value comes back exactly.
        bool anyNaN = false;
        for (const SizeRecord& r : table.m_sizes)
            for (float v : r.m_values)
                anyNaN = anyNaN || std::isnan(v);
        if (table.BaseIndex() >= 0 && !anyNaN) {
            CSizeTable shown(0, [] { return 1234; });
            shown.SetContent(table, CSizeTable::absoluteSteps);
            if (Bytes(shown.Content()) != written)
                shownFault = "the dialog's table does not write back what it read";
        }
    });
    return fault.empty() ? shownFault : fault;
}
