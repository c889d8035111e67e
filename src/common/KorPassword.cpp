#include "KorPassword.h"

#include "KorError.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Bounds on a stored count, so a tampered value can neither weaken the check to nothing
// nor make one login attempt hang the workstation.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 5000000;
const QLatin1String kScheme("pbkdf2-sha256");

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
  QByteArray pwd = password.toUtf8();
  QByteArray out(kHashBytes, '\0');
  const int ok = PKCS5_PBKDF2_HMAC(pwd.constData(), int(pwd.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                                   int(salt.size()), iterations, EVP_sha256(), kHashBytes,
                                   reinterpret_cast<unsigned char*>(out.data()));
  OPENSSL_cleanse(pwd.data(), size_t(pwd.size()));
  if (ok != 1)
    throw EKorError(QStringLiteral("Şifre özeti hesaplanamadı."));
  return out;
}
}  // namespace

namespace {
int g_iterations = 600000;
}  // namespace

int DefaultPasswordIterations() { return g_iterations; }

TPasswordIterationsForTest::TPasswordIterationsForTest(int n) : m_before(g_iterations)
{
  g_iterations = qBound(kMinIterations, n, kMaxIterations);
}

TPasswordIterationsForTest::~TPasswordIterationsForTest() { g_iterations = m_before; }

bool PasswordNeedsRehash(const QString& stored)
{
  const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != kScheme)
    return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  return ok && iterations < DefaultPasswordIterations();
}

QString HashPassword(const QString& password, int iterations)
{
  if (iterations <= 0)
    iterations = DefaultPasswordIterations();
  iterations = qBound(kMinIterations, iterations, kMaxIterations);
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
    throw EKorError(QStringLiteral("Rastgele tuz üretilemedi."));
  const QByteArray hash = Derive(password, salt, iterations);
  return QStringLiteral("%1$%2$%3$%4")
      .arg(kScheme)
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

QString UnmatchablePasswordHash()
{
  QByteArray salt(kSaltBytes, '\0'), hash(kHashBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1 ||
      RAND_bytes(reinterpret_cast<unsigned char*>(hash.data()), kHashBytes) != 1)
    throw EKorError(QStringLiteral("Rastgele tuz üretilemedi."));
  return QStringLiteral("%1$%2$%3$%4")
      .arg(kScheme)
      .arg(DefaultPasswordIterations())
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool VerifyPassword(const QString& password, const QString& stored)
{
  const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != kScheme)
    return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  if (!ok || iterations < kMinIterations || iterations > kMaxIterations)
    return false;
  const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!salt || !hash || salt.decoded.size() < 8 || hash.decoded.size() != kHashBytes)
    return false;
  const QByteArray typed = Derive(password, salt.decoded, iterations);
  return CRYPTO_memcmp(typed.constData(), hash.decoded.constData(), size_t(kHashBytes)) == 0;
}
