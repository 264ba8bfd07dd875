// Rebuilding and copying entities of any kind, chosen by the bits of the type word.
#pragma once

#include <cstdint>

class CDrawObj;
class CFile;

// The fewest bytes a framed entity record takes: its type word and a base part without points.
// Readers bound the counts of records a file gives by it.
constexpr uint64_t kMinEntityRecordSize = 4 + 44;

// Reads one framed entity record (type word, then the record of the class it names) and answers
// a new entity owned by the caller, or null: for a stream that ends before the type word, for a
// type word that names no class (then only the type word has been read), and for a record that
// is cut short, holds a count larger than the rest of the stream, nests too deeply or keeps a type
// word that does not name the class it was read as. Errors of the file itself (not its content)
// reach the caller as CFileException.
CDrawObj* CreateObjectFromStream(CFile* file);

// Whether a type word names the class that the factory makes for classBit (that class's bit and
// only bits of its own bases, besides the flags and the member mark). For the parts that a
// record reads with their class's load constructor rather than through the factory.
bool TypeWordNamesClass(uint32_t word, uint32_t classBit);

// A new entity owned by the caller: a copy of src made by the copy constructor of its class, or
// null for a null src and for a type word that names no class.
CDrawObj* CloneObject(const CDrawObj* src);
