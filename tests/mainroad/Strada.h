/*
 * Runs the real program inside a test, on a home and a database made for the run, with the test's
 * parameter choosing the database engine. SetUp prepares the folders and settings, then Avvia
 * enters WinMain and calls the test's route from a timer once the main loop runs. Dialogs block
 * the code that opens them, so the helpers register an answer before the command that needs it, in
 * the order the dialogs appear. The checks read the archive by SQL and the prints through their
 * PDF's text. A first road that passes can leave its home and database in the folder named by
 * CONDAVERO_STRADA_ESITO, and a fixture with riprendi_ set starts from a copy of them.
 */
#pragma once
// The road's fixture: the program started as a user starts it, on a new home or on the archive a road left, and
// the answers, reads and prints that the roads share.
#include "Conti.h"
#include "Cronometro.h"
#include "Didascalie.h"
#include "tests/support/NumeriLetti.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "programs/main/Programma.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "engine/state/Shell.h"
#include "engine/common/UtilFiles.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/controls/Navigatore.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/einvoice/FattureElettroniche.h"
#include "screen/flows/FormMAV.h"
#include "screen/forms/accounting/Movimenti.h"
#include "screen/forms/accounting/MovimentiConsuntivo.h"
#include "screen/forms/accounting/MovimentiFrame.h"
#include "screen/forms/accounting/Rate.h"
#include "screen/forms/accounting/Ricalcolo.h"
#include "screen/forms/registry/Persone.h"
#include "screen/forms/registry/Unita.h"
#include "screen/forms/registry/WizardCondominioNew.h"
#include "engine/platform/db/ADO.h"
#include "screen/print/preview/Anteprima.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TField.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/Currency.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/screen/app/shell/RispostaScelta.h"
#include "tests/support/GuiTest.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSize>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace strada::test {

using vornbase::clsString;

// An unset variable and an empty one give the same result, so callers need only test for empty.
inline std::string Ambiente(const char* nome)
{
    const char* valore = std::getenv(nome);
    return valore != nullptr ? valore : "";
}

// Deletes the whole tree, so an empty path, a relative one and the root itself are ignored.
inline void Rimuovi(const std::string& cartella)
{
    if (cartella.size() > 1 && cartella[0] == '/')
        QDir(QString::fromStdString(cartella)).removeRecursively();
}

// The label in the message's window wins over the text of the call, which serves when there is no
// window or no such label.
inline std::string TestoMessaggio(const vcl::TModalCall& call)
{
    QString testo = call.Text;
    if (call.Window != nullptr)
        if (auto* label = call.Window->findChild<QLabel*>("lblMessaggio"))
            testo = label->text();
    return testo.toStdString();
}

inline std::string Sql(const std::string& testo)
{
    return "'" + testo + "'";
}

// The database the first road leaves on PostgreSQL, copied by the roads that start from it.
inline constexpr const char* kDatabaseEsito = "condavero_strada_esito";

// Merges into the destination: files of the same name are replaced, others already there stay. It
// stops at the first failure and leaves what was copied so far, so a caller that wants an exact
// copy must empty the destination first.
inline bool CopiaCartella(const QString& da, const QString& a)
{
    QDir sorgente(da);
    if (!sorgente.exists() || !QDir().mkpath(a))
        return false;
    for (const QFileInfo& voce : sorgente.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString destinazione = a + "/" + voce.fileName();
        if (voce.isDir()) {
            if (!CopiaCartella(voce.filePath(), destinazione))
                return false;
            continue;
        }
        // QFile::copy refuses to overwrite, so an older file has to go first; when there is none,
        // the failed removal does not matter.
        QFile::remove(destinazione);
        if (!QFile::copy(voce.filePath(), destinazione))
            return false;
    }
    return true;
}

// The settings files under the folder name the new paths where they named the old ones.
inline void SpostaPercorsi(const QString& cartella, const std::vector<std::pair<QString, QString>>& percorsi)
{
    for (const QFileInfo& voce : QDir(cartella).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (voce.isDir()) {
            SpostaPercorsi(voce.filePath(), percorsi);
            continue;
        }
        // Only settings are rewritten as text; any other file keeps its bytes, since replacing
        // inside a binary file could ruin it.
        if (!voce.fileName().endsWith(".conf") && !voce.fileName().endsWith(".ini"))
            continue;
        QFile file(voce.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString testo = QString::fromUtf8(file.readAll());
        file.close();
        // The slash keeps a folder from matching a longer name: with /tmp/a moved to /tmp/b,
        // /tmp/a/x becomes /tmp/b/x and /tmp/ab/x stays. The pairs apply in turn on the same text,
        // so a later pair also sees what an earlier one wrote.
        for (const auto& [vecchio, nuovo] : percorsi)
            testo.replace(vecchio + "/", nuovo + "/");
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(testo.toUtf8());
    }
}

// Only the parameter "PostgreSQL" is told apart; any other value takes the SQLite way. The
// parameter also names the folder left for the next road and begins the names of pictures and
// PDFs. A derived fixture that resumes must set riprendi_ before SetUp runs.
class Strada : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        config_ = Ambiente("XDG_CONFIG_HOME");
        data_ = Ambiente("XDG_DATA_HOME");
        // Both homes must be absolute before anything under them is deleted. Searching backwards
        // from position 0 can match only at the start, so this is a "starts with" test, and a
        // failure leaves SetUp at once.
        ASSERT_EQ(config_.rfind('/', 0), 0u) << "XDG_CONFIG_HOME";
        ASSERT_EQ(data_.rfind('/', 0), 0u) << "XDG_DATA_HOME";
        // A new user: no settings, no folders.
        Rimuovi(config_ + "/Vorn");
        Rimuovi(data_ + "/Vorn");
        QDir().mkpath(QString::fromStdString(config_));
        // The process id keeps test programs that run at the same time out of each other's folder.
        cartellaProgramma_ = ::testing::TempDir() + "strada_" + std::to_string(getpid()) + "/";
        QDir().mkpath(QString::fromStdString(cartellaProgramma_));
        // The manual installed beside the program: the first start offers it.
        QFile(QString::fromStdString(cartellaProgramma_ + "LezioniCondavero.pdf")).open(QIODevice::WriteOnly);
        condavero::ImpostaCartellaProgramma(cartellaProgramma_);
        // These are globals that outlive a test: without the reset a second test in the same
        // process would start with the condominium and connection of the one before.
        Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
        NomeConnessione = clsString();
        PreparaProgramma({"Condavero"});
        // An empty folder name is what turns the pictures off in Foto and Stampa.
        immagini_ = CronometroStrada().SenzaImmagini ? QString() : support::ScreensDir();
        const std::string esito = Ambiente("CONDAVERO_STRADA_ESITO");
        // Without a server the PostgreSQL case skips before it looks for what the first road left there.
        const std::string pg = GetParam() == "PostgreSQL" ? Ambiente("CONDAVERO_PG") : std::string();
        // The skip leaves SetUp while nomePg_ is still empty, so TearDown, which runs all the
        // same, finds no database to drop.
        if (GetParam() == "PostgreSQL" && pg.empty())
            GTEST_SKIP() << "CONDAVERO_PG non impostata: i casi su PostgreSQL girano con ./test.sh";
        if (riprendi_) {
            // The home the first road left, its paths moved to this one's.
            ASSERT_FALSE(esito.empty()) << "CONDAVERO_STRADA_ESITO";
            // Each engine has its own folder here, holding config, data and the file casa with the
            // two homes the first road ran in.
            const QString da = QString::fromStdString(esito + "/" + GetParam());
            QFile casa(da + "/casa");
            ASSERT_TRUE(casa.open(QIODevice::ReadOnly)) << "il primo percorso non ha lasciato il suo archivio in "
                                                       << da.toStdString();
            const QStringList vecchie = QString::fromUtf8(casa.readAll()).split('\n');
            // TearDown writes the two paths with one newline between them and none at the end, so
            // the split gives exactly two parts: the settings home, then the data home.
            ASSERT_EQ(vecchie.size(), 2);
            ASSERT_TRUE(CopiaCartella(da + "/config", QString::fromStdString(config_ + "/Vorn")));
            ASSERT_TRUE(CopiaCartella(da + "/data", QString::fromStdString(data_ + "/Vorn")));
            // The copied settings still name the first road's homes; unless they are moved, this
            // run would open the archive in the old place instead of its copy.
            SpostaPercorsi(QString::fromStdString(config_ + "/Vorn"), {{vecchie[0], QString::fromStdString(config_)},
                                                                      {vecchie[1], QString::fromStdString(data_)}});
        }
        if (GetParam() == "PostgreSQL") {
            nomePg_ = "condavero_strada_" + std::to_string(getpid());
            std::string stringa;
            // Builds the given connection string again with only the database changed: "Initial
            // Catalog=prova" becomes "Initial Catalog=condavero_strada_123" for process 123, and
            // the other keys keep their values.
            for (const auto& [chiave, valore] : db::SplitConnectionString(pg))
                stringa += (stringa.empty() ? "" : ";") + chiave + "=" + (chiave == "Initial Catalog" ? nomePg_ : valore);
            // The administrative connection uses the database named in the given string, because a
            // database cannot be created or dropped from inside itself.
            db::TADOConnection admin(pg);
            admin.Open();
            // Process ids come round again, so a run that was cut short may have left a database
            // of this name.
            admin.Execute("drop database if exists " + nomePg_);
            if (riprendi_) {
                // The copy brings tables, data and extensions with it. PostgreSQL refuses it while
                // another session is connected to the template.
                admin.Execute("create database " + nomePg_ + " template " + kDatabaseEsito + " strategy file_copy");
            } else {
                admin.Execute("create database " + nomePg_);
                // An extension belongs to a single database, so citext has to be created over a
                // connection to the new one, not over the administrative one.
                db::TADOConnection nuova(stringa);
                nuova.Open();
                nuova.Execute("create extension citext");
            }
            stringaPg_ = stringa;
            // Written after the home is copied, so that on a resumed home it replaces the setting
            // that names the first road's database.
            EXPECT_TRUE(Gestione.WriteSetting(clsString("SQL-Server"), clsString(stringa.c_str())));
        }
    }

    void TearDown() override
    {
        condavero::ImpostaCartellaProgramma(std::string());
        AzzeraRegistroForm();
        Rimuovi(cartellaProgramma_);
        const std::string esito = Ambiente("CONDAVERO_STRADA_ESITO");
        // Only a first road that ran and passed replaces what the next one starts from; after a
        // failure or a skip the earlier result stays untouched.
        const bool lascia = !riprendi_ && !esito.empty() && !HasFailure() && !IsSkipped();
        if (lascia) {
            // What this road leaves for the next one: the home's settings and archive folder with the paths they
            // name, and the database as a template.
            const QString a = QString::fromStdString(esito + "/" + GetParam());
            // The copy merges, so files of an earlier result would survive without this.
            QDir(a).removeRecursively();
            EXPECT_TRUE(CopiaCartella(QString::fromStdString(config_ + "/Vorn"), a + "/config"));
            EXPECT_TRUE(CopiaCartella(QString::fromStdString(data_ + "/Vorn"), a + "/data"));
            QFile casa(a + "/casa");
            EXPECT_TRUE(casa.open(QIODevice::WriteOnly));
            casa.write(QString::fromStdString(config_ + "\n" + data_).toUtf8());
        }
        if (!nomePg_.empty()) {
            db::TADOConnection admin(Ambiente("CONDAVERO_PG"));
            admin.Open();
            // The template must be made before this run's database is dropped, and the program
            // must have closed its connections by now, since PostgreSQL will not copy a database
            // in use.
            if (lascia) {
                admin.Execute(std::string("drop database if exists ") + kDatabaseEsito);
                admin.Execute(std::string("create database ") + kDatabaseEsito + " template " + nomePg_ + " strategy file_copy");
            }
            admin.Execute("drop database if exists " + nomePg_);
        }
    }

    // Runs the program; once its own message loop runs (not a dialog's), `percorso` drives it, then the main window
    // is closed as the user closes it.
    void Avvia(const std::function<void()>& percorso)
    {
        bool visto = false;
        QTimer guardia;
        guardia.setInterval(10);
        // Looks every 10 ms for the moment when a single event loop is running; inside a nested
        // one, as a modal dialog has, the level is higher and the timer waits.
        QObject::connect(&guardia, &QTimer::timeout, [&] {
            if (QThread::currentThread()->loopLevel() != 1 || visto)
                return;
            // Stopped before the route runs, because the route processes events itself and the
            // timer would otherwise fire again inside it.
            guardia.stop();
            visto = true;
            if (frmMain == nullptr) {
                ADD_FAILURE() << "la finestra principale non si e' aperta";
                return;
            }
            percorso();
            support::ProcessEvents();
            // Closing the main window is what lets WinMain return: the whole route runs within
            // that call.
            frmMain->Close();
        });
        guardia.start();
        EXPECT_EQ(WinMain(*vcl::Application()), 0);
        guardia.stop();
        support::ProcessEvents();
        // Without this, a program that ended before reaching its main loop would pass with its
        // route never run.
        EXPECT_TRUE(visto);
    }

    // The first start's answers: the start window, the three consent pages accepted, "No" to the voice assistant
    // (nothing more opens: a set-up form opened after it would find no answer), "No" to the first-run question.
    void RispostePrimoAvvio()
    {
        // Six answers are registered in the order the dialogs open: the start window, three pages,
        // two refusals. One dialog more or less would shift each later answer to the wrong
        // question.
        support::Answer(
            [](vcl::TModalCall& call) {
                EXPECT_EQ(call.Caption.toStdString(), "Notizie dal WEB") << call.Text.toStdString();
                if (call.Window != nullptr)
                    support::Activate(call.Window);
                return 1;
            },
            "notizie");
        for (int pagina = 0; pagina < 3; ++pagina)
            Messaggio();
        Messaggio(vcl::IDNO);
        Messaggio(vcl::IDNO);
    }

    // Answers the next message dialog with the result given, recording its text.
    void Messaggio(int risultato = vcl::IDOK)
    {
        // The answer runs later, when the dialog opens, so the result is captured by value; the
        // texts gather in Messaggi in the order the dialogs were shown.
        support::Answer(
            [this, risultato](vcl::TModalCall& call) {
                Messaggi.push_back(TestoMessaggio(call));
                // A plain OK goes through the real button, so the window's own handler runs; for
                // other results the value is simply returned.
                if (risultato == vcl::IDOK && call.Window != nullptr)
                    if (auto* ok = call.Window->findChild<QPushButton*>("cmdOk"))
                        ok->click();
                return risultato;
            },
            "messaggio");
    }
    void Testo(const std::string& testo)
    {
        support::Answer(
            [testo](vcl::TModalCall& call) {
                call.Value = QString::fromStdString(testo);
                return static_cast<int>(vcl::IDOK);
            },
            "testo");
    }
    void Valore(const std::string& testo)
    {
        support::Answer(
            [testo](vcl::TModalCall& call) {
                auto* cmb = call.Window != nullptr ? call.Window->findChild<QComboBox*>("cmb") : nullptr;
                // A dialog without the expected box is cancelled, so the road goes on to its
                // checks instead of waiting there.
                if (cmb == nullptr)
                    return static_cast<int>(vcl::IDCANCEL);
                // The value is typed rather than picked, so it need not be in the list.
                cmb->setEditText(QString::fromStdString(testo));
                support::Click(call.Window->findChild<QWidget*>("cmdChiediOk"));
                return 1;
            },
            "valore");
    }

    // The form of that name opened through its main-window command; null when it did not open.
    template <class Form> Form* Comando(const char* comando, const char* form)
    {
        EXPECT_TRUE(frmMain->EseguiComando(comando)) << comando;
        support::ProcessEvents();
        // The cast gives null both when no form of that name is open and when it is of another
        // class; callers must check, since the failure recorded here does not stop the test.
        auto* aperta = dynamic_cast<Form*>(IstanzaForm(clsString(form)));
        EXPECT_NE(aperta, nullptr) << form;
        if (aperta != nullptr)
            aperta->resize(dimensione_);
        return aperta;
    }
    static void Scegli(QWidget* widget, const QString& testo)
    {
        auto* combo = dynamic_cast<QComboBox*>(widget);
        ASSERT_NE(combo, nullptr);
        // The text must match an entry exactly, capitals included. A failed assertion leaves only
        // this helper, and the caller goes on.
        const int indice = combo->findText(testo);
        ASSERT_GE(indice, 0) << testo.toStdString();
        combo->setCurrentIndex(indice);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so
        // handlers tied to it need this signal. It is also sent when the entry was already the
        // current one.
        emit combo->activated(indice);
    }
    std::string Schermata(const std::string& nome) const { return GetParam() + "-" + nome; }
    // The window's picture, and the check of its captions: Italian words, shown once, no codes.
    void Foto(QWidget* form, const std::string& nome)
    {
        // The captions are checked even when no pictures are made.
        const std::string sbagliate = DidascalieSbagliate(form, ColonneArchivio());
        EXPECT_TRUE(sbagliate.empty()) << "didascalie da correggere in " << nome << ":\n" << sbagliate;
        if (immagini_.isEmpty())
            return;
        QDir().mkpath(immagini_);
        form->grab().save(immagini_ + "/" + QString::fromStdString(Schermata(nome)) + ".png", "PNG");
    }
    // The names of the archive's columns, read once the archive is open.
    const QSet<QString>& ColonneArchivio()
    {
        // An empty set is not taken as an answer: before the archive opens the captions are
        // checked against the grids' fields alone, and the next call tries again. Once filled, the
        // set is kept for the test.
        if (!colonne_.isEmpty() || sqlEngine == nullptr)
            return colonne_;
        const std::string sql = GetParam() == "PostgreSQL"
                                    ? "select column_name from information_schema.columns where "
                                      "table_schema=current_schema()"
                                    : "select p.name from sqlite_master m join pragma_table_info(m.name) p where "
                                      "m.type='table'";
        std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
        for (; righe != nullptr && !righe->Eof(); righe->Next())
            colonne_ << QString::fromStdString(righe->Fields(0)->AsString());
        return colonne_;
    }
    // One step of the journey, timed when the journey is measured.
    static void Passo(const std::string& nome, const std::function<void()>& azione) { EseguiPasso(nome, azione); }

    // Reading the archive to check it (never writing).
    static std::string Leggi(const std::string& sql)
    {
        // Gives the first column of the first row as text. The two marks tell a query without rows
        // from a row whose value is null.
        std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
        if (righe == nullptr || righe->IsEmpty())
            return "<none>";
        const db::TField* campo = righe->Fields(0);
        return campo->IsNull() ? "<null>" : campo->AsString();
    }
    static long long Intero(const std::string& sql)
    {
        const std::string testo = Leggi(sql);
        // No row and a null both count as 0; a check that must tell them from a real zero has to
        // use Leggi.
        return testo == "<none>" || testo == "<null>" ? 0 : support::InteroLetto(testo, sql);
    }
    static Centesimi Soldi(const std::string& sql)
    {
        const std::string testo = Leggi(sql);
        // Rounds because decimals are not exact in binary: 0.29 times 100 comes out just under 29,
        // and cutting it off would lose a cent.
        return testo == "<none>" || testo == "<null>" ? 0 : std::llround(support::RealeLetto(testo, sql) * 100);
    }
    static int AnnoEsercizio()
    {
        // The year is that in which the current period starts, also for one that runs across two
        // years; 0 when there is no current period.
        std::unique_ptr<db::TDataSet> righe(
            DbQuery("select Inizio from Esercizi where idEsercizio=" + std::to_string(Gestione.idEsercizio), false));
        if (righe == nullptr || righe->IsEmpty())
            return 0;
        return db::DecodeDateTime(righe->Fields(0)->AsDateTime()).Year;
    }
    std::string Condominio() const { return std::to_string(Gestione.idCondominio); }
    std::string Conto() const { return std::to_string(Gestione.idGestione); }
    std::string IdUnita(const std::string& interno) const
    {
        return Leggi("select idUnita from Unita where Interno=" + Sql(interno) + " and idCondominio=" + Condominio());
    }
    std::string IdPersona(const std::string& nome) const
    {
        return Leggi("select idPersona from Persone where Nominativo=" + Sql(nome) + " and idCondominio=" +
                      Condominio());
    }

    void Ricalcolo(const std::string& nome);
    // The next recalculation window, the one the opening of a year runs by itself (nothing is pressed), waited for
    // until it ends; it shows this run only, never the last one's log. `vista` looks at it once done.
    static void RicalcoloApertura(const std::function<void(TfrmRicalcolo&)>& vista = {});
    // The report of the main window's command, its first page as PNG, its PDF's text.
    // The dialogs a report asks before it builds are answered before the call.
    std::string Stampa(const char* comando, const std::string& nome);
    // The next picker ticks the rows of these ids.
    static void SceltaIds(const std::vector<int>& ids);
    // The next period dialog gets these dates.
    static void DalAl(const std::string& dal, const std::string& al);
    static std::pair<int, std::string> Esegui(const QString& programma, const QStringList& argomenti)
    {
        QProcess processo;
        processo.start(programma, argomenti);
        // A program that does not start, or runs for more than 60 seconds, gives -1 and no text.
        // Otherwise the text is the standard output alone, without the error messages.
        if (!processo.waitForFinished(60000))
            return {-1, std::string()};
        return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()).toStdString()};
    }

    // These are the homes themselves, without the program's folder; SetUp and TearDown add "/Vorn"
    // wherever they copy or delete.
    std::string config_;
    std::string data_;
    std::string cartellaProgramma_;
    // Set just before the run's database is created; while it is empty TearDown opens no
    // administrative connection.
    std::string nomePg_;
    std::string stringaPg_;
    std::vector<std::string> Messaggi;
    int anno_ = 0;
    // Started on the archive the first road left instead of a new home.
    bool riprendi_ = false;
    // Where the pictures of the forms and the prints' first pages go; none when empty.
    QString immagini_;
    QSet<QString> colonne_;
    // The size of each form the road opens.
    QSize dimensione_{1280, 800};
};

inline void Strada::SceltaIds(const std::vector<int>& ids)
{
    shell::test::SpuntaIds(ids, "scelta");
}

inline void Strada::DalAl(const std::string& dal, const std::string& al)
{
    // The dates go into the form's boxes and its own button is pressed, so the form's handling of
    // them runs as for a user. A window of another kind is cancelled.
    support::Answer(
        [dal, al](vcl::TModalCall& call) {
            auto* form = dynamic_cast<condavero::TfrmChiediDalAl*>(call.Window);
            if (form == nullptr)
                return static_cast<int>(vcl::mrCancel);
            form->txtDal->SetText(QString::fromStdString(dal));
            form->txtAl->SetText(QString::fromStdString(al));
            form->cmdChiediOk->Click();
            return static_cast<int>(vcl::mrOk);
        },
        "date");
}

// Builds the report through its command, pictures the preview, exports it to PDF and returns the
// text that pdftotext reads there. The two timed parts carry the same name, so a measuring program
// adds them up; the picture and the text reading stay outside the time.
inline std::string Strada::Stampa(const char* comando, const std::string& nome)
{
    // The report built and shown, then written to PDF: the print's time.
    EseguiPasso(nome, [comando] {
        EXPECT_TRUE(frmMain->EseguiComando(comando)) << comando;
        support::ProcessEvents();
    });
    auto* anteprima = dynamic_cast<TfrmAnteprima*>(AnteprimaCorrente());
    EXPECT_NE(anteprima, nullptr) << comando;
    if (anteprima == nullptr)
        return std::string();
    anteprima->resize(dimensione_);
    Foto(anteprima, nome);
    // Without a pictures folder the PDF goes into the program's temporary folder, which TearDown
    // deletes.
    const QString cartella = immagini_.isEmpty() ? QString::fromStdString(cartellaProgramma_) : immagini_;
    QDir().mkpath(cartella);
    const QString pdf = cartella + "/" + QString::fromStdString(Schermata(nome)) + ".pdf";
    // A PDF left by an earlier run must not be read as this one's if the export fails.
    QFile::remove(pdf);
    // The export asks for the file name and then reports that it is written, so both answers are
    // registered, in that order, before it starts.
    support::Answer(
        [pdf](vcl::TModalCall& call) {
            call.Value = pdf;
            return static_cast<int>(vcl::IDOK);
        },
        "file pdf");
    std::vector<std::string> avvisi;
    support::Answer(
        [&avvisi](vcl::TModalCall& call) {
            avvisi.push_back(TestoMessaggio(call));
            return static_cast<int>(vcl::IDOK);
        },
        "pdf scritto");
    EseguiPasso(nome, [anteprima] { anteprima->actPDFExecute(); });
    // The first page as a picture for review.
    const QString png = cartella + "/" + QString::fromStdString(Schermata(nome)) + "-pagina1";
    if (!immagini_.isEmpty()) {
        // With -singlefile the tool adds only ".png" and no page number, which is why the name
        // passed has no extension.
        EXPECT_EQ(Esegui("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, png}).first, 0);
    }
    // The dash sends the text to standard output, where Esegui collects it; -layout keeps the
    // columns of a row on one line.
    const auto [esito, testo] = Esegui("pdftotext", {"-layout", pdf, "-"});
    EXPECT_EQ(esito, 0) << pdf.toStdString();
    anteprima->Close();
    support::ProcessEvents();
    return testo;
}

inline void Strada::RicalcoloApertura(const std::function<void(TfrmRicalcolo&)>& vista)
{
    support::Answer(
        [vista](vcl::TModalCall& ricalcolo) {
            auto* finestra = dynamic_cast<TfrmRicalcolo*>(ricalcolo.Window);
            if (finestra == nullptr) {
                ADD_FAILURE() << "non e' il ricalcolo: " << ricalcolo.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            // The list must be empty on opening; rows here would be the log of an earlier run.
            EXPECT_EQ(finestra->lst->topLevelItemCount(), 0);
            EseguiPasso("ricalcolo dell'anno che si chiude", [finestra] {
                // Waits at most 2400 times 25 ms, about one minute, and stops early on success or
                // when the window goes away. qWait keeps events running, without which the window
                // could not go on working.
                for (int attese = 0; attese < 2400 && !finestra->bEsito && finestra->isVisible(); ++attese)
                    QTest::qWait(25);
            });
            EXPECT_TRUE(finestra->bEsito);
            if (vista)
                vista(*finestra);
            // A result of 0 means that the window has set none, so the dialog is ended as
            // cancelled.
            return finestra->ModalResult() != 0 ? finestra->ModalResult() : static_cast<int>(vcl::mrCancel);
        },
        "ricalcolo dell'apertura");
}

inline void Strada::Ricalcolo(const std::string& nome)
{
    bool finito = false;
    std::string log;
    // Capturing the locals by reference holds because the command below opens the window modally
    // and returns only after this answer has run.
    support::Answer(
        [&](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmRicalcolo*>(call.Window);
            if (form == nullptr) {
                ADD_FAILURE() << "non e' il ricalcolo: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            // Registered before the click, since the closing message opens while the click is
            // still being handled.
            Messaggio();
            support::Click(form->cmdRicalcola);
            for (int i = 0; i < form->lst->topLevelItemCount(); ++i)
                log += form->lst->topLevelItem(i)->text(1).toStdString() + "\n";
            // The log's own line decides success, not the mere fact that the window came back.
            finito = log.find("Ricalcolo della Gestione completato correttamente.") != std::string::npos;
            EXPECT_TRUE(finito) << log;
            Foto(form, nome);
            return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
        },
        "ricalcolo");
    frmMain->EseguiComando("actRicalcolo");
    support::ProcessEvents();
    // Also fails when the command opened no window at all, because then the answer never ran.
    EXPECT_TRUE(finito);
    // Must stop here when no message was recorded, as the last element of an empty list cannot be
    // read.
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Ricalcolo completato") << log;
}

}  // namespace strada::test
