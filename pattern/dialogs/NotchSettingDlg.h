// CNotchSettingDlg: dialog 347 " 系统设置-刀口设置对话框", the default notch of the program: its type
// ("U型刀口", "V型刀口", "T型刀口", "蝌蚪型刀口"), its length (depth) and its width in millimetres,
// whatever the display unit. The values live in the settings section "CutPos Section": "Style" an
// integer (the type's index, -1 for none, 2 when missing), "Len" and "Width" 4-byte floats (3.0
// when missing); the notch tool's attribute dialog starts from them.
#pragma once

#include "Dialog.h"

#include <QString>

class QComboBox;
class QLineEdit;

class CNotchSettingDlg : public CDialog {
public:
    // The settings section of the values, and their defaults.
    static constexpr const char* kSection = "CutPos Section";
    static constexpr int kDefaultStyle = 2;
    static constexpr float kDefaultLength = 3.0f;

    explicit CNotchSettingDlg(QWidget* parent);

    // The stored notch: type index, length and width. A length that is missing, not 4 bytes or
    // not a positive finite number reads as 3.0 on its own.
    struct Values {
        int style = kDefaultStyle;
        float length = kDefaultLength;
        float width = kDefaultLength;
    };
    static Values ReadValues();

    // The stored values into the controls: the combo selects the stored type (none for an
    // index that names no type), the edits show the lengths.
    void LoadValues() override;
    // Refuses, with a message, a length or width that is no number or not above 0; the dialog
    // stays and nothing is stored.
    bool CheckValues() override;
    // After a good OK only: "Style" the selected type's index (-1 when the combo's text names
    // none), "Len" and "Width" as 4-byte floats. A value that cannot be written is reported.
    void StoreValues() override;

    QString m_strStyle; // the combo's text
    float m_fLength = 0.0f;
    float m_fWidth = 0.0f;
    QComboBox* m_pStyle = nullptr;  // 1053
    QLineEdit* m_pLength = nullptr; // 1090
    QLineEdit* m_pWidth = nullptr;  // 1091
};
