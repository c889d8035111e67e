// soapgen: reads one service description file and writes <module>.h and <module>.cpp.
//
// The description is line based ('#' starts a comment):
//   module NAME                      C++ namespace and file name
//   const NAME "value"               namespaces and hosts, kept in one place
//   include "file"                   const lines shared by several services
//   use "file"                       the classes and enumerations of another description:
//                                    this module refers to them instead of copying them
//   namespace NS                     target namespace of the classes (const or "literal")
//   elements qualified|unqualified   form of child elements
//   empty omit                       required texts, fragments and records without a value
//                                    are left out (the default writes them empty)
//   service NAME                     interface (port type) name
//   soap 1.1|1.2
//   encoding NAME
//   action "TEMPLATE" | none         %operationName% and %namespace% are replaced
//   envelope PREFIX...               the envelope's declarations in this order, of SOAP-ENV,
//                                    SOAP-ENC, xsi and xsd (default: SOAP-ENV xsd xsi)
//   operation prefix NAME            the operation element declares the service namespace
//                                    with this prefix (default: a generated one)
//   address [https|http] HOSTKEY "/path" [default "host"|CONST]
//                                    default address: the installation's host of HOSTKEY
//                                    (or the built-in host) + path; https unless told.
//                                    A service without it is declared only: no factory
//   wsdl "file" SERVICE PORT         description-mode names
//   op NAME param ... -> answer [literal] [action="TEXT"]
//                                    param and answer: elem:Type[,mark...] with the marks
//                                    nillable repeated unqualified qualified nozone large ns=NS;
//                                    literal: the one record parameter is the body element;
//                                    action: this operation's own SOAP action
//   fault CLASS
//   type NAME BASE [xml=NAME]        a named type of the schema held as a plain type (text,
//                                    xml, bool, int64, double, base64): "type cs text"
//   template NAME PARAM...           lines up to "end", written once for a family of
//     ... $PARAM ...                 classes; "expand NAME ARG..." writes them with each
//   end                              $PARAM replaced (one expand line per family member)
//   enum NAME
//     VALUE [xml=TEXT]               indented: values in order, the first the default
//   group NAME                       a property group: indented member lines as in a class,
//     member type[[]] marks...       written in place where a class names it; its members
//                                    are the class's own (no base class is invented)
//   factory NS HOSTKEY "/path" "wsdl" SERVICE PORT
//                                    one more factory Get<service> in namespace NS, for
//                                    another service of the same port type (default address
//                                    host of HOSTKEY + path; description "wsdl", its service
//                                    and port); a module with factory lines has no address
//   class NAME [: BASE] [xml=NAME] [ns=NS] [also=CLASS] [literal]
//                                    also: a member declared with this class also takes
//                                    records of CLASS and its subclasses (named by xsi:type)
//                                    literal: the class and its subclasses are written as
//                                    the body element itself when they are an operation's
//                                    one parameter (the operation is then literal)
//     member type[[]] marks...       indented: properties in wire order
//     group NAME [required=M,...]    indented: the group's members here, those named required
// Types: text int int64 double decimal bool datetime date base64 xml, an enumeration or a
// class; "[]" makes an array.
// Marks: optional nillable unqualified qualified attribute content reference repeated
//        wrapped nozone omit large item=NAME xml=NAME ns=NS redeclared[=INHERITED]
// omit: this one member is left out without a value, as "empty omit" does for all.
// large: a text that may hold a whole document (a file's base64, a message as text): read up
// to the reader's element limit instead of its smaller limit for texts.
// A redeclared member takes the inherited member's slot and place (the inherited member of
// the same name, or the one named) with its own type and marks. Several element members
// may share one XML name when the later ones name it with xml=: written in member order,
// read into the first of them not yet given.
// Any error stops with "file:line: hata: ..." and exit code 1.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

enum Mark : unsigned {
  mOptional = 1 << 0,
  mNillable = 1 << 1,
  mUnqualified = 1 << 2,
  mAttribute = 1 << 3,
  mContent = 1 << 4,
  mReference = 1 << 5,
  mRepeated = 1 << 6,
  mWrapped = 1 << 7,
  mQualified = 1 << 8,
  mNoZone = 1 << 9,
  mNullAsNil = 1 << 10,
  mOmitEmpty = 1 << 11,
  mLarge = 1 << 12,
};

struct Prop {
  QString name, xmlName, type, ns, itemName;
  QString redeclares;  // the inherited member whose slot it takes
  QString alias;       // the XML name of the named type it was declared with
  bool explicitXml = false;
  bool array = false;
  unsigned marks = 0;
  int line = 0;
};

struct Class {
  QString name, xmlName, base, ns;
  QList<Prop> props;
  int line = 0;
  int firstIndex = 0;
  QList<int> slotOf;  // the slot of each own property
  int total = 0;     // slots over the chain
  bool flat = false; // the chain redeclares a property
  QString also;      // its members also take records of this class
  QString module;  // set for a class of a used description
  bool literal = false;  // written as the body element itself
};

struct Group {
  QString name;
  QList<Prop> props;
  int line = 0;
};

struct Factory {
  QString ns, hostKey, path, wsdlFile, wsdlService, wsdlPort;
  int line = 0;
};

struct EnumValue {
  QString name, text;
  int line = 0;
};

struct Enum {
  QString name;
  QList<EnumValue> values;
  int line = 0;
  QString module;
};

struct Alias {
  QString name, base, xmlName, module;
  int line = 0;
};

struct Param {
  QString elem, type, ns;
  bool array = false;
  unsigned marks = 0;
};

struct Op {
  QString name;
  QList<Param> params;
  Param answer;
  bool literal = false;
  QString action;  // empty: the service's template
  bool hasAction = false;
  int line = 0;
};

struct Module {
  QString name;
  int nameLine = 0;
  QList<QPair<QString, QString>> consts;
  QString ns;
  bool unqualified = false;
  bool omitEmpty = false;
  bool hasService = false;
  QString service, soap = QStringLiteral("1.1"), encoding = QStringLiteral("utf-8"),
                   action = QStringLiteral("%operationName%"), hostKey, hostDefault, path, wsdlFile, wsdlService, wsdlPort;
  QString envelope, opPrefix;
  bool tls = true;
  QList<Class> classes;
  QList<Enum> enums;
  QList<Class> usedClasses;
  QList<Enum> usedEnums;
  QList<Alias> aliases, usedAliases;
  QStringList usedModules;
  QList<Op> ops;
  QList<QPair<QString, int>> faults;
  QList<Group> groups;  // own and used ones
  QList<Factory> factories;
};

QString g_file;
int g_errors = 0;

void Error(int line, const QString& msg)
{
  ++g_errors;
  std::fprintf(stderr, "%s:%d: hata: %s\n", qPrintable(g_file), line, msg.toUtf8().constData());
}

const QSet<QString>& Keywords()
{
  static const QSet<QString> k = {
      "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class", "const",
      "constexpr", "continue", "default", "delete", "do", "double", "else", "enum", "explicit", "export", "extern",
      "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
      "noexcept", "not", "nullptr", "operator", "or", "private", "protected", "public", "register", "return",
      "short", "signed", "sizeof", "static", "struct", "switch", "template", "this", "throw", "true", "try",
      "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "while",
      "xor", "concept", "requires", "co_await", "co_return", "co_yield", "char8_t"};
  return k;
}

bool IsScalar(const QString& t)
{
  static const QSet<QString> k = {"text", "int", "int64", "double", "decimal", "bool", "datetime", "date", "base64", "xml"};
  return k.contains(t);
}

bool IsIdent(const QString& s)
{
  if (s.isEmpty() || !(s[0].isLetter() || s[0] == '_'))
    return false;
  for (QChar c : s)
    if (!(c.isLetterOrNumber() || c == '_') || c.unicode() > 127)
      return false;
  return true;
}

// Splits a line into words; "quoted text" is one word (quotes kept to tell literals apart).
QStringList Tokens(const QString& line, int lineNo)
{
  QStringList out;
  QString cur;
  bool quoted = false, inWord = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      cur += c;
      if (c == '"')
        quoted = false;
      continue;
    }
    if (c == '#')
      break;
    if (c.isSpace()) {
      if (inWord)
        out << cur;
      cur.clear();
      inWord = false;
      continue;
    }
    if (c == '"')
      quoted = true;
    cur += c;
    inWord = true;
  }
  if (quoted)
    Error(lineNo, "kapanmamış tırnak");
  if (inWord)
    out << cur;
  return out;
}

bool IsLiteral(const QString& t)
{
  return t.size() >= 2 && t.startsWith('"') && t.endsWith('"');
}

QString Unquote(const QString& t)
{
  return t.mid(1, t.size() - 2);
}

QString CppString(const QString& v)
{
  QString s = v;
  s.replace("\\", "\\\\").replace("\"", "\\\"");
  return '"' + s + '"';
}

QStringList ReadLines(const QString& path, bool& ok)
{
  QFile in(path);
  ok = in.open(QIODevice::ReadOnly);
  QStringList lines = QString::fromUtf8(in.readAll()).split('\n');
  for (QString& l : lines)
    if (l.endsWith('\r'))
      l.chop(1);
  return lines;
}

struct Module;
void Validate(Module& m);

class Parser {
public:
  Module m;
  QStringList included;

  // Templates written out: each line with the number of the line it came from.
  static QList<QPair<QString, int>> Expand(const QStringList& lines)
  {
    struct Template {
      QStringList params;
      QList<QPair<QString, int>> body;
    };
    QHash<QString, Template> templates;
    QList<QPair<QString, int>> out;
    for (int i = 0; i < lines.size(); ++i) {
      const int no = i + 1;
      const QStringList t = Tokens(lines[i], no);
      const bool top = !t.isEmpty() && !lines[i][0].isSpace();
      if (top && t[0] == "template") {
        if (t.size() < 2 || !IsIdent(t[1]))
          Error(no, "biçim: template AD PARAMETRE...");
        Template tpl;
        tpl.params = t.mid(2);
        int j = i + 1;
        for (; j < lines.size(); ++j) {
          const QStringList e = Tokens(lines[j], j + 1);
          if (!e.isEmpty() && !lines[j][0].isSpace() && e[0] == "end")
            break;
          tpl.body.append({lines[j], j + 1});
        }
        if (j == lines.size())
          Error(no, "'template' satırının 'end' satırı yok");
        if (t.size() >= 2)
          templates.insert(t[1], tpl);
        i = j;
        continue;
      }
      if (top && t[0] == "expand") {
        if (t.size() < 2 || !templates.contains(t[1])) {
          Error(no, "bilinmeyen şablon '" + t.value(1) + "'");
          continue;
        }
        const Template& tpl = templates[t[1]];
        if (t.size() - 2 != tpl.params.size()) {
          Error(no, QString("'%1' şablonu %2 değer alır").arg(t[1]).arg(tpl.params.size()));
          continue;
        }
        for (const auto& b : tpl.body) {
          QString line = b.first;
          // Longer names first, so that $T does not cut $TS.
          QList<int> order;
          for (int k = 0; k < tpl.params.size(); ++k)
            order << k;
          std::sort(order.begin(), order.end(), [&](int a, int c) { return tpl.params[a].size() > tpl.params[c].size(); });
          for (int k : order)
            line.replace("$" + tpl.params[k], t[2 + k]);
          out.append({line, no});
        }
        continue;
      }
      out.append({lines[i], no});
    }
    return out;
  }

  void Parse(const QStringList& input)
  {
    Class* cls = nullptr;
    Enum* enm = nullptr;
    Group* grp = nullptr;
    const QList<QPair<QString, int>> lines = Expand(input);
    for (int i = 0; i < lines.size(); ++i) {
      const int no = lines[i].second;
      const QString& raw = lines[i].first;
      const QStringList t = Tokens(raw, no);
      if (t.isEmpty())
        continue;
      const bool indented = raw[0].isSpace();
      if (indented) {
        if (enm) {
          ParseEnumValue(*enm, t, no);
          continue;
        }
        if (grp) {
          Class holder;
          ParseProp(holder, t, no);
          grp->props += holder.props;
          continue;
        }
        if (cls && t[0] == "group") {
          UseGroup(*cls, t, no);
          continue;
        }
        if (!cls) {
          Error(no, "özellik satırı bir 'class' satırının altında olmalı");
          continue;
        }
        ParseProp(*cls, t, no);
        continue;
      }
      cls = nullptr;
      enm = nullptr;
      grp = nullptr;
      const QString& kw = t[0];
      if (kw == "group") {
        Group g;
        g.line = no;
        if (Expect(t, 2, no) && IsIdent(t[1]))
          g.name = t[1];
        else if (t.size() == 2)
          Error(no, "geçersiz grup adı '" + t[1] + "'");
        if (FindGroup(g.name))
          Error(no, "'" + g.name + "' grubu iki kez tanımlanmış");
        m.groups.append(g);
        grp = &m.groups.last();
      } else if (kw == "factory") {
        Factory f;
        f.line = no;
        if (t.size() != 7 || !IsIdent(t[1]) || !IsIdent(t[2]) || !IsLiteral(t[3]) || !IsLiteral(t[4])) {
          Error(no, "biçim: factory AD_ALANI KURULUM_ANAHTARI \"/yol\" \"tanım\" SERVİS PORT");
        } else {
          f.ns = t[1];
          f.hostKey = t[2];
          f.path = Unquote(t[3]);
          f.wsdlFile = Unquote(t[4]);
          f.wsdlService = t[5];
          f.wsdlPort = t[6];
          m.factories.append(f);
        }
      } else if (kw == "class") {
        m.classes.append(ParseClass(t, no));
        cls = &m.classes.last();
      } else if (kw == "enum") {
        Enum e;
        e.line = no;
        if (Expect(t, 2, no) && IsIdent(t[1]))
          e.name = t[1];
        else if (t.size() == 2)
          Error(no, "geçersiz sıralama adı '" + t[1] + "'");
        m.enums.append(e);
        enm = &m.enums.last();
      } else if (kw == "type") {
        Alias a;
        a.line = no;
        if (t.size() < 3 || t.size() > 4 || !IsIdent(t[1]) || !IsScalar(t[2]) || t[2] == "int" ||
            (t.size() == 4 && !t[3].startsWith("xml="))) {
          Error(no, "biçim: type AD text|xml|bool|int64|double|base64 [xml=AD]");
        } else {
          a.name = t[1];
          a.base = t[2];
          a.xmlName = t.size() == 4 ? t[3].mid(4) : t[1];
          m.aliases.append(a);
        }
      } else if (kw == "use") {
        if (Expect(t, 2, no) && IsLiteral(t[1]))
          Use(Unquote(t[1]), no);
        else if (t.size() == 2)
          Error(no, "kullanılacak dosya adı tırnak içinde olmalı");
      } else if (kw == "module") {
        if (Expect(t, 2, no) && IsIdent(t[1]))
          m.name = t[1], m.nameLine = no;
        else if (t.size() == 2)
          Error(no, "geçersiz modül adı '" + t[1] + "'");
      } else if (kw == "const") {
        ParseConst(t, no);
      } else if (kw == "include") {
        if (Expect(t, 2, no) && IsLiteral(t[1]))
          Include(Unquote(t[1]), no);
        else if (t.size() == 2)
          Error(no, "eklenecek dosya adı tırnak içinde olmalı");
      } else if (kw == "namespace") {
        if (Expect(t, 2, no))
          m.ns = Value(t[1], no);
      } else if (kw == "elements") {
        if (Expect(t, 2, no)) {
          if (t[1] == "unqualified")
            m.unqualified = true;
          else if (t[1] != "qualified")
            Error(no, "'elements' qualified ya da unqualified olmalı");
        }
      } else if (kw == "empty") {
        if (Expect(t, 2, no)) {
          if (t[1] == "omit")
            m.omitEmpty = true;
          else
            Error(no, "'empty' yalnız omit olabilir");
        }
      } else if (kw == "service") {
        if (Expect(t, 2, no) && IsIdent(t[1]))
          m.hasService = true, m.service = t[1];
      } else if (kw == "soap") {
        if (Expect(t, 2, no)) {
          if (t[1] != "1.1" && t[1] != "1.2")
            Error(no, "SOAP sürümü 1.1 ya da 1.2 olmalı");
          m.soap = t[1];
        }
      } else if (kw == "encoding") {
        if (Expect(t, 2, no))
          m.encoding = t[1];
      } else if (kw == "action") {
        if (Expect(t, 2, no))
          m.action = t[1] == "none" ? QString() : (IsLiteral(t[1]) ? Unquote(t[1]) : (Error(no, "action \"şablon\" ya da none olmalı"), QString()));
      } else if (kw == "envelope") {
        static const QStringList known = {"SOAP-ENV", "SOAP-ENC", "xsi", "xsd"};
        const QStringList p = t.mid(1);
        bool ok = p.contains("SOAP-ENV");
        for (const QString& x : p)
          ok = ok && known.contains(x) && p.count(x) == 1;
        if (!ok)
          Error(no, "biçim: envelope SOAP-ENV [SOAP-ENC] [xsi] [xsd] (her biri bir kez, istenen sırayla)");
        else
          m.envelope = p.join(' ');
      } else if (kw == "operation") {
        if (t.size() != 3 || t[1] != "prefix" || !IsIdent(t[2]))
          Error(no, "biçim: operation prefix AD");
        else
          m.opPrefix = t[2];
      } else if (kw == "address") {
        QStringList a = t.mid(1);
        if (!a.isEmpty() && (a[0] == "http" || a[0] == "https")) {
          m.tls = a[0] == "https";
          a.removeFirst();
        }
        // The built-in host is a literal or a const shared with other descriptions.
        if (a.size() == 4 && a[2] == "default" && (IsLiteral(a[3]) || IsIdent(a[3]))) {
          m.hostDefault = Value(a[3], no);
          a = a.mid(0, 2);
        }
        if (a.size() != 2 || !IsIdent(a[0]) || !IsLiteral(a[1])) {
          Error(no, "biçim: address [https|http] KURULUM_ANAHTARI \"/yol\" [default \"sunucu\"]");
        } else {
          m.hostKey = a[0];
          m.path = Unquote(a[1]);
        }
      } else if (kw == "wsdl") {
        if (Expect(t, 4, no)) {
          m.wsdlFile = IsLiteral(t[1]) ? Unquote(t[1]) : t[1];
          m.wsdlService = t[2];
          m.wsdlPort = t[3];
        }
      } else if (kw == "op") {
        ParseOp(t, no);
      } else if (kw == "fault") {
        if (Expect(t, 2, no))
          m.faults.append({t[1], no});
      } else {
        Error(no, "bilinmeyen anahtar sözcük '" + kw + "'");
      }
    }
  }

  // A file named beside the description; false (and the error) when it cannot be read.
  static bool ReadBeside(const QString& name, int no, const char* what, QString& path, QStringList& lines)
  {
    path = QFileInfo(g_file).dir().filePath(name);
    bool ok = false;
    lines = ReadLines(path, ok);
    if (!ok)
      Error(no, QString::fromUtf8(what) + " dosya açılamadı: " + name);
    return ok;
  }

  // An included file holds const lines only; its errors name that file.
  void Include(const QString& name, int no)
  {
    QString path;
    QStringList lines;
    if (!ReadBeside(name, no, "eklenen", path, lines))
      return;
    included << QFileInfo(path).absoluteFilePath();
    const QString saved = g_file;
    g_file = path;
    for (int i = 0; i < lines.size(); ++i) {
      const QStringList t = Tokens(lines[i], i + 1);
      if (t.isEmpty())
        continue;
      if (t[0] != "const" || lines[i][0].isSpace())
        Error(i + 1, "eklenen dosyada yalnız 'const' satırları olabilir");
      else
        ParseConst(t, i + 1);
    }
    g_file = saved;
  }

  // Another description's classes and enumerations, read with its own errors; its consts
  // are reachable as well.
  void Use(const QString& name, int no)
  {
    QString path;
    QStringList lines;
    if (!ReadBeside(name, no, "kullanılan", path, lines))
      return;
    const QString saved = g_file;
    g_file = path;
    Parser other;
    other.Parse(lines);
    Validate(other.m);
    g_file = saved;
    if (g_errors)
      return;
    const Module& u = other.m;
    included << QFileInfo(path).absoluteFilePath() << other.included;
    m.usedModules << u.name;
    for (Class c : u.classes) {
      c.module = u.name;
      m.usedClasses.append(c);
    }
    for (Enum e : u.enums) {
      e.module = u.name;
      m.usedEnums.append(e);
    }
    for (Alias a : u.aliases) {
      a.module = u.name;
      m.usedAliases.append(a);
    }
    m.usedAliases += u.usedAliases;
    for (const Group& g : u.groups)
      if (!FindGroup(g.name))
        m.groups.append(g);
    m.usedClasses += u.usedClasses;
    m.usedEnums += u.usedEnums;
    for (const auto& c : u.consts)
      m_usedConsts.insert(c.first, "::" + u.name + "::" + c.first);
    // And those it reached through its own uses.
    for (auto it = other.m_usedConsts.cbegin(); it != other.m_usedConsts.cend(); ++it)
      if (!m_usedConsts.contains(it.key()))
        m_usedConsts.insert(it.key(), it.value());
  }

  // A namespace: a const name or a "literal"; returned as C++ source text.
  QString Value(const QString& t, int no)
  {
    if (IsLiteral(t))
      return CppString(Unquote(t));
    if (m_usedConsts.contains(t))
      return m_usedConsts[t];
    if (!m_consts.contains(t)) {
      Error(no, "bilinmeyen sabit '" + t + "'");
      return {};
    }
    return t;
  }

private:
  const Group* FindGroup(const QString& name) const
  {
    for (const Group& g : m.groups)
      if (g.name == name)
        return &g;
    return nullptr;
  }

  // A group named in a class: its members in place, those named by required= without the
  // optional mark, each with the line that named the group.
  void UseGroup(Class& c, const QStringList& t, int no)
  {
    const Group* g = t.size() >= 2 ? FindGroup(t[1]) : nullptr;
    if (!g) {
      Error(no, "bilinmeyen grup '" + t.value(1) + "'");
      return;
    }
    QStringList required;
    for (int i = 2; i < t.size(); ++i) {
      if (t[i].startsWith("required="))
        required += t[i].mid(9).split(',', Qt::SkipEmptyParts);
      else
        Error(no, "grup satırında bilinmeyen sözcük '" + t[i] + "'");
    }
    for (const QString& r : required) {
      bool found = false;
      for (const Prop& p : g->props)
        found = found || p.name == r;
      if (!found)
        Error(no, "'" + g->name + "' grubunda '" + r + "' üyesi yok");
    }
    for (Prop p : g->props) {
      p.line = no;
      if (required.contains(p.name))
        p.marks &= ~unsigned(mOptional);
      c.props.append(p);
    }
  }

  QHash<QString, int> m_consts;
  QHash<QString, QString> m_usedConsts;

  void ParseEnumValue(Enum& e, const QStringList& t, int no)
  {
    EnumValue v;
    v.line = no;
    v.name = v.text = t[0];
    for (int i = 1; i < t.size(); ++i) {
      if (t[i].startsWith("xml="))
        v.text = IsLiteral(t[i].mid(4)) ? Unquote(t[i].mid(4)) : t[i].mid(4);
      else
        Error(no, "sıralama değerinde bilinmeyen sözcük '" + t[i] + "'");
    }
    e.values.append(v);
  }

  bool Expect(const QStringList& t, int n, int no)
  {
    if (t.size() == n)
      return true;
    Error(no, QString("'%1' satırı %2 sözcük olmalı").arg(t[0]).arg(n));
    return false;
  }

  void ParseConst(const QStringList& t, int no)
  {
    if (!Expect(t, 3, no))
      return;
    if (!IsIdent(t[1]) || !IsLiteral(t[2])) {
      Error(no, "biçim: const AD \"değer\"");
      return;
    }
    if (m_consts.contains(t[1]))
      Error(no, "'" + t[1] + "' sabiti iki kez tanımlanmış");
    m_consts.insert(t[1], no);
    m.consts.append({t[1], Unquote(t[2])});
  }

  Class ParseClass(const QStringList& t, int no)
  {
    Class c;
    c.line = no;
    if (t.size() < 2 || !IsIdent(t[1])) {
      Error(no, "sınıf adı eksik ya da geçersiz");
      return c;
    }
    c.name = c.xmlName = t[1];
    for (int i = 2; i < t.size(); ++i) {
      if (t[i] == ":" && i + 1 < t.size()) {
        c.base = t[++i];
      } else if (t[i].startsWith("xml=")) {
        c.xmlName = t[i].mid(4);
      } else if (t[i].startsWith("ns=")) {
        c.ns = Value(t[i].mid(3), no);
      } else if (t[i].startsWith("also=")) {
        c.also = t[i].mid(5);
      } else if (t[i] == "literal") {
        c.literal = true;
      } else {
        Error(no, "sınıf satırında bilinmeyen sözcük '" + t[i] + "'");
      }
    }
    return c;
  }

  void ParseProp(Class& c, const QStringList& t, int no)
  {
    if (t.size() < 2) {
      Error(no, "özellik satırı: ad tip [işaretler]");
      return;
    }
    Prop p;
    p.line = no;
    p.name = p.xmlName = t[0];
    p.type = t[1];
    if (p.type.endsWith("[]")) {
      p.array = true;
      p.type.chop(2);
    }
    for (int i = 2; i < t.size(); ++i) {
      const QString& w = t[i];
      if (w == "optional")
        p.marks |= mOptional;
      else if (w == "nillable")
        p.marks |= mNillable;
      else if (w == "unqualified")
        p.marks |= mUnqualified;
      else if (w == "qualified")
        p.marks |= mQualified;
      else if (w == "attribute")
        p.marks |= mAttribute;
      else if (w == "content")
        p.marks |= mContent;
      else if (w == "reference")
        p.marks |= mReference;
      else if (w == "repeated")
        p.marks |= mRepeated;
      else if (w == "wrapped")
        p.marks |= mWrapped;
      else if (w == "nozone")
        p.marks |= mNoZone;
      else if (w == "omit")
        p.marks |= mOmitEmpty;
      else if (w == "large")
        p.marks |= mLarge;
      else if (w.startsWith("item="))
        p.itemName = w.mid(5);
      else if (w.startsWith("xml="))
        p.xmlName = w.mid(4), p.explicitXml = true;
      else if (w.startsWith("ns="))
        p.ns = Value(w.mid(3), no);
      else if (w == "redeclared")
        p.redeclares = p.name;
      else if (w.startsWith("redeclared="))
        p.redeclares = w.mid(11);
      else
        Error(no, "bilinmeyen işaret '" + w + "'");
    }
    c.props.append(p);
  }

  bool ParseParam(const QString& word, Param& p, int no)
  {
    QStringList parts = word.split(',');
    const QString w = parts.takeFirst();
    const qsizetype colon = w.indexOf(':');
    if (colon <= 0 || colon == w.size() - 1) {
      Error(no, "işlem parametresi eleman:Tip biçiminde olmalı: '" + w + "'");
      return false;
    }
    p.elem = w.left(colon);
    p.type = w.mid(colon + 1);
    if (p.type.endsWith("[]")) {
      p.array = true;
      p.type.chop(2);
    }
    for (const QString& mk : parts) {
      if (mk == "nillable")
        p.marks |= mNillable;
      else if (mk == "repeated")
        p.marks |= mRepeated;
      else if (mk == "unqualified")
        p.marks |= mUnqualified;
      else if (mk == "qualified")
        p.marks |= mQualified;
      else if (mk == "nozone")
        p.marks |= mNoZone;
      else if (mk == "large")
        p.marks |= mLarge;
      else if (mk.startsWith("ns="))
        p.ns = Value(mk.mid(3), no);
      else
        Error(no, "bilinmeyen parametre işareti '" + mk + "'");
    }
    return true;
  }

  void ParseOp(const QStringList& t, int no)
  {
    Op op;
    op.line = no;
    QStringList w = t;
    while (w.size() > 2 && (w.last() == "literal" || w.last().startsWith("action="))) {
      if (w.last() == "literal") {
        op.literal = true;
      } else {
        const QString a = w.last().mid(7);
        if (!IsLiteral(a))
          Error(no, "işlemin action değeri tırnak içinde olmalı");
        op.action = IsLiteral(a) ? Unquote(a) : QString();
        op.hasAction = true;
      }
      w.removeLast();
    }
    const qsizetype arrow = w.indexOf("->");
    if (w.size() < 2 || arrow < 0 || arrow != w.size() - 2) {
      Error(no, "biçim: op AD eleman:Tip ... -> eleman:Tip [literal]");
      return;
    }
    op.name = w[1];
    for (qsizetype i = 2; i < arrow; ++i) {
      Param p;
      if (ParseParam(w[i], p, no))
        op.params.append(p);
    }
    ParseParam(w.last(), op.answer, no);
    m.ops.append(op);
  }
};

void Validate(Module& m)
{
  if (m.name.isEmpty())
    Error(1, "'module' satırı eksik");
  // Named types become their plain type; the name stays for the registry's lists.
  QHash<QString, const Alias*> aliases;
  for (const Alias& a : m.usedAliases)
    aliases.insert(a.name, &a);
  for (const Alias& a : m.aliases) {
    if (aliases.contains(a.name))
      Error(a.line, "'" + a.name + "' tipi iki kez tanımlanmış");
    aliases.insert(a.name, &a);
  }
  for (Class& c : m.classes)
    for (Prop& p : c.props)
      if (const Alias* a = aliases.value(p.type)) {
        p.alias = a->xmlName;
        p.type = a->base;
      }
  // Parameters and answers of a named type travel as its plain type too.
  for (Op& op : m.ops) {
    for (Param& p : op.params)
      if (const Alias* a = aliases.value(p.type))
        p.type = a->base;
    if (const Alias* a = aliases.value(op.answer.type))
      op.answer.type = a->base;
  }
  // Local classes first; the classes of used descriptions after them.
  QHash<QString, const Class*> byName;
  QHash<QString, const Enum*> enums;
  for (const Class& c : m.usedClasses)
    byName.insert(c.name, &c);
  for (const Enum& e : m.usedEnums)
    enums.insert(e.name, &e);
  QHash<QString, int> classIndex;
  for (int i = 0; i < m.classes.size(); ++i) {
    const Class& c = m.classes[i];
    if (c.name.isEmpty())
      continue;
    if (classIndex.contains(c.name))
      Error(c.line, QString("'%1' sınıfı iki kez tanımlanmış (ilki satır %2)")
                        .arg(c.name)
                        .arg(m.classes[classIndex[c.name]].line));
    else if (byName.contains(c.name))
      Error(c.line, QString("'%1' sınıfı kullanılan '%2' modülünde de var").arg(c.name, byName[c.name]->module));
    else
      classIndex.insert(c.name, i);
    if (Keywords().contains(c.name))
      Error(c.line, "'" + c.name + "' bir C++ anahtar sözcüğü; başka sınıf adı verin (xml=...)");
  }
  for (const Enum& e : m.enums) {
    if (e.name.isEmpty())
      continue;
    if (enums.contains(e.name) || classIndex.contains(e.name) || byName.contains(e.name))
      Error(e.line, "'" + e.name + "' adı iki kez tanımlanmış");
    if (Keywords().contains(e.name))
      Error(e.line, "'" + e.name + "' bir C++ anahtar sözcüğü");
    if (e.values.isEmpty())
      Error(e.line, "'" + e.name + "' sıralamasının değeri yok");
    QSet<QString> names, texts;
    for (const EnumValue& v : e.values) {
      if (!IsIdent(v.name) || Keywords().contains(v.name))
        Error(v.line, "geçersiz sıralama değeri adı '" + v.name + "'; başka ad verin (xml=" + v.name + ")");
      if (names.contains(v.name) || texts.contains(v.text))
        Error(v.line, "'" + v.name + "' değeri iki kez tanımlanmış");
      names.insert(v.name);
      texts.insert(v.text);
    }
    enums.insert(e.name, &e);
  }
  for (const Class& c : m.classes)
    if (!c.name.isEmpty() && !byName.contains(c.name))
      byName.insert(c.name, &c);
  auto isClass = [&](const QString& t) { return byName.contains(t); };
  auto isEnum = [&](const QString& t) { return enums.contains(t); };
  auto find = [&](const QString& t) { return byName.value(t); };
  // Bases: known, no cycle; first indexes after the chain.
  for (Class& c : m.classes) {
    if (!c.also.isEmpty() && !isClass(c.also)) {
      Error(c.line, "bilinmeyen sınıf '" + c.also + "'");
      c.also.clear();
    }
    if (c.base.isEmpty())
      continue;
    if (!isClass(c.base)) {
      Error(c.line, "bilinmeyen temel sınıf '" + c.base + "'");
      c.base.clear();
    }
  }
  for (const Class& c : m.classes) {
    QSet<QString> seen;
    for (const Class* k = &c; k && !k->base.isEmpty(); k = find(k->base)) {
      if (seen.contains(k->name)) {
        Error(c.line, "'" + c.name + "' sınıfının türetme zinciri kendine dönüyor");
        break;
      }
      seen.insert(k->name);
    }
  }
  if (g_errors)
    return;
  // Slots over the chain: a redeclared member takes the inherited one's slot.
  std::function<QStringList(const Class&)> slotNames = [&](const Class& c) -> QStringList {
    QStringList names = c.base.isEmpty() ? QStringList() : slotNames(*find(c.base));
    for (const Prop& p : c.props) {
      if (!p.redeclares.isEmpty()) {
        if (!names.contains(p.redeclares))
          Error(p.line, "yeniden tanımlanan '" + p.redeclares + "' üyesi temel sınıflarda yok");
        continue;
      }
      names << p.name;
    }
    return names;
  };
  std::function<bool(const Class&)> anyRedeclared = [&](const Class& c) -> bool {
    for (const Prop& p : c.props)
      if (!p.redeclares.isEmpty())
        return true;
    return !c.base.isEmpty() && anyRedeclared(*find(c.base));
  };
  for (Class& c : m.classes) {
    const QStringList inherited = c.base.isEmpty() ? QStringList() : slotNames(*find(c.base));
    c.firstIndex = int(inherited.size());
    c.flat = anyRedeclared(c);
    QStringList names = inherited;
    c.slotOf.clear();
    for (const Prop& p : c.props) {
      if (!p.redeclares.isEmpty()) {
        if (!inherited.contains(p.redeclares))
          Error(p.line, "yeniden tanımlanan '" + p.redeclares + "' üyesi temel sınıflarda yok");
        c.slotOf << int(inherited.indexOf(p.redeclares));
      } else {
        c.slotOf << int(names.size());
        names << p.name;
      }
    }
    c.total = int(names.size());
  }
  if (g_errors)
    return;

  for (const Class& c : m.classes) {
    // Member names over the chain, element and attribute names within their kind.
    QHash<QString, int> members, elements, attributes;
    QList<const Class*> chain;
    for (const Class* k = &c; k; k = k->base.isEmpty() ? nullptr : find(k->base))
      chain.prepend(k);
    int contents = 0;
    for (const Class* k : chain) {
      for (const Prop& p : k->props) {
        const bool own = k == &c;
        if (own) {
          if (!IsIdent(p.name))
            Error(p.line, "geçersiz üye adı '" + p.name + "'");
          else if (Keywords().contains(p.name))
            Error(p.line, "'" + p.name + "' bir C++ anahtar sözcüğü; üyeye başka ad verin (xml=" + p.name + ")");
          if (p.name == c.name)
            Error(p.line, "'" + p.name + "' üyesi sınıfla aynı adı taşıyamaz");
          if (!IsScalar(p.type) && !isClass(p.type) && !isEnum(p.type))
            Error(p.line, "bilinmeyen tip '" + p.type + "'");
          const bool rec = isClass(p.type);
          if (p.array && !rec && p.type != "text" && p.type != "xml")
            Error(p.line, "diziler yalnız text, xml ya da sınıf tipli olabilir");
          if ((p.marks & (mAttribute | mContent)) && p.type == "xml")
            Error(p.line, "'xml' tipi öznitelik ya da eleman metni olamaz");
          if ((p.marks & mNoZone) && p.type != "datetime")
            Error(p.line, "'nozone' yalnız datetime tipinde kullanılır");
          if (p.array && !(p.marks & (mRepeated | mWrapped)))
            Error(p.line, "dizi özelliği 'repeated' ya da 'wrapped' olmalı");
          if ((p.marks & (mRepeated | mWrapped)) && !p.array)
            Error(p.line, "'repeated' ve 'wrapped' yalnız dizi ([]) tiplerinde kullanılır");
          if ((p.marks & mRepeated) && (p.marks & mWrapped))
            Error(p.line, "'repeated' ile 'wrapped' birlikte kullanılamaz");
          if ((p.marks & mWrapped) && p.itemName.isEmpty())
            Error(p.line, "'wrapped' dizisi için item=AD gerekli");
          if ((p.marks & (mAttribute | mContent)) && (rec || p.array))
            Error(p.line, "'attribute' ve 'content' yalnız tekil basit tiplerde kullanılır");
          if ((p.marks & mAttribute) && (p.marks & mContent))
            Error(p.line, "'attribute' ile 'content' birlikte kullanılamaz");
          if ((p.marks & mReference) && !rec)
            Error(p.line, "'reference' yalnız sınıf tipli özelliklerde kullanılır");
          if ((p.marks & mQualified) && (p.marks & mUnqualified))
            Error(p.line, "'qualified' ile 'unqualified' birlikte kullanılamaz");
        }
        bool reported = false;
        if (!p.redeclares.isEmpty()) {
          // Takes the place of an inherited member: its names are that member's.
          members.insert(p.name, p.line);
          continue;
        }
        if (members.contains(p.name)) {
          if (own)
            Error(p.line, QString("'%1' özelliği iki kez tanımlanmış (ilki satır %2)").arg(p.name).arg(members[p.name]));
          reported = true;
        } else {
          members.insert(p.name, p.line);
        }
        if (p.marks & mContent) {
          if (++contents > 1 && own)
            Error(p.line, "bir sınıfta tek 'content' özelliği olabilir");
          continue;
        }
        auto& names = (p.marks & mAttribute) ? attributes : elements;
        if (names.contains(p.xmlName)) {
          if (own && !reported && !(p.explicitXml && !(p.marks & mAttribute)))
            Error(p.line, QString("'%1' XML adı iki kez kullanılmış (ilki satır %2)").arg(p.xmlName).arg(names[p.xmlName]));
        } else {
          names.insert(p.xmlName, p.line);
        }
      }
    }
  }
  // An operation whose one record parameter is of a literal class is literal itself.
  for (Op& op : m.ops)
    if (op.params.size() == 1 && !op.params[0].array)
      for (const Class* k = find(op.params[0].type); k; k = k->base.isEmpty() ? nullptr : find(k->base))
        op.literal = op.literal || k->literal;
  QSet<QString> opNames;
  for (const Op& op : m.ops) {
    if (!IsIdent(op.name) || Keywords().contains(op.name))
      Error(op.line, "geçersiz işlem adı '" + op.name + "'");
    if (opNames.contains(op.name))
      Error(op.line, "'" + op.name + "' işlemi iki kez tanımlanmış");
    opNames.insert(op.name);
    QSet<QString> params;
    auto checkType = [&](const Param& p, bool answer) {
      const bool known = IsScalar(p.type) || isClass(p.type) || isEnum(p.type);
      if (!known)
        Error(op.line, "bilinmeyen tip '" + p.type + "'");
      if (p.array && !(p.marks & mRepeated) && !answer)
        Error(op.line, "dizi parametresi '" + p.elem + "' 'repeated' olmalı");
      if (p.array && !isClass(p.type) && p.type != "text")
        Error(op.line, "dizi parametresi yalnız text ya da sınıf tipli olabilir");
      if (answer && p.array)
        Error(op.line, "işlemin cevabı dizi olamaz; cevap için bir sınıf tanımlayın");
      if ((p.marks & mRepeated) && !p.array)
        Error(op.line, "'repeated' yalnız dizi ([]) tiplerinde kullanılır");
    };
    for (const Param& p : op.params) {
      checkType(p, false);
      if (!IsIdent(p.elem) || Keywords().contains(p.elem) || params.contains(p.elem))
        Error(op.line, "geçersiz ya da yinelenen parametre adı '" + p.elem + "'");
      params.insert(p.elem);
    }
    if (!op.answer.type.isEmpty())
      checkType(op.answer, true);
    if (op.literal && (op.params.size() != 1 || !isClass(op.params[0].type) || op.params[0].array))
      Error(op.line, "'literal' işlemin tek bir sınıf tipli parametresi olmalı");
  }
  for (const auto& f : m.faults)
    if (!isClass(f.first))
      Error(f.second, "bilinmeyen hata sınıfı '" + f.first + "'");
  if (!m.ops.isEmpty() && !m.hasService)
    Error(m.ops.first().line, "işlemler için 'service' satırı gerekli");
  if (m.hasService && m.ns.isEmpty())
    Error(m.nameLine, "servis için 'namespace' satırı gerekli");
  // A service without an address (and without factories) is declared only: its classes and
  // operations are registered, and no factory binds it.
  if (m.hasService && m.hostKey.isEmpty() && m.factories.isEmpty() && !m.wsdlFile.isEmpty())
    Error(m.nameLine, "'wsdl' satırı için 'address' satırı gerekli");
  if (!m.factories.isEmpty() && !m.hostKey.isEmpty())
    Error(m.factories.first().line, "'factory' satırları olan serviste 'address' satırı olmaz");
  if (!m.factories.isEmpty() && !m.hasService)
    Error(m.factories.first().line, "'factory' için 'service' satırı gerekli");
}

QString Cap(const QString& s)
{
  return s.left(1).toUpper() + s.mid(1);
}

// Defined by a module's own source before it includes the module's header.
const char kModuleSource[] = "TIBROVA_SOAP_MODULE_SOURCE";

QString Generate(const Module& m, QString& cpp, const QString& source)
{
  const QString ns = "::" + m.name + "::";
  QHash<QString, const Class*> byName;
  QHash<QString, const Enum*> enums;
  for (const Class& c : m.usedClasses)
    byName.insert(c.name, &c);
  for (const Enum& e : m.usedEnums)
    enums.insert(e.name, &e);
  for (const Class& c : m.classes)
    byName.insert(c.name, &c);
  for (const Enum& e : m.enums)
    enums.insert(e.name, &e);
  auto qualified = [&](const QString& module, const QString& name) {
    return "::" + (module.isEmpty() ? m.name : module) + "::" + name;
  };
  auto classRef = [&](const QString& t) { return qualified(byName[t]->module, t); };
  auto classInfo = [&](const QString& t) { return "&" + qualified(byName[t]->module, "kClass_" + t); };
  auto enumRef = [&](const QString& t) { return qualified(enums[t]->module, t); };
  auto enumInfo = [&](const QString& t) { return "&" + qualified(enums[t]->module, "kEnum_" + t); };

  // Header order: a base before its derived classes.
  QList<const Class*> order;
  QSet<QString> placed;
  std::function<void(const Class&)> place = [&](const Class& c) {
    if (placed.contains(c.name) || !c.module.isEmpty())
      return;
    if (!c.base.isEmpty())
      place(*byName[c.base]);
    placed.insert(c.name);
    order.append(&c);
  };
  for (const Class& c : m.classes)
    place(c);

  // C++ value type of a scalar, enumeration or record type.
  auto cppType = [&](const QString& type) -> QString {
    static const QHash<QString, QString> k = {{"text", "QString"},  {"int", "int"},         {"int64", "long long"},
                                              {"double", "double"}, {"decimal", "double"},  {"bool", "bool"},
                                              {"datetime", "QDateTime"}, {"date", "QDate"}, {"base64", "QByteArray"},
                                              {"xml", "QString"}};
    if (k.contains(type))
      return k[type];
    if (enums.contains(type))
      return enumRef(type);
    return classRef(type);
  };
  auto byRef = [](const QString& type) {
    return type == "text" || type == "xml" || type == "datetime" || type == "base64";
  };
  auto kind = [&](const QString& type) -> QString {
    static const QHash<QString, QString> k = {{"text", "Text"},         {"int", "Integer"},  {"int64", "Int64"},
                                              {"double", "Double"},     {"decimal", "Decimal"}, {"bool", "Boolean"},
                                              {"datetime", "DateTime"}, {"date", "Date"},   {"base64", "Base64"},
                                              {"xml", "Xml"}};
    if (k.contains(type))
      return k[type];
    return enums.contains(type) ? "Enum" : "Record";
  };
  // Reading and writing a plain value through the record's storage.
  auto getter = [&](const QString& type) -> QString {
    if (type == "text" || type == "xml")
      return "SoapText";
    if (type == "double" || type == "decimal")
      return "SoapReal";
    if (type == "bool")
      return "SoapBool";
    if (type == "datetime")
      return "SoapMoment";
    if (type == "date")
      return "SoapDate";
    if (type == "base64")
      return "SoapBytes";
    return "SoapNumber";
  };
  auto nsExpr = [&](const QString& v) { return v.isEmpty() ? QString("nullptr") : v; };
  auto propInfo = [&](const QString& name, const QString& xmlName, const QString& type, unsigned marks,
                      const QString& pns, const QString& itemName) {
    return "{\"" + name + "\", \"" + xmlName + "\", ::Soap::TPropKind::" + kind(type) + ", " + QString::number(marks) +
           ", " + (byName.contains(type) ? classInfo(type) : QString("nullptr")) + ", " + nsExpr(pns) + ", " +
           (itemName.isEmpty() ? QString("nullptr") : CppString(itemName)) + ", " +
           (enums.contains(type) ? enumInfo(type) : QString("nullptr")) + "}";
  };

  QString h;
  QTextStream H(&h);
  QTextStream C(&cpp);
  // The accessors: one-line inline definitions after all the classes (every class is
  // complete there). A unit compiles only those it calls; compiled out of line in the
  // module they were most of its build time, thousands of functions for a large service.
  QString accessors;
  QTextStream A(&accessors);
  // The module's own source defines kModuleSource before it includes this header: it then
  // sees the classes and the interface with the Qt types only declared, and none of the
  // accessors, which it does not use (parsing them and Qt's headers was most of its build
  // time). Every other unit sees the whole header.
  bool recordArrayParam = false;
  for (const Op& op : m.ops)
    for (const Param& p : op.params)
      recordArrayParam = recordArrayParam || (p.array && byName.contains(p.type));
  H << "// Generated by soapgen from " << source << "; edit the description, not this file.\n"
    << "#pragma once\n#include \"SoapRecord.h\"\n";
  if (m.hasService)
    H << "#include \"SoapCall.h\"\n#include <memory>\n";
  if (recordArrayParam)
    H << "#include <vector>\n";
  QStringList usedModules = m.usedModules;
  usedModules.removeDuplicates();
  for (const QString& u : usedModules)
    H << "#include \"" << u << ".h\"\n";
  H << "#ifndef " << kModuleSource << "\n";
  if (m.hasService)
    H << "#include \"SoapService.h\"\n";
  H << "#include <QByteArray>\n#include <QDateTime>\n#include <QString>\n#include <QStringList>\n#include <memory>\n"
    << "#include <vector>\n#endif\n\nnamespace " << m.name << " {\n\n";
  for (const auto& c : m.consts)
    H << "inline constexpr char " << c.first << "[] = " << CppString(c.second) << ";\n";
  H << "\n";
  for (const Enum& e : m.enums) {
    H << "// Values in wire order; the first is the default.\nenum class " << e.name << " : int {";
    for (int i = 0; i < e.values.size(); ++i)
      H << (i ? ", " : " ") << e.values[i].name;
    H << " };\nextern const ::Soap::TEnumInfo kEnum_" << e.name << ";\n";
  }
  for (const Class& c : m.classes)
    H << "class " << c.name << ";\n";
  // Other descriptions refer to these tables (shared classes).
  for (const Class& c : m.classes)
    H << "extern const ::Soap::TClassInfo kClass_" << c.name << ";\n";
  if (!m.classes.isEmpty())
    H << "// The module's classes in description order.\nextern const ::Soap::TClassInfo* const kModuleClasses[];\nextern const int kModuleClassCount;\n"
      << "// Its named types and array types, by XML name.\nextern const char* const kModuleNamedTypes[];\n"
      << "extern const int kModuleNamedTypeCount;\nextern const char* const kModuleArrayTypes[];\n"
      << "extern const int kModuleArrayTypeCount;\n"
      << "// The classes marked literal (written as the body element itself).\nextern const char* const kModuleLiteralClasses[];\n"
      << "extern const int kModuleLiteralClassCount;\n";
  H << "\n";

  // In a unity batch the header is included once for every file of the batch (#pragma once):
  // the module's own source then takes the whole header like the others, and it leaves the
  // trimming macro behind for none of them.
  C << "// Generated by soapgen from " << source << "; edit the description, not this file.\n"
    << "#ifndef TIBROVA_UNITY_BUILD\n#define " << kModuleSource << "\n#endif\n#include \"" << m.name << ".h\"\n";
  // The only Qt values this source holds whole: plain answers, and dates (passed by value).
  QStringList valueIncludes;
  auto needs = [&](const QString& inc) {
    if (!valueIncludes.contains(inc))
      valueIncludes << inc;
  };
  for (const Op& op : m.ops) {
    const QString t = op.answer.type;
    if (t == "text" || t == "xml")
      needs("<QString>");
    else if (t == "datetime")
      needs("<QDateTime>");
    else if (t == "base64")
      needs("<QByteArray>");
    else if (t == "date")
      needs("<QDate>");
    for (const Param& p : op.params)
      if (p.type == "date" && !p.array)
        needs("<QDate>");
  }
  valueIncludes.sort();
  for (const QString& inc : valueIncludes)
    C << "#include " << inc << "\n";
  C << "\nnamespace " << m.name << " {\n\n";
  for (const Enum& e : m.enums) {
    C << "namespace {\nconst char* const kEnumTexts_" << e.name << "[] = {";
    for (const EnumValue& v : e.values)
      C << CppString(v.text) << ", ";
    C << "};\n}  // namespace\nconst ::Soap::TEnumInfo kEnum_" << e.name << " = {\"" << e.name << "\", kEnumTexts_"
      << e.name << ", " << e.values.size() << "};\n";
  }
  auto propMarks = [&](const Prop& p) {
    unsigned marks = p.marks;
    if (m.unqualified && !(marks & (mAttribute | mContent | mQualified | mReference)) && p.ns.isEmpty())
      marks |= mUnqualified;
    marks &= ~(marks & mAttribute ? 0u : mQualified);  // qualified matters for attributes only
    if (m.omitEmpty)
      marks |= mOmitEmpty;
    return marks;
  };
  // Every slot of a class whose chain redeclares: (property, declaring class).
  std::function<QList<QPair<const Prop*, const Class*>>(const Class&)> flatSlots =
      [&](const Class& c) -> QList<QPair<const Prop*, const Class*>> {
    QList<QPair<const Prop*, const Class*>> out = c.base.isEmpty() ? QList<QPair<const Prop*, const Class*>>() : flatSlots(*byName[c.base]);
    for (int i = 0; i < c.props.size(); ++i) {
      const QPair<const Prop*, const Class*> entry(&c.props[i], &c);
      if (c.slotOf[i] < out.size())
        out[c.slotOf[i]] = entry;
      else
        out.append(entry);
    }
    return out;
  };
  C << "\nnamespace {\n";
  for (const Class& c : m.classes) {
    C << "::Soap::TRemotable* Create_" << c.name << "() { return new " << c.name << "(); }\n";
    if (!c.props.isEmpty()) {
      C << "const ::Soap::TPropInfo kProps_" << c.name << "[] = {\n";
      for (const Prop& p : c.props)
        C << "  " << propInfo(p.name, p.xmlName, p.type, propMarks(p), p.ns, p.itemName) << ",\n";
      C << "};\n";
    }
    if (c.flat) {
      C << "const ::Soap::TPropInfo kFlat_" << c.name << "[] = {\n";
      for (const auto& e : flatSlots(c)) {
        const Prop& p = *e.first;
        // Each entry names its namespace, the declaring class's, so the reader needs no chain.
        QString pns = p.ns;
        if (pns.isEmpty() && e.second->module.isEmpty() && !(propMarks(p) & mUnqualified))
          pns = e.second->ns.isEmpty() ? m.ns : e.second->ns;
        C << "  " << propInfo(p.name, p.xmlName, p.type, propMarks(p), pns, p.itemName) << ",\n";
      }
      C << "};\n";
    }
  }
  C << "}  // namespace\n\n";

  for (const Class* pc : order) {
    const Class& c = *pc;
    const QString base = c.base.isEmpty() ? "::Soap::TRemotable" : classRef(c.base);
    H << "class " << c.name << " : public " << base << " {\npublic:\n  " << c.name << "();\n"
      << "  static const ::Soap::TClassInfo& StaticClass() { return kClass_" << c.name << "; }\n";
    C << "const ::Soap::TClassInfo kClass_" << c.name << " = {\"" << c.name << "\", \"" << c.xmlName << "\", "
      << nsExpr(c.ns.isEmpty() ? m.ns : c.ns) << ", "
      << (c.base.isEmpty() ? QString("nullptr") : classInfo(c.base)) << ", "
      << (c.props.isEmpty() ? QString("nullptr") : "kProps_" + c.name) << ", " << c.props.size() << ", "
      << c.firstIndex << ", &Create_" << c.name;
    if (c.flat || !c.also.isEmpty())
      C << ", " << (c.flat ? "kFlat_" + c.name : QString("nullptr")) << ", " << (c.flat ? c.total : 0);
    if (!c.also.isEmpty())
      C << ", " << classInfo(c.also);
    C << "};\n";
    C << c.name << "::" << c.name << "() : " << base << "(kClass_" << c.name << ") {}\n";
    for (int i = 0; i < c.props.size(); ++i) {
      const Prop& p = c.props[i];
      const int idx = c.slotOf[i];
      const QString q = c.name + "::";
      const bool rec = byName.contains(p.type);
      // A member of an open class holds any record: typed as the base of them all.
      const bool open = rec && !byName[p.type]->also.isEmpty();
      const QString t = open ? QString("::Soap::TRemotable") : cppType(p.type);
      const QString itemGet = open ? "SoapItem(" + QString::number(idx) + ", index)"
                                   : "static_cast<" + t + "*>(SoapItemAs(" + QString::number(idx) + ", index, " + (rec ? classInfo(p.type).mid(1) : QString()) + "))";
      const QString recGet = open ? "SoapRecord(" + QString::number(idx) + ")"
                                  : "static_cast<" + t + "*>(SoapRecordAs(" + QString::number(idx) + ", " + (rec ? classInfo(p.type).mid(1) : QString()) + "))";
      if (p.array && rec) {
        H << "  int " << p.name << "Count() const;\n  " << t << "* " << p.name << "(int index) const;\n"
          << "  void add" << Cap(p.name) << "(::Soap::TOwned<" << t << "> item);\n";
        A << "inline int " << q << p.name << "Count() const { return SoapCount(" << idx << "); }\n"
          << "inline " << t << "* " << q << p.name << "(int index) const { return " << itemGet << "; }\n"
          << "inline void " << q << "add" << Cap(p.name) << "(::Soap::TOwned<" << t << "> item) { SoapAdoptItem(" << idx
          << ", item.Release()); }\n";
      } else if (p.array) {
        H << "  QStringList " << p.name << "() const;\n  void set" << Cap(p.name) << "(const QStringList& v);\n";
        A << "inline QStringList " << q << p.name << "() const { return SoapTexts(" << idx << "); }\n"
          << "inline void " << q << "set" << Cap(p.name) << "(const QStringList& v) { SoapSetTexts(" << idx << ", v); }\n";
      } else if (rec) {
        H << "  " << t << "* " << p.name << "() const;\n  void set" << Cap(p.name) << "(::Soap::TOwned<" << t
          << "> v);\n";
        A << "inline " << t << "* " << q << p.name << "() const { return " << recGet << "; }\n"
          << "inline void " << q << "set" << Cap(p.name) << "(::Soap::TOwned<" << t << "> v) { SoapAdopt(" << idx
          << ", v.Release()); }\n";
      } else {
        const QString get = getter(p.type);
        const QString set = "SoapSet" + get.mid(4);
        const bool isEnumType = enums.contains(p.type);
        const QString arg = byRef(p.type) ? "const " + t + "&" : t;
        QString read = get + "(" + QString::number(idx) + ")";
        if (t == "int" || isEnumType)
          read = t + "(" + read + ")";
        H << "  " << t << " " << p.name << "() const;\n  void set" << Cap(p.name) << "(" << arg << " v);\n";
        A << "inline " << t << " " << q << p.name << "() const { return " << read << "; }\n"
          << "inline void " << q << "set" << Cap(p.name) << "(" << arg << " v) { " << set << "(" << idx << ", "
          << (isEnumType ? "static_cast<long long>(v)" : "v") << "); }\n";
      }
      if (p.marks & mOptional) {
        H << "  bool " << p.name << "_Specified() const;\n";
        A << "inline bool " << q << p.name << "_Specified() const { return SoapAssigned(" << idx << "); }\n";
      }
    }
    H << "\nprotected:\n  explicit " << c.name << "(const ::Soap::TClassInfo& cls) : " << base << "(cls) {}\n};\n\n";
    C << "\n";
  }
  A.flush();
  if (!accessors.isEmpty())
    H << "#ifndef " << kModuleSource << "\n" << accessors << "#endif\n\n";
  // The classes by XML name, for xsi:type.
  if (!m.classes.isEmpty()) {
    C << "const ::Soap::TClassInfo* const kModuleClasses[] = {";
    for (const Class& c : m.classes)
      C << "&kClass_" << c.name << ", ";
    C << "};\nconst int kModuleClassCount = " << m.classes.size() << ";\n";
    // The named types and the array types the descriptions make: enumerations, named plain
    // types, and "Array_Of_" + the item type's XML name for each repeated item type.
    QStringList named, arrays;
    for (const Enum& e : m.enums)
      named << e.name;
    for (const Alias& a : m.aliases)
      named << a.xmlName;
    for (const Class& c : m.classes)
      for (const Prop& p : c.props)
        if (p.array) {
          const QString item = byName.contains(p.type) ? byName[p.type]->xmlName : (p.alias.isEmpty() ? p.type : p.alias);
          if (!arrays.contains("Array_Of_" + item))
            arrays << "Array_Of_" + item;
        }
    QStringList literals;
    for (const Class& c : m.classes)
      if (c.literal)
        literals << c.name;
    C << "const char* const kModuleLiteralClasses[] = {";
    for (const QString& n : literals)
      C << CppString(n) << ", ";
    C << "nullptr};\nconst int kModuleLiteralClassCount = " << literals.size() << ";\n";
    C << "const char* const kModuleNamedTypes[] = {";
    for (const QString& n : named)
      C << CppString(n) << ", ";
    C << "nullptr};\nconst int kModuleNamedTypeCount = " << named.size() << ";\n";
    C << "const char* const kModuleArrayTypes[] = {";
    for (const QString& n : arrays)
      C << CppString(n) << ", ";
    C << "nullptr};\nconst int kModuleArrayTypeCount = " << arrays.size() << ";\n"
      << "namespace {\n[[maybe_unused]] const bool kRegistered = (::Soap::RegisterClasses(kModuleClasses, " << m.classes.size()
      << "), true);\n}  // namespace\n\n";
  }

  if (m.hasService) {
    // C++ types of parameters and answers.
    auto paramType = [&](const Param& p) -> QString {
      const bool rec = byName.contains(p.type);
      if (p.array)
        return rec ? "const std::vector<const " + classRef(p.type) + "*>&" : QString("const QStringList&");
      if (rec)
        return (p.marks & mNillable) ? "const " + classRef(p.type) + "*" : "const " + classRef(p.type) + "&";
      return byRef(p.type) ? "const " + cppType(p.type) + "&" : cppType(p.type);
    };
    auto answerType = [&](const Param& a) -> QString {
      if (byName.contains(a.type))
        return "std::unique_ptr<" + classRef(a.type) + ">";
      return cppType(a.type);
    };
    auto paramMarks = [&](const Param& p) {
      unsigned marks = p.marks;
      if (m.unqualified && p.ns.isEmpty() && !(marks & mQualified))
        marks |= mUnqualified;
      marks &= ~mQualified;
      if ((marks & mNillable) && p.type == "text" && !p.array)
        marks |= mNullAsNil;
      return marks;
    };
    H << "// Service interface; operations in slot order.\nclass " << m.service << " : public ::Soap::ISoapService {\npublic:\n";
    C << "namespace {\n";
    for (const Op& op : m.ops) {
      H << "  virtual " << answerType(op.answer) << " " << op.name << "(";
      if (!op.params.isEmpty()) {
        C << "const ::Soap::TPropInfo kParams_" << op.name << "[] = {\n";
        for (int i = 0; i < op.params.size(); ++i) {
          const Param& p = op.params[i];
          H << (i ? ", " : "") << paramType(p) << " " << p.elem;
          C << "  " << propInfo(p.elem, p.elem, p.type, paramMarks(p), p.ns, {}) << ",\n";
        }
        C << "};\n";
      }
      H << ") = 0;\n";
    }
    H << "};\n\n";
    C << "const ::Soap::TOperationInfo kOperations[] = {\n";
    for (const Op& op : m.ops)
      C << "  {\"" << op.name << "\", " << (op.params.isEmpty() ? QString("nullptr") : "kParams_" + op.name) << ", "
        << op.params.size() << ", " << propInfo("answer", op.answer.elem, op.answer.type, paramMarks(op.answer), op.answer.ns, {})
        << ", " << (op.literal ? "true" : "false") << ", " << (op.hasAction ? CppString(op.action) : QString("nullptr"))
        << "},\n";
    C << "};\n";
    C << "const ::Soap::TClassInfo* const kFaults[] = {";
    for (const auto& f : m.faults)
      C << classInfo(f.first) << ", ";
    C << "nullptr};\n";
    // One table per service of the port type: the module's own, or one per factory line.
    auto serviceTable = [&](const QString& var, const QString& hostKey, const QString& path, const QString& wsdlFile,
                            const QString& wsdlService, const QString& wsdlPort) {
      C << "const ::Soap::TServiceInfo " << var << " = {\"" << m.service << "\", " << m.ns << ", " << CppString(m.encoding)
        << ", ::Soap::TSoapVersion::" << (m.soap == "1.2" ? "Soap12" : "Soap11") << ", " << CppString(m.action) << ", "
        << CppString(hostKey) << ", " << (m.hostDefault.isEmpty() ? QString("\"\"") : m.hostDefault) << ", " << (m.tls ? "true" : "false") << ", "
        << CppString(path) << ", " << CppString(wsdlFile) << ", " << CppString(wsdlService) << ", "
        << CppString(wsdlPort) << ", kOperations, " << m.ops.size() << ", kFaults, " << m.faults.size() << ", "
        << (m.envelope.isEmpty() ? QString("nullptr") : CppString(m.envelope)) << ", "
        << (m.opPrefix.isEmpty() ? QString("nullptr") : CppString(m.opPrefix)) << "};\n";
    };
    if (m.factories.isEmpty())
      serviceTable("kService", m.hostKey, m.path, m.wsdlFile, m.wsdlService, m.wsdlPort);
    for (const Factory& f : m.factories)
      serviceTable("kService_" + f.ns, f.hostKey, f.path, f.wsdlFile, f.wsdlService, f.wsdlPort);
    // Every service table is known to the runtime, so that a check over all services (the
    // reader's hostile-answer test) takes a new description without a change of its own.
    C << "const ::Soap::TServiceInfo* const kModuleServices[] = {";
    if (m.factories.isEmpty())
      C << "&kService, ";
    for (const Factory& f : m.factories)
      C << "&kService_" << f.ns << ", ";
    C << "};\n[[maybe_unused]] const bool kServicesRegistered = (::Soap::RegisterServices(kModuleServices, "
      << (m.factories.isEmpty() ? 1 : m.factories.size()) << "), true);\n";
    C << "\n";
    // The calls go through the runtime with one pointer per parameter (SoapCall.h): no
    // value of the runtime is built here.
    const QString impl = m.service + "Impl";
    const bool binds = !m.hostKey.isEmpty() || !m.factories.isEmpty();
    if (binds) {
    C << "class " << impl << " final : public " << m.service << " {\npublic:\n  " << impl
      << "(const ::Soap::TServiceInfo& service, bool useWsdl, const QString& addr, ::Soap::TSoapClient* client)\n"
      << "      : m_invoker(::Soap::NewInvoker(service, useWsdl, addr, client))\n  {\n  }\n"
      << "  " << impl << "(const " << impl << "&) = delete;\n"
      << "  " << impl << "& operator=(const " << impl << "&) = delete;\n"
      << "  ~" << impl << "() override { ::Soap::FreeInvoker(m_invoker); }\n"
      << "  ::Soap::TSoapHeaders& Headers() override { return ::Soap::InvokerHeaders(*m_invoker); }\n"
      << "  ::Soap::TSoapClient& Client() override { return ::Soap::InvokerClient(*m_invoker); }\n";
    auto isNumber = [&](const QString& t) { return t == "int" || t == "int64" || enums.contains(t); };
    for (int o = 0; o < m.ops.size(); ++o) {
      const Op& op = m.ops[o];
      C << "  " << answerType(op.answer) << " " << op.name << "(";
      for (int i = 0; i < op.params.size(); ++i)
        C << (i ? ", " : "") << paramType(op.params[i]) << " " << op.params[i].elem;
      C << ") override\n  {\n";
      QStringList args;
      for (int i = 0; i < op.params.size(); ++i) {
        const Param& p = op.params[i];
        const QString t = p.type;
        if (p.array && byName.contains(t)) {
          C << "    const std::vector<const ::Soap::TRemotable*> a" << i << "(" << p.elem << ".begin(), " << p.elem
            << ".end());\n";
          args << "&a" + QString::number(i);
        } else if (byName.contains(t) && !p.array) {
          args << "static_cast<const ::Soap::TRemotable*>(" + QString((p.marks & mNillable) ? "" : "&") + p.elem + ")";
        } else if (isNumber(t) && !p.array) {
          C << "    const long long a" << i << " = static_cast<long long>(" << p.elem << ");\n";
          args << "&a" + QString::number(i);
        } else {
          args << "&" + p.elem;
        }
      }
      if (!args.isEmpty())
        C << "    const void* const args[] = {" << args.join(", ") << "};\n";
      const QString t = op.answer.type;
      const QString argsRef = args.isEmpty() ? "nullptr" : "args";
      const QString call = "::Soap::Invoke(*m_invoker, kOperations[" + QString::number(o) + "], " + argsRef + ", &answer);\n";
      if (byName.contains(t)) {
        C << "    ::Soap::TRemotable* answer = nullptr;\n    " << call << "    return " << answerType(op.answer)
          << "(static_cast<" << classRef(t) << "*>(answer));\n";
      } else if (isNumber(t)) {
        C << "    long long answer = 0;\n    " << call << "    return " << cppType(t) << "(answer);\n";
      } else {
        const QString init = t == "double" || t == "decimal" ? " = 0" : t == "bool" ? " = false" : "";
        C << "    " << cppType(t) << " answer" << init << ";\n    " << call << "    return answer;\n";
      }
      C << "  }\n";
    }
    C << "\nprivate:\n  ::Soap::TSoapInvoker* m_invoker;\n};\n";
    }
    C << "}  // namespace\n\n";

    // The factories: the module's own, or one per factory line in its own namespace.
    auto factory = [&](const QString& table, const QString& qual) {
      if (!binds) {
        H << "const ::Soap::TServiceInfo& " << m.service << "Info();\n";
        C << "const ::Soap::TServiceInfo& " << m.service << "Info() { return " << qual << table << "; }\n";
        return;
      }
      H << "#ifndef " << kModuleSource << "\n"
        << "// Binds the interface: an empty Addr takes the built-in default (the installation's host\n"
        << "// followed by the service path, or the description file name with UseWSDL).\n"
        << "std::unique_ptr<" << qual << m.service << "> Get" << m.service
        << "(bool UseWSDL = false, const QString& Addr = QString(), ::Soap::TSoapClient* HTTPRIO = nullptr);\n#endif\n"
        << "const ::Soap::TServiceInfo& " << m.service << "Info();\n";
      C << "std::unique_ptr<" << qual << m.service << "> Get" << m.service
        << "(bool UseWSDL, const QString& Addr, ::Soap::TSoapClient* HTTPRIO)\n{\n"
        << "  return std::unique_ptr<" << qual << m.service << ">(new " << qual << impl << "(" << qual << table
        << ", UseWSDL, Addr, HTTPRIO));\n}\n"
        << "const ::Soap::TServiceInfo& " << m.service << "Info() { return " << qual << table << "; }\n";
    };
    if (m.factories.isEmpty())
      factory("kService", QString());
    H << "\n}  // namespace " << m.name << "\n";
    C << "\n}  // namespace " << m.name << "\n";
    for (const Factory& f : m.factories) {
      H << "\nnamespace " << f.ns << " {\n";
      C << "\nnamespace " << f.ns << " {\n";
      factory("kService_" + f.ns, "::" + m.name + "::");
      H << "}  // namespace " << f.ns << "\n";
      C << "}  // namespace " << f.ns << "\n";
    }
    return h;
  }
  H << "\n}  // namespace " << m.name << "\n";
  C << "\n}  // namespace " << m.name << "\n";
  return h;
}

bool WriteIfChanged(const QString& path, const QString& text)
{
  const QByteArray data = text.toUtf8();
  QFile f(path);
  if (f.open(QIODevice::ReadOnly) && f.readAll() == data)
    return true;
  f.close();
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  return f.write(data) == data.size();
}

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3 && args.size() != 4) {
    std::fprintf(stderr, "kullanım: soapgen TANIM.svc ÇIKTI_KLASÖRÜ [BAĞIMLILIK_DOSYASI]\n");
    return 2;
  }
  g_file = args[1];
  bool ok = false;
  const QStringList lines = ReadLines(g_file, ok);
  if (!ok) {
    std::fprintf(stderr, "%s: hata: dosya açılamadı\n", qPrintable(g_file));
    return 1;
  }
  Parser parser;
  parser.Parse(lines);
  Validate(parser.m);
  if (g_errors)
    return 1;
  QString cpp;
  const QString source = QFileInfo(g_file).fileName();
  const QString h = Generate(parser.m, cpp, source);
  QDir().mkpath(args[2]);
  const QString base = args[2] + '/' + parser.m.name;
  if (!WriteIfChanged(base + ".h", h) || !WriteIfChanged(base + ".cpp", cpp)) {
    std::fprintf(stderr, "%s: hata: çıktı yazılamadı\n", qPrintable(base));
    return 1;
  }
  if (args.size() == 4) {
    // The build reruns the generator when an included file changes.
    QString dep = QDir(args[2]).absoluteFilePath(parser.m.name + ".h") + ' ' +
                  QDir(args[2]).absoluteFilePath(parser.m.name + ".cpp") + ':';
    for (const QString& f : QStringList{QFileInfo(args[1]).absoluteFilePath()} + parser.included)
      dep += ' ' + QString(f).replace(' ', "\\ ");
    if (!WriteIfChanged(args[3], dep + '\n'))
      return 1;
  }
  return 0;
}
