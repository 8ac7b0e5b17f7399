#pragma once
// The jobs' way to the instrument: the command layer with the bookkeeping a job needs to tell its
// caller whether it got everything. Once an answer fails to come (or the link drops), the rest of
// the job's instrument traffic is skipped, so a silent instrument costs one time-out, not one per
// query; the job still runs its remaining steps and reports failure.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TransferProgress;

namespace TransferJobs {

class JobIO {
public:
    // Sends a command line (the link cleans it, so no stored text adds a command).
    void send(const QString& command);
    // Sends a query and returns its answer cut at the first line feed; "" marks the job failed.
    QString query(const QString& command);
    // The same without cutting the answer.
    QString queryUncut(const QString& command);
    // A query whose answer the job can do without: no answer is "" but stops nothing.
    QString tryQuery(const QString& command);
    // A number answer (the instrument answers bare numbers); one that is not a number, or lies
    // beyond the single-precision range of the instrument's quantities, marks the result bad but
    // lets the job go on.
    QString queryNumber(const QString& command);

    // Serial bulk read of one length-prefixed block, the query already sent. Timer2 of the progress
    // runs during the wait when timer2 is set. True when a complete block arrived; its data is in
    // data (the announced length, at most the receive buffer).
    bool readSerialBlock(TransferProgress& progress, bool timer2, std::vector<std::uint8_t>& data);

    bool serialLink() const;
    // True once the instrument stopped answering or the link dropped: no more traffic.
    bool failed() const;
    void fail() { lost = true; }
    // An answer or block of the wrong form: the result is not good, the traffic goes on.
    void markBad() { bad = true; }
    // An answer did not come (or the link dropped), as against one that came in the wrong form.
    bool missing() const { return failed(); }
    // Everything came as asked.
    bool ok() const { return !failed() && !bad; }

    // A result that the job's end must still be able to refuse (the settings download's record,
    // whose closing command follows its last answer) is taken here, at finish(), with the verdict.
    void takeAtFinish(std::function<void(bool ok)> take) { taker = std::move(take); }
    // The end of every job, given its verdict. A serial line that ended meanwhile is the link's
    // failure, said once and disconnecting; then a job whose last command went out after its last
    // answer fails, as that command may not have reached the instrument, while one whose answers
    // are all in keeps its result. Returns the verdict that stands.
    bool finish(bool ok);

private:
    bool lost = false;
    bool bad = false;
    // A command went out after the last answer (or block) came.
    bool unanswered = false;
    std::function<void(bool)> taker;
};

// An answer that is a whole number within the single-precision range (the instrument's quantities
// are singles): a value beyond it would turn into an infinite one on the way to the display.
bool InstrumentNumber(const QString& answer);

} // namespace TransferJobs
