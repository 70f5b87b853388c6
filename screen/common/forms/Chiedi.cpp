#include "screen/common/forms/Chiedi.h"

#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/common/ServiziApplicazione.h"
#include "screen/controls/VornGridContainer.h"
#include "engine/data/clsSmartDataSet.h"
#include "screen/platform/vcl/Application.h"

#include "engine/VornBase/clsString.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>

#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace condavero {

namespace {

// Joins the pieces into one text.
std::string Unisci(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    for (std::string_view piece : pieces)
        text += piece;
    return text;
}

QString Data(db::TDateTime date)
{
    return QString::fromStdString(TestoData(date));
}

// A typed "." becomes the decimal comma.
void VirgolaDecimale(vcl::TEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (!text.contains(QLatin1Char('.')))
            return;
        const int cursor = edit->cursorPosition();
        QString replaced = text;
        replaced.replace(QLatin1Char('.'), QLatin1Char(','));
        edit->setText(replaced);
        edit->setCursorPosition(cursor);
    });
}

// The whole number a code text holds; 0 for an empty text or one that is not a whole number.
int Intero(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

template <class Form> Form* Dialogo(QPointer<Form>& kept)
{
    if (kept.isNull()) {
        kept = new Form();
        static bool routine = false;
        if (!routine) {
            routine = true;
            qAddPostRoutine([] {
                delete frmChiediDalAl();
                delete frmChiediData();
                delete frmChiediDataImporto();
                delete frmChiediMinMax();
            });
        }
    }
    return kept.data();
}

QPointer<TfrmChiediDalAl> g_dalAl;
QPointer<TfrmChiediData> g_data;
QPointer<TfrmChiediDataImporto> g_dataImporto;
QPointer<TfrmChiediMinMax> g_minMax;

}  // namespace

TStaticText::TStaticText(QWidget* parent, const QString& caption) : TWidget<QLabel>(parent)
{
    setText(caption);
    SetTabStop(false);
    adjustSize();
}

TUpDown::TUpDown(QWidget* parent) : TWidget<QWidget>(parent)
{
    SetTabStop(false);
    Su = new vcl::TButton(this);
    Su->SetCaption(QStringLiteral("▲"));
    Su->SetBounds(0, 0, 18, 13);
    Su->OnClick = [this](QObject*) {
        if (OnClick)
            OnClick(1);
    };
    Giu = new vcl::TButton(this);
    Giu->SetCaption(QStringLiteral("▼"));
    Giu->SetBounds(0, 13, 18, 13);
    Giu->OnClick = [this](QObject*) {
        if (OnClick)
            OnClick(-1);
    };
    resize(18, 26);
}

TfrmChiedi::TfrmChiedi(QWidget* owner) : TfrmDefaultForm(owner)
{
    SetCaption(QStringLiteral("Chiedi"));
    txtInvio->SetText(QStringLiteral("frmChiedi"));
    resize(460, 260);
    tlbConferma = new vcl::TPanel(this);
    tlbConferma->SetName(QStringLiteral("tlbConferma"));
    tlbConferma->SetWidth(75);
    tlbConferma->SetAlign(vcl::alRight);
    tlbConferma->SetTabStop(false);
    cmdChiediOk = new vcl::TButton(tlbConferma);
    cmdChiediOk->SetName(QStringLiteral("cmdChiediOk"));
    cmdChiediOk->SetCaption(QStringLiteral(" conferma "));
    cmdChiediOk->SetHint(QStringLiteral("conferma"));
    cmdChiediOk->SetBounds(3, 3, 69, 68);
    cmdChiediOk->setFont(QFont(QStringLiteral("Verdana"), 8));
    cmdChiediOk->setCursor(Qt::PointingHandCursor);
    cmdChiediOk->OnClick = [this](QObject*) { Conferma(); };
    cmdChiediAnnulla = new vcl::TButton(tlbConferma);
    cmdChiediAnnulla->SetName(QStringLiteral("cmdChiediAnnulla"));
    cmdChiediAnnulla->SetCaption(QStringLiteral("annulla"));
    cmdChiediAnnulla->SetHint(QStringLiteral("esce senza confermare"));
    cmdChiediAnnulla->SetBounds(3, 74, 69, 68);
    cmdChiediAnnulla->setFont(QFont(QStringLiteral("Verdana"), 8));
    cmdChiediAnnulla->setCursor(Qt::PointingHandCursor);
    cmdChiediAnnulla->OnClick = [this](QObject*) { Annulla(); };
    vgcMain = new TVornGridContainer(this);
    vgcMain->SetName(QStringLiteral("vgcMain"));
    vgcMain->SetBevelOuter(vcl::bvNone);
    vgcMain->SetColumnCount(2);
    vgcMain->SetMarginTop(10);
    vgcMain->SetMarginLeft(10);
    vgcMain->SetMarginRight(10);
    vgcMain->SetMarginBottom(10);
    vgcMain->SetMarginColumns(4);
    vgcMain->SetMarginRows(4);
    vgcMain->SetAlign(vcl::alClient);
}

bool TfrmChiedi::Mostra(bool controllaDiritti)
{
    bConfermato = false;
    Prepara();
    vgcMain->Resize();
    clsVCLApplication* app = clsVCLApplication::Application();
    if (controllaDiritti && app != nullptr) {
        if (!app->ShowForm(this, true, false))
            return false;
    } else {
        Hide();
        ShowModal();
    }
    return bConfermato;
}

void TfrmChiedi::Conferma()
{
    ConfermaBase();
}

void TfrmChiedi::ConfermaBase()
{
    bConfermato = true;
    Close();
}

void TfrmChiedi::Annulla()
{
    bConfermato = false;
    Close();
}

void TfrmChiedi::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10) {
        vcl::Guarded(this, [&] { Conferma(); });
        return;
    }
    TfrmDefaultForm::keyPressEvent(event);
}

vcl::TEdit* TfrmChiedi::NuovaData(QWidget* parent, const QString& name)
{
    auto* edit = new vcl::TEdit(parent);
    edit->SetName(name);
    edit->setInputMask(QStringLiteral("99/99/0000;_"));
    edit->setFont(QFont(QStringLiteral("Verdana"), 12));
    edit->SetColor(vcl::clWhite);
    edit->resize(130, 28);
    return edit;
}

TfrmChiediDalAl::TfrmChiediDalAl(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmChiediDalAl"));
    SetCaption(QStringLiteral("Inserisci le date"));
    resize(520, 300);
    vgcMain->SetColumnCount(1);
    panDate = new vcl::TPanel(vgcMain);
    panDate->SetBevelOuter(vcl::bvNone);
    panDate->resize(400, 70);
    new TStaticText(panDate, QStringLiteral("Dal"));
    auto* al = new TStaticText(panDate, QStringLiteral("Al"));
    al->move(200, 0);
    txtDal = NuovaData(panDate, QStringLiteral("txtDal"));
    txtDal->move(0, 20);
    updDal = new TUpDown(panDate);
    updDal->move(133, 21);
    txtAl = NuovaData(panDate, QStringLiteral("txtAl"));
    txtAl->move(200, 20);
    updAl = new TUpDown(panDate);
    updAl->move(333, 21);
    updDal->OnClick = [this](int step) { Freccia(txtDal, step); };
    updAl->OnClick = [this](int step) { Freccia(txtAl, step); };
    for (vcl::TEdit* edit : {txtDal, txtAl})
        edit->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
            txtInvioKeyDown(sender, key, shift);
        };

    rdgImposta = new vcl::TGroupBox(vgcMain);
    rdgImposta->SetName(QStringLiteral("rdgImposta"));
    rdgImposta->resize(400, 150);
    auto* layout = new QGridLayout(rdgImposta);
    const char* const captions[] = {"Oggi",         "Mese corrente", "Anno corrente",   "Esercizio corrente", "Gestione corrente",
                                    "Ieri",         "Mese precedente", "Anno precedente", "Sempre"};
    for (int i = 0; i < 9; ++i) {
        auto* button = new vcl::TRadioButton(rdgImposta);
        button->SetCaption(QString::fromUtf8(captions[i]));
        button->OnClick = [this, i](QObject*) { rdgImpostaClick(i); };
        layout->addWidget(button, i % 5, i / 5);
        Preimpostazioni.push_back(button);
    }
}

void TfrmChiediDalAl::rdgImpostaClick(int index)
{
    const db::TDateTime oggi = Oggi();
    const db::TDateTime inizioMese = InizioMese(oggi);
    const db::TDateTime inizioAnno = InizioAnno(oggi);
    ServiziApplicazione* servizi = Servizi();
    switch (index) {
    case 0:
        Dal = Al = oggi;
        break;
    case 1:
        Dal = inizioMese;
        Al = FineMese(oggi);
        break;
    case 2:
        Dal = inizioAnno;
        Al = FineAnno(oggi);
        break;
    case 3:
        Dal = servizi != nullptr ? servizi->InizioEsercizio() : db::TDateTime{};
        Al = servizi != nullptr ? servizi->FineEsercizio() : db::TDateTime{};
        break;
    case 4:
        Dal = servizi != nullptr ? servizi->InizioGestione() : db::TDateTime{};
        Al = servizi != nullptr ? servizi->FineGestione() : db::TDateTime{};
        break;
    case 5:
        Dal = Al = db::TDateTime{oggi.Val - 1};
        break;
    case 6:
        Dal = InizioMese(db::TDateTime{inizioMese.Val - 1});
        Al = db::TDateTime{inizioMese.Val - 1};
        break;
    case 7:
        Dal = InizioAnno(db::TDateTime{inizioAnno.Val - 1});
        Al = FineAnno(db::TDateTime{inizioAnno.Val - 1});
        break;
    case 8:
        Dal = TestoInDataCompatta("19000101");
        Al = TestoInDataCompatta("21001231");
        break;
    default:
        return;
    }
    txtDal->SetText(Data(Dal));
    txtAl->SetText(Data(Al));
}

void TfrmChiediDalAl::Freccia(vcl::TEdit* edit, int step)
{
    db::TDateTime date;
    if (LeggiDataTesto(edit->Text(), date))
        edit->SetText(Data(db::TDateTime{date.Val + step}));
}

void TfrmChiediDalAl::Conferma()
{
    db::TDateTime dal;
    db::TDateTime al;
    if (!LeggiDataTesto(txtDal->Text(), dal) || !LeggiDataTesto(txtAl->Text(), al))
        return;
    Dal = dal;
    Al = al;
    ConfermaBase();
}

TfrmChiediData::TfrmChiediData(QWidget* owner) : TfrmChiedi(owner), Data(db::Now())
{
    SetName(QStringLiteral("frmChiediData"));
    SetCaption(QStringLiteral("Inserisci i dati richiesti"));
    new TStaticText(vgcMain, QStringLiteral("Data"));
    txtData = NuovaData(vgcMain, QStringLiteral("txtData"));
}

void TfrmChiediData::Prepara()
{
    txtData->SetText(Data.Val == 0 ? QString() : condavero::ToQt(TestoData(Data)));
}

void TfrmChiediData::Conferma()
{
    db::TDateTime date;
    if (!LeggiDataTesto(txtData->Text(), date)) {
        EmettiBeep();
        return;
    }
    Data = date;
    ConfermaBase();
}

TfrmChiediDataImporto::TfrmChiediDataImporto(QWidget* owner) : TfrmChiediData(owner)
{
    SetName(QStringLiteral("frmChiediDataImporto"));
    SetCaption(QStringLiteral("frmChiediDataImporto"));
    resize(520, 380);
    vgcMain->AutoSizeColumn = 1;
    new TStaticText(vgcMain, QStringLiteral("Importo"));
    txtImporto = new vcl::TEdit(vgcMain);
    txtImporto->SetName(QStringLiteral("txtImporto"));
    txtImporto->SetText(QStringLiteral("0"));
    txtImporto->resize(130, 24);
    VirgolaDecimale(txtImporto);
    txtImporto->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        txtInvioKeyDown(sender, key, shift);
    };
    new TStaticText(vgcMain, QStringLiteral("Conto"));
    lstConti = new vcl::TListBox(vgcMain);
    lstConti->SetName(QStringLiteral("lstConti"));
    lstConti->resize(200, 120);
    lstConti->OnClick = [this](QObject*) { Conferma(); };
    new TStaticText(vgcMain, QString());
    memNote = new vcl::TMemo(vgcMain);
    memNote->SetName(QStringLiteral("memNote"));
    memNote->SetReadOnly(true);
    memNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memNote->resize(200, 60);
}

void TfrmChiediDataImporto::Prepara()
{
    TfrmChiediData::Prepara();
    QString amount = QString::fromStdString(Importo.ToString());
    amount.replace(QLatin1Char('.'), QLatin1Char(','));
    txtImporto->SetText(amount);
    lstConti->clear();
    Conti.clear();
    ServiziApplicazione* servizi = Servizi();
    const int condominio = servizi != nullptr ? servizi->IdCondominio() : 0;
    clsSmartDataSet conti(Unisci({"select idConto,Nome from Conti where idCondominio=", std::to_string(condominio),
                                  " order by Nome"}),
                          false);
    while (!conti.Eof()) {
        lstConti->addItem(ToQt(conti.GetString("Nome")));
        Conti.push_back(conti.GetInt("idConto"));
        if (Conti.back() == idConto)
            lstConti->SetItemIndex(static_cast<int>(Conti.size()) - 1);
        conti.Next();
    }
}

void TfrmChiediDataImporto::Conferma()
{
    db::Currency importo;
    if (!LeggiImportoTesto(txtImporto->Text(), importo)) {
        MostraEccezione(
            EConvertError(Unisci({"'", FromQt(txtImporto->Text()), "' non è un valore in virgola mobile valido"})));
        return;
    }
    Importo = importo;
    const int row = lstConti->ItemIndex();
    idConto = row >= 0 && row < static_cast<int>(Conti.size()) ? Conti[static_cast<std::size_t>(row)] : 0;
    TfrmChiediData::Conferma();
}

TfrmChiediMinMax::TfrmChiediMinMax(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmChiediMinMax"));
    SetCaption(QStringLiteral("Inserisci importo minimo e massimo"));
    new TStaticText(vgcMain, QStringLiteral("Minimo"));
    txtMin = new vcl::TEdit(vgcMain);
    txtMin->SetName(QStringLiteral("txtMin"));
    txtMin->SetText(QStringLiteral("0"));
    txtMin->resize(130, 24);
    new TStaticText(vgcMain, QStringLiteral("Massimo"));
    txtMax = new vcl::TEdit(vgcMain);
    txtMax->SetName(QStringLiteral("txtMax"));
    txtMax->SetText(QStringLiteral("0"));
    txtMax->resize(130, 24);
    VirgolaDecimale(txtMin);
    VirgolaDecimale(txtMax);
    connect(txtMin, &QLineEdit::textChanged, this, [this](const QString& text) { txtMax->SetText(text); });
    for (vcl::TEdit* edit : {txtMin, txtMax})
        edit->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
            txtInvioKeyDown(sender, key, shift);
        };
}

void TfrmChiediMinMax::Conferma()
{
    db::Currency minimo;
    db::Currency massimo;
    if (!db::Currency::FromText(txtMin->Text().trimmed().toStdString(), minimo) ||
        !db::Currency::FromText(txtMax->Text().trimmed().toStdString(), massimo))
        return;
    Minimo = minimo;
    Massimo = massimo;
    ConfermaBase();
}

TfrmChiediPercentuali::TfrmChiediPercentuali(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmChiediPercentuali"));
    SetCaption(QStringLiteral("Percentuali"));
    resize(620, 220);
    vgcMain->SetColumnCount(4);
    const auto edit = [&](const char* caption, const char* name, const char* hint) {
        new TStaticText(vgcMain, QString::fromUtf8(caption));
        auto* e = new vcl::TEdit(vgcMain);
        e->SetName(QString::fromLatin1(name));
        e->SetHint(QString::fromUtf8(hint));
        e->resize(90, 24);
        e->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
            txtInvioKeyDown(sender, key, shift);
        };
        return e;
    };
    txtPercRitenuta = edit("% Ritenuta", "txtPercRitenuta", "");
    txtBollo = edit("Bollo forfettari €", "txtBollo", "");
    txtPercIVA = edit("% IVA", "txtPercIVA", "");
    txtCodiceCU06 = edit("Codice forfettari", "txtCodiceCU06", "codice per i forfettari (12 dal 2022)");
    txtPercCassa = edit("% Contributo Cassa", "txtPercCassa", "");
    txtCodiceBollo = edit("Codice bollo", "txtCodiceBollo", "codice bollo per i forfettari (8 dal 2022)");
    new TStaticText(vgcMain, QString());
    ckRitenutaSuCassa = new vcl::TCheckBox(vgcMain);
    ckRitenutaSuCassa->SetName(QStringLiteral("ckRitenutaSuCassa"));
    ckRitenutaSuCassa->SetCaption(QStringLiteral("ritenuta sul contributo"));
    ckRitenutaSuCassa->adjustSize();
    // The container lays out whole rows only: two empty cells complete the check box's row.
    new TStaticText(vgcMain, QString());
    new TStaticText(vgcMain, QString());
    for (vcl::TEdit* e : {txtBollo, txtCodiceCU06, txtCodiceBollo})
        connect(e, &QLineEdit::textChanged, this, [this] { RegolaForfettari(); });
    OnActivate = [this](QObject*) { txtPercRitenuta->setFocus(); };
}

void TfrmChiediPercentuali::RegolaForfettari()
{
    QString bollo = txtBollo->Text().trimmed();
    bollo.replace(QLatin1Char(','), QLatin1Char('.'));
    if (std::atof(bollo.toStdString().c_str()) == 0)
        return;
    txtPercRitenuta->SetText(QStringLiteral("0"));
    txtPercIVA->SetText(QStringLiteral("0"));
    txtPercCassa->SetText(QStringLiteral("0"));
    if (Intero(txtCodiceCU06->Text()) == 0)
        txtCodiceCU06->SetText(QStringLiteral("24"));
    if (Intero(txtCodiceBollo->Text()) == 0)
        txtCodiceBollo->SetText(QStringLiteral("8"));
}

TfrmChiediValore::TfrmChiediValore(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmChiediValore"));
    SetCaption(QStringLiteral("Inserisci il dato richiesto"));
    vgcMain->SetColumnCount(1);
    vgcMain->AutoSizeColumn = 0;
    lbl = new TStaticText(vgcMain, QString());
    lbl->SetName(QStringLiteral("lbl"));
    cmb = new vcl::TComboBox(vgcMain);
    cmb->SetName(QStringLiteral("cmb"));
    cmb->SetStyle(vcl::csDropDown);
    cmb->resize(300, 24);
    lblAiuto = new TStaticText(vgcMain, QString());
    lblAiuto->SetName(QStringLiteral("lblAiuto"));
    for (TStaticText* text : {lbl, lblAiuto}) {
        text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        text->setAutoFillBackground(true);
        QPalette palette = text->palette();
        palette.setColor(QPalette::Window, QColor(234, 244, 251));
        text->setPalette(palette);
        text->resize(300, 40);
    }
    cmb->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        txtInvioKeyDown(sender, key, shift);
    };
}

void TfrmChiediValore::ImpostaRichiesta(const QString& caption, const QString& prompt, const QString& choices)
{
    SetCaption(caption);
    const qsizetype cr = prompt.indexOf(QChar(13));
    lbl->setText(cr < 0 ? prompt : prompt.left(cr));
    lblAiuto->setText(cr < 0 ? QString() : prompt.mid(cr + 1));
    if (choices.isEmpty()) {
        const QString text = cmb->Text();
        cmb->SetItems({});
        cmb->SetText(text);
        return;
    }
    const QStringList pieces = choices.split(QChar(13));
    cmb->SetItems(pieces);
    cmb->SetText(pieces.front());
}

TfrmChiediDalAl* frmChiediDalAl()
{
    return Dialogo(g_dalAl);
}

TfrmChiediData* frmChiediData()
{
    return Dialogo(g_data);
}

TfrmChiediDataImporto* frmChiediDataImporto()
{
    return Dialogo(g_dataImporto);
}

TfrmChiediMinMax* frmChiediMinMax()
{
    return Dialogo(g_minMax);
}

}  // namespace condavero
