#include "engine/app/context/Gestione.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"
#include "screen/app/shell/Comandi.h"
#include "screen/app/shell/DirittiComandi.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/app/shell/Operatori.h"
#include "screen/platform/vcl/Application.h"
#include "tests/support/GuiTest.h"

#include <QLabel>

#include <cstring>
#include <string>
#include <vector>

namespace shell::test {
namespace {

using vornbase::clsString;

// The archive-wide commands of the main window and the keyword each is refused under.
struct ComandoArchivio {
    const char* Comando;
    const char* Parola;
};

constexpr ComandoArchivio kComandiArchivio[] = {
    {"actRestore", "ManutenzioneArchivi"},         {"actImporta", "ImportaCondominio"},
    {"actEsportaTutti", "ManutenzioneArchivi"},    {"actPulisciArchivi", "ManutenzioneArchivi"},
    {"actDuplicaGestione", "Gestioni"},            {"actRicreaIndici", "ManutenzioneArchivi"},
    {"actAccorpaFornitori", "Fornitori"},          {"actSostituisciPersona", "Persone"},
    {"actEliminaTabella", "Tabelle"},              {"actInviaArchivi", "ManutenzioneArchivi"},
    {"actBackup", "ManutenzioneArchivi"},          {"EliminaEsercizio", "Esercizi"},
    {"EliminaGestione", "Gestioni"},               {"EliminaCondominio", "Condomini"},
};

constexpr const char* kRifiuto = "Non sei abilitato all'uso di \"";

class DirittiComandiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AzzeraRegistroForm();
        Gestione.Rights.Clear();
        Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
        connessione_.Open();
        connessione_.Execute("create table Conti (idConto integer primary key, Nome text)");
        sqlEngine = NewEngineADO(connessione_.ConnectionString).release();
        sqlEngine->SetConnection(&connessione_);
        vcl::SetModalAnswerer([this](vcl::TModalCall& call, const vcl::TModalShow&) {
            QString testo = call.Text;
            if (call.Window != nullptr)
                if (auto* label = call.Window->findChild<QLabel*>("lblMessaggio"))
                    testo = label->text();
            Chiamate.push_back(testo.toStdString());
            return call.Cancel;
        });
        finestra_ = new TfrmMain();
        finestra_->AfterConstruction();
        finestra_->ShiftSinistro = [] { return false; };
        vcl::Application()->SetMainForm(finestra_);
    }

    void TearDown() override
    {
        vcl::SetModalAnswerer({});
        vcl::Application()->SetMainForm(nullptr);
        delete finestra_;
        AzzeraRegistroForm();
        Gestione.Rights.Clear();
    }

    // An operator whose every keyword of the table holds the right, and one other keyword so that the list exists.
    static void Operatore(const char* diritto)
    {
        Gestione.Rights.Clear();
        Gestione.Rights.AddEntry(clsString("Note"), clsString("W"));
        std::size_t numero = 0;
        const DirittoComando* diritti = ElencoDirittiComandi(numero);
        for (std::size_t i = 0; i < numero; ++i)
            Gestione.Rights.AddEntry(clsString(diritti[i].Parola), clsString(diritto), true, true);
    }

    db::TADOConnection connessione_{"Provider=SQLite;Data Source=:memory:"};
    TfrmMain* finestra_ = nullptr;
    std::vector<std::string> Chiamate;
};

TEST_F(DirittiComandiTest, AnOperatorWithoutTheRightOrWithReadingOnlyIsRefusedEveryArchiveCommand)
{
    for (const char* diritto : {"", "-", "R", "r"}) {
        Operatore(diritto);
        for (const ComandoArchivio& comando : kComandiArchivio) {
            Chiamate.clear();
            SCOPED_TRACE(std::string(comando.Comando) + " with \"" + diritto + "\"");
            finestra_->EseguiComando(comando.Comando);
            ASSERT_EQ(Chiamate.size(), 1u);
            EXPECT_EQ(Chiamate[0], kRifiuto + std::string(comando.Parola) + "\"");
        }
    }
}

TEST_F(DirittiComandiTest, AnOperatorWithTheRightReachesEachCommandItself)
{
    for (const char* diritto : {"W", "w", "RW", "*"}) {
        Operatore(diritto);
        for (const ComandoArchivio& comando : kComandiArchivio) {
            Chiamate.clear();
            SCOPED_TRACE(std::string(comando.Comando) + " with \"" + diritto + "\"");
            finestra_->EseguiComando(comando.Comando);
            // Its own file dialog, question or notice comes up.
            ASSERT_FALSE(Chiamate.empty());
            for (const std::string& chiamata : Chiamate)
                EXPECT_EQ(chiamata.rfind(kRifiuto, 0), std::string::npos) << chiamata;
        }
    }
    // Without operators every command runs.
    Gestione.Rights.Clear();
    Chiamate.clear();
    finestra_->EseguiComando("actRicreaIndici");
    ASSERT_FALSE(Chiamate.empty());
    EXPECT_EQ(Chiamate[0].rfind(kRifiuto, 0), std::string::npos) << Chiamate[0];
}

TEST_F(DirittiComandiTest, EveryLineOfTheTableNamesACommandOfTheMainWindowAndAKeywordOfTheOperatorsForm)
{
    std::size_t numero = 0;
    const DirittoComando* diritti = ElencoDirittiComandi(numero);
    const std::vector<const char*>& parole = ParoleChiaveOperatori();
    for (std::size_t i = 0; i < numero; ++i) {
        EXPECT_NE(CercaComando(diritti[i].Comando), nullptr) << diritti[i].Comando;
        bool trovata = false;
        for (const char* parola : parole)
            trovata = trovata || std::strcmp(parola, diritti[i].Parola) == 0;
        EXPECT_TRUE(trovata) << diritti[i].Parola;
    }
    for (const ComandoArchivio& comando : kComandiArchivio) {
        const DirittoComando* diritto = CercaDirittoComando(comando.Comando);
        ASSERT_NE(diritto, nullptr) << comando.Comando;
        EXPECT_TRUE(diritto->Scrive) << comando.Comando;
    }
}

}  // namespace
}  // namespace shell::test
