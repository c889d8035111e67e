#pragma once
#include "QueryF.h"

class QComboBox;
class QLabel;
class QLineEdit;

// "Personel Ayrıntısı": one staff member, and what makes them a user: login name, rights
// level, password and the e-prescription password. The login password is never shown:
// its box starts empty and a typed one replaces the stored hash; the e-prescription
// password is kept encrypted and shown only in its masked box.
class TFormPersonelF : public TFormQueryF {
  Q_OBJECT
  // Set by a caller that creates the screen by name: a key opens that row for a change,
  // -1 a new row.
  Q_PROPERTY(int KayitRef READ KayitRef WRITE SetKayitRef)
public:
  explicit TFormPersonelF(QWidget* parent = nullptr);

  int KayitRef() const { return SonKayitRef; }
  void SetKayitRef(int Ref);

  QComboBox* EditTip = nullptr;        // TIP
  QComboBox* EditSube = nullptr;       // SUBE_REF
  QComboBox* EditSertifika = nullptr;  // SERTIFIKA_KODU
  QComboBox* EditBolum = nullptr;      // BOLUM_REF
  QComboBox* EditDurum = nullptr;      // DURUM
  QComboBox* EditEpikriz = nullptr;    // VARSAYILAN_EPIKRIZ
  QComboBox* EditMuayeneEkrani = nullptr;
  QComboBox* EditLoginYetki = nullptr;
  QLineEdit* EditLoginUser = nullptr;
  QLineEdit* EditSifre = nullptr;    // not bound: a typed password becomes a salted hash
  QLineEdit* EditERecete = nullptr;  // not bound: the column holds the cipher text
  QLabel* Label23 = nullptr;         // "Şifre işlemleri"

  // The e-prescription doctor login page, on the host of the e-prescription services;
  // empty when the installation names no such host.
  static QString ERecetePortali();
  void Label23Click();
  void FormShow() override;
  bool ActionKaydetExecute() override;

private:
  void ListeleriOku();
  bool m_eReceteDegisti = false;
  // The password typed and its hash: a save refused for another box and pressed again hashes
  // nothing anew (a hash takes a tenth of a second on purpose).
  QString m_hashlenen, m_ozet;
};
