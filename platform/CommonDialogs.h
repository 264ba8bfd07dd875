// The font and colour dialogs. Every choice of a font or colour goes through ChooseFontDialog,
// ChooseFontColorDialog or ChooseColorDialog, so a test installs a handler that chooses (or
// cancels) in the user's place and no test waits for a person. Also the conversions between LOGFONT and Qt's fonts that
// windows need to show a cell's or a window's font.
#pragma once

#include "Font.h"
#include "Gdi.h"

#include <functional>
#include <optional>

class QFont;

// The dialog starts with the font; answers the chosen one, or nothing when cancelled.
using FontDialogHandler = std::function<std::optional<LOGFONT>(const LOGFONT& initial)>;
using ColorDialogHandler = std::function<std::optional<COLORREF>(COLORREF initial)>;
// What the font dialog with effects chooses: the font (with its underline and strike-out) and the
// colour of the text.
struct FontColorChoice {
    LOGFONT font;
    COLORREF color = 0;
};
// The dialog starts with the font and the colour; answers the choice, or nothing when cancelled.
using FontColorDialogHandler = std::function<std::optional<FontColorChoice>(const LOGFONT& initial, COLORREF color)>;

// Shows the font dialog (screen fonts, with effects) with the font; true and the chosen font in
// *lf on OK, false (and *lf unchanged) on Cancel.
bool ChooseFontDialog(LOGFONT* lf);
// Shows the colour dialog with the colour; true and the chosen colour on OK.
bool ChooseColorDialog(COLORREF* color);
// Shows the font dialog with effects (screen fonts; underline, strike-out and the text's colour
// can be chosen) with the font and the colour (CFontColorDialog, FontColorDialog.h); true with
// the chosen font in *lf and the chosen colour in *color on OK, false (both unchanged) on Cancel.
bool ChooseFontColorDialog(LOGFONT* lf, COLORREF* color);

// Replace the handlers and answer the old ones; an empty handler restores the default (a dialog
// when a window system runs, otherwise a cancel).
FontDialogHandler SetFontDialogHandler(FontDialogHandler handler);
ColorDialogHandler SetColorDialogHandler(ColorDialogHandler handler);
FontColorDialogHandler SetFontColorDialogHandler(FontColorDialogHandler handler);

// The Qt font of a LOGFONT (pixel size |lfHeight|, 16 when 0; the family is the installed one
// that writes the face, see FontFamily.h) and back (face name in GB18030).
QFont QFontFromLogFont(const LOGFONT& lf);
LOGFONT LogFontFromQFont(const QFont& font);
// The record of a font chosen in the font dialog that showed `initial`. While the family is the
// one shown for the initial face, the record keeps that face and character set: a face that is
// not installed here is not replaced by the family standing in for it.
LOGFONT LogFontFromChosenFont(const QFont& font, const LOGFONT& initial);
