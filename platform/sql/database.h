#pragma once

#include "platform/export.h"

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <memory>

namespace ctb::sql {

enum class Backend : std::uint8_t { SQLite, PostgreSQL };

// Where a database lives, as read from a command-line or configuration text:
// a SQLite file path (plain or after "sqlite:") or postgresql://user[:password]@host[:port]/name.
struct CTB_PLATFORM_EXPORT DatabaseUrl {
    Backend backend = Backend::SQLite;
    QString path;  // SQLite
    QString host;  // PostgreSQL from here on
    int port = 5432;
    QString user;
    QString password;
    QString name;

    // Throws SqlError for a text that is neither form.
    [[nodiscard]] static DatabaseUrl parse(const QString& url);
    // The URL again, without the password (for messages and logs).
    [[nodiscard]] QString display() const;
};

enum class OpenMode : std::uint8_t {
    MustExist,        // a SQLite file that does not exist is an error (it would be empty)
    CreateIfMissing,  // a missing SQLite file is created (schema set-up)
};

// One named QtSql connection, closed and removed when this object goes. SQLite connections run in
// WAL mode with a busy timeout and foreign keys enforced.
class CTB_PLATFORM_EXPORT Database {
  public:
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Throws SqlError (Portuguese text plus the driver's message) when it cannot be opened.
    // An empty connection name picks a unique one.
    [[nodiscard]] static std::unique_ptr<Database> open(const QString& url,
                                                        const QString& connectionName = {},
                                                        OpenMode mode = OpenMode::MustExist);

    [[nodiscard]] QSqlDatabase handle() const;
    [[nodiscard]] const QString& connectionName() const { return connectionName_; }
    [[nodiscard]] Backend backend() const { return url_.backend; }
    [[nodiscard]] const DatabaseUrl& url() const { return url_; }

  private:
    Database(QString connectionName, DatabaseUrl url);
    QString connectionName_;
    DatabaseUrl url_;
};

[[nodiscard]] inline std::unique_ptr<Database> openDatabase(const QString& url,
                                                            const QString& connectionName = {},
                                                            OpenMode mode = OpenMode::MustExist) {
    return Database::open(url, connectionName, mode);
}

// The backend of an open QtSql connection (by its driver).
[[nodiscard]] CTB_PLATFORM_EXPORT Backend backendOf(const QSqlDatabase& db);

}  // namespace ctb::sql
