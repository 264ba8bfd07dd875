#include "Font.h"

#include "File.h"
#include "TextCodec.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>

#include <cstring>

bool operator==(const LOGFONT& a, const LOGFONT& b)
{
    return std::memcmp(&a, &b, sizeof(LOGFONT)) == 0;
}

void SetFaceName(LOGFONT& lf, const std::string& gbFace)
{
    const std::string cut = CutGbToField(gbFace, sizeof(lf.lfFaceName) - 1);
    std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
    std::memcpy(lf.lfFaceName, cut.data(), cut.size());
}

std::string GetFaceName(const LOGFONT& lf)
{
    return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof(lf.lfFaceName)));
}

void ReadLogFont(CFile* file, LOGFONT* lf)
{
    LOGFONT read;
    read.lfHeight = file->ReadI32();
    read.lfWidth = file->ReadI32();
    read.lfEscapement = file->ReadI32();
    read.lfOrientation = file->ReadI32();
    read.lfWeight = file->ReadI32();
    read.lfItalic = file->ReadU8();
    read.lfUnderline = file->ReadU8();
    read.lfStrikeOut = file->ReadU8();
    read.lfCharSet = file->ReadU8();
    read.lfOutPrecision = file->ReadU8();
    read.lfClipPrecision = file->ReadU8();
    read.lfQuality = file->ReadU8();
    read.lfPitchAndFamily = file->ReadU8();
    file->ReadExact(read.lfFaceName, sizeof(read.lfFaceName));
    read.lfFaceName[sizeof(read.lfFaceName) - 1] = 0;
    *lf = read;
}

void WriteLogFont(CFile* file, const LOGFONT& lf)
{
    file->WriteI32(lf.lfHeight);
    file->WriteI32(lf.lfWidth);
    file->WriteI32(lf.lfEscapement);
    file->WriteI32(lf.lfOrientation);
    file->WriteI32(lf.lfWeight);
    file->WriteU8(lf.lfItalic);
    file->WriteU8(lf.lfUnderline);
    file->WriteU8(lf.lfStrikeOut);
    file->WriteU8(lf.lfCharSet);
    file->WriteU8(lf.lfOutPrecision);
    file->WriteU8(lf.lfClipPrecision);
    file->WriteU8(lf.lfQuality);
    file->WriteU8(lf.lfPitchAndFamily);
    file->Write(lf.lfFaceName, sizeof(lf.lfFaceName));
}

LOGFONT GetMessageLogFont()
{
    LOGFONT lf;
    QFont font = QGuiApplication::instance() ? QGuiApplication::font() : QFont();
    const QFontInfo info(font);
    lf.lfHeight = -(info.pixelSize() > 0 ? info.pixelSize() : 12);
    lf.lfWeight = FW_NORMAL;
    SetFaceName(lf, Utf8ToGb(info.family().toStdString()));
    return lf;
}

bool CFont::CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf)
        return false;
    m_lf = *lf;
    m_bCreated = true;
    return true;
}

bool CFont::GetLogFont(LOGFONT* lf) const
{
    if (!m_bCreated || !lf)
        return false;
    *lf = m_lf;
    return true;
}
