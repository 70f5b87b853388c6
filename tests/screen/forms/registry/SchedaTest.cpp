/*
 * Checks how ComponiScheda turns a table of rows into named widgets placed in a QFormLayout. Each
 * test composes a small table on an empty page, then looks up the widgets by name and type through
 * the returned ComponentiScheda and inspects their properties and their place in the layout. A
 * table row normally becomes a form row, but one marked `accanto` joins the line above, so the
 * number of form rows can be lower than that of table rows. EtichettaDi is the common probe for
 * placement: it tells a labelled row, an unlabelled one, a spanning one and an absent widget
 * apart.
 */
#include "screen/common/forms/Scheda.h"

#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/Navigatore.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <stdexcept>

namespace {

using namespace condavero;
using enum TipoRiga;

// Three entries, which is the ItemCount expected of the radio group built from them.
constexpr VoceScelta kVoci[] = {{"1", "Uno"}, {"2", "Due"}, {"3", "Tre"}};

// The label text of the form row holding the widget, or "<intera>" when the widget spans its row.
QString EtichettaDi(QFormLayout* campi, QWidget* widget)
{
    // A negative row means not found yet; getWidgetPosition leaves it at -1 for a widget that is
    // not itself an item of the form layout.
    int riga = -1;
    QFormLayout::ItemRole ruolo = QFormLayout::LabelRole;
    campi->getWidgetPosition(widget, &riga, &ruolo);
    if (riga < 0) {
        // A component sharing its line sits in a nested layout, so the form's cells are searched
        // one level down. For cmdMail beside txtMail, the box in the field cell of row 0 contains
        // it, and the answer is that row's label, "EMail". A widget inside a panel is not found
        // this way, because the panel's item has no layout() of its own: ask for the panel
        // instead.
        for (int i = 0; i < campi->rowCount() && riga < 0; ++i)
            for (QFormLayout::ItemRole r : {QFormLayout::FieldRole, QFormLayout::SpanningRole})
                if (QLayoutItem* voce = campi->itemAt(i, r); voce != nullptr && voce->layout() != nullptr &&
                                                             voce->layout()->indexOf(widget) >= 0) {
                    riga = i;
                    ruolo = r;
                }
    }
    // Kept distinct from the empty string, which means that the widget is there but its row has no
    // label.
    if (riga < 0)
        return QStringLiteral("<assente>");
    if (ruolo == QFormLayout::SpanningRole)
        return QStringLiteral("<intera>");
    // The label cell may be empty, and itemAt then returns null, so it is checked before widget()
    // is called. Without a label, or with one that is not a QLabel, the result is an empty string.
    auto* etichetta = qobject_cast<QLabel*>(campi->itemAt(riga, QFormLayout::LabelRole) != nullptr
                                                ? campi->itemAt(riga, QFormLayout::LabelRole)->widget()
                                                : nullptr);
    return etichetta != nullptr ? etichetta->text() : QString();
}

class SchedaTest : public ::testing::Test {
protected:
    // Must be declared before Campi, whose initializer takes its address. The page owns the layout
    // and the widgets in it, so nothing is deleted by hand, and each test gets a fresh page.
    QWidget Pagina;
    QFormLayout* Campi = new QFormLayout(&Pagina);
};

TEST_F(SchedaTest, EachKindIsMadeNamedAndPlacedInTheTablesOrder)
{
    const ComponentiScheda fatti = ComponiScheda(&Pagina, Campi, nullptr, {
        {Titolo,     "panTitolo",  "dati"},
        {Campo,      "txtNome",    "Nome",    "Nome"},
        {Memo,       "memBrevi",   "Brevi",   "Brevi"},
        {Testo,      "memNote",    "Note",    "Note",  {.altezza = 90}},
        {Spunta,     "ckAttivo",   "attivo",  "bAttivo"},
        {Elenco,     "lkcmbConto", "Conto",   "idConto"},
        {Scelta,     "rdgTipo",    "Tipo",    "Tipo",  {.voci = kVoci, .colonne = 3}},
        {Comando,    "cmdVai",     "vai"},
        {Edit,       "txtCerca",   "Cerca"},
        {Nota,       "lbNota",     "una nota"},
        {Navigatore, "dbnav"},
    });
    // No row here is marked `accanto`, so the eleven table rows give eleven form rows.
    EXPECT_EQ(Campi->rowCount(), 11);
    EXPECT_EQ(fatti.Di<vcl::TPanel>("panTitolo")->Caption(), QStringLiteral("dati"));
    EXPECT_EQ(fatti.Di<vcl::TDBEdit>("txtNome")->objectName(), QStringLiteral("txtNome"));
    EXPECT_EQ(fatti.Di<vcl::TDBMemo>("memBrevi")->maximumHeight(), 80) << "the memo's own height";
    // Here the height comes from the row's `altezza`, unlike the memo above, which gives none.
    EXPECT_EQ(fatti.Di<vcl::TDBRichEdit>("memNote")->maximumHeight(), 90);
    EXPECT_EQ(fatti.Di<vcl::TDBCheckBox>("ckAttivo")->text(), QStringLiteral("attivo"));
    EXPECT_NE(fatti.Di<vcl::TDBLookupComboBox>("lkcmbConto"), nullptr);
    EXPECT_EQ(fatti.Di<TDBRadioGroup>("rdgTipo")->ItemCount(), 3);
    EXPECT_EQ(fatti.Di<TDBRadioGroup>("rdgTipo")->title(), QStringLiteral("Tipo"));
    EXPECT_EQ(fatti.Di<vcl::TButton>("cmdVai")->text(), QStringLiteral("vai"));
    EXPECT_EQ(fatti.Di<QLabel>("lbNota")->text(), QStringLiteral("una nota"));
    EXPECT_FALSE(fatti.Di<TDBNavigator>("dbnav")->ConfermaCancellazione);

    // Pairs a component's name with what EtichettaDi must return for it; an empty Etichetta means
    // the field column with no label.
    struct Caso {
        const char* Nome;
        const char* Etichetta;
    };
    // The title, the radio group, the button, the note and the navigator span their rows. The
    // check box stays in the field column with no label, because its caption is already the text
    // of the box.
    const Caso casi[] = {
        {"panTitolo", "<intera>"}, {"txtNome", "Nome"},    {"memBrevi", "Brevi"},      {"memNote", "Note"},
        {"ckAttivo", ""},          {"lkcmbConto", "Conto"}, {"rdgTipo", "<intera>"},    {"cmdVai", "<intera>"},
        {"txtCerca", "Cerca"},     {"lbNota", "<intera>"},  {"dbnav", "<intera>"},
    };
    for (const Caso& caso : casi)
        EXPECT_EQ(EtichettaDi(Campi, fatti.Di<QWidget>(caso.Nome)).toStdString(), caso.Etichetta) << caso.Nome;
    // The components follow the table's order among the page's children.
    EXPECT_EQ(Pagina.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first()->objectName(),
              QStringLiteral("panTitolo"));
}

TEST_F(SchedaTest, ARowBesideJoinsTheRowAboveWithTheFieldTakingTheSpareWidth)
{
    const ComponentiScheda fatti = ComponiScheda(&Pagina, Campi, nullptr, {
        {Campo,   "txtMail",  "EMail", "EMail"},
        {Comando, "cmdMail",  "@",     {}, {.accanto = true, .suggerimento = "invia"}},
        {Comando, "cmdUno",   "uno"},
        {Comando, "cmdDue",   "due",   {}, {.accanto = true}},
    });
    // Four table rows make two lines: cmdMail joins txtMail and cmdDue joins cmdUno. It is an
    // ASSERT because the lines below dereference the items of both rows.
    ASSERT_EQ(Campi->rowCount(), 2);
    auto* mail = qobject_cast<QHBoxLayout*>(Campi->itemAt(0, QFormLayout::FieldRole)->layout());
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(EtichettaDi(Campi, fatti.Di<QWidget>("cmdMail")), QStringLiteral("EMail"));
    // With stretch 1 against 0, extra width goes to the edit and the button keeps its own size.
    EXPECT_EQ(mail->stretch(mail->indexOf(fatti.Di<QWidget>("txtMail"))), 1);
    EXPECT_EQ(mail->stretch(mail->indexOf(fatti.Di<QWidget>("cmdMail"))), 0);
    EXPECT_EQ(fatti.Di<vcl::TButton>("cmdMail")->minimumWidth(), 30) << "a button beside a field";
    EXPECT_EQ(fatti.Di<vcl::TButton>("cmdMail")->toolTip(), QStringLiteral("invia"));
    // The line takes its placement from its first component: a button spans, whereas the line
    // begun by txtMail has a label and a field cell.
    auto* comandi = Campi->itemAt(1, QFormLayout::SpanningRole)->layout();
    ASSERT_NE(comandi, nullptr) << "two buttons span their row together";
    EXPECT_EQ(comandi->count(), 2);
    // The minimum of 30 is not applied to a button that follows another button.
    EXPECT_EQ(fatti.Di<vcl::TButton>("cmdDue")->minimumWidth(), 0);
}

TEST_F(SchedaTest, OptionsDisableHideAndLockTheComponent)
{
    const ComponentiScheda fatti = ComponiScheda(&Pagina, Campi, nullptr, {
        {Campo,   "txtFisso", "Fisso", "Fisso", {.solaLettura = true}},
        {Comando, "cmdSpento", "spento", {}, {.larghezza = 120, .attivo = false}},
        {Edit,    "txtNascosto", "Nascosto", {}, {.visibile = false}},
    });
    EXPECT_TRUE(fatti.Di<vcl::TDBEdit>("txtFisso")->isReadOnly());
    EXPECT_FALSE(fatti.Di<vcl::TButton>("cmdSpento")->isEnabled());
    EXPECT_EQ(fatti.Di<vcl::TButton>("cmdSpento")->minimumWidth(), 120);
    // isHidden is asked rather than isVisible because the page is never shown: isVisible would be
    // false for each of its widgets, while isHidden is true only for those hidden explicitly.
    EXPECT_TRUE(fatti.Di<vcl::TEdit>("txtNascosto")->isHidden());
}

TEST_F(SchedaTest, ACheckBoxGivenALabelSitsBesideItAndANoteWraps)
{
    const ComponentiScheda fatti = ComponiScheda(&Pagina, Campi, nullptr, {
        {Spunta, "ckPrivacy", "non riportare il codice fiscale", "PrivacyCF", {.etichetta = "Privacy CF"}},
        {Spunta, "ckAltro",   "altro",                           "bAltro"},
        {Nota,   "lbNota",    "una nota lunga quanto la pagina"},
    });
    // For a check box the third column is the text of the box itself; only `etichetta` puts a
    // label in the label column, so ckAltro below has none.
    EXPECT_EQ(EtichettaDi(Campi, fatti.Di<QWidget>("ckPrivacy")), QStringLiteral("Privacy CF"));
    EXPECT_EQ(fatti.Di<vcl::TDBCheckBox>("ckPrivacy")->text(), QStringLiteral("non riportare il codice fiscale"));
    EXPECT_EQ(EtichettaDi(Campi, fatti.Di<QWidget>("ckAltro")), QString());
    EXPECT_TRUE(fatti.Di<QLabel>("lbNota")->wordWrap());
}

TEST_F(SchedaTest, APanelHoldsItsLineAndHidesWithItsLabel)
{
    const ComponentiScheda fatti = ComponiScheda(&Pagina, Campi, nullptr, {
        {Elenco,  "cmbVoce",  "Voce",  "idVoce", {.pannello = "panVoce"}},
        {Comando, "cmdVoce",  "...",   {},       {.accanto = true}},
        {Nota,    "lbQuote",  "quote", {},       {.pannello = "panQuote"}},
        {Campo,   "txtQuota", "Quota", "Quota",  {.accanto = true}},
    });
    // The row that names a `pannello` opens it, and the `accanto` row after it goes into the same
    // panel. The panel, not its components, is then what stands in the form row.
    auto* voce = fatti.Di<QWidget>("panVoce");
    EXPECT_EQ(fatti.Di<QWidget>("cmbVoce")->parentWidget(), voce);
    EXPECT_EQ(fatti.Di<QWidget>("cmdVoce")->parentWidget(), voce);
    // The panel inherits the label of its first component, "Voce".
    EXPECT_EQ(EtichettaDi(Campi, voce), QStringLiteral("Voce"));
    // The first component of this panel is a note, which spans, so the panel spans too and the
    // "Quota" label heads no form row.
    EXPECT_EQ(EtichettaDi(Campi, fatti.Di<QWidget>("panQuote")), QStringLiteral("<intera>"));
    QWidget* etichetta = Campi->labelForField(voce);
    ASSERT_NE(etichetta, nullptr);
    // Only the panel is switched, in both directions: the label must follow it out and back again,
    // or it would be left alone on an empty row.
    voce->setVisible(false);
    EXPECT_TRUE(etichetta->isHidden());
    voce->setVisible(true);
    EXPECT_FALSE(etichetta->isHidden());
}

TEST_F(SchedaTest, ABackgroundColourFillsTheComponent)
{
    const ComponentiScheda fatti = ComponiScheda(&Pagina, Campi, nullptr, {
        {Campo, "txtFisso", "Fisso", "Fisso", {.solaLettura = true, .fondo = vcl::RGB(234, 244, 251)}},
        {Campo, "txtLibero", "Libero", "Libero"},
    });
    // Base is the palette role that text fields paint their background with, so the colour has to
    // be set there to be seen.
    EXPECT_EQ(fatti.Di<QWidget>("txtFisso")->palette().color(QPalette::Base), QColor(234, 244, 251));
    // A row without `fondo` must not be filled.
    EXPECT_FALSE(fatti.Di<QWidget>("txtLibero")->autoFillBackground());
}

TEST_F(SchedaTest, ARowMarkedWholeSpansItsRowWithNoLabel)
{
    const ComponentiScheda fatti = ComponiScheda(&Pagina, Campi, nullptr, {
        {Spunta,  "ckColori", "a colori", "bColori", {.intera = true}},
        {Campo,   "txtNome",  "Nome",     "Nome",    {.intera = true}},
        {Comando, "cmdVia",   "via",      {},        {.accanto = true}},
        {Spunta,  "ckAttivo", "attivo",   "bAttivo"},
    });
    // Four table rows, three form rows: cmdVia shares the line of txtNome.
    ASSERT_EQ(Campi->rowCount(), 3);
    EXPECT_EQ(EtichettaDi(Campi, fatti.Di<QWidget>("ckColori")), QStringLiteral("<intera>"));
    EXPECT_EQ(EtichettaDi(Campi, fatti.Di<QWidget>("txtNome")), QStringLiteral("<intera>")) << "with the row beside it";
    // cmdVia is not marked itself; it spans because the line it joined does.
    EXPECT_EQ(EtichettaDi(Campi, fatti.Di<QWidget>("cmdVia")), QStringLiteral("<intera>"));
    EXPECT_EQ(EtichettaDi(Campi, fatti.Di<QWidget>("ckAttivo")), QString()) << "unmarked: in the field column";
}

TEST_F(SchedaTest, APlainCheckBoxAndACompactLine)
{
    const ComponentiScheda fatti = ComponiScheda(&Pagina, Campi, nullptr, {
        {Casella, "ckSalva", "salva"},
        {Casella, "ckZip",   "comprimi", {}, {.intera = true, .compatta = true}},
        {Casella, "ckBeta",  "beta",     {}, {.accanto = true}},
        {Comando, "cmdUno",  "uno"},
        {Comando, "cmdDue",  "due",      {}, {.accanto = true}},
    });
    // Five table rows, three lines: ckSalva alone, ckZip with ckBeta, cmdUno with cmdDue.
    ASSERT_EQ(Campi->rowCount(), 3);
    EXPECT_EQ(fatti.Di<vcl::TCheckBox>("ckSalva")->text(), QStringLiteral("salva"));
    EXPECT_EQ(EtichettaDi(Campi, fatti.Di<QWidget>("ckSalva")), QString()) << "in the field column";
    auto* compatta = Campi->itemAt(1, QFormLayout::SpanningRole)->layout();
    ASSERT_NE(compatta, nullptr);
    // The trailing space takes up the spare width and keeps the boxes close together; spacerItem()
    // below is non-null only for such an item.
    ASSERT_EQ(compatta->count(), 3) << "the two boxes and the space after them";
    EXPECT_NE(compatta->itemAt(2)->spacerItem(), nullptr);
    auto* larga = Campi->itemAt(2, QFormLayout::SpanningRole)->layout();
    ASSERT_NE(larga, nullptr);
    EXPECT_EQ(larga->count(), 2) << "a line not compact has no space after it";
}

TEST_F(SchedaTest, ANamedLabelIsFoundWithTheComponentsAndHeadsItsRow)
{
    const ComponentiScheda fatti = ComponiScheda(&Pagina, Campi, nullptr, {
        {Elenco,  "lkcmbPersona", "Persona", "idPersona", {.nomeEtichetta = "lblPersona"}},
        {Comando, "cmdPersona",   "...",     {},          {.accanto = true}},
        {Campo,   "txtNote",      "Note",    "Note",      {.nomeEtichetta = "lblNote"}},
        {Casella, "ckSalta",      "salta"},
        {Campo,   "txtImporto",   "Importo", "Importo"},
    });
    // Five table rows, four form rows, since cmdPersona joins lkcmbPersona.
    ASSERT_EQ(Campi->rowCount(), 4);
    // A label given a name is looked up by the same Di as the components, so its name must not
    // clash with theirs.
    auto* persona = fatti.Di<vcl::TLabel>("lblPersona");
    EXPECT_EQ(persona->text(), QStringLiteral("Persona"));
    EXPECT_EQ(persona->objectName(), QStringLiteral("lblPersona"));
    // Compares pointers: the label found by name is the one the row shows, not a second one with
    // the same text.
    EXPECT_EQ(Campi->itemAt(0, QFormLayout::LabelRole)->widget(), persona);
    EXPECT_EQ(EtichettaDi(Campi, fatti.Di<QWidget>("cmdPersona")), QStringLiteral("Persona"));
    EXPECT_EQ(Campi->labelForField(fatti.Di<QWidget>("txtNote")), fatti.Di<vcl::TLabel>("lblNote"));
    EXPECT_THROW(fatti.Di<QWidget>("lblImporto"), std::logic_error) << "an unnamed label stays the layout's own";
    // A plain check box, bound to nothing, sits in the field column.
    auto* salta = fatti.Di<vcl::TCheckBox>("ckSalta");
    EXPECT_EQ(salta->text(), QStringLiteral("salta"));
    EXPECT_EQ(EtichettaDi(Campi, salta), QString());
}

TEST_F(SchedaTest, AMissingNameOrAnotherTypeIsAFaultOfTheTable)
{
    const ComponentiScheda fatti = ComponiScheda(&Pagina, Campi, nullptr, {{Campo, "txtNome", "Nome", "Nome"}});
    EXPECT_THROW(fatti.Di<vcl::TDBEdit>("txtCognome"), std::logic_error);
    // txtNome exists but is an edit, so asking for it as a button fails just like a missing name
    // instead of returning null.
    EXPECT_THROW(fatti.Di<vcl::TButton>("txtNome"), std::logic_error);
    // The throw is already checked above; the call is repeated to read the message, which
    // EXPECT_THROW does not expose.
    try {
        fatti.Di<vcl::TDBEdit>("txtCognome");
    } catch (const std::logic_error& errore) {
        EXPECT_STREQ(errore.what(), "nessun componente \"txtCognome\" di quel tipo nella scheda");
    }
}

}  // namespace
