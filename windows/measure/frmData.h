#pragma once
// The data window: the samples of one source (CH1, CH2 or the logic analyser) as a table of number,
// time and voltage, the setting label of the last download, the source options and the refresh and
// export buttons. Its record is DataDoc(tag); the table is a model, so 17000 rows cost no widgets.
#include "windows/measure/TableWindow.h"

#include <array>

class DataTableModel;
class QButtonGroup;
class QRadioButton;
class QTableView;

class frmData : public TableWindow {
    Q_OBJECT
public:
    explicit frmData(QWidget* parent = nullptr);
    ~frmData() override;

    std::array<QRadioButton*, 3> OptionCH{};
    QTableView* MeasureView = nullptr;
    DataTableModel* model = nullptr;

    // The public operations.
    void Form_Load();
    void LoadData();

    void Form_Resize();
    void Timer1_Timer();
    void OptionCH_Click(int index);
    void cmdExport_Click();

    // The layout the Data Browser gives every data window: CH2 moved next to CH1 and the LA option
    // hidden and disabled.
    void applySheetLayout();

    // RefreshTarget.
    bool& autoRefreshOn(int slot) override;
    void load() override { LoadData(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void Form_Unload() override;

private:
    void StartDispData();
    void DispData();
    void ShowData();
    void setColumnWidths(bool whole);
    void selectOption(int i, bool on);

    QButtonGroup* options = nullptr;
    bool firstTick = false;
};
