/*
 * Puts approval requests to the user one at a time and answers each from a line of standard input.
 * ask queues a request, and showNext opens the queue's head as m_current. answerFromInput then
 * either consumes one buffered line or enables input and waits; each answer clears m_current and
 * opens the next request. Arriving bytes collect in m_buffer, so lines typed ahead answer later
 * questions in order. An abandoned request is dropped wherever it sits.
 */
#include "terminal_approval_prompt.h"

#include "terminal.h"

namespace dravnel::cli {

namespace {

QString who(const ApprovalRequest& request) {
    return terminalSafe(request.receiverName()) + QStringLiteral(" (") +
           terminalSafe(request.receiverOs()) + QLatin1Char(')');
}

bool isYes(const QByteArray& line) {
    const QByteArray answer = line.trimmed().toLower();
    return answer == "y" || answer == "yes";
}

} // namespace

TerminalApprovalPrompt::TerminalApprovalPrompt(QTextStream& out, Answering answering,
                                               QObject* parent)
    : QObject(parent)
    , m_out(out)
    , m_answering(answering) {
    // With input closed from the start, every question finds m_endOfInput set and is denied at
    // once.
    if (m_answering == Answering::Everyone || !m_input.isOpen()) {
        m_endOfInput = true;
        return;
    }
    connect(&m_input, &StandardInput::received, this, [this](const QByteArray& data) {
        m_buffer.append(data);
        answerFromInput();
    });
    connect(&m_input, &StandardInput::ended, this, &TerminalApprovalPrompt::endOfInput);
}

TerminalApprovalPrompt::~TerminalApprovalPrompt() {
    // Whatever is still waiting is denied (each request answers false as it goes).
    m_current.reset();
    m_waiting.clear();
}

void TerminalApprovalPrompt::ask(const ApprovalRequestPtr& request) {
    if (m_answering == Answering::Everyone) {
        m_out << "Approved " << who(*request) << " at " << request->receiverAddress() << '\n'
              << Qt::flush;
        answer(request, true);
        return;
    }
    // The raw pointer only identifies the request. Once it has been answered it is neither current
    // nor waiting, so a later abandonment changes nothing.
    connect(request.get(), &ApprovalRequest::abandoned, this,
            [this, raw = request.get()] { dropAbandoned(raw); });
    m_waiting.push_back(request);
    showNext();
}

void TerminalApprovalPrompt::showNext() {
    if (m_current || m_waiting.empty())
        return;
    m_current = m_waiting.front();
    m_waiting.pop_front();
    if (!m_current->receiverAddress().isEmpty())
        m_out << "Request from " << who(*m_current) << " at " << m_current->receiverAddress()
              << '\n';
    if (m_current->isUpload())
        m_out << who(*m_current)
              << " wants to send you files. Would you like to receive them ? [y/N] " << Qt::flush;
    else
        m_out << who(*m_current) << " is requesting for " << m_current->whatIsShared()
              << ". Would you like to share with them ? [y/N] " << Qt::flush;
    answerFromInput();
}

void TerminalApprovalPrompt::answerFromInput() {
    if (!m_current)
        return;
    qsizetype end = m_buffer.indexOf('\n');
    // A last line without a newline still counts once input has ended: a final "y" is accepted,
    // and removing past the end just empties the buffer.
    if (end < 0 && m_endOfInput && !m_buffer.isEmpty())
        end = m_buffer.size();
    // No full line yet: input is read, and received or ended calls back here.
    if (end < 0 && !m_endOfInput) {
        m_input.setEnabled(true);
        return;
    }
    bool accepted = false;
    if (end >= 0) {
        accepted = isYes(m_buffer.left(end));
        m_buffer.remove(0, end + 1);
    }
    if (m_endOfInput && end < 0)
        m_out << "(end of input: denied)";
    m_out << '\n' << (accepted ? "Accepted " : "Denied ") << who(*m_current) << '\n' << Qt::flush;
    m_input.setEnabled(false);
    // m_current is empty before answer runs, so showNext can open the next request.
    answer(std::exchange(m_current, nullptr), accepted);
    showNext();
}

void TerminalApprovalPrompt::answer(const ApprovalRequestPtr& request, bool accepted) {
    // This is checked before answering, so approved is emitted only for a receiver that was still
    // waiting.
    const bool reachesReceiver = !request->isAbandoned();
    request->answer(accepted);
    if (accepted && reachesReceiver)
        Q_EMIT approved(request->receiverName(), request->receiverAddress());
}

void TerminalApprovalPrompt::endOfInput() {
    m_endOfInput = true;
    answerFromInput();
}

void TerminalApprovalPrompt::dropAbandoned(ApprovalRequest* request) {
    if (m_current.get() == request) {
        m_out << '\n' << who(*request) << " is no longer waiting; request dropped\n" << Qt::flush;
        m_current.reset();
        m_input.setEnabled(false);
        showNext();
        return;
    }
    std::erase_if(m_waiting, [request](const ApprovalRequestPtr& r) { return r.get() == request; });
}

} // namespace dravnel::cli
