// What protects the books from other users and from callers who should not be there: entry versions,
// numbers handed out, credentials, HTTPS, idle connections, database failures and the largest entry.
// Once per backend, over real HTTP.

#include "tests/server/entry_packets.h"
#include "tests/server/server_fixture.h"
#include "tests/support/core_app.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace ctb::test {
namespace {

const QDate kDay(2026, 6, 10);
const QString kT1 = QStringLiteral("T1");

class Guards : public ServerTest {
  protected:
    net::CallResult confirm(const QString& number, double value, const net::Headers& headers = {},
                            const char* user = "OPER", net::HttpClient* client = nullptr,
                            const QString& company = kT1) {
        std::vector<Value> args = {
            Value::fromPacket(
                entryPacket(company, number, kDay, {{"1", "D", value}, {"2", "C", value, "8.2.01.001"}})),
            Value::fromPacket(allocPacket(company, number, kDay, {})), str(user)};
        return (client ? *client : *client_).call(kModule, "SetLancamento", args, headers);
    }
    net::CallResult remove(const QString& number, const net::Headers& headers,
                           net::HttpClient* client = nullptr) {
        return (client ? *client : *client_)
            .call(kModule, "DeletaLancamento", {Value::fromString(kT1), Value::fromString(number)}, headers);
    }
    std::string loadedVersion(const QString& number, const char* method = "getLancFiltrado") {
        return call(method, {Value::fromString(kT1), Value::fromString(number)})
            .header(server::kVersionHeader);
    }
    long long linesOf(const QString& number, double value = -1) {
        QString sql =
            QStringLiteral("SELECT COUNT(*) FROM LANCCONT WHERE CDEMPRESA = 'T1' AND NRLANCCONT = '%1'")
                .arg(number);
        if (value >= 0)
            sql += QStringLiteral(" AND ABS(VRLANCAMENT) = %1").arg(value);
        return count(sql);
    }
    // An entry another module of the suite wrote straight into LANCCONT: no version row.
    void writeDirectly(const QString& number, double value) {
        for (const char* side : {"D", "C"})
            exec(QStringLiteral(
                     "INSERT INTO LANCCONT (CDEMPRESA, NRLANCCONT, NRSEQLANC, CDCONTCTBL, DTLANCCONT, "
                     "VRLANCAMENT, IDTIPOLANC) VALUES ('T1', '%1', '%2', '8.1.01.001', '2026-06-10', "
                     "%3, '%4')")
                     .arg(number, QLatin1String(*side == 'D' ? "1" : "2"))
                     .arg(*side == 'D' ? -value : value)
                     .arg(QLatin1String(side)));
    }
};

net::Headers version(const char* v) {
    if (!v)
        return {};
    return {{server::kVersionHeader, v}};
}

// --- no silent overwrite ---

const QString kOurs = QStringLiteral("202606000001");    // stored through the server: version 1
const QString kLegacy = QStringLiteral("202606000500");  // written directly: version 1 without a row
const QString kFresh = QStringLiteral("202606000002");   // handed out, nothing stored

struct ConfirmCase {
    const char* name;
    const QString& number;
    const char* version;  // nullptr: no header
    const char* refusal;  // nullptr: stored; else the start of the refusal
    const char* after;    // the version the entry loads at afterwards
};

TEST_P(Guards, AConfirmStoresOnlyOverTheVersionItLoaded) {
    const char* exists = "Já existe um lançamento contábil com o número";
    const char* stale = "O lançamento contábil";
    const std::vector<ConfirmCase> cases = {
        {"new entry without a version", kFresh, nullptr, nullptr, "1"},
        {"new entry with version 0", kFresh, "0", nullptr, "1"},
        {"new entry with a version it never had", kFresh, "1", stale, "0"},
        {"stored entry without a version", kOurs, nullptr, exists, "1"},
        {"stored entry with version 0", kOurs, "0", exists, "1"},
        {"stored entry at its version", kOurs, "1", nullptr, "2"},
        {"stored entry at another version", kOurs, "2", stale, "1"},
        {"direct entry without a version", kLegacy, nullptr, exists, "1"},
        {"direct entry at version 1", kLegacy, "1", nullptr, "2"},
        {"direct entry at another version", kLegacy, "2", stale, "1"},
    };
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"LANCCCUSTO", "LANCCONT", "LANCVERSAO", "LANCAUDIT"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        ASSERT_TRUE(confirm(kOurs, 10).ok);
        writeDirectly(kLegacy, 10);
        ASSERT_EQ(loadedVersion(kLegacy), "1");
        ASSERT_EQ(loadedVersion(kLegacy, "GetLancCCusto"), "1");
        ASSERT_EQ(loadedVersion(kFresh), "0");

        const auto r = confirm(c.number, 77, version(c.version));
        if (c.refusal) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.httpStatus, 200);
            EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.refusal))) << r.error.toStdString();
            EXPECT_EQ(linesOf(c.number, 77), 0);
            EXPECT_EQ(linesOf(c.number), c.number == kFresh ? 0 : 2);
        } else {
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(r.header(server::kVersionHeader), c.after);
            EXPECT_EQ(linesOf(c.number, 77), 2);
        }
        EXPECT_EQ(loadedVersion(c.number), c.after);
    }
}

struct DeleteCase {
    const char* name;
    const QString& number;
    const char* version;
    const char* refusal;
};

TEST_P(Guards, ADeleteCarriesTheVersionItLoaded) {
    const char* missing = "A exclusão do lançamento contábil";
    const char* stale = "O lançamento contábil";
    const std::vector<DeleteCase> cases = {
        {"without a version", kOurs, nullptr, missing},
        {"with version 0", kOurs, "0", missing},
        {"at another version", kOurs, "2", stale},
        {"at its version", kOurs, "1", nullptr},
        {"direct entry without a version", kLegacy, nullptr, missing},
        {"direct entry at another version", kLegacy, "3", stale},
        {"direct entry at version 1", kLegacy, "1", nullptr},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"LANCCCUSTO", "LANCCONT", "LANCVERSAO", "LANCAUDIT"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        ASSERT_TRUE(confirm(kOurs, 10).ok);
        writeDirectly(kLegacy, 10);
        const auto r = remove(c.number, version(c.version));
        if (c.refusal) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.refusal))) << r.error.toStdString();
            EXPECT_EQ(linesOf(c.number), 2);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LANCAUDIT WHERE ACAO = 'EXCLUSAO'")), 0);
        } else {
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(linesOf(c.number), 0);
            EXPECT_EQ(loadedVersion(c.number), "0");
        }
    }
}

// The screen's "new entry" after another user stored one under the same number, through two servers.
TEST_P(Guards, TwoNewEntriesUnderOneNumberStoreOnce) {
    server::AppServer second(serverOptions());
    second.start();
    net::HttpClient other("127.0.0.1", second.port());
    const auto first = confirm(kFresh, 10);
    const auto again = confirm(kFresh, 20, {}, "OPER", &other);
    EXPECT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(linesOf(kFresh, 10), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LANCAUDIT WHERE NRLANCCONT = '202606000002'")), 1);
}

// --- numbers handed out ---

struct NumberCase {
    const char* name;
    const char* company;
    const char* number;
};

TEST_P(Guards, ANewEntryTakesOnlyANumberTheServerHandedOut) {
    const std::vector<NumberCase> refused = {
        {"month never numbered", "T1", "202608000001"},
        {"above the last number handed out", "T1", "202606990001"},
        {"another company's counter", "T3", "202607000001"},
        {"sequence zero", "T1", "202606000000"},
        {"a letter in it", "T1", "2026060000A1"},
        {"too short", "T1", "20260600001"},
        {"month 13", "T1", "202613000001"},
        {"injection", "T1", "2026' OR '1"},
    };
    for (const NumberCase& c : refused) {
        SCOPED_TRACE(c.name);
        const QString company = QString::fromLatin1(c.company);
        const auto r = confirm(QString::fromLatin1(c.number), 10, {}, "OPER", nullptr, company);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("não foi fornecido pelo servidor")) ||
                    r.error.startsWith(QStringLiteral("Número do lançamento contábil inválido")))
            << r.error.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LANCCONT")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LANCVERSAO")), 0);
    // The month of the number is the month the entry was begun, whatever its date.
    const QString december = call("getProximoNRLANCCONT", {str("T1"), str("202612")}).value.toString();
    ASSERT_EQ(december, QStringLiteral("202612000001"));
    const auto r = confirm(december, 10);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(linesOf(december), 2);
}

TEST_P(Guards, NumbersStayAboveEntriesOtherModulesWrote) {
    // The counter is at 3, another module stored number 10 and, in a month without a counter, 41.
    exec(QStringLiteral("INSERT INTO NUMLANC (CDEMPRESA, ANOMES, ULTIMO) VALUES ('T1', '202611', 3)"));
    for (const char* n : {"202611000010", "202605000041"})
        exec(QStringLiteral(
                 "INSERT INTO LANCCONT (CDEMPRESA, NRLANCCONT, NRSEQLANC, CDCONTCTBL, DTLANCCONT, "
                 "VRLANCAMENT, IDTIPOLANC) VALUES ('T1', '%1', '1', '8.1.01.001', '2026-06-10', -1, "
                 "'D')")
                 .arg(QLatin1String(n)));
    // A text of another length in the month's range does not count.
    exec(QStringLiteral(
        "INSERT INTO LANCCONT (CDEMPRESA, NRLANCCONT, NRSEQLANC, CDCONTCTBL, DTLANCCONT, "
        "VRLANCAMENT, IDTIPOLANC) VALUES ('T1', '2026119', '1', '8.1.01.001', '2026-06-10', -1, 'D')"));
    auto next = [&](const char* ym) {
        return call("getProximoNRLANCCONT", {str("T1"), str(ym)}).value.toString();
    };
    EXPECT_EQ(next("202611"), QStringLiteral("202611000011"));
    EXPECT_EQ(next("202611"), QStringLiteral("202611000012"));
    EXPECT_EQ(next("202605"), QStringLiteral("202605000042"));
    EXPECT_EQ(
        count(QStringLiteral("SELECT ULTIMO FROM NUMLANC WHERE CDEMPRESA = 'T1' AND ANOMES = '202611'")), 12);
}

// --- who may call ---

class Credentials : public Guards {
  protected:
    server::ServerOptions serverOptions() override {
        server::ServerOptions o = Guards::serverOptions();
        o.tokens = server::TokenTable::fromText(
            QStringLiteral(
                "# users of the test\nANA  token-da-ana-0123456789\nBETO token-do-beto-9876543210\n"),
            QStringLiteral("teste"));
        return o;
    }
    static net::Headers bearer(const char* token, net::Headers more = {}) {
        more.emplace_back("Authorization", std::string("Bearer ") + token);
        return more;
    }
    static constexpr const char* kAna = "token-da-ana-0123456789";
};

struct AuthCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> headers;
};

TEST_P(Credentials, WithoutAValidTokenEveryCallIs401AndDoesNothing) {
    const std::vector<AuthCase> cases = {
        {"no header", {}},
        {"unknown token", {{"Authorization", "Bearer token-de-ninguem-000000"}}},
        {"a token's prefix", {{"Authorization", "Bearer token-da-ana-012345678"}}},
        {"the token with more after it", {{"Authorization", "Bearer token-da-ana-0123456789x"}}},
        {"the token without the scheme", {{"Authorization", "token-da-ana-0123456789"}}},
        {"another scheme", {{"Authorization", "Basic QU5BOnRva2VuLWRhLWFuYQ=="}}},
        {"empty bearer", {{"Authorization", "Bearer "}}},
        {"the user's name as token", {{"Authorization", "Bearer ANA"}}},
    };
    for (const AuthCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* method : {"SetLancamento", "getProximoNRLANCCONT", "getNada"}) {
            std::vector<Value> args = {str("T1"), str("202606")};
            if (QLatin1String(method) == QLatin1String("SetLancamento"))
                args = {Value::fromPacket(entryPacket(kT1, kFresh, kDay, {{"1", "D", 1}, {"2", "C", 1}})),
                        Value::fromPacket(allocPacket(kT1, kFresh, kDay, {})), str("ANA")};
            const auto r = client_->call(kModule, method, args, c.headers);
            EXPECT_EQ(r.httpStatus, 401) << method;
            EXPECT_FALSE(r.ok);
            EXPECT_FALSE(r.error.isEmpty());
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LANCCONT")), 0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT ULTIMO FROM NUMLANC WHERE ANOMES = '202606' AND CDEMPRESA = 'T1'")),
        990000);
    // The probe stays open.
    EXPECT_TRUE(client_->health().ok);
}

TEST_P(Credentials, TheTokensUserActsAndNoOtherName) {
    // Another user's name as operator: 403, nothing stored.
    auto r = confirm(kFresh, 10, bearer(kAna), "BETO");
    EXPECT_EQ(r.httpStatus, 403);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(linesOf(kFresh), 0);
    // The token's own name (in any case) or none: stored as ANA.
    r = confirm(kFresh, 10, bearer(kAna), "ana");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    r = confirm(QStringLiteral("202606000003"), 10, bearer(kAna), "");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM LANCAUDIT WHERE CDOPERADOR = 'ANA' AND ACAO = 'INCLUSAO'")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LANCCONT WHERE CDOPERADOR = 'ANA'")), 4);
    // A delete naming another operator: 403; without one: the token's user in the audit trail.
    r = remove(kFresh, bearer(kAna, {{server::kOperatorHeader, "BETO"}, {server::kVersionHeader, "1"}}));
    EXPECT_EQ(r.httpStatus, 403);
    EXPECT_EQ(linesOf(kFresh), 2);
    r = remove(kFresh, bearer(kAna, {{server::kVersionHeader, "1"}}));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM LANCAUDIT WHERE CDOPERADOR = 'ANA' AND ACAO = 'EXCLUSAO'")),
              1);
    // Reads need the token too, and work with it.
    EXPECT_EQ(call("getEmprRelac", {str("T1"), str("T101")}).httpStatus, 401);
    EXPECT_TRUE(call("getEmprRelac", {str("T1"), str("T101")}, bearer(kAna)).value.toBool());
}

// --- HTTPS ---

// A throwaway self-signed certificate for 127.0.0.1.
struct SelfSigned {
    QTemporaryDir dir;
    QString cert, key;
    bool ok = false;
    SelfSigned() {
        cert = dir.filePath(QStringLiteral("cert.pem"));
        key = dir.filePath(QStringLiteral("key.pem"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
             QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
             QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
             QStringLiteral("-out"), cert});
        ok = p.waitForFinished(60000) && p.exitCode() == 0;
        if (!ok)
            std::fprintf(stderr, "openssl: %s\n", p.readAll().constData());
    }
};

TEST_P(Guards, HttpsWithTheCertificateGiven) {
    SelfSigned tls;
    ASSERT_TRUE(tls.ok);
    server::ServerOptions o = serverOptions();
    o.tlsCert = tls.cert.toStdString();
    o.tlsKey = tls.key.toStdString();
    server::AppServer secure(o);
    secure.start();
    EXPECT_TRUE(secure.tls());
    httplib::SSLClient c("127.0.0.1", secure.port());
    c.set_ca_cert_path(tls.cert.toStdString());
    c.enable_server_certificate_verification(true);
    auto res =
        c.Post("/rdm/CTB10000.rdmLancamento/getEmprRelac", R"({"args": ["T1", "T101"]})", "application/json");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("\"result\": true"), std::string::npos) << res->body;
    // Plain HTTP to the HTTPS port gets no answer.
    httplib::Client plain("127.0.0.1", secure.port());
    plain.set_read_timeout(std::chrono::seconds(5));
    auto p = plain.Get("/health");
    EXPECT_TRUE(!p || p->status != 200);
    // A certificate that cannot be read stops the server from starting.
    o.tlsCert = "/nonexistent/cert.pem";
    server::AppServer broken(o);
    EXPECT_THROW(broken.bind(), std::runtime_error);
}

// --- no stalls ---

int connectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One keep-alive request on an open socket; true when a 200 came back (the connection stays open).
bool healthOn(int fd) {
    const std::string req = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
    if (::send(fd, req.data(), req.size(), 0) != static_cast<ssize_t>(req.size()))
        return false;
    std::string got;
    char buf[1024];
    while (got.find("{\"ok\": true}") == std::string::npos) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got.rfind("HTTP/1.1 200", 0) == 0;
}

TEST_P(Guards, IdleKeepAliveConnectionsDoNotStarveANewClient) {
    server::ServerOptions o = serverOptions();
    o.threads = 4;  // far fewer database workers than idle clients
    o.keepAliveSeconds = 30;
    server::AppServer s(o);
    s.start();
    std::vector<int> idle;
    for (int i = 0; i < 64; ++i) {
        const int fd = connectLoopback(s.port());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(healthOn(fd)) << i;
        idle.push_back(fd);
    }
    net::HttpClient fresh("127.0.0.1", s.port());
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = fresh.call(kModule, "getEmprRelac", {str("T1"), str("T101")});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_LT(seconds, 1.0);
    // The idle ones are still served on their own connections.
    EXPECT_TRUE(healthOn(idle.front()));
    EXPECT_TRUE(healthOn(idle.back()));
    for (int fd : idle)
        ::close(fd);
}

// --- database failures ---

TEST_P(Guards, ADatabaseFailureAnswersAnIncidentAndNotTheDriversText) {
    exec(QStringLiteral("DROP TABLE LANCAUDIT"));
    const auto r = confirm(kFresh, 10);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.httpStatus, 500);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Falha no banco de dados (incidente ")))
        << r.error.toStdString();
    for (const char* leak : {"LANCAUDIT", "lancaudit", "table", "relation", "SQL", "INSERT"})
        EXPECT_FALSE(r.error.contains(QLatin1String(leak))) << leak << ": " << r.error.toStdString();
    EXPECT_EQ(linesOf(kFresh), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LANCVERSAO")), 0);
    // Two failures, two numbers.
    const auto again = confirm(kFresh, 10);
    EXPECT_NE(again.error, r.error);
    EXPECT_TRUE(client_->health().ok);
}

// --- the largest legitimate request ---

TEST_P(Guards, TheLargestEntryFitsTheDefaultBodyLimit) {
    constexpr int kLines = 10000;
    // 600 characters of three bytes each: the widest history the field takes in Portuguese text and signs.
    QString history;
    for (int i = 0; i < 600; ++i)
        history += i % 2 ? QChar(0x20AC) : QChar(0x00E7);  // € ç
    const QByteArray historyUtf8 = history.toUtf8();
    std::vector<std::string> seqs(kLines);
    std::vector<LineSpec> specs;
    specs.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        seqs[i] = std::to_string(i + 1);
        const bool debit = i < kLines / 2;
        specs.push_back({seqs[i].c_str(), debit ? "D" : "C", 12345678.91, debit ? "8.1.01.001" : "8.2.01.001",
                         historyUtf8.constData()});
    }
    const std::vector<Value> args = {
        Value::fromPacket(entryPacket(kT1, kFresh, kDay, specs, "DOCUMENTO-0000012345")),
        Value::fromPacket(allocPacket(kT1, kFresh, kDay, {})), str("OPERADOR")};
    const std::size_t bytes = wire::encodeRequest(args).size();
    std::printf("a %d-line entry with 600-character histories: %zu bytes (limit %zu)\n", kLines, bytes,
                server::ServerOptions::kDefaultMaxBodyBytes);
    EXPECT_LT(bytes, server::ServerOptions::kDefaultMaxBodyBytes);
    server::ServerOptions o = serverOptions();
    o.maxBodyBytes = server::ServerOptions::kDefaultMaxBodyBytes;
    server::AppServer s(o);
    s.start();
    net::HttpClient c("127.0.0.1", s.port());
    const auto r = c.call(kModule, "SetLancamento", args);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(linesOf(kFresh), kLines);
    const auto back = c.call(kModule, "getLancFiltrado", {Value::fromString(kT1), Value::fromString(kFresh)});
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.value.packet().rows.back().text(10), history);
}

// --- the real process ---

QString serverBinary() {
    return qEnvironmentVariable("CTB_BINARY_DIR") + QStringLiteral("/server/ctb-server");
}

// Starts ctb-server and reads standard error up to the start-up line; returns that line.
QString startUntilListening(QProcess& p, const QStringList& args) {
    p.start(serverBinary(), args);
    if (!p.waitForStarted(10000))
        return {};
    QString seen;
    while (p.state() == QProcess::Running || p.bytesAvailable() > 0) {
        if (!p.canReadLine() && !p.waitForReadyRead(10000))
            break;
        while (p.canReadLine()) {
            const QString line = QString::fromUtf8(p.readLine());
            seen += line;
            if (line.contains(QStringLiteral("escutando em")))
                return line.trimmed();
        }
    }
    return seen.trimmed();
}

TEST(ServerProcess, StartupLineNamesThePortAndHidesThePassword) {
    ensureCoreApplication();
    const QString url = PgCluster::instance().createDatabase();
    {
        auto database = sql::openDatabase(url, {}, sql::OpenMode::CreateIfMissing);
        QSqlDatabase db = database->handle();
        createSchema(db);
    }
    QString withPassword = url;
    withPassword.replace(QStringLiteral("://ctb@"), QStringLiteral("://ctb:segredo-do-banco@"));
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setReadChannel(QProcess::StandardError);
    const QString line = startUntilListening(
        p, {QStringLiteral("--db"), withPassword, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    ASSERT_TRUE(line.startsWith(QStringLiteral("ctb-server: escutando em 127.0.0.1:"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("segredo"))) << line.toStdString();
    const int port = line.section(u':', 2, 2).section(u',', 0, 0).toInt();
    ASSERT_GT(port, 0) << line.toStdString();
    net::HttpClient c("127.0.0.1", port);
    EXPECT_TRUE(c.health().ok);
    EXPECT_TRUE(c.call(kModule, "getProximoNRLANCCONT", {str("ZZ"), str("202612")}).httpStatus == 200);
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(p.readAllStandardError().contains("segredo"));
}

struct StartRefusal {
    const char* name;
    QStringList args;
    const char* says;
};

TEST(ServerProcess, RefusesToStartAndSaysWhy) {
    QTemporaryDir dir;
    const QString tokens = dir.filePath(QStringLiteral("tokens"));
    {
        QFile f(tokens);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANA token-da-ana-0123456789\n");
    }
    ASSERT_TRUE(QFile::setPermissions(tokens, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const QString db = dir.filePath(QStringLiteral("absent.db"));
    const std::vector<StartRefusal> cases = {
        {"every address without tokens",
         {QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0")},
         "--tokens"},
        {"a LAN address without tokens",
         {QStringLiteral("--listen"), QStringLiteral("192.168.77.1:0")},
         "--tokens"},
        {"tokens readable by others",
         {QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0"), QStringLiteral("--tokens"), tokens},
         "chmod 600"},
        {"a certificate without its key",
         {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--tls-cert"), tokens},
         "--tls-key"},
    };
    for (const StartRefusal& c : cases) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(serverBinary(), QStringList{QStringLiteral("--db"), db} + c.args);
        ASSERT_TRUE(p.waitForFinished(20000)) << c.name;
        const QString out = QString::fromUtf8(p.readAll());
        EXPECT_NE(p.exitCode(), 0) << c.name;
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.says))) << c.name << ": " << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("escutando"))) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Guards, ::testing::Values(std::string("sqlite"), std::string("postgres")),
                         backendName);
INSTANTIATE_TEST_SUITE_P(Backends, Credentials,
                         ::testing::Values(std::string("sqlite"), std::string("postgres")), backendName);

}  // namespace
}  // namespace ctb::test
