#pragma once
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class TKorConnection;

// The structure of one schema as the server's catalogue holds it, and the script that
// brings an installed database up to the structure the program expects. Names are kept
// as the catalogue spells them (lower case for the program's own); definitions are the
// server's printed forms with the schema's own name taken out, so a scratch schema and
// the working one compare alike.

struct TDBSutun {
  QString Ad;
  QString Tip;      // format_type: "character varying(50)"
  QString TipAdi;   // the base type: varchar, numeric, int4, …
  int TipMod = -1;  // the type modifier (length, precision), -1 when none
  bool BosOlabilir = true;
  QString Varsayilan;  // the default's printed expression, empty when none
  QChar Kimlik;        // 'd' or 'a' for an identity column, else null
  QString Uretilen;    // a stored generated column's expression
};

struct TDBKisit {
  QString Ad;
  QChar Tur;      // p primary key, u unique, f foreign key, c check
  QString Tanim;  // without NOT VALID
  bool Dogrulanmis = true;
};

struct TDBTablo {
  QString Ad;
  QList<TDBSutun> Sutunlar;
  QList<TDBKisit> Kisitlar;
  const TDBSutun* Sutun(const QString& ad) const;
};

struct TDBIndeks {
  QString Ad, Tablo, Tanim;
};

struct TDBGorunum {
  QString Ad, Tanim;         // Tanim: the SELECT, without its closing semicolon
  QStringList Gorunumler;    // views of the schema it reads
  QStringList Fonksiyonlar;  // functions of the schema it calls (their keys)
  QSet<QString> Sutunlar;    // "table.column" of the columns it reads
};

struct TDBFonksiyon {
  QString Anahtar;  // name(identity arguments)
  QString Ad, Argumanlar;
  QString Sonuc;  // the result type
  QString Tanim;  // CREATE OR REPLACE … as printed
};

struct TDBTetikleyici {
  QString Ad, Tablo, Tanim;
};

struct TDBYapi {
  QString Sema;
  QMap<QString, TDBTablo> Tablolar;
  QMap<QString, TDBIndeks> Indeksler;
  QMap<QString, TDBGorunum> Gorunumler;
  QMap<QString, TDBFonksiyon> Fonksiyonlar;
  QMap<QString, TDBTetikleyici> Tetikleyiciler;  // "table.trigger"
  QSet<QString> Diziler;                         // sequences of the schema
  bool Bos() const { return Tablolar.isEmpty(); }
};

// Reads one schema. The session's search_path must name the schema (and nothing else of
// the program's) so that printed definitions leave references unqualified.
TDBYapi DBYapiOku(TKorConnection& cnn, const QString& schema);

// A name as it goes into a statement: always in double quotes, a quote inside doubled.
QString DBAdi(const QString& name);

struct TDBFark {
  QStringList Komutlar;  // in order; run together in one transaction
  QStringList Notlar;    // "-- …" lines: differences left alone
  bool Bos() const { return Komutlar.isEmpty(); }
  QString Script() const;  // the statements, each followed by a "GO" line
};

// The statements that turn the target into the master, only adding and widening: what
// would drop or narrow anything comes back as a note. bosDegerVar tells whether a column
// of the target holds a NULL (asked before proposing NOT NULL).
TDBFark DBYapiKarsilastir(const TDBYapi& master, const TDBYapi& target,
                          const std::function<bool(const QString& table, const QString& column)>& bosDegerVar);

// The views of a structure ordered so that every view comes after the views it reads.
QStringList DBGorunumSirasi(const TDBYapi& yapi);
