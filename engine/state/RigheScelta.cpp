/*
 * Turns three sources into picker rows: a string list, a database query and an engine archive's
 * query. Each row holds the text shown, a folded copy for comparing and an integer id. The two
 * query readers join the columns with " | ", clean the result with TestoRigaScelta and then fold
 * it, while the list reader folds its text uncleaned. A query that does not open ends in
 * ElencoNonLeggibile, so an empty result means there were no rows. Nothing is kept between calls.
 */
#include "engine/state/RigheScelta.h"

#include "engine/common/QtText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"


#include <algorithm>
#include <memory>
#include <stdexcept>

using vornbase::clsString;

namespace {

// Only a text holding a tab or an empty pair of brackets has a piece to lose in the middle.
bool DaPulire(const QString& testo)
{
    // A cheap test that spares most texts the replacements. It may answer true for nothing: "f()"
    // passes here, but TestoRigaScelta removes brackets only after a space, so that text stays
    // whole.
    char16_t prima = 0;
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (u == u'\t' || (prima == u'(' && u == u')') || (prima == u'<' && u == u'>') ||
            (prima == u'[' && u == u']') || (prima == u'{' && u == u'}'))
            return true;
        prima = u;
    }
    return false;
}

// The text case-folded: plain ASCII letters by themselves, any other text through Qt.
QString Piegato(const QString& testo)
{
    // The buffer starts unwritten. Folding ASCII keeps the length, so a loop that runs to its end
    // has filled each position.
    QString piegato(testo.size(), Qt::Uninitialized);
    char16_t* scritto = reinterpret_cast<char16_t*>(piegato.data());
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        // One character outside ASCII drops the buffer and folds the whole text again through Qt.
        if (u >= 0x80)
            return testo.toCaseFolded();
        *scritto++ = u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + (u'a' - u'A')) : u;
    }
    return piegato;
}

}  // namespace

QString TestoRigaScelta(const QString& composto)
{
    QString testo = composto;
    if (DaPulire(testo)) {
        // Tabs go first: "Ditta\t()" becomes "Ditta ()", which the loop below can then cut to
        // "Ditta".
        testo.replace(QChar('\t'), QChar(' '));
        for (const QLatin1String vuote : {QLatin1String(" ()"), QLatin1String(" <>"), QLatin1String(" []"),
                                          QLatin1String(" {}")})
            testo.replace(vuote, QString());
    }
    // A last piece the row's expression left empty leaves its separator behind.
    for (;;) {
        // Spaces and bars are peeled off in turn until neither is last: "A | B | " becomes "A | B
        // |", then "A | B ", then "A | B". A text made only of separators ends up empty.
        while (testo.endsWith(QLatin1Char(' ')))
            testo.chop(1);
        if (testo.endsWith(QLatin1Char('|')))
            testo.chop(1);
        else
            break;
    }
    return testo;
}

std::vector<RigaScelta> RigheElenco(const vornbase::clsStrings& elenco)
{
    std::vector<RigaScelta> righe;
    righe.reserve(static_cast<std::size_t>(elenco.Count()));
    for (int i = 0; i < elenco.Count(); ++i) {
        QString testo = condavero::ToQt(elenco.GetValueAt(i));
        // The id is the position in the list, from 0, so callers can go back to the entry with it.
        righe.push_back({testo, Piegato(testo), i});
    }
    return righe;
}

void ElencoNonLeggibile(const std::string& motivo)
{
    throw std::runtime_error("Impossibile leggere l'elenco da scegliere: " + motivo);
}

std::vector<std::string> ColonneDi(const clsString& colonne)
{
    std::vector<std::string> nomi;
    const std::string elenco = colonne.ToStdString();
    // The end of the text counts as a last comma, and empty names are skipped. With "Nome,,Data"
    // the pieces end at 4, 5 and 10: the second is empty, and the start then moves to 11, past the
    // size of 10, which ends the loop. Spaces around a name are kept as part of it.
    for (std::size_t inizio = 0; inizio <= elenco.size();) {
        const std::size_t fine = std::min(elenco.find(',', inizio), elenco.size());
        if (fine > inizio)
            nomi.push_back(elenco.substr(inizio, fine - inizio));
        inizio = fine + 1;
    }
    return nomi;
}

namespace {

// A column's text after the row's others, a blank one left out.
void Accoda(QString& testo, const QString& pezzo)
{
    if (pezzo.isEmpty())
        return;
    // The separator depends on the text so far and not on the column's position, so a blank first
    // column leaves no bar in front.
    if (!testo.isEmpty())
        testo += QStringLiteral(" | ");
    testo += pezzo;
}

// A column found once before the rows are read; its field then gives the value of the current row.
// The pointer is valid only while the query lives.
struct Colonna {
    db::TField* Campo;
    bool Bollettino;
};

// The row's text converted piece by piece, for a row with a piece that opens with a byte order mark, which that
// piece's own conversion drops.
QString TestoAPezzi(const std::vector<Colonna>& colonne, clsString& codice)
{
    // Reads the current row a second time, so it must choose and convert the pieces as RigheQuery
    // does, or the same data would show differently.
    QString testo;
    for (const Colonna& colonna : colonne) {
        if (colonna.Campo->IsNull())
            continue;
        QString pezzo;
        if (colonna.Bollettino)
            pezzo = condavero::ToQt(codice.AssignBase36Code(colonna.Campo->AsLargeInt(), 5));
        else
            pezzo = QString::fromStdString(db::IsTextType(colonna.Campo->DataType()) ? colonna.Campo->AsString()
                                                                                      : colonna.Campo->DisplayText());
        Accoda(testo, pezzo);
    }
    return testo;
}

}  // namespace

std::vector<RigaScelta> RigheQuery(const std::string& sql, const std::vector<std::string>& nomiColonne,
                                   const std::string& campoChiave)
{
    std::vector<RigaScelta> righe;
    std::unique_ptr<db::TDataSet> query(DbQuery(sql, true));
    if (query == nullptr)
        ElencoNonLeggibile(sqlEngine != nullptr ? sqlEngine->LastError() : std::string());
    std::vector<Colonna> colonne;
    // A name the query does not have is skipped without an error, and its column is just missing
    // from the text.
    for (const std::string& nome : nomiColonne)
        if (db::TField* campo = query->FindField(nome))
            colonne.push_back({campo, QString::fromStdString(nome).compare(QStringLiteral("idBollettino"),
                                                                           Qt::CaseInsensitive) == 0});
    db::TField* chiave = query->FindField(campoChiave);
    // A negative record count is raised to 0, because cast to an unsigned size it would ask for a
    // huge reserve.
    righe.reserve(static_cast<std::size_t>(std::max(0, query->RecordCount())));
    clsString codice;
    // The row's pieces joined as bytes and converted once.
    std::string composto;
    for (query->First(); !query->Eof(); query->Next()) {
        composto.clear();
        bool aPezzi = false;
        for (const Colonna& colonna : colonne) {
            if (colonna.Campo->IsNull())
                continue;
            const std::string pezzo =
                colonna.Bollettino
                    ? condavero::ToQt(codice.AssignBase36Code(colonna.Campo->AsLargeInt(), 5)).toStdString()
                : db::IsTextType(colonna.Campo->DataType()) ? colonna.Campo->AsString()
                                                            : colonna.Campo->DisplayText();
            if (pezzo.empty())
                continue;
            // One such piece is enough to give up the joined bytes for the whole row: past the
            // start of the text, the mark would stay in as a character.
            aPezzi = aPezzi || pezzo.starts_with("\xEF\xBB\xBF");
            if (!composto.empty())
                composto += " | ";
            composto += pezzo;
        }
        QString testo =
            TestoRigaScelta(aPezzi ? TestoAPezzi(colonne, codice) : QString::fromStdString(composto));
        // A missing key column or a null key gives id 0, which ScegliDaQuery treats as no choice.
        const int id = chiave != nullptr && !chiave->IsNull() ? chiave->AsInteger() : 0;
        // Folded before the push, since the text is moved away there.
        QString confronto = Piegato(testo);
        righe.push_back({std::move(testo), std::move(confronto), id});
    }
    return righe;
}

std::vector<RigaScelta> RigheArchivio(ferrolo::clsArchivio& archivio, const std::string& sql,
                                                                 const std::vector<std::string>& nomiColonne,
                                                                 const std::string& campoChiave)
{
    std::vector<RigaScelta> righe;
    // A negative handle means the query did not open. It is checked before the guard below exists,
    // so only an open query is closed.
    const int query = archivio.SqlQuery(clsString::FromStdString(sql), false, clsString());
    if (query < 0)
        ElencoNonLeggibile(archivio.GetLastError().ToStdString());
    // Closed however the reading ends.
    struct Chiusura {
        ferrolo::clsArchivio& Archivio;
        int Query;
        ~Chiusura() { Archivio.SqlClose(Query); }
    } chiusura{archivio, query};
    const clsString chiave = clsString::FromStdString(campoChiave);
    for (archivio.SqlFirst(query); !archivio.SqlEof(query); archivio.SqlNext(query)) {
        QString testo;
        // Columns are read by name on each row and as the archive's own text, with no base 36
        // conversion like the one RigheQuery makes.
        for (const std::string& nome : nomiColonne) {
            const QString pezzo =
                condavero::ToQt(archivio.SqlGetTextFieldByName(query, clsString::FromStdString(nome), 0));
            Accoda(testo, pezzo);
        }
        testo = TestoRigaScelta(testo);
        QString confronto = Piegato(testo);
        righe.push_back({std::move(testo), std::move(confronto), archivio.SqlGetIntFieldByName(query, chiave, 0)});
    }
    return righe;
}
