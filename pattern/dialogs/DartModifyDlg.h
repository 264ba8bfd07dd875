// CDartModifyDlg: dialog 338 "修改省" of the dart modify tool (省修改): the picked dart's width,
// length, pleat length and punch-hole distance in the document's display unit, the change of
// curved legs to straight ones, the cap and the side it is folded to, and a picture of the result
// (CDartShapeWnd) that follows the typing. OK rebuilds the dart in the piece copy the tool gives
// (ReshapeDartInPiece), each pass on a scratch copy of it that takes the copy's place only when
// the pass stands, so a refused OK leaves the copy as it was.
//
// CDartShapeWnd: the picture. It keeps copies of the legs, the cap and 20 mm of each neighbouring
// edge element (a working set), reshapes them by the dialog's values with the construction of OK
// (no check against the edge, a negative pleat drawn without pleat, a hole of radius 2), and keeps
// the last good picture (a display set) when a value is refused. A paint turns a copy of the
// display set so that the dart points along +x and fits it to the window, so that every paint of
// the same picture gives the same pixels.
#pragma once

#include "Dialog.h"
#include "Gdi.h"
#include "pieces/DartShape.h"

#include <QFrame>
#include <QImage>

#include <memory>

class CDC;
class CDrawComposite;
class CDrawObj;
class CDrawPoly;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CDartShapeWnd : public QFrame {
public:
    CDartShapeWnd();
    ~CDartShapeWnd() override;

    // Takes the first copies from the record's piece and dart and shows itself in rect of the
    // parent with the id as its name; false when it cannot.
    bool Create(const QRect& rect, QWidget* parent, unsigned id, DartShapeParams* params);
    // Takes the values of the record (the dialog passes its own), reshapes the working set and,
    // when the values stand, shows it.
    void UpdateShape(const DartShapeParams* params);

    // White, then the display set turned and fitted to a width × height client area, drawn with a
    // black one-pixel pen, R2_BLACK and the null brush. The display set itself is not changed.
    void Paint(CDC* dc, int width, int height) const;
    // The picture as a paint shows it.
    QImage Render() const;

    const CDrawComposite* GetDisplaySet() const { return m_pDisplaySet.get(); }
    const CDrawComposite* GetWorkingSet() const { return m_pWorkingSet.get(); }
    int GetCapIndex() const { return m_nCapIndex; }
    int GetHoleIndex() const { return m_nHoleIndex; }
    int GetStubIndex(int side) const { return side == 0 ? m_nStubAIndex : m_nStubBIndex; }

    float m_fFitX = 0.0f;
    float m_fFitY = 0.0f;

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    // Takes the stubs, the cap and the hole out of the working set (deleted).
    void DropExtras();
    void AddCap(const DartShape& s);

    DartShapeParams* m_pParams = nullptr;
    std::unique_ptr<CDrawComposite> m_pDisplaySet;
    std::unique_ptr<CDrawComposite> m_pWorkingSet;
    std::unique_ptr<CDrawObj> m_pCapCopy;
    std::unique_ptr<CDrawPoly> m_pCurvedLegs;
    std::unique_ptr<CDrawObj> m_pNeighbourA;
    std::unique_ptr<CDrawObj> m_pNeighbourB;
    int m_nLegsIndex = -1;
    int m_nCapIndex = -1;
    int m_nStubAIndex = -1;
    int m_nStubBIndex = -1;
    int m_nHoleIndex = -1;
    int m_nCount = 0;
};

class CDartModifyDlg : public CDialog {
public:
    static constexpr unsigned kTemplateId = 338;

    // piece: the copy being edited; dart: its record. Both stay the caller's.
    CDartModifyDlg(QWidget* parent, CDrawPiece* piece, CDrawDart* dart);
    ~CDartModifyDlg() override;

    // The dart's values in the display unit into the controls, the picture made.
    bool OnInitDialog();
    // The edits and check boxes into the members (in) or the members into the controls (out).
    // In: an edit that holds no number is refused with a message and focused; the members from
    // it on keep their values; false.
    bool DoDataExchange(bool in);
    void StoreParams();
    void ValuesToDisplayUnit();
    void ParamsToMillimetres();
    void UpdatePreview();
    // One OK pass on a scratch copy of the piece; closes the dialog when it stands.
    void OnOK() override;
    void LoadValues() override;

    void OnChangeWidth();
    void OnChangeLength();
    void OnChangeShapeValue();
    void OnCurvedToStraight();

    // The display unit: the active document's, else the profile's "Scale Int Item".
    static int DisplayUnit();
    // Millimetres to the display unit (mm, cm, inch, 市寸; other units unchanged).
    static float ToDisplayFactor(int unit);
    static float ToMillimetreFactor(int unit);

    float m_fWidth = 0.0f;       // 1090 "省宽"
    float m_fLength = 0.0f;      // 1091 "省长"
    float m_fPleat = 0.0f;       // 1092 "褶裥长"
    float m_fHoleToTip = 0.0f;   // 1093 "孔尖距"
    float m_fHoleToEdge = 0.0f;  // 1094 "孔边距", always 0
    int m_bCurvedToStraight = 0; // 1096 "曲线省变为直线省"
    int m_bCap = 0;              // 1097 "省山"

    DartShapeParams m_params;
    CDartShapeWnd m_wndShape;
    CDrawPiece* m_pPiece = nullptr;
    CDrawDart* m_pDart = nullptr;
    // The legs as they stood while the dart was curved, and the cap as it stood; owned.
    std::unique_ptr<CDrawPoly> m_pCurvedLegs;
    std::unique_ptr<CDrawObj> m_pCapCopy;

    QLineEdit* m_pWidth = nullptr;
    QLineEdit* m_pLength = nullptr;
    QLineEdit* m_pPleat = nullptr;
    QLineEdit* m_pHoleToTip = nullptr;
    QLineEdit* m_pHoleToEdge = nullptr;
    QCheckBox* m_pCurvedCheck = nullptr;
    QCheckBox* m_pCapCheck = nullptr;
    QComboBox* m_pCapSide = nullptr;
    QFrame* m_pPreviewFrame = nullptr;

private:
    bool m_bOpened = false;
};
