#include "base/PlotBuffer.h"

#include "DataFolder.h"
#include "File.h"
#include "MessageBox.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

int g_nPlotYOffset = 0;

namespace {

// The least that a full byte stream grows by, so that many short commands do not each
// reallocate it.
constexpr int64_t kMinGrowth = 40960;

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The whole file, or nothing (false) when it cannot be opened; too large: false with tooLarge. A
// pipe, a device or a folder of that name is no font: it is neither waited on nor read.
bool ReadFontFile(const std::string& path, std::vector<uint8_t>& image, bool& tooLarge)
{
    tooLarge = false;
    try {
        CFile file(path, CFile::modeRead);
        std::vector<uint8_t> bytes;
        uint8_t chunk[65536];
        while (const unsigned n = file.Read(chunk, sizeof chunk)) {
            if (bytes.size() + n > static_cast<size_t>(CPlotBuffer::kMaxStrokeFontSize)) {
                tooLarge = true;
                return false;
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        image = std::move(bytes);
        return true;
    } catch (const CFileException&) {
        return false;
    }
}

// The missing font is told once a run for each folder it is looked for in (the folder does not
// change in a run; tests give each their own): every plot job would tell it again otherwise.
void WarnMissingStrokeFont()
{
    static std::mutex lock;
    static std::set<std::string> told;
    const std::string folder = SuiteDataDirectory();
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!told.insert(folder).second)
            return;
    }
    ShowMessageBox(CPlotBuffer::MissingStrokeFontText(folder));
}

} // namespace

std::string CPlotBuffer::MissingStrokeFontText(const std::string& folder)
{
    return "单线体不存在!请将单线体字库 LineChar.TTF 拷贝到文件夹 " + folder + " 中!文字暂以字体轮廓绘出。";
}

CPlotBuffer::CPlotBuffer() = default;

CPlotBuffer::~CPlotBuffer() = default;

std::string CPlotBuffer::StrokeFontPath()
{
    return SuiteDataDirectory() + "/LineChar.TTF";
}

bool CPlotBuffer::Open(int size)
{
    if (size < 0)
        return false;
    m_strokeFont.clear();
    std::vector<uint8_t> image;
    bool tooLarge = false;
    if (!ReadFontFile(StrokeFontPath(), image, tooLarge)) {
        if (tooLarge)
            return false;
        WarnMissingStrokeFont();
    }
    m_strokeFont = std::move(image);
    m_pData.reset(new uint8_t[static_cast<size_t>(size)]);
    m_nCapacity = size;
    m_nAllocated = size;
    m_nLength = 0;
    return true;
}

int CPlotBuffer::GrownCapacity(int length, size_t n)
{
    // Sizes are held in int; work in 64 bits so that neither length + n nor 10 * n can wrap.
    if (length < 0 || n > static_cast<size_t>(INT_MAX) - static_cast<size_t>(length))
        throw std::bad_alloc();
    const int64_t grow = std::max<int64_t>(10 * static_cast<int64_t>(n), kMinGrowth);
    return static_cast<int>(std::min<int64_t>(length + grow, INT_MAX));
}

bool CPlotBuffer::Append(const std::string& text, int slot)
{
    if (slot >= 0) {
        const auto index = static_cast<size_t>(slot);
        if (index >= m_arrSlots.size()) {
            // The lists are the strips 0 … m_nStripCount (list 0 also serves plain output): a
            // slot beyond them is a caller's mistake, and growing the array to it could ask for
            // any amount of memory.
            if (slot > std::max(m_nStripCount, 0))
                return false;
            m_arrSlots.resize(index + 1);
        }
        m_arrSlots[index] += text;
        return true;
    }
    if (slot != -1)
        return false;

    const size_t n = text.size();
    // A job never grows past what an int counts: a text that would take it there (a hostile
    // stroke font can make millions of strokes of one character) is refused, as is one the
    // memory cannot hold, and the job keeps what it had.
    if (n > static_cast<size_t>(INT_MAX - m_nLength))
        return false;
    if (n > static_cast<size_t>(m_nCapacity - m_nLength)) {
        const int capacity = GrownCapacity(m_nLength, n);
        if (capacity > m_nAllocated) {
            // The block itself grows by at least half, so that a long job of short commands
            // copies its bytes a few times, not once for every 40,960 bytes.
            const int64_t block = std::min<int64_t>(
                std::max<int64_t>(capacity, static_cast<int64_t>(m_nAllocated) + m_nAllocated / 2), INT_MAX);
            std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[static_cast<size_t>(block)]);
            if (!data)
                return false;
            if (m_nLength > 0)
                std::memcpy(data.get(), m_pData.get(), static_cast<size_t>(m_nLength));
            m_pData = std::move(data);
            m_nAllocated = static_cast<int>(block);
        }
        m_nCapacity = capacity;
    }
    if (n > 0)
        std::memcpy(m_pData.get() + m_nLength, text.data(), n);
    m_nLength += static_cast<int>(n);
    return true;
}

void CPlotBuffer::FlushSlots()
{
    std::string joined;
    for (const std::string& slot : m_arrSlots)
        joined += slot;
    Append(joined, -1);
}

void CPlotBuffer::Reset()
{
    m_nLength = 0;
    m_arrSlots.clear();
    m_strokeFont.clear();
    m_strokeFont.shrink_to_fit();
}

void CPlotBuffer::SetStrokeFont(std::vector<uint8_t> image)
{
    m_strokeFont = std::move(image);
}

uint32_t CPlotBuffer::GetGlyphCount() const
{
    return m_strokeFont.size() >= 4 ? ReadU32(m_strokeFont.data()) : 0;
}

bool CPlotBuffer::FindStrokeGlyph(uint32_t code, int* length, const uint8_t** record) const
{
    const size_t size = m_strokeFont.size();
    const uint8_t* image = m_strokeFont.data();
    // The directory as far as it lies inside the image.
    const uint64_t entries = std::min<uint64_t>(GetGlyphCount(), size >= 4 ? (size - 4) / 8 : 0);
    for (uint64_t i = 0; i < entries; ++i) {
        const uint8_t* entry = image + 4 + 8 * i;
        if (ReadU32(entry) != code)
            continue;
        // The first entry of the code is the glyph: one that overruns the image is skipped.
        const uint64_t offset = ReadU32(entry + 4);
        if (offset + 8 > size)
            return false;
        const uint64_t l = ReadU32(image + offset + 4);
        if (l < 8 || offset + l > size || l > static_cast<uint64_t>(INT_MAX))
            return false;
        // Every stroke inside the record: its length word and at least one point.
        const uint8_t* glyph = image + offset;
        uint64_t at = 8;
        while (at < l) {
            if (at + 4 > l)
                return false;
            const uint64_t points = std::max<uint64_t>(1, ReadU32(glyph + at) / 8);
            at += 4;
            if (points > (l - at) / 8)
                return false;
            at += 8 * points;
        }
        if (length)
            *length = static_cast<int>(l);
        if (record)
            *record = glyph;
        return true;
    }
    return false;
}

std::string CPlotBuffer::GetText() const
{
    if (m_nLength == 0)
        return {};
    return std::string(reinterpret_cast<const char*>(m_pData.get()), static_cast<size_t>(m_nLength));
}

int CPlotBuffer::StripForX(int x) const
{
    if (m_nStripCount < 0)
        return -1;
    // Strip k ends at (k + 1) * unit. The right edges rise with k when unit is positive, so the
    // scan may start just below x / unit instead of at 0; otherwise strip 0 reaches farthest.
    const double unit = static_cast<double>(m_nStripWidth) * m_dStripScale * 10;
    int64_t k = 0;
    int64_t last = m_nStripCount;
    if (unit > 0) {
        const double guess = std::floor(x / unit) - 2;
        if (guess > static_cast<double>(last))
            return -1;
        if (guess > 0)
            k = static_cast<int64_t>(guess);
    } else {
        last = 0;
    }
    for (; k <= last; ++k) {
        if (static_cast<double>(k + 1) * m_nStripWidth * m_dStripScale * 10 >= x)
            return static_cast<int>(k);
    }
    return -1;
}
