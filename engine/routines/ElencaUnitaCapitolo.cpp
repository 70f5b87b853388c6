/*
 * Turns a chapter number into a text file of unit names and readings, then opens it with the
 * system's program. The chapter gives a table and a group, the group gives its units, and those
 * units select the readings of type 1 in the table. The rows are collected in memory first, so the
 * file is created only once the database work is over. An empty name comes back when a step finds
 * nothing to go on.
 */
#include "engine/routines/ElencaUnitaCapitolo.h"

#include "engine/VornBase/FilePrivato.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"

#include <QFile>

#include <algorithm>
#include <string>

using vornbase::clsString;

clsString ElencaMillesimiCapitolo(int idCapitolo)
{
    if (sqlEngine == nullptr)
        return clsString();
    db::TDataSet* capitolo =
        DbQuery("select idTabella,idGruppo from Capitoli where idCapitolo=" + std::to_string(idCapitolo), true);
    // A failed query and a chapter that is not found both end as 0, which the check below takes as
    // nothing to list.
    const int tabella = capitolo != nullptr && !capitolo->Eof() ? GetFieldAsInt(capitolo, "idTabella") : 0;
    const int gruppo = capitolo != nullptr && !capitolo->Eof() ? GetFieldAsInt(capitolo, "idGruppo") : 0;
    DbCloseTollerato(capitolo, "ElencaMillesimiCapitolo");
    if (tabella == 0 || gruppo == 0)
        return clsString();
    // The units of the group and of the groups below it.
    vornbase::clsCInts unita;
    const std::string percorso = SelectString("select Path from Gruppi where idGruppo=" + std::to_string(gruppo));
    std::string condizione = "Gruppi.idGruppo=" + std::to_string(gruppo);
    // With the path "1.4" the pattern is "1.4.%": it takes "1.4.7" but not "1.40", thanks to the
    // point. The condominium is tested too, since the paths are compared as plain text and another
    // condominium could hold the same one.
    if (!percorso.empty())
        condizione = "(Gruppi.idGruppo=" + std::to_string(gruppo) + " or (Gruppi.idCondominio=(select idCondominio "
                     "from Gruppi where idGruppo=" + std::to_string(gruppo) + ") and Gruppi.Path like " +
                     DbString(clsString((percorso + ".%").c_str())) + "))";
    LoadIntsFromQuery(unita, "select distinct GruppiUnita.idUnita from GruppiUnita inner join Gruppi on "
                             "GruppiUnita.idGruppo=Gruppi.idGruppo where " + condizione + " order by 1");
    if (unita.Count() == 0) {
        condavero::MostraMessaggio(clsString("Il gruppo scelto non ha Unit\xE0 immobiliari!"), true, false);
        return clsString();
    }
    vornbase::clsCStrings righe;
    righe.AddCopies(clsString("Unit\xE0\tMillesimi"), 1);
    // The test on Unita.idUnita drops the rows the left joins leave without a unit, so a unit with
    // no reading row is not listed. Units without an Ordine come first, because false sorts before
    // true.
    db::TDataSet* letture = DbQuery(
        "select Unita.Sigla,Letture.Lettura,Unita.Ordine,Unita.idUnita,Tabelle.Decimali from Tabelle left join "
        "Letture on Tabelle.idTabella=Letture.idTabella and Letture.Tipo=1 left join Unita on "
        "Letture.idUnita=Unita.idUnita where Tabelle.idTabella=" + std::to_string(tabella) +
            " and Unita.idUnita in(" + unita.GetText(clsString(",")).ToStdString() +
            ") order by (Unita.Ordine is not null),Unita.Ordine,Unita.idUnita",
        true);
    try {
        for (; letture != nullptr && !letture->Eof(); letture->Next()) {
            const int decimali = std::clamp(GetFieldAsInt(letture, "Decimali"), 0, 10);
            const double valore = IsFieldNull(letture, "Lettura") ? 0 : letture->FieldByName("Lettura")->AsFloat();
            clsString numero;
            numero.AssignDouble(valore, decimali, true);
            righe.AddCopies(GetFieldAsString(letture, "Sigla") + "\t" + numero, 1);
        }
    } catch (...) {
        DbCloseTollerato(letture, "ElencaMillesimiCapitolo");
        throw;
    }
    DbCloseTollerato(letture, "ElencaMillesimiCapitolo");
    const clsString nome = sqlEngine->PrivateFolder() + "/Millesimi_" + clsString::MakeUniqueCode(clsString("csv"));
    QFile file(condavero::ToQt(nome));
    if (!vornbase::CreaFilePrivato(nome.SystemPath()) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return clsString();
    const clsString testo = righe.GetText(clsString("\r\n"));
    // A short write, as on a full disk, must not leave half a list behind.
    if (file.write(testo.Text(), testo.Length()) != testo.Length()) {
        file.close();
        file.remove();
        return clsString();
    }
    // Closed before the other program starts, so that no buffered text is still missing when it
    // reads.
    file.close();
    condavero::ApriConShellStr(nome, clsString());
    return nome;
}
