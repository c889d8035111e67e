#pragma once
#include "QueryF.h"

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The login: checks the user code and password against the staff table and fills the
// current user. On an empty staff table it first asks for the manager's password.
class TFormLoginF : public TFormQueryF {
  Q_OBJECT
public:
  // connectString gives the application connection's string (reading the settings may
  // fail too); without one the data module's connection is used as it is.
  explicit TFormLoginF(QWidget* parent = nullptr, std::function<QString()> connectString = {}, TKorDM* dm = nullptr);

  QFrame* Image1 = nullptr;  // the background
  QFrame* Shape1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* EditUser = nullptr;
  QLineEdit* EditPwd = nullptr;
  QLabel* LabelSurum = nullptr;
  QLabel* Label4 = nullptr;  // the vendor's web page
  QPushButton* cxButton1 = nullptr;
  QPushButton* cxButton2 = nullptr;

  bool Connected = false;  // the connection opened at creation
  // The vendor's web page (an installation setting); the link is hidden without one.
  void SetVendorPage(const QString& url);

  bool ActionKaydetExecute() override;  // log in

  // The salted hash stored for a password in LOGIN_SIFRE.
  static QString SifreOzeti(const QString& password);
  static bool SifreDogru(const QString& password, const QString& stored);

  // Failed logins are counted per typed user code, known or not, in the database, so that
  // every workstation sees them (TBL_GIRIS_HATA): the first few cost nothing, from then on
  // each makes the code wait before its next attempt, twice as long as the one before, at
  // most EnUzunBekleme seconds; a day without a failure starts the count again, and a good
  // login clears it. A database the structure upgrade has not yet given the table is not
  // slowed.
  static constexpr int SerbestHata = 3;
  static constexpr int EnUzunBekleme = 300;
  static int Bekleme(int HataSayisi);  // seconds after that many failures in a row
  // What a refused login is told, alike for an unknown code and a wrong password.
  static const QString& GirisHatali();

protected:
  void mousePressEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

private:
  void IlkYoneticiyiKaydet();
  void Refuse(const QString& message, bool focusUser);
  QString m_vendorPage;
};
