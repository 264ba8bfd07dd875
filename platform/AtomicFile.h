// Replacing a file's whole content so that a reader, a crash or a full disk never meets a
// half-written file: the bytes go to a new file made with mkstemp beside the target, which is
// flushed to disk and then renamed over the target. Until the rename the old file stays as it
// was; after it the new one is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes size bytes as the whole content of the file at path, creating it or replacing it in one
// step. A path that is a symbolic link replaces the file the link points to. Only a regular file
// is replaced: a pipe, a device, a socket or a folder at the path, or a link that leads to no
// file, is left as it is and the write fails (CFileException: notRegularFile, fileNotFound for
// the link, the system's EISDIR for a folder). A replaced file keeps its permission bits, and its
// owner and group where the user may set them (a group of the user's, any owner for the
// superuser); a new one gets the usual 0666 less the process's umask. Throws
// CFileException (with the path) when the file cannot be written; the old file, if any, is then
// left untouched and no temporary file remains.
void WriteFileAtomically(const std::string& path, const void* data, size_t size);
void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& data);
