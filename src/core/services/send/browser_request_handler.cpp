/*
 * Answers a share's browser-facing requests: browser_routes decides which page endpoint a request
 * is for, and handle serves the page, its assets and the sender's details directly. For the file
 * list and downloads it first looks the request's token and address up among the admitted
 * visitors. Approval goes through askVisitorAccess, whose callback admits the visitor into the
 * BrowserVisitors set and reports it as waiting. Downloads reuse the protocol's file route through
 * serveFile, and its header callback connects the response's finished and abandoned signals, so
 * progress reports follow the bytes actually handed over. The visitors set is held by shared
 * pointer, so the callbacks that capture it keep it alive as long as they live.
 */
#include "services/send/browser_request_handler.h"

#include "methods/path_names.h"
#include "services/browser/browser_access.h"
#include "services/browser/browser_pages.h"
#include "services/send/browser_routes.h"

#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace dravnel {

using http::HttpRequest;
using http::HttpResponse;
using http::HttpResponsePtr;
using json = nlohmann::ordered_json;
namespace routes = browser_routes;
namespace pages = browser_pages;

namespace {

using pages::answerJson;
using pages::answerPage;
using pages::pageResource;

// The whole answer a visitor that find does not locate gets from the list and download endpoints.
json notApproved() {
    return json{{"approved", false}};
}

} // namespace

BrowserRequestHandler::BrowserRequestHandler(std::shared_ptr<const ShareSession> session,
                                             Hooks hooks,
                                             std::shared_ptr<QSet<QHostAddress>> waitingApprovals)
    : m_session(std::move(session))
    , m_hooks(std::move(hooks))
    , m_waitingApprovals(std::move(waitingApprovals)) {}

// Returns false only for Endpoint::None and the fall-through, leaving the request to the protocol;
// every other endpoint is answered here, including a notApproved refusal.
bool BrowserRequestHandler::handle(const HttpRequest& request, const HttpResponsePtr& response,
                                   const sender_routes::Route& protocolRoute,
                                   const ServeFile& serveFile) const {
    const routes::Route route = routes::route(*m_session, request, protocolRoute);
    const ShareSession& session = *m_session;
    // Passed to find as is; it is dereferenced only in the Download case, after find has returned
    // a visitor for it.
    const auto token = pages::visitorToken(request);
    switch (route.endpoint) {
    case routes::Endpoint::None:
        return false;
    case routes::Endpoint::Page:
        // The protocol's answer to the same URL differs by Accept, so caches must keep both.
        response->setHeader("Vary", "Accept");
        answerPage(response, "text/html; charset=utf-8",
                   pageResource(QStringLiteral("download.html")));
        return true;
    case routes::Endpoint::Style:
        answerPage(response, "text/css; charset=utf-8", pageResource(QStringLiteral("style.css")));
        return true;
    case routes::Endpoint::Script:
        answerPage(response, "text/javascript; charset=utf-8",
                   pageResource(QStringLiteral("page.js")));
        return true;
    case routes::Endpoint::Avatar:
        answerPage(response, "image/png", session.avatar);
        return true;
    case routes::Endpoint::Info:
        // The `approved` field is whether find locates a visitor for this token and peer address
        // at the moment of the request.
        answerJson(response,
                   json{{"name", session.hostName.toStdString()},
                        {"os", session.systemName.toStdString()},
                        {"type", session.type().toStdString()},
                        {"filesCount", session.fileList.size()},
                        {"approved", m_visitors->find(token, request.peerAddress) != nullptr}});
        return true;
    case routes::Endpoint::Access:
        askForAccess(request, response);
        return true;
    case routes::Endpoint::Files: {
        if (!m_visitors->find(token, request.peerAddress)) {
            answerJson(response, notApproved());
            return true;
        }
        json files = json::array();
        // Each entry's index is its position in fileList, the same number the download route
        // takes; the size is read from disk now, and QFileInfo gives 0 for a file that no longer
        // exists.
        for (qsizetype i = 0; i < session.fileList.size(); ++i) {
            const QString& path = session.fileList.at(i);
            files.push_back(json{{"index", i},
                                 {"name", methods::localFileName(path).toStdString()},
                                 {"size", QFileInfo(path).size()}});
        }
        json list{{"approved", true}, {"type", session.type().toStdString()}};
        list["files"] = std::move(files);
        // Marked completed with -1 received files as soon as the text goes out in this answer,
        // since no separate download of it follows.
        if (session.isRawText) {
            list["text"] = session.sharedText.toStdString();
            // The page shows the text it is handed here: the visitor has it.
            if (const BrowserVisitors::Visitor* visitor =
                    m_visitors->find(token, request.peerAddress);
                visitor && m_hooks.report)
                m_hooks.report({visitor->receiverId,
                                ReceiverReport{visitor->name, QStringLiteral("browser"), QString(),
                                               0, 0, true},
                                -1});
        }
        answerJson(response, list);
        return true;
    }
    case routes::Endpoint::Download:
        if (!m_visitors->find(token, request.peerAddress)) {
            answerJson(response, notApproved());
            return true;
        }
        // The index is passed as the raw piece of the URL; serveFile resolves it against the
        // share.
        download(*token, request.peerAddress, route.indexPiece, response, serveFile);
        return true;
    }
    return false;
}

void BrowserRequestHandler::askForAccess(const HttpRequest& request,
                                         const HttpResponsePtr& response) const {
    // One waiting request per address, shared with the receivers' access requests.
    askVisitorAccess(
        m_hooks.approvalPrompt ? m_hooks.approvalPrompt() : nullptr, request, response,
        m_waitingApprovals, VisitorAsks{m_session->isRawText, false},
        [visitors = m_visitors, report = m_hooks.report,
         filesCount = int(m_session->fileList.size())](const QHostAddress& peer,
                                                       const QString& name) {
            // The visitor is looked up again right after admit to get its receiverId for the
            // report; the token is what the callback hands back to askVisitorAccess.
            const QByteArray token = visitors->admit(peer, name);
            // Listed from its approval on, before its first download.
            const BrowserVisitors::Visitor* visitor = visitors->find(token, peer);
            if (visitor && report)
                report({visitor->receiverId, BrowserVisitors::waiting(*visitor, filesCount), 0});
            return std::optional<QByteArray>(token);
        });
}

void BrowserRequestHandler::download(const QByteArray& token, const QHostAddress& peer,
                                     const QByteArray& indexPiece, const HttpResponsePtr& response,
                                     const ServeFile& serveFile) const {
    const int filesCount = int(m_session->fileList.size());
    // The index only labels the reports; route yields Download only for a piece parseDecimal
    // accepts, so -1 is not expected through handle.
    const int index = int(sender_routes::parseDecimal(indexPiece).value_or(-1));
    // The callback captures the locals by reference, which relies on serveFile calling it before
    // download returns, as handle's contract states.
    serveFile(indexPiece, response, [&](HttpResponse& answer, const FileModel& file) {
        pages::setPageHeaders(answer, "application/octet-stream");
        answer.setHeader("Content-Disposition", routes::attachmentDisposition(file.name));
        answer.setHeader("Content-Length", QByteArray::number(file.size));
        // The receivers list follows the bytes served: the file shows as under way now and
        // counts once all of it has been handed over.
        BrowserVisitors::Visitor* visitor = m_visitors->find(token, peer);
        if (!visitor || !m_hooks.report)
            return;
        // Counted afresh on each call, so the finished and abandoned handlers see files added to
        // filesDone after this point.
        const auto received = [](const BrowserVisitors::Visitor& v) {
            return int(v.filesDone.size());
        };
        m_hooks.report({visitor->receiverId,
                        BrowserVisitors::started(*visitor, index, file.name, filesCount),
                        received(*visitor)});
        // With the answer as the context object, the handler is dropped along with the response;
        // it finds the visitor again by token and peer instead of keeping the pointer found above.
        QObject::connect(&answer, &HttpResponse::finished, &answer,
                         [visitors = m_visitors, report = m_hooks.report, token, peer, index,
                          filesCount, size = file.size, received] {
                             if (BrowserVisitors::Visitor* served = visitors->find(token, peer)) {
                                 const ReceiverReport shown =
                                     BrowserVisitors::served(*served, index, size, filesCount);
                                 report({served->receiverId, shown, received(*served)});
                             }
                         });
        // A download the browser gave up (or the page closed) no longer shows as under way.
        QObject::connect(
            &answer, &HttpResponse::abandoned, &answer,
            [visitors = m_visitors, report = m_hooks.report, token, peer, filesCount, received] {
                // The entry goes back to waiting with the files already received, undoing the
                // started report.
                if (const BrowserVisitors::Visitor* left = visitors->find(token, peer))
                    report({left->receiverId, BrowserVisitors::waiting(*left, filesCount),
                            received(*left)});
            });
    });
}

} // namespace dravnel
