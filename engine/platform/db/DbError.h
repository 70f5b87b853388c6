#pragma once
#include <stdexcept>
#include <string>

namespace db {

// The class library's database error: bad field names, wrong states, conversions.
class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A required field left without a value when the record is posted.
class ERequiredFieldError : public EDatabaseError {
public:
    ERequiredFieldError(const std::string& message, std::string fieldName);
    const std::string& FieldName() const { return fieldName_; }

private:
    std::string fieldName_;
};

// An error reported by the database server or library, with its own text and codes.
// The SQLSTATE of a PostgreSQL connection refused for want of a password.
inline constexpr const char* kPasswordRequired = "28P01";

class ESqlError : public EDatabaseError {
public:
    ESqlError(const std::string& message, int nativeError, std::string sqlState, bool connectionLost = false);
    // SQLite's extended result code; 0 on PostgreSQL.
    int NativeError() const { return nativeError_; }
    // PostgreSQL's SQLSTATE; empty on SQLite.
    const std::string& SqlState() const { return sqlState_; }
    bool ConnectionLost() const { return connectionLost_; }

private:
    int nativeError_;
    std::string sqlState_;
    bool connectionLost_;
};

// The silent exception: it ends the current action without any message.
class EAbort : public std::runtime_error {
public:
    EAbort();
};

// How long a write waits for the lock another connection holds before it gives up.
inline constexpr int kLockWaitMilliseconds = 5000;
// What a write kept out by another connection's lock says: the whole unit of work is undone.
inline constexpr const char* kLockedMessage =
    "Un'altra postazione sta scrivendo nell'archivio: non ho salvato nulla. Riprova tra poco.";
// What a work reading one snapshot says when another workstation changed what it writes after it began.
// Texts the PostgreSQL server cannot keep: a NUL byte, bytes that are not UTF-8.
inline constexpr const char* kNulMessage =
    "Il testo contiene un carattere nullo (NUL), che il database non pu\xC3\xB2 conservare: nulla \xC3\xA8 stato "
    "salvato.";
inline constexpr const char* kInvalidTextMessage =
    "Il testo contiene caratteri non validi, che il database non pu\xC3\xB2 conservare: nulla \xC3\xA8 stato salvato.";
inline constexpr const char* kChangedMeanwhileMessage =
    "Un'altra postazione ha cambiato nel frattempo i dati letti: non ho salvato nulla. Riprova tra poco.";
// The same when the writes wait for another connection that reads (an SQLite archive without its write-ahead log).
inline constexpr const char* kReadLockedMessage =
    "Un'altra postazione sta leggendo l'archivio (una stampa o un'esportazione): non ho salvato nulla. Riprova "
    "quando ha finito.";

// What a write that found the disk full says: the disk is named by the file that could not grow.
std::string DiskFullMessage(const std::string& path);

[[noreturn]] void Abort();
[[noreturn]] void DatabaseError(const std::string& message);

}  // namespace db
