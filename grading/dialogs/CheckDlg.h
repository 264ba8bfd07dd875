// CCheckDlg: dialog 256 "检查对话框", the figures of the grading view's checks across sizes in a
// grid, one size per tab or one size per row. Four kinds of check:
//  - notch spacings of two lines (mode 0): the first five spacings of each line's notch group and
//    their differences, and the lines' lengths; the spacings can be edited on every size tab and
//    are written into the graded pieces on 确定;
//  - a button row (mode 1): the first and last button's distances of every size, and the spacing
//    between; a new first and last button is written back on 确定, the spacing recomputed;
//  - seam lengths (mode 2): the totals of two groups of lines per size and their difference;
//  - notch positions (mode 3): the notch distances along two groups of lines per size tab.
// The dialog is modeless and deletes itself when it closes. It keeps the pieces by their group
// (piece name and material), size name and part number, never by pointer, and keeps the edits of
// each size tab to itself until 确定; 取消 changes nothing.
#pragma once

#include "Dialog.h"
#include "grade/SeamCheck.h"

#include <array>
#include <string>
#include <vector>

class CDrawButtons;
class CDrawCutPiece;
class CDrawNotches;
class CDrawObj;
class CGridCtrl;
class QTabBar;
class QWidget;

enum : unsigned {
    IDD_CHECK = 256,
    IDC_CHECK_TAB = 1096,
    IDC_CHECK_GRID = 1097,
};

class CCheckDlg : public CDialog {
public:
    enum CheckMode : int {
        CHECK_NOTCH_SPACING = 0,
        CHECK_BUTTONS = 1,
        CHECK_MATCHING = 2,
        CHECK_NOTCH_POSITIONS = 3,
    };
    // Rows of notch spacings the spacing check shows and writes back.
    static constexpr int kSpacingRows = 5;

    // The four checks, each made, filled and shown; parent: the grading view.
    // Two lines of two base-size pieces and their notch groups (both null when either line has
    // none: the rows of spacings stay 0).
    static CCheckDlg* CreateNotchSpacingCheck(QWidget* parent, CDrawCutPiece* piece1, CDrawCutPiece* piece2,
                                              CDrawObj* line1, CDrawObj* line2, CDrawNotches* notches1,
                                              CDrawNotches* notches2);
    // A base-size piece, its line and the line's button row.
    static CCheckDlg* CreateButtonCheck(QWidget* parent, CDrawCutPiece* piece, CDrawObj* line, CDrawButtons* row);
    // Per size: the totals of the two groups of lines and the size's name.
    static CCheckDlg* CreateMatchingCheck(QWidget* parent, std::vector<float> totals1, std::vector<float> totals2,
                                          std::vector<std::string> sizeNames);
    // Per size: the notch distances along the two groups (a and b of them filled) and the
    // groups' lengths; the size names and the size shown first.
    static CCheckDlg* CreateNotchPositionCheck(QWidget* parent, std::vector<NotchCheckGroup::Values> values1,
                                               std::vector<NotchCheckGroup::Values> values2,
                                               std::vector<std::string> sizeNames, int a, int b,
                                               std::vector<float> totals1, std::vector<float> totals2,
                                               std::string currentSize);

    CCheckDlg(QWidget* parent, CheckMode mode);
    ~CCheckDlg() override;

    // The tabs and the grid for the mode.
    void LoadValues() override;
    // The size tab picked: the shown size's edits are kept, the new size's figures shown.
    void OnTabChanged(int index);
    // 确定: the kept edits written into the pieces (modes 0 and 1), the work marked changed when
    // a piece changed, the view repainted, closed.
    void OnOK() override;

    CheckMode GetMode() const { return m_nMode; }
    CGridCtrl* Grid() const { return m_pGrid; }
    QTabBar* Tabs() const { return m_pTab; }
    // The index of the selected size tab; -1 when none.
    int GetSelectedTab() const;

private:
    // What one size of the spacing check shows (mm) and what it showed first.
    struct SpacingSize {
        bool shown = false;
        bool notches = false; // both lines of the size have a notch group
        std::array<std::array<float, kSpacingRows>, 2> values{};
        std::array<std::array<float, kSpacingRows>, 2> first{};
        std::array<float, 2> length{};
    };
    // What one size of the button check shows.
    struct ButtonSize {
        bool hasRow = false;
        float first = 0.0f;
        float last = 0.0f;
    };

    void MakeGrid(int rows, int cols);
    // A value into a cell (mm; shown in the display unit) that may or may not be edited.
    void PutReal(int row, int col, float mm, bool editable);
    void PutText(int row, int col, const std::string& text);
    void FillSizeTabs(const std::vector<std::string>& names);

    void LoadSpacingCheck();
    void ShowSpacingSize(int size, bool netLengths);
    void TakeSpacingSize(int size);
    // The kept edits written into the pieces; true when a piece changed.
    bool StoreSpacings();
    void LoadButtonCheck();
    bool StoreButtons();
    void LoadMatchingCheck();
    void ShowPositionSize(int size);

    CheckMode m_nMode;
    std::vector<std::string> m_sizeNames;
    int m_nShownTab = -1;

    // Modes 0 and 1: the group, the line's part number and the size selected first.
    std::string m_strName[2];
    std::string m_strMaterial[2];
    int m_nPart[2] = {-1, -1};
    bool m_bHasNotches = false;
    std::string m_strFirstSize;
    std::vector<SpacingSize> m_spacing;
    int m_nButtonCount = 0;
    std::vector<ButtonSize> m_buttons;

    // Modes 2 and 3: the figures received.
    std::vector<NotchCheckGroup::Values> m_values[2];
    std::vector<float> m_totals[2];
    int m_nColumns[2] = {0, 0};

    QTabBar* m_pTab = nullptr;    // 1096
    QWidget* m_pFrame = nullptr;  // 1097
    CGridCtrl* m_pGrid = nullptr;
};
