/*
 * Asks for the settings of the spoken messages and writes them to the application object. Prepara
 * copies that object's voice fields into the controls, and ApplicaImpostazioni copies them back.
 * The trial button and Conferma both go through ApplicaImpostazioni, so settings tried out stay in
 * force even if the dialog is then cancelled. The sentence for the trial lives in a function-level
 * static and outlasts the form.
 */
#include "screen/common/forms/ChiediAssistente.h"

#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornGridContainer.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace condavero {

namespace {

// The sentence last tried, kept for the next showing.
QString& TestoProva()
{
    // Returned by reference so that cmdVoceClick can replace it. It lasts as long as the program
    // runs and starts from this sentence again at the next start.
    static QString testo = QStringLiteral("Buon lavoro con Condavero!");
    return testo;
}

Elemento Spunta(const char* nome, const char* testo, const char* suggerimento, vcl::TCheckBox** membro)
{
    return Componente<vcl::TCheckBox>(nome, membro, [testo, suggerimento](vcl::TCheckBox& spunta) {
        spunta.SetCaption(QString::fromUtf8(testo));
        spunta.SetHint(QString::fromUtf8(suggerimento));
        spunta.adjustSize();
    });
}

// Fixes the range when the slider is built; QSlider then holds any value set later within minimo
// and massimo.
Elemento Cursore(const char* nome, TTrackBar** membro, int minimo, int massimo, int pagina, int tacche)
{
    return Componente<TTrackBar>(nome, membro, [=](TTrackBar& cursore) {
        cursore.setOrientation(Qt::Horizontal);
        cursore.setRange(minimo, massimo);
        cursore.setPageStep(pagina);
        cursore.setTickInterval(tacche);
        cursore.setTickPosition(QSlider::TicksBelow);
        cursore.resize(260, 28);
    });
}

Elemento Pulsante(const char* nome, const char* testo, vcl::TButton** membro, std::function<void()> clic)
{
    return Componente<vcl::TButton>(nome, membro, [testo, clic](vcl::TButton& pulsante) {
        pulsante.SetCaption(QString::fromUtf8(testo));
        pulsante.resize(110, 26);
        pulsante.OnClick = [clic](QObject*) { clic(); };
    });
}

// May give null; the callers test it before use.
clsVCLApplication* Applicazione()
{
    return clsVCLApplication::Application();
}

}  // namespace

// Reads the whole number at the start of a text and ignores what follows: "1500 ms" gives 1500,
// "12.5" gives 12, and "abc" or an empty text gives 0. The result lies between 0 and INT_MAX.
int MillisecondiTesto(const QString& testo)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch trovato = numero.match(testo);
    if (!trovato.hasMatch())
        return 0;
    // The pattern guarantees digits, so the conversion fails only for a number too long for 64
    // bits. The sign then decides: a huge negative gives 0, a huge positive INT_MAX.
    bool ok = false;
    const long long valore = trovato.captured(1).toLongLong(&ok);
    if (!ok)
        return testo.trimmed().startsWith(QLatin1Char('-')) ? 0 : INT_MAX;
    // The cast is valid only after the clamp: -20 becomes 0 and 5000000000 becomes INT_MAX instead
    // of wrapping round.
    return static_cast<int>(std::clamp<long long>(valore, 0, INT_MAX));
}

TfrmChiediAssistente::TfrmChiediAssistente(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmChiediAssistente"));
    SetCaption(QStringLiteral("Assistente vocale"));
    resize(560, 640);
    vgcMain->SetColumnCount(1);
    const auto millisecondi = [this](const char* nome, vcl::TEdit** membro, const char* suggerimento) {
        return CasellaInvio(nome, membro, [suggerimento](vcl::TEdit& edit) {
            edit.SetHint(QString::fromUtf8(suggerimento));
            edit.resize(120, 24);
        });
    };
    // The buttons enter VociGenere in the order they are built, and that position is the number
    // stored in VoceGenere. Reordering them would change the meaning of a setting already stored.
    const auto voce = [this](const char* testo) {
        return Componente<vcl::TRadioButton>(nullptr, nullptr, [this, testo](vcl::TRadioButton& pulsante) {
            pulsante.SetCaption(QString::fromLatin1(testo));
            VociGenere.push_back(&pulsante);
        });
    };
    ComponiForm(vgcMain, nullptr, Liberi({
        Componente<vcl::TPageControl>("pag", &pag, [](vcl::TPageControl& pagine) {
            pagine.setTabPosition(QTabWidget::South);
            pagine.resize(450, 580);
        }),
    }));
    // Needs pag, which the ComponiForm call above has just set, so the two calls cannot change
    // places.
    ComponiPagine(pag, nullptr, {Pagina{"tbsVoce", "Voce", Colonna({
        Componente<vcl::TPanel>("panTitolo", &panTitolo, [](vcl::TPanel& titolo) {
            titolo.SetCaption(QStringLiteral("configurazione dell'assistente vocale"));
            titolo.SetBevelOuter(vcl::bvRaised);
            titolo.SetColor(0xEFD8B3);
            titolo.setFixedHeight(28);
        }),
        Contenitore<TVornGridContainer>("vgcVoce", &vgcVoce, [](TVornGridContainer& griglia) {
            // Captions go in the left column and controls in the right. The empty sizers among the
            // options hold the left cell, so the check boxes stay one under the other.
            GrigliaDomande(griglia, 8);
            griglia.AutoSizeColumn = 1;
        }, Liberi({
            Scritta(QStringLiteral("Opzioni ")),
            Spunta("ckVoceAttiva", "attiva la voce", "attiva la voce in tutto il programma", &ckVoceAttiva),
            Componente<TVornNullSizer>(nullptr),
            Spunta("ckVoceErrori", "messaggi di errore", "attiva la voce per i messaggi di errore", &ckVoceErrori),
            Componente<TVornNullSizer>(nullptr),
            Spunta("ckVoceAvvisi", "messaggi di avviso", "attiva la voce per gli avvisi", &ckVoceAvvisi),
            Componente<TVornNullSizer>(nullptr),
            Spunta("ckVoceHint", "suggerimenti automatici",
                   "attiva la voce per i suggerimenti automatici (questo \u00e8 un \"suggerimento automatico\")",
                   &ckVoceHint),
            Componente<TVornNullSizer>(nullptr),
            Spunta("ckBeep", "bip semplici", "attiva/disattiva i bip semplici (non vocali)", &ckBeep),
            Pulsante("cmdInfo", "installa voce", &cmdInfo, [] { ApriConShell(kPaginaVoci, std::string()); }),
            Contenitore<vcl::TGroupBox>("rdgVoceGenere", &rdgVoceGenere,
                                        [](vcl::TGroupBox& gruppo) { gruppo.resize(260, 96); }, Colonna({
                voce("voce predefinita di sistema"),
                voce("voce maschile"),
                voce("voce femminile"),
            })),
            Scritta(QStringLiteral("Attesa nel ricalcolo")),
            millisecondi("txtVoceAttesa", &txtVoceAttesa,
                         "millisecondi di intervallo nel messaggio di attesa durante operazioni lunghe"),
            Scritta(QStringLiteral("Intervallo ripetizioni")),
            millisecondi("txtVoceIntervallo", &txtVoceIntervallo,
                         "millisecondi di attesa tra un messaggio vocale ed il seguente di uguale contenuto"),
            Scritta(QStringLiteral("Volume")),
            Cursore("trkVoceVolume", &trkVoceVolume, 0, 100, 5, 10),
            Scritta(QStringLiteral("Intonazione")),
            Cursore("trkVocePitch", &trkVocePitch, -10, 10, 1, 1),
            Pulsante("cmdVoce", "prova la voce", &cmdVoce, [this] { cmdVoceClick(); }),
            Componente<vcl::TMemo>("txtVoce", &txtVoce, [](vcl::TMemo& memo) { memo.resize(260, 48); }),
        }), 1),
    }, {.margini = 0}), &tbsVoce}});
    // Switching the voice off confirms at once: the settings are applied and the dialog closes.
    // Switching it on leaves the dialog open for the other choices.
    ckVoceAttiva->OnClick = [this](QObject*) {
        if (!ckVoceAttiva->Checked())
            Conferma();
    };
}

// Runs at each showing, so changes left in the controls by a cancelled showing are replaced with
// the application's values. Without an application the controls stay as they are.
void TfrmChiediAssistente::Prepara()
{
    clsVCLApplication* app = Applicazione();
    if (app == nullptr)
        return;
    ckVoceAttiva->SetChecked(app->IsVoiceActive());
    ckVoceErrori->SetChecked(app->VoceErrori);
    ckVoceAvvisi->SetChecked(app->VoceAvvisi);
    ckVoceHint->SetChecked(app->VoceHint);
    ckBeep->SetChecked(app->VoceBeep);
    // There are three buttons, so a stored number outside 0 to 2 is brought to the nearest end: 5
    // selects the third and -1 the first. Without the clamp the index could fall outside the
    // vector.
    VociGenere[static_cast<std::size_t>(std::clamp(app->VoceGenere, 0, 2))]->SetChecked(true);
    txtVoceAttesa->SetText(QString::number(app->VoceAttesa));
    txtVoceIntervallo->SetText(QString::number(app->VoceIntervallo));
    // The slider holds its value within its range, so a stored volume of 130 shows as 100, and 100
    // is what ApplicaImpostazioni writes back.
    trkVoceVolume->setValue(app->VoceVolume);
    trkVocePitch->setValue(app->VocePitch);
    txtVoce->SetText(TestoProva());
}

// Gives the position of the selected button, the inverse of the selection made in Prepara; with
// none selected it gives 0, the system voice.
int TfrmChiediAssistente::GenereScelto() const
{
    for (std::size_t n = 0; n < VociGenere.size(); ++n)
        if (VociGenere[n]->Checked())
            return static_cast<int>(n);
    return 0;
}

void TfrmChiediAssistente::ApplicaImpostazioni()
{
    clsVCLApplication* app = Applicazione();
    if (app == nullptr)
        return;
    app->VoceErrori = ckVoceErrori->Checked();
    app->VoceAvvisi = ckVoceAvvisi->Checked();
    app->VoceHint = ckVoceHint->Checked();
    app->VoceBeep = ckBeep->Checked();
    app->VoceGenere = GenereScelto();
    // Free text is accepted here: MillisecondiTesto turns whatever was typed into a valid number,
    // so no message is needed and confirming cannot be refused.
    app->VoceAttesa = MillisecondiTesto(txtVoceAttesa->Text());
    app->VoceIntervallo = MillisecondiTesto(txtVoceIntervallo->Text());
    app->VocePitch = trkVocePitch->value();
    app->VoceVolume = trkVoceVolume->value();
    // Comes last, when the other fields already hold the new settings.
    app->SetVoiceActive(ckVoceAttiva->Checked());
}

void TfrmChiediAssistente::cmdVoceClick()
{
    // The settings go in before speaking, so the trial is heard with the values now in the
    // controls and not with the earlier ones.
    ApplicaImpostazioni();
    // Only the trial keeps the sentence; one that is typed and merely confirmed is replaced by the
    // former sentence at the next showing.
    TestoProva() = txtVoce->Text();
    if (clsVCLApplication* app = Applicazione()) {
        app->Speak(vornbase::clsString(), true);
        app->Speak(FromQtString(TestoProva()), false);
    }
}

void TfrmChiediAssistente::Conferma()
{
    ApplicaImpostazioni();
    clsVCLApplication* app = Applicazione();
    // Asked after ApplicaImpostazioni, so it reflects the new choice: the spoken confirmation is
    // skipped when the voice has just been switched off.
    if (app != nullptr && app->IsVoiceActive()) {
        app->Speak(vornbase::clsString(), true);
        // The byte E8 is the accented letter in Latin-1, as in the messages of the other dialogs.
        app->Speak(vornbase::clsString("La voce \xE8 attiva."), false);
    }
    // Outside the condition, so the dialog closes as confirmed also with the voice off or without
    // an application.
    ConfermaBase();
}

}  // namespace condavero
