/*
 * Answers the engine's questions with dialogs: a method of the port loads its form, shows it and
 * hands the results back through reference parameters or the return value. The operator, value and
 * percentage dialogs come from Dialogo, which makes them on first use and has them freed at the
 * end of the application. The first two pass through Rifiutato when cancelled, which may free them
 * earlier. DomandeSchermo gives out the one port object.
 */
#include "screen/common/forms/Domande.h"

#include "engine/common/PercentualiRitenuta.h"
#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/ports/Domande.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/common/forms/ChiediOperatore.h"
#include "screen/platform/vcl/Application.h"

#include <exception>

using vornbase::clsString;

namespace condavero {

namespace {

// Null until Dialogo makes the form, and null again once it is freed; make and free it only
// through Dialogo and Rifiutato.
TfrmChiediOperatore* frmChiediOperatore = nullptr;
TfrmChiediValore* frmChiediValore = nullptr;

// The dialog of the variable, made on first use and kept until the application ends.
template <class Form> Form& Dialogo(Form*& variabile)
{
    if (variabile == nullptr) {
        variabile = new Form();
        // The callback holds the variable itself, not the form: a dialog freed by Rifiutato and
        // made again registers twice, and the second run then deletes null. The variable must
        // therefore live as long as the application, as the namespace-level pointers here do.
        if (vcl::TApplication* app = vcl::Application())
            app->AtEnd([&variabile] {
                delete variabile;
                variabile = nullptr;
            });
    }
    return *variabile;
}

// A dialog the operator may not use is freed.
template <class Form> bool Rifiutato(Form*& variabile)
{
    clsVCLApplication* app = clsVCLApplication::Application();
    if (app == nullptr)
        return false;
    const clsString diritto = app->GetFormRight(variabile);
    // The form stays when its right is exactly "*" or contains W or R. Otherwise it is deleted
    // here, so after a true result the caller must not touch its reference to the form.
    if (diritto.Compare(clsString("*")) == 0 || diritto.FindChar('W') >= 0 || diritto.FindChar('R') >= 0)
        return false;
    delete variabile;
    variabile = nullptr;
    return true;
}

TfrmChiediPercentuali* frmChiediPercentualiTenuta = nullptr;

TfrmChiediPercentuali* frmChiediPercentuali()
{
    return &Dialogo(frmChiediPercentualiTenuta);
}

class FinestreDomande : public PortaDomande {
public:
    bool Finestre() const override { return vcl::Application() != nullptr; }

    bool ChiediPeriodo(db::TDateTime& dal, db::TDateTime& al) override
    {
        // The caller's dates are only written, not read: the dialog starts from what it holds
        // itself.
        TfrmChiediDalAl* form = frmChiediDalAl();
        if (!form->Mostra(false))
            return false;
        dal = form->Dal;
        al = form->Al;
        return true;
    }

    bool ChiediData(const QString& caption, db::TDateTime& data) override
    {
        TfrmChiediData* form = frmChiediData();
        form->SetCaption(caption);
        form->Data = data;
        // Cancelled, the caller's date keeps its value; confirmed, it takes the dialog's.
        if (!form->Mostra(true))
            return false;
        data = form->Data;
        return true;
    }

    bool ChiediDataImporto(const QString& caption, const QString& note, db::TDateTime& data, db::Currency& importo,
                           int& conto) override
    {
        TfrmChiediDataImporto* form = frmChiediDataImporto();
        form->SetCaption(caption);
        form->memNote->SetText(note);
        form->Data = data;
        form->Importo = importo;
        form->idConto = conto;
        if (!form->Mostra(true))
            return false;
        data = form->Data;
        importo = form->Importo;
        conto = form->idConto;
        return true;
    }

    bool ChiediMinMax(db::Currency& minimo, db::Currency& massimo) override
    {
        TfrmChiediMinMax* form = frmChiediMinMax();
        // As with the period, the two amounts are results only and stay untouched on a cancel.
        if (!form->Mostra(true))
            return false;
        minimo = form->Minimo;
        massimo = form->Massimo;
        return true;
    }

    bool ChiediOperatore(clsString& nome, clsString& codifica, clsString& password, bool soloPassword,
                         const clsString& etichetta) override
    {
        try {
            TfrmChiediOperatore& form = Dialogo(frmChiediOperatore);
            form.bSoloPassword = soloPassword;
            form.lblOperatore->setText(ToQt(etichetta));
            form.Operatore = nome;
            form.Password = password;
            // Emptied first, so a coded password from an earlier showing cannot be handed back.
            form.PasswordCodificata = clsString();
            const bool confermato = form.Mostra(true);
            // A cancel that does not end in a refusal still goes on to the copying below: the
            // three strings are written although the result is false.
            if (!confermato && Rifiutato(frmChiediOperatore))
                return false;
            nome = form.Operatore;
            codifica = form.PasswordCodificata;
            password = form.Password;
            return confermato;
        } catch (const std::exception&) {
            return false;
        }
    }

    clsString ChiediValore(const clsString& titolo, const clsString& prompt, const clsString& proposte) override
    {
        try {
            TfrmChiediValore& form = Dialogo(frmChiediValore);
            form.ImpostaRichiesta(ToQt(titolo), ToQt(prompt), ToQt(proposte));
            const bool confermato = form.Mostra(true);
            if (!confermato && Rifiutato(frmChiediValore))
                return clsString();
            // An empty result stands alike for a cancel, a refused dialog, an error or an empty
            // answer.
            return confermato ? FromQtString(form.cmb->Text()) : clsString();
        } catch (const std::exception&) {
            return clsString();
        }
    }

    bool ChiediPercentualiRitenuta(PercentualiRitenuta& valori) override
    {
        TfrmChiediPercentuali* form = frmChiediPercentuali();
        form->txtPercRitenuta->SetText(TestoValoreRitenuta(valori.Ritenuta));
        form->txtPercIVA->SetText(TestoValoreRitenuta(valori.IVA));
        form->txtPercCassa->SetText(TestoValoreRitenuta(valori.Cassa));
        form->ckRitenutaSuCassa->setChecked(valori.SuCassa);
        form->txtBollo->SetText(TestoValoreRitenuta(valori.Bollo));
        form->txtCodiceCU06->SetText(QString::number(valori.CodiceCU06));
        form->txtCodiceBollo->SetText(QString::number(valori.CodiceBollo));
        const bool confermato = form->Mostra(true);
        // The fields are read back on a cancel too, so the caller must look at the result before
        // using valori.
        valori.Ritenuta = LeggiValoreRitenuta(form->txtPercRitenuta->Text());
        valori.IVA = LeggiValoreRitenuta(form->txtPercIVA->Text());
        valori.Cassa = LeggiValoreRitenuta(form->txtPercCassa->Text());
        valori.SuCassa = form->ckRitenutaSuCassa->isChecked();
        valori.Bollo = LeggiValoreRitenuta(form->txtBollo->Text());
        valori.CodiceCU06 = LeggiCodiceRitenuta(form->txtCodiceCU06->Text());
        valori.CodiceBollo = LeggiCodiceRitenuta(form->txtCodiceBollo->Text());
        return confermato;
    }
};

}  // namespace

PortaDomande& DomandeSchermo()
{
    // Made at the first call and shared by later ones.
    static FinestreDomande porta;
    return porta;
}

}  // namespace condavero
