#pragma once
#include "QueryF.h"

#include <QList>
#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class TKorKilitliAlanlar;

// "Girişimsel İşlem ve Sağlık Net Bilgileri": the SağlıkNet, interventional-procedure and
// MSVS fields of one service line, or a few of them written into several lines at once
// (TopluIslem with KayitRefList). AnaForm is the caller's mode: 1 the interventional list's
// "Tümünü Düzelt", 2 the detail mode, 3 the SağlıkNet2 list, 0 none.
class TFormSNetGonderF : public TFormQueryF {
  Q_OBJECT
  Q_PROPERTY(int AnaForm MEMBER AnaForm)
  Q_PROPERTY(bool TopluIslem MEMBER TopluIslem)
  Q_PROPERTY(QList<int> KayitRefList MEMBER KayitRefList)
public:
  explicit TFormSNetGonderF(QWidget* parent = nullptr);
  ~TFormSNetGonderF() override;

  bool TopluIslem = false;
  QList<int> KayitRefList;
  int AnaForm = 0;

  QGroupBox* GroupSaglikNet = nullptr;   // " Sağlık Net "
  QGroupBox* GroupAnaBilgi = nullptr;    // " Ana Bilgi"
  QGroupBox* GroupGirisimsel = nullptr;  // " Girişimsel İşlem "
  QGroupBox* GroupDetay = nullptr;       // " Detay "
  QComboBox* EditMSVS_PAKET_DURUM = nullptr;
  QComboBox* EditSNET_DURUM = nullptr;
  QLineEdit* EditHIZMET_KOD = nullptr;  // read-only: the colour of a locked field
  QLineEdit* EditSNET_PUAN = nullptr;   // editable: the colour of an opened one
  // The five fields that only Shift and a double click open for typing.
  QLineEdit* EditMSVS_SONUC_ID = nullptr;
  QLineEdit* EditSNET_PROTOKOL = nullptr;
  QLineEdit* EditSNET_KLINIK_SIRA = nullptr;
  QLineEdit* EditSNET_KAYIT_NO = nullptr;
  QLineEdit* EditSNET_KAYIT_NO_GI = nullptr;

  // The code box of a column (nullptr when the screen has none).
  QComboBox* Kutu(const QString& Alan) const;
  void FormShow() override;
  bool ActionKaydetExecute() override;
  // Opens or closes a locked field for typing, as Shift and a double click do.
  void KilitDegistir(QLineEdit* Edit);

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  bool TopluKaydet();
  std::unique_ptr<TKorKilitliAlanlar> m_kilitli;
  QList<QPair<QString, QComboBox*>> m_kutular;
};
