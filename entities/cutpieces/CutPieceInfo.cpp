#include "cutpieces/CutPieceInfo.h"

#include "TextCodec.h"

std::string CutPieceInfo::GetText(size_t offset) const
{
    const char* p = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(p, strnlen(p, kTextSize));
}

void CutPieceInfo::SetText(size_t offset, const std::string& text)
{
    std::string cut = CutGbToField(text.substr(0, text.find('\0')), kTextSize - 1);
    std::memset(bytes.data() + offset, 0, kTextSize);
    std::memcpy(bytes.data() + offset, cut.data(), cut.size());
}

std::string CutPieceInfo::GetRemark() const
{
    const char* p = reinterpret_cast<const char*>(bytes.data() + kRemark);
    return std::string(p, strnlen(p, kRemarkSize));
}

void CutPieceInfo::SetRemark(const std::string& text)
{
    std::string cut = CutGbToField(text.substr(0, text.find('\0')), kRemarkSize - 1);
    std::memset(bytes.data() + kRemark, 0, kRemarkSize);
    std::memcpy(bytes.data() + kRemark, cut.data(), cut.size());
}

void CutPieceInfo::TerminateTexts()
{
    for (size_t offset : {kMaterial, kName, kSizeName})
        bytes[offset + kTextSize - 1] = 0;
}

void CutPieceInfo::ApplyFlipRule()
{
    if (GetInt(kFlippedCount) < 1)
        SetInt(kFlipAllowed, 1);
}

void CutPieceInfo::StartLayCounts()
{
    SetInt(kToLay, GetInt(kPieceCount));
    SetInt(kFlippedToLay, GetInt(kFlippedCount));
}
