// The second year of the first road's condominium, started from the archive the first road leaves and driven only
// through the program's entry routine, its main window's commands, the form factory and the forms: the year closed
// and the next opened, a meeting, the cash desk, copies, exceptions, the prints, the condominium moved to another
// archive, a backup restored. The figures the program computes are checked against the ones computed here from the
// fixture's own numbers.
#include "SecondoAnno.h"
#include "tests/screen/app/shell/RispostaScelta.h"
#include "tests/mainroad/Strada.h"

#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/forms/accounting/Apertura.h"
#include "screen/forms/accounting/Gestioni.h"
#include "screen/forms/accounting/Registro.h"
#include "screen/forms/accounting/EccezioniRiparto.h"
#include "screen/forms/accounting/EsenzioniRiparto.h"
#include "screen/forms/accounting/PagamentoRate.h"
#include "screen/forms/accounting/Rinumera.h"
#include "screen/flows/FormEstratti.h"
#include "screen/forms/registry/Assemblee.h"
#include "screen/forms/registry/Persone.h"
#include "screen/forms/registry/Tipi.h"
#include "screen/setuptool/FormQuarnevolo.h"

#include <QComboBox>
#include <QDate>
#include <QDirIterator>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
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
    // The late owner's first instalment paid at the desk after the old year's last recalculation: the caption says
    // the account is to recalculate.
    void PagamentoTardivo();
    void AperturaAnno();
    void VerificaApertura(int vecchia);
    void TipoDelibera();
    void Assemblea();
    // Three instalments paid at the desk, in an order of days that is not theirs.
    void Sportello();
    // One owner's bank transfer read from the bank's statement and registered as the instalment's payment.
    void Bonifico();
    void Rinumera();
    // A second management account, the extraordinary one, the ordinary budget copied into it and the owner's
    // transfer moved there, through the main window's commands.
    void Copie();
    void Sposta(int ordinaria, int straordinaria);
    // The next picker ticks the rows of these ids; its title goes into Titoli.
    void Scelta(std::vector<int> ids) { shell::test::SpuntaIds(std::move(ids), QStringLiteral("scelta"), &Titoli); }
    // The next file dialog gets this file.
    static void File(const std::string& file)
    {
        support::Answer(
            [file](vcl::TModalCall& call) {
                call.Value = QString::fromStdString(file);
                call.Values = {call.Value};
                return static_cast<int>(vcl::IDOK);
            },
            "file");
    }
    // The new year's figures of the ordinary account by names, never by ids, comparable between archives: the
    // allocation of each unit on each table, each person's instalments, the balances of each ownership period, the
    // receipts of the instalments.
    std::vector<std::string> Cifre();
    // The condominium written to an engine archive file; the file.
    std::string Esporta();
    // The file imported into a second, empty archive, the imported condominium's ordinary account recalculated; its
    // figures.
    std::vector<std::string> Importa(const std::string& file);
    // The archive of the settings, backed up and restored with the set-up tool after a loss.
    void BackupERipristino();
    // The condominium, its new year and ordinary account chosen as the user chooses them.
    void ScegliNuovoAnno();
    // The string of a second archive beside the first: a file on SQLite, a database on PostgreSQL.
    std::string SecondoArchivio();
    // Two workstations on one archive: this one edits a person on its card while the other saves its own change of
    // the same person first; this one's save is refused with the cause, and neither change is lost.
    void DuePostazioni();
    // The ledger's prints (register, current account, a personal statement) and the office's (suppliers, deadlines).
    void Stampe();

    // The owner of one unit exempted from table B; the exception carried from the first year moves the owner's share
    // of table B of another unit to its tenant.
    void Esenzione();
    void VerificaEsenzione();
    const Unita& UnitaEsente() const { return unita_[4]; }

    // The new year's instalments: each unit's share of the raised budget and what the year before left it to pay.
    void VerificaRate();

    // What each person paid in the new year, at the desk or by transfer.
    std::map<std::string, Centesimi> versati_;
    // Each unit's balance carried from the first year, in the order of the units.
    std::vector<Centesimi> riportati_;

    // The unit whose tenant takes the owner's share of table B, by an exception made before the year is closed.
    const Unita& UnitaEccezione() const { return unita_[2]; }

    std::vector<Unita> unita_ = UnitaFixture();
    std::vector<std::string> Titoli;
};

Centesimi SecondaStradaTest::ImportoFattura()
{
    QFile file(QStringLiteral("../engine/data/fatturapa/IT01234567890_FPR01.xml"));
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

void SecondaStradaTest::PagamentoTardivo()
{
    EXPECT_EQ(frmMain->Caption().indexOf(QStringLiteral("*** DA RICALCOLARE ***")), -1)
        << frmMain->Caption().toStdString();
    auto* form = Comando<TfrmPagamentoRate>("actPagamentoRate", "frmPagamentoRate");
    ASSERT_NE(form, nullptr);
    const std::string prima = Leggi("select idRata from Rate where NumeroRata=1 and idGestione=" + Conto());
    form->txtNome->selectAll();
    support::Type(form->txtNome, QString::fromStdString(kNonPagante));
    support::Click(form->cmdCercaNome);
    ASSERT_EQ(GetFieldAsInt(form->Master(), "idPersona"), std::stoi(IdPersona(kNonPagante)));
    ASSERT_TRUE(LocateId(form->sqlRateDaPagare.get(), "idRata", std::stoi(prima)));
    form->txtDataPagamento->SetText(QString::fromStdString(kGiornoTardivo + std::to_string(anno_)));
    Messaggi.clear();
    Messaggio(vcl::IDYES);
    support::Answer(
        [](vcl::TModalCall& call) {
            auto* dialogo = dynamic_cast<condavero::TfrmChiediDataImporto*>(call.Window);
            EXPECT_NE(dialogo, nullptr) << call.Caption.toStdString();
            if (dialogo == nullptr)
                return static_cast<int>(vcl::mrCancel);
            dialogo->cmdChiediOk->Click();
            return static_cast<int>(vcl::mrOk);
        },
        "data e importo");
    support::Click(form->cmdRegistra);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Registro il pagamento?"});
    Centesimi atteso = 0;
    for (const Unita& u : unita_)
        atteso += RataTardiva(u);
    EXPECT_GT(atteso, 0);
    EXPECT_EQ(Soldi("select sum(Importo) from Movimenti where Tipo=1 and idRata=" + prima +
                    " and idPersona=" + IdPersona(kNonPagante)),
              atteso);
    EXPECT_NE(frmMain->Caption().indexOf(QStringLiteral("*** DA RICALCOLARE ***")), -1)
        << frmMain->Caption().toStdString();
    form->Close();
    support::ProcessEvents();
    Messaggi.clear();

    // The receipt is in the year's register with its number, as the register is printed before the closing.
    const std::string anno = std::to_string(anno_);
    DalAl("01/01/" + anno, "31/12/" + anno);
    const std::string registro = Stampa("actStampaGridRegistro", "stampa-registro-chiusura");
    const QRegularExpression riga(QStringLiteral("^\\s*[1-9]\\d*\\s+") +
                                      QString::fromStdString(kGiornoTardivo + anno.substr(2)) +
                                      QStringLiteral("\\s+") + QRegularExpression::escape(QString::fromStdString(
                                                                     Euro(atteso))),
                                  QRegularExpression::MultilineOption);
    EXPECT_TRUE(riga.match(QString::fromStdString(registro)).hasMatch()) << registro;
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
            // The budget of the year that ends, raised.
            form->cmbPreCons->SetItemIndex(0);
            form->txtPercentuale->SetText(QString::fromStdString(kAumento));
            Foto(form, "frmApertura");
            // The year that ends is recalculated first, in its own window, by itself.
            RicalcoloApertura([this](TfrmRicalcolo& finestra) { Foto(&finestra, "frmRicalcolo-apertura"); });
            for (int messaggio = 0; messaggio < 3; ++messaggio)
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
    // Each unit's balances carried, to the cent: what its holders paid (the late instalment too, paid after the
    // last recalculation) less its share of the first year's expenses.
    const std::vector<Centesimi> quote = QuoteUnita(SpesePrimoAnno(anno_, ImportoFattura()), unita_);
    const std::string saldi = "select sum(Importo) from Movimenti where Tipo=1 and idGestione=" + nuova +
                              " and idFromGes=" + std::to_string(vecchia);
    Centesimi totale = 0;
    riportati_.clear();
    for (std::size_t i = 0; i < unita_.size(); ++i) {
        const Centesimi atteso = VersatoPrimoAnno(unita_[i]) + RataTardiva(unita_[i]) - quote[i];
        riportati_.push_back(atteso);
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
    // The archive came with the kinds of resolution: the administrator looks at their majorities.
    auto* form = Comando<TfrmTipi>("actTipoDelibere", "frmTipoDelibere");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Master()->RecordCount(), 2);
    for (const char* tipo : {"Ordinaria", "Straordinaria"})
        EXPECT_EQ(Leggi(std::string("select MilleVal2||'/'||MilleDiv2||' '||PersVal2||'/'||PersDiv2||' '||Confronto "
                                    "from TipoDelibere where Descrizione='") + tipo + "'"),
                  "1/2 1/2 1")
            << tipo;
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
    // The thousandths of the meeting: table A of the new year. The hour, place, chair and secretary typed.
    Scegli(form->findChild<QWidget*>(QStringLiteral("lkcmbTabella")), QString::fromStdString(kTabellaA));
    for (const auto& [campo, valore] : {std::pair{"txtQuando", kOra}, std::pair{"txtLuogo", kLuogo},
                                        std::pair{"txtPresidente", kPresidente},
                                        std::pair{"txtSegretario", kSegretario}}) {
        auto* controllo = form->findChild<QWidget*>(QString::fromLatin1(campo));
        ASSERT_NE(controllo, nullptr) << campo;
        support::Type(controllo, QString::fromStdString(valore));
    }
    // The first call found too few: the meeting is held at the second, the next day, same hour and place.
    const std::string domani =
        QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    for (const auto& [campo, valore] : {std::pair{"txtData2", domani}, std::pair{"txtQuando2", std::string(kOra)},
                                        std::pair{"txtLuogo2", std::string(kLuogo)}}) {
        auto* controllo = form->findChild<QWidget*>(QString::fromLatin1(campo));
        ASSERT_NE(controllo, nullptr) << campo;
        support::Type(controllo, QString::fromStdString(valore));
    }
    auto* chiamata = dynamic_cast<TDBRadioGroup*>(form->findChild<QWidget*>(QStringLiteral("rdgConvocazione")));
    ASSERT_NE(chiamata, nullptr);
    chiamata->Click(1);
    Messaggio(vcl::IDYES);
    Messaggio(vcl::IDNO);
    Messaggio();
    form->actConferma->trigger();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse);
    const std::string assemblea = std::to_string(GetFieldAsInt(form->Master(), "idAssemblea"));
    EXPECT_EQ(Intero("select Convocazione from Assemblee where idAssemblea=" + assemblea), 2);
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
    // One owner does not come: marked absent before any resolution.
    form->pag->SetActivePage(form->tbsPartecipanti);
    db::TDataSet* presenze = damCondominio->FindComponent<db::TADOTable>("tblPersoneAssemblea");
    ASSERT_NE(presenze, nullptr);
    ASSERT_TRUE(LocateId(presenze, "idPersona", std::stoi(IdPersona(kAssente))));
    support::Click(form->cmdAssente);
    EXPECT_EQ(Intero("select count(*) from PersoneAssemblea where Presente=0 and idAssemblea=" + assemblea +
                     " and idPersona=" + IdPersona(kAssente)),
              1);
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
        // The type of an ordinary meeting is proposed, with its majorities.
        auto* tipo = dynamic_cast<QComboBox*>(form->findChild<QWidget*>(QStringLiteral("lkcmbTipoDelibera")));
        ASSERT_NE(tipo, nullptr);
        EXPECT_EQ(tipo->currentText().toStdString(), "Ordinaria") << delibera.Titolo;
        support::Type(form->findChild<QWidget*>(QStringLiteral("memDelibera")),
                      QString::fromStdString(TestoDelibera(delibera.Titolo)));
        delibere->Post();
        const std::string id = std::to_string(GetFieldAsInt(delibere, "idDeliberaAssemblea"));
        // The text is kept as rich text, as the form writes it.
        EXPECT_EQ(Leggi("select Delibera from DelibereAssemblea where idDeliberaAssemblea=" + id).rfind("{\\rtf", 0),
                  0u);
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
        // "Tutti Favorevoli" left the absentee absent.
        EXPECT_EQ(Leggi("select Voto from VotoDelibera inner join PersoneAssemblea on "
                        "VotoDelibera.idPersonaAssemblea=PersoneAssemblea.idPersonaAssemblea where "
                        "idDeliberaAssemblea=" + id + " and idPersona=" + IdPersona(kAssente)),
                  "-")
            << delibera.Titolo;
        const EsitoDelibera atteso = Conta(delibera);
        const std::string dove = " from DelibereAssemblea where idDeliberaAssemblea=" + id;
        EXPECT_EQ(Intero("select PersoneFavorevoli" + dove), atteso.PersoneFavorevoli) << delibera.Titolo;
        EXPECT_EQ(Intero("select PersoneVotanti" + dove), atteso.PersoneVotanti) << delibera.Titolo;
        EXPECT_EQ(Soldi("select MillesimiFavorevoli" + dove), atteso.MillesimiFavorevoli * 100LL) << delibera.Titolo;
        EXPECT_EQ(Soldi("select MillesimiVotanti" + dove), atteso.MillesimiVotanti * 100LL) << delibera.Titolo;
        EXPECT_EQ(Intero("select count(*)" + dove + " and Approvata=1"), atteso.Approvata ? 1 : 0) << delibera.Titolo;
        Foto(form, "frmAssemblee-votazione-" + id);
    }
    Messaggi.clear();

    // The minutes and the convocation of the meeting on the card.
    const std::string verbale = Stampa("actStampaGridAssemblee", "stampa-verbale");
    // Each resolution: the second call's majorities, its count and, after them, its outcome.
    for (const Delibera& delibera : Delibere()) {
        const EsitoDelibera atteso = Conta(delibera);
        const std::size_t titolo = verbale.find(delibera.Titolo);
        ASSERT_NE(titolo, std::string::npos) << delibera.Titolo << "\n" << verbale;
        const std::size_t minimi = verbale.find("Millesimi minimi di Approvazione: 1/2", titolo);
        EXPECT_NE(minimi, std::string::npos) << delibera.Titolo << "\n" << verbale;
        EXPECT_NE(verbale.find("Presenze minime di Approvazione: 1/2", titolo), std::string::npos) << verbale;
        const std::string millesimi = "Millesimi Favorevoli: " + Millesimi(atteso.MillesimiFavorevoli) + "/" +
                                      Millesimi(atteso.MillesimiVotanti) + " = " +
                                      Percento(atteso.MillesimiFavorevoli, atteso.MillesimiVotanti);
        const std::string persone = "Votanti Favorevoli: " + std::to_string(atteso.PersoneFavorevoli) + "/" +
                                    std::to_string(atteso.PersoneVotanti) + " = " +
                                    Percento(atteso.PersoneFavorevoli, atteso.PersoneVotanti);
        const std::size_t conteggio = verbale.find(millesimi, titolo);
        EXPECT_NE(conteggio, std::string::npos) << millesimi << "\n" << verbale;
        EXPECT_NE(verbale.find(persone, titolo), std::string::npos) << persone << "\n" << verbale;
        const std::size_t esito = verbale.find("DELIBERA ", conteggio);
        ASSERT_NE(esito, std::string::npos) << verbale;
        EXPECT_EQ(verbale.substr(esito, atteso.Approvata ? 18 : 22),
                  atteso.Approvata ? "DELIBERA APPROVATA" : "DELIBERA NON APPROVATA")
            << delibera.Titolo << "\n" << verbale;
    }
    // The minutes can be signed: who, when and where, the texts in words, the absentee counted out.
    for (const std::string& atteso :
         {"Assemblea ordinaria in seconda convocazione del " + domani + " alle ore " + kOra + ", presso " + kLuogo,
          "Presidente: " + kPresidente, "Segretario: " + kSegretario, std::string("Persone presenti: 11/12 = 91,67%"),
          std::string("Assente")})
        EXPECT_NE(verbale.find(atteso), std::string::npos) << atteso << "\n" << verbale;
    for (const Delibera& delibera : Delibere())
        EXPECT_NE(verbale.find(TestoDelibera(delibera.Titolo)), std::string::npos) << delibera.Titolo << "\n"
                                                                                    << verbale;
    for (const char* controllo : {"\\rtf", "\\ansi", "\\par", "{\\"})
        EXPECT_EQ(verbale.find(controllo), std::string::npos) << controllo << "\n" << verbale;
    const std::string convocazione = Stampa("actStampaGridModuliConvocazioni", "stampa-convocazione");
    EXPECT_NE(convocazione.find(kVendita.Acquirente), std::string::npos) << convocazione;
    form = dynamic_cast<TfrmAssemblee*>(IstanzaForm(clsString("frmAssemblee")));
    if (form != nullptr) {
        form->Close();
        support::ProcessEvents();
    }
}

void SecondaStradaTest::Sportello()
{
    auto* form = Comando<TfrmPagamentoRate>("actPagamentoRate", "frmPagamentoRate");
    ASSERT_NE(form, nullptr);
    const std::string prima = Leggi("select idRata from Rate where NumeroRata=1 and idGestione=" + Conto());
    const std::vector<Centesimi> preventivo = QuoteUnita(PreventivoNuovoAnno(), unita_);
    for (const Pagamento& pagamento : PagamentiSportello(anno_ + 1)) {
        form->txtNome->selectAll();
        support::Type(form->txtNome, QString::fromStdString(pagamento.Persona));
        support::Click(form->cmdCercaNome);
        ASSERT_EQ(GetFieldAsInt(form->Master(), "idPersona"), std::stoi(IdPersona(pagamento.Persona)))
            << pagamento.Persona;
        ASSERT_TRUE(LocateId(form->sqlRateDaPagare.get(), "idRata", std::stoi(prima))) << pagamento.Persona;
        form->txtDataPagamento->SetText(QString::fromStdString(pagamento.Data));
        Messaggi.clear();
        Messaggio(vcl::IDYES);
        support::Answer(
            [](vcl::TModalCall& call) {
                auto* dialogo = dynamic_cast<condavero::TfrmChiediDataImporto*>(call.Window);
                EXPECT_NE(dialogo, nullptr) << call.Caption.toStdString();
                if (dialogo == nullptr)
                    return static_cast<int>(vcl::mrCancel);
                dialogo->cmdChiediOk->Click();
                return static_cast<int>(vcl::mrOk);
            },
            "data e importo");
        support::Click(form->cmdRegistra);
        EXPECT_EQ(Messaggi, std::vector<std::string>{"Registro il pagamento?"}) << pagamento.Persona;
        // The first instalment: a quarter of the unit's budget share and of its debt, the cents left to the last.
        const Centesimi versato = Soldi("select sum(Importo) from Movimenti where Tipo=1 and idRata=" + prima +
                                        " and idPersona=" + IdPersona(pagamento.Persona));
        for (std::size_t i = 0; i < unita_.size(); ++i) {
            if (unita_[i].Proprietario == pagamento.Persona) {
                EXPECT_EQ(versato, (preventivo[i] - riportati_[i]) / 4) << pagamento.Persona;
            }
        }
        versati_[pagamento.Persona] += versato;
    }
    Foto(form, "frmPagamentoRate");
    form->Close();
    support::ProcessEvents();
}

void SecondaStradaTest::VerificaRate()
{
    const std::vector<Centesimi> preventivo = QuoteUnita(PreventivoNuovoAnno(), unita_);
    ASSERT_EQ(riportati_.size(), unita_.size());
    const std::string rate = "select sum(Rata) from RateTotali inner join Rate on RateTotali.idRata=Rate.idRata where "
                             "Rate.idGestione=" + Conto();
    for (std::size_t i = 0; i < unita_.size(); ++i)
        EXPECT_EQ(Soldi(rate + " and RateTotali.idUnita=" + IdUnita(unita_[i].Interno)), preventivo[i] - riportati_[i])
            << "interno " << unita_[i].Interno;
}

void SecondaStradaTest::Bonifico()
{
    const std::string anno = std::to_string(anno_ + 1);
    const QString file = QString::fromStdString(::testing::TempDir()) + "estratto_" + QString::number(getpid()) + "_" +
                         QString::fromStdString(GetParam()) + ".csv";
    {
        QFile estratto(file);
        ASSERT_TRUE(estratto.open(QIODevice::WriteOnly | QIODevice::Truncate));
        estratto.write(("Data Valuta;Importo;Descrizione;Causale\r\n" + kBonifico.Data + anno + ";" +
                        Spesa{"", "", "", kBonifico.Importo}.ImportoTesto() + ";Bonifico " + kBonifico.Persona +
                        " rata 1;48\r\n")
                           .c_str());
    }
    auto* form = Comando<TfrmEstratti>("actAcquisizioni", "frmEstratti");
    ASSERT_NE(form, nullptr);
    support::Answer(
        [file](vcl::TModalCall& call) {
            call.Value = file;
            call.Values = {file};
            return static_cast<int>(vcl::IDOK);
        },
        "file dell'estratto");
    Testo("Estratto conto febbraio " + anno);
    SceltaIds({static_cast<int>(Intero("select idConto from Condomini where idCondominio=" + Condominio()))});
    form->actInserisci->trigger();
    ASSERT_EQ(form->pag->ActivePage(), form->tbsRigheOriginali);
    // A click on the titles' row takes the file's titles.
    form->grdDatiMouseDown(2, 0);
    Foto(form, "frmEstratti-righe-originali");
    Messaggi.clear();
    Messaggio();
    support::Click(form->cmdElabora);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Ho elaborato 1 righe"});
    Messaggi.clear();

    // The row registered on the instalments' chapter, for the owner who paid.
    const int capitolo = static_cast<int>(Intero("select idCapitolo from Capitoli where Tipo='R' and idEsercizio=" +
                                                 Esercizio()));
    SceltaIds({capitolo});
    SceltaIds({std::stoi(IdPersona(kBonifico.Persona))});
    // The registration on the condominium's account: the day proposed is the bank's, confirmed as it comes.
    const std::string giorno = kBonifico.Data + anno;
    std::string proposto;
    support::Answer(
        [this, &proposto](vcl::TModalCall& call) {
            Messaggi.push_back(call.Caption.toStdString());
            auto* dialogo = dynamic_cast<condavero::TfrmChiediDataImporto*>(call.Window);
            if (dialogo == nullptr)
                return static_cast<int>(vcl::mrCancel);
            proposto = dialogo->txtData->Text().toStdString();
            dialogo->cmdChiediOk->Click();
            return static_cast<int>(vcl::mrOk);
        },
        "data e importo del bonifico");
    support::Click(form->frRigheEstrattoInEstratti->cmdCreaMovimento);
    support::ProcessEvents();
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Registro il pagamento o l'incasso"});
    Messaggi.clear();
    const std::string movimento = " from Movimenti where Tipo=1 and idGestione=" + Conto() + " and idCapitolo=" +
                                  std::to_string(capitolo) + " and idPersona=" + IdPersona(kBonifico.Persona);
    EXPECT_EQ(Soldi("select sum(Importo)" + movimento), kBonifico.Importo);
    EXPECT_EQ(Intero("select count(*) from MovCC where idMovimento in (select idMovimento" + movimento + ")"), 1);
    // In the register of the year of the bank's day.
    EXPECT_EQ(proposto, giorno);
    const std::string registrazione = " from MovCC where idMovimento in (select idMovimento" + movimento + ")";
    EXPECT_EQ(Leggi("select Data" + registrazione).substr(0, 10), giorno);
    EXPECT_EQ(Leggi("select idEsercizioReg" + registrazione), Esercizio());
    form->resize(dimensione_);
    form->pag->SetActivePage(form->tbsRigheAcquisite);
    Foto(form, "frmEstratti-righe-acquisite");
    versati_[kBonifico.Persona] += kBonifico.Importo;
    if (auto* finestra = IstanzaForm(clsString("frmMovimentiEstratto")))
        finestra->Close();
    form->Close();
    support::ProcessEvents();
}

void SecondaStradaTest::Rinumera()
{
    bool rinumerato = false;
    support::Answer(
        [this, &rinumerato](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmRinumera*>(call.Window);
            if (form == nullptr) {
                ADD_FAILURE() << "non e' la rinumerazione: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            Foto(form, "frmRinumera");
            Messaggio();
            support::Click(form->cmdRinProgressivo);
            rinumerato = true;
            return static_cast<int>(vcl::mrCancel);
        },
        "rinumerazione");
    Messaggi.clear();
    EXPECT_TRUE(frmMain->EseguiComando("actRinumeraProgressivi"));
    support::ProcessEvents();
    ASSERT_TRUE(rinumerato);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Ho riordinato ", 0), 0u) << Messaggi[0];
    // The register of the year numbered by day from one.
    std::unique_ptr<db::TDataSet> righe(DbQuery("select Progressivo from MovCC inner join Esercizi on "
                                                "MovCC.idCondominio=Esercizi.idCondominio and MovCC.Data between "
                                                "Esercizi.Inizio and Esercizi.Fine where Esercizi.idEsercizio=" +
                                                    Esercizio() + " order by MovCC.Data,idMovCC",
                                                false));
    ASSERT_NE(righe, nullptr);
    int atteso = 1;
    for (; !righe->Eof(); righe->Next(), ++atteso)
        EXPECT_EQ(GetFieldAsInt(righe.get(), "Progressivo"), atteso);
    EXPECT_EQ(atteso - 1, static_cast<int>(PagamentiSportello(anno_ + 1).size()) + 1);
    Messaggi.clear();
}

void SecondaStradaTest::Esenzione()
{
    auto* form = Comando<TfrmEsenzioniRiparto>("actEsenzioniRiparto", "frmEsenzioniRiparto");
    ASSERT_NE(form, nullptr);
    form->actInserisciSchedaExecute();
    db::TDataSet* esenzione = form->Master();
    ASSERT_EQ(esenzione->State(), db::TDataSetState::dsInsert);
    SetFieldAsInt(esenzione, "idPersona", std::stoi(IdPersona(UnitaEsente().Proprietario)));
    SetFieldAsInt(esenzione, "idTabella", std::stoi(IdTabella(kTabellaB)));
    form->actConfermaSchedaExecute();
    ASSERT_EQ(esenzione->State(), db::TDataSetState::dsBrowse);
    Foto(form, "frmEsenzioniRiparto");
    form->Close();
    support::ProcessEvents();
}

void SecondaStradaTest::VerificaEsenzione()
{
    std::vector<Spesa> a;
    std::vector<Spesa> b;
    for (const Spesa& voce : PreventivoNuovoAnno())
        for (const Capitolo& capitolo : Capitoli())
            if (capitolo.Nome == voce.Capitolo)
                (capitolo.TabellaA ? a : b).push_back(voce);
    const std::vector<Centesimi> quoteA = QuoteUnita(a, unita_);
    const std::vector<Centesimi> quoteB = QuoteUnita(b, unita_);
    const std::string rate = "select sum(Rata) from RateTotali inner join Rate on RateTotali.idRata=Rate.idRata where "
                             "Rate.idGestione=" + Conto();
    // The exempt owner, owner since the first year, pays his share of table A and what he owed; nothing of table B.
    const std::size_t esente = 4;
    EXPECT_EQ(Soldi(rate + " and RateTotali.idPersona=" + IdPersona(UnitaEsente().Proprietario)),
              quoteA[esente] - riportati_[esente]);
    // The tenant of the exception's unit carries the share of table B of the first year.
    const std::size_t eccezione = 2;
    const Centesimi riportatoAffittuario =
        -QuoteUnita(SpesePrimoAnnoDellaTabella(anno_, ImportoFattura(), false), unita_)[eccezione];
    const std::string affittuario = IdPersona(UnitaEccezione().Affittuario);
    EXPECT_EQ(Soldi("select sum(Importo) from Movimenti where Tipo=1 and idFromGes is not null and idGestione=" +
                    Conto() + " and idPersona=" + affittuario),
              riportatoAffittuario);
    // Her instalments: that, and a part of the exempt owner's share of table B, which the others of the table take.
    EXPECT_GT(Soldi(rate + " and RateTotali.idPersona=" + affittuario), quoteB[eccezione] - riportatoAffittuario);
    // Every cent of the budget and of the debts is still owed by someone.
    Centesimi totale = 0;
    for (std::size_t i = 0; i < unita_.size(); ++i)
        totale += quoteA[i] + quoteB[i] - riportati_[i];
    EXPECT_EQ(Soldi(rate), totale);
}

void SecondaStradaTest::Stampe()
{
    const std::string anno = std::to_string(anno_ + 1);
    // "Rendiconto > Registro di Contabilit\xE0": the list holds the year's register, row by row.
    auto* lista = Comando<TfrmRegistro>("actRegistro", "frmRegistro");
    ASSERT_NE(lista, nullptr);
    const long long righeRegistro = Intero("select count(*) from MovCC where idCondominio=" + Condominio() +
                                           " and idEsercizioReg=" + std::to_string(Gestione.idEsercizio));
    EXPECT_GT(righeRegistro, 0);
    EXPECT_EQ(lista->Master()->RecordCount(), righeRegistro);
    EXPECT_EQ(lista->dbg->model()->rowCount(), righeRegistro);
    Foto(lista, "frmRegistro");
    lista->Close();
    support::ProcessEvents();
    // The register of the year: the desk's receipts and the transfer.
    DalAl("01/01/" + anno, "31/12/" + anno);
    const std::string registro = Stampa("actStampaGridRegistro", "stampa-registro");
    for (const auto& [persona, versato] : versati_)
        EXPECT_NE(registro.find(Euro(versato)), std::string::npos) << persona << "\n" << registro;
    // The current account: the condominium's account, the year, every causal.
    SceltaIds({static_cast<int>(Intero("select idConto from Condomini where idCondominio=" + Condominio()))});
    DalAl("01/01/" + anno, "31/12/" + anno);
    std::vector<int> causali;
    {
        std::unique_ptr<db::TDataSet> righe(DbQuery("select idCausale from Causali", false));
        for (; righe != nullptr && !righe->Eof(); righe->Next())
            causali.push_back(GetFieldAsInt(righe.get(), "idCausale"));
    }
    SceltaIds(causali);
    const std::string conto = Stampa("actStampaGridMovimentiCC", "stampa-conto-corrente");
    EXPECT_NE(conto.find(Euro(kBonifico.Importo)), std::string::npos) << conto;
    // The personal statement of an owner who paid at the desk: the receipt is in it.
    const std::string persona = PagamentiSportello(anno_ + 1).back().Persona;
    SceltaIds({Gestione.idGestione});
    DalAl("01/01/" + anno, "31/12/" + anno);
    SceltaIds({std::stoi(IdPersona(persona))});
    const std::string personale = Stampa("SituazioneRate1", "stampa-personale");
    const QRegularExpressionMatch saldo =
        QRegularExpression(QStringLiteral("Saldo attuale: (\\S+) \u20ac = (\\S+) \u20ac - (\\S+) \u20ac"))
            .match(QString::fromStdString(personale));
    ASSERT_TRUE(saldo.hasMatch()) << personale;
    EXPECT_EQ(saldo.captured(3).toStdString(), Euro(versati_[persona])) << personale;
    // The office: the suppliers and the deadlines.
    const std::string fornitori = Stampa("actStampaGridListaFornitori", "stampa-fornitori");
    for (const Fornitore& fornitore : Fornitori())
        EXPECT_NE(fornitori.find(fornitore.Ditta), std::string::npos) << fornitore.Ditta << "\n" << fornitori;
    DalAl("01/01/" + anno, "31/12/" + anno);
    Stampa("StampaGridScadenzarioCondominio", "stampa-scadenzario");
}

void SecondaStradaTest::Copie()
{
    const int ordinaria = Gestione.idGestione;
    auto* form = Comando<TfrmGestioni>("actGestioni", "frmGestioni");
    ASSERT_NE(form, nullptr);
    form->actInserisci->trigger();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsInsert);
    form->rdgTipo->Click(1);
    EXPECT_EQ(GetFieldAsString(form->Master(), "Descrizione").ToStdString(), "Gestione Straordinaria");
    form->actConferma->trigger();
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse);
    const int straordinaria = GetFieldAsInt(form->Master(), "idGestione");
    ASSERT_NE(straordinaria, ordinaria);
    Foto(form, "frmGestioni");
    form->Close();
    support::ProcessEvents();
    // Back on the ordinary account, as the user chooses it in the main window.
    ASSERT_TRUE(LocateId(damCondominio->tblGestioni, "idGestione", ordinaria));
    ASSERT_EQ(Gestione.idGestione, ordinaria);

    // Every budget entry of the ordinary account copied into the extraordinary one: budget to budget, this year's
    // accounts; the only condominium is taken without asking.
    std::vector<int> voci;
    {
        std::unique_ptr<db::TDataSet> righe(
            DbQuery("select idMovimento from Movimenti where Tipo=0 and idGestione=" + Conto(), false));
        for (; righe != nullptr && !righe->Eof(); righe->Next())
            voci.push_back(GetFieldAsInt(righe.get(), "idMovimento"));
    }
    ASSERT_EQ(voci.size(), Capitoli().size());
    ASSERT_EQ(Intero("select count(*) from Condomini"), 1);
    const int preventivo = 0;
    Messaggi.clear();
    Titoli.clear();
    Messaggio();
    Scelta({preventivo});
    Scelta({preventivo});
    Scelta({Gestione.idEsercizio});
    Scelta({ordinaria});
    Scelta({Gestione.idEsercizio});
    Scelta({straordinaria});
    Scelta(voci);
    EXPECT_TRUE(frmMain->EseguiComando("actCopiaMovimenti"));
    support::ProcessEvents();
    EXPECT_EQ(Titoli, (std::vector<std::string>{"Tipo di Movimenti da copiare?", "Tipo di Movimenti di destinazione?",
                                                "Scegli l'Esercizio da cui prelevare i Movimenti",
                                                "Scegli la Gestione da cui prelevare i Movimenti",
                                                "Scegli l'Esercizio in cui registrare i Movimenti",
                                                "Scegli la Gestione in cui registrare i Movimenti",
                                                "Scegli il Movimento da copiare"}));
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Questa funzione copia i Movimenti", 0), 0u) << Messaggi[0];
    Messaggi.clear();
    for (const Capitolo& capitolo : Capitoli())
        EXPECT_EQ(Soldi("select sum(Importo) from Movimenti inner join Capitoli on "
                        "Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.Tipo=0 and Movimenti.idGestione=" +
                        std::to_string(straordinaria) + " and Capitoli.Nome=" + Sql(capitolo.Nome)),
                  PreventivoAumentato(capitolo.Preventivo))
            << capitolo.Nome;
    Sposta(ordinaria, straordinaria);
}

void SecondaStradaTest::Sposta(int ordinaria, int straordinaria)
{
    // The owner's transfer was meant for the extraordinary account.
    const std::string dove = " from Movimenti where Tipo=1 and idCapitolo=" +
                             Leggi("select idCapitolo from Capitoli where Tipo='R' and idEsercizio=" + Esercizio()) +
                             " and idPersona=" + IdPersona(kBonifico.Persona) + " and idGestione=";
    const int bonifico = static_cast<int>(Intero("select idMovimento" + dove + std::to_string(ordinaria)));
    ASSERT_NE(bonifico, 0);
    Messaggi.clear();
    Titoli.clear();
    Messaggio();
    Scelta({ordinaria});
    Scelta({straordinaria});
    Scelta({bonifico});
    Messaggio(vcl::IDYES);
    EXPECT_TRUE(frmMain->EseguiComando("actSpostaMovimenti"));
    support::ProcessEvents();
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[1], "Vuoi spostare 1 Movimenti\n\nda \"Gestione Ordinaria\"\n\na \"Gestione Straordinaria\"?");
    EXPECT_EQ(Titoli.back(), "Scegli il Movimento  da spostare (puoi selezionarne pi\u00f9 di uno).");
    Messaggi.clear();
    // Gone from the ordinary account, in the extraordinary one with its amount.
    EXPECT_EQ(Soldi("select sum(Importo)" + dove + std::to_string(ordinaria)), 0);
    EXPECT_EQ(Soldi("select sum(Importo)" + dove + std::to_string(straordinaria)), kBonifico.Importo);
    EXPECT_EQ(Intero("select idGestione from Movimenti where idMovimento=" + std::to_string(bonifico)), straordinaria);
}

std::vector<std::string> SecondaStradaTest::Cifre()
{
    const char* interrogazioni[] = {
        "select Unita.Interno,Tabelle.Nome,Totali.Tipo,coalesce(TotalePro,0)+coalesce(TotaleAff,0)+"
        "coalesce(TotaleUsu,0) from Totali inner join Unita on Totali.idUnita=Unita.idUnita inner join Tabelle on "
        "Totali.idTabella=Tabelle.idTabella where Totali.idGestione=#",
        "select Persone.Nominativo,Rate.NumeroRata,RateTotali.Rata from RateTotali inner join Persone on "
        "RateTotali.idPersona=Persone.idPersona inner join Rate on RateTotali.idRata=Rate.idRata where "
        "Rate.idGestione=#",
        "select Unita.Interno,Persone.Nominativo,SubentriSaldi.Tipo,coalesce(SaldoPro,0)+coalesce(SaldoAff,0) from "
        "SubentriSaldi inner join Unita on SubentriSaldi.idUnita=Unita.idUnita inner join Persone on "
        "SubentriSaldi.idProprietario=Persone.idPersona where SubentriSaldi.idGestione=#",
        "select Persone.Nominativo,Movimenti.Data,Movimenti.Importo from Movimenti inner join Persone on "
        "Movimenti.idPersona=Persone.idPersona where Movimenti.Tipo=1 and Movimenti.idRata is not null and "
        "Movimenti.idGestione=#"};
    std::vector<std::string> cifre;
    for (const char* interrogazione : interrogazioni) {
        std::string sql = interrogazione;
        sql.replace(sql.find('#'), 1, Conto());
        std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
        for (; righe != nullptr && !righe->Eof(); righe->Next()) {
            std::string riga;
            for (int i = 0; i + 1 < righe->FieldCount(); ++i)
                riga += righe->Fields(i)->AsString() + "|";
            const db::TField* importo = righe->Fields(righe->FieldCount() - 1);
            riga += importo->IsNull() ? std::string("-") : std::to_string(std::llround(std::stod(importo->AsString()) * 100));
            cifre.push_back(riga);
        }
    }
    std::sort(cifre.begin(), cifre.end());
    return cifre;
}

void SecondaStradaTest::ScegliNuovoAnno()
{
    const int condominio =
        static_cast<int>(Intero("select idCondominio from Condomini where Nome=" + Sql(kNomeCondominio)));
    ASSERT_NE(condominio, 0);
    const int gestione = static_cast<int>(
        Intero("select Gestioni.idGestione from Gestioni inner join Esercizi on Gestioni.idEsercizio=Esercizi.idEsercizio "
               "where Gestioni.idCondominio=" + std::to_string(condominio) +
               " and Gestioni.Descrizione='Gestione Ordinaria' order by Esercizi.Inizio desc"));
    RefreshDataSet(damCondavero->tblCondomini);
    ASSERT_TRUE(LocateId(damCondavero->tblCondomini, "idCondominio", condominio));
    ASSERT_TRUE(LocateId(damCondominio->tblEsercizi, "idEsercizio",
                         static_cast<int>(Intero("select idEsercizio from Gestioni where idGestione=" +
                                                 std::to_string(gestione)))));
    ASSERT_TRUE(LocateId(damCondominio->tblGestioni, "idGestione", gestione));
    ASSERT_EQ(Gestione.idGestione, gestione);
}

std::string SecondaStradaTest::Esporta()
{
    const std::string file =
        ::testing::TempDir() + "condominio_" + std::to_string(getpid()) + "_" + GetParam() + ".qfa";
    QFile::remove(QString::fromStdString(file));
    File(file);
    Messaggi.clear();
    Messaggio();
    EXPECT_TRUE(frmMain->EseguiComando("actEsporta"));
    support::ProcessEvents();
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Esportazione terminata."});
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
    Messaggi.clear();
    return file;
}

std::string SecondaStradaTest::SecondoArchivio()
{
    if (GetParam() != "PostgreSQL") {
        const std::string file = data_ + "/secondo_archivio.db";
        QFile::remove(QString::fromStdString(file));
        return "Provider=SQLite;Data Source=" + file;
    }
    const std::string nome = nomePg_ + "_secondo";
    std::string stringa;
    for (const auto& [chiave, valore] : db::SplitConnectionString(stringaPg_))
        stringa += (stringa.empty() ? "" : ";") + chiave + "=" + (chiave == "Initial Catalog" ? nome : valore);
    db::TADOConnection admin(Ambiente("CONDAVERO_PG"));
    admin.Open();
    admin.Execute("drop database if exists " + nome);
    admin.Execute("create database " + nome);
    db::TADOConnection nuova(stringa);
    nuova.Open();
    nuova.Execute("create extension citext");
    return stringa;
}

std::vector<std::string> SecondaStradaTest::Importa(const std::string& file)
{
    // The other office: its own archive and its own last context, this office's settings kept aside.
    const std::string primo = Gestione.ReadSetting(clsString("SQL-Server"), clsString()).ToStdString();
    const std::pair<const char*, std::string> contesto[] = {
        {"Condominio", Gestione.ReadSetting(clsString("Condominio"), clsString()).ToStdString()},
        {"Esercizio", Gestione.ReadSetting(clsString("Esercizio"), clsString()).ToStdString()},
        {"Gestione", Gestione.ReadSetting(clsString("Gestione"), clsString()).ToStdString()}};
    EXPECT_TRUE(Gestione.WriteSetting(clsString("SQL-Server"), clsString::FromStdString(SecondoArchivio())));
    std::vector<std::string> cifre;
    Messaggi.clear();
    Riprendi([&] {
        EXPECT_EQ(Intero("select count(*) from Condomini"), 0);
        Messaggi.clear();
        File(file);
        Messaggio();
        EXPECT_TRUE(frmMain->EseguiComando("actImporta"));
        support::ProcessEvents();
        EXPECT_EQ(Messaggi, std::vector<std::string>{"Importazione terminata."});
        Messaggi.clear();
        const int condominio = static_cast<int>(Intero("select idCondominio from Condomini where Nome=" +
                                                       Sql(kNomeCondominio)));
        ASSERT_NE(condominio, 0);
        ScegliNuovoAnno();
        if (HasFatalFailure())
            return;
        Ricalcolo("frmRicalcolo-archivio-importato");
        cifre = Cifre();
    });
    if (GetParam() == "PostgreSQL") {
        db::TADOConnection admin(Ambiente("CONDAVERO_PG"));
        admin.Open();
        admin.Execute("drop database if exists " + nomePg_ + "_secondo");
    }
    EXPECT_TRUE(Gestione.WriteSetting(clsString("SQL-Server"), clsString::FromStdString(primo)));
    for (const auto& [nome, valore] : contesto)
        EXPECT_TRUE(Gestione.WriteSetting(clsString(nome), clsString::FromStdString(valore)));
    return cifre;
}

void SecondaStradaTest::BackupERipristino()
{
    TfrmMainQuarnevolo strumento({"app:Condavero"});
    strumento.AfterConstruction();
    strumento.Show();
    support::ProcessEvents();
    // The packages go into the backups' folder, or under the private folder without it.
    const QString cartella = QString::fromStdString(
        strumento.Applicazione()->ReadSetting(clsString("Priv"), clsString()).ToStdString());
    const QString backup = QString::fromStdString(
        strumento.Applicazione()->ReadSetting(clsString("Backup"), clsString()).ToStdString());
    ASSERT_FALSE(cartella.isEmpty());
    const auto pacchetti = [&cartella, &backup] {
        QStringList trovati;
        for (const QString& dove : {cartella, backup})
            for (QDirIterator voce(dove, {QStringLiteral("*.dat")}, QDir::Files, QDirIterator::Subdirectories);
                 !dove.isEmpty() && voce.hasNext();)
                trovati.push_back(voce.next());
        trovati.removeDuplicates();
        return trovati;
    };
    const QStringList prima = pacchetti();
    // No password for the package.
    support::AnswerWith(vcl::IDCANCEL, "password");
    support::AnswerWith(vcl::IDOK, "backup completato");
    support::Click(strumento.cmdBackup);
    QStringList nuovi = pacchetti();
    for (const QString& vecchio : prima)
        nuovi.removeAll(vecchio);
    ASSERT_EQ(nuovi.size(), 1) << cartella.toStdString();
    Foto(&strumento, "Quarnevolo-backup");

    // A day's work lost: the desk's receipts gone from the archive.
    {
        const std::string stringa = strumento.Applicazione()->ReadSetting(clsString("SQL-Server"), clsString())
                                        .ToStdString();
        db::TADOConnection archivio(stringa);
        archivio.Open();
        archivio.Execute("delete from Movimenti where idRata is not null");
    }

    const QString pacchetto = nuovi.front();
    support::Answer(
        [pacchetto](vcl::TModalCall& call) {
            EXPECT_EQ(call.Kind, QStringLiteral("OpenDialog"));
            call.Value = pacchetto;
            return static_cast<int>(vcl::IDOK);
        },
        "pacchetto da ripristinare");
    support::AnswerWith(vcl::IDYES, "ripristino confermato");
    support::AnswerWith(vcl::IDOK, "ripristino completato");
    Messaggi.clear();
    support::Click(strumento.cmdRipristinoArchivi);
    support::ProcessEvents();
}

void SecondaStradaTest::DuePostazioni()
{
    const std::string persona = IdPersona(kBonifico.Persona);
    const std::string nostro = "Via dei Tigli 8";
    const std::string altro = "Corso Francia 12";
    auto* form = Comando<TfrmPersone>("actPersone", "frmPersone");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idPersona", std::stoi(persona)));
    EditRecord(form->Master());
    SetFieldAsString(form->Master(), "Indirizzo", nostro);

    // The other workstation: its own connection and data set on the same archive.
    {
        db::TADOConnection connessione(Gestione.ReadSetting(clsString("SQL-Server"), clsString()).ToStdString());
        connessione.Open();
        db::TADOTable persone;
        persone.SetConnection(&connessione);
        persone.SetTableName("Persone");
        persone.Open();
        ASSERT_TRUE(LocateId(&persone, "idPersona", std::stoi(persona)));
        persone.Edit();
        SetFieldAsString(&persone, "Indirizzo", altro);
        persone.Post();
    }

    Messaggi.clear();
    Messaggio();
    form->actConferma->trigger();
    support::ProcessEvents();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("un altro utente lo ha cambiato"), std::string::npos) << Messaggi[0];
    // The other's change stands; this one's is still on the card, to be saved again or given up.
    EXPECT_EQ(Leggi("select Indirizzo from Persone where idPersona=" + persona), altro);
    EXPECT_EQ(form->Master()->State(), db::TDataSetState::dsEdit);
    EXPECT_EQ(GetFieldAsString(form->Master(), "Indirizzo").ToStdString(), nostro);
    Foto(form, "frmPersone-due-postazioni");
    form->Master()->Cancel();
    form->Close();
    support::ProcessEvents();
    Messaggi.clear();
}

TEST_P(SecondaStradaTest, TheSecondYearFromTheOpeningToTheMovedArchive)
{
    std::vector<std::string> cifre;
    std::vector<std::string> importate;
    std::string file;
    Riprendi([&] {
        ASSERT_NE(Gestione.idGestione, 0);
        anno_ = AnnoEsercizio();
        ASSERT_GT(anno_, 2000);
        const int vecchia = Gestione.idGestione;
        const int esercizio = Gestione.idEsercizio;
        Passo("1 apertura", [this] {
            EccezioneVecchioAnno();
            if (!HasFatalFailure())
                PagamentoTardivo();
            if (!HasFatalFailure())
                Passo("apertura dell'esercizio", [this] { AperturaAnno(); });
        });
        if (HasFatalFailure())
            return;
        if (CronometroStrada().DopoApertura)
            CronometroStrada().DopoApertura(esercizio);
        VerificaApertura(vecchia);
        Passo("2 assemblea", [this] {
            TipoDelibera();
            if (!HasFatalFailure())
                Assemblea();
        });
        if (HasFatalFailure())
            return;
        Passo("3 cassa", [this] {
            Ricalcolo("frmRicalcolo-nuovo-anno");
            if (HasFatalFailure())
                return;
            VerificaRate();
            Sportello();
            if (!HasFatalFailure())
                Bonifico();
            if (!HasFatalFailure())
                Rinumera();
        });
        if (HasFatalFailure())
            return;
        Passo("4 copie", [this] { Copie(); });
        if (HasFatalFailure())
            return;
        Passo("5 eccezioni ed esenzioni", [this] {
            Esenzione();
            if (!HasFatalFailure())
                Ricalcolo("frmRicalcolo-esenzione");
        });
        if (HasFatalFailure())
            return;
        VerificaEsenzione();
        Passo("6 stampe", [this] { Stampe(); });
        if (HasFatalFailure())
            return;
        DuePostazioni();
        if (HasFatalFailure())
            return;
        Foto(frmMain, "frmMain-fine");
        // The figures of the year, then the condominium written out for another office.
        cifre = Cifre();
        EXPECT_GT(cifre.size(), 30u);
        Passo("7 esportazione", [this, &file] { file = Esporta(); });
    });
    if (HasFatalFailure())
        return;

    // Step 7: another office's empty archive takes the condominium and finds the same figures.
    Passo("7 importazione", [this, &file, &importate] { importate = Importa(file); });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(importate, cifre);

    // Step 8: a backup made with the set-up tool, a loss, the backup restored: the archive opens with the same figures.
    Passo("8 backup e ripristino", [this] { BackupERipristino(); });
    if (HasFatalFailure())
        return;
    std::vector<std::string> ripristinate;
    Riprendi([this, &ripristinate] {
        ScegliNuovoAnno();
        ripristinate = Cifre();
    });
    EXPECT_EQ(ripristinate, cifre);

    // Each database's run leaves its figures beside the first road's archive; PostgreSQL's run finds SQLite's.
    const std::string esito = Ambiente("CONDAVERO_STRADA_ESITO");
    if (esito.empty())
        return;
    {
        std::ofstream file(esito + "/cifre-" + GetParam() + ".txt", std::ios::trunc);
        for (const std::string& riga : cifre)
            file << riga << "\n";
    }
    if (GetParam() != "PostgreSQL")
        return;
    std::ifstream sqlite(esito + "/cifre-SQLite.txt");
    if (!sqlite)
        return;
    std::vector<std::string> primeCifre;
    for (std::string riga; std::getline(sqlite, riga);)
        primeCifre.push_back(riga);
    EXPECT_EQ(cifre, primeCifre);
}

INSTANTIATE_TEST_SUITE_P(Database, SecondaStradaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace strada::test
