// A condominium carried out to an engine archive file and back under new keys: what travels, what stays, where its
// references point, and imports that fail whole.
#include "tests/engine/recalc/ArchivioGenerato.h"
#include "tests/engine/recalc/RicalcoloFixture.h"

#include "tests/fakes/FakeServers.h"
#include "tests/support/ModalTest.h"
#include "tests/support/Permessi.h"
#include "tests/support/Uccisioni.h"

#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/state/Gestione.h"
#include "engine/routines/Distribuzione.h"
#include "engine/routines/Subentri.h"
#include "engine/routines/Trasferimento.h"
#include "engine/ports/Attesa.h"
#include "engine/common/Progress.h"
#include "engine/data/ContextViews.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FileModulo.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsToFerrolo.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "engine/recalc/Ricalcolo.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/package/clsPackage.h"
#include "engine/schema/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace recalc::test {
namespace {

namespace fs = std::filesystem;
using condavero::fakes::TempFolder;
using contesto::test::RispondiMessaggio;
using vornbase::clsString;

// A block of the copy script: its table, key, export filter and references.
struct Blocco {
    // The script's name for the table, used as it stands in queries and in failure messages.
    std::string Tabella;
    // Stays empty when a block has no key line. CondominioA passes over such blocks, and those
    // whose key begins with a quote, when it raises identities.
    std::string Chiave;
    // The rest of the where line with its leading blank, placeholders such as #idCondominio still
    // in it. Conta fills them in, and DelCondominio reads their presence as the mark of a table
    // that belongs to a condominium.
    std::string Filtro;
    // Pairs of a column and the word after "from" on its set line, written as table.key; the
    // reference check splits that word at the dot. A column comes twice if its line has two
    // "from".
    std::vector<std::pair<std::string, std::string>> Riferimenti;
};

// Reads the export script line by line and keeps the words the tests need; lines that open with
// another command are passed over. A table line starts a block and the lines after it fill the
// last block, so the script must give a table before its first key, where or set line.
std::vector<Blocco> Blocchi()
{
    std::vector<Blocco> blocchi;
    std::istringstream righe(ScriptEsportazione());
    std::string riga;
    while (std::getline(righe, riga)) {
        std::istringstream parole(riga);
        std::string comando;
        parole >> comando;
        if (comando == "table") {
            blocchi.emplace_back();
            parole >> blocchi.back().Tabella;
        } else if (comando == "key") {
            parole >> blocchi.back().Chiave;
        } else if (comando == "where") {
            // Takes the line as it is, not word by word, since a filter holds blanks and brackets
            // of its own. The leading blank does no harm after "where".
            std::getline(parole, blocchi.back().Filtro);
        } else if (comando == "set") {
            std::string colonna;
            std::string parola;
            parole >> colonna;
            // Looks along the whole set line, as other words may stand before "from". A line "set
            // a ... from T.k" gives the pair (a, T.k); a set line without "from" gives none.
            while (parole >> parola)
                if (parola == "from" && parole >> parola)
                    blocchi.back().Riferimenti.emplace_back(colonna, parola);
        }
    }
    return blocchi;
}

// Replaces each occurrence and goes on after the text put in, so a value that contains the name is
// not replaced again. With "a={p}+{p}" and 1001, the first match is at 2 and the search resumes at
// 6, giving "a=1001+1001". The name must not be empty: it would match at every place and the loop
// would not end.
std::string Sostituisci(std::string testo, const std::string& nome, const std::string& valore)
{
    for (std::size_t at = testo.find(nome); at != std::string::npos; at = testo.find(nome, at + valore.size()))
        testo.replace(at, nome.size(), valore);
    return testo;
}

// A filter that holds a placeholder depends on the condominium exported. One without, or an empty
// one, belongs to a table whose rows are shared, and the row counts of a copy say nothing about
// it.
bool DelCondominio(const std::string& filtro)
{
    return filtro.find('#') != std::string::npos;
}

// The texts of a field of every row of the archive's table.
std::vector<std::string> RigheArchivio(const std::string& file, const std::string& tabella, const std::string& campo)
{
    // Opens the archive file with the engine's own reader and the default key, not through the
    // import, so a test sees what was written even when the import would skip it. Rows come back
    // in the archive's order, unsorted, and the text keeps its bytes as stored.
    ferrolo::clsArchivio archivio;
    ferrolo::clsArchivio::clsLoadArchive opzioni;
    opzioni.key = ferrolo::keys::DefaultArchiveKey();
    EXPECT_EQ(archivio.LoadArchive(clsString::FromStdString(file), opzioni), 1);
    std::vector<std::string> testi;
    // The handle is expected to be zero or more, so a refused query fails the test here and is not
    // taken for a table without rows.
    const int query = archivio.SqlQuery(clsString::FromStdString("select * from " + tabella), false, clsString());
    EXPECT_GE(query, 0) << tabella;
    for (archivio.SqlFirst(query); !archivio.SqlEof(query); archivio.SqlNext(query))
        testi.push_back(archivio.SqlGetTextFieldByName(query, clsString::FromStdString(campo), -1).ToStdString());
    // The handle is closed before the archive object goes away at the end of the function.
    archivio.SqlClose(query);
    return testi;
}

// Adds to the recalculation fixture a temporary folder, the path of the archive file, a
// condominium with rows in most corners of the schema, and queries whose results can be compared
// between an original and its copy although their keys differ.
class TrasferimentoTest : public RicalcoloTest {
protected:
    void SetUp() override
    {
        RicalcoloTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // here before going on.
        if (IsSkipped())
            return;
        Archivio = Cartella.Path() + "/Condominio.qfa";
    }

    // Condominium 1 of the generated archive, with a second year, derived chapters and entries, a MAV row and the
    // receipt that pays it, a transfer between two accounts, a meeting with votes, a dossier with its log; and
    // condominium 2 ("Altro") with a dossier log and bank rows of its own.
    void CondominioA()
    {
        // The sizes fix numbers that the tests count on: the 60 entries here and the four added
        // below make the 64 expected in the copy.
        DimensioniArchivio d;
        d.Unita = 6;
        d.Movimenti = 60;
        d.Venduta = 3;
        d.Personali = 10;
        // The rows added below lean on keys the generator has given out, such as year 2,
        // management account 3, group 10, table 20 and chapter 100. A change to the generator's
        // numbering has to be followed in these statements.
        GeneraArchivio(d);
        // The literal for true differs between the two databases, so the engine supplies it.
        const std::string si = sqlEngine->SqlTrue();
        // Several rows name a key higher than their own: chapter 103 sums into 104, entry 1000
        // derives from 1001, unit 5 belongs to 6, transfer 501 names 502. A copy that goes upward
        // through the keys meets such a reference before its target has a new key. MAV row 310
        // gets its entry by a later update, as entry 1002 itself points back at 310. The
        // condominium's name ends in the single byte E8, so that the tests have an accent to
        // follow.
        Sql({"update Condomini set Nome='Generato \xE8' where idCondominio=1",
             "update Gruppi set bPrincipale=" + si + " where idGruppo=10",
             "insert into Condomini(idCondominio,Nome) values(2,'Altro')",
             "insert into Fornitori(idFornitore,Ditta) values(800,'Pulizie Srl')",
             "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,800)",
             "insert into FornitoriCondominio(idCondominio,idFornitore) values(2,800)",
             "update Unita set idPertinenzaDi=6 where idUnita=5",
             // The next year.
             "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,idFromEse) "
             "values(4,1,'2024','2024-01-01','2024-12-31',2)",
             "update Esercizi set idToEse=4 where idEsercizio=2",
             "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(5,1,4,'2024',1)",
             "update Gestioni set idToGes=5 where idGestione=3",
             "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri,idFromTab) "
             "values(22,4,'Tabella 0','M',0,20)",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno,"
             "idFromCap) values(105,4,'Capitolo 0','U',22,10,100,0,0,-1,100)",
             "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(4,22,1,0,10)",
             "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo) "
             "values(4,5,1,1,0,105,77.5)",
             "insert into Periodi4(idGestione,idTabella,idGruppo,Tipo,Valore) values(5,22,10,0,1)",
             // A chapter that sums into one of a higher key, a derived link, an entry derived from a later one
             // with its derived amounts, a withholding.
             "update Capitoli set idSottocontoDi=104 where idCapitolo=103",
             "insert into CapitoliDerivati(IdCapitolo,IdDerivato,Valore) values(100,101,50)",
             "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
             "IdMovimentoBase) values(1000,2,3,1,900,1,101,25,1001)",
             "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
             "Ritenuta,IdFornitore,NoteBrevi) values(1001,2,3,1,901,0,100,500,20,800,'unico')",
             "insert into ImportiDerivati(idMovimento,idCapitolo,idUnita,Importo) values(1001,101,1,100)",
             "insert into DettaglioVoci(idEsercizio,idGestione,idMovimento,Testo) values(2,3,1001,'dettaglio')",
             // Instalments, a MAV, its row and the receipt that pays it.
             "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(51,3,0,'2023-02-15',1)",
             "insert into MAV(idMav,idGestione,idRata,Data) values(300,3,51,'2023-02-01')",
             "insert into RigheMAV(idRigaMav,idGestione,idMav,idPersona,idUnita,Importo) "
             "values(310,3,300,1001,1,120)",
             "insert into CodiciMAV(idCondominio,idRigaMAV,Codice) values(1,310,'X1')",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,ValPro,ValAff,ValUsu,Segno) "
             "values(110,2,'Rate','R',20,0,0,0,1)",
             "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
             "idUnita,idPersona,idRigaMAV) values(1002,2,3,1,902,0,110,120,1,1001,310)",
             "update RigheMAV set idMovimento=1002 where idRigaMav=310",
             // Two accounts and a transfer between them.
             "insert into Causali(idCausale,Nome,Segno) values(60,'Giroconto',1)",
             "insert into Conti(idConto,idCondominio,Nome,Tipo) values(61,1,'Banca',0)",
             "insert into Conti(idConto,idCondominio,Nome,Tipo) values(62,1,'Cassa',1)",
             "insert into MovCC(idMovCC,idCondominio,idConto,idEsercizio,idCausale,Importo,Data,idMovCCGiro,"
             "idEsercizioReg,Progressivo) values(501,1,61,2,60,-50,'2023-03-01',502,2,2)",
             "insert into MovCC(idMovCC,idCondominio,idConto,idEsercizio,idCausale,Importo,Data,idMovCCGiro,"
             "idEsercizioReg,Progressivo) values(502,1,62,2,60,50,'2023-03-01',501,2,3)",
             "insert into MovCC(idMovCC,idCondominio,idConto,idEsercizio,idMovimento,Importo,Data,idEsercizioReg,"
             "Progressivo) values(503,1,61,2,1002,120,'2023-02-20',2,1)",
             "insert into MovBanca(idConto,idMovCC,Dare) values(61,503,120)",
             // A meeting with two participants voting one resolution.
             "insert into Assemblee(idAssemblea,idCondominio,Data,idTabella) values(600,1,'2023-05-05',20)",
             "insert into PersoneAssemblea(idPersonaAssemblea,idAssemblea,idPersona,Millesimi) "
             "values(610,600,1001,300)",
             "insert into PersoneAssemblea(idPersonaAssemblea,idAssemblea,idPersona,Millesimi) "
             "values(611,600,1002,200)",
             "insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,Delibera) values(620,600,'Tetto')",
             "insert into VotoDelibera(idDeliberaAssemblea,idPersonaAssemblea,idAssemblea,Voto) "
             "values(620,610,600,'F')",
             "insert into VotoDelibera(idDeliberaAssemblea,idPersonaAssemblea,idAssemblea,Voto) "
             "values(620,611,600,'C')",
             // A dossier with its log; a section tree.
             "insert into Fascicoli(idFascicolo,idCondominio,Descrizione) values(700,1,'Convocazione')",
             "insert into Log(idFascicolo,Comandi,Esito) values(700,'invio','ok')",
             "insert into Sezioni(idSezione,idCondominio,Sezione,idBase) values(720,1,'Radice',null)",
             "insert into Sezioni(idSezione,idCondominio,Sezione,idBase) values(721,1,'Verbali',720)",
             "insert into Defaults(IdCondominio) values(1)",
             "insert into Operatori(Nome) values('Mario')",
             "insert into Assistenze(Oggetto) values('richiesta')",
             // The other condominium's rows.
             "insert into Fascicoli(idFascicolo,idCondominio,Descrizione) values(701,2,'Altro')",
             "insert into Log(idFascicolo,Comandi,Esito) values(701,'altro','ok')",
             "insert into Conti(idConto,idCondominio,Nome,Tipo) values(63,2,'Banca altro',0)",
             "insert into MovBanca(idConto,Dare) values(63,99)"});
        // PostgreSQL does not move an identity forward when a row is inserted with a key written
        // out, as most rows above are. Without this the next row that takes a generated key, such
        // as an account inserted without idConto or a row of the import, would be given one
        // already in use.
        if (SchemaIsPostgres(*sqlEngine))
            for (const Blocco& blocco : Blocchi())
                if (!blocco.Chiave.empty() && blocco.Chiave.front() != '\'')
                    EXPECT_TRUE(sqlEngine->RaiseIdentity(blocco.Tabella, blocco.Chiave, 0)) << blocco.Tabella;
        // The derived columns as the program keeps them.
        ASSERT_EQ(AggiornaGruppi(1), 1);
        // Holders and paths come after all rows are in, as they are worked out from them. The
        // tests compare these columns with the ones the import rebuilds, so they must be filled on
        // the original side too.
        AggiornaSubentri(1, 0, 0);
        AggiornaPercorsiCapitoli(0);
        AggiornaPercorsiSezioni(1);
    }

    // The block's rows of the condominium, by its export filter.
    long long Conta(const Blocco& blocco, int condominio)
    {
        // Puts the condominium in place of the three placeholders. Years and management accounts
        // become subqueries: for condominium 1, #idEsercizi turns into "select idEsercizio from
        // Gestioni where idCondominio=1". The same block can so be counted for the original and
        // for the copy without knowing the copy's keys. The filter must not be empty, as "where"
        // would stand alone; the callers pass blocks that hold a placeholder.
        const std::string c = std::to_string(condominio);
        std::string filtro = Sostituisci(blocco.Filtro, "#idCondominio", c);
        filtro = Sostituisci(filtro, "#idEsercizi", "select idEsercizio from Gestioni where idCondominio=" + c);
        filtro = Sostituisci(filtro, "#idGestioni", "select idGestione from Gestioni where idCondominio=" + c);
        return Int("select count(*) from " + blocco.Tabella + " where " + filtro);
    }

    // The first column of every row, sorted, nulls as "-".
    std::string Elenco(const std::string& sql)
    {
        // Gives a result as one string that can be compared whole, a value and a semicolon for
        // each row; no rows give an empty string.
        std::vector<std::string> valori;
        const db::ResultSet rs = sqlEngine->GetConnection()->Query(sql);
        for (std::size_t r = 0; r < rs.RowCount(); ++r) {
            // Cells holds the rows one after the other, so the first column of row r is at r times
            // the number of columns.
            const db::Value& valore = rs.Cells[r * rs.Columns.size()];
            valori.push_back(valore.IsNull() ? "-" : valore.ToString());
        }
        // The sort is by text, "10" before "9", and takes the place of whatever order the query
        // asked for.
        std::sort(valori.begin(), valori.end());
        std::string out;
        for (const std::string& valore : valori)
            out += valore + ";";
        return out;
    }

    // The copy just imported is taken to be the condominium with the highest key, so this has to
    // be asked after the import and before another condominium is added.
    int NuovoCondominio() { return static_cast<int>(Int("select max(idCondominio) from Condomini")); }

    // The totals of a management account by the names they are kept under, to the cent.
    std::string Totali(int gestione)
    {
        // Keys are left out of the result on purpose: table, group, unit and person are shown by
        // name, so that the original and a copy under other keys give the same text when their
        // totals agree. The left joins keep a row whose unit or person is not set.
        std::string out;
        const std::string g = std::to_string(gestione);
        const std::string sql =
            "select Totali.Tipo,Tabelle.Nome,Gruppi.Nome,Unita.Sigla,Persone.Nominativo,"
            "round(TotalePro,2),round(TotaleAff,2),round(TotaleUsu,2),round(ImportoPro,2),round(ImportoAff,2),"
            "round(ImportoUsu,2) from Totali left join Tabelle on Totali.idTabella=Tabelle.idTabella left join "
            "Gruppi on Totali.idGruppo=Gruppi.idGruppo left join Unita on Totali.idUnita=Unita.idUnita left join "
            "Persone on Totali.idPersona=Persone.idPersona where Totali.idGestione=" + g;
        std::vector<std::string> righe;
        db::ResultSet rs = sqlEngine->GetConnection()->Query(sql);
        for (std::size_t r = 0; r < rs.RowCount(); ++r) {
            std::string riga;
            for (std::size_t c = 0; c < rs.Columns.size(); ++c) {
                const db::Value& v = rs.Cells[r * rs.Columns.size() + c];
                char cifra[32];
                // The first five columns are names, those from index 5 on are amounts. Amounts are
                // printed again with two decimals because the two databases may write the same
                // rounded number differently, such as 12.5 and 12.50. A null amount counts as
                // 0.00.
                if (c >= 5)
                    std::snprintf(cifra, sizeof cifra, "%.2f", v.IsNull() ? 0.0 : v.ToDouble());
                // The buffer is filled for amounts alone, so it is read under the same condition.
                // A missing name shows as "-".
                riga += (c >= 5 ? std::string(cifra) : v.IsNull() ? std::string("-") : v.ToString()) + "|";
            }
            righe.push_back(riga);
        }
        // The query asks for no order, and rows of a copy can well come in another one; sorting
        // makes the comparison independent of it.
        std::sort(righe.begin(), righe.end());
        for (const std::string& riga : righe)
            out += riga + "\n";
        return out;
    }

    // Points the shared Gestione object at one management account and runs the recalculation steps
    // on it, after which Totali can read the results. The object keeps the last account given, so
    // two condominiums are recalculated one after the other with a call each.
    void Ricalcola(int condominio, int esercizio, int gestione)
    {
        Contesto("0,1");
        clsGestione& g = Gestione;
        g.idCondominio = condominio;
        g.idEsercizio = esercizio;
        g.idGestione = gestione;
        // The keys are held both as numbers and as text; the two must name the same account, or
        // steps that use one and steps that use the other would work on different rows.
        g.TestoIdCondominio = clsString::FromStdString(std::to_string(condominio));
        g.TestoIdEsercizio = clsString::FromStdString(std::to_string(esercizio));
        g.TestoIdGestione = clsString::FromStdString(std::to_string(gestione));
        // Each step must answer 1 before the next one runs, because the reading sums are loaded
        // after they are made and the totals come last. A failure leaves this method at that step.
        ASSERT_EQ(RicalcolaSommeLetture(g), 1) << Log();
        ASSERT_EQ(CaricaLettureSomma(g), 1);
        ASSERT_EQ(RicalcolaPeriodi(g), 1) << Log();
        ASSERT_EQ(RicalcolaImporti(g, -1), 1) << Log();
        ASSERT_EQ(RicalcolaTotali(g), 1) << Log();
    }

    // Counts of the tables that no import may add to.
    std::string Globali()
    {
        // Gives one line such as "... Operatori=1 Causali=..." to be taken before and after an
        // import. Comparing the text shows at once which table has grown, and Fornitori is among
        // them since a supplier known by name must not be added again.
        std::string out;
        for (const char* tabella : {"Defaults", "Assistenze", "Operatori", "Causali", "z_TipiDocumento", "TipoUnita",
                                    "TipoFornitori", "z_TipiPagamento", "Fornitori", "Testi"})
            out += std::string(tabella) + "=" + Text(std::string("select count(*) from ") + tabella) + " ";
        return out;
    }

    TempFolder Cartella;
    // Set by SetUp; the file itself is not there until a test exports, and goes with the folder.
    std::string Archivio;
};

// The round trip in full: export condominium 1, import it beside the original, then compare rows,
// references, derived columns and recalculated totals of the two. Most expectations put the
// original's own count on the right, so the generated data can grow without new numbers here.
TEST_P(TrasferimentoTest, ACondominiumComesBackWholeUnderNewKeysWithEveryReferenceInsideTheCopy)
{
    CondominioA();
    const std::string globali = Globali();
    {
        // The export holds personal data: the owner's alone, whatever the umask.
        const support::Umask aperto(0);
        ASSERT_TRUE(EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString()));
    }
    EXPECT_EQ(support::Modo(Archivio), 0600u);
    // Log names a dossier and no condominium, so its row travels by way of the dossier: "invio" of
    // 700 is in and "altro" of 701 is not. In the same way MovBanca keeps the row of account 61
    // and leaves out that of account 63.
    EXPECT_EQ(RigheArchivio(Archivio, "Log", "Comandi"), std::vector<std::string>{"invio"});
    EXPECT_EQ(RigheArchivio(Archivio, "MovBanca", "Dare").size(), 1u);
    EXPECT_TRUE(RigheArchivio(Archivio, "Operatori", "Nome").empty());
    EXPECT_TRUE(RigheArchivio(Archivio, "Assistenze", "Oggetto").empty());

    ASSERT_TRUE(ImportaCondominio(clsString::FromStdString(Archivio)));
    const int copia = NuovoCondominio();
    // Keys 1 and 2 are taken by the condominiums already here; a result of 2 or less would mean
    // that no new one was made.
    ASSERT_GT(copia, 2);
    EXPECT_EQ(Globali(), globali) << "lookups matched by name, nothing of the office added";

    // Table by table the copy has A's rows.
    const std::vector<Blocco> blocchi = Blocchi();
    for (const Blocco& blocco : blocchi) {
        // Shared tables are left out because their rows are matched with those present, not
        // copied. Defaults has a condominium in its filter but its row must not come in, which is
        // asked below on its own.
        if (DelCondominio(blocco.Filtro) && blocco.Tabella != "Defaults") {
            EXPECT_EQ(Conta(blocco, copia), Conta(blocco, 1)) << blocco.Tabella;
        }
    }
    EXPECT_EQ(Int("select count(*) from Defaults where idCondominio=" + std::to_string(copia)), 0);
    const std::string c = std::to_string(copia);
    // CondominioA wrote the letter as one byte; Text gives it in UTF-8, as this source has it.
    EXPECT_EQ(Text("select Nome from Condomini where idCondominio=" + c), "Generato è");
    // The 64 are the 60 generated entries, the one of the next year, and the entries 1000, 1001
    // and 1002.
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione in (select idGestione from Gestioni where "
                  "idCondominio=" + c + ")"),
              64);

    // Every reference of the copy's rows to a table of the condominium points at a row of the copy.
    std::map<std::string, std::string> filtri;
    // The filter of the table a reference points to is needed below, and that table may have its
    // block before or after the one that refers to it. So all filters are gathered first.
    for (const Blocco& blocco : blocchi)
        filtri.emplace(blocco.Tabella, blocco.Filtro);
    for (const Blocco& blocco : blocchi) {
        if (!DelCondominio(blocco.Filtro))
            continue;
        // The check goes by the references written in the script itself, so a column added there
        // is checked without a change here.
        for (const auto& [colonna, sorgente] : blocco.Riferimenti) {
            const std::string tabella = sorgente.substr(0, sorgente.find('.'));
            const std::string chiave = sorgente.substr(sorgente.find('.') + 1);
            // A table without a block gets an empty filter from the map and is passed over like
            // the shared tables. Suppliers are matched by name and shared among condominiums, so a
            // copy's reference to one rightly points outside the copy.
            if (!DelCondominio(filtri[tabella]) || tabella == "Fornitori")
                continue;
            // The block's filter is narrowed to rows whose reference leads outside the
            // condominium, and none may be found. Zero counts as no reference, and a null drops
            // out by itself since a comparison with null is not true. The placeholders in both the
            // outer and the inner filter are filled in by one call of Conta.
            Blocco fuori = blocco;
            fuori.Filtro = "(" + blocco.Filtro + ") and " + colonna + "<>0 and " + colonna + " not in (select " +
                           chiave + " from " + tabella + " where " + filtri[tabella] + ")";
            EXPECT_EQ(Conta(fuori, copia), 0) << blocco.Tabella << "." << colonna;
            // The original must pass the same check; if the prepared data had a stray reference,
            // the result for the copy would mean little.
            EXPECT_EQ(Conta(fuori, 1), 0) << "A's own " << blocco.Tabella << "." << colonna;
        }
    }
    // The references that the copy sets after its rows are in, by name.
    EXPECT_EQ(Text("select r.Importo from Movimenti m inner join RigheMAV r on m.idRigaMAV=r.idRigaMav inner join "
                   "Gestioni g on m.idGestione=g.idGestione where m.Numero=902 and g.idCondominio=" + c),
              Text("select Importo from RigheMAV where idRigaMav=310"));
    // Entry 900 has the lower key and derives from 901, so its base could not be translated at the
    // moment the row was copied. Asking by entry number finds the pair under its new keys.
    EXPECT_EQ(Int("select count(*) from Movimenti d inner join Movimenti b on d.IdMovimentoBase=b.idMovimento "
                  "where d.Numero=900 and b.Numero=901 and b.idGestione in (select idGestione from Gestioni where "
                  "idCondominio=" + c + ")"),
              1);
    // Two rows for one transfer: each side is found once as the first and once as the other,
    // provided each names the other.
    EXPECT_EQ(Int("select count(*) from MovCC a inner join MovCC b on a.idMovCCGiro=b.idMovCC and "
                  "b.idMovCCGiro=a.idMovCC where a.idCondominio=" + c),
              2);
    // The registrations keep their numbers in the copy's register of their year.
    EXPECT_EQ(Elenco("select Progressivo from MovCC m inner join Esercizi e on m.idEsercizioReg=e.idEsercizio and "
                     "e.idCondominio=m.idCondominio where e.Descrizione='2023' and m.idCondominio=" + c),
              "1;2;3;");
    // The link between the years is held on both sides, idToEse forward and idFromEse back, and
    // both must have been translated for the join to find it.
    EXPECT_EQ(Int("select count(*) from Esercizi a inner join Esercizi b on a.idToEse=b.idEsercizio and "
                  "b.idFromEse=a.idEsercizio where a.idCondominio=" + c),
              1);
    EXPECT_EQ(Int("select count(*) from Periodi4 p inner join Gestioni g on p.idGestione=g.idGestione where "
                  "g.Descrizione='2024' and g.idCondominio=" + c),
              1);
    EXPECT_EQ(Int("select count(*) from DettaglioVoci d inner join Movimenti m on d.idMovimento=m.idMovimento inner "
                  "join Gestioni g on d.idGestione=g.idGestione where m.Numero=901 and g.idCondominio=" + c),
              1);
    // Reaching the votes through the participants and their persons shows that the whole chain
    // ends in persons of the copy, not in those of the original with the same names.
    EXPECT_EQ(Int("select count(*) from VotoDelibera v inner join PersoneAssemblea p on "
                  "v.idPersonaAssemblea=p.idPersonaAssemblea inner join Persone q on p.idPersona=q.idPersona where "
                  "q.idCondominio=" + c),
              2);
    const std::string gruppi = "select count(*) from Gruppi g inner join Gruppi b on g.idBase=b.idGruppo where "
                               "g.idCondominio=";
    // Counts groups whose base group is in the copy as well. A base left at its old key would
    // point at a group of condominium 1 and be missing from the count.
    EXPECT_EQ(Int(gruppi + c + " and b.idCondominio=" + c), Int(gruppi + "1"));
    EXPECT_EQ(Text("select p.Sigla from Unita u inner join Unita p on u.idPertinenzaDi=p.idUnita where "
                   "u.idCondominio=" + c),
              Text("select Sigla from Unita where idUnita=6"));
    // Paths rebuilt (the archive carries none), the expanded groups set.
    const std::string percorsi = "select Path from Gruppi where idCondominio=";
    // Comparing the texts holds as long as a path contains no key, since the keys of the copy are
    // different from the original's.
    EXPECT_EQ(Elenco(percorsi + c), Elenco(percorsi + "1"));
    EXPECT_EQ(Elenco("select Path from Sezioni where idCondominio=" + c),
              Elenco("select Path from Sezioni where idCondominio=1"));
    EXPECT_EQ(Int("select count(*) from Capitoli where CapPath is null and idEsercizio in (select idEsercizio from "
                  "Esercizi where idCondominio=" + c + ")"),
              0);
    EXPECT_EQ(Int("select count(*) from GruppiUnitaExp where idCondominio=" + c),
              Int("select count(*) from GruppiUnitaExp where idCondominio=1"));
    // One link each for condominiums 1 and 2 and one for the copy, all to the same supplier 800.
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idFornitore=800"), 3);
    // Asked of the whole table, not of the copy alone: no year, table, unit and type may have two
    // readings.
    EXPECT_EQ(Int("select count(*) from (select IdEsercizio,IdTabella,IdUnita,Tipo from Letture group by "
                  "IdEsercizio,IdTabella,IdUnita,Tipo having count(*)>1) x"),
              0);

    // Recalculated, the copy's totals are A's to the cent.
    const int gestione =
        static_cast<int>(Int("select idGestione from Gestioni where Descrizione='Ordinaria' and idCondominio=" + c));
    // The year is read from the management account found by its description, as the copy's keys
    // are known to the database alone.
    const int esercizio = static_cast<int>(Int("select idEsercizio from Gestioni where idGestione=" +
                                               std::to_string(gestione)));
    // Both sides are recalculated now, so neither set of totals is one left from before the
    // import.
    Ricalcola(1, 2, 3);
    Ricalcola(copia, esercizio, gestione);
    // Two empty lists would be equal too, so it must first be sure that there are totals to
    // compare.
    EXPECT_FALSE(Totali(3).empty());
    EXPECT_EQ(Totali(gestione), Totali(3));
}

// Exported from an SQLite archive, imported into the test's PostgreSQL one.
// The status texts shown, panel 0's.
class StatoScritto : public condavero::PortaAttesa {
public:
    // The methods with nothing to record do nothing; this one answers false and HaDestinazione
    // true, as for a program that has somewhere to show its texts.
    bool IniziaAttesa(int&) override { return false; }
    void FinisciAttesa(int) override {}
    bool HaDestinazione() override { return true; }
    void MostraTesto(int panel, const vornbase::clsString& text, bool) override
    {
        if (panel == 0)
            Testi.push_back(text.ToUtf8().ToStdString());
    }
    void Ridisegna() override {}
    void AvanzaBarra() override {}
    void ImpostaBarra(int, int) override {}
    // In the order shown and with repeats; the test that reads it drops the repeats itself.
    std::vector<std::string> Testi;
};

// One condominium's export shows each table it writes; the export of all shows each condominium's name alone.
TEST_P(TrasferimentoTest, AnExportShowsItsTablesForOneCondominiumAndTheNamesForAll)
{
    CondominioA();
    StatoScritto stato;
    // The port is shared by the whole program. The one found is kept to be put back, because stato
    // lives no longer than this test.
    condavero::PortaAttesa* prima = condavero::PortaAttesaInstallata();
    condavero::InstallaPortaAttesa(&stato);
    std::int64_t adesso = 0;
    // Each look at the clock finds it 2000 further on, so texts that are held back when they
    // follow one another too quickly are all let through.
    condavero::ImpostaOrologioStato([&adesso] { return adesso += 2000; });
    // The outcome is kept and asserted later, once port and clock are back as they were. An
    // assertion that left the test here would leave the program with a pointer to stato and a
    // clock that writes to adesso, both gone by then.
    const bool uno = EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString());
    const std::vector<std::string> tabelle = std::move(stato.Testi);
    // After the move the vector's contents are not specified; clearing makes sure that the second
    // export starts from none.
    stato.Testi.clear();
    const bool tutti = EsportaCondominio(clsString::FromStdString(Archivio), 0, false, false, clsString());
    condavero::InstallaPortaAttesa(prima);
    condavero::ImpostaOrologioStato({});
    ASSERT_TRUE(uno);
    ASSERT_TRUE(tutti);
    for (const char* tabella : {"Condomini", "Persone", "Movimenti"})
        EXPECT_NE(std::find(tabelle.begin(), tabelle.end(), tabella), tabelle.end()) << tabella;
    std::vector<std::string> nomi = stato.Testi;
    // Drops repeats that stand next to each other, as when a name is shown again while its
    // condominium is written. A table name between them, or a name that came back later, would
    // stay and fail the comparison below.
    nomi.erase(std::unique(nomi.begin(), nomi.end()), nomi.end());
    EXPECT_EQ(nomi, (std::vector<std::string>{"Altro", "Generato \xC3\xA8"}));
}

// A suite of its own so that it can be run with other databases than its base: the fixture is the
// same, and the tests of TrasferimentoTest are not run again under it.
class TrasferimentoIncrociatoTest : public TrasferimentoTest {};

// The rows are prepared, counted and recalculated on SQLite, and the archive file is what carries
// them to the PostgreSQL database of the fixture. Counts and totals are kept in local variables
// before the switch, because afterwards the helpers see the other database.
TEST_P(TrasferimentoIncrociatoTest, ACondominiumOfSQLiteArrivesWholeInPostgreSQL)
{
    const std::string origine = Cartella.Path() + "/origine.db";
    // Leaves an empty file at that path, which SQLite opens as a database without tables.
    std::fclose(std::fopen(origine.c_str(), "wb"));
    db::TADOConnection connessione("Provider=SQLite;Data Source=" + origine);
    connessione.Open();
    const std::unique_ptr<clsEngineADO> motore = NewEngineADO(connessione.ConnectionString);
    motore->SetConnection(&connessione);
    // The helpers follow this shared pointer, so from here on they work on the SQLite database,
    // until it is set back to the fixture's engine further down.
    sqlEngine = motore.get();
    // The tables come first, then the views over them, then the rows.
    ASSERT_TRUE(schema::CreaArchivio());
    CreaVisteContesto();
    CondominioA();
    ASSERT_TRUE(EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString()));
    const std::vector<Blocco> blocchi = Blocchi();
    std::map<std::string, long long> righe;
    for (const Blocco& blocco : blocchi)
        if (DelCondominio(blocco.Filtro) && blocco.Tabella != "Defaults")
            righe[blocco.Tabella] = Conta(blocco, 1);
    Ricalcola(1, 2, 3);
    const std::string totali = Totali(3);
    // From here the import and the queries go to PostgreSQL again.
    sqlEngine = Engine.get();

    ASSERT_TRUE(ImportaCondominio(clsString::FromStdString(Archivio)));
    const int copia = NuovoCondominio();
    for (const Blocco& blocco : blocchi) {
        // Asking for the count first avoids adding an entry of zero for the tables left out above.
        if (righe.count(blocco.Tabella) != 0) {
            EXPECT_EQ(Conta(blocco, copia), righe[blocco.Tabella]) << blocco.Tabella;
        }
    }
    EXPECT_EQ(Text("select Nome from Condomini where idCondominio=" + std::to_string(copia)), "Generato è");
    const std::string c = std::to_string(copia);
    const int gestione =
        static_cast<int>(Int("select idGestione from Gestioni where Descrizione='Ordinaria' and idCondominio=" + c));
    Ricalcola(copia, static_cast<int>(Int("select idEsercizio from Gestioni where idGestione=" +
                                          std::to_string(gestione))),
              gestione);
    EXPECT_FALSE(totali.empty());
    EXPECT_EQ(Totali(gestione), totali);
}

// PostgreSQL alone, as the side the condominium comes from is SQLite in any case.
INSTANTIATE_TEST_SUITE_P(Databases, TrasferimentoIncrociatoTest, ::testing::Values("PostgreSQL"),
                         contesto::test::BackendName);

// Suppliers 800 and 801 have the same name, so both links of the archive end at 800, and the
// second would repeat the first. The readings 10 and 11 share year, table, unit and type. In both
// cases the row that came first stays, and the other is left out without failing the import.
TEST_P(TrasferimentoTest, TwinSupplierLinksAndTwinReadingsComeInOnce)
{
    CondominioA();
    // Two suppliers of one name both match the first on import; a reading given twice.
    Sql({"insert into Fornitori(idFornitore,Ditta) values(801,'Pulizie Srl')",
         "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,801)",
         "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(4,22,1,0,11)"});
    ASSERT_TRUE(EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString()));
    ASSERT_TRUE(ImportaCondominio(clsString::FromStdString(Archivio)));
    const std::string c = std::to_string(NuovoCondominio());
    EXPECT_EQ(Elenco("select idFornitore from FornitoriCondominio where idCondominio=" + c), "800;");
    EXPECT_EQ(Elenco("select Lettura from Letture where idEsercizio in (select idEsercizio from Esercizi where "
                     "Descrizione='2024' and idCondominio=" + c + ")"),
              "10;");
    // These tables carry a number beside the columns that identify a row. Had the copy kept the
    // archive's numbers, each would be found twice, once in the original and once in the copy;
    // rows without a number are not counted.
    const std::pair<std::string, std::string> numerate[] = {{"FornitoriCondominio", "idFornitoriCondominio"},
                                                             {"Letture", "idLettura"},
                                                             {"VotoDelibera", "idVotoDelibera"},
                                                             {"ContatoriGestione", "idContatoreGestione"}};
    for (const auto& [tabella, colonna] : numerate)
        EXPECT_EQ(Int("select count(*) from (select " + colonna + " from " + tabella + " where " + colonna +
                      " is not null group by " + colonna + " having count(*)>1) x"),
                  0)
            << tabella << ": the copy's rows take numbers of their own";
}

// Reasons of the archive that match by name the reasons already here, the last one among them, are not the
// import's: their transfer pair stays as this archive has it.
TEST_P(TrasferimentoTest, AReasonMatchedByNameKeepsItsPairEvenAtTheLargestKey)
{
    CondominioA();
    Sql({"insert into Causali(idCausale,Nome,idCausaleGiro) values(9001,'Giro uno',9002)",
         "insert into Causali(idCausale,Nome,idCausaleGiro) values(9002,'Giro due',9001)"});
    ASSERT_TRUE(EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString()));
    // After the export the pair is changed here, so archive and database disagree: the file still
    // has 9001 and 9002 naming each other, the database has both naming 9000. An import that wrote
    // the archive's pair over the matched rows would show up in the expectation below.
    Sql({"insert into Causali(idCausale,Nome) values(9000,'Altro giro')",
         "update Causali set idCausaleGiro=9000 where idCausale in (9001,9002)"});
    ASSERT_TRUE(ImportaCondominio(clsString::FromStdString(Archivio)));
    EXPECT_EQ(Elenco("select idCausaleGiro from Causali where idCausale in (9001,9002) order by idCausale"),
              "9000;9000;");
    // Two and not four: the reasons were matched, not added. The last key in the table, 9002, was
    // there before the import and so is not one of its rows.
    EXPECT_EQ(Int("select count(*) from Causali where Nome in ('Giro uno','Giro due')"), 2);
}

// The archive is written with a version number one above that of this database. The import must
// refuse it with one message before a row is added, since it cannot know what a later layout
// holds.
TEST_P(TrasferimentoTest, AnArchiveOfALaterProgramImportsNothing)
{
    CondominioA();
    std::vector<std::string> script;
    std::istringstream righe(ScriptEsportazione());
    for (std::string riga; std::getline(righe, riga);)
        script.push_back(riga);
    clsToFerrolo copiatore;
    // The number is taken from the present schema plus one, so the archive stays a later one
    // whenever the schema moves on.
    std::vector<std::pair<std::string, std::string>> opzioni = {
        {"VERSIONE", std::to_string(schema::LeggiNumeroArchivio() + 1)}};
    // The copy is run directly, to be able to give the version. The placeholders are therefore
    // filled by hand with the keys CondominioA has made: years 2 and 4, management accounts 3 and
    // 5 of condominium 1.
    ASSERT_TRUE(copiatore.CopyTables(Engine.get(), script,
                                     {"#idCondominio=1", "#idEsercizi=2,4", "#idGestioni=3,5", "#archivio=" + Archivio},
                                     opzioni, false, false, std::string(), std::string(), Connessione.get(), true));
    // The answer has to be in place before the import, which stops to show its message.
    // CheckModalAnswers then verifies the answers, and Messaggi holds what was shown.
    RispondiMessaggio(Messaggi);
    EXPECT_FALSE(ImportaCondominio(clsString::FromStdString(Archivio)));
    support::CheckModalAnswers();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("versione più recente"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Int("select count(*) from Condomini"), 2);
}

// Each case puts one value in the database, exports, and imports the result. Three wrong values,
// on a person, a supplier and an account, must stop the import with a message that names the
// owner; a sound one in small letters and with blanks must pass.
TEST_P(TrasferimentoTest, AWrongIbanInTheArchiveImportsNothingAndIsNamedWithItsOwner)
{
    CondominioA();
    // The wrong IBAN on the last person, those before it holding none; a sound archive's first one holds blanks.
    const int persona = Int("select max(IdPersona) from Persone where idCondominio=1");
    const int primo = Int("select min(IdPersona) from Persone where idCondominio=1");
    // With a single person the first and the last would be the same, and the blanks meant for the
    // one would overwrite the value of the other.
    ASSERT_NE(primo, persona);
    const std::string nome = Text("select Nominativo from Persone where IdPersona=" + std::to_string(persona));
    // A second supplier of the condominium, after one without an IBAN.
    Exec("insert into Fornitori(idFornitore,Ditta) values(801,'Ascensori Srl')");
    Exec("insert into FornitoriCondominio(idCondominio,idFornitore) values(1,801)");
    // The first value has the right length of 27 but its last digit is changed, so the control
    // digits fail; the second has 10 characters; the third has hyphens. The third case also adds
    // the account "Banca Uno" that the fourth one changes, so the order of the cases matters.
    const struct {
        std::string sql;
        std::string messaggio;  // empty: imported
    } casi[] = {
        {"update Persone set IBAN='IT60X0542811101000000123457' where IdPersona=" + std::to_string(persona),
         "Non ho importato nulla: la persona " + nome +
             ": L'IBAN IT60X0542811101000000123457 non \xC3\xA8 valido: le cifre di controllo non corrispondono."},
        {"update Fornitori set IBAN='IT60X05428' where idFornitore=801",
         "Non ho importato nulla: il fornitore Ascensori Srl: 'IT60X05428' non \xC3\xA8 un IBAN: ha 10 caratteri, un "
         "IBAN italiano ne ha 27."},
        {"insert into Conti(idCondominio,Nome,IBAN) values(1,'Banca Uno','GB82-WEST-1234-5698-7654-32')",
         "Non ho importato nulla: il conto Banca Uno: 'GB82-WEST-1234-5698-7654-32' non \xC3\xA8 un IBAN: ha caratteri "
         "che non sono lettere o cifre."},
        {"update Conti set IBAN='it60 x054 2811 1010 0000 0123 456' where Nome='Banca Uno'", ""},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.sql);
        Exec(caso.sql);
        // For a refused case the other persons have no IBAN, so the import must look beyond empty
        // ones to find the value. In the sound case the first person gets three blanks, which must
        // count as no IBAN and not as a wrong one.
        if (!caso.messaggio.empty())
            Exec("update Persone set IBAN=null where IdPersona<>" + std::to_string(persona));
        else
            Exec("update Persone set IBAN='   ' where IdPersona=" + std::to_string(primo));
        ASSERT_TRUE(EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString()));
        // Counted anew for each case, because an import that succeeds adds a condominium and its
        // persons.
        const long long condomini = Int("select count(*) from Condomini");
        const long long persone = Int("select count(*) from Persone");
        Messaggi.clear();
        // An answer is prepared only where a message is expected; the sound case must go through
        // without one.
        if (!caso.messaggio.empty())
            RispondiMessaggio(Messaggi);
        const bool importato = ImportaCondominio(clsString::FromStdString(Archivio));
        EXPECT_EQ(importato, caso.messaggio.empty());
        if (caso.messaggio.empty()) {
            EXPECT_EQ(Int("select count(*) from Condomini"), condomini + 1);
        } else {
            support::CheckModalAnswers();
            ASSERT_EQ(Messaggi.size(), 1u);
            // The whole text is compared, not a part of it, so owner, value and reason must all be
            // right.
            EXPECT_EQ(Messaggi[0], caso.messaggio);
            EXPECT_EQ(Int("select count(*) from Condomini"), condomini);
            EXPECT_EQ(Int("select count(*) from Persone"), persone);
        }
        // The next case: the wrong value mended where it was.
        Exec("update Persone set IBAN=null where IdPersona=" + std::to_string(persona));
        // Puts all three places right after each case, whichever one it used. The update of the
        // accounts finds no row until the third case has added "Banca Uno".
        Exec("update Fornitori set IBAN=null where idFornitore in (800,801)");
        Exec("update Conti set IBAN='it60 x054 2811 1010 0000 0123 456' where Nome='Banca Uno'");
    }
}

// Entry 1001 has the short note "unico" and its copy would be the second one with it, so the
// unique index refuses the row in the midst of the import. Null notes do not collide in a unique
// index on either database. The rows that went in before the refusal must be gone again.
TEST_P(TrasferimentoTest, ARefusedEntryUndoesTheWholeImportAndIsNamed)
{
    CondominioA();
    ASSERT_TRUE(EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString()));
    // An entry the database now refuses: its short note must be unique.
    Exec("create unique index idxProvaUnico on Movimenti(NoteBrevi)");
    // Counts of each table in the script, shared ones included, so that a row left behind anywhere
    // is found.
    std::map<std::string, long long> prima;
    const std::vector<Blocco> blocchi = Blocchi();
    for (const Blocco& blocco : blocchi)
        prima[blocco.Tabella] = Int("select count(*) from " + blocco.Tabella);
    RispondiMessaggio(Messaggi);
    EXPECT_FALSE(ImportaCondominio(clsString::FromStdString(Archivio)));
    support::CheckModalAnswers();
    ASSERT_EQ(Messaggi.size(), 1u);
    // The table is looked for within the message, and the reason below in the wording of either
    // database.
    EXPECT_NE(Messaggi[0].find("Movimenti"), std::string::npos) << Messaggi[0];
    // With the reason the server gave.
    EXPECT_TRUE(Messaggi[0].find("duplicate key") != std::string::npos ||
                Messaggi[0].find("UNIQUE constraint failed") != std::string::npos)
        << Messaggi[0];
    for (const Blocco& blocco : blocchi)
        EXPECT_EQ(Int("select count(*) from " + blocco.Tabella), prima[blocco.Tabella]) << blocco.Tabella;

    // A file that is not there must also give a message and import nothing. The messages are
    // cleared and an answer is given again for this second import.
    Messaggi.clear();
    RispondiMessaggio(Messaggi);
    EXPECT_FALSE(ImportaCondominio(clsString::FromStdString(Cartella.Path() + "/manca.qfa")));
    support::CheckModalAnswers();
    EXPECT_EQ(Int("select count(*) from Condomini"), 2);
}

// One row refused in each of two tables undoes the whole import: the message names both tables, each with the reason
// the database gave, and nothing of the archive stays; without the refusals the same archive imports.
TEST_P(TrasferimentoTest, ARowRefusedInEachOfTwoTablesUndoesTheImportAndNamesBoth)
{
    CondominioA();
    ASSERT_TRUE(EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString()));
    // A statement of its own: a trigger's body holds semicolons.
    db::TADOConnection connessione(ConnectionString);
    connessione.Open();
    // A PostgreSQL trigger runs a function, which has to exist first; SQLite takes the body within
    // the trigger.
    if (IsPostgres())
        connessione.Execute("create or replace function rifiuta() returns trigger as $$ begin raise exception "
                            "'rifiutato'; end $$ language plpgsql");
    // Each condition fits a single row of the archive: account 62 "Cassa" and entry 1001. The
    // import therefore has to go on after the first refusal to be able to name the second table.
    const std::pair<std::string, std::string> rifiuti[] = {{"Conti", "new.Nome='Cassa'"},
                                                            {"Movimenti", "new.NoteBrevi='unico'"}};
    for (const auto& [tabella, condizione] : rifiuti) {
        const std::string trigger = "create trigger rifiuta_" + tabella + " before insert on " + tabella;
        connessione.Execute(IsPostgres()
                                ? trigger + " for each row when (" + condizione + ") execute function rifiuta()"
                                : trigger + " when " + condizione + " begin select raise(abort,'rifiutato'); end");
    }
    // Counted after the triggers are in and before the import; the triggers stop inserts and leave
    // the present rows as they are.
    std::map<std::string, long long> prima;
    const std::vector<Blocco> blocchi = Blocchi();
    for (const Blocco& blocco : blocchi)
        prima[blocco.Tabella] = Int("select count(*) from " + blocco.Tabella);
    RispondiMessaggio(Messaggi);
    EXPECT_FALSE(ImportaCondominio(clsString::FromStdString(Archivio)));
    support::CheckModalAnswers();
    ASSERT_EQ(Messaggi.size(), 1u);
    const std::string& messaggio = Messaggi[0];
    // The message must read: this start, the reason for Conti, "), Movimenti (", the reason for
    // Movimenti, this end. The reasons come from the database and differ in wording, so the text
    // is taken apart and not compared whole.
    const std::string inizio = "Il database ha rifiutato righe delle tabelle Conti (";
    const std::string fine = "): l'importazione \xC3\xA8 stata annullata e non ho importato nulla.";
    ASSERT_EQ(messaggio.substr(0, inizio.size()), inizio) << messaggio;
    // The sizes are unsigned, so the subtractions below need a message longer than start and end
    // together; a shorter one would wrap round to a huge number.
    ASSERT_GT(messaggio.size(), inizio.size() + fine.size()) << messaggio;
    EXPECT_EQ(messaggio.substr(messaggio.size() - fine.size()), fine) << messaggio;
    const std::string motivi = messaggio.substr(inizio.size(), messaggio.size() - inizio.size() - fine.size());
    const std::size_t tra = motivi.find("), Movimenti (");
    ASSERT_NE(tra, std::string::npos) << messaggio;
    // "), Movimenti (" has 14 characters, so the second reason starts 14 after the place it was
    // found. Both triggers raise the same text, hence the two parts must be equal.
    EXPECT_EQ(motivi.substr(0, tra), motivi.substr(tra + 14)) << "the same reason for both";
    EXPECT_NE(motivi.find("rifiutato"), std::string::npos) << messaggio;
    for (const Blocco& blocco : blocchi)
        EXPECT_EQ(Int("select count(*) from " + blocco.Tabella), prima[blocco.Tabella]) << blocco.Tabella;

    // PostgreSQL wants the table in the drop statement, SQLite does not accept it. Once the
    // triggers are gone the same file must import, which shows that the refusals alone had stopped
    // it.
    for (const auto& [tabella, condizione] : rifiuti)
        connessione.Execute("drop trigger rifiuta_" + tabella + (IsPostgres() ? " on " + tabella : std::string()));
    EXPECT_TRUE(ImportaCondominio(clsString::FromStdString(Archivio)));
    EXPECT_EQ(Int("select count(*) from Condomini"), prima["Condomini"] + 1);
    // The original entry and its copy.
    EXPECT_EQ(Int("select count(*) from Movimenti where NoteBrevi='unico'"), 2);
}

// Here all rows of the archive can be written, and the failure comes in the step after them, when
// the memberships of the groups are expanded. That step has to be inside the same undoing as the
// rows, or a condominium without its expanded groups would stay behind.
TEST_P(TrasferimentoTest, GroupsThatCannotBeBroughtUpToDateUndoTheWholeImport)
{
    CondominioA();
    ASSERT_TRUE(EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString()));
    // The expanded memberships the import rebuilds cannot be written.
    Exec("drop table GruppiUnitaExp");
    // GruppiUnitaExp must have no block in the script for this to work, as the table of each block
    // is counted after the drop.
    std::map<std::string, long long> prima;
    const std::vector<Blocco> blocchi = Blocchi();
    for (const Blocco& blocco : blocchi)
        prima[blocco.Tabella] = Int("select count(*) from " + blocco.Tabella);
    RispondiMessaggio(Messaggi);
    EXPECT_FALSE(ImportaCondominio(clsString::FromStdString(Archivio)));
    support::CheckModalAnswers();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Non riesco ad aggiornare i gruppi delle unit\xC3\xA0 del condominio importato: non ho "
                           "importato nulla.");
    for (const Blocco& blocco : blocchi)
        EXPECT_EQ(Int("select count(*) from " + blocco.Tabella), prima[blocco.Tabella]) << blocco.Tabella;
}

// A condominium without a main group imports; holders and chapter paths the archive carries empty are rebuilt.
TEST_P(TrasferimentoTest, ACondominiumWithoutMainGroupImportsWithItsHoldersAndPathsRebuilt)
{
    CondominioA();
    // Three things are taken away before the export: the mark of the main group, the holder
    // written on each unit, and the chapter paths. The archive then carries them empty, and what
    // the copy has of holders and paths can come from the import alone.
    Sql({"update Gruppi set bPrincipale=" + sqlEngine->SqlFalse() + " where idCondominio=1",
         "update Unita set idProprietarioUni=null where idCondominio=1",
         "update Capitoli set CapPath=null where idEsercizio in (select idEsercizio from Esercizi where "
         "idCondominio=1)"});
    // The units that have at least one row in Subentri, each counted once. These are the ones for
    // which a holder can be found, so the copy must have exactly as many units with a holder.
    const long long tenute =
        Int("select count(distinct idUnita) from Subentri where idUnita in (select idUnita from Unita where "
            "idCondominio=1)");
    ASSERT_GT(tenute, 0);
    ASSERT_TRUE(EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString()));
    ASSERT_TRUE(ImportaCondominio(clsString::FromStdString(Archivio)));
    const std::string c = std::to_string(NuovoCondominio());
    EXPECT_EQ(Int("select count(*) from Unita where idProprietarioUni is not null and idCondominio=" + c), tenute);
    EXPECT_EQ(Int("select count(*) from Capitoli where CapPath is null and idEsercizio in (select idEsercizio from "
                  "Esercizi where idCondominio=" + c + ")"),
              0);
}

// Key 0 asks for all condominiums. The names come out as Altro, Bianco, Generato although their
// keys are 2, 3, 1, and RigheArchivio does not sort, so this is the order of the archive itself.
TEST_P(TrasferimentoTest, ExportingAllWritesEveryCondominiumByNameAndTheEmptyFlagNoRows)
{
    CondominioA();
    Exec("insert into Condomini(idCondominio,Nome) values(3,'Bianco')");
    ASSERT_TRUE(EsportaCondominio(clsString::FromStdString(Archivio), 0, false, false, clsString()));
    EXPECT_EQ(RigheArchivio(Archivio, "Condomini", "Nome"),
              (std::vector<std::string>{"Altro", "Bianco", "Generato \xE8"}));
    // With all condominiums exported, the logs of both dossiers are in, where an export of
    // condominium 1 has one.
    EXPECT_EQ(RigheArchivio(Archivio, "Log", "Comandi").size(), 2u);

    // Written to the same path as the full export, so rows still found afterwards would come from
    // the earlier file.
    ASSERT_TRUE(EsportaArchivioVuoto(clsString::FromStdString(Archivio), false));
    // The tables must be there to be queried and hold no rows. The same field name serves for all
    // four because without rows no field is read.
    for (const char* tabella : {"Condomini", "Movimenti", "Persone", "Causali"})
        EXPECT_TRUE(RigheArchivio(Archivio, tabella, "Nome").empty()) << tabella;
    // A folder that cannot be written.
    std::ofstream(Cartella.Path() + "/file") << "x";
    // "file" is an ordinary file, so no path can go through it and the archive cannot be created;
    // the export must answer false.
    EXPECT_FALSE(EsportaArchivioVuoto(clsString::FromStdString(Cartella.Path() + "/file/vuoto.qfa"), false));
    EXPECT_FALSE(EsportaCondominio(clsString::FromStdString(Archivio), 99, false, false, clsString()))
        << "no such condominium";
}

// An export leaves beside the chosen name its archive alone, its owner's; one killed at any point leaves, after
// the next start, that whole archive or nothing, and no work folder of its own.
TEST_P(TrasferimentoTest, AnExportKilledAtRandomLeavesAWholeArchiveOrNothingAfterTheNextStart)
{
    CondominioA();
    // What the folder holds before any export; the differences from this list are what an export
    // leaves.
    const std::vector<std::string> prima = support::FileSotto(Cartella.Path());
    // Each entry is a path followed by its mode, as "... 0600", so a comparison with the expected
    // list checks the permissions too.
    const auto nuovi = [&] {
        std::vector<std::string> file;
        for (const std::string& voce : support::FileSotto(Cartella.Path()))
            if (std::find(prima.begin(), prima.end(), voce) == prima.end())
                file.push_back(voce);
        return file;
    };
    // The work of one whole export is measured in bytes first, as the scale for the points at
    // which later ones are killed. Bytes are used and not time, since a time would depend on the
    // load of the machine.
    const long long primaDelLavoro = support::ByteLavorati(::getpid());
    ASSERT_TRUE(EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString()));
    const long long lavoro = support::ByteLavorati(::getpid()) - primaDelLavoro;
    EXPECT_EQ(nuovi(), std::vector<std::string>{Archivio + " 0600"});
    // The persons of the whole archive serve as the sample against which an archive left by a
    // killed export is compared.
    const std::vector<std::string> persone = RigheArchivio(Archivio, "Persone", "Nome");
    ASSERT_FALSE(persone.empty());
    std::filesystem::remove(Archivio);
    // The seed is new at each run and is shown with a failure, so that the same points can be
    // drawn again.
    const unsigned seme = std::random_device{}();
    SCOPED_TRACE("seme " + std::to_string(seme));
    std::mt19937 caso(seme);
    for (int giro = 0; giro < support::GiriUccisioni(4); ++giro) {
        SCOPED_TRACE(giro);
        // The range ends a quarter beyond the measured work. With a measure of 1000 the points go
        // from 0 to 1250, so about one in five lies past the end and the export is complete by
        // then.
        const long long punto = std::uniform_int_distribution<long long>(0, lavoro * 5 / 4)(caso);
        // The export runs in a child process, which is killed at the chosen point; its process
        // number is kept to look for folders named after it.
        const pid_t figlio = support::UccidiDopo(
            [this] {
                static_cast<void>(EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString()));
            },
            punto);
        // The child worked on this connection: it is opened again.
        Connessione->Close();
        Connessione->Open();
        // Plays the part of the next start: what a killed export has left is cleared here, and the
        // checks come after it.
        sqlEngine->RemoveInterruptedWork();
        const std::vector<std::string> rimasti = nuovi();
        // Nothing at all is a good outcome too. If something is there, it must be the archive
        // alone under its own name, and it must be readable with all its persons.
        if (!rimasti.empty()) {
            EXPECT_EQ(rimasti, std::vector<std::string>{Archivio + " 0600"});
            EXPECT_EQ(RigheArchivio(Archivio, "Persone", "Nome"), persone);
        }
        std::filesystem::remove(Archivio);
        // Work folders carry the process number between hyphens. Looking for the child's number
        // alone leaves out folders that other programs or tests have at the same time.
        for (const auto& voce : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
            EXPECT_EQ(voce.path().filename().string().find("-" + std::to_string(figlio) + "-"), std::string::npos)
                << voce.path();
        EXPECT_EQ(support::ProcessiRimasti(), std::vector<std::string>{});
    }

    // Killed while it writes the archive beside the chosen name. Its half-written file is a pipe of one page that
    // nobody reads: the child stands in the middle of writing it until it is killed.
    const pid_t figlio = ::fork();
    // _exit ends the child without running the destructors and exit handlers it has inherited from
    // the test; with them it could remove the temporary folder the parent is still using.
    if (figlio == 0) {
        static_cast<void>(EsportaCondominio(clsString::FromStdString(Archivio), 1, false, false, clsString()));
        ::_exit(0);
    }
    // The name the export gives to its unfinished file, which ends in the process number. The
    // parent knows that number from fork and can therefore put the pipe in its place.
    const std::string parziale =
        Cartella.Path() + "/." + fs::path(Archivio).filename().string() + ".parziale-" + std::to_string(figlio);
    // The pipe has to be there before the child opens that name; otherwise mkfifo fails, and the
    // assertion after the clean-up ends the test.
    const bool tubo = ::mkfifo(parziale.c_str(), 0600) == 0;
    // Without O_NONBLOCK opening the reading end would wait for a writer, and for good if the
    // child never came to it. With a reader present the child can open its own end.
    const int lettore = tubo ? ::open(parziale.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    bool scritto = false;
    // With room for 4096 bytes and nobody emptying it, the pipe makes the child's write block once
    // that much is in. The child is then surely in the middle of the file.
    if (lettore >= 0 && ::fcntl(lettore, F_SETPIPE_SZ, 4096) >= 0) {
        pollfd attesa{lettore, POLLIN, 0};
        // Polls without waiting and leaves the waiting to Attendi; data in the pipe means that the
        // child has begun to write.
        scritto = support::Attendi("the child's first bytes beside the chosen name",
                                   [&] { return ::poll(&attesa, 1, 0) > 0; });
    }
    ::kill(figlio, SIGKILL);
    // The child is waited for after the kill, so that it is really gone and does not stay as a
    // process without a parent to collect it.
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    // Closed after the child's end: without a reader its write would fail and it would go on by
    // itself, which is not the interruption wanted here. The assertions follow once process and
    // descriptor are cleared away.
    if (lettore >= 0)
        ::close(lettore);
    ASSERT_TRUE(tubo && scritto) << "the child never wrote beside the chosen name";
    // Before the clean-up the unfinished name must still be there, or its absence afterwards would
    // prove nothing.
    ASSERT_TRUE(fs::exists(parziale));
    Connessione->Close();
    Connessione->Open();
    sqlEngine->RemoveInterruptedWork();
    EXPECT_EQ(nuovi(), std::vector<std::string>{}) << "a half-written file is left beside the chosen name";
    EXPECT_EQ(support::ProcessiRimasti(), std::vector<std::string>{});
}

// The set-up's build: nothing without the reference archive; with it, the package of the reference folder and the
// empty archive in the set-up folder, the empty archive in both program folders, nothing left half written.
TEST_P(TrasferimentoTest, TheSetUpBuildPacksTheReferenceArchivesAndCopiesTheEmptyOne)
{
    namespace fs = std::filesystem;
    CondominioA();
    const std::string radice = Cartella.Path();
    // Reference, set-up, two program folders and one for unpacking, all inside the test's folder,
    // so nothing outside is touched.
    for (const char* cartella : {"/rif", "/inst", "/prog1", "/prog2", "/estratti"})
        fs::create_directories(radice + cartella);
    CartelleDistribuzione cartelle;
    cartelle.Riferimento = clsString::FromStdString(radice + "/rif");
    cartelle.Installazione = clsString::FromStdString(radice + "/inst");
    cartelle.Programma = clsString::FromStdString(radice + "/prog1");
    cartelle.Programma2 = clsString::FromStdString(radice + "/prog2");
    cartelle.Pacchetto = clsString("Archivi.vpk");
    std::string errore;
    // A file in the reference folder is not enough: without Condomini.db there the build has
    // nothing to do, leaves the set-up folder empty and keeps the connection open, as checked
    // next.
    std::ofstream(radice + "/rif/Altro.txt") << "altro";
    EXPECT_EQ(EsportaArchiviDistribuzione(cartelle, errore), EsitoDistribuzione::NienteDaFare);
    EXPECT_TRUE(fs::is_empty(radice + "/inst"));
    ASSERT_TRUE(sqlEngine->GetConnection()->Connected());

    std::ofstream(radice + "/rif/Condomini.db") << "archivio di riferimento";
    ASSERT_EQ(EsportaArchiviDistribuzione(cartelle, errore), EsitoDistribuzione::Fatto) << errore;
    // The build closes the connection, unlike the case with nothing to do. It is opened again here
    // because the rest of the test and the fixture use it.
    EXPECT_FALSE(sqlEngine->GetConnection()->Connected());
    sqlEngine->GetConnection()->SetConnected(true);
    std::vector<std::string> inst;
    for (const auto& voce : fs::directory_iterator(radice + "/inst"))
        inst.push_back(voce.path().filename().string());
    // The order in which a folder is read is not defined, so the names are sorted before they are
    // compared.
    std::sort(inst.begin(), inst.end());
    // The list must be exactly these two, so an unfinished file left in the folder would fail it
    // as well.
    EXPECT_EQ(inst, (std::vector<std::string>{"Archivi.vpk", "CondaveroVuoto.qfa"}));
    for (const char* copia : {"/prog1/CondaveroVuoto.qfa", "/prog2/CondaveroVuoto.qfa"})
        EXPECT_EQ(fs::file_size(radice + copia), fs::file_size(radice + "/inst/CondaveroVuoto.qfa")) << copia;
    EXPECT_TRUE(RigheArchivio(radice + "/inst/CondaveroVuoto.qfa", "Condomini", "Nome").empty());
    vornbase::clsCStrings estratti;
    // Unpacked into a separate folder and read back, to show that the package holds the contents
    // of the reference files and not just their names; the answer must be greater than zero.
    ASSERT_GT(vornbase::clsPackage::Unpack(clsString::FromStdString(radice + "/inst/Archivi.vpk"),
                                           clsString::FromStdString(radice + "/estratti"), clsString(), &estratti),
              0);
    std::ifstream letto(radice + "/estratti/Condomini.db");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(letto), {}), "archivio di riferimento");
    EXPECT_TRUE(fs::exists(radice + "/estratti/Altro.txt"));

    // A set-up folder that is not there: said, nothing written.
    cartelle.Installazione = clsString::FromStdString(radice + "/manca");
    // The failure is given as a result with a reason in errore, so the caller can show it.
    EXPECT_EQ(EsportaArchiviDistribuzione(cartelle, errore), EsitoDistribuzione::Fallito);
    EXPECT_NE(errore.find("non esiste"), std::string::npos) << errore;
}

// Needs no database, hence a plain test. It reads the generated source text as a compiler would,
// joins the pieces, and undoes the packing to get the script back byte for byte.
TEST(FrammentoIndiciTest, ThePiecesGiveBackTheIndexScript)
{
    // The script has quotes, a line end of two characters and a long run of one letter, so both
    // the escaping and the packing are put to use.
    const std::string indici = "create index \"idxA\" on \"Persone\"(Nominativo)\r\n" + std::string(400, 'x');
    const std::string frammento = FrammentoIndici(indici, "19/12/2026 23:40");
    std::istringstream righe(frammento);
    std::string riga;
    std::getline(righe, riga);
    EXPECT_EQ(riga, "// TfrmManutenzioneArchivi::cmdEstraIndiciClick 19/12/2026 23:40");
    std::getline(righe, riga);
    EXPECT_EQ(riga, "const char* sRebuildIndexes =");
    std::string pezzi;
    while (std::getline(righe, riga)) {
        ASSERT_GE(riga.size(), 3u);
        ASSERT_EQ(riga.substr(0, 2), "\t\"");
        // The last quote on the line closes the piece; what may follow it, such as the semicolon
        // of the last line, is left out.
        const std::size_t fine = riga.rfind('"');
        std::string pezzo;
        // Undoes the escapes: after a backslash the next character is taken as it is, so \" gives
        // a quote. The index moves twice in that case, which keeps an escaped backslash from being
        // read as the start of another escape.
        for (std::size_t i = 2; i < fine; ++i)
            pezzo += riga[i] == '\\' ? riga[++i] : riga[i];
        // The limit holds for the piece without its escapes; the line in the source can be longer.
        EXPECT_LE(pezzo.size(), 120u);
        pezzi += pezzo;
    }
    EXPECT_EQ(frammento.back(), '\n');
    clsString testo = clsString::FromStdString(pezzi);
    // Decipher comes before UncompressLZ: the text was packed first and ciphered afterwards, and
    // the steps back go in the opposite order.
    testo.Decipher();
    ASSERT_TRUE(testo.UncompressLZ());
    EXPECT_EQ(testo.ToStdString(), indici);
}

TEST_P(TrasferimentoTest, WithUtf8TheAccentTravelsAsTwoBytesAndComesBackAsOne)
{
    CondominioA();
    // The first of the two flags asks for UTF-8. The archive then has C3 A8 where an export
    // without it has the single byte E8, and the import must tell the two apart to give the same
    // letter in the database.
    ASSERT_TRUE(EsportaCondominio(clsString::FromStdString(Archivio), 1, true, false, clsString()));
    const std::vector<std::string> nomi = RigheArchivio(Archivio, "Condomini", "Nome");
    ASSERT_EQ(nomi.size(), 1u);
    EXPECT_EQ(nomi[0], "Generato \xC3\xA8");
    ASSERT_TRUE(ImportaCondominio(clsString::FromStdString(Archivio)));
    EXPECT_EQ(Text("select Nome from Condomini where idCondominio=" + std::to_string(NuovoCondominio())),
              "Generato è");
}

// Builds an archive with a table that the present import does not take, and without two that it
// expects. Neither may stop the import: the operators are ignored, and what pointed at the absent
// MAV rows is left without a reference.
TEST_P(TrasferimentoTest, AnArchiveOfTheEarlierScriptImportsWithoutOperators)
{
    CondominioA();
    // The earlier script carried the operators and left out the MAV rows and codes.
    std::vector<std::string> script;
    std::istringstream righe(ScriptEsportazione());
    std::string riga;
    while (std::getline(righe, riga))
        script.push_back(riga);
    // Three lines make a whole block, added at the end so that the blocks before it stay as they
    // are.
    for (const char* extra : {"table Operatori", "key idOperatore autoinc", "}"})
        script.emplace_back(extra);
    {
        // The scope ends the copier and the archive object before the file is read again by
        // RigheArchivio and the import.
        clsToFerrolo copiatore;
        std::vector<std::pair<std::string, std::string>> opzioni;
        ASSERT_TRUE(copiatore.CopyTables(Engine.get(), script,
                                         {"#idCondominio=1", "#idEsercizi=2,4", "#idGestioni=3,5",
                                          "#archivio=" + Archivio},
                                         opzioni, false, false, std::string(), std::string(), Connessione.get(), true));
        ferrolo::clsArchivio archivio;
        ferrolo::clsArchivio::clsLoadArchive carica;
        carica.key = ferrolo::keys::DefaultArchiveKey();
        ASSERT_EQ(archivio.LoadArchive(clsString::FromStdString(Archivio), carica), 1);
        // The two tables are removed from the finished file, not from the script, so the entries
        // still carry their idRigaMAV; saving under the same path and key puts the shortened
        // archive in its place.
        archivio.RemoveTable(clsString("RigheMAV"), false);
        archivio.RemoveTable(clsString("CodiciMAV"), false);
        ASSERT_NE(archivio.Save(clsString::FromStdString(Archivio), 0, ferrolo::keys::DefaultArchiveKey(), false, false,
                                false, clsString()),
                  0);
    }
    // Makes sure that the operator really is in the file; otherwise the unchanged count after the
    // import would say nothing.
    EXPECT_EQ(RigheArchivio(Archivio, "Operatori", "Nome"), std::vector<std::string>{"Mario"});
    const long long righeMav = Int("select count(*) from RigheMAV");
    ASSERT_TRUE(ImportaCondominio(clsString::FromStdString(Archivio)));
    EXPECT_EQ(Int("select count(*) from Operatori"), 1);
    // The same number as before: the file had no MAV rows to give, and the original's were not
    // copied in their stead.
    EXPECT_EQ(Int("select count(*) from RigheMAV"), righeMav);
    const std::string c = std::to_string(NuovoCondominio());
    EXPECT_EQ(Int("select count(*) from Persone where idCondominio=" + c),
              Int("select count(*) from Persone where idCondominio=1"));
    EXPECT_EQ(Int("select count(*) from Movimenti m inner join Gestioni g on m.idGestione=g.idGestione where "
                  "m.idRigaMAV is not null and g.idCondominio=" + c),
              0)
        << "a receipt whose MAV row did not travel keeps no reference";
}

TEST_P(TrasferimentoTest, TheComparisonNamesTheTablesWhoseRowsDiffer)
{
    CondominioA();
    // The entries of both management accounts of condominium 1, 64 with the sizes used here. Once
    // one is deleted from the copy, the report must read 63 for the copy and 64 for the archive.
    const long long movimenti = Int("select count(*) from Movimenti where idGestione in (3,5)");
    // The restored copy: a database of its own with the same rows.
    std::unique_ptr<clsEngineADO> copia;
    std::unique_ptr<db::TADOConnection> connessione;
    std::string database;
    std::string fileCopia;
    // The fixture's connection is closed first: PostgreSQL does not make a database from a
    // template to which others are connected, and the SQLite file is best copied with nobody
    // writing to it.
    Engine->SetConnection(nullptr);
    Connessione.reset();
    if (IsPostgres()) {
        database = Database + "_copia";
        db::TADOConnection admin(std::getenv("CONDAVERO_PG"));
        admin.Open();
        admin.Execute("create database " + database + " template " + Database + " strategy file_copy");
        // Keeps the connection string up to the name of the database and puts the copy's name in
        // its place; this asks for that name to be the last part of the string.
        const std::string stringa = ConnectionString.substr(0, ConnectionString.find("Initial Catalog="));
        connessione = std::make_unique<db::TADOConnection>(stringa + "Initial Catalog=" + database);
    } else {
        fileCopia = Archivio + ".db";
        fs::copy_file(File, fileCopia);
        connessione = std::make_unique<db::TADOConnection>("Provider=SQLite;Data Source=" + fileCopia);
    }
    // The fixture gets its connection back before the comparison, since the shared engine is the
    // side called "archivio" in the report.
    Connessione = std::make_unique<db::TADOConnection>(ConnectionString);
    Connessione->Open();
    Engine->SetConnection(Connessione.get());
    connessione->Open();
    copia = NewEngineADO(connessione->ConnectionString);
    copia->SetConnection(connessione.get());

    // Each table is counted once: the script has one block for it.
    std::set<std::string> tabelle;
    // A second block for a table would make insert answer false; the table would then be compared,
    // and named, twice.
    for (const Blocco& blocco : Blocchi())
        EXPECT_TRUE(tabelle.insert(blocco.Tabella).second) << blocco.Tabella;
    EXPECT_EQ(ConfrontaArchivi(*copia, 1).ToUtf8().ToStdString(), "");
    // Deleted through the copy's own connection, so the original keeps its entry 1000 and the
    // difference is one row in one table.
    connessione->Execute("delete from Movimenti where idMovimento=1000");
    EXPECT_EQ(ConfrontaArchivi(*copia, 1).ToUtf8().ToStdString(),
              "Movimenti: copia " + std::to_string(movimenti - 1) + ", archivio " + std::to_string(movimenti) +
                  "\n");

    // The engine lets go of the connection before either is destroyed, and both are gone before
    // the database or file below them is removed.
    copia->SetConnection(nullptr);
    copia.reset();
    connessione.reset();
    if (IsPostgres()) {
        db::TADOConnection admin(std::getenv("CONDAVERO_PG"));
        admin.Open();
        // The force option ends sessions that may still be open on the copy, which would otherwise
        // keep it from being dropped.
        admin.Execute("drop database if exists " + database + " with (force)");
    } else {
        std::remove(fileCopia.c_str());
    }
}

TEST_P(TrasferimentoTest, TheScriptTellsThePersonReplacementEveryColumnThatNamesAPerson)
{
    CondominioA();
    // Adds up the rows that name a person in five columns of five tables, some of them not called
    // idPersona, such as idProprietarioUni. These are the ones ReplaceId has to learn from the
    // script's references.
    const std::string riferimenti = "select (select count(*) from Unita where idProprietarioUni={p})+(select count(*) "
                                    "from Subentri where IdProprietario={p})+(select count(*) from Movimenti where "
                                    "IdPersona={p})+(select count(*) from PersoneAssemblea where idPersona={p})+"
                                    "(select count(*) from RigheMAV where idPersona={p})";
    // Taken for both persons before the replacement: when 1003 has become 1001, the references of
    // 1001 must be the sum of the two, so none was lost on the way.
    const long long prima = Int(Sostituisci(riferimenti, "{p}", "1001")) + Int(Sostituisci(riferimenti, "{p}", "1003"));
    // Person 1003 must be referred to somewhere, or the replacement would have nothing to do and
    // the test would pass idly.
    ASSERT_GT(Int(Sostituisci(riferimenti, "{p}", "1003")), 0);
    EXPECT_TRUE(ReplaceId(*Engine, clsString::FromStdString(ScriptEsportazione()), clsString("Persone"),
                          clsString("IdPersona"), 1003, 1001, true));
    EXPECT_EQ(Int(Sostituisci(riferimenti, "{p}", "1003")), 0);
    EXPECT_EQ(Int(Sostituisci(riferimenti, "{p}", "1001")), prima);
    // The replaced person's own row is gone too, not just the references to it.
    EXPECT_EQ(Int("select count(*) from Persone where idPersona=1003"), 0);
}

// Print modules picked by the user or fetched from the download host, a local fake over HTTPS.
class ImportaModuliTest : public RicalcoloTest {
protected:
    // Starts the local server, points the settings at it, and makes a module file by exporting a
    // module and deleting it again. The tests thus begin with a valid file r.mvq and empty module
    // tables.
    void SetUp() override
    {
        RicalcoloTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(Web.Running()) << Web.Error();
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Archivi"), clsString::FromStdString(Cartella.Path())));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("CertificatiFidati"),
                                          clsString::FromStdString(Web.CertificateFile())));
        Gestione.HelperLibraryName = CONDAVERO_HELPER_LIBRARY;
        Gestione.SiteAddress = clsString::FromStdString(Web.Url("/sito"));
        // The settings are loaded after they have been written, so that the engine works with the
        // test's folder and certificate.
        Engine->LoadSettings();
        fs::create_directories(Cartella.Path() + "/Moduli");
        Sql({"insert into Moduli(Nome,Sistema,Sql) values('Ricevuta'," + Engine->SqlFalse() + ",'select 1')",
             "insert into CelleModulo(idModulo,x,y,w,h,Testo,Ordine,Pagina,Copia,Caratteri) select idModulo,1,2,3,4,"
             "'Cella',1,0,0,0 from Moduli where Nome='Ricevuta'"});
        // The file is made by the program's own export, so it always has the form the import
        // reads. The cells are deleted before the modules they belong to.
        ASSERT_TRUE(EsportaModulo(clsString("Ricevuta"), clsString::FromStdString(Cartella.Path() + "/r.mvq")));
        Sql({"delete from CelleModulo", "delete from Moduli"});
        // The data sets are opened after the deletions, so they start without rows; the imports
        // are given these two to write through.
        Moduli = DbTable("Moduli", true);
        Celle = DbTable("CelleModulo", true);
    }
    void TearDown() override
    {
        // The data sets are closed before the base class takes down the connection they are open
        // on.
        DbCloseTollerato(Celle, "TearDown");
        DbCloseTollerato(Moduli, "TearDown");
        // Gestione outlives the test, and the address would point at a server that has stopped.
        Gestione.SiteAddress = clsString();
        RicalcoloTest::TearDown();
    }

    condavero::fakes::HttpFake Web{true};
    TempFolder Cartella;
    // Null until SetUp has come to its end, which it does not for a skipped test.
    db::TDataSet* Moduli = nullptr;
    db::TDataSet* Celle = nullptr;
};

TEST_P(ImportaModuliTest, ACancelledPickImportsNothing)
{
    // The answer presses Cancel in the dialog. The file exists and is valid, so an import of
    // nothing is due to the choice alone.
    support::Answer([](vcl::TModalCall& call) { return call.Cancel; });
    EXPECT_EQ(ImportaModuli(Moduli, Celle, clsString::FromStdString(Cartella.Path() + "/r.mvq"), clsString(), true,
                            false),
              0);
    support::CheckModalAnswers();
    EXPECT_EQ(Int("select count(*) from Moduli"), 0);
}

TEST_P(ImportaModuliTest, TheDownloadFlagFetchesTheFileAndImportsItsModule)
{
    std::ifstream in(Cartella.Path() + "/r.mvq", std::ios::binary);
    // The server has one reply ready, the bytes of the module file; it is read in binary so that
    // nothing in it is changed.
    Web.Script({{200, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())}});
    EXPECT_GT(ImportaModuli(Moduli, Celle, clsString("Ricevuta nuova.mvq"), clsString(), false, true), 0);
    EXPECT_EQ(Text("select Nome from Moduli"), "Ricevuta");
    EXPECT_EQ(Int("select count(*) from CelleModulo"), 1);
    const auto richieste = Web.Requests();
    // One request and no more. The size is asserted before the first element is used, and the
    // field's pointer before it is followed.
    ASSERT_EQ(richieste.size(), 1u);
    ASSERT_NE(richieste[0].Field("dat"), nullptr);
    // The name holds a blank, so it has to be encoded on its way into the request and must come
    // out whole on the server's side.
    EXPECT_EQ(richieste[0].Field("dat")->value, "Ricevuta nuova.mvq");
    // The downloaded file is kept in the Moduli folder below the one set as Archivi, under the
    // name asked for, not under that of the module inside it.
    EXPECT_TRUE(fs::exists(Cartella.Path() + "/Moduli/Ricevuta nuova.mvq"));
}

// Each test runs once for each database, and BackendName gives the runs their names.
INSTANTIATE_TEST_SUITE_P(Databases, ImportaModuliTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

INSTANTIATE_TEST_SUITE_P(Databases, TrasferimentoTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
