// SOAPFUNC against the test middleware: what gets through, what the service refuses, and
// how a broken or dead service is reported.
#include "core/http_post.h"
#include "digitaltv/soap_answer.h"
#include "digitaltv/soap_client.h"
#include "digitaltv/soap_envelope.h"
#include "middleware_fixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>

using namespace ktv;
using namespace ktv::digitaltv;
using namespace ktv::test;

namespace {

// Members are built in declaration order, so dialogs and dir exist before ctx takes them; the
// simulator is started and ctx pointed at its port in the constructor.
struct ClientFixture {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Context ctx{dialogs, dir.path()};
    MiddlewareSim sim{simOptions()};
    ClientFixture() {
        EXPECT_TRUE(sim.start());
        pointAtMiddleware(ctx, sim.port());
    }
    // Posts a ready envelope as the client would.
    HttpResponse post(const QString &envelope) {
        const MiddlewareSettings s = middlewareSettings(ctx);
        HttpRequest r;
        r.url = s.endpointUrl();
        r.body = envelope.toUtf8();
        r.headers = {"Content-Type: application/soap+xml; charset=UTF-8;"};
        return httpPost(r);
    }
};

} // namespace

TEST(SoapClient, RequestsPassTheServiceChecksAndLeaveFilesWithoutTheSecret) {
    ClientFixture f;
    // The answer of createNode is kept as text, and its single nodeId is used for the later calls.
    const QString created = SOAPFUNC(f.ctx, "createNode");
    const QStringList nodes = XMLERTEK(created, "nodeId");
    ASSERT_EQ(nodes.size(), 1) << created.toStdString();
    const QString card = "CX0000000123456";
    // The card has 15 characters, but only its first 11, "CX000000012", come back from auditNode
    // and the authorization check.
    EXPECT_EQ(XMLERTEK(SOAPFUNC(f.ctx, "addDevice", {nodes[0], card}), "message"),
              QStringList{"OK"});
    EXPECT_EQ(XMLERTEK(SOAPFUNC(f.ctx, "auditNode", {nodes[0]}), "number"),
              QStringList{"CX000000012"});
    // value(0) gives an empty transaction id when none came back, and the next read then fails its
    // check.
    const QString tx =
        XMLERTEK(SOAPFUNC(f.ctx, "checkAuthorizationForNode", {nodes[0]}), "transactionId")
            .value(0);
    EXPECT_EQ(XMLERTEK(SOAPFUNC(f.ctx, "readCheckAuthorizationResult", {tx}), "number"),
              QStringList{"CX000000012"});
    for (const auto &r : f.sim.requests())
        EXPECT_TRUE(r.accepted) << r.refusal.toStdString();
    // Five calls give five requests, and the loop above has checked that the service accepted each
    // one.
    EXPECT_EQ(f.sim.requests().size(), 5);

    // Each request left its .kim (request) and .xml (answer); none holds the secret.
    const QMap<QString, QString> files = xmlFiles(f.ctx);
    int kim = 0, xml = 0;
    for (auto it = files.begin(); it != files.end(); ++it) {
        // Each endsWith result adds 0 or 1 to its counter.
        kim += it.key().endsWith(".kim");
        xml += it.key().endsWith(".xml");
        EXPECT_FALSE(it.value().contains(kSecret)) << it.key().toStdString();
        EXPECT_TRUE(QRegularExpression("^\\d{17}(_\\d+)?\\.(kim|xml)$").match(it.key()).hasMatch())
            << it.key().toStdString();
    }
    EXPECT_EQ(kim, 5);
    EXPECT_EQ(xml, 5);
    // The request travels on one line.
    EXPECT_FALSE(f.sim.requests().first().body.contains('\n'));
}

TEST(SoapClient, TheServiceRefusesAWrongSecretAStaleTimeAndARepeatedNonce) {
    ClientFixture f;
    // The third argument points the client at the simulator with a secret it does not share, so
    // the digest check refuses the request with status 500.
    pointAtMiddleware(f.ctx, f.sim.port(), "WrongSecret12345");
    const QString answer = SOAPFUNC(f.ctx, "createNode");
    EXPECT_TRUE(answer.startsWith(" Hiba a szerver elérésében, hibakód:       500\n"));
    // The access error text is not a success, though it carries an HTTP code.
    EXPECT_FALSE(judgeAnswer(answer, "resultCode").ok);
    EXPECT_EQ(f.sim.requests().value(0).refusal, "password digest does not match");

    pointAtMiddleware(f.ctx, f.sim.port());
    const MiddlewareSettings s = middlewareSettings(f.ctx);
    // Calling the envelope builders directly lets the creation time lie an hour in the past, which
    // the service refuses as stale.
    const QString op = operationElement("createNode", {}, QDate::currentDate());
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    EXPECT_EQ(f.post(soapEnvelope(s, op, securityValues(old, "aB3dE5fG7hJ9kL1mN2pQ"))).status, 500);
    EXPECT_EQ(f.sim.requests().last().refusal, "stale creation time");

    // The same fresh envelope is posted twice: the first is accepted, and the second reuses its
    // nonce and is refused as a replay.
    const QString fresh = soapEnvelope(s, op, newSecurityValues());
    EXPECT_EQ(f.post(fresh).status, 200);
    EXPECT_EQ(f.post(fresh).status, 500);
    EXPECT_EQ(f.sim.requests().last().refusal, "nonce seen before (replay)");
}

TEST(SoapClient, HttpErrorsAndDeadServicesBecomeTheDocumentedTexts) {
    ClientFixture f;
    f.sim.setHttpStatus(503);
    const QString answer = SOAPFUNC(f.ctx, "auditNode", {"N1"});
    // The code is padded after "hibakód:", and the text ends with SOAP_HIBA of 503, which has no
    // entry and gives "Ismeretlen hiba".
    EXPECT_TRUE(answer.startsWith(" Hiba a szerver elérésében, hibakód:       503\n"))
        << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("\nIsmeretlen hiba"));

    // A service that takes the request and never answers costs the total time-out only.
    f.sim.resetBehaviour();
    f.sim.setSilent(true);
    QElapsedTimer clock;
    clock.start();
    // Arguments that were not given appear as Nil in the failure text.
    EXPECT_EQ(SOAPFUNC(f.ctx, "auditNode", {"N1"}),
              "HFC-ERROR: cPar: auditNode, cParNodeId: N1, cParDeviceId: Nil, cAcId: Nil, "
              "cDatumtol: Nil, cDatumig: Nil");
    EXPECT_LT(clock.elapsed(), 5000); // time-out 800 ms; a missing time-out would hang
    bool errorFile = false;
    const QMap<QString, QString> files = xmlFiles(f.ctx);
    // A failed request leaves an .error file holding the request element, status 0 because no HTTP
    // answer came, and a CRLF at its end.
    for (auto it = files.begin(); it != files.end(); ++it)
        if (it.key().endsWith(".error")) {
            errorFile = true;
            EXPECT_TRUE(it.value().contains("<smar:auditNode>"));
            EXPECT_TRUE(it.value().contains("STATUS: 0 RESPONSE: "));
            EXPECT_TRUE(it.value().endsWith("\r\n"));
        }
    EXPECT_TRUE(errorFile);

    // Nobody listening, and no host configured at all.
    const quint16 port = f.sim.port();
    f.sim.stop();
    pointAtMiddleware(f.ctx, port);
    EXPECT_TRUE(SOAPFUNC(f.ctx, "createNode").startsWith("HFC-ERROR: cPar: createNode"));
    f.ctx.ini()->setValue("Middleware/Host", "");
    EXPECT_TRUE(SOAPFUNC(f.ctx, "createNode").startsWith("HFC-ERROR: cPar: createNode"));
}

TEST(SoapClient, SlowAnswersWithinTheTimeOutArrive) {
    ClientFixture f;
    // A 300 ms delay is within the 800 ms time-out, so the answer arrives and its 401 code is read
    // and explained.
    f.sim.setDelayMs(300);
    f.sim.setResultCode("auditNode", "401");
    const QString answer = SOAPFUNC(f.ctx, "auditNode", {"N1"});
    EXPECT_EQ(XMLERTEK(answer, "resultCode"), QStringList{"401"});
    EXPECT_EQ(judgeAnswer(answer, "resultCode").reason, "401 A megadott node nem található");
}

TEST(SoapClient, EveryOperationSucceedsOnlyWithAReadableSuccessCode) {
    ClientFixture f;
    // Every operation answered with 200 by the service itself, whatever it knows.
    f.sim.setResultCode("", "200");
    using Form = MiddlewareSim::AnswerForm;
    const struct {
        Form form;
        const char *name;
        bool ok;
    } forms[] = {{Form::Normal, "normal", true},
                 {Form::PrefixedResult, "ns2:resultCode", true},
                 {Form::HtmlPage, "HTML page", false},
                 {Form::EmptyBody, "empty body", false},
                 {Form::SoapFault, "SOAP Fault", false}};
    // The same five arguments go to each operation in middlewareOperations.
    const QStringList args{"N1", "CX0000000123456", "101", "2024.01.01", "2050.01.02"};
    // Only the plain and the namespace-prefixed result element count as success; an HTML page, an
    // empty body or a SOAP Fault fail even with code 200 set.
    for (const auto &form : forms) {
        f.sim.setAnswerForm("", form.form);
        for (const QString &op : middlewareOperations()) {
            const QString answer = SOAPFUNC(f.ctx, op, args);
            EXPECT_EQ(judgeAnswer(answer, "resultCode").ok, form.ok)
                << form.name << " / " << op.toStdString() << ": " << answer.toStdString();
        }
    }
}

TEST(SoapClient, OversizedAnswersFailAndControlCharactersNeverReachTheEnvelope) {
    ClientFixture f;
    // A value with control characters still makes a well-formed request.
    const QString answer = SOAPFUNC(f.ctx, "addDevice",
                                    {"N\x01"
                                     "1",
                                     "CX\t000000\r\n123456"});
    EXPECT_TRUE(judgeAnswer(answer, "resultCode").ok) << answer.toStdString();
    ASSERT_EQ(f.sim.accepted("addDevice").size(), 1);
    // Each control character becomes one space: "CX\t000000\r\n123456" gives "CX 000000  123456",
    // and the card's first 11 characters are "CX 000000  ".
    EXPECT_EQ(f.sim.accepted("addDevice").at(0).values.value("nodeId"), "N 1");
    EXPECT_EQ(f.sim.accepted("addDevice").at(0).values.value("number"), "CX 000000  ");

    // An answer over 16 MB is a failure, and none of it is written to Xml/.
    f.sim.setAnswerForm("auditNode", MiddlewareSim::AnswerForm::Oversized);
    const QString big = SOAPFUNC(f.ctx, "auditNode", {"N1"});
    EXPECT_TRUE(big.startsWith("HFC-ERROR: cPar: auditNode")) << big.left(200).toStdString();
    EXPECT_FALSE(judgeAnswer(big, "resultCode").ok);
    QDir dir(f.ctx.path("Xml"));
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files))
        EXPECT_LT(fi.size(), 1024 * 1024) << fi.fileName().toStdString();
}
