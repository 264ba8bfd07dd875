// CNotchCheckDlg: dialog 311 "刀口检查对话框", the notch spacings of the two sides of a seam side
// by side ("刀口1" to "刀口5" and "总长度"; columns "间距1" for the moving side, "间距2" for the
// fixed side and their difference "差值1-2"), shown in the document's display unit along the
// direction in which the check runs on each side. OK puts the edited spacings back into the
// groups and rebuilds their notches.
#pragma once

#include "Dialog.h"

#include <array>

class CDrawNotches;
class CGridCtrl;
class CPatternData;
class QWidget;

enum : unsigned {
    IDD_NOTCH_CHECK = 311,
    IDC_NOTCH_CHECK_GRID = 1093,
};

class CNotchCheckDlg : public CDialog {
public:
    static constexpr int kShown = 5;

    // moving, fixed: the notch groups of the two sides; movingDir, fixedDir: the direction (0 or
    // 1) in which the check runs along each side's line; unit: the display unit. doc: the
    // document that holds the groups' pieces; OK then replaces each changed piece by a copy with
    // the new spacings, one undo step, and the dialog's groups become the copies' groups. A
    // group outside a document's piece (or with doc null) is changed in place.
    CNotchCheckDlg(QWidget* parent, CDrawNotches* moving, CDrawNotches* fixed, int movingDir, int fixedDir, int unit,
                   CPatternData* doc = nullptr);
    ~CNotchCheckDlg() override;

    // Fills the grid (its window made over frame 1093 the first time).
    void LoadValues() override;
    // Refuses sums longer than their line (and, in fraction mode, any change on a line of no
    // length) with the side's message; stores the changed spacings, then closes.
    void OnOK() override;

    CDrawNotches* m_pMoving;
    CDrawNotches* m_pFixed;
    int m_nMovingDir;
    int m_nFixedDir;
    int m_nUnit;
    CPatternData* m_pDoc;

    QWidget* m_pFrame = nullptr; // 1093
    CGridCtrl* m_pGrid = nullptr;

private:
    // What one side showed: the spacings in the display unit in the shown order, the same in
    // millimetres as stored, whether they were reversed, and how many of them.
    struct Side {
        std::array<float, kShown> shown{};
        std::array<float, kShown> mm{};
        bool reversed = false;
        int reversedCount = 0;
    };
    Side m_side[2];
    Side Prepare(const CDrawNotches* group, int dir) const;
};
