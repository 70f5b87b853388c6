/*
 * Drives the application object through its public calls and checks the texts, return values and
 * stored settings that come out. The tests start from a fresh application in App and a temporary
 * config folder in Folder; a restart is played by destroying App and building another one over the
 * same folder, so that only what reached the settings file survives. Dialogs open inside the call
 * under test, so their replies are queued beforehand with support::Answer or support::AnswerWith.
 * Archive and voice requests end in recording doubles, whose lists the tests compare with exact
 * strings.
 */
#include "CommonTest.h"

#include "engine/common/FerroloArchive.h"
#include "engine/common/UtilFiles.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/clsXML.h"

#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

using condavero::clsVCLApplication;
using vornbase::clsString;
using vornbase::clsStrings;

namespace {

// Gives the shared fixture a suite name of its own, and VoiceTest a base whose SetUp it extends.
class ApplicationTest : public commontest::AppTest {};

// Registration belongs to the first live object: a second one neither takes it over nor clears it
// when it goes.
TEST_F(ApplicationTest, TheFirstObjectStaysRegistered)
{
    EXPECT_EQ(clsVCLApplication::Application(), App.get());
    {
        // The inner scope ends the second object before the next check, so a destructor that
        // cleared the registration without looking whose it is would show up there.
        clsVCLApplication second("Condavero", "CV", "");
        EXPECT_EQ(clsVCLApplication::Application(), App.get());
    }
    EXPECT_EQ(clsVCLApplication::Application(), App.get());
    // App stays empty from here on; the reset in TearDown then does nothing, as resetting an empty
    // unique_ptr is allowed.
    App.reset();
    EXPECT_EQ(clsVCLApplication::Application(), nullptr);
}

TEST_F(ApplicationTest, CommandLinePairsAndStartsHidden)
{
    // The first word of a row is the program path and the rest are arguments. The value of -hide
    // is compared without regard to case, so "TRUE" hides while "no" does not.
    const struct {
        std::vector<std::string> words;
        bool hidden;
    } rows[] = {
        {{"/opt/condavero/Condavero", "-hide=true", "prova"}, true},
        {{"Condavero", "-hide=TRUE"}, true},
        {{"Condavero", "-hide=no"}, false},
        {{"Condavero", "prova"}, false},
    };
    for (const auto& row : rows) {
        // One object reads all the rows in turn, so a read has to replace the former state: the
        // third row must give false after two rows that gave true.
        App->ReadCommandLine(row.words);
        EXPECT_EQ(App->StartsHidden(), row.hidden) << row.words[1];
        EXPECT_STREQ(App->ProgramPath.Text(), row.words[0].c_str());
    }
    // A word is split at its first equals sign: "a=b=c" gives key "a" with value "b=c", and
    // "prova", which has none, becomes a key with an empty value. The count is 3 because the
    // program path is kept apart and nothing of the earlier rows remains.
    App->ReadCommandLine({"Condavero", "-hide=true", "prova", "a=b=c"});
    ASSERT_EQ(App->Arguments.Count(), 3);
    EXPECT_STREQ(App->Arguments.GetValue("-hide").Text(), "true");
    EXPECT_STREQ(App->Arguments.KeyAt(1)->Text(), "prova");
    EXPECT_STREQ(App->Arguments.GetValueAt(1).Text(), "");
    EXPECT_STREQ(App->Arguments.GetValue("a").Text(), "b=c");
}

TEST_F(ApplicationTest, SettingsAndInputOptionsSurviveARestart)
{
    EXPECT_EQ(App->MouseWheel, 0);
    EXPECT_FALSE(App->bDecimalPointIsComma);
    // This literal is tied to the version the application reports, so the two have to be changed
    // together.
    EXPECT_STREQ(App->Version.Text(), "2025.12.7.301");
    App->SetMouseWheel(1);
    App->SetDecimalPointIsComma(true);
    // The last character is the single byte E0, not UTF-8. The same byte must come back after the
    // restart, so the settings file may not lose or re-encode it for the caller.
    ASSERT_TRUE(App->WriteSetting("Cartella", "C:\\Vorn\\citt\xE0"));
    // The old object must go before the new one is built. Assigning the result of make_unique
    // directly would construct the second while the first still lives, and it would then not be
    // the registered one.
    App.reset();
    App = std::make_unique<clsVCLApplication>("Condavero", "CV", "");
    EXPECT_EQ(App->GetMouseWheel(), 1);
    EXPECT_TRUE(App->GetDecimalPointIsComma());
    EXPECT_STREQ(App->ReadSetting("Cartella", "").Text(), "C:\\Vorn\\citt\xE0");
    EXPECT_STREQ(App->ReadSetting("Manca", "predefinito").Text(), "predefinito");
    // The registry key of the application is the same file.
    EXPECT_STREQ(condavero::LeggiRegistro("\\Software\\Vorn\\Condavero", "bDecimalPointIsComma", "").Text(), "1");
    // A key below the application's own key forms a separate section: "Larghezza" written under
    // Finestre is found there, while the same name asked of the parent key gives the caller's
    // default "no".
    EXPECT_TRUE(condavero::ScriviRegistro("\\Software\\Vorn\\Condavero\\Finestre", "Larghezza", "640"));
    EXPECT_STREQ(condavero::LeggiRegistro("\\Software\\Vorn\\Condavero\\Finestre", "Larghezza", "").Text(), "640");
    EXPECT_STREQ(condavero::LeggiRegistro("\\Software\\Vorn\\Condavero", "Larghezza", "no").Text(), "no");
    // The first key holds no "Larghezza", so the value comes from the second, the fallback key.
    EXPECT_STREQ(condavero::LeggiRegistroConRiserva("\\Software\\Vorn\\Altro", "\\Software\\Vorn\\Condavero\\Finestre",
                                                    "Larghezza", "")
                     .Text(),
                 "640");
    // A write under another branch than Vorn is refused with false and leaves nothing behind, so
    // the read that follows gives its default "d".
    EXPECT_FALSE(condavero::ScriviRegistro("\\Software\\Altri\\Programma", "x", "1"));
    EXPECT_STREQ(condavero::LeggiRegistro("\\Software\\Altri\\Programma", "x", "d").Text(), "d");
}

TEST_F(ApplicationTest, AChoiceTheSettingsCannotKeepIsSaidOnceAndStaysInUse)
{
    // The settings file is a folder: no write can replace it.
    const std::filesystem::path file = Folder.Path() / "Vorn" / "Condavero.ini";
    std::filesystem::create_directories(file);
    // Each row pairs the setting expected in the message with the call that tries to store it.
    const struct {
        const char* name;
        std::function<void()> choose;
    } rows[] = {
        {"MouseWheel", [this] { App->SetMouseWheel(1); }},
        {"bDecimalPointIsComma", [this] { App->SetDecimalPointIsComma(true); }},
        // Ten voice settings, the first that fails said alone.
        {"VoceAttiva", [this] { App->SetVoiceActive(false); }},
    };
    for (const auto& row : rows) {
        // Declared inside the loop, so a text left by the row before cannot satisfy the check of
        // this one.
        QString shown;
        // The reply is queued before the choice because the dialog opens, and needs its answer,
        // while the setter is still running.
        support::Answer(
            [&](vcl::TModalCall& call) {
                shown = call.Text;
                return vcl::IDOK;
            },
            row.name);
        row.choose();
        EXPECT_EQ(shown, QString::fromUtf8("Non posso salvare l'impostazione %1 nella cartella %2.")
                             .arg(row.name, QString::fromStdString(file.parent_path().string())));
    }
    // The failed save does not undo the choice: the values in memory keep what was set, although
    // nothing was stored.
    EXPECT_EQ(App->GetMouseWheel(), 1);
    EXPECT_TRUE(App->GetDecimalPointIsComma());
    // WriteSetting tells of the failure through its result; no dialog reply is queued for it.
    EXPECT_FALSE(App->WriteSetting("Cartella", "x"));
}

// Builds a form whose HelpKeyword is the name looked up in the rights list. The caller owns the
// result, and the tests hold it in a unique_ptr. The 400 by 300 size makes it visible when a
// refusal shrinks the form.
vcl::TForm* FormWithKeyword(const char* keyword)
{
    auto* form = new vcl::TForm();
    form->HelpKeyword = QString::fromLatin1(keyword);
    form->resize(400, 300);
    return form;
}

TEST_F(ApplicationTest, RightsDecideWhichFormsOpen)
{
    std::unique_ptr<vcl::TForm> any(FormWithKeyword("frmFornitori"));
    EXPECT_STREQ(App->GetFormRight(any.get()).Text(), "*") << "no rights list: every form opens";
    EXPECT_TRUE(App->ShowForm(any.get(), false, false));
    any->hide();

    // The first entry turns the list on. From here a form whose keyword is not listed is refused,
    // though frmFornitori opened a moment ago with the list empty.
    App->Rights.AddEntry("frmPersone", "R");
    std::unique_ptr<vcl::TForm> persone(FormWithKeyword("frmPersone"));
    EXPECT_TRUE(App->ShowForm(persone.get(), false, false));
    persone->hide();
    // A form without a keyword cannot be looked up, and it opens even while a list is in force.
    std::unique_ptr<vcl::TForm> blank(FormWithKeyword(""));
    EXPECT_TRUE(App->ShowForm(blank.get(), false, false));
    blank->hide();

    std::unique_ptr<vcl::TForm> fornitori(FormWithKeyword("frmFornitori"));
    QString shown;
    // The refusal is a message box shown from within ShowForm, so the reply has to be waiting
    // before the call.
    support::Answer(
        [&](vcl::TModalCall& call) {
            shown = call.Text;
            EXPECT_EQ(call.Kind, "MessageBox");
            return vcl::IDOK;
        },
        "refusal");
    EXPECT_FALSE(App->ShowForm(fornitori.get(), false, false));
    EXPECT_EQ(shown, QString::fromUtf8("Non sei abilitato all'uso di \"frmFornitori\""));
    // A refused form is also shrunk from 400 by 300 to 50 by 50 and stays hidden, so checking the
    // return value alone would miss part of the effect.
    EXPECT_EQ(fornitori->width(), 50);
    EXPECT_EQ(fornitori->height(), 50);
    EXPECT_FALSE(fornitori->isVisible());

    // One R, W or asterisk anywhere in the right is enough: "xR" opens the form and so does a
    // small "w". An entry that has none of them, such as "N" or the empty text, refuses it even
    // though the form is listed.
    const struct {
        const char* right;
        bool allowed;
    } rows[] = {{"w", true}, {"RW", true}, {"*", true}, {"xR", true}, {"", false}, {"N", false}, {"-", false}};
    for (const auto& row : rows) {
        // The list is emptied first so that the right of this row is the single entry for
        // frmProva.
        App->Rights.Clear();
        App->Rights.AddEntry("frmProva", row.right);
        std::unique_ptr<vcl::TForm> form(FormWithKeyword("frmProva"));
        // Only the refused rows open a dialog, so only they get a reply; a reply queued for an
        // allowed row would be left over for a later dialog.
        if (!row.allowed)
            support::AnswerWith(vcl::IDOK, "refusal");
        EXPECT_EQ(App->ShowForm(form.get(), false, false), row.allowed) << row.right;
        form->hide();
    }
    // The list still holds the "-" entry of the last row, yet a null form counts as a success and
    // no refusal is shown.
    EXPECT_TRUE(App->ShowForm(nullptr, true, false));
}

TEST_F(ApplicationTest, RightsRoundTripScrambledWithoutLineBreaks)
{
    clsStrings lines;
    lines.AddEntry("frmPersone", "R");
    lines.AddEntry("frmFornitori", "RW");
    // Forty more entries make the text long, so an encoding that wraps its output would bring in
    // line breaks and fail the check below.
    for (int i = 0; i < 40; ++i)
        lines.AddEntry(clsString("frmModulo") + i, "*");
    const clsString stored = App->ScrambleLines(lines);
    const std::string text = stored.ToStdString();
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(text.find("frmPersone"), std::string::npos) << "not stored as plain text";
    clsStrings back;
    ASSERT_TRUE(App->UnscrambleToLines(stored, back));
    ASSERT_EQ(back.Count(), lines.Count());
    // Entries are compared by position, so the round trip must keep their order as well as their
    // keys and values.
    for (int i = 0; i < lines.Count(); ++i) {
        EXPECT_STREQ(back.KeyAt(i)->Text(), lines.KeyAt(i)->Text());
        EXPECT_STREQ(back.GetValueAt(i).Text(), lines.GetValueAt(i).Text());
    }
    // Empty input is reported as a failure, not as a valid empty list, and the target stays
    // without entries.
    clsStrings none;
    EXPECT_FALSE(App->UnscrambleToLines("", none));
    EXPECT_EQ(none.Count(), 0);
}

// A key is 32 upper-case hexadecimal digits, which is room for 128 bits. Each call makes a new one
// and leaves it in DatabaseKey, so after two calls the member holds the second.
TEST_F(ApplicationTest, DatabaseKeysAreNewEachTime)
{
    const std::string first = App->NewDatabaseKey().ToStdString();
    const std::string second = App->NewDatabaseKey().ToStdString();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(second.size(), 32u);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos) << first;
    EXPECT_STREQ(App->DatabaseKey.Text(), second.c_str());
}

TEST_F(ApplicationTest, StartSetupToolStartsTheStandInWithItsParameters)
{
    const std::string folder = Folder.File("programma");
    std::filesystem::create_directories(folder);
    const std::string script = folder + "/Quarnevolo";
    const std::string out = Folder.File("argomenti.txt");
    {
        // The inner scope closes the stream, so the whole script is on disk before anything tries
        // to run it.
        std::ofstream file(script);
        // The script writes its arguments to a temporary name and renames it once complete. The
        // loop below can therefore find no file or a finished one, but not a half-written line.
        file << "#!/bin/sh\necho \"$@\" > " << out << ".tmp && mv " << out << ".tmp " << out << "\n";
    }
    // A newly written file has no execute permission, and without it the script could not be
    // started.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    condavero::ImpostaCartellaProgramma(folder);
    // The folder is handed over without a closing slash and read back with one, so callers can
    // append a file name directly.
    EXPECT_EQ(condavero::CartellaProgramma(), folder + "/");
    EXPECT_TRUE(clsVCLApplication::StartSetupTool("okclick"));
    // Starting the tool also asks the running program to end, which is seen here as the Terminated
    // state.
    EXPECT_TRUE(vcl::Application()->Terminated());
    std::string line;
    // The tool runs as a process of its own, so its output appears some time after the call. The
    // loop looks up to 200 times at 25 ms, about 5 seconds in all, and leaves as soon as a line is
    // read.
    for (int i = 0; i < 200 && line.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(out);
        std::getline(in, line);
    }
    EXPECT_EQ(line, "okclick");
    // The folder "vuota" is never created, so there is nothing to start and the call answers
    // false.
    condavero::ImpostaCartellaProgramma(Folder.File("vuota"));
    EXPECT_FALSE(clsVCLApplication::StartSetupTool("")) << "no set-up tool: the program goes on";
    // The program folder is set through a free function and not held by App, so TearDown would not
    // reset it for the tests that follow.
    condavero::ImpostaCartellaProgramma("");
}

TEST_F(ApplicationTest, KeypadDecimalKeyTypesACommaWhenAsked)
{
    QLineEdit edit;
    edit.show();
    // The hook belongs to the application-wide object and captures this fixture. It is cleared at
    // the end of the test, since an event arriving later would otherwise call into a destroyed
    // fixture.
    vcl::Application()->OnMessage = [this](QObject* receiver, QEvent* event, bool& handled) {
        App->FilterMessage(receiver, event, handled);
    };
    // The event is built by hand because both the keypad modifier and the auto-repeat flag matter
    // to the filter. sendEvent delivers it at once, so the text can be checked straight after the
    // call.
    const auto press = [&edit](bool autoRepeat) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."), autoRepeat);
        QApplication::sendEvent(&edit, &key);
    };
    App->SetDecimalPointIsComma(true);
    press(false);
    EXPECT_EQ(edit.text(), ",");
    press(true);
    EXPECT_EQ(edit.text(), ",.") << "auto-repeat is not rewritten";
    QTest::keyClicks(&edit, ".");
    EXPECT_EQ(edit.text(), ",..") << "the main keyboard's point stays";
    // With the option off, the same keypad key types its point again: the field goes from ",.." to
    // ",...".
    App->SetDecimalPointIsComma(false);
    press(false);
    EXPECT_EQ(edit.text(), ",...");
    vcl::Application()->OnMessage = nullptr;
}

// Records the keys it gets.
class KeyRecorder : public QWidget {
public:
    std::vector<int> Keys;

protected:
    // Keeps the key without calling the base class, whose handler would ignore the event and let
    // it travel on to a parent widget.
    void keyPressEvent(QKeyEvent* event) override { Keys.push_back(event->key()); }
};

TEST_F(ApplicationTest, AWheelNotchBecomesUpOrDown)
{
    KeyRecorder target;
    target.setFocusPolicy(Qt::StrongFocus);
    // setFocus takes effect only in an active window, so the widget is activated first.
    support::Activate(&target);
    target.setFocus();
    // As in the keypad test, this global hook captures the fixture and is removed before the test
    // ends.
    vcl::Application()->OnMessage = [this](QObject* receiver, QEvent* event, bool& handled) {
        App->FilterMessage(receiver, event, handled);
    };
    // Qt measures the wheel angle in eighths of a degree, so a delta of 120 is one usual notch of
    // 15 degrees; the sign gives the direction.
    const auto notch = [&target](int delta) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&target, &wheel);
    };
    // A MouseWheel of 1 reverses the direction: a delta of 120 gives Up with 0 and Down with 1,
    // and the negative delta gives the opposite pair.
    const struct {
        int mouseWheel;
        int delta;
        int key;
    } rows[] = {{0, 120, Qt::Key_Up}, {1, 120, Qt::Key_Down}, {0, -120, Qt::Key_Down}, {1, -120, Qt::Key_Up}};
    for (const auto& row : rows) {
        // The field is assigned directly, since SetMouseWheel would also write the choice to the
        // settings.
        App->MouseWheel = row.mouseWheel;
        target.Keys.clear();
        notch(row.delta);
        // A notch must give exactly one key, neither none nor a repeated one; the assertion also
        // guards the access to Keys[0] below.
        ASSERT_EQ(target.Keys.size(), 1u);
        EXPECT_EQ(target.Keys[0], row.key) << row.mouseWheel << " " << row.delta;
    }
    vcl::Application()->OnMessage = nullptr;
}

TEST_F(ApplicationTest, PrivacyConsent)
{
    // Refusing the first page: "0" and the closing notice.
    QStringList seen;
    // Two replies are queued in the order of the dialogs: No to the first page, then OK to the
    // notice. The size check on the list shows that the remaining pages were not opened after the
    // refusal.
    support::Answer([&](vcl::TModalCall& call) { seen << call.Text; return vcl::IDNO; }, "page 0");
    support::Answer([&](vcl::TModalCall& call) { seen << call.Text; return vcl::IDOK; }, "notice");
    EXPECT_FALSE(App->AskPrivacyConsent(false));
    EXPECT_STREQ(App->ReadSetting("privacy", "").Text(), "0");
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].startsWith("Informativa privacy: versione del 11 aprile 2023"));
    EXPECT_TRUE(seen[1].startsWith("Se non accetti non puoi utilizzare il programma e devi chiuderlo."));

    // A stored "0" does not settle the matter: the next call asks again from the start, and after
    // three accepted pages "6" is stored.
    for (int page = 0; page < 3; ++page)
        support::AnswerWith(vcl::IDYES, "page");
    EXPECT_TRUE(App->AskPrivacyConsent(false));
    EXPECT_STREQ(App->ReadSetting("privacy", "").Text(), "6");

    // With the argument true a single page is put to the user, even though an accepted consent is
    // already stored.
    support::AnswerWith(vcl::IDYES, "remote page");
    EXPECT_TRUE(App->AskPrivacyConsent(true));
}

// An archive of rows: key 5 and 9 have no parent.
class FakeArchive : public condavero::TFerroloArchive {
public:
    void SetArchive(const clsString& name) override { File = name.ToStdString(); }
    bool Connected() const override { return connected; }
    void SetConnected(bool value) override { connected = value; }
    void Reload(bool) override {}
    void Save() override { ++saves; }
    // Keeps the statement for the test and rewinds to the first row, so one FakeArchive can serve
    // several queries. The handle is 0 in every case, as there is a single result set.
    int SqlQuery(const clsString& select, const clsString&) override
    {
        Select = select.ToStdString();
        row = 0;
        return 0;
    }
    // With Keys empty the result is at its end straight away, which is how the case without
    // orphans is played.
    bool SqlEof(int) override { return row >= static_cast<int>(Keys.size()); }
    void SqlNext(int) override { ++row; }
    // Gives the key of the current row whatever field is asked for and remembers the field's name.
    // It must not be called once SqlEof is true, because row would then lie beyond Keys.
    int SqlGetIntFieldByName(int, const clsString& field, int) override
    {
        Field = field.ToStdString();
        return Keys[static_cast<std::size_t>(row)];
    }
    bool SqlExecute(const clsString& statement) override
    {
        Statements.push_back(statement.ToStdString());
        return true;
    }

    std::vector<int> Keys;
    std::string File, Select, Field;
    std::vector<std::string> Statements;
    bool connected = false;
    int saves = 0;
    int row = 0;
};

TEST_F(ApplicationTest, ArchiveOperationsAndOrphanRows)
{
    // No archive has been set yet, so these three calls must return without touching one.
    App->OpenArchive("nessuno.qfa");
    App->CloseArchive();
    App->DeleteOrphanRows("Righe", "idRiga", "Testate", "idTestata", "");

    FakeArchive archive;
    App->SetArchive(&archive);
    // FakeArchive starts disconnected, and closing it in that state must not save.
    App->CloseArchive();
    EXPECT_EQ(archive.saves, 0) << "a disconnected archive is left alone";
    App->OpenArchive("conti.qfa");
    EXPECT_EQ(archive.File, "conti.qfa");
    EXPECT_TRUE(archive.Connected());

    // The left join keeps the rows of Righe that have no match in Testate, and the condition picks
    // them out by a parent key of 0.
    App->DeleteOrphanRows("Righe", "idRiga", "Testate", "idTestata", "");
    EXPECT_EQ(archive.Select,
              "select * from Righe left join Testate on Righe.idTestata=Testate.idTestata where Testate.idTestata=0");
    EXPECT_TRUE(archive.Statements.empty()) << "no orphan, no deletion";

    archive.Keys = {5, 9};
    // The extra condition is appended to the query with " and ". That ending is 11 characters
    // long, hence the substr that looks at the tail alone.
    App->DeleteOrphanRows("Righe", "idRiga", "Testate", "idTestata", "Tipo=1");
    EXPECT_EQ(archive.Select.substr(archive.Select.size() - 11), " and Tipo=1");
    EXPECT_EQ(archive.Field, "Righe.idRiga");
    ASSERT_EQ(archive.Statements.size(), 1u);
    // The keys found are gathered with semicolons into one delete statement, so two orphans cost
    // one execution and not two.
    EXPECT_EQ(archive.Statements[0], "delete from Righe where idRiga=5;9");

    // Closing a connected archive saves it once and then leaves it disconnected.
    App->CloseArchive();
    EXPECT_EQ(archive.saves, 1);
    EXPECT_FALSE(archive.Connected());
    EXPECT_EQ(App->GetImage(64), nullptr);
}

// The voice documents as the helper library would receive them; the library itself answers as told.
class VoiceApplication : public clsVCLApplication {
public:
    using clsVCLApplication::clsVCLApplication;
    // Stands in for the call into the library: it takes the voice element apart into Sent and
    // returns Result. A request without that element still adds an entry, with empty fields, so
    // the size of Sent is the number of calls made.
    int CallHelperDll(const vornbase::clsXML& request, clsString&) override
    {
        vornbase::clsXML copy(request);
        const vornbase::clsXML* voice = copy.FindChild("voice");
        Sent.push_back(Voice{voice != nullptr ? voice->GetAttribute("engine").ToStdString() : "",
                             voice != nullptr ? voice->GetAttribute("command").ToStdString() : "",
                             voice != nullptr && copy.FindPath("voice/text") != nullptr,
                             voice != nullptr ? voice->GetChildValue("text").ToStdString() : ""});
        return Result;
    }
    // Counts the calls instead of opening an assistant, so a test can tell whether configuration
    // was asked for.
    int ConfigureVoiceAssistant() override
    {
        ++Configured;
        return 0;
    }
    struct Voice {
        std::string engine;
        std::string command;
        // Tells a request without a text element from one whose text is empty; the text field is
        // empty in both cases.
        bool hasText = false;
        std::string text;
    };
    std::vector<Voice> Sent;
    // The answer given to the caller: with 0 Speak succeeds, and the test that sets 4 sees it
    // fail.
    int Result = 0;
    int Configured = 0;
};

class VoiceTest : public ApplicationTest {
protected:
    // The base class builds a plain application, which is destroyed before the VoiceApplication is
    // created. In the other order the new object would be the second one alive and would not be
    // registered.
    void SetUp() override
    {
        ApplicationTest::SetUp();
        App.reset();
        Voice = new VoiceApplication("Condavero", "CV", "");
        App.reset(Voice);
    }
    // A second, typed pointer to the object App owns. It must not be deleted, and it has to be set
    // again whenever App is replaced.
    VoiceApplication* Voice = nullptr;
};

TEST_F(VoiceTest, TheTextGoesInTheVoiceMarkupOfTheSettings)
{
    clsVCLApplication::LoadVoiceSettings(Voice);
    EXPECT_FALSE(Voice->Speak("Nessuna voce", false)) << "off by default";
    EXPECT_TRUE(Voice->Sent.empty());
    Voice->SetVoiceActive(true);
    EXPECT_TRUE(Voice->IsVoiceActive());
    ASSERT_TRUE(Voice->Speak("Apri il file", false));
    ASSERT_EQ(Voice->Sent.size(), 1u);
    EXPECT_EQ(Voice->Sent[0].engine, "VOICE");
    EXPECT_EQ(Voice->Sent[0].command, "");
    // Pitch -8 and volume 70 are the loaded defaults. The word "file" goes out as "fail", a
    // spelling for the voice and not for the eye.
    EXPECT_EQ(Voice->Sent[0].text, "<voice required='Language=410;'><pitch absmiddle='-8'><volume level='70'>Apri il fail");

    // A pitch of 0 and a volume of 100 leave out their tags. Genders outside the range fall to its
    // nearest end: 7 is treated like 2 and -2 like 0. "file" is replaced as a whole word in any
    // case, so "profile" stays as it is.
    const struct {
        int gender, pitch, volume;
        const char* text;
        const char* markup;
    } rows[] = {
        {0, 0, 100, "Un FILE e un file", "<voice required='Language=410;'>Un fail e un fail"},
        {1, 3, 40, "Maschile", "<voice required='Language=410;Gender=Male'><pitch absmiddle='3'><volume level='40'>Maschile"},
        {2, 0, 100, "Femminile", "<voice required='Language=410;Gender=Female'>Femminile"},
        {7, 0, 100, "Oltre", "<voice required='Language=410;Gender=Female'>Oltre"},
        {-2, 0, 100, "Sotto", "<voice required='Language=410;'>Sotto"},
        {0, 0, 100, "profile", "<voice required='Language=410;'>profile"},
    };
    for (const auto& row : rows) {
        Voice->Sent.clear();
        Voice->VoceGenere = row.gender;
        Voice->VocePitch = row.pitch;
        Voice->VoceVolume = row.volume;
        // Neighbouring rows carry different texts, because the same text spoken twice within the
        // interval would be dropped and nothing sent.
        ASSERT_TRUE(Voice->Speak(row.text, false)) << row.text;
        ASSERT_EQ(Voice->Sent.size(), 1u) << row.text;
        EXPECT_EQ(Voice->Sent[0].text, row.markup);
    }

    Voice->Sent.clear();
    // An empty text with the second argument true sends the STOP command, and the third argument
    // sends TEST. Neither request carries a text element, not even when a text was passed.
    EXPECT_TRUE(Voice->Speak("", true));
    EXPECT_TRUE(Voice->Speak("Prova di voce", false, true));
    ASSERT_EQ(Voice->Sent.size(), 2u);
    EXPECT_EQ(Voice->Sent[0].command, "STOP");
    EXPECT_FALSE(Voice->Sent[0].hasText);
    EXPECT_EQ(Voice->Sent[1].command, "TEST");
    EXPECT_FALSE(Voice->Sent[1].hasText);

    Voice->Result = 4;
    EXPECT_FALSE(Voice->Speak("Senza scheda audio", false)) << "a failed request answers false";
    Voice->SetVoiceActive(false);
    // Cleared after the voice is switched off, so that the list holds just what the two calls
    // below might send.
    Voice->Sent.clear();
    EXPECT_FALSE(Voice->Speak("Spenta", false));
    EXPECT_FALSE(Voice->Speak("", true));
    EXPECT_TRUE(Voice->Sent.empty()) << "voice off: nothing is sent";
}

TEST_F(VoiceTest, TheSameTextIsNotRepeatedWithinTheInterval)
{
    Voice->SetVoiceActive(true);
    // A minute is far longer than the test takes, so the refusals below do not depend on the speed
    // of the machine.
    Voice->VoceIntervallo = 60000;
    EXPECT_TRUE(Voice->Speak("Ripetuto una volta", false));
    EXPECT_FALSE(Voice->Speak("Ripetuto una volta", false));
    EXPECT_FALSE(Voice->Speak("RIPETUTO UNA VOLTA", false)) << "another case is the same text";
    EXPECT_EQ(Voice->Sent.size(), 1u);
    // Only the last spoken text is remembered. This one replaces it, so the first text may be
    // spoken again although its minute has not passed.
    EXPECT_TRUE(Voice->Speak("Altro testo", false));
    EXPECT_TRUE(Voice->Speak("Ripetuto una volta", false)) << "another text came between";

    Voice->VoceIntervallo = 30;
    EXPECT_TRUE(Voice->Speak("Dopo la pausa", false));
    EXPECT_FALSE(Voice->Speak("Dopo la pausa", false));
    // Twice the 30 ms interval, so the pause has run out before the text is tried again.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_TRUE(Voice->Speak("Dopo la pausa", false)) << "after the interval it is spoken again";
    // Five requests went out: the first text twice, the other text once and "Dopo la pausa" twice.
    EXPECT_EQ(Voice->Sent.size(), 5u);
}

TEST_F(VoiceTest, TheSettingsAreKeptInRangeAndSurviveARestart)
{
    clsVCLApplication::LoadVoiceSettings(Voice);
    EXPECT_EQ(Voice->Configured, 1) << "never stored: the assistant is configured first";
    EXPECT_FALSE(Voice->VoceAttiva);
    EXPECT_FALSE(Voice->VoceErrori);
    EXPECT_EQ(Voice->VoceAttesa, 10000);
    EXPECT_EQ(Voice->VoceIntervallo, 1000);
    EXPECT_EQ(Voice->VoceVolume, 70);
    EXPECT_EQ(Voice->VocePitch, -8);

    // Volume is held between 0 and 100 and pitch between -10 and 10: 250 becomes 100 and -12
    // becomes -10. An empty stored value is not read as 0 but gives the defaults 70 and -8.
    const struct {
        const char* volume;
        const char* pitch;
        int expectedVolume, expectedPitch;
    } rows[] = {{"250", "15", 100, 10}, {"-3", "-12", 0, -10}, {"99", "9", 99, 9}, {"", "", 70, -8}};
    for (const auto& row : rows) {
        EXPECT_TRUE(Voice->WriteSetting("VoceAttiva", "TRUE"));
        EXPECT_TRUE(Voice->WriteSetting("VoceVolume", row.volume));
        EXPECT_TRUE(Voice->WriteSetting("VocePitch", row.pitch));
        clsVCLApplication::LoadVoiceSettings(Voice);
        EXPECT_EQ(Voice->VoceVolume, row.expectedVolume) << row.volume;
        EXPECT_EQ(Voice->VocePitch, row.expectedPitch) << row.pitch;
        EXPECT_TRUE(Voice->VoceAttiva) << "any case of \"true\"";
    }
    EXPECT_EQ(Voice->Configured, 1) << "stored: not asked again";

    Voice->VoceErrori = true;
    Voice->VoceAvvisi = false;
    Voice->VoceHint = true;
    Voice->VoceBeep = false;
    Voice->VoceGenere = 2;
    Voice->VoceAttesa = 7000;
    Voice->VoceIntervallo = 1500;
    Voice->VoceVolume = 35;
    Voice->VocePitch = -3;
    // Comes after the assignments because switching the voice stores all the voice settings
    // together; a field changed later would not reach the file.
    Voice->SetVoiceActive(true);
    // This destroys the object Voice points to, so the pointer is renewed before its next use.
    App.reset();
    Voice = new VoiceApplication("Condavero", "CV", "");
    App.reset(Voice);
    clsVCLApplication::LoadVoiceSettings(Voice);
    // The new object has its own counter, and it stays at 0 because the settings are found in the
    // file.
    EXPECT_EQ(Voice->Configured, 0);
    EXPECT_TRUE(Voice->VoceAttiva);
    EXPECT_TRUE(Voice->VoceErrori);
    EXPECT_FALSE(Voice->VoceAvvisi);
    EXPECT_TRUE(Voice->VoceHint);
    EXPECT_FALSE(Voice->VoceBeep);
    EXPECT_EQ(Voice->VoceGenere, 2);
    EXPECT_EQ(Voice->VoceAttesa, 7000);
    EXPECT_EQ(Voice->VoceIntervallo, 1500);
    EXPECT_EQ(Voice->VoceVolume, 35);
    EXPECT_EQ(Voice->VocePitch, -3);
    // The voice switches are stored as the words "true" and "false", unlike bDecimalPointIsComma,
    // which is stored as "1".
    EXPECT_STREQ(Voice->ReadSetting("VoceBeep", "").Text(), "false");
}

}  // namespace
