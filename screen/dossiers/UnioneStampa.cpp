/*
 * Runs the merge: for each row of the main select it copies the template into a working page,
 * fills the macros and the table blocks, then either appends the page to one joined document or
 * publishes it in a dossier. EseguiUnione drives the steps and relies on the query text prepared
 * by PreparaDatiUnione. For each row the sub-query values go into the shared `clsMacros` before
 * the macros of the page are replaced, and the table blocks come last. Row values enter the SQL
 * only through Parametro, which accepts nothing but integers.
 */
#include "screen/dossiers/UnioneStampa.h"

#include "engine/VornBase/clsString.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsMacros.h"
#include "screen/dossiers/MacroDocumento.h"
#include "screen/dossiers/UnioneDati.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/platform/rtf/Rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <cctype>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Trims blanks at both ends, not tabs: "  42 " gives "42". A text of blanks alone returns early,
// because there is no first position to cut from.
std::string Spazi(std::string testo)
{
    const std::size_t inizio = testo.find_first_not_of(' ');
    if (inizio == std::string::npos)
        return {};
    return testo.substr(inizio, testo.find_last_not_of(' ') - inizio + 1);
}

// The value of the row's column named by the parameter without its "#", when it is an integer: only numbers go
// into the SQL text.
std::optional<std::string> Parametro(db::TDataSet* riga, const std::string& parametro)
{
    // "#Per_idPersona#" becomes `Per_idPersona`, the name of the column in the main select.
    std::string colonna;
    for (char c : parametro)
        if (c != '#')
            colonna += c;
    if (riga == nullptr || colonna.empty() || riga->FindField(colonna) == nullptr)
        return std::nullopt;
    const std::string valore = Spazi(GetFieldAsString(riga, colonna).ToStdString());
    // One leading minus is allowed: "-12" passes, while "-" alone fails because its length does
    // not exceed the sign. The limit of 18 characters keeps the number within 64 bits.
    const std::size_t cifre = !valore.empty() && valore.front() == '-' ? 1 : 0;
    if (valore.size() <= cifre || valore.size() > 18)
        return std::nullopt;
    for (std::size_t i = cifre; i < valore.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(valore[i])))
            return std::nullopt;
    return valore;
}

// Every occurrence of the text, without regard to case.
std::string SostituisciSenzaCaso(const std::string& testo, const std::string& cerca, const std::string& con)
{
    // Without this the loop would never end: an empty text is found at every position and `da`
    // would not advance.
    if (cerca.empty())
        return testo;
    // The search runs on lowered copies and the cutting on the original. Lowering byte by byte
    // keeps the length, so the positions are valid in both.
    std::string minuscolo = testo;
    std::string chiave = cerca;
    for (char& c : minuscolo)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : chiave)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string out;
    std::size_t da = 0;
    for (std::size_t p = minuscolo.find(chiave); p != std::string::npos; p = minuscolo.find(chiave, da)) {
        out += testo.substr(da, p - da) + con;
        // Continues after the match in the original text, so a value just inserted is never
        // searched again.
        da = p + chiave.size();
    }
    return out + testo.substr(da);
}

// The parameters split at commas, single quotes protecting them.
std::vector<std::string> Parametri(const std::string& testo)
{
    // Starts with one part, so an empty text gives one empty part, which RiempiTabelle skips. The
    // quotes stay in the parts: "a,'b,c',d" gives a, 'b,c' and d.
    std::vector<std::string> parti(1);
    bool apice = false;
    for (char c : testo) {
        if (c == '\'')
            apice = !apice;
        if (c == ',' && !apice)
            parti.emplace_back();
        else
            parti.back() += c;
    }
    return parti;
}

// `childFrames` lists only the direct children, so the recursion is what reaches tables inside
// other frames or cells.
void Tabelle(QTextFrame* cornice, std::vector<QTextTable*>& tabelle)
{
    for (QTextFrame* figlia : cornice->childFrames()) {
        if (auto* tabella = qobject_cast<QTextTable*>(figlia))
            tabelle.push_back(tabella);
        Tabelle(figlia, tabelle);
    }
}

// Only a table with one of these exact names, and with at least one row under the first, is filled
// with data rows.
bool Blocco(const QTextTable& tabella)
{
    const QString nome = rtf::NomeTabella(tabella);
    if (nome != QStringLiteral("[MOVIMENTI]") && nome != QStringLiteral("[VERSAMENTI]"))
        return false;
    if (tabella.rows() < 2)
        return false;
    const QTextTableCell prima = tabella.cellAt(1, 0);
    // For a merged cell `cellAt` returns the cell that covers the position, so a first cell merged
    // with the heading would report row 0 and is refused here.
    return prima.row() == 1 && prima.column() == 0 && prima.rowSpan() == 1 && prima.columnSpan() == 1;
}

// Selects from the first to the last position inside the cell, so the fragment holds the content
// without the cell itself.
QTextDocumentFragment Contenuto(const QTextTableCell& cella)
{
    QTextCursor selezione = cella.firstCursorPosition();
    selezione.setPosition(cella.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return selezione.selection();
}

// The last row is the model. With a heading and a model row, three records append rows 2, 3 and 4;
// then row 1 is removed, leaving the heading and three filled rows. With no records only the
// heading remains.
void RiempiTabella(clsMacros& macro, QTextTable& tabella, db::TDataSet& righe)
{
    const int modello = tabella.rows() - 1;
    // Formats and contents are saved once, before any row is added, so each new row starts from
    // the unfilled macros.
    std::vector<std::pair<QTextTableCellFormat, QTextDocumentFragment>> celle;
    for (int c = 0; c < tabella.columns(); ++c) {
        const QTextTableCell cella = tabella.cellAt(modello, c);
        celle.emplace_back(cella.format().toTableCellFormat(), Contenuto(cella));
    }
    for (; !righe.Eof(); righe.Next()) {
        tabella.appendRows(1);
        const int nuova = tabella.rows() - 1;
        for (int c = 0; c < tabella.columns(); ++c) {
            QTextTableCell cella = tabella.cellAt(nuova, c);
            cella.setFormat(celle[static_cast<std::size_t>(c)].first);
            cella.firstCursorPosition().insertFragment(celle[static_cast<std::size_t>(c)].second);
        }
        QTextCursor cursore = tabella.cellAt(nuova, 0).firstCursorPosition();
        // Table 1 is the second macro list of the type, the one for the rows of the block.
        ValorizzaMacro(macro, cursore, false, 1, &righe);
    }
    // The index is still right because the new rows were all added below the model.
    tabella.removeRows(modello, 1);
}

// The step in progress, shown in the error message. The numbers are labels and do not grow in
// order: each row starts again from 10.
struct Fase {
    int numero = 1;
};

}  // namespace

void ValoriSottoQuery(clsMacros& macro, const DatiUnione& dati, db::TDataSet* riga)
{
    for (const auto& [chiave, testo] : dati.SottoQuery) {
        const std::size_t dueppunti = chiave.find(':');
        const std::string nome = chiave.substr(0, dueppunti);
        const std::string parametro = dueppunti == std::string::npos ? std::string() : chiave.substr(dueppunti + 1);
        const auto valore = Parametro(riga, parametro);
        if (!valore)
            continue;
        std::unique_ptr<db::TDataSet> query(DbQuery(condavero::SostituisciTesto(testo, parametro, *valore), true));
        if (!query)
            continue;
        // Each value is followed by a blank: interiors 3 and 5 give "3 5 ". A query without rows
        // sets an empty text, so the value of the previous recipient does not remain.
        std::string accumulo;
        for (; !query->Eof(); query->Next())
            if (query->FindField(nome) != nullptr)
                accumulo += GetFieldAsString(query.get(), nome).ToStdString() + " ";
        macro.ImpostaValoreMacro(0, "#" + nome + "#", accumulo);
    }
}

// Does something only when the type supplies both the table's select and its parameters, as type
// 10 does.
void RiempiTabelle(clsMacros& macro, const DatiUnione& dati, db::TDataSet* riga, QTextDocument& pagina)
{
    if (dati.SqlTabella.empty() || dati.ParametriTabella.empty())
        return;
    std::vector<QTextTable*> tabelle;
    Tabelle(pagina.rootFrame(), tabelle);
    for (QTextTable* tabella : tabelle) {
        if (!Blocco(*tabella))
            continue;
        // Each table starts from the text with its placeholders and runs its own query, since
        // filling a table reads the data set to its end.
        std::string sql = dati.SqlTabella;
        bool valida = true;
        for (const std::string& parametro : Parametri(dati.ParametriTabella)) {
            if (parametro.empty())
                continue;
            const auto valore = Parametro(riga, parametro);
            if (!valore) {
                // One unusable parameter is enough to skip the table, so no query runs with a
                // placeholder still in its text.
                valida = false;
                break;
            }
            sql = SostituisciSenzaCaso(sql, parametro, *valore);
        }
        if (!valida)
            continue;
        std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
        if (righe)
            RiempiTabella(macro, *tabella, *righe);
    }
}

void AggiungiPagina(QTextDocument& unione, const QTextDocument& pagina, bool prima, bool salto)
{
    QTextCursor fine(&unione);
    fine.movePosition(QTextCursor::End);
    // A cleared document already has one empty block, which the first page uses. Later pages need
    // a new one, with default formats so that it does not inherit those of the previous page's
    // last paragraph.
    if (!prima)
        fine.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // Taken before the copy, because the page break must go on the block where the page begins.
    const int inizio = fine.position();
    CopiaDocumento(pagina, unione, true);
    if (salto) {
        QTextCursor primoBlocco(&unione);
        primoBlocco.setPosition(inizio);
        QTextBlockFormat formato;
        formato.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // Merging sets only the page break and leaves the paragraph's alignment and margins as
        // they were copied.
        primoBlocco.mergeBlockFormat(formato);
    }
}

EsitoUnione EseguiUnione(const QTextDocument& modello, QTextDocument& unione, clsMacros& macro,
                         const ContestoUnione& contesto, const SceltaUnione& scelte, const ParametriUnione& parametri)
{
    EsitoUnione esito;
    // Declared outside the `try` so that the handler can still read the step reached.
    Fase fase;
    unione.clear();
    if (const auto pagina = rtf::LeggiPagina(modello))
        rtf::ImpostaPagina(unione, *pagina);
    try {
        PreparaMacro(macro, contesto.Tipo);
        const DatiUnione dati = PreparaDatiUnione(contesto, macro, scelte);
        fase.numero = 2;
        // `MostraUnione` is still unset here, so a cancelled choice or an empty select differs
        // from a query that ran and found no rows.
        if (dati.Interrotta || dati.Sql.empty())
            return esito;
        fase.numero = 3;
        esito.MostraUnione = true;
        std::unique_ptr<db::TDataSet> righe(DbQuery(dati.Sql, true));
        if (!righe)
            return esito;
        const int totale = righe->RecordCount();
        // With `daPagina` 3 and `numPagine` 2, rows 1 and 2 are skipped, 3 and 4 are produced, and
        // 5 ends the loop because 5 >= 3+2. With `daPagina` 0 the count starts from row 1.
        const int primo = std::max(parametri.daPagina, 1);
        bool saltoInAttesa = false;
        int condominioPrecedente = -1;
        int fascicolo = 0;
        QTextDocument pagina;
        for (int i = 1; !righe->Eof(); ++i, righe->Next()) {
            fase.numero = 10;
            condavero::AvanzaProgresso();
            if (parametri.daPagina > 0 && i < parametri.daPagina)
                continue;
            if (parametri.numPagine > 0 && i >= primo + parametri.numPagine)
                break;
            // The page is taken from the template again for each row, since filling it replaced
            // the macros with the previous row's values.
            CopiaDocumento(modello, pagina, false);
            condavero::MostraAvanzamento(
                vornbase::clsString(("Record " + std::to_string(i) + "/" + std::to_string(totale)).c_str()));
            // Must come before the macros of the page are replaced, which is when the values set
            // here are used.
            ValoriSottoQuery(macro, dati, righe.get());
            fase.numero = 4;
            QTextCursor cursore(&pagina);
            ValorizzaMacro(macro, cursore, true, 0, righe.get());
            fase.numero = 5;
            RiempiTabelle(macro, dati, righe.get(), pagina);
            if (parametri.fascicoli == nullptr) {
                AggiungiPagina(unione, pagina, esito.Prodotti == 0, saltoInAttesa);
                // The break is decided on this row but applied to the next page, so none is left
                // hanging after the last one. With `saltoPagina` 2, page 3 starts on a new sheet.
                // Zero means no breaks and is tested before the division.
                saltoInAttesa = parametri.saltoPagina > 0 && i % parametri.saltoPagina == 0;
            } else {
                fase.numero = 6;
                const int condominio = righe->FindField("Con_idCondominio") != nullptr
                                           ? GetFieldAsInt(righe.get(), "Con_idCondominio")
                                           : 0;
                // The previous value starts at -1, so the first row always opens a dossier, even
                // with condominium 0 when the column is missing. After that a new one opens at
                // each change, so a condominium has a single dossier only if its rows are
                // adjacent.
                if (condominio != condominioPrecedente)
                    fascicolo = parametri.fascicoli->NuovoFascicolo(condominio, parametri.addebitaAlCondominio);
                condominioPrecedente = condominio;
                fase.numero = 7;
                const int persona = dati.TipoDestinatario == 1 && righe->FindField("Per_idPersona") != nullptr
                                        ? GetFieldAsInt(righe.get(), "Per_idPersona")
                                        : 0;
                fase.numero = 8;
                parametri.fascicoli->Pubblica(fascicolo, persona, pagina);
            }
            ++esito.Prodotti;
        }
    } catch (const std::exception& errore) {
        // A type 7 merge without a meeting arrives here with phase 1 and its own text. `Prodotti`
        // keeps the count of the pages completed before the error, and these are not undone.
        esito.Errore = std::string("Si \xe8 verificato un errore!\n\nfase=") + std::to_string(fase.numero) + "\n\n" +
                       errore.what();
        condavero::MostraMessaggio(vornbase::clsString(esito.Errore.c_str()), true, false);
    }
    return esito;
}
