#pragma once
#include <QDate>
#include <QVariant>
#include <QVariantMap>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class TDM;
class TKorDataModel;
class TKorDataSet;
class TKorQuery;
class TKorField;
class QStyledItemDelegate;
template <class K, class V> class QHash;

// The cell form of the visit screens' line grids over ds: amounts with cents, quantities, days
// without a time, the service class by its text, departments and staff by name where given.
QStyledItemDelegate* HizmetSatiriBicimi(TKorDataSet& ds, const QHash<int, QString>* Bolumler,
                                        const QHash<int, QString>* Personel, QObject* parent);

// The price type (FIYAT_TURU) of a social security; -1 when there is none.
int FiyatTuruOf(TDM& dm, const QVariant& SosGuvRef);
// The service search of the visit screens: the services whose code begins with the text or
// whose description contains it (Kisayol: whose shortcut is the text), active ones only, or
// the one service HizmetRef (any state), each with its latest price of the social security's
// price type valid on the admission day Trh (empty: today). Sinif -1: every class, else a text
// shorter than 3 characters keeps to the class. KISI_FIYAT, the patient's price shown, is the
// price of the admission's working status on the visit record, the one a line added takes
// (2 retired, 3 the institution's staff, else employed), and 0 on the examination record
// (KisiFiyatSifir). Gives the statement and its values.
// FiyatTuru: the social security's price type where the caller has it already read.
void HizmetAramaSorgusu(TDM& dm, const QVariant& SosGuvRef, const QVariant& Trh, const QVariant& CalismaDurumu,
                        const QString& Metin, bool Kisayol, int Sinif, int HizmetRef, QString& Sql, QVariantMap& Params,
                        bool KisiFiyatSifir = false, std::optional<int> FiyatTuru = std::nullopt);

// "&Muayene Bilgisi": the services, drugs and materials given in a visit. The upper grid
// searches the service list by text, "+shortcut" or class; the lower grid holds the
// admission's service lines, each priced by the data module and posted through the
// service-line rule (debt, staff share, stock).
class TFrameMuayeneBilgisi : public QWidget {
  Q_OBJECT
public:
  TFrameMuayeneBilgisi(QWidget* parent, TDM& DM);
  ~TFrameMuayeneBilgisi() override;

  // The record's admission row and patient; the frame reads TRH, REF, BOLUM_REF,
  // SOS_GUV_REF, KAPATMA_TRH etc. from them. Neither is owned.
  // Baglan reads the department names and the lines; Oku false leaves both to the record,
  // which hands the names it read for its showing (BolumAdlari) and reads the lines then.
  void Baglan(TKorDataSet* HstKabul, TKorDataSet* Kimlik, bool Oku = true);
  void BolumAdlari(const QHash<int, QString>& Adlar);
  // The price type of a social security as the record read it; nullopt: the frame reads it.
  std::function<std::optional<int>(const QVariant& SosGuvRef)> FiyatTuru;

  // The search: HizmetRef 0 searches by the box's text, -1 empties the list, any other
  // value lists only that service. AramaStr is kept for the callers; the box is read.
  void HizmetGuncelle(const QString& AramaStr, int HizmetRef);
  // Reloads the admission's lines, staying on the current one.
  void HizmetYukle();
  // "Ekle" on the current search row (GununTarihi: "Ekle (GT)"); false when nothing was added.
  Q_INVOKABLE bool HizmetEkle(bool GununTarihi);
  // A new showing of the record: the next line starts the date rule again.
  void YeniGosterim();
  // The current line's detail screen, in place on the line; the lines reload when it saved.
  void AyrintiAc();

  TKorQuery& AlinanHizmetler();
  TKorQuery& Hizmetler();
  QLineEdit* AramaKutusu();
  // Another grid's model over the lines: a reading of the lines resets it once, as its own.
  void SatirModeliEkle(TKorDataModel* Model);

  // The actions of the tab (objectName as named here).
  QAction* ActionHizmetEkle = nullptr;
  QAction* ActionHizmetEkleGT = nullptr;
  QAction* ActionHizmetEkleHepsi = nullptr;
  QAction* ActionHizmetEkleToplu = nullptr;
  QAction* ActionHizmetSil2 = nullptr;
  QAction* ActionHizmetYukle = nullptr;

  QComboBox* ComboHizmetSinif = nullptr;
  QLineEdit* EditArama = nullptr;
  QCheckBox* CheckBoxGununTarihi = nullptr;
  QTableView* GridHizmet = nullptr;
  QTableView* GridAlinanHizmet = nullptr;

signals:
  void SatirlarDegisti();

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  enum class TEkleTuru {
    Tek,
    Hepsi,
    Toplu
  };
  bool SatirEkle(bool GununTarihi, TEkleTuru Tur);
  void TumunuEkle();
  void TopluEkle();
  void HizmetSil();
  void Sutunlar(QTableView* grid, TKorDataSet& ds, bool hizmet);
  void AltBilgi();
  struct Impl;
  std::unique_ptr<Impl> d;
};

// One service as the services tab reads it: its group and the latest price of the
// admission's price type (its social security's FIYAT_TURU) valid on Gun. Opened; raises
// "Hizmet bulunamadı!" when the service does not exist.
std::unique_ptr<TKorQuery> HizmetOku(TDM& dm, const QVariant& HizmetRef, TKorDataSet* HstKabul, const QDate& Gun);
