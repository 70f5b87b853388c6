#pragma once
// The condominium's pages on the web portal: the package of what each person sees there, its publication, and
// the download of the mail the persons left there.
#include "engine/platform/db/Currency.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"

namespace vornbase {
class clsStrings;
class clsXML;
}  // namespace vornbase

// One entry of the package: the condominium (empty code) or a person. Texts reduced to what the portal reads.
class clsTesti {
public:
    vornbase::clsString Nome;
    vornbase::clsString Codice;
    vornbase::clsString Password;
    vornbase::clsString EMail;
    db::Currency Rate;
    db::Currency Versato;
    vornbase::clsCStrings Bacheca;
    vornbase::clsCStrings Notizie;
    vornbase::clsCStrings Situazione;
    vornbase::clsCStrings Utente;
    vornbase::clsCStrings Posta;
    vornbase::clsCStrings PostaEntrata;
    vornbase::clsCStrings PostaUscita;
};

// The ids of a condominium and of a person, found by their web codes.
struct clsCondoPer {
    int idCondominio = 0;
    int idPersona = 0;
};

// The setting that switches the trace of the portal's answers on ("1"); the trace files go to the log folder.
inline constexpr const char* kImpostazioneTracciaPortale = "TracciaPortale";
// The setting of the development server's base address, used by test requests.
inline constexpr const char* kImpostazioneServerSviluppoPortale = "ServerSviluppoPortale";

// Builds the package of the condominium in a work folder of its own, zips it (entries relative, "/"-separated)
// and returns the zip's path; empty for condominium 0 or when the zip cannot be made. The ids of the documents
// written go to modificati; the titles of stored documents that could not be read go to illeggibili (they stay to
// publish).
vornbase::clsString PreparaContenutiWeb(int idCondominio, const vornbase::clsString& codiceCondominio,
                                        vornbase::clsCInts& modificati, vornbase::clsCStrings* illeggibili = nullptr);
// Writes the text files of one entry under the work folder; their paths are appended to files.
void ScriviTestiPersona(clsTesti& voce, vornbase::clsCStrings& files, const vornbase::clsString& cartella);
// work folder/Users/<code>, with its "mails" sub-folder created.
vornbase::clsString CartellaUtenteWeb(const clsTesti& voce, const vornbase::clsString& cartella);
// Writes the lines, each followed by CR LF, as folder/name; the path.
vornbase::clsString SalvaTestoWeb(const vornbase::clsString& cartella, const vornbase::clsCStrings& righe,
                                  const vornbase::clsString& nome);
// An amount with two decimals, a decimal comma and no thousands separator.
vornbase::clsString ImportoWeb(db::Currency importo);

// Kind 0 publishes the current condominium's package, kind 2 downloads its mail; the portal's JSON answer goes to
// risposta. True when the request succeeded.
bool PubblicaWeb(int tipo, vornbase::clsXML& risposta);
// The administrator's tax code and the password typed; true when both are filled.
bool ChiediCredenzialiWeb(vornbase::clsString& utente, vornbase::clsString& password);
// Posts the parameters to the portal's administration page and reads its answer from the first "{" on. True when
// the transport succeeded and the answer has a "{".
bool InviaRichiestaWeb(const vornbase::clsStrings& parametri, bool prova, vornbase::clsXML& risposta);
// Stores the new messages of the answer's "mails" node; false without that node.
bool ImportaPostaWeb(vornbase::clsXML& risposta);
