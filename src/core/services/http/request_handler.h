#pragma once

#include "services/http/http_request.h"
#include "services/http/http_response.h"

#include <functional>

namespace dravnel::http {

// Called once per request. The handler answers through the response, now or later.
using RequestHandler = std::function<void(const HttpRequest&, const HttpResponsePtr&)>;
// Whether a request (judged by its head) brings a body of any size that its handler reads as it
// arrives (HttpResponse::readBody) instead of one capped at HttpServerLimits::maxBodyBytes.
using StreamedBodies = std::function<bool(const HttpRequest& head)>;

} // namespace dravnel::http
