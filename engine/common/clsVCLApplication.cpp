/*
 * Implements the application-wide object: it keeps its settings in an ini file and builds the
 * message boxes, the rights, the voice and the network calls on them. The first instance built
 * registers itself, and the voice settings are read and written through that one when it exists.
 * Spoken texts, web requests and mail each become an XML request that passes through
 * CallHelperDll, which loads a helper library on demand and completes the request from the
 * settings. Forms, focus and beeps go through an installed port, whose absence is tested before it
 * is used.
 */
#include "engine/common/clsVCLApplication.h"

#include "engine/VornBase/FilePrivato.h"
#include "engine/common/FerroloArchive.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVornCall.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/VornCallEnvelope.h"
#include "engine/VornBase/XmlCommands.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsXML.h"

#include "engine/platform/db/DbError.h"
#include "engine/platform/settings/IniSettings.h"
#include "engine/ports/Applicazione.h"
#include "engine/ports/Modal.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QProcess>
#include <QWheelEvent>

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

namespace condavero {

using vornbase::clsString;
using vornbase::clsStrings;
using vornbase::clsXML;

namespace {

// Set by the first instance built and cleared by that same instance's destructor, so it does not
// outlive its object. A further instance leaves it alone.
clsVCLApplication* registered = nullptr;

// The rights are kept scrambled so that they do not read as plain text in the database; this is not security.
// Every program reading the same database must use the same two keys.
constexpr int kRightsKey1 = 0x3C9A51E7;
constexpr int kRightsKey2 = -1;

// The setting naming a PEM file of certificates trusted besides the system's (a server with its own certificate).
constexpr const char* kTrustedCertificates = "CertificatiFidati";
// The postal service's hosts, "label=address" separated by ";": the service data name a host by its label.
constexpr const char* kServiceHosts = "HostDoduvOzudadi";
// The HTTP method of the service's REST calls that name none.
constexpr const char* kServiceDefaultMethod = "MetodoDoduvOzudadi";

// Looks at the direct children only and ignores letter case. CallHelperDll uses the answer to
// decide whether a request needs settings added.
bool IsServiceCall(const vornbase::clsXML& request)
{
    const clsString name(vorncall::envelope::kRequest);
    for (int i = 0; i < request.ChildCount(); ++i)
        if (request.ChildAt(i)->GetName().Lower() == name.Lower())
            return true;
    return false;
}

// Gives UTF-8, the form in which names and values reach the settings, and FromFile is its inverse.
// The literals in this code write an accented letter as one byte, such as \xE0, so text must be
// converted in both directions.
std::string ToFile(const clsString& text)
{
    return ToQt(text).toStdString();
}

clsString FromFile(const std::string& text)
{
    return FromQtString(QString::fromStdString(text));
}

// The words of this process's command line.
std::vector<std::string> ProcessCommandLine()
{
    // The system ends each word with a zero byte, so an argument containing spaces stays one word.
    // If the file cannot be read the text is empty and so is the list, which ReadCommandLine
    // accepts.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\0', start);
        const std::string word = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        words.push_back(FromQt(QString::fromLocal8Bit(word.c_str())));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return words;
}

// Works byte by byte and keeps the length, which ReplaceNoCase relies on. The parameter is
// unsigned because tolower is undefined for negative values, which accented letters have where
// char is signed.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Every occurrence of `find` (letters without regard to case) replaced.
std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& replacement)
{
    // Positions found in the lowered copy are applied to the original, which works because both
    // have the same length. The search goes on after the match and not inside the replacement, so
    // a replacement that contains the key is not replaced again. The key must not be empty, since
    // the search would then never advance.
    const std::string lower = Lower(text);
    const std::string key = Lower(find);
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = lower.find(key); at != std::string::npos; at = lower.find(key, from)) {
        result += text.substr(from, at - from) + replacement;
        from = at + key.size();
    }
    return result + text.substr(from);
}

// "campo 'Condominio' mancante" for the field idCondominio.
std::string MissingField(std::string field)
{
    // The size test keeps a field named just "id" whole: it gives "campo 'id' mancante" and not an
    // empty name.
    if (field.size() > 2 && Lower(field.substr(0, 2)) == "id")
        field.erase(0, 2);
    return field.empty() ? std::string("campo mancante") : "campo '" + field + "' mancante";
}

// The column a not-null refusal names: SQLite "...failed: T.col", PostgreSQL 'null value in column "col" ...'.
std::string NotNullColumn(const std::string& message)
{
    // The PostgreSQL form is tried first. The 8 added below skips the word column, the space and
    // the opening quote, so the name runs up to the next quote.
    const std::size_t column = message.find("column \"");
    if (column != std::string::npos) {
        const std::size_t start = column + 8;
        const std::size_t end = message.find('"', start);
        if (end != std::string::npos)
            return message.substr(start, end - start);
    }
    // For "NOT NULL constraint failed: Fattura.importo" the last ": " leaves "Fattura.importo",
    // and the cut after the last dot leaves "importo". A message in neither form gives the empty
    // text, which MissingField turns into "campo mancante".
    const std::size_t colon = message.rfind(": ");
    if (colon != std::string::npos) {
        std::string name = message.substr(colon + 2);
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(0, dot + 1);
        return name;
    }
    return std::string();
}

}  // namespace

// The outside listener of the status texts: a local socket, named by the setting, that takes each text as the
// message a window would: 32-bit 1, 32-bit byte count, then the UTF-16 text with its terminating zero.
class clsVCLApplication::Listener {
public:
    // The connection is kept between calls and made again only when it is lost or the name has
    // changed. Connecting and writing each block the caller for up to a second.
    bool Send(const QString& name, const QString& text)
    {
        if (socket_.state() != QLocalSocket::ConnectedState || socket_.serverName() != name) {
            socket_.abort();
            socket_.connectToServer(name);
            if (!socket_.waitForConnected(1000))
                return false;
        }
        // The size counts UTF-16 units; one more takes in the terminating zero, and each unit is
        // two bytes, so "Ok" makes 6 bytes.
        QByteArray data(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * 2);
        QByteArray message;
        // Writes the low byte first whatever the machine's own order: 258 goes out as 02 01 00 00.
        const auto put = [&message](quint32 value) {
            for (int i = 0; i < 4; ++i)
                message.append(static_cast<char>((value >> (8 * i)) & 0xFF));
        };
        put(1);
        put(static_cast<quint32>(data.size()));
        message.append(data);
        socket_.write(message);
        return socket_.waitForBytesWritten(1000);
    }

private:
    QLocalSocket socket_;
};

clsVCLApplication::clsVCLApplication(const clsString& name, const clsString& shortCode, const clsString& siteAddress)
    : Name(name), ShortCode(shortCode), SiteAddress(siteAddress),
      settings_(std::make_unique<settings::IniSettings>(settings::IniSettings::DefaultPath(ToFile(name))))
{
    Construct();
}

clsVCLApplication::clsVCLApplication(const clsString& name, const std::string& settingsPath)
    : Name(name),
      settings_(std::make_unique<settings::IniSettings>(
          settingsPath.empty() ? settings::IniSettings::DefaultPath(ToFile(name)) : settingsPath))
{
    Construct();
}

// Shared by both constructors. It needs settings_ to exist already, because ReadSetting works
// through it. Only the helper object is made here; its library is loaded at the first
// CallHelperDll.
void clsVCLApplication::Construct()
{
    Helper = std::make_unique<clsVornCall>();
    if (registered == nullptr)
        registered = this;
    const clsString none;
    // A setting not read whole keeps its default, with a trace.
    const auto number = [this, &none](const char* name) {
        return static_cast<int>(vornbase::InteroOPredefinito(ReadSetting(name, none).ToStdString(),
                                                             std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max(), 0, name));
    };
    // Reduced to 0 or 1 here, while SetMouseWheel keeps the number it is given. FilterMessage
    // tests only for nonzero, so both behave alike.
    MouseWheel = number("MouseWheel") != 0 ? 1 : 0;
    bDecimalPointIsComma = number("bDecimalPointIsComma") != 0;
    bScriviLogRicalcolo = number("bScriviLogRicalcolo");
    bLogServizi = number("bLogServizi") != 0;
    ListenerWindow = ReadSetting("ListenerWindow", none);
    Version = clsString::FromStdString(VersioneFile(true));
    ReadCommandLine(ProcessCommandLine());
    RightsKey1 = kRightsKey1;
    RightsKey2 = kRightsKey2;
    // No start request goes to the maker's site: it would leave before the user accepted the privacy pages.
}

clsVCLApplication::~clsVCLApplication()
{
    // The helper and the listener go before the registration is withdrawn, so Application() still
    // returns the registered object while they are torn down.
    try {
        Helper.reset();
        listener_.reset();
    } catch (...) {
        // A destructor must not throw.
        vornbase::TracciaEccezione("clsVCLApplication::~clsVCLApplication");
    }
    if (registered == this)
        registered = nullptr;
}

clsVCLApplication* clsVCLApplication::Application()
{
    return registered;
}

// Splits each word after the first at its first equals sign: "-hide=true" gives the key "-hide"
// with the value "true", and "a=b=c" the key "a" with "b=c". A word without the sign becomes a key
// with an empty value. Dashes stay part of the key, as StartsHidden expects.
void clsVCLApplication::ReadCommandLine(const std::vector<std::string>& words)
{
    Arguments.Clear();
    ProgramPath = words.empty() ? clsString() : clsString::FromStdString(words.front());
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        const std::size_t equals = word.find('=');
        const std::string key = word.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
        Arguments.AddEntry(clsString::FromStdString(key), clsString::FromStdString(value));
    }
}

// Shows the pages in order until TestoPrivacy has no text for the next number or the user refuses
// one. The flag must start true because the loop condition tests it before the first page. For
// remote access alone the pages start at number 2.
bool clsVCLApplication::AskPrivacyConsent(bool onlyRemoteAccess)
{
    PrivacyAccepted = true;
    for (int page = onlyRemoteAccess ? 2 : 0; PrivacyAccepted; ++page) {
        const clsString text = TestoPrivacy(page);
        if (text.Length() == 0)
            break;
        PrivacyAccepted = ShowMessage(text, false, true);
    }
    // Written after a refusal too, so that an earlier acceptance does not remain stored. A failed
    // write is reported to the user but does not change the result.
    WriteChosenSetting("privacy", PrivacyAccepted ? "6" : "0");
    if (!PrivacyAccepted)
        ShowMessage("Se non accetti non puoi utilizzare il programma e devi chiuderlo.\n\nQuando lo riaprirai, ti "
                    "verranno mostrate nuovamente le norme e potrai eventualmente accettarle.\n\nGrazie.",
                    true, false);
    return PrivacyAccepted;
}

// True means that the user chose Yes. A box with only an OK button has no such answer, so the
// result matters for questions alone.
bool clsVCLApplication::ShowMessage(const clsString& text, bool warning, bool question)
{
    // Besides stopping the voice, this call leaves the empty text as the last one spoken. The same
    // message shown twice in a row is therefore read out both times, despite the repeat check in
    // Speak.
    Speak(clsString(), true);
    Speak(text, false);
    const int flags = (question ? vcl::MB_YESNO : vcl::MB_OK) |
                      (warning ? vcl::MB_ICONEXCLAMATION : vcl::MB_ICONINFORMATION);
    return MostraMessageBox(text.ToStdString(), false, flags, Name.ToStdString()) == vcl::IDYES;
}

// Any failed send, not only a failed connection, clears the name and so ends the attempts. The
// stored setting is not touched, so the next start of the program tries again.
bool clsVCLApplication::PostStatusToWindow(const clsString& text)
{
    if (ListenerWindow.Length() == 0)
        return false;
    if (!listener_)
        listener_ = std::make_unique<Listener>();
    if (listener_->Send(ToQt(ListenerWindow), ToQt(text)))
        return true;
    // Not found once, it is not sought again in this run.
    ListenerWindow = clsString();
    return false;
}

bool clsVCLApplication::SendSupportRequest(const clsString&, clsString&, clsString&, const clsString&,
                                           const clsString&, bool)
{
    return true;
}

// Closing comes first so that changes are saved while the old file name is still set; after
// SetArchive the save would run under the new name. Without an Archive object nothing happens.
void clsVCLApplication::OpenArchive(const clsString& fileName)
{
    CloseArchive();
    if (Archive == nullptr)
        return;
    Archive->SetArchive(fileName);
    Archive->Reload(true);
    Archive->SetConnected(true);
}

void clsVCLApplication::SaveArchive()
{
    if (Archive != nullptr && Archive->Connected())
        Archive->Save();
}

// Does nothing on an archive that is not connected, so it may be called twice or before any
// OpenArchive. The save must precede the disconnection, because SaveArchive skips an archive that
// is not connected.
void clsVCLApplication::CloseArchive()
{
    if (Archive == nullptr || !Archive->Connected())
        return;
    SaveArchive();
    Archive->SetConnected(false);
}

void clsVCLApplication::DeleteOrphanRows(const clsString& table, const clsString& keyField,
                                         const clsString& parentTable, const clsString& parentKey,
                                         const clsString& condition)
{
    if (Archive == nullptr)
        return;
    clsString select = clsString("select * from ") + table + " left join " + parentTable + " on " + table + "." +
                       parentKey + "=" + parentTable + "." + parentKey + " where " + parentTable + "." + parentKey +
                       "=0";
    // The condition is joined as plain SQL after "and", so one containing "or" needs its own
    // parentheses to keep its meaning.
    if (condition.Length() > 0)
        select = select + " and " + condition;
    const int query = Archive->SqlQuery(select, clsString());
    const clsString field = table + "." + keyField;
    // The keys are gathered first, joined as in "3;7;9", and used in one statement after the walk,
    // so the table does not change under the open query. Without any key no delete is sent.
    clsString keys;
    for (; !Archive->SqlEof(query); Archive->SqlNext(query)) {
        if (keys.Length() > 0)
            keys += ";";
        keys = keys + Archive->SqlGetIntFieldByName(query, field, -1);
    }
    if (keys.Length() > 0)
        Archive->SqlExecute(clsString("delete from ") + table + " where " + keyField + "=" + keys);
}

// Needs the word "-hide=true" on the command line, the letter case of the value aside. A bare
// "-hide" has an empty value and does not count.
bool clsVCLApplication::StartsHidden() const
{
    return Lower(Arguments.GetValue("-hide").ToStdString()) == "true";
}

clsString clsVCLApplication::GetSupportCode() const
{
    // Without the site's address there is nowhere to send to.
    if (SiteAddress.IsEmpty())
        return clsString();
    return SiteAddress + "/assistenza/archivi/";
}

// The default stands in only where the settings hold no value. A value that is found is returned
// as it is, even when empty.
clsString clsVCLApplication::ReadSetting(const clsString& name, const clsString& defaultValue) const
{
    const auto value = settings_->Read(std::string(), ToFile(name));
    return value ? FromFile(*value) : defaultValue;
}

// Stays silent towards the user: an exception is traced and becomes false, so callers have a
// single failure to test for. WriteChosenSetting adds the message.
bool clsVCLApplication::WriteSetting(const clsString& name, const clsString& value)
{
    try {
        return settings_->Write(std::string(), ToFile(name), ToFile(value));
    } catch (...) {
        vornbase::TracciaEccezione("clsVCLApplication::WriteSetting");
        return false;
    }
}

bool clsVCLApplication::WriteChosenSetting(const clsString& name, const clsString& value)
{
    if (WriteSetting(name, value))
        return true;
    ShowMessage(clsString("Non posso salvare l'impostazione ") + name + " nella cartella " +
                    FromFile(std::filesystem::path(settings_->Path()).parent_path().string()) + ".",
                true);
    return false;
}

// Writing outranks reading: "*" and "rw" both give Scrittura, "r" gives Lettura, and an empty text
// or one with other letters only gives Nessuno. Letter case does not matter.
LivelloDiritto LivelloDelDiritto(const clsString& right)
{
    const std::string text = Lower(right.ToStdString());
    if (text == "*" || text.find('w') != std::string::npos)
        return LivelloDiritto::Scrittura;
    return text.find('r') != std::string::npos ? LivelloDiritto::Lettura : LivelloDiritto::Nessuno;
}

// A null form, a missing port or a form without a keyword is not restricted: "*" counts as the
// right to write.
clsString clsVCLApplication::GetFormRight(const vcl::TForm* form) const
{
    PortaApplicazione* porta = PortaApplicazioneInstallata();
    const QString keyword = form != nullptr && porta != nullptr ? porta->ParolaChiave(*form) : QString();
    if (form == nullptr || keyword.isEmpty())
        return "*";
    return GetRight(FromQtString(keyword));
}

// An empty list means unrestricted use. As soon as it has one entry, the answer comes from the
// list alone.
clsString clsVCLApplication::GetRight(const clsString& keyword) const
{
    if (Rights.Count() == 0)
        return "*";
    return Rights.GetValue(keyword);
}

// The right is tested before the form appears, and with Nessuno the user is told and the result is
// false. A form with the right to read is shown like one with the right to write, so the
// difference between them is not applied here. A null form counts as success, while an exception
// is traced and gives false.
bool clsVCLApplication::ShowForm(vcl::TForm* form, bool modal, bool maximized)
{
    if (form == nullptr)
        return true;
    try {
        PortaApplicazione* porta = PortaApplicazioneInstallata();
        if (porta == nullptr) {
            // No window can be shown: the call passes the seam, and a cancel leaves the form unshown.
            vcl::TModalCall call;
            call.Kind = QStringLiteral("ShowForm");
            return vcl::Modal(call, [&call] { return call.Cancel; }) != call.Cancel;
        }
        if (LivelloDelDiritto(GetFormRight(form)) == LivelloDiritto::Nessuno) {
            porta->Riduci(*form);
            MostraInformazione("Non sei abilitato all'uso di \"" + FromQt(porta->ParolaChiave(*form)) + "\"");
            return false;
        }
        porta->MostraForm(*form, modal, maximized);
        return true;
    } catch (...) {
        vornbase::TracciaEccezione("clsVCLApplication::ShowForm");
        return false;
    }
}

// Reverses ScrambleLines step by step: Base64 first, then the scrambling, then the cut into lines
// and each line at its first equals sign. Earlier content of the list is dropped, empty lines are
// skipped, and false means that no line was found. Both keys must be those used for scrambling, as
// nothing here tests whether they fit.
bool clsVCLApplication::UnscrambleToLines(const clsString& stored, clsStrings& lines) const
{
    lines.Clear();
    clsString text = stored;
    text.DecodeBase64();
    text.Unscramble(vornbase::ScrambleKey{RightsKey1, RightsKey2});
    const std::string all = text.ToStdString();
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        // The last line needs no newline after it: end becomes the size, start moves one past it
        // and the loop ends.
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(start, end - start);
        if (!line.empty()) {
            const std::size_t equals = line.find('=');
            lines.AddEntry(clsString::FromStdString(line.substr(0, equals)),
                           clsString::FromStdString(equals == std::string::npos ? std::string()
                                                                                : line.substr(equals + 1)));
        }
        start = end + 1;
    }
    return lines.Count() > 0;
}

// Scrambling comes before Base64 because its result need not be printable text. A key must not
// contain an equals sign and neither part a newline, since UnscrambleToLines would cut the line at
// a different place.
clsString clsVCLApplication::ScrambleLines(const clsStrings& lines) const
{
    std::string all;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0)
            all += '\n';
        const clsString* key = lines.KeyAt(i);
        all += (key != nullptr ? key->ToStdString() : std::string()) + "=" + lines.GetValueAt(i).ToStdString();
    }
    clsString text = clsString::FromStdString(all);
    text.Scramble(vornbase::ScrambleKey{RightsKey1, RightsKey2});
    text.EncodeBase64(0);
    return text;
}

// Hashes sixteen random bytes from OpenSSL and both stores and returns the result. If the
// generator fails the text returned is empty and DatabaseKey keeps its former value, so callers
// must test for empty.
clsString clsVCLApplication::NewDatabaseKey()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return clsString();
    clsString random;
    random.AssignBytes(bytes, sizeof bytes);
    DatabaseKey = random.MD5(false);
    return DatabaseKey;
}

// Sets handled to true only when a key press has been sent in place of the event. The original
// must then be dropped, or both would take effect.
void clsVCLApplication::FilterMessage(QObject* receiver, QEvent* event, bool& handled)
{
    handled = false;
    if (receiver == nullptr || event == nullptr)
        return;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool keypadPoint = (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma) &&
                                 key->modifiers().testFlag(Qt::KeypadModifier);
        // A key that already types a comma needs no replacement. The substitute sent below carries
        // no keypad modifier, so it passes through unchanged if it reaches this filter in turn.
        // Repeats from a key held down also pass unchanged.
        if (!bDecimalPointIsComma || !keypadPoint || key->isAutoRepeat() || key->text() == QLatin1String(","))
            return;
        QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, key->modifiers() & ~Qt::KeypadModifier,
                        QStringLiteral(","));
        // Delivered before the call returns and without passing on ownership, so the event can
        // live on the stack.
        QCoreApplication::sendEvent(receiver, &comma);
        handled = true;
        return;
    }
    if (event->type() == QEvent::Wheel) {
        // The vertical part is zero when the wheel scrolls only sideways, and such an event is
        // left to the receiver.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta == 0)
            return;
        const bool towardsUser = delta < 0;
        // With MouseWheel 0 a turn towards the user, a negative delta, sends Down, and any other
        // value swaps the two keys. One wheel event makes one key press, however large its delta.
        const Qt::Key key = towardsUser ? (MouseWheel != 0 ? Qt::Key_Up : Qt::Key_Down)
                                        : (MouseWheel != 0 ? Qt::Key_Down : Qt::Key_Up);
        PortaApplicazione* porta = PortaApplicazioneInstallata();
        // The key goes to the active control and not to the one under the pointer. The receiver
        // serves only when there is no port or no active control.
        QObject* focus = porta != nullptr ? porta->ControlloAttivo() : nullptr;
        QObject* target = focus != nullptr ? focus : receiver;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        handled = true;
    }
}

// The new value applies at once, even when it cannot be stored. The user is then told, and the
// next start reads what the settings still hold.
void clsVCLApplication::SetMouseWheel(int value)
{
    MouseWheel = value;
    WriteChosenSetting("MouseWheel", clsString::FromStdString(std::to_string(value)));
}

void clsVCLApplication::SetDecimalPointIsComma(bool value)
{
    bDecimalPointIsComma = value;
    WriteChosenSetting("bDecimalPointIsComma", value ? "1" : "0");
}

bool clsVCLApplication::StartSetupTool(const clsString& parameters)
{
    const QString program = ToQt(CartellaProgramma() + "Quarnevolo");
    QStringList arguments;
    // Quoted parts stay together when the text is split: -a "My file" becomes the two arguments -a
    // and My file.
    if (parameters.Length() > 0)
        arguments = QProcess::splitCommand(ToQt(parameters));
    if (!QProcess::startDetached(program, arguments))
        return false;
    // The port is asked to end this program only after the tool has started, so a failed start
    // leaves it running. The detached tool does not depend on this process staying alive.
    if (PortaApplicazione* porta = PortaApplicazioneInstallata())
        porta->Termina();
    return true;
}

// Goes from exact evidence to loose: first the type of the exception, then the database codes,
// then words in the message. An empty result comes back for an EAbort and for a focus error, and a
// message that matches nothing is returned untranslated.
clsString clsVCLApplication::TranslateDatabaseError(const std::exception& error)
{
    if (dynamic_cast<const db::EAbort*>(&error) != nullptr)
        return clsString();
    if (const auto* required = dynamic_cast<const db::ERequiredFieldError*>(&error))
        return FromQtString(QString::fromStdString(MissingField(required->FieldName())));
    if (const auto* sql = dynamic_cast<const db::ESqlError*>(&error)) {
        const int code = sql->NativeError();
        const std::string& state = sql->SqlState();
        // SQLite reports 2067 for a unique constraint and 1555 for a primary key, PostgreSQL the
        // state 23505 for both. These are SQLite's extended codes; its plain constraint code 19
        // would not tell them from a missing value, which is 1299 below.
        if (code == 2067 || code == 1555 || state == "23505")
            return "dato gi\xE0 esistente";
        if (code == 1299 || state == "23502")
            return FromQtString(QString::fromStdString(MissingField(NotNullColumn(sql->what()))));
    }
    const std::string message = TestoEccezione(error).ToStdString();
    const std::string lower = Lower(message);
    const auto has = [&lower](const char* text) { return lower.find(text) != std::string::npos; };
    std::string result;
    // "Field 'idCondominio' must have a value" becomes "campo 'Condominio' mancante" in three
    // replacements. The tests run in order and the first match wins, so a more specific text has
    // to stand before a more general one.
    if (has("must have a value"))
        result = ReplaceNoCase(ReplaceNoCase(ReplaceNoCase(message, "field", "campo"), "'id", "'"),
                               "must have a value", "mancante");
    else if (has("access violation"))
        result = "errore di protezione di Windows";
    else if (has("key violation"))
        result = "dato gi\xE0 esistente";
    else if (has("aborted"))
        result = "operazione annullata";
    else if (has("closed dataset"))
        result = "dati non disponibili";
    else if (has("empty dataset"))
        result = "nessun dato disponibile";
    else if (has("abstract error"))
        result = "errore indefinito";
    else if (has("not in edit"))
        result = "la scheda non \xE8 in modalit\xE0 modifica o inserimento";
    else if (has("cannot focus"))
        result = std::string();
    else
        result = message;
    return clsString::FromStdString(result);
}

// A sound needs both the VoceBeep setting and an installed port; the result is 0 either way.
int clsVCLApplication::Beep()
{
    if (PortaApplicazione* porta = PortaApplicazioneInstallata(); VoceBeep && porta != nullptr)
        porta->Beep();
    return 0;
}

namespace {

// The voice settings as stored; the booleans are "true" or "false".
constexpr const char* kVoceAttiva = "VoceAttiva";
constexpr const char* kVoceErrori = "VoceErrori";
constexpr const char* kVoceAvvisi = "VoceAvvisi";
constexpr const char* kVoceHint = "VoceHint";
constexpr const char* kVoceBeep = "VoceBeep";
constexpr const char* kVoceGenere = "VoceGenere";
constexpr const char* kVoceAttesa = "VoceAttesa";
constexpr const char* kVoceIntervallo = "VoceIntervallo";
constexpr const char* kVoceVolume = "VoceVolume";
constexpr const char* kVocePitch = "VocePitch";

clsString BooleanText(bool value)
{
    return value ? "true" : "false";
}

clsString NumberText(int value)
{
    return clsString::FromStdString(std::to_string(value));
}

// The last text sent to the voice and when, for the whole process.
struct LastSpoken {
    // Held in lower case, the form in which Speak compares it.
    std::string text;
    std::chrono::steady_clock::time_point at;
    // False until the first text, so that the initial empty text and time are not taken for
    // something spoken.
    bool any = false;
};

LastSpoken& Spoken()
{
    static LastSpoken last;
    return last;
}

}  // namespace

// Reads from the registered application when there is one and fills the instance given.
// SaveVoiceSettings picks its store in the same way, so both work on the same settings.
void clsVCLApplication::LoadVoiceSettings(clsVCLApplication* application)
{
    if (application == nullptr)
        return;
    const clsVCLApplication* store = Application() != nullptr ? Application() : application;
    const clsString none;
    // An empty VoceAttiva is taken as a voice not yet set up. The configuration has to run before
    // the reads below, so that they pick up whatever it stores.
    if (store->ReadSetting(kVoceAttiva, none).IsEmpty())
        application->ConfigureVoiceAssistant();
    // Only "true", in any letter case, switches a flag on; a missing setting or any other text
    // counts as false.
    const auto flag = [store, &none](const char* name) {
        return store->ReadSetting(name, none).Lower() == clsString("true");
    };
    const auto number = [store, &none](const char* name, int fallback) {
        const clsString text = store->ReadSetting(name, none).Trim();
        return static_cast<int>(vornbase::InteroOPredefinito(text.ToStdString(), std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max(), fallback,
                                                             "clsVCLApplication::LoadVoiceSettings"));
    };
    application->VoceAttiva = flag(kVoceAttiva);
    application->VoceErrori = flag(kVoceErrori);
    application->VoceAvvisi = flag(kVoceAvvisi);
    application->VoceHint = flag(kVoceHint);
    application->VoceBeep = flag(kVoceBeep);
    application->VoceGenere = number(kVoceGenere, 0);
    application->VoceAttesa = number(kVoceAttesa, 10000);
    application->VoceIntervallo = number(kVoceIntervallo, 1000);
    // Volume and pitch are brought into range after reading: a stored volume of 150 becomes 100
    // and a pitch of -20 becomes -10. The gender is limited only where Speak uses it.
    application->VoceVolume = std::clamp(number(kVoceVolume, 70), 0, 100);
    application->VocePitch = std::clamp(number(kVocePitch, -8), -10, 10);
}

void clsVCLApplication::SaveVoiceSettings()
{
    clsVCLApplication* store = Application() != nullptr ? Application() : this;
    // The names must match those LoadVoiceSettings reads, so a new voice setting has to be added
    // in both places.
    const std::pair<const char*, clsString> values[] = {
        {kVoceAttiva, BooleanText(VoceAttiva)},         {kVoceErrori, BooleanText(VoceErrori)},
        {kVoceAvvisi, BooleanText(VoceAvvisi)},         {kVoceHint, BooleanText(VoceHint)},
        {kVoceBeep, BooleanText(VoceBeep)},             {kVoceGenere, NumberText(VoceGenere)},
        {kVoceAttesa, NumberText(VoceAttesa)},          {kVoceIntervallo, NumberText(VoceIntervallo)},
        {kVoceVolume, NumberText(VoceVolume)},          {kVocePitch, NumberText(VocePitch)},
    };
    // One message for them all: the first that cannot be written stops the rest.
    for (const auto& [name, value] : values)
        if (!store->WriteChosenSetting(name, value))
            return;
}

void clsVCLApplication::SetVoiceActive(bool value)
{
    VoceAttiva = value;
    SaveVoiceSettings();
}

// True means that the helper returned 0. False covers a voice switched off, a repeat held back and
// a failed call alike.
bool clsVCLApplication::Speak(const clsString& text, bool stop, bool test)
{
    if (!VoceAttiva)
        return false;
    LastSpoken& last = Spoken();
    const std::string said = Lower(text.ToStdString());
    const auto now = std::chrono::steady_clock::now();
    // With VoceIntervallo at 1000, the same text after 400 milliseconds is dropped, letter case
    // aside, and the dropped one does not restart the interval. The steady clock keeps this
    // independent of changes to the system time. Stop and test calls go through the same check.
    if (last.any && said == last.text && now - last.at < std::chrono::milliseconds(VoceIntervallo))
        return false;
    // Recorded before the helper is called, so a text whose call fails still holds back its
    // repeats.
    last = LastSpoken{said, now, true};

    // Indexed by VoceGenere, which comes from the settings without a range; the clamp below turns
    // 5 into 2 and -1 into 0, which names no gender.
    static const char* const genders[] = {"", "Gender=Male", "Gender=Female"};
    std::string markup = std::string("<voice required='Language=410;") + genders[std::clamp(VoceGenere, 0, 2)] + "'>";
    if (VocePitch != 0)
        markup += "<pitch absmiddle='" + std::to_string(VocePitch) + "'>";
    if (VoceVolume != 100)
        markup += "<volume level='" + std::to_string(VoceVolume) + "'>";
    // Changes the spoken text only. The leading space leaves "profile" alone, and also a text that
    // begins with the word.
    markup += ReplaceNoCase(text.ToStdString(), " file", " fail");

    vornbase::clsXML request;
    clsXML* voice = request.AddElement("voice");
    voice->SetAttribute("engine", "VOICE");
    // A stop takes precedence over a test, and neither carries the text; the markup goes out only
    // with ordinary speech.
    if (stop)
        voice->SetAttribute("command", "STOP");
    else if (test)
        voice->SetAttribute("command", "TEST");
    else
        voice->AddValue("text", clsString::FromStdString(markup));
    clsString answer;
    return CallHelperDll(request, answer) == 0;
}

// Returns 1 when the library is not found or an exception occurs, and otherwise the library's own
// code, so callers test for 0. The answer is emptied first and holds nothing from an earlier call
// when this one fails early.
int clsVCLApplication::CallHelperDll(const vornbase::clsXML& request, clsString& answer)
{
    answer = clsString();
    try {
        // The program folder first, then the folder it was built in, then the system's search order.
        for (const clsString& folder : {clsString::FromStdString(CartellaProgramma()), clsString(CONDAVERO_HELPER_FOLDER),
                                        clsString()})
            if (!Helper->IsLoaded())
                Helper->Load(folder + HelperLibraryName);
        // A library once loaded is kept for later calls. A miss is not remembered, so the next
        // call searches the folders again and repeats the message.
        if (!Helper->IsLoaded()) {
            MostraInformazione("Non trovo VornCall.DLL!\n\nProva ad aggiornare il programma ed eventualmente "
                               "contatta l'assistenza.");
            return 1;
        }
        // Servers with a certificate of their own (an office mail server) are trusted through the setting.
        const clsString trusted = ReadSetting(clsString(kTrustedCertificates), clsString());
        // With no certificate file set and no service call there is nothing to add, and the
        // request goes out without being copied.
        if (trusted.IsEmpty() && !IsServiceCall(request))
            return Helper->Execute(request, answer);
        // The additions go into a copy, so the caller's document, such as the one SendMail hands
        // back, does not contain them.
        vornbase::clsXML copy(request);
        if (clsXML* call = copy.FindChild(vorncall::envelope::kRequest)) {
            // A call to the postal service: the library learns the hosts and the trust from the settings.
            clsXML* own = call->AddEmptyElement(vorncall::envelope::kLibrarySettings);
            // Set even when it is empty, because a service call comes here for its hosts and
            // default method as well.
            own->SetAttribute(vorncall::envelope::kTrustFile, trusted);
            own->SetAttribute(vorncall::envelope::kHosts, ReadSetting(clsString(kServiceHosts), clsString()));
            own->SetAttribute(vorncall::envelope::kDefaultMethod,
                              ReadSetting(clsString(kServiceDefaultMethod), clsString("post")));
            return Helper->Execute(copy, answer);
        }
        // Each command gets its own entry. A request without this path, such as a spoken text,
        // goes on unchanged.
        if (clsXML* commands = copy.FindPath("vorn/commands"))
            for (int i = 0; i < commands->ChildCount(); ++i)
                commands->ChildAt(i)->AddValue("cafile", trusted);
        return Helper->Execute(copy, answer);
    } catch (...) {
        return 1;
    }
}

// True means that the call went through, not that the server accepted the content: the caller
// judges the answer, as UploadFileInParts does. A command that cannot be built and an exception
// both give false.
bool clsVCLApplication::WebRequest(const clsString& address, clsString& answer, const clsStrings& parameters,
                                   int type)
{
    try {
        vornbase::clsXML request;
        if (!vornbase::BuildFieldsCommand(request, address, parameters, type))
            return false;
        return CallHelperDll(request, answer) == 0;
    } catch (...) {
        return false;
    }
}

bool clsVCLApplication::Download(const clsString& address, const clsString& fileName)
{
    clsStrings parameters;
    const clsString url = parameters.ParseUrl(address, true, false);
    clsString answer;
    // An empty answer replaces no file: what an earlier download stored stays.
    if (!WebRequest(url, answer, parameters, parameters.Count() == 0 ? 1 : 0) || answer.IsEmpty())
        return false;
    // Without a file name nothing is stored, and the result only tells whether the address gave a
    // nonempty answer.
    return fileName.IsEmpty() || ScriviFileDaMemoria(fileName.SystemPath(), answer.Text(), answer.Length());
}

// Sends a small file in one request and a larger one in pieces, with "append" added from the
// second piece on. At 1,000,000 bytes a piece, 2,500,000 bytes make three requests, the last with
// 500,000. The text returned is the last answer, and ok tells whether the whole upload succeeded.
clsString clsVCLApplication::UploadFileInParts(const clsString& address, const clsString& file,
                                               const clsString& fieldName, bool& ok, int pieceSize,
                                               const clsStrings& extra)
{
    clsString answer;
    const std::string path = file.SystemPath();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    const clsString fileField = clsString("?") + fieldName;
    // A file of exactly pieceSize bytes goes whole, and so does any file when pieceSize is not
    // positive, since the loop could not advance. An unreadable size also leads here, but then no
    // request is sent and ok is false.
    if (error || pieceSize <= 0 || size <= static_cast<std::uintmax_t>(pieceSize)) {
        clsStrings parameters;
        parameters.AddFrom(extra, false, false, false);
        parameters.AddEntry(fileField, file);
        ok = !error && WebRequest(address, answer, parameters, 0);
        return answer;
    }
    bool success = false;
    std::ifstream in(path, std::ios::binary);
    const clsString folder = CartellaTemporanea(true);
    // Each piece overwrites the one before under the original file's name, so only the content
    // differs between requests.
    const clsString piece = folder + "/" + file.ExtractFileName();
    if (in && !folder.IsEmpty()) {
        success = true;
        std::vector<char> buffer(static_cast<std::size_t>(pieceSize));
        for (std::uintmax_t offset = 0; offset < size && success; offset += static_cast<std::uintmax_t>(pieceSize)) {
            // Shows the share sent before this piece: 0%, 40% and 80% in the example of three.
            ShowProgress(clsString("Invio ") +
                         static_cast<int>(std::llround(static_cast<double>(offset) * 100.0 / static_cast<double>(size))) +
                         "%");
            in.read(buffer.data(), pieceSize);
            // The last read usually comes up short and puts the stream in a failed state, so the
            // count read, and not the state, decides how much is written.
            const std::streamsize read = in.gcount();
            // The piece file is the upload's own scratch file: written in place, no safe replace needed; it holds
            // the archive, so it is its owner's alone from the first byte.
            std::ofstream out;
            if (vornbase::CreaFilePrivato(piece.SystemPath()))
                out.open(piece.SystemPath(), std::ios::binary | std::ios::trunc);
            // Closing inside the condition catches a write error that appears only when the buffer
            // is flushed, before the piece is sent. If the file could not be created the stream is
            // not open, and the write fails here as well.
            if (read <= 0 || !out.write(buffer.data(), read) || (out.close(), !out)) {
                success = false;
                break;
            }
            clsStrings parameters;
            parameters.AddFrom(extra, false, false, false);
            parameters.AddEntry(fileField, piece);
            if (offset > 0)
                parameters.AddEntry(clsString("append"), clsString("true"));
            // Without the server's "[ok]" the loop ends, because a later piece appended after a
            // missing one would leave a gap in the file.
            success = WebRequest(address, answer, parameters, 0) && answer.Lower().Contains(clsString("[ok]"));
        }
    }
    ShowProgress(clsString(success ? "Invio 100%" : "Invio fallito!"));
    // The source is closed and the scratch folder removed after success and failure alike. A
    // removal error goes into the error code and does not change the result.
    in.close();
    if (!folder.IsEmpty())
        std::filesystem::remove_all(folder.SystemPath(), error);
    ok = success;
    return answer;
}

bool clsVCLApplication::SendMail(const clsString& host, const clsString& user, const clsString& password,
                                 const clsString& from, const clsString& to, const clsString& cc, const clsString& bcc,
                                 const clsString& subject, const clsString& body,
                                 const vornbase::clsPCollection<clsString>& attachments, vornbase::clsXML& request,
                                 clsString& answer)
{
    request.Clear();
    clsString server = host.IsEmpty() ? clsString() : host + ";" + user + ";" + password;
    const int built = vornbase::BuildMailCommand(request, server, from, to, cc, bcc, subject, body, attachments);
    // The joined text holds the password and has served its purpose once the command is built.
    // Clearing it before the test below covers the early return too.
    server.Clear(false, true);
    if (built == 0)
        return false;
    // The parts go in as they are, so that a user or password holding ";" stays whole.
    if (clsXML* serverNode = request.FindPath("vorn/commands/command/server")) {
        serverNode->SetPathValue("host", host);
        serverNode->SetPathValue("user", user);
        serverNode->SetPathValue("password", password);
    }
    // CallHelperDll turns exceptions from the helper into a code, so the removal of the password
    // below also runs after such a failure.
    const bool sent = CallHelperDll(request, answer) == 0;
    // The document stays with the caller: the password does not.
    if (clsXML* serverNode = request.FindPath("vorn/commands/command/server"))
        serverNode->SetPathValue("password", clsString());
    return sent;
}

}  // namespace condavero
