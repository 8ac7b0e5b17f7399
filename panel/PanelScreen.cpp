/*
 * Turns one frame of the instrument's pixel bytes into a picture in steps the caller runs in
 * order: Convert fills a colour buffer through the native library, ComposeInto reorders the
 * channels and doubles the pixels when asked, and Paint puts the result on a widget. No state is
 * kept between calls; the buffers and the picture belong to the caller.
 */
#include "panel/PanelScreen.h"

#include "core/NativeLibs.h"

#include <QPainter>
#include <QRegion>
#include <cstring>

namespace PanelScreen {

bool Convert(std::span<const std::uint8_t> bytes, std::span<std::uint32_t> colours, bool colourScreen) {
    return colourScreen ? NativeLibs::TransClr(bytes, colours, ConvertCount)
                        : NativeLibs::TransMono(bytes, colours, ConvertCount);
}

void ComposeInto(QImage& picture, std::span<const std::uint32_t> colours, int zoom) {
    // With fewer than 74880 colours the loops below would read past the span, so the picture
    // becomes null instead.
    if (colours.size() < static_cast<std::size_t>(Pixels)) {
        picture = QImage();
        return;
    }
    const int scale = zoom == 1 ? 2 : 1;
    const QSize size(scale * Width, scale * Height);
    if (picture.size() != size || picture.format() != QImage::Format_RGB32)
        picture = QImage(size, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        const std::uint32_t* src = colours.data() + std::size_t(y) * Width;
        // Tintshift gives red in the low byte, blue in the third; the screen's pixels are 0xffRRGGBB.
        auto* row = reinterpret_cast<std::uint32_t*>(picture.scanLine(scale * y));
        if (scale == 1) {
            for (int x = 0; x < Width; ++x) {
                const std::uint32_t c = src[x];
                // For example 0x00332211 holds red 0x11, green 0x22 and blue 0x33, and becomes
                // 0xff112233.
                row[x] = 0xff000000u | (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff);
            }
            continue;
        }
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t c = src[x];
            row[2 * x] = row[2 * x + 1] = 0xff000000u | (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff);
        }
        std::memcpy(picture.scanLine(2 * y + 1), row, std::size_t(2 * Width) * 4);
    }
}

QImage Compose(std::span<const std::uint32_t> colours, int zoom) {
    QImage picture;
    ComposeInto(picture, colours, zoom);
    return picture;
}

void Paint(QPainter& painter, const QRect& box, const QImage& picture) {
    // Only what the picture leaves free is filled; the picture itself is copied as it is.
    const QRegion behind = QRegion(box).subtracted(QRegion(QRect(box.topLeft(), picture.size())));
    for (const QRect& r : behind)
        painter.fillRect(r, Qt::black);
    painter.drawImage(box.topLeft(), picture);
}

} // namespace PanelScreen
