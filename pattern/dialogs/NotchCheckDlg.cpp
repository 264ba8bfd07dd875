#include "dialogs/NotchCheckDlg.h"

#include "GridCtrl.h"
#include "MessageBox.h"
#include "WindowCodes.h"
#include "dialogs/LengthCheckDlg.h"
#include "document/Document.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceWorkCopy.h"
#include "store/PatternData.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace notchcheckdlg {

constexpr int kRows = 7, kCols = 4, kTotalRow = 6, kDiffCol = 3;

// The whole length of the group's line; 0 without one.
float GroupLineLength(const CDrawNotches* group)
{
    const auto* line = group ? dynamic_cast<const CDrawLineBase*>(group->m_pElement) : nullptr;
    return line ? line->GetLength(nullptr, true) : 0.0f;
}

// The factor that turns a value in the display unit back into millimetres.
float ToMillimetres(int unit)
{
    switch (unit) {
    case 1:
        return 10.0f;
    case 2:
        return 25.4f;
    case 3:
        return 33.333f;
    default:
        return 1.0f;
    }
}

} // namespace notchcheckdlg

CNotchCheckDlg::CNotchCheckDlg(QWidget* parent, CDrawNotches* moving, CDrawNotches* fixed, int movingDir, int fixedDir,
                               int unit, CPatternData* doc)
    : CDialog(IDD_NOTCH_CHECK, parent), m_pMoving(moving), m_pFixed(fixed), m_nMovingDir(movingDir),
      m_nFixedDir(fixedDir), m_nUnit(unit), m_pDoc(doc)
{
    setWindowTitle(QStringLiteral("刀口检查对话框"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("请检查刀口位置"), this);
    auto* inner = new QVBoxLayout(group);
    m_pFrame = new QWidget(group);
    m_pFrame->setObjectName(QString::number(IDC_NOTCH_CHECK_GRID));
    m_pFrame->setFixedSize(360, 170);
    inner->addWidget(m_pFrame);
    layout->addWidget(group);
    AddOkCancel(layout);

    m_pGrid = new CGridCtrl(notchcheckdlg::kRows, notchcheckdlg::kCols, 1, 1);
    static const char* const headings[] = {"", "间距1", "间距2", "差值1-2"};
    for (int col = 0; col < notchcheckdlg::kCols; ++col)
        m_pGrid->SetCellTextByKind(0, col, headings[col]);
    static const char* const rows[] = {"刀口1", "刀口2", "刀口3", "刀口4", "刀口5", "总长度"};
    for (int row = 1; row < notchcheckdlg::kRows; ++row)
        m_pGrid->SetCellTextByKind(row, 0, rows[row - 1]);
    for (int row = 1; row < notchcheckdlg::kRows; ++row)
        for (int col = 1; col < notchcheckdlg::kCols; ++col) {
            m_pGrid->SetCellKind(row, col, GCK_REAL);
            if (row == notchcheckdlg::kTotalRow || col == notchcheckdlg::kDiffCol)
                m_pGrid->SetCellEditable(row, col, false);
        }
}

CNotchCheckDlg::~CNotchCheckDlg()
{
    if (!m_pGrid->parent())
        delete m_pGrid;
}

CNotchCheckDlg::Side CNotchCheckDlg::Prepare(const CDrawNotches* group, int dir) const
{
    Side side;
    if (!group)
        return side;
    std::array<float, kShown> s{};
    std::copy_n(group->m_afSpacing.begin(), kShown, s.begin());
    if ((dir != 0) != group->IsFromEnd()) {
        side.reversed = true;
        side.reversedCount = static_cast<int>(std::find(s.begin(), s.end(), 0.0f) - s.begin());
        std::reverse(s.begin(), s.begin() + side.reversedCount);
    }
    const float length = notchcheckdlg::GroupLineLength(group);
    const float factor = CheckUnitFactor(m_nUnit);
    for (int i = 0; i < kShown; ++i) {
        side.mm[i] = group->IsRatioMode() ? s[i] * length : s[i];
        side.shown[i] = side.mm[i] * factor;
    }
    return side;
}

void CNotchCheckDlg::LoadValues()
{
    if (!m_pGrid->HasWindow()) {
        const QSize sz = m_pFrame->size();
        m_pGrid->Create(CRect{0, 0, sz.width(), sz.height()}, m_pFrame, IDC_NOTCH_CHECK_GRID,
                        WS_CHILD | WS_VISIBLE | WS_BORDER);
        for (int col = 0; col < notchcheckdlg::kCols; ++col)
            m_pGrid->SetWidthOfColumn(col, sz.width() / 4);
        m_pGrid->RecalcScrollBars();
    }
    m_side[0] = Prepare(m_pMoving, m_nMovingDir);
    m_side[1] = Prepare(m_pFixed, m_nFixedDir);
    for (int i = 0; i < kShown; ++i) {
        m_pGrid->SetCellReal(i + 1, 1, m_side[0].shown[i]);
        m_pGrid->SetCellReal(i + 1, 2, m_side[1].shown[i]);
        m_pGrid->SetCellReal(i + 1, 3, m_side[0].shown[i] - m_side[1].shown[i]);
        // What the cells hold (a real cell keeps finite values): OK compares against it.
        m_side[0].shown[i] = m_pGrid->GetCellReal(i + 1, 1);
        m_side[1].shown[i] = m_pGrid->GetCellReal(i + 1, 2);
    }
    const float factor = CheckUnitFactor(m_nUnit);
    const float total1 = notchcheckdlg::GroupLineLength(m_pMoving) * factor,
                total2 = notchcheckdlg::GroupLineLength(m_pFixed) * factor;
    m_pGrid->SetCellReal(notchcheckdlg::kTotalRow, 1, total1);
    m_pGrid->SetCellReal(notchcheckdlg::kTotalRow, 2, total2);
    m_pGrid->SetCellReal(notchcheckdlg::kTotalRow, 3, total1 - total2);
}

void CNotchCheckDlg::OnOK()
{
    CDrawNotches* groups[2] = {m_pMoving, m_pFixed};
    static const char* const overflow[2] = {"移动端刀口位置输入溢出,请重新输入", "不动端刀口位置输入溢出,请重新输入"};
    const float toMm = notchcheckdlg::ToMillimetres(m_nUnit);
    std::array<float, kShown> spacing[2];
    bool changed[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        CDrawNotches* group = groups[k];
        const Side& side = m_side[k];
        float entered[kShown];
        float sum = 0.0f;
        // A cell left as it was shown counts with the spacing it stands for, not its shown value
        // converted back.
        for (int i = 0; i < kShown; ++i) {
            entered[i] = m_pGrid->GetCellReal(i + 1, k + 1);
            sum += entered[i] != side.shown[i] ? entered[i] * toMm : side.mm[i];
        }
        const float length = notchcheckdlg::GroupLineLength(group);
        if (group && sum > length) {
            ShowMessageBox(overflow[k], MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (!group)
            continue;
        // Back into the group's own order. A cell left as it was shown keeps the group's spacing
        // exactly; an edited one is converted.
        std::array<float, kShown> mm{};
        std::array<bool, kShown> edited{};
        for (int i = 0; i < kShown; ++i) {
            mm[i] = entered[i] * toMm;
            edited[i] = entered[i] != side.shown[i];
        }
        if (side.reversed) {
            std::reverse(mm.begin(), mm.begin() + side.reversedCount);
            std::reverse(edited.begin(), edited.begin() + side.reversedCount);
        }
        for (int i = 0; i < kShown; ++i) {
            if (!edited[i]) {
                spacing[k][i] = group->m_afSpacing[i];
                continue;
            }
            if (group->IsRatioMode()) {
                // A line of no length has no fractions to give.
                if (!(length > 0.0f)) {
                    ShowMessageBox(overflow[k], MB_OK | MB_ICONEXCLAMATION);
                    return;
                }
                mm[i] /= length;
            }
            if (!std::isfinite(mm[i])) {
                ShowMessageBox(overflow[k], MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            spacing[k][i] = mm[i];
            changed[k] = changed[k] || spacing[k][i] != group->m_afSpacing[i];
        }
    }
    if (changed[0] || changed[1]) {
        // The pieces that hold a changed group, each with the copy that takes its place.
        std::vector<CDrawObj*> oldPieces;
        std::vector<std::unique_ptr<CDrawPiece>> copies;
        CDrawNotches* inCopy[2] = {nullptr, nullptr};
        bool inPlace[2] = {false, false};
        for (int k = 0; k < 2; ++k) {
            if (!changed[k])
                continue;
            CDrawPiece* piece = groups[k]->m_pPiece;
            const bool held = m_pDoc && piece && piece->m_nIndex >= 0 && m_pDoc->GetObjectAt(piece->m_nIndex) == piece;
            if (!held) {
                inPlace[k] = true;
                continue;
            }
            const auto at = std::find(oldPieces.begin(), oldPieces.end(), piece);
            CDrawPiece* copy = nullptr;
            if (at == oldPieces.end()) {
                std::unique_ptr<CDrawPiece> made(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
                if (!made)
                    return; // the piece can't be copied: nothing is stored
                copies.push_back(std::move(made));
                oldPieces.push_back(piece);
                copy = copies.back().get();
            } else {
                copy = copies[static_cast<size_t>(at - oldPieces.begin())].get();
            }
            inCopy[k] = dynamic_cast<CDrawNotches*>(piece_work_copy::Counterpart(*piece, *copy, groups[k]));
            if (!inCopy[k])
                return; // the piece can't be copied as it stands: nothing is stored
        }
        // The copies first: a group of the document's own is written only once their replacement
        // is done, so that a failed one changes nothing.
        for (int k = 0; k < 2; ++k)
            if (inCopy[k])
                std::copy(spacing[k].begin(), spacing[k].end(), inCopy[k]->m_afSpacing.begin());
        if (!copies.empty()) {
            std::vector<CDrawObj*> newPieces;
            for (auto& copy : copies) {
                copy->RefitMarks(true);
                newPieces.push_back(copy.get());
            }
            if (!m_pDoc->ReplaceObjectsPairwise(oldPieces.data(), newPieces.data(), static_cast<int>(oldPieces.size())))
                return;
            for (auto& copy : copies)
                copy.release();
            for (int k = 0; k < 2; ++k)
                if (inCopy[k])
                    groups[k] = inCopy[k];
            m_pMoving = groups[0];
            m_pFixed = groups[1];
            if (auto* document = dynamic_cast<CDocument*>(m_pDoc))
                document->SetModifiedFlag();
        }
        for (int k = 0; k < 2; ++k) {
            if (!inPlace[k])
                continue;
            std::copy(spacing[k].begin(), spacing[k].end(), groups[k]->m_afSpacing.begin());
            groups[k]->BuildMarks(nullptr, nullptr);
        }
    }
    accept();
}
