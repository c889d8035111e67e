#pragma once
#include "QueryF.h"
#include "RaporIslem.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>

class QComboBox;
class QLineEdit;
class QTabWidget;
class QTableView;
class TKorDataModel;
class TKorTempTables;
class TKorKilitliAlanlar;

// "Rapor Kaydı": one medical report with its seven detail lists (committee doctors,
// diagnoses, findings, drugs, drug findings, active ingredients, materials). The lists are
// edited in work tables of the connection and written back with the report in one
// transaction. Openers of other subsystems reach it by name: the properties below and the
// invokable steps stand for the fields and calls of the screen.
class TFormRaporF : public TFormQueryF {
  Q_OBJECT
  // The kind of a new report (set before the screen is shown).
  Q_PROPERTY(int RaporTuru READ RaporTuru WRITE SetRaporTuru)
  // Set by an opener that has already filled the lists of a new report.
  Q_PROPERTY(bool OnYuklemeli READ OnYuklemeli WRITE SetOnYuklemeli)
  // Opens the report by key for a change (-1: a new report).
  Q_PROPERTY(int KayitRef READ KayitRef WRITE SetKayitRef)
  // The visit record's road: the admission's treatment report (TIP 1 on its follow-up
  // number) or a new one filled from the admission, with the admission's doctor; a
  // RaporTuru set before (8 for a prosthesis report) is kept.
  Q_PROPERTY(int HastaKabulRef READ HastaKabulRef WRITE SetHastaKabulRef)
  // The detail page in front, by its caption ("Tedavi Raporu", "Etkin Maddeler", ...; an
  // incapacity kind's page such as "İş Kazası" brings the incapacity page with it).
  Q_PROPERTY(QString AktifSayfa READ AktifSayfa WRITE SetAktifSayfa)
public:
  explicit TFormRaporF(QWidget* parent = nullptr);
  ~TFormRaporF() override;

  // The seven lists, in the order of the arrays below.
  using TListe = RaporIslem::TListe;
  using enum RaporIslem::TListe;

  int RaporTuru() const { return m_raporTuru; }
  void SetRaporTuru(int v) { m_raporTuru = v; }
  bool OnYuklemeli() const { return m_onYuklemeli; }
  void SetOnYuklemeli(bool v) { m_onYuklemeli = v; }
  int KayitRef() const { return SonKayitRef; }
  void SetKayitRef(int Ref);
  int HastaKabulRef() const { return m_hastaKabulRef; }
  void SetHastaKabulRef(int Ref);
  QString AktifSayfa() const;
  void SetAktifSayfa(const QString& Caption);

  Q_INVOKABLE void FormShow() override;
  Q_INVOKABLE void PersonelEkle(int Ref1);
  // Empties the seven lists and forgets their rows to delete (a new report of an opener
  // that fills the lists itself).
  Q_INVOKABLE void ListeleriBosalt();
  Q_INVOKABLE void ICDEkle(int Ref1);
  // Sets a column of the report row (an opener filling a new report); false, with the
  // message shown, when the value does not fit.
  Q_INVOKABLE bool AlanYaz(const QString& Alan, const QVariant& Deger);
  Q_INVOKABLE bool ZiyaretRaporuAc(int HstKabulRef);
  bool ActionKaydetExecute() override;

  // Assignments to the current row of a list that look the key up: the diagnosis's code and
  // text, the doctor's name. A key without a row raises and leaves the row as it was.
  void IcdRefAta(int Ref);
  void PersonelRefAta(int Ref);

  TKorTable& Mem(TListe l) { return *m_mem[l]; }
  const QList<int>& DeleteList(TListe l) const { return m_silinecek[l]; }
  QTableView* Grid(TListe l) const { return m_grid[l]; }
  // The captions of the detail pages shown now, in page order.
  QStringList GorunenSayfalar() const;
  QString AltSayfa() const;                   // the treatment page's sub-page shown ("ESWT", "Fizik Tedavi", "")
  QStringList IsGoremezlikSayfalari() const;  // the incapacity sub-pages shown

  QAction* ActionDoktoEkle = nullptr;
  QAction* ActionTaniEkle = nullptr;
  QAction* ActionIlacEkle = nullptr;
  QAction* ActionDoktorSil = nullptr;
  QAction* ActionTaniSil = nullptr;
  QAction* ActionSatirSil = nullptr;
  QAction* ActionTeshisEkle = nullptr;
  QAction* ActionTeshisSil = nullptr;

  QTabWidget* PageControlGenel = nullptr;  // "Genel Bilgi", "Düzeltme Bilgisi"
  QTabWidget* PageControlDetay = nullptr;  // the lists, the treatment and incapacity pages
  QTabWidget* PageControlTeadviRaporTurleri = nullptr;
  QWidget* TabSheetFizikTedavi = nullptr;
  QWidget* TabSheetESWT = nullptr;
  QWidget* TabSheetBos = nullptr;
  QTabWidget* PageControlIsGoremezlik = nullptr;
  QWidget* GroupBoxHakSahibi = nullptr;  // "Hak sahibi bilgisi"
  QLineEdit* EditRAPOR_TAKIP = nullptr;
  QLineEdit* EditRAPOR_SIRA_NO = nullptr;
  QLineEdit* EditPROTOKOL_NO = nullptr;

protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void done(int r) override;

private:
  void ListeYukle(TListe l, int RaporRef);
  void SayfalariGoster();
  void TedaviSayfasi();
  void IsGoremezlikSayfasi();
  void DugmeleriGuncelle();
  bool Duzenleniyor() const;
  int YeniSatir(TListe l);  // appends a row with a new memory key and the next SIRA
  void SatirSil(TListe l, bool Sor, const QString& Soru);
  TListe AktifListe() const;
  void IlacEkle(bool Malzeme);
  void Ellipsis(const QString& Alan);
  void AlanEtiketleri();
  QVariant YeniSatirMedulaDurum() const;
  QWidget* BuildGenel();
  QWidget* BuildDuzeltme();
  QWidget* BuildListe(TListe l, const QString& Caption, const QList<QAction*>& Actions);
  QWidget* BuildTedavi();
  QWidget* BuildIsGoremezlik();

  int m_raporTuru = 0;
  bool m_onYuklemeli = false;
  int m_hastaKabulRef = 0;
  int m_kopyaArtirilan = 0;
  QString m_istenenSayfa;  // the detail page an opener asked for  // the copy whose sequence number was raised already
  std::unique_ptr<TKorTempTables> m_temp;
  std::unique_ptr<TKorKilitliAlanlar> m_kilitli;
  std::unique_ptr<TKorTable> m_mem[ListeSayisi];
  QList<int> m_silinecek[ListeSayisi];
  QTableView* m_grid[ListeSayisi] = {};
  TKorDataModel* m_model[ListeSayisi] = {};
  QWidget* m_sayfa[ListeSayisi] = {};
  QWidget* m_tedaviSayfa = nullptr;
  QWidget* m_isGoremezlikSayfa = nullptr;
  QWidget* m_duzeltmeSayfa = nullptr;
  QComboBox* m_tedaviTuru = nullptr;
  QComboBox* m_igrTuru = nullptr;
  QHash<QString, QString> m_etiketler;              // column -> the caption its messages name
  QList<QPair<QVariant, QString>> m_teshisKodlari;  // TBL_SABITLER kind 216: DEGER_INT, caption
};
