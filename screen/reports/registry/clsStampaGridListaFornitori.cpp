/*
 * Fills a four-column grid with suppliers, either in one list by name or, in variant 1, under a
 * heading for each supplier type. ImpostaStili declares the widths and the filters as variables,
 * and CreaRighe turns the filters into SQL conditions before it runs a single query. For each row
 * the helpers at the top build the text of the company, address and tribute cells from the current
 * record. They only read the record, so they depend on the loop having placed it.
 */
#include "screen/reports/registry/clsStampaGridListaFornitori.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

using vornbase::clsString;
using namespace anagrafiche;

namespace {

// The address on one line: street, second line, then postcode, town and province when there is a postcode.
clsString IndirizzoUnaRiga(db::TDataSet* r)
{
    clsString testo = GetFieldAsString(r, "Indirizzo");
    const clsString secondo = GetFieldAsString(r, "Indirizzo2");
    if (!secondo.IsEmpty())
        testo = testo + " " + secondo;
    // The postcode decides whether town and province appear at all. "Via Roma 1", "Scala B",
    // 00100, Roma and RM give "Via Roma 1 Scala B, 00100 Roma (RM)"; without the postcode the text
    // stops at "Scala B".
    const clsString cap = GetFieldAsString(r, "CAP");
    if (!cap.IsEmpty()) {
        testo = testo + ", " + cap + " " + GetFieldAsString(r, "Comune");
        const clsString provincia = GetFieldAsString(r, "Provincia");
        if (!provincia.IsEmpty())
            testo = testo + " (" + provincia + ")";
    }
    return testo;
}

// The company and, when asked, its codes, bank account and birth data.
clsString Ditta(db::TDataSet* r, bool dettaglio)
{
    clsString testo = GetFieldAsString(r, "Ditta");
    if (!dettaglio)
        return testo;
    // The labels of the two codes are printed even when the codes are empty, while the IBAN and
    // birth lines below appear only when there is something to show.
    testo = testo + "\nCF:" + GetFieldAsString(r, "CF") + " PIVA:" + GetFieldAsString(r, "PIVA");
    const clsString iban = GetFieldAsString(r, "IBAN");
    if (!iban.IsEmpty())
        testo = testo + "\nIBAN: " + iban;
    // The town of birth alone decides whether the birth line is printed; a date without a town is
    // left out.
    const clsString comune = GetFieldAsString(r, "NascitaComune");
    if (!comune.IsEmpty())
        testo = testo + "\nNato il " + TestoGiorno(r, "NascitaData", true) + " a " + comune + " (" +
                GetFieldAsString(r, "NascitaProvincia") + ")";
    return testo;
}

// The tribute code and, when the type has one, its limit with a decimal point.
clsString Ritenuta(db::TDataSet* r)
{
    clsString testo = GetFieldAsString(r, "CodiceTributo");
    const double limite = Numero(r, "Limite");
    // A limit of zero counts as no limit, and the cell then holds the code alone.
    if (limite != 0) {
        std::string numero = condavero::TestoNumero(limite, -1);
        // The text of the number may carry a decimal comma, so 25,82 is shown as 25.82. The byte
        // added after it is the euro sign in Windows-1252.
        std::replace(numero.begin(), numero.end(), ',', '.');
        testo = testo + " " + clsString::FromStdString(numero) + "\x80";
    }
    return testo;
}

}  // namespace

void clsStampaGridListaFornitori::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "etichette", "etichette", "spazi", "voci"});
    // The widths are repeated as fallbacks in CreaRighe and must be kept equal there. An empty
    // tipofornitore or AttiviDal means that the filter is off.
    DichiaraVariabili(*this, {{"colonnaditta", "800"},
                              {"colonnaindirizzo", "500"},
                              {"colonnatelefono", "250"},
                              {"colonnaritenuta", "250"},
                              {"tipofornitore", ""},
                              {"dettaglio", "No"},
                              {"delcondominio", "No"},
                              {"AttiviDal", ""}});
}

void clsStampaGridListaFornitori::CreaRighe()
{
    condavero::clsMouseWait attesa;
    Griglia->DestroyRows();
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    const bool perTipo = Variante() == 1;
    const clsString titolo(perTipo ? "Lista Fornitori per Tipo" : "Lista Fornitori");
    try {
        const bool dettaglio = Griglia->GetVarBool(clsString("dettaglio"), false);
        const bool delCondominio = Griglia->GetVarBool(clsString("delcondominio"), false);
        const std::string tipo = Griglia->GetVarStr(clsString("tipofornitore")).ToStdString();
        StampaTestataGriglia(titolo, !delCondominio, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        Griglia->SetTitleRows(1);
        const std::pair<const char*, int> colonne[] = {
            {"colonnaditta", 800}, {"colonnaindirizzo", 500}, {"colonnatelefono", 250}, {"colonnaritenuta", 250}};
        for (int i = 0; i < 4; ++i)
            Griglia->SetColumnWidthDmm(i, Griglia->GetVarInt(clsString(colonne[i].first), colonne[i].second));
        Griglia->SelectFirstCell();
        // The literal is split after the first separator because a hex escape takes in every hex
        // digit that follows, and the E of EMAIL is one. The L of LIMITE is not, so the last
        // heading needs no split.
        for (const char* testo : {"DITTA", "INDIRIZZO", "TELEFONO\xA7" "EMAIL", "COD.TRIBUTO\xA7LIMITE \x80"})
            Griglia->AddCell(clsString(testo), Stile(*this, "titoli"));
        Griglia->SelectNextRow(true, false, 0);

        // Each active filter adds one condition here, and a supplier must meet all of them.
        std::vector<std::string> condizioni;
        // A subquery is used rather than a join, so a supplier linked more than once still gives
        // one row.
        if (delCondominio)
            condizioni.push_back(
                "Fornitori.idFornitore in (select idFornitore from FornitoriCondominio where idCondominio=" +
                std::to_string(Gestione.idCondominio) + ")");
        // The type filter counts only in the list by type; the plain list ignores tipofornitore
        // even when it is set.
        if (perTipo && !tipo.empty())
            condizioni.push_back(condavero::CondizioneLike("TipoFornitori.Tipo", tipo));
        const db::TDateTime attiviDal =
            condavero::DataVariabile("AttiviDal", Griglia->GetVarStr(clsString("AttiviDal")).ToStdString());
        // A zero date means no limit. Otherwise a supplier stays if at least one ledger entry is
        // dated on that day or later.
        if (attiviDal.Val != 0)
            condizioni.push_back("Fornitori.idFornitore in(select idFornitore from Movimenti where Data>=" +
                                 DbDate(attiviDal, false) + ")");
        std::string sql =
            "select Fornitori.idFornitore,Fornitori.Ditta,Fornitori.Indirizzo,Fornitori.Indirizzo2,Fornitori.CAP,"
            "Fornitori.Comune,Fornitori.Provincia,Fornitori.Telefono,Fornitori.email,Fornitori.CF,Fornitori.PIVA,"
            "Fornitori.IBAN,Fornitori.NascitaComune,Fornitori.NascitaProvincia,Fornitori.NascitaData,"
            "Fornitori.idTipo,TipoFornitori.idTipoFornitore,TipoFornitori.Tipo,TipoFornitori.CodiceTributo,"
            "TipoFornitori.Limite from Fornitori left join TipoFornitori on "
            "TipoFornitori.idTipoFornitore=Fornitori.idTipo";
        // The first condition opens the where clause and the others are joined with and. Two
        // conditions A and B give " where A and B", and an empty list adds nothing.
        for (std::size_t i = 0; i < condizioni.size(); ++i)
            sql += (i == 0 ? " where " : " and ") + condizioni[i];
        // In the list by type the name of the type leads the order, so the rows of a type are
        // adjacent as long as type names are distinct, and suppliers without a type come first.
        // The supplier id at the end fixes the order of equal names.
        sql += perTipo ? " order by " + sqlEngine->SqlNullsFirst("TipoFornitori.Tipo") + "," +
                             sqlEngine->SqlNullsFirst("Fornitori.Ditta") + "," +
                             sqlEngine->SqlNullsFirst("TipoFornitori.idTipoFornitore") + ",Fornitori.idFornitore"
                       : " order by " + sqlEngine->SqlNullsFirst("Fornitori.Ditta") + ",Fornitori.idFornitore";
        const auto righe = Righe(sql);
        // The style is looked up once, before the loop, as every data row uses the same one.
        const int voci = Stile(*this, "voci");
        // The id of a missing type can equal the starting value of tipoPrecedente, so comparing
        // ids alone could skip the heading of a first group without a type. This flag forces a
        // heading on the first row.
        bool primo = true;
        int tipoPrecedente = 0;
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = righe.get();
            if (perTipo) {
                const int idTipo = GetFieldAsInt(r, "idTipoFornitore");
                if (primo || idTipo != tipoPrecedente) {
                    const clsString nome = GetFieldAsString(r, "Tipo");
                    // The heading fills only the first cell of its row; the move to the next row
                    // keeps the supplier from starting in the second column.
                    Griglia->AddCell(nome.IsEmpty() ? clsString("* Senza Categoria *") : nome, voci);
                    Griglia->SelectNextRow(true, false, 0);
                    tipoPrecedente = idTipo;
                    primo = false;
                }
            }
            Griglia->AddCell(Ditta(r, dettaglio), voci);
            Griglia->AddCell(IndirizzoUnaRiga(r), voci);
            const clsString email = GetFieldAsString(r, "email");
            // The line break is added only together with an email, so a telephone alone leaves no
            // blank line in the cell.
            Griglia->AddCell(email.IsEmpty() ? GetFieldAsString(r, "Telefono")
                                             : GetFieldAsString(r, "Telefono") + "\n" + email,
                             voci);
            // This fourth cell is added even when the supplier has no tribute code, which keeps
            // the row in step with the headings.
            Griglia->AddCell(Ritenuta(r), voci);
            Griglia->SelectNextRow(true, false, 0);
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridListaFornitori::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // The final title is set after the handlers, so it replaces the working title even when the
    // query was refused; the rows already added stay in the grid.
    ImpostaTitoloAnteprima(titolo);
}
