#pragma once
// The measurement window: the 18 measurements of one channel with their limits and verdicts, the
// setting label of the last download, the channel options and the refresh, pass/fail and export
// buttons. Its record is MeasureDoc(tag).
#include "windows/measure/TableWindow.h"

#include <array>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmMeasure : public TableWindow {
    Q_OBJECT
public:
    explicit frmMeasure(QWidget* parent = nullptr);
    ~frmMeasure() override;

    std::array<QRadioButton*, 2> OptionCH{};
    QToolButton* cmdPassFailed = nullptr;
    QTreeWidget* MeasureView = nullptr;
    // Hidden scratch controls that the limit writers fill.
    QLineEdit* txtValue = nullptr;
    QComboBox* combUnit = nullptr;

    // The public operations.
    void ExportMeasureFileProc(const QString& file, int index);
    void StartDispMeasure();
    void Form_Load();
    void LoadMeasure();
    void DispMeasure(int index);

    void Form_Resize();
    void Timer1_Timer();
    void cmdExport_Click();
    void cmdPassFailed_Click();

    // RefreshTarget.
    bool& autoRefreshOn(int slot) override;
    void load() override { LoadMeasure(); }

    // Writes the limits dialog's texts; set by app/ (see MeasureWindows).
    static std::function<void(QWidget*)> passFailTexts;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void Form_Unload() override;

private:
    QTreeWidgetItem* rowLine(int i);
    void ShowMeasure();
    void setColumnWidths();
    // The window width at which each of the five equal columns holds the widest type whole.
    int widthShowingEveryType();
    void selectOption(int i, bool on);

    QButtonGroup* options = nullptr;
    bool firstTick = false;
};
