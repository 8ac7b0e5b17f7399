#pragma once
// The jobs of the transfer window, as plain functions of what they need. Each returns whether it got
// everything it asked for: a job that meets a silent or failing link, a block of the wrong size or a
// parameter block out of bounds runs to its end as the protocol wants, but reports false, so its
// caller does not show the result as fresh data.
#include <QString>

class TransferProgress;

namespace TransferJobs {

// Runs the job of a transfer type; false for a type without a job.
bool RunJob(int type, TransferProgress& progress);

// What the job timer's tick does before the window closes: the status query, then the job.
bool Dispatch(int type, TransferProgress& progress);

} // namespace TransferJobs
