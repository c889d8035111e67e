#pragma once
#include "Orj.h"

class QLineEdit;
class QPushButton;
class TDM;

// The logged-in user changes their own program password. When the application connection
// logs in to the database under the user's own name, that database role gets the same new
// password in the same step.
class TFormSifreDegis : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormSifreDegis(QWidget* owner = nullptr, TDM* dm = nullptr);
  ~TFormSifreDegis() override;

  QLineEdit* Edit1 = nullptr;  // "Kullanıcı Adınız" (read only)
  QLineEdit* Edit2 = nullptr;  // "Eski Şifre"
  QLineEdit* Edit3 = nullptr;  // "Yeni Şifrenizi Giriniz"
  QLineEdit* Edit4 = nullptr;  // "Tekrarlayınız"
  QPushButton* BtnKaydet = nullptr;
  QPushButton* BtnVazgec = nullptr;

  // True when the password was changed (the screen then closes).
  bool BtnKaydetClick();
  void FormShow();

  // A name as the database server keeps an unquoted one: ASCII letters in lower case.
  static QString FoldedRoleName(const QString& name);

protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

private:
  void ClearPasswords();
  void UpdateSettingsFile(const QString& role, const QString& password);
  TDM* m_dm;
  int m_ref = 0;  // the row read; 0: none
  QString m_stored;
};
