#pragma once
#include <QString>
#include <exception>

// Every refusal of the program travels as one of these: the text is what the user reads.
class EKorError : public std::exception {
public:
  explicit EKorError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
  const QString& Message() const noexcept { return m_message; }
  const char* what() const noexcept override { return m_utf8.constData(); }

private:
  QString m_message;
  QByteArray m_utf8;
};

// A long action left off at the user's stop, raised where its work must end at once (a list that
// is stored whole or not at all): what it began is rolled back, and the batch's guard tells it.
class EKorDurduruldu : public EKorError {
public:
  EKorDurduruldu() : EKorError(QStringLiteral("İşlem durduruldu!")) {}
};

// A statement the server refused: the server's text plus its SQLSTATE.
// A row a dataset would write with a required column left empty: refused before anything is
// sent, so that a screen can name the box the column is bound to. Field is the field's name.
class ERequiredField : public EKorError {
public:
  ERequiredField(QString message, QString field) : EKorError(std::move(message)), m_field(std::move(field)) {}
  const QString& Field() const noexcept { return m_field; }

private:
  QString m_field;
};

class EDatabaseError : public EKorError {
public:
  EDatabaseError(QString message, QString sqlState, QString statement = {})
      : EKorError(std::move(message)), m_sqlState(std::move(sqlState)), m_statement(std::move(statement)) {}
  const QString& SqlState() const noexcept { return m_sqlState; }
  const QString& Statement() const noexcept { return m_statement; }
  // The constraint the server names in its message, when it names one.
  QString ConstraintName() const;
  bool IsUniqueViolation() const { return m_sqlState == QLatin1String("23505"); }
  // The server went away (class 08, or an administrator's shutdown).
  bool IsConnectionLost() const
  {
    return m_sqlState.startsWith(QLatin1String("08")) || m_sqlState.startsWith(QLatin1String("57P0"));
  }
  // What the user reads: the Turkish sentence for the kind of failure; on a second line the
  // words of the database's own rules (a trigger's RAISE), never the server's English.
  QString UserMessage() const;
  // The Turkish sentence alone for the kind of failure.
  QString Sentence() const;
  // What an administrator's screen (the SQL console) shows: the same sentence, then the
  // server's whole text, which the administrator needs to mend the statement.
  QString AdminMessage() const;

private:
  bool OwnText() const;  // the text is already the program's own Turkish
  QString m_sqlState;
  QString m_statement;
};

// An error as any screen shows it to its user: a refused statement's UserMessage (a Turkish
// sentence first, the server's first line kept below it), any other refusal's own text.
QString KorUserMessage(const EKorError& e);
// The same for any exception: one that is no refusal of the program (the library's own, in
// English) is told as an unexpected error first, its text kept below.
QString KorUserMessage(const std::exception& e);

// An error as an administrator's screen shows it: a refused statement's AdminMessage, any
// other refusal's own text.
QString KorAdminMessage(const EKorError& e);
