#include "ReaderChecks.h"

#include "GridTransferText.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Lines at the end whose fields are all absent change no cell.
GridTransferBlock WithoutEmptyTail(GridTransferBlock block)
{
    auto allAbsent = [](const std::vector<std::optional<std::string>>& line) {
        for (const auto& f : line)
            if (f)
                return false;
        return true;
    };
    while (!block.empty() && allAbsent(block.back()))
        block.pop_back();
    return block;
}

} // namespace

std::string CheckGridTransferText(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const GridTransferBlock block = ReadGridTransferText(bytes);
    if (block.empty())
        return "no line read";
    size_t lineEnds = 0;
    for (char c : bytes) {
        if (c == '\0')
            break;
        lineEnds += c == '\n';
    }
    if (block.size() > lineEnds + 1)
        return "more lines than line ends";
    for (const auto& line : block) {
        if (line.empty())
            return "a line without a field";
        for (const auto& field : line) {
            if (!field)
                continue;
            if (field->find_first_of("\t\n") != std::string::npos)
                return "a field holds a separator";
            if (!field->empty() && (IsBlank(field->front()) || IsBlank(field->back())))
                return "a field keeps white space at an end";
        }
    }
    // What was read, written and read again, keeps every field in its place.
    const GridTransferBlock again = ReadGridTransferText(WriteGridTransferText(block));
    if (WithoutEmptyTail(again) != WithoutEmptyTail(block))
        return "the text written from what was read reads back differently";
    return {};
}
