#include "windows/ClothPreviewFrame.h"

#include "TextCodec.h"
#include "windows/ClothPreviewWnd.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

const char* const kPaneName = "ClothPreviewFrame";

} // namespace

CClothPreviewFrame* CClothPreviewFrame::FindIn(QWidget& dialog)
{
    // The class has no meta-object of its own: found by its object name, which only it takes.
    return static_cast<CClothPreviewFrame*>(dialog.findChild<QWidget*>(kPaneName));
}

CClothPreviewFrame::CClothPreviewFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(kPaneName);
    m_pGrid = new CClothPreviewWnd(60, 60, 4, 3, this);
    m_pSizeList = new QTreeWidget(this);
    m_pSizeList->setColumnCount(1);
    m_pSizeList->setHeaderLabels({QString::fromUtf8("号型")});
    m_pSizeList->setRootIsDecorated(false);
    m_pSizeList->setColumnWidth(0, 50);
    m_pGrid->m_selectionChanged = [this] { FillSizeList(); };
    connect(m_pSizeList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnItemChanged(item); });
    setMinimumHeight(220);
}

void CClothPreviewFrame::resizeEvent(QResizeEvent*)
{
    const int w = width(), h = height();
    m_pGrid->setGeometry(0, 0, std::max(w - kSizeListWidth, 0), h);
    m_pSizeList->setGeometry(std::max(w - kSizeListWidth, 0), 0, kSizeListWidth, h);
}

void CClothPreviewFrame::ClearPieces()
{
    m_pGrid->ClearPieces();
}

void CClothPreviewFrame::SetPieces(std::vector<PreviewPiece> pieces)
{
    m_pGrid->SetPieces(std::move(pieces));
}

void CClothPreviewFrame::FillSizeList()
{
    m_bFilling = true;
    m_pSizeList->clear();
    m_rowMap = m_pGrid->SelectedPieces();
    for (int piece : m_rowMap) {
        auto* item = new QTreeWidgetItem(m_pSizeList);
        item->setText(0, QString::fromStdString(GbToUtf8(m_pGrid->Piece(piece).info.GetText(CutPieceInfo::kSizeName))));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, m_pGrid->m_checks[static_cast<size_t>(piece)] ? Qt::Checked : Qt::Unchecked);
    }
    m_bFilling = false;
}

void CClothPreviewFrame::OnItemChanged(QTreeWidgetItem* item)
{
    if (m_bFilling)
        return;
    const int row = m_pSizeList->indexOfTopLevelItem(item);
    if (row < 0 || row >= static_cast<int>(m_rowMap.size()))
        return;
    m_pGrid->m_checks[static_cast<size_t>(m_rowMap[static_cast<size_t>(row)])] =
        item->checkState(0) == Qt::Checked ? 1 : 0;
}

std::vector<int> CClothPreviewFrame::Marks() const
{
    std::vector<int> marks;
    for (size_t i = 0; i < m_pGrid->m_checks.size(); ++i)
        if (m_pGrid->m_checks[i])
            marks.push_back(static_cast<int>(i));
    return marks;
}
