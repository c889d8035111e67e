/*
 * Lists the coverage kinds with their price type and can bring them in line with a built-in table
 * of national codes. kSeeds is the one source for both uses: SosyalGuvenceKontrol writes it to the
 * database, and UlusalGuvenceler hands it out as a list. Ctrl+K runs the check through
 * ActionKontrolExecute, which reloads the grid when the check succeeds.
 */
#include "SosyalGuvenceG.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "SosyalGuvenceF.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>

TIBROVA_REGISTER_SCREEN(TFormSosyalGuvenceG)

namespace {
struct TSeed {
  // Used twice for a new row: as text in MEDULA_KOD and as a number in SIRANO.
  int Kod;
  // Holds Turkish letters, so it is read as UTF-8; the codes are plain digits, for which Latin-1
  // is enough.
  const char* Ack;
  const char* SNetKod;
};
// The national coverages: MEDULA code, text, SağlıkNet code. 0, 8, 9, 11, 13, 16 and 24 have none.
const TSeed kSeeds[] = {
    {1, "1: SSK", "2"},
    {2, "2: Bağkur", "3"},
    {3, "3: Emekli Sandığı", "4"},
    {4, "4: Yeşil Kart", "5"},
    {5, "5: Vatansız ve sığınmacılar", "10"},
    {6, "6: 2022 sayılı 65 yaşını doldurmuş muhtaç, güçsüz ve kimsesiz Türk vatandaşlarına aylık bağlanması hakkında kanun hükümlerine göre aylık alan kişiler", "11"},
    {7, "7: 1005 sayılı İstiklal Madalyası verilmiş bulunanlara vatani hizmet tertibinden şeref aylığı bağlanması hakkında kanun hükümlerine göre şeref aylığı alan kişiler", "12"},
    {10, "10:2828 sayılı Sosyal Hizmetler ve Çocuk Esirgeme Kurumu kanunu hükümlerine göre korunma, bakım ve rehabilitasyon hizmetlerinden ücretsiz faydalanan kişiler", "13"},
    {12, "12:SGK", "14"},
    {14, "14:Mütekabiliyet esası da dikkate alınmak şartıyla, oturma izni almış yabancı ülke vatandaşlarından yabancı bir ülke mevzuatı kapsamında sigortalı olmayan kişiler,", "15"},
    {15, "15:25/8/1999 tarihli ve 4447 sayılı Kanun gereğince işsizlik ödeneği ve ilgili kanunları gereğince kısa çalışma ödeneğinden yararlandırılan kişiler,", "16"},
    {17, "17:60-g İsteğe bağlı sigortalılar", "17"},
    {18, "18:18 yaş altı sosyal güvenlik kapsamında olmayan kişiler", "18"},
    {19, "19:Üniversite Yabancı Uyruklu Öğrenciler", "19"},
    {20, "20:Stajyer Avukat", "20"},
    {21, "21:Kapsam Dışı", "21"},
    {22, "22:Acil Hal", "23"},
    {23, "23:TBMM", "24"},
    {25, "25:Ceza Infaz ve Tutukevi Kursiyeri", "26"},
    {26, "26:AİHM", "27"},
    {27, "27:60/c1-c3-c9", "25"},
    {28, "28:3713/21", "29"},
};
}  // namespace

TFormSosyalGuvenceG::TFormSosyalGuvenceG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormSosyalGuvenceG"));
  setWindowTitle(QStringLiteral("Sosyal Güvence Çeşitleri"));
  // The outer join keeps coverages that have no price type; an inner join would drop them from the
  // list.
  QueryG.SQL = QStringLiteral(
      "select TBL_SOSYAL_GUVENCE.REF, TBL_SOSYAL_GUVENCE.SIRANO, TBL_SOSYAL_GUVENCE.ACK, TBL_SOSYAL_GUVENCE.FIYAT_TURU, "
      "TBL_FIYAT_TURU.ADI AS FIYAT_TURU_ADI, TBL_SOSYAL_GUVENCE.MEDULA_KOD, TBL_SOSYAL_GUVENCE.SNET_KOD "
      "from TBL_SOSYAL_GUVENCE left outer join TBL_FIYAT_TURU on TBL_FIYAT_TURU.REF = TBL_SOSYAL_GUVENCE.FIYAT_TURU");
  TableName = QStringLiteral("TBL_SOSYAL_GUVENCE");
  // REF settles the order of rows that share a SIRANO.
  Siralama = QStringLiteral("TBL_SOSYAL_GUVENCE.SIRANO, TBL_SOSYAL_GUVENCE.REF");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Sosyal_Guvence, QueryG);
  ListeSutunlari(this, {{"SIRANO", "Sıra No"},
                        {"ACK", "Açıklama", 380},
                        {"FIYAT_TURU_ADI", "Fiyat Türü", 180},
                        {"MEDULA_KOD", "Medula Kodu"},
                        {"SNET_KOD", "S.Net Kodu"},
                        {"REF", ""},
                        {"FIYAT_TURU", ""}});
  FormF = new TFormSosyalGuvenceF(this);

  // Hidden: reached with its shortcut only.
  ActionKontrol = NewAction(this, "ActionKontrol", QStringLiteral("Kontrol"), {}, QKeySequence(Qt::CTRL | Qt::Key_K));
  connect(ActionKontrol, &QAction::triggered, this, [this] { ActionKontrolExecute(); });
}

int TFormSosyalGuvenceG::SosyalGuvenceKontrol(TDM& dm)
{
  int added = 0;
  // One transaction for the whole table: if an entry raises, those before it are not left half
  // applied.
  TekIslemde(dm, [&] {
    for (const TSeed& s : kSeeds) {
      const QString kod = QString::number(s.Kod);
      const QString snet = QString::fromLatin1(s.SNetKod);
      // The update doubles as the test for existence. For code 22, a row with MEDULA_KOD 22 gets
      // SNET_KOD 23 and the loop moves on; with no such row the count is 0 and one is inserted
      // below with SIRANO 22.
      if (dm.UpdateWithRules(dm.Sosyal_Guvence, QStringLiteral("MEDULA_KOD = :K"), {{QStringLiteral("K"), kod}},
                             {QStringLiteral("SNET_KOD")}, {snet}) > 0)
        continue;
      dm.KayitEkle(dm.Sosyal_Guvence,
                   {QStringLiteral("REF"), QStringLiteral("SIRANO"), QStringLiteral("ACK"), QStringLiteral("MEDULA_KOD"),
                    QStringLiteral("SNET_KOD")},
                   {dm.GetREF(QStringLiteral("TBL_SOSYAL_GUVENCE")), s.Kod, QString::fromUtf8(s.Ack), kod, snet});
      // Counts inserted rows only; refreshed ones have left through the continue.
      ++added;
    }
  });
  return added;
}

void TFormSosyalGuvenceG::ActionKontrolExecute()
{
  if (!Dm())
    return;
  try {
    SosyalGuvenceKontrol(*Dm());
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return;
  }
  // Reloads even when nothing was added, since codes of existing rows may have been rewritten.
  // After an error the grid is left alone.
  KapatAc(true);
}

// Builds a new list at each call, in the order of kSeeds, so a caller may change its copy freely.
QList<TUlusalGuvence> UlusalGuvenceler()
{
  QList<TUlusalGuvence> l;
  for (const TSeed& s : kSeeds)
    l.append({s.Kod, QString::fromUtf8(s.Ack), QString::fromLatin1(s.SNetKod)});
  return l;
}
