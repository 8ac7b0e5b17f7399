#include "transfer/TransferJobs.h"

namespace TransferJobs {

bool RunJob(int, TransferProgress&) {
    return false;
}
bool Dispatch(int type, TransferProgress& p) {
    return RunJob(type, p);
}

} // namespace TransferJobs
