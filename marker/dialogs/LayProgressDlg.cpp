#include "dialogs/LayProgressDlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

CLayProgressDlg::CLayProgressDlg(std::atomic<bool>* stop, int copies, QWidget* parent) : QDialog(parent), m_stop(stop)
{
    setWindowTitle(QString::fromUtf8("自动排料"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_state = new QLabel(QString::fromUtf8("正在排料：%1片").arg(copies), this);
    m_figures = new QLabel(QString::fromUtf8("尚无排料结果"), this);
    m_figures->setMinimumWidth(280);
    m_stopButton = new QPushButton(QString::fromUtf8("停止"), this);
    layout->addWidget(m_state);
    layout->addWidget(m_figures);
    layout->addWidget(m_stopButton, 0, Qt::AlignRight);
    connect(m_stopButton, &QPushButton::clicked, this, [this] { OnStop(); });
}

void CLayProgressDlg::ShowReport(const Figures& f)
{
    ++m_reports;
    m_last = f;
    const int seconds = static_cast<int>(f.seconds);
    m_figures->setText(QString::fromUtf8("已用长度(cm) %1\n用料率(%) %2\n已排:%3  未排:%4\n用时(m:s) %5:%6")
                           .arg(f.usedLength * 0.1, 0, 'f', 2)
                           .arg(f.utilisation * 100.0, 0, 'f', 2)
                           .arg(f.placed)
                           .arg(f.unplaced)
                           .arg(seconds / 60)
                           .arg(seconds % 60, 2, 10, QChar('0')));
    if (m_onFigures)
        m_onFigures();
    if (m_onReport)
        m_onReport(m_reports);
}

void CLayProgressDlg::OnStop()
{
    if (m_stop)
        m_stop->store(true);
    m_stopButton->setEnabled(false);
    m_state->setText(QString::fromUtf8("正在停止，保留最好的排料…"));
}

void CLayProgressDlg::Finish()
{
    m_finished = true;
    accept();
}

void CLayProgressDlg::reject()
{
    if (m_finished)
        QDialog::reject();
    else
        OnStop();
}

void CLayProgressDlg::closeEvent(QCloseEvent* event)
{
    if (m_finished) {
        QDialog::closeEvent(event);
        return;
    }
    OnStop();
    event->ignore();
}
