#pragma once
#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace Soap {
class TSoapClient;
}
namespace TCKimlikConn {
class KPSPublicWebServiceSoap;
}

// "İnternetten TC Kimlik No Sorgulama": checks an identity number at the population
// registry's public service, or finds one from the registry place or from the basic data of
// a person. The patient file fills the name edits by their object names before showing it
// and takes the edited names and TcKimlikNoStr back after "&Aktar".
class TFormTCKimlikF : public QDialog {
  Q_OBJECT
  // The number found by the last successful search of the second or third page; empty
  // until then.
  Q_PROPERTY(QString TcKimlikNoStr READ TcKimlikNoStr)
public:
  explicit TFormTCKimlikF(QWidget* parent = nullptr);
  ~TFormTCKimlikF() override;

  QString TcKimlikNoStr() const { return m_tcKimlikNoStr; }
  Soap::TSoapClient& Istemci() const { return *HTTPRIO1; }

  QTabWidget* PageControl = nullptr;
  // "Kimlik No Doğrulama"
  QLineEdit* EditTcKimlik = nullptr;
  QPushButton* BtnSorgula1 = nullptr;
  // "Kayıt Yerinden Sorgulama"
  QLineEdit* EditAdi1 = nullptr;
  QLineEdit* EditSoyadi1 = nullptr;
  QListWidget* ListIl1 = nullptr;
  QListWidget* ListIlce1 = nullptr;
  QLineEdit* EditIlce1 = nullptr;
  QLineEdit* EditCilt = nullptr;
  QLineEdit* EditAileSiraNo = nullptr;
  QLineEdit* EditSiraNo = nullptr;
  QPushButton* BtnSorgula2 = nullptr;
  // "Temel Bilgilerden Sorgulama"
  QLineEdit* EditAdi2 = nullptr;
  QLineEdit* EditSoyadi2 = nullptr;
  QLineEdit* EditAna = nullptr;
  QLineEdit* EditBaba = nullptr;
  QLineEdit* EditDogumYili = nullptr;
  QComboBox* ComboCinsiyet = nullptr;
  QListWidget* ListIl2 = nullptr;
  QListWidget* ListIlce2 = nullptr;
  QLineEdit* EditIlce2 = nullptr;
  QPushButton* BtnSorgula3 = nullptr;

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* BtnAktar = nullptr;
  QPushButton* BtnVazgec = nullptr;

  // The three searches; false when the search stopped (bad input or a service error, told
  // to the user).
  bool DogrulaClick();
  bool KayitYeriClick();
  bool TemelBilgiClick();
  // A province of a page's list (1 or 2) chosen: its districts are read.
  void IlSecildi(int Sayfa, int Satir);
  // A district chosen: its name goes into the page's district box.
  void IlceSecildi(int Sayfa, int Satir);
  // The provinces of both pages, read once: when the screen is shown with a number given, or
  // when the user goes into a province list. Opening the screen alone asks the service nothing.
  void IlleriYukle();

protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void Yaz(const QString& Satir);
  std::unique_ptr<Soap::TSoapClient> HTTPRIO1;
  std::unique_ptr<TCKimlikConn::KPSPublicWebServiceSoap> m_servis;
  QString m_tcKimlikNoStr;
  bool m_illerOkundu = false;
};
