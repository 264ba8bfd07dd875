#include "GridTransferText.h"

#include "TextCodec.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

} // namespace

std::string WriteGridTransferText(const GridTransferBlock& block)
{
    std::string text;
    for (size_t i = 0; i < block.size(); ++i) {
        for (size_t j = 0; j < block[i].size(); ++j) {
            if (const std::optional<std::string>& field = block[i][j])
                text += field->empty() ? std::string(" ") : Utf8ToGb(*field);
            if (j + 1 < block[i].size())
                text += '\t';
        }
        if (i + 1 < block.size())
            text += '\n';
    }
    text += '\0';
    return text;
}

GridTransferBlock ReadGridTransferText(const std::string& bytes)
{
    const size_t nul = bytes.find('\0');
    const std::string text = GbToUtf8(nul == std::string::npos ? bytes : bytes.substr(0, nul));
    GridTransferBlock lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos && start == text.size() && !lines.empty())
            break; // a line end closes the last line
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::optional<std::string>> fields;
        size_t from = 0;
        for (;;) {
            const size_t tab = line.find('\t', from);
            const std::string field = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
            if (field.empty())
                fields.emplace_back(std::nullopt);
            else
                fields.emplace_back(Trim(field));
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        lines.push_back(std::move(fields));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}
