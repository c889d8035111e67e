#include "KorPassword.h"

#include "KorError.h"

#include <QByteArray>
#include <QStringList>
// The digest's block function and state, which OpenSSL 3 still ships under its older names.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>

namespace {
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Bounds on a stored count, so a tampered value can neither weaken the check to nothing
// nor make one login attempt hang the workstation.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 5000000;
const QLatin1String kScheme("pbkdf2-sha256");

// PBKDF2-HMAC-SHA256 for one 32-byte block (RFC 8018), the same bytes PKCS5_PBKDF2_HMAC
// gives. The HMAC's inner and outer states after the key's padded block are made once and
// copied for each of the iterations (a plain struct copy), where the library's general code
// copies and frees whole digest contexts every time: the same count in under half the time,
// so a login waits less while an attacker's cost, who has fast code anyway, stays as it was.
QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
  QByteArray pwd = password.toUtf8();
  unsigned char key[SHA256_CBLOCK] = {};
  if (pwd.size() > SHA256_CBLOCK)
    SHA256(reinterpret_cast<const unsigned char*>(pwd.constData()), size_t(pwd.size()), key);
  else
    memcpy(key, pwd.constData(), size_t(pwd.size()));
  OPENSSL_cleanse(pwd.data(), size_t(pwd.size()));

  unsigned char pad[SHA256_CBLOCK];
  SHA256_CTX inner, outer, c;
  for (int i = 0; i < SHA256_CBLOCK; ++i)
    pad[i] = key[i] ^ 0x36;
  SHA256_Init(&inner);
  SHA256_Update(&inner, pad, sizeof pad);
  for (int i = 0; i < SHA256_CBLOCK; ++i)
    pad[i] = key[i] ^ 0x5c;
  SHA256_Init(&outer);
  SHA256_Update(&outer, pad, sizeof pad);

  static_assert(kHashBytes == SHA256_DIGEST_LENGTH, "one block of the derivation");
  unsigned char u[SHA256_DIGEST_LENGTH], t[SHA256_DIGEST_LENGTH];
  const unsigned char blockIndex[4] = {0, 0, 0, 1};
  c = inner;
  SHA256_Update(&c, salt.constData(), size_t(salt.size()));
  SHA256_Update(&c, blockIndex, sizeof blockIndex);
  SHA256_Final(u, &c);
  c = outer;
  SHA256_Update(&c, u, sizeof u);
  SHA256_Final(u, &c);
  memcpy(t, u, sizeof t);
  for (int n = 1; n < iterations; ++n) {
    c = inner;
    SHA256_Update(&c, u, sizeof u);
    SHA256_Final(u, &c);
    c = outer;
    SHA256_Update(&c, u, sizeof u);
    SHA256_Final(u, &c);
    for (size_t i = 0; i < sizeof t; ++i)
      t[i] ^= u[i];
  }
  QByteArray out(reinterpret_cast<const char*>(t), kHashBytes);
  OPENSSL_cleanse(key, sizeof key);
  OPENSSL_cleanse(pad, sizeof pad);
  OPENSSL_cleanse(u, sizeof u);
  OPENSSL_cleanse(t, sizeof t);
  OPENSSL_cleanse(&inner, sizeof inner);
  OPENSSL_cleanse(&outer, sizeof outer);
  OPENSSL_cleanse(&c, sizeof c);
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
