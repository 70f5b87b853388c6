#include "screen/common/forms/ChiediAssistente.h"

#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/controls/VornGridContainer.h"

#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace condavero {

namespace {

// The sentence last tried, kept for the next showing.
QString& TestoProva()
{
    static QString testo = QStringLiteral("Buon lavoro con Condavero!");
    return testo;
}

TStaticText* Etichetta(QWidget* parent, const QString& testo)
{
    return new TStaticText(parent, testo);
}

vcl::TCheckBox* Spunta(QWidget* parent, const char* nome, const QString& testo, const QString& suggerimento)
{
    auto* spunta = new vcl::TCheckBox(parent);
    spunta->SetName(QString::fromLatin1(nome));
    spunta->SetCaption(testo);
    spunta->SetHint(suggerimento);
    spunta->adjustSize();
    return spunta;
}

TTrackBar* Cursore(QWidget* parent, const char* nome, int minimo, int massimo, int pagina, int tacche)
{
    auto* cursore = new TTrackBar(parent);
    cursore->setOrientation(Qt::Horizontal);
    cursore->SetName(QString::fromLatin1(nome));
    cursore->setRange(minimo, massimo);
    cursore->setPageStep(pagina);
    cursore->setTickInterval(tacche);
    cursore->setTickPosition(QSlider::TicksBelow);
    cursore->resize(260, 28);
    return cursore;
}

clsVCLApplication* Applicazione()
{
    return clsVCLApplication::Application();
}

}  // namespace

int MillisecondiTesto(const QString& testo)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch trovato = numero.match(testo);
    if (!trovato.hasMatch())
        return 0;
    bool ok = false;
    const long long valore = trovato.captured(1).toLongLong(&ok);
    if (!ok)
        return testo.trimmed().startsWith(QLatin1Char('-')) ? 0 : INT_MAX;
    return static_cast<int>(std::clamp<long long>(valore, 0, INT_MAX));
}

TfrmChiediAssistente::TfrmChiediAssistente(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmChiediAssistente"));
    SetCaption(QStringLiteral("Assistente vocale"));
    resize(560, 640);
    vgcMain->SetColumnCount(1);
    pag = new vcl::TPageControl(vgcMain);
    pag->SetName(QStringLiteral("pag"));
    pag->setTabPosition(QTabWidget::South);
    pag->resize(450, 580);
    tbsVoce = pag->AddPage(QStringLiteral("tbsVoce"), QStringLiteral("Voce"));
    auto* colonna = new QVBoxLayout(tbsVoce);
    colonna->setContentsMargins(0, 0, 0, 0);
    panTitolo = new vcl::TPanel(tbsVoce);
    panTitolo->SetName(QStringLiteral("panTitolo"));
    panTitolo->SetCaption(QStringLiteral("configurazione dell'assistente vocale"));
    panTitolo->SetBevelOuter(vcl::bvRaised);
    panTitolo->SetColor(0xEFD8B3);
    panTitolo->setFixedHeight(28);
    colonna->addWidget(panTitolo);
    vgcVoce = new TVornGridContainer(tbsVoce);
    vgcVoce->SetName(QStringLiteral("vgcVoce"));
    vgcVoce->SetBevelOuter(vcl::bvNone);
    vgcVoce->SetColumnCount(2);
    vgcVoce->SetMarginTop(10);
    vgcVoce->SetMarginLeft(10);
    vgcVoce->SetMarginRight(10);
    vgcVoce->SetMarginBottom(10);
    vgcVoce->SetMarginColumns(8);
    vgcVoce->SetMarginRows(8);
    vgcVoce->AutoSizeColumn = 1;
    colonna->addWidget(vgcVoce, 1);

    Etichetta(vgcVoce, QStringLiteral("Opzioni "));
    ckVoceAttiva = Spunta(vgcVoce, "ckVoceAttiva", QStringLiteral("attiva la voce"),
                          QStringLiteral("attiva la voce in tutto il programma"));
    new TVornNullSizer(vgcVoce);
    ckVoceErrori = Spunta(vgcVoce, "ckVoceErrori", QStringLiteral("messaggi di errore"),
                          QStringLiteral("attiva la voce per i messaggi di errore"));
    new TVornNullSizer(vgcVoce);
    ckVoceAvvisi = Spunta(vgcVoce, "ckVoceAvvisi", QStringLiteral("messaggi di avviso"),
                          QStringLiteral("attiva la voce per gli avvisi"));
    new TVornNullSizer(vgcVoce);
    ckVoceHint = Spunta(vgcVoce, "ckVoceHint", QStringLiteral("suggerimenti automatici"),
                        QStringLiteral("attiva la voce per i suggerimenti automatici (questo \u00e8 un "
                                       "\"suggerimento automatico\")"));
    new TVornNullSizer(vgcVoce);
    ckBeep = Spunta(vgcVoce, "ckBeep", QStringLiteral("bip semplici"),
                    QStringLiteral("attiva/disattiva i bip semplici (non vocali)"));

    cmdInfo = new vcl::TButton(vgcVoce);
    cmdInfo->SetName(QStringLiteral("cmdInfo"));
    cmdInfo->SetCaption(QStringLiteral("installa voce"));
    cmdInfo->resize(110, 26);
    rdgVoceGenere = new vcl::TGroupBox(vgcVoce);
    rdgVoceGenere->SetName(QStringLiteral("rdgVoceGenere"));
    auto* voci = new QVBoxLayout(rdgVoceGenere);
    for (const char* voce : {"voce predefinita di sistema", "voce maschile", "voce femminile"}) {
        auto* pulsante = new vcl::TRadioButton(rdgVoceGenere);
        pulsante->SetCaption(QString::fromLatin1(voce));
        voci->addWidget(pulsante);
        VociGenere.push_back(pulsante);
    }
    rdgVoceGenere->resize(260, 96);

    Etichetta(vgcVoce, QStringLiteral("Attesa nel ricalcolo"));
    txtVoceAttesa = new vcl::TEdit(vgcVoce);
    txtVoceAttesa->SetName(QStringLiteral("txtVoceAttesa"));
    txtVoceAttesa->SetHint(
        QStringLiteral("millisecondi di intervallo nel messaggio di attesa durante operazioni lunghe"));
    txtVoceAttesa->resize(120, 24);
    Etichetta(vgcVoce, QStringLiteral("Intervallo ripetizioni"));
    txtVoceIntervallo = new vcl::TEdit(vgcVoce);
    txtVoceIntervallo->SetName(QStringLiteral("txtVoceIntervallo"));
    txtVoceIntervallo->SetHint(
        QStringLiteral("millisecondi di attesa tra un messaggio vocale ed il seguente di uguale contenuto"));
    txtVoceIntervallo->resize(120, 24);
    Etichetta(vgcVoce, QStringLiteral("Volume"));
    trkVoceVolume = Cursore(vgcVoce, "trkVoceVolume", 0, 100, 5, 10);
    Etichetta(vgcVoce, QStringLiteral("Intonazione"));
    trkVocePitch = Cursore(vgcVoce, "trkVocePitch", -10, 10, 1, 1);

    cmdVoce = new vcl::TButton(vgcVoce);
    cmdVoce->SetName(QStringLiteral("cmdVoce"));
    cmdVoce->SetCaption(QStringLiteral("prova la voce"));
    cmdVoce->resize(110, 26);
    txtVoce = new vcl::TMemo(vgcVoce);
    txtVoce->SetName(QStringLiteral("txtVoce"));
    txtVoce->resize(260, 48);

    for (vcl::TEdit* edit : {txtVoceAttesa, txtVoceIntervallo})
        edit->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
            txtInvioKeyDown(sender, key, shift);
        };
    ckVoceAttiva->OnClick = [this](QObject*) {
        if (!ckVoceAttiva->Checked())
            Conferma();
    };
    cmdVoce->OnClick = [this](QObject*) { cmdVoceClick(); };
    cmdInfo->OnClick = [](QObject*) { ApriConShell(kPaginaVoci, std::string()); };
}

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
    VociGenere[static_cast<std::size_t>(std::clamp(app->VoceGenere, 0, 2))]->SetChecked(true);
    txtVoceAttesa->SetText(QString::number(app->VoceAttesa));
    txtVoceIntervallo->SetText(QString::number(app->VoceIntervallo));
    trkVoceVolume->setValue(app->VoceVolume);
    trkVocePitch->setValue(app->VocePitch);
    txtVoce->SetText(TestoProva());
}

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
    app->VoceAttesa = MillisecondiTesto(txtVoceAttesa->Text());
    app->VoceIntervallo = MillisecondiTesto(txtVoceIntervallo->Text());
    app->VocePitch = trkVocePitch->value();
    app->VoceVolume = trkVoceVolume->value();
    app->SetVoiceActive(ckVoceAttiva->Checked());
}

void TfrmChiediAssistente::cmdVoceClick()
{
    ApplicaImpostazioni();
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
    if (app != nullptr && app->IsVoiceActive()) {
        app->Speak(vornbase::clsString(), true);
        app->Speak(vornbase::clsString("La voce \xE8 attiva."), false);
    }
    ConfermaBase();
}

}  // namespace condavero
