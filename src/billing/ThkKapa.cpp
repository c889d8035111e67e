#include "ThkKapa.h"

#include "DM.h"
#include "FaturaOrtak.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "QueryG_V11.h"
#include "ScreenRegistry.h"
#include "TopThk.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormThkKapa)

namespace {
// The sub-institution has a unit named like the box (begin-with, Turkish upper case).
QString BirimKosulu()
{
  return QStringLiteral(" AND EXISTS (SELECT 1 FROM TBL_KURUM_BRM KBA WHERE KBA.ALT_KURUM_REF = KA.REF AND %1)")
      .arg(SearchLikeCondition(QStringLiteral("KBA.ACK"), QStringLiteral(":BIRIMADI")));
}

QString GrupSql()
{
  return QStringLiteral(
             "SELECT COUNT(*) AS ADET, SUM(F.TUTAR) AS TOPLAM, F.OKUL_TIPI, BT.ACK AS BIRIM_TUR_ACK, KA.REF AS KURUM_ALT_REF,\n"
             "  KA.ACK AS KURUM_ALT_ACK, KU.ACK AS KURUM_ACK, S.ACK AS SAYMAN_ACK\n"
             "FROM TBL_FATURA F\n"
             "JOIN TBL_KURUM_ALT KA ON KA.REF = %1\n"
             "LEFT OUTER JOIN TBL_KURUM KU ON KU.REF = KA.KURUM_REF\n"
             "LEFT OUTER JOIN TBL_SAYMANLIK S ON S.REF = KU.SAYMANLIK_REF\n"
             "LEFT OUTER JOIN TBL_KURUM_BRM_TUR BT ON BT.REF = F.OKUL_TIPI\n"
             "WHERE F.TRH >= :ILKFATTRH AND F.TRH < :SONFATTRH AND F.TIPI = 7 AND COALESCE(F.AK, 0) = 0\n"
             "  AND COALESCE(F.ODEME, 0) = 0 AND %2%3\n"
             "GROUP BY F.OKUL_TIPI, BT.ACK, KA.REF, KA.ACK, KU.ACK, S.ACK\n"
             "ORDER BY KA.ACK, KA.REF, F.OKUL_TIPI")
      .arg(FaturaOrtak::AltKurumSql(QStringLiteral("F")),
           SearchLikeCondition(QStringLiteral("KA.ACK"), QStringLiteral(":ALTKURUMADI")), QStringLiteral("%1"));
}

const QString kTahakkukSql = QStringLiteral(
    "SELECT T.REF, T.ODEME, T.KAPANO, T.ISLEM_TRH, T.YILI, T.AY, T.TOPLAM, T.DAMGA_TOP, T.NET_ODENECEK,\n"
    "  BT.ACK AS OKULACK, KA.ACK AS KURUM_ALT_ACK, S.ACK AS SAYMAN_ACK, KU.ACK AS KURUM_ACK\n"
    "FROM TBL_TAHAK T\n"
    "LEFT OUTER JOIN TBL_KURUM_ALT KA ON KA.REF = T.HIZMET_REF\n"
    "LEFT OUTER JOIN TBL_KURUM KU ON KU.REF = KA.KURUM_REF\n"
    "LEFT OUTER JOIN TBL_SAYMANLIK S ON S.REF = KU.SAYMANLIK_REF\n"
    "LEFT OUTER JOIN TBL_KURUM_BRM_TUR BT ON BT.REF = T.OKUL_TIPI\n"
    "WHERE %1\n"
    "ORDER BY T.KAPANO DESC, T.ISLEM_TRH DESC");

const QStringList kTahakkukBasliklari{
    QStringLiteral("Ödeme"),        QStringLiteral("Kapama No"),     QStringLiteral("İşlem Tarihi"),
    QStringLiteral("Yılı"),         QStringLiteral("Ay"),            QStringLiteral("Fat.Toplam"),
    QStringLiteral("Damga Top."),   QStringLiteral("Net Ödenecek"),  QStringLiteral("Birim Türü"),
    QStringLiteral("Alt Kurum Adı"), QStringLiteral("Sayman Adı"),   QStringLiteral("Kurum Adı")};

QTableWidget* Grid(QWidget* parent, const char* name, const QStringList& basliklar)
{
  auto* g = new QTableWidget(0, int(basliklar.size()), parent);
  g->setObjectName(QString::fromLatin1(name));
  g->setHorizontalHeaderLabels(basliklar);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->hide();
  return g;
}

void Hucre(QTableWidget* g, int r, int c, const QString& t, bool sayi = false)
{
  auto* it = new QTableWidgetItem(t);
  if (sayi)
    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  g->setItem(r, c, it);
}

QDateEdit* TarihKutusu(QWidget* parent, const char* name)
{
  auto* d = new QDateEdit(parent);
  d->setObjectName(QString::fromLatin1(name));
  d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  d->setCalendarPopup(true);
  d->setMinimumDate(QDate(1900, 1, 1));
  d->setSpecialValueText(QStringLiteral(" "));
  d->setDate(d->minimumDate());
  return d;
}

bool Bos(const QDateEdit* d) { return d->date() <= d->minimumDate(); }
}  // namespace

QString TFormThkKapa::ButceAck(const QDate& Gun)
{
  static const char* const aylar[] = {"Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};
  return QString::fromUtf8(aylar[Gun.month() - 1]) + QLatin1Char('-') + QString::number(Gun.year());
}

TFormThkKapa::TFormThkKapa(QWidget* parent) : TFormOrj(parent), m_dm(DM)
{
  setObjectName(QStringLiteral("FormThkKapa"));
  setWindowTitle(QStringLiteral("Tahakkuk Kapama Formu"));
  auto* ana = new QVBoxLayout(this);

  auto* filtre = new QHBoxLayout;
  auto etiket = [this, filtre](const QString& t, QWidget* w) {
    filtre->addWidget(new QLabel(t, this));
    filtre->addWidget(w);
  };
  EditBirimAdi = new QLineEdit(this);
  EditBirimAdi->setObjectName(QStringLiteral("EditBirimAdi"));
  EditKurumAdi = new QLineEdit(this);
  EditKurumAdi->setObjectName(QStringLiteral("EditKurumAdi"));
  for (QLineEdit* e : {EditBirimAdi, EditKurumAdi}) {
    e->setMinimumWidth(150);
    TurkceBuyukHarfKutusu(e);
  }
  EditFatBas = TarihKutusu(this, "EditFatBas");
  EditFatBit = TarihKutusu(this, "EditFatBit");
  etiket(QStringLiteral("Birim Adı :"), EditBirimAdi);
  etiket(QStringLiteral("Kurum Adı :"), EditKurumAdi);
  etiket(QStringLiteral("Fatura Baş.:"), EditFatBas);
  etiket(QStringLiteral("Fatura Bit.:"), EditFatBit);
  BtnBul = new QPushButton(QStringLiteral("Bul (F3)"), this);
  BtnBul->setObjectName(QStringLiteral("BtnBul"));
  BtnBul->setShortcut(Qt::Key_F3);
  BtnTemizle = new QPushButton(QStringLiteral("Temizle (F4)"), this);
  BtnTemizle->setObjectName(QStringLiteral("BtnTemizle"));
  BtnTemizle->setShortcut(Qt::Key_F4);
  filtre->addWidget(BtnBul);
  filtre->addWidget(BtnTemizle);
  filtre->addStretch(1);
  ana->addLayout(filtre);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  GridBekleyen = Grid(this, "GridBekleyen",
                      {QStringLiteral("Kurum Türü"), QStringLiteral("Alt Kurum Adı"), QStringLiteral("F.Adeti"),
                       QStringLiteral("Toplam"), QStringLiteral("Saymanlık Adı"), QStringLiteral("Kurum Adı")});
  GridOdemeBekleyen = Grid(this, "GridOdemeBekleyen", kTahakkukBasliklari);
  GridBiten = Grid(this, "GridBiten", kTahakkukBasliklari);
  PageControl->addTab(GridBekleyen, QStringLiteral("Kapama Bekleyen Fat."));
  PageControl->addTab(GridOdemeBekleyen, QStringLiteral("Ödeme Bekleyen Tah."));
  PageControl->addTab(GridBiten, QStringLiteral("İşlemi Biten"));
  auto* hata = new QWidget(this);
  auto* hl = new QVBoxLayout(hata);
  MemoHata = new QPlainTextEdit(hata);
  MemoHata->setObjectName(QStringLiteral("MemoHata"));
  MemoHata->setReadOnly(true);
  GridHata = Grid(hata, "GridHata", kTahakkukBasliklari);
  BitBtn1 = new QPushButton(QStringLiteral("Hata Ara"), hata);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  hl->addWidget(MemoHata, 1);
  hl->addWidget(GridHata, 2);
  hl->addWidget(BitBtn1, 0, Qt::AlignLeft);
  PageControl->addTab(hata, QStringLiteral("Hata Görüntüleme"));
  ana->addWidget(PageControl, 1);
  LabelToplam = new QLabel(this);
  LabelToplam->setObjectName(QStringLiteral("LabelToplam"));
  ana->addWidget(LabelToplam);

  auto* alt = new QHBoxLayout;
  alt->addStretch(1);
  BtnHesapKapa = new QPushButton(QStringLiteral("Hesap Kapa"), this);
  BtnHesapKapa->setObjectName(QStringLiteral("BtnHesapKapa"));
  BtnOdeme = new QPushButton(QStringLiteral("Ödeme"), this);
  BtnOdeme->setObjectName(QStringLiteral("BtnOdeme"));
  BtnKapamaIptal = new QPushButton(QStringLiteral("Kapama İptal"), this);
  BtnKapamaIptal->setObjectName(QStringLiteral("BtnKapamaIptal"));
  BtnKapat = new QPushButton(QStringLiteral("Kapat"), this);
  BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
  for (QPushButton* b : {BtnHesapKapa, BtnOdeme, BtnKapamaIptal, BtnKapat}) {
    b->setAutoDefault(false);
    alt->addWidget(b);
  }
  ana->addLayout(alt);

  connect(BtnBul, &QPushButton::clicked, this, [this] { BulBtnClick(); });
  connect(BtnTemizle, &QPushButton::clicked, this, [this] { TemizleClick(); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) { PageControlChange(i); });
  connect(BtnHesapKapa, &QPushButton::clicked, this, [this] { KapamaBtnClick(); });
  connect(BtnOdeme, &QPushButton::clicked, this, [this] { OdemeBtnClick(); });
  connect(BtnKapamaIptal, &QPushButton::clicked, this, [this] { KapIptBtnClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
  resize(1100, 600);
}

void TFormThkKapa::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  if (m_gosterildi)
    return;
  m_gosterildi = true;
  FormShow();
}

void TFormThkKapa::FormShow()
{
  if (!m_dm)
    return;
  // An invoice without a unit type takes its unit's; invoices without a unit keep theirs.
  m_dm->AppConnection.ExecCount(QStringLiteral(
      "UPDATE TBL_FATURA F SET OKUL_TIPI = KB.TUR FROM TBL_KURUM_BRM KB "
      "WHERE KB.REF = F.BIRIM_REF AND COALESCE(F.OKUL_TIPI, 0) = 0 AND KB.TUR IS NOT NULL"));
  TemizleClick();
}

void TFormThkKapa::TemizleClick()
{
  for (QLineEdit* e : {EditBirimAdi, EditKurumAdi})
    e->clear();
  for (QDateEdit* d : {EditFatBas, EditFatBit})
    d->setDate(d->minimumDate());
  if (PageControl->currentIndex() != 0)
    PageControl->setCurrentIndex(0);  // PageControlChange sets the buttons
  else
    PageControlChange(0);
  GruplariAc();
}

void TFormThkKapa::PageControlChange(int Sekme)
{
  EditBirimAdi->clear();
  EditKurumAdi->clear();
  BtnHesapKapa->setEnabled(Sekme == 0);
  BtnOdeme->setEnabled(Sekme == 1);
  BtnKapamaIptal->setEnabled(Sekme == 1 || Sekme == 2);
  if (Sekme == 1)
    TahakkuklariAc(GridOdemeBekleyen, 0);
  else if (Sekme == 2)
    TahakkuklariAc(GridBiten, 1);
}

void TFormThkKapa::BulBtnClick()
{
  GruplariAc();
  if (PageControl->currentIndex() == 1)
    TahakkuklariAc(GridOdemeBekleyen, 0);
  else if (PageControl->currentIndex() == 2)
    TahakkuklariAc(GridBiten, 1);
}

void TFormThkKapa::GruplariAc()
{
  GridBekleyen->setRowCount(0);
  m_gruplar.clear();
  if (!m_dm)
    return;
  m_ilk = QDateTime(Bos(EditFatBas) ? QDate(1900, 1, 1) : EditFatBas->date(), QTime(0, 0));
  m_son = QDateTime(Bos(EditFatBas) || Bos(EditFatBit) ? QDate(2050, 1, 1) : EditFatBit->date().addDays(1), QTime(0, 0));
  QVariantMap p{{QStringLiteral("ILKFATTRH"), m_ilk},
                {QStringLiteral("SONFATTRH"), m_son},
                {QStringLiteral("ALTKURUMADI"), SearchPatternText(EditKurumAdi->text().trimmed()) + QLatin1Char('%')}};
  QString ek;
  if (!EditBirimAdi->text().trimmed().isEmpty()) {
    ek = BirimKosulu();
    p.insert(QStringLiteral("BIRIMADI"), SearchPatternText(EditBirimAdi->text().trimmed()) + QLatin1Char('%'));
  }
  QSqlQuery q = m_dm->AppConnection.Exec(GrupSql().arg(ek), p);
  int adet = 0;
  double toplam = 0;
  while (q.next()) {
    TGrup g;
    g.Adet = q.value(0).toInt();
    g.Toplam = q.value(1).toDouble();
    g.OkulTipi = q.value(2);
    g.BirimTurAck = q.value(3).toString();
    g.KurumAltRef = q.value(4).toInt();
    g.KurumAltAck = q.value(5).toString();
    const int r = GridBekleyen->rowCount();
    GridBekleyen->insertRow(r);
    Hucre(GridBekleyen, r, 0, g.BirimTurAck);
    Hucre(GridBekleyen, r, 1, g.KurumAltAck);
    Hucre(GridBekleyen, r, 2, QString::number(g.Adet), true);
    Hucre(GridBekleyen, r, 3, FaturaOrtak::Tutar(g.Toplam), true);
    Hucre(GridBekleyen, r, 4, q.value(7).toString());
    Hucre(GridBekleyen, r, 5, q.value(6).toString());
    adet += g.Adet;
    toplam += g.Toplam;
    m_gruplar << g;
  }
  q.finish();
  GridBekleyen->resizeColumnsToContents();
  if (!m_gruplar.isEmpty())
    GridBekleyen->selectRow(0);
  LabelToplam->setText(QStringLiteral("Fatura Adedi: %1    Toplam: %2").arg(adet).arg(FaturaOrtak::Tutar(toplam)));
}

void TFormThkKapa::TahakkuklariAc(QTableWidget* G, int Odeme)
{
  G->setRowCount(0);
  if (!m_dm)
    return;
  QString kosul = QStringLiteral("COALESCE(T.ODEME, 0) = :ODEME");
  QVariantMap p{{QStringLiteral("ODEME"), Odeme}};
  if (!Bos(EditFatBas)) {
    kosul += QStringLiteral(" AND T.ISLEM_TRH >= :ILK");
    p.insert(QStringLiteral("ILK"), QDateTime(EditFatBas->date(), QTime(0, 0)));
  }
  if (!Bos(EditFatBit)) {
    kosul += QStringLiteral(" AND T.ISLEM_TRH < :SON");
    p.insert(QStringLiteral("SON"), QDateTime(EditFatBit->date().addDays(1), QTime(0, 0)));
  }
  if (!EditKurumAdi->text().trimmed().isEmpty()) {
    kosul += QStringLiteral(" AND ") + SearchLikeCondition(QStringLiteral("KU.ACK"), QStringLiteral(":KURUMADI"));
    p.insert(QStringLiteral("KURUMADI"), SearchPatternText(EditKurumAdi->text().trimmed()) + QLatin1Char('%'));
  }
  if (!EditBirimAdi->text().trimmed().isEmpty()) {
    kosul += BirimKosulu();
    p.insert(QStringLiteral("BIRIMADI"), SearchPatternText(EditBirimAdi->text().trimmed()) + QLatin1Char('%'));
  }
  QSqlQuery q = m_dm->AppConnection.Exec(kTahakkukSql.arg(kosul), p);
  double t[3] = {0, 0, 0};
  while (q.next()) {
    const int r = G->rowCount();
    G->insertRow(r);
    Hucre(G, r, 0, q.value(1).toInt() == 1 ? QStringLiteral("Ödendi") : QStringLiteral("Bekliyor"));
    Hucre(G, r, 1, q.value(2).toString(), true);
    G->item(r, 1)->setData(Qt::UserRole, q.value(0));
    Hucre(G, r, 2, q.value(3).toDateTime().toString(QStringLiteral("dd.MM.yyyy")));
    Hucre(G, r, 3, q.value(4).toString(), true);
    Hucre(G, r, 4, q.value(5).toString(), true);
    for (int i = 0; i < 3; ++i) {
      Hucre(G, r, 5 + i, FaturaOrtak::Tutar(q.value(6 + i).toDouble()), true);
      t[i] += q.value(6 + i).toDouble();
    }
    for (int i = 0; i < 4; ++i)
      Hucre(G, r, 8 + i, q.value(9 + i).toString());
  }
  q.finish();
  G->resizeColumnsToContents();
  if (G->rowCount() > 0)
    G->selectRow(0);
  LabelToplam->setText(QStringLiteral("Fat.Toplam: %1    Damga Top.: %2    Net Ödenecek: %3")
                           .arg(FaturaOrtak::Tutar(t[0]), FaturaOrtak::Tutar(t[1]), FaturaOrtak::Tutar(t[2])));
}

int TFormThkKapa::SeciliTahakkuk() const
{
  QTableWidget* g = PageControl->currentIndex() == 1 ? GridOdemeBekleyen
                    : PageControl->currentIndex() == 2 ? GridBiten
                                                       : nullptr;
  if (!g || g->currentRow() < 0 || !g->item(g->currentRow(), 1))
    return 0;
  return g->item(g->currentRow(), 1)->data(Qt::UserRole).toInt();
}

bool TFormThkKapa::SeciliTahakkukYap(int Ref)
{
  for (QTableWidget* g : {GridOdemeBekleyen, GridBiten}) {
    if (g != PageControl->currentWidget())
      continue;
    for (int r = 0; r < g->rowCount(); ++r)
      if (g->item(r, 1)->data(Qt::UserRole).toInt() == Ref) {
        g->selectRow(r);
        g->setCurrentCell(r, 1);
        return true;
      }
  }
  return false;
}

int TFormThkKapa::FaturaSayisi(int KapaNo)
{
  return m_dm->AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_FATURA WHERE KAPANO = ?"), {KapaNo}).toInt();
}

bool TFormThkKapa::KapamaBtnClick()
{
  if (!m_dm || PageControl->currentIndex() != 0)
    return false;
  const int satir = GridBekleyen->currentRow();
  if (satir < 0 || satir >= m_gruplar.size()) {
    Prompter().Warning(QStringLiteral("Kapatılacak fatura grubunu seçiniz!"));
    return false;
  }
  const TGrup g = m_gruplar[satir];
  QSqlQuery pq = m_dm->AppConnection.Exec(
      QStringLiteral("SELECT EKONOMIK, AYRINTI, DAMGA_ORAN, DAMGA1_MAT, DAMGA2_MAT FROM TBL_PARAM ORDER BY REF LIMIT 1"));
  const bool param = pq.next();
  const QVariant ekonomik = param ? pq.value(0) : QVariant(), ayrinti = param ? pq.value(1) : QVariant();
  const double damgaOran = param ? pq.value(2).toDouble() : 0;
  const QVariant mat1 = param ? pq.value(3) : QVariant(), mat2 = param ? pq.value(4) : QVariant();
  pq.finish();

  const QDateTime simdi = m_dm->ServerNow();
  TFormTopThk d(this);
  d.setWindowTitle(g.KurumAltAck + QStringLiteral(" - (") +
                   (g.BirimTurAck.isEmpty() ? QStringLiteral("Tür Belirsiz") : g.BirimTurAck) + QLatin1Char(')'));
  d.Doldur(simdi.date(), m_dm->GetREF(QStringLiteral("TBL_TAHAK")), damgaOran, g.Toplam, g.Adet);
  if (d.exec() != QDialog::Accepted)
    return false;

  int kapatilan = 0;
  m_dm->StartTransaction();
  try {
    const int n = m_dm->GetREF(QStringLiteral("TBL_TAHAK"));  // another desk may have closed meanwhile
    m_dm->AppConnection.ExecCount(
        QStringLiteral("INSERT INTO TBL_TAHAK (REF, HIZMET_REF, KAPANO, ISLEM_TRH, YAZIYLA, AY, YILI, BUTCE_ACK, EKONOMIK, "
                       "AYRINTI, DAMGA_ORAN, MATRAH1, MATRAH2, TURU, TOPLAM, DAMGA_TOP, NET_ODENECEK, EK1, EK2, EK3, EK4, DURUM, "
                       "ODEME, OKUL_TIPI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'FATURA', ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)"),
        {n, g.KurumAltRef, n, QDateTime(d.Tarih, QTime(0, 0)), YaziylaTL(d.Net).left(200), simdi.date().month(),
         simdi.date().year(), ButceAck(simdi.date()), ekonomik, ayrinti, damgaOran, mat1, mat2, d.Toplam, d.Damga, d.Net,
         d.Ek(1), d.Ek(2), d.Ek(3), d.Ek(4), g.OkulTipi});
    // The group's invoices as listed: a group changed since then stops the closing whole.
    QVariantMap p{{QStringLiteral("N"), n},
                  {QStringLiteral("BUGUN"), QDateTime(simdi.date(), QTime(0, 0))},
                  {QStringLiteral("OKUL"), g.OkulTipi},
                  {QStringLiteral("ILK"), m_ilk},
                  {QStringLiteral("SON"), m_son},
                  {QStringLiteral("ALT"), g.KurumAltRef}};
    QSqlQuery u = m_dm->AppConnection.Exec(
        QStringLiteral("UPDATE TBL_FATURA F SET AK = 1, KAPATARIH = :BUGUN, KAPANO = :N "
                       "WHERE F.TIPI = 7 AND COALESCE(F.ODEME, 0) = 0 AND COALESCE(F.AK, 0) = 0 "
                       "AND F.OKUL_TIPI IS NOT DISTINCT FROM CAST(:OKUL AS integer) AND F.TRH >= :ILK AND F.TRH < :SON "
                       "AND %1 = :ALT RETURNING F.TUTAR")
            .arg(FaturaOrtak::AltKurumSql(QStringLiteral("F"))),
        p);
    double toplam = 0;
    while (u.next()) {
      ++kapatilan;
      toplam += u.value(0).toDouble();
    }
    u.finish();
    if (kapatilan != g.Adet || qAbs(toplam - g.Toplam) > 0.005)
      throw EKorError(QStringLiteral("Grubun faturaları listelendikten sonra değişmiş; liste yenilendi, tekrar deneyiniz."));
    m_dm->CommitTransaction();
  } catch (const EKorError& e) {
    try {
      m_dm->RollbackTransaction();
    } catch (const EKorError&) {
    }
    Prompter().Error(QStringLiteral("Hata oluştu. İşlem durduruldu\n\nOluşan hata:\n") + e.Message());
    GruplariAc();
    return false;
  }
  Prompter().Info(QString::number(kapatilan) + QStringLiteral(" adet fatura kapatıldı."));
  GruplariAc();
  return true;
}

bool TFormThkKapa::KapIptBtnClick()
{
  const int ref = SeciliTahakkuk();
  if (!m_dm || ref <= 0)
    return false;
  if (!Prompter().Confirm(QStringLiteral("Kapama işlemi iptal edilecek mi ?"), QStringLiteral("BİLGİ")))
    return false;
  const QString sil = QStringLiteral("DELETE FROM TBL_TAHAK WHERE REF = ?");
  const QString ac = QStringLiteral("UPDATE TBL_FATURA SET ODEME = 0, AK = 0, KAPANO = 0 WHERE KAPANO = ?");
  MemoHata->setPlainText(sil + QLatin1Char('\n') + ac + QStringLiteral("\n(") + QString::number(ref) + QLatin1Char(')'));
  m_dm->StartTransaction();
  try {
    m_dm->AppConnection.ExecCount(sil, {ref});
    m_dm->AppConnection.ExecCount(ac, {ref});
    m_dm->CommitTransaction();
  } catch (const EKorError& e) {
    try {
      m_dm->RollbackTransaction();
    } catch (const EKorError&) {
    }
    MemoHata->appendPlainText(e.Message());
    Prompter().Error(QStringLiteral("İşlem durduruldu.. Hata oluştu.."), QStringLiteral("HATA"));
    return false;
  }
  Prompter().Info(QStringLiteral("İptal İşlem Tamamlandı.."), QStringLiteral("BİLGİ"));
  GruplariAc();
  PageControlChange(PageControl->currentIndex());
  return true;
}

bool TFormThkKapa::OdemeBtnClick()
{
  const int ref = SeciliTahakkuk();
  if (!m_dm || ref <= 0 || PageControl->currentIndex() != 1)
    return false;
  const int kapano = m_dm->AppConnection.Scalar(QStringLiteral("SELECT KAPANO FROM TBL_TAHAK WHERE REF = ?"), {ref}).toInt();
  if (FaturaSayisi(kapano) == 0) {
    Prompter().Error(QStringLiteral("Bu kapa nosuna ait Faturalar bulunamadı.."), QStringLiteral("HATA"));
    return false;
  }
  if (!Prompter().Confirm(QStringLiteral("Ödeme işlemi yapılacak mı ?"), QStringLiteral("BİLGİ")))
    return false;
  m_dm->AppConnection.ExecCount(QStringLiteral("UPDATE TBL_TAHAK SET ODEME = 1 WHERE REF = ?"), {ref});
  TahakkuklariAc(GridOdemeBekleyen, 0);
  return true;
}

void TFormThkKapa::BitBtn1Click()
{
  if (!m_dm)
    return;
  const QString kosul = QStringLiteral("NOT EXISTS (SELECT 1 FROM TBL_FATURA F WHERE F.KAPANO = T.KAPANO)");
  const QString sql = kTahakkukSql.arg(kosul);
  QTableWidget* g = GridHata;
  g->setRowCount(0);
  QSqlQuery q = m_dm->AppConnection.Exec(sql);
  while (q.next()) {
    const int r = g->rowCount();
    g->insertRow(r);
    Hucre(g, r, 0, q.value(1).toInt() == 1 ? QStringLiteral("Ödendi") : QStringLiteral("Bekliyor"));
    Hucre(g, r, 1, q.value(2).toString(), true);
    g->item(r, 1)->setData(Qt::UserRole, q.value(0));
    Hucre(g, r, 2, q.value(3).toDateTime().toString(QStringLiteral("dd.MM.yyyy")));
    Hucre(g, r, 3, q.value(4).toString(), true);
    Hucre(g, r, 4, q.value(5).toString(), true);
    for (int i = 0; i < 3; ++i)
      Hucre(g, r, 5 + i, FaturaOrtak::Tutar(q.value(6 + i).toDouble()), true);
    for (int i = 0; i < 4; ++i)
      Hucre(g, r, 8 + i, q.value(9 + i).toString());
  }
  q.finish();
  QString metin = sql + QStringLiteral("\n---------------------\n");
  if (g->rowCount() == 0)
    metin += QStringLiteral("Yapılan testlerde hataya rastlanılmadı..");
  else
    metin += QStringLiteral("Tahakkuklara ait faturalar iptal edilmis, tahakkuk kayıtları-\n"
                            "askıda kalmıştır.. Butunları temizlemek icin iptal edip tekrar\n"
                            "tahakkuk kapa işlemini yapınız.\n") +
             QStringLiteral("Toplam : ") + QString::number(g->rowCount());
  MemoHata->setPlainText(metin);
}
