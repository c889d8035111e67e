/*
 * Lists the rows of TBL_RANDEVU together with their patient, admission, admitting doctor and
 * service, and narrows them by a text and a date range. BaslangicSartlari holds the standing
 * condition (TIP > 0, or one patient's key), while each search rewrites EkSartlar and the query
 * parameters before KapatAc reopens the list. The first show closes the query and sets a default
 * date range, leaving the reading to a later search. The patient's key and name are handed on to
 * the entry form in FormF.
 */
#include "SeansG.h"

#include "KorGirdi.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "RandevuListeleri.h"
#include "ScreenRegistry.h"
#include "SeansF.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormSeansG)

namespace {
// The admitting doctor's name as it is shown and searched.
const QString kDoktorAdi = QStringLiteral("trim(coalesce(DR.ADISOYADI, '') || ' ' || coalesce(DR.SOYADI, ''))");

// The outer joins keep a session whose patient, admission or service row is missing. The doctor is
// reached through the admission (HK.DOKTOR_REF), not through the session's own DOKTOR_REF, so a
// session without an admission shows no doctor name.
QString SeansGListeSql()
{
  // Both texts go in with one arg call, so a percent sign inside the first is not taken for a
  // place marker.
  return QStringLiteral(
             "select %1 as TIP_ADI, TBL_KIMLIK.TCKIMLIK,\n"
             "  trim(coalesce(TBL_KIMLIK.ADI, '') || ' ' || coalesce(TBL_KIMLIK.SOYADI, '')) as HASTA_ADI,\n"
             "  %2 as DOKTOR_ADI, TBL_RANDEVU.*,\n"
             "  HK.TRH as MUAYENE_TRH, HK.DOKTOR_REF as MUAYENE_DOKTOR_REF, HK.ICD_KODLARI,\n"
             "  AH.HIZMET_REF, HZ.KOD as HIZMET_KOD, AH.HIZMET_ACK\n"
             "from TBL_RANDEVU\n"
             "left outer join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_RANDEVU.KIMLIK_REF\n"
             "left outer join TBL_HSTKABUL HK on HK.REF = TBL_RANDEVU.HSTKABUL_REF\n"
             "left outer join TBL_PERSONEL DR on DR.REF = HK.DOKTOR_REF\n"
             "left outer join TBL_ALINAN_HIZMET AH on AH.REF = TBL_RANDEVU.ALINAN_HIZMET_REF\n"
             "left outer join TBL_HIZMET HZ on HZ.REF = AH.HIZMET_REF")
      .arg(KodMetniSql(QStringLiteral("TBL_RANDEVU.TIP"), IslemTurleri()), kDoktorAdi);
}
// Stands while no patient is set. SetKimlikRef replaces it whole, so the list of one patient is
// not limited by TIP.
const QString kBaslangic = QStringLiteral("TBL_RANDEVU.TIP > 0");
}  // namespace

TFormSeansG::TFormSeansG(QWidget* parent, TDM* dm) : TFormQueryG(parent, dm)
{
  setObjectName(QStringLiteral("FormSeansG"));
  setWindowTitle(QStringLiteral("Seans Bilgileri"));
  AutoOpenOnShow = false;
  TableName = QStringLiteral("TBL_RANDEVU");
  QueryG.SQL = SeansGListeSql();
  BaslangicSartlari = kBaslangic;
  Siralama = QStringLiteral("TBL_RANDEVU.TRH, TBL_RANDEVU.REF");
  FormF = new TFormSeansF(this);
  if (Dm())
    Dm()->QueryEsitle(Dm()->Randevu, QueryG);

  // Qt triggers neither of two enabled actions that share a shortcut in one window, so F5 can
  // belong to this one alone.
  ActionBul = NewAction(this, "ActionBul", QStringLiteral("Bul"), QStringLiteral("Seansları bul"), QKeySequence(Qt::Key_F5));
  ActionYenile->setShortcut(QKeySequence());  // F5 finds by the search boxes here; the list's refresh takes a letter
  ActionTemizle = NewAction(this, "ActionTemizle", QStringLiteral("Temizle"), QStringLiteral("Arama bilgilerini temizle"));
  ActionDurum = NewAction(this, "ActionDurum", QStringLiteral("Durum"), QStringLiteral("Kayıt durumunu değiştir."));
  ActionDurum->setEnabled(false);  // no state change of its own is settled
  ActionBul->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  ActionTemizle->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
  ActionDurum->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(); });
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  ToolBar1->addSeparator();
  ToolBar1->addAction(ActionDurum);
  for (QAction* a : {ActionKayitKopyala, ActionKayitSec}) {
    a->setVisible(false);
    a->setEnabled(false);
  }

  auto* filtre = new QHBoxLayout(PanelFilter);
  filtre->setContentsMargins(6, 4, 6, 4);
  EditArama = new QLineEdit(PanelFilter);
  EditArama->setObjectName(QStringLiteral("EditArama"));
  EditArama->setPlaceholderText(QStringLiteral("TC kimlik, hasta adı veya doktor adı"));
  EditArama->setMinimumWidth(260);
  // Enter goes through the action, so disabling ActionBul stops it as well as the button.
  connect(EditArama, &QLineEdit::returnPressed, ActionBul, &QAction::trigger);
  EditIlkTarih = KorTarihKutusuYeni(PanelFilter, QStringLiteral("EditIlkTarih"));
  EditSonTarih = KorTarihKutusuYeni(PanelFilter, QStringLiteral("EditSonTarih"));
  filtre->addWidget(new QLabel(QStringLiteral("Arama"), PanelFilter));
  filtre->addWidget(EditArama, 1);
  filtre->addWidget(new QLabel(QStringLiteral("İlk Tarih"), PanelFilter));
  filtre->addWidget(EditIlkTarih);
  filtre->addWidget(new QLabel(QStringLiteral("Son Tarih"), PanelFilter));
  filtre->addWidget(EditSonTarih);
  for (QAction* a : {ActionBul, ActionTemizle}) {
    auto* b = new QToolButton(PanelFilter);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    filtre->addWidget(b);
  }
  PanelFilter->show();

  ListeSutunlari(this, {{"TIP_ADI", "İşlem Türü"},
                        {"TCKIMLIK", "TC Kimlik", 110},
                        {"HASTA_ADI", "Hasta Adı", 180},
                        {"DOKTOR_ADI", "Dokor Adı", 160},
                        {"TRH", "Tarih", 130},
                        {"SAAT", "Saat"},
                        {"GRUP_KODU1", "Grup Kodu 1"}});
  // TBL_RANDEVU.* brings in whatever columns the table has; a new one gets no caption here until
  // it is added to this list or the one above.
  for (const char* f : {"REF", "KIMLIK_REF", "GEL_NEDEN", "ACK", "DOKTOR_REF", "DURUM", "ADI", "SOYADI", "BOLUM_REF",
                        "TELEFON", "TIP", "HSTKABUL_REF", "ALINAN_HIZMET_REF", "GRUP_KODU2", "GRUP_KODU3", "GRUP_KODU4",
                        "GRUP_KODU5", "TRH_BITIS", "SOSYAL_GUVENCE_REF", "CIHAZ_REF", "MUAYENE_TRH", "MUAYENE_DOKTOR_REF",
                        "ICD_KODLARI", "HIZMET_REF", "HIZMET_KOD", "HIZMET_ACK"})
    QueryGSrc->SetCaption(QLatin1String(f), QStringLiteral(" "));
  resize(1000, 600);
}

// The cast is unchecked: it holds because the constructor puts a TFormSeansF into FormF.
TFormSeansF* TFormSeansG::SeansF() const { return static_cast<TFormSeansF*>(FormF); }

// A key of 0 or below brings back the general list. The text and dates of the last search stay in
// EkSartlar and go on applying to the new patient.
void TFormSeansG::SetKimlikRef(int ref)
{
  m_kimlikRef = ref;
  SeansF()->KimlikRef = ref;
  BaslangicSartlari = ref > 0 ? QStringLiteral("TBL_RANDEVU.KIMLIK_REF = %1").arg(ref) : kBaslangic;
  // The condition must be set before this reopening. A closed list stays closed and uses the
  // condition when it is next opened.
  if (QueryG.Active())
    KapatAc(true);
}

QString TFormSeansG::KimlikAdi() const { return SeansF()->KimlikAdi; }
void TFormSeansG::SetKimlikAdi(const QString& adi) { SeansF()->KimlikAdi = adi; }

void TFormSeansG::showEvent(QShowEvent* e)
{
  TFormQueryG::showEvent(e);
  // Qt sends a show event each time a hidden form returns; the flag keeps a later one from wiping
  // the search and its rows.
  if (!m_temizlendi) {
    m_temizlendi = true;
    ActionTemizleExecute();
  }
}

void TFormSeansG::ActionTemizleExecute()
{
  QueryG.Close();
  EditArama->clear();
  // The server's day is preferred, so a wrong clock on the workstation does not shift the range.
  // On 31 March the boxes read 1 March to 31 March.
  const QDate bugun = Dm() ? Dm()->ServerDate().date() : QDate::currentDate();
  EditSonTarih->setDate(bugun);
  EditIlkTarih->setDate(bugun.addDays(-30));
}

void TFormSeansG::ActionBulExecute()
{
  // Leaving here keeps the previous conditions, parameters and rows untouched.
  if (!KorTarihlerYerinde(this))
    return;
  // The always-true first term keeps the joined condition valid when every box is empty.
  QStringList sart{QStringLiteral("(1=1)")};
  // Parameters of the last search must go, since the new condition may no longer name them.
  QueryG.Params.clear();
  // Upper case, because the name columns are compared through upper(). Typing 123 finds the number
  // 45123678, but a name has to match in full unless a wildcard is typed, as in ALI%.
  const QString metin = AnsiUpperCaseTr(EditArama->text().trimmed());
  if (!metin.isEmpty()) {
    // The identity number contains the text; the names match it as typed, "%" included.
    sart << QStringLiteral("(TBL_KIMLIK.TCKIMLIK like '%' || :ARAMA1 || '%'"
                           " or upper(coalesce(TBL_KIMLIK.ADI, '') || ' ' || coalesce(TBL_KIMLIK.SOYADI, '')) like :ARAMA2"
                           " or upper(%1) like :ARAMA3)")
                .arg(kDoktorAdi);
    for (const char* p : {"ARAMA1", "ARAMA2", "ARAMA3"})
      QueryG.SetParam(QLatin1String(p), metin);
  }
  // An invalid date leaves its end of the range open.
  if (EditIlkTarih->date().isValid()) {
    sart << QStringLiteral("TBL_RANDEVU.TRH >= :ILKTARIH");
    QueryG.SetParam(QStringLiteral("ILKTARIH"), QDateTime(EditIlkTarih->date(), QTime(0, 0)));
  }
  if (EditSonTarih->date().isValid()) {
    // The last day is taken whole.
    sart << QStringLiteral("TBL_RANDEVU.TRH < :SONTARIH");
    // For 10 March the bound is 11 March 00:00, exclusive, so a session at 23:59 on the 10th is
    // still found.
    QueryG.SetParam(QStringLiteral("SONTARIH"), QDateTime(EditSonTarih->date().addDays(1), QTime(0, 0)));
  }
  EkSartlar = sart.join(QStringLiteral(" and "));
  // Runs from a signal, and Qt does not support exceptions passing through its event loop, so a
  // failed query ends here as a message.
  try {
    KapatAc(true);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}
