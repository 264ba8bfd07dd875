#include "app/MarkerParts.h"

#include "app/ClothInfo.h"

CTreeBarInterface::CTreeBarInterface() : m_pChosenFabric(std::make_unique<CClothInfo>())
{
}

CTreeBarInterface::~CTreeBarInterface() = default;
