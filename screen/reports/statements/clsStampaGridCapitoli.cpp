#include "screen/reports/statements/clsStampaGridCapitoli.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/routines/TestiTipi.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <cstdint>
#include <string>

using vornbase::clsString;

namespace {

// A value as a plain number: a decimal point, no grouping, no trailing zeros.
clsString NumeroCapitoli(db::Currency valore)
{
    const bool negativo = valore.Val < 0;
    const std::uint64_t modulo =
        negativo ? static_cast<std::uint64_t>(-(valore.Val + 1)) + 1 : static_cast<std::uint64_t>(valore.Val);
    std::string testo = std::to_string(modulo / 10000);
    if (negativo)
        testo.insert(testo.begin(), '-');
    std::string decimali = std::to_string(modulo % 10000 + 10000).substr(1);
    while (!decimali.empty() && decimali.back() == '0')
        decimali.pop_back();
    if (!decimali.empty())
        testo += "." + decimali;
    return clsString::FromStdString(testo);
}

char PrimoCarattere(const clsString& testo)
{
    return testo.IsEmpty() ? 0 : testo.Text()[0];
}

}  // namespace

void clsStampaGridCapitoli::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "voci", "etichette", "spazi", "capitoli", "tabelle", "tipi", "competenze", "valori",
                        "importi", "derivati", "cellevuote", "separatabella", "gruppi", "fornitori"});
    DichiaraVariabili(*this, {{"colonnagruppo", "280"},
                              {"colonnacapitolo", "610"},
                              {"colonnatipo", "280"},
                              {"colonnacompetenza", "360"},
                              {"colonnafornitore", "360"}});
}

void clsStampaGridCapitoli::CreaRighe()
{
    const clsString titolo("Stampa Capitoli");
    condavero::clsMouseWait attesa;
    Griglia->DestroyRows();
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    try {
        const char* variabili[] = {"colonnagruppo", "colonnacapitolo", "colonnatipo", "colonnacompetenza",
                                   "colonnafornitore"};
        const int predefinite[] = {280, 610, 280, 360, 360};
        Griglia->SetTitleRows(1);
        for (int colonna = 0; colonna < 5; ++colonna)
            Griglia->SetColumnWidthDmm(colonna, Griglia->GetVarInt(clsString(variabili[colonna]),
                                                                   predefinite[colonna]));
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, false, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        for (const char* intestazione : {"GRUPPO", "CAPITOLO", "TIPO", "COMPETENZA", "FORNITORE"})
            Griglia->AddCell(clsString(intestazione), Stile(*this, "titoli"));
        Griglia->SelectNextRow();
        const auto capitoli = ApriRighe(
            "select Capitoli.Nome as NomeCapitolo,Tabelle.Nome as NomeTabella,Gruppi.Nome as NomeGruppo, "
            "Capitoli.idTabella,Capitoli.idGruppo,Capitoli.idFornitore,idCapitolo,Capitoli.Tipo,Competenza,ValPro,"
            "ValAff,ValUsu,Capitoli.Ordine,Segno,Ditta from Capitoli left join Tabelle on "
            "Tabelle.idTabella=Capitoli.idTabella left join Gruppi on Gruppi.idGruppo=Capitoli.idGruppo left join "
            "Fornitori on Fornitori.idFornitore=Capitoli.idFornitore where Capitoli.idEsercizio=" +
            std::to_string(Gestione.idEsercizio) + " order by " +
            OrdineNullPrima("NomeTabella,Capitoli.idTabella,NomeCapitolo,idCapitolo"));
        const int vuote = Stile(*this, "cellevuote");
        int tabellaAperta = -1;
        ScorriRighe(capitoli.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* riga = capitoli.get();
            const int idTabella = GetFieldAsInt(riga, "idTabella");
            if (idTabella != tabellaAperta) {
                clsString nome = GetFieldAsString(riga, "NomeTabella");
                if (nome.IsEmpty())
                    nome = clsString("(senza Tabella)");
                Griglia->AddCell(clsString("TABELLA"), Stile(*this, "tabelle"));
                Griglia->AddCell(nome, Stile(*this, "tabelle"));
                Griglia->AddCells(3, Stile(*this, "separatabella"), clsString());
                Griglia->SelectNextRow();
                tabellaAperta = idTabella;
            }
            const char tipo = PrimoCarattere(GetFieldAsString(riga, "Tipo"));
            Griglia->AddCell(GetFieldAsString(riga, "NomeGruppo"), Stile(*this, "gruppi"));
            Griglia->AddCell(GetFieldAsString(riga, "NomeCapitolo"), Stile(*this, "capitoli"));
            Griglia->AddCell(DescrizioneTipoCapitolo(tipo, false), Stile(*this, "tipi"));
            Griglia->AddCell(DescrizioneRipartizione(PrimoCarattere(GetFieldAsString(riga, "Competenza"))),
                             Stile(*this, "competenze"));
            Griglia->AddCell(GetFieldAsString(riga, "Ditta"), Stile(*this, "fornitori"));
            Griglia->SelectNextRow();
            if (tipo != 'D' && tipo != 'M')
                return true;
            Griglia->AddCells(2, vuote, clsString());
            for (const char* etichetta : {"VALORE", "IMPORTO", "CAP. DERIVATO"})
                Griglia->AddCell(clsString(etichetta), Stile(*this, "etichette"));
            Griglia->SelectNextRow();
            const auto derivati = ApriRighe(
                "select idDerivato,Nome,Valore,Importo,CapitoliDerivati.Ordine from CapitoliDerivati left join "
                "Capitoli on Capitoli.idCapitolo=CapitoliDerivati.idDerivato where CapitoliDerivati.idCapitolo=" +
                std::to_string(GetFieldAsInt(riga, "idCapitolo")) + " order by " +
                OrdineNullPrima("CapitoliDerivati.Ordine,Nome,idDerivato"));
            ScorriRighe(derivati.get(), [&](bool fineDerivati) {
                if (fineDerivati)
                    return false;
                Griglia->AddCells(2, vuote, clsString());
                Griglia->AddCell(NumeroCapitoli(GetFieldAsCurrency(derivati.get(), "Valore")),
                                 Stile(*this, "valori"));
                Griglia->AddCell(NumeroCapitoli(GetFieldAsCurrency(derivati.get(), "Importo")),
                                 Stile(*this, "importi"));
                Griglia->AddCell(GetFieldAsString(derivati.get(), "Nome"), Stile(*this, "derivati"));
                Griglia->SelectNextRow();
                return true;
            });
            return true;
        });
    } catch (...) {
        // The list ends where the error came; the rows written so far stay.
        vornbase::TracciaEccezione("clsStampaGridCapitoli::CreaRighe");
    }
    ImpostaTitoloAnteprima(titolo);
}
