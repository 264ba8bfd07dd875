// CButtonAttrDlg: dialog 235 "钮扣属性输入", the settings of one button row (CDrawButtons): the
// kind of button, how many, where the first and the last one sit on the element, their spacing
// and whether it is fixed (定长) or shared out (比例) when the piece is graded, their size, and
// for buttonholes the extra slit length and the slit's direction. Lengths are shown in the
// display unit; OK writes the settings into the row in millimetres. While the user types, the
// count, the last position and the spacing keep each other up to date along the element.
#pragma once

#include "Dialog.h"

#include <cstdint>

class CDrawButtons;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CButtonAttrDlg : public CDialog {
public:
    static constexpr unsigned kTemplateId = 235;
    static constexpr int kDirections = 4;

    // The dialog on the row with lengths in the unit (0 mm, 1 cm, 2 inch, 3 市寸).
    CButtonAttrDlg(QWidget* parent, CDrawButtons* row, int unit);

    // CDrawButtons::SetPropertiesDialog's dialog: the dialog without a parent; true on OK.
    static bool EditRow(CDrawButtons& row, int unit);

    // The row's values into the controls.
    void LoadValues() override;
    // OK: the values read and converted to millimetres; a missing type, a negative position or
    // spacing, a count of 0, a radius not above 0 or a buttonhole without a direction keeps the
    // dialog open without a message (an unreadable number is reported).
    bool CheckValues() override;
    // The row's flags, lengths and count.
    void StoreValues() override;

    // The change handlers of the edits and of the type box.
    void OnCountChanged();
    void OnLastChanged();
    void OnSpacingChanged();
    void OnFirstChanged();
    void OnRadiusChanged();
    void OnTypeChanged();

    // The values, lengths in the unit.
    int m_nUnit = 0;
    int m_nSpacingMode = 0; // 0 扣间距定长方式, 1 扣间距比例方式
    int m_nType = 0;        // 0 雌按扣, 1 雄按扣, 2 缝扣, 3 扣眼
    float m_fLast = 0.0f;
    unsigned m_nCount = 0;
    float m_fFirst = 0.0f;
    float m_fRadius = 0.0f;
    float m_fSpacing = 0.0f;
    int m_nHoleDirection = 0; // 0 水平, 1 竖直, 2 垂直, 3 平行
    float m_fHoleAllowance = 0.0f;
    CDrawButtons* m_pRow = nullptr;
    float m_fElementLength = 0.0f; // millimetres
    int m_bBusy = 0;

    // The controls, named by their ids.
    QRadioButton* m_pFixedMode = nullptr;                // 1086
    QRadioButton* m_pRatioMode = nullptr;                // 1073
    QComboBox* m_pTypeBox = nullptr;                     // 1053
    QLineEdit* m_pLastEdit = nullptr;                    // 1057
    QLineEdit* m_pCountEdit = nullptr;                   // 1058
    QLineEdit* m_pFirstEdit = nullptr;                   // 1056
    QLineEdit* m_pRadiusEdit = nullptr;                  // 1059
    QLineEdit* m_pSpacingEdit = nullptr;                 // 1085
    QRadioButton* m_pDirection[kDirections] = {};        // 1074 水平, 1075 竖直, 1087 垂直, 1089 平行
    QLineEdit* m_pAllowanceEdit = nullptr;               // 1088

private:
    void Build();
    // The five fields count, radius, first, last and spacing read from their edits as the live
    // recomputation reads them.
    void ReadLiveFields();
    // Every field shown from the members.
    void ShowMembers();
    // The element's length in the unit.
    float ElementLengthInUnit() const;

    // What CheckValues read (millimetres), taken by StoreValues.
    struct Read {
        uint32_t flags = 0;
        unsigned count = 0;
        float first = 0.0f, last = 0.0f, spacing = 0.0f, radius = 0.0f, allowance = 0.0f;
    } m_read;
};
