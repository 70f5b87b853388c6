// The operations of the application object that keep the current management account's state, the readings rows
// and the persons' Freccia codes right.
#include "engine/state/Gestione.h"

#include "engine/state/Avanzamento.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/state/RegoleSql.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Modal.h"
#include "engine/recalc/Ricalcolo.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

using vornbase::clsString;

namespace {

constexpr int kLivelloErrore = 2;

std::string Id(int id)
{
    return std::to_string(id);
}

bool Fallito(clsGestione& app, const char* testo, const std::exception& errore)
{
    app.LogRicalcolo(kLivelloErrore, clsString(testo));
    app.LogRicalcolo(kLivelloErrore, clsGestione::TestoErrore(errore.what()));
    return false;
}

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
        if (spazio == std::string::npos || spazio <= 5) {
            lettere.resize(11);
        }
        else {
            const long resto = static_cast<long>(lettere.size()) - static_cast<long>(spazio);
            if (resto >= 6)
                lettere = lettere.substr(0, 5) + lettere.substr(spazio, 6);
            else if (resto > 0)
                lettere = lettere.substr(0, 11 - static_cast<std::size_t>(resto)) +
                          lettere.substr(lettere.size() - static_cast<std::size_t>(resto));
        }
    }
    lettere.resize(11, 'X');
    return lettere;
}

}  // namespace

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
        return Fallito(*this, "Errore durante la chiusura della Gestione", errore);
    }
}

bool clsGestione::AggiornaLettureTabella(int idTabella, int tipoDa, int tipoA)
{
    try {
        condavero::AvanzaProgresso();
        const char tipo = SelectChar("select Tipo from Tabelle where idTabella=" + Id(idTabella));
        if (TipoTabellaPersonale(tipo)) {
            const bool lette =
                SelectInt("select count(Lettura) from Letture where idTabella=" + Id(idTabella) + " and Lettura>0") > 0;
            if (!lette ||
                condavero::MostraMessageBox("Cancello le letture o i millesimi di questa tabella?", false,
                                            vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES)
                EsitoObbligato(EseguiSql("delete from Letture where idTabella=" + Id(idTabella)));
        }
        else if (SelectInt("select count(idUnita) from Unita  where idCondominio=" + Id(idCondominio)) > 0) {
            for (int k = tipoDa; k <= tipoA; ++k) {
                std::unique_ptr<db::TDataSet> unita(DbQuery("select idUnita,Ordine from Unita where idCondominio=" +
                                                                Id(idCondominio) + " order by Ordine,idUnita",
                                                            true));
                if (unita == nullptr)
                    throw std::runtime_error(sqlEngine->LastError());
                for (; !unita->Eof(); unita->Next()) {
                    const int u = GetFieldAsInt(unita.get(), "idUnita");
                    if (u != 0 && SelectInt("select count(idUnita) from Letture where idUnita=" + Id(u) +
                                            " and idTabella=" + Id(idTabella) + " and Tipo=" + Id(k)) == 0)
                        EsitoObbligato(
                            EseguiSql("insert into Letture(idUnita,idEsercizio,idTabella,Tipo,Ordine) values(" + Id(u) +
                                      "," + Id(idEsercizio) + "," + Id(idTabella) + "," + Id(k) + "," +
                                      Id(GetFieldAsInt(unita.get(), "Ordine")) + ")"));
                }
            }
        }
        condavero::AvanzaProgresso();
        return true;
    }
    catch (const std::exception& errore) {
        return Fallito(*this, "Errore durante la creazione delle Letture/Millesimi della Tabella", errore);
    }
}

bool clsGestione::AggiornaLettureUnita(int idUnita, int tipoDa, int tipoA)
{
    return AggiornaLettureUnita(std::vector<int>{idUnita}, tipoDa, tipoA);
}

bool clsGestione::AggiornaLettureUnita(const std::vector<int>& unita, int tipoDa, int tipoA)
{
    try {
        // Every unit without a reading of the kind gets one in each table by readings or thousandths of the year.
        // The units that have one are read once a slice, not once a unit and table: no index leads by the unit.
        for (int k = tipoDa; k <= tipoA; ++k)
            if (!regole::EseguiPerIds(
                    "insert into Letture(idTabella,idEsercizio,idUnita,Tipo,Ordine) select Tabelle.idTabella,"
                    "Tabelle.idEsercizio,Unita.idUnita," + DbInt(k) + ",coalesce(Unita.Ordine,0) from Unita inner "
                    "join Tabelle on Tabelle.idEsercizio=" + Id(idEsercizio) + " and Tabelle.Tipo in('M','L') where "
                    "Unita.idUnita in(#ids#) and Unita.idUnita not in(select Letture.idUnita from Letture where "
                    "Letture.Tipo=" + Id(k) + " and Letture.idUnita in(#ids#))",
                    unita))
                throw std::runtime_error(sqlEngine->LastError());
        return true;
    }
    catch (const std::exception& errore) {
        return Fallito(*this, "Errore durante la creazione delle Letture/Millesimi dell'Unit\xE0 Immobiliare", errore);
    }
}

bool clsGestione::GeneraCodiciFreccia(int idPersona)
{
    try {
        std::unique_ptr<db::TDataSet> persone(DbQuery(
            "select idPersona,Nominativo,NomePrivacy,CodiceFreccia from Persone where idCondominio=" + Id(idCondominio),
            false));
        if (persone == nullptr)
            return false;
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
            for (int n = 2; usati.count(codice) != 0; ++n) {
                const std::string numero = std::to_string(n);
                codice = codice.substr(0, 11 - numero.size()) + numero;
            }
            EsitoObbligato(EseguiSql("update Persone set CodiceFreccia=" + condavero::StringaSql(codice) +
                                     " where idPersona=" + Id(id)));
            usati.insert(codice);
        }
        return true;
    }
    catch (const std::exception&) {
        return false;
    }
}
