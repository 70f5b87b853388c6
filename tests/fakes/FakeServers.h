#pragma once
// Local fakes of the outside servers for tests: an SMTP sink and an HTTP server, python3 processes listening on
// 127.0.0.1 on a free port, each with its own folder. Each object starts its process and stops it when destroyed.
#include <string>
#include <vector>

namespace condavero::fakes {

// One python3 process started with the given script and arguments; it prints "PORT <n>" once listening.
class FakeProcess {
public:
    FakeProcess(const std::string& script, const std::vector<std::string>& arguments);
    FakeProcess(const FakeProcess&) = delete;
    FakeProcess& operator=(const FakeProcess&) = delete;
    ~FakeProcess();

    // 0 when the process did not start listening (Error() says why).
    int Port() const { return port_; }
    const std::string& Error() const { return error_; }

private:
    int pid_ = -1;
    int port_ = 0;
    std::string error_;
};

// A folder under the system's temporary folder, removed with its contents when the object goes.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

struct MailAttachment {
    std::string fileName;
    std::string contentType;
    std::string content;
};

// A stored message as Python's email package reads it back (texts in UTF-8).
struct MailMessage {
    std::string from;
    std::string to;
    std::string cc;
    std::string bcc;
    std::string subject;
    std::string date;
    std::string messageId;
    std::string body;
    std::vector<MailAttachment> attachments;
    // The SMTP envelope: sender, recipients and the login the client authenticated with.
    std::string envelopeFrom;
    std::vector<std::string> envelopeTo;
    std::string login;
};

class SmtpSink {
public:
    enum class Security { Plain, StartTls, Tls };

    // Without a user the sink takes mail without login; with one it requires it. Refused recipients get a
    // permanent error at RCPT.
    explicit SmtpSink(Security security = Security::Plain, const std::string& user = std::string(),
                      const std::string& password = std::string(),
                      const std::vector<std::string>& refused = std::vector<std::string>());

    bool Running() const { return process_.Port() > 0; }
    const std::string& Error() const { return process_.Error(); }
    int Port() const { return process_.Port(); }
    // The server text a user would type: "127.0.0.1:port", with "smtps://" before it for implicit TLS.
    std::string Host() const;
    // The self-signed certificate of the sink (PEM); empty for a plain sink.
    std::string CertificateFile() const;
    const std::string& Folder() const { return folder_.Path(); }
    // The messages received so far, in order.
    std::vector<MailMessage> Messages() const;

private:
    Security security_;
    TempFolder folder_;
    FakeProcess process_;
};

struct HttpAnswer {
    // A negative status answers with its opposite and cuts the body short of the length it announced.
    int status = 200;
    std::string body = "[OK]";
};

struct HttpPart {
    std::string name;
    std::string value;     // the text of a field, the content of a file (empty when left out for its size)
    std::string fileName;  // empty for a plain field
    long long size = 0;    // of a file
};

struct HttpRecord {
    std::string method;
    std::string path;
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::vector<HttpPart> queryFields;
    std::vector<HttpPart> fields;  // form fields and files, in order
    std::string body;              // a body that is neither form nor multipart

    std::string Header(const std::string& name) const;
    // The first field or file of that name; null when absent.
    const HttpPart* Field(const std::string& name) const;
};

class HttpFake {
public:
    // File contents larger than keepBytes are recorded by size only. With serviceData, "@@K:" + hex of a text +
    // "@@" in an answer becomes that text encoded as the maker's service-data page sends it, under the form field
    // "k" of the request answered.
    explicit HttpFake(bool tls = false, long long keepBytes = 1 << 20, bool serviceData = false);
    // The marker of a service-data answer for the text.
    static std::string ServiceData(const std::string& text);

    bool Running() const { return process_.Port() > 0; }
    const std::string& Error() const { return process_.Error(); }
    int Port() const { return process_.Port(); }
    // "http://127.0.0.1:port" (https with TLS) followed by the path.
    std::string Url(const std::string& path = "/") const;
    std::string CertificateFile() const;
    // Request i (from 0) gets answer i, or the last one when there are fewer; none scripted: 200 "[OK]".
    void Script(const std::vector<HttpAnswer>& answers) const;
    std::vector<HttpRecord> Requests() const;

private:
    bool tls_;
    TempFolder folder_;
    FakeProcess process_;
};

}  // namespace condavero::fakes
