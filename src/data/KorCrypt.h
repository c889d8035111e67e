#pragma once
#include <QString>

// Symmetric protection of short texts (passwords) kept in settings files and database
// columns: AES-128-CBC with the first 16 bytes of SHA-256 of the pass phrase's UTF-16LE
// bytes as key, a zero initialisation vector and PKCS#7 padding, the cipher bytes written
// as base64. The same text and pass phrase always give the same cipher text.
//
// Every failure (not hexadecimal, not base64, wrong length, wrong pass phrase) raises an
// EKorError with a Turkish text; nothing half-decrypted is ever returned.

// Base64 layer: cipher text as base64. Empty text gives empty text.
QString EncryptString(const QString& Text, const QString& Passphrase);
QString DecryptString(const QString& Text, const QString& Passphrase);

// Hexadecimal layer on top: every base64 character as two upper-case hexadecimal digits.
QString EncryptStringHex(const QString& Text, const QString& Passphrase);
QString DecryptStringHex(const QString& Text, const QString& Passphrase);

// The pass phrase of everything the program stores this way. It is an installation
// setting: the environment variable TIBROVA_SIFRE_ANAHTARI wins, then what the
// installation file gave through SetSettingsPassphrase; otherwise the value every
// existing installation was written with, so stored cipher texts stay readable.
QString SettingsPassphrase();
void SetSettingsPassphrase(const QString& passphrase);  // empty: back to the default
QString DefaultSettingsPassphrase();

// Called first in main: OpenSSL is told not to tear itself down from an exit handler. A
// thread of Qt's network that used it may still be ending while the process exits, and its
// own end-of-thread cleanup then freed what the exit handler had already freed (a double
// free, or a hang under the sanitizers). Whatever OpenSSL holds goes with the process.
void KeepOpenSslUntilProcessEnd();
