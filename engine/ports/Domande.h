#pragma once
// The ask dialogs' windows as the engine reaches them. The screen installs the one that shows them; with none (or
// none able to show windows) each dialog is a call of the modal seam, its values passed by value.
class QString;

namespace db {
class Currency;
struct TDateTime;
}  // namespace db

namespace vornbase {
class clsString;
}

namespace condavero {

struct PercentualiRitenuta;

class PortaDomande {
public:
    virtual ~PortaDomande() = default;
    // Windows can be shown now.
    virtual bool Finestre() const = 0;
    virtual bool ChiediPeriodo(db::TDateTime& dal, db::TDateTime& al) = 0;
    virtual bool ChiediData(const QString& caption, db::TDateTime& data) = 0;
    virtual bool ChiediDataImporto(const QString& caption, const QString& note, db::TDateTime& data,
                                   db::Currency& importo, int& conto) = 0;
    virtual bool ChiediMinMax(db::Currency& minimo, db::Currency& massimo) = 0;
    virtual bool ChiediOperatore(vornbase::clsString& nome, vornbase::clsString& codifica,
                                 vornbase::clsString& password, bool soloPassword,
                                 const vornbase::clsString& etichetta) = 0;
    virtual vornbase::clsString ChiediValore(const vornbase::clsString& titolo, const vornbase::clsString& prompt,
                                             const vornbase::clsString& proposte) = 0;
    virtual bool ChiediPercentualiRitenuta(PercentualiRitenuta& valori) = 0;
};

void InstallaPortaDomande(PortaDomande* porta);
PortaDomande* PortaDomandeInstallata();

}  // namespace condavero
