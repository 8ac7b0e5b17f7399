#pragma once
// The instrument's screen image as the virtual panel shows it: 320 x 234 one-byte pixels turned
// into colours by Tintshift and composed into a picture at normal or double size.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <span>

class QPainter;

namespace PanelScreen {

constexpr int Width = 320;
constexpr int Height = 234;
constexpr int Pixels = Width * Height; // 74880
// The buffers hold the block's eleven bytes beyond the pixels too, as Tintshift converts them.
constexpr int BufferSize = 74892;
constexpr int ConvertCount = 74891;

// Converts the pixel bytes into colours (red in the low byte) with TransClr for a colour screen or
// TransMono for a mono one; false when Tintshift cannot be bound (the colours are left as they were).
bool Convert(std::span<const std::uint8_t> bytes, std::span<std::uint32_t> colours, bool colourScreen);

// The picture of the colours: 320 x 234 at zoom 0, 640 x 468 at zoom 1 with every screen pixel a
// 2 x 2 block. Only the first 74880 colours are drawn. The picture is composed in the format the
// screen paints without conversion (32-bit 0xffRRGGBB), once per frame; ComposeInto reuses the
// caller's picture when it has the size already. An empty picture when there are too few colours.
QImage Compose(std::span<const std::uint32_t> colours, int zoom);
void ComposeInto(QImage& picture, std::span<const std::uint32_t> colours, int zoom);

// What the panel's picture box paints: black behind, the picture at its top-left corner.
void Paint(QPainter& painter, const QRect& box, const QImage& picture);

} // namespace PanelScreen
