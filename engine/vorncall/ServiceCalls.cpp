/*
 * Holds what differs from call to call: how "call" and "accounts" shape their request, and what is
 * read back from a reply. ShapeOwnCall works on the command while it is being prepared; after the
 * transfer, a "call" is judged by RestAnswer, and the other calls get their "vorncall" members
 * from OwnMembers. Call names are compared in lower case throughout. The answer table is constant,
 * so the functions share no changing state.
 */
#include "engine/vorncall/ServiceCalls.h"

#include "engine/vorncall/Service.h"

#include "engine/VornBase/VornCallEnvelope.h"
#include "engine/VornBase/clsXML.h"

#include <cctype>

namespace vorncall {

using vornbase::clsString;
using vornbase::clsXML;

// Named apart: the library is built as one unit with the other files' helpers.
namespace servicecalls {

std::string Utf8Of(const clsString& text)
{
    return text.ToUtf8().ToStdString();
}

std::string LowerText(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Attribute(const clsXML& request, const char* name)
{
    return Utf8Of(request.GetAttribute(name));
}

// A path below the API root: no scheme, no way up, no blanks or controls; "?" and "&" of a query are kept.
bool SafeEndPoint(const std::string& path)
{
    if (path.empty() || path.find("://") != std::string::npos)
        return false;
    // The query is cut off first, so ".." counts as a way up in the path alone. Whole segments are
    // compared: "a/../b" is refused, "a..b" passes.
    const std::string segments = path.substr(0, path.find('?'));
    std::size_t start = 0;
    while (start <= segments.size()) {
        // Without a further "/" find gives npos, which min turns into the end of the text; start
        // then moves past it and the loop ends.
        const std::size_t end = std::min(segments.find('/', start), segments.size());
        const std::string segment = segments.substr(start, end - start);
        if (segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x7F up are refused as well, so accented letters must arrive percent-encoded.
        if (u <= 0x20 || u >= 0x7F || c == '\\' || c == '#')
            return false;
    }
    return true;
}

std::string Base64Decoded(const std::string& text)
{
    clsString bytes;
    bytes.AssignBytes(text.data(), static_cast<int>(text.size()));
    bytes.DecodeBase64();
    // Built from buffer and length, so zero bytes in the decoded data do not cut it short.
    return std::string(bytes.Buffer(), static_cast<std::size_t>(bytes.Length()));
}

std::string Base64Encoded(const std::string& bytes)
{
    clsString text;
    text.AssignBytes(bytes.data(), static_cast<int>(bytes.size()));
    text.EncodeBase64();
    return text.ToStdString();
}

// Zero stands for "no particular status": RestAnswer then takes 200 to 299. Names other than the
// two listed give zero too.
long ExpectedStatus(const std::string& validStatus)
{
    const std::string name = LowerText(validStatus);
    if (name == "ok")
        return 200;
    if (name == "created")
        return 201;
    return 0;
}

struct Member {
    const char* name;
    const char* path;
};

// A row with fewer than three members leaves the others zero-initialised, and their null name ends
// the loop in OwnMembers.
struct CallAnswer {
    const char* call;
    Member members[3];
};

// The "vorncall" members of the calls that post the tree; the first row serves every call not listed.
constexpr CallAnswer kAnswers[] = {
    {"", {{"web_link", "/data/attributes/webLink"}, {"uuid", "/data/attributes/uuid"},
          {"user_login", "/data/attributes/loginUrl"}}},
    {"sms", {{"legacySendCode", "/data/attributes/legacySendCode"}}},
    {"reg_mobile", {{"phonenumberuuid", "/data/attributes/uuid"}}},
    {"cnf_mobile", {{"phonenumberuuis", "/data/attributes/uuid"}}},
};

}  // namespace servicecalls

using namespace servicecalls;

// Returns true also when it sets an error, so the result tells whose request this is, not whether
// it can be sent.
bool ShapeOwnCall(const clsXML& request, const clsXML* settings, const std::string& address, ServiceCommand& command)
{
    namespace envelope = vorncall::envelope;
    const std::string call = LowerText(command.call);
    if (call == "accounts") {
        command.web.method = "get";
        command.web.url = address + "/users/me/users";
        command.web.fields.emplace_back("fiscalCode", Attribute(request, envelope::kFindFiscalCode));
        return true;
    }
    if (call != "call")
        return false;
    std::string method = LowerText(Attribute(request, envelope::kMethod));
    // The request's own method wins, then the settings' default, then "post". A default is checked
    // below like a method given directly.
    if (method.empty() && settings != nullptr)
        method = LowerText(Utf8Of(settings->GetAttribute(envelope::kDefaultMethod)));
    if (method.empty())
        method = "post";
    std::string endPoint = Attribute(request, envelope::kEndPoint);
    // The address is joined with a "/" further down, so "/users" and "users" lead to the same URL.
    while (!endPoint.empty() && endPoint.front() == '/')
        endPoint.erase(0, 1);
    if (method != "get" && method != "post" && method != "patch") {
        // The fields below are filled in even after an error; RunService looks at the error first
        // and sends nothing.
        command.error = "Metodo non previsto: " + method;
    } else if (!SafeEndPoint(endPoint)) {
        command.error = "Indirizzo della chiamata non valido: " + endPoint;
    }
    command.web.method = method;
    command.web.url = address + "/" + endPoint;
    command.validStatus = Attribute(request, envelope::kValidStatus);
    command.validDataType = Attribute(request, envelope::kValidDataType);
    command.binary = LowerText(Attribute(request, envelope::kOutputType)) == envelope::kBinary;
    const std::string body = Base64Decoded(Attribute(request, envelope::kBody));
    // A "get" drops its body, and an empty body adds no field at all.
    if (method != "get" && !body.empty())
        command.web.fields.emplace_back("!", body);
    return true;
}

bool IsRestCall(const ServiceCommand& command)
{
    return LowerText(command.call) == "call";
}

int RestAnswer(const ServiceCommand& command, long status, const std::string& received, std::string& answer)
{
    const long expected = ExpectedStatus(command.validStatus);
    bool valid = expected != 0 ? status == expected : status >= 200 && status < 300;
    // Comes before the type check: the bytes need not be JSON, so ValidDataType has no say for
    // binary output.
    if (valid && command.binary) {
        answer = "{\"data\":" + JsonString(Base64Encoded(received)) + "}";
        return 0;
    }
    if (valid && !command.validDataType.empty()) {
        const std::size_t first = received.find_first_not_of(" \r\n\t");
        clsXML parsed;
        // The order protects the steps: a character is read only when there is one, and the type
        // is looked up only in a tree that parsed.
        valid = first != std::string::npos && received[first] == '{' &&
                parsed.ParseJson(clsString::FromStdString(received.substr(first)).FromUtf8()) &&
                Utf8Of(parsed.GetPathValue("/data/type")) == command.validDataType;
    }
    if (!valid) {
        // The reply follows the status line unchanged, so the service's own explanation reaches
        // the caller.
        answer = "HTTP " + std::to_string(status) + "\r\n" + received;
        return kHttpError;
    }
    answer = received;
    return 0;
}

std::string OwnMembers(const std::string& call, clsXML& answer)
{
    std::string own;
    if (LowerText(call) == "accounts") {
        own = "\"accounts\":[";
        const clsXML* data = answer.FindPath("/data");
        // Without a "data" node the loop never runs and the result is an empty list. Two accounts
        // give [{"id":"1","uuid":"x"},{"id":"2","uuid":"y"}], ids as strings.
        for (int i = 0; data != nullptr && i < data->ChildCount(); ++i) {
            const clsXML* account = data->ChildAt(i);
            own += std::string(i > 0 ? "," : "") + "{\"id\":" + JsonString(Utf8Of(account->GetChildValue("id"))) +
                   ",\"uuid\":" + JsonString(Utf8Of(account->GetChildValue("uuid"))) + "}";
        }
        return own + "]";
    }
    // Starts on the default row and moves to a row whose name matches. Names in the table must be
    // lower case, or they would never equal the lowered call.
    const CallAnswer* row = &kAnswers[0];
    for (const CallAnswer& candidate : kAnswers)
        if (LowerText(call) == candidate.call)
            row = &candidate;
    for (const Member& member : row->members) {
        if (member.name == nullptr)
            break;
        if (!own.empty())
            own += ',';
        own += JsonString(member.name) + ":" + JsonString(Utf8Of(answer.GetPathValue(member.path)));
    }
    return own;
}

}  // namespace vorncall
