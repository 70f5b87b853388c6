#pragma once
#include "engine/vorncall/Commands.h"

#include <curl/curl.h>

#include <string>

namespace vorncall {

// One HTTP request. Field names: "?name" uploads the file named by the value as the part `name` (multipart);
// ":Name" is a request header; "!" is the request body; "&name" a form field; "#logfile" names a trace file,
// opt-in, to which the request and answer are appended with Authorization and every "#hideinlogfile" value as
// "***"; other names are form fields of a POST or PATCH, or query parameters of a GET or of a request with a body.
// 0 with the answer's body; on failure the answer says why (an HTTP error keeps the server's body after it).
// A handle given is reused, with the connections it keeps open; else one is made for this request. The HTTP status
// of an answer goes to `status` when it is given.
int RunWeb(const WebCommand& command, std::string& answer, CURL* reuse = nullptr, long* status = nullptr);

}  // namespace vorncall
