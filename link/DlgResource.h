#pragma once
// The resource chooser: lists the resources found and leaves the chosen one in
// LinkState::VisaResourceName on OK or a double-click.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class DlgResource : public QDialog {
    Q_OBJECT
public:
    explicit DlgResource(QWidget* parent = nullptr);
    bool GetOkCancel() const { return okFlag; }
    void LoadDlgResource(int language);

    void OKButton_Click();
    void cmbResource_DblClick();
    void CancelButton_Click();

    QLabel* lstRsource = nullptr;
    QListWidget* cmbResource = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    bool okFlag = false;
};

// The caller's sequence: fill, show modally, report GetOkCancel.
bool RunResourceChooser(const QStringList& names, QWidget* parent = nullptr);
