/*
 * Fills a grid with the condominiums, one row for each active policy and a single row where there
 * is none. The table of columns drives both methods: ImpostaStili declares a width variable for
 * each entry and CreaRighe applies the widths in the same order. The query keeps the policies of a
 * condominium together, and the loop compares each id with the one before to decide whether to
 * print the registry data again or leave it blank.
 */
#include "screen/reports/registry/clsStampaGridListaCondomini.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornPrinter.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <cmath>
#include <exception>
#include <string>

using vornbase::clsString;
using namespace anagrafiche;

namespace {

// The position in this table is the column number in the grid. The headings and the cells of each
// row in CreaRighe follow the same order and count, so a column added or moved here must be
// changed there as well.
constexpr std::pair<const char*, int> kColonne[] = {
    {"colonnacondominio", 600}, {"colonnacf", 230},        {"colonnaindirizzo", 400},
    {"colonnacap", 120},        {"colonnacomune", 400},    {"colonnaprovincia", 80},
    {"colonnaesercizio", 190},  {"colonnabanca", 480},     {"colonnaassicurazione", 400}};

}  // namespace

void clsStampaGridListaCondomini::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "etichette", "attivi", "cessati"});
    for (const char* vecchia : {"colonnaconto", "colonnaiban", "colonnascadenza"})
        Dispositivo->RemoveVar(clsString(vecchia));
    for (const auto& [nome, larghezza] : kColonne)
        Dispositivo->NeedVar(clsString(nome), clsString::FromStdString(std::to_string(larghezza)));
    // With the default of 1 the list leaves out ceased condominiums; 0 lists them too, in their
    // own style.
    DichiaraVariabili(*this, {{"mostraattivi", "1"}});
}

void clsStampaGridListaCondomini::CreaRighe()
{
    const clsString titolo("Stampa Lista Condom\xECni");
    condavero::clsMouseWait attesa;
    Griglia->DestroyRows();
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    try {
        const int mostraAttivi = Griglia->GetVarInt(clsString("mostraattivi"), 1);
        Griglia->SetTitleRows(1);
        int colonna = 0;
        // The width in the table is only the fallback; the value of the variable comes first.
        for (const auto& [nome, larghezza] : kColonne)
            Griglia->SetColumnWidthDmm(colonna++, Griglia->GetVarInt(clsString(nome), larghezza));
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, true, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        for (const char* testo : {"CONDOMINIO", "CF", "INDIRIZZO", "CAP", "COMUNE", "PRV", "CHIUSURA", "BANCA",
                                  "ASSICURAZIONE"})
            Griglia->AddCell(clsString(testo), Stile(*this, "titoli"));
        Griglia->SelectNextRow(true, false, 0);

        // A condominium whose ceased flag was never set is still administered.
        const std::string cessato = "coalesce(Condomini.bCessato," + sqlEngine->SqlFalse() + ")";
        // The test on bAttiva is part of the join and not of the where clause, so a condominium
        // without an active policy keeps its row, with the policy fields null. One with two active
        // policies comes back twice.
        std::string sql =
            "select Condomini.idCondominio,Condomini.Ordine as Ordine,Condomini.Nome as Condominio,"
            "Condomini.Indirizzo,Condomini.Indirizzo2,Condomini.CAP,Condomini.Comune,Condomini.Provincia,"
            "Condomini.Telefono,Condomini.CF," + cessato + " as bCessato,Conti.IBAN,ForBanca.Ditta as Banca,"
            "Polizze.idCompagnia,Polizze.NumeroPolizza,Polizze.DataStipula,Polizze.DataDecorrenza,"
            "Polizze.DataScadenza,Polizze.Premio,Polizze.Massimale,Polizze.Agenzia,Polizze.Agente,Polizze.Telefono "
            "as PolTelefono,Polizze.EMail,Polizze.Note,Polizze.bAttiva,Compagnie.Ditta as Compagnia from Condomini "
            "left join Conti on Condomini.idConto=Conti.idConto left join Fornitori ForBanca on "
            "Conti.idBanca=ForBanca.idFornitore left join Polizze on Polizze.idCondominio=Condomini.idCondominio "
            "and Polizze.bAttiva=" + sqlEngine->SqlTrue() + " left join Fornitori Compagnie on "
            "Polizze.idCompagnia=Compagnie.idFornitore";
        // The whole expression is repeated because SQL does not let a where clause use an alias of
        // the select list.
        if (mostraAttivi != 0)
            sql += " where " + cessato + "=" + sqlEngine->SqlFalse();
        // The id comes before idPolizza so that the policies of one condominium stay adjacent even
        // when another has the same Ordine and Nome. The comparison with ultimo depends on this.
        sql += " order by " + cessato + "," + sqlEngine->SqlNullsFirst("Condomini.Ordine") + "," +
               sqlEngine->SqlNullsFirst("Condomini.Nome") + ",Condomini.idCondominio,Polizze.idPolizza";
        const auto righe = Righe(sql);
        // Zero stands for no condominium printed yet.
        int ultimo = 0;
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = righe.get();
            const auto testo = [r](const char* nome) { return GetFieldAsString(r, nome); };
            const int stile = Stile(*this, GetFieldAsBool(r, "bCessato") ? "cessati" : "attivi");
            const int idCondominio = GetFieldAsInt(r, "idCondominio");
            if (idCondominio == ultimo) {
                // A further policy of the same condominium gets eight blank cells, so that its
                // text lands in the ninth column. This number must stay one less than the number
                // of columns.
                Griglia->AddCells(8, stile, clsString());
            } else {
                ultimo = idCondominio;
                clsString indirizzo = testo("Indirizzo");
                if (!testo("Indirizzo2").IsEmpty())
                    indirizzo += clsString("\xA7") + testo("Indirizzo2");
                // No financial year leaves the closing date empty.
                const double chiusura = std::floor(SelectDateTime(
                    "select max(Fine) from Esercizi where idCondominio=" + std::to_string(idCondominio)));
                clsString banca = testo("IBAN");
                if (!testo("Banca").IsEmpty())
                    banca += clsString("\xA7") + testo("Banca");
                // These eight cells fill the columns before the policy, in the order of the
                // headings. Empty values still add their cell, otherwise the later ones would
                // shift to the left.
                for (const clsString& cella :
                     {testo("Condominio"), testo("CF"), indirizzo, testo("CAP"), testo("Comune"), testo("Provincia"),
                      clsString::FromStdString(chiusura > 0 ? condavero::TestoData(db::TDateTime{chiusura})
                                                            : std::string()),
                      banca})
                    Griglia->AddCell(cella, stile);
            }
            clsString polizza;
            const double giorno = Giorno(r, "DataScadenza");
            // A missing expiry becomes an empty text, which makes the loop below drop its label as
            // well.
            const clsString scadenza =
                clsString::FromStdString(giorno > 0 ? condavero::TestoData(db::TDateTime{giorno}) : std::string());
            const std::pair<const char*, clsString> parti[] = {
                {"Polizza N.", testo("NumeroPolizza")},
                {"scadenza: ", scadenza},
                {"", testo("Compagnia")},
                {"", testo("Agenzia")},
                {"agente: ", testo("Agente")},
                {"tel: ", testo("PolTelefono")}};
            // Labels and separators appear only for filled values. With number 123, no expiry,
            // company Alfa, no agency or agent and telephone 555 the text is "Polizza N.123",
            // "Alfa" and "tel: 555", with the separator twice, between them.
            for (const auto& [etichetta, valore] : parti)
                if (!valore.IsEmpty()) {
                    if (!polizza.IsEmpty())
                        polizza += clsString("\xA7");
                    polizza += clsString(etichetta) + valore;
                }
            // The policy cell is added even when it is empty, so both branches end with a row of
            // nine cells.
            Griglia->AddCell(polizza, stile);
            Griglia->SelectNextRow(true, false, 0);
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridListaCondomini::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // The working title set at the start is replaced here on success and after a handled error
    // alike.
    ImpostaTitoloAnteprima(titolo);
}
