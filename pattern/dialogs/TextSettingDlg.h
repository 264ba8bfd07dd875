// CTextSettingDlg: dialog 261 "设置文字", where the user writes the text of a new text label and
// chooses its angle, font and colour. It helps to write garment notes from the pattern's size
// table (the file named by the settings' "Size File Name"): its size names and part names fill two
// lists, and three buttons insert a size name, or a part name with its value for the chosen size
// in the display unit, at the caret of the text.
//
// The font is the caller's record (for the text label tool the view's TextFont): the font button
// writes it at once, whatever button closes the dialog. OK gives the chosen font and colour to the
// active pattern view.
#pragma once

#include "Dialog.h"
#include "Font.h"
#include "Gdi.h"
#include "dialogs/CalculatorDlg.h"

#include <string>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

enum : unsigned {
    IDD_TEXT_SETTING = 261,
};

class CTextSettingDlg : public CDialog {
public:
    static constexpr int kMaxTextLength = 1000; // characters, each line break counting two (CR LF)
    static constexpr int kMaxAngle = 359;       // degrees, either way

    // font: the label's font record, kept and written by the font button. The colour is the
    // active pattern view's TextColor (white without one).
    CTextSettingDlg(LOGFONT* font, QWidget* parent);

    // Opening: the members into the controls, the display unit, then the size table into the
    // lists (the base size and the last part shown). A size table that cannot be read is refused
    // with a message and the lists stay empty.
    void LoadValues() override;
    // OK: refuses a text longer than kMaxTextLength, with a message; the dialog stays.
    bool CheckValues() override;
    // The controls into the members.
    void StoreValues() override;
    // OK: when it stands, the active pattern view's TextFont and TextColor become the dialog's
    // font and colour, and the dialog closes.
    void OnOK() override;

    // 文字属性设置 (1070): the font dialog with effects on the font and colour.
    void OnFontButton();
    // 添加号型名称 (1124): inserts " " and the size shown at the caret.
    void OnAddSizeName();
    // 添加部位净尺寸 (1125) and 添加部位档差 (1126), which do the same: inserts " ", the part shown
    // and its value for the size shown ("%.2f ", display unit). Without a size table it says
    // "请设置号型尺寸！" first and inserts the part with 0.00.
    void OnAddPartNetSize();
    void OnAddPartGrading();

    // The display unit: the active document's, else the settings' "Scale Int Item" (1 when
    // missing); the factor from millimetres to it.
    static int DisplayUnit();
    static double UnitFactor(int unit);
    // The value of part for size (display unit): the first such part of the last such size; 0.0
    // when there is none.
    float PartValue(const std::string& size, const std::string& part) const;

    // The sizes of the size table with their part values in the display unit; empty when no
    // table was read.
    std::vector<SizeEntry> m_sizes;
    LOGFONT* m_pLogFont;
    COLORREF m_crColor = 0xFFFFFF;
    std::string m_strText;     // GB bytes, lines separated by CR LF
    std::string m_strSizeName; // GB bytes: the size chosen
    std::string m_strPartName; // GB bytes: the part chosen
    int m_nAngle = 0;

    QPlainTextEdit* m_pText = nullptr;    // 1069
    QSpinBox* m_pAngle = nullptr;         // 1071 with its spin 1066
    QComboBox* m_pSizeCombo = nullptr;    // 1127
    QComboBox* m_pPartCombo = nullptr;    // 1123
    QPushButton* m_pFontButton = nullptr; // 1070
    QPushButton* m_pAddSize = nullptr;    // 1124
    QPushButton* m_pAddNet = nullptr;     // 1125
    QPushButton* m_pAddGrading = nullptr; // 1126

private:
    // Reads the size table into m_sizes and the lists; false, after the message, when the file
    // is damaged (nothing changed then).
    bool LoadSizeTable(double factor);
    void InsertAtCaret(const std::string& gbText);
    void OnAddPart();
    // Members to controls.
    void ShowValues();
};
