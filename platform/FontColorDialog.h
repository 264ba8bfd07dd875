// CFontColorDialog: the font dialog with effects. The font chooser (family, style, size,
// underline and strike-out) with a colour button under it that shows the text's colour and
// changes it through the colour dialog (ChooseColorDialog). It opens on a LOGFONT: a face that is
// not installed here, such as 宋体 of GB2312 text, shows as the installed family that writes it
// (FontFamily.h), and while that family stays chosen the record keeps its face and character set.
// ChooseFontColorDialog (CommonDialogs.h) runs it when no handler answers in the user's place.
#pragma once

#include "CommonDialogs.h"

#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

class CFontColorDialog : public QDialog {
public:
    CFontColorDialog(const LOGFONT& initial, COLORREF color, QWidget* parent = nullptr);

    // The colour button: the colour dialog on the current colour; its choice becomes the colour.
    void OnColorButton();
    // The font and colour shown now.
    FontColorChoice Choice() const;

    QFontDialog* FontChooser() const { return m_pChooser; }
    QPushButton* ColorButton() const { return m_pColorButton; }
    COLORREF Color() const { return m_crColor; }

private:
    void ShowColor();

    LOGFONT m_initial;
    // The font the chooser showed at opening: while it shows that font the record stays the
    // initial one (the installed family may offer other weights than the record's).
    QFont m_shown;
    COLORREF m_crColor;
    QFontDialog* m_pChooser = nullptr;
    QPushButton* m_pColorButton = nullptr;
};
