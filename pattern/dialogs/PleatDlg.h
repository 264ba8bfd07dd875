// CPleatDlg: dialog 301 "褶", the numbers of the pleat tool: the upper and lower pleat depth (in
// the document's display unit; the tool converts), the pleat kind ("倒褶" one-way, "对褶" box) and
// the number of pleats ("单褶", "双褶", "三褶"), which OK folds into the pleat code.
#pragma once

#include "Dialog.h"

class QComboBox;
class QLineEdit;

class CPleatDlg : public CDialog {
public:
    static constexpr unsigned kTemplateId = 301;

    explicit CPleatDlg(QWidget* parent);

    // The pleat code of the kind index t and the count index n: 2 for a one-way pleat (t 0), 4
    // for a box pleat (t 1), plus 8 × the number of pleats (n + 1); 10 when either list has no
    // current item (t or n -1).
    static int PleatCode(int kindIndex, int countIndex);

    // The depths into the edits; item 0 of both lists chosen.
    void LoadValues() override;
    // Refuses, with a message, a depth that holds no number; the dialog stays.
    bool CheckValues() override;
    // The depths, and the code of the two lists (a list whose text names none of its items counts
    // as having no current item).
    void StoreValues() override;

    float m_fUpper = 0.0f; // 1048 "上褶量"
    float m_fLower = 0.0f; // 1052 "下褶量"
    int m_nCode = 0;       // set on OK

    QLineEdit* m_pUpper = nullptr;
    QComboBox* m_pKind = nullptr;  // 1050 "褶类型"
    QComboBox* m_pCount = nullptr; // 1051 "褶数目"
    QLineEdit* m_pLower = nullptr;
};
