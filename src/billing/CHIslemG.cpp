/*
 * Shows account movements in a grid, finds them by date range and deletes them in small batches.
 * The constructor sets the query, search field, order and columns; a search turns the two date
 * boxes into a condition with bound values and leaves the rest to the base class. A deletion opens
 * each chosen row in a query of its own and deletes it there, with one transaction around them
 * all.
 */
#include "CHIslemG.h"

#include "KorGirdi.h"
#include "DM.h"
#include "KorDataModel.h"
#include "FaturaOrtak.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

TIBROVA_REGISTER_SCREEN(TFormCHIslemG)

namespace {
// Staff (30) and institution-unit (40) accounts keep other keys in CARI_REF: the patient is
// joined only for admission accounts.
const QString kSql = QStringLiteral(
    "select TBL_CHISLEM.*, HK.TRH AS HSTKABUL_TRH, K.TCKIMLIK AS HASTA_TCKIMLIK,\n"
    "  (K.ADI || ' ' || K.SOYADI) AS HASTA_ADSOY, OT.ACK AS ODEME_TUR_ACK,\n"
    "  (COALESCE(P.ADISOYADI, '') || ' ' || COALESCE(P.SOYADI, '')) AS VEZNEDAR_ADI\n"
    "from TBL_CHISLEM\n"
    "left outer join TBL_HSTKABUL HK on HK.REF = TBL_CHISLEM.CARI_REF and TBL_CHISLEM.TIP not in (30, 40)\n"
    "left outer join TBL_KIMLIK K on K.REF = HK.KIMLIK_REF\n"
    "left outer join TBL_ODEME_TUR OT on OT.REF = TBL_CHISLEM.ODEME_TUR_REF\n"
    "left outer join TBL_PERSONEL P on P.REF = TBL_CHISLEM.PERSONEL_REF");

}  // namespace

TFormCHIslemG::TFormCHIslemG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormCHIslemG"));
  setWindowTitle(QStringLiteral("Cari Hesap İşlemleri"));
  TableName = QStringLiteral("TBL_CHISLEM");
  if (Dm())
    Dm()->QueryEsitle(Dm()->CHIslem, QueryG);
  // Assigned after QueryEsitle, so this select stands whatever the template brought with it.
  QueryG.SQL = kSql;
  // A WHERE cannot use an alias of the select list, so the expression behind HASTA_ADSOY is
  // repeated here; the two must stay alike.
  AramaAlanlari = {QStringLiteral("(K.ADI || ' ' || K.SOYADI)")};
  Siralama = QStringLiteral("TBL_CHISLEM.REF DESC");
  // The class is named by text: the compiler does not notice if it is renamed.
  FormFClass = QStringLiteral("TFormCHIslemF");
  AutoOpenOnShow = false;

  // With another kind of layout l is null: the boxes are then not placed in a row, but they exist,
  // and the search can still read them.
  auto* l = qobject_cast<QHBoxLayout*>(PanelFilter->layout());
  EditIlkTrh = FaturaOrtak::TarihKutusu(PanelFilter, "EditIlkTrh", true);
  EditSonTrh = FaturaOrtak::TarihKutusu(PanelFilter, "EditSonTrh", true);
  if (l) {
    l->insertWidget(0, new QLabel(QStringLiteral("İlk Trh."), PanelFilter));
    l->insertWidget(1, EditIlkTrh);
    l->insertWidget(2, new QLabel(QStringLiteral("Son Trh."), PanelFilter));
    l->insertWidget(3, EditSonTrh);
  }
  // The range starts two days before the server's date, so 10 March gives 8 March. If that date
  // cannot be read, the box keeps its value and the screen still opens.
  if (Dm()) {
    try {
      EditIlkTrh->setDate(Dm()->ServerDate().date().addDays(-2));
    } catch (const EKorError&) {
    }
  }
  PanelFilter->show();

  ListeSutunlari(this, {{QStringLiteral("TIP"), QStringLiteral("İşl.Türü")},
                        {QStringLiteral("TRH"), QStringLiteral("Tarih")},
                        {QStringLiteral("SAAT"), QStringLiteral("Saat")},
                        {QStringLiteral("FIS"), QStringLiteral("Fiş No")},
                        {QStringLiteral("VEZNEDAR_ADI"), QStringLiteral("İşlemi Yapan")},
                        {QStringLiteral("BORC"), QStringLiteral("Borç")},
                        {QStringLiteral("ALACAK"), QStringLiteral("Alacak")},
                        {QStringLiteral("ODEME_TUR_ACK"), QStringLiteral("Ödeme Türü")},
                        {QStringLiteral("HASTA_ADSOY"), QStringLiteral("Hasta Adı")}});
  // The columns a user may show besides, under their own captions.
  const std::pair<const char*, const char*> digerleri[] = {
      {"PERSONEL_REF", "İşlemi Yapan Ref."}, {"VEZNE_REF", "Vezne Ref."}, {"CARI_REF", "Cari Ref."}, {"KAYNAK_TIP", "Kaynak Türü"}, {"KAYNAK_REF", "Kaynak Ref."}, {"HIZMET_REF", "Hizmet Ref."}, {"HIZMET_ACK", "İşlem Adı"}, {"ACK1", "Açıklama 1"}, {"ACK2", "Açıklama 2"}, {"TUTAR", "Tutar"}};
  // The captions hold Turkish letters and need fromUtf8; read as Latin-1, a letter such as "ş"
  // would become two characters.
  for (const auto& [field, caption] : digerleri)
    QueryGSrc->SetCaption(QString::fromLatin1(field), QString::fromUtf8(caption));
  // Null is tested first because toInt() turns it into 0, which would be looked up as a real code.
  SutunBicimi(this, QStringLiteral("TIP"),
              [](const QVariant& v) { return v.isNull() ? QString() : SabitAck(SabitTurCHIslemTip, v.toInt()); });
  SutunBicimi(this, QStringLiteral("TRH"),
              [](const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd.MM.yyyy")); });
  resize(1000, 560);
}

void TFormCHIslemG::ActionBulExecute(bool Tamami)
{
  if (!KorTarihlerYerinde(this))
    return;
  // The dates travel as values; the last day is taken whole.
  QueryG.Params.remove(QStringLiteral("CH_ILK_TRH"));
  // Both values of the last search go first, so a date box emptied since then leaves no parameter
  // behind that the new condition does not name.
  QueryG.Params.remove(QStringLiteral("CH_SON_TRH"));
  // A condition that is true for every row lets each date add its part with "and", and keeps the
  // text valid when both boxes are empty.
  QString kosul = QStringLiteral("1 = 1");
  if (!FaturaOrtak::TarihBos(EditIlkTrh)) {
    kosul += QStringLiteral(" and TBL_CHISLEM.TRH >= :CH_ILK_TRH");
    QueryG.SetParam(QStringLiteral("CH_ILK_TRH"), QDateTime(EditIlkTrh->date(), QTime(0, 0)));
  }
  if (!FaturaOrtak::TarihBos(EditSonTrh)) {
    // With 5 March as the last day the limit is 6 March 00:00, so a movement at 23:59 on the 5th
    // is still found.
    kosul += QStringLiteral(" and TBL_CHISLEM.TRH < :CH_SON_TRH");
    QueryG.SetParam(QStringLiteral("CH_SON_TRH"), QDateTime(EditSonTrh->date().addDays(1), QTime(0, 0)));
  }
  EkSartlar = kosul;
  TFormQueryG_V11::ActionBulExecute(Tamami);
}

void TFormCHIslemG::ActionKayitSilExecute()
{
  if (!Usable(ActionKayitSil) || !QueryG.Active())
    return;
  if (QueryG.IsEmpty()) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  // Without a selection the current row is taken, provided its key is above 0.
  TSelectedRefList keys = SelectedRefList();
  if (keys.isEmpty() && CurrentRef() > 0)
    keys << CurrentRef();
  // Tested before the question is asked: five keys go on, six end here with nothing touched.
  if (keys.size() > EnFazlaSilinecek) {
    Prompter().Warning(QStringLiteral("Aynı anda en fazla 5 kayıt silebilirsiniz."));
    return;
  }
  const QString soru = keys.size() < 2
                           ? QStringLiteral("Bu kayıt ve ona bağlı tüm bilgiler silinecektir! Onaylıyor musunuz?")
                           : QString::number(keys.size()) + QStringLiteral(" adet kaydı silmek istediğinize emin misiniz?");
  if (!Prompter().Confirm(soru))
    return;
  // All selected rows at one level: the rule deletes the rows derived from each (KAYNAK_TIP
  // 2); a failure keeps every one of them.
  TDM* dm = Dm();
  // Opened only after the user has agreed, so no transaction waits behind the question.
  TKorTransaction islem(*dm);
  try {
    for (int ref : keys) {
      TKorQuery q;
      // The row is read again by its key; one that is gone by now gives no record and is passed
      // over, while the others are still deleted.
      OpenOneRow(q, ref);
      if (q.RecordCount() == 1)
        q.Delete();
    }
    islem.Commit();
  } catch (const EKorError& e) {
    // Rolled back before the message, so that the transaction does not stay open while the user
    // reads it.
    islem.Rollback();
    Prompter().Error(QStringLiteral("Kayıt silinemedi!\r\r") + KorUserMessage(e));
  }
  KapatAc(true, -1);
}
