// The readings grid and the opening balances grid of the new-condominium wizard.
#include "screen/forms/registry/WizardCondominioNew.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ItalianFormats.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"

#include <QCoreApplication>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using vornbase::clsString;

namespace {

// A query of the engine, closed and freed at the end of its scope.
class QueryWizard {
public:
    // The pointer may be null, so the callers test the object before their first use of ->; Int,
    // Text and Amount dereference it without a check.
    explicit QueryWizard(const std::string& sql) : dataSet_(DbQuery(sql, true)) {}
    ~QueryWizard() { DbCloseTollerato(dataSet_, "QueryWizard"); }
    QueryWizard(const QueryWizard&) = delete;
    QueryWizard& operator=(const QueryWizard&) = delete;
    db::TDataSet* operator->() const { return dataSet_; }
    explicit operator bool() const { return dataSet_ != nullptr; }
    // A null field reads as 0, the value the loaders take for "no id": a reading or a balance row
    // with a 0 id is skipped.
    int Int(int colonna) const
    {
        const db::TField* campo = dataSet_->Fields(colonna);
        return campo->IsNull() ? 0 : static_cast<int>(campo->AsLargeInt());
    }
    QString Text(int colonna) const
    {
        const db::TField* campo = dataSet_->Fields(colonna);
        return campo->IsNull() ? QString() : QString::fromStdString(campo->AsString()).trimmed();
    }
    db::Currency Amount(int colonna) const { return DbFieldCurrency(dataSet_->Fields(colonna)); }

private:
    db::TDataSet* dataSet_;
};

// Comma decimals, no thousands marks, up to four decimals.
QString TestoImporto(db::Currency importo)
{
    // Val counts ten-thousandths: 12500 gives "1" and the remainder 2500, hence "1,25".
    const std::int64_t valore = importo.Val;
    // Negating the lowest 64-bit value would overflow, so one is added before the sign change and
    // given back once the number is unsigned: -12500 becomes 12499, then 12500.
    const std::uint64_t assoluto = valore < 0 ? static_cast<std::uint64_t>(-(valore + 1)) + 1 : static_cast<std::uint64_t>(valore);
    QString testo = QString::number(assoluto / 10000);
    std::uint64_t decimali = assoluto % 10000;
    if (decimali != 0) {
        // Padding to four digits keeps the zeros after the comma: 500 becomes "0500" and, without
        // its trailing zeros, "05", so the amount reads "0,05" and not "0,5". The loop stops at a
        // digit other than zero because the remainder is not zero here.
        QString cifre = QStringLiteral("%1").arg(decimali, 4, 10, QLatin1Char('0'));
        while (cifre.endsWith(QLatin1Char('0')))
            cifre.chop(1);
        testo += QLatin1Char(',') + cifre;
    }
    return valore < 0 ? QLatin1Char('-') + testo : testo;
}

// A balance as the program's grids show amounts: two decimals and thousands marks.
QString TestoSaldoGriglia(db::Currency importo)
{
    return QString::fromStdString(db::formats::FormatCurrency("#,##0.00", importo));
}

// An amount typed in a grid with at most `decimali` decimals and the digits a real column keeps exactly; none when
// the text is not one.
std::optional<db::Currency> ImportoDaTesto(const clsString& testo, int decimali)
{
    // Two conditions must hold: the text parses with the decimals allowed, and its digits survive
    // storage in a real column. The caller gets the same empty result for either failure;
    // DiRifiutoLettura parses again to tell them apart.
    const std::optional<std::int64_t> importo = vornbase::LeggiImporto(testo.ToStdString(), decimali);
    if (importo && vornbase::EsattoInReale(*importo))
        return db::Currency::FromScaled(*importo);
    return std::nullopt;
}

// The decimals a reading keeps.
constexpr int kDecimaliLettura = 4;

void DiRifiuto(const std::string& testo)
{
    condavero::MostraMessaggio(clsString(vornbase::ImportoNonValido(vornbase::SenzaSpaziAttorno(testo)).c_str()), true,
                               false);
}

void DiRifiutoLettura(const std::string& testo)
{
    // A text that parses here was refused for having too many digits, one that does not parse was
    // never a number; the message follows from that difference.
    const std::string_view scritto = vornbase::SenzaSpaziAttorno(testo);
    const std::optional<std::int64_t> letta = vornbase::LeggiImporto(scritto, kDecimaliLettura);
    const std::string motivo = letta ? vornbase::OltreCifreEsatte(scritto)
                                     : vornbase::ValoreNonValido(scritto, kDecimaliLettura, "una lettura valida");
    condavero::MostraMessaggio(clsString(motivo.c_str()), true, false);
}

// The tab keeps the two ids apart: unit 1 with person 23 and unit 12 with person 3 would otherwise
// both give "123".
std::string ChiaveSaldo(int idUnita, int idPersona)
{
    return std::to_string(idUnita) + "\t" + std::to_string(idPersona);
}

// Used in pairs around a rebuild: updates go off before the cells are filled one by one and come
// back with a single repaint. A path that leaves between the two calls would keep the grid frozen
// on screen.
void Ridisegna(QWidget* griglia, bool acceso)
{
    griglia->setUpdatesEnabled(acceso);
    if (acceso)
        griglia->update();
}

}  // namespace

// Rebuilds the grid and the lists that tie it to the database. IdTabelle[c] stands for grid column
// c + 2, IdUnitaRighe[r] and ordineRighe_[r] for grid row r + 1, and IdLetture[r][c] holds the id
// of the reading in that cell. The other readings methods rely on these offsets, so lists and
// cells must be filled in the same order.
void TfrmWizardCondominioNew::CaricaGrigliaTabelle()
{
    const condavero::clsMouseWait attesa;
    Ridisegna(grdTabelle, false);
    IdTabelle.clear();
    IdUnitaRighe.clear();
    IdLetture.clear();
    ordineRighe_.clear();
    grdTabelle->clear();
    // clear() empties the cells but keeps the grid's size, so the counts are set back by hand.
    // Three columns and two rows leave one blank cell beside the headers even when there are no
    // tables or no units.
    grdTabelle->SetColCount(3);
    grdTabelle->SetRowCount(2);
    grdTabelle->SetCell(0, 0, QStringLiteral("Interno"));
    grdTabelle->SetCell(1, 0, QStringLiteral("Proprietario"));
    grdTabelle->SetCell(2, 0, QString());
    grdTabelle->setColumnWidth(1, 160);
    const std::string anno = std::to_string(Gestione.idEsercizio);
    // The first sort term is false for a null Ordine, so tables without an order come first, then
    // the others by Ordine; name and id settle ties and keep the columns stable between reloads.
    QueryWizard tabelle("select idTabella,Nome,Ordine from Tabelle where idEsercizio=" + anno +
                            " and Tabelle.Tipo in('M','L') order by (Ordine is not null),Ordine,Nome,idTabella");
    if (tabelle) {
        for (; !tabelle->Eof(); tabelle->Next()) {
            IdTabelle.push_back(tabelle.Int(0));
            // The id has already been added, so the first table has size 1 and lands in column 2,
            // right after the two header columns.
            const int colonna = static_cast<int>(IdTabelle.size()) + 1;
            if (colonna >= grdTabelle->columnCount())
                grdTabelle->SetColCount(colonna + 1);
            grdTabelle->setColumnWidth(colonna, 100);
            grdTabelle->SetCell(colonna, 0, tabelle.Text(1));
        }
    }
    QueryWizard unita("select Unita.idUnita,Unita.Ordine,Unita.Interno,Persone.Ordine,Persone.Nominativo from "
                          "Unita left join Persone on Unita.idProprietarioUni=Persone.idPersona where "
                          "Unita.idCondominio=" +
                          std::to_string(Gestione.idCondominio) + " order by (Unita.Ordine is not null),Unita.Ordine,Unita.idUnita");
    if (unita) {
        for (; !unita->Eof(); unita->Next()) {
            IdUnitaRighe.push_back(unita.Int(0));
            ordineRighe_.push_back(unita.Int(1));
            // Each unit gets its own list of reading ids, empty for now. IdLetture must grow
            // together with IdUnitaRighe, since ScriviLettura indexes it after checking only the
            // unit's position.
            IdLetture.emplace_back();
            const int riga = static_cast<int>(IdUnitaRighe.size());
            if (riga >= grdTabelle->rowCount())
                grdTabelle->SetRowCount(riga + 1);
            grdTabelle->SetCell(0, riga, unita.Text(2));
            grdTabelle->SetCell(1, riga, unita.Text(4));
        }
    }
    for (int c = 2; c < grdTabelle->columnCount(); ++c)
        for (int r = 1; r < grdTabelle->rowCount(); ++r)
            grdTabelle->SetCell(c, r, QString());
    // Only readings of the kind chosen in cmbLetture are loaded; a change of TipoLettura therefore
    // needs a full reload.
    QueryWizard letture("select Letture.idLettura,idTabella,idUnita,Lettura from Letture where idEsercizio=" + anno +
                            " and Letture.Tipo=" + std::to_string(TipoLettura));
    if (letture) {
        for (; !letture->Eof(); letture->Next()) {
            const int idTabella = letture.Int(1);
            const int idUnita = letture.Int(2);
            if (idTabella == 0 || idUnita == 0)
                continue;
            const auto colonna = std::find(IdTabelle.begin(), IdTabelle.end(), idTabella);
            const auto riga = std::find(IdUnitaRighe.begin(), IdUnitaRighe.end(), idUnita);
            // The query covers the whole year, so it can return readings of tables or units that
            // have no column or row in this grid; they are passed over.
            if (colonna == IdTabelle.end() || riga == IdUnitaRighe.end())
                continue;
            const auto c = static_cast<std::size_t>(colonna - IdTabelle.begin());
            const auto r = static_cast<std::size_t>(riga - IdUnitaRighe.begin());
            std::vector<int>& ids = IdLetture[r];
            // The lists of ids grow only as far as the last column with a reading; a column beyond
            // the end counts as 0, which is how IdLettura reads it.
            if (ids.size() <= c)
                ids.resize(c + 1, 0);
            // A row without a value leaves the cell empty and never hides the value of another row of the cell.
            const bool valore = !letture->Fields(3)->IsNull();
            if (!valore && ids[c] != 0)
                continue;
            // The id is kept even when the row has no value: the cell looks empty, yet typing in
            // it updates that row instead of inserting a second one.
            ids[c] = letture.Int(0);
            grdTabelle->SetCell(static_cast<int>(c) + 2, static_cast<int>(r) + 1,
                                valore ? TestoImporto(letture.Amount(3)) : QString());
        }
    }
    Ridisegna(grdTabelle, true);
    // As in a string grid the current cell is never a fixed one, and its table's sum shows with the grid.
    const int colonna = std::max(grdTabelle->Col(), grdTabelle->FixedCols());
    const int riga = std::max(grdTabelle->Row(), 1);
    if (colonna < grdTabelle->columnCount() && riga < grdTabelle->rowCount())
        grdTabelle->SelectCell(colonna, riga);
    // Called directly as well, because the sum must be refreshed even when there is no cell to
    // select.
    grdTabelleSelectCell(colonna, riga);
}

// Row and column count from the first unit and the first table, not from the grid's edge. The
// result is a stored id, 0 when the cell has no reading, or -1 when ScriviLettura has inserted one
// whose id has not been read back.
int TfrmWizardCondominioNew::IdLettura(int riga, int colonna) const
{
    if (riga < 0 || colonna < 0 || static_cast<std::size_t>(riga) >= IdLetture.size())
        return 0;
    const std::vector<int>& ids = IdLetture[static_cast<std::size_t>(riga)];
    return static_cast<std::size_t>(colonna) < ids.size() ? ids[static_cast<std::size_t>(colonna)] : 0;
}

// Runs at each change of the typed text and stores it at once. It notes how to undo the typing in
// this cell, parses the text, then inserts, updates or deletes the reading according to the id
// held in IdLetture; if the statement fails, the cell is read again from the database.
void TfrmWizardCondominioNew::ScriviLettura(int riga, int colonna, const clsString& testo)
{
    // A position outside the list gives 0, so a header cell, or the blank column of a grid without
    // tables, ends the method before anything is written.
    const auto valido = [](const std::vector<int>& elenco, int posizione) {
        return posizione >= 0 && static_cast<std::size_t>(posizione) < elenco.size() ? elenco[static_cast<std::size_t>(posizione)] : 0;
    };
    const int idUnita = valido(IdUnitaRighe, riga);
    const int idTabella = valido(IdTabelle, colonna);
    if (idUnita == 0 || idTabella == 0)
        return;
    // The old id is taken before the list is changed: it chooses the statement below and is what
    // mostraMemorizzata starts from after a failure.
    const int idLettura = IdLettura(riga, colonna);
    std::vector<int>& ids = IdLetture[static_cast<std::size_t>(riga)];
    if (ids.size() <= static_cast<std::size_t>(colonna))
        ids.resize(static_cast<std::size_t>(colonna) + 1, 0);
    const std::string anno = std::to_string(Gestione.idEsercizio);
    const std::string chiave = " where idEsercizio=" + anno + " and idTabella=" + std::to_string(idTabella) +
                               " and idUnita=" + std::to_string(idUnita) + " and Tipo=" + std::to_string(TipoLettura);
    // Brings the cell and its id back in line with the database after a failed statement. The old
    // id is restored first, so it still stands if this query yields no data set; otherwise the
    // stored row, or its absence, decides.
    const auto mostraMemorizzata = [&] {
        ids[static_cast<std::size_t>(colonna)] = idLettura;
        QString memorizzato;
        QueryWizard lettura("select idLettura,Lettura from Letture" + chiave);
        if (lettura) {
            if (!lettura->Eof()) {
                ids[static_cast<std::size_t>(colonna)] = lettura.Int(0);
                memorizzato = TestoImporto(lettura.Amount(1));
            } else {
                ids[static_cast<std::size_t>(colonna)] = 0;
            }
        }
        grdTabelle->SetCell(colonna + 2, riga + 1, memorizzato);
    };
    // Runs only at the first change in a cell, before anything is written, so the undo statement
    // describes the state before the typing. In a cell with no reading, typing "1", "12" and "12a"
    // inserts 1, updates it to 12 and refuses the last text; leaving the cell then runs the delete
    // prepared here.
    if (riga != rigaInCorso_ || colonna != colonnaInCorso_) {
        rigaInCorso_ = riga;
        colonnaInCorso_ = colonna;
        ripristino_ = "delete from Letture" + chiave;
        QueryWizard prima("select Lettura from Letture" + chiave);
        if (prima && !prima->Eof())
            ripristino_ = "update Letture set Lettura=" +
                          (prima->Fields(0)->IsNull() ? std::string("null") : DbCurrency(prima.Amount(0))) + chiave;
    }
    std::string sql;
    // Every key writes what the cell holds; a text that is no number (yet) writes nothing and is told when the
    // cell is left, and the cell's reading goes back to what it was.
    const std::optional<db::Currency> letta = testo.IsEmpty() ? std::nullopt : ImportoDaTesto(testo, kDecimaliLettura);
    // An empty text is not a refusal: it means the reading is to be removed. The column is set in
    // any case, but counts only while rigaRifiutata_ is not negative.
    rigaRifiutata_ = !testo.IsEmpty() && !letta ? riga : -1;
    colonnaRifiutata_ = colonna;
    if (rigaRifiutata_ >= 0)
        return;
    if (letta) {
        const std::string valore = DbCurrency(*letta);
        // The row was inserted during this typing and its id is not known, so it is found by year,
        // table, unit and kind.
        if (idLettura < 0) {
            sql = "update Letture set Lettura=" + valore + chiave;
        } else if (idLettura == 0) {
            // Marks the row as present without an id, so that the next key updates it; with 0 left
            // here, typing "12" would insert one row for "1" and another for "12".
            ids[static_cast<std::size_t>(colonna)] = -1;
            sql = "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) values(" + anno + "," +
                  std::to_string(idTabella) + "," + std::to_string(idUnita) + "," + std::to_string(TipoLettura) +
                  "," + valore + "," + std::to_string(valido(ordineRighe_, riga)) + ")";
        } else {
            sql = "update Letture set Lettura=" + valore + " where idLettura=" + std::to_string(idLettura);
        }
    } else {
        // The id goes back to 0 together with the delete, so a digit typed afterwards inserts a
        // new row instead of updating one that is gone.
        ids[static_cast<std::size_t>(colonna)] = 0;
        if (idLettura < 0)
            sql = "delete from Letture" + chiave;
        else if (idLettura > 0)
            sql = "delete from Letture where idLettura=" + std::to_string(idLettura);
    }
    // No statement means an empty text in a cell that had no reading. A negative result from
    // DbExecute is the failure handled below.
    if (sql.empty() || DbExecute(sql) >= 0)
        return;
    // The statement failed: the cell shows again what is stored.
    mostraMemorizzata();
    condavero::MostraMessaggio(clsString("La lettura non \xC3\xA8 stata salvata: la cella mostra il valore registrato.").FromUtf8(),
                               true, false);
}

void TfrmWizardCondominioNew::grdTabelleSetEditText(int col, int row, const QString& text)
{
    // Turns grid coordinates into list positions: the cell at column 3, row 1 is table 1 and unit
    // 0.
    ScriviLettura(row - 1, col - 2, condavero::FromQtString(text));
    // The cell is still the current one, so a refused text is not reported yet; the call only
    // brings the table's sum up to date with the key just typed.
    grdTabelleSelectCell(col, row);
}

// The sum comes from the stored rows and not from the cells, so it includes readings of units
// without a row in the grid and leaves out a refused text.
void TfrmWizardCondominioNew::MostraSommaLetture(int idTabella)
{
    const double somma = SelectFloat("select sum(Lettura) from Letture where idTabella=" + std::to_string(idTabella) +
                                     " and Tipo=" + std::to_string(TipoLettura));
    db::Currency importo;
    db::Currency::FromDouble(somma, importo);
    txtSomma->SetText(TestoImporto(importo));
}

// Reached from a move of the cursor, from each typed change and at the end of a reload. It first
// settles a refused text left in another cell, then shows the sum of the current column's table.
void TfrmWizardCondominioNew::grdTabelleSelectCell(int col, int row)
{
    if (rigaRifiutata_ >= 0 && (rigaRifiutata_ + 1 != row || colonnaRifiutata_ + 2 != col)) {
        const int riga = rigaRifiutata_;
        const int colonna = colonnaRifiutata_;
        // Cleared before the message and the reload: CaricaGrigliaTabelle calls this method again,
        // and with the mark still set the refusal would be told again and again.
        rigaRifiutata_ = -1;
        DiRifiutoLettura(condavero::FromQt(grdTabelle->Cell(colonna + 2, riga + 1)));
        // ripristino_ belongs to the cell last typed in, so it runs only when that is also the
        // refused cell; otherwise it would change another reading.
        if (riga == rigaInCorso_ && colonna == colonnaInCorso_ && DbExecute(ripristino_) < 0)
            condavero::MostraMessaggio(
                clsString("La lettura non \xC3\xA8 stata ripristinata: la cella mostra il valore registrato.").FromUtf8(),
                true, false);
        rigaInCorso_ = colonnaInCorso_ = -1;
        // Replaces the refused text with what is stored and rebuilds the ids, which the undo
        // statement may have made stale. The reload ends by calling this method for the current
        // cell, so the sum is already shown on return.
        CaricaGrigliaTabelle();
        return;
    }
    // Leaving the cell closes its typing: on coming back, the first key takes the value stored by
    // then as the one to return to.
    if (row - 1 != rigaInCorso_ || col - 2 != colonnaInCorso_)
        rigaInCorso_ = colonnaInCorso_ = -1;
    try {
        // Negative on a header column, which gives table 0 rather than an index outside the list.
        const int posizione = col - grdTabelle->FixedCols();
        const int idTabella = posizione >= 0 && static_cast<std::size_t>(posizione) < IdTabelle.size()
                                  ? IdTabelle[static_cast<std::size_t>(posizione)]
                                  : 0;
        MostraSommaLetture(idTabella);
    } catch (const std::exception&) {
        // A sum that cannot be computed is only traced; the user can still move and type.
        vornbase::TracciaEccezione("TfrmWizardCondominioNew::grdTabelleSelectCell");
    }
}

void TfrmWizardCondominioNew::grdTabelleKeyPress(TWizardGriglia* griglia, QChar& key)
{
    // Enter goes down one unit. From the last row of the readings grid it goes to the first unit
    // of the next table, and from the last table back to the first: with four rows and columns 2
    // and 3 for the tables, row 3 of column 3 leads to row 1 of column 2. The balances grid stays
    // on its last row.
    if (key == QChar(13) || key == QChar(10)) {
        const int riga = griglia->Row();
        const int colonna = griglia->Col();
        if (riga < griglia->rowCount() - 1) {
            griglia->SelectCell(colonna, riga + 1);
        } else if (griglia == grdTabelle && griglia->rowCount() > 1) {
            const int prossima = colonna + 1 < griglia->columnCount() ? colonna + 1 : griglia->FixedCols();
            griglia->SelectCell(prossima, 1);
        }
        key = QChar();
    } else if (key == QLatin1Char('.')) {
        // The dot becomes a comma, the decimal mark with which TestoImporto writes the readings.
        key = QLatin1Char(',');
    }
}

void TfrmWizardCondominioNew::cmbLettureClick()
{
    // Taken before the reload, so the sum shown at the end is for the table the user was on.
    const int colonna = grdTabelle->Col();
    TipoLettura = cmbLetture->ItemIndex();
    // A table whose readings do not change from budget to final, with budget readings and no final ones yet: its
    // final readings are its budget ones, shown as such instead of an empty column.
    if (TipoLettura == 1)
        for (const int idTabella : IdTabelle) {
            // The text ends at the kind, which is added below as "0" for budget or "1" for final.
            // Readings of zero do not count, so a table with nothing but zero final readings still
            // qualifies for the copy.
            const std::string letture = "select count(*) from Letture where Lettura<>0 and idTabella=" +
                                        std::to_string(idTabella) + " and Tipo=";
            QueryWizard tabella("select LetturaFissa,Tipo from Tabelle where idTabella=" + std::to_string(idTabella));
            if (tabella && !tabella->Eof() && GetFieldAsBool(tabella.operator->(), "LetturaFissa") &&
                !TipoTabellaPersonale(PrimoCarattereCampo(tabella.operator->(), "Tipo")) &&
                SelectInt(letture + "0") > 0 && SelectInt(letture + "1") == 0)
                CopiaLetturePreventivo(idTabella);
        }
    // Must follow both the new TipoLettura and the copies, since it reads the rows of that kind
    // from the database.
    CaricaGrigliaTabelle();
    grdTabelleSelectCell(colonna, 1);
}

int TfrmWizardCondominioNew::IndiceSaldo(const std::string& chiave) const
{
    const auto trovato = chiaviSaldi_.find(chiave);
    return trovato != chiaviSaldi_.end() ? trovato->second : -1;
}

// Builds one row for each role a person has in a unit, then fills in the amounts already stored as
// movements of the balances chapter. Saldi[i] stands for grid row i + 1, and chiaviSaldi_ leads
// from a unit and person to that index.
void TfrmWizardCondominioNew::CaricaGrigliaSaldi()
{
    const condavero::clsMouseWait attesa;
    Ridisegna(grdSaldiPersonali, false);
    Saldi.clear();
    chiaviSaldi_.clear();
    grdSaldiPersonali->clear();
    grdSaldiPersonali->SetColCount(3);
    grdSaldiPersonali->SetRowCount(2);
    grdSaldiPersonali->SetCell(0, 0, QStringLiteral("Interno"));
    grdSaldiPersonali->SetCell(1, 0, QStringLiteral("Persona"));
    grdSaldiPersonali->SetCell(2, 0, QStringLiteral("Saldo €"));
    grdSaldiPersonali->setColumnWidth(1, 200);
    // A pattern for one role, whose # marks are replaced below. For the owner, #Unita.#Persona
    // becomes UniPro.idProprietarioUni and #Persone.idPersona becomes PerPro.idPersona.
    const std::string modello =
        "select '#Tip#' as PerTip,#Persone.idPersona as idPer,#Persone.Ordine as PerOrd,#Persone.Nominativo as "
        "PerNom,#Unita.idUnita as idUni,#Unita.Interno,#Unita.Ordine as UniOrd from Persone as #Persone inner join "
        "Unita as #Unita on #Persone.idPersona=#Unita.#Persona and #Persone.idCondominio=" +
        std::to_string(Gestione.idCondominio);
    // The letter in the last column becomes PerTip, which sorts owner, tenant and usufructuary
    // within a unit. It also keeps the union from merging the rows of a person who has two roles
    // in the same unit.
    const char* ruoli[][4] = {{"PerPro", "UniPro", "idProprietarioUni", "A"},
                              {"PerAff", "UniAff", "idAffittuarioUni", "B"},
                              {"PerUsu", "UniUsu", "idUsufruttuarioUni", "C"}};
    std::string sql;
    for (const auto& ruolo : ruoli) {
        std::string copia = modello;
        const char* segnaposto[] = {"#Persone", "#Unita", "#Persona", "#Tip#"};
        // The search resumes at the replaced position and still ends, because no replacement
        // contains a # mark.
        for (int i = 0; i < 4; ++i)
            for (std::size_t at = copia.find(segnaposto[i]); at != std::string::npos;
                 at = copia.find(segnaposto[i], at))
                copia.replace(at, std::char_traits<char>::length(segnaposto[i]), ruolo[i]);
        sql += (sql.empty() ? "" : " union ") + copia;
    }
    sql += ckOrdinaNominativo->Checked() ? " order by PerOrd,PerNom,UniOrd,idUni"
                                         : " order by UniOrd,idUni,PerTip,PerOrd,PerNom,idPer";
    QueryWizard righe(sql);
    if (righe) {
        for (; !righe->Eof(); righe->Next()) {
            const int idPersona = righe.Int(1);
            const int idUnita = righe.Int(4);
            if (idPersona == 0 || idUnita == 0)
                continue;
            // Taken before the row is added to Saldi: the first balance has index 0 and goes to
            // grid row 1, below the header.
            const int riga = static_cast<int>(Saldi.size()) + 1;
            if (riga >= grdSaldiPersonali->rowCount())
                grdSaldiPersonali->SetRowCount(riga + 1);
            grdSaldiPersonali->SetCell(0, riga, righe.Text(5));
            grdSaldiPersonali->SetCell(1, riga, righe.Text(3));
            grdSaldiPersonali->SetCell(2, riga, QString());
            clsWSaldo saldo;
            saldo.idUnita = idUnita;
            saldo.idPersona = idPersona;
            // emplace leaves a key that is already there as it is, so a person met twice in a unit
            // is found at the first of the two rows.
            chiaviSaldi_.emplace(ChiaveSaldo(idUnita, idPersona), static_cast<int>(Saldi.size()));
            Saldi.push_back(saldo);
        }
    }
    const int capitolo = Gestione.CapitoloSaldi();
    // Without a balances chapter there is nothing to look up, and the amounts stay empty.
    if (capitolo != 0) {
        QueryWizard movimenti("select idMovimento,idUnita,idPersona,Importo from Movimenti where idGestione=" +
                                  std::to_string(Gestione.idGestione) + " and idCapitolo=" + std::to_string(capitolo));
        if (movimenti)
            for (; !movimenti->Eof(); movimenti->Next()) {
                const int indice = IndiceSaldo(ChiaveSaldo(movimenti.Int(1), movimenti.Int(2)));
                if (indice < 0)
                    continue;
                clsWSaldo& saldo = Saldi[static_cast<std::size_t>(indice)];
                // With this id SalvaSaldo updates the stored movement instead of adding another.
                saldo.idMovimento = movimenti.Int(0);
                saldo.amount = movimenti.Amount(3);
                grdSaldiPersonali->SetCell(2, indice + 1, TestoSaldoGriglia(saldo.amount));
            }
    }
    Ridisegna(grdSaldiPersonali, true);
}

// Changes only the balance in memory; the database is written by SalvaSaldi. Returns 1 when the
// text is an amount, and 0 when it is not or the row does not exist.
int TfrmWizardCondominioNew::ImpostaSaldo(int riga, const clsString& testo)
{
    if (riga < 0 || static_cast<std::size_t>(riga) >= Saldi.size())
        return 0;
    clsWSaldo& saldo = Saldi[static_cast<std::size_t>(riga)];
    const std::optional<db::Currency> importo = ImportoDaTesto(testo, db::formats::CurrencyDecimals);
    // A valid text also clears an earlier refusal, so a slip corrected before leaving the cell is
    // never reported.
    saldo.rifiutato = importo ? std::string() : testo.ToStdString();
    if (!importo)
        return 0;
    // Typing the amount already held does not mark the row, so SalvaSaldo has nothing to write for
    // it.
    if (importo->Val != saldo.amount.Val) {
        saldo.changed = true;
        saldo.amount = *importo;
    }
    return 1;
}

void TfrmWizardCondominioNew::grdSaldiPersonaliSetEditText(int, int row, const QString& text)
{
    // A change that arrives while another is being handled is ignored; the flag is lowered after a
    // failure too, or the grid would stop taking amounts.
    if (salvaSaldiInCorso_)
        return;
    salvaSaldiInCorso_ = true;
    try {
        ImpostaSaldo(row - 1, condavero::FromQtString(text));
    } catch (const std::exception&) {
        condavero::EmettiBeep();
    }
    salvaSaldiInCorso_ = false;
}

void TfrmWizardCondominioNew::grdSaldiPersonaliSelectCell(int, int row)
{
    // Saving comes first because it may put a stored amount back in place of a refused text; the
    // loop then formats the final values.
    SalvaSaldi();
    // The balances typed and left show as amounts; the one the user is in stays as typed.
    for (std::size_t i = 0; i < Saldi.size(); ++i) {
        const int riga = static_cast<int>(i) + 1;
        // The current row is skipped so that the text is not reformatted under the user's hands;
        // zero amounts and empty cells are left as they are.
        if (riga != row && Saldi[i].amount.Val != 0 && !grdSaldiPersonali->Cell(2, riga).isEmpty())
            grdSaldiPersonali->SetCell(2, riga, TestoSaldoGriglia(Saldi[i].amount));
    }
}

void TfrmWizardCondominioNew::SalvaSaldi()
{
    const condavero::clsMouseWait attesa;
    bar->SetMin(0);
    bar->SetMax(static_cast<int>(Saldi.size()));
    bar->SetPosition(0);
    const int capitolo = Gestione.CapitoloSaldi();
    int passo = 0;
    // A balance whose text is no amount is told and keeps what is stored.
    for (std::size_t i = 0; i < Saldi.size(); ++i) {
        clsWSaldo& saldo = Saldi[i];
        // Refused rows are settled before any writing. Typing "1", "12" and "12a" leaves 12 in
        // memory with the row marked as changed; clearing the mark and reading the amount again
        // keeps that 12 from being saved.
        if (saldo.rifiutato.empty())
            continue;
        DiRifiuto(saldo.rifiutato);
        saldo.rifiutato.clear();
        saldo.changed = false;
        saldo.amount = saldo.idMovimento == 0
                           ? db::Currency()
                           : SelectCurrency("select Importo from Movimenti where idMovimento=" +
                                            std::to_string(saldo.idMovimento));
        grdSaldiPersonali->SetCell(2, static_cast<int>(i) + 1,
                                   saldo.amount.Val == 0 ? QString() : TestoSaldoGriglia(saldo.amount));
    }
    // The balances are written whole or not at all; when they fail, the rows this call added are forgotten.
    std::vector<clsWSaldo*> nuovi;
    clsTransaction transazione(*sqlEngine);
    try {
        for (clsWSaldo& saldo : Saldi)
            SalvaSaldo(saldo, capitolo, ++passo, nuovi);
        // A refused commit becomes an exception, so it takes the same way out as a failed row.
        if (!transazione.Commit())
            throw std::runtime_error(transazione.Error().empty() ? "transazione non confermata" : transazione.Error());
    } catch (...) {
        transazione.Rollback();
        // The rolled back movements no longer exist. With their ids at 0 and the rows still marked
        // as changed, the next save inserts them again instead of updating missing rows.
        for (clsWSaldo* saldo : nuovi)
            saldo->idMovimento = 0;
        if (tblMovimentiConsuntivo != nullptr)
            RefreshDataSet(tblMovimentiConsuntivo);
        throw;
    }
}

// Writes one balance inside the transaction opened by SalvaSaldi and lets errors through so that
// the caller can roll back. The mark is not cleared here, so a later save updates the same
// movement with the amount held.
void TfrmWizardCondominioNew::SalvaSaldo(clsWSaldo& saldo, int capitolo, int passo, std::vector<clsWSaldo*>& nuovi)
{
    bar->SetPosition(passo);
    if (!saldo.changed)
        return;
    // A known movement is updated even to zero, so clearing a balance to 0 keeps its row; a zero
    // balance that was never stored adds none.
    if (saldo.idMovimento != 0) {
        EsitoObbligato(DbExecute("update Movimenti set Importo=" + DbCurrency(saldo.amount) +
                                 " where idMovimento=" + std::to_string(saldo.idMovimento)));
    } else if (saldo.amount.Val != 0 && capitolo != 0) {
        db::TDataSet* movimenti = tblMovimentiConsuntivo;
        if (!movimenti->Active())
            movimenti->Open();
        movimenti->Append();
        SetFieldAsDateTime(movimenti, "Data", Gestione.InizioGes);
        SetFieldAsCurrency(movimenti, "Importo", saldo.amount);
        SetFieldAsInt(movimenti, "idCapitolo", capitolo);
        SetFieldAsInt(movimenti, "idUnita", saldo.idUnita);
        SetFieldAsInt(movimenti, "idPersona", saldo.idPersona);
        try {
            movimenti->Post();
        } catch (...) {
            // A failed Post can leave the data set in insert state with the half-made row;
            // cancelling frees it for later use before the error goes on.
            if (movimenti->State() == db::TDataSetState::dsInsert)
                movimenti->Cancel();
            throw;
        }
        // Read only after Post, when the new row has been stored. From here on the balance is
        // updated, not inserted, and the entry in nuovi lets a rollback undo that.
        saldo.idMovimento = GetFieldAsInt(movimenti, "idMovimento");
        nuovi.push_back(&saldo);
    }
}
