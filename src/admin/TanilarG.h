#pragma once
#include "QueryG.h"

class QComboBox;
class QLineEdit;
class QTableView;
class QTimer;
class QToolButton;
class TKorDataModel;

// "Tanılar": the diagnoses of one admission, with a search of the ICD codes beside them.
// A visit screen embeds it and points it at each admission it shows (HstKabulRef,
// HstKabulDS, ICDRefler, ICDKodlar, then opens the list); a screen may also show it modally
// and write ICDRefler and ICDKodlar into its admission afterwards.
class TFormTanilarG : public TFormQueryG {
  Q_OBJECT
  Q_PROPERTY(int HstKabulRef MEMBER HstKabulRef)
  Q_PROPERTY(QString ICDRefler MEMBER ICDRefler)
  Q_PROPERTY(QString ICDKodlar MEMBER ICDKodlar)
public:
  explicit TFormTanilarG(QWidget* parent = nullptr);
  ~TFormTanilarG() override;

  int HstKabulRef = -1;
  TKorDataSet* HstKabulDS = nullptr;  // the host's admission row (KIMLIK_REF, TRH, ICD_REFLERI, ICD_KODLARI)
  QString ICDRefler;
  QString ICDKodlar;
  QString ICDBirincilKod;
  QString OrjIcdSql;

  QLineEdit* EditArama = nullptr;
  QToolButton* ButtonIcdEkle = nullptr;
  QTableView* GridIcd = nullptr;
  QComboBox* ComboTaniTipi = nullptr;
  QComboBox* ComboBirincil = nullptr;
  QTimer* Timer1 = nullptr;
  TKorQuery QIcd;
  TKorDataModel* QIcdSrc = nullptr;
  QAction* ActionIcdEkle = nullptr;
  QAction* ActionBulasici = nullptr;
  QAction* ActionBulasici_K = nullptr;

  // ICDRefler, ICDKodlar and ICDBirincilKod from the listed rows, in the list's order; a list
  // not read leaves them as they are.
  Q_INVOKABLE void ListeOlustur();
  // For a host that creates the screen by name: its admission row (a TKorDataSet*).
  Q_INVOKABLE void HstKabulBagla(const QVariant& DataSet);
  // The code typed into the search box and searched at once, without the typing pause;
  // the ICD whose code it is (case-insensitive) is added. False when the list has none.
  Q_INVOKABLE bool KodEkle(const QString& Kod);
  // One step of the delayed search: searches when the last key is more than 400 ms old.
  void Timer1Timer();
  // Adds the current ICD of the search grid; Sender nullptr leaves the focus where it is.
  void ActionIcdEkleExecute(QObject* Sender);
  void ActionBulasiciExecute();
  void ActionKayitEkleExecute() override;
  void ActionKayitDegistirExecute() override;
  void ActionKayitSilExecute() override;
  void ActionKayitSecExecute() override;

protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  // Writes the lists into the admission row, inside the caller's transaction; raises when
  // the row refuses them (a list too long for its column names the column).
  void ListeleriYaz();
  // ListeleriYaz at its own level after a change of the list; a failure is shown.
  void ListeleriYazGoster();
  // The patient and day of the admission: from the host's row, else as stored.
  bool HastaVeGun(QVariant& Kimlik, QDate& Gun);
};
