/*
 * Turns short texts into base64 or hexadecimal cipher text and back through OpenSSL's EVP
 * interface. Encryption goes from UTF-16LE bytes through Crypt to base64, and the hexadecimal
 * functions wrap the base64 ones; decryption walks back, checking each form before decoding the
 * next. The cipher functions use the pass phrase they are given and never consult g_passphrase,
 * which only SettingsPassphrase reads.
 */
#include "KorCrypt.h"
#include "KorError.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

namespace {

QString g_passphrase;  // from the installation file; empty: default

// Low byte first on any machine, so key and cipher text don't depend on its byte order: U+015F
// becomes 5F 01.
QByteArray Utf16LE(const QString& s)
{
  QByteArray b;
  b.reserve(s.size() * 2);
  for (QChar c : s) {
    const char16_t u = c.unicode();
    b.append(char(u & 0xFF));
    b.append(char(u >> 8));
  }
  return b;
}

void RequirePassphrase(const QString& Passphrase)
{
  if (Passphrase.isEmpty())
    throw EKorError(QStringLiteral("Şifreleme anahtarı boş olamaz."));
}

// The 16-byte AES key: the head of the pass phrase's SHA-256 digest.
QByteArray KeyOf(const QString& Passphrase)
{
  const QByteArray p = Utf16LE(Passphrase);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(p.constData()), size_t(p.size()), digest);
  return QByteArray(reinterpret_cast<const char*>(digest), 16);
}

// Lets unique_ptr free the context when Fail throws as well.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

[[noreturn]] void Fail(const QString& message)
{
  throw EKorError(message);
}

QByteArray Crypt(const QByteArray& in, const QString& Passphrase, bool encrypt)
{
  const QByteArray key = KeyOf(Passphrase);
  const unsigned char iv[16] = {};
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx)
    Fail(QStringLiteral("Şifreleme kitaplığı başlatılamadı."));
  const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, iv, encrypt ? 1 : 0) != 1)
    Fail(QStringLiteral("Şifreleme kitaplığı başlatılamadı."));
  // Padding adds 1 to 16 bytes, so 32 spare bytes are enough: 10 bytes in give 16 out, 16 give 32.
  QByteArray out(in.size() + 32, Qt::Uninitialized);
  int n1 = 0, n2 = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // The final call writes behind the n1 bytes already there; when decrypting, it checks and strips
  // the padding, which is where a wrong pass phrase usually shows.
  const bool ok = EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) == 1 && EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) == 1;
  if (!ok)
    Fail(QStringLiteral("Şifreli metin çözülemedi: metin bozuk ya da başka bir anahtarla şifrelenmiş."));
  out.resize(n1 + n2);
  return out;
}

}  // namespace

QString DefaultSettingsPassphrase()
{
  return QStringLiteral("Dravoni");
}

QString SettingsPassphrase()
{
  // Read at each call; a variable set to nothing counts as not set.
  const QString env = qEnvironmentVariable("TIBROVA_SIFRE_ANAHTARI");
  if (!env.isEmpty())
    return env;
  return g_passphrase.isEmpty() ? DefaultSettingsPassphrase() : g_passphrase;
}

void SetSettingsPassphrase(const QString& passphrase)
{
  g_passphrase = passphrase;
}

QString EncryptString(const QString& Text, const QString& Passphrase)
{
  // Comes before the empty-text return, so an empty pass phrase raises even with nothing to
  // encrypt.
  RequirePassphrase(Passphrase);
  if (Text.isEmpty())
    return QString();
  return QString::fromLatin1(Crypt(Utf16LE(Text), Passphrase, true).toBase64());
}

QString DecryptString(const QString& Text, const QString& Passphrase)
{
  RequirePassphrase(Passphrase);
  if (Text.isEmpty())
    return QString();
  const auto decoded = QByteArray::fromBase64Encoding(Text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  bool ascii = true;
  for (QChar c : Text)
    ascii = ascii && c.unicode() < 128;
  if (!ascii || !decoded)
    Fail(QStringLiteral("Şifreli metin geçerli değil (base64 olarak okunamadı)."));
  const QByteArray cipher = *decoded;
  // Padded output is always at least one whole 16-byte block.
  if (cipher.isEmpty() || cipher.size() % 16 != 0)
    Fail(QStringLiteral("Şifreli metnin uzunluğu geçerli değil; metin eksik ya da bozuk."));
  const QByteArray plain = Crypt(cipher, Passphrase, false);
  if (plain.size() % 2 != 0)
    Fail(QStringLiteral("Şifreli metin çözülemedi: metin bozuk ya da başka bir anahtarla şifrelenmiş."));
  QString s(plain.size() / 2, Qt::Uninitialized);
  // Without the uchar casts a low byte of 0x80 or more would sign-extend and overwrite the high
  // byte.
  for (int i = 0; i < s.size(); ++i)
    s[i] = QChar(char16_t(uchar(plain[2 * i]) | (uchar(plain[2 * i + 1]) << 8)));
  return s;
}

QString EncryptStringHex(const QString& Text, const QString& Passphrase)
{
  const QString b64 = EncryptString(Text, Passphrase);
  return QString::fromLatin1(b64.toLatin1().toHex().toUpper());
}

QString DecryptStringHex(const QString& Text, const QString& Passphrase)
{
  RequirePassphrase(Passphrase);
  if (Text.isEmpty())
    return QString();
  // Pairs from the left; a trailing single digit is read on its own.
  QString b64;
  b64.reserve(Text.size() / 2 + 1);
  for (int i = 0; i < Text.size(); i += 2) {
    bool ok = false;
    const QStringView pair = QStringView(Text).mid(i, 2);
    const uint code = pair.toUInt(&ok, 16);
    // toUInt alone would accept a sign or a space, reading "+5" as 5.
    if (!ok || pair.startsWith(QLatin1Char('+')) || pair.startsWith(QLatin1Char('-')) || pair.contains(QLatin1Char(' ')))
      // The position only: the text may be a password typed in clear by mistake.
      Fail(QStringLiteral("Şifreli metin geçerli bir onaltılık (hex) metin değil (%1. karakter).").arg(i + 1));
    b64 += QChar(char16_t(code));
  }
  return DecryptString(b64, Passphrase);
}

void KeepOpenSslUntilProcessEnd()
{
  // Must run before any other OpenSSL call: once the library is initialised, its exit handler is
  // already registered.
  OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}
