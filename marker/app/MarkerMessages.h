// The window messages that the marker program's bars, dialogs, document and view send or post to
// the main frame, which passes each on to the part that acts.
#pragma once

enum : unsigned {
    WM_FABRIC_NAME_CHANGED = 0x400 + 0x0F,     // wParam the record, lParam its name
    WM_FABRIC_STRIPES_CHANGED = 0x400 + 0x19,  // wParam the record, lParam its name
    WM_FABRIC_EDITED = 0x400 + 0x1A,           // wParam the record, lParam 1
    WM_PIECE_PROPERTIES_EDITED = 0x400 + 0x1D, // wParam the piece, lParam its name
    WM_LIBRARY_FABRIC_CHOSEN = 0x400 + 0x2B,   // wParam the chosen record, lParam 0
};
