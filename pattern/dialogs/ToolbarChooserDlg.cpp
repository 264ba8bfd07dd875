#include "dialogs/ToolbarChooserDlg.h"

#include "app/Resource.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

const unsigned CToolbarChooserDlg::kBarIds[kBoxes] = {
    ID_STANDARD_TOOLBAR,       ID_VIEW_DRAWING_TOOLBAR, ID_VIEW_PIECE_TOOLBAR,   ID_VIEW_DART_TOOLBAR,  ID_VIEW_PLEAT_TOOLBAR,
    ID_VIEW_ANNOTATION_TOOLBAR, ID_VIEW_SEAM_TOOLBAR, ID_VIEW_MEASURE_TOOLBAR, ID_VIEW_CHECK_TOOLBAR,
};

CToolbarChooserDlg::CToolbarChooserDlg(QWidget* parent) : CDialog(IDD_TOOLBAR_CHOOSER, parent)
{
    setWindowTitle(QStringLiteral("选择工具条"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("请选择显示的工具条"), this);
    auto* grid = new QGridLayout(group);
    const char* names[kBoxes] = {"标准工具条", "标准绘图", "样片处理", "省", "褶", "标注", "缝边", "测量", "检查"};
    for (int i = 0; i < kBoxes; ++i) {
        m_pBox[i] = new QCheckBox(QString::fromUtf8(names[i]), group);
        grid->addWidget(m_pBox[i], i / 3, i % 3);
    }
    const char* unbound[3] = {"绘图II", "显示", "属性"};
    for (int i = 0; i < 3; ++i) {
        m_pUnbound[i] = new QCheckBox(QString::fromUtf8(unbound[i]), group);
        grid->addWidget(m_pUnbound[i], 3, i);
    }
    layout->addWidget(group);
    AddOkCancel(layout);
}

void CToolbarChooserDlg::LoadValues()
{
    for (int i = 0; i < kBoxes; ++i)
        m_pBox[i]->setChecked(m_bShow[i] != 0);
}

void CToolbarChooserDlg::StoreValues()
{
    for (int i = 0; i < kBoxes; ++i)
        m_bShow[i] = m_pBox[i]->isChecked() ? 1 : 0;
}
