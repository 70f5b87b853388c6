/*
 * Builds one letter per person, or per person and unit, with the instalments due, the payments
 * made, the cost tables and what is left to pay, either as a statement or as a reminder. CreaRighe
 * drives it: it asks for the managements and the persons, reads the balances, then for each row
 * calls the heading, instalments, payments, tables and closing methods in that order. Each method
 * returns a cell that the next ones link to, so the order of the calls is also the layout.
 * DataSituazione, Titoli and InterniPersone are filled before the first letter, because the
 * printing methods read them.
 */
#include "screen/reports/instalments/clsStampaWordSituazioneCondomini.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Segnaposti.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/Graphics.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/reports/instalments/StampeRate.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

using condavero::clsCell;
using vornbase::clsString;
using namespace condavero;
using namespace rate;

namespace {

// The symbol is the euro sign as a single Windows-1252 byte. The accented letters in the texts
// below are written as bytes of the same code page, so a UTF-8 literal here would not match them.
clsString Euro(db::Currency importo)
{
    return clsString::FromStdString(condavero::ImportoConValuta(importo, true, "\x80"));
}

// Cells are created without a position of their own; these links to other cells place them. A null
// first cell is ignored, so a caller need not test what Cella gave back, but the target is handed
// on as it is.
void Collega(clsCell* cella, clsCell* bersaglio, int tipo, int scarto = 0)
{
    if (cella != nullptr)
        cella->AddLinkCell(bersaglio, tipo, scarto);
}

}  // namespace

// Returns an index into Titoli: 0 neutral, 1 feminine, 2 masculine. It relies on the Italian tax
// code holding the day of birth at offsets 9 and 10, with 40 added for women.
int TitoloDaCodiceFiscale(const std::string& cf)
{
    // The length test comes first because offsets 9 and 10 are read below. An empty code, or one
    // without a digit at offset 9, falls back to the neutral title.
    if (cf.size() < 11 || std::isdigit(static_cast<unsigned char>(cf[9])) == 0)
        return 0;
    int giorno = cf[9] - '0';
    if (std::isdigit(static_cast<unsigned char>(cf[10])) != 0)
        giorno = giorno * 10 + (cf[10] - '0');
    // The highest valid value is 71, a woman born on the 31st (31 + 40). Zero or anything above 71
    // is no day, so it yields the neutral title instead of a guess.
    if (giorno == 0 || giorno > 71)
        return 0;
    // Digits 15 give 15, a man, index 2; digits 55 give 55, a woman born on the 15th, index 1.
    return giorno <= 40 ? 2 : 1;
}

// Shortcut for the cells of this print: left and top stay 0, so the caller gives just a right and
// a bottom size, and the remaining AddCell arguments are fixed. The style is looked up by name, so
// it must be among those requested in ImpostaStili.
clsCell* clsStampaWordSituazioneCondomini::Cella(const clsString& testo, const char* stile, int destra, int sotto,
                                                 int opzioni, int pagina)
{
    return Documento->AddCell(testo, Stile(*this, stile), vcl::Rect(0, 0, destra, sotto), pagina, opzioni, 0,
                              clsString(), 1, 0, 0, 0, 0);
}

// Requests the styles and declares the template variables with their defaults. The names are the
// contract with the methods below, which read each variable by its text: a renamed variable
// silently falls back to the default given at the place where it is read.
void clsStampaWordSituazioneCondomini::ImpostaStili()
{
    // The base class sets up its own styles first; the ones added here come on top of them.
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"default", "testata", "piede", "titoli", "etichette", "importi"});
    // This style is derived from "titoli", which is why the list is requested in two parts:
    // "titoli" has to be there before this line and the remaining styles follow it.
    Stili[IndiceStile("interni")] = Dispositivo->NeedStyleSimilarTo(clsString("interni"), clsString("titoli"));
    ChiediStili(*this, {"saldi", "nomi", "totali", "date", "tabelle", "totalicolonne", "nominativi", "dapagare",
                        "gestioni", "note"});
    Stili[IndiceStile("titolo")] =
        Dispositivo->NeedStyle(clsString("titolo"), clsString("Times new roman"), 8, 1, vcl::TFontStyles(),
                               vcl::clBlack, 1, vcl::clBlack, vcl::clWhite, vcl::bsSolid, 0);
    // These names are read nowhere in the methods below, so they are removed from the template's
    // variables.
    for (const char* vecchia : {"largezzanote", "globale"})
        Dispositivo->RemoveVar(clsString(vecchia));
    // An empty default means "not set" and is tested as such: without "oggi" the situation is that
    // of the current day, without "datarata" the instalments have no end date, and without
    // "persona" there is no filter on the name.
    DichiaraVariabili(*this, {{"invertisegni", "0"},
                              {"invertisaldi", "0"},
                              {"altezzanome", "600"},
                              {"altezzalogo", "450"},
                              {"marginelogo", "20"},
                              {"margineindirizzo", "130"},
                              {"larghezzanote", "550"},
                              {"stamparate", "1"},
                              {"stampatabelle", "1"},
                              {"stampaversamenti", "1"},
                              {"tabellarate", "590"},
                              {"dettagliosaldi", "0"},
                              {"colonnedate", "200"},
                              {"colonnapreventivo", "300"},
                              {"colonnaconsuntivo", "300"},
                              {"persona", ""},
                              {"immagine", ""},
                              {"testo", ""},
                              {"datarata", ""},
                              {"versamentipreventivo", "0"},
                              {"perunita", "0"},
                              {"spaziadapagare", "100"},
                              {"tabellepergestione", "0"},
                              {"versamentipergestione", "0"},
                              {"ratepergestione", "0"},
                              {"oggi", ""},
                              {"StampaInterni", "No"},
                              {"StampaCoobbligati", "S\xEC"},
                              {"StampaTitolo", "No"},
                              {"titoloneutro", "Spett.le"},
                              {"titolofemmina", "Gentile signora"},
                              {"titolomaschio", "Egregio signor"},
                              {"txtCompetenze", "COMPETENZE"},
                              {"txtTotaleRate", "TOTALE"},
                              {"txtSaldiPrecedenti", "SALDI PRECEDENTI"},
                              {"txtVersamenti", "VERSAMENTI"},
                              {"txtRate", "RATE DEL PREVENTIVO"},
                              {"txtDataRata", "Data"},
                              {"txtImportoRata", "Importo"},
                              {"txtDataVersamento", "Data"},
                              {"txtImportoVersamento", "Importo"},
                              {"txtTotaleVersamenti", "TOTALE"},
                              {"txtVersatoCredito", "Versato in pi\xF9 al "},
                              {"txtVersatoDebito", "Da Pagare al "},
                              {"txtVersatoOk", "Nulla da Pagare al "},
                              {"txtConsuntivo", "CONSUNTIVO"},
                              {"txtPreventivo", "PREVENTIVO"},
                              {"txtTabella", "TABELLA"}});
    for (const char* vecchia : {"titolosemplice", "dellesercizio", "nocoobbligati", "titolocompetenze"})
        Dispositivo->RemoveVar(clsString(vecchia));
}

// Runs the whole print: choices first, then one query for the balances per block of persons, then
// one letter per row. A refused query in a printing method surfaces here as QueryRifiutata, so
// those methods need no error result.
void clsStampaWordSituazioneCondomini::CreaRighe()
{
    condavero::clsMouseWait attesa;
    Documento->DestroyCells();
    // A new build replaces the letters, and with them their history keys.
    Storico.clear();
    // Variant 1 prints reminders: it adds the threshold, a limit on the date of the balances and
    // the skipping of persons below the threshold. Any other variant prints statements for
    // everyone the query returns.
    const bool solleciti = Variante() == 1;
    const clsString titolo(solleciti ? "Solleciti" : "Situazione Cond\xF2mini");
    try {
        db::Currency soglia;
        if (solleciti) {
            soglia = SelectCurrency("select ImportoSolleciti from Esercizi where idEsercizio=" +
                                    std::to_string(Gestione.idEsercizio));
            // A missing threshold is reported but does not stop the run; the later test on the
            // balance still keeps out persons who owe nothing.
            if (soglia.Val < 10000)
                condavero::MostraInformazione("Manca l'importo dei solleciti nell'Esercizio corrente!");
        }
        const bool perUnita = Documento->GetVarBool(clsString("perunita"), false);
        const bool coobbligati = Documento->GetVarBool(clsString("StampaCoobbligati"), true);
        const bool dettaglioSaldi = Documento->GetVarInt(clsString("dettagliosaldi"), 0) != 0;
        const std::string oggi = Documento->GetVarStr(clsString("oggi")).ToStdString();
        // The floor drops the time of day, so the comparisons with due dates and payment dates
        // work on whole days and a date equal to this one still counts as reached.
        DataSituazione = oggi.empty() ? condavero::Oggi().Val : std::floor(DataVariabile("oggi", oggi).Val);

        vornbase::clsCInts scelte;
        // The call fills scelte with the chosen managements and returns them as text, which goes
        // straight into the "in(...)" lists of the queries. With no choice that list has nothing
        // to hold, hence the tests on scelte.Count() before it is used.
        const std::string gestioni = Gestione.ScegliGestioni(&scelte, true).ToStdString();
        // The order of the three names must match the indexes returned by TitoloDaCodiceFiscale: 0
        // neutral, 1 feminine, 2 masculine. Clearing first keeps a second build from appending
        // another three behind the old ones.
        Titoli.Clear();
        for (const char* nome : {"titoloneutro", "titolofemmina", "titolomaschio"})
            Titoli.AddCopies(Documento->GetVarStr(clsString(nome)), 1);

        clsCell* testata = StampaTestataModulo(titolo, false, false, scelte);
        clsCell* piede = StampaPiedeModulo();
        // The body cell between header and footer is the frame that the cells of all the letters
        // are linked to.
        clsCell* corpo = Cella(clsString(), "spazi", 0, 0, 0x284);
        Collega(corpo, testata, 0x8, 20);
        Collega(corpo, piede, 0x4000, 20);

        // The persons the picker offers: not excluded from the statements, co-obliged ones only when asked.
        std::string offerti = "select idPersona from Persone where idCondominio=" +
                              std::to_string(Gestione.idCondominio) + " and bEscludiSituazione=" +
                              sqlEngine->SqlFalse();
        if (!coobbligati)
            offerti += " and idPersona not in(select idPersonaSlave from CoPersone where idCondominio=" +
                       std::to_string(Gestione.idCondominio) + " and idPersonaSlave is not null)";
        // The ids offered to the user are collected in full and the dataset is closed at the end
        // of this block, before the picker opens.
        vornbase::clsCInts soloPersone;
        {
            const auto righe = ApriRighe(offerti + " order by idPersona");
            if (righe == nullptr)
                throw QueryRifiutata{};
            for (; !righe->Eof(); righe->Next())
                soloPersone.AddCopies(GetFieldAsInt(righe.get(), "idPersona"), 1);
        }
        // With nobody to offer the picker is not opened, persone stays empty and the loop below
        // makes no letter. A negative answer from the picker leaves through the same path as a
        // refused query: the preview is shown without letters and without an error message.
        vornbase::clsCInts persone;
        if (soloPersone.Count() > 0 &&
            ScegliPersona(nullptr, &persone, &soloPersone, clsString("Scegli la Persona")) < 0)
            throw QueryRifiutata{};

        // The unit numbers of all persons are read once here and looked up by person in
        // StampaIntestazione, instead of running one query per letter. The map is emptied first
        // because it outlives a single build.
        InterniPersone.clear();
        if (persone.Count() > 0 && scelte.Count() > 0) {
            // Sorting by Ordine inside each person fixes the order in which the numbers appear in
            // the letter, since they are appended as they come. If this query is refused the
            // letters are still made, just without the numbers.
            const auto interni = ApriRighe(
                "select distinct Importi.idPersona,Unita.Interno,Unita.Ordine from Importi inner join Unita on "
                "Importi.idUnita=Unita.idUnita where Importi.idGestione in(" + gestioni +
                ") order by Importi.idPersona," + sqlEngine->SqlNullsFirst("Unita.Ordine"));
            for (; interni != nullptr && !interni->Eof(); interni->Next()) {
                const int id = GetFieldAsInt(interni.get(), "idPersona");
                if (id != 0)
                    InterniPersone[id].push_back(GetFieldAsString(interni.get(), "Interno"));
            }
        }

        // The unit field goes into the select, the grouping and the sorting together. With it, a
        // person with three units gets three rows and so three letters, each with its own balance;
        // without it, one row with the sum.
        const std::string unitaCampo = perUnita ? "Solleciti.idUnita," : "";
        std::string sql = "select Solleciti.idPersona,Titolo,Nominativo,Indirizzo,Indirizzo2,CAP,Comune,Provincia,CF,"
                          "Persone.Ordine," + unitaCampo + "sum(Importo) as Saldo from Solleciti inner join Persone "
                          "on Solleciti.idPersona=Persone.idPersona and Solleciti.idGestione in(" + gestioni +
                          ") and Persone.bEscludiSituazione=" + sqlEngine->SqlFalse();
        const clsString nome = Documento->GetVarStr(clsString("persona"));
        // The name filter narrows the persons already picked; it does not add any.
        if (!nome.IsEmpty())
            sql += " and " + condavero::CondizioneLike("Nominativo", nome.ToStdString());
        if (solleciti)
            sql += " and Solleciti.Data<=" + DbDate(condavero::Oggi(), false);
        // The "#ids#" mark is left in the text and replaced for each block in the loop, so sql
        // itself must stay unchanged and the mark must occur in it.
        sql += " and Solleciti.idPersona in(#ids#) group by " + unitaCampo +
               "Solleciti.idPersona,Titolo,Nominativo,Indirizzo,Indirizzo2,CAP,Comune,Provincia,CF,Persone.Ordine "
               "order by " + sqlEngine->SqlNullsFirst("Persone.Ordine") + ",Persone.Nominativo,Solleciti.idPersona" +
               (perUnita ? ",Solleciti.idUnita" : "");

        clsCell* ultima = nullptr;
        bool prima = true;
        // The persons are taken in blocks of 50 to keep the "in" list short. With 120 persons the
        // blocks cover positions 0 to 49, 50 to 99 and 100 to 119; the upper bound passed to
        // GetText is inclusive, hence the -1.
        for (int posizione = 0; scelte.Count() > 0 && posizione < persone.Count(); posizione += 50) {
            const std::string ids = persone.GetText(clsString(","), 0, posizione, std::min(persone.Count(), posizione + 50) - 1).ToStdString();
            std::string testo = sql;
            testo.replace(testo.find("#ids#"), 5, ids);
            const auto righe = ApriRighe(testo);
            if (righe == nullptr)
                throw QueryRifiutata{};
            for (; !righe->Eof(); righe->Next()) {
                db::TDataSet* r = righe.get();
                condavero::AvanzaProgresso();
                // Declared inside the loop so that each letter starts from fresh totals: the
                // methods below add to these references and do not reset them.
                db::Currency totaleRate, rateScadute, versato, saldiVersati;
                const clsString nominativo = GetFieldAsString(r, "Nominativo");
                const db::Currency saldo = GetFieldAsCurrency(r, "Saldo");
                condavero::MostraAvanzamento(clsString("Creazione: ") + nominativo);
                condavero::AvanzaProgresso();
                // A person who owes nothing gets no reminder, whatever the threshold.
                if (solleciti && (saldo.Val < soglia.Val || saldo.Val <= 0))
                    continue;
                ImpostaTitoloAnteprima(clsString("Creo le righe di ") + nominativo + "...");
                const int idPersona = GetFieldAsInt(r, "idPersona");
                const int idUnita = perUnita ? GetFieldAsInt(r, "idUnita") : 0;
                // The returned cell is the top of the letter. The instalments and the tables both
                // hang from it, or from the unit row when there is one.
                clsCell* sopra = StampaIntestazione(corpo, ultima, idPersona, prima, r);
                // Cleared after a heading has really been made. Persons skipped above leave it
                // set, so the first letter printed is treated as the first even if others came
                // before it in the query.
                prima = false;
                // With one letter per unit, a row naming the unit is put under the heading and
                // takes its place as the anchor for what follows.
                if (idUnita != 0) {
                    const clsString interno = clsString::FromStdString(
                        SelectString("select Interno from Unita where idUnita=" + std::to_string(idUnita)));
                    clsCell* riga = Cella(clsString(Gestione.InternoCondominio).Trim() + ": " + interno, "interni", 10,
                                          10);
                    Collega(riga, corpo, 0x300);
                    Collega(riga, sopra, 0x2000008, 20);
                    sopra = riga;
                }
                // destra keeps the cell returned for the instalments because StampaTabelle needs
                // it as its neighbour, while ultimaDestra moves down as the payment tables are
                // added beneath.
                clsCell* destra =
                    StampaRate(corpo, sopra, idPersona, idUnita, totaleRate, rateScadute, gestioni);
                clsCell* ultimaDestra = destra;
                // The previous balances are printed for information: their sum goes into
                // saldiVersati, which takes no part in the amount to pay. That amount uses versato
                // from the next call.
                if (dettaglioSaldi)
                    ultimaDestra = StampaVersamenti(corpo, ultimaDestra, idPersona, idUnita, saldiVersati, gestioni,
                                                    true);
                ultimaDestra = StampaVersamenti(corpo, ultimaDestra, idPersona, idUnita, versato, gestioni, false);
                // Without the cost tables the closing block still needs a cell for the left side,
                // so the one of the instalments serves for both.
                clsCell* sinistra = destra;
                if (Documento->GetVarBool(clsString("stampatabelle"), true))
                    sinistra = StampaTabelle(corpo, destra, sopra, idPersona, idUnita, gestioni);
                ultima = StampaDaPagare(corpo, sinistra, ultimaDestra, rateScadute, versato);
                // One history entry per letter, so Storico matches the letters made in this build.
                // idUnita is 0 when the letter covers all the person's units.
                auto chiave = std::make_unique<clsStorico>();
                chiave->idModulo = idModulo;
                chiave->idPersona = idPersona;
                chiave->idUnita = idUnita;
                // The amount noted is instalments due minus payments, not the balance compared
                // with the threshold: 300 due and 120 paid give 180. It keeps its sign, so an
                // overpayment is noted as negative, whereas the letter prints it as a positive
                // credit.
                chiave->Note = clsString("Importo sollecito: ") +
                               Importo(db::Currency::FromScaled(rateScadute.Val - versato.Val), false);
                AggiungiStorico(chiave);
            }
        }
    } catch (const QueryRifiutata&) {
        // A refused query has been said with its text; the letters made so far are not a complete print.
        ImpostaTitoloAnteprima(titolo);
        // The cells made before the stop are still shown. The same happens after any other error,
        // except that the message comes first.
        Documento->Preview();
        return;
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione delle lettere:\n\n") + condavero::TestoEccezione(errore).ToStdString());
        ImpostaTitoloAnteprima(titolo);
        Documento->Preview();
        return;
    }
    Documento->Preview();
    ImpostaTitoloAnteprima(titolo);
    // Reached only by a run that completes, as both handlers above return before it.
    condavero::MostraEsito(true);
}

// Makes the top of a letter: notes, logo space, title and address, all hung on one spacer cell
// whose height is "altezzanome". The spacer is returned, so the blocks below start from its fixed
// height and not from the length of the address.
clsCell* clsStampaWordSituazioneCondomini::StampaIntestazione(clsCell* corpo, clsCell* precedente, int idPersona,
                                                             bool prima, db::TDataSet* persona)
{
    const int altezzaNome = Documento->GetVarInt(clsString("altezzanome"), 600);
    const int altezzaLogo = Documento->GetVarInt(clsString("altezzalogo"), 450);
    const int margineLogo = Documento->GetVarInt(clsString("marginelogo"), 20);
    const int margineIndirizzo = Documento->GetVarInt(clsString("margineindirizzo"), 130);
    const int larghezzaNote = Documento->GetVarInt(clsString("larghezzanote"), 550);
    const bool stampaInterni = Documento->GetVarBool(clsString("stampainterni"), false);
    // A negative setting is raised to 0, because the value becomes a string length further down
    // and would turn into a huge unsigned number.
    const int aCapo = std::max(0, Documento->GetVarInt(clsString("acapoindirizzo"), 4));
    const bool stampaTitolo = Documento->GetVarBool(clsString("stampatitolo"), false);

    clsString note;
    const auto interni = InterniPersone.find(idPersona);
    if (stampaInterni && interni != InterniPersone.end() && !interni->second.empty()) {
        // Two units "3" and "7" give "Interni: 3, 7", a single one "Interno: 3". The closing \xA7
        // separates the numbers from the short notes; it is the mark that also replaces line
        // breaks in the closing text of StampaDaPagare.
        note = clsString(interni->second.size() == 1 ? "Interno: " : "Interni: ");
        for (std::size_t i = 0; i < interni->second.size(); ++i)
            note = note + (i > 0 ? ", " : "") + interni->second[i];
        note = note + "\xA7";
    }
    note = note + clsString::FromStdString(
                      SelectString("select NoteBrevi from Persone where idPersona=" + std::to_string(idPersona)));
    clsString saluto;
    if (stampaTitolo) {
        // A title stored with the person wins. The tax code is consulted when the field is empty,
        // and a code that tells nothing gives the neutral title.
        saluto = GetFieldAsString(persona, "Titolo");
        if (saluto.IsEmpty()) {
            const int indice = TitoloDaCodiceFiscale(GetFieldAsString(persona, "CF").ToStdString());
            if (const clsString* titolo = Titoli.GetItem(indice))
                saluto = *titolo;
        }
    }
    const clsString indirizzo = clsString::FromStdString(TestoIndirizzo(persona, "Nominativo"));

    // Spans the heading from top to bottom; the notes, the logo space, the title and the address
    // are all linked to it.
    clsCell* s = Cella(clsString(), "spazi", 0, altezzaNome);
    Collega(s, corpo, 0x340);
    // From the second letter on, the spacer is also linked to the last amount cell of the previous
    // letter. For the first letter there is no such cell and precedente is null.
    if (!prima) {
        Collega(s, precedente, 0x4000000);
        Collega(s, corpo, 0x40);
    }
    clsCell* n = Cella(note, "note", larghezzaNote, 0);
    Collega(n, s, 0x2080D00);
    clsCell* l = Cella(clsString(), "spazi", altezzaLogo, 0);
    Collega(l, s, 0x2080C00);
    Collega(l, n, 0x2, margineLogo);
    // The title is pushed down by leading line feeds, one for each unit of aCapo, so the address
    // that follows it moves by the same amount.
    clsCell* t = Cella(clsString(std::string(static_cast<std::size_t>(aCapo), '\n').c_str()) + saluto, "titolo", 0, 0,
                       0x240);
    Collega(t, l, 0x2, margineIndirizzo);
    Collega(t, s, 0x2080400);
    Collega(t, corpo, 0x200);
    clsCell* a = Cella(indirizzo, "nominativi", 0, 0, 0x240);
    Collega(a, s, 0x2080C00);
    Collega(a, t, 0x8000);
    Collega(a, l, 0x2, margineIndirizzo);
    Collega(a, corpo, 0x200);
    // The address cell carries the id of its person, which ties this place on the page to the
    // record.
    if (a != nullptr)
        a->Record = idPersona;
    return s;
}

// Closes the letter with the amount to pay and the final text. It works from the totals of
// StampaRate and StampaVersamenti, so both must have run, even when the instalments are not
// printed.
clsCell* clsStampaWordSituazioneCondomini::StampaDaPagare(clsCell* corpo, clsCell* sinistra, clsCell* destra,
                                                         db::Currency rateScadute, db::Currency versato)
{
    const int spazia = Documento->GetVarInt(clsString("spaziadapagare"), 100);
    // With 500 due and 350 paid the difference is 150 and the debit text is used. With 350 due and
    // 500 paid it is -150: the credit text is chosen first, then the sign is turned so that 150 is
    // printed.
    db::Currency differenza = db::Currency::FromScaled(rateScadute.Val - versato.Val);
    clsString testo;
    if (differenza.Val > 0) {
        testo = Documento->GetVarStr(clsString("txtVersatoDebito"));
    } else if (differenza.Val < 0) {
        testo = Documento->GetVarStr(clsString("txtVersatoCredito"));
        differenza.Val = -differenza.Val;
    } else {
        testo = Documento->GetVarStr(clsString("txtVersatoOk"));
    }
    testo = testo + clsString::FromStdString(TestoData(db::TDateTime{DataSituazione}));
    // When nothing is left to pay, the text ends with the date and no amount line follows.
    if (differenza.Val != 0)
        testo = testo + "\n" + Euro(differenza);

    // The line breaks of the template text become \xA7, the same separator put between the memo
    // lines, so both parts can be joined into one text.
    clsString chiusura = Documento->GetVarStr(clsString("testo")).Replaced(clsString("\r\n"), clsString("\xA7"));
    clsString memo;
    // The separator is added once memo holds something, so empty lines at the beginning leave no
    // trace, while empty lines further down are kept as breaks.
    for (const clsString& riga : Documento->MemoLines)
        memo = memo + (memo.IsEmpty() ? "" : "\xA7") + riga;
    if (!chiusura.IsEmpty() && !memo.IsEmpty())
        chiusura = chiusura + "\xA7";
    // Macros are expanded after joining, so they work in the template text as well as in the memo
    // lines.
    chiusura = EspandiMacroContesto(chiusura + memo);

    // The spacer is linked to the ends of both columns, and the amount hangs from it, so neither
    // the tables nor the payments are ignored when the closing block is placed.
    clsCell* sp = Cella(clsString(), "spazi", 0, spazia, 1, 64);
    Collega(sp, sinistra, 0x800000);
    Collega(sp, destra, 0x800000);
    Collega(sp, sinistra, 0x800000);
    clsCell* dp = Cella(testo, "dapagare", 10, 10);
    Collega(dp, sinistra, 0x100);
    Collega(dp, destra, 0x200);
    Collega(dp, corpo, 0x80100);
    Collega(dp, sp, 0x8, 20);
    clsCell* libero = Cella(chiusura, "default", 10, 10);
    Collega(libero, corpo, 0x80000);
    Collega(libero, dp, 0x308, 20);
    // The amount cell is returned, not the closing text: it is the one the next letter's heading
    // links to.
    return dp;
}

// Lists the instalments and adds them up: totaleRate takes every row read, rateScadute those due
// by DataSituazione. Both are added to, so the caller must pass them at zero.
clsCell* clsStampaWordSituazioneCondomini::StampaRate(clsCell* corpo, clsCell* precedente, int idPersona, int idUnita,
                                                     db::Currency& totaleRate, db::Currency& rateScadute,
                                                     const std::string& gestioni)
{
    const bool stampa = Documento->GetVarBool(clsString("stamparate"), true);
    const int larghezza = Documento->GetVarInt(clsString("tabellarate"), 590);
    const int date = Documento->GetVarInt(clsString("colonnedate"), 200);
    const std::string testoLimite = Documento->GetVarStr(clsString("datarata")).ToStdString();
    // Zero stands for "no limit". When a date is set, later instalments are left out of the query
    // and so out of both totals, not just out of the list.
    const double limite = testoLimite.empty() ? 0 : std::floor(DataVariabile("datarata", testoLimite).Val);
    const bool perGestione = Documento->GetVarBool(clsString("ratepergestione"), false);

    clsCell* rt = nullptr;
    clsCell* sinistra = nullptr;
    clsCell* destra = nullptr;
    clsCell* risultato = nullptr;
    // With the list switched off the method still reads the rows, because the amount to pay
    // depends on rateScadute. One empty cell of the same width holds the place, so the payments
    // have something to hang from.
    if (!stampa) {
        risultato = Cella(clsString(), "titoli", larghezza, 0, 0x2040);
        Collega(risultato, precedente, 0x8, 20);
    } else {
        rt = Cella(Documento->GetVarStr(clsString("txtRate")), "titoli", larghezza, 10, 0x2040);
        Collega(rt, precedente, 0x8, 20);
        sinistra = Cella(Documento->GetVarStr(clsString("txtDataRata")), "titoli", date, 10);
        Collega(sinistra, rt, 0x18);
        destra = Cella(Documento->GetVarStr(clsString("txtImportoRata")), "titoli", 10, 10);
        Collega(destra, sinistra, 0x2020402);
        Collega(destra, rt, 0x200);
    }
    std::string sql = "select Rate.Data,Rate.TestoRata,sum(Rata) as Totale,RateTotali.idPersona";
    if (perGestione)
        sql += ",Rate.idGestione as idGestione,Gestioni.Descrizione as Gestione";
    sql += " from RateTotali";
    if (perGestione)
        sql += " left join Gestioni on RateTotali.idGestione=Gestioni.idGestione";
    sql += " inner join Rate on RateTotali.idRata=Rate.idRata and RateTotali.idPersona=" + std::to_string(idPersona) +
           " and RateTotali.idGestione in(" + gestioni + ") and TipoRata<>3";
    if (limite != 0)
        sql += " and Rate.Data<=" + DbDate(db::TDateTime{limite}, false);
    if (idUnita != 0)
        sql += " and RateTotali.idUnita=" + std::to_string(idUnita);
    // Rows with the same date and text are summed, so a person with several units sees one line
    // per instalment. The sort by date matters: the subtotal row below is placed at the first date
    // beyond DataSituazione.
    sql += " group by " + std::string(perGestione ? "Rate.idGestione,Gestioni.Descrizione," : "") +
           "Rate.Data,Rate.TestoRata,RateTotali.idPersona order by " + (perGestione ? "Rate.idGestione," : "") +
           "Rate.Data";
    const auto righe = ApriRighe(sql);
    if (righe == nullptr)
        throw QueryRifiutata{};
    // No management has been seen yet, so with "ratepergestione" the first row opens a heading.
    // Each later change of id opens another, which works because the query sorts by management
    // first.
    int gestione = -1;
    bool scadute = false;
    for (; !righe->Eof(); righe->Next()) {
        db::TDataSet* r = righe.get();
        condavero::AvanzaProgresso();
        if (stampa && perGestione && GetFieldAsInt(r, "idGestione") != gestione) {
            gestione = GetFieldAsInt(r, "idGestione");
            clsCell* g = Cella(GetFieldAsString(r, "Gestione"), "gestioni", 10, 10);
            Collega(g, sinistra, 0x108);
            Collega(g, rt, 0x200);
            Collega(g, corpo, 0x80000);
            sinistra = g;
        }
        const db::Currency totale = GetFieldAsCurrency(r, "Totale");
        const double data = Giorno(r, "Data");
        // An instalment due on the very day of the situation counts as due.
        if (data <= DataSituazione) {
            rateScadute.Val += totale.Val;
        } else if (!scadute) {
            // The flag lets the subtotal appear once. With the situation at 30 June and
            // instalments of 100 at 31 March, 30 June and 30 September, it is placed before the
            // third row and shows 200. If no instalment lies beyond the date, no subtotal is
            // printed.
            scadute = true;
            if (stampa) {
                clsCell* etichetta = Cella(clsString("SCADUTE"), "etichette", 10, 10);
                Collega(etichetta, sinistra, 0x108);
                Collega(etichetta, destra, 0x1000);
                Collega(etichetta, corpo, 0x80000);
                // At this point totaleRate equals rateScadute, since all rows before this one were
                // due and the current one has not been added yet.
                clsCell* somma = Cella(Euro(totaleRate), "totalicolonne", 10, 10);
                Collega(somma, etichetta, 0x2020402);
                Collega(somma, destra, 0x300);
                Collega(somma, corpo, 0x80000);
                sinistra = etichetta;
                destra = somma;
            }
        }
        if (stampa) {
            clsString testo = GetFieldAsString(r, "TestoRata");
            // Without a text of its own the instalment is labelled with its date, and a zero date
            // leaves the label blank.
            if (testo.IsEmpty())
                testo = clsString::FromStdString(data == 0 ? std::string() : TestoDataBreve(db::TDateTime{data}));
            clsCell* t = Cella(testo, "date", 10, 10);
            Collega(t, sinistra, 0x108);
            Collega(t, destra, 0x1000);
            Collega(t, corpo, 0x80000);
            clsCell* importo = Cella(Euro(totale), "importi", 10, 10);
            Collega(importo, t, 0x2020402);
            Collega(importo, destra, 0x300);
            Collega(importo, corpo, 0x80000);
            // The two column ends move down together, so the next row hangs from this one on both
            // sides.
            sinistra = t;
            destra = importo;
        }
        // Added at the end of the loop on purpose: moved above the subtotal, it would count the
        // first instalment not yet due as due.
        totaleRate.Val += totale.Val;
    }
    if (stampa) {
        // The label of the total row becomes the result, so the payments are placed below the
        // whole list.
        risultato = Cella(Documento->GetVarStr(clsString("txtTotaleRate")), "etichette", 10, 10);
        Collega(risultato, sinistra, 0x308);
        Collega(risultato, corpo, 0x80000);
        clsCell* somma = Cella(Euro(totaleRate), "totalicolonne", 10, 10);
        Collega(somma, destra, 0x308);
        Collega(somma, corpo, 0x80000);
    }
    return risultato;
}

// Prints one table of entries and adds their sum to pagato. The flag saldi changes the heading and
// the type of chapter read: 'S' for previous balances, 'R' for payments. The heading row and the
// total row are printed even when there are no entries.
clsCell* clsStampaWordSituazioneCondomini::StampaVersamenti(clsCell* corpo, clsCell* precedente, int idPersona,
                                                           int idUnita, db::Currency& pagato,
                                                           const std::string& gestioni, bool saldi)
{
    const int larghezza = Documento->GetVarInt(clsString("tabellarate"), 590);
    const int date = Documento->GetVarInt(clsString("colonnedate"), 200);
    const bool perGestione = Documento->GetVarBool(clsString("versamentipergestione"), false);
    clsCell* vt = Cella(Documento->GetVarStr(clsString(saldi ? "txtSaldiPrecedenti" : "txtVersamenti")), "titoli",
                        larghezza, 10, 0x2040);
    Collega(vt, precedente, 0x8, 20);
    clsCell* sinistra = Cella(Documento->GetVarStr(clsString("txtDataVersamento")), "titoli", date, 0);
    Collega(sinistra, vt, 0x18);
    clsCell* destra = Cella(Documento->GetVarStr(clsString("txtImportoVersamento")), "titoli", 10, 10);
    Collega(destra, sinistra, 0x2020402);
    Collega(destra, vt, 0x200);

    // Only actual entries are payments.
    std::string sql = "select sum(Importo) as Totale,Movimenti.Data,DataPagamento,Movimenti.idPersona,Capitoli.Tipo "
                      "as TipoCapitolo";
    if (perGestione)
        sql += ",Gestioni.Descrizione as Gestione,Gestioni.idGestione as idGestione";
    sql += " from Movimenti left join Gestioni on Movimenti.idGestione=Gestioni.idGestione inner join Capitoli on "
           "Movimenti.idCapitolo=Capitoli.idCapitolo and Movimenti.idGestione in(" + gestioni +
           ") and Movimenti.idPersona=" + std::to_string(idPersona) + " and Capitoli.Tipo=" +
           (saldi ? "'S'" : "'R'") + " and Movimenti.Tipo=1 and Movimenti.bNonRipartire<>" + sqlEngine->SqlTrue() +
           " and Movimenti.bIgnora<>" + sqlEngine->SqlTrue();
    if (idUnita != 0)
        sql += " and Movimenti.idUnita=" + std::to_string(idUnita);
    // Entries of one person with the same two dates are merged into one line, so two payments of
    // 50 on one day appear as 100.
    sql += " group by DataPagamento,Movimenti.Data,Movimenti.idPersona,Capitoli.Tipo";
    if (perGestione)
        sql += ",Gestioni.Descrizione,Gestioni.idGestione";
    sql += " order by " + std::string(perGestione ? "Gestioni.idGestione," : "") + "DataPagamento,Movimenti.Data";
    const auto righe = ApriRighe(sql);
    if (righe == nullptr)
        throw QueryRifiutata{};
    int gestione = -1;
    for (; !righe->Eof(); righe->Next()) {
        db::TDataSet* r = righe.get();
        condavero::AvanzaProgresso();
        if (perGestione && GetFieldAsInt(r, "idGestione") != gestione) {
            gestione = GetFieldAsInt(r, "idGestione");
            clsCell* g = Cella(GetFieldAsString(r, "Gestione"), "gestioni", 10, 10);
            Collega(g, sinistra, 0x108);
            Collega(g, vt, 0x200);
            Collega(g, corpo, 0x80000);
            sinistra = g;
        }
        const double pagamento = Giorno(r, "DataPagamento");
        // The payment date is shown if there is one, otherwise the date of the entry; with
        // neither, the cell stays blank.
        const double giorno = pagamento != 0 ? pagamento : Giorno(r, "Data");
        clsCell* t = Cella(clsString::FromStdString(giorno == 0 ? std::string() : TestoDataBreve(db::TDateTime{giorno})),
                           "date", 10, 10);
        Collega(t, sinistra, 0x308);
        Collega(t, destra, 0x1000);
        Collega(t, corpo, 0x80000);
        const db::Currency totale = GetFieldAsCurrency(r, "Totale");
        const clsString tipo = GetFieldAsString(r, "TipoCapitolo");
        // The emptiness test guards the read of the first character. An empty type takes the style
        // of the balances.
        clsCell* importo = Cella(Euro(totale), !tipo.IsEmpty() && tipo.Text()[0] == 'R' ? "importi" : "saldi", 10, 10);
        Collega(importo, t, 0x2020402);
        Collega(importo, destra, 0x300);
        Collega(importo, corpo, 0x80000);
        sinistra = t;
        destra = importo;
        // Payments after the situation date are listed but not added, so the total below can be
        // lower than the sum of the lines: 100 paid before and 50 after give a total of 100.
        if (pagamento <= DataSituazione)
            pagato.Val += totale.Val;
    }
    clsCell* etichetta = Cella(Documento->GetVarStr(clsString("txtTotaleVersamenti")), "etichette", 10, 10);
    Collega(etichetta, sinistra, 0x308);
    Collega(etichetta, corpo, 0x80000);
    clsCell* somma = Cella(Euro(pagato), "totalicolonne", 10, 10);
    Collega(somma, etichetta, 0x2020402);
    Collega(somma, destra, 0x300);
    Collega(somma, corpo, 0x80000);
    // The amount cell of the total row is returned, so a second table, or the closing block, is
    // placed under this one.
    return somma;
}

// Prints the cost tables with an estimate and a final column. It first gathers the query rows into
// one record per table, then prints the records with a totals line, because one table can come as
// several rows, one per balance type.
clsCell* clsStampaWordSituazioneCondomini::StampaTabelle(clsCell* corpo, clsCell* destra, clsCell* sopra,
                                                        int idPersona, int idUnita, const std::string& gestioni)
{
    const int preventivo = Documento->GetVarInt(clsString("colonnapreventivo"), 300);
    const int consuntivo = Documento->GetVarInt(clsString("colonnaconsuntivo"), 300);
    const bool inverti = Documento->GetVarBool(clsString("inverti"), false);
    const bool invertiSaldi = Documento->GetVarBool(clsString("invertisaldi"), false);
    const bool versamentiPreventivo = Documento->GetVarBool(clsString("versamentipreventivo"), false);
    const bool perGestione = Documento->GetVarBool(clsString("tabellepergestione"), false);

    clsCell* tt = Cella(Documento->GetVarStr(clsString("txtCompetenze")), "titoli", 10, 10, 0xC0);
    Collega(tt, sopra, 0x2000008, 20);
    Collega(tt, destra, 0x1000, 20);
    clsCell* hc = nullptr;
    clsCell* hp = nullptr;
    // A width of 0 switches the column off. Its pointer stays null, and the loops below test that
    // pointer instead of reading the setting again.
    if (consuntivo != 0) {
        hc = Cella(Documento->GetVarStr(clsString("txtConsuntivo")), "titoli", consuntivo, 10);
        Collega(hc, tt, 0x28);
    }
    if (preventivo != 0) {
        hp = Cella(Documento->GetVarStr(clsString("txtPreventivo")), "titoli", preventivo, 10);
        Collega(hp, tt, 0x2000008);
        // The estimate stands next to the final column if that is printed, otherwise it takes the
        // place at the edge of the heading.
        if (hc != nullptr)
            Collega(hp, hc, 0x1);
        else
            Collega(hp, tt, 0x20);
    }
    clsCell* ht = Cella(Documento->GetVarStr(clsString("txtTabella")), "titoli", 10, 10);
    Collega(ht, hp != nullptr ? hp : hc, 0xC01);
    Collega(ht, tt, 0x100);

    // One printed line. The amounts are kept with the sign they have in the database; Inverti acts
    // when the cell is written, so the sums are not touched by it.
    struct Riga {
        bool Totali = false;
        clsString Tabella, Gestione;
        db::Currency Preventivo, Consuntivo;
        bool Inverti = false;
    };
    std::vector<Riga> record;
    std::string sql = "select sum(Saldo) as Totale,Tabelle.Nome as Tabella,Tabelle.Ordine as OrdineTabelle,"
                      "SaldiTabelle.Tipo as TipoSaldo,Tabelle.Tipo as TipoTabella,Tabelle.bInvertiSegno as "
                      "InvertiSegno,SaldiTabelle.idTabella";
    if (perGestione)
        sql += ",Gestioni.Descrizione as Gestione,Gestioni.idGestione as idGestione";
    sql += " from SaldiTabelle inner join Tabelle on SaldiTabelle.idTabella=Tabelle.idTabella and "
           "SaldiTabelle.idGestione in(" + gestioni + ") and SaldiTabelle.idPersona=" + std::to_string(idPersona);
    if (idUnita != 0)
        sql += " and SaldiTabelle.idUnita=" + std::to_string(idUnita);
    sql += " and (Tabelle.Tipo<>'C' or Tabelle.TipoCalcolo='S')";
    if (perGestione)
        sql += " inner join Gestioni on SaldiTabelle.idGestione=Gestioni.idGestione";
    // The sort keeps the rows of one table next to each other, which the grouping below needs: it
    // compares just with the previous id, so scattered rows would open the same table twice.
    sql += " group by " + std::string(perGestione ? "Gestioni.idGestione,Gestioni.Descrizione," : "") +
           "SaldiTabelle.idTabella,Tabelle.Nome,Tabelle.Ordine,SaldiTabelle.Tipo,Tabelle.Tipo,Tabelle.bInvertiSegno "
           "order by " + (perGestione ? "Gestioni.idGestione," : "") + sqlEngine->SqlNullsFirst("Tabelle.Ordine") +
           ",Tabelle.Nome,SaldiTabelle.idTabella,SaldiTabelle.Tipo";
    const auto righe = ApriRighe(sql);
    if (righe == nullptr)
        throw QueryRifiutata{};
    int gestione = -1;
    int tabella = -1;
    clsString nomeGestione;
    for (; !righe->Eof(); righe->Next()) {
        db::TDataSet* r = righe.get();
        condavero::AvanzaProgresso();
        if (perGestione && GetFieldAsInt(r, "idGestione") != gestione) {
            gestione = GetFieldAsInt(r, "idGestione");
            // Forgetting the table makes the next row open a new record even if its id is the
            // same, so a table used by two managements gets a line under each.
            tabella = -1;
            nomeGestione = GetFieldAsString(r, "Gestione");
        }
        // The first row finds -1 here and opens a record, so record.back() below has an element to
        // add to.
        if (GetFieldAsInt(r, "idTabella") != tabella) {
            tabella = GetFieldAsInt(r, "idTabella");
            Riga nuova;
            nuova.Tabella = GetFieldAsString(r, "Tabella");
            nuova.Gestione = nomeGestione;
            nuova.Inverti = inverti || GetFieldAsBool(r, "InvertiSegno");
            record.push_back(nuova);
        }
        const clsString tipo = GetFieldAsString(r, "TipoTabella");
        const char t = tipo.IsEmpty() ? 0 : tipo.Text()[0];
        const int s = GetFieldAsInt(r, "TipoSaldo");
        const db::Currency a = GetFieldAsCurrency(r, "Totale");
        // Tables of these three types count in both columns whatever the balance type. For the
        // others, balance type 0 goes to the estimate and 1 to the final column, and other values
        // are left out.
        const bool saldo = t == 'S' || t == 'A' || t == 'O';
        // With "versamentipreventivo" on, type 'R' also enters the estimate: a row of 80 with
        // balance type 1 is added to both columns, with the setting off to the final one alone.
        if (saldo || s == 0 || (versamentiPreventivo && t == 'R'))
            record.back().Preventivo.Val += a.Val;
        if (saldo || s == 1)
            record.back().Consuntivo.Val += a.Val;
    }
    // The totals are an ordinary record at the end of the list, so they go through the same
    // printing code. Being last matters, as their sums are built up while the lines before them
    // are printed.
    Riga totali;
    totali.Totali = true;
    totali.Tabella = clsString("TOTALI");
    totali.Inverti = invertiSaldi;
    record.push_back(totali);

    // Each column keeps its own last cell, starting from its header, and each new cell hangs from
    // the one above it in the same column.
    clsCell* colNome = ht;
    clsCell* colPrev = hp;
    clsCell* colCons = hc;
    clsCell* ultimaRiga = hc;
    clsString corrente;
    // The reference stays valid because nothing is added to the vector from here on; a push_back
    // after this line could move the elements.
    Riga& somma = record.back();
    for (Riga& riga : record) {
        // The totals record has an empty Gestione, so it does not open a heading of its own.
        if (perGestione && !riga.Gestione.IsEmpty() && !(riga.Gestione == corrente)) {
            corrente = riga.Gestione;
            clsCell* g = Cella(riga.Gestione, "gestioni", 10, 10);
            Collega(g, colNome, 0x308);
            Collega(g, corpo, 0x80000);
            colNome = ultimaRiga = g;
            // The loop goes through pointers to the column ends so that it can move them. Each
            // printed column gets an empty cell beside the management's name, which keeps the
            // columns level with the name column.
            for (clsCell** colonna : {&colPrev, &colCons}) {
                if (*colonna == nullptr)
                    continue;
                clsCell* vuota = Cella(clsString(), "importi", 10, 10);
                Collega(vuota, *colonna, 0x308);
                Collega(vuota, ultimaRiga, 0x2020C02);
                Collega(vuota, corpo, 0x80000);
                *colonna = ultimaRiga = vuota;
            }
        }
        // The stored signs are summed. Lines of 100 and -30, the second inverted, print as 100 and
        // 30 with a total of 70; "invertisaldi" alone decides whether that total is shown as -70.
        if (!riga.Totali) {
            somma.Preventivo.Val += riga.Preventivo.Val;
            somma.Consuntivo.Val += riga.Consuntivo.Val;
        }
        const char* stile = riga.Totali ? "totalicolonne" : "importi";
        clsCell* nome = Cella(riga.Tabella, riga.Totali ? "etichette" : "tabelle", 10, 10);
        Collega(nome, colNome, 0x308);
        Collega(nome, corpo, 0x80000);
        colNome = ultimaRiga = nome;
        if (colPrev != nullptr) {
            clsCell* p = Cella(Euro(db::Currency::FromScaled(riga.Inverti ? -riga.Preventivo.Val : riga.Preventivo.Val)),
                               stile, 10, 10);
            Collega(p, colPrev, 0x308);
            Collega(p, nome, 0x2020C02);
            Collega(p, corpo, 0x80000);
            colPrev = ultimaRiga = p;
        }
        if (colCons != nullptr) {
            clsCell* c = Cella(Euro(db::Currency::FromScaled(riga.Inverti ? -riga.Consuntivo.Val : riga.Consuntivo.Val)),
                               stile, 10, 10);
            Collega(c, colCons, 0x308);
            // ultimaRiga is the cell just made on this line: the estimate if that column exists,
            // otherwise the table's name. The final column therefore lines up in both cases.
            Collega(c, ultimaRiga, 0x2020C02);
            Collega(c, corpo, 0x80000);
            colCons = ultimaRiga = c;
        }
    }
    // Since the totals line is printed even without data, this is a cell of that last line, and
    // the closing block is placed below the complete table.
    return ultimaRiga;
}
