#pragma once

#include "services/access/approval_request.h"

namespace dravnel {

// Asks the sending user whether a receiver may have the files. The desktop program shows
// "Request from receiver" as a dialog; the CLI asks on the terminal; tests answer by script.
// Several requests may be open at once; each is answered on its own.
class ApprovalPrompt {
public:
    virtual ~ApprovalPrompt() = default;
    virtual void ask(const ApprovalRequestPtr& request) = 0;
};

} // namespace dravnel
