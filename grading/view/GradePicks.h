// What the grading view hands its picks to: the modeless grading dialogs (point grading, line
// grading, equal division), the line checks and the running editing tool. The dialogs and tools
// implement these; the view knows them only through them. The pick mode and the open dialogs are
// module-wide, as every dialog, the view and the bars share them.
#pragma once

#include "base/FloatPoint.h"

#include <string>

class CDesignView;

// Pick modes (g_nGradeMode): what the view's next left click is for.
enum GradePickMode : int {
    GRADE_PICK_NONE = 0,
    GRADE_PICK_FIXED_LENGTH = 1, // the end point that keeps a fixed length to the current point
    GRADE_PICK_COPY_X = 2,
    GRADE_PICK_COPY_Y = 3,
    GRADE_PICK_MIRROR_X = 4,
    GRADE_PICK_MIRROR_Y = 5,
    GRADE_PICK_VERTICAL_LINE = 6,   // a point of a vertical grading line
    GRADE_PICK_HORIZONTAL_LINE = 7, // a point of a horizontal grading line
    GRADE_PICK_REFERENCE = 8,       // the group's reference point of line grading
    GRADE_PICK_MOVE_NEST = 9,       // where the current nest goes
    GRADE_PICK_ALIGN = 10,          // the point at which the sizes are aligned
    GRADE_PICK_CHECK_DIALOG = 11,
    GRADE_PICK_CHECK_NOTCHES = 12,
    GRADE_PICK_CHECK_SEAMS = 13,
    GRADE_PICK_COPY_POINT = 14,
    GRADE_PICK_MIRROR_POINT = 15,
};

// The point grading dialog.
class IPointGradeDlg {
public:
    virtual ~IPointGradeDlg() = default;
    // Index in the workspace's grading points of the current point; -1 none.
    virtual int GetCurrentPoint() const = 0;
    // A click made the point current (-1: none), as a click in the dialog's own list would.
    virtual void SetCurrentPoint(int index) = 0;
    // Modes 2 to 5, 14 and 15: the amounts of the picked point copied or mirrored (mode says
    // which).
    virtual void CopyFromPoint(int mode, int index) = 0;
    // Mode 10: the sizes of the group aligned at the picked point.
    virtual void AlignAtPoint(int index, const std::string& name, const std::string& material) = 0;
    // The grading points marked selected become the dialog's multi-point selection.
    virtual void TakeSelection() = 0;
    // The view left its pick mode (after a pick, or given up with the right button).
    virtual void OnPickEnded() {}
};

// The line grading dialog.
class ILineGradeDlg {
public:
    virtual ~ILineGradeDlg() = default;
    virtual bool CanAddGradeLine() = 0;
    // A grading line was entered: entry `entry` of the group.
    virtual void ShowGradeLine(const std::string& name, const std::string& material, int entry) = 0;
    // The dialog's current line; false when it has none.
    virtual bool GetCurrentLine(std::string* name, std::string* material, int* entry) const = 0;
    // A click picked the line.
    virtual void SetCurrentLine(const std::string& name, const std::string& material, int entry) = 0;
};

// The equal-division dialog: the view asks only whether it is open.
class IEqualGradeDlg {
public:
    virtual ~IEqualGradeDlg() = default;
};

// The line checks of modes 11 to 13.
class IGradeCheckPicks {
public:
    virtual ~IGradeCheckPicks() = default;
    // A left click in the check's mode at its step (0 first group of lines, 1 second); model is
    // the click moved into the coordinates of the nest's group (name, material).
    virtual void OnCheckPick(int mode, int step, FloatPoint model, const std::string& name,
                             const std::string& material) = 0;
    // A right click at the second step: the check's figures go to the check dialog.
    virtual void OnCheckFinish(int mode) = 0;
    // Whether a right click at the step closes the group of lines; a check that has no line yet
    // keeps running.
    virtual bool CanCloseGroup(int /*mode*/, int /*step*/) const { return true; }
};

// The running editing tool of the view's commands.
class IGradeViewTool {
public:
    virtual ~IGradeViewTool() = default;
    // A left click without a grading dialog open (model units of the view, key flags MK_…).
    virtual void OnClick(CDesignView& view, unsigned flags, FloatPoint model) = 0;
    virtual void OnMove(CDesignView& view, unsigned flags, FloatPoint model) = 0;
    // The piece-split tool takes the right click; the others leave it to the view.
    virtual bool OnRightClick(CDesignView& view, unsigned flags, FloatPoint model) = 0;
    // Draws what the tool shows on top of the nests (the view's painting). Nothing by default.
    virtual void OnDraw(CDesignView& view, class CDC* dc) { (void)view; (void)dc; }
};

// The pick mode (GradePickMode) and the count of points of the grading line being entered.
extern int g_nGradeMode;
extern int g_nLinePointCount;
// The open grading dialogs, null when closed; at most one is open at a time. Each dialog sets
// its own back to null when it closes.
extern IPointGradeDlg* g_pPointGradeDlg;
extern ILineGradeDlg* g_pLineGradeDlg;
extern IEqualGradeDlg* g_pEqualGradeDlg;
// Whether any of the three grading dialogs is open.
bool AnyGradeDialogOpen();
// Closes every open grading dialog as its Cancel would (before the size table is edited).
void CloseGradeDialogs();
