#include "SizeTable.h"

#include "CalcHelpers.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

namespace {

int ValidUnit(int unit)
{
    return (unit >= 0 && unit <= 3) ? unit : 0;
}

int ValidMode(int mode)
{
    return (mode >= CSizeTable::absoluteSteps && mode <= CSizeTable::relativeSteps) ? mode : CSizeTable::absoluteSteps;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

CSizeTable::RandomSource DefaultRandom()
{
    auto engine = std::make_shared<std::minstd_rand>(std::random_device{}());
    return [engine] { return std::uniform_int_distribution<int>(0, 32767)(*engine); };
}

} // namespace

CSizeTable::CSizeTable(int displayUnit, RandomSource random)
    : m_nDisplayUnit(ValidUnit(displayUnit)), m_random(random ? std::move(random) : DefaultRandom())
{
}

// --- file ---

void CSizeTable::SetContent(const CSizeTableFile& content, int displayMode)
{
    const double factor = static_cast<double>(kToDisplay[m_nDisplayUnit]);
    m_headings = content.m_headings;
    m_rows.clear();
    m_readNames.clear();
    for (const SizeRecord& record : content.m_sizes) {
        Row row;
        row.m_strName = record.m_strName;
        row.m_crColor = record.m_crColor;
        row.m_values.resize(m_headings.size(), 0.0);
        for (size_t k = 0; k < row.m_values.size() && k < record.m_values.size(); ++k)
            row.m_values[k] = static_cast<double>(record.m_values[k]) * factor;
        m_rows.push_back(std::move(row));
        m_readNames.push_back(record.m_strName);
    }
    m_nBaseRow = content.BaseIndex();
    m_bFileRead = true;
    m_nDisplayMode = absoluteSteps;
    SetDisplayMode(displayMode);
}

CSizeTableFile CSizeTable::Content() const
{
    const double factor = static_cast<double>(kToMillimetre[m_nDisplayUnit]);
    CSizeTableFile content;
    content.m_headings = m_headings;
    if (m_nBaseRow >= 0)
        content.m_strBaseName = m_rows[static_cast<size_t>(m_nBaseRow)].m_strName;
    for (const Row& row : m_rows) {
        SizeRecord record;
        record.m_strName = row.m_strName;
        record.m_crColor = row.m_crColor;
        content.m_sizes.push_back(std::move(record));
    }
    for (int k = 0; k < GetColumnCount(); ++k) {
        const Steps s = ToSteps(k);
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const double absolute = static_cast<int>(r) == m_nBaseRow ? s.base : s.step[r];
            content.m_sizes[r].m_values.push_back(static_cast<float>(absolute * factor));
        }
    }
    return content;
}

CSizeTableFile::LoadResult CSizeTable::Open(const std::string& path, int storedDisplayMode, std::string& error)
{
    if (!Exists(path)) {
        SetDisplayMode(storedDisplayMode);
        return CSizeTableFile::noTable;
    }
    CSizeTableFile content;
    const CSizeTableFile::LoadResult result = content.Load(path, error);
    if (result == CSizeTableFile::loaded)
        SetContent(content, storedDisplayMode);
    else if (result == CSizeTableFile::failed)
        SetDisplayMode(storedDisplayMode);
    // An empty file is no table, shown in the absolute display whatever mode was stored.
    return result;
}

std::string CSizeTable::Save(const std::string& path, const std::string& fallback, std::string& error) const
{
    const CSizeTableFile content = Content();
    std::string why;
    if (!path.empty() && content.Save(path, why))
        return path;
    if (path.empty())
        why = "没有指定号型规则表文件";
    if (!fallback.empty() && fallback != path) {
        std::string fallbackWhy;
        if (content.Save(fallback, fallbackWhy))
            return fallback;
        why += "\n" + fallbackWhy;
    }
    error = why;
    return {};
}

std::string CSizeTable::LocateFile(const std::string& registryPath, bool documentActive,
                                   const std::string& documentPath, const std::string& autosavePath)
{
    std::string path = registryPath;
    if (documentActive) {
        if (!documentPath.empty())
            path = CSizeTableFile::PathBeside(documentPath);
        else if (!autosavePath.empty())
            path = Exists(autosavePath) ? CSizeTableFile::PathBeside(autosavePath) : std::string();
    }
    return Exists(path) ? path : std::string();
}

std::string CSizeTable::TargetPath(bool useGivenPath, const std::string& givenPath, const std::string& documentPath,
                                   const std::string& registryPath)
{
    if (useGivenPath)
        return givenPath;
    if (!documentPath.empty())
        return CSizeTableFile::PathBeside(documentPath);
    return registryPath;
}

// --- what OK checks ---

std::string CSizeTable::CheckBeforeWrite() const
{
    if (m_rows.empty())
        return "至少应有一个号型";
    if (m_nBaseRow < 0)
        return "必须设置一个基本号型";
    // A size renamed in the grid to the name of another: the file names its base by name, so
    // two sizes of one name would make it the first of them when read again.
    for (size_t r = 1; r < m_rows.size(); ++r)
        for (size_t q = 0; q < r; ++q)
            if (m_rows[r].m_strName == m_rows[q].m_strName)
                return "已经选择了这个号型";
    return {};
}

bool CSizeTable::ChangedSinceRead() const
{
    if (m_rows.size() != m_readNames.size())
        return true;
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].m_strName != m_readNames[r])
            return true;
    return false;
}

// --- rows ---

double CSizeTable::GetValue(int row, int column) const
{
    return m_rows[static_cast<size_t>(row)].m_values[static_cast<size_t>(column)];
}

void CSizeTable::SetValue(int row, int column, double value)
{
    m_rows[static_cast<size_t>(row)].m_values[static_cast<size_t>(column)] = value;
}

void CSizeTable::SetColor(int row, uint32_t color)
{
    m_rows[static_cast<size_t>(row)].m_crColor = color & 0x00FFFFFF;
}

void CSizeTable::SetSizeName(int row, const std::string& name)
{
    m_rows[static_cast<size_t>(row)].m_strName = name;
}

void CSizeTable::SetBaseRow(int row)
{
    m_nBaseRow = (row >= 0 && row < GetRowCount()) ? row : -1;
}

int CSizeTable::FindSize(const std::string& name) const
{
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].m_strName == name)
            return static_cast<int>(r);
    return -1;
}

CSizeTable::AddResult CSizeTable::InsertSize(int index, const std::string& name, int* existing)
{
    if (name.empty() || name.size() > CSizeTableFile::kMaxText)
        return invalid;
    const int found = FindSize(name);
    if (found >= 0) {
        if (existing)
            *existing = found;
        return duplicate;
    }
    index = std::clamp(index, 0, GetRowCount());
    Row row;
    row.m_strName = name;
    row.m_crColor = RandomColor();
    row.m_values.assign(m_headings.size(), 0.0);
    m_rows.insert(m_rows.begin() + index, std::move(row));
    if (m_nBaseRow >= index)
        ++m_nBaseRow;
    return added;
}

void CSizeTable::RemoveSize(int row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    m_rows.erase(m_rows.begin() + row);
    if (m_nBaseRow == row)
        m_nBaseRow = -1;
    else if (m_nBaseRow > row)
        --m_nBaseRow;
}

int CSizeTable::MoveSize(int row, int direction)
{
    const int to = row + (direction < 0 ? -1 : 1);
    if (row < 0 || row >= GetRowCount() || to < 0 || to >= GetRowCount())
        return row;
    std::swap(m_rows[static_cast<size_t>(row)], m_rows[static_cast<size_t>(to)]);
    if (m_nBaseRow == row)
        m_nBaseRow = to;
    else if (m_nBaseRow == to)
        m_nBaseRow = row;
    return to;
}

int CSizeTable::SeriesInsertIndex(const std::vector<std::string>& series, int picked) const
{
    for (int i = std::min(picked, static_cast<int>(series.size())) - 1; i >= 0; --i) {
        const int row = FindSize(series[static_cast<size_t>(i)]);
        if (row >= 0)
            return row + 1;
    }
    return 0;
}

int CSizeTable::TypedInsertIndex(int selectedRow) const
{
    if (selectedRow < 0 || selectedRow >= GetRowCount() - 1)
        return GetRowCount();
    return selectedRow + 1;
}

// --- variable columns ---

bool CSizeTable::SplitVariableText(const std::string& text, std::string& name, std::string& meaning)
{
    size_t at = text.find(' ');
    if (at == std::string::npos)
        at = text.find(',');
    if (at == std::string::npos || at + 1 == text.size())
        return false;
    name = text.substr(0, at);
    meaning = text.substr(at + 1);
    return true;
}

int CSizeTable::FindVariable(const std::string& name, const std::string& meaning) const
{
    const std::string heading = CSizeTableFile::JoinHeading(name, meaning);
    for (size_t k = 0; k < m_headings.size(); ++k) {
        std::string n, m;
        CSizeTableFile::SplitHeading(m_headings[k], n, m);
        if (n == name || m_headings[k] == heading)
            return static_cast<int>(k);
    }
    return -1;
}

CSizeTable::AddResult CSizeTable::AddVariable(const std::string& name, const std::string& meaning, int* existing)
{
    const std::string heading = CSizeTableFile::JoinHeading(name, meaning);
    if (name.empty() || name.find('(') != std::string::npos || meaning.find(')') != std::string::npos ||
        heading.size() > CSizeTableFile::kMaxText)
        return invalid;
    const int found = FindVariable(name, meaning);
    if (found >= 0) {
        if (existing)
            *existing = found;
        return duplicate;
    }
    m_headings.push_back(heading);
    for (Row& row : m_rows)
        row.m_values.push_back(0.0);
    return added;
}

void CSizeTable::RemoveVariable(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    m_headings.erase(m_headings.begin() + column);
    for (Row& row : m_rows)
        row.m_values.erase(row.m_values.begin() + column);
}

// --- display ---

CSizeTable::Steps CSizeTable::ToSteps(int column) const
{
    const int n = GetRowCount();
    const int b = m_nBaseRow;
    Steps s;
    s.step.assign(static_cast<size_t>(n), 0.0);
    auto v = [&](int r) { return GetValue(r, column); };
    auto step = [&](int r) -> double& { return s.step[static_cast<size_t>(r)]; };
    if (b >= 0)
        s.base = v(b);
    switch (m_nDisplayMode) {
    case netSizes:
        for (int r = 0; r < n; ++r)
            if (r != b)
                step(r) = v(r) - s.base;
        break;
    case relativeSteps:
        // Summed from the base outwards; without a base, from the header row (all zeros) down.
        for (int r = b - 1; r >= 0; --r)
            step(r) = (r + 1 == b ? 0.0 : step(r + 1)) + v(r);
        for (int r = b + 1; r < n; ++r)
            step(r) = (r - 1 < 0 || r - 1 == b ? 0.0 : step(r - 1)) + v(r);
        break;
    default:
        for (int r = 0; r < n; ++r)
            if (r != b)
                step(r) = v(r);
        break;
    }
    return s;
}

void CSizeTable::FromSteps(int column, const Steps& s, int mode)
{
    const int n = GetRowCount();
    const int b = m_nBaseRow;
    auto step = [&](int r) { return (r < 0 || r == b) ? 0.0 : s.step[static_cast<size_t>(r)]; };
    for (int r = 0; r < n; ++r) {
        double v = s.base;
        if (r != b) {
            switch (mode) {
            case netSizes: v = step(r) + s.base; break;
            case relativeSteps: v = step(r) - (r < b ? step(r + 1) : step(r - 1)); break;
            default: v = step(r); break;
            }
        }
        SetValue(r, column, v);
    }
}

void CSizeTable::SetDisplayMode(int mode)
{
    mode = ValidMode(mode);
    if (mode == m_nDisplayMode)
        return;
    for (int k = 0; k < GetColumnCount(); ++k)
        FromSteps(k, ToSteps(k), mode);
    m_nDisplayMode = mode;
}

void CSizeTable::FillEqualSteps()
{
    const int b = m_nBaseRow;
    const int n = GetRowCount();
    if (b < 0 || m_nDisplayMode == netSizes)
        return;
    for (int k = 0; k < GetColumnCount(); ++k) {
        if (b == n - 1) {
            // The base is the last size: the step is the one above it.
            if (b == 0)
                continue;
            const double s = GetValue(b - 1, k);
            for (int r = 0; r < b; ++r)
                SetValue(r, k, m_nDisplayMode == absoluteSteps ? (b - r) * s : s);
        } else {
            const double s = GetValue(b + 1, k);
            for (int r = 0; r < n; ++r) {
                if (r == b)
                    continue;
                if (m_nDisplayMode == absoluteSteps)
                    SetValue(r, k, (r - b) * s);
                else
                    SetValue(r, k, r < b ? -s : s);
            }
        }
    }
}

uint32_t CSizeTable::RandomColor()
{
    auto channel = [this] {
        const int r = std::clamp(m_random(), 0, 32767);
        return static_cast<uint32_t>(55 + r * 200 / 32767);
    };
    const uint32_t red = channel();
    const uint32_t green = channel();
    const uint32_t blue = channel();
    return red | (green << 8) | (blue << 16);
}
