// CDimensionTypeDlg: dialog 262 "选择尺寸标注类型", asked by every new dimension: what it measures
// (the height, the width, the straight distance or the length along the curve between its two
// points) and, through the button 属性, the font and colour of its label. The font button writes
// the caller's font record at once; the colour is read back by the caller on OK only. The dialog
// has no Cancel button: Escape or the close box is the Cancel.
#pragma once

#include "Dialog.h"
#include "Font.h"
#include "Gdi.h"
#include "marks/DrawDimension.h"

class QPushButton;
class QRadioButton;

enum : unsigned {
    IDD_DIMENSION_TYPE = 262,
};

class CDimensionTypeDlg : public CDialog {
public:
    // kind: the radio button checked at opening (0 to 3); font: the label's record, which the
    // font button changes in place; colour: the label's colour.
    CDimensionTypeDlg(int kind, LOGFONT* font, COLORREF colour, QWidget* parent);

    // The radio button of the kind is checked.
    void LoadValues() override;
    // OK: the kind of the checked radio button.
    void StoreValues() override;
    // 属性 (1076): the font dialog with effects on the font record and the colour. Its OK writes
    // the chosen font into the record and takes the chosen colour; its Cancel changes nothing.
    void OnFont();

    // The question a new dimension asks (CDrawDimension::SetTypeDialog): the dialog without a
    // parent on the choice's kind, font and colour. OK gives the kind and the colour back; the
    // font is the choice's own record, which the font button changed whatever the answer.
    static bool AskDimensionType(CDrawDimension::TypeChoice& choice);

    LOGFONT* m_pLogFont;
    COLORREF m_crColor;
    int m_nKind;
    QRadioButton* m_pRadio[4] = {};       // 1072 to 1075
    QPushButton* m_pFontButton = nullptr; // 1076
};
