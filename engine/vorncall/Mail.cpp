#include "engine/vorncall/Mail.h"

#include "engine/vorncall/Curl.h"

#include <openssl/rand.h>

#include <cctype>
#include <ctime>
#include <filesystem>

namespace vorncall {

namespace {

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The items of an address list: separated by "," or ";" outside double quotes and angle brackets.
std::vector<std::string> SplitAddressList(const std::string& list)
{
    std::vector<std::string> items;
    std::string item;
    bool quoted = false;
    bool angle = false;
    for (const char c : list) {
        if (c == '"' && !angle)
            quoted = !quoted;
        else if (c == '<' && !quoted)
            angle = true;
        else if (c == '>' && !quoted)
            angle = false;
        if ((c == ',' || c == ';') && !quoted && !angle) {
            items.push_back(Trim(item));
            item.clear();
        } else {
            item += c;
        }
    }
    items.push_back(Trim(item));
    std::erase_if(items, [](const std::string& text) { return text.empty(); });
    return items;
}

bool PlainAscii(const std::string& text)
{
    for (const unsigned char c : text)
        if (c < 32 || c > 126)
            return false;
    return true;
}

std::string Base64(const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        text += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        text += {digits[v >> 18], digits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        text += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], '='};
    }
    return text;
}

// An address header: each display name encoded on its own, the addresses kept as they are.
std::string EncodeAddressList(const std::string& list)
{
    std::string result;
    for (const auto& item : SplitAddressList(list)) {
        const std::size_t open = item.find('<');
        std::string text = item;
        if (open != std::string::npos && open > 0) {
            std::string name = Trim(item.substr(0, open));
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.substr(1, name.size() - 2);
            text = (PlainAscii(name) ? "\"" + name + "\"" : EncodeHeader(name)) + " " + item.substr(open);
        }
        result += (result.empty() ? "" : ", ") + text;
    }
    return result;
}

std::string DateHeader()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S %z", &local);
    return text;
}

std::string MessageId(const std::string& from)
{
    unsigned char random[12];
    if (RAND_bytes(random, sizeof random) != 1)
        return std::string();
    std::string code;
    for (const unsigned char c : random) {
        static const char digits[] = "0123456789abcdef";
        code += {digits[c >> 4], digits[c & 15]};
    }
    const std::size_t at = from.rfind('@');
    return "<" + code + "@" + (at == std::string::npos ? std::string("localhost") : from.substr(at + 1)) + ">";
}

std::string ContentType(const std::string& file)
{
    const std::string extension = Lower(std::filesystem::path(file).extension().string());
    if (extension == ".pdf")
        return "application/pdf";
    if (extension == ".zip")
        return "application/zip";
    if (extension == ".txt")
        return "text/plain";
    if (extension == ".xml")
        return "application/xml";
    if (extension == ".p7m")
        return "application/pkcs7-mime";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".png")
        return "image/png";
    return "application/octet-stream";
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

}  // namespace

MailServer ParseMailHost(const std::string& host)
{
    std::string text = Trim(host);
    MailServer server;
    const std::string lower = Lower(text);
    if (lower.rfind("smtps://", 0) == 0) {
        server.implicitTls = true;
        text = text.substr(8);
    } else if (lower.rfind("smtp://", 0) == 0) {
        text = text.substr(7);
    }
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    const std::size_t colon = text.rfind(':');
    const bool hasPort = colon != std::string::npos && text.find(']', colon) == std::string::npos;
    if (hasPort && text.substr(colon + 1) == "465")
        server.implicitTls = true;
    if (!hasPort)
        text += server.implicitTls ? ":465" : ":587";
    server.url = (server.implicitTls ? "smtps://" : "smtp://") + text;
    return server;
}

std::vector<std::string> MailAddresses(const std::string& list)
{
    std::vector<std::string> addresses;
    for (std::string item : SplitAddressList(list)) {
        const std::size_t open = item.rfind('<');
        const std::size_t close = open == std::string::npos ? std::string::npos : item.find('>', open);
        if (open != std::string::npos && close != std::string::npos)
            item = Trim(item.substr(open + 1, close - open - 1));
        if (!item.empty())
            addresses.push_back(item);
    }
    return addresses;
}

std::string EncodeHeader(const std::string& text)
{
    if (PlainAscii(text))
        return text;
    // Words of at most 45 bytes, never splitting a UTF-8 character, each within the 75-character limit.
    std::string result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(text.size(), start + 45);
        while (end < text.size() && end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        result += (result.empty() ? "" : "\r\n ") + std::string("=?UTF-8?B?") + Base64(text.substr(start, end - start)) +
                  "?=";
        start = end;
    }
    return result;
}

int RunMail(const MailCommand& command, std::string& answer)
{
    answer.clear();
    if (Trim(command.host).empty()) {
        answer = "Manca il server di posta";
        return kBadRequest;
    }
    const std::vector<std::string> sender = MailAddresses(command.from);
    if (sender.empty()) {
        answer = "Manca il mittente";
        return kBadRequest;
    }
    std::vector<std::string> recipients = MailAddresses(command.to);
    for (const auto& list : {command.cc, command.bcc})
        for (const auto& address : MailAddresses(list))
            recipients.push_back(address);
    if (recipients.empty()) {
        answer = "Manca il destinatario";
        return kBadRequest;
    }
    for (const auto& file : command.attachments) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            answer = "Allegato non trovato: " + file;
            return kBadRequest;
        }
    }
    CurlHandle curl = NewCurl();
    if (!curl) {
        answer = "Libreria di rete non disponibile";
        return kTransportError;
    }
    CURL* handle = curl.get();
    const MailServer server = ParseMailHost(command.host);
    curl_easy_setopt(handle, CURLOPT_URL, server.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (!server.implicitTls)
        curl_easy_setopt(handle, CURLOPT_USE_SSL,
                         command.password.empty() ? static_cast<long>(CURLUSESSL_TRY) : static_cast<long>(CURLUSESSL_ALL));
    if (!command.user.empty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, command.user.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, command.password.c_str());
    }
    SetTrust(handle, command.trustedCertificates);
    const std::string from = "<" + sender.front() + ">";
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    CurlList rcpt;
    for (const auto& address : recipients)
        Append(rcpt, "<" + address + ">");
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, rcpt.get());

    CurlList headers;
    Append(headers, "Date: " + DateHeader());
    Append(headers, "From: " + EncodeAddressList(command.from));
    if (!Trim(command.to).empty())
        Append(headers, "To: " + EncodeAddressList(command.to));
    if (!Trim(command.cc).empty())
        Append(headers, "Cc: " + EncodeAddressList(command.cc));
    Append(headers, "Subject: " + EncodeHeader(command.subject));
    const std::string id = MessageId(sender.front());
    if (!id.empty())
        Append(headers, "Message-ID: " + id);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    CurlMime mime(curl_mime_init(handle));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    curl_mime_data(text, command.body.c_str(), command.body.size());
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const auto& file : command.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_filedata(part, file.c_str());
        curl_mime_type(part, ContentType(file).c_str());
        curl_mime_encoder(part, "base64");
        // Non-ASCII names: curl writes the name as it is; readers take it as UTF-8.
        curl_mime_filename(part, std::filesystem::path(file).filename().string().c_str());
    }
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Discard);
    char detail[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        answer = CurlError(code, detail);
        return code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_COULDNT_CONNECT ||
                       code == CURLE_OPERATION_TIMEDOUT || code == CURLE_COULDNT_RESOLVE_HOST
                   ? kTransportError
                   : kMailRefused;
    }
    std::string list;
    for (const auto& address : recipients)
        list += (list.empty() ? "" : ", ") + address;
    answer = "Inviata a " + list;
    return 0;
}

}  // namespace vorncall
