// CPrintPresetDlg (dialog 227, "打印预设"): the settings of a print or plot job — the print scale,
// the fabric shrinkage, what parts of a piece are output and which fields its label shows, and in
// plotter mode the calibration lengths from which the plotter correction factors come. It stores
// nothing: the caller passes the starting values in and reads the members after OK.
//
// OK refuses a shrinkage outside -1.0 … 0.99, a field that is not a number, and a drawn
// calibration length of 0 or less (the correction factors divide by it).
#pragma once

#include "Dialog.h"

#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class CPrintPresetDlg : public CDialog {
public:
    enum : unsigned { IDD = 227 };
    enum : int {
        IDC_SCALE = 1055,
        IDC_SHRINK_X = 1090,
        IDC_SHRINK_Y = 1091,
        IDC_ONE_SHEET = 1092,
        IDC_SEAM = 1096,
        IDC_NET = 1097,
        IDC_MARKS = 1098,
        IDC_DRAWN_X = 1185,
        IDC_PRINTED_X = 1186,
        IDC_DRAWN_Y = 1187,
        IDC_PRINTED_Y = 1188,
        IDC_STYLE_NO = 1099,
        IDC_PIECE_NAME = 1100,
        IDC_MATERIAL = 1101,
        IDC_SIZE_NAME = 1102,
        IDC_SET_COUNT = 1103,
    };
    // The grading program's build of the template: fit and fabric boxes instead of the shrinkage,
    // its own control ids, and a calibration group below the options.
    enum : int {
        IDC_G_ONE_SHEET = 1057,
        IDC_G_FABRIC = 1058,
        IDC_G_SEAM = 1102,
        IDC_G_NET = 1103,
        IDC_G_MARKS = 1104,
        IDC_G_STYLE_NO = 1125,
        IDC_G_PIECE_NAME = 1126,
        IDC_G_MATERIAL = 1127,
        IDC_G_SIZE_NAME = 1128,
        IDC_G_SET_COUNT = 1129,
        IDC_G_DRAWN_X = 1130,
        IDC_G_PRINTED_X = 1131,
        IDC_G_DRAWN_Y = 1132,
        IDC_G_PRINTED_Y = 1133,
    };

    CPrintPresetDlg(bool shrinkageMode, bool plotterMode, float correctionX, float correctionY,
                    QWidget* parent = nullptr);

    // Fills the scale list ("Big", "Middle", "Small"), disables "打印到一张纸", selects "Big",
    // disables the shrinkage edits outside shrinkage mode, and outside plotter mode makes the
    // dialog 220 pixels narrower with OK and Cancel moved inside it; true.
    // The grading program's build lists "100%" … "50.0%" in plotter mode and "Big", "Middle",
    // "Small" in printer mode, where the dialog is 215 pixels lower (the calibration group hidden).
    bool OnInitDialog();
    void LoadValues() override;
    bool CheckValues() override;
    void StoreValues() override;
    // "打印到一张纸" clicked: the flag flips; the scale list is usable while it is clear.
    void OnOneSheetClicked();

    // The print scale of a scale name: "Big" 0.23, "Middle" 0.196, "Small" 0.158, any other 0.196.
    static float PrintScaleOf(const std::string& scaleName);

    std::string m_strScale = "100";
    float m_fShrinkX = 0.0f;
    float m_fShrinkY = 0.0f;
    int m_bOneSheet = 0;
    int m_bSeamLines = 1;
    int m_bNetOutline = 1;
    int m_bAnnotations = 1;
    float m_fDrawnX = 500.0f;
    float m_fDrawnY = 500.0f;
    float m_fPrintedX;
    float m_fPrintedY;
    int m_bStyleNo = 1;
    int m_bPieceName = 1;
    int m_bMaterial = 1;
    int m_bSizeName = 1;
    int m_bSetCount = 1;
    int m_bShrinkageMode;
    int m_bPlotterMode;

    QComboBox* m_pScale = nullptr;
    QLineEdit* m_pShrinkX = nullptr;
    QLineEdit* m_pShrinkY = nullptr;
    QCheckBox* m_pOneSheet = nullptr;
    QCheckBox* m_pSeam = nullptr;
    QCheckBox* m_pNet = nullptr;
    QCheckBox* m_pMarks = nullptr;
    QLineEdit* m_pDrawnX = nullptr;
    QLineEdit* m_pPrintedX = nullptr;
    QLineEdit* m_pDrawnY = nullptr;
    QLineEdit* m_pPrintedY = nullptr;
    QCheckBox* m_pStyleNo = nullptr;
    QCheckBox* m_pPieceName = nullptr;
    QCheckBox* m_pMaterial = nullptr;
    QCheckBox* m_pSizeName = nullptr;
    QCheckBox* m_pSetCount = nullptr;
    QGroupBox* m_pCalibration = nullptr;
    QGroupBox* m_pShrinkGroup = nullptr;
    QCheckBox* m_pFabric = nullptr; // grading build: 是否打印布料, always disabled
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;

    // The full form's size: 220 pixels wider than the narrow form.
    static constexpr int kFullWidth = 560;
    static constexpr int kFullHeight = 200;
    // The grading build's full height; printer mode takes kGradingLowerBy off it.
    static constexpr int kGradingFullHeight = 380;
    static constexpr int kGradingLowerBy = 215;

private:
    void ShowMembers();
    void ApplyGradingLayout();
};
