// The request text of the middleware client and the small readers of its answers.
#include "digitaltv/soap_answer.h"
#include "digitaltv/soap_client.h"
#include "digitaltv/soap_envelope.h"

#include <gtest/gtest.h>

using namespace ktv::digitaltv;

namespace {

// Fixed account, secret and namespace make the envelope text the same on every run, so it can be
// compared whole.
MiddlewareSettings fixedSettings() {
    MiddlewareSettings s;
    s.account = QStringLiteral("kabeltv");
    s.secret = QStringLiteral("S3uu2gX9mTlFm809");
    s.ns = QStringLiteral("http://smartconnect.example/");
    return s;
}

} // namespace

TEST(SoapEnvelope, OneLineWithTheTokenInOrderAndAnIndependentlyComputedDigest) {
    // The milliseconds of the time are kept in both Created and Expires, and Expires is one hour
    // later.
    const QDateTime at(QDate(2024, 2, 10), QTime(23, 30, 0, 123), Qt::UTC);
    const SecurityValues sec = securityValues(at, QByteArray("aB3dE5fG7hJ9kL1mN2pQ"));
    // 23:30 gives an expiry of 00:30 on the next day.
    EXPECT_EQ(sec.created, "2024-02-10T23:30:00.123Z");
    EXPECT_EQ(sec.expires, "2024-02-11T00:30:00.123Z");
    // A tariff item ending on 10 February of a leap year runs to the 29th, noon; the
    // subscription starts with the current month.
    const QString op = operationElement(
        "authorizeNode", {"N1", "CX0000000123456", "101", "2024.03.01", "2024.02.10"},
        QDate(2024, 2, 10));
    // The whole envelope is one line: the Timestamp, then the UsernameToken with user name,
    // digest, nonce and creation time, then the body.
    const QString x = soapEnvelope(fixedSettings(), op, sec);
    // Digest: printf nonce+created+secret | openssl dgst -sha1 -binary | base64
    const QString expected =
        "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:smar=\"http://smartconnect.example/\"><soap:Header><wsse:Security "
        "soap:mustUnderstand=\"true\" "
        "xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/"
        "oasis-200401-wss-wssecurity-secext-1.0.xsd\" "
        "xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/"
        "oasis-200401-wss-wssecurity-utility-1.0.xsd\"><wsu:Timestamp>"
        "<wsu:Created>2024-02-10T23:30:00.123Z</wsu:Created>"
        "<wsu:Expires>2024-02-11T00:30:00.123Z</wsu:Expires></wsu:Timestamp>"
        "<wsse:UsernameToken><wsse:Username>kabeltv</wsse:Username>"
        "<wsse:Password Type=\"http://docs.oasis-open.org/wss/2004/01/"
        "oasis-200401-wss-username-token-profile-1.0#PasswordDigest\">"
        "VTQ6ldSb3HiBH5K+rNCnIhAWHrE=</wsse:Password>"
        "<wsse:Nonce>YUIzZEU1Zkc3aEo5a0wxbU4ycFE=</wsse:Nonce>"
        "<wsse:Created>2024-02-10T23:30:00.123Z</wsse:Created></wsse:UsernameToken>"
        "</wsse:Security></soap:Header><soap:Body><smar:authorizeNode><smsId>3</smsId>"
        "<nodeId>N1</nodeId><subscriptionStart>2024-02-01T00:00:00Z</subscriptionStart>"
        "<subscriptionEnd>2024-02-29T12:00:00Z</subscriptionEnd>"
        "<smsProductId>101</smsProductId></smar:authorizeNode></soap:Body></soap:Envelope>";
    EXPECT_EQ(x, expected);
    // Only the digest of the secret is sent, never the secret itself.
    EXPECT_FALSE(x.contains("S3uu2gX9mTlFm809"));
}

TEST(SoapEnvelope, OperationElementsCarryTheirArgumentsInOrder) {
    const QDate today(2024, 6, 11);
    // The card number keeps only its first 11 characters, so each device element carries
    // CX123456789.
    const QString card = "CX1234567890123"; // the card number is its first 11 characters
    const struct {
        const char *op;
        QStringList args;
        const char *body;
    } cases[] = {
        {"createNode", {}, "<smsId>3</smsId>"},
        {"addDevice",
         {"N1", card},
         "<smsId>3</smsId><nodeId>N1</nodeId><device><smartcard>"
         "<number>CX123456789</number></smartcard></device>"},
        {"removeDevice",
         {"N1", card},
         "<smsId>3</smsId><nodeId>N1</nodeId><device><smartcard>"
         "<number>CX123456789</number></smartcard></device>"},
        {"setPINForNode",
         {"N1", card},
         "<smsId>3</smsId><nodeId>N1</nodeId><device><smartcard>"
         "<number>CX123456789</number></smartcard></device>"},
        {"auditNode", {"N1"}, "<smsId>3</smsId><nodeId>N1</nodeId>"},
        {"checkAuthorizationForNode", {"N1"}, "<smsId>3</smsId><nodeId>N1</nodeId>"},
        {"deauthorizeNode",
         {"N1", "", "102"},
         "<smsId>3</smsId><nodeId>N1</nodeId><smsProductId>102</smsProductId>"},
        {"readCheckAuthorizationResult",
         {"T9"},
         "<smsId>3</smsId><transactionId>T9</transactionId>"},
        // The card serial is not sent; an item starting next month starts this month.
        {"authorizeNode",
         {"N&1", card, "7", "2024-07-01", "2050-01-02"},
         "<smsId>3</smsId><nodeId>N&amp;1</nodeId><subscriptionStart>2024-06-01T00:00:00Z"
         "</subscriptionStart><subscriptionEnd>2050-01-31T12:00:00Z</subscriptionEnd>"
         "<smsProductId>7</smsProductId>"},
    };
    // Each case is wrapped in the smar: element named after its operation.
    for (const auto &c : cases) {
        const QString op = QString::fromLatin1(c.op);
        EXPECT_EQ(operationElement(op, c.args, today),
                  "<smar:" + op + ">" + QString::fromUtf8(c.body) + "</smar:" + op + ">")
            << c.op;
    }
}

// XMLERTEK matches the bare tag text: a prefixed tag, an attribute or a missing end tag gives no
// value, while repeats come back in order, an empty one included.
TEST(SoapAnswer, XmlValuesAreMatchedAsPlainText) {
    EXPECT_EQ(XMLERTEK("<a><nodeId>A1</nodeId></a>", "nodeId"), QStringList{"A1"});
    EXPECT_EQ(XMLERTEK("<ns2:nodeId>A1</ns2:nodeId>", "nodeId"), QStringList{});
    EXPECT_EQ(XMLERTEK("<number>1</number><id>7</id><number>2</number><number></number>", "number"),
              (QStringList{"1", "2", ""}));
    EXPECT_EQ(XMLERTEK("<nodeId x=\"1\">A1</nodeId>", "nodeId"), QStringList{});
    EXPECT_EQ(XMLERTEK("<nodeId>A1", "nodeId"), QStringList{});
    EXPECT_EQ(XMLERTEK("HFC-ERROR: cPar: createNode", "nodeId"), QStringList{});
}

TEST(SoapAnswer, ResultCodeTextsAndVerdicts) {
    // SOAP_HIBA looks codes up as text, so 503 and 402, with no entry, both give "Ismeretlen
    // hiba".
    EXPECT_EQ(SOAP_HIBA("200"), "A parancs sikeresen lefutott");
    EXPECT_EQ(SOAP_HIBA("1006"), "A smartkártya nem a jelzett node-hoz van rendelve.");
    EXPECT_EQ(SOAP_HIBA("50x"), "Belső hiba.");
    EXPECT_EQ(SOAP_HIBA("503"), "Ismeretlen hiba"); // "50x" is a text, not a pattern
    EXPECT_EQ(SOAP_HIBA("402"), "Ismeretlen hiba");

    const QString tag = "resultCode";
    // Success here is 200, 201 or 205; 401 and 404 fail.
    EXPECT_TRUE(judgeAnswer("<r><resultCode>200</resultCode></r>", tag).ok);
    EXPECT_TRUE(judgeAnswer("<r><resultCode>201</resultCode></r>", tag).ok);
    // Only a readable success code is a success; its element is read by its local name.
    struct Case {
        const char *answer;
        bool ok;
    };
    // A missing or blank answer, an HTML page and any Fault fail, even one holding code 200; a
    // prefixed element or one with an attribute is read, and resultCodeX is not.
    const Case cases[] = {
        {"<r><message>OK</message></r>", false},
        {"", false},
        {"  \r\n", false},
        {"<html><body><h1>Proxy</h1><p>resultCode</p></body></html>", false},
        {"<soap:Envelope><soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value>"
         "</soap:Code><soap:Reason><soap:Text>x</soap:Text></soap:Reason></soap:Fault>"
         "</soap:Body></soap:Envelope>",
         false},
        {"<S:Body><S:Fault><resultCode>200</resultCode></S:Fault></S:Body>", false},
        {"<ns2:r><ns2:resultCode>200</ns2:resultCode></ns2:r>", true},
        {"<ns2:r><ns2:resultCode>205</ns2:resultCode></ns2:r>", true},
        {"<r><resultCode xsi:type=\"xs:int\">201</resultCode></r>", true},
        {"<ns2:r><ns2:resultCode>404</ns2:resultCode></ns2:r>", false},
        {"<r><resultCodeX>200</resultCodeX></r>", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(judgeAnswer(QString::fromUtf8(c.answer), tag).ok, c.ok) << c.answer;
    // The reason joins the code and its SOAP_HIBA text with a space.
    EXPECT_EQ(judgeAnswer("<ns2:resultCode>401</ns2:resultCode>", tag).reason,
              "401 A megadott node nem található");
    EXPECT_TRUE(judgeAnswer("", tag).reason.contains("üres válasz"));
    EXPECT_TRUE(judgeAnswer("<soap:Fault><soap:Text>belső hiba</soap:Text></soap:Fault>", tag)
                    .reason.startsWith("SOAP Fault: belső hiba"));
    const AnswerVerdict refused = judgeAnswer("<r><resultCode>401</resultCode></r>", tag);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.reason, "401 A megadott node nem található");
    // The client's own failure texts never count as success.
    EXPECT_FALSE(judgeAnswer(hfcErrorText("authorizeNode", {"N1"}), tag).ok);
    EXPECT_FALSE(judgeAnswer(serverAccessErrorText(500, "<fault/>"), tag).ok);
}

TEST(SoapAnswer, FailureTextsOfTheClient) {
    // Missing arguments read Nil, an empty argument stays empty, and the third argument is printed
    // as cAcId.
    EXPECT_EQ(hfcErrorText("deauthorizeNode", {"N1", "", "102"}),
              "HFC-ERROR: cPar: deauthorizeNode, cParNodeId: N1, cParDeviceId: , cAcId: 102, "
              "cDatumtol: Nil, cDatumig: Nil");
    // The access text is a leading space, the padded code, the body on its own line and SOAP_HIBA
    // of the code.
    EXPECT_EQ(serverAccessErrorText(404, "nincs"),
              " Hiba a szerver elérésében, hibakód:       404\nnincs\n" + SOAP_HIBA("404"));
    // The stamp is yyyyMMddhhmmsszzz, 17 digits, so 08:05:03.007 gives 080503007 after the date.
    EXPECT_EQ(requestFileStamp(QDateTime(QDate(2024, 2, 9), QTime(8, 5, 3, 7))),
              "20240209080503007");
}

TEST(SoapEnvelope, NonceCharactersAndDigest) {
    // The long nonce checks the character set: digits 1 to 9 and both letter cases, never 0; two
    // short nonces must differ.
    const QString n = JELSZOGEN(2000);
    ASSERT_EQ(n.size(), 2000);
    EXPECT_FALSE(n.contains('0'));
    for (QChar c : n)
        EXPECT_TRUE((c >= '1' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    EXPECT_NE(JELSZOGEN(20), JELSZOGEN(20));
    // Raw 20-byte SHA-1, not its hex text: Base64 of 20 bytes is 28 characters.
    EXPECT_EQ(passwordDigest("n", "c", "s").size(), 28);
}
