// Paths of the files that the pattern design program keeps beside a pattern file or for itself.
#pragma once

#include <string>

// The path with the extension of its file name replaced by ext (given without the dot): "psn"
// makes /a.b/X.bpd into /a.b/X.psn and /a.b/X into /a.b/X.psn. Only the file name is looked at, so
// a dot in a folder name never cuts the path; a name that only begins with a dot has no extension.
std::string ReplaceExtension(const std::string& path, const std::string& ext);

// The file name of the path without its folder and without its extension.
std::string FileTitle(const std::string& path);

// The program's private folder for temporary and autosave files: <cache>/kest-software/tmp, made
// with mode 0700 for the current user only ($XDG_CACHE_HOME, else ~/.cache). Empty when it cannot
// be made, or when the path there is not a folder of this user (a link, another owner); a folder
// of this user that others may read is made private again.
std::string PrivateTempDirectory();
// Where that folder is, whether or not it exists or can be made (for messages).
std::string PrivateTempDirectoryName();

// The folder for the single-instance lock: $XDG_RUNTIME_DIR when it is a folder of this user,
// otherwise the private temporary folder.
std::string RuntimeDirectory();

// Creates a new, empty file with a unique name in the private temporary folder: the first three
// characters of prefix, six random characters and "." ext (the name the system gives a temporary
// file: "KEST" gives KESxxxxxx.tmp). Mode 0600. Empty when it cannot be created; err (when given)
// then receives the system's error number.
std::string CreatePrivateTempFile(const std::string& prefix, const std::string& ext = "tmp", int* err = nullptr);

// Removes the temporaries that an interrupted replacement of one of this program's own files in
// the private temporary folder left there (".KESxxxxxx.tmp.XXXXXX", see WriteFileAtomically).
// Answers how many were removed. Only for a time when no replacement runs (at start-up).
int RemoveStaleTemporaries(const std::string& prefix);

// True when path names a file that CreatePrivateTempFile could have made with this prefix and
// extension: a regular file (not a link) of the current user, directly in the private temporary
// folder, with a name of that form. Paths from elsewhere (a settings file, a command line) are
// checked with it before the program reads or deletes them as its own.
bool IsPrivateTempFile(const std::string& path, const std::string& prefix, const std::string& ext = "tmp");
