#pragma once
// The virtual keyboard: the instrument's front-panel keys without its screen.
#include <QDialog>

class KeyPad;

class frmV_Key : public QDialog {
    Q_OBJECT
public:
    explicit frmV_Key(QWidget* parent = nullptr);
    ~frmV_Key() override;

    KeyPad* keys = nullptr;

    // Escape closes the window; every other key is ignored.
    void Form_KeyDown(int key, Qt::KeyboardModifiers shift);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void Form_Unload();
    bool unloaded = false;
};
