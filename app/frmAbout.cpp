/*
 * Builds the modal About box in code and answers its two buttons and the F2 key. The constructor
 * creates and names the widgets, lays them out and then calls Form_Load to apply the texts of the
 * current UI language. The system-information button tries a list of programs and falls back to a
 * message box. The version label and the F2 message both take their number from AppVersionText.
 */
#include "app/frmAbout.h"

#include "app/ShellTexts.h"
#include "app/TextTables.h"
#include "core/Prompts.h"
#include "core/Texts.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

QString AppVersionText() {
    return QStringLiteral("00.01.06");
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tracemonde"));
    setModal(true);
    setMinimumSize(400, 250);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    lblTitle = new QLabel(QStringLiteral("Tracemonde for QM7200D Series"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    // The title scales with the default font: a 10 point default gives 14 points.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = new QLabel(QStringLiteral("Version ") + AppVersionText(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDisclaimer = new QLabel(this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true); // Enter closes; Esc closes through reject()
    cmdSysInfo = new QPushButton(QStringLiteral("System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Dialog buttons are auto-default unless told otherwise; with the focus here, Enter would then
    // start a program instead of pressing OK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    // Makes a sunken separator owned by the dialog; the index goes into its object name, so each
    // call needs its own.
    auto line = [this](int i) {
        auto* l = new QFrame(this);
        l->setObjectName(ShellTexts::arrayName(QStringLiteral("Line1"), i));
        l->setFrameShape(QFrame::HLine);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };

    auto* head = new QHBoxLayout;
    head->addWidget(picIcon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->addWidget(lblTitle);
    titles->addWidget(lblVersion);
    titles->addWidget(line(0));
    titles->addWidget(lblDescription);
    head->addLayout(titles, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto* foot = new QHBoxLayout;
    foot->addWidget(lblDisclaimer, 1);
    foot->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    // The stretch takes the spare height, which keeps the second separator and the buttons at the
    // bottom.
    layout->addStretch(1);
    layout->addWidget(line(1));
    layout->addLayout(foot);

    // Must stay last: the text loader is given just the dialog, so its widgets have to exist by
    // now.
    Form_Load();
}

void frmAbout::Form_Load() {
    TextTables::LoadAboutText(this, Lang::UILanguage);
}

void frmAbout::cmdOK_Click() {
    accept();
}

void frmAbout::cmdSysInfo_Click() {
    StartSysInfo();
}

QStringList frmAbout::SysInfoCandidates() {
    return {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
            QStringLiteral("gnome-system-monitor"), QStringLiteral("lshw-gtk")};
}

// A program that is found but fails to start does not end the search: if hardinfo2 is missing and
// hardinfo will not start, kinfocenter is tried next. The message appears once the list is
// exhausted.
bool frmAbout::StartSysInfo() {
    for (const QString& name : SysInfoCandidates()) {
        const QString path = QStandardPaths::findExecutable(name);
        // Started detached, the program keeps running after the About box or the whole application
        // closes.
        if (!path.isEmpty() && QProcess::startDetached(path, {})) return true;
    }
    MsgBox(Lang::MessageText[6], Prompt::Ok, Prompt::NoIcon, AppTitle());
    return false;
}

void frmAbout::keyPressEvent(QKeyEvent* e) {
    // Keys the buttons do not use come here, so F2 works wherever the focus is.
    if (e->key() == Qt::Key_F2) {
        // The suffixes turn 00.01.06 into 00.01.06.00.00; the wording stays Chinese in either UI
        // language.
        MsgBox(QStringLiteral("当前工程模式版本号为：") + AppVersionText() + QStringLiteral(".00") +
                   QStringLiteral(".00"),
               Prompt::Ok, Prompt::NoIcon, AppTitle());
        return;
    }
    // The base class handles Enter and Esc, so other keys have to be passed on.
    QDialog::keyPressEvent(e);
}
