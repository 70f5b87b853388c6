#pragma once
#include "engine/vorncall/Commands.h"

#include <string>

namespace vorncall {

// Where and how to reach the mail server, from the host text a user types.
struct MailServer {
    std::string url;  // smtp://host:port or smtps://host:port
    bool implicitTls = false;
};

// "name" and "name:port" use STARTTLS (port 587 when none, 465 means TLS from the start); "smtp://" and "smtps://"
// say it themselves.
MailServer ParseMailHost(const std::string& host);
// The bare addresses of a list separated by "," or ";" ("Name <a@b.it>" gives a@b.it).
std::vector<std::string> MailAddresses(const std::string& list);
// A header value as RFC 2047 encoded words when it is not plain ASCII.
std::string EncodeHeader(const std::string& text);

// Sends one e-mail; 0 when the server took it. A password never goes over a connection without TLS. Every
// attachment must exist, else nothing is sent.
int RunMail(const MailCommand& command, std::string& answer);

}  // namespace vorncall
