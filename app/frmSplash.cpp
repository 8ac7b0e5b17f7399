/*
 * Builds a fixed-size white window with a drawn logo on the left and product, version, company and
 * warning labels on the right. The constructor creates the labels first and then calls Form_Load,
 * which needs them in place to set their texts and needs the final size to centre the window.
 */
#include "app/frmSplash.h"

#include "app/AppState.h"
#include "app/ShellTexts.h"
#include "app/TextTables.h"
#include "app/frmAbout.h"
#include "core/Texts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The logo: a small screen with a trace, drawn rather than shipped as a picture file.
QPixmap logoPixmap() {
    QPixmap pm(96, 72);
    pm.fill(QColor(20, 20, 40));
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 90));
    // Grid lines every 12 pixels: eight vertical ones, x = 0 to 84, and six horizontal ones, y = 0
    // to 60.
    for (int x = 0; x < 96; x += 12)
        p.drawLine(x, 0, x, 71);
    for (int y = 0; y < 72; y += 12)
        p.drawLine(0, y, 95, y);
    p.setPen(QPen(QColor(255, 255, 0), 2));
    QPointF last(0, 36);
    for (int x = 1; x < 96; ++x) {
        // Two full sine periods across the 96 pixels, 22 either side of the middle at 36. Pixel y
        // grows downwards, hence the minus: the peak at x = 12 is at y = 14, the trough at x = 36
        // at y = 58.
        const QPointF pt(x, 36 - 22 * std::sin(x / 96.0 * 2 * 3.14159265 * 2));
        p.drawLine(last, pt);
        last = pt;
    }
    return pm;
}

} // namespace

// A plain frameless window rather than a splash-screen type, so that a message box of the start
// (a failed connect) is not kept behind it.
frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(560, 230);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(logoPixmap());
    lblProductName = new QLabel(QStringLiteral("Tracemonde for QM7200D Series"), this);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont big = lblProductName->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblProductName->setFont(big);
    lblVersion = new QLabel(QStringLiteral("Version ") + AppVersionText(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblCompany = new QLabel(QStringLiteral("Quorl Technologies,Inc."), this);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    lblWarning = new QLabel(this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setWordWrap(true);

    auto* text = new QVBoxLayout;
    text->addWidget(lblProductName);
    text->addWidget(lblVersion);
    text->addWidget(lblCompany);
    text->addStretch(1);
    text->addWidget(lblWarning);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(imgLogo, 0, Qt::AlignTop);
    layout->addLayout(text, 1);

    Form_Load();
}

void frmSplash::Form_Load() {
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        // The screen's own origin is added because it need not be 0, 0. On a 1920 by 1080 screen
        // at the origin, the 560 by 230 window lands at 680, 425.
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
    TextTables::LoadSplashText(this, Lang::UILanguage);
}
