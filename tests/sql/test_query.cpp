// The query component itself: parameters, navigation, typed access, packets and errors, per backend.
#include "platform/sql/query.h"
#include "tests/sql/sql_fixture.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

namespace ctb::sql::test {
namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

class QueryTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        execAll(
            handle(),
            {s("CREATE TABLE T (CD VARCHAR(4) NOT NULL PRIMARY KEY, NM VARCHAR(40), FIXO CHAR(6), "
               "VR NUMERIC(15,2), QT INTEGER, DT DATE, TS TIMESTAMP)"),
             s("INSERT INTO T VALUES ('A', 'Árvore', 'ab', 10.25, 3, '2026-03-15', '2026-03-15 10:20:30')"),
             s("INSERT INTO T VALUES ('B', 'O''Brien', 'x', -0.10, NULL, NULL, NULL)"),
             s("INSERT INTO T VALUES ('C', '', NULL, NULL, 0, '2025-12-31', NULL)")});
    }
};

TEST_P(QueryTest, RepeatedParameterIsBoundAtEveryOccurrence) {
    Query q(*db_, s("SELECT CD FROM T WHERE CD = :P_X OR NM = :P_X OR :p_x = 'all' ORDER BY CD"));
    EXPECT_EQ(q.paramNames(), QStringList{s("P_X")});
    q.paramByName(u"P_X").setValue(s("O'Brien"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(u"CD").asString(), s("B"));
    q.paramByName(u"p_x").setValue(s("all"));
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_P(QueryTest, EmptyTextParameterMatchesOnlyEmptyTexts) {
    Query q(*db_, s("SELECT CD FROM T WHERE NM = :P_NM"));
    q.paramByName(u"P_NM").setValue(QString());
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(u"CD").asString(), s("C"));
}

TEST_P(QueryTest, ClearedParameterBindsNull) {
    Query q(*db_,
            s("SELECT CD FROM T WHERE NM = :P_NM OR (CD = 'A' AND CAST(:P_NM AS VARCHAR(40)) IS NULL)"));
    q.paramByName(u"P_NM").clear();
    EXPECT_TRUE(q.paramByName(u"P_NM").isNull());
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(u"CD").asString(), s("A"));
}

TEST_P(QueryTest, ParameterValueIsNeverPastedIntoTheText) {
    Query q(*db_, s("SELECT CD FROM T WHERE CD = :P"));
    q.paramByName(u"P").setValue(s("A' OR '1'='1"));
    q.open();
    EXPECT_TRUE(q.isEmpty());
}

TEST_P(QueryTest, ColonsInsideLiteralsAreNotParameters) {
    Query q(*db_, s("SELECT CD, ':NOPE' AS LIT FROM T WHERE CD = :P"));
    EXPECT_EQ(q.paramNames(), QStringList{s("P")});
    q.paramByName(u"P").setValue(s("A"));
    q.open();
    EXPECT_EQ(q.fieldByName(u"LIT").asString(), s(":NOPE"));
}

TEST_P(QueryTest, UnknownParameterIsAnError) {
    Query q(*db_, s("SELECT CD FROM T WHERE CD = :P_CD"));
    EXPECT_THROW((void)q.paramByName(u"P_CDX"), SqlError);
    EXPECT_EQ(q.findParam(u"P_CDX"), nullptr);
    try {
        (void)q.paramByName(u"P_CDX");
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.message().contains(s("P_CDX")));
    }
}

TEST_P(QueryTest, SetSqlKeepsValuesOfParametersOfTheSameName) {
    Query q(*db_, s("SELECT CD FROM T WHERE CD = :P_CD"));
    q.paramByName(u"P_CD").setValue(s("B"));
    q.setSql(s("SELECT NM FROM T WHERE CD = :P_CD AND :P_T = ''"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(u"NM").asString(), s("O'Brien"));
    EXPECT_FALSE(q.findField(u"CD").has_value());
}

TEST_P(QueryTest, NavigationOverTheWholeResult) {
    Query q(*db_, s("SELECT CD FROM T ORDER BY CD"));
    EXPECT_FALSE(q.isOpen());
    q.open();
    EXPECT_TRUE(q.isOpen());
    EXPECT_FALSE(q.isEmpty());
    EXPECT_EQ(q.recordCount(), 3);
    QStringList seen;
    for (q.first(); !q.eof(); q.next())
        seen << q.fieldByName(u"CD").asString();
    EXPECT_EQ(seen, (QStringList{s("A"), s("B"), s("C")}));
    EXPECT_TRUE(q.fieldByName(u"CD").isNull());  // past the last row
    q.next();
    EXPECT_TRUE(q.eof());
    q.last();
    EXPECT_EQ(q.fieldByName(u"CD").asString(), s("C"));
    q.prior();
    EXPECT_EQ(q.fieldByName(u"CD").asString(), s("B"));
    q.close();
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(q.recordCount(), 0);
    EXPECT_THROW((void)q.fieldByName(u"CD"), SqlError);
}

TEST_P(QueryTest, TypedAccess) {
    Query q(*db_, s("SELECT CD, NM, FIXO, VR, QT, DT, TS FROM T WHERE CD = :P"));
    q.declareField(s("DT"), FieldType::DateTime);
    q.declareField(s("TS"), FieldType::DateTime);
    q.declareField(s("VR"), FieldType::Float);
    q.paramByName(u"P").setValue(s("A"));
    q.open();
    EXPECT_EQ(q.fieldByName(u"NM").asString(), s("Árvore"));
    EXPECT_EQ(q.fieldByName(u"FIXO").asString(), s("ab"));
    EXPECT_DOUBLE_EQ(q.fieldByName(u"VR").asFloat(), 10.25);
    EXPECT_EQ(q.fieldByName(u"QT").asInteger(), 3);
    EXPECT_EQ(q.fieldByName(u"QT").asString(), s("3"));
    EXPECT_EQ(q.fieldByName(u"DT").asDate(), QDate(2026, 3, 15));
    EXPECT_EQ(q.fieldByName(u"TS").asDateTime(), QDateTime(QDate(2026, 3, 15), QTime(10, 20, 30)));
    EXPECT_EQ(q.fieldByName(u"DT").asString(), s("2026-03-15"));
}

TEST_P(QueryTest, NullsReadAsZeroValues) {
    Query q(*db_, s("SELECT VR, QT, DT, FIXO FROM T WHERE CD = 'C'"));
    q.declareField(s("DT"), FieldType::DateTime);
    q.open();
    EXPECT_TRUE(q.fieldByName(u"VR").isNull());
    EXPECT_DOUBLE_EQ(q.fieldByName(u"VR").asFloat(), 0.0);
    EXPECT_FALSE(q.fieldByName(u"QT").isNull());
    EXPECT_EQ(q.fieldByName(u"QT").asInteger(), 0);
    EXPECT_TRUE(q.fieldByName(u"FIXO").isNull());
    EXPECT_EQ(q.fieldByName(u"FIXO").asString(), QString());
    EXPECT_FALSE(q.fieldByName(u"DT").asDateTime().isValid() && q.fieldByName(u"DT").isNull());
}

TEST_P(QueryTest, DeclaredTextIsCutToItsSize) {
    Query q(*db_, s("SELECT NM FROM T WHERE CD = 'A'"));
    q.declareField(s("NM"), FieldType::String, 3, s("Nome"));
    q.open();
    EXPECT_EQ(q.fieldByName(u"NM").asString(), s("Árv"));
}

TEST_P(QueryTest, DeclaredFieldMissingFromResultIsAnError) {
    Query q(*db_, s("SELECT CD FROM T"));
    q.declareField(s("NMXX"), FieldType::String, 3);
    EXPECT_THROW(q.open(), SqlError);
    EXPECT_FALSE(q.isOpen());
}

TEST_P(QueryTest, PacketCarriesTypesSizesAndNulls) {
    Query q(*db_, s("SELECT CD, NM, VR, QT, DT FROM T ORDER BY CD"));
    q.declareField(s("CD"), FieldType::String, 4, s("Código"));
    q.declareField(s("DT"), FieldType::DateTime);
    q.declareField(s("VR"), FieldType::Float);
    q.open();
    const DataPacket p = q.toPacket();
    ASSERT_EQ(p.fields.size(), 5u);
    EXPECT_EQ(p.fields[0], (FieldDef{s("CD"), FieldType::String, 4}));
    EXPECT_EQ(p.fields[1].name, s("DT"));
    EXPECT_EQ(p.fields[1].type, FieldType::DateTime);
    EXPECT_EQ(p.fields[2].type, FieldType::Float);
    EXPECT_EQ(p.fields[3].name, s("NM"));
    EXPECT_EQ(p.fields[3].type, FieldType::String);
    EXPECT_GE(p.fields[3].size, 7);
    EXPECT_EQ(p.fields[4].name, s("QT"));
    EXPECT_EQ(p.fields[4].type, FieldType::Integer);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[0].text(0), s("A"));
    EXPECT_EQ(p.rows[0].msecs(1), QDateTime(QDate(2026, 3, 15), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_DOUBLE_EQ(p.rows[1].number(2), -0.10);
    EXPECT_TRUE(p.rows[1].isNull(4));
    EXPECT_EQ(p.rows[2].text(3), QString());
    EXPECT_FALSE(p.rows[2].isNull(3));
    EXPECT_TRUE(Query(*db_, s("SELECT CD FROM T")).toPacket().fields.empty());
}

TEST_P(QueryTest, BadSqlIsAClearErrorWithTheDriverMessage) {
    Query q(*db_, s("SELECT NOSUCHCOLUMN FROM T"));
    try {
        q.open();
        FAIL() << "no error";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.message().startsWith(s("Erro ao executar a consulta")));
        EXPECT_TRUE(e.driverText().contains(s("nosuchcolumn"), Qt::CaseInsensitive)) << e.what();
    }
    EXPECT_FALSE(q.isOpen());
    Query missing(*db_, s("SELECT CD FROM NOSUCHTABLE"));
    EXPECT_THROW(missing.open(), SqlError);
    Query empty(*db_, QString());
    EXPECT_THROW(empty.open(), SqlError);
}

TEST_P(QueryTest, ClosedConnectionIsAnError) {
    Query q(*db_, s("SELECT CD FROM T"));
    db_.reset();
    EXPECT_THROW(q.open(), SqlError);
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryTest, ::testing::Values("sqlite", "postgres"), backendName);

// ---- opening databases -------------------------------------------------------------------------

class OpenTest : public ::testing::Test {
  protected:
    void SetUp() override { ctb::test::ensureCoreApplication(); }
};

TEST_F(OpenTest, UrlForms) {
    EXPECT_EQ(DatabaseUrl::parse(s("/tmp/x.db")).path, s("/tmp/x.db"));
    EXPECT_EQ(DatabaseUrl::parse(s("sqlite:/tmp/x.db")).path, s("/tmp/x.db"));
    EXPECT_EQ(DatabaseUrl::parse(s("sqlite:///tmp/x.db")).path, s("/tmp/x.db"));
    EXPECT_EQ(DatabaseUrl::parse(s("x.db")).backend, Backend::SQLite);
    const DatabaseUrl pg = DatabaseUrl::parse(s("postgresql://ctb:s%40gr3do@127.0.0.1:5433/contab"));
    EXPECT_EQ(pg.backend, Backend::PostgreSQL);
    EXPECT_EQ(pg.user, s("ctb"));
    EXPECT_EQ(pg.password, s("s@gr3do"));
    EXPECT_EQ(pg.host, s("127.0.0.1"));
    EXPECT_EQ(pg.port, 5433);
    EXPECT_EQ(pg.name, s("contab"));
    EXPECT_FALSE(pg.display().contains(s("gr3do")));
    EXPECT_EQ(DatabaseUrl::parse(s("postgres://h/db")).port, 5432);
    for (const char* bad : {"", "  ", "postgresql://host", "postgresql:///db", "mysql://h/db", "sqlite:"})
        EXPECT_THROW((void)DatabaseUrl::parse(s(bad)), SqlError) << bad;
}

TEST_F(OpenTest, MissingSqliteFileIsRefusedUnlessCreating) {
    const QString path = ctb::test::tempSqlitePath(s("missing"));
    try {
        (void)openDatabase(path);
        FAIL() << "opened";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.message().startsWith(s("Não foi possível abrir o banco de dados")));
        EXPECT_FALSE(QFile::exists(path));
    }
    auto db = openDatabase(path, {}, OpenMode::CreateIfMissing);
    EXPECT_TRUE(db->handle().isOpen());
    EXPECT_EQ(db->backend(), Backend::SQLite);
}

TEST_F(OpenTest, SqliteConnectionSettings) {
    auto db = openDatabase(ctb::test::tempSqlitePath(s("pragmas")), {}, OpenMode::CreateIfMissing);
    Query q(*db, s("PRAGMA journal_mode"));
    q.open();
    EXPECT_EQ(q.field(0).asString().toLower(), s("wal"));
    Query fk(*db, s("PRAGMA foreign_keys"));
    fk.open();
    EXPECT_EQ(fk.field(0).asInteger(), 1);
}

TEST_F(OpenTest, FileThatIsNotADatabaseIsRefused) {
    const QString path = ctb::test::tempSqlitePath(s("garbage"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_THROW((void)openDatabase(path), SqlError);
}

TEST_F(OpenTest, SqliteInMissingDirectoryIsRefused) {
    EXPECT_THROW((void)openDatabase(s("/nonexistent-dir/x.db"), {}, OpenMode::CreateIfMissing), SqlError);
}

TEST_F(OpenTest, UnreachablePostgresCarriesTheDriverMessage) {
    int port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    try {
        (void)openDatabase(s("postgresql://ctb@127.0.0.1:%1/nada").arg(port));
        FAIL() << "opened";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.message().contains(s("nada")));
        EXPECT_FALSE(e.driverText().isEmpty());
    }
}

TEST_F(OpenTest, UnknownPostgresDatabaseIsRefused) {
    const QString url = ctb::test::PgCluster::instance().createDatabase();
    const QString other = url.left(url.lastIndexOf(u'/')) + s("/naoexiste");
    try {
        (void)openDatabase(other);
        FAIL() << "opened";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.driverText().contains(s("naoexiste"))) << e.what();
    }
}

TEST_F(OpenTest, ConnectionNamesAreUniqueAndReleased) {
    const QString path = ctb::test::tempSqlitePath(s("names"));
    {
        auto a = openDatabase(path, s("shared"), OpenMode::CreateIfMissing);
        EXPECT_THROW((void)openDatabase(path, s("shared")), SqlError);
        auto b = openDatabase(path);
        EXPECT_NE(a->connectionName(), b->connectionName());
    }
    EXPECT_FALSE(QSqlDatabase::contains(s("shared")));
    auto again = openDatabase(path, s("shared"));
    EXPECT_TRUE(again->handle().isOpen());
}

}  // namespace
}  // namespace ctb::sql::test
