#include "screen/app/shell/ManutenzioneArchivi.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/ManutenzioneLetture.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Scheda.h"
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
#include <QGuiApplication>

#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;

TfrmManutenzioneArchivi* frmManutenzioneArchivi = nullptr;

namespace {

// A context's id, read-only, with its button (which has no action).
condavero::Elemento Contesto(const char* nome, vcl::TDBEdit** edit, const char* campo, const char* nomePulsante,
                             const char* testo, vcl::TButton** pulsante)
{
    using enum condavero::TipoRiga;
    return condavero::Linea({
        condavero::Pezzo({Campo, nome, nullptr, campo, {.in = edit, .solaLettura = true, .larghezzaMassima = 90}}),
        condavero::Pezzo({Comando, nomePulsante, testo, {}, {.in = pulsante, .larghezzaMassima = 32}}),
    });
}

const char* const kRifiutataLettura = "Istruzione rifiutata: l'operatore pu\xF2 solo leggere l'archivio.";

// A refused statement: the console's answer, its Italian line and the reason.
QString Rifiutata(const char* riga, const std::string& motivo)
{
    return QStringLiteral("-2\n") + QString::fromLatin1(riga) + QStringLiteral("\n") + QString::fromStdString(motivo);
}

// The text up to the first blank or line end; `resto` gets the rest, from that character.
QString PrimaParola(const QString& testo, QString* resto)
{
    qsizetype fine = 0;
    while (fine < testo.size() && testo[fine] != u' ' && testo[fine] != u'\r' && testo[fine] != u'\n' &&
           testo[fine] != u'\t')
        ++fine;
    if (resto != nullptr)
        *resto = testo.mid(fine);
    return testo.left(fine);
}

// The rows written whole through the safe writer: a failed write leaves the file that was there.
bool ScriviRighe(const QString& file, const vornbase::clsCStrings& righe)
{
    std::string testo;
    for (int i = 0; i < righe.Count(); ++i) {
        const clsString riga = righe.GetValue(i);
        testo.append(riga.Text(), riga.Length());
        testo.append("\r\n");
    }
    return vornbase::ScriviFileSicuro(QFile::encodeName(file).toStdString(), testo);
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
    dat = std::make_unique<db::TDataSource>();
    condavero::CollegaDati(sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr,
                           {{.dati = sql.get(), .nome = "sql", .fonte = dat.get()}});

    datContesto_ = std::make_unique<db::TDataSource>();
    datContesto_->SetDataSet(damCondominio != nullptr ? damCondominio->tblGestioni : nullptr);
    condavero::ComponiForm(this, datContesto_.get(), condavero::Colonna({
        condavero::Componente<vcl::TPanel>("lbDati", &lbDati, [](vcl::TPanel& titolo) {
            titolo.SetCaption(
                QStringLiteral("funzioni avanzate di manutenzione archivi riservate all'assistenza tecnica"));
            titolo.setMinimumHeight(28);
        }),
        condavero::Pagine("pag", {
            {"tbsMain",   "SQL",    PaginaSql(),    &tbsMain},
            {"tbsAzioni", "Azioni", PaginaAzioni(), &tbsAzioni},
        }, {.in = &pag, .allunga = 1, .schede = QTabWidget::South}),
    }));
    // The right the writing actions ask for.
    HelpKeyword = QStringLiteral("ManutenzioneArchivi");
    cmdMostra->HelpKeyword = HelpKeyword;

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

condavero::Elemento TfrmManutenzioneArchivi::PaginaSql()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Etichetta, "lblSql", "Comando o interrogazione SQL: "}),
        condavero::Linea({
            condavero::Pezzo({Righe, "memSql", nullptr, nullptr, {.in = &memSql}}, 1),
            condavero::Colonna({
                condavero::Pezzo({Comando, "cmdEsegui", "Esegui", {},
                                  {.in = &cmdEsegui, .clic = [this] { cmdEseguiClick(); }}}),
                condavero::Pezzo({Comando, "cmdMostra", "&Mostra", {}, {.in = &cmdMostra, .clic = [this] {
                    cmdMostraClick((QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0);
                }}}),
                condavero::Pezzo({Comando, "cmdAggiorna", "&Aggiorna", {},
                                  {.in = &cmdAggiorna, .clic = [this] { cmdAggiornaClick(); }}}),
                condavero::Pezzo({Comando, "cmdFormatta", "Formatta", {},
                                  {.in = &cmdFormatta, .clic = [this] { cmdFormattaClick(); }}}),
                condavero::Pezzo({Comando, "cmdTrovaId", "&Trova Nomi", {},
                                  {.in = &cmdTrovaId, .clic = [this] { cmdTrovaIdClick(); }}}),
                // The three ids of the current context.
                Contesto("txtCondominio", &txtCondominio, "IdCondominio", "cmdCondominio", "&C", &cmdCondominio),
                Contesto("txtEsercizio", &txtEsercizio, "IdEsercizio", "cmdEsercizio", "&E", &cmdEsercizio),
                Contesto("txtGestione", &txtGestione, "IdGestione", "cmdGestione", "&G", &cmdGestione),
            }, {.compatta = true}),
        }, {.allunga = 2}),
        condavero::Pezzo({Etichetta, "lblEsito", "Esito", {}, {.in = &lblEsito}}),
        condavero::Pezzo({Righe, "txtResult", nullptr, nullptr, {.in = &txtResult, .altezza = 80}}),
        condavero::Griglia("DBGrid1", dat.get(), {}, {.in = &DBGrid1, .allunga = 3}),
    });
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
    if (!scrive && Lettura() != nullptr)
        sql->SetConnection(&lettura_->Connessione());
    for (vcl::TButton* azione : {cmdEsportaArchivi, cmdUUEncode, cmdUUDecode, cmdCreaPagamenti, cmdForzaVersione,
                                 cmdRiscriviTabelle, cmdAcquisisciMovimenti, cmdTest, cmdAggiornamentiFiscali,
                                 cmdEstraIndici, cmdVerificaDistruttivaSP})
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
            // The table may follow on the next line: the memo ends its lines with CR LF.
            RiscriviDaConsole(condavero::FromQtString(PrimaParola(resto.trimmed(), nullptr)));
        } else {
            vornbase::clsTimer cronometro(clsString("Esegui"), true);
            if (soloLettura) {
                const clsConsoleSolaLettura* lettura = Lettura();
                const std::string testoSql = testo.toStdString();
                try {
                    if (lettura == nullptr)
                        throw std::runtime_error("Nessun archivio aperto.");
                    lettura->Esegui(testoSql, [&] { lettura->Connessione().Execute(testoSql); });
                    txtResult->SetText(QStringLiteral("0"));
                } catch (const std::exception& errore) {
                    txtResult->SetText(Rifiutata(kRifiutataLettura, errore.what()));
                }
            } else if (DbExecute(condavero::FromQt(testo)) < 0) {
                txtResult->SetText(Rifiutata("Istruzione rifiutata dal database:",
                                             sqlEngine != nullptr ? sqlEngine->LastError() : std::string()));
            } else {
                txtResult->SetText(QStringLiteral("0"));
            }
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
        // A view, or a table the engine cannot rewrite, stays as it was: the trace names it.
        if (sqlEngine != nullptr && sqlEngine->RebuildTable(tabella) < 0)
            vornbase::TracciaErrore("RiscriviDaConsole", tabella + " non riscritta");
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
        if (!SoloLettura())
            sql->Open();
        else if (const clsConsoleSolaLettura* lettura = Lettura())
            lettura->Esegui(sql->SQL(), [this] { sql->Open(); });
        else
            throw std::runtime_error("Nessun archivio aperto.");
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
    if (!sql->Active()) {
        repaint();
        return;
    }
    // Read again under the same guard as the first time.
    const clsConsoleSolaLettura* lettura = SoloLettura() ? Lettura() : nullptr;
    try {
        if (lettura != nullptr)
            lettura->Esegui(sql->SQL(), [this] { RefreshDataSet(sql.get()); });
        else
            RefreshDataSet(sql.get());
    } catch (const std::exception& errore) {
        txtResult->SetText(Rifiutata(kRifiutataLettura, errore.what()));
    }
    repaint();
}

const clsConsoleSolaLettura* TfrmManutenzioneArchivi::Lettura()
{
    if (lettura_ == nullptr && sqlEngine != nullptr && sqlEngine->GetConnection() != nullptr)
        lettura_ = std::make_unique<clsConsoleSolaLettura>(sqlEngine->GetConnection());
    return lettura_.get();
}

void TfrmManutenzioneArchivi::cmdFormattaClick()
{
    memSql->SetText(FormattaSql(memSql->Text()));
}

void TfrmManutenzioneArchivi::cmdTrovaIdClick()
{
    // Each id is read whole: an empty box is none, one that is no number is told and nothing is looked up.
    const auto chiedi = [](const char* domanda, const vcl::TDBEdit* edit) -> std::optional<int> {
        const std::string testo = condavero::FromQt(
            vcl::InputBox(QStringLiteral("Condavero"), QString::fromUtf8(domanda), edit->Text()).trimmed());
        if (testo.empty())
            return 0;
        if (const auto letto =
                vornbase::LeggiIntero(testo, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            return static_cast<int>(*letto);
        condavero::MostraMessaggio(clsString(vornbase::InteroNonValido(testo).c_str()), true, false);
        return std::nullopt;
    };
    const std::optional<int> condominioChiesto = chiedi("ID del Condominio?", txtCondominio);
    if (!condominioChiesto)
        return;
    const std::optional<int> esercizioChiesto = chiedi("ID dell'Esercizio?", txtEsercizio);
    if (!esercizioChiesto)
        return;
    const std::optional<int> gestioneChiesta = chiedi("ID della Gestione?", txtGestione);
    if (!gestioneChiesta)
        return;
    int idCondominio = *condominioChiesto;
    const int idEsercizio = *esercizioChiesto;
    const int idGestione = *gestioneChiesta;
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
