// Clipboard formats by name, in place of the window system's registered formats: each name gets
// an id (from 0xC000, like registered formats) for as long as the process runs, and travels on the
// clipboard as a MIME type made from the name ("ZeruzODA Objects" as
// application/x-zeruzoda-objects). Ids are not kept across runs: a program registers its formats
// at every start.
#pragma once

#include <cstdint>
#include <string>

// The id of the format name, the same id for the same name within one run; 0 for an empty name.
uint32_t RegisterClipboardFormat(const std::string& name);

// The MIME type of a registered id, empty for an id that this run did not register.
std::string ClipboardFormatMimeType(uint32_t id);
