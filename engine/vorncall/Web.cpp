/*
 * Turns a command's named fields into one HTTP request, sends it through libcurl and hands back
 * the reply's text or the reason of the failure. RunWeb reads the fields twice: first to check the
 * files and set up the trace, then to sort the values into headers, query, form, parts or body.
 * The helpers above it escape and join pairs, gather the reply and write the trace. Strings, lists
 * and parts given to libcurl stay owned by RunWeb, so they must live until the transfer ends.
 */
#include "engine/vorncall/Web.h"
#include "engine/VornBase/FilePrivato.h"

#include "engine/vorncall/Curl.h"


#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace vorncall {

namespace {

// libcurl calls this once for each block that arrives, so one reply may take many calls. Returning
// a count other than the bytes offered would make libcurl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The escaped copy belongs to libcurl, so it is copied and given back with curl_free, which
// accepts null. "a b&c" becomes "a%20b%26c"; when libcurl returns null the result is empty.
std::string Escape(CURL* handle, const std::string& text)
{
    char* escaped = curl_easy_escape(handle, text.c_str(), static_cast<int>(text.size()));
    std::string result = escaped != nullptr ? escaped : "";
    curl_free(escaped);
    return result;
}

// Joins pairs with "&" only from the second on: a=1 then b="x y" gives "a=1&b=x%20y". Query and
// form are both built this way.
void AddPair(CURL* handle, std::string& target, const std::string& name, const std::string& value)
{
    if (!target.empty())
        target += '&';
    target += Escape(handle, name) + "=" + Escape(handle, value);
}

// The request as the trace shows it, the secrets replaced.
class Trace {
public:
    std::string file;
    std::vector<std::string> hidden;

    std::string Masked(std::string text) const
    {
        for (const auto& secret : hidden) {
            if (secret.empty())
                continue;
            // The search resumes three characters on, past the asterisks just written: a secret
            // that is itself "*" would otherwise be found again without end. An empty secret is
            // skipped because it matches at each position.
            for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
                text.replace(at, secret.size(), "***");
        }
        return text;
    }

    // Without a file name, or when the file cannot be prepared, nothing is written and the request
    // goes on. Masking is done here, so the callers pass plain text.
    void Write(const std::string& text) const
    {
        if (file.empty())
            return;
        if (!vornbase::CreaFilePrivato(file))
            return;
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << Masked(text);
    }
};

std::string Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own structure; std::localtime would share one between
    // threads.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// HTTP header names ignore case. Only ASCII letters are folded, whatever the locale, and lowerName
// must already be lower case.
bool IsHeader(const std::string& name, const std::string& lowerName)
{
    std::string lower;
    for (const char c : name)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return lower == lowerName;
}

// These headers are masked in the trace even when no "#hideinlogfile" field lists their value.
bool IsAuthorization(const std::string& name)
{
    return IsHeader(name, "authorization") || IsHeader(name, "proxy-authorization");
}

}  // namespace

int RunWeb(const WebCommand& command, std::string& answer, CURL* reuse, long* answered)
{
    answer.clear();
    if (command.url.empty()) {
        answer = "Indirizzo mancante";
        return kBadRequest;
    }
    // Stays empty when the caller lends a handle, so only a handle made here is released on
    // return.
    CurlHandle own;
    if (reuse != nullptr)
        ResetCurl(reuse);
    else
        own = NewCurl();
    CURL* handle = reuse != nullptr ? reuse : own.get();
    if (handle == nullptr) {
        answer = "Libreria di rete non disponibile";
        return kTransportError;
    }
    const bool get = command.method == "get";
    // Settled before the fields are sorted, because a plain name goes to the query or the form
    // depending on a "!" that may come after it.
    bool hasBody = false;
    for (const auto& [name, value] : command.fields)
        hasBody = hasBody || name == "!";

    Trace trace;
    std::string query;
    std::string form;
    std::string body;
    CurlList headers;
    CurlMime mime;
    std::string traceHeaders;
    std::string traceFields;
    bool hasContentType = false;
    // Files first checked, so that a missing one sends nothing.
    for (const auto& [name, value] : command.fields) {
        if (name.size() > 1 && name[0] == '?') {
            std::error_code error;
            // The overload with an error code does not throw; a directory or a path that cannot be
            // examined is refused like a missing file.
            if (!std::filesystem::is_regular_file(value, error)) {
                answer = "File non trovato: " + value;
                return kBadRequest;
            }
        } else if (name == "#logfile") {
            trace.file = value;
        } else if (name == "#hideinlogfile") {
            trace.hidden.push_back(value);
        }
    }
    bool multipart = false;
    for (const auto& [name, value] : command.fields)
        multipart = multipart || (name.size() > 1 && name[0] == '?');
    if (multipart)
        mime.reset(curl_mime_init(handle));
    for (const auto& [name, value] : command.fields) {
        if (name.empty() || name[0] == '#')
            continue;
        if (name[0] == '?' && name.size() > 1) {
            curl_mimepart* part = curl_mime_addpart(mime.get());
            curl_mime_name(part, name.substr(1).c_str());
            curl_mime_filedata(part, value.c_str());
            traceFields += name.substr(1) + " = <" + value + ">\n";
        } else if (name[0] == ':' && name.size() > 1) {
            Append(headers, name.substr(1) + ": " + value);
            hasContentType = hasContentType || IsHeader(name.substr(1), "content-type");
            traceHeaders += name.substr(1) + ": " + (IsAuthorization(name.substr(1)) ? "***" : value) + "\n";
        } else if (name == "!") {
            body = value;
        } else {
            // A plain "q" goes to the query of a GET, to the form of a POST, and to the query
            // again when the POST has a "!" body. "&q" is a form field, yet in a GET without files
            // it still ends in the query.
            const bool formField = name[0] == '&' || (!get && !hasBody);
            const std::string key = name[0] == '&' && name.size() > 1 ? name.substr(1) : name;
            if (formField && multipart) {
                curl_mimepart* part = curl_mime_addpart(mime.get());
                curl_mime_name(part, key.c_str());
                curl_mime_data(part, value.c_str(), value.size());
            } else if (formField && !get) {
                AddPair(handle, form, key, value);
            } else {
                AddPair(handle, query, key, value);
            }
            // Query parameters are left out here, since the traced address already shows them.
            if (formField)
                traceFields += key + " = " + value + "\n";
        }
    }
    std::string url = command.url;
    if (!query.empty())
        url += (url.find('?') == std::string::npos ? "?" : "&") + query;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Both the first address and the redirects are held to these schemes: one that leads to ftp or
    // file fails the transfer.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "VornCall/1.0");
    // Servers that do not answer "100 Continue" would cost a second on every piece.
    Append(headers, "Expect:");
    SetTrust(handle, command.trustedCertificates);
    if (mime) {
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    } else if (hasBody) {
        // A body whose kind the caller did not name is not taken for a form.
        if (!hasContentType) {
            // Only the first non-blank character decides: "  [1]" goes out as JSON, "ciao" as
            // text, and so does a body of blanks, where nothing is found.
            const std::size_t first = body.find_first_not_of(" \r\n\t");
            const bool json = first != std::string::npos && (body[first] == '{' || body[first] == '[');
            Append(headers, json ? "Content-Type: application/json" : "Content-Type: text/plain; charset=UTF-8");
        }
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
        // The explicit size keeps zero bytes inside the body; without it libcurl would stop at the
        // first one. libcurl does not copy the text.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else if (!get) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, form.c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
    }
    if (command.method == "patch")
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "PATCH");
    else if (get)
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    // Read after the last Append, because appending to an empty list gives it a new head.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    std::string received;
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
    char detail[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);

    trace.Write("---- " + Now() + " " + command.method + " " + url + "\n" + traceHeaders + traceFields +
                (hasBody ? body + "\n" : std::string()));
    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    // Stays 0 when no reply came, and is passed to the caller before the failure is dealt with.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (answered != nullptr)
        *answered = status;
    if (code != CURLE_OK) {
        answer = CurlError(code, detail);
        trace.Write("errore: " + answer + "\n");
        return kTransportError;
    }
    trace.Write("risposta " + std::to_string(status) + "\n" + received + "\n");
    // Only 400 and above fail: a 404 gives "HTTP 404", a line break and the server's text, while a
    // 304 returns 0.
    if (status >= 400) {
        answer = "HTTP " + std::to_string(status) + "\r\n" + received;
        return kHttpError;
    }
    answer = std::move(received);
    return 0;
}

}  // namespace vorncall
