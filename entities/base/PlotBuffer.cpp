#include "base/PlotBuffer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

int g_nPlotYOffset = 0;

namespace {

// The least that a full byte stream grows by, so that many short commands do not each
// reallocate it.
constexpr int64_t kMinGrowth = 40960;

} // namespace

CPlotBuffer::CPlotBuffer() = default;

CPlotBuffer::~CPlotBuffer() = default;

bool CPlotBuffer::Open(int size)
{
    if (size < 0)
        return false;
    m_pData.reset(new uint8_t[static_cast<size_t>(size)]);
    m_nCapacity = size;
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
    if (n > static_cast<size_t>(m_nCapacity - m_nLength)) {
        const int capacity = GrownCapacity(m_nLength, n);
        std::unique_ptr<uint8_t[]> data(new uint8_t[static_cast<size_t>(capacity)]);
        if (m_nLength > 0)
            std::memcpy(data.get(), m_pData.get(), static_cast<size_t>(m_nLength));
        m_pData = std::move(data);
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
