/*
 * Builds the database exceptions and the helpers that throw them. Codes and field names are stored
 * beside the message, so handlers need not search the text.
 */
#include "engine/platform/db/DbError.h"

#include <utility>

namespace db {

ESqlError::ESqlError(const std::string& message, int nativeError, std::string sqlState, bool connectionLost)
    : EDatabaseError(message), nativeError_(nativeError), sqlState_(std::move(sqlState)),
      connectionLost_(connectionLost)
{
}

ERequiredFieldError::ERequiredFieldError(const std::string& message, std::string fieldName)
    : EDatabaseError(message), fieldName_(std::move(fieldName))
{
}

std::string DiskFullMessage(const std::string& path)
{
    return "Il disco è pieno: non c'è più spazio per scrivere " + path + ". Libera spazio su quel disco e riprova.";
}

// Not an EDatabaseError, so a handler for database errors lets it pass.
EAbort::EAbort() : std::runtime_error("Operazione annullata") {}

void Abort()
{
    throw EAbort();
}

void DatabaseError(const std::string& message)
{
    throw EDatabaseError(message);
}

}  // namespace db
