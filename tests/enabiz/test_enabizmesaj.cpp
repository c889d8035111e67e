// The e-Nabız message texts, written again exactly from a fixed GUID, clock and random
// source: the nationality and patient-type rules, the patient without an identity number,
// and values holding quotes and ampersands written as entities.
#include "../webservices/SoapGolden.h"
#include "ENabizMesaj.h"
#include "SabitListeleri.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Stands in for everything that would differ between runs, so a whole message can be compared with
// a stored text. The random source returns its lower bound; message103() replaces it to see the
// draws.
ENabiz::TKaynaklar Sabit()
{
  ENabiz::TKaynaklar k;
  k.Guid = [] { return QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"); };
  k.Simdi = [] { return QDateTime(QDate(2026, 12, 15), QTime(10, 30, 15)); };
  k.Rastgele = [](int Alt, int) { return Alt; };
  return k;
}

// Handed to both message builders, so a change here may call for new golden files.
ENabiz::TKurum Kurum()
{
  return {QStringLiteral("12345678"), QStringLiteral("TİBROVA TIP MERKEZİ"), QStringLiteral("FIRMA-77")};
}

// One row of the sending list: a citizen with every column filled.
QVariantMap Satir()
{
  // UYRUK and KIMLIK_TIP are empty on purpose of the rule they lead to: nationality and patient
  // type are then worked out from the identity number, here 9980 and 1 as in the "citizen" row of
  // nationality_data(). The complaint, history, examination and treatment texts are not in the map
  // at all; message103() adds them when wanted.
  return {{QStringLiteral("HASTA_TCKIMLIK"), QStringLiteral("10000000146")},
          {QStringLiteral("UYRUK"), QString()},
          {QStringLiteral("KIMLIK_TIP"), QString()},
          {QStringLiteral("HASTA_ADI"), QStringLiteral("AYŞE")},
          {QStringLiteral("HASTA_SOYADI"), QStringLiteral("YILMAZ")},
          {QStringLiteral("HASTA_ADSOY"), QStringLiteral("AYŞE YILMAZ")},
          {QStringLiteral("HASTA_CINSIYET"), 1},
          {QStringLiteral("HASTA_DOGTRH"), QDateTime(QDate(1980, 5, 17), QTime())},
          {QStringLiteral("HASTA_ANNE_TCKIMLIK"), QStringLiteral("20000000046")},
          {QStringLiteral("HASTA_CEPTEL"), QStringLiteral("05321234567")},
          {QStringLiteral("HASTA_ADRES"), QStringLiteral("ATATÜRK CAD. NO 5 ANKARA")},
          {QStringLiteral("HSTKABUL_REF"), 4711},
          {QStringLiteral("MEDULA_TAKIP_NO"), QStringLiteral("1H2K3L4")},
          {QStringLiteral("TRH"), QDateTime(QDate(2026, 12, 14), QTime(9, 45))},
          {QStringLiteral("BOLUM_SNET_KOD"), QStringLiteral("1500")},
          {QStringLiteral("KLINIK_ADI"), QStringLiteral("DAHİLİYE")},
          {QStringLiteral("SG_SNET_KOD"), QStringLiteral("1")},
          {QStringLiteral("SG_ACK"), QStringLiteral("SGK")},
          {QStringLiteral("DOKTOR_TCKIMLIK"), QStringLiteral("30000000010")},
          {QStringLiteral("VAKA_TURU"), QStringLiteral("1")},
          {QStringLiteral("HSTKABUL_MSVS_SONUC_ID"), QString()},
          {QStringLiteral("TRIAJ"), QStringLiteral("0")}};
}

// The golden file holds one line a line; the text itself joins them with CR LF.
QString Fark(const QString& m, const QString& golden)
{
  // Refuses a text with no CR LF at all, and one where some other character stands right before a
  // line feed. This has to come before the replacement below, which would hide the difference.
  if (!m.contains(QStringLiteral("\r\n")) || m.contains(QRegularExpression(QStringLiteral("[^\r]\n"))))
    return QStringLiteral("lines not joined by CR LF");
  const QByteArray satirlar = m.toUtf8().replace("\r\n", "\n");
  // White space at both ends of the message is ignored. An empty result means the texts agree, and
  // the callers test for just that.
  if (satirlar.trimmed() == SoapGolden::Read(golden))
    return {};
  // On a difference the full text is left in the current directory under the golden name with
  // .actual added, replacing any earlier one, so the two files can be compared side by side.
  QFile out(QDir::current().filePath(golden + QStringLiteral(".actual")));
  out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  out.write(satirlar + '\n');
  return golden + QStringLiteral(" differs; see ") + out.fileName();
}

}  // namespace

// Needs neither database nor server: each slot calls the functions with its own values and shares
// no state with the others. Qt Test feeds each slot from the function of the same name ending in
// _data.
class test_enabizmesaj : public QObject {
  Q_OBJECT
private slots:
  void escaping_data()
  {
    QTest::addColumn<QString>("deger");
    QTest::addColumn<QString>("yazilan");
    QTest::newRow("plain") << QStringLiteral("ÇAĞRI ŞİMŞEK 12/B") << QStringLiteral("ÇAĞRI ŞİMŞEK 12/B");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("all") << QStringLiteral("a&b<c>d\"e'f") << QStringLiteral("a&amp;b&lt;c&gt;d&quot;e&apos;f");
    // The backquote has no special meaning in XML and passes unchanged.
    QTest::newRow("backquote") << QStringLiteral("O`NEIL") << QStringLiteral("O`NEIL");
    // Characters XML 1.0 does not allow are dropped: the vertical tab, \x01 and a lone low
    // surrogate. The tab is allowed and stays. The literal is split after \x01 because the
    // following c is a hex digit and would be read as part of the escape.
    QTest::newRow("forbidden") << QStringLiteral("a\vb\x01"
                                                 "c\td") +
                                      QChar(0xDC00) + QStringLiteral("e")
                               << QStringLiteral("abc\tde");
    // A character outside the basic plane is two UTF-16 units. Both must survive, unlike the lone
    // half in the row above.
    QTest::newRow("surrogate pair") << QStringLiteral("x\U0001F600y") << QStringLiteral("x\U0001F600y");
    // Written raw, this value would close its attribute and start another element. With quotes and
    // angle brackets as entities it stays one value.
    QTest::newRow("injection") << QStringLiteral("\" /><EK value=\"1")
                               << QStringLiteral("&quot; /&gt;&lt;EK value=&quot;1");
  }
  void escaping()
  {
    QFETCH(QString, deger);
    QFETCH(QString, yazilan);
    QCOMPARE(ENabiz::XmlKodla(deger), yazilan);
  }

  void nationality_data()
  {
    QTest::addColumn<QString>("uyruk");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("yazilanUyruk");
    QTest::addColumn<QString>("yazilanTip");
    // An empty nationality with a citizen's number is filled in as 9980, and the empty type as 1.
    QTest::newRow("citizen") << ""
                             << ""
                             << "10000000146"
                             << "9980"
                             << "1";
    // TR is also written as 9980, but a type already given is kept: 3 stays 3 and does not become
    // 1.
    QTest::newRow("citizen-TR") << "TR"
                                << "3"
                                << "10000000146"
                                << "9980"
                                << "3";
    // This number gives type 2, and the empty nationality stays empty instead of getting the
    // citizen's 9980.
    QTest::newRow("foreign-99") << ""
                                << ""
                                << "98765432150"
                                << ""
                                << "2";
    QTest::newRow("foreign-given") << "DE"
                                   << ""
                                   << "98765432150"
                                   << "DE"
                                   << "2";
    // A five-digit number gives no type at all, while the nationality given is still passed on.
    QTest::newRow("invalid") << "DE"
                             << ""
                             << "12345"
                             << "DE"
                             << "";
    // With no number nothing is assumed: neither 9980 nor a type is filled in.
    QTest::newRow("none") << ""
                          << ""
                          << ""
                          << ""
                          << "";
  }
  void nationality()
  {
    QFETCH(QString, uyruk);
    QFETCH(QString, tip);
    QFETCH(QString, tc);
    QFETCH(QString, yazilanUyruk);
    QFETCH(QString, yazilanTip);
    const ENabiz::TUyruk u = ENabiz::UyrukBul(uyruk, tip, tc);
    QCOMPARE(u.Uyruk, yazilanUyruk);
    QCOMPARE(u.HastaTipi, yazilanTip);
  }

  void message101_data()
  {
    QTest::addColumn<QVariantMap>("satir");
    QTest::addColumn<QString>("golden");
    QVariantMap yabanci = Satir();
    yabanci[QStringLiteral("HASTA_TCKIMLIK")] = QStringLiteral("98765432150");
    yabanci[QStringLiteral("UYRUK")] = QStringLiteral("DE");
    // Copied from the foreign patient, so it keeps DE and differs only in the identity number,
    // which is not all digits.
    QVariantMap pasaport = yabanci;
    pasaport[QStringLiteral("HASTA_TCKIMLIK")] = QStringLiteral("P1234567");
    QVariantMap kimliksiz = Satir();
    kimliksiz[QStringLiteral("HASTA_TCKIMLIK")] = QString();
    // This case also changes the sex to 0, so its golden file covers two changes from the citizen
    // row.
    kimliksiz[QStringLiteral("HASTA_CINSIYET")] = 0;
    QVariantMap tirnak = Satir();
    tirnak[QStringLiteral("HASTA_SOYADI")] = QStringLiteral("O\"NEIL & SONS");
    tirnak[QStringLiteral("HASTA_ADRES")] = QStringLiteral("<CAD> 'A' BLOK");
    // The one case where the admission already has a result number; in the other rows that column
    // is empty.
    tirnak[QStringLiteral("HSTKABUL_MSVS_SONUC_ID")] = QStringLiteral("SYS-1");
    QTest::newRow("citizen") << Satir() << "m101_vatandas.txt";
    QTest::newRow("foreign-valid") << yabanci << "m101_yabanci.txt";
    QTest::newRow("foreign-invalid") << pasaport << "m101_pasaport.txt";
    QTest::newRow("no-identity") << kimliksiz << "m101_kimliksiz.txt";
    QTest::newRow("quotes") << tirnak << "m101_tirnak.txt";
  }
  void message101()
  {
    QFETCH(QVariantMap, satir);
    QFETCH(QString, golden);
    const QString fark = Fark(ENabiz::HastaKayitMesaji(satir, Kurum(), Sabit()), golden);
    QVERIFY2(fark.isEmpty(), qPrintable(fark));
  }

  void message103_data()
  {
    // The two switches are independent, and the four rows cover each combination, so the texts and
    // the diagnoses are each tested with and without the other.
    QTest::addColumn<bool>("metinler");
    QTest::addColumn<bool>("tanilar");
    QTest::addColumn<QString>("golden");
    QTest::newRow("texts-diagnoses") << true << true << "m103_metin_tani.txt";
    QTest::newRow("texts") << true << false << "m103_metin.txt";
    QTest::newRow("diagnoses") << false << true << "m103_tani.txt";
    QTest::newRow("bare") << false << false << "m103_bos.txt";
  }
  void message103()
  {
    QFETCH(bool, metinler);
    QFETCH(bool, tanilar);
    QFETCH(QString, golden);
    QVariantMap satir = Satir();
    // When the switch is off the keys are missing from the row, not just empty, so the builder
    // must cope with absent columns. Two of the texts hold quotes, an ampersand or angle brackets
    // to pass through the escaping.
    if (metinler) {
      satir[QStringLiteral("SIKAYET")] = QStringLiteral("Baş ağrısı \"3 gündür\" & bulantı");
      satir[QStringLiteral("HIKAYE")] = QStringLiteral("Migren öyküsü");
      satir[QStringLiteral("FIZIK_MUAYENE")] = QStringLiteral("TA 120/80");
      satir[QStringLiteral("TEDAVI")] = QStringLiteral("İstirahat <2 gün>");
    }
    QList<ENabiz::TTani> t;
    if (tanilar)
      t = {{QStringLiteral("G43.9"), QStringLiteral("Migren, tanımlanmamış")}, {QStringLiteral("R11"), QStringLiteral("Bulantı & kusma")}};
    // Seconds are drawn first (37), then minutes (9): the end is 9 minutes 37 seconds on.
    ENabiz::TKaynaklar k = Sabit();
    QList<QPair<int, int>> cekilen;
    QList<int> cevaplar{37, 9};
    // Records the bounds of each draw and hands out the prepared answers in order. Only two are
    // prepared, so the builder must not draw a third time: takeFirst() needs a list that is not
    // empty.
    k.Rastgele = [&](int Alt, int Ust) {
      cekilen << qMakePair(Alt, Ust);
      return cevaplar.takeFirst();
    };
    const QString fark = Fark(ENabiz::MuayeneKayitMesaji(satir, QStringLiteral("SYS-778"), t, Kurum(), k), golden);
    QVERIFY2(fark.isEmpty(), qPrintable(fark));
    // Checks order and range together: seconds from 0 to 59 first, then minutes from 2 to 14. The
    // answers 37 and 9 lie inside these ranges; drawn the other way round, they would also give a
    // different end time.
    QCOMPARE(cekilen, (QList<QPair<int, int>>{{0, 59}, {2, 14}}));
  }

  void answerValues_data()
  {
    QTest::addColumn<QString>("cevap");
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<QString>("takip");
    // The answer is a run of elements with no common root, so it is not a complete XML document,
    // and the values are looked up by the text in front of them.
    QTest::newRow("accepted") << "<sonucKodu value=\"S0000\" /><sonucMesaji value=\"Başarılı\" /><SYSTakipNo value=\"T-1\" />"
                              << "S0000"
                              << "Başarılı"
                              << "T-1";
    QTest::newRow("no-takip") << "<sonucKodu value=\"S0000\" /><sonucMesaji value=\"Tamam\" />"
                              << "S0000"
                              << "Tamam"
                              << "";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    // The value has an opening quote but no closing one. The result is empty, not the partial code
    // E12.
    QTest::newRow("unclosed") << "<sonucKodu value=\"E12"
                              << ""
                              << ""
                              << "";
  }
  void answerValues()
  {
    QFETCH(QString, cevap);
    QFETCH(QString, kod);
    QFETCH(QString, mesaj);
    QFETCH(QString, takip);
    // The search text ends at the equals sign, and the value comes back without its quotes. A tag
    // that is not there gives an empty string.
    QCOMPARE(ENabiz::CevapDegeri(QStringLiteral("<sonucKodu value="), cevap), kod);
    QCOMPARE(ENabiz::CevapDegeri(QStringLiteral("<sonucMesaji value="), cevap), mesaj);
    QCOMPARE(ENabiz::CevapDegeri(QStringLiteral("<SYSTakipNo value="), cevap), takip);
    // The first pair wins: text before it is skipped, and the second pair with 2 is not reached.
    QCOMPARE(ENabiz::EtiketDegeri(QStringLiteral("[a]"), QStringLiteral("[/a]"), QStringLiteral("x[a]1[/a][a]2[/a]")),
             QStringLiteral("1"));
  }

  // The SağlıkNet name tables: package types by two-digit code, the ten sending states.
  void nameTables()
  {
    const TSabitSecenekler& tip = SNetSabitListeleri(QStringLiteral("MSVS_TIP"));
    // From 5 to 64 are 60 numbers; without 35 that leaves 59.
    QCOMPARE(tip.size(), 59);  // types 5 to 64; 35 has no package
    QCOMPARE(tip.first().Deger.toInt(), 5);
    QCOMPARE(tip.last().Deger.toInt(), 64);
    QCOMPARE(MsvsTipAdi(7), QStringLiteral("Muayene"));
    QCOMPARE(MsvsTipAdi(41), QStringLiteral("Kronik Hastalıklar"));
    QCOMPARE(MsvsTipAdi(46), QStringLiteral("Diyaliz"));
    QCOMPARE(MsvsTipAdi(62), QStringLiteral("Olum Bildirim"));
    // A number in the gap and one past the end both give an empty name, so callers can ask for any
    // type.
    QVERIFY(MsvsTipAdi(35).isEmpty());
    QVERIFY(MsvsTipAdi(65).isEmpty());
    // The entries start at type 5, so index 2 is type 7. The label pads the number to two digits,
    // which MsvsTipAdi() leaves out.
    QCOMPARE(tip[2].Ack, QStringLiteral("07: Muayene"));
    QCOMPARE(MsvsGonderimDurumlari().size(), 10);
    // The position in the list is the state number, so the order of the names must not change.
    QCOMPARE(MsvsGonderimDurumlari()[9], QStringLiteral("Gönderilmeyecek"));
    for (const char* a : {"MSVS_DURUM", "SNET_DURUM", "SNET_DURUM_GI"})
      QCOMPARE(SNetSabitListeleri(QLatin1String(a)).size(), 3);
    QCOMPARE(SNetSabitListeleri(QStringLiteral("SNET_VS_KODU")).size(), 24);
    QCOMPARE(SNetSabitListeleri(QStringLiteral("SNET_MUAYENE_TURU")).first().Deger.toString(), QStringLiteral("A"));
    QCOMPARE(SNetSabitListeleri(QStringLiteral("CINSIYET")).at(1).Ack, QStringLiteral("Kadın"));
    QCOMPARE(SNetSabitListeleri(QStringLiteral("MSVS_PAKET_DURUM")).at(1).Ack, QStringLiteral("Ana Muayene (Protokol Üret)"));
    // An unknown list name gives an empty list.
    QVERIFY(SNetSabitListeleri(QStringLiteral("YOK")).isEmpty());
  }

  void readable()
  {
    // Decodes one level only, so &amp;amp; becomes &amp; and not a bare ampersand. Tags that touch
    // are put on separate lines, and the encoded carriage return adds no extra line. An apostrophe
    // comes back as a backquote, so this does not exactly reverse XmlKodla().
    QCOMPARE(ENabiz::XmlMetniAc(QStringLiteral("<a>&lt;b value=&quot;x &amp;amp; y&apos;&quot;/&gt;&#xD;</a><c/>")),
             QStringLiteral("<a>\r\n<b value=\"x &amp; y`\"/>\r\n</a>\r\n<c/>"));
  }
};

QTEST_MAIN(test_enabizmesaj)
#include "test_enabizmesaj.moc"
