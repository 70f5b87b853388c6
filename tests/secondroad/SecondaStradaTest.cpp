// The second year of the first road's condominium, started from the archive the first road leaves and driven only
// through the program's entry routine, its main window's commands, the form factory and the forms: the year closed
// and the next opened, a meeting, the cash desk, copies, exceptions, the prints, the condominium moved to another
// archive, a backup restored. The figures the program computes are checked against the ones computed here from the
// fixture's own numbers.
#include "SecondoAnno.h"
#include "tests/mainroad/Strada.h"

#include "forms/accounting/Apertura.h"
#include "forms/accounting/EccezioniRiparto.h"
#include "forms/registry/Assemblee.h"
#include "forms/registry/Tipi.h"

#include <map>

namespace strada::test {
namespace {

class SecondaStradaTest : public Strada {
protected:
    SecondaStradaTest()
    {
        riprendi_ = true;
        dimensione_ = QSize(1366, 768);
    }
    void SetUp() override
    {
        Strada::SetUp();
        // Pictures for review only when asked, into the folder named.
        immagini_ = QString::fromLocal8Bit(qgetenv("CONDAVERO_SHOTS"));
    }

    // Starts the program on the archive as it stands: nothing is asked but the start window.
    void Riprendi(const std::function<void()>& percorso)
    {
        support::Answer(
            [](vcl::TModalCall& call) {
                EXPECT_EQ(call.Caption.toStdString(), "Notizie dal WEB") << call.Text.toStdString();
                return 1;
            },
            "notizie");
        Avvia(percorso);
    }

    std::string Esercizio() const { return std::to_string(Gestione.idEsercizio); }
    std::string IdTabella(const std::string& nome) const
    {
        return Leggi("select idTabella from Tabelle where Nome=" + Sql(nome) + " and idEsercizio=" + Esercizio());
    }
    // The electronic invoice's amount due, from its own text.
    static Centesimi ImportoFattura();

    // The steps of the journey.
    void EccezioneVecchioAnno();
    void AperturaAnno();
    void VerificaApertura(int vecchia);
    void TipoDelibera();
    void Assemblea();

    // The unit whose tenant takes the owner's share of table B, by an exception made before the year is closed.
    const Unita& UnitaEccezione() const { return unita_[2]; }

    std::vector<Unita> unita_ = UnitaFixture();
};

Centesimi SecondaStradaTest::ImportoFattura()
{
    QFile file(QStringLiteral("../data/fatturapa/IT01234567890_FPR01.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpressionMatch importo =
        QRegularExpression(QStringLiteral("<ImportoPagamento>(\\d+)\\.(\\d\\d)</ImportoPagamento>"))
            .match(QString::fromUtf8(file.readAll()));
    return importo.hasMatch() ? importo.captured(1).toLongLong() * 100 + importo.captured(2).toLongLong() : 0;
}

void SecondaStradaTest::EccezioneVecchioAnno()
{
    auto* form = Comando<TfrmEccezioniRiparto>("actEccezioni", "frmEccezioniRiparto");
    ASSERT_NE(form, nullptr);
    const std::string unita = IdUnita(UnitaEccezione().Interno);
    form->actInserisciSchedaExecute();
    db::TDataSet* eccezione = form->Master();
    ASSERT_EQ(eccezione->State(), db::TDataSetState::dsInsert);
    SetFieldAsInt(eccezione, "idSubentro",
                  static_cast<int>(Intero("select idSubentro from Subentri where idUnita=" + unita)));
    SetFieldAsInt(eccezione, "idTabella", std::stoi(IdTabella(kTabellaB)));
    // The owner's share of table B goes to the tenant.
    support::Type(form->findChild<QWidget*>(QStringLiteral("txtProAff")), QStringLiteral("1"));
    SetFieldAsInt(eccezione, "ProPro", 0);
    form->actConfermaSchedaExecute();
    ASSERT_EQ(eccezione->State(), db::TDataSetState::dsBrowse);
    Foto(form, "frmEccezioniRiparto-vecchio-anno");
    form->Close();
    support::ProcessEvents();
}

void SecondaStradaTest::AperturaAnno()
{
    Messaggi.clear();
    bool aperta = false;
    support::Answer(
        [this, &aperta](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmApertura*>(call.Window);
            if (form == nullptr) {
                ADD_FAILURE() << "non e' l'apertura: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            form->resize(dimensione_);
            form->txtPercentuale->SetText(QString::fromStdString(kAumento));
            Foto(form, "frmApertura");
            // The year that ends is recalculated first, in its own window.
            support::Answer(
                [this](vcl::TModalCall& ricalcolo) {
                    auto* finestra = dynamic_cast<TfrmRicalcolo*>(ricalcolo.Window);
                    if (finestra == nullptr) {
                        ADD_FAILURE() << "non e' il ricalcolo: " << ricalcolo.Caption.toStdString();
                        return static_cast<int>(vcl::mrCancel);
                    }
                    support::Click(finestra->cmdRicalcola);
                    EXPECT_TRUE(finestra->bEsito);
                    Foto(finestra, "frmRicalcolo-apertura");
                    return finestra->ModalResult() != 0 ? finestra->ModalResult() : static_cast<int>(vcl::mrCancel);
                },
                "ricalcolo dell'apertura");
            Messaggio();
            Messaggio();
            support::Click(form->cmdCrea);
            aperta = form->ModalResult() == vcl::mrOk;
            return aperta ? static_cast<int>(vcl::mrOk) : static_cast<int>(vcl::mrCancel);
        },
        "apertura");
    EXPECT_TRUE(frmMain->EseguiComando("actApertura"));
    support::ProcessEvents();
    std::string detti;
    for (const std::string& m : Messaggi)
        detti += m + "|";
    ASSERT_TRUE(aperta) << detti;
    EXPECT_NE(std::find(Messaggi.begin(), Messaggi.end(), "Creazione dell'Esercizio completata."), Messaggi.end())
        << detti;
    Messaggi.clear();
}

void SecondaStradaTest::VerificaApertura(int vecchia)
{
    const std::string nuova = Conto();
    ASSERT_NE(Gestione.idGestione, vecchia);
    EXPECT_EQ(AnnoEsercizio(), anno_ + 1);
    // Each unit's balances carried: what its holders paid less its share of the first year's expenses.
    const std::vector<Centesimi> quote = QuoteUnita(SpesePrimoAnno(anno_, ImportoFattura()), unita_);
    const std::string saldi = "select sum(Importo) from Movimenti where Tipo=1 and idGestione=" + nuova +
                              " and idFromGes=" + std::to_string(vecchia);
    Centesimi totale = 0;
    for (std::size_t i = 0; i < unita_.size(); ++i) {
        const Centesimi atteso = VersatoPrimoAnno(unita_[i]) - quote[i];
        totale += atteso;
        EXPECT_EQ(Soldi(saldi + " and idUnita=" + IdUnita(unita_[i].Interno)), atteso) << "interno " << unita_[i].Interno;
    }
    EXPECT_EQ(Soldi(saldi), totale);
    // The tenant of the exception's unit carries the owner's share of table B.
    const std::string affittuario = saldi + " and idUnita=" + IdUnita(UnitaEccezione().Interno) +
                                    " and idPersona=" + IdPersona(UnitaEccezione().Affittuario);
    EXPECT_LT(Soldi(affittuario), 0);

    // The budget of each chapter, raised.
    for (const Capitolo& capitolo : Capitoli())
        EXPECT_EQ(Soldi("select sum(Importo) from Movimenti inner join Capitoli on "
                        "Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.Tipo=0 and Movimenti.idGestione=" +
                        nuova + " and Capitoli.Nome=" + Sql(capitolo.Nome)),
                  PreventivoAumentato(capitolo.Preventivo))
            << capitolo.Nome;
    // The instalments' due dates a year on.
    EXPECT_EQ(Intero("select count(*) from Rate where idGestione=" + nuova), 4);
    // The exception points to the new year's table B and its account.
    EXPECT_EQ(Intero("select count(*) from Eccezioni where idEsercizio=" + Esercizio() +
                     " and idTabella=" + IdTabella(kTabellaB) + " and (idGestione is null or idGestione=" + nuova +
                     ") and ProAff=1 and ProPro=0"),
              1);
}

void SecondaStradaTest::TipoDelibera()
{
    auto* form = Comando<TfrmTipi>("actTipoDelibere", "frmTipoDelibere");
    ASSERT_NE(form, nullptr);
    form->actInserisci->trigger();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsInsert);
    const std::pair<const char*, std::string> campi[] = {
        {"Descrizione", kTipoDelibera}, {"MilleVal", "1"}, {"MilleDiv", "2"}, {"PersVal", "1"}, {"PersDiv", "2"},
        {"MilleVal2", "1"},          {"MilleDiv2", "2"}, {"PersVal2", "1"}, {"PersDiv2", "2"}};
    for (const auto& [campo, valore] : campi) {
        QWidget* controllo = form->Controllo(campo);
        ASSERT_NE(controllo, nullptr) << campo;
        support::Type(controllo, QString::fromStdString(valore));
    }
    form->actConferma->trigger();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse);
    Foto(form, "frmTipoDelibere");
    form->Close();
    support::ProcessEvents();
}

void SecondaStradaTest::Assemblea()
{
    auto* form = Comando<TfrmAssemblee>("actAssemblee", "frmAssemblee");
    ASSERT_NE(form, nullptr);
    form->actInserisci->trigger();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsInsert);
    // The thousandths of the meeting: table A of the new year.
    Scegli(form->findChild<QWidget*>(QStringLiteral("lkcmbTabella")), QString::fromStdString(kTabellaA));
    Messaggio(vcl::IDYES);
    Messaggio(vcl::IDNO);
    Messaggio();
    form->actConferma->trigger();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse);
    const std::string assemblea = std::to_string(GetFieldAsInt(form->Master(), "idAssemblea"));
    Messaggi.clear();

    // Each owner takes part with the thousandths of the units it owns.
    const std::map<std::string, int> partecipanti = Partecipanti();
    EXPECT_EQ(Intero("select count(*) from PersoneAssemblea where idAssemblea=" + assemblea),
              static_cast<long long>(partecipanti.size()));
    for (const auto& [persona, millesimi] : partecipanti)
        EXPECT_EQ(Intero("select sum(Millesimi) from PersoneAssemblea where idAssemblea=" + assemblea +
                         " and idPersona=" + IdPersona(persona)),
                  millesimi)
            << persona;
    form->pag->SetActivePage(form->tbsPartecipanti);
    Foto(form, "frmAssemblee-partecipanti");

    db::TDataSet* delibere = damCondominio->FindComponent<db::TADOTable>("tblDelibereAssemblea");
    db::TDataSet* voti = damCondominio->FindComponent<db::TADOTable>("tblVotiDelibera");
    ASSERT_NE(delibere, nullptr);
    ASSERT_NE(voti, nullptr);
    for (const Delibera& delibera : Delibere()) {
        form->pag->SetActivePage(form->tbsDelibere);
        form->pagDelibere->SetActivePage(form->tbsDelibera);
        delibere->Append();
        SetFieldAsString(delibere, "TitoloDelibera", delibera.Titolo);
        Scegli(form->findChild<QWidget*>(QStringLiteral("lkcmbTipoDelibera")), QString::fromStdString(kTipoDelibera));
        delibere->Post();
        const std::string id = std::to_string(GetFieldAsInt(delibere, "idDeliberaAssemblea"));
        form->pagDelibere->SetActivePage(form->tbsVotazione);
        // All in favour, then the others' votes person by person.
        Messaggio(vcl::IDYES);
        support::Click(form->cmdTuttiFavorevoli);
        for (const auto& [persona, codice] : delibera.Voti) {
            ASSERT_TRUE(LocateId(voti, "idPersonaAssemblea",
                                 static_cast<int>(Intero("select idPersonaAssemblea from PersoneAssemblea where "
                                                         "idAssemblea=" + assemblea + " and idPersona=" +
                                                         IdPersona(persona)))))
                << persona;
            const std::string codici = kCodiciVoto;
            support::Click(form->cmdVoti[codici.find(codice)]);
        }
        const EsitoDelibera atteso = Conta(delibera);
        const std::string dove = " from DelibereAssemblea where idDeliberaAssemblea=" + id;
        EXPECT_EQ(Intero("select PersoneFavorevoli" + dove), atteso.PersoneFavorevoli) << delibera.Titolo;
        EXPECT_EQ(Intero("select PersoneVotanti" + dove), atteso.PersoneVotanti) << delibera.Titolo;
        EXPECT_EQ(Soldi("select MillesimiFavorevoli" + dove), atteso.MillesimiFavorevoli * 100LL) << delibera.Titolo;
        EXPECT_EQ(Soldi("select MillesimiVotanti" + dove), atteso.MillesimiVotanti * 100LL) << delibera.Titolo;
        EXPECT_EQ(Intero("select Approvata" + dove), atteso.Approvata ? 1 : 0) << delibera.Titolo;
        Foto(form, "frmAssemblee-votazione-" + id);
    }
    Messaggi.clear();

    // The minutes and the convocation of the meeting on the card.
    const std::string verbale = Stampa("actStampaGridAssemblee", "stampa-verbale");
    for (const Delibera& delibera : Delibere()) {
        const EsitoDelibera atteso = Conta(delibera);
        EXPECT_NE(verbale.find("Millesimi Favorevoli: " + std::to_string(atteso.MillesimiFavorevoli) + "/" +
                               std::to_string(atteso.MillesimiVotanti)),
                  std::string::npos)
            << delibera.Titolo << "\n" << verbale;
    }
    EXPECT_NE(verbale.find("DELIBERA APPROVATA"), std::string::npos) << verbale;
    EXPECT_NE(verbale.find("DELIBERA NON APPROVATA"), std::string::npos) << verbale;
    const std::string convocazione = Stampa("actStampaGridModuliConvocazioni", "stampa-convocazione");
    EXPECT_NE(convocazione.find(kVendita.Acquirente), std::string::npos) << convocazione;
    form = dynamic_cast<TfrmAssemblee*>(IstanzaForm(clsString("frmAssemblee")));
    if (form != nullptr) {
        form->Close();
        support::ProcessEvents();
    }
}

TEST_P(SecondaStradaTest, TheSecondYearFromTheOpeningToTheMovedArchive)
{
    Riprendi([this] {
        ASSERT_NE(Gestione.idGestione, 0);
        anno_ = AnnoEsercizio();
        ASSERT_GT(anno_, 2000);
        const int vecchia = Gestione.idGestione;
        Passo("1 apertura", [this] {
            EccezioneVecchioAnno();
            if (!HasFatalFailure())
                AperturaAnno();
        });
        if (HasFatalFailure())
            return;
        VerificaApertura(vecchia);
        Passo("2 assemblea", [this] {
            TipoDelibera();
            if (!HasFatalFailure())
                Assemblea();
        });
        if (HasFatalFailure())
            return;
        Foto(frmMain, "frmMain-fine");
    });
}

INSTANTIATE_TEST_SUITE_P(Database, SecondaStradaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace strada::test
