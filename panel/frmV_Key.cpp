#include "panel/frmV_Key.h"

#include "link/LinkState.h"
#include "panel/KeyPad.h"
#include "panel/PanelState.h"
#include "windows/common/ZoomScroll.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>

frmV_Key::frmV_Key(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmV_Key"));
    setWindowTitle(QStringLiteral("Virtual Keyboard"));
    keys = new KeyPad(this, [](const QString& line) { LinkState::SendCommand(line); });
    // The panel's arrangement without its screen: the menu keys first, then the groups.
    struct Place {
        const char* name;
        int left, top;
    };
    const Place places[] = {{"ONOFF", 60, 60},       {"Frame4", 780, 120},  {"MENU", 1620, 0},
                            {"RUN", 4740, 480},      {"Vertical", 780, 840}, {"Horizontal", 3180, 840},
                            {"Trigger", 4740, 1680}};
    for (const Place& p : places)
        if (QGroupBox* g = keys->group(QString::fromLatin1(p.name)))
            g->move(TwipsToPixels(p.left), TwipsToPixels(p.top));
    for (int i = 0; i < 5; ++i)
        if (QAbstractButton* f = keys->key(QStringLiteral("VK_F%1").arg(i + 1)))
            f->move(TwipsToPixels(120), TwipsToPixels(840 + 540 * i));
    resize(TwipsToPixels(6600), TwipsToPixels(3900));

    // Form_Load.
    keys->ButtonPressTimer.stop();
    keys->setLAVisible(LinkState::LAShown);
    PanelState::VKeyShown = true;
}

frmV_Key::~frmV_Key() {
    if (!unloaded) Form_Unload();
}

void frmV_Key::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    e->accept();
}

void frmV_Key::Form_Unload() {
    unloaded = true;
    keys->stop();
    PanelState::VKeyShown = false;
}

void frmV_Key::done(int r) {
    if (!unloaded) Form_Unload();
    QDialog::done(r);
}
