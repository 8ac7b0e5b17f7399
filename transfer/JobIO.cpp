/*
 * Wraps the link's send, query and block-read calls in three flags for one job: lost, bad and
 * unanswered. Once lost is set, or the link is neither connected nor connecting, each of these
 * calls returns without touching the link. finish() settles the verdict and hands it to the stored
 * taker.
 */
#include "transfer/JobIO.h"

#include "core/Numbers.h"
#include "link/LinkState.h"
#include "link/ReplyParse.h"
#include "transfer/TransferProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace TransferJobs {

bool InstrumentNumber(const QString& answer) {
    const auto v = Num::toNumber(answer);
    return v && std::fabs(*v) <= double(std::numeric_limits<float>::max());
}

bool JobIO::serialLink() const {
    return LinkState::ScopeIOType == 2;
}

bool JobIO::failed() const {
    return lost || !(LinkState::Connected || LinkState::Connecting);
}

void JobIO::send(const QString& command) {
    if (failed()) return;
    LinkState::SendCommand(command);
    unanswered = true;
}

QString JobIO::queryUncut(const QString& command) {
    if (failed()) return {};
    const QString answer = LinkState::QueryCommand(command);
    // An answer that begins with a line feed counts as none. Nothing resets lost, so the first
    // failure ends the job's traffic.
    if (CutAtLF(answer).isEmpty() || failed())
        lost = true;
    else
        unanswered = false;
    return lost ? QString() : answer;
}

QString JobIO::query(const QString& command) {
    return CutAtLF(queryUncut(command));
}

QString JobIO::tryQuery(const QString& command) {
    if (failed()) return {};
    const QString answer = CutAtLF(LinkState::QueryCommand(command));
    if (!answer.isEmpty()) unanswered = false;
    return answer;
}

QString JobIO::queryNumber(const QString& command) {
    const QString answer = query(command);
    if (!failed() && !InstrumentNumber(answer)) bad = true;
    return answer;
}

bool JobIO::readSerialBlock(TransferProgress& progress, bool timer2, std::vector<std::uint8_t>& data) {
    data.clear();
    if (failed()) return false;
    if (timer2) progress.setTimer2Enabled(true);
    if (!LinkState::RS232ReadBlock(100)) {
        lost = true;
        return false;
    }
    // Bounds the iterator offset: 5000 announced with 4096 bytes in the buffer copies 4096.
    const auto n =
        static_cast<std::size_t>(std::clamp(LinkState::RxBlockLength, 0.0, double(LinkState::RxBuf.size())));
    data.assign(LinkState::RxBuf.begin(), LinkState::RxBuf.begin() + static_cast<std::ptrdiff_t>(n));
    unanswered = false;
    return true;
}

bool JobIO::finish(bool ok) {
    // RS232LineEnded() stands first so that it runs even when nothing is unanswered.
    if (LinkState::RS232LineEnded() && unanswered) ok = false;
    // The exchange empties taker before the call, so a second finish() cannot deliver twice.
    if (auto take = std::exchange(taker, nullptr)) take(ok);
    return ok;
}

} // namespace TransferJobs
