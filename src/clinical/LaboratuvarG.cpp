/*
 * Searches the laboratory lines of all visits and shows them grouped by visit. The constructor
 * sets up the base list's query, fixed condition, columns and grouping, and nothing is loaded when
 * the form is shown. ActionBulExecute turns the search box and the two date boxes into one
 * condition with its parameters and a row limit, lends these to the base search and then puts the
 * base's own settings back. Clearing resets the dates first and then runs the base's clear.
 */
#include "LaboratuvarG.h"

#include "KorGirdi.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "LabOrtak.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

TIBROVA_REGISTER_SCREEN(TFormLaboratuvarG)

namespace {
// The row limit of a plain text search. An identity number, an admission number or a date that
// takes part in the search replaces it with 0.
constexpr int kLaboratuvarGSinir = 300;
}  // namespace

// REF is the admission's, so lines of one visit share the same value, and ALINAN_HIZMET_REF is
// what tells them apart. MUAYENE_BILGISI reads "name (DD.MM.YYYY) (admission number)". In SQL a
// null makes a whole || chain null, so the coalesce keeps the group text when the admission date
// is missing.
QString TFormLaboratuvarG::ListeSql()
{
  // The key is the admission's: the result entry opens on the whole visit. The group rows are
  // drawn from the first column: a shown one comes first.
  return QStringLiteral(
      "select VW_ALINAN_HIZMET.TRH as MUAYENE_TRH, VW_ALINAN_HIZMET.HSTKABUL_REF as REF,\n"
      "  VW_ALINAN_HIZMET.REF as ALINAN_HIZMET_REF, VW_ALINAN_HIZMET.HSTKABUL_REF, VW_ALINAN_HIZMET.TRH as ISLEM_TRH,\n"
      "  VW_ALINAN_HIZMET.SAAT as ISLEM_SAAT, VW_ALINAN_HIZMET.SAAT as MUAYENE_SAAT,\n"
      "  VW_ALINAN_HIZMET.LAB_SONUC, VW_ALINAN_HIZMET.LAB_HI_LO, VW_ALINAN_HIZMET.LAB_SIRA,\n"
      "  VW_ALINAN_HIZMET.LAB_CIHAZ_DURUM, VW_ALINAN_HIZMET.LAB_BARKOD, VW_ALINAN_HIZMET.LAB_CIHAZ_POS,\n"
      "  VW_ALINAN_HIZMET.LAB_DURUM, VW_ALINAN_HIZMET.LAB_REF, VW_ALINAN_HIZMET.LAB_SONUC_TMP,\n"
      "  VW_ALINAN_HIZMET.LAB_HI_LO_TMP, VW_ALINAN_HIZMET.KURUM_TUTAR, VW_ALINAN_HIZMET.KISI_TUTAR,\n"
      "  VW_ALINAN_HIZMET.HIZMET_REF, VW_ALINAN_HIZMET.HIZMET_ACK, VW_ALINAN_HIZMET.HIZMET_KOD,\n"
      "  VW_ALINAN_HIZMET.PERSONEL_ADI, VW_ALINAN_HIZMET.DOKTOR_REF, VW_ALINAN_HIZMET.KIMLIK_TCKIMLIK,\n"
      "  VW_ALINAN_HIZMET.KIMLIK_ADSOY, VW_ALINAN_HIZMET.KIMLIK_REF, VW_ALINAN_HIZMET.KIMLIK_CINSIYET,\n"
      "  VW_ALINAN_HIZMET.ACK as ALINAN_HIZMET_ACK, VW_ALINAN_HIZMET.LAB_CIHAZ_TEST_KODU,\n"
      "  VW_ALINAN_HIZMET.LAB_ARALIK_TURU, VW_ALINAN_HIZMET.LAB_MINIMUM, VW_ALINAN_HIZMET.LAB_MAKSIMUM,\n"
      "  VW_ALINAN_HIZMET.LAB_BIRIM, VW_ALINAN_HIZMET.HIZMET_GRUP_REF, VW_ALINAN_HIZMET.HIZMET_GRUP_ACK,\n"
      "  VW_ALINAN_HIZMET.HIZMET_GRUP_SINIF,\n"
      "  VW_ALINAN_HIZMET.KIMLIK_ADSOY || ' (' || coalesce(to_char(VW_ALINAN_HIZMET.HSTKABUL_TRH, 'DD.MM.YYYY'), '') ||\n"
      "    ') (' || VW_ALINAN_HIZMET.HSTKABUL_REF || ')' as MUAYENE_BILGISI\n"
      "from VW_ALINAN_HIZMET");
}

TFormLaboratuvarG::TFormLaboratuvarG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormLaboratuvarG"));
  setWindowTitle(QStringLiteral("Laboratuvar Hastaları"));
  QueryG.SQL = ListeSql();
  QueryG.ReadOnly = true;
  TableName = QStringLiteral("VW_ALINAN_HIZMET");
  // Keeps the list to service class 1 whatever is typed, since ActionBulExecute writes its own
  // condition to EkSartlar and leaves this one alone.
  BaslangicSartlari = QStringLiteral("(VW_ALINAN_HIZMET.HIZMET_GRUP_SINIF = 1)");
  AramaAlanlari = {QStringLiteral("VW_ALINAN_HIZMET.HIZMET_KOD"), QStringLiteral("VW_ALINAN_HIZMET.HIZMET_ACK"),
                   QStringLiteral("VW_ALINAN_HIZMET.KIMLIK_ADSOY")};
  Siralama = QStringLiteral("VW_ALINAN_HIZMET.TRH DESC");
  // The resting value only: ActionBulExecute puts its own limit here while a search runs and
  // restores this one afterwards.
  DB_MaxRecords = 200;
  AutoOpenOnShow = false;
  FormFClass = QStringLiteral("TFormLaboratuvarF");
  ActionKayitEkle->setVisible(false);
  ActionKayitEkle->setEnabled(false);
  ActionKayitSil->setVisible(false);
  ActionKayitSil->setEnabled(false);
  ActionTemizle->setText(QStringLiteral("Temizle (F4)"));
  ActionTemizle->setShortcut(Qt::Key_F4);
  if (ButtonTemizle)
    ButtonTemizle->setText(ActionTemizle->text());
  // The handlers already tied to this form must go first, or one click or F4 would run them as
  // well as ActionTemizleF4Execute, which calls the base's clear itself.
  disconnect(ActionTemizle, &QAction::triggered, this, nullptr);
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleF4Execute(); });

  // The dates beside the search box.
  if (auto* l = EditArama ? qobject_cast<QHBoxLayout*>(EditArama->parentWidget()->layout()) : nullptr) {
    // The position just right of the search box. Each insert moves it on by one, so with the
    // search box at 1 the labels and boxes land at 2, 3, 4 and 5. If the layout does not hold the
    // box directly, indexOf gives -1 and they start at 0.
    int at = l->indexOf(EditArama) + 1;
    EditIlkTrh = KorTarihKutusuYeni(EditArama->parentWidget(), QStringLiteral("EditIlkTrh"), QDate(), true);
    EditSonTrh = KorTarihKutusuYeni(EditArama->parentWidget(), QStringLiteral("EditSonTrh"), QDate(), true);
    l->insertWidget(at++, new QLabel(QStringLiteral("İlk Trh."), EditArama->parentWidget()));
    l->insertWidget(at++, EditIlkTrh);
    l->insertWidget(at++, new QLabel(QStringLiteral("Son Trh."), EditArama->parentWidget()));
    l->insertWidget(at++, EditSonTrh);
  } else {
    // Without a horizontal layout around the search box the date boxes are still created, because
    // the search and the clear use both pointers without a null test.
    EditIlkTrh = KorTarihKutusuYeni(this, QStringLiteral("EditIlkTrh"), QDate(), true);
    EditSonTrh = KorTarihKutusuYeni(this, QStringLiteral("EditSonTrh"), QDate(), true);
  }

  struct TEylem {
    const char* Ad;
    const char* Baslik;
    bool Gizli;
  };
  for (const TEylem& e : {TEylem{"ActionHastaKapat", "Hasta Kapat", true}, TEylem{"ActionFaturala", "Faturala", false},
                          TEylem{"ActionFatYazdir", "Fat. Yazdır", false}, TEylem{"ActionEpikrizYazdir", "Epikriz Yazdır", false},
                          TEylem{"ActionSevkBilgi", "Sevk Bilgi Girişi", false}, TEylem{"ActionFiyatGuncelle", "Fiyat Güncelle", false},
                          TEylem{"ActionHepsiniFaturalandir", "Hepsini Faturalandır", false},
                          TEylem{"ActionTopluFaturalandir", "Toplu Faturalandır", true}, TEylem{"ActionRaporDuz", "Rapor Düz.", false},
                          TEylem{"Action7", "7", false}, TEylem{"Action15", "15", false}}) {
    // Gizli decides only whether the action is shown. Each one is disabled, shown or not, and none
    // is connected to a handler here.
    QAction* a = NewAction(this, e.Ad, QString::fromUtf8(e.Baslik), QString::fromUtf8(e.Baslik));
    a->setVisible(!e.Gizli);
    a->setEnabled(false);
    EtkisizEylemler << a;
  }

  // The sex and the device state read as words.
  ListeCizimi(this, {{QStringLiteral("MUAYENE_TRH"), QStringLiteral("ISLEM_TRH")},
                     {QStringLiteral("KURUM_TUTAR"), QStringLiteral("KISI_TUTAR")},
                     [](const QString& alan, const QVariant& v) {
                       // "E" and "K" become words; another value or a null gives an empty text.
                       if (alan == QLatin1String("KIMLIK_CINSIYET"))
                         return v.toString() == QLatin1String("E")   ? QStringLiteral("Erkek")
                                : v.toString() == QLatin1String("K") ? QStringLiteral("Kadın")
                                                                     : QString();
                       // The null test matters: toInt turns a null into 0, and a line without a
                       // device state would get the word that belongs to state 0.
                       if (alan == QLatin1String("LAB_CIHAZ_DURUM") && !v.isNull())
                         return LabCihazDurumlari().value(v.toInt());
                       return QString();
                     },
                     {}});
  YalnizSutunlar(this, {{"MUAYENE_TRH", "Muayene Trh.", 90},
                        {"KIMLIK_ADSOY", "Hasta Adı", 170},
                        {"LAB_SONUC", "Sonuç", 90},
                        {"LAB_HI_LO", "Sonuç Durum", 100},
                        {"LAB_CIHAZ_DURUM", "Cih.Durum", 90},
                        {"HIZMET_GRUP_ACK", "Hizmet Grubu", 180},
                        {"HIZMET_ACK", "İşlem Adı", 220},
                        {"HIZMET_KOD", "İşlem Kodu", 80},
                        {"KIMLIK_CINSIYET", "Cinsiyet", 65}});
  QueryGSrc->SetCaption(QStringLiteral("MUAYENE_BILGISI"), QStringLiteral("Muayene"));
  // The group text ends with the admission number, so two visits of one patient on the same day
  // stay separate groups. The column is not among the shown ones above and serves the group rows.
  Grupla(QStringLiteral("MUAYENE_BILGISI"));
  PanelFilter->show();
  resize(1000, 600);
}

TFormLaboratuvarG::~TFormLaboratuvarG() = default;

// The text is tried as an identity number, then as an admission number, then as free text, and the
// first match decides. The two number searches ignore the date boxes.
void TFormLaboratuvarG::ActionBulExecute(bool Tamami)
{
  if (!KorTarihlerYerinde(this))
    return;
  // Only this search's own parameters, marked by the LG_ prefix, are removed; others in the query
  // stay. erase returns the next position, so the loop must not advance again after it.
  for (auto it = QueryG.Params.begin(); it != QueryG.Params.end();)
    it = it.key().startsWith(QStringLiteral("LG_")) ? QueryG.Params.erase(it) : std::next(it);
  const QString metin = EditArama->text().trimmed();
  int sinir = kLaboratuvarGSinir;
  // A condition that is true for each row, so the parts below can all start with " and ", and an
  // empty search box with no dates still gives valid SQL.
  QString sart = QStringLiteral("(1 = 1) ");
  bool sayi = false;
  const qlonglong no = metin.toLongLong(&sayi);
  // This test has to come before the number test: an identity number is all digits and would
  // otherwise be looked up as an admission number.
  if (TCKimlikGecerli(metin)) {
    // The patient's identity number, through the admissions of the patient: the view's own
    // column would be read for every line.
    sart = QStringLiteral("VW_ALINAN_HIZMET.HSTKABUL_REF = any(array(select H.REF from TBL_HSTKABUL H "
                          "join TBL_KIMLIK K on K.REF = H.KIMLIK_REF where K.TCKIMLIK = :LG_TC))");
    QueryG.SetParam(QStringLiteral("LG_TC"), metin);
    sinir = 0;
  } else if (sayi && no > 0) {
    // Zero, negative numbers and digits too long for a 64-bit integer do not get here and are
    // searched as text.
    sart = QStringLiteral("VW_ALINAN_HIZMET.HSTKABUL_REF = :LG_NO");
    QueryG.SetParam(QStringLiteral("LG_NO"), no);
    sinir = 0;
  } else {
    if (!metin.isEmpty()) {
      sart += QStringLiteral(" and (") + SearchLikeCondition(QStringLiteral("VW_ALINAN_HIZMET.HIZMET_KOD"), QStringLiteral(":LG_BAS")) +
              QStringLiteral(" or ") + SearchLikeCondition(QStringLiteral("VW_ALINAN_HIZMET.HIZMET_ACK"), QStringLiteral(":LG_ICINDE")) +
              QStringLiteral(" or ") + SearchLikeCondition(QStringLiteral("VW_ALINAN_HIZMET.KIMLIK_ADSOY"), QStringLiteral(":LG_ICINDE")) +
              QStringLiteral(")");
      // The service code must start with the text, while the service name and the patient's name
      // may hold it anywhere: "GLU" is bound as "GLU%" and "%GLU%", apart from what
      // SearchPatternText changes in it.
      QueryG.SetParam(QStringLiteral("LG_BAS"), SearchPatternText(metin) + QStringLiteral("%"));
      QueryG.SetParam(QStringLiteral("LG_ICINDE"), QStringLiteral("%") + SearchPatternText(metin) + QStringLiteral("%"));
    }
    // Dates narrow the search only when fewer than four characters are typed. An empty box or "Hb"
    // uses them; "Glukoz" leaves them out and keeps the limit of 300.
    if (metin.size() < 4) {
      if (TarihVar(EditIlkTrh)) {
        sart += QStringLiteral(" and VW_ALINAN_HIZMET.TRH >= :LG_ILK");
        QueryG.SetParam(QStringLiteral("LG_ILK"), EditIlkTrh->date().startOfDay());
        sinir = 0;
      }
      if (TarihVar(EditSonTrh)) {
        sart += QStringLiteral(" and VW_ALINAN_HIZMET.TRH < :LG_SON");
        // Midnight after the chosen day, used with "<", so lines at any hour of the last day are
        // included: for the 5th the bound is the 6th at 00:00.
        QueryG.SetParam(QStringLiteral("LG_SON"), EditSonTrh->date().addDays(1).startOfDay());
        sinir = 0;
      }
    }
  }
  // The base runs the search with this condition and limit instead of its own column search.
  EkSartlar = sart;
  const QStringList alanlar = AramaAlanlari;
  const int eskiSinir = DB_MaxRecords;
  AramaAlanlari.clear();
  DB_MaxRecords = sinir;
  // Restores both fields on each way out, including an exception that the catch below does not
  // handle. EkSartlar is not restored and keeps the condition of the last search.
  const auto geri = qScopeGuard([&] {
    AramaAlanlari = alanlar;
    DB_MaxRecords = eskiSinir;
  });
  try {
    TFormQueryG_V11::ActionBulExecute(Tamami);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormLaboratuvarG::ActionTemizleF4Execute()
{
  // TarihVar decides whether a date takes part in the search, and the minimum date is the box's
  // empty state.
  EditIlkTrh->setDate(EditIlkTrh->minimumDate());
  EditSonTrh->setDate(EditSonTrh->minimumDate());
  ActionTemizleExecute();
}
