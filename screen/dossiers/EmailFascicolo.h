#pragma once
// E-mail dispatch of a dossier through the user's own mail server: one e-mail per recipient with the common
// documents and the recipient's own, sent one by one or only listed.
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"

#include <memory>
#include <string>
#include <vector>

class TfrmPasswordFascicolo;
namespace db {
class TDataSet;
}
namespace vornbase {
class clsXML;
}
namespace zipfile {
class ZipWriter;
}

// One outgoing e-mail: the ids of the recipient rows it serves, its address and the recipient's own documents.
class clsMailCF : public vornbase::clsCInts {
public:
    vornbase::clsString IndirizzoEMail;
    vornbase::clsCStrings DocumentiPersonali;
};

using ElencoMailCF = std::vector<std::unique_ptr<clsMailCF>>;

// Sends (or, with soloElenco, lists into "ElencoMail.txt" of the private folder) the e-mails in order, stopping at
// the first that fails; each e-mail sent is written to the dossier's log. With an archiver the recipient's own
// documents travel in a "P" zip. True when nothing failed.
bool SpedisciEmailDestinatari(int idFascicolo, zipfile::ZipWriter* zip, const vornbase::clsString& server,
                              const vornbase::clsString& utente, const vornbase::clsString& password,
                              const vornbase::clsString& mittente, const vornbase::clsString& oggetto,
                              const vornbase::clsString& testo, const ElencoMailCF& mails,
                              const vornbase::clsString& allegatiComuni, vornbase::clsXML& richiesta,
                              vornbase::clsString& log, bool soloElenco);

std::string SqlDocumentiComuni(int idFascicolo);
std::string SqlDestinatariEmail(int idFascicolo);

// The e-mail dispatch of modes 'L' and 'D' (pec: the certified address first) from the dispatch form.
bool InviaEmailFascicolo(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo, bool pec);
