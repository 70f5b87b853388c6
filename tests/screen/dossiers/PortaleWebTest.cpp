// The condominium's package published on the portal and the portal's mail downloaded, against a local HTTPS fake
// of the portal's administration page: the request, the zip as Python reads it, the flags and the stored mail.
#include "FascicoliFixture.h"

#include "engine/state/Gestione.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/common/forms/ChiediOperatore.h"
#include "screen/dossiers/PortaleFascicolo.h"
#include "screen/dossiers/UtilitiesWeb.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/fakes/FakeServers.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/clsXML.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using condavero::fakes::HttpFake;
using condavero::fakes::HttpRecord;
using contesto::test::Utf8;
using vornbase::clsString;

// Every entry of the zip as Python's zipfile reads it: name to content.
std::map<std::string, std::string> VociZip(const std::string& zip)
{
    std::map<std::string, std::string> voci;
    // Python prints each entry as two hex words on one line, so tabs, line ends and binary bytes
    // in a name or a content cannot break the line format read back below. The newlines in the
    // script are needed because a for statement cannot follow a semicolon. The 2>&1 brings
    // Python's traceback into the same pipe, where the failure message can show it.
    const std::string comando = "python3 -c 'import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nfor n in "
                                "z.namelist(): print(n.encode().hex()+\" \"+z.read(n).hex())' '" +
                                zip + "' 2>&1";
    FILE* pipe = popen(comando.c_str(), "r");
    if (pipe == nullptr)
        return voci;
    std::string uscita;
    char buffer[4096];
    std::size_t letti = 0;
    while ((letti = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        uscita.append(buffer, letti);
    // A non-zero exit means that Python could not read the zip. The test then fails with Python's
    // own output, and the map comes back empty instead of half filled.
    if (pclose(pipe) != 0) {
        ADD_FAILURE() << uscita;
        return voci;
    }
    // Turns two hex digits at a time back into one byte, so "5061" becomes "Pa". The bound i + 1
    // leaves out a lone last digit, and an empty text gives an empty string, which is how an entry
    // with no content comes through.
    const auto testo = [](const std::string& hex) {
        std::string byte;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            byte += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return byte;
    };
    std::size_t inizio = 0;
    while (inizio < uscita.size()) {
        const std::size_t fine = uscita.find('\n', inizio);
        // Without a closing newline, fine is npos and the length becomes huge; substr cuts it at
        // the end of the text, so the last line is still read whole.
        const std::string riga = uscita.substr(inizio, fine - inizio);
        const std::size_t spazio = riga.find(' ');
        // An empty entry still prints its name and a blank, so it enters the map with an empty
        // value. That keeps an entry that is there but empty apart from one that is not there.
        if (spazio != std::string::npos)
            voci[testo(riga.substr(0, spazio))] = testo(riga.substr(spazio + 1));
        // The npos case must be handled by itself: npos + 1 wraps to 0 and the loop would begin
        // again from the first line without end.
        inizio = fine == std::string::npos ? uscita.size() : fine + 1;
    }
    return voci;
}

// The stored form of a document's bytes, as the program loads a file into a record.
std::string Codificato(const std::string& byte)
{
    // The bytes are compressed first and encoded last, because the result must be plain text:
    // Contenuto puts it between single quotes in an insert without escaping, and base64 holds no
    // quote.
    clsString testo;
    testo.AssignBytes(byte.data(), static_cast<int>(byte.size()));
    testo.CompressLZ(false, 9, 2);
    testo.EncodeBase64(76, clsString("\r\n"));
    return testo.ToStdString();
}

// Each test fills the archive with ArchivioWeb, scripts the portal's answer, queues the answers to
// the dialogs in the order they will appear and then calls the function under test. The checks
// read what the fake received, the entries of the zip or the rows left in the database.
class PortaleWebTest : public fascicoli::test::FascicoliTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since the settings below are written through Gestione. A
        // failed ASSERT here also keeps the test body from running, so no test goes on without its
        // portal.
        FascicoliTest::SetUp();
        ASSERT_TRUE(Portale.Running()) << Portale.Error();
        // The address is written without a page, so the "/htmlAdmin.php" that the publishing test
        // finds in the request is added by the program itself.
        EXPECT_TRUE(Gestione.WriteSetting(kImpostazioneHostPortale, clsString(Portale.Url("").c_str())));
        // The fake answers over HTTPS with its own certificate, which no system store knows;
        // naming its file here is what lets the calls reach it.
        EXPECT_TRUE(Gestione.WriteSetting("CertificatiFidati", clsString(Portale.CertificateFile().c_str())));
    }

    // Sections "Assemblee" > "Verbali" and "a//b"; a PDF for all and one for Rossi (P0001, "secret"), one already
    // published, one without file name, one in "a//b", one whose stored bytes cannot be read; a board note, a note
    // and an outgoing mail of Rossi; dues and payments of the year for Rossi (100 / 112.5), Bianchi (50 / 50) and
    // Verdi (1234.5 / 0).
    void ArchivioWeb(const std::vector<std::string>& altro = {})
    {
        // The rows also hold values that must not show up in the results. Rossi has 999 due on
        // rate 32, of TipoRata 3, while the summary is expected to say 100,00, from rate 31 alone.
        // His two payments, 100 and 12.5, add up to the 112,50 of the same summary. A change to
        // these rows changes the texts expected in several tests.
        std::vector<std::string> righe = {
            "update Condomini set idAmministratore=51,CodiceWEB=null,idConto=5 where idCondominio=1",
            "insert into Conti(idConto,idCondominio,Nome,IBAN) values(5,1,'Banca','IT60X0542811101000000123456')",
            "update Persone set CodiceWEB='P0001',PasswordWEB='secret',Indirizzo='Via Roma 1',CAP='20100',"
            "Comune='Milano',Provincia='MI' where idPersona=42",
            "update Persone set CodiceWEB='P0002',PasswordWEB='due' where idPersona=43",
            "update Persone set CodiceWEB='P0003',PasswordWEB='tre' where idPersona=44",
            "update Persone set CodiceWEB='P0004',PasswordWEB='quattro' where idPersona=45",
            "insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) values(101,0,1,'Assemblee',1,'001')",
            "insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) "
            "values(102,101,1,'Verbali',1,'001.001')",
            "insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) values(103,0,1,'a//b',2,'002')",
            Contenuto(10, 102, "null", "Verbale", "C:\\doc\\verbale.pdf", Codificato("%PDF-comune"), true),
            Contenuto(11, 102, "42", "Rossi", "rossi.pdf", Codificato("%PDF-rossi"), true),
            Contenuto(12, 102, "null", "Vecchio", "vecchio.pdf", Codificato("%PDF-vecchio"), false),
            Contenuto(13, 102, "null", "Senza file", "", Codificato("x"), true),
            Contenuto(14, 103, "null", "Nascosto", "ab.pdf", Codificato("%PDF-ab"), true),
            Contenuto(15, 102, "null", "Rotto", "rotto.pdf", "non-base64!!", true),
            "insert into TestiWEB(idTestoWEB,idCondominio,idPersona,TipoTesto,Nota,Data) "
            "values(201,1,null,4,'Riunione luned\xc3\xac','2025-03-01')",
            "insert into TestiWEB(idTestoWEB,idCondominio,idPersona,TipoTesto,Nota,Data) "
            "values(202,1,42,1,'Nota per Rossi','2025-03-02')",
            "insert into TestiWEB(idTestoWEB,idCondominio,idPersona,TipoTesto,Nota,Data) "
            "values(203,1,42,3,'Risposta','2025-03-04')",
            "insert into Rate(IdRata,IdGestione,Data,TipoRata) values(31,3,'2025-02-01',0)",
            "insert into Rate(IdRata,IdGestione,Data,TipoRata) values(32,3,'2025-03-01',3)",
            "insert into RateTotali(IdTotaleRata,Rata,IdGestione,IdRata,IdPersona) values(1,100,3,31,42)",
            "insert into RateTotali(IdTotaleRata,Rata,IdGestione,IdRata,IdPersona) values(2,999,3,32,42)",
            "insert into RateTotali(IdTotaleRata,Rata,IdGestione,IdRata,IdPersona) values(3,50,3,31,43)",
            "insert into RateTotali(IdTotaleRata,Rata,IdGestione,IdRata,IdPersona) values(4,1234.5,3,31,44)",
            "insert into Movimenti(IdMovimento,IdGestione,IdPersona,Importo,Tipo) values(1,3,42,100,0)",
            "insert into Movimenti(IdMovimento,IdGestione,IdPersona,Importo,Tipo) values(2,3,42,12.5,0)",
            "insert into Movimenti(IdMovimento,IdGestione,IdPersona,Importo,Tipo) values(3,3,43,50,0)",
        };
        // The rows of the test go last, so an update among them finds the rows above already there
        // and can change them, as the tests do to give condominium 1 its CodiceWEB.
        righe.insert(righe.end(), altro.begin(), altro.end());
        Archivio(righe);
    }

    static std::string Contenuto(int id, int sezione, const std::string& persona, const std::string& titolo,
                                 const std::string& file, const std::string& documento, bool modificato)
    {
        // The person is passed as SQL, either "null" or a number, and goes in without quotes,
        // while the texts are quoted but not escaped and so must hold no single quote. Ordine
        // takes the id, which makes the expected order of the documents the order of their ids.
        return "insert into Contenuti(idContenuto,idCondominio,idSezione,idPersona,Titolo,NomeFile,Documento,"
               "Modificato,Ordine) values(" + std::to_string(id) + ",1," + std::to_string(sezione) + "," + persona +
               ",'" + titolo + "','" + file + "','" + documento + "'," + (modificato ? "1" : "0") + "," +
               std::to_string(id) + ")";
    }

    // The next value dialog answered with the text.
    static void RispondiValore(const std::string& valore)
    {
        // The dialog is checked before it is touched. If another window comes up, the test records
        // a failure with its kind and cancels it, so the program gets control back instead of
        // waiting for an answer. Conferma does the dialog's own confirmation, and the returned
        // mrOk closes the modal call.
        support::Answer(
            [valore](vcl::TModalCall& call) {
                auto* dialogo = dynamic_cast<condavero::TfrmChiediValore*>(call.Window);
                if (dialogo == nullptr) {
                    ADD_FAILURE() << "non e' una richiesta di valore: " << call.Kind.toStdString();
                    return static_cast<int>(vcl::mrCancel);
                }
                dialogo->cmb->SetText(QString::fromStdString(valore));
                dialogo->Conferma();
                return static_cast<int>(vcl::mrOk);
            },
            "valore");
    }

    static void RispondiPassword(const std::string& password)
    {
        // Works like RispondiValore, for the password dialog. The two must be queued in the order
        // in which the program asks, since each one refuses the other's window.
        support::Answer(
            [password](vcl::TModalCall& call) {
                auto* dialogo = dynamic_cast<condavero::TfrmChiediOperatore*>(call.Window);
                if (dialogo == nullptr) {
                    ADD_FAILURE() << "non e' la richiesta della password: " << call.Kind.toStdString();
                    return static_cast<int>(vcl::mrCancel);
                }
                dialogo->txtPassword->SetText(QString::fromStdString(password));
                dialogo->Conferma();
                return static_cast<int>(vcl::mrOk);
            },
            "password");
    }

    std::string Campo(const HttpRecord& richiesta, const std::string& nome)
    {
        // A field that was not sent reads as "<assente>", so it cannot be taken for one sent
        // empty. The first from_datetime of the mail test relies on this: it must be there and be
        // empty.
        const auto* campo = richiesta.Field(nome);
        return campo != nullptr ? campo->value : "<assente>";
    }

    std::string Modificati()
    {
        // One digit for each document from 10 to 15, in that order, with null read as 0. After
        // ArchivioWeb the text is "110111": only document 12 has nothing to publish.
        std::string elenco;
        for (int id = 10; id <= 15; ++id)
            elenco += Int("select coalesce(Modificato,0) from Contenuti where idContenuto=" + std::to_string(id)) != 0
                          ? "1"
                          : "0";
        return elenco;
    }

    HttpFake Portale{true, 16 << 20};
};

TEST_P(PortaleWebTest, PublishesThePackageOfTheCondominium)
{
    ArchivioWeb();
    // The greeting before the brace is part of the test: the answer's tree must be read from the
    // JSON that follows a line of plain text.
    Portale.Script({{200, "Benvenuto\r\n{\"esito\":\"ok\",\"file\":3}"}});
    // Condominium 1 has CodiceWEB null, so the program asks for a code first, then for the
    // password, and finally shows the message about the document it could not read. The code is
    // typed in small letters and is expected in capitals in the database, in the request and in
    // the hashes.
    RispondiValore("condo1");
    RispondiPassword("typed-pw");
    RispondiMessaggio();
    vornbase::clsXML risposta;
    ASSERT_TRUE(PubblicaWeb(0, risposta));
    ASSERT_NE(risposta.FindNode(clsString("esito")), nullptr);
    EXPECT_EQ(Utf8(risposta.FindNode(clsString("esito"))->GetValue()), "ok");
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("Rotto (rotto.pdf)"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Text("select CodiceWEB from Condomini where idCondominio=1"), "CONDO1");

    const auto richieste = Portale.Requests();
    ASSERT_EQ(richieste.size(), 1u);
    EXPECT_EQ(richieste[0].path, "/htmlAdmin.php");
    EXPECT_EQ(Campo(richieste[0], "user_folder"), "CONDO1");
    EXPECT_EQ(Campo(richieste[0], "user"), "STDMMM80A01H501X");
    EXPECT_EQ(Campo(richieste[0], "password"), "typed-pw");
    EXPECT_EQ(Campo(richieste[0], "command"), "publish");
    ASSERT_NE(richieste[0].Field("zip"), nullptr);
    const std::string zip = Cartella + "/pacchetto.zip";
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete on disk before Python opens it. Binary mode keeps the zip's bytes as they came.
    std::ofstream(zip, std::ios::binary) << richieste[0].Field("zip")->value;
    const auto voci = VociZip(zip);

    // A missing entry gives a text with its name, so an entry expected to be empty, such as
    // mail_0000.txt, fails if it is not in the zip at all.
    const auto voce = [&voci](const std::string& nome) {
        const auto trovata = voci.find(nome);
        return trovata != voci.end() ? trovata->second : "<assente: " + nome + ">";
    };
    // The hashes of the last three persons are computed from condominium code, person code and
    // password joined by colons, as in CONDO1:P0002:due. The first is written out, so it does not
    // depend on clsString's MD5. Verdi has no e-mail and his field stays empty between two tabs,
    // which keeps the columns in place.
    EXPECT_EQ(voce("users.txt"),
              "P0001\t4373C1EB6CF4AE79F7EC7824B107B01D\tR\tRossi Mario\trossi@esempio.it\tCONDO1\r\n"
              "P0002\t" + Utf8(clsString("CONDO1:P0002:due").MD5()) + "\tR\tBianchi Anna\tbianchi@esempio.it\tCONDO1\r\n"
              "P0003\t" + Utf8(clsString("CONDO1:P0003:tre").MD5()) + "\tR\tVerdi\t\tCONDO1\r\n"
              "P0004\t" + Utf8(clsString("CONDO1:P0004:quattro").MD5()) + "\tR\tNeri\tneri@esempio.it\tCONDO1\r\n");
    EXPECT_EQ(voce("object.txt"), "Primo\r\nVia Verdi 3\r\n\r\n20100 Milano (MI)\r\nCF: 80012345678\r\n"
                                  "IBAN: IT60X0542811101000000123456\r\n");
    // The list and the files of the package differ on purpose. Vecchio and Rotto are listed
    // although their files are not packed, while document 13, without a file name, and document
    // 14, in section "a//b", are in neither. The path joins the names of section 102 and its
    // parent 101, and "C:\doc\verbale.pdf" is cut down to its file name.
    EXPECT_EQ(voce("documents.txt"),
              "common\tAssemblee\\Verbali\tVerbale\t\tUsers/common/Documents/Assemblee/Verbali\tverbale.pdf\r\n"
              "P0001\tAssemblee\\Verbali\tRossi\t\tUsers/P0001/Documents/Assemblee/Verbali\trossi.pdf\r\n"
              "common\tAssemblee\\Verbali\tVecchio\t\tUsers/common/Documents/Assemblee/Verbali\tvecchio.pdf\r\n"
              "common\tAssemblee\\Verbali\tRotto\t\tUsers/common/Documents/Assemblee/Verbali\trotto.pdf\r\n");
    EXPECT_EQ(voce("news.txt"), "Riunione luned\xc3\xac\r\n") << "the board's notes in UTF-8";
    EXPECT_EQ(voce("Users/common/Documents/Assemblee/Verbali/verbale.pdf"), "%PDF-comune");
    EXPECT_EQ(voce("Users/P0001/Documents/Assemblee/Verbali/rossi.pdf"), "%PDF-rossi");
    EXPECT_EQ(voci.count("Users/common/Documents/Assemblee/Verbali/vecchio.pdf"), 0u) << "already published";
    EXPECT_EQ(voci.count("Users/common/Documents/Assemblee/Verbali/rotto.pdf"), 0u) << "unreadable";
    EXPECT_EQ(voce("Users/P0001/news.txt"), "Nota per Rossi\r\n");
    // The last line is the difference between paid and due. Rossi has 112.50 - 100 = 12.50 in
    // excess, in black; Verdi still owes 1234.50 - 0, in red. Bianchi has paid exactly what was
    // due, and a difference of zero takes the red wording with 0,00.
    EXPECT_EQ(voce("Users/P0001/summary.txt"),
              "situazione\timporto\r\nRate dovute\t100,00\r\nRate pagate\t112,50\r\n"
              "|B|Cblack|:Pagato in eccesso|c\t12,50\r\n");
    EXPECT_EQ(voce("Users/P0002/summary.txt"),
              "situazione\timporto\r\nRate dovute\t50,00\r\nRate pagate\t50,00\r\n|B|Cred|:Da pagare|c\t0,00\r\n");
    EXPECT_EQ(voce("Users/P0003/summary.txt"),
              "situazione\timporto\r\nRate dovute\t1234,50\r\nRate pagate\t0,00\r\n|B|Cred|:Da pagare|c\t1234,50\r\n");
    EXPECT_EQ(voce("Users/P0001/user.txt"), "Rossi Mario\r\nVia Roma 1\r\n\r\n20100 Milano MI\r\n");
    EXPECT_EQ(voce("Users/P0001/mails/mail_0000.txt"), "");
    EXPECT_EQ(voce("Users/P0001/mails/mail_out_000001.txt"), "04/03/2025\r\nRisposta\r\n");
    for (const auto& [nome, contenuto] : voci)
        EXPECT_TRUE(nome.find("ab.pdf") == std::string::npos && nome.front() != '/') << nome;
    // Documents 10 and 11 were sent and lose their flag, and 12 had none. Documents 13, 14 and 15
    // did not get into the package, so they must keep theirs for a later publication.
    EXPECT_EQ(Modificati(), "000111") << "the two published cleared; the rest as they were";
}

TEST_P(PortaleWebTest, AFailedPublicationLeavesTheDocumentsToPublish)
{
    // With the code already stored the program does not ask for one, so only the password and one
    // message are queued for each attempt.
    ArchivioWeb({"update Condomini set CodiceWEB='CONDO1' where idCondominio=1"});
    // Two ways to fail: an error status whose body is well-formed JSON, and a good status whose
    // body holds no JSON. Neither the status nor the body alone may count as success, and in both
    // cases the flags must stay as they were.
    for (const auto& [status, risposta] : std::vector<std::pair<int, std::string>>{
             {500, "{\"errore\":\"token non valido\"}"}, {200, "nessuna risposta"}}) {
        Portale.Script({{status, risposta}});
        RispondiPassword("pw");
        RispondiMessaggio();
        vornbase::clsXML albero;
        EXPECT_FALSE(PubblicaWeb(0, albero)) << risposta;
        EXPECT_EQ(Modificati(), "110111") << risposta;
    }
    EXPECT_EQ(Portale.Requests().size(), 2u);
    // No password typed: nothing goes.
    support::Answer([](vcl::TModalCall&) { return static_cast<int>(vcl::mrCancel); }, "annulla");
    vornbase::clsXML albero;
    EXPECT_FALSE(PubblicaWeb(0, albero));
    EXPECT_EQ(Portale.Requests().size(), 2u);
}

TEST_P(PortaleWebTest, DownloadsTheNewMailOnceUnderItsCondominium)
{
    // Two stored mails must not move the start date of condominium 1. One was received later, on 1
    // June, but belongs to condominium 2; the other, of 2 June, is in condominium 1 but was
    // written here, with Tipo '|' and no UUID.
    ArchivioWeb({"update Condomini set CodiceWEB='CONDO1' where idCondominio=1",
                 "insert into Condomini(idCondominio,Nome,CodiceWEB) values(2,'Secondo','COND2')",
                 "insert into Persone(idPersona,idCondominio,Nominativo,Ordine,CodiceWEB,PasswordWEB) "
                 "values(60,2,'Gialli',1,'Q1','pq')",
                 "insert into PostaWEB(idCondominio,idPersona,Oggetto,DataOra,DaLeggere,Tipo,UUID) "
                 "values(2,60,'Altrove','2025-06-01 10:00:00',0,'<','old-2')",
                 "insert into PostaWEB(idCondominio,idPersona,Oggetto,DataOra,DaLeggere,Tipo) "
                 "values(1,42,'Scritta qui','2025-06-02 10:00:00',1,'|')"});
    const std::string posta =
        "Benvenuto\r\n{\"mails\":["
        "{\"uuid\":\"u-1\",\"user_folder\":\"CONDO1\",\"from\":\"P0001\",\"subject\":\"Perdita\",\"text\":\"Acqua\","
        "\"date\":\"20250310093000\"},"
        "{\"uuid\":\"u-2\",\"user_folder\":\"COND2\",\"from\":\"Q1\",\"subject\":\"Altro\",\"text\":\"T\","
        "\"date\":\"20250311080000\"},"
        "{\"user_folder\":\"CONDO1\",\"from\":\"P0002\",\"subject\":\"Senza\",\"text\":\"S\",\"date\":\"20250312120000\"},"
        "{\"uuid\":\"u-3\",\"user_folder\":\"NESSUNO\",\"from\":\"P0001\",\"subject\":\"X\",\"text\":\"X\","
        "\"date\":\"20250313120000\"}]}";
    // Two answers serve three downloads: the first brings nothing, and the last is given again, so
    // the third download receives mails that are already stored.
    Portale.Script({{200, "{\"mails\":[]}"}, {200, posta}});
    const auto scarica = [this] {
        RispondiPassword("pw");
        vornbase::clsXML albero;
        EXPECT_TRUE(PubblicaWeb(2, albero));
    };
    scarica();
    // This mail goes in after the first download, which must find no earlier date, and before the
    // second, which must start from it. The request then carries the start of that day: 5 March at
    // 14:22 becomes 20250305000000.
    Exec("insert into PostaWEB(idCondominio,idPersona,Oggetto,DataOra,DaLeggere,Tipo,UUID) "
         "values(1,43,'Vecchia','2025-03-05 14:22:00',0,'<','old-1')");
    scarica();
    scarica();
    const auto richieste = Portale.Requests();
    ASSERT_EQ(richieste.size(), 3u);
    EXPECT_EQ(Campo(richieste[0], "command"), "getmails");
    EXPECT_EQ(Campo(richieste[0], "from_datetime"), "") << "none of this condominium yet";
    EXPECT_EQ(Campo(richieste[1], "from_datetime"), "20250305000000");
    // The latest mail stored for condominium 1 is now the one without uuid, of 12 March. The mail
    // of 11 March went to condominium 2, and the one of 13 March names a folder that no
    // condominium has and was not stored.
    EXPECT_EQ(Campo(richieste[2], "from_datetime"), "20250312000000");

    EXPECT_EQ(Int("select count(*) from PostaWEB where UUID='u-1'"), 1);
    EXPECT_EQ(Text("select Oggetto from PostaWEB where UUID='u-1' and idCondominio=1 and idPersona=42 and Tipo='<'"),
              "Perdita");
    // The text of a boolean depends on the database, so several spellings of true are accepted.
    // The cast to unsigned char is needed because tolower is undefined for negative values of
    // char.
    std::string daLeggere = Text("select DaLeggere from PostaWEB where UUID='u-1'");
    for (char& c : daLeggere)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(daLeggere == "1" || daLeggere == "true" || daLeggere == "-1") << daLeggere;
    // The time is checked within a second on either side of 09:30:00, so the test does not depend
    // on how each database writes or rounds the value.
    EXPECT_EQ(Int("select count(*) from PostaWEB where UUID='u-1' and DataOra>'2025-03-10 09:29:59' and "
                  "DataOra<'2025-03-10 09:30:01'"),
              1);
    EXPECT_EQ(Int("select count(*) from PostaWEB where UUID='u-2' and idCondominio=2 and idPersona=60"), 1);
    EXPECT_EQ(Int("select count(*) from PostaWEB where Oggetto='Senza' and idPersona=43"), 1);
    EXPECT_EQ(Int("select count(*) from PostaWEB where UUID='u-3'"), 0);
}

TEST_P(PortaleWebTest, AMailWhoseDateIsNoDayIsNotStoredAndNamedAndAReplyThatIsNoAnswerFails)
{
    ArchivioWeb({"update Condomini set CodiceWEB='CONDO1' where idCondominio=1"});
    // The three texts go into the JSON unescaped, so they must hold no quotes or backslashes.
    const auto messaggio = [](const char* uuid, const char* oggetto, const char* data) {
        return std::string("{\"uuid\":\"") + uuid + "\",\"user_folder\":\"CONDO1\",\"from\":\"P0001\",\"subject\":\"" +
               oggetto + "\",\"text\":\"T\",\"date\":\"" + data + "\"}";
    };
    // 31 February and month 13 have the right number of digits but are no days, while 29 February
    // 2024 exists because 2024 is a leap year. The empty date is a different case: that mail is
    // stored with DataOra null and is not named in the warning.
    const std::string posta = "{\"mails\":[" + messaggio("d-1", "Febbraio", "20250231120000") + "," +
                              messaggio("d-2", "Mese", "20251301120000") + "," +
                              messaggio("d-3", "Bisestile", "20240229120000") + "," +
                              messaggio("d-4", "Senza data", "") + "]}";
    Portale.Script({{200, posta}});
    QString avviso;
    RispondiPassword("pw");
    support::Answer(
        [&avviso](vcl::TModalCall& call) {
            avviso = call.Text;
            return static_cast<int>(vcl::mrOk);
        },
        "date non valide");
    vornbase::clsXML albero;
    // Leaving out single mails does not make the download fail: the result is true, and the
    // warning names what was skipped by condominium, person, subject and raw date.
    EXPECT_TRUE(PubblicaWeb(2, albero));
    EXPECT_EQ(Int("select count(*) from PostaWEB where UUID in('d-1','d-2')"), 0);
    EXPECT_EQ(Int("select count(*) from PostaWEB where UUID='d-3' and DataOra>'2024-02-29 11:59:59' and "
                  "DataOra<'2024-02-29 12:00:01'"),
              1);
    EXPECT_EQ(Int("select count(*) from PostaWEB where UUID='d-4' and DataOra is null"), 1);
    EXPECT_TRUE(avviso.startsWith("Questi messaggi hanno una data non valida e non sono stati scaricati:")) << avviso.toStdString();
    EXPECT_TRUE(avviso.contains("CONDO1:P0001 - Febbraio (20250231120000)")) << avviso.toStdString();
    EXPECT_TRUE(avviso.contains("CONDO1:P0001 - Mese (20251301120000)")) << avviso.toStdString();
    EXPECT_FALSE(avviso.contains("Bisestile")) << avviso.toStdString();

    // A brace in an error page is no answer.
    for (const char* risposta : {"Errore {interno}", "{\"mails\":[", "<html>{</html>"}) {
        Portale.Script({{200, risposta}});
        RispondiPassword("pw");
        vornbase::clsXML vuoto;
        EXPECT_FALSE(PubblicaWeb(2, vuoto)) << risposta;
    }
}

TEST_P(PortaleWebTest, TheTraceOnWritesTheAnswersWithoutThePassword)
{
    const std::string log = Cartella + "/log";
    // The folder exists from the start, so when the first download writes no file the reason is
    // the empty setting and not a missing folder.
    std::filesystem::create_directories(log);
    EXPECT_TRUE(Gestione.WriteSetting("Logs", clsString(log.c_str())));
    EXPECT_TRUE(Gestione.WriteSetting(kImpostazioneTracciaPortale, clsString()));
    ArchivioWeb({"update Condomini set CodiceWEB='CONDO1' where idCondominio=1"});
    // The password comes back twice, in the text before the JSON and inside it, because both
    // places must be masked in the trace.
    Portale.Script({{200, "eco pw-segreta\r\n{\"mails\":[],\"eco\":\"pw-segreta\"}"}});
    RispondiPassword("pw-segreta");
    vornbase::clsXML albero;
    ASSERT_TRUE(PubblicaWeb(2, albero));
    EXPECT_FALSE(std::filesystem::exists(log + "/web_log.html")) << "off by default";

    EXPECT_TRUE(Gestione.WriteSetting(kImpostazioneTracciaPortale, clsString("1")));
    RispondiPassword("pw-segreta");
    ASSERT_TRUE(PubblicaWeb(2, albero));
    const std::string html = fascicoli::test::Contenuto(log + "/web_log.html");
    const std::string json = fascicoli::test::Contenuto(log + "/web_log.json");
    EXPECT_EQ(html, "eco ********\r\n{\"mails\":[],\"eco\":\"********\"}");
    EXPECT_NE(json.find("********"), std::string::npos) << json;
    // The two files are joined so that one search covers both; the password must be in neither.
    EXPECT_EQ((html + json).find("pw-segreta"), std::string::npos);
    // Both settings are emptied again, which is the state in which the first download above left
    // no trace.
    EXPECT_TRUE(Gestione.WriteSetting(kImpostazioneTracciaPortale, clsString()));
    EXPECT_TRUE(Gestione.WriteSetting("Logs", clsString()));
}

TEST_P(PortaleWebTest, IncomingMailAndAPersonWithoutCodeStayOutOfThePackage)
{
    // Three texts are there to be left out: an incoming mail of Rossi, of TipoTesto 2, and a note
    // and a board text of Neri. Neri has no code in this test, so there is no folder for his texts
    // and no user to list.
    ArchivioWeb({"update Persone set CodiceWEB=null,PasswordWEB=null where idPersona=45",
                 "update Contenuti set Titolo='Verbale \xc3\xa8 pronto' where idContenuto=10",
                 "insert into TestiWEB(idTestoWEB,idCondominio,idPersona,TipoTesto,Nota,Data) "
                 "values(204,1,42,2,'Arrivata dal portale','2025-03-03')",
                 "insert into TestiWEB(idTestoWEB,idCondominio,idPersona,TipoTesto,Nota,Data) "
                 "values(205,1,45,1,'Nota per Neri','2025-03-03')",
                 "insert into TestiWEB(idTestoWEB,idCondominio,idPersona,TipoTesto,Nota,Data) "
                 "values(206,1,45,4,'Bacheca di Neri','2025-03-03')"});
    vornbase::clsCInts modificati;
    // The package is built without the portal, so no dialog is answered here. The function returns
    // the path of the zip and fills modificati with the documents whose flag a publication would
    // clear.
    const clsString archivio = PreparaContenutiWeb(1, clsString("CONDO1"), modificati);
    ASSERT_FALSE(archivio.IsEmpty());
    const auto voci = VociZip(Utf8(archivio));
    ASSERT_EQ(voci.count("users.txt"), 1u);
    EXPECT_EQ(voci.at("users.txt").find("Neri"), std::string::npos) << voci.at("users.txt");
    EXPECT_EQ(voci.at("news.txt"), "Riunione luned\xc3\xac\r\n") << "nothing of Neri on the board";
    EXPECT_NE(voci.at("documents.txt").find("\tVerbale \xe8 pronto\t"), std::string::npos)
        << "the package's texts in the database's single-byte code page";
    for (const auto& [nome, contenuto] : voci) {
        EXPECT_EQ(nome.find("mail_in"), std::string::npos) << nome;
        EXPECT_EQ(contenuto.find("Arrivata dal portale"), std::string::npos) << nome;
        EXPECT_EQ(contenuto.find("Neri"), std::string::npos) << nome;
        EXPECT_EQ(nome.find("//"), std::string::npos) << nome;
        // rfind from position 0 tests whether the name starts with the text. "Users/mails" is the
        // path that would come out if a person's empty code were put between the two parts.
        EXPECT_NE(nome.rfind("Users/mails", 0), 0u) << nome;
    }
    EXPECT_EQ(voci.count("Users/P0001/summary.txt"), 1u);
    // The same two documents, 10 and 11, whose flags the full publication clears.
    EXPECT_EQ(modificati.Count(), 2);
    // There is no condominium 0, and the empty path tells the caller that there is nothing to
    // send.
    EXPECT_TRUE(PreparaContenutiWeb(0, clsString("CONDO1"), modificati).IsEmpty());
}

TEST(ImportoWebTest, AmountsPrintWithTwoDecimalsAndAComma)
{
    // The scaled values count ten-thousandths: 125000 is 12.5. The pair 49 and 50 marks the
    // rounding limit, since 0.0049 prints as 0,00 and 0.0050 goes up to 0,01. Thousands get no
    // separator.
    const std::pair<long long, const char*> casi[] = {
        {12345000, "1234,50"}, {0, "0,00"}, {125000, "12,50"}, {49, "0,00"}, {50, "0,01"}, {-125000, "-12,50"}};
    for (const auto& [scalato, testo] : casi)
        EXPECT_EQ(Utf8(ImportoWeb(db::Currency::FromScaled(scalato))), testo) << scalato;
}

// Runs every PortaleWebTest case once on each database; ImportoWebTest needs no archive and runs
// once.
INSTANTIATE_TEST_SUITE_P(Archivi, PortaleWebTest,
                         ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

}  // namespace
