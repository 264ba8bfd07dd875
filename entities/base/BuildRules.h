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
