#include "dialogs/CurveTemplateDlg.h"

#include "DC.h"
#include "File.h"
#include "FileDialog.h"
#include "Gdi.h"
#include "SortedComboBox.h"
#include "base/DrawObj.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "lines/DrawRect.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

namespace curvetemplatedlg {

// The bounds of a curve as min x, min y, max x, max y; false for bounds that are not finite.
bool CurveBounds(const CDrawCurve* curve, float out[4])
{
    const CDrawRect box = curve->GetBounds();
    out[0] = box.GetPointX(0);
    out[1] = box.GetPointY(0);
    out[2] = box.GetPointX(1);
    out[3] = box.GetPointY(1);
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(out[i]) || std::fabs(out[i]) >= 1.0e30f)
            return false;
    return out[2] >= out[0] && out[3] >= out[1];
}

const LibraryChooseTexts kCurveChooseTexts = {"曲线板", "内部曲线", "1169", "Orvane专业库", "1170", "曲线选择", "删除"};

} // namespace curvetemplatedlg

using namespace curvetemplatedlg;

void LocateCurveLibraryFile()
{
    CurveLibraryPath = LocateLibraryFile("Internal Curve  File Name", "InternalCurve.Cur");
}

// ---- CCurvePreviewWnd ----

CCurvePreviewWnd::CCurvePreviewWnd(int cellWidth, int cellHeight, int columns, int rows, QWidget* parent)
    : CThumbnailGrid(cellWidth, cellHeight, columns, rows, parent)
{
    setObjectName(QStringLiteral("1001"));
}

CCurvePreviewWnd::~CCurvePreviewWnd()
{
    for (CDrawCurve* curve : Curves)
        delete curve;
}

void CCurvePreviewWnd::Clear()
{
    for (CDrawCurve* curve : Curves)
        delete curve;
    Curves.clear();
    std::fill(std::begin(CommonBounds), std::end(CommonBounds), 0.0f);
    LayoutPending = 0;
    ResetScroll();
}

void CCurvePreviewWnd::SetCount(int n)
{
    Clear();
    Curves.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
}

void CCurvePreviewWnd::SetCurve(int i, CDrawCurve* curve)
{
    if (i < 0 || i >= Count()) {
        delete curve;
        return;
    }
    delete Curves[static_cast<size_t>(i)];
    Curves[static_cast<size_t>(i)] = curve;
    LayoutPending = 1;
}

CDrawCurve* CCurvePreviewWnd::CurveAt(int i) const
{
    return i >= 0 && i < Count() ? Curves[static_cast<size_t>(i)] : nullptr;
}

void CCurvePreviewWnd::Layout()
{
    LayoutPending = 0;
    float bounds[4] = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const CDrawCurve* curve : Curves) {
        float own[4];
        if (curve == nullptr || !CurveBounds(curve, own))
            continue;
        bounds[0] = std::min(bounds[0], own[0]);
        bounds[1] = std::min(bounds[1], own[1]);
        bounds[2] = std::max(bounds[2], own[2]);
        bounds[3] = std::max(bounds[3], own[3]);
    }
    std::copy(std::begin(bounds), std::end(bounds), std::begin(CommonBounds));
    ResetScroll();
}

float CCurvePreviewWnd::CommonScale() const
{
    const float width = CommonBounds[2] - CommonBounds[0];
    const float height = CommonBounds[3] - CommonBounds[1];
    if (!(width >= 0.0f) || !(height >= 0.0f) || !std::isfinite(width) || !std::isfinite(height))
        return 0.0f;
    const float s = std::max(width / static_cast<float>(CellWidth - 1), height / static_cast<float>(CellHeight + 4));
    // Curves without any extent are points: drawn at one pixel per millimetre.
    if (!(s > 0.0f))
        return 1.0f;
    return 0.9f / s;
}

void CCurvePreviewWnd::SelectCurve(int i)
{
    if (i == -1 || i < 0 || i >= Count())
        return;
    if (LayoutPending)
        Layout();
    ScrollToShow(i);
}

void CCurvePreviewWnd::OnLButtonUp(int x, int y)
{
    if (LayoutPending)
        Layout();
    CThumbnailGrid::OnLButtonUp(x, y);
}

void CCurvePreviewWnd::OnCellClicked(int)
{
    if (Dialog)
        Dialog->ShowEntryTexts();
}

void CCurvePreviewWnd::Paint(CDC* dc)
{
    if (LayoutPending)
        Layout();
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    m_fPaintScale = CommonScale();
    PaintCells(dc);
    dc->SelectObject(oldPen);
}

void CCurvePreviewWnd::DrawCell(CDC* dc, int index, int left, int top)
{
    const CDrawCurve* curve = CurveAt(index);
    float own[4];
    if (curve == nullptr || m_fPaintScale <= 0.0f || !CurveBounds(curve, own))
        return;
    const FloatPoint c{(own[0] + own[2]) * 0.5f, (own[1] + own[3]) * 0.5f};
    // Mirrored about its centre line so that y runs up on the screen; the grid's curve stays as
    // it is.
    CDrawCurve mirrored(*curve);
    mirrored.MirrorAboutLine(0.0f, c.y, 100.0f, c.y);
    const float rect[4] = {static_cast<float>(left + 5), static_cast<float>(top + 5),
                           static_cast<float>(left + CellWidth + 4), static_cast<float>(top + CellHeight + 9)};
    mirrored.Draw(rect, dc, m_fPaintScale, &c, 0, -1.0f, std::string(), std::string());
}

// ---- CCurveThumbStatic ----

CCurveThumbStatic::CCurveThumbStatic(QWidget* parent) : CThumbnailBox(parent)
{
}

void CCurveThumbStatic::SetCurve(CDrawCurve* curve)
{
    Curve = curve;
    update();
}

float CCurveThumbStatic::FitScale(float boxWidth, float boxHeight, float curveWidth, float curveHeight)
{
    // A curve without width (or height) is fitted by the other extent only.
    float r = 0.0f;
    if (curveWidth > 0.0f && curveHeight > 0.0f)
        r = std::min(boxWidth / curveWidth, boxHeight / curveHeight);
    else if (curveWidth > 0.0f)
        r = boxWidth / curveWidth;
    else if (curveHeight > 0.0f)
        r = boxHeight / curveHeight;
    else
        r = 1.0f;
    return std::isfinite(r) && r > 0.0f ? r : 1.0f;
}

void CCurveThumbStatic::Paint(CDC* dc)
{
    float own[4];
    if (Curve == nullptr || !CurveBounds(Curve, own))
        return;
    dc->SetBkMode(TRANSPARENT);
    dc->SetMapMode(MM_LOMETRIC);
    CBrush hollow = CBrush::MakeHollow();
    CBrush* oldBrush = dc->SelectObject(&hollow);
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CRect box(0, 0, width(), height());
    dc->DPtoLP(&box);
    const float boxWidth = std::fabs(static_cast<float>(box.right - box.left));
    const float boxHeight = std::fabs(static_cast<float>(box.bottom - box.top));
    // Nine tenths of the box, so that the whole curve shows inside the frame; y runs up in tenths
    // of a millimetre, so the curve is drawn the right way up without mirroring.
    const float scale = 0.9f * FitScale(boxWidth, boxHeight, own[2] - own[0], own[3] - own[1]);
    const FloatPoint c{(own[0] + own[2]) * 0.5f, (own[1] + own[3]) * 0.5f};
    const float rect[4] = {static_cast<float>(box.left), static_cast<float>(box.top), static_cast<float>(box.right),
                           static_cast<float>(box.bottom)};
    Curve->Draw(rect, dc, scale, &c, 1, scale, std::string(), std::string());
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SetMapMode(MM_TEXT);
}

// ---- CCurveTemplateDlg ----

CCurveTemplateDlg::CCurveTemplateDlg(QWidget* parent) : CLibraryChooseDlg(kTemplateId, kCurveChooseTexts, parent)
{
    Preview = new CCurvePreviewWnd(60, 60, 4, 2, this);
    Preview->Dialog = this;
    PlaceGrid(Preview);
}

CCurveTemplateDlg::~CCurveTemplateDlg() = default;

void CCurveTemplateDlg::LoadValues()
{
    ChosenCurve.reset();
    m_pInternal->setChecked(true);
    OnInternal();
}

void CCurveTemplateDlg::OnInternal()
{
    ShowSource(true);
    ReloadCurves();
}

void CCurveTemplateDlg::OnExternal()
{
    ShowSource(false);
    Preview->Clear();
}

void CCurveTemplateDlg::OnBrowse()
{
    const std::optional<std::string> path = AskLibraryFile("CUR", "曲线板文件");
    if (!path)
        return;
    FilePath = *path;
    m_pPath->setText(QString::fromStdString(FilePath));
    if (!FilePath.empty())
        ReloadCurves();
}

void CCurveTemplateDlg::ReloadCurves()
{
    Preview->Clear();
    if (!Library.Load(FilePath)) {
        Entries.clear();
        m_pCategory->ResetContent();
        m_pName->ResetContent();
        m_pDescription->clear();
        return;
    }
    Preview->SetCount(static_cast<int>(Library.Curves.size()));
    for (size_t i = 0; i < Library.Curves.size(); ++i)
        Preview->SetCurve(static_cast<int>(i), new CDrawCurve(*Library.Curves[i]));
    Preview->Layout();
    m_pName->ResetContent();
    m_pCategory->SetText(QString());
    m_pDescription->clear();
    FillCategories();
}

void CCurveTemplateDlg::FillCategories()
{
    Entries = Library.Entries;
    FillCategoryBox(m_pCategory, Entries);
}

void CCurveTemplateDlg::OnName(const QString& text)
{
    m_pDescription->clear();
    const std::string category = LibraryBytes(m_pCategory->GetText());
    const std::string name = LibraryBytes(text);
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].m_strCategory == category && Entries[i].m_strName == name) {
            m_pDescription->setPlainText(LibraryText(Entries[i].m_strDescription));
            Preview->SelectCurve(static_cast<int>(i));
            return;
        }
    Preview->SelectCurve(-1);
}

void CCurveTemplateDlg::ShowEntryTexts()
{
    const int i = Preview->Selected;
    if (i < 0 || static_cast<size_t>(i) >= Entries.size())
        return;
    const LibraryEntryInfo& entry = Entries[static_cast<size_t>(i)];
    m_pName->SetText(LibraryText(entry.m_strName));
    m_pCategory->SetText(LibraryText(entry.m_strCategory));
    m_pDescription->setPlainText(LibraryText(entry.m_strDescription));
}

void CCurveTemplateDlg::OnDelete()
{
    const std::string category = LibraryBytes(m_pCategory->GetText());
    const std::string name = LibraryBytes(m_pName->GetText());
    if (category.empty() || name.empty())
        return;
    // Read again whenever the library changed, also after a write that failed: the grid then
    // shows what the file holds.
    const size_t before = Library.Curves.size();
    Library.DeleteCurve(category, name);
    if (Library.Curves.size() != before)
        ReloadCurves();
}

void CCurveTemplateDlg::OnOK()
{
    ChosenCurve.reset();
    if (const CDrawCurve* curve = Preview->CurveAt(Preview->Selected))
        ChosenCurve.reset(new CDrawCurve(*curve));
    accept();
}

// ---- CCurveSaveDlg ----

CCurveSaveDlg::CCurveSaveDlg(CDrawCurve* curve, QWidget* parent)
    : CLibrarySaveDlg(kTemplateId, "曲线保存", "类别", "名称", "描述", parent), Curve(curve)
{
    m_pThumb = new CCurveThumbStatic(this);
    PlaceThumbnail(m_pThumb);
}

CCurveSaveDlg::~CCurveSaveDlg() = default;

void CCurveSaveDlg::LoadValues()
{
    Saved = false;
    m_pThumb->SetCurve(Curve);
    Library.Load(std::string());
    FillCategoryBox(m_pCategory, Library.Entries);
}

void CCurveSaveDlg::OnOK()
{
    const std::optional<std::string> name = TakeName();
    if (!name)
        return;
    const std::string category = LibraryBytes(m_pCategory->GetText());
    const std::string description = TakeDescription();
    // Read again: the file may have changed since the dialog opened. A library that cannot be
    // read completely is never written over.
    if (!Library.Load(std::string()) || Curve == nullptr)
        return;
    CDrawCurve copy(*Curve);
    // Outside the document the record holds no slot, and no selection or pick marks.
    copy.m_nIndex = -1;
    copy.m_dwState &= ~static_cast<uint32_t>(DOS_SELECTED | DOS_PICKED | DOS_HIDDEN);
    if (!Library.AddCurve(&copy, *name, category, description))
        return;
    if (!Library.Save())
        return;
    Saved = true;
    accept();
}

// ---- CCurveFileDialog ----

CCurveFileDialog::CCurveFileDialog(bool open, const std::string& defaultExt, const std::string& fileName,
                                   unsigned flags, const std::string& filter)
    : Preview(std::make_unique<CCurvePreviewWnd>(60, 60, 5, 3, nullptr)), m_bOpen(open), m_strDefaultExt(defaultExt),
      m_strFileName(fileName), m_nFlags(flags), m_strFilter(filter)
{
}

CCurveFileDialog::~CCurveFileDialog() = default;

bool CCurveFileDialog::DoModal()
{
    FileDialogRequest request;
    request.open = m_bOpen;
    request.defaultExt = m_strDefaultExt;
    request.fileName = m_strFileName;
    request.flags = m_nFlags;
    request.filter = m_strFilter;
    // The file dialog owns the grid while it shows, and its children go with it: the grid leaves
    // it when it closes. A dialog that goes without closing deletes the grid with itself; the
    // guard sees that, so that the grid is neither used nor deleted again.
    QPointer<CCurvePreviewWnd> guard(Preview.get());
    bool shown = false;
    request.customize = [this, &shown](QFileDialog& dialog) {
        shown = true;
        Customize(dialog);
    };
    const std::optional<std::string> path = ShowFileDialog(request);
    if (shown) {
        if (guard)
            Preview->setParent(nullptr);
        else {
            (void)Preview.release();
            Preview = std::make_unique<CCurvePreviewWnd>(60, 60, 5, 3, nullptr);
        }
    }
    if (!path)
        return false;
    PathName = *path;
    return true;
}

void CCurveFileDialog::Customize(QFileDialog& dialog)
{
    // The grid takes a row of its own below the file list, across the dialog's columns.
    Preview->setParent(&dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(Preview.get(), grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    else
        dialog.layout()->addWidget(Preview.get());
    Preview->show();
    QObject::connect(&dialog, &QFileDialog::currentChanged, Preview.get(),
                     [this](const QString& path) { OnFileNameChange(path.toStdString()); });
    QObject::connect(&dialog, &QFileDialog::directoryEntered, Preview.get(),
                     [this](const QString&) { OnFolderChange(); });
    // Closed (by OK, Cancel or the window's close): the grid is this object's again, before the
    // dialog goes.
    QObject::connect(&dialog, &QDialog::finished, Preview.get(), [this](int) { Preview->setParent(nullptr); });
}

void CCurveFileDialog::OnFileNameChange(const std::string& path)
{
    Preview->Clear();
    PathName = path;
    if (path.empty())
        return;
    std::vector<uint8_t> bytes;
    std::string error;
    bool missing = false;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec) || !CBlockLibrary::ReadWholeFile(path, bytes, error, missing))
        return;
    std::vector<std::unique_ptr<CDrawCurve>> curves;
    if (!ReadCurvePreviewFile(bytes.data(), bytes.size(), curves, error))
        return;
    Preview->SetCount(static_cast<int>(curves.size()));
    for (size_t i = 0; i < curves.size(); ++i)
        Preview->SetCurve(static_cast<int>(i), curves[i].release());
    Preview->Layout();
}

void CCurveFileDialog::OnFolderChange()
{
    Preview->Clear();
}
