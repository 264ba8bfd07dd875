#include "pieces/DrawPleat.h"

#include "File.h"

CDrawPleat::CDrawPleat()
{
    m_dwType |= DOT_PLEAT;
}

CDrawPleat::CDrawPleat(const CDrawPleat& src)
    : CDrawObj(src),
      m_byReserved(src.m_byReserved),
      m_nKind(src.m_nKind),
      m_dwReserved(src.m_dwReserved),
      m_bClosed(src.m_bClosed),
      m_fUpperAmount(src.m_fUpperAmount),
      m_fLowerAmount(src.m_fLowerAmount)
{
}

CDrawPleat::CDrawPleat(CFile* file) : CDrawObj(file)
{
    LoadOwnPart(file);
}

CDrawPleat::~CDrawPleat() = default;

void CDrawPleat::Load(CFile* file)
{
    CDrawPleat loaded = ReadWhole<CDrawPleat>(file);
    TakeBaseRecord(loaded);
    m_byReserved = loaded.m_byReserved;
    m_nKind = loaded.m_nKind;
    m_dwReserved = loaded.m_dwReserved;
    m_bClosed = loaded.m_bClosed;
    m_fUpperAmount = loaded.m_fUpperAmount;
    m_fLowerAmount = loaded.m_fLowerAmount;
}

void CDrawPleat::LoadOwnPart(CFile* file)
{
    m_byReserved = file->ReadU8();
    m_nKind = file->ReadI32();
    m_dwReserved = file->ReadU32();
    m_bClosed = file->ReadI32();
    m_fUpperAmount = file->ReadF32();
    m_fLowerAmount = file->ReadF32();
}

void CDrawPleat::Save(CFile* file, bool withType)
{
    if (withType)
        file->WriteU32(m_dwType);
    CDrawObj::Save(file, false);
    file->WriteU8(m_byReserved);
    file->WriteI32(m_nKind);
    file->WriteU32(m_dwReserved);
    file->WriteI32(m_bClosed);
    file->WriteF32(m_fUpperAmount);
    file->WriteF32(m_fLowerAmount);
}
