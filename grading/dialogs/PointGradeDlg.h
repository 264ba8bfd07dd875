// CPointGradeDlg: dialog 232 "点推码", the modeless window in which the grader grades a piece point
// by point. A click on a grading point in the view shows its per-size amounts (dX, dY, and dR at a
// circle point, dL at a notch point) in the grid; the grader types them, turns them into a frame
// at an angle, makes them relative or absolute, zeroes, negates, divides equally, copies or
// mirrors them from a picked point, and "放码" moves the point in every size. The dialog also sets
// the kind of a point (grading, follow, fixed length), steps from point to point, aligns the sizes
// of a piece at a point and hides sizes in the view.
//
// The amounts live in a PointGradeAmounts (grade/PointGradeAmounts.h), the grid shows them; every
// command takes the grid into the model first and shows the model afterwards. The grading itself
// is grade/PointGradeStep.h and grade/PointGradeCommands.h.
//
// Formulas: the dX and dY boxes store their texts in the grading-point records as they change.
// The variable list, the keypad, the rule library, Enter's evaluation and the rule files are
// PointGradeRules.cpp; a formula or rule handler installed in their place takes them over.
#pragma once

#include "Dialog.h"
#include "GridTypes.h"
#include "grade/GradeFormula.h"
#include "grade/PointGradeAmounts.h"
#include "grade/PointGradeStep.h"
#include "view/GradePicks.h"

#include <QSize>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CDesignView;
class CDrawCutPiece;
class CGridCtrl;
class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QTreeWidget;
struct GradingSpace;

enum : unsigned {
    IDD_POINT_GRADE = 232,
    IDR_POINT_GRADE_AMOUNTS = 280, // toolbar 280: copy, mirror, divide, zero, negate
    IDR_POINT_GRADE_FRAME = 251,   // toolbar 251: tangent, normal, turns, rule files, align
};

// The dialog's commands and controls.
enum : unsigned {
    ID_PG_COPY_X = 32852,
    ID_PG_COPY_Y = 32853,
    ID_PG_MIRROR_X = 32855,
    ID_PG_MIRROR_Y = 32857,
    ID_PG_COPY_POINT = 32942,
    ID_PG_MIRROR_POINT = 32943,
    ID_PG_DIVIDE_X = 32863,
    ID_PG_DIVIDE_Y = 32864,
    ID_PG_DIVIDE_L = 32939,
    ID_PG_ZERO_X = 32866,
    ID_PG_ZERO_Y = 32872,
    ID_PG_NEGATE_X = 32856,
    ID_PG_NEGATE_Y = 32850,
    ID_PG_TANGENT = 32925,
    ID_PG_NORMAL = 32926,
    ID_PG_TURN_CCW = 32927,
    ID_PG_TURN_CW = 32928,
    ID_PG_IMPORT_POINT_RULE = 32903,
    ID_PG_IMPORT_PIECE_RULE = 32905,
    ID_PG_SAVE_POINT_RULE = 32904,
    ID_PG_SAVE_PIECE_RULE = 32906,
    ID_PG_ALIGN = 32889,

    IDC_PG_GRADE = 1074,
    IDC_PG_NEXT = 1075,
    IDC_PG_PREVIOUS = 1072,
    IDC_PG_GRID = 1077,
    IDC_PG_KIND_GRADING = 1080,
    IDC_PG_KIND_FOLLOW = 1081,
    IDC_PG_KIND_FIXED = 1083,
    IDC_PG_DX = 1089,
    IDC_PG_DY = 1090,
    IDC_PG_SAVE_RULE = 1110,
    IDC_PG_ANGLE_MODE = 1099,
    IDC_PG_ANGLE = 1100,
    IDC_PG_ABSOLUTE = 1105,
    IDC_PG_RELATIVE = 1106,
    IDC_PG_HIDE_VARIABLES = 1094,
    IDC_PG_VARIABLES = 1044,
    IDC_PG_RULES = 1113,
    IDC_PG_IMPORT_RULE = 1111,
    IDC_PG_DELETE_RULE = 1112,
    IDC_PG_KEYPAD_ENTER = 1120,
};

class CPointGradeDlg : public CDialog, public IPointGradeDlg, public CNotifyTarget {
public:
    // The right-hand panel (variables, rule library, keypad) is this wide.
    static constexpr int kPanelWidth = 230;
    static constexpr int kRowHeight = 20;

    // Makes the window (parent: the view) and opens it; the caller shows it. space: the workspace
    // (null: the program's own).
    explicit CPointGradeDlg(CDesignView* view, GradingSpace* space = nullptr);
    ~CPointGradeDlg() override;

    // ---- What the view hands the dialog (GradePicks.h) ----
    int GetCurrentPoint() const override;
    // A point made current (BuildGradeTable) or none (the current point cleared).
    void SetCurrentPoint(int index) override;
    void CopyFromPoint(int mode, int index) override { ShowPointGrades(mode, index); }
    void AlignAtPoint(int index, const std::string& name, const std::string& material) override;
    void TakeSelection() override { ResetPointEntry(); }
    void OnPickEnded() override { EndNotchPick(false); }

    // ---- The dialog's operations ----
    // Makes the record current and shown, fills the grid from the pieces, sets kind and buttons.
    void BuildGradeTable(int record);
    // The picked source's amounts and formulas copied or mirrored (pick mode), then the step.
    void ShowPointGrades(int mode, int source);
    // Multi-point mode: no current point, dX and dY emptied.
    void ResetPointEntry();
    // The grading step over the grid's amounts.
    void ApplyGrading();

    // Commands (toolbars and buttons).
    void OnCommand(unsigned id);
    void OnGrade();
    void OnNextPoint();
    void OnPreviousPoint();
    void OnGradingPoint();
    void OnFollowPoint();
    void OnFixedLengthPoint();
    void OnAngleMode();
    void OnAngleChange();
    void OnAbsoluteGrading();
    void OnRelativeGrading();
    void OnHideVariables();
    // Esc and the close box: the window goes, and the dialog with it.
    void reject() override;
    // Enter: the focused formula box evaluated (through the formula handler); never closes.
    void OnOK() override;
    void accept() override { OnOK(); }

    // Grid notifications (LVN_ENDLABELEDIT: the amounts and the shown flags taken in).
    long OnNotify(unsigned id, const NMHDR* hdr) override;

    // ---- Hooks of the formula entry and the rule files ----
    // Enter (keypad false: only while a formula box has the focus) and the keypad's "Enter"
    // (keypad true) hand the box's formula to the formula handler, which writes the amounts it
    // computes with SetColumnAmounts. Without a handler the dialog evaluates it (EvaluateFormula).
    struct FormulaRequest {
        int box = 0;         // 1 dX, 2 dY
        bool keypad = false; // the keypad's Enter (else the Enter key)
        std::string formula; // the box's text (GB bytes)
    };
    using FormulaHandler = std::function<void(CPointGradeDlg&, const FormulaRequest&)>;
    // Replaces the handler; answers the old one.
    static FormulaHandler SetFormulaHandler(FormulaHandler handler);
    // The rule library's buttons (1110 保存规则, 1111 导入放缩规则, 1112 删除放缩规则) and the rule
    // file commands of toolbar 251 (32903 to 32906) go to the rule handler; without one to the
    // dialog's own (OnRuleCommand).
    using RuleHandler = std::function<void(CPointGradeDlg&, unsigned id)>;
    static RuleHandler SetRuleHandler(RuleHandler handler);
    // Puts the text (GB bytes) into the last formula box and stores it in the record(s): over what
    // the box had selected when the focus left it for the keypad or the variable list (as a key
    // typed there would), else at its end.
    void AppendToFormula(const std::string& text);
    // Writes absolute amounts (per size row, millimetres) into a column (0 dX, 1 dY, 2 dR/dL),
    // shown in the present amount mode.
    void SetColumnAmounts(int column, const std::vector<double>& absolute);

    // ---- Formulas, the rule library and the rule files (PointGradeRules.cpp) ----
    // At opening: the library read from its file (a damaged one is told and left empty), the
    // variable list from the first size's parts, the rule list from the library.
    void InitFormulaPanel();
    // At closing: the library written back when a rule was added or deleted (once).
    void SaveFormulaLibrary();
    // List 1113 again from the library: "NO", "放缩规则名", "规则明细", "dx/dy".
    void FillRuleList();
    // Enter and the keypad's "Enter" when no formula handler is installed: the box's formula
    // evaluated size by size into its column (the keypad's as absolute amounts, Enter's as steps).
    void EvaluateFormula(const FormulaRequest& request);
    // 1110-1112 and 32903-32906 when no rule handler is installed.
    void OnRuleCommand(unsigned id);
    void OnSaveRule();
    void OnImportRule();
    void OnDeleteRule();
    void OnSavePointRule();
    void OnImportPointRule();
    void OnSavePieceRule();
    void OnImportPieceRule();
    const CGradeFormulaLibrary& Library() const { return m_library; }
    const std::string& LibraryPath() const { return m_strLibraryPath; }

    // ---- State, for the view and the tests ----
    const PointGradeState& State();
    const PointGradeAmounts& Amounts();
    CGridCtrl* Grid() const { return m_pGrid; }
    QAction* GetToolAction(unsigned id) const;
    QToolBar* GetToolBar(unsigned resourceId) const;
    QSize GetNarrowSize() const { return m_narrowSize; }
    int GetFormulaFocus() const { return m_nFormulaFocus; }
    int GetLastFormulaBox() const { return m_nLastFormulaBox; }
    float GetAngle() const { return m_fAngle; }

    QPushButton* m_pGrade = nullptr;        // 1074
    QPushButton* m_pNext = nullptr;         // 1075
    QPushButton* m_pPrevious = nullptr;     // 1072
    QRadioButton* m_pKind[3] = {};          // 1080, 1081, 1083
    QLineEdit* m_pDx = nullptr;             // 1089
    QLineEdit* m_pDy = nullptr;             // 1090
    QPushButton* m_pSaveRule = nullptr;     // 1110
    QCheckBox* m_pAngleMode = nullptr;      // 1099
    QLineEdit* m_pAngle = nullptr;          // 1100
    QRadioButton* m_pAmountMode[2] = {};    // 1105, 1106
    QWidget* m_pPanel = nullptr;            // the right-hand panel
    QTreeWidget* m_pVariables = nullptr;    // 1044
    QTreeWidget* m_pRules = nullptr;        // 1113
    QPushButton* m_pImportRule = nullptr;   // 1111
    QPushButton* m_pDeleteRule = nullptr;   // 1112
    QPushButton* m_pHideVariables = nullptr; // 1094
    std::vector<QPushButton*> m_keypad;     // "0"-"9", "(", ")", "/", "*", "-", "+", ".", "^", "Enter"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateToolBars(class QBoxLayout* layout);
    void CreateGrid();
    // Grid columns and headings for 5 or 6 columns.
    void LayoutColumns(int columns);
    // The grid into the model, and the model into the grid.
    void TakeGrid();
    void ShowAmounts();
    // The point kind radios and the buttons as the record's flags say.
    void ShowKind(const GradePointRecord& record);
    // The fields to the controls (formulas, angle, modes) without their change handlers running.
    void ShowFields();
    // The amounts turned from the previous angle into the present one.
    void RotateAmounts();
    // The angle stored in the current record, or in every marked record in multi-point mode.
    void StoreAngle(bool onlyDiffering);
    // The records the formula boxes and the angle write to: the current one, or the marked
    // grading points of the view's groups in multi-point mode.
    std::vector<GradePointRecord*> TargetRecords();
    // The base pieces of the groups shown in the view (the multi-point step's pieces).
    std::vector<CDrawCutPiece*> SelectedPieces();
    void OnFormulaFocus(int box);
    // The right-hand panel shown and hidden again. The controls stay where they are on the screen:
    // the dialog widens to the right, or to the left with the panel on that side when the screen
    // has no room for it on the right.
    void ShowPanel();
    void HidePanel();
    void OnFormulaChanged(int box, const QString& text);
    void AmountOperation(unsigned id);
    void DivideNotch();
    void StartPick(unsigned id);
    // A copy pick started at a notch point ends without its pick (force: the dialog itself gives
    // it up; else only once the view has left its mode): no 放码 pending and the dL column as it
    // was before the button.
    void EndNotchPick(bool force);
    void OnTurn(bool counterClockwise);
    void OnDirection(bool normal);
    void OnAlign();
    void OnKeypad(const QString& key);
    void RedrawView();
    void SetViewCursor(int cursor);
    void SetPrompt(const char* text);

    // The records the dialog works on are kept by their serials between the user's steps, for
    // another window's edit (a group deleted from the nest menu) moves the records' indices: each
    // step begins with the indices found again from the serials (a record that went leaves the
    // dialog without its point) and ends with the serials of the indices it left.
    class PointSync {
    public:
        explicit PointSync(CPointGradeDlg& dlg);
        ~PointSync();
        PointSync(const PointSync&) = delete;
        PointSync& operator=(const PointSync&) = delete;

    private:
        CPointGradeDlg& m_dlg;
    };
    void ResolvePoints();
    void RememberPoints();
    uint64_t m_currentSerial = 0;
    uint64_t m_shownSerial = 0;
    uint64_t m_notchPickSerial = 0;
    int m_nSyncDepth = 0;

    CDesignView* m_pView;
    GradingSpace* m_pSpace;
    PointGradeState m_state;
    PointGradeAmounts m_amounts;
    CGridCtrl* m_pGrid = nullptr;
    QWidget* m_pGridFrame = nullptr;
    QToolBar* m_pBar280 = nullptr;
    QToolBar* m_pBar251 = nullptr;
    std::map<unsigned, QAction*> m_tools;

    int m_nFormulaFocus = 0;
    int m_nLastFormulaBox = 1;
    QSize m_narrowSize;
    class QHBoxLayout* m_pBody = nullptr;
    bool m_bPanelLeft = false;
    // The value box the focus came into with a click whose press it has not seen yet.
    QLineEdit* m_pClickedBox = nullptr;
    // The value box a press went into while the dialog was not active.
    QLineEdit* m_pPressedInactive = nullptr;
    // The selection a formula box held when the focus left it, with the text it was made in.
    struct LeftSelection {
        QLineEdit* box = nullptr;
        int start = 0;
        int length = 0;
        QString text;
    } m_leftSelection;
    int m_nTangentCycle = 0;
    bool m_bGridClicked = false;
    float m_fPrevAngle = 0.0f;
    float m_fAngle = 0.0f;
    bool m_bAngleMode = false;
    int m_nPointKind = 0;
    // Set while the dialog writes its own controls, so that their change handlers keep still.
    bool m_bShowing = false;
    bool m_bClosing = false;

    // The base piece of the view's current nest (the piece rules' piece); null without one.
    CDrawCutPiece* RulePiece();
    CGradeFormulaLibrary m_library;
    std::string m_strLibraryPath;
    bool m_bLibrarySaved = false;
    // The pick mode of a copy started at a notch point (GRADE_PICK_NONE: none), and the point's
    // amounts and amount mode from before the button emptied its dL column.
    int m_nNotchPick = GRADE_PICK_NONE;
    int m_nNotchPickPoint = -1;
    int m_nNotchPickMode = kRelativeAmounts;
    PointGradeAmounts m_notchPickAmounts;
};
