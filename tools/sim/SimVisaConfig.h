#pragma once
// The simulator's lines in the VISA configuration: "ASRL/dev/pts/N::INSTR  # tracemonde-sim pid P",
// marked with the simulator's process, so a later run knows a line whose simulator is gone (ended
// with kill -9, say) and drops it before its terminal number goes to someone else's terminal.
// Every change reads and rewrites the file under a lock beside it, keeps the other lines' bytes as
// they are, renames a new file over the old one, and writes nothing when the file cannot be read.
#include <QByteArray>
#include <QString>

namespace Sim {

// Appends "ASRL<slave>::INSTR" to a VISA configuration file (creating it), unless already listed,
// after dropping the stale lines of simulators.
bool listInVisaConfig(const QString& configFile, const QString& slavePath);
// The same under a USB instrument's resource name ("USB0::...::INSTR = /dev/pts/N"), so the program
// takes the terminal as a usbtmc device: a resource of the kind the virtual panel reads the screen of.
bool listInVisaConfigAsUsb(const QString& configFile, const QString& slavePath);
QString usbResourceName();
// Removes that line again, and the stale lines of simulators.
bool unlistFromVisaConfig(const QString& configFile, const QString& slavePath);

// Whether a line of the configuration is a simulator's whose terminal is no longer held by it: its
// process is gone or holds that terminal no more. A line of an older simulator, without its
// process, is stale when no running tracemonde-sim holds the terminal. Other lines are never stale.
bool isStaleSimulatorLine(const QByteArray& line);

} // namespace Sim
