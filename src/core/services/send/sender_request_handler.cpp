/*
 * Serves each request to one share's server. The request is routed by URL, and a peer the guess
 * limiter blocks is refused on the code-protected endpoints. The browser pages get the first
 * chance to answer, and whatever they leave is answered by the share's protocol. The guess
 * limiter, the set of waiting approvals and the delivery ledger sit behind shared pointers, so the
 * const call operator can change them, and the callbacks left on responses and approvals hold
 * their own copies. Downloads honour one plain Range header, and when the response finishes or is
 * abandoned they report how many bytes were streamed.
 */
#include "services/send/sender_request_handler.h"

#include "services/files/file_methods.h"
#include "services/http/byte_range.h"
#include "services/send/sender_routes.h"

#include <QFile>

namespace dravnel {

using http::HttpRequest;
using http::HttpResponsePtr;
using namespace sender_routes;

namespace {

// Writes the whole body in one piece and ends the response; most protocol answers below go out
// this way.
void answer(const HttpResponsePtr& response, const QByteArray& body) {
    response->write(body);
    response->end();
}

// The part of a file a resuming client asks for. Several Range headers, or one that only
// applies if the file is unchanged (If-Range, whose validators this server never sends), get the
// whole file.
http::ByteRange requestedRange(const HttpRequest& request, qint64 size) {
    // Header names are compared without regard to case, so "Range" and "range" count as the same
    // header when looking for a second one.
    std::optional<QByteArray> value;
    for (const auto& [name, headerValue] : request.headers) {
        if (name.compare("range", Qt::CaseInsensitive) != 0)
            continue;
        if (value)
            return {};
        value = headerValue;
    }
    if (!value || request.header("If-Range"))
        return {};
    // Only a single, unconditional Range header reaches the parser, which judges it against the
    // file's size.
    return http::ByteRange::parse(*value, size);
}

} // namespace

// Members are built in declaration order, so m_session and m_hooks copy session and hooks before
// m_browser takes them by move, and m_waitingApprovals already exists when the browser handler is
// given it. The ledger is built in the body from the copied report hook.
SenderRequestHandler::SenderRequestHandler(std::shared_ptr<const ShareSession> session, Hooks hooks)
    : m_session(session)
    , m_hooks(hooks)
    , m_browser(std::move(session), {std::move(hooks.approvalPrompt), std::move(hooks.report)},
                m_waitingApprovals) {
    m_ledger = std::make_shared<DeliveryLedger>(m_hooks.report);
}

void SenderRequestHandler::operator()(const HttpRequest& request,
                                      const HttpResponsePtr& response) const {
    const ShareSession& session = *m_session;
    Route route = sender_routes::route(session, request);
    // The guess is recorded before anything else answers, so it counts however the request ends.
    if (route.wrongCode)
        m_guesses->recordWrongCode(request.peerAddress);
    const bool needsCode = route.endpoint == Endpoint::Type || route.endpoint == Endpoint::Text ||
                           route.endpoint == Endpoint::Download;
    // Only the endpoints that need the code are closed to a blocked peer. Server info and the
    // access request still answer, and an approval forgives the peer's guesses.
    if (needsCode && m_guesses->isBlocked(request.peerAddress))
        route = Route{Endpoint::Refused, {}, false};
    // The browser pages serve files through the same download path, only with their own headers.
    // The lambda holds request by reference, so it is good only while this call runs.
    const auto serveFile = [this, &request](const QByteArray& indexPiece,
                                            const HttpResponsePtr& answer,
                                            const FileHeaders& headers) {
        download(request, indexPiece, answer, headers);
    };
    if (m_browser.handle(request, response, route, serveFile))
        return;
    switch (route.endpoint) {
    case Endpoint::ServerInfo:
        answer(response, session.serverInfoFor(session.addressFor(request.localAddress)));
        return;
    case Endpoint::AccessCode:
        askForAccess(request, response);
        return;
    case Endpoint::Paths:
        answer(response, pathsAnswer(session));
        return;
    case Endpoint::RelativePaths:
        answer(response, relativePathsAnswer(session));
        return;
    case Endpoint::Favicon:
        response->end();
        return;
    case Endpoint::ReceiverData:
        // A request without a valid report still gets an empty answer; only valid reports reach
        // the ledger.
        if (const auto report = progressReport(session, request))
            m_ledger->reported(request.peerAddress, *report);
        response->end();
        return;
    case Endpoint::Type:
        answer(response, typeAnswer(session));
        return;
    case Endpoint::Text:
        if (session.isRawText) {
            // Fetched in full is as good as a report: the receiver sends none for a text.
            QObject::connect(
                response.get(), &http::HttpResponse::finished, response.get(),
                [ledger = m_ledger, peer = request.peerAddress] { ledger->textServed(peer); });
        }
        // The finished connection above is made before this line because answer ends the response.
        answer(response, textAnswer(session));
        return;
    case Endpoint::Download:
        download(request, route.indexPiece, response);
        return;
    case Endpoint::Refused:
        answer(response, kRefusal);
        return;
    }
}

void SenderRequestHandler::askForAccess(const HttpRequest& request,
                                        const HttpResponsePtr& response) const {
    const auto requester = accessRequester(request);
    ApprovalPrompt* prompt = m_hooks.approvalPrompt ? m_hooks.approvalPrompt() : nullptr;
    const QHostAddress peer = request.peerAddress;
    // A second request from an address whose first still waits is denied, as a dismissed
    // dialog would be; the first keeps waiting.
    if (!requester || !prompt || m_waitingApprovals->contains(peer)) {
        answer(response, accessAnswer(*m_session, false));
        return;
    }
    // The address is marked before the prompt is asked. Release is called from the decision, from
    // the approval's abandoned signal, or from both, and removing an address twice from the set
    // does no harm.
    m_waitingApprovals->insert(peer);
    const auto release = [waiting = m_waitingApprovals, peer] { waiting->remove(peer); };
    // The request keeps the connection's answer until the user decides; if the receiver leaves
    // first, the prompt is told and the answer is dropped.
    auto approval = std::make_shared<ApprovalRequest>(
        requester->first, requester->second,
        [session = m_session, guesses = m_guesses, ledger = m_ledger, who = *requester, peer,
         response, release](bool accepted) {
            // Released first, so the peer may ask again whatever the decision. On acceptance its
            // wrong guesses are forgiven and the ledger learns its name and system.
            release();
            if (accepted) {
                guesses->forgive(peer);
                ledger->approved(peer, who.first, who.second);
            }
            answer(response, accessAnswer(*session, accepted));
        });
    approval->setOrigin(http::addressText(peer), m_session->isRawText);
    QObject::connect(approval.get(), &ApprovalRequest::abandoned, approval.get(), release);
    // A connection that goes away abandons the approval, and that releases the address through the
    // connection above.
    QObject::connect(response.get(), &http::HttpResponse::abandoned, approval.get(),
                     &ApprovalRequest::abandon);
    // Asked last, after every connection is made, so an immediate decision or abandonment is
    // already wired.
    prompt->ask(approval);
}

void SenderRequestHandler::download(const HttpRequest& request, const QByteArray& indexPiece,
                                    const HttpResponsePtr& response,
                                    const FileHeaders& headers) const {
    // Errors from the index or from reading the file go back as the response body.
    const Result<QString> path = downloadPath(*m_session, indexPiece);
    if (!path) {
        answer(response, path.error().toUtf8());
        return;
    }
    Result<FileModel> data = FileMethods::extractFileData(*path);
    if (!data) {
        answer(response, data.error().toUtf8());
        return;
    }
    FileModel& file = *data;
    // downloadPath has already accepted indexPiece as a number within the list, so the -1 fallback
    // is not reached here.
    const int index = int(parseDecimal(indexPiece).value_or(-1));
    if (headers) {
        // A web page's download: its own labels, and always the whole file.
        headers(*response, file);
        recordDelivery(request, index, file.size, 0, response);
        response->streamFile(std::move(file.file), file.size);
        return;
    }
    const http::ByteRange range = requestedRange(request, file.size);
    if (range.kind == http::ByteRange::Kind::Unsatisfiable) {
        response->setStatus(416, "Range Not Satisfiable");
        response->setHeader("Content-Range", "bytes */" + QByteArray::number(file.size));
        response->end();
        return;
    }
    response->setHeader("Content-Type", "application/octet-stream");
    response->setHeader("Content-Transfer-Encoding", "Binary");
    response->setHeader("Content-disposition", "attachment; filename=" + file.name.toUtf8());
    if (range.kind == http::ByteRange::Kind::Whole) {
        response->setHeader("Content-length", QByteArray::number(file.size));
        // Told only to clients that speak of ranges: a protocol peer's answer stays as it was.
        if (request.header("Range"))
            response->setHeader("Accept-Ranges", "bytes");
        recordDelivery(request, index, file.size, 0, response);
        response->streamFile(std::move(file.file), file.size);
        return;
    }
    // A partial answer first moves the read position to the first byte asked. If that fails,
    // nothing has been streamed yet and a 500 carries the error text.
    if (!file.file->seek(range.first)) {
        response->setStatus(500, "Internal Server Error");
        answer(response, file.file->errorString().toUtf8());
        return;
    }
    response->setStatus(206, "Partial Content");
    response->setHeader("Content-length", QByteArray::number(range.length()));
    // For a 1000-byte file asked from byte 200 to the end, with a last byte of 999, this reads
    // "bytes 200-999/1000".
    response->setHeader("Content-Range", "bytes " + QByteArray::number(range.first) + '-' +
                                             QByteArray::number(range.last) + '/' +
                                             QByteArray::number(file.size));
    response->setHeader("Accept-Ranges", "bytes");
    // The ledger gets the starting offset along with the bytes streamed. The connections are made
    // before streaming starts, so its end is caught.
    recordDelivery(request, index, file.size, range.first, response);
    response->streamFile(std::move(file.file), range.length());
}

void SenderRequestHandler::recordDelivery(const HttpRequest& request, int index, qint64 size,
                                          qint64 from, const HttpResponsePtr& response) const {
    // The raw pointer is captured because the connections live on this same response. Capturing
    // the shared pointer would make the response keep itself alive through its own connections.
    http::HttpResponse* answer = response.get();
    const auto record = [ledger = m_ledger, peer = request.peerAddress, index, size, from,
                         answer](bool complete) {
        ledger->served(peer, index, size, from, answer->streamedBytes(), complete);
    };
    // Finished reports the delivery as complete and abandoned reports it as cut short, each with
    // the bytes streamed by then.
    QObject::connect(answer, &http::HttpResponse::finished, answer, [record] { record(true); });
    QObject::connect(answer, &http::HttpResponse::abandoned, answer, [record] { record(false); });
}

} // namespace dravnel
