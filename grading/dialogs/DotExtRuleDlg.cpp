#include "dialogs/DotExtRuleDlg.h"

#include "GridCtrl.h"
#include "WindowCodes.h"
#include "cutpieces/DrawCutPiece.h"
#include "file/GradeRuleFiles.h"
#include "view/PiecePreviewView.h"

#include <QFileDialog>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int kMapGridHeight = 60;

} // namespace

CDotRulePreviewWnd::CDotRulePreviewWnd(QWidget* parent) : CClothPreviewWnd(60, 60, 3, 3, parent)
{
    setFixedWidth(kWidth);
}

CDotRulePreviewFrame::CDotRulePreviewFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MyFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_pThumbnails = new CDotRulePreviewWnd(splitter);
    m_pView = new CPiecePreviewView(splitter);
    m_pView->ResetSelection();
    splitter->addWidget(m_pThumbnails);
    splitter->addWidget(m_pView);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);
    // A thumbnail chosen shows the rule's piece of its name and material.
    m_pThumbnails->m_selectionChanged = [this] {
        const int shown = m_pThumbnails->Selected();
        if (shown < 0 || shown >= static_cast<int>(m_pThumbnails->Shown().size()))
            return;
        const CutPieceInfo& info = m_pThumbnails->Piece(m_pThumbnails->Shown()[static_cast<size_t>(shown)]).info;
        const PieceRulePreview& content = m_pView->Content();
        for (size_t i = 0; i < content.pieces.size(); ++i)
            if (content.pieces[i]->m_info.GetText(CutPieceInfo::kName) == info.GetText(CutPieceInfo::kName) &&
                content.pieces[i]->m_info.GetText(CutPieceInfo::kMaterial) == info.GetText(CutPieceInfo::kMaterial)) {
                m_pView->ShowPiece(static_cast<int>(i));
                return;
            }
    };
}

void CDotRulePreviewFrame::ClearPreview()
{
    m_pThumbnails->ClearPieces();
    m_pThumbnails->update();
    m_pView->Clear();
}

CDotExtRuleDlg::CDotExtRuleDlg(bool open, std::string defaultExt, std::string fileName, unsigned flags,
                               std::string filter, int targetCount)
    : m_bOpen(open), m_strDefaultExt(std::move(defaultExt)), m_strFileName(std::move(fileName)),
      m_strFilter(std::move(filter)), m_nFlags(flags), m_nTargets(targetCount < 0 ? 0 : targetCount)
{
}

void CDotExtRuleDlg::ClearMap()
{
    if (!m_pGrid)
        return;
    for (int i = 1; i <= m_nTargets; ++i)
        m_pGrid->ClearCellText(1, i);
    m_pGrid->viewport()->update();
}

void CDotExtRuleDlg::OnFileNameChange(const std::string& path)
{
    if (m_pFrame)
        m_pFrame->Thumbnails()->ClearPieces();
    m_strPath = path;
    if (path.empty() || !m_pFrame)
        return;
    std::vector<uint8_t> bytes;
    std::string error;
    PieceRuleData rule;
    // A file that cannot be read or is no rule file only leaves the preview empty.
    if (!ReadRuleFileBytes(path, bytes, error) ||
        DecodePieceRule(bytes.data(), bytes.size(), rule, error) == RuleFileFault::notRuleFile) {
        m_pFrame->ClearPreview();
        return;
    }
    std::vector<PreviewPiece> thumbnails;
    for (PieceRuleThumbnail& t : rule.thumbnails)
        thumbnails.push_back({std::move(t.dib), t.info});
    m_pFrame->Thumbnails()->SetPieces(std::move(thumbnails));
    m_pFrame->Thumbnails()->update();
    if (!m_pFrame->View()->LoadRuleFile(path))
        return;
    const int k = static_cast<int>(m_pFrame->View()->Content().records.size());
    for (int i = 0; m_pGrid && i < std::min(m_nTargets, k); ++i)
        m_pGrid->SetCellInteger(1, i + 1, i);
    if (m_pGrid)
        m_pGrid->viewport()->update();
}

void CDotExtRuleDlg::OnFolderChange()
{
    if (m_pFrame)
        m_pFrame->ClearPreview();
    ClearMap();
}

void CDotExtRuleDlg::CollectPointMap()
{
    m_pointMap.clear();
    for (int i = 1; i <= m_nTargets; ++i) {
        if (!m_pGrid || m_pGrid->IsCellTextEmpty(1, i))
            m_pointMap.push_back(-1);
        else
            m_pointMap.push_back(m_pGrid->GetCellInteger(1, i));
    }
}

void CDotExtRuleDlg::Customize(QFileDialog& dialog)
{
    auto* pane = new QWidget(&dialog);
    pane->setFixedHeight(kPaneHeight);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(10);

    auto* grid = new CGridCtrl(2, m_nTargets + 1, 1, 1);
    grid->Create(CRect(0, 0, 400, kMapGridHeight), pane, kGridId, WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    grid->setFixedHeight(kMapGridHeight);
    grid->SetHeightOfRow(0, 15);
    grid->SetHeightOfRow(1, 15);
    grid->SetWidthOfColumn(0, 60);
    grid->SetCellTextByKind(0, 0, "拷贝点序号");
    grid->SetCellTextByKind(1, 0, "规则点序号");
    for (int i = 1; i <= m_nTargets; ++i) {
        grid->SetWidthOfColumn(i, 25);
        grid->SetCellKind(0, i, GCK_INTEGER);
        grid->SetCellInteger(0, i, i - 1);
        grid->SetCellKind(1, i, GCK_INTEGER);
        grid->SetCellEditable(1, i, true);
        grid->ClearCellText(1, i);
    }
    layout->addWidget(grid);
    auto* frame = new CDotRulePreviewFrame(pane);
    layout->addWidget(frame, 1);
    m_pGrid = grid;
    m_pFrame = frame;

    AddFileDialogPane(
        dialog, pane, [this](const std::string& path) { OnFileNameChange(path); }, [this] { OnFolderChange(); });
    QObject::connect(&dialog, &QDialog::accepted, pane, [this] { CollectPointMap(); });
    QObject::connect(pane, &QObject::destroyed, [this] {
        m_pGrid = nullptr;
        m_pFrame = nullptr;
    });
}

FileDialogRequest CDotExtRuleDlg::Request()
{
    FileDialogRequest r;
    r.open = m_bOpen;
    r.defaultExt = m_strDefaultExt;
    r.fileName = m_strFileName;
    r.flags = m_nFlags;
    r.filter = m_strFilter;
    r.customize = [this](QFileDialog& dialog) { Customize(dialog); };
    return r;
}

std::optional<std::string> CDotExtRuleDlg::DoModal()
{
    m_pointMap.clear();
    return ShowFileDialog(Request());
}
