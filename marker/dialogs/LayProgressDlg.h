// CLayProgressDlg: the modal window over an automatic lay. It shows the figures of the best lay
// found so far (each report posted from the lay's thread) and a Stop button that asks the search
// to end; the search keeps its best lay. Closing the window asks the same. The window closes
// itself once the view says the lay has ended (Finish).
#pragma once

#include "Nester.h"

#include <QDialog>

#include <atomic>
#include <functional>

class QLabel;
class QPushButton;

class CLayProgressDlg : public QDialog {
public:
    // The figures of one report.
    struct Figures {
        double usedLength = 0.0;  // millimetres
        double utilisation = 0.0; // 0..1
        int placed = 0;
        int unplaced = 0;
        double seconds = 0.0;
    };

    // stop: the flag the search watches; it must outlive the window.
    CLayProgressDlg(std::atomic<bool>* stop, int copies, QWidget* parent = nullptr);

    // On the user-interface thread: shows a report's figures.
    void ShowReport(const Figures& figures);
    // The lay has ended: the window closes (the modal loop returns).
    void Finish();
    // The Stop button: the search is asked to end; the window waits for it.
    void OnStop();

    int Reports() const { return m_reports; }
    const Figures& LastReport() const { return m_last; }
    QPushButton* StopButton() const { return m_stopButton; }
    // Called with each report as it is shown (the user-interface thread): whoever shows the
    // figures elsewhere too.
    std::function<void()> m_onFigures;
    // Called after each report is shown (the user-interface thread), with the reports so far.
    std::function<void(int)> m_onReport;

protected:
    void reject() override; // Esc or the window's close box: Stop
    void closeEvent(QCloseEvent* event) override;

private:
    std::atomic<bool>* m_stop;
    QLabel* m_figures = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_stopButton = nullptr;
    int m_reports = 0;
    Figures m_last;
    bool m_finished = false;
};

// The engine's progress report for the window: copies the figures and posts them to the window's
// thread (a queued call, dropped once the window is gone); it never waits.
nest::NestProgress MakeLayProgressPoster(CLayProgressDlg* dialog);
