#pragma once
// A call to the outside postal service: the request element with its envelope, sent as one HTTPS POST of the
// tree as JSON to the host that the service data name, with the user's credentials.
#include "engine/vorncall/Web.h"

#include <string>

namespace vornbase {
class clsXML;
}

namespace vorncall {

// The request element's tree as the service reads it: an element or object with attributes is a JSON object
// whose dotted attribute names nest ("payer.code"), and whose children are members by name; an element without
// attributes is a list of its children. "true" and "false" are JSON's own; every other value is a string. The
// envelope's credentials, service data and the library's own settings are left out.
std::string ServiceJson(const vornbase::clsXML& request);

// The request of a request element: its address, body, credentials, trust and log file. The helper-level calls
// post the tree to the host's address followed by the call's name; "call" and "accounts" are shaped apart
// (ServiceCalls.h).
ServiceCommand ReadService(vornbase::clsXML& request);

// Carries out the call; on success the service's JSON object comes back with a member "vorncall" holding what
// the call's row of the answer table reads (ServiceCalls.h). An answer that is not a JSON object is a failure.
// A "call" answers as its row says.
int RunService(const ServiceCommand& command, std::string& answer, CURL* reuse = nullptr);

// The text as a JSON string, quotes included.
std::string JsonString(const std::string& text);

}  // namespace vorncall
