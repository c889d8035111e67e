#pragma once
#include <QByteArray>

// A self-signed certificate for 127.0.0.1 with a fresh P-256 key, valid for a day, made when
// a test starts: the loopback stand-ins serve TLS with it and clients trust it by file.
bool MakeTestCertificate(QByteArray& certPem, QByteArray& keyPem);
