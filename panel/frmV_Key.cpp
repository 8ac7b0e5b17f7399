/*
 * Builds a dialog that holds only a key pad, whose lines go straight to the link, and registers
 * that pad in PanelState while the window is loaded. Closing and destruction both lead to
 * Form_Unload, which the unloaded flag keeps to a single run.
 */
#include "panel/frmV_Key.h"

#include "link/LinkState.h"
#include "panel/KeyPad.h"
#include "panel/PanelState.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QKeyEvent>

frmV_Key::frmV_Key(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmV_Key"));
    setWindowTitle(QStringLiteral("Virtual Keyboard"));
    keys = new KeyPad(this, [](const QString& line) { LinkState::SendCommand(line); });
    // The panel's groups without its screen: the top row of menu keys, then the menu keys' column
    // beside the vertical, horizontal and trigger groups.
    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    const char* top[] = {"ONOFF", "RUN", "MENU", "Frame4"};
    const char* bottom[] = {"Vertical", "Horizontal", "Trigger"};
    for (int i = 0; i < 4; ++i)
        if (QGroupBox* g = keys->group(QString::fromLatin1(top[i]))) grid->addWidget(g, 0, i, Qt::AlignTop);
    auto* menuKeys = new QVBoxLayout;
    for (int i = 0; i < 5; ++i)
        if (QAbstractButton* f = keys->key(QStringLiteral("VK_F%1").arg(i + 1))) menuKeys->addWidget(f);
    menuKeys->addStretch();
    grid->addLayout(menuKeys, 1, 0);
    // These groups start at column 1, because column 0 of this row holds the menu keys.
    for (int i = 0; i < 3; ++i)
        if (QGroupBox* g = keys->group(QString::fromLatin1(bottom[i]))) grid->addWidget(g, 1, i + 1, Qt::AlignTop);

    // Form_Load.
    keys->ButtonPressTimer.stop();
    // The LA key takes its present state here; later changes come through PanelState::ShowLAKeys,
    // which needs both values set below.
    keys->setLAVisible(LinkState::LAShown);
    PanelState::VKeyShown = true;
    PanelState::VKeyKeys = keys;
}

// Covers a window deleted without being closed; otherwise PanelState would keep pointing at its
// pad.
frmV_Key::~frmV_Key() {
    if (!unloaded) Form_Unload();
}

void frmV_Key::Form_KeyDown(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Escape) close();
}

void frmV_Key::keyPressEvent(QKeyEvent* e) {
    // No key reaches a default button or the dialog's own Escape handling.
    Form_KeyDown(e->key(), e->modifiers());
    e->accept();
}

void frmV_Key::Form_Unload() {
    unloaded = true;
    keys->stop();
    PanelState::VKeyShown = false;
    // Cleared only while it still refers to this window's pad.
    if (PanelState::VKeyKeys == keys) PanelState::VKeyKeys = nullptr;
}

void frmV_Key::done(int r) {
    if (!unloaded) Form_Unload();
    QDialog::done(r);
}
