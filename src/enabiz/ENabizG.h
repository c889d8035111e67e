#pragma once
#include "QueryG.h"

#include <functional>

class QDateEdit;
class QPlainTextEdit;
class QPushButton;
class QStyledItemDelegate;

// "E-Nabız Bilgi Gönderme": the examination lines of a date range, each reported to the
// e-Nabız SYS service as message 101 (patient registration) and message 103 (examination),
// and given an on-line protocol number by Kontrol. The log stays on the screen only.
class TFormENabizG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormENabizG(QWidget* parent = nullptr);
  ~TFormENabizG() override;

  QDateEdit* EditIlkTarih = nullptr;
  QDateEdit* EditSonTarih = nullptr;
  QPushButton* ButtonBul = nullptr;
  QPushButton* ButtonKontrol = nullptr;
  QPushButton* ButtonGonder = nullptr;
  QPushButton* ButtonSil = nullptr;
  QPushButton* ButtonTest = nullptr;
  QPlainTextEdit* MemoLog = nullptr;
  QAction* ActionProtokol = nullptr;
  QAction* ActionTumunuDuzelt = nullptr;
  QAction* ActionYardim = nullptr;
  QAction* ActionGonderTek = nullptr;
  QAction* ActionSilTek = nullptr;

  bool IslemYapiliyor = false;
  int OnlineProtokolTamami = 0;
  QString SonHastaID;

  // Where the messages' GUID, clock and random numbers come from (tests fix them).
  std::function<QString()> GuidKaynagi;
  std::function<QDateTime()> SaatKaynagi;
  std::function<int(int, int)> RastgeleKaynagi;
  // Called between rows with the number of rows done (tests press a second time here).
  std::function<void(int)> SatirBitti;

  void ActionBulExecute();
  void ActionYenileExecute() override { ActionBulExecute(); }  // the list reads its dates
  // 0: Gönder (from the first row), 1: "Gönder (Tek Kayıt)", 2: Test (one row, nothing
  // written to the database).
  Q_INVOKABLE void GonderExecute(int Tur);
  void KontrolExecute();
  void ActionProtokolExecute();
  void ActionYardimExecute();
  void LogYaz(const QString& Text);

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  // Stops a running batch or check; false when none runs.
  bool Durdur();
  // Stops a run, or starts one on a list with rows (true).
  bool Baslat();
  void SatirGonder(bool Test);
  QStyledItemDelegate* m_tipAdi = nullptr;    // MSVS_TIP by its name
  QStyledItemDelegate* m_durumAdi = nullptr;  // MSVS_DURUM by its name
  void Dugmeler(bool Bos);
};
