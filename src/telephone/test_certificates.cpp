#include "telephone/test_certificates.h"

#include <functional>
#include <memory>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace ktv::telephone {

namespace {

// One deleter for the three OpenSSL types, so each unique_ptr frees its object with the matching
// free call on every return path.
struct Free {
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
    void operator()(X509 *p) const { X509_free(p); }
    void operator()(BIO *p) const { BIO_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;
using Bio = std::unique_ptr<BIO, Free>;

QString sslError(const char *what) {
    // Only the earliest queued error is reported; with an empty queue the message is just the
    // label.
    const unsigned long e = ERR_get_error();
    char buf[256] = {0};
    if (e) ERR_error_string_n(e, buf, sizeof buf);
    return QString::fromLatin1(what) +
           (e ? QStringLiteral(": ") + QString::fromLatin1(buf) : QString());
}

bool addExtension(X509 *cert, X509 *issuer, int nid, const char *value) {
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    // The issuer is set as well as the subject, because extensions such as the authority key
    // identifier are computed from the issuer.
    X509V3_set_ctx(&v3, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // The extension object is freed here in both outcomes of adding it.
    X509_EXTENSION_free(ext);
    return ok;
}

Cert newCert(EVP_PKEY *key, const char *commonName, int validDays) {
    Cert c(X509_new());
    if (!c) return c;
    // The value 2 means an X.509 v3 certificate, which the extensions require.
    X509_set_version(c.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the random 16-byte serial positive when read as a DER integer.
    serial[0] &= 0x7f;
    BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(c.get()));
    BN_free(bn);
    // Validity starts an hour back to allow for clocks that run slightly behind, and ends
    // validDays from now; 30 days are 2592000 seconds.
    X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), long(validDays) * 24 * 3600);
    X509_set_pubkey(c.get(), key);
    X509_NAME *name = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("KTV test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    return c;
}

QByteArray pem(const std::function<int(BIO *)> &write) {
    Bio bio(BIO_new(BIO_s_mem()));
    // A failed write gives an empty array, which the caller treats as an encoding failure.
    if (!bio || write(bio.get()) != 1) return {};
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    // The bytes belong to the BIO, so they are copied into the QByteArray before the BIO is freed
    // on return.
    return QByteArray(data, int(n));
}

} // namespace

TestCertificates makeTestCertificates(int validDays) {
    TestCertificates out;
    Key caKey(EVP_EC_gen("P-256"));
    Key serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) {
        out.error = sslError("key generation failed");
        return out;
    }
    Cert ca = newCert(caKey.get(), "KTV test authority", validDays);
    Cert server = newCert(serverKey.get(), "127.0.0.1", validDays);
    if (!ca || !server) {
        out.error = sslError("certificate creation failed");
        return out;
    }
    // The authority issues itself; the server's issuer name is the authority's subject, so a
    // client can chain the server certificate to it.
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    // The && chain stops at the first failing extension. The authority gets its subject key
    // identifier before the server's "keyid:always" authority key identifier, which is taken from
    // it.
    const bool extOk =
        addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE") &&
        addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign") &&
        addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash") &&
        addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE") &&
        addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature") &&
        addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth") &&
        addExtension(server.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
        addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    if (!extOk) {
        out.error = sslError("certificate extensions failed");
        return out;
    }
    if (X509_sign(ca.get(), caKey.get(), EVP_sha256()) <= 0 ||
        X509_sign(server.get(), caKey.get(), EVP_sha256()) <= 0) {
        out.error = sslError("signing failed");
        return out;
    }
    out.caCertPem = pem([&](BIO *b) { return PEM_write_bio_X509(b, ca.get()); });
    out.serverCertPem = pem([&](BIO *b) { return PEM_write_bio_X509(b, server.get()); });
    out.serverKeyPem = pem([&](BIO *b) {
        // The key is written with no cipher, so it needs no passphrase.
        return PEM_write_bio_PrivateKey(b, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    if (out.caCertPem.isEmpty() || out.serverCertPem.isEmpty() || out.serverKeyPem.isEmpty())
        out.error = sslError("PEM encoding failed");
    return out;
}

} // namespace ktv::telephone
