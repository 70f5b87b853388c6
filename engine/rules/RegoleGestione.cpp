// The operations of the application object that keep the current management account's state, the readings rows
// and the persons' Freccia codes right.
#include "engine/state/Gestione.h"

#include "engine/state/Avanzamento.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Modal.h"
#include "engine/VornBase/Traccia.h"
#include "engine/recalc/Ricalcolo.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

using vornbase::clsString;

namespace {

std::string Id(int id)
{
    return std::to_string(id);
}

// Accepts only ASCII capitals and digits, so lower-case letters, blanks, punctuation and the bytes
// of accented letters are dropped. The caller must upper-case the name first.
bool CarattereCodice(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// The code of a name: its letters and digits, cut or padded with "X" to 11 (see the examples of the rule).
std::string CodiceDaNome(const std::string& nome)
{
    std::string lettere;
    for (char c : nome)
        if (CarattereCodice(c))
            lettere += c;
    if (lettere.size() > 11) {
        const auto spazio = nome.find(' ');
        // With no blank, or a first word of up to five characters, a plain cut still leaves room
        // for the second word: "ROSSI MASSIMILIANO" gives "ROSSIMASSIM".
        if (spazio == std::string::npos || spazio <= 5) {
            lettere.resize(11);
        }
        else {
            // Counts what follows the first word. Six or more: five characters of the first word
            // and six from the blank's position, so "BIANCHI GIOVANNI" gives "BIANCGIOVAN". One to
            // five: the rest is kept whole and the first word fills the remainder, so "MONTANARINI
            // ADA" gives "MONTANARADA".
            const long resto = static_cast<long>(lettere.size()) - static_cast<long>(spazio);
            if (resto >= 6)
                lettere = lettere.substr(0, 5) + lettere.substr(spazio, 6);
            else if (resto > 0)
                lettere = lettere.substr(0, 11 - static_cast<std::size_t>(resto)) +
                          lettere.substr(lettere.size() - static_cast<std::size_t>(resto));
        }
    }
    // Brings whatever is left to exactly 11: "ROSSI MARIO" becomes "ROSSIMARIOX", and an empty
    // name becomes eleven "X".
    lettere.resize(11, 'X');
    return lettere;
}

}  // namespace

// True does not mean closed: it is also returned when the user does not confirm and when the
// recalculation returns false, and in both cases Stato is left as it was.
bool clsGestione::ChiudiGestione()
{
    try {
        ScriviLogRicalcolo(clsString("Chiusura Gestione"));
        if (condavero::MostraMessageBox("Confermi la chiusura?", false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                        std::string()) != vcl::IDYES)
            return true;
        clsOpzioniRicalcolo opzioni;
        opzioni.bIntestazione = true;
        if (RicalcolaGestione(opzioni))
            EsitoObbligato(EseguiSql("update Gestioni set Stato=" + Id(7) + " where idGestione=" + Id(idGestione)));
        return true;
    }
    catch (const std::exception& errore) {
        return LogFallimento("Errore durante la chiusura della Gestione", errore.what());
    }
}

// With idPersona 0 it fills in only the persons who have no code; with an id it makes that
// person's code again, even if one is present.
bool clsGestione::GeneraCodiciFreccia(int idPersona)
{
    if (sqlEngine == nullptr)
        return false;
    try {
        // Every code or none.
        clsTransaction scope(*sqlEngine);
        std::unique_ptr<db::TDataSet> persone(DbQuery(
            "select idPersona,Nominativo,NomePrivacy,CodiceFreccia from Persone where idCondominio=" + Id(idCondominio),
            false));
        if (persone == nullptr)
            return false;
        // Codes held by the other persons. The requested person's own code is left out, so that
        // making it again can give the same code instead of a numbered one.
        std::set<std::string> usati;
        for (persone->First(); !persone->Eof(); persone->Next()) {
            const int id = GetFieldAsInt(persone.get(), "idPersona");
            const std::string codice = GetFieldAsString(persone.get(), "CodiceFreccia").ToStdString();
            if (id != 0 && id != idPersona && !codice.empty())
                usati.insert(codice);
        }
        for (persone->First(); !persone->Eof(); persone->Next()) {
            const int id = GetFieldAsInt(persone.get(), "idPersona");
            if (id == 0 ||
                (idPersona != 0 ? id != idPersona : !GetFieldAsString(persone.get(), "CodiceFreccia").IsEmpty()))
                continue;
            clsString nome = GetFieldAsString(persone.get(), "NomePrivacy");
            if (nome.IsEmpty() && !persone->FieldByName("Nominativo")->IsNull()) {
                // The name unchanged: its first blank decides the cut.
                const std::string testo = persone->FieldByName("Nominativo")->AsString();
                clsString utf8;
                utf8.AssignBytes(testo.data(), static_cast<int>(testo.size()));
                nome = utf8.FromUtf8();
            }
            std::string codice = CodiceDaNome(nome.Upper().ToStdString());
            // A taken code has its tail overwritten by a counter, keeping the length at 11: after
            // "ROSSIMARIOX" come "ROSSIMARIO2" and "ROSSIMARIO3", and at 10 "ROSSIMARI10".
            for (int n = 2; usati.count(codice) != 0; ++n) {
                const std::string numero = std::to_string(n);
                codice = codice.substr(0, 11 - numero.size()) + numero;
            }
            EsitoObbligato(EseguiSql("update Persone set CodiceFreccia=" + condavero::StringaSql(codice) +
                                     " where idPersona=" + Id(id)));
            // The set was filled before the loop, so a code just given must be added for the next
            // namesake in the same run to see it.
            usati.insert(codice);
        }
        return scope.Commit();
    }
    catch (const std::exception&) {
        vornbase::TracciaEccezione("clsGestione::GeneraCodiciFreccia");
        return false;
    }
}
