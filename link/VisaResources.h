#pragma once
// The kinds of resource behind our VISA layer: usbtmc device files, serial devices (termios) and
// those named in the configuration file. Each open resource reads and writes with a time-out bound.
#include "link/Visa.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace Visa {

struct ResourceEntry {
    enum Kind { Usbtmc, Serial };
    QString name;   // "USB0::0x1AB1::0x0588::SN::INSTR", "ASRL/dev/ttyUSB0::INSTR"
    QString device; // the device file
    Kind kind = Serial;
};

class Resource {
public:
    virtual ~Resource() = default;
    virtual ViStatus write(const std::uint8_t* buf, ViUInt32 count, ViUInt32* written, int timeoutMs) = 0;
    virtual ViStatus read(std::uint8_t* buf, ViUInt32 count, ViUInt32* received, int timeoutMs) = 0;
    virtual ViStatus clear() = 0;
    virtual ViStatus setBaud(ViAttrState) { return VI_ERROR_NSUP_ATTR; }
    // A resource whose answers arrive on a descriptor that can be watched: that descriptor, else -1.
    virtual int arrivalFd() const { return -1; }
    // Takes in what has arrived, without waiting; true when a read of count bytes would now return
    // at once (an answer's end, count bytes, or a line that has ended).
    virtual bool readReady(ViUInt32) { return false; }
};

// Every resource there is now: usbtmc devices (by number), serial ports (by name), then the
// configuration file's, in its order. Names are unique (first wins).
std::vector<ResourceEntry> listResources();
// The entry for a name (case does not matter); an "ASRL<device>::INSTR" not listed still opens that
// device. Nothing for an unknown name.
bool resolveResource(const QString& name, ResourceEntry& entry);
std::unique_ptr<Resource> openResource(const ResourceEntry& entry, ViStatus& status);
// An instrument session on a resource made in the program (a scripted instrument of the fuzz
// targets); viClose closes it as any other.
ViSession openSession(std::unique_ptr<Resource> resource);

// The serial devices the configuration file lists (its ASRL resources and serial entries).
QStringList configuredSerialDevices();
// The configuration file's entries, in order. Lines: "NAME" or "NAME = DEVICE"; "#" starts a
// comment. An ASRL name without a device names its own ("ASRL/dev/pts/3::INSTR"). A line longer
// than MaxConfigLine bytes is skipped whole; only a regular file is read.
constexpr int MaxConfigLine = 4096;
std::vector<ResourceEntry> readConfig(const QString& path);

} // namespace Visa
