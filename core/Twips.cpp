/*
 * Converts between twips and pixels, reading the primary screen's dpi afresh on each call.
 */
#include "core/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
// Falls back to 96 without a GUI application, screen or positive dpi, so PixelsToTwipsExact never
// divides by zero.
double screenDpi() {
    const QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                           ? QGuiApplication::primaryScreen()
                           : nullptr;
    const double dpi = s ? s->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}
} // namespace

int TwipsToPixels(double twips) {
    // At 96 dpi, 100 twips give 6.67, so 7 pixels, which convert back to 105.
    return static_cast<int>(std::lround(twips * screenDpi() / 1440.0));
}

int PixelsToTwips(int pixels) {
    return static_cast<int>(std::lround(PixelsToTwipsExact(pixels)));
}

double PixelsToTwipsExact(int pixels) {
    return pixels * 1440.0 / screenDpi();
}
