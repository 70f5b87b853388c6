/*
 * Prints one letter per person: a table of instalments around a reference date, a table of
 * payments and a summary whose difference decides between regular payment and reminder. CreaRighe
 * asks for the choices, keeps options, account ids and date in members, then for each person runs
 * StampaRate and StampaVersamenti and subtracts the second result from the first. Both tables have
 * six columns, and summary amounts go in the sixth. The current account and unit texts are members
 * too: headings supply them and subtotal labels read them, so a group must be closed before the
 * next heading is written.
 */
#include "screen/reports/instalments/clsStampaGridSolleciti.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/Graphics.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/instalments/StampeRate.h"

#include <cmath>
#include <string>

using vornbase::clsString;
using namespace rate;

namespace {

clsString Cifre(db::Currency importo)
{
    return clsString::FromStdString(condavero::FormattaImporto(importo, 2, true));
}

// Day 0 counts as no date and gives an empty text, not the calendar day that number would stand
// for.
clsString Data(double giorno)
{
    return clsString::FromStdString(giorno == 0 ? std::string() : condavero::TestoDataBreve(db::TDateTime{giorno}));
}

}  // namespace

void clsStampaGridSolleciti::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"indirizzo", "titoli", "etichiniziali", "etichette", "spazi", "date", "importi",
                        "cellevuote", "subtotali", "ratanetta", "nettoversato", "totali", "stileetichsubtotali",
                        "stileetichtotali", "ok", "oknota", "sollecito", "sollecitonota", "gestioni", "interni",
                        "stiletesto1"});
    // Some texts are split in two after \xA7 for a reason: a hexadecimal escape swallows the
    // hexadecimal digits that follow it. Written in one piece, \xA7ACCONTO would read A, C and C
    // as part of the number. Before P or S no split is needed, but before a letter from A to F it
    // is.
    DichiaraVariabili(*this, {{"ColonnaData", "280"},
                              {"ColonneImporti", "300"},
                              {"ColonnaNetto", "400"},
                              {"PosizioneGriglia", "600"},
                              {"IndirizzoX", "1000"},
                              {"IndirizzoY", "450"},
                              {"IndirizzoW", "900"},
                              {"DettaglioVersamentiUnici", "No"},
                              {"SeparaGriglie", "40"},
                              {"SeparaGestioni", "40"},
                              {"StampaDettaglioInterni", "No"},
                              {"StampaSommaScadenzeFuture", "No"},
                              {"StampaScadenzeFuture", "S\xEC"},
                              {"StampaSubTotaliInterno", "No"},
                              {"StampaSubTotaliGestione", "No"},
                              {"OttimizzaSubTotali", "S\xEC"},
                              {"txtInterno", "#cond_interno#: #interno#"},
                              {"txtRateazione", "DETTAGLIO DELLA RATEAZIONE"},
                              {"txtScadenza", "SCADENZA"},
                              {"txtQuotaPreventivo", "QUOTA\xA7PREVENTIVO"},
                              {"txtQuotaSaldo", "QUOTA\xA7SALDO\xA7PRECEDENTE"},
                              {"txtQuotaAccPre", "QUOTA\xA7" "ACCONTO\xA7PREVENTIVO"},
                              {"txtQuotaAccSaldo", "QUOTA\xA7" "ACCONTO\xA7SALDO PREC."},
                              {"txtRataDovuta", "RATA DOVUTA\xA7" "AL NETTO\xA7" "DEGLI ACCONTI"},
                              {"txtVersamenti", "DETTAGLIO DEI VERSAMENTI"},
                              {"txtRataDel", "RATA DEL"},
                              {"txtVersatoIl", "VERSATO IL"},
                              {"txtVersatoTot", "TOTALE\xA7VERSATO"},
                              {"txtVerAccontoPre", "ACCONTO\xA7PREVENTIVO"},
                              {"txtVerAccontoSaldo", "ACCONTO\xA7SALDO PREC."},
                              {"txtVersatoNetto", "VERSATO\xA7" "AL NETTO\xA7" "DEGLI ACCONTI"},
                              {"txtScaduteUnita", "RATE SCADUTE #txtinterno# AL #data#"},
                              {"txtScaduteGestione", "RATE SCADUTE #txtgestione# AL #data#"},
                              {"txtScaduteAl", "RATE SCADUTE AL #data#"},
                              {"txtScadFutureUnita", "SCADENZE FUTURE #txtinterno#"},
                              {"txtScadFutureGestione", "SCADENZE FUTURE #txtgestione#"},
                              {"txtScadenzeFuture", "SCADENZE FUTURE"},
                              {"txtRateTotaliUnita", "RATE TOTALI #txtinterno#"},
                              {"txtRateTotaliGestione", "RATE TOTALI #txtgestione#"},
                              {"txtRateTotali", "RATE TOTALI AL #data#"},
                              {"txtAltreScadenze", "seguono altre scadenze..."},
                              {"txtRegolare", "VERSAMENTI REGOLARI"},
                              {"txtSollecito", "SOLLECITO DI PAGAMENTO"}});
    // The unit detail is governed by StampaDettaglioInterni, so this other name is removed from
    // the module.
    Dispositivo->RemoveVar(clsString("DettaglioInterni"));
}

// Fills a label with the unit and account texts held at the moment of the call and with the
// reference date. Without unit detail TestoInterno is empty and its placeholder simply disappears.
// The value is right only while the members still describe the group being closed.
clsString clsStampaGridSolleciti::Etichetta(const char* variabile) const
{
    return Griglia->GetVarStr(clsString(variabile))
        .Replaced(clsString("#txtinterno#"), TestoInterno, false, false)
        .Replaced(clsString("#txtgestione#"), TestoGestione, false, false)
        .Replaced(clsString("#data#"), Data(DataRiferimento), false, false);
}

// Callers pass six names, in column order. The step to the next row is made here, so they must not
// add their own.
void clsStampaGridSolleciti::StampaIntestazioni(std::initializer_list<const char*> variabili)
{
    for (const char* nome : variabili)
        Griglia->AddCell(Griglia->GetVarStr(clsString(nome)), Stile(*this, "titoli"));
    Griglia->SelectNextRow();
}

// The label spans four more columns and the four covered cells are added too, so 1 + 4 cells come
// before the amount and it falls in the sixth column, under the net amounts of both tables.
void clsStampaGridSolleciti::StampaRigaRiepilogo(const clsString& etichetta, db::Currency importo,
                                                 const char* stileEtichetta, const char* stileImporto)
{
    Griglia->AddCell(etichetta, Stile(*this, stileEtichetta))->SetSpan(4);
    Griglia->AddCells(4, -1, clsString());
    Griglia->AddCell(Cifre(importo), Stile(*this, stileImporto));
    Griglia->SelectNextRow();
}

// The text is returned so that the caller can keep it in TestoGestione, where Etichetta finds it
// when the account's subtotals are printed.
clsString clsStampaGridSolleciti::StampaTitoloGestione(db::TDataSet* riga)
{
    const clsString testo = GetFieldAsString(riga, "Descrizione");
    Griglia->AddCell(testo, Stile(*this, "gestioni"))->SetSpan(-1);
    Griglia->AddCells(-1, -1, clsString());
    Griglia->SelectNextRow();
    return testo;
}

clsString clsStampaGridSolleciti::StampaTitoloInterno(db::TDataSet* riga)
{
    // Each unit overwrites the entry of the one before. The other placeholders come from
    // TabellaMacro, loaded in CreaRighe before the first person.
    Segnaposti.Put(clsString("#interno#"), GetFieldAsString(riga, "Interno"));
    const clsString testo = TitoloInterno.ReplaceMap(Segnaposti);
    Griglia->AddCell(testo, Stile(*this, "interni"))->SetSpan(-1);
    Griglia->AddCells(-1, -1, clsString());
    Griglia->SelectNextRow();
    return testo;
}

// The grid is emptied before the questions, so giving up leaves it without the rows of an earlier
// run. Choices that yield nothing leave through QueryRifiutata, which shows no further message
// here.
void clsStampaGridSolleciti::CreaRighe()
{
    condavero::clsMouseWait attesa;
    Griglia->DestroyRows();
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    const clsString titolo("Stampa Solleciti");
    try {
        // The choices are split at the comma, so neither text may contain one. Index 0 prints
        // everybody chosen, index 1 only those who still owe something.
        const int cosa =
            ScegliDaElenco(nullptr, clsString(),
                           vornbase::clsStrings::InitSplit(
                               clsString("Stampa la situazione dei cond\xF2mini,Stampa solo i solleciti"), ','),
                           false, clsString("Cosa vuoi stampare?"));
        // A list that failed has been told: the print stops there.
        if (cosa < 0)
            throw QueryRifiutata{};
        const bool soloSolleciti = cosa == 1;
        // These options are read once and kept in members, because the two table methods need them
        // again for each person.
        DettaglioInterni = Griglia->GetVarBool(clsString("StampaDettaglioInterni"), false);
        DettaglioVersamentiUnici = Griglia->GetVarBool(clsString("DettaglioVersamentiUnici"), false);
        SubTotaliInterno = Griglia->GetVarBool(clsString("StampaSubTotaliInterno"), false);
        SubTotaliGestione = Griglia->GetVarBool(clsString("StampaSubTotaliGestione"), false);
        SeparaGestioni = Griglia->GetVarInt(clsString("SeparaGestioni"), 40);
        TitoloInterno = Griglia->GetVarStr(clsString("txtInterno"));
        Segnaposti.CopyFrom(Gestione.TabellaMacro);
        const int posizione = Griglia->GetVarInt(clsString("PosizioneGriglia"), 600);
        const int separa = Griglia->GetVarInt(clsString("SeparaGriglie"), 40);
        const int x = Griglia->GetVarInt(clsString("IndirizzoX"), 1000);
        const int y = Griglia->GetVarInt(clsString("IndirizzoY"), 450);
        const int w = Griglia->GetVarInt(clsString("IndirizzoW"), 900);

        Griglia->SetTitleRows(1);
        // The common width goes to the six columns first, then columns 0 and 5 get their own. In
        // the reverse order the common width would overwrite them.
        Griglia->SetColumnsWidthDmm(6, Griglia->GetVarInt(clsString("ColonneImporti"), 300));
        Griglia->SetColumnWidthDmm(0, Griglia->GetVarInt(clsString("ColonnaData"), 280));
        Griglia->SetColumnWidthDmm(5, Griglia->GetVarInt(clsString("ColonnaNetto"), 400));
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, false, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();

        db::TDateTime riferimento = condavero::Oggi();
        if (!condavero::ChiediData(QStringLiteral("Data di riferimento per le rate scadute"), riferimento))
            return;
        // Only the whole day is kept: 45000.6 becomes 45000. An instalment is future when its day
        // is strictly later, so one of day 45000 is already expired and one of day 45001 is not.
        DataRiferimento = std::floor(riferimento.Val);
        vornbase::clsCInts gestioni;
        if (ScegliGestione(nullptr, &gestioni, clsString(), 0, nullptr) <= 0 || gestioni.Count() == 0)
            throw QueryRifiutata{};
        // With a single account, the account headings and subtotals are left out.
        PiuGestioni = gestioni.Count() > 1;
        Gestioni = TestoIds(gestioni);
        vornbase::clsCInts persone;
        // An empty choice of persons stops the print; it does not stand for everybody.
        if (ScegliPersona(nullptr, &persone, nullptr, clsString("Scegli la Persona")) <= 0 || persone.Count() == 0)
            throw QueryRifiutata{};
        // Someone with payments but no instalment total in the chosen accounts gets no letter,
        // because the inner select looks at RateTotali only.
        const auto righe = ApriRighe(
            "select * from Persone where idCondominio=" + std::to_string(Gestione.idCondominio) +
            " and idPersona in(" + TestoIds(persone) + ") and idPersona in(select idPersona from RateTotali where "
            "idGestione in(" + Gestioni + ")) order by " + sqlEngine->SqlNullsFirst("Ordine") + ",Nominativo");
        if (righe == nullptr)
            throw QueryRifiutata{};
        bool primo = true;
        for (; !righe->Eof(); righe->Next()) {
            db::TDataSet* p = righe.get();
            condavero::MostraAvanzamento(clsString("Stampo: ") + GetFieldAsString(p, "Nominativo"));
            const int idPersona = GetFieldAsInt(p, "idPersona");
            if (idPersona == 0)
                continue;
            // Cleared for each person, so that a label cannot show the account or unit of the
            // previous letter.
            TestoGestione = TestoInterno = clsString();
            // The first row of the letter is remembered for two uses: the address is anchored to
            // it, and a letter that is not wanted is removed from it onwards.
            condavero::GTableRow* prima = Griglia->SelectNextRow(true, !primo, posizione);
            condavero::GTableCell* indirizzo =
                Griglia->AddFreeCell(clsString::FromStdString(TestoIndirizzo(p, "Nominativo")), -1, 0,
                                     vcl::Rect(x, y, x + w, y + 50), Stile(*this, "indirizzo"), 0, idPersona,
                                     clsString());
            if (indirizzo != nullptr)
                indirizzo->AnchorRow = prima;
            // Each of the two calls prints its table and returns the net sum for the summary, so
            // the order of the calls is also the order on the page.
            const db::Currency dovuto = StampaRate(idPersona);
            if (separa != 0)
                Griglia->SelectNextRow(true, false, separa);
            const db::Currency versato = StampaVersamenti(idPersona);
            // With 500 expired and 350 paid, 150 is left and the letter becomes a reminder.
            const db::Currency differenza = db::Currency::FromScaled(dovuto.Val - versato.Val);
            Griglia->AddCell(clsString("RIEPILOGO"), Stile(*this, "etichiniziali"))->SetSpan(-1);
            Griglia->AddCells(-1, -1, clsString());
            Griglia->SelectNextRow();
            StampaRigaRiepilogo(clsString("SOMMARE LE RATE SCADUTE AL ") + Data(DataRiferimento) +
                                    " AL NETTO DEGLI ACCONTI",
                                dovuto, "stileetichsubtotali", "ratanetta");
            StampaRigaRiepilogo(clsString("DETRARRE I VERSAMENTI DI COMPETENZA AL NETTO DEGLI ACCONTI"), versato,
                                "stileetichsubtotali", "nettoversato");
            // A balance of exactly zero counts as regular. An excess keeps its sign: 500 expired
            // and 520 paid print -20.
            if (differenza.Val <= 0) {
                // The difference is known only after both tables are printed, so an unwanted
                // letter is built in full and then removed. The jump also skips the line that
                // clears primo: if the first two persons are regular, the third still counts as
                // first and asks for no page break.
                if (soloSolleciti) {
                    Griglia->RemoveFromRow(prima);
                    continue;
                }
                StampaRigaRiepilogo(Griglia->GetVarStr(clsString("txtRegolare")), differenza, "oknota", "ok");
            } else {
                StampaRigaRiepilogo(Griglia->GetVarStr(clsString("txtSollecito")), differenza, "sollecitonota",
                                    "sollecito");
            }
            primo = false;
        }
    } catch (const QueryRifiutata&) {
        // Nothing chosen, or a refused query already said: the grid keeps what it holds.
        vornbase::TracciaEccezione("clsStampaGridSolleciti::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    ImpostaTitoloAnteprima(titolo);
}

// Prints the instalments by account, unit and date with their subtotals, and returns only the sum
// of those expired at DataRiferimento.
db::Currency clsStampaGridSolleciti::StampaRate(int idPersona)
{
    const bool future = Griglia->GetVarBool(clsString("StampaScadenzeFuture"), true);
    const bool sommaFuture = Griglia->GetVarBool(clsString("StampaSommaScadenzeFuture"), false);
    const bool ottimizza = Griglia->GetVarBool(clsString("OttimizzaSubTotali"), true);
    const clsString altre = Griglia->GetVarStr(clsString("txtAltreScadenze"));
    // One list serves both the select and the group by, which have to name the same plain fields.
    // Without the unit fields the amounts of a person's units are added together in one row; with
    // them each unit has its own.
    std::string g = "Rate.Data,RateTotali.Causale,Gestioni.idGestione,Gestioni.Ordine,Gestioni.Descrizione";
    if (DettaglioInterni)
        g += ",Unita.Ordine,Unita.Interno,Unita.idUnita";
    // The sort order carries the group logic below: account, then unit if detailed, then date.
    // Inside a group the expired rows therefore come first and the future ones after them.
    const auto righe = ApriRighe(
        "select sum(RateTotali.Rata) as Rata,sum(ImportoPreventivo) as Preventivo,sum(ImportoSaldi) as Saldi,"
        "sum(ImportoAcconti) as Acconti,sum(ImportoAccontiSaldi) as AccontiSaldi," + g + " from RateTotali" +
        (DettaglioInterni ? " left join Unita on RateTotali.idUnita=Unita.idUnita" : "") +
        " left join Rate on RateTotali.idRata=Rate.idRata left join Gestioni on RateTotali.idGestione="
        "Gestioni.idGestione where RateTotali.idPersona=" + std::to_string(idPersona) +
        " and RateTotali.idGestione in(" + Gestioni + ") group by " + g + " order by " +
        sqlEngine->SqlNullsFirst("Gestioni.Ordine") + ",Gestioni.Descrizione," +
        (DettaglioInterni ? sqlEngine->SqlNullsFirst("Unita.Ordine") + ",Unita.idUnita," : std::string()) +
        "Rate.Data");
    if (righe == nullptr)
        return db::Currency();
    // Title and headings need at least one row. The totals line at the end does not.
    if (!righe->Eof()) {
        Griglia->AddCell(Griglia->GetVarStr(clsString("txtRateazione")), Stile(*this, "etichiniziali"))->SetSpan(-1);
        Griglia->AddCells(-1, -1, clsString());
        Griglia->SelectNextRow();
        StampaIntestazioni({"txtScadenza", "txtQuotaPreventivo", "txtQuotaSaldo", "txtQuotaAccPre",
                            "txtQuotaAccSaldo", "txtRataDovuta"});
    }
    // -1 means that no row has been read. For the unit, 0 is a row without unit and a positive id
    // is an open unit.
    int gestionePrec = -1;
    int unitaPrec = -1;
    // Rows counted in the open expired and future groups. They tell whether there is a group to
    // close, which the sums cannot, as they may be zero.
    int scadute = 0;
    int prossime = 0;
    // The two group sums last until their group closes. sommaUnita and sommaGestione join expired
    // and future amounts. totaleScadute is not cleared on the way and is the result of the method.
    db::Currency gruppoScadute, gruppoFuture, sommaUnita, sommaGestione, totaleScadute;
    db::Currency colonne[5];
    ScorriRighe(righe.get(), [&](bool fine) {
        db::TDataSet* r = righe.get();
        const int idGestione = fine ? -1 : GetFieldAsInt(r, "idGestione");
        // Without unit detail the query has no idUnita, so 0 is used instead of reading it.
        const int idUnita = fine || !DettaglioInterni ? 0 : GetFieldAsInt(r, "idUnita");
        const double data = fine ? 0 : Giorno(r, "Data");
        const bool cambiaGestione = fine || idGestione != gestionePrec;
        // A new account also ends the unit: the same unit id under another account needs its own
        // subtotals.
        const bool cambiaUnita = cambiaGestione || idUnita != unitaPrec;
        const bool futura = !fine && data > DataRiferimento;
        // Both start afresh on each call, so a subtotal is compared only with a group closed just
        // before it, at the same row.
        db::Currency ultimo = db::Currency::FromScaled(0);
        bool chiuso = false;
        // Zero sums are skipped. With OttimizzaSubTotali so is a sum equal to the group closed
        // just before: a unit with nothing but 300 expired closes that group at 300, and its total
        // of 300 is not repeated.
        const auto stampabile = [&](db::Currency somma) {
            return somma.Val != 0 && !(ottimizza && chiuso && somma.Val == ultimo.Val);
        };
        // The first future row ends the expired group. With reference day 20 and 100 due on days
        // 10, 20 and 30, the third row finds two expired rows, prints 200 and clears the group
        // before its own 100 is counted. If no future row comes, the change of unit or the end
        // call closes it.
        if ((futura || cambiaUnita) && scadute > 0) {
            if (stampabile(gruppoScadute))
                StampaRigaRiepilogo(Etichetta("txtScaduteUnita"), gruppoScadute, "stileetichsubtotali", "ratanetta");
            ultimo = gruppoScadute;
            chiuso = true;
            gruppoScadute = db::Currency();
            scadute = 0;
        }
        // The sum is printed only if future instalments are both shown and summed, but the group
        // is cleared in either case.
        const auto chiudiFuture = [&](const char* etichetta) {
            if (sommaFuture && future && stampabile(gruppoFuture))
                StampaRigaRiepilogo(Etichetta(etichetta), gruppoFuture, "stileetichsubtotali", "subtotali");
            ultimo = gruppoFuture;
            chiuso = true;
            gruppoFuture = db::Currency();
            prossime = 0;
        };
        // Without the detail by unit the rows have no unit: the sum asked for closes with the account.
        if (cambiaUnita && unitaPrec == 0 && prossime > 0 && sommaFuture && future)
            chiudiFuture("txtScadenzeFuture");
        // Groups close from the inside out: future instalments, unit, then account. stampabile
        // relies on this order, since an outer total is checked against the inner one it might
        // repeat.
        if (cambiaUnita && unitaPrec > 0) {
            if (prossime > 0)
                chiudiFuture("txtScadFutureUnita");
            if (DettaglioInterni && SubTotaliInterno && stampabile(sommaUnita))
                StampaRigaRiepilogo(Etichetta("txtRateTotaliUnita"), sommaUnita, "stileetichsubtotali", "subtotali");
            ultimo = sommaUnita;
            chiuso = true;
            sommaUnita = db::Currency();
        }
        // The account total is compared with the unit closed just above, so an account with a
        // single unit does not show the same figure twice when OttimizzaSubTotali is on.
        if (PiuGestioni && cambiaGestione && gestionePrec > 0) {
            if (SubTotaliGestione && stampabile(sommaGestione))
                StampaRigaRiepilogo(Etichetta("txtRateTotaliGestione"), sommaGestione, "stileetichsubtotali",
                                    "subtotali");
            if (SeparaGestioni != 0)
                Griglia->SelectNextRow(true, false, SeparaGestioni);
            sommaGestione = db::Currency();
        }
        // From here on fields of the row are read, and the end call has none.
        if (fine)
            return false;
        // Tested before prossime is raised, so of a run of hidden future rows only the first,
        // which finds the count at 0, writes the line.
        if (futura && !future && prossime == 0 && !altre.IsEmpty()) {
            Griglia->AddCell(altre, Stile(*this, "stiletesto1"))->SetSpan(-1);
            Griglia->SelectNextRow();
        }
        // The keys change only now, because the closing steps above compare with the old ones.
        gestionePrec = idGestione;
        unitaPrec = idUnita;
        if (futura)
            ++prossime;
        else
            ++scadute;
        // The headings replace TestoGestione and TestoInterno after the subtotals of the old group
        // have used them. Moving them up would put the new name on the old totals.
        if (cambiaGestione && PiuGestioni)
            TestoGestione = StampaTitoloGestione(r);
        if (cambiaUnita && DettaglioInterni)
            TestoInterno = StampaTitoloInterno(r);
        const db::Currency rata = GetFieldAsCurrency(r, "Rata");
        // The four shares are printed with the opposite sign of the stored one, while Rata is used
        // as it is: a Preventivo of -100 shows as 100, and an Acconti of 30 shows as -30.
        const db::Currency quote[4] = {db::Currency::FromScaled(-GetFieldAsCurrency(r, "Preventivo").Val),
                                       db::Currency::FromScaled(-GetFieldAsCurrency(r, "Saldi").Val),
                                       db::Currency::FromScaled(-GetFieldAsCurrency(r, "Acconti").Val),
                                       db::Currency::FromScaled(-GetFieldAsCurrency(r, "AccontiSaldi").Val)};
        // The column totals include future instalments even when their rows are not shown.
        for (int i = 0; i < 4; ++i)
            colonne[i].Val += quote[i].Val;
        colonne[4].Val += rata.Val;
        if (futura) {
            gruppoFuture.Val += rata.Val;
        } else {
            gruppoScadute.Val += rata.Val;
            totaleScadute.Val += rata.Val;
        }
        sommaUnita.Val += rata.Val;
        sommaGestione.Val += rata.Val;
        // Only the printing depends on the option; the amounts have been added already.
        if (!futura || future) {
            Griglia->AddCell(Data(data), Stile(*this, "date"));
            for (const db::Currency& q : quote)
                Griglia->AddCell(Cifre(q), Stile(*this, "importi"));
            Griglia->AddCell(Cifre(rata), Stile(*this, "importi"));
            Griglia->SelectNextRow();
        }
        return true;
    });
    // This line covers expired and future instalments together. With 200 expired and 100 to come
    // its last cell shows 300, while the method returns 200, the part that payments are compared
    // with.
    Griglia->AddCell(clsString("RATE TOTALI"), Stile(*this, "stileetichtotali"));
    for (const db::Currency& c : colonne)
        Griglia->AddCell(Cifre(c), Stile(*this, "totali"));
    Griglia->SelectNextRow();
    return totaleScadute;
}

// Lists the payments of one person and returns only those of type R, leaving the advances out of
// the result.
db::Currency clsStampaGridSolleciti::StampaVersamenti(int idPersona)
{
    // The payment date is renamed DataPag because the date of the instalment comes from Rate under
    // the name Data, and both are printed.
    std::string sql = "select Movimenti.Data as DataPag,Movimenti.Importo,Rate.Data,Capitoli.Tipo,Gestioni.idGestione,"
                      "Gestioni.Ordine,Gestioni.Descrizione";
    if (DettaglioInterni)
        sql += ",Unita.Ordine,Unita.Interno,Unita.idUnita";
    sql += " from Movimenti";
    // The unit table is joined only with the detail, so its fields in the select and in the order
    // by must depend on the same option.
    if (DettaglioInterni)
        sql += " left join Unita on Movimenti.idUnita=Unita.idUnita";
    sql += " left join Rate on Movimenti.idRata=Rate.idRata left join Capitoli on Movimenti.idCapitolo="
           "Capitoli.idCapitolo left join Gestioni on Movimenti.idGestione=Gestioni.idGestione where "
           "Movimenti.idPersona=" + std::to_string(idPersona) + " and Movimenti.idGestione in(" + Gestioni +
           ") and Movimenti.bNonRipartire<>" + sqlEngine->SqlTrue() + " and Movimenti.bIgnora<>" +
           sqlEngine->SqlTrue();
    // Without DettaglioVersamentiUnici, movements of type V with Derivato 0 are listed too. They
    // enter the total paid but none of the three type columns: a V of 50 and an R of 100 give a
    // total of 150 and a net amount of 100.
    sql += DettaglioVersamentiUnici
               ? " and Capitoli.Tipo in('R','O','A')"
               : " and (Capitoli.Tipo in('R','O','A') or (Capitoli.Tipo='V' and Movimenti.Derivato=0))";
    sql += " order by " + sqlEngine->SqlNullsFirst("Gestioni.Ordine") + ",Gestioni.idGestione," +
           (DettaglioInterni ? sqlEngine->SqlNullsFirst("Unita.Ordine") + ",Unita.idUnita," : std::string()) +
           "Movimenti.Data";
    const auto righe = ApriRighe(sql);
    db::Currency totale, tipoA, tipoO, tipoR;
    // If the query gives no result set, only the totals line is printed, with zeros. An empty
    // result set still gets title and headings, unlike the instalment table.
    if (righe != nullptr) {
        Griglia->AddCell(Griglia->GetVarStr(clsString("txtVersamenti")), Stile(*this, "etichiniziali"))->SetSpan(-1);
        Griglia->AddCells(-1, -1, clsString());
        Griglia->SelectNextRow();
        StampaIntestazioni({"txtRataDel", "txtVersatoIl", "txtVersatoTot", "txtVerAccontoPre", "txtVerAccontoSaldo",
                            "txtVersatoNetto"});
        int gestionePrec = -1;
        int unitaPrec = -1;
        for (; !righe->Eof(); righe->Next()) {
            db::TDataSet* r = righe.get();
            // The account heading comes before the unit heading. Resetting the unit to 0 makes the
            // same unit id print its heading again under the new account.
            if (PiuGestioni && GetFieldAsInt(r, "idGestione") != gestionePrec) {
                TestoGestione = StampaTitoloGestione(r);
                gestionePrec = GetFieldAsInt(r, "idGestione");
                unitaPrec = 0;
            }
            if (DettaglioInterni && GetFieldAsInt(r, "idUnita") != unitaPrec) {
                TestoInterno = StampaTitoloInterno(r);
                unitaPrec = GetFieldAsInt(r, "idUnita");
            }
            const db::Currency importo = GetFieldAsCurrency(r, "Importo");
            const clsString tipo = GetFieldAsString(r, "Tipo");
            const char t = tipo.IsEmpty() ? 0 : tipo.Text()[0];
            Griglia->AddCell(Data(Giorno(r, "Data")), Stile(*this, "date"));
            Griglia->AddCell(Data(Giorno(r, "DataPag")), Stile(*this, "date"));
            Griglia->AddCell(Cifre(importo), Stile(*this, "importi"));
            // The order A, O, R follows the last three headings: advance on the budget, advance on
            // the previous balance, net payment. The two columns that do not match the type show a
            // zero amount, not an empty cell.
            for (const char colonna : {'A', 'O', 'R'})
                Griglia->AddCell(Cifre(t == colonna ? importo : db::Currency()), Stile(*this, "importi"));
            Griglia->SelectNextRow();
            totale.Val += importo.Val;
            if (t == 'A')
                tipoA.Val += importo.Val;
            else if (t == 'O')
                tipoO.Val += importo.Val;
            else if (t == 'R')
                tipoR.Val += importo.Val;
        }
    }
    // The label covers the two date columns, so the four sums stand under the amounts they add up.
    Griglia->AddCell(clsString("VERSAMENTI TOTALI"), Stile(*this, "stileetichtotali"))->SetSpan(1);
    Griglia->AddCell(clsString(), Stile(*this, "stileetichtotali"));
    Griglia->AddCell(Cifre(totale), Stile(*this, "totali"));
    Griglia->AddCell(Cifre(tipoA), Stile(*this, "totali"));
    Griglia->AddCell(Cifre(tipoO), Stile(*this, "totali"));
    Griglia->AddCell(Cifre(tipoR), Stile(*this, "nettoversato"));
    Griglia->SelectNextRow();
    // The instalments returned by StampaRate are already net of advances, so counting A and O here
    // would deduct them twice. With 400 due after an advance of 100, payments of R 400 and A 100
    // must give a difference of 0; the full 500 would give -100.
    return tipoR;
}
