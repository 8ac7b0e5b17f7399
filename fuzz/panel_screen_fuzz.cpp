// The screen image answer of ":LCD:DATA?" as the virtual panel takes it: the completeness rule of
// the block (bare, or behind "#800074880" with its line feed), the header moved off the pixels,
// the colour conversion of the colour and the mono screen, and the picture at both sizes. The
// input is either the answer as received, or pixels repeated over a whole screen, bare or in a
// block whose header and end byte the input may spoil.
#include "FuzzSupport.h"

#include "core/NativeLibs.h"
#include "link/LinkState.h"
#include "panel/PanelScreen.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Fuzz::check;

// The answer as received may run a little past one screen block.
constexpr std::size_t MaxInput = std::size_t(LinkState::ScreenImageBytes) + 16;

// What a whole screen must turn into: the top two bits red, the middle three green and the low
// three blue, each at the top of its byte, and the fourth byte 0.
std::uint32_t colourOf(std::uint8_t p) {
    return std::uint32_t(p & 0xC0) | std::uint32_t((p << 2) & 0xE0) << 8 | std::uint32_t((p << 5) & 0xE0) << 16;
}

} // namespace

TM_FUZZ_MAX_LEN(MaxInput)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > MaxInput) return 0;
    Fuzz::ensureApp();
    const std::uint8_t mode = data[0];
    const std::uint8_t* rest = data + 1;
    const std::size_t n = size - 1;
    static std::vector<std::uint8_t> image;
    image.assign(PanelScreen::BufferSize, 0); // as the panel hands its buffer to the read
    std::uint32_t got = 0;
    bool whole = false; // the answer is one screen as the instrument sends it
    switch (mode % 3) {
    case 0: // as received
        std::memcpy(image.data(), rest, std::min(n, image.size()));
        got = std::uint32_t(n);
        break;
    case 1: // bare pixels
        for (int i = 0; i < LinkState::ScreenPixels; ++i)
            image[size_t(i)] = rest[size_t(i) % n];
        got = std::uint32_t(LinkState::ScreenPixels);
        whole = true;
        break;
    default: { // the block, its header or end byte spoiled when the mode says so
        std::memcpy(image.data(), "#800074880", 10);
        for (int i = 0; i < LinkState::ScreenPixels; ++i)
            image[size_t(10 + i)] = rest[size_t(i) % n];
        image[size_t(LinkState::ScreenImageBytes) - 1] = '\n';
        got = std::uint32_t(LinkState::ScreenImageBytes);
        whole = (mode & 0x80) == 0;
        if (!whole) image[size_t(rest[0] % 10 == 0 ? LinkState::ScreenImageBytes - 1 : rest[0] % 10)] ^= 0x5A;
        break;
    }
    }
    const bool complete = LinkState::ScreenBlockComplete(image, got);
    check(complete == whole || (mode % 3 == 0 && (got == std::uint32_t(LinkState::ScreenPixels) ||
                                                   got == std::uint32_t(LinkState::ScreenImageBytes))),
          "only one whole screen is complete");
    if (!complete) return 0;
    std::vector<std::uint8_t> pixels(image.begin() + (got > std::uint32_t(LinkState::ScreenPixels) ? 10 : 0),
                                     image.begin() + (got > std::uint32_t(LinkState::ScreenPixels) ? 10 : 0) +
                                         LinkState::ScreenPixels);
    if (got > std::uint32_t(LinkState::ScreenPixels))
        std::memmove(image.data(), image.data() + 10, size_t(LinkState::ScreenPixels));
    check(std::equal(pixels.begin(), pixels.end(), image.begin()), "the header is moved off the pixels");

    static std::vector<std::uint32_t> colours(PanelScreen::BufferSize, 0);
    for (bool colourScreen : {true, false}) {
        if (!PanelScreen::Convert(image, colours, colourScreen)) {
            std::fprintf(stderr, "%s\n", qPrintable(NativeLibs::lastError()));
            Fuzz::fail("the screen colours could not be converted");
        }
        for (int i = 0; i < PanelScreen::Pixels; ++i)
            check(colours[size_t(i)] == colourOf(image[size_t(i)]), "each pixel takes its colour");
        const QImage normal = PanelScreen::Compose(colours, 0);
        const QImage doubled = PanelScreen::Compose(colours, 1);
        check(normal.size() == QSize(PanelScreen::Width, PanelScreen::Height), "the screen is 320 x 234");
        check(doubled.size() == QSize(2 * PanelScreen::Width, 2 * PanelScreen::Height), "doubled it is 640 x 468");
        for (int k = 0; k < 8; ++k) {
            const int x = (rest[size_t(k) % n] * 37 + k * 41) % PanelScreen::Width;
            const int y = (rest[size_t(k + 1) % n] * 53 + k * 29) % PanelScreen::Height;
            const QRgb p = normal.pixel(x, y);
            check(doubled.pixel(2 * x, 2 * y) == p && doubled.pixel(2 * x + 1, 2 * y + 1) == p,
                  "a doubled pixel is a 2 x 2 block of the screen pixel");
        }
    }
    return 0;
}
