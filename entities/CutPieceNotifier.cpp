#include "CutPieceNotifier.h"

CCutPieceNotifier::~CCutPieceNotifier() = default;
