#include "CommonDialogs.h"

#include "FontColorDialog.h"
#include "FontFamily.h"
#include "TextCodec.h"

#include <QApplication>
#include <QColorDialog>
#include <QFont>
#include <QFontDialog>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

FontDialogHandler& FontHandler()
{
    static FontDialogHandler handler;
    return handler;
}

ColorDialogHandler& ColorHandler()
{
    static ColorDialogHandler handler;
    return handler;
}

FontColorDialogHandler& FontColorHandler()
{
    static FontColorDialogHandler handler;
    return handler;
}

bool CanShowDialogs()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

} // namespace

QFont QFontFromLogFont(const LOGFONT& lf)
{
    QFont font;
    const QString family = InstalledFamilyForFace(QString::fromStdString(GbToUtf8(GetFaceName(lf))), lf.lfCharSet);
    if (!family.isEmpty())
        font.setFamily(family);
    // Heights read from files may be anything, INT_MIN included.
    const int64_t h = lf.lfHeight < 0 ? -static_cast<int64_t>(lf.lfHeight) : lf.lfHeight;
    font.setPixelSize(h > 0 ? static_cast<int>(std::min<int64_t>(h, INT_MAX)) : 16);
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(lf.lfWeight), 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

LOGFONT LogFontFromQFont(const QFont& font)
{
    LOGFONT lf;
    SetFaceName(lf, Utf8ToGb(font.family().toStdString()));
    const int px = font.pixelSize() > 0 ? font.pixelSize() : (font.pointSize() > 0 ? font.pointSize() * 96 / 72 : 16);
    lf.lfHeight = -px;
    lf.lfWeight = static_cast<int32_t>(font.weight());
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    return lf;
}

LOGFONT LogFontFromChosenFont(const QFont& font, const LOGFONT& initial)
{
    LOGFONT lf = LogFontFromQFont(font);
    if (font.family() == QFontFromLogFont(initial).family()) {
        std::memcpy(lf.lfFaceName, initial.lfFaceName, sizeof(lf.lfFaceName));
        lf.lfCharSet = initial.lfCharSet;
    }
    return lf;
}

bool ChooseFontDialog(LOGFONT* lf)
{
    if (!lf)
        return false;
    std::optional<LOGFONT> chosen;
    if (const FontDialogHandler& handler = FontHandler()) {
        chosen = handler(*lf);
    } else if (CanShowDialogs()) {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, QFontFromLogFont(*lf), QApplication::activeWindow());
        if (ok)
            chosen = LogFontFromChosenFont(font, *lf);
    } else {
        std::fprintf(stderr, "font dialog without a window system: cancelled\n");
    }
    if (!chosen)
        return false;
    *lf = *chosen;
    return true;
}

bool ChooseColorDialog(COLORREF* color)
{
    if (!color)
        return false;
    std::optional<COLORREF> chosen;
    if (const ColorDialogHandler& handler = ColorHandler()) {
        chosen = handler(*color);
    } else if (CanShowDialogs()) {
        const QColor initial(GetRValue(*color), GetGValue(*color), GetBValue(*color));
        const QColor c = QColorDialog::getColor(initial, QApplication::activeWindow());
        if (c.isValid())
            chosen = RGB(c.red(), c.green(), c.blue());
    } else {
        std::fprintf(stderr, "colour dialog without a window system: cancelled\n");
    }
    if (!chosen)
        return false;
    *color = *chosen;
    return true;
}

bool ChooseFontColorDialog(LOGFONT* lf, COLORREF* color)
{
    if (!lf || !color)
        return false;
    std::optional<FontColorChoice> chosen;
    if (const FontColorDialogHandler& handler = FontColorHandler()) {
        chosen = handler(*lf, *color);
    } else if (CanShowDialogs()) {
        CFontColorDialog dialog(*lf, *color, QApplication::activeWindow());
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.Choice();
    } else {
        std::fprintf(stderr, "font dialog without a window system: cancelled\n");
    }
    if (!chosen)
        return false;
    *lf = chosen->font;
    // A face from the handler may lack its terminating zero.
    lf->lfFaceName[sizeof(lf->lfFaceName) - 1] = '\0';
    *color = chosen->color;
    return true;
}

FontDialogHandler SetFontDialogHandler(FontDialogHandler handler)
{
    FontDialogHandler old = std::move(FontHandler());
    FontHandler() = std::move(handler);
    return old;
}

ColorDialogHandler SetColorDialogHandler(ColorDialogHandler handler)
{
    ColorDialogHandler old = std::move(ColorHandler());
    ColorHandler() = std::move(handler);
    return old;
}

FontColorDialogHandler SetFontColorDialogHandler(FontColorDialogHandler handler)
{
    FontColorDialogHandler old = std::move(FontColorHandler());
    FontColorHandler() = std::move(handler);
    return old;
}
