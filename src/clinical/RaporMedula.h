#pragma once
#include "GonderimDurumu.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QAction;
class TFormRaporG;
class TKorTable;
namespace Soap {
class TSoapClient;
}

// The MEDULA operations of the report list: treatment and incapacity reports sent to and
// deleted from the report service, the drug e-report life (send, delete, approvals, the
// waiting list, the correction) and the incapacity service's operations. Every request is
// built from the list's current row and the detail lists of that report; what MEDULA gives
// back is written to the rows only after its success. Requests and answers go to the log
// under "RAPOR_LOG" with passwords masked.
class TRaporMedula : public QObject {
  Q_OBJECT
public:
  // Enables and connects the list's MEDULA actions (found by their names).
  explicit TRaporMedula(TFormRaporG& Liste);
  ~TRaporMedula() override;

  // The list's SOAP client components: the report and drug e-report services, the
  // incapacity service, and the drug e-report correction.
  std::unique_ptr<Soap::TSoapClient> HTTPRIO1, HTTPRIO2, HTTPRIOERapor;

  void ActionMedulayaGonderExecute();
  void ActionMeduladanSilExecute();
  void ActionERaporMeduladanSilExecute();
  void ActionERaporHekimOnayExecute();
  void ActionERaporBashekimOnayExecute();
  void ActionERaporBashekimRetExecute();
  void ActionERaporOnayBekleyenlerExecute();
  void ActionRaporDuzeltExecute();
  // Preselection, control record, second report and deletion on the incapacity service.
  void ActionOnSecimExecute(QAction* Sender);
  void ActionIsgoremezlikSorgulaExecute();
  void ActionIkinciRaporDuzenleExecute();

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void ERaporGonder();
  void ERaporOnayi(int Tur);
  bool SatirVar() const;
  bool KullaniciHazir() const;
  bool TakipVar() const;
  void RaporServisineGonder();
  void Guncelle(const TKorTable& Tablo, const QString& Kosul, const QStringList& Alanlar, const QVariantList& Degerler,
                const QString& MedulaNo);
  // The same with the step of the rows' MEDULA state.
  void Guncelle(TGonderimAdimi Adim, const TKorTable& Tablo, const QString& Kosul, const QStringList& Alanlar,
                const QVariantList& Degerler, const QString& MedulaNo);
  void Calistir(void (TRaporMedula::*Islem)());
  TFormRaporG& g;
};
