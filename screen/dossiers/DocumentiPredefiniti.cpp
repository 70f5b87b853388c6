/*
 * Maps the type of a document to the file name of its default text and fetches that file from a
 * configured host into the module folder. The type is read from the document's row, and the
 * download address and the local path are both built from the one name it yields. An empty string
 * stands for each way of ending without a file.
 */
#include "screen/dossiers/DocumentiPredefiniti.h"

#include "engine/VornBase/clsString.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"

#include <filesystem>

std::string FileTestoPredefinito(int tipo)
{
    switch (tipo) {
    case 0:
        return "DocumentoGenerico.rtf";
    case 1:
        return "StampaUnione.rtf";
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 10:
        return "Comunicazione.rtf";
    case 7:
        return "Convocazione.rtf";
    case 8:
        return "BollettinoMAV.rtf";
    case 9:
        return "BollettinoFreccia.rtf";
    case 11:
        return "RiepilogoSaldi.rtf";
    case 12:
        return "Detrazioni.rtf";
    default:
        return {};
    }
}

std::string ScaricaTestoPredefinito(int idDocumento)
{
    const std::string file = FileTestoPredefinito(SelectInt("select Tipo from Documenti where idDocumento=" +
                                                            std::to_string(idDocumento)));
    condavero::clsVCLApplication* applicazione = condavero::clsVCLApplication::Application();
    if (file.empty() || applicazione == nullptr || sqlEngine == nullptr)
        return {};
    std::string host =
        applicazione->ReadSetting(vornbase::clsString("IndirizzoDownload"), vornbase::clsString()).ToStdString();
    if (host.empty())
        return {};
    // The setting may be written with or without its final slash.
    if (host.back() != '/')
        host += '/';
    const std::string locale = (std::filesystem::path(sqlEngine->ModuleFolder().ToUtf8().ToStdString()) / file).string();
    std::error_code errore;
    // The earlier copy goes first, so that the existence check below speaks of this download and
    // not of an old file.
    std::filesystem::remove(locale, errore);
    if (!applicazione->Download(vornbase::clsString((host + file).c_str()), vornbase::clsString(locale.c_str()).FromUtf8()) ||
        !std::filesystem::exists(locale, errore))
        return {};
    return locale;
}
