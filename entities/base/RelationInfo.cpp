#include "base/RelationInfo.h"

#include "File.h"

#include <bit>

CRelationInfo::CRelationInfo(CFile* file)
{
    m_nTag = file->ReadI32();
    for (int32_t& word : m_values)
        word = file->ReadI32();
}

CRelationInfo::~CRelationInfo() = default;

void CRelationInfo::Save(CFile* file) const
{
    file->WriteI32(m_nTag);
    for (int32_t word : m_values)
        file->WriteI32(word);
}

float CRelationInfo::GetFloat(int i) const
{
    return std::bit_cast<float>(m_values.at(static_cast<size_t>(i)));
}

void CRelationInfo::SetFloat(int i, float value)
{
    m_values.at(static_cast<size_t>(i)) = std::bit_cast<int32_t>(value);
}
