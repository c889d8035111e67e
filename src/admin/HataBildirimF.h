#pragma once
#include "QueryF.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TRM;
struct TKorMailMessage;

// A user describes an error and mails it to the support mailbox of the installation.
class TFormHataBildirimF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormHataBildirimF(QWidget* owner = nullptr, TRM* rm = nullptr);
  ~TFormHataBildirimF() override;

  QLabel* Label1 = nullptr;
  QPlainTextEdit* MemoHata = nullptr;
  QLabel* Label2 = nullptr;
  QPlainTextEdit* MemoAdimlar = nullptr;
  QLineEdit* EditAlliciMail = nullptr;  // one address or several separated by commas

  void FormShow() override;
  bool ActionKaydetExecute() override;  // "&Gönder"

  // The message as it will be sent; false with a message for the user when a recipient
  // is not an address. at: the time the report carries.
  bool MesajHazirla(TKorMailMessage& m, const QDateTime& at, QString& error);

private:
  TRM* m_rm;
};
