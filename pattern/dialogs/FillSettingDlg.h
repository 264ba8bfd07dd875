// The fill settings dialog 351 "填充设置" (CFillSettingDlg) and its hatch swatch (CHatchSwatch).
// The fill tools open it once they have found the region to hatch, and the fill menu's 编辑 opens
// it with the values of the region being edited; on OK the caller makes or changes the region
// from the dialog's members.
//
// The texts are GB2312 bytes as the region keeps them. Their limits (category and name 20, the
// description 60) count those bytes, a Chinese character two: the name and the description take
// no more while typing (a paste is cut on a character boundary), and a longer category is refused
// on OK with the dialog left open.
#pragma once

#include "Dialog.h"
#include "Gdi.h"

#include <QWidget>

#include <memory>
#include <string>

class CDC;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// A small frame that shows a hatch pattern (0 to 5: horizontal, vertical, forward diagonal,
// backward diagonal, cross, diagonal cross) in a colour, over white.
class CHatchSwatch : public QWidget {
public:
    // Pattern 0, colour 0, the brush of both.
    explicit CHatchSwatch(QWidget* parent);
    ~CHatchSwatch() override;

    int GetPattern() const { return m_nPattern; }
    COLORREF GetColor() const { return m_crColor; }
    // A pattern outside 0 to 5 is taken as 0.
    void SetPattern(int pattern);
    void SetColor(COLORREF color);
    // Makes the brush again from the pattern and the colour and repaints.
    void Rebuild();
    // The next pattern (after 5 comes 0), repainted.
    void StepPattern();
    // Paints the rectangle (device pixels) as the swatch shows itself: white, then the hatch.
    void Paint(CDC* dc, const CRect& rect);

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    int m_nPattern = 0;
    COLORREF m_crColor = 0;
    std::unique_ptr<CBrush> m_pBrush;
};

class CFillSettingDlg : public CDialog {
public:
    static constexpr size_t kCategoryLimit = 20;
    static constexpr size_t kNameLimit = 20;
    static constexpr size_t kDescriptionLimit = 60;

    // Colour 0x6F6F6F (the dialog's and the swatch's), empty texts, not linked, swatch pattern 0.
    explicit CFillSettingDlg(QWidget* parent);
    ~CFillSettingDlg() override;

    void LoadValues() override;
    // A category longer than its limit is refused, with a word to the user.
    bool CheckValues() override;
    // The swatch's pattern becomes the dialog's, then the texts and the link flag are taken.
    void StoreValues() override;

    // A left button press of the dialog at a point of the dialog: inside the swatch's rectangle
    // it steps the swatch's pattern.
    void OnLButtonDown(QPoint point);
    // Button 1153 设置填充颜色: the colour dialog with the swatch's colour; its OK sets the fill
    // colour and the swatch's.
    void OnSetFillColor();

    // The text typed into a field that holds at most maxBytes GB bytes: what changed from before
    // to after is kept as far as it fits, cut on a character boundary.
    static QString LimitTypedText(const QString& before, const QString& after, size_t maxBytes);

    std::string m_strCategory;    // GB bytes
    std::string m_strName;        // GB bytes
    std::string m_strDescription; // GB bytes
    int m_nLinked = 0;            // 与填充线条联动
    COLORREF m_crFillColor = 0x6F6F6F;
    int m_nHatchPattern = 0;           // set from the swatch on OK
    CHatchSwatch* m_pSwatch = nullptr; // 1148, owned by the dialog's widgets

    QComboBox* m_pCategory = nullptr;         // 1149
    QLineEdit* m_pName = nullptr;             // 1150
    QPlainTextEdit* m_pDescription = nullptr; // 1151
    QCheckBox* m_pLinked = nullptr;           // 1152
    QPushButton* m_pColorButton = nullptr;    // 1153

protected:
    void mousePressEvent(class QMouseEvent* event) override;

private:
    // The texts the two limited fields held after their last change.
    QString m_lastName;
    QString m_lastDescription;
};
