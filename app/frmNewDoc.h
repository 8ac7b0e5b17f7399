#pragma once
// The New Document and Open Document dialogs: each records the kind chosen in DocKind and sets
// DialogOK on OK; the main window then starts the matching command.
#include <QDialog>
#include <vector>

class QGroupBox;
class QPushButton;
class QRadioButton;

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
