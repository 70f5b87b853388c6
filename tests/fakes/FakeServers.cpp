/*
 * Runs the Python fakes as child processes and turns what they record on disk into structs a test
 * can check. FakeProcess spawns a script and learns its port from the first line on its stdout;
 * after that, the two sides exchange data through files in the TempFolder. SmtpSink and HttpFake
 * pair one folder with one process and read the folder afresh on every call to Messages() or
 * Requests(). Records are lines of tab-separated fields, hex-encoded after the first word, so tabs
 * and newlines in the data cannot break a line.
 */
#include "tests/fakes/FakeServers.h"

#include "engine/VornBase/HexDigits.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace condavero::fakes {

namespace fs = std::filesystem;

namespace {

std::string Script(const std::string& name)
{
    return std::string(CONDAVERO_FAKES_DIR) + "/" + name;
}

int HexDigit(char c)
{
    // The cast keeps bytes above 127 from arriving as negative values where char is signed; a
    // negative result means the character is no hex digit.
    const int value = vornbase::hex::DigitValue(static_cast<unsigned char>(c));
    if (value < 0)
        throw std::invalid_argument(std::string("cifra esadecimale non valida: ") + c);
    return value;
}

// The bytes of a field the fakes' scripts wrote as hex digits, two a byte; megabytes of an upload among them.
std::string Unhex(const std::string& text)
{
    // Two digits make one byte: "4f4b" gives 2 bytes, 4*16+15 = 'O' and 4*16+11 = 'K'.
    std::string bytes(text.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
    return bytes;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // Unsigned on purpose: a byte such as 0xE8 held in a signed char would shift to a negative
    // index into digits. Here it gives 14 and 8, so "e8".
    for (const unsigned char c : bytes) {
        text.push_back(digits[c >> 4]);
        text.push_back(digits[c & 15]);
    }
    return text;
}

// The first word of a record line, then its hex fields decoded.
std::vector<std::string> SplitRecord(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // Without a further tab the field runs to the end of the line. "to\t6162" gives {"to",
        // "ab"}, and a line ending in a tab gives a last, empty field. At least one field always
        // comes back, so callers may read element 0 unchecked.
        const std::string field = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        fields.push_back(fields.empty() ? field : Unhex(field));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    return fields;
}

// A file that cannot be opened gives an empty list, the same as an empty file.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The files of the folder with that extension, sorted by name.
std::vector<std::string> FilesWith(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == extension)
            files.push_back(entry.path().string());
    // Directory iteration has no defined order. Names compare as text, so "10" sorts before "9":
    // the order of messages and requests rests on how the files are named.
    std::sort(files.begin(), files.end());
    return files;
}

// Runs a program to its end and returns its stdout. The first argument must be a path, since
// posix_spawn does not search PATH. A failed pipe or spawn gives an empty string, and the exit
// status is not reported.
std::string RunCapture(const std::vector<std::string>& arguments)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before reading; while it stays open, read never
    // reports the end of the output.
    close(pipeFds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[65536];
        // Reads to the end before waiting: a child with more output than the pipe holds would
        // block on its write, and a waitpid placed first would never return.
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(pipeFds[0]);
    return output;
}

}  // namespace

// Failures do not throw: they leave port_ at 0 and a text in error_, so the owner has to check
// before using the port.
FakeProcess::FakeProcess(const std::string& script, const std::vector<std::string>& arguments)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error_ = "pipe";
        return;
    }
    std::vector<std::string> words{CONDAVERO_FAKES_PYTHON, Script(script)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers refer to the strings inside words, so words must be complete by now and stay
    // unchanged until the spawn.
    std::vector<char*> argv;
    for (const auto& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        error_ = "cannot start " + words[0];
        return;
    }
    pid_ = pid;
    // The first line is "PORT <n>"; making a certificate can take a few seconds.
    std::string line;
    // A steady clock, so that a change of the system time neither shortens nor stretches the wait.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limit) {
        pollfd descriptor{pipeFds[0], POLLIN, 0};
        // Waits at most 200 ms a turn, so the time limit is checked again even when the script
        // prints nothing.
        if (poll(&descriptor, 1, 200) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        // End of output without a full line means the script has ended or closed its stdout; there
        // is nothing left to wait for.
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    // rfind from position 0 only tests the start of the line. For "PORT 40123\n", atoi begins
    // after the 5 characters of the prefix and stops at the newline, giving 40123.
    if (line.rfind("PORT ", 0) == 0)
        port_ = std::atoi(line.c_str() + 5);
    // Whatever the script printed instead goes into the error. pid_ stays set, so the destructor
    // still ends a script that runs without a port.
    if (port_ <= 0)
        error_ = script + " did not start: " + line;
}

FakeProcess::~FakeProcess()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    // Up to 100 checks 20 ms apart give the script about two seconds to end on SIGTERM before
    // SIGKILL. The waitpid that succeeds also reaps the child, so no zombie remains.
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
}

TempFolder::TempFolder()
{
    // mkdtemp overwrites the six X's in place, hence a modifiable string. If it fails, path_ stays
    // empty and the destructor removes nothing.
    std::string pattern = (fs::temp_directory_path() / "condavero-fake-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

TempFolder::~TempFolder()
{
    // The overload taking an error code reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code error;
    if (!path_.empty())
        fs::remove_all(path_, error);
}

namespace {

const char* SecurityWord(SmtpSink::Security security)
{
    switch (security) {
    case SmtpSink::Security::StartTls:
        return "starttls";
    case SmtpSink::Security::Tls:
        return "smtps";
    case SmtpSink::Security::Plain:
        break;
    }
    return "plain";
}

// The password is passed only along with a user, and each refused address gets its own "--refuse".
std::vector<std::string> SinkArguments(const std::string& folder, SmtpSink::Security security,
                                       const std::string& user, const std::string& password,
                                       const std::vector<std::string>& refused)
{
    std::vector<std::string> arguments{folder, "--security", SecurityWord(security)};
    if (!user.empty())
        arguments.insert(arguments.end(), {"--user", user, "--password", password});
    for (const auto& address : refused)
        arguments.insert(arguments.end(), {"--refuse", address});
    return arguments;
}

}  // namespace

// The order of the members in the class matters: folder_ is built before process_, which needs its
// path, and destruction runs backwards, stopping the process before its folder is removed.
SmtpSink::SmtpSink(Security security, const std::string& user, const std::string& password,
                   const std::vector<std::string>& refused)
    : security_(security),
      process_("smtp_sink.py", SinkArguments(folder_.Path(), security, user, password, refused))
{
}

std::string SmtpSink::Host() const
{
    // Only implicit TLS shows in the address; a StartTls sink gives the same form as a plain one.
    const std::string address = "127.0.0.1:" + std::to_string(Port());
    return security_ == Security::Tls ? "smtps://" + address : address;
}

std::string SmtpSink::CertificateFile() const
{
    return security_ == Security::Plain ? std::string() : Folder() + "/cert.pem";
}

// Each message is a pair of files with the same stem: ".env" holds the envelope in plain words,
// ".eml" the mail itself. Every call starts one Python process per message, so keep the result
// rather than calling again.
std::vector<MailMessage> SmtpSink::Messages() const
{
    std::vector<MailMessage> messages;
    for (const auto& envelope : FilesWith(Folder(), ".env")) {
        MailMessage message;
        for (const auto& line : ReadLines(envelope)) {
            // "to a@b" splits at the first space into kind "to" and value "a@b"; repeated "to"
            // lines add recipients.
            const std::size_t space = line.find(' ');
            const std::string kind = line.substr(0, space);
            const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
            if (kind == "from")
                message.envelopeFrom = value;
            else if (kind == "to")
                message.envelopeTo.push_back(value);
            else if (kind == "auth")
                message.login = value;
        }
        // Both extensions have four characters, so "1.env" becomes "1.eml".
        const std::string eml = envelope.substr(0, envelope.size() - 4) + ".eml";
        std::istringstream output(RunCapture({CONDAVERO_FAKES_PYTHON, Script("read_mail.py"), eml}));
        for (std::string line; std::getline(output, line);) {
            const std::vector<std::string> fields = SplitRecord(line);
            const std::string& kind = fields[0];
            const std::string value = fields.size() > 1 ? fields[1] : std::string();
            if (kind == "from")
                message.from = value;
            else if (kind == "to")
                message.to = value;
            else if (kind == "cc")
                message.cc = value;
            else if (kind == "bcc")
                message.bcc = value;
            else if (kind == "subject")
                message.subject = value;
            else if (kind == "date")
                message.date = value;
            else if (kind == "message-id")
                message.messageId = value;
            else if (kind == "body")
                message.body = value;
            else if (kind == "attachment" && fields.size() >= 4)
                message.attachments.push_back({fields[1], fields[2], fields[3]});
        }
        messages.push_back(std::move(message));
    }
    return messages;
}

// The comparison is exact, so ask in lower case. The first of several equal names wins, and an
// absent header looks the same as an empty one.
std::string HttpRecord::Header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (key == name)
            return value;
    return std::string();
}

// The pointer refers into this record's own fields: it is valid only while the record lives and
// the list is unchanged.
const HttpPart* HttpRecord::Field(const std::string& name) const
{
    for (const auto& field : fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

// The lambda runs during initialisation, when folder_ already exists because it is declared before
// process_.
HttpFake::HttpFake(bool tls, long long keepBytes, bool serviceData)
    : tls_(tls),
      process_("http_fake.py", [&] {
          std::vector<std::string> arguments{folder_.Path(), "--keep-bytes", std::to_string(keepBytes)};
          if (tls)
              arguments.push_back("--tls");
          if (serviceData) {
              arguments.push_back("--encoder");
              arguments.push_back(CONDAVERO_FAKES_ENCODER);
          }
          return arguments;
      }())
{
}

std::string HttpFake::ServiceData(const std::string& text)
{
    // ServiceData("Ab") gives "@@K:4162@@"; in hex the text cannot contain the closing "@@".
    return "@@K:" + Hex(text) + "@@";
}

std::string HttpFake::Url(const std::string& path) const
{
    // The path is appended as it is and must bring its own leading slash.
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port()) + path;
}

std::string HttpFake::CertificateFile() const
{
    return tls_ ? folder_.Path() + "/cert.pem" : std::string();
}

// Replaces the whole list of answers. Status 404 with body "no" becomes the line "404\t6e6f".
// Inside HttpFake this name hides the free Script function that builds paths.
void HttpFake::Script(const std::vector<HttpAnswer>& answers) const
{
    const std::string path = folder_.Path() + "/answers.txt";
    {
        std::ofstream out(path + ".tmp", std::ios::trunc);
        for (const auto& answer : answers)
            out << answer.status << '\t' << Hex(answer.body) << '\n';
    }
    // The inner block has closed the stream, so the file is complete before the rename puts it in
    // place in one step; the server never finds a half-written list.
    fs::rename(path + ".tmp", path);
}

std::vector<HttpRecord> HttpFake::Requests() const
{
    std::vector<HttpRecord> records;
    for (const auto& file : FilesWith(folder_.Path(), ".req")) {
        HttpRecord record;
        for (const auto& line : ReadLines(file)) {
            // Numbers are hex-encoded too: a file's size field "3132" decodes to "12", then to 12.
            // A file line needs five fields, the last being the content, which may be empty. Lines
            // with too few fields are skipped.
            const std::vector<std::string> f = SplitRecord(line);
            const std::string& kind = f[0];
            if (kind == "method" && f.size() > 1)
                record.method = f[1];
            else if (kind == "path" && f.size() > 1)
                record.path = f[1];
            else if (kind == "query" && f.size() > 1)
                record.query = f[1];
            else if (kind == "header" && f.size() > 2)
                record.headers.emplace_back(f[1], f[2]);
            else if (kind == "query-field" && f.size() > 2)
                record.queryFields.push_back({f[1], f[2], std::string(), 0});
            else if (kind == "field" && f.size() > 2)
                record.fields.push_back({f[1], f[2], std::string(), 0});
            else if (kind == "file" && f.size() > 4)
                record.fields.push_back({f[1], f[4], f[2], std::atoll(f[3].c_str())});
            else if (kind == "body" && f.size() > 1)
                record.body = f[1];
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace condavero::fakes
