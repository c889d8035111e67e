#pragma once
#include "QueryG_V11.h"

class QLineEdit;
class QPlainTextEdit;
namespace Soap {
class TSoapClient;
}

// "Medula 3 Günlük Hizmet Gönderme": service rows by their date or by the patient, and the
// registration of the chosen rows to MEDULA one by one, each with the admission's diagnoses
// not registered yet.
class TFormM3GunlukG : public TFormQueryG_V11 {
  Q_OBJECT
  Q_PROPERTY(QString LogMetni READ LogMetni)
public:
  explicit TFormM3GunlukG(QWidget* parent = nullptr);
  ~TFormM3GunlukG() override;

  QLineEdit* EditIlkTarih = nullptr;
  QLineEdit* EditSonTarih = nullptr;
  QPlainTextEdit* MemoLog = nullptr;
  QAction* MedulayaGonder = nullptr;
  bool IslemYapiliyor = false;

  void ActionBulExecute(bool Tamami = false) override;
  void ActionTemizleGunlukExecute();
  // A second press while a sending runs stops it after the current row.
  Q_INVOKABLE void MedulayaGonderExecute();
  QString LogMetni() const;
  void LogYaz(const QString& Text);

private:
  // Sends one row; false when its request could not be built (the batch ends).
  bool SatirGonder(int Ref);
  std::unique_ptr<Soap::TSoapClient> HTTPRIOHizmetKayit;
};
