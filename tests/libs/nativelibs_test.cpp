/*
 * Tests the NativeLibs layer, which looks up entries in separate libraries by name and wraps them
 * in calls that check array bounds. The tests first resolve entries directly, then compare wrapper
 * results with small hand-checkable arrays, and finally provoke failures: a folder without
 * libraries, an unknown entry, and windows or outputs that do not fit. The library folder and the
 * last error text are state shared by the whole process, so a test that changes the folder must
 * put it back.
 */
#include "Guarded.h"
#include "core/NativeLibs.h"

#define TM_NATIVE_TYPES_ONLY
#include "libs/zoomlet/Zoomlet.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

using NativeLibs::Library;
using Words = std::vector<uint16_t>;

// Restores the program's folder after a test that pointed the loader elsewhere.
struct FolderReset {
    // An empty path selects the program's folder again. As a destructor this also runs when a test
    // is left early.
    ~FolderReset() { NativeLibs::setLibraryFolder({}); }
};

TEST(NativeLibs, BindsEachLibraryFromTheProgramFolder) {
    // The remaining checks make sense only if the test program itself sits in TM_BIN, since that
    // is where the loader looks by default.
    ASSERT_EQ(QDir(QCoreApplication::applicationDirPath()).canonicalPath(), QDir(TM_BIN).canonicalPath());
    const struct {
        Library lib;
        const char* entry;
    } entries[] = {{Library::Zoomlet, "devGetStopScrWave64"}, {Library::Zoomlet, "LaWaveZoomIn"},
                   {Library::Parmshim, "ParaConv"},           {Library::Plotmere, "PlotDXO"},
                   {Library::Plotmere, "WaveZoomV"},          {Library::Tintshift, "TransMono"}};
    for (const auto& e : entries)
        EXPECT_NE(NativeLibs::resolve(e.lib, e.entry), nullptr)
            << e.entry << ": " << NativeLibs::lastError().toStdString();
    const auto answer =
        reinterpret_cast<ZoomletFnZoomletFn>(NativeLibs::resolve(Library::Zoomlet, "fnZoomlet"));
    // Stops the test here, as the next line calls through the pointer.
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(NativeLibs::libraryName(Library::Tintshift), "QM7200_Tintshift");
}

TEST(NativeLibs, WrappersCallThroughTheLibraries) {
    NativeLibs::ScreenWindow w;
    ASSERT_TRUE(NativeLibs::devGetStopScrWave64(0, 2e8f, 100, 0, 0, 200e-9, 0, w));
    EXPECT_EQ(w.firstCol, 119);
    EXPECT_EQ(w.lastCol, 180);

    const Words samples{10, 20};
    Guarded<uint16_t> screen(5);
    EXPECT_EQ(NativeLibs::WaveZoom(samples, screen.span(), 0, 1, 0, 1, 2), 1);
    // Two samples over two columns give steps of a quarter of their distance, cut to whole
    // numbers: 10, 12.5, 15, 17.5, 20. The screen needs 2 * 2 + 1 = 5 words.
    EXPECT_EQ(screen.values(), (Words{10, 12, 15, 17, 20}));

    // The records hold 16-bit signed arrays; the library sees the same bits as unsigned.
    const std::vector<int16_t> record{-1, 3, 5, 9};
    std::vector<int16_t> recordScreen(5, 0);
    // All four samples fall into column 0, which receives its highest and lowest value. Compared
    // as signed numbers the pair would be 9 and -1 instead.
    EXPECT_EQ(NativeLibs::WaveZoom(record, recordScreen, 0, 3, 0, 0, 2), 1);
    EXPECT_EQ(recordScreen, (std::vector<int16_t>{-1, 3, 0, 0, 0})) << "0xFFFF is the highest sample";
    std::vector<int16_t> laScreen(4, 0);
    EXPECT_TRUE(NativeLibs::LaWaveZoomOut(record, 0, laScreen, 4, 2));
    // One column holds the AND and the OR of its words: 0xFFFF, 3, 5 and 9 have only bit 0 in
    // common, giving 1, and together set all bits, giving -1.
    EXPECT_EQ(laScreen, (std::vector<int16_t>{1, -1, 0, 0}));

    const std::vector<uint8_t> rows{150};
    Guarded<uint16_t> scaled(1);
    ASSERT_TRUE(NativeLibs::WaveZoomV(rows, scaled.span(), 0, 200, 1, 2.0f, 0, 1.0f, 0));
    EXPECT_EQ(scaled[0], 137);

    std::vector<uint8_t> reply(126, 7), block(116, 0);
    // 126 bytes less the 10 skipped leave 116, the size of the block.
    EXPECT_EQ(NativeLibs::ParaConv(reply.data() + 10, block.data()), 1);
    EXPECT_EQ(NativeLibs::ParaConv(nullptr, block.data()), 0);
    // Checked after the null call as well, so it also shows that the refused call left the block
    // alone.
    EXPECT_EQ(block, std::vector<uint8_t>(116, 7));

    const std::vector<uint8_t> pixels{0x92, 0xFF};
    std::vector<uint32_t> colours(2);
    EXPECT_TRUE(NativeLibs::TransClr(pixels, colours, 2));
    // The top two bits of a pixel land in the low byte and the two three-bit groups in the bytes
    // above: 0x92 is 10 010 010, giving 0x80, 0x40 and 0x40.
    EXPECT_EQ(colours, (std::vector<uint32_t>{0x404080, 0xE0E0C0}));
    EXPECT_FALSE(NativeLibs::TransMono(pixels, colours, 3)) << "more pixels than the arrays hold";
}

TEST(NativeLibs, MissingLibraryFailsTheCallAndWritesNothing) {
    FolderReset reset;
    QTemporaryDir empty;
    // Earlier tests in the same process may have bound these entries already, so the calls below
    // fail only if changing the folder drops such bindings.
    NativeLibs::setLibraryFolder(empty.path());

    std::vector<uint8_t> reply(126, 7), block(116, 0);
    // No value means the routine could not be called, unlike the 0 returned for a null source.
    EXPECT_EQ(NativeLibs::ParaConv(reply.data(), block.data()), std::nullopt);
    EXPECT_EQ(block, std::vector<uint8_t>(116, 0));
    EXPECT_TRUE(NativeLibs::lastError().contains("Parmshim")) << NativeLibs::lastError().toStdString();

    NativeLibs::ScreenWindow w{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(NativeLibs::devGetStopScrWave64(0, 2e8f, 100, 0, 0, 200e-9, 0, w));
    EXPECT_EQ(w.firstIndex, 1);
    const Words samples{1, 2};
    Guarded<uint16_t> screen(5);
    EXPECT_EQ(NativeLibs::WaveZoom(samples, screen.span(), 0, 1, 0, 1, 2), std::nullopt);
    EXPECT_EQ(screen.values(), Words(5, 0xEEEE));
    const std::vector<uint8_t> pixels(1);
    std::vector<uint32_t> colours(1);
    EXPECT_FALSE(NativeLibs::TransClr(pixels, colours, 1));
    EXPECT_TRUE(NativeLibs::lastError().contains("QM7200_Tintshift"));

    // Back in the program's folder the same calls bind.
    NativeLibs::setLibraryFolder({});
    EXPECT_EQ(NativeLibs::ParaConv(reply.data(), block.data()), 1);
}

TEST(NativeLibs, MissingEntryFailsTheCall) {
    EXPECT_EQ(NativeLibs::resolve(Library::Plotmere, "NoSuchEntry"), nullptr);
    EXPECT_TRUE(NativeLibs::lastError().contains("NoSuchEntry"));
    // PlotDXO does resolve from Plotmere, so a null here shows that the search stays within the
    // library asked for.
    EXPECT_EQ(NativeLibs::resolve(Library::Zoomlet, "PlotDXO"), nullptr) << "entries belong to their library";
}

// The wrappers keep each call inside the caller's arrays and give the routines the neighbours they read.
TEST(NativeLibs, WrappersGuardTheEndsOfTheArrays) {
    struct Case {
        const char* name;
        Words samples;
        int32_t start, end;
        int16_t firstCol, lastCol, cols;
        std::optional<int32_t> result;
        // Only the words the call must write; the rest of the screen has to keep its fill value,
        // and for a refused call that is the whole screen.
        Words expected;
    };
    // In the second case the lead-in goes from 4 to 10 in steps of 1.5 and shows 7 and 8.5, cut to
    // 8. The tail goes from 20 to 60 in steps of 10 and shows 30 and 40.
    const Case cases[] = {
        // The tail reads the sample after the last; at the end of the memory it continues flat.
        {"tail at the memory end", {10, 20}, 0, 1, 0, 1, 3, 1, {10, 12, 15, 17, 20, 20}},
        {"lead-in and tail inside the memory",
         {4, 10, 20, 60},
         1,
         2,
         1,
         2,
         4,
         1,
         {7, 8, 10, 12, 15, 17, 30, 40}},
        {"lead-in from the sample before, tail at the end",
         {4, 10, 20},
         1,
         2,
         1,
         2,
         4,
         1,
         {7, 8, 10, 12, 15, 17, 20, 20}},
        {"window before the memory is refused", {1, 2}, -1, 1, 0, 1, 2, 0, {}},
        {"window past the memory is refused", {1, 2}, 0, 2, 0, 1, 2, 0, {}},
        {"screen smaller than the columns is refused", {1, 2, 3, 4}, 0, 3, 0, 1, 3, 0, {}},
    };
    for (const Case& c : cases) {
        // The first letter of the name picks the size: a name starting with "s" gets 6 words, one
        // fewer than its 3 columns need. A new case whose name starts with "s" gets the short
        // screen too.
        const size_t room = c.name[0] == 's' ? 6 : 2 * size_t(c.cols) + 1;
        Guarded<uint16_t> screen(room);
        EXPECT_EQ(
            NativeLibs::WaveZoom(c.samples, screen.span(), c.start, c.end, c.firstCol, c.lastCol, c.cols),
            c.result)
            << c.name;
        Words want(room, 0xEEEE);
        std::copy(c.expected.begin(), c.expected.end(), want.begin());
        EXPECT_EQ(screen.values(), want) << c.name;
        EXPECT_TRUE(screen.guardsIntact()) << c.name;
    }

    // The logic-analyser zoom-in at the first stored word: the word before it reads as 0.
    const Words la{5, 6, 7};
    Guarded<uint16_t> work(8);
    ASSERT_TRUE(NativeLibs::LAZoomIn(la, 0, work.span(), 2, 4, 2, 3));
    EXPECT_EQ(work.values(), (Words{0, 0, 0, 0, 5, 5, 6, 6}));
    // This call writes 2 * 1 + 4 = 6 words, so the final 6, 6 are left over from the call before.
    ASSERT_TRUE(NativeLibs::LAZoomIn(la, 1, work.span(), 2, 4, 1, 2));
    EXPECT_EQ(work.values(), (Words{5, 5, 6, 6, 7, 7, 6, 6}));
    EXPECT_FALSE(NativeLibs::LAZoomIn(la, 2, work.span(), 2, 4, 1, 2)) << "window past the words";
    // 2 * 3 + 4 = 10 words do not fit into 8.
    EXPECT_FALSE(NativeLibs::LAZoomIn(la, 0, work.span(), 2, 4, 3, 4)) << "output past the work buffer";
    EXPECT_TRUE(work.guardsIntact());

    Words many(1200);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = uint16_t(i);
    Guarded<uint16_t> out(600);
    // 600 output words are 300 pairs, each covering four input words. The first four, 0 to 3, have
    // AND 0 and OR 3.
    ASSERT_TRUE(NativeLibs::LaWaveZoomOut(many, 0, out.span(), 1200, 600));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 3);
    EXPECT_FALSE(NativeLibs::LaWaveZoomOut(many, 1, out.span(), 1200, 600)) << "one word past the end";
    EXPECT_TRUE(out.guardsIntact());
}

} // namespace
