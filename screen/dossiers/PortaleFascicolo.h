#pragma once
// The dispatch modes that reach the web portal: a dossier's documents published per person ("W") and the
// database's backup package archived there ("A").
#include "engine/VornBase/clsString.h"

#include <string>
#include <vector>

class TfrmPasswordFascicolo;
namespace db {
class TDataSet;
}
namespace vornbase {
class clsStrings;
}

// The setting that holds the portal's base address ("https://host" or a host name alone).
inline constexpr const char* kImpostazioneHostPortale = "HostPortale";
// The form fields that carry the credentials of a publication.
inline constexpr const char* kCampoUtentePortale = "&username";
inline constexpr const char* kCampoPasswordPortale = "&password";
// The largest piece of an upload to the archive page.
inline constexpr int kPezzoUploadPortale = 4194304;

// The address of a page of the portal: the base of the setting (https:// when it names a host alone) and the page.
// Empty without the setting.
vornbase::clsString IndirizzoPortale(const char* pagina);

// The password of a publication package: MD5 of user + "|" + password, 32 upper-case hexadecimal digits.
vornbase::clsString PasswordPacchettoWeb(const vornbase::clsString& utente, const vornbase::clsString& password);

// The entry name for a file name among those already given: a repeated name gets " (2)", " (3)"... before its
// extension. The name chosen is added to the list.
std::string NomeUnicoZip(const std::string& nome, std::vector<std::string>& usati);

// Mode "W": the dossier's documents in an encrypted zip, each under the folder of the person it is addressed to
// ("Users/<code>/Documents/"), else under "Documents/", uploaded to the publishing page. True when the portal
// accepted it.
bool PubblicaFascicoloWeb(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo);
// Mode "A": the backup package of the database, under a password asked now, uploaded to the archive page.
bool InviaArchivioRemoto(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo);
// Posts the request (to the upload page, its files in pieces), shows, logs and records the answer on the dossier.
// True when the transport succeeded and the answer holds the word "OK" in either case.
bool InviaAlPortale(TfrmPasswordFascicolo& form, const vornbase::clsString& indirizzo,
                    const vornbase::clsStrings& parametri);
