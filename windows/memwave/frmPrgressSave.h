#pragma once
// The small progress window of the CSV export. It cannot be closed while rows are written.
#include <QWidget>

class QProgressBar;

namespace MemWaveState {
// True while a CSV export writes its rows.
extern bool CsvSaving;
} // namespace MemWaveState

class frmPrgressSave : public QWidget {
    Q_OBJECT
public:
    explicit frmPrgressSave(QWidget* owner = nullptr);

    void setProgress(int percent);
    QProgressBar* ProgressBar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};
