// The digitizer's dialogs: the tablet window 230 "数字仪", modeless, which owns the serial port
// while a digitizer run lasts and passes every reading of the puck to the pattern view as
// WM_DIGITIZERDATA (through the main frame), and dialog 334 "选择数字化板型号", which chooses the
// tablet and whether that choice stands from then on.
#pragma once

#include "CommPort.h"
#include "Dialog.h"
#include "DigitizerRecord.h"

#include <QPointer>

#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QRadioButton;

class CDigitizerModelDlg : public CDialog {
public:
    // Reads "Digital Size" (default 0) and "Default" (default 1) of the section "Digital Setting".
    explicit CDigitizerModelDlg(QWidget* parent);

    // Runs the dialog. However it ends (确定, the close box, Escape, a test's answer), the values
    // it shows are taken into the members and written back to the settings; the caller reads
    // m_nModel afterwards.
    int DoModal();
    void LoadValues() override;
    void StoreValues() override;
    // Writes "Digital Size" and "Default".
    void SaveSettings() const;

    int m_nModel = 0;                // 0 the A0 tablet, 1 the double A0 tablet
    int m_bDefault = 0;              // 系统自动默认此设置: the digitizer input command asks no more
    QRadioButton* m_pModel[2] = {};  // 1086 "A0板", 1073 "双A0板"
    QCheckBox* m_pDefault = nullptr; // 1092
};

// The functions a puck button can carry; the function menu's item of code c has the id 1001 + c.
enum DigitizerFunction : int {
    DF_POINT = 0,
    DF_LINE = 1,
    DF_ARC = 2,
    DF_CURVE = 3,
    DF_NOTCH = 4,
    DF_GRADE = 5,
    DF_GRAIN = 9,
    DF_NEW_PIECE = 10,
    DF_END_FUNCTION = 11,
    DF_MAKE_PIECE = 12,
    DF_CANCEL = 13,
    DF_EXIT = 14,
    DF_SELECT_PIECE = 15,
};

class CDigitizerDlg : public CDialog, public CPortOwner {
public:
    static constexpr int kButtons = kDigitizerButtons;
    static constexpr int kRecordLength = kDigitizerRecordLength;
    static constexpr unsigned kFirstFunctionId = 1001;
    // The function menu's texts, by code.
    static const char* const kFunctionTexts[kButtons];

    // Made and shown at once, modeless, with the view as its parent; it starts reading the tablet.
    explicit CDigitizerDlg(QWidget* parent);
    ~CDigitizerDlg() override;

    // The port's event thread stops; no reading reaches the view any more.
    void StopReading();
    // Stops reading and takes the window off the screen.
    void DestroyWindow();

    // Opens port COM1 (9600 8N1, received characters only), starts its event thread and sends the
    // tablet's set-up commands. A port that cannot be opened is reported with its device; the
    // dialog then stays without input from the tablet.
    bool OnInitDialog();
    // One byte from the tablet: gathers the 16 bytes of a record; a complete record shows its
    // position and is sent to the main frame as WM_DIGITIZERDATA with the function of its button.
    void OnPortChar(unsigned byte, int port);
    // The function menu of the cell under the point (client pixels).
    void OnLButtonUp(unsigned flags, QPoint point);
    // Command 1001 + code of the function menu: the cell's button takes that function, which
    // leaves the button that had it.
    void OnAssignFunction(unsigned id);
    // The button cell under a client point, 0 to 15, or −1.
    int CellFromPoint(int x, int y) const;

    void OnPortMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;

    // The twelve set-up commands, each ESC, its text and CR, in the order they are sent.
    static std::string SetupString();
    // A complete record: its button (byte 14 − '1') and the two numbers its text starts with
    // ("%d,%d"); false for a record to drop (a button outside 0 to 15, or no two numbers). The
    // record's reading is ParseDigitizerRecord's (DigitizerRecord.h).
    static bool ParseRecord(const uint8_t (&record)[kRecordLength], int& button, int32_t& x, int32_t& y);

    CCommPort m_port;
    uint8_t m_buffer[kRecordLength] = {};
    int m_nCount = 0;
    int m_nButton = -1;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    // Entry b: the function code of puck button b, −1 for none.
    int m_buttonMap[kButtons] = {};
    int m_nMenuCell = -1;
    bool m_bReading = false;
    QPlainTextEdit* m_pPosition = nullptr; // 1052
    QLabel* m_pStatus = nullptr;           // 1077
    // The function menu while it is open.
    QPointer<QMenu> m_pMenu;

    // The window has no close box and no cancel: the view ends the run.
    void reject() override {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The upper part of the client area, above the position box, that holds the button cells.
    QRect GridArea() const;
};
