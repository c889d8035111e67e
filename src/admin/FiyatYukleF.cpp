/*
 * Loads service prices for one date and one price type. A workbook or another database is first
 * read into the preview model, and a second action writes those rows; the MEDULA list is written
 * straight from the service's answer. Both loads pass each row through HizmetBulEkle, which yields
 * the service's key, and then FiyatYaz, which stores the price under it. They run in one
 * transaction on the data module's connection, so an error or a stop undoes new services as well
 * as prices. The load action is enabled only while a completely read source is in the model.
 */
#include "FiyatYukleF.h"
#include "KorBekleme.h"

#include "AdminWidgets.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorConnection.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "KorReportExpr.h"
#include "KorWorkbook.h"
#include "MedulaSecurity.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "yardimciIslemlerWS.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlField>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

TIBROVA_REGISTER_SCREEN(TFormFiyatYukleF)

namespace {

const QString kKaynakYok = QStringLiteral("Bağlantı dizesi veya excel dosyası alanlarından birine değer girmelisiniz.");

// A request or an answer as the log shows it: every element on a line of its own, the
// passwords of the security header left out.
QString XmlSatirlari(const QByteArray& xml)
{
  QString t = Soap::MaskPasswords(QString::fromUtf8(xml));
  // Only this copy for the log is broken into lines; the bytes of the message itself stay as they
  // are.
  t.replace(QStringLiteral("><"), QStringLiteral(">\n<"));
  return t;
}

// A date as the preview shows it: "gg.aa.yyyy", with the time when it has one.
QString TarihMetni(const QDateTime& t)
{
  // Midnight counts as "no time", so a value at exactly 00:00 shows its date alone.
  return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("dd.MM.yyyy"))
                                 : t.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

// A header that names a date ("TARIH", "GECERLILIK_TARIHI", "TRH", "BAS_TRH", "DATE").
bool TarihSutunu(const QString& baslik)
{
  // Upper case makes "tarih" and "Tarih" match too, and the dotted "TARİH" needs a test of its
  // own. TRH counts only as the whole header or set off by an underscore at either end, so a
  // longer word that merely contains those letters is not taken for a date.
  const QString b = baslik.trimmed().toUpper();
  return b.contains(QLatin1String("TARIH")) || b.contains(QStringLiteral("TARİH")) || b == QLatin1String("TRH") ||
         b.startsWith(QLatin1String("TRH_")) || b.endsWith(QLatin1String("_TRH")) || b.contains(QLatin1String("DATE"));
}

// A value of the preview as the user reads it. A workbook gives a date cell as the number
// of days since 30.12.1899 (XLSX) or as "yyyy-mm-dd" (XLS): under a header that names a
// date, both show as the date. The value itself (Qt::UserRole) stays as read.
QString GosterilenMetin(const QString& baslik, const QVariant& v)
{
  // Typed dates from a database are recognised by their type, whatever the header says. Numbers
  // and texts need a date header, or a price such as 45292 would show as a day.
  if (v.metaType().id() == QMetaType::QDateTime)
    return v.isNull() ? QString() : TarihMetni(v.toDateTime());
  if (v.metaType().id() == QMetaType::QDate)
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
  const QString t = v.toString();
  if (t.isEmpty() || !TarihSutunu(baslik))
    return t;
  bool sayi = false;
  const double gun = t.toDouble(&sayi);
  // Day 1 is 31.12.1899 and day 2958465 is 31.12.9999; numbers outside that range are shown as
  // read.
  if (sayi && gun >= 1 && gun < 2958466) {
    const qint64 tam = qint64(gun);
    // The fraction is the part of the day that has passed: 45292.5 is day 45292 plus 43200
    // seconds, shown as "01.01.2024 12:00". Rounding keeps a binary fraction from losing a second.
    const int saniye = int(qRound((gun - double(tam)) * 86400.0));
    return TarihMetni(QDateTime(QDate(1899, 12, 30).addDays(tam), QTime(0, 0)).addSecs(saniye));
  }
  // A text has to match one of these forms completely; anything else under a date header falls
  // through and is shown unchanged.
  for (const char* bicim : {"yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss"})
    if (const QDateTime d = QDateTime::fromString(t, QLatin1String(bicim)); d.isValid())
      return TarihMetni(d);
  return t;
}

}  // namespace

// Without a data module of its own the form uses the global DM, which may also be null; the combo
// box filling below tests for that.
TFormFiyatYukleF::TFormFiyatYukleF(QWidget* owner, TDM* dm)
    : TFormOrj(owner), m_dm(dm ? dm : DM), m_client(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormFiyatYukleF"));
  setWindowTitle(QStringLiteral("Hizmet Fiyat Yükleme"));
  resize(900, 620);

  ActionGoster = new QAction(QStringLiteral("Verileri Göster"), this);
  ActionGoster->setObjectName(QStringLiteral("ActionGoster"));
  ActionYukle = new QAction(QStringLiteral("Yükle"), this);
  ActionYukle->setObjectName(QStringLiteral("ActionYukle"));
  // Nothing has been read yet. ActionGosterExecute enables this after a complete read, and
  // VeriKapat disables it again.
  ActionYukle->setEnabled(false);
  ActionYukleMeduladan = new QAction(QStringLiteral("Medula'dan Yükle"), this);
  ActionYukleMeduladan->setObjectName(QStringLiteral("ActionYukleMeduladan"));
  connect(ActionGoster, &QAction::triggered, this, [this] { ActionGosterExecute(); });
  connect(ActionYukle, &QAction::triggered, this, [this] { ActionYukleExecute(); });
  connect(ActionYukleMeduladan, &QAction::triggered, this, [this] { ActionYukleMeduladanExecute(); });

  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  EditExcelFile = new QLineEdit(this);
  EditExcelFile->setObjectName(QStringLiteral("EditExcelFile"));
  form->addRow(QStringLiteral("Excel Dosyası"), PickerRow(EditExcelFile, [](const QString&) {
                 return Prompter().OpenFileName(QStringLiteral("Excel Dosyası"),
                                                QStringLiteral("Excel dosyaları (*.xls *.xlsx);;Tüm dosyalar (*)"));
               }));
  auto* not1 = new QLabel(QStringLiteral("Excel tablosu KODU, ISLEM_ADI, ACIKLAMA, FIYAT adlı sütunları içermelidir."), this);
  form->addRow(QString(), not1);
  form->addRow(QString(), new QLabel(QStringLiteral("VEYA"), this));
  EditConn = new QLineEdit(this);
  EditConn->setObjectName(QStringLiteral("EditConn"));
  form->addRow(QStringLiteral("Bağlantı Dizesi"), PickerRow(EditConn, [this](const QString& s) { return BaglantiSor(s); }));
  auto* row = new QHBoxLayout;
  EditTarih = new QLineEdit(this);
  EditTarih->setObjectName(QStringLiteral("EditTarih"));
  EditTarih->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
  EditTarih->setMaximumWidth(110);
  EditFiyatTuru = new QComboBox(this);
  EditFiyatTuru->setObjectName(QStringLiteral("EditFiyatTuru"));
  EditFiyatTuru->setMinimumWidth(200);
  CheckBoxGuncelle = new QCheckBox(QStringLiteral("Varsa güncelle"), this);
  CheckBoxGuncelle->setObjectName(QStringLiteral("CheckBoxGuncelle"));
  CheckBoxGuncelle->setToolTip(QStringLiteral("Aynı tarihte bu SUT koduna zaten bir fiyat kayıtlıysa güncelleme yap."));
  CheckBoxGuncelle->setChecked(true);
  row->addWidget(EditTarih);
  row->addSpacing(12);
  auto* turLabel = new QLabel(QStringLiteral("Fiyat Türü"), this);
  turLabel->setBuddy(EditFiyatTuru);
  row->addWidget(turLabel);
  row->addWidget(EditFiyatTuru);
  row->addSpacing(12);
  row->addWidget(CheckBoxGuncelle);
  row->addStretch(1);
  form->addRow(QStringLiteral("Tarih"), row);
  root->addLayout(form);

  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addAction(ActionGoster);
  bar->addAction(ActionYukle);
  bar->addSeparator();
  bar->addAction(ActionYukleMeduladan);
  root->addWidget(bar);

  auto* split = new QSplitter(Qt::Vertical, this);
  // Each cell holds two values: the display text, and under Qt::UserRole the value as it was read.
  m_veri = new QStandardItemModel(this);
  cxGrid = new QTableView(split);
  cxGrid->setObjectName(QStringLiteral("cxGrid"));
  cxGrid->setModel(m_veri);
  cxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  MemoLog = new QPlainTextEdit(split);
  MemoLog->setObjectName(QStringLiteral("MemoLog"));
  MemoLog->setReadOnly(true);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  root->addWidget(split, 1);

  // Another source closes what was loaded from the one before.
  connect(EditExcelFile, &QLineEdit::textChanged, this, [this] { VeriKapat(); });
  connect(EditConn, &QLineEdit::textChanged, this, [this] { VeriKapat(); });

  // Without an open connection the form still builds, with the price type box left empty.
  if (m_dm && m_dm->AppConnection.Connected()) {
    cxComboyaYukleDB(*m_dm, EditFiyatTuru, QStringLiteral("TBL_FIYAT_TURU"), QStringLiteral("REF"),
                     QStringLiteral("ADI"), QString(), QStringLiteral("REF"));
    if (EditFiyatTuru->count() > 0)
      EditFiyatTuru->setCurrentIndex(0);
  }
}

// The destructor is defined here because the header only forward declares Soap::TSoapClient, and
// unique_ptr needs the complete type to delete it.
TFormFiyatYukleF::~TFormFiyatYukleF() = default;

int TFormFiyatYukleF::VeriSatirSayisi() const
{
  return m_veri->rowCount();
}

void TFormFiyatYukleF::Log(const QString& text)
{
  MemoLog->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + text);
}

// A stop during a load: its transaction is rolled back whole.
static const QString kFiyatYukleDurduruldu = QStringLiteral("İşlem durduruldu! Fiyatlar değiştirilmedi.");

void TFormFiyatYukleF::VeriKapat()
{
  // clear() removes the headers along with the rows, so each read has to set them again.
  m_veri->clear();
  ActionYukle->setEnabled(false);
}

QString TFormFiyatYukleF::SutKoduDuzenle(const QString& Kod)
{
  if (Kod.size() == 6 && !Kod.contains(QLatin1Char('.')))
    return Kod.left(3) + QLatin1Char('.') + Kod.mid(3);
  return Kod;
}

bool TFormFiyatYukleF::FiyatOku(const QVariant& v, double& fiyat)
{
  // Numeric values skip the text rules below, where a point or a comma could be read in two ways.
  // The finite test still applies to them.
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
    fiyat = v.toDouble();
    return std::isfinite(fiyat);
  }
  QString t = v.toString().trimmed();
  t.remove(QLatin1Char(' '));
  // A comma decides how points are read: "1.234,50" becomes "1234.50", while "1234.50" without a
  // comma keeps its point as the decimal sign.
  if (t.contains(QLatin1Char(','))) {
    // Turkish writing: points group the thousands, the comma starts the fraction.
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
  }
  // "nan" and "inf" read as numbers, but no price is one.
  bool ok = false;
  fiyat = t.toDouble(&ok);
  return ok && std::isfinite(fiyat);
}

int TFormFiyatYukleF::SutTuruSinifi(int Turu)
{
  // The table is indexed by type minus one: type 1 gives class 0 and type 4 gives class 13. Class
  // 0 is a real class, which is why an unknown type is answered with -1.
  static const int k[] = {0, 8, 5, 13, 11, 9, 2, 1, 19, 12};
  return Turu >= 1 && Turu <= 10 ? k[Turu - 1] : -1;
}

bool TFormFiyatYukleF::TarihVarmi(QDate& tarih)
{
  // No value and an invalid date are separate cases with separate messages: nothing entered, or a
  // text that is no date. The caller's variable is written only when the result is true.
  const std::optional<QDate> d = TarihKutusu(EditTarih);
  if (!d) {
    EditTarih->setFocus();
    Prompter().Error(QStringLiteral("Fiyat tarihi girilmemiş!"));
    return false;
  }
  if (!d->isValid()) {
    EditTarih->setFocus();
    Prompter().Error(QStringLiteral("Tarih: geçerli bir tarih yazın (gg.aa.yyyy)."));
    return false;
  }
  tarih = *d;
  return true;
}

QString TFormFiyatYukleF::BaglantiSor(const QString& current)
{
  // In place of a platform's connection editor: the parts of the program's own connection
  // string, the password in a masked box. The server box takes what the settings take: one
  // server, "server:port", or a primary and its standby ("ana:5432,yedek:5433").
  const TConnectParams p = TConnectParams::Parse(current);
  QString sunucular = p.Host;
  // Hosts and ports are paired by position: "ana,yedek" with "5432,5433" becomes
  // "ana:5432,yedek:5433". A host without a matching port stays bare.
  if (!p.Ports.isEmpty()) {
    const QStringList hosts = p.Host.split(QLatin1Char(','));
    const QStringList ports = p.Ports.split(QLatin1Char(','));
    QStringList each;
    for (qsizetype i = 0; i < hosts.size(); ++i) {
      const QString port = i < ports.size() ? ports[i].trimmed() : QString();
      // An IPv6 address contains colons itself, so it is put in brackets before a port is added:
      // "::1" with 5432 becomes "[::1]:5432".
      const QString host = hosts[i].contains(QLatin1Char(':')) ? QLatin1Char('[') + hosts[i] + QLatin1Char(']') : hosts[i];
      each << (port.isEmpty() ? host : host + QLatin1Char(':') + port);
    }
    sunucular = each.join(QLatin1Char(','));
  }
  QDialog d(this);
  d.setObjectName(QStringLiteral("BaglantiDizesi"));
  d.setWindowTitle(QStringLiteral("Bağlantı Dizesi"));
  auto* f = new QFormLayout(&d);
  auto* host = new QLineEdit(sunucular, &d);
  host->setObjectName(QStringLiteral("EditSunucu"));
  host->setToolTip(SunucuKutusuIpucu());
  auto* port = new QSpinBox(&d);
  port->setObjectName(QStringLiteral("EditPort"));
  port->setRange(0, 65535);
  port->setSpecialValueText(QStringLiteral("(varsayılan)"));
  // When the ports already stand beside the servers, this box shows 0, its "(varsayılan)" text,
  // and no separate port pair is written on accepting.
  port->setValue(p.Ports.isEmpty() ? p.Port : 0);
  port->setToolTip(QStringLiteral("Kendi portu yazılmamış sunucuların portu"));
  auto* hedef = BaglanilacakSunucuKutusu(&d);
  // What the string itself names; the default a list of servers gets is left unwritten.
  const bool yazili = KorConnectPairs(current).contains(
      std::pair<QString, QString>(QStringLiteral("target_session_attrs"), p.TargetSessionAttrs));
  hedef->setCurrentText(yazili ? p.TargetSessionAttrs : QString());
  auto* db = new QLineEdit(p.Database, &d);
  db->setObjectName(QStringLiteral("EditVeritabani"));
  auto* user = new QLineEdit(p.User, &d);
  user->setObjectName(QStringLiteral("EditKullanici"));
  auto* pass = new QLineEdit(p.Password, &d);
  pass->setObjectName(QStringLiteral("EditSifre"));
  pass->setEchoMode(QLineEdit::Password);
  f->addRow(QStringLiteral("Sunucu"), host);
  f->addRow(QStringLiteral("Port"), port);
  f->addRow(QStringLiteral("Bağlanılacak sunucu"), hedef);
  f->addRow(QStringLiteral("Veritabanı"), db);
  f->addRow(QStringLiteral("Kullanıcı"), user);
  f->addRow(QStringLiteral("Şifre"), pass);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
  // Exactly one colon left in a host marks a port that was not understood; an IPv6 address has at
  // least two and passes. The return comes before accept(), so the dialog stays open with what was
  // typed.
  connect(buttons, &QDialogButtonBox::accepted, &d, [&d, host] {
    // A port no server listens on is refused here, naming the box, not by the connection later.
    for (const TServerAddress& a : KorServerList(host->text()))
      if (a.Port > 65535 || a.Host.isEmpty() || a.Host.count(QLatin1Char(':')) == 1) {
        Prompter().Error(QStringLiteral("\"Sunucu\": \"%1\" geçerli bir sunucu ya da port değil.").arg(host->text().trimmed()));
        host->setFocus();
        return;
      }
    d.accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  f->addRow(buttons);
  // Cancelling gives an empty string and discards every edit made in the dialog.
  if (d.exec() != QDialog::Accepted)
    return QString();
  QString s;
  // The servers as written: the connection reads each one's port from them (KorServerList).
  if (!host->text().trimmed().isEmpty())
    s += KorConnectPair(QStringLiteral("host"), host->text().trimmed());
  if (port->value() > 0)
    s += KorConnectPair(QStringLiteral("port"), QString::number(port->value()));
  if (!hedef->currentText().trimmed().isEmpty())
    s += KorConnectPair(QStringLiteral("target_session_attrs"), hedef->currentText().trimmed());
  // The database pair is written without a test for an empty box, unlike the optional parts around
  // it.
  s += KorConnectPair(QStringLiteral("dbname"), db->text().trimmed());
  if (!user->text().trimmed().isEmpty())
    s += KorConnectPair(QStringLiteral("user"), user->text().trimmed());
  // The password is not trimmed, since spaces at its ends may belong to it.
  if (!pass->text().isEmpty())
    s += KorConnectPair(QStringLiteral("password"), pass->text());
  return s;
}

void TFormFiyatYukleF::ActionGosterExecute()
{
  // The old rows go first, so each early return below leaves an empty preview and a disabled load
  // action.
  VeriKapat();
  TKorBeklemeImleci bekle;
  try {
    // The connection string wins when both source boxes are filled; the workbook is read only if
    // this box is blank.
    if (!EditConn->text().trimmed().isEmpty()) {
      QDate tarih;
      if (!TarihVarmi(tarih))
        return;
      // The other installation's prices of the chosen date and type, on a connection of its
      // own that is closed again when the rows are read.
      TKorConnection cnn(QStringLiteral("fiyat-yukle"));
      cnn.SetConnectionString(EditConn->text().trimmed());
      cnn.Open();
      // The aliases give the result the same KODU, ISLEM_ADI and FIYAT headers a workbook has, so
      // the load can treat both sources alike. The cast to date also finds prices stored with a
      // time of day.
      QSqlQuery q = cnn.Exec(QStringLiteral("select F.*, F.KURUM_FIYAT as FIYAT, H.HIZMET_GRUP_REF, H.KOD as KODU, "
                                            "H.ACK as ISLEM_ADI, '' as ACIKLAMA\n"
                                            "from TBL_HIZMET_FIYAT F join TBL_HIZMET H on H.REF = F.HIZMET_REF\n"
                                            "where CAST(F.TRH AS date) = ? and F.FIYAT_TURU = ?\norder by H.KOD, F.REF"),
                             {tarih, EditFiyatTuru->currentData(KorValueRole)});
      const QList<TResultColumn> r = KorResultColumns(q);
      QStringList headers;
      for (const TResultColumn& c : r)
        headers << c.Name.toUpper();
      m_veri->setHorizontalHeaderLabels(headers);
      while (q.next()) {
        QList<QStandardItem*> items;
        for (int c = 0; c < int(r.size()); ++c) {
          auto* it = new QStandardItem(GosterilenMetin(headers[c], q.value(c)));
          // The load takes the price from this value, so the way a cell is displayed cannot change
          // the amount.
          it->setData(q.value(c), Qt::UserRole);
          items << it;
        }
        m_veri->appendRow(items);
      }
      cnn.Close();
    } else if (EditExcelFile->text().trimmed().isEmpty()) {
      Prompter().Error(kKaynakYok);
      return;
    } else {
      const TKorWorkbook wb = TKorWorkbook::Open(EditExcelFile->text().trimmed());
      const QStringList sheets = wb.SheetNames();
      if (sheets.isEmpty()) {
        Prompter().Error(QStringLiteral("Bu Excel tablosunda hiç sayfa yok!"));
        return;
      }
      // Only the first sheet is read; further sheets are ignored.
      const TKorWorkbookSheet sheet = wb.Sheet(sheets.first());
      // The results are not used: the lookup is made so that a missing column fails before any row
      // is shown. ACIKLAMA is not asked for, because the load does not read it.
      for (const char* c : {"KODU", "ISLEM_ADI", "FIYAT"})
        sheet.Column(QLatin1String(c));  // names the missing column
      m_veri->setHorizontalHeaderLabels(sheet.Headers());
      for (int i = 0; i < sheet.RowCount(); ++i) {
        QList<QStandardItem*> items;
        const QStringList& satir = sheet.Row(i);
        for (int c = 0; c < satir.size(); ++c) {
          const QString& v = satir[c];
          // value(c) gives an empty header for a cell beyond the last one, so a row longer than
          // the header row is still shown.
          auto* it = new QStandardItem(GosterilenMetin(sheet.Headers().value(c), v));
          it->setData(v, Qt::UserRole);
          items << it;
        }
        m_veri->appendRow(items);
      }
    }
  } catch (const EKorError& e) {
    // Rows added before the failure are removed, so a half-read list cannot be loaded.
    VeriKapat();
    Prompter().Error(KorUserMessage(e));
    return;
  }
  cxGrid->resizeColumnsToContents();
  // Columns fit their contents up to 100 pixels, which keeps long service names from pushing the
  // price out of view.
  for (int c = 0; c < m_veri->columnCount(); ++c)
    cxGrid->setColumnWidth(c, qMin(cxGrid->columnWidth(c), 100));
  // Only a complete read gets here, though it may have found no rows.
  ActionYukle->setEnabled(true);
}

// Returns the key of the service with this code, creating the service if there is none. A SutTuru
// of zero or more also asks for a service group, while a negative one leaves the group alone. The
// statements run on the caller's connection and therefore inside its transaction.
int TFormFiyatYukleF::HizmetBulEkle(const QString& KodIn, const QString& Ack, int SutTuru)
{
  TKorConnection& cnn = m_dm->AppConnection;
  // Searching and inserting both use the pointed form, so "530010" and "530.010" lead to the same
  // service.
  const QString kod = SutKoduDuzenle(KodIn);
  // -1 stands for "not found" until the select or GetREF supplies a key. If several services share
  // the code, the lowest REF is taken.
  int ref = -1;
  QVariant grup;
  {
    QSqlQuery q = cnn.Exec(QStringLiteral("select REF, HIZMET_GRUP_REF from TBL_HIZMET where KOD = ? order by REF limit 1"),
                           {kod});
    if (q.next()) {
      ref = q.value(0).toInt();
      grup = q.value(1);
    }
  }
  if (ref < 0) {
    ref = m_dm->GetREF(QStringLiteral("TBL_HIZMET"));
    // A service has a name, as the service screen asks for one: a row without one is named
    // by its code, to be renamed there.
    QString ack = Ack.trimmed();
    if (ack.isEmpty()) {
      ack = kod;
      Log(QStringLiteral("%1 kodlu hizmetin adı yok: kodu ad olarak yazıldı.").arg(kod));
    }
    // The columns' defaults give it what every new service starts with: active (DURUM 0), so
    // the visit record finds it, and SağlıkNet and MSVS states 9.
    cnn.Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK) values (?, ?, ?)"), {ref, kod, ack});
  }
  // The load from the preview passes -1, as its rows carry no SUT type, and ends here.
  if (SutTuru < 0)
    return ref;
  // A group the service already has is kept, even if its SUT type suggests another. A reference to
  // a group that no longer exists is treated like no group.
  if (!grup.isNull() &&
      cnn.Scalar(QStringLiteral("select count(*) from TBL_HIZMET_GRUP where REF = ?"), {grup}).toInt() > 0)
    return ref;
  // An unknown type does not stop the load: the service is kept and its price is still written by
  // the caller.
  const int sinif = SutTuruSinifi(SutTuru);
  if (sinif < 0) {
    Log(QStringLiteral("SUT türü %1 bir hizmet sınıfına karşılık gelmiyor: hizmet grupsuz kaydedildi.").arg(SutTuru));
    return ref;
  }
  const QString ack = SabitListe(SabitTurHizmetSinifi).value(sinif);
  // The group is looked up by the class name, so the first service of a class creates the group
  // and later ones find it.
  QVariant g = cnn.Scalar(QStringLiteral("select REF from TBL_HIZMET_GRUP where ACK = ? order by REF limit 1"), {ack});
  if (g.isNull()) {
    // Its code is its key in six digits, or the next number free when a group typed on the
    // screen has that code: a group code is used once, whatever its letters' case.
    const int yeni = m_dm->GetREF(QStringLiteral("TBL_HIZMET_GRUP"));
    // Key 42 gives the code "000042".
    const auto kodu = [](int r) { return QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')); };
    int no = yeni;
    // Only the code moves on: if "000042" is taken, "000043" is tried next, while the row's key
    // stays 42.
    while (cnn.Scalar(QStringLiteral("select count(*) from TBL_HIZMET_GRUP where upper(KOD) = upper(?)"), {kodu(no)}).toInt() > 0)
      ++no;
    cnn.Exec(QStringLiteral("insert into TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) values (?, ?, ?, ?)"), {yeni, kodu(no), ack, sinif});
    g = yeni;
  }
  cnn.Exec(QStringLiteral("update TBL_HIZMET set HIZMET_GRUP_REF = ? where REF = ?"), {g, ref});
  return ref;
}

// Stores one price, identified by service, date and price type. The update writes the same fixed
// values as the insert, so the KISI_FIYAT columns of an existing row go back to 0 and its KDV to
// 8.
void TFormFiyatYukleF::FiyatYaz(int HizmetRef, const QDate& Tarih, int FiyatTuru, double Fiyat)
{
  TKorConnection& cnn = m_dm->AppConnection;
  // Prices are stored at midnight, and the lookup below compares the full timestamp with it.
  const QDateTime trh(Tarih, QTime(0, 0));
  const QVariant var = cnn.Scalar(QStringLiteral("select REF from TBL_HIZMET_FIYAT where HIZMET_REF = ? and TRH = ? "
                                                 "and FIYAT_TURU = ? order by REF desc limit 2"),
                                  {HizmetRef, trh, FiyatTuru});
  if (!var.isNull()) {
    // Unticked, a price already there for that day and type stays as it is.
    if (!CheckBoxGuncelle->isChecked())
      return;
    cnn.Exec(QStringLiteral("update TBL_HIZMET_FIYAT set HIZMET_REF = ?, TRH = ?, FIYAT_TURU = ?, KURUM_FIYAT = ?, "
                            "KISI_FIYAT = 0, KISI_FIYAT_CALISAN = 0, KISI_FIYAT_EMEKLI = 0, "
                            "KISI_FIYAT_SGK_PERSONELI = 0, KDV = 8 where REF = ?"),
             {HizmetRef, trh, FiyatTuru, Fiyat, var});
    return;
  }
  cnn.Exec(QStringLiteral("insert into TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT, "
                          "KISI_FIYAT_CALISAN, KISI_FIYAT_EMEKLI, KISI_FIYAT_SGK_PERSONELI, KDV) "
                          "values (?, ?, ?, ?, ?, 0, 0, 0, 0, 8)"),
           {m_dm->GetREF(QStringLiteral("TBL_HIZMET_FIYAT")), HizmetRef, trh, FiyatTuru, Fiyat});
}

void TFormFiyatYukleF::ActionYukleExecute()
{
  // This method is public and can be called without the action, so the enabled state is tested
  // here as well.
  if (YenidenBasildi() || !ActionYukle->isEnabled())
    return;
  QDate tarih;
  if (!TarihVarmi(tarih))
    return;
  if (!Prompter().Confirm(QStringLiteral("Fiyat yükleme/güncelleme yapmak istiyor musunuz?")))
    return;
  const int tur = EditFiyatTuru->currentData(KorValueRole).toInt();
  // Finds a column by its header, ignoring case, so the order of the columns does not matter. It
  // throws EKorError when the header is absent and must therefore be called inside the try block
  // below.
  auto column = [this](const char* name) {
    for (int c = 0; c < m_veri->columnCount(); ++c)
      if (m_veri->horizontalHeaderItem(c)->text().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
        return c;
    throw EKorError(QStringLiteral("Yüklenen verilerde %1 sütunu yok.").arg(QLatin1String(name)));
  };
  TKorBeklemeImleci bekle;
  // The callback held by toplu writes to this variable by reference, so it has to be declared
  // first in order to outlive it.
  bool durdur = false;
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, ActionYukle);
  // One transaction for the whole list: a failing or stopped row leaves the prices as they were.
  TKorTransaction islem(*m_dm);
  try {
    const int cKod = column("KODU"), cAdi = column("ISLEM_ADI"), cFiyat = column("FIYAT");
    for (int r = 0; r < m_veri->rowCount(); ++r) {
      // Handling events once per row lets a press on stop get through. The flag is read right
      // after, so a stop takes effect between two rows and not in the middle of one.
      OlaylariIsle();
      if (durdur)
        throw EKorDurduruldu();
      // A row without a code is skipped silently, which lets blank lines in a sheet pass.
      const QString kod = m_veri->item(r, cKod)->text().trimmed();
      if (kod.isEmpty())
        continue;
      const QString adi = m_veri->item(r, cAdi)->text().trimmed();
      Log(kod + QStringLiteral(" - ") + adi);
      // This comes before the price is looked at, so a row with an empty price still creates its
      // service.
      const int hizmet = HizmetBulEkle(kod, adi, -1);
      const QVariant f = m_veri->item(r, cFiyat)->data(Qt::UserRole);
      if (f.isNull() || f.toString().trimmed().isEmpty())
        continue;
      double fiyat = 0;
      // Unlike an empty price, an unreadable one ends the whole load. The number in the message
      // counts data rows from 1, without the header row.
      if (!FiyatOku(f, fiyat))
        throw EKorError(QStringLiteral("%1. satırın fiyatı okunamadı: \"%2\"").arg(r + 1).arg(f.toString()));
      FiyatYaz(hizmet, tarih, tur, fiyat);
    }
    islem.Commit();
  } catch (const EKorError& e) {
    // The rollback comes before the messages, so the transaction is not held open while a box
    // waits for the user.
    islem.Rollback();
    // A stop arrives as a kind of EKorError and shares the rollback, but is reported as
    // information and not as an error.
    if (dynamic_cast<const EKorDurduruldu*>(&e)) {
      toplu.KendiSoyler();
      Log(kFiyatYukleDurduruldu);
      Prompter().Info(kFiyatYukleDurduruldu);
      return;
    }
    Log(KorUserMessage(e));
    Prompter().Error(KorUserMessage(e));
    return;
  }
  // After success the preview is emptied, which also disables the action, so the same rows are not
  // written again by a second press. After an error they stay for another try.
  VeriKapat();
  Prompter().Info(QStringLiteral("Fiyat yükleme işlemi tamamlandı."));
}

void TFormFiyatYukleF::ActionYukleMeduladanExecute()
{
  if (YenidenBasildi())
    return;
  QDate tarih;
  if (!TarihVarmi(tarih))
    return;
  if (!Prompter().Confirm(QStringLiteral("Medula'dan fiyat yükleme/güncelleme yapmak istiyor musunuz?")))
    return;
  const int tur = EditFiyatTuru->currentData(KorValueRole).toInt();
  TKorBeklemeImleci bekle;
  bool durdur = false;
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, ActionYukleMeduladan);
  // The log hooks belong to this call only.
  struct TKancaBirak {
    Soap::TSoapClient& c;
    // The destructor runs on every way out, exceptions included, so the client, which lives as
    // long as the form, does not keep hooks from an earlier call.
    ~TKancaBirak()
    {
      c.OnBeforeExecute = {};
      c.OnAfterExecute = {};
    }
  } kancalar{*m_client};
  // Left empty until the answer has arrived and been checked, so no transaction stays open during
  // the call to the service.
  std::optional<TKorTransaction> islem;
  try {
    const int tesis = CurrentParam.M3_Tesis_Kodu;
    auto svc = yardimciIslemlerWS::GetYardimciIslemler(false, CurrentParam.M3_YardimciIslemlerWS, m_client.get());
    m_client->UserName = QString::number(tesis);
    m_client->Password = CurrentParam.M3_Password;
    // The hooks have to be in place before guncelSutKodlari is called. They only read the message,
    // and XmlSatirlari masks the passwords before it reaches the log.
    m_client->OnBeforeExecute = [this](const QString&, QByteArray& request) {
      Log(Soap::RequestHeading() + QStringLiteral("\n\n") + XmlSatirlari(request) + QLatin1Char('\n'));
    };
    m_client->OnAfterExecute = [this](const QString&, QByteArray& answer) {
      Log(Soap::AnswerHeading() + QStringLiteral("\n\n") + XmlSatirlari(answer) + QLatin1Char('\n'));
    };
    AddMedulaSecurityHeader(*svc, tesis, CurrentParam.M3_Password);
    yardimciIslemlerWS::guncelSutSorguGirisDVO giris;
    giris.setSaglikTesisKodu(tesis);
    const auto cevap = svc->guncelSutKodlari(giris);
    // Only a code that reads as the number 0 is success, so "0000" passes too. An empty or
    // non-numeric code is a failure even though toInt would return 0 for it.
    bool sayi = false;
    const int kod = cevap->sonucKodu().trimmed().toInt(&sayi);
    if (!sayi || kod != 0)
      throw EKorError(QStringLiteral("MEDULA: (") + cevap->sonucKodu() + QStringLiteral(") ") + cevap->sonucMesaji());
    const int n = cevap->sutKodlariCount();
    Log(QStringLiteral("*** BULUNAN SUT KODLARI (%1 Adet) ***").arg(n));
    Log(QString());
    islem.emplace(*m_dm);
    for (int i = 0; i < n; ++i) {
      OlaylariIsle();
      if (durdur)
        throw EKorDurduruldu();
      const auto* s = cevap->sutKodlari(i);
      Log(QStringLiteral("SUT Kodu: ") + s->sutKodu());
      Log(QStringLiteral("Hizmet Adı: ") + s->adi());
      Log(QStringLiteral("Fiyat: ") + KorFormatFloat(QStringLiteral(",0.00"), s->fiyat()));
      Log(QStringLiteral("Türü: ") + QString::number(s->turu()));
      Log(QString());
      // Here the SUT type is known and passed on, so a service without a valid group is given one.
      const int hizmet = HizmetBulEkle(s->sutKodu().trimmed(), s->adi().trimmed(), s->turu());
      // The price arrives as a number and needs no FiyatOku; a price of 0 is written like any
      // other.
      FiyatYaz(hizmet, tarih, tur, s->fiyat());
    }
    islem->Commit();
    Log(QStringLiteral("*** SUT KODU LİSTESİ SONU ***"));
    Log(QString());
  } catch (const EKorError& e) {
    // The failure may have come before the transaction began, for instance from the service's
    // result code; then there is nothing to undo.
    if (islem)
      islem->Rollback();
    if (dynamic_cast<const EKorDurduruldu*>(&e)) {
      toplu.KendiSoyler();
      Log(kFiyatYukleDurduruldu);
      Prompter().Info(kFiyatYukleDurduruldu);
      return;
    }
    Log(KorUserMessage(e));
    Prompter().Error(KorUserMessage(e));
    return;
  }
  // The preview is not touched by this load, so rows shown from another source remain there and
  // can still be loaded.
  Prompter().Info(QStringLiteral("Fiyat yükleme işlemi tamamlandı."));
}
