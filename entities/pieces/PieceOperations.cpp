#include "pieces/PieceOperations.h"

namespace {

CPieceOperations* g_pPieceOperations = nullptr;

} // namespace

CPieceOperations::~CPieceOperations() = default;

CPieceOperations* CPieceOperations::Installed() { return g_pPieceOperations; }

void CPieceOperations::Install(CPieceOperations* ops) { g_pPieceOperations = ops; }
