/* The grading library's interface: eight functions with C linkage, through which a program builds
 * a grading workspace from cut pieces and a size table, applies graded point displacements and
 * writes the graded pieces to a piece file. A plain C header: any C or C++ program may include it
 * and link libGradlib.so, nothing else of the suite.
 *
 * Handles. A workspace is named by a handle, never 0 for a live one. A handle is never given
 * twice in a process, so a freed or never-issued handle names no workspace: every function answers
 * 0 (null) for it and changes nothing.
 *
 * Texts. Piece names, materials and size names are NUL-terminated GB2312 texts; the library keeps
 * them in 20-byte fields, so a longer text is cut to its first 19 bytes (never inside a
 * character). Size names come in rows of 20 bytes, each read within its row.
 *
 * Piece blocks. A cut piece crosses the interface as a block of memory from malloc: a 32-bit byte
 * count n in the machine's byte order, then the n bytes of the cut piece's entity record (as its
 * save operation writes it, without the leading type word). AddCloth reads a block and leaves it
 * to the caller. GetExtendedCloth answers a new block that the caller owns and frees with free().
 * AddCloth checks the count against the usable size of the allocation the pointer starts, so the
 * block must be the start of a block from malloc, calloc or realloc that is still allocated: any
 * other memory (on the stack, static, from new or another allocator) or a pointer into the middle
 * of a block is undefined behaviour.
 *
 * The functions run on the caller's thread, one at a time; a program calls the library from one
 * thread. The file dialog and the messages need the program's Qt application (QApplication);
 * without one a dialog counts as cancelled and a message goes to the standard error.
 */
#ifndef GRADLIB_GRADLIB_H
#define GRADLIB_GRADLIB_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define GRADLIB_EXPORT __attribute__((visibility("default")))
#else
#define GRADLIB_EXPORT
#endif

/* The width of a size row and of every text field. */
#define GRADLIB_TEXT_FIELD 20
/* The byte count before the record in a piece block. */
#define GRADLIB_BLOCK_COUNT_SIZE 4

/* A new, empty workspace: its handle; 0 when no more can be made. */
GRADLIB_EXPORT uint32_t AllocSpaceForExtend(void);

/* Frees the workspace and everything in it: 1; 0 for a handle that names no workspace. */
GRADLIB_EXPORT uint32_t FreeSpaceForExtend(uint32_t handle);

/* Sets the workspace's size table from count rows of GRADLIB_TEXT_FIELD bytes at names, each
 * a size name; the size whose name equals baseName is the base size. Each size gets a colour of
 * its own. A count of 0 or less leaves the table empty and answers 1. 0, the table unchanged, for
 * an unknown handle, a workspace that has its sizes already, more than 60 sizes, or null names
 * with a positive count. */
GRADLIB_EXPORT uint32_t SetClothSizeTable(uint32_t handle, const char* names, int32_t count, const char* baseName);

/* Adds the cut piece of the block (see "Piece blocks") to the workspace: folded to its half when
 * it came unfolded, filed under its group (piece name and material) and size; a new group is
 * copied into every other size and gets its grading points; a group's base-size piece given anew
 * takes the group's grading points with it. The block stays the caller's. 1 when
 * added; 0, nothing added, for an unknown handle, a workspace without sizes, a null block, a
 * count beyond the block, a record that cannot be read whole or that is no cut piece, or a piece
 * the workspace does not take (its size not in the table, a table without a base size, or a group
 * and size the workspace holds no single place for). */
GRADLIB_EXPORT uint32_t AddCloth(uint32_t handle, void* piece);

/* Applies one graded point to the size sizeName of the group (name, material): the grading point
 * of the base-size piece within 3.0 mm of basePoint moves in that size to gradedPoint, and the
 * outline between it and its neighbouring grading points follows. Both points are two floats
 * (x, y) in millimetres relative to the reference point of the group's base-size piece. Only the
 * group's own piece of that size is graded, wherever the workspace holds it; the graded piece is
 * then what the workspace's file gives back of it. 1 when applied (for the base size nothing
 * moves and nothing of the workspace changes); 0, nothing changed, without such a grading point
 * or piece, when that piece does not have the base-size piece's parts numbered alike with the
 * point's links at the same corner (a size of the old shape after the base-size piece was given
 * anew with other parts, or starting at another corner), or when the move would open the
 * piece's outline. */
GRADLIB_EXPORT uint32_t ExtendCloth(uint32_t handle, const char* name, const char* material, const float* basePoint,
                                    const float* gradedPoint, const char* sizeName);

/* Writes the workspace to a piece file, leaving the workspace and its pieces as they were (so
 * saving twice writes the same bytes). An empty (or null) path asks for one with the piece file
 * dialog; a cancelled dialog answers 1 and writes nothing. The name's ending chooses the header:
 * ".EXT" (any case) the graded exchange file, ".PIE" and ".TMP" the piece file; any other ending
 * is told "非法文件名" and answers 0. 1 when written; 0 for an unknown handle or a file error
 * (told; a file there before is left as it was). */
GRADLIB_EXPORT uint32_t SaveExtendFile(uint32_t handle, const char* path);

/* Reads a piece file (".PIE" or ".EXT", any case) into a new workspace: its handle. An empty
 * (or null) path asks for one with the piece file dialog. 0 for a cancelled dialog, a name of
 * another ending, a file without grading data, or a file that cannot be read (told). */
GRADLIB_EXPORT uint32_t LoadExtendFile(const char* path);

/* The cut piece of the workspace with that piece name, material and size name that ExtendCloth
 * grades (the group's own piece of the first size of that name it holds, wherever the workspace
 * holds it; where no size's place tells it, the first one named so), in the form the workspace
 * holds it (folded, pleats closed), as a new block (see "Piece blocks") that the caller frees
 * with free(); null when there is none or the handle names no workspace. */
GRADLIB_EXPORT void* GetExtendedCloth(uint32_t handle, const char* name, const char* material, const char* sizeName);

#ifdef __cplusplus
}
#endif

#endif /* GRADLIB_GRADLIB_H */
