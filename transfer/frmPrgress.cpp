#include "transfer/Transfer.h"

namespace TransferState {

bool RunTransferJob(int, const QString&, int, const std::function<void()>&) {
    return false;
}

} // namespace TransferState
