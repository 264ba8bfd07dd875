// CPlotterDlg (dialog 528, "打印到绘图仪"): the plotter a job goes to — its model, port and
// resolution, the paper it carries and whether long drawings are cut into segments. The dialog
// reads and keeps these in the program's profile, section "Plotter" (PlotterSettings):
//
//   "Style"       string   model name, one of the model list      missing: the first model
//   "Port"        string   "COM2", "COM1", "LPT1", "LPT2"          missing: "COM2"
//   "Resolution"  string   "0.025", "0.500", "1.000"               missing: "0.025"
//   "PaperHeight" integer  paper length (mm, along the feed)       missing or 0: 1000
//   "PaperWidth"  integer  paper width (mm, across it)             missing or 0: 900
//   "SegPrint"    integer  1 segmented plotting, 0 not             missing: 0
//   "SegLength"   integer  segment length (mm)                     missing: 300
//
// A string that is not in its list counts as missing. After OK the caller reads the public members.
//
// Below the port the dialog shows where the chosen port leads (PortDevices.h): a serial device, a
// parallel device or a file, and lets the user choose another (the devices the machine has are
// listed; a file is typed or chosen with 浏览…). OK keeps the ports whose device the user changed in
// the table that all three programs read; a port left as it was is not written, so a path set up
// by hand in a program's own settings goes on serving it, and a path the dialog cannot show as it
// is (bytes that are no UTF-8, blanks around it) keeps its bytes.
#pragma once

#include "Dialog.h"
#include "PortDevices.h"

#include <QString>

#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The settings key of the profile section "Plotter" of the running program ("KEST Software" in the
// pattern and grading programs, "Kest Software" in the marker program).
std::string PlotterSettingsKey();

class CPlotterDlg : public CDialog {
public:
    enum : unsigned { IDD = 528 };
    enum : int {
        IDC_SEGPRINT = 1183,
        IDC_MODEL = 1081,
        IDC_PORT = 1086,
        IDC_RESOLUTION = 1085,
        IDC_SEGLENGTH = 1184,
        IDC_PAPERWIDTH = 1082,
        IDC_PAPERLENGTH = 1084,
        IDC_CONNECTION = 1300, // 连接: 串口设备, 并口设备, 文件
        IDC_DEVICE = 1301,     // 设备或文件: the path, a list of the machine's devices to choose from
        IDC_BROWSE = 1302,     // 浏览…: a file to plot into
    };

    explicit CPlotterDlg(QWidget* parent = nullptr);

    // Fills the dialog from the profile; true.
    bool OnInitDialog();
    void LoadValues() override;
    // The three edits each hold a whole number in 1 … 999999; otherwise the OK is refused with
    // the range message and the edit gets the focus. The device of every port the user changed,
    // the shown one or another, must be named: a device under /dev/ for a serial or parallel
    // device, a whole path (from /) outside /dev/ that is no folder for a file; otherwise the OK
    // is refused saying which port and why. A port left as it was is not checked.
    bool CheckValues() override;
    void StoreValues() override;
    // Stores the settings in the profile, in this order: "Style", "Port", "Resolution",
    // "PaperHeight", "PaperWidth", "SegPrint", "SegLength"; then the ports whose device changed in
    // the shared table; then closes with OK.
    void OnOK() override;

    void OnSelchangeModel();
    void OnSelchangePort();
    void OnSelchangeResolution();
    // Another kind of connection chosen: the device list shows that kind's devices, and a path of
    // the other kind gives way to the first of them (empty for a file).
    void OnSelchangeConnection();
    // 浏览…: a file to plot into, chosen with the save dialog.
    void OnBrowse();
    // The port whose device the dialog shows: the chosen port, the empty entry standing for LPT1.
    std::string DevicePort() const;
    // The check box clicked: segmented flips, and the segment length edit is usable while it is 1.
    void OnSegPrint();

    QCheckBox* m_pSegPrint = nullptr;
    QComboBox* m_pModel = nullptr;
    QComboBox* m_pPort = nullptr;
    QComboBox* m_pResolution = nullptr;
    QLineEdit* m_pSegLengthEdit = nullptr;
    QLineEdit* m_pPaperWidthEdit = nullptr;
    QLineEdit* m_pPaperLengthEdit = nullptr;
    QComboBox* m_pConnection = nullptr;
    QComboBox* m_pDevice = nullptr;
    QPushButton* m_pBrowse = nullptr;

    int m_nSegLength = 300;
    int m_bSegPrint = 0;
    int m_nPaperWidth = 900;
    int m_nPaperLength = 1000;
    std::string m_strModel;
    std::string m_strPort;
    std::string m_strResolution;

    // The devices the user gave ports in this dialog, by port: the path and the kind of
    // connection chosen for it.
    struct PortChoice {
        std::string path;
        PortDeviceKind kind = PortDeviceKind::File;
    };
    std::map<std::string, PortChoice> m_portDevices;

private:
    // Members into the controls.
    void ShowMembers();
    // The shown port's device into the controls, and back into m_portDevices when the user changed
    // what was shown.
    void ShowPortDevice();
    void TakeShownDevice();
    // Whether the user changed where the shown port leads (typed or chose a path, changed the
    // connection), now or before coming back to it.
    bool ShownDeviceChanged() const;
    // The connection chosen in its list.
    PortDeviceKind ShownKind() const;
    std::string m_strShownPort;
    // What the device row showed when the port was put on screen.
    QString m_strShownText;
    PortDeviceKind m_shownKind = PortDeviceKind::File;
};
