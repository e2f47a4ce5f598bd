#pragma once

#include "platform/standard_input.h"
#include "services/send/approval_prompt.h"

#include <QObject>
#include <QTextStream>
#include <deque>

namespace dravnel::cli {

// Asks about each receiver on the terminal, one request at a time, and reads the answer as a line
// of standard input, so a script can answer too: "y" or "yes" accepts, anything else denies, and
// the end of input denies every request from then on. Standard input is read only while a
// question is open.
class TerminalApprovalPrompt : public QObject, public ApprovalPrompt {
    Q_OBJECT
public:
    explicit TerminalApprovalPrompt(QTextStream& out, QObject* parent = nullptr);
    ~TerminalApprovalPrompt() override;

    void ask(const ApprovalRequestPtr& request) override;

private:
    void showNext();
    void answerFromInput();
    void endOfInput();
    void dropAbandoned(ApprovalRequest* request);

    QTextStream& m_out;
    std::deque<ApprovalRequestPtr> m_waiting;
    ApprovalRequestPtr m_current;
    StandardInput m_input;
    QByteArray m_buffer; // read but not yet used as an answer
    bool m_endOfInput = false;
};

} // namespace dravnel::cli
