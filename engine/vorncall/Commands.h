#pragma once
// The commands of the helper library as read from the program's request documents. Texts are UTF-8.
#include <string>
#include <utility>
#include <vector>

namespace vorncall {

// The library's results: 0 done, any other value a failure of that kind.
constexpr int kBadRequest = 1;
constexpr int kTransportError = 2;
constexpr int kHttpError = 3;
constexpr int kVoiceUnavailable = 4;
constexpr int kMailRefused = 5;

struct WebCommand {
    std::string method;  // "get", "post" or "patch"
    std::string url;
    // Name and value in the document's order; the name's first character tells its use (see Web.h).
    std::vector<std::pair<std::string, std::string>> fields;
    std::string trustedCertificates;  // a PEM file trusted besides the system's; may be empty
};

// A call to the outside postal service: its HTTP request, or why it cannot be sent, and how its answer is read.
struct ServiceCommand {
    WebCommand web;
    std::string error;
    std::string call;           // the call's name ("call", "accounts", "sms", "multiinvio", ...)
    std::string validStatus;    // "call": "OK", "CREATED", or empty for any 2xx
    std::string validDataType;  // "call": the type the answer's "data" must have; empty for any
    bool binary = false;        // "call": the answer's bytes go back as {"data": Base64}
};

struct MailCommand {
    std::string host;
    std::string user;
    std::string password;
    std::string from;
    std::string to;
    std::string cc;
    std::string bcc;
    std::string subject;
    std::string body;
    std::vector<std::string> attachments;
    std::string trustedCertificates;
};

struct VoiceCommand {
    std::string command;  // "", "STOP" or "TEST"
    std::string text;     // the speech markup
    std::string file;     // a WAV file to write instead of playing; may be empty
};

// What one request document asked for, in order. A document that is not one of the known kinds is an error.
struct Request {
    std::vector<WebCommand> web;
    std::vector<MailCommand> mail;
    std::vector<VoiceCommand> voice;
    // A call to the outside postal service (a document whose element "data" carries the envelope).
    std::vector<ServiceCommand> service;
    std::vector<int> order;  // 0 web, 1 mail, 2 voice, 3 service: the commands in the document's order
    std::string error;
};

// Reads the scrambled document text the program sends.
Request ReadRequest(const char* bytes, int length);

// Carries out a request; 0 when every command succeeded. The answer is the text handed back to the program. Web
// requests use the handle given, when there is one.
int Execute(const Request& request, std::string& answer, void* webHandle = nullptr);

}  // namespace vorncall
