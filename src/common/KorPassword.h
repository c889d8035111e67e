#pragma once
#include <QString>

// Login passwords are kept only as salted hashes: PBKDF2-HMAC-SHA256 with a random salt
// of its own for every stored value. The stored text carries everything needed to check
// it again: "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>".
QString HashPassword(const QString& password, int iterations = 0);  // 0: the default count
// True only when the typed text hashed with the stored salt and count gives the stored
// hash (compared in constant time). An empty or malformed stored value never matches.
bool VerifyPassword(const QString& password, const QString& stored);
// A stored value of the default count that no password matches (its hash is random bytes,
// no password's): checked against, it costs what a real one does, and making it costs nothing.
QString UnmatchablePasswordHash();
// 600,000 (OWASP's figure for PBKDF2-HMAC-SHA256): about 0.06 s a check on a desk's machine.
int DefaultPasswordIterations();
// A stored value of this scheme made with fewer iterations than the default: the login
// hashes the typed password again at the next success.
bool PasswordNeedsRehash(const QString& stored);

// For a test of something else of a login (a password's length, the first start's questions):
// the default count is N while the object lives, and the program's own afterwards. The
// program never makes one.
class TPasswordIterationsForTest {
public:
  explicit TPasswordIterationsForTest(int n);
  ~TPasswordIterationsForTest();
  TPasswordIterationsForTest(const TPasswordIterationsForTest&) = delete;
  TPasswordIterationsForTest& operator=(const TPasswordIterationsForTest&) = delete;

private:
  int m_before;
};

// The one length rule for every password the program lets a user set or type: the login's
// box takes this many characters, so no password may be longer.
inline constexpr int PasswordMaxLength = 32;
