#include "KorKilitliAlanlar.h"

#include "KorError.h"
#include "KorGirdi.h"

#include <QLineEdit>
#include <QLocale>

namespace {
// The value a box's text gives its field: a number's column reads it as every box reads a typed
// number ("1.234" is a thousand two hundred thirty-four), any other takes the text.
QVariant Deger(TKorDataSet& ds, const QString& alan, const QLineEdit* e, const QString& metin)
{
  const TFieldType t = ds.FieldByName(alan).DataType();
  if (metin.trimmed().isEmpty())
    return metin;
  if (t == TFieldType::ftFloat)
    return KorSayiOku(KorKutuBasligi(e), metin);
  if (t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint)
    return KorTamSayiOku(KorKutuBasligi(e), metin);
  return metin;
}

// What a box shows of its field: a number as a Turkish user writes it ("1234,5"), which the box
// reads back as that number.
QString Metin(TKorDataSet& ds, const QString& alan)
{
  const TKorField f = ds.FieldByName(alan);
  if (f.DataType() == TFieldType::ftFloat && !f.IsNull()) {
    QLocale tr(QLocale::Turkish, QLocale::Turkey);
    tr.setNumberOptions(QLocale::OmitGroupSeparator);
    return tr.toString(f.AsFloat(), 'f', QLocale::FloatingPointShortest);
  }
  return f.AsString();
}
}  // namespace

TKorKilitliAlanlar::TKorKilitliAlanlar(TKorDataSet& Ds, QList<QPair<QLineEdit*, QString>> Alanlar, TSecenekler Secenekler)
    : m_ds(&Ds), m_alanlar(std::move(Alanlar)), m_secenekler(Secenekler)
{
  m_ds->AddObserver(this);
  if (!m_secenekler.YazarkenAl)
    return;
  for (const auto& [e, alan] : m_alanlar) {
    const QString a = alan;
    QObject::connect(e, &QLineEdit::textEdited, e, [this, a, e](const QString& t) {
      try {
        if (m_ds && m_ds->Active() && m_ds->State() != TDataSetState::dsBrowse) {
          // The box being typed into keeps what is typed ("1234,"), not the field shown again.
          m_yaziliyor = e;
          m_ds->FieldByName(a).SetValue(Deger(*m_ds, a, e, t));
          m_yaziliyor = nullptr;
        }
      } catch (const EKorError&) {
        m_yaziliyor = nullptr;  // said at saving, by Al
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
    if (e != m_yaziliyor)
      e->setText(m_ds->Active() && (m_ds->RecNo() >= 0 || m_ds->State() == TDataSetState::dsInsert) ? Metin(*m_ds, alan)
                                                                                                    : QString());
}

void TKorKilitliAlanlar::Al()
{
  if (!m_ds)
    return;
  for (const auto& [e, alan] : m_alanlar) {
    if (e->isReadOnly() || Metin(*m_ds, alan) == e->text())
      continue;
    if (m_secenekler.BosNull && e->text().trimmed().isEmpty())
      m_ds->FieldByName(alan).SetValue(QVariant());
    else
      m_ds->FieldByName(alan).SetValue(Deger(*m_ds, alan, e, e->text()));
  }
}

bool TKorKilitliAlanlar::Var(const QObject* o) const
{
  for (const auto& p : m_alanlar)
    if (p.first == o)
      return true;
  return false;
}
