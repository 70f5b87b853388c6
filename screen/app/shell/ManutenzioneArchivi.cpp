#include "screen/app/shell/ManutenzioneArchivi.h"

#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "screen/app/shell/ManutenzioneLetture.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/EsportaTesto.h"
#include "engine/data/SolaLettura.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsTimer.h"

#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>
#include <optional>
#include <string>
#include <vector>

using vornbase::clsString;

TfrmManutenzioneArchivi* frmManutenzioneArchivi = nullptr;

namespace {

vcl::TButton* Pulsante(QWidget* padre, const char* nome, const char* testo)
{
    auto* pulsante = new vcl::TButton(padre);
    pulsante->SetName(QString::fromLatin1(nome));
    pulsante->SetCaption(QString::fromUtf8(testo));
    return pulsante;
}

vcl::TLabel* Etichetta(QWidget* padre, const char* nome, const char* testo)
{
    auto* etichetta = new vcl::TLabel(padre);
    etichetta->SetName(QString::fromLatin1(nome));
    etichetta->SetCaption(QString::fromUtf8(testo));
    return etichetta;
}

vcl::TMemo* Memo(QWidget* padre, const char* nome)
{
    auto* memo = new vcl::TMemo(padre);
    memo->SetName(QString::fromLatin1(nome));
    return memo;
}

// The text up to the first blank or line end; `resto` gets what follows that character.
QString PrimaParola(const QString& testo, QString* resto)
{
    qsizetype fine = 0;
    while (fine < testo.size() && testo[fine] != u' ' && testo[fine] != u'\r' && testo[fine] != u'\n' &&
           testo[fine] != u'\t')
        ++fine;
    if (resto != nullptr)
        *resto = fine < testo.size() ? testo.mid(fine + 1) : QString();
    return testo.left(fine);
}

bool ScriviRighe(const QString& file, const vornbase::clsCStrings& righe)
{
    QFile uscita(file);
    if (!uscita.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (int i = 0; i < righe.Count(); ++i) {
        const clsString riga = righe.GetValue(i);
        uscita.write(riga.Text(), riga.Length());
        uscita.write("\r\n", 2);
    }
    return uscita.flush();
}

}  // namespace

QString SostituisciSegnaposti(QString testo, int idCondominio, int idEsercizio, int idGestione)
{
    const auto numero = [](int id) { return id != 0 ? QString::number(id) : QString(); };
    testo.replace(QStringLiteral(":idCondominio"), numero(idCondominio), Qt::CaseInsensitive);
    testo.replace(QStringLiteral(":idEsercizio"), numero(idEsercizio), Qt::CaseInsensitive);
    testo.replace(QStringLiteral(":idGestione"), numero(idGestione), Qt::CaseInsensitive);
    return testo;
}

QString FormattaSql(QString testo)
{
    for (const char* parola : {" from ", " left join ", " right join ", " inner join ", " where ", " group by ",
                               " order by ", " values "}) {
        const QString chiave = QString::fromLatin1(parola);
        testo.replace(chiave, QStringLiteral("\r\n") + chiave, Qt::CaseInsensitive);
    }
    return testo;
}

TfrmManutenzioneArchivi::TfrmManutenzioneArchivi(QWidget* owner) : TfrmDefaultForm(owner)
{
    SetName(QStringLiteral("frmManutenzioneArchivi"));
    SetCaption(QStringLiteral("Manutenzione archivi"));
    resize(1000, 680);
    sql = std::make_unique<db::TADOQuery>();
    if (sqlEngine != nullptr)
        sql->SetConnection(sqlEngine->GetConnection());
    dat = std::make_unique<db::TDataSource>();
    dat->SetDataSet(sql.get());

    auto* colonna = new QVBoxLayout(this);
    lbDati = new vcl::TPanel(this);
    lbDati->SetName(QStringLiteral("lbDati"));
    lbDati->SetCaption(QStringLiteral("funzioni avanzate di manutenzione archivi riservate all'assistenza tecnica"));
    lbDati->setMinimumHeight(28);
    colonna->addWidget(lbDati);
    pag = new vcl::TPageControl(this);
    pag->SetName(QStringLiteral("pag"));
    pag->setTabPosition(QTabWidget::South);
    tbsMain = pag->AddPage(QStringLiteral("tbsMain"), QStringLiteral("SQL"));
    tbsAzioni = pag->AddPage(QStringLiteral("tbsAzioni"), QStringLiteral("Azioni"));
    colonna->addWidget(pag, 1);
    CostruisciPaginaSql();
    CostruisciPaginaAzioni();

    OnShow = [this](QObject*) { FormShow(); };
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmManutenzioneArchivi == this)
            frmManutenzioneArchivi = nullptr;
    };
}

TfrmManutenzioneArchivi::~TfrmManutenzioneArchivi()
{
    if (frmManutenzioneArchivi == this)
        frmManutenzioneArchivi = nullptr;
}

void TfrmManutenzioneArchivi::CostruisciPaginaSql()
{
    auto* griglia = new QGridLayout(tbsMain);
    griglia->addWidget(Etichetta(tbsMain, "lblSql", "Comando o interrogazione SQL: "), 0, 0, 1, 2);
    memSql = Memo(tbsMain, "memSql");
    griglia->addWidget(memSql, 1, 0);

    auto* comandi = new QVBoxLayout;
    cmdEsegui = Pulsante(tbsMain, "cmdEsegui", "Esegui");
    cmdMostra = Pulsante(tbsMain, "cmdMostra", "&Mostra");
    cmdMostra->HelpKeyword = QStringLiteral("ManutenzioneArchivi");
    cmdAggiorna = Pulsante(tbsMain, "cmdAggiorna", "&Aggiorna");
    cmdFormatta = Pulsante(tbsMain, "cmdFormatta", "Formatta");
    cmdTrovaId = Pulsante(tbsMain, "cmdTrovaId", "&Trova Nomi");
    for (vcl::TButton* pulsante : {cmdEsegui, cmdMostra, cmdAggiorna, cmdFormatta, cmdTrovaId})
        comandi->addWidget(pulsante);
    // The three ids of the current context, each with its button (which has no action).
    datContesto_ = std::make_unique<db::TDataSource>();
    datContesto_->SetDataSet(damCondominio != nullptr ? damCondominio->tblGestioni : nullptr);
    const auto id = [this, comandi](vcl::TDBEdit*& edit, vcl::TButton*& pulsante, const char* nome,
                                    const char* campo, const char* nomePulsante, const char* testo) {
        auto* riga = new QHBoxLayout;
        edit = new vcl::TDBEdit(tbsMain);
        edit->SetName(QString::fromLatin1(nome));
        edit->SetDataSource(datContesto_.get());
        edit->SetDataField(QString::fromLatin1(campo));
        edit->SetReadOnly(true);
        edit->setMaximumWidth(90);
        pulsante = Pulsante(tbsMain, nomePulsante, testo);
        pulsante->setMaximumWidth(32);
        riga->addWidget(edit);
        riga->addWidget(pulsante);
        comandi->addLayout(riga);
    };
    id(txtCondominio, cmdCondominio, "txtCondominio", "IdCondominio", "cmdCondominio", "&C");
    id(txtEsercizio, cmdEsercizio, "txtEsercizio", "IdEsercizio", "cmdEsercizio", "&E");
    id(txtGestione, cmdGestione, "txtGestione", "IdGestione", "cmdGestione", "&G");
    comandi->addStretch(1);
    griglia->addLayout(comandi, 1, 1);

    lblEsito = Etichetta(tbsMain, "lblEsito", "Esito");
    griglia->addWidget(lblEsito, 2, 0, 1, 2);
    txtResult = Memo(tbsMain, "txtResult");
    txtResult->setMaximumHeight(80);
    griglia->addWidget(txtResult, 3, 0, 1, 2);
    DBGrid1 = new condavero::TVornDBGrid(tbsMain);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(dat.get());
    griglia->addWidget(DBGrid1, 4, 0, 1, 2);
    griglia->setRowStretch(1, 2);
    griglia->setRowStretch(4, 3);

    cmdEsegui->OnClick = [this](QObject*) { cmdEseguiClick(); };
    cmdMostra->OnClick = [this](QObject*) {
        cmdMostraClick((QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0);
    };
    cmdAggiorna->OnClick = [this](QObject*) { cmdAggiornaClick(); };
    cmdFormatta->OnClick = [this](QObject*) { cmdFormattaClick(); };
    cmdTrovaId->OnClick = [this](QObject*) { cmdTrovaIdClick(); };
}

void TfrmManutenzioneArchivi::FormShow()
{
    pag->SetActivePage(tbsMain);
    vornbase::clsCStrings tabelle;
    if (sqlEngine != nullptr)
        sqlEngine->GetTableList(tabelle, false);
    memTabelle->SetText(condavero::ToQt(tabelle.GetText(clsString("\r\n"))));
    const bool scrive = !SoloLettura();
    sql->ReadOnly = !scrive;
    for (vcl::TButton* azione : {cmdCreaPagamenti, cmdForzaVersione, cmdRiscriviTabelle, cmdAcquisisciMovimenti,
                                 cmdTest, cmdAggiornamentiFiscali, cmdVerificaDistruttivaSP})
        azione->SetEnabled(scrive);
}

bool TfrmManutenzioneArchivi::SoloLettura() const
{
    const condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    return app != nullptr && condavero::LivelloDelDiritto(app->GetRight(clsString("ManutenzioneArchivi"))) !=
                                 condavero::LivelloDiritto::Scrittura;
}

void TfrmManutenzioneArchivi::cmdEseguiClick()
{
    condavero::clsMouseWait attesa;
    try {
        const QString testo = SostituisciSegnaposti(memSql->Text(), Gestione.idCondominio, Gestione.idEsercizio,
                                                    Gestione.idGestione);
        QString resto;
        const bool soloLettura = SoloLettura();
        if (PrimaParola(testo, &resto).compare(QStringLiteral("rewrite"), Qt::CaseInsensitive) == 0) {
            if (soloLettura) {
                txtResult->SetText(QStringLiteral("Non sei abilitato all'uso di \"ManutenzioneArchivi\""));
                return;
            }
            RiscriviDaConsole(condavero::FromQtString(PrimaParola(resto, nullptr)));
        } else {
            vornbase::clsTimer cronometro(clsString("Esegui"), true);
            std::optional<clsSolaLettura> senzaScrittura;
            if (soloLettura)
                senzaScrittura.emplace(sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr);
            const int esito = DbExecute(condavero::FromQt(testo));
            txtResult->SetText(QString::number(esito - 1));
            lblEsito->SetCaption(QStringLiteral("Esito in ") + QString::number(cronometro.GetElapsed()));
        }
    } catch (const std::exception& errore) {
        txtResult->SetText(QString::fromUtf8(errore.what()));
    }
    condavero::EmettiBeep();
    condavero::MostraInformazione("Finito!");
}

void TfrmManutenzioneArchivi::RiscriviDaConsole(const clsString& parametro)
{
    std::vector<std::string> tabelle;
    if (parametro.ToStdString() == "*") {
        if (sqlEngine != nullptr)
            sqlEngine->GetTableNames(tabelle, false);
    } else {
        tabelle.push_back(parametro.ToStdString());
    }
    for (const std::string& tabella : tabelle) {
        txtResult->SetText(condavero::ToQt(tabella));
        condavero::AvanzaProgresso();
        repaint();
        if (sqlEngine != nullptr)
            sqlEngine->RebuildTable(tabella);
    }
}

void TfrmManutenzioneArchivi::cmdMostraClick(bool esporta)
{
    if (esporta) {
        vcl::TSaveDialog dlgExport;
        dlgExport.DefaultExt = QStringLiteral("txt");
        dlgExport.Filter = QStringLiteral("File di testo (*.txt)|*.txt|Ogni file (*.*)|*.*");
        if (!dlgExport.Execute(this))
            return;
        vornbase::clsCStrings righe;
        if (sql->Active())
            RigheDataSet(sql.get(), righe, '\t', clsString(), 0, true, false);
        if (!ScriviRighe(dlgExport.FileName, righe)) {
            txtResult->SetText(QStringLiteral("Non riesco a scrivere il file ") + dlgExport.FileName);
            return;
        }
        condavero::ApriConShell(condavero::FromQt(dlgExport.FileName), std::string());
        return;
    }
    condavero::clsMouseWait attesa;
    vornbase::clsTimer cronometro(clsString("Mostra"), true);
    QString testo = memSql->Text();
    if (!testo.contains(u' '))
        testo = QStringLiteral(" select * from ") + testo;
    sql->Close();
    sql->SetSQL(testo.toStdString());
    try {
        std::optional<clsSolaLettura> senzaScrittura;
        if (SoloLettura())
            senzaScrittura.emplace(sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr);
        sql->Open();
    } catch (const std::exception& errore) {
        sql->Close();
        txtResult->SetText(QString::fromUtf8(errore.what()));
        sql->SetSQL(std::string());
        return;
    }
    lblEsito->SetCaption(QStringLiteral("Esito in ") + QString::number(cronometro.GetElapsed()));
    repaint();
}

void TfrmManutenzioneArchivi::cmdAggiornaClick()
{
    if (sql->Active())
        RefreshDataSet(sql.get());
    repaint();
}

void TfrmManutenzioneArchivi::cmdFormattaClick()
{
    memSql->SetText(FormattaSql(memSql->Text()));
}

void TfrmManutenzioneArchivi::cmdTrovaIdClick()
{
    const auto chiedi = [](const char* domanda, const vcl::TDBEdit* edit) {
        return vcl::InputBox(QStringLiteral("Condavero"), QString::fromUtf8(domanda), edit->Text()).trimmed().toInt();
    };
    int idCondominio = chiedi("ID del Condominio?", txtCondominio);
    const int idEsercizio = chiedi("ID dell'Esercizio?", txtEsercizio);
    const int idGestione = chiedi("ID della Gestione?", txtGestione);
    QString esercizio;
    QString gestione;
    if (idEsercizio > 0) {
        esercizio = manutenzione::Testo("select Descrizione from Esercizi where idEsercizio=:id", idEsercizio);
        idCondominio = manutenzione::Intero("select idCondominio from Esercizi where idEsercizio=:id", idEsercizio);
    }
    if (idGestione > 0) {
        gestione = manutenzione::Testo("select Descrizione from Gestioni where idGestione=:id", idGestione);
        const int anno = manutenzione::Intero("select idEsercizio from Gestioni where idGestione=:id", idGestione);
        idCondominio = manutenzione::Intero("select idCondominio from Esercizi where idEsercizio=:id", anno);
        esercizio = manutenzione::Testo("select Descrizione from Esercizi where idEsercizio=:id", anno);
    }
    const QString condominio = manutenzione::Testo("select Nome from Condomini where idCondominio=:id", idCondominio);
    memSql->SetText(QStringLiteral("Condominio: ") + condominio + QStringLiteral("\nEsercizio: ") + esercizio +
                    QStringLiteral("\nGestione: ") + gestione);
}

vcl::TForm* NuovoManutenzioneArchivi()
{
    frmManutenzioneArchivi = new TfrmManutenzioneArchivi();
    return frmManutenzioneArchivi;
}
