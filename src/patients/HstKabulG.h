#pragma once
#include "QueryG.h"

#include <QColor>
#include <QVariantMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class THstKabulFatura;

// "Hasta Kabul Bilgileri": the admissions (protocols) with their patient, department, doctor,
// state and follow-up number. On its own it opens an admission in the visit record; inside the
// reception desk each admission it opens becomes a tab of the desk (PanelEkle). The search
// reads only the admissions it shows: the filters, the order and the row limit pick them
// first, their patient's balance and institution amount are summed for those rows only.
class TFormHstKabulG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormHstKabulG(QWidget* parent = nullptr);

  int KimlikRef = 0;  // the patient list shows one patient's admissions

  QLineEdit* EditAdi = nullptr;
  QLineEdit* EditSoyadi = nullptr;
  QLineEdit* EditKimlikNo = nullptr;
  QLineEdit* EditBirim = nullptr;
  QLineEdit* EditOzelKod = nullptr;
  QLineEdit* EditProtokol = nullptr;
  QLineEdit* EditTakipNo = nullptr;
  QLineEdit* EditIlkTrh = nullptr;  // day.month.year, empty: not set
  QLineEdit* EditSonTrh = nullptr;
  QComboBox* ComboIslemKayitDurumu = nullptr;  // 0 open, 1 archive, 9 all
  QComboBox* EditSosyalGuvence = nullptr;      // a social security's REF, 0 "<Tamamı>"
  QLineEdit* EditSehir = nullptr;              // "Özel Şart": a condition of the user's own
  QLabel* LabelFooter = nullptr;               // row count and the two sums under the grid

  QAction* ActionBul = nullptr;
  QAction* ActionBulTamami = nullptr;
  QAction* ActionAramaTemizle = nullptr;
  QAction* ActionHastaKapat = nullptr;
  QAction* ActionYeniMuayene = nullptr;
  QAction* ActionRaporDuzenle = nullptr;
  QAction* ActionSevk = nullptr;
  QAction* ActionSevkBildirim = nullptr;
  QAction* ActionSevkDigerIslemTalep = nullptr;
  QAction* ActionSevkBilgiGirisi = nullptr;
  QAction* ActionEpikrizYazdir = nullptr;
  QAction* ActionFaturaKurum = nullptr;
  QAction* ActionFaturaKisi = nullptr;
  QAction* ActionFaturaYazdir = nullptr;
  QAction* ActionFaturalaHepsi = nullptr;
  QAction* ActionFaturalaToplu = nullptr;
  QAction* ActionFiyatDuzelt = nullptr;
  QMenu* PopupMenuFatura = nullptr;
  QMenu* PopupMenuSevk = nullptr;
  THstKabulFatura* Fatura = nullptr;  // the invoicing actions

  // Inside the reception desk (its owner is the desk "FormBankoF").
  bool Gomulu() const;

  // The desk's contract.
  Q_INVOKABLE QWidget* PanelEkle(int HstKabulRef, bool YeniKayit, bool BarkodYazdir);
  Q_INVOKABLE void PanelSil(int HstKabulRef);
  Q_INVOKABLE void AramaTemizle() { ActionAramaTemizleExecute(); }
  // The criteria alone, for a search that follows at once: the list stays until it replaces it.
  Q_INVOKABLE void KriterleriTemizle();
  Q_INVOKABLE void BulTamami() { ActionBulExecute(true); }
  Q_INVOKABLE void AramaKriterleri(const QVariantMap& Kriterler);

  // Tamami: "Tümünü Bul" (no row limit, as with Shift held down).
  void ActionBulExecute(bool Tamami = false);
  void ActionAramaTemizleExecute();
  void ActionKayitDegistirExecute() override;
  void ActionKayitSilExecute() override;
  void ActionHastaKapatExecute();
  void ActionYeniMuayeneExecute();
  void ActionRaporDuzenleExecute();
  void ActionSevkBildirimExecute();
  void ActionEpikrizYazdirExecute();

  void KapatAc(bool KapaliysaAc) override;

  // The colour of a row of QueryG: yellow for a control visit (an earlier follow-up
  // number), else aqua for day treatment; invalid for the others.
  QColor SatirRengi(int Row) const;
  // A desk tab's caption: the first four letters of the name and of the surname.
  static QString SekmeBasligi(const QString& Adi, const QString& Soyadi);
  // The statement the last search ran, as sent with its markers (for the tests' plans).
  QString SonSql() const { return m_sonSql; }

protected:
  void showEvent(QShowEvent* e) override;

private:
  void FiltrePaneli();
  void Araclar();
  void SutunTasarimi();
  void AltBilgi();
  QWidget* Banko() const;
  QTabWidget* SayfaKontrolu() const;
  // A neighbour's screen for the current admission: created through the registry with this
  // list as owner; nullptr when it is not registered or the list has no row.
  QWidget* KomsuEkran(const QString& Sinif);
  // Opens with the free condition as one statement of a read-only transaction.
  void SaltOkunurAc(const QString& sql, int ref);
  bool FaturaGorunur() const;

  QString m_sonSql;
  QString m_ozelSart;
  QString m_hastaSart;       // the last search's conditions on the patient alone
  bool m_hastaTek = false;   // they name one patient (a whole identity number)
  QString m_ekSartHastasiz;  // and its other conditions
  int m_limit = 0;           // the row limit of the last search, 0: none
  bool m_kullaniciSiraladi = false;
  QWidget* m_sahip = nullptr;  // the owner the list was created with
};
