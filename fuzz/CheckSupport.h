// Small helpers shared by the reader checks.
#pragma once

#include "File.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class CDrawObj;

namespace check {

// The entity's record with its type word, as the factory reads it.
std::vector<uint8_t> SavedRecord(CDrawObj& obj);

// Runs fn and answers an empty text, or what escaped it: a reader must turn every failure into
// its own refusal, so any exception that gets out is a fault.
template <typename Fn>
std::string Escaped(const char* where, Fn&& fn)
{
    try {
        fn();
        return {};
    } catch (const CFileException& e) {
        return std::string(where) + " let a file exception escape: " + e.what();
    } catch (const std::exception& e) {
        return std::string(where) + " let an exception escape: " + e.what();
    } catch (...) {
        return std::string(where) + " let an unknown exception escape";
    }
}

} // namespace check
