#include "net/transfer_outcome.h"

namespace fw {

TransferOutcome OutcomeOf(CURLcode code, CURL* easy, bool bodyCut) {
    TransferOutcome outcome;
    long status = 0;
    if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0 && status < 1000) {
        outcome.status = static_cast<int>(status);
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        outcome.failure = TransferOutcome::Failure::TimedOut;
    } else if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && bodyCut) && !outcome.Answered()) {
        outcome.failure = TransferOutcome::Failure::Unreachable;
    }
    return outcome;
}

}  // namespace fw
