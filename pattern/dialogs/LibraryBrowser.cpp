#include "dialogs/LibraryBrowser.h"

#include "DC.h"
#include "FileDialog.h"
#include "FilePattern.h"
#include "MessageBox.h"
#include "PainterDC.h"
#include "SettingsStore.h"
#include "SortedComboBox.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "dialogs/DialogHelpers.h"
#include "process/Profile.h"

#include <QButtonGroup>
#include <QFormLayout>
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
#include <filesystem>

QString LibraryText(const std::string& gb)
{
    return QString::fromStdString(GbToUtf8(gb));
}

std::string LibraryBytes(const QString& text)
{
    return Utf8ToGb(text.toStdString());
}

std::string LocateLibraryFile(const char* value, const char* fileName)
{
    const std::string stored = GetProfileString(kSettings, value);
    if (!stored.empty())
        return stored;
    const std::string path = (std::filesystem::path(CSettingsStore::Directory()) / fileName).string();
    WriteProfileString(kSettings, value, path);
    return path;
}

void FillCategoryBox(CSortedComboBox* box, const std::vector<LibraryEntryInfo>& entries)
{
    box->ResetContent();
    for (const LibraryEntryInfo& entry : entries) {
        const QString category = LibraryText(entry.m_strCategory);
        if (box->FindStringExact(-1, category) < 0)
            box->AddString(category);
    }
}

namespace {

// The dialogs' font: 宋体, 9 points.
void UseLibraryDialogFont(QWidget* dialog)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    dialog->setFont(font);
}

} // namespace

// ---- CThumbnailGrid ----

CThumbnailGrid::CThumbnailGrid(int cellWidth, int cellHeight, int columns, int rows, QWidget* parent)
    : QWidget(parent), Columns(columns), Rows(rows), CellWidth(cellWidth), CellHeight(cellHeight)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pScrollBar = new QScrollBar(Qt::Vertical, this);
    m_pScrollBar->hide();
    const int w = Columns * (CellWidth + 10);
    const int h = Rows * (CellHeight + 10);
    setFixedSize(w + m_pScrollBar->sizeHint().width(), h);
    m_pScrollBar->setGeometry(w, 0, m_pScrollBar->sizeHint().width(), h);
    // The scroll bar's requests come as the codes of a vertical scroll; the bar then shows the
    // position the grid chose.
    connect(m_pScrollBar, &QAbstractSlider::actionTriggered, this, [this](int action) {
        int code = -1;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = SB_TOP;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = SB_BOTTOM;
            break;
        case QAbstractSlider::SliderMove:
            code = SB_THUMBTRACK;
            break;
        default:
            break;
        }
        if (code >= 0)
            OnVScroll(code, m_pScrollBar->sliderPosition());
        m_pScrollBar->setSliderPosition(m_nPosition);
    });
}

CThumbnailGrid::~CThumbnailGrid() = default;

int CThumbnailGrid::ScrollMax() const
{
    const int m = (ItemCount() - 1) / Columns - Rows + 1;
    return m > 0 ? m : 0;
}

bool CThumbnailGrid::ScrollBarShown() const
{
    return !m_pScrollBar->isHidden();
}

void CThumbnailGrid::ResetScroll()
{
    FirstIndex = 0;
    Selected = -1;
    m_nPosition = 0;
    if (ItemCount() > Columns * Rows) {
        m_pScrollBar->setRange(0, ScrollMax());
        m_pScrollBar->setSingleStep(1);
        m_pScrollBar->setPageStep(Rows);
        m_pScrollBar->setValue(0);
        m_pScrollBar->show();
    } else
        m_pScrollBar->hide();
    update();
}

int CThumbnailGrid::CellAt(int x, int y) const
{
    if (x < 0 || y < 0)
        return -1;
    const int col = x / (CellWidth + 10);
    const int row = y / (CellHeight + 10);
    if (col >= Columns || row >= Rows)
        return -1;
    const int index = Columns * row + FirstIndex + col;
    return index < ItemCount() ? index : -1;
}

void CThumbnailGrid::SetPosition(int position)
{
    m_nPosition = position;
    m_pScrollBar->setValue(position);
    FirstIndex = Columns * position;
    update();
}

void CThumbnailGrid::ScrollToShow(int i)
{
    Selected = i;
    SetPosition(std::clamp((i + 1) / Columns - Rows + 1, 0, ScrollMax()));
}

void CThumbnailGrid::OnVScroll(int code, int thumb)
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
    case SB_PAGEUP:
        position = std::max(position - Rows, 0);
        break;
    case SB_PAGEDOWN:
        position = std::min(position + Rows, max);
        break;
    case SB_THUMBTRACK:
        position = std::clamp(thumb, 0, max);
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = max;
        break;
    default:
        return;
    }
    SetPosition(position);
}

void CThumbnailGrid::OnLButtonUp(int x, int y)
{
    const int index = CellAt(x, y);
    if (index == Selected)
        return;
    Selected = index;
    OnCellClicked(index);
    update();
}

void CThumbnailGrid::Paint(CDC* dc)
{
    PaintCells(dc);
}

void CThumbnailGrid::PaintCells(CDC* dc)
{
    // The background grey, the place of the hidden scroll bar too, then the cells of the items in
    // view.
    dc->FillSolidRect(CRect(0, 0, width(), height()), RGB(128, 128, 128));
    const int count = ItemCount();
    for (int index = FirstIndex; index < FirstIndex + Columns * Rows && index < count; ++index) {
        const int k = index - FirstIndex;
        const int left = (k % Columns) * (CellWidth + 10);
        const int top = (k / Columns) * (CellHeight + 10);
        CRect frame(left, top, left + CellWidth + 9, top + CellHeight + 9);
        dc->DrawFrameControl(&frame, DFC_BUTTON, DFCS_BUTTONPUSH | (index == Selected ? DFCS_PUSHED : 0u));
        DrawCell(dc, index, left, top);
    }
}

void CThumbnailGrid::paintEvent(QPaintEvent*)
{
    CPainterDC dc(this);
    Paint(&dc);
}

void CThumbnailGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint().x(), event->position().toPoint().y());
    QWidget::mouseReleaseEvent(event);
}

// ---- CThumbnailBox ----

CThumbnailBox::CThumbnailBox(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("1134"));
    setFrameShape(QFrame::Box);
    setMinimumSize(120, 90);
}

void CThumbnailBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    CPainterDC dc(this);
    Paint(&dc);
}

// ---- CLibraryChooseDlg ----

CLibraryChooseDlg::CLibraryChooseDlg(unsigned templateId, const LibraryChooseTexts& texts, QWidget* parent)
    : CDialog(templateId, parent)
{
    setWindowTitle(QString::fromUtf8(texts.title));
    UseLibraryDialogFont(this);

    auto* layout = new QVBoxLayout(this);
    auto* from = new QGroupBox(QStringLiteral("来自"), this);
    auto* fromLayout = new QHBoxLayout(from);
    m_pInternal = new QRadioButton(QString::fromUtf8(texts.internal), from);
    m_pInternal->setObjectName(QString::fromUtf8(texts.internalId));
    m_pExternal = new QRadioButton(QString::fromUtf8(texts.external), from);
    m_pExternal->setObjectName(QString::fromUtf8(texts.externalId));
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

    auto* choose = new QGroupBox(QString::fromUtf8(texts.group), this);
    m_pChooseLayout = new QHBoxLayout(choose);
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
    m_pDelete = new QPushButton(QString::fromUtf8(texts.deleteButton), choose);
    m_pDelete->setObjectName(QStringLiteral("1167"));
    form->addRow(m_pDelete);
    m_pChooseLayout->addLayout(form);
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

CLibraryChooseDlg::~CLibraryChooseDlg() = default;

void CLibraryChooseDlg::PlaceGrid(QWidget* grid)
{
    grid->setParent(m_pChooseLayout->parentWidget());
    m_pChooseLayout->addWidget(grid);
}

void CLibraryChooseDlg::ShowSource(bool internal)
{
    if (internal) {
        FilePath.clear();
        m_pPath->clear();
    }
    m_pBrowse->setEnabled(!internal);
    m_pPath->setEnabled(!internal);
    m_pDelete->setEnabled(internal);
}

std::optional<std::string> CLibraryChooseDlg::AskLibraryFile(const std::string& ext, const std::string& label)
{
    FileDialogRequest request;
    request.open = true;
    request.defaultExt = ext;
    // The extension in either case: a file system that tells capitals apart hides none.
    request.filter = label + " (*." + ext + ")|" + AnyCasePattern("*." + ext) + "||";
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST;
    return ShowFileDialog(request);
}

void CLibraryChooseDlg::OnCategory(const QString& text)
{
    const std::string category = LibraryBytes(text);
    m_pName->ResetContent();
    for (const LibraryEntryInfo& entry : Entries)
        if (entry.m_strCategory == category)
            m_pName->AddString(LibraryText(entry.m_strName));
}

// ---- CLibrarySaveDlg ----

CLibrarySaveDlg::CLibrarySaveDlg(unsigned templateId, const char* title, const char* categoryLabel,
                                 const char* nameLabel, const char* descriptionLabel, QWidget* parent)
    : CDialog(templateId, parent)
{
    setWindowTitle(QString::fromUtf8(title));
    UseLibraryDialogFont(this);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    auto* props = new QGroupBox(QStringLiteral("属性"), this);
    auto* form = new QFormLayout(props);
    m_pCategory = new CSortedComboBox(props);
    m_pCategory->setObjectName(QStringLiteral("1131"));
    form->addRow(QString::fromUtf8(categoryLabel), m_pCategory);
    m_pName = new QLineEdit(props);
    m_pName->setObjectName(QStringLiteral("1130"));
    form->addRow(QString::fromUtf8(nameLabel), m_pName);
    m_pDescription = new QPlainTextEdit(props);
    m_pDescription->setObjectName(QStringLiteral("1129"));
    m_pDescription->setFixedHeight(60);
    form->addRow(QString::fromUtf8(descriptionLabel), m_pDescription);
    row->addWidget(props);
    auto* preview = new QGroupBox(QStringLiteral("预览"), this);
    m_pPreviewLayout = new QVBoxLayout(preview);
    row->addWidget(preview);

    // The description takes no more than its limit.
    connect(m_pDescription, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_pDescription->toPlainText();
        if (text.size() > kDescriptionLimit) {
            m_pDescription->setPlainText(text.left(kDescriptionLimit));
            m_pDescription->moveCursor(QTextCursor::End);
        }
    });

    AddOkCancel(layout);
}

CLibrarySaveDlg::~CLibrarySaveDlg() = default;

void CLibrarySaveDlg::PlaceThumbnail(QWidget* thumbnail)
{
    thumbnail->setParent(m_pPreviewLayout->parentWidget());
    m_pPreviewLayout->addWidget(thumbnail);
}

std::optional<std::string> CLibrarySaveDlg::TakeName()
{
    const std::string name = LibraryBytes(m_pName->text());
    if (name.empty()) {
        ShowMessageBox("请指定所保存块的名称！", MB_OK | MB_ICONEXCLAMATION);
        m_pName->setFocus();
        return std::nullopt;
    }
    return name;
}

std::string CLibrarySaveDlg::TakeDescription() const
{
    return LibraryBytes(m_pDescription->toPlainText().left(kDescriptionLimit));
}
