#pragma once
#include "engine/VornBase/clsString.h"

namespace condavero {

// A short message without attachments through the office's outgoing mail, as the e-mail dispatch keeps it
// (server, user, sender and password among the settings). False without an application or a server, or when
// the server refuses it.
bool InviaMailConProgramma(const vornbase::clsString& to, const vornbase::clsString& cc,
                           const vornbase::clsString& bcc, const vornbase::clsString& subject,
                           const vornbase::clsString& body);

}  // namespace condavero
