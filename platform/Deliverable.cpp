#include "Deliverable.h"

namespace {
Deliverable g_deliverable = Deliverable::Velmora;
}

Deliverable CurrentDeliverable() { return g_deliverable; }

void SetCurrentDeliverable(Deliverable d) { g_deliverable = d; }

const char* DeliverableName(Deliverable d)
{
    switch (d) {
    case Deliverable::Velmora: return "Velmora";
    case Deliverable::Gradora: return "Gradora";
    case Deliverable::Layora: return "Layora";
    case Deliverable::Gradlib: return "Gradlib";
    }
    return "?";
}
