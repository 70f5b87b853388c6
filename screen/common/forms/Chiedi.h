#pragma once
// The ask dialogs: small modal forms that ask, in the middle of a command, a period, a date, a date with an
// amount and an account, a minimum and a maximum, one value, or a supplier's withholding. Each is created on first
// use and kept for the next one.
#include "screen/common/forms/DefaultForm.h"
#include "engine/common/Domande.h"

#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QLabel>

#include <functional>
#include <vector>

namespace vcl {
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TListBox;
class TMemo;
class TRadioButton;
}  // namespace vcl

class QPoint;

namespace condavero {

struct Elemento;
class TVornGridContainer;

// A text that takes a place in a grid container.
class TStaticText : public vcl::TWidget<QLabel> {
public:
    explicit TStaticText(QWidget* parent, const QString& caption = QString());
};

// An up and a down arrow beside a date; a click moves the date one day.
class TUpDown : public vcl::TWidget<QWidget> {
public:
    explicit TUpDown(QWidget* parent);
    vcl::TButton* Su = nullptr;
    vcl::TButton* Giu = nullptr;
    std::function<void(int step)> OnClick;
};

class TfrmChiedi : public TfrmDefaultForm {
public:
    explicit TfrmChiedi(QWidget* owner = nullptr);

    // Shows the dialog modally (through the rights check when asked) and gives bConfermato.
    bool Mostra(bool controllaDiritti);
    // The confirm button and F10: members check their values first.
    virtual void Conferma();
    void Annulla();

    vcl::TPanel* tlbConferma = nullptr;
    vcl::TButton* cmdChiediOk = nullptr;
    vcl::TButton* cmdChiediAnnulla = nullptr;
    TVornGridContainer* vgcMain = nullptr;
    bool bConfermato = false;

protected:
    // What the member shows when it is shown.
    virtual void Prepara() {}
    void ConfermaBase();
    // The grid of a question's captions and fields: two columns, 10 pixels around, `spazio` between cells.
    static void GrigliaDomande(TVornGridContainer& griglia, int spazio);
    // A caption of the question's grid.
    static Elemento Scritta(const QString& testo, TStaticText** membro = nullptr, const char* nome = nullptr);
    // An edit of the question's grid, prepared by the form, Enter moving on.
    Elemento CasellaInvio(const char* nome, vcl::TEdit** membro, std::function<void(vcl::TEdit&)> prepara);
    // An amount typed with the decimal comma, Enter moving on.
    Elemento CampoImporto(const char* nome, vcl::TEdit** membro);
    // A date typed on the mask dd/mm/yyyy at that place of its container, Enter moving on when asked.
    Elemento DataChiesta(const char* nome, vcl::TEdit** membro, QPoint posto, bool conInvio = false);
    void keyPressEvent(QKeyEvent* event) override;
};

class TfrmChiediDalAl : public TfrmChiedi {
public:
    explicit TfrmChiediDalAl(QWidget* owner = nullptr);
    void Conferma() override;
    // The preset of that index (0 "Oggi" ... 8 "Sempre").
    void rdgImpostaClick(int index);
    void Freccia(vcl::TEdit* edit, int step);

    vcl::TPanel* panDate = nullptr;
    vcl::TEdit* txtDal = nullptr;
    vcl::TEdit* txtAl = nullptr;
    TUpDown* updDal = nullptr;
    TUpDown* updAl = nullptr;
    vcl::TGroupBox* rdgImposta = nullptr;
    std::vector<vcl::TRadioButton*> Preimpostazioni;
    db::TDateTime Dal;
    db::TDateTime Al;
};

class TfrmChiediData : public TfrmChiedi {
public:
    explicit TfrmChiediData(QWidget* owner = nullptr);
    void Conferma() override;

    vcl::TEdit* txtData = nullptr;
    db::TDateTime Data;

protected:
    void Prepara() override;
};

class TfrmChiediDataImporto : public TfrmChiediData {
public:
    explicit TfrmChiediDataImporto(QWidget* owner = nullptr);
    void Conferma() override;

    vcl::TEdit* txtImporto = nullptr;
    vcl::TListBox* lstConti = nullptr;
    vcl::TMemo* memNote = nullptr;
    db::Currency Importo;
    int idConto = 0;
    std::vector<int> Conti;

protected:
    void Prepara() override;
};

class TfrmChiediMinMax : public TfrmChiedi {
public:
    explicit TfrmChiediMinMax(QWidget* owner = nullptr);
    void Conferma() override;

    vcl::TEdit* txtMin = nullptr;
    vcl::TEdit* txtMax = nullptr;
    db::Currency Minimo;
    db::Currency Massimo;
};

class TfrmChiediPercentuali : public TfrmChiedi {
public:
    explicit TfrmChiediPercentuali(QWidget* owner = nullptr);
    // The flat-rate rule: a stamp duty empties the percentages and fills the missing codes.
    void RegolaForfettari();

    vcl::TEdit* txtPercRitenuta = nullptr;
    vcl::TEdit* txtPercIVA = nullptr;
    vcl::TEdit* txtPercCassa = nullptr;
    vcl::TCheckBox* ckRitenutaSuCassa = nullptr;
    vcl::TEdit* txtBollo = nullptr;
    vcl::TEdit* txtCodiceCU06 = nullptr;
    vcl::TEdit* txtCodiceBollo = nullptr;
};

class TfrmChiediValore : public TfrmChiedi {
public:
    explicit TfrmChiediValore(QWidget* owner = nullptr);
    void ImpostaRichiesta(const QString& caption, const QString& prompt, const QString& choices);

    TStaticText* lbl = nullptr;
    vcl::TComboBox* cmb = nullptr;
    TStaticText* lblAiuto = nullptr;
};

// The kept dialogs, created on first use.
TfrmChiediDalAl* frmChiediDalAl();
TfrmChiediData* frmChiediData();
TfrmChiediDataImporto* frmChiediDataImporto();
TfrmChiediMinMax* frmChiediMinMax();

// A box for a date typed day first: the text reaches the reader whole, however long; eight digits typed alone take
// their separators ("15032026" shows "15/03/2026").
void CasellaData(vcl::TEdit& edit);

}  // namespace condavero
