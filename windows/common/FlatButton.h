#pragma once
// A document window's flat tool button: raised only under the mouse, its picture at the left edge
// and its caption written as the text tables give it. Captions of picture buttons begin with blanks
// that leave room for the picture, so they are drawn from the left edge; a caption without a
// picture is centred.
#include <QToolButton>

class FlatButton : public QToolButton {
    Q_OBJECT
public:
    explicit FlatButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};
