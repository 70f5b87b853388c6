/*
 * Prints, for each person, the balances of the units they own, rent or hold in usufruct, split by
 * ownership period and table, with totals per unit, per person and for the whole building. A
 * single query returns the balances already summed and sorted; CreaRighe walks through it once,
 * comparing each record with the keys saved from the one before. When a key changes, the totals of
 * the finished group are printed before any text of the new record is loaded. The sort order and
 * the nesting of the breaks must therefore stay in step.
 */
#include "screen/reports/statements/clsStampaGridPersonale.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <exception>
#include <string>

using vornbase::clsString;

namespace {

// Each selected column that is not a sum has to appear in this list, because the query groups by
// it. A column added to the select must be added here too.
constexpr const char* kGruppoPersonale =
    "Persone.Nominativo,Persone.NomePrivacy,Unita.Interno,Tabelle.Nome,Tabelle.bInvertiSegno,Persone.Ordine,"
    "Persone.idPersona,SubentriSaldi.idUnita,SubentriSaldi.idProprietario,SubentriSaldi.idAffittuario,"
    "SubentriSaldi.idUsufruttuario,SubentriSaldi.DataDal,SubentriSaldi.DataAl,SubentriSaldi.idTabella,"
    "SubentriSaldi.Tipo,Unita.Ordine,Tabelle.Ordine";

}  // namespace

// Requests the styles and declares the variables that CreaRighe reads: two column widths, the page
// break, the table detail and the two sign options.
void clsStampaGridPersonale::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "nomi", "interni", "importi", "totali", "totaligruppi", "cellevuote", "etichette",
                        "tabelle", "subentri"});
    DichiaraVariabili(*this, {{"colonna1", "800"},
                              {"colonneimporti", "350"},
                              {"saltopagina", "0"},
                              {"dettagliotabelle", "1"},
                              {"invertisegni", "0"},
                              {"invertisaldi", "0"}});
}

// The variant, 0 for budget and 1 for actual, chooses the title and is also the value compared
// with SubentriSaldi.Tipo. The accounts are chosen before the rows are destroyed, so cancelling
// leaves the grid as it was.
void clsStampaGridPersonale::CreaRighe()
{
    const int variante = Variante();
    const clsString titolo(variante == 0   ? "Situazione Personale Preventivo"
                           : variante == 1 ? "Situazione Personale Consuntivo"
                                           : "");
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    vornbase::clsCInts gestioni;
    if (ScegliGestione(nullptr, &gestioni, clsString("Gestioni da stampare"), 0, nullptr) < 0 || gestioni.Count() == 0)
        return;
    try {
        Griglia->DestroyRows();
        const int colonna1 = Griglia->GetVarInt(clsString("colonna1"), 800);
        const int importi = Griglia->GetVarInt(clsString("colonneimporti"), 350);
        const bool salto = Griglia->GetVarInt(clsString("saltopagina"), 0) != 0;
        const bool dettaglio = Griglia->GetVarInt(clsString("dettagliotabelle"), 1) != 0;
        const bool invertiSegni = Griglia->GetVarBool(clsString("invertisegni"), false);
        const bool invertiSaldi = Griglia->GetVarBool(clsString("invertisaldi"), false);
        Griglia->SetTitleRows(1);
        Griglia->SetColumnWidthDmm(0, colonna1);
        Griglia->SetColumnWidthDmm(1, importi);
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, false, false, false, gestioni);
        StampaPiedeGriglia();
        // Persone is joined on any of the three roles, so one balance record comes back once for
        // each different person in it. With owner 4 and tenant 7 there are two records, both
        // carrying the three sums; the share of each person is picked out further down. An owner
        // who is also the tenant comes back once. The sums run over all the chosen accounts.
        const auto righe = ApriRighe(
            "select sum(SaldoPro) as TotSaldoPro,sum(SaldoAff) as TotSaldoAff,sum(SaldoUsu) as TotSaldoUsu,"
            "Persone.Nominativo,Persone.NomePrivacy,Unita.Interno,Tabelle.Nome as Tabella,Tabelle.bInvertiSegno as "
            "InvertiSegno,Persone.Ordine as OrdPers,Persone.idPersona,SubentriSaldi.idUnita,"
            "SubentriSaldi.idProprietario,SubentriSaldi.idAffittuario,SubentriSaldi.idUsufruttuario,"
            "SubentriSaldi.DataDal,SubentriSaldi.DataAl,SubentriSaldi.idTabella,"
            "SubentriSaldi.Tipo,Unita.Ordine,Tabelle.Ordine as OrdTab from SubentriSaldi left join Persone on "
            "(SubentriSaldi.idProprietario=Persone.idPersona or SubentriSaldi.idAffittuario=Persone.idPersona or "
            "SubentriSaldi.idUsufruttuario=Persone.idPersona) left join Tabelle on "
            "SubentriSaldi.idTabella=Tabelle.idTabella left join Unita on SubentriSaldi.idUnita=Unita.idUnita where "
            "SubentriSaldi.idGestione in(" +
            TestoIds(gestioni) + ") and SubentriSaldi.Tipo=" + std::to_string(variante) + " group by " +
            kGruppoPersonale + " order by " +
            OrdineNullPrima("Persone.Ordine,Persone.Nominativo,Persone.idPersona,Unita.Ordine,SubentriSaldi.idUnita,"
                            "Unita.Interno,SubentriSaldi.DataDal,Tabelle.Ordine,Tabelle.Nome,SubentriSaldi.idTabella"));
        if (righe == nullptr) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }
        // Signs are reversed only when printing. The sums keep the stored sign, so the options for
        // tables and for totals can differ without affecting the arithmetic.
        const auto importo = [](db::Currency valore, bool inverti) {
            return TestoImporto(db::Currency::FromScaled(inverti ? -valore.Val : valore.Val), true);
        };
        const int vuote = Stile(*this, "cellevuote");
        clsString etichettaUnita = Gestione.InternoCondominio;
        const db::TDateTime inizioEsercizio{Gestione.Inizio};
        const db::TDateTime fineEsercizio{Gestione.Fine};
        db::Currency sommaTabella, sommaUnita, sommaPersona, totale;
        // Keys of the previous record; -1 means that there is none yet.
        int persona = -1;
        int unita = -1;
        int tabella = -1;
        db::TDateTime dalPrecedente;
        clsString nome, nomeTabella, unitaTesto;
        bool tabellaInvertita = false;
        // Looks up a holder's name with a query of its own, and gives an empty text when the
        // person is not found.
        const auto titolare = [this](int id) {
            const auto riga = ApriRighe("select Nominativo,NomePrivacy from Persone where idPersona=" +
                                        std::to_string(id));
            return riga != nullptr && !riga->Eof() ? NomePersona(riga.get()) : clsString();
        };
        // At the end of the data the saved keys stand in for the record's, which must not be read
        // any more, and fine forces every group to close.
        ScorriRighe(righe.get(), [&](bool fine) {
            db::TDataSet* riga = righe.get();
            const int idPersona = fine ? persona : GetFieldAsInt(riga, "idPersona");
            const int idUnita = fine ? unita : GetFieldAsInt(riga, "idUnita");
            const int idTabella = fine ? tabella : GetFieldAsInt(riga, "idTabella");
            const db::TDateTime dal = fine ? dalPrecedente : GiornoCampo(riga, "DataDal");
            // Each change includes the one outside it: a new person also starts a new unit, period
            // and table, even when those ids happen to be equal.
            const bool cambiaPersona = fine || idPersona != persona;
            const bool cambiaUnita = cambiaPersona || idUnita != unita;
            // A new ownership period closes the table lines of the one before.
            const bool cambiaPeriodo = cambiaUnita || dal != dalPrecedente;
            const bool cambiaTabella = cambiaPeriodo || idTabella != tabella;
            // Name and sign flag still belong to the table just finished, as they are reloaded
            // further down. A sum of zero prints no line. The general option and the table's own
            // flag do not cancel out: either one, or both, reverses the sign once.
            if (cambiaTabella) {
                if (dettaglio && sommaTabella.Val != 0) {
                    Griglia->AddCell(nomeTabella, Stile(*this, "tabelle"));
                    Griglia->AddCell(importo(sommaTabella, invertiSegni || tabellaInvertita), Stile(*this, "importi"));
                    Griglia->SelectNextRow();
                }
                sommaTabella = db::Currency();
            }
            if (cambiaUnita && sommaUnita.Val != 0) {
                Griglia->AddCell(clsString("Totale ") + unitaTesto, Stile(*this, "etichette"));
                Griglia->AddCell(importo(sommaUnita, invertiSaldi), Stile(*this, "totaligruppi"));
                Griglia->SelectNextRow();
                sommaUnita = db::Currency();
            }
            if (cambiaPersona && sommaPersona.Val != 0) {
                Griglia->AddCell(clsString("Totale ") + nome, Stile(*this, "etichette"));
                Griglia->AddCell(importo(sommaPersona, invertiSaldi), Stile(*this, "totali"));
                Griglia->SelectNextRow();
                // The second move leaves an empty row after the person's total.
                Griglia->SelectNextRow();
                sommaPersona = sommaUnita = db::Currency();
            }
            if (fine)
                return false;
            // From here on the texts describe the new record, so nothing that closes a group may
            // come after this point.
            nome = NomePersona(riga);
            nomeTabella = GetFieldAsString(riga, "Tabella");
            tabellaInvertita = GetFieldAsBool(riga, "InvertiSegno");
            unitaTesto = etichettaUnita + GetFieldAsString(riga, "Interno");
            if (cambiaPersona) {
                Griglia->SelectNextRow(true, salto, 0);
                Griglia->AddCell(nome, Stile(*this, "nomi"));
                Griglia->AddCell(clsString("Importo"), Stile(*this, "nomi"));
                Griglia->SelectNextRow();
            }
            if (cambiaUnita) {
                Griglia->AddCell(unitaTesto, Stile(*this, "interni"));
                Griglia->AddCell(clsString(), vuote);
                Griglia->SelectNextRow();
            }
            // The period is printed only where it differs from the financial year. In a year from
            // January to December, a period from May to August shows both dates, one that covers
            // the whole year shows none, and a DataAl of zero counts as open-ended.
            if (cambiaPeriodo) {
                std::string periodo;
                if (dal > inizioEsercizio) {
                    periodo = "dal " + condavero::TestoDataBreve(dal);
                    // A later period of the same unit first prints what has built up so far and
                    // restarts the unit's sum. With 100 before the change and 50 after it, the
                    // rows show 100 here and 50 in the unit's total, while the person's total
                    // stays at 150. For a new unit the sum is already zero.
                    if (sommaUnita.Val != 0) {
                        Griglia->AddCell(clsString(), vuote);
                        Griglia->AddCell(importo(sommaUnita, invertiSaldi), Stile(*this, "totaligruppi"));
                        Griglia->SelectNextRow();
                        sommaUnita = db::Currency();
                    }
                }
                const db::TDateTime al = GiornoCampo(riga, "DataAl");
                if (al.Val != 0 && al < fineEsercizio)
                    periodo += " fino al " + condavero::TestoDataBreve(al);
                if (!periodo.empty()) {
                    Griglia->AddCell(clsString::FromStdString(periodo), Stile(*this, "subentri"));
                    Griglia->AddCell(clsString(), vuote);
                    Griglia->SelectNextRow();
                    // Holders are written as owner : usufructuary / tenant, and a role without a
                    // positive id is left out.
                    clsString titolari = titolare(GetFieldAsInt(riga, "idProprietario"));
                    if (const int usufruttuario = GetFieldAsInt(riga, "idUsufruttuario"); usufruttuario > 0)
                        titolari += clsString(" : ") + titolare(usufruttuario);
                    if (const int affittuario = GetFieldAsInt(riga, "idAffittuario"); affittuario > 0)
                        titolari += clsString(" / ") + titolare(affittuario);
                    Griglia->AddCell(titolari, Stile(*this, "etichette"));
                    Griglia->AddCell(clsString(), vuote);
                    Griglia->SelectNextRow();
                }
            }
            // Takes only the sums of the roles this person holds. With 80 for the owner and 20 for
            // the tenant, the owner gets 80, or 100 when the same person is both.
            db::Currency quota;
            if (idPersona == GetFieldAsInt(riga, "idProprietario"))
                quota.Val += GetFieldAsCurrency(riga, "TotSaldoPro").Val;
            if (idPersona == GetFieldAsInt(riga, "idAffittuario"))
                quota.Val += GetFieldAsCurrency(riga, "TotSaldoAff").Val;
            if (idPersona == GetFieldAsInt(riga, "idUsufruttuario"))
                quota.Val += GetFieldAsCurrency(riga, "TotSaldoUsu").Val;
            // The share goes into all four sums at once, so closing a group never has to pass its
            // sum upwards. The last one is not reset and becomes the grand total.
            for (db::Currency* somma : {&sommaTabella, &sommaUnita, &sommaPersona, &totale})
                somma->Val += quota.Val;
            // The keys are saved last, because the comparisons above need those of the previous
            // record.
            persona = idPersona;
            unita = idUnita;
            tabella = idTabella;
            dalPrecedente = dal;
            return true;
        });
        // The grand total is printed even when it is zero, starting like a new person with the
        // same page break setting.
        Griglia->SelectNextRow(true, salto, 0);
        Griglia->AddCell(clsString("TOTALE CONDOMINIO:"), Stile(*this, "etichette"));
        Griglia->AddCell(importo(totale, invertiSaldi), Stile(*this, "totali"));
    } catch (const std::exception& errore) {
        // An exception from reading or printing is reported to the user; rows already added stay
        // in the grid, and the title is still set afterwards.
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    ImpostaTitoloAnteprima(titolo);
}
