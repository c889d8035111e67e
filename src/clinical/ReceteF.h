#pragma once
#include "KorTempTables.h"
#include "QueryF.h"
#include "ReceteIslem.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTableView;
class TKorDataModel;

// "Reçete Ayrıntısı": one prescription with its diagnoses, drugs, prescription notes, drug
// notes and, for an optical prescription, its glasses row. The rows are edited in working
// copies (work tables of the connection; rows added here carry negative keys) and written
// back only by the save, which stores the prescription and all its rows at one nested
// transaction level: a failure leaves the stored rows as they were and the screen in edit.
class TFormReceteF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int KayitRef READ KayitRef WRITE SetKayitRef)
  Q_PROPERTY(int SonReceteTuru MEMBER SonReceteTuru)
public:
  explicit TFormReceteF(QWidget* parent = nullptr);
  ~TFormReceteF() override;

  int SonReceteTuru = 1;                   // the type of the next new prescription
  TKorDataSet* HstKabulDataSet = nullptr;  // the admission row of the hosting visit, or none

  // The working copies: diagnoses, drugs, prescription notes, drug notes (of the current
  // drug only) and the glasses row.
  TKorQuery QTanilar, QIlaclar, QReceteAciklama, QIlacAciklama, QOptik;
  TKorQuery QHstKabul;  // the admission with its patient
  TKorQuery QIlac;      // one drug definition

  QLineEdit* EditHSTKABUL_REF = nullptr;
  QLineEdit* EditKIMLIK_REF = nullptr;
  QComboBox* EditDOKTOR_REF = nullptr;
  QComboBox* EditPROVIZYON_TIPI = nullptr;
  QDateEdit* EditRECETE_TARIHI = nullptr;
  QComboBox* EditRECETE_TURU = nullptr;
  QComboBox* EditRECETE_ALT_TURU = nullptr;
  QLineEdit* EditSERI_NO = nullptr;
  QLineEdit* EditHastaAdi = nullptr;
  QLineEdit* EditTCKimlik = nullptr;
  QLineEdit* EditTakipNo = nullptr;
  QLineEdit* EditProtokolNo = nullptr;
  QLineEdit* EditICDArama = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheetTanilar = nullptr;
  QWidget* TabSheetIlaclar = nullptr;
  QWidget* TabSheetAciklamalar = nullptr;
  QWidget* TabSheetOptik = nullptr;
  QTableView* cxGridTanilar = nullptr;
  QTableView* cxGridIlaclar = nullptr;
  QTableView* cxGridReceteAciklama = nullptr;
  QTableView* cxGridIlacAciklama = nullptr;
  QCheckBox* CheckSagCam[2] = {};
  QCheckBox* CheckSolCam[2] = {};
  QDoubleSpinBox* EditSferik[2][2] = {};  // [pair][right, left]
  QDoubleSpinBox* EditSilendirik[2][2] = {};
  QSpinBox* EditAks[2][2] = {};

  QAction* ActionTaniEkle = nullptr;
  QAction* ActionTaniSil = nullptr;
  QAction* ActionIlacEkle = nullptr;
  QAction* ActionIlacSil = nullptr;
  QAction* ActionAciklamaEkle = nullptr;
  QAction* ActionAciklamaSil = nullptr;
  QAction* ActionIlacAciklamaEkle = nullptr;
  QAction* ActionIlacAciklamaSil = nullptr;

  void FormShow() override;
  bool ActionKaydetExecute() override;
  void ActionTaniEkleExecute();
  void ActionTaniSilExecute();
  void ActionIlacEkleExecute();
  void ActionIlacSilExecute();
  void ActionAciklamaEkleExecute();
  void ActionAciklamaSilExecute();
  void ActionIlacAciklamaEkleExecute();
  void ActionIlacAciklamaSilExecute();
  // The quick-add box: Enter (the exact code) and F10 (the ICD picker on the text).
  void HizliEkle();
  void HizliAra();

  void SatirlariYukle();
  void SatirlariKaydet();
  void HastaTanilariniAktar();
  // Reads the drug definition into QIlac; raises "İlaç kodu bulunamadı!" when it must be found.
  bool IlacBul(int IlacRef, bool Bulunmali);
  void HstKabulOku();
  // The working notes shown for the current drug.
  void IlacAciklamalariniSuz();

  int KayitRef() const { return SonKayitRef; }
  void SetKayitRef(int Ref) { KayitDegistir(Ref); }

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  bool Duzenleniyor() const;
  ReceteIslem::TCalismaTablolari Tablolar() const;
  void CalismaTablosuHazirla(TKorQuery& q, const QString& kaynak, const QString& siralama);
  void SatirEkle(TKorQuery& q, int Tip);
  int SonrakiSira(TKorQuery& q) const;
  void OptikGoster();
  void OptikYaz();
  void TaniEkle(const QString& Kod, const QString& Ack);
  void CalismaTablolariniKapat();
  QTableView* Izgara(QWidget* parent, const char* name, TKorQuery& q, TKorDataModel*& model,
                     const QList<QPair<QString, QString>>& sutunlar, bool duzenlenir);
  TKorTempTables m_temp;
  QString m_tTani, m_tIlac, m_tAciklama, m_tIlacAciklama, m_tOptik;
  TKorDataModel* m_mTani = nullptr;
  TKorDataModel* m_mIlac = nullptr;
  TKorDataModel* m_mAciklama = nullptr;
  TKorDataModel* m_mIlacAciklama = nullptr;
  QList<QWidget*> m_ilacDetay;
  TKorFieldLink* m_ilacLink = nullptr;
  TKorFieldLink* m_optikLink = nullptr;
  bool m_yukleniyor = false;
};
