#include "dialogs/FillSettingDlg.h"

#include "CommonDialogs.h"
#include "DC.h"
#include "MessageBox.h"
#include "PainterDC.h"
#include "TextCodec.h"
#include "app/Resource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// ---- CHatchSwatch ----

CHatchSwatch::CHatchSwatch(QWidget* parent) : QWidget(parent), m_pBrush(std::make_unique<CBrush>(HS_HORIZONTAL, 0))
{
    setObjectName(QStringLiteral("1148"));
    setMinimumSize(120, 60);
}

CHatchSwatch::~CHatchSwatch() = default;

void CHatchSwatch::SetPattern(int pattern)
{
    m_nPattern = pattern >= 0 && pattern <= 5 ? pattern : 0;
}

void CHatchSwatch::SetColor(COLORREF color)
{
    m_crColor = color;
}

void CHatchSwatch::Rebuild()
{
    m_pBrush = std::make_unique<CBrush>(m_nPattern, m_crColor);
    update();
}

void CHatchSwatch::StepPattern()
{
    m_nPattern = (m_nPattern + 1) % 6;
    Rebuild();
}

void CHatchSwatch::Paint(CDC* dc, const CRect& rect)
{
    m_pBrush = std::make_unique<CBrush>(m_nPattern, m_crColor);
    dc->FillSolidRect(rect, RGB(255, 255, 255));
    CPen none(PS_NULL, 0, 0);
    CPen* oldPen = dc->SelectObject(&none);
    CBrush* oldBrush = dc->SelectObject(m_pBrush.get());
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(RGB(255, 255, 255));
    // A rectangle without a pen leaves its right and bottom edges: one more on each side.
    dc->Rectangle(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CHatchSwatch::paintEvent(QPaintEvent*)
{
    CPainterDC dc(this);
    Paint(&dc, CRect(0, 0, width(), height()));
}

// ---- CFillSettingDlg ----

CFillSettingDlg::CFillSettingDlg(QWidget* parent) : CDialog(IDD_FILL_SETTINGS, parent)
{
    setWindowTitle(QStringLiteral("填充设置"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);

    auto* style = new QGroupBox(QStringLiteral("填充样式属性"), this);
    auto* form = new QFormLayout(style);
    m_pCategory = new QComboBox(style);
    m_pCategory->setObjectName(QStringLiteral("1149"));
    m_pCategory->setEditable(true);
    m_pCategory->setInsertPolicy(QComboBox::InsertAlphabetically);
    form->addRow(QStringLiteral("类别"), m_pCategory);
    m_pName = new QLineEdit(style);
    m_pName->setObjectName(QStringLiteral("1150"));
    form->addRow(QStringLiteral("名称"), m_pName);
    m_pDescription = new QPlainTextEdit(style);
    m_pDescription->setObjectName(QStringLiteral("1151"));
    m_pDescription->setFixedHeight(60);
    form->addRow(QStringLiteral("描述"), m_pDescription);
    m_pLinked = new QCheckBox(QStringLiteral("与填充线条联动"), style);
    m_pLinked->setObjectName(QStringLiteral("1152"));
    form->addRow(m_pLinked);
    row->addWidget(style);

    auto* preview = new QGroupBox(QStringLiteral("预览"), this);
    auto* previewLayout = new QVBoxLayout(preview);
    m_pSwatch = new CHatchSwatch(preview);
    m_pSwatch->SetColor(m_crFillColor);
    m_pSwatch->SetPattern(0);
    m_pSwatch->Rebuild();
    previewLayout->addWidget(m_pSwatch);
    m_pColorButton = new QPushButton(QStringLiteral("设置填充颜色"), preview);
    m_pColorButton->setObjectName(QStringLiteral("1153"));
    previewLayout->addWidget(m_pColorButton);
    row->addWidget(preview);
    connect(m_pColorButton, &QPushButton::clicked, this, [this] { OnSetFillColor(); });

    // The two limited fields take no more than their limits while typing.
    connect(m_pName, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString kept = LimitTypedText(m_lastName, text, kNameLimit);
        m_lastName = kept;
        if (kept != text)
            m_pName->setText(kept);
    });
    connect(m_pDescription, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_pDescription->toPlainText();
        const QString kept = LimitTypedText(m_lastDescription, text, kDescriptionLimit);
        m_lastDescription = kept;
        if (kept != text) {
            m_pDescription->setPlainText(kept);
            m_pDescription->moveCursor(QTextCursor::End);
        }
    });

    AddOkCancel(layout);
}

CFillSettingDlg::~CFillSettingDlg() = default;

QString CFillSettingDlg::LimitTypedText(const QString& before, const QString& after, size_t maxBytes)
{
    if (Utf8ToGb(after.toStdString()).size() <= maxBytes)
        return after;
    // The part that changed lies between what both texts start and end with.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // Never split a surrogate pair at either end of the change.
    if (head > 0 && after[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && after[after.size() - tail].isLowSurrogate())
        --tail;
    const QString start = after.left(head);
    const QString end = after.right(tail);
    const size_t kept = Utf8ToGb((start + end).toStdString()).size();
    if (kept > maxBytes)
        return Utf8ToGb(before.toStdString()).size() <= maxBytes
                   ? before
                   : QString::fromStdString(GbToUtf8(CutGbToField(Utf8ToGb(before.toStdString()), maxBytes)));
    const std::string inserted = Utf8ToGb(after.mid(head, after.size() - head - tail).toStdString());
    return start + QString::fromStdString(GbToUtf8(CutGbToField(inserted, maxBytes - kept))) + end;
}

void CFillSettingDlg::LoadValues()
{
    m_pCategory->setEditText(QString::fromStdString(GbToUtf8(m_strCategory)));
    // Texts longer than their fields are cut as the fields would cut them.
    m_lastName = QString::fromStdString(GbToUtf8(CutGbToField(m_strName, kNameLimit)));
    m_pName->setText(m_lastName);
    m_lastDescription = QString::fromStdString(GbToUtf8(CutGbToField(m_strDescription, kDescriptionLimit)));
    m_pDescription->setPlainText(m_lastDescription);
    m_pLinked->setChecked(m_nLinked != 0);
    m_pSwatch->Rebuild();
}

bool CFillSettingDlg::CheckValues()
{
    if (Utf8ToGb(m_pCategory->currentText().toStdString()).size() > kCategoryLimit) {
        ShowMessageBox("类别最多只能输入20个字符。", MB_OK | MB_ICONEXCLAMATION);
        m_pCategory->setFocus();
        return false;
    }
    return true;
}

void CFillSettingDlg::StoreValues()
{
    m_nHatchPattern = m_pSwatch->GetPattern();
    m_strCategory = CutGbToField(Utf8ToGb(m_pCategory->currentText().toStdString()), kCategoryLimit);
    m_strName = CutGbToField(Utf8ToGb(m_pName->text().toStdString()), kNameLimit);
    m_strDescription = CutGbToField(Utf8ToGb(m_pDescription->toPlainText().toStdString()), kDescriptionLimit);
    m_nLinked = m_pLinked->isChecked() ? 1 : 0;
}

void CFillSettingDlg::OnLButtonDown(QPoint point)
{
    const QRect swatch(m_pSwatch->mapTo(this, QPoint(0, 0)), m_pSwatch->size());
    if (swatch.contains(point))
        m_pSwatch->StepPattern();
}

void CFillSettingDlg::OnSetFillColor()
{
    COLORREF color = m_pSwatch->GetColor();
    if (!ChooseColorDialog(&color))
        return;
    m_crFillColor = color;
    m_pSwatch->SetColor(color);
    m_pSwatch->Rebuild();
}

void CFillSettingDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    CDialog::mousePressEvent(event);
}
