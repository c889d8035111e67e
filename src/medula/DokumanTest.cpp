/*
 * Sends one file to a web service as base64 text and logs the outcome with the time. GonderClick
 * drives it: it checks the two numbers, stores the typed values, reads the file, fills the request
 * and then makes the call. The stored values are kept per user in QSettings and put back when the
 * dialog is built. Errors raised as EKorError end in a message to the user, while the service's
 * own refusals go into the log.
 */
#include "DokumanTest.h"
#include "KorBekleme.h"

#include "CurrentParam.h"
#include "EvrakDokumanIslemleriServiceWS.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "MedulaSecurity.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTime>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormDokumanTest)

namespace {

// Base64 characters on one line: 19 groups of 4, which carry 57 bytes of the file.
constexpr int kSatir = 76;

// Makes the settings key of a value for the current user. With an empty ID the numeric Ref takes
// its place, so for Ref 12 the key of "Turu" ends in 12/Turu.
QString AyarAnahtari(const char* ad)
{
  const QString kullanici = CurrentUser.ID.isEmpty() ? QString::number(CurrentUser.Ref) : CurrentUser.ID;
  return QStringLiteral("Software/Korvando/Tibrova/DokumanTest/") + kullanici + QLatin1Char('/') + QLatin1String(ad);
}

int TamSayi(const QLineEdit* e, const QString& ad)
{
  // Empty text, letters and numbers outside the int range all leave ok false.
  bool ok = false;
  const int n = e->text().trimmed().toInt(&ok);
  if (!ok)
    throw EKorError(QStringLiteral("\"%1\" tam sayı olmalıdır!").arg(ad));
  return n;
}

}  // namespace

TFormDokumanTest::TFormDokumanTest(QWidget* parent) : QDialog(parent), HTTPRIO1(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormDokumanTest"));
  setWindowTitle(QStringLiteral("Dokuman Test"));
  HTTPRIO1->UserAgent.clear();

  auto* v = new QVBoxLayout(this);
  auto* dosya = new QHBoxLayout;
  auto* etiket = new QLabel(QStringLiteral("Doküman"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMinimumWidth(380);
  etiket->setBuddy(Edit1);
  BtnSec = new QPushButton(QStringLiteral("&Seç"), this);
  BtnSec->setObjectName(QStringLiteral("BtnSec"));
  BtnSec->setAutoDefault(false);
  BtnGonder = new QPushButton(QStringLiteral("Gö&nder"), this);
  BtnGonder->setObjectName(QStringLiteral("BtnGonder"));
  BtnGonder->setAutoDefault(false);
  dosya->addWidget(etiket);
  dosya->addWidget(Edit1, 1);
  dosya->addWidget(BtnSec);
  dosya->addWidget(BtnGonder);
  v->addLayout(dosya);

  auto* degerler = new QGroupBox(QStringLiteral("Test Değerleri"), this);
  degerler->setObjectName(QStringLiteral("GroupBoxDegerler"));
  auto* g = new QHBoxLayout(degerler);
  // Adds a label and its box to the row, so the order of the calls below is the order on the
  // screen.
  auto kutu = [&](const char* name, const QString& label, int width) {
    auto* e = new QLineEdit(degerler);
    e->setObjectName(QLatin1String(name));
    e->setMaximumWidth(width);
    auto* l = new QLabel(label, degerler);
    l->setBuddy(e);
    g->addWidget(l);
    g->addWidget(e);
    return e;
  };
  EditEvrakId = kutu("EditEvrakId", QStringLiteral("Evrak Id"), 110);
  EditTakipNo = kutu("EditTakipNo", QStringLiteral("Takip No"), 130);
  EditTuru = kutu("EditTuru", QStringLiteral("Doküman Türü"), 70);
  g->addStretch(1);
  v->addWidget(degerler);

  MemoLog = new QPlainTextEdit(this);
  MemoLog->setObjectName(QStringLiteral("MemoLog"));
  MemoLog->setReadOnly(true);
  MemoLog->setMinimumSize(560, 260);
  v->addWidget(MemoLog, 1);

  connect(BtnSec, &QPushButton::clicked, this, [this] { SecClick(); });
  connect(BtnGonder, &QPushButton::clicked, this, [this] { GonderClick(); });

  MemoLog->clear();
  Edit1->clear();
  // Has to follow the creation of the three boxes it fills.
  DegerleriYukle();
}

// Kept here, where the client's type is complete, because the unique_ptr has to delete it.
TFormDokumanTest::~TFormDokumanTest() = default;

QString TFormDokumanTest::MimeBase64(const QByteArray& Data)
{
  const QByteArray b = Data.toBase64();
  QString s;
  // Room for the text and its line breaks: 200 characters give 200 / 76 = 2 breaks, so 4 more.
  s.reserve(b.size() + b.size() / kSatir * 2);
  for (qsizetype i = 0; i < b.size(); i += kSatir) {
    // The break goes before a line, not after it, so the text never ends in one. 57 bytes give a
    // single line of 76; 58 bytes give 80 characters, split into 76 and 4. Empty data gives an
    // empty string.
    if (i > 0)
      s += QStringLiteral("\r\n");
    s += QString::fromLatin1(b.mid(i, kSatir));
  }
  return s;
}

void TFormDokumanTest::LogYaz(const QString& Text)
{
  MemoLog->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss ")) + Text);
}

void TFormDokumanTest::DegerleriYukle()
{
  // A key not stored yet reads as empty text, so a new user starts with empty boxes.
  QSettings s;
  EditEvrakId->setText(s.value(AyarAnahtari("EvrakId")).toString());
  EditTakipNo->setText(s.value(AyarAnahtari("TakipNo")).toString());
  EditTuru->setText(s.value(AyarAnahtari("Turu")).toString());
}

void TFormDokumanTest::DegerleriSakla()
{
  QSettings s;
  s.setValue(AyarAnahtari("EvrakId"), EditEvrakId->text().trimmed());
  s.setValue(AyarAnahtari("TakipNo"), EditTakipNo->text().trimmed());
  s.setValue(AyarAnahtari("Turu"), EditTuru->text().trimmed());
}

void TFormDokumanTest::SecClick()
{
  const QString f = Prompter().OpenFileName(QStringLiteral("Doküman"), QStringLiteral("Tüm dosyalar (*)"));
  // A cancelled choice comes back empty and leaves the former file name in place.
  if (!f.isEmpty())
    Edit1->setText(f);
}

bool TFormDokumanTest::GonderClick()
{
  using namespace EvrakDokumanIslemleriServiceWS;
  try {
    const int evrakId = TamSayi(EditEvrakId, QStringLiteral("Evrak Id"));
    const int turu = TamSayi(EditTuru, QStringLiteral("Doküman Türü"));
    // Stored after both numbers have passed their check but before the file is read, so the values
    // are remembered even if reading or sending fails.
    DegerleriSakla();
    const QString yol = Edit1->text();
    QFile f(yol);
    if (yol.isEmpty() || !f.open(QIODevice::ReadOnly))
      throw EKorError(QStringLiteral("Dosya okunamadı: ") + yol);
    const QByteArray icerik = f.readAll();
    // readAll returns what it got even when reading breaks off, so the error state is checked to
    // keep a partial file from being sent.
    if (f.error() != QFileDevice::NoError)
      throw EKorError(QStringLiteral("Dosya okunamadı: ") + yol);

    TKorBeklemeImleci imlec;
    // Taken from CurrentParam at each sending, so changed settings apply without reopening the
    // dialog.
    HTTPRIO1->UserName = QString::number(CurrentParam.M3_Tesis_Kodu);
    HTTPRIO1->Password = CurrentParam.M3_Password;
    auto svc = GetEvrakDokumanIslemleri(false, CurrentParam.M3_EvrakDokumanIslemleriServiceWS, HTTPRIO1.get());
    evrakDokumanKayitDVO giris;
    giris.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
    giris.setEvrakId(evrakId);
    giris.setTakipNo(EditTakipNo->text().trimmed());
    auto dokuman = std::make_unique<evrakDokumanDVO>();
    dokuman->setIslemSiraNo(0);
    dokuman->setKayitReferansNo(0);
    dokuman->setDokumanIcerik(MimeBase64(icerik));
    dokuman->setTuru(turu);
    dokuman->setDosyaAdi(QFileInfo(yol).fileName());
    // Ownership passes to giris and dokuman is null afterwards, so its fields must be set above
    // this line.
    giris.setDokuman(std::move(dokuman));
    // Has to come before the call below, since the header belongs to the request being sent.
    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    auto cevap = svc->dokumanKaydet(giris);
    if (!cevap)
      throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
    // "0000" is the one code logged as success. The method returns true for other codes as well,
    // since the service did answer.
    LogYaz(cevap->sonucKodu() == QLatin1String("0000") ? QStringLiteral("Evrak gönderildi.")
                                                       : QStringLiteral("HATA: Evrak gönderilemedi."));
    LogYaz(QStringLiteral("Sonuç kodu: ") + cevap->sonucKodu());
    LogYaz(QStringLiteral("Sonuç mesajı: ") + cevap->sonucMesaji());
    return true;
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
}
