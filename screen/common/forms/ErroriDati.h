#pragma once
// The post-error handler the data modules bind to their data sets, and the field-reading timing test.
#include <string>

namespace db {
class EDatabaseError;
class TDataSet;
enum class TDataAction;
}  // namespace db

namespace condavero {

// Shows "Verificare i dati inseriti" and the error, and abandons the post: the record stays in edit.
void MostraErroreDati(db::TDataSet* dataSet, db::EDatabaseError& error, db::TDataAction& action);

// Times three ways of reading the amounts of Movimenti; shows each line and writes them into the log folder's
// "TestFieldAsName.txt". The file's path, empty when it could not be written.
std::string TestLetturaCampi();

}  // namespace condavero
