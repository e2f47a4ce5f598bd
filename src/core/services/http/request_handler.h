#pragma once

#include "services/http/http_request.h"
#include "services/http/http_response.h"

#include <functional>

namespace dravnel::http {

// Called once per request. The handler answers through the response, now or later.
using RequestHandler = std::function<void(const HttpRequest&, const HttpResponsePtr&)>;

} // namespace dravnel::http
