#include "dialogs/CheckDlg.h"

#include "GradingSpace.h"
#include "GridCtrl.h"
#include "SizeTableWidgets.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "app/DesignDoc.h"
#include "cutpieces/DrawCutPiece.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawButtons.h"
#include "marks/DrawNotches.h"
#include "view/DesignView.h"

#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace checkdlg {

constexpr int kFrameWidth = 440;
constexpr int kFrameHeight = 230;

// A spacing as the check shows it: a spacing that is not set (not above 0) shows 0.
float ShownSpacing(float mm) { return std::isfinite(mm) && mm > 0.0f ? mm : 0.0f; }

// The notch group's first spacings in mm on a line of length len.
std::array<float, CCheckDlg::kSpacingRows> FirstSpacings(const CDrawNotches* group, float len)
{
    std::array<float, CCheckDlg::kSpacingRows> out{};
    if (!group)
        return out;
    const CDrawNotches::NotchArray mm = group->GetSpacingsInMm(len);
    for (int k = 0; k < CCheckDlg::kSpacingRows; ++k)
        out[static_cast<size_t>(k)] = ShownSpacing(mm[static_cast<size_t>(k)]);
    return out;
}

// The notch group built again on its line after new spacings.
void RebuildNotches(CDrawPiece* piece, CDrawNotches* group, CDrawObj* line)
{
    group->m_afPosition.fill(0.0f);
    group->m_pElement = line;
    group->UpdatePositions();
    if (piece->IsOutlineElement(line))
        group->BuildMarks(line, piece->GetSeamLine(line), true);
    else
        group->BuildMarks(line, nullptr, false);
}

std::vector<std::string> WorkspaceSizeNames()
{
    std::vector<std::string> names;
    for (const PieceSizeRecord& size : theGradingSpace.sizes)
        names.push_back(size.Name());
    return names;
}

} // namespace checkdlg

// ---- Making the checks ----

CCheckDlg::CCheckDlg(QWidget* parent, CheckMode mode) : CDialog(IDD_CHECK, parent), m_nMode(mode)
{
    setWindowTitle(QStringLiteral("检查对话框"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_pTab = new QTabBar(this);
    m_pTab->setObjectName(QString::number(IDC_CHECK_TAB));
    m_pTab->setExpanding(false);
    layout->addWidget(m_pTab);
    m_pFrame = new QWidget(this);
    m_pFrame->setObjectName(QString::number(IDC_CHECK_GRID));
    m_pFrame->setFixedSize(checkdlg::kFrameWidth, checkdlg::kFrameHeight);
    layout->addWidget(m_pFrame);
    AddOkCancel(layout);
    connect(m_pTab, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
    m_pGrid = new CGridCtrl(1, 1, 1, 1);
}

CCheckDlg::~CCheckDlg()
{
    if (!m_pGrid->parent())
        delete m_pGrid;
}

CCheckDlg* CCheckDlg::CreateNotchSpacingCheck(QWidget* parent, CDrawCutPiece* piece1, CDrawCutPiece* piece2,
                                              CDrawObj* line1, CDrawObj* line2, CDrawNotches* notches1,
                                              CDrawNotches* notches2)
{
    auto* dlg = new CCheckDlg(parent, CHECK_NOTCH_SPACING);
    CDrawCutPiece* pieces[2] = {piece1, piece2};
    CDrawObj* lines[2] = {line1, line2};
    for (int k = 0; k < 2; ++k) {
        dlg->m_strName[k] = pieces[k] ? PieceName(pieces[k]) : std::string();
        dlg->m_strMaterial[k] = pieces[k] ? PieceMaterial(pieces[k]) : std::string();
        dlg->m_nPart[k] = CheckPartNumber(pieces[k], lines[k]);
    }
    dlg->m_bHasNotches = notches1 && notches2;
    dlg->m_strFirstSize = piece1 ? PieceSizeName(piece1) : std::string();
    dlg->LoadValues();
    dlg->show();
    return dlg;
}

CCheckDlg* CCheckDlg::CreateButtonCheck(QWidget* parent, CDrawCutPiece* piece, CDrawObj* line, CDrawButtons* row)
{
    auto* dlg = new CCheckDlg(parent, CHECK_BUTTONS);
    dlg->m_strName[0] = piece ? PieceName(piece) : std::string();
    dlg->m_strMaterial[0] = piece ? PieceMaterial(piece) : std::string();
    dlg->m_nPart[0] = CheckPartNumber(piece, line);
    dlg->m_nButtonCount = row ? std::clamp(row->m_nCount, 0, CDrawButtons::kMostButtons) : 0;
    dlg->m_strFirstSize = piece ? PieceSizeName(piece) : std::string();
    dlg->LoadValues();
    dlg->show();
    return dlg;
}

CCheckDlg* CCheckDlg::CreateMatchingCheck(QWidget* parent, std::vector<float> totals1, std::vector<float> totals2,
                                          std::vector<std::string> sizeNames)
{
    auto* dlg = new CCheckDlg(parent, CHECK_MATCHING);
    dlg->m_totals[0] = std::move(totals1);
    dlg->m_totals[1] = std::move(totals2);
    dlg->m_sizeNames = std::move(sizeNames);
    dlg->LoadValues();
    dlg->show();
    return dlg;
}

CCheckDlg* CCheckDlg::CreateNotchPositionCheck(QWidget* parent, std::vector<NotchCheckGroup::Values> values1,
                                               std::vector<NotchCheckGroup::Values> values2,
                                               std::vector<std::string> sizeNames, int a, int b,
                                               std::vector<float> totals1, std::vector<float> totals2,
                                               std::string currentSize)
{
    auto* dlg = new CCheckDlg(parent, CHECK_NOTCH_POSITIONS);
    dlg->m_values[0] = std::move(values1);
    dlg->m_values[1] = std::move(values2);
    dlg->m_sizeNames = std::move(sizeNames);
    dlg->m_nColumns[0] = std::clamp(a, 0, NotchCheckGroup::kCapacity);
    dlg->m_nColumns[1] = std::clamp(b, 0, NotchCheckGroup::kCapacity);
    dlg->m_totals[0] = std::move(totals1);
    dlg->m_totals[1] = std::move(totals2);
    dlg->m_strFirstSize = std::move(currentSize);
    dlg->LoadValues();
    dlg->show();
    return dlg;
}

// ---- The grid ----

void CCheckDlg::MakeGrid(int rows, int cols)
{
    CGridCtrl::SetDisplayUnit(g_nDisplayUnit);
    if (!m_pGrid->HasWindow())
        m_pGrid->Create(CRect{0, 0, checkdlg::kFrameWidth, checkdlg::kFrameHeight}, m_pFrame, IDC_CHECK_GRID,
                        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    m_pGrid->SetNumRows(rows);
    m_pGrid->SetNumColumns(cols);
    const int width = (checkdlg::kFrameWidth - 4) / std::max(cols, 1);
    for (int col = 0; col < cols; ++col)
        m_pGrid->SetWidthOfColumn(col, width);
    for (int row = 1; row < rows; ++row)
        for (int col = 1; col < cols; ++col) {
            m_pGrid->SetCellKind(row, col, GCK_REAL);
            m_pGrid->SetCellEditable(row, col, false);
        }
    m_pGrid->RecalcScrollBars();
}

void CCheckDlg::PutReal(int row, int col, float mm, bool editable)
{
    // The grading program's real cells refuse a value while they may not be edited.
    m_pGrid->SetCellEditable(row, col, true);
    m_pGrid->SetCellReal(row, col, mm);
    m_pGrid->SetCellEditable(row, col, editable);
}

void CCheckDlg::PutText(int row, int col, const std::string& text) { m_pGrid->SetCellTextByKind(row, col, text); }

void CCheckDlg::FillSizeTabs(const std::vector<std::string>& names)
{
    const QSignalBlocker quiet(m_pTab);
    while (m_pTab->count() > 0)
        m_pTab->removeTab(0);
    for (const std::string& name : names)
        m_pTab->addTab(GbQString(name));
}

int CCheckDlg::GetSelectedTab() const { return m_pTab->count() > 0 ? m_pTab->currentIndex() : -1; }

void CCheckDlg::LoadValues()
{
    switch (m_nMode) {
    case CHECK_NOTCH_SPACING: LoadSpacingCheck(); break;
    case CHECK_BUTTONS: LoadButtonCheck(); break;
    case CHECK_MATCHING: LoadMatchingCheck(); break;
    case CHECK_NOTCH_POSITIONS: {
        FillSizeTabs(m_sizeNames);
        const int rows = std::max(m_nColumns[0], m_nColumns[1]);
        MakeGrid(rows + 2, 4);
        static const char* const headings[] = {"号型", "间距1", "间距2", "差值1-2"};
        for (int col = 0; col < 4; ++col)
            PutText(0, col, headings[col]);
        for (int k = 1; k <= rows; ++k) {
            char text[32];
            std::snprintf(text, sizeof text, "刀口%d", k);
            PutText(k, 0, text);
        }
        PutText(rows + 1, 0, "净边总长度");
        const auto at = std::find(m_sizeNames.begin(), m_sizeNames.end(), m_strFirstSize);
        if (at == m_sizeNames.end())
            return;
        const int index = static_cast<int>(at - m_sizeNames.begin());
        {
            const QSignalBlocker quiet(m_pTab);
            m_pTab->setCurrentIndex(index);
        }
        ShowPositionSize(index);
        break;
    }
    }
}

void CCheckDlg::OnTabChanged(int index)
{
    if (index < 0)
        return;
    if (m_nMode == CHECK_NOTCH_POSITIONS) {
        ShowPositionSize(index);
    } else if (m_nMode == CHECK_NOTCH_SPACING) {
        if (m_nShownTab >= 0)
            TakeSpacingSize(m_nShownTab);
        ShowSpacingSize(index, false);
    } else {
        return;
    }
    // The cells took the size's figures: the grid shows them.
    m_pGrid->viewport()->update();
}

void CCheckDlg::OnOK()
{
    const bool changed = (m_nMode == CHECK_NOTCH_SPACING && StoreSpacings()) || (m_nMode == CHECK_BUTTONS && StoreButtons());
    if (changed)
        NoteGradingWorkChanged();
    if (auto* view = dynamic_cast<CDesignView*>(parentWidget())) {
        view->UpdateNestFrames();
        view->Invalidate(false);
    }
    accept();
}

// ---- Notch spacings of two lines ----

void CCheckDlg::LoadSpacingCheck()
{
    m_sizeNames = checkdlg::WorkspaceSizeNames();
    m_spacing.assign(m_sizeNames.size(), SpacingSize{});
    FillSizeTabs(m_sizeNames);
    MakeGrid(7, 4);
    static const char* const headings[] = {"号型", "间距1", "间距2", "差值1-2"};
    for (int col = 0; col < 4; ++col)
        PutText(0, col, headings[col]);
    for (int k = 1; k <= kSpacingRows; ++k)
        PutText(k, 0, "刀口" + std::to_string(k));
    PutText(6, 0, "净边总长度");
    const auto at = std::find(m_sizeNames.begin(), m_sizeNames.end(), m_strFirstSize);
    if (at == m_sizeNames.end())
        return;
    const int index = static_cast<int>(at - m_sizeNames.begin());
    {
        const QSignalBlocker quiet(m_pTab);
        m_pTab->setCurrentIndex(index);
    }
    ShowSpacingSize(index, true);
}

void CCheckDlg::ShowSpacingSize(int size, bool netLengths)
{
    if (size < 0 || size >= static_cast<int>(m_spacing.size()))
        return;
    SpacingSize& s = m_spacing[static_cast<size_t>(size)];
    const bool fresh = !s.shown;
    if (fresh) {
        bool both = false;
        // The size's own pieces and lines: net lengths on opening, whole lengths after a tab
        // change.
        CDrawNotches* groups[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k) {
            // By the size's name: the workspace's size table may have changed since the dialog
            // opened.
            const CheckSizeLine at = FindLineOfSize(m_strName[k], m_strMaterial[k], m_nPart[k],
                                                    m_sizeNames[static_cast<size_t>(size)], &theGradingSpace);
            s.length[static_cast<size_t>(k)] =
                netLengths ? CheckNetLength(at.piece, at.line) : CheckWholeLength(at.line);
            groups[k] = CheckNotchGroupOf(at.piece, at.line);
        }
        both = groups[0] && groups[1] && (!netLengths || m_bHasNotches);
        for (int k = 0; k < 2; ++k) {
            auto& v = s.values[static_cast<size_t>(k)];
            v = both ? checkdlg::FirstSpacings(groups[k], s.length[static_cast<size_t>(k)])
                     : std::array<float, kSpacingRows>{};
        }
        s.notches = both;
        s.shown = true;
    }
    const bool both = s.notches;
    for (int r = 0; r < kSpacingRows; ++r) {
        const float v1 = s.values[0][static_cast<size_t>(r)], v2 = s.values[1][static_cast<size_t>(r)];
        PutReal(r + 1, 1, v1, both);
        PutReal(r + 1, 2, v2, both);
        PutReal(r + 1, 3, v1 - v2, false);
        // What the cells hold (they keep single precision in the display unit): an edit is told
        // from it.
        if (both) {
            s.values[0][static_cast<size_t>(r)] = m_pGrid->GetCellReal(r + 1, 1);
            s.values[1][static_cast<size_t>(r)] = m_pGrid->GetCellReal(r + 1, 2);
        }
    }
    if (fresh)
        s.first = s.values;
    PutReal(6, 1, s.length[0], false);
    PutReal(6, 2, s.length[1], false);
    PutReal(6, 3, s.length[0] - s.length[1], false);
    m_nShownTab = size;
}

void CCheckDlg::TakeSpacingSize(int size)
{
    if (size < 0 || size >= static_cast<int>(m_spacing.size()))
        return;
    SpacingSize& s = m_spacing[static_cast<size_t>(size)];
    for (int r = 0; r < kSpacingRows; ++r)
        for (int k = 0; k < 2; ++k)
            if (m_pGrid->CanEditCell(r + 1, k + 1))
                s.values[static_cast<size_t>(k)][static_cast<size_t>(r)] = m_pGrid->GetCellReal(r + 1, k + 1);
}

bool CCheckDlg::StoreSpacings()
{
    bool changed = false;
    if (m_nShownTab >= 0)
        TakeSpacingSize(m_nShownTab);
    for (size_t i = 0; i < m_spacing.size(); ++i) {
        const SpacingSize& s = m_spacing[i];
        if (!s.shown || (s.values[0] == s.first[0] && s.values[1] == s.first[1]))
            continue;
        for (int k = 0; k < 2; ++k) {
            if (s.values[static_cast<size_t>(k)] == s.first[static_cast<size_t>(k)])
                continue;
            CDrawCutPiece* piece = FindPieceOfSize(m_strName[k], m_strMaterial[k], m_sizeNames[i], &theGradingSpace);
            if (!piece)
                continue;
            piece->NumberParts();
            CDrawObj* line = m_nPart[k] >= 0 ? piece->GetEntity(m_nPart[k]) : nullptr;
            CDrawNotches* group = CheckNotchGroupOf(piece, line);
            if (!group)
                continue;
            const float len = s.length[static_cast<size_t>(k)];
            // A ratio group on a line of no length has no ratios to give: it keeps its values.
            if (group->IsRatioMode() && !(len > 0.0f))
                continue;
            for (int r = 0; r < kSpacingRows; ++r) {
                const float v = s.values[static_cast<size_t>(k)][static_cast<size_t>(r)];
                // A cell left as shown keeps the group's own spacing exactly.
                if (v == s.first[static_cast<size_t>(k)][static_cast<size_t>(r)])
                    continue;
                const float stored = group->IsRatioMode() ? v / len : v;
                if (std::isfinite(stored) && group->m_afSpacing[static_cast<size_t>(r)] != stored) {
                    group->m_afSpacing[static_cast<size_t>(r)] = stored;
                    changed = true;
                }
            }
            checkdlg::RebuildNotches(piece, group, line);
        }
    }
    return changed;
}

// ---- A button row ----

void CCheckDlg::LoadButtonCheck()
{
    m_sizeNames = checkdlg::WorkspaceSizeNames();
    FillSizeTabs(m_sizeNames);
    {
        const QSignalBlocker quiet(m_pTab);
        const auto at = std::find(m_sizeNames.begin(), m_sizeNames.end(), m_strFirstSize);
        if (at != m_sizeNames.end())
            m_pTab->setCurrentIndex(static_cast<int>(at - m_sizeNames.begin()));
    }
    m_pTab->hide();
    const int count = m_nButtonCount;
    const int cols = count + 1;
    MakeGrid(static_cast<int>(m_sizeNames.size()) + 1, cols);
    PutText(0, 0, "号型");
    if (count >= 1)
        PutText(0, 1, "首粒扣");
    for (int j = 2; j <= count - 1; ++j)
        PutText(0, j, "扣" + std::to_string(j));
    if (count >= 2)
        PutText(0, count, "末粒扣");
    const std::vector<CheckSizeLine> lines = FindLineInSizes(m_strName[0], m_strMaterial[0], m_nPart[0], &theGradingSpace);
    m_buttons.assign(m_sizeNames.size(), ButtonSize{});
    for (size_t i = 0; i < m_sizeNames.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        PutText(row, 0, GbToUtf8(m_sizeNames[i]));
        // A size whose piece, line or row is missing shows zeros and is not written.
        const CheckSizeLine at = lines[i];
        const CDrawButtons* buttons = CheckButtonRowOf(at.piece, at.line);
        ButtonSize& b = m_buttons[i];
        b.hasRow = buttons != nullptr;
        if (buttons) {
            b.first = buttons->m_fFirst;
            b.last = buttons->m_fLast;
        }
        const float len = CheckWholeLength(at.line);
        const int own = buttons ? buttons->m_nCount : 0;
        const float spacing = own > 1 ? (len - b.first - b.last) / static_cast<float>(own - 1) : 0.0f;
        if (count >= 1)
            PutReal(row, 1, b.first, b.hasRow);
        for (int j = 2; j <= count - 1; ++j)
            PutReal(row, j, spacing, b.hasRow);
        if (count >= 2)
            PutReal(row, count, b.last, b.hasRow);
        if (count >= 1)
            b.first = m_pGrid->GetCellReal(row, 1);
        if (count >= 2)
            b.last = m_pGrid->GetCellReal(row, count);
    }
}

bool CCheckDlg::StoreButtons()
{
    bool changed = false;
    const int count = m_nButtonCount;
    if (count < 1)
        return false;
    for (size_t i = 0; i < m_buttons.size() && i < m_sizeNames.size(); ++i) {
        const ButtonSize& shown = m_buttons[i];
        const int row = static_cast<int>(i) + 1;
        const float first = m_pGrid->GetCellReal(row, 1);
        const float last = count >= 2 ? m_pGrid->GetCellReal(row, count) : shown.last;
        // Only the first and the last button are taken; a size left as shown keeps its row.
        if (!shown.hasRow || (first == shown.first && last == shown.last))
            continue;
        // The row's size by its name: the size table may have changed since the dialog opened.
        const CheckSizeLine at = FindLineOfSize(m_strName[0], m_strMaterial[0], m_nPart[0], m_sizeNames[i], &theGradingSpace);
        CDrawButtons* buttons = CheckButtonRowOf(at.piece, at.line);
        if (!buttons || !std::isfinite(first) || !std::isfinite(last))
            continue;
        const float len = CheckWholeLength(at.line);
        const bool one = buttons->m_nCount == 1;
        const float spacing = one ? buttons->m_fSpacing : (len - first - last) / static_cast<float>(buttons->m_nCount - 1);
        // A first or last button the row cannot be laid out with (a distance below 0, the buttons
        // beyond the end of the line) leaves the size's row as it was.
        if (!(first >= 0.0f) || (one ? !(first <= len) : !(last >= 0.0f) || !(spacing >= 0.0f)))
            continue;
        buttons->m_fFirst = first;
        if (!one) {
            // One button has no spacing and no last button of its own.
            buttons->m_fLast = last;
            buttons->m_fSpacing = spacing;
        }
        buttons->Layout(at.line);
        changed = true;
    }
    return changed;
}

// ---- Totals and positions ----

void CCheckDlg::LoadMatchingCheck()
{
    const size_t n = m_sizeNames.size();
    MakeGrid(static_cast<int>(n) + 1, 4);
    static const char* const headings[] = {"号型", "线条1", "线条2", "差值"};
    for (int col = 0; col < 4; ++col)
        PutText(0, col, headings[col]);
    for (size_t i = 0; i < n; ++i) {
        const int row = static_cast<int>(i) + 1;
        const float t1 = i < m_totals[0].size() ? m_totals[0][i] : 0.0f;
        const float t2 = i < m_totals[1].size() ? m_totals[1][i] : 0.0f;
        PutText(row, 0, GbToUtf8(m_sizeNames[i]));
        PutReal(row, 1, t1, false);
        PutReal(row, 2, t2, false);
        PutReal(row, 3, t1 - t2, false);
    }
}

void CCheckDlg::ShowPositionSize(int size)
{
    const int rows = std::max(m_nColumns[0], m_nColumns[1]);
    const auto value = [&](int k, int r) {
        const auto& v = m_values[k];
        return size >= 0 && static_cast<size_t>(size) < v.size() && r < NotchCheckGroup::kCapacity
                   ? v[static_cast<size_t>(size)][static_cast<size_t>(r)]
                   : 0.0f;
    };
    const auto total = [&](int k) {
        const auto& t = m_totals[k];
        return size >= 0 && static_cast<size_t>(size) < t.size() ? t[static_cast<size_t>(size)] : 0.0f;
    };
    for (int r = 0; r < rows; ++r) {
        PutReal(r + 1, 1, value(0, r), false);
        PutReal(r + 1, 2, value(1, r), false);
        PutReal(r + 1, 3, value(0, r) - value(1, r), false);
    }
    PutReal(rows + 1, 1, total(0), false);
    PutReal(rows + 1, 2, total(1), false);
    PutReal(rows + 1, 3, total(0) - total(1), false);
    m_nShownTab = size;
}
