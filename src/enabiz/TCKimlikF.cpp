/*
 * Runs three kinds of query against a web service, one on each tab, and writes the answers into
 * the shared Memo1. The province lists are filled once for both tabs; clicking a province fills
 * that tab's district list, and the last two searches take the district code from the list's
 * current row. Input is checked before the request, and an EKorError raised on the way is caught
 * in the click method and shown to the user. A found number is kept in m_tcKimlikNoStr for the
 * caller to read after the dialog closes.
 */
#include "TCKimlikF.h"
#include <QEvent>
#include <QTimer>
#include "KorBekleme.h"

#include "KorError.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "TCKimlikConn.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormTCKimlikF)

namespace {

// Shown in a district box until IlceSecildi replaces it. The searches take the code from the list
// and never read this box.
const QString kIlceSecin = QStringLiteral("Yan taraftan seçin...");

// The number typed into a box; a box that holds none stops the action naming it.
long long Sayi(const QLineEdit* Edit, const QString& Ad)
{
  // The flag, not the value, tells bad input from a typed 0: empty text, letters and numbers too
  // large for the type all leave ok false.
  bool ok = false;
  const long long v = Edit->text().trimmed().toLongLong(&ok);
  if (!ok)
    throw EKorError(QStringLiteral("\"%1\" alanına geçerli bir sayı yazınız!").arg(Ad));
  return v;
}
int Sayi32(const QLineEdit* Edit, const QString& Ad)
{
  // Read in the wide type first and narrowed after the range check, so 3000000000 is refused
  // instead of turning into another number.
  const long long v = Sayi(Edit, Ad);
  if (v < INT_MIN || v > INT_MAX)
    throw EKorError(QStringLiteral("\"%1\" alanına geçerli bir sayı yazınız!").arg(Ad));
  return static_cast<int>(v);
}

// The code before "=" of a list item.
int Kod(const QListWidgetItem* Item) { return Item->text().section(QLatin1Char('='), 0, 0).toInt(); }

QLineEdit* Kutu(const char* Name)
{
  auto* e = new QLineEdit;
  e->setObjectName(QLatin1String(Name));
  return e;
}
QListWidget* Liste(const char* Name)
{
  auto* l = new QListWidget;
  l->setObjectName(QLatin1String(Name));
  return l;
}
QLineEdit* IlceKutusu(const char* Name)
{
  auto* e = Kutu(Name);
  // The box is a display for the choice made in the list, so typing into it is shut off.
  e->setReadOnly(true);
  e->setText(kIlceSecin);
  return e;
}
QPushButton* Dugme(const char* Name, const QString& Caption)
{
  auto* b = new QPushButton(Caption);
  b->setObjectName(QLatin1String(Name));
  // Push buttons in a dialog are auto-default unless told otherwise and would take Enter while
  // focused. Turning it off leaves Enter to BtnAktar, the default button.
  b->setAutoDefault(false);
  return b;
}
// The province and district lists of a page with its district box.
QWidget* YerKutusu(QListWidget* Il, QListWidget* Ilce, QLineEdit* IlceKutu)
{
  auto* g = new QGroupBox(QStringLiteral("Nüfusa Kayıtlı Olduğu Yer"));
  auto* l = new QGridLayout(g);
  l->addWidget(new QLabel(QStringLiteral("İl:")), 0, 0);
  l->addWidget(new QLabel(QStringLiteral("İlçe:")), 0, 1);
  l->addWidget(Il, 1, 0);
  l->addWidget(Ilce, 1, 1);
  auto* f = new QFormLayout;
  f->addRow(QStringLiteral("Seçilen İlçe:"), IlceKutu);
  l->addLayout(f, 2, 0, 1, 2);
  return g;
}

}  // namespace

// Builds the three tabs, then the shared answer pane and buttons, then the connections. The
// service proxy and the event filters come last, because the filter leads to IlleriYukle, which
// uses m_servis.
TFormTCKimlikF::TFormTCKimlikF(QWidget* parent) : QDialog(parent), HTTPRIO1(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormTCKimlikF"));
  setWindowTitle(QStringLiteral("İnternetten TC Kimlik No Sorgulama"));
  auto* main = new QVBoxLayout(this);
  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl"));
  main->addWidget(PageControl);

  // "Kimlik No Doğrulama"
  {
    auto* p = new QWidget;
    auto* f = new QFormLayout(p);
    EditTcKimlik = Kutu("EditTcKimlik");
    // Limits the length alone; whether the text is a number is checked by Sayi when the search
    // starts.
    EditTcKimlik->setMaxLength(11);
    BtnSorgula1 = Dugme("BtnSorgula1", QStringLiteral("&Sorgula"));
    f->addRow(QStringLiteral("TC Kimlik No:"), EditTcKimlik);
    f->addRow(QString(), BtnSorgula1);
    PageControl->addTab(p, QStringLiteral("Kimlik No Doğrulama"));
  }
  // "Kayıt Yerinden Sorgulama"
  {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* f = new QFormLayout;
    EditAdi1 = Kutu("EditAdi1");
    EditSoyadi1 = Kutu("EditSoyadi1");
    f->addRow(QStringLiteral("Ad:"), EditAdi1);
    f->addRow(QStringLiteral("Soyad:"), EditSoyadi1);
    v->addLayout(f);
    ListIl1 = Liste("ListIl1");
    ListIlce1 = Liste("ListIlce1");
    EditIlce1 = IlceKutusu("EditIlce1");
    v->addWidget(YerKutusu(ListIl1, ListIlce1, EditIlce1));
    auto* n = new QHBoxLayout;
    EditCilt = Kutu("EditCilt");
    EditAileSiraNo = Kutu("EditAileSiraNo");
    EditSiraNo = Kutu("EditSiraNo");
    n->addWidget(new QLabel(QStringLiteral("Cilt:")));
    n->addWidget(EditCilt);
    n->addWidget(new QLabel(QStringLiteral("Aile Sıra No:")));
    n->addWidget(EditAileSiraNo);
    n->addWidget(new QLabel(QStringLiteral("Sıra No:")));
    n->addWidget(EditSiraNo);
    v->addLayout(n);
    BtnSorgula2 = Dugme("BtnSorgula2", QStringLiteral("&Sorgula"));
    v->addWidget(BtnSorgula2, 0, Qt::AlignRight);
    PageControl->addTab(p, QStringLiteral("Kayıt Yerinden Sorgulama"));
  }
  // "Temel Bilgilerden Sorgulama"
  {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* g = new QGridLayout;
    EditAdi2 = Kutu("EditAdi2");
    EditSoyadi2 = Kutu("EditSoyadi2");
    EditAna = Kutu("EditAna");
    EditBaba = Kutu("EditBaba");
    EditDogumYili = Kutu("EditDogumYili");
    ComboCinsiyet = new QComboBox;
    ComboCinsiyet->setObjectName(QStringLiteral("ComboCinsiyet"));
    // The row order carries meaning: TemelBilgiClick casts the chosen index straight to
    // CinsiyetTipi, so moving or inserting a row changes what is sent.
    ComboCinsiyet->addItems({QStringLiteral("Bilinmiyor"), QStringLiteral("Erkek"), QStringLiteral("Kadın")});
    g->addWidget(new QLabel(QStringLiteral("Ad:")), 0, 0);
    g->addWidget(EditAdi2, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Soyad:")), 0, 2);
    g->addWidget(EditSoyadi2, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Ana Adı:")), 1, 0);
    g->addWidget(EditAna, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Baba Adı:")), 1, 2);
    g->addWidget(EditBaba, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Doğum Yılı:")), 2, 0);
    g->addWidget(EditDogumYili, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Cinsiyet:")), 2, 2);
    g->addWidget(ComboCinsiyet, 2, 3);
    v->addLayout(g);
    ListIl2 = Liste("ListIl2");
    ListIlce2 = Liste("ListIlce2");
    EditIlce2 = IlceKutusu("EditIlce2");
    v->addWidget(YerKutusu(ListIl2, ListIlce2, EditIlce2));
    BtnSorgula3 = Dugme("BtnSorgula3", QStringLiteral("&Sorgula"));
    v->addWidget(BtnSorgula3, 0, Qt::AlignRight);
    PageControl->addTab(p, QStringLiteral("Temel Bilgilerden Sorgulama"));
  }

  Memo1 = new QPlainTextEdit;
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setMaximumHeight(90);
  main->addWidget(Memo1);
  auto* alt = new QHBoxLayout;
  alt->addStretch();
  BtnAktar = new QPushButton(QStringLiteral("A&ktar"));
  BtnAktar->setObjectName(QStringLiteral("BtnAktar"));
  BtnAktar->setDefault(true);
  BtnVazgec = Dugme("BtnVazgec", QStringLiteral("&Vazgeç"));
  alt->addWidget(BtnAktar);
  alt->addWidget(BtnVazgec);
  main->addLayout(alt);

  connect(BtnSorgula1, &QPushButton::clicked, this, [this] { DogrulaClick(); });
  connect(BtnSorgula2, &QPushButton::clicked, this, [this] { KayitYeriClick(); });
  connect(BtnSorgula3, &QPushButton::clicked, this, [this] { TemelBilgiClick(); });
  // The list handlers pass the page number and the row, so one method serves both pages and can
  // also be called without a click.
  connect(ListIl1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { IlSecildi(1, ListIl1->row(i)); });
  connect(ListIl2, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { IlSecildi(2, ListIl2->row(i)); });
  connect(ListIlce1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { IlceSecildi(1, ListIlce1->row(i)); });
  connect(ListIlce2, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { IlceSecildi(2, ListIlce2->row(i)); });
  connect(BtnAktar, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);

  // Tabs count from 0, so the dialog opens on the third one, the search by basic data.
  PageControl->setCurrentIndex(2);
  adjustSize();
  // The laid-out size is frozen, but never below 560 by 460: a layout of 500 by 480 becomes 560 by
  // 480.
  setFixedSize(qMax(width(), 560), qMax(height(), 460));

  // The proxy gets a plain pointer while the form keeps ownership of the client. HTTPRIO1 is
  // declared before m_servis and so is destroyed after it; keep that order in the class.
  m_servis = TCKimlikConn::GetKPSPublicWebServiceSoap(false, QString(), HTTPRIO1.get());
  for (QListWidget* l : {ListIl1, ListIl2})
    l->installEventFilter(this);
}

void TFormTCKimlikF::showEvent(QShowEvent* e)
{
  // The zero timer below fires once control is back in the event loop, which lets the dialog
  // appear before the request blocks. With the form as its context, the call is dropped if the
  // form is destroyed first.
  QDialog::showEvent(e);
  // Opened by the patient file with a number: the lists are read once the screen is up.
  if (!m_illerOkundu && !EditTcKimlik->text().trimmed().isEmpty())
    QTimer::singleShot(0, this, [this] { IlleriYukle(); });
}

bool TFormTCKimlikF::eventFilter(QObject* o, QEvent* e)
{
  if ((o == ListIl1 || o == ListIl2) && (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress))
    IlleriYukle();
  // The event is passed on, so the list still reacts to the focus or the press that started the
  // loading.
  return QDialog::eventFilter(o, e);
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full types.
TFormTCKimlikF::~TFormTCKimlikF() = default;

// One request fills both province lists with the same rows in the same order. Later calls return
// at the flag, so callers may call it freely.
void TFormTCKimlikF::IlleriYukle()
{
  if (m_illerOkundu)
    return;
  // Tried once per opening: a failure is told once, not at every click into the list.
  m_illerOkundu = true;
  try {
    TKorBeklemeImleci imlec;
    auto iller = m_servis->IlListesiGetir();
    if (!iller)
      return;
    for (int i = 0; i < iller->ItemsCount(); ++i) {
      const auto* il = iller->Items(i);
      // The item text is the only place the code is kept, and Kod reads it back from before the
      // first "=". Code 6 with the name Ankara becomes "6=Ankara", so the format must stay in step
      // with Kod and IlceSecildi.
      const QString s = QString::number(il->Kod()) + QLatin1Char('=') + il->Ad();
      ListIl1->addItem(s);
      ListIl2->addItem(s);
    }
  } catch (const EKorError& e) {
    // Rows added before the failure are removed, so that a partial list of provinces is not
    // offered.
    ListIl1->clear();
    ListIl2->clear();
    Prompter().Error(KorUserMessage(e));
  }
}

void TFormTCKimlikF::Yaz(const QString& Satir) { Memo1->appendPlainText(Satir); }

void TFormTCKimlikF::IlSecildi(int Sayfa, int Satir)
{
  // Done before the row is checked, so that a call made by row number finds the provinces even if
  // nobody has entered the list yet.
  IlleriYukle();
  QListWidget* il = Sayfa == 1 ? ListIl1 : ListIl2;
  QListWidget* ilce = Sayfa == 1 ? ListIlce1 : ListIlce2;
  if (Satir < 0 || Satir >= il->count())
    return;
  il->setCurrentRow(Satir);
  // Emptied before the request: if it fails, the list stays empty instead of showing the districts
  // of the former province under the new one.
  ilce->clear();
  try {
    // Declared inside the try block, so it is destroyed before the handler below shows its
    // message. The searches do the same.
    TKorBeklemeImleci imlec;
    auto liste = m_servis->IleBagliIlceListesiGetir(Kod(il->item(Satir)));
    if (!liste)
      return;
    for (int i = 0; i < liste->ItemsCount(); ++i)
      ilce->addItem(QString::number(liste->Items(i)->Kod()) + QLatin1Char('=') + liste->Items(i)->Ad());
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

void TFormTCKimlikF::IlceSecildi(int Sayfa, int Satir)
{
  QListWidget* ilce = Sayfa == 1 ? ListIlce1 : ListIlce2;
  if (Satir < 0 || Satir >= ilce->count())
    return;
  // The current row is what SeciliIlce reads later, so it is set here for calls that do not come
  // from a click. The box then gets the part after the first "=": "1=Merkez" shows as Merkez.
  ilce->setCurrentRow(Satir);
  (Sayfa == 1 ? EditIlce1 : EditIlce2)->setText(ilce->item(Satir)->text().section(QLatin1Char('='), 1));
}

// Returns true once the service has answered, even if it knows no such person; the pane then stays
// empty. This check does not touch m_tcKimlikNoStr.
bool TFormTCKimlikF::DogrulaClick()
{
  Memo1->clear();
  try {
    // Throws before the service is called, so text that is not a number costs no request.
    const long long no = Sayi(EditTcKimlik, QStringLiteral("TC Kimlik No"));
    TKorBeklemeImleci imlec;
    auto c = m_servis->TCKimlikNoDogrula(no);
    // A number the registry does not know comes back as an empty (nil) result.
    if (c && c->TCKimlikNo() != 0) {
      Yaz(QStringLiteral("Adı: ") + c->Ad());
      Yaz(QStringLiteral("Soyadı: ") + c->Soyad());
      Yaz(QStringLiteral("Doğum Tarihi: ") + QString::number(c->DogumYil()));
    }
    return true;
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  return false;
}

namespace {
// The code of the district chosen on a page; none chosen stops the search.
int SeciliIlce(const QListWidget* Ilce)
{
  // IlSecildi clears the list together with its current item, so the code of a district from the
  // former province cannot be sent.
  const QListWidgetItem* i = Ilce->currentItem();
  if (!i)
    throw EKorError(QStringLiteral("Lütfen \"İlçe\" listesinden bir ilçe seçiniz!"));
  return Kod(i);
}
QString CinsiyetAdi(TCKimlikConn::CinsiyetTipi c)
{
  switch (c) {
  case TCKimlikConn::CinsiyetTipi::Erkek: return QStringLiteral("Erkek");
  case TCKimlikConn::CinsiyetTipi::Kadin: return QStringLiteral("Kadın");
  // Values other than the two above are shown as unknown instead of failing.
  default: return QStringLiteral("Bilinmiyor");
  }
}
}  // namespace

// Inputs are checked in the order district, Cilt, Aile Sıra No, Sıra No. The first bad one throws
// with its own name in the message, and nothing is sent.
bool TFormTCKimlikF::KayitYeriClick()
{
  Memo1->clear();
  try {
    TCKimlikConn::KayitYerindenKimlikBilgisi be;
    be.setIlceKod(SeciliIlce(ListIlce1));
    be.setCiltKod(Sayi32(EditCilt, QStringLiteral("Cilt")));
    be.setAileSiraNo(Sayi32(EditAileSiraNo, QStringLiteral("Aile Sıra No")));
    be.setBireySiraNo(Sayi32(EditSiraNo, QStringLiteral("Sıra No")));
    TKorBeklemeImleci imlec;
    auto c = m_servis->KayitYerindenKimlikBilgisiSorgula(be, EditAdi1->text(), EditSoyadi1->text());
    // Unlike in DogrulaClick, a null answer counts as a failure here, and the method returns
    // false.
    if (!c)
      throw EKorError(QStringLiteral("Kimlik servisinden cevap alınamadı."));
    Yaz(QStringLiteral("TC Kimlik No: ") + QString::number(c->TCKimlikNo()));
    Yaz(QStringLiteral("Ana Adı: ") + c->AnaAd());
    Yaz(QStringLiteral("Baba Adı: ") + c->BabaAd());
    Yaz(QStringLiteral("Cinsiyet: ") + CinsiyetAdi(c->Cinsiyet()));
    // Stored after the whole answer has been written, so a search that throws earlier leaves the
    // number of the last successful one in place.
    m_tcKimlikNoStr = QString::number(c->TCKimlikNo());
    return true;
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  return false;
}

// Works like KayitYeriClick, but sends the names inside the request object and takes the district
// from the third page's list.
bool TFormTCKimlikF::TemelBilgiClick()
{
  Memo1->clear();
  try {
    TCKimlikConn::TemelBilgilerdenKimlikBilgisi be;
    be.setAd(EditAdi2->text());
    be.setSoyad(EditSoyadi2->text());
    be.setIlceKod(SeciliIlce(ListIlce2));
    be.setAnaAd(EditAna->text());
    be.setBabaAd(EditBaba->text());
    be.setDogumYil(Sayi32(EditDogumYili, QStringLiteral("Doğum Yılı")));
    // currentIndex is -1 when no row is chosen; qMax turns that into 0, the row "Bilinmiyor".
    be.setCinsiyet(static_cast<TCKimlikConn::CinsiyetTipi>(qMax(0, ComboCinsiyet->currentIndex())));
    TKorBeklemeImleci imlec;
    auto c = m_servis->KisiBilgisindenKimlikBilgisiSorgula(be);
    if (!c)
      throw EKorError(QStringLiteral("Kimlik servisinden cevap alınamadı."));
    Yaz(QStringLiteral("TC Kimlik No: ") + QString::number(c->TCKimlikNo()));
    m_tcKimlikNoStr = QString::number(c->TCKimlikNo());
    return true;
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  return false;
}
