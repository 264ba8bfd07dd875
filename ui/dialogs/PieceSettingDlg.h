// CPieceSettingDlg: dialog 233 "裁片设置", the name, material, size, remark and counts of a cut
// piece, edited in the piece's information block. The pattern program's cut-piece bar opens it for
// a piece handed over without a name and from its context menu, the grading program's piece bar
// from its context menu. Name, material and size are each cut to 19 bytes and the remark to 49
// bytes, on a character boundary. OK with an empty name, material or size is refused and stores
// nothing; Cancel leaves the block as it was.
//
// In the pattern program "套内片数" is always "片数" + "翻转片数" and is stored as the piece count.
// A count past what the marker program lays (kMaxLaidCount) is taken, and said at once beside it.
// In the grading program the size and the symmetric flag are shown only, names are at most 20
// characters, and "套内片数" can be typed: a change of either count shows their sum there, and
// what the box holds on OK is stored as the piece count.
#pragma once

#include "Dialog.h"

#include <string>

struct CutPieceInfo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

class CPieceSettingDlg : public CDialog {
public:
    static constexpr int kMaxCount = 100;      // 片数 and 翻转片数
    static constexpr int kMaxTotal = 2000;     // 套内片数
    static constexpr int kMaxNameChars = 100;  // longer names are refused on OK (the grading
                                               // program's box takes kMaxFieldChars)
    static constexpr int kMaxFieldChars = 20;  // longer materials and sizes are refused on OK
    static constexpr int kMaxRemarkChars = 50; // the remark field takes no more
    // The most copies of a piece the marker program lays: a piece whose 套内片数 is larger is
    // left out when a marker takes its piece file, which the dialog says as the count passes it.
    static constexpr int kMaxLaidCount = 100;

    // sizeFile: the size table a piece without a size is offered the sizes of (the caller's
    // setting; empty offers none).
    CPieceSettingDlg(CutPieceInfo* info, QWidget* parent, std::string sizeFile = {});

    // The style number (款号) shown, GB bytes.
    void SetInfoText(const std::string& text);

    // The block's values into the controls; a piece without a size offers the sizes of the size
    // table given to the constructor with its base size chosen.
    void LoadValues() override;
    bool CheckValues() override;
    void StoreValues() override;

    QSpinBox* m_pPieces = nullptr;       // 1059 片数
    QSpinBox* m_pFlipped = nullptr;      // 1060 翻转片数
    QLineEdit* m_pTotal = nullptr;       // 1068 套内片数, read-only but in the grading program
    QCheckBox* m_pSymmetric = nullptr;   // 1034 对称片, disabled
    QPlainTextEdit* m_pRemark = nullptr; // 1064 备注
    QComboBox* m_pMaterial = nullptr;    // 1055 物料
    QComboBox* m_pName = nullptr;        // 1054 名称
    QComboBox* m_pSize = nullptr;        // 1058 号型, sorted; disabled in the grading program
    QLabel* m_pStyle = nullptr;          // 1056 款号
    QLabel* m_pLayNote = nullptr;        // shown while 套内片数 is more than a marker lays

private:
    void ShowTotal();
    // Shows or hides the word that a marker takes no more than kMaxLaidCount copies.
    void ShowLayNote();

    // The count stored on OK: the sum of the counts, or in the grading program what "套内片数"
    // holds.
    int PiecesPerSet() const;

    CutPieceInfo* m_pInfo;
    std::string m_strSizeFile;
    // The grading program's build.
    bool m_bGrading;
};
