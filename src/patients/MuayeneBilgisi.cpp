#include "MuayeneBilgisi.h"

#include "DM.h"
#include "KorDataSet.h"

#include <QLineEdit>
#include <QVBoxLayout>

struct TFrameMuayeneBilgisi::Impl {
  explicit Impl(TDM& dm) : DM(dm), QHizmet(&dm.AppConnection), QAlinanHizmet(&dm.AppConnection) {}
  TDM& DM;
  TKorQuery QHizmet;
  TKorQuery QAlinanHizmet;
  TKorDataSet* HstKabul = nullptr;
  TKorDataSet* Kimlik = nullptr;
};

TFrameMuayeneBilgisi::TFrameMuayeneBilgisi(QWidget* parent, TDM& DM) : QWidget(parent), d(std::make_unique<Impl>(DM))
{
  setObjectName(QStringLiteral("FrameMuayeneBilgisi"));
  EditArama = new QLineEdit(this);
  EditArama->setObjectName(QStringLiteral("EditArama"));
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(EditArama);
}

TFrameMuayeneBilgisi::~TFrameMuayeneBilgisi() = default;

void TFrameMuayeneBilgisi::Baglan(TKorDataSet* HstKabul, TKorDataSet* Kimlik)
{
  d->HstKabul = HstKabul;
  d->Kimlik = Kimlik;
}

void TFrameMuayeneBilgisi::HizmetGuncelle(const QString&, int) {}
void TFrameMuayeneBilgisi::HizmetYukle() {}
bool TFrameMuayeneBilgisi::HizmetEkle(bool) { return false; }
void TFrameMuayeneBilgisi::YeniGosterim() {}
TKorQuery& TFrameMuayeneBilgisi::AlinanHizmetler() { return d->QAlinanHizmet; }
TKorQuery& TFrameMuayeneBilgisi::Hizmetler() { return d->QHizmet; }
QLineEdit* TFrameMuayeneBilgisi::AramaKutusu() { return EditArama; }
