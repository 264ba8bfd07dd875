// The clipboard's entity block ("ZeruzODA Objects"): how copied entities travel between documents
// and between running programs. Little-endian, in this order:
//   1. the base part of a block's record (CDrawObj::Save without the leading type word): type word
//      DOT_BLOCK, state valid, the default colour, style and weight, no points;
//   2. u32 child count N;
//   3-5. three empty strings (each a u32 byte length of 0): the block's name, category and
//      description;
//   6. base point: f32 0, f32 0;
//   7. N entity records, each with its type word, in document order;
//   8. the copy centre: f32 x, f32 y, the model point at the centre of the view when copying.
// Fields 1 to 7 are the record CDrawBlock::Save (file, false) writes for a new, empty-named block
// whose children are the copied entities. The data may be longer than that; the rest is ignored.
#pragma once

#include "base/FloatPoint.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CDrawBlock;
class CDrawObj;

// The block of the entities objs[0 .. n-1] (null entries are left out) with the copy centre.
std::vector<uint8_t> WriteClipboardBlock(CDrawObj* const* objs, int n, FloatPoint centre);

// Reads a block from bytes that any program may have placed: a new owning block whose children are
// new entities, and the copy centre into *centre. Null, with *centre untouched, when the bytes do
// not hold a whole block record that names a block followed by the two numbers of a finite centre:
// counts, lengths and nesting are bounded by the bytes present, and a record that cannot be read
// gives nothing at all rather than part of the entities.
std::unique_ptr<CDrawBlock> ReadClipboardBlock(const void* data, size_t size, FloatPoint* centre);
