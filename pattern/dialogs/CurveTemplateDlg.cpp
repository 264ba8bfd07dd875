#include "dialogs/CurveTemplateDlg.h"

#include "DC.h"
#include "File.h"
#include "FileDialog.h"
#include "FilePattern.h"
#include "Gdi.h"
#include "MessageBox.h"
#include "PainterDC.h"
#include "SettingsStore.h"
#include "SortedComboBox.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "base/DrawObj.h"
#include "curves/DrawCurve.h"
#include "dialogs/DialogHelpers.h"
#include "factory/EntityFactory.h"
#include "lines/DrawRect.h"
#include "process/Profile.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

namespace curvetemplatedlg {

constexpr const char* kCurveFileValue = "Internal Curve  File Name";
constexpr const char* kCurveFileName = "InternalCurve.Cur";

QString CurveGbText(const std::string& gb) { return QString::fromStdString(GbToUtf8(gb)); }
std::string CurveGbBytes(const QString& text) { return Utf8ToGb(text.toStdString()); }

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

} // namespace curvetemplatedlg

using namespace curvetemplatedlg;

void LocateCurveLibraryFile()
{
    const std::string stored = GetProfileString(kSettings, kCurveFileValue);
    if (!stored.empty()) {
        CurveLibraryPath = stored;
        return;
    }
    // The user's own data folder: the program's folder is not the user's to write.
    CurveLibraryPath = (std::filesystem::path(CSettingsStore::Directory()) / kCurveFileName).string();
    WriteProfileString(kSettings, kCurveFileValue, CurveLibraryPath);
}

// ---- CCurvePreviewWnd ----

CCurvePreviewWnd::CCurvePreviewWnd(int cellWidth, int cellHeight, int columns, int rows, QWidget* parent)
    : QWidget(parent), Columns(columns), Rows(rows), CellWidth(cellWidth), CellHeight(cellHeight)
{
    setObjectName(QStringLiteral("1001"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pScrollBar = new QScrollBar(Qt::Vertical, this);
    m_pScrollBar->hide();
    const int w = Columns * (CellWidth + 10);
    const int h = Rows * (CellHeight + 10);
    setFixedSize(w + m_pScrollBar->sizeHint().width(), h);
    m_pScrollBar->setGeometry(w, 0, m_pScrollBar->sizeHint().width(), h);
    connect(m_pScrollBar, &QAbstractSlider::actionTriggered, this, [this](int action) {
        int code = -1;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: break;
        }
        if (code >= 0)
            OnVScroll(code, m_pScrollBar->sliderPosition());
        m_pScrollBar->setSliderPosition(m_nPosition);
    });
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
    FirstIndex = 0;
    Selected = -1;
    LayoutPending = 0;
    m_nPosition = 0;
    m_pScrollBar->hide();
    update();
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

int CCurvePreviewWnd::ScrollMax() const
{
    const int m = (Count() - 1) / Columns - Rows + 1;
    return m > 0 ? m : 0;
}

bool CCurvePreviewWnd::ScrollBarShown() const { return !m_pScrollBar->isHidden(); }

void CCurvePreviewWnd::Layout()
{
    FirstIndex = 0;
    Selected = -1;
    LayoutPending = 0;
    m_nPosition = 0;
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
    if (Count() > Columns * Rows) {
        m_pScrollBar->setRange(0, ScrollMax());
        m_pScrollBar->setSingleStep(1);
        m_pScrollBar->setPageStep(Rows);
        m_pScrollBar->setValue(0);
        m_pScrollBar->show();
    } else
        m_pScrollBar->hide();
    update();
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

int CCurvePreviewWnd::CellAt(int x, int y) const
{
    if (x < 0 || y < 0)
        return -1;
    const int col = x / (CellWidth + 10);
    const int row = y / (CellHeight + 10);
    if (col >= Columns || row >= Rows)
        return -1;
    const int index = Columns * row + FirstIndex + col;
    return index < Count() ? index : -1;
}

void CCurvePreviewWnd::SetPosition(int position)
{
    m_nPosition = position;
    m_pScrollBar->setValue(position);
    FirstIndex = Columns * position;
    update();
}

void CCurvePreviewWnd::OnVScroll(int code, int thumb)
{
    const int max = ScrollMax();
    int position = m_nPosition;
    switch (code) {
    case SB_LINEUP:
        if (position > 0)
            --position;
        break;
    case SB_LINEDOWN:
        if (position < max)
            ++position;
        break;
    case SB_PAGEUP: position = std::max(position - Rows, 0); break;
    case SB_PAGEDOWN: position = std::min(position + Rows, max); break;
    case SB_THUMBTRACK: position = std::clamp(thumb, 0, max); break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = max; break;
    default: return;
    }
    SetPosition(position);
}

void CCurvePreviewWnd::SelectCurve(int i)
{
    if (i == -1 || i < 0 || i >= Count())
        return;
    if (LayoutPending)
        Layout();
    Selected = i;
    SetPosition(std::clamp((i + 1) / Columns - Rows + 1, 0, ScrollMax()));
}

void CCurvePreviewWnd::OnLButtonUp(int x, int y)
{
    if (LayoutPending)
        Layout();
    const int index = CellAt(x, y);
    if (index == Selected)
        return;
    Selected = index;
    if (Dialog)
        Dialog->ShowEntryTexts();
    update();
}

void CCurvePreviewWnd::Paint(CDC* dc)
{
    if (LayoutPending)
        Layout();
    dc->FillSolidRect(CRect(0, 0, Columns * (CellWidth + 10), Rows * (CellHeight + 10)), RGB(128, 128, 128));
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    const float scale = CommonScale();
    for (int index = FirstIndex; index < FirstIndex + Columns * Rows && index < Count(); ++index) {
        const int k = index - FirstIndex;
        const int left = (k % Columns) * (CellWidth + 10);
        const int top = (k / Columns) * (CellHeight + 10);
        CRect frame(left, top, left + CellWidth + 9, top + CellHeight + 9);
        dc->DrawFrameControl(&frame, DFC_BUTTON, DFCS_BUTTONPUSH | (index == Selected ? DFCS_PUSHED : 0u));
        const CDrawCurve* curve = CurveAt(index);
        float own[4];
        if (curve == nullptr || scale <= 0.0f || !CurveBounds(curve, own))
            continue;
        const FloatPoint c{(own[0] + own[2]) * 0.5f, (own[1] + own[3]) * 0.5f};
        // Mirrored about its centre line so that y runs up on the screen; the grid's curve stays
        // as it is.
        CDrawCurve mirrored(*curve);
        mirrored.MirrorAboutLine(0.0f, c.y, 100.0f, c.y);
        const float rect[4] = {static_cast<float>(left + 5), static_cast<float>(top + 5),
                               static_cast<float>(left + CellWidth + 4), static_cast<float>(top + CellHeight + 9)};
        mirrored.Draw(rect, dc, scale, &c, 0, -1.0f, std::string(), std::string());
    }
    dc->SelectObject(oldPen);
}

void CCurvePreviewWnd::paintEvent(QPaintEvent*)
{
    CPainterDC dc(this);
    Paint(&dc);
}

void CCurvePreviewWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint().x(), event->position().toPoint().y());
    QWidget::mouseReleaseEvent(event);
}

// ---- CCurveThumbStatic ----

CCurveThumbStatic::CCurveThumbStatic(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("1134"));
    setFrameShape(QFrame::Box);
    setMinimumSize(120, 90);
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

void CCurveThumbStatic::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    CPainterDC dc(this);
    Paint(&dc);
}

// ---- CCurveTemplateDlg ----

CCurveTemplateDlg::CCurveTemplateDlg(QWidget* parent) : CDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("曲线板"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    auto* from = new QGroupBox(QStringLiteral("来自"), this);
    auto* fromLayout = new QHBoxLayout(from);
    m_pInternal = new QRadioButton(QStringLiteral("内部曲线"), from);
    m_pInternal->setObjectName(QStringLiteral("1169"));
    m_pExternal = new QRadioButton(QStringLiteral("Orvane专业库"), from);
    m_pExternal->setObjectName(QStringLiteral("1170"));
    auto* group = new QButtonGroup(from);
    group->addButton(m_pInternal);
    group->addButton(m_pExternal);
    m_pPath = new QLineEdit(from);
    m_pPath->setObjectName(QStringLiteral("1144"));
    m_pPath->setReadOnly(true);
    m_pBrowse = new QPushButton(QStringLiteral("浏览"), from);
    m_pBrowse->setObjectName(QStringLiteral("1143"));
    m_pBrowse->setEnabled(false);
    fromLayout->addWidget(m_pInternal);
    fromLayout->addWidget(m_pExternal);
    fromLayout->addWidget(m_pPath, 1);
    fromLayout->addWidget(m_pBrowse);
    layout->addWidget(from);

    auto* choose = new QGroupBox(QStringLiteral("曲线选择"), this);
    auto* chooseLayout = new QHBoxLayout(choose);
    auto* form = new QFormLayout;
    m_pCategory = new CSortedComboBox(choose);
    m_pCategory->setObjectName(QStringLiteral("1137"));
    form->addRow(QStringLiteral("类别"), m_pCategory);
    m_pName = new CSortedComboBox(choose);
    m_pName->setObjectName(QStringLiteral("1135"));
    form->addRow(QStringLiteral("名称"), m_pName);
    m_pDescription = new QPlainTextEdit(choose);
    m_pDescription->setObjectName(QStringLiteral("1129"));
    m_pDescription->setFixedHeight(60);
    form->addRow(QStringLiteral("描述"), m_pDescription);
    m_pDelete = new QPushButton(QStringLiteral("删除"), choose);
    m_pDelete->setObjectName(QStringLiteral("1167"));
    form->addRow(m_pDelete);
    chooseLayout->addLayout(form);
    // The grid stands where the dialog keeps its placeholder: the right half of the group.
    Preview = new CCurvePreviewWnd(60, 60, 4, 2, choose);
    Preview->Dialog = this;
    chooseLayout->addWidget(Preview);
    layout->addWidget(choose);

    connect(m_pInternal, &QRadioButton::clicked, this, [this] { OnInternal(); });
    connect(m_pExternal, &QRadioButton::clicked, this, [this] { OnExternal(); });
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    m_pCategory->OnEditChange = [this](const QString& text) { OnCategory(text); };
    m_pCategory->OnSelChange = [this](const QString& text) { OnCategory(text); };
    m_pName->OnEditChange = [this](const QString& text) { OnName(text); };
    m_pName->OnSelChange = [this](const QString& text) { OnName(text); };

    AddOkCancel(layout);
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
    FilePath.clear();
    m_pPath->clear();
    m_pDelete->setEnabled(true);
    m_pBrowse->setEnabled(false);
    m_pPath->setEnabled(false);
    ReloadCurves();
}

void CCurveTemplateDlg::OnExternal()
{
    m_pBrowse->setEnabled(true);
    m_pPath->setEnabled(true);
    m_pDelete->setEnabled(false);
    Preview->Clear();
}

void CCurveTemplateDlg::OnBrowse()
{
    FileDialogRequest request;
    request.open = true;
    request.defaultExt = "CUR";
    // The extension in either case: a file system that tells capitals apart hides none.
    request.filter = "曲线板文件 (*.CUR)|" + AnyCasePattern("*.CUR") + "||";
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST;
    const std::optional<std::string> path = ShowFileDialog(request);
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
    m_pCategory->ResetContent();
    for (const LibraryEntryInfo& entry : Entries) {
        const QString category = CurveGbText(entry.m_strCategory);
        if (m_pCategory->FindStringExact(-1, category) < 0)
            m_pCategory->AddString(category);
    }
}

void CCurveTemplateDlg::OnCategory(const QString& text)
{
    const std::string category = CurveGbBytes(text);
    m_pName->ResetContent();
    for (const LibraryEntryInfo& entry : Entries)
        if (entry.m_strCategory == category)
            m_pName->AddString(CurveGbText(entry.m_strName));
}

void CCurveTemplateDlg::OnName(const QString& text)
{
    m_pDescription->clear();
    const std::string category = CurveGbBytes(m_pCategory->GetText());
    const std::string name = CurveGbBytes(text);
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].m_strCategory == category && Entries[i].m_strName == name) {
            m_pDescription->setPlainText(CurveGbText(Entries[i].m_strDescription));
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
    m_pName->SetText(CurveGbText(entry.m_strName));
    m_pCategory->SetText(CurveGbText(entry.m_strCategory));
    m_pDescription->setPlainText(CurveGbText(entry.m_strDescription));
}

void CCurveTemplateDlg::OnDelete()
{
    const std::string category = CurveGbBytes(m_pCategory->GetText());
    const std::string name = CurveGbBytes(m_pName->GetText());
    if (category.empty() || name.empty())
        return;
    if (Library.DeleteCurve(category, name))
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

CCurveSaveDlg::CCurveSaveDlg(CDrawCurve* curve, QWidget* parent) : CDialog(kTemplateId, parent), Curve(curve)
{
    setWindowTitle(QStringLiteral("曲线保存"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    auto* props = new QGroupBox(QStringLiteral("属性"), this);
    auto* form = new QFormLayout(props);
    m_pCategory = new CSortedComboBox(props);
    m_pCategory->setObjectName(QStringLiteral("1131"));
    form->addRow(QStringLiteral("类别"), m_pCategory);
    m_pName = new QLineEdit(props);
    m_pName->setObjectName(QStringLiteral("1130"));
    form->addRow(QStringLiteral("名称"), m_pName);
    m_pDescription = new QPlainTextEdit(props);
    m_pDescription->setObjectName(QStringLiteral("1129"));
    m_pDescription->setFixedHeight(60);
    form->addRow(QStringLiteral("描述"), m_pDescription);
    row->addWidget(props);
    auto* preview = new QGroupBox(QStringLiteral("预览"), this);
    auto* previewLayout = new QVBoxLayout(preview);
    m_pThumb = new CCurveThumbStatic(preview);
    previewLayout->addWidget(m_pThumb);
    row->addWidget(preview);

    connect(m_pDescription, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_pDescription->toPlainText();
        if (text.size() > kDescriptionLimit) {
            m_pDescription->setPlainText(text.left(kDescriptionLimit));
            m_pDescription->moveCursor(QTextCursor::End);
        }
    });

    AddOkCancel(layout);
}

CCurveSaveDlg::~CCurveSaveDlg() = default;

void CCurveSaveDlg::LoadValues()
{
    Saved = false;
    m_pThumb->SetCurve(Curve);
    Library.Load(std::string());
    m_pCategory->ResetContent();
    for (const LibraryEntryInfo& entry : Library.Entries) {
        const QString category = CurveGbText(entry.m_strCategory);
        if (m_pCategory->FindStringExact(-1, category) < 0)
            m_pCategory->AddString(category);
    }
}

void CCurveSaveDlg::OnOK()
{
    const std::string name = CurveGbBytes(m_pName->text());
    if (name.empty()) {
        ShowMessageBox("请指定所保存块的名称！", MB_OK | MB_ICONEXCLAMATION);
        m_pName->setFocus();
        return;
    }
    const std::string category = CurveGbBytes(m_pCategory->GetText());
    const std::string description = CurveGbBytes(m_pDescription->toPlainText().left(kDescriptionLimit));
    // Read again: the file may have changed since the dialog opened. A library that cannot be
    // read completely is never written over.
    if (!Library.Load(std::string()) || Curve == nullptr)
        return;
    CDrawCurve copy(*Curve);
    // Outside the document the record holds no slot, and no selection or pick marks.
    copy.m_nIndex = -1;
    copy.m_dwState &= ~static_cast<uint32_t>(DOS_SELECTED | DOS_PICKED | DOS_HIDDEN);
    if (!Library.AddCurve(&copy, name, category, description))
        return;
    if (!Library.Save())
        return;
    Saved = true;
    accept();
}

// ---- CCurveFileDialog ----

CCurveFileDialog::CCurveFileDialog(bool open, const std::string& defaultExt, const std::string& fileName,
                                   unsigned flags, const std::string& filter)
    : Preview(std::make_unique<CCurvePreviewWnd>(60, 60, 5, 3, nullptr)), m_bOpen(open),
      m_strDefaultExt(defaultExt), m_strFileName(fileName), m_nFlags(flags), m_strFilter(filter)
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
    QFileDialog* shown = nullptr;
    request.customize = [this, &shown](QFileDialog& dialog) {
        shown = &dialog;
        Customize(dialog);
    };
    const std::optional<std::string> path = ShowFileDialog(request);
    // The grid goes back to this object before the dialog that held it goes.
    if (shown)
        Preview->setParent(nullptr);
    if (!path)
        return false;
    PathName = *path;
    return true;
}

void CCurveFileDialog::Customize(QFileDialog& dialog)
{
    // The grid takes a row of its own below the file list, across the dialog's columns.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        Preview->setParent(&dialog);
        grid->addWidget(Preview.get(), grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    } else {
        Preview->setParent(&dialog);
        dialog.layout()->addWidget(Preview.get());
    }
    Preview->show();
    QObject::connect(&dialog, &QFileDialog::currentChanged, Preview.get(),
                     [this](const QString& path) { OnFileNameChange(path.toStdString()); });
    QObject::connect(&dialog, &QFileDialog::directoryEntered, Preview.get(), [this](const QString&) { OnFolderChange(); });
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

void CCurveFileDialog::OnFolderChange() { Preview->Clear(); }
