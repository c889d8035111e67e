#pragma once
#include "Orj.h"

#include <QDate>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class TDM;
namespace Soap {
class TSoapClient;
}

// Service price import: a price list from a workbook, from the price table of another
// installation or from MEDULA's current SUT list, written for one price type and one date;
// services (and for MEDULA their groups) that do not exist yet are created. Each load is one
// transaction: an error leaves the prices as they were.
class TFormFiyatYukleF : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormFiyatYukleF(QWidget* owner = nullptr, TDM* dm = nullptr);
  ~TFormFiyatYukleF() override;

  QLineEdit* EditExcelFile = nullptr;
  QLineEdit* EditConn = nullptr;
  QLineEdit* EditTarih = nullptr;
  QComboBox* EditFiyatTuru = nullptr;
  QCheckBox* CheckBoxGuncelle = nullptr;
  QTableView* cxGrid = nullptr;
  QPlainTextEdit* MemoLog = nullptr;
  QAction* ActionGoster = nullptr;
  QAction* ActionYukle = nullptr;
  QAction* ActionYukleMeduladan = nullptr;
  // The MEDULA call's client; tests bind it to a stand-in.
  Soap::TSoapClient& SoapClient() { return *m_client; }

  void ActionGosterExecute();
  void ActionYukleExecute();
  void ActionYukleMeduladanExecute();
  int VeriSatirSayisi() const;

  // A six-character code without a point gets one after its third character.
  static QString SutKoduDuzenle(const QString& Kod);
  // A price as a sheet or a database gives it: a number, or a text with a comma or a point;
  // false for what is no amount (words, "nan", an infinite or too large number).
  static bool FiyatOku(const QVariant& v, double& fiyat);
  // The service class of a MEDULA SUT type (1 to 10); -1 for any other type.
  static int SutTuruSinifi(int Turu);

private:
  void Log(const QString& text);
  void VeriKapat();
  bool TarihVarmi(QDate& tarih);
  int HizmetBulEkle(const QString& Kod, const QString& Ack, int SutTuru);
  void FiyatYaz(int HizmetRef, const QDate& Tarih, int FiyatTuru, double Fiyat);
  QString BaglantiSor(const QString& current);
  TDM* m_dm;
  QStandardItemModel* m_veri = nullptr;
  std::unique_ptr<Soap::TSoapClient> m_client;
};
