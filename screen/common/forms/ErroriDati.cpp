/*
 * Holds two separate helpers: one reports a failed post and stops it, the other times three ways
 * of reading eleven amount fields. The timing run goes through the same query once for each way,
 * shows a line with rate and total for each, then writes all the lines to one text file.
 */
#include "screen/common/forms/ErroriDati.h"

#include "engine/VornBase/FilePrivato.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Dialogs.h"

#include "engine/VornBase/clsTimer.h"
#include "engine/VornBase/Traccia.h"

#include <QDir>

#include <array>
#include <fstream>

namespace condavero {

void MostraErroreDati(db::TDataSet*, db::EDatabaseError& error, db::TDataAction& action)
{
    try {
        vcl::ShowMessage(QStringLiteral("Verificare i dati inseriti\n\n") + ToQt(TestoEccezione(error)));
        // Set after the message has been shown; if showing it throws, the error is traced and
        // action keeps the caller's value.
        action = db::TDataAction::daAbort;
    } catch (...) {
        vornbase::TracciaEccezione("MostraErroreDati");
    }
}

namespace {

// These names must also be in the query's select list, since FieldByName looks each of them up
// there.
constexpr std::array<const char*, 11> kImporti = {"Importo",   "Ritenuta",    "Imposta",   "Pagato",
                                                  "PagatoRit", "PagatoEse",   "PagatoRitEse", "PagatoGes",
                                                  "PagatoRitGes", "Acconti", "ImportoBase"};

}  // namespace

std::string TestLetturaCampi()
{
    const clsMouseWait wait;
    const char* const names[] = {"old CurField", "clsTestDataSetStd", "TField *"};
    std::string all;
    for (int method = 0; method < 3; ++method) {
        // A new timer and a new query serve each way, so each starts from the first row.
        vornbase::clsTimer timer(vornbase::clsString(), true);
        db::TDataSet* data =
            DbQuery("select Importo,Ritenuta,Imposta,Pagato,PagatoRit,PagatoEse,PagatoRitEse,PagatoGes,PagatoRitGes,"
                    "Acconti,ImportoBase from Movimenti",
                    true);
        if (data == nullptr)
            return std::string();
        std::array<db::TField*, kImporti.size()> fields{};
        // Found once here, so the third way reads without looking names up.
        for (std::size_t i = 0; i < kImporti.size(); ++i)
            fields[i] = data->FieldByName(kImporti[i]);
        clsSmartDataSet smart(data);
        std::int64_t sum = 0;
        std::int64_t reads = 0;
        for (; !data->Eof(); data->Next()) {
            for (int repeat = 0; repeat < 10; ++repeat)
                for (std::size_t i = 0; i < kImporti.size(); ++i) {
                    db::Currency value;
                    if (method == 0)
                        value = GetFieldAsCurrency(data, kImporti[i]);
                    else if (method == 1)
                        value = smart.GetCurrency(kImporti[i]);
                    else
                        value = fields[i]->IsNull() ? db::Currency() : fields[i]->AsCurrency();
                    // Val is the scaled whole number, so the total gathers no rounding; equal
                    // totals in the three lines show that the ways read the same amounts.
                    sum += value.Val;
                }
            // One read stands for a pass over the eleven fields: 200 rows count as 2000 reads,
            // though 22000 values are fetched. The total is likewise ten times that of the table.
            reads += 10;
        }
        DbCloseTollerato(data, "TestLetturaCampi");
        const std::string line = std::string(names[method]) + ": " +
                                 timer.RateText(reads, vornbase::clsString("read")).ToStdString() + " [somma: " +
                                 db::Currency::FromScaled(sum).ToString() + "]";
        MostraMessaggio(vornbase::clsString::FromStdString(line), false, false);
        all += (all.empty() ? "" : "\r\n") + line;
    }
    const std::string folder = CartellaProgramma() + "log";
    QDir().mkpath(QString::fromStdString(folder));
    const std::string path = folder + "/TestFieldAsName.txt";
    // The file is made by CreaFilePrivato before the stream opens it, and a failure there returns
    // an empty path.
    if (!vornbase::CreaFilePrivato(path))
        return std::string();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << all;
    return file.good() ? path : std::string();
}

}  // namespace condavero
