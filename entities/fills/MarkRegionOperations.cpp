#include "fills/MarkRegionOperations.h"

namespace {

CMarkRegionOperations* g_pMarkRegionOperations = nullptr;

} // namespace

CMarkRegionOperations::~CMarkRegionOperations() = default;

CMarkRegionOperations* CMarkRegionOperations::Installed() { return g_pMarkRegionOperations; }

void CMarkRegionOperations::Install(CMarkRegionOperations* ops) { g_pMarkRegionOperations = ops; }
