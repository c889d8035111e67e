#include "KorKilitliAlanlar.h"

#include "KorError.h"

#include <QLineEdit>

TKorKilitliAlanlar::TKorKilitliAlanlar(TKorDataSet& Ds, QList<QPair<QLineEdit*, QString>> Alanlar, TSecenekler Secenekler)
    : m_ds(&Ds), m_alanlar(std::move(Alanlar)), m_secenekler(Secenekler)
{
  m_ds->AddObserver(this);
  if (!m_secenekler.YazarkenAl)
    return;
  for (const auto& [e, alan] : m_alanlar) {
    const QString a = alan;
    QObject::connect(e, &QLineEdit::textEdited, e, [this, a](const QString& t) {
      try {
        if (m_ds && m_ds->Active() && m_ds->State() != TDataSetState::dsBrowse)
          m_ds->FieldByName(a).SetValue(t);
      } catch (const EKorError&) {
        // said at saving, by Al
      }
    });
  }
}

TKorKilitliAlanlar::~TKorKilitliAlanlar()
{
  if (m_ds)
    m_ds->RemoveObserver(this);
}

void TKorKilitliAlanlar::Goster()
{
  if (!m_ds)
    return;
  for (const auto& [e, alan] : m_alanlar)
    e->setText(m_ds->Active() && (m_ds->RecNo() >= 0 || m_ds->State() == TDataSetState::dsInsert)
                   ? m_ds->FieldByName(alan).AsString()
                   : QString());
}

void TKorKilitliAlanlar::Al()
{
  if (!m_ds)
    return;
  for (const auto& [e, alan] : m_alanlar) {
    if (e->isReadOnly() || m_ds->FieldByName(alan).AsString() == e->text())
      continue;
    if (m_secenekler.BosNull && e->text().trimmed().isEmpty())
      m_ds->FieldByName(alan).SetValue(QVariant());
    else
      m_ds->FieldByName(alan).SetValue(e->text());
  }
}

bool TKorKilitliAlanlar::Var(const QObject* o) const
{
  for (const auto& p : m_alanlar)
    if (p.first == o)
      return true;
  return false;
}
