// The data sheet reader on arbitrary bytes. Whatever it accepts must write back to a file that
// reads again to the same bytes.
#include "sheet/DataSheetFile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto sheet = std::make_unique<DataSheet>();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (SheetFile::readDataSheet(bytes, *sheet) != SheetFile::ReadResult::Ok) return 0;
    const QByteArray written = SheetFile::dataSheetBytes(*sheet, true);
    auto again = std::make_unique<DataSheet>();
    if (SheetFile::readDataSheet(written, *again) != SheetFile::ReadResult::Ok || SheetFile::dataSheetBytes(*again, true) != written)
        std::abort();
    return 0;
}
