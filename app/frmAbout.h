#pragma once
// The About box: title, version, the maker's notice and warning, and a button that starts a
// system-information program of this machine.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

// The program's version text, shown on the splash window and in the About box.
QString AppVersionText();

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    // Starts the first system-information program found on the search path, or says that none is
    // available. Returns whether one was started.
    static bool StartSysInfo();
    // The programs looked for, in order.
    static QStringList SysInfoCandidates();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
