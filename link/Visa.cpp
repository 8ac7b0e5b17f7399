/*
 * Keeps the state of the VISA calls behind integer handles, in one map for manager and instrument
 * sessions and one for search results. viOpenDefaultRM comes first, as searching and opening by
 * name demand a manager handle. An instrument session owns its Resource; calls on it look up the
 * handle and pass the work on, reads and writes with the session's time-out. The maps have no
 * lock, so calls must not overlap between threads.
 */
#include "link/Visa.h"

#include "link/VisaResources.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace Visa {

namespace {

struct Session {
    bool manager = false;
    std::unique_ptr<Resource> resource;
    int timeoutMs = DefaultTimeoutMs;
};

struct FindList {
    QStringList names;
    int next = 1; // slot 0 went out with viFindRsrc
};

// Both maps draw on one handle sequence, so a number is in at most one of them and viClose can
// tell which kind it was given.
std::map<ViObject, Session> sessions;
std::map<ViObject, FindList> findLists;
ViObject nextHandle = 1;
Environment env;

ViObject newHandle() {
    // Handles are never 0 and never reused while alive.
    while (nextHandle == 0 || sessions.count(nextHandle) || findLists.count(nextHandle))
        ++nextHandle;
    return nextHandle++;
}

void copyName(const QString& name, char* desc) {
    if (!desc) return;
    const QByteArray b = name.toLatin1().left(VI_FIND_BUFLEN - 1);
    std::memcpy(desc, b.constData(), static_cast<size_t>(b.size()));
    desc[b.size()] = '\0';
}

// The pointer holds until that session is closed: a std::map does not move its entries when others
// come or go.
Session* instrument(ViSession vi) {
    const auto it = sessions.find(vi);
    if (it == sessions.end() || it->second.manager || !it->second.resource) return nullptr;
    return &it->second;
}

} // namespace

void setEnvironment(const Environment& e) {
    env = e;
}
Environment environment() {
    return env;
}

QString configFilePath() {
    if (!env.configFile.isEmpty()) return env.configFile;
    const QByteArray fromEnv = qgetenv("TRACEMONDE_VISA_CONF");
    if (!fromEnv.isEmpty()) return QString::fromLocal8Bit(fromEnv);
    return QDir::homePath() + QStringLiteral("/.config/Tracemonde/visa.conf");
}

// Rewrites the pattern as a regular expression: "USB?*INSTR" becomes "USB.*INSTR" and "[!AB]"
// becomes "[^AB]". A "!" anywhere else is literal, which is why prev keeps the character before
// it.
bool matchesExpression(const QString& expr, const QString& name) {
    QString rx;
    QChar prev;
    for (QChar c : expr) {
        const bool setStart = prev == QLatin1Char('[');
        prev = c;
        if (setStart && c == QLatin1Char('!')) {
            rx += QLatin1Char('^'); // "[!...]": none of the set
            continue;
        }
        switch (c.unicode()) {
        case '?':
            rx += QLatin1Char('.');
            break;
        case '*':
        case '+':
        case '|':
        case '(':
        case ')':
        case '[':
        case ']':
            rx += c;
            break;
        default:
            rx += QRegularExpression::escape(QString(c));
        }
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::CaseInsensitiveOption);
    // A pattern that does not compile, such as one with an unclosed bracket, matches nothing.
    return re.isValid() && re.match(name).hasMatch();
}

int sessionTimeoutMs(ViSession vi) {
    const Session* s = instrument(vi);
    return s ? s->timeoutMs : DefaultTimeoutMs;
}

// The descriptor still belongs to the session's Resource: callers may watch it but not close it,
// and must stop before viClose.
int sessionArrivalFd(ViSession vi) {
    Session* s = instrument(vi);
    return s ? s->resource->arrivalFd() : -1;
}

bool sessionReadReady(ViSession vi, ViUInt32 count) {
    Session* s = instrument(vi);
    return s && s->resource->readReady(count);
}

// At that speed a byte takes 100/3 ms, and the + 2 rounds up: 100 bytes give 3334 ms, with a
// time-out of 2000 together 5334. A negative time-out counts as 0.
std::int64_t readLimitMs(std::uint64_t count, int timeoutMs) {
    return static_cast<std::int64_t>((count * 100 + 2) / 3) + std::max(0, timeoutMs);
}

ViStatus viOpenDefaultRM(ViSession* rm) {
    if (!rm) return VI_ERROR_SYSTEM;
    const ViObject h = newHandle();
    sessions[h].manager = true;
    *rm = h;
    return VI_SUCCESS;
}

ViStatus viFindRsrc(ViSession rm, const char* expr, ViFindList* list, ViUInt32* count, char* desc) {
    if (count) *count = 0;
    const auto it = sessions.find(rm);
    if (it == sessions.end() || !it->second.manager) return VI_ERROR_INV_OBJECT;
    if (!expr) return VI_ERROR_INV_EXPR;
    const QString pattern = QString::fromLatin1(expr);
    FindList found;
    for (const auto& e : listResources())
        if (matchesExpression(pattern, e.name)) found.names << e.name;
    // Leaving before a handle is made means a stored list has at least one name, which first()
    // below relies on.
    if (found.names.isEmpty()) return VI_ERROR_RSRC_NFOUND;
    copyName(found.names.first(), desc);
    if (count) *count = static_cast<ViUInt32>(found.names.size());
    const ViObject h = newHandle();
    findLists[h] = found;
    if (list) *list = h;
    return VI_SUCCESS;
}

// After a search that found three names, two calls succeed and the third returns
// VI_ERROR_RSRC_NFOUND; the list itself stays until viClose.
ViStatus viFindNext(ViFindList list, char* desc) {
    const auto it = findLists.find(list);
    if (it == findLists.end()) return VI_ERROR_INV_OBJECT;
    if (it->second.next >= it->second.names.size()) return VI_ERROR_RSRC_NFOUND;
    copyName(it->second.names.at(it->second.next++), desc);
    return VI_SUCCESS;
}

ViStatus viOpen(ViSession rm, const char* name, ViUInt32, ViUInt32, ViSession* vi) {
    const auto it = sessions.find(rm);
    if (it == sessions.end() || !it->second.manager) return VI_ERROR_INV_OBJECT;
    if (!name || !*name) return VI_ERROR_INV_RSRC_NAME;
    ResourceEntry entry;
    if (!resolveResource(QString::fromLatin1(name), entry)) return VI_ERROR_RSRC_NFOUND;
    ViStatus status = VI_SUCCESS;
    auto resource = openResource(entry, status);
    if (!resource) return status;
    // The handle is made last, so a failed open leaves no session behind and *vi untouched.
    const ViObject h = newHandle();
    sessions[h].resource = std::move(resource);
    if (vi) *vi = h;
    return VI_SUCCESS;
}

// Takes over the resource without a manager handle or a name lookup. A null one would get a handle
// that instrument() turns away.
ViSession openSession(std::unique_ptr<Resource> resource) {
    const ViObject h = newHandle();
    sessions[h].resource = std::move(resource);
    return h;
}

// Erasing a session destroys its Resource, which closes the device. Closing a manager leaves the
// instruments opened through it open.
ViStatus viClose(ViObject object) {
    if (findLists.erase(object)) return VI_SUCCESS;
    return sessions.erase(object) ? VI_SUCCESS : VI_ERROR_INV_OBJECT;
}

ViStatus viClear(ViSession vi) {
    Session* s = instrument(vi);
    return s ? s->resource->clear() : VI_ERROR_INV_OBJECT;
}

ViStatus viSetAttribute(ViSession vi, ViAttr attribute, ViAttrState value) {
    Session* s = instrument(vi);
    if (!s) return VI_ERROR_INV_OBJECT;
    switch (attribute) {
    case VI_ATTR_TMO_VALUE:
        // Capped at one day, 86400000 ms, so the 64-bit value fits an int. The next read or write
        // is the first to use it.
        s->timeoutMs = static_cast<int>(std::min<ViAttrState>(value, 24u * 3600u * 1000u));
        return VI_SUCCESS;
    case VI_ATTR_ASRL_BAUD:
        return s->resource->setBaud(value);
    default:
        return VI_ERROR_NSUP_ATTR;
    }
}

ViStatus viWrite(ViSession vi, const std::uint8_t* buf, ViUInt32 count, ViUInt32* written) {
    if (written) *written = 0;
    Session* s = instrument(vi);
    if (!s) return VI_ERROR_INV_OBJECT;
    // A null buffer is accepted only with a count of 0.
    if (!buf && count) return VI_ERROR_SYSTEM;
    return s->resource->write(buf, count, written, s->timeoutMs);
}

ViStatus viRead(ViSession vi, std::uint8_t* buf, ViUInt32 count, ViUInt32* received) {
    if (received) *received = 0;
    Session* s = instrument(vi);
    if (!s) return VI_ERROR_INV_OBJECT;
    if (!buf && count) return VI_ERROR_SYSTEM;
    return s->resource->read(buf, count, received, s->timeoutMs);
}

} // namespace Visa
