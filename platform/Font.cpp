#include "Font.h"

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
