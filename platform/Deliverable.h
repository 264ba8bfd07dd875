// The four deliverables share one code base; where a shared class behaves differently in one of
// them it asks CurrentDeliverable(), which each program sets first thing at start-up.
#pragma once

enum class Deliverable { Velmora, Gradora, Layora, Gradlib };

Deliverable CurrentDeliverable();
void SetCurrentDeliverable(Deliverable d);
const char* DeliverableName(Deliverable d);
