// Small helpers that the sources of the application share.
#pragma once

// The settings section of the auto-save files.
inline constexpr const char* kAutoSaveSection = "AutoSave File Section";
