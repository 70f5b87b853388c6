/*
 * Fills the three-page F24 module and, in the derived report, turns the withholdings still to pay
 * of one condominium into as many forms as their lines need. ApriRecord asks for the choices and
 * opens the rows, ProssimoRecord adds at most one treasury line per row, and ChiudiModulo puts out
 * the open form and prepares the placeholders of the next. Variabili, Righe and Totale describe
 * the form still open and are shared by the last two. A form is put out only when a following row,
 * or the end of the rows, calls for it.
 */
#include "screen/reports/fiscal/clsStampaWordF24.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/fiscal/clsCU.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/SlotStili.h"
#include "screen/reports/fiscal/StampeFiscali.h"

#include <string>

using vornbase::clsString;
using namespace fiscali;

namespace {

clsString Importo(db::Currency importo)
{
    return clsString::FromStdString(condavero::ImportoConValuta(importo, false, "\x80"));
}

// The placeholders of one family differ only by their line number: "codicetrib" with 3 gives
// "#codicetrib3#".
clsString Numerato(const char* nome, int n)
{
    return clsString("#") + clsString(nome) + clsString::FromStdString(std::to_string(n)) + clsString("#");
}

}  // namespace

clsStampaWordF24::clsStampaWordF24(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kDocumento, id)
{
    // The three backgrounds match the default "3" that ImpostaStili gives to the variable Pagine,
    // so the two numbers go together.
    CaricaSfondiModulo(clsString(kModuloF24), 3, clsString(".emf"), 20, 50, 20, 50, false);
}

clsString clsStampaWordF24::NomeModulo()
{
    return clsString(kModuloF24);
}

void clsStampaWordF24::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"sfondo", "spaziato", "testo", "codici", "importi", "saldi"}, 1);
    // The handle is there to be read only after ChiediStili has asked the device for the style.
    StileSfondo = Stile(*this, "sfondo");
    DichiaraVariabili(*this, {{"Pagine", "3"}});
}

void clsStampaWordF24::CreaRighe()
{
    AssicuraModuloFiscale(NomeModulo());
    CreaPagineModulo(NomeModulo());
}

void clsStampaWordF24Ritenute::CreaRighe()
{
    // Cleared first, because the same report may be built again after a failure; ProssimoRecord
    // sets it when a row cannot be turned into a form.
    Errore = false;
    clsStampaWordF24::CreaRighe();
    if (Errore)
        ImpostaTitoloAnteprima(clsString("Moduli F24 non creati"));
}

bool clsStampaWordF24Ritenute::ApriRecord()
{
    ChiudiRecord();
    // No condominium has this id, so the first row is bound to differ and to prepare a form.
    idCondominioModulo = -1;
    if (!condavero::ChiediPeriodo(Dal, Al))
        return false;
    const int condominio = ScegliCondominio(nullptr, nullptr, clsString("stampa F24"), nullptr, 0);
    if (condominio <= 0)
        return false;
    // Zero is let through here, unlike for the condominium above; only a negative answer gives up.
    const int amministratore = ScegliAmministratori(nullptr, nullptr, clsString("idFornitore"));
    if (amministratore < 0)
        return false;
    try {
        clsCU cu(amministratore, fiscale::CFProduttoreImpostato());
        cu.Dal = Dal.Val;
        cu.Al = Al.Val;
        cu.idCondominio = condominio;
        DatiRecord.reset(cu.ApriRitenuteDaVersare());
        // A null result means that the query was not opened. The engine's last error completes the
        // message, or nothing when there is no engine.
        if (DatiRecord == nullptr)
            SegnalaErrore("Non riesco a leggere le ritenute da versare:\n\n" +
                          (sqlEngine != nullptr ? sqlEngine->LastError() : std::string()));
    } catch (const std::exception&) {
        // An exception is only traced, with no message here; the emptied DatiRecord makes the
        // method return false.
        vornbase::TracciaEccezione("clsStampaWordF24Ritenute::ApriRecord");
        DatiRecord.reset();
    }
    return DatiRecord != nullptr;
}

bool clsStampaWordF24Ritenute::ProssimoRecord()
{
    if (DatiRecord == nullptr)
        return false;
    try {
        condavero::AvanzaProgresso();
        // The query opens on its first row, so the first call must not advance or that row would
        // be lost.
        if (!PrimoRecord)
            DatiRecord->Next();
        FineRecord = DatiRecord->Eof();
        // At the end there is no row to read, and idCondominio keeps the value of the last one.
        if (!FineRecord)
            idCondominio = GetFieldAsInt(DatiRecord.get(), "idCond");
        // This comes before the row's own line is added, so a line that belongs to a new form
        // never lands in the old one.
        if (FineRecord || idCondominio != idCondominioModulo) {
            ChiudiModulo();
            if (FineRecord)
                return false;
        }
        const clsString codice = GetFieldAsString(DatiRecord.get(), "CodiceTributo");
        // What is still to pay: a withholding partly paid is not paid twice, one paid in full adds no line.
        const db::Currency daVersare =
            db::Currency::FromScaled(GetFieldAsCurrency(DatiRecord.get(), "TotaleRitenute").Val -
                                     GetFieldAsCurrency(DatiRecord.get(), "TotalePagatoRit").Val);
        // A skipped row takes no line number, so the lines of a form stay consecutive; the walk
        // still goes on.
        if (!codice.IsEmpty() && daVersare.Val > 0) {
            const int n = ++Righe;
            Totale.Val += daVersare.Val;
            Variabili.Put(Numerato("codicetrib", n), codice);
            Variabili.Put(Numerato("rateazione", n), Cifre(GetFieldAsInt(DatiRecord.get(), "MeseF24"), 4));
            Variabili.Put(Numerato("annorif", n), Cifre(GetFieldAsInt(DatiRecord.get(), "AnnoF24"), 4));
            Variabili.Put(Numerato("impdeb", n), Importo(daVersare));
            Variabili.Put(Numerato("impcred", n), clsString("0,00"));
            // Six lines fill the form. Forgetting its condominium makes the next row close it even
            // though the condominium is the same: eight lines give a form of six and one of two,
            // each with its own total.
            if (n >= 6)
                idCondominioModulo = -1;
        }
        PrimoRecord = false;
        return true;
    } catch (const std::exception& errore) {
        // Forms cut short are not shown as if they were the whole set.
        Errore = true;
        // Every page built so far goes, including the complete forms; returning false ends the
        // walk and Errore makes CreaRighe change the title.
        Documento->DestroyCells();
        SegnalaErrore(std::string("I moduli F24 non sono stati creati:\n\n") + condavero::TestoEccezione(errore).ToStdString());
        return false;
    }
}

void clsStampaWordF24Ritenute::ChiudiModulo()
{
    // On the first row no form is open, whatever count a build cut short may have left in Righe. A
    // form whose rows all had nothing due has no lines and is not put out.
    if (!PrimoRecord && Righe > 0) {
        const clsString totale = Importo(Totale);
        Variabili.Put(clsString("#impdeb7#"), totale);
        Variabili.Put(clsString("#impcred7#"), clsString("0,00"));
        Variabili.Put(clsString("#+1#"), clsString(Totale.Val < 0 ? "-" : "+"));
        Variabili.Put(clsString("#saldo1#"), totale);
        Variabili.Put(clsString("#saldo7#"), totale);
        // The pages take the condominium of the form being closed: idCondominio already belongs to
        // the row just read, and idCondominioModulo may have been set to -1 by the sixth line.
        AggiungiPagineModulo(idCondominioForm);
    }
    idCondominioModulo = idCondominio;
    Righe = 0;
    Totale = db::Currency();
    Variabili.Clear(true);
    // After the last form there is no current row from which to fill the next one.
    if (FineRecord)
        return;
    idCondominioForm = idCondominio;
    // Starting values for the new form; the sign is written again at closing, together with
    // balances 1 and 7.
    Variabili.Put(clsString("#+1#"), clsString("+"));
    for (int m = 2; m <= 6; ++m)
        Variabili.Put(Numerato("saldo", m), clsString("0,00"));

    std::unique_ptr<db::TDataSet> banca(
        DbQuery("select Ditta,Indirizzo,Provincia,idFornitore from Fornitori where idFornitore=" +
                    std::to_string(GetFieldAsInt(DatiRecord.get(), "CondBanca")),
                true));
    // A refused query and a supplier not found are treated alike: the bank's placeholders are
    // filled with blanks.
    const bool trovata = banca != nullptr && !banca->Eof();
    const clsString ditta = trovata ? GetFieldAsString(banca.get(), "Ditta") : clsString();
    Variabili.Put(clsString("#intestazione#"), ditta);
    Variabili.Put(clsString("#banca#"), ditta);
    Variabili.Put(clsString("#agenzia#"), trovata ? GetFieldAsString(banca.get(), "Indirizzo") : clsString());
    Variabili.Put(clsString("#prov#"), trovata ? GetFieldAsString(banca.get(), "Provincia") : clsString());

    // The tax code takes exactly sixteen characters: a longer one is cut, a shorter one filled
    // with blanks.
    clsString cf = GetFieldAsString(DatiRecord.get(), "CondCF").Left(16);
    cf.PadRight(' ', 16);
    Variabili.Put(clsString("#CF#"), cf);
    const std::pair<const char*, const char*> contribuente[] = {
        {"#cognome#", "CondNome"}, {"#comune2#", "CondComune"}, {"#prov2#", "CondPrv"}, {"#via#", "CondInd"},
        {"#abi#", "CondABI"},      {"#cab#", "CondCAB"},        {"#cc#", "CondCC"}};
    for (const auto& [chiave, campo] : contribuente)
        Variabili.Put(clsString(chiave), GetFieldAsString(DatiRecord.get(), campo));
}
