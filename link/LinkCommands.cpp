/*
 * Runs the instrument link above the two transports: commands, queries, the connect handshake and
 * the return to the start state. ScopeIOType picks serial or VISA for an exchange, and a depth
 * counter held through CommandScope refuses an exchange started inside another one's wait.
 * ConnectDSO opens the transport, locks the keys, identifies the instrument and then sets
 * Connected; until that point Connecting lets its commands through IoAllowed.
 */
#include "core/Clock.h"
#include "core/Numbers.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "link/Keywords.h"
#include "link/LinkInternal.h"
#include "link/LinkState.h"
#include "link/ReplyParse.h"

namespace LinkState {

namespace {
// Set by a transport error while ConnectDSO runs, so it leaves a dead link alone.
bool linkErrorDuringConnect = false;

void showLights(bool connected) {
    if (connected) {
        if (LEDOnObj) LEDOnObj->setVisible(true);
        if (LEDOffObj) LEDOffObj->setVisible(false);
    } else {
        if (LEDOnObj) LEDOnObj->setVisible(false);
        if (LEDOffObj) LEDOffObj->setVisible(true);
    }
}

} // namespace

namespace {
// A count, not a flag, so that scopes can nest: the end of an inner one leaves the outer one
// active.
int commandDepth = 0;
} // namespace

CommandScope::CommandScope() {
    ++commandDepth;
}
CommandScope::~CommandScope() {
    --commandDepth;
}
bool CommandScope::active() {
    return commandDepth > 0;
}

void noteLinkError() {
    if (Connecting) linkErrorDuringConnect = true;
}

bool CommandUnderWay() {
    return CommandScope::active();
}

bool IoAllowed() {
    return Connected || Connecting;
}

void SendCommand(const QString& command) {
    // Issued from an event handler inside another command's wait: it would land in the middle of
    // that exchange, so it is dropped.
    if (CommandScope::active()) return;
    // Held until after the pause, so a command issued by an event handler during the pause is
    // refused too.
    const CommandScope scope;
    if (ScopeIOType == 2) {
        RS232Send(command);
        Pause(100);
    } else {
        VisaWriteLine(command);
        Pause(200);
    }
}

QString QueryCommand(const QString& command) {
    if (CommandScope::active()) return {};
    const CommandScope scope;
    if (ScopeIOType == 2) {
        BinaryRx = false;
        RS232Send(command);
        ReplyPending = true;
        return RS232WaitReply();
    }
    return VisaQueryLine(command);
}

QString TransCmd(const QString& text) {
    return text;
}

QString CleanCommandText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != QLatin1Char(';') && c.category() != QChar::Other_Control) out.append(c);
    return out;
}

void SetDisconnected() {
    showLights(false);
    Connected = false;
    noteLinkError();
}

void SetDisconnectedNow() {
    SetDisconnected();
}

// A field of "10" or "15" gives 3. An outside value such as "-4" becomes 0, which has no case and
// ends in class 5 with the other unlisted numbers.
std::uint8_t BandwidthFromModel(const QString& model) {
    // Whole number 0..255, halves to the even neighbour; outside counts as 0.
    const auto r = Num::roundToInt32(Num::leadingNumber(model.mid(3, 2)));
    const int n = r && *r >= 0 && *r <= 255 ? *r : 0;
    switch (n) {
    case 2:
        return 0;
    case 4:
        return 1;
    case 6:
        return 2;
    case 10:
    case 15:
        return 3;
    case 20:
        return 4;
    default:
        return 5;
    }
}

// "Quorl Technologies,AB110D,7" is upper-cased, passes the maker test and gives model "AB110D",
// hasLA 1 and, from "10", bandwidth class 3. Without any comma the default result comes back,
// which is not accepted.
Identification CheckIdentification(const QString& answer) {
    Identification id;
    const QString up = answer.toUpper();
    const auto c1 = up.indexOf(QLatin1Char(','));
    if (c1 < 0) return id;
    const QString maker = up.left(c1);
    id.makerOk = maker == QLatin1String("QUORL TECHNOLOGIES");
    const auto c2 = up.indexOf(QLatin1Char(','), c1 + 1);
    id.hasModel = c2 >= 0;
    id.model = id.hasModel ? up.mid(c1 + 1, c2 - c1 - 1) : maker;
    id.hasLA =
        id.hasModel && (id.model.endsWith(QLatin1Char('D')) || id.model.endsWith(QLatin1String("D-TRN"))) ? 1
                                                                                                          : 0;
    id.bandwidthClass = BandwidthFromModel(id.model);
    return id;
}

// Holds no CommandScope itself, since its own commands would then be refused. For the same reason
// it must not start inside another command's wait: the identification query would return an empty
// text and the instrument would be rejected.
void ConnectDSO() {
    const BusyPointerScope busy(true); // one busy pointer for the whole connect, shown at once
    Connecting = true;
    LinkOpen = true;
    linkErrorDuringConnect = false;
    if (ScopeIOType == 2)
        RS232Open();
    else
        VisaOpenInstrument();

    bool result = false;
    if (LinkOpen) {
        SendCommand(QStringLiteral(":KEY:LOCK ENABLE"));
        Pause(50);
        SendCommand(QStringLiteral(":WAVeform:POINts:MODE NORmal"));
        const Identification id = CheckIdentification(QueryCommand(QStringLiteral("*IDN?")));
        if (!id.makerOk) {
            MsgBox(Lang::MessageText[3], Prompt::Ok, Prompt::Exclamation, Lang::MessageText[4]);
        } else {
            // Stored before the logic-analyser test, so a model rejected there still leaves these
            // three values behind.
            IdnModel = id.model;
            HasLA = id.hasLA;
            BandwidthClass = id.bandwidthClass;
            if (HasLA == 1) {
                ZeroRow = 25;
                result = true;
            } else {
                MsgBox(Lang::MessageText[3], Prompt::Ok, Prompt::Exclamation, Lang::MessageText[4]);
            }
        }
        // A rejected instrument must not stay locked against its user, unless the link is dead.
        if (!result && !linkErrorDuringConnect) SendCommand(QStringLiteral(":KEY:LOCK DISABLE"));
    }

    if (result) {
        showLights(true);
        Connected = true;
        if (SetLAVisible) SetLAVisible(true);
        // The answer is cut first because OnOffToText compares exactly: with its line feed, "ON"
        // would be an unknown word.
        const QString math = Keywords::OnOffToText(CutAtLF(QueryCommand(QStringLiteral(":MATH:DISPLAY?"))));
        if (SetMathDisplay) SetMathDisplay(math);
    } else {
        showLights(false);
        Connected = false;
        if (SetMathDisplay) SetMathDisplay(Lang::DisplayText[89]);
    }
    // Cleared last, so a transport error is noted, and I/O stays allowed, up to the final query.
    Connecting = false;
}

void DisconnectDSO() {
    // The unlock goes out while Connected is still true, as the transports touch the instrument
    // only then; clearing it first would leave the keys locked.
    if (Connected) SendCommand(QStringLiteral(":KEY:LOCK DISABLE"));
    showLights(false);
    Connected = false;
}

bool IsColorDisplay() {
    if (!LinkOpen) return false;
    const QString answer = QueryCommand(QStringLiteral("*IDN?"));
    // After "QUORL TECHNOLOGIES" and its comma the model starts at index 19, so index 25 is its
    // seventh character. The size test also covers the empty text of a refused query.
    return answer.size() >= 26 && answer[25] == QLatin1Char('C');
}

// Leaves commandDepth alone, since scopes still alive will decrement it.
void ResetLinkState() {
    Connected = Connecting = LinkOpen = false;
    ScopeIOType = 0;
    VisaKind = 0;
    HasLA = 0;
    BandwidthClass = 0;
    ZeroRow = 0;
    IdnModel.clear();
    TimeoutTicks = 0;
    COM_Port = 0;
    BaudRate.clear();
    GPIB_Addr = 0;
    VisaResourceName.clear();
    DeviceNumber = 0;
    for (auto& name : ResourceList)
        name.clear();
    ReplyPending = BinaryRx = RxStarted = RxOverflow = false;
    RxCount = RxTotal = 0;
    RxBlockLength = 0;
    RxText.clear();
    resetReceiveHeader();
    linkErrorDuringConnect = false;
}

} // namespace LinkState
