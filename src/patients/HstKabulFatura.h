#pragma once
#include "Orj.h"

#include <QDate>
#include <QObject>
#include <functional>

class TDM;
class TFormHstKabulG;

// The invoices of the admissions list, and the repricing of service lines.
namespace HstKabulFatura {

// Why an admission cannot be invoiced on its own, or empty: it is on a bulk invoice already
// (its services are billed there), or one of its invoices is closed into an accrual (a
// closed invoice is neither deleted nor written again).
QString FaturalanamazNedeni(TDM& DM, int HstKabulRef);

// One admission's institution invoice (kind 7) numbered FisNo (eight digits) and dated Trh,
// one line per service line, in a nested transaction of its own: the admission's invoices of
// any kind go first through the invoice template; under the kind-7 counter's lock a number
// another invoice holds is refused, else the counter is raised to it. Returns the new
// invoice's key; a failure rolls the admission back and passes to the caller. An admission
// with a FaturalanamazNedeni is refused with it.
int ProtokolFaturala(TDM& DM, int HstKabulRef, qint64 FisNo, const QDate& Trh);

// One service line is priced again by Fatura::HizmetSatiriFiyatla (src/domain/Fatura.h).
// The service lines the repricing covers: those of admissions from this day on.
inline QDate FiyatGuncellemeBaslangici() { return QDate(2007, 6, 15); }

}  // namespace HstKabulFatura

// The invoicing actions of an admissions list ("Fatura" menu and "Fiyat Güncelle"). The
// invoice screens are the billing screens, reached by name; while one is not part of the
// program its action stays disabled.
class THstKabulFatura : public QObject {
  Q_OBJECT
public:
  explicit THstKabulFatura(TFormHstKabulG* Liste);

  void ActionFaturaKurumExecute(bool Kisi);
  void ActionFaturaYazdirExecute();
  // A second press while it runs stops it after the admission at hand. An admission on a bulk
  // invoice or with a closed invoice is passed over (it takes no number), named at the end.
  void ActionFaturalaHepsiExecute();
  void ActionFaturalaTopluExecute();
  // A second press while it runs stops it after the line at hand.
  void ActionFiyatDuzeltExecute();

  bool Calisiyor() const { return m_calisiyor; }
  int FiyatSayfaBoyu = 500;  // the lines read at once
  // After each admission or line (done, count; count 0 when unknown).
  std::function<void(int, int)> Ilerleme;

private:
  // Runs a batch inside the list's batch guard with its action captioned "Durdur", then tells
  // what became of it: Is's own text when done, how far it got after a stop ("İşlem
  // durduruldu! 3 / 10 protokol faturalandırıldı."; Birim: what was done), else the failure.
  void Calistir(QAction* Eylem, const QString& Birim, const std::function<QString()>& Is);
  // Between two steps of a batch (Yapilan of Toplam done; Toplam < 0: not known): pending
  // events are handled, a stop asked meanwhile ends the batch.
  void Adim(int Yapilan, int Toplam);
  TFormHstKabulG* m_liste;
  bool m_calisiyor = false;
  bool m_durdur = false;
  TFormOrj::TTopluIslem* m_toplu = nullptr;  // the running batch's guard
};
