#pragma once
// A private certificate authority made on the spot and a server certificate it signed for
// 127.0.0.1 and localhost, for the test servers that speak HTTPS. Nothing is read from or
// kept on disk except the authority's certificate, which clients are pointed at.
#include <QByteArray>
#include <QString>

namespace ktv::telephone {

struct TestCertificates {
    QByteArray caCertPem;     // the authority's certificate (what a client trusts)
    QByteArray serverCertPem; // signed by the authority, subject alternative names
                              // IP:127.0.0.1 and DNS:localhost
    QByteArray serverKeyPem;  // the server's private key (unencrypted PEM)
    QString error;            // why making them failed (then everything else is empty)
    bool ok() const { return error.isEmpty(); }
};

// validDays: how long both certificates are valid from an hour ago.
TestCertificates makeTestCertificates(int validDays = 30);

} // namespace ktv::telephone
