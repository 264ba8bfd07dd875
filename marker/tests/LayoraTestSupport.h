// The marker program's tests: the program started as a user starts it (as Layora, in private
// folders with clean settings), marker pieces made from the entity tests' rectangles, piece files
// written by the suite's own writer, and stand-ins for the parts the frame relays between, which
// record every call the frame makes of them.
#pragma once

#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "File.h"
#include "FileDialog.h"
#include "HpglReader.h"
#include "MessageBox.h"
#include "PieceFileTestSupport.h"
#include "PlotWriter.h"
#include "PlotterDlg.h"
#include "PortDevices.h"
#include "PrintRangeDlg.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "app/ClothInfo.h"
#include "app/MainFrame.h"
#include "app/MarkApp.h"
#include "app/MarkDoc.h"
#include "app/MarkerMessages.h"
#include "app/MarkerParts.h"
#include "app/MessageTarget.h"
#include "app/Resource.h"
#include "document/FrameworkResources.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/PieceFile.h"
#include "marks/DrawGrainLine.h"
#include "process/Profile.h"
#include "process/SingleInstance.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace layora_test {

// A marker piece: a w × h rectangle at the origin with its texts and counts as a piece file gives
// them (pieces per set and flipped count, the lay counts started from them); with a label, a
// grain line along its length carrying it.
inline std::unique_ptr<CDrawCutPiece> MarkerPiece(const std::string& name, const std::string& size,
                                                  const std::string& material, int count = 1, int flipped = 0,
                                                  const char* label = nullptr, float w = 100, float h = 50)
{
    auto p = cut_test::CutRectangle(0, 0, w, h);
    p->m_info.SetText(CutPieceInfo::kName, name);
    p->m_info.SetText(CutPieceInfo::kSizeName, size);
    p->m_info.SetText(CutPieceInfo::kMaterial, material);
    p->m_info.SetInt(CutPieceInfo::kPieceCount, count);
    p->m_info.SetInt(CutPieceInfo::kFlippedCount, flipped);
    p->m_info.StartLayCounts();
    if (label) {
        auto* grain = new CDrawGrainLine(w * 0.1f, h * 0.5f, w * 0.9f, h * 0.5f);
        grain->m_strText = label;
        p->SetGrainLine(grain);
    }
    return p;
}

// A marker piece of size M in material A with its name and counts, ready for the bar.
inline std::unique_ptr<CDrawCutPiece> StyledMarkerPiece(std::unique_ptr<CDrawCutPiece> piece, const std::string& name,
                                                        int count, int flipped)
{
    piece->m_info.SetText(CutPieceInfo::kName, name);
    piece->m_info.SetText(CutPieceInfo::kSizeName, "M");
    piece->m_info.SetText(CutPieceInfo::kMaterial, "A");
    piece->m_info.SetInt(CutPieceInfo::kPieceCount, count);
    piece->m_info.SetInt(CutPieceInfo::kFlippedCount, flipped);
    piece->m_info.StartLayCounts();
    return piece;
}

// A marker piece sewn on one edge only (10 mm), with its texts and counts.
inline std::unique_ptr<CDrawCutPiece> SewnMarkerPiece(const std::string& name, std::vector<CDrawObj*> elements, int sewn,
                                               int count, int flipped)
{
    return StyledMarkerPiece(std::make_unique<CDrawCutPiece>(*cut_test::SewnPiece(elements, {sewn}, 10.0f), 0), name,
                             count, flipped);
}

// What a cutter cuts of a laid convex copy with straight edges: the polygon bounded by each
// edge's seam line where it has one and by the edge itself where it has none, each line run on
// to the next; counter-clockwise. Made from the copy's own lines, not from its cutting line.
inline std::vector<FloatPoint> CutPolygon(const CDrawCutPiece& piece)
{
    struct Line {
        double x0, y0, x1, y1;
    };
    std::vector<Line> lines;
    for (int i = 0; i < piece.m_pOutline->GetChildCount(); ++i) {
        const CDrawObj* e = piece.m_pOutline->GetChild(i);
        const CDrawObj* seam = piece.GetSeamLine(e);
        const CDrawObj* l = seam ? seam : e;
        const int last = l->GetPointCount() - 1;
        lines.push_back({l->GetPointX(0), l->GetPointY(0), l->GetPointX(last), l->GetPointY(last)});
    }
    std::vector<FloatPoint> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& a = lines[i];
        const Line& b = lines[(i + 1) % lines.size()];
        const double rx = a.x1 - a.x0, ry = a.y1 - a.y0, sx = b.x1 - b.x0, sy = b.y1 - b.y0;
        const double den = rx * sy - ry * sx;
        const double t = den != 0.0 ? ((b.x0 - a.x0) * sy - (b.y0 - a.y0) * sx) / den : 1.0;
        out.push_back({static_cast<float>(a.x0 + t * rx), static_cast<float>(a.y0 + t * ry)});
    }
    double twice = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
        twice += static_cast<double>(out[i].x) * out[(i + 1) % out.size()].y -
                 static_cast<double>(out[(i + 1) % out.size()].x) * out[i].y;
    if (twice < 0.0)
        std::reverse(out.begin(), out.end());
    return out;
}

// The bytes of a piece file of the pieces, as the suite's writer writes them.
inline std::vector<uint8_t> PieceFileBytes(const std::vector<CDrawCutPiece*>& pieces)
{
    CMemFile file;
    WritePieceFile(file, pieces, nullptr, piece_file_test::FixedThumbnail);
    return file.Data();
}

// The source tree's samples/<name> (the test data folder is marker/tests/data of the tree).
inline std::string SampleFile(const std::string& name)
{
    const std::string data = SUITE_TEST_DATA_DIR;
    const std::string tail = "marker/tests/data";
    return data.substr(0, data.size() - tail.size()) + "samples/" + name;
}

inline float Width(const CDrawCutPiece& p)
{
    return p.m_bounds.GetPointX(1) - p.m_bounds.GetPointX(0);
}
inline float Height(const CDrawCutPiece& p)
{
    return p.m_bounds.GetPointY(1) - p.m_bounds.GetPointY(0);
}

// How close two laid copies' cutting outlines come, in boxes of bx along x and by along y: the
// least, over a point of each outline, of the larger of |dx| / bx and |dy| / by; 0 where they
// cross. Below 1 exactly where two points come closer than bx along x and by along y at once.
inline double OutlineBoxDistance(const CDrawCutPiece& a, const CDrawCutPiece& b, double bx, double by)
{
    auto outline = [bx, by](const CDrawCutPiece& p) {
        CPointList points;
        CCutPieceData::CollectCuttingOutline(p.m_pOutline, p.m_pSeamOutline, p.m_pRelations, &points);
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < points.GetSize(); ++i)
            out.emplace_back(points[i].x / bx, points[i].y / by);
        return out;
    };
    using Pt = std::pair<double, double>;
    // The box distance of p from the segment q-r: the least of the larger offset, found where an
    // offset is 0, where the two offsets are equal or opposite, or at an end.
    auto fromSegment = [](Pt p, Pt q, Pt r) {
        const double ex = r.first - q.first, ey = r.second - q.second;
        const double dx = p.first - q.first, dy = p.second - q.second;
        double best = INFINITY;
        auto at = [&](double t) {
            if (!(t >= 0 && t <= 1))
                return;
            best = std::min(best, std::max(std::fabs(dx - t * ex), std::fabs(dy - t * ey)));
        };
        at(0);
        at(1);
        if (ex != 0)
            at(dx / ex);
        if (ey != 0)
            at(dy / ey);
        if (ex != ey)
            at((dx - dy) / (ex - ey));
        if (ex != -ey)
            at((dx + dy) / (ex + ey));
        return best;
    };
    auto cross = [](Pt o, Pt p, Pt q) {
        return (p.first - o.first) * (q.second - o.second) - (p.second - o.second) * (q.first - o.first);
    };
    const auto pa = outline(a), pb = outline(b);
    double best = INFINITY;
    for (size_t i = 0; i + 1 < pa.size(); ++i)
        for (size_t j = 0; j + 1 < pb.size(); ++j) {
            const Pt a0 = pa[i], a1 = pa[i + 1], b0 = pb[j], b1 = pb[j + 1];
            if (cross(a0, a1, b0) * cross(a0, a1, b1) < 0 && cross(b0, b1, a0) * cross(b0, b1, a1) < 0)
                return 0;
            best = std::min({best, fromSegment(a0, b0, b1), fromSegment(a1, b0, b1), fromSegment(b0, a0, a1),
                             fromSegment(b1, a0, a1)});
        }
    return best;
}

// Whether two laid copies keep the spacing (sx, sy) apart, less a tolerance for the region's
// 0.1 mm grid: no two points of their outlines closer than sx along x and sy along y at once. A
// spacing of 0 asks only that the outlines do not cross at one height (or place).
inline bool KeepSpacing(const CDrawCutPiece& a, const CDrawCutPiece& b, int sx, int sy)
{
    constexpr double grid = 0.2, least = 0.05;
    return OutlineBoxDistance(a, b, std::max(sx - grid, least), std::max(sy - grid, least)) >= 1.0;
}

// The answers of 打印到绘图仪's plotter dialog and of its range dialog; the dialogs asked are
// recorded in `asked`.
struct MarkerPlotChoice {
    QString model = QStringLiteral("标准笔式绘图仪");
    QString resolution = QStringLiteral("1.000");
    int paperLength = 1000, paperWidth = 1600;
    bool segmented = false; // in segments of 300 mm
    // The range dialog's answers.
    bool pageRange = false;
    QString from, to;
    bool pageByPage = false;
    std::vector<unsigned> asked;
};

// The bytes of the file at path; empty when there is none.
inline std::string ReadMarkerFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LayoraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        SetCurrentDeliverable(Deliverable::Layora);
        m_dir = shelltest::MakeTempDir("layora");
        // The desktop entry and the MIME type go into a data folder of the test's own.
        const char* old = std::getenv("XDG_DATA_HOME");
        m_oldData = old ? old : "";
        ::setenv("XDG_DATA_HOME", (m_dir + "/data").c_str(), 1);
        ResetSettings();
    }
    void TearDown() override
    {
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
        ResetSettings();
        if (m_oldData.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        SetCurrentDeliverable(Deliverable::Velmora);
    }
    static void ResetSettings()
    {
        shelltest::ResetProgramState();
        for (const char* s : {"Recent File List", "Bar State"})
            CSettingsStore::Instance().DeleteKey(OwnProfileKey(s));
    }

    // Starts the program as main does; the start-up's result in *started.
    CMarkApp& Start(std::vector<std::string> args = {"-nologo"}, bool* started = nullptr)
    {
        CreateSingleInstanceMutex(kInstanceMutexName);
        m_app = std::make_unique<CMarkApp>();
        const bool ok = m_app->InitInstance(args);
        if (started)
            *started = ok;
        else
            EXPECT_TRUE(ok);
        // Every automatic lay (取下所有裁片) a test runs is short and independent of timing: a small
        // iteration budget on one thread, a fixed seed; tests that need more set their own.
        if (ok && Frame() && Frame()->GetView())
            Frame()->GetView()->m_layBudget = {0.0, 200, 1, 1};
        shelltest::ProcessEvents();
        return *m_app;
    }
    // The program started as main does, its window 1280 × 800.
    void StartInWindow()
    {
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
    }
    // The program started in its window with the pieces, written to style.pie, loaded into the
    // bar (调入裁片).
    void StartWithPieces(const std::vector<CDrawCutPiece*>& pieces)
    {
        StartInWindow();
        LoadPieces(WritePieceFile("style.pie", pieces));
    }
    // The program started in its window with the fabric shown widthCm wide and lengthCm long, of
    // the grain limit given, selected as the tree selects a fabric.
    void StartWithFabric(int widthCm, int lengthCm, int grainLimit)
    {
        StartInWindow();
        CClothInfo fabric = *Doc()->GetFabric();
        fabric.m_block.width = widthCm;
        fabric.m_block.length = lengthCm;
        fabric.m_block.grainLimit = grainLimit;
        fabric.UpdateDerived();
        Frame()->SendMessage(WM_FABRIC_SELECTED, reinterpret_cast<uintptr_t>(&fabric), 0);
    }
    CMainFrame* Frame() const { return m_app->GetMainWnd(); }
    CMarkDoc* Doc() const { return m_app->GetDocument(); }
    bool Enabled(unsigned id) const
    {
        Frame()->UpdateCommandUI();
        return Frame()->GetAction(id)->isEnabled();
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    std::string WritePieceFile(const std::string& name, const std::vector<CDrawCutPiece*>& pieces) const
    {
        shelltest::WriteBytes(Path(name), PieceFileBytes(pieces));
        return Path(name);
    }
    // A command through the frame's routing, as its menu item or button runs it; posted messages
    // handled after.
    void Command(unsigned id)
    {
        Frame()->OnCommand(id);
        shelltest::ProcessEvents();
    }
    // The program ended and the settings cleared, so that the next case of a table starts afresh.
    void EndProgramAndSettings()
    {
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
        ResetSettings();
    }
    // 退出, and the program started again as a user starts it.
    void ExitAndStartAgain()
    {
        Command(ID_APP_EXIT);
        m_app.reset();
        CloseSingleInstanceMutex();
        Start();
    }
    // 调入裁片 (add 添加裁片) with the file dialog answered with path.
    void LoadPieces(const std::string& path, bool add = false);
    // The plot writer's job runs to its end (20 s at most).
    void WaitForPlot();
    // 打印到绘图仪 through the frame, its dialogs answered with c; the writer's job runs to its end
    // and the file at path (where the plotter's port leads, removed first) holds what it wrote.
    std::string PlotTo(const std::string& path, MarkerPlotChoice& c);
    // The whole lay plotted to the file at path on a sheet 2 m long (a tenth of a millimetre a
    // unit), the message boxes on the way answered, and read back.
    hpglread::ReadPlot PlotOnALongSheetTo(const std::string& path)
    {
        CMessageBoxCapture boxes;
        MarkerPlotChoice choice;
        choice.paperLength = 2000;
        return hpglread::ReadHpgl(PlotTo(path, choice), 20000, 16000);
    }
    // 另存为 with the file dialog answered with path.
    void SaveAs(const std::string& path)
    {
        CFileDialogCapture dialog({path});
        Command(ID_FILE_SAVE_AS);
    }
    // 打开 with the file dialog answered with path.
    void Open(const std::string& path)
    {
        CFileDialogCapture dialog({path});
        Command(ID_FILE_OPEN);
    }
    // A click on the named fabric's item in the tree.
    void PickFabric(const std::string& name)
    {
        CTreeBar& tree = *Frame()->m_wndTreeBar;
        for (const auto& e : tree.Entries())
            if (e->fabric->GetName() == name)
                tree.Tree()->setCurrentItem(e->item);
        shelltest::ProcessEvents();
    }
    // The laid pieces of the document, in slot order, nulls left out.
    std::vector<CDrawCutPiece*> Laid() const
    {
        std::vector<CDrawCutPiece*> out;
        for (int i = 0; i < Doc()->GetObjectCount(); ++i)
            if (CDrawCutPiece* p = Doc()->GetPieceAt(i))
                out.push_back(p);
        return out;
    }

    std::unique_ptr<CMarkApp> m_app;
    std::string m_dir;
    std::string m_oldData;
};

// The fabric of the pictures made for a person to look at: 60 cm wide, length centimetres long,
// light blue checks every 40 and 10 mm both ways from 20 mm.
inline void MakeCheckedPictureFabric(CClothInfo& fabric, int length)
{
    fabric.m_block.width = 60;
    fabric.m_block.length = length;
    fabric.m_block.color = RGB(0, 160, 255);
    fabric.m_block.striped = 1;
    fabric.m_block.hStart = 20;
    fabric.m_block.hCount = 2;
    fabric.m_block.hSpacing[0] = 40;
    fabric.m_block.hSpacing[1] = 10;
    fabric.m_block.vStart = 20;
    fabric.m_block.vCount = 2;
    fabric.m_block.vSpacing[0] = 40;
    fabric.m_block.vSpacing[1] = 10;
    fabric.UpdateDerived();
}

// A test of the marker view as a user drives it: the mouse at model points, through the view's
// window.
class LayoraViewTest : public LayoraTest {
protected:
    CMarkView& View() const { return *Frame()->GetView(); }
    CPieceBar& Bar() const { return *Frame()->m_wndPieceBar; }
    // The client pixel of a model point.
    CPoint At(float x, float y) const
    {
        FloatPoint m{x, y};
        CPoint c;
        View().ModelToClient(&m, 1, &c);
        return c;
    }
    // The model point of the pixel that At gives for p: where the pointer really is.
    FloatPoint Pointer(FloatPoint p) const
    {
        CPoint c = At(p.x, p.y);
        FloatPoint m;
        View().ClientToModel(&c, 1, &m);
        return m;
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, CPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPointF pos(p.x, p.y);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, pos, View().viewport()->mapToGlobal(pos), button, held, mods);
        QApplication::sendEvent(View().viewport(), &e);
        shelltest::ProcessEvents();
    }
    void MoveTo(float x, float y) { Mouse(QEvent::MouseMove, Qt::NoButton, At(x, y)); }
    // The pointer brought to the model point, then a click of the button there.
    void ClickAt(float x, float y, Qt::MouseButton button = Qt::LeftButton)
    {
        MoveTo(x, y);
        Mouse(QEvent::MouseButtonPress, button, At(x, y));
        Mouse(QEvent::MouseButtonRelease, button, At(x, y));
    }
};

// A view test whose plotter port (LPT1) writes the file plotter.plt in the test's folder.
class LayoraPlotViewTest : public LayoraViewTest {
protected:
    void SetUp() override
    {
        LayoraViewTest::SetUp();
        m_plotFile = Path("plotter.plt");
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", m_plotFile);
    }
    void TearDown() override
    {
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        LayoraViewTest::TearDown();
    }
    std::string m_plotFile;
};

inline void LayoraTest::LoadPieces(const std::string& path, bool add)
{
    CFileDialogCapture dialog({path});
    Command(add ? 32721u : 32720u);
}

inline void LayoraTest::WaitForPlot()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Frame()->GetView()->PlotWriter.IsBusy() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

inline std::string LayoraTest::PlotTo(const std::string& path, MarkerPlotChoice& c)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
    auto previous = CDialog::SetModalHandler([&c](CDialog& dialog) {
        c.asked.push_back(dialog.GetTemplateId());
        if (auto* r = dynamic_cast<CPrintRangeDlg*>(&dialog)) {
            if (c.pageRange) {
                r->m_pRange->click();
                r->m_pFrom->setText(c.from);
                r->m_pTo->setText(c.to);
            }
            (c.pageByPage ? r->m_pPageByPage : r->m_pContinuous)->click();
            return IDOK;
        }
        auto* d = dynamic_cast<CPlotterDlg*>(&dialog);
        if (!d)
            return IDCANCEL;
        d->m_pModel->setCurrentText(c.model);
        d->m_pPort->setCurrentIndex(d->m_pPort->findText(QStringLiteral("LPT1")));
        d->m_pResolution->setCurrentText(c.resolution);
        d->m_pPaperLengthEdit->setText(QString::number(c.paperLength));
        d->m_pPaperWidthEdit->setText(QString::number(c.paperWidth));
        if (d->m_pSegPrint->isChecked() != c.segmented)
            d->m_pSegPrint->click();
        d->m_pSegLengthEdit->setText(QStringLiteral("300"));
        return IDOK;
    });
    Command(ID_FILE_PLOT);
    CDialog::SetModalHandler(std::move(previous));
    WaitForPlot();
    EXPECT_FALSE(Frame()->GetView()->PlotWriter.IsBusy());
    return ReadMarkerFile(path);
}

// Records the calls the frame makes of a part.
struct CallLog {
    std::vector<std::string> calls;
    void Add(std::string call) { calls.push_back(std::move(call)); }
};

inline std::string Ptr(const void* p)
{
    return p ? "p" : "null";
}

class RecordingPieceBar : public CPieceBarInterface {
public:
    explicit RecordingPieceBar(CallLog& log) : m_log(log) {}
    int LoadPieces(int add) override
    {
        m_log.Add("piece.LoadPieces(" + std::to_string(add) + ")");
        return 1;
    }
    void CollectMaterials(std::vector<std::string>& list, int& counter) override
    {
        m_log.Add("piece.CollectMaterials");
        for (const std::string& m : m_materials) {
            list.push_back(m);
            ++counter;
        }
    }
    int DeleteCurrentPiece() override
    {
        m_log.Add("piece.DeleteCurrentPiece");
        return 1;
    }
    int FreeAllRegions() override
    {
        m_log.Add("piece.FreeAllRegions");
        return 1;
    }
    void RefreshPieceRow(CDrawCutPiece* p) override { m_log.Add("piece.RefreshPieceRow(" + Ptr(p) + ")"); }
    int RemoveAllPieces() override
    {
        m_log.Add("piece.RemoveAllPieces");
        return 1;
    }
    void ReplacePiece(CDrawCutPiece* p) override { m_log.Add("piece.ReplacePiece(" + Ptr(p) + ")"); }
    int TakeEditedRows(CDrawCutPiece* p, const CutPieceInfo&, bool withCounts) override
    {
        m_log.Add("piece.TakeEditedRows(" + Ptr(p) + "," + std::to_string(withCounts ? 1 : 0) + ")");
        return 1;
    }
    void SelectPiece(CDrawCutPiece* p) override { m_log.Add("piece.SelectPiece(" + Ptr(p) + ")"); }
    void SetAllShrinkage(float x, float y) override
    {
        m_log.Add("piece.SetAllShrinkage(" + std::to_string(x).substr(0, 4) + "," + std::to_string(y).substr(0, 4) +
                  ")");
    }
    void UpdatePieceEntry(const std::string& name, const std::string& size, const std::string& material, int a,
                          int b) override
    {
        m_log.Add("piece.UpdatePieceEntry(" + name + "," + size + "," + material + "," + std::to_string(a) + "," +
                  std::to_string(b) +
                  ")");
    }
    std::vector<CDrawCutPiece*> GetPieces() const override { return m_pieces; }

    std::vector<std::string> m_materials;
    std::vector<CDrawCutPiece*> m_pieces;

private:
    CallLog& m_log;
};

class RecordingTreeBar : public CTreeBarInterface {
public:
    explicit RecordingTreeBar(CallLog& log) : m_log(log) {}
    const CClothInfo* AddFabric(const CClothInfo* f, intptr_t tag) override
    {
        m_log.Add("tree.AddFabric(" + (f ? f->GetName() : std::string("null")) + "," + std::to_string(tag) + ")");
        return f;
    }
    void RemoveAllFabrics() override { m_log.Add("tree.RemoveAllFabrics"); }
    int SetSelectedName(const std::string& name) override
    {
        m_log.Add("tree.SetSelectedName(" + name + ")");
        return 1;
    }
    void UpdateSelectedFabric(const CClothInfo* f) override { m_log.Add("tree.UpdateSelectedFabric(" + Ptr(f) + ")"); }
    void GetFabricNames(std::vector<std::string>&, int& counter) const override { counter = 0; }

private:
    CallLog& m_log;
};

class RecordingGridBar : public CGridBarInterface {
public:
    explicit RecordingGridBar(CallLog& log) : m_log(log) {}
    void ShowFabric(const CClothInfo* f) override
    {
        m_log.Add("grid.ShowFabric(" + (f ? f->GetName() : std::string("null")) + ")");
    }
    void ShowPiece(CDrawCutPiece* p) override { m_log.Add("grid.ShowPiece(" + Ptr(p) + ")"); }
    void Clear() override { m_log.Add("grid.Clear"); }

private:
    CallLog& m_log;
};

class RecordingView : public CMarkViewInterface {
public:
    explicit RecordingView(CallLog& log) : m_log(log) {}
    void SetFabric(const CClothInfo* f) override { m_log.Add("view.SetFabric(" + Ptr(f) + ")"); }
    int BeginPlacePiece(CDrawCutPiece* p) override
    {
        m_log.Add("view.BeginPlacePiece(" + Ptr(p) + ")");
        return m_nPlace;
    }
    void ResetLayState() override { m_log.Add("view.ResetLayState"); }
    int m_nPlace = 1;

private:
    CallLog& m_log;
};

class RecordingDoc : public CMarkDocInterface {
public:
    explicit RecordingDoc(CallLog& log) : m_log(log) {}
    bool AddPiece(CDrawCutPiece* p) override
    {
        m_log.Add("doc.AddPiece(" + Ptr(p) + ")");
        return true;
    }
    CClothInfo* GetFabric() override { return &m_fabric; }
    void FreeRegions() override { m_log.Add("doc.FreeRegions"); }
    CClothInfo m_fabric;

private:
    CallLog& m_log;
};

// The program started with stand-ins for its parts.
class RelayTest : public LayoraTest {
protected:
    void SetUp() override
    {
        LayoraTest::SetUp();
        Start();
        Frame()->SetParts(&m_pieceBar, &m_treeBar, &m_gridBar, &m_view, &m_doc);
        m_log.calls.clear();
    }
    CallLog m_log;
    RecordingPieceBar m_pieceBar{m_log};
    RecordingTreeBar m_treeBar{m_log};
    RecordingGridBar m_gridBar{m_log};
    RecordingView m_view{m_log};
    RecordingDoc m_doc{m_log};
};

} // namespace layora_test
