// The size table file (".psn") that a program writes beside a file it saves. A table standing
// there already is the user's: the programs leave one that says what they would write, and replace
// another only when the user answers this question with 是.
#pragma once

#include <string>

// Asks whether the size table file at path, beside a file being saved, is to be replaced by the
// table the program holds; true when the user answers 是. 否 is the default button, so Enter
// pressed by reflex keeps the user's table. A note (what differs) follows the question on a line
// of its own.
bool AskToReplaceSizeTable(const std::string& path, const std::string& note = {});

// What stands at path, beside a file being saved, when it is no file a table may be written to:
// a folder, a pipe, a device, a socket, or a link that leads to no file, in words for the user
// ("一个管道"). Empty when nothing stands there or a regular file does (itself or through a link).
// Such a thing is never replaced: the programs leave it and tell the user.
std::string NoFileStandsAt(const std::string& path);
