#include "core/SettingsStore.h"

#include "core/DocumentFile.h"
#include "core/Prompts.h"
#include "core/SafeWrite.h"
#include "core/Texts.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/stat.h>

// A small INI file of our own rather than QSettings: section order and key order are kept as
// written, which the recent-file lists rely on, and values are stored as plain UTF-8 text.
namespace Settings {
namespace {

struct Section {
    QString name;
    std::vector<std::pair<QString, QString>> keys;
};

QString overridePath;
// What the file held at the last read, with the writes of this run that could not reach it on top.
std::vector<Section> sections;
// A write of this run: a key's value, or (section only) the removal of a whole section.
struct Write {
    QString section, key, value;
    bool removesSection = false;
};
std::vector<Write> unsaved;
bool failureShown = false;
int lockTries = 0;

QString defaultPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.config");
    return dir + QStringLiteral("/Tracemonde/") + AppTitle() + QStringLiteral(".ini");
}

// Keys and values are escaped so that no text can start a new line or section.
QString escape(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'=')
            out += QStringLiteral("\\e");
        else
            out += c;
    }
    return out;
}

QString unescape(QStringView s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar n = s[++i];
            out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n == u'e' ? QChar(u'=') : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

Section* find(const QString& name) {
    for (Section& s : sections)
        if (s.name == name) return &s;
    return nullptr;
}

void apply(const Write& w) {
    if (w.removesSection) {
        std::erase_if(sections, [&](const Section& s) { return s.name == w.section; });
        return;
    }
    Section* s = find(w.section);
    if (!s) {
        sections.push_back({w.section, {}});
        s = &sections.back();
    }
    for (auto& [k, v] : s->keys)
        if (k == w.key) {
            v = w.value;
            return;
        }
    s->keys.emplace_back(w.key, w.value);
}

// Reads the file afresh, so what another running copy has stored since is seen, and lays this
// run's unsaved writes over it. Returns "" when the file was read or does not exist, else why not.
QString reload() {
    sections.clear();
    QString why;
    QFile f;
    // Opened as a document is: anything but a regular file (a FIFO would block the start for good)
    // is a store that cannot be read.
    if (OpenDocumentFile(f, storeFile(), QIODevice::ReadOnly | QIODevice::Text, why)) {
        QTextStream in(&f);
        in.setEncoding(QStringConverter::Utf8);
        Section* cur = nullptr;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                sections.push_back({unescape(QStringView(line).mid(1, line.size() - 2)), {}});
                cur = &sections.back();
            } else if (cur) {
                const qsizetype eq = line.indexOf(u'=');
                if (eq > 0)
                    cur->keys.emplace_back(unescape(QStringView(line).left(eq)),
                                           unescape(QStringView(line).mid(eq + 1)));
            }
        }
        if (f.error() != QFileDevice::NoError) why = f.errorString();
    } else if (!QFileInfo::exists(storeFile())) {
        why.clear();
    }
    for (const Write& w : unsaved)
        apply(w);
    return why;
}

// Writes sections to a new file beside the store and renames it over; "" on success, else why not.
QString save() {
    QByteArray bytes;
    for (const Section& s : sections) {
        bytes += '[' + escape(s.name).toUtf8() + "]\n";
        for (const auto& [k, v] : s.keys)
            bytes += escape(k).toUtf8() + '=' + escape(v).toUtf8() + '\n';
    }
    return SafeWrite::WriteFile(storeFile(), bytes);
}

void reportFailure(const QString& why) {
    if (failureShown) return;
    failureShown = true;
    const QString text = Lang::UILanguage == Lang::Chinese
                             ? QStringLiteral("设置无法保存到 ") + storeFile() + QStringLiteral("：") + why
                             : QStringLiteral("The settings could not be saved to ") + storeFile() +
                                   QStringLiteral(": ") + why;
    MsgBox(text, Prompt::Ok, Prompt::Exclamation);
}

// Whether the lock file in the way is another running copy's, which lets it go once it has written.
// Anything else (a folder or a dead copy's lock that cannot be removed) is never let go.
bool heldByAnotherCopy(const QLockFile& lock, const QString& lockPath) {
    struct stat st {};
    if (::lstat(QFile::encodeName(lockPath).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    qint64 pid = 0;
    QString host, app;
    // A lock whose holder has not written its name yet is being taken right now; an old one that
    // names no holder is no lock of ours.
    if (!lock.getLockInfo(&pid, &host, &app)) return std::time(nullptr) - st.st_mtime < 10;
    if (host != QSysInfo::machineHostName()) return true;
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Takes the store's lock, waiting up to 2 s for another copy that holds it. A lock that cannot be
// made at all costs one try, so a store whose lock cannot be had does not slow every write down.
bool takeLock(QLockFile& lock, const QString& lockPath) {
    const QDeadlineTimer deadline(2000);
    for (;;) {
        ++lockTries;
        if (lock.tryLock(0)) return true;
        if (lock.error() != QLockFile::LockFailedError || !heldByAnotherCopy(lock, lockPath) ||
            deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

// True when the sections read last hold what w writes.
bool alreadyStored(const Write& w) {
    const Section* s = find(w.section);
    if (w.removesSection) return !s;
    if (s)
        for (const auto& [k, v] : s->keys)
            if (k == w.key) return v == w.value;
    return false;
}

// One write: under a lock shared with every other running copy, the file is read again, the write
// laid over what it holds and the whole written back, so no copy drops another's keys. A write
// that cannot reach the file is kept for this run and tried again with the next one.
void write(const Write& w) {
    // A write the file already holds changes nothing: the file is left as it is.
    if (unsaved.empty() && reload().isEmpty() && alreadyStored(w)) return;
    const QString path = storeFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString lockPath = path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    // Another copy holds the lock only while it writes; a dead copy's lock goes stale.
    lock.setStaleLockTime(10000);
    const bool locked = takeLock(lock, lockPath);
    // The newest write of a key (or of a removed section) is all that needs to be kept.
    std::erase_if(unsaved, [&](const Write& old) {
        return old.section == w.section && (w.removesSection || (!old.removesSection && old.key == w.key));
    });
    unsaved.push_back(w);
    // A file that exists but cannot be read is not written over with this run's keys alone.
    QString why = reload();
    if (why.isEmpty()) why = save();
    if (locked) lock.unlock();
    if (why.isEmpty()) {
        unsaved.clear();
        failureShown = false;
    } else {
        reportFailure(why);
    }
}

} // namespace

bool StartupCheckHardware = false;
bool StartupLoadSheet = false;
bool StartupLoadCtrl = false;
QString RefreshType;
int RefreshInterval = 0;

QString storeFile() {
    return overridePath.isEmpty() ? defaultPath() : overridePath;
}

int LockTries() {
    return lockTries;
}

void setStoreFile(const QString& path) {
    overridePath = path;
    unsaved.clear();
    failureShown = false;
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    reload();
    if (Section* s = find(section))
        for (const auto& [k, v] : s->keys)
            if (k == key) return v;
    return defaultValue;
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    write({section, key, value});
}

void DeleteSection(const QString& section) {
    write({section, {}, {}, true});
}

std::vector<std::pair<QString, QString>> GetAllSettings(const QString& section) {
    reload();
    if (Section* s = find(section)) return s->keys;
    return {};
}

} // namespace Settings
