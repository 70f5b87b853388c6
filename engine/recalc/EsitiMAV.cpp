// MAV outcomes: the stored outcome flows read and the MAV rows they report marked collected.
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/cbi/clsMAV.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCompress.h"
#include "engine/state/Gestione.h"
#include "engine/routines/Principale.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/DateTime.h"
#include "engine/routines/Passo.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

// An empty date becomes day 0, which Giorno then binds as null. Only year, month and day are
// carried over.
db::TDateTime Data(const vornbase::clsDateTime& data)
{
    if (data.IsEmpty())
        return db::TDateTime{0};
    db::DateParts parti;
    parti.Year = data.GetYear();
    parti.Month = data.GetMonth();
    parti.Day = data.GetDay();
    return db::EncodeDateTime(parti);
}

// A day bound to a statement, null for none.
db::Value Giorno(db::TDateTime giorno)
{
    return giorno.Val == 0 ? db::Value() : db::Value(giorno);
}

// The flow's text from its Base64 zlib block; false when it is not such a block.
bool TestoFlusso(const clsString& cbi, clsString& testo)
{
    // Decoding works in place, so it is done on a copy and the caller's text stays Base64.
    clsString blocco = cbi;
    blocco.DecodeBase64();
    vornbase::clsCompressLZ lz(6);
    vornbase::clsBufferPointer ingresso;
    // ingresso only points into blocco, which must stay alive and unchanged until Uncompress has
    // finished.
    ingresso.Data = reinterpret_cast<const std::uint8_t*>(blocco.Buffer());
    ingresso.Size = static_cast<std::uint32_t>(blocco.Length());
    // The length is tested first, so a block shorter than the header never reaches Uncompress.
    if (blocco.Length() < static_cast<int>(vornbase::clsCompress::HeaderSize) || !lz.Uncompress(ingresso))
        return false;
    // The text is copied out with its explicit size, because the output buffer belongs to lz,
    // which ends with this function.
    testo = clsString::FromStdString(std::string(reinterpret_cast<const char*>(lz.Output.Bytes()),
                                                 static_cast<std::size_t>(lz.OutputSize)));
    return true;
}

// The database's cause (UTF-8) said with the outcome left as it was.
void NonRegistrato(int idEsito, const std::string& causa)
{
    // The cause is UTF-8 while the literals here hold accented letters as single bytes, so it is
    // loaded as raw bytes and converted before being joined to them.
    clsString byte;
    byte.AssignBytes(causa.data(), static_cast<int>(causa.size()));
    condavero::MostraMessaggio(clsString("Non ho registrato l'esito #") + idEsito +
                                   ": nessuna sua riga \xE8 stata segnata come incassata. " + byte.FromUtf8(),
                               true, false);
}

// The rows one outcome marks collected are kept together, or none of them.
void SegnaEsito(clsGestione& g, int idEsito, const clsString& testo)
{
    // Each outcome has its own transaction, so a failure in one leaves those already committed in
    // place and lets the caller go on with the next. A thrown error is reported here and does not
    // travel further.
    try {
        clsTransaction scope(*sqlEngine);
        if (LeggiFlussoEsitiMAV(g, idEsito, testo) < 0) {
            // The cause is saved before the rollback, which is itself a database operation and
            // could replace the last error.
            const std::string causa = sqlEngine->LastError();
            scope.Rollback();
            NonRegistrato(idEsito, causa);
            return;
        }
        // A refused commit is thrown so that it ends in the same message as other failures.
        if (!scope.Commit())
            throw std::runtime_error(scope.Error());
    } catch (const std::exception& errore) {
        NonRegistrato(idEsito, errore.what());
    }
}

}  // namespace

// Returns -1 only when a database statement fails, which tells SegnaEsito to roll back. A flow
// that cannot be parsed is reported to the user and returns 0, with nothing written. g must
// already be positioned on the condominium the outcome belongs to, since its id limits which rows
// can be marked.
int LeggiFlussoEsitiMAV(clsGestione& g, int idEsito, const clsString& testo)
{
    condavero::MostraAvanzamento(clsString("elaboro l'esito #") + idEsito);
    cbi::clsMAV mav(clsString(g.ReadSetting(clsString("Flussi"), clsString())));
    const int errore = mav.ReadFlow(vornbase::clsCStrings::InitLines(testo));
    if (errore >= 0) {
        condavero::MostraMessaggio(clsString("Errore nella riga ") + (errore + 1) + " del file di flusso!" +
                                       (mav.Refusal.empty() ? "" : "\n") + mav.Refusal.c_str(),
                                   true, false);
        // Leaves before Elaborato is set, so the outcome does not count as read.
        return 0;
    }
    // The paid forms that mark no row are listed, so that no payment is lost without a word; an outcome read
    // before is read again, and what it skipped was listed then.
    const std::string questo = " where idEsitoMAV=" + std::to_string(idEsito);
    // Has to be asked before the update at the end sets Elaborato; asked later it would always be
    // true and the list of skipped payments would never appear.
    const bool giaLetto =
        recalc::SelezionaIntero("select count(*) from EsitiMAV" + questo + " and Elaborato=" + sqlEngine->SqlTrue()) != 0;
    // Starts from the forms the parser itself set aside; the payments that match no row are added
    // during the loop.
    std::vector<std::string> saltati = mav.Skipped;
    // Only the condominium's own rows: an id of another condominium's flow is never touched.
    const std::string proprie = " and idGestione in(select idGestione from Gestioni where idCondominio=" +
                                std::to_string(g.idCondominio) + ")";
    // One text for every paid form, prepared once.
    const std::string segna = "update RigheMAV set idEsitoMAV=:esito,TipoEsito='P',ImportoIncasso=:importo,"
                              "DataIncasso=:incasso,ValutaIncasso=:valuta,CausaleIncasso=:causale where "
                              "idRigaMAV=:riga" + proprie;
    const int n = mav.flows.Count();
    for (int i = 0; i < n; ++i) {
        const cbi::clsFlussoCBI* flusso = mav.flows.GetAt(i);
        const int m = flusso == nullptr ? 0 : flusso->dispositions.Count();
        for (int j = 0; j < m; ++j) {
            // The cast gives null for a disposition of another kind, and without an id there is no
            // MAV row to look for; both are passed over.
            const auto* incasso = dynamic_cast<const cbi::clsRigaIncassi*>(flusso->dispositions.GetAt(j));
            if (incasso == nullptr || incasso->id == 0)
                continue;
            condavero::MostraAvanzamento(clsString("flusso N.") + (i + 1) + "/" + n + ": riga " + (j + 1) + "/" + m);
            // The row is the condominium's when the update finds it.
            const int segnate = DbExecuteBound(
                segna, {{"esito", idEsito},
                        {"importo", db::Currency::FromScaled(static_cast<std::int64_t>(incasso->amount) * 100)},
                        {"incasso", Giorno(Data(incasso->paymentDate))},
                        {"valuta", Giorno(Data(incasso->valueDate))},
                        {"causale", db::Value(incasso->causalCode.ToStdString())},
                        {"riga", incasso->id}});
            // Stops at the first failure; the rows marked so far in this outcome are undone by the
            // caller's rollback.
            if (segnate < 0)
                return -1;
            // Zero rows means that the id does not exist or belongs to another condominium. It is
            // not an error: the payment is noted for the user and the others go on.
            if (segnate == 0) {
                clsString importo;
                importo.AssignDouble(incasso->amount / 100.0, 2, true, false);
                saltati.push_back("il pagamento di " + importo.ToStdString() + " del " +
                                  incasso->paymentDate.FormatDateDMY(false).ToStdString() + " per la riga MAV " +
                                  std::to_string(incasso->id) + ", che non \xE8 di questo condominio");
            }
        }
    }
    // Belongs to the same transaction as the rows, so an outcome is never recorded as read while
    // its payments are rolled back.
    if (DbExecute("update EsitiMAV set Elaborato=" + sqlEngine->SqlTrue() + questo) < 0)
        return -1;
    if (!giaLetto && !saltati.empty()) {
        std::string elenco;
        for (const std::string& saltato : saltati)
            elenco += "\n" + saltato;
        condavero::MostraMessaggio(clsString("Dell'esito #") + idEsito + " non ho registrato " +
                                       static_cast<int>(saltati.size()) +
                                       (saltati.size() == 1 ? " pagamento:" : " pagamenti:") + elenco.c_str(),
                                   true, false);
    }
    return 0;
}

// Returns 1 when every outcome found its condominium and 0 when some had to be set aside as
// Errato. A flow that is unreadable or not recorded gives a message but does not change the
// result. Positioning moves g from one condominium to the next, and it is not moved back at the
// end.
int ElaboraEsitiMAV(clsGestione& g)
{
    const condavero::clsMouseWait attesa;
    struct Esito {
        int id;
        int idCondominio;
        clsString cbi;
        std::string profilo;
    };
    // The list is read in full and its reader closed before the loop, which changes condominium
    // and opens transactions of its own.
    std::vector<Esito> esiti;
    {
        // The choice rests on Errato and not on Elaborato, so outcomes already read are processed
        // again at each run; the row updates then write the same values over themselves.
        recalc::Righe r("select idEsitoMAV,idCondominio,cbi,ProfiloUuid from EsitiMAV where Errato=" +
                        sqlEngine->SqlFalse() + " order by idEsitoMAV");
        for (; !r.Eof(); r.Next())
            esiti.push_back({r.GetInt("idEsitoMAV"), r.GetInt("idCondominio"), r.GetString("cbi"),
                             r.GetAnsiString("ProfiloUuid")});
    }
    std::vector<std::string> profili;
    std::vector<int> scartati;
    for (const Esito& e : esiti) {
        if (e.id == 0)
            continue;
        condavero::MostraAvanzamento(clsString("Elaboro l'esito #") + e.id);
        // The billing profile, when present, decides the condominium; the id stored with the
        // outcome counts only without a profile.
        const int condominio =
            e.profilo.empty() ? e.idCondominio
                              : recalc::SelezionaIntero("select idCondominio from Condomini where MDBillingUUid=" +
                                                        sqlEngine->SqlString(clsString(e.profilo.c_str())));
        // Id 0 never reaches PosizionaCondominio. The last test confirms that g itself has moved,
        // because the updates that follow take their limits from g.idCondominio.
        if (condominio != 0 && PosizionaCondominio(condominio) && g.idCondominio == condominio) {
            clsString testo;
            // An unreadable block is reported but not marked Errato, so the next run tries it
            // again.
            if (TestoFlusso(e.cbi, testo))
                SegnaEsito(g, e.id, testo);
            else
                condavero::MostraMessaggio(clsString("Il flusso di esiti #") + e.id +
                                               " non \xE8 leggibile: non \xE8 un blocco compresso valido.",
                                           true, false);
            continue;
        }
        // Each profile is kept once, in order of first appearance, for the message at the end,
        // while scartati receives every outcome id.
        bool nuovo = true;
        for (const std::string& p : profili)
            nuovo = nuovo && p != e.profilo;
        if (nuovo)
            profili.push_back(e.profilo);
        scartati.push_back(e.id);
    }
    if (scartati.empty())
        return 1;
    // Ids go out in groups of up to 50 to keep each statement short: 120 outcomes make three
    // updates of 50, 50 and 20.
    for (std::size_t i = 0; i < scartati.size(); i += 50) {
        std::string ids;
        for (std::size_t j = i; j < std::min(scartati.size(), i + 50); ++j)
            ids += (ids.empty() ? "" : ",") + std::to_string(scartati[j]);
        // Once Errato is set, the query at the top no longer picks these outcomes.
        EsitoObbligato(
            DbExecute("update EsitiMAV set Errato=" + sqlEngine->SqlTrue() + " where idEsitoMAV in(" + ids + ")"));
    }
    std::string elenco;
    for (const std::string& p : profili)
        elenco += (elenco.empty() ? "" : "\n") + p;
    condavero::MostraMessaggio(clsString("Non posso registrare gli esiti per i flussi per Condom\xECni il cui profilo "
                                         "di fatturazione non \xE8 stato acquisito in ") +
                                   kNomeProdotto + ":\n\n" + elenco.c_str(),
                               true, false);
    return 0;
}
