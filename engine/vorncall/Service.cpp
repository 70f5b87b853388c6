/*
 * Turns a request element into an HTTPS request and the service's reply into the library's answer.
 * ReadService gathers address, credentials and body in a ServiceCommand, or leaves an error text
 * there; RunService refuses such a command before touching the network, else hands its web part to
 * RunWeb. The body takes two steps: Convert makes a tree of Json values from the XML and Write
 * prints it. ShapeOwnCall, IsRestCall, RestAnswer and OwnMembers decide where a call departs from
 * this path. Nothing is kept here between calls: what RunService needs travels in the command.
 */
#include "engine/vorncall/Service.h"

#include "engine/vorncall/ServiceCalls.h"

#include "engine/VornBase/VornCallEnvelope.h"
#include "engine/VornBase/clsXML.h"

#include <memory>
#include <vector>

namespace vorncall {

using vornbase::clsString;
using vornbase::clsXML;

// Named apart: the library is built as one unit with the other files' helpers.
namespace servicejson {

std::string Utf8Text(const clsString& text)
{
    return text.ToUtf8().ToStdString();
}

bool SameName(const clsString& a, const char* b)
{
    return a.Lower() == clsString(b).Lower();
}

// One JSON value being built: a text, a literal, an object of named members in order, or a list.
struct Json {
    enum Kind { Text, Literal, Object, List } kind = Object;
    std::string text;
    std::vector<std::pair<std::string, std::unique_ptr<Json>>> members;
    std::vector<std::unique_ptr<Json>> items;

    Json& Member(const std::string& name)
    {
        // An existing object is entered again, so "payer.code" and "payer.name" end up in the same
        // "payer". A text or a list of that name is no place for members and is passed over.
        for (auto& [key, value] : members)
            if (key == name && value->kind == Object)
                return *value;
        members.emplace_back(name, std::make_unique<Json>());
        return *members.back().second;
    }

    void Set(const std::string& name, std::unique_ptr<Json> value)
    {
        // "payer.code" nests: the last part is the member, the others objects on the way.
        Json* target = this;
        // With "a.b.c" the loop enters "a", then "b", and leaves "c" as the name to add. A dot at
        // the start or the end of what remains stops the splitting, so ".x" and "x." stay whole
        // names and no part is ever empty.
        std::string rest = name;
        for (std::size_t dot = rest.find('.'); dot != std::string::npos && dot > 0 && dot + 1 < rest.size();
             dot = rest.find('.')) {
            target = &target->Member(rest.substr(0, dot));
            rest = rest.substr(dot + 1);
        }
        target->members.emplace_back(rest, std::move(value));
    }
};

void Escape(std::string& out, const std::string& text)
{
    static const char* digits = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, a byte of a UTF-8 sequence is negative and would pass for a
        // control character below; unsigned, it is copied as it is.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            out += "\\u00";
            out += digits[u >> 4];
            out += digits[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Prints depth first, without blanks, members in the order they were added. A literal goes out
// without quotes or escaping, so its text must already be valid JSON.
void Write(const Json& value, std::string& out)
{
    switch (value.kind) {
    case Json::Text: Escape(out, value.text); break;
    case Json::Literal: out += value.text; break;
    case Json::Object:
        out += '{';
        for (std::size_t i = 0; i < value.members.size(); ++i) {
            if (i > 0)
                out += ',';
            Escape(out, value.members[i].first);
            out += ':';
            Write(*value.members[i].second, out);
        }
        out += '}';
        break;
    case Json::List:
        out += '[';
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            if (i > 0)
                out += ',';
            Write(*value.items[i], out);
        }
        out += ']';
        break;
    }
}

std::unique_ptr<Json> Scalar(const clsString& value)
{
    auto json = std::make_unique<Json>();
    json->text = Utf8Text(value);
    // Numbers stay strings, which keeps leading zeros: "00123" is not turned into 123. The
    // comparison is exact, so "True" is a string too.
    json->kind = json->text == "true" || json->text == "false" ? Json::Literal : Json::Text;
    return json;
}

// What the service never receives in the body: the credentials and the service data travel apart, and the
// library's own settings stay here.
bool LeftOut(const clsString& name)
{
    using namespace envelope;
    for (const char* secret : {kUser, kPassword, kHost, kClientId, kClientKey})
        if (SameName(name, secret))
            return true;
    return false;
}

bool IsNode(const clsXML& node)
{
    const int type = node.GetType();
    return type == clsXML::kElement || type == clsXML::kEmptyElement || type == clsXML::kObject ||
           type == clsXML::kList || type == clsXML::kTextElement;
}

// The order of the cases matters: plain text first, then the list, then the object. "top" marks
// the request element itself, which becomes an object even without attributes and is the level
// where credentials and library settings are dropped.
std::unique_ptr<Json> Convert(const clsXML& node, bool top)
{
    // Must come before the list case, which would otherwise take a text element without attributes
    // and look for its children instead of its value.
    if (node.GetType() == clsXML::kTextElement && node.Attributes().empty())
        return Scalar(node.GetValue());
    auto json = std::make_unique<Json>();
    if (node.Attributes().empty() && !top) {
        json->kind = Json::List;
        // Items of a list have no place for a name, so the children's element names are lost here;
        // their order is kept.
        for (int i = 0; i < node.ChildCount(); ++i)
            if (IsNode(*node.ChildAt(i)))
                json->items.push_back(Convert(*node.ChildAt(i), false));
        return json;
    }
    for (const auto& attribute : node.Attributes())
        if (!top || !LeftOut(attribute.name))
            json->Set(Utf8Text(attribute.name), Scalar(attribute.value));
    for (int i = 0; i < node.ChildCount(); ++i) {
        const clsXML& child = *node.ChildAt(i);
        if (!IsNode(child) || (top && SameName(child.GetName(), envelope::kLibrarySettings)))
            continue;
        // Child names go through Set like attribute names, so a dotted one nests as well.
        json->Set(Utf8Text(child.GetName()), Convert(child, false));
    }
    return json;
}

// Looks a label up in "label=address" entries separated by ";". With "A=one;B=two" and label "B",
// the first entry ends at 5, the search resumes at 6 and gives "two". The first "=" divides an
// entry, so the address may hold others. Labels must match exactly, case and blanks included; an
// unknown one gives an empty string.
std::string HostAddress(const std::string& hosts, const std::string& label)
{
    std::size_t start = 0;
    while (start <= hosts.size()) {
        std::size_t end = hosts.find(';', start);
        if (end == std::string::npos)
            end = hosts.size();
        const std::string entry = hosts.substr(start, end - start);
        const std::size_t equal = entry.find('=');
        if (equal != std::string::npos && entry.substr(0, equal) == label)
            return entry.substr(equal + 1);
        start = end + 1;
    }
    return std::string();
}

std::string Base64Text(const std::string& text)
{
    clsString coded;
    coded.AssignBytes(text.data(), static_cast<int>(text.size()));
    coded.EncodeBase64();
    return coded.ToStdString();
}

}  // namespace servicejson

using namespace servicejson;

std::string JsonString(const std::string& text)
{
    std::string out;
    Escape(out, text);
    return out;
}

std::string ServiceJson(const clsXML& request)
{
    Json root;
    // Added directly and not through Set, so a dot in the request's own name does not nest: the
    // body is one object with that single member.
    root.members.emplace_back(Utf8Text(request.GetName()), Convert(request, true));
    std::string out;
    Write(root, out);
    return out;
}

// Errors are reported in command.error, with an early return that leaves the rest unfilled; the
// command may still be passed to RunService, which turns it into kBadRequest.
ServiceCommand ReadService(clsXML& request)
{
    using namespace envelope;
    ServiceCommand command;
    const clsXML* settings = request.FindChild(kLibrarySettings);
    const std::string hosts = settings != nullptr ? Utf8Text(settings->GetAttribute(kHosts)) : std::string();
    command.web.trustedCertificates = settings != nullptr ? Utf8Text(settings->GetAttribute(kTrustFile)) : std::string();
    const std::string label = Utf8Text(request.GetAttribute(kHost));
    const std::string service = Utf8Text(request.GetAttribute(kService));
    if (label.empty() || service.empty()) {
        command.error = "Dati di accesso al servizio mancanti";
        return command;
    }
    std::string address = HostAddress(hosts, label);
    if (address.empty()) {
        command.error = "Servizio non configurato: " + label;
        return command;
    }
    // The user's password and the client's key never travel unencrypted.
    if (address.rfind("https://", 0) != 0) {
        command.error = "Il servizio si raggiunge solo in https: " + address;
        return command;
    }
    // The call's name is joined with its own "/", and ShapeOwnCall relies on the same trimming, so
    // this must come before both.
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    command.call = service;
    command.web.method = "post";
    command.web.url = address + "/" + service;
    const std::string user = Utf8Text(request.GetAttribute(kUser));
    const std::string password = Utf8Text(request.GetAttribute(kPassword));
    const std::string clientKey = Utf8Text(request.GetAttribute(kClientKey));
    auto& fields = command.web.fields;
    // The first character of a field's name sorts it: ":" for an HTTP header, "#" for a log
    // setting, "!" for the body.
    fields.emplace_back(":Authorization", "Basic " + Base64Text(user + ":" + password));
    fields.emplace_back(":X-Client-Id", Utf8Text(request.GetAttribute(kClientId)));
    fields.emplace_back(":X-Client-Key", clientKey);
    fields.emplace_back(":Content-Type", "application/json");
    fields.emplace_back(":Accept", "application/json");
    if (const clsXML* application = request.FindChild("application")) {
        const std::string log = Utf8Text(application->GetAttribute("logfile"));
        if (!log.empty()) {
            fields.emplace_back("#logfile", log);
            // The texts to be hidden go along with the log file's name, and without a log file
            // none of the three is added.
            fields.emplace_back("#hideinlogfile", password);
            fields.emplace_back("#hideinlogfile", clientKey);
        }
    }
    // True means the request is complete or has its error set, so the tree must not be added as a
    // second body.
    if (!ShapeOwnCall(request, settings, address, command))
        fields.emplace_back("!", ServiceJson(request));
    return command;
}

int RunService(const ServiceCommand& command, std::string& answer, CURL* reuse)
{
    if (!command.error.empty()) {
        answer = command.error;
        return kBadRequest;
    }
    std::string received;
    long status = 0;
    const int result = RunWeb(command.web, received, reuse, &status);
    // A failure of the transfer keeps RunWeb's own code and text; the reply is not looked at as
    // JSON.
    if (result != 0) {
        answer = received;
        return result;
    }
    // Decided before the JSON check, since a "call" may bring back plain bytes and is judged by
    // its HTTP status.
    if (IsRestCall(command))
        return RestAnswer(command, status, received, answer);
    const std::size_t first = received.find_first_not_of(" \r\n\t");
    clsXML parsed;
    // An empty reply is caught before the index is used, and a list or bare value is refused
    // because the member added below needs an object.
    if (first == std::string::npos || received[first] != '{' ||
        !parsed.ParseJson(clsString::FromStdString(received.substr(first)).FromUtf8())) {
        answer = "Risposta del servizio non leggibile\r\n" + received;
        return kHttpError;
    }
    const std::string own = "{\"vorncall\":{" + OwnMembers(command.call, parsed) + "}";
    const std::size_t rest = received.find_first_not_of(" \r\n\t", first + 1);
    // The new member is spliced in behind the opening brace and the service's own text follows
    // unchanged, not reprinted from the parsed tree. {"a":1} becomes {"vorncall":{...},"a":1}; for
    // an empty object the next character is the closing brace, so no comma is put.
    answer = own + (rest != std::string::npos && received[rest] == '}' ? "" : ",") + received.substr(first + 1);
    return 0;
}

}  // namespace vorncall
