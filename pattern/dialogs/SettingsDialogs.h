// The small settings dialogs of the view's 视区 > 系统设置 menu that set how points are marked,
// at which zoom a drawing shows at its real size, and the pen plotter's correction factors:
// CPointShapeDlg (359 "点造型"), CMonitorDlg (355 "设置显示器信息") and CPlotterCalibrationDlg
// (358 "绘图仪误差矫正"). Values live in the settings section "Settings".
#pragma once

#include "Dialog.h"

#include <string>

class QLineEdit;
class QRadioButton;

class CPointShapeDlg : public CDialog {
public:
    // shape: the radio index (0 cross, 1 hollow square, 2 solid square, 3 hollow circle, 4 solid
    // circle); sizeMm: the point size in millimetres, shown in the display unit.
    CPointShapeDlg(QWidget* parent, int shape, float sizeMm);

    // The point mark code stored for a radio index (0, 5, 6, 7, 8; 0 for any other index), and
    // the index a stored code opens the dialog with.
    static int ShapeCode(int index);
    static int ShapeIndex(int code);

    void LoadValues() override;
    // OK: the shape becomes the program's point mark and is written as "Dot Shape"; the size,
    // back in millimetres, becomes the frame's point size; the frame repaints the selected points.
    void StoreValues() override;
    // Refuses a size that is no number, with a message; the dialog stays.
    bool CheckValues() override;

    int m_nShape;
    float m_fSize; // in the display unit
    QRadioButton* m_pRadio[5] = {};
    QLineEdit* m_pSize = nullptr; // 1192
};

class CMonitorDlg : public CDialog {
public:
    // The real-size zoom of each resolution choice (800×600, 1024×768, 1280×1024) for a screen
    // whose physical resolution is not known.
    static constexpr float kZoomByResolution[3] = {6.81f, 8.78f, 10.85f};

    explicit CMonitorDlg(QWidget* parent);

    // The zoom at which the view shows a drawing at its real size. The view maps tenths of a
    // millimetre with the screen's physical resolution when the screen reports a plausible one:
    // then ten view units are one millimetre on the glass, whatever the monitor, and the zoom is
    // 10. Otherwise the user's resolution choice gives it.
    static float ActualZoom(int resolution, double physicalDpi);
    // The physical resolution of the primary screen in dots per inch (0 when there is none).
    static double ScreenPhysicalDpi();
    // The real-size zoom kept as the text "Actual Zoom": its number, or 1.0 when the text is empty
    // or holds no positive finite number.
    static float ZoomFromText(const std::string& text);

    void LoadValues() override;
    // OK: writes "Monitor", "Resolving Power" and the real-size zoom ("Actual Zoom", "%f"), which
    // also becomes the frame's.
    void StoreValues() override;

    int m_nMonitor = -1;    // 0 17吋, 1 19吋, 2 21吋
    int m_nResolution = -1; // 0 800×600, 1 1024×768, 2 1280×1024
    float m_fZoom = 1.0f;
    // The screen's physical resolution used by OK; the primary screen's unless a test sets it.
    double m_dPhysicalDpi = -1.0;
    QRadioButton* m_pMonitor[3] = {};
    QRadioButton* m_pResolution[3] = {};
};

class CPlotterCalibrationDlg : public CDialog {
public:
    // Drawn lengths 100 mm, plotted lengths factor × 100.
    CPlotterCalibrationDlg(QWidget* parent, float factorX, float factorY);

    // The correction factors: plotted length ÷ (drawn length × print scale). False, with the
    // factors unchanged, when a length or the scale is not a positive number.
    static bool Factors(float drawnX, float plottedX, float drawnY, float plottedY, float printScale, float& factorX,
                        float& factorY);

    void LoadValues() override;
    void StoreValues() override;
    // Refuses lengths that are no numbers or not positive, with a message; the dialog stays.
    bool CheckValues() override;

    float m_fDrawnX = 100.0f;
    float m_fPlottedX;
    float m_fDrawnY = 100.0f;
    float m_fPlottedY;
    QLineEdit* m_pEdit[4] = {}; // 1185 to 1188
};
