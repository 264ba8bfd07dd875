// CPleatModifyDlg: dialog 341 "褶修改", the values of one pleat of a pattern piece: the upper and
// lower widths in the display unit, the type word and the count field of the pleat record, and
// the punch and hole-edge distances (0), beside the picture frame "褶造型图示" that holds a
// pleat-shape window. The dialog only shows: what OK takes back is read by nobody.
//
// CPleatShapeWnd: the pleat-shape window over the picture frame, a white child window with a
// sunken client edge; it keeps the values it is given and paints its white background only.
#pragma once

#include "Dialog.h"

#include <QWidget>

class CDrawPiece;
class CDrawPleat;
class QLabel;
class QLineEdit;

// The values the dialog shows, handed to the shape window.
struct PleatModifyValues {
    float m_fUpperWidth = 0.0f;    // 1115 "上褶宽", display unit
    float m_fLowerWidth = 0.0f;    // 1116 "下褶宽", display unit
    int m_nType = 0;               // 1117 "褶类型", the type word
    int m_nCount = 0;              // 1118 "褶数量", the record's count field
    float m_fPunchDistance = 0.0f; // 1119 "打孔距"
    float m_fHoleEdge = 0.0f;      // 1095 "孔边距"
};

class CPleatShapeWnd : public QWidget {
public:
    static constexpr int kControlId = 1002;

    CPleatShapeWnd() = default;
    // Creates the window as a child of the dialog in the rectangle (dialog coordinates) with the
    // control id; it keeps a pointer to the values. False when there is no parent.
    bool Create(QWidget* parent, const QRect& rect, int id, const PleatModifyValues* values);
    const PleatModifyValues* Values() const { return m_pValues; }
    bool HasVerticalScrollBar() const { return m_bVerticalScrollBar; }

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    const PleatModifyValues* m_pValues = nullptr;
    // Created with a vertical scroll bar that is hidden at once.
    bool m_bVerticalScrollBar = false;
};

class CPleatModifyDlg : public CDialog {
public:
    static constexpr unsigned kTemplateId = 341;
    static constexpr int kFrameId = 1114;

    // The dialog for the pleat record of the piece (a copy the caller owns); the lengths are
    // taken into the display unit of the active document (else "Scale Int Item").
    CPleatModifyDlg(CDrawPiece* piece, CDrawPleat* pleat, QWidget* parent);
    ~CPleatModifyDlg() override;

    void LoadValues() override;
    // A field that holds no number is refused with a message; the dialog stays.
    bool CheckValues() override;
    void StoreValues() override;

    CDrawPiece* m_pPiece;
    CDrawPleat* m_pPleat;
    PleatModifyValues m_values;

    QLineEdit* m_pUpper = nullptr;
    QLineEdit* m_pLower = nullptr;
    QLineEdit* m_pType = nullptr;
    QLineEdit* m_pCount = nullptr;
    QLineEdit* m_pPunch = nullptr;
    QLineEdit* m_pHoleEdge = nullptr;
    QLabel* m_pFrame = nullptr; // static 1114, the picture frame
    CPleatShapeWnd* m_pShape = nullptr;
};
