#pragma once
#include "QueryF.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class QTableView;
class QToolButton;
class TKorDataModel;

// "Hizmet Bilgisi": one service with its MEDULA, laboratory and SağlıkNet settings and the
// services added together with it (its linked services).
class TFormHizmetF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormHizmetF(QWidget* parent = nullptr);
  ~TFormHizmetF() override;

  // The group: shown, chosen with the group picker.
  QLineEdit* EditGrupKod = nullptr;
  QLineEdit* EditGrupAck = nullptr;
  QLineEdit* EditGrupSinif = nullptr;
  QToolButton* ButtonGrupSec = nullptr;
  QLineEdit* EditKOD = nullptr;
  QLineEdit* EditACK = nullptr;
  QLineEdit* EditKISAYOL = nullptr;
  QTabWidget* PageControl = nullptr;
  QTableView* GridBagliHizmet = nullptr;
  // The linked services in memory: REF, SIRA, KOD, ACK, in SIRA order.
  TKorDataSet BagliHizmet;

  QAction* ActionNumaraVer = nullptr;
  QAction* ActionGrupSec = nullptr;
  QAction* ActionBagliHizmetEkle = nullptr;
  QAction* ActionBagliHizmetSil = nullptr;

  void ActionNumaraVerExecute();
  void ActionGrupSecExecute();
  void ActionBagliHizmetEkleExecute();
  void ActionBagliHizmetSilExecute();
  bool ActionKaydetExecute() override;
  void FormShow() override;
  // The linked list to be stored: "0" and the keys of the linked rows but the service's own.
  QString BagliHizmetListesi();

private:
  bool GrupGoster(const QVariant& Ref);
  bool BagliHizmetleriYukle();
  // Adds a linked row unless the service is listed already.
  void BagliHizmetEkle(int Ref, const QString& Kod, const QString& Ack);
  QComboBox* Kutu(const char* name, const QString& field);
  QList<QComboBox*> m_dbKutular;
  TKorDataModel* m_bagliModel = nullptr;
};
