// CNotchAttrDlg: dialog 237 "刀口属性输入", the settings of the notch group on one outline
// element: the notch shape, its width and depth, and up to five notch positions, typed as
// distances (定长方式) or as cumulative fractions of the element's length (比率方式). The values
// are in the display unit; the notch tool converts what it takes. A new group starts from the
// program's default notch (settings section "CutPos Section", see CNotchSettingDlg).
#pragma once

#include "Dialog.h"

#include <QString>

class CDrawNotches;
class CDrawObj;
class CDrawPiece;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CNotchAttrDlg : public CDialog {
public:
    static constexpr unsigned kTemplateId = 237;
    static constexpr int kPositions = 5;

    // A new group built from notch points: positions holds the ten spacings in millimetres of
    // which the first five are shown (null: none).
    CNotchAttrDlg(QWidget* parent, CDrawObj* element, int unit, const float* positions);
    // A new or existing group on an outline element of the piece (either may be null).
    CNotchAttrDlg(QWidget* parent, CDrawObj* element, int unit, CDrawNotches* group, int existing, CDrawPiece* piece);

    // Millimetres to the unit (0 mm, 1 cm, 2 inch, 3 市寸; another unit counts as mm) and back.
    static float MmToUnit(int unit);
    static float UnitToMm(int unit);
    // Towards zero to a multiple of 0.001.
    static float Truncate(float v);

    // Opening: the defaults or the group's values, the measured length and its texts.
    void LoadValues() override;
    // The checks of OK, in order; a refused OK tells why and keeps the dialog open.
    bool CheckValues() override;
    void StoreValues() override;
    // A position edit changed: in fixed-length mode the total and the distance left.
    void OnPositionChanged();

    // The values, in the display unit (positions in ratio mode: fractions).
    float m_fDepth = 0.0f;
    float m_fWidth = 0.0f;
    int m_nStyle = 0;
    int m_nPositionMode = 0; // 0 fixed length, 1 ratio
    float m_afPosition[kPositions] = {};
    float m_fTotal = 0.0f;
    float m_fMeasuredLength = 0.0f; // millimetres, darts and pleats taken off
    CDrawObj* m_pElement = nullptr;
    int m_nUnit = 0;
    QString m_strTotalLength;
    QString m_strRemaining;
    const float* m_pInitialPositions = nullptr;
    int m_bExisting = 0;
    CDrawNotches* m_pGroup = nullptr;
    CDrawPiece* m_pPiece = nullptr;

    // The controls, named by their ids.
    QLineEdit* m_pDepthEdit = nullptr;           // 1062
    QLineEdit* m_pWidthEdit = nullptr;           // 1061
    QComboBox* m_pStyleBox = nullptr;            // 1064
    QRadioButton* m_pFixedMode = nullptr;        // 1086
    QRadioButton* m_pRatioMode = nullptr;        // 1087
    QLineEdit* m_pPositionEdit[kPositions] = {}; // 1065 … 1069
    QLineEdit* m_pTotalEdit = nullptr;           // 1070
    QLabel* m_pTotalLengthText = nullptr;        // 1095
    QLabel* m_pRemainingText = nullptr;          // 1096

private:
    void Build();
    void ShowMembers();
    float ElementLength() const;
    float MeasuredLength() const;

    // What CheckValues read, taken by StoreValues.
    struct Read {
        float depth = 0.0f, width = 0.0f;
        int style = -1, mode = 0;
        float positions[kPositions] = {};
    } m_read;
};
