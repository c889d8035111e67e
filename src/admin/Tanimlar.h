#pragma once
// The definition screens of the small code tables: one generic list and one generic edit
// screen driven by a declarative entry (TTanim). A pair is an entry registered with
// TanimKaydet; its class names are the registered screen names, so the main window's action
// for it is enabled by the entry alone. A pair with behaviour of its own derives from the
// generic classes and gives its classes in the entry (ListeYap / DuzenYap).
#include "QueryF.h"
#include "QueryG_V11.h"

#include <QHash>
#include <QVariantList>
#include <functional>

class QComboBox;

// The choices of a code column: fixed texts with their values (Degerler empty: 0, 1, 2 …),
// or the rows of a table (Tablo: its DegerAlani stored, MetinAlani shown, in Siralama
// order). An edit box offers "<Seçilmemiş>" first, which stores NULL.
struct TKodListesi {
  QStringList Metinler;
  QVariantList Degerler;
  QString Tablo;
  QString DegerAlani = QStringLiteral("REF");
  QString MetinAlani = QStringLiteral("ACK");  // a column, or an expression of columns
  QString Siralama;
  bool HerGosterimde = false;  // a table list read again each time the edit screen shows
};

struct TTanimSutun {
  QString Alan;
  QString Baslik;      // empty: the column's name
  bool Gizli = false;  // read but not shown
};

enum class TAlanTuru {
  Metin,
  BuyukHarf,
  Memo,
  Telefon,
  KodListesi,
  SaltOkunur
};

struct TTanimAlan {
  QString Alan;
  QString Baslik;
  TAlanTuru Tur = TAlanTuru::Metin;
};

enum class TNumaralama {
  Yok,
  AltiHane,    // "Numara Ver" writes the next key, six digits, on a new row
  BesHaneYeni  // a new row opens with the next key, five digits
};

struct TTanim {
  QString Liste, Duzen;  // registered class names ("TFormSaymanlikG", "TFormSaymanlikF")
  QString ListeBasligi, DuzenBasligi;
  QString Tablo;                // its template table carries the rules
  bool YeniTaban = false;       // the list on TFormQueryG_V11
  QString Sql;                  // the list's SELECT; empty: the table's rows
  QList<TTanimSutun> Sutunlar;  // the grid shows these, in this order
  QStringList AramaAlanlari;    // newer base only
  QString Siralama;
  QList<TTanimAlan> Alanlar;                 // the edit screen's boxes, in this order
  QHash<QString, TKodListesi> KodListeleri;  // by column: shared by the grid and the edit box
  TNumaralama Numara = TNumaralama::Yok;
  bool NumaraKutusuAcik = false;                                        // "Numara Ver" also needs the code box enabled and writable
  std::function<QWidget*(const TTanim&, QWidget*)> ListeYap, DuzenYap;  // empty: the generic screens
};

// Registers the entry's two screens; the entry is kept for the screens' lifetime.
void TanimKaydet(TTanim Tanim);
const TTanim* TanimBul(const QString& SinifAdi);  // by the list's or the edit screen's name

template <class T>
QWidget* TanimYap(const TTanim& t, QWidget* owner)
{
  return new T(t, owner);
}

// The edit screen of an entry.
class TFormTanimF : public TFormQueryF {
  Q_OBJECT
  // Set by a caller that creates the screen by name: a key opens that row for a change,
  // -1 a new row.
  Q_PROPERTY(int KayitRef READ KayitRef WRITE SetKayitRef)
public:
  TFormTanimF(const TTanim& Tanim, QWidget* parent);
  int KayitRef() const { return SonKayitRef; }
  void SetKayitRef(int Ref);

  const TTanim& Tanim;
  QAction* ActionNumaraVer = nullptr;  // only with six-digit numbering
  QWidget* Editor(const QString& Alan) const;
  void NumaraVer();
  void FormShow() override;

protected:
  // A new row, after the table's defaults.
  virtual void YeniSatir(TKorDataSet& ds);
  // Before the table's rules on saving; raises to refuse.
  virtual void KayitKontrol(TKorDataSet&) {}

private:
  int YeniAnahtar();  // the new row's key, given now when it has none
  QHash<QString, QWidget*> m_editors;
};

// The list screens of an entry, on the older and on the newer base.
class TFormTanimG : public TFormQueryG {
  Q_OBJECT
public:
  TFormTanimG(const TTanim& Tanim, QWidget* parent);
  const TTanim& Tanim;
};

class TFormTanimG_V11 : public TFormQueryG_V11 {
  Q_OBJECT
public:
  TFormTanimG_V11(const TTanim& Tanim, QWidget* parent);
  const TTanim& Tanim;
};

// A code list into a combo box: "<Seçilmemiş>" (NULL) first when Secilmemis.
void KodListesiYukle(QComboBox* Combo, const TKodListesi& Liste, bool Secilmemis);
