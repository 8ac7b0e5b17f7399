#pragma once
// The New Document and Open Document dialogs: each records the kind chosen in DocKind and sets
// DialogOK on OK; the main window then starts the matching command.
#include <QDialog>
#include <vector>

class QGroupBox;
class QPushButton;
class QRadioButton;

// True while a job or a window's loop holds the documents' records: a data sheet can be neither
// started nor opened then.
bool SheetCommandsWait();
// True while a job, a connect or a Controller item holds the settings record: no control file can
// be started or opened then.
bool CtrlFileCommandsWait();

class DocKindDialog : public QDialog {
    Q_OBJECT
public:
    std::vector<QRadioButton*> NewOption;
    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    // Option 0, the data sheet, is offered only while nothing holds the documents' records, option
    // 1, the Controller, only while nothing holds the settings record; the first offered is chosen.
    void offerFiles();
    DocKindDialog(const QString& objectName, const QString& caption, const QStringList& kinds, int columns,
                  QWidget* parent);
};

class frmNewDoc : public DocKindDialog {
    Q_OBJECT
public:
    explicit frmNewDoc(QWidget* parent = nullptr);
    void Form_Load();
};

class frmOpenDoc : public DocKindDialog {
    Q_OBJECT
public:
    explicit frmOpenDoc(QWidget* parent = nullptr);
    void Form_Load();
};
