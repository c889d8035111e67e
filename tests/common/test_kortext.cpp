/*
 * Checks the helpers that turn amounts, dates, identifiers, names, phone numbers, SQL fragments
 * and dataset rows into text, mostly by comparing exact strings. Many slots come in pairs: Qt Test
 * calls the one ending in _data first, which fills a table of named rows, and then runs its
 * partner once per row. QFETCH finds a value by column name and type, so the two slots of a pair
 * must agree on both. Input that has to be refused is checked by the EKorError it throws. The
 * class has no fields, so a slot or a row can run alone and in whatever order.
 */
#include "KorDataSet.h"
#include "KorError.h"
#include "KorText.h"

#include <QBuffer>
#include <QTest>

class TestKorText : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void yaziyla_data()
  {
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("zero") << 0.0 << "";
    QTest::newRow("1") << 1.0 << "Bir";
    // A lone hundred or thousand takes no leading Bir: 100 is yüz and 1000 is bin. The ones digit
    // keeps it (1001 gives binBir), and so does a million, as 1001000 shows with Birmilyonbin.
    QTest::newRow("100") << 100.0 << "yüz";
    QTest::newRow("200") << 200.0 << "İkiyüz";
    QTest::newRow("1000") << 1000.0 << "bin";
    QTest::newRow("1001") << 1001.0 << "binBir";
    QTest::newRow("1100") << 1100.0 << "binyüz";
    // Here the thousands group is 11, not 1, so its Bir stays in front of bin: On, Bir, bin.
    QTest::newRow("11000") << 11000.0 << "OnBirbin";
    QTest::newRow("21000") << 21000.0 << "YirmiBirbin";
    QTest::newRow("100000") << 100000.0 << "yüzbin";
    QTest::newRow("1001000") << 1001000.0 << "Birmilyonbin";
    QTest::newRow("2345678") << 2345678.0 << "İkimilyonÜçyüzKırkBeşbinAltıyüzYetmişSekiz";
    QTest::newRow("1e9") << 1000000000.0 << "Birmilyar";
    // The groups are 3, 0, 0, 0 and 5. The three empty ones leave no scale word behind, so Beş
    // follows trilyon directly.
    QTest::newRow("trilyon") << 3000000000005.0 << "ÜçtrilyonBeş";
    QTest::newRow("fraction dropped") << 12.99 << "Onİki";
    QTest::newRow("negative") << -5.0 << "EksiBeş";
  }
  void yaziyla()
  {
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(Yaziyla(amount), words);
  }

  void yaziylaPara_data()
  {
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("tl");
    // 1250 takes both rules at once: no Bir before bin, but İki before yüz. The cents are spelled
    // by the same words as the whole units.
    QTest::newRow("1250.50") << 1250.50 << "binİkiyüzElli TL Elli Kr";
    QTest::newRow("3") << 3.0 << "Üç TL";
    QTest::newRow("12.345 cuts the cents") << 12.345 << "Onİki TL OtuzDört Kr";
    // No whole units have no words (zero reads as nothing): the text begins with the blank.
    QTest::newRow("0.29 not 28") << 0.29 << " TL YirmiDokuz Kr";
    // With no cents the Kr part is left out altogether, while the TL part stays even for zero.
    QTest::newRow("zero") << 0.0 << " TL";
    QTest::newRow("0.01") << 0.01 << " TL Bir Kr";
    QTest::newRow("negative") << -12.34 << "EksiOnİki TL OtuzDört Kr";
    // 0.29 * 100 is 28.999999999999996 in doubles, so a plain cut would give 28 cents. The sign
    // must survive too, although there is no whole unit to carry it: Eksi stands directly before
    // the blank.
    QTest::newRow("-0.29") << -0.29 << "Eksi TL YirmiDokuz Kr";
    // The sign follows what is left after cutting to cents: -0.001 has 0 cents, so the text is
    // that of zero, without Eksi.
    QTest::newRow("-0.001 is no amount") << -0.001 << " TL";
    // Read as doubles these lie just below their cents (…78.2899999991, …32.0999999940).
    QTest::newRow("12345678.29") << 12345678.29 << "OnİkimilyonÜçyüzKırkBeşbinAltıyüzYetmişSekiz TL YirmiDokuz Kr";
    QTest::newRow("98765432.10") << 98765432.10 << "DoksanSekizmilyonYediyüzAltmışBeşbinDörtyüzOtuzİki TL On Kr";
    // Cents are cut, not rounded: 0.999 stays at 99 cents and does not carry over into one whole
    // TL.
    QTest::newRow("0.999 cut") << 0.999 << " TL DoksanDokuz Kr";
    QTest::newRow("12.349") << 12.349 << "Onİki TL OtuzDört Kr";
  }
  void yaziylaPara()
  {
    QFETCH(double, amount);
    QFETCH(QString, tl);
    QCOMPARE(YaziylaTL(amount), tl);
  }

  void yaziylaOtherCurrencies()
  {
    // 2.05 * 100 is 204.99999999999997 in doubles, so this pins five cents where a plain cut would
    // give four.
    QCOMPARE(YaziylaUSD(2.05), QStringLiteral("İki USD Beş Cent"));
    // A whole amount never shows the name of the small unit, even though the caller has to pass
    // one.
    QCOMPARE(YaziylaPara(7, QStringLiteral("EUR"), QStringLiteral("Cent")), QStringLiteral("Yedi EUR"));
  }

  void yaziylaParaEn_data()
  {
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("21.5") << 21.5 << "Twenty-One USD Fifty Cent";
    // English differs from Turkish here: an amount below one unit reads "zero USD", where the
    // Turkish text begins with a blank.
    QTest::newRow("0.29") << 0.29 << "zero USD Twenty-Nine Cent";
    QTest::newRow("-3.25") << -3.25 << "negative Three USD Twenty-Five Cent";
    QTest::newRow("-0.29 keeps its sign") << -0.29 << "negative zero USD Twenty-Nine Cent";
    QTest::newRow("12345678.29") << 12345678.29
                                 << "Twelve Million Three hundred Forty-Five Thousand Six hundred Seventy-Eight USD Twenty-Nine Cent";
    // The whole part is -2147483648, whose magnitude 2147483648 does not fit a signed 32-bit
    // integer. Negating it in that type would overflow, so the words have to come from a wider or
    // unsigned value.
    QTest::newRow("smallest 32-bit") << -2147483648.5
                                     << "negative Two Billion One hundred Forty-Seven Million Four hundred Eighty-Three Thousand "
                                        "Six hundred Forty-Eight USD Fifty Cent";
  }
  void yaziylaParaEn()
  {
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(YaziylaParaEn(amount, QStringLiteral("USD"), QStringLiteral("Cent")), words);
  }

  void yaziylaEn_data()
  {
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("zero") << 0.0 << "zero";
    QTest::newRow("100") << 100.0 << "One hundred";
    QTest::newRow("105") << 105.0 << "One hundred Five";
    QTest::newRow("-5") << -5.0 << "negative Five";
    QTest::newRow("19") << 19.0 << "Nineteen";
    QTest::newRow("40") << 40.0 << "Forty";
    QTest::newRow("1000") << 1000.0 << "One Thousand";
    QTest::newRow("1234567") << 1234567.0 << "One Million Two hundred Thirty-Four Thousand Five hundred Sixty-Seven";
    // The millions and thousands groups are both 0 and leave no scale word, so One follows Billion
    // directly.
    QTest::newRow("2e9") << 2000000001.0 << "Two Billion One";
    QTest::newRow("fraction") << 7.9 << "Seven";
    QTest::newRow("largest 32-bit") << 2147483647.0
                                    << "Two Billion One hundred Forty-Seven Million Four hundred Eighty-Three Thousand Six hundred Forty-Seven";
    QTest::newRow("smallest 32-bit") << -2147483648.0
                                     << "negative Two Billion One hundred Forty-Seven Million Four hundred Eighty-Three Thousand Six hundred Forty-Eight";
  }
  void yaziylaEn()
  {
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(YaziylaEn(amount), words);
  }
  void yaziylaEnOutOfRange()
  {
    // The second and third values lie one past each end of the signed 32-bit range, next to the
    // two rows above that still work. The Turkish words have no such bound: they are tested up to
    // trillions.
    for (double amount : {5e12, 2147483648.0, -2147483649.0})
      QVERIFY_THROWS_EXCEPTION(EKorError, YaziylaEn(amount));
  }

  void tarihFark_data()
  {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("text");
    // One year and two months lead from 2020-01-15 to 2021-03-15, which leaves 5 days to the 20th.
    QTest::newRow("years, months and days") << QDate(2020, 1, 15) << QDate(2021, 3, 20) << "1 Yıl 2 Ay 5 Gün";
    // A month that ends exactly on the same day is not counted yet and reads as 31 days. In the
    // row "age" one more day has passed, and there the full 40 years count.
    QTest::newRow("month ending on the day") << QDate(2020, 1, 15) << QDate(2020, 2, 15) << "0 Yıl 0 Ay 31 Gün";
    QTest::newRow("same day") << QDate(2020, 1, 15) << QDate(2020, 1, 15) << "0 Yıl 0 Ay 0 Gün";
    QTest::newRow("age") << QDate(1980, 6, 1) << QDate(2020, 6, 2) << "40 Yıl 0 Ay 1 Gün";
    // 2021 has no February 31, so one month after January 31 falls on February 28, one day before
    // March 1.
    QTest::newRow("month end") << QDate(2021, 1, 31) << QDate(2021, 3, 1) << "0 Yıl 1 Ay 1 Gün";
  }
  void tarihFark()
  {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, text);
    QCOMPARE(TarihFarkStr(from, to), text);
  }

  void tarihFarkWithTimes()
  {
    const QDate d(2020, 1, 15);
    // From 10:00 to 09:00 five days later is one hour short of five days, so the last day does not
    // count. The next line ends at the same hour and gets the full five.
    QCOMPARE(TarihFarkStr(QDateTime(d, QTime(10, 0)), QDateTime(d.addDays(5), QTime(9, 0))), QStringLiteral("0 Yıl 0 Ay 4 Gün"));
    QCOMPARE(TarihFarkStr(QDateTime(d, QTime(10, 0)), QDateTime(d.addDays(5), QTime(10, 0))), QStringLiteral("0 Yıl 0 Ay 5 Gün"));
  }

  void tcKimlik_data()
  {
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    // The tenth digit is 7 times the sum of digits 1, 3, 5, 7 and 9 minus the sum of digits 2, 4,
    // 6 and 8, modulo 10: 7 * 2 - 0 = 14 gives 4. The last digit is the sum of the first ten
    // modulo 10: 1 + 1 + 4 = 6.
    QTest::newRow("valid") << "10000000146" << true;
    QTest::newRow("valid 2") << "12345678950" << true;
    QTest::newRow("leading zero with matching checks") << "01234567840" << true;
    QTest::newRow("wrong last digit") << "10000000145" << false;
    // Both checks fail here: the tenth digit is 5 instead of 4, and the first ten then add up to
    // 7, not 6.
    QTest::newRow("wrong tenth digit") << "10000000156" << false;
    // The last digit is the sum of the first ten as written: only the tenth digit's own check
    // refuses these.
    QTest::newRow("wrong tenth digit, last digit from it") << "10000000157" << false;
    // The first ten digits add up to 51, so the last digit 1 fits. The tenth digit would have to
    // be 5, from 7 * 25 - 20 = 155, but is 6.
    QTest::newRow("wrong tenth digit, last digit from it 2") << "12345678961" << false;
    QTest::newRow("ten digits") << "1000000014" << false;
    QTest::newRow("twelve digits") << "100000001460" << false;
    // Zeros satisfy both sums, so this number has to be refused by a rule of its own.
    QTest::newRow("eleven zeros") << "00000000000" << false;
    QTest::newRow("letters") << "1000000014A" << false;
    // This row and the two around it are eleven characters long, so a length test alone lets them
    // through. A number conversion could also accept the sign, hence the need to look at the
    // characters one by one.
    QTest::newRow("sign") << "+1000000014" << false;
    QTest::newRow("blank inside") << "1000000 146" << false;
    QTest::newRow("empty") << "" << false;
  }
  void tcKimlik()
  {
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(TCKimlikGecerli(number), valid);
  }

  void iban_data()
  {
    QTest::addColumn<QString>("iban");
    QTest::addColumn<bool>("valid");
    QTest::newRow("TR") << "TR330006100519786457841326" << true;
    QTest::newRow("TR grouped") << "TR33 0006 1005 1978 6457 8413 26" << true;
    QTest::newRow("lower case") << "tr330006100519786457841326" << true;
    // A leading IBAN word is dropped together with the blanks before the check. Hyphens, in the
    // row "punctuation", are not dropped and make the number invalid.
    QTest::newRow("with IBAN word") << "IBAN TR33 0006 1005 1978 6457 8413 26" << true;
    QTest::newRow("GB") << "GB82 WEST 1234 5698 7654 32" << true;
    // The remainder modulo 97 changes with a single altered digit, so the last digit 7 instead of
    // 6 is noticed.
    QTest::newRow("one digit wrong") << "TR330006100519786457841327" << false;
    QTest::newRow("punctuation") << "TR33-0006-1005-1978-6457-8413-26" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
  }
  void iban()
  {
    QFETCH(QString, iban);
    QFETCH(bool, valid);
    QCOMPARE(IBANGecerli(iban), valid);
  }

  void checkDigit_data()
  {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("check");
    // The digits are weighted 1, 3, 1, 3 from the left for twelve digits. Here they add up to 89,
    // and 1 is missing to the next multiple of ten.
    QTest::newRow("EAN-13") << "400638133393"
                            << "1";
    QTest::newRow("EAN-13 b") << "590123412345"
                              << "7";
    // A sum that is already a multiple of ten must give 0, not 10.
    QTest::newRow("zero") << "0"
                          << "0";
  }
  void checkDigit()
  {
    QFETCH(QString, digits);
    QFETCH(QString, check);
    QCOMPARE(GetCheckDigit(digits), check);
  }
  void checkDigitRefusesLetters()
  {
    QVERIFY_THROWS_EXCEPTION(EKorError, GetCheckDigit(QStringLiteral("12A4")));
  }

  void sonrakiSeri_data()
  {
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("next");
    QTest::newRow("FT000123") << "FT000123" << 1 << "FT000124";
    QTest::newRow("FT000123 by 2") << "FT000123" << 2 << "FT000125";
    // The digits at the end are counted up and keep their width while they fit; 99 has no room
    // left, so the text grows by one character.
    QTest::newRow("A99") << "A99" << 1 << "A100";
    QTest::newRow("999") << "999" << 1 << "1000";
    // With no digits at the end there is nothing to count up, so the step itself is appended. The
    // empty text in the next row is the same case.
    QTest::newRow("ABC") << "ABC" << 1 << "ABC1";
    QTest::newRow("empty") << "" << 1 << "1";
    QTest::newRow("step 0") << "FT000123" << 0 << "FT000123";
    // Just the last run of digits counts: 0009 becomes 0010 and the 12 inside stays.
    QTest::newRow("digits inside") << "A12B0009" << 1 << "A12B0010";
    // Here the width is not kept: the run of zeros is cut, so the next number is shorter than the
    // current one.
    QTest::newRow("at most 14 zeros") << "X0000000000000000001" << 1 << "X000000000000002";
  }
  void sonrakiSeri()
  {
    QFETCH(QString, current);
    QFETCH(int, step);
    QFETCH(QString, next);
    QCOMPARE(SonrakiSeri(current, step), next);
  }

  void upperTr_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::newRow("ışık i") << "ışık i"
                            << "IŞIK İ";
    QTest::newRow("iğdır") << "iğdır"
                           << "İĞDIR";
    QTest::newRow("çöü") << "çöü"
                         << "ÇÖÜ";
    QTest::newRow("already upper") << "IİŞ"
                                   << "IİŞ";
  }
  void upperTr()
  {
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QCOMPARE(AnsiUpperCaseTr(text), upper);
  }

  void isimDuzelt_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("result");
    QTest::newRow("title") << "aLİ ve veli  yılmaz" << 1 << "Ali ve Veli Yılmaz";
    // Kind 4 treats the last word as the surname and writes it in capitals; the words before it
    // are handled as in kind 1, with ve kept small.
    QTest::newRow("surname in capitals") << "aLİ ve veli  yılmaz" << 4 << "Ali ve Veli YILMAZ";
    QTest::newRow("upper") << " ali ışık " << 2 << "ALİ IŞIK";
    QTest::newRow("lower") << "ALİ IŞIK" << 3 << "ali ışık";
    // One pass that turns a pair of blanks into one leaves two out of three. The double blank in
    // the row "title" comes out single for the same reason.
    QTest::newRow("three blanks become two") << "ali   veli" << 0 << "ali  veli";
    // The letter after the apostrophe is a suffix and stays small, so the apostrophe must not
    // start a new word.
    QTest::newRow("apostrophe") << "AHMET'İN EVİ" << 1 << "Ahmet'in Evi";
    QTest::newRow("VE lower") << "ALİ VE VELİ" << 1 << "Ali ve Veli";
    QTest::newRow("GmbH") << "mueller gmbh" << 1 << "Mueller GmbH";
    QTest::newRow("and") << "smith and sons" << 1 << "Smith and Sons";
    QTest::newRow("Spa at the end") << "ferrari spa" << 1 << "Ferrari S.p.A.";
    // The tab is removed, not turned into a blank, so the two words run together and count as one.
    QTest::newRow("control characters") << "ali\tveli" << 1 << "Aliveli";
    QTest::newRow("kind 4 one word") << "yılmaz" << 4 << "YILMAZ";
  }
  void isimDuzelt()
  {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, result);
    // The table holds the kind as int, and the cast narrows it to 8 bits, so rows must stay within
    // 0 to 255.
    QCOMPARE(IsimDuzelt(name, quint8(kind)), result);
  }

  void telefon_data()
  {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("display");
    QTest::newRow("mobile with trunk zero") << "0 (532) 123 45 67"
                                            << "+90 (532) 123 45 67";
    // Seven digits have no area code, and 322 is put in front of them.
    QTest::newRow("local") << "2345678"
                           << "+90 (322) 234 56 78";
    QTest::newRow("+90") << "+90 532 123 45 67"
                         << "+90 (532) 123 45 67";
    // The country code is recognised without its plus sign too, so 90 must not be taken for the
    // start of an area code.
    QTest::newRow("90 without plus") << "905321234567"
                                     << "+90 (532) 123 45 67";
    QTest::newRow("0090") << "0090 532 123 4567"
                          << "+90 (532) 123 45 67";
    QTest::newRow("ten digits") << "3221234567"
                                << "+90 (322) 123 45 67";
    // A number of no known length gets no grouping or country code, but its separators still go.
    QTest::newRow("other length unchanged") << "12-34"
                                            << "1234";
  }
  void telefon()
  {
    QFETCH(QString, number);
    QFETCH(QString, display);
    QCOMPARE(TelefonDuzelt(number), display);
  }

  void textCleaning()
  {
    QCOMPARE(DosyaAdiDuzelt(QStringLiteral("a<b>c/d\\e:f*g?h|i"), 1, 10), QStringLiteral("a_b_c_d_e_f_g_h_i"));
    // Letters are folded to plain capitals, ß becomes SS, and blanks and hyphens vanish. The final
    // N comes from Ñ, while é leaves nothing.
    QCOMPARE(StrTemizle(QStringLiteral("Ağır İşçi-Çöp ğü 12 Straße Ñ é")), QStringLiteral("AGIRISCICOPGU12STRASSEN"));
    QCOMPARE(StrTemizle(QStringLiteral("ışık")), QStringLiteral("ISIK"));
  }

  void searchPattern_data()
  {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("i and ı fold into I") << "ışık i"
                                         << "IŞIK I";
    // Percent and underscore are wildcards in LIKE, so typed ones get a backslash to match
    // themselves.
    QTest::newRow("percent and underscore escaped") << "%50_a"
                                                    << "\\%50\\_A";
    QTest::newRow("backslash escaped") << "a\\b"
                                       << "A\\\\B";
    QTest::newRow("tilde stays") << "a~"
                                 << "A~";
  }
  void searchPattern()
  {
    QFETCH(QString, typed);
    QFETCH(QString, pattern);
    QCOMPARE(SearchPatternText(typed), pattern);
  }
  void quotedSearchStr()
  {
    QCOMPARE(QuotedSearchStr(QStringLiteral("o'neil")), QStringLiteral("E'O''NEIL'"));
    // Two layers add up: the pattern doubles the typed backslash and escapes the percent, then the
    // E'' literal doubles each of those backslashes. The value therefore has four before B and two
    // before the percent.
    QCOMPARE(QuotedSearchStr(QStringLiteral("a\\b%")), QStringLiteral("E'A\\\\\\\\B\\\\%'"));
    QCOMPARE(SearchLikeCondition(QStringLiteral("ADI"), QStringLiteral("?")),
             QStringLiteral("(translate(upper(ADI), 'İ', 'I')) COLLATE \"C\" LIKE translate(upper(?), 'İ', 'I') ESCAPE E'\\\\'"));
  }

  void sqlLiterals()
  {
    QCOMPARE(QuotedSQLDate(QDate(2021, 3, 5)), QStringLiteral("E'20210305'"));
    QCOMPARE(QuotedSQLDateTime(QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9))), QStringLiteral("E'2021-03-05T14:07:09'"));
    QCOMPARE(SQLFloatStr(1234.5), QStringLiteral("1234.5"));
    QCOMPARE(SQLFloatStr(-0.25), QStringLiteral("-0.25"));
    QCOMPARE(SQLFloatStr(3), QStringLiteral("3"));
  }

  void hex()
  {
    // Codes below 16 are padded to two digits, as 0A for the line feed. Without the zero,
    // HexToString could not split the text into pairs.
    QCOMPARE(StringToHex(QStringLiteral("AZ\n")), QStringLiteral("415A0A"));
    QCOMPARE(StringToHex(QStringLiteral("é")), QStringLiteral("E9"));
    // A character above 255 takes as many digits as its code needs, three here.
    QCOMPARE(StringToHex(QStringLiteral("Ğ")), QStringLiteral("11E"));
    QCOMPARE(HexToString(QStringLiteral("415A0A")), QStringLiteral("AZ\n"));
    QCOMPARE(HexToString(QString()), QString());
    QVERIFY_THROWS_EXCEPTION(EKorError, HexToString(QStringLiteral("4G")));
  }

  void intList()
  {
    QCOMPARE(IntListToComma({1, 2, 3}), QStringLiteral("1, 2, 3"));
    QCOMPARE(IntListToComma({-7}), QStringLiteral("-7"));
    QCOMPARE(IntListToComma({}), QString());
  }

  void rowTexts()
  {
    // The fields have to be defined before Open, and the values are set between Append and Post.
    TKorDataSet ds;
    ds.Name = QStringLiteral("Q");
    ds.AddFieldDef(QStringLiteral("ADI"), TFieldType::ftString, 50);
    ds.AddFieldDef(QStringLiteral("TUTAR"), TFieldType::ftFloat);
    ds.AddFieldDef(QStringLiteral("RESIM"), TFieldType::ftBlob);
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("Şükrü"));
    ds.FieldByName(QStringLiteral("TUTAR")).SetValue(12.5);
    ds.FieldByName(QStringLiteral("RESIM")).SetValue(QByteArray("\x01\x02", 2));
    ds.Post();

    // Field names match without regard to case and to blanks inside the brackets. An unknown field
    // and a bracket that is never closed stay in the text as they were typed.
    QCOMPARE(AlanBirlestir(ds, QStringLiteral("Sayın [$adi], borç [$ TUTAR ] TL [$YOK] [$ADI")),
             QStringLiteral("Sayın Şükrü, borç 12.5 TL [$YOK] [$ADI"));
    QCOMPARE(AlanBirlestir(ds, QStringLiteral("[$Q.ADI]"), QStringLiteral("Q.")), QStringLiteral("Şükrü"));
    // The expected text holds one character per UTF-8 byte: the 5 letters of Şükrü become 8
    // characters.
    QCOMPARE(AlanBirlestirUtf8(ds, QStringLiteral("[$ADI]")), QString::fromLatin1(QStringLiteral("Şükrü").toUtf8()));

    // The list names the fields to leave out, again without regard to case, so TUTAR is missing
    // from the result. A blob is shown by a fixed text and not by its bytes.
    QCOMPARE(FieldDegerList(ds, {QStringLiteral("tutar")}),
             QStringLiteral("Veri Alanı: \"ADI\"    =   \"Şükrü\"\r\n"
                            "Veri Alanı: \"RESIM\"    =   \"<BLOB VERİ>\"\r\n"));
  }

  void md5()
  {
    QCOMPARE(MD5String(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    QCOMPARE(MD5String(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    // The digest depends on the bytes, so the same letters encoded as UTF-8 would give another
    // value. The ASCII cases above cannot show the difference.
    QCOMPARE(MD5String(QStringLiteral("ışık")), QStringLiteral("20968130CA61A36E33D6CCCCCC6FE4A5"));  // Turkish code page
    QBuffer b;
    // QBuffer ignores setData once it is open, so the order of these calls matters.
    b.setData("abc");
    b.open(QIODevice::ReadOnly);
    // The digest below is that of the whole "abc", although the buffer stands at its third byte:
    // MD5Stream has to start from the beginning.
    b.seek(2);
    QCOMPARE(MD5Stream(b), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
  }
};

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestKorText)
#include "test_kortext.moc"
