// File name patterns of the file dialogs' filters ("*.BLK"). A file system that tells capitals
// apart would hide "part.blk" behind "*.BLK": AnyCasePattern writes each letter of a pattern as
// the set of its two cases ("*.[bB][lL][kK]"), which the dialogs' wildcard matching takes.
#pragma once

#include <string>

// The pattern with each ASCII letter outside a set replaced by the set of both its cases.
std::string AnyCasePattern(const std::string& pattern);
// Whether a file name (without folder) matches a wildcard pattern (*, ? and [sets]) as the file
// dialogs match it.
bool MatchesFilePattern(const std::string& name, const std::string& pattern);
