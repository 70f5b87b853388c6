/*
 * Turns the instalments of a management account into payment rows, and those rows into a flow
 * file. CreaFlussoMAV drives the work: it rebuilds the rows if asked, loads header and open rows
 * into a clsFlussoMAV, then writes the file and stores its totals on the Mav record. The row step
 * and the code step commit separately, so an error later on leaves the earlier results in the
 * database. A row with an idMovimento counts as collected: it is neither deleted nor sent again.
 * Errors travel as std::runtime_error with the text for the user, while a file that was not
 * produced gives a message and false.
 */
#include "screen/flows/MAV.h"

#include "engine/VornBase/LetturaTesto.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ItalianFormats.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "engine/routines/Passo.h"

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

// The payment kinds that get rows: all, postal and bank bulletins, MAV.
constexpr const char* kTipiPagamentoMAV = "0,4,2,3";

std::string IdMav(int id)
{
    return std::to_string(id);
}

// Turns a negative result into an exception, so that a caller inside a transaction leaves before
// it reaches Commit.
void EseguiOSolleva(const std::string& sql)
{
    if (DbExecute(sql) < 0)
        throw std::runtime_error(sqlEngine->LastError());
}

// Whole cents of an amount, fractions of a cent dropped.
int CentesimiMAV(db::Currency importo)
{
    // Val counts ten-thousandths, so dividing by 100 gives cents: 12.3456 is held as 123456 and
    // becomes 1234.
    return static_cast<int>(importo.Val / 100);
}

clsString NomeCondominioMAV(int idCondominio)
{
    return clsString(SelectString("select Nome from Condomini where idCondominio=" + std::to_string(idCondominio))
                         .c_str());
}

// Steps of the row creation: the collected rows stay, and a person and due date that has one gets no new row.
void CreaRigheMAV(const clsGestione& g, int idMav, int idRata)
{
    db::Currency minimo;
    db::Currency spese;
    {
        clsSmartDataSet flusso("select MinimoRata,SpeseIncasso from Mav where idMav=" + IdMav(idMav), false);
        if (!flusso.Eof()) {
            minimo = flusso.GetCurrency("MinimoRata");
            spese = flusso.GetCurrency("SpeseIncasso");
        }
    }
    // Delete, read and inserts share this transaction, so the old rows are not given up unless the
    // new ones are committed with them.
    clsTransaction scope(*sqlEngine);
    EseguiOSolleva("delete from RigheMav where idMav=" + IdMav(idMav) + " and idMovimento is null");
    // Filled after the delete, so it holds just the collected rows. The key is person plus
    // instalment: someone who paid instalment 1 still gets a row for instalment 2.
    std::set<std::pair<int, int>> incassate;
    {
        clsSmartDataSet righe("select idPersona,idRata from RigheMav where idMav=" + IdMav(idMav), false);
        for (; !righe.Eof(); righe.Next())
            incassate.emplace(righe.GetInt("idPersona"), righe.GetInt("idRata"));
    }
    // Shares of one person in one instalment are summed into one row: 60.00 and 40.00 give a Netto
    // of 100.00. The payment kind is filtered before the sum, so shares of other kinds do not
    // count. The left join on Rate keeps an instalment that has no Rate record, with a null date.
    std::string sql = "select Persone.idPersona,RateTotali.idRata,sum(RateTotali.Rata) as Netto,Rate.Data from "
                      "Persone inner join RateTotali on RateTotali.idPersona=Persone.idPersona left join Rate on "
                      "Rate.idRata=RateTotali.idRata where Persone.idCondominio=" +
                      std::to_string(g.idCondominio) + " and RateTotali.Rata is not null and "
                      "RateTotali.TipoPagamento in(" + kTipiPagamentoMAV + ") and RateTotali.idGestione=" +
                      std::to_string(g.idGestione);
    if (idRata != 0)
        sql += " and RateTotali.idRata=" + std::to_string(idRata);
    sql += " group by Persone.idPersona,RateTotali.idRata,Rate.Data order by Persone.idPersona,Rate.Data";
    vornbase::clsCStrings inserimenti;
    {
        clsSmartDataSet gruppi(sql, false);
        // Without this check a failed query would look like an empty result, and the delete above
        // would be committed with no new rows.
        if (gruppi.GetDataSet() == nullptr)
            throw std::runtime_error(sqlEngine->LastError());
        for (; !gruppi.Eof(); gruppi.Next()) {
            const db::Currency netto = gruppi.GetCurrency("Netto");
            const int persona = gruppi.GetInt("idPersona");
            const int rata = gruppi.GetInt("idRata");
            // The minimum is compared with the net amount, before expenses: with a minimum of
            // 10.00 and expenses of 2.00, a net of 9.00 gets no row although it would total 11.00.
            // A net equal to the minimum does get one. Zero and negative sums are dropped even
            // when no minimum is set.
            if (netto.Val <= 0 || netto < minimo || incassate.count({persona, rata}) != 0)
                continue;
            // Importo is what the debtor is asked for, Netto the share without expenses: 100.00
            // plus 1.50 is 1000000 + 15000 = 1015000 scaled, that is 101.50. Both are stored,
            // since the flow later reads Importo.
            inserimenti.Add(new clsString(clsString::FromStdString(
                "insert into RigheMav(idGestione,idMav,idPersona,idRata,SpeseIncasso,Importo,Netto,Scadenza) values(" +
                std::to_string(g.idGestione) + "," + IdMav(idMav) + "," + std::to_string(persona) + "," +
                std::to_string(rata) + "," + sqlEngine->SqlCurrency(spese) + "," +
                sqlEngine->SqlCurrency(db::Currency::FromScaled(netto.Val + spese.Val)) + "," +
                sqlEngine->SqlCurrency(netto) + "," + DbDateOrNull(gruppi.GetDateTime("Data", 0), false) + ")")));
        }
    }
    // In batches: a flow of thousands of rows is one statement per batch, not per row.
    recalc::EseguiLista(inserimenti);
    if (!scope.Commit())
        throw std::runtime_error(scope.Error());
}

// The creditor's name as the banks take it: double quotes become blanks, double blanks one.
clsString NomeCreditore(clsString nome)
{
    nome.Replace(clsString("\""), clsString(" "));
    nome.Replace(clsString("  "), clsString(" "));
    return nome;
}

// The type is compared by its first letter in upper case, so "mav" gives "M"; an empty type stays
// empty.
clsString LetteraTipo(const clsString& tipo)
{
    return tipo.IsEmpty() ? clsString() : tipo.Left(1).Upper();
}

// Steps 4-8: the flow's fields and rows, and the Freccia codes and texts stored back on the rows.
void RiempiFlussoMAV(const clsGestione& g, int idMav, clsFlussoMAV& mav, clsString& tipo)
{
    clsSmartDataSet flusso("select Mav.Tipo,Mav.Testo,Mav.PrivacyCF,Mav.UsaNomePrivacy,Mav.TipoBollettino,"
                           "Conti.CodiceSIA,Conti.CodiceAzienda,Conti.IBAN,Conti.ABI,Conti.CAB,Conti.NumeroConto,Conti.Nome "
                           "from Mav left join Conti on Mav.idConto=Conti.idConto where Mav.idMav=" +
                               IdMav(idMav),
                           false);
    // The left join returns the Mav even when no account is chosen; the account columns are then
    // null and end here, with a message that points the user to the account.
    if (flusso.GetDataSet() == nullptr || flusso.Eof() || flusso.IsNull("ABI") || flusso.IsNull("CAB") ||
        flusso.IsNull("NumeroConto"))
        throw std::runtime_error("Verifica di avere selezionato il conto corrente giusto, nella distinta, e che esso "
                                 "abbia l'IBAN corretto.");
    // The flow carries the account's IBAN: a wrong one writes no flow.
    if (const std::string iban = flusso.GetString("IBAN").ToStdString(); !vornbase::IbanValido(iban))
        throw std::runtime_error("Non ho creato il flusso: il conto " + flusso.GetString("Nome").Trim().ToStdString() +
                                 " della distinta ha un IBAN errato. " + vornbase::IbanNonValido(iban));
    else if (const std::string estero = vornbase::IbanNonItaliano(iban); !estero.empty())
        throw std::runtime_error("Non ho creato il flusso: il conto " + flusso.GetString("Nome").Trim().ToStdString() +
                                 " della distinta non \xE8 italiano. " + estero);
    const clsString condominio = NomeCondominioMAV(g.idCondominio);
    mav.senderCode = flusso.GetString("CodiceSIA").Trim();
    mav.companyCode = flusso.GetString("CodiceAzienda").Trim();
    mav.creditorDescription = NomeCreditore(condominio);
    mav.accountIban.Assign(flusso.GetString("IBAN"));
    mav.bankIban.Assign(flusso.GetString("IBAN"));
    mav.flowType = " ";
    mav.flowQualifier = " ";
    mav.sign = flusso.GetInt("Tipo") == 1;
    mav.privacy = flusso.GetBool("PrivacyCF");
    mav.UsaNomePrivacy = flusso.GetBool("UsaNomePrivacy");
    // Set before the rows are read, because each row takes its formType from it.
    tipo = LetteraTipo(flusso.GetString("TipoBollettino"));
    // The condominium's name is the same for the whole flow, so it goes in once here; the due date
    // differs by row and is filled in the loop.
    const clsString testo = flusso.GetString("Testo").Trim().Replaced(clsString("#CONDOMINIO#"), condominio);

    // Must keep the idMovimento filter: without it, rows already collected would be sent for
    // payment again.
    clsSmartDataSet righe("select RigheMav.idRigaMav,RigheMav.idPersona,RigheMav.Importo,RigheMav.Scadenza,"
                          "Persone.Nominativo,Persone.NomePrivacy,Persone.CF,Persone.Indirizzo,Persone.Indirizzo2,"
                          "Persone.Comune,Persone.Provincia,Persone.CAP,Persone.CodiceFreccia from RigheMav left join "
                          "Persone on RigheMav.idPersona=Persone.idPersona where RigheMav.idGestione=" +
                              std::to_string(g.idGestione) + " and RigheMav.idMav=" + IdMav(idMav) +
                              " and RigheMav.idMovimento is null order by RigheMav.idRigaMav",
                          false);
    if (righe.GetDataSet() == nullptr)
        throw std::runtime_error(sqlEngine->LastError());
    vornbase::clsCStrings aggiornamenti;
    for (; !righe.Eof(); righe.Next()) {
        auto riga = std::make_unique<cbi::clsRigaIncassi>();
        const int id = righe.GetInt("idRigaMav");
        riga->dueDate = righe.GetDateValue("Scadenza", 0);
        // The empty second argument skips the name replacement, already made on testo above.
        riga->description = TestoRigaMAV(testo, clsString(), riga->dueDate);
        // The row's own key serves as both id and notice number, and it is also the key of the
        // UPDATE below.
        riga->id = id;
        riga->noticeNumber = id;
        // Type M travels as a blank, other letters as they are.
        riga->formType = tipo == clsString("M") ? clsString(" ") : tipo;
        riga->debtorCode = righe.GetInt("idPersona");
        riga->debtorName = (mav.UsaNomePrivacy ? righe.GetString("NomePrivacy") : righe.GetString("Nominativo")).Trim();
        riga->debtorFiscalCode = righe.GetString("CF").Trim();
        riga->address = righe.GetString("Indirizzo").Trim();
        riga->addressLine2 = righe.GetString("Indirizzo2").Trim();
        riga->town = righe.GetString("Comune").Trim();
        riga->province = righe.GetString("Provincia").Trim();
        std::int64_t cap = 0;
        // A postal code that is not a number from 0 to 99999 becomes 0 instead of stopping the
        // flow: "20121" gives 20121, "123456" gives 0.
        riga->postalCode = db::formats::ParseInteger(righe.GetAnsiString("CAP"), cap) && cap >= 0 && cap <= 99999
                               ? static_cast<int>(cap)
                               : 0;
        riga->amount = CentesimiMAV(righe.GetCurrency("Importo"));
        // Keep this before the UPDATE text below, which copies the check codes and the code line
        // from the row.
        riga->ComposeCodeLine(mav.senderCode, mav.bankIban, righe.GetString("CodiceFreccia").Trim());
        // Updates are only collected here and run after the loop, so an exception on a later row
        // leaves the stored codes untouched.
        aggiornamenti.Add(new clsString(clsString::FromStdString(
            "update RigheMAV set FrecciaCIN1=" + sqlEngine->SqlString(riga->firstCheck) +
            ",FrecciaCIN2=" + sqlEngine->SqlString(riga->secondCheck) +
            ",FrecciaCIN3=" + sqlEngine->SqlString(riga->thirdCheck) +
            ",FrecciaCodice=" + sqlEngine->SqlString(riga->fullIdentification) +
            ",FrecciaID=" + sqlEngine->SqlString(riga->identificationWithId) +
            ",FrecciaStringa=" + sqlEngine->SqlString(riga->codeLine) +
            ",TestoRiga=" + sqlEngine->SqlString(riga->description) + " where idRigaMAV=" + std::to_string(id))));
        // The list takes over the row only if AddValue succeeds. The pointer is released first, so
        // that the unique_ptr does not delete a row the list holds; on a negative result it is
        // deleted by hand.
        cbi::clsRigaIncassi* aggiunta = riga.release();
        if (mav.currentFlow->dispositions.AddValue(aggiunta) < 0)
            delete aggiunta;
    }
    ScriviLogRicalcolo(clsString("Aggiornamento codici bollettini..."));
    clsTransaction scope(*sqlEngine);
    recalc::EseguiLista(aggiornamenti);
    if (!scope.Commit())
        throw std::runtime_error(scope.Error());
}

clsString NomeFileSenzaCartella(const clsString& percorso)
{
    const std::filesystem::path p(percorso.SystemPath());
    return clsString::FromStdString(p.filename().string());
}

}  // namespace

// RiempiFlussoMAV uses currentFlow straight after construction, so the base constructor must have
// it in place.
clsFlussoMAV::clsFlussoMAV(const clsString& cartella) : cbi::clsMAV(cartella) {}

clsFlussoMAV::~clsFlussoMAV() = default;

clsString CartellaFlussi()
{
    return sqlEngine->FlowsFolder();
}

// Reads the folder set on the condominium of the global Gestione, and falls back to the general
// flows folder when it is empty or only blanks.
clsString CartellaDisposizioniMAV()
{
    clsString cartella(SelectString("select PathCBI_Disposizioni from Condomini where idCondominio=" +
                                    std::to_string(Gestione.idCondominio))
                           .c_str());
    cartella.Trim();
    return cartella.IsEmpty() ? CartellaFlussi() : cartella;
}

// An empty result means the date can be written. Otherwise the text shows the due date next to the
// date it would turn into, so the user sees why it is refused.
std::string ScadenzaNonScrivibile(const clsString& persona, const vornbase::clsDateTime& scadenza)
{
    if (cbi::ShortDateReadsBack(scadenza))
        return std::string();
    // Builds the six-digit form of the date, with two digits for the year: 15 March 2105 gives
    // 150000 + 300 + 5 = 150305, in which the century is lost.
    vornbase::clsDateTime riletta;
    (void)riletta.SetDMY(scadenza.GetDay() * 10000 + scadenza.GetMonth() * 100 + scadenza.GetYear() % 100);
    return "Non ho creato il flusso: la rata di " + persona.ToStdString() + " scade il " +
           scadenza.FormatDateDMY(false).ToStdString() +
           ", una data che il tracciato scrive con due cifre dell'anno e che si rileggerebbe come " +
           riletta.FormatDateDMY(false).ToStdString() + ".";
}

// Works on a copy, so the same testo serves row after row. An empty condominio leaves its marker
// in place, while an empty due date removes #SCADENZA# from the text.
clsString TestoRigaMAV(const clsString& testo, const clsString& condominio, const vornbase::clsDateTime& scadenza)
{
    clsString riga = testo;
    if (!condominio.IsEmpty())
        riga.Replace(clsString("#CONDOMINIO#"), condominio);
    riga.Replace(clsString("#SCADENZA#"), scadenza.IsEmpty() ? clsString() : scadenza.FormatDateDMY(true));
    return riga;
}

// Returns true when the file was written, or when scriviFile is false and only rows and codes were
// wanted. Returns false after a message when no file came out; account, date and database errors
// are thrown to the caller.
bool CreaFlussoMAV(clsGestione& g, int idMav, int idRata, bool creaRighe, bool scriviFile, const clsString& cartella)
{
    if (creaRighe)
        CreaRigheMAV(g, idMav, idRata);
    std::error_code ignorato;
    // A folder that cannot be created raises nothing here, because the error code is taken and not
    // looked at.
    std::filesystem::create_directories(cartella.SystemPath(), ignorato);
    clsFlussoMAV mav(cartella);
    clsString tipo;
    RiempiFlussoMAV(g, idMav, mav, tipo);
    // By now the codes and texts are already stored on the rows, so a run without a file still has
    // its effect.
    if (!scriviFile) {
        condavero::MostraMessaggio(clsString("Fatto!"), false, false);
        return true;
    }
    ScriviLogRicalcolo(clsString("Creazione flusso..."));
    // Types 8 and S do not go through WriteFlow, so the two-digit year check is left to the
    // others. It looks at rows with a positive amount and stops at the first bad date, before the
    // user is asked and before a file exists.
    if (tipo != clsString("8") && tipo != clsString("S"))
        for (int i = 0; i < mav.currentFlow->dispositions.Count(); ++i)
            if (const cbi::clsRigaCBI* riga = mav.currentFlow->dispositions.GetAt(i); riga != nullptr && riga->amount > 0)
                if (const std::string errore = ScadenzaNonScrivibile(riga->debtorName, riga->dueDate); !errore.empty())
                    throw std::runtime_error(errore);
    bool fatto = false;
    if (tipo == clsString("8") || tipo == clsString("S")) {
        std::filesystem::create_directories(CartellaFlussi().SystemPath(), ignorato);
        // This export goes to the general flows folder, not to cartella. Taking the first
        // character is sound because tipo equals "8" or "S" here.
        fatto = EsportaRigheMAV(mav, idMav, CartellaFlussi(), tipo.Buffer()[0]);
    } else if (condavero::MostraMessageBox(
                   "Ad oggi, Condavero non crea file nel nuovo formato XML ma solo in formato CBI.\n\nSe la tua Banca "
                   "non accetta pi\xF9 questo formato, puoi aderire al servizio opzionale ZirizEZU.\n\nVuoi "
                   "proseguire per creare un file CBI?",
                   false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES) {
        fatto = mav.WriteFlow() > 0;
    }
    // Taken after the export, because path, total and number of dispositions are read from it
    // below, whichever way the file was made.
    const cbi::clsFlussoCBI* flusso = mav.currentFlow;
    if (!fatto || flusso == nullptr) {
        condavero::MostraMessaggio(clsString("Flusso NON creato. Devi verificare che ci sia una Rateazione del "
                                             "Preventivo e che ci siano Persone con il Tipo di Pagamento adatto "
                                             "(MAV/Freccia)"),
                                   true, false);
        return false;
    }
    // From cents to the ten-thousandths of Currency. The cast comes before the product so that it
    // runs in 64 bits: 300,000.00 is 30000000 cents, and times 100 makes 3000000000, too large for
    // a 32-bit int.
    const db::Currency totale = db::Currency::FromScaled(static_cast<std::int64_t>(flusso->total) * 100);
    // Runs once the file exists, so the Mav record never names a file that was not made; if the
    // update fails, the exception leaves the file on disk.
    EseguiOSolleva("update MAV set Totale=" + sqlEngine->SqlCurrency(totale) +
                   ",NomeFlusso=" + sqlEngine->SqlString(flusso->filePath) +
                   ",Disposizioni=" + std::to_string(flusso->dispositionCounter) + " where idMAV=" + IdMav(idMav));
    condavero::MostraMessaggio(clsString("Ho creato il flusso richiesto nel file: ") +
                                   NomeFileSenzaCartella(flusso->filePath) + "\n\nNumero di disposizioni: " +
                                   flusso->dispositionCounter + "\n\nImporto totale: " +
                                   db::formats::FormatCurrency("#,##0.00", totale).c_str(),
                               false, false);
    return true;
}
