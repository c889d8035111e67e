/*
 * Builds XML text as a list of lines, indented two spaces for each open element, which Yazi joins
 * at the end. The class keeps the depth but not the names of the open elements, so the caller has
 * to close them in reverse order.
 */
#include "SnetYazici.h"

#include "ENabizMesaj.h"
#include "KorXml.h"

namespace SaglikNet {

void TSatirlar::Satir(const QString& Metin)
{
  m_satirlar << QString(m_derinlik * 2, QLatin1Char(' ')) + Metin;
}

QString TSatirlar::Etiket(const QString& Ad, TNitelikler Nitelikler)
{
  // The tag is returned without its end, so that the caller can finish it with ">" or "/>".
  QString s = QLatin1Char('<') + Ad;
  for (const TNitelik& n : Nitelikler)
    s += QLatin1Char(' ') + n.Ad + QStringLiteral("=\"") + ENabiz::XmlKodla(n.Deger) + QLatin1Char('"');
  return s;
}

void TSatirlar::Ac(const QString& Ad, TNitelikler Nitelikler)
{
  Satir(Etiket(Ad, Nitelikler) + QLatin1Char('>'));
  ++m_derinlik;
}

void TSatirlar::Kapat(const QString& Ad)
{
  // The depth drops before the line is written: an element opened at depth 1 starts with two
  // spaces, and so does its closing tag.
  --m_derinlik;
  Satir(QStringLiteral("</") + Ad + QLatin1Char('>'));
}

void TSatirlar::Kapat(std::initializer_list<const char*> Adlar)
{
  for (const char* a : Adlar)
    Kapat(QString::fromLatin1(a));
}

void TSatirlar::Bos(const QString& Ad, TNitelikler Nitelikler)
{
  Satir(Etiket(Ad, Nitelikler) + QStringLiteral("/>"));
}

void TSatirlar::Metin(const QString& Ad, const QString& Deger, TNitelikler Nitelikler)
{
  Satir(Etiket(Ad, Nitelikler) + QLatin1Char('>') + ENabiz::XmlKodla(Deger) + QStringLiteral("</") + Ad + QLatin1Char('>'));
}

void TSatirlar::Cdata(const QString& Ad, const QString& Deger, TNitelikler Nitelikler)
{
  Satir(Etiket(Ad, Nitelikler) + QLatin1Char('>') + CdataKodla(Deger) + QStringLiteral("</") + Ad + QLatin1Char('>'));
}

void TSatirlar::Temizle()
{
  m_satirlar.clear();
  m_derinlik = 0;
}

QString TSatirlar::Yazi() const
{
  QString s;
  for (const QString& l : m_satirlar)
    s += l + QStringLiteral("\r\n");
  return s;
}

QString CdataKodla(const QString& Metin) { return KorXmlCdata(Metin); }

}  // namespace SaglikNet
