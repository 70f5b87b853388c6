// The attachments of the current invoice, written into a private folder of their own.
#include "screen/einvoice/FattureElettroniche.h"

#include "engine/VornBase/FilePrivato.h"
#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/fatturapa/clsFattSet.h"
#include "engine/common/UtilFiles.h"
#include "engine/data/FieldReaders.h"
#include "screen/dossiers/EstraiDaZip.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

// "CNDV_" and the attachment's cleaned base name.
std::string NomeAllegato(const clsString& nome)
{
    return "CNDV_" + NomeFilePulito(nome);
}

bool Scrivi(const std::string& file, const clsString& bytes)
{
    if (!vornbase::CreaFilePrivato(file))
        return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.Text(), bytes.Length());
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

std::string NomeFilePulito(const clsString& nome)
{
    std::string base(nome.Text(), static_cast<std::size_t>(nome.Length()));
    if (const std::size_t barra = base.find_last_of("/\\"); barra != std::string::npos)
        base = base.substr(barra + 1);
    for (char& c : base) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u >= 127 || c == ' ' || c == '"' || c == '*' || c == '?' || c == '`' || c == '|')
            c = '-';
    }
    return base;
}

clsString TfrmFattureElettroniche::EstraiAllegati()
{
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active() || master->IsEmpty())
        return clsString();
    const std::string base(condavero::CartellaTemporanea(true).ToUtf8().Text());
    if (base.empty())
        return clsString();
    std::string modello = (std::filesystem::path(base) / "CNDV_XXXXXX").string();
    // mkdtemp makes the folder readable by its owner only.
    if (mkdtemp(modello.data()) == nullptr)
        return clsString();
    const std::string cartella = modello;
    clsString testo = GetFieldAsString(master, "xml");
    testo.Trim(' ');
    vornbase::clsXML documento;
    if (documento.Parse(testo) > 0) {
        documento.RemoveNamespacePrefix(true);
        vornbase::clsFattLotto lotto;
        if (lotto.ReadXml(&documento))
            for (int b = 0; b < lotto.FatturaElettronicaBody.Count(); ++b) {
                const vornbase::clsFattBody* body = lotto.FatturaElettronicaBody.GetItem(b);
                for (int a = 0; a < body->Allegati.Count(); ++a) {
                    const vornbase::clsFattAllegato* allegato = body->Allegati.GetItem(a);
                    const std::string file = (std::filesystem::path(cartella) / NomeAllegato(allegato->NomeAttachment)).string();
                    if (!Scrivi(file, allegato->Attachment))
                        continue;
                    if (allegato->AlgoritmoCompressione.CompareText("ZIP", false) == 0 &&
                        EstraiDaZip(clsString(file.c_str()).FromUtf8(), clsString("*.*"),
                                    clsString(cartella.c_str()).FromUtf8()) == 1) {
                        std::error_code errore;
                        std::filesystem::remove(file, errore);
                    }
                }
            }
    }
    return clsString(cartella.c_str()).FromUtf8();
}

clsString TfrmFattureElettroniche::PrimoPdfAllegato()
{
    const clsString cartella = EstraiAllegati();
    if (cartella.IsEmpty())
        return clsString();
    std::vector<std::string> pdf;
    std::error_code errore;
    for (const auto& voce : std::filesystem::directory_iterator(std::string(cartella.ToUtf8().Text()), errore)) {
        std::string estensione = voce.path().extension().string();
        std::transform(estensione.begin(), estensione.end(), estensione.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (estensione == ".pdf" && voce.is_regular_file(errore))
            pdf.push_back(voce.path().string());
    }
    if (pdf.empty())
        return clsString();
    std::sort(pdf.begin(), pdf.end());
    return clsString(pdf.front().c_str()).FromUtf8();
}
