/*
 * Lists the ICD codes, searches them while the user types and fills the table from a workbook or
 * from the SKRS service. Typing reaches ActionBulExecute through Timer1; it turns the text into a
 * condition with parameters and leaves the query to the base list. The two imports share
 * m_aktariliyor and m_durdur: the stop callback sets m_durdur and the loops read it after letting
 * events through. The workbook import writes inside one transaction through the data module, while
 * the service import saves code by code through a hidden edit form.
 */
#include "IcdTanimG.h"
#include "KorGridHeader.h"

#include "CurrentParam.h"
#include "DM.h"
#include "IcdTanimF.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "KorWorkbook.h"
#include "SKRSKodlari.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QScopeGuard>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

TIBROVA_REGISTER_SCREEN(TFormIcdTanimG)

namespace {

// The four columns shown first; the key and the two group columns are read but hidden.
struct TColumn {
  // Must be a column name of kSelect, since captions and widths are assigned by it.
  const char* field;
  const char* caption;
};
// The order has to match the start of kSelect, because hiding goes by position: with four entries
// here, the columns at indexes 4 to 7 (REF, GRUP, FTR_GRUP, SEC) are hidden. A column added here
// must also move forward in the select.
const TColumn kColumns[] = {{"GRUP_KODU", "Grup Kodu"}, {"KOD", "Kodu"}, {"ACK", "Açıklama"}, {"BZBH", "BZBH"}};
constexpr int kShownColumns = int(std::size(kColumns));
const QString kSelect =
    QStringLiteral("select GRUP_KODU, KOD, ACK, BZBH, REF, GRUP, FTR_GRUP, SEC from TBL_ICD_KODLARI");

// Typed text as a LIKE pattern piece: its own "%" and "_" match only themselves.
QString LikeText(const QString& s)
{
  QString r = s;
  // The backslash is doubled first; done last, it would also double the ones put before "%" and
  // "_". The text 5%_A becomes 5\%\_A.
  r.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  r.replace(QLatin1Char('%'), QStringLiteral("\\%"));
  r.replace(QLatin1Char('_'), QStringLiteral("\\_"));
  return r;
}

}  // namespace

TFormIcdTanimG::TFormIcdTanimG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormIcdTanimG"));
  setWindowTitle(QStringLiteral("ICD Tanımlanımları"));
  QueryG.SQL = kSelect;
  TableName = QStringLiteral("TBL_ICD_KODLARI");
  if (Dm()) {
    // The select is set again after this call, so the column order that the hiding relies on holds
    // whatever QueryEsitle leaves in QueryG.
    Dm()->QueryEsitle(Dm()->Icd_Tanim, QueryG);
    QueryG.SQL = kSelect;
  }
  Siralama = QStringLiteral("KOD");
  AutoOpenOnShow = false;  // opening the screen reads no rows
  DB_MaxRecords = kSatirSiniri;
  ShiftMaxRecords = kShiftSatirSiniri;
  AramaBeklemesi = 0;  // the list's own one-second tick decides when typing searches
  for (const TColumn& c : kColumns)
    QueryGSrc->SetCaption(QLatin1String(c.field), QString::fromUtf8(c.caption));
  // The description is what a reader looks for: it gets the room, not the last column.
  ListeSutunlari(this, {{"GRUP_KODU", "Grup Kodu", 90}, {"KOD", "Kodu", 80}, {"ACK", "Açıklama", 520}, {"BZBH", "BZBH"}});
  KorSutunTasarimi(DBGrid, [this] {
    for (int c = kShownColumns; c < QueryGSrc->columnCount(); ++c)
      DBGrid->setColumnHidden(c, true);
  });

  // The callback is given m_araniyor, the same flag that ActionBulExecute hands to TYazilanArama,
  // so the timed search and a search already running see one state.
  Timer1 = YazmaBeklemesi(this, EditArama, SonTusaBasma, kYazmaBeklemesiMs, [this] { BeklemeAramasi(m_araniyor); });

  ActionExceldenYukleme = MakeAction(this, "ActionExceldenYukleme", QStringLiteral("Excel'den"),
                                     QStringLiteral("ICD10.XLS veya ICD10.XLSX dosyasındaki kodları ekle"));
  ActionSnetGuncelleme = MakeAction(this, "ActionSnetGuncelleme", QStringLiteral("SNet'ten Yükle"),
                                    QStringLiteral("ICD tanımlarını Sağlık Net sisteminden güncelle"));
  connect(ActionExceldenYukleme, &QAction::triggered, this, [this] { ActionExceldenYuklemeExecute(); });
  connect(ActionSnetGuncelleme, &QAction::triggered, this, [this] { ActionSnetGuncellemeExecute(); });
  ToolBar1->addSeparator();
  PopupMenu1->addSeparator();
  for (QAction* a : {ActionExceldenYukleme, ActionSnetGuncelleme}) {
    ToolBar1->addAction(a);
    PopupMenu1->addAction(a);
  }
  PanelFilter->show();
  setFocusProxy(EditArama);
  EditArama->setFocus();
}

TFormIcdTanimG::~TFormIcdTanimG() = default;

// Builds the condition anew for each search. For the text J1 the code is matched against J1% and
// the description against %J1%. With an empty box no text condition is left, and the base list
// searches without one.
void TFormIcdTanimG::ActionBulExecute(bool Tamami)
{
  const TYazilanArama arama(*this, m_araniyor, Timer1);
  // The box is in Turkish capitals: the code from its start, the text anywhere.
  const QString text = EditArama->text().trimmed();
  // Both parameters go before the text is looked at; otherwise an emptied box would leave values
  // behind that the SQL no longer names.
  QueryG.Params.remove(QStringLiteral("ICD_KOD"));
  QueryG.Params.remove(QStringLiteral("ICD_ACK"));
  EkSartlar.clear();
  if (!text.isEmpty()) {
    // The parentheses keep the OR together when this is joined with other conditions.
    EkSartlar = QStringLiteral("(upper(KOD) LIKE :ICD_KOD OR upper(ACK) LIKE :ICD_ACK)");
    QueryG.SetParam(QStringLiteral("ICD_KOD"), LikeText(text) + QLatin1Char('%'));
    QueryG.SetParam(QStringLiteral("ICD_ACK"), QLatin1Char('%') + LikeText(text) + QLatin1Char('%'));
  }
  TFormQueryG_V11::ActionBulExecute(Tamami);
}

TFormIcdTanimF* TFormIcdTanimG::GizliDuzenleme()
{
  // Made at the first service import and reused by later ones. The list is its parent, so Qt
  // deletes it together with the list.
  if (!m_gizliF)
    m_gizliF = new TFormIcdTanimF(this);
  return m_gizliF;
}

// Adds the workbook rows whose code is not in the table yet; the text of a code already there is
// not changed. A stop leaves the loop and still commits, a database refusal rolls the whole import
// back, and a row refused for another reason is skipped and reported at the end.
void TFormIcdTanimG::ActionExceldenYuklemeExecute()
{
  if (YenidenBasildi())  // the second press stops the running import
    return;
  if (!Prompter().Confirm(QStringLiteral(
          "Bu işlem Tibrova klasöründe bulunan ICD10.XLS veya ICD10.XLSX dosyasındaki ICD kodlarını veritabanına ekler.")))
    return;
  m_aktariliyor = true;
  m_durdur = false;
  // A stop keeps the codes added before it; the guard says how far it got.
  TTopluIslem toplu(
      this, [this] { m_durdur = true; }, ActionExceldenYukleme);
  // Runs on every way out, the early return after an error included, so the screen does not stay
  // marked as importing. It is declared after toplu and therefore runs before toplu is destroyed.
  const auto sonu = qScopeGuard([this] {
    m_aktariliyor = false;
    DurumPaneliYaz(1, QString());
  });
  bool durduruldu = false;
  QStringList eklenmeyen;
  int eklenmeyenSayisi = 0;
  const int kEklenmeyenSiniri = 20;  // rows named one by one; the rest counted
  TKorTransaction islem(*Dm());
  try {
    QString dosya = CurrentParam.ProgDir + QStringLiteral("ICD10.XLS");
    // The .XLS file is looked for first; when both files exist, the .XLSX one is not read.
    if (!QFile::exists(dosya))
      dosya = CurrentParam.ProgDir + QStringLiteral("ICD10.XLSX");
    if (!QFile::exists(dosya))
      throw EKorError(QStringLiteral("Tibrova klasöründe ICD10.XLS veya ICD10.XLSX dosyası bulunamadı."));
    const TKorWorkbookSheet sayfa = TKorWorkbook::Open(dosya).Sheet(QStringLiteral("Sayfa1$"));
    const int kodSutunu = sayfa.Column(QStringLiteral("KOD"));
    const int ackSutunu = sayfa.Column(QStringLiteral("ACIKLAMA"));
    // The codes already there, read once.
    QSet<QString> mevcut;
    {
      // Codes are trimmed here and in the sheet loop, so blanks around them do not matter when the
      // two are compared. Upper and lower case do: the set holds exact strings.
      TKorQuery q(&Dm()->AppConnection);
      q.SQL = QStringLiteral("select KOD from TBL_ICD_KODLARI");
      q.Open();
      for (q.First(); !q.Eof(); q.Next())
        mevcut.insert(q.FieldByName(QStringLiteral("KOD")).AsString().trimmed());
    }
    const QStringList alanlar{QStringLiteral("KOD"), QStringLiteral("ACK")};
    // A row the rules refuse is left out and named at the end; the others are added.
    const auto satirAdi = [](const QString& kod, int i) {
      // i counts from 0 and is shown from 1, so i = 0 is told as the first code row.
      return QStringLiteral("\"%1\" kodlu satır (sayfanın %2. kod satırı)").arg(kod).arg(i + 1);
    };
    for (int i = 0; i < sayfa.RowCount(); ++i) {
      const QString kod = sayfa.Cell(i, kodSutunu).trimmed();
      DurumPaneliYaz(1, kod);
      toplu.Ilerleme(i, sayfa.RowCount());
      // Events go through before m_durdur is read, so a stop pressed while the previous row was
      // being written is noticed before this one is added.
      OlaylariIsle();
      if (m_durdur) {
        durduruldu = true;
        // Leaves only the loop: the commit below is still reached and keeps the rows added so far.
        break;
      }
      if (kod.isEmpty() || mevcut.contains(kod))
        continue;
      const QString ack = sayfa.Cell(i, ackSutunu).trimmed();
      const auto birak = [&](const QString& neden) {
        // Each refusal is counted, but just the first 20 are kept as text. With 25 refused rows
        // the closing message names 20 and says that 5 more were left out.
        if (++eklenmeyenSayisi <= kEklenmeyenSiniri)
          eklenmeyen << satirAdi(kod, i) + QStringLiteral(": ") + neden;
      };
      if (ack.isEmpty()) {
        birak(QStringLiteral("açıklaması boş."));
        continue;
      }
      // EDatabaseError is also an EKorError, so its handler has to come first. In the other order
      // a database refusal would be listed as a skipped row and the loop would go on in the failed
      // transaction.
      try {
        Dm()->KayitEkle(Dm()->Icd_Tanim, alanlar, {kod, ack});
      } catch (const EDatabaseError& e) {
        // The database's refusal ends the import: nothing of it stays.
        throw EKorError(satirAdi(kod, i) + QStringLiteral(" eklenemedi: ") + e.UserMessage());
      } catch (const EKorError& e) {
        birak(e.Message());
        continue;
      }
      // Remembered at once, so when the sheet has the same code twice the first row is added and
      // the later one is skipped.
      mevcut.insert(kod);
    }
    islem.Commit();
  } catch (const EKorError& e) {
    islem.Rollback();
    Prompter().Info(QStringLiteral("İşlem bitti!"));
    // A refusal met while adding a row arrives here already rewrapped with the row's name, as a
    // plain EKorError. The cast finds the database errors raised elsewhere, such as in the first
    // select or the commit.
    const auto* db = dynamic_cast<const EDatabaseError*>(&e);
    Prompter().Error(db ? db->UserMessage() : KorUserMessage(e));
    return;
  }
  if (!durduruldu)
    Prompter().Info(QStringLiteral("İşlem bitti!"));
  if (eklenmeyenSayisi > 0) {
    QString m = QStringLiteral("%1 satır eklenmedi:\n").arg(eklenmeyenSayisi) + eklenmeyen.join(QLatin1Char('\n'));
    if (eklenmeyenSayisi > eklenmeyen.size())
      m += QStringLiteral("\n… ve %1 satır daha.").arg(eklenmeyenSayisi - eklenmeyen.size());
    Prompter().Warning(m);
  }
  // A list that was never searched stays closed, in keeping with the screen opening without rows.
  if (QueryG.Active())
    KapatAc(true, -1);
}

// Reads the complete SKRS list first and only then begins to write, so a failed fetch changes
// nothing. Each code is then opened in the hidden edit form by KOD, gets its text from the
// service, and is saved through the same checks as a hand edit.
void TFormIcdTanimG::ActionSnetGuncellemeExecute()
{
  if (YenidenBasildi())
    return;
  if (!Prompter().Confirm(QStringLiteral("ICD tanımları sağlık net ana sisteminden okunacaktır!\nOnaylıyor musunuz?")))
    return;
  m_aktariliyor = true;
  m_durdur = false;
  // Each code saved on its own: a stop keeps the ones before it; the guard says how far.
  TTopluIslem toplu(
      this, [this] { m_durdur = true; }, ActionSnetGuncelleme);
  setCursor(Qt::WaitCursor);
  const auto sonu = qScopeGuard([this] {
    m_aktariliyor = false;
    DurumPaneliYaz(2, QString());
    unsetCursor();
  });
  TSKRSSonucList liste;
  try {
    // The callback is the way to stop during the fetch: it lets events through and throws
    // EKorDurduruldu once m_durdur is set, which unwinds out of SKRSKodlariGetir.
    liste = SKRSKodlariGetir(QString::fromLatin1(kSKRSIcd10SistemKodu), {}, [this] {
      OlaylariIsle();
      if (m_durdur)
        throw EKorDurduruldu();
    });
  } catch (const EKorDurduruldu&) {
    // A stop during the fetch ends without a message or a reload, as no code has been written yet.
    return;
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return;
  }
  bool durduruldu = false;
  TFormIcdTanimF* f = GizliDuzenleme();
  int yapilan = 0;
  for (const TDegerList& satir : std::as_const(liste.Degerler)) {
    // Counts rows received, not rows saved: the short and empty ones skipped below move the
    // progress on too.
    toplu.Ilerleme(yapilan++, int(liste.Degerler.size()));
    // The ICD-10 list gives the text first and the code second.
    if (satir.Deger.size() < 2)
      continue;
    const QString kod = satir.Deger.at(1).trimmed();
    const QString ack = satir.Deger.at(0).trimmed();
    DurumPaneliYaz(2, kod + QLatin1Char(' ') + ack);
    OlaylariIsle();
    if (m_durdur) {
      durduruldu = true;
      break;
    }
    if (kod.isEmpty())
      continue;
    // A refused code has shown its message through the edit screen; the next one follows.
    if (!f->KayitDegistir(QStringLiteral("KOD = :KOD"), true, {{QStringLiteral("KOD"), kod}}))
      continue;
    try {
      f->QueryF.FieldByName(QStringLiteral("KOD")).SetAsString(kod);
      f->QueryF.FieldByName(QStringLiteral("ACK")).SetAsString(ack);
      f->QueryFSrc->Refresh();
      // A refused save leaves the row in edit state; Cancel drops it so that the next
      // KayitDegistir does not start on top of it.
      if (!f->ActionKaydetExecute())
        f->QueryF.Cancel();
    } catch (const EKorError& e) {
      f->QueryF.Cancel();
      Prompter().Error(KorUserMessage(e));
    }
  }
  if (!durduruldu)
    Prompter().Info(QStringLiteral("ICD tanımlarının Sağlık Net sisteminden güncellenmesi sona erdi."));
  if (QueryG.Active())
    KapatAc(true, -1);
}
