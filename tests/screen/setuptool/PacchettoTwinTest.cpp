// The pieces without a form: the bundle format, the status text, the application table and command line, the
// connection-string texts.
#include "screen/setuptool/Applicazioni.h"
#include "screen/setuptool/Connessioni.h"
#include "screen/setuptool/Twin.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/clsStringsBundle.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace setuptool::test {
namespace {

using vornbase::clsString;

constexpr vornbase::ScrambleKey kChiave{123456789, -987654321};

vornbase::clsStrings Voci(std::initializer_list<std::pair<std::string, std::string>> coppie)
{
    vornbase::clsStrings voci;
    for (const auto& [nome, testo] : coppie)
        voci.AddEntry(clsString::FromStdString(nome), clsString::FromStdString(testo));
    return voci;
}

TEST(PacchettoTwin, FileStartsWithMagicAndBodyIsBase64InLinesOf76)
{
    const clsString file = FileTwin(Voci({{"a.tws", "create table a (x int)"}, {"b.tws", std::string(400, 'b')},
                                          {"c.twd", "insert into a values (1);\r\n"}}),
                                    kChiave);
    const std::string byte = file.ToStdString();
    ASSERT_GE(byte.size(), 5u);
    EXPECT_EQ(byte.substr(0, 5), std::string("\x74\x77\x69\x6E\x01", 5));
    const std::string corpo = byte.substr(5);
    std::size_t inizio = 0;
    int righe = 0;
    while (inizio < corpo.size()) {
        const std::size_t fine = corpo.find("\r\n", inizio);
        const std::string riga = corpo.substr(inizio, fine == std::string::npos ? std::string::npos : fine - inizio);
        if (fine != std::string::npos) {
            EXPECT_EQ(riga.size(), 76u) << "riga " << righe;
        }
        EXPECT_EQ(riga.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        ++righe;
        inizio = fine == std::string::npos ? corpo.size() : fine + 2;
    }
    EXPECT_GE(righe, 1);
}

TEST(PacchettoTwin, EntriesComeBackInOrderWithLongNamesAndRepeatedNames)
{
    const std::string lungo = std::string(58 - 4, 'n') + ".tws";
    ASSERT_EQ(lungo.size(), 58u);
    const vornbase::clsStrings voci =
        Voci({{"a.tws", "uno"}, {lungo, "due\r\ncon righe\te tab"}, {"a.tws", ""}, {"c.twd", std::string(5000, 'x')}});
    vornbase::clsStrings lette;
    ASSERT_EQ(LeggiFileTwin(FileTwin(voci, kChiave), lette, kChiave), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lette.GetKeyAt(i, clsString()), voci.GetKeyAt(i, clsString())) << i;
        EXPECT_EQ(lette.GetValueAt(i), voci.GetValueAt(i)) << i;
    }
    // A name of 58 bytes takes more than one Base64 line inside its token.
    clsString nome = clsString::FromStdString(lungo);
    nome.EncodeBase64(76, clsString("\r\n"));
    EXPECT_NE(nome.ToStdString().find("\r\n"), nome.ToStdString().size() - 2);
}

TEST(PacchettoTwin, BadFilesAreToldApart)
{
    vornbase::clsStrings lette;
    EXPECT_EQ(LeggiFileTwin(clsString("TWIN\x01"), lette, kChiave), 0) << "magia senza corpo";
    EXPECT_EQ(LeggiFileTwin(clsString("twix\x01QUJD"), lette, kChiave), -1);
    EXPECT_EQ(LeggiFileTwin(clsString("tw"), lette, kChiave), -1);
    EXPECT_EQ(LeggiFileTwin(clsString("twin\x01QUJDREVGR0g="), lette, kChiave), -2) << "corpo che non si decodifica";
    const clsString altraChiave = FileTwin(Voci({{"a.tws", "select 1"}}), vornbase::ScrambleKey{1, 2});
    EXPECT_EQ(LeggiFileTwin(altraChiave, lette, kChiave), -2);
    EXPECT_EQ(lette.Count(), 0);
}

TEST(PacchettoTwin, StatusText)
{
    const struct {
        std::int64_t Percento;
        std::int64_t Millisecondi;
        const char* Testo;
    } casi[] = {
        {40, 200000, "40%  3 minuti 20 secondi"},
        {0, 0, "0% "},
        {-33, 59999, "-33%  59 secondi"},
        {100, (86400 + 3600 + 1) * 1000LL, "100%  1 giorni 1 ore 1 secondi"},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(TestoAvanzamento(caso.Percento, caso.Millisecondi), caso.Testo);
}

TEST(Applicazioni, CommandLine)
{
    const RigaDiComando riga = LeggiRigaDiComando({"app:Brivano", "APP:tessara:altro", "OKCLICK", "xyz", "rebuild"});
    EXPECT_EQ(riga.AppRichiesta, "tessara");
    EXPECT_TRUE(riga.OkClick);
    EXPECT_TRUE(riga.Rebuild);
    EXPECT_FALSE(LeggiRigaDiComando({"okclicks"}).OkClick);
}

TEST(Applicazioni, ChoiceByNameOrInstalledProgram)
{
    const std::string cartella = ::testing::TempDir() + "applicazioni_" + std::to_string(getpid()) + "/";
    QDir().mkpath(QString::fromStdString(cartella));
    const auto programmi = [&](std::initializer_list<const char*> nomi) {
        QDir(QString::fromStdString(cartella)).removeRecursively();
        QDir().mkpath(QString::fromStdString(cartella));
        for (const char* nome : nomi) {
            std::ofstream(cartella + nome) << "#!/bin/sh\n";
            QFile(QString::fromStdString(cartella + nome)).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
    };
    const auto scelta = [&](const std::string& richiesta) {
        const RigaApplicazione* riga = ScegliApplicazione(richiesta, cartella);
        return riga != nullptr ? std::string(riga->Nome) : std::string("-");
    };
    programmi({"Brivano", "Condavero"});
    EXPECT_EQ(scelta(""), "Condavero");
    programmi({"Brivano"});
    EXPECT_EQ(scelta(""), "Brivano");
    programmi({"TessaraSuperUser"});
    EXPECT_EQ(scelta(""), "Tessara");
    EXPECT_EQ(scelta("brivano"), "Brivano") << "chiesta per nome anche se non installata";
    EXPECT_EQ(scelta("Xyz"), "-");
    programmi({});
    EXPECT_EQ(scelta(""), "-");
    std::ofstream(cartella + "Condavero") << "non eseguibile";
    EXPECT_EQ(scelta(""), "-");
    QDir(QString::fromStdString(cartella)).removeRecursively();
}

TEST(Connessioni, TemplateAndAnswers)
{
    EXPECT_EQ(StringaDaModello("db1", "5432", "condavero", "condavero"),
              "Provider=PostgreSQL;Data Source=db1;Port=5432;Initial Catalog=condavero;User ID=condavero;");
    // Names whose bytes change length when folded (a malformed sequence, accented letters) leave the other
    // placeholders where they are.
    for (const std::string& database : {std::string("casa\xC0\xB0"), std::string("Citt\xC3\x80\xC2\xB0"),
                                       std::string("\xC3\x80\xE0\xB0")})
        EXPECT_EQ(StringaDaModello("db1", "5432", database, "utente"),
                  "Provider=PostgreSQL;Data Source=db1;Port=5432;Initial Catalog=" + database + ";User ID=utente;")
            << database;
    for (const char* cattiva : {"a;Password=x", "host=evil", ";"})
        EXPECT_FALSE(RispostaAmmessa(cattiva)) << cattiva;
    EXPECT_TRUE(RispostaAmmessa("db-1.studio.local"));
    EXPECT_EQ(StringaConCredenziali("Provider=PostgreSQL;Data Source=h;user id=a", "mario", "pw"),
              "Provider=PostgreSQL;Data Source=h;user id=mario;Password=pw");
    EXPECT_EQ(TestoErroreConnessione("Connessione al database non riuscita: FATAL:  database \"x\" does not exist"),
              "FATAL:  database \"x\" does not exist");
    EXPECT_TRUE(ChiedePassword("connection to server failed: fe_sendauth: no password supplied"));
    EXPECT_FALSE(ChiedePassword("FATAL:  database \"x\" does not exist"));
}

}  // namespace
}  // namespace setuptool::test
