#pragma once
#include <QString>
#include <QStringList>
#include <initializer_list>

// The SağlıkNet2 request text as a list of lines, one element a line, indented by its depth
// (the indentation carries no meaning). Every attribute value and element text passes through
// XmlKodla; names are the program's own.
namespace SaglikNet {

struct TNitelik {
  TNitelik(const char* Ad_, const QString& Deger_) : Ad(QString::fromLatin1(Ad_)), Deger(Deger_) {}
  TNitelik(const char* Ad_, const char* Deger_) : Ad(QString::fromLatin1(Ad_)), Deger(QString::fromUtf8(Deger_)) {}
  QString Ad;
  QString Deger;
};
using TNitelikler = std::initializer_list<TNitelik>;

class TSatirlar {
public:
  void Satir(const QString& Metin);                                                  // a line as it is
  void Ac(const QString& Ad, TNitelikler Nitelikler = {});                           // <Ad a="v">
  void Kapat(const QString& Ad);                                                     // </Ad>
  void Kapat(std::initializer_list<const char*> Adlar);                              // innermost first
  void Bos(const QString& Ad, TNitelikler Nitelikler = {});                          // <Ad a="v"/>
  void Metin(const QString& Ad, const QString& Deger, TNitelikler Nitelikler = {});  // <Ad>text</Ad>
  // <Ad a="v"><![CDATA[text]]></Ad>, a "]]>" in the text split across two sections.
  void Cdata(const QString& Ad, const QString& Deger, TNitelikler Nitelikler = {});
  void Temizle();

  const QStringList& Satirlar() const { return m_satirlar; }
  // The lines, each ended by CR LF.
  QString Yazi() const;

private:
  static QString Etiket(const QString& Ad, TNitelikler Nitelikler);
  QStringList m_satirlar;
  int m_derinlik = 0;
};

// The CDATA form of a text: one section, or several where the text itself holds "]]>".
QString CdataKodla(const QString& Metin);

}  // namespace SaglikNet
