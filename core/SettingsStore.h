#pragma once
// The per-user settings store: text values by section and key, all under the application title.
// Backed by an INI file in the user's configuration folder; tests point it at a folder of their own.
// Every read sees the file as it is now, and every write keeps what other running copies of the
// program have stored: it reads the file again under a lock and renames a new file over it. A write
// that fails is reported once (until a write succeeds again) and kept for this run, so reads still
// see it and the next write tries it again. The file is opened as a document is: anything but a
// regular file (a FIFO) is a store that cannot be read, and is never written over.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace Settings {

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSection(const QString& section);
// Every key of a section with its value, in the order the keys were first written.
std::vector<std::pair<QString, QString>> GetAllSettings(const QString& section);

// The file behind the store; setStoreFile("") restores the user's own.
QString storeFile();
void setStoreFile(const QString& path);
// For tests: how many times the writes of this run tried to take the store's lock.
int LockTries();

// The program settings that the store feeds and that every folder may read. They hold their zero
// values until the main window's load reads the store; only the Options dialog changes them.
extern bool StartupCheckHardware; // connect to the instrument at start
extern bool StartupLoadSheet;     // reopen the newest data sheet at start
extern bool StartupLoadCtrl;      // reopen the newest control file at start
extern QString RefreshType;       // "Single" or "Auto"
extern int RefreshInterval;       // auto-refresh interval, milliseconds

} // namespace Settings
