/*
 * Makes a throwaway certificate with OpenSSL, returned with its key as PEM text, and gives a TCP
 * server sockets that can use such a pair. The certificate and key have to be set on the server
 * before a client connects, since they are copied to the socket on arrival.
 */
#include "TestCertificate.h"

#include <QSslSocket>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// The memory belongs to the BIO, so the bytes are copied out before the caller frees it.
QByteArray BioText(BIO* bio)
{
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  return QByteArray(data, int(n));
}

}  // namespace

bool MakeTestCertificate(QByteArray& certPem, QByteArray& keyPem)
{
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    // Versions count from zero: 2 means X.509 v3, which the extensions below require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starting a minute in the past keeps a small clock difference from making it not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      ok = ok && ext && X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers all the fields set above.
    ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    BIO* c = BIO_new(BIO_s_mem());
    BIO* k = BIO_new(BIO_s_mem());
    ok = PEM_write_bio_X509(c, cert) && PEM_write_bio_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    certPem = BioText(c);
    keyPem = BioText(k);
    BIO_free(c);
    BIO_free(k);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}


void TTestTlsServer::incomingConnection(qintptr handle)
{
  if (!tls) {
    QTcpServer::incomingConnection(handle);
    return;
  }
  auto* s = new QSslSocket(this);
  if (!s->setSocketDescriptor(handle)) {
    delete s;
    return;
  }
  s->setLocalCertificate(certificate);
  s->setPrivateKey(key);
  if (encryptAtOnce)
    s->startServerEncryption();
  // Queues the socket for nextPendingConnection; in the STARTTLS mode it is still in plain text
  // here.
  addPendingConnection(s);
}
