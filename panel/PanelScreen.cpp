#include "panel/PanelScreen.h"

#include "core/NativeLibs.h"

#include <cstring>

namespace PanelScreen {

bool Convert(std::span<const std::uint8_t> bytes, std::span<std::uint32_t> colours, bool colourScreen) {
    return colourScreen ? NativeLibs::TransClr(bytes, colours, ConvertCount)
                        : NativeLibs::TransMono(bytes, colours, ConvertCount);
}

QImage Compose(std::span<const std::uint32_t> colours, int zoom) {
    if (colours.size() < static_cast<std::size_t>(Pixels)) return {};
    // The fourth byte of Tintshift's colours is 0; RGBX8888 takes every pixel as opaque all the same
    // when it is drawn, converted or saved.
    const QImage screen(reinterpret_cast<const uchar*>(colours.data()), Width, Height, Width * 4,
                        QImage::Format_RGBX8888);
    if (zoom != 1) return screen;
    QImage doubled(2 * Width, 2 * Height, QImage::Format_RGBX8888);
    for (int y = 0; y < Height; ++y) {
        const std::uint32_t* src = colours.data() + std::size_t(y) * Width;
        auto* a = reinterpret_cast<std::uint32_t*>(doubled.scanLine(2 * y));
        for (int x = 0; x < Width; ++x)
            a[2 * x] = a[2 * x + 1] = src[x];
        std::memcpy(doubled.scanLine(2 * y + 1), a, std::size_t(2 * Width) * 4);
    }
    return doubled;
}

} // namespace PanelScreen
