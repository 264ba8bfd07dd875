#include "CheckSupport.h"
#include "MarkerReaderChecks.h"

#include "DC.h"
#include "File.h"
#include "app/ClothInfo.h"
#include "drawview/DrawView.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

std::vector<uint8_t> WrittenBlock(const CClothInfo& record, bool withTag)
{
    CMemFile file;
    record.Write(&file, withTag);
    return file.Data();
}

// The view whose painter draws the fabric: one model millimetre a logical unit.
CDrawView& FabricPainter()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fabric_block";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv);
    }
    static CDrawView* view = [] {
        auto* v = new CDrawView;
        v->Scale = 1.0f;
        v->Origin = {0, 0};
        v->LargeExtentOffset = {0, 0};
        return v;
    }();
    return *view;
}

std::string CheckOneWay(const uint8_t* data, size_t size, bool withTag)
{
    // A record that differs from the defaults, so that a partial read would show.
    CClothInfo record;
    record.SetName("before");
    record.m_block.hCount = 1;
    record.m_block.hSpacing[0] = 7;
    record.UpdateDerived();
    const std::vector<uint8_t> before = WrittenBlock(record, false);
    CMemFile file(data, size);
    try {
        record.Read(&file, withTag);
    } catch (const CFileException&) {
        if (WrittenBlock(record, false) != before)
            return "a refused block changed the record";
        return {};
    }
    const size_t start = withTag ? CClothInfo::kTagSize : 0;
    const std::vector<uint8_t> written = WrittenBlock(record, false);
    if (file.GetPosition() != start + CClothInfo::kBlockSize)
        return "an accepted block is not read whole";
    // A text that fills its field without a zero is cut on a character boundary: to what it
    // began with, at most one character (four bytes) shorter, zeros after it.
    std::vector<uint8_t> expected(data + start, data + start + CClothInfo::kBlockSize);
    for (const auto& [at, size] : {std::pair<size_t, size_t>{0, 20}, std::pair<size_t, size_t>{144, 56}}) {
        if (std::memchr(expected.data() + at, 0, size))
            continue;
        const auto field = written.begin() + static_cast<std::ptrdiff_t>(at);
        const size_t kept = strnlen(reinterpret_cast<const char*>(written.data() + at), size);
        const auto keptEnd = field + static_cast<std::ptrdiff_t>(kept);
        if (kept >= size || kept + 4 < size || !std::equal(field, keptEnd, expected.begin() + static_cast<std::ptrdiff_t>(at)) ||
            std::any_of(keptEnd, field + static_cast<std::ptrdiff_t>(size), [](uint8_t c) { return c != 0; }))
            return "a text without its zero is not cut to its field";
        std::copy(field, field + static_cast<std::ptrdiff_t>(size), expected.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (written != expected)
        return "an accepted block does not write back to its bytes";
    CMemFile again(WrittenBlock(record, withTag));
    CClothInfo reread(&again, withTag);
    if (WrittenBlock(reread, false) != written)
        return "a written block reads back otherwise";
    for (float v : {record.m_fBandStart, record.m_fLengthMM, record.m_fBandEnd, record.m_fLengthCM, record.m_fWidthCM,
                    record.m_fMarginMM})
        if (std::isnan(v))
            return "a derived value is not a number";
    const ClothBlock& b = record.m_block;
    if (b.hCount < 0 || b.hCount > 9 || b.vCount < 0 || b.vCount > 9 || b.xShrinkage < 0 || b.xShrinkage > 99 ||
        b.yShrinkage < 0 || b.yShrinkage > 99)
        return "an accepted block holds a count or shrinkage out of range";
    // Painted in a window of 1280 × 800 pixels: a repeat draws each of its at most nine lines at
    // most once, and the repeats painted are those that come at least half a pixel further: no
    // more than nine lines for each half pixel across and down (two a pixel for a group whose
    // spacings are all positive).
    CRecordingDC dc;
    dc.IntersectClipRect({0, 0, 1280, 800});
    record.DrawFabric(&dc, &FabricPainter());
    const auto lines = std::count_if(dc.m_calls.begin(), dc.m_calls.end(),
                                     [](const std::string& call) { return call.rfind("MoveTo(", 0) == 0; });
    if (lines > CClothInfo::kMaxSpacings * 2 * (1281 + 801) + 1)
        return "the stripes are painted beyond the clip";
    return {};
}

} // namespace

std::string CheckFabricBlock(const uint8_t* data, size_t size)
{
    std::string fault;
    const std::string escaped = check::Escaped("the fabric block reader", [&] {
        fault = CheckOneWay(data, size, false);
        if (fault.empty())
            fault = CheckOneWay(data, size, true);
    });
    return escaped.empty() ? fault : escaped;
}
