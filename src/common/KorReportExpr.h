#pragma once
#include "KorSayi.h"
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

// Expressions of report texts: [Dataset."Field"], numbers, 'texts', + - * / div mod,
// comparisons, and/or/not, IIF, FormatFloat, FormatDateTime, SUM/COUNT/MIN/MAX/AVG, the
// variables Page, TotalPages, Line, Date, Time, Now and the report's own, and any function
// the program answers.

struct TKorExprNode;

// What an expression reads while it is evaluated.
class TKorExprContext {
public:
  virtual ~TKorExprContext() = default;
  // false: no such dataset (dsKnown false) or no such field
  virtual bool FieldValue(const QString& dataSet, const QString& field, QVariant& v, bool& dsKnown) = 0;
  virtual bool Variable(const QString& name, QVariant& v) = 0;
  virtual bool Function(const QString& name, const QVariantList& args, QVariant& v) = 0;
  // An aggregate call's value (SUM, COUNT, …); node is its call.
  virtual QVariant Aggregate(const TKorExprNode& node) = 0;
};

struct TKorExprNode {
  enum Kind {
    Const,
    Field,
    Ident,
    Call,
    Aggregate,
    Unary,
    Binary
  } kind = Const;
  QVariant value;       // Const
  QString name, field;  // Field: dataset and field; Ident, Call, Aggregate: name (upper case)
  QString op;           // Unary and Binary: the operator, lower case
  std::vector<std::unique_ptr<TKorExprNode>> args;
  // Aggregate: args[0] the value (none for COUNT), then band name and running flag.
  QString aggBand;
  bool aggRunning = false;
  int slot = -1;  // the engine's accumulator
};

// A raised evaluation or parse error; the text is Turkish.
struct TKorExprError {
  QString Message;
};

std::unique_ptr<TKorExprNode> KorExprParse(const QString& text);  // raises TKorExprError
QVariant KorExprEval(const TKorExprNode& n, TKorExprContext& c);  // raises TKorExprError

// Visits every node (for the fields and aggregates a design uses).
void KorExprWalk(TKorExprNode& n, const std::function<void(TKorExprNode&)>& f);

// A memo text: literal parts and [expression] parts.
struct TKorTextPart {
  QString literal;
  std::unique_ptr<TKorExprNode> expr;
};
std::vector<TKorTextPart> KorExprSplitText(const QString& text);  // raises on an unclosed "["

// A value a dataset hands over as it is already shown (a grid's cell): a report prints its
// text; a single memo of it gives the data exports its number or date (Value: double, QDate
// or QDateTime, else null) under Format, a display format without the kind letter.
struct TKorShownValue {
  QString Text;
  QVariant Value;
  QString Format;
};

// Turkish formats: FormatFloat(",0.00", 1234.5) = "1.234,50" (KorSayi.h); FormatDateTime("dd.mm.yyyy hh:nn").
QString KorFormatDateTime(const QString& mask, const QDateTime& dt);
QString KorValueText(const QVariant& v);  // a value as a report shows it without a format
double KorToNumber(const QVariant& v);

Q_DECLARE_METATYPE(TKorShownValue)
