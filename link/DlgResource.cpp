/*
 * Builds a fixed-size modal list dialog and runs it for one choice. The constructor lays out the
 * widgets and gives them their texts; RunResourceChooser then fills the list and blocks until the
 * dialog closes. okFlag records whether the choice was confirmed, while the chosen name travels
 * separately through the global LinkState::VisaResourceName.
 */
#include "link/DlgResource.h"

#include "core/Texts.h"
#include "link/LinkState.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
// Twips to pixels at 96 dpi.
QRect twips(int l, int t, int w, int h) {
    // 1440 twips per inch over 96 pixels per inch gives 15 twips per pixel. The division
    // truncates: 1080, 2640, 1215, 375 becomes 72, 176, 81, 25.
    return {l / 15, t / 15, w / 15, h / 15};
}
} // namespace

DlgResource::DlgResource(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DlgResource"));
    setWindowTitle(QStringLiteral("Dialog Caption"));
    setModal(true);
    setFixedSize(5580 / 15, 3195 / 15);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(twips(1080, 2640, 1215, 375));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(twips(2880, 2640, 1215, 375));
    lstRsource = new QLabel(QStringLiteral("Resource List"), this);
    lstRsource->setObjectName(QStringLiteral("lstRsource"));
    lstRsource->setGeometry(twips(240, 240, 3615, 255));
    cmbResource = new QListWidget(this);
    cmbResource->setObjectName(QStringLiteral("cmbResource"));
    cmbResource->setGeometry(twips(240, 600, 5175, 1815));
    setTabOrder(OKButton, CancelButton);
    setTabOrder(CancelButton, cmbResource);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &DlgResource::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &DlgResource::CancelButton_Click);
    connect(cmbResource, &QListWidget::itemDoubleClicked, this, &DlgResource::cmbResource_DblClick);
    // Must follow the creation of the widgets, as it writes through their pointers. A language
    // other than Chinese or English keeps the texts set above.
    LoadDlgResource(Lang::UILanguage);
}

void DlgResource::LoadDlgResource(int language) {
    if (language == Lang::Chinese) {
        setWindowTitle(QStringLiteral("当前系统中的资源"));
        lstRsource->setText(QStringLiteral("选择设备资源"));
        OKButton->setText(QStringLiteral("确定"));
        CancelButton->setText(QStringLiteral("取消"));
    } else if (language == Lang::English) {
        setWindowTitle(QStringLiteral("Resource "));
        lstRsource->setText(QStringLiteral("Choose a resource"));
        OKButton->setText(QStringLiteral("OK"));
        CancelButton->setText(QStringLiteral("Cancel"));
    }
}

void DlgResource::OKButton_Click() {
    const auto* item = cmbResource->currentItem();
    // An item can be current without being selected, so both are tested. With nothing selected the
    // name becomes empty, yet the dialog still accepts and RunResourceChooser returns true.
    LinkState::VisaResourceName = item && item->isSelected() ? item->text() : QString();
    okFlag = true;
    accept();
}

void DlgResource::cmbResource_DblClick() {
    OKButton_Click();
}

void DlgResource::CancelButton_Click() {
    // VisaResourceName is left as it was.
    okFlag = false;
    reject();
}

bool RunResourceChooser(const QStringList& names, QWidget* parent) {
    DlgResource dlg(parent);
    dlg.cmbResource->clear();
    dlg.cmbResource->addItems(names);
    dlg.exec();
    // A close by the window's close box counts as Cancel.
    return dlg.result() == QDialog::Accepted && dlg.GetOkCancel();
}
