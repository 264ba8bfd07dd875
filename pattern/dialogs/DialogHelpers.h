// Small helpers that the sources of the dialogs share.
#pragma once

// The settings section of the values the dialogs remember.
inline constexpr const char* kSettings = "Settings";
