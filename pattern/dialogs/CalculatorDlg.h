// CCalculatorDlg: the calculator (dialog 135 "计算器"), a modeless tool window of the main frame.
// The user builds a formula with buttons or the keyboard from numbers, functions, nine constants
// and the variable x typed into the window, and the part variables of the size table (the base
// size's measurements, written <胸围>); Enter shows the result, 获取 also sends it to the command
// bar. Formulas worth keeping go into the formula list, kept in "Fomula.fla" in the user's
// settings directory.
#pragma once

#include "FormulaParser.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// A size of the size table with its part variables (values in the display unit).
struct SizeEntry {
    std::string m_strName;
    CPartVariableArray m_parts;
};

class CCalculatorDlg : public QDialog {
public:
    // Makes the window with the frame as parent and opens it (OnInitDialog); it stays hidden until
    // shown.
    explicit CCalculatorDlg(QWidget* parentFrame);

    // Reloads the size table: the part list and the evaluator's part variables.
    void RefreshSizeList();

    // ---- Handlers of the buttons ----
    // Appends the text (GB bytes) at the end of the formula; the formula before is kept for 取消.
    void InsertText(const std::string& text);
    void OnEnter();
    void OnGetValue();
    void OnClear();
    void OnUndo();
    void OnSaveFormula();
    void OnImportFormula();
    void OnDeleteFormula();
    // 关闭: writes the formula list file, then takes the fields and hides the window.
    void OnOK();
    void ToggleAdvanced();

    // ---- Opening ----
    void OnInitDialog();
    void LocateFormulaFile();
    // False when the size table cannot be read (nothing changes then); an empty file is a
    // success that changes nothing.
    bool LoadSizeTable();
    void SelectSizeParts();
    void FillFormulaList();

    // The fields to the members: false, after the message, when a value field holds no number.
    bool TakeFields();
    // The members to the fields.
    void ShowFields();

    // The display unit of the active document, or -1 without one; by default the main frame's.
    std::function<int()> m_activeDocumentUnit;
    // Posts a message to the program's main window; by default the main frame's PostMessage.
    std::function<void(unsigned, uintptr_t, intptr_t)> m_postToMainWindow;

    std::string m_strFormulaFile; // UTF-8 path
    int m_bCollapsed = 0;
    std::vector<SizeEntry> m_sizes;
    std::string m_strCurrentSize;       // GB bytes
    std::vector<std::string> m_formulas; // GB bytes, in the order of adding
    CFormulaParser m_parser;
    std::string m_strFormula = "2+3"; // GB bytes
    std::string m_strResult;          // GB bytes
    double m_values[10] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 3.14159265358979, 1.0, 0.0123};
    std::string m_strPrevious = "2+3";

    QLineEdit* m_wndFormula = nullptr;    // 1001
    QLabel* m_wndResult = nullptr;        // 1002
    QLineEdit* m_wndValues[10] = {};      // 150 to 159
    QListWidget* m_wndPartList = nullptr; // 1165
    QListWidget* m_wndFormulaList = nullptr; // 1163
    QGroupBox* m_wndAdvanced = nullptr;   // 1166
    QPushButton* m_btnAdvanced = nullptr; // 1164

    // The button of a control id, or null.
    QPushButton* Button(int id) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* AddButton(class QGridLayout* grid, int id, const char* text, int row, int column,
                           std::function<void()> action);
    int DisplayUnit() const;

    std::vector<std::pair<int, QPushButton*>> m_buttons;
    // The last evaluation's value, and whether it was computed without an error.
    double m_lastValue = 0.0;
    bool m_bLastValueValid = false;
};
