// Rules that the grading and marker programs' builds of the entities share.
#pragma once

#include "Deliverable.h"

// The grading and marker programs write every plotter command of an entity straight into the
// plot buffer's byte stream (slot -1), each shape whole, whatever the strip setting.
inline bool PlotsIntoByteStream()
{
    const Deliverable program = CurrentDeliverable();
    return program == Deliverable::Gradora || program == Deliverable::Layora;
}

// The straight line and the curve: only the grading program writes them whole into the byte
// stream; the marker program still cuts them at the strip boundaries as the pattern program does.
inline bool PlotsLinesWhole() { return CurrentDeliverable() == Deliverable::Gradora; }
