#pragma once

#include "platform/standard_input.h"
#include "services/access/approval_prompt.h"

#include <QObject>
#include <QTextStream>
#include <deque>

namespace dravnel::cli {

// Asks about each receiver on the terminal, one request at a time, and reads the answer as a line
// of standard input, so a script can answer too: "y" or "yes" accepts, anything else denies, and
// the end of input denies every request from then on. Standard input is read only while a
// question is open. With `Answering::Everyone` every request is approved at once and standard
// input is never read.
class TerminalApprovalPrompt : public QObject, public ApprovalPrompt {
    Q_OBJECT
public:
    enum class Answering { FromInput, Everyone };

    explicit TerminalApprovalPrompt(QTextStream& out, Answering answering = Answering::FromInput,
                                    QObject* parent = nullptr);
    ~TerminalApprovalPrompt() override;

    void ask(const ApprovalRequestPtr& request) override;

Q_SIGNALS:
    // A receiver was approved (its access answer is on its way).
    void approved(const QString& receiverName, const QString& receiverAddress);

private:
    void showNext();
    void answerFromInput();
    void endOfInput();
    void dropAbandoned(ApprovalRequest* request);
    void answer(const ApprovalRequestPtr& request, bool accepted);

    QTextStream& m_out;
    Answering m_answering;
    std::deque<ApprovalRequestPtr> m_waiting;
    ApprovalRequestPtr m_current;
    StandardInput m_input;
    QByteArray m_buffer; // read but not yet used as an answer
    bool m_endOfInput = false;
};

} // namespace dravnel::cli
