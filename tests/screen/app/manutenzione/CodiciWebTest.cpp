/*
 * Checks how random web codes and passwords are drawn, how they are given to persons in an
 * archive, and how a document to publish gets its file, title, note and section. The first test
 * needs no database and draws straight from the generators. The others fill an archive, queue the
 * answers to the coming boxes, run the routine, call CheckModalAnswers and read the result back
 * with SQL or from the output arguments. Answers must be queued before the call, because the
 * routine asks while it runs. The fixture's tests run once for SQLite and once for PostgreSQL.
 */
#include "ArchivioFixture.h"

#include "engine/state/Gestione.h"
#include "engine/routines/CodiciWeb.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"
#include "tests/support/ModalTest.h"
#include "tests/support/RisposteScelte.h"

#include "engine/VornBase/clsString.h"

#include <string>
#include <vector>

namespace contesto::test {
namespace {

using vornbase::clsString;

TEST(CodiciWebTest, EachKindDrawsOnlyFromItsAlphabet)
{
    // Kinds 0 and 3 share one alphabet. The digits have no 0 in any kind.
    const std::vector<std::pair<int, std::string>> casi = {
        {1, "123456789"}, {2, "CDFGHKLMNPQRSTVWXZ"}, {3, "346789CDFGHKLMNPQRSTVWXZ"}, {0, "346789CDFGHKLMNPQRSTVWXZ"}};
    for (const auto& [tipo, alfabeto] : casi) {
        std::string visti;
        // 500 rounds add 500 x (5 + 7) = 6000 drawn characters, about 250 for each of the 24 in
        // the longest alphabet, so an even draw practically cannot miss one by chance.
        for (int n = 0; n < 500; ++n) {
            const std::string codice = Utf8(CodiceWebCasuale(tipo));
            const std::string password = Utf8(PasswordWebCasuale(tipo));
            ASSERT_EQ(codice.size(), 6u);
            ASSERT_EQ(password.size(), 8u);
            EXPECT_EQ(codice[0], 'U');
            EXPECT_EQ(password[0], 'P');
            // The fixed first letters are cut off: U is in none of the alphabets and P is not in
            // the digits, so keeping them would fail the check below.
            visti += codice.substr(1) + password.substr(1);
        }
        EXPECT_EQ(visti.find_first_not_of(alfabeto), std::string::npos) << tipo;
        // Every character of the alphabet turns up.
        for (const char c : alfabeto)
            EXPECT_NE(visti.find(c), std::string::npos) << tipo << " " << c;
    }
    EXPECT_TRUE(AlfabetoCodiciWeb(4).empty());
}

class GeneraCodiciWebTest : public ArchivioTest {
protected:
    // The two condominiums go in before the test's own rows, which refer to ids 1 and 2.
    void Archivio(const std::vector<std::string>& righe)
    {
        PreparaArchivio([&](db::TADOConnection& c) {
            c.Execute("insert into Condomini(idCondominio,Nome) values(1,'Primo')");
            c.Execute("insert into Condomini(idCondominio,Nome) values(2,'Secondo')");
            for (const std::string& sql : righe)
                c.Execute(sql);
        });
        Start();
    }
};

TEST_P(GeneraCodiciWebTest, PersonsWithANullOrEmptyCodeOrPasswordGetBoth)
{
    // One person for each state: both values null, both blank (a single space counts as blank),
    // only a code, both present, and one in another condominium.
    Archivio({
        "insert into Persone(idPersona,idCondominio,Nominativo,CF) values(21,1,'Nulli','RSSMRA80A01H501U')",
        "insert into Persone(idPersona,idCondominio,Nominativo,CodiceWEB,PasswordWEB) values(22,1,'Vuoti',' ','')",
        "insert into Persone(idPersona,idCondominio,Nominativo,CodiceWEB) values(23,1,'Codice','UKKKKK')",
        "insert into Persone(idPersona,idCondominio,Nominativo,CodiceWEB,PasswordWEB) values(24,1,'Fatto','UA','PA')",
        "insert into Persone(idPersona,idCondominio,Nominativo) values(25,2,'Altro')",
    });
    support::RispondiScelta(2);
    EXPECT_TRUE(GeneraCodiciWeb(1));
    support::CheckModalAnswers();
    for (int persona : {21, 22}) {
        const std::string codice = Text("select CodiceWEB from Persone where idPersona=" + std::to_string(persona));
        EXPECT_EQ(codice.size(), 6u) << persona;
        // Choice 2 gives the letters alphabet, so beside the leading U no digit may appear.
        EXPECT_EQ(codice.find_first_not_of("UCDFGHKLMNPQRSTVWXZ"), std::string::npos) << codice;
        EXPECT_EQ(Text("select PasswordWEB from Persone where idPersona=" + std::to_string(persona)).size(), 8u);
    }
    // A code already there stays; the password is new.
    EXPECT_EQ(Text("select CodiceWEB from Persone where idPersona=23"), "UKKKKK");
    EXPECT_EQ(Text("select PasswordWEB from Persone where idPersona=23").size(), 8u);
    EXPECT_EQ(Text("select CodiceWEB || PasswordWEB from Persone where idPersona=24"), "UAPA");
    // Still null: the argument 1 keeps the run to condominium 1, and this person is in 2.
    EXPECT_EQ(Text("select coalesce(CodiceWEB,'-') from Persone where idPersona=25"), "-");
    // Nothing left to do: nothing asked.
    EXPECT_FALSE(GeneraCodiciWeb(1));
}

TEST_P(GeneraCodiciWebTest, FiscalCodesBecomeCodesAlsoForAPersonWithACodeAndNoPassword)
{
    Archivio({
        "insert into Persone(idPersona,idCondominio,Nominativo,CF,CodiceWEB) values(21,1,'Rossi','RSSMRA80A01H501U','U1')",
        "insert into Persone(idPersona,idCondominio,Nominativo,CF) values(22,2,'Bianchi','BNCLGU70B02F205X')",
    });
    support::RispondiScelta(0);
    // With 0 the run covers both condominiums. The fiscal code also replaces the existing code U1.
    EXPECT_TRUE(GeneraCodiciWeb(0));
    support::CheckModalAnswers();
    EXPECT_EQ(Text("select CodiceWEB from Persone where idPersona=21"), "RSSMRA80A01H501U");
    EXPECT_EQ(Text("select CodiceWEB from Persone where idPersona=22"), "BNCLGU70B02F205X");
    EXPECT_EQ(Text("select PasswordWEB from Persone where idPersona=22").size(), 8u);
}

TEST_P(GeneraCodiciWebTest, ACancelledKindWritesNothing)
{
    Archivio({"insert into Persone(idPersona,idCondominio,Nominativo) values(21,1,'Rossi')"});
    support::RispondiScelta(-1);
    EXPECT_FALSE(GeneraCodiciWeb(1));
    support::CheckModalAnswers();
    EXPECT_EQ(Text("select coalesce(CodiceWEB,'-') from Persone where idPersona=21"), "-");
}

TEST_P(GeneraCodiciWebTest, TenThousandPersonsGetDistinctCodes)
{
    // The recursive query numbers 1 to 10000, giving ids 1001 to 11000.
    Archivio({"with recursive n(i) as (select 1 union all select i+1 from n where i<10000) insert into "
              "Persone(idPersona,idCondominio,Nominativo) select 1000+i,1,'P' from n"});
    support::RispondiScelta(1);
    EXPECT_TRUE(GeneraCodiciWeb(1));
    support::CheckModalAnswers();
    // Five characters from nine digits give 9^5 = 59049 codes, so 10000 plain draws would be bound
    // to repeat some: this holds only if repeats are avoided.
    EXPECT_EQ(Int("select count(distinct CodiceWEB) from Persone where idPersona>1000"), 10000);
    EXPECT_EQ(Int("select count(*) from Persone where idPersona>1000 and CodiceWEB like '%0%'"), 0);
    EXPECT_EQ(Int("select count(*) from Persone where idPersona>1000 and PasswordWEB like '%0%'"), 0);
}

TEST_P(GeneraCodiciWebTest, ADocumentToPublishTakesItsTitleNoteAndSection)
{
    Archivio({"insert into Sezioni(idSezione,idCondominio,Sezione,Ordine) values(70,1,'Verbali',1)"});
    Gestione.idCondominio = 1;
    support::Answer(
        [](vcl::TModalCall& call) {
            call.Value = QStringLiteral("/tmp/verbale assemblea.pdf");
            return static_cast<int>(vcl::IDOK);
        },
        "file");
    std::vector<std::string> richieste;
    for (const char* risposta : {"Verbale di marzo", "solo proprietari"})
        support::Answer(
            [&richieste, risposta](vcl::TModalCall& call) {
                // Recorded before Value is overwritten, so the third part is what the box
                // proposed: the file name in capitals without folder and extension, then nothing
                // for the note.
                richieste.push_back(call.Caption.toStdString() + "|" + call.Text.toStdString() + "|" +
                                    call.Value.toStdString());
                call.Value = QString::fromUtf8(risposta);
                return static_cast<int>(vcl::IDOK);
            },
            "testo");
    // The one section is taken without asking.
    clsString file;
    clsString titolo;
    clsString nota;
    int sezione = 0;
    EXPECT_TRUE(ChiediDocumentoWeb(file, titolo, nota, sezione));
    support::CheckModalAnswers();
    EXPECT_EQ(Utf8(file), "/tmp/verbale assemblea.pdf");
    EXPECT_EQ(Utf8(titolo), "VERBALE DI MARZO");
    EXPECT_EQ(Utf8(nota), "SOLO PROPRIETARI");
    EXPECT_EQ(sezione, 70);
    EXPECT_EQ(richieste, (std::vector<std::string>{"Pubblica il documento|Titolo del documento?|VERBALE ASSEMBLEA",
                                                   "Eventuale nota aggiuntiva?|Nota al documento?|"}));

    // A cancelled file choice asks nothing more.
    support::AnswerWith(vcl::IDCANCEL, "file");
    EXPECT_FALSE(ChiediDocumentoWeb(file, titolo, nota, sezione));
    support::CheckModalAnswers();
    // The 70 left by the first call is reset, so a cancelled choice does not hand back an old
    // section.
    EXPECT_EQ(sezione, 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, GeneraCodiciWebTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test
