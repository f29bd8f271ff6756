#pragma once
// Runs one prepared transfer to its end on the calling thread, like the library's own
// blocking perform, while holding it to the pace of client/transfer_pace.h: the loop wakes
// up when the pace has to be looked at, not only when the network has something to say.
#include <curl/curl.h>

#include "client/transfer_limits.h"

namespace vexlo::client {

// The transfer's result; CURLE_OPERATION_TIMEDOUT when the pace ended it.
CURLcode PerformGuarded(CURL* handle, const TransferLimits& limits);

}  // namespace vexlo::client
