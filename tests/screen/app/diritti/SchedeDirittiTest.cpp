// Rights hold where the writing happens: every window and card the factory opens is opened on a seeded archive; under
// reading only each of its buttons and actions is pressed and each component with a double click double-clicked,
// every question answered yes, and the archive's rows are the same after each press; without a right no form opens;
// with the right to write the same buttons write.
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/Gestione.h"
#include "programs/main/Programma.h"
#include "screen/app/shell/FormScelta.h"
#include "screen/app/shell/Operatori.h"
#include "screen/common/forms/Mdi.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornButton.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/CustomControls.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/DBGrids.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace diritti::test {
namespace {

using vornbase::clsString;

// A table's rows: how many, and their texts in order, each after its length.
struct Tabella {
    long long Righe = 0;
    std::string Testo;
    bool operator==(const Tabella&) const = default;
};

// Every row of every table. Left out: where each condominium's year and account were left, which the program keeps
// as any operator moves through them.
struct Archivio {
    std::map<std::string, Tabella> Tabelle;
    // SQLite's counts of the rows the connection wrote, of the other connections' commits and of the schema's
    // changes, PostgreSQL's place in its log of writes: while they stay the same no row has changed.
    std::string Scritture;
};

std::string Scritture(db::TADOConnection& connessione)
{
    if (connessione.ProviderName() == "PostgreSQL")
        return connessione.Query("select pg_current_wal_insert_lsn()::text").Cells[0].ToString();
    if (connessione.ProviderName() != "SQLite")
        return std::string();
    const db::ResultSet letto = connessione.Query("select total_changes(), (select data_version from pragma_data_version), "
                                                  "(select schema_version from pragma_schema_version)");
    return letto.Cells[0].ToString() + " " + letto.Cells[1].ToString() + " " + letto.Cells[2].ToString();
}

// On PostgreSQL the server writes each table's rows as the text of an array in order, in one statement for the whole
// archive.
std::map<std::string, Tabella> TabellePostgres(db::TADOConnection& connessione, const std::vector<std::string>& tabelle)
{
    std::string sql;
    for (const std::string& tabella : tabelle) {
        if (!sql.empty())
            sql += " union all ";
        sql += "select '" + tabella + "', count(*), array_agg(t::text order by t::text)::text from " + tabella + " t";
    }
    const db::ResultSet letto = connessione.Query(sql);
    std::map<std::string, Tabella> righe;
    for (std::size_t r = 0; r < letto.RowCount(); ++r)
        righe[letto.Cells[3 * r].ToString()] = {letto.Cells[3 * r + 1].ToInt64(), letto.Cells[3 * r + 2].ToString()};
    return righe;
}

Archivio Righe(db::TADOConnection& connessione)
{
    Archivio archivio{{}, Scritture(connessione)};
    std::vector<std::string> tabelle;
    connessione.GetTableNames(tabelle, false);
    std::erase(tabelle, "Ultimi");
    if (connessione.ProviderName() == "PostgreSQL") {
        archivio.Tabelle = TabellePostgres(connessione, tabelle);
        return archivio;
    }
    for (const std::string& tabella : tabelle) {
        const db::ResultSet letto = connessione.Query("select * from " + tabella);
        std::vector<std::string> testi;
        const std::size_t colonne = letto.Columns.size();
        for (std::size_t r = 0; r < letto.RowCount(); ++r) {
            std::string riga;
            for (std::size_t c = 0; c < colonne; ++c)
                riga += letto.Cells[r * colonne + c].ToString() + '\t';
            testi.push_back(std::move(riga));
        }
        std::sort(testi.begin(), testi.end());
        Tabella& righe = archivio.Tabelle[tabella];
        righe.Righe = static_cast<long long>(testi.size());
        for (const std::string& riga : testi)
            righe.Testo += std::to_string(riga.size()) + ':' + riga;
    }
    return archivio;
}

// The archive's rows as they are now: those given when the database counts no write since.
Archivio Righe(db::TADOConnection& connessione, const Archivio& prima)
{
    if (!prima.Scritture.empty() && Scritture(connessione) == prima.Scritture)
        return prima;
    return Righe(connessione);
}

// The tables whose rows differ, with how many rows each had and has.
std::string Cambiate(const Archivio& prima, const Archivio& dopo)
{
    std::string cambiate;
    for (const auto& [tabella, righe] : dopo.Tabelle) {
        const auto trovata = prima.Tabelle.find(tabella);
        const long long erano = trovata != prima.Tabelle.end() ? trovata->second.Righe : 0;
        if (trovata == prima.Tabelle.end() || trovata->second != righe)
            cambiate += " " + tabella + " (" + std::to_string(erano) + " -> " + std::to_string(righe.Righe) + ")";
    }
    return cambiate;
}

// The commands that may ask or tell under reading only, for they write nothing to the archive.
bool Legge(const std::string& form, const std::string& comando)
{
    static const std::map<std::string, std::string> leggono = {
        // Asks before running what is typed, on a connection that cannot write under reading only.
        {"frmManutenzioneArchivi cmdEsegui", "la console di supporto"},
        // Asks which year to show, a preference of the operator's.
        {"frmEstratti cmdSceltaEsercizio", "l'esercizio mostrato"},
    };
    return leggono.count(form + " " + comando) != 0;
}

// The questions of the operator's own preferences, whatever the right: the one a card asks the first time it opens,
// and the columns' widths a double click on a card's title puts back.
bool Preferenza(const std::string& domanda)
{
    return domanda == "Quando crei un Movimento, preferisci posizionarti direttamente sull'Importo, invece che sulla "
                      "Data di Registrazione?" ||
           domanda == "Ridimensiono tutte le colonne ai valori predefiniti?";
}

// The components whose double click the form handles: those given one by the form, the grids, lists and the
// program's controls with a handler.
std::vector<QPointer<QWidget>> ConDoppioClic(const vcl::TForm& form)
{
    std::vector<QPointer<QWidget>> componenti;
    for (QWidget* componente : form.findChildren<QWidget*>()) {
        const auto* griglia = dynamic_cast<const vcl::TDBGrid*>(componente);
        const auto* lista = dynamic_cast<const vcl::TListBox*>(componente);
        const auto* controllo = dynamic_cast<const vcl::TCustomControl*>(componente);
        if (componente->property(condavero::kDoppioClic).toBool() || (griglia != nullptr && griglia->OnDblClick) ||
            (lista != nullptr && lista->OnDblClick) || (controllo != nullptr && controllo->OnDblClick))
            componenti.emplace_back(componente);
    }
    return componenti;
}

// A double click as the user's: on a grid's or a list's current row, in the middle of any other component.
void DoppioClic(QWidget& componente)
{
    if (auto* griglia = dynamic_cast<vcl::TDBGrid*>(&componente); griglia != nullptr && griglia->OnDblClick) {
        griglia->OnDblClick(griglia);
        return;
    }
    if (auto* lista = dynamic_cast<vcl::TListBox*>(&componente); lista != nullptr && lista->OnDblClick) {
        lista->OnDblClick(lista);
        return;
    }
    const QPointF centro = QRectF(componente.rect()).center();
    QMouseEvent evento(QEvent::MouseButtonDblClick, centro, componente.mapToGlobal(centro), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&componente, &evento);
}

// The form's components that its own locks leave open to typing: enabled, not locked by the form, taking the mouse (a
// field's data set under reading only locks it all the same).
std::set<const QWidget*> Digitabili(const vcl::TForm& form)
{
    std::set<const QWidget*> digitabili;
    for (const QWidget* componente : form.findChildren<QWidget*>()) {
        bool soloLettura = false;
        if (const auto* campo = dynamic_cast<const vcl::TDBEdit*>(componente))
            soloLettura = campo->ReadOnly();
        else if (const auto* memo = dynamic_cast<const vcl::TDBMemo*>(componente))
            soloLettura = memo->ReadOnly();
        else if (const auto* riga = dynamic_cast<const QLineEdit*>(componente))
            soloLettura = riga->isReadOnly();
        else if (const auto* testo = dynamic_cast<const QTextEdit*>(componente))
            soloLettura = testo->isReadOnly();
        else if (const auto* semplice = dynamic_cast<const QPlainTextEdit*>(componente))
            soloLettura = semplice->isReadOnly();
        else if (const auto* numero = dynamic_cast<const QAbstractSpinBox*>(componente))
            soloLettura = numero->isReadOnly();
        else if (dynamic_cast<const QComboBox*>(componente) == nullptr)
            continue;
        // A list bound to a field is enabled by its data set; the form locks it by taking the mouse away.
        const QWidget* abilitato = dynamic_cast<const vcl::TDBLookupComboBox*>(componente) != nullptr
                                       ? componente->parentWidget()
                                       : componente;
        if (!soloLettura && (abilitato == nullptr || abilitato->isEnabled()) &&
            !componente->testAttribute(Qt::WA_TransparentForMouseEvents))
            digitabili.insert(componente);
    }
    return digitabili;
}

// The component's name; a caption's, which has none, by its text; a scrolled view's by its view's.
std::string NomeComponente(const QWidget& componente)
{
    if (const auto* etichetta = dynamic_cast<const QLabel*>(&componente);
        componente.objectName().isEmpty() && etichetta != nullptr)
        return "\"" + etichetta->text().toStdString() + "\"";
    if (componente.objectName().startsWith(QLatin1String("qt_")) && componente.parentWidget() != nullptr)
        return componente.parentWidget()->objectName().toStdString();
    return componente.objectName().toStdString();
}

// The button's name; a navigator's, which have none, by the navigator's and the hint.
std::string Nome(const vcl::TButton& pulsante)
{
    if (!pulsante.Name().isEmpty() || pulsante.parentWidget() == nullptr)
        return pulsante.Name().toStdString();
    return pulsante.parentWidget()->objectName().toStdString() + " " + pulsante.toolTip().toStdString();
}

// The keywords of every right: the operators' form's and the factory's.
std::vector<std::string> Parole()
{
    std::vector<std::string> parole(ParoleChiaveOperatori().begin(), ParoleChiaveOperatori().end());
    for (int i = 0; i < NumeroNomiForm(); ++i)
        parole.push_back(ParolaChiaveForm(NomeForm(i)).ToStdString());
    return parole;
}

class SchedeDirittiTest : public ripartizione::test::RipartizioneTest {
protected:
    void SetUp() override
    {
        RipartizioneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PreparaProgramma({"Condavero"});
        // A supplier of the condominium, so that the suppliers' cards have a row for their buttons to act on.
        Exec("insert into Fornitori(idFornitore,Ditta,bFornitoreOk,Ordine,PIVA) values(80,'Tubi Rossi'," +
             Engine->SqlTrue() + ",1,'12345678903')");
        Exec("insert into FornitoriCondominio(idCondominio,idFornitore) values(" + std::to_string(idCondominio) +
             ",80)");
        RefreshDataSet(damCondavero->tblFornitori);
        // A row in each chooser's list and a record on each card whose choosers write into it, so that a chooser
        // left undeclared has something to write under reading only.
        const std::string condominio = std::to_string(idCondominio);
        const std::string esercizio = std::to_string(idEsercizio);
        for (const std::string& sql : {
                 "insert into Voci(idCondominio,idEsercizio,Nome) values(" + condominio + "," + esercizio +
                     ",'Pulizie')",
                 "insert into VociCE(idCondominio,idEsercizio,Nome) values(" + condominio + "," + esercizio +
                     ",'Servizi')",
                 "insert into Capitoli(idEsercizio,Nome,Tipo) values(" + esercizio + ",'Spese di gestione','C')",
                 std::string("insert into TipoScadenze(Descrizione) values('Polizza')"),
                 std::string("insert into TipoFornitori(Tipo) values('Idraulico')"),
                 std::string("insert into NoteBrevi(Testo) values('Saldo fattura')"),
                 std::string("insert into z_TipiDocumento(Nome) values('Fattura')"),
                 "insert into Lavori(idCondominio,Nome,Inizio,Fine) values(" + condominio +
                     ",'Facciata','2025-03-01','2025-06-30')",
                 "insert into Rate(IdGestione,Data,Valore) values(" + std::to_string(idGestione) +
                     ",'2025-04-01',100)",
                 "insert into Sezioni(idCondominio,Sezione,Path,Ordine) values(" + condominio +
                     ",'Verbali','Verbali',1)",
                 "insert into AliasMobile(idCondominio,Descrizione,Ordine) values(" + condominio + ",'Portineria',1)",
                 "insert into Manutenzioni(idCondominio,Data) values(" + condominio + ",'2025-02-10')",
                 "insert into Fascicoli(idCondominio,Descrizione,Data,Tipo) values(" + condominio +
                     ",'Convocazione','2025-05-02','P')",
                 "update Condomini set idAmministratore=80 where idCondominio=" + condominio,
             })
            Exec(sql);
        // A bank registration of no entry, which the bank registrations' card lists among the anomalies.
        Exec("insert into MovCC(idCondominio,idMovimento,idCausale,Data,Importo) select " + condominio +
             ",0,min(idCausale),'2025-04-02',100 from Causali");
        // An actual entry of that supplier, so that the cards of entries and of suppliers to pay have one to show.
        const int capitolo = NuovoCapitolo("Manutenzioni", "U", "I", NuovaTabella("Generale"));
        const int movimento = NuovoMovimento(capitolo, 1500000);
        Exec("update Movimenti set idFornitore=80 where idMovimento=" + std::to_string(movimento));
        // Its withholding, whose total the entry does not hold yet: a card opened under reading only shows the total
        // and leaves the entry as it is.
        Exec("insert into MovCU(idEsercizio,idMovimento,Imponibile,IVA,CU09) values(" + esercizio + "," +
             std::to_string(movimento) + ",1000,0,200)");
        damEsercizio->tblMovimentiConsuntivo->Close();
        damEsercizio->sqlFiltroMovCons->Close();
        // Every question answered yes, every box confirmed as proposed, a picker's first row chosen (a chooser
        // that writes into a card's record tries to); forms and files cancelled.
        vcl::SetModalAnswerer([this](vcl::TModalCall& call, const vcl::TModalShow&) {
            Domande.push_back(call.Text.toStdString());
            if (auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
                scelta != nullptr && scelta->Elencate() > 0) {
                scelta->Seleziona(0);
                support::Click(scelta->cmdTlbConferma);
                return scelta->ModalResult() != 0 ? scelta->ModalResult() : static_cast<int>(vcl::mrCancel);
            }
            if (call.Kind == QLatin1String("MessageBox")) {
                Messaggi.push_back(call.Text.toStdString());
                return static_cast<int>(vcl::IDYES);
            }
            // The program's own message windows, an error's among them.
            if (call.Kind == QLatin1String("ShowModal") && !call.Text.isEmpty())
                Finestre.push_back(call.Text.toStdString());
            if (call.Kind == QLatin1String("InputBox"))
                return static_cast<int>(vcl::IDOK);
            return call.Cancel;
        });
    }
    void TearDown() override
    {
        ChiudiTutteLeForm();
        support::ProcessEvents();
        vcl::SetModalAnswerer({});
        Gestione.Rights.Clear();
        RipartizioneTest::TearDown();
    }

    static void Diritti(const char* diritto)
    {
        Gestione.Rights.Clear();
        for (const std::string& parola : Parole())
            if (!parola.empty())
                Gestione.Rights.AddEntry(clsString(parola.c_str()), clsString(diritto));
    }

    db::TADOConnection& Connessione() { return *Engine->GetConnection(); }

    // The forms the factory shows as windows and cards.
    static std::vector<clsString> Schede()
    {
        std::vector<clsString> nomi;
        for (int i = 0; i < NumeroNomiForm(); ++i)
            if (ModoMostraForm(NomeForm(i)) != ModoForm::Modale)
                nomi.push_back(NomeForm(i));
        return nomi;
    }

    vcl::TForm* Apri(const clsString& nome)
    {
        ApriForm(nome);
        support::ProcessEvents();
        return IstanzaForm(nome);
    }

    // Presses the command and fails, naming the form and the command, when the archive's rows changed, when a
    // command that writes says anything but the refusal, or when any command was stopped only by a read-only data
    // set or connection: it tried to write.
    void Premi(const std::string& form, const std::string& comando, const std::function<void()>& premi,
               Archivio& prima, bool scrive = false)
    {
        Messaggi.clear();
        Finestre.clear();
        try {
            premi();
        } catch (const std::exception&) {
            // The program shows it in the error box, as a click's error: what counts is the rows.
        }
        support::ProcessEvents();
        Archivio dopo = Righe(Connessione(), prima);
        const std::string cambiate = Cambiate(prima, dopo);
        EXPECT_EQ(cambiate, "") << form << " " << comando << " scrive sotto \"R\"";
        prima = std::move(dopo);
        for (const std::string& finestra : Finestre)
            EXPECT_EQ(finestra.find("sola lettura"), std::string::npos)
                << form << " " << comando << " sotto \"R\" prova a scrivere: " << finestra;
        if (!scrive && Legge(form, comando))
            return;
        for (const std::string& messaggio : Messaggi) {
            if (Preferenza(messaggio))
                continue;
            EXPECT_EQ(messaggio.rfind("Non sei abilitato all'uso di \"", 0), 0u)
                << form << " " << comando << " sotto \"R\" dice altro che il rifiuto: " << messaggio;
        }
    }

    std::vector<std::string> Domande;
    // The message boxes of the command being pressed.
    std::vector<std::string> Messaggi;
    // The texts of the program's message windows it showed.
    std::vector<std::string> Finestre;
};

TEST_P(SchedeDirittiTest, UnderReadingOnlyNoButtonOrActionOfAnyFormWrites)
{
    Diritti("R");
    int premuti = 0;
    for (const clsString& nome : Schede()) {
        const std::string form = nome.ToStdString();
        SCOPED_TRACE(form);
        // Opening and closing a form write nothing either.
        Archivio prima = Righe(Connessione());
        QPointer<vcl::TForm> aperta;
        Premi(form, "apertura", [this, &aperta, &nome] { aperta = Apri(nome); }, prima);
        if (aperta.isNull()) {
            ADD_FAILURE() << form << " non si apre in sola lettura";
            continue;
        }
        // A card's rows cannot be typed into, nor confirmed, added or deleted.
        if (auto* scheda = dynamic_cast<condavero::TfrmMdi*>(aperta.data())) {
            EXPECT_TRUE(scheda->SoloLettura()) << form;
            for (const auto& [dati, set] : scheda->DataSetRegistrati)
                EXPECT_TRUE(set == nullptr || set->ReadOnly) << form << " " << dati;
            for (const vcl::TAction* azione : {scheda->actConferma, scheda->actInserisci, scheda->actDelete})
                EXPECT_FALSE(azione->Enabled()) << form << " " << azione->Name().toStdString();
            // Nor the rows of its details, which its navigators and grids show.
            for (vcl::TPanel* pannello : scheda->findChildren<vcl::TPanel*>())
                if (auto* navigatore = dynamic_cast<condavero::TDBNavigator*>(pannello);
                    navigatore != nullptr && navigatore->DataSource() != nullptr) {
                    const db::TDataSet* set = navigatore->DataSource()->DataSet();
                    EXPECT_TRUE(set == nullptr || !set->CanModify()) << form << " " << navigatore->Name().toStdString();
                }
        }
        std::vector<QPointer<vcl::TButton>> pulsanti;
        for (vcl::TButton* pulsante : aperta->findChildren<vcl::TButton*>())
            pulsanti.emplace_back(pulsante);
        for (const QPointer<vcl::TButton>& pulsante : pulsanti) {
            if (aperta.isNull())
                break;
            if (pulsante.isNull())
                continue;
            const bool scrive = pulsante->property(condavero::kScrive).toBool();
            if (!pulsante->Enabled() && !scrive)
                continue;
            ++premuti;
            // A writing button shows disabled: what its click runs is run all the same, and refused.
            // A writing button left enabled under "R" is a fault, whatever its click then does.
            EXPECT_FALSE(scrive && pulsante->Enabled()) << form << " " << pulsante->Name().toStdString()
                                                        << " scrive ed e' abilitato sotto \"R\"";
            Premi(form, Nome(*pulsante), [&pulsante, scrive] {
                if (scrive && !pulsante->Enabled())
                    pulsante->OnClick(pulsante.data());
                else
                    pulsante->Click();
            }, prima, scrive);
        }
        std::vector<QPointer<vcl::TAction>> azioni;
        if (!aperta.isNull())
            for (vcl::TAction* azione : aperta->findChildren<vcl::TAction*>())
                azioni.emplace_back(azione);
        for (const QPointer<vcl::TAction>& azione : azioni) {
            if (aperta.isNull())
                break;
            if (azione.isNull() || !azione->OnExecute || (!azione->Enabled() && !azione->Consenti))
                continue;
            ++premuti;
            Premi(form, azione->Name().toStdString(), [&azione] {
                if (azione->Enabled())
                    azione->Execute();
                else if (azione->Consenti())
                    azione->OnExecute(azione.data());
            }, prima);
        }
        // A double click writes nothing either, nor unlocks a field for typing.
        std::vector<QPointer<QWidget>> doppi;
        if (!aperta.isNull())
            doppi = ConDoppioClic(*aperta);
        for (const QPointer<QWidget>& componente : doppi) {
            if (aperta.isNull())
                break;
            if (componente.isNull())
                continue;
            ++premuti;
            const std::set<const QWidget*> digitabiliPrima = Digitabili(*aperta);
            const std::string nome = NomeComponente(*componente);
            Premi(form, nome + " doppio clic", [&componente] { DoppioClic(*componente); }, prima);
            if (aperta.isNull())
                break;
            for (const QWidget* digitabile : Digitabili(*aperta))
                EXPECT_TRUE(digitabiliPrima.count(digitabile) != 0)
                    << form << " " << nome << " doppio clic sblocca " << NomeComponente(*digitabile)
                    << " sotto \"R\"";
        }
        Premi(form, "chiusura", [] {
            ChiudiTutteLeForm();
            support::ProcessEvents();
        }, prima);
    }
    EXPECT_GT(premuti, 300);
}

// Under reading only a card's navigators neither ask to add or delete a row nor do it; a card's own says why.
TEST_P(SchedeDirittiTest, UnderReadingOnlyACardsNavigatorsRefuseTheirWritingButtons)
{
    Diritti("R");
    for (const char* nome : {"frmMovCC", "frmCondomini"}) {
        SCOPED_TRACE(nome);
        vcl::TForm* scheda = Apri(clsString(nome));
        ASSERT_NE(scheda, nullptr);
        const Archivio prima = Righe(Connessione());
        std::vector<condavero::TDBNavigator*> navigatori;
        for (vcl::TPanel* pannello : scheda->findChildren<vcl::TPanel*>())
            if (auto* navigatore = dynamic_cast<condavero::TDBNavigator*>(pannello))
                navigatori.push_back(navigatore);
        EXPECT_FALSE(navigatori.empty());
        for (condavero::TDBNavigator* navigatore : navigatori)
            for (const auto quale : {condavero::TNavigateBtn::nbDelete, condavero::TNavigateBtn::nbInsert}) {
                Messaggi.clear();
                navigatore->Bottone(quale)->Click();
                support::ProcessEvents();
                for (const std::string& messaggio : Messaggi)
                    EXPECT_EQ(messaggio, "Non sei abilitato all'uso di \"" + scheda->HelpKeyword.toStdString() + "\"")
                        << navigatore->Name().toStdString();
            }
        EXPECT_EQ(Cambiate(prima, Righe(Connessione())), "");
        ChiudiTutteLeForm();
        support::ProcessEvents();
    }
}

// The entry's card shows the withholding as the entry's rows add up, and what is left to pay from it, over a total
// stored stale: a reader leaves it so, a writer's opening stores it right.
TEST_P(SchedeDirittiTest, TheEntrysCardShowsTheWithholdingItsRowsAddUpTo)
{
    const int movimento = SelectInt("select max(idMovimento) from Movimenti where idFornitore=80");
    ASSERT_NE(movimento, 0);
    const std::string id = std::to_string(movimento);
    Exec("update Movimenti set Ritenuta=10 where idMovimento=" + id);
    Exec("update MovCU set CU09=20 where idMovimento=" + id);
    Exec("insert into MovCU(idEsercizio,idMovimento,Imponibile,IVA,CU09) values(" + std::to_string(idEsercizio) + "," +
         id + ",50,0,10.5)");
    struct Caso {
        const char* Diritto;
        const char* Memorizzata;
    };
    for (const Caso& caso : {Caso{"R", "10"}, Caso{"W", "30.5"}}) {
        SCOPED_TRACE(caso.Diritto);
        Diritti(caso.Diritto);
        for (db::TDataSet* set : std::initializer_list<db::TDataSet*>{
                 damEsercizio->tblMovimentiConsuntivo, damEsercizio->sqlFiltroMovCons,
                 damEsercizio->FindComponent<db::TADOTable>("tblMovCU")})
            set->Close();
        const Archivio prima = Righe(Connessione());
        auto* scheda = dynamic_cast<condavero::TfrmMdi*>(Apri(clsString("frmMovimentiConsuntivo")));
        ASSERT_NE(scheda, nullptr);
        ASSERT_TRUE(LocateId(scheda->Master(), "idMovimento", movimento));
        support::ProcessEvents();
        for (const auto& [campo, mostrato] : {std::pair{"txtRitenuta", "30,50 \u20ac"},
                                              std::pair{"txtcalDaPagareNetto", "119,50 \u20ac"},
                                              std::pair{"txtcalDaPagareRit", "30,50 \u20ac"},
                                              std::pair{"txtcalDaPagareRitEse", "30,50 \u20ac"},
                                              std::pair{"txtcalDaPagareRitGes", "30,50 \u20ac"}})
            EXPECT_EQ(support::Find<vcl::TDBEdit>(scheda, QString::fromLatin1(campo))->Text().toStdString(), mostrato)
                << campo;
        if (std::string(caso.Diritto) == "R")
            EXPECT_EQ(Cambiate(prima, Righe(Connessione())), "");
        EXPECT_EQ(SelectCurrency("select Ritenuta from Movimenti where idMovimento=" + id).ToString(), caso.Memorizzata);
        ChiudiTutteLeForm();
        support::ProcessEvents();
    }
}

TEST_P(SchedeDirittiTest, WithoutARightNoFormOpens)
{
    for (const char* diritto : {"", "-"}) {
        SCOPED_TRACE(diritto);
        Diritti(diritto);
        for (const clsString& nome : Schede()) {
            Domande.clear();
            EXPECT_EQ(Apri(nome), nullptr) << nome.ToStdString();
            EXPECT_EQ(Domande, std::vector<std::string>{"Non sei abilitato all'uso di \"" +
                                                         ParolaChiaveForm(nome).ToStdString() + "\""})
                << nome.ToStdString();
        }
    }
}

TEST_P(SchedeDirittiTest, WithTheRightToWriteTheSameButtonsWrite)
{
    Diritti("W");
    auto* persone = dynamic_cast<condavero::TfrmMdi*>(Apri(clsString("frmPersone")));
    ASSERT_NE(persone, nullptr);
    for (const char* nome : {"cmdOrdineAlfabetico", "cmdOrdineInterno"}) {
        SCOPED_TRACE(nome);
        auto* pulsante = persone->findChild<vcl::TButton*>(QString::fromLatin1(nome));
        ASSERT_NE(pulsante, nullptr);
        EXPECT_TRUE(pulsante->Enabled());
        const Archivio prima = Righe(Connessione());
        pulsante->Click();
        support::ProcessEvents();
        EXPECT_NE(Cambiate(prima, Righe(Connessione())), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, SchedeDirittiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace diritti::test
