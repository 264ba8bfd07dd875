// CPieceSettingDlg: dialog 233 "裁片设置", the name, material, size, remark and counts of a cut
// piece, edited in the piece's information block. The cut-piece bar opens it for a piece handed
// over without a name and from its context menu. "套内片数" is always "片数" + "翻转片数" and is
// stored as the piece count; name, material and size are each cut to 19 bytes and the remark to
// 49 bytes, on a character boundary. OK with an empty name, material or size is refused and
// stores nothing; Cancel leaves the block as it was.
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
    static constexpr int kMaxNameChars = 100;  // longer names are refused on OK
    static constexpr int kMaxFieldChars = 20;  // longer materials and sizes are refused on OK
    static constexpr int kMaxRemarkChars = 50; // the remark field takes no more

    CPieceSettingDlg(CutPieceInfo* info, QWidget* parent);

    // The style number (款号) shown, GB bytes.
    void SetInfoText(const std::string& text);

    // The block's values into the controls; a piece without a size offers the sizes of the size
    // table named by the settings' "Size File Name" with its base size chosen.
    void LoadValues() override;
    bool CheckValues() override;
    void StoreValues() override;

    QSpinBox* m_pPieces = nullptr;       // 1059 片数
    QSpinBox* m_pFlipped = nullptr;      // 1060 翻转片数
    QLineEdit* m_pTotal = nullptr;       // 1068 套内片数, read-only
    QCheckBox* m_pSymmetric = nullptr;   // 1034 对称片, disabled
    QPlainTextEdit* m_pRemark = nullptr; // 1064 备注
    QComboBox* m_pMaterial = nullptr;    // 1055 物料
    QComboBox* m_pName = nullptr;        // 1054 名称
    QComboBox* m_pSize = nullptr;        // 1058 号型, sorted
    QLabel* m_pStyle = nullptr;          // 1056 款号

private:
    void ShowTotal();

    CutPieceInfo* m_pInfo;
};
