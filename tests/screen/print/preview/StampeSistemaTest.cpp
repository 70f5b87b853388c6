/*
 * Tests the style catalogue and the user module driven by a query, on SQLite and PostgreSQL. The
 * fixture registers the system reports; a test that needs to look inside one registers a subclass
 * under the same name before opening it. ApriModulo stores the query and break keys in Moduli and
 * then opens the report, which reads them from there. Results are checked on the grid rows, on the
 * recorded slots, on the messages shown and on the text of the written PDF.
 */
#include "StampaFixture.h"

#include "PrintTestDevice.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/platform/db/ADO.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornStyle.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampeSistema.h"
#include "tests/support/GuiTest.h"

#include <QRegularExpression>

#include <string>
#include <tuple>
#include <vector>

namespace stampa::test {
namespace {

using vornbase::clsString;

// The catalogue over seven styles of its own.
class SetteStili : public clsStampaGridDefaults {
public:
    using clsStampaGridDefaults::clsStampaGridDefaults;
    void ImpostaStili() override
    {
        clsStampaGridDefaults::ImpostaStili();
        // Cleared after the base call, which would otherwise leave its own styles beside the
        // seven.
        Dispositivo->ClearStyles();
        for (int i = 1; i <= 7; ++i)
            Dispositivo->CreateStyle(clsString::FromStdString("stile" + std::to_string(i)), 0x154, 0);
        // No header: its styles would join the seven.
        Dispositivo->SetVarStr(clsString("StampaTestata"), clsString("No"));
    }
};

// The user module that records the slots it fills: output page, vertical shift and the group's text.
class ModuloRegistrato : public clsStampaGridModuliSql {
public:
    using clsStampaGridModuliSql::clsStampaGridModuliSql;
    int RiempiPaginaCorrente(int pagina, int spostaX, int spostaY, int zoomX, int zoomY) override
    {
        // Recorded before the base call, when the macros already hold the values of the group
        // about to be filled.
        Posti.emplace_back(pagina, spostaY, contesto::test::Utf8(Variabili.GetValue(clsString("#t#"))));
        return clsStampaGridModuliSql::RiempiPaginaCorrente(pagina, spostaX, spostaY, zoomX, zoomY);
    }
    // Static because the factory creates the module and the test holds no pointer to it. The list
    // outlives module and test, so it is emptied in SetUp and before a second opening.
    static inline std::vector<std::tuple<int, int, std::string>> Posti;
};

// Five rows in three groups: g=1 holds a and b, g=2 holds c, g=3 holds d and e. The column k only
// fixes the order, so the first row of a group is the same on both databases.
constexpr const char* kGruppi = "select g,t from (select 1 as k,1 as g,'a' as t union all select 2,1,'b' union all "
                                "select 3,2,'c' union all select 4,3,'d' union all select 5,3,'e') x order by k";

class StampeSistemaTest : public StampaTest {
protected:
    using StampeTest::Apri;

    void SetUp() override
    {
        StampaTest::SetUp();
        if (IsSkipped())
            return;
        // Comes after the base SetUp, which empties the register; the tests then put their
        // subclasses over these entries.
        RegistraStampeSistema();
        ModuloRegistrato::Posti.clear();
    }

    // The "ModuliSQL" module with its query and break keys, shown in the preview.
    TfrmAnteprima* ApriModulo(const std::string& sql, const std::string& rotture,
                              std::vector<std::string>* messaggi = nullptr)
    {
        // Deleting first leaves one row of this name even when a test calls this several times, so
        // a lookup of idModulo by name gives one result.
        Exec("delete from Moduli where Nome='ModuliSQL'");
        // Only the query is quoted; the break keys go in as they are and must not contain an
        // apostrophe.
        Exec("insert into Moduli(Nome,Sql,Rotture,Titolo,Configurazione) values('ModuliSQL','" + Quota(sql) + "','" +
             rotture + "','Moduli utente','<Module Name=\"ModuliSQL\"><Parameters><versione>1</versione>"
             "</Parameters></Module>')");
        // The messages come up while the report opens, so the list has to be in place before Apri.
        if (messaggi != nullptr)
            contesto::test::RispondiMessaggio(*messaggi);
        return Apri("clsStampaGridModuliSql");
    }

    static std::string Quota(std::string testo)
    {
        // Doubles the apostrophes for an SQL literal: 'a' becomes ''a''. The search resumes two
        // places on, past the pair just made; one place on it would find the same apostrophe again
        // and never end.
        for (std::size_t i = testo.find('\''); i != std::string::npos; i = testo.find('\'', i + 2))
            testo.insert(i, 1, '\'');
        return testo;
    }
};

TEST_P(StampeSistemaTest, TheCatalogueWritesEveryStyleInItsOwnLookByColumns)
{
    RegistraStampa(clsString("clsStampaGridDefaults"),
                   [](TfrmAnteprima* a, int id) { return std::make_unique<SetteStili>(a, id); });
    TfrmAnteprima* anteprima = Apri("clsStampaGridDefaults");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Dispositivo, anteprima->grd);
    EXPECT_EQ(anteprima->grd->GetColumns(), 3);
    const std::vector<std::string> righe = Righe(anteprima);
    EXPECT_NE(std::find(righe.begin(), righe.end(), "stile1|stile2|stile3"), righe.end()) << Unite(righe);
    EXPECT_NE(std::find(righe.begin(), righe.end(), "stile4|stile5|stile6"), righe.end());
    // Seven styles in three columns leave one in the last row; Giunta drops its empty cells, so no
    // bars follow the name.
    EXPECT_NE(std::find(righe.begin(), righe.end(), "stile7"), righe.end()) << Unite(righe);

    // With the column number at 0 and the width at 20, four columns of 50 are expected, and the
    // fourth style moves up into the first row.
    Rileggi(anteprima, {{"numerocolonne", "0"}, {"larghezzacolonne", "20"}});
    EXPECT_EQ(anteprima->grd->GetColumns(), 4);
    EXPECT_EQ(anteprima->grd->Column(0)->GetWidthDmm(), 50);
    EXPECT_NE(TrovaRiga(anteprima, "stile1|stile2|stile3|stile4"), -1) << Unite(Righe(anteprima));
}

TEST_P(StampeSistemaTest, TheCatalogueMakesTheMissingStylesAndKeepsTheOnesItHas)
{
    TfrmAnteprima* anteprima = Apri("clsStampaGridDefaults");
    ASSERT_NE(anteprima, nullptr);
    const std::pair<const char*, int> stili[] = {
        {"utente1", 1364}, {"importidivisi", 135508}, {"testata", 82420}, {"importi", 0x1154}, {"interni", 2388},
        {"titoloesercizio", 1364}};
    for (const auto& [nome, riquadro] : stili) {
        const condavero::TVornStyle* stile = anteprima->grd->GetStyleP(clsString(nome));
        // Stops here when a style is missing, since the next line reads through the pointer.
        ASSERT_NE(stile, nullptr) << nome;
        EXPECT_EQ(stile->Frame, riquadro) << nome;
    }
    EXPECT_NE(TrovaRiga(anteprima, "default|testata|piede"), -1) << Unite(Righe(anteprima));
    const QString testo = Pdf(anteprima, QStringLiteral("stili-predefiniti.pdf"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Personalizzazione Stili")));
    EXPECT_TRUE(testo.contains(QStringLiteral("titoloesercizio")));
}

TEST_P(StampeSistemaTest, EachGroupOfTheQueryFillsOneSlotOfTheModulePage)
{
    // Replaces the entry made in SetUp, so it must come before ApriModulo opens the report.
    RegistraStampa(clsString("clsStampaGridModuliSql"),
                   [](TfrmAnteprima* a, int id) { return std::make_unique<ModuloRegistrato>(a, id); });
    TfrmAnteprima* anteprima = ApriModulo(kGruppi, "g,rtPAGINA,2,500");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Dispositivo, anteprima->word);
    // The keys "g,rtPAGINA,2,500" break on g, with two slots to a page, 500 apart. The first group
    // goes to page 0 at 0, the second to page 0 at 500, the third to page 1 at 0. The rows b and e
    // share a group with the row before them and take no slot.
    const std::vector<std::tuple<int, int, std::string>> attesi = {{0, 0, "a"}, {0, 500, "c"}, {1, 0, "d"}};
    EXPECT_EQ(ModuloRegistrato::Posti, attesi);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Moduli utente"));
    // The value is d and not e: the macros come from the first row of the group.
    EXPECT_EQ(contesto::test::Utf8(anteprima->Macro->GetValue(clsString("#t#"))), "d") << "the macros of the last group";

    // Two queries that must fill no slot: one returns no rows, the other returns rows whose key is
    // -1.
    const std::pair<const char*, const char*> vuoti[] = {
        {"select g,t from (select 1 as g,'a' as t) x where g=0", "nessuna riga"},
        {"select g,t from (select -1 as g,'a' as t union all select -1,'b') x", "chiave -1"}};
    for (const auto& [sql, caso] : vuoti) {
        ModuloRegistrato::Posti.clear();
        ASSERT_NE(ApriModulo(sql, "g,rtPAGINA,2,500"), nullptr);
        EXPECT_TRUE(ModuloRegistrato::Posti.empty()) << caso;
    }
}

TEST_P(StampeSistemaTest, TheModulePageShowsTheFirstRowOfEachGroup)
{
    TfrmAnteprima* anteprima = ApriModulo(kGruppi, "g,rtPAGINA,2,500");
    ASSERT_NE(anteprima, nullptr);
    // Read after ApriModulo, which deletes and inserts the module's row; an id taken earlier would
    // belong to the deleted one.
    const std::string modulo = std::to_string(Int("select idModulo from Moduli where Nome='ModuliSQL'"));
    Exec("insert into CelleModulo(idModulo,x,y,w,h,Testo,Caratteri,Pagina,Copia,Ordine,Stile) values(" + modulo +
         ",200,300,1200,80,'Gruppo #t#',0,0,0,1,'default')");
    // The cell was added after the report had been built, so it appears only once the report is
    // read again.
    anteprima->actRileggiExecute();
    const QString testo = Pdf(anteprima, QStringLiteral("moduli-sql.pdf"));
    for (const char* gruppo : {"Gruppo a", "Gruppo c", "Gruppo d"})
        EXPECT_TRUE(testo.contains(QString::fromLatin1(gruppo))) << gruppo << "\n" << testo.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("Gruppo b")));
    // PercorsoPdf gets the same name as Pdf above and so finds the file just written. Three groups
    // at two to a page make two pages.
    const QString info = PdfInfo(PercorsoPdf(QStringLiteral("moduli-sql.pdf")));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << info.toStdString();

    // A cell changed between two readings shows changed in every slot of the next.
    Exec("update CelleModulo set Testo='Riga #t#' where idModulo=" + modulo);
    anteprima->actRileggiExecute();
    const QString riletto = Pdf(anteprima, QStringLiteral("moduli-sql-riletto.pdf"));
    for (const char* gruppo : {"Riga a", "Riga c", "Riga d"})
        EXPECT_TRUE(riletto.contains(QString::fromLatin1(gruppo))) << gruppo << "\n" << riletto.toStdString();
    // The old word must be gone from the whole text, which shows that no slot kept the cell as
    // first read.
    EXPECT_FALSE(riletto.contains(QStringLiteral("Gruppo")));
}

TEST_P(StampeSistemaTest, AModuleWithoutRowKeyOrReadableQueryStopsWithItsMessage)
{
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    // Opened without ApriModulo, so this test has stored no module yet. The preview is still
    // returned; the failure shows only as a message.
    ASSERT_NE(Apri("clsStampaGridModuliSql"), nullptr);
    EXPECT_EQ(messaggi, std::vector<std::string>{"Si \u00e8 verificato un errore. Contattare l'assistenza."});

    // The same list collects the messages of the next opening, so it is emptied to compare that
    // one alone.
    messaggi.clear();
    // The break key is rtRIGA instead of rtPAGINA, and the report stops with a message that names
    // the one it needs.
    ASSERT_NE(ApriModulo(kGruppi, "g,rtRIGA,2,500", &messaggi), nullptr);
    EXPECT_EQ(messaggi,
              std::vector<std::string>{"Chiave di rottura (rtPAGINA) non caricata correttamente. Stampa interrotta."});

    // A query that writes is refused by the database and changes nothing.
    Exec("insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(50,1,'Rossi Mario',1)");
    messaggi.clear();
    TfrmAnteprima* anteprima = ApriModulo("delete from Persone", "g,rtPAGINA,2,500", &messaggi);
    ASSERT_NE(anteprima, nullptr);
    // An assertion and not an expectation, because the next check reads the first message.
    ASSERT_EQ(messaggi.size(), 1u);
    // The databases word the refusal differently, so the test looks only for "read", in lower or
    // upper case, as found in their read-only errors.
    EXPECT_TRUE(messaggi[0].find("read") != std::string::npos || messaggi[0].find("READ") != std::string::npos)
        << messaggi[0];
    // The person inserted above is still there, so the delete had no effect.
    EXPECT_EQ(Int("select count(*) from Persone"), 1);
    EXPECT_TRUE(anteprima->word->Cells.empty());
    // The connection writes again afterwards.
    Exec("update Persone set Ordine=2 where idPersona=50");
    EXPECT_EQ(Int("select Ordine from Persone where idPersona=50"), 2);
}

// Runs the tests once for each database. The name given to the parameter ends the test name after
// a slash, which is where PercorsoPdf takes its suffix from.
INSTANTIATE_TEST_SUITE_P(Databases, StampeSistemaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace stampa::test
