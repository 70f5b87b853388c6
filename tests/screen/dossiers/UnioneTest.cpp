/*
 * Checks the mail merge in two stages: first the selects and sub-queries that a merge type and its
 * flags give, compared as text, then whole merges over a small archive. EseguiUnione fills the
 * template Modello once for each chosen row and joins the results in Unione, or hands them to a
 * DestinazioneFascicoli, in which case Unione stays empty. Choices such as the meeting, the
 * persons or the period come from the callbacks in SceltaUnione. The merges also depend on the
 * shared Engine and Gestione, so both have to be set before one starts.
 */
#include "ArchivioFixture.h"

#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/data/clsMacros.h"
#include "screen/dossiers/MacroDocumento.h"
#include "screen/dossiers/UnioneDati.h"
#include "screen/dossiers/UnioneStampa.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/rtf/Rtf.h"
#include "screen/print/PrinterUtils.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using contesto::test::ArchivioTest;
using contesto::test::BackendName;

// The macros are prepared first because the select is built from their fields. Condominium 7 and
// management account 0 are fixed here. Note the sense of cessati: true adds the condition
// bCessato=0 and so narrows the rows, while tutti drops the condition on the condominium.
DatiUnione Dati(int tipo, bool tutti, bool cessati, const SceltaUnione& scelte = {})
{
    clsMacros macro;
    PreparaMacro(macro, tipo);
    return PreparaDatiUnione({tipo, tutti, cessati, 7, 0, "0"}, macro, scelte);
}

bool Contiene(const std::string& testo, const std::string& parte)
{
    return testo.find(parte) != std::string::npos;
}

TEST(UnioneDatiTest, MainSelectByTypeAndFlags)
{
    // The text is compared to the letter, double blanks included. The first sort term puts
    // condominiums without an order number ahead of the others on both databases, which by default
    // place nulls at opposite ends.
    EXPECT_TRUE(Contiene(Dati(0, false, true).Sql,
                         " where Condomini.idCondominio=7 and  Condomini.bCessato=0 order by (Condomini.Ordine is not null),Condomini.Ordine"));
    EXPECT_TRUE(Contiene(Dati(0, true, true).Sql, " where  Condomini.bCessato=0 order by"));
    // With every condominium and no condition on bCessato there must be no where at all, not an
    // empty one.
    EXPECT_FALSE(Contiene(Dati(0, true, false).Sql, " where"));
    EXPECT_TRUE(Contiene(Dati(0, true, false).Sql, "select Condomini.IdCondominio as Con_IdCondominio,"));
    EXPECT_EQ(Dati(0, true, false).TipoDestinatario, 0);

    // Types 2 and 3 both let persons of Tipo 3 through, next to Tipo 1 or 2. Types 5 and 6 split
    // on Residente instead.
    const struct {
        int tipo;
        const char* filtro;
    } persone[] = {{2, " and Persone.Tipo in(3,1) order by"},
                   {3, " and Persone.Tipo in(3,2) order by"},
                   {5, " and Persone.Residente=1 order by"},
                   {6, " and Persone.Residente=0 order by"}};
    for (const auto& caso : persone) {
        const DatiUnione dati = Dati(caso.tipo, false, true);
        EXPECT_TRUE(Contiene(dati.Sql, caso.filtro)) << caso.tipo << ": " << dati.Sql;
        EXPECT_TRUE(Contiene(dati.Sql, "where Condomini.idCondominio=7 and Persone.Residente<>2")) << dati.Sql;
        ASSERT_EQ(dati.SottoQuery.size(), 1u);
        // The part before the colon is the name that the template uses, as in #interni#. The part
        // after it is the macro whose value ties the sub-query to the current person.
        EXPECT_EQ(dati.SottoQuery[0].first, "interni:#Per_idPersona#");
        EXPECT_TRUE(Contiene(dati.SottoQuery[0].second, "bIgnoraSubentro=0 and Unita.idCondominio=7 order by"));
        EXPECT_EQ(dati.TipoDestinatario, 1);
    }

    // Type 1 has neither macro tables nor a select, so there is nothing to run.
    clsMacros macro;
    PreparaMacro(macro, 1);
    EXPECT_EQ(macro.NumeroTabelle(), 0);
    EXPECT_TRUE(Dati(1, false, false).Sql.empty());

    // A missing choice is handled by type: the meeting merge throws when no Assemblea is given,
    // type 14 below reports Interrotta, and types 8 and 10 return an empty select.
    EXPECT_THROW(Dati(7, false, false), std::runtime_error);
    SceltaUnione assemblea;
    assemblea.Assemblea = [] { return 4; };
    const DatiUnione convocazione = Dati(7, false, false, assemblea);
    EXPECT_TRUE(Contiene(convocazione.Sql, " and Assemblee.idAssemblea=4 order by")) << convocazione.Sql;
    ASSERT_EQ(convocazione.SottoQuery.size(), 2u);
    EXPECT_EQ(convocazione.SottoQuery[0].first, "millesimi:#Per_idPersona#");

    EXPECT_TRUE(Dati(14, false, false).Interrotta);
    SceltaUnione scelte;
    scelte.Persone = [] { return std::vector<int>{3, 9}; };
    EXPECT_TRUE(Contiene(Dati(14, false, false, scelte).Sql, " and Persone.idPersona in(3,9) order by"));

    EXPECT_TRUE(Dati(8, false, false).Sql.empty()) << "no flow chosen";
    EXPECT_TRUE(Dati(10, false, false).Sql.empty()) << "no management account";
    scelte.SqlDetrazioni = [] { return std::string("select 1 as AmmCF"); };
    EXPECT_EQ(Dati(12, false, false, scelte).Sql, "select 1 as AmmCF");

    // The same macro object held no tables after type 1 and has two after this call: the main
    // fields at 0 and the payments block at 1. That block's name must match the one given to the
    // table in the template.
    PreparaMacro(macro, 10);
    ASSERT_EQ(macro.NumeroTabelle(), 2);
    EXPECT_TRUE(macro.ImpostaValoreMacro(0, "#SommaRate#", "1")) << "the instalments reach the formula";
    EXPECT_FALSE(Contiene(macro.CampiSQL(0, false), "Persone.Note,"));
    EXPECT_EQ(macro.Tabella(1)->NomeTabella, "[VERSAMENTI]");
}

// A condominium with persons, units and ownerships; the merge runs over them.
class UnioneTest : public ArchivioTest {
protected:
    // The flag is set in the constructor so that it is already in place when ArchivioTest::SetUp
    // runs.
    UnioneTest() { ArchivioSubito = true; }
    void SetUp() override
    {
        ArchivioTest::SetUp();
        // A skip in the base SetUp doesn't stop this one, so it returns before opening a
        // connection.
        if (IsSkipped())
            return;
        PreparaArchivio();
        connessione_ = std::make_unique<db::TADOConnection>(ConnectionString);
        connessione_->Open();
        // Engine gets a bare pointer. The fixture keeps the connection, which must stay alive as
        // long as a merge may use it.
        Engine->SetConnection(connessione_.get());
        for (const char* sql : {
                 "insert into Condomini(idCondominio,Nome,Ordine,bCessato) values(900,'Via Roma',1,0)",
                 "insert into Condomini(idCondominio,Nome,Ordine,bCessato) values(901,'Via Po',2,0)",
                 "insert into Unita(idUnita,idCondominio,Interno) values(950,900,'5')",
                 "insert into Unita(idUnita,idCondominio,Interno) values(951,900,'3')",
                 "insert into Unita(idUnita,idCondominio,Interno) values(952,900,'7')",
             })
            Exec(sql);
        // Six persons, 9001 to 9006, and only the last has Tipo 2. Type 2 therefore finds five of
        // them and type 4 all six.
        for (int i = 1; i <= 6; ++i)
            Exec("insert into Persone(idPersona,idCondominio,Nominativo,Tipo,Residente,Ordine) values(" +
                 std::to_string(9000 + i) + ",900,'Persona " + std::to_string(i) + "'," + (i == 6 ? "2" : "1") +
                 ",1," + std::to_string(i) + ")");
        // Person 9001 owns units 950, 951 and 952, but the last ownership is marked to be ignored.
        // Interno 7 must therefore never appear in the list.
        Exec("insert into Subentri(idUnita,idProprietario,bIgnoraSubentro) values(950,9001,0)");
        Exec("insert into Subentri(idUnita,idProprietario,bIgnoraSubentro) values(951,9001,0)");
        Exec("insert into Subentri(idUnita,idProprietario,bIgnoraSubentro) values(952,9001,1)");
        Gestione.idCondominio = 900;
        QTextCursor c(&Modello);
        // PER_NOMINATIVO is in capitals here and in mixed case in the payments template. Both are
        // filled, so the case of a macro name doesn't matter.
        c.insertText(QStringLiteral("Gentile #PER_NOMINATIVO#, interni: [#interni#]"));
    }

    // The management account is read from Gestione at the moment of the call, so a test that needs
    // one sets it first. Modello and Macro are shared by all merges of a test, and Unione shows
    // the last one only.
    EsitoUnione Unisci(int tipo, ParametriUnione parametri, const SceltaUnione& scelte = {})
    {
        return EseguiUnione(Modello, Unione, Macro, {tipo, false, false, 900, Gestione.idGestione, "0"}, scelte,
                            parametri);
    }
    // One line is one record only as long as the template is a single paragraph.
    QStringList Righe() const { return Unione.toPlainText().split(QLatin1Char('\n')); }
    // The records (by their first line) that start on a new page.
    QStringList DopoSalto() const
    {
        QStringList dopo;
        // The page-break policy is a set of flags, hence the bitwise test. The text is cut at the
        // first comma, which leaves the greeting and the name.
        for (QTextBlock b = Unione.begin(); b.isValid(); b = b.next())
            if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                dopo << b.text().section(QLatin1Char(','), 0, 0);
        return dopo;
    }

    std::unique_ptr<db::TADOConnection> connessione_;
    QTextDocument Modello;
    QTextDocument Unione;
    clsMacros Macro;
};

TEST_P(UnioneTest, PagesRangesBreaksAndOwnedUnits)
{
    // da is the first row, counted from 1, and num is how many to take; 0 means from the start or
    // without limit. So 3 and 2 give persons 3 and 4, while 5 and 9 stop at person 5, the last
    // that type 2 finds.
    const struct {
        int da, num;
        std::vector<int> persone;
    } casi[] = {{3, 2, {3, 4}}, {0, 2, {1, 2}}, {0, 0, {1, 2, 3, 4, 5}}, {5, 9, {5}}};
    for (const auto& caso : casi) {
        const EsitoUnione esito = Unisci(2, {caso.da, caso.num, 0, false, nullptr});
        EXPECT_TRUE(esito.MostraUnione);
        QStringList attese;
        for (int p : caso.persone)
            attese << QStringLiteral("Gentile Persona %1").arg(p);
        QStringList nomi;
        // Only the part before the comma is compared, since the list of units differs from person
        // to person.
        for (const QString& riga : Righe())
            nomi << riga.section(QLatin1Char(','), 0, 0);
        EXPECT_EQ(nomi, attese) << caso.da << "," << caso.num;
    }
    Unisci(2, {0, 0, 0, false, nullptr});
    // Units 950 and 951 were stored as 5 and then 3, and they come out sorted. Each value is
    // followed by a blank, even the last. A person without units gets empty brackets.
    EXPECT_EQ(Righe().value(0), QStringLiteral("Gentile Persona 1, interni: [3 5 ]"));
    EXPECT_EQ(Righe().value(1), QStringLiteral("Gentile Persona 2, interni: []"));
    EXPECT_TRUE(DopoSalto().isEmpty());

    // With a break every two records, six persons give breaks before the third and the fifth, and
    // none before the first.
    Unisci(4, {0, 0, 2, false, nullptr});
    EXPECT_EQ(DopoSalto(), (QStringList{QStringLiteral("Gentile Persona 3"), QStringLiteral("Gentile Persona 5")}));
    // Starting from row 2, a count of the printed records would break before persons 4 and 6.
    Unisci(4, {2, 0, 2, false, nullptr});
    EXPECT_EQ(DopoSalto(), (QStringList{QStringLiteral("Gentile Persona 3"), QStringLiteral("Gentile Persona 5")}))
        << "counted from the first row, skipped rows included";

    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    // The exception for the missing meeting doesn't leave EseguiUnione: it becomes the text in
    // Errore and one message to the user, and the merged document stays empty. The accented letter
    // is a single Latin-1 byte here, not UTF-8.
    const EsitoUnione errore = Unisci(7, {});
    EXPECT_EQ(errore.Errore, "Si \xe8 verificato un errore!\n\nfase=1\n\nNessuna assemblea da stampare!");
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_TRUE(Unione.isEmpty());

    EXPECT_FALSE(Unisci(1, {}).MostraUnione);

    // Deductions: one letter per row of the flow's select, the administrator's tax code filled.
    Modello.clear();
    QTextCursor(&Modello).insertText(QStringLiteral("#AmmCF# #Persona#"));
    SceltaUnione detrazioni;
    // The column names of this select become the macros of the template, so AmmCF and Persona have
    // to match the names written in it.
    detrazioni.SqlDetrazioni = [] {
        return std::string("select 'RSSMRA70A01H501U' as AmmCF,Nominativo as Persona from Persone where "
                           "idCondominio=900 order by Ordine");
    };
    EXPECT_EQ(Unisci(12, {}, detrazioni).Prodotti, 6);
    EXPECT_EQ(Righe().value(5), QStringLiteral("RSSMRA70A01H501U Persona 6"));
}

// Collects what dossier mode would store.
class FascicoliRegistrati : public DestinazioneFascicoli {
public:
    // The number returned is the size after the insertion, so dossiers count from 1 and dossier n
    // is at index n-1.
    int NuovoFascicolo(int idCondominio, bool addebita) override
    {
        fascicoli.emplace_back(idCondominio, addebita);
        return static_cast<int>(fascicoli.size());
    }
    // The page is lent by reference, so its text is copied at once and the document itself is not
    // kept.
    void Pubblica(int idFascicolo, int idPersona, QTextDocument& pagina) override
    {
        pagine.push_back({idFascicolo, idPersona, pagina.toPlainText()});
    }
    struct Pagina {
        int fascicolo, persona;
        QString testo;
    };
    std::vector<std::pair<int, bool>> fascicoli;
    std::vector<Pagina> pagine;
};

TEST_P(UnioneTest, DossierModeMakesADossierPerCondominium)
{
    Exec("insert into Persone(idPersona,idCondominio,Nominativo,Tipo,Residente,Ordine) values(9101,901,'Altro',1,1,1)");
    Modello.clear();
    QTextCursor(&Modello).insertText(QStringLiteral("#Con_Nome#"));
    FascicoliRegistrati registro;
    SceltaUnione scelte;
    // Two condominiums' persons in one data set, as a meeting of both would give.
    scelte.Persone = [] { return std::vector<int>{9001, 9002}; };
    // Both chosen persons belong to condominium 900, so they share one dossier and get a page
    // each. The true in the parameters arrives in NuovoFascicolo as addebita.
    EXPECT_EQ(Unisci(14, {0, 0, 1, true, &registro}, scelte).Prodotti, 2);
    ASSERT_EQ(registro.fascicoli.size(), 1u);
    EXPECT_EQ(registro.fascicoli[0], std::make_pair(900, true));
    ASSERT_EQ(registro.pagine.size(), 2u);
    EXPECT_EQ(registro.pagine[1].persona, 9002);
    EXPECT_EQ(registro.pagine[1].testo, QStringLiteral("Via Roma"));
    EXPECT_TRUE(Unione.isEmpty());

    FascicoliRegistrati tutti;
    // Type 0 with every condominium gives one dossier for 900 and one for 901. There is no person
    // behind these pages, so the person id is 0.
    EXPECT_EQ(EseguiUnione(Modello, Unione, Macro, {0, true, false, 900, 0, "0"}, {},
                           {0, 0, 0, false, &tutti})
                  .Prodotti,
              2);
    ASSERT_EQ(tutti.fascicoli.size(), 2u);
    EXPECT_EQ(tutti.fascicoli[1].first, 901);
    EXPECT_EQ(tutti.pagine[1].persona, 0) << "pages of condominiums";
}

TEST_P(UnioneTest, PaymentsBlockGetsOneRowPerPaymentByUnitAndDate)
{
    // Each row comes after the ones it refers to. The three payments of person 9001 are stored out
    // of order, to show the sorting. The payment of person 9002 is dated 2026, outside the period
    // asked for.
    for (const char* sql : {
             "insert into Esercizi(idEsercizio,idCondominio,Descrizione) values(910,900,'2025')",
             "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(920,900,910,'Ordinaria')",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(930,910,'Rate','R')",
             "insert into Rate(idRata,idGestione,TipoRata) values(960,920,1)",
             "insert into RateTotali(idRata,idPersona,idGestione,Rata) values(960,9001,920,500)",
             "insert into Movimenti(idMovimento,idGestione,idCapitolo,idPersona,idUnita,Data,Importo) "
             "values(970,920,930,9001,950,'2025-03-01',100)",
             "insert into Movimenti(idMovimento,idGestione,idCapitolo,idPersona,idUnita,Data,Importo) "
             "values(971,920,930,9001,951,'2025-02-01',50)",
             "insert into Movimenti(idMovimento,idGestione,idCapitolo,idPersona,idUnita,Data,Importo) "
             "values(972,920,930,9001,950,'2025-01-01',25.5)",
             "insert into Movimenti(idMovimento,idGestione,idCapitolo,idPersona,idUnita,Data,Importo) "
             "values(973,920,930,9002,950,'2026-01-01',10)",
         })
        Exec(sql);
    // Set before the merge because Unisci passes it on; the instalments and payments above hang on
    // account 920.
    Gestione.idGestione = 920;
    Modello.clear();
    QTextCursor c(&Modello);
    c.insertText(QStringLiteral("#Per_Nominativo# versate #TotaleRateVersate# da pagare #RateDaPagare#"));
    c.insertBlock();
    // Row 0 is the header and row 1 the pattern repeated for each payment. The name given to the
    // table is what links it to the block of the same name in the macros.
    QTextTable* tabella = c.insertTable(2, 3);
    rtf::ImpostaNomeTabella(*tabella, QStringLiteral("[VERSAMENTI]"));
    tabella->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Interno"));
    tabella->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("#Interno#"));
    tabella->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("#DataVersamento#"));
    tabella->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("#RataVersata#"));
    SceltaUnione scelte;
    // The two dates are handed back through the references, and true tells the merge to go on with
    // them.
    scelte.Periodo = [](db::TDateTime& dal, db::TDateTime& al) {
        dal = db::EncodeDateTime({2025, 1, 1});
        al = db::EncodeDateTime({2025, 12, 31});
        return true;
    };
    ParametriUnione parametri;
    parametri.saltoPagina = 1;
    // Only person 9001 has a payment in the period, so one page comes out even though 9002 paid
    // later.
    EXPECT_EQ(Unisci(10, parametri, scelte).Prodotti, 1);
    // 100 + 50 + 25.50 makes 175.50 paid, and 500 - 175.50 leaves 324.50 due, written with a
    // decimal comma.
    EXPECT_TRUE(Unione.toPlainText().startsWith(
        QStringLiteral("Persona 1 versate 175,50 da pagare 324,50")))
        << Unione.toPlainText().toStdString();
    QTextTable* unita = nullptr;
    for (QTextFrame* f : Unione.rootFrame()->childFrames())
        unita = qobject_cast<QTextTable*>(f);
    ASSERT_NE(unita, nullptr);
    // The header and three payments make four rows: unit 3 first, then the two of unit 5 by date,
    // January before March.
    ASSERT_EQ(unita->rows(), 4);
    const auto cella = [&](int r, int k) { return unita->cellAt(r, k).firstCursorPosition().block().text(); };
    EXPECT_EQ(cella(1, 0), QStringLiteral("3"));
    EXPECT_EQ(cella(2, 0), QStringLiteral("5"));
    EXPECT_EQ(cella(2, 1), QStringLiteral("01/01/25"));
    EXPECT_EQ(cella(2, 2), QStringLiteral("25,50"));
    EXPECT_EQ(cella(3, 1), QStringLiteral("01/03/25"));

    // A person without payments in the period keeps the header alone.
    DatiUnione dati;
    // The query looks for a unit with the id 9003, which doesn't exist, so the block gets an empty
    // data set without the need for a whole merge.
    dati.SqlTabella = "select Interno from Unita where idUnita=#Per_idPersona#";
    dati.ParametriTabella = "#Per_idPersona#";
    std::unique_ptr<db::TDataSet> riga(DbQuery("select 9003 as Per_idPersona", true));
    QTextDocument pagina;
    // The filling changes the document it is given, so it works on a copy and the template keeps
    // its pattern row.
    CopiaDocumento(Modello, pagina, false);
    RiempiTabelle(Macro, dati, riga.get(), pagina);
    unita = qobject_cast<QTextTable*>(pagina.rootFrame()->childFrames().value(0));
    ASSERT_NE(unita, nullptr);
    // The pattern row must be gone too: otherwise its unfilled macros would show in the page.
    EXPECT_EQ(unita->rows(), 1);
    EXPECT_EQ(unita->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("Interno"));
}

TEST_P(UnioneTest, TwentyPersonsGiveTwentyPdfPagesEachWithItsName)
{
    // Adds persons 7 to 20 to the six of SetUp. All twenty are found by type 4, which, unlike type
    // 2, also takes person 6.
    for (int i = 7; i <= 20; ++i)
        Exec("insert into Persone(idPersona,idCondominio,Nominativo,Tipo,Residente,Ordine) values(" +
             std::to_string(9000 + i) + ",900,'Persona " + std::to_string(i) + "',1,1," + std::to_string(i) + ")");
    // An A4 page with its margins, in tenths of a millimetre; the export below takes the same size
    // in millimetres.
    rtf::ImpostaPagina(Modello, {2100, 2970, 50, 50, 50, 50});
    EXPECT_EQ(Unisci(4, {0, 0, 1, false, nullptr}).Prodotti, 20);
    QTemporaryDir cartella;
    const QString pdf = cartella.filePath(QStringLiteral("unione.pdf"));
    ASSERT_TRUE(condavero::ExportRichViewToPdf(&Unione, 210, 297, pdf));
    QProcess info;
    // pdfinfo and pdftotext are outside programs. If one can't be started, waitForFinished returns
    // false and the test fails here.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+20\\n"))));
    QProcess testo;
    testo.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(testo.waitForFinished());
    // pdftotext ends each page with a form feed, so the piece at index i-1 is page i.
    const QStringList pagine = QString::fromUtf8(testo.readAllStandardOutput()).split(QChar(0x0C));
    for (int i = 1; i <= 20; ++i)
        EXPECT_TRUE(pagine.value(i - 1).contains(QStringLiteral("Gentile Persona %1,").arg(i))) << i;
}

// Only the merges over the archive run once for each database. UnioneDatiTest has no parameter and
// runs once.
INSTANTIATE_TEST_SUITE_P(Db, UnioneTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
