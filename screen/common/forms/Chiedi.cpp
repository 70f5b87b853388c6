/*
 * Builds the modal dialogs that ask for a value in the middle of a command and hand it back in
 * their own fields or controls. Mostra clears bConfermato, calls the virtual Prepara to fill the
 * boxes, shows the form and returns the flag. The confirm button and F10 both reach the virtual
 * Conferma; the overrides read the boxes, keep the dialog open on unreadable text and end in
 * ConfermaBase. The base constructor makes the button bar and the grid vgcMain, which derived
 * constructors fill. Four dialogs are kept in file-level pointers and reused, so their values last
 * between showings.
 */
#include "screen/common/forms/Chiedi.h"

#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/common/ServiziApplicazione.h"
#include "screen/controls/VornGridContainer.h"
#include "screen/common/forms/Scheda.h"
#include "engine/data/clsSmartDataSet.h"
#include "screen/platform/vcl/Application.h"

#include "engine/VornBase/clsString.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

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

// Usable by bare name in TfrmChiediDalAl; inside TfrmChiediData the member Data hides it, which is
// why that form calls TestoData itself.
QString Data(db::TDateTime date)
{
    return QString::fromStdString(TestoData(date));
}

// A typed "." becomes the decimal comma.
void VirgolaDecimale(vcl::TEdit* edit)
{
    // textEdited fires for typing only, not for setText, so the replacement below does not call
    // this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (!text.contains(QLatin1Char('.')))
            return;
        // setText moves the cursor to the end. One character replaces one character, so the old
        // position still fits the new text and typing can go on in the middle of a number.
        const int cursor = edit->cursorPosition();
        QString replaced = text;
        replaced.replace(QLatin1Char('.'), QLatin1Char(','));
        edit->setText(replaced);
        edit->setCursorPosition(cursor);
    });
}

// Eight digits alone: a date typed without its separators.
bool OttoCifre(const QString& text)
{
    // The comparison admits the plain digits 0 to 9 only; QChar::isDigit would also accept the
    // digits of other scripts.
    return text.size() == 8 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The whole number a code text holds; 0 for an empty text or one that is not a whole number.
int Intero(const QString& text)
{
    // toInt clears ok for an empty text, for stray characters and for a number beyond the range of
    // int, so all of these give 0 and a caller cannot tell them from a typed "0".
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

template <class Form> Form* Dialogo(QPointer<Form>& kept)
{
    // A QPointer turns null when its object is deleted, so a dialog destroyed elsewhere is built
    // anew on the next request instead of being used through a dangling pointer.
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

// One of the two buttons of the bar on the right.
Elemento Pulsante(const char* nome, const char* testo, const char* suggerimento, int alto, vcl::TButton** membro,
                  std::function<void()> clic)
{
    // The copy capture keeps the char pointers, not the characters, so the texts must outlive the
    // call; string literals do. The numbers fit the bar of 75 pixels: 3 + 69 leaves 3 on the
    // right, and a button at 3 with height 68 ends at 71, 3 pixels above the next one at 74.
    return Componente<vcl::TButton>(nome, membro, [=](vcl::TButton& pulsante) {
        pulsante.SetCaption(QString::fromUtf8(testo));
        pulsante.SetHint(QString::fromUtf8(suggerimento));
        pulsante.SetBounds(3, alto, 69, 68);
        pulsante.setFont(QFont(QStringLiteral("Verdana"), 8));
        pulsante.setCursor(Qt::PointingHandCursor);
        pulsante.OnClick = [clic](QObject*) { clic(); };
    });
}

QPointer<TfrmChiediDalAl> g_dalAl;
QPointer<TfrmChiediData> g_data;
QPointer<TfrmChiediDataImporto> g_dataImporto;
QPointer<TfrmChiediMinMax> g_minMax;

}  // namespace

// Takes no part in the Tab order, so the keyboard goes from field to field and skips the captions.
TStaticText::TStaticText(QWidget* parent, const QString& caption) : TWidget<QLabel>(parent)
{
    setText(caption);
    SetTabStop(false);
    adjustSize();
}

TUpDown::TUpDown(QWidget* parent) : TWidget<QWidget>(parent)
{
    SetTabStop(false);
    // Builds one arrow. Its click handler looks up OnClick at the moment of the click, so the
    // owner may assign OnClick after construction, and a click without a handler does nothing.
    const auto freccia = [this](const char* testo, int alto, int passo, vcl::TButton** membro) {
        return Componente<vcl::TButton>(nullptr, membro, [this, testo, alto, passo](vcl::TButton& pulsante) {
            pulsante.SetCaption(QString::fromUtf8(testo));
            pulsante.SetBounds(0, alto, 18, 13);
            pulsante.OnClick = [this, passo](QObject*) {
                if (OnClick)
                    OnClick(passo);
            };
        });
    };
    // The upper arrow passes +1 and the lower -1. Two buttons of 13 pixels, at 0 and 13, make up
    // the 26 pixels of height set below.
    ComponiForm(this, nullptr, Liberi({freccia("▲", 0, 1, &Su), freccia("▼", 13, -1, &Giu)}));
    resize(18, 26);
}

// Runs before the derived constructors, so vgcMain exists when they compose their fields into it.
// The button handlers call Conferma at click time, when virtual dispatch reaches the override of
// the finished dialog.
TfrmChiedi::TfrmChiedi(QWidget* owner) : TfrmDefaultForm(owner)
{
    SetCaption(QStringLiteral("Chiedi"));
    txtInvio->SetText(QStringLiteral("frmChiedi"));
    resize(460, 260);
    ComponiForm(this, nullptr, Liberi({
        Contenitore<vcl::TPanel>("tlbConferma", &tlbConferma, [](vcl::TPanel& barra) {
            barra.SetWidth(75);
            barra.SetAlign(vcl::alRight);
            barra.SetTabStop(false);
        }, Liberi({
            Pulsante("cmdChiediOk", " conferma ", "conferma", 3, &cmdChiediOk, [this] { Conferma(); }),
            Pulsante("cmdChiediAnnulla", "annulla", "esce senza confermare", 74, &cmdChiediAnnulla,
                     [this] { Annulla(); }),
        })),
        Componente<TVornGridContainer>("vgcMain", &vgcMain, [](TVornGridContainer& griglia) {
            GrigliaDomande(griglia, 4);
            griglia.SetAlign(vcl::alClient);
        }),
    }));
}

bool TfrmChiedi::Mostra(bool controllaDiritti)
{
    // A kept dialog still holds the flag of its last showing. Clearing it first makes a dialog
    // closed by any way other than ConfermaBase count as not confirmed.
    bConfermato = false;
    // The boxes are filled before the form appears, so a caller sets the fields that Prepara reads
    // before calling Mostra.
    Prepara();
    vgcMain->Resize();
    clsVCLApplication* app = clsVCLApplication::Application();
    if (controllaDiritti && app != nullptr) {
        // ShowForm answers false when the form was not shown; the caller then gets the same false
        // as for a cancelled dialog.
        if (!app->ShowForm(this, true, false))
            return false;
    } else {
        Hide();
        ShowModal();
    }
    return bConfermato;
}

// The base form has no values to check. An override stores its values first and calls ConfermaBase
// only when they are good; returning without that call leaves the dialog open.
void TfrmChiedi::Conferma()
{
    ConfermaBase();
}

void TfrmChiedi::ConfermaBase()
{
    // The flag is set before Close because Mostra returns it as soon as the modal showing ends.
    bConfermato = true;
    Close();
}

// Reads and checks nothing, so the dialog can be left even with unreadable text in its boxes.
void TfrmChiedi::Annulla()
{
    bConfermato = false;
    Close();
}

void TfrmChiedi::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10) {
        // The key takes the same virtual path as the button. The return keeps F10 from the
        // inherited key handling.
        vcl::Guarded(this, [&] { Conferma(); });
        return;
    }
    TfrmDefaultForm::keyPressEvent(event);
}

// Sets only the common layout. Forms that need another number of columns call SetColumnCount
// afterwards, as the period dialog does with 1 and the percentages with 4.
void TfrmChiedi::GrigliaDomande(TVornGridContainer& griglia, int spazio)
{
    griglia.SetBevelOuter(vcl::bvNone);
    griglia.SetColumnCount(2);
    griglia.SetMarginTop(10);
    griglia.SetMarginLeft(10);
    griglia.SetMarginRight(10);
    griglia.SetMarginBottom(10);
    griglia.SetMarginColumns(spazio);
    griglia.SetMarginRows(spazio);
}

// An empty text is useful too: it occupies a cell, so the component after it lands in the next
// column.
Elemento TfrmChiedi::Scritta(const QString& testo, TStaticText** membro, const char* nome)
{
    return Componente<TStaticText>(nome, membro, [testo](TStaticText& scritta) {
        scritta.setText(testo);
        scritta.adjustSize();
    });
}

Elemento TfrmChiedi::CasellaInvio(const char* nome, vcl::TEdit** membro, std::function<void(vcl::TEdit&)> prepara)
{
    return Componente<vcl::TEdit>(nome, membro, [this, prepara](vcl::TEdit& edit) {
        // prepara runs first and the key handler is assigned after it, so an OnKeyDown set inside
        // prepara would be replaced.
        prepara(edit);
        edit.OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
            txtInvioKeyDown(sender, key, shift);
        };
    });
}

Elemento TfrmChiedi::CampoImporto(const char* nome, vcl::TEdit** membro)
{
    return CasellaInvio(nome, membro, [](vcl::TEdit& edit) {
        // The starting "0" gives an amount box a number from the outset; a dialog with a value of
        // its own to propose overwrites it in Prepara.
        edit.SetText(QStringLiteral("0"));
        edit.resize(130, 24);
        VirgolaDecimale(&edit);
    });
}

// posto is relative to the container of the box: the period dialog puts two dates side by side in
// one panel, while the single date sits at 0, 0 of its own cell.
Elemento TfrmChiedi::DataChiesta(const char* nome, vcl::TEdit** membro, QPoint posto, bool conInvio)
{
    const auto prepara = [posto](vcl::TEdit& edit) {
        CasellaData(edit);
        edit.setFont(QFont(QStringLiteral("Verdana"), 12));
        edit.SetColor(vcl::clWhite);
        edit.resize(130, 28);
        edit.move(posto);
    };
    // Both branches prepare the box alike; only CasellaInvio adds the key handler. The period
    // dialog asks for it, the single date does not.
    return conInvio ? CasellaInvio(nome, membro, prepara) : Componente<vcl::TEdit>(nome, membro, prepara);
}

void CasellaData(vcl::TEdit& edit)
{
    edit.setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    vcl::TEdit* casella = &edit;
    // The test sees the whole text after each edit, so the separators come in with the eighth
    // digit. The result has ten characters and no longer matches OttoCifre, and setText does not
    // emit textEdited, so the handler cannot loop.
    QObject::connect(casella, &QLineEdit::textEdited, casella, [casella](const QString& text) {
        if (OttoCifre(text))
            casella->setText(text.left(2) + QLatin1Char('/') + text.mid(2, 2) + QLatin1Char('/') + text.mid(4));
    });
}

TfrmChiediDalAl::TfrmChiediDalAl(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmChiediDalAl"));
    SetCaption(QStringLiteral("Inserisci le date"));
    resize(520, 300);
    vgcMain->SetColumnCount(1);
    const char* const preimpostazioni[] = {"Oggi", "Mese corrente", "Anno corrente", "Esercizio corrente",
                                           "Gestione corrente", "Ieri", "Mese precedente", "Anno precedente",
                                           "Sempre"};
    std::vector<Cella> celle;
    // Remainder and quotient by 5 spread the nine presets over two groups: 0 to 4 get quotient 0,
    // 5 to 8 get quotient 1, so "Anno precedente" (7) lies at 2, 1. The builders hold the local
    // array by reference and must run before this constructor returns; the click handler keeps
    // only the index, which rdgImpostaClick switches on.
    for (int i = 0; i < 9; ++i)
        celle.push_back({i % 5, i / 5, Componente<vcl::TRadioButton>(nullptr, nullptr, [this, &preimpostazioni, i](
                                                                             vcl::TRadioButton& scelta) {
                             scelta.SetCaption(QString::fromUtf8(preimpostazioni[i]));
                             scelta.OnClick = [this, i](QObject*) { rdgImpostaClick(i); };
                             Preimpostazioni.push_back(&scelta);
                         })});
    ComponiForm(vgcMain, nullptr, Liberi({
        Contenitore<vcl::TPanel>(nullptr, &panDate, [](vcl::TPanel& date) {
            date.SetBevelOuter(vcl::bvNone);
            date.resize(400, 70);
        }, Liberi({
            Scritta(QStringLiteral("Dal")),
            Componente<TStaticText>(nullptr, nullptr, [](TStaticText& al) {
                al.setText(QStringLiteral("Al"));
                al.adjustSize();
                al.move(200, 0);
            }),
            DataChiesta("txtDal", &txtDal, {0, 20}, true),
            Componente<TUpDown>(nullptr, &updDal, [this](TUpDown& frecce) {
                // A date box is 130 pixels wide, so the arrows start 3 pixels after it: 0 + 130 +
                // 3 = 133 here and 200 + 130 + 3 = 333 for the second date.
                frecce.move(133, 21);
                frecce.OnClick = [this](int step) { Freccia(txtDal, step); };
            }),
            DataChiesta("txtAl", &txtAl, {200, 20}, true),
            Componente<TUpDown>(nullptr, &updAl, [this](TUpDown& frecce) {
                frecce.move(333, 21);
                frecce.OnClick = [this](int step) { Freccia(txtAl, step); };
            }),
        })),
        Contenitore<vcl::TGroupBox>("rdgImposta", &rdgImposta, [](vcl::TGroupBox& gruppo) { gruppo.resize(400, 150); },
                                    Reticolo(std::move(celle))),
    }));
}

// Writes the preset both to Dal and Al and to the two boxes. The boxes decide in the end, since
// Conferma reads them again, so a preset can still be corrected by hand. Dal and Al change at the
// click already, so a caller should use them only after Mostra has given true.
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
        // The financial year comes from the application's services; when there are none, both ends
        // fall back to a default date.
        Dal = servizi != nullptr ? servizi->InizioEsercizio() : db::TDateTime{};
        Al = servizi != nullptr ? servizi->FineEsercizio() : db::TDateTime{};
        break;
    case 4:
        Dal = servizi != nullptr ? servizi->InizioGestione() : db::TDateTime{};
        Al = servizi != nullptr ? servizi->FineGestione() : db::TDateTime{};
        break;
    case 5:
        // Val counts days, so subtracting 1 gives the day before, also across a month or a year.
        Dal = Al = db::TDateTime{oggi.Val - 1};
        break;
    case 6:
        // The day before the first of this month is the last day of the previous one, whatever its
        // length. On 15/03/2026 inizioMese is 01/03/2026, one day less is 28/02/2026, and
        // InizioMese of that gives 01/02/2026: the period runs from 01/02 to 28/02.
        Dal = InizioMese(db::TDateTime{inizioMese.Val - 1});
        Al = db::TDateTime{inizioMese.Val - 1};
        break;
    case 7:
        // The same step for years: in 2026, 01/01/2026 less one day is 31/12/2025, whose year
        // gives 01/01/2025 to 31/12/2025.
        Dal = InizioAnno(db::TDateTime{inizioAnno.Val - 1});
        Al = FineAnno(db::TDateTime{inizioAnno.Val - 1});
        break;
    case 8:
        // "Sempre" is a very wide period with two real ends, because Conferma refuses a box
        // without a readable date.
        Dal = TestoInDataCompatta("19000101");
        Al = TestoInDataCompatta("21001231");
        break;
    default:
        // An index outside 0 to 8 leaves both the fields and the boxes as they were.
        return;
    }
    txtDal->SetText(Data(Dal));
    txtAl->SetText(Data(Al));
}

// Works on the text of the box, not on Dal or Al, so it also moves a date just typed. A step of 1
// from 28/02/2026 gives 01/03/2026; a text that is no date stays untouched.
void TfrmChiediDalAl::Freccia(vcl::TEdit* edit, int step)
{
    db::TDateTime date;
    if (LeggiDataTesto(edit->Text(), date))
        edit->SetText(Data(db::TDateTime{date.Val + step}));
}

void TfrmChiediDalAl::Conferma()
{
    // Both dates are read into locals, so an unreadable "Al" does not leave a new Dal beside an
    // old Al.
    db::TDateTime dal;
    db::TDateTime al;
    // A date that cannot be read keeps the dialog open and says which one it is.
    for (const auto& [edit, date, nome] : {std::tuple{txtDal, &dal, "Dal"}, std::tuple{txtAl, &al, "Al"}})
        if (std::string motivo; !LeggiDataTesto(edit->Text(), *date, &motivo)) {
            const std::string scritto = FromQt(edit->Text().trimmed());
            // The reason is added only when something was typed. An empty box, or a mask holding
            // just its two separators, gets the message without the brackets.
            const std::string perche = scritto.empty() || scritto == "//" ? std::string() : " (" + motivo + ")";
            // The accented letter is the single byte E8, its Latin-1 code, while the captions go
            // through fromUtf8. The space after it ends the escape; a hexadecimal digit there
            // would be taken as part of the number.
            const std::string testo = std::string("La data \"") + nome + "\" non \xE8 valida" + perche +
                                      ": scrivila come gg/mm/aaaa o scegli un periodo qui sotto.";
            MostraMessaggio(vornbase::clsString(testo.c_str()), true, false);
            // The loop stops at the first bad date and puts the cursor there, so the user corrects
            // one box at a time.
            edit->setFocus();
            return;
        }
    Dal = dal;
    Al = al;
    ConfermaBase();
}

// Today is the first proposal. After that Data keeps the last confirmed date, which the next
// showing offers unless the caller sets another.
TfrmChiediData::TfrmChiediData(QWidget* owner) : TfrmChiedi(owner), Data(Oggi())
{
    SetName(QStringLiteral("frmChiediData"));
    SetCaption(QStringLiteral("Inserisci i dati richiesti"));
    ComponiForm(vgcMain, nullptr, Liberi({Scritta(QStringLiteral("Data")), DataChiesta("txtData", &txtData, {0, 0})}));
}

void TfrmChiediData::Prepara()
{
    // A Val of 0 stands for no date and shows an empty box, so the placeholder with the expected
    // format appears.
    txtData->SetText(Data.Val == 0 ? QString() : condavero::ToQt(TestoData(Data)));
}

void TfrmChiediData::Conferma()
{
    db::TDateTime date;
    // A text that is no date keeps the dialog open and says what was typed and why.
    if (std::string motivo; !LeggiDataTesto(txtData->Text(), date, &motivo)) {
        MostraMessaggio(vornbase::clsString(motivo.c_str()), true, false);
        txtData->setFocus();
        return;
    }
    // Reached only with a readable date; until then Data keeps its former value.
    Data = date;
    ConfermaBase();
}

// The base constructor has already put the date row into vgcMain, so these components follow it in
// the same two-column grid.
TfrmChiediDataImporto::TfrmChiediDataImporto(QWidget* owner) : TfrmChiediData(owner)
{
    SetName(QStringLiteral("frmChiediDataImporto"));
    SetCaption(QStringLiteral("frmChiediDataImporto"));
    resize(520, 380);
    vgcMain->AutoSizeColumn = 1;
    ComponiForm(vgcMain, nullptr, Liberi({
        Scritta(QStringLiteral("Importo")),
        CampoImporto("txtImporto", &txtImporto),
        Scritta(QStringLiteral("Conto")),
        Componente<vcl::TListBox>("lstConti", &lstConti, [this](vcl::TListBox& conti) {
            conti.resize(200, 120);
            // A click on an account confirms the whole dialog, so the list serves as the last step
            // after date and amount. If either of those is unreadable, the dialog stays open.
            conti.OnClick = [this](QObject*) { Conferma(); };
        }),
        Scritta(QString()),
        Componente<vcl::TMemo>("memNote", &memNote, [](vcl::TMemo& note) {
            // A text to read, not an answer. Prepara does not touch it, so it stays from one
            // showing to the next until a caller changes it.
            note.SetReadOnly(true);
            note.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            note.resize(200, 60);
        }),
    }));
}

void TfrmChiediDataImporto::Prepara()
{
    // The inherited step fills the date box; without it the date would not be renewed from Data.
    TfrmChiediData::Prepara();
    QString amount = QString::fromStdString(Importo.ToString());
    // ToString writes a decimal point, while this box works with the comma.
    amount.replace(QLatin1Char('.'), QLatin1Char(','));
    txtImporto->SetText(amount);
    lstConti->clear();
    // lstConti and Conti run in parallel: row n of the list has its id in Conti[n]. They must be
    // emptied and filled together, or Conferma would pick the id of another account.
    Conti.clear();
    ServiziApplicazione* servizi = Servizi();
    const int condominio = servizi != nullptr ? servizi->IdCondominio() : 0;
    // The accounts are read again at each showing, so changes made in the meantime appear. Without
    // services the id is 0.
    clsSmartDataSet conti(Unisci({"select idConto,Nome from Conti where idCondominio=", std::to_string(condominio),
                                  " order by Nome"}),
                          false);
    while (!conti.Eof()) {
        lstConti->addItem(ToQt(conti.GetString("Nome")));
        Conti.push_back(conti.GetInt("idConto"));
        // The id has just been appended, so size - 1 is the row of this account. The account
        // chosen last time, or set by the caller, is selected again.
        if (Conti.back() == idConto)
            lstConti->SetItemIndex(static_cast<int>(Conti.size()) - 1);
        conti.Next();
    }
}

void TfrmChiediDataImporto::Conferma()
{
    db::Currency importo;
    if (!LeggiImportoTesto(txtImporto->Text(), importo)) {
        MostraMessaggio(ImportoTestoNonValido(txtImporto->Text()), true, false);
        return;
    }
    // Amount and account are stored before the inherited Conferma checks the date, so they may be
    // new while the dialog is still open. They count once Mostra has given true.
    Importo = importo;
    const int row = lstConti->ItemIndex();
    // ItemIndex is negative when no row is selected; idConto then becomes 0, meaning no account.
    idConto = row >= 0 && row < static_cast<int>(Conti.size()) ? Conti[static_cast<std::size_t>(row)] : 0;
    TfrmChiediData::Conferma();
}

TfrmChiediMinMax::TfrmChiediMinMax(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmChiediMinMax"));
    SetCaption(QStringLiteral("Inserisci importo minimo e massimo"));
    ComponiForm(vgcMain, nullptr, Liberi({
        Scritta(QStringLiteral("Minimo")),
        CampoImporto("txtMin", &txtMin),
        Scritta(QStringLiteral("Massimo")),
        CampoImporto("txtMax", &txtMax),
    }));
    // The maximum follows each change of the minimum: typing 100 above shows 100 below. A maximum
    // of 250 typed afterwards stays until the minimum changes again, so the minimum is best
    // entered first. The connection needs the boxes, which ComponiForm has just created.
    connect(txtMin, &QLineEdit::textChanged, this, [this](const QString& text) { txtMax->SetText(text); });
}

void TfrmChiediMinMax::Conferma()
{
    // Locals again: Minimo and Massimo change together, after both texts have been read.
    db::Currency minimo;
    db::Currency massimo;
    for (const auto& [casella, importo] : {std::pair{txtMin, &minimo}, std::pair{txtMax, &massimo}})
        if (!LeggiImportoTesto(casella->Text(), *importo)) {
            MostraMessaggio(ImportoTestoNonValido(casella->Text()), true, false);
            return;
        }
    Minimo = minimo;
    Massimo = massimo;
    ConfermaBase();
}

// Has no Conferma of its own, so confirming checks nothing and the caller reads the answers from
// the boxes. Four columns put two pairs of caption and field on each row.
TfrmChiediPercentuali::TfrmChiediPercentuali(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmChiediPercentuali"));
    SetCaption(QStringLiteral("Percentuali"));
    resize(620, 220);
    vgcMain->SetColumnCount(4);
    // A plain box: unlike CampoImporto it starts without "0" and does not turn a typed point into
    // a comma.
    const auto percentuale = [this](const char* nome, vcl::TEdit** membro, const char* suggerimento = "") {
        return CasellaInvio(nome, membro, [suggerimento](vcl::TEdit& edit) {
            edit.SetHint(QString::fromUtf8(suggerimento));
            edit.resize(90, 24);
        });
    };
    ComponiForm(vgcMain, nullptr, Liberi({
        Scritta(QStringLiteral("% Ritenuta")),
        percentuale("txtPercRitenuta", &txtPercRitenuta),
        Scritta(QStringLiteral("Bollo forfettari €")),
        percentuale("txtBollo", &txtBollo),
        Scritta(QStringLiteral("% IVA")),
        percentuale("txtPercIVA", &txtPercIVA),
        Scritta(QStringLiteral("Codice forfettari")),
        percentuale("txtCodiceCU06", &txtCodiceCU06, "codice per i forfettari (12 dal 2022)"),
        Scritta(QStringLiteral("% Contributo Cassa")),
        percentuale("txtPercCassa", &txtPercCassa),
        Scritta(QStringLiteral("Codice bollo")),
        percentuale("txtCodiceBollo", &txtCodiceBollo, "codice bollo per i forfettari (8 dal 2022)"),
        Scritta(QString()),
        Componente<vcl::TCheckBox>("ckRitenutaSuCassa", &ckRitenutaSuCassa, [](vcl::TCheckBox& spunta) {
            spunta.SetCaption(QStringLiteral("ritenuta sul contributo"));
            spunta.adjustSize();
        }),
        // The container lays out whole rows only: two empty cells complete the check box's row.
        Scritta(QString()),
        Scritta(QString()),
    }));
    // textChanged also reports texts set by the program, so the rule applies when a caller fills
    // these boxes too.
    for (vcl::TEdit* e : {txtBollo, txtCodiceCU06, txtCodiceBollo})
        connect(e, &QLineEdit::textChanged, this, [this] { RegolaForfettari(); });
    OnActivate = [this](QObject*) { txtPercRitenuta->setFocus(); };
}

// An empty, unreadable or zero stamp duty leaves everything alone. Setting a code emits
// textChanged and comes back here, but a filled code is no longer 0, so the nesting ends by
// itself. While a duty is present, emptying a code box fills it again at once.
void TfrmChiediPercentuali::RegolaForfettari()
{
    db::Currency bollo;
    if (!LeggiImportoTesto(txtBollo->Text(), bollo) || bollo.Val == 0)
        return;
    txtPercRitenuta->SetText(QStringLiteral("0"));
    txtPercIVA->SetText(QStringLiteral("0"));
    txtPercCassa->SetText(QStringLiteral("0"));
    if (Intero(txtCodiceCU06->Text()) == 0)
        txtCodiceCU06->SetText(QStringLiteral("24"));
    // Only a missing code is filled: an empty box becomes 8, a code already typed, such as 5, is
    // kept.
    if (Intero(txtCodiceBollo->Text()) == 0)
        txtCodiceBollo->SetText(QStringLiteral("8"));
}

TfrmChiediValore::TfrmChiediValore(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmChiediValore"));
    SetCaption(QStringLiteral("Inserisci il dato richiesto"));
    vgcMain->SetColumnCount(1);
    vgcMain->AutoSizeColumn = 0;
    const auto riquadro = [](const char* nome, TStaticText** membro) {
        return Componente<TStaticText>(nome, membro, [](TStaticText& testo) {
            testo.setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // A label does not paint its background by default; without this the Window colour set
            // below would not show.
            testo.setAutoFillBackground(true);
            QPalette palette = testo.palette();
            palette.setColor(QPalette::Window, QColor(234, 244, 251));
            testo.setPalette(palette);
            testo.resize(300, 40);
        });
    };
    ComponiForm(vgcMain, nullptr, Liberi({
        riquadro("lbl", &lbl),
        Componente<vcl::TComboBox>("cmb", &cmb, [](vcl::TComboBox& scelte) {
            // This style lets the user type a text that is not in the list as well as choose one.
            scelte.SetStyle(vcl::csDropDown);
            scelte.resize(300, 24);
        }),
        riquadro("lblAiuto", &lblAiuto),
    }));
    // CasellaInvio builds edits only, so the combo box gets the same key handler here.
    cmb->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        txtInvioKeyDown(sender, key, shift);
    };
}

void TfrmChiediValore::ImpostaRichiesta(const QString& caption, const QString& prompt, const QString& choices)
{
    SetCaption(caption);
    // The first carriage return splits the prompt: "Nome", return, "come sul documento" puts
    // "Nome" in lbl and the rest in lblAiuto. Later returns stay in the help text; without one the
    // help is emptied, so that of an earlier question does not remain.
    const qsizetype cr = prompt.indexOf(QChar(13));
    lbl->setText(cr < 0 ? prompt : prompt.left(cr));
    lblAiuto->setText(cr < 0 ? QString() : prompt.mid(cr + 1));
    if (choices.isEmpty()) {
        // The text is saved before the list is emptied and written back after it, so a value the
        // caller has already proposed survives.
        const QString text = cmb->Text();
        cmb->SetItems({});
        cmb->SetText(text);
        return;
    }
    const QStringList pieces = choices.split(QChar(13));
    cmb->SetItems(pieces);
    // choices is not empty here, so split gives at least one piece and front is valid. The first
    // choice becomes the proposed answer.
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
