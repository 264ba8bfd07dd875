// The text in which grid cells travel through the clipboard and drag and drop (CF_TEXT): GB18030
// bytes, fields separated by TAB, lines by LF, ending with one NUL. An absent field (a cell of
// the copied range that was not selected) is written as nothing; an empty cell as one space.
//
// Reading takes text from anywhere, other programs included: it stops at the first NUL, splits at
// TAB and line ends only (an LF, with a CR before it taken away; a line end after the last line
// closes it), keeps each field in its place, reads an empty field as absent, and takes the white
// space off both ends of the others.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Lines of fields, UTF-8; nullopt is an absent field.
using GridTransferBlock = std::vector<std::vector<std::optional<std::string>>>;

std::string WriteGridTransferText(const GridTransferBlock& block);
GridTransferBlock ReadGridTransferText(const std::string& bytes);
