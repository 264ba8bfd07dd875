// CDesignView: the pattern view, the drawing view of a pattern document in its child frame. It
// paints the document and handles the view's own commands: undo and redo, the zoom commands, the
// display switches, and the autosave and unit settings. The drawing and editing tools join it as
// they are built; until then their commands stay disabled.
#pragma once

#include "document/CmdTarget.h"
#include "drawview/DrawView.h"
#include "lines/DrawPoint.h"
#include "view/DesignViewSnap.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDesignDoc;
class CPictureWnd;

class CDesignView : public CDrawView, public CCmdTarget {
public:
    CDesignView(CDesignDoc* doc, QWidget* parent = nullptr);
    ~CDesignView() override;

    CDesignDoc* GetDocument() const { return m_pDocument; }

    // The framework's initial update, then a world of 100000 x 60000 millimetres.
    void OnInitialUpdate() override;

    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    // Edit commands: the document's undo and redo, then a repaint of the whole view.
    void OnEditUndo();
    void OnEditRedo();
    // The window messages sent to the view (the main frame relays the digitizer's readings);
    // answers the handler's result, 0 for a message the view does not handle.
    intptr_t SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    // A posted message: SendMessage runs from the event loop (the command bar's typed input).
    void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    // A digitizer reading: the function code of the puck button and the position (two int32,
    // hundredths of a millimetre; valid only during the call).
    void OnDigitizerData(int code, int32_t* reading);
    // Readings received so far.
    int m_nDigitizerReadings = 0;

    // 视区>系统设置>自动保存设置: the autosave switch of the document and of the profile.
    void OnAutoSaveSettings();
    // 视区>系统设置>单位: the display unit of the document and of the program.
    void OnUnits();

    // 视区>系统设置>点造型, 显示器信息 and 笔式绘图仪误差矫正, and the real-size zoom.
    void OnSetDotShape();
    void OnMonitorInfo();
    void OnActualSizeZoom();
    void OnPlotterCalibration();
    // 时装效果图: the prompt, then the picture window shown or hidden (made on first use).
    void OnFashionSketch();

    // The picture window of the pattern's fashion sketch, null until first needed; owned by the
    // view as its child window.
    CPictureWnd* SketchPicture = nullptr;

    // Snap engine state
    //
    // SnapPoint moves a model point onto a feature of the document's entities (SnapMode bits
    // say which are sought): the snapped point and the kind found, or 0 and the point unchanged.
    uint32_t SnapPoint(float* x, float* y);
    // Commands 488-499: the stay-on bits toggle; the one-shot bits toggle and exclude each other.
    void OnSnapCommand(unsigned id);
    // Check mark while the command's bit is set; always enabled.
    void OnUpdateSnapCommand(CCmdUI* ui);
    // Forgets the bounds index of the document's entities; the next snap builds it again. The
    // engine notices changes of the document by itself; this is for code that moves an entity's
    // children in place.
    void InvalidateSnapIndex();
    CDrawPoint LastPoint;           // the last clicked model point
    CDrawPoint SnapMarkerPoint;     // model position of the snap marker
    CDrawObj* SnapEntity = nullptr; // the entity of the last ratio, length, midpoint, centre ... snap
    uint32_t SnapModes = 0;         // SnapMode bits, commands 488-499
    uint32_t LastSnapType = 0;      // result of the last snap
    int SnapMarkerShown = 0;        // 1 while the snap marker is on the screen
    int RelativeBasePending = 0;    // 1 while the relative snap waits for its base point
    float TypedFixedLength = -1.0f; // mm; -1.0 until a value is typed
    float TypedRatio = -1.0f;       // -1.0 until a value is typed

private:
    std::unique_ptr<CSnapIndex> m_pSnapIndex;
    std::vector<int> m_snapCandidates;    // slots near the cursor, kept to spare an allocation per snap
    std::vector<int> m_snapHitCandidates; // those of them that the intersection's hit test looks at
    // End of the snap engine state

private:
    CDesignDoc* m_pDocument;
};
