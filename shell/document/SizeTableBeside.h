// The size table file (".psn") that a program writes beside a file it saves. A table standing
// there already is the user's: the programs leave one that says what they would write, and replace
// another only when the user answers this question with 是.
#pragma once

#include <string>

// Asks whether the size table file at path, beside a file being saved, is to be replaced by the
// table the program holds; true when the user answers 是. 否 is the default button, so Enter
// pressed by reflex keeps the user's table.
bool AskToReplaceSizeTable(const std::string& path);
