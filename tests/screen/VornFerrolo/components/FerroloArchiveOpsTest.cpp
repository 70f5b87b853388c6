#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/FerroloSlots.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "tests/engine/VornFerrolo/archive/SqlTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ferrolo {
namespace {

namespace fs = std::filesystem;
using vornbase::clsCStrings;
using vornbase::clsString;
using vornbase::clsStrings;

class RigheLog : public TcpLogTarget {
public:
    bool LogConnected() const override { return true; }
    void SendMessageA(const std::string& text) override { Righe.push_back(text); }
    std::vector<std::string> Righe;
};

class Griglia : public TNotifyComponent {
public:
    using TNotifyComponent::TNotifyComponent;
    std::vector<std::uint32_t> Tipi;

protected:
    void NotifyMe(const clsNotifyMessage& message) override
    {
        Tipi.push_back(message.Kind);
        TNotifyComponent::NotifyMe(message);
    }
};

std::string T(const clsString& text)
{
    return sqltest::Str(text);
}

std::string B(bool value)
{
    return value ? "true" : "false";
}

TEST(FerroloSlotsTest, TheOperationsKeepTheirNumberedOrder)
{
    const auto voci = FerroloSlots();
    ASSERT_EQ(voci.size(), 208u);
    std::set<std::string_view> nomi;
    for (std::size_t i = 0; i < voci.size(); ++i) {
        EXPECT_EQ(voci[i].Slot, static_cast<int>(i) + 1);
        nomi.insert(voci[i].Name);
    }
    // One name serves two voci: the linked fields read into a list and as one text.
    EXPECT_EQ(nomi.size(), 207u);
    const std::vector<std::pair<int, std::string_view>> punti{
        {1, "Reload"}, {9, "ImportArchive"}, {37, "StoreMail"}, {64, "SqlGetLinkedFields"}, {65, "SqlGetLinkedFields"},
        {80, "SqlQuery"}, {116, "SqlJoin"}, {160, "Solve"}, {193, "SqlEof"}, {208, "GetStatistic"}};
    for (const auto& [slot, nome] : punti)
        EXPECT_EQ(voci[static_cast<std::size_t>(slot) - 1].Name, nome) << slot;
}

// Each operation answers as the table says while the component is not connected, and nothing is logged.
TEST(FerroloSlotsTest, DisconnectedOperationsGiveTheTablesAnswers)
{
    TFerroloArchive a("archivio");
    RigheLog log;
    a.TcpLog = &log;
    clsString testo;
    clsStrings coppie;
    clsCStrings righe;
    std::vector<int> interi;
    clsTableInfo definizione;
    const int tabelle = a.Engine().GetRowSetCount();
    const std::vector<std::pair<int, std::function<std::string()>>> casi{
        {2, [&] { return std::string(a.FindRowSet(clsString("T")) == nullptr ? "none" : "a row set"); }},
        {3, [&] { return std::to_string(a.DiscardChanges()); }},
        {7, [&] { return std::to_string(a.AddRow(clsString("T"), "1")); }},
        {10, [&] { return std::to_string(a.SetVariables(coppie)); }},
        {11, [&] { return std::to_string(a.AddRecord(clsString("T"), clsString("a"), clsString("1"))); }},
        {14, [&] { return B(a.PushVariables()); }},
        {17, [&] { return std::to_string(a.AddVariables(coppie)); }},
        {19, [&] { return std::to_string(a.SetConstantsFromTable(clsString("T"))); }},
        {28, [&] { return B(a.GetTableInfo(clsString("T"), definizione)); }},
        {30, [&] { return B(a.CreateTable(definizione)); }},
        {38, [&] { return B(a.SqlGetTableInfo(0, definizione)); }},
        {45, [&] { return std::to_string(a.SqlFindRowByIntName(0, clsString("a"), 1, false, true)); }},
        {49, [&] { return std::to_string(a.NewAutoincValue(clsString("T"))); }},
        {50, [&] { return B(a.FoldersContains(clsString("A"), clsString("T"))); }},
        {53, [&] { return std::to_string(a.RenameTable(clsString("T"), clsString("U"))); }},
        {58, [&] { return std::to_string(a.GetFolderId(clsString("A"))); }},
        {59, [&] { return std::to_string(a.GetTableId(clsString("T"))); }},
        {60, [&] { return std::to_string(a.SqlClose(0)); }},
        {64, [&] { return std::to_string(a.SqlGetLinkedFields(0, righe)); }},
        {65, [&] { return T(a.SqlGetLinkedFields(0)); }},
        {70, [&] { return T(a.SqlGetLinkedFieldValue(0, clsString("a"), clsString("1"))); }},
        {77, [&] { return std::to_string(a.SqlExecute(clsString("delete from T"))); }},
        {78, [&] { return std::to_string(a.SqlExecuteCount(clsString("select * from T"))); }},
        {80, [&] { return std::to_string(a.SqlQuery(clsString("select * from T"), clsString())); }},
        {81, [&] { return std::to_string(a.QueryInt(clsString("select a from T"), 7, false)); }},
        {83, [&] { return T(a.QueryStr(clsString("select a from T"), clsString("the value"), false)); }},
        {84, [&] { return std::to_string(a.SqlGetRowIdObj(0, 0)); }},
        {86, [&] { return std::to_string(a.SqlSetCurrentRow(0, 1)); }},
        {87, [&] { return std::to_string(a.SqlGetCurrentRow(0)); }},
        {91, [&] { a.SqlSetIntFieldByName(0, clsString("a"), 1, -1); return std::string("nothing"); }},
        {104, [&] { return std::to_string(a.SqlNewDataRow(0, false)); }},
        {105, [&] { return B(a.SqlDeleteRow(0, 0)); }},
        {107, [&] { return std::to_string(a.SqlFilterRows(0, clsString("a=1"))); }},
        {113, [&] { return std::to_string(a.DuplicateRecord(clsString("T"), clsString("a"), 1, clsString(), 0, false)); }},
        {116, [&] { return std::to_string(a.SqlJoin(clsString("q"), 0, clsString("*"), clsString("k"), clsString("jk"),
                                                    clsString("U"), -1)); }},
        {118, [&] { return std::to_string(a.AddField(clsString("T"), clsString("b"), 'L', clsString())); }},
        {120, [&] { return std::to_string(a.SqlSplitColumn(0, clsString("a"), ';', true, interi)); }},
        {130, [&] { return B(a.MoveRow(clsString("T"), 0, 1, clsString())); }},
        {135, [&] { return T(a.SqlGetTextFieldByName(0, clsString("a"), -1)); }},
        {137, [&] { return std::to_string(a.SqlGetIntFieldByName(0, clsString("a"), -1)); }},
        {140, [&] { return std::to_string(a.SqlGetU64FieldByName(0, clsString("a"), -1)); }},
        {142, [&] { return std::string(a.SqlGetDoubleFieldByName(0, clsString("a"), -1) == -1.0 ? "-1.0" : "?"); }},
        {144, [&] { return T(a.SqlGetCurrFieldByName(0, clsString("a"), -1).ToString(false, false)); }},
        {146, [&] { return std::string(a.SqlGetDateFieldByName(0, clsString("a"), -1).IsEmpty() ? "" : "?"); }},
        {148, [&] { return std::to_string(static_cast<unsigned char>(a.SqlGetFieldTypeByColumn(0, 0))); }},
        {149, [&] { return T(a.SqlGetFieldName(0, 0)); }},
        {151, [&] { return std::to_string(a.SqlGetRowCount(0)); }},
        {156, [&] { return std::to_string(a.AddFolder(clsString("A"), -1, 0)); }},
        {159, [&] { return T(a.Compute(clsString("1+1"))); }},
        {160, [&] { return std::to_string(a.Solve(clsString("1+1"), testo, false)); }},
        {161, [&] { return B(a.ComputeSheets()); }},
        {164, [&] { return B(a.InsertSheetElements(1, 1, 1, 1, 1, 10, 10)); }},
        {167, [&] { return std::string(T(a.UpdateSheetFormula(clsString("=A1"), clsString(), 1, 1, 1, 1)) == "=A1"
                                           ? "the formula" : "?"); }},
        {171, [&] { return std::to_string(a.SheetImportXML(clsString("<a/>"))); }},
        {174, [&] { return std::to_string(a.GetError(testo)); }},
        {175, [&] { return T(a.GetOption(clsString("a"))); }},
        {176, [&] { a.SetOption(clsString("a"), clsString("1"), false); return std::string("nothing"); }},
        {183, [&] { return B(a.SqlMergeFromTxt(0, clsString("/nessuno.txt"), true, true, false, false)); }},
        {185, [&] { return B(a.SqlSaveToTxt(0, clsString("/nessuno.txt"), false, 0, false, interi, true)); }},
        {192, [&] { return B(a.SqlBof(0)); }},
        {193, [&] { return B(a.SqlEof(0)); }},
        {196, [&] { return std::to_string(a.SqlNext(0)); }},
        {198, [&] { return B(a.TrimAll()); }},
        {202, [&] { return std::string(a.ListVariables(righe) == righe.Count() ? "the list's count" : "?"); }},
        {204, [&] { return T(a.GetBlob(1)); }},
        {206, [&] { return std::to_string(a.SetBlob(0, clsString("x"), clsString("x.txt"), 1)); }},
        {207, [&] { return B(a.DeleteBlob(1)); }},
        {208, [&] { return std::to_string(a.GetStatistic(0)); }},
    };
    const auto voci = FerroloSlots();
    for (const auto& [slot, chiamata] : casi) {
        const clsFerroloSlot& voce = voci[static_cast<std::size_t>(slot) - 1];
        EXPECT_EQ(chiamata(), voce.Answer) << slot << " " << voce.Name;
    }
    EXPECT_TRUE(log.Righe.empty());
    EXPECT_EQ(a.Engine().GetRowSetCount(), tabelle);
}

TEST(FerroloSlotsTest, TheSyncArchiveReadsNoneOnceItIsGone)
{
    TFerroloArchive a("archivio");
    {
        TFerroloArchive copia("copia");
        a.SetSyncArchive(&copia);
        EXPECT_EQ(a.GetSyncArchive(), &copia);
    }
    EXPECT_EQ(a.GetSyncArchive(), nullptr);
}

class FerroloArchiveOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cartella = fs::path(::testing::TempDir()) / ("operazioni_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(cartella);
        fs::create_directories(cartella / "blob");
    }
    void TearDown() override { fs::remove_all(cartella); }
    // A new archive, connected, with a user logged in.
    void Nuovo(TFerroloArchive& archivio, const char* nome)
    {
        ASSERT_TRUE(archivio.New((cartella / nome).string(), (cartella / "blob").string()));
        ASSERT_GE(archivio.Login("anna", "", ""), 0);
    }
    std::string Scrivi(const char* nome, const std::string& testo)
    {
        const fs::path file = cartella / nome;
        std::ofstream(file, std::ios::binary) << testo;
        return file.string();
    }

    fs::path cartella;
};

TEST_F(FerroloArchiveOpsTest, ConnectedOperationsLogTheirLinesFirst)
{
    TFerroloArchive a("archivio");
    Nuovo(a, "a.qfa");
    sqltest::AddTable(a.Engine(), "T", "Id,Nome", "LT", {"1|Rossi;Mario", "2|Bianchi;Anna"});
    RigheLog log;
    a.TcpLog = &log;
    const std::vector<int> nessuna;
    const int q = a.SqlQuery(clsString("select * from T"), clsString());
    ASSERT_GE(q, 0);
    a.SqlSplitColumn(q, clsString("Nome"), ';', true, nessuna);
    a.SqlJoin(clsString("q"), 0, clsString("*"), clsString("k"), clsString("jk"), clsString("T"), q);
    a.SetOption(clsString("a"), clsString("1"), false);
    a.AddFolder(clsString("Cartella"), -1, 0);
    EXPECT_EQ(log.Righe, (std::vector<std::string>{"select * from T", "split column Nome by 59", "SqlJoin q k T.jk",
                                                   "set option a=1", "add folder Cartella"}));
    // Stored: the options table answers.
    EXPECT_EQ(T(a.GetOption(clsString("a"))), "1");
}

TEST_F(FerroloArchiveOpsTest, SearchesAndJoinsThatFindNothing)
{
    TFerroloArchive a("archivio");
    Nuovo(a, "a.qfa");
    sqltest::AddTable(a.Engine(), "T", "Id,Nome", "LT", {"1|Rossi", "2|Bianchi"});
    const int q = a.SqlQuery(clsString("select * from T"), clsString());
    EXPECT_EQ(a.SqlFindRowByIntName(q, clsString("Id"), 2, false, true), 1);
    EXPECT_EQ(a.SqlGetCurrentRow(q), 1);
    EXPECT_EQ(a.SqlFindRowByIntName(q, clsString("Id"), 9, false, true), -2);
    EXPECT_EQ(a.SqlGetCurrentRow(q), -2);
    EXPECT_EQ(a.SqlFirst(q), 0);
    EXPECT_EQ(T(a.SqlGetTextFieldByName(q, clsString("Nome"), -1)), "Rossi");

    const int aperte = a.Engine().GetRowSetCount();
    EXPECT_EQ(a.SqlJoin(clsString("unione"), 0, clsString("Manca"), clsString("Id"), clsString("Id"),
                        clsString("Nessuna"), -1),
              -1);
    EXPECT_EQ(a.Engine().FindRowSet(clsString("unione")), nullptr);
    EXPECT_LE(a.Engine().GetRowSetCount(), aperte);
    EXPECT_EQ(a.SqlClose(q), 1);
    EXPECT_EQ(a.SqlClose(q), 0);
}

TEST_F(FerroloArchiveOpsTest, FieldChangesTellTheClientsWhateverTheResult)
{
    TFerroloArchive a("archivio");
    Nuovo(a, "a.qfa");
    sqltest::AddTable(a.Engine(), "T", "Id,Nome", "LT", {"1|Rossi", "2|Bianchi"});
    Griglia griglia("griglia");
    a.Notifier().AddClient(&griglia);
    EXPECT_EQ(a.AddField(clsString("Manca"), clsString("Nuovo"), 'L', clsString()), -1);
    a.RenameField(clsString("T"), clsString("Nome"), clsString("Cognome"));
    a.MoveRow(clsString("T"), 0, 1, clsString());
    EXPECT_EQ(griglia.Tipi, (std::vector<std::uint32_t>{nmStructureChanged, nmStructureChanged, nmDataChanged}));
}

TEST_F(FerroloArchiveOpsTest, FormulasAndVariablesGoThroughTheUsersParser)
{
    TFerroloArchive a("archivio");
    Nuovo(a, "a.qfa");
    EXPECT_EQ(T(a.Compute(clsString("2*21"))), "42");
    EXPECT_EQ(T(a.Compute(clsString("(1+"))), "");
    clsString messaggio;
    EXPECT_NE(a.GetError(messaggio), 0);
    EXPECT_FALSE(messaggio.IsEmpty());

    EXPECT_TRUE(a.AddVariable2(clsString("Aliquota"), clsString("22")));
    EXPECT_TRUE(a.AddVariable(clsString("Nome=Rossi")));
    clsCStrings elenco;
    const int prima = a.ListVariables(elenco);
    ASSERT_GE(prima, 2);
    EXPECT_EQ(a.ListVariables(elenco), 2 * prima);
    EXPECT_EQ(T(a.Compute(clsString("Aliquota*2"))), "44");
}

TEST_F(FerroloArchiveOpsTest, StoreMailKeepsTheMailAndTheAttachmentsThatExist)
{
    TFerroloArchive a("archivio");
    Nuovo(a, "a.qfa");
    const std::string primo = Scrivi("a.txt", "primo allegato");
    const std::string terzo = Scrivi("c.txt", std::string("terzo\0binario", 13));
    const clsString allegati((primo + "|" + (cartella / "manca.txt").string() + "|" + terzo).c_str());
    const int idMail = a.StoreMail(clsString("amm@example.org"), clsString(), clsString(), clsString("Oggetto"),
                                   clsString("Testo"), allegati, clsString(), 0, 3);
    ASSERT_GT(idMail, 0);
    EXPECT_TRUE(a.GetModified());

    const int posta = a.SqlQuery(clsString("select * from ZSYSMAILS"), clsString());
    ASSERT_EQ(a.SqlGetRowCount(posta), 1);
    a.SqlFirst(posta);
    EXPECT_EQ(a.SqlGetIntFieldByName(posta, clsString("idMail"), -1), idMail);
    EXPECT_EQ(a.SqlGetIntFieldByName(posta, clsString("Type"), -1), 0);
    EXPECT_EQ(T(a.SqlGetTextFieldByName(posta, clsString("Subject"), -1)), "Oggetto");
    const std::time_t ora = std::time(nullptr);
    std::tm oggi{};
    localtime_r(&ora, &oggi);
    char data[16];
    std::strftime(data, sizeof data, "%d/%m/%Y", &oggi);
    EXPECT_EQ(T(a.SqlGetTextFieldByName(posta, clsString("Date"), -1)), data);

    const int righe = a.SqlQuery(clsString("select * from ZSYSMAILATT"), clsString());
    ASSERT_EQ(a.SqlGetRowCount(righe), 2);
    std::vector<std::string> contenuti;
    for (a.SqlFirst(righe); !a.SqlEof(righe); a.SqlNext(righe)) {
        EXPECT_EQ(a.SqlGetIntFieldByName(righe, clsString("idMail"), -1), idMail);
        EXPECT_EQ(a.SqlGetIntFieldByName(righe, clsString("CryptCode"), -1), 3);
        const int blob = a.SqlGetIntFieldByName(righe, clsString("idBlob"), -1);
        contenuti.push_back(T(a.GetBlob(blob)));
        EXPECT_EQ(T(a.GetBlobFileName(blob)), contenuti.size() == 1 ? primo : terzo);
    }
    EXPECT_EQ(contenuti, (std::vector<std::string>{"primo allegato", std::string("terzo\0binario", 13)}));
}

TEST_F(FerroloArchiveOpsTest, ImportArchiveRenumbersKeysAndKeepsTheReferences)
{
    TFerroloArchive origine("origine");
    Nuovo(origine, "origine.qfa");
    sqltest::AddTable(origine.Engine(), "Padri", "idParent,Code,Nome", "LTT", {"7|A|Alfa", "8|B|Beta"}, 0);
    sqltest::AddTable(origine.Engine(), "Figli", "idChild,idParent,Nome", "LLT",
                      {"1|7|figlio di Alfa", "2|8|figlio di Beta"}, 0);
    TFerroloArchive destino("destino");
    Nuovo(destino, "destino.qfa");
    sqltest::AddTable(destino.Engine(), "Padri", "idParent,Code,Nome", "LTT", {"1|X|Ics", "2|B|Beta qui"}, 0);
    sqltest::AddTable(destino.Engine(), "Figli", "idChild,idParent,Nome", "LLT", {}, 0);

    clsCStrings vuote;
    EXPECT_TRUE(destino.ImportArchive(&origine, vuote));
    clsCStrings righe;
    righe.Add(new clsString("Padri,idParent,Code"));
    righe.Add(new clsString("Figli,idChild"));
    EXPECT_TRUE(destino.ImportArchive(&origine, righe));
    EXPECT_FALSE(destino.ImportArchive(nullptr, righe));

    const int alfa = destino.QueryInt(clsString("select idParent from Padri where Code='A'"), 0, false);
    EXPECT_GT(alfa, 2);
    const int padri = destino.SqlQuery(clsString("select * from Padri"), clsString());
    EXPECT_EQ(destino.SqlGetRowCount(padri), 3);
    EXPECT_EQ(destino.QueryInt(clsString("select idParent from Figli where Nome='figlio di Alfa'"), 0, false), alfa);
    // B already there: the child points at the existing parent.
    EXPECT_EQ(destino.QueryInt(clsString("select idParent from Figli where Nome='figlio di Beta'"), 0, false), 2);
}

}  // namespace
}  // namespace ferrolo
