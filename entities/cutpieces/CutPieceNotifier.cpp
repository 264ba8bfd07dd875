#include "cutpieces/CutPieceNotifier.h"

CCutPieceNotifier::~CCutPieceNotifier() = default;
