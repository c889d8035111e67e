/*
 * Turns the text of a report expression into a tree of nodes and computes its value. The text runs
 * through a lexer and a recursive descent parser. Evaluation then walks the tree and asks the
 * caller's context for fields, variables, aggregates and functions that are not built in. Memo
 * text is first cut into literal pieces and bracketed expressions, each of the latter parsed by
 * itself. The conversions to number, text and date are shared by operators and functions, so
 * changing one shifts results in many places. Syntax errors and unknown names are thrown as
 * TKorExprError.
 */
#include "KorReportExpr.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// The noreturn mark lets functions that return a value, such as Next and Primary, end in a call to
// Raise without a return after it.
[[noreturn]] void Raise(const QString& m) { throw TKorExprError{m}; }

// One lexical unit. The two kinds of quoted text stay apart because a field name after a dot may
// stand in double quotes but not in single ones.
struct Token {
  enum Type {
    End,
    Number,
    String,
    DQString,
    Ident,
    Op
  } type = End;
  // For quoted text this is the content without its outer quotes and with doubled quotes already
  // reduced to one.
  QString text;
  double number = 0;
};

// Cuts the text into tokens on demand, moving m_i forward past each one. It holds no lookahead of
// its own; the parser keeps the current token.
class Lexer {
public:
  explicit Lexer(const QString& s) : m_s(s) {}
  Token Next()
  {
    while (m_i < m_s.size() && m_s[m_i].isSpace())
      ++m_i;
    Token t;
    // The default token has type End, and m_i stays put, so further calls at the end of the text
    // keep giving End.
    if (m_i >= m_s.size())
      return t;
    const QChar c = m_s[m_i];
    if (c.isDigit()) {
      const int b = m_i;
      while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == QLatin1Char('.')))
        ++m_i;
      t.type = Token::Number;
      t.text = m_s.mid(b, m_i - b);
      bool ok = false;
      t.number = t.text.toDouble(&ok);
      if (!ok)
        Raise(QStringLiteral("Geçersiz sayı: %1").arg(t.text));
      return t;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // Pascal style: a doubled quote stands for itself.
      ++m_i;
      QString v;
      for (;;) {
        if (m_i >= m_s.size())
          Raise(QStringLiteral("Kapanmayan metin"));
        if (m_s[m_i] == c) {
          // With 'a''b' the two quotes in the middle add one quote and the loop goes on, giving
          // a'b. The other kind of quote needs no doubling inside.
          if (m_i + 1 < m_s.size() && m_s[m_i + 1] == c) {
            v += c;
            m_i += 2;
            continue;
          }
          ++m_i;
          break;
        }
        v += m_s[m_i++];
      }
      t.type = c == QLatin1Char('"') ? Token::DQString : Token::String;
      t.text = v;
      return t;
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
      const int b = m_i;
      // A # may follow the first character of a name but cannot start one.
      while (m_i < m_s.size() && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == QLatin1Char('_') || m_s[m_i] == QLatin1Char('#')))
        ++m_i;
      t.type = Token::Ident;
      t.text = m_s.mid(b, m_i - b);
      // A dataset's user name may hold blanks and hyphens: Kurum Bilgisi."UNVAN",
      // ReceteG-Recete."ADI". A hyphen counts as part of the name only between two words with
      // no blank beside it, right before a field; a subtraction is written with blanks or
      // before anything but a field.
      static const QRegularExpression spaced(QStringLiteral("\\G((?:(?: +|-)[\\w]+)+) *\\.\""),
                                             QRegularExpression::UseUnicodePropertiesOption);
      // \G ties the match to m_i, directly behind the word just read. Without it, a dataset name
      // further along in the text would match and be glued to this word.
      const QRegularExpressionMatch m = spaced.match(m_s, m_i);
      if (m.hasMatch()) {
        static const QRegularExpression keyword(QStringLiteral("\\b(and|or|not|div|mod)\\b"), QRegularExpression::CaseInsensitiveOption);
        // Stops operators from being swallowed: in A and B."X" the pattern would take " and B" as
        // the rest of a name. The word already read is tested too, since the next token, and, is
        // itself followed by B."X". A multi-word dataset name that has one of these words in it is
        // therefore not joined.
        if (!keyword.match(t.text + m.captured(1)).hasMatch()) {
          t.text += m.captured(1);
          m_i += int(m.capturedLength(1));
          while (m_i < m_s.size() && m_s[m_i] == QLatin1Char(' '))
            ++m_i;
        }
      }
      return t;
    }
    // Tried before the single characters; otherwise <= would come out as < followed by =.
    static const QString two[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
    for (const QString& op : two)
      if (m_s.mid(m_i, 2) == op) {
        m_i += 2;
        t.type = Token::Op;
        t.text = op;
        return t;
      }
    if (QStringLiteral("+-*/(),.=<>").contains(c)) {
      ++m_i;
      t.type = Token::Op;
      t.text = c;
      return t;
    }
    Raise(QStringLiteral("Beklenmeyen karakter: %1").arg(c));
  }

private:
  // Only a reference, so the string must outlive the lexer and the parser that owns it. Tokens and
  // nodes hold their own copies of the text.
  const QString& m_s;
  int m_i = 0;
};

using NodeP = std::unique_ptr<TKorExprNode>;

bool IsAggregate(const QString& upper)
{
  return upper == QLatin1String("SUM") || upper == QLatin1String("COUNT") || upper == QLatin1String("MIN") ||
         upper == QLatin1String("MAX") || upper == QLatin1String("AVG");
}

// Recursive descent with one token of lookahead in m_t. From loosest to tightest the levels are
// Or, And, Not, Compare, Add, Mul, Unary, Primary; each calls the next one for its operands. On
// entry m_t is the first token of the construct, on return the first token after it.
class Parser {
public:
  // Loads the first token, which the parse methods expect to find in m_t.
  explicit Parser(const QString& s) : m_lex(s) { Advance(); }
  NodeP ParseAll()
  {
    NodeP n = Or();
    // Or stops at the first token it cannot use. This check turns such leftovers, as in "1 2",
    // into an error instead of dropping them.
    if (m_t.type != Token::End)
      Raise(QStringLiteral("Beklenmeyen \"%1\"").arg(m_t.text));
    return n;
  }

private:
  Lexer m_lex;
  Token m_t;
  void Advance() { m_t = m_lex.Next(); }
  bool IsOp(const char* op) const { return m_t.type == Token::Op && m_t.text == QLatin1String(op); }
  bool IsWord(const char* w) const
  {
    return m_t.type == Token::Ident && m_t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  void Expect(const char* op)
  {
    // The end of the text gets its own message because an End token has no text to quote.
    if (!IsOp(op))
      Raise(m_t.type == Token::End ? QStringLiteral("İfade eksik: \"%1\" bekleniyor").arg(QLatin1String(op))
                                   : QStringLiteral("\"%1\" bekleniyor, \"%2\" bulundu").arg(QLatin1String(op), m_t.text));
    Advance();
  }
  static NodeP Make(TKorExprNode::Kind k)
  {
    auto n = std::make_unique<TKorExprNode>();
    n->kind = k;
    return n;
  }
  // Takes ownership of both operands. The left one is always args[0], which evaluation relies on
  // for subtraction, division and comparisons.
  static NodeP Bin(const QString& op, NodeP a, NodeP b)
  {
    NodeP n = Make(TKorExprNode::Binary);
    n->op = op;
    n->args.push_back(std::move(a));
    n->args.push_back(std::move(b));
    return n;
  }
  NodeP Or()
  {
    NodeP a = And();
    while (IsWord("or")) {
      Advance();
      // The tree built so far becomes the left operand, so chains group from the left. The same
      // pattern in Add makes 10 - 3 - 2 equal (10 - 3) - 2 = 5.
      a = Bin(QStringLiteral("or"), std::move(a), And());
    }
    return a;
  }
  NodeP And()
  {
    NodeP a = Not();
    while (IsWord("and")) {
      Advance();
      a = Bin(QStringLiteral("and"), std::move(a), Not());
    }
    return a;
  }
  // Binds looser than a comparison: not a = b means not (a = b). Calling itself allows not not a.
  NodeP Not()
  {
    if (IsWord("not")) {
      Advance();
      NodeP n = Make(TKorExprNode::Unary);
      n->op = QStringLiteral("not");
      n->args.push_back(Not());
      return n;
    }
    return Compare();
  }
  NodeP Compare()
  {
    NodeP a = Add();
    // An if and not a loop, so comparisons do not chain: in a < b < c the second < is left over
    // and reported as unexpected by the caller.
    if (m_t.type == Token::Op && (m_t.text == QLatin1String("=") || m_t.text == QLatin1String("<>") || m_t.text == QLatin1String("<") ||
                                  m_t.text == QLatin1String(">") || m_t.text == QLatin1String("<=") || m_t.text == QLatin1String(">="))) {
      const QString op = m_t.text;
      Advance();
      a = Bin(op, std::move(a), Add());
    }
    return a;
  }
  NodeP Add()
  {
    NodeP a = Mul();
    while (IsOp("+") || IsOp("-")) {
      const QString op = m_t.text;
      Advance();
      a = Bin(op, std::move(a), Mul());
    }
    return a;
  }
  NodeP Mul()
  {
    NodeP a = Unary();
    while (IsOp("*") || IsOp("/") || IsWord("div") || IsWord("mod")) {
      // div and mod are accepted in any case, but evaluation compares with the lower-case
      // spelling, so it is settled here.
      const QString op = m_t.text.toLower();
      Advance();
      a = Bin(op, std::move(a), Unary());
    }
    return a;
  }
  // Binds tighter than the Mul operators, so a sign may follow one of them: 2 * -3 parses.
  NodeP Unary()
  {
    if (IsOp("-") || IsOp("+")) {
      const QString op = m_t.text;
      Advance();
      NodeP n = Make(TKorExprNode::Unary);
      n->op = op;
      n->args.push_back(Unary());
      return n;
    }
    return Primary();
  }
  // Reads one operand: a number, a text, an expression in parentheses, or something that starts
  // with a name. For a name, the token after it decides: a dot makes it a field, an opening
  // parenthesis a call, and otherwise it is TRUE, FALSE or a variable.
  NodeP Primary()
  {
    if (m_t.type == Token::Number) {
      NodeP n = Make(TKorExprNode::Const);
      n->value = m_t.number;
      Advance();
      return n;
    }
    if (m_t.type == Token::String || m_t.type == Token::DQString) {
      NodeP n = Make(TKorExprNode::Const);
      n->value = m_t.text;
      Advance();
      return n;
    }
    if (IsOp("(")) {
      Advance();
      // Starts again at the loosest level, so anything may stand inside parentheses. They leave no
      // node; the shape of the tree carries the grouping.
      NodeP n = Or();
      Expect(")");
      return n;
    }
    if (m_t.type == Token::Ident) {
      const QString name = m_t.text;
      Advance();
      if (IsOp(".")) {
        Advance();
        if (m_t.type != Token::DQString && m_t.type != Token::Ident)
          Raise(QStringLiteral("\"%1\" veri kümesinden sonra alan adı bekleniyor").arg(name));
        NodeP n = Make(TKorExprNode::Field);
        // Dataset and field names go to the context as they were written, while variable and
        // function names are put in upper case below.
        n->name = name;
        n->field = m_t.text;
        Advance();
        return n;
      }
      const QString upper = name.toUpper();
      if (IsOp("(")) {
        Advance();
        NodeP n = Make(IsAggregate(upper) ? TKorExprNode::Aggregate : TKorExprNode::Call);
        n->name = upper;
        // An empty argument list is legal here; whether the function accepts it is checked later,
        // by ShapeAggregate or during evaluation.
        if (!IsOp(")")) {
          for (;;) {
            n->args.push_back(Or());
            if (!IsOp(","))
              break;
            Advance();
          }
        }
        Expect(")");
        if (n->kind == TKorExprNode::Aggregate)
          ShapeAggregate(*n);
        return n;
      }
      if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
        NodeP n = Make(TKorExprNode::Const);
        n->value = upper == QLatin1String("TRUE");
        return n;
      }
      NodeP n = Make(TKorExprNode::Ident);
      n->name = upper;
      return n;
    }
    if (m_t.type == Token::End)
      Raise(QStringLiteral("İfade eksik"));
    Raise(QStringLiteral("Beklenmeyen \"%1\"").arg(m_t.text));
  }
  // SUM(value[, band[, running]]), COUNT([band[, running]]): the band is a bare name or a text.
  static void ShapeAggregate(TKorExprNode& n)
  {
    const bool isCount = n.name == QLatin1String("COUNT");
    const size_t valueArgs = isCount ? 0 : 1;
    if (n.args.size() < valueArgs || n.args.size() > valueArgs + 2)
      Raise(QStringLiteral("\"%1\" işlevine yanlış sayıda parametre").arg(n.name));
    if (n.args.size() > valueArgs) {
      const TKorExprNode& b = *n.args[valueArgs];
      // The band was parsed as an ordinary expression, so a bare name arrives as an Ident node
      // already in upper case. The text form is put in upper case to match.
      if (b.kind == TKorExprNode::Ident)
        n.aggBand = b.name;
      else if (b.kind == TKorExprNode::Const)
        n.aggBand = b.value.toString().toUpper();
      else
        Raise(QStringLiteral("\"%1\" işlevinde bant adı bekleniyor").arg(n.name));
    }
    if (n.args.size() > valueArgs + 1) {
      const TKorExprNode& r = *n.args[valueArgs + 1];
      // The flag must be known at parse time. Even -1 is refused, since the sign makes it a Unary
      // node.
      if (r.kind != TKorExprNode::Const)
        Raise(QStringLiteral("\"%1\" işlevinde sabit bekleniyor").arg(n.name));
      n.aggRunning = KorToNumber(r.value) != 0 || r.value.toString().compare(QLatin1String("running"), Qt::CaseInsensitive) == 0;
    }
    // Must come last, as b and r above refer to nodes that this destroys. Afterwards KorExprWalk
    // no longer meets the band name, which would look like a variable.
    n.args.resize(valueArgs);
  }
};

bool IsText(const QVariant& v)
{
  const int t = v.typeId();
  return t == QMetaType::QString || t == QMetaType::QChar || t == QMetaType::QByteArray;
}
bool IsDate(const QVariant& v)
{
  const int t = v.typeId();
  return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// Decides conditions for and, or, not and IIF. A text is true only if it is "true" in any case or
// "1", so "5" is false while the number 5 is true. Texts skip KorToNumber, which would raise an
// error on words.
bool Truth(const QVariant& v)
{
  if (v.isNull())
    return false;
  if (v.typeId() == QMetaType::Bool)
    return v.toBool();
  if (IsText(v)) {
    const QString s = v.toString().trimmed();
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
  }
  return KorToNumber(v) != 0;
}

QDateTime ToDateTime(const QVariant& v)
{
  if (v.typeId() == QMetaType::QDate)
    return v.toDate().startOfDay();
  // A bare time is put on day zero of the numeric date scale, so its date part carries no meaning.
  if (v.typeId() == QMetaType::QTime)
    return QDateTime(QDate(1899, 12, 30), v.toTime());
  if (v.typeId() == QMetaType::QDateTime)
    return v.toDateTime();
  if (IsText(v)) {
    const QString s = v.toString().trimmed();
    // The whole text has to fit one of the formats. If none fits, the result is an invalid
    // QDateTime and no error is raised.
    for (const char* f : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
      const QDateTime d = QDateTime::fromString(s, QLatin1String(f));
      if (d.isValid())
        return d;
    }
    return {};
  }
  // A number: days since 30.12.1899, as the older designs store dates.
  const double n = KorToNumber(v);
  // The fraction is the time of day: 1.5 gives 31.12.1899 12:00. KorToNumber counts from the same
  // day in the other direction, so the two must change together.
  return QDate(1899, 12, 30).startOfDay().addMSecs(qint64(std::llround(n * 86400000.0)));
}

// Returns -1, 0 or 1 for numbers and dates; for texts only the sign counts. One date makes it a
// date comparison, else one text makes it a text comparison. So 10 < '9' is true, because "10"
// sorts before "9", while 10 < 9 is false. Text comparison is case-sensitive, and null equals an
// empty text.
int Compare(const QVariant& a, const QVariant& b)
{
  if (IsDate(a) || IsDate(b)) {
    const QDateTime x = ToDateTime(a), y = ToDateTime(b);
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  if (IsText(a) || IsText(b))
    return QString::compare(KorValueText(a), KorValueText(b));
  const double x = KorToNumber(a), y = KorToNumber(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Both limits are inclusive.
void ArgCount(const TKorExprNode& n, size_t lo, size_t hi)
{
  if (n.args.size() < lo || n.args.size() > hi)
    Raise(QStringLiteral("\"%1\" işlevine yanlış sayıda parametre").arg(n.name));
}

const char* const MonthsLong[] = {"Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"};
const char* const MonthsShort[] = {"Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};
// Monday first, as QDate::dayOfWeek counts.
const char* const DaysLong[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};
const char* const DaysShort[] = {"Pzt", "Sal", "Çar", "Per", "Cum", "Cmt", "Paz"};

}  // namespace

// The numeric reading used by arithmetic and by numeric arguments. Null and blank text count as 0,
// booleans as 1 or 0, dates as days since 30.12.1899. Text that is no number raises an error.
double KorToNumber(const QVariant& v)
{
  if (v.metaType() == QMetaType::fromType<TKorShownValue>()) {
    const TKorShownValue s = v.value<TKorShownValue>();
    // The raw value wins; the displayed text is parsed only when there is none.
    return KorToNumber(s.Value.isNull() ? QVariant(s.Text) : s.Value);
  }
  if (v.isNull())
    return 0;
  switch (v.typeId()) {
  case QMetaType::Bool:
    return v.toBool() ? 1 : 0;
  case QMetaType::QString: {
    QString s = v.toString().trimmed();
    if (s.isEmpty())
      return 0;
    bool ok = false;
    // The plain form with a decimal point is tried first, so "1.234" is 1.234. Only text that
    // fails it is read the Turkish way: "1.234,5" gives 1234.5 and "1.234.567" gives 1234567.
    double d = s.toDouble(&ok);
    if (!ok) {
      // Turkish writing: 1.234,5
      s.remove(QLatin1Char('.'));
      s.replace(QLatin1Char(','), QLatin1Char('.'));
      d = s.toDouble(&ok);
    }
    if (!ok)
      Raise(QStringLiteral("\"%1\" bir sayı değil").arg(v.toString()));
    return d;
  }
  case QMetaType::QDate:
  case QMetaType::QDateTime:
    // ToDateTime handles both date types without calling back into KorToNumber, so the mutual use
    // of the two functions ends here.
    return double(QDate(1899, 12, 30).startOfDay().msecsTo(ToDateTime(v))) / 86400000.0;
  default:
    return v.toDouble();
  }
}

// The display text, used for joining, for text comparison and by the text functions. Null gives an
// empty text, and a shown value gives its formatted text.
QString KorValueText(const QVariant& v)
{
  if (v.metaType() == QMetaType::fromType<TKorShownValue>())
    return v.value<TKorShownValue>().Text;
  if (v.isNull() || !v.isValid())
    return {};
  switch (v.typeId()) {
  case QMetaType::Bool:
    return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  case QMetaType::Double:
  case QMetaType::Float: {
    const double d = v.toDouble();
    // Number literals are stored as double, so this is what makes 5 print as "5". The bound keeps
    // the cast to qint64 in range; from 1e15 on, the general form below is used.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
      return QString::number(qint64(d));
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 prints as "0,3". The comma can be read
    // back by KorToNumber.
    QString s = QString::number(d, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
  }
  case QMetaType::QDate:
    return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
  case QMetaType::QTime:
    return v.toTime().toString(QStringLiteral("HH:mm:ss"));
  case QMetaType::QDateTime: {
    const QDateTime d = v.toDateTime();
    // A time of exactly midnight is taken as a date without a time and left out.
    if (d.time() == QTime(0, 0))
      return d.toString(QStringLiteral("dd.MM.yyyy"));
    return d.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
  }
  default:
    return v.toString();
  }
}

QString KorFormatDateTime(const QString& mask, const QDateTime& dt)
{
  QString out;
  const QDate d = dt.date();
  const QTime t = dt.time();
  // Separators, quoted text, years and milliseconds leave it set, so hh:mm works across the colon.
  // Day, month, minute and second fields clear it.
  bool afterHour = false;  // "m" right after an hour is the minute
  int i = 0;
  const int n = int(mask.size());
  auto run = [&](QChar c) {
    int k = i;
    while (k < n && mask[k].toLower() == c)
      ++k;
    return k - i;
  };
  auto pad = [](int v, int w) { return QString::number(v).rightJustified(w, QLatin1Char('0')); };
  while (i < n) {
    const QChar c = mask[i];
    const QChar l = c.toLower();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // Quoted text is copied without being read as a mask; if the closing quote is absent, the
      // rest of the mask is taken.
      const int e = int(mask.indexOf(c, i + 1));
      out += mask.mid(i + 1, (e < 0 ? n : e) - i - 1);
      i = e < 0 ? n : e + 1;
      continue;
    }
    if (l == QLatin1Char('d')) {
      const int k = run(l);
      if (k == 1)
        out += QString::number(d.day());
      else if (k == 2)
        out += pad(d.day(), 2);
      else if (k == 3)
        out += QString::fromUtf8(DaysShort[d.dayOfWeek() - 1]);
      else if (k == 4)
        out += QString::fromUtf8(DaysLong[d.dayOfWeek() - 1]);
      else
        out += d.toString(QStringLiteral("dd.MM.yyyy"));
      i += k;
      afterHour = false;
      continue;
    }
    if (l == QLatin1Char('m')) {
      const int k = run(l);
      // Three or more letters still mean a month name, even after an hour.
      if (afterHour && k <= 2)
        out += k == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
      else if (k == 1)
        out += QString::number(d.month());
      else if (k == 2)
        out += pad(d.month(), 2);
      else if (k == 3)
        out += QString::fromUtf8(MonthsShort[d.month() - 1]);
      else
        out += QString::fromUtf8(MonthsLong[d.month() - 1]);
      i += k;
      afterHour = false;
      continue;
    }
    if (l == QLatin1Char('y')) {
      const int k = run(l);
      // One or two letters give two digits, more give four: 2024 becomes 24 or 2024.
      out += k <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4);
      i += k;
      continue;
    }
    if (l == QLatin1Char('h')) {
      const int k = run(l);
      out += k == 1 ? QString::number(t.hour()) : pad(t.hour(), 2);
      i += k;
      afterHour = true;
      continue;
    }
    if (l == QLatin1Char('n')) {
      const int k = run(l);
      out += k == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
      i += k;
      afterHour = false;
      continue;
    }
    if (l == QLatin1Char('s')) {
      const int k = run(l);
      out += k == 1 ? QString::number(t.second()) : pad(t.second(), 2);
      i += k;
      afterHour = false;
      continue;
    }
    if (l == QLatin1Char('z')) {
      const int k = run(l);
      out += k >= 3 ? pad(t.msec(), 3) : QString::number(t.msec());
      i += k;
      continue;
    }
    if (c == QLatin1Char('/')) {
      out += QLatin1Char('.');  // the Turkish date separator
      ++i;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// The caller owns the returned tree, which does not refer back to the text.
std::unique_ptr<TKorExprNode> KorExprParse(const QString& text)
{
  Parser p(text);
  return p.ParseAll();
}

// Visits a node before its arguments, so f may alter a node and the walk then follows the
// arguments it left there.
void KorExprWalk(TKorExprNode& n, const std::function<void(TKorExprNode&)>& f)
{
  f(n);
  for (auto& a : n.args)
    KorExprWalk(*a, f);
}

namespace {

// A value as an operand: a shown value counts as its number or date where it has one, else
// as its text; only a whole memo of one field keeps it, for the exports.
QVariant Operand(const TKorExprNode& n, TKorExprContext& c)
{
  const QVariant v = KorExprEval(n, c);
  if (v.metaType() != QMetaType::fromType<TKorShownValue>())
    return v;
  const TKorShownValue s = v.value<TKorShownValue>();
  return s.Value.isNull() ? QVariant(s.Text) : s.Value;
}

}  // namespace

// Computes a node from its children, which are read through Operand. Field, Ident and Aggregate
// results are returned just as the context gave them, so a shown value survives only when such a
// node is the root.
QVariant KorExprEval(const TKorExprNode& n, TKorExprContext& c)
{
  switch (n.kind) {
  case TKorExprNode::Const:
    return n.value;
  case TKorExprNode::Field: {
    QVariant v;
    bool dsKnown = false;
    // On failure dsKnown selects the message: the dataset exists but lacks the field, or the
    // dataset itself is unknown.
    if (!c.FieldValue(n.name, n.field, v, dsKnown))
      Raise(dsKnown ? QStringLiteral("Bilinmeyen alan: %1.\"%2\"").arg(n.name, n.field)
                    : QStringLiteral("Bilinmeyen veri kümesi: \"%1\"").arg(n.name));
    return v;
  }
  case TKorExprNode::Ident: {
    QVariant v;
    if (!c.Variable(n.name, v))
      Raise(QStringLiteral("Bilinmeyen değişken: \"%1\"").arg(n.name));
    return v;
  }
  case TKorExprNode::Aggregate:
    return c.Aggregate(n);
  case TKorExprNode::Unary: {
    const QVariant a = Operand(*n.args[0], c);
    if (n.op == QLatin1String("not"))
      return !Truth(a);
    if (n.op == QLatin1String("-"))
      return -KorToNumber(a);
    return KorToNumber(a);
  }
  case TKorExprNode::Binary: {
    if (n.op == QLatin1String("and"))
      return Truth(Operand(*n.args[0], c)) && Truth(Operand(*n.args[1], c));
    if (n.op == QLatin1String("or"))
      return Truth(Operand(*n.args[0], c)) || Truth(Operand(*n.args[1], c));
    const QVariant a = Operand(*n.args[0], c);
    const QVariant b = Operand(*n.args[1], c);
    if (n.op == QLatin1String("+")) {
      // One text operand is enough to make + join: 'No ' + 5 gives "No 5". As chains group from
      // the left, 1 + 2 + 'a' gives "3a". Without a text the result is a number, also for dates.
      if (IsText(a) || IsText(b))
        return KorValueText(a) + KorValueText(b);
      return KorToNumber(a) + KorToNumber(b);
    }
    if (n.op == QLatin1String("-"))
      return KorToNumber(a) - KorToNumber(b);
    if (n.op == QLatin1String("*"))
      return KorToNumber(a) * KorToNumber(b);
    if (n.op == QLatin1String("/") || n.op == QLatin1String("div") || n.op == QLatin1String("mod")) {
      const double y = KorToNumber(b);
      if (y == 0)
        Raise(QStringLiteral("Sıfıra bölme"));
      const double x = KorToNumber(a);
      if (n.op == QLatin1String("/"))
        return x / y;
      // div and mod cut both operands to whole numbers first: 7.9 div 2.9 is 7 div 2 = 3. The
      // remainder takes the sign of the left side, so -7 mod 2 is -1.
      const qint64 xi = qint64(std::trunc(x)), yi = qint64(std::trunc(y));
      // A second check is needed because the cut can produce a zero: 5 / 0.5 is 10, but 5 div 0.5
      // would divide by 0.
      if (yi == 0)
        Raise(QStringLiteral("Sıfıra bölme"));
      return double(n.op == QLatin1String("div") ? xi / yi : xi % yi);
    }
    const int r = Compare(a, b);
    if (n.op == QLatin1String("="))
      return r == 0;
    if (n.op == QLatin1String("<>"))
      return r != 0;
    if (n.op == QLatin1String("<"))
      return r < 0;
    if (n.op == QLatin1String(">"))
      return r > 0;
    if (n.op == QLatin1String("<="))
      return r <= 0;
    return r >= 0;
  }
  case TKorExprNode::Call:
    break;
  }
  const QString& f = n.name;
  // Handled before the arguments are evaluated, so that just the chosen branch runs. IIF(X = 0, 0,
  // 10 / X) depends on this.
  if (f == QLatin1String("IIF")) {
    ArgCount(n, 3, 3);
    return Truth(Operand(*n.args[0], c)) ? Operand(*n.args[1], c) : Operand(*n.args[2], c);
  }
  // The remaining functions get all their arguments evaluated first, so an error inside an
  // argument shows up before a wrong argument count.
  QVariantList args;
  for (const auto& a : n.args)
    args << Operand(*a, c);
  if (f == QLatin1String("FORMATFLOAT")) {
    ArgCount(n, 2, 2);
    return KorFormatFloat(args[0].toString(), KorToNumber(args[1]));
  }
  if (f == QLatin1String("FORMATDATETIME")) {
    ArgCount(n, 2, 2);
    if (args[1].isNull())
      return QString();
    return KorFormatDateTime(args[0].toString(), ToDateTime(args[1]));
  }
  if (f == QLatin1String("UPPERCASE")) {
    ArgCount(n, 1, 1);
    return KorValueText(args[0]).toUpper();
  }
  if (f == QLatin1String("LOWERCASE")) {
    ArgCount(n, 1, 1);
    return KorValueText(args[0]).toLower();
  }
  if (f == QLatin1String("TRIM")) {
    ArgCount(n, 1, 1);
    return KorValueText(args[0]).trimmed();
  }
  if (f == QLatin1String("LENGTH")) {
    ArgCount(n, 1, 1);
    return double(KorValueText(args[0]).size());
  }
  if (f == QLatin1String("COPY")) {
    ArgCount(n, 3, 3);
    // Positions count from 1 in the expression and from 0 in mid: COPY('ABCDE', 2, 3) gives "BCD".
    // A start below 1 is treated as 1.
    return KorValueText(args[0]).mid(qMax(0, int(KorToNumber(args[1])) - 1), int(KorToNumber(args[2])));
  }
  if (f == QLatin1String("INTTOSTR") || f == QLatin1String("FLOATTOSTR") || f == QLatin1String("DATETOSTR") ||
      f == QLatin1String("VARTOSTR")) {
    ArgCount(n, 1, 1);
    if (f == QLatin1String("DATETOSTR"))
      return args[0].isNull() ? QString() : ToDateTime(args[0]).date().toString(QStringLiteral("dd.MM.yyyy"));
    // INTTOSTR cuts the fraction instead of rounding: 3.9 gives "3". The others use the normal
    // display text.
    return KorValueText(f == QLatin1String("INTTOSTR") ? QVariant(std::trunc(KorToNumber(args[0]))) : args[0]);
  }
  if (f == QLatin1String("ROUND")) {
    ArgCount(n, 1, 1);
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::round(KorToNumber(args[0]));
  }
  if (f == QLatin1String("ABS")) {
    ArgCount(n, 1, 1);
    return std::fabs(KorToNumber(args[0]));
  }
  QVariant v;
  // The context is asked last, so it cannot replace a built-in function. It receives the name in
  // upper case and the arguments already evaluated.
  if (c.Function(f, args, v))
    return v;
  Raise(QStringLiteral("Bilinmeyen işlev: \"%1\"").arg(f));
}

// Splits memo text into parts in their original order; a part with a null expression is a literal.
// 'Sum: [SUM(DS."X", Band1)] TL' gives the literal "Sum: ", the expression and the literal " TL".
// Outside brackets, quotes and a stray ] are ordinary characters.
std::vector<TKorTextPart> KorExprSplitText(const QString& text)
{
  std::vector<TKorTextPart> parts;
  QString lit;
  int i = 0;
  const int n = int(text.size());
  while (i < n) {
    if (text[i] != QLatin1Char('[')) {
      lit += text[i++];
      continue;
    }
    int depth = 0, k = i;
    // Null means outside quotes. Brackets within quotes do not count towards depth, so [DS."A]"]
    // ends at the last bracket. A doubled quote closes and reopens at once, which gives the right
    // result.
    QChar quote;
    for (; k < n; ++k) {
      const QChar ch = text[k];
      if (!quote.isNull()) {
        if (ch == quote)
          quote = QChar();
        continue;
      }
      if (ch == QLatin1Char('\'') || ch == QLatin1Char('"'))
        quote = ch;
      else if (ch == QLatin1Char('['))
        ++depth;
      else if (ch == QLatin1Char(']') && --depth == 0)
        break;
    }
    if (k >= n)
      Raise(QStringLiteral("Kapanmayan köşeli ayraç: %1").arg(text.mid(i, 30)));
    // Empty literals are not stored, so a memo made of just [x] yields exactly one part.
    if (!lit.isEmpty()) {
      parts.push_back({lit, nullptr});
      lit.clear();
    }
    QString inner = text.mid(i + 1, k - i - 1);
    // A nested [x] inside an expression is the same as (x); brackets in quotes stay.
    QChar q;
    for (QChar& ch : inner) {
      if (!q.isNull()) {
        if (ch == q)
          q = QChar();
      } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
        q = ch;
      } else if (ch == QLatin1Char('[')) {
        ch = QLatin1Char('(');
      } else if (ch == QLatin1Char(']')) {
        ch = QLatin1Char(')');
      }
    }
    // Empty brackets raise an error here, because the parser finds no operand.
    parts.push_back({QString(), KorExprParse(inner)});
    i = k + 1;
  }
  if (!lit.isEmpty())
    parts.push_back({lit, nullptr});
  return parts;
}
