#include "core/SettingsStore.h"

#include "core/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

// A small INI file of our own rather than QSettings: section order and key order are kept as
// written, which the recent-file lists rely on, and values are stored as plain UTF-8 text.
namespace Settings {
namespace {

struct Section {
    QString name;
    std::vector<std::pair<QString, QString>> keys;
};

QString overridePath;
QString loadedPath;
std::vector<Section> sections;
bool loaded = false;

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

void ensureLoaded() {
    const QString path = storeFile();
    if (loaded && loadedPath == path) return;
    loaded = true;
    loadedPath = path;
    sections.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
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
}

void save() {
    const QString path = storeFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    for (const Section& s : sections) {
        out << '[' << escape(s.name) << "]\n";
        for (const auto& [k, v] : s.keys)
            out << escape(k) << '=' << escape(v) << '\n';
    }
    out.flush();
    f.commit();
}

Section* find(const QString& name) {
    for (Section& s : sections)
        if (s.name == name) return &s;
    return nullptr;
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

void setStoreFile(const QString& path) {
    overridePath = path;
    loaded = false;
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    ensureLoaded();
    if (Section* s = find(section))
        for (const auto& [k, v] : s->keys)
            if (k == key) return v;
    return defaultValue;
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    ensureLoaded();
    Section* s = find(section);
    if (!s) {
        sections.push_back({section, {}});
        s = &sections.back();
    }
    bool found = false;
    for (auto& [k, v] : s->keys)
        if (k == key) {
            v = value;
            found = true;
        }
    if (!found) s->keys.emplace_back(key, value);
    save();
}

void DeleteSection(const QString& section) {
    ensureLoaded();
    std::erase_if(sections, [&](const Section& s) { return s.name == section; });
    save();
}

std::vector<std::pair<QString, QString>> GetAllSettings(const QString& section) {
    ensureLoaded();
    if (Section* s = find(section)) return s->keys;
    return {};
}

} // namespace Settings
