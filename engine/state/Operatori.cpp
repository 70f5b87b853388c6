/*
 * Turns an operator's name and password into the text kept in the database, and checks a typed
 * password against such a text. The current form carries its rounds and salt in the text, so the
 * check reads them back, derives again with the same values and compares the hashes. Texts without
 * the prefix are compared with the older digest, and a match asks the caller to store the new
 * form. Both forms start from the same joined name and password. The password change at the end
 * uses only the new form.
 */
#include "engine/state/Operatori.h"

#include "engine/state/Gestione.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/ports/Modal.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Scrambler.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdio>
#include <limits>
#include <stdexcept>

using vornbase::clsString;

namespace {

constexpr const char* kPrefisso = "$pbkdf2-sha256$";
// Sizes in bytes: written in hexadecimal they take 32 and 64 digits. DaEsadecimale insists on
// these exact lengths, so changing either constant makes the forms already stored fail the check.
constexpr int kSale = 16;
constexpr int kHash = 32;

// Each byte becomes two lower-case digits, with a leading zero where needed: 10 gives "0a". The
// buffer has room for the two digits and the terminator.
std::string Esadecimale(const unsigned char* bytes, int n)
{
    std::string testo;
    char cifre[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(cifre, sizeof cifre, "%02x", bytes[i]);
        testo += cifre;
    }
    return testo;
}

// Reads back what Esadecimale writes, upper-case digits included. On false the output may be
// partly filled and must not be used.
bool DaEsadecimale(const std::string& testo, unsigned char* bytes, int n)
{
    if (static_cast<int>(testo.size()) != 2 * n)
        return false;
    // Two hexadecimal digits a byte, no blank nor sign.
    for (int i = 0; i < 2 * n; ++i) {
        // The cast to unsigned char is required, because std::tolower is undefined for negative
        // values other than EOF.
        const auto valore = std::string_view("0123456789abcdef").find(static_cast<char>(std::tolower(
            static_cast<unsigned char>(testo[static_cast<std::size_t>(i)]))));
        if (valore == std::string_view::npos)
            return false;
        // The even digit sets the high half and the odd one adds the low half: for "a7", 10 << 4
        // gives 160, and 160 | 7 gives 167.
        bytes[i / 2] = static_cast<unsigned char>(i % 2 == 0 ? valore << 4 : bytes[i / 2] | valore);
    }
    return true;
}

// The tab keeps the boundary visible, so "ab" with "c" differs from "a" with "bc". As the name is
// part of the input, a stored form stops matching when the operator is renamed, and the name must
// be given with the same letter case.
std::string Ingresso(const clsString& nome, const clsString& password)
{
    return nome.ToStdString() + '\t' + password.ToStdString();
}

// `sale` must hold kSale bytes and `hash` have room for kHash. OpenSSL returns 1 on success;
// anything else throws, so that an unfilled hash is never stored or compared.
void Deriva(const std::string& ingresso, const unsigned char* sale, int iterazioni, unsigned char* hash)
{
    if (PKCS5_PBKDF2_HMAC(ingresso.data(), static_cast<int>(ingresso.size()), sale, kSale, iterazioni, EVP_sha256(),
                          kHash, hash) != 1)
        throw std::runtime_error("PBKDF2 non disponibile");
}

}  // namespace

// From "$pbkdf2-sha256$120000$..." the prefix is removed and the text up to the next "$", here
// "120000", is read. The upper limit also bounds how long a check can take, since the rounds come
// from stored text.
std::optional<int> IterazioniRegistrate(std::string_view registrata)
{
    const std::string_view prefisso(kPrefisso);
    if (!registrata.starts_with(prefisso))
        return std::nullopt;
    registrata.remove_prefix(prefisso.size());
    const auto fine = registrata.find('$');
    if (fine == std::string_view::npos)
        return std::nullopt;
    // Digits only: the reader's blanks and signs are no part of a stored form.
    const std::string_view cifre = registrata.substr(0, fine);
    if (cifre.empty() || cifre.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto letto = vornbase::LeggiIntero(cifre, 1, kIterazioniMassime);
    return letto ? std::optional<int>(static_cast<int>(*letto)) : std::nullopt;
}

// The result differs at each call, even for the same name and password, so two stored forms cannot
// be compared to tell whether the passwords are equal; VerificaPasswordOperatore has to be used.
// Throws when no random salt can be had.
clsString CodificaPasswordOperatore(const clsString& nome, const clsString& password, int iterazioni)
{
    unsigned char sale[kSale];
    if (RAND_bytes(sale, kSale) != 1)
        throw std::runtime_error("Generatore casuale non disponibile");
    unsigned char hash[kHash];
    Deriva(Ingresso(nome, password), sale, iterazioni, hash);
    const std::string testo = std::string(kPrefisso) + std::to_string(iterazioni) + "$" + Esadecimale(sale, kSale) +
                              "$" + Esadecimale(hash, kHash);
    return clsString(testo.c_str());
}

clsString CodificaPasswordLegacy(const clsString& nome, const clsString& password)
{
    const clsString chiave = condavero::clsVCLApplication::Application() != nullptr
                                 ? condavero::clsVCLApplication::Application()->ReadSetting(
                                       clsString("ChiavePasswordOperatori"), clsString("27041961"))
                                 : clsString("27041961");
    // The key makes the digest: one not read whole would check every old password against another key.
    const auto valore = vornbase::LeggiIntero(chiave.ToStdString(), std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max());
    // Throws instead of returning a digest that could not match, so the user sees a wrong setting
    // and not a wrong password.
    if (!valore)
        throw std::runtime_error("L'impostazione ChiavePasswordOperatori vale '" + chiave.ToStdString() +
                                 "', che non \xE8 un numero intero: le password nella forma precedente non si possono "
                                 "verificare.");
    std::string bytes = Ingresso(nome, password);
    // Scrambles the bytes in place, which is why a modifiable copy was made above.
    vornbase::ScrambleBuffer(vornbase::DerivedKey(static_cast<std::int32_t>(*valore)), reinterpret_cast<unsigned char*>(bytes.data()),
                             static_cast<int>(bytes.size()));
    clsString mescolato;
    // Copied with an explicit length: scrambled bytes may include a zero, which would cut short a
    // text read up to its terminator.
    mescolato.AssignBytes(bytes.data(), static_cast<int>(bytes.size()));
    return mescolato.MD5(false);
}

// The stored text decides the path: empty, prefixed or old digest. `riscrivere` is reset first and
// becomes true only on a match with the old digest, so the caller need not initialise it.
bool VerificaPasswordOperatore(const clsString& registrata, const clsString& nome, const clsString& password,
                               bool& riscrivere)
{
    riscrivere = false;
    const std::string testo = registrata.ToStdString();
    if (testo.empty())
        return password.IsEmpty();
    // A text with the prefix is settled inside this block; if it is malformed the answer is false
    // and the old digest is not tried.
    if (testo.rfind(kPrefisso, 0) == 0) {
        const std::string resto = testo.substr(std::string(kPrefisso).size());
        // For 120000 rounds `resto` has its separators at a = 6 and b = 39: the salt is the 32
        // digits from 7, the hash the 64 digits from 40. When the first "$" is missing, b takes
        // npos as well and a + 1 is not computed.
        const auto a = resto.find('$');
        const auto b = a == std::string::npos ? a : resto.find('$', a + 1);
        if (b == std::string::npos)
            return false;
        const std::optional<int> iterazioni = IterazioniRegistrate(testo);
        unsigned char sale[kSale];
        unsigned char atteso[kHash];
        if (!iterazioni || !DaEsadecimale(resto.substr(a + 1, b - a - 1), sale, kSale) ||
            !DaEsadecimale(resto.substr(b + 1), atteso, kHash))
            return false;
        unsigned char hash[kHash];
        Deriva(Ingresso(nome, password), sale, *iterazioni, hash);
        // CRYPTO_memcmp goes through all the bytes wherever the first difference lies, so the time
        // taken does not tell how much of the hash agreed.
        return CRYPTO_memcmp(hash, atteso, kHash) == 0;
    }
    const clsString legacy = CodificaPasswordLegacy(nome, password);
    if (legacy.Length() == registrata.Length() && legacy.Compare(registrata, false) == 0) {
        riscrivere = true;
        return true;
    }
    return false;
}

bool CambiaPasswordOperatore()
{
    condavero::MostraInformazione("Per sicurezza, ti chieder\xF2 la password due volte, prima di registrarla.\n\n"
                                  "Dovrai scriverla esattamente uguale, entrambe le volte.");
    clsString nome = Gestione.NomeOperatore;
    clsString codifica1, codifica2, password1, password2;
    const bool prima = ChiediOperatore(nome, codifica1, password1, false, clsString("Operatore"));
    // The second prompt appears only if the first returned true.
    const bool seconda = prima && ChiediOperatore(nome, codifica2, password2, false, clsString("Operatore"));
    // Salted forms differ each time: the two passwords are compared instead.
    if (seconda && password1.Length() == password2.Length() && password1.Compare(password2) == 0 &&
        condavero::MostraMessageBox("Registro la nuova password?", false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                    std::string()) == vcl::IDYES) {
        // Encoded afresh from the typed password; the forms returned by the two prompts are not
        // used.
        const clsString stored = CodificaPasswordOperatore(nome, password1);
        // The column named MD5 holds the new salted form as well. A negative result means the
        // statement failed, and the exception prevents the message of success.
        if (DbExecute("update Operatori set MD5=" + condavero::StringaSql(stored.ToStdString()) +
                      " where Nome=" + condavero::StringaSql(Gestione.NomeOperatore.ToStdString())) < 0)
            throw std::runtime_error(sqlEngine->LastError());
        condavero::MostraInformazione("Password modificata!\n\nUna copia della password deve essere scritta e "
                                      "conservata in un luogo sicuro, nel caso la si dimentichi.");
        return true;
    }
    // Reached alike when a prompt returned false, when the two passwords differ and when the
    // confirmation is not given.
    condavero::MostraInformazione("Non ho modificato la password.");
    return false;
}
