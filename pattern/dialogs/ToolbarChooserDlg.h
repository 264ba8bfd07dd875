// CToolbarChooserDlg: dialog 320 "选择工具条", which chooses the toolbars to show. It always opens
// with the standard and the drawing toolbar checked and the others clear.
#pragma once

#include "Dialog.h"

class QCheckBox;

class CToolbarChooserDlg : public CDialog {
public:
    // The nine toolbars in the order of the boxes: standard, drawing, piece, dart, pleat,
    // annotation, seam allowance, measure, check.
    static constexpr int kBoxes = 9;
    static const unsigned kBarIds[kBoxes];

    explicit CToolbarChooserDlg(QWidget* parent);

    void LoadValues() override;
    void StoreValues() override;

    int m_bShow[kBoxes] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    QCheckBox* m_pBox[kBoxes] = {}; // 1092, 1096 … 1103
    // "绘图II", "显示", "属性": no toolbar of this program answers to them.
    QCheckBox* m_pUnbound[3] = {};
};
